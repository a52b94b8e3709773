#pragma once
// Which player slot (0 to 7) has seen which tile, kept by the grid manager.
//
// One byte per tile holds a bit per slot. Two summary tables make the frequent
// questions cheap: per slot a count of discovered tiles in each 8 x 8 block,
// so that the circle reveal of moving units skips blocks already fully seen,
// and a coarse byte of slot bits per 4 x 4 block for the fog drawing. The
// summary tables are sized rounding up, so worlds whose size is not a
// multiple of 8 have a last, partial block that is counted like the others.
// The counts are a cache: they may lag behind sharing and are rebuilt exactly
// after loading.

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CDiscoveryMap
{
public:
    static constexpr int32 kSlotCount = 8;

    CDiscoveryMap() = default;

    // Sizes the map for the world, nothing discovered; false (and empty) for
    // a size that cannot be held.
    bool Init(int32 width, int32 height);
    void Release();
    // Cuts to a smaller world keeping the corner at the origin; nothing
    // happens unless both sizes are smaller.
    void Shrink(int32 width, int32 height);

    // True outside the map and for slots outside 0 to 7.
    bool IsDiscovered(int32 player, int32 x, int32 z) const;
    bool IsDiscoveredCoarse(int32 player, int32 x, int32 z) const;

    // Reveals the tiles within radius tiles of the centre; appends those not
    // discovered before, block by block, rows inside a block.
    void RevealCircle(int32 player, const POINT& centre, int32 radius, std::vector<POINT>& newlyRevealed);
    // Tiles outside the map are skipped.
    void RevealTiles(int32 player, const std::vector<POINT>& tiles);
    void RevealAll(int32 player);
    // Both players get the union of what they know; appends the tiles that
    // are new to the observer (when it is one of the two).
    void ShareDiscovery(int32 playerA, int32 playerB, int32 observer, std::vector<POINT>& newlyRevealed);

    void RebuildCounts();
    // ORs every tile into its coarse block; never clears.
    void RebuildCoarse();
    // ORs the bits into the coarse block of the tile and the eight around it.
    void MarkCoarse(uint8 bits, int32 x, int32 z);

    // The tile bytes, row-major, for the savegame's raw block.
    const std::vector<uint8>& GetBytes() const { return m_Discovered; }
    // Copies a stored block of width x height bytes and rebuilds the counts;
    // false (unchanged) when the size does not match.
    bool SetBytes(const uint8* data, int32 size);
    // The older stored form, four bytes per tile: slot p is bit 4p.
    bool SetFromLegacyWords(const uint8* data, int32 size);

    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }
    int32 GetCountWidth() const { return m_CountWidth; }
    int32 GetCountHeight() const { return m_CountHeight; }
    int32 GetCoarseWidth() const { return m_CoarseWidth; }
    int32 GetCoarseHeight() const { return m_CoarseHeight; }
    // The number of the slot's discovered tiles in an 8 x 8 block (a cache).
    int32 GetCount(int32 player, int32 blockX, int32 blockZ) const;
    // Bytes of the tile map and the summary tables.
    int32 GetMemorySize() const;

private:
    bool Inside(int32 x, int32 z) const { return x >= 0 && z >= 0 && x < m_Width && z < m_Height; }
    size_t TileIndex(int32 x, int32 z) const { return static_cast<size_t>(z) * m_Width + x; }
    size_t CountIndex(int32 bx, int32 bz) const { return static_cast<size_t>(bz) * m_CountWidth + bx; }
    void SetSizes(int32 width, int32 height);

    int32 m_Width = 0;
    int32 m_Height = 0;
    std::vector<uint8> m_Discovered;
    std::vector<uint8> m_DiscoveredCounts[kSlotCount];
    int32 m_CountWidth = 0;
    int32 m_CountHeight = 0;
    std::vector<uint8> m_DiscoveredCoarse;
    int32 m_CoarseWidth = 0;
    int32 m_CoarseHeight = 0;
};
