#pragma once
// The base of every sub-effect definition of an effect file: the values all
// kinds share (timing, passes, textures, shader, the emitter curves), their
// file elements, the numbered parameters of the editing path and the
// resources the definition resolves. The effect manager hands definitions
// out of its pools; they are reset, never destroyed, between uses.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "render/effects/EffectCurve.h"

class CInOut;
class CRenderEngine;
class CShader;
class CTexture;
class CEffectManager;

enum EEffectType : uint32
{
    EFFECT_TYPE_NONE = 0,
    EFFECT_TYPE_PARTICLE = 1,
    EFFECT_TYPE_MODEL = 2,
    EFFECT_TYPE_BILLBOARD = 3,
    EFFECT_TYPE_LINE = 4,
    EFFECT_TYPE_MASS = 5,
    EFFECT_TYPE_ARROW = 6,
};

// The kind's name as the effect files' tools show it; "InvalidEffect" else.
const char* GetEffectTypeName(uint32 type);

// The pass bit of the main scene, "RenderTarget" when a file gives none.
constexpr uint32 kEffectMainTarget = 0x20000;

class CBaseEffect
{
public:
    static constexpr size_t kNameLength = 20;

    CBaseEffect() = default;
    virtual ~CBaseEffect() = default;
    CBaseEffect(const CBaseEffect&) = delete;
    CBaseEffect& operator=(const CBaseEffect&) = delete;

    // The kind's own elements; 1 when read or written.
    virtual int32 Read(CInOut& archive);
    // The base values from the name to "Shadow" (type id, resolved shaders
    // and textures included, file names not) and the four base curves.
    virtual void CopyFrom(CBaseEffect& other);
    // The base curves and the four file names; the kinds add their own.
    virtual void Reset();
    virtual void ReleaseColorMapRow() {}
    virtual void Refresh() { Prepare(); }
    // The local extent the kind's emissions reach; the base leaves both.
    virtual void GetBounds(float minimum[3], float maximum[3]) { (void)minimum, (void)maximum; }
    virtual bool SetParameter(int32 id, const void* data, uint32 bytes);
    virtual bool GetParameter(int32 id, const void*& data, uint32& bytes);
    virtual void BeginFrame() {}
    // Textures, the two shader variants, then the effect manager refreshes
    // the pass masks of the render objects using this definition.
    virtual void Prepare();
    virtual bool IsShared() const { return false; }

    // The base elements, the base curves, then the kind's Read; 1.
    int32 ReadBase(CInOut& archive);
    // Every numeric base value back to the constructor's, before a pooled
    // definition serves another file.
    void ClearBaseValues();
    CEffectManager* GetEffectManager() const;
    // Gives the textures back; the shaders stay with their manager.
    void ReleaseResources();

    const char* GetName() const { return m_Name; }
    void SetName(const char* name);
    const CZQString& GetFileName(int32 which) const { return m_Files[which]; }
    void SetFileName(int32 which, const char* name) { m_Files[which] = name ? name : ""; }

    CRenderEngine* m_pEngine = nullptr;
    char m_Name[kNameLength] = {};
    uint32 m_EffectType = 0;
    uint32 m_Blending = 0;
    uint32 m_Delay = 0;
    uint32 m_Duration = 0;
    uint32 m_LifeTime = 0;
    int32 m_Loop = 0;
    int32 m_Bound = 0;
    int32 m_LReceiver = 0;
    int32 m_LEmitter = 0;
    float m_Offset[3] = {};
    int32 m_Enabled = 1;
    uint32 m_RenderTarget = kEffectMainTarget;
    int32 m_Refract = 0;
    int32 m_Reflect = 0;
    int32 m_Shadow = 0;
    CShader* m_pShader = nullptr;
    CShader* m_pNormalShader = nullptr;
    CTexture* m_pTextures[3] = {};
    CEffectCurve m_PEP;
    CEffectCurve m_EmitterRot[3];
    // "Texture0" to "Texture2", then "Shader".
    CZQString m_Files[4];
    // The kind's optional data block, owned by the kind.
    float* m_pKindData = nullptr;
    uint32 m_KindDataSize = 0;

protected:
    // The curve a curve parameter id names; the base knows 201, 210 to 212.
    CEffectCurve* BaseCurve(int32 id);
    // A curve parameter's read: its variance word, or its knots as a buffer.
    static bool AnswerCurve(CEffectCurve& curve, bool variance, const void*& data, uint32& bytes);
    // A curve parameter's write: a 4-byte variance, or knots from a buffer.
    static bool StoreCurve(CEffectCurve& curve, bool variance, const void* data, uint32 bytes);
};
