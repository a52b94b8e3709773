#include "al/ALObjectPoolManager.h"

#include "al/ALImplementation.h"

#include <algorithm>
#include <cstring>

namespace {

uint32 ChannelByte(float value)
{
    return static_cast<uint32>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

} // namespace

uint32 CALObjectPoolManager::PackColour(const float colour[4])
{
    return ChannelByte(colour[3]) << 24 | ChannelByte(colour[0]) << 16 | ChannelByte(colour[1]) << 8 |
           ChannelByte(colour[2]);
}

int32 CALObjectPoolManager::AddStaticObject(const CZQString& configuration, const float position[3],
                                            const float rotation[4], float scale, int32 lifetime)
{
    // TODO: a lifetime above 0 schedules a timed removal at the layer's game
    // time plus the lifetime; the timed removals come with the issue "Render
    // objects from the game side".
    (void)lifetime;
    const int32 id = m_NextID++;
    SStaticObject& object = m_StaticObjects[id];
    object.m_Configuration = configuration;
    MoveStaticObject(id, position, rotation, scale);
    RecordConfig(configuration);
    return id;
}

int32 CALObjectPoolManager::AddInstancedStaticObject(const CZQString& configuration, const float position[3],
                                                  const float rotation[4], float scale)
{
    const int32 id = AddStaticObject(configuration, position, rotation, scale, 0);
    m_StaticObjects[id].m_RenderPooled = true;
    return id;
}

void CALObjectPoolManager::ReplaceRenderPooledObject(int32 oldID, const CZQString& configuration)
{
    m_Replacements.emplace_back(oldID, configuration);
    RemoveStaticObject(oldID);
}

void CALObjectPoolManager::RemoveStaticObject(int32 id)
{
    m_StaticObjects.erase(id);
    m_RemovalDelays.erase(id);
    std::erase_if(m_RenderParameters, [id](const auto& entry) { return entry.first.first == id; });
}

void CALObjectPoolManager::RemoveStaticObjectLater(int32 id, int32 delay)
{
    // TODO: the timed removal at the layer's game time plus the delay comes
    // with the issue "Render objects from the game side"; until then the
    // object stays with its delay noted.
    if (m_StaticObjects.count(id))
        m_RemovalDelays[id] = delay;
}

int32 CALObjectPoolManager::GetRemovalDelay(int32 id) const
{
    const auto found = m_RemovalDelays.find(id);
    return found != m_RemovalDelays.end() ? found->second : -1;
}

CALObjectPoolManager::SStaticObject* CALObjectPoolManager::Find(int32 id)
{
    auto found = m_StaticObjects.find(id);
    return found != m_StaticObjects.end() ? &found->second : nullptr;
}

const CALObjectPoolManager::SStaticObject* CALObjectPoolManager::FindStaticObject(int32 id) const
{
    auto found = m_StaticObjects.find(id);
    return found != m_StaticObjects.end() ? &found->second : nullptr;
}

void CALObjectPoolManager::MoveStaticObject(int32 id, const float position[3], const float rotation[4], float scale)
{
    if (SStaticObject* object = Find(id)) {
        std::memcpy(object->m_Position, position, sizeof(object->m_Position));
        std::memcpy(object->m_Rotation, rotation, sizeof(object->m_Rotation));
        object->m_Scale = scale;
    }
}

void CALObjectPoolManager::SetObjectRenderFlags(int32 id, int32 flags)
{
    if (SStaticObject* object = Find(id))
        object->m_RenderFlags = flags;
}

void CALObjectPoolManager::SetObjectColor(int32 id, const float colour[4])
{
    if (SStaticObject* object = Find(id))
        object->m_Colour = PackColour(colour);
}

void CALObjectPoolManager::SetObjectConditions(int32 id, int32 conditions)
{
    if (SStaticObject* object = Find(id))
        object->m_Conditions = conditions;
}

void CALObjectPoolManager::SetObjectDamage(int32 id, uint8 damage)
{
    if (SStaticObject* object = Find(id))
        object->m_Damage = damage;
}

void CALObjectPoolManager::SetObjectDamageWithNeighbours(int32 id, const uint8 damage[9])
{
    if (SStaticObject* object = Find(id))
        std::copy(damage, damage + 9, object->m_NeighbourDamage);
}

void CALObjectPoolManager::SetObjectGlyph(int32 id, uint8 glyph)
{
    if (SStaticObject* object = Find(id))
        object->m_Glyph = glyph;
}

void CALObjectPoolManager::PlayObjectSequence(int32 id, int32 sequence, float speed)
{
    if (SStaticObject* object = Find(id)) {
        object->m_SequenceID = sequence;
        object->m_SequenceSpeed = speed;
    }
}

void CALObjectPoolManager::SetObjectSequenceSpeed(int32 id, int32 sequence, float speed)
{
    SStaticObject* object = Find(id);
    if (object && object->m_SequenceID == sequence)
        object->m_SequenceSpeed = speed;
}

int32 CALObjectPoolManager::AddPooledObject(const CZQString& configuration)
{
    const int32 id = m_NextID++;
    m_PooledObjects[id].m_Configuration = configuration;
    RecordConfig(configuration);
    return id;
}

void CALObjectPoolManager::SetObjectParameters(int32 id, const CRenderParameters& parameters)
{
    auto found = m_PooledObjects.find(id);
    if (found != m_PooledObjects.end() && !m_ReleaseQueue.count(id))
        found->second.m_Parameters = parameters;
}

void CALObjectPoolManager::RemovePooledObject(int32 id)
{
    if (m_PooledObjects.count(id))
        m_ReleaseQueue.insert(id);
}

void CALObjectPoolManager::ReleaseQueued()
{
    for (int32 id : m_ReleaseQueue)
        m_PooledObjects.erase(id);
    m_ReleaseQueue.clear();
}

void CALObjectPoolManager::RemoveAllPooledObjects()
{
    m_PooledObjects.clear();
    m_ReleaseQueue.clear();
}

void CALObjectPoolManager::ClearStaticObjects()
{
    // Timed removals stay: coming due, they find no object.
    m_StaticObjects.clear();
}

const CALObjectPoolManager::SPooledObject* CALObjectPoolManager::FindPooledObject(int32 id) const
{
    auto found = m_PooledObjects.find(id);
    return found != m_PooledObjects.end() ? &found->second : nullptr;
}

void CALObjectPoolManager::SetRenderParameters(int32 id, int32 kind, const void* bytes, int32 size)
{
    if (!bytes || size < 0 || (!m_StaticObjects.contains(id) && !m_PooledObjects.contains(id)))
        return;
    const auto* first = static_cast<const uint8*>(bytes);
    m_RenderParameters[{id, kind}].assign(first, first + size);
    ++m_RenderParameterCount;
}

const std::vector<uint8>* CALObjectPoolManager::FindRenderParameters(int32 id, int32 kind) const
{
    const auto found = m_RenderParameters.find({id, kind});
    return found != m_RenderParameters.end() ? &found->second : nullptr;
}

void CALObjectPoolManager::RecordConfig(const CZQString& configuration) const
{
    if (CALRenderObjectWriter* writer = m_Layer ? m_Layer->GetRenderObjectWriter() : nullptr)
        writer->RecordConfig(configuration.GetString());
}
