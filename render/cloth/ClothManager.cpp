#include "render/cloth/ClothManager.h"

#include "render/core/RenderEngine.h"
#include "render/renderers/RenderThread.h"
#include "render/resources/ResourceLoader.h"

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
    if (object && loader && loader->GetProcessor())
        loader->GetProcessor()->QueueWork(object);
}
