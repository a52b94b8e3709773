#pragma once
// A small headless world for the footprint and placement tests: the bundled
// asset definitions, a 32 x 32 sea with one 16 x 16 island at (8, 8) whose
// ground stands one unit above the water.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "data/AssetDefinitions.h"
#include "engine/base/AreaShape.h"

#include "GameFolderTest.h"
#include "PlacementTestVariation.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace placementtest {

constexpr int32 kWorldSize = 32;
constexpr int32 kIslandID = 1;
constexpr int32 kIslandOrigin = 8;
constexpr int32 kIslandSize = 16;
constexpr int32 kRock = 100001;
constexpr int32 kWarehouse = 101001;
constexpr int32 kPeasantHouse = 102001;

inline CFixedVector3 At(int64 x, int64 z, int64 height = 0)
{
    return CFixedVector3(x, height, z);
}

// An axis-aligned square of the given half size (20.12) around the point.
inline CAreaShape SquareAround(int64 x, int64 z, int64 half)
{
    return CAreaShape({{x - half, z - half}, {x - half, z + half}, {x + half, z + half}, {x + half, z - half}});
}

// Footprint, footprint shapes and tiles of a request from one square, as the
// object manager's core check fills them.
inline void SetSquareFootprint(CObjectPlacement& request, int64 half)
{
    request.m_Footprint = SquareAround(request.m_Position.m_x, request.m_Position.m_z, half);
    request.m_Shapes = {request.m_Footprint};
    request.m_Tiles.clear();
    const RECT tiles = GetShapeTileBounds(request.m_Footprint);
    for (int32 z = tiles.top; z <= tiles.bottom; ++z)
        for (int32 x = tiles.left; x <= tiles.right; ++x)
            request.m_Tiles.push_back(POINT {x, z});
}

class CPlacementWorld : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Manager.SetWorldSize(kWorldSize, kWorldSize);
        m_Island = m_Manager.GetIsland(kIslandID, true);
        ASSERT_NE(m_Island, nullptr);
        m_Island->SetRect(kIslandOrigin, kIslandOrigin, kIslandSize, kIslandSize);
        m_Island->GetUsedChunks().Fill(true);
        SetGround(RECT {kIslandOrigin, kIslandOrigin, kIslandOrigin + kIslandSize, kIslandOrigin + kIslandSize}, 1.0f);
    }

public:
    // Open to the table-driven cases' preparation steps.
    void SetGround(const RECT& rect, float height)
    {
        const size_t count = static_cast<size_t>(rect.right - rect.left) * static_cast<size_t>(rect.bottom - rect.top);
        const std::vector<float> heights(count, height);
        m_Manager.SetTerrainHeights(rect, heights.data());
    }
    CGRIDManager& Grid() { return *m_Manager.GetGRIDManager(); }

    CRecordingManager m_Manager;
    CIslandRecord* m_Island = nullptr;
};

// The bundled warehouse and peasant house name no variation files: both get
// a build blocker of 2 x 2 tiles.
inline void GiveHousesTwoByTwoFootprints()
{
    constexpr int64 kTile = 4096;
    CVariationFileBuilder().Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
        .LoadInto(GetGUIDVariation(kWarehouse, 0), "warehouse");
    CVariationFileBuilder().Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
        .LoadInto(GetGUIDVariation(kPeasantHouse, 0), "house");
}

} // namespace placementtest
