#pragma once
// The blocking property: an object's footprint on the ground.
//
// Why it is built this way:
// - The footprint shapes are taken from the variation once per change of
//   variation, position or direction and kept in world coordinates, so every
//   grid rebuild and placement test reuses them instead of turning points.
// - The main footprint and the build blockers are shrunk by 100/4096 of a
//   tile, so neighbours that only touch do not overlap; the path blockers
//   keep their exact outline.
// - The grid layers under a footprint are never patched by hand: the object
//   manager rebuilds them from every blocking object in the rectangle, so a
//   removal cannot clear tiles that a neighbour still covers.
// - Harbour records and stone bases hang off this property but have their
//   own files (PropertyBlockingHarbour.cpp, PropertyBlockingStoneBase.cpp).

#include "Components2/GOP/ObjectProperty.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <string>
#include <utility>
#include <vector>

class CBaseObject;
class CGUIDVariation;
class CGridFrame;
class CHarbourRecord;
class CZQString;

// Where a footprint is placed: the owner's position and direction, the side
// band to fill (may be null) and the snap partner whose footprint widens it.
struct SFootprintPlacement {
    CFixedVector3 m_Position;
    int64 m_Direction = 0;
    CAreaShape* m_SideBand = nullptr;
    int32 m_SnapPartnerHID = 0;
};

// How far footprints are shrunk so that touching neighbours do not overlap.
constexpr int64 kFootprintShrink = -100;
// The side band's width: the street planner's half step (2048) x 4 / 3.
constexpr int64 kSideBandWidth = (2048 * 4) / 3;

class CPropertyBlocking : public CObjectProperty {
public:
    CPropertyBlocking();
    ~CPropertyBlocking() override;

    // Makes the harbour record of a harbour variation.
    void Create(int32 mode) override;
    // Puts the footprint on the rasters (mode = the creation code).
    void Notify(int32 mode) override;
    void OnWorldStart(bool flag) override;
    // Takes the footprint off the rasters.
    void Destroy(int32 reason) override;
    void Update() override {}
    void GetName(std::string& name) const override { name = "Blocking"; }
    void RefreshVisuals() override;
    // The harbour record only.
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetTypeID() const override { return PROPERTYTYPE_BLOCKING; }
    bool NeedsUpdate() const override { return false; }
    int32 GetSize() const override;

    CAreaShape& GetShape() { return m_Shape; }
    CAreaShape& GetOuterShape() { return m_OuterShape; }
    const std::vector<CAreaShape>& GetBuildBlockers() const { return m_BuildBlockers; }
    const std::vector<CAreaShape>& GetPathBlockers() const { return m_PathBlockers; }
    const std::vector<CFixedVector3>& GetWalkingHeights() const { return m_WalkingHeights; }
    CHarbourRecord* GetHarbour() const { return m_pHarbor; }
    bool HasHarbour() const { return m_pHarbor != nullptr; }
    bool IsStoneBaseCreated() const { return m_bStoneBaseCreated; }

    // Recomputes every shape from the owner's variation, position and direction.
    void UpdateShapes();
    // Has the object manager rebuild the grid layers under the footprint;
    // withoutSelf leaves the owner out (it is going away).
    void RebuildBlockers(bool withoutSelf);
    // Marks the footprint's tiles in the object layer; unmarking restores the
    // marks of the neighbours that share tiles.
    void MarkObjectLayer(bool markOnly);
    void RefreshNearbyHarbours(bool checkStoneBases);
    // True when any of the shapes overlaps one of the build blockers.
    bool IntersectsBuildBlockers(const std::vector<CAreaShape*>& shapes);
    // Appends the path blockers' addresses.
    void CollectPathBlockers(std::vector<CAreaShape*>& list);
    int64 GetWalkingUnitHeight() const;
    // Sets the point's height from the two nearest samples; false with fewer than two.
    bool InterpolateWalkingHeight(CFixedVector3& point) const;
    // Sets street[i] for each unblocked side whose point is the nearest to a
    // street node inside the side band; never clears an entry.
    void FindStreetSides(const CFixedVector2 sides[4], const bool blocked[4], bool street[4]);
    void CheckStoneBase();
    void CreateStoneBase();
    // Docks and mole cells of the harbour from the owner's dummies.
    void FillHarbourRecord(CHarbourRecord& target);

    // The dock queue over the harbour group (the object manager's
    // CollectHarbourGroup of the owner). Appends the ship unless it waits already.
    void RegisterShip(int32 ship);
    void UnregisterShip(int32 ship);
    // Only the queue's head gets a dock: the strictly nearest enabled dock of
    // a group record that holds no ship. A head that is gone or no longer
    // heads here is dropped (and the answer is false).
    bool AssignDock(CFixedVector2& position, int64& direction, int32 ship);
    // The first group record that the ship holds is freed; false when none.
    bool ReleaseDock(int32 ship);
    bool HasEnabledDock();
    // 0 without record.
    int32 GetReservedShip() const;
    // The centre of the nearest active mole tile; false when none is active.
    bool FindNearestMoleTile(const CFixedVector2& point, CFixedVector2& centre) const;
    // The centres of the active mole tiles, nearest first.
    void GetMoleTilesByDistance(const CFixedVector2& point, std::vector<CFixedVector2>& tiles) const;

private:
    // Sets every wall segment on the half-tile-shifted footprint tiles to the child HID.
    void BindWallSegments(int32 childHID);
    void SwitchRiverMarkers(bool on);
    bool OwnerHasHarbourDummy() const;
    // The mole cells of the "mole" dummies, into the record's mole grid.
    void ReadMoleCells(CHarbourRecord& target);
    // The harbour records of the owner's harbour group, in its order.
    void CollectGroupRecords(std::vector<CHarbourRecord*>& records);
    // (squared distance to the point, centre) of the active mole tiles, x offset outer, z offset inner.
    void CollectActiveMoleTiles(std::vector<std::pair<int64, CFixedVector2>>& tiles, const CFixedVector2& point) const;

    std::vector<CAreaShape> m_BuildBlockers;
    CAreaShape m_Shape;
    CAreaShape m_OuterShape;
    std::vector<CAreaShape> m_PathBlockers;
    CHarbourRecord* m_pHarbor = nullptr;
    std::vector<CFixedVector3> m_WalkingHeights;
    bool m_bStoneBaseCreated = false;
};

// Places the variation's combined build-blocker rectangle, fills the side
// band (widened by a snap partner's footprint) and shrinks the footprint.
CAreaShape& BuildFootprintShapes(CAreaShape& footprint, CGUIDVariation* variation, const SFootprintPlacement& placement);
// Refreshes the harbour records (and with the flag the stone bases) of the
// blocking objects within the radius.
void RefreshHarboursAround(const CFixedVector3& centre, int64 radius, bool checkStoneBases);
// The score of a house side of kind 0-3 for the orientation chooser.
int32 ScoreStreetSide(int32 kind, bool blocked, bool street);
// FixedSqrt64 of (x x + z z) >> 12.
// The tiles whose centres the shape's bounds cover: x from (minX + 2048) >> 12
// up to but excluding (maxX + 2048) >> 12, z likewise.
RECT GetHalfShiftedTiles(CAreaShape& shape);
int64 FixedLength2D(const CFixedVector2& v);
int64 FixedLengthSquared2D(const CFixedVector2& v);
// The bits of the docks a mole dummy belongs to: the digits 1-8 among the
// eight characters after "mole", up to the first '_'.
uint8 MoleDockMask(const CZQString& name);
// Origin (2048, 2048), axis (0, 4096): the frame of tile centres.
void InitTileCentreFrame(CGridFrame& frame);
