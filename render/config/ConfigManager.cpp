#include "render/config/ConfigManager.h"

#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/resources/ResourceLoader.h"

CConfigManager::CConfigManager()
{
#define QUOR_POOL_SIZE(T, items) m_Pool##T.SetItemsPerBlock(items);
    QUOR_CONFIG_POOLS(QUOR_POOL_SIZE)
#undef QUOR_POOL_SIZE
}

CConfigManager::~CConfigManager()
{
    CConfigManager::Release();
}

int32 CConfigManager::Release()
{
    if (engine && engine->m_pResourceLoader)
        engine->m_pResourceLoader->CancelOwner(this);
    return 1;
}

uint32 CConfigManager::GetPoolMemoryUsage() const
{
    uint32 bytes = 0;
#define QUOR_POOL_BYTES(T, items) bytes += m_Pool##T.GetMemoryUsage();
    QUOR_CONFIG_POOLS(QUOR_POOL_BYTES)
#undef QUOR_POOL_BYTES
    return bytes;
}

void CConfigManager::ReleaseConfig(CRootConfig* config)
{
    delete config;
}
