// The mission script's demolition watch through the island's demolition
// command: a watched building of a human player stays and the order is noted
// for the script; a computer player's watched building goes, noted too.

#include "Game/Ablauf/TriggerEngine.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"

#include <gtest/gtest.h>

namespace
{

// The one object kind these tests build; World() creates it through this id in Build().
constexpr int32 kFarm = 103001;

// The fixture sets up one island with a human player 0 and a computer player 1. Each test builds a
// farm through the world, sets a watch on it in m_Triggers and sends orders to the island as
// message records.
class TriggerDemolitionTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        for (const int32 player : {0, 1}) {
            m_Island->RegisterObject(CIsland::CATEGORY_KONTOR, player, 9000 + player);
            m_Island->GetWarehouse(player)->AddStorageBuilding(9100 + player, 100000);
        }
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        Player(1)->SetType(PLAYERTYPE_COMPUTER);
        AdvanceTime(5000);
    }
    int32 Build(int32 player, int32 column)
    {
        // A column is 4096 units wide and 2048 moves the point to its middle: column 4 gives x =
        // 18432, and the fixed row 8 gives z = 34816.
        const CFixedVector3 at(4096 * column + 2048, 0, 4096 * 8 + 2048);
        return World()->CreateObjectHID("", 0, "", player, &at, 0, kFarm, 0, 0);
    }
    bool Standing(int32 hid)
    {
        // A handle that can still be found counts as gone once its removal is pending, so a test
        // can check right after the order.
        const CHandle* object = GetHandleByHID(hid, World());
        return object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING;
    }
    void Demolish(int32 player, int32 hid)
    {
        // The record is the type, the number of words that follow (4), then the words, with the
        // ordering player and the building among them.
        const std::vector<int32> record {0x60000002, 4, 0, player, 1, hid};
        m_Island->HandleMessage(record.data());
    }

    // No test passes this engine to the island or to a handle, yet watches set here are expected
    // to take effect there.
    CTriggerEngine m_Triggers;
    CIsland* m_Island = nullptr;
};

} // namespace

TEST_F(TriggerDemolitionTest, AWatchedBuildingOfAHumanStaysAndTheOrderIsNotedOnce)
{
    const int32 farm = Build(0, 4);
    ASSERT_TRUE(Standing(farm));
    ASSERT_TRUE(GetHandleByHID(farm, World())->CanDemolish(false)) << "unwatched it could go";
    // The return value tells whether a try was noted, not whether the watch was set. Nothing has
    // been ordered yet, so it is false.
    EXPECT_FALSE(m_Triggers.AddDemolitionTest(farm));
    EXPECT_FALSE(GetHandleByHID(farm, World())->CanDemolish(false));
    Demolish(0, farm);
    EXPECT_TRUE(Standing(farm));
    EXPECT_EQ(m_Triggers.m_demolitionTries, (std::set<int32> {farm}));
    // Asking again takes the noted try back: true once, then false. It also empties the set, so
    // the last check can only see what the other player's order adds.
    EXPECT_TRUE(m_Triggers.AddDemolitionTest(farm));
    EXPECT_FALSE(m_Triggers.AddDemolitionTest(farm));

    // Another player's order does not reach the object: nothing is noted.
    Demolish(1, farm);
    EXPECT_TRUE(m_Triggers.m_demolitionTries.empty());
}

TEST_F(TriggerDemolitionTest, AComputerPlayersWatchedBuildingGoesAndTheOrderIsNoted)
{
    const int32 farm = Build(1, 30);
    ASSERT_TRUE(Standing(farm));
    m_Triggers.AddDemolitionTest(farm);
    // The watch blocks demolition for the human's building only; here it records without holding
    // the order up.
    EXPECT_TRUE(GetHandleByHID(farm, World())->CanDemolish(false));
    Demolish(1, farm);
    EXPECT_FALSE(Standing(farm));
    EXPECT_EQ(m_Triggers.m_demolitionTries, (std::set<int32> {farm}));
}

TEST_F(TriggerDemolitionTest, ARemovedUnitLeavesItsGroups)
{
    const int32 farm = Build(0, 10);
    // 77 is a second member that is not removed, which shows that one id leaves the group and not
    // the whole group.
    m_Triggers.m_UnitContainer["farms"] = {farm, 77};
    GetHandleByHID(farm, World())->Remove();
    EXPECT_EQ(m_Triggers.m_UnitContainer.at("farms"), (std::set<int32> {77}));
}
