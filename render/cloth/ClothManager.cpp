#include "render/cloth/ClothManager.h"

#include "render/config/ClothConfig.h"
#include "render/core/RenderEngine.h"
#include "render/models/ModelManager.h"
#include "render/renderers/RenderThread.h"
#include "render/resources/ResourceLoader.h"

#include <algorithm>

CClothManager::~CClothManager()
{
    Release();
}

bool CClothManager::IsBackgroundLoading() const
{
    return engine && engine->m_StartupParameters[CModelManager::kBackgroundLoadingWord] != 0;
}

int32 CClothManager::Release()
{
    for (auto& [name, mesh] : m_MeshCache)
        if (mesh) {
            mesh->Free();
            m_Meshes.Free(mesh);
        }
    m_MeshCache.clear();
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    for (auto& [mesh, request] : m_PendingLoads)
        if (loader)
            loader->CancelRequest(request);
    m_PendingLoads.clear();
    return 1;
}

void CClothManager::PreRender()
{
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    if (m_PendingLoads.empty() || !loader)
        return;
    const int32 minimum = engine->m_StartupParameters[CModelManager::kMinimumFinishedWord];
    const uint32 budget = std::max<uint32>(uint32(std::max(minimum, 0)), uint32(m_PendingLoads.size() / 20));
    uint32 handled = 0;
    for (auto it = m_PendingLoads.begin(); it != m_PendingLoads.end();) {
        CResourceRequest* request = it->second;
        if (!request || !request->IsDone()) {
            ++it;
            continue;
        }
        // The mesh marks itself loaded whether the file could be read or not.
        if (request->GetData())
            it->first->LoadFromFile(request->GetData(), request->GetSize());
        loader->CancelRequest(request);
        it = m_PendingLoads.erase(it);
        if (budget > 0 && ++handled >= budget)
            break;
    }
}

CClothRenderObject* CClothManager::CreateRenderObject(CClothConfig* node, bool unique)
{
    // Without a simulation no object is made.
    CClothSimulation* simulation = GetSimulation(node, unique);
    if (!simulation)
        return nullptr;
    // TODO: the render objects and their pool come with the issue "Cloth in motion".
    return nullptr;
}

int32 CClothManager::ReleaseRenderObject(CClothRenderObject* object)
{
    (void)object;
    // TODO: the render objects and the deferred release of their simulations
    // come with the issue "Cloth in motion"; none is ever made before.
    return 1;
}

CClothSimulation* CClothManager::GetSimulation(CClothConfig* node, bool unique)
{
    (void)unique;
    CClothConfigData* description = node ? node->GetDescription() : nullptr;
    if (!description)
        return nullptr;
    CClothMesh* mesh = GetMesh(description->m_FileName);
    if (!mesh)
        return nullptr;
    // TODO: the shared and unique simulations of the mesh come with the
    // issue "Cloth in motion"; until then the cloth has none.
    return nullptr;
}

CClothMesh* CClothManager::GetMesh(const char* fileName)
{
    CZQString normal;
    NormalizeResourcePath(fileName ? fileName : "", normal);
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
        if (loader && IsBackgroundLoading()) {
            if (CResourceRequest* request = loader->RequestFile(normal, nullptr, nullptr))
                m_PendingLoads[mesh] = request;
        } else if (loader) {
            if (CResourceRequest* request = loader->LoadFileNow(normal, nullptr, nullptr)) {
                if (request->GetData() && mesh->LoadFromFile(request->GetData(), request->GetSize()) != 1) {
                    mesh->Free();
                    m_Meshes.Free(mesh);
                    mesh = nullptr;
                }
                loader->CancelRequest(request);
            }
        }
        m_MeshCache[key] = mesh;
    }
    if (mesh)
        mesh->AddUser();
    return mesh;
}

int32 CClothManager::ReleaseMesh(CClothMesh* mesh)
{
    if (!mesh || m_MeshCache.find(mesh->FileName.GetString()) == m_MeshCache.end())
        return 0;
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
    if (object && loader && loader->GetProcessor())
        loader->GetProcessor()->QueueWork(object);
}
