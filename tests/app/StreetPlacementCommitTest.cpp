// The street placement tool on the bundled map through the program's own
// path: the tool's commit reaches the world manager, which posts the street
// build command 0x60000012 of the player to the main control; the street is
// laid and paid only when the command comes back at the next tick.

#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"

#include "LevelStartTestSupport.h"
#include "tests/Components2/GOP/StreetRowSearch.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{

constexpr int32 kIsland = 1;
constexpr int32 kRoad = 10;
const WCHAR* const kMap = u"data/maps/FirstIsles.www";

class StreetPlacementCommitTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        // The level as the program loads it: the human player's money is
        // the set-up's start credit.
        ASSERT_NO_FATAL_FAILURE(LoadLevel(kMap));
        ASSERT_EQ(m_Engine->GetPlayer(0)->m_Type, PLAYERTYPE_HUMAN);
    }
    CIsland* Island() const { return World()->GetIsland(kIsland); }
    // Free ground for a new road near the warehouse.
    bool FindRow(CFixedVector2& start)
    {
        CHandle* warehouse = GetHandleByHID(Island()->GetWarehouseHID(0), World());
        return warehouse &&
               QuorTest::FindFreeStreetRow(*World()->GetStreetBuilder()->GetPlanner(), warehouse->m_Position, kRoad, start);
    }
    int32 NodeCount() const
    {
        std::vector<int32> ids;
        World()->GetStreetBuilder()->CollectAllNodeIDs(ids);
        return static_cast<int32>(ids.size());
    }
};

} // namespace

TEST_F(StreetPlacementCommitTest, ACommittedStreetArrivesAsTheBuildCommandOfThePlayerAtTheNextTick)
{
    ASSERT_NE(Island(), nullptr);
    CFixedVector2 start;
    ASSERT_TRUE(FindRow(start));
    const CFixedVector2 end(start.m_x + 2 * 4096, start.m_z);
    CStreetPlanner* planner = World()->GetStreetBuilder()->GetPlanner();
    planner->SetPlayerAndStreet(0, kRoad);
    const int32 before = NodeCount();
    const int64 money = m_Engine->GetPlayer(0)->GetResource(0);
    SBuildCosts road;
    Island()->GetAssetCosts(road, 0, 100, kRoad);
    ASSERT_GE(money, 3 * road.money) << "the start credit pays for three road tiles";

    // The drag: started in search mode, the street to the cursor, then built.
    planner->HandleEvent(start, 7);
    ASSERT_EQ(planner->m_FixedCount, 1);
    EXPECT_TRUE(planner->HandleInput(end, 5));
    ASSERT_EQ(planner->m_Points.size(), 3u);
    planner->HandleEvent(end, 9);
    EXPECT_EQ(planner->m_State, CStreetPlanner::kStateIdle);
    // Nothing is laid on the GUI side: only the posted command builds.
    EXPECT_EQ(NodeCount(), before);
    EXPECT_EQ(planner->FindNodeAt(start), -1);
    EXPECT_EQ(m_Engine->GetPlayer(0)->GetResource(0), money);

    for (int32 tick = 0; tick < 3 && planner->FindNodeAt(end) == -1; ++tick) {
        m_Control->m_NetEngine.PollTransmission();
        m_Control->m_NetEngine.RunGameTick();
    }
    EXPECT_EQ(NodeCount(), before + 3);
    EXPECT_NE(planner->FindNodeAt(start), -1);
    EXPECT_NE(planner->FindNodeAt(CFixedVector2(start.m_x + 4096, start.m_z)), -1);
    EXPECT_NE(planner->FindNodeAt(end), -1);
    EXPECT_EQ(m_Engine->GetPlayer(0)->GetResource(0), money - 3 * road.money);
}
