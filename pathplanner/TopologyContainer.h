#pragma once
// Cost grids that the path searches walk.
//
// A topology is a rectangle of unsigned 32-bit cell costs at an absolute
// origin. Costs below kFirstBlockedCost are passable (in the layer grids they
// are area numbers); the 33 values from there up are blocked or reserved
// marks. Derived topologies elsewhere override the virtual operations by
// their positions, so their order is fixed.

#include "platform/PlatformTypes.h"

#include <set>

// Cell costs of the path grids.
constexpr uint32 kFirstBlockedCost = 0xFFFFFFDFu;
constexpr uint32 kBlockedCost = 0xFFFFFFFFu;
inline bool IsPassableCost(uint32 cost) { return cost < kFirstBlockedCost; }

// A rectangle of cells, x1 and y1 exclusive.
struct STopologyRect
{
    int32 x0 = 0;
    int32 y0 = 0;
    int32 x1 = 0;
    int32 y1 = 0;
};

class CTopologyContainer
{
public:
    // How CopyRect writes into this topology when it is the destination.
    enum EStorageKind : int32 { kStoreBySetCost = 0, kStoreGridCells = 1 };

    CTopologyContainer() = default;
    CTopologyContainer(const CTopologyContainer&) = delete;
    CTopologyContainer& operator=(const CTopologyContainer&) = delete;

    virtual ~CTopologyContainer() = default;
    virtual void Create(int32 width, int32 height);
    virtual uint32 GetCost(int32 x, int32 y) const = 0;
    virtual bool IsPassable(int32 x, int32 y) const { return IsPassableCost(GetCost(x, y)); }
    // A second passability test for a second class of movers; none here.
    virtual bool IsPassable2(int32 x, int32 y) const;
    virtual void SetCost(int32 x, int32 y, uint32 cost) = 0;
    virtual int32 GetWidth() const { return static_cast<int32>(m_Width); }
    virtual int32 GetHeight() const { return static_cast<int32>(m_Height); }
    virtual uint8 GetFlag() const { return m_Flag; }
    virtual void SetFlag(uint8 flag) { m_Flag = flag; }
    // Cost of cells that hold no data; kept across Create.
    virtual void SetDefaultCost(uint32 cost) { m_DefaultCost = cost; }
    // Cost answered outside the covered rectangle; kept across Create.
    virtual void SetOutsideCost(uint32 cost) { m_OutsideCost = cost; }
    // Copies the costs of a rectangle into the destination, whose origin becomes the rectangle's corner.
    virtual void CopyRect(CTopologyContainer* destination, const STopologyRect& rect) const;
    // Floods the passable area around a cell with a label.
    virtual void VisitCells(int32 x, int32 y, uint32 label);
    virtual int32 GetMemorySize() const { return 36; }

    uint32 GetDefaultCost() const { return m_DefaultCost; }
    uint32 GetOutsideCost() const { return m_OutsideCost; }
    int32 GetOriginX() const { return m_OriginX; }
    int32 GetOriginY() const { return m_OriginY; }
    void SetOrigin(int32 x, int32 y)
    {
        m_OriginX = x;
        m_OriginY = y;
    }
    int32 GetStorageKind() const { return m_StorageKind; }

    // Ring searches around (x, y): the nearest qualifying cell by Manhattan
    // distance, ring by ring, the first of equally near cells in scan order.
    // Each writes the cell found, or a fallback cell and answers false.
    bool FindNearestPassable(int32& x, int32& y) const;
    // The nearest cell of this cost strictly in front of (x, y) in direction (dx, dy).
    bool FindNearestCostInDirection(int32& x, int32& y, int32 dx, int32 dy, uint32 cost) const;
    bool FindNearestCostInSet(int32& x, int32& y, const std::set<uint32>& costs) const;

    // Calls visit(cx, cy) for the cells of one square ring around (x, y) in
    // the ring searches' order: the upper and lower rows left to right, then
    // the side columns top to bottom, clipped to the grid.
    template <typename TVisit>
    void ScanRing(int64 x, int64 y, int64 ring, TVisit visit) const
    {
        const int64 right = static_cast<int64>(m_OriginX) + m_Width - 1;
        const int64 bottom = static_cast<int64>(m_OriginY) + m_Height;
        for (int64 cx = x - ring > 0 ? x - ring : 0; cx <= (right < x + ring ? right : x + ring); ++cx) {
            if (y - ring >= 0)
                visit(cx, y - ring);
            if (y + ring < bottom)
                visit(cx, y + ring);
        }
        for (int64 cy = y - ring + 1 > 0 ? y - ring + 1 : 0; cy <= (bottom < y + ring ? bottom : y + ring) - 1; ++cy) {
            if (x - ring >= 0)
                visit(x - ring, cy);
            if (x + ring <= right)
                visit(x + ring, cy);
        }
    }

protected:
    void SetStorageKind(int32 kind) { m_StorageKind = kind; }
    // The covered rectangle: x in [originX, originX + width), y likewise.
    bool Covers(int32 x, int32 y) const
    {
        return static_cast<uint32>(x - m_OriginX) < m_Width && static_cast<uint32>(y - m_OriginY) < m_Height;
    }

    uint32 m_Width = 0;
    uint32 m_Height = 0;
    uint32 m_DefaultCost = 0xFFFF;
    uint32 m_OutsideCost = kBlockedCost;
    uint8 m_Flag = 0;
    int32 m_OriginX = 0;
    int32 m_OriginY = 0;

private:
    template <typename TPredicate>
    bool FindNearest(int32& x, int32& y, int32 lastRing, int32 fallbackX, int32 fallbackY, TPredicate test) const;

    int32 m_StorageKind = kStoreBySetCost;
};
