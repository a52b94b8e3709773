// The object table of the command interface: per id an object and its kind,
// and the batches in which the frame's objects go to the worker threads.

#include "engine/services/JobScheduler.h"
#include "render/config/RootConfig.h"
#include "render/core/GameInterface.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/core/RenderTarget.h"
#include "render/core/SceneGrid.h"
#include "render/effects/ShadowManager.h"
#include "render/effects/StreetManager.h"
#include "render/output/GUIFont.h"
#include "render/output/GUIManager.h"
#include "render/output/VideoTexture.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/overlays/StreetRenderer.h"

#include <algorithm>

SPooledGroup::SPooledGroup() = default;
SPooledGroup::~SPooledGroup() = default;

// Objects and kinds are parallel arrays and must keep the same length, because GetObjectOfKind
// tests an id against m_Objects alone before it reads m_Kinds. BeginObjectBatch calls this when
// there are no job packets yet.
void CGameInterface::InitObjectTable()
{
    m_Objects.assign(kInitialObjectSlots, nullptr);
    m_Kinds.assign(kInitialObjectSlots, 0);
    m_JobPackets.clear();
    for (size_t i = 0; i < kInitialJobPackets; ++i)
        m_JobPackets.push_back(std::make_unique<CJobPacket<RENDERENGINE::CObject>>());
    m_CurrentPacket = 0;
    // Layer 0 holds render objects and collects their cascades, layer 1 street objects.
    m_SceneGrid = std::make_unique<CSceneGrid>();
    m_SceneGrid->EnsureLayer(0, true);
    m_SceneGrid->EnsureLayer(1, false);
}

// Returns the id, or -1 when it cannot be stored. The table grows just far enough, so id 10 in a
// table of 8 slots makes it 11 long. A present entry is overwritten without being released, and
// the pointer must have the type that readers of the kind cast back to, which for kind 0 is
// CBaseObject.
int32 CGameInterface::SetObjectSlot(int32 id, void* object, uint8 kind)
{
    if (!IsObjectIdStorable(id))
        return -1;
    const size_t slot = static_cast<size_t>(id);
    if (slot >= m_Objects.size()) {
        m_Objects.resize(slot + 1, nullptr);
        m_Kinds.resize(slot + 1, 0);
    }
    m_Objects[slot] = object;
    m_Kinds[slot] = kind;
    return id;
}

// Negative ids and ids beyond the table count as free; whether an id may be stored is a separate
// test, made in SetObjectSlot.
bool CGameInterface::IsObjectSlotFree(int32 id) const
{
    return id < 0 || static_cast<size_t>(id) >= m_Objects.size() || !m_Objects[static_cast<size_t>(id)];
}

// An empty slot has kind 0, the same as a render object, so it passes the kind test for 0 and
// yields the null pointer stored in it.
void* CGameInterface::GetObjectOfKind(int32 id, uint8 kind) const
{
    if (id < 0 || static_cast<size_t>(id) >= m_Objects.size() || m_Kinds[static_cast<size_t>(id)] != kind)
        return nullptr;
    return m_Objects[static_cast<size_t>(id)];
}

// Empties the slot and hands the object to the caller, who has to release it. An id of another
// kind leaves the table as it is and returns null.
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
    // A new serial makes the m_SubmittedBatch of records from earlier frames stale at once,
    // without visiting them.
    ++m_BatchSerial;
    m_FrameObjects.clear();
    m_CurrentPacket = 0;
    m_JobPackets[0]->Clear();
}

const CShadowManager* CGameInterface::GetCascadeShadowManager() const
{
    const CShadowManager* shadows =
        m_Engine ? dynamic_cast<const CShadowManager*>(m_Engine->GetManager(MANAGER_SHADOW)) : nullptr;
    return shadows && (shadows->GetFlags() & 7u) != 0 ? shadows : nullptr;
}

// cascadeValue is a cascade mask, or -1 to have it worked out from the bounding sphere. The object
// lands in the current packet, and a full packet goes straight to the scheduler, so workers can
// run while further objects are still being added.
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
    // Marked only after Prepare has agreed, so an object that was not ready can be submitted again
    // in the same frame.
    if (state)
        state->m_SubmittedBatch = m_BatchSerial;
    const CShadowManager* shadows = state ? GetCascadeShadowManager() : nullptr;
    if (shadows) {
        const bool caster = (state->m_RenderFlags & RENDERENGINE::kRenderFlagCastsShadows) != 0;
        uint32 mask = static_cast<uint32>(cascadeValue);
        if (cascadeValue == -1) {
            // The bounding sphere of the object where it stands.
            mask = CShadowManager::kCascadesUnknown;
            if (caster) {
                const CRootConfig* root = object->m_pConfig && object->m_pConfig->GetType() == CRootConfig::kRootType
                                              ? object->m_pConfig
                                              : nullptr;
                float centre[3];
                for (int32 i = 0; i < 3; ++i)
                    centre[i] = (root ? root->GetCenter()[i] : 0.0f) + state->m_Position[i];
                mask = shadows->GetCascadeMask(centre, (root ? root->GetRadius() : 0.0f) * state->m_Scale);
            }
        }
        // -1 sets the cascades of casters only, and an unknown answer none.
        if (cascadeValue != -1 || (caster && mask != CShadowManager::kCascadesUnknown)) {
            // The old cascades are cleared first, so a given mask replaces rather than adds, and
            // an object that casts no shadow ends up with none.
            state->m_InternalState &= ~RENDERENGINE::kStateCascadeMask;
            if (caster)
                state->m_InternalState |= mask & RENDERENGINE::kStateCascadeMask;
        }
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
    // The index must name an existing, cleared packet when this method returns, since the next
    // call and EndObjectBatch use it untested. With 4 packets, filling the one at index 3 raises
    // it to 4, so the vector has to grow before the Clear below.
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

void CGameInterface::WaitForObjectBatchJobs()
{
    if (m_Engine && m_Engine->m_pJobScheduler)
        m_Engine->m_pJobScheduler->WaitForQueue(m_Engine->m_JobQueue);
}

// Runs the last, partly filled packet on the calling thread, then waits for the workers, and only
// then finishes the frame's objects, because a worker could still be updating one of them. Null
// entries are objects that DeleteObject withdrew during the frame.
void CGameInterface::EndObjectBatch()
{
    if (m_JobPackets.empty())
        return;
    CJobPacket<RENDERENGINE::CObject>& packet = *m_JobPackets[m_CurrentPacket];
    if (packet.GetCount() > 0)
        packet.Execute(0);
    WaitForObjectBatchJobs();
    for (RENDERENGINE::CObject* object : m_FrameObjects)
        if (object)
            object->FinishFrame();
}

RENDERENGINE::CObject* CGameInterface::GetPlainObject(int32 id) const
{
    auto* entry = static_cast<RENDERENGINE::CBaseObject*>(GetObjectOfKind(id, 0));
    if (!entry || entry->m_pGroup)
        return nullptr;
    return static_cast<RENDERENGINE::CObject*>(entry);
}

// For a pooled entry this borrows a working instance from its group, so the caller must give the
// result to ReturnWorkingInstance, which does nothing for a plain object.
RENDERENGINE::CObject* CGameInterface::GetRenderObject(int32 id)
{
    auto* entry = static_cast<RENDERENGINE::CBaseObject*>(GetObjectOfKind(id, 0));
    if (!entry)
        return nullptr;
    if (!entry->m_pGroup)
        return static_cast<RENDERENGINE::CObject*>(entry);
    return GetWorkingInstance(entry);
}

void CGameInterface::JoinPooledGroup(RENDERENGINE::CBaseObject* entry, const char* file)
{
    if (!entry)
        return;
    const std::string name = file ? file : "";
    std::unique_ptr<SPooledGroup>& group = m_PooledGroups[name];
    if (!group) {
        group = std::make_unique<SPooledGroup>();
        m_GroupNames[group.get()] = name;
    }
    entry->m_pGroup = group.get();
}

// The instance borrows the entry's state record but keeps its own configuration between uses, so
// SetConfig runs only when it has none. The file name is looked up in m_GroupNames by the group
// pointer, which is what the entry holds.
RENDERENGINE::CObject* CGameInterface::GetWorkingInstance(RENDERENGINE::CBaseObject* entry)
{
    if (!entry || !entry->m_pGroup)
        return nullptr;
    auto* group = static_cast<SPooledGroup*>(entry->m_pGroup);
    RENDERENGINE::CObject* instance = group->m_Instances.Allocate();
    if (!instance)
        return nullptr;
    // A fresh instance has no engine yet.
    if (!instance->m_pEngine)
        group->m_Made.push_back(instance);
    if (!instance->m_pConfig) {
        instance->SetEngine(m_Engine);
        instance->SetConfig(m_GroupNames[group].c_str());
    }
    instance->m_pState = entry->m_pState;
    return instance;
}

// The id must still hold its entry, so this has to come before DeleteObject. Detaching the state
// keeps the free instance from pointing at a record that belongs to the entry.
void CGameInterface::ReturnWorkingInstance(int32 id, RENDERENGINE::CObject* instance)
{
    auto* entry = static_cast<RENDERENGINE::CBaseObject*>(GetObjectOfKind(id, 0));
    if (!entry || !entry->m_pGroup || !instance || instance == entry)
        return;
    instance->m_pState = nullptr;
    static_cast<SPooledGroup*>(entry->m_pGroup)->m_Instances.Free(instance);
}

// Must follow EndObjectBatch and the drawing, which still work with the state records of these
// instances.
void CGameInterface::ReturnFrameInstances()
{
    for (auto& [name, group] : m_PooledGroups) {
        for (RENDERENGINE::CObject* instance : group->m_FrameInstances) {
            instance->m_pState = nullptr;
            group->m_Instances.Free(instance);
        }
        group->m_FrameInstances.clear();
    }
}

// Releases the configurations of the instances made so far, so no open batch may hold one. The
// groups themselves stay, because pooled entries point at them.
void CGameInterface::TrimPooledGroups()
{
    for (auto& [name, group] : m_PooledGroups) {
        for (RENDERENGINE::CObject* instance : group->m_Made) {
            instance->m_pState = nullptr;
            instance->ReleaseConfig();
        }
        group->m_Made.clear();
        group->m_FrameInstances.clear();
        group->m_Instances.FreeAll();
    }
}

void CGameInterface::SubmitVisibleObjects()
{
    if (!m_SceneGrid || !m_Engine || m_Engine->m_StreamingPaused != 0)
        return;
    m_SceneGrid->SetEngine(m_Engine);
    m_SceneGrid->Update();
    const CSceneGrid::SLayer* layer = m_SceneGrid->GetLayer(0);
    if (!layer)
        return;
    for (size_t i = 0; i < layer->m_Visible.size(); ++i) {
        auto* entry = static_cast<RENDERENGINE::CBaseObject*>(layer->m_Visible[i]);
        RENDERENGINE::CObject* object = nullptr;
        if (entry->m_pGroup) {
            object = GetWorkingInstance(entry);
            if (object)
                static_cast<SPooledGroup*>(entry->m_pGroup)->m_FrameInstances.push_back(object);
        } else {
            object = static_cast<RENDERENGINE::CObject*>(entry);
        }
        // Entries without a stored mask pass -1, which makes AddObjectToBatch work the cascades
        // out itself.
        const uint32 mask = i < layer->m_CascadeMasks.size() ? layer->m_CascadeMasks[i] : CSceneGrid::kUnknownCascades;
        AddObjectToBatch(mask == CSceneGrid::kUnknownCascades ? -1 : static_cast<int32>(mask), object);
        ++m_StatisticsCounters[1];
    }
    if (CStreetRenderer* streets =
            m_Engine ? dynamic_cast<CStreetRenderer*>(m_Engine->GetRenderer(RENDERER_STREET)) : nullptr)
    {
        m_StreetBatches.clear();
        if (const CSceneGrid::SLayer* layerStreets = m_SceneGrid->GetLayer(1)) {
            streets->SetVisibleStreetObjects(layerStreets->m_Visible);
            // Layer 1 files only street cells; one batch per visible built cell.
            for (void* object : layerStreets->m_Visible) {
                const auto* cell = static_cast<const STREET_CELL*>(object);
                if (!cell || !cell->VertexBuffer || !cell->IndexBuffer || cell->DrawRanges.empty())
                    continue;
                SStreetBatch batch;
                batch.VertexBuffer = cell->VertexBuffer;
                batch.SecondStream = cell->TangentBuffer;
                batch.IndexBuffer = cell->IndexBuffer;
                for (const STREET_DRAW_RANGE& range : cell->DrawRanges)
                    batch.Ranges.push_back({range.StreetType, range.FirstIndex, range.IndexCount});
                m_StreetBatches.push_back(batch);
            }
        }
        // The renderer gets the address of the member, so it sees an empty list when no cell
        // qualifies, and the vector must outlive its use there.
        streets->SetBatches(&m_StreetBatches);
    }
}

// Runs at the end of EndFrameCommand, so the frame could still draw with what was released during
// it. The kind selects both the type to cast to and the manager that takes the object back.
void CGameInterface::ProcessReleaseList()
{
    CGUIManager* gui = m_Engine ? dynamic_cast<CGUIManager*>(m_Engine->GetManager(MANAGER_GUI)) : nullptr;
    CTextureManager* textures =
        m_Engine ? dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    for (const SReleaseEntry& entry : m_ReleaseList) {
        if (!entry.m_Object)
            continue;
        switch (entry.m_Kind) {
        case 3:
            if (gui)
                gui->ReleaseFont(static_cast<CGUIFont*>(entry.m_Object));
            break;
        case 5:
            if (textures)
                textures->ReleasePooledRenderTarget(static_cast<SPooledRenderTarget*>(entry.m_Object));
            break;
        case 6:
            if (textures)
                textures->ReleaseTexture(static_cast<CTexture*>(entry.m_Object));
            break;
        case 17: {
            auto* video = static_cast<CVideoTexture*>(entry.m_Object);
            video->Close();
            if (gui)
                gui->ReleaseVideo(video);
            break;
        }
        default:
            break;
        }
    }
    m_ReleaseList.clear();
}

CRenderTarget* CGameInterface::GetPooledRenderTarget(int32 id) const
{
    auto* entry = static_cast<SPooledRenderTarget*>(GetObjectOfKind(id, 5));
    return entry ? entry->m_pRenderTarget : nullptr;
}
