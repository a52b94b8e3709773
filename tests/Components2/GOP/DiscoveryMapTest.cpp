/*
 * Checks the record of which map tiles each of eight slots has discovered. A reveal sets the
 * slot's bit in the tile's byte, keeps a count per block of 8 by 8 tiles and a coarse flag per
 * block of 4 by 4, and lists the tiles that were new. The tests size a map with Init, reveal by
 * circle, tile list, sharing or loaded bytes, and compare these views with each other. The kept
 * counts are checked by recounting the tiles, since they have to stay exact after each kind of
 * change.
 */
#include "Components2/GOP/DiscoveryMap.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The order is kept, so a comparison also checks the order in which tiles were revealed. The z
// coordinate travels in POINT's y.
std::vector<std::pair<int32, int32>> Pairs(const std::vector<POINT>& tiles)
{
    std::vector<std::pair<int32, int32>> out;
    for (const POINT& t : tiles)
        out.emplace_back(t.x, t.y);
    return out;
}

// Counts recomputed from the tiles; must agree with the kept counts.
void ExpectCountsExact(const CDiscoveryMap& map)
{
    for (int32 p = 0; p < 8; ++p) {
        for (int32 bz = 0; bz < map.GetCountHeight(); ++bz) {
            for (int32 bx = 0; bx < map.GetCountWidth(); ++bx) {
                int32 n = 0;
                // Blocks at the right and lower edge may be partial: on a map 10 wide, block 1 has
                // only x 8 and 9. The limits are needed because tiles outside the map read as
                // discovered and would be counted.
                for (int32 z = bz * 8; z < bz * 8 + 8 && z < map.GetHeight(); ++z)
                    for (int32 x = bx * 8; x < bx * 8 + 8 && x < map.GetWidth(); ++x)
                        n += map.IsDiscovered(p, x, z) ? 1 : 0;
                EXPECT_EQ(map.GetCount(p, bx, bz), n) << "slot " << p << " block " << bx << "," << bz;
            }
        }
    }
}

} // namespace

TEST(DiscoveryMap, RadiusZeroRevealsTheCentreOnly)
{
    CDiscoveryMap map;
    ASSERT_TRUE(map.Init(16, 16));
    std::vector<POINT> revealed;
    map.RevealCircle(2, POINT {5, 6}, 0, revealed);
    EXPECT_EQ(Pairs(revealed), (std::vector<std::pair<int32, int32>> {{5, 6}}));
    EXPECT_TRUE(map.IsDiscovered(2, 5, 6));
    EXPECT_FALSE(map.IsDiscovered(2, 5, 5));
    // Slots are separate bits, so slot 1 sees nothing of slot 2's reveal.
    EXPECT_FALSE(map.IsDiscovered(1, 5, 6));
}

TEST(DiscoveryMap, CircleOrderAndSecondRevealAddsNothing)
{
    CDiscoveryMap map;
    ASSERT_TRUE(map.Init(16, 16));
    std::vector<POINT> revealed;
    // Radius 1 around (8, 7): four blocks, visited row by row.
    map.RevealCircle(0, POINT {8, 7}, 1, revealed);
    // The order goes by blocks of 8, not by map rows: (7, 7) is in block (0, 0), the next three
    // are in block (1, 0) and (8, 8) is in block (1, 1). Block (0, 1) is visited too but gives
    // nothing, as its nearest tile (7, 8) has squared distance 2.
    EXPECT_EQ(Pairs(revealed), (std::vector<std::pair<int32, int32>> {{7, 7}, {8, 6}, {8, 7}, {9, 7}, {8, 8}}));
    // Emptied so that whatever it holds afterwards comes from the second call.
    revealed.clear();
    map.RevealCircle(0, POINT {8, 7}, 1, revealed);
    EXPECT_TRUE(revealed.empty());
    ExpectCountsExact(map);
}

TEST(DiscoveryMap, SizesNotMultipleOfEight)
{
    const std::pair<int32, int32> sizes[] = {{10, 13}, {9, 9}, {1, 1}, {7, 17}, {16, 5}};
    for (const auto& [w, h] : sizes) {
        CDiscoveryMap map;
        ASSERT_TRUE(map.Init(w, h));
        // Rounded up, so a partial block has its own count: 10 tiles need 2 blocks, 17 need 3 and
        // 1 needs 1.
        EXPECT_EQ(map.GetCountWidth(), (w + 7) / 8);
        EXPECT_EQ(map.GetCountHeight(), (h + 7) / 8);
        std::vector<POINT> revealed;
        // A circle over the far corner, reaching past the map.
        map.RevealCircle(3, POINT {w - 1, h - 1}, 4, revealed);
        int32 expected = 0;
        for (int32 z = 0; z < h; ++z)
            for (int32 x = 0; x < w; ++x) {
                // The rim belongs to the circle: a tile exactly 4 away has squared distance 16 and
                // is in.
                const bool in = (w - 1 - x) * (w - 1 - x) + (h - 1 - z) * (h - 1 - z) <= 16;
                expected += in ? 1 : 0;
                EXPECT_EQ(map.IsDiscovered(3, x, z), in) << w << "x" << h << " at " << x << "," << z;
            }
        EXPECT_EQ(static_cast<int32>(revealed.size()), expected) << w << "x" << h;
        EXPECT_TRUE(map.IsDiscoveredCoarse(3, w - 1, h - 1)) << w << "x" << h;
        ExpectCountsExact(map);

        // Only the first point is on the map. The other three lie one step past the right, left
        // and lower edges and must be skipped without touching the counts.
        map.RevealTiles(4, {POINT {w - 1, 0}, POINT {w, 0}, POINT {-1, 0}, POINT {0, h}});
        EXPECT_TRUE(map.IsDiscovered(4, w - 1, 0));
        EXPECT_TRUE(map.IsDiscoveredCoarse(4, w - 1, 0));
        ExpectCountsExact(map);
    }
}

TEST(DiscoveryMap, FullBlockReachesSixtyFour)
{
    CDiscoveryMap map;
    ASSERT_TRUE(map.Init(16, 16));
    std::vector<POINT> revealed;
    map.RevealCircle(1, POINT {3, 3}, 6, revealed);
    // The tile of block (0, 0) farthest from (3, 3) is (7, 7), at squared distance 32. Radius 6
    // allows 36, so all 64 tiles are in, while (8, 8) at 50 is out.
    EXPECT_EQ(map.GetCount(1, 0, 0), 64);
    EXPECT_LT(map.GetCount(1, 1, 1), 64);
    revealed.clear();
    // The larger circle covers the full block again, but may list only tiles outside it.
    map.RevealCircle(1, POINT {3, 3}, 7, revealed);
    for (const POINT& t : revealed)
        EXPECT_FALSE(t.x < 8 && t.y < 8) << t.x << "," << t.y;
    ExpectCountsExact(map);
}

TEST(DiscoveryMap, RevealAllAndInvalidSlots)
{
    CDiscoveryMap map;
    ASSERT_TRUE(map.Init(12, 10));
    map.RevealAll(5);
    for (int32 z = 0; z < 10; ++z)
        for (int32 x = 0; x < 12; ++x) {
            EXPECT_TRUE(map.IsDiscovered(5, x, z));
            EXPECT_TRUE(map.IsDiscoveredCoarse(5, x, z));
            EXPECT_FALSE(map.IsDiscovered(4, x, z));
            // Slots outside 0 to 7 read as discovered on every tile, whatever was revealed.
            EXPECT_TRUE(map.IsDiscovered(9, x, z));
            EXPECT_TRUE(map.IsDiscovered(-1, x, z));
        }
    std::vector<POINT> revealed;
    map.RevealCircle(5, POINT {6, 5}, 20, revealed);
    // Slot 5 already has the whole map, so even a circle larger than the map finds nothing new.
    EXPECT_TRUE(revealed.empty());

    // Outside the map every slot reads as discovered; writers ignore slot 8 up.
    EXPECT_TRUE(map.IsDiscovered(0, -1, 0));
    EXPECT_TRUE(map.IsDiscovered(0, 12, 0));
    EXPECT_TRUE(map.IsDiscoveredCoarse(0, 0, 10));
    map.RevealCircle(8, POINT {1, 1}, 3, revealed);
    map.RevealAll(8);
    map.RevealTiles(9, {POINT {0, 0}});
    map.RevealTiles(-1, {POINT {0, 0}});
    map.ShareDiscovery(5, 8, 8, revealed);
    EXPECT_TRUE(revealed.empty());
    // Tile (0, 0) was the target of several ignored writes; its byte must still hold slot 5's bit
    // alone.
    EXPECT_EQ(map.GetBytes()[0], 1u << 5);
}

TEST(DiscoveryMap, NegativeRadiusAndFarCentreRevealNothing)
{
    CDiscoveryMap map;
    ASSERT_TRUE(map.Init(16, 16));
    std::vector<POINT> revealed;
    map.RevealCircle(0, POINT {4, 4}, -1, revealed);
    // This circle reaches no further than -7, and the next one no lower than x 37, so neither
    // touches the map of 16 by 16.
    map.RevealCircle(0, POINT {-10, -10}, 3, revealed);
    map.RevealCircle(0, POINT {40, 4}, 3, revealed);
    EXPECT_TRUE(revealed.empty());
    EXPECT_FALSE(map.IsDiscovered(0, 4, 4));
}

TEST(DiscoveryMap, ShareListsOnlyWhatTheObserverLacked)
{
    CDiscoveryMap map;
    ASSERT_TRUE(map.Init(8, 8));
    map.RevealTiles(0, {POINT {1, 1}, POINT {2, 2}});
    map.RevealTiles(1, {POINT {2, 2}, POINT {5, 3}});
    std::vector<POINT> forA;
    // Both slots end up with the union of their tiles. The last slot argument only picks whose new
    // tiles are listed: slot 0 lacked (5, 3), while (2, 2) was known to both.
    map.ShareDiscovery(0, 1, 0, forA);
    EXPECT_EQ(Pairs(forA), (std::vector<std::pair<int32, int32>> {{5, 3}}));
    EXPECT_TRUE(map.IsDiscovered(1, 1, 1));
    EXPECT_TRUE(map.IsDiscovered(0, 5, 3));
    EXPECT_TRUE(map.IsDiscoveredCoarse(0, 5, 3));

    map.RevealTiles(0, {POINT {7, 7}});
    std::vector<POINT> forB;
    map.ShareDiscovery(0, 1, 1, forB);
    EXPECT_EQ(Pairs(forB), (std::vector<std::pair<int32, int32>> {{7, 7}}));
    std::vector<POINT> forOther;
    map.RevealTiles(1, {POINT {0, 7}});
    // Slot 3 takes no part in the sharing, so the list stays empty, but the tiles are still
    // exchanged.
    map.ShareDiscovery(0, 1, 3, forOther);
    EXPECT_TRUE(forOther.empty());
    EXPECT_TRUE(map.IsDiscovered(0, 0, 7));
}

TEST(DiscoveryMap, CoarseSpreadsOnRevealButRebuildIsExact)
{
    CDiscoveryMap map;
    ASSERT_TRUE(map.Init(16, 16));
    map.RevealTiles(0, {POINT {5, 5}}); // coarse block (1, 1)
    // A reveal also marks the neighbouring coarse blocks, so block (1, 1) sets 0 to 2 on each
    // axis. Tile 12 is in block 3 and stays unset.
    for (int32 b = 0; b < 3; ++b) {
        EXPECT_TRUE(map.IsDiscoveredCoarse(0, b * 4, 0));
        EXPECT_TRUE(map.IsDiscoveredCoarse(0, 0, b * 4));
    }
    EXPECT_FALSE(map.IsDiscoveredCoarse(0, 12, 0));
    EXPECT_FALSE(map.IsDiscoveredCoarse(0, 0, 12));

    CDiscoveryMap loaded;
    ASSERT_TRUE(loaded.Init(16, 16));
    ASSERT_TRUE(loaded.SetBytes(map.GetBytes().data(), static_cast<int32>(map.GetBytes().size())));
    // Rebuilt from the tile bytes alone, so just block (1, 1) is set and the spread to its
    // neighbours is gone. The bytes have to be in place before this call.
    loaded.RebuildCoarse();
    EXPECT_TRUE(loaded.IsDiscoveredCoarse(0, 4, 4));
    EXPECT_FALSE(loaded.IsDiscoveredCoarse(0, 0, 0));
    // A size other than the map's 256 bytes is refused, and the counts must still match the tiles
    // afterwards.
    EXPECT_FALSE(loaded.SetBytes(map.GetBytes().data(), 10));
    ExpectCountsExact(loaded);
}

TEST(DiscoveryMap, LegacyWordsTakeEveryFourthBit)
{
    CDiscoveryMap map;
    ASSERT_TRUE(map.Init(2, 2));
    // Tile 0: bits 0 and 28 (slots 0 and 7); tile 1: bit 4 and a stray bit 1;
    // tile 3: bit 8 (slot 2).
    const uint32 words[4] = {0x10000001u, 0x00000012u, 0u, 0x00000100u};
    std::vector<uint8> block;
    // Each word is laid out with its lowest byte first.
    for (uint32 w : words)
        for (int32 i = 0; i < 4; ++i)
            block.push_back(static_cast<uint8>(w >> (8 * i)));
    ASSERT_TRUE(map.SetFromLegacyWords(block.data(), static_cast<int32>(block.size())));
    // Bit 4 * s of a word becomes bit s of the byte: bits 0 and 28 give 0x81, bit 4 gives 0x02 and
    // bit 8 gives 0x04. The stray bit 1 is dropped.
    EXPECT_EQ(map.GetBytes(), (std::vector<uint8> {0x81, 0x02, 0x00, 0x04}));
    EXPECT_EQ(map.GetCount(7, 0, 0), 1);
    EXPECT_FALSE(map.SetFromLegacyWords(block.data(), 4));
}

TEST(DiscoveryMap, ShrinkKeepsTheOriginCorner)
{
    CDiscoveryMap map;
    ASSERT_TRUE(map.Init(20, 20));
    map.RevealTiles(0, {POINT {1, 2}, POINT {9, 9}, POINT {15, 1}});
    // The width would stay 20, so the call changes nothing.
    map.Shrink(20, 10); // not smaller on both axes
    EXPECT_EQ(map.GetWidth(), 20);
    map.Shrink(10, 10);
    EXPECT_EQ(map.GetWidth(), 10);
    EXPECT_EQ(map.GetCountWidth(), 2);
    EXPECT_TRUE(map.IsDiscovered(0, 1, 2));
    EXPECT_TRUE(map.IsDiscovered(0, 9, 9));
    // (15, 1) is cut off. It must not come back in the narrower rows at x 15 - 10 = 5.
    EXPECT_FALSE(map.IsDiscovered(0, 5, 1));
    EXPECT_TRUE(map.IsDiscoveredCoarse(0, 9, 9));
    ExpectCountsExact(map);
}
