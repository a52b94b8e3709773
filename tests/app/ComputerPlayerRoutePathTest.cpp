// The computer player's transport route in the program's game: once player
// 1 holds the eastern island and its mine on the island's vein yields an
// iron ore surplus there, its "AIMain" plans the
// route from the eastern island to its home island, numbers it 1 and sends a
// free cargo ship along it: the ship loads at the eastern trading post and
// unloads at home, and the ore it takes out of the one warehouse goes into
// the other. Two games of the same ticks end alike; a savegame taken while
// the ship is on its way has no route until the next round plans and
// numbers it again, and the ship goes on along it. A route that a round
// leaves out comes back under a new number, and its ship sails it on.

#include "ComputerPlayerPathSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"
#include "Game/Player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int32 kEast = 3;
constexpr int32 kOre = 33;
constexpr int32 kVeinMine = 109703;
constexpr int32 kIronVein = 109702;
// What the route sea's level script stocks beside the new mine.
constexpr int32 kOreGiven = 25000;
constexpr int32 kTenGameMinutes = 6000;
constexpr int32 kFifteenGameMinutes = 9000;
// The first bundled map, and the sea whose level script takes the eastern
// mine and its ore away once the route runs and gives them back later.
constexpr const char16_t* kFirstIsles = u"data/maps/FirstIsles.www";
constexpr const char16_t* kRouteIsles = u"data/maps/RouteIsles.www";

class ComputerPlayerRoutePathTest : public CComputerPlayerPathFixture {
protected:
    CIsland* East() const { return World()->GetIsland(kEast); }
    CAITransportManager& Transport() const { return Computer()->m_TransportManager; }
    int32 EastKontor() const { return KontorOn(kEast); }
    int32 Ore(int32 islandId) const
    {
        const CWarehouse* warehouse = World()->GetIsland(islandId)->GetWarehouse(kPlayer);
        return warehouse ? warehouse->GetStock(kOre) : -1;
    }
    // Player 1's vein mine on the eastern island; 0 while it has none.
    int32 OwnMineOnEast() const
    {
        for (const CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == kVeinMine && object->m_PlayerID == kPlayer &&
                World()->GetIslandIDAtPosition(object->m_Position) == kEast)
                return object->m_ID;
        return 0;
    }
    bool VeinOnEast() const
    {
        for (const CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == kIronVein && World()->GetIslandIDAtPosition(object->m_Position) == kEast)
                return true;
        return false;
    }
    // The route number of the ship's entry; -1 without one.
    int32 RouteOf(int32 ship) const
    {
        for (const AIShipEntry& entry : Transport().GetShipList())
            if (entry.m_HID == ship)
                return entry.m_TradeRouteID;
        return -1;
    }
    // The ship player 1 has put on route 1; 0 while none.
    int32 RouteShip() const
    {
        for (const AIShipEntry& entry : Transport().GetShipList())
            if (entry.m_TradeRouteID == 1 && entry.m_Task == SHIPTASK_TRADEROUTE &&
                GetHandleByHID(entry.m_HID, World()))
                return entry.m_HID;
        return 0;
    }
    int32 Cargo(int32 hid) const
    {
        const CHandle* ship = GetHandleByHID(hid, World());
        const auto* cargo =
            ship ? dynamic_cast<const CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
        return cargo ? cargo->GetAmountOf(kOre, 0) : -1;
    }
    std::string Routes() const
    {
        std::vector<std::string> lines;
        Transport().GetDebugText(lines);
        std::ostringstream text;
        for (const std::string& line : lines)
            text << line << '\n';
        return text.str();
    }
    // The founding, and ticks until route 1 has its ship.
    void StartWithRouteShip(const char16_t* map = kFirstIsles)
    {
        ASSERT_TRUE(Start(map));
        ASSERT_NE(Computer(), nullptr);
        ASSERT_TRUE(TickUntilKontorOn(kEast, kTenGameMinutes)) << "player 1 founds its post on the eastern island";
        for (int32 tick = 0; tick < 3 * kTenGameMinutes && RouteShip() == 0; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        // The surplus is the ore of the mine it lays on the island's vein.
        EXPECT_NE(OwnMineOnEast(), 0);
        ASSERT_NE(RouteShip(), 0) << Routes();
    }
    // Ticks until the ship's ore changes from one side of zero to the other
    // (loaded: from none to some); the stocks before and after that tick.
    struct SChange {
        int32 m_Tick = -1;
        int32 m_Cargo = 0;
        int32 m_EastBefore = 0;
        int32 m_EastAfter = 0;
        int32 m_HomeBefore = 0;
        int32 m_HomeAfter = 0;
    };
    SChange TickUntilCargo(int32 ship, bool loaded, int32 limit)
    {
        SChange change;
        for (int32 tick = 0; tick < limit; ++tick) {
            const int32 before = Cargo(ship);
            const int32 east = Ore(kEast);
            const int32 home = Ore(kIsland);
            if (!Tick())
                break;
            const int32 after = Cargo(ship);
            if ((loaded && before == 0 && after > 0) || (!loaded && before > 0 && after == 0)) {
                change = {tick, loaded ? after : before, east, Ore(kEast), home, Ore(kIsland)};
                break;
            }
        }
        return change;
    }
};

TEST_F(ComputerPlayerRoutePathTest, PlayerOneCarriesTheEasternSurplusHomeAlongRouteOneInTheShipItSendsThere)
{
    ASSERT_NO_FATAL_FAILURE(StartWithRouteShip());
    const AITransportRoute* route = Transport().FindRoute(1);
    ASSERT_NE(route, nullptr) << Routes();
    ASSERT_GE(route->m_Stops.size(), 2u);
    EXPECT_EQ(route->m_Stops[0].m_Island, kEast) << Routes();
    EXPECT_EQ(route->m_Stops[1].m_Island, kIsland) << Routes();
    ASSERT_GE(route->m_Stops[0].m_Count, 1);
    EXPECT_EQ(route->m_Stops[0].m_Wares[0], kOre);
    EXPECT_GT(route->m_Stops[0].m_Amounts[0], 0);
    EXPECT_EQ(route->m_Stops[1].m_Amounts[0], -route->m_Stops[0].m_Amounts[0]);
    EXPECT_EQ(Transport().m_TradeRouteCounter, 1) << "numbered once, kept through the rounds";

    const int32 ship = RouteShip();
    const SChange load = TickUntilCargo(ship, true, kFifteenGameMinutes);
    ASSERT_GE(load.m_Tick, 0) << "the ship loads ore at the eastern trading post\n" << Routes();
    EXPECT_EQ(load.m_EastBefore - load.m_EastAfter, load.m_Cargo * 1000) << "the source stock falls by what it takes";
    const SChange unload = TickUntilCargo(ship, false, kFifteenGameMinutes);
    ASSERT_GE(unload.m_Tick, 0) << "and unloads it at home";
    EXPECT_EQ(unload.m_Cargo, load.m_Cargo);
    EXPECT_EQ(unload.m_HomeAfter - unload.m_HomeBefore, unload.m_Cargo * 1000)
        << "the destination's stock rises by the same amount";
    EXPECT_EQ(Transport().FindRoute(1), Transport().GetRouteAt(0)) << "still route 1";
    End();
}

TEST_F(ComputerPlayerRoutePathTest, TwoGamesOfTheSameTicksCarryTheOreAlikeAndEndWithTheSameChecksum)
{
    std::vector<int32> checksums;
    std::vector<std::string> states;
    std::vector<size_t> digests;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_NO_FATAL_FAILURE(StartWithRouteShip()) << run;
        const int32 ship = RouteShip();
        ASSERT_GE(TickUntilCargo(ship, true, kFifteenGameMinutes).m_Tick, 0) << run;
        for (int32 tick = 0; tick < 300; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        checksums.push_back(m_Control->m_GameEngine->GetCheckSumCounter().GetValue());
        std::ostringstream state;
        state << "ship " << ship << " ore " << Cargo(ship) << " east " << Ore(kEast) << " home " << Ore(kIsland)
              << " time " << m_Control->m_GameEngine->GetGameTime() << '\n'
              << Routes();
        states.push_back(state.str());
        digests.push_back(Digest());
        End();
    }
    EXPECT_EQ(checksums[0], checksums[1]);
    EXPECT_EQ(states[0], states[1]);
    EXPECT_EQ(digests[0], digests[1]);
}

TEST_F(ComputerPlayerRoutePathTest, ASavegameOnTheWayHasNoRouteUntilTheNextRoundAndTheShipGoesOnAlongIt)
{
    ASSERT_NO_FATAL_FAILURE(StartWithRouteShip());
    const int32 ship = RouteShip();
    const SChange load = TickUntilCargo(ship, true, kFifteenGameMinutes);
    ASSERT_GE(load.m_Tick, 0) << Routes();
    ASSERT_TRUE(Tick());
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/route.sww", true));
    std::vector<std::string> ranTexts;
    const std::vector<STickRecord> ran = RecordTicks(100, &ranTexts);

    End();
    ASSERT_TRUE(Start(u"savegames/route.sww"));
    ASSERT_NE(Computer(), nullptr);
    EXPECT_TRUE(Transport().m_TransportRoutes.empty()) << "routes are not saved";
    EXPECT_EQ(Transport().m_TradeRouteCounter, 0);
    EXPECT_EQ(RouteShip(), ship) << "the ship keeps its route number";
    EXPECT_EQ(Cargo(ship), load.m_Cargo) << "and its cargo";
    std::vector<std::string> againTexts;
    const std::vector<STickRecord> again = RecordTicks(100, &againTexts);
    ExpectSameTicksAfterLoad(ran, ranTexts, again, againTexts);
    // The next round plans the route again and numbers it 1 from the start.
    for (int32 tick = 0; tick < kTenGameMinutes && !Transport().FindRoute(1); ++tick)
        ASSERT_TRUE(Tick()) << tick;
    ASSERT_NE(Transport().FindRoute(1), nullptr);
    EXPECT_EQ(Transport().m_TradeRouteCounter, 1);
    const SChange unload = TickUntilCargo(ship, false, kFifteenGameMinutes);
    ASSERT_GE(unload.m_Tick, 0) << "the ship goes on along it and unloads at home\n" << Routes();
    EXPECT_EQ(unload.m_HomeAfter - unload.m_HomeBefore, unload.m_Cargo * 1000);
    End();
}

// A round whose demands leave the route out drops its number; when the
// surplus comes back the planner numbers the route anew (2), and the route's
// ship takes the new number at its next lap and carries the ore on. The
// surplus goes and comes back as the route sea's level script plays it: once
// a ship of player 1 carries ore, it tears the eastern mine down and empties
// the island's ore; three game minutes later it builds a new mine there and
// stocks 25 t of ore.
TEST_F(ComputerPlayerRoutePathTest, ARouteLeftOutForARoundIsNumberedAnewAndItsShipSailsItOn)
{
    ASSERT_NO_FATAL_FAILURE(StartWithRouteShip(kRouteIsles));
    const int32 ship = RouteShip();
    const int32 mine = OwnMineOnEast();
    ASSERT_NE(mine, 0);
    for (int32 tick = 0; tick < kTenGameMinutes && OwnMineOnEast() != 0; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    ASSERT_EQ(OwnMineOnEast(), 0) << "the script tears the mine down";
    EXPECT_EQ(GetHandleByHID(mine, World()), nullptr);
    EXPECT_EQ(Ore(kEast), 0) << "and empties the island's ore";
    EXPECT_TRUE(VeinOnEast()) << "the vein stays for the next mine";
    for (int32 tick = 0; tick < kTenGameMinutes && Transport().FindRoute(1); ++tick)
        ASSERT_TRUE(Tick()) << tick;
    ASSERT_EQ(Transport().FindRoute(1), nullptr) << "no surplus, no route\n" << Routes();
    ASSERT_EQ(OwnMineOnEast(), 0) << "the route is left out while the island has no mine";
    ASSERT_NE(GetHandleByHID(ship, World()), nullptr) << "the route ship lives";
    for (int32 tick = 0; tick < kTenGameMinutes && OwnMineOnEast() == 0; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    ASSERT_NE(OwnMineOnEast(), 0) << "the script builds a new mine";
    EXPECT_GE(Ore(kEast), kOreGiven) << "and stocks its ore";
    for (int32 tick = 0; tick < kTenGameMinutes && RouteOf(ship) < 2; ++tick)
        ASSERT_TRUE(Tick()) << tick;
    const int32 renumbered = RouteOf(ship);
    ASSERT_GE(renumbered, 2) << "the ship keeps waiting for route 1\n" << Routes();
    const AITransportRoute* route = Transport().FindRoute(renumbered);
    ASSERT_NE(route, nullptr) << Routes();
    EXPECT_EQ(route->m_Stops[0].m_Island, kEast);
    if (Cargo(ship) > 0) {
        ASSERT_GE(TickUntilCargo(ship, false, kFifteenGameMinutes).m_Tick, 0) << Routes();
    }
    const SChange load = TickUntilCargo(ship, true, kFifteenGameMinutes);
    ASSERT_GE(load.m_Tick, 0) << "the ship loads ore at the eastern trading post again\n" << Routes();
    End();
}

} // namespace
