/*
 * Gives a harbour building its docks, its mole tiles and a queue of waiting ships, and tests
 * whether a harbour may stand at a proposed place. Docks and mole cells are read from the
 * building's named dummies into a harbour record, either the property's own or a temporary one for
 * previews. A ship first joins the queue with RegisterShip, then calls AssignDock until it reaches
 * the head and a free record has an enabled dock, and later gives the dock back through
 * ReleaseDock. Queue changes touch this property's record alone, while dock searches go through
 * the records of the whole harbour group.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/FootprintTiles.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/PropertyBlockingVariation.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int32 kMoleMarks = 8;
// 1000 tiles in 20.12, that is 4096000. As the search accepts strictly smaller distances, this is
// also its limit: a dock 1000 tiles away or more is not chosen.
constexpr int64 kDockSearchStart = 1000LL << 12;

// A null object gives null, so a lookup result can be passed in directly.
CPropertyBlocking* BlockingOf(CBaseObject* object)
{
    return object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
}

// The tile is widened before the shift so that large indices do not overflow 32 bits. Tile 3 gives
// 12288 + 2048 = 14336.
int64 TileCentre(int32 tile) { return (static_cast<int64>(tile) << 12) + 2048; }

// Squared distance of the point to the centre, in 20.12.
int64 SquaredDistance(const CFixedVector2& point, const CFixedVector2& centre)
{
    // The product of two 20.12 values carries 24 fraction bits, and the shift brings it back to
    // 12. An offset of 2 tiles by 1 tile is 8192 and 4096: the squares add up to 83886080, which
    // becomes 20480, or 5.0.
    const int64 dx = centre.m_x - point.m_x;
    const int64 dz = centre.m_z - point.m_z;
    return (dx * dx + dz * dz) >> 12;
}

// The mole cells of the variation's "mole" dummies, placed by the turn.
template <class Place>
void ReadMoleDummies(const std::vector<CZQString>& names, CHarbourRecord& target, Place place)
{
    for (const CZQString& name : names) {
        // The length is tested first because memcmp reads four characters. The test is needed at
        // all because the callers' name lists are not assumed to hold mole names alone.
        if (name.GetLength() < 4 || std::memcmp(name.GetString(), "mole", 4) != 0)
            continue;
        CFixedVector3 position;
        if (!place(name, position))
            continue;
        CMoleCell cell;
        cell.m_DockMask = MoleDockMask(name);
        // Cells are addressed by world tile; the shift drops the position inside the tile, so x =
        // 14336 lands in tile 3.
        target.SetMoleCell(static_cast<int32>(position.m_x >> 12), static_cast<int32>(position.m_z >> 12), cell);
    }
}

} // namespace

// For "mole13_2" the '1' sets bit 0 and the '3' sets bit 2, then '_' ends the scan, so the mask is
// 5. Other characters are skipped without ending it, and a name without digits gives 0.
uint8 MoleDockMask(const CZQString& name)
{
    uint8 mask = 0;
    const char* text = name.GetString();
    const int32 length = name.GetLength();
    for (int32 i = 4; i < length && i < 4 + kMoleMarks; ++i) {
        const char c = text[i];
        if (c == '_')
            break;
        if (c >= '1' && c <= '8')
            mask = static_cast<uint8>(mask | (1u << (c - '1')));
    }
    return mask;
}

// Ids 0 and -1 add nothing. The list is appended to, not cleared, so a caller that wants just this
// group passes an empty one.
void CGOPManager::CollectHarbourGroup(int32 hid, std::vector<int32>& hids)
{
    // TODO: the game lists the objects attached to the harbour that are of building kind 19:
    // searched "attached to it", "attachments" and the building property's attached-object list; no
    // rule attaches an object to another, so a harbour is its own group.
    if (hid == 0 || hid == -1)
        return;
    hids.push_back(hid);
}

// Reads m_Shape, so the shapes must be up to date before this runs. Docks are appended to whatever
// the record already holds; a second fill of the same record would list them twice.
void CPropertyBlocking::FillHarbourRecord(CHarbourRecord& target)
{
    if (!m_Owner)
        return;
    // The mole grid starts one tile before the footprint's lowest tile on both axes. A footprint
    // starting in tile (10, 20) gives origin (9, 19) and an end z of 25.
    const int32 originX = static_cast<int32>(m_Shape.GetMinX() >> 12) - 1;
    const int32 originZ = static_cast<int32>(m_Shape.GetMinZ() >> 12) - 1;
    const int32 endZ = static_cast<int32>(m_Shape.GetMinZ() >> 12) + 5;
    target.SetMoleRect(originX, originZ, originX + CHarbourRecord::kMoleGridSize, endZ);
    for (int32 number = 1;; ++number) {
        CFixedVector3 position;
        int64 direction = 0;
        // The first missing number ends the list: with harbour dummies 1, 2 and 4, two docks are
        // read.
        if (!m_Owner->GetDummyWorldPosition(NumberedDummyName("harbour", number), position, direction))
            break;
        CHarbourDock dock;
        dock.m_ptPosition = CFixedVector2(position.m_x, position.m_z);
        dock.m_Direction = direction;
        target.GetDocks().push_back(dock);
    }
    ReadMoleCells(target);
}

// Uses m_Owner without a test; FillHarbourRecord has already checked it.
void CPropertyBlocking::ReadMoleCells(CHarbourRecord& target)
{
    // ReadMoleDummies takes the "mole" names only.
    std::vector<CZQString> names;
    m_Owner->CollectDummyNames(names, "mole");
    ReadMoleDummies(names, target, [this](const CZQString& name, CFixedVector3& position) {
        int64 direction = 0;
        return m_Owner->GetDummyWorldPosition(name, position, direction);
    });
}

void CPropertyBlocking::RefreshVisuals()
{
    if (!m_pHarbor || !m_Owner)
        return;
    CGOPManager* manager = CGOPManager::GetInstance();
    CGRIDClipper* clipper = manager ? manager->GetGRIDClipper() : nullptr;
    const int64 height = m_Owner->m_Position.m_y;
    // Without a ghost being placed the live record is drawn as it stands.
    if (!clipper || clipper->GetGhostGUID() == -1) {
        m_pHarbor->RenderMoleCells(height);
        return;
    }
    // The ghost's footprint takes the docks and moles it would cover.
    CHarbourRecord ghostView;
    // The preview works on a temporary record, so the docks, queue and reservation of the live one
    // stay as they are while the ghost moves.
    FillHarbourRecord(ghostView);
    RECT tiles {0, 0, 0, 0};
    if (CGUIDVariation* variation = GetGUIDVariation(clipper->GetGhostGUID(), clipper->GetGhostVariation())) {
        const CFixedVector3& at = clipper->GetGhostPosition();
        CAreaShape rect;
        rect.SetTransformed(GetVariationBlockerRectPoints(variation), CFixedVector2(at.m_x, at.m_z),
                            clipper->GetGhostDirection());
        // Right and bottom are the tiles that hold the maximum, not one past them.
        tiles = RECT {static_cast<LONG>(rect.GetMinX() >> 12), static_cast<LONG>(rect.GetMinZ() >> 12),
                      static_cast<LONG>(rect.GetMaxX() >> 12), static_cast<LONG>(rect.GetMaxZ() >> 12)};
    }
    ghostView.RefreshDocks(true, tiles);
    ghostView.RenderMoleCells(height);
}

// Group members without a blocking property or harbour record are left out, so callers can use
// each pointer untested. The records still belong to their properties. Without manager or owner
// the list stays as it was.
void CPropertyBlocking::CollectGroupRecords(std::vector<CHarbourRecord*>& records)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager || !m_Owner)
        return;
    std::vector<int32> group;
    manager->CollectHarbourGroup(m_Owner->m_ID, group);
    for (int32 hid : group) {
        CPropertyBlocking* blocking = BlockingOf(manager->FindObject(hid));
        if (blocking && blocking->m_pHarbor)
            records.push_back(blocking->m_pHarbor);
    }
}

// The order of registration is the order of service, and a repeated call keeps the ship's first
// place.
void CPropertyBlocking::RegisterShip(int32 ship)
{
    if (!m_pHarbor)
        return;
    std::vector<int32>& ships = m_pHarbor->GetRegisteredShips();
    if (std::find(ships.begin(), ships.end(), ship) == ships.end())
        ships.push_back(ship);
}

// The others keep their order; when the head leaves, the next ship becomes head. A dock already
// reserved is not freed here, that is ReleaseDock's part.
void CPropertyBlocking::UnregisterShip(int32 ship)
{
    if (!m_pHarbor)
        return;
    std::vector<int32>& ships = m_pHarbor->GetRegisteredShips();
    auto at = std::find(ships.begin(), ships.end(), ship);
    if (at != ships.end())
        ships.erase(at);
}

bool CPropertyBlocking::AssignDock(CFixedVector2& position, int64& direction, int32 ship)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CBaseObject* shipObject = manager ? manager->FindObject(ship) : nullptr;
    if (!m_pHarbor || m_pHarbor->GetRegisteredShips().empty() || !shipObject || !m_Owner)
        return false;
    std::vector<int32>& ships = m_pHarbor->GetRegisteredShips();
    // A waiting ship may clear a stale head but gets no dock in the same call. With the queue 7, 9
    // and ship 7 gone, the call for 9 removes 7 and returns false; the next call for 9 finds it at
    // the head and searches.
    if (ships.front() != ship) {
        CBaseObject* head = manager->FindObject(ships.front());
        if (!head || !head->HasWalkTarget(m_Owner->m_ID))
            ships.erase(ships.begin());
        return false;
    }
    std::vector<CHarbourRecord*> records;
    CollectGroupRecords(records);
    const CFixedVector2 at(shipObject->m_Position.m_x, shipObject->m_Position.m_z);
    CHarbourRecord* best = nullptr;
    int64 bestDistance = kDockSearchStart;
    for (CHarbourRecord* record : records) {
        // A reservation covers the whole record: one ship at any of its docks closes the others
        // too.
        if (record->GetReservedShip() != 0)
            continue;
        for (const CHarbourDock& dock : record->GetDocks()) {
            if (!dock.m_bEnabled)
                continue;
            const int64 distance = FixedLength2D(CFixedVector2::Subtract(dock.m_ptPosition, at));
            // Of equally distant docks the first one found wins. The outputs are written during
            // the search, and stay untouched when no dock qualifies.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = record;
                position = dock.m_ptPosition;
                direction = dock.m_Direction;
            }
        }
    }
    // The ship stays at the head here, so it can simply ask again later.
    if (!best)
        return false;
    // Reserving and leaving the queue go together: a ship left in the queue would block those
    // behind it although it has its dock.
    best->SetReservedShip(ship);
    ships.erase(ships.begin());
    return true;
}

bool CPropertyBlocking::ReleaseDock(int32 ship)
{
    std::vector<CHarbourRecord*> records;
    CollectGroupRecords(records);
    for (CHarbourRecord* record : records)
        if (record->GetReservedShip() == ship) {
            record->SetReservedShip(0);
            return true;
        }
    return false;
}

bool CPropertyBlocking::HasEnabledDock()
{
    std::vector<CHarbourRecord*> records;
    CollectGroupRecords(records);
    // Reservations are not considered, so the answer can be true while every dock is taken. An
    // empty group gives false.
    return std::any_of(records.begin(), records.end(), [](CHarbourRecord* record) { return record->HasEnabledDock(); });
}

// A record that is free also holds 0, so this does not tell a free harbour from a building without
// one.
int32 CPropertyBlocking::GetReservedShip() const { return m_pHarbor ? m_pHarbor->GetReservedShip() : 0; }

void CPropertyBlocking::CollectActiveMoleTiles(std::vector<std::pair<int64, CFixedVector2>>& tiles,
                                               const CFixedVector2& point) const
{
    if (!m_pHarbor)
        return;
    // The scan order matters to FindNearestMoleTile, which settles equal distances by it.
    for (int32 dx = 0; dx < CHarbourRecord::kMoleGridSize; ++dx) {
        for (int32 dz = 0; dz < CHarbourRecord::kMoleGridSize; ++dz) {
            const int32 x = m_pHarbor->GetMoleOriginX() + dx;
            const int32 z = m_pHarbor->GetMoleOriginZ() + dz;
            if (!m_pHarbor->GetMoleCell(x, z).m_Active)
                continue;
            const CFixedVector2 centre(TileCentre(x), TileCentre(z));
            tiles.emplace_back(SquaredDistance(point, centre), centre);
        }
    }
}

bool CPropertyBlocking::FindNearestMoleTile(const CFixedVector2& point, CFixedVector2& centre) const
{
    std::vector<std::pair<int64, CFixedVector2>> tiles;
    CollectActiveMoleTiles(tiles, point);
    int64 best = std::numeric_limits<int64>::max();
    // The strict comparison keeps the first of equally near tiles, the one with the lowest x and
    // then the lowest z. With no active tile the centre is left unchanged.
    for (const auto& tile : tiles)
        if (tile.first < best) {
            best = tile.first;
            centre = tile.second;
        }
    return !tiles.empty();
}

void CPropertyBlocking::GetMoleTilesByDistance(const CFixedVector2& point, std::vector<CFixedVector2>& tiles) const
{
    std::vector<std::pair<int64, CFixedVector2>> found;
    CollectActiveMoleTiles(found, point);
    // Equal distances are ordered by LessBySum, and the stable sort keeps scan order where that
    // does not decide either, so the result is repeatable.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return CFixedVector2::LessBySum(a.second, b.second);
    });
    tiles.reserve(tiles.size() + found.size());
    for (const auto& entry : found)
        tiles.push_back(entry.second);
}

bool CheckHarbourPlacement(bool render, int32 guid, int32 variationIndex, const CFixedVector3& position,
                           int64 direction)
{
    CGUIDVariation* variation = GetGUIDVariation(guid, variationIndex);
    CFixedVector3 local;
    int64 localDirection = 0;
    // A variation without a first harbour dummy is no harbour, so this test has no objection to
    // it.
    if (!variation || !GetVariationDummy(variation, "harbour01", local, localDirection))
        return true;
    CHarbourRecord record;
    CAreaShape rect(GetVariationBlockerRectPoints(variation));
    CFixedVector3 lower(rect.GetMinX(), 0, rect.GetMinZ());
    CFixedVector3 upper(rect.GetMaxX(), 0, rect.GetMaxZ());
    RotateOffsetForGUID(lower, position, direction, guid);
    RotateOffsetForGUID(upper, position, direction, guid);
    // Turning can swap the corners, hence the minimum of both. If a half turn about tile 10 takes
    // corners -1 and 1 to 11 and 9, sx is 9 and the mole grid spans 8 to 14.
    const int32 sx = static_cast<int32>(std::min(lower.m_x, upper.m_x) >> 12);
    const int32 sz = static_cast<int32>(std::min(lower.m_z, upper.m_z) >> 12);
    record.SetMoleRect(sx - 1, sz - 1, sx + 5, sz + 5);
    for (int32 number = 1;; ++number) {
        if (!GetVariationDummy(variation, NumberedDummyName("harbour", number), local, localDirection))
            break;
        RotateOffsetForGUID(local, position, direction, guid);
        CHarbourDock dock;
        dock.m_ptPosition = CFixedVector2(local.m_x, local.m_z);
        // The dummy's direction is relative to the building, so the building's own is added with
        // wrap-around.
        dock.m_Direction = FixedWrapAdd(direction, localDirection);
        record.GetDocks().push_back(dock);
    }
    if (render) {
        std::vector<CZQString> names;
        GetVariationDummyNames(variation, names, "mole");
        ReadMoleDummies(names, record, [&](const CZQString& name, CFixedVector3& at) {
            int64 unused = 0;
            if (!GetVariationDummy(variation, name, at, unused))
                return false;
            RotateOffsetForGUID(at, position, direction, guid);
            return true;
        });
    }
    // Refresh comes after the docks and cells are filled in and before they are drawn or asked for
    // an enabled dock.
    record.Refresh();
    if (render)
        record.RenderMoleCells(position.m_y);
    return record.HasEnabledDock();
}
