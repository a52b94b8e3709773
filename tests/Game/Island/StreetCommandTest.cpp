// The street command 0x60000012: the tiles to pay and the shortage.

#include "Game/Island/Island.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Game/EventManager.h"
#include "Game/IngameMessageFrame.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kRoad = 10; // 5 money a tile, bridge 101102
constexpr int32 kBridge = 101102;
// One tile in the fixed-point units of world positions, so 5 * kTile is the lower edge of tile 5
// and half a tile is 2048.
constexpr int64 kTile = 4096;

struct STile {
    bool m_New;
    bool m_InUse;
    int64 m_X;
    int64 m_Y;
};

// Builds the command as the flat int32 record that CIsland::HandleMessage takes: the id, the count
// of the words after it, four header words, then eight words per tile. The count has to agree with
// the number of tiles, which one test breaks on purpose.
std::vector<int32> StreetCommand(int32 guid, int32 player, const std::vector<STile>& tiles)
{
    const int32 n = static_cast<int32>(tiles.size());
    // The count leaves out the id and itself: three tiles give 4 + 8 * 3 = 28 in a record of 30
    // words.
    std::vector<int32> record {0x60000012, 4 + 8 * n, 0, guid, player, n};
    // Per tile: the flags with bit 0 for new and bit 8 for in use, a zero, X and Y as 64-bit
    // values with the low word first, and two zeros. A new tile in use therefore carries 0x101.
    for (const STile& tile : tiles)
        record.insert(record.end(), {(tile.m_New ? 1 : 0) | (tile.m_InUse ? 0x100 : 0), 0,
                                     static_cast<int32>(tile.m_X), static_cast<int32>(tile.m_X >> 32),
                                     static_cast<int32>(tile.m_Y), static_cast<int32>(tile.m_Y >> 32), 0, 0});
    return record;
}

// Island 0 spans the whole 64 by 64 world, and human player 0 has a Kontor registered on it and
// 1000 money, the balance from which the tests work out their expected amounts.
class IslandCommandStreetTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        m_Island->RegisterObject(CIsland::CATEGORY_KONTOR, 0, 9000);
        Player(0)->SetResource(0, 1000);
        // The refund mode is static and outlives the fixture; without putting it back in TearDown,
        // a mode set by one test would carry over into the next.
        m_OldMode = CIsland::GetDemolitionRefundMode();
    }
    void TearDown() override
    {
        CIsland::SetDemolitionRefundMode(m_OldMode);
        CBundledGameTest::TearDown();
    }
    CIsland* m_Island = nullptr;
    int32 m_OldMode = REFUND_FULL;
};

} // namespace

TEST_F(IslandCommandStreetTest, OnlyNewTilesInUseArePaid)
{
    // The middle tile is new but not in use, so two of the three tiles are charged and 990 money
    // remains.
    const std::vector<int32> record =
        StreetCommand(kRoad, 0, {{true, true, 5 * kTile, 5 * kTile}, {true, false, 6 * kTile, 5 * kTile},
                                 {true, true, 7 * kTile, 5 * kTile}});
    m_Island->HandleMessage(record.data());
    EXPECT_EQ(Player(0)->GetResource(0), 1000 - 2 * 5);
    EXPECT_EQ(m_Island->GetStreetChangeTime(), World()->GetGameTime() + 200);
    // A malformed count changes nothing.
    std::vector<int32> broken = record;
    // The count goes from 28 to 29 and one word is appended, so the buffer really holds what it
    // announces; only the agreement with three tiles, 4 + 8 * 3, is broken.
    broken[1] += 1;
    broken.push_back(0);
    m_Island->HandleMessage(broken.data());
    EXPECT_EQ(Player(0)->GetResource(0), 1000 - 2 * 5);
}

TEST_F(IslandCommandStreetTest, AShortageShowsItsTextAndChangesNothing)
{
    // Two tiles cost 10, so the player is one short. The balance stays at 9, which shows that the
    // one affordable tile is not charged either.
    Player(0)->SetResource(0, 9);
    const std::vector<int32> record =
        StreetCommand(kRoad, 0, {{true, true, 5 * kTile, 5 * kTile}, {true, true, 6 * kTile, 5 * kTile}});
    m_Island->HandleMessage(record.data());
    EXPECT_EQ(Player(0)->GetResource(0), 9);
    EXPECT_EQ(m_Engine->GetIngameMessageFrame()->GetLastTextId(), g_pGUIBalancing->GetBuildingUnpayableText(1));
    // GUIDs outside 10..25 are no streets.
    const std::vector<int32> other = StreetCommand(101101, 0, {{true, true, 5 * kTile, 5 * kTile}});
    // With money for the tile again, an unchanged balance can only come from the refused GUID and
    // not from a shortage.
    Player(0)->SetResource(0, 1000);
    m_Island->HandleMessage(other.data());
    EXPECT_EQ(Player(0)->GetResource(0), 1000);
}


// The bridges standing around the middle of a span.
std::vector<CBaseObject*> BridgesAt(CWorldManager* world, const CFixedVector3& middle)
{
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_GUID | MATCH_CIRCLE;
    filter.m_RegistryMask = MATCHREG_SIMPLE | MATCHREG_HANDLE;
    filter.m_MatchGUID = kBridge;
    filter.m_SearchCenter = middle;
    // The spans under test lie in rows four tiles apart, so a circle of one tile cannot pick up
    // the bridge of another case.
    filter.m_SearchRadius = kTile;
    std::vector<CBaseObject*> found;
    world->QueryObjects(filter, found);
    return found;
}

TEST_F(IslandCommandStreetTest, ASpanOfTwoTilesOrMoreGetsABridgeByItsLength)
{
    struct SCase {
        int64 m_Span;
        int32 m_Variation; // -1: no bridge
    };
    // The first span is one unit short of two tiles, 8191 against 8192, and pins the lower limit.
    // Eight and twelve tiles share variation 3.
    const SCase cases[] = {{2 * kTile - 1, -1}, {2 * kTile, 0}, {5 * kTile, 2}, {8 * kTile, 3}, {12 * kTile, 3}};
    int64 y = 10 * kTile;
    for (const SCase& c : cases) {
        // Each case gets its own row, from tile 14 to tile 30, so the bridges of earlier cases
        // stay standing without touching later ones.
        y += 4 * kTile;
        const std::vector<int32> record =
            StreetCommand(kRoad, 0, {{true, true, 5 * kTile, y}, {true, true, 5 * kTile + c.m_Span, y}});
        m_Island->HandleMessage(record.data());
        // A span of five tiles from tile 5 has its middle at 20480 + 10240 = 30720, seven and a
        // half tiles.
        const CFixedVector3 middle(5 * kTile + c.m_Span / 2, 0, y);
        std::vector<CBaseObject*> found = BridgesAt(World(), middle);
        if (c.m_Variation < 0) {
            EXPECT_TRUE(found.empty()) << c.m_Span;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.m_Span;
        EXPECT_EQ(found[0]->m_Variation, c.m_Variation) << c.m_Span;
        EXPECT_EQ(found[0]->m_PlayerID, 0);
        // The same span again finds its bridge standing.
        m_Island->HandleMessage(record.data());
        EXPECT_EQ(BridgesAt(World(), middle).size(), 1u) << c.m_Span;
    }
}

TEST_F(IslandCommandStreetTest, TheCommandEndsTheFireAndPlagueEventsOfTheIslandsPlayer)
{
    CEventManager* events = m_Engine->GetEventManager();
    const int32 message[] = {252, 4, 1, 0, 0, 0};
    auto add = [&](int32 type, int32 island, int32 player) {
        // The target takes the type, the island and the player in this order, between two fields
        // left at -1.
        events->AddGenericEvent(CGenericEventTarget {-1, type, island, player, -1}, message);
    };
    add(GENERICEVENT_FIRESTARTED, 0, 0);
    add(GENERICEVENT_SEARCHPLAGUE, 0, 0);
    // Another player's, another island's and another type stay.
    add(GENERICEVENT_FIRESTARTED, 0, 1);
    // The three events that stay each differ from a removed one in a single field, so the count of
    // 3 fails if the command ignores the player, the island or the type.
    add(GENERICEVENT_SEARCHPLAGUE, 3, 0);
    add(GENERICEVENT_FEEDBACKUNITARRIVED, 0, 0);
    const std::vector<int32> record = StreetCommand(kRoad, 0, {{true, true, 5 * kTile, 5 * kTile}});
    m_Island->HandleMessage(record.data());
    EXPECT_EQ(events->GetGenericEventCount(), 3u);
}

TEST_F(IslandCommandStreetTest, RemovedStreetsAreCreditedByTheRefundMode)
{
    // Only the player's own territory gives its streets up.
    const CFixedVector3 centre(7 * kTile + 2048, 0, 8 * kTile + 2048);
    // The building placed here gives player 0 the territory under the road; the next line checks
    // this first, since the credits below depend on it.
    ASSERT_NE(World()->FindObject(World()->CreateObjectHID("", 0, "", 0, &centre, 0, 101001, 0, 0)), nullptr);
    ASSERT_EQ(World()->GetTerritoryOwnerAt(centre, 0), 0);
    struct SCase {
        int32 m_Mode;
        int32 m_Credit;
    };
    // Five road tiles at 5 money: half of five tiles is two.
    const SCase cases[] = {{REFUND_NONE, 0}, {REFUND_HALF, 2 * 5}, {REFUND_FULL, 5 * 5}};
    // Each mode builds the same five tiles anew, as the round before has removed them.
    for (const SCase& c : cases) {
        CIsland::SetDemolitionRefundMode(c.m_Mode);
        std::vector<STile> tiles;
        for (int32 x = 5; x < 10; ++x)
            tiles.push_back({true, true, x * kTile, 5 * kTile});
        const std::vector<int32> build = StreetCommand(kRoad, 0, tiles);
        m_Island->HandleMessage(build.data());
        World()->Tick();
        // Read after the building was paid, so the comparison below sees the credit alone.
        const int64 money = Player(0)->GetResource(0);
        // The last four words are the rectangle's lower X and Y and its upper X and Y. It covers
        // tiles 4 to 10 by 4 to 5, up to their last unit, and so encloses the road on tiles 5 to 9
        // of row 5.
        const std::vector<int32> remove {0x60000011, 6, 0, 0, 4 * 4096, 4 * 4096, 11 * 4096 - 1, 6 * 4096 - 1};
        m_Island->HandleMessage(remove.data());
        EXPECT_EQ(Player(0)->GetResource(0), money + c.m_Credit) << c.m_Mode;
        World()->Tick();
    }
}
