/*
 * Keeps a world's ground data: a 16-bit height sample per tile, a discovery map, and bit layers
 * that say what blocks a tile or a path cell. Init sizes the maps and has to succeed before data
 * is loaded; height queries answer 0 for samples outside the map, and rectangle writers cut their
 * input to it. Serialize reads in two ways: a save game restores the world's data, while an island
 * file is stamped into the existing world. World coordinates have 4096 units to a tile, samples
 * 1024 steps to a height unit, and the two path layers two cells per tile along each axis.
 */
#include "Components2/GOP/GRIDManager.h"

#include "Components2/GOP/GOPManager.h"

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/services/Logger.h"
#include "engine/services/MemoryLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace {

constexpr int32 kSampleBytes = 2;

// Samples hold 1024 steps to the unit and world heights 4096, so the value grows fourfold: 512
// becomes 2048, half a unit.
int64 SampleToFixed(int16 sample)
{
    return static_cast<int64>(sample) * 4096 / 1024;
}

// The tile (shift 12) or half-tile cell (shift 11) of a world coordinate.
// Coordinates far outside any map saturate, so that they cannot wrap onto it.
int32 CellOf(int64 coordinate, int32 shift)
{
    // A cell of 2^30 still leaves room for the + 1 that GetHeightAt adds. Without the limit,
    // coordinate 2^44 would give tile 2^32, which the cast cuts down to tile 0.
    constexpr int64 kFar = int64 {1} << 30;
    const int64 cell = coordinate >> shift;
    return static_cast<int32>(cell < -kFar ? -kFar : (cell > kFar ? kFar : cell));
}

// Puts the bytes together by position, so the result does not depend on the machine's byte order.
// The bytes 00 FC give FC00, which is -1024 as a signed sample.
int16 ReadLittleEndianSample(const uint8* bytes)
{
    return static_cast<int16>(static_cast<uint16>(bytes[0] | (bytes[1] << 8)));
}

// The rectangle with its left and top raised to 0 and its right and bottom
// lowered to maxX and maxZ.
RECT ClampRect(const RECT& rect, int32 maxX, int32 maxZ)
{
    // A rectangle wholly outside comes back empty, for example with left 12 and right 10 on a map
    // 10 wide, and the callers' loops then do nothing. Whether the far edge is included depends on
    // the maxX and maxZ the caller passes.
    return RECT {std::max<int32>(rect.left, 0), std::max<int32>(rect.top, 0), std::min<int32>(rect.right, maxX),
                 std::min<int32>(rect.bottom, maxZ)};
}

} // namespace

CGRIDManager::CGRIDManager()
    : m_StraightNeighbours {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}
    , m_DiagonalNeighbours {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}
    , m_PathCellHost(*this)
    , m_PathCells(m_PathCellHost)
{
    // The object manager that makes this grid manager lends it its render layer.
    m_pEngine = CGOPManager::GetInstanceGameInterface();
}

CGRIDManager::~CGRIDManager()
{
    Release();
}

// Starts with Release, so a second Init discards the old heights, and a failure, even for a
// negative size, leaves a map of size 0.
bool CGRIDManager::Init(int32 width, int32 height)
{
    Release();
    if (width < 0 || height < 0)
        return false;
    try {
        m_HeightMap.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kInitialHeight);
    } catch (const std::exception&) {
        Release();
        return false;
    }
    if (!m_DiscoveryMap.Init(width, height)) {
        Release();
        return false;
    }
    m_Width = width;
    m_Height = height;
    // Two cells per tile on each axis: 100 x 80 tiles make 200 x 160 path cells.
    bool layers = m_PathBlockerLayer.Resize(2 * width, 2 * height);
    layers &= m_RiverPathBlockerLayer.Resize(2 * width, 2 * height);
    for (CBitGrid* layer : {&m_PlainBlockerLayer, &m_BuildingBlockerLayer, &m_StreetBlockerLayer,
                            &m_IslandBlockerLayer, &m_RiverBlockerLayer, &m_ObjectBlockerLayer})
        layers &= layer->Resize(width, height);
    // An empty world has no layer storage to fail.
    if (!layers && width > 0 && height > 0) {
        Release();
        return false;
    }
    return true;
}

void CGRIDManager::Release()
{
    // The swap gives the memory back, which clear() need not do. The bit layers are not touched
    // here; Init resizes them.
    std::vector<int16>().swap(m_HeightMap);
    m_DiscoveryMap.Release();
    m_Width = 0;
    m_Height = 0;
}

void CGRIDManager::Shrink(int32 width, int32 height)
{
    // Both sides must become smaller; if one stays the same, nothing happens.
    if (width < 0 || height < 0 || width >= m_Width || height >= m_Height)
        return;
    std::vector<int16> heights(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Rows are copied one by one because their length changes. TileIndex still counts with the old
    // width, so m_Width may change only after the loop.
    for (int32 z = 0; z < height; ++z)
        std::copy_n(m_HeightMap.begin() + static_cast<std::ptrdiff_t>(TileIndex(0, z)), width,
                    heights.begin() + static_cast<std::ptrdiff_t>(z) * width);
    m_HeightMap.swap(heights);
    m_DiscoveryMap.Shrink(width, height);
    m_Width = width;
    m_Height = height;
}

int32 CGRIDManager::GetMemorySize() const
{
    int64 size = sizeof(CGRIDManager);
    // The size of CGRIDManager already contains the layer objects, so their own size is taken off
    // each layer's figure and only the storage is added.
    const int64 layerObject = sizeof(CBitGrid);
    for (const CBitGrid* layer : {&m_PathBlockerLayer, &m_PlainBlockerLayer, &m_BuildingBlockerLayer,
                                  &m_StreetBlockerLayer, &m_IslandBlockerLayer, &m_RiverBlockerLayer,
                                  &m_RiverPathBlockerLayer})
        size += layer->GetMemorySize() - layerObject;
    // Heights (two bytes) and discovery (one byte) per tile, the summary tables.
    size += static_cast<int64>(m_HeightMap.size()) * kSampleBytes;
    size += m_DiscoveryMap.GetMemorySize();
    return static_cast<int32>(size);
}

// Heights.

int16 CGRIDManager::GetHeightSample(int32 x, int32 z) const
{
    return Inside(x, z) ? m_HeightMap[TileIndex(x, z)] : 0;
}

// The POINT's y is the tile's z. With clampToZero, ground below zero reads as 0.
int64 CGRIDManager::GetHeightAtTile(const POINT& tile, bool clampToZero) const
{
    if (!Inside(tile.x, tile.y))
        return 0;
    const int64 height = SampleToFixed(m_HeightMap[TileIndex(tile.x, tile.y)]);
    return clampToZero && height < 0 ? 0 : height;
}

int64 CGRIDManager::GetHeightAt(const CFixedVector3& position, bool clampToZero, bool interpolate) const
{
    // Arithmetic shifts: x = -1 lies on tile -1, outside the map.
    const int32 tx = CellOf(position.m_x, 12);
    const int32 tz = CellOf(position.m_z, 12);
    if (!interpolate)
        return GetHeightAtTile(POINT {tx, tz}, clampToZero);
    // The corners are clamped before the blend, so with clampToZero a corner below zero pulls the
    // result toward 0 and not below. A corner beyond the map counts as 0.
    const int64 h00 = GetHeightAtTile(POINT {tx, tz}, clampToZero);
    const int64 h10 = GetHeightAtTile(POINT {tx + 1, tz}, clampToZero);
    const int64 h01 = GetHeightAtTile(POINT {tx, tz + 1}, clampToZero);
    const int64 h11 = GetHeightAtTile(POINT {tx + 1, tz + 1}, clampToZero);
    const int64 fx = position.m_x & 4095;
    const int64 fz = position.m_z & 4095;
    const int64 gx = 4096 - fx;
    const int64 gz = 4096 - fz;
    // The products are shifted back to 4096 to the unit. Halfway in x with fz = 0, corners of 4096
    // and 8192 get the weight 2048 each and give 2048 + 4096 = 6144, one and a half units.
    return (((gx * gz >> 12) * h00) >> 12) + (((gx * fz >> 12) * h01) >> 12) + (((fx * gz >> 12) * h10) >> 12) +
           (((fx * fz >> 12) * h11) >> 12);
}

float CGRIDManager::GetHeightAtFloat(int64 x, int64 z) const
{
    const int32 tx = CellOf(x, 12);
    const int32 tz = CellOf(z, 12);
    // Outside the map this is 0 at once, where GetHeightAt would still blend in the first row or
    // column from tile -1. Negative heights are kept.
    if (!Inside(tx, tz))
        return 0.0f;
    const float px = static_cast<float>(x) / 4096.0f;
    const float pz = static_cast<float>(z) / 4096.0f;
    const float fx = px - std::floor(px);
    const float fz = pz - std::floor(pz);
    // Samples beyond the last row or column count as 0, as in the fixed-point query.
    auto units = [this](int32 sx, int32 sz) { return static_cast<float>(GetHeightSample(sx, sz)) * 4.0f / 4096.0f; };
    return units(tx + 1, tz + 1) * fz * fx + units(tx + 1, tz) * (1.0f - fz) * fx +
           units(tx, tz) * (1.0f - fz) * (1.0f - fx) + units(tx, tz + 1) * fz * (1.0f - fx);
}

void CGRIDManager::SetHeights(const RECT& rect, const float* values)
{
    if (!values || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const int64 rowLength = static_cast<int64>(rect.right) - rect.left;
    // Both axes are clamped to the map; the values keep the rectangle's layout.
    const RECT cut = ClampRect(rect, m_Width, m_Height);
    for (int32 z = cut.top; z < cut.bottom; ++z) {
        for (int32 x = cut.left; x < cut.right; ++x) {
            // The offset counts from the uncut rectangle, so values for tiles off the map are
            // skipped and the rest stay in place. For left = -2 and right = 3 a row has 5 values
            // and tile 0 takes the third.
            const float v = values[(static_cast<int64>(z) - rect.top) * rowLength + (static_cast<int64>(x) - rect.left)];
            int16 sample;
            // 31 units make 31744 steps, which still fits in 16 signed bits; 32 units would be
            // 32768 and overflow.
            if (v < -31.0f)
                sample = -kMaxHeightSample;
            else if (v > 31.0f)
                sample = kMaxHeightSample;
            else if (v == v)
                sample = static_cast<int16>(v * 1024.0f);
            else
                sample = 0; // not a number: no height can be made of it
            m_HeightMap[TileIndex(x, z)] = sample;
        }
    }
}

// The sum is in raw sample steps and needs the samples at x + 1 and z + 1, so the last row and
// column give 0: on a map 10 tiles wide, x runs from 0 to 8.
int64 CGRIDManager::GetCornerHeightSum(const POINT& tile) const
{
    if (tile.x < 0 || tile.x >= m_Width - 1 || tile.y < 0 || tile.y >= m_Height - 1)
        return 0;
    return static_cast<int64>(m_HeightMap[TileIndex(tile.x, tile.y)]) + m_HeightMap[TileIndex(tile.x + 1, tile.y)] +
           m_HeightMap[TileIndex(tile.x, tile.y + 1)] + m_HeightMap[TileIndex(tile.x + 1, tile.y + 1)];
}

// Answers for a whole window of tiles at once, one byte each, row by row; samples must have room
// for width times height. The bits come from the corner sum, as GetCornerHeightSum gives it, and
// from the path layer.
void CGRIDManager::GetTileSamples(const RECT& tiles, int64 shoreSum, uint8* samples) const
{
    const int32 width = tiles.right - tiles.left;
    if (width <= 0 || tiles.bottom <= tiles.top)
        return;
    // Tiles with a corner sum: x in [0, W - 1), z in [0, H - 1); the rest sum to 0.
    const int32 x0 = std::clamp<int32>(0, tiles.left, tiles.right) - tiles.left;
    // x0 and x1 are offsets into the output row. On a map 10 wide with left = -2 and right = 20
    // they are 2 and 11, which stand for tiles 0 to 8.
    const int32 x1 = std::clamp<int32>(m_Width - 1, tiles.left, tiles.right) - tiles.left;
    // Tiles without a corner sum count as 0, which is above the shore when shoreSum is negative.
    const uint8 zeroSum = static_cast<uint8>(0 > shoreSum ? IPathCellHost::TILESAMPLE_ABOVE_SHORE : 0);
    // Path bits: the first cell 2x inside the layer, 0 <= x < (cells + 1) / 2.
    const uint32* bits = m_PathBlockerLayer.GetBits();
    const int32 cellsX = m_PathBlockerLayer.GetXSize();
    const int32 cellsZ = m_PathBlockerLayer.GetYSize();
    const int32 b0 = std::clamp<int32>(0, tiles.left, tiles.right) - tiles.left;
    const int32 b1 = std::clamp<int32>((cellsX + 1) / 2, tiles.left, tiles.right) - tiles.left;
    for (int32 z = tiles.top; z < tiles.bottom; ++z) {
        uint8* out = samples + static_cast<size_t>(z - tiles.top) * width;
        std::fill(out, out + width, zeroSum);
        if (z >= 0 && z < m_Height - 1 && x0 < x1) {
            const int16* top = m_HeightMap.data() + TileIndex(tiles.left + x0, z);
            const int16* bottom = top + m_Width;
            for (int32 i = x0; i < x1; ++i, ++top, ++bottom) {
                const int64 sum = static_cast<int64>(top[0]) + top[1] + bottom[0] + bottom[1];
                out[i] = static_cast<uint8>((sum > 0 ? IPathCellHost::TILESAMPLE_LAND : 0) |
                                            (sum > shoreSum ? IPathCellHost::TILESAMPLE_ABOVE_SHORE : 0));
            }
        }
        // Of a tile's four path cells only the first, at 2x and 2z, is read.
        const int32 hz = 2 * z;
        if (bits == nullptr || hz < 0 || hz >= cellsZ)
            continue;
        const uint32* cellRow = bits + static_cast<size_t>(hz) * m_PathBlockerLayer.GetIntXSize();
        for (int32 i = b0; i < b1; ++i) {
            // Each word holds 32 cells: tile 35 is cell 70, so bit 6 of word 2. The result goes
            // into bit 0 of the sample.
            const uint32 hx = 2u * static_cast<uint32>(tiles.left + i);
            out[i] = static_cast<uint8>(out[i] | ((cellRow[hx >> 5] >> (hx & 31u)) & 1u));
        }
    }
}

// Layer queries.

bool CGRIDManager::IsPathBlockedAt(const CFixedVector3& position) const
{
    // ((2 x) >> 12) is x >> 11, without the doubling's overflow.
    return IsPathBlocked(CellOf(position.m_x, 11), CellOf(position.m_z, 11));
}

bool CGRIDManager::IsRiverPathAt(const CFixedVector3& position) const
{
    return IsRiverPath(CellOf(position.m_x, 11), CellOf(position.m_z, 11));
}

bool CGRIDManager::IsObjectLayerSetAt(const CFixedVector3& position) const
{
    return m_ObjectBlockerLayer.GetBit(CellOf(position.m_x, 12), CellOf(position.m_z, 12));
}

bool CGRIDManager::IsPlacementBlocked(CObjectPlacement& request) const
{
    if (request.m_Footprint.IsEmpty())
        return IsTileBlocked(POINT {static_cast<LONG>(request.m_Position.m_x >> 12),
                                    static_cast<LONG>(request.m_Position.m_z >> 12)},
                             false, false, false);
    const RECT tiles = GetShapeTileBounds(request.m_Footprint);
    // The max makes sure that at least one tile is tested when the bounds have no extent: top 5
    // and bottom 5 still test row 5.
    for (LONG z = tiles.top; z < std::max<LONG>(tiles.bottom, tiles.top + 1); ++z)
        for (LONG x = tiles.left; x < std::max<LONG>(tiles.right, tiles.left + 1); ++x)
            if (IsTileBlocked(POINT {x, z}, false, false, false))
                return true;
    return false;
}

// Layer writers.

void CGRIDManager::SetObjectLayerRect(const RECT& rect, bool value)
{
    const RECT cut = ClampRect(rect, m_ObjectBlockerLayer.GetXSize(), m_ObjectBlockerLayer.GetYSize());
    for (int32 z = cut.top; z < cut.bottom; ++z)
        for (int32 x = cut.left; x < cut.right; ++x)
            m_ObjectBlockerLayer.SetBit(x, z, value);
}

void CGRIDManager::SetBuildingAndStreetLayers(const RECT& rect, bool value)
{
    const RECT cut = ClampRect(rect, m_Width, m_Height);
    m_StreetBlockerLayer.SetRect(cut.left, cut.top, cut.right, cut.bottom, value);
    m_BuildingBlockerLayer.SetRect(cut.left, cut.top, cut.right, cut.bottom, value);
}

void CGRIDManager::MarkShapeTiles(CAreaShape& shape, bool value, bool streetLayer)
{
    if (shape.IsEmpty())
        return;
    CBitGrid& layer = streetLayer ? m_StreetBlockerLayer : m_BuildingBlockerLayer;
    const RECT bounds = GetShapeTileBounds(shape);
    // Tiles outside the layer are skipped, so far-away shapes cost nothing.
    const RECT cut = ClampRect(bounds, layer.GetXSize() - 1, layer.GetYSize() - 1);
    CAreaShape square;
    // The far edge is inclusive in this loop, which is why the cut above stops at size - 1. The
    // intersection test then drops tiles that merely lie in the bounding rectangle.
    for (int32 z = cut.top; z <= cut.bottom; ++z) {
        for (int32 x = cut.left; x <= cut.right; ++x) {
            square.SetTileSquare(x, z);
            if (square.Intersects(shape))
                layer.SetBit(x, z, value);
        }
    }
}

void CGRIDManager::MarkIslandBlockerShape(CAreaShape& shape, bool value)
{
    if (shape.IsEmpty())
        return;
    const int64 x0 = std::max<int64>(shape.GetMinX() >> 12, 0);
    const int64 x1 = std::min<int64>(shape.GetMaxX() >> 12, m_IslandBlockerLayer.GetXSize());
    const int64 z0 = std::max<int64>(shape.GetMinZ() >> 12, 0);
    const int64 z1 = std::min<int64>(shape.GetMaxZ() >> 12, m_IslandBlockerLayer.GetYSize());
    for (int64 z = z0; z < z1; ++z) {
        for (int64 x = x0; x < x1; ++x) {
            // Here the tile's centre decides, while MarkShapeTiles goes by intersection with the
            // whole tile square. The centre of tile 3 is 3 * 4096 + 2048 = 14336.
            if (shape.ContainsPoint(CFixedVector2(x * 4096 + 2048, z * 4096 + 2048)))
                m_IslandBlockerLayer.SetBit(static_cast<int32>(x), static_cast<int32>(z), value);
        }
    }
}

void CGRIDManager::UpdatePlainLayer(const RECT& rect)
{
    // A tile needs the samples at x + 1 and z + 1, so the last row and column are left as they
    // are.
    const RECT cut = ClampRect(rect, m_Width - 1, m_Height - 1);
    for (int32 z = cut.top; z < cut.bottom; ++z) {
        for (int32 x = cut.left; x < cut.right; ++x) {
            int64 corners[4] = {GetHeightAtTile(POINT {x, z}, false), GetHeightAtTile(POINT {x + 1, z}, false),
                                GetHeightAtTile(POINT {x, z + 1}, false), GetHeightAtTile(POINT {x + 1, z + 1}, false)};
            // After sorting, the last value less the first is the height difference within the
            // tile. The bit is written either way, so a new run over levelled ground frees it
            // again.
            std::sort(corners, corners + 4);
            m_PlainBlockerLayer.SetBit(x, z, corners[3] - corners[0] > kPlainTolerance);
        }
    }
}

// Serialisation.

void CGRIDManager::StampIslandHeights(const void* data, int32 size, CIslandRecord& island)
{
    // The island file's rows run along its own x axis, which lies along the
    // world's z axis for a quarter or three-quarter turn.
    const int32 localWidth = (island.m_IslandDirection & 1) ? island.GetHeight() : island.GetWidth();
    if (localWidth <= 0 || size < kSampleBytes)
        return;
    // An odd last byte and an unfinished last row drop out: 103 bytes at width 10 are 51 samples,
    // so 5 rows.
    const int64 samples = size / kSampleBytes;
    const int64 localHeight = samples / localWidth;
    const uint8* bytes = static_cast<const uint8*>(data);
    const CBitGrid& chunks = island.GetUsedChunks();
    for (int32 cz = 0; cz < chunks.GetYSize(); ++cz) {
        for (int32 cx = 0; cx < chunks.GetXSize(); ++cx) {
            // Chunks are 16 x 16 samples. Those the island does not use keep the heights the world
            // already has there.
            if (!chunks.GetBit(cx, cz))
                continue;
            for (int32 iz = cz * 16; iz < cz * 16 + 16 && iz < localHeight; ++iz) {
                for (int32 ix = cx * 16; ix < cx * 16 + 16 && ix < localWidth; ++ix) {
                    const POINT world = island.LocalToWorldCorner(POINT {ix, iz});
                    if (!Inside(world.x, world.y))
                        continue;
                    const int64 index = static_cast<int64>(iz) * localWidth + ix;
                    m_HeightMap[TileIndex(world.x, world.y)] = ReadLittleEndianSample(bytes + index * kSampleBytes);
                }
            }
        }
    }
}

void CGRIDManager::SerializeLayer(CInOut& ar, const char* name, CBitGrid& layer)
{
    // A layer missing from the file stays as it is.
    if (ar.IsReading() && !ar.HasElement(name))
        return;
    if (!ar.BeginElement(name))
        return;
    if (!ar.IsReading() || ar.HasElement("BitGrid")) {
        if (ar.BeginElement("BitGrid")) {
            layer.Serialize(ar);
            ar.EndElement("BitGrid");
        }
    }
    ar.EndElement(name);
}

// Writes, reads a save game, or reads an island file when isSaveGame is false. Init must have
// sized the world first, since nothing here resizes the height map. The result is true in each
// case, also when the element is missing.
bool CGRIDManager::Serialize(const char* name, CInOut& ar, CIslandRecord* island, bool isSaveGame)
{
    const bool reading = ar.IsReading();
    if ((!reading || ar.HasElement(name)) && ar.BeginElement(name)) {
        if (reading) {
            const CXMLNode* heights = ar.FindCurrentChild("m_HeightMap");
            if (heights && heights->GetData() && heights->GetDataSize() > 0) {
                const int32 size = heights->GetDataSize();
                if (isSaveGame) {
                    // A block of another size belongs to another world: it is
                    // not copied, so a damaged file cannot write past the map.
                    if (static_cast<size_t>(size) == m_HeightMap.size() * kSampleBytes) {
                        const uint8* bytes = static_cast<const uint8*>(heights->GetData());
                        for (size_t i = 0; i < m_HeightMap.size(); ++i)
                            m_HeightMap[i] = ReadLittleEndianSample(bytes + i * kSampleBytes);
                    } else {
                        CLogger::GetInstance()->Printf("GOP", "CGRIDManager", "Serialize",
                                                       "height map of %d bytes ignored for a %d x %d world", size,
                                                       m_Width, m_Height);
                    }
                } else if (island) {
                    StampIslandHeights(heights->GetData(), size, *island);
                }
            }
            if (isSaveGame) {
                const CXMLNode* legacy = ar.FindCurrentChild("m_Discovered");
                if (legacy && legacy->GetData() && legacy->GetDataSize() > 0)
                    m_DiscoveryMap.SetFromLegacyWords(static_cast<const uint8*>(legacy->GetData()),
                                                      legacy->GetDataSize());
                // Read after the legacy words, so when a file has both, this block is applied
                // last.
                const CXMLNode* discovered = ar.FindCurrentChild("Discovered");
                if (discovered && discovered->GetData() && discovered->GetDataSize() > 0)
                    m_DiscoveryMap.SetBytes(static_cast<const uint8*>(discovered->GetData()),
                                            discovered->GetDataSize());
            }
            CMemoryLog::Instance().LogFootprint("Rasters initialized", false);
        } else {
            std::vector<uint8> bytes(m_HeightMap.size() * kSampleBytes);
            // Low byte first, as ReadLittleEndianSample expects: -1024 is FC00 and is written as
            // 00 FC.
            for (size_t i = 0; i < m_HeightMap.size(); ++i) {
                const uint16 sample = static_cast<uint16>(m_HeightMap[i]);
                bytes[i * kSampleBytes] = static_cast<uint8>(sample & 0xFF);
                bytes[i * kSampleBytes + 1] = static_cast<uint8>(sample >> 8);
            }
            ar.WriteStartElement("m_HeightMap");
            ar.WriteRawData(bytes.data(), static_cast<int32>(bytes.size()));
            ar.WriteEndElement("m_HeightMap");
            if (isSaveGame) {
                const std::vector<uint8>& discovered = m_DiscoveryMap.GetBytes();
                ar.WriteStartElement("Discovered");
                ar.WriteRawData(discovered.data(), static_cast<int32>(discovered.size()));
                ar.WriteEndElement("Discovered");
            }
        }

        if (!reading || isSaveGame) {
            SerializeLayer(ar, "m_PathBlockerLayer", m_PathBlockerLayer);
        } else if (ar.HasElement("m_PathBlockerLayer") && ar.BeginElement("m_PathBlockerLayer")) {
            if (ar.HasElement("BitGrid") && ar.BeginElement("BitGrid")) {
                // The island file's cells are in the island's own layout, so they are read into a
                // local grid before CopyLocalGridToWorld brings them into the world layer.
                CBitGrid local;
                local.Serialize(ar);
                ar.EndElement("BitGrid");
                if (island) {
                    island->CopyLocalGridToWorld(local, m_PathBlockerLayer);
                    island->MarkRiverPoints(m_RiverPathBlockerLayer, m_RiverBlockerLayer);
                }
            }
            ar.EndElement("m_PathBlockerLayer");
        }

        if (isSaveGame) {
            SerializeLayer(ar, "m_PlainBlockerLayer", m_PlainBlockerLayer);
            SerializeLayer(ar, "m_IslandBlockerLayer", m_IslandBlockerLayer);
            SerializeLayer(ar, "m_RiverBlockerLayer", m_RiverBlockerLayer);
            SerializeLayer(ar, "m_RiverPathBlockerLayer", m_RiverPathBlockerLayer);
        } else if (reading && island) {
            // Worked out from the heights, so StampIslandHeights has to run first, as it does
            // above. A save game reads the stored layer instead.
            UpdatePlainLayer(island->GetRect());
            for (CAreaShape& shape : island->BuildBlockerShapes)
                MarkIslandBlockerShape(shape, true);
        }
        ar.EndElement(name);
    }
    // Runs after the discovery bytes are loaded, so that the coarse data matches them; it also
    // runs for writing and for a missing element.
    m_DiscoveryMap.RebuildCoarse();
    CMemoryLog::Instance().LogFootprint("CGRIDManager fertig initialized", false);
    return true;
}
