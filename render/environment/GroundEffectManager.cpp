/*
 * Keeps sand drifts and fogbanks in groups that own their members, and readies the visible ones
 * for drawing. PreRender takes the time first, then tests each group's box and each member's box
 * against the active camera. Surviving drifts are copied into m_FrameStrip, while surviving
 * fogbanks are animated in place and listed by pointer in m_VisibleFogbanks. A fogbank therefore
 * has to leave that list before it is freed; a drift needs no such step. Init has to run before
 * drawing, since it makes the static strip mesh and loads both shaders.
 */
#include "render/environment/GroundEffectManager.h"

#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "engine/services/Logger.h"
#include "platform/CrtRandom.h"
#include "render/environment/CameraManager.h"
#include "render/environment/LakeManager.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSandShader = "data\\system\\shaders\\fx\\sanddrift.fx";
constexpr const char* kFogShader = "data\\system\\shaders\\fx\\Fog_p3.fx";
constexpr int32 kStaticBuffer = 1;

// The reversed box is the neutral start for Grow: the first point replaces both ends, so growing
// once by (2, 0, 5) puts both corners there.
void EmptyBox(float minimum[3], float maximum[3])
{
    for (int32 i = 0; i < 3; ++i) {
        minimum[i] = FLT_MAX;
        maximum[i] = -FLT_MAX;
    }
}

// std::min and std::max keep their first argument when the second is not a number, so such a
// coordinate leaves the box as it was. Growing by an empty box changes nothing either.
void Grow(float minimum[3], float maximum[3], const float* lo, const float* hi)
{
    for (int32 i = 0; i < 3; ++i) {
        minimum[i] = std::min(minimum[i], lo[i]);
        maximum[i] = std::max(maximum[i], hi[i]);
    }
}

bool Outside(CCamera& camera, const float minimum[3], const float maximum[3])
{
    // EmptyBox reverses the three axes together, so x alone tells an empty box. The negated form
    // also turns away an x that is not a number before the camera is asked.
    if (!(minimum[0] <= maximum[0]))
        return true;
    return camera.ClassifyAabb(D3DXVECTOR3(minimum[0], minimum[1], minimum[2]),
                               D3DXVECTOR3(maximum[0], maximum[1], maximum[2])) == CCamera::kOutside;
}

} // namespace

// Members go before their group, because the group's list is what owns them; m_VisibleFogbanks
// only borrows. The engine or a manager may be absent, so buffers and textures are handed back
// only through a manager that was found.
CGroundEffectManager::~CGroundEffectManager()
{
    for (GROUNDEFFECT_GROUP<SAND_DRIFT>* group : m_SandGroups) {
        for (SAND_DRIFT* drift : group->Members)
            delete drift;
        delete group;
    }
    m_SandGroups.clear();
    for (GROUNDEFFECT_GROUP<FOGBANK>* group : m_FogGroups) {
        for (FOGBANK* fogbank : group->Members)
            delete fogbank;
        delete group;
    }
    m_FogGroups.clear();
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (buffers) {
        buffers->DestroyVertexBuffer(m_pStripVertices);
        buffers->DestroyIndexBuffer(m_pStripIndices);
    }
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (textures && m_pSandTexture)
        textures->ReleaseTexture(m_pSandTexture);
    if (textures && m_FogBatch.SpriteTexture)
        textures->ReleaseTexture(m_FogBatch.SpriteTexture);
}

int32 CGroundEffectManager::Init()
{
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (!buffers)
        return 0;
    // Buffers and shaders are made only while their pointer is null, so a second Init keeps what
    // exists and tries again for what is missing.
    if (!m_pStripVertices) {
        // Quad i: (i, 1), (i + 1, 1), (i, 0), (i + 1, 0); x picks the strip
        // vertex, y the side.
        std::vector<float> corners;
        corners.reserve(kSegmentsPerBatch * 8);
        for (int32 i = 0; i < kSegmentsPerBatch; ++i)
            for (const float c : {float(i), 1.0f, float(i + 1), 1.0f, float(i), 0.0f, float(i + 1), 0.0f})
                corners.push_back(c);
        BUFFER_DESC description;
        description.Size = static_cast<int32>(corners.size() * sizeof(float));
        description.ElementSize = 2 * sizeof(float);
        description.Flags = kStaticBuffer;
        m_pStripVertices = buffers->CreateVertexBuffer(description, corners.data());
    }
    if (!m_pStripIndices) {
        std::vector<uint16> indices;
        indices.reserve(kSegmentsPerBatch * 6);
        // Each quad becomes the triangles 0-1-2 and 2-1-3, which share the edge 1-2; quad 2 gives
        // 8, 9, 10, 10, 9, 11. The 103 quads use 412 vertices, which a 16-bit index reaches
        // easily.
        for (int32 i = 0; i < kSegmentsPerBatch; ++i)
            for (const int32 k : {0, 1, 2, 2, 1, 3})
                indices.push_back(static_cast<uint16>(4 * i + k));
        BUFFER_DESC description;
        description.Size = static_cast<int32>(indices.size() * sizeof(uint16));
        description.ElementSize = sizeof(uint16);
        description.Flags = kStaticBuffer;
        m_pStripIndices = buffers->CreateIndexBuffer(description, indices.data());
    }
    if (!m_pStripVertices || !m_pStripIndices)
        return 0;
    auto* shaders = dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER));
    if (shaders && !m_pSandShader) {
        char size[16];
        // The shader array holds one vertex more than a batch has segments: (103 + 1) * 2 = 208
        // registers. CGroundEffectRenderer::Init registers cSandInst with the same product, so the
        // two sizes must stay equal.
        std::snprintf(size, sizeof(size), "%d", (kSegmentsPerBatch + 1) * kRegistersPerVertex);
        const ShaderDefineList defines {{CZQString("SAND_ARRAY_SIZE"), CZQString(size)}};
        m_pSandShader = shaders->LoadShader(kSandShader, &defines, false);
    }
    m_FogBatch.Technique = 0;
    // Must equal the number of floats in FOG_PARTICLE, because the renderer passes
    // FOGBANK::Sprites on as plain floats.
    m_FogBatch.FloatsPerSprite = 8;
    m_FogBatch.Mode = 1;
    if (shaders && !m_FogBatch.Shader)
        m_FogBatch.Shader = shaders->LoadShader(kFogShader, nullptr, false);
    return 1;
}

// A new group starts with an empty box, so it is culled until a member grows it. Groups live until
// the destructor even when their last member goes, which keeps the returned pointer valid.
GROUNDEFFECT_GROUP<SAND_DRIFT>* CGroundEffectManager::FindOrCreateSandGroup(int32 key)
{
    for (GROUNDEFFECT_GROUP<SAND_DRIFT>* group : m_SandGroups)
        if (group->Key == key)
            return group;
    auto* group = new GROUNDEFFECT_GROUP<SAND_DRIFT>;
    group->Key = key;
    EmptyBox(group->BoxMin, group->BoxMax);
    m_SandGroups.push_back(group);
    return group;
}

// Vertices gets its final size here, because AddSandDriftPoint fills slots and does not lengthen
// the list. Null settings count as 0; null points or a negative count give a drift without points,
// which is still listed and returned. The group owns the drift, so a caller ends it through
// DeleteSandDrift.
SAND_DRIFT* CGroundEffectManager::CreateSandDrift(int32 key, const float settings[2], int32 count, const float* points)
{
    auto* drift = new SAND_DRIFT;
    drift->Key = key;
    drift->Velocity = settings ? settings[0] : 0.0f;
    drift->Density = settings ? settings[1] : 0.0f;
    EmptyBox(drift->BoxMin, drift->BoxMax);
    const int32 n = points ? std::max(count, 0) : 0;
    drift->Vertices.assign(static_cast<size_t>(n), SANDDRIFT_VERTEX());
    GROUNDEFFECT_GROUP<SAND_DRIFT>* group = FindOrCreateSandGroup(key);
    group->Members.push_back(drift);
    for (int32 i = 0; i < n; ++i) {
        // The two end points get density 0 so that the drift thins out towards its ends. With
        // fewer than three points there is no inner vertex to carry the density, so the ends keep
        // it.
        const bool end = n >= 3 && (i == 0 || i == n - 1);
        AddSandDriftPoint(*drift, points + static_cast<size_t>(i) * 4, end ? 0.0f : drift->Density);
    }
    if (drift->PointCount > 0)
        Grow(group->BoxMin, group->BoxMax, drift->BoxMin, drift->BoxMax);
    return drift;
}

// Each new point settles the side of its own vertex and of the one before: the unit normal, in
// x-z, of the segment between them. From (0, 0) to (3, 4) the raw normal is (-4, 3), its length 5
// and the side (-0.8, 0.6). Points beyond the size set by CreateSandDrift are dropped.
void CGroundEffectManager::AddSandDriftPoint(SAND_DRIFT& drift, const float* p, float value)
{
    if (drift.PointCount >= static_cast<int32>(drift.Vertices.size()))
        return;
    const size_t k = static_cast<size_t>(drift.PointCount);
    SANDDRIFT_VERTEX& v = drift.Vertices[k];
    v.X = p[0];
    v.Y = p[1];
    v.Z = p[2];
    v.W = p[3];
    v.SideX = 0.0f;
    v.SideZ = 0.0f;
    v.Density = value;
    if (k > 0) {
        SANDDRIFT_VERTEX& previous = drift.Vertices[k - 1];
        float nx = -(v.Z - previous.Z);
        float nz = v.X - previous.X;
        const float length = std::sqrt(nx * nx + nz * nz);
        // Two equal points have no segment: the side stays (0, 0).
        if (length > 0.0f) {
            nx /= length;
            nz /= length;
        } else {
            nx = nz = 0.0f;
        }
        v.SideX = nx;
        v.SideZ = nz;
        // The earlier vertex takes the outgoing segment's normal; its mean
        // with the same normal leaves it there.
        previous.SideX = nx;
        previous.SideZ = nz;
        previous.SideX = 0.5f * (previous.SideX + nx);
        previous.SideZ = 0.5f * (previous.SideZ + nz);
    }
    // Passing p as both ends treats the point as a box of no size. Grow reads three floats, so the
    // fourth, w, stays out of the box.
    Grow(drift.BoxMin, drift.BoxMax, p, p);
    ++drift.PointCount;
}

// Grow can widen a box but not shrink it, so after a removal the box is built again from the
// members that remain.
void CGroundEffectManager::RecomputeBox(GROUNDEFFECT_GROUP<SAND_DRIFT>& group)
{
    EmptyBox(group.BoxMin, group.BoxMax);
    for (const SAND_DRIFT* drift : group.Members)
        if (drift->PointCount > 0)
            Grow(group.BoxMin, group.BoxMax, drift->BoxMin, drift->BoxMax);
}

// The key is read through the pointer before the lookup, so the drift must still be alive. One
// that is not in its group is left untouched.
void CGroundEffectManager::DeleteSandDrift(SAND_DRIFT* drift)
{
    if (!drift)
        return;
    GROUNDEFFECT_GROUP<SAND_DRIFT>* group = FindOrCreateSandGroup(drift->Key);
    const auto found = std::find(group->Members.begin(), group->Members.end(), drift);
    if (found == group->Members.end())
        return;
    group->Members.erase(found);
    delete drift;
    RecomputeBox(*group);
}

CTexture* CGroundEffectManager::SetSandTexture(const char* file)
{
    // The name is stored even when there is no texture manager; the texture then stays as it was.
    m_SandbankTexture = file ? file : "";
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (!textures)
        return m_pSandTexture;
    if (m_pSandTexture)
        textures->ReleaseTexture(m_pSandTexture);
    m_pSandTexture = textures->LoadTexture(m_SandbankTexture.c_str());
    return m_pSandTexture;
}

void CGroundEffectManager::HideSandDrifts(float centreX, float centreZ, float halfSize, bool show)
{
    for (GROUNDEFFECT_GROUP<SAND_DRIFT>* group : m_SandGroups)
        for (SAND_DRIFT* drift : group->Members) {
            // An empty drift box fails this test, since its minimum is FLT_MAX. Hiding is counted,
            // so overlapping squares work together: two hides and one show leave HideCount at 1
            // and the drift still hidden.
            if (!(drift->BoxMin[0] < centreX + halfSize && drift->BoxMax[0] > centreX - halfSize &&
                  drift->BoxMin[2] < centreZ + halfSize && drift->BoxMax[2] > centreZ - halfSize))
                continue;
            if (show)
                drift->HideCount = std::max(0, drift->HideCount - 1);
            else
                ++drift->HideCount;
        }
}

void CGroundEffectManager::PreRender()
{
    // Milliseconds become seconds. This comes first because UpdateFogbanks animates with m_Time
    // and the sand shader gets it as well.
    m_Time = engine ? static_cast<float>(engine->m_TotalTime) * 0.001f : 0.0f;
    UpdateSandDrifts();
    UpdateFogbanks();
}

void CGroundEffectManager::UpdateSandDrifts()
{
    // Cleared before the camera check, so a frame without a camera draws no sand instead of last
    // frame's strip.
    m_FrameStrip.clear();
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return;
    const float dt = static_cast<float>(engine->m_FrameTime) * 0.001f;
    for (GROUNDEFFECT_GROUP<SAND_DRIFT>* group : m_SandGroups) {
        // Skipping the group also skips its fades: they move only while the group's box is in
        // view. Within a visible group they move even for a drift that is itself out of view.
        if (Outside(*camera, group->BoxMin, group->BoxMax))
            continue;
        for (SAND_DRIFT* drift : group->Members) {
            if (drift->HideCount >= 1) {
                drift->Fade = std::min(drift->Fade + dt, kFadeSeconds);
                // The exact comparison works because std::min returns kFadeSeconds itself once the
                // sum reaches it. A fully faded drift adds no vertices at all.
                if (drift->Fade == kFadeSeconds)
                    continue;
            } else {
                drift->Fade = std::max(drift->Fade - dt, 0.0f);
            }
            if (drift->PointCount <= 0 || Outside(*camera, drift->BoxMin, drift->BoxMax))
                continue;
            // Two drifts are joined by repeating the last vertex and the next first vertex with W
            // at 0, so the connecting segment has no width. Drifts of 3 and 4 points give 3 + 2 +
            // 4 = 9 vertices in the list.
            if (!m_FrameStrip.empty()) {
                SANDDRIFT_VERTEX last = m_FrameStrip.back();
                SANDDRIFT_VERTEX first = drift->Vertices[0];
                last.W = 0.0f;
                first.W = 0.0f;
                m_FrameStrip.push_back(last);
                m_FrameStrip.push_back(first);
            }
            // The factor is 1 / 15 and must follow kFadeSeconds. A Fade of 7.5 halves the density.
            // The copy is scaled, so the drift's own vertices keep their full value.
            const float scale = 1.0f - drift->Fade * 0.06666667f;
            for (int32 i = 0; i < drift->PointCount; ++i) {
                SANDDRIFT_VERTEX v = drift->Vertices[static_cast<size_t>(i)];
                v.Density *= scale;
                m_FrameStrip.push_back(v);
            }
        }
    }
}

GROUNDEFFECT_GROUP<FOGBANK>* CGroundEffectManager::FindOrCreateFogGroup(int32 key)
{
    for (GROUNDEFFECT_GROUP<FOGBANK>* group : m_FogGroups)
        if (group->Key == key)
            return group;
    auto* group = new GROUNDEFFECT_GROUP<FOGBANK>;
    group->Key = key;
    EmptyBox(group->BoxMin, group->BoxMax);
    m_FogGroups.push_back(group);
    return group;
}

// Draws a number of random candidates from the density and the area, drops those inside an older
// fogbank of the same key, and sets the rest on the ground or on a lake. The group is looked up
// before the checks, so a refused request can leave an empty group behind, which is culled like
// any other empty box.
FOGBANK* CGroundEffectManager::CreateFogbank(int32 key, const int32 rectangle[4], const FOGBANK_SETTING& setting)
{
    GROUNDEFFECT_GROUP<FOGBANK>* group = FindOrCreateFogGroup(key);
    auto* terrain = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    const CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    if (!data || !rectangle)
        return nullptr;
    // Island files may be user maps: a reversed rectangle, a density that
    // is not a number and a rectangle beyond the terrain make nothing.
    const int64 x0 = rectangle[0], z0 = rectangle[1], x1 = rectangle[2], z1 = rectangle[3];
    if (x1 < x0 || z1 < z0 || !std::isfinite(setting.Density) || setting.Density < 0.0f)
        return nullptr;
    // 64-bit arithmetic, because the difference of two int32 corners can exceed int32: from
    // -2147483648 to 2147483647 is 4294967295.
    const int64 width = static_cast<int64>(x1) - x0;
    const int64 depth = static_cast<int64>(z1) - z0;
    const int64 extentX = GetTerrainTileCountX(*data, 1);
    const int64 extentZ = GetTerrainTileCountZ(*data, 1);
    // Only the part on the terrain counts towards the number of sprites, while their places below
    // come from the full rectangle. From -10 to 30 on a terrain of 100, 30 units count.
    const int64 clippedW = std::min<int64>(x1, extentX) - std::max<int64>(x0, 0);
    const int64 clippedD = std::min<int64>(z1, extentZ) - std::max<int64>(z0, 0);
    if (clippedW <= 0 || clippedD <= 0)
        return nullptr;
    // Worked out in double and capped before the cast, so a huge density can not overflow the
    // integer. A density of 0.25 on 20 by 10 units asks for 50 sprites.
    double wanted = std::trunc(double(setting.Density) * double(clippedD) * double(clippedW));
    if (wanted > double(kMaxFogSprites)) {
        CLogger::GetInstance()->Printf("Render", "GroundEffectManager", "CreateFogbank",
                                       "fogbank of key %d: %.0f sprites asked, %lld made", key, wanted,
                                       static_cast<long long>(kMaxFogSprites));
        wanted = double(kMaxFogSprites);
    }
    const int64 n = static_cast<int64>(wanted);
    auto* fogbank = new FOGBANK;
    fogbank->Key = key;
    fogbank->Setting = setting;
    std::memcpy(fogbank->Rectangle, rectangle, sizeof(fogbank->Rectangle));
    EmptyBox(fogbank->BoxMin, fogbank->BoxMax);
    fogbank->Sprites.reserve(static_cast<size_t>(n));
    fogbank->Motions.reserve(static_cast<size_t>(n));
    const float w = static_cast<float>(width);
    const float d = static_cast<float>(depth);
    const float cx = static_cast<float>(x0) + w * 0.5f;
    const float cz = static_cast<float>(z0) + d * 0.5f;
    // The factor is 1 / 32767, so a draw of 32767 gives about 1.
    auto rand01 = [] { return static_cast<float>(Platform::CrtRand()) * 0.00003051851f; };
    auto* lakes = dynamic_cast<CLakeManager*>(engine->GetManager(MANAGER_LAKE));
    const FOGBANK_SETTING& s = setting;
    for (int64 k = 0; k < n; ++k) {
        // Angle and radius give a point in the ellipse that fits the rectangle, so the rectangle's
        // corners stay bare. The radius is drawn evenly, which crowds sprites towards the centre.
        const float angle = rand01() * 6.2831855f;
        const float r = rand01();
        const float x = cx + std::cos(angle) * r * w * 0.5f;
        const float z = cz + std::sin(angle) * r * d * 0.5f;
        // The new fogbank is not in the group yet, so it is tested against older ones only. A
        // covered candidate is not drawn again; overlap makes the fogbank thinner.
        bool covered = false;
        for (const FOGBANK* older : group->Members) {
            const int32* o = older->Rectangle;
            covered = covered || (float(o[0]) <= x && x <= float(o[2]) && float(o[1]) <= z && z <= float(o[3]));
        }
        if (covered)
            continue;
        float h = data->GetTerrainHeight(x, z);
        // The first lake whose outline holds the point decides, and the sprite rests on whichever
        // is higher, the ground or the water level.
        if (lakes)
            for (const SLake* lake : lakes->GetLakes())
                if (PointInOutline(D3DXVECTOR2(x, z), *lake)) {
                    if (!(h > lake->m_Params.Level))
                        h = lake->m_Params.Level;
                    break;
                }
        // Heights below 0 count as 0, so no sprite lies lower than 0.5.
        h = std::max(h, 0.0f) + 0.5f;
        const float at[3] = {x, h, z};
        Grow(fogbank->BoxMin, fogbank->BoxMax, at, at);
        FOG_PARTICLE sprite;
        sprite.X = x;
        sprite.Y = h;
        sprite.Z = z;
        sprite.Size = s.SizeMin + rand01() * (s.SizeMax - s.SizeMin);
        sprite.R = s.Color[0];
        sprite.G = s.Color[1];
        sprite.B = s.Color[2];
        sprite.Alpha = 1.0f;
        FOG_PARTICLE_MOTION motion;
        // The factor is 1 / (2 pi), so that sin(t / Period) in AnimateFogbank repeats once per
        // lifetime: 4 seconds give a Period of about 0.637.
        motion.Period = (s.LifetimeMin + rand01() * (s.LifetimeMax - s.LifetimeMin)) * 0.15915494f;
        motion.Velocity = s.VelocityMin + rand01() * (s.VelocityMax - s.VelocityMin);
        motion.Deflection = s.DeflectionMin + rand01() * (s.DeflectionMax - s.DeflectionMin);
        motion.BaseX = x;
        motion.BaseY = h;
        motion.BaseZ = z;
        motion.Phase = rand01() * motion.Period * 6.2831855f;
        fogbank->Sprites.push_back(sprite);
        fogbank->Motions.push_back(motion);
    }
    // An empty fogbank is never listed, and DrawFogbanks relies on that when it takes the address
    // of the first sprite.
    if (fogbank->Sprites.empty()) {
        delete fogbank;
        return nullptr;
    }
    // The box so far holds sprite centres; the margin makes room for the largest sprite around
    // them.
    for (int32 i = 0; i < 3; ++i) {
        fogbank->BoxMin[i] -= s.SizeMax;
        fogbank->BoxMax[i] += s.SizeMax;
    }
    group->Members.push_back(fogbank);
    Grow(group->BoxMin, group->BoxMax, fogbank->BoxMin, fogbank->BoxMax);
    return fogbank;
}

// The fogbank must still be alive, since its key leads to the group. The group's box is then
// rebuilt from the remaining members.
void CGroundEffectManager::DeleteFogbank(FOGBANK* fogbank)
{
    if (!fogbank)
        return;
    GROUNDEFFECT_GROUP<FOGBANK>* group = FindOrCreateFogGroup(fogbank->Key);
    const auto found = std::find(group->Members.begin(), group->Members.end(), fogbank);
    if (found == group->Members.end())
        return;
    group->Members.erase(found);
    // The renderer reads fogbanks through this list, so the pointer has to go before the delete.
    m_VisibleFogbanks.erase(std::remove(m_VisibleFogbanks.begin(), m_VisibleFogbanks.end(), fogbank),
                            m_VisibleFogbanks.end());
    delete fogbank;
    EmptyBox(group->BoxMin, group->BoxMax);
    for (const FOGBANK* member : group->Members)
        Grow(group->BoxMin, group->BoxMax, member->BoxMin, member->BoxMax);
}

CTexture* CGroundEffectManager::SetFogTexture(const char* file)
{
    m_FogbankTexture = file ? file : "";
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (!textures)
        return m_FogBatch.SpriteTexture;
    if (m_FogBatch.SpriteTexture)
        textures->ReleaseTexture(m_FogBatch.SpriteTexture);
    m_FogBatch.SpriteTexture = textures->LoadTexture(m_FogbankTexture.c_str());
    return m_FogBatch.SpriteTexture;
}

// X is computed from BaseX and the time, not from the previous X, so no error builds up from frame
// to frame. Alpha is the sine moved from -1..1 to 0..1. Sprites and Motions run in parallel, one
// entry each per sprite.
void CGroundEffectManager::AnimateFogbank(FOGBANK& fogbank, float t)
{
    for (size_t k = 0; k < fogbank.Sprites.size(); ++k) {
        const FOG_PARTICLE_MOTION& m = fogbank.Motions[k];
        FOG_PARTICLE& sprite = fogbank.Sprites[k];
        sprite.X = std::sin(m.Velocity * t + m.Phase) * m.Deflection + m.BaseX;
        sprite.Alpha = (std::sin(t / m.Period + m.Phase) + 1.0f) * 0.5f;
    }
}

void CGroundEffectManager::UpdateFogbanks()
{
    // Cleared first, so that without a camera no fogbank of an earlier frame is drawn.
    m_VisibleFogbanks.clear();
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return;
    for (GROUNDEFFECT_GROUP<FOGBANK>* group : m_FogGroups) {
        if (Outside(*camera, group->BoxMin, group->BoxMax))
            continue;
        for (FOGBANK* fogbank : group->Members) {
            if (Outside(*camera, fogbank->BoxMin, fogbank->BoxMax))
                continue;
            AnimateFogbank(*fogbank, m_Time);
            m_VisibleFogbanks.push_back(fogbank);
        }
    }
}
