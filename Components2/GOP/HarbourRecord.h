#pragma once
// The docks and the mole grid of a harbour, owned by the harbour's blocking
// property. Docks and the ship queue are stored; the mole cells are rebuilt
// from the variation's dummies, so they never go out of date after a model
// change. The ship assignment over the whole harbour group is the blocking
// property's (it knows the group); the record only holds the state.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CInOut;

struct CHarbourDock {
    bool m_bEnabled = false;
    CFixedVector2 m_ptPosition;
    int64 m_Direction = 0;

    bool Serialize(CInOut& ar);
};

// One tile of the mole grid. Copies share the render object id; the record
// releases it (a cell is a plain value inside the record).
struct CMoleCell {
    enum : uint8 { MODEL_NONE = 0, MODEL_END = 1, MODEL_START = 2, MODEL_MIDDLE = 3, MODEL_CORNER = 4 };

    uint8 m_Active = 0;
    // Bit i: the cell belongs to dock i.
    uint8 m_DockMask = 0;
    uint8 m_Model = MODEL_NONE;
    // Quarter turns 0-3.
    uint8 m_Rotation = 0;
    int32 m_RenderID = -1;

    // The pooled pier object of the model; nothing for models other than 1-4.
    void CreateRenderObject();
    // An active cell shows its model at the position (created when missing).
    void Render(const CFixedVector3& position);
    void ReleaseRenderObject();
};

class CHarbourRecord {
public:
    static constexpr int32 kMoleGridSize = 6;

    CHarbourRecord();
    // Releases the cells' render objects.
    ~CHarbourRecord();
    CHarbourRecord(const CHarbourRecord&) = delete;
    CHarbourRecord& operator=(const CHarbourRecord&) = delete;

    // RefreshDocks without a blocked rectangle.
    void Refresh();
    // Enables the docks on dock water (and, with blocked, outside the
    // rectangle (left, top, right, bottom) widened by a tile in x and
    // narrowed by a tile in z), activates the cells of enabled docks on free
    // tiles and chooses every cell's model and rotation.
    void RefreshDocks(bool blocked, const RECT& rectangle);
    // The mole grid covers x from originX to endX - 1 and z from originZ to endZ - 1.
    void SetMoleRect(int32 originX, int32 originZ, int32 endX, int32 endZ);
    int32 GetMoleOriginX() const { return m_MoleOriginX; }
    int32 GetMoleOriginZ() const { return m_MoleOriginZ; }
    // Ignored outside the grid; a replaced cell's render object is released.
    void SetMoleCell(int32 x, int32 z, const CMoleCell& cell);
    // A shared empty cell outside the grid.
    const CMoleCell& GetMoleCell(int32 x, int32 z) const;
    // Every active cell at its tile centre, at the height; x offset outer, z offset inner.
    void RenderMoleCells(int64 height);
    // A shared empty dock out of range.
    const CHarbourDock& GetDock(int32 index) const;
    std::vector<CHarbourDock>& GetDocks() { return m_HarbourDock; }
    const std::vector<CHarbourDock>& GetDocks() const { return m_HarbourDock; }
    bool HasEnabledDock() const;
    // Ships waiting for a dock, first come first.
    std::vector<int32>& GetRegisteredShips() { return m_RegisteredShips; }
    // The ship holding a dock of this record, 0 none.
    int32 GetReservedShip() const { return m_HIDReserved; }
    void SetReservedShip(int32 hid) { m_HIDReserved = hid; }
    // "m_HarbourDock", "m_RegisteredShips", "m_HIDReserved" inside the current element.
    bool Serialize(CInOut& ar);
    int32 GetMemorySize() const;

    // (model, rotation) by the four neighbour flags.
    static constexpr uint8 kMoleTable[16][2] = {
        {0, 0}, {2, 3}, {1, 0}, {4, 1}, {2, 0}, {4, 2}, {3, 0}, {3, 0},
        {1, 3}, {3, 3}, {4, 0}, {3, 3}, {4, 3}, {3, 3}, {3, 0}, {3, 3},
    };
    // (model, rotation) of a cell by its neighbour flags (bit 1: z - 1, 2:
    // x - 1, 4: x + 1, 8: z + 1) and its offsets in the grid.
    static void ChooseMoleModel(int32 flags, int32 offsetX, int32 offsetZ, uint8& model, uint8& rotation)
    {
        model = kMoleTable[flags & 15][0];
        rotation = kMoleTable[flags & 15][1];
        if (offsetX != 0 && offsetZ != 0 && model == CMoleCell::MODEL_MIDDLE) {
            rotation = static_cast<uint8>((rotation + 2) % 4);
            return;
        }
        if (model != CMoleCell::MODEL_END && model != CMoleCell::MODEL_START)
            return;
        // End and start pieces face the other way on the inner rows and columns.
        if (offsetZ != 0 && rotation % 2 == 0) {
            model = static_cast<uint8>(3 - model);
            rotation = static_cast<uint8>((rotation + 2) % 4);
        }
        if (offsetX != 0 && rotation % 2 == 1) {
            model = static_cast<uint8>(3 - model);
            rotation = static_cast<uint8>((rotation + 2) % 4);
        }
    }

private:
    CMoleCell* Cell(int32 x, int32 z);
    // GetMoleCell(x, z).m_Active != 0, without the call.
    bool IsMoleActive(int32 x, int32 z) const
    {
        const int32 dx = x - m_MoleOriginX;
        const int32 dz = z - m_MoleOriginZ;
        return dx >= 0 && dz >= 0 && dx < kMoleGridSize && dz < kMoleGridSize && x < m_MoleEndX && z < m_MoleEndZ &&
               m_MoleCells[dz * kMoleGridSize + dx].m_Active != 0;
    }

    std::vector<CHarbourDock> m_HarbourDock;
    int32 m_MoleOriginX = 0;
    int32 m_MoleEndZ = 0;
    int32 m_MoleEndX = 0;
    int32 m_MoleOriginZ = 0;
    // Derived: rebuilt from the dummies, never saved.
    CMoleCell m_MoleCells[kMoleGridSize * kMoleGridSize];
    std::vector<int32> m_RegisteredShips;
    int32 m_HIDReserved = 0;
};
