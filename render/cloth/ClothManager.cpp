/*
 * Hands out cloth render objects and keeps the simulations and meshes behind them alive for as
 * long as they are needed. A request runs from CreateRenderObject through GetSimulation to
 * GetMesh; a new simulation then waits in m_PendingInitialisations until PreRender finds its mesh
 * loaded. Giving back takes two steps: ReleaseRenderObject frees the object at once but only
 * queues its simulation, and ProcessDeferredReleases later lowers the user count and destroys what
 * nobody uses. Meshes outlive their users in the cache until Release frees them.
 */
#include "render/cloth/ClothManager.h"

#include "render/cloth/ClothRenderer.h"
#include "render/config/ClothConfig.h"
#include "render/core/RenderEngine.h"
#include "render/models/ModelManager.h"
#include "render/renderers/RenderThread.h"
#include "render/resources/ResourceLoader.h"

#include <algorithm>

CClothManager::~CClothManager()
{
    // A virtual call in a destructor runs this class's own version, so this frees the meshes and
    // cancels the loads while the members are still alive.
    Release();
    // The pools destroy the simulations still in use; their vertex buffers go
    // with the buffer manager, which may be gone by now.
    for (auto& [description, entry] : m_Shared)
        for (CClothSimulation* simulation : entry.m_Simulations)
            if (simulation)
                simulation->Engine = nullptr;
    for (CClothSimulation* simulation : m_Unique)
        simulation->Engine = nullptr;
}

bool CClothManager::IsBackgroundLoading() const
{
    return engine && engine->m_StartupParameters[CModelManager::kBackgroundLoadingWord] != 0;
}

int32 CClothManager::Release()
{
    // A cached null stands for a failed load and has nothing to free.
    for (auto& [name, mesh] : m_MeshCache)
        if (mesh) {
            // Free comes before the pool takes the mesh back, because it withdraws or awaits a
            // level build that would still write into the mesh.
            mesh->Free();
            m_Meshes.Free(mesh);
        }
    m_MeshCache.clear();
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    // The meshes used as keys here are cached too, so the loop above has already freed them. Only
    // the request may be touched.
    for (auto& [mesh, request] : m_PendingLoads)
        if (loader)
            loader->CancelRequest(request);
    m_PendingLoads.clear();
    // The waiting simulations are forgotten, not destroyed; they still belong to m_Shared or
    // m_Unique.
    m_PendingInitialisations.clear();
    return 1;
}

void CClothManager::PreRender()
{
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    if (!m_PendingLoads.empty() && loader) {
    const int32 minimum = engine->m_StartupParameters[CModelManager::kMinimumFinishedWord];
    // Limits how many finished loads one frame handles: the configured minimum or a twentieth of
    // the pending loads, whichever is larger. With a minimum of 2, 100 pending loads give max(2,
    // 5) = 5. A negative minimum counts as 0, and a budget of 0 (minimum 0, fewer than 20 pending)
    // means no limit.
    const uint32 budget = std::max<uint32>(uint32(std::max(minimum, 0)), uint32(m_PendingLoads.size() / 20));
    uint32 handled = 0;
    for (auto it = m_PendingLoads.begin(); it != m_PendingLoads.end();) {
        CResourceRequest* request = it->second;
        // A load still under way stays queued and does not count against the budget.
        if (!request || !request->IsDone()) {
            ++it;
            continue;
        }
        // The mesh marks itself loaded whether the file could be read or not;
        // a load without data is settled as a failed one, or its simulations
        // (and the level start waiting for them) would wait for ever.
        if (request->GetData())
            it->first->LoadFromFile(request->GetData(), request->GetSize());
        it->first->Loaded = 1;
        // The request is given back only after LoadFromFile has read its bytes.
        loader->CancelRequest(request);
        it = m_PendingLoads.erase(it);
        if (budget > 0 && ++handled >= budget)
            break;
    }
    }
    // A simulation whose mesh has loaded starts; one that fails stays
    // uninitialised and is skipped.
    for (auto it = m_PendingInitialisations.begin(); it != m_PendingInitialisations.end();) {
        CClothSimulation* simulation = *it;
        // This runs after the loads above, so a mesh that finished in this call starts its
        // simulations in the same frame.
        if (simulation->Mesh && simulation->Mesh->Loaded) {
            simulation->Initialise();
            it = m_PendingInitialisations.erase(it);
        } else {
            ++it;
        }
    }
}

void CClothManager::OnDeviceReset()
{
    // No step may write the data being uploaded.
    if (auto* renderer = engine ? dynamic_cast<CClothRenderer*>(engine->GetRenderer(RENDERER_CLOTH)) : nullptr)
        renderer->WaitForSimulations();
    for (auto& [description, entry] : m_Shared)
        for (CClothSimulation* simulation : entry.m_Simulations)
            if (simulation) {
                simulation->UploadPositionStream();
                simulation->UploadTangentStream();
            }
    for (CClothSimulation* simulation : m_Unique) {
        simulation->UploadPositionStream();
        simulation->UploadTangentStream();
    }
}

CClothRenderObject* CClothManager::CreateRenderObject(CClothConfig* node, bool unique)
{
    CClothSimulation* simulation = GetSimulation(node, unique);
    CClothRenderObject* object = m_RenderObjectPool.Allocate();
    object->Reset();
    object->engine = engine;
    // A null simulation is passed on as well and is expected to be refused here. The object is not
    // yet in m_RenderObjects, and erasing an absent entry in ReleaseRenderObject does nothing, so
    // the same release serves this path.
    if (object->SetSimulation(simulation) != 1) {
        ReleaseRenderObject(object);
        return nullptr;
    }
    m_RenderObjects.insert(object);
    return object;
}

int32 CClothManager::ReleaseRenderObject(CClothRenderObject* object)
{
    if (!object)
        return 1;
    // Both are read before Reset and Free, after which the object can no longer be asked for them.
    CClothSimulation* simulation = object->GetSimulation();
    CClothConfig* owner = object->GetOwner();
    object->Reset();
    m_RenderObjects.erase(object);
    m_RenderObjectPool.Free(object);
    if (simulation) {
        const CClothConfigData* description = owner ? owner->GetDescription() : nullptr;
        // A simulation this object was the last user of no longer waits for
        // its mesh; one that other objects still share must start for them.
        const size_t queued = size_t(std::count_if(m_DeferredReleases.begin(), m_DeferredReleases.end(),
                                                   [simulation](const auto& entry) { return entry.second == simulation; }));
        // Queued releases have not lowered UserCount yet, so they are counted in. With 3 users and
        // 2 releases queued, 3 <= 2 + 1 holds: this object is the last user and the simulation
        // need not start. With 1 queued, 3 <= 2 fails and it keeps waiting for its mesh.
        if (!description || description->m_UniqueSimulation != 0 || simulation->UserCount <= queued + 1)
            m_PendingInitialisations.erase(simulation);
        // Its steps may still run: released in the renderer's next frame start.
        if (description)
            m_DeferredReleases.emplace_back(description, simulation);
    }
    return 1;
}

void CClothManager::AddUser(CClothSimulation& simulation)
{
    if (++simulation.UserCount > 1) {
        // Objects sharing a simulation each have their own frame, so from the second user on it is
        // not tied to any of them and both matrices become identity.
        D3DXMatrixIdentity(&simulation.WorldToLocal);
        D3DXMatrixIdentity(&simulation.PinTransform);
    }
}

bool CClothManager::ReleaseUser(CClothSimulation& simulation)
{
    // A count already at zero stays there; lowering it would wrap the unsigned value.
    if (simulation.UserCount == 0)
        return true;
    if (--simulation.UserCount == 1)
        simulation.Flags |= CClothSimulation::kSingleUser;
    return simulation.UserCount == 0;
}

CClothSimulation* CClothManager::GetSimulation(CClothConfig* node, bool unique)
{
    CClothConfigData* description = node ? node->GetDescription() : nullptr;
    if (!description)
        return nullptr;
    // The mesh is fetched before m_Shared is touched, so a file that failed to load leaves no
    // empty entry behind.
    CClothMesh* mesh = GetMesh(description->m_FileName);
    if (!mesh)
        return nullptr;
    CClothSimulation* simulation = nullptr;
    SSharedEntry* entry = nullptr;
    if (!unique) {
        auto found = m_Shared.find(description);
        if (found == m_Shared.end()) {
            found = m_Shared.emplace(description, SSharedEntry()).first;
            found->second.m_Simulations.reserve(kSharedSimulationLimit);
        }
        entry = &found->second;
        const uint32 count = uint32(entry->m_Simulations.size());
        // The first three requests for a description each create a simulation; later ones reuse
        // them in turn. Requests four to seven get indices 0, 1, 2 and 0. Once a release brings
        // the list below three, the next request creates a new one.
        if (count >= kSharedSimulationLimit) {
            if (entry->m_NextIndex >= count)
                entry->m_NextIndex = 0;
            simulation = entry->m_Simulations[entry->m_NextIndex];
            entry->m_NextIndex = (entry->m_NextIndex + 1) % count;
        }
    }
    if (!simulation) {
        simulation = m_Simulations.Allocate();
        // Release comes before the fields are set, so nothing it resets can undo them.
        simulation->Release();
        simulation->Engine = engine;
        simulation->Mesh = mesh;
        // Queued even when the mesh is already loaded; the next PreRender then initialises it.
        m_PendingInitialisations.insert(simulation);
        if (entry)
            entry->m_Simulations.push_back(simulation);
        else
            m_Unique.insert(simulation);
    }
    // New and reused simulations both pass through here, so a new one starts with a count of 1.
    AddUser(*simulation);
    return simulation;
}

void CClothManager::ProcessDeferredReleases()
{
    // ReleaseSimulation adds nothing to this list, so walking it while releasing is sound. An
    // object released twice over by two users of one simulation appears as two entries, each
    // lowering the count by one.
    for (const auto& [description, simulation] : m_DeferredReleases)
        if (description && simulation)
            ReleaseSimulation(description, simulation);
    m_DeferredReleases.clear();
}

int32 CClothManager::ReleaseSimulation(const CClothConfigData* description, CClothSimulation* simulation)
{
    if (!description || !simulation)
        return 0;
    if (auto found = m_Shared.find(description); found != m_Shared.end()) {
        // Other objects still use the simulation, so it keeps its place in the list.
        if (!ReleaseUser(*simulation))
            return 1;
        std::vector<CClothSimulation*>& simulations = found->second.m_Simulations;
        if (auto at = std::find(simulations.begin(), simulations.end(), simulation); at != simulations.end()) {
            *at = simulations.back();
            // The last element has filled the gap, so the order in the list may change; it matters
            // only for whose turn comes next.
            simulations.pop_back();
        }
        // An empty entry goes too, and the next request for this description starts a fresh one.
        if (simulations.empty())
            m_Shared.erase(found);
        DestroySimulation(simulation);
        return 1;
    }
    // A simulation of its own goes whatever its user count.
    if (m_Unique.erase(simulation) != 0)
        DestroySimulation(simulation);
    return 1;
}

void CClothManager::DestroySimulation(CClothSimulation* simulation)
{
    // Taken off the waiting set first, or PreRender would later follow a pointer to a freed
    // simulation.
    m_PendingInitialisations.erase(simulation);
    // The mesh is read from the simulation before the simulation is released and returned to its
    // pool.
    ReleaseMesh(simulation->Mesh);
    simulation->Release();
    m_Simulations.Free(simulation);
}

uint32 CClothManager::GetRenderObjectMemory() const
{
    return static_cast<uint32>(SumRenderObjectMemory(m_RenderObjects));
}

uint32 CClothManager::GetSharedSimulationMemory() const
{
    // A shared simulation is counted once, however many render objects use it.
    uint32 bytes = 0;
    for (const auto& [description, entry] : m_Shared)
        for (const CClothSimulation* simulation : entry.m_Simulations)
            if (simulation)
                bytes += simulation->GetMemoryUsage();
    return bytes;
}

uint32 CClothManager::GetUniqueSimulationMemory() const
{
    uint32 bytes = 0;
    for (const CClothSimulation* simulation : m_Unique)
        bytes += simulation->GetMemoryUsage();
    return bytes;
}

CClothMesh* CClothManager::GetMesh(const char* fileName)
{
    CZQString normal;
    NormalizeResourcePath(fileName ? fileName : "", normal);
    // The normalised path is the key, so spellings that normalise alike share one mesh.
    const std::string key = normal.GetString();
    CClothMesh* mesh = nullptr;
    auto cached = m_MeshCache.find(key);
    if (cached != m_MeshCache.end()) {
        mesh = cached->second;
    } else {
        mesh = m_Meshes.Allocate();
        mesh->Engine = engine;
        mesh->FileName = normal;
        CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
        CResourceRequest* request = nullptr;
        if (loader && IsBackgroundLoading()) {
            // In background mode the mesh is returned before its data arrives; PreRender fills it
            // when the request is done.
            if ((request = loader->RequestFile(normal, nullptr, nullptr)) != nullptr)
                m_PendingLoads[mesh] = request;
        } else if (loader) {
            if ((request = loader->LoadFileNow(normal, nullptr, nullptr)) != nullptr) {
                if (request->GetData() && mesh->LoadFromFile(request->GetData(), request->GetSize()) != 1) {
                    // Data that cannot be imported costs the mesh its record, and the null is
                    // cached below, so later calls return null without loading again.
                    mesh->Free();
                    m_Meshes.Free(mesh);
                    mesh = nullptr;
                }
                loader->CancelRequest(request);
            }
        }
        // No request, or one without data: settled as a failed load, so that
        // nothing waits for it.
        if (mesh && (!request || !IsBackgroundLoading()))
            mesh->Loaded = 1;
        m_MeshCache[key] = mesh;
    }
    // Raised on a cache hit as well as on a first load.
    if (mesh)
        mesh->AddUser();
    return mesh;
}

int32 CClothManager::ReleaseMesh(CClothMesh* mesh)
{
    if (!mesh || m_MeshCache.find(mesh->FileName.GetString()) == m_MeshCache.end())
        return 0;
    // The result is ignored on purpose of caching: a mesh without users stays in the cache, ready
    // for the next request, until Release.
    mesh->RemoveUser();
    return 1;
}

CClothMeshData* CClothManager::AllocateMeshData()
{
    CScopedLock lock(m_MeshDataLock);
    return m_MeshData.Allocate();
}

void CClothManager::FreeMeshData(CClothMeshData* data)
{
    if (!data)
        return;
    CScopedLock lock(m_MeshDataLock);
    m_MeshData.Free(data);
}

void CClothManager::QueueForProcessing(CResourceProcess* object)
{
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    // Without a loader or a processor nothing is queued.
    if (object && loader && loader->GetProcessor())
        loader->GetProcessor()->QueueWork(object);
}
