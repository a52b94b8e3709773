/*
 * Describes single pieces of movement as functions of time: each Init turns end points, speeds and
 * angles into a start state, a total change and a length in milliseconds, and the getters then
 * work out position, speed and facing for a given time. The getters change no member, so times can
 * be asked in any order and rounding does not add up from call to call. Init has to come before
 * them, because the time-dependent formulas divide by m_iTimelength. Serialize passes the derived
 * members to the archive, not the arguments of Init, so a new member that a getter reads belongs
 * there too.
 */
#include "pathplanner/WayStep.h"

#include "engine/base/InOut.h"

namespace WayStepMath {

// Turns 20.12 seconds into whole milliseconds, held within plus and minus 0x7FFFFFFF. The limits
// are symmetric, so a caller can negate the result without overflow, as CWayStepTurnCos::Init
// does.
int32 MillisecondsOf(int64 q)
{
    constexpr int64 kLongest = 0x7FFFFFFF;
    // Beyond these the product would not fit, and the result lies far past 31 bits anyway.
    if (q > kFixedMax / 1000)
        return static_cast<int32>(kLongest);
    if (q < -(kFixedMax / 1000))
        return static_cast<int32>(-kLongest);
    // 1.5 seconds is 6144, and 6144000 >> 12 is 1500. The shift rounds down, so negative values
    // move away from 0.
    const int64 ms = (q * 1000) >> 12;
    if (ms > kLongest)
        return static_cast<int32>(kLongest);
    if (ms < -kLongest)
        return static_cast<int32>(-kLongest);
    return static_cast<int32>(ms);
}

int32 StraightStepTime(const CFixedVector3& way, int64 velocity)
{
    // FixedDiv answers the largest value for 0, which has no time length.
    if (velocity == 0)
        return 0;
    // A way of 10.0 at a speed of 4.0 takes 2.5 seconds, answered as 2500.
    return MillisecondsOf(FixedDiv(way.Length(), velocity));
}

// Scales by a / b in one operation per component. Dividing the integers first would give 0 for
// every time below the step's length.
CFixedVector3 MulDiv(const CFixedVector3& v, int64 a, int64 b)
{
    CFixedVector3 r;
    r.m_x = MulDiv64(v.m_x, a, b);
    r.m_z = MulDiv64(v.m_z, a, b);
    r.m_y = MulDiv64(v.m_y, a, b);
    return r;
}

CFixedVector3 Lerp(const CFixedVector3& a, const CFixedVector3& b, int64 t)
{
    CFixedVector3 r;
    r.m_x = FixedLerp(a.m_x, b.m_x, t);
    r.m_z = FixedLerp(a.m_z, b.m_z, t);
    r.m_y = FixedLerp(a.m_y, b.m_y, t);
    return r;
}

// The heading in the x/z plane, with the height ignored: a way along +x gives 0 degrees, one along
// +z gives 90.
int64 Direction(const CFixedVector3& way)
{
    return FixedAtan2(way.m_z, way.m_x);
}

} // namespace WayStepMath

using namespace WayStepMath;

namespace {

// Absolute value that cannot overflow.
int64 AbsAngle(int64 v)
{
    return v < 0 ? FixedWrapSub(0, v) : v;
}

// The facing that turns evenly by turn over the step's time length.
int64 EvenlyTurned(int64 startDir, int64 turn, int32 time, int32 timeLength)
{
    // From 10 degrees with a turn of 90, 250 of 1000 ms give 10 + 22.5 = 32.5 degrees. The sign of
    // turn sets the sense of rotation.
    return FixedNormalizeAngle(FixedWrapAdd(startDir, MulDiv64(turn, time, timeLength)));
}

// start plus the way scaled by t/T: the position of every straight kind.
CFixedVector3& Along(CFixedVector3& position, const CFixedVector3& start, const CFixedVector3& way, int32 time,
                     int32 timeLength)
{
    // Worked out from the start each time: a way of 8.0 has covered 2.0 after 250 of 1000 ms.
    position = CFixedVector3::Add(start, MulDiv(way, time, timeLength));
    return position;
}

} // namespace

// Asks all three getters for the same time and answers the pointer it was given. The three outputs
// are written unconditionally, so none may be null.
CFixedVector3* CWayStep::GetState(CFixedVector3* position, int32 time, int64* velocity, int64* direction) const
{
    *velocity = GetVelocity(time);
    *direction = GetDirection(time);
    GetPosition(*position, time);
    return position;
}

// ---------------------------------------------------------------------------
// Turning on the spot

void CWayStepTurnCos::Init(const CFixedVector3& position, int64 startDir, int64 endDir, int64 turnSpeed)
{
    m_ptPos = position;
    m_StartDir = FixedNormalizeAngle(startDir);
    // Normalising the difference removes full turns: from 350 to 10 degrees the raw value is -340,
    // which becomes 20.
    m_TurnWay = FixedNormalizeAngle(FixedWrapSub(endDir, startDir));
    // Without a turning speed there is no finite duration, so the length is 0.
    if (turnSpeed == 0) {
        m_iTimelength = 0;
        return;
    }
    // The sign of the turn does not matter: the length is its absolute value.
    const int32 ms = MillisecondsOf(FixedDiv(m_TurnWay, turnSpeed));
    m_iTimelength = ms < 0 ? -ms : ms;
}

CFixedVector3& CWayStepTurnCos::GetPosition(CFixedVector3& position, int32) const
{
    position = m_ptPos;
    return position;
}

int64 CWayStepTurnCos::GetVelocity(int32) const
{
    return 0;
}

int64 CWayStepTurnCos::GetDirection(int32 time) const
{
    // Half a cosine wave: slow at both ends, 0 at t = 0 and exactly 1 at t = T.
    const int64 a = MulDiv64(kFixedDegrees180, time, m_iTimelength);
    // The cosine runs from 1 to -1, so h falls from 1 to 0 and f rises from 0 to 1. At a quarter
    // of the time the angle is 45 degrees and f about 0.15; at half time it is 0.5.
    const int64 h = (kFixedOne + FixedCos(a)) / 2;
    const int64 f = kFixedOne - h;
    return FixedNormalizeAngle(FixedWrapAdd(m_StartDir, FixedMul64(f, m_TurnWay)));
}

bool CWayStepTurnCos::Serialize(CInOut& archive)
{
    archive.SerializePosition("m_ptPos", m_ptPos);
    archive.SerializeInt64("m_StartDir", m_StartDir);
    archive.SerializeInt64("m_TurnWay", m_TurnWay);
    archive.SerializeInt("m_iTimelength", m_iTimelength);
    return true;
}

// ---------------------------------------------------------------------------
// Standing

void CWayStepStill::Init(const CFixedVector3& position, int64 direction)
{
    // A length of 1 rather than 0; the getters of this kind ignore the time and answer the same
    // state throughout. The direction is kept as passed in, without normalising.
    m_iTimelength = 1;
    m_ptPos = position;
    m_Dir = direction;
}

CFixedVector3& CWayStepStill::GetPosition(CFixedVector3& position, int32) const
{
    position = m_ptPos;
    return position;
}

int64 CWayStepStill::GetVelocity(int32) const
{
    return 0;
}

int64 CWayStepStill::GetDirection(int32) const
{
    return m_Dir;
}

bool CWayStepStill::Serialize(CInOut& archive)
{
    archive.SerializePosition("m_ptPos", m_ptPos);
    archive.SerializeInt64("m_Dir", m_Dir);
    return true;
}

// ---------------------------------------------------------------------------
// Straight, constant speed

void CWayStepConstant::Init(const CFixedVector3& start, const CFixedVector3& end, int64 velocity)
{
    m_ptStart = start;
    // The end point is not kept: it is the start plus the whole way, reached when time equals the
    // length.
    m_ptWay = CFixedVector3::Subtract(end, start);
    m_Velocity = velocity;
    m_iTimelength = StraightStepTime(m_ptWay, velocity);
}

CFixedVector3& CWayStepConstant::GetPosition(CFixedVector3& position, int32 time) const
{
    return Along(position, m_ptStart, m_ptWay, time, m_iTimelength);
}

int64 CWayStepConstant::GetVelocity(int32) const
{
    return m_Velocity;
}

int64 CWayStepConstant::GetDirection(int32) const
{
    // Derived from the way on each call, so the facing cannot drift from the line of travel.
    return Direction(m_ptWay);
}

bool CWayStepConstant::Serialize(CInOut& archive)
{
    archive.SerializePosition("m_ptStart", m_ptStart);
    archive.SerializePosition("m_ptWay", m_ptWay);
    archive.SerializeInt64("m_Velocity", m_Velocity);
    archive.SerializeInt("m_iTimelength", m_iTimelength);
    return true;
}

// ---------------------------------------------------------------------------
// Straight, the facing turning evenly

void CWayStepConstantTurn::Init(const CFixedVector3& start, const CFixedVector3& end, int64 velocity,
                                int64 startDir, int64 endDir)
{
    m_ptStart = start;
    m_ptWay = CFixedVector3::Subtract(end, start);
    m_Velocity = velocity;
    m_StartDir = FixedNormalizeAngle(startDir);
    // The facing is independent of the way, so the mover can look sideways while it travels. The
    // length comes from distance and speed alone, and the turn is spread over it however fast that
    // makes the rotation.
    m_TurnWay = FixedNormalizeAngle(FixedWrapSub(endDir, startDir));
    m_iTimelength = StraightStepTime(m_ptWay, velocity);
}

CFixedVector3& CWayStepConstantTurn::GetPosition(CFixedVector3& position, int32 time) const
{
    return Along(position, m_ptStart, m_ptWay, time, m_iTimelength);
}

int64 CWayStepConstantTurn::GetVelocity(int32) const
{
    return m_Velocity;
}

int64 CWayStepConstantTurn::GetDirection(int32 time) const
{
    return EvenlyTurned(m_StartDir, m_TurnWay, time, m_iTimelength);
}

bool CWayStepConstantTurn::Serialize(CInOut& archive)
{
    archive.SerializePosition("m_ptStart", m_ptStart);
    archive.SerializePosition("m_ptWay", m_ptWay);
    archive.SerializeInt64("m_Velocity", m_Velocity);
    archive.SerializeInt64("m_StartDir", m_StartDir);
    archive.SerializeInt64("m_TurnWay", m_TurnWay);
    archive.SerializeInt("m_iTimelength", m_iTimelength);
    return true;
}

// ---------------------------------------------------------------------------
// Arc

void CWayStepConstantCircle::Init(const CFixedVector3& centre, const CFixedVector3& startOffset, int64 velocity,
                                  int64 turnSpeed, int64 rotation)
{
    // 12867 / 4096 is about 3.1414, pi in 20.12.
    constexpr int64 kFixedPi = 12867;
    m_ptMid = centre;
    m_ptStart = startOffset;
    m_Velocity = velocity;
    m_Rotation = rotation;

    // startOffset is relative to the centre, and only its x and z count towards the radius; its y
    // is a constant height offset.
    const int64 radius = FixedSqrt64(
        FixedWrapAdd(FixedWrapMul(startOffset.m_x, startOffset.m_x), FixedWrapMul(startOffset.m_z, startOffset.m_z)) >>
        12);
    const int64 turn = AbsAngle(rotation);
    // Arc length is pi times radius times turn / 180: a radius of 10.0 turned by 90 degrees gives
    // about 15.7.
    const int64 arc = MulDiv64(FixedMul64(kFixedPi, radius), turn, kFixedDegrees180);
    // A speed of 0 makes the step endless in one of its two limits: it gets no length.
    if (velocity == 0 || turnSpeed == 0) {
        m_iTimelength = 0;
    } else {
        const int64 travelling = FixedDiv(arc, velocity);
        const int64 turning = FixedDiv(turn, turnSpeed);
        // The longer duration wins, so neither limit is exceeded. An arc of 15.7 at speed 5.0
        // needs about 3.14 s and 90 degrees at 45 per second need 2 s, so travelling decides; at
        // 20 per second turning would, with 4.5 s.
        m_iTimelength = MillisecondsOf(travelling > turning ? travelling : turning);
    }

    // The tangent in the direction of travel.
    m_StartDir = FixedAtan2(FixedWrapSub(0, startOffset.m_x), startOffset.m_z);
    // For the offset (10, 0) the value above is -90 degrees, the heading of a negative rotation; a
    // positive one leaves towards +z, at 90. The sum is not normalised here, as EvenlyTurned does
    // that for each answer.
    if (rotation > 0)
        m_StartDir = FixedWrapAdd(m_StartDir, kFixedDegrees180);
}

CFixedVector3& CWayStepConstantCircle::GetPosition(CFixedVector3& position, int32 time) const
{
    // Rotates the start offset about the centre by the share of the angle reached so far. The
    // offset (10, 0) with a rotation of 90 degrees is at about (7.07, 7.07) at half time.
    const int64 a = MulDiv64(m_Rotation, time, m_iTimelength);
    const int64 c = FixedCos(a);
    const int64 s = FixedSin(a);
    const int64 x = m_ptStart.m_x;
    const int64 z = m_ptStart.m_z;
    position.m_x = FixedWrapAdd(m_ptMid.m_x, FixedWrapSub(FixedMul64(x, c), FixedMul64(z, s)));
    position.m_z = FixedWrapAdd(m_ptMid.m_z, FixedWrapAdd(FixedMul64(x, s), FixedMul64(z, c)));
    position.m_y = FixedWrapAdd(m_ptMid.m_y, m_ptStart.m_y);
    return position;
}

int64 CWayStepConstantCircle::GetVelocity(int32) const
{
    return m_Velocity;
}

int64 CWayStepConstantCircle::GetDirection(int32 time) const
{
    // The facing turns by the same share of m_Rotation as the offset in GetPosition, which keeps
    // it on the tangent all along the arc.
    return EvenlyTurned(m_StartDir, m_Rotation, time, m_iTimelength);
}

bool CWayStepConstantCircle::Serialize(CInOut& archive)
{
    archive.SerializePosition("m_ptMid", m_ptMid);
    archive.SerializePosition("m_ptStart", m_ptStart);
    archive.SerializeInt64("m_StartDir", m_StartDir);
    archive.SerializeInt64("m_Rotation", m_Rotation);
    archive.SerializeInt64("m_Velocity", m_Velocity);
    archive.SerializeInt("m_iTimelength", m_iTimelength);
    return true;
}

// ---------------------------------------------------------------------------
// Straight, accelerating

void CWayStepAccelerated::Init(const CFixedVector3& start, const CFixedVector3& end, int64 startSpeed,
                               int64 endSpeed)
{
    m_ptStart = start;
    m_Velocity = startSpeed;
    m_Acceleration = FixedWrapSub(endSpeed, startSpeed);
    const CFixedVector3 way = CFixedVector3::Subtract(end, start);
    // Under even acceleration the average speed is the mean of both ends, so distance / mean is
    // the duration. A mean of 0 or less gives no usable duration.
    const int64 mean = FixedWrapAdd(startSpeed, endSpeed) / 2;
    if (mean <= 0) {
        m_iTimelength = 0;
        return;
    }
    m_iTimelength = MillisecondsOf(FixedDiv(way.Length(), mean));
    // Covered at the start speed: u T; the rest, (w - u) T / 2, grows with t^2.
    m_ptWay = MulDiv(way, startSpeed, mean);
    // Taking the rest by subtraction makes both parts add up to the whole way despite rounding.
    // Speeds 2.0 to 6.0 over 8.0 give parts of 4.0 and 4.0; braking from 6.0 to 2.0 gives 12.0 and
    // -4.0, so the rest can point backwards.
    m_ptAcceleratedWay = CFixedVector3::Subtract(way, m_ptWay);
}

CFixedVector3& CWayStepAccelerated::GetPosition(CFixedVector3& position, int32 time) const
{
    Along(position, m_ptStart, m_ptWay, time, m_iTimelength);
    // Scaling twice by t/T gives the square without forming time * time, which overflows 32 bits
    // from 46341 ms on. With speeds 2.0 to 6.0 over 8.0, half time gives 2.0 + 1.0 = 3.0.
    position.Add(MulDiv(MulDiv(m_ptAcceleratedWay, time, m_iTimelength), time, m_iTimelength));
    return position;
}

int64 CWayStepAccelerated::GetVelocity(int32 time) const
{
    return FixedWrapAdd(m_Velocity, MulDiv64(m_Acceleration, time, m_iTimelength));
}

int64 CWayStepAccelerated::GetDirection(int32) const
{
    // Needs the sum of both parts: the first is zero when the start speed is 0, and the second is
    // reversed when braking.
    return Direction(CFixedVector3::Add(m_ptWay, m_ptAcceleratedWay));
}

bool CWayStepAccelerated::Serialize(CInOut& archive)
{
    archive.SerializePosition("m_ptStart", m_ptStart);
    archive.SerializePosition("m_ptWay", m_ptWay);
    archive.SerializePosition("m_ptAcceleratedWay", m_ptAcceleratedWay);
    archive.SerializeInt64("m_Velocity", m_Velocity);
    archive.SerializeInt64("m_Acceleration", m_Acceleration);
    archive.SerializeInt("m_iTimelength", m_iTimelength);
    return true;
}

// ---------------------------------------------------------------------------
// Straight, facing a moving point

void CWayStepConstantDir::Init(const CFixedVector3& start, const CFixedVector3& end, const CFixedVector3& lookAtStart,
                               const CFixedVector3& lookAtEnd, int64 velocity, int32 timeLength)
{
    m_ptStart = start;
    m_ptWay = CFixedVector3::Subtract(end, start);
    m_StartLookAt = lookAtStart;
    m_DeltaLookAt = CFixedVector3::Subtract(lookAtEnd, lookAtStart);
    m_Velocity = velocity;
    // The length is the caller's and is not checked against distance and velocity; the velocity is
    // only stored and reported.
    m_iTimelength = timeLength;
}

CFixedVector3& CWayStepConstantDir::GetPosition(CFixedVector3& position, int32 time) const
{
    return Along(position, m_ptStart, m_ptWay, time, m_iTimelength);
}

int64 CWayStepConstantDir::GetVelocity(int32) const
{
    return m_Velocity;
}

int64 CWayStepConstantDir::GetDirection(int32 time) const
{
    // The watched point and the mover are both taken at the same time, so the facing follows their
    // relative position. Moving from (0, 0) to (10, 0) with a fixed point at (10, 10), it goes
    // from 45 to 90 degrees.
    const CFixedVector3 lookAt = CFixedVector3::Add(m_StartLookAt, MulDiv(m_DeltaLookAt, time, m_iTimelength));
    CFixedVector3 position;
    GetPosition(position, time);
    return FixedAtan2(FixedWrapSub(lookAt.m_z, position.m_z), FixedWrapSub(lookAt.m_x, position.m_x));
}

bool CWayStepConstantDir::Serialize(CInOut& archive)
{
    archive.SerializePosition("m_ptStart", m_ptStart);
    archive.SerializePosition("m_ptWay", m_ptWay);
    archive.SerializePosition("m_StartLookAt", m_StartLookAt);
    archive.SerializePosition("m_DeltaLookAt", m_DeltaLookAt);
    archive.SerializeInt64("m_Velocity", m_Velocity);
    archive.SerializeInt("m_iTimelength", m_iTimelength);
    return true;
}
