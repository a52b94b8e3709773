#pragma once
// The world's rasters: 16-bit tile heights, a fog-of-war byte per tile (one
// bit per player 0 to 7) and the blocker layers as bit grids.

#include "Components2/GOP/BitGrid.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

// TODO: the island, plain and river-path blocker layers, the blocked-tile
// grid of the placement check, the coarse 4 x 4 fog map, blocker rebuilds
// from objects, the object test of placement requests, stone bases and the
// savegame section are not built yet.
class CGRIDManager {
public:
    CGRIDManager() = default;

    // Sizes every raster to the world; heights 0, nothing discovered.
    void Init(int32 width, int32 height);
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }

    // The stored height as 20.12 (x 4096 / 1024); 0 outside; negative as 0 when clamping.
    int64 GetHeightAtTile(const POINT& tile, bool clamp) const;
    // The tile height, or the bilinear blend of the four tiles around the position.
    int64 GetHeightAt(const CFixedVector3& position, bool clamp, bool interpolate) const;
    // Each value x 1024 as 16 bits, clamped to -31 .. 31, row by row over the rectangle.
    void SetHeights(const RECT& rect, const float* values);

    // True outside the world and for bits above 7.
    bool IsDiscovered(int32 playerBit, int32 x, int32 y) const;
    // Reveals the tiles whose squared distance is not above the squared
    // radius; appends the newly revealed ones.
    void RevealCircle(int32 player, const POINT& centre, int32 radius, std::vector<POINT>& revealed);
    void MarkDiscovered(int32 player, const std::vector<POINT>& tiles);
    void MarkAllDiscovered(int32 player);
    // Each tile known to one of the two players becomes known to both; appends the changed tiles.
    void MergeDiscovery(int32 playerA, int32 playerB, std::vector<POINT>& changed);

    CBitGrid m_PathBlockerLayer;
    CBitGrid m_RiverBlockerLayer;

private:
    bool Inside(int32 x, int32 y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }

    int32 m_Width = 0;
    int32 m_Height = 0;
    std::vector<int16> m_Heights;
    std::vector<BYTE> m_Fog;
};
