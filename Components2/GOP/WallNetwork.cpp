/*
 * Keeps two layers over the world's tiles, one of packed wall codes and one of segment ids, and
 * derives shapes and water decorations from them. Writing a code marks it and its coded neighbours
 * dirty. UpdateDirtyTiles later fits each dirty tile to 3 x 3 templates, stores the shape and then
 * has the wall segments show it. Changed segment ids of kind-2 walls mark chunks instead, whose
 * decorations are computed again from the water beside closed tiles. The water tests read the code
 * layer, so planned walls count in them too. SetWorldSize must come before tiles are written.
 */
#include "Components2/GOP/WallNetwork.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/PathTopologies.h"
#include "engine/base/Noise.h"
#include "pathplanner/FastQuadTopology.h"

#include <algorithm>
#include <array>

namespace {

// Source patterns (rows y - 1, y, y + 1) with their shapes.
struct SSourceTemplate
{
    int32 m_Shape;
    int8 m_Pattern[9];
};

// Order matters: UpdateTileShape takes the first pattern that fits, so a fully surrounded tile
// gets shape 3 before the looser patterns with more 2s are tried.
constexpr SSourceTemplate kKind1Sources[] = {
    {3, {0, 0, 0, 0, 0, 0, 0, 0, 0}}, {0, {0, 0, 0, 0, 0, 0, 0, 0, 1}}, {2, {0, 0, 0, 0, 0, 0, 2, 1, 2}},
    {4, {0, 0, 2, 0, 0, 0, 2, 0, 0}}, {7, {0, 0, 2, 0, 0, 0, 2, 2, 0}}, {8, {2, 2, 0, 0, 0, 0, 0, 0, 2}},
    {9, {0, 0, 2, 0, 0, 2, 2, 2, 0}}, {1, {0, 0, 2, 0, 0, 2, 2, 2, 2}},
};
constexpr SSourceTemplate kKind2Sources[] = {
    {3, {0, 0, 0, 0, 0, 0, 0, 0, 0}}, {0, {0, 0, 0, 0, 0, 0, 0, 0, 1}}, {2, {0, 0, 0, 0, 0, 0, 2, 1, 2}},
    {4, {0, 0, 2, 0, 0, 0, 2, 0, 0}}, {1, {0, 0, 2, 0, 0, 2, 2, 2, 2}},
};
// All corners are 2, so only the four side neighbours decide. With their turns the six patterns
// cover all 16 side combinations, so a kind-3 tile always finds a fit; one standing alone gets
// shape 5.
constexpr SSourceTemplate kKind3Sources[] = {
    {0, {2, 1, 2, 1, 0, 0, 2, 0, 2}}, {1, {2, 1, 2, 1, 0, 0, 2, 1, 2}}, {2, {2, 1, 2, 0, 0, 0, 2, 1, 2}},
    {3, {2, 0, 2, 0, 0, 0, 2, 0, 2}}, {4, {2, 1, 2, 0, 0, 0, 2, 0, 2}}, {5, {2, 1, 2, 1, 0, 1, 2, 1, 2}},
};

// The variant table of kind-2 shape 3: the sixteen values every participant
// starts with, then the tile hash of (index, 0) with salt 0 (Thomas Wang's
// hash of the index) modulo 3, so the values 0, 1 and 2 each take about a
// third in an irregular order.
const std::array<uint8, 1024>& StoneVariants()
{
    static const std::array<uint8, 1024> s_Table = [] {
        constexpr uint8 kStart[16] = {1, 0, 0, 2, 1, 1, 0, 1, 2, 0, 2, 0, 1, 0, 2, 0};
        std::array<uint8, 1024> table {};
        for (int32 i = 0; i < 1024; ++i)
            table[static_cast<size_t>(i)] = i < 16 ? kStart[i] : static_cast<uint8>(HashTile(static_cast<uint32>(i), 0u, 0u) % 3);
        return table;
    }();
    return s_Table;
}

constexpr int64 kRaisedHeight = 1023;
constexpr int64 kLowNeighbourHeight = 2662;
// Added to the kind-2 shapes other than 3. The sum must stay within the four shape bits of a code:
// kShapeNone, 10, becomes 15, the largest value that fits.
constexpr int32 kRaisedShapeStep = 5;

// Classes of the eight neighbours of a decorated tile, first the most significant.
constexpr int32 kDecorationRing[8][2] = {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};

CGOPManager* Manager() { return CGOPManager::GetInstance(); }

} // namespace

CWallNetwork::CWallNetwork()
    : m_CodeLayer(new CFastQuadTopology()), m_HIDLayer(new CFastQuadTopology()),
      m_WallTopology(new CWallTopology(nullptr, this))
{
    // Code 0 decodes to kind 0 and HID 0 means no segment, so unset tiles and tiles outside the
    // world need no test of their own in the neighbour walks.
    for (CFastQuadTopology* layer : {m_CodeLayer.get(), m_HIDLayer.get()}) {
        layer->SetDefaultCost(0);
        layer->SetOutsideCost(0);
    }
    BuildTemplates();
    BuildPatternTable();
}

CWallNetwork::~CWallNetwork()
{
    // The clipper keeps a pointer to the preview list.
    CGOPManager* manager = Manager();
    // The body runs before the members are destroyed, so m_Previews still exists when the clipper
    // lets go of it.
    if (CGRIDClipper* clipper = manager ? manager->GetGRIDClipper() : nullptr)
        clipper->RemoveStreetBridgePreviews(m_Previews);
}

void CWallNetwork::BuildTemplates()
{
    // Appends each source followed by its three quarter turns, which gives 29, 17 and 24 templates
    // for the three kinds. With firstOnce the first source is stored once, because its all-zero
    // pattern looks the same after every turn.
    auto build = [](std::vector<SWallShapeTemplate>& out, const SSourceTemplate* sources, size_t count,
                    bool firstOnce) {
        out.clear();
        for (size_t s = 0; s < count; ++s) {
            SWallShapeTemplate entry;
            std::copy(sources[s].m_Pattern, sources[s].m_Pattern + 9, entry.m_Pattern);
            entry.m_Shape = sources[s].m_Shape;
            out.push_back(entry);
            if (firstOnce && s == 0)
                continue;
            for (int32 turn = 1; turn <= 3; ++turn) {
                SWallShapeTemplate turned;
                // Each turn starts from the entry stored last, so the turns add up. The reference
                // must not be used after the push_back below, which may move the vector's storage.
                const SWallShapeTemplate& before = out.back();
                for (int32 row = 0; row < 3; ++row)
                    for (int32 column = 0; column < 3; ++column)
                        turned.m_Pattern[row * 3 + column] = before.m_Pattern[(2 - column) * 3 + row];
                turned.m_Shape = entry.m_Shape;
                turned.m_Rotation = turn;
                out.push_back(turned);
            }
        }
    };
    build(m_Templates[0], kKind1Sources, std::size(kKind1Sources), true);
    build(m_Templates[1], kKind2Sources, std::size(kKind2Sources), true);
    build(m_Templates[2], kKind3Sources, std::size(kKind3Sources), false);
}

void CWallNetwork::BuildPatternTable()
{
    // 6561 is 3 to the power of 8, one entry for each combination of eight neighbour classes. The
    // last class is the lowest digit, hence the loop from 7 down.
    for (int32 pattern = 0; pattern < 6561; ++pattern) {
        int32 classes[8];
        int32 rest = pattern;
        for (int32 i = 7; i >= 0; --i) {
            classes[i] = rest % 3;
            rest /= 3;
        }
        int32 runs[3] = {0, 0, 0};
        // The seventh's class stands before the first.
        int32 previous = classes[6];
        for (int32 i = 0; i < 8; ++i) {
            if (classes[i] != previous)
                ++runs[classes[i]];
            previous = classes[i];
        }
        int32 longest = 0;
        int32 length = 0;
        // Going round the ring twice measures a run of 2s whole even when it crosses from the
        // eighth neighbour to the first. A ring of nothing but 2s never closes its run, but it has
        // no class 1 and is refused anyway.
        for (int32 i = 0; i < 16; ++i) {
            if (classes[i % 8] == 2) {
                ++length;
            } else {
                longest = std::max(longest, length);
                length = 0;
            }
        }
        // Classes 1,2,2,2,0,0,0,0 give one run of each class and a longest run of 3, so the bit is
        // set. With 1,2,2,0,0,0,0,0 the longest run is 2 and the bit stays clear.
        m_PatternTable[static_cast<size_t>(pattern)] =
            runs[1] >= 1 && (runs[1] > 1 || runs[2] > 2 || runs[0] > 1 || longest > 2);
    }
}

const std::vector<SWallShapeTemplate>& CWallNetwork::GetTemplates(int32 kind) const
{
    static const std::vector<SWallShapeTemplate> s_None;
    // Codes have room for kinds up to 15; those without templates get the empty list, so the shape
    // search ends with kShapeNone.
    return kind >= 1 && kind <= 3 ? m_Templates[kind - 1] : s_None;
}

int32 CWallNetwork::GetWallKindForGUID(int32 guid)
{
    return guid >= kFirstWallGUID && guid <= kLastWallGUID ? guid - (kFirstWallGUID - 1) : 0;
}

int32 CWallNetwork::GetKindGUID(int32 kind)
{
    // The upper bound keeps the sum inside int32: 39499 + 2147444148 is exactly 2147483647.
    return kind >= 1 && kind <= 2147444148 ? kFirstWallGUID - 1 + kind : kFirstWallGUID;
}

uint32 CWallNetwork::MakeCode(int32 kind, int32 shape, int32 rotation, int32 flags)
{
    // Each value is cut to its field, so an oversized one loses its high bits instead of spilling
    // into the next field. Kind 2, shape 11, rotation 3 and flags 3 give 0x3B203.
    return (static_cast<uint32>(flags) & 0xFFu) | ((static_cast<uint32>(kind) & 0xFu) << 8) |
           ((static_cast<uint32>(shape) & 0xFu) << 12) | ((static_cast<uint32>(rotation) & 0xFu) << 16);
}

SWallTileInfo CWallNetwork::DecodeCode(uint32 code)
{
    SWallTileInfo info;
    info.m_Flags = static_cast<int32>(code & 0xFFu);
    info.m_Kind = static_cast<int32>((code >> 8) & 0xFu);
    info.m_Shape = static_cast<int32>((code >> 12) & 0xFu);
    info.m_Rotation = static_cast<int32>((code >> 16) & 0xFu);
    return info;
}

uint32 CWallNetwork::TileKey(int32 x, int32 y)
{
    // With y in the high bits, ordered sets of keys run row by row. Negative coordinates do not
    // survive the round trip: x = -1 comes back from KeyTile as 65535.
    return (static_cast<uint32>(x) & 0xFFFFu) | (static_cast<uint32>(y) << 16);
}

POINT CWallNetwork::KeyTile(uint32 key)
{
    return POINT {static_cast<LONG>(key & 0xFFFFu), static_cast<LONG>(key >> 16)};
}

// The mask folds every index, negative ones too, into 0 to 1023, so the table is never read
// outside its bounds.
int32 CWallNetwork::GetStoneVariantValue(int32 index) { return StoneVariants()[static_cast<size_t>(index & 1023)]; }

void CWallNetwork::SetWorldSize(int32 width, int32 height)
{
    m_Width = width;
    m_Height = height;
    m_CodeLayer->Create(width, height);
    m_HIDLayer->Create(width, height);
    m_HarbourTiles.assign(width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0, 0);
    // Dirty tiles, chunk indices and planned codes all refer to the old world; chunk numbers even
    // depend on its width, so none may outlive the resize.
    m_DirtyTiles.clear();
    m_DirtyChunks.clear();
    m_PlanChunks.clear();
    m_Planned.clear();
    m_PlannedOrder.clear();
}

void CWallNetwork::RegisterHarbourTiles(const RECT& tiles, int32 hid)
{
    // The rectangle is clipped to the world first, since the map is indexed without a further
    // check. Where footprints overlap, the harbour registered last owns the tile.
    for (int32 y = std::max<int32>(tiles.top, 0); y <= std::min<int32>(tiles.bottom, m_Height - 1); ++y)
        for (int32 x = std::max<int32>(tiles.left, 0); x <= std::min<int32>(tiles.right, m_Width - 1); ++x)
            m_HarbourTiles[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)] = hid;
}

void CWallNetwork::UnregisterHarbourTiles(const RECT& tiles, int32 hid)
{
    for (int32 y = std::max<int32>(tiles.top, 0); y <= std::min<int32>(tiles.bottom, m_Height - 1); ++y)
        for (int32 x = std::max<int32>(tiles.left, 0); x <= std::min<int32>(tiles.right, m_Width - 1); ++x) {
            int32& entry = m_HarbourTiles[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
            // A tile that another harbour has since taken over keeps that harbour's HID.
            if (entry == hid)
                entry = 0;
        }
}

int32 CWallNetwork::GetHarbourTile(int32 x, int32 y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return 0;
    return m_HarbourTiles[static_cast<size_t>(y) * static_cast<size_t>(m_Width) + static_cast<size_t>(x)];
}

void CWallNetwork::SetTileCode(int32 x, int32 y, uint32 code)
{
    // For a planned tile the remembered code must change as well, or GetTileInfo would go on
    // answering the old built state.
    if (auto planned = m_Planned.find(TileKey(x, y)); planned != m_Planned.end())
        planned->second = code;
    m_CodeLayer->SetCost(x, y, code);
    // Must follow the write, because marking reads the layer: a tile just set to 0 is not marked
    // itself, while its coded neighbours are.
    MarkTilesDirty(x, y);
}

void CWallNetwork::SetTileHID(int32 x, int32 y, int32 hid)
{
    m_HIDLayer->SetCost(x, y, static_cast<uint32>(hid));
    // The kind is read from the built state at this moment. For the chunks to be marked, a new
    // wall's code must be stored before its HID, and a removed wall's HID cleared before its code.
    if (GetTileInfo(x, y).m_Kind == 2)
        SetChunkDirty(x, y);
}

int32 CWallNetwork::QueryTopologyTile(int32 x, int32 y) const
{
    return static_cast<int32>(m_HIDLayer->GetCost(x, y));
}

SWallTileInfo CWallNetwork::GetTileInfo(int32 x, int32 y) const
{
    if (auto planned = m_Planned.find(TileKey(x, y)); planned != m_Planned.end())
        return DecodeCode(planned->second);
    return GetLayerTileInfo(x, y);
}

SWallTileInfo CWallNetwork::GetLayerTileInfo(int32 x, int32 y) const
{
    return DecodeCode(m_CodeLayer->GetCost(x, y));
}

void CWallNetwork::MarkTilesDirty(int32 x, int32 y)
{
    for (int32 dy = -1; dy <= 1; ++dy)
        for (int32 dx = -1; dx <= 1; ++dx)
            if (m_CodeLayer->GetCost(x + dx, y + dy) != 0)
                m_DirtyTiles.insert(TileKey(x + dx, y + dy));
}

bool CWallNetwork::IsSameKind(int32 x, int32 y, int32 kind) const
{
    // The layers read 0 outside the world: no wall there.
    return GetLayerTileInfo(x, y).m_Kind == kind;
}

void CWallNetwork::UpdateTileShape(int32 x, int32 y)
{
    const uint32 code = m_CodeLayer->GetCost(x, y);
    const SWallTileInfo info = DecodeCode(code);
    if (info.m_Kind == 0)
        return;
    int32 shape = kShapeNone;
    int32 rotation = 0;
    for (const SWallShapeTemplate& entry : GetTemplates(info.m_Kind)) {
        bool fits = true;
        for (int32 cell = 0; cell < 9 && fits; ++cell) {
            const bool same = IsSameKind(x + cell % 3 - 1, y + cell / 3 - 1, info.m_Kind);
            // A 0 needs a wall of the same kind and a 1 needs its absence, so the cell fits when
            // both sides of the comparison agree; a 2 accepts either.
            fits = entry.m_Pattern[cell] == 2 || (entry.m_Pattern[cell] == 0) == same;
        }
        if (fits) {
            shape = entry.m_Shape;
            rotation = entry.m_Rotation;
            break;
        }
    }
    CGOPManager* manager = Manager();
    if (info.m_Kind == 1) {
        CBaseObject* segment = manager ? manager->FindObject(QueryTopologyTile(x, y)) : nullptr;
        // Only the shape is replaced; the rotation found by the templates stays.
        if (segment && segment->GetHitpoints() == 0)
            shape = kShapeDestroyed;
    } else if (info.m_Kind == 2) {
        // Shape 3 means all eight neighbours are kind-2 walls. It takes one of three variants and
        // skips the height test.
        if (shape == 3) {
            static constexpr int32 kVariants[3] = {3, 11, 12};
            // The choice depends on the tile alone, so every participant gets the same one. The
            // mask is at most 1023: for x = 37, y = 0 it is 31, the index is 5, the table value 1
            // and the shape 11.
            shape = kVariants[GetStoneVariantValue(x & ((y & 31) * 32 + 31)) % 3];
        } else if (CGRIDManager* grid = manager ? manager->GetGRIDManager() : nullptr;
                   grid && grid->GetHeightAtTile(POINT {x, y}, false) > kRaisedHeight) {
            static constexpr int32 kOrder[8][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
            bool lowOpenNeighbour = false;
            for (const auto& step : kOrder) {
                const int32 nx = x + step[0];
                const int32 ny = y + step[1];
                // Only a neighbour without a wall, planned walls included, can keep the lower
                // shape. One that is low enough settles it, so the order of the steps does not
                // affect the result.
                if (GetLayerTileInfo(nx, ny).m_Kind == 0 &&
                    grid->GetHeightAtTile(POINT {nx, ny}, false) < kLowNeighbourHeight) {
                    lowOpenNeighbour = true;
                    break;
                }
            }
            if (!lowOpenNeighbour)
                shape += kRaisedShapeStep;
        }
    }
    // Writes the layer directly: SetTileCode would mark the neighbourhood dirty again and
    // overwrite the remembered code of a planned tile. Kind and flags stay, so the order in which
    // dirty tiles are updated does not matter.
    m_CodeLayer->SetCost(x, y, MakeCode(info.m_Kind, shape, rotation, info.m_Flags));
}

void CWallNetwork::UpdateDirtyTiles(bool turnOwner)
{
    // The set is taken out first, so tiles marked while segments apply their shapes wait for the
    // next call and do not disturb the walk.
    const std::set<uint32> dirty = std::move(m_DirtyTiles);
    m_DirtyTiles.clear();
    for (uint32 key : dirty) {
        const POINT tile = KeyTile(key);
        UpdateTileShape(tile.x, tile.y);
    }
    CGOPManager* manager = Manager();
    if (!manager)
        return;
    // A second pass, so that no segment is told before the codes of all dirty tiles are settled.
    // Tiles without a segment or wall property are passed over.
    for (uint32 key : dirty) {
        const POINT tile = KeyTile(key);
        CBaseObject* segment = manager->FindObject(QueryTopologyTile(tile.x, tile.y));
        if (auto* wall = segment ? static_cast<CPropertyWall*>(segment->GetProperty(PROPERTYTYPE_WALL)) : nullptr)
            wall->ApplyShape(turnOwner);
    }
}

// --- Chunks and decorations ---------------------------------------------------

int32 CWallNetwork::GetChunkIndex(int32 x, int32 y) const
{
    // A world narrower or lower than a chunk is one chunk (W / 16 would be 0).
    const int32 columns = std::max(m_Width / kChunkTiles, 1);
    const int32 rows = std::max(m_Height / kChunkTiles, 1);
    // Clamping is needed because MarkChunksAround asks for tiles up to two outside the world; x =
    // -2 lands in column 0.
    const int32 cx = std::clamp(x / kChunkTiles, 0, columns - 1);
    const int32 cy = std::clamp(y / kChunkTiles, 0, rows - 1);
    return cx + columns * cy;
}

void CWallNetwork::MarkChunksAround(int32 x, int32 y, std::set<int32>& chunks) const
{
    // A wall changes the water class of tiles one step away, and a decoration reads the classes of
    // its neighbours, so the effect reaches two tiles. That 5 x 5 area touches at most four
    // chunks, which its corners find: tile (15, 8) marks columns 0 and 1 of the first row.
    for (const auto& corner : {std::pair {-2, -2}, std::pair {2, -2}, std::pair {-2, 2}, std::pair {2, 2}})
        chunks.insert(GetChunkIndex(x + corner.first, y + corner.second));
}

std::vector<CStreetBridgeRecord> CWallNetwork::BuildChunkDecorations(int32 chunk) const
{
    std::vector<CStreetBridgeRecord> records;
    const int32 columns = std::max(m_Width / kChunkTiles, 1);
    const int32 x0 = chunk % columns * kChunkTiles;
    const int32 y0 = chunk / columns * kChunkTiles;
    for (int32 y = y0; y < y0 + kChunkTiles; ++y) {
        for (int32 x = x0; x < x0 + kChunkTiles; ++x) {
            if (!IsOpenWater(x, y))
                continue;
            // The cheap test comes first: the pattern needs eight classes, and each class can ask
            // up to nine tiles for open water.
            bool besideWall = false;
            for (int32 i = 0; i < 8 && !besideWall; ++i)
                besideWall = IsClosedAt(x + kDecorationRing[i][0], y + kDecorationRing[i][1]);
            if (!besideWall)
                continue;
            int32 pattern = 0;
            for (const auto& step : kDecorationRing)
                pattern = pattern * 3 + OpenWaterClass(x + step[0], y + step[1]);
            if (!GetPatternBit(pattern))
                continue;
            // Hashes of the tile with different salts replace random numbers, so rebuilding a
            // chunk puts every decoration back in the same place.
            const uint32 h1 = HashTile(static_cast<uint32>(x), static_cast<uint32>(y), 1u);
            const uint32 h2 = HashTile(static_cast<uint32>(x), static_cast<uint32>(y), 2u);
            CStreetBridgeRecord record;
            // A tile is 4096 units wide and the offset runs from 1536 to 2559, close around the
            // centre. For x = 10 and a remainder of 100 the result is 42596.
            record.m_x = static_cast<int64>(x) * 4096 + 1536 + h1 % 1024;
            record.m_z = static_cast<int64>(y) * 4096 + 1536 + h2 % 1024;
            // The remainder is widened to a signed type before 256 is subtracted; unsigned
            // arithmetic would wrap. The range is -256 to 255.
            record.m_Height = static_cast<int64>(h1 % 512) - 256;
            record.m_Direction = static_cast<int64>(h1 % (360u * 4096u));
            record.m_GUID = kDecorationGUID;
            record.m_Variation = 0;
            records.push_back(record);
        }
    }
    return records;
}

void CWallNetwork::RebuildChunkDecorations(const std::set<int32>& chunks) const
{
    CGOPManager* manager = Manager();
    CGRIDClipper* clipper = manager ? manager->GetGRIDClipper() : nullptr;
    if (!clipper)
        return;
    const int32 columns = std::max(m_Width / kChunkTiles, 1);
    for (int32 chunk : chunks)
        clipper->SetChunkDecorations(chunk % columns, chunk / columns, BuildChunkDecorations(chunk));
}

void CWallNetwork::UpdateDecorations()
{
    RebuildChunkDecorations(m_DirtyChunks);
    m_DirtyChunks.clear();
}

void CWallNetwork::RefreshPlanDecorations()
{
    std::set<int32> around;
    for (uint32 key : m_PlannedOrder) {
        const POINT tile = KeyTile(key);
        MarkChunksAround(tile.x, tile.y, around);
    }
    // Chunks of the previous plan are rebuilt too, so water that a moved or cleared plan no longer
    // touches gets its decorations computed afresh.
    std::set<int32> rebuild = around;
    rebuild.insert(m_PlanChunks.begin(), m_PlanChunks.end());
    RebuildChunkDecorations(rebuild);
    m_PlanChunks = std::move(around);
}

// --- Water --------------------------------------------------------------------

bool CWallNetwork::IsClosedAt(int32 x, int32 y) const
{
    return (m_CodeLayer->GetCost(x, y) & kFlagClosedToShips) != 0;
}

bool CWallNetwork::IsOpenWater(int32 x, int32 y) const
{
    CGOPManager* manager = Manager();
    CGRIDManager* grid = manager ? manager->GetGRIDManager() : nullptr;
    // Outside the world is closed land.
    if (!grid || x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    return grid->GetCornerHeightSum(POINT {x, y}) <= 0 && !grid->IsPathBlocked(2 * x, 2 * y) && !IsClosedAt(x, y);
}

int32 CWallNetwork::OpenWaterClass(int32 x, int32 y) const
{
    if (!IsOpenWater(x, y))
        return 0;
    // Tiles outside the world count as not open, so a water tile on the world's edge is class 2 at
    // best.
    for (int32 dy = -1; dy <= 1; ++dy)
        for (int32 dx = -1; dx <= 1; ++dx)
            if ((dx != 0 || dy != 0) && !IsOpenWater(x + dx, y + dy))
                return 2;
    return 1;
}

bool CWallNetwork::IsWaterArea(int32 x, int32 y, int32 mode) const
{
    const int32 water = OpenWaterClass(x, y);
    switch (mode) {
    case 0:
        return water == 0;
    case 1:
        return water == 1;
    case 2:
        return water == 2;
    default:
        return false;
    }
}

bool CWallNetwork::IsDockWater(int32 x, int32 y) const
{
    // The cheap tile test goes before the path planner, so a tile at a shore or beside a closed
    // wall is refused without a search.
    if (!IsWaterArea(x, y, 1))
        return false;
    CGOPManager* manager = Manager();
    if (!manager || manager->IsEngineWorld())
        return true;
    CPathplannerEngine& planner = manager->GetPathplanner();
    const CFixedVector2 corner(static_cast<int64>(x) * 4096, static_cast<int64>(y) * 4096);
    const CFixedVector2 centre(corner.m_x + 2048, corner.m_z + 2048);
    CFixedVector2 reference;
    // When the planner finds no reference point there is nothing to compare with, and the local
    // water test alone decides.
    if (!planner.GetNearestReferencePoint(corner, reference))
        return true;
    // A reference of -1 in either coordinate refuses the tile; otherwise its centre must be
    // connected to the reference. Tile x = 3 has its corner at 12288 and its centre at 14336.
    return reference.m_x != -1 && reference.m_z != -1 && planner.AreConnected(reference, centre, 1, 0);
}

void ExpandToBlocks(WallTileSet& tiles)
{
    WallTileSet widened;
    for (const POINT& tile : tiles) {
        // Clearing the lowest bit rounds down to even, for negative values too: -3 becomes -4.
        // Tile (5, 8) yields (4, 8), (4, 9), (5, 8) and (5, 9).
        const LONG x0 = tile.x & ~LONG(1);
        const LONG y0 = tile.y & ~LONG(1);
        for (LONG dx = 0; dx < 2; ++dx)
            for (LONG dy = 0; dy < 2; ++dy)
                widened.insert(POINT {x0 + dx, y0 + dy});
    }
    // The result is gathered in a second set so that the walk never meets its own insertions.
    // Tiles sharing a block merge, and a second call changes nothing.
    tiles.swap(widened);
}
