#pragma once
// Support objects: per-kind shader state that effects of the description
// file share (Bloom 1, Depth 2, HDR 3, DOF 4), one object per kind, owned by
// the manager's supporter map and answering to the last effect naming it.

#include "platform/PlatformTypes.h"

#include <map>

class CPostEffect;
class CPostEffectSequence;
class CRenderEngine;
class CTexture;

enum EPostSupportKind : int32
{
    POSTSUPPORT_BLOOM = 1,
    POSTSUPPORT_DEPTH = 2,
    POSTSUPPORT_HDR = 3,
    POSTSUPPORT_DOF = 4,
};

class CPostSupportBase
{
public:
    virtual ~CPostSupportBase() = default;
    virtual void OnCreate() {}
    // Appends the owning effect's name to the sequence.
    virtual void AddToSequence(CPostEffectSequence& sequence);
    virtual void Apply(CPostEffect* effect) { (void)effect; }
    virtual void OnEvent(int32 value) { (void)value; }

    void SetEngine(CRenderEngine* engine) { m_Engine = engine; }
    void SetEffect(CPostEffect* effect) { m_Effect = effect; }
    CPostEffect* GetEffect() const { return m_Effect; }

protected:
    CRenderEngine* m_Engine = nullptr;
    CPostEffect* m_Effect = nullptr;
};

class CPostSupportBloom : public CPostSupportBase
{
};

class CPostSupportDepth : public CPostSupportBase
{
};

class CPostSupportHDR : public CPostSupportBase
{
public:
    static constexpr const char* kToneMapping = "cToneMappingData";
    // Registers "cToneMappingData".
    void OnCreate() override;
    // (second value squared, sixth value, 0, 0) into "cToneMappingData".
    void Apply(CPostEffect* effect) override;
    int32 GetToneMappingConstant() const { return m_ToneMapping; }

private:
    int32 m_Mode = 1;
    float m_Values[6] = {0.4f, 1.0f, 0.01f, 100.0f, 0.05f, 1.0f};
    int32 m_ToneMapping = -1;
    bool m_Created = false;
};

class CPostSupportDOF : public CPostSupportBase
{
public:
    static constexpr const char* kDepthScale = "ps_sampler2d0_depth_scale";
    // Makes the empty 256 x 1 texture on first use and binds it.
    void Apply(CPostEffect* effect) override;
    CTexture* GetTexture() const { return m_Texture; }

private:
    CTexture* m_Texture = nullptr;
};

class CPostEffectSupporter
{
public:
    CPostEffectSupporter() = default;
    virtual ~CPostEffectSupporter();
    CPostEffectSupporter(const CPostEffectSupporter&) = delete;
    CPostEffectSupporter& operator=(const CPostEffectSupporter&) = delete;

    // The object of the kind, made when missing; null for another kind.
    CPostSupportBase* GetSupport(int32 kind);
    void NotifyAll(int32 value);
    void DeleteAll();
    size_t GetSupportCount() const { return m_Supports.size(); }

protected:
    std::map<int32, CPostSupportBase*> m_Supports;
};
