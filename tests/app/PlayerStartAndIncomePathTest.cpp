// The bundled game's money as a player meets it, through the program's
// level start: a new game gives each human the money, honour and warehouse
// stock that the set-up's choices stand for, while the computer player
// starts without them (its own grant comes with its first AI round); and
// once per game minute every player with a city, human or computer, is
// credited the balance of its islands: income less upkeep.

#include "LevelStartTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "app/InitFile.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr int32 kHuman = 0;
constexpr int32 kComputer = 1;
constexpr int32 kMinute = 60000;

class PlayerStartAndIncomePathTest : public CLevelStartFixture
{
protected:
    CPlayer* PlayerOf(int32 id) const { return m_Control->m_GameEngine->GetPlayer(id); }
    // A fresh program at the main menu whose set-up has these choices, then
    // the bundled level started as the program starts it.
    bool StartWith(int32 credit, int32 honour, int32 store)
    {
        EndControl();
        g_GameCreateParameters = CGameCreateParameters();
        g_GameCreateParameters.m_StartCredit = credit;
        g_GameCreateParameters.m_StartHonour = honour;
        g_GameCreateParameters.SetStartWithWarehouse(store);
        StartControl();
        return Start(kFirstIslesMap);
    }
    // The player's balance per minute over all islands, as the islands give it.
    int64 Balance(int32 id) const
    {
        int64 balance = 0;
        for (const auto& entry : World()->GetIslands())
            balance += int64 {entry.second->GetTotalIncome(id)} -
                       entry.second->GetWholeMaintenance(CIsland::MAINTENANCE_COUNT, id);
        return balance;
    }
    std::vector<int32> HomeStock(int32 id) const
    {
        std::vector<int32> stock;
        const CIsland* island = World()->GetIsland(World()->GetPlayerMainIsland(id));
        const CWarehouse* warehouse = island ? island->GetWarehouse(id) : nullptr;
        for (int32 product = 0; product < kProductCount; ++product)
            stock.push_back(warehouse ? warehouse->GetStock(product) : -1);
        return stock;
    }
    bool TickUntil(int32 time)
    {
        while (m_Control->m_GameEngine->GetGameTime() < time)
            if (!Tick())
                return false;
        return true;
    }
};

} // namespace

TEST_F(PlayerStartAndIncomePathTest, EachStartCreditAndHonourChoiceIsTheHumansAtTheStart)
{
    ASSERT_NE(g_pBalancing, nullptr);
    // The bundled balancing's values behind the choices.
    struct Case {
        int32 credit;
        int32 honour;
        int64 gold;
        int64 honourPoints;
    };
    const Case cases[] = {{0, 0, 5000, 0}, {1, 1, 20000, 50}, {2, 2, 50000, 150}, {3, 3, 100000, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credit);
        ASSERT_TRUE(StartWith(c.credit, c.honour, 0));
        EXPECT_EQ(PlayerOf(kHuman)->GetResource(0), c.gold);
        EXPECT_EQ(PlayerOf(kHuman)->GetResource(1), c.honourPoints);
        // The computer player's money is its own start grant's, not the set-up's.
        EXPECT_EQ(PlayerOf(kComputer)->GetResource(0), 0);
    }
}

TEST_F(PlayerStartAndIncomePathTest, AWarehouseStartStocksTheHumansKontorWithItsLoad)
{
    ASSERT_TRUE(StartWith(1, 0, 0));
    const std::vector<int32> without = HomeStock(kHuman);
    ASSERT_NE(without.front(), -1) << "player 0 has its Kontor on the bundled map";
    for (int32 store = 1; store < kStartWithWarehouseCount; ++store) {
        SCOPED_TRACE(store);
        ASSERT_TRUE(StartWith(1, 0, store));
        EXPECT_EQ(g_GameCreateParameters.m_StartShips, 0) << "a warehouse start is not a ship start";
        const SBalancingGoodsLoad& load = g_pBalancing->GetGameCreateParameters()->m_StartWithWarehouse[store];
        const std::vector<int32> with = HomeStock(kHuman);
        // The Kontor takes what fits.
        const int32 capacity = World()->GetIsland(World()->GetPlayerMainIsland(kHuman))->GetWarehouse(kHuman)->GetCapacity();
        int32 loaded = 0;
        for (int32 product = 0; product < kProductCount; ++product) {
            const int32 kg = load.m_Amounts[product] * 1000;
            loaded += kg > 0 ? 1 : 0;
            EXPECT_EQ(with[static_cast<size_t>(product)],
                      std::min(without[static_cast<size_t>(product)] + kg, std::max(capacity, without[static_cast<size_t>(product)])))
                << product;
        }
        EXPECT_GT(loaded, 0) << "the choice stands for goods";
    }
}

TEST_F(PlayerStartAndIncomePathTest, EveryPlayerWithACityIsPaidItsBalanceEachGameMinute)
{
    ASSERT_TRUE(StartWith(1, 0, 0));
    // Between two minutes nobody is paid; at the minute both are, by the
    // islands' income less their upkeep (the computer's income scaled by
    // its profile's tax multiplier). The minute's tick is the one that
    // starts at it; what the computer player spends in it is its own.
    for (const int32 minute : {1, 2, 3}) {
        SCOPED_TRACE(minute);
        ASSERT_TRUE(TickUntil(minute * kMinute - 2 * CMainControl::kTickLength));
        const int64 humanBefore = PlayerOf(kHuman)->m_Resource[0];
        ASSERT_TRUE(Tick());
        EXPECT_EQ(PlayerOf(kHuman)->m_Resource[0], humanBefore) << "no payment before the minute";
        ASSERT_TRUE(Tick());
        ASSERT_EQ(m_Control->m_GameEngine->GetGameTime(), minute * kMinute);
        const int64 human = PlayerOf(kHuman)->m_Resource[0];
        ASSERT_TRUE(Tick());
        EXPECT_EQ(PlayerOf(kHuman)->m_Resource[0] - human, Balance(kHuman) * 1024);
        EXPECT_NE(Balance(kHuman), 0) << "player 0's city earns or pays";
    }
}

TEST_F(PlayerStartAndIncomePathTest, TheComputerPlayersCityIsPaidByTheSameRule)
{
    // With the AI switched off in the settings the computer player spends
    // nothing, so its money moves by its payments alone.
    CInitFile settings;
    settings.SetDefaults();
    settings.m_EnableAI = 0;
    CInitFile* const before = g_InitFile;
    g_InitFile = &settings;
    const bool started = StartWith(1, 0, 0);
    if (started) {
        for (const int32 minute : {1, 2}) {
            SCOPED_TRACE(minute);
            ASSERT_TRUE(TickUntil(minute * kMinute));
            const int64 computer = PlayerOf(kComputer)->m_Resource[0];
            ASSERT_TRUE(Tick());
            EXPECT_EQ(PlayerOf(kComputer)->m_Resource[0] - computer, Balance(kComputer) * 1024);
            EXPECT_NE(Balance(kComputer), 0) << "player 1's city earns or pays";
        }
    }
    EndControl();
    g_InitFile = before;
    EXPECT_TRUE(started);
}
