#pragma once
// The effect library of the post-effect manager: the effects and sequences
// of the description file with their name indexes, and the running chain of
// effects the manager draws each frame.

#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CPostEffect;
class CPostEffectParser;
class CPostEffectSequencer;

// A named list of effect names in draw order (repeats allowed), the target
// the scene goes into for it, and the shader models it needs.
class CPostEffectSequence
{
public:
    CPostEffectSequence(const std::string& name, CPostEffectSequencer* library) : m_Name(name), m_Library(library) {}

    // Appends the name when the library knows it.
    void AddEffect(const std::string& name);
    // Appends the name unchecked.
    void AppendName(const std::string& name) { m_Effects.push_back(name); }

    const std::string& GetName() const { return m_Name; }
    const std::vector<std::string>& GetEffects() const { return m_Effects; }
    std::vector<std::string>& GetEffects() { return m_Effects; }
    const std::string& GetPreRenderTarget() const { return m_PreRenderTarget; }
    void SetPreRenderTarget(const std::string& name) { m_PreRenderTarget = name; }
    uint16 GetMinPixelShader() const { return m_MinPixelShader; }
    void SetMinPixelShader(uint16 model) { m_MinPixelShader = model; }
    uint16 GetMinVertexShader() const { return m_MinVertexShader; }
    void SetMinVertexShader(uint16 model) { m_MinVertexShader = model; }

private:
    std::string m_Name;
    CPostEffectSequencer* m_Library;
    std::string m_PreRenderTarget;
    std::vector<std::string> m_Effects;
    uint16 m_MinPixelShader = 2;
    uint16 m_MinVertexShader = 2;
};

class CPostEffectSequencer
{
public:
    CPostEffectSequencer();
    virtual ~CPostEffectSequencer();
    CPostEffectSequencer(const CPostEffectSequencer&) = delete;
    CPostEffectSequencer& operator=(const CPostEffectSequencer&) = delete;

    // Takes the effect; the first effect of a name stays the indexed one.
    void AddEffect(CPostEffect* effect);
    // Takes the sequence; every earlier one of the name is deleted.
    void AddSequence(CPostEffectSequence* sequence);
    CPostEffect* FindEffect(const std::string& name) const;
    CPostEffectSequence* FindSequence(const std::string& name) const;
    // Appends the named effect to the running chain, pointing it at the
    // chain's effect its post-buffer reads (which then keeps its output).
    void AppendToChain(const std::string& name);
    // Deletes every effect and sequence; null entries are skipped. The
    // chain empties, the started sequences stay.
    void Clear();

    const std::vector<CPostEffect*>& GetChain() const { return m_Chain; }
    const std::vector<CPostEffect*>& GetEffects() const { return m_Effects; }
    size_t GetSequenceCount() const { return m_Sequences.size(); }
    int32 GetCurrentEffect() const { return m_CurrentEffect; }
    CPostEffectParser* GetParser() const { return m_Parser.get(); }

protected:
    // The effects of the running sequence in drawing order, not owned; an
    // effect may stand more than once.
    std::vector<CPostEffect*> m_Chain;
    // Every effect of the file, owned, in the order of adding.
    std::vector<CPostEffect*> m_Effects;
    // The first effect added under each name. std::string compares its
    // bytes as unsigned values, so the order is byte-wise.
    std::map<std::string, CPostEffect*> m_EffectIndex;
    // Every sequence, owned, one per name.
    std::vector<CPostEffectSequence*> m_Sequences;
    std::map<std::string, CPostEffectSequence*> m_SequenceIndex;
    // The sequences switched on at run time over the base one, in the order
    // of switching on; they outlive reloads of the file.
    std::vector<std::string> m_StartedSequences;
    // Made by the manager's first Init.
    std::unique_ptr<CPostEffectParser> m_Parser;
    // The chain's effect being drawn in the manager's render pass.
    int32 m_CurrentEffect = 0;
};
