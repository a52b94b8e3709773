// The computer player's land forces and walls in the program's game: on the
// bundled garrison island, player 1 stands with its Kontor and a garrison
// fort, and a market place of player 0, at war with it from the level's
// script, stands on its island. Once its smelter stands, its AIMain
// recruits a land unit near the fort, which marches by the path planner to
// an attack position by the market place and camps there; the camp sends
// its troop and fights the market place through its military object. The
// player walls in its city zone with one gate and guards its farm with a
// tower. Two games with the same ticks end alike, and a game saved with its
// military state goes on alike.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "engine/base/EnumNames.h"

#include "ComputerPlayerPathSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

namespace
{

// The human, whose market place stands on the computer player's island.
constexpr int32 kHostile = 0;
constexpr int32 kGarrison = 109203;
constexpr int32 kTroop = 109301;
constexpr int32 kCamp = 109302;
constexpr int32 kTower = 109200;
constexpr int32 kMarketPlace = 107001;
constexpr int64 kUnit = 4096;
constexpr int32 kTicksOfFiveMinutes = 3000;

int64 GroundDistance(const CFixedVector3& a, const CFixedVector3& b)
{
    return CFixedVector3(a.m_x - b.m_x, 0, a.m_z - b.m_z).Length();
}

class ComputerPlayerMilitaryPathTest : public CComputerPlayerPathFixture {
protected:
    // What the player builds with is what the bundled start and its start
    // support gave it: the stone the support grants, the wood of the map's
    // Kontor stock.
    void GiveMeans()
    {
        ASSERT_TRUE(AwaitStartSupport());
        m_GrantedMaterial = Island()->GetWarehouse(kPlayer)->GetStock(ProductFromName("Stone", 0));
    }
    // The HIDs of the player's objects of the GUID on its island.
    std::vector<int32> OnIsland(int32 guid, int32 player) const
    {
        std::vector<int32> hids;
        Island()->CollectObjects(player, hids);
        std::vector<int32> found;
        for (const int32 hid : hids)
            if (const CHandle* object = GetHandleByHID(hid, World()); object && object->m_GUID == guid)
                found.push_back(hid);
        return found;
    }
    // The map's garrison fort of the computer player and the hostile market
    // place on its island, as the level starts; the market place's HID (0
    // when either is missing or not the only one).
    int32 FindBattlefield()
    {
        const std::vector<int32> forts = OnIsland(kGarrison, kPlayer);
        const std::vector<int32> markets = OnIsland(kMarketPlace, kHostile);
        EXPECT_EQ(forts.size(), 1u) << "the map's garrison fort";
        EXPECT_EQ(markets.size(), 1u) << "the map's hostile market place";
        if (forts.size() != 1 || markets.size() != 1)
            return 0;
        m_Fort = forts.front();
        return markets.front();
    }
    // Plays from the end of the start support until the player's smelter
    // stands: no land unit is recruited before it.
    void PlayUntilTheSmelterStands()
    {
        for (int32 tick = 0; tick < kTicksOfFiveMinutes && Own(CIsland::CATEGORY_FACTORY).empty(); ++tick) {
            ASSERT_TRUE(Tick()) << tick;
            ASSERT_TRUE(OwnOfGuid(kTroop).empty()) << tick << " a land unit before the smelter";
        }
        ASSERT_FALSE(Own(CIsland::CATEGORY_FACTORY).empty()) << "the computer player's smelter never stood";
    }
    // Whether the level's script put the two players at war.
    bool AtWar() const
    {
        CGameEngine* engine = m_Control->m_GameEngine;
        return engine->GetPlayer(kPlayer)->GetTreatyStatus(kHostile) == TREATY_WAR &&
               engine->GetPlayer(kHostile)->GetTreatyStatus(kPlayer) == TREATY_WAR;
    }
    std::vector<CHandle*> OwnOfGuid(int32 guid) const
    {
        std::vector<CHandle*> found;
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == guid && object->m_PlayerID == kPlayer)
                if (CHandle* handle = GetHandleByHID(object->m_ID, World()))
                    found.push_back(handle);
        return found;
    }

    int32 m_Fort = 0;
    int64 m_GrantedMaterial = 0;
};

TEST_F(ComputerPlayerMilitaryPathTest, ARecruitMarchesToTheHostileMarketPlaceCampsThereAndItsTroopDamagesIt)
{
    ASSERT_TRUE(Start(u"data/maps/GarrisonIsle.www"));
    ASSERT_NE(Computer(), nullptr);
    const int32 marketHid = FindBattlefield();
    ASSERT_GT(marketHid, 0);
    ASSERT_NO_FATAL_FAILURE(GiveMeans());
    EXPECT_TRUE(AtWar()) << "the level's script";
    ASSERT_NO_FATAL_FAILURE(PlayUntilTheSmelterStands());
    // The first round made the island of the trading post the main island.
    EXPECT_EQ(Computer()->m_CityPlaner.m_MainIslandID, kIsland);
    const CHandle* market = GetHandleByHID(marketHid, World());
    ASSERT_NE(market, nullptr);
    const int32 fullHitpoints = market->GetHitpoints();
    const CFixedVector3 marketAt = market->m_Position;
    ASSERT_GT(fullHitpoints, 0);
    const CFixedVector3 fortAt = GetHandleByHID(m_Fort, World())->m_Position;

    // The recruit as it first stands near the fort.
    CFixedVector3 recruitedAt;
    int32 unitId = -1;
    int32 tick = 0;
    for (; tick < kTicksOfFiveMinutes && unitId < 0; ++tick) {
        ASSERT_TRUE(Tick()) << tick;
        const std::vector<CHandle*> troops = OwnOfGuid(kTroop);
        if (troops.empty())
            continue;
        ASSERT_EQ(troops.size(), 1u) << "one land unit recruited";
        recruitedAt = troops.front()->m_Position;
        const auto* military =
            static_cast<const CPropertyMilitaryObject*>(troops.front()->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
        ASSERT_NE(military, nullptr);
        unitId = military->m_UniqueMilitaryObjectID;
    }
    ASSERT_GE(unitId, 0) << "no land unit recruited";
    EXPECT_LE(GroundDistance(recruitedAt, fortAt), 43 * kUnit);

    // It walks: seen on its way, by the walking property's path. The unit
    // keeps its id as the camp it pitches at its attack position, recorded
    // as first pitched, and the camp fights the market place through its
    // military object (20 hit points a hit) until it falls. The city builder
    // may clear the camp from a city zone planned over it later, but only
    // once it fights no more (an engaged object refuses demolition).
    bool walked = false;
    bool walkedBeforeCamp = false;
    CFixedVector3 troopLastAt = recruitedAt;
    int32 campHid = 0;
    int32 campUnit = -1;
    CFixedVector3 campAt;
    bool campTactic = false;
    bool joined = false;
    bool listed = false;
    bool engagedBefore = false;
    bool clearedWhileEngaged = false;
    int32 lowest = fullHitpoints;
    for (; tick < kTicksOfFiveMinutes; ++tick) {
        ASSERT_TRUE(Tick()) << tick;
        for (CHandle* troop : OwnOfGuid(kTroop)) {
            const auto* walking = static_cast<const CPropertyWalking*>(troop->GetProperty(PROPERTYTYPE_WALKING));
            walked = walked || (walking && walking->IsMoving());
        }
        const CHandle* marketNow = GetHandleByHID(marketHid, World());
        const int32 left = marketNow ? marketNow->GetHitpoints() : 0;
        lowest = std::min(lowest, left);
        if (campHid == 0) {
            const std::vector<CHandle*> camps = OwnOfGuid(kCamp);
            if (camps.empty()) {
                walkedBeforeCamp = walked;
                for (CHandle* troop : OwnOfGuid(kTroop))
                    troopLastAt = troop->m_Position;
                continue;
            }
            ASSERT_EQ(camps.size(), 1u) << "one camp pitched";
            const auto* military =
                static_cast<const CPropertyMilitaryObject*>(camps.front()->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
            ASSERT_NE(military, nullptr);
            campHid = camps.front()->m_ID;
            campUnit = military->m_UniqueMilitaryObjectID;
            campAt = camps.front()->m_Position;
            campTactic = Computer()->m_Military.m_AIUnitTactic.count(unitId) == 1;
        }
        const CHandle* camp = GetHandleByHID(campHid, World());
        if (!camp) {
            clearedWhileEngaged = clearedWhileEngaged || engagedBefore;
            engagedBefore = false;
            continue;
        }
        const auto* campMilitary = static_cast<const CPropertyMilitaryObject*>(camp->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
        ASSERT_NE(campMilitary, nullptr);
        engagedBefore = campMilitary->IsEngaged();
        if (marketNow && left > 0 && campMilitary->m_Target == marketHid &&
            Computer()->m_Military.GetTacticTarget(unitId) == marketHid) {
            joined = true;
            const auto* marketMilitary =
                static_cast<const CPropertyMilitaryObject*>(marketNow->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
            ASSERT_NE(marketMilitary, nullptr);
            listed = listed || std::count(marketMilitary->m_Attackers.begin(), marketMilitary->m_Attackers.end(),
                                          camp->m_ID) == 1;
        }
    }
    EXPECT_TRUE(walked) << "the unit never walked";
    ASSERT_NE(campHid, 0) << "the unit pitched no camp";
    EXPECT_TRUE(campTactic) << "the camp's unit keeps its tactic";
    EXPECT_EQ(campUnit, unitId);
    // The attack spot is the one of the ring round the target nearest to
    // the unit: the camp stands where its walk ended, off the recruit's spot.
    EXPECT_TRUE(walkedBeforeCamp) << "the unit camped without walking";
    EXPECT_LE(GroundDistance(campAt, troopLastAt), 2 * kUnit) << "the camp stands where the unit went";
    EXPECT_GT(GroundDistance(troopLastAt, recruitedAt), 0);
    // Within the ring's outer bound of 22 units (a troop without an
    // influence radius before an armed target).
    EXPECT_LE(GroundDistance(campAt, marketAt), 22 * kUnit);
    EXPECT_LT(lowest, fullHitpoints) << "the market place took no damage";
    EXPECT_EQ(lowest, 0) << "the market place never fell";
    EXPECT_TRUE(joined) << "the troop never joined the attack";
    EXPECT_TRUE(listed) << "the camp was never among the market place's attackers";
    EXPECT_FALSE(clearedWhileEngaged) << "the camp was removed while it fought";

    // The wall steps run each round too: the Kontor's storage holds the 30 t
    // of building material a wall needs, so a ring stands, its blocks the
    // player's, with the gates of its gaps.
    const CAIWallBuilder& walls = Computer()->m_WallBuilder;
    ASSERT_FALSE(walls.m_WallTileList.empty());
    ASSERT_GT(walls.m_CurrentWallGUID, 0);
    const std::vector<CHandle*> blocks = OwnOfGuid(walls.m_CurrentWallGUID);
    EXPECT_FALSE(blocks.empty());
    // A block is several segments: at least one per completed block tile.
    EXPECT_GE(blocks.size() + OwnOfGuid(CAIWallBuilder::kGateGUID).size(), walls.m_WallTileList.size());
    EXPECT_EQ(OwnOfGuid(CAIWallBuilder::kGateGUID).size(), 1u) << "one gate";
    EXPECT_GT(m_GrantedMaterial, 0) << "the start support grants stone";
    EXPECT_LT(Island()->GetWarehouse(kPlayer)->GetStock(ProductFromName("Stone", 0)), m_GrantedMaterial)
        << "the blocks were paid";

    // A guard tower stands by the farm.
    const std::vector<CHandle*> towers = OwnOfGuid(kTower);
    ASSERT_FALSE(towers.empty()) << "no tower by the farms";
    const std::set<int32> farms = Own(CIsland::CATEGORY_FARM);
    ASSERT_FALSE(farms.empty());
    int64 nearest = -1;
    for (const int32 farmHid : farms)
        if (const CHandle* farm = GetHandleByHID(farmHid, World()))
            for (const CHandle* tower : towers) {
                const int64 d = GroundDistance(farm->m_Position, tower->m_Position);
                nearest = nearest < 0 ? d : std::min(nearest, d);
            }
    EXPECT_GE(nearest, 0);
    EXPECT_LE(nearest, 14 * kUnit);
}

TEST_F(ComputerPlayerMilitaryPathTest, TwoGamesFightAlikeAndASavedGameGoesOnAlike)
{
    std::vector<size_t> digests[2];
    std::vector<std::string> texts;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/GarrisonIsle.www"));
        ASSERT_GT(FindBattlefield(), 0);
        ASSERT_NO_FATAL_FAILURE(GiveMeans());
        EXPECT_TRUE(AtWar()) << run << " the level's script";
        ASSERT_NO_FATAL_FAILURE(PlayUntilTheSmelterStands());
        // Alike on the way (the recruit, its march, its camp) and after it.
        for (int32 tick = 1; tick <= 600; ++tick) {
            ASSERT_TRUE(Tick()) << tick;
            if (tick % 100 == 0) {
                digests[run].push_back(Digest());
                texts.push_back(m_LastDigestText);
            }
        }
        if (run == 1) {
            std::filesystem::create_directories("savegames");
            ASSERT_TRUE(WriteSavegame("savegames/military.sww", true));
            const auto tactics = Computer()->m_Military.m_AIUnitTactic.size();
            EXPECT_GT(tactics, 0u) << "the save holds a unit's tactic";
            EXPECT_FALSE(OwnOfGuid(kCamp).empty() && OwnOfGuid(kTroop).empty()) << "the save holds a land unit";
            const int32 radius = Computer()->m_Military.m_MilitaryBuildRadius;
            const size_t wallTiles = Computer()->m_WallBuilder.m_WallTileList.size();
            std::vector<std::string> ranTexts;
            const std::vector<STickRecord> ran = RecordTicks(40, &ranTexts);
            End();
            ASSERT_TRUE(Start(u"savegames/military.sww"));
            EXPECT_EQ(Computer()->m_Military.m_AIUnitTactic.size(), tactics);
            EXPECT_EQ(Computer()->m_Military.m_MilitaryBuildRadius, radius);
            EXPECT_EQ(Computer()->m_WallBuilder.m_WallTileList.size(), wallTiles);
            std::vector<std::string> loadedTexts;
            const std::vector<STickRecord> again = RecordTicks(40, &loadedTexts);
            ExpectSameTicksAfterLoad(ran, ranTexts, again, loadedTexts);
        }
        End();
    }
    ExpectSameTicks(digests[0], digests[1], texts);
}

} // namespace

