/*
 * Keeps the description of a collision shape and the placed primitive made from it. The data half
 * owns one description record, whose layout depends on its type, and fills it from an archive or
 * from property 150. The node half owns the primitive, copies the transformed placement into it on
 * Update and draws it on request. Both come from the collision manager and go back to it, so the
 * engine must be reachable when they are released. Setting a new description through the node also
 * replaces the primitive.
 */
#include "render/config/CollisionConfig.h"

#include "engine/base/InOut.h"
#include "render/collision/CollisionManager.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"

#include <cstring>

namespace
{
// Null for a missing engine or a manager of another type, which callers treat as having nothing to
// create or release.
CCollisionManager* CollisionManagerOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CCollisionManager*>(engine->GetManager(MANAGER_COLLISION)) : nullptr;
}

// Properties 6 and 7 answer through buffers of the class: zeros until a
// node with a primitive is asked.
float s_Centre[3] = {0.0f, 0.0f, 0.0f};
float s_HalfExtents[3] = {0.0f, 0.0f, 0.0f};
// Property 151 answers with masked bits that no member holds by themselves, so they are put here.
// The next query from any node overwrites them.
uint32 s_DebugBits = 0;
} // namespace

// Data.

CCollisionConfigData::~CCollisionConfigData()
{
    // Goes through m_pEngine, so a non-null engine must still be alive when the data is deleted.
    ReleaseDescription();
}

CCollisionManager* CCollisionConfigData::CollisionManager() const
{
    return CollisionManagerOf(m_pEngine);
}

void CCollisionConfigData::ReleaseDescription()
{
    if (m_pDescription)
        if (CCollisionManager* manager = CollisionManager())
            manager->ReleaseDescription(m_pDescription);
    // Cleared with or without a manager, which makes a repeated call harmless.
    m_pDescription = nullptr;
}

// The type and manager are checked before the old description goes, so a bad request leaves it in
// place. After that point a failed creation leaves null. Field values of the old description are
// not carried over.
bool CCollisionConfigData::ReplaceDescription(uint32 type)
{
    CCollisionManager* manager = CollisionManager();
    if (!manager || type >= static_cast<uint32>(kCollisionTypeCount))
        return false;
    ReleaseDescription();
    m_pDescription = manager->CreateDescription(static_cast<int32>(type));
    return m_pDescription != nullptr;
}

uint32 CCollisionConfigData::GetMemorySize() const
{
    // The description's share depends on its type and is 0 while there is none.
    return sizeof(CCollisionConfigData) + static_cast<uint32>(m_Name.GetLength()) + SumDataMemorySize(m_Transformer) +
           (m_pDescription ? CollisionDescriptionSize(m_pDescription->m_Type) : 0);
}

void CCollisionConfigData::Reset()
{
    ReleaseDescription();
    m_Name = CZQString();
    CConfigTransformData::Reset();
}

bool CCollisionConfigData::Serialize(CInOut& archive)
{
    if (!CConfigTransformData::Serialize(archive))
        return false;
    archive.SerializeEscapedString("m_Name", m_Name, CInOut::OPTIONAL);
    if (archive.IsReading()) {
        CZQString word;
        archive.SerializeEscapedString("m_CollisionType", word, CInOut::OPTIONAL);
        // The word must match a type name exactly, including case. If none matches, whatever
        // description was there before stays; after a Reset that is null, and the read fails
        // below.
        for (uint32 type = 0; type < static_cast<uint32>(kCollisionTypeCount); ++type)
            if (std::strcmp(word.GetString(), CollisionTypeName(type)) == 0) {
                ReplaceDescription(type);
                break;
            }
    } else if (m_pDescription) {
        CZQString word(CollisionTypeName(m_pDescription->m_Type));
        archive.SerializeEscapedString("m_CollisionType", word, CInOut::OPTIONAL);
    }
    // Applies to writing too: data without a description reports failure, though the base part and
    // the name have already gone through the archive.
    if (!m_pDescription)
        return false;
    // The type decides which structure the record really is, so each cast is valid only behind its
    // own test. Other types pass through with no sizes read or written.
    if (m_pDescription->m_Type == static_cast<uint32>(kCollisionCylinder)) {
        auto* cylinder = reinterpret_cast<COLLISION_CYLINDER_DESC*>(m_pDescription);
        archive.SerializeFloat("Length", cylinder->m_Length, CInOut::OPTIONAL);
        archive.SerializeFloat("Radius", cylinder->m_Radius, CInOut::OPTIONAL);
    } else if (m_pDescription->m_Type == static_cast<uint32>(kCollisionBox)) {
        auto* box = reinterpret_cast<COLLISION_BOX_DESC*>(m_pDescription);
        archive.SerializeFloat("Extents.x", box->m_HalfExtents[0], CInOut::OPTIONAL);
        archive.SerializeFloat("Extents.y", box->m_HalfExtents[1], CInOut::OPTIONAL);
        archive.SerializeFloat("Extents.z", box->m_HalfExtents[2], CInOut::OPTIONAL);
    }
    return true;
}

bool CCollisionConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    switch (PropertyNumber(id)) {
    case 149:
        size = static_cast<uint32>(m_Name.GetLengthWithTerminator());
        data = reinterpret_cast<const uint8*>(m_Name.GetString());
        return true;
    case 150:
        // A missing description is a valid answer with size 0, not a failure.
        if (!m_pDescription) {
            size = 0;
            data = nullptr;
            return true;
        }
        size = CollisionDescriptionSize(m_pDescription->m_Type);
        // Points at the live record, so the answer is void once ReplaceDescription or a reset
        // gives that record back.
        data = reinterpret_cast<const uint8*>(m_pDescription);
        return true;
    default:
        return CConfigTransformData::GetProperty(id, size, data);
    }
}

bool CCollisionConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    switch (PropertyNumber(id)) {
    case 149:
        if (!value)
            return false;
        // Bounded by size, so the name may come without a terminator.
        m_Name = CZQString(reinterpret_cast<const char*>(value),
                           static_cast<int32>(strnlen(reinterpret_cast<const char*>(value), size)));
        return true;
    case 150: {
        // The first four bytes of the value choose the type, and the type then fixes how many
        // bytes the record needs.
        uint32 type = 0;
        if (!value || size < sizeof(type))
            return false;
        std::memcpy(&type, value, sizeof(type));
        const uint32 bytes = CollisionDescriptionSize(type);
        // A record shorter than its type's size is refused.
        if (bytes == 0 || size < bytes || !ReplaceDescription(type))
            return false;
        // The replacement above succeeded, so the pointer is not null. Exactly the type's size is
        // copied, and bytes after it are ignored.
        std::memcpy(static_cast<void*>(m_pDescription), value, bytes);
        return true;
    }
    default:
        return CConfigTransformData::SetProperty(id, value, size);
    }
}

// Node.

CCollisionManager* CCollisionConfig::CollisionManager() const
{
    return CollisionManagerOf(m_pData ? m_pData->m_pEngine : nullptr);
}

// Clears the pointer in every case, so Reset, Create and Destroy can call it whether or not a
// primitive exists.
void CCollisionConfig::ReleasePrimitive()
{
    if (m_pPrimitive)
        if (CCollisionManager* manager = CollisionManager())
            manager->ReleaseObject(m_pPrimitive);
    m_pPrimitive = nullptr;
}

int32 CCollisionConfig::Reset()
{
    ReleasePrimitive();
    // Drops the debug drawing bits together with the updated mark.
    m_DisplayState = 0;
    return CConfigTransform::Reset();
}

void CCollisionConfig::Create()
{
    CConfigTransform::Create();
    // A second Create would otherwise lose the pointer to the first primitive without giving it
    // back.
    ReleasePrimitive();
    if (CCollisionManager* manager = CollisionManager())
        m_pPrimitive = manager->CreateObject(this);
}

void CCollisionConfig::Destroy()
{
    CConfigTransform::Destroy();
    // Runs after the base, so m_pData must still lead to the engine here; otherwise the pointer is
    // dropped without a release.
    ReleasePrimitive();
}

int32 CCollisionConfig::Update(const CRenderObjectState& record)
{
    // Cleared first, so a failed update does not keep the mark of an earlier frame. The other bits
    // stay.
    m_DisplayState &= ~kUpdated;
    CRenderObjectState state = record;
    // On failure the primitive keeps the placement of its last successful update.
    if (ApplyTransformers(state, false, false, false) != 1 || !m_pPrimitive)
        return 0;
    SCollisionTransform& placement = m_pPrimitive->Transform;
    std::memcpy(placement.m_Position, state.m_Position, sizeof(placement.m_Position));
    std::memcpy(placement.m_Rotation, state.m_Rotation, sizeof(placement.m_Rotation));
    placement.m_Scale = state.m_Scale;
    m_DisplayState |= kUpdated;
    return 1;
}

void CCollisionConfig::Render(const CRenderObjectState& state)
{
    (void)state;
    // These are the bits that property 151 writes.
    if ((m_DisplayState & kDebugDrawBits) && m_pPrimitive)
        m_pPrimitive->DebugDraw();
}

bool CCollisionConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    switch (CZQ3DConfigData::PropertyNumber(property)) {
    case 6:
        // Without a primitive the buffer keeps its last content, which may belong to another node.
        // The data pointer is the same for all nodes, so copy the values before asking the next
        // one.
        if (m_pPrimitive)
            m_pPrimitive->GetPosition(s_Centre);
        length = sizeof(s_Centre);
        data = reinterpret_cast<const uint8*>(s_Centre);
        return true;
    case 7:
        if (m_pPrimitive)
            m_pPrimitive->GetHalfExtents(s_HalfExtents);
        length = sizeof(s_HalfExtents);
        data = reinterpret_cast<const uint8*>(s_HalfExtents);
        return true;
    case 151:
        s_DebugBits = m_DisplayState & kDebugDrawBits;
        length = sizeof(s_DebugBits);
        data = reinterpret_cast<const uint8*>(&s_DebugBits);
        return true;
    default:
        return CConfigTransform::GetProperty(property, length, data);
    }
}

bool CCollisionConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    // Property 151 belongs to the node and is handled only once the base has turned it down. Any
    // other refused property stays refused.
    if (!CConfigTransform::SetProperty(property, value, length)) {
        if (number != 151 || !value || length < sizeof(uint32))
            return false;
        uint32 bits = 0;
        std::memcpy(&bits, value, sizeof(bits));
        // Takes only the drawing bits from the caller and keeps the rest, so outside values cannot
        // alter the updated mark.
        m_DisplayState = (m_DisplayState & ~kDebugDrawBits) | (bits & kDebugDrawBits);
        return true;
    }
    // The primitive was made for the earlier description, so an accepted new one needs a new
    // primitive. A refused record returned above and leaves the old primitive in use.
    if (number == 150) {
        ReleasePrimitive();
        if (CCollisionManager* manager = CollisionManager())
            m_pPrimitive = manager->CreateObject(this);
    }
    return true;
}
