#pragma once
// The way-step factory: one block pool per kind of step, the create
// operations, and the builders that turn a route into a chain of steps.
//
// Motions are made and dropped all the time, so no step is ever allocated on
// its own: each create takes the most recently freed step of its kind (a new
// block of the kind's block size when none is free) and FreeWayStep gives it
// back by its type id. The path planner engine owns the one factory and
// publishes it as the current factory, which chains use to return their steps
// and loaders use to make them. Everything runs on the simulation thread;
// BuildCurvedChain keeps scratch arrays in the factory and is not reentrant.

#include "engine/base/FixedVector.h"
#include "engine/services/FreeingObjectPool.h"
#include "pathplanner/MotionParams.h"
#include "pathplanner/WayStep.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CWayStepList;

class CWayStepFactory {
public:
    // Shortest segment the builders keep (16/4096 units).
    static constexpr int64 kMinimumSegment = 16;
    // Stretches shorter than this (raw) get no steps.
    static constexpr int64 kMinimumStretch = 10;
    // Time of one step of a follow chain, ms.
    static constexpr int32 kFollowStepTime = 10;

    CWayStepFactory();
    ~CWayStepFactory() = default;
    CWayStepFactory(const CWayStepFactory&) = delete;
    CWayStepFactory& operator=(const CWayStepFactory&) = delete;

    // The factory that chains and loaders use; null when none is published.
    static CWayStepFactory* GetCurrent();
    static void Publish(CWayStepFactory* factory);
    // Withdraws the factory when it is the current one.
    static void Withdraw(CWayStepFactory* factory);

    // Each returns a step of its kind, initialised, even when that leaves it
    // invalid (a length of 0): the caller drops such steps.
    CWayStepTurnCos* CreateTurnCos(const CFixedVector3& position, int64 startDir, int64 endDir, int64 turnSpeed);
    CWayStepStill* CreateStill(const CFixedVector3& position, int64 direction);
    CWayStepConstant* CreateConstant(const CFixedVector3& start, const CFixedVector3& end, int64 velocity);
    CWayStepConstantTurn* CreateConstantTurn(const CFixedVector3& start, const CFixedVector3& end, int64 velocity,
                                             int64 startDir, int64 endDir);
    CWayStepConstantCircle* CreateConstantCircle(const CFixedVector3& centre, const CFixedVector3& startOffset,
                                                 int64 velocity, int64 turnSpeed, int64 rotation);
    CWayStepAccelerated* CreateAccelerated(const CFixedVector3& start, const CFixedVector3& end, int64 startSpeed,
                                           int64 endSpeed);
    CWayStepConstantDir* CreateConstantDir(const CFixedVector3& start, const CFixedVector3& end,
                                           const CFixedVector3& lookAtStart, const CFixedVector3& lookAtEnd,
                                           int64 velocity, int32 timeLength);
    // A step of the type with every member at its default, for a loader to
    // read into; null for ids outside 0 to 6.
    CWayStep* CreatePlaceholder(int32 type);
    // Back to the pool of its type; null and unknown types do nothing.
    void FreeWayStep(CWayStep* step);

    // Route filter: drops a point wherever the segment after it is shorter
    // than minimum. True when it dropped points; out then holds the route.
    static bool RemoveShortSegments(const std::vector<CFixedVector3>& route, std::vector<CFixedVector3>& out,
                                    int64 minimum);
    // One straight stretch with a trapezoid speed profile from vIn over
    // vTop to vOut: one to three steps through first, second and third in
    // order; references not used keep what the caller gave.
    void BuildStraightMove(CWayStep*& first, CWayStep*& second, CWayStep*& third, const CFixedVector3& start,
                           const CFixedVector3& end, int64 vIn, int64 vTop, int64 vOut, int64 acceleration,
                           int64 deceleration);
    // For movers without a turning circle: turns the facing while moving and
    // never changes speed. The two 64-bit values are not read.
    void BuildChain(const CMotionParams& params, CWayStepList& list, const std::vector<CFixedVector3>& route, int64,
                    int64, int64 startDir, int64 finalDir);
    // For movers with a turn radius: arcs at corners, braking and
    // accelerating, and a final still step. The two 32-bit values are not read.
    void BuildCurvedChain(const CMotionParams& params, CWayStepList& list, const std::vector<CFixedVector3>& route,
                          int64 entrySpeed, int32, int32, int64 startDir, int64 finalDir);
    // A motion that keeps distance to the leader's motion, dragged behind it
    // and facing it, one step per 10 ms.
    void BuildFollowChain(const CWayStepList& leader, CWayStepList& list, const CFixedVector3& follower,
                          int64 distance);

    // Figures of the pool of one type (all 0 for unknown types).
    struct SPoolFigures {
        uint32 m_BlockCount = 0;
        uint32 m_FreeCount = 0;
        uint32 m_ItemsPerBlock = 0;
    };
    SPoolFigures GetPoolFigures(int32 type) const;
    uint32 GetMemoryUsage() const;

private:
    // Appends a valid step; an invalid one goes back to this factory's pool.
    void Keep(CWayStepList& list, CWayStep* step);
    // Filters the route (into filtered when it drops points) and clears the
    // list. Answers the route to move along when it has two points or more,
    // else null; a one-point route gets its step here.
    const std::vector<CFixedVector3>* BeginChain(CWayStepList& list, const std::vector<CFixedVector3>& given,
                                                 std::vector<CFixedVector3>& filtered, int64 turnSpeed,
                                                 int64 startDir, int64 finalDir);

    // In the order they are built; destroyed in reverse.
    CFreeingObjectPool<CWayStepTurnCos> m_TurnCosPool;
    CFreeingObjectPool<CWayStepConstantTurn> m_ConstantTurnPool;
    CFreeingObjectPool<CWayStepConstant> m_ConstantPool;
    CFreeingObjectPool<CWayStepConstantDir> m_ConstantDirPool;
    CFreeingObjectPool<CWayStepAccelerated> m_AcceleratedPool;
    CFreeingObjectPool<CWayStepConstantCircle> m_ConstantCirclePool;
    CFreeingObjectPool<CWayStepStill> m_StillPool;

    // Scratch of BuildCurvedChain, emptied by every call: corner points, one
    // direction and one speed per corner.
    std::vector<CFixedVector3> m_CornerPoints;
    std::vector<int64> m_CornerDirections;
    std::vector<int64> m_CornerSpeeds;
};
