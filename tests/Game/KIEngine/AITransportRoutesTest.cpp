// The computer player's transport routes and trade in the bundled world:
// demands from the islands' balances, routes and their joining, numbers kept
// through an update, the stop service moving real goods between a ship and a
// warehouse, the product transports, and the active trade at another party's
// warehouse with its draws from the game's random table.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "Game/Player.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace WalkingTest;

namespace
{

// The cast shared by the tests: player 1 is the computer player under test and player 0 the human
// trade partner. Ids 1 to 3 are islands of the loaded world. The six-digit values are object GUIDs
// passed to Make, and the two-digit wares index the balances and warehouse stocks.
constexpr int32 kPlayer = 1;
constexpr int32 kHuman = 0;
constexpr int32 kNorth = 1;
constexpr int32 kSouth = 2;
constexpr int32 kEast = 3;
// An island id that gets a balance in one demand case although the world keeps no record for it;
// that case expects the pairing to stop there.
constexpr int32 kNoRecord = 99;
constexpr int32 kKontor = 101001;
constexpr int32 kHouse = 102001;
constexpr int32 kTrader = 104001;
constexpr int32 kOre = 33;
constexpr int32 kIron = 34;

using Demand = std::tuple<int32, int32, int32, int32>;

// Flattens the manager's demands into tuples so that a test can compare the whole list at once.
// The comparison is ordered, so it checks the pairing sequence as well as the contents.
std::vector<Demand> Demands(const CAITransportManager& manager)
{
    std::vector<Demand> demands;
    for (const AITransportDemand& demand : manager.m_TransportDemands)
        demands.emplace_back(demand.m_Source, demand.m_Destination, demand.m_Ware, demand.m_Amount);
    return demands;
}

// Reduces a route to the islands it calls at, in stop order. A joined route repeats an island
// where one leg ends and the next begins.
std::vector<int32> StopIslands(const AITransportRoute& route)
{
    std::vector<int32> islands;
    for (const AIRouteStop& stop : route.m_Stops)
        islands.push_back(stop.m_Island);
    return islands;
}

// Builds the smallest route the manager works with: a positive amount loads at the first stop, and
// the same amount negated unloads at the second. Pass -1 as number for a route that has not been
// numbered yet.
AITransportRoute TwoStopRoute(int32 from, int32 to, int32 ware, int32 amount, int32 number)
{
    AITransportRoute route;
    route.m_Stops.resize(2);
    // The braces fill the stop in the order wares, amounts, slot count, island. The count has to
    // match the length of both lists, here one.
    route.m_Stops[0] = {{ware}, {amount}, 1, from};
    route.m_Stops[1] = {{ware}, {-amount}, 1, to};
    route.m_TradeRouteID = number;
    return route;
}

// Puts a computer player into the walking test world and reaches into its transport manager
// directly. Tests feed it balances, stocks and ships, call one step, and read the results from the
// manager, the cargo and the warehouses.
class AITransportRoutesTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines after it already use the engine.
        CWalkingWorld::SetUp();
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        // The engine receives the address of m_Computer, a member of this fixture, so the computer
        // player has to outlive the engine; TearDown takes care of that order.
        m_Engine->ReplaceKIControlEngine(new AIStreetTest::CComputerAI(m_Engine.get(), &m_Computer));
        m_Computer.LinkComponents();
        m_Computer.m_IsAutomaticBuild = false;
        // The main island is the destination of product transport 1, so the delivery tests expect
        // the southern island there.
        m_Computer.m_CityPlaner.m_MainIslandID = kSouth;
        m_Module.m_Engine = &m_ModuleEngine;
    }
    void TearDown() override
    {
        // The engine belongs to the base class and would otherwise be destroyed after m_Computer,
        // whose address it was given. Dropping it here ends that use while the computer player
        // still exists.
        m_Engine.reset();
        CWalkingWorld::TearDown();
    }
    CAITransportManager& Transport() { return m_Computer.m_TransportManager; }
    CAIRessourcenManager& Resources() { return m_Computer.m_RessourcenManager; }
    void SetBalance(int32 island, int32 ware, int32 net)
    {
        // This adds to the slot instead of setting it, so a second call for the same island and
        // ware accumulates. Tests that need fresh balances clear m_DeadListMap first. Amounts are
        // in kg; a positive net is a surplus, a negative one a deficit.
        Resources().GetIslandDeadList(island).AddToSlot(ware, net, 0);
    }
    // The first land tile of the island whose centre lies on it.
    CFixedVector2 LandOf(int32 islandId, int32 n = 0)
    {
        // Tiles are scanned row by row, so the same n gives the same place on every run. Different
        // n values keep the objects of one test on different tiles.
        for (int32 z = 0; z < m_World->GetHeight(); ++z)
            for (int32 x = 0; x < m_World->GetWidth(); ++x) {
                const CFixedVector3 at(x * kTile + kTile / 2, 0, z * kTile + kTile / 2);
                // The countdown stands last in the condition on purpose: short-circuiting lowers n
                // on matching land tiles alone. With n = 40 the first 40 matches are passed over
                // and the 41st is returned.
                if (m_World->GetIslandIDAtPosition(at) == islandId && m_World->GetTerrainHeight(at, false, false) > 0 &&
                    n-- == 0)
                    return CFixedVector2(at.m_x, at.m_z);
            }
        // ADD_FAILURE marks the test as failed but does not leave the function, so a zero position
        // is still returned.
        ADD_FAILURE() << "no land on island " << islandId;
        return CFixedVector2();
    }
    // Player 1's warehouse on the eastern island, with room for 200 t a ware.
    CWarehouse* EastWarehouse()
    {
        // The post is built on the first call and found again on later ones, so a test may call
        // this repeatedly without placing a second kontor.
        if (!Kontor(kPlayer, kEast))
            Make(kKontor, LandOf(kEast, 40), kPlayer);
        CHandle* post = Kontor(kPlayer, kEast);
        // ASSERT macros need a function returning void, so the check is an EXPECT followed by an
        // explicit return for the null case.
        EXPECT_NE(post, nullptr);
        if (!post)
            return nullptr;
        MakeRoom(*post);
        return post->GetCity();
    }
    CWarehouse* SouthWarehouse()
    {
        // Nothing is built here: the map is expected to hold this kontor of player 1 already,
        // unlike the one on the eastern island.
        CHandle* post = Kontor(kPlayer, kSouth);
        EXPECT_NE(post, nullptr);
        MakeRoom(*post);
        return post->GetCity();
    }
    static void SetStock(CWarehouse* warehouse, int32 ware, int32 kg)
    {
        // ChangeStock takes a difference, so the present stock is subtracted to reach an absolute
        // value in kg. Reading it back catches a change that was not taken in full, for example
        // for lack of room. The assertion leaves this helper, not the calling test.
        warehouse->ChangeStock(ware, kg - warehouse->GetStock(ware));
        ASSERT_EQ(warehouse->GetStock(ware), kg);
    }
    // Creates a new trader for player 1 and hands back its cargo property, with its handle id in
    // hid. The ship starts at sea and is moved four tiles beside the post if one is given. Each
    // call makes another ship, so a loop has to remove the previous one.
    CPropertyTransport* TraderNear(const CHandle* post, int32& hid)
    {
        CHandle* ship = Make(kTrader, Sea(0, 12 * kTile), kPlayer);
        EXPECT_NE(ship, nullptr);
        if (post)
            ship->SetPosition(CFixedVector3(post->m_Position.m_x + 4 * kTile, 0, post->m_Position.m_z), true, true,
                              false);
        hid = ship->m_ID;
        // The stop service gets the ship through the module and not as an argument, so the module
        // must carry the id of the newest ship.
        m_Module.m_HID = hid;
        return dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    }

    CAIComputer m_Computer {kPlayer};
    CKIModuleEngine m_ModuleEngine {kPlayer, nullptr, false};
    CKIModule m_Module;
};

// --- Demands ----------------------------------------------------------------------------------

TEST_F(AITransportRoutesTest, DemandsPairTheLastSurplusWithTheLastDeficitUntilNoSurplusIsLeft)
{
    struct SCase {
        std::vector<std::pair<int32, int32>> m_Balances;
        std::vector<Demand> m_Demands;
    };
    // In the second case the last deficit, east, is served first and takes 40000 of north's 50000.
    // The remaining 10000 go to south, whose other 20000 stay unmet. In the third case east is the
    // last surplus and goes before south, and 1000 of north's deficit remain open.
    const std::vector<SCase> cases = {
        {{{kSouth, 50000}, {kEast, -30000}}, {{kSouth, kEast, kOre, 30000}}},
        {{{kNorth, 50000}, {kSouth, -30000}, {kEast, -40000}},
         {{kNorth, kEast, kOre, 40000}, {kNorth, kSouth, kOre, 10000}}},
        {{{kNorth, -5000}, {kSouth, 2000}, {kEast, 2000}}, {{kEast, kNorth, kOre, 2000}, {kSouth, kNorth, kOre, 2000}}},
        // A single island with a balance pairs with nothing.
        {{{kSouth, 50000}}, {}},
        // An island without a record ends the ware.
        {{{kSouth, 50000}, {kNoRecord, -30000}}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Resources().m_DeadListMap.clear();
        for (const auto& [island, net] : cases[i].m_Balances)
            SetBalance(island, kOre, net);
        // Each computation starts a new list; otherwise the demands of the earlier cases would
        // show up in the comparison.
        Transport().ComputeTransportDemands();
        EXPECT_EQ(Demands(Transport()), cases[i].m_Demands) << i;
    }
    // Wares below 7 are the building materials: never carried on routes.
    Resources().m_DeadListMap.clear();
    // Ware 3 has a perfect match of 50000 against 50000 and still yields no demand, while 100 kg
    // of iron are enough for one. The ware decides here, and there is no minimum amount that would
    // hide it.
    SetBalance(kSouth, 3, 50000);
    SetBalance(kEast, 3, -50000);
    SetBalance(kSouth, kIron, -100);
    SetBalance(kEast, kIron, 100);
    Transport().ComputeTransportDemands();
    EXPECT_EQ(Demands(Transport()), (std::vector<Demand> {{kEast, kSouth, kIron, 100}}));
}

TEST_F(AITransportRoutesTest, ASpecialRouteAsksFortyTonsForEachObjectOfItsGuidOnAnotherIsland)
{
    EastWarehouse();
    Transport().AddSpecialTransportRoute(kIron, kHouse);
    // Ten kg of surplus are enough to make the southern island a source. No island has an iron
    // deficit, so the ordinary computation finds nothing and whatever appears comes from the
    // special route.
    SetBalance(kSouth, kIron, 10);
    Transport().ComputeTransportDemands();
    Transport().AddSpecialDemands();
    // The map's houses of player 1 stand on the surplus island itself.
    EXPECT_TRUE(Demands(Transport()).empty());
    ASSERT_NE(Make(kHouse, LandOf(kEast, 10), kPlayer), nullptr);
    ASSERT_NE(Make(kHouse, LandOf(kEast, 20), kPlayer), nullptr);
    ASSERT_NE(Make(kHouse, LandOf(kEast, 30), kHuman), nullptr) << "another player's house asks nothing";
    // The order matters: the computation rebuilds the list, and the special demands are then
    // appended to it. Called the other way round, the special demands would be lost.
    Transport().ComputeTransportDemands();
    Transport().AddSpecialDemands();
    // The two houses give two separate entries of 40000 and not one of 80000, although source,
    // destination and ware are equal. The 10 kg of surplus do not limit the amounts.
    EXPECT_EQ(Demands(Transport()),
              (std::vector<Demand> {{kSouth, kEast, kIron, 40000}, {kSouth, kEast, kIron, 40000}}));
    // The special route stays registered after use, so it asks again in the next round.
    ASSERT_EQ(Transport().m_SpecialTransportRouteList.size(), 1u);
}

// --- Routes -------------------------------------------------------------------------------------

TEST_F(AITransportRoutesTest, DemandsOfOneIslandPairShareARouteBelow120000AndTwoSlots)
{
    struct SCase {
        std::vector<int32> m_Amounts;
        std::vector<std::vector<int32>> m_Slots;
    };
    // Two limits apply. Two loads of 50000 make 100000 and fit, while a third finds both slots
    // taken, which 1000 kg loads show without coming near the weight limit. The total must stay
    // below 120000: 60000 + 60000 reaches it and splits, 60000 + 59999 = 119999 still shares.
    const std::vector<SCase> cases = {
        {{50000, 50000, 50000}, {{50000, 50000}, {50000}}},
        {{1000, 1000, 1000}, {{1000, 1000}, {1000}}},
        {{60000, 60000}, {{60000}, {60000}}},
        {{60000, 59999}, {{60000, 59999}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Transport().m_TransportDemands.clear();
        // Every demand of a case gets its own ware, starting at 40, so a shared slot cannot come
        // from two demands for the same ware.
        int32 ware = 40;
        for (const int32 amount : cases[i].m_Amounts)
            Transport().m_TransportDemands.push_back({kEast, kSouth, ware++, amount});
        Transport().BuildRoutes();
        const std::vector<AITransportRoute>& routes = Transport().m_NewTransportRoutes;
        ASSERT_EQ(routes.size(), cases[i].m_Slots.size()) << i;
        for (size_t r = 0; r < routes.size(); ++r) {
            ASSERT_EQ(routes[r].m_Stops.size(), 2u);
            EXPECT_EQ(StopIslands(routes[r]), (std::vector<int32> {kEast, kSouth}));
            const AIRouteStop& load = routes[r].m_Stops[0];
            const AIRouteStop& unload = routes[r].m_Stops[1];
            ASSERT_EQ(load.m_Count, static_cast<int32>(cases[i].m_Slots[r].size())) << i << ' ' << r;
            ASSERT_EQ(unload.m_Count, load.m_Count);
            // Each loaded slot needs its counterpart at the second stop: same index, same ware,
            // negated amount.
            for (int32 k = 0; k < load.m_Count; ++k) {
                EXPECT_EQ(load.m_Amounts[k], cases[i].m_Slots[r][k]);
                EXPECT_EQ(unload.m_Amounts[k], -cases[i].m_Slots[r][k]);
                EXPECT_EQ(unload.m_Wares[k], load.m_Wares[k]);
            }
            // Building leaves a route without number and value. UpdateTransportRoutes sets the
            // value later, and AssignTradeRouteID hands out the number.
            EXPECT_EQ(routes[r].m_TradeRouteID, -1);
            EXPECT_EQ(routes[r].m_Value, 0);
        }
    }
}

TEST_F(AITransportRoutesTest, ARouteAndItsOppositeBecomeARoundTripAndAFurtherOppositeRouteJoinsIt)
{
    // Sharing slots depends on direction, so these two demands first form two routes. They are
    // then joined end to end, which gives four stops with the middle island listed twice.
    Transport().m_TransportDemands = {{kSouth, kEast, 40, 1000}, {kEast, kSouth, 41, 1000}};
    Transport().BuildRoutes();
    ASSERT_EQ(Transport().m_NewTransportRoutes.size(), 1u);
    EXPECT_EQ(StopIslands(Transport().m_NewTransportRoutes[0]), (std::vector<int32> {kSouth, kEast, kEast, kSouth}));

    // The joined route keeps its first two stops: a second route back joins too.
    Transport().m_TransportDemands = {
        {kEast, kSouth, 40, 1000}, {kSouth, kEast, 41, 1000}, {kSouth, kEast, 42, 119500}, {kNorth, kSouth, 43, 10}};
    // Wares 41 and 42 go the same way but weigh 1000 + 119500 = 120500 together, so they need a
    // route each. Both run opposite to the first route and are appended to it in turn: ware 41 at
    // stops 2 and 3, ware 42 at stops 4 and 5. The route from north has no opposite and stays
    // alone.
    Transport().BuildRoutes();
    const std::vector<AITransportRoute>& routes = Transport().m_NewTransportRoutes;
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(StopIslands(routes[0]), (std::vector<int32> {kEast, kSouth, kSouth, kEast, kSouth, kEast}));
    EXPECT_EQ(routes[0].m_Stops[2].m_Wares[0], 41);
    EXPECT_EQ(routes[0].m_Stops[4].m_Wares[0], 42);
    EXPECT_EQ(StopIslands(routes[1]), (std::vector<int32> {kNorth, kSouth}));
}

TEST_F(AITransportRoutesTest, AnUpdatedRouteKeepsItsNumberByItsStopIslandsEvenWhenItsWaresChanged)
{
    Transport().m_TransportRoutes = {TwoStopRoute(kEast, kSouth, kOre, 500, 7),
                                     TwoStopRoute(kNorth, kSouth, kIron, 5, 3)};
    // The new routes: the east route now carries iron; the north route goes elsewhere.
    Transport().m_NewTransportRoutes = {TwoStopRoute(kNorth, kEast, kIron, 5, -1),
                                        TwoStopRoute(kEast, kSouth, kIron, 900, -1)};
    // The call makes the new routes the current ones, in their own order, after handing over old
    // numbers. Number 3 disappears: the route from north carries the same ware and amount as
    // before, but its second stop changed from south to east.
    Transport().InheritRouteNumbers();
    ASSERT_EQ(Transport().m_TransportRoutes.size(), 2u);
    EXPECT_EQ(Transport().m_TransportRoutes[0].m_TradeRouteID, -1);
    EXPECT_EQ(Transport().m_TransportRoutes[1].m_TradeRouteID, 7);

    // Of two routes between the same islands the one with the same wares takes it.
    Transport().m_TransportRoutes = {TwoStopRoute(kEast, kSouth, kOre, 500, 4)};
    // The iron route stands first and matches by islands, so a plain first match would give it
    // number 4. The ore route is preferred although its amount fell from 500 to 100; amounts do
    // not count in the match.
    Transport().m_NewTransportRoutes = {TwoStopRoute(kEast, kSouth, kIron, 500, -1),
                                        TwoStopRoute(kEast, kSouth, kOre, 100, -1)};
    Transport().InheritRouteNumbers();
    EXPECT_EQ(Transport().m_TransportRoutes[0].m_TradeRouteID, -1);
    EXPECT_EQ(Transport().m_TransportRoutes[1].m_TradeRouteID, 4);
}

TEST_F(AITransportRoutesTest, TheUpdateNumbersItsRoutesOnceValuesThemByTheProfileAndKeepsTheirNumbers)
{
    const CProfileDataBuild* build = m_Computer.GetBuildProfile();
    ASSERT_NE(build, nullptr);
    // Ore: east has 2000 and south lacks 700, so 700 are carried. Iron: south's 300 go to north.
    // That gives two routes of one ware each, in ware order.
    SetBalance(kEast, kOre, 2000);
    SetBalance(kSouth, kOre, -700);
    SetBalance(kSouth, kIron, 300);
    SetBalance(kNorth, kIron, -300);
    Transport().UpdateTransportRoutes();
    ASSERT_EQ(Transport().m_TransportRoutes.size(), 2u);
    EXPECT_EQ(StopIslands(Transport().m_TransportRoutes[0]), (std::vector<int32> {kEast, kSouth}));
    // The value is twice the ware's priority in the build profile. The 700 and 300 kg carried do
    // not enter into it.
    EXPECT_EQ(Transport().m_TransportRoutes[0].m_Value, 2 * build->GetTransportRouteProductPriority(kOre));
    EXPECT_EQ(Transport().m_TransportRoutes[1].m_Value, 2 * build->GetTransportRouteProductPriority(kIron));
    // Each call numbers one route that has none yet, in list order, and returns the number. When
    // no such route is left it returns -1 and the counter stays as it is.
    EXPECT_EQ(Transport().AssignTradeRouteID(), 1);
    EXPECT_EQ(Transport().AssignTradeRouteID(), 2);
    EXPECT_EQ(Transport().AssignTradeRouteID(), -1) << "every route has its number";
    EXPECT_EQ(Transport().m_TradeRouteCounter, 2);

    // The next round's balances differ in amount only: the numbers stay.
    Resources().GetIslandDeadList(kSouth).AddToSlot(kOre, -100, 0);
    // South's ore deficit is now 700 + 100 = 800, which east's surplus of 2000 still covers. The
    // routes are built anew, so the number 1 seen below was inherited by matching the stop
    // islands.
    Transport().UpdateTransportRoutes();
    ASSERT_EQ(Transport().m_TransportRoutes.size(), 2u);
    EXPECT_EQ(Transport().m_TransportRoutes[0].m_TradeRouteID, 1);
    EXPECT_EQ(Transport().m_TransportRoutes[0].m_Stops[0].m_Amounts[0], 800);
    EXPECT_EQ(Transport().GetRouteStopCount(1), 2);
    // Routes are looked up by number and stops by zero-based index. Index 2 is one past the end of
    // a two-stop route, and number 3 was not given to any route; all such lookups answer -1.
    EXPECT_EQ(Transport().GetRouteStopIsland(1, 1), kSouth);
    EXPECT_EQ(Transport().GetRouteStopIsland(1, 2), -1);
    EXPECT_EQ(Transport().GetRouteStopIsland(1, -1), -1);
    EXPECT_EQ(Transport().GetRouteStopCount(3), -1);
    EXPECT_EQ(Transport().GetRouteStopIsland(3, 0), -1);
    EXPECT_EQ(Transport().AssignTradeRouteID(), -1);
}

TEST_F(AITransportRoutesTest, RoutesDemandsAndTheCounterAreNotSavedWhileSpecialAndProductRoutesAre)
{
    Transport().m_TransportRoutes = {TwoStopRoute(kEast, kSouth, kOre, 500, 1)};
    Transport().m_TradeRouteCounter = 1;
    Transport().m_TransportDemands = {{kEast, kSouth, kOre, 500}};
    Transport().AddSpecialTransportRoute(kIron, kHouse);
    Transport().m_ProductTransportRoute[1].m_srcIsland = kEast;
    // The block below ends the writer's life before the text is read back from the memory file.
    CTestMemoryFile file;
    {
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("m_TransportManager");
        ASSERT_TRUE(Transport().Serialize(out));
        out.EndElement("m_TransportManager");
    }
    // Loading goes into a second, freshly linked computer player, so nothing found there can be
    // left over from the one that was saved.
    CAIComputer loaded {kPlayer};
    loaded.LinkComponents();
    CTestMemoryFile stored(file.Text());
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("m_TransportManager"));
    ASSERT_TRUE(loaded.m_TransportManager.Serialize(in));
    in.EndElement("m_TransportManager");
    EXPECT_TRUE(loaded.m_TransportManager.m_TransportRoutes.empty());
    EXPECT_TRUE(loaded.m_TransportManager.m_TransportDemands.empty());
    // Routes and counter have to go together: with no route left, numbering can start at 1 again
    // without meeting an older number.
    EXPECT_EQ(loaded.m_TransportManager.m_TradeRouteCounter, 0);
    ASSERT_EQ(loaded.m_TransportManager.m_SpecialTransportRouteList.size(), 1u);
    EXPECT_EQ(loaded.m_TransportManager.m_SpecialTransportRouteList[0].m_ProductID, kIron);
    ASSERT_EQ(loaded.m_TransportManager.m_ProductTransportRoute.size(), 2u);
    EXPECT_EQ(loaded.m_TransportManager.m_ProductTransportRoute[1].m_srcIsland, kEast);
}

// --- The stop service ---------------------------------------------------------------------------

TEST_F(AITransportRoutesTest, AStopUnloadsTheShipFromItsLastSlotThenLoadsPerFactorTimesAmountOverSixtyTons)
{
    struct SCase {
        int32 m_Factor;
        int32 m_Amount;
        int32 m_Tons;
    };
    // The trader has 4 slots of 50 t: 200 t of room for one ware.
    const std::vector<SCase> cases = {
        {0, 60000, 200}, {0, 600, 40}, {-5, 600, 40}, {1000, 600, 10}, {1999, 600, 10}, {5000000, 600, 200},
        {4000, -60000, 0}, {4000, 10, 0},
    };
    CWarehouse* south = SouthWarehouse();
    ASSERT_NE(south, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        int32 hid = 0;
        CPropertyTransport* cargo = TraderNear(Kontor(kPlayer, kSouth), hid);
        ASSERT_NE(cargo, nullptr);
        // The ship arrives with two wares the route does not mention. They occupy two of its four
        // slots, so unless they were unloaded first there would be room for 100 t of ore at most
        // and the full-load cases would fail.
        cargo->AddGoods(kIron, 30, false, 0);
        cargo->AddGoods(8, 7, false, 0);
        SetStock(south, kOre, 190000);
        SetStock(south, kIron, 0);
        SetStock(south, 8, 0);
        // The three basic goods sit just below, exactly at and well below 20 t, so the check shows
        // that 20000 kg itself gets no extra ton.
        SetStock(south, 1, 19999);
        SetStock(south, 2, 20000);
        SetStock(south, 3, 5000);
        Transport().m_TransportRoutes = {TwoStopRoute(kSouth, kEast, kOre, cases[i].m_Amount, 5)};
        Transport().ServeRouteStop(5, 0, &m_Module, cases[i].m_Factor);
        EXPECT_EQ(south->GetStock(kIron), 30000) << i << " the cargo is in the warehouse";
        EXPECT_EQ(south->GetStock(8), 7000) << i;
        // The basic goods below 20 t get a ton each.
        EXPECT_EQ(south->GetStock(1), 20999) << i;
        EXPECT_EQ(south->GetStock(2), 20000) << i;
        EXPECT_EQ(south->GetStock(3), 6000) << i;
        // The warehouse holds 190 t of ore, less than the ship's 200 t of room, so the full-load
        // cases end at the stock.
        const int32 tons = std::min(cases[i].m_Tons, 190);
        EXPECT_EQ(cargo->GetAmountOf(kOre, 0), tons) << i;
        // The total equals the ore alone, so neither the old cargo nor another ware is left
        // aboard.
        EXPECT_EQ(cargo->GetGoodsTotal(), tons) << i;
        EXPECT_EQ(south->GetStock(kOre), 190000 - tons * 1000) << i;
        // The next case makes its own ship beside the same kontor, so this one is taken out first.
        GetHandleByHID(hid)->RequestRemoval();
    }
}

TEST_F(AITransportRoutesTest, AStopServesNothingWithoutTheRouteTheShipTheStopOrTheWarehouse)
{
    CWarehouse* south = SouthWarehouse();
    int32 hid = 0;
    CPropertyTransport* cargo = TraderNear(Kontor(kPlayer, kSouth), hid);
    cargo->AddGoods(kIron, 30, false, 0);
    // Ware 1 is far below 20 t and would gain a ton if any of the calls served the stop. Together
    // with the iron aboard it shows that neither half of the service ran.
    SetStock(south, 1, 100);
    Transport().m_TransportRoutes = {TwoStopRoute(kSouth, kEast, kOre, 60000, 5)};
    // Number 6 belongs to no route, and stops 2 and -1 lie outside the two-stop route 5. Each call
    // changes one condition and keeps the others valid.
    Transport().ServeRouteStop(6, 0, &m_Module, 0);
    Transport().ServeRouteStop(5, 2, &m_Module, 0);
    Transport().ServeRouteStop(5, -1, &m_Module, 0);
    // The eastern island has no warehouse of player 1.
    Transport().ServeRouteStop(5, 1, &m_Module, 0);
    Transport().ServeRouteStop(5, 0, nullptr, 0);
    // The last call has a valid route and stop and a module, but the module names no ship.
    m_Module.m_HID = -1;
    Transport().ServeRouteStop(5, 0, &m_Module, 0);
    EXPECT_EQ(cargo->GetAmountOf(kIron, 0), 30);
    EXPECT_EQ(south->GetStock(1), 100);
}

TEST_F(AITransportRoutesTest, BasicGoodsGoFromTheFirstWarehouseToTheSecondWhileTheShipLiesBesideTheFirst)
{
    CWarehouse* east = EastWarehouse();
    CWarehouse* south = SouthWarehouse();
    ASSERT_NE(east, nullptr);
    CHandle* southPost = Kontor(kPlayer, kSouth);
    int32 hid = 0;
    CPropertyTransport* cargo = TraderNear(southPost, hid);
    cargo->AddGoods(kIron, 12, false, 0);
    // One pair per ware 0 to 5, as the stock in kg of the first and then the second warehouse.
    // Ware 0 gives (12000 - 5000) / 1000 = 7 and ware 5 gives 1. Ware 1 would be negative, ware 2
    // has too little in the first warehouse, ware 3 sits exactly on the 20 t limit, and ware 4 has
    // 500 kg missing, which rounds down to 0.
    const std::vector<std::pair<int32, int32>> stocks = {{30000, 5000}, {30000, 15000}, {10000, 0}, {20000, 0},
                                                         {20001, 11500}, {25000, 11000}};
    for (int32 ware = 0; ware <= 5; ++ware) {
        SetStock(south, ware, stocks[ware].first);
        SetStock(east, ware, stocks[ware].second);
    }
    // Unload only: the cargo goes into the first warehouse, nothing comes aboard.
    Transport().ExchangeBasicGoods(southPost->m_ID, Kontor(kPlayer, kEast)->m_ID, &m_Module, 1);
    EXPECT_EQ(south->GetStock(kIron), 12000);
    EXPECT_TRUE(cargo->IsEmpty());
    Transport().ExchangeBasicGoods(southPost->m_ID, Kontor(kPlayer, kEast)->m_ID, &m_Module, 0);
    // (12000 - the second's stock) / 1000 tons where the first holds more than
    // 20 t and the second less than 20 t.
    const std::vector<int32> loaded = {7, 0, 0, 0, 0, 1};
    for (int32 ware = 0; ware <= 5; ++ware)
        EXPECT_EQ(cargo->GetAmountOf(ware, 0), loaded[ware]) << ware;

    // Ten tiles away from the first warehouse the ship is out of reach.
    cargo->ClearAll();
    GetHandleByHID(hid)->SetPosition(
        CFixedVector3(southPost->m_Position.m_x + 10 * kTile, 0, southPost->m_Position.m_z), true, true, false);
    // The stocks would still call for a load, as in the exchange before, and the cargo was
    // cleared, so an empty ship can only come from the distance.
    Transport().ExchangeBasicGoods(southPost->m_ID, Kontor(kPlayer, kEast)->m_ID, &m_Module, 0);
    EXPECT_TRUE(cargo->IsEmpty());
}

// --- Product transports ----------------------------------------------------------------------

TEST_F(AITransportRoutesTest, TheMainIslandDeliveryTakesTheBestIslandHoldingFortyTonsOfABasicGood)
{
    CWarehouse* east = EastWarehouse();
    CWarehouse* south = SouthWarehouse();
    // East stays one kg below 40 t in every basic good. South holds enough but is the main island,
    // the destination itself, and so cannot be the source.
    for (int32 ware = 0; ware <= 5; ++ware) {
        SetStock(east, ware, 39999);
        SetStock(south, ware, 50000);
    }
    // A marker value: a plan that fails must leave the stored route as it was.
    Transport().m_ProductTransportRoute[1].m_srcIsland = 77;
    EXPECT_EQ(Transport().PlanProductTransport(1), -1) << "no other island holds 40 t of wares 0 to 5";
    EXPECT_EQ(Transport().m_ProductTransportRoute[1].m_srcIsland, 77);

    SetStock(east, 2, 50000);
    SetStock(south, 2, 10000);
    // A return of 1 means the route entry was filled. The list has one entry per ware 0 to 5, and
    // just ware 2 is set because the other goods on the eastern island are still at 39999.
    EXPECT_EQ(Transport().PlanProductTransport(1), 1);
    const AIProductRoute& route = Transport().m_ProductTransportRoute[1];
    EXPECT_EQ(route.m_srcIsland, kEast);
    EXPECT_EQ(route.m_destIsland, kSouth);
    EXPECT_EQ(route.m_ProductList, (std::vector<int32> {0, 0, 23, 0, 0, 0}));
    // There are two product routes, so index 2 is out of range. Index 0 supplies building sites
    // and index 1 the main island.
    EXPECT_EQ(Transport().PlanProductTransport(2), -1);
    // While the balances are being calculated no plan is made, even though the stocks would allow
    // the same one as before.
    Resources().m_bIsUnderCalculation = true;
    EXPECT_EQ(Transport().PlanProductTransport(1), -1);
}

TEST_F(AITransportRoutesTest, ASiteSupplyNamesTheFirstOtherIslandHoldingMoreThanFiveTonsOfANeededWare)
{
    CWarehouse* east = EastWarehouse();
    CWarehouse* south = SouthWarehouse();
    SBuildCosts costs;
    // The costs come from the game's own check and are not written down here, so the test follows
    // the house's definition. They arrive as pairs of ware and kg and are spread over one entry
    // per ware.
    m_World->GetIsland(kSouth)->CheckBuildCosts(kPlayer, kHouse, costs, 1, false, false);
    ASSERT_FALSE(costs.goods.empty()) << "a house costs wood";
    BuildingListEntry entry;
    entry.m_GUIDs = {kHouse};
    entry.m_IslandID = kSouth;
    Resources().m_CurrentBuildingList.m_Sorted = {entry};
    std::vector<int32> need(68, 0);
    for (const auto& [ware, kg] : costs.goods)
        need[ware] += kg;
    // South gets exactly the price of one house and east nothing. One house can then be built from
    // local stock, and a second one lacks everything.
    for (int32 ware = 0; ware < 68; ++ware) {
        SetStock(south, ware, need[ware]);
        SetStock(east, ware, 0);
    }
    EXPECT_EQ(Transport().PlanProductTransport(0), -1) << "the main island has what the house costs";

    // Two houses: the second finds the stock the first planned to take.
    Resources().m_CurrentBuildingList.m_Sorted = {entry, entry};
    EXPECT_EQ(Transport().PlanProductTransport(0), -1) << "no island can supply";
    // Picks the first ware the house really costs, so the limit checks below do not depend on a
    // particular ware.
    int32 needed = -1;
    for (int32 ware = 0; ware < 68 && needed < 0; ++ware)
        if (need[ware] > 0)
            needed = ware;
    ASSERT_GE(needed, 0);
    // One kg above the limit of 5000. A single needed ware is enough to choose the island; it need
    // not hold the whole list.
    SetStock(east, needed, 5001);
    EXPECT_EQ(Transport().FindSupplyIsland(kSouth, need), kEast);
    EXPECT_EQ(Transport().PlanProductTransport(0), 1);
    const AIProductRoute& route = Transport().m_ProductTransportRoute[0];
    EXPECT_EQ(route.m_srcIsland, kEast);
    EXPECT_EQ(route.m_destIsland, kSouth);
    // The list holds the price of one house although two are queued: the first is covered by the
    // stock on the island, and the second asks for its full costs.
    EXPECT_EQ(route.m_ProductList, need);
    SetStock(east, needed, 5000);
    EXPECT_EQ(Transport().FindSupplyIsland(kSouth, need), -1) << "more than 5000 kg";
    // South now holds more than 5000 kg of the needed ware. It is still refused as its own
    // supplier but accepted when east is the destination.
    SetStock(south, needed, 9000);
    EXPECT_EQ(Transport().FindSupplyIsland(kSouth, need), -1) << "the destination is skipped";
    EXPECT_EQ(Transport().FindSupplyIsland(kEast, need), kSouth);
    EXPECT_EQ(Transport().FindSupplyIsland(kEast, std::vector<int32>(68, 0)), -1) << "no ware needed";
}

TEST_F(AITransportRoutesTest, AProductRouteComesAboardWithoutChargingAnyWarehouse)
{
    CWarehouse* south = SouthWarehouse();
    CHandle* post = Kontor(kPlayer, kSouth);
    int32 hid = 0;
    CPropertyTransport* cargo = TraderNear(post, hid);
    SetStock(south, 2, 50000);
    // One entry per ware. The stock of ware 5 is not set up, because loading does not look at what
    // the warehouse can give.
    Transport().m_ProductTransportRoute[1].m_ProductList = {0, 0, 23, 0, 0, 4};
    // Three calls that must load nothing: the last argument 1 skips loading, index 2 lies past the
    // two routes, and object id 0 names no kontor. The valid call below differs from each of them
    // in one argument.
    Transport().LoadProductRoute(hid, post->m_ID, 1, 1);
    Transport().LoadProductRoute(hid, post->m_ID, 2, 0);
    Transport().LoadProductRoute(hid, 0, 1, 0);
    EXPECT_TRUE(cargo->IsEmpty()) << "skipped, an index past the entries, no second object";
    Transport().LoadProductRoute(hid, post->m_ID, 1, 0);
    EXPECT_EQ(cargo->GetAmountOf(2, 0), 23);
    EXPECT_EQ(cargo->GetAmountOf(5, 0), 4);
    // The 23 aboard were not taken out of the warehouse. Whoever plans such a route must not count
    // on the source's stock falling here.
    EXPECT_EQ(south->GetStock(2), 50000);
}

// --- Active trade ---------------------------------------------------------------------------------

class AIActiveTradeTest : public AITransportRoutesTest {
protected:
    void SetUp() override
    {
        // Builds on the transport fixture, so the engine, the computer player and its linked
        // components exist before treaties and partner are set.
        AITransportRoutesTest::SetUp();
        // The treaty status is kept per player, so both sides have to be set.
        m_Engine->GetPlayer(kPlayer)->SetTreatyStatus(kHuman, TREATY_TRADETREATY);
        m_Engine->GetPlayer(kHuman)->SetTreatyStatus(kPlayer, TREATY_TRADETREATY);
        m_Post = Kontor(kHuman, kNorth);
        ASSERT_NE(m_Post, nullptr);
        MakeRoom(*m_Post);
        m_Partner = m_Post->GetCity();
        ASSERT_GE(m_Partner->GetUsableTradeSlotCount(), 3);
        m_Cargo = TraderNear(m_Post, m_Ship);
        const CProfileDataTrade* trade = m_Computer.GetTradeProfile();
        ASSERT_NE(trade, nullptr);
        m_Interval = trade->GetPriceRegionIntervall();
        // The test of the trade limit counts on exactly two trades, so the profile value is
        // checked here before any of them runs.
        ASSERT_EQ(trade->GetMaxActiveTradeCount(), 2);
        // Wares with a base price, none of them preferred.
        for (int32 ware = 7; ware < 68 && m_Wares.size() < 3; ++ware)
            if (GetWareScaledPrices(ware).m_goldPrice > 0 && !trade->GetPreferredWares().Has(ware))
                m_Wares.push_back(ware);
        ASSERT_EQ(m_Wares.size(), 3u);
        // For each ware the partner starts with 50 t and the computer player with a surplus of
        // 100. Buying and selling are therefore both possible until a test changes a slot, a stock
        // or the balance.
        for (const int32 ware : m_Wares) {
            SetStock(m_Partner, ware, 50000);
            m_Computer.m_RessourcenManager.m_GlobalDeadList.AddToSlot(ware, 100, 100);
        }
    }
    static int32 Base(int32 ware) { return GetWareScaledPrices(ware).m_goldPrice; }
    // The next draws of the AI's random numbers, the index left as it was.
    std::vector<int32> NextDraws(int32 count)
    {
        // The index is remembered and put back, so the trade called afterwards draws the very
        // numbers predicted here. The remainder by 140 keeps each draw at 139 or below, so a value
        // of 140 or more passes every time.
        const int32 index = m_Engine->GetAIRandomIndex();
        std::vector<int32> draws;
        for (int32 i = 0; i < count; ++i)
            draws.push_back(static_cast<int32>(m_Engine->NextAIRandom() % 140));
        m_Engine->SetAIRandomIndex(index);
        return draws;
    }
    // An index whose next two draws pass or fail against the values.
    void ChooseDraws(int32 firstValue, bool firstPasses, int32 secondValue, bool secondPasses)
    {
        // A trade passes if its value is strictly greater than the draw. The search tries every
        // start in the table of 1000 numbers and leaves the index at the first one that fits,
        // ready for the trade under test.
        for (int32 index = 0; index < 1000; ++index) {
            m_Engine->SetAIRandomIndex(index);
            const std::vector<int32> draws = NextDraws(2);
            if ((firstValue > draws[0]) == firstPasses && (secondValue > draws[1]) == secondPasses)
                return;
        }
        FAIL() << "no such draws in the table";
    }
    int64 Money(int32 player) const { return m_Engine->GetPlayer(player)->GetResource(0); }

    CHandle* m_Post = nullptr;
    CWarehouse* m_Partner = nullptr;
    CPropertyTransport* m_Cargo = nullptr;
    int32 m_Ship = 0;
    int32 m_Interval = 0;
    std::vector<int32> m_Wares;
};

TEST_F(AIActiveTradeTest, ItBuysWhatThePostSellsAndSellsWhatItBuysWithOneDrawEachInSlotOrder)
{
    ASSERT_EQ(m_Interval, 30) << "a percentage above the base price";
    const int32 buy = m_Wares[0];
    const int32 sell = m_Wares[1];
    // Bought at the base price: value 100, 10 t. Sold at the top of the price
    // region: value 100 + the difference in percent.
    const int32 sellPrice = Base(sell) + Base(sell) * m_Interval / 100;
    const int32 sellValue = (sellPrice - Base(sell)) * 100 / Base(sell) + 100;
    // In a slot, -1 means the post sells and 1 that it buys. The next number is the limit in tons,
    // kept back when selling and filled up to when buying, and the last one the price.
    m_Partner->SetFixedTradeSlot(0, buy, -1, 20, Base(buy));
    // The post buys up to 80 t: room for 30 above its 50.
    m_Partner->SetFixedTradeSlot(1, sell, 1, 80, sellPrice);
    ChooseDraws(100, true, sellValue, true);
    const int32 before = m_Engine->GetAIRandomIndex();
    const int64 ownMoney = Money(kPlayer);
    const int64 partnerMoney = Money(kHuman);
    Transport().ActiveTrade(m_Ship, m_Post->m_ID);
    // The index wraps at 1000, the length of the table, so the expected value has to wrap as well.
    EXPECT_EQ(m_Engine->GetAIRandomIndex(), (before + 2) % 1000) << "one draw a slot";
    EXPECT_EQ(m_Cargo->GetAmountOf(buy, 0), 10);
    EXPECT_EQ(m_Partner->GetStock(buy), 40000);
    // The amount is a tenth of the value in tons, so a value of 130 sells 13 t, limited by the
    // post's room of 80 - 50 = 30 t.
    const int32 sold = std::min(sellValue / 10, 30);
    EXPECT_EQ(m_Partner->GetStock(sell), 50000 + sold * 1000);
    EXPECT_EQ(m_Cargo->GetAmountOf(sell, 0), 0) << "selling takes nothing out of the cargo";
    EXPECT_EQ(Money(kPlayer), ownMoney) << "the computer player's money does not change";
    // The post earns the price of the 10 t it sold and pays for the tons it bought. The trade log
    // holds the same net sum under the computer player's id.
    EXPECT_EQ(Money(kHuman), partnerMoney + Base(buy) * 10 - sellPrice * sold);
    const CTradeLogEntry log = m_Partner->GetTradeLogEntry(kPlayer);
    EXPECT_EQ(log.GetGold(), Base(buy) * 10 - sellPrice * sold);

    // A failed first draw skips the buy; the sale still draws its own number.
    m_Cargo->ClearAll();
    // The sale can repeat in full: with a value of at most 130 the first one took 13 t or less, so
    // at least 17 t of the post's room are left. Had the skipped buy used no draw, the sale would
    // have met the failing number.
    ChooseDraws(100, false, sellValue, true);
    Transport().ActiveTrade(m_Ship, m_Post->m_ID);
    EXPECT_TRUE(m_Cargo->IsEmpty());
    EXPECT_EQ(m_Partner->GetStock(sell), 50000 + 2 * sold * 1000);
}

// A sale takes only what the partner holds above what its slot keeps: 50 t
// kept at 42 sells 8, kept at 45 offers 5 (too few to trade), and an empty
// warehouse sells nothing, so no goods come out of nothing.
TEST_F(AIActiveTradeTest, ASaleTakesOnlyTheStockAboveWhatTheSlotKeeps)
{
    const int32 buy = m_Wares[0];
    struct SCase {
        int32 m_Stock;
        int32 m_Keep;
        int32 m_Tons;
    };
    // The last case has 50 - 20 = 30 t to spare but trades 10, because the value of 100 sets the
    // amount. The stock is the limit in the first case, where 8 t are less than those 10.
    const SCase cases[] = {{50000, 42, 8}, {50000, 45, 0}, {0, 20, 0}, {50000, 20, 10}};
    for (const SCase& c : cases) {
        m_Cargo->ClearAll();
        SetStock(m_Partner, buy, c.m_Stock);
        m_Partner->SetFixedTradeSlot(0, buy, -1, c.m_Keep, Base(buy));
        // The helper needs two values; the draw for slot 0 is the one that decides here, and it
        // must pass so that a result of 0 comes from the stock.
        ChooseDraws(100, true, 100, true);
        const int64 partnerMoney = Money(kHuman);
        Transport().ActiveTrade(m_Ship, m_Post->m_ID);
        EXPECT_EQ(m_Cargo->GetAmountOf(buy, 0), c.m_Tons) << c.m_Stock << " kept " << c.m_Keep;
        EXPECT_EQ(m_Partner->GetStock(buy), c.m_Stock - c.m_Tons * 1000) << c.m_Keep;
        EXPECT_EQ(Money(kHuman), partnerMoney + Base(buy) * c.m_Tons) << c.m_Keep;
    }
}

TEST_F(AIActiveTradeTest, ItStopsAfterTheMostTradesAndSkipsAWareWithoutABasePriceWithoutADraw)
{
    for (int32 slot = 0; slot < 3; ++slot)
        m_Partner->SetFixedTradeSlot(slot, m_Wares[slot], -1, 20, Base(m_Wares[slot]) / 2);
    // Half the base price: value 150, above every draw.
    Transport().ActiveTrade(m_Ship, m_Post->m_ID);
    // A value of 150 gives 150 / 10 = 15 t. The slots are served in order, so the third one goes
    // without although its offer is as good.
    EXPECT_EQ(m_Cargo->GetAmountOf(m_Wares[0], 0), 15);
    EXPECT_EQ(m_Cargo->GetAmountOf(m_Wares[1], 0), 15);
    EXPECT_EQ(m_Cargo->GetAmountOf(m_Wares[2], 0), 0) << "at most two trades";

    // A GUID without a price: its relative difference has no base; no draw.
    m_Cargo->ClearAll();
    constexpr int32 kUnknownGuid = 987654;
    // The value divides by the base price, so a base of 0 must be sorted out first. This confirms
    // that the GUID really has none.
    ASSERT_EQ(Base(kUnknownGuid), 0);
    // The unknown ware is offered in both directions, so the buying and the selling path are both
    // covered.
    m_Partner->SetFixedTradeSlot(0, kUnknownGuid, -1, 20, 10);
    m_Partner->SetFixedTradeSlot(1, kUnknownGuid, 1, 20, 10);
    // Slot 2 still holds the cheap offer from above and would trade and draw, so it is emptied.
    m_Partner->SetFixedTradeSlot(2, 0, 0, 0, 0);
    const int32 before = m_Engine->GetAIRandomIndex();
    const int64 partnerMoney = Money(kHuman);
    Transport().ActiveTrade(m_Ship, m_Post->m_ID);
    EXPECT_EQ(m_Engine->GetAIRandomIndex(), before);
    EXPECT_TRUE(m_Cargo->IsEmpty());
    EXPECT_EQ(Money(kHuman), partnerMoney);

    // Without a trade treaty nothing is traded.
    m_Partner->SetFixedTradeSlot(0, m_Wares[0], -1, 20, Base(m_Wares[0]) / 2);
    // Slot 0 again holds an offer that beats every draw, so the missing treaty is what prevents
    // the trade. Lowering the status on the computer player's side is enough.
    m_Engine->GetPlayer(kPlayer)->SetTreatyStatus(kHuman, TREATY_PEACEPACT);
    Transport().ActiveTrade(m_Ship, m_Post->m_ID);
    EXPECT_TRUE(m_Cargo->IsEmpty());
}

TEST_F(AIActiveTradeTest, ItSellsOnlyWhatItHasASurplusOfAndNotBelowThePriceRegion)
{
    const int32 ware = m_Wares[0];
    const int32 top = Base(ware) + Base(ware) * m_Interval / 100;
    // Both posts have room (80 t wanted, 50 held): the price and the surplus decide.
    m_Partner->SetFixedTradeSlot(0, ware, 1, 80, top - 1);
    // Slot 0 pays one less than the top of the region, which is too little. Slot 1 pays three
    // times the base price, but the next line takes 100 off the surplus of 100, so there is
    // nothing to spare.
    m_Partner->SetFixedTradeSlot(1, m_Wares[1], 1, 80, 3 * Base(m_Wares[1]));
    m_Computer.m_RessourcenManager.m_GlobalDeadList.AddToSlot(m_Wares[1], -100, 0);
    const int32 before = m_Engine->GetAIRandomIndex();
    Transport().ActiveTrade(m_Ship, m_Post->m_ID);
    EXPECT_EQ(m_Partner->GetStock(ware), 50000);
    EXPECT_EQ(m_Partner->GetStock(m_Wares[1]), 50000);
    // Both slots are refused before a number is drawn. An extra draw would shift all later random
    // decisions.
    EXPECT_EQ(m_Engine->GetAIRandomIndex(), before);
}

TEST_F(AIActiveTradeTest, AShipInAnActiveTradeCannotBeDemolishedAndUnloadsIntoThePartnersWarehouse)
{
    m_Cargo->AddGoods(m_Wares[0], 9, false, 0);
    CHandle* ship = GetHandleByHID(m_Ship);
    m_Computer.m_TransportManager.SetShipTask(m_Ship, SHIPTASK_ACTIVETRADE, 0, false);
    ASSERT_EQ(m_Computer.m_TransportManager.GetShipTask(m_Ship), SHIPTASK_ACTIVETRADE);
    m_Engine->GetPlayer(kPlayer)->m_Type = PLAYERTYPE_COMPUTER;
    EXPECT_FALSE(ship->CanDemolish(false));
    // The same ship becomes removable as soon as it has another task, so the protection hangs on
    // the active trade and not on the ship or its cargo.
    m_Computer.m_TransportManager.SetShipTask(m_Ship, SHIPTASK_TRADEROUTE, 0, false);
    EXPECT_TRUE(ship->CanDemolish(false));
    Transport().UnloadShipAtKontor(m_Ship, m_Post->m_ID);
    EXPECT_TRUE(m_Cargo->IsEmpty());
    // Cargo counts in tons and stock in kg: 50000 + 9 * 1000. The goods go to the kontor that was
    // named, although it belongs to the other player.
    EXPECT_EQ(m_Partner->GetStock(m_Wares[0]), 59000);
}

TEST_F(AIActiveTradeTest, EachPartnerWithResidentsATreatyAndOfferedGoodsHasOneTurnBeforeTheRefill)
{
    constexpr int32 kSecond = 2;
    CPlayer* second = m_Engine->GetPlayer(kSecond);
    ASSERT_NE(second, nullptr);
    second->m_Type = PLAYERTYPE_HUMAN;
    // The second partner gets the treaty on the computer player's side only, and this is enough
    // for it to be chosen below.
    m_Engine->GetPlayer(kPlayer)->SetTreatyStatus(kSecond, TREATY_TRADETREATY);
    CHandle* eastPost = Make(kKontor, LandOf(kEast, 40), kSecond);
    ASSERT_NE(eastPost, nullptr);
    ASSERT_NE(eastPost->GetCity(), nullptr);
    m_World->GetIsland(kNorth)->SetResidentCount(kHuman, 5);
    m_World->GetIsland(kEast)->SetResidentCount(kSecond, 5);
    // Both partners already have residents and a treaty, so the missing offers alone lead to 0,
    // the answer for no kontor.
    EXPECT_EQ(Transport().FindTradeKontor(), 0) << "no slot offers goods";
    m_Partner->SetFixedTradeSlot(0, m_Wares[0], -1, 20, 10);
    // This post buys while the other one sells; either direction counts as an offer.
    eastPost->GetCity()->SetFixedTradeSlot(0, m_Wares[0], 1, 20, 10);
    // The list holds the partners still to be visited in this round. Emptying it makes the next
    // call fill it with both and take the first one out, which leaves player 2.
    Transport().m_UsedLastActivePlayer.clear();
    EXPECT_EQ(Transport().FindTradeKontor(), m_Post->m_ID);
    EXPECT_EQ(Transport().m_UsedLastActivePlayer, std::vector<int32> {kSecond});
    EXPECT_EQ(Transport().FindTradeKontor(), eastPost->m_ID);
    EXPECT_TRUE(Transport().m_UsedLastActivePlayer.empty());
    EXPECT_EQ(Transport().FindTradeKontor(), m_Post->m_ID) << "the list is filled again";
    // The refill above took the human's turn, so player 2 is the one left in the list. Without
    // residents it no longer qualifies, and the call returns 0 instead of going back to the
    // human's post.
    m_World->GetIsland(kEast)->SetResidentCount(kSecond, 0);
    EXPECT_EQ(Transport().FindTradeKontor(), 0) << "a partner without residents on its island";
}

} // namespace
