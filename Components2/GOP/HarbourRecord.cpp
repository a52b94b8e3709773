/*
 * Keeps the docks of a harbour and the grid of mole cells that join them, and shows the cells as
 * pier models. The mole rectangle and the cells are set first; RefreshDocks then decides which
 * docks are enabled, from these which cells are active, and from the active neighbours each cell's
 * model and rotation. RenderMoleCells creates render objects on demand and places them. Each cell
 * holds the id of its render object, -1 meaning none, and the object has to be released when the
 * model changes or the record goes away.
 */
#include "Components2/GOP/HarbourRecord.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/WallNetwork.h"
#include "al/ALImplementation.h"
#include "al/RenderParameters.h"
#include "engine/base/InOut.h"
#include "platform/D3DXMath.h"

#include <algorithm>

namespace {

// Indexed by model value minus one, so the order must follow the MODEL_ constants from MODEL_END
// to MODEL_CORNER.
const char* const kPierModels[4] = {
    "data/graphics/buildings/public/north/pier_system/1x1_end_pier.cfg",
    "data/graphics/buildings/public/north/pier_system/1x1_start_pier.cfg",
    "data/graphics/buildings/public/north/pier_system/1x1_middle_pier.cfg",
    "data/graphics/buildings/public/north/pier_system/1x1_corner_pier.cfg",
};

// Looked up anew on every call and possibly null, so each caller tests the result.
CALObjectPoolManager* PoolManager()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CALImplementation* layer = manager ? manager->GetGameInterface() : nullptr;
    return CALImplementation::GetObjectPoolManager(layer);
}

// Tile 5 gives 22528, which is 5.5 in 20.12. The cast comes before the shift so that large tile
// numbers do not overflow 32 bits.
int64 TileCentre(int32 tile) { return (static_cast<int64>(tile) << 12) + 2048; }

} // namespace

bool CHarbourDock::Serialize(CInOut& ar)
{
    bool ok = ar.SerializeBool("m_bEnabled", m_bEnabled);
    // The call stands before "&& ok" so that every member is still processed after an earlier one
    // has failed.
    ok = ar.SerializeVector2Member("m_ptPosition", m_ptPosition) && ok;
    return ar.SerializeInt64("m_Direction", m_Direction) && ok;
}

// A model outside the table or a missing pool manager leaves m_RenderID at -1, and the next Render
// of an active cell tries again.
void CMoleCell::CreateRenderObject()
{
    if (m_Model < MODEL_END || m_Model > MODEL_CORNER)
        return;
    if (CALObjectPoolManager* pool = PoolManager())
        m_RenderID = pool->AddPooledObject(kPierModels[m_Model - 1]);
}

void CMoleCell::Render(const CFixedVector3& position)
{
    // An inactive cell is only skipped; a render object it already has stays until
    // ReleaseRenderObject.
    if (!m_Active)
        return;
    if (m_RenderID == -1)
        CreateRenderObject();
    CALObjectPoolManager* pool = PoolManager();
    if (m_RenderID == -1 || !pool)
        return;
    CRenderParameters parameters;
    D3DXQUATERNION rotation;
    // The rotation counts quarter turns and the factor converts degrees to radians with the sign
    // reversed: rotation 1 becomes a yaw of about -1.5708.
    D3DXQuaternionRotationYawPitchRoll(&rotation, static_cast<float>(m_Rotation * 90) * -0.017453292f, 0.0f, 0.0f);
    // All movement entries get the same pose, so the pier stands still whichever of them is used.
    for (CRenderParameters::MovementInfo& movement : parameters.m_MovementInfos) {
        position.ToFloat(movement.m_Position);
        movement.m_Rotation[0] = rotation.x;
        movement.m_Rotation[1] = rotation.y;
        movement.m_Rotation[2] = rotation.z;
        movement.m_Rotation[3] = rotation.w;
        movement.m_Scale = 1.0f;
        std::fill(movement.m_Color, movement.m_Color + 4, 1.0f);
    }
    parameters.m_OwnerKey = m_RenderID;
    pool->SetObjectParameters(m_RenderID, parameters);
}

void CMoleCell::ReleaseRenderObject()
{
    if (m_RenderID == -1)
        return;
    if (CALObjectPoolManager* pool = PoolManager())
        pool->RemovePooledObject(m_RenderID);
    // The id is cleared even without a pool manager, so a second release does nothing and Render
    // can create a new object.
    m_RenderID = -1;
}

CHarbourRecord::CHarbourRecord() = default;

CHarbourRecord::~CHarbourRecord()
{
    for (CMoleCell& cell : m_MoleCells)
        cell.ReleaseRenderObject();
}

void CHarbourRecord::Refresh() { RefreshDocks(false, RECT {0, 0, 0, 0}); }

// Works in passes that must keep their order: docks, then cell activity, then models. A model
// depends on neighbours on all four sides, so every cell's activity has to be settled before the
// first model is chosen.
void CHarbourRecord::RefreshDocks(bool blocked, const RECT& rectangle)
{
    RECT rect = rectangle;
    if (blocked)
        rect = RECT {rectangle.left - 1, rectangle.top + 1, rectangle.right + 1, rectangle.bottom - 1};
    CGOPManager* manager = CGOPManager::GetInstance();
    CWallNetwork* walls = manager ? manager->GetWallNetwork() : nullptr;
    CGRIDManager* grid = manager ? manager->GetGRIDManager() : nullptr;
    for (CHarbourDock& dock : m_HarbourDock) {
        // The shift rounds down, so a position just below zero falls in tile -1 and not in tile 0.
        const int32 x = static_cast<int32>(dock.m_ptPosition.m_x >> 12);
        const int32 z = static_cast<int32>(dock.m_ptPosition.m_z >> 12);
        dock.m_bEnabled = walls && walls->IsDockWater(x, z);
        if (blocked && x >= rect.left && x < rect.right && z >= rect.top && z < rect.bottom)
            dock.m_bEnabled = false;
    }
    // A cell is active when one of the first eight docks it serves is enabled.
    const int32 docks = std::min<int32>(static_cast<int32>(m_HarbourDock.size()), 8);
    // Bit i stands for dock i: with docks 0 and 2 enabled the value is 5, so a cell with mask 4
    // passes the test below and one with mask 2 does not.
    uint32 enabled = 0;
    for (int32 i = 0; i < docks; ++i)
        enabled |= m_HarbourDock[static_cast<size_t>(i)].m_bEnabled ? 1u << i : 0u;
    for (int32 dx = 0; dx < kMoleGridSize; ++dx) {
        for (int32 dz = 0; dz < kMoleGridSize; ++dz) {
            CMoleCell& cell = m_MoleCells[dz * kMoleGridSize + dx];
            cell.m_Active = 0;
            // A cell of no enabled dock stays inactive whatever its tile: the tile is not asked.
            if ((cell.m_DockMask & enabled) == 0)
                continue;
            // Without a grid the tile's state is unknown: no mole shows.
            if (!grid || grid->IsTileBlocked(POINT {m_MoleOriginX + dx, m_MoleOriginZ + dz}, false, false, false))
                continue;
            cell.m_Active = 1;
        }
    }
    // IsMoleActive of the grid and a ring around it, read once: the ring
    // and the cells past the mole rectangle's end stay 0.
    constexpr int32 kPadded = kMoleGridSize + 2;
    uint8 active[kPadded * kPadded] = {};
    for (int32 dz = 0; dz < kMoleGridSize; ++dz)
        for (int32 dx = 0; dx < kMoleGridSize; ++dx)
            active[(dz + 1) * kPadded + dx + 1] = IsMoleActive(m_MoleOriginX + dx, m_MoleOriginZ + dz) ? 1 : 0;
    for (int32 dx = 0; dx < kMoleGridSize; ++dx) {
        for (int32 dz = 0; dz < kMoleGridSize; ++dz) {
            const uint8* at = active + (dz + 1) * kPadded + dx + 1;
            // Bit 0 is the neighbour at dz - 1, bit 1 at dx - 1, bit 2 at dx + 1 and bit 3 at dz +
            // 1. Neighbours on both x sides alone give 6. The ring lets border cells read all four
            // without leaving the array or wrapping into the next row.
            const int32 flags = at[-kPadded] | (at[-1] << 1) | (at[1] << 2) | (at[kPadded] << 3);
            uint8 model = 0;
            uint8 rotation = 0;
            ChooseMoleModel(flags, dx, dz, model, rotation);
            CMoleCell& cell = m_MoleCells[dz * kMoleGridSize + dx];
            // Render creates an object only when the id is -1, so without this release a cell
            // would go on showing its former pier. An unchanged cell keeps its object.
            if (cell.m_Model != model || cell.m_Rotation != rotation)
                cell.ReleaseRenderObject();
            cell.m_Model = model;
            cell.m_Rotation = rotation;
        }
    }
}

// Only stores the bounds, with the ends exclusive. Cells are kept relative to the origin, so
// moving it moves the existing cells along, and activity and models stay as they are until the
// next refresh.
void CHarbourRecord::SetMoleRect(int32 originX, int32 originZ, int32 endX, int32 endZ)
{
    m_MoleOriginX = originX;
    m_MoleOriginZ = originZ;
    m_MoleEndX = endX;
    m_MoleEndZ = endZ;
}

// Null outside the grid or at and past the rectangle's end: with origin 10 and end 13, x 12 can
// give a cell and x 13 gives null.
CMoleCell* CHarbourRecord::Cell(int32 x, int32 z)
{
    const int32 dx = x - m_MoleOriginX;
    const int32 dz = z - m_MoleOriginZ;
    if (dx < 0 || dz < 0 || dx >= kMoleGridSize || dz >= kMoleGridSize || x >= m_MoleEndX || z >= m_MoleEndZ)
        return nullptr;
    return &m_MoleCells[dz * kMoleGridSize + dx];
}

void CHarbourRecord::SetMoleCell(int32 x, int32 z, const CMoleCell& cell)
{
    CMoleCell* target = Cell(x, z);
    if (!target)
        return;
    // The copy brings its render id with it. A cell that was read, changed and written back has
    // the same id and keeps its object; with another id the old object must go first, or nothing
    // would refer to it any more.
    if (target->m_RenderID != cell.m_RenderID)
        target->ReleaseRenderObject();
    *target = cell;
}

// Tiles outside the rectangle all share one static default cell, so the reference is valid for any
// x and z.
const CMoleCell& CHarbourRecord::GetMoleCell(int32 x, int32 z) const
{
    static const CMoleCell s_Empty;
    const CMoleCell* cell = const_cast<CHarbourRecord*>(this)->Cell(x, z);
    return cell ? *cell : s_Empty;
}

void CHarbourRecord::RenderMoleCells(int64 height)
{
    for (int32 dx = 0; dx < kMoleGridSize; ++dx)
        for (int32 dz = 0; dz < kMoleGridSize; ++dz)
            m_MoleCells[dz * kMoleGridSize + dx].Render(
                CFixedVector3(TileCentre(m_MoleOriginX + dx), height, TileCentre(m_MoleOriginZ + dz)));
}

// An index out of range, negative ones included, yields a shared default dock instead of failing.
const CHarbourDock& CHarbourRecord::GetDock(int32 index) const
{
    static const CHarbourDock s_Empty;
    return index >= 0 && static_cast<size_t>(index) < m_HarbourDock.size() ? m_HarbourDock[static_cast<size_t>(index)]
                                                                             : s_Empty;
}

// Looks at all docks, not just the eight that can drive mole cells, and gives false when there are
// none. The flags are as the last refresh or load left them.
bool CHarbourRecord::HasEnabledDock() const
{
    return std::any_of(m_HarbourDock.begin(), m_HarbourDock.end(),
                       [](const CHarbourDock& dock) { return dock.m_bEnabled; });
}

// Mole cells and their rectangle are not part of this data, so loading does not bring them back.
bool CHarbourRecord::Serialize(CInOut& ar)
{
    bool ok = ar.SerializeObjectMember("m_HarbourDock", m_HarbourDock);
    ok = ar.SerializeArrayMember("m_RegisteredShips", m_RegisteredShips) && ok;
    return ar.SerializeInt("m_HIDReserved", m_HIDReserved) && ok;
}

// Counts the capacity of the lists, not their size, so reserved but unused entries are included.
int32 CHarbourRecord::GetMemorySize() const
{
    return static_cast<int32>(sizeof(CHarbourRecord) + m_HarbourDock.capacity() * sizeof(CHarbourDock) +
                              m_RegisteredShips.capacity() * sizeof(int32));
}
