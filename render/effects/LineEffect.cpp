/*
 * Records where a moving owner has been as a list of timed points, drops points once they expire
 * and hands the rest to the volume line renderer. The effect holds the parameters: atlas values,
 * three curves and the number of a row in the effect manager's colour map, which Prepare requests.
 * A handle is one playing instance. Its Update advances the age, revalues and removes points and
 * then adds the owner's position, and its Draw sends the constants and the point list. Draw relies
 * on an earlier Update, since the times and the point count it sends are written there.
 */
#include "render/effects/LineEffect.h"

#include "engine/base/InOut.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderObject.h"
#include "render/renderers/VolumeLineRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

// No colour map row is requested here, so curves that were just read reach the map only when
// Prepare, or a curve change through SetParameter, requests the row.
int32 CLineEffect::Read(CInOut& archive)
{
    archive.SerializeFloat("AtlasTilingU", m_Params.Atlas[0]);
    archive.SerializeFloat("AtlasTilingV", m_Params.Atlas[1]);
    archive.SerializeFloat("AtlasOffsetU", m_Params.Atlas[2]);
    archive.SerializeFloat("AtlasOffsetV", m_Params.Atlas[3]);
    m_Params.Color.Read(archive, "Color");
    m_Params.Alpha.Read(archive, "Alpha");
    m_Params.Scale.Read(archive, "Scale");
    return 1;
}

void CLineEffect::Reset()
{
    CBaseEffect::Reset();
    m_Params.Color.Reset();
    m_Params.Alpha.Reset();
    m_Params.Scale.Reset();
    const float atlas[4] = {0.125f, 0.125f, 0.5f, 0.5f};
    std::memcpy(m_Params.Atlas, atlas, sizeof(atlas));
    // Overwrites the row number without freeing the row here, so a row still held has to go back
    // through ReleaseColorMapRow before this point.
    std::fill(std::begin(m_Params.ColorMap), std::end(m_Params.ColorMap), -1.0f);
}

void CLineEffect::ReleaseColorMapRow()
{
    // A negative first value means that no row is held. The fill below restores that state even
    // without a manager, so a second call frees nothing twice.
    if (CEffectManager* effects = GetEffectManager(); effects && m_Params.ColorMap[0] >= 0.0f)
        effects->FreeColorMapRow(static_cast<int32>(m_Params.ColorMap[0]));
    std::fill(std::begin(m_Params.ColorMap), std::end(m_Params.ColorMap), -1.0f);
}

void CLineEffect::RequestColorMapRow()
{
    CEffectManager* effects = GetEffectManager();
    if (!effects)
        return;
    // The present row number goes in with the curves, -1 when there is none, and the number that
    // comes back replaces it. Colour and alpha share one row, so a change to either repeats the
    // whole request.
    const int32 row =
        effects->AllocateColorMapRow(&m_Params.Color, &m_Params.Alpha, static_cast<int32>(m_Params.ColorMap[0]));
    m_Params.ColorMap[0] = static_cast<float>(row);
}

void CLineEffect::Prepare()
{
    CBaseEffect::Prepare();
    RequestColorMapRow();
}

// Maps a parameter id to its curve. The odd id of each pair means the curve itself and the even
// one its variance: 233 gives Alpha with variance false, 234 gives Alpha with variance true. Null
// tells the caller to pass the id on to the base class.
CEffectCurve* CLineEffect::Curve(int32 id, bool& variance)
{
    variance = id == 232 || id == 234 || id == 236;
    switch (id) {
    case 231:
    case 232:
        return &m_Params.Color;
    case 233:
    case 234:
        return &m_Params.Alpha;
    case 235:
    case 236:
        return &m_Params.Scale;
    default:
        return nullptr;
    }
}

bool CLineEffect::SetParameter(int32 id, const void* data, uint32 bytes)
{
    if (id == 244) {
        // A short or null buffer is refused before anything is written. A longer one is accepted
        // and only its first sixteen bytes are used.
        if (!data || bytes < sizeof(m_Params.Atlas))
            return false;
        std::memcpy(m_Params.Atlas, data, sizeof(m_Params.Atlas));
        return true;
    }
    bool variance = false;
    CEffectCurve* curve = Curve(id, variance);
    if (!curve)
        return CBaseEffect::SetParameter(id, data, bytes);
    if (!StoreCurve(*curve, variance, data, bytes))
        return false;
    // Only new colour or alpha keys change what the row was built from. Scale is evaluated on the
    // CPU by the handle, and a variance alone does not request the row again.
    if (!variance && (id == 231 || id == 233))
        RequestColorMapRow();
    return true;
}

bool CLineEffect::GetParameter(int32 id, const void*& data, uint32& bytes)
{
    data = nullptr;
    bytes = 0;
    if (id == 244) {
        // Hands out the address of the live member, not a copy: the pointer lasts as long as the
        // effect and shows later changes.
        data = m_Params.Atlas;
        bytes = sizeof(m_Params.Atlas);
        return true;
    }
    bool variance = false;
    CEffectCurve* curve = Curve(id, variance);
    if (!curve)
        return CBaseEffect::GetParameter(id, data, bytes);
    return AnswerCurve(*curve, variance, data, bytes);
}

CLineEffectHandle::CLineEffectHandle()
{
    CLineEffectHandle::Reset();
}

CLineEffect* CLineEffectHandle::Line() const
{
    // The type tag is checked before the cast, so a missing definition or one of another type
    // gives null, and the callers give up on null.
    return m_pDefinition && m_pDefinition->m_EffectType == EFFECT_TYPE_LINE ? static_cast<CLineEffect*>(m_pDefinition)
                                                                            : nullptr;
}

int32 CLineEffectHandle::GetMemorySize()
{
    // Counts capacity, not size, because the vector keeps its storage after points are erased.
    return static_cast<int32>(sizeof(CLineEffectHandle) + m_Points.capacity() * sizeof(LINE_EFFECT_POINT));
}

void CLineEffectHandle::ReleaseParticles()
{
    m_LineParams.AgeSeconds = m_LineParams.LifeTimeSeconds = m_LineParams.PointCount = 0.0f;
}

void CLineEffectHandle::Reset()
{
    m_LineParams = LINE_EFFECT_STATE();
    m_Points.clear();
    CBaseEffectHandle::Reset();
}

void CLineEffectHandle::Stop()
{
    // The request lets Update go on working although the handle may no longer be running, and it
    // also keeps new points from being added there.
    m_LineParams.StopRequest = 1;
    m_LineParams.AgeSeconds = 0.0f;
    CBaseEffectHandle::Stop();
}

void CLineEffectHandle::Start(int32 time)
{
    // Shifts the start by the age reached so far: with AgeSeconds at 1.5 and a time of 10000 the
    // base class gets 11500. After Stop the age is 0 until an Update writes it again.
    const int32 start = time + static_cast<int32>(std::trunc(m_LineParams.AgeSeconds * 1000.0f));
    m_LineParams.StopRequest = 0;
    CBaseEffectHandle::Start(start);
}

float CLineEffectHandle::EmissionTime() const
{
    const int64 life = m_pDefinition ? static_cast<int64>(m_pDefinition->m_LifeTime) : 0;
    // The stamp is the moment of expiry, not of birth. With a LifeTime of 2000 and an age of 500
    // it is 2.5, and Update drops the point once the age reaches 2500. The sum is made in 64 bits
    // so that a large LifeTime cannot overflow.
    return static_cast<float>(std::max<int64>(life + m_Age, 0)) * 0.001f;
}

void CLineEffectHandle::AddPoint(const float* p)
{
    CLineEffect* line = Line();
    if (!line || !p)
        return;
    // Three components at -FLT_MAX mark a cached position that has not been set yet.
    if (m_CachedPosition[0] == -FLT_MAX && m_CachedPosition[1] == -FLT_MAX && m_CachedPosition[2] == -FLT_MAX)
        std::memcpy(m_CachedPosition, p, sizeof(m_CachedPosition));
    const float value = line->GetParams().Scale.Evaluate(0.0f);
    if (m_Points.size() >= 2) {
        LINE_EFFECT_POINT& last = m_Points.back();
        const LINE_EFFECT_POINT& before = m_Points[m_Points.size() - 2];
        const float* l = last.Position;
        const float lp = l[0] * before.Position[0] + l[1] * before.Position[1] + l[2] * before.Position[2];
        const float lq = l[0] * p[0] + l[1] * p[1] + l[2] * p[2];
        if (std::fabs(lp - lq) < 0.001f) {
            std::memcpy(last.Position, p, sizeof(last.Position));
            last.Time = EmissionTime();
            last.Value = value;
            std::memcpy(m_CachedPosition, p, sizeof(m_CachedPosition));
            return;
        }
    }
    if (!m_Points.empty()) {
        // The distance is measured from the last stored position, and a refused one does not move
        // it, so slow movement adds up. Steps of 0.002 are refused at 0.002 and 0.004, and the
        // third, at 0.006, gets through.
        const float dx = p[0] - m_CachedPosition[0];
        const float dy = p[1] - m_CachedPosition[1];
        const float dz = p[2] - m_CachedPosition[2];
        const bool same = dx == 0.0f && dy == 0.0f && dz == 0.0f;
        if (same || std::sqrt(dx * dx + dy * dy + dz * dz) < 0.005f)
            return;
    }
    std::memcpy(m_CachedPosition, p, sizeof(m_CachedPosition));
    LINE_EFFECT_POINT point;
    std::memcpy(point.Position, p, sizeof(point.Position));
    point.Time = EmissionTime();
    point.Value = value;
    m_Points.push_back(point);
}

int32 CLineEffectHandle::Update(int32 value)
{
    (void)value;
    CLineEffect* line = Line();
    if (!line)
        return 0;
    UpdateTiming();
    const int32 dt = static_cast<int32>(m_Step);
    const bool first = (m_State & EFFECT_HANDLE_FIRST_UPDATE) != 0;
    const bool running = (m_State & EFFECT_HANDLE_RUNNING) != 0;
    const bool frozen = (m_State & EFFECT_HANDLE_FROZEN) != 0;
    // The first update and a pending stop pass even with a zero step. Otherwise a frozen or idle
    // handle returns before its age or points change.
    if (!(first || m_LineParams.StopRequest || (running && !frozen && dt > 0)))
        return 0;
    const bool waiting = m_Age < 0;
    m_Age += dt;
    // A negative age is the remaining delay. When a step of 50 meets an age of -30, age and clock
    // both become 20.
    if (waiting)
        m_Clock = std::max(m_Age, 0);
    if (!m_Points.empty()) {
        const float a = static_cast<float>(m_Age) * 0.001f;
        const float l = static_cast<float>(line->m_LifeTime) * 0.001f;
        // Ends as the index of the last expired point. A value of 3 erases points 0 and 1 and
        // keeps 2 and 3, while 0 or -1 erases nothing.
        int32 expired = -1;
        for (size_t i = 0; i < m_Points.size(); ++i) {
            LINE_EFFECT_POINT& point = m_Points[i];
            if (point.Time > a)
                // A trail of no life time is at its end.
                point.Value = line->GetParams().Scale.Evaluate(l > 0.0f ? (1.0f - (point.Time - a)) / l : 1.0f);
            else
                expired = static_cast<int32>(i);
        }
        // The two newest expired points stay at the front.
        if (expired > 0)
            m_Points.erase(m_Points.begin(), m_Points.begin() + (expired - 1));
    }
    if (m_LineParams.StopRequest) {
        if (m_Points.empty()) {
            Reset();
            m_State &= ~EFFECT_HANDLE_FIRST_UPDATE;
        }
    } else if (m_pOwner) {
        const float* p = m_pOwner->GetTransform().Position;
        // An owner at rest is filtered out here by exact comparison. Small movements are left to
        // the distance test in AddPoint.
        if (p[0] != m_CachedPosition[0] || p[1] != m_CachedPosition[1] || p[2] != m_CachedPosition[2])
            AddPoint(p);
    }
    m_LineParams.AgeSeconds = static_cast<float>(m_Age) * 0.001f;
    m_LineParams.LifeTimeSeconds = static_cast<float>(line->m_LifeTime) * 0.001f;
    // Taken after the erase and AddPoint above, so that the shader's count matches the list Draw
    // submits.
    m_LineParams.PointCount = static_cast<float>(m_Points.size());
    m_State &= ~EFFECT_HANDLE_FIRST_UPDATE;
    return 1;
}

// "cLineConfig" is left unset: nothing of the trail's needs it.
int32 CLineEffectHandle::Draw(uint32 mask)
{
    CLineEffect* line = Line();
    if (!line || !CanDraw(mask) || m_Points.size() < 2)
        return 0;
    CEffectManager* effects = line->GetEffectManager();
    if (!effects)
        return 0;
    LINE_EFFECT_PARAMS& params = line->GetParams();
    // Written on each draw, so the shader gets the manager's present row count along with the row
    // number.
    params.ColorMap[1] = static_cast<float>(effects->GetColorMapRowCount());
    effects->SetVectorConstant(effects->GetColormapIndexConstant(), params.ColorMap);
    effects->SetVectorConstant(effects->GetTextureAtlasConstant(), params.Atlas);
    // The state struct is sent as it lies in memory, as one vector of four, so the order and size
    // of its members are part of the shader's interface. StopRequest travels as integer bits and
    // is not converted to float.
    if (CConstantsCache* cache = effects->GetConstantCache();
        cache && effects->GetConstantIndex(EFFECT_CONSTANT_LINE_PARAMS) >= 0)
        cache->SetVectors(effects->GetConstantIndex(EFFECT_CONSTANT_LINE_PARAMS),
                          reinterpret_cast<const float*>(&m_LineParams), 1, false);
    const uint32 colour = m_pOwner ? m_pOwner->GetTransform().Colour : 0xFFFFFFFFu;
    // The packed colour has alpha in the top byte, then red, green and blue. 0x80FF0000 becomes 1,
    // 0, 0 and about 0.502.
    const float rgba[4] = {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(colour & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 24) & 0xFF) / 255.0f};
    effects->SetEffectConstants(line->m_pTextures[0], line->m_pTextures[1], line->m_pTextures[2], params.ColorMap,
                                rgba, nullptr);
    auto* lines = m_pEngine ? dynamic_cast<CVolumeLineRenderer*>(m_pEngine->GetRenderer(RENDERER_VOLUMELINE)) : nullptr;
    if (!lines)
        return 1;
    VOLUMELINE_DESC description;
    description.Format = 0;
    description.Flags = 0;
    const float tint[4] = {1.0f, 0.5f, 0.5f, 1.0f};
    std::memcpy(description.Colour, tint, sizeof(tint));
    description.Width = 0.02f;
    // The renderer gets the raw point array with its stride, so any change to LINE_EFFECT_POINT
    // must agree with what the volume line reads.
    lines->AddPrimitives(description, m_Points.data(), static_cast<int32>(m_Points.size()), 1, line->m_pShader,
                         GetTechnique(), static_cast<int32>(sizeof(LINE_EFFECT_POINT)), 1);
    return 1;
}
