// Exploring the bundled world through the program's level start: the
// islands on whose land player 0's ships look at the start count as
// discovered, as the first island action, and the start's script explores
// the computer player's island for player 0; a voyage to the East island
// discovers it on the way and counts it among the discovered islands.

#include "LevelStartTestSupport.h"

#include "Game/Island/Island.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/Island/PropertyWalking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr int64 kTile = 4096;
constexpr int32 kTradeShip = 104001;
constexpr int32 kHuman = 0;
constexpr int32 kSouth = 2;
constexpr int32 kEast = 3;
constexpr int32 kIslandDiscovered = 1;
constexpr int32 kDiscoveredIslands = 14;

class IslandExplorationPathTest : public CLevelStartFixture
{
protected:
    CPlayer* PlayerOf(int32 id) const { return m_Control->m_GameEngine->GetPlayer(id); }
    CHandle* MapShip(int32 guid, int32 player) const
    {
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == guid && object->m_PlayerID == player)
                return GetHandleByHID(object->m_ID);
        return nullptr;
    }
};

} // namespace

TEST_F(IslandExplorationPathTest, TheIslandsSeenAtTheStartAreDiscovered)
{
    ASSERT_TRUE(Start(kFirstIslesMap));
    ASSERT_TRUE(Tick());
    CPlayer* human = PlayerOf(kHuman);
    // Every island on whose land player 0's ships look at the start is
    // discovered, and no other.
    int32 seen = 0;
    for (const auto& [id, island] : World()->GetIslands()) {
        // Record 0 is the world's sea, no island.
        if (id == 0)
            continue;
        const CIslandRecord* record = World()->GetIsland(id, false);
        ASSERT_NE(record, nullptr);
        bool landSeen = false;
        const RECT& rect = record->GetRect();
        for (LONG y = rect.top; y < rect.bottom && !landSeen; ++y)
            for (LONG x = rect.left; x < rect.right && !landSeen; ++x)
                landSeen = record->ContainsTile(POINT {x, y}) && World()->IsDiscovered(kHuman, x, y) &&
                           World()->GetGRIDManager()->GetHeightAtTile(POINT {x, y}, false) >= 0;
        SCOPED_TRACE(id);
        EXPECT_EQ(World()->GetExplorationStatus(id, kHuman) > 0, landSeen);
        seen += landSeen ? 1 : 0;
    }
    EXPECT_GE(seen, 1) << "player 0's own island";
    EXPECT_EQ(human->GetFirstActionTime(kIslandDiscovered), 0);
    // The computer player's island lies beyond sight.
    EXPECT_EQ(World()->GetExplorationStatus(kSouth, kHuman), 0);
}

TEST_F(IslandExplorationPathTest, AVoyageToTheEastIslandDiscoversIt)
{
    ASSERT_TRUE(Start(kFirstIslesMap));
    ASSERT_TRUE(Tick());
    CPlayer* human = PlayerOf(kHuman);
    ASSERT_EQ(World()->GetExplorationStatus(kEast, kHuman), 0) << "the East island lies beyond sight";
    const int32 discoveredBefore = human->GetPlayerCounter(kDiscoveredIslands);
    CHandle* ship = MapShip(kTradeShip, kHuman);
    ASSERT_NE(ship, nullptr);
    auto* walking = dynamic_cast<CPropertyWalking*>(ship->GetProperty(PROPERTYTYPE_WALKING));
    ASSERT_NE(walking, nullptr);
    // The open sea west of the East island.
    ASSERT_TRUE(walking->MoveTo(92 * kTile + kTile / 2, 40 * kTile + kTile / 2));
    for (int32 tick = 0; tick < 6000 && World()->GetExplorationStatus(kEast, kHuman) == 0; ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_EQ(World()->GetExplorationStatus(kEast, kHuman), 1) << "the voyage saw the East island";
    EXPECT_EQ(human->GetPlayerCounter(kDiscoveredIslands), discoveredBefore + 1);
}
