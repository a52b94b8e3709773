#include "Components2/GOP/PropertyMesh.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

#include <cstring>

namespace {

constexpr int32 kRenderFlagOverrideInfluence = 0x800;
constexpr int32 kPlacementWater = 1;
constexpr int32 kPlacementCoastAnimal = 3;
constexpr int32 kRenderFlagWater = 7;
constexpr int32 kRenderFlagCoastAnimal = 3;

int32 GameTime()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetGameTickCounter() : 0;
}

} // namespace

CPropertyMesh::CPropertyMesh() = default;

CPropertyMesh::~CPropertyMesh() = default;

CALObjectPoolManager* CPropertyMesh::Layer()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    return layer ? &layer->GetObjectPoolManager() : nullptr;
}

void CPropertyMesh::Create(int32 mode)
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataMesh* meshData = data ? data->GetMesh() : nullptr;
    if (mode != PROPERTYCREATE_REFRESH && m_Owner) {
        for (float& channel : m_Colour)
            channel = 1.0f;
        m_ShowMode = 1;
        CGOPManager* manager = CGOPManager::GetInstance();
        if (meshData && meshData->GetEditModeOnly() && !(manager && manager->IsEditMode()))
            m_ShowMode = 0;
        m_Owner->m_Position.ToFloat(m_Position);
        m_Rotation = CBaseObject::YawRotation(-m_Owner->m_Direction);
        m_Scale = 1.0f;
        // Loaded objects get theirs once their stored state has been read.
        if (mode != PROPERTYCREATE_MAPDATA && mode != PROPERTYCREATE_SAVEGAME)
            CreateRenderObject();
    }
    if (mode == PROPERTYCREATE_OTHER)
        m_StartSequenceAfterCurrent = -1;
    if (meshData && meshData->GetOverrideInfluence())
        SetRenderFlag(kRenderFlagOverrideInfluence, true);
}

void CPropertyMesh::Notify(int32 /*mode*/)
{
    const CPropertyDataContainer* data = GetOwnerPropertyData();
    const CPropertyDataObject* objectData = data ? data->GetObject() : nullptr;
    if (objectData && objectData->GetObjectPlacement() == kPlacementWater)
        SetRenderFlag(kRenderFlagWater, true);
    else if (objectData && objectData->GetObjectPlacement() == kPlacementCoastAnimal)
        SetRenderFlag(kRenderFlagCoastAnimal, true);
    if (m_Owner)
        m_Owner->UpdateMeshColour();
}

void CPropertyMesh::Destroy(int32 /*reason*/)
{
    ReleaseRenderObject();
}

void CPropertyMesh::SetPosition(const float position[3], bool /*both*/)
{
    std::memcpy(m_Position, position, sizeof(m_Position));
    if (CALObjectPoolManager* layer = Layer())
        layer->MoveStaticObject(m_RenderObjectID, m_Position, &m_Rotation.x, m_Scale);
}

void CPropertyMesh::SetRotation(const D3DXQUATERNION& rotation, bool /*both*/)
{
    m_Rotation = rotation;
    if (CALObjectPoolManager* layer = Layer())
        layer->MoveStaticObject(m_RenderObjectID, m_Position, &m_Rotation.x, m_Scale);
}

void CPropertyMesh::SetScale(float scale, bool /*both*/)
{
    m_Scale = scale;
    if (CALObjectPoolManager* layer = Layer())
        layer->MoveStaticObject(m_RenderObjectID, m_Position, &m_Rotation.x, m_Scale);
}

void CPropertyMesh::SetRenderValue(float alpha, bool /*both*/)
{
    m_Colour[3] = alpha;
    if (CALObjectPoolManager* layer = Layer())
        layer->SetObjectState1(m_RenderObjectID, m_Colour);
}

void CPropertyMesh::SendColour()
{
    if (CALObjectPoolManager* layer = Layer()) {
        layer->SetObjectState1(m_RenderObjectID, m_Colour);
        layer->SetObjectRenderFlags(m_RenderObjectID, m_RenderFlags);
    }
}

void CPropertyMesh::SetColour(const float colour[4])
{
    std::memcpy(m_Colour, colour, sizeof(m_Colour));
    const bool white = colour[0] == 1.0f && colour[1] == 1.0f && colour[2] == 1.0f && colour[3] == 1.0f;
    m_RenderFlags = white ? (m_RenderFlags & ~kRenderFlagTinted) : (m_RenderFlags | kRenderFlagTinted);
    SendColour();
}

void CPropertyMesh::SetPlayerColour(const float colour[4])
{
    std::memcpy(m_Colour, colour, sizeof(m_Colour));
    m_RenderFlags &= ~kRenderFlagTinted;
    m_Conditions |= kConditionPlayerColour;
    SendColour();
    if (CALObjectPoolManager* layer = Layer())
        layer->SetObjectState2(m_RenderObjectID, m_Conditions);
}

void CPropertyMesh::SetRenderFlag(int32 bits, bool on)
{
    m_RenderFlags = on ? (m_RenderFlags | bits) : (m_RenderFlags & ~bits);
    if (CALObjectPoolManager* layer = Layer())
        layer->SetObjectRenderFlags(m_RenderObjectID, m_RenderFlags);
}

void CPropertyMesh::SetConditionValue(int32 value)
{
    m_ConditionValue = value < 0 ? 0 : (value > 255 ? 255 : value);
    if (CALObjectPoolManager* layer = Layer())
        layer->SetObjectState3(m_RenderObjectID, static_cast<uint8>(m_ConditionValue));
}

void CPropertyMesh::SetVisible(bool visible)
{
    m_ShowMode = visible ? 1 : 0;
    SetRenderFlag(kRenderFlagHidden, m_ShowMode == 0);
}

void CPropertyMesh::StartSequence(int32 sequence, int32 startTime, float speed)
{
    m_CurSequenceID = sequence;
    m_CurSequenceStartTime = startTime;
    m_CurSequenceSpeed = speed;
    if (CALObjectPoolManager* layer = Layer())
        layer->PlayObjectSequence(m_RenderObjectID, sequence, speed);
}

int32 CPropertyMesh::GetSequenceDuration(int32 sequence) const
{
    const CGUIDVariation* variation = m_Owner ? m_Owner->GetVariationRecord() : nullptr;
    return variation ? variation->GetSequenceValue(sequence) : 0;
}

void CPropertyMesh::PlaySequence(int32 sequence, bool looped, float speed, bool afterCurrent)
{
    // A one-shot sequence queues the last looped one behind itself; the
    // loop ends at the latest there.
    for (;;) {
        if (sequence == m_LastSequenceID || GetSequenceDuration(sequence) <= 0)
            return;
        if (m_StartSequenceAfterCurrent != -1) {
            m_StartSequenceAfterCurrent = sequence;
            return;
        }
        const int32 now = GameTime();
        if (afterCurrent) {
            int32 due = now;
            const int32 duration = GetSequenceDuration(m_CurSequenceID);
            if (duration > 0)
                due += duration - (now - m_CurSequenceStartTime) % duration - 100;
            if (CGOPManager* manager = CGOPManager::GetInstance())
                manager->ScheduleObjectEvent(GetOwnerHID(), due);
            m_StartSequenceAfterCurrent = sequence;
            return;
        }
        StartSequence(sequence, now, speed);
        m_LastSequenceID = sequence;
        if (looped) {
            m_LastLoopedSequenceID = sequence;
            m_LastLoopedSequenceSpeed = speed;
            return;
        }
        sequence = m_LastLoopedSequenceID;
        looped = true;
        speed = m_LastLoopedSequenceSpeed;
        afterCurrent = true;
    }
}

int32 CPropertyMesh::OnSequenceTimer()
{
    const int32 sequence = m_StartSequenceAfterCurrent;
    m_StartSequenceAfterCurrent = -1;
    if (sequence == -1)
        return -1;
    PlaySequence(sequence, true, 1.0f, false);
    return 0;
}

void CPropertyMesh::CreateRenderObject()
{
    const CGUIDVariation* variation = m_Owner ? m_Owner->GetVariationRecord() : nullptr;
    if (!variation)
        return;
    ReleaseRenderObject();
    CALObjectPoolManager* layer = Layer();
    if (!layer)
        return;
    m_RenderObjectID =
        layer->AddStaticObject(variation->GetConfigurationName(), m_Position, &m_Rotation.x, m_Scale, 0);
    m_RenderFlags = m_ShowMode == 0 ? (m_RenderFlags | kRenderFlagHidden) : (m_RenderFlags & ~kRenderFlagHidden);
    layer->SetObjectState1(m_RenderObjectID, m_Colour);
    layer->SetObjectRenderFlags(m_RenderObjectID, m_RenderFlags);
    layer->SetObjectState2(m_RenderObjectID, m_Conditions);
}

void CPropertyMesh::ReleaseRenderObject()
{
    CALObjectPoolManager* layer = Layer();
    if (!layer || m_RenderObjectID == -1)
        return;
    layer->RemoveStaticObject(m_RenderObjectID);
    m_RenderObjectID = -1;
}

void CPropertyMesh::RecreateRenderObject()
{
    // TODO: the idle sequence starts again when nothing was playing, once
    // the mesh keeps its idle sequence.
    CreateRenderObject();
}
