#pragma once
// One particle emitter played at one effect render object: its own buffer
// of live particles (or the definition's shared one for a bound looping
// emitter), the emitter's world matrix and the particles' orientation. The
// render thread decides each frame whether a step is due; the step itself
// runs on a worker (Simulate) and touches only this handle and its buffer.

#include "platform/D3DXMath.h"
#include "render/effects/BaseEffectHandle.h"
#include "render/effects/ParticleBuffer.h"

class CParticleEffect;

class CParticleEffectHandle : public CBaseEffectHandle
{
public:
    // A buffer stops emitting at this many live particles.
    static constexpr int32 kMaxLiveParticles = 65536;
    // At most this many particles are born in one step.
    static constexpr int32 kMaxEmissionsPerStep = 100;

    CParticleEffectHandle();
    ~CParticleEffectHandle() override;

    int32 GetMemorySize() override;
    int32 GetType() const override { return EFFECT_HANDLE_PARTICLE; }
    void ReleaseParticles() override;
    void Reset() override;
    // 1 when a simulation step is due.
    int32 Update(int32 value) override;
    int32 Draw(uint32 mask) override;
    void RefreshOrientation();
    // The step on a worker thread (or on the render thread without workers).
    void Simulate();

    // The buffer this handle simulates and draws: the definition's shared
    // one for a bound looping definition, else its own.
    CParticleBuffer* GetActiveBuffer() const;
    CParticleBuffer* GetOwnBuffer() const { return m_pBuffer; }
    // Null until an alignment first needs it.
    const D3DXMATRIX* GetOrientation() const { return m_pOrientation; }
    const D3DXMATRIX& GetWorld() const { return m_World; }

private:
    CParticleEffect* Particles() const;
    bool Shared() const;
    // The signed angle in the orientation's plane towards the owner's x axis.
    float AlignmentAngle() const;
    // Size, wind weight, position and angle of one particle at its age.
    void Place(PARTICLE_VERTEX& vertex, const PARTICLE_STATE& state, float windFactor) const;

    CParticleBuffer* m_pBuffer = nullptr;
    D3DXMATRIX* m_pOrientation = nullptr;
    D3DXMATRIX m_World;
};
