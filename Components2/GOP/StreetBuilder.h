#pragma once
// The street builder: the one street network of the object manager. Streets
// are laid from lists of street points, either kept as a planned
// (temporary) street or committed as built street. Nodes are filed in cells
// of 16 x 16 tiles so that street queries stay local.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CBaseObject;

// Street asset GUIDs from 20 on are area streets (places laid as filled rectangles).
inline bool IsAreaStreet(int32 guid)
{
    return guid >= 20;
}

// One point of a planned street; 32 bytes, the position at bytes 8 to 23.
struct CStreetPoint
{
    // The point needs a new node.
    bool m_New = true;
    // The point passed the placement tests.
    bool m_Valid = true;
    CFixedVector2 m_Position;
    // The existing node of a point that is not new.
    int32 m_NodeID = -1;
};

// TODO: least form for the object manager: the cell index sizing only. The
// network storage (nodes, segments, free lists, temporary-node lists and
// backups), laying streets, the render street types, highlight lines and
// the "Streets" element come with the street network.
class CStreetBuilder
{
public:
    CStreetBuilder() = default;
    virtual ~CStreetBuilder() = default;
    CStreetBuilder(const CStreetBuilder&) = delete;
    CStreetBuilder& operator=(const CStreetBuilder&) = delete;

    // Cells of cellSize tiles over a world of width x height tiles:
    // (width - 1) / cellSize + 1 columns and (height - 1) / cellSize + 1 rows.
    void Init(int32 cellSize, int32 worldWidth, int32 worldHeight);
    int32 GetCellSize() const { return m_CellSize; }
    int32 GetCellCountX() const { return m_CellCountX; }
    int32 GetCellCountZ() const { return m_CellCountZ; }

    // Lays a street from the points: kind 0..15, list 0 or 1; with commit the
    // street is built, otherwise planned. The result carries no meaning.
    int32 SetTempStreet(const std::vector<CStreetPoint>& points, bool commit, bool clearFirst, int32 kind, int32 list,
                        bool area, int32 player);

    // Each point within 1/128 tile of a node becomes that existing node.
    void SnapPointsToNodes(std::vector<CStreetPoint>& points) const;

    // A new object exists; streets need nothing of it.
    void NotifyObjectCreated(CBaseObject* object) { (void)object; }

    int32 GetMemorySize() const { return static_cast<int32>(sizeof(*this)); }

private:
    int32 m_CellSize = 16;
    int32 m_CellCountX = 0;
    int32 m_CellCountZ = 0;
};
