// The clipper's rectangle selection, marking and area drag, with a render
// layer whose projection looks straight down: a world point (in render
// units) shows at screen (10 x, 10 z).

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Components2/GOP/WallNetwork.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"

#include "GameFolderTest.h"

#include "tests/al/TopDownCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Fixed-point units in one world tile.
constexpr int64 kTile = 4096;
constexpr int32 kPeasantHouse = 102001;
constexpr int32 kStoneTower = 101006;
constexpr int32 kShip = 104001;

// A manager whose two inputs to selection are under the test's control: the current player is
// always 0, and edit mode follows a plain flag that can be switched between calls.
class CSelectingManager : public CGOPManager {
public:
    explicit CSelectingManager(CALImplementation* layer) : CGOPManager(layer) {}
    bool IsEditMode() override { return m_Editing; }
    int32 GetCurrentPlayerID() override { return 0; }
    bool m_Editing = false;
};

// Builds a flat island in a 32 x 32 world under a camera that looks straight down, so that
// expected screen rectangles can be worked out by hand from tile positions.
class SelectionTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so it has to be checked
        // here before the rest goes on.
        if (HasFatalFailure())
            return;
        m_Manager = std::make_unique<CSelectingManager>(&m_Layer);
        m_Manager->SetWorldSize(32, 32);
        CIslandRecord* island = m_Manager->GetIsland(1, true);
        // The island starts at tile (4, 4) and is 24 tiles wide and deep, which gives the
        // rectangle 4 to 28 used for the heights below.
        island->SetRect(4, 4, 24, 24);
        island->GetUsedChunks().Fill(true);
        // One height per tile of the island, 24 * 24 = 576 values, all 1.0. The count has to fit
        // the rectangle passed with it, since only a bare pointer goes along.
        const std::vector<float> heights(24 * 24, 1.0f);
        m_Manager->SetTerrainHeights(RECT {4, 4, 28, 28}, heights.data());
        // Ten pixels a tile over the whole 32 x 32 world, which the camera sees.
        QuorTest::LookStraightDown(m_Layer, 16.0f, 16.0f, 10.0f, 320, 320);
        m_Layer.UpdateVisibleCells(RECT {0, 0, 31, 31});
    }
    void TearDown() override
    {
        // The manager goes first, while the GUID table and the layer it was built on still exist.
        m_Manager.reset();
        CGUIDManager::GetInstance().Clear();
        CGameFolderTest::TearDown();
    }
    CGRIDClipper& Clipper() { return *m_Manager->GetGRIDClipper(); }
    CBaseObject* Make(int32 guid, double x, double z, int32 player)
    {
        // Tile coordinates become fixed point: 8.5 tiles are 8.5 * 4096 = 34816 units.
        const CFixedVector3 at(static_cast<int64>(x * kTile), 0, static_cast<int64>(z * kTile));
        CBaseObject* object = m_Manager->CreateObject(player, guid, 0, &at, 0, 0);
        // This check does not stop the test, so null can be returned and callers assert the
        // pointer before using it.
        EXPECT_NE(object, nullptr) << guid;
        return object;
    }
    // The screen rectangle over the world tiles (x0, z0) to (x1, z1); z runs
    // up the screen.
    static RECT Screen(double x0, double z0, double x1, double z1)
    {
        // The larger z gives the smaller screen y, so z1 makes the top edge. For tiles (25.5, 20)
        // to (26, 21) the result is left 255, top 110, right 260, bottom 120.
        return RECT {static_cast<LONG>(x0 * 10), static_cast<LONG>(320 - z1 * 10), static_cast<LONG>(x1 * 10),
                     static_cast<LONG>(320 - z0 * 10)};
    }
    std::vector<int32> Select(const RECT& screen)
    {
        std::vector<CBaseObject*> found;
        m_Manager->SelectInScreenRect(screen, &found);
        std::vector<int32> hids;
        for (CBaseObject* object : found)
            hids.push_back(object->m_ID);
        // Sorted so that comparisons do not depend on the order in which objects are hit.
        std::sort(hids.begin(), hids.end());
        return hids;
    }
    static CFixedVector3 Pos(const CBaseObject* object) { return object->m_Position; }

    // Declared before the manager, which holds a pointer to it, so it is also destroyed after it.
    QuorTest::CLayerWithParts m_Layer;
    std::unique_ptr<CSelectingManager> m_Manager;
};

} // namespace

TEST_F(SelectionTest, SelectionByRectangleFollowsTheSelectionGroupAndTheEditorMode)
{
    CBaseObject* foreignTower = Make(kStoneTower, 10.0, 10.0, 1); // AllowForeignSelection
    CBaseObject* foreignShip = Make(kShip, 20.5, 10.5, 1);        // AllowRectSelection only
    CBaseObject* ownShip = Make(kShip, 20.5, 20.5, 0);
    CBaseObject* house = Make(kPeasantHouse, 10.5, 20.5, 0);      // no selection group
    ASSERT_TRUE(foreignTower && foreignShip && ownShip && house);
    const RECT all = Screen(0, 0, 32, 32);

    std::vector<int32> expected {foreignTower->m_ID, ownShip->m_ID};
    std::sort(expected.begin(), expected.end());
    // Player 0 gets the own ship and the foreign tower, whose group allows foreign selection. The
    // foreign ship and the house drop out.
    EXPECT_EQ(Select(all), expected);
    // The selection list served only this call.
    EXPECT_TRUE(Clipper().GetSelection().empty());
    // In edit mode neither the owner nor the missing selection group matters, so all four objects
    // are found.
    m_Manager->m_Editing = true;
    const std::vector<int32> edited = Select(all);
    EXPECT_EQ(edited.size(), 4u);

    // Without an output list the result stays in the selection list.
    m_Manager->m_Editing = false;
    m_Manager->SelectInScreenRect(Screen(9, 9, 11, 11), nullptr);
    EXPECT_EQ(Clipper().GetSelection(), (std::vector<int32> {foreignTower->m_ID}));
    Clipper().ClearSelection();

    // A ship has no blocking: its square of half side "SelectionRadius" (6 tiles) is hit.
    EXPECT_EQ(Select(Screen(25.5, 20, 26, 21)), (std::vector<int32> {ownShip->m_ID}));
    EXPECT_TRUE(Select(Screen(27, 20, 28, 21)).empty());
    // The tower's footprint (2 x 2 tiles) is hit at its edge, not beyond.
    EXPECT_EQ(Select(Screen(10.8, 10.8, 11.5, 11.5)), (std::vector<int32> {foreignTower->m_ID}));
    EXPECT_TRUE(Select(Screen(11.2, 11.2, 11.5, 11.5)).empty());

    // With the world behind the camera nothing is selected.
    QuorTest::LookStraightUp(m_Layer, 16.0f, 16.0f);
    EXPECT_TRUE(Select(all).empty());
}

TEST_F(SelectionTest, SelectionMarkingKeepsOrderWithoutDuplicatesAndRestoresColours)
{
    CBaseObject* a = Make(kPeasantHouse, 8.5, 8.5, 0);
    CBaseObject* b = Make(kPeasantHouse, 12.5, 8.5, 0);
    ASSERT_TRUE(a && b);
    auto* mesh = static_cast<CPropertyMesh*>(a->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    // The four floats are copied, because the pointer leads to the live colour that marking
    // changes.
    const std::vector<float> before(mesh->GetColour(), mesh->GetColour() + 4);
    Clipper().MarkObject(a, false);
    Clipper().MarkObject(b, true);
    Clipper().MarkObject(a, true);
    // Object a was passed twice but is listed once, and behind b: its place comes from the last
    // call.
    EXPECT_EQ(Clipper().GetMarkedObjects(), (std::vector<int32> {b->m_ID, a->m_ID}));
    EXPECT_EQ(std::vector<float>(mesh->GetColour(), mesh->GetColour() + 4), (std::vector<float> {1.0f, 0.0f, 0.0f, 0.8f}));
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Clipper().HighlightObject(a, blue);
    // Highlighting recolours an object that is already marked without listing it again.
    EXPECT_EQ(Clipper().GetMarkedObjects().size(), 2u);
    EXPECT_EQ(mesh->GetColour()[2], 1.0f);
    Clipper().ClearMarkedObjects();
    EXPECT_TRUE(Clipper().GetMarkedObjects().empty());
    // The colour from before the first marking returns, not the red that the blue highlight
    // replaced. The original must therefore not be overwritten when a marked object is coloured
    // again.
    EXPECT_EQ(std::vector<float>(mesh->GetColour(), mesh->GetColour() + 4), before);
}

TEST_F(SelectionTest, SelectionDragOverARowMarksOnlyTheStartObjectsGUID)
{
    std::vector<CBaseObject*> row;
    // The houses stand at x 8.5, 11.5, 14.5 and 17.5, all at z 12.5.
    for (int32 i = 0; i < 4; ++i)
        row.push_back(Make(kPeasantHouse, 8.5 + 3 * i, 12.5, 0));
    // The tower has another GUID and the next house another owner, and both lie within the dragged
    // area. The last house has the right GUID and owner but stands past its end.
    CBaseObject* other = Make(kStoneTower, 12.0, 15.0, 0);
    CBaseObject* foreign = Make(kPeasantHouse, 14.5, 15.5, 1);
    CBaseObject* beyond = Make(kPeasantHouse, 21.5, 12.5, 0);
    ASSERT_TRUE(other && foreign && beyond);

    // The drag begins on the first house, which becomes the drag object, is marked at once and
    // sets the GUID to filter by.
    Clipper().BeginAreaDrag(0, Pos(row[0]), false);
    EXPECT_EQ(Clipper().GetDragObjectHID(), row[0]->m_ID);
    EXPECT_EQ(Clipper().GetMarkedObjects(), (std::vector<int32> {row[0]->m_ID}));
    EXPECT_NE(Clipper().GetDragFilter().m_MatchFlags & MATCH_GUID, 0u);

    CFixedVector3 end = Pos(row[3]);
    // The end moves up three tiles, so the area spans x 8.5 to 17.5 and z 12.5 to 15.5 instead of
    // a bare line.
    end.m_z += 3 * kTile;
    Clipper().UpdateAreaDrag(end);
    std::vector<int32> marked = Clipper().GetMarkedObjects();
    std::sort(marked.begin(), marked.end());
    std::vector<int32> expected;
    for (CBaseObject* house : row)
        expected.push_back(house->m_ID);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(marked, expected);
    CFixedVector3 lower;
    CFixedVector3 upper;
    Clipper().GetDragRect(lower, upper);
    // The rectangle comes back as a lower and an upper corner, taken here from the start's x and
    // the end's z.
    EXPECT_EQ(lower.m_x, Pos(row[0]).m_x);
    EXPECT_EQ(upper.m_z, end.m_z);

    Clipper().ResetDragState();
    EXPECT_TRUE(Clipper().GetMarkedObjects().empty());
    EXPECT_EQ(Clipper().GetDragObjectHID(), 0);
}

TEST_F(SelectionTest, SelectionDragStartedOnAnExcludedGUIDTakesItWithoutMarkingIt)
{
    CBaseObject* excluded = Make(kPeasantHouse, 10.5, 10.5, 0);
    ASSERT_NE(excluded, nullptr);
    // The GUID is changed after creation, so an ordinary house can stand in for an excluded one.
    // The drag goes by the object's current m_GUID.
    excluded->m_GUID = 515;
    Clipper().BeginAreaDrag(0, Pos(excluded), false);
    EXPECT_EQ(Clipper().GetDragObjectHID(), excluded->m_ID);
    // The filter still takes over the GUID although the object itself is not marked.
    EXPECT_EQ(Clipper().GetDragFilter().m_MatchGUID, 515);
    EXPECT_TRUE(Clipper().GetMarkedObjects().empty());

    // A drag on empty ground away from streets marks nothing when the tile has no trees.
    Clipper().BeginAreaDrag(0, CFixedVector3(20 * kTile + 2048, 0, 20 * kTile + 2048), false);
    EXPECT_EQ(Clipper().GetDragObjectHID(), 0);
    EXPECT_TRUE(Clipper().GetMarkedObjects().empty());
    EXPECT_EQ(Clipper().GetDragFilter().m_RegistryMask, MATCHREG_NATURE | MATCHREG_GRASS);
}

TEST_F(SelectionTest, SelectionDragOnAnOwnWallMarksTheWallTilesOfTheRectangle)
{
    CBaseObject* house = Make(kPeasantHouse, 20.5, 20.5, 0);
    ASSERT_NE(house, nullptr);
    // Player 0 owns the ground around the house.
    CTerritoryRecord territory;
    territory.m_PlayerID = 0;
    territory.m_ObjectID = house->m_ID;
    territory.m_Position = house->m_Position;
    // The wall's start tile is 10 tiles in x and 8 in z from the house, about 12.8 in a straight
    // line, and so inside the radius of 16.
    territory.m_Radius = 16 * kTile;
    territory.m_Time = 1;
    territory.m_InfluenceType = 1;
    m_Manager->GetOwnerData()[1].push_back(territory);
    CWallNetwork& walls = *m_Manager->GetWallNetwork();
    // The wall runs over tiles 10 to 14 of row 12, one tile further than the drag below will
    // reach.
    for (int32 x = 10; x <= 14; ++x)
        walls.SetTileCode(x, 12, CWallNetwork::MakeCode(2, 0, 0, CWallNetwork::kFlagRegistered));
    const CFixedVector3 start(10 * kTile + 2048, 0, 12 * kTile + 2048);
    // The wall drag depends on this ownership, so the test stops here if the territory is not in
    // effect.
    ASSERT_EQ(m_Manager->GetTerritoryOwnerAt(start, 0), 0);

    Clipper().BeginAreaDrag(0, start, false);
    EXPECT_TRUE(Clipper().IsWallDrag());
    EXPECT_EQ(walls.GetPlannedTilePoints().size(), 1u);
    // Three tiles along: the walled tiles 10 to 13 of row 12.
    Clipper().UpdateAreaDrag(CFixedVector3(13 * kTile + 2048, 0, 13 * kTile + 2048));
    const std::vector<POINT>& planned = walls.GetPlannedTilePoints();
    ASSERT_EQ(planned.size(), 4u);
    EXPECT_EQ(planned.front().x, 10);
    EXPECT_EQ(planned.back().x, 13);
    // Wall tiles are kept in the wall network's plan, not in the list of marked objects.
    EXPECT_TRUE(Clipper().GetMarkedObjects().empty());
    Clipper().ResetDragState();
    EXPECT_FALSE(Clipper().IsWallDrag());
    EXPECT_TRUE(walls.GetPlannedTilePoints().empty());
    // The marking took nothing from the walls.
    EXPECT_EQ(walls.GetLayerTileInfo(12, 12).m_Kind, 2);

    // On foreign ground the wall is not the player's: no wall drag.
    Clipper().BeginAreaDrag(1, start, false);
    EXPECT_FALSE(Clipper().IsWallDrag());
}
