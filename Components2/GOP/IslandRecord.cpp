/*
 * Places an island that is stored unturned at the origin into the world, and keeps the registry of
 * such records by id. The tile rectangle and the quarter-turn count are shared by nearly all of
 * it: forward transforms carry local values to world coordinates, and WorldTileToLocal carries a
 * world tile back so the chunk grid, which stays in local orientation, can be read. Rectangle and
 * turn therefore have to be set before object positions are added or tiles are queried. Object
 * positions are stored already transformed, so the distance and snap searches work purely in world
 * coordinates. The manager owns its records through raw pointers and finds the island under a tile
 * by asking them in ascending id order.
 */
#include "Components2/GOP/IslandRecord.h"

#include "Components2/GOP/ObjectPlacement.h"

#include <algorithm>
#include <cmath>

namespace {

// Ground distance of two 20.12 points.
int64 GroundDistance(const CFixedVector2& a, const CFixedVector2& b)
{
    // Each product carries 24 fraction bits, so the sum is shifted by 12 to be 20.12 again before
    // the root. For 3 and 4 tiles, 12288 and 16384 square and add up to 419430400, which shifts to
    // 102400, or 25.0.
    const int64 dx = FixedWrapSub(a.m_x, b.m_x);
    const int64 dz = FixedWrapSub(a.m_z, b.m_z);
    return FixedSqrt64(FixedWrapAdd(FixedWrapMul(dx, dx), FixedWrapMul(dz, dz)) >> 12);
}

// Drops the height, so every distance and projection below is measured on the ground plane alone.
CFixedVector2 Ground(const CFixedVector3& position) { return CFixedVector2(position.m_x, position.m_z); }

} // namespace

CIslandRecord::CIslandRecord(int32 islandID) : IslandID(islandID) {}

CIslandRecord::~CIslandRecord()
{
    // The grid is owned here and is created only by the first IsDesertTile call that finds desert
    // shapes; deleting it while still null does nothing.
    delete m_DesertGrid;
}

void CIslandRecord::InitArea(const CZQString& name, const CZQString& filename, int32 width, int32 height)
{
    Name = name;
    Filename = filename;
    m_IslandBounds = RECT {0, 0, width, height};
    // One bit stands for 16 x 16 tiles, so an area of 320 x 160 gets 20 x 10 bits. All of them are
    // set, which makes the whole area answer as used in IsInUsedChunk.
    UsedChunks.Resize(width / 16, height / 16);
    UsedChunks.Fill(true);
}

void CIslandRecord::SetRect(int32 x, int32 z, int32 width, int32 height)
{
    // Right and bottom are exclusive, which GetWidth and GetHeight rely on. A width of 100 gives
    // 115 / 16 = 7 chunk columns, the last one holding only 4 tiles. No tile counts as part of the
    // island until chunks are marked used.
    m_IslandBounds = RECT {x, z, x + width, z + height};
    UsedChunks.Resize((width + 15) / 16, (height + 15) / 16);
}

int32 CIslandRecord::GetExplorationStatus(int32 player) const
{
    if (player < 0 || player >= static_cast<int32>(ExplorationStatus.size()))
        return 0;
    return ExplorationStatus[static_cast<size_t>(player)];
}

void CIslandRecord::SetExplorationStatus(int32 player, int32 status)
{
    // Negative players have to leave here: the cast to size_t further down would turn them into a
    // huge index.
    if (player < 0)
        return;
    if (player >= static_cast<int32>(ExplorationStatus.size()))
        ExplorationStatus.resize(static_cast<size_t>(player) + 1, 0);
    ExplorationStatus[static_cast<size_t>(player)] = status;
}

bool CIslandRecord::ResetLine(SAlignLine& line) const
{
    // Values are 20.12, so 4096 is one tile. Direction has length one, which SnapToPlacement needs
    // for its projection, and the normal is perpendicular to it.
    line.m_Origin = CFixedVector2(2048, 2048);
    line.m_Direction = CFixedVector2(0, 4096);
    line.m_Normal = CFixedVector2(4096, 0);
    return true;
}

// Transforms.

POINT CIslandRecord::LocalToWorldCorner(const POINT& local) const
{
    // Maps corner points, which lie between tiles, so mirrored axes subtract from the full extent
    // without the extra 1 used for cells. Width and height are those of the world rectangle,
    // already turned. With bounds starting at (100, 200), width 32 and turn 1, local (10, 5)
    // becomes (100 + 32 - 5, 200 + 10) = (127, 210).
    const int32 x0 = m_IslandBounds.left;
    const int32 z0 = m_IslandBounds.top;
    const int32 w = GetWidth();
    const int32 h = GetHeight();
    switch (m_IslandDirection) {
    case 1:
        return POINT {x0 + w - local.y, z0 + local.x};
    case 2:
        return POINT {x0 + w - local.x, z0 + h - local.y};
    case 3:
        return POINT {x0 + local.y, z0 + h - local.x};
    default:
        return POINT {x0 + local.x, z0 + local.y};
    }
}

POINT CIslandRecord::LocalToWorldHalfTile(const POINT& cell) const
{
    // Maps cell indices rather than points, in units of half a tile, hence the doubled bounds. A
    // mirrored axis needs the extra 1 because a cell is named by its lower edge: on a 32 tile
    // width there are 64 cells, and local row 0 under turn 1 must land in column 63, not 64.
    const int32 x0 = 2 * m_IslandBounds.left;
    const int32 z0 = 2 * m_IslandBounds.top;
    const int32 w = 2 * GetWidth();
    const int32 h = 2 * GetHeight();
    switch (m_IslandDirection) {
    case 1:
        return POINT {x0 + w - cell.y - 1, z0 + cell.x};
    case 2:
        return POINT {x0 + w - cell.x - 1, z0 + h - cell.y - 1};
    case 3:
        return POINT {x0 + cell.y, z0 + h - cell.x - 1};
    default:
        return POINT {x0 + cell.x, z0 + cell.y};
    }
}

CFixedVector2 CIslandRecord::LocalToWorld(const CFixedVector2& local) const
{
    // Widened to 64 bits before scaling to 20.12, since a 32-bit product would overflow from tile
    // 524288 on. Points are continuous here, so mirroring needs no cell correction.
    const int64 x0 = static_cast<int64>(m_IslandBounds.left) * 4096;
    const int64 z0 = static_cast<int64>(m_IslandBounds.top) * 4096;
    const int64 w = static_cast<int64>(GetWidth()) * 4096;
    const int64 h = static_cast<int64>(GetHeight()) * 4096;
    switch (m_IslandDirection) {
    case 1:
        return CFixedVector2(x0 + w - local.m_z, z0 + local.m_x);
    case 2:
        return CFixedVector2(x0 + w - local.m_x, z0 + h - local.m_z);
    case 3:
        return CFixedVector2(x0 + local.m_z, z0 + h - local.m_x);
    default:
        return CFixedVector2(x0 + local.m_x, z0 + local.m_z);
    }
}

void CIslandRecord::LocalToWorldFloat(float* xyz) const
{
    const float x0 = static_cast<float>(m_IslandBounds.left);
    const float z0 = static_cast<float>(m_IslandBounds.top);
    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    // Both inputs are copied first because the turned cases write xyz[0] before the old x is used
    // for xyz[2].
    const float x = xyz[0];
    const float z = xyz[2];
    switch (m_IslandDirection) {
    case 1:
        xyz[0] = x0 + w - z;
        xyz[2] = z0 + x;
        break;
    case 2:
        xyz[0] = x0 + w - x;
        xyz[2] = z0 + h - z;
        break;
    case 3:
        xyz[0] = x0 + z;
        xyz[2] = z0 + h - x;
        break;
    default:
        xyz[0] = x0 + x;
        xyz[2] = z0 + z;
        break;
    }
}

// Has to agree with the axis mapping in LocalToWorld, as directions are turned by this angle while
// points go through that mapping. Turn 3 is given as -90 degrees, and callers normalise the sum.
// Values outside 1 to 3 count as unturned, as in the transforms.
int64 CIslandRecord::GetTurnAngle() const
{
    switch (m_IslandDirection) {
    case 1:
        return kFixedDegrees90;
    case 2:
        return kFixedDegrees180;
    case 3:
        return -kFixedDegrees90;
    default:
        return 0;
    }
}

void CIslandRecord::LocalToWorldWithDirection(CFixedVector2& point, int64& direction) const
{
    // Point and direction are changed in place, so calling this twice on the same values would
    // place them twice.
    point = LocalToWorld(point);
    direction = FixedNormalizeAngle(direction + GetTurnAngle());
}

void CIslandRecord::LocalToWorld3(CFixedVector3& position, int64& direction) const
{
    // The height in m_y is left alone; only the ground coordinates and the direction move to the
    // world.
    const CFixedVector2 ground = LocalToWorld(Ground(position));
    position.m_x = ground.m_x;
    position.m_z = ground.m_z;
    direction = FixedNormalizeAngle(direction + GetTurnAngle());
}

RECT CIslandRecord::LocalToWorldRect(const RECT& local) const
{
    // Two opposite corners are enough for quarter turns, but a turn can swap which one is the
    // smaller, so the result is sorted again. On a 32 x 32 island at the origin with turn 2, (0,
    // 0, 16, 16) gives corners (32, 32) and (16, 16) and becomes (16, 16, 32, 32).
    const POINT a = LocalToWorldCorner(POINT {local.left, local.top});
    const POINT b = LocalToWorldCorner(POINT {local.right, local.bottom});
    return RECT {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void CIslandRecord::LocalToWorldRotation(float* xyz, D3DXQUATERNION& rotation) const
{
    LocalToWorldFloat(xyz);
    // The signs are opposite to GetTurnAngle: a positive D3DX rotation about the y axis carries +x
    // towards -z, while turn 1 carries local +x to world +z.
    float degrees = 0.0f;
    switch (m_IslandDirection) {
    case 1:
        degrees = -90.0f;
        break;
    case 2:
        degrees = 180.0f;
        break;
    case 3:
        degrees = 90.0f;
        break;
    default:
        return;
    }
    // A quaternion holds the sine and cosine of half the angle. D3DXQuaternionMultiply applies its
    // first operand first, so the object keeps its own rotation and is then turned with the
    // island.
    const float half = D3DXToRadian(degrees) * 0.5f;
    const D3DXQUATERNION turn(0.0f, std::sin(half), 0.0f, std::cos(half));
    const D3DXQUATERNION original = rotation;
    D3DXQuaternionMultiply(&rotation, &original, &turn);
}

// Takes a tile inside the bounds; others give local values outside the island. With width 32 and
// turn 1, the offset (5, 7) becomes local (7, 26), and going forward 32 - 26 - 1 gives 5 again.
POINT CIslandRecord::WorldTileToLocal(const POINT& tile) const
{
    const int32 dx = tile.x - m_IslandBounds.left;
    const int32 dz = tile.y - m_IslandBounds.top;
    const int32 w = GetWidth();
    const int32 h = GetHeight();
    // The exact inverse of the forward transforms at tile resolution: a
    // turned island's local width is the world height and the reverse.
    switch (m_IslandDirection) {
    case 1:
        return POINT {dz, w - 1 - dx};
    case 2:
        return POINT {w - 1 - dx, h - 1 - dz};
    case 3:
        return POINT {h - 1 - dz, dx};
    default:
        return POINT {dx, dz};
    }
}

// Chunks and tiles.

bool CIslandRecord::IsInUsedChunk(const POINT& worldTile) const
{
    // Inside the world bounds is inside the local extent for every turn.
    const int32 dx = worldTile.x - m_IslandBounds.left;
    const int32 dz = worldTile.y - m_IslandBounds.top;
    // This test must come before the division by 16 below, which truncates towards zero and would
    // put tiles just left of or above the island into chunk 0.
    if (dx < 0 || dz < 0 || dx >= GetWidth() || dz >= GetHeight())
        return false;
    // UsedChunks is laid out in the orientation of the island file, so the tile has to be turned
    // back before a chunk is picked.
    const POINT local = WorldTileToLocal(worldTile);
    return UsedChunks.GetBit(local.x / 16, local.y / 16);
}

bool CIslandRecord::IntersectsUsedChunks(const RECT& worldRect) const
{
    // The rectangle is cut to the island bounds first, so the loops stay small however large the
    // query is, and no overlap answers false at once.
    RECT cut;
    if (!IntersectRect(&cut, &worldRect, &m_IslandBounds))
        return false;
    // One sample in the middle of every chunk the rectangle reaches. The far
    // edges round up, so a chunk that is only partly covered is tested too.
    const int32 left = cut.left / 16 * 16;
    // Samples sit in the middle of 16 tile cells counted from world zero. A cut from 20 to 40
    // starts at 16 and ends at 49, giving samples at 24 and 40. A sample may lie outside the
    // rectangle itself, so the answer has chunk precision.
    const int32 top = cut.top / 16 * 16;
    const int32 right = (cut.right + 15) / 16 * 16 + 1;
    const int32 bottom = (cut.bottom + 15) / 16 * 16 + 1;
    for (int32 z = top + 8; z < bottom; z += 16)
        for (int32 x = left + 8; x < right; x += 16)
            if (IsInUsedChunk(POINT {x, z}))
                return true;
    return false;
}

bool CIslandRecord::IsDesertTile(const POINT& worldTile)
{
    // Leaves before the grid is made, so shapes added later are still picked up by the first query
    // that finds them.
    if (DesertShapes.empty())
        return false;
    const int32 w = GetWidth();
    const int32 h = GetHeight();
    // The grid is built once and kept, so DesertShapes and the bounds must be final, and the
    // shapes in world coordinates, before the first query gets here. Unlike UsedChunks it is
    // indexed by world offset from the bounds, with no turning back.
    if (!m_DesertGrid) {
        m_DesertGrid = new CBitGrid();
        m_DesertGrid->Resize(w, h);
        for (int32 j = 0; j < h; ++j) {
            for (int32 i = 0; i < w; ++i) {
                // The added 2048 is half a tile: a tile is desert when its centre lies in at least
                // one shape.
                const CFixedVector2 centre(static_cast<int64>(m_IslandBounds.left + i) * 4096 + 2048,
                                           static_cast<int64>(m_IslandBounds.top + j) * 4096 + 2048);
                for (CAreaShape& shape : DesertShapes) {
                    if (shape.ContainsPoint(centre)) {
                        m_DesertGrid->SetBit(i, j, true);
                        break;
                    }
                }
            }
        }
    }
    return m_DesertGrid->GetBit(worldTile.x - m_IslandBounds.left, worldTile.y - m_IslandBounds.top);
}

void CIslandRecord::CopyLocalGridToWorld(const CBitGrid& localGrid, CBitGrid& worldGrid) const
{
    for (int32 cj = 0; cj < UsedChunks.GetYSize(); ++cj) {
        for (int32 ci = 0; ci < UsedChunks.GetXSize(); ++ci) {
            if (!UsedChunks.GetBit(ci, cj))
                continue;
            // A chunk of 16 tiles spans 32 half tiles, so chunk 2 covers cells 64 to 95. World
            // cells are only ever set, never cleared, which lets several islands be copied into
            // the same grid.
            for (int32 y = cj * 32; y < cj * 32 + 32; ++y) {
                for (int32 x = ci * 32; x < ci * 32 + 32; ++x) {
                    if (!localGrid.GetBit(x, y))
                        continue;
                    const POINT cell = LocalToWorldHalfTile(POINT {x, y});
                    // SetBit ignores cells outside the world grid.
                    worldGrid.SetBit(cell.x, cell.y, true);
                }
            }
        }
    }
}

void CIslandRecord::GetUsedChunkRects(std::vector<RECT>& out) const
{
    for (int32 j = 0; j < UsedChunks.GetYSize(); ++j) {
        for (int32 i = 0; i < UsedChunks.GetXSize(); ++i) {
            if (!UsedChunks.GetBit(i, j))
                continue;
            // Appends to the list without clearing it. Far edges are exclusive, so neighbouring
            // chunks share an edge without overlapping.
            out.push_back(LocalToWorldRect(RECT {16 * i, 16 * j, 16 * i + 16, 16 * j + 16}));
        }
    }
}

// Fertilities.

bool CIslandRecord::HasFertility(int32 guid) const
{
    return std::any_of(m_FertilityV2.begin(), m_FertilityV2.end(),
                       [guid](const CIslandFertility& entry) { return entry.m_Fertility == guid; });
}

bool CIslandRecord::HasNativeFertility(int32 value) const
{
    // Entries that never had a fertility replaced hold 0, so asking for 0 finds those.
    return std::any_of(m_FertilityV2.begin(), m_FertilityV2.end(),
                       [value](const CIslandFertility& entry) { return entry.m_NativeFertility == value; });
}

int32 CIslandRecord::CountPlaceholderFertilities() const
{
    return static_cast<int32>(
        std::count_if(m_FertilityV2.begin(), m_FertilityV2.end(),
                      [](const CIslandFertility& entry) { return entry.m_Fertility == kPlaceholderFertility; }));
}

bool CIslandRecord::AssignPlaceholderFertility(int32 guid)
{
    for (CIslandFertility& entry : m_FertilityV2) {
        if (entry.m_Fertility == kPlaceholderFertility) {
            // Only the first open entry is filled per call. The placeholder is kept as the native
            // value, so HasNativeFertility(kPlaceholderFertility) still tells that the entry was
            // once open.
            entry = CIslandFertility {guid, kPlaceholderFertility};
            return true;
        }
    }
    return false;
}

bool CIslandRecord::ReplaceFertility(int32 oldGuid, int32 newGuid, bool keepNative)
{
    for (CIslandFertility& entry : m_FertilityV2) {
        if (entry.m_Fertility == oldGuid) {
            // The native value becomes the fertility being replaced now, not an earlier one the
            // entry may have remembered; without keepNative that memory is cleared. Only the first
            // match changes, and false means the old fertility was not listed.
            entry = CIslandFertility {newGuid, keepNative ? oldGuid : 0};
            return true;
        }
    }
    return false;
}

// Quests.

void CIslandRecord::AddQuest(int32 questID, int32 playerID, bool dropsItem)
{
    // The pair of quest and player is the key. Adding it again does not update the stored item
    // flag.
    if (HasQuest(questID, playerID))
        return;
    m_Quests.push_back(CIslandQuest {questID, playerID, dropsItem});
}

bool CIslandRecord::HasQuest(int32 questID, int32 playerID) const
{
    return std::any_of(m_Quests.begin(), m_Quests.end(), [&](const CIslandQuest& quest) {
        return quest.m_QuestID == questID && quest.m_PlayerID == playerID;
    });
}

bool CIslandRecord::HasQuestDroppingItem(int32 questID, int32 playerID) const
{
    return std::any_of(m_Quests.begin(), m_Quests.end(), [&](const CIslandQuest& quest) {
        return quest.m_QuestID == questID && quest.m_PlayerID == playerID && quest.m_DropsItem;
    });
}

bool CIslandRecord::RemoveQuest(int32 questID, int32 playerID)
{
    for (auto it = m_Quests.begin(); it != m_Quests.end(); ++it) {
        if (it->m_QuestID == questID && (playerID == -1 || it->m_PlayerID == playerID)) {
            // Read before the erase, which invalidates the iterator. False is returned both for an
            // entry that drops no item and for no match at all, so callers cannot tell the two
            // apart. With player -1 only the first listed entry of the quest goes.
            const bool dropsItem = it->m_DropsItem;
            m_Quests.erase(it);
            return dropsItem;
        }
    }
    return false;
}

void CIslandRecord::GetQuestsOfPlayer(int32 playerID, std::vector<int32>& out) const
{
    // The player is compared exactly; -1 is no wildcard here as it is in RemoveQuest. Results are
    // appended.
    for (const CIslandQuest& quest : m_Quests)
        if (quest.m_PlayerID == playerID)
            out.push_back(quest.m_QuestID);
}

// Object positions.

void CIslandRecord::AddObjectPosition(int32 kind, const CFixedVector3& position, int64 direction)
{
    CIslandObjectPosition entry {kind, position, direction};
    // Converted once on entry, so the bounds and turn must already be final; placing the island
    // anew later does not move stored entries.
    LocalToWorld3(entry.m_Position, entry.m_Direction);
    m_ObjectPositions.push_back(entry);
}

void CIslandRecord::GetObjectPositions(int32 kind, std::vector<CIslandObjectPosition>& out) const
{
    // Reserves for the case that every entry matches; existing contents of the list are kept.
    out.reserve(out.size() + m_ObjectPositions.size());
    for (const CIslandObjectPosition& entry : m_ObjectPositions)
        if (entry.m_PositionType == kind)
            out.push_back(entry);
}

bool CIslandRecord::HasObjectPositionWithin(int32 kind, const CFixedVector2& point, int64 distance) const
{
    // The comparison is strict, so an entry exactly at the distance does not count.
    return std::any_of(m_ObjectPositions.begin(), m_ObjectPositions.end(), [&](const CIslandObjectPosition& entry) {
        return entry.m_PositionType == kind && GroundDistance(Ground(entry.m_Position), point) < distance;
    });
}

void CIslandRecord::CollectSnapPositions(const CSnapPositionRequest& request) const
{
    if (!request.m_Out)
        return;
    std::vector<CIslandObjectPosition>& out = *request.m_Out;
    for (const CIslandObjectPosition& entry : m_ObjectPositions) {
        if (entry.m_PositionType != request.m_Kind)
            continue;
        // Works on a copy, so aligning does not change the positions the island stores.
        CIslandObjectPosition copy = entry;
        if (request.m_Align && request.m_Placement)
            SnapToPlacement(*request.m_Placement, copy.m_Direction, copy.m_Position);
        // Measured after the alignment, so an entry is kept or dropped by where it ends up on the
        // line, not by where it started.
        const int64 distance = GroundDistance(Ground(copy.m_Position), request.m_Point);
        if (distance >= request.m_MaxDistance)
            continue;
        // Finds the first entry that is strictly farther away, which keeps equal distances in
        // arrival order: a new 5 in 2, 5, 5, 9 goes before the 9. A list that already has contents
        // must be sorted by distance to the same point.
        auto at = std::find_if(out.begin(), out.end(), [&](const CIslandObjectPosition& other) {
            return GroundDistance(Ground(other.m_Position), request.m_Point) > distance;
        });
        out.insert(at, copy);
    }
}

void CIslandRecord::SnapToPlacement(const CObjectPlacement& placement, int64& direction, CFixedVector3& position) const
{
    // TODO: searched "axis vector", "snap line" and "reference offset": they are named by this snap
    // only; nothing fills an axis vector or a snap line of the request apart from its align line,
    // and the variation record defines no reference offset, so the align line stands for both and
    // the offset is zero.
    const SAlignLine& line = placement.m_AlignLine;
    // The direction must have length one, because the projection below multiplies by it twice
    // without dividing by its length.
    const CFixedVector2 axis = line.m_Direction;
    const CFixedVector2 referenceOffset(0, 0);

    const int64 axisAngle = FixedAtan2(axis.m_z, axis.m_x);
    const int64 r = FixedNormalizeAngle(direction - axisAngle);
    // Rounds to the nearest quarter turn from the axis. Four extra quarter turns keep the dividend
    // positive, as integer division truncates towards zero, and normalising removes them again.
    // With the axis at 90 and the direction at 200 degrees, r is 110, k is 515 / 90 = 5, and 90 +
    // 450 normalises to 180.
    const int64 k = (r + 4 * kFixedDegrees90 + kFixedDegrees90 / 2) / kFixedDegrees90;
    direction = FixedNormalizeAngle(axisAngle + k * kFixedDegrees90);

    std::vector<CFixedVector2> offset {referenceOffset};
    RotateAndMovePoints(offset, CFixedVector2(0, 0), direction);
    const CFixedVector2 moved = CFixedVector2::Add(Ground(position), offset[0]);
    const CFixedVector2 relative = CFixedVector2::Subtract(moved, line.m_Origin);
    // Drops the part of the position that is perpendicular to the line. For origin (0.5, 0.5) and
    // direction (0, 1), the point (3.2, 7) moves to (0.5, 7). The height is not changed.
    const CFixedVector2 projected =
        CFixedVector2::Add(line.m_Origin, CFixedVector2::Scale(line.m_Direction, CFixedVector2::Dot(relative, line.m_Direction)));
    const CFixedVector2 result = CFixedVector2::Subtract(projected, offset[0]);
    position.m_x = result.m_x;
    position.m_z = result.m_z;
}

// Dynamic build blockers.

int32 CIslandRecord::AddDynamicBuildBlocker(const CFixedVector2& centre, int64 radius)
{
    // The map is walked in ascending order until a gap shows: with ids 0, 1 and 3 the candidate
    // rises to 2 and stops at 3. Freed ids are handed out again, so a caller must forget an id
    // once it has removed the circle, or it may later remove another one.
    int32 id = 0;
    for (const auto& entry : DynamicBuildBlockerShapes) {
        if (entry.first > id)
            break;
        if (entry.first == id)
            ++id;
    }
    CAreaShape circle;
    circle.SetCircle(centre, radius);
    DynamicBuildBlockerShapes[id] = circle;
    return id;
}

void CIslandRecord::RemoveDynamicBuildBlocker(int32 id)
{
    // Erasing an id that is not in the map does nothing.
    DynamicBuildBlockerShapes.erase(id);
}

// Boids.

int32 CIslandRecord::AddBoids(int32 count)
{
    m_BoidCount += count;
    const int32 w = GetWidth();
    const int32 h = GetHeight();
    // Large islands get one boid per 100 tiles up to 350, small ones a quarter of width plus
    // height: 120 x 100 gives 120, 240 x 240 is capped at 350, and 60 x 40 gives 25.
    const int32 capacity = w + h >= 200 ? std::min(350, w * h / 100) : (w + h) / 4;
    // Guards the division below. In this case the stored percentage stays as it was and the
    // capacity is returned; otherwise the result is the percentage.
    if (m_BoidCount == 0)
        return capacity;
    // Multiplied by 100 before dividing to keep the precision: a capacity of 25 for 40 boids gives
    // 62. Islands below capacity stay at 100.
    m_BoidPercentage = std::min(100, capacity * 100 / m_BoidCount);
    return m_BoidPercentage;
}

// The island manager.

CIslandManager::~CIslandManager()
{
    Clear();
}

void CIslandManager::Clear()
{
    // The map holds owning raw pointers, so every record pointer obtained from the manager is
    // invalid after this.
    for (auto& entry : m_Islands)
        delete entry.second;
    m_Islands.clear();
    m_LastIslandID = 0;
}

CIslandRecord* CIslandManager::FindIsland(int32 id) const
{
    auto found = m_Islands.find(id);
    return found != m_Islands.end() ? found->second : nullptr;
}

CIslandRecord* CIslandManager::CreateIsland(int32 id)
{
    // Generated ids are free by construction, so the lookup below can only find a record for an id
    // given explicitly.
    if (id == -1)
        id = NextIslandID();
    if (CIslandRecord* existing = FindIsland(id))
        return existing;
    CIslandRecord* record = new CIslandRecord(id);
    m_Islands.emplace(id, record);
    return record;
}

int32 CIslandManager::NextIslandID()
{
    // Ids read from an archive or given explicitly are never handed out again.
    do
        ++m_LastIslandID;
    while (m_Islands.count(m_LastIslandID) != 0);
    // The counter is raised before use, so 0, the sea record's id, is never generated. With 1 and
    // 2 already taken explicitly, the first call returns 3.
    return m_LastIslandID;
}

int32 CIslandManager::GetIslandIDAtTile(const POINT& worldTile) const
{
    // The sea record has to be skipped: InitArea marks all its chunks used and its id sorts first,
    // so it would hide the islands. Where bounds overlap, the used chunks decide, and the lowest
    // id wins if both claim the tile.
    for (const auto& entry : m_Islands)
        if (entry.first != 0 && entry.second->IsInUsedChunk(worldTile))
            return entry.first;
    return 0;
}

CIslandRecord* CIslandManager::GetIslandAtTile(const POINT& worldTile) const
{
    for (const auto& entry : m_Islands) {
        if (entry.first == 0)
            continue;
        if (entry.second->IsInUsedChunk(worldTile))
            return entry.second;
    }
    return nullptr;
}

int32 CIslandManager::GetMemoryUsage() const
{
    // Each map entry: the node links, key and pointer.
    int32 size = static_cast<int32>(sizeof(CIslandManager));
    for (const auto& entry : m_Islands)
        size += static_cast<int32>(4 * sizeof(void*) + sizeof(entry)) + entry.second->GetMemoryUsage();
    return size;
}
