#pragma once
// The line sub-effect: a trail behind a moving object. While it runs the
// handle records the owner's positions with their emission times, lets
// them age over LifeTime and draws them as one volume line.

#include "render/effects/BaseEffect.h"
#include "render/effects/BaseEffectHandle.h"

#include <vector>

struct LINE_EFFECT_PARAMS
{
    // "AtlasTilingU", "AtlasTilingV", "AtlasOffsetU", "AtlasOffsetV".
    float Atlas[4] = {0.125f, 0.125f, 0.5f, 0.5f};
    // Row in the colour map, number of rows, two values not read.
    float ColorMap[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    CEffectCurve Color;
    CEffectCurve Alpha;
    CEffectCurve Scale;
};

class CLineEffect : public CBaseEffect
{
public:
    int32 Read(CInOut& archive) override;
    void Reset() override;
    void ReleaseColorMapRow() override;
    bool SetParameter(int32 id, const void* data, uint32 bytes) override;
    bool GetParameter(int32 id, const void*& data, uint32& bytes) override;
    void Prepare() override;

    LINE_EFFECT_PARAMS& GetParams() { return m_Params; }

private:
    void RequestColorMapRow();
    CEffectCurve* Curve(int32 id, bool& variance);

    LINE_EFFECT_PARAMS m_Params;
};

// The volume-line record of one trail point (stride 32).
struct LINE_EFFECT_POINT
{
    float Position[3] = {};
    // Seconds: (LifeTime + age at emission) x 0.001.
    float Time = 0.0f;
    // The Scale curve at the point's age.
    float Value = 0.0f;
    float Unused[3] = {};
};
static_assert(sizeof(LINE_EFFECT_POINT) == 32, "the volume line's stride");

// "cLineParams": age and LifeTime in seconds, the number of points, the
// stop request.
struct LINE_EFFECT_STATE
{
    float AgeSeconds = 0.0f;
    float LifeTimeSeconds = 0.0f;
    float PointCount = 0.0f;
    int32 StopRequest = 0;
};
static_assert(sizeof(LINE_EFFECT_STATE) == 16, "one shader vector");

class CLineEffectHandle : public CBaseEffectHandle
{
public:
    CLineEffectHandle();
    int32 GetMemorySize() override;
    int32 GetType() const override { return EFFECT_HANDLE_LINE; }
    void ReleaseParticles() override;
    void Reset() override;
    void Stop() override;
    // A restarted trail keeps its time line.
    void Start(int32 time) override;
    int32 Update(int32 value) override;
    int32 Draw(uint32 mask) override;
    void AddPoint(const float* position);

    const std::vector<LINE_EFFECT_POINT>& GetPoints() const { return m_Points; }
    const LINE_EFFECT_STATE& GetLineParams() const { return m_LineParams; }

private:
    CLineEffect* Line() const;
    // (LifeTime + age) x 0.001, never below 0 during the delay.
    float EmissionTime() const;

    std::vector<LINE_EFFECT_POINT> m_Points;
    LINE_EFFECT_STATE m_LineParams;
};
