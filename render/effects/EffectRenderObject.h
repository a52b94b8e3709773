#pragma once
// One placed instance of an effect file: its placement block and the
// playing operations its users call.
//
// TODO: least form (the issue "Effects on screen"): the object is bound to no
// effect and holds no handles, so starting and stopping play nothing and its
// longest sub-effect is unknown (all three values 0); the handles, the
// binding, the bounds and the drawing come with the effect manager.

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"

#include <cfloat>
#include <cstddef>

// The placement block, copied in whole. A position component of -FLT_MAX
// has not been set yet; colour alpha 0 hides the object.
struct EFFECT_TRANSFORM
{
    float Position[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    float Rotation[4] = {};
    float Scale = 1.0f;
    uint32 Flags = 0;
    uint32 Colour = 0xFFFFFFFFu;
    uint32 Reserved[4] = {};
};
static_assert(sizeof(EFFECT_TRANSFORM) == 56 && offsetof(EFFECT_TRANSFORM, Scale) == 28 &&
                  offsetof(EFFECT_TRANSFORM, Colour) == 36,
              "effect transform: the configuration's block");

class CEffectRenderObject : public CCriterionRenderObject<EFFECT_CRITERION>
{
public:
    // Every effect object shares one batch: the key carries nothing.
    void GetCriterion(EFFECT_CRITERION& key, int32 index) override
    {
        (void)key;
        (void)index;
    }
    int32 GetCriterionCount() override { return 1; }

    // Time in milliseconds.
    void StartAll(int32 time) { (void)time; }
    void StopAll() {}
    void SetTransform(const EFFECT_TRANSFORM* block)
    {
        if (block)
            m_Transform = *block;
    }
    const EFFECT_TRANSFORM& GetTransform() const { return m_Transform; }
    void UpdateLongest()
    {
        m_LongestRunning = 0;
        m_LongestPeriod = 0;
        m_LongestTotal = 0;
    }
    // The longest sub-effect's delay, duration and lifetime, in milliseconds.
    uint32 GetLongestTotal() const { return m_LongestTotal; }

private:
    EFFECT_TRANSFORM m_Transform;
    uint32 m_LongestRunning = 0;
    uint32 m_LongestPeriod = 0;
    uint32 m_LongestTotal = 0;
};
