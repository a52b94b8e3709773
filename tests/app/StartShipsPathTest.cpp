// The start ships as a new player meets them, through the program's level
// start: the set-up's ships choice gives the human player the ships of the
// balancing's row for it, each with its load, on the water near its Kontor;
// "Off" gives none; the player's flagship is the variant its profile chose
// once it has gained its achievement. A random map, whose player has no
// Kontor, gives them too, and its islands carry the deposits and native
// settlements the generator gave their slots.

#include "LevelStartTestSupport.h"

#include "Game/Island/PropertyResource.h"
#include "Game/Island/PropertyTransport.h"
#include "data/BalancingRecords.h"
#include "data/PropertyGroupsBalancing.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{

constexpr int32 kHuman = 0;
// The random map the endless-game card's default set-up names (a seed of
// the test's own), as the card hands it to the level start.
std::u16string EndlessGameMap()
{
    CGameCreateParameters setup;
    setup.m_RandomMap = true;
    setup.m_Seed = 12345;
    return setup.GetRandomMapString().GetString();
}

struct SFleet {
    int32 m_Ships = 0;
    // Tons on board by good.
    std::map<int32, int32> m_Load;
};

class StartShipsPathTest : public CLevelStartFixture
{
protected:
    bool StartWith(int32 ships, const std::u16string& level = kFirstIslesMap)
    {
        EndControl();
        g_GameCreateParameters = CGameCreateParameters();
        g_GameCreateParameters.SetStartShips(ships);
        StartControl();
        return Start(level);
    }
    SFleet FleetOf(int32 player) const
    {
        SFleet fleet;
        for (CBaseObject* object : AllObjects(*World())) {
            if (object->m_PlayerID != player || !object->GetProperty(PROPERTYTYPE_SHIP))
                continue;
            ++fleet.m_Ships;
            const auto* cargo = dynamic_cast<const CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT));
            for (int32 slot = 0; cargo && slot < cargo->GetSlotCount(); ++slot) {
                int32 ware = 0;
                int32 amount = 0;
                if (cargo->GetSlot(slot, ware, amount))
                    fleet.m_Load[ware] += amount;
            }
        }
        return fleet;
    }
    static SFleet RowOf(int32 choice)
    {
        SFleet row;
        for (const SBalancingStartShipEntry& entry : g_pBalancing->GetGameCreateParameters()->m_StartShips[choice]) {
            ++row.m_Ships;
            for (int32 product = 0; product < kProductCount; ++product)
                if (entry.m_ShipLoad.m_Amounts[product] > 0)
                    row.m_Load[product] += entry.m_ShipLoad.m_Amounts[product];
        }
        return row;
    }
};

} // namespace

TEST_F(StartShipsPathTest, EachShipsChoiceGivesTheHumanItsRowOfLoadedShipsAndOffGivesNone)
{
    ASSERT_TRUE(StartWith(0));
    EXPECT_EQ(g_GameCreateParameters.m_StartWithWarehouse, 1) << "a game without ships starts with a warehouse";
    const SFleet map = FleetOf(kHuman);
    for (int32 choice = 1; choice < kStartShipsCount; ++choice) {
        SCOPED_TRACE(choice);
        ASSERT_TRUE(StartWith(choice));
        EXPECT_EQ(g_GameCreateParameters.m_StartWithWarehouse, 0);
        const SFleet row = RowOf(choice);
        ASSERT_GT(row.m_Ships, 0) << "the bundled balancing has ships for the choice";
        ASSERT_FALSE(row.m_Load.empty()) << "and goods to build with";
        const SFleet fleet = FleetOf(kHuman);
        EXPECT_EQ(fleet.m_Ships, map.m_Ships + row.m_Ships);
        for (const auto& [ware, tons] : row.m_Load) {
            const auto before = map.m_Load.find(ware);
            const auto now = fleet.m_Load.find(ware);
            EXPECT_EQ(now == fleet.m_Load.end() ? 0 : now->second, tons + (before == map.m_Load.end() ? 0 : before->second))
                << ware;
        }
    }
}

TEST_F(StartShipsPathTest, TheStartShipsLieOnWaterNearTheKontor)
{
    ASSERT_TRUE(StartWith(0));
    std::set<int32> before;
    for (CBaseObject* object : AllObjects(*World()))
        if (object->GetProperty(PROPERTYTYPE_SHIP))
            before.insert(object->m_ID);
    ASSERT_TRUE(StartWith(1));
    const int32 guid = g_pBalancing->GetGameCreateParameters()->m_StartShips[1].at(0).m_ShipType;
    const CHandle* kontor = GetHandleByHID(World()->GetIslandObject(kHuman), World());
    ASSERT_NE(kontor, nullptr);
    int32 found = 0;
    for (CBaseObject* object : AllObjects(*World())) {
        if (object->m_PlayerID != kHuman || !object->GetProperty(PROPERTYTYPE_SHIP))
            continue;
        if (object->m_GUID != guid || before.count(object->m_ID) != 0)
            continue;
        ++found;
        const int64 dx = (object->m_Position.m_x - kontor->m_Position.m_x) >> 12;
        const int64 dz = (object->m_Position.m_z - kontor->m_Position.m_z) >> 12;
        EXPECT_LE(dx * dx + dz * dz, 40 * 40) << "within reach of the Kontor";
        const CFixedVector2 at(object->m_Position.m_x, object->m_Position.m_z);
        EXPECT_TRUE(World()->GetPathplanner().IsDiscFree(at, int64 {2} << 12, 1)) << "on open water";
    }
    EXPECT_EQ(found, 1);
}

TEST_F(StartShipsPathTest, ThePlayersFlagshipIsTheVariantItsProfileChoseOnceItsAchievementIsGained)
{
    // A copy: the balancing data is made anew with each main control below.
    const SBalancingSpecialGUIDs guids = *g_Balancing->GetSpecialGUIDs();
    ASSERT_EQ(g_pBalancing->GetGameCreateParameters()->m_StartShips[1].at(0).m_ShipType, guids.m_FlagshipGUID)
        << "the first row starts with the flagship";
    const auto flagships = [&](int32 guid) {
        int32 count = 0;
        for (CBaseObject* object : AllObjects(*World()))
            count += object->m_PlayerID == kHuman && object->m_GUID == guid ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(StartWith(0));
    const int32 mapFlagships = flagships(guids.m_FlagshipGUID);
    // The player's profile: the golden flagship chosen in the options card,
    // its achievement gained in an earlier game.
    struct SCase
    {
        int32 m_Choice;
        bool m_Gained;
        int32 m_Made;
    };
    for (const SCase& row : {SCase {2, false, guids.m_FlagshipGUID}, SCase {2, true, guids.m_GoldenShipGUID},
                             SCase {0, true, guids.m_FlagshipGUID}}) {
        SCOPED_TRACE(row.m_Choice * 10 + (row.m_Gained ? 1 : 0));
        EndControl();
        g_GameCreateParameters = CGameCreateParameters();
        g_GameCreateParameters.SetStartShips(1);
        StartControl();
        // The program's start selects the stored profile, or makes one.
        CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
        if (profiles)
            profiles->SelectStoredProfile();
        CPlayerProfile* profile = profiles ? profiles->FindProfile(profiles->GetCurrentProfileID()) : nullptr;
        ASSERT_NE(profile, nullptr);
        profile->m_Options[9] = row.m_Choice;
        profile->m_GainedAchievements.erase(guids.m_GoldenShipAchievement);
        if (row.m_Gained)
            profile->m_GainedAchievements.insert(guids.m_GoldenShipAchievement);
        ASSERT_TRUE(Start(kFirstIslesMap));
        if (row.m_Made == guids.m_FlagshipGUID) {
            EXPECT_EQ(flagships(row.m_Made), mapFlagships + 1);
        } else {
            EXPECT_EQ(flagships(row.m_Made), 1);
            EXPECT_EQ(flagships(guids.m_FlagshipGUID), mapFlagships) << "the map's own flagships stay";
        }
    }
}

TEST_F(StartShipsPathTest, ARandomMapsPlayerStartsWithMoneyAndItsLoadedShip)
{
    ASSERT_TRUE(StartWith(1, EndlessGameMap()));
    ASSERT_TRUE(g_GameCreateParameters.m_RandomMap);
    EXPECT_GT(m_Control->m_GameEngine->GetPlayer(kHuman)->GetResource(0), 0);
    const SFleet fleet = FleetOf(kHuman);
    const SFleet row = RowOf(1);
    EXPECT_EQ(fleet.m_Ships, row.m_Ships);
    EXPECT_EQ(fleet.m_Load, row.m_Load);
}

TEST_F(StartShipsPathTest, ARandomMapsIslandsCarryDepositsAndNatives)
{
    constexpr int32 kNativeBuilding = 118404;
    ASSERT_TRUE(StartWith(1, EndlessGameMap()));
    std::set<int32> kinds;
    int32 deposits = 0;
    int32 natives = 0;
    for (CBaseObject* object : AllObjects(*World())) {
        if (const auto* deposit = dynamic_cast<const CPropertyResource*>(object->GetProperty(PROPERTYTYPE_RESOURCE));
            deposit && deposit->HasRecord() && deposit->GetAmount() > 0) {
            ++deposits;
            kinds.insert(deposit->GetResourceKind());
        }
        natives += object->m_GUID == kNativeBuilding ? 1 : 0;
    }
    EXPECT_GE(deposits, 4);
    EXPECT_GE(kinds.size(), 2u) << "ores and stone";
    EXPECT_GE(natives, 1);
}
