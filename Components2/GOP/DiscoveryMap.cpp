/*
 * Keeps which players have discovered which tiles, one byte per tile with one bit per player. Two
 * layers are derived from it: a coarse map of 4 x 4 tile blocks with the same bits, and per player
 * the number of discovered tiles in each 8 x 8 block, which lets RevealCircle skip finished
 * blocks. Init sizes all layers together, the reveal methods set bits and report new tiles where
 * the caller passes a list, and the Set methods load whole maps into the sizes already set.
 */
#include "Components2/GOP/DiscoveryMap.h"

#include <cstring>
#include <exception>

namespace {

// For values of 0 and more: 250 tiles in blocks of 8 give (250 + 7) / 8 = 32 blocks, the last one
// partial, and 0 stays 0.
int32 RoundUpDiv(int32 value, int32 divisor)
{
    return (value + divisor - 1) / divisor;
}

} // namespace

void CDiscoveryMap::SetSizes(int32 width, int32 height)
{
    m_Width = width;
    m_Height = height;
    m_CountWidth = RoundUpDiv(width, 8);
    m_CountHeight = RoundUpDiv(height, 8);
    m_CoarseWidth = RoundUpDiv(width, 4);
    m_CoarseHeight = RoundUpDiv(height, 4);
}

bool CDiscoveryMap::Init(int32 width, int32 height)
{
    // Releasing first means that a refused size leaves an empty map, not the previous one. A width
    // or height of 0 is a valid empty map.
    Release();
    if (width < 0 || height < 0)
        return false;
    if (width == 0 || height == 0)
        return true;
    SetSizes(width, height);
    try {
        // The casts widen before multiplying, so large worlds do not overflow int32.
        m_Discovered.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        m_DiscoveredCoarse.assign(static_cast<size_t>(m_CoarseWidth) * m_CoarseHeight, 0);
        for (std::vector<uint8>& counts : m_DiscoveredCounts)
            counts.assign(static_cast<size_t>(m_CountWidth) * m_CountHeight, 0);
    } catch (const std::exception&) {
        // One layer may have been allocated before another failed; releasing brings sizes and
        // vectors back in step.
        Release();
        return false;
    }
    return true;
}

void CDiscoveryMap::Release()
{
    // Swapping with a temporary gives the memory back, which clear() would not do.
    std::vector<uint8>().swap(m_Discovered);
    std::vector<uint8>().swap(m_DiscoveredCoarse);
    for (std::vector<uint8>& counts : m_DiscoveredCounts)
        std::vector<uint8>().swap(counts);
    SetSizes(0, 0);
}

void CDiscoveryMap::Shrink(int32 width, int32 height)
{
    // Both sides must become smaller; a call that keeps or enlarges either one changes nothing.
    if (width < 0 || height < 0 || width >= m_Width || height >= m_Height)
        return;
    std::vector<uint8> tiles(static_cast<size_t>(width) * height);
    // Rows are copied one by one because the row length changes. This has to happen before
    // SetSizes, while TileIndex still addresses the old layout.
    for (int32 z = 0; z < height; ++z)
        std::memcpy(tiles.data() + static_cast<size_t>(z) * width, m_Discovered.data() + TileIndex(0, z),
                    static_cast<size_t>(width));
    const int32 oldCoarseWidth = m_CoarseWidth;
    const std::vector<uint8> oldCoarse = m_DiscoveredCoarse;
    SetSizes(width, height);
    m_Discovered.swap(tiles);
    m_DiscoveredCoarse.assign(static_cast<size_t>(m_CoarseWidth) * m_CoarseHeight, 0);
    // The blocks are copied rather than derived from the tiles, which keeps the bits MarkCoarse
    // spread to neighbouring blocks. Only the row length differs, hence the saved old width.
    for (int32 z = 0; z < m_CoarseHeight; ++z)
        for (int32 x = 0; x < m_CoarseWidth; ++x)
            m_DiscoveredCoarse[static_cast<size_t>(z) * m_CoarseWidth + x] =
                oldCoarse[static_cast<size_t>(z) * oldCoarseWidth + x];
    RebuildCounts();
}

bool CDiscoveryMap::IsDiscovered(int32 player, int32 x, int32 z) const
{
    // Positions outside the map and unknown players count as discovered.
    if (!Inside(x, z) || player < 0 || player >= kSlotCount)
        return true;
    return (m_Discovered[TileIndex(x, z)] & (1u << player)) != 0;
}

// Coarser than IsDiscovered: through MarkCoarse, a block can answer true although none of its own
// tiles is discovered.
bool CDiscoveryMap::IsDiscoveredCoarse(int32 player, int32 x, int32 z) const
{
    if (!Inside(x, z) || player < 0 || player >= kSlotCount)
        return true;
    return (m_DiscoveredCoarse[static_cast<size_t>(z / 4) * m_CoarseWidth + x / 4] & (1u << player)) != 0;
}

// Appends to newlyRevealed without clearing it, and lists only tiles this player had not
// discovered. Radius 0 reveals just the centre tile.
void CDiscoveryMap::RevealCircle(int32 player, const POINT& centre, int32 radius, std::vector<POINT>& newlyRevealed)
{
    if (player < 0 || player >= kSlotCount || radius < 0 || m_Width <= 0)
        return;
    const uint8 mask = static_cast<uint8>(1u << player);
    // 64-bit arithmetic keeps the sums and squares from overflowing for distant centres and large
    // radii.
    const int64 cx = centre.x;
    const int64 cz = centre.y;
    const int64 r2 = static_cast<int64>(radius) * radius;
    const int64 x0 = cx - radius > 0 ? cx - radius : 0;
    const int64 z0 = cz - radius > 0 ? cz - radius : 0;
    const int64 x1 = cx + radius < m_Width - 1 ? cx + radius : m_Width - 1;
    const int64 z1 = cz + radius < m_Height - 1 ? cz + radius : m_Height - 1;
    // The range is empty when the circle's bounding square lies wholly outside the map.
    if (x1 < x0 || z1 < z0)
        return;
    std::vector<uint8>& counts = m_DiscoveredCounts[player];
    for (int32 bz = static_cast<int32>(z0 / 8); bz <= static_cast<int32>(z1 / 8); ++bz) {
        for (int32 bx = static_cast<int32>(x0 / 8); bx <= static_cast<int32>(x1 / 8); ++bx) {
            int32 count = counts[CountIndex(bx, bz)];
            // All 64 tiles are known, so nothing can be new. A partial block at the edge never
            // counts up to 64 here and is walked again, where the bit test prevents repeats.
            if (count >= 64)
                continue;
            // The last block of a world whose size is not a multiple of 8 is partial.
            const int32 zEnd = bz * 8 + 8 < m_Height ? bz * 8 + 8 : m_Height;
            const int32 xEnd = bx * 8 + 8 < m_Width ? bx * 8 + 8 : m_Width;
            for (int32 z = bz * 8; z < zEnd; ++z) {
                for (int32 x = bx * 8; x < xEnd; ++x) {
                    const int64 dz = cz - z;
                    const int64 dx = cx - x;
                    uint8& tile = m_Discovered[TileIndex(x, z)];
                    // Whole blocks are walked, so this test alone gives the circle its shape. With
                    // radius 2, offset (1, 1) is inside as 2 <= 4, while (2, 1) is outside as 5 >
                    // 4.
                    if (dz * dz + dx * dx <= r2 && (tile & mask) == 0) {
                        tile |= mask;
                        newlyRevealed.push_back(POINT {x, z});
                        ++count;
                        MarkCoarse(mask, x, z);
                    }
                }
            }
            counts[CountIndex(bx, bz)] = static_cast<uint8>(count);
        }
    }
}

void CDiscoveryMap::RevealTiles(int32 player, const std::vector<POINT>& tiles)
{
    if (player < 0 || player >= kSlotCount)
        return;
    const uint8 mask = static_cast<uint8>(1u << player);
    for (const POINT& t : tiles) {
        if (!Inside(t.x, t.y))
            continue;
        uint8& tile = m_Discovered[TileIndex(t.x, t.y)];
        // Skipping known tiles also keeps the count right when the list holds a tile twice.
        if (tile & mask)
            continue;
        tile |= mask;
        ++m_DiscoveredCounts[player][CountIndex(t.x / 8, t.y / 8)];
        MarkCoarse(mask, t.x, t.y);
    }
}

void CDiscoveryMap::RevealAll(int32 player)
{
    if (player < 0 || player >= kSlotCount)
        return;
    const uint8 mask = static_cast<uint8>(1u << player);
    for (uint8& tile : m_Discovered)
        tile |= mask;
    for (uint8& block : m_DiscoveredCoarse)
        block |= mask;
    // Partial edge blocks get 64 as well, so RevealCircle skips every block for this player from
    // now on.
    for (uint8& count : m_DiscoveredCounts[player])
        count = 64;
}

void CDiscoveryMap::ShareDiscovery(int32 playerA, int32 playerB, int32 observer, std::vector<POINT>& newlyRevealed)
{
    if (playerA < 0 || playerA >= kSlotCount || playerB < 0 || playerB >= kSlotCount)
        return;
    const uint8 maskA = static_cast<uint8>(1u << playerA);
    const uint8 maskB = static_cast<uint8>(1u << playerB);
    for (int32 z = 0; z < m_Height; ++z) {
        for (int32 x = 0; x < m_Width; ++x) {
            uint8& tile = m_Discovered[TileIndex(x, z)];
            const bool bitA = (tile & maskA) != 0;
            const bool bitB = (tile & maskB) != 0;
            // Tiles that both or neither know need no change; the rest are known to exactly one of
            // the two.
            if (bitA == bitB)
                continue;
            tile |= maskA | maskB;
            // Lists only what is new to the observer: if A is the observer, the tiles B alone had
            // discovered. Any other observer value leaves the list as it was.
            if ((observer == playerA && !bitA) || (observer == playerB && !bitB))
                newlyRevealed.push_back(POINT {x, z});
            MarkCoarse(tile, x, z);
        }
    }
}

void CDiscoveryMap::RebuildCounts()
{
    // Zeroed first, because the loop below only adds. A full block reaches 64, which fits a byte.
    for (std::vector<uint8>& counts : m_DiscoveredCounts)
        counts.assign(static_cast<size_t>(m_CountWidth) * m_CountHeight, 0);
    for (int32 z = 0; z < m_Height; ++z) {
        for (int32 x = 0; x < m_Width; ++x) {
            const uint8 tile = m_Discovered[TileIndex(x, z)];
            for (int32 p = 0; p < kSlotCount; ++p) {
                if (tile & (1u << p))
                    ++m_DiscoveredCounts[p][CountIndex(x / 8, z / 8)];
            }
        }
    }
}

void CDiscoveryMap::RebuildCoarse()
{
    // Adds bits without clearing the layer, and each tile marks its own block only, not the
    // neighbours MarkCoarse includes.
    for (int32 z = 0; z < m_Height; ++z)
        for (int32 x = 0; x < m_Width; ++x)
            m_DiscoveredCoarse[static_cast<size_t>(z / 4) * m_CoarseWidth + x / 4] |= m_Discovered[TileIndex(x, z)];
}

// Marks the tile's block and the blocks around it, clamped at the map's edge. Tile (5, 5) lies in
// block (1, 1), so blocks 0 to 2 are marked on both axes and tiles 0 to 11 answer as discovered.
void CDiscoveryMap::MarkCoarse(uint8 bits, int32 x, int32 z)
{
    if (m_CoarseWidth <= 0 || m_CoarseHeight <= 0)
        return;
    const int32 bx = x / 4;
    const int32 bz = z / 4;
    const int32 xFrom = bx - 1 > 0 ? bx - 1 : 0;
    const int32 zFrom = bz - 1 > 0 ? bz - 1 : 0;
    const int32 xTo = bx + 1 < m_CoarseWidth - 1 ? bx + 1 : m_CoarseWidth - 1;
    const int32 zTo = bz + 1 < m_CoarseHeight - 1 ? bz + 1 : m_CoarseHeight - 1;
    for (int32 cz = zFrom; cz <= zTo; ++cz)
        for (int32 cx = xFrom; cx <= xTo; ++cx)
            m_DiscoveredCoarse[static_cast<size_t>(cz) * m_CoarseWidth + cx] |= bits;
}

bool CDiscoveryMap::SetBytes(const uint8* data, int32 size)
{
    // The size must match the current map exactly, so Init has to come first; on a mismatch the
    // map stays untouched.
    if (!data || size < 0 || static_cast<size_t>(size) != m_Discovered.size())
        return false;
    if (size > 0)
        std::memcpy(m_Discovered.data(), data, static_cast<size_t>(size));
    RebuildCounts();
    return true;
}

bool CDiscoveryMap::SetFromLegacyWords(const uint8* data, int32 size)
{
    if (!data || size < 0 || static_cast<size_t>(size) != m_Discovered.size() * 4)
        return false;
    for (size_t i = 0; i < m_Discovered.size(); ++i) {
        // Stored little-endian.
        const uint32 v = static_cast<uint32>(data[4 * i]) | static_cast<uint32>(data[4 * i + 1]) << 8 |
                         static_cast<uint32>(data[4 * i + 2]) << 16 | static_cast<uint32>(data[4 * i + 3]) << 24;
        uint8 tile = 0;
        // Each old word kept four bits per player, and only the lowest of them is taken over: for
        // player 2, bit 8 of the word becomes bit 2 of the tile.
        for (int32 p = 0; p < kSlotCount; ++p)
            tile |= static_cast<uint8>(((v >> (4 * p)) & 1u) << p);
        m_Discovered[i] = tile;
    }
    RebuildCounts();
    return true;
}

// Blocks outside the map and unknown players give 0, whereas IsDiscovered answers true for them.
int32 CDiscoveryMap::GetCount(int32 player, int32 blockX, int32 blockZ) const
{
    if (player < 0 || player >= kSlotCount || blockX < 0 || blockZ < 0 || blockX >= m_CountWidth ||
        blockZ >= m_CountHeight)
        return 0;
    return m_DiscoveredCounts[player][CountIndex(blockX, blockZ)];
}

int32 CDiscoveryMap::GetMemorySize() const
{
    // Every element is one byte, so element counts are byte counts; spare vector capacity is not
    // included.
    size_t bytes = m_Discovered.size() + m_DiscoveredCoarse.size();
    for (const std::vector<uint8>& counts : m_DiscoveredCounts)
        bytes += counts.size();
    return static_cast<int32>(bytes);
}
