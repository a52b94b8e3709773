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

class DebugOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = std::make_unique<CGOPManager>(&m_Layer);
        m_Manager->SetWorldSize(16, 16);
        Overlays().Clear();
    }
    void TearDown() override { Overlays().Clear(); }
    CALOverlays& Overlays() { return m_Layer.Overlays(); }
    CGRIDClipper& Clipper() { return *m_Manager->GetGRIDClipper(); }
    const std::vector<CALOverlays::SCommand>& Commands() { return Overlays().GetCommands(); }

    QuorTest::CLayerWithParts m_Layer;
    std::unique_ptr<CGOPManager> m_Manager;
};

void ExpectColour(const CALOverlays::SCommand& command, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(command.m_Colour[0], r);
    EXPECT_FLOAT_EQ(command.m_Colour[1], g);
    EXPECT_FLOAT_EQ(command.m_Colour[2], b);
    EXPECT_FLOAT_EQ(command.m_Colour[3], a);
}

TEST_F(DebugOverlayTest, ALayerBelowZeroDrawsNothing)
{
    Clipper().DrawDebugCell(0, 0, 0x9900FF00u, 0x99FF0000u, -1);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(DebugOverlayTest, HalfCellsAreColouredByValueInACheckerboard)
{
    CPathplannerEngine& planner = m_Manager->GetPathplanner();
    ASSERT_TRUE(planner.Init(16, 16, 2));
    // Layer 2 of the half cells of tile (0, 0): -34 is a value, -1 and -32 are none.
    planner.NotifyCellChange(1u << 2, 0, 0, static_cast<uint32>(-34));
    planner.NotifyCellChange(1u << 2, 1, 0, static_cast<uint32>(-1));
    planner.NotifyCellChange(1u << 2, 0, 1, 7u);
    planner.NotifyCellChange(1u << 2, 1, 1, static_cast<uint32>(-32));
    Clipper().DrawDebugCell(0, 0, 0x9900FF00u, 0x99FF0000u, 2);
    ASSERT_EQ(Commands().size(), 5u);
    // The first half cell's value as text at its centre, then its quad.
    EXPECT_EQ(Commands()[0].m_Command, CALOverlays::FLOATING_TEXT);
    EXPECT_EQ(Commands()[0].m_Text, CZQStringW("-34"));
    EXPECT_EQ(Commands()[0].m_Values, (std::vector<float> {0.25f, 0.0f, 0.25f}));
    const float alpha = 0x99 / 255.0f;
    ExpectColour(Commands()[1], 0.0f, 0.5f, 0.0f, alpha);
    EXPECT_EQ(Commands()[1].m_Values, (std::vector<float> {0.0f, 0.0f, 0.5f, 0.5f, 0.0f}));
    ExpectColour(Commands()[2], 1.0f, 0.0f, 0.0f, alpha);
    // A value on a half cell that is not the first: no text.
    ExpectColour(Commands()[3], 0.0f, 1.0f, 0.0f, alpha);
    ExpectColour(Commands()[4], 0.5f, 0.0f, 0.0f, alpha);
}

TEST_F(DebugOverlayTest, IslandBlockersOfTwoPointsAreNotDrawn)
{
    CIslandRecord* island = m_Manager->GetIsland(1, true);
    island->SetRect(0, 0, 8, 8);
    island->BuildBlockerShapes.emplace_back(std::vector<CFixedVector2> {{0, 0}, {4096, 0}});
    island->BuildBlockerShapes.emplace_back(std::vector<CFixedVector2> {{0, 0}, {4096, 0}, {4096, 8192}});
    Clipper().SetDisplayFlag(CGRIDClipper::kFlagIslandBlockers, true);
    Clipper().DrawWorldOverlays();
    ASSERT_EQ(Commands().size(), 2u);
    EXPECT_EQ(Commands()[0].m_Mode, -1);
    EXPECT_FLOAT_EQ(Commands()[0].m_Width, 7.0f);
    ExpectColour(Commands()[0], 1.0f, 0.0f, 0.0f, 0.3f);
    EXPECT_EQ(Commands()[1].m_Mode, 1);
    EXPECT_FLOAT_EQ(Commands()[1].m_Width, 5.0f);
    ExpectColour(Commands()[1], 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(Commands()[1].m_Values, (std::vector<float> {0.0f, 0.71f, 0.0f, 1.0f, 0.71f, 0.0f, 1.0f, 0.71f, 2.0f}));
}

TEST_F(DebugOverlayTest, ObjectPositionsByKind)
{
    CIslandRecord* island = m_Manager->GetIsland(1, true);
    island->SetRect(0, 0, 8, 8);
    island->AddObjectPosition(5, CFixedVector3(2 * 4096, 0, 3 * 4096), 0);
    island->AddObjectPosition(7, CFixedVector3(4 * 4096, 0, 4 * 4096), 0);
    island->AddObjectPosition(9, CFixedVector3(4 * 4096, 0, 4 * 4096), 0);
    Clipper().SetDisplayFlag(CGRIDClipper::kFlagObjectPositions, true);
    Clipper().DrawWorldOverlays();
    ASSERT_EQ(Commands().size(), 2u);
    ExpectColour(Commands()[0], 0.0f, 0.0f, 1.0f, 0.3f);
    ExpectColour(Commands()[1], 1.0f, 1.0f, 0.0f, 0.3f);
}

TEST_F(DebugOverlayTest, TheDragRectangleIsDrawnOncePerGameTime)
{
    m_Layer.SetGameTime(100);
    Clipper().DrawDragRect();
    EXPECT_TRUE(Commands().empty()) << "no drag";
    Clipper().BeginAreaDrag(0, CFixedVector3(4 * 4096, 0, 5 * 4096), false);
    Clipper().DrawDragRect();
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].m_Command, CALOverlays::QUAD_CORNERS);
    EXPECT_FLOAT_EQ(Commands()[0].m_Values[0], 3.5f);
    EXPECT_FLOAT_EQ(Commands()[0].m_Values[2], 4.5f);
    ExpectColour(Commands()[0], 0.6666667f, 0.0f, 0.0f, 0.33333334f);
    Clipper().DrawDragRect();
    EXPECT_EQ(Commands().size(), 1u);
    m_Layer.SetGameTime(200);
    Clipper().DrawDragRect();
    EXPECT_EQ(Commands().size(), 2u);
}

} // namespace
