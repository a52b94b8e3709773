#pragma once
// The particle emitter's definition: the sprites' atlas cell, their
// alignment, how much the wind moves them, and thirteen curves over a
// particle's life. Bound looping emitters share one particle system.

#include "render/effects/EmitterEffect.h"

// The particles of every handle of a bound looping definition.
// TODO: least form (the issue "The other effect kinds"): the particles, their
// emission and simulation come with the particle handle; here the system is
// only emptied and marked once per frame.
struct EFFECT_SHARED_PARTICLES
{
    uint32 LiveCount = 0;
    uint32 PendingEmissions = 0;
    bool AdvancedThisFrame = false;
};

class CParticleEffect : public CEmitterEffect
{
public:
    enum ECurve : int32
    {
        VELOCITY_X,
        VELOCITY_Y,
        VELOCITY_Z,
        GRAVITY_X,
        GRAVITY_Y,
        GRAVITY_Z,
        ROTATION_X,
        ROTATION_Y,
        ROTATION,
        COLOR,
        ALPHA,
        EMIT_AREA,
        SCALE,
        CURVE_COUNT
    };

    CParticleEffect();
    // The default instance data, the atlas, alignment, wind dependency and
    // the curves.
    int32 Read(CInOut& archive) override;
    void Reset() override;
    // Velocity spread by the emission area (not vertically) and the scale.
    void GetBounds(float minimum[3], float maximum[3]) override;
    // 207, 208, 244 and the curves.
    bool SetParameter(int32 id, const void* data, uint32 bytes) override;
    bool GetParameter(int32 id, const void*& data, uint32& bytes) override;
    void BeginFrame() override { m_Shared.AdvancedThisFrame = false; }
    // Bound and looping: every handle runs the shared system.
    bool IsShared() const override { return m_Bound && m_Loop; }
    bool UsesSharedInstance() const { return IsShared(); }

    // "AtlasTilingU", "AtlasTilingV", "AtlasOffsetU", "AtlasOffsetV".
    float m_Atlas[4] = {0.125f, 0.125f, 0.5f, 0.5f};
    int32 m_Alignment = 0;
    float m_WindDependency = 0.0f;
    CEffectCurve m_Curves[CURVE_COUNT];
    EFFECT_SHARED_PARTICLES m_Shared;
};
