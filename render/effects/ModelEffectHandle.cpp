/*
 * Ages, places, emits and draws the instances of one model emitter. Update moves the emitter's
 * clocks, then recomputes or removes the living instances, then emits new ones and finally loops,
 * stops or resets the handle. Draw submits what the last Update left and changes no instance,
 * reading only the owner's rotation and colour afresh. m_Instances and m_StartPoints are parallel:
 * index i in both is the same instance, so they must grow, shrink and empty together.
 */
#include "render/effects/ModelEffectHandle.h"

#include "render/effects/EmissionTiming.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderObject.h"
#include "render/effects/ModelEffect.h"
#include "render/models/ModelObject.h"
#include "render/resources/Shader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
using EmissionTiming::Random;


// The whole milliseconds of an emission curve value; below 1, negative or
// not a number it is 0 (one instance at a time).
uint32 Interval(float value)
{
    // Infinity also gives 0, not the largest interval.
    if (!std::isfinite(value) || value < 1.0f)
        return 0;
    // As a float this limit is 4294967296; casting a value that large to uint32 would be
    // undefined, so it is clamped. Smaller values lose their fraction: 250.9 gives 250.
    if (value >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32>(std::trunc(value));
}
} // namespace

CModelEffectHandle::CModelEffectHandle()
{
    CModelEffectHandle::Reset();
}

// The type tag makes the static_cast valid. A missing definition or one of another kind gives
// null, which Update and Draw test; Place does not, so it may only be called after such a test.
CModelEffect* CModelEffectHandle::Model() const
{
    return m_pDefinition && m_pDefinition->m_EffectType == EFFECT_TYPE_MODEL
               ? static_cast<CModelEffect*>(m_pDefinition)
               : nullptr;
}

int32 CModelEffectHandle::GetMemorySize()
{
    // Capacity is counted rather than size, because clear() keeps the storage allocated.
    return static_cast<int32>(sizeof(CModelEffectHandle) + m_Instances.capacity() * sizeof(MODEL_EFFECT_INSTANCE) +
                              m_StartPoints.capacity() * sizeof(MODEL_EFFECT_START));
}

void CModelEffectHandle::ReleaseParticles()
{
    m_Instances.clear();
    m_StartPoints.clear();
}

void CModelEffectHandle::Reset()
{
    m_Instances.clear();
    m_StartPoints.clear();
    CBaseEffectHandle::Reset();
}

// Nothing is integrated from step to step: age and random value give the whole state, so the
// velocity curves act as displacements. With offset 1, curve value 3, start 0.5 and owner scale 2,
// x is (1 + 3 + 0.5) * 2 = 9 before the emitter matrix. That matrix is the current one, so living
// instances follow a moving owner.
void CModelEffectHandle::Place(MODEL_EFFECT_INSTANCE& instance, const MODEL_EFFECT_START& start,
                               const D3DXMATRIX& emitter, float ownerScale) const
{
    const CModelEffect& def = *Model();
    const float t = instance.Age;
    const float r = instance.Random;
    const CEffectCurve* c = def.m_Curves;
    instance.Scale[0] = c[CModelEffect::SCALE].EvaluateWithVariance(t, r) * ownerScale;
    instance.Scale[1] = c[CModelEffect::SCALE_Y].EvaluateWithVariance(t, r) * ownerScale;
    instance.Scale[2] = c[CModelEffect::SCALE_Z].EvaluateWithVariance(t, r) * ownerScale;
    const D3DXVECTOR3 p((def.m_Offset[0] + c[CModelEffect::VELOCITY_X].EvaluateWithVariance(t, r) + start.Offset[0]) *
                            ownerScale,
                        (def.m_Offset[1] + c[CModelEffect::VELOCITY_Y].EvaluateWithVariance(t, r) + start.Offset[1]) *
                            ownerScale,
                        (def.m_Offset[2] + c[CModelEffect::VELOCITY_Z].EvaluateWithVariance(t, r) + start.Offset[2]) *
                            ownerScale);
    D3DXVECTOR3 placed;
    D3DXVec3TransformCoord(&placed, &p, &emitter);
    instance.Position[0] = placed.x;
    instance.Position[1] = placed.y;
    instance.Position[2] = placed.z;
    instance.Rotation[0] = c[CModelEffect::ROTATION].EvaluateWithVariance(t, r);
    instance.Rotation[1] = c[CModelEffect::ROTATION_Y].EvaluateWithVariance(t, r);
    instance.Rotation[2] = c[CModelEffect::ROTATION_Z].EvaluateWithVariance(t, r);
}

// Gives 0 when there is no model definition or no step is due, and 1 after a step.
int32 CModelEffectHandle::Update(int32 value)
{
    (void)value;
    CModelEffect* def = Model();
    if (!def)
        return 0;
    UpdateTiming();
    int32 dt = static_cast<int32>(m_Step);
    const bool running = (m_State & EFFECT_HANDLE_RUNNING) != 0;
    const bool frozen = (m_State & EFFECT_HANDLE_FROZEN) != 0;
    // The first update goes through even when stopped, frozen or without elapsed time; later ones
    // need a running, unfrozen handle and a positive step.
    if (!((m_State & EFFECT_HANDLE_FIRST_UPDATE) || (running && !frozen && dt > 0)))
        return 0;
    m_State &= ~EFFECT_HANDLE_FIRST_UPDATE;
    // A negative age is a wait still to be served. From -30 a step of 50 leads to age 20, and dt
    // is cut to the 20 that lie after the wait.
    const bool waiting = m_Age < 0;
    m_Age += dt;
    if (waiting) {
        m_Clock = std::max(m_Age, 0);
        if (m_Age > 0)
            dt = m_Age;
    }
    // Without an owner the emitter sits at the origin with the identity rotation.
    EFFECT_TRANSFORM placement;
    placement.Position[0] = placement.Position[1] = placement.Position[2] = 0.0f;
    placement.Rotation[3] = 1.0f;
    if (m_pOwner)
        placement = m_pOwner->GetTransform();
    std::memcpy(m_CachedPosition, placement.Position, sizeof(m_CachedPosition));

    const D3DXQUATERNION rotation(placement.Rotation[0], placement.Rotation[1], placement.Rotation[2],
                                  placement.Rotation[3]);
    const D3DXVECTOR3 position(placement.Position[0], placement.Position[1], placement.Position[2]);
    D3DXMATRIX emitter;
    // The scaling is 1 here because Place already multiplies by the owner's scale; passing it here
    // too would apply it twice.
    D3DXMatrixAffineTransformation(&emitter, 1.0f, nullptr, &rotation, &position);
    // A life of no length is at its end.
    const float life = static_cast<float>(def->m_LifeTime);
    const float t = def->m_LifeTime != 0 ? static_cast<float>(m_Age) / life : 1.0f;
    D3DXMATRIX turn;
    // The fixed 0.5 in place of a random value gives all instances the same turn.
    D3DXMatrixRotationYawPitchRoll(&turn, def->m_EmitterRot[1].EvaluateWithVariance(t, 0.5f),
                                   def->m_EmitterRot[0].EvaluateWithVariance(t, 0.5f),
                                   def->m_EmitterRot[2].EvaluateWithVariance(t, 0.5f));
    // D3DX multiplies row vectors, so the turn acts first, about the emitter's own origin, and the
    // owner's rotation and position follow.
    D3DXMatrixMultiply(&emitter, &turn, &emitter);

    auto* effects = m_pEngine ? dynamic_cast<CEffectManager*>(m_pEngine->GetManager(MANAGER_EFFECT)) : nullptr;
    const uint32 factor = effects ? std::max(effects->GetEmissionIntervalFactor(), 1u) : 1u;
    // The product is taken in 64 bits since a 32-bit one could wrap to 0, as 65536 * 65536 would,
    // and wrongly select the single-instance case.
    const bool single = static_cast<uint64>(Interval(def->m_PEP.Evaluate(0.0f))) * factor == 0;

    // From the last to the first, so a removal skips none.
    for (size_t i = m_Instances.size(); i-- > 0;) {
        MODEL_EFFECT_INSTANCE& instance = m_Instances[i];
        // Ages are fractions of the life time: a step of 50 in a life of 1000 adds 0.05. With no
        // life time FLT_MAX sends the instance to removal below.
        instance.Age = def->m_LifeTime != 0 ? instance.Age + static_cast<float>(static_cast<uint32>(dt)) / life
                                            : FLT_MAX;
        // A looping single instance is carried on instead of being replaced: age 1.3 becomes 0.3,
        // with the same random value and start point.
        if (single && instance.Age > 1.0f && def->m_Loop && def->m_LifeTime != 0)
            instance.Age -= std::trunc(instance.Age);
        if (instance.Age <= 1.0f) {
            Place(instance, m_StartPoints[i], emitter, placement.Scale);
        } else {
            m_Instances.erase(m_Instances.begin() + static_cast<std::ptrdiff_t>(i));
            m_StartPoints.erase(m_StartPoints.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    if (running && !frozen && dt > 0) {
        // A stopping handle finishes the cycle it is in, but once the counter is 0 it stays there.
        if (m_SinceStart != 0 || !(m_State & EFFECT_HANDLE_STOPPING))
            m_SinceStart += dt;
        // With delay 100, life 500 and duration 300 a cycle lasts 600; at 610 the counter restarts
        // at 0, not at 10. The sum is 64-bit so that large settings don't overflow.
        const int64 cycle =
            static_cast<int64>(def->m_Delay) + static_cast<int64>(std::max(def->m_LifeTime, def->m_Duration));
        if (m_SinceStart > cycle)
            m_SinceStart = 0;
    }

    if (m_Age > 0) {
        if (!(m_State & EFFECT_HANDLE_STOPPING)) {
            // m_Clock is the time not yet spent on births, which makes m_Age - m_Clock the moment
            // emission has reached.
            m_Clock = static_cast<int32>(static_cast<uint32>(m_Clock) + static_cast<uint32>(dt));
            const uint32 duration = def->m_Duration;
            const float period = static_cast<float>(def->m_Delay + duration);
            // Maps a moment to its place in the emission curve, holding 1 through the delay. With
            // duration 400 and delay 100, moment 700 wraps to 200 and gives 0.5, while 450 gives
            // 1. A duration of 0 is answered before the division.
            auto phase = [&](int32 x) {
                if (duration == 0)
                    return 1.0f;
                return std::min(std::fmod(static_cast<float>(std::max(x, 0)), period) / static_cast<float>(duration),
                                1.0f);
            };
            uint32 interval = Interval(def->m_PEP.Evaluate(phase(m_Age - m_Clock)));
            int32 emitted = 0;
            // Without a cycle length or a life time nothing is born alive.
            const bool canEmit = period > 0.0f && def->m_LifeTime != 0;
            // With an interval of 0 one try at most: there is one instance at a time.
            bool tried = false;
            // Each pass spends one interval. With a steady interval of 100, a clock of 250 and a
            // life of 1000, births come at ages 0.15 and 0.05, and the last 50 wait for the next
            // Update.
            while (canEmit) {
                if (interval == 0 ? (tried || !m_Instances.empty()) : static_cast<uint32>(m_Clock) < interval)
                    break;
                tried = true;
                int64 q = 0;
                // A looping emitter past its duration has the moment wrapped into the cycle, so
                // that the test below can tell emission time from delay.
                if (static_cast<int64>(m_Age) > static_cast<int64>(duration) && def->m_Loop)
                    q = static_cast<int64>(
                        std::trunc(std::fmod(static_cast<float>(static_cast<uint32>(m_Age - m_Clock)), period)));
                else
                    q = static_cast<int64>(m_Age) - m_Clock;
                m_Clock = static_cast<int32>(static_cast<uint32>(m_Clock) - interval);
                const float d = phase(m_Age - m_Clock);
                // The interval just paid must be kept, as the next line replaces it with the one
                // for the new moment.
                const uint32 taken = interval;
                interval = Interval(def->m_PEP.Evaluate(d));
                // A birth that would already have outlived its life, or that falls in the delay,
                // is skipped, but its time stays spent. That lets the loop run through a long
                // backlog.
                if ((taken != 0 && static_cast<uint32>(m_Clock) > def->m_LifeTime) ||
                    q > static_cast<int64>(duration))
                    continue;
                // Bounds the work of one update; time still in the clock is left for the next one.
                if (++emitted > kMaxEmissionsPerUpdate)
                    break;
                MODEL_EFFECT_INSTANCE instance;
                instance.Random = Random();
                const float dx = 2.0f * Random() - 1.0f;
                const float dz = 2.0f * Random() - 1.0f;
                const float radius = def->m_Curves[CModelEffect::EMIT_AREA].EvaluateWithVariance(d, instance.Random);
                // Dividing by the length puts each start on the rim of a horizontal circle, not
                // inside it: (0.3, 0.4) has length 0.5, so radius 2 gives (1.2, 1.6). A zero
                // length keeps the start at the centre.
                const float length = std::sqrt(dx * dx + dz * dz);
                MODEL_EFFECT_START start;
                start.Offset[0] = length > 0.0f ? dx / length * radius : 0.0f;
                start.Offset[2] = length > 0.0f ? dz / length * radius : 0.0f;
                // An interval of 0 never takes from the clock: the one
                // instance starts its life afresh instead of being born dead.
                if (taken == 0)
                    m_Clock = 0;
                instance.Age = static_cast<float>(static_cast<uint32>(m_Clock)) / life;
                // Placed before it is stored, so a newborn can be drawn without waiting for
                // another Update.
                Place(instance, start, emitter, placement.Scale);
                m_Instances.push_back(instance);
                m_StartPoints.push_back(start);
            }
            // Time must not pile up while emission is impossible.
            if (!canEmit)
                m_Clock = 0;
        }
        // A looping emitter goes back to minus its delay, so a delay of 200 is served as a wait
        // before the next births.
        if (static_cast<int64>(m_Age) > static_cast<int64>(def->m_Duration)) {
            if (def->m_Loop)
                m_Age = -static_cast<int32>(def->m_Delay);
            else
                Stop();
        }
    }
    // The reset waits for the last instance, letting those already born live out their time.
    if ((m_State & EFFECT_HANDLE_STOPPING) && m_Instances.empty())
        Reset();
    return 1;
}

// Position and scale already contain the owner's transform from Place, so only its rotation is
// fetched here. The definition's emitter turn moves the places of instances but does not turn the
// models themselves.
D3DXMATRIX CModelEffectHandle::InstanceWorld(const MODEL_EFFECT_INSTANCE& instance) const
{
    D3DXQUATERNION owner(0.0f, 0.0f, 0.0f, 1.0f);
    if (m_pOwner) {
        const float* r = m_pOwner->GetTransform().Rotation;
        owner = D3DXQUATERNION(r[0], r[1], r[2], r[3]);
    }
    D3DXQUATERNION own;
    D3DXQuaternionRotationYawPitchRoll(&own, instance.Rotation[1], instance.Rotation[0], instance.Rotation[2]);
    D3DXQUATERNION turn;
    // D3DXQuaternionMultiply applies its first argument first: the owner's rotation, then the
    // instance's own.
    D3DXQuaternionMultiply(&turn, &owner, &own);
    D3DXQuaternionNormalize(&turn, &turn);
    const D3DXVECTOR3 scale(instance.Scale[0], instance.Scale[1], instance.Scale[2]);
    const D3DXVECTOR3 position(instance.Position[0], instance.Position[1], instance.Position[2]);
    D3DXMATRIX world;
    D3DXMatrixTransformation(&world, nullptr, nullptr, &scale, nullptr, &turn, &position);
    return world;
}

// Gives 0 only when there is no model definition or CanDraw refuses the mask; having nothing to
// draw, or lacking a resource, still gives 1.
int32 CModelEffectHandle::Draw(uint32 mask)
{
    CModelEffect* def = Model();
    if (!def || !CanDraw(mask))
        return 0;
    CEffectManager* effects = def->GetEffectManager();
    CModelObject* model = def->m_pModel;
    CConstantsCache* cache = m_pEngine && m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    // The order matters: a missing engine leaves the cache null, so GetRenderer is never reached
    // through a null engine.
    if (m_Instances.empty() || !model || !effects || !cache || !m_pEngine->GetRenderer(RENDERER_EFFECT))
        return 1;
    CShader* shader = GetDrawShader();
    if (!shader)
        return 1;
    // Bound once, ahead of the loop, because every instance draws the same mesh 0.
    model->BindMeshIndexBuffer(0);
    model->BindMeshVertexBuffer(0);
    const uint32 colour = m_pOwner ? m_pOwner->GetTransform().Colour : 0xFFFFFFFFu;
    // Unpacks alpha, red, green, blue from the top byte down into red, green, blue, alpha:
    // 0x80FF0000 gives 1, 0, 0 and about 0.5.
    const float rgba[4] = {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(colour & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 24) & 0xFF) / 255.0f};
    const int32 worldIndex = cache->GetConstantIndex("cMtxWorld");
    const int32 inverseIndex = cache->GetConstantIndex("cMtxWorldInv");
    float record[4];
    std::memcpy(record, def->GetColorSlot(), sizeof(record));
    for (size_t i = m_Instances.size(); i-- > 0;) {
        const MODEL_EFFECT_INSTANCE& instance = m_Instances[i];
        const float extra[4] = {instance.Age, 0.0f, 0.0f, 0.0f};
        // Set inside the loop because the age differs for each instance; the textures, record and
        // colour do not.
        effects->SetEffectConstants(def->m_pTextures[0], def->m_pTextures[1], def->m_pTextures[2], record, rgba,
                                    extra);
        const D3DXMATRIX world = InstanceWorld(instance);
        D3DXMATRIX inverse;
        D3DXMatrixInverse(&inverse, nullptr, &world);
        if (worldIndex >= 0)
            cache->SetMatrixIfDifferent(worldIndex, &world._11);
        if (inverseIndex >= 0)
            cache->SetMatrixIfDifferent(inverseIndex, &inverse._11);
        // EndPass belongs only to a pass that began, while EndTechnique runs either way.
        if (shader->BeginTechnique(GetTechnique()) > 0 && shader->BeginPass(0, 1) == 1) {
            model->DrawMesh(0);
            shader->EndPass();
        }
        shader->EndTechnique();
    }
    return 1;
}
