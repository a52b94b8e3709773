/*
 * Ties a disaster type stored in the configuration data to a live render object of the disaster
 * manager. The data half reads, writes and exposes the type; the node half builds the matching
 * object in Create and rebuilds it when the type property is set. Each frame's work is split:
 * Update moves the object and marks it pending, then Render queues it and clears the mark.
 * PushData feeds effect data to the object and picks its concrete class by the stored type, so
 * type and object must stay in step.
 */
#include "render/config/DisasterConfig.h"

#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/DisasterRenderObjects.h"
#include "render/disaster/Sandstorm.h"
#include "render/disaster/Storm.h"
#include "render/disaster/Tornado.h"
#include "render/renderers/Renderer.h"

#include <cstring>

namespace
{
// Compared with the result of PropertyNumber, not with the raw id, by both the data and the node.
constexpr int32 kTypeProperty = 165;
constexpr uint32 kSpotSize = sizeof(WRECKAGE_SPOT);
constexpr uint32 kAreaSize = sizeof(DISASTER_AREA_DATA);
// Every disaster's box: 8192 by 200 by 8192 units around the node.
const float kBoxCentre[3] = {0.0f, 100.0f, 0.0f};
// Half extents: with the centre at height 100 the box runs from 0 to 200 in y and from -4096 to
// 4096 in x and z.
const float kBoxHalfSize[3] = {4096.0f, 100.0f, 4096.0f};
} // namespace

// Data.

void CDisasterConfigData::Reset()
{
    m_DisasterType = 0;
    CConfigTransformData::Reset();
}

bool CDisasterConfigData::Serialize(CInOut& archive)
{
    if (archive.IsReading()) {
        CZQString word;
        archive.SerializeEscapedString("m_DisasterType", word, CInOut::OPTIONAL);
        // Exact names only; anything else leaves the type as it was.
        for (int32 type = 0; type < DISASTER_TYPE_COUNT; ++type)
            if (std::strcmp(word.GetString(), DisasterTypeName(type)) == 0) {
                m_DisasterType = type;
                break;
            }
    } else {
        // A type without a name is written as the name of type 0, so the file gets a word that
        // reading can match.
        const char* name = DisasterTypeName(m_DisasterType);
        CZQString word(name ? name : DisasterTypeName(0));
        archive.SerializeEscapedString("m_DisasterType", word, CInOut::OPTIONAL);
    }
    return CConfigTransformData::Serialize(archive);
}

// The returned pointer refers to the member itself, so it is valid only as long as this data node
// and shows later changes of the type.
bool CDisasterConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    if (PropertyNumber(id) == kTypeProperty) {
        size = sizeof(m_DisasterType);
        data = reinterpret_cast<const uint8*>(&m_DisasterType);
        return true;
    }
    return CConfigTransformData::GetProperty(id, size, data);
}

bool CDisasterConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    if (PropertyNumber(id) == kTypeProperty) {
        // A larger buffer is accepted, but only its first bytes, the size of the type, are used.
        if (!value || size < sizeof(m_DisasterType))
            return false;
        std::memcpy(&m_DisasterType, value, sizeof(m_DisasterType));
        return true;
    }
    return CConfigTransformData::SetProperty(id, value, size);
}

// Node.

CDisasterManager* CDisasterConfig::DisasterManager() const
{
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    return engine ? dynamic_cast<CDisasterManager*>(engine->GetManager(MANAGER_DISASTER)) : nullptr;
}

// Leaves m_pObject as it is when there is no data or manager. An object already held would be
// overwritten, so callers release it first.
void CDisasterConfig::CreateObject()
{
    auto* data = static_cast<CDisasterConfigData*>(m_pData);
    if (CDisasterManager* manager = data ? DisasterManager() : nullptr)
        m_pObject = manager->CreateRenderObject(data->m_DisasterType);
}

void CDisasterConfig::ReleaseObject()
{
    if (m_pObject) {
        // The manager is looked up through m_pData, so the data must still be attached for the
        // object to go back to it. Without a manager the node deletes the object itself.
        if (CDisasterManager* manager = DisasterManager())
            manager->ReleaseRenderObject(m_pObject);
        else
            delete m_pObject;
    }
    m_pObject = nullptr;
    // The mark belongs to the released object; left set, it would let Render queue a new object
    // before its first Update has placed it.
    m_RenderPending = false;
}

int32 CDisasterConfig::Reset()
{
    ReleaseObject();
    return CConfigTransform::Reset();
}

void CDisasterConfig::Create()
{
    CConfigTransform::Create();
    // Makes a repeated Create replace the object instead of losing the earlier one.
    ReleaseObject();
    CreateObject();
}

void CDisasterConfig::Destroy()
{
    CConfigTransform::Destroy();
    ReleaseObject();
}

int32 CDisasterConfig::Update(const CRenderObjectState& record)
{
    CRenderObjectState state = record;
    // Unlike the terrain decal node, a missing object also counts as not updated and returns 0.
    if (ApplyTransformers(state, false, false, false) != 1 || !m_pObject)
        return 0;
    m_pObject->SetPosition(state.m_Position);
    m_RenderPending = true;
    return 1;
}

// Queues the object at most once per successful Update; a second call before the next Update
// returns at once. The passed state is not used because Update has already set the position.
void CDisasterConfig::Render(const CRenderObjectState& state)
{
    (void)state;
    if (!m_RenderPending)
        return;
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    if (CRenderer* renderer = engine && m_pObject ? engine->GetRenderer(RENDERER_DISASTER) : nullptr)
        renderer->AddObject(m_pObject);
    // Cleared even when no renderer was found, so a missed frame is not queued later.
    m_RenderPending = false;
}

bool CDisasterConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    // The box is the same for every disaster type and needs no object. The pointers refer to
    // constants, so they outlive the node.
    if (number == 6 || number == 7) {
        length = 3 * sizeof(float);
        data = reinterpret_cast<const uint8*>(number == 6 ? kBoxCentre : kBoxHalfSize);
        return true;
    }
    return CConfigTransform::GetProperty(property, length, data);
}

bool CDisasterConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    if (!CConfigTransform::SetProperty(property, value, length))
        return false;
    // The base call has already accepted the value. The object is then rebuilt from the type held
    // in the data, since its class depends on that type; even setting the same type again gives a
    // new object.
    if (CZQ3DConfigData::PropertyNumber(property) == kTypeProperty) {
        ReleaseObject();
        CreateObject();
    }
    return true;
}

// Returns 1 when the data fits the current type, and 0 for another kind, a missing object or a
// wrong size.
int32 CDisasterConfig::PushData(int32 kind, const uint8* data, uint32 size)
{
    if (kind != CONFIG_DISASTER || !m_pData || !m_pObject || !data)
        return 0;
    // The casts below are unchecked: they rely on m_pObject having been created for the type now
    // in the data.
    switch (static_cast<CDisasterConfigData*>(m_pData)->m_DisasterType) {
    case DISASTER_TORNADO: {
        auto* effect = static_cast<CDisasterTornadoRenderObject*>(m_pObject)->m_pEffect;
        if (!effect || size < kSpotSize)
            return 0;
        // Takes an array of spots and ignores an incomplete tail: a block of two and a half spots
        // adds two.
        for (uint32 offset = 0; offset + kSpotSize <= size; offset += kSpotSize) {
            WRECKAGE_SPOT spot;
            // Copied out because the byte buffer need not be aligned for the structure.
            std::memcpy(&spot, data + offset, sizeof(spot));
            effect->AddWreckage(&spot);
        }
        return 1;
    }
    case DISASTER_SANDSTORM:
        // An area block must match exactly, whereas the tornado accepts any size from one spot up.
        // A right-sized block returns 1 even when the object has no effect to receive it.
        if (size != kAreaSize)
            return 0;
        if (auto* effect = static_cast<CDisasterSandstormRenderObject*>(m_pObject)->m_pEffect)
            effect->SetData(data);
        return 1;
    case DISASTER_STORM:
        if (size != kAreaSize)
            return 0;
        if (auto* effect = static_cast<CDisasterStormRenderObject*>(m_pObject)->m_pEffect)
            effect->SetData(data);
        return 1;
    default:
        return 0;
    }
}
