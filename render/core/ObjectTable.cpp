// The object table of the command interface: per id an object and its kind,
// and the batches in which the frame's objects go to the worker threads.

#include "engine/services/JobScheduler.h"
#include "render/core/GameInterface.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/effects/ShadowManager.h"

void CGameInterface::InitObjectTable()
{
    m_Objects.assign(kInitialObjectSlots, nullptr);
    m_Kinds.assign(kInitialObjectSlots, 0);
    m_JobPackets.clear();
    for (size_t i = 0; i < kInitialJobPackets; ++i)
        m_JobPackets.push_back(std::make_unique<CJobPacket<RENDERENGINE::CObject>>());
    m_CurrentPacket = 0;
}

int32 CGameInterface::SetObjectSlot(int32 id, void* object, uint8 kind)
{
    if (id < 0)
        return id;
    const size_t slot = static_cast<size_t>(id);
    if (slot >= m_Objects.size()) {
        m_Objects.resize(slot + 1, nullptr);
        m_Kinds.resize(slot + 1, 0);
    }
    m_Objects[slot] = object;
    m_Kinds[slot] = kind;
    return id;
}

bool CGameInterface::IsObjectSlotFree(int32 id) const
{
    return id < 0 || static_cast<size_t>(id) >= m_Objects.size() || !m_Objects[static_cast<size_t>(id)];
}

void* CGameInterface::GetObjectOfKind(int32 id, uint8 kind) const
{
    if (id < 0 || static_cast<size_t>(id) >= m_Objects.size() || m_Kinds[static_cast<size_t>(id)] != kind)
        return nullptr;
    return m_Objects[static_cast<size_t>(id)];
}

void* CGameInterface::TakeObjectSlot(int32 id, uint8 kind)
{
    void* object = GetObjectOfKind(id, kind);
    if (!object)
        return nullptr;
    // Deferred commands for the id, written until now, must never run.
    for (CExtendedMessageQueue* queue : {m_DeferredRunQueue, m_DeferredWriteQueue}) {
        if (queue && !queue->GetRecords().empty())
            queue->MarkKey(static_cast<uint32>(id));
    }
    m_Objects[static_cast<size_t>(id)] = nullptr;
    m_Kinds[static_cast<size_t>(id)] = 0;
    return object;
}

void CGameInterface::BeginObjectBatch()
{
    if (m_JobPackets.empty())
        InitObjectTable();
    ++m_BatchSerial;
    m_FrameObjects.clear();
    m_CurrentPacket = 0;
    m_JobPackets[0]->Clear();
}

bool CGameInterface::ShadowCascadesWanted() const
{
    const CShadowManager* shadows =
        m_Engine ? dynamic_cast<const CShadowManager*>(m_Engine->GetManager(MANAGER_SHADOW)) : nullptr;
    return shadows && (shadows->GetFlags() & 7u) != 0;
}

void CGameInterface::AddObjectToBatch(int32 cascadeValue, RENDERENGINE::CObject* object)
{
    if (!object)
        return;
    RENDERENGINE::SStateRecord* state = object->m_pState;
    // A second submission in one frame would let two workers update the
    // object at once: it is drawn once.
    if (state && state->m_SubmittedBatch == m_BatchSerial)
        return;
    if (object->Prepare() != 1)
        return;
    if (state)
        state->m_SubmittedBatch = m_BatchSerial;
    // TODO: the value -1 asks the shadow manager for the cascades of the
    // object's bounding sphere, which comes with the shadow manager and the
    // configuration root; such objects keep the cascades they have.
    if (state && cascadeValue != -1 && ShadowCascadesWanted()) {
        state->m_InternalState &= ~RENDERENGINE::kStateCascadeMask;
        if (state->m_RenderFlags & RENDERENGINE::kRenderFlagCastsShadows)
            state->m_InternalState |= static_cast<uint32>(cascadeValue) & RENDERENGINE::kStateCascadeMask;
    }
    m_FrameObjects.push_back(object);
    CJobPacket<RENDERENGINE::CObject>& packet = *m_JobPackets[m_CurrentPacket];
    packet.Add(object);
    if (packet.GetCount() < kObjectsPerPacket)
        return;
    CJobScheduler* scheduler = m_Engine ? m_Engine->m_pJobScheduler : nullptr;
    if (scheduler)
        scheduler->AddJob(m_Engine->m_JobQueue, &packet, 0);
    else
        packet.Execute(0);
    if (++m_CurrentPacket == m_JobPackets.size()) {
        // Every packet may be in a worker's hands: none is touched again
        // before the queue is empty.
        if (scheduler)
            scheduler->WaitForQueue(m_Engine->m_JobQueue);
        for (size_t i = 0; i < kJobPacketGrowth; ++i)
            m_JobPackets.push_back(std::make_unique<CJobPacket<RENDERENGINE::CObject>>());
    }
    m_JobPackets[m_CurrentPacket]->Clear();
}

void CGameInterface::EndObjectBatch()
{
    if (m_JobPackets.empty())
        return;
    CJobPacket<RENDERENGINE::CObject>& packet = *m_JobPackets[m_CurrentPacket];
    if (packet.GetCount() > 0)
        packet.Execute(0);
    if (m_Engine && m_Engine->m_pJobScheduler)
        m_Engine->m_pJobScheduler->WaitForQueue(m_Engine->m_JobQueue);
    for (RENDERENGINE::CObject* object : m_FrameObjects)
        object->FinishFrame();
}
