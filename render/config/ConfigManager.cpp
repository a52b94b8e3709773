#include "render/config/ConfigManager.h"

#include "render/config/RootConfig.h"

void CConfigManager::ReleaseConfig(CRootConfig* config)
{
    delete config;
}
