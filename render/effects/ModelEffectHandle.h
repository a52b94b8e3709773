#pragma once
// One model emitter played at one effect render object: small instances of
// the definition's model, each with its own place, three-axis scale,
// rotation, age and random value, drawn as mesh 0 with its own world
// matrix.

#include "platform/D3DXMath.h"
#include "render/effects/BaseEffectHandle.h"

#include <vector>

class CModelEffect;

// Position; scale x, y, z; rotation x (pitch), y (yaw), z (roll); age t; random r.
struct MODEL_EFFECT_INSTANCE
{
    float Position[3] = {};
    float Scale[3] = {};
    float Rotation[3] = {};
    float Age = 0.0f;
    float Random = 0.0f;
};
static_assert(sizeof(MODEL_EFFECT_INSTANCE) == 44, "eleven floats");

struct MODEL_EFFECT_START
{
    float Offset[3] = {};
};

class CModelEffectHandle : public CBaseEffectHandle
{
public:
    static constexpr int32 kMaxEmissionsPerUpdate = 100;

    CModelEffectHandle();
    int32 GetMemorySize() override;
    int32 GetType() const override { return EFFECT_HANDLE_MODEL; }
    void ReleaseParticles() override;
    void Reset() override;
    int32 Update(int32 value) override;
    int32 Draw(uint32 mask) override;

    const std::vector<MODEL_EFFECT_INSTANCE>& GetInstances() const { return m_Instances; }
    // The world matrix of one instance as drawn.
    D3DXMATRIX InstanceWorld(const MODEL_EFFECT_INSTANCE& instance) const;

private:
    CModelEffect* Model() const;
    // Scale, place and rotation of an instance at its age.
    void Place(MODEL_EFFECT_INSTANCE& instance, const MODEL_EFFECT_START& start, const D3DXMATRIX& emitter,
               float ownerScale) const;

    std::vector<MODEL_EFFECT_INSTANCE> m_Instances;
    std::vector<MODEL_EFFECT_START> m_StartPoints;
};
