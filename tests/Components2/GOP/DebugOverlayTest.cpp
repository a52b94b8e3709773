// The clipper's debug overlays and drag rectangle against the recording
// overlays of the render layer.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/IslandRecord.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "al/ALOverlays.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Each test drives the clipper and then reads what it queued in the layer's overlays; nothing is
// rendered. The clipper belongs to the manager, and the manager draws into m_Layer.
class DebugOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = std::make_unique<CGOPManager>(&m_Layer);
        m_Manager->SetWorldSize(16, 16);
        // Dropped last, so that nothing queued while the manager was built or the world sized is
        // in the queues. The tests compare exact counts and indices from 0.
        m_Layer.DropOverlays();
    }
    void TearDown() override { m_Layer.DropOverlays(); }
    CALOverlays& Overlays() { return m_Layer.Overlays(); }
    CGRIDClipper& Clipper() { return *m_Manager->GetGRIDClipper(); }
    const std::vector<CALOverlays::SItem>& Items() { return Overlays().GetQueuedItems(); }
    // Flat rectangles are six vertices each.
    const std::vector<CALOverlays::SVertex>& FrameTriangles() { return Overlays().GetQueuedFrameTriangles(); }
    // A queue apart from the frame triangles. The drag rectangle goes here, the debug cells and
    // object tiles go to the frame queue.
    const std::vector<CALOverlays::SVertex>& PersistentTriangles()
    {
        return Overlays().GetQueuedPersistentTriangles();
    }

    // Declared before the manager, so it is destroyed after it: the manager holds a pointer to
    // this layer.
    QuorTest::CLayerWithParts m_Layer;
    std::unique_ptr<CGOPManager> m_Manager;
};

void ExpectColour(const float* colour, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(colour[0], r);
    EXPECT_FLOAT_EQ(colour[1], g);
    EXPECT_FLOAT_EQ(colour[2], b);
    EXPECT_FLOAT_EQ(colour[3], a);
}

// Reads three consecutive floats, which is why a caller may also pass the address of a point's
// m_x.
void ExpectPoint(const float* point, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(point[0], x);
    EXPECT_FLOAT_EQ(point[1], y);
    EXPECT_FLOAT_EQ(point[2], z);
}

TEST_F(DebugOverlayTest, ALayerBelowZeroDrawsNothing)
{
    // Layer -1 must leave both the text item and the four rectangles unqueued.
    Clipper().DrawDebugCell(0, 0, 0x9900FF00u, 0x99FF0000u, -1);
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(FrameTriangles().empty());
}

TEST_F(DebugOverlayTest, HalfCellsAreColouredByValueInACheckerboard)
{
    CPathplannerEngine& planner = m_Manager->GetPathplanner();
    // The planner needs its size before it can take cell values. The bit 1u << 2 in the calls
    // below selects the layer that DrawDebugCell is later given as 2.
    ASSERT_TRUE(planner.Init(16, 16, 2));
    // Layer 2 of the half cells of tile (0, 0): -34 is a value, -1 and -32 are none.
    planner.NotifyCellChange(1u << 2, 0, 0, static_cast<uint32>(-34));
    planner.NotifyCellChange(1u << 2, 1, 0, static_cast<uint32>(-1));
    planner.NotifyCellChange(1u << 2, 0, 1, 7u);
    planner.NotifyCellChange(1u << 2, 1, 1, static_cast<uint32>(-32));
    Clipper().DrawDebugCell(0, 0, 0x9900FF00u, 0x99FF0000u, 2);
    // The first half cell's value as text at its centre.
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Items()[0].m_Kind, CALOverlays::KIND_TEXT);
    EXPECT_EQ(Items()[0].m_Text, CZQStringW("-34"));
    // Half cell (0, 0) spans 0 to 0.5 on both axes, so its centre is 0.25.
    ExpectPoint(Items()[0].m_Position, 0.25f, 0.0f, 0.25f);
    // Four half cells as flat rectangles for this frame.
    ASSERT_EQ(FrameTriangles().size(), 4u * 6u);
    const float alpha = 0x99 / 255.0f;
    // The colours are read as alpha, red, green, blue from the high byte down. A half cell with a
    // value takes the first colour (green), one without takes the second (red), and where x + z is
    // even the colour is halved. So (0, 0) with -34 gives green 0.5, (1, 0) with -1 gives red 1,
    // (0, 1) with 7 gives green 1 and (1, 1) with -32 gives red 0.5. Alpha is not halved.
    ExpectColour(FrameTriangles()[0].m_Colour, 0.0f, 0.5f, 0.0f, alpha);
    ExpectPoint(FrameTriangles()[0].m_Position, 0.0f, 0.0f, 0.0f);
    ExpectPoint(FrameTriangles()[2].m_Position, 0.5f, 0.0f, 0.5f);
    ExpectColour(FrameTriangles()[6].m_Colour, 1.0f, 0.0f, 0.0f, alpha);
    // A value on a half cell that is not the first: no text.
    ExpectColour(FrameTriangles()[12].m_Colour, 0.0f, 1.0f, 0.0f, alpha);
    ExpectColour(FrameTriangles()[18].m_Colour, 0.5f, 0.0f, 0.0f, alpha);
}

TEST_F(DebugOverlayTest, IslandBlockersOfTwoPointsAreNotDrawn)
{
    CIslandRecord* island = m_Manager->GetIsland(1, true);
    island->SetRect(0, 0, 8, 8);
    // Two points enclose no area, so this shape must add no item. The triangle after it adds two,
    // which makes the expected total 2 and not 4.
    island->BuildBlockerShapes.emplace_back(std::vector<CFixedVector2> {{0, 0}, {4096, 0}});
    island->BuildBlockerShapes.emplace_back(std::vector<CFixedVector2> {{0, 0}, {4096, 0}, {4096, 8192}});
    Clipper().SetDisplayFlag(CGRIDClipper::kFlagIslandBlockers, true);
    Clipper().DrawWorldOverlays();
    // Filled and faint, then outlined and strong.
    ASSERT_EQ(Items().size(), 2u);
    EXPECT_EQ(Items()[0].m_Kind, CALOverlays::KIND_POLYGON);
    // Both passes queue the same kind of item. The sign of m_Value tells them apart here: -1 for
    // the filled one, 1 for the outline.
    EXPECT_FLOAT_EQ(Items()[0].m_Value, -1.0f);
    ExpectColour(Items()[0].m_Colour, 1.0f, 0.0f, 0.0f, 0.3f);
    EXPECT_EQ(Items()[1].m_Kind, CALOverlays::KIND_POLYGON);
    EXPECT_FLOAT_EQ(Items()[1].m_Value, 1.0f);
    ExpectColour(Items()[1].m_Colour, 1.0f, 0.0f, 0.0f, 1.0f);
    const std::vector<CALOverlays::SPoint>& points = Items()[1].m_Points;
    ASSERT_EQ(points.size(), 3u);
    // 4096 units are one tile, so (4096, 8192) becomes x 1 and z 2. The height 0.71 is added by
    // the drawing, as the blocker points have no height.
    const float expected[3][3] = {{0.0f, 0.71f, 0.0f}, {1.0f, 0.71f, 0.0f}, {1.0f, 0.71f, 2.0f}};
    for (size_t i = 0; i < 3; ++i)
        ExpectPoint(&points[i].m_x, expected[i][0], expected[i][1], expected[i][2]);
}

TEST_F(DebugOverlayTest, ObjectPositionsByKind)
{
    CIslandRecord* island = m_Manager->GetIsland(1, true);
    island->SetRect(0, 0, 8, 8);
    // Position (2, 3) in tiles gives a rectangle from 1.5 to 2.5 in x and from 2.5 to 3.5 in z,
    // half a tile to each side.
    island->AddObjectPosition(5, CFixedVector3(2 * 4096, 0, 3 * 4096), 0);
    island->AddObjectPosition(7, CFixedVector3(4 * 4096, 0, 4 * 4096), 0);
    island->AddObjectPosition(9, CFixedVector3(4 * 4096, 0, 4 * 4096), 0);
    Clipper().SetDisplayFlag(CGRIDClipper::kFlagObjectPositions, true);
    Clipper().DrawWorldOverlays();
    // Three positions were added, but just two rectangles may come out: a blue one and a yellow
    // one.
    ASSERT_EQ(FrameTriangles().size(), 2u * 6u);
    ExpectColour(FrameTriangles()[0].m_Colour, 0.0f, 0.0f, 1.0f, 0.3f);
    ExpectColour(FrameTriangles()[6].m_Colour, 1.0f, 1.0f, 0.0f, 0.3f);
    // The tile around the position, at the outline height.
    ExpectPoint(FrameTriangles()[0].m_Position, 1.5f, 0.71f, 2.5f);
    ExpectPoint(FrameTriangles()[2].m_Position, 2.5f, 0.71f, 3.5f);
}

TEST_F(DebugOverlayTest, TheDragRectangleIsDrawnOncePerGameTime)
{
    m_Layer.SetGameTime(100);
    Clipper().DrawDragRect();
    EXPECT_TRUE(PersistentTriangles().empty()) << "no drag";
    // With no update after it, both corners of the drag are this point, so the rectangle is the
    // one tile around (4, 5).
    Clipper().BeginAreaDrag(0, CFixedVector3(4 * 4096, 0, 5 * 4096), false);
    Clipper().DrawDragRect();
    // The cell's quad as two triangles through its four corners.
    ASSERT_EQ(PersistentTriangles().size(), 6u);
    ExpectPoint(PersistentTriangles()[0].m_Position, 3.5f, 0.0f, 4.5f);
    ExpectPoint(PersistentTriangles()[1].m_Position, 4.5f, 0.0f, 4.5f);
    ExpectPoint(PersistentTriangles()[2].m_Position, 4.5f, 0.0f, 5.5f);
    // The triangles are vertices 0 to 2 and 3 to 5. They share two corners, so the fourth corner
    // is found at index 4.
    ExpectPoint(PersistentTriangles()[4].m_Position, 3.5f, 0.0f, 5.5f);
    ExpectColour(PersistentTriangles()[0].m_Colour, 0.6666667f, 0.0f, 0.0f, 0.33333334f);
    // Same game time as the call before, so nothing is added.
    Clipper().DrawDragRect();
    EXPECT_EQ(PersistentTriangles().size(), 6u);
    m_Layer.SetGameTime(200);
    Clipper().DrawDragRect();
    // A new game time lets it draw again. The first six vertices are still queued, hence 12.
    EXPECT_EQ(PersistentTriangles().size(), 12u);
}

TEST_F(DebugOverlayTest, TheDraggedRectangleReachesHalfATileBeyondBothCorners)
{
    m_Layer.SetGameTime(100);
    Clipper().BeginAreaDrag(0, CFixedVector3(6 * 4096, 0, 2 * 4096), false);
    // The drag runs towards smaller x and larger z, so the corners must be sorted per axis before
    // they are widened. X 6 and 3 become 2.5 to 6.5, z 2 and 5 become 1.5 to 5.5.
    Clipper().UpdateAreaDrag(CFixedVector3(3 * 4096, 0, 5 * 4096));
    Clipper().DrawDragRect();
    ASSERT_EQ(PersistentTriangles().size(), 6u);
    EXPECT_TRUE(FrameTriangles().empty()) << "it stays until the main control's next swap";
    ExpectPoint(PersistentTriangles()[0].m_Position, 2.5f, 0.0f, 1.5f);
    ExpectPoint(PersistentTriangles()[1].m_Position, 6.5f, 0.0f, 1.5f);
    ExpectPoint(PersistentTriangles()[2].m_Position, 6.5f, 0.0f, 5.5f);
    ExpectPoint(PersistentTriangles()[4].m_Position, 2.5f, 0.0f, 5.5f);
    ExpectColour(PersistentTriangles()[5].m_Colour, 0.6666667f, 0.0f, 0.0f, 0.33333334f);
}

} // namespace
