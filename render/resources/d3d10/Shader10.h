#pragma once
// A shader on the tenth graphics interface version: a child effect of the
// shader manager's effect pool, its techniques and passes, one input layout
// per technique from the manager's shared cache, and the bindings of the
// variables its pass shaders use (found by reflecting them) to the device's
// shared constants. Pooled variables are sent once for every effect.

#include "platform/d3d10/D3D10Effect.h"
#include "render/resources/Shader.h"

#include <string>
#include <utility>
#include <vector>

class CConstant;
class CShaderManager10;

class CShader10 : public CShader
{
public:
    struct Binding
    {
        CConstant* m_pConstant = nullptr;
        ID3D10EffectVariable* m_pVariable = nullptr;
        bool m_Pooled = false;
        // The constant's change count at its last send.
        int32 m_SentChangeCount = 0;
    };
    struct Technique
    {
        ID3D10EffectTechnique* m_pTechnique = nullptr;
        // The manager's; never released here.
        ID3D10InputLayout* m_pLayout = nullptr;
        std::vector<Binding> m_Bindings;
        std::vector<ID3D10EffectPass*> m_Passes;
    };
    // (variable name, member index) of a used variable without constant.
    using Unbound = std::pair<std::string, uint32>;

    CShader10() = default;
    ~CShader10() override;

    int32 GetMemoryUsage() override;
    int32 CreateFromData(const char* name, const void* data, uint32 size) override;
    int32 Unload() override;
    int32 Release() override;
    int32 BeginTechnique(int32 index) override;
    void EndTechnique() override { activeTechnique = -1; }
    int32 BeginPass(int32 index, int32 commit) override;
    void EndPass() override { activePass = -1; }
    int32 CommitConstants() override;
    int32 ResolveConstants() override;
    int32 GetPassCount(int32 technique) override;
    int32 CompileToCache(const char* cachePath, const void* source, uint32 size) override;
    CZQString GetVertexFormats() override;

    // A technique's or pass's string entry by name; null when missing.
    const char* GetTechniqueString(int32 technique, const char* name) const;
    const char* GetPassString(int32 technique, int32 pass, const char* name) const;

    // The vertex-format text ("p3n3t2", "," for the next slot) as input
    // elements; a trailing letter takes the terminating NUL as its digit.
    static void BuildInputElements(const char* text, std::vector<D3D10_INPUT_ELEMENT_DESC>& elements);

    ID3D10Effect* GetEffect() const { return m_pEffect; }
    const std::vector<Technique>& GetTechniques() const { return m_Techniques; }
    const std::vector<std::vector<Unbound>>& GetUnbound() const { return m_Unbound; }

private:
    int32 CreateEffect(const void* data, uint32 size);
    int32 BindVariables();
    int32 CreateLayouts();
    // Adds the names a stage's byte code uses: used numeric variables, then
    // textures read.
    static void AddUsedNames(ID3D10EffectPass* pass, int which, std::vector<std::string>& names);
    // A variable by name, else a constant buffer of that name.
    ID3D10EffectVariable* FindVariable(const char* name) const;
    // The bindings of one used variable (a structure by member).
    void BindVariable(size_t technique, const std::string& name);
    CConstant* FindConstant(const char* name) const;
    ID3D10Device* GetNativeDevice() const;
    CShaderManager10* GetShaderManager() const;

    ID3D10Effect* m_pEffect = nullptr;
    std::vector<Technique> m_Techniques;
    std::vector<std::vector<Unbound>> m_Unbound;
};
