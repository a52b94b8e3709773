#pragma once
// The particle emitter's definition: the sprites' atlas cell, their
// alignment, how much the wind moves them, and thirteen curves over a
// particle's life. Bound looping emitters share one particle system.

#include "render/effects/EmitterEffect.h"
#include "render/effects/ParticleBuffer.h"

#include <atomic>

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
    // Exactly one handle of a shared definition simulates per frame.
    void BeginFrame() override { m_SharedBuffer.m_Simulated = false; }
    // Bound and looping: every handle runs the shared system.
    bool IsShared() const override { return m_Bound && m_Loop; }
    bool UsesSharedInstance() const { return IsShared(); }

    // "AtlasTilingU", "AtlasTilingV", "AtlasOffsetU", "AtlasOffsetV".
    float m_Atlas[4] = {0.125f, 0.125f, 0.5f, 0.5f};
    int32 m_Alignment = 0;
    float m_WindDependency = 0.0f;
    CEffectCurve m_Curves[CURVE_COUNT];
    // The particles every handle of a bound looping definition draws.
    CParticleBuffer m_SharedBuffer;
    // Set once the definition's buffers reached the live-particle cap (the
    // log line is written once per definition).
    std::atomic<bool> m_CapLogged {false};
};
