#include "render/resources/ShaderManager.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/ShaderInclude.h"

int32 CShaderManager::Release()
{
    if (m_FolderChosen)
        m_Cache.Save();
    return 1;
}

void CShaderManager::FillIncludeStore()
{
    CShaderInclude* store = engine && engine->m_pDevice ? engine->m_pDevice->GetShaderInclude() : nullptr;
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    m_IncludeTime = store && loader ? FillShaderIncludes(*store, *loader) : 0;
}

bool CShaderManager::ChooseCacheFolder()
{
    m_FolderChosen = m_Cache.SetupFolder(engine ? engine->m_ShaderCacheFolder.GetString() : nullptr);
    return m_FolderChosen;
}

void CShaderManager::OpenCacheIndex()
{
    m_Cache.Open(m_IncludeTime);
}
