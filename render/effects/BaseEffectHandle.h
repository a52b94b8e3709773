#pragma once
// The state every effect handle shares: one running copy of one sub-effect
// inside one effect render object. Timing, the state bits and the start,
// stop and reset rules are the same for every kind; the kinds add what they
// emit and draw.

#include "platform/PlatformTypes.h"

class CBaseEffect;
class CEffectRenderObject;
class CRenderEngine;
class CShader;

enum : uint32
{
    EFFECT_HANDLE_FROZEN = 0x01,
    EFFECT_HANDLE_STOPPING = 0x02,
    EFFECT_HANDLE_RUNNING = 0x04,
    EFFECT_HANDLE_VISIBLE = 0x08,
    EFFECT_HANDLE_FIRST_UPDATE = 0x10,
};

enum EEffectHandleType : int32
{
    EFFECT_HANDLE_PARTICLE = 0,
    EFFECT_HANDLE_MODEL = 1,
    EFFECT_HANDLE_BILLBOARD = 2,
    EFFECT_HANDLE_LINE = 3,
    EFFECT_HANDLE_MASS = 4,
    EFFECT_HANDLE_ARROW = 5,
};

class CBaseEffectHandle
{
public:
    CBaseEffectHandle() = default;
    virtual ~CBaseEffectHandle() = default;
    CBaseEffectHandle(const CBaseEffectHandle&) = delete;
    CBaseEffectHandle& operator=(const CBaseEffectHandle&) = delete;

    virtual int32 GetMemorySize() { return static_cast<int32>(sizeof(CBaseEffectHandle)); }
    virtual int32 GetType() const = 0;
    virtual void OnOwnerEvent(int32 value) { (void)value; }
    virtual void OnTransformChanged() {}
    virtual void ReleaseParticles() {}
    virtual void Reset();
    virtual void Stop();
    virtual void Start(int32 time);
    // The step of this frame; age and time since start advance by it while
    // the handle runs and is not frozen. 1 when the handle did a step.
    virtual int32 Update(int32 value);
    virtual int32 GetTechnique() const;
    // The renderer bucket of the definition's target pass (the technique
    // above); -1 for a target no bucket serves and without definition.
    int32 GetRenderBucket() const { return GetTechnique(); }
    virtual bool IsInPass(uint32 mask) const;
    // The kinds draw and answer whether they drew; the base answers whether
    // the handle may draw in the pass.
    virtual int32 Draw(uint32 mask) { return CanDraw(mask) ? 1 : 0; }
    // A message pushed to the effect render object, bytes long.
    virtual void ReceiveData(const void* data, uint32 bytes)
    {
        (void)data;
        (void)bytes;
    }

    // The definition and engine, then Reset.
    void Bind(CBaseEffect* definition);
    // The step of this update, at most one whole cycle.
    void UpdateTiming();
    // The contract's checks every Draw makes first.
    bool CanDraw(uint32 mask) const;
    // The normal-mapped variant when the definition's second texture is
    // loaded, else the plain shader; none without definition.
    CShader* GetDrawShader() const;
    bool IsLooping() const;

    // The names the handle's other description uses.
    int32 GetHandleType() const { return GetType(); }
    void Clear() { ReleaseParticles(); }
    void ComputeStep() { UpdateTiming(); }
    bool MatchesPass(uint32 mask) const { return IsInPass(mask); }
    int32 Render(uint32 mask) { return Draw(mask); }
    void PushData(const void* data, uint32 bytes) { ReceiveData(data, bytes); }

    CBaseEffect* m_pDefinition = nullptr;
    CRenderEngine* m_pEngine = nullptr;
    CEffectRenderObject* m_pOwner = nullptr;
    int32 m_Age = 0;
    int32 m_SinceStart = 0;
    uint32 m_LastTime = 0;
    uint32 m_Step = 0;
    int32 m_Clock = 0;
    float m_CachedPosition[3] = {};
    uint32 m_State = 0;

protected:
    uint32 CurrentTime() const;
    void ForgetPosition();
};

// The names the definitions' other half uses for the contract's fields.
namespace EffectHandleNames
{
using CBaseEffectHandle = ::CBaseEffectHandle;
constexpr uint32 kPaused = EFFECT_HANDLE_FROZEN;
constexpr uint32 kStopping = EFFECT_HANDLE_STOPPING;
constexpr uint32 kPlaying = EFFECT_HANDLE_RUNNING;
constexpr uint32 kVisible = EFFECT_HANDLE_VISIBLE;
constexpr uint32 kStarted = EFFECT_HANDLE_FIRST_UPDATE;
} // namespace EffectHandleNames
