#pragma once
// The cloth manager (meshes, simulations, render objects), one of the render engine's managers.
//
// TODO: least form (the issue "Cloth in motion"): made by the render
// engine's table and started with the base's Init; of its operations only
// the level records' pool and the queueing of a mesh's level build are here.
// The meshes, simulations, render objects and their pools come with that issue.

#include "engine/services/CriticalSection.h"
#include "engine/services/FreeingObjectPool.h"
#include "render/cloth/ClothMeshData.h"
#include "render/device/Manager.h"

class CResourceProcess;

class CClothManager : public CManager
{
public:
    // A level record of the pool. The render thread (a mesh's import and
    // release) and the resource processor's thread (a level build) both use
    // the pool, so the two operations take the pool's lock.
    CClothMeshData* AllocateMeshData();
    // Null is ignored; the record goes back as it is (its owner clears it first).
    void FreeMeshData(CClothMeshData* data);
    // The object into the resource processor's work set, once; null is ignored.
    void QueueForProcessing(CResourceProcess* object);

    CFreeingObjectPool<CClothMeshData>& MeshDataPool() { return m_MeshData; }

private:
    CCriticalSection m_MeshDataLock {"ClothMeshData"};
    CFreeingObjectPool<CClothMeshData> m_MeshData;
};
