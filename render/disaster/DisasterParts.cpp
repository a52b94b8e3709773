#include "render/disaster/DisasterParts.h"

#include <algorithm>
#include <iterator>
#include <cstring>

int32 CDisasterCloudLayer::Init(CRenderEngine* engine)
{
    m_pEngine = engine;
    return 1;
}

void CDisasterCloudLayer::BeginFrame()
{
    std::fill(std::begin(m_StormBlock), std::end(m_StormBlock), 0.0f);
}

void CDisasterCloudLayer::SetStorm(float pairFirst, float pairSecond, const float settings[4], float x, float z)
{
    m_SettingsPair[0] = pairFirst;
    m_SettingsPair[1] = pairSecond;
    m_HasSettingsPair = true;
    std::memcpy(m_StormBlock, settings, 4 * sizeof(float));
    m_StormBlock[4] = x;
    m_StormBlock[5] = z;
    m_StormBlock[6] = 0.0f;
    m_StormBlock[7] = 0.0f;
}

