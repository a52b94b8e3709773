/*
 * Runs trickles from spawn to fade. SpawnTrickle computes a whole path in advance, AdvanceTrickle
 * moves a head along it and grows the trail, and Draw sends each trail as instanced strips and
 * then all heads as one sprite batch. The pool provides the records while m_Active lists the live
 * ones, and each record stores its own place in that list. Update advances, removes expired
 * trickles and spawns last, so a new trickle is first drawn without a trail. Init must come before
 * both.
 */
#include "render/disaster/RainLines.h"

#include "platform/CrtRandom.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/disaster/DisasterCommon.h"
#include "render/disaster/DisasterManager.h"
#include "render/environment/CoastManager.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace DisasterCommon;

namespace
{
template <class T>
T* ManagerOf(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

float Unit()
{
    return static_cast<float>(Platform::CrtRand()) / 32767.0f;
}
} // namespace

CDisasterRainLines::~CDisasterRainLines()
{
    while (!m_Active.empty())
        Release(m_Active.back());
    ReleaseTextures();
}

void CDisasterRainLines::ReleaseTextures()
{
    if (auto* textures = ManagerOf<CTextureManager>(m_pEngine, MANAGER_TEXTURE))
        for (CTexture** texture : {&m_pHeadTexture, &m_pTrailTexture})
            if (*texture) {
                textures->ReleaseTexture(*texture);
                *texture = nullptr;
            }
}

int32 CDisasterRainLines::Init(CRenderEngine* engine)
{
    // Set before ReleaseTextures, which finds the texture manager through this pointer.
    m_pEngine = engine;
    ReleaseTextures();
    if (auto* textures = ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE)) {
        m_pHeadTexture = textures->LoadTexture(kHeadTexture);
        m_pTrailTexture = textures->LoadTexture(kTrailTexture);
    }
    const auto* coast = ManagerOf<CCoastManager>(engine, MANAGER_COAST);
    // DrawTrail borrows the coast manager's index vertex buffer, so a chunk may hold no more
    // points than that manager draws instances at once. The size must be settled before the
    // constant and the shader define below use it.
    m_ArraySize = coast ? coast->GetInstancesPerDraw() : 0;
    if (m_ArraySize <= 0)
        m_ArraySize = CCoastManager::kInstancesPerDraw;
    if (CConstantsCache* constants = ConstantsOf(engine)) {
        m_InstanceConstant = constants->RegisterConstant("cRainlineInst", CT_VECTOR, m_ArraySize);
        m_DescConstant = constants->RegisterConstant("cRainlineDesc", CT_VECTOR, 1);
    }
    if (auto* shaders = ManagerOf<CShaderManager>(engine, MANAGER_SHADER)) {
        // The trail shader is built with the same array size as the registered constant; the head
        // shader comes from the same file without the define.
        const ShaderDefineList defines {{CZQString(kArraySizeDefine), CZQString(std::to_string(m_ArraySize).c_str())}};
        if (!m_pTrailShader)
            m_pTrailShader = shaders->LoadShader(kShader, &defines, true);
        if (!m_pHeadShader)
            m_pHeadShader = shaders->LoadShader(kShader, nullptr, true);
    }
    return 1;
}

// Removes without shifting the list: the last record takes the freed place and gets its index.
// With five active, releasing index 1 moves record 4 there. Releasing the last one just assigns it
// to itself. The trickle must be in m_Active.
void CDisasterRainLines::Release(STrickle* trickle)
{
    const size_t index = trickle->index;
    STrickle* last = m_Active.back();
    m_Active[index] = last;
    last->index = index;
    m_Active.pop_back();
    trickle->path.clear();
    trickle->trail.clear();
    m_Pool.Free(trickle);
}

// Works in two phases: the head first travels the path, then the trickle fades. Elapsed time
// counts only in the second phase, so lifetime is the length of the fade and not of the slide.
void CDisasterRainLines::AdvanceTrickle(STrickle& trickle, float dt)
{
    const int32 count = static_cast<int32>(trickle.path.size());
    if (count < 2)
        return;
    if (trickle.finished) {
        trickle.elapsed += dt;
        // A lifetime of 0 is faded out at once.
        trickle.alpha = trickle.lifetime > 0.0f ? 1.0f - std::min(trickle.elapsed / trickle.lifetime, 1.0f) : 0.0f;
        return;
    }
    if (trickle.nextPoint == 0) {
        const SPoint first = trickle.path[0];
        // The first copy stays as the start of the trail; the second is the moving head. From here
        // on the last trail point is the head.
        trickle.trail.push_back({first.x, first.y, 1.0f, 0.0f});
        trickle.trail.push_back({first.x, first.y, 1.0f, 0.0f});
        trickle.nextPoint = 1;
    }
    trickle.speed += trickle.acceleration * dt;
    float a = trickle.speed * dt;
    // One step may pass several path points, with the unused distance carried on. If a is 0.03 and
    // the next point is 0.01 away, the head lands on it and 0.02 remains for the next segment.
    while (a > 0.0f && trickle.nextPoint < count) {
        const SPoint target = trickle.path[static_cast<size_t>(trickle.nextPoint)];
        const SPoint from = trickle.path[static_cast<size_t>(trickle.nextPoint - 1)];
        float dx = target.x - from.x;
        float dy = target.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Two equal path points give a zero direction and no division; the gap is then zero too,
        // and the loop moves on to the next point.
        if (length > 0.0f) {
            dx /= length;
            dy /= length;
        }
        // This reference must not be used after the push_back below, which may move the trail's
        // storage.
        STrailPoint& p = trickle.trail.back();
        const float gap = std::sqrt((target.x - p.x) * (target.x - p.x) + (target.y - p.y) * (target.y - p.y));
        if (gap > a) {
            p.x += dx * a;
            p.y += dy * a;
            break;
        }
        p.x += dx * gap;
        p.y += dy * gap;
        a -= gap;
        trickle.nextPoint += 1;
        // The reached point stays as a corner and a new head starts on top of it. At the end of
        // the path no head is added and the remaining distance is dropped.
        if (trickle.nextPoint < count)
            trickle.trail.push_back({target.x, target.y, 1.0f, 0.0f});
        else
            trickle.finished = true;
    }
}

CDisasterRainLines::STrickle* CDisasterRainLines::SpawnTrickle()
{
    // A pooled record may have been used before, so every field is set again, not left to the
    // defaults.
    STrickle* trickle = m_Pool.Allocate();
    trickle->elapsed = 0.0f;
    trickle->lifetime = 1.0f;
    trickle->width = 0.1f;
    trickle->alpha = 1.0f;
    trickle->speed = 0.0f;
    trickle->acceleration = 0.05f;
    trickle->nextPoint = 0;
    trickle->finished = false;
    trickle->path.clear();
    trickle->trail.clear();
    trickle->width = (Unit() + 1.0f) * 0.01f;
    (void)Unit();
    (void)Unit();
    // One value sets both the drop in height and the number of points: g = 0.5 ends 0.5 below the
    // start and gives 10 points. The range is roughly 7 to 18 points.
    const float g = Unit() * 0.55f + 0.35f;
    const int32 count = static_cast<int32>(g * 20.0f);
    const float x0 = Unit() * 1.6f - 0.8f;
    const float y0 = Unit() * 1.5f - 0.6f;
    m_Control.clear();
    for (int32 i = 0; i < 5; ++i)
        m_Control.push_back({x0 + (Unit() - 0.5f) * 0.08f, y0 - static_cast<float>(i) * g * 0.25f});
    // Weights of a Bezier curve with five control points. It starts on the first and ends on the
    // last, while the sideways jitter of up to 0.04 in the others only bends it.
    static const float kBinomial[5] = {1.0f, 4.0f, 6.0f, 4.0f, 1.0f};
    for (int32 i = 0; i < count; ++i) {
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        SPoint point {0.0f, 0.0f};
        for (int32 j = 0; j < 5; ++j) {
            const float weight = kBinomial[j] * std::pow(1.0f - t, static_cast<float>(4 - j)) *
                                 std::pow(t, static_cast<float>(j));
            point.x += weight * m_Control[static_cast<size_t>(j)].x;
            point.y += weight * m_Control[static_cast<size_t>(j)].y;
        }
        trickle->path.push_back(point);
    }
    trickle->index = m_Active.size();
    m_Active.push_back(trickle);
    return trickle;
}

void CDisasterRainLines::Update()
{
    CCamera* camera = Camera(m_pEngine);
    if (!camera)
        return;
    const float dt = FrameSeconds(m_pEngine);
    for (STrickle* trickle : m_Active)
        AdvanceTrickle(*trickle, dt);
    // From the end, so the record moved into a freed place was checked already.
    for (size_t i = m_Active.size(); i-- > 0;)
        if (m_Active[i]->elapsed >= m_Active[i]->lifetime)
            Release(m_Active[i]);
    const CDisasterManager* manager = Manager(m_pEngine);
    if (!manager)
        return;
    const DisasterEnvironment& environment = manager->GetEnvironment();
    const float rain = environment.m_RainAmount;
    if (rain < 0.4f)
        return;
    m_SpawnClock += dt;
    // Seconds between trickles: 0.4 at a rain amount of 1, 1.9 at 0.5 and 2.2 at the threshold of
    // 0.4.
    const float interval = (1.0f - rain) * 3.0f + 0.4f;
    // Above the clouds the clock is held at zero, so after coming down a full interval passes
    // before the next trickle.
    if (camera->GetPosition()[1] > environment.m_CloudHeight) {
        m_SpawnClock = 0.0f;
        return;
    }
    if (m_SpawnClock <= interval)
        return;
    // Takes off all whole intervals but spawns once, so a long frame causes no burst: a clock of
    // 5.0 with an interval of 1.9 leaves 1.2 and one trickle.
    m_SpawnClock -= std::floor(m_SpawnClock / interval) * interval;
    SpawnTrickle();
}

std::vector<CDisasterRainLines::SChunk> CDisasterRainLines::TrailChunks(int32 count, int32 n)
{
    std::vector<SChunk> chunks;
    // With n below 2 the start would never advance past the shared point and the loop would not
    // end.
    if (count <= 1 || n < 2)
        return chunks;
    int32 first = 0;
    while (true) {
        // For 100 points and n = 40 the chunks are {0, 40}, {39, 40} and {78, 22}. The last one
        // has at least two points, because it begins on a shared one.
        const int32 size = std::min(n, count - first);
        chunks.push_back({first, size});
        if (first + size >= count)
            break;
        // The next strip starts on this one's last point so that they join.
        first += size - 1;
    }
    return chunks;
}

void CDisasterRainLines::DrawTrail(const std::vector<STrailPoint>& points)
{
    const int32 count = static_cast<int32>(points.size());
    auto* coast = ManagerOf<CCoastManager>(m_pEngine, MANAGER_COAST);
    CVertexBuffer* strip = coast ? coast->GetIndexVertexBuffer() : nullptr;
    CConstantsCache* constants = ConstantsOf(m_pEngine);
    CDirect3D* device = m_pEngine ? m_pEngine->m_pDevice : nullptr;
    if (count <= 1 || !m_pTrailShader || !strip || !constants || !device)
        return;
    strip->Bind(0);
    const int32 passes = m_pTrailShader->BeginTechnique(kTrailTechnique);
    const std::vector<SChunk> chunks = TrailChunks(count, m_ArraySize);
    for (int32 pass = 0; pass < passes; ++pass)
        for (const SChunk& chunk : chunks) {
            // A trail point is four floats, so each fills one vector of the constant array and the
            // chunk can be passed straight from the trail.
            if (m_InstanceConstant >= 0)
                constants->SetVectors(m_InstanceConstant, &points[static_cast<size_t>(chunk.first)].x, chunk.count,
                                      false);
            if (m_pTrailShader->BeginPass(pass, 1) != 1)
                continue;
            // Each point of the chunk takes two vertices of the strip.
            if (device->Draw(PT_TRIANGLESTRIP, static_cast<uint32>(2 * chunk.count), 0, 1) == 1)
                ++m_TrailDraws;
            m_pTrailShader->EndPass();
            m_LastChunks.push_back(chunk);
        }
    if (passes > 0)
        m_pTrailShader->EndTechnique();
}

void CDisasterRainLines::Draw()
{
    // Cleared before the early return, so no chunks from an older frame remain when nothing is
    // active.
    m_LastChunks.clear();
    if (m_Active.empty())
        return;
    if (CConstantsCache* constants = ConstantsOf(m_pEngine)) {
        constants->SetTexture(constants->RegisterConstant("cTexture1", CT_TEXTURE, 1), m_pHeadTexture);
        constants->SetTexture(constants->RegisterConstant("cTexture2", CT_TEXTURE, 1), m_pTrailTexture);
    }
    m_Heads.resize(m_Active.size() * 4);
    CConstantsCache* constants = ConstantsOf(m_pEngine);
    for (size_t i = 0; i < m_Active.size(); ++i) {
        const STrickle& trickle = *m_Active[i];
        float* head = &m_Heads[i * 4];
        // Every active trickle keeps a slot in m_Heads, even one without a trail yet, because the
        // batch below counts all of m_Active.
        if (trickle.trail.size() >= 2) {
            if (constants && m_DescConstant >= 0) {
                const float desc[4] = {trickle.width, trickle.alpha, 0.0f, 0.0f};
                constants->SetVectorsIfDifferent(m_DescConstant, desc, 1);
            }
            DrawTrail(trickle.trail);
            head[0] = trickle.trail.back().x;
            head[1] = trickle.trail.back().y;
        } else {
            // Off the screen.
            head[0] = -2.0f;
            head[1] = -2.0f;
        }
        head[2] = trickle.width;
        head[3] = trickle.alpha;
    }
    auto* sprites = ManagerOf<CSpriteManager>(m_pEngine, MANAGER_SPRITE);
    if (!sprites || !m_pHeadShader)
        return;
    SPRITE_CHUNK chunk;
    chunk.Count = static_cast<int32>(m_Active.size());
    chunk.Data = m_Heads.data();
    SPRITE_BATCH batch;
    batch.Shader = m_pHeadShader;
    batch.SpriteTexture = m_pHeadTexture;
    batch.Technique = kHeadTechnique;
    batch.FloatsPerSprite = 4;
    batch.Chunks = &chunk;
    batch.ChunkCount = 1;
    sprites->RenderBatch(&batch, false);
    ++m_HeadBatches;
}
