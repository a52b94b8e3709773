// The placement input of the level the main control loads: the level start
// makes it in the in-game listener set, and a house placed through it goes
// out as a build command that the lock-step engine carries out at a later
// tick.

#include "IslandCommandSupport.h"
#include "LevelStartTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameListenerSet.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "engine/base/EnumNames.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int32 kHouse = 102001;

class HUDPlacementPathTest : public CCommandGameFixture
{
protected:
    int32 Notify(CSetWindowListener& listener, std::vector<int32> words)
    {
        const int32 id = words.front();
        words.erase(words.begin());
        std::vector<int32> block{id, static_cast<int32>(words.size())};
        block.insert(block.end(), words.begin(), words.end());
        return listener.OnNotification(block.data());
    }
};

TEST_F(HUDPlacementPathTest, AHousePlacedThroughThePlacementInputAppearsAtALaterTick)
{
    ASSERT_NO_FATAL_FAILURE(LoadLevel());
    ASSERT_NE(m_Engine->GetToolBar(), nullptr) << "the engine made the tool bar through the program's creator";
    ASSERT_NE(m_Engine->GetListenerSet(), nullptr);
    auto* listener = dynamic_cast<CSetWindowListener*>(m_Engine->GetListenerSet()->Get(15));
    ASSERT_NE(listener, nullptr) << "the level start made the placement input";
    EXPECT_EQ(CSetWindowListener::GetCurrent(), listener);

    const int32 player = m_Engine->m_CurPlayerID;
    CIsland* island = World()->GetIsland(1);
    ASSERT_NE(island, nullptr);
    ASSERT_GE(island->GetWarehouseHID(player), 0);
    ASSERT_GT(Player(player)->GetResource(0), 0) << "the start money the game paid the player";
    island->GetWarehouse(player)->AddStorageBuilding(99999, 100000);
    island->GetWarehouse(player)->ChangeStock(ProductFromName("Wood", -1), 20000);
    CFixedVector3 place;
    ASSERT_TRUE(QuorTest::FindFreePlace(*World(), *island, player, kHouse, -1, place));
    const auto houses = [&] { return island->GetBuildingList(CIsland::CATEGORY_RESIDENCE, player).size(); };
    const size_t before = houses();

    // The building window's start (400), the mouse over the free tile, the
    // left button's release (404).
    StartBuildPlacement(m_Engine, kHouse);
    EXPECT_TRUE(m_Engine->GetToolBar()->GetSetBuildingWnd()->IsShown());
    Notify(*listener, {400, kHouse, 0, -1, -1});
    ASSERT_EQ(listener->GetMode(), CSetWindowListener::kModeBuilding);
    listener->SetPosition(place);
    Notify(*listener, {404, 0, 0});
    EXPECT_TRUE(listener->IsValid());
    EXPECT_EQ(houses(), before) << "nothing changes before the tick";
    RunTicks(5);
    EXPECT_EQ(houses(), before + 1);
}

} // namespace
