// The trade-route commands through the program's own path: posted through
// the main control, executed at the tick by the world manager and the ship,
// checked against their sender in a session of several humans, saved with
// the players, and the same on every machine that is fed the same commands.

#include "app/GameCommands.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IntermediatePrices.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"

#include "LevelStartTestSupport.h"
#include "tests/Game/GamePropertyTestDoubles.h"
#include "tests/engine/base/InOutTestStream.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Drives the trade-route commands against a started game and reads the result from the players'
// route managers and the ship's property. Records take one of two ways in: Post sends them through
// the main control and runs ticks, while Dispatch hands one over together with a sender slot,
// which the ownership test needs. BuildRoute supplies the same route to the savegame test and the
// repeat-run test. It counts on a freshly started game, because its records name route and stop
// ids before these exist.
constexpr int32 kShip = 104001;
constexpr int32 kAddStop = 0x70000021;
constexpr int32 kCreate = 0x70000023;
constexpr int32 kWareSlot = 0x70000028;
// The two ship commands carry a ship's id in a0, whereas the 0x70000000 ones above carry the
// player there. Their owner therefore has to be found through the ship.
constexpr int32 kAssignRoute = 0x50000018;
constexpr int32 kRouteActive = 0x5000001A;
// Looked up during static initialization, before a fixture has run, so the lookup must not depend
// on data that a game start loads.
const int32 kWood = ProductFromName("Wood", -1);
const int32 kTools = ProductFromName("Tools", -1);

// Adds route helpers to the command fixture. Handles and route references belong to the current
// world, so fetch them again after another StartGame.
class RouteCommandsTest : public CCommandGameFixture
{
protected:
    // A single player game on the bundled map, ships with their property.
    void StartGame()
    {
        // The ship property is named for the pools because the tests cast a ship's property to
        // CPropertyShip and read its route fields. The macro is needed since a fatal assertion
        // inside a helper only leaves that helper.
        ASSERT_NO_FATAL_FAILURE(
            CCommandGameFixture::StartGame(new GamePropertyTest::CTestGamePools({PROPERTYTYPE_SHIP})));
        // Both warehouses serve as stops in BuildRoute: player 0's on island 1 and player 1's on
        // island 2.
        ASSERT_GE(Warehouse(1, 0), 0);
        ASSERT_GE(Warehouse(2, 1), 0);
    }
    CTradeRouteManager& Routes(int32 player) { return Player(player)->m_tradeRouteManager; }
    int32 Warehouse(int32 island, int32 player) { return World()->GetIsland(island)->GetWarehouseHID(player); }
    // Posts through the network engine and runs ticks until they came back.
    void Post(const std::vector<std::vector<int32>>& records)
    {
        for (const std::vector<int32>& record : records)
            m_Control->PostGameCommand(record);
        RunTicks(3);
    }
    static std::vector<int32> Command(int32 id, const std::vector<int32>& args)
    {
        // A record is the id, the argument count, then the arguments: Command(kCreate, {0}) gives
        // {0x70000023, 1, 0}. An empty list gives a count of 0, which is how the test makes a
        // command without a0.
        std::vector<int32> record {id, static_cast<int32>(args.size())};
        record.insert(record.end(), args.begin(), args.end());
        return record;
    }
    // The bundled ship of player 0 at sea off its warehouse.
    CHandle* MakeShip()
    {
        // The position is copied, so the offset of 12 * 4096 = 49152 on x and z leaves the
        // warehouse where it is.
        CFixedVector3 at = GetHandleByHID(Warehouse(1, 0), World())->m_Position;
        at.m_x += 12 * 4096;
        at.m_z += 12 * 4096;
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, kShip, 0, 0), World());
    }
    // Player 0's two-stop route between both warehouses with two settings
    // and the ship, all through the router.
    void BuildRoute(int32 shipHID)
    {
        // Order matters, as all six go out in one batch. The first record has -1 for the route and
        // so opens route 1; the later ones name that route and its stops 1 and 2. In a ware
        // setting the fourth argument is the slot, where -1 lands in slot 0 of a stop still empty.
        // With a route made beforehand, the fixed ids would miss.
        Post({Command(kAddStop, {0, -1, -1, -1, Warehouse(1, 0)}),
              Command(kAddStop, {0, 1, -1, 1, Warehouse(2, 1)}),
              Command(kWareSlot, {0, 1, 1, -1, kTools, 20, -1}),
              Command(kWareSlot, {0, 1, 2, -1, kTools, 20, 1}),
              Command(kWareSlot, {0, 1, 2, 3, kWood, -50, -1}),
              Command(kAssignRoute, {shipHID, 1})});
    }
    // Every player's routes in their stored form.
    std::string RoutesText()
    {
        // The file outlives the archive, whose scope ends before the text is read. All players are
        // written, so a command that changed the wrong player's routes shows up too.
        CTestMemoryFile file;
        {
            CInOut archive;
            EXPECT_TRUE(archive.Open(&file, false, true, false));
            for (int32 i = 0; i < CPlayer::kPlayerCount; ++i)
                archive.SerializeNamedMember("m_tradeRouteManager", Player(i)->m_tradeRouteManager);
        }
        return file.Text();
    }
};

} // namespace

// Create, assign and activate are first sent from the wrong slot and later, unchanged, from the
// right one. This shows that the sender caused the refusal and not a malformed record.
TEST_F(RouteCommandsTest, RouteCommandsActOnlyForTheSendersOwnPlayer)
{
    StartGame();
    TwoHumanSession();
    // The sender check concerns sessions of several humans; with one human slot the refusals below
    // would not be tested.
    ASSERT_GT(m_Control->m_NetEngine.CountHumanSlots(), 1);
    Dispatch(Command(kCreate, {0}), 1);
    EXPECT_EQ(Routes(0).GetRouteCount(), 0) << "slot 1 naming player 0 is dropped";
    Dispatch(Command(kCreate, {1}), 1);
    ASSERT_EQ(Routes(1).GetRouteCount(), 1);
    EXPECT_EQ(Routes(1).m_TradeRoutes[0].m_id, 1);
    // Every route command names its player in a0; one without a0 is dropped.
    Dispatch(Command(kAddStop, {0, 1, -1, -1, Warehouse(1, 0)}), 1);
    Dispatch(Command(kAddStop, {1, 1, -1, -1, Warehouse(1, 0)}), 1);
    Dispatch(Command(kCreate, {}), 1);
    EXPECT_EQ(Routes(0).GetRouteCount(), 0);
    EXPECT_EQ(Routes(1).m_TradeRoutes[0].m_Waypoints.size(), 1u);
    // The same from player 0's own slot runs.
    Dispatch(Command(kCreate, {0}), 0);
    ASSERT_EQ(Routes(0).GetRouteCount(), 1);
    const int32 own = Routes(0).m_TradeRoutes[0].m_id;
    // A ship's route and its trading: only the ship's owner's slot acts.
    int32 ship = -1;
    // Keeps the first ship of the wanted kind: once ship is set, the condition fails for the rest.
    // Ids without an object are skipped.
    for (const int32 hid : Player(0)->m_Ships)
        if (const CHandle* object = GetHandleByHID(hid, World()); ship == -1 && object && object->m_GUID == kShip)
            ship = hid;
    ASSERT_NE(ship, -1) << "the bundled map gives player 0 its trade ship";
    auto* property = dynamic_cast<CPropertyShip*>(GetHandleByHID(ship, World())->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(property, nullptr);
    Dispatch(Command(kAssignRoute, {ship, own}), 1);
    EXPECT_EQ(property->m_tradeRouteID, -1) << "slot 1 giving player 0's ship a route is dropped";
    Dispatch(Command(kAssignRoute, {ship, own}), 0);
    EXPECT_EQ(property->m_tradeRouteID, own);
    Dispatch(Command(kRouteActive, {ship, 1}), 1);
    // Also shows that assigning a route does not by itself switch trading on.
    EXPECT_FALSE(property->m_isTradeRouteActive) << "slot 1 switching player 0's trading is dropped";
    Dispatch(Command(kRouteActive, {ship, 1}), 0);
    EXPECT_TRUE(property->m_isTradeRouteActive);
    // The console of this machine is not checked.
    Dispatch(Command(kCreate, {0}), GAMECMD_SENDER_DIRECT);
    EXPECT_EQ(Routes(0).GetRouteCount(), 2);
    // The result is the position of the argument that holds the player: 0 for a0, 1 for a1, and -1
    // for 0x70000020, which has none.
    EXPECT_EQ(GetWorldCommandPlayerIndex(0x70000021), 0);
    EXPECT_EQ(GetWorldCommandPlayerIndex(0x70000028), 0);
    EXPECT_EQ(GetWorldCommandPlayerIndex(0x70000020), -1);
    EXPECT_EQ(GetWorldCommandPlayerIndex(0x70000029), 1) << "the diplomatic action names its player in a1";
    EXPECT_EQ(GetWorldCommandPlayerIndex(CWorldManager::kCmdStepTreatyDown), 0);
}

TEST_F(RouteCommandsTest, ATwoStopRouteWithSettingsAndAShipSurvivesTheSavegameWithTheMarketTable)
{
    StartGame();
    CHandle* ship = MakeShip();
    ASSERT_NE(ship, nullptr);
    auto* property = dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(property, nullptr);
    BuildRoute(ship->m_ID);

    ASSERT_EQ(Routes(0).GetRouteCount(), 1);
    const CTradeRoute& route = Routes(0).m_TradeRoutes[0];
    ASSERT_EQ(route.m_Waypoints.size(), 2u);
    EXPECT_EQ(route.m_Waypoints[0].GetTarget(true), Warehouse(1, 0));
    EXPECT_EQ(route.m_Waypoints[1].GetTarget(true), Warehouse(2, 1));
    EXPECT_EQ(route.m_Waypoints[1].m_kontorID.playerID, 1);
    // The fields are product, direction, amount and a last 0. The setting for slot 3 was sent as
    // -50 with -1 and is held as amount 50 with direction -1.
    EXPECT_EQ(route.m_Waypoints[0].m_ware[0], (STradeSlot {kTools, -1, 20, 0}));
    EXPECT_EQ(route.m_Waypoints[1].m_ware[0], (STradeSlot {kTools, 1, 20, 0}));
    EXPECT_EQ(route.m_Waypoints[1].m_ware[3], (STradeSlot {kWood, -1, 50, 0}));
    EXPECT_EQ(route.m_Ships, (std::vector<int32> {ship->m_ID}));
    EXPECT_EQ(property->m_tradeRouteID, 1);
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, 1);
    CIntermediatePrices* prices = m_Engine->GetIntermediatePrices();
    ASSERT_NE(prices, nullptr);
    prices->Init();
    prices->Recompute();
    // An empty table would make the comparison after loading pass without proving anything.
    ASSERT_FALSE(prices->GetPrices().empty());

    // Runs once for the text form and once for the binary form.
    for (const bool binary : {false, true}) {
        CTestMemoryFile file;
        {
            CInOut archive;
            ASSERT_TRUE(archive.Open(&file, false, true, binary));
            for (int32 i = 0; i < CPlayer::kPlayerCount; ++i) {
                CZQString name;
                name.Format("Player%d", i);
                archive.SerializeNamedMember(name.GetString(), *Player(i));
            }
            prices->Serialize(archive);
        }
        CGameEngine other(nullptr, nullptr, nullptr);
        {
            CTestMemoryFile input(file.Bytes());
            CInOut archive;
            ASSERT_TRUE(archive.Open(&input, true, true, binary));
            // Reads in the order and under the names used for writing, "Player0" onwards, with the
            // prices after the players.
            for (int32 i = 0; i < CPlayer::kPlayerCount; ++i) {
                CZQString name;
                name.Format("Player%d", i);
                ASSERT_TRUE(archive.SerializeNamedMember(name.GetString(), *other.GetPlayer(i)));
            }
            ASSERT_TRUE(other.GetIntermediatePrices()->Serialize(archive));
        }
        EXPECT_EQ(other.GetPlayer(0)->m_tradeRouteManager, Routes(0)) << binary;
        EXPECT_EQ(other.GetIntermediatePrices()->GetPrices(), prices->GetPrices()) << "the market table";
        EXPECT_EQ(other.GetIntermediatePrices()->GetCounter(), 0);
        // The counter must come back as well: at 1, the next route gets id 2 instead of repeating
        // the id of the loaded one.
        EXPECT_EQ(other.GetPlayer(0)->m_tradeRouteManager.m_idCounter, 1);
        EXPECT_EQ(other.GetPlayer(0)->m_tradeRouteManager.m_TradeRoutes[0].m_Waypoints[1].m_id, 2);
        // Points the global at the fixture's engine again, as the local engine ends with this
        // round.
        g_GameEngine = m_Engine;
    }
}

// Plays one command sequence in two games started one after the other and compares the stored
// routes of all players as text.
TEST_F(RouteCommandsTest, TwoWorldsFedTheSameCommandsEndWithEqualRoutes)
{
    std::string first;
    for (int32 run = 0; run < 2; ++run) {
        StartGame();
        CHandle* ship = MakeShip();
        ASSERT_NE(ship, nullptr);
        BuildRoute(ship->m_ID);
        // Route 1 exists from BuildRoute, so the create makes route 2. The name travels as one
        // character per argument with a closing 0. 0x70000024 then takes route 1 away, leaving
        // "Sud" at index 0, while the id counter stays at 2 although one route is left.
        Post({Command(kCreate, {0}), Command(0x70000027, {0, 2, 'S', 'u', 'd', 0}),
              Command(0x70000022, {0, 2, -1, -1, -409600, 204800}), Command(0x70000024, {0, 1}),
              Command(kCreate, {1}), Command(0x70000026, {0, 2, 1})});
        ASSERT_EQ(Routes(0).GetRouteCount(), 1);
        EXPECT_EQ(Routes(0).m_idCounter, 2);
        EXPECT_EQ(Routes(0).m_TradeRoutes[0].m_Name, CZQStringW(u"Sud"));
        const std::string text = RoutesText();
        if (run == 0)
            first = text;
        else
            EXPECT_EQ(text, first);
    }
}
