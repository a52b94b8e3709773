/*
 * Simulates a thrown rope as a chain of at most 16 points and turns it into segments for drawing.
 * InitRope sets the start time and the ends; from then on IsNewFrame hands the engine time to
 * Advance, which catches up in fixed steps. While the rope moves, a step runs ThrowStep or
 * TightenStep to change the chain and get the pair lengths, then Integrate and three passes of
 * Relax, and ends in BuildSegments. Points and previous points grow and shrink together, because
 * Integrate reads velocity as their difference.
 */
#include "render/ropes/RopeRenderObject.h"

#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr float kLengthPerSpan = 0.00066666666f;

ROPE_POINT ToPoint(const float p[3])
{
    return ROPE_POINT {p[0], p[1], p[2]};
}

// The object's world transform applied to its local attachment point.
void PlaceOnObject(RENDERENGINE::CObject& object, const float offset[3], float out[3])
{
    // Without a state the output is left alone, so the end stays where InitRope put it.
    if (!object.m_pState)
        return;
    RENDERENGINE::SStateRecord transform = *object.m_pState;
    object.ComputeTransform(transform);
    const float scaled[3] = {offset[0] * transform.m_Scale, offset[1] * transform.m_Scale,
                             offset[2] * transform.m_Scale};
    float rotated[3];
    RENDERENGINE::RotateByQuaternion(transform.m_Rotation, scaled, rotated);
    for (int32 i = 0; i < 3; ++i)
        out[i] = transform.m_Position[i] + rotated[i];
}

} // namespace

CRopeRenderObject::~CRopeRenderObject() = default;

int32 CRopeRenderObject::GetMemoryUsage()
{
    // Counts the elements in use, not the reserved capacity: a rope with empty chains reports 136
    // bytes.
    return static_cast<int32>(136 + 12 * (m_Points.size() + m_PreviousPoints.size() + m_Corrections.size()) +
                              32 * m_Segments.size());
}

int32 CRopeRenderObject::Create()
{
    try {
        m_Points.reserve(kMaxPoints);
        m_PreviousPoints.reserve(kMaxPoints);
        m_Corrections.reserve(kMaxPoints);
        m_Segments.reserve(kMaxPoints - 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void CRopeRenderObject::ResetFields()
{
    for (int32 i = 0; i < 3; ++i) {
        m_Offset1[i] = m_Offset2[i] = 0.0f;
        m_EndPoint1[i] = m_EndPoint2[i] = 0.0f;
    }
    // The largest uint32 is never below the current time, so Advance does nothing until InitRope
    // sets a start.
    m_StartTime = kNotStarted;
    m_ThrowDuration = 0;
    m_TightenDuration = 0;
    m_pAttach1 = nullptr;
    m_pAttach2 = nullptr;
}

int32 CRopeRenderObject::Reset()
{
    // Clearing a vector keeps its capacity, so the reserved chains outlast the reset.
    m_Points.clear();
    m_PreviousPoints.clear();
    m_Corrections.clear();
    m_Segments.clear();
    ResetFields();
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = 0;
    m_Word4 = 0;
    return 1;
}

void CRopeRenderObject::InitRope(const ROPE_DESC& description, const float point1[3], const float point2[3])
{
    std::memcpy(m_Offset1, description.m_Offset1, sizeof(m_Offset1));
    std::memcpy(m_Offset2, description.m_Offset2, sizeof(m_Offset2));
    m_ThrowDuration = description.m_ThrowDuration;
    m_TightenDuration = description.m_TightenDuration;
    const uint32 now = engine ? static_cast<uint32>(engine->m_TotalTime) : 0;
    m_StartTime = now + description.m_Delay;
    // The simulation clock begins at the start itself, so the first step sees an elapsed time of
    // 0.
    lastFrameTime = m_StartTime;
    std::memcpy(m_EndPoint1, point1, sizeof(m_EndPoint1));
    std::memcpy(m_EndPoint2, point2, sizeof(m_EndPoint2));
}

bool CRopeRenderObject::IsNewFrame()
{
    Advance(engine ? static_cast<uint32>(engine->m_TotalTime) : 0);
    return true;
}

void CRopeRenderObject::Advance(uint32 now)
{
    if (m_StartTime >= now)
        return;
    // Each end is taken from its object once, at the first advance after the start.
    if (m_pAttach1) {
        PlaceOnObject(*m_pAttach1, m_Offset1, m_EndPoint1);
        // With the pointer dropped, later advances no longer touch the object, and the end stays
        // put even if the object moves.
        m_pAttach1 = nullptr;
    }
    if (m_pAttach2) {
        PlaceOnObject(*m_pAttach2, m_Offset2, m_EndPoint2);
        m_pAttach2 = nullptr;
    }
    // Whole steps only; the remainder waits for a later frame. With 60 ms to catch up, two steps
    // run and 10 ms are left. Exactly 25 ms runs none, as the test is strict.
    while (lastFrameTime + kStepMs < now) {
        const uint32 elapsed = lastFrameTime - m_StartTime;
        // These tests also guard the divisions: ThrowStep runs only with a throw duration above 0,
        // and TightenStep only with a tighten duration above 0.
        if (elapsed < m_ThrowDuration || elapsed < m_ThrowDuration + m_TightenDuration) {
            float a = 0.0f;
            float b = 0.0f;
            float gravity = 0.0f;
            if (elapsed < m_ThrowDuration) {
                ThrowStep(elapsed, a, b);
            } else {
                TightenStep(elapsed, a, b);
                gravity = 0.5f;
            }
            Integrate(gravity);
            for (int32 pass = 0; pass < 3; ++pass)
                Relax(a, b);
        } else if (m_Points.size() >= 2) {
            // The rope hangs still.
            m_Points.front() = ToPoint(m_EndPoint2);
            m_Points.back() = ToPoint(m_EndPoint1);
        }
        BuildSegments();
        lastFrameTime += kStepMs;
    }
}

float CRopeRenderObject::Span() const
{
    const float dx = m_EndPoint2[0] - m_EndPoint1[0];
    const float dy = m_EndPoint2[1] - m_EndPoint1[1];
    const float dz = m_EndPoint2[2] - m_EndPoint1[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void CRopeRenderObject::ThrowStep(uint32 elapsed, float& a, float& b)
{
    const float t = static_cast<float>(elapsed) / static_cast<float>(m_ThrowDuration);
    const ROPE_POINT anchor = ToPoint(m_EndPoint1);
    if (m_Points.empty()) {
        m_Points.assign(2, anchor);
        m_PreviousPoints.assign(2, anchor);
    } else {
        m_Points.front() = anchor;
        m_PreviousPoints.front() = anchor;
    }
    const size_t n = m_Points.size();
    const float dx = m_EndPoint2[0] - m_EndPoint1[0];
    const float dy = m_EndPoint2[1] - m_EndPoint1[1];
    const float dz = m_EndPoint2[2] - m_EndPoint1[2];
    const float across = std::sqrt(dx * dx + dz * dz);
    const float h = 0.2f * across;
    // The head flies a parabola over the straight line, peaking h above it at t = 0.5.
    m_Points.front() = ROPE_POINT {anchor.x + t * dx, anchor.y + 4.0f * h * (t - t * t) + t * dy, anchor.z + t * dz};
    const float paidOut = 16.0f * t;
    // At most one point is added per step, so a short throw ends with fewer points. At t = 0.5, 8
    // points are due. As t stays at or below 1, the chain cannot outgrow its 16 reserved places.
    if (n < static_cast<size_t>(static_cast<int32>(paidOut))) {
        const float ux = across > 0.0f ? dx / across : 0.0f;
        const float uz = across > 0.0f ? dz / across : 0.0f;
        const float v = 4.0f * h + dy;
        m_Points.push_back(anchor);
        // The offset from the anchor is the new point's starting velocity, directed towards the
        // target and scaled by the arc's initial climb v. It takes effect once another point is
        // pushed behind this one, since Integrate and Relax leave the last point in place.
        m_PreviousPoints.push_back(
            ROPE_POINT {anchor.x - 0.01f * (ux / v), anchor.y - 0.01f * v, anchor.z - 0.01f * (uz / v)});
    }
    a = Span() * kLengthPerSpan;
    // The last pair lengthens as the next point is paid out: at 5.25 points it is a quarter of a.
    b = a * (paidOut - std::floor(paidOut));
}

void CRopeRenderObject::TightenStep(uint32 elapsed, float& a, float& b)
{
    const float u = static_cast<float>(elapsed - m_ThrowDuration) / static_cast<float>(m_TightenDuration);
    // The chain shrinks from 16 points towards 2, one per step at most: u = 0.5 keeps 8, and u =
    // 0.9 gives 1, raised to 2. Points leave at the anchor side, and the new last point is then
    // moved onto the anchor.
    const int32 kept = std::max(static_cast<int32>((1.0f - u) * 16.0f), 2);
    if (static_cast<int32>(m_Points.size()) > kept) {
        m_Points.pop_back();
        m_PreviousPoints.pop_back();
    }
    if (m_Points.size() >= 2) {
        m_Points.front() = m_PreviousPoints.front() = ToPoint(m_EndPoint2);
        m_Points.back() = m_PreviousPoints.back() = ToPoint(m_EndPoint1);
    }
    const float drawnIn = 16.0f * u;
    a = Span() * kLengthPerSpan;
    // The reverse of the throw: the last pair shortens from a towards 0 before the next point
    // goes.
    b = a * (1.0f - (drawnIn - std::floor(drawnIn)));
}

void CRopeRenderObject::Integrate(float gravity)
{
    const size_t n = m_Points.size();
    if (n < 3)
        return;
    // The two ends are held.
    for (size_t i = 1; i + 1 < n; ++i) {
        ROPE_POINT& p = m_Points[i];
        ROPE_POINT& previous = m_PreviousPoints[i];
        const ROPE_POINT v {p.x - previous.x, p.y - previous.y, p.z - previous.z};
        // The old position must be stored before the move, or the next step would read no
        // velocity.
        previous = p;
        p.x += v.x;
        p.y += v.y;
        p.z += v.z;
        p.y -= 0.025f * gravity;
    }
}

void CRopeRenderObject::Relax(float a, float b)
{
    const size_t n = m_Points.size();
    if (n < 3)
        return;
    // Corrections are gathered for all pairs before any point moves, so the order of the pairs
    // does not matter.
    m_Corrections.assign(n, ROPE_POINT {0.0f, 0.0f, 0.0f});
    for (size_t i = 0; i + 1 < n; ++i) {
        const ROPE_POINT& p = m_Points[i];
        const ROPE_POINT& next = m_Points[i + 1];
        const float dx = next.x - p.x;
        const float dy = next.y - p.y;
        const float dz = next.z - p.z;
        const float r2 = i == n - 2 ? b * b : a * a;
        const float q = dx * dx * dx * dx + dy * dy * dy * dy + dz * dz * dz * dz + r2;
        // Two equal points with b = 0 would otherwise divide 0 by 0. The factor c peaks at 0.15: a
        // gap of 1 with r2 = 0 moves each point 0.15 towards the other.
        if (q > 0.0f) {
            // Pairs only pull together: a slack rope stays slack.
            const float c = 0.3f * std::max(0.5f - r2 / q, 0.0f);
            m_Corrections[i].x += c * dx;
            m_Corrections[i].y += c * dy;
            m_Corrections[i].z += c * dz;
            m_Corrections[i + 1].x -= c * dx;
            m_Corrections[i + 1].y -= c * dy;
            m_Corrections[i + 1].z -= c * dz;
        }
    }
    // The ends collect corrections too, but these are not applied, so both stay pinned.
    for (size_t i = 1; i + 1 < n; ++i) {
        m_Points[i].x += m_Corrections[i].x;
        m_Points[i].y += m_Corrections[i].y;
        m_Points[i].z += m_Corrections[i].z;
    }
}

void CRopeRenderObject::BuildSegments()
{
    m_Segments.clear();
    for (size_t k = 0; k + 1 < m_Points.size(); ++k) {
        const ROPE_POINT& p = m_Points[k];
        const ROPE_POINT& q = m_Points[k + 1];
        m_Segments.push_back(ROPE_SEGMENT {{p.x, p.y, p.z, 0.0f}, {q.x, q.y, q.z, 0.0f}});
    }
}
