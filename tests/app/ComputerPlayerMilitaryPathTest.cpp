// The computer player's land forces and walls in the program's game: on the
// bundled map, once its smelter stands, player 1 gets a fort and a hostile
// player's market place stands on its island. Its AIMain recruits a land
// unit near the fort and orders it against the market place through its
// military object. Two games with the same ticks end alike, and a game saved
// with its military state goes on alike.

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
#include "pathplanner/PathplannerEngine.h"

#include "ComputerPlayerPathSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{

constexpr int32 kHostile = 2;
constexpr int32 kGarrison = 109203;
constexpr int32 kTroop = 109301;
constexpr int32 kMarketPlace = 107001;
constexpr int32 kMaterial = 3;
constexpr int32 kMaterialKg = 60000;
constexpr int64 kUnit = 4096;
constexpr int32 kTicksOfFiveMinutes = 3000;
// The land units' path layer and the cost of a cell nobody passes.
constexpr int32 kLandLayer = 3;
constexpr uint32 kImpassable = 0xFFFFFFDFu;

int64 GroundDistance(const CFixedVector3& a, const CFixedVector3& b)
{
    return CFixedVector3(a.m_x - b.m_x, 0, a.m_z - b.m_z).Length();
}

class ComputerPlayerMilitaryPathTest : public CComputerPlayerPathFixture {
protected:
    void GiveMeans()
    {
        CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
        player->SetResource(0, 40000);
        for (const char* good : {"Wood", "Tools", "Stone"})
            Island()->GetWarehouse(kPlayer)->ChangeStock(ProductFromName(good, 0), 40000);
        Island()->GetWarehouse(kPlayer)->ChangeStock(kMaterial, kMaterialKg);
    }
    // The first tile centre, ring by ring round the player's warehouse from
    // the minimum ring out, where the player could build the GUID.
    bool FindFreeSpot(int32 guid, int32 minimum, CFixedVector3& spot)
    {
        const CHandle* kontor = GetHandleByHID(Island()->GetWarehouseHID(kPlayer), World());
        if (!kontor)
            return false;
        const POINT centre = PositionToTile(kontor->m_Position);
        for (int32 ring = minimum; ring < minimum + 20; ++ring)
            for (int32 dz = -ring; dz <= ring; ++dz)
                for (int32 dx = -ring; dx <= ring; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dz)) != ring)
                        continue;
                    const CFixedVector3 at((centre.x + dx) * kUnit + 2048, 0, (centre.y + dz) * kUnit + 2048);
                    if (IsLandAround(at) && Island()->CanBuildAt(at, kPlayer, guid, 0, true)) {
                        spot = at;
                        return true;
                    }
                }
        return false;
    }
    // The placement test lets a building stand in the sea: the spot and the
    // tiles three round it must be walkable land for the land units.
    bool IsLandAround(const CFixedVector3& at) const
    {
        const CPathplannerEngine& planner = World()->GetPathplanner();
        for (int32 dz = -3; dz <= 3; ++dz)
            for (int32 dx = -3; dx <= 3; ++dx) {
                const POINT cell = planner.WorldToCell(CFixedVector2(at.m_x + dx * kUnit, at.m_z + dz * kUnit));
                if (planner.GetCost(kLandLayer, cell.x, cell.y) >= kImpassable)
                    return false;
            }
        return true;
    }
    // Plays until the smelter stands, then adds the fort and the hostile
    // market place; the market place's HID (0 when something failed).
    int32 PrepareBattlefield()
    {
        GiveMeans();
        for (int32 tick = 0; tick < kTicksOfFiveMinutes && Own(CIsland::CATEGORY_FACTORY).empty(); ++tick)
            if (!Tick())
                return 0;
        CFixedVector3 fortAt;
        CFixedVector3 marketAt;
        if (!FindFreeSpot(kGarrison, 8, fortAt))
            return 0;
        m_Fort = World()->CreateObjectHID("test", 0, "test", kPlayer, &fortAt, 0, kGarrison, 0, 0);
        if (m_Fort <= 0 || !FindFreeSpot(kMarketPlace, 14, marketAt))
            return 0;
        const int32 marketHid = World()->CreateObjectHID("test", 0, "test", kHostile, &marketAt, 0, kMarketPlace, 0, 0);
        m_Control->m_GameEngine->GetPlayer(kPlayer)->SetTreatyStatus(kHostile, 1);
        m_Control->m_GameEngine->GetPlayer(kHostile)->SetTreatyStatus(kPlayer, 1);
        return marketHid;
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
};

TEST_F(ComputerPlayerMilitaryPathTest, ARecruitNearTheFortIsOrderedAgainstTheHostileMarketPlace)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_NE(Computer(), nullptr);
    const int32 marketHid = PrepareBattlefield();
    ASSERT_GT(marketHid, 0);
    const CHandle* market = GetHandleByHID(marketHid, World());
    ASSERT_NE(market, nullptr);
    const CFixedVector3 fortAt = GetHandleByHID(m_Fort, World())->m_Position;

    for (int32 tick = 0; tick < kTicksOfFiveMinutes; ++tick)
        ASSERT_TRUE(Tick()) << tick;

    // One land unit recruited near the fort.
    const std::vector<CHandle*> troops = OwnOfGuid(kTroop);
    ASSERT_EQ(troops.size(), 1u) << "no land unit recruited";
    CHandle* unit = troops.front();
    EXPECT_LE(GroundDistance(unit->m_Position, fortAt), 43 * kUnit);
    // Ordered against the market place through its military object (it
    // reaches the market place in its island zone).
    const auto* military = static_cast<const CPropertyMilitaryObject*>(unit->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    ASSERT_NE(military, nullptr);
    EXPECT_EQ(military->m_ScheduledTarget, marketHid);
    EXPECT_EQ(Computer()->m_Military.m_AIUnitTactic.count(military->m_UniqueMilitaryObjectID), 1u);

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
    EXPECT_LT(Island()->GetWarehouse(kPlayer)->GetStock(kMaterial), kMaterialKg) << "the blocks were paid";
}

TEST_F(ComputerPlayerMilitaryPathTest, TwoGamesFightAlikeAndASavedGameGoesOnAlike)
{
    std::vector<size_t> digests[2];
    std::vector<std::string> texts;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        ASSERT_GT(PrepareBattlefield(), 0);
        for (int32 tick = 0; tick < 600; ++tick)
            ASSERT_TRUE(Tick()) << tick;
        digests[run].push_back(Digest());
        texts.push_back(m_LastDigestText);
        if (run == 1) {
            std::filesystem::create_directories("savegames");
            ASSERT_TRUE(WriteSavegame("savegames/military.sww", true));
            const auto tactics = Computer()->m_Military.m_AIUnitTactic.size();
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

