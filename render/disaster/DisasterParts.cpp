#include "render/disaster/DisasterParts.h"

#include <algorithm>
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

int32 CDisasterFlashes::Init(CRenderEngine* engine)
{
    m_pEngine = engine;
    return 1;
}

DISASTER_FLASH* CDisasterFlashes::CreateFlash()
{
    if (m_Free.empty()) {
        const size_t first = m_Store.size();
        m_Store.resize(first + kRecordsPerBlock);
        // Handed out from the front of the block.
        for (size_t i = m_Store.size(); i > first; --i)
            m_Free.push_back(&m_Store[i - 1]);
    }
    DISASTER_FLASH* flash = m_Free.back();
    m_Free.pop_back();
    *flash = DISASTER_FLASH();
    flash->m_InUse = true;
    m_Live.push_back(flash);
    return flash;
}

void CDisasterFlashes::ReleaseFlash(DISASTER_FLASH* flash)
{
    auto it = std::find(m_Live.begin(), m_Live.end(), flash);
    if (!flash || it == m_Live.end())
        return;
    m_Live.erase(it);
    flash->m_InUse = false;
    m_Free.push_back(flash);
}
