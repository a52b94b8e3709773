#pragma once
// A border line object: the outline of an area on the terrain made of soft
// circles. The circles' fields are summed and the 0.5 level is traced by
// adaptive subdivision of their bounds, one straight segment per small
// cell, lifted onto the terrain. The build is a job on the job scheduler's
// workers; it writes only this object.

#include "engine/services/Job.h"
#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"
#include "render/overlays/BorderLineCircle.h"

#include <vector>

// Payload of the create and update commands.
struct BORDERLINE_DESC
{
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Bit 0: drawn without depth test.
    int32 m_Flags = 0;
};
static_assert(sizeof(BORDERLINE_DESC) == 20, "border line description layout");

// Two points of (x, height, z, 0): the volume lines' format 0.
struct VOLUMELINE_SEGMENT
{
    float m_Start[4];
    float m_End[4];
};
static_assert(sizeof(VOLUMELINE_SEGMENT) == 32, "volume line segment layout");

struct BORDERLINE_CELL
{
    float x0;
    float x1;
    float z0;
    float z1;
    int32 level;
};
static_assert(sizeof(BORDERLINE_CELL) == 20, "border line cell layout");

// The shapes whose field is not zero over the cells of one level.
struct BORDERLINE_LEVEL
{
    std::vector<const CBorderLineShape*> m_Shapes;
    int32 m_Count = 0;
};

class CBorderLineRenderObject : public CRenderObject, public CJob
{
public:
    static constexpr uint32 kDirty = 0x1;
    static constexpr int32 kCellStackBlock = 6;

    CBorderLineRenderObject() = default;

    int32 GetMemoryUsage() override;
    // True once per engine frame (by the frame counter).
    bool IsNewFrame() override;
    bool CheckFrame() { return IsNewFrame(); }
    int32 Init() { return 1; }
    // Circles, segments and level lists gone, white, job flags and box 0;
    // the flags word stays for the next create to overwrite.
    int32 Reset() override;
    void GetCenter(D3DXVECTOR3& center) override;
    void GetHalfExtent(D3DXVECTOR3& extent) override;
    float GetRadius() override;

    void SetDesc(const BORDERLINE_DESC& description);
    void ClearCircles();
    // Appends one circle per 16-byte record. A radius that is not above 0
    // or not finite would make the field NaN: such records are dropped.
    void AddCircles(const uint8* records, int32 count);
    int32 GetCircleCount() const { return static_cast<int32>(m_Circles.size()); }
    bool IsDirty() const { return (m_JobFlags & kDirty) != 0; }

    // The build, on a worker thread.
    void Execute(int32 value) override;

    // Where the field crosses 0.5 along the edge from start to end, as a
    // fraction of the edge; outside [0, 1) when it does not.
    static float FindEdgeCrossing(const float start[2], const float end[2], float a, float b,
                                  const BORDERLINE_LEVEL& list);
    static float SumIntensity(const BORDERLINE_LEVEL& list, float x, float z);

    const std::vector<CBorderLineCircle>& GetCircles() const { return m_Circles; }
    const std::vector<VOLUMELINE_SEGMENT>& GetSegments() const { return m_Segments; }
    const float* GetColour() const { return m_Colour; }
    int32 GetFlags() const { return m_Flags; }

    uint32 m_JobFlags = 0;

private:
    bool ComputeBounds(BORDERLINE_RECT& bounds) const;
    void EvaluateCell(const BORDERLINE_LEVEL& list, const BORDERLINE_CELL& cell, BORDERLINE_LEVEL& next, float& smin,
                      float& smax) const;
    void SplitCell(const BORDERLINE_CELL& cell);
    bool EmitCellSegment(const BORDERLINE_CELL& cell, const BORDERLINE_LEVEL& list);
    float HeightAt(float x, float z) const;

    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32 m_Flags = 0;
    float m_BoxMin[3] = {0.0f, 0.0f, 0.0f};
    float m_BoxMax[3] = {0.0f, 0.0f, 0.0f};
    std::vector<CBorderLineCircle> m_Circles;
    std::vector<VOLUMELINE_SEGMENT> m_Segments;
    std::vector<BORDERLINE_LEVEL> m_Levels;
    std::vector<BORDERLINE_CELL> m_CellStack;
};
