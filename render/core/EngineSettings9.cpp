#include "render/core/EngineSettings9.h"

#include <algorithm>

int32 CEngineSettings9::Validate(int32 index, int32 requested)
{
    if (index < 0 || index >= kSettingCount)
        return 0;
    return std::min(requested, kSettingMaxima[index]);
}
