#pragma once
// One thrown rope: a short chain of points that flies out in an arc from its
// anchor to its target while it is paid out, tightens, and then hangs still
// between the two. Verlet steps of 25 ms on the engine clock; the base's
// frame stamp is the rope's simulation clock.

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"

#include <vector>

namespace RENDERENGINE
{
class CObject;
}

// The set-up record of render command 228.
struct ROPE_DESC
{
    float m_Offset1[3];
    float m_Offset2[3];
    uint32 m_Delay;
    uint32 m_ThrowDuration;
    uint32 m_TightenDuration;
};
static_assert(sizeof(ROPE_DESC) == 36, "rope description layout");

struct ROPE_POINT
{
    float x, y, z;
};

// One drawn piece between neighbouring points, in the volume-line renderer's
// 32-byte form.
struct ROPE_SEGMENT
{
    float m_From[4];
    float m_To[4];
};
static_assert(sizeof(ROPE_SEGMENT) == 32, "rope segment layout");

class CRopeRenderObject : public CRenderObject
{
public:
    static constexpr uint32 kStepMs = 25;
    static constexpr uint32 kMaxPoints = 16;
    static constexpr uint32 kNotStarted = 0xFFFFFFFFu;

    CRopeRenderObject() = default;
    ~CRopeRenderObject() override;

    int32 GetMemoryUsage() override;
    // Advances the simulation to the engine time; always true.
    bool IsNewFrame() override;
    // Reserves the chains so that the simulation does not allocate; 1, or 0
    // when the heap refuses.
    int32 Create();
    int32 Reset() override;

    // The set-up of command 228: the start lies the description's delay after now.
    void InitRope(const ROPE_DESC& description, const float point1[3], const float point2[3]);
    // What the layer's command table calls it.
    void Set(const ROPE_DESC& description, const float point1[3], const float point2[3])
    {
        InitRope(description, point1, point2);
    }

    const std::vector<ROPE_POINT>& GetPoints() const { return m_Points; }
    const std::vector<ROPE_SEGMENT>& GetSegments() const { return m_Segments; }

    float m_Offset1[3] = {0.0f, 0.0f, 0.0f};
    float m_Offset2[3] = {0.0f, 0.0f, 0.0f};
    uint32 m_StartTime = kNotStarted;
    uint32 m_ThrowDuration = 0;
    uint32 m_TightenDuration = 0;
    RENDERENGINE::CObject* m_pAttach1 = nullptr;
    RENDERENGINE::CObject* m_pAttach2 = nullptr;
    // The anchor, where the rope is thrown from, and the target.
    float m_EndPoint1[3] = {0.0f, 0.0f, 0.0f};
    float m_EndPoint2[3] = {0.0f, 0.0f, 0.0f};

private:
    void ResetFields();
    void Advance(uint32 now);
    // Each answers the step's two lengths: a for every pair but the last, b for the last.
    void ThrowStep(uint32 elapsed, float& a, float& b);
    void TightenStep(uint32 elapsed, float& a, float& b);
    void Integrate(float gravity);
    void Relax(float a, float b);
    void BuildSegments();
    float Span() const;

    // Index 0 is the head (target side), the last the anchor side.
    std::vector<ROPE_POINT> m_Points;
    std::vector<ROPE_POINT> m_PreviousPoints;
    std::vector<ROPE_POINT> m_Corrections;
    std::vector<ROPE_SEGMENT> m_Segments;
};
