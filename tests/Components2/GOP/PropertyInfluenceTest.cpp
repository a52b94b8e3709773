// The influence property on engine objects: its radius and stored form, the
// territory it claims and gives back, the military render areas by player,
// the tiles of its area and the placement preview's highlighted tiles.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/PropertyInfluence.h"
#include "al/ALInfluence.h"
#include "tests/al/LayerWithParts.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "GameFolderTest.h"
#include "TestManagers.h"

#include "render/core/RenderCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Positions and radii are fixed-point numbers with 4096 units to a tile, so 16 * kTile is 65536
// and the tile centre at 40.5 is stored as 165888.
constexpr int64 kTile = 4096;
constexpr int32 kWarehouse = 101001; // 16 tiles, Production and Harbour
constexpr int32 kMarketplace = 107001; // 12 tiles, Residence
// Test assets.
constexpr int32 kTower = 110690; // 10 tiles, Military only
constexpr int32 kWatchPost = 110691; // 8 tiles, Production and Military
constexpr int32 kWorkshop = 110692; // 3 tiles, needs Residence land
constexpr int32 kHarbourMaster = 110693; // the same, building type 18

// The influence text goes in unescaped between the Influence tags, so the caller passes whole
// child elements. The guid serves twice, as the GUID and in the name: 110690 gives "t110690".
// Every test asset shares one mesh file, so the assets differ only in guid, building type and
// influence values.
std::string TestAsset(int32 guid, const std::string& buildingType, const std::string& influence)
{
    return "<Asset><Template>Building</Template><Values><Standard><Name>t" + std::to_string(guid) + "</Name><GUID>" +
           std::to_string(guid) +
           "</GUID></Standard><Object><Variations><Item><Filename>data/graphics/buildings/iron_smelter_01.cfg"
           "</Filename></Item></Variations></Object><Building><BuildingType>" +
           buildingType + "</BuildingType></Building><Influence>" + influence + "</Influence></Values></Asset>";
}

// Stands in for the manager so that a request to show a player's military areas leaves a trace.
// The override does not call the base class, so the tests see which object asked and nothing gets
// displayed.
class CInfluenceManager : public CRecordingManager {
public:
    explicit CInfluenceManager(CALImplementation* layer) : CRecordingManager(layer) {}
    void ShowInfluenceAreas(int32 hid) override { m_Shown.push_back(hid); }
    std::vector<int32> m_Shown;
};

// Yields null for a null object, and also when the object has no influence property or holds one
// of another class, because a dynamic_cast of null is null. Tests that use the result without a
// check rely on Create having worked and on the asset carrying an Influence element.
CPropertyInfluence* InfluenceOf(CBaseObject* object)
{
    return object ? dynamic_cast<CPropertyInfluence*>(object->GetProperty(PROPERTYTYPE_INFLUENCE)) : nullptr;
}

// Returns the text the property writes inside its own element. With savegame false the property
// leaves out what belongs to savegames only.
std::string Save(CPropertyInfluence& property, bool savegame)
{
    CTestMemoryFile file;
    {
        // The inner scope destroys the archive before file.Text() is called, so the text is taken
        // only when the archive has finished with the file. The first flag of Open is false here
        // and true in Load, which is what sets writing apart from reading.
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("PropertyInfluence");
        EXPECT_TRUE(property.Serialize(archive, savegame));
        archive.EndElement("PropertyInfluence");
    }
    return file.Text();
}

// The property is read with savegame set, so members stored only in savegames are looked for too.
// A failed open or a missing outer element returns false before the property is touched; otherwise
// the result is the property's own.
bool Load(const std::string& text, CPropertyInfluence& property)
{
    CTestMemoryFile file(text);
    CInOut archive;
    if (!archive.Open(&file, true, true, false) || !archive.BeginElement("PropertyInfluence"))
        return false;
    const bool ok = property.Serialize(archive, true);
    archive.EndElement("PropertyInfluence");
    return ok;
}

// A sea-only world: every record lies on island 0.
class PropertyInfluenceTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // rest would run on a fixture that is half set up.
        if (HasFatalFailure())
            return;
        // The workshop and the harbour master get the same influence values and differ in building
        // type alone. Any difference in their tiles must therefore come from that type.
        const std::string assets = "<Groups><Group><Name>Test</Name><Assets>" +
                                   TestAsset(kTower, "Military",
                                             "<InfluenceRadius>10</InfluenceRadius>"
                                             "<InfluenceRadiusType>Military</InfluenceRadiusType>") +
                                   TestAsset(kWatchPost, "Military",
                                             "<InfluenceRadius>8</InfluenceRadius>"
                                             "<InfluenceRadiusType>Production;Military</InfluenceRadiusType>") +
                                   TestAsset(kWorkshop, "Support",
                                             "<InfluenceRadius>3</InfluenceRadius>"
                                             "<InfluenceRadiusTypeNeeded>Residence</InfluenceRadiusTypeNeeded>") +
                                   TestAsset(kHarbourMaster, "HarbourMaster",
                                             "<InfluenceRadius>3</InfluenceRadius>"
                                             "<InfluenceRadiusTypeNeeded>Residence</InfluenceRadiusTypeNeeded>") +
                                   "</Assets></Group></Groups>";
        // The assets have to be loaded before a test creates objects, since CreateObject is given
        // nothing but a guid to find its data by.
        ASSERT_TRUE(LoadBundledAndTestAssets(assets));
        m_Manager.SetWorldSize(128, 128);
        Influence().Reset();
    }
    void TearDown() override
    {
        // The objects go first, while the layer, the influence part and the base fixture are all
        // still in place. The reset then clears the influence part for whatever remains.
        m_Manager.ReleaseAllObjects();
        Influence().Reset();
        CGameFolderTest::TearDown();
    }
    CBaseObject* Create(int32 player, int32 guid, double x, double z)
    {
        // The product is formed before the cast, so the half tile survives: 40.5 gives 165888.
        // Casting first would give 163840, the corner of the tile, and shift every distance these
        // tests depend on.
        const CFixedVector3 at(static_cast<int64>(x * kTile), 0, static_cast<int64>(z * kTile));
        CBaseObject* object = m_Manager.CreateObject(player, guid, 0, &at, 0, 0);
        // This check does not end the test, so a null object can reach the caller. InfluenceOf
        // turns it into a null property, which most tests then stop on with ASSERT_NE.
        EXPECT_NE(object, nullptr) << guid;
        return object;
    }
    // Indexing adds the entry of island 0 when there is none. A test that must show that nothing
    // was stored therefore looks at GetOwnerData() itself and not through this helper.
    CGOPManager::TerritoryList& Records() { return m_Manager.GetOwnerData()[0]; }

    CALInfluence& Influence() { return m_Layer.Influence(); }

    // The layer is declared before the manager because the manager is built with its address.
    // Members are destroyed in reverse order, so the manager is gone before the layer it points
    // to.
    QuorTest::CLayerWithParts m_Layer;
    CInfluenceManager m_Manager {&m_Layer};
};

} // namespace

TEST_F(PropertyInfluenceTest, AWarehouseClaimsItsCircleWhenCreatedAndGivesItBackWhenRemoved)
{
    CBaseObject* warehouse = Create(2, kWarehouse, 40.5, 40.5);
    CPropertyInfluence* influence = InfluenceOf(warehouse);
    ASSERT_NE(influence, nullptr);
    EXPECT_EQ(influence->GetInfluenceRadius(), 16 * kTile);
    EXPECT_EQ(influence->GetRenderAreaID(), -1) << "no military area";
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].m_ObjectID, warehouse->m_ID);
    EXPECT_EQ(Records()[0].m_Radius, 16 * kTile);
    // The point lies 9.5 tiles away in x and 0.5 in z, about 9.51 tiles from the warehouse and so
    // well within its 16.
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(CFixedVector3(50 * kTile, 0, 40 * kTile), 0), 2);
    // Another kind (Residence) claims land too.
    Create(3, kMarketplace, 90.5, 90.5);
    // About 4.53 tiles from the marketplace, within its 12, and far outside the warehouse's
    // circle. The answer can only come from the new record.
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(CFixedVector3(95 * kTile, 0, 90 * kTile), 0), 3);

    m_Manager.RemoveObjectByHID(warehouse->m_ID);
    // The record that is left belongs to the marketplace. It lies more than 60 tiles from the
    // point asked about next, so that point has no owner again.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(CFixedVector3(50 * kTile, 0, 40 * kTile), 0), -1);
    EXPECT_EQ(m_Layer.ShownInfluence().GetAreaCount(), 0);
}

// The owner data is saved; a query (the placement preview asks for the local
// player alone) must not add an island to it.
TEST_F(PropertyInfluenceTest, AQueryWhereNobodyClaimsLandStoresNothing)
{
    // Both an island of this world and one it does not have are asked for, because a lookup by
    // index would add either of them.
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(CFixedVector3(50 * kTile, 0, 40 * kTile), 0), -1);
    EXPECT_EQ(m_Manager.GetTerritoryOwnerAt(CFixedVector3(50 * kTile, 0, 40 * kTile), 1), -1);
    EXPECT_TRUE(m_Manager.GetOwnerData().empty());
}

TEST_F(PropertyInfluenceTest, MilitaryAreasAreShownOnTheLayerOfTheirPlayerAndNeverBecomeTerritory)
{
    // The layer is 5 plus the player and the slot is the player, both capped at slot 3. Player 2
    // gets layer 7 and slot 2, while player 5 shares layer 8 and slot 3 with player 3.
    struct SCase {
        int32 m_Player;
        int32 m_Layer;
        int32 m_LayerPlayer;
    } cases[] = {{0, 5, 0}, {1, 6, 1}, {2, 7, 2}, {3, 8, 3}, {5, 8, 3}};
    for (const SCase& test : cases) {
        CBaseObject* tower = Create(test.m_Player, kTower, 20.5 + 10 * test.m_Player, 20.5);
        CPropertyInfluence* influence = InfluenceOf(tower);
        ASSERT_NE(influence, nullptr);
        const CALInfluence::SArea* area = m_Layer.ShownInfluence().FindArea(influence->GetRenderAreaID());
        ASSERT_NE(area, nullptr) << test.m_Player;
        EXPECT_EQ(area->m_Layer, test.m_Layer) << test.m_Player;
        EXPECT_EQ(area->m_Slot, test.m_LayerPlayer) << test.m_Player;
        // The area works in whole tiles as floats, while the property keeps fixed-point units: a
        // radius of 40960 arrives as 10.0, and x is divided by 4096 in the same way.
        EXPECT_EQ(area->m_Radius, 10.0f);
        EXPECT_EQ(area->m_X, static_cast<float>(tower->m_Position.m_x) / 4096.0f);
    }
    // Military alone or beside another kind: never a territory record.
    Create(0, kWatchPost, 80.5, 80.5);
    EXPECT_TRUE(Records().empty());
    // Five towers and the watch post make six areas. The watch post also has the Production kind,
    // yet its military part keeps it out of the records.
    EXPECT_EQ(m_Layer.ShownInfluence().GetAreaCount(), 6);
}

TEST_F(PropertyInfluenceTest, TheWorldStartReplacesTheAreaAndDestroyingRemovesIt)
{
    CBaseObject* tower = Create(1, kTower, 20.5, 20.5);
    CPropertyInfluence* influence = InfluenceOf(tower);
    ASSERT_NE(influence, nullptr);
    // The id is kept so that the old area can be looked up after the restart. A new id with a
    // count of one shows that the old area was removed and not merely forgotten.
    const int32 first = influence->GetRenderAreaID();
    influence->OnWorldStart(false);
    EXPECT_NE(influence->GetRenderAreaID(), first);
    EXPECT_EQ(m_Layer.ShownInfluence().FindArea(first), nullptr);
    EXPECT_EQ(m_Layer.ShownInfluence().GetAreaCount(), 1);
    // The tiles the object manager gives go to the area.
    influence->UpdateRenderAreaTiles();
    EXPECT_NE(m_Layer.ShownInfluence().FindArea(influence->GetRenderAreaID()), nullptr);
    influence->Destroy(PROPERTYDESTROY_RELEASED);
    EXPECT_EQ(influence->GetRenderAreaID(), -1);
    EXPECT_EQ(m_Layer.ShownInfluence().GetAreaCount(), 0);
}

TEST_F(PropertyInfluenceTest, TheAreasTilesAreTheOwnersTilesWhoseCentresLieStrictlyInside)
{
    Create(0, kWarehouse, 60.5, 60.5);
    // The first warehouse owns the land around all tested tiles for player 0 and is never changed.
    // This second one is moved and resized, so only the tile selection varies between the cases.
    CBaseObject* other = Create(0, kWarehouse, 61.5, 60.5);
    CPropertyInfluence* influence = InfluenceOf(other);
    ASSERT_NE(influence, nullptr);
    // Distances run from the object's position to tile centres. With radius 4096 a neighbour at
    // exactly 4096 stays out, and 4097 lets the four sides in while the diagonals at about 5793
    // remain outside. From a corner the four nearest centres are about 2896 away, and the next
    // ones about 6476.
    struct SCase {
        double m_X, m_Z;
        int64 m_Radius;
        CPropertyInfluence::TileSet m_Tiles;
    } cases[] = {
        {60.5, 60.5, 0, {}},
        // A tile centre: the neighbours' centres are exactly one tile away.
        {60.5, 60.5, kTile, {{60, 60}}},
        {60.5, 60.5, kTile + 1, {{60, 60}, {59, 60}, {61, 60}, {60, 59}, {60, 61}}},
        // A tile corner: the four tiles around it.
        {60.0, 60.0, kTile, {{59, 59}, {60, 59}, {59, 60}, {60, 60}}},
    };
    for (const SCase& test : cases) {
        other->m_Position = CFixedVector3(static_cast<int64>(test.m_X * kTile), 0, static_cast<int64>(test.m_Z * kTile));
        influence->SetInfluenceRadius(test.m_Radius);
        CPropertyInfluence::TileSet tiles;
        influence->CollectInfluenceTiles(tiles, false);
        EXPECT_EQ(tiles, test.m_Tiles) << test.m_X << " " << test.m_Radius;
    }
    // Another player's land gives no tiles: the older circle holds there.
    CBaseObject* foreign = Create(4, kWarehouse, 62.5, 60.5);
    // A radius of three tiles around 62.5 reaches 65.5 at most, which lies inside player 0's
    // circle. Every tile it could collect is therefore held by the older claim.
    InfluenceOf(foreign)->SetInfluenceRadius(3 * kTile);
    CPropertyInfluence::TileSet tiles;
    InfluenceOf(foreign)->CollectInfluenceTiles(tiles, false);
    EXPECT_TRUE(tiles.empty());
}

TEST_F(PropertyInfluenceTest, OnlyBuildableTilesLeaveTheBlockedOnesOut)
{
    CBaseObject* warehouse = Create(0, kWarehouse, 60.5, 60.5);
    CPropertyInfluence* influence = InfluenceOf(warehouse);
    ASSERT_NE(influence, nullptr);
    influence->SetInfluenceRadius(6 * kTile);
    // Tile 65, 60 has its centre five tiles from the warehouse, so the radius of six includes it.
    // Only the blocking can keep it out of the second set. Its neighbour at 64 shows that the rest
    // of the row is unaffected.
    m_Manager.GetGRIDManager()->SetBuildingAndStreetLayers(RECT {65, 60, 66, 61}, true);
    CPropertyInfluence::TileSet all;
    CPropertyInfluence::TileSet buildable;
    influence->CollectInfluenceTiles(all, false);
    influence->CollectInfluenceTiles(buildable, true);
    EXPECT_EQ(all.count({65, 60}), 1u);
    EXPECT_EQ(buildable.count({65, 60}), 0u);
    EXPECT_EQ(buildable.count({64, 60}), 1u);
}

TEST_F(PropertyInfluenceTest, AHarbourMasterIgnoresTheKindsItNeeds)
{
    // The warehouse's land is Production and Harbour land, not Residence land.
    Create(0, kWarehouse, 60.5, 60.5);
    CBaseObject* workshop = Create(0, kWorkshop, 62.5, 60.5);
    CBaseObject* master = Create(0, kHarbourMaster, 62.5, 60.5);
    CPropertyInfluence::TileSet workshopTiles;
    CPropertyInfluence::TileSet masterTiles;
    InfluenceOf(workshop)->CollectInfluenceTiles(workshopTiles, false);
    InfluenceOf(master)->CollectInfluenceTiles(masterTiles, false);
    EXPECT_TRUE(workshopTiles.empty());
    // The offsets whose squares add up to less than 9 number 25: the centre, then 4, 4, 4, 8 and 4
    // tiles at squared distances 1, 2, 4, 5 and 8. An offset of exactly three tiles is left out.
    EXPECT_EQ(masterTiles.size(), 25u) << "every centre closer than three tiles";
}

TEST_F(PropertyInfluenceTest, ThePreviewHighlightsAddsUpClearsAndResetsItsLayer)
{
    CBaseObject* warehouse = Create(0, kWarehouse, 60.5, 60.5);
    CPropertyInfluence* influence = InfluenceOf(warehouse);
    ASSERT_NE(influence, nullptr);
    // The preview layer shown once, so that its resets reach the render side.
    Influence().ShowLayer(0, 4);
    const int32 previewLayer = m_Layer.ShownInfluence().GetLayerObject(4);
    ASSERT_NE(previewLayer, -1);
    auto& highlighted = m_Manager.GetHighlightedInfluenceTiles();
    influence->SetInfluenceRadius(kTile);
    influence->ShowInfluence(true, true);
    EXPECT_EQ(highlighted, (CPropertyInfluence::TileSet {{60, 60}}));
    // Showing adds to what is highlighted.
    warehouse->m_Position.m_x += kTile;
    // The object now stands on the centre of tile 61, 60 and covers that tile alone. The earlier
    // tile remains because showing does not empty the set first.
    influence->ShowInfluence(true, true);
    EXPECT_EQ(highlighted, (CPropertyInfluence::TileSet {{60, 60}, {61, 60}}));
    influence->ShowInfluence(false, false);
    EXPECT_TRUE(highlighted.empty());
    // No radius: the layer is reset only when asked for.
    influence->ShowInfluence(true, true);
    influence->SetInfluenceRadius(0);
    // With a radius of zero there is nothing to collect, so the second argument decides alone.
    // False leaves both the tiles and the render layer as they were; true, further down, clears
    // both.
    influence->ShowInfluence(true, false);
    EXPECT_FALSE(highlighted.empty());
    // Called for its effect and not its result: queued commands reach the render side here, and
    // CountLast would otherwise miss them.
    m_Layer.ShownInfluence();
    EXPECT_EQ(m_Layer.World().CountLast(RC_CLEAR_INFLUENCE_LINKS, previewLayer), 0);
    influence->ShowInfluence(true, true);
    EXPECT_TRUE(highlighted.empty());
    m_Layer.ShownInfluence();
    EXPECT_EQ(m_Layer.World().CountLast(RC_CLEAR_INFLUENCE_LINKS, previewLayer), 1);
    // A military object shows its player's areas instead.
    CBaseObject* tower = Create(0, kTower, 20.5, 20.5);
    // The set is empty at this point, so a tile is put in by hand. Its disappearance shows that
    // the military path clears the highlights even though the second argument is false.
    highlighted.insert({1, 1});
    InfluenceOf(tower)->ShowInfluence(true, false);
    EXPECT_EQ(m_Manager.m_Shown, std::vector<int32> {tower->m_ID});
    EXPECT_TRUE(highlighted.empty());
}

TEST_F(PropertyInfluenceTest, TheRadiusIsStoredInSavegamesOnlyAndRecomputedWhenMissing)
{
    CPropertyInfluence* influence = InfluenceOf(Create(0, kWarehouse, 60.5, 60.5));
    ASSERT_NE(influence, nullptr);
    // 12345 is no whole number of tiles, so it cannot be mistaken for a radius computed from the
    // asset data.
    influence->SetInfluenceRadius(12345);
    EXPECT_EQ(Save(*influence, false).find("m_InfluenceRadius"), std::string::npos);
    const std::string stored = Save(*influence, true);
    EXPECT_NE(stored.find("<m_InfluenceRadius>12345</m_InfluenceRadius>"), std::string::npos) << stored;
    // Set to zero so that the value found after loading must have come from the stored text.
    influence->SetInfluenceRadius(0);
    ASSERT_TRUE(Load(stored, *influence));
    EXPECT_EQ(influence->GetInfluenceRadius(), 12345);
    ASSERT_TRUE(Load("<PropertyInfluence></PropertyInfluence>", *influence));
    EXPECT_EQ(influence->GetInfluenceRadius(), 16 * kTile) << "from the data";
}

TEST_F(PropertyInfluenceTest, LoadingASavegameClaimsNothingAndShowsNoArea)
{
    CBaseObject* warehouse = Create(0, kWarehouse, 60.5, 60.5);
    CBaseObject* tower = Create(1, kTower, 20.5, 20.5);
    // Creating the warehouse has already claimed land, and the tower has already shown an area.
    // Both traces are removed first, so anything found later would come from the Create calls
    // below.
    Records().clear();
    // The world is cleared after what was queued reached the render side.
    m_Layer.ShownInfluence();
    Influence().Reset();
    InfluenceOf(warehouse)->Create(PROPERTYCREATE_SAVEGAME);
    InfluenceOf(tower)->Create(PROPERTYCREATE_SAVEGAME);
    EXPECT_TRUE(Records().empty()) << "the savegame brings the records";
    EXPECT_EQ(m_Layer.ShownInfluence().GetAreaCount(), 0);
    // A refresh of the asset data reads the radius again but claims nothing twice.
    InfluenceOf(warehouse)->Create(PROPERTYCREATE_REFRESH);
    EXPECT_TRUE(Records().empty());
}
