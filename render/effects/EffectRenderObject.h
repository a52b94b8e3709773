#pragma once
// One placed instance of an effect file: one handle per sub-effect, in the
// sub-effect order, and the placement block every handle reads each frame.
// The effect manager binds, rebuilds and releases it; the effect renderer
// batches all of them under one key and draws them pass by pass.

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"

#include <cfloat>
#include <cstddef>
#include <vector>

class CBaseEffect;
class CBaseEffectHandle;
class CEffect;
class CEffectManager;

// The placement block, copied in whole. A position component of -FLT_MAX
// has not been set yet; colour alpha 0 hides the object.
struct EFFECT_TRANSFORM
{
    float Position[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    float Rotation[4] = {};
    float Scale = 1.0f;
    // Bit 31: drawn highlighted by the configuration.
    uint32 Flags = 0;
    // A8R8G8B8.
    uint32 Colour = 0xFFFFFFFFu;
    uint32 Reserved[4] = {};
};
static_assert(sizeof(EFFECT_TRANSFORM) == 56 && offsetof(EFFECT_TRANSFORM, Rotation) == 12 &&
                  offsetof(EFFECT_TRANSFORM, Scale) == 28 && offsetof(EFFECT_TRANSFORM, Flags) == 32 &&
                  offsetof(EFFECT_TRANSFORM, Colour) == 36 && offsetof(EFFECT_TRANSFORM, Reserved) == 40,
              "effect transform: the configuration's block");

class CEffectRenderObject : public CCriterionRenderObject<EFFECT_CRITERION>
{
public:
    CEffectRenderObject() = default;
    ~CEffectRenderObject() override;

    int32 GetMemoryUsage() override;
    int32 Release() override;
    void GetCenter(D3DXVECTOR3& center) override;
    void GetHalfExtent(D3DXVECTOR3& extent) override;
    // Every effect object shares one batch: the key carries nothing.
    void GetCriterion(EFFECT_CRITERION& key, int32 index) override
    {
        (void)key;
        (void)index;
    }
    int32 GetCriterionCount() override { return 1; }
    void Draw(uint32 passMask);

    // Binds the effect with one handle per sub-effect; without handles for
    // an effect whose sub-effects are still being read (the rebuild adds them).
    void SetEffect(CEffect* effect, bool withHandles = true);
    // Drops the handles and makes them again for the effect, then starts.
    void Rebuild();

    // Editing the handle list alongside the effect's sub-effects.
    void AddHandle(CBaseEffect* definition);
    void RemoveHandle(int32 index);
    // copied: the old definition's base values and curves, taken before the
    // old definition went back to the pool.
    void ReplaceHandle(CBaseEffect* definition, int32 index, CBaseEffect* copied);
    void MoveHandleUp(int32 index);
    void MoveHandleDown(int32 index);

    // Time in milliseconds.
    void StartAll(int32 time);
    void StopAll();
    void ResetAll();
    void FreezeAll();
    void ToggleAll();
    // Forwarded to every handle; bytes is the message's length.
    void SendData(const void* data, uint32 bytes);

    void SetTransform(const EFFECT_TRANSFORM* block);
    const EFFECT_TRANSFORM& GetTransform() const { return m_Transform; }

    bool IsRunning() const;
    bool IsFrozen() const;
    bool IsFinishing() const;
    void UpdatePassMask();
    uint32 GetPassMask() const { return m_Word3; }
    void UpdateLongest();
    // The longest sub-effect's time since start, its Delay + max(Duration,
    // LifeTime) and its Delay + Duration + LifeTime, in milliseconds.
    uint32 GetLongestRunning() const { return m_LongestRunning; }
    uint32 GetLongestPeriod() const { return m_LongestPeriod; }
    uint32 GetLongestTotal() const { return m_LongestTotal; }
    CBaseEffectHandle* GetLongest() const { return m_pLongest; }
    void ComputeBounds(D3DXVECTOR3& minimum, D3DXVECTOR3& maximum) const;

    CEffect* GetEffect() const { return m_pEffect; }
    const std::vector<CBaseEffectHandle*>& GetHandles() const { return m_Handles; }

private:
    CEffectManager* Manager() const;
    CBaseEffectHandle* NewHandle(CBaseEffect* definition);

    std::vector<CBaseEffectHandle*> m_Handles;
    EFFECT_TRANSFORM m_Transform;
    CEffect* m_pEffect = nullptr;
    CBaseEffectHandle* m_pLongest = nullptr;
    uint32 m_LongestRunning = 0;
    uint32 m_LongestPeriod = 0;
    uint32 m_LongestTotal = 0;
};

// Whether the object may be drawn: no effect, or its effect has finished loading.
bool IsEffectFinishedLoading(const CEffectRenderObject* object);
