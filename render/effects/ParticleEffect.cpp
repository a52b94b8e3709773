/*
 * Holds the definition of a particle emitter: its curves, atlas, alignment, wind dependency and a
 * shared particle buffer. The curves are serialised and addressed by CEmitterEffect through the
 * slot table, while the other settings are handled here. Parameter calls try this class's own ids
 * first and pass the remaining ones to the base.
 */
#include "render/effects/ParticleEffect.h"

#include "engine/base/InOut.h"

#include <cstring>

namespace
{
// Eight floats, the same 32 bytes as one PARTICLE_VERTEX.
constexpr float kInstanceData[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};

// File order; the ids go by the members' positions.
constexpr EFFECT_CURVE_SLOT kSlots[CParticleEffect::CURVE_COUNT] = {
    {213, "VelocityX", CParticleEffect::VELOCITY_X}, {215, "VelocityY", CParticleEffect::VELOCITY_Y},
    {217, "VelocityZ", CParticleEffect::VELOCITY_Z}, {219, "GravityX", CParticleEffect::GRAVITY_X},
    {221, "GravityY", CParticleEffect::GRAVITY_Y},   {223, "GravityZ", CParticleEffect::GRAVITY_Z},
    {225, "RotationX", CParticleEffect::ROTATION_X}, {227, "RotationY", CParticleEffect::ROTATION_Y},
    {229, "Rotation", CParticleEffect::ROTATION},    {231, "Color", CParticleEffect::COLOR},
    {233, "Alpha", CParticleEffect::ALPHA},          {235, "Scale", CParticleEffect::SCALE},
    {241, "EmitArea", CParticleEffect::EMIT_AREA},
};
} // namespace

CParticleEffect::CParticleEffect()
    : CEmitterEffect(EFFECT_TYPE_PARTICLE, m_Curves, CURVE_COUNT, kSlots, COLOR, ALPHA, kInstanceData,
                     sizeof(kInstanceData))
{
}

int32 CParticleEffect::Read(CInOut& archive)
{
    archive.SerializeFloat("AtlasTilingU", m_Atlas[0]);
    archive.SerializeFloat("AtlasTilingV", m_Atlas[1]);
    archive.SerializeFloat("AtlasOffsetU", m_Atlas[2]);
    archive.SerializeFloat("AtlasOffsetV", m_Atlas[3]);
    archive.SerializeIntViaText("Alignment", m_Alignment);
    archive.SerializeFloat("WindDependency", m_WindDependency);
    SerializeCurves(archive);
    return 1;
}

// Besides the settings this empties the shared buffer, dropping its particles and returning it to
// the initial capacity.
void CParticleEffect::Reset()
{
    CEmitterEffect::Reset();
    m_Alignment = 0;
    m_WindDependency = 0.0f;
    const float atlas[4] = {0.125f, 0.125f, 0.5f, 0.5f};
    std::memcpy(m_Atlas, atlas, sizeof(atlas));
    m_SharedBuffer.Clear();
    m_CapLogged = false;
}

void CParticleEffect::GetBounds(float minimum[3], float maximum[3])
{
    const float s = Highest(SCALE);
    const float e = Highest(EMIT_AREA);
    // The emission area is horizontal, so it widens x and z but not y. The full scale is the
    // margin: lowest velocity -2, area 1 and scale 0.5 give -3.5.
    minimum[0] = Lowest(VELOCITY_X) - e - s;
    minimum[1] = Lowest(VELOCITY_Y) - s;
    minimum[2] = Lowest(VELOCITY_Z) - e - s;
    maximum[0] = Highest(VELOCITY_X) + e + s;
    maximum[1] = Highest(VELOCITY_Y) + s;
    maximum[2] = Highest(VELOCITY_Z) + e + s;
}

bool CParticleEffect::SetParameter(int32 id, const void* data, uint32 bytes)
{
    // Null or too little data is refused with the old value intact; surplus bytes are ignored. The
    // values are copied, so the caller's memory is not needed afterwards.
    switch (id) {
    case 207:
        if (!data || bytes < sizeof(m_WindDependency))
            return false;
        std::memcpy(&m_WindDependency, data, sizeof(m_WindDependency));
        return true;
    case 208:
        if (!data || bytes < sizeof(m_Alignment))
            return false;
        std::memcpy(&m_Alignment, data, sizeof(m_Alignment));
        return true;
    case 244:
        // The atlas is replaced as a whole, tiling and offset together; a shorter block is not
        // applied in part.
        if (!data || bytes < sizeof(m_Atlas))
            return false;
        std::memcpy(m_Atlas, data, sizeof(m_Atlas));
        return true;
    default:
        return CEmitterEffect::SetParameter(id, data, bytes);
    }
}

// For the ids handled here data points into the definition itself, not at a copy, so it shows
// later changes and must not be used after the definition is gone.
bool CParticleEffect::GetParameter(int32 id, const void*& data, uint32& bytes)
{
    switch (id) {
    case 207:
        data = &m_WindDependency;
        bytes = sizeof(m_WindDependency);
        return true;
    case 208:
        data = &m_Alignment;
        bytes = sizeof(m_Alignment);
        return true;
    case 244:
        data = m_Atlas;
        bytes = sizeof(m_Atlas);
        return true;
    default:
        return CEmitterEffect::GetParameter(id, data, bytes);
    }
}
