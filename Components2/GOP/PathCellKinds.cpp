#include "Components2/GOP/PathCellKinds.h"

#include <algorithm>

namespace {

constexpr int64 kCell = 2048;
// Land whose corners average this much (2500 / 4096 units) or less is shore.
constexpr int64 kShoreHeightSum = 2500;
// Street cells keep this margin (a fifth of a tile) inside the area's bounds.
constexpr int64 kStreetMargin = 4096 / 5;

// The rebuild's working rasters, kept between rebuilds (a rebuild of a
// footprint's surroundings is small and frequent); one set per thread, as
// the loading thread rebuilds the parts it loads.
struct SScratch {
    std::vector<uint8> m_Cover;
    std::vector<int32> m_Tiles;
    std::vector<int32> m_Cells;
    std::vector<uint8> m_Samples;
    std::vector<uint8> m_Across;
};

SScratch& Scratch()
{
    thread_local SScratch scratch;
    return scratch;
}

} // namespace

void IPathCellHost::GetTileSamples(const RECT& tiles, int64 shoreSum, uint8* samples) const
{
    size_t at = 0;
    for (int32 b = tiles.top; b < tiles.bottom; ++b) {
        for (int32 a = tiles.left; a < tiles.right; ++a, ++at) {
            const int64 sum = GetCornerHeightSum(POINT {a, b});
            samples[at] = static_cast<uint8>((IsPathBlocked(2 * a, 2 * b) ? TILESAMPLE_BLOCKED : 0) |
                                             (sum > 0 ? TILESAMPLE_LAND : 0) | (sum > shoreSum ? TILESAMPLE_ABOVE_SHORE : 0));
        }
    }
}

void IPathCellHost::SetCellKinds(int32 hx0, int32 hz0, int32 width, int32 height, const int32* kinds)
{
    for (int32 j = 0; j < height; ++j) {
        for (int32 i = 0; i < width; ++i) {
            const int64 cx = (static_cast<int64>(hx0) + i) * kCell + 1024;
            const int64 cz = (static_cast<int64>(hz0) + j) * kCell + 1024;
            SetCellKind(cx, cz, kinds[static_cast<size_t>(j) * width + i]);
        }
    }
}

int32 CPathCellKinds::ClassifyCell(const CFixedVector2& position) const
{
    const int32 a = static_cast<int32>(position.m_x >> 12);
    const int32 b = static_cast<int32>(position.m_z >> 12);
    const int32 hx = 2 * a;
    const int32 hz = 2 * b;
    const int64 s = m_Host.GetCornerHeightSum(POINT {a, b});
    if (s > 0) {
        if (s <= kShoreHeightSum || m_Host.IsPathBlocked(hx, hz))
            return PATHCELL_BLOCKED;
        return m_Host.IsRiverPath(hx, hz) ? PATHCELL_RIVER_PATH : PATHCELL_FREE;
    }
    static const int32 kBlockerProbes[9][2] = {{0, 0},  {2, -2},  {2, 0},   {2, 2},  {0, -2},
                                               {0, 2},  {-2, -2}, {-2, 0},  {-2, 2}};
    for (const auto& d : kBlockerProbes) {
        if (m_Host.IsPathBlocked(hx + d[0], hz + d[1]))
            return PATHCELL_BLOCKED;
    }
    static const int32 kNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& d : kNeighbours) {
        if (m_Host.GetCornerHeightSum(POINT {a + d[0], b + d[1]}) > 0)
            return PATHCELL_BLOCKED;
    }
    return PATHCELL_OPEN_WATER;
}

// A cell's kind depends on its tile only, so the four cells of a tile share one classification.
void CPathCellKinds::ClassifyTiles(const RECT& rect, std::vector<int32>& kinds) const
{
    const int32 w = rect.right - rect.left;
    const int32 h = rect.bottom - rect.top;
    kinds.resize(static_cast<size_t>(w) * h);
    // The rectangle and a ring of one tile: ClassifyCell's neighbours.
    const int32 ew = w + 2;
    const int32 eh = h + 2;
    SScratch& scratch = Scratch();
    // (The rasters are reached through plain pointers: a byte store may
    // alias anything, which would reload a vector's pointer at every step.)
    scratch.m_Samples.resize(static_cast<size_t>(ew) * eh);
    uint8* samples = scratch.m_Samples.data();
    m_Host.GetTileSamples(RECT {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1}, kShoreHeightSum, samples);
    // A water tile is blocked when a tile of its 3 x 3 block (itself
    // included) has its first cell blocked or, among the eight neighbours,
    // is land; its own sum is not above 0, so the block's test may take it
    // in: the OR of the block's samples, blocked and land bits.
    constexpr uint8 kNear = IPathCellHost::TILESAMPLE_BLOCKED | IPathCellHost::TILESAMPLE_LAND;
    // Rows first: entry x of a row is the OR of the extended row's x .. x + 2.
    scratch.m_Across.resize(static_cast<size_t>(w) * eh);
    uint8* across = scratch.m_Across.data();
    for (int32 z = 0; z < eh; ++z) {
        const uint8* row = samples + static_cast<size_t>(z) * ew;
        uint8* out = across + static_cast<size_t>(z) * w;
        for (int32 x = 0; x < w; ++x)
            out[x] = static_cast<uint8>((row[x] | row[x + 1] | row[x + 2]) & kNear);
    }
    int32* out = kinds.data();
    for (int32 z = 0; z < h; ++z) {
        const uint8* above = across + static_cast<size_t>(z) * w;
        const uint8* middle = above + w;
        const uint8* below = middle + w;
        const uint8* row = samples + static_cast<size_t>(z + 1) * ew + 1;
        for (int32 x = 0; x < w; ++x) {
            const uint8 v = row[x];
            int32 kind = PATHCELL_OPEN_WATER;
            if ((v & IPathCellHost::TILESAMPLE_LAND) != 0) {
                // Shore (a sum up to the limit) and a blocked first cell close land.
                if ((v & IPathCellHost::TILESAMPLE_ABOVE_SHORE) == 0 || (v & IPathCellHost::TILESAMPLE_BLOCKED) != 0)
                    kind = PATHCELL_BLOCKED;
                else
                    kind = m_Host.IsRiverPath(2 * (rect.left + x), 2 * (rect.top + z)) ? PATHCELL_RIVER_PATH
                                                                                       : PATHCELL_FREE;
            } else if (above[x] | middle[x] | below[x]) {
                kind = PATHCELL_BLOCKED;
            }
            out[static_cast<size_t>(z) * w + x] = kind;
        }
    }
}

void CPathCellKinds::UpdateTileCells(int32 x, int32 z)
{
    const int32 kind = ClassifyCell(CFixedVector2(static_cast<int64>(x) * 4096 + 1024, static_cast<int64>(z) * 4096 + 1024));
    for (int32 j = 0; j < 2; ++j) {
        for (int32 i = 0; i < 2; ++i) {
            const int64 cx = static_cast<int64>(x) * 4096 + 1024 + i * kCell;
            const int64 cz = static_cast<int64>(z) * 4096 + 1024 + j * kCell;
            m_Host.SetCellKind(cx, cz, kind);
        }
    }
}

void CPathCellKinds::RebuildPathCells(const RECT& rect, const std::vector<CAreaShape*>& blockedShapes,
                                      const std::vector<CAreaShape*>& streetShapes,
                                      const std::vector<CAreaShape*>& openShapes, const std::vector<POINT>& openTiles,
                                      const std::vector<CAreaShape*>& riverShapes)
{
    const int32 w = rect.right - rect.left;
    const int32 h = rect.bottom - rect.top;
    if (w > 0 && h > 0) {
        SScratch& scratch = Scratch();
        // Tiles within one tile of a blocking footprint's bounds.
        std::vector<uint8>& cover = scratch.m_Cover;
        cover.assign(static_cast<size_t>(w) * h, 0);
        uint8* covered = cover.data();
        for (CAreaShape* shape : blockedShapes) {
            if (!shape)
                continue;
            const int64 tx0 = (shape->GetMinX() >> 12) - 1;
            const int64 tx1 = (shape->GetMaxX() >> 12) + 1;
            const int64 tz0 = (shape->GetMinZ() >> 12) - 1;
            const int64 tz1 = (shape->GetMaxZ() >> 12) + 1;
            for (int64 z = tz0 > rect.top ? tz0 : rect.top; z <= tz1 && z < rect.bottom; ++z)
                for (int64 x = tx0 > rect.left ? tx0 : rect.left; x <= tx1 && x < rect.right; ++x)
                    covered[static_cast<size_t>(z - rect.top) * w + static_cast<size_t>(x - rect.left)] = 1;
        }

        // Cell (i, j) lies in tile (left + i / 2, top + j / 2), whose classification its four cells share.
        const int32 cw = 2 * w;
        std::vector<int32>& tiles = scratch.m_Tiles;
        ClassifyTiles(rect, tiles);
        std::vector<int32>& cells = scratch.m_Cells;
        cells.resize(static_cast<size_t>(cw) * 2 * h);
        const int32* tileKinds = tiles.data();
        for (int32 z = 0; z < h; ++z) {
            for (int32 x = 0; x < w; ++x) {
                int32* row = cells.data() + static_cast<size_t>(2 * z) * cw + 2 * x;
                row[0] = row[1] = row[cw] = row[cw + 1] = tileKinds[static_cast<size_t>(z) * w + x];
            }
        }
        OverlayShapes(rect, blockedShapes, PATHCELL_BLOCKED, cover, cells);
        // The first pass left no open-water cell on a covered tile, so the
        // second changes cells only by its shapes: without one it is skipped.
        if (std::any_of(riverShapes.begin(), riverShapes.end(),
                        [](CAreaShape* shape) { return shape && !shape->IsEmpty(); }))
            OverlayShapes(rect, riverShapes, PATHCELL_RIVER_PATH, cover, cells);
        // Every cell once, row after row.
        m_Host.SetCellKinds(2 * rect.left, 2 * rect.top, cw, 2 * h, cells.data());

        if (!openShapes.empty()) {
            CAreaShape probe;
            for (int32 hz = 2 * rect.top; hz < 2 * rect.bottom; ++hz) {
                for (int32 hx = 2 * rect.left; hx < 2 * rect.right; ++hx) {
                    // The cell shrunk by 100 units, so that passages only touching it do not open it.
                    const int64 x0 = static_cast<int64>(hx) * kCell;
                    const int64 z0 = static_cast<int64>(hz) * kCell;
                    probe.SetPoints({CFixedVector2(x0 + 100, z0 + 100), CFixedVector2(x0 + 1948, z0 + 100),
                                     CFixedVector2(x0 + 1948, z0 + 1948), CFixedVector2(x0 + 100, z0 + 1948)});
                    for (CAreaShape* shape : openShapes) {
                        if (shape && probe.Intersects(*shape)) {
                            if (!m_Host.IsPathBlocked(hx, hz))
                                m_Host.SetCellKind(x0, z0, PATHCELL_FREE);
                            break;
                        }
                    }
                }
            }
        }
    }

    for (const POINT& t : openTiles) {
        const int64 x = static_cast<int64>(t.x) * 4096;
        const int64 z = static_cast<int64>(t.y) * 4096;
        m_Host.SetCellKind(x, z, PATHCELL_FREE);
        m_Host.SetCellKind(x + kCell, z, PATHCELL_FREE);
        m_Host.SetCellKind(x, z + kCell, PATHCELL_FREE);
        m_Host.SetCellKind(x + kCell, z + kCell, PATHCELL_FREE);
    }
    MarkStreetAreas(streetShapes);
}

void CPathCellKinds::OverlayShapes(const RECT& rect, const std::vector<CAreaShape*>& shapes, int32 kind,
                                   const std::vector<uint8>& cover, std::vector<int32>& cells) const
{
    const int32 w = rect.right - rect.left;
    const int32 h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0 || cells.size() < static_cast<size_t>(4) * w * h || cover.size() < static_cast<size_t>(w) * h)
        return;
    const int32 cw = 2 * w;
    // The bounds of all shapes together: a centre outside them is in none.
    int64 minX = 0, minZ = 0, maxX = -1, maxZ = -1;
    bool anyShape = false;
    for (CAreaShape* shape : shapes) {
        if (!shape || shape->IsEmpty())
            continue;
        minX = anyShape ? std::min(minX, shape->GetMinX()) : shape->GetMinX();
        minZ = anyShape ? std::min(minZ, shape->GetMinZ()) : shape->GetMinZ();
        maxX = anyShape ? std::max(maxX, shape->GetMaxX()) : shape->GetMaxX();
        maxZ = anyShape ? std::max(maxZ, shape->GetMaxZ()) : shape->GetMaxZ();
        anyShape = true;
    }
    // Only cells whose centre lies in the shapes' bounds or whose tile is
    // covered can change: the loop runs over the box around both.
    auto centreX = [&](int32 i) { return (static_cast<int64>(2 * rect.left) + i) * kCell + 1024; };
    auto centreZ = [&](int32 j) { return (static_cast<int64>(2 * rect.top) + j) * kCell + 1024; };
    int32 i0 = cw, i1 = -1, j0 = 2 * h, j1 = -1;
    auto widen = [](int32& low, int32& high, int32 from, int32 to) {
        low = std::min(low, from);
        high = std::max(high, to);
    };
    if (anyShape) {
        for (int32 i = 0; i < cw; ++i)
            if (centreX(i) >= minX && centreX(i) <= maxX)
                widen(i0, i1, i, i);
        for (int32 j = 0; j < 2 * h; ++j)
            if (centreZ(j) >= minZ && centreZ(j) <= maxZ)
                widen(j0, j1, j, j);
        // Bounds meeting no centre in one direction hold no centre at all.
        if (i1 < 0 || j1 < 0) {
            i0 = cw;
            i1 = -1;
            j0 = 2 * h;
            j1 = -1;
        }
    }
    for (int32 z = 0; z < h; ++z)
        for (int32 x = 0; x < w; ++x)
            if (cover[static_cast<size_t>(z) * w + x]) {
                widen(i0, i1, 2 * x, 2 * x + 1);
                widen(j0, j1, 2 * z, 2 * z + 1);
            }
    // Neighbouring cells usually fall in the same footprint: try the last hit first.
    size_t lastHit = 0;
    for (int32 j = j0; j <= j1; ++j) {
        const int64 cz = centreZ(j);
        const bool rowInBounds = anyShape && cz >= minZ && cz <= maxZ;
        // Cell (i, j) lies in tile (left + i / 2, top + j / 2) of the rectangle.
        const uint8* coverRow = cover.data() + static_cast<size_t>(j / 2) * w;
        int32* cellRow = cells.data() + static_cast<size_t>(j) * cw;
        for (int32 i = i0; i <= i1; ++i) {
            const int64 cx = centreX(i);
            int32 k = cellRow[i];
            // An open-water cell of a covered tile takes the kind whether a
            // shape holds its centre or not (the hit only orders later tests).
            if (coverRow[i / 2] && (k & PATHCELL_OPEN_WATER) != 0) {
                cellRow[i] = kind;
                continue;
            }
            if ((k & kind) == 0 && rowInBounds && cx >= minX && cx <= maxX) {
                const CFixedVector2 centre(cx, cz);
                for (size_t n = 0; n < shapes.size(); ++n) {
                    const size_t s = lastHit + n < shapes.size() ? lastHit + n : lastHit + n - shapes.size();
                    if (shapes[s] && shapes[s]->ContainsPoint(centre)) {
                        k = kind;
                        lastHit = s;
                        break;
                    }
                }
            }
            if (coverRow[i / 2] && (k & PATHCELL_OPEN_WATER) != 0)
                k = kind;
            cellRow[i] = k;
        }
    }
}

void CPathCellKinds::MarkStreetAreas(const std::vector<CAreaShape*>& shapes)
{
    for (CAreaShape* shape : shapes) {
        if (!shape)
            continue;
        m_Host.MarkShapeTiles(*shape, true, true);
        const int64 hx0 = (shape->GetMinX() + kStreetMargin) / kCell;
        const int64 hx1 = (shape->GetMaxX() - kStreetMargin + kCell - 1) / kCell;
        const int64 hz0 = (shape->GetMinZ() + kStreetMargin) / kCell;
        const int64 hz1 = (shape->GetMaxZ() - kStreetMargin + kCell - 1) / kCell;
        for (int64 hz = hz0; hz < hz1; ++hz)
            for (int64 hx = hx0; hx < hx1; ++hx)
                m_Host.SetCellKindAtCell(static_cast<int32>(hx), static_cast<int32>(hz), PATHCELL_STREET);
    }
}

void CPathCellKinds::RefreshRect(const RECT& rect)
{
    for (int32 z = rect.top; z < rect.bottom; ++z)
        for (int32 x = rect.left; x < rect.right; ++x)
            UpdateTileCells(x, z);
    m_Host.RepairObjectsInRect(rect);
}
