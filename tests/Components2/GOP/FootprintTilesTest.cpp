// The footprint tiles of the special, stone-base and harbour objects, and
// the harbour connection paths, over the small placement world.

#include "Components2/GOP/FootprintTiles.h"
#include "Components2/GOP/WallNetwork.h"

#include "PlacementTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;
constexpr int32 kStoneTower = 101006;
constexpr int32 kPier = 101005;

using Tiles = std::vector<std::pair<int32, int32>>;

Tiles Pairs(const std::vector<POINT>& points)
{
    Tiles out;
    for (const POINT& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

Tiles Pairs(const TileSet& set) { return Tiles(set.begin(), set.end()); }

CFixedVector3 TileCentre(int32 x, int32 y) { return CFixedVector3(x * kTile + 2048, 0, y * kTile + 2048); }

class FootprintTilesTest : public CPlacementWorld {
protected:
    void Wall(int32 x, int32 y, int32 kind)
    {
        m_Manager.GetWallNetwork()->SetTileCode(x, y, CWallNetwork::MakeCode(kind, 0, 0, 1));
    }
    // A coast node at the tile centre (island records keep local positions).
    void Coast(int32 x, int32 y)
    {
        m_Island->AddObjectPosition(5, TileCentre(x - kIslandOrigin, y - kIslandOrigin), 0);
        std::vector<CIslandObjectPosition> nodes;
        m_Island->GetObjectPositions(5, nodes);
        ASSERT_EQ(nodes.back().m_Position.m_x >> 12, x);
    }
    void Footprint(int32 guid, int64 direction, bool checkOnly, Tiles& required, Tiles& blocking,
                   POINT start = POINT {-1, -1})
    {
        std::vector<POINT> r;
        std::vector<POINT> b;
        ComputeFootprintTiles(guid, 0, TileCentre(10, 10), direction, r, b, checkOnly, start);
        required = Pairs(r);
        blocking = Pairs(b);
    }
};

const Tiles kSquare = {{9, 9}, {9, 10}, {10, 9}, {10, 10}};
const Tiles kAcrossRequired = {{9, 9}, {10, 9}, {9, 8}, {10, 8}, {9, 11}, {10, 11}, {9, 12}, {10, 12}};
const Tiles kAcrossBlocking = {{9, 10}, {10, 10}};
const Tiles kAlongRequired = {{9, 9}, {9, 10}, {8, 9}, {8, 10}, {11, 9}, {11, 10}, {12, 9}, {12, 10}};
const Tiles kAlongBlocking = {{10, 9}, {10, 10}};

} // namespace

TEST_F(FootprintTilesTest, FootprintTilesOfTheSpecialObjectsByDirection)
{
    struct SCase {
        int32 m_GUID;
        int64 m_Direction;
        const Tiles* m_Required;
        const Tiles* m_Blocking;
    };
    const Tiles none;
    const SCase cases[] = {
        {38032, 0, &kSquare, &none},
        {38034, 77 * kTile, &kSquare, &none},
        {38033, 90 * kTile, &kAcrossRequired, &kAcrossBlocking},
        {38035, -90 * kTile, &kAcrossRequired, &kAcrossBlocking},
        {38033, 450 * kTile, &kAcrossRequired, &kAcrossBlocking},
        {38033, 180 * kTile, &kAlongRequired, &kAlongBlocking},
        {38035, 90 * kTile + 1, &kAlongRequired, &kAlongBlocking},
        {38035, 0, &kAlongRequired, &kAlongBlocking},
        // An ordinary GUID without stone base or harbour size.
        {kPeasantHouse, 0, &none, &none},
    };
    for (const SCase& c : cases) {
        Tiles required;
        Tiles blocking;
        Footprint(c.m_GUID, c.m_Direction, true, required, blocking);
        EXPECT_EQ(required, *c.m_Required) << c.m_GUID << " at " << c.m_Direction;
        EXPECT_EQ(blocking, *c.m_Blocking) << c.m_GUID << " at " << c.m_Direction;
    }
}

TEST_F(FootprintTilesTest, FootprintTilesAreFilteredByWallKindUnlessCheckOnly)
{
    Wall(9, 9, 1);   // required, walled: dropped
    Wall(10, 10, 2); // blocking, walled: kept
    Tiles required;
    Tiles blocking;
    Footprint(38035, 0, false, required, blocking);
    Tiles expected(kAlongRequired.begin() + 1, kAlongRequired.end());
    EXPECT_EQ(required, expected);
    EXPECT_EQ(blocking, (Tiles {{10, 10}}));
    Footprint(38035, 0, true, required, blocking);
    EXPECT_EQ(required, kAlongRequired);
    EXPECT_EQ(blocking, kAlongBlocking);

    // The lists are appended to.
    std::vector<POINT> r {POINT {1, 1}};
    std::vector<POINT> b;
    ComputeFootprintTiles(38032, 0, TileCentre(10, 10), 0, r, b, true, POINT {-1, -1});
    EXPECT_EQ(r.size(), 5u);
}

TEST_F(FootprintTilesTest, FootprintTilesOfStoneBasesAndTheHarbourSquare)
{
    // stonebase01 and stonebase03 (no 02), then the 2 x 2 footprint.
    Tiles required;
    Tiles blocking;
    std::vector<POINT> r;
    std::vector<POINT> b;
    ComputeFootprintTiles(kStoneTower, 0, TileCentre(12, 12), 0, r, b, true, POINT {-1, -1});
    EXPECT_EQ(Pairs(r), (Tiles {{12, 12}, {13, 13}, {12, 12}, {12, 13}, {13, 12}, {13, 13}}));
    EXPECT_TRUE(b.empty());

    // Check-only with base harbour size 3 at tile (10, 10): the nine tiles (9, 9) to (11, 11), unfiltered.
    Wall(10, 10, 2);
    Footprint(kPier, 0, true, required, blocking);
    EXPECT_EQ(required, (Tiles {{9, 9}, {9, 10}, {9, 11}, {10, 9}, {10, 10}, {10, 11}, {11, 9}, {11, 10}, {11, 11}}));
    EXPECT_TRUE(blocking.empty());
}

TEST_F(FootprintTilesTest, FootprintTilesPathSquaresAndWallKindSquares)
{
    TileSet set;
    EXPECT_TRUE(AddPathSquares({}, set, 3, 2));
    EXPECT_TRUE(set.empty());
    // A size below 1 counts as 1.
    EXPECT_TRUE(AddPathSquares({POINT {4, 4}}, set, 0, 2));
    EXPECT_EQ(Pairs(set), (Tiles {{4, 4}}));
    EXPECT_FALSE(IsSquareOfWallKind2(4, 4, -3));
    Wall(4, 4, 2);
    EXPECT_TRUE(IsSquareOfWallKind2(4, 4, 0));
    EXPECT_FALSE(IsSquareOfWallKind2(4, 4, 2));
    Wall(3, 3, 2);
    Wall(3, 4, 2);
    Wall(4, 3, 2);
    // Size 2 at (4, 4): lower corner (3, 3).
    EXPECT_TRUE(IsSquareOfWallKind2(4, 4, 2));

    // From the last point to the first: the square at (4, 4) counts four
    // kind-2 tiles and stops the walk after its tiles went in.
    set.clear();
    EXPECT_FALSE(AddPathSquares({POINT {20, 20}, POINT {4, 4}, POINT {7, 7}}, set, 2, 2));
    EXPECT_EQ(Pairs(set), (Tiles {{3, 3}, {3, 4}, {4, 3}, {4, 4}, {6, 6}, {6, 7}, {7, 6}, {7, 7}}));
}

TEST_F(FootprintTilesTest, FootprintTilesHarbourPaths)
{
    // The end square entirely of kind 2: nothing.
    Wall(12, 12, 2);
    TileSet set;
    ComputeHarbourPath(14, 12, 12, 12, 1, set, 0);
    EXPECT_TRUE(set.empty());

    // No coast node and nothing found around the start: nothing.
    ComputeHarbourPath(16, 16, 15, 16, 1, set, 0);
    EXPECT_TRUE(set.empty());
    // At sea (no island under the end): nothing.
    ComputeHarbourPath(2, 2, 3, 2, 1, set, 0);
    EXPECT_TRUE(set.empty());

    // A coast node 5 tiles away with no other node within 4 tiles: the walk gives up.
    Coast(17, 20);
    ComputeHarbourPath(12, 20, 12, 20, 1, set, 0);
    EXPECT_TRUE(set.empty());

    // Node A three tiles east is met; the walk moves on to B, within 2 tiles
    // of the target (the start), and B's 3 x 3 square is the node path.
    Coast(19, 16);
    Coast(17, 17);
    ComputeHarbourPath(16, 16, 16, 16, 1, set, 0);
    EXPECT_EQ(Pairs(set), (Tiles {{16, 16}, {16, 17}, {16, 18}, {17, 16}, {17, 17}, {17, 18}, {18, 16}, {18, 17},
                                  {18, 18}, {19, 16}}));

    // The harbour object's own footprint tiles take the path, here from its own tile.
    std::vector<POINT> required;
    std::vector<POINT> blocking;
    ComputeFootprintTiles(kPier, 0, TileCentre(16, 16), 0, required, blocking, false, POINT {-1, -1});
    EXPECT_EQ(Pairs(required).size(), 21u);
}
