#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64 kTile = 4096;

// Layers 0 to 3 of the path planner, as the obstacle tables open them per kind.
struct SLayerCosts {
    bool m_Open[4];
};

SLayerCosts Costs(CGOPManager& manager, int32 hx, int32 hz)
{
    SLayerCosts costs {};
    for (int32 layer = 0; layer < 4; ++layer)
        costs.m_Open[layer] = manager.GetPathplanner().GetCost(layer, hx, hz) == 0u;
    return costs;
}

// The layers each cell kind opens (bit n = layer n).
int32 OpenMask(CGOPManager& manager, int32 hx, int32 hz)
{
    const SLayerCosts costs = Costs(manager, hx, hz);
    int32 mask = 0;
    for (int32 layer = 0; layer < 4; ++layer)
        mask |= costs.m_Open[layer] ? 1 << layer : 0;
    return mask;
}

class GRIDManagerPathCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Manager.SetWorldSize(8, 8);
        m_Manager.BuildPathObstacleTables();
        m_Manager.InitPathplanner(8, 8);
        m_Grid = m_Manager.GetGRIDManager();
        // Land of 2.0 units on the samples 1 to 4 of both axes, sea elsewhere.
        std::vector<float> land(16, 2.0f);
        m_Grid->SetHeights(RECT {1, 1, 5, 5}, land.data());
        // Close every cell first, so that each test sees what was sent.
        for (int32 hz = 0; hz < 16; ++hz)
            for (int32 hx = 0; hx < 16; ++hx)
                m_Manager.UpdatePathCells(hx, hz, 1);
    }

    int32 Mask(int32 kind) const { return m_Manager.GetPathObstacleOpenMask(kind); }

    CRecordingManager m_Manager;
    CGRIDManager* m_Grid = nullptr;
};

} // namespace

TEST_F(GRIDManagerPathCellsTest, TerrainKindsReachTheObjectManagersLayers)
{
    ASSERT_NE(m_Grid, nullptr);
    EXPECT_EQ(m_Grid->ClassifyCell(CFixedVector2(2 * kTile + 10, 2 * kTile + 10)), 0);
    EXPECT_EQ(m_Grid->ClassifyCell(CFixedVector3(4 * kTile, 0, 2 * kTile)), 1);
    EXPECT_EQ(m_Grid->ClassifyCell(CFixedVector2(6 * kTile, 6 * kTile)), 2);

    for (int32 z = 0; z < 8; ++z)
        for (int32 x = 0; x < 8; ++x)
            m_Grid->UpdateTileCells(x, z);
    // Free land, blocked shore water next to land, open water; all four cells of a tile alike.
    for (int32 j = 0; j < 2; ++j) {
        for (int32 i = 0; i < 2; ++i) {
            EXPECT_EQ(OpenMask(m_Manager, 4 + i, 4 + j), Mask(0));
            EXPECT_EQ(OpenMask(m_Manager, 8 + i, 4 + j), Mask(1));
            EXPECT_EQ(OpenMask(m_Manager, 12 + i, 12 + j), Mask(2));
        }
    }
    EXPECT_NE(Mask(0), Mask(2));
}

TEST_F(GRIDManagerPathCellsTest, RiverPathAndPathBlockerLayersAreRead)
{
    m_Grid->m_RiverPathBlockerLayer.SetBit(4, 4, true);
    m_Grid->UpdateTileCells(2, 2);
    EXPECT_EQ(OpenMask(m_Manager, 5, 5), Mask(8));
    // The path blocker wins over the river path.
    m_Grid->m_PathBlockerLayer.SetBit(4, 4, true);
    m_Grid->UpdateTileCells(2, 2);
    EXPECT_EQ(OpenMask(m_Manager, 4, 4), Mask(1));
    EXPECT_EQ(m_Grid->ClassifyCell(CFixedVector2(2 * kTile, 2 * kTile)), 1);
}

TEST_F(GRIDManagerPathCellsTest, RebuildSendsEveryCellAndMarksStreets)
{
    // A footprint on tile (2, 3) and a street area over tile (3, 2).
    CAreaShape footprint({CFixedVector2(2 * kTile + 100, 3 * kTile + 100), CFixedVector2(3 * kTile - 100, 3 * kTile + 100),
                          CFixedVector2(3 * kTile - 100, 4 * kTile - 100), CFixedVector2(2 * kTile + 100, 4 * kTile - 100)});
    CAreaShape street({CFixedVector2(3 * kTile, 2 * kTile), CFixedVector2(4 * kTile, 2 * kTile),
                       CFixedVector2(4 * kTile, 3 * kTile), CFixedVector2(3 * kTile, 3 * kTile)});
    m_Grid->RebuildPathCells(RECT {0, 0, 8, 8}, {&footprint}, {&street}, {}, {}, {});
    EXPECT_EQ(OpenMask(m_Manager, 4, 6), Mask(1));
    EXPECT_EQ(OpenMask(m_Manager, 5, 7), Mask(1));
    for (int32 hz = 4; hz < 6; ++hz)
        for (int32 hx = 6; hx < 8; ++hx)
            EXPECT_EQ(OpenMask(m_Manager, hx, hz), Mask(4)) << hx << "," << hz;
    // Every other land cell was sent as free land.
    EXPECT_EQ(OpenMask(m_Manager, 4, 4), Mask(0));
    EXPECT_TRUE(m_Grid->IsStreetTile(POINT {3, 2}));
    EXPECT_FALSE(m_Grid->IsStreetTile(POINT {2, 3}));

    // A refresh after loading reclassifies from the terrain alone.
    m_Grid->RefreshRect(RECT {2, 2, 4, 4});
    EXPECT_EQ(OpenMask(m_Manager, 4, 6), Mask(0));
    EXPECT_EQ(OpenMask(m_Manager, 6, 4), Mask(0));
    m_Grid->RebuildBlockersInRect(RECT {6, 6, 7, 7}, true);
    EXPECT_EQ(OpenMask(m_Manager, 12, 12), Mask(2));
}

// The rebuild's batch read against the single reads: every tile of
// rectangles inside, across the edges and outside the world, on a world of
// random heights and path bits.
TEST_F(GRIDManagerPathCellsTest, TileSamplesAreTheSingleReadsOfEveryTile)
{
    uint32 x = 11;
    auto next = [&] { return x = x * 1664525u + 1013904223u; };
    std::vector<float> heights(64);
    for (float& h : heights)
        h = static_cast<float>(static_cast<int32>(next() >> 24) - 128) / 32.0f;
    m_Grid->SetHeights(RECT {0, 0, 8, 8}, heights.data());
    for (int32 hz = 0; hz < 16; ++hz)
        for (int32 hx = 0; hx < 16; ++hx)
            m_Grid->m_PathBlockerLayer.SetBit(hx, hz, (next() >> 30) == 0);
    for (int32 round = 0; round < 200; ++round) {
        RECT tiles;
        tiles.left = static_cast<int32>(next() % 14) - 4;
        tiles.top = static_cast<int32>(next() % 14) - 4;
        tiles.right = tiles.left + 1 + static_cast<int32>(next() % 12);
        tiles.bottom = tiles.top + 1 + static_cast<int32>(next() % 12);
        const size_t count = static_cast<size_t>(tiles.right - tiles.left) * (tiles.bottom - tiles.top);
        // The shore limit as the rebuild gives it, and others around the world's sums.
        static const int64 kShores[] = {2500, 0, -1, 4000, -3000};
        const int64 shore = kShores[round % 5];
        std::vector<uint8> samples(count, 0xF0);
        m_Grid->GetTileSamples(tiles, shore, samples.data());
        size_t at = 0;
        for (int32 b = tiles.top; b < tiles.bottom; ++b)
            for (int32 a = tiles.left; a < tiles.right; ++a, ++at) {
                const int64 sum = m_Grid->GetCornerHeightSum(POINT {a, b});
                const int32 expected = (m_Grid->IsPathBlocked(2 * a, 2 * b) ? IPathCellHost::TILESAMPLE_BLOCKED : 0) |
                                       (sum > 0 ? IPathCellHost::TILESAMPLE_LAND : 0) |
                                       (sum > shore ? IPathCellHost::TILESAMPLE_ABOVE_SHORE : 0);
                ASSERT_EQ(samples[at], expected) << a << "," << b << " shore " << shore;
            }
    }
}

// The batch write against UpdatePathCellsAt cell by cell, in row order, on
// two managers alike: the path planner's layers after both, set directly
// (set-up mode) and queued for the flush.
TEST(GRIDManagerPathCellsBatchTest, TheBatchWriteIsUpdatePathCellsAtRowByRow)
{
    for (const bool setup : {true, false}) {
        CRecordingManager batch;
        CRecordingManager single;
        for (CRecordingManager* manager : {&batch, &single}) {
            manager->SetWorldSize(8, 8);
            manager->BuildPathObstacleTables();
            manager->InitPathplanner(8, 8);
            if (!setup)
                manager->GetPathplanner().FinishPreGame(nullptr);
        }
        uint32 x = setup ? 21 : 22;
        auto next = [&] { return x = x * 1664525u + 1013904223u; };
        for (int32 round = 0; round < 50; ++round) {
            const int32 hx0 = static_cast<int32>(next() % 20) - 2;
            const int32 hz0 = static_cast<int32>(next() % 20) - 2;
            const int32 width = static_cast<int32>(next() % 8);
            const int32 height = static_cast<int32>(next() % 8);
            std::vector<int32> kinds(static_cast<size_t>(width) * height);
            for (int32& kind : kinds) {
                static const int32 kKinds[] = {0, 1, 2, 4, 8, 3, -1, 16, 15};
                kind = kKinds[next() % 9];
            }
            batch.UpdatePathCellsInRect(hx0, hz0, width, height, kinds.data());
            for (int32 j = 0; j < height; ++j)
                for (int32 i = 0; i < width; ++i)
                    single.UpdatePathCellsAt((static_cast<int64>(hx0) + i) * 2048 + 1024,
                                             (static_cast<int64>(hz0) + j) * 2048 + 1024,
                                             kinds[static_cast<size_t>(j) * width + i]);
        }
        EXPECT_EQ(batch.GetPathplanner().GetPendingChangeCount(), single.GetPathplanner().GetPendingChangeCount());
        if (!setup) {
            EXPECT_GT(batch.GetPathplanner().GetPendingChangeCount(), 100);
        }
        batch.GetPathplanner().FlushCellChanges();
        single.GetPathplanner().FlushCellChanges();
        for (int32 layer = 0; layer < 4; ++layer)
            for (int32 hz = 0; hz < 16; ++hz)
                for (int32 hx = 0; hx < 16; ++hx)
                    ASSERT_EQ(batch.GetPathplanner().GetCost(layer, hx, hz), single.GetPathplanner().GetCost(layer, hx, hz))
                        << (setup ? "setup " : "queued ") << layer << ": " << hx << "," << hz;
    }
}
