#pragma once
// The undiscovered-area manager (fog grid), one of the render engine's managers.
//
// TODO: least form: made by the render engine's table and started with the
// base's Init; it counts the world commands' calls and keeps the revealed
// areas. The fog grid comes with the issue "Influence areas and coloured tiles".

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <vector>

class CUndiscoveredManager : public CManager
{
public:
    void OnTerrainChanged() { ++m_TerrainChanges; }
    // Sets the fog grid up once, then updates it.
    void Update() override { ++m_Updates; }
    // n is four times the number of 16-byte areas.
    void RevealArea(const uint8* areas, int32 n) { m_Revealed.insert(m_Revealed.end(), areas, areas + static_cast<size_t>(n / 4) * 16); }

    int32 m_TerrainChanges = 0;
    int32 m_Updates = 0;
    std::vector<uint8> m_Revealed;
};
