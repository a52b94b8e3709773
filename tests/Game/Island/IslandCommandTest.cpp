// The island commands of beggars, bandits, the soul hunter, tournaments and
// automatic upgrades and demolition in foreign territory, straight at the
// island.

#include "Game/Island/Island.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <gtest/gtest.h>

namespace
{

// Index of the resident group that bandits add to, as passed to ChangeResidents and GetResidents.
constexpr int32 kOutlaw = 0;
constexpr int32 kStreetBeggar = 1;

// Each test posts a raw message record to an island through HandleMessage, then reads the effect
// back from the island and from player 0. No command is called by name, so the argument order in
// the records is part of what is tested.
class IslandCommandTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so Beggars() can dereference
        // the pointer without a check.
        ASSERT_NE(g_pBalancing, nullptr);
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        // The kontor has to be registered before GetWarehouse(0) is used on the next line.
        m_Island->RegisterObject(CIsland::CATEGORY_KONTOR, 0, 9000);
        m_Island->GetWarehouse(0)->AddStorageBuilding(9100, 100000);
        // The tests repeat this 10000 as a literal when they check what was charged.
        Player(0)->SetResource(0, 10000);
        // Moves the clock off its start, so a cooldown equal to the game time shows a real stamp.
        AdvanceTime(5000);
    }
    void Send(std::vector<int32> args, int32 id)
    {
        // The second word counts the words that follow it: the zero plus the arguments. Four
        // arguments give {id, 5, 0, a, b, c, d}.
        std::vector<int32> record {id, static_cast<int32>(args.size()) + 1, 0};
        record.insert(record.end(), args.begin(), args.end());
        m_Island->HandleMessage(record.data());
    }
    const SBalancingBeggars& Beggars() const { return *g_pBalancing->GetBeggars(); }

    CIsland* m_Island = nullptr;
};

} // namespace

TEST_F(IslandCommandTest, ASoulHunterWithoutBeggarsStillCharges)
{
    // Amount 0 with -1 at the end selects the soul hunter. The same message id also carries
    // arrivals and invitations, told apart by these arguments.
    Send({0, 0, 0, -1}, 0x60000006);
    EXPECT_EQ(Player(0)->GetResource(0), 10000 - Beggars().m_SoulhunterCost);
    EXPECT_EQ(m_Island->GetResidents(0, kOutlaw), 0);
    EXPECT_EQ(m_Island->GetCooldown(4), World()->GetGameTime());
    // With more beggars than the hunter takes: his amount becomes outlaws.
    m_Island->ChangeResidents(0, kStreetBeggar, Beggars().m_SoulhunterAmount + 5, 1);
    Send({0, 0, 0, -1}, 0x60000006);
    EXPECT_EQ(m_Island->GetResidents(0, kStreetBeggar), 5);
    EXPECT_EQ(m_Island->GetResidents(0, kOutlaw), Beggars().m_SoulhunterAmount);
}

TEST_F(IslandCommandTest, ArrivalsRaiseOutlawsOrStreetBeggars)
{
    const int32 counter = Player(0)->GetPlayerCounter(PLAYERCOUNTER_BEGGARSKICKED);
    // Bandits land (group flag 0): outlaws and the kicked counter.
    Send({0, 0, 6, 77}, 0x60000006);
    EXPECT_EQ(m_Island->GetResidents(0, kOutlaw), 6);
    // The counter rises by one per landing, not by the six bandits that came.
    EXPECT_EQ(Player(0)->GetPlayerCounter(PLAYERCOUNTER_BEGGARSKICKED), counter + 1);
    // Has to be checked before the beggars land, because their arrival stamps this same slot.
    EXPECT_EQ(m_Island->GetCooldown(4), -1);
    // Beggars land: street beggars and the beggar cooldown.
    Send({1, 0, 4, 77}, 0x60000006);
    EXPECT_EQ(m_Island->GetResidents(0, kStreetBeggar), 4);
    EXPECT_EQ(m_Island->GetCooldown(4), World()->GetGameTime());
}

TEST_F(IslandCommandTest, InvitedBanditsPayByTheirNumberAndBecomeBeggars)
{
    m_Island->ChangeResidents(0, kOutlaw, 8, 1);
    // The price follows the 8 outlaws living on the island, not the 3 invited below.
    const int32 cost = Beggars().m_BanditsInvitationCost + 8 * Beggars().m_PerBanditInvitationCost;
    // Asked before the command is sent: afterwards only 5 outlaws remain and the price would
    // differ.
    EXPECT_EQ(m_Island->GetBanditInvitationCost(0), cost);
    Send({0, 0, 3, -1}, 0x60000006);
    EXPECT_EQ(Player(0)->GetResource(0), 10000 - cost);
    EXPECT_EQ(m_Island->GetResidents(0, kOutlaw), 5);
    EXPECT_EQ(m_Island->GetResidents(0, kStreetBeggar), 3);
}

TEST_F(IslandCommandTest, TournamentsStampTheirCooldownAndPay)
{
    const std::vector<int32>& guids = g_pBalancing->GetTournament()->m_TournamentCostGUIDs;
    // Makes 5 the first index past the list and keeps the lookup by m_Index - 1 within bounds.
    ASSERT_EQ(guids.size(), 4u);
    // Index 0 and above the list do nothing.
    for (const int32 index : {0, 5}) {
        Send({0, index}, 0x60000013);
        EXPECT_EQ(Player(0)->GetResource(0), 10000) << index;
    }
    struct SCase {
        int32 m_Index;
        int32 m_Cooldown;
    };
    // Indices count from 1. Tournaments 3 and 4 share cooldown slot 3.
    for (const SCase& c : {SCase {1, 1}, SCase {2, 2}, SCase {3, 3}, SCase {4, 3}}) {
        // Without this step the stamp left by tournament 3 would already equal the game time, and
        // tournament 4 would pass without stamping anything.
        AdvanceTime(100);
        const int64 money = Player(0)->GetResource(0);
        SBuildCosts costs;
        m_Island->GetAssetCosts(costs, 0, 100, guids[static_cast<size_t>(c.m_Index - 1)]);
        // Goods are stocked up front so that a shortage can't skip the tournament. Amounts are
        // rounded up to whole thousands: 2500 becomes 3000, while 3000 stays 3000.
        if (!costs.goods.empty())
            for (const auto& [ware, kg] : costs.goods)
                m_Island->GetWarehouse(0)->ChangeStock(ware, (kg + 999) / 1000 * 1000);
        Send({0, c.m_Index}, 0x60000013);
        EXPECT_EQ(Player(0)->GetResource(0), money - costs.money) << c.m_Index;
        EXPECT_EQ(m_Island->GetCooldown(c.m_Cooldown), World()->GetGameTime()) << c.m_Index;
    }
    // A shortage skips the tournament.
    Player(0)->SetResource(0, 0);
    // Moves time past the earlier stamp in slot 1, so the two can only match if the unpaid
    // tournament stamped it again.
    AdvanceTime(100);
    Send({0, 1}, 0x60000013);
    EXPECT_NE(m_Island->GetCooldown(1), World()->GetGameTime());
}

TEST_F(IslandCommandTest, AutomaticUpgradeOffIsNotedForPlayersUpToSeven)
{
    Send({0, 0}, 0x6000000f);
    EXPECT_FALSE(m_Island->GetAutomaticUpgrade(0));
    // A time of zero or more means the action has been recorded.
    EXPECT_GE(Player(0)->GetFirstActionTime(PLAYERACTION_TURNEDOFFAUTOMATICUPGRADE), 0);
    Send({0, 1}, 0x6000000f);
    EXPECT_TRUE(m_Island->GetAutomaticUpgrade(0));
    Send({8, 0}, 0x6000000f);
    EXPECT_FALSE(m_Island->GetAutomaticUpgrade(8));
}

namespace
{
// The territory of player 1 covers the tiles from a column on: the object
// layer's hook that the world manager fills once territories exist.
class CTerritoryWorld : public CWorldManager
{
public:
    explicit CTerritoryWorld(CGameEngine* engine) : CWorldManager(nullptr, engine, nullptr) {}
    bool CanBuildAt(int32 player, int32, CPropertyDataContainer*, const CFixedVector3& position, bool) override
    {
        // A tile is 4096 units wide, so the territory starts at 20 * 4096 = 81920. The centre of
        // column 24 is at 100352 and belongs to player 1; column 10, at 43008, does not.
        return player == 1 && position.m_x >= m_FirstColumn * 4096;
    }
    int64 m_FirstColumn = 20;
};
} // namespace

TEST_F(IslandCommandTest, DemolitionStopsAtTheFirstBuildingInAnotherPlayersTerritory)
{
    constexpr int32 kFarm = 103001;
    constexpr int32 kHouse = 102001;
    // A separate world on the fixture's engine, so the override decides about territory while
    // player 0 keeps his account. Its island needs its own kontor and storage.
    CTerritoryWorld world(m_Engine.get());
    world.SetWorldSize(64, 64);
    CIsland* island = world.RegisterIsland(0, RECT {0, 0, 64, 64});
    island->RegisterObject(CIsland::CATEGORY_KONTOR, 0, 9000);
    island->GetWarehouse(0)->AddStorageBuilding(9100, 100000);
    auto build = [&](int32 guid, int32 column) {
        // Places the object at the centre of its tile in row 8; column 4 gives x = 18432.
        const CFixedVector3 at(4096 * column + 2048, 0, 4096 * 8 + 2048);
        return world.CreateObjectHID("", 0, "", 0, &at, 0, guid, 0, 0);
    };
    auto standing = [&](int32 hid) {
        const CHandle* object = GetHandleByHID(hid, &world);
        // A demolished object may still be found by its id while its removal is pending, so that
        // state counts as gone.
        return object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING;
    };
    auto demolish = [&](const std::vector<int32>& hids) {
        // Built by hand because Send posts to the fixture's island. Three ids give {0x60000002, 6,
        // 0, 0, 3} followed by the ids.
        std::vector<int32> record {0x60000002, static_cast<int32>(hids.size()) + 3, 0, 0,
                                   static_cast<int32>(hids.size())};
        record.insert(record.end(), hids.begin(), hids.end());
        island->HandleMessage(record.data());
    };
    const int32 free = build(kFarm, 4);
    const int32 blocked = build(kFarm, 24);
    // Lies outside the foreign territory, so its survival shows that the loop stopped and did not
    // merely skip the blocked farm.
    const int32 after = build(kFarm, 10);
    SBuildCosts costs;
    island->GetAssetCosts(costs, 0, 100, kFarm);
    // Read after building, so only the refund can change the balance.
    const int64 money = Player(0)->GetResource(0);
    demolish({free, blocked, after});
    // The first goes with its refund; the loop stops at the blocked one.
    EXPECT_FALSE(standing(free));
    EXPECT_TRUE(standing(blocked));
    EXPECT_TRUE(standing(after));
    // Exactly one farm's full money cost comes back.
    EXPECT_EQ(Player(0)->GetResource(0), money + costs.money);
    EXPECT_EQ(m_Engine->GetIngameMessageFrame()->GetLastTextId(), 145020);

    // A house with residents may not be demolished: the loop stops there too.
    const int32 house = build(kHouse, 14);
    const CHandle* inhabited = GetHandleByHID(house, &world);
    ASSERT_NE(inhabited, nullptr);
    ASSERT_FALSE(inhabited->CanDemolish(false)) << "a new house moves its first residents in";
    demolish({house, after});
    EXPECT_TRUE(standing(house));
    EXPECT_TRUE(standing(after));
}
