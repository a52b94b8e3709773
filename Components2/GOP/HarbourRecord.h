#pragma once
// The docks and the mole grid of a harbour, owned by the harbour's blocking
// property. Docks and the ship queue are stored; the mole cells are rebuilt
// from the variation's dummies, so they never go out of date after a model
// change.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CInOut;

struct CHarbourDock {
    bool m_bEnabled = false;
    CFixedVector2 m_ptPosition;
    int64 m_Direction = 0;

    bool Serialize(CInOut& ar);
};

struct CMoleCell {
    uint8 m_Active = 0;
    uint8 m_DockMask = 0;
    uint8 m_Model = 0;
    uint8 m_Rotation = 0;
    int32 m_RenderID = -1;
};

// TODO: the dock and mole refresh (which needs the wall network's dock-water
// test), the pier models and the ship assignment of the harbour group are
// not built yet; the record keeps its docks, mole cells and ship queue.
class CHarbourRecord {
public:
    static constexpr int32 kMoleGridSize = 6;

    CHarbourRecord();
    ~CHarbourRecord();
    CHarbourRecord(const CHarbourRecord&) = delete;
    CHarbourRecord& operator=(const CHarbourRecord&) = delete;

    // RefreshDocks without a blocked rectangle.
    void Refresh();
    // The mole grid covers x from originX to endX - 1 and z from originZ to endZ - 1.
    void SetMoleRect(int32 originX, int32 originZ, int32 endX, int32 endZ);
    // Ignored outside the grid.
    void SetMoleCell(int32 x, int32 z, const CMoleCell& cell);
    // A shared empty cell outside the grid.
    const CMoleCell& GetMoleCell(int32 x, int32 z) const;
    // A shared empty dock out of range.
    const CHarbourDock& GetDock(int32 index) const;
    std::vector<CHarbourDock>& GetDocks() { return m_HarbourDock; }
    std::vector<int32>& GetRegisteredShips() { return m_RegisteredShips; }
    int32 GetReservedShip() const { return m_HIDReserved; }
    void SetReservedShip(int32 hid) { m_HIDReserved = hid; }
    // The ship queue and the dock points.
    // TODO: least form (issue "Walls: the wall tile network with wall
    // planning and the harbour-access test"), which builds the harbour's
    // ship assignment in this record and keeps these names: the queue rule
    // only (the first HID of the queue gets a free enabled dock; a head that
    // no longer exists is dropped); docks are taken in index order.
    // Appends the ship when it is not queued.
    void RegisterShip(int32 hid);
    // The queue's head takes a free enabled dock; false for any other ship or without a free dock.
    bool AssignDock(int32 hid, CFixedVector2& position, int64& direction);
    void UnregisterShip(int32 hid);
    // Frees the dock the ship holds; false when it holds none.
    bool ReleaseDock(int32 hid);
    bool HasEnabledDock() const;
    // The ship holding the dock, 0 for a free one.
    int32 GetDockOccupant(int32 index) const;
    // "m_HarbourDock", "m_RegisteredShips", "m_HIDReserved" inside the current element.
    bool Serialize(CInOut& ar);
    int32 GetMemorySize() const;

private:
    std::vector<CHarbourDock> m_HarbourDock;
    int32 m_MoleOriginX = 0;
    int32 m_MoleEndZ = 0;
    int32 m_MoleEndX = 0;
    int32 m_MoleOriginZ = 0;
    CMoleCell m_MoleCells[kMoleGridSize * kMoleGridSize];
    std::vector<int32> m_RegisteredShips;
    int32 m_HIDReserved = 0;
    // Parallel to the docks; the ships re-take their docks after a load.
    std::vector<int32> m_DockOccupants;
};
