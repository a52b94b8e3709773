/*
 * Checks what a plain object manager answers by itself: the fixed results of its hooks, the player
 * colour lookup, path requests on half-tile cells and its link to the game interface. The tests
 * build a manager directly, call it and compare exact values. Two of them need a set-up first: the
 * colours come from loaded assets, and path requests need a world size and a path planner. The
 * last one reads the interface's queue after the manager is gone, so the interface must outlive
 * it.
 */
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/StreetBuilder.h"
#include "al/ALImplementation.h"
#include "data/AssetDefinitions.h"
#include "engine/base/AreaShape.h"

#include "TestManagers.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

// The plain manager's answers of the slots that the world manager fills.
TEST(GOPManagerSlotsTest, PlainAnswersOfTheLaterSlots)
{
    CRecordingManager manager;
    CAreaShape shape;
    shape.SetTileSquare(3, 3);
    // A marker value: CheckBuildCosts gets its address and must leave it as it is, which the check
    // after the loop confirms.
    int32 outHID = 55;
    struct SCase {
        const char* m_Name;
        std::function<int32()> m_Call;
        int32 m_Expected;
    };
    const SCase cases[] = {
        {"CanBuildOverStreets", [&] { return int32(manager.CanBuildOverStreets(1, shape)); }, 1},
        {"HasWorldState", [&] { return int32(manager.HasWorldState()); }, 0},
        {"AcceptsValue", [&] { return int32(manager.AcceptsValue(7)); }, 1},
        {"CheckBuildCosts", [&] { return manager.CheckBuildCosts(1, CFixedVector3(), 101001, &outHID); }, 0},
        {"CheckBuildCosts without out", [&] { return manager.CheckBuildCosts(1, CFixedVector3(), 101001, nullptr); }, 0},
        {"AcceptsObject", [&] { return int32(manager.AcceptsObject(12)); }, 1},
        {"GetPlayerAssetRecord", [&] { return int32(manager.GetPlayerAssetRecord(0, 101001) != nullptr); }, 0},
        {"IslandHasObjectInShape", [&] { return int32(manager.IslandHasObjectInShape(1, shape)); }, 0},
    };
    // One row per hook, with bool and pointer answers turned into int32 so that a single table can
    // hold them; the name tells which row failed.
    for (const SCase& c : cases)
        EXPECT_EQ(c.m_Call(), c.m_Expected) << c.m_Name;
    EXPECT_EQ(outHID, 55);

    // The hooks without an answer change nothing.
    manager.OnObjectValue(nullptr, 3);
    manager.OnWorldValue(4);
    manager.BuildTempStreet({CStreetPoint {}, CStreetPoint {}}, 0, 10);
    manager.BuildTempStreet({}, 0, 20);
    EXPECT_TRUE(manager.GetNextGametickMessages().empty());
}

TEST(GOPManagerSlotsTest, PlayerSettingsComeFromTheBalancingColoursClampedToTheList)
{
    // Entering the copied game folder changes the working directory, so the old one is kept here
    // and put back once the assets are loaded.
    const std::filesystem::path oldFolder = std::filesystem::current_path();
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    std::filesystem::current_path(oldFolder);
    ASSERT_NE(g_Balancing, nullptr);

    CRecordingManager manager;
    // The bundled list holds six colours.
    const int32 cases[][2] = {{0, -4194304}, {1, -16776961}, {5, -16727872}, {6, -16727872}, {29, -16727872},
                              {-1, -4194304}};
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetPlayerSetting(c[0]), c[1]) << c[0];
}

TEST(GOPManagerSlotsTest, KindOneRequestsOnABlockedHalfTileCellAnswerMinusOne)
{
    CRecordingManager manager;
    manager.SetWorldSize(8, 8);
    ASSERT_TRUE(manager.InitPathplanner(8, 8));
    // Eight tiles with two cells each give 16 cells per axis, and a cell is 2048 position units
    // wide.
    EXPECT_EQ(manager.GetPathplanner().GetCellCountX(), 16);
    manager.GetPathplanner().NotifyCellChange(0b0010, 5, 3, kBlockedCost);
    // The extra 100 units stay inside the cell: 10340 / 2048 rounds down to 5, so the request
    // meets the blocked cell (5, 3).
    const SPathRequest blocked {1, 5 * 2048 + 100, 3 * 2048};
    EXPECT_EQ(manager.RequestPath(blocked), -1);
    // Other kinds do not ask the cell.
    EXPECT_EQ(manager.RequestPath(SPathRequest {2, blocked.m_X, blocked.m_Y}), 0);
    // Cells 4 and 5 belong to the same tile, yet this request passes: blocking holds for half a
    // tile.
    EXPECT_EQ(manager.RequestPath(SPathRequest {1, 4 * 2048, 3 * 2048}), 0);
    // Outside the planner's grid nothing can pass.
    EXPECT_EQ(manager.RequestPath(SPathRequest {1, 40 * 2048, 0}), -1);
}

TEST(GOPManagerSlotsTest, TheGameInterfaceKnowsTheManagerAndHearsOfItsEnd)
{
    CALImplementation gameInterface;
    // The layer's queues as the start makes them.
    gameInterface.CreateQueues();
    {
        CGOPManager manager(&gameInterface);
        EXPECT_EQ(gameInterface.GetObjectLayer().GetObjectManager(), &manager);
        EXPECT_TRUE(gameInterface.GetObjectLayer().WasNotifiedOfManager());
        EXPECT_EQ(gameInterface.GetWriterQueue()->GetCount(), 0u);
        // The grid manager it makes shares its layer.
        ASSERT_NE(manager.GetGRIDManager(), nullptr);
        EXPECT_EQ(manager.GetGRIDManager()->GetEngine(), &gameInterface);
    }
    // The queue was still empty while the manager lived, so this single four-byte message comes
    // from its destructor, which also clears the layer's pointer to it.
    const CMessageQueue& queue = *gameInterface.GetWriterQueue();
    ASSERT_EQ(queue.GetCount(), 1u);
    ASSERT_EQ(queue.GetCursor(), 4u);
    EXPECT_EQ(std::vector<uint8>(queue.GetBytes(), queue.GetBytes() + 4), std::vector<uint8>({0x5B, 0, 0, 0}));
    EXPECT_EQ(gameInterface.GetObjectLayer().GetObjectManager(), nullptr);
}
