#pragma once
// The world's rasters: 16-bit tile heights, the discovery map (which player
// slot has seen which tile) and the blocker layers as bit grids. Discovery
// lives in its own class so its summary tables stay consistent with the
// tiles; the grid manager only forwards to it.

#include "Components2/GOP/BitGrid.h"
#include "Components2/GOP/DiscoveryMap.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

// TODO: the island, plain and river-path blocker layers, the blocked-tile
// grid of the placement check, blocker rebuilds from objects, the object test
// of placement requests, stone bases and the savegame section are not built
// yet. The path cell kinds (an IPathCellHost adapter over this manager and
// the object manager, with ClassifyCell, UpdateTileCells, RebuildPathCells,
// MarkStreetAreas and RefreshRect forwarded) are not kept here yet: their host
// needs the river-path layer, the street and building tile layers, the object
// manager's setting of cell kinds in its topologies and its object repair of
// a loaded rectangle, none of which exist so far.
class CGRIDManager {
public:
    CGRIDManager() = default;
    ~CGRIDManager();
    CGRIDManager(const CGRIDManager&) = delete;
    CGRIDManager& operator=(const CGRIDManager&) = delete;

    // Sizes every raster to the world; heights 0, nothing discovered.
    void Init(int32 width, int32 height);
    // Frees the rasters; the manager is empty until the next Init.
    void Release();
    int32 GetWidth() const { return m_Width; }
    int32 GetHeight() const { return m_Height; }

    // The stored height as 20.12 (x 4096 / 1024); 0 outside; negative as 0 when clamping.
    int64 GetHeightAtTile(const POINT& tile, bool clamp) const;
    // The tile height, or the bilinear blend of the four tiles around the position.
    int64 GetHeightAt(const CFixedVector3& position, bool clamp, bool interpolate) const;
    // Each value x 1024 as 16 bits, clamped to -31 .. 31, row by row over the rectangle.
    void SetHeights(const RECT& rect, const float* values);

    // True outside the world and for bits above 7.
    bool IsDiscovered(int32 playerBit, int32 x, int32 y) const { return m_DiscoveryMap.IsDiscovered(playerBit, x, y); }
    bool IsDiscoveredCoarse(int32 playerBit, int32 x, int32 y) const { return m_DiscoveryMap.IsDiscoveredCoarse(playerBit, x, y); }
    // Reveals the tiles whose squared distance is not above the squared
    // radius; appends the newly revealed ones.
    void RevealCircle(int32 player, const POINT& centre, int32 radius, std::vector<POINT>& revealed)
    {
        m_DiscoveryMap.RevealCircle(player, centre, radius, revealed);
    }
    void RevealTiles(int32 player, const std::vector<POINT>& tiles) { m_DiscoveryMap.RevealTiles(player, tiles); }
    void RevealAll(int32 player) { m_DiscoveryMap.RevealAll(player); }
    // Both players get the union of what they know; appends the tiles new to
    // the observer when it is one of the two.
    void ShareDiscovery(int32 playerA, int32 playerB, int32 observer, std::vector<POINT>& newlyRevealed)
    {
        m_DiscoveryMap.ShareDiscovery(playerA, playerB, observer, newlyRevealed);
    }
    void RebuildCounts() { m_DiscoveryMap.RebuildCounts(); }
    void RebuildCoarse() { m_DiscoveryMap.RebuildCoarse(); }
    // Older names of RevealTiles and RevealAll, still used by callers.
    void MarkDiscovered(int32 player, const std::vector<POINT>& tiles) { RevealTiles(player, tiles); }
    void MarkAllDiscovered(int32 player) { RevealAll(player); }
    const CDiscoveryMap& GetDiscoveryMap() const { return m_DiscoveryMap; }

    CBitGrid m_PathBlockerLayer;
    CBitGrid m_RiverBlockerLayer;

private:
    bool Inside(int32 x, int32 y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }

    int32 m_Width = 0;
    int32 m_Height = 0;
    std::vector<int16> m_Heights;
    CDiscoveryMap m_DiscoveryMap;
};
