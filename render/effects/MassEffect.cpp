/*
 * Emits particles around an owner at a rate taken from a curve, ages them and draws them as one
 * sprite batch. The particle buffer keeps the live particles as one unbroken run, oldest first,
 * with a parallel array of offsets from the owner. The effect holds the settings in one float
 * block that is also uploaded as shader constants, besides its curves and colour map row. In each
 * Update the handle advances its time, ages and places the live particles, emits new ones and then
 * handles the end of the cycle. Draw passes the live run on without copying it.
 */
#include "render/effects/MassEffect.h"

#include "engine/base/InOut.h"
#include "engine/services/Logger.h"
#include "render/effects/EmissionTiming.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderObject.h"
#include "render/effects/EffectRenderer.h"
#include "render/renderers/SpriteManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Read copies this into a heap block, so each effect owns and frees its own copy.
constexpr float kKindData[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};

using EmissionTiming::Interval;
using EmissionTiming::Random;
} // namespace

// Expects both arrays to be empty, since it inserts at the front and m_Capacity would otherwise be
// smaller than the real size. Clear empties them first for that reason.
void CMassParticleBuffer::Initialize()
{
    m_First = m_Live = m_HighWater = 0;
    m_Capacity = kInitialCapacity;
    m_Particles.insert(m_Particles.begin(), static_cast<size_t>(kInitialCapacity), MASS_PARTICLE());
    m_Offsets.insert(m_Offsets.begin(), static_cast<size_t>(kInitialCapacity), MASS_OFFSET());
    m_Write = 0;
}

void CMassParticleBuffer::Clear()
{
    m_Particles.clear();
    m_Offsets.clear();
    Initialize();
}

// Forgets the particles but keeps the storage and the high-water mark, so a restarted handle
// reuses what it has already grown.
void CMassParticleBuffer::Rewind()
{
    m_First = m_Live = 0;
    m_Write = 0;
}

// Makes the particle and offset written at m_Write part of the live run. The caller must have
// filled both before the call. Afterwards the write position is moved off the end of the arrays if
// it got there.
void CMassParticleBuffer::CommitParticle()
{
    ++m_Live;
    ++m_Write;
    m_HighWater = std::max(m_HighWater, m_Live);
    if (m_Write < static_cast<int32>(m_Particles.size()))
        return;
    // The size wanted follows the largest live count seen, not the present one. If the storage is
    // already that large, the end was reached only because the run drifted forward as old
    // particles left, and moving it back is enough.
    const int32 wanted = kGrowth * m_HighWater;
    if (m_Capacity < wanted) {
        m_Particles.resize(static_cast<size_t>(wanted), MASS_PARTICLE());
        m_Offsets.resize(static_cast<size_t>(wanted), MASS_OFFSET());
        m_Capacity = wanted;
    } else {
        // With 100 slots and a live run in 60 to 99, the run moves to 0 to 39 and the next write
        // goes to 40. Source and target may overlap, which a forward copy handles because the
        // target starts first. Offsets must move in the same way, as both arrays are read with one
        // index.
        std::copy(m_Particles.begin() + m_First, m_Particles.begin() + m_First + m_Live, m_Particles.begin());
        std::copy(m_Offsets.begin() + m_First, m_Offsets.begin() + m_First + m_Live, m_Offsets.begin());
        m_First = 0;
    }
    m_Write = m_First + m_Live;
}

int32 CMassParticleBuffer::GetMemorySize() const
{
    return static_cast<int32>(m_Particles.size() * sizeof(MASS_PARTICLE) + m_Offsets.size() * sizeof(MASS_OFFSET));
}

CMassEffect::CMassEffect()
{
    // Sets sixteen floats only. Reset writes twenty and uses other values for some of these, so a
    // new effect and a reset one do not start out the same.
    const float construction[16] = {0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, -1, -1, -1, -1};
    std::memcpy(m_Config, construction, sizeof(construction));
}

CMassEffect::~CMassEffect()
{
    FreeKindData();
}

// The block comes from malloc, so it must go back through free. Clearing the pointer makes a
// second call harmless and lets a later Read allocate again.
void CMassEffect::FreeKindData()
{
    std::free(m_pKindData);
    m_pKindData = nullptr;
    m_KindDataSize = 0;
}

int32 CMassEffect::Read(CInOut& archive)
{
    float* atlas = GetAtlas();
    archive.SerializeFloat("AtlasTilingU", atlas[0]);
    archive.SerializeFloat("AtlasTilingV", atlas[1]);
    archive.SerializeFloat("AtlasOffsetU", atlas[2]);
    archive.SerializeFloat("AtlasOffsetV", atlas[3]);
    archive.SerializeNamed("Velocity", 0, [&](CXMLNode* node) { return archive.SerializeFloat4Value(node, GetVelocity()); });
    archive.SerializeNamed("Scale", 0, [&](CXMLNode* node) { return archive.SerializeFloat4Value(node, GetScale()); });
    archive.SerializeFloat("WindDependency", GetWind()[0]);
    m_Alpha.Read(archive, "Alpha");
    m_EmitArea.Read(archive, "EmitArea");
    m_Color.Read(archive, "Color");
    // The colour variance is kept twice, in the curve and in the shader record, and both have to
    // be updated together.
    GetColorMapRecord()[2] = m_Color.GetVariance();
    // The block is made once, when loading and only for this exact effect type. If malloc fails,
    // the pointer stays null, the size is not set and Read still reports success.
    if (archive.IsReading() && m_EffectType == EFFECT_TYPE_MASS && !m_pKindData) {
        m_pKindData = static_cast<float*>(std::malloc(sizeof(kKindData)));
        if (m_pKindData) {
            std::memcpy(m_pKindData, kKindData, sizeof(kKindData));
            m_KindDataSize = sizeof(kKindData);
        }
    }
    return 1;
}

void CMassEffect::Reset()
{
    CBaseEffect::Reset();
    const float reset[20] = {0, 1, 0, 1, 0, 0, 1, 1, 0.125f, 0.125f, 0.5f, 0.5f, -1, -1, -1, -1, 0, 0, 0, 0};
    // This overwrites the colour map record as well, without freeing its row here, so a held row
    // has to be released before.
    std::memcpy(m_Config, reset, sizeof(reset));
    m_Color.Reset();
    m_Alpha.Reset();
    m_EmitArea.Reset();
    // Lets the particle limit message appear once more after a reset.
    m_CapLogged = false;
    FreeKindData();
}

void CMassEffect::ReleaseColorMapRow()
{
    float* record = GetColorMapRecord();
    // The row is given back only while the manager has a colour map texture. In every case the
    // record returns to -1, which marks it as holding no row.
    if (record[0] >= 0.0f)
        if (CEffectManager* effects = GetEffectManager(); effects && effects->GetColorMapTexture())
            effects->FreeColorMapRow(static_cast<int32>(record[0]));
    record[0] = record[1] = record[2] = record[3] = -1.0f;
}

void CMassEffect::GetBounds(float minimum[3], float maximum[3])
{
    const float* scale = GetScale();
    const float* velocity = GetVelocity();
    // The largest scale value pads the box on every side. With a largest scale of 2, an emit area
    // maximum of 3 and velocity values 0 and 5, x and z run from -5 to 5 and y from -2 to 7.
    const float e = std::max(std::max(scale[0], scale[1]), std::max(scale[2], scale[3]));
    const float f = m_EmitArea.GetMaxValue();
    minimum[0] = -f - e;
    minimum[1] = std::min(velocity[0], velocity[1]) - e;
    minimum[2] = -f - e;
    maximum[0] = f + e;
    maximum[1] = std::max(velocity[0], velocity[1]) + e;
    maximum[2] = f + e;
}

void CMassEffect::RequestColorMapRow()
{
    CEffectManager* effects = GetEffectManager();
    if (!effects)
        return;
    float* record = GetColorMapRecord();
    // The old row number is passed in, or -1 for none, and the answer replaces it.
    record[0] = static_cast<float>(effects->AllocateColorMapRow(&m_Color, &m_Alpha, static_cast<int32>(record[0])));
}

void CMassEffect::Prepare()
{
    CBaseEffect::Prepare();
    RequestColorMapRow();
}

bool CMassEffect::SetParameter(int32 id, const void* data, uint32 bytes)
{
    // Refuses null or short input before touching the target, so a failed call leaves the old
    // value in place.
    auto copy = [&](float* target, uint32 size) {
        if (!data || bytes < size)
            return false;
        std::memcpy(target, data, size);
        return true;
    };
    switch (id) {
    case 207:
        return copy(GetWind(), 4);
    case 231:
    case 233:
        if (!(id == 231 ? m_Color : m_Alpha).LoadFromBuffer(static_cast<const float*>(data), bytes))
            return false;
        // Colour and alpha are what the row is built from, so new keys in either one request it
        // again. The emit area is not part of it and needs no request.
        RequestColorMapRow();
        return true;
    case 241:
        return m_EmitArea.LoadFromBuffer(static_cast<const float*>(data), bytes);
    case 232:
    case 234:
    case 242: {
        float value = 0.0f;
        if (!copy(&value, 4))
            return false;
        CEffectCurve& curve = id == 232 ? m_Color : id == 234 ? m_Alpha : m_EmitArea;
        curve.SetVariance(value);
        // Keeps the shader record in step with the curve. The other two variances have no copy in
        // it.
        if (id == 232)
            GetColorMapRecord()[2] = value;
        return true;
    }
    case 244:
        return copy(GetAtlas(), 16);
    case 247:
        return copy(GetVelocity(), 16);
    case 248:
        return copy(GetScale(), 16);
    default:
        return CBaseEffect::SetParameter(id, data, bytes);
    }
}

bool CMassEffect::GetParameter(int32 id, const void*& data, uint32& bytes)
{
    data = nullptr;
    bytes = 0;
    auto curve = [&](CEffectCurve& which) {
        const float* buffer = nullptr;
        which.SaveToBuffer(buffer, bytes);
        data = buffer;
        return true;
    };
    // Returns the address of the effect's own data, so the caller sees later changes and must not
    // use it after the effect is gone.
    auto block = [&](const float* source, uint32 size) {
        data = source;
        bytes = size;
        return true;
    };
    switch (id) {
    case 207:
        return block(GetWind(), 4);
    case 231:
        return curve(m_Color);
    case 233:
        return curve(m_Alpha);
    case 241:
        return curve(m_EmitArea);
    case 232:
        return block(m_Color.GetVarianceAddress(), 4);
    case 234:
        return block(m_Alpha.GetVarianceAddress(), 4);
    case 242:
        return block(m_EmitArea.GetVarianceAddress(), 4);
    case 244:
        return block(GetAtlas(), 16);
    case 247:
        return block(GetVelocity(), 16);
    case 248:
        return block(GetScale(), 16);
    default:
        return CBaseEffect::GetParameter(id, data, bytes);
    }
}

CMassEffectHandle::CMassEffectHandle()
{
    m_Buffer.Rewind();
    CBaseEffectHandle::Reset();
}

CMassEffect* CMassEffectHandle::Mass() const
{
    return m_pDefinition && m_pDefinition->m_EffectType == EFFECT_TYPE_MASS ? static_cast<CMassEffect*>(m_pDefinition)
                                                                            : nullptr;
}

int32 CMassEffectHandle::GetMemorySize()
{
    return static_cast<int32>(sizeof(CMassEffectHandle)) + m_Buffer.GetMemorySize();
}

void CMassEffectHandle::Reset()
{
    // Rewinds instead of clearing, so the grown arrays survive for the next run.
    m_Buffer.Rewind();
    CBaseEffectHandle::Reset();
}

int32 CMassEffectHandle::Update(int32 value)
{
    (void)value;
    CMassEffect* mass = Mass();
    if (!mass)
        return 0;
    UpdateTiming();
    int32 dt = static_cast<int32>(m_Step);
    const bool frozen = (m_State & EFFECT_HANDLE_FROZEN) != 0;
    const bool running = (m_State & EFFECT_HANDLE_RUNNING) != 0;
    EFFECT_TRANSFORM placement;
    placement.Position[0] = placement.Position[1] = placement.Position[2] = 0.0f;
    if (m_pOwner)
        placement = m_pOwner->GetTransform();
    if ((m_State & EFFECT_HANDLE_FIRST_UPDATE) || (running && !frozen && dt > 0)) {
        m_State &= ~EFFECT_HANDLE_FIRST_UPDATE;
        const bool waiting = m_Age < 0;
        m_Age += dt;
        if (waiting) {
            m_Clock = std::max(m_Age, 0);
            if (m_Age > 0)
                dt = m_Age;
        }
        std::memcpy(m_CachedPosition, placement.Position, sizeof(m_CachedPosition));
        if (running && !frozen && dt > 0) {
            // Once the counter stands at 0 a stopping handle leaves it there, while one already
            // counting runs on to the end of its cycle.
            if (m_SinceStart != 0 || !(m_State & EFFECT_HANDLE_STOPPING))
                m_SinceStart += dt;
            // The cycle is the delay plus the longer of life time and duration: 500, 2000 and 1000
            // give 2500. Passing it sets the counter to 0 and drops the excess. The sum is made in
            // 64 bits to avoid overflow.
            const int64 cycle = static_cast<int64>(mass->m_Delay) +
                                static_cast<int64>(std::max(mass->m_LifeTime, mass->m_Duration));
            if (m_SinceStart > cycle)
                m_SinceStart = 0;
        }
    }
    const float* scale = mass->GetScale();
    const float alpha = static_cast<float>((placement.Colour >> 24) & 0xFF) / 255.0f;
    // Derives size and position afresh from the stored offset, so live particles follow their
    // owner. With scale[0] at 1, scale[2] at 2, an age of 0.5, full alpha and a placement scale of
    // 1 the size is 2. The owner's alpha shrinks particles, down to size 0 at alpha 0.
    auto place = [&](MASS_PARTICLE& particle, const MASS_OFFSET& offset) {
        particle.Size = (scale[0] + scale[2] * particle.Age) * alpha * placement.Scale;
        for (int32 i = 0; i < 3; ++i)
            particle.Position[i] = placement.Position[i] + offset.Offset[i] * placement.Scale;
    };

    // Ageing; a life of no length ends at once.
    if (m_Buffer.GetLiveCount() > 0 && !frozen) {
        // Count and start are taken before the loop, because RemoveOldest changes the buffer while
        // it runs.
        const int32 count = m_Buffer.GetLiveCount();
        int32 index = m_Buffer.GetFirst();
        for (int32 n = 0; n < count; ++n, ++index) {
            MASS_PARTICLE& particle = m_Buffer.Particles()[index];
            particle.Age = mass->m_LifeTime != 0
                               ? particle.Age + static_cast<float>(dt) / static_cast<float>(mass->m_LifeTime)
                               : FLT_MAX;
            place(particle, m_Buffer.Offsets()[index]);
            // Removing the oldest is right for the current particle only because the run is
            // ordered by age, so everything before it has already expired. Emission must keep that
            // order.
            if (particle.Age > 1.0f)
                m_Buffer.RemoveOldest();
        }
    }

    if (m_Age > 0 && !frozen && !(m_State & EFFECT_HANDLE_STOPPING)) {
        // m_Clock holds time not yet spent on emission. The loop below pays one interval for each
        // birth, and the rest is carried into the next update.
        m_Clock = static_cast<int32>(static_cast<uint32>(m_Clock) + static_cast<uint32>(dt));
        if (m_CachedPosition[0] == -FLT_MAX && m_CachedPosition[1] == -FLT_MAX && m_CachedPosition[2] == -FLT_MAX)
            std::memcpy(m_CachedPosition, placement.Position, sizeof(m_CachedPosition));
        const uint32 duration = mass->m_Duration;
        const float period = static_cast<float>(mass->m_Delay + duration);
        // A cycle of no length is at its end.
        auto phase = [&](int32 x) {
            if (duration == 0)
                return 1.0f;
            // Gives the position within the emitting part of the cycle, held at 1 during the
            // delay. With a duration of 1000 and a delay of 500, 1750 gives 0.25 and 1200 gives 1.
            return std::min(std::fmod(static_cast<float>(std::max(x, 0)), period) / static_cast<float>(duration),
                            1.0f);
        };
        auto* effects = m_pEngine ? dynamic_cast<CEffectManager*>(m_pEngine->GetManager(MANAGER_EFFECT)) : nullptr;
        const uint32 factor = effects ? std::max(effects->GetEmissionIntervalFactor(), 1u) : 1u;
        uint32 interval = Interval(mass->m_PEP.Evaluate(phase(m_Age - m_Clock)), factor);
        int32 emitted = 0;
        // Without a cycle length or a life time nothing is born alive.
        const bool canEmit = period > 0.0f && mass->m_LifeTime != 0;
        while (canEmit && static_cast<uint32>(m_Clock) >= interval) {
            int64 q = 0;
            // For a looping effect past its duration the time is folded into one cycle, so the
            // test below can tell the emitting part from the delay.
            if (static_cast<int64>(m_Age) > static_cast<int64>(duration) && mass->m_Loop)
                q = static_cast<int64>(
                    std::trunc(std::fmod(static_cast<float>(static_cast<uint32>(m_Age - m_Clock)), period)));
            else
                q = static_cast<int64>(m_Age) - m_Clock;
            // What remains on the clock is how long ago this particle was born. With a clock of
            // 100 and an interval that stays at 30, births leave 70, 40 and 10; at a life time of
            // 1000 they start at ages 0.07, 0.04 and 0.01.
            m_Clock = static_cast<int32>(static_cast<uint32>(m_Clock) - interval);
            const float d = phase(m_Age - m_Clock);
            interval = Interval(mass->m_PEP.Evaluate(d), 1);
            // Births that would already be dead or that fall into the delay are skipped. Their
            // interval has been paid by now, so the clock still moves on, and they do not count
            // towards the limit per update.
            if (static_cast<uint32>(m_Clock) > mass->m_LifeTime || q > static_cast<int64>(duration))
                continue;
            // Stops a long step from emitting without bound. Time left on the clock is kept for
            // the next update.
            if (++emitted > kMaxEmissionsPerUpdate)
                break;
            if (m_Buffer.GetLiveCount() >= kMaxLiveParticles) {
                // The exchange returns the former flag, so only the first handle of this effect to
                // reach the limit writes the message.
                if (!mass->m_CapLogged.exchange(true))
                    CLogger::GetInstance()->Printf("Render", "MassEffect", "Update",
                                                   "%s keeps %d live particles and stops emitting\n", mass->GetName(),
                                                   kMaxLiveParticles);
                break;
            }
            const float r = Random();
            const float dx = 2.0f * Random() - 1.0f;
            const float dz = 2.0f * Random() - 1.0f;
            const float s = 2.0f * Random() - 1.0f;
            // The same random value picks the radius within its variance and is stored in the
            // particle below.
            const float radius = mass->GetEmitAreaCurve().EvaluateWithVariance(d, r);
            // Normalises the random direction, so the radius alone sets the distance: 0.3 and 0.4
            // have length 0.5, and a radius of 5 places the particle at 3 and 4. A zero length
            // would divide by zero and puts it at the centre instead.
            const float length = std::sqrt(dx * dx + dz * dz);
            MASS_OFFSET& offset = m_Buffer.WriteOffset();
            offset.Offset[0] = mass->m_Offset[0] + (length > 0.0f ? dx / length : 0.0f) * radius;
            offset.Offset[1] = mass->m_Offset[1];
            offset.Offset[2] = mass->m_Offset[2] + (length > 0.0f ? dz / length : 0.0f) * radius;
            MASS_PARTICLE& particle = m_Buffer.WriteParticle();
            particle.Random = r;
            particle.Age = static_cast<float>(static_cast<uint32>(m_Clock)) / static_cast<float>(mass->m_LifeTime);
            place(particle, offset);
            // The angle is fixed at birth, and its sine and cosine are stored so that they need
            // not be worked out again in each update.
            const float angle = mass->GetVelocity()[3] * s;
            particle.Sine = std::sin(angle);
            particle.Cosine = std::cos(angle);
            // Must come last: committing may reallocate or shift the arrays, after which the two
            // references above no longer name this particle.
            m_Buffer.CommitParticle();
        }
        if (!canEmit)
            m_Clock = 0;
    }
    // With a duration of 1000 and a delay of 500, a looping effect that passes 1000 goes back to
    // -500 and waits through the delay again. The excess over the duration is not carried over.
    if (m_Age > 0 && !frozen && static_cast<int64>(m_Age) > static_cast<int64>(mass->m_Duration)) {
        if (mass->m_Loop)
            m_Age = -static_cast<int32>(mass->m_Delay);
        else
            Stop();
    }
    // Emission is skipped while stopping but ageing is not, so live particles finish their life
    // and the handle resets only when the last one is gone.
    if ((m_State & EFFECT_HANDLE_STOPPING) && m_Buffer.GetLiveCount() == 0)
        Reset();
    return 1;
}

int32 CMassEffectHandle::Draw(uint32 mask)
{
    CMassEffect* mass = Mass();
    if (!mass || !CanDraw(mask))
        return 0;
    CEffectManager* effects = mass->GetEffectManager();
    const uint32 colour = m_pOwner ? m_pOwner->GetTransform().Colour : 0xFFFFFFFFu;
    const float rgba[4] = {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(colour & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 24) & 0xFF) / 255.0f};
    if (effects)
        effects->SetColorConstant(rgba);
    if (m_Buffer.GetLiveCount() == 0)
        return 1;
    // One chunk is enough because the buffer keeps the live particles side by side. It points
    // straight into the buffer, so nothing may be emitted or removed until the batch has been
    // used.
    const SPRITE_CHUNK chunk {m_Buffer.GetLiveCount(), reinterpret_cast<const float*>(m_Buffer.Oldest())};
    SPRITE_BATCH batch;
    batch.Shader = mass->m_pShader;
    batch.SpriteTexture = mass->m_pTextures[0];
    batch.NormalTexture = mass->m_pTextures[1];
    batch.FilterTexture = mass->m_pTextures[2];
    batch.Technique = GetTechnique();
    // Must match the layout of MASS_PARTICLE, which is read here as plain floats.
    batch.FloatsPerSprite = 8;
    batch.Mode = 1;
    batch.Chunks = &chunk;
    batch.ChunkCount = 1;
    auto* renderer = m_pEngine ? dynamic_cast<CEffectRenderer*>(m_pEngine->GetRenderer(RENDERER_EFFECT)) : nullptr;
    // With the sort flag at 0 the effect renderer takes the batch over and the direct path below
    // is not used. Batch and chunk are locals, so their addresses are valid only during this call.
    if (renderer && renderer->GetSortFlag() == 0) {
        renderer->AddMassInstance(&batch, mass);
        return 1;
    }
    if (!effects)
        return 1;
    float* record = mass->GetColorMapRecord();
    // Row count and variance are refreshed just before the upload, since the record is part of
    // what the shader reads.
    record[1] = static_cast<float>(effects->GetColorMapRowCount());
    record[2] = mass->GetColorCurve().GetVariance();
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    effects->SetEffectConstants(mass->m_pTextures[0], mass->m_pTextures[1], mass->m_pTextures[2], record, kWhite,
                                nullptr);
    // Sends the whole settings block as five vectors of four floats, so the order of values in it
    // is fixed by the shader. A negative index means the constant is not available.
    if (CConstantsCache* cache = effects->GetConstantCache();
        cache && effects->GetConstantIndex(EFFECT_CONSTANT_MASS_EFFECT_CONFIG) >= 0)
        cache->SetVectors(effects->GetConstantIndex(EFFECT_CONSTANT_MASS_EFFECT_CONFIG), mass->GetConfig(), 5, false);
    if (auto* sprites = dynamic_cast<CSpriteManager*>(m_pEngine->GetManager(MANAGER_SPRITE)))
        sprites->RenderBatch(&batch, false);
    return 1;
}
