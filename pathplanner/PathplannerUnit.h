#pragma once
// The path-planner side of one walking object: its current motion (a chain
// of way steps played by time), the last evaluated state, the request that
// produced the motion and an optional route back.
//
// A motion ends only by time: the unit never looks at the grid while it
// moves. The walking property plans again when it must, and a new motion
// replaces the old one at once. The caller keeps the movement clock; every
// participant evaluates the same chain at the same millisecond and so gets
// the same bits.

#include "engine/base/Access.h"
#include "engine/base/FixedVector.h"
#include "pathplanner/MotionParams.h"
#include "pathplanner/WayStepList.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CInOut;
class CPathplannerEngine;

// The unset direction.
constexpr int64 kNoDirection = static_cast<int64>(0x8000000000000000ull);
// m_WayStart of a unit that is not moving.
constexpr int32 kNotMoving = 0x8000000;

// A route request of the grid search; the search clamps start and target in place.
class CPathRequest : public CAccess
{
public:
    // The value start and target hold before anything is asked (raw -666).
    static constexpr int64 kUnsetPoint = -666;

    bool Serialize(CInOut& archive) override;

    int32 m_PPLayer = -1;
    int32 m_PPLayerPreferred = -1;
    int32 m_StartHID = 0;
    int32 m_TargetHID = 0;
    CFixedVector2 m_Start {kUnsetPoint, kUnsetPoint};
    CFixedVector2 m_Target {kUnsetPoint, kUnsetPoint};
    int64 m_StartDir = 0;
    int64 m_FinalDir = 0;
    int64 m_SearchRadius = 0;
};

// One segment of a segment list: from and to.
using CPathSegment = std::pair<CFixedVector2, CFixedVector2>;

// Direction of the last segment of the route; the fallback for fewer than two points.
int64 GetPathEndDirection(const std::vector<CFixedVector2>& route, int64 fallback);
int64 GetPathEndDirection3D(const std::vector<CFixedVector3>& route, int64 fallback);
int64 GetPathStartDirection3D(const std::vector<CFixedVector3>& route, int64 fallback);
int64 GetSegmentListStartDirection(const std::vector<CPathSegment>& segments, int64 fallback);

// No virtual operations: units are plain members of the engine's registry.
class CPathplannerUnit
{
public:
    CPathplannerUnit(int32 id, CPathplannerEngine* engine);
    ~CPathplannerUnit();
    CPathplannerUnit(const CPathplannerUnit&) = delete;
    CPathplannerUnit& operator=(const CPathplannerUnit&) = delete;

    int32 GetID() const { return m_ID; }
    const CFixedVector3& GetPosition() const { return m_LastPos; }
    void SetPosition(const CFixedVector3& position) { m_LastPos = position; }
    int64 GetDirection() const { return m_LastDir; }
    void SetDirection(int64 direction) { m_LastDir = direction; }
    int64 GetVelocity() const { return m_LastVelocity; }
    int32* GetLayerRef() { return &m_pi.m_PPLayer; }
    // Movement masks 0x8001, 0x2001, 0x4001, 0x9001 select layers 0 to 3; others keep the layer.
    void SetLayer(int32 mask);
    void SetUsePreferredLayer(bool use) { m_pi.m_PPLayerPreferred = use ? 2 : -1; }
    void SetMotionParams(const CMotionParams& params) { m_Motion = params; }
    const CMotionParams& GetMotionParams() const { return m_Motion; }
    // The scratch array PlanAndMove fills; not owned.
    void SetPathBuffer(std::vector<CFixedVector3>* buffer) { m_pPathBuffer = buffer; }
    std::vector<CFixedVector3>* GetReturnPath() { return &m_ReturnPath; }
    const CPathRequest& GetRequest() const { return m_pi; }
    const CWayStepList& GetWayStepList() const { return m_wslMove; }
    int32 GetWayStart() const { return m_WayStart; }
    int32 GetMemorySize() const;

    // t is movement time in ms from the start of the motion.
    bool IsMovingAt(int32 t) const;
    int32 GetRemainingTime(int32 t) const;
    // Evaluates the motion at t into the last state; false once it is over (or not moving).
    bool AdvanceTo(int32 t);
    // Whether the way reaches t; a t beyond its end ends the way where the
    // unit stands, and an ended way refuses every later t.
    bool PositionWay(int32 t);
    void EvaluateAt(int32 t, CFixedVector3& position, int64& direction, int64& velocity) const;
    void GetPositionAt(int32 t, CFixedVector3& position) const;
    CFixedVector2 GetDestination() const;

    // Queries in the unit's layer.
    bool IsPassableAt(const CFixedVector2& point) const;
    bool AreConnected(const CFixedVector2& from, const CFixedVector2& to, uint32 passMask) const;
    bool SnapToPassable(CFixedVector2& point) const;
    bool IsLineFree(CFixedVector2& from, const CFixedVector2& to, uint32 passMask) const;
    bool FindNearestReachable(CFixedVector2& best, const std::vector<CFixedVector2>& candidates,
                              const CFixedVector2& from, uint32 passMask) const;
    bool FindReachableJunction(CFixedVector2& candidatePoint, const std::vector<CFixedVector2>& candidates,
                               CFixedVector2& routePoint, std::vector<CFixedVector2>& route, uint32 passMask) const;
    bool FindCellPath(const CFixedVector2& from, const CFixedVector2& to, std::vector<CFixedVector2>& out) const;

    // Appends a route to out; finalDir is written when it was unset.
    bool PlanMove(std::vector<CFixedVector2>& out, const CFixedVector2& start, const CFixedVector2& target,
                  int64 startDir, int64& finalDir, int64& searchRadius, uint32 passMask);
    void MoveAlongPath(const std::vector<CFixedVector3>& path, int64 startDir, int64 finalDir, int32 startTick,
                       bool storeReturnPath);
    void MoveAlongReturnPath(int32 startTick);
    bool PlanAndMove(const CFixedVector2& start, int64 startDir, const CFixedVector2& target, int64 finalDir,
                     int32 startTick, bool storeReturnPath, int64 searchRadius, uint32 passMask);
    void FollowWayStepList(const CWayStepList& source, const CFixedVector3& point, int64 distance, int32 startTick);

    // The motion, the last state, the request and the route back; the id,
    // the engine, the motion parameters and the path buffer are not saved.
    bool Serialize(CInOut& archive);

private:
    void PlanDirectMove(std::vector<CFixedVector2>& out, const CFixedVector2& start, int64 startDir, int64& finalDir);
    void FitArrival(std::vector<CFixedVector2>& out, int64 finalDir) const;

    int32 m_ID;                                // local: the registry key
    CWayStepList m_wslMove;                    // saved
    int32 m_WayStart = kNotMoving;             // saved
    CFixedVector3 m_LastPos;                   // saved
    int64 m_LastDir = 0;                       // saved
    int64 m_LastVelocity = 0;                  // saved
    CPathplannerEngine* m_pEngine;             // local
    CPathRequest m_pi;                         // saved
    CMotionParams m_Motion;                    // local: set by the walking property
    std::vector<CFixedVector3> m_ReturnPath;   // saved
    std::vector<CFixedVector3>* m_pPathBuffer; // local
};
