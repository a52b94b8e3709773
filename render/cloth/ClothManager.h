#pragma once
// The cloth manager (meshes, simulations, render objects), one of the render engine's managers.
//
// TODO: least form (the issue "Cloth in motion"): the meshes (cached by
// file name, loaded at once or through the resource loader), the level
// records' pool and the queueing of a mesh's level build are here; the
// simulations, render objects and their pools, the deferred releases and the
// device reset come with that issue.

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/FreeingObjectPool.h"
#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothMeshData.h"
#include "render/device/Manager.h"

#include <map>
#include <string>

class CClothConfig;
class CClothRenderObject;
class CClothSimulation;
class CResourceProcess;
class CResourceRequest;

class CClothManager : public CManager
{
public:
    ~CClothManager() override;

    // The meshes and the loads still pending go back.
    int32 Release() override;
    // Hands finished loads to their meshes.
    void PreRender() override;

    // Null while the node's cloth has no simulation.
    CClothRenderObject* CreateRenderObject(CClothConfig* node, bool unique);
    int32 ReleaseRenderObject(CClothRenderObject* object);
    CClothSimulation* GetSimulation(CClothConfig* node, bool unique);
    // The cached mesh of the file (its user count raised), loaded on first
    // use; null for a file that failed an immediate load.
    CClothMesh* GetMesh(const char* fileName);
    // 1 when the mesh is cached; its user count lowered.
    int32 ReleaseMesh(CClothMesh* mesh);
    // The loads still under way; the engine waits for them with the others'.
    int32 GetResourceCount() override { return int32(m_PendingLoads.size()); }
    uint32 GetPendingCount() const { return uint32(m_PendingLoads.size()); }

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

private:
    bool IsBackgroundLoading() const;

    CCriticalSection m_MeshDataLock {"ClothMeshData"};
    CFreeingObjectPool<CClothMeshData> m_MeshData;
    CFreeingObjectPool<CClothMesh> m_Meshes;
    // A null mesh records a failed immediate load: the file is not tried again.
    std::map<std::string, CClothMesh*> m_MeshCache;
    std::map<CClothMesh*, CResourceRequest*> m_PendingLoads;
};
