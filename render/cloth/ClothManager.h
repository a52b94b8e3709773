#pragma once
// The cloth manager, one of the render engine's managers: the cloth render
// objects it hands the cloth nodes, the simulations behind them (up to three
// shared by the objects of one cloth description, then handed out in turn, or
// one per object for a description that asks for its own), the meshes cached
// by file name and the level records the meshes take from it. Simulations are
// initialised once their mesh has loaded and given back only after the cloth
// renderer's steps are done with them.

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/FreeingObjectPool.h"
#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothMeshData.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/cloth/ClothSimulation.h"
#include "render/device/Manager.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CClothConfig;
class CClothConfigData;
class CResourceProcess;
class CResourceRequest;

class CClothManager : public CManager
{
public:
    ~CClothManager() override;

    static constexpr uint32 kSharedSimulationLimit = 3;

    // The meshes and the loads still pending go back; the render objects and
    // simulations stay with their owners.
    int32 Release() override;
    // Hands finished loads to their meshes, then initialises the
    // simulations whose mesh has loaded.
    void PreRender() override;
    // Every simulation uploads its streams again.
    void OnDeviceReset() override;

    // Null, with nothing left behind, while the node's cloth has no simulation.
    CClothRenderObject* CreateRenderObject(CClothConfig* node, bool unique);
    // 1; the object's simulation is released in the renderer's next frame start.
    int32 ReleaseRenderObject(CClothRenderObject* object);
    // The names the cloth nodes know these two by.
    CClothRenderObject* CreateClothRenderObject(CClothConfig* node, bool unique)
    {
        return CreateRenderObject(node, unique);
    }
    int32 ReleaseClothRenderObject(CClothRenderObject* object) { return ReleaseRenderObject(object); }
    CClothSimulation* GetSimulation(CClothConfig* node, bool unique);
    // 0 when either is null.
    int32 ReleaseSimulation(const CClothConfigData* description, CClothSimulation* simulation);
    // The releases queued since the last call; the cloth renderer calls it
    // once its steps are done.
    void ProcessDeferredReleases();
    // The cached mesh of the file (its user count raised), loaded on first
    // use; null for a file that failed an immediate load.
    CClothMesh* GetMesh(const char* fileName);
    // 1 when the mesh is cached; its user count lowered.
    int32 ReleaseMesh(CClothMesh* mesh);
    // The loads under way and the simulations waiting for their mesh; the
    // engine's loading waits for them with the others'.
    int32 GetResourceCount() override { return int32(GetPendingCount()); }
    uint32 GetPendingCount() const { return uint32(m_PendingLoads.size() + m_PendingInitialisations.size()); }

    uint32 GetRenderObjectMemory() const;
    uint32 GetSharedSimulationMemory() const;
    uint32 GetUniqueSimulationMemory() const;

    // The simulation's render objects: above one, the simulation moves in no
    // object's frame of its own.
    static void AddUser(CClothSimulation& simulation);
    // True when no user is left; back at one, the remaining object's frame is
    // taken again.
    static bool ReleaseUser(CClothSimulation& simulation);

    // A level record of the pool. The render thread (a mesh's import and
    // release) and the resource processor's thread (a level build) both use
    // the pool, so the two operations take the pool's lock.
    CClothMeshData* AllocateMeshData();
    // Null is ignored; the record goes back as it is (its owner clears it first).
    void FreeMeshData(CClothMeshData* data);
    // The object into the resource processor's work set, once; null is ignored.
    void QueueForProcessing(CResourceProcess* object);

    CFreeingObjectPool<CClothMeshData>& MeshDataPool() { return m_MeshData; }
    CFreeingObjectPool<CClothMesh>& MeshPool() { return m_Meshes; }
    const std::map<std::string, CClothMesh*>& MeshCache() const { return m_MeshCache; }

    struct SSharedEntry
    {
        uint32 m_NextIndex = 0;
        std::vector<CClothSimulation*> m_Simulations;
    };
    const std::set<CClothRenderObject*>& RenderObjects() const { return m_RenderObjects; }
    const std::map<const CClothConfigData*, SSharedEntry>& SharedSimulations() const { return m_Shared; }
    const std::set<CClothSimulation*>& UniqueSimulations() const { return m_Unique; }
    const std::set<CClothSimulation*>& PendingInitialisations() const { return m_PendingInitialisations; }
    size_t GetDeferredReleaseCount() const { return m_DeferredReleases.size(); }

private:
    bool IsBackgroundLoading() const;
    void DestroySimulation(CClothSimulation* simulation);

    std::set<CClothRenderObject*> m_RenderObjects;
    CCriticalSection m_MeshDataLock {"ClothMeshData"};
    CFreeingObjectPool<CClothMeshData> m_MeshData;
    CFreeingObjectPool<CClothMesh> m_Meshes;
    CFreeingObjectPool<CClothSimulation> m_Simulations;
    CFreeingObjectPool<CClothRenderObject> m_RenderObjectPool;
    // A null mesh records a failed immediate load: the file is not tried again.
    std::map<std::string, CClothMesh*> m_MeshCache;
    // Keyed by the description only; it is never read through these.
    std::map<const CClothConfigData*, SSharedEntry> m_Shared;
    std::set<CClothSimulation*> m_Unique;
    std::map<CClothMesh*, CResourceRequest*> m_PendingLoads;
    std::set<CClothSimulation*> m_PendingInitialisations;
    std::vector<std::pair<const CClothConfigData*, CClothSimulation*>> m_DeferredReleases;
};
