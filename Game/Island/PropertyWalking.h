#pragma once
// The walking property (type 12): it makes an object move. It owns the
// object's unit in the path planner and hands it either a request to plan
// and start itself or a ready way; each tick it advances the unit's clock,
// places the owner where the unit is, turns and leans the model, switches
// the idle and walk animations, wakes the scripts that wait for the end of a
// move and runs the follow-up steps: the waypoint list, docking, the
// waypost, the touring company and the way display.
//
// Why it is built this way:
// - Everything the simulation reads is integer or 20.12 fixed point; floats
//   appear only in what goes to the mesh, the lines and the sounds.
// - The unit's clock (m_iSteppedTimeOffset) is the property's own and is
//   saved; the unit is only evaluated at it, so a loaded game continues
//   through the same positions.
// - The waypost, the way lines, the splash and the action sounds belong to
//   the local player's view: they are never read back by the simulation.

#include "Game/GameObjectProperty.h"
#include "engine/base/FixedVector.h"
#include "platform/D3DXMath.h"

#include <memory>
#include <vector>

class CHandle;
class CPathplannerUnit;
class CPropertyDataWalking;
class CPropertyShip;
class CTouringCompany;

// The "WalkingType" bits.
enum EWalkingType : int32 {
    WALKINGTYPE_LAND = 0,
    WALKINGTYPE_WATER = 1,
    WALKINGTYPE_RIVER = 2,
    WALKINGTYPE_ONLYSTREET = 3,
    WALKINGTYPE_PREFERSTREET = 4,
    WALKINGTYPE_SIZE_1X1 = 5,
    WALKINGTYPE_HUMANMOVEMENT = 6,
    WALKINGTYPE_SHIPMOVEMENT = 7,
};

// A move request; m_PPRequest and the requests built on the fly.
struct SPathRequestRecord {
    // The unit's current position or direction.
    static constexpr int64 kCurrent = static_cast<int64>(0x8000000000000001ull);
    // No position or direction.
    static constexpr int64 kNone = static_cast<int64>(0x8000000000000000ull);
    // No street node or object.
    static constexpr int32 kNoNode = static_cast<int32>(0x80000000u);

    CFixedVector2 m_StartPos {kCurrent, kCurrent};
    int64 m_StartDir = kCurrent;
    int32 m_StartNode = kNoNode;
    int32 m_StartHID = kNoNode;
    CFixedVector2 m_FinalPos {kNone, kNone};
    int64 m_FinalDir = kNone;
    int32 m_FinalNode = kNoNode;
    int32 m_FinalHID = kNoNode;
    bool m_bReturnTicket = false;
    int64 m_TargetDist = 0;

    // Free: neither a start node nor a start object.
    bool IsStreetRequest() const { return m_StartNode != kNoNode || m_StartHID != kNoNode; }
    void Serialize(CInOut& ar);
};

class CPropertyWalking : public CGameObjectProperty {
public:
    // The movement masks given to the unit.
    static constexpr int32 kMaskOnlyStreet = 0x4001;
    static constexpr int32 kMaskLand = 0x8000;
    static constexpr int32 kMaskWater = 0x2000;
    static constexpr int32 kMaskSize1x1 = 0x0001;
    static constexpr int32 kMaskRiver = 0x1000;
    static constexpr int32 kUpdateOrder = 32;
    // The dock states.
    enum EDockStatus : int32 { DOCK_NONE = 0, DOCK_FAR = 1, DOCK_WAITING = 2, DOCK_TO_SLOT = 3, DOCK_DOCKED = 4 };
    // The waypoint list's states.
    enum ECommandStatus : int32 { COMMAND_IDLE = 0, COMMAND_NEXT_DUE = 1, COMMAND_WALKING = 2 };
    // The animation states.
    enum ESequenceStatus : int32 { SEQUENCE_NONE = 0, SEQUENCE_IDLE = 1, SEQUENCE_WALK = 2 };

    struct SCommandList {
        int32 m_Status = COMMAND_IDLE;
        // Used from the end: the next waypoint is the last entry.
        std::vector<CFixedVector2> m_Waypoints;
    };

    CPropertyWalking();
    ~CPropertyWalking() override;

    // --- Virtual operations ---------------------------------------------------

    void Create(int32 mode) override;
    void Notify(int32 mode) override;
    void Destroy(int32 reason) override;
    void Update() override;
    bool StopAction(int32 /*reason*/) override { return true; }
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetTypeID() const override { return PROPERTYTYPE_WALKING; }
    bool NeedsUpdate() const override { return true; }
    int32 GetUpdateOrder() const override { return kUpdateOrder; }
    int32 GetSize() const override;
    void GetDebugText(std::string& text) const override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // --- Lifecycle and state ---------------------------------------------------

    void ResetState();
    // The mask of the data's walking type (0x4001 alone with "OnlyStreet").
    static int32 GetLayerMask(uint32 walkingType);
    // The owner's direction set with the walking flag: the unit and a ship's two directions.
    void SetDirection(int64 direction);
    // The owner was placed by someone else: the unit and a ship's anchor follow.
    void OnOwnerMoved(const CFixedVector3& position);
    CPathplannerUnit* GetUnit() const { return m_pUnit; }
    // The alliance mask of the owner's player; 0 above 31.
    uint32 GetMovementMask() const;

    // --- Requests and ways -------------------------------------------------------

    bool PrepareRequest(const SPathRequestRecord& request);
    bool ExecuteRequest();
    bool RequestMove(const SPathRequestRecord& request);
    bool ExecuteRequestFromHere();
    bool BuildStreetWay(std::vector<CFixedVector2>& way, int64& startDir, int64& endDir);
    void SetWay(const std::vector<CFixedVector2>& way, int64 startDir, int64 endDir, int32 startTime,
                bool returnTicket);
    void SetWay3D(const std::vector<CFixedVector3>& way, int64 startDir, int64 endDir, int32 startTime,
                  bool returnTicket = false);
    const SPathRequestRecord& GetRequest() const { return m_PPRequest; }

    // --- Single moves (true when a move went to the unit) ------------------------

    bool MoveTo(int64 x, int64 z);
    bool MoveToFacing(int64 x, int64 z, int64 direction);
    bool MoveToLookingAt(int64 x, int64 z, const CFixedVector2& point);
    bool MovePlanned(int64 x, int64 z, int64 finalDir);
    bool MovePlannedFromHere(int64 x, int64 z, int64 finalDir);
    bool MoveToKeepingDistance(int64 x, int64 z);
    bool DirectMove(int64 x, int64 z);
    bool DirectMoveFacing(int64 x, int64 z, int64 direction);
    bool Stop();
    bool MoveToWaypoint(const CFixedVector2& target);
    bool StepToFreeCell();
    bool LeaveObject(int32 hid, int64 x, int64 z, int64 finalDir);
    bool EnterObject(int32 hid, int64 x, int64 z, int64 finalDir);
    bool FollowObjectPath(int32 hid, const char* pathName, bool reverse, bool fromHere);
    bool MoveToObjectPath(const SPathRequestRecord& request, int32 hid, const char* pathName);
    bool MoveNextToObject(int64 distance, int32 hid, bool facing);
    bool MoveToObjectOutline(int32 hid, int64 extra, bool facing);
    bool MoveRelativeToObject(int32 hid, int64 angle, int64 distance, bool facing, bool planned);
    bool DirectMoveToObject(int32 hid);
    bool FindApproachPoint(int32 hid, CFixedVector2& point);
    bool DirectMoveToDummy(int32 hid, const char* dummy, int64 stopDistance, bool useDummyAngle);
    bool MoveToDummy(int32 hid, const char* dummy);
    bool MovePlannedToDummy(int32 hid, const char* dummy);
    bool PrepareMoveToObject(int32 hid, bool returnTicket);
    bool PrepareMoveBetweenObjects(int32 hidA, int32 hidB);
    bool PrepareStreetMoveBetween(int32 hidA, int32 hidB);
    bool PrepareMoveTo(int64 x, int64 z);
    bool PrepareMoveToPoint(const CFixedVector2& point) { return PrepareMoveTo(point.m_x, point.m_z); }
    bool PrepareMoveToStreetNodeAt(int32 hid);
    bool ReplanToTarget(int32 hid);
    bool MoveBesideObject(const CFixedVector2& start, int64 startDir, int32 hid);
    bool TurnToDirection(int64 angle);
    bool TurnToPosition(int64 x, int64 z);
    bool TurnToObject(int32 hid);
    static bool TurnSidewaysTo(CHandle* a, CHandle* b);
    bool ResumeWayFromNearest();
    bool RestartWay();
    bool PlaceOnObjectArea(int32 hid);

    // --- Queries -----------------------------------------------------------------

    CFixedVector2 GetFinalTarget() const;
    bool IsTargetPassable() const;
    // The ambient population's tests: a ground point passable for the unit,
    // and one it can walk to from where it stands.
    bool IsPositionPassable(const CFixedVector2& point) const;
    bool IsPositionReachable(const CFixedVector2& point) const;
    CFixedVector3 GetPositionAt(int32 ms) const;
    bool IsInMovingStep() const;
    static bool IsAnyUnitMoving(const std::vector<int32>& hids);
    // The unit moves at its clock.
    bool IsMoving() const;
    bool FindNearestPointOfObject(CHandle* object, const CFixedVector2& position, CFixedVector2& point) const;
    bool FindObjectApproach(int32 hid, const CFixedVector2& position, SPathRequestRecord& request) const;
    bool FindClosestPointPair(int32 hidA, int32 hidB, CFixedVector2& pointA, CFixedVector2& pointB) const;

    // --- Reachability without a walking object -----------------------------------

    static bool CanReachByStreet(int32 hidA, int32 hidB);
    static bool CanReachObject(int32 hidA, CBaseObject* b, uint32 mask);
    static bool CanReachObjectFrom(CBaseObject* object, const CFixedVector2& position, uint32 mask);
    // The street node ids under the footprint, then the snap partner's and the group's.
    static void CollectObjectNodes(CBaseObject* object, std::vector<int32>& nodes);
    static void CollectObjectNodeIndices(CBaseObject* object, std::vector<int32>& nodes)
    {
        CollectObjectNodes(object, nodes);
    }
    static void CollectObjectAreaPoints(CBaseObject* object, std::vector<CFixedVector2>& points, bool partners);

    // --- Movement update, speed and animation -------------------------------------

    void UpdateSimple();
    // Advances the unit to the clock; false once the clock is past the way's end.
    bool StepUnit(int32 clock, CFixedVector3& position, int64& direction, int64& speed);
    // (m_SpeedFactor x 100) >> 12 ms.
    int32 GetClockStep() const;
    void ApplyMovementParameters(bool speedFromAsset);
    void SetSpeed(int64 factor, bool alsoCustom);
    void ResetSpeed();
    void SetSpeedLimited(int64 fraction, int64 limit);
    void SetWalkSequence(int32 sequenceId);
    void ResetWalkSequence();
    void SetSequenceStatus(int32 status);
    void ShowWayLines(bool behind);
    void ShowWaypointSplash(const CFixedVector3& position);
    int32 GetRemainingTime() const;
    // The value of the walker's link record; -1 until one is set.
    // TODO: searched "link record" and GetUnitLinkValue: only the value is named; the record's
    // other members and its savegame form are not, so the value lives only while the walker does.
    int32 GetLinkValue() const { return m_LinkValue; }
    void SetLinkValue(int32 value) { m_LinkValue = value; }
    // The street walker's targets along the street network (four selecting
    // values). TODO: searched "street walker": its target set is never given, so the call
    // changes nothing.
    void SetStreetWalkTargets(int32 a, int32 b, int32 c, int32 d);
    // The walking speed for the owner's upgrades ("WalkingSpeed").
    int64 GetUpgradedWalkingSpeed() const;

    // --- Docking, trailers, waypost, touring ---------------------------------------

    bool DockAt(int32 hid);
    void Undock();
    void ReleaseDockSlot();
    bool IsDockedAt(int32 hid) const { return m_DockStatus > 0 && m_iDockedHID == hid; }
    bool FindLandingPoint(CFixedVector2& position, int64& direction) const;
    bool MoveToTradeRouteWaypoint(int32 waypointId);
    CHandle* GetTrailer() const;
    CHandle* GetTruck() const;
    void AttachTrailer(CPathplannerUnit* truckUnit);
    // Binds this ship to another one (boarding): it stops and keeps the
    // other's HID until released. Not saved: the boarding binds again.
    void AttachToShip(int32 hid);
    void DetachFromShip() { m_AttachedShipHID = 0; }
    int32 GetAttachedShipHID() const { return m_AttachedShipHID; }
    void SetRenderValueWithTrailers(float value);

    // --- Group moves, drift and ground ----------------------------------------------

    static bool GroupMove(std::vector<CHandle*> group, int64 x, int64 z);
    static bool FormationMoveOrder(int64 x, int64 z, const std::vector<CHandle*>& group);
    static bool FormationMove(int64 x, int64 z, const std::vector<CHandle*>& group);
    // The slot offsets of a group of n (shifted by their average).
    static std::vector<CFixedVector2> FormationSlots(int32 n);
    bool GatherAtObject(int32 targetHID, const std::vector<CHandle*>& group, int32 guid);
    void UpdateShipDrift(bool moving, CFixedVector3& position, int64& direction);
    bool AdaptToGround();

    // --- Saved state (names are the savegame's) ----------------------------------------

    SPathRequestRecord m_PPRequest;
    bool m_bRequestOk = false;
    int32 m_SequenceStatus = SEQUENCE_NONE;
    bool m_IsMoving = false;
    int64 m_LastLeaning = 0;
    int32 m_WalkSequenceID = 1000;
    SCommandList m_CommandList;
    bool m_ForceSpeed = false;
    int64 m_CustomWalkingSpeed = 4096;
    bool m_bUserMode = false;
    bool m_UserActionRunning = false;
    int32 m_WaypostObjectID = 0;
    bool m_WalkBackwards = false;
    std::unique_ptr<CTouringCompany> m_pTouringCompany;
    bool m_isTouringLeaderMoving = false;
    int32 m_TouringLeaderHID = 0;
    int64 m_SpeedFactor = 4096;
    int32 m_TurnVelocityPercent = 100;
    int32 m_iSteppedTimeOffset = 0;
    bool m_IgnoreObjectPlacement = false;
    int32 m_TrailerHID = 0;
    int32 m_AttachedShipHID = 0;
    int32 m_TruckHID = 0;
    bool m_bStoreWay = false;
    std::vector<CFixedVector3> m_LastPath;
    int32 m_DockStatus = DOCK_NONE;
    int32 m_iDockedHID = 0;

    // Derived state, rebuilt by Notify and the yaw changes, never saved.
    std::vector<CFixedVector3> m_GroundPoints;
    D3DXQUATERNION m_BaseRotation {0.0f, 0.0f, 0.0f, 1.0f};
    // Local display state: the mesh's fade (0..1); the render side's value.
    float m_Fade = 1.0f;

private:
    int32 m_LinkValue = -1;
    CHandle* GetHandle() const;
    const CPropertyDataWalking* GetData() const;
    CPropertyShip* GetShip() const;
    bool HasWalkingType(int32 type) const;
    int32 GetGameTime() const;
    CFixedVector2 GetUnitPosition2D() const;
    void ApplyMeshTransform(int64 direction, int64 roll);
    void CaptureBaseRotation();
    void StartIdleSequence();
    void CreateUnit();
    void CreateWaypost(int32& mode);
    void CreateTrailer(int32 mode);
    void RemoveObjectByHID(int32& hid);
    // Where the owner goes after a step (the unit's x and z, with or without height).
    void PlaceOwner(const CFixedVector3& position);
    void WakeWaitingScripts();
    void UpdateFade();
    void UpdateWaypointList(bool moving, const CFixedVector3& position);
    void UpdateDocking(bool moving);
    void UpdateWaypost(bool moving);
    void UpdateTouring();
    void UpdateWayDisplay(bool moving);
    // Street nodes of the request (the node, else the object's).
    void RequestNodes(int32 node, int32 hid, std::vector<int32>& nodes) const;
    bool ExecuteRequestWithPoints(const std::vector<CFixedVector2>* extra, bool fromHere);
    // A way [current, target]; SetWay with the unit's direction and the given end.
    bool SetStraightWay(const std::vector<CFixedVector2>& way, int64 endDir);
    // Leaves the command list idle and sets the way from now on.
    bool StartWay(const std::vector<CFixedVector2>& way, int64 startDir, int64 endDir);
    bool MoveViaPoints(const std::vector<CFixedVector2>& exits, int64 x, int64 z, int64 finalDir);
    // A path of the unit from start to target; false without one.
    bool PlanPath(std::vector<CFixedVector2>& path, const CFixedVector2& start, const CFixedVector2& target,
                  int64 startDir, int64& finalDir);
    // The target moved into the connected area of "from"; false when from is impassable.
    bool ClampTarget(CFixedVector2& target, const CFixedVector2& from) const;

    CPathplannerUnit* m_pUnit = nullptr;
};
