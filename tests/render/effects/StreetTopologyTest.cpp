// The street network's topology: angle order, junction types, enclosure
// bits of closed blocks and the bisector's fallback.

#include "tests/render/effects/StreetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using StreetTest::Desc;
using StreetTest::SStreets;

TEST(StreetTopologyTest, NeighboursAreOrderedFromPlusZTowardsMinusX)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // Node 0 at (8, 8) with neighbours +x (1), +z (2), -x (3).
    s.SetStreetPiece(1, Desc(12.0f, 8.0f, {0}));
    s.SetStreetPiece(2, Desc(8.0f, 12.0f, {0}));
    s.SetStreetPiece(3, Desc(4.0f, 8.0f, {0}));
    // The neighbours go in as 1, 2, 3 and come out as 2, 3, 1: +z first, then -x, and +x last
    // after the turn through -z.
    s.SetStreetPiece(0, Desc(8.0f, 8.0f, {1, 2, 3}));
    s.SortAllNeighbours();
    const int32* order = s.GetPieces()[0].Neighbours;
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 3);
    EXPECT_EQ(order[2], 1);
    EXPECT_EQ(order[3], -1);
    int32 next = 0;
    int32 previous = 0;
    // Neighbour 2 sits in slot 0 of node 0, so the next one is slot 1 (piece 3) and the previous
    // one wraps round to slot 2 (piece 1).
    EXPECT_EQ(s.FindAdjacentNeighbours(2, 0, next, previous), 3);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(previous, 1) << "wraps to the last slot";
    EXPECT_EQ(CStreetManager::FindNeighbourSlot(order, 1), 2);
    EXPECT_EQ(CStreetManager::FindNeighbourSlot(order, 7), -1);
}

TEST(StreetTopologyTest, UnusableNeighboursMoveBehindTheSortedOnes)
{
    SStreets world;
    CStreetManager& s = world.streets;
    s.SetStreetPiece(5, Desc(12.0f, 8.0f, {0}));
    // Neither 1000 nor 3 was ever stored: one lies above the highest stored number, the other
    // below it. Sorting has to bring 5 from the last given slot to slot 0, and the count then
    // covers that slot alone.
    s.SetStreetPiece(0, Desc(8.0f, 8.0f, {1000, 3, 5}));
    s.SortAllNeighbours();
    const int32* order = s.GetPieces()[0].Neighbours;
    EXPECT_EQ(order[0], 5);
    EXPECT_EQ(s.GetNeighbourCount(0), 1);
    EXPECT_EQ(s.ClassifyJunction(s.GetNeighbourCount(0), 0, nullptr), 1);
}

TEST(StreetTopologyTest, JunctionTypesFollowTheBendCosine)
{
    // The street arrives at piece 1 along +x, and x and z place the piece it leaves for. The
    // cosine is taken between the arriving and the leaving direction: 5.656854 is 8 / sqrt(2), so
    // the second case leaves along (0.7071, 0.7071), which gives 0.7071 against (1, 0).
    const struct
    {
        float x;
        float z;
        int32 type;
        float cosine;
    } cases[] = {
        {16.0f, 8.0f, 2, 1.0f},                                   // straight on
        {8.0f + 5.656854f, 8.0f + 5.656854f, 2, 0.70710678f},     // 45 degrees
        {8.0f, 16.0f, 3, 0.0f},                                   // right angle
    };
    for (const auto& c : cases) {
        SStreets world;
        CStreetManager& s = world.streets;
        s.SetStreetPiece(0, Desc(0.0f, 8.0f, {1}));
        s.SetStreetPiece(1, Desc(8.0f, 8.0f, {0, 2}));
        s.SetStreetPiece(2, Desc(c.x, c.z, {1}));
        // No cosine can be -2, so a call that leaves the output unwritten fails the check below.
        float cosine = -2.0f;
        EXPECT_EQ(s.ClassifyJunction(2, 1, &cosine), c.type) << c.x << " " << c.z;
        EXPECT_NEAR(cosine, c.cosine, 1e-5f);
    }
    SStreets world;
    // This world holds no pieces and no cosine is asked for, so for 0 and 3 neighbours the count
    // alone decides the type.
    EXPECT_EQ(world.streets.ClassifyJunction(0, 0, nullptr), 0);
    EXPECT_EQ(world.streets.ClassifyJunction(3, 0, nullptr), 4);
}

TEST(StreetTopologyTest, ASquareBlockIsEnclosedOnItsCounterClockwiseSides)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // Counter-clockwise with +x right and +z up: 0 (0,0), 1 (8,0), 2 (8,8), 3 (0,8).
    s.SetStreetPiece(0, Desc(0.0f, 0.0f, {1, 3}));
    s.SetStreetPiece(1, Desc(8.0f, 0.0f, {0, 2}));
    s.SetStreetPiece(2, Desc(8.0f, 8.0f, {1, 3}));
    s.SetStreetPiece(3, Desc(0.0f, 8.0f, {2, 0}));
    // Enclosure bits go by neighbour slot, so the slots must have their final order before the
    // flags are computed.
    s.SortAllNeighbours();
    s.UpdateEnclosureFlags();
    const int32 ccw[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& edge : ccw) {
        const STREET_PIECE& from = s.GetPieces()[size_t(edge[0])];
        // Bit n of Flags belongs to Neighbours[n]. Piece 0 has its neighbours sorted as 3 (+z), 1
        // (+x), so its side towards piece 1 is bit 1, which is set, while bit 0 towards piece 3
        // stays clear.
        const int32 slot = CStreetManager::FindNeighbourSlot(from.Neighbours, edge[1]);
        // A slot of -1 would make the shift below undefined, so the test stops here instead.
        ASSERT_GE(slot, 0);
        EXPECT_TRUE((from.Flags >> slot) & 1u) << edge[0] << " to " << edge[1];
        const STREET_PIECE& to = s.GetPieces()[size_t(edge[1])];
        const int32 back = CStreetManager::FindNeighbourSlot(to.Neighbours, edge[0]);
        EXPECT_FALSE((to.Flags >> back) & 1u) << edge[1] << " to " << edge[0] << " is clockwise";
    }
}

// The three pieces are fully linked and run counter-clockwise like the square's, yet no side gets
// a bit: a closed loop of three does not count as a block.
TEST(StreetTopologyTest, ATriangleIsNeverEnclosed)
{
    SStreets world;
    CStreetManager& s = world.streets;
    s.SetStreetPiece(0, Desc(0.0f, 0.0f, {1, 2}));
    s.SetStreetPiece(1, Desc(8.0f, 0.0f, {0, 2}));
    s.SetStreetPiece(2, Desc(4.0f, 8.0f, {0, 1}));
    s.SortAllNeighbours();
    s.UpdateEnclosureFlags();
    // Only the low six bits are compared, so flags above them do not affect the result.
    for (int32 i = 0; i < 3; ++i)
        EXPECT_EQ(s.GetPieces()[size_t(i)].Flags & 0x3Fu, 0u) << i;
}

TEST(StreetTopologyTest, ABackwardsNeighbourGivesThePerpendicular)
{
    const float direction[2] = {1.0f, 0.0f};
    const float backwards[2] = {-1.0f, 0.0f};
    float out[2];
    // The two directions add up to (0, 0), which has no length to normalise. The flag then picks
    // the side: true gives the left perpendicular (0, 1), false the right one (0, -1).
    CStreetManager::GetBisector(direction, backwards, true, out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    CStreetManager::GetBisector(direction, backwards, false, out);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
    // A right angle on the left: the diagonal between them.
    const float up[2] = {0.0f, 1.0f};
    CStreetManager::GetBisector(direction, up, true, out);
    EXPECT_NEAR(out[0], 0.70710678f, 1e-6f);
    EXPECT_NEAR(out[1], 0.70710678f, 1e-6f);
}
