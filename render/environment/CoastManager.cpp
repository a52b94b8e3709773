/*
 * Sorts surf lines into groups by key and packs their visible waves into instance records, one
 * array per surf kind, for the coast renderer. AddCoast hands each line to the manager, which
 * deletes it in RemoveCoast or Release. CullAndSubmit sets the visibility flags and queues spray
 * effects; UpdateWaves goes by those flags, advances the visible lines and refills the arrays.
 * Init must run before drawing, while the shader and textures wait for the first CullAndSubmit
 * that finds a camera and a group.
 */
#include "render/environment/CoastManager.h"

#include "engine/base/Geometry3D.h"
#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderObject.h"
#include "render/environment/CameraManager.h"
#include "render/renderers/Renderer.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kShaderFile = "data\\system\\shaders\\fx\\coastline.fx";
constexpr const char* kArraySizeDefine = "COAST_ARRAY_SIZE";
constexpr const char* kCoastTextures[CCoastManager::kKinds] = {"data\\graphics\\effects\\coast\\coast_var01.png",
                                                               "data\\graphics\\effects\\coast\\coast_var02.png"};
constexpr const char* kFoamTexture = "data\\graphics\\effects\\coast\\foam.png";
constexpr const char* kSprayEffect = "data\\graphics\\effects\\particles\\spray_01.efc";
constexpr const char* kSpumeEffect = "data\\graphics\\effects\\particles\\spume_01.efc";
constexpr int32 kStaticUsage = 1;
constexpr float kPi = 3.14159265f;

// A null engine, an absent manager and one of another type all give nullptr, so callers need one
// check.
template <class T>
T* EngineManager(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

// The negated comparison also makes a box with a NaN corner count as empty. A group that no
// bounded line has widened still has its minimum above its maximum and ends here without asking
// the camera.
bool IsOutside(CCamera& camera, const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum)
{
    // An empty box holds nothing to see.
    if (!(minimum.x <= maximum.x && minimum.y <= maximum.y && minimum.z <= maximum.z))
        return true;
    return camera.ClassifyAabb(minimum, maximum) == kBoxOutside;
}

void Widen(COASTGROUP& group, const CCoastLine& line)
{
    if (!line.HasBounds())
        return;
    D3DXVec3Minimize(&group.BoundsMin, &group.BoundsMin, &line.m_BoundsMin);
    D3DXVec3Maximize(&group.BoundsMax, &group.BoundsMax, &line.m_BoundsMax);
}

// The kind-0 shape values of a wave at age t of lifetime T.
struct SShape
{
    float A = 0.0f;
    float B = 0.0f;
    float C = 0.0f;
    float D = 0.0f;
    float E = 0.0f;
    float U = 0.0f;
};

// Splits a wave's life at 70 percent: with T = 10, U runs from 0 to 1 while t goes from 0 to 7,
// then v runs from 0 to 1 between 7 and 10. T must be above zero, which AppendWaveInstances checks
// first.
SShape BreakingShape(float t, float T)
{
    SShape s;
    s.U = std::min(t / (0.7f * T), 1.0f);
    const float v = std::max((t - 0.7f * T) / (0.3f * T), 0.0f);
    const float rise = std::sin(s.U * kPi / 4.0f) / std::sin(kPi / 4.0f);
    if (s.U < 0.7f) {
        s.A = rise;
        s.E = std::max(std::sin(s.U * 1.4285715f * 1.2566371f), 0.0f);
        s.D = (s.U - 0.55f) * 3.3333333f;
        s.B = 0.0f;
        s.C = s.B;
    } else if (s.U < 1.0f) {
        s.A = rise;
        // A half cosine takes fall from 1 at U = 0.7 to 0 at U = 1, so B and C climb from 0 to 1
        // while E sinks to its floor of 0.1.
        const float fall = (std::cos((s.U - 0.7f) * 3.3333333f * kPi) + 1.0f) * 0.5f;
        s.B = 1.0f - fall;
        s.E = std::max(fall, 0.1f);
        s.D = (s.B + 1.0f) * 0.5f;
        s.C = s.B;
    } else {
        // At v = 0 this gives A = B = D = 1, where the branch above ends, so the values do not
        // jump. At v = 1, B and D have faded to 0 and A has drawn back to 0.75.
        s.D = std::cos(v * kPi / 2.0f);
        s.E = 0.1f;
        s.A = s.D * 0.25f + 0.75f;
        s.B = s.D;
        s.C = 1.0f;
    }
    return s;
}

// Null bytes give a default setting; otherwise sizeof(COAST_PARAMETERS) bytes must be readable.
// Copying them works at any alignment, which a pointer cast would not.
COAST_PARAMETERS SettingFrom(const uint8* bytes)
{
    COAST_PARAMETERS setting;
    if (bytes)
        std::memcpy(static_cast<void*>(&setting), bytes, sizeof(setting));
    return setting;
}

// Null bytes or a negative count give an empty list, so callers pass on the list's size and not
// the count they received.
std::vector<COAST_INPUT_POINT> PointsFrom(const uint8* bytes, int32 count)
{
    std::vector<COAST_INPUT_POINT> points(static_cast<size_t>(bytes ? std::max(count, 0) : 0));
    if (!points.empty())
        std::memcpy(static_cast<void*>(points.data()), bytes, points.size() * sizeof(COAST_INPUT_POINT));
    return points;
}

} // namespace

CCoastManager::~CCoastManager()
{
    Release();
}

// May run again, as an earlier buffer is destroyed before a new one is made. The counts and record
// arrays are set even when the result is 0.
int32 CCoastManager::Init()
{
    m_ConstantsPerInstance = kConstantsPerInstance;
    m_InstancesPerDraw = kInstancesPerDraw;
    for (std::vector<COASTINSTANCE>& records : m_Instances)
        records.resize(static_cast<size_t>(kInstancesPerDraw));
    auto* buffers = EngineManager<CBufferManager>(engine, MANAGER_BUFFER);
    if (!buffers)
        return 0;
    if (m_pIndexBuffer)
        buffers->DestroyVertexBuffer(m_pIndexBuffer);
    // Two vertices per instance record, (i, 1) and (i, 0): the record's
    // index and the side of the strip.
    float pairs[kInstancesPerDraw * 4];
    for (int32 i = 0; i < kInstancesPerDraw; ++i) {
        pairs[i * 4] = static_cast<float>(i);
        pairs[i * 4 + 1] = 1.0f;
        pairs[i * 4 + 2] = static_cast<float>(i);
        pairs[i * 4 + 3] = 0.0f;
    }
    BUFFER_DESC description;
    description.Size = static_cast<int32>(sizeof(pairs));
    description.ElementSize = 2 * sizeof(float);
    description.Flags = kStaticUsage;
    m_pIndexBuffer = buffers->CreateVertexBuffer(description, pairs);
    return m_pIndexBuffer ? 1 : 0;
}

// Clears the handles and lists it gives back, so the destructor's call finds none of them left
// after an earlier Release.
int32 CCoastManager::Release()
{
    if (m_pIndexBuffer) {
        if (auto* buffers = EngineManager<CBufferManager>(engine, MANAGER_BUFFER))
            buffers->DestroyVertexBuffer(m_pIndexBuffer);
        m_pIndexBuffer = nullptr;
    }
    auto* textures = EngineManager<CTextureManager>(engine, MANAGER_TEXTURE);
    for (CTexture** texture : {&m_pCoastTextures[0], &m_pCoastTextures[1], &m_pFoamTexture}) {
        if (*texture && textures)
            textures->ReleaseTexture(*texture);
        *texture = nullptr;
    }
    auto* effects = EngineManager<CEffectManager>(engine, MANAGER_EFFECT);
    for (CEffectRenderObject* effect : m_SprayEffects)
        if (effect && effects)
            effects->ReleaseRenderObject(effect);
    m_SprayEffects.clear();
    if (m_pSpume && effects)
        effects->ReleaseEffect(m_pSpume);
    m_pSpume = nullptr;
    for (COASTGROUP* group : m_Groups) {
        for (CCoastLine* line : group->Lines)
            delete line;
        delete group;
    }
    m_Groups.clear();
    return 1;
}

COASTGROUP* CCoastManager::FindGroup(int32 key)
{
    for (COASTGROUP* group : m_Groups)
        if (group->Key == key)
            return group;
    return nullptr;
}

COASTGROUP* CCoastManager::FindOrCreateGroup(int32 key)
{
    if (COASTGROUP* group = FindGroup(key))
        return group;
    auto* group = new COASTGROUP;
    group->Key = key;
    m_Groups.push_back(group);
    return group;
}

// Widen comes last so that it reads the line's box as Build and NormaliseSegments leave it. The
// returned pointer stays valid through UpdateCoast, which rebuilds the same object.
CCoastLine* CCoastManager::AddCoast(int32 key, const COAST_PARAMETERS& setting, int32 count,
                                    const COAST_INPUT_POINT* points)
{
    auto* line = new CCoastLine(this, key, setting);
    COASTGROUP* group = FindOrCreateGroup(key);
    group->Lines.push_back(line);
    line->Build(count, points);
    line->NormaliseSegments();
    Widen(*group, *line);
    return line;
}

CCoastLine* CCoastManager::AddCoast(int32 key, const uint8* setting, int32 count, const uint8* points)
{
    const std::vector<COAST_INPUT_POINT> list = PointsFrom(points, count);
    return AddCoast(key, SettingFrom(setting), static_cast<int32>(list.size()), list.data());
}

// The key is read from the line itself, so the pointer must still be live. A line its group does
// not list is left alone, and a group that becomes empty stays in m_Groups.
void CCoastManager::RemoveCoast(CCoastLine* line)
{
    COASTGROUP* group = line ? FindGroup(line->GetKey()) : nullptr;
    if (!group)
        return;
    const auto found = std::find(group->Lines.begin(), group->Lines.end(), line);
    if (found == group->Lines.end())
        return;
    group->Lines.erase(found);
    delete line;
}

void CCoastManager::UpdateCoast(CCoastLine* line, const COAST_PARAMETERS& setting, int32 count,
                                const COAST_INPUT_POINT* points)
{
    if (!line)
        return;
    line->Reset(setting);
    line->Build(count, points);
    line->NormaliseSegments();
    if (COASTGROUP* group = FindGroup(line->GetKey()))
        Widen(*group, *line);
}

void CCoastManager::UpdateCoast(CCoastLine* line, const uint8* setting, int32 count, const uint8* points)
{
    const std::vector<COAST_INPUT_POINT> list = PointsFrom(points, count);
    UpdateCoast(line, SettingFrom(setting), static_cast<int32>(list.size()), list.data());
}

int32 CCoastManager::GetCoastCount() const
{
    size_t lines = 0;
    for (const COASTGROUP* group : m_Groups)
        lines += group->Lines.size();
    return static_cast<int32>(lines);
}

// An id is the index of its effect, so the list is filled up to it: id 3 on a list of two makes
// entries 2 and 3. Without an effect manager null entries hold the places, and the users of the
// list skip them.
int32 CCoastManager::AcquireSpray()
{
    const int32 id = m_SprayIds.GetNewID();
    if (id >= static_cast<int32>(m_SprayEffects.size())) {
        auto* effects = EngineManager<CEffectManager>(engine, MANAGER_EFFECT);
        // Entry 0 is made too, though ids start at 1.
        while (static_cast<int32>(m_SprayEffects.size()) < id + 1)
            m_SprayEffects.push_back(effects ? effects->CreateRenderObject(kSprayEffect) : nullptr);
    }
    return id;
}

// The effect is stopped but keeps its slot, so a later holder of the same id uses it again.
void CCoastManager::ReleaseSpray(int32 id)
{
    if (id < 0 || id >= static_cast<int32>(m_SprayEffects.size()))
        return;
    if (CEffectRenderObject* effect = m_SprayEffects[static_cast<size_t>(id)])
        effect->StopAll();
    m_SprayIds.ReleaseID(id);
}

void CCoastManager::StartSpray(int32 id, float x, float y, float z, int32 start)
{
    if (id < 0 || id >= static_cast<int32>(m_SprayEffects.size()))
        return;
    CEffectRenderObject* effect = m_SprayEffects[static_cast<size_t>(id)];
    if (!effect)
        return;
    // Starting from the current transform keeps whatever it holds besides the position.
    EFFECT_TRANSFORM placement = effect->GetTransform();
    placement.Position[0] = x;
    placement.Position[1] = y;
    placement.Position[2] = z;
    effect->SetTransform(&placement);
    effect->StartAll(start);
}

void CCoastManager::LoadResources()
{
    // Marks that the request was made, not that it succeeded, so a failed load is not tried again
    // every frame.
    m_ResourcesLoaded = true;
    if (auto* shaders = EngineManager<CShaderManager>(engine, MANAGER_SHADER)) {
        char size[16];
        // The shader's array must hold one full draw: 44 instances of 2 constants make 88, the
        // same product the renderer registers.
        std::snprintf(size, sizeof(size), "%d", kInstancesPerDraw * kConstantsPerInstance);
        const ShaderDefineList defines {{CZQString(kArraySizeDefine), CZQString(size)}};
        m_pShader = shaders->LoadShader(kShaderFile, &defines, false);
    }
    if (auto* textures = EngineManager<CTextureManager>(engine, MANAGER_TEXTURE)) {
        for (int32 kind = 0; kind < kKinds; ++kind)
            m_pCoastTextures[kind] = textures->LoadTexture(kCoastTextures[kind]);
        m_pFoamTexture = textures->LoadTexture(kFoamTexture);
    }
    auto* effects = EngineManager<CEffectManager>(engine, MANAGER_EFFECT);
    m_pSpume = effects ? effects->GetEffect(kSpumeEffect) : nullptr;
    TakeSprayLifetime();
}

// Makes a render object just to measure it. Until the effect is ready m_pSpume stays set, which is
// the sign for CullAndSubmit to call again next frame.
void CCoastManager::TakeSprayLifetime()
{
    auto* effects = EngineManager<CEffectManager>(engine, MANAGER_EFFECT);
    // A spume read on the loader thread is measured once it is ready.
    if (!m_pSpume || !effects || !m_pSpume->IsReady())
        return;
    if (CEffectRenderObject* spume = effects->CreateRenderObject(m_pSpume)) {
        spume->UpdateLongest();
        m_SprayLifetime = spume->GetLongestTotal();
        effects->ReleaseRenderObject(spume);
    }
    effects->ReleaseEffect(m_pSpume);
    m_pSpume = nullptr;
}

// A group outside the view hides its lines without testing their boxes. With no active camera the
// flags keep their last values.
void CCoastManager::CullAndSubmit()
{
    auto* cameras = EngineManager<CCameraManager>(engine, MANAGER_CAMERA);
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return;
    if (!m_Groups.empty() && !m_ResourcesLoaded)
        LoadResources();
    else if (m_pSpume)
        TakeSprayLifetime();
    CRenderer* effectRenderer = engine ? engine->GetRenderer(RENDERER_EFFECT) : nullptr;
    for (COASTGROUP* group : m_Groups) {
        if (IsOutside(*camera, group->BoundsMin, group->BoundsMax)) {
            group->Visible = 0;
            for (CCoastLine* line : group->Lines) {
                line->m_Visible = 0;
                line->HideEffects();
            }
            continue;
        }
        group->Visible = 1;
        for (CCoastLine* line : group->Lines) {
            if (IsOutside(*camera, line->m_BoundsMin, line->m_BoundsMax)) {
                line->m_Visible = 0;
                line->HideEffects();
                continue;
            }
            line->m_Visible = 1;
            line->ShowEffects();
            for (const COASTEMITTER* emitter : line->GetEmitters()) {
                if (emitter->SprayId <= 0 || emitter->SprayId >= static_cast<int32>(m_SprayEffects.size()))
                    continue;
                CEffectRenderObject* effect = m_SprayEffects[static_cast<size_t>(emitter->SprayId)];
                if (effect && effectRenderer)
                    effectRenderer->AddObject(effect);
            }
        }
    }
}

void CCoastManager::UpdateWaves()
{
    const float dt = engine ? static_cast<float>(engine->m_FrameTime) * 0.001f : 0.0f;
    // The arrays keep their size and only the counts restart, so records past a count are
    // leftovers from earlier frames.
    for (int32& count : m_InstanceCounts)
        count = 0;
    for (COASTGROUP* group : m_Groups) {
        if (!group->Visible)
            continue;
        for (CCoastLine* line : group->Lines) {
            if (!line->m_Visible)
                continue;
            if (line->GetPointCount() > 1)
                line->Update(dt);
            AppendWaveInstances(*line);
        }
    }
}

// Each wave after the first in an array costs two joint records. If a wave of three points fills
// records 0 to 2, a following wave of two gets joints at 3 and 4 and points at 5 and 6, and the
// count becomes 7. Joint 3 copies record 2 and joint 4 copies record 5, both with a zero side
// vector.
void CCoastManager::AppendWaveInstances(const CCoastLine& line)
{
    const int32 kind = line.GetKind();
    if (kind != 0 && kind != 1)
        return;
    std::vector<COASTINSTANCE>& records = m_Instances[kind];
    int32& k = m_InstanceCounts[kind];
    const float intensity = line.GetIntensity();
    for (const COASTWAVE* live : line.GetWaves()) {
        const COASTWAVE& wave = *live;
        const size_t n = wave.Points.size();
        // A negative age marks a wave that has not begun; the negated test drops a NaN age too.
        if (n < 2 || !(wave.Age >= 0.0f))
            continue;
        // A breaking wave without a lifetime has no place in its life.
        if (kind == 0 && !(wave.LifeTime > 0.0f))
            continue;
        // Running distance in the XZ plane: steps of 3 and 4 give 0, 3 and 7, so the middle point
        // lies at 3 / 7 of the length.
        m_Distances.assign(n, 0.0f);
        for (size_t j = 1; j < n; ++j) {
            const COASTWAVEPOINT& a = *wave.Points[j - 1];
            const COASTWAVEPOINT& b = *wave.Points[j];
            m_Distances[j] = m_Distances[j - 1] + std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Z - a.Z) * (b.Z - a.Z));
        }
        const float length = m_Distances[n - 1];
        // Points that all coincide give no fraction along the wave.
        if (!(length > 0.0f))
            continue;
        const size_t needed = k > 0 ? static_cast<size_t>(k) + n + 2 : n;
        // Growing has to come before the references below are taken, because a resize can move the
        // records.
        if (records.size() < needed)
            records.resize(needed);
        int32 reserved = -1;
        if (k > 0) {
            COASTINSTANCE& joint = records[static_cast<size_t>(k)];
            joint = records[static_cast<size_t>(k - 1)];
            joint.SideX = 0.0f;
            joint.SideZ = 0.0f;
            // This joint copies the wave's first record, which is not computed yet, so its place
            // is kept and filled at j = 0.
            reserved = k + 1;
            k += 2;
        }
        const SShape shape = kind == 0 ? BreakingShape(wave.Age, wave.LifeTime) : SShape();
        for (size_t j = 0; j < n; ++j) {
            const COASTWAVEPOINT& p = *wave.Points[j];
            COASTINSTANCE& r = records[static_cast<size_t>(k)];
            if (kind == 0) {
                float width = p.Width;
                // Steps back by 0.75 of the full width; 0.75 of the current width is added again
                // below. At full width the two cancel, while a width of 4 shrunk to 1.6 leaves the
                // record 3 - 1.2 = 1.8 further back.
                r.X = p.X - p.DirX * width * 0.75f;
                r.Z = p.Z - p.DirZ * width * 0.75f;
                r.Shade[3] = intensity * shape.E;
                r.Shade[1] = m_Distances[j] / length;
                r.X += p.DirX * p.Advance * shape.A;
                r.Z += p.DirZ * p.Advance * shape.A;
                r.Shade[2] = p.Alpha * shape.D;
                r.Shade[0] = p.Alpha * shape.B;
                // C = 0 leaves 0.4 of the width, 0.5 leaves 0.7 and 1 leaves all of it, so nothing
                // needs scaling once U is 1.
                if (shape.U < 1.0f)
                    width *= std::max(shape.C * 0.6f + 0.4f, 0.4f);
                r.SideX = p.DirX * width;
                r.SideZ = p.DirZ * width;
                r.X += r.SideX * 0.75f;
                r.Z += r.SideZ * 0.75f;
            } else {
                // Advance sets both the offset and the side vector here, so a point with no
                // advance has no width.
                r.X = p.X + p.DirX * p.Advance;
                r.Z = p.Z + p.DirZ * p.Advance;
                r.SideX = p.DirX * p.Advance;
                r.SideZ = p.DirZ * p.Advance;
                r.Shade[0] = 0.0f;
                r.Shade[1] = m_Distances[j];
                r.Shade[2] = m_Distances[j] / length;
                r.Shade[3] = 1.0f;
            }
            ++k;
            // The joint before a following wave starts at its first point.
            if (j == 0 && reserved >= 0) {
                COASTINSTANCE& joint = records[static_cast<size_t>(reserved)];
                joint = r;
                joint.SideX = 0.0f;
                joint.SideZ = 0.0f;
            }
        }
    }
}

int32 CCoastManager::GetInstanceCount(int32 kind) const
{
    return kind == 0 || kind == 1 ? m_InstanceCounts[kind] : 0;
}

// Points into the vector, so it goes stale when later packing has to grow the array; fetch it anew
// for each draw.
const COASTINSTANCE* CCoastManager::GetInstances(int32 kind) const
{
    return kind == 0 || kind == 1 ? m_Instances[kind].data() : nullptr;
}
