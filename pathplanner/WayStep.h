#pragma once
// Way steps: the closed-form segments a motion is made of. Each answers where
// the mover is, which way it faces and how fast it goes at any millisecond of
// its own length, in 20.12 integer arithmetic only, so every participant of
// the lock-step game computes the same bits. A step's members are absolute
// (no step refers to another), and the members derived at creation are saved
// as they are, so a loaded motion replays exactly the saved one.
//
// Steps live only in the pools of the way-step factory; the factory's create
// operations initialise them through the kinds' Init below.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

class CInOut;

// The type ids of the kinds: the pool a step returns to and the id a saved
// chain stores.
enum EWayStepType : int32 {
    WAYSTEP_TURNCOS = 0,
    WAYSTEP_STILL = 1,
    WAYSTEP_CONSTANT = 2,
    WAYSTEP_CONSTANTTURN = 3,
    WAYSTEP_CONSTANTCIRCLE = 4,
    WAYSTEP_ACCELERATED = 5,
    WAYSTEP_CONSTANTDIR = 6,
    WAYSTEP_TYPECOUNT = 7,
};

// Times are milliseconds from the start of the step; positions x, z, height;
// angles 20.12 degrees; speeds 20.12 units (or degrees) per second.
class CWayStep {
public:
    virtual ~CWayStep() = default;
    // Writes the position at the time into position and returns it.
    virtual CFixedVector3& GetPosition(CFixedVector3& position, int32 time) const = 0;
    virtual int64 GetVelocity(int32 time) const = 0;
    virtual int64 GetDirection(int32 time) const = 0;
    // A step of no positive length is dropped by the chains.
    virtual bool IsValid() const { return m_iTimelength > 0; }
    virtual int32 GetType() const = 0;
    // Reads or writes the members by name; always true.
    virtual bool Serialize(CInOut& archive) = 0;
    // Velocity and direction through the pointers, then the position; returns position.
    virtual CFixedVector3* GetState(CFixedVector3* position, int32 time, int64* velocity, int64* direction) const;
    // The figure a walking unit's memory statistics count per step.
    virtual int32 GetMemoryUsage() const { return 8; }

    int32 m_iTimelength = 0;
};

// Turning on the spot with a cosine ease, the short way round.
class CWayStepTurnCos : public CWayStep {
public:
    void Init(const CFixedVector3& position, int64 startDir, int64 endDir, int64 turnSpeed);
    CFixedVector3& GetPosition(CFixedVector3& position, int32 time) const override;
    int64 GetVelocity(int32 time) const override;
    int64 GetDirection(int32 time) const override;
    int32 GetType() const override { return WAYSTEP_TURNCOS; }
    bool Serialize(CInOut& archive) override;

    CFixedVector3 m_ptPos;
    int64 m_StartDir = 0;
    int64 m_TurnWay = 0;
};

// Standing for 1 ms; the facing is kept exactly as given.
class CWayStepStill : public CWayStep {
public:
    CWayStepStill() { m_iTimelength = 1; }
    void Init(const CFixedVector3& position, int64 direction);
    CFixedVector3& GetPosition(CFixedVector3& position, int32 time) const override;
    int64 GetVelocity(int32 time) const override;
    int64 GetDirection(int32 time) const override;
    bool IsValid() const override { return true; }
    int32 GetType() const override { return WAYSTEP_STILL; }
    bool Serialize(CInOut& archive) override;

    CFixedVector3 m_ptPos;
    int64 m_Dir = 0;
};

// Straight at constant speed, facing along the way.
class CWayStepConstant : public CWayStep {
public:
    void Init(const CFixedVector3& start, const CFixedVector3& end, int64 velocity);
    CFixedVector3& GetPosition(CFixedVector3& position, int32 time) const override;
    int64 GetVelocity(int32 time) const override;
    int64 GetDirection(int32 time) const override;
    int32 GetType() const override { return WAYSTEP_CONSTANT; }
    bool Serialize(CInOut& archive) override;

    CFixedVector3 m_ptStart;
    CFixedVector3 m_ptWay;
    int64 m_Velocity = 0;
};

// Straight at constant speed while the facing turns evenly.
class CWayStepConstantTurn : public CWayStep {
public:
    void Init(const CFixedVector3& start, const CFixedVector3& end, int64 velocity, int64 startDir, int64 endDir);
    CFixedVector3& GetPosition(CFixedVector3& position, int32 time) const override;
    int64 GetVelocity(int32 time) const override;
    int64 GetDirection(int32 time) const override;
    int32 GetType() const override { return WAYSTEP_CONSTANTTURN; }
    bool Serialize(CInOut& archive) override;

    CFixedVector3 m_ptStart;
    CFixedVector3 m_ptWay;
    int64 m_Velocity = 0;
    int64 m_StartDir = 0;
    int64 m_TurnWay = 0;
};

// An arc around a centre in the ground plane; positive rotation turns from
// +x towards +z. It lasts as long as the slower of travelling and turning.
class CWayStepConstantCircle : public CWayStep {
public:
    void Init(const CFixedVector3& centre, const CFixedVector3& startOffset, int64 velocity, int64 turnSpeed,
              int64 rotation);
    CFixedVector3& GetPosition(CFixedVector3& position, int32 time) const override;
    int64 GetVelocity(int32 time) const override;
    int64 GetDirection(int32 time) const override;
    int32 GetType() const override { return WAYSTEP_CONSTANTCIRCLE; }
    bool Serialize(CInOut& archive) override;

    CFixedVector3 m_ptMid;
    CFixedVector3 m_ptStart;   // offset of the start from the centre
    int64 m_StartDir = 0;      // the tangent at the start, not normalised
    int64 m_Rotation = 0;
    int64 m_Velocity = 0;
};

// Straight while the speed changes evenly from a start to an end speed. The
// way is split into the part covered at the start speed and the rest, which
// grows with the square of the time.
class CWayStepAccelerated : public CWayStep {
public:
    void Init(const CFixedVector3& start, const CFixedVector3& end, int64 startSpeed, int64 endSpeed);
    CFixedVector3& GetPosition(CFixedVector3& position, int32 time) const override;
    int64 GetVelocity(int32 time) const override;
    int64 GetDirection(int32 time) const override;
    int32 GetType() const override { return WAYSTEP_ACCELERATED; }
    bool Serialize(CInOut& archive) override;

    CFixedVector3 m_ptStart;
    CFixedVector3 m_ptWay;
    CFixedVector3 m_ptAcceleratedWay;
    int64 m_Velocity = 0;      // start speed
    int64 m_Acceleration = 0;  // end speed minus start speed
};

// Straight at constant speed for a given time while facing a look-at point
// that moves evenly.
class CWayStepConstantDir : public CWayStep {
public:
    void Init(const CFixedVector3& start, const CFixedVector3& end, const CFixedVector3& lookAtStart,
              const CFixedVector3& lookAtEnd, int64 velocity, int32 timeLength);
    CFixedVector3& GetPosition(CFixedVector3& position, int32 time) const override;
    int64 GetVelocity(int32 time) const override;
    int64 GetDirection(int32 time) const override;
    int32 GetType() const override { return WAYSTEP_CONSTANTDIR; }
    bool Serialize(CInOut& archive) override;

    CFixedVector3 m_ptStart;
    CFixedVector3 m_ptWay;
    CFixedVector3 m_StartLookAt;
    CFixedVector3 m_DeltaLookAt;
    int64 m_Velocity = 0;
};

namespace WayStepMath {

// Milliseconds of a 20.12 duration q in seconds: (q * 1000) >> 12. A length
// beyond 31 bits is clamped instead of keeping its low 32 bits, which would
// make an extremely long step short or negative.
int32 MillisecondsOf(int64 q);
// Length of a straight step: the way's 3D length over the velocity. A
// velocity of 0 gives 0, an invalid step.
int32 StraightStepTime(const CFixedVector3& way, int64 velocity);
// MulDiv64 (c, a, b) per component: "scaled by a/b".
CFixedVector3 MulDiv(const CFixedVector3& v, int64 a, int64 b);
// FixedLerp per component: a at t = 0, b at t = 4096.
CFixedVector3 Lerp(const CFixedVector3& a, const CFixedVector3& b, int64 t);
// Facing of a ground-plane way: FixedAtan2 (z, x).
int64 Direction(const CFixedVector3& way);

} // namespace WayStepMath
