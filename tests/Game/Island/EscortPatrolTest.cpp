// Escort and patrol of ships on the open sea of the bundled map: the
// formation places, the speed of a lagging escort, the call for help of a
// patrol group, pause and resume, a patrol of one point, the shown outline of
// the patrol way, and the orders as object commands.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Player.h"
#include "engine/base/FixedPoint.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

using namespace WalkingTest;

namespace
{

constexpr int32 kWarship = 110000;
constexpr int64 kDegree = 4096;
// The bundled balancing.
constexpr int64 kGroupRadius = 6 * kTile;
constexpr int64 kHelpDistance = 20 * kTile;

class EscortPatrolTest : public CWalkingWorld
{
protected:
    // The middle of the open sea west of the south island, free for 20 tiles around.
    static CFixedVector2 Sea(int64 dx = 0, int64 dz = 0)
    {
        return CFixedVector2((32 + dx) * kTile + kTile / 2, (90 + dz) * kTile + kTile / 2);
    }
    CHandle* Ship(int32 guid, const CFixedVector2& at, int32 player = 0, int64 direction = 0)
    {
        CHandle* ship = Make(guid, at, player, direction);
        EXPECT_NE(ShipOf(ship), nullptr);
        return ship;
    }
    static CPropertyShip* ShipOf(const CBaseObject* object)
    {
        return object ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    }
    static CPropertyShipCombat* CombatOf(const CBaseObject* object)
    {
        return object ? dynamic_cast<CPropertyShipCombat*>(object->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
    }
    void Command(CHandle* object, std::vector<int32> words)
    {
        words.insert(words.begin() + 1, static_cast<int32>(words.size() - 1));
        object->HandleMessage(words.data(), CHandle::kSenderDirect);
    }
    void AddPoint(CHandle* ship, int32 partner, const CFixedVector2& point)
    {
        Command(ship, {OBJECTCMD_PATROL_POINT, ship->m_ID, partner, static_cast<int32>(point.m_x),
                       static_cast<int32>(point.m_z)});
    }
    void War(int32 a, int32 b)
    {
        m_Engine->GetPlayer(a)->SetTreatyStatus(b, TREATY_WAR);
        m_Engine->GetPlayer(b)->SetTreatyStatus(a, TREATY_WAR);
    }
    void Place(CHandle* ship, const CFixedVector2& at)
    {
        ship->SetPosition(CFixedVector3(at.m_x, 0, at.m_z), true, false, false);
        Walking(ship)->Stop();
    }
    static CFixedVector2 Ground(const CBaseObject* object) { return CFixedVector2(object->m_Position.m_x, object->m_Position.m_z); }
};

} // namespace

TEST_F(EscortPatrolTest, EightEscortsTakeEightPlacesAndEscortsEightHIDsApartShareOne)
{
    CHandle* lead = Ship(kShip, Sea());
    ASSERT_NE(lead, nullptr);
    // Nine escorts of consecutive HIDs, each ordered from just outside its
    // place so that no other ship or way lies on its line; the first eight
    // stay, the ninth shares a slot with the first.
    std::vector<CHandle*> escorts;
    std::map<int32, CFixedVector2> places;
    for (int32 i = 0; i < 9; ++i) {
        CHandle* escort = Ship(kShip, Sea(-15, 15));
        ASSERT_NE(escort, nullptr);
        const int64 angle = (escort->m_ID % 8) * 45 * kDegree;
        const CFixedVector2 out(Sea().m_x + FixedMul64(FixedCos(angle), 10 * kTile),
                                Sea().m_z + FixedMul64(FixedSin(angle), 10 * kTile));
        Place(escort, out);
        Command(escort, {OBJECTCMD_ESCORT, escort->m_ID, lead->m_ID});
        CPropertyShip* ship = ShipOf(escort);
        EXPECT_EQ(ship->m_EscortPatrol, 1);
        EXPECT_TRUE(ship->IsEscorting());
        EXPECT_EQ(ship->GetEscortLead(), lead);
        EXPECT_EQ(ship->GetEscortLeadPosition(), Ground(lead));
        // The standing lead's place ahead is its own position; the slot angle is HID mod 8 eighths.
        const CFixedVector2 expected(Sea().m_x + FixedMul64(FixedCos(angle), kGroupRadius),
                                     Sea().m_z + FixedMul64(FixedSin(angle), kGroupRadius));
        EXPECT_EQ(ship->GetFormationPlace(Sea()), expected);
        // The order went to the walking property (the planner may end the way short of it).
        EXPECT_EQ(Walking(escort)->GetRequest().m_FinalPos, expected) << escort->m_ID;
        places[escort->m_ID] = expected;
        escorts.push_back(escort);
    }
    std::set<int32> slots;
    for (CHandle* escort : escorts)
        slots.insert(escort->m_ID % 8);
    ASSERT_EQ(slots.size(), 8u) << "nine ships of consecutive HIDs fill every slot";
    for (CHandle* a : escorts)
        for (CHandle* b : escorts)
            EXPECT_EQ(places[a->m_ID] == places[b->m_ID], a->m_ID % 8 == b->m_ID % 8) << a->m_ID << " " << b->m_ID;
    EXPECT_EQ(ShipOf(lead)->m_setGuards.size(), 9u);
    EXPECT_GE(m_Engine->GetPlayer(0)->GetFirstActionTime(PLAYERACTION_USEDESCORT), 0);

    // Stopping leaves the lead's guards; a lead that is gone ends the escort.
    CPropertyShip* first = ShipOf(escorts[0]);
    first->StopEscort();
    EXPECT_EQ(first->m_EscortPatrol, 0);
    EXPECT_EQ(first->GetEscortLead(), nullptr);
    EXPECT_EQ(first->GetEscortLeadPosition(), CFixedVector2(-1, -1));
    EXPECT_EQ(ShipOf(lead)->m_setGuards.count(escorts[0]->m_ID), 0u);
    const int32 leadHID = lead->m_ID;
    m_World->RemoveObjectByHID(leadHID);
    CPropertyShip* second = ShipOf(escorts[1]);
    second->EscortPatrolStep();
    EXPECT_EQ(second->m_EscortPatrol, 0);
    EXPECT_EQ(second->m_iEscortLead, 0);
}

TEST_F(EscortPatrolTest, ALaggingEscortSailsFasterAndOneFarBehindOrAheadHasNoLimit)
{
    // The rule itself: the lag in tiles against the limit for a lead of speed 4096.
    struct SCase {
        int64 lag;
        int64 limit;
    };
    const SCase cases[] = {
        {12 * kTile, 7168},       // 1.75 times
        {0, 4096},                // in place
        {8 * kTile, 6144},
        {-8 * kTile, 2048},       // ahead: slower
        {-12 * kTile, 4096},      // from 12 tiles ahead on the lead's own speed
        {-12 * kTile + 1, 1025},  // just inside: 4096 - 4096 * (12 tiles - 1) / 16 tiles, toward zero
        {16 * kTile - 1, 8191},
        {16 * kTile, 0},          // 16 tiles or more behind: no limit
        {-16 * kTile, 0},         // 16 tiles or more ahead: no limit
        {48 * kTile, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CPropertyShip::GetEscortSpeedLimit(c.lag, 4096), c.limit) << c.lag;

    // On the sea: the lead heads along x at a lowered speed.
    CHandle* lead = Ship(kShip, Sea(), 0, 0);
    Walking(lead)->SetSpeed(2048, true);
    struct SPlace {
        int64 dx, dz;
        int64 restriction;
    };
    const SPlace places[] = {
        {-20, 0, 2048 + 2048 * 12 / 16},  // 20 tiles behind: lag 12 tiles
        {0, 8, 2048},                     // 8 tiles beside: lag 0
        {-24, 0, 0},                      // lag 16 tiles
        {16, 0, 0},                       // 16 tiles ahead
    };
    for (const SPlace& p : places) {
        CHandle* escort = Ship(kShip, Sea(p.dx, p.dz));
        CPropertyShip* ship = ShipOf(escort);
        ship->StartEscort(lead->m_ID);
        EXPECT_EQ(ship->m_iEscortPatrolSpeedRestriction, p.restriction) << p.dx << " " << p.dz;
        // The walking speed is the ship's own, capped at the restriction.
        const int64 own = Walking(escort)->GetUpgradedWalkingSpeed();
        EXPECT_EQ(Walking(escort)->m_SpeedFactor, p.restriction > 0 ? std::min(own, p.restriction) : own);
        ship->StopEscort();
        EXPECT_EQ(Walking(escort)->m_SpeedFactor, own) << "the limit ends with the escort";
    }
}

TEST_F(EscortPatrolTest, AnAttackedPatrolShipCallsTheFreeMembersWithinHelpDistance)
{
    War(0, 1);
    // The group, each ship at least the watch distance from the others:
    // two free members within help distance, one that already fights, one too far.
    CHandle* caller = Ship(kWarship, Sea());
    CHandle* near = Ship(kWarship, Sea(12, 0));
    CHandle* fighting = Ship(kWarship, Sea(0, 12));
    CHandle* far = Ship(kWarship, Sea(-21, 0));
    CHandle* behind = Ship(kWarship, Sea(-10, -10));
    for (CHandle* member : {caller, near, fighting, far, behind})
        AddPoint(member, caller->m_ID, Ground(member));
    for (CHandle* member : {near, fighting, far, behind}) {
        EXPECT_EQ(ShipOf(member)->m_EscortPatrol, 2);
        EXPECT_EQ(ShipOf(member)->m_setGuards.count(caller->m_ID), 1u);
    }
    EXPECT_EQ(ShipOf(caller)->m_setGuards, (std::set<int32> {near->m_ID, fighting->m_ID, far->m_ID, behind->m_ID}));
    ASSERT_GT(CFixedVector2::Distance(Ground(caller), Ground(far)), kHelpDistance);
    CHandle* enemy = Ship(kWarship, Sea(0, -8), 1);
    CHandle* other = Ship(kWarship, Sea(4, 20), 1);
    ShipOf(fighting)->m_EscortPatrol = 5;
    ShipOf(fighting)->m_iEscortEnemy = other->m_ID;

    // The damage reaches the caller through its hit points.
    caller->GetHitpointsProperty()->ChangeHitpoints(-10, 1, enemy->m_ID, false);
    for (CHandle* helper : {caller, near, behind}) {
        EXPECT_EQ(ShipOf(helper)->m_iEscortEnemy, enemy->m_ID) << helper->m_ID;
        EXPECT_EQ(CombatOf(helper)->m_TargetHID, enemy->m_ID) << helper->m_ID;
        EXPECT_EQ(ShipOf(helper)->m_iEscortPatrolSpeedRestriction, 0);
    }
    EXPECT_EQ(ShipOf(caller)->m_EscortPatrol, 4);
    EXPECT_EQ(ShipOf(near)->m_EscortPatrol, 5);
    EXPECT_EQ(ShipOf(behind)->m_EscortPatrol, 5);
    EXPECT_EQ(ShipOf(fighting)->m_iEscortEnemy, other->m_ID) << "a member that fights is not called";
    EXPECT_EQ(ShipOf(far)->m_EscortPatrol, 2);
    EXPECT_EQ(ShipOf(far)->m_iEscortEnemy, 0);
    EXPECT_NE(CombatOf(far)->m_TargetHID, enemy->m_ID);

    // A change without an attacker (a repair) calls nobody.
    ShipOf(far)->CallGuards(-1);
    EXPECT_EQ(ShipOf(far)->m_EscortPatrol, 2);

    // A helper that leaves the follow distance of its way gives up and takes its nearest point.
    Place(near, Sea(12, 25));
    ShipOf(near)->EscortPatrolStep();
    EXPECT_EQ(ShipOf(near)->m_EscortPatrol, 2);
    EXPECT_EQ(ShipOf(near)->m_iEscortEnemy, 0);
    EXPECT_EQ(ShipOf(near)->m_iEscortLead, 0);
}

TEST_F(EscortPatrolTest, APatrolShipSpotsAnEnemyWithinItsWatchAndEscortsDefendTheirLead)
{
    War(0, 1);
    CHandle* patrol = Ship(kWarship, Sea());
    AddPoint(patrol, patrol->m_ID, Sea(2, 0));
    EXPECT_EQ(ShipOf(patrol)->m_EscortPatrol, 2);
    EXPECT_TRUE(ShipOf(patrol)->m_setGuards.empty()) << "its own HID is no partner";
    CHandle* enemy = Ship(kWarship, Sea(0, 11), 1);
    ShipOf(patrol)->EscortPatrolStep();
    EXPECT_EQ(ShipOf(patrol)->m_EscortPatrol, 2) << "11 tiles lie outside the watch of 10";
    Place(enemy, Sea(0, 9));
    ShipOf(patrol)->EscortPatrolStep();
    EXPECT_EQ(ShipOf(patrol)->m_EscortPatrol, 4);
    EXPECT_EQ(ShipOf(patrol)->m_iEscortEnemy, enemy->m_ID);
    EXPECT_EQ(CombatOf(patrol)->m_TargetHID, enemy->m_ID);

    // An attacked lead turns its escorts on the attacker.
    CHandle* lead = Ship(kShip, Sea(-15, 15));
    CHandle* escort = Ship(kWarship, Sea(-15, 9));
    ShipOf(escort)->StartEscort(lead->m_ID);
    lead->GetHitpointsProperty()->ChangeHitpoints(-100, 1, enemy->m_ID, false);
    EXPECT_EQ(ShipOf(escort)->m_EscortPatrol, 3);
    EXPECT_EQ(ShipOf(escort)->m_iEscortEnemy, enemy->m_ID);
    EXPECT_EQ(CombatOf(escort)->m_TargetHID, enemy->m_ID);
    // Farther from its lead than "EscortGroupAttackCancel" it follows again.
    Place(escort, Sea(-15 + 31, 15));
    ShipOf(escort)->EscortPatrolStep();
    EXPECT_EQ(ShipOf(escort)->m_EscortPatrol, 1);
}

TEST_F(EscortPatrolTest, PausingAndResumingAPatrolSailsOnTowardTheSamePoint)
{
    CHandle* ship = Ship(kShip, Sea());
    CPropertyShip* property = ShipOf(ship);
    const std::vector<CFixedVector2> way {Sea(10, 0), Sea(0, 10), Sea(-10, 0)};
    for (const CFixedVector2& point : way)
        AddPoint(ship, ship->m_ID, point);
    EXPECT_EQ(property->ptPatrolWay, way);
    EXPECT_EQ(property->m_iEscortLead, 0);
    EXPECT_EQ(Walking(ship)->GetFinalTarget(), way[0]);
    EXPECT_GE(m_Engine->GetPlayer(0)->GetFirstActionTime(PLAYERACTION_USEDPATROL), 0);
    Tick(20);
    ASSERT_TRUE(Walking(ship)->IsMoving());

    Command(ship, {OBJECTCMD_PATROL_PAUSE, ship->m_ID});
    EXPECT_EQ(property->m_EscortPatrol, 6);
    EXPECT_TRUE(property->IsPatrolPaused());
    EXPECT_TRUE(property->IsPatrolling());
    Tick(2);
    EXPECT_FALSE(Walking(ship)->IsMoving());
    // While paused the step does nothing.
    property->EscortPatrolStep();
    EXPECT_FALSE(Walking(ship)->IsMoving());

    Command(ship, {OBJECTCMD_PATROL_PAUSE, ship->m_ID});
    EXPECT_EQ(property->m_EscortPatrol, 2);
    EXPECT_EQ(property->m_iEscortLead, 0);
    EXPECT_EQ(Walking(ship)->GetFinalTarget(), way[0]);
    Tick(2);
    EXPECT_TRUE(Walking(ship)->IsMoving());

    // A stop order pauses the patrol too; clearing it ends it and empties the way.
    ship->StopAction(1);
    EXPECT_EQ(property->m_EscortPatrol, 6);
    Command(ship, {OBJECTCMD_CLEAR_PATROL, ship->m_ID});
    EXPECT_EQ(property->m_EscortPatrol, 0);
    EXPECT_TRUE(property->ptPatrolWay.empty());
    EXPECT_FALSE(property->IsPatrolling());
}

TEST_F(EscortPatrolTest, APatrolOfOnePointHoldsWithinFiveTilesOfIt)
{
    CHandle* near = Ship(kShip, Sea());
    AddPoint(near, near->m_ID, Sea(4, 0));
    EXPECT_EQ(ShipOf(near)->m_EscortPatrol, 2);
    EXPECT_FALSE(Walking(near)->IsMoving()) << "4 tiles from its point the ship holds";

    CHandle* far = Ship(kShip, Sea(0, 12));
    AddPoint(far, far->m_ID, Sea(8, 12));
    EXPECT_EQ(Walking(far)->GetFinalTarget(), Sea(8, 12));
    // Sailed there, every further step holds.
    for (int32 i = 0; i < 600 && Walking(far)->IsMoving(); ++i)
        Tick();
    ASSERT_FALSE(Walking(far)->IsMoving());
    EXPECT_LT(CFixedVector2::Distance(Ground(far), Sea(8, 12)), 5 * kTile);
    for (int32 i = 0; i < 3; ++i) {
        ShipOf(far)->EscortPatrolStep();
        EXPECT_FALSE(Walking(far)->IsMoving());
    }
    EXPECT_EQ(ShipOf(far)->m_iEscortLead, 0);
}

TEST_F(EscortPatrolTest, ThePatrolWayShowsAsAClosedPolygonOrACircleAndMeasuresItsSegments)
{
    CPropertyShip* ship = ShipOf(Ship(kShip, Sea()));
    std::vector<CFixedVector2> outline;
    EXPECT_EQ(ship->GetDistanceToPatrolWay(Sea()), std::numeric_limits<int64>::max());
    ship->ptPatrolWay = {Sea(0, 0), Sea(10, 0), Sea(0, 10)};
    ship->GetPatrolOutline(outline);
    EXPECT_EQ(outline, (std::vector<CFixedVector2> {Sea(0, 0), Sea(10, 0), Sea(0, 10), Sea(0, 0)}));
    // Beside the first segment, and beside the closing one from the last point back to the first.
    EXPECT_EQ(ship->GetDistanceToPatrolWay(Sea(5, -3)), 3 * kTile);
    EXPECT_EQ(ship->GetDistanceToPatrolWay(Sea(-2, 5)), 2 * kTile);

    ship->ptPatrolWay = {Sea(0, 0), Sea(10, 0)};
    ship->GetPatrolOutline(outline);
    EXPECT_EQ(outline, ship->ptPatrolWay);

    ship->ptPatrolWay = {Sea(0, 0)};
    ship->GetPatrolOutline(outline);
    ASSERT_EQ(outline.size(), 17u);
    // Whole degrees: k * 360 / 16, so the second point lies at 22 degrees.
    for (int32 k = 0; k <= 16; ++k) {
        const int64 angle = int64 {k * 360 / 16} * kDegree;
        const CFixedVector2 expected(Sea().m_x + FixedMul64(FixedCos(angle), 3 * kTile),
                                     Sea().m_z + FixedMul64(FixedSin(angle), 3 * kTile));
        EXPECT_EQ(outline[k], expected) << k;
    }
    EXPECT_EQ(outline[0], Sea(3, 0));
    EXPECT_EQ(outline[4], Sea(0, 3));
    EXPECT_EQ(outline[16], outline[0]);
    EXPECT_EQ(ship->GetDistanceToPatrolWay(Sea(0, 7)), 7 * kTile);
}

TEST_F(EscortPatrolTest, APatrolGroupIsJoinedOnlyThroughALiveShipOfTheSamePlayer)
{
    CHandle* first = Ship(kShip, Sea());
    CHandle* second = Ship(kShip, Sea(12, 0));
    CHandle* third = Ship(kShip, Sea(0, 12));
    CHandle* foreign = Ship(kShip, Sea(-12, 0), 1);
    AddPoint(second, first->m_ID, Sea(12, 2));
    AddPoint(third, first->m_ID, Sea(0, 14));
    // The third learns of the second through the first; the first of both.
    EXPECT_EQ(ShipOf(third)->m_setGuards, (std::set<int32> {first->m_ID, second->m_ID}));
    EXPECT_EQ(ShipOf(first)->m_setGuards, (std::set<int32> {second->m_ID, third->m_ID}));
    AddPoint(foreign, first->m_ID, Sea(-12, 2));
    EXPECT_EQ(ShipOf(foreign)->m_EscortPatrol, 2) << "the point is still taken";
    EXPECT_TRUE(ShipOf(foreign)->m_setGuards.empty());
    EXPECT_EQ(ShipOf(first)->m_setGuards.count(foreign->m_ID), 0u);
    AddPoint(third, 99999, Sea(2, 14));
    EXPECT_EQ(ShipOf(third)->ptPatrolWay.size(), 2u);
    EXPECT_EQ(ShipOf(third)->m_setGuards.count(99999), 0u);
    // Stopping leaves the others' groups but keeps its own.
    ShipOf(third)->StopPatrol();
    EXPECT_EQ(ShipOf(first)->m_setGuards, (std::set<int32> {second->m_ID}));
    EXPECT_EQ(ShipOf(third)->m_setGuards.size(), 2u);
    // An escort or a patrol takes the ship off its trade route.
    ShipOf(second)->m_tradeRouteID = 7;
    Command(second, {OBJECTCMD_ESCORT, second->m_ID, 0});
    EXPECT_EQ(ShipOf(second)->m_tradeRouteID, -1);
    EXPECT_EQ(ShipOf(second)->m_EscortPatrol, 6) << "an escort of no lead is ignored; the stop paused the patrol";
}

namespace
{
// What the escort and patrol of the group look like after each tick.
std::string GroupState(const std::vector<CHandle*>& ships)
{
    std::string text;
    for (const CHandle* object : ships) {
        const auto* ship = dynamic_cast<const CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP));
        text += std::to_string(object->m_ID) + ":" + std::to_string(object->m_Position.m_x) + "," +
                std::to_string(object->m_Position.m_z) + " " + std::to_string(ship->m_EscortPatrol) + " " +
                std::to_string(ship->m_iEscortLead) + " " + std::to_string(ship->m_iEscortPatrolSpeedRestriction) +
                " " + std::to_string(ship->m_setGuards.size()) + ";";
    }
    return text;
}
} // namespace

TEST_F(EscortPatrolTest, AGroupSavedAndLoadedInTheMiddleSailsOnAsBefore)
{
    // Two patrol ships on a closed way of three points and an escort of the first.
    auto start = [&]() {
        std::vector<CHandle*> ships {Ship(kShip, Sea()), Ship(kShip, Sea(0, -12)), Ship(kShip, Sea(-12, 0))};
        for (const CFixedVector2& point : {Sea(12, 0), Sea(0, 12), Sea(-8, -8)}) {
            AddPoint(ships[0], ships[0]->m_ID, point);
            AddPoint(ships[1], ships[0]->m_ID, CFixedVector2::Add(point, CFixedVector2(0, -4 * kTile)));
        }
        Command(ships[2], {OBJECTCMD_ESCORT, ships[2]->m_ID, ships[0]->m_ID});
        return ships;
    };
    auto run = [&](std::vector<CHandle*>& ships, int32 ticks, std::vector<std::string>& trace) {
        for (int32 i = 0; i < ticks; ++i) {
            Tick();
            trace.push_back(GroupState(ships));
        }
    };
    constexpr int32 kTicks = 400;
    std::vector<CHandle*> ships = start();
    std::vector<std::string> whole;
    run(ships, kTicks, whole);
    EXPECT_NE(whole.front(), whole.back()) << "the group sails";
    // The traces hold the first ship's next point: it reached its first point and sailed to the next.
    EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](const std::string& state) {
        std::istringstream first(state.substr(0, state.find(';')));
        std::string place;
        int32 patrol = 0;
        int32 lead = 0;
        first >> place >> patrol >> lead;
        return lead == 1;
    })) << "the first ship reached its first point and sails to the next";

    StartMap(m_OpenGates);
    ships = start();
    std::vector<std::string> first;
    run(ships, kTicks / 2, first);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quor_escort_" + std::to_string(::getpid()) + ".www")).string();
    ASSERT_TRUE(m_World->SaveWorldFile(CZQStringW(path.c_str()).GetString(), true, true, false, 6, false));
    std::vector<int32> hids;
    for (CHandle* ship : ships)
        hids.push_back(ship->m_ID);
    StartMap(m_OpenGates, CZQStringW(path.c_str()).GetString());
    std::filesystem::remove(path);
    ships.clear();
    for (const int32 hid : hids) {
        ships.push_back(GetHandleByHID(hid, m_World));
        ASSERT_NE(ships.back(), nullptr);
    }
    std::vector<std::string> second;
    run(ships, kTicks - kTicks / 2, second);
    first.insert(first.end(), second.begin(), second.end());
    ASSERT_EQ(first.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(first[i], whole[i]) << "tick " << i;
}
