// The rebuild of the path cells against the form it had before its batch
// reads and writes: that code is kept here as the reference, and
// on random worlds, shapes and rectangles both must make the host calls that
// change anything (the kinds sent, the street tiles marked) in the same
// order with the same values. The reference reads the host one tile or cell
// at a time, so it also pins the batch calls' defaults.

#include "Components2/GOP/PathCellKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int64 kCell = 2048;
constexpr int64 kShoreHeightSum = 2500;
// Integer division makes this 819 units, the depth a street must exceed inside an edge cell for
// that cell to count.
constexpr int64 kStreetMargin = 4096 / 5;

// ---------------------------------------------------------------------------
// The reference: CPathCellKinds's rebuild before its batch calls, word for word but
// for the host being a parameter.

bool InRect(const RECT& r, int64 x, int64 z)
{
    return x >= r.left && x < r.right && z >= r.top && z < r.bottom;
}

// Gathers height sums and path bits for the rectangle plus a ring of one tile, then derives a kind
// per tile from those arrays. The ring lets border tiles look at all eight neighbours without a
// bounds check. Width and height must be positive, which the caller checks.
void ReferenceClassifyTiles(const IPathCellHost& host, const RECT& rect, std::vector<int32>& kinds)
{
    const int32 w = rect.right - rect.left;
    const int32 h = rect.bottom - rect.top;
    kinds.assign(static_cast<size_t>(w) * h, 0);
    const int32 ew = w + 2;
    const int32 eh = h + 2;
    std::vector<int64> sums(static_cast<size_t>(ew) * eh);
    std::vector<uint8> blocked(static_cast<size_t>(ew) * eh);
    for (int32 z = 0; z < eh; ++z) {
        for (int32 x = 0; x < ew; ++x) {
            // Array position 0 is the ring, one tile before the rectangle, hence the - 1. These
            // coordinates may lie outside the world, so the host must answer for them too.
            const int32 a = rect.left + x - 1;
            const int32 b = rect.top + z - 1;
            sums[static_cast<size_t>(z) * ew + x] = host.GetCornerHeightSum(POINT {a, b});
            blocked[static_cast<size_t>(z) * ew + x] = host.IsPathBlocked(2 * a, 2 * b) ? 1 : 0;
        }
    }
    for (int32 z = 0; z < h; ++z) {
        for (int32 x = 0; x < w; ++x) {
            // Steps over the ring: with w = 8 the rows are 10 long, and tile (0, 0) of the
            // rectangle sits at index 11.
            const size_t at = static_cast<size_t>(z + 1) * ew + (x + 1);
            const int64 s = sums[at];
            int32 kind = PATHCELL_OPEN_WATER;
            if (s > 0) {
                const int32 hx = 2 * (rect.left + x);
                const int32 hz = 2 * (rect.top + z);
                // Shore height and path blockers are tested before the river path, so a blocked
                // tile stays blocked even if its river bit is set.
                if (s <= kShoreHeightSum || blocked[at])
                    kind = PATHCELL_BLOCKED;
                else
                    kind = host.IsRiverPath(hx, hz) ? PATHCELL_RIVER_PATH : PATHCELL_FREE;
            } else {
                // Water closes when a tile in the 3 by 3 block has a path bit, its own included,
                // or when a neighbour is land. The inner break leaves one row; the outer condition
                // ends the search.
                for (int32 dz = -1; dz <= 1 && kind != PATHCELL_BLOCKED; ++dz)
                    for (int32 dx = -1; dx <= 1; ++dx)
                        if (blocked[at + static_cast<ptrdiff_t>(dz) * ew + dx] ||
                            ((dx != 0 || dz != 0) && sums[at + static_cast<ptrdiff_t>(dz) * ew + dx] > 0)) {
                            kind = PATHCELL_BLOCKED;
                            break;
                        }
            }
            kinds[static_cast<size_t>(z) * w + x] = kind;
        }
    }
}

// Applies a kind to cells whose centre lies in a shape and to open-water cells of covered tiles.
// It first narrows the work to an index range that holds all such cells, then visits that range
// row by row and edits cells in place.
void ReferenceOverlayShapes(const RECT& rect, const std::vector<CAreaShape*>& shapes, int32 kind,
                            const std::vector<uint8>& cover, std::vector<int32>& cells)
{
    const int32 w = rect.right - rect.left;
    const int32 h = rect.bottom - rect.top;
    // Both arrays are indexed without further checks below, so undersized ones leave the cells
    // untouched.
    if (w <= 0 || h <= 0 || cells.size() < static_cast<size_t>(4) * w * h || cover.size() < static_cast<size_t>(w) * h)
        return;
    const int32 cw = 2 * w;
    int64 minX = 0, minZ = 0, maxX = -1, maxZ = -1;
    bool anyShape = false;
    for (CAreaShape* shape : shapes) {
        // Null and empty shapes must stay out of the combined bounds, which would otherwise grow
        // by a box that contains nothing.
        if (!shape || shape->IsEmpty())
            continue;
        minX = anyShape ? std::min(minX, shape->GetMinX()) : shape->GetMinX();
        minZ = anyShape ? std::min(minZ, shape->GetMinZ()) : shape->GetMinZ();
        maxX = anyShape ? std::max(maxX, shape->GetMaxX()) : shape->GetMaxX();
        maxZ = anyShape ? std::max(maxZ, shape->GetMaxZ()) : shape->GetMaxZ();
        anyShape = true;
    }
    auto centreX = [&](int32 i) { return (static_cast<int64>(2 * rect.left) + i) * kCell + 1024; };
    auto centreZ = [&](int32 j) { return (static_cast<int64>(2 * rect.top) + j) * kCell + 1024; };
    // Lows start past the end and highs at -1, so an untouched range makes the loops run zero
    // times and the first widen sets both ends.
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
        // Shapes beside the rectangle can match centres on one axis and none on the other. Such a
        // half range holds no hit, so both axes are reset before the cover widens them.
        if (i1 < 0 || j1 < 0) {
            i0 = cw;
            i1 = -1;
            j0 = 2 * h;
            j1 = -1;
        }
    }
    // Covered tiles may lie outside the shapes' bounds, so the range must grow to take in both
    // cells of the tile on each axis.
    for (int32 z = 0; z < h; ++z)
        for (int32 x = 0; x < w; ++x)
            if (cover[static_cast<size_t>(z) * w + x]) {
                widen(i0, i1, 2 * x, 2 * x + 1);
                widen(j0, j1, 2 * z, 2 * z + 1);
            }
    // The search starts at the shape that was hit last, as neighbouring cells often share one. The
    // starting point cannot change the result, because a hit in any shape gives the same kind.
    size_t lastHit = 0;
    for (int32 j = j0; j <= j1; ++j) {
        for (int32 i = i0; i <= i1; ++i) {
            const int64 cx = centreX(i);
            const int64 cz = centreZ(j);
            const CFixedVector2 centre(cx, cz);
            int32 k = cells[static_cast<size_t>(j) * cw + i];
            // Cells that already carry the kind skip the search, and the bounds test spares
            // centres that no shape can contain.
            if ((k & kind) == 0 && anyShape && cx >= minX && cx <= maxX && cz >= minZ && cz <= maxZ) {
                for (size_t n = 0; n < shapes.size(); ++n) {
                    // Wraps round the list: with three shapes and lastHit = 2, the order is 2, 0,
                    // 1.
                    const size_t s = lastHit + n < shapes.size() ? lastHit + n : lastHit + n - shapes.size();
                    if (shapes[s] && shapes[s]->ContainsPoint(centre)) {
                        k = kind;
                        lastHit = s;
                        break;
                    }
                }
            }
            const int64 tx = cx >> 12;
            const int64 tz = cz >> 12;
            // Runs after the shape test and on its result. A water cell under a shape has already
            // changed, so this step is for the covered water that no shape contains.
            if (InRect(rect, tx, tz) && cover[static_cast<size_t>(tz - rect.top) * w + static_cast<size_t>(tx - rect.left)] &&
                (k & PATHCELL_OPEN_WATER) != 0)
                k = kind;
            cells[static_cast<size_t>(j) * cw + i] = k;
        }
    }
}

// Marks the tiles first and then the cells of each street. Nothing is clipped to a rebuild
// rectangle, so a street is marked over its full extent.
void ReferenceMarkStreetAreas(IPathCellHost& host, const std::vector<CAreaShape*>& shapes)
{
    for (CAreaShape* shape : shapes) {
        if (!shape)
            continue;
        host.MarkShapeTiles(*shape, true, true);
        const int64 hx0 = (shape->GetMinX() + kStreetMargin) / kCell;
        // The end is exclusive. A street from 0 to 5000 gives (5000 - 819 + 2047) / 2048 = 3, so
        // cells 0 to 2 are kept; ending at 4900 it gives 2, as just 804 units reach into cell 2.
        const int64 hx1 = (shape->GetMaxX() - kStreetMargin + kCell - 1) / kCell;
        const int64 hz0 = (shape->GetMinZ() + kStreetMargin) / kCell;
        const int64 hz1 = (shape->GetMaxZ() - kStreetMargin + kCell - 1) / kCell;
        for (int64 hz = hz0; hz < hz1; ++hz)
            for (int64 hx = hx0; hx < hx1; ++hx)
                host.SetCellKindAtCell(static_cast<int32>(hx), static_cast<int32>(hz), PATHCELL_STREET);
    }
}

// Builds the cells in memory, sends them all, then sends corrections on top: open shapes, open
// tiles and finally streets. Later calls win in the host, so this order sets the priority and must
// not be shuffled.
void ReferenceRebuildPathCells(IPathCellHost& host, const RECT& rect, const std::vector<CAreaShape*>& blockedShapes,
                               const std::vector<CAreaShape*>& streetShapes, const std::vector<CAreaShape*>& openShapes,
                               const std::vector<POINT>& openTiles, const std::vector<CAreaShape*>& riverShapes)
{
    const int32 w = rect.right - rect.left;
    const int32 h = rect.bottom - rect.top;
    // An empty or inverted rectangle skips the cell work, which also keeps negative sizes out of
    // the allocations. Open tiles and streets below are still sent.
    if (w > 0 && h > 0) {
        std::vector<uint8> cover(static_cast<size_t>(w) * h, 0);
        for (CAreaShape* shape : blockedShapes) {
            if (!shape)
                continue;
            // Tiles touched by the shape's bounds plus one on each side. The shift rounds down for
            // negative coordinates too: -1 >> 12 is -1, where a division would give 0.
            const int64 tx0 = (shape->GetMinX() >> 12) - 1;
            const int64 tx1 = (shape->GetMaxX() >> 12) + 1;
            const int64 tz0 = (shape->GetMinZ() >> 12) - 1;
            const int64 tz1 = (shape->GetMaxZ() >> 12) + 1;
            // Starting at the rectangle's edge when the footprint begins before it keeps the cover
            // index from going negative.
            for (int64 z = tz0 > rect.top ? tz0 : rect.top; z <= tz1 && z < rect.bottom; ++z)
                for (int64 x = tx0 > rect.left ? tx0 : rect.left; x <= tx1 && x < rect.right; ++x)
                    cover[static_cast<size_t>(z - rect.top) * w + static_cast<size_t>(x - rect.left)] = 1;
        }
        const int32 cw = 2 * w;
        std::vector<int32> tiles;
        ReferenceClassifyTiles(host, rect, tiles);
        std::vector<int32> cells(static_cast<size_t>(cw) * 2 * h);
        for (int32 z = 0; z < h; ++z) {
            for (int32 x = 0; x < w; ++x) {
                int32* row = cells.data() + static_cast<size_t>(2 * z) * cw + 2 * x;
                // Classification works per tile, so its kind is copied to the tile's four cells:
                // two in this row and two one row of cw cells further on. The overlays can then
                // change them separately.
                row[0] = row[1] = row[cw] = row[cw + 1] = tiles[static_cast<size_t>(z) * w + x];
            }
        }
        ReferenceOverlayShapes(rect, blockedShapes, PATHCELL_BLOCKED, cover, cells);
        // Comes after the blocked overlay, so a cell under both a footprint and a river shape ends
        // as river path. The covered open water was already turned to blocked by the first call.
        ReferenceOverlayShapes(rect, riverShapes, PATHCELL_RIVER_PATH, cover, cells);
        for (int32 j = 0; j < 2 * h; ++j) {
            for (int32 i = 0; i < cw; ++i) {
                const int64 cx = (static_cast<int64>(2 * rect.left) + i) * kCell + 1024;
                const int64 cz = (static_cast<int64>(2 * rect.top) + j) * kCell + 1024;
                host.SetCellKind(cx, cz, cells[static_cast<size_t>(j) * cw + i]);
            }
        }
        if (!openShapes.empty()) {
            CAreaShape probe;
            for (int32 hz = 2 * rect.top; hz < 2 * rect.bottom; ++hz) {
                for (int32 hx = 2 * rect.left; hx < 2 * rect.right; ++hx) {
                    const int64 x0 = static_cast<int64>(hx) * kCell;
                    const int64 z0 = static_cast<int64>(hz) * kCell;
                    // The probe is the cell with 100 units cut from each side, 1848 units wide. A
                    // shape that merely touches or slightly overlaps the cell's border does not
                    // open it.
                    probe.SetPoints({CFixedVector2(x0 + 100, z0 + 100), CFixedVector2(x0 + 1948, z0 + 100),
                                     CFixedVector2(x0 + 1948, z0 + 1948), CFixedVector2(x0 + 100, z0 + 1948)});
                    for (CAreaShape* shape : openShapes) {
                        if (shape && probe.Intersects(*shape)) {
                            // Reads the bit of this very cell, unlike the classification, which
                            // uses the first cell of the tile.
                            if (!host.IsPathBlocked(hx, hz))
                                host.SetCellKind(x0, z0, PATHCELL_FREE);
                            // One hit is enough; going on would send the same cell again for each
                            // further shape, and the logs would differ.
                            break;
                        }
                    }
                }
            }
        }
    }
    // Frees four cells per tile by their corner coordinates, with no path check and no clipping to
    // the rectangle.
    for (const POINT& t : openTiles) {
        const int64 x = static_cast<int64>(t.x) * 4096;
        const int64 z = static_cast<int64>(t.y) * 4096;
        host.SetCellKind(x, z, PATHCELL_FREE);
        host.SetCellKind(x + kCell, z, PATHCELL_FREE);
        host.SetCellKind(x, z + kCell, PATHCELL_FREE);
        host.SetCellKind(x + kCell, z + kCell, PATHCELL_FREE);
    }
    ReferenceMarkStreetAreas(host, streetShapes);
}

// ---------------------------------------------------------------------------

// A world of random samples and path and river-path bits that records every
// call that changes something, with its exact arguments.
class CLoggingHost : public IPathCellHost
{
public:
    // call kind, three values, and for MarkShapeTiles the shape's bounds.
    using Entry = std::tuple<int32, int64, int64, int64, int64>;

    // Everything is drawn from the seed in a fixed order, so two hosts built with the same size
    // and seed hold identical worlds.
    CLoggingHost(int32 w, int32 h, uint32 seed) : m_W(w), m_H(h), m_Samples(static_cast<size_t>(w) * h)
    {
        uint32 x = seed;
        auto next = [&] { return x = x * 1664525u + 1013904223u; };
        // Land and sea come in patches, so both and their shores meet.
        const int32 patch = 1 + static_cast<int32>(next() >> 29);
        // The extra column and row hold the cut-off patches: 10 samples in patches of 4 need 10 /
        // 4 + 1 = 3 columns.
        std::vector<int16> levels(static_cast<size_t>((w / patch + 1) * (h / patch + 1)));
        for (int16& level : levels) {
            static const int16 kLevels[] = {-2048, -40, 0, 500, 640, 700, 2000, 3000};
            level = kLevels[next() >> 29];
        }
        for (int32 z = 0; z < h; ++z)
            for (int32 i = 0; i < w; ++i) {
                int16 v = levels[static_cast<size_t>((z / patch) * (w / patch + 1) + i / patch)];
                // About one sample in sixteen is shifted by -512 to 511, which breaks up the flat
                // patches and gives sums between the fixed levels.
                if ((next() >> 28) == 0)
                    v = static_cast<int16>(v + static_cast<int16>(next() >> 22) - 512);
                m_Samples[static_cast<size_t>(z) * w + i] = v;
            }
        // The bits extend two cells beyond the world, so tiles just outside can be path-blocked
        // although their height sum is 0.
        for (int32 hz = -2; hz < 2 * h + 2; ++hz)
            for (int32 hx = -2; hx < 2 * w + 2; ++hx) {
                if ((next() >> 24) % 23 == 0)
                    m_Path.insert({hx, hz});
                if ((next() >> 24) % 17 == 0)
                    m_River.insert({hx, hz});
            }
    }

    int64 GetCornerHeightSum(const POINT& t) const override
    {
        if (t.x < 0 || t.x >= m_W - 1 || t.y < 0 || t.y >= m_H - 1)
            return 0;
        return static_cast<int64>(S(t.x, t.y)) + S(t.x + 1, t.y) + S(t.x, t.y + 1) + S(t.x + 1, t.y + 1);
    }
    bool IsPathBlocked(int32 hx, int32 hz) const override { return m_Path.count({hx, hz}) != 0; }
    bool IsRiverPath(int32 hx, int32 hz) const override { return m_River.count({hx, hz}) != 0; }
    // Logs the call without working out any tiles. The two flags are packed into one number: value
    // and streetLayer both true give 3.
    void MarkShapeTiles(CAreaShape& shape, bool value, bool streetLayer) override
    {
        m_Log.emplace_back(0, shape.GetMinX(), shape.GetMinZ(), shape.GetMaxX(), (value ? 2 : 0) + (streetLayer ? 1 : 0));
    }
    void SetCellKind(int64 x, int64 z, int32 kind) override { m_Log.emplace_back(1, x, z, kind, 0); }
    void SetCellKindAtCell(int32 hx, int32 hz, int32 kind) override { m_Log.emplace_back(2, hx, hz, kind, 0); }
    void RepairObjectsInRect(const RECT& rect) override { m_Log.emplace_back(3, rect.left, rect.top, rect.right, rect.bottom); }

    std::vector<Entry> m_Log;

private:
    int16 S(int32 x, int32 z) const { return m_Samples[static_cast<size_t>(z) * m_W + x]; }

    int32 m_W;
    int32 m_H;
    std::vector<int16> m_Samples;
    std::set<std::pair<int32, int32>> m_Path;
    std::set<std::pair<int32, int32>> m_River;
};

// A random footprint-like shape near the rectangle: a box, a rotated
// rectangle, a circle or a triangle, some cut to the grid, some not.
CAreaShape RandomShape(uint32& x, const RECT& near)
{
    auto next = [&] { return x = x * 1664525u + 1013904223u; };
    const int64 spanX = static_cast<int64>(near.right - near.left + 4) * 4096;
    const int64 spanZ = static_cast<int64>(near.bottom - near.top + 4) * 4096;
    // The origin falls anywhere from two tiles before the rectangle to two tiles after it, so
    // shapes can miss it, cross its border or lie within it.
    const int64 x0 = static_cast<int64>(near.left - 2) * 4096 + static_cast<int64>(next() % static_cast<uint32>(spanX));
    const int64 z0 = static_cast<int64>(near.top - 2) * 4096 + static_cast<int64>(next() % static_cast<uint32>(spanZ));
    const int64 sx = 600 + static_cast<int64>(next() % 16000);
    const int64 sz = 600 + static_cast<int64>(next() % 16000);
    CAreaShape shape;
    switch (next() >> 30) {
    case 0:
        shape.SetPoints({CFixedVector2(x0, z0), CFixedVector2(x0 + sx, z0), CFixedVector2(x0 + sx, z0 + sz),
                         CFixedVector2(x0, z0 + sz)});
        break;
    case 1:
        // The third corner is the sum of the two edge vectors, which keeps opposite sides
        // parallel. With sx = 6000 and sz = 3000 the offsets are (0, 0), (6000, 1000), (5000,
        // 3000) and (-1000, 2000).
        shape.SetPoints({CFixedVector2(x0, z0), CFixedVector2(x0 + sx, z0 + sz / 3), CFixedVector2(x0 + sx - sz / 3, z0 + sz),
                         CFixedVector2(x0 - sz / 3, z0 + sz - sz / 3)});
        break;
    case 2:
        // Here the origin is the centre, so a circle also extends to the left of and above it,
        // with a radius of 300 to 8299.
        shape.SetCircle(CFixedVector2(x0, z0), sx / 2);
        break;
    default:
        shape.SetPoints({CFixedVector2(x0, z0), CFixedVector2(x0 + sx, z0 + sz / 2), CFixedVector2(x0 + sx / 3, z0 + sz)});
        break;
    }
    return shape;
}

} // namespace

// Each round builds two equal worlds, runs the reference on one and CPathCellKinds on the other
// with the same shapes, and compares the complete logs. The fixed seed makes a reported round
// number reproducible.
TEST(PathCellRebuildReference, TheRebuildMakesTheReferencesCallsOnRandomWorlds)
{
    uint32 x = 30;
    auto next = [&] { return x = x * 1664525u + 1013904223u; };
    int32 compared = 0;
    for (int32 round = 0; round < 400; ++round) {
        const int32 w = 4 + static_cast<int32>(next() % 20);
        const int32 h = 4 + static_cast<int32>(next() % 20);
        const uint32 seed = next();
        CLoggingHost reference(w, h, seed);
        CLoggingHost host(w, h, seed);
        // Rectangles inside, across the edges and (rarely) empty or outside.
        RECT rect;
        rect.left = static_cast<int32>(next() % static_cast<uint32>(w + 4)) - 3;
        rect.top = static_cast<int32>(next() % static_cast<uint32>(h + 4)) - 3;
        // The width comes out between -1 and 10, so inverted and empty rectangles occur and
        // exercise the path where just open tiles and streets are sent.
        rect.right = rect.left + static_cast<int32>(next() % 12) - 1;
        rect.bottom = rect.top + static_cast<int32>(next() % 12) - 1;

        std::vector<CAreaShape> storage;
        // The lists hold pointers into this vector, so it must not reallocate. The four lists need
        // at most 4 + 2 + 2 + 2 = 10 shapes, which fits into 16.
        storage.reserve(16);
        auto shapes = [&](int32 most, bool withNull) {
            std::vector<CAreaShape*> list;
            const int32 count = static_cast<int32>(next() % static_cast<uint32>(most + 1));
            for (int32 k = 0; k < count; ++k) {
                if (withNull && (next() >> 28) == 0) {
                    list.push_back(nullptr);
                    continue;
                }
                // About one shape in eight is empty, and with withNull about one entry in sixteen
                // is a null pointer.
                storage.push_back((next() >> 29) == 0 ? CAreaShape() : RandomShape(x, rect));
                list.push_back(&storage.back());
            }
            return list;
        };
        const std::vector<CAreaShape*> blocked = shapes(4, true);
        // In about three rounds out of four the limit is 0 and the list is empty, since count is
        // then a remainder modulo 1.
        const std::vector<CAreaShape*> river = shapes((next() >> 30) == 0 ? 2 : 0, true);
        const std::vector<CAreaShape*> streets = shapes((next() >> 30) == 0 ? 2 : 0, false);
        const std::vector<CAreaShape*> open = shapes((next() >> 30) == 0 ? 2 : 0, true);
        std::vector<POINT> openTiles;
        if ((next() >> 30) == 0)
            openTiles.push_back(POINT {rect.left + 1, rect.top + 1});

        ReferenceRebuildPathCells(reference, rect, blocked, streets, open, openTiles, river);
        CPathCellKinds kinds(host);
        kinds.RebuildPathCells(rect, blocked, streets, open, openTiles, river);
        // Compares order, coordinates and kinds at once, and stops at the first differing round.
        ASSERT_EQ(host.m_Log, reference.m_Log) << "round " << round;
        compared += static_cast<int32>(reference.m_Log.size());
    }
    // The rounds did send cells.
    EXPECT_GT(compared, 10000);
}

// The batch reads' default is the single reads, the batch writes' default the
// single writes in row order.
TEST(PathCellRebuildReference, TheBatchCallsDefaultToTheSingleCalls)
{
    CLoggingHost host(9, 7, 5);
    // Reaches beyond the 9 by 7 world on all four sides, giving 12 by 9 tiles, so the reads
    // outside the map are compared too.
    const RECT tiles {-2, -1, 10, 8};
    const size_t count = static_cast<size_t>(12) * 9;
    // The land and shore flags are separate tests: with a shore of -100, a tile with sum 0 is
    // above the shore and yet not land.
    for (const int64 shore : {int64(2500), int64(0), int64(-100)}) {
        // The nonzero fill keeps an entry the call never writes from passing as a tile without
        // flags.
        std::vector<uint8> samples(count, 0xF0);
        host.GetTileSamples(tiles, shore, samples.data());
        size_t at = 0;
        for (int32 b = tiles.top; b < tiles.bottom; ++b)
            for (int32 a = tiles.left; a < tiles.right; ++a, ++at) {
                const int64 sum = host.GetCornerHeightSum(POINT {a, b});
                const int32 expected = (host.IsPathBlocked(2 * a, 2 * b) ? IPathCellHost::TILESAMPLE_BLOCKED : 0) |
                                       (sum > 0 ? IPathCellHost::TILESAMPLE_LAND : 0) |
                                       (sum > shore ? IPathCellHost::TILESAMPLE_ABOVE_SHORE : 0);
                EXPECT_EQ(samples[at], expected) << a << "," << b;
            }
    }

    const std::vector<int32> kinds = {0, 1, 2, 4, 8, 1};
    // Starts at cell (-1, 3) and sends 3 columns by 2 rows, so a negative column is included. The
    // first entry must carry the centre (-2048 + 1024, 6144 + 1024) = (-1024, 7168).
    host.SetCellKinds(-1, 3, 3, 2, kinds.data());
    // Six entries also show that the sample reads above logged nothing.
    ASSERT_EQ(host.m_Log.size(), 6u);
    for (int32 j = 0; j < 2; ++j)
        for (int32 i = 0; i < 3; ++i)
            EXPECT_EQ(host.m_Log[static_cast<size_t>(j * 3 + i)],
                      CLoggingHost::Entry(1, (-1 + i) * kCell + 1024, (3 + j) * kCell + 1024, kinds[static_cast<size_t>(j * 3 + i)], 0));
}
