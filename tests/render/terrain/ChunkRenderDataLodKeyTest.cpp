// The level-of-detail key's normalisation: every neighbour field (-x, -z,
// +x, +z) takes the chunk's level when that is smaller (signed 4-bit) or the
// neighbour is absent (15); then a resolution shift below the level lowers
// the level. The orientation bit is kept.

#include "render/terrain/ChunkRenderData.h"

#include <gtest/gtest.h>

namespace
{

uint32 Key(uint32 level, uint32 minusX, uint32 minusZ, uint32 plusX, uint32 plusZ, bool odd, uint32 shift)
{
    return level | minusX << 4 | minusZ << 8 | plusX << 12 | plusZ << 16 | (odd ? 1u << 20 : 0u) | shift << 21;
}

} // namespace

TEST(ChunkRenderDataLodKeyTest, NeighbourFieldsTakeTheSmallerLevelAndAbsentOnesTheOwn)
{
    struct Case
    {
        const char* what;
        uint32 in;
        uint32 out;
    };
    const Case cases[] = {
        // The example: shift 4, level 2, -x at 1, no +z neighbour (last row).
        {"-x coarser, +z absent", Key(2, 1, 3, 2, 15, false, 4), Key(2, 1, 2, 2, 2, false, 4)},
        {"all absent", Key(3, 15, 15, 15, 15, true, 4), Key(3, 3, 3, 3, 3, true, 4)},
        {"finer neighbours", Key(1, 4, 3, 2, 4, false, 4), Key(1, 1, 1, 1, 1, false, 4)},
        {"coarser neighbours kept", Key(4, 0, 1, 2, 3, false, 4), Key(4, 0, 1, 2, 3, false, 4)},
        // 9 is -7 as a signed field: not above the level, so it stays.
        {"signed comparison", Key(2, 9, 15, 2, 2, false, 4), Key(2, 9, 2, 2, 2, false, 4)},
        // The fields are taken first, then the level drops to the shift.
        {"shift below the level", Key(3, 15, 4, 1, 15, false, 1), Key(1, 3, 3, 1, 3, false, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CChunkRenderData::NormalizeLodKey(c.in), c.out) << c.what << std::hex << " in 0x" << c.in;
}
