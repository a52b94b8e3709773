#pragma once
// The render engine's record of a placed light: the light block the game
// sends with its light commands, the owning manager, the registration flags
// and the box the light reaches.

#include "platform/PlatformTypes.h"
#include "render/core/RenderCommands.h"

#include <cstring>

class CLightManager;

// The render engine's record of a placed light. The pool resets a record
// with ResetLight when it hands it out.
class CLight
{
public:
    enum ELightType : int32
    {
        LT_POINT = 0,
        LT_DIRECTIONAL = 1,
        LT_SPOT = 2,
    };
    // Bit 0: the light is in the manager's set; bit 1: the bounds are stale.
    static constexpr uint32 kFlagInSet = 0x1;
    static constexpr uint32 kFlagBoundsStale = 0x2;
    static constexpr uint32 kFlagRegistered = kFlagInSet;

    CLight() { ResetLight(); }

    // The description's values by name; the record's layout is the light file's.
    static constexpr size_t kThetaOffset = 80;
    static constexpr size_t kFalloffOffset = 88;
    static constexpr size_t kBoundOffset = 92;
    const float* GetPosition() const { return m_Description.m_Position; }
    float GetDescriptionFloat(size_t offset) const
    {
        float value = 0.0f;
        std::memcpy(&value, reinterpret_cast<const uint8*>(&m_Description) + offset, sizeof(value));
        return value;
    }
    // A spot light's full opening angle in radians.
    float GetSpotAngle() const { return GetDescriptionFloat(kThetaOffset); }
    // A sun bound to the camera turns with it.
    bool IsBoundToCamera() const { return m_Description.m_BoundToCamera != 0; }
    bool IsLit() const { return (m_Flags & kFlagInSet) != 0; }
    bool IsRegistered() const { return IsLit(); }
    // ((ambient r + g + b) / 3 + (diffuse r + g + b) / 3) / (a0 + a1 d + a2 d^2).
    float GetBrightness(float distance) const;

    void ResetLight();
    // Copies the description, normalises its direction and marks the bounds stale.
    CLight* SetLightDescription(const SLightDescription& description);
    // The distance at which the light's brightness over its attenuation
    // falls to 0.05; 0 where it reaches nowhere.
    void ComputeLightRange();
    // Position -/+ range, only after a change.
    void UpdateLightBounds();

    CLightManager* m_pManager;
    uint32 m_Flags;
    SLightDescription m_Description;
    float m_BoundsMin[3];
    float m_BoundsMax[3];
};

