// The placement-mode input: its mode transitions, rotation, the variation
// cycle, the reason texts, and a building placed with the mouse going out
// as one build command in the island's own layout.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameListenerSet.h"
#include "Game/Island/Island.h"
#include "engine/base/EnumNames.h"
#include "engine/base/FixedPoint.h"
#include "gui/core/GUICore.h"
#include "menus/InGameListeners.h"
#include "menus/hud/SetWindowListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class SetWindowListenerTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        InstallInGameCreators();
        CTradeRouteGameTest::SetUp();
        m_Listener = std::make_unique<CSetWindowListener>(m_Engine.get());
    }
    void TearDown() override
    {
        m_Listener.reset();
        CTradeRouteGameTest::TearDown();
        CGameEngine::SetToolBarCreator(nullptr);
    }
    int32 Notify(std::vector<int32> words)
    {
        const int32 id = words.front();
        words.erase(words.begin());
        std::vector<int32> block{id, static_cast<int32>(words.size())};
        block.insert(block.end(), words.begin(), words.end());
        return m_Listener->OnNotification(block.data());
    }
    std::unique_ptr<CSetWindowListener> m_Listener;
};

TEST_F(SetWindowListenerTest, StartAndEndNotificationsSetTheMode)
{
    EXPECT_EQ(m_Listener->GetMode(), CSetWindowListener::kModeNone);
    struct SCase {
        std::vector<int32> block;
        int32 mode;
        int32 objectHID;
        int32 itemSlot;
    };
    for (const SCase& c : std::vector<SCase>{{{400, kHouse, 0, 77, 3}, 1, -1, -1},
                                             {{402}, 0, -1, -1},
                                             {{400, kHouse, 1, 77, 3}, 5, -1, -1},
                                             {{400, kHouse, 2, 77, 3}, 1, 77, 3},
                                             {{401}, 2, 77, 3},
                                             {{402}, 0, -1, -1},
                                             {{400, kHouse, 2, 77, 3}, 1, 77, 3},
                                             {{402}, 0, -1, -1}}) {
        EXPECT_EQ(Notify(c.block), 1) << c.block.front();
        EXPECT_EQ(m_Listener->GetMode(), c.mode) << c.block.front();
        EXPECT_EQ(m_Listener->GetObjectHID(), c.objectHID) << c.block.front();
        EXPECT_EQ(m_Listener->GetItemSlot(), c.itemSlot) << c.block.front();
    }
    Notify({400, kHouse, 0, -1, -1});
    EXPECT_EQ(CSetWindowListener::GetPlacementGUID(), kHouse);
    EXPECT_EQ(CSetWindowListener::GetPlacementPlayer(), 0);
    EXPECT_EQ(m_Listener->GetGUID(), kHouse);
    Notify({402});
    EXPECT_EQ(CSetWindowListener::GetPlacementGUID(), -1);
    EXPECT_EQ(CSetWindowListener::GetPlacementPlayer(), -1);
    // Other ids are the next listener's; the mode stays.
    Notify({401});
    for (const int32 id : {399, 411, 419, 426, 429, 434, 100})
        EXPECT_EQ(Notify({id}), -1) << id;
    EXPECT_EQ(m_Listener->GetMode(), 2);
    for (const int32 id : {407, 408, 420, 425, 430, 433})
        EXPECT_EQ(Notify({id}), 1) << id;
}

TEST_F(SetWindowListenerTest, RotationTurnsByNinetyDegreesAndWrapsAtOneHundredEighty)
{
    Notify({400, kHouse, 0, -1, -1});
    const int64 start = m_Listener->GetDirection();
    EXPECT_EQ(start % kFixedDegrees90, 0) << "a start direction is a multiple of 90 degrees";
    EXPECT_TRUE(m_Listener->IsDirectionChosen());
    std::vector<int64> seen;
    for (const int32 turn : {1, 1, 1, 1, -1, 0, -5})
        Notify({409, turn}), seen.push_back(m_Listener->GetDirection());
    const auto at = [&](int64 steps) { return FixedNormalizeAngle(start + steps * kFixedDegrees90); };
    EXPECT_EQ(seen, (std::vector<int64>{at(1), at(2), at(3), at(4), at(3), at(3), at(2)}));
    for (const int64 direction : seen) {
        EXPECT_GT(direction, -kFixedDegrees180);
        EXPECT_LE(direction, kFixedDegrees180);
    }
    EXPECT_FALSE(m_Listener->IsDirectionChosen());
}

TEST_F(SetWindowListenerTest, TheVariationCycleSkipsForItsGUIDAndSwapsTheTrees)
{
    struct SCase {
        int32 count;
        int32 guid;
        int32 variation;
        int32 nextGUID;
        int32 nextVariation;
    };
    for (const SCase& c : std::vector<SCase>{{4, 102001, 0, 102001, 1},
                                             {4, 102001, 3, 102001, 0},
                                             {0, 102001, 2, 102001, 2},
                                             {20, 37051, 1, 37051, 3},
                                             {20, 37051, 4, 37051, 6},
                                             {20, 37051, 8, 37051, 0},
                                             {20, 37051, 14, 37051, 0},
                                             {20, 37051, 15, 37051, 16},
                                             {3, 41, 2, 42, 0},
                                             {3, 42, 2, 41, 0},
                                             {3, 41, 0, 41, 1},
                                             {3, 40, 2, 40, 0},
                                             {1, 41, 0, 42, 0}}) {
        int32 guid = c.guid;
        int32 variation = c.variation;
        CSetWindowListener::NextVariation(c.count, guid, variation);
        EXPECT_EQ(guid, c.nextGUID) << c.guid << " " << c.variation;
        EXPECT_EQ(variation, c.nextVariation) << c.guid << " " << c.variation;
    }
}

TEST_F(SetWindowListenerTest, EveryReasonCodeHasItsText)
{
    const std::vector<std::pair<int32, int32>> table{
        {0, 145002}, {1, 145002}, {2, 145003}, {3, 145005}, {4, -1},     {5, 145004},  {6, 145006}, {7, 145006},
        {8, 145007}, {9, 145008}, {10, 145036}, {11, 145009}, {12, 145008}, {13, 145035}, {14, 145021}, {15, -1},
        {-1, -1}};
    for (const auto& [code, text] : table)
        EXPECT_EQ(CSetWindowListener::PlacementErrorText(code), text) << code;
}

TEST_F(SetWindowListenerTest, ACommittedHousePostsOneBuildCommandAtTheSnappedTile)
{
    CFixedVector3 place = GetHandleByHID(Warehouse(1, 0), World())->m_Position;
    bool found = false;
    for (int32 ring = 3; ring < 14 && !found; ++ring)
        for (int32 dx = -ring; dx <= ring && !found; ++dx) {
            CFixedVector3 at = GetHandleByHID(Warehouse(1, 0), World())->m_Position;
            at.m_x += dx * 4096 + 1000;
            at.m_z -= ring * 4096 - 700;
            CFixedVector3 snapped = at;
            World()->SnapToGrid(kHouse, 0, 0, snapped);
            if (Island(1)->CanBuildAt(snapped, 0, kHouse, 0, true)) {
                place = at;
                found = true;
            }
        }
    ASSERT_TRUE(found);
    Player(0)->SetResource(0, 100000);
    Island(1)->GetWarehouse(0)->AddStorageBuilding(99999, 100000);
    Island(1)->GetWarehouse(0)->ChangeStock(ProductFromName("Wood", -1), 20000);
    Notify({400, kHouse, 0, -1, -1});
    // The rotation and variation the house starts with travel in the command.
    m_Listener->SetPosition(place);
    Notify({404, 0, 0});
    EXPECT_TRUE(m_Listener->IsValid());
    std::vector<std::vector<int32>> builds;
    for (const auto& record : m_MainControl.m_Commands)
        if (record[0] == 0x60000010)
            builds.push_back(record);
    ASSERT_EQ(builds.size(), 1u);
    const std::vector<int32>& record = builds[0];
    ASSERT_EQ(record[1], 41);
    EXPECT_EQ(record[2], 1) << "the island under the position";
    EXPECT_EQ(record[3], 0);
    EXPECT_EQ(record[5], 1);
    EXPECT_EQ(record[6], 1) << "a new building pays";
    EXPECT_EQ(record[9], kHouse);
    CFixedVector3 snapped = place;
    World()->SnapToGrid(kHouse, record[10], record[17], snapped);
    EXPECT_EQ(record[11], static_cast<int32>(snapped.m_x));
    EXPECT_EQ(record[13], static_cast<int32>(snapped.m_z));
    // The cost display went out before the commit.
    bool costsShown = false;
    for (const auto& command : m_MainControl.m_Commands) {
        if (command[0] == 0x60000010)
            break;
        costsShown = costsShown || command[0] == 0x60000004;
    }
    EXPECT_TRUE(costsShown);
}

} // namespace
