// The particle step: no integration, every particle's place, size and
// angle come from its start data, its seed and its normalised age through
// the definition's curves; then new particles from the emission curve.

#include "engine/services/Logger.h"
#include "render/effects/EmissionTiming.h"
#include "render/core/RenderEngine.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderObject.h"
#include "render/effects/EffectRenderer.h"
#include "render/effects/ParticleEffect.h"
#include "render/effects/ParticleEffectHandle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
using EmissionTiming::Interval;
using EmissionTiming::Random;

// Row vector times a row-major 4x4 matrix, with the translation in elements 12 to 14. There is no
// divide by w, so it suits affine matrices only.
D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& p, const float* m)
{
    return D3DXVECTOR3(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                       p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
}
} // namespace

// Works out a vertex afresh from its start data and current age, so the result does not depend on
// how the time was cut into steps. The caller must have set the vertex's Age, the state's Seed
// and, for an unbound definition, Birth. It does not test the definition for null; Simulate has
// done so.
void CParticleEffectHandle::Place(PARTICLE_VERTEX& v, const PARTICLE_STATE& s, float windFactor) const
{
    const CParticleEffect* particles = Particles();
    const float a = v.Age;
    const float ownerScale = m_pOwner ? m_pOwner->GetTransform().Scale : 1.0f;
    v.Size = particles->m_Curves[CParticleEffect::SCALE].EvaluateWithVariance(a, s.Seed);
    if (!particles->m_Bound)
        v.Size *= ownerScale;
    // The velocity curves are read as an offset from the start point, not as a speed: start height
    // 2 and curve value 3 give height 5 at that age. The wind weight grows with the square of the
    // vertical offset, so 3 with a wind factor of 0.5 gives 4.5.
    const float vy = particles->m_Curves[CParticleEffect::VELOCITY_Y].EvaluateWithVariance(a, s.Seed);
    v.WindWeight = vy * vy * windFactor;
    const float vz = particles->m_Curves[CParticleEffect::VELOCITY_Z].EvaluateWithVariance(a, s.Seed);
    const float vx = particles->m_Curves[CParticleEffect::VELOCITY_X].EvaluateWithVariance(a, s.Seed);
    D3DXVECTOR3 p(s.Start[0] + vx, s.Start[1] + vy, s.Start[2] + vz);
    // Birth is the emitter's world matrix from the moment of birth, so an emitter that moves on
    // leaves its older particles behind. Bound particles skip this and follow the emitter through
    // Draw's matrix.
    if (!particles->m_Bound)
        p = TransformPoint(p, s.Birth);
    v.Position[0] = p.x;
    v.Position[1] = p.y;
    v.Position[2] = p.z;
    const float angle = s.BaseAngle + particles->m_Curves[CParticleEffect::ROTATION].EvaluateWithVariance(a, s.Seed);
    v.Sine = std::sin(angle);
    v.Cosine = std::cos(angle);
}

// Projects the owner's axis into the sprite plane and measures its angle from the plane's x axis,
// negative on the side facing away from its y axis. With identity orientation and owner the result
// is 0; a projected axis of (0, -1, 0) gives minus a quarter turn.
float CParticleEffectHandle::AlignmentAngle() const
{
    D3DXMATRIX o;
    D3DXMatrixIdentity(&o);
    if (m_pOrientation) {
        o = *m_pOrientation;
    } else if (m_pEngine) {
        // The renderer's copy of this frame: the constant cache is the
        // render thread's.
        if (auto* renderer = dynamic_cast<CEffectRenderer*>(m_pEngine->GetRenderer(RENDERER_EFFECT)))
            o = renderer->GetViewInverse();
    }
    const D3DXVECTOR3 A = TransformPoint(D3DXVECTOR3(1.0f, 0.0f, 0.0f), &o._11);
    const D3DXVECTOR3 D = TransformPoint(D3DXVECTOR3(0.0f, 1.0f, 0.0f), &o._11);
    const D3DXVECTOR3 C = TransformPoint(D3DXVECTOR3(0.0f, 0.0f, -1.0f), &o._11);
    // Negating w alone inverts a unit quaternion's rotation. The default (0, 0, 0, -1) is the
    // identity, so a handle without an owner is treated as unrotated.
    D3DXQUATERNION q(0.0f, 0.0f, 0.0f, -1.0f);
    if (m_pOwner) {
        const float* r = m_pOwner->GetTransform().Rotation;
        q = D3DXQUATERNION(r[0], r[1], r[2], -r[3]);
    }
    D3DXMATRIX R;
    D3DXMatrixRotationQuaternion(&R, &q);
    const D3DXVECTOR3 B(R._11, R._12, R._13);
    const float cc = D3DXVec3Dot(&C, &C);
    D3DXVECTOR3 P(0.0f, 0.0f, 0.0f);
    // Removes the part of B that lies along the plane's normal C. Dividing by C's squared length
    // makes this right for a C that is not of unit length, and the test avoids a division by zero.
    if (cc != 0.0f) {
        const float along = D3DXVec3Dot(&C, &B) / cc;
        P = D3DXVECTOR3(B.x - C.x * along, B.y - C.y * along, B.z - C.z * along);
    }
    D3DXVECTOR3 N;
    D3DXVec3Normalize(&N, &P);
    const float sign = D3DXVec3Dot(&N, &D) < 0.0f ? -1.0f : 1.0f;
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN and spoil the particle's sine and cosine.
    return std::acos(std::clamp(D3DXVec3Dot(&N, &A), -1.0f, 1.0f)) * sign;
}

// Runs in three stages: age and place the living particles, emit new ones, then handle the end of
// the cycle. Update must have run first, as the step, age and world matrix come from it. A
// stopping handle skips the emission but goes on ageing what is alive.
void CParticleEffectHandle::Simulate()
{
    CParticleEffect* particles = Particles();
    CParticleBuffer* buffer = GetActiveBuffer();
    if (!particles || !buffer)
        return;
    const CParticleEffect& def = *particles;
    auto* effects = m_pEngine ? dynamic_cast<CEffectManager*>(m_pEngine->GetManager(MANAGER_EFFECT)) : nullptr;
    const float windFactor = effects ? effects->GetWindStrength() * def.m_WindDependency : 0.0f;
    const uint32 factor = effects ? std::max(effects->GetEmissionIntervalFactor(), 1u) : 1u;
    const uint32 step = m_Step;
    buffer->m_VertexCursor = buffer->m_StateCursor = buffer->GetFirstLive();

    // Existing particles, oldest first; a life of no length ends at once.
    const int32 count = buffer->GetLiveCount();
    // The count is read before the loop because RemoveOldest lowers the live count on the way.
    // Removing from the front is right only while the buffer is ordered oldest first; the emission
    // below keeps that order.
    for (int32 n = 0; n < count; ++n) {
        PARTICLE_VERTEX& v = buffer->Vertices()[buffer->m_VertexCursor];
        const PARTICLE_STATE& s = buffer->States()[buffer->m_StateCursor];
        // Age runs from 0 to 1 over the life time: a step of 50 in a life of 2000 adds 0.025. A
        // particle at exactly 1 is still placed; it goes once it is above 1.
        const float a = def.m_LifeTime != 0
                            ? v.Age + static_cast<float>(step) / static_cast<float>(def.m_LifeTime)
                            : FLT_MAX;
        v.Age = a;
        if (a > 1.0f)
            buffer->RemoveOldest();
        else
            Place(v, s, windFactor);
        const int32 insert = buffer->GetInsertIndex();
        if (buffer->m_VertexCursor < insert)
            ++buffer->m_VertexCursor;
        if (buffer->m_StateCursor < insert)
            ++buffer->m_StateCursor;
    }

    // Emission and the cycle's end only once the delay is over.
    if (m_Age > 0 && !(m_State & EFFECT_HANDLE_STOPPING)) {
        m_Clock = static_cast<int32>(static_cast<uint32>(m_Clock) + step);
        // Three -FLT_MAX values mark a position that has not been cached yet.
        if (m_CachedPosition[0] == -FLT_MAX && m_CachedPosition[1] == -FLT_MAX && m_CachedPosition[2] == -FLT_MAX &&
            m_pOwner) {
            const float* p = m_pOwner->GetTransform().Position;
            m_CachedPosition[0] = p[0];
            m_CachedPosition[1] = p[1];
            m_CachedPosition[2] = p[2];
        }
        const uint32 duration = def.m_Duration;
        const float period = static_cast<float>(def.m_Delay + duration);
        const int32 age = m_Age;
        // A cycle of no length is at its end.
        auto phase = [&](int32 b) {
            if (duration == 0)
                return 1.0f;
            const int32 t = age >= b ? age - b : 0;
            return std::min(std::fmod(static_cast<float>(t), period) / static_cast<float>(duration), 1.0f);
        };
        // The manager's factor goes into this first interval only; the ones worked out inside the
        // loop pass 1.
        uint32 interval = Interval(def.m_PEP.Evaluate(phase(m_Clock)), factor);
        const float baseAngle = def.m_Alignment == 2 ? AlignmentAngle() : 0.0f;
        // A one-shot emitter gets no more than one cycle's worth of emission time.
        if (static_cast<uint32>(m_Clock) > duration && !def.m_Loop)
            m_Clock = static_cast<int32>(duration);
        int32 emitted = 0;
        // Without a cycle length or a life time nothing is born alive.
        const bool canEmit = period > 0.0f && def.m_LifeTime != 0;
        // m_Clock is the emission time not yet used up. Each pass takes one interval from it, and
        // what is left is how long ago that particle was born, so births run from oldest to
        // youngest and the buffer stays in age order.
        while (canEmit && static_cast<uint32>(m_Clock) >= interval) {
            int64 k = 0;
            // k is the birth's time within the cycle. With duration 1000, delay 200 and age 1010,
            // a clock of 40 gives 970 and may emit, while a clock of 5 gives 1005, which lies in
            // the delay and is skipped below.
            if (static_cast<int64>(age) > static_cast<int64>(duration) && def.m_Loop)
                k = static_cast<int64>(
                    std::trunc(std::fmod(static_cast<float>(static_cast<uint32>(age - m_Clock)), period)));
            else
                k = static_cast<int64>(age) - m_Clock;
            m_Clock = static_cast<int32>(static_cast<uint32>(m_Clock) - interval);
            interval = Interval(def.m_PEP.Evaluate(phase(m_Clock)), 1);
            // Skips a particle that would already have outlived its life time or that falls into
            // the delay. The interval has been subtracted by now, so the loop still moves on, and
            // the skipped birth does not count towards the step's limit.
            if (static_cast<uint32>(m_Clock) > def.m_LifeTime || k > static_cast<int64>(duration))
                continue;
            // Leaves the loop at the 101st birth; the clock keeps its remainder for the next step.
            if (++emitted > kMaxEmissionsPerStep)
                break;
            if (buffer->GetLiveCount() >= kMaxLiveParticles) {
                // Handles of one definition may step on different workers; exchange returns the
                // old value, so one of them alone sees false and writes the line.
                if (!particles->m_CapLogged.exchange(true))
                    CLogger::GetInstance()->Printf("Render", "ParticleEffect", "Simulate",
                                                   "%s keeps %d live particles and stops emitting\n", def.GetName(),
                                                   kMaxLiveParticles);
                break;
            }
            // This random number is kept as the seed, so each later step reads the same variation
            // from the curves and the particle does not jitter.
            const float r1 = Random();
            const float x = 2.0f * Random() - 1.0f;
            const float z = 2.0f * Random() - 1.0f;
            const float radius = def.m_Curves[CParticleEffect::EMIT_AREA].EvaluateWithVariance(phase(m_Clock), r1);
            // Normalising puts births on a ring around the offset, not inside a disc: x 0.3 and z
            // 0.4 have length 0.5 and give direction 0.6, 0.8, so radius 10 adds 6 and 8. A zero
            // length leaves the birth at the centre.
            const float length = std::sqrt(x * x + z * z);
            const float dx = length > 0.0f ? x / length : 0.0f;
            const float dz = length > 0.0f ? z / length : 0.0f;
            PARTICLE_STATE& s = buffer->InsertState();
            s.BaseAngle = baseAngle;
            s.Start[0] = def.m_Offset[0] + dx * radius;
            s.Start[1] = def.m_Offset[1];
            s.Start[2] = def.m_Offset[2] + dz * radius;
            s.Seed = r1;
            PARTICLE_VERTEX& v = buffer->InsertVertex();
            // A particle due partway through the step starts at the age it would have by now:
            // clock 30 in a life of 300 gives 0.1. Place reads this age and Birth, so both are set
            // before it, and the particle is committed last, when its two records are filled.
            v.Age = static_cast<float>(static_cast<uint32>(m_Clock)) / static_cast<float>(def.m_LifeTime);
            if (!def.m_Bound)
                std::copy(&m_World._11, &m_World._11 + 16, s.Birth);
            Place(v, s, windFactor);
            buffer->CommitParticle();
        }
        // A cycle of no length emits nothing and keeps no clock.
        if (!canEmit)
            m_Clock = 0;
    }
    // A looping emitter goes back to minus its delay, which Update counts up to 0 again. Delay 200
    // gives -200, however far the age had run past the duration.
    if (m_Age > 0 && static_cast<int64>(m_Age) > static_cast<int64>(def.m_Duration)) {
        if (!def.m_Loop)
            Stop();
        else
            m_Age = -static_cast<int32>(def.m_Delay);
    }

    // The reset waits for the last particle, so a stopped emitter fades out instead of vanishing
    // at once.
    if ((m_State & EFFECT_HANDLE_STOPPING) && buffer->GetLiveCount() == 0)
        Reset();
}
