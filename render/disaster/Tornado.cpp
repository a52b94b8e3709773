/*
 * Runs a tornado: a funnel mesh with ribbons, orbiting dust, ground puffs, dirt decals and flying
 * wreckage, plus its darkening of sky and light. Create loads the assets and builds the meshes,
 * and SetPosition then places the foot and stores the ground height that the other steps read.
 * PrepareFrame advances marks, puffs and dust, Update moves the wreckage and submits visible
 * decals and objects, and Render draws funnel, puffs, dust and ribbons in that order. Objects,
 * states, pieces and marks come from pools and go back through RemoveWreckage, UpdateDirtMarks or
 * ReleaseAll.
 */
#include "render/disaster/Tornado.h"

#include "engine/base/Geometry3D.h"
#include "engine/base/Noise.h"
#include "engine/files/FileQueries.h"
#include "platform/CrtRandom.h"
#include "render/config/Camera.h"
#include "render/config/ConfigManager.h"
#include "render/config/RootConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/disaster/CloudLayer.h"
#include "render/disaster/DisasterCommon.h"
#include "render/disaster/DisasterManager.h"
#include "render/environment/AmbientMap.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/environment/WaterManager.h"
#include "render/renderers/Renderer.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace DisasterCommon;

namespace
{
constexpr float kPi = 3.14159265358979323846f;

const char* const kConstantNames[8] = {"cTornadoPosition",  "cTornadoPositionTop", "cTornadoSettings0",
                                       "cTornadoSettings1", "cTornadoRotation0",   "cTornadoRotation1",
                                       "cTornadoColor0",    "cTornadoColor1"};
// Indexes both kConstantNames and m_Constants, so the order here must match the order of the
// names.
enum
{
    C_POSITION,
    C_POSITION_TOP,
    C_SETTINGS0,
    C_SETTINGS1,
    C_ROTATION0,
    C_ROTATION1,
    C_COLOUR0,
    C_COLOUR1
};

// (x, z) turned by the rotation matrix about y of the angle, as a row vector.
void TurnY(float& x, float& z, float angle)
{
    // Both results are computed before either is stored, since each needs the old x and z. A
    // quarter turn takes (1, 0) to (0, -1); callers pass negative angles to turn +x towards +z.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float tx = x * c + z * s;
    const float tz = -x * s + z * c;
    x = tx;
    z = tz;
}

// Scales v to length 1 in place; a zero vector stays zero instead of becoming NaN.
void Normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f)
        for (int32 k = 0; k < 3; ++k)
            v[k] /= length;
}

// Null without an engine, without that manager, or when the manager has another type, so callers
// need a single test.
template <class T>
T* ManagerOf(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

// The element size follows the list's type, so the ribbons' uint32 lists give four-byte indices.
// An empty list gives no buffer, and DrawMesh skips a draw whose buffer is null.
template <class T>
CIndexBuffer* MakeIndexBuffer(CBufferManager* buffers, const std::vector<T>& indices)
{
    if (!buffers || indices.empty())
        return nullptr;
    BUFFER_DESC description;
    description.Size = static_cast<int32>(indices.size() * sizeof(T));
    description.ElementSize = static_cast<int32>(sizeof(T));
    return buffers->CreateIndexBuffer(description, indices.data());
}

// The stride is in bytes and must equal the floats per vertex times four: 32 for the funnel's
// eight floats, 48 for the ribbons' twelve.
CVertexBuffer* MakeVertexBuffer(CBufferManager* buffers, const std::vector<float>& vertices, int32 stride)
{
    if (!buffers || vertices.empty())
        return nullptr;
    BUFFER_DESC description;
    description.Size = static_cast<int32>(vertices.size() * sizeof(float));
    description.ElementSize = stride;
    return buffers->CreateVertexBuffer(description, vertices.data());
}
} // namespace

CTornadoEffect::CTornadoEffect() = default;

CTornadoEffect::~CTornadoEffect()
{
    ReleaseAll();
}

// Gives back textures, buffers, decals and pooled pieces. Pointers are cleared as their resources
// go, so BuildMeshes can create buffers again and a second call does not release a texture twice.
void CTornadoEffect::ReleaseAll()
{
    if (auto* textures = ManagerOf<CTextureManager>(m_pEngine, MANAGER_TEXTURE)) {
        for (CTexture** texture : {&m_pNoiseVolume, &m_pDustTexture, &m_pFadeOutTexture})
            if (*texture) {
                textures->ReleaseTexture(*texture);
                *texture = nullptr;
            }
    }
    if (auto* buffers = ManagerOf<CBufferManager>(m_pEngine, MANAGER_BUFFER)) {
        buffers->DestroyVertexBuffer(m_pFunnelVertices);
        buffers->DestroyIndexBuffer(m_pFunnelIndices);
        buffers->DestroyVertexBuffer(m_pRibbonVertices);
        for (CIndexBuffer*& indices : m_pRibbonIndices) {
            buffers->DestroyIndexBuffer(indices);
            indices = nullptr;
        }
    }
    m_pFunnelVertices = nullptr;
    m_pFunnelIndices = nullptr;
    m_pRibbonVertices = nullptr;
    auto* decals = ManagerOf<CTerrainDecalManager>(m_pEngine, MANAGER_TERRAINDECAL);
    // A mark returns to the pool even when the decal manager is gone; only the decal's release
    // depends on it.
    for (SDirtMark* mark : m_DirtMarks) {
        if (decals)
            decals->ReleaseDecal(mark->decal);
        m_DirtPool.Free(mark);
    }
    m_DirtMarks.clear();
    // Every piece's configuration goes back to the configuration manager.
    while (!m_Wreckage.empty())
        RemoveWreckage(m_Wreckage.size() - 1);
}

// May be called again: textures and shader are loaded only while their pointers are null, but the
// mesh lists are rebuilt and the dust starts over.
int32 CTornadoEffect::Create(CRenderEngine* engine)
{
    m_pEngine = engine;
    if (auto* textures = ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE)) {
        if (!m_pNoiseVolume)
            m_pNoiseVolume = textures->LoadTexture(kNoiseTexture);
        if (!m_pDustTexture)
            m_pDustTexture = textures->LoadTexture(kDustTexture);
        if (!m_pFadeOutTexture)
            m_pFadeOutTexture = textures->LoadTexture(kFadeOutTexture);
    }
    if (auto* shaders = ManagerOf<CShaderManager>(engine, MANAGER_SHADER); shaders && !m_pShader)
        m_pShader = shaders->LoadShader(kShader, nullptr, true);
    if (CConstantsCache* constants = ConstantsOf(engine))
        for (int32 i = 0; i < 8; ++i)
            m_Constants[i] = constants->RegisterConstant(
                kConstantNames[i], i == C_ROTATION0 || i == C_ROTATION1 ? CT_MATRIX : CT_VECTOR, 1);
    BuildMeshes();
    // UpdateDust uses one index for both lists, so they must keep the same length.
    m_DustSprites.assign(kDustCount, TORNADO_SPRITE());
    m_DustStates.assign(kDustCount, SDustState());
    StartDust();
    return 1;
}

// Builds a grid of R rings with S + 1 columns and, from it, the ribbons. R must be at least 2,
// because the ring fraction divides by R - 1, and S must be even, because the ribbon lists are
// filled in pairs from both sides and DrawFunnel counts on S * 12 indices per ring.
void CTornadoEffect::BuildMeshes()
{
    const int32 R = m_Rings;
    const int32 S = m_Segments;
    m_FunnelVertices.clear();
    m_FunnelVertices.reserve(static_cast<size_t>(R * (S + 1) * 8));
    for (int32 r = 0; r < R; ++r)
        for (int32 s = 0; s <= S; ++s) {
            // Column S repeats the place of column 0 but has u = 1, so the texture closes at the
            // seam instead of running backwards across the last segment.
            const float u = static_cast<float>(s) / static_cast<float>(S);
            // The power packs rings closer together near the ground: half way through the rings v
            // is about 0.31. DrawFunnel inverts this curve to find the ring at eye height.
            const float v = std::pow(static_cast<float>(r) / static_cast<float>(R - 1), 1.7f);
            const float a = 2.0f * kPi * u;
            // Position on a cylinder of radius 1 and height 1, outward normal, then texture
            // coordinates.
            const float vertex[8] = {std::cos(a), v, std::sin(a), std::cos(a), 0.0f, std::sin(a), u, v};
            m_FunnelVertices.insert(m_FunnelVertices.end(), vertex, vertex + 8);
        }
    m_FunnelIndices.clear();
    for (int32 r = 0; r + 1 < R; ++r)
        for (int32 s = 0; s < S; ++s) {
            // b lies on the lower ring and c straight above it. With S = 4, r = 1 and s = 2 they
            // are 7 and 12. The 16-bit indices limit the grid to 65536 vertices.
            const uint16 b = static_cast<uint16>(s + r * (S + 1));
            const uint16 c = static_cast<uint16>(s + (r + 1) * (S + 1));
            const uint16 quad[6] = {b, c, static_cast<uint16>(b + 1), static_cast<uint16>(b + 1), c,
                                    static_cast<uint16>(c + 1)};
            m_FunnelIndices.insert(m_FunnelIndices.end(), quad, quad + 6);
        }

    // Four ribbon vertices per grid vertex.
    m_RibbonVertices.clear();
    m_RibbonVertices.reserve(static_cast<size_t>(R * (S + 1) * 4 * 12));
    for (int32 r = 0; r < R; ++r)
        for (int32 s = 0; s <= S; ++s) {
            const float* grid = &m_FunnelVertices[static_cast<size_t>((s + r * (S + 1)) * 8)];
            const float* n = grid + 3;
            // Noise is sampled by position and not by u, so the two seam columns get matching
            // widths. A noise value of -1 gives a width of 0.5, 0 gives 1.75 and 1 gives 3.
            const float k = FractalNoise(grid[0] * 5.0f, grid[1] * 5.0f, grid[2] * 5.0f, 2);
            const float w = (k + 1.0f) * 1.25f + 0.5f;
            // The horizontal tangent of the ring, at right angles to the normal.
            const float t[3] = {n[2], 0.0f, -n[0]};
            const float up[3] = {0.0f, 1.0f, 0.0f};
            // Rows 0 and 1 are the two sides of an upright ribbon, spread along the tangent; rows
            // 2 and 3 are those of a ribbon round the ring, spread upwards. In each pair the first
            // row stays on the grid with edge 1 and the second moves out by w with edge 0. The
            // coordinate runs along the ribbon, by ring for the upright pair and by column for the
            // other.
            const struct
            {
                const float* direction;
                float width, coordinate, edge;
            } rows[4] = {{t, 0.0f, static_cast<float>(r) * 0.2f, 1.0f},
                         {t, w, static_cast<float>(r) * 0.2f, 0.0f},
                         {up, 0.0f, static_cast<float>(s) * 0.5f, 1.0f},
                         {up, w, static_cast<float>(s) * 0.5f, 0.0f}};
            // Six floats of position and normal, three of direction and three single values make
            // the twelve floats, or 48 bytes, given as the stride below.
            for (const auto& row : rows) {
                m_RibbonVertices.insert(m_RibbonVertices.end(), grid, grid + 6);
                m_RibbonVertices.insert(m_RibbonVertices.end(), row.direction, row.direction + 3);
                m_RibbonVertices.push_back(row.width);
                m_RibbonVertices.push_back(row.coordinate);
                m_RibbonVertices.push_back(row.edge);
            }
        }
    // Joins rows 0 and 1 of a grid vertex to the same rows one ring higher, so r + 1 must still be
    // a ring.
    const auto vertical = [S](std::vector<uint32>& out, int32 r, int32 s) {
        const uint32 g = static_cast<uint32>(s + r * (S + 1));
        const uint32 h = g + static_cast<uint32>(S + 1);
        const uint32 piece[6] = {4 * g, 4 * g + 1, 4 * h, 4 * h, 4 * g + 1, 4 * h + 1};
        out.insert(out.end(), piece, piece + 6);
    };
    // Joins rows 2 and 3 of column s to those of column s + 1, which start at 4 * g + 6. s must be
    // below S, or the quad would run into the next ring.
    const auto horizontal = [S](std::vector<uint32>& out, int32 r, int32 s) {
        const uint32 g = static_cast<uint32>(s + r * (S + 1));
        const uint32 piece[6] = {4 * g + 2, 4 * g + 6, 4 * g + 3, 4 * g + 3, 4 * g + 6, 4 * g + 7};
        out.insert(out.end(), piece, piece + 6);
    };
    // Walks from the seam round both sides at once. With S = 8 the horizontal pieces come in the
    // order 0, 7, 1, 6, 2, 5, 3, 4. Each step adds four quads of six indices, so a ring takes S /
    // 2 * 24 = S * 12.
    const auto ring = [&](std::vector<uint32>& out, int32 r) {
        for (int32 f = 0; f < S / 2; ++f) {
            vertical(out, r, f);
            horizontal(out, r, f);
            vertical(out, r, S - f);
            horizontal(out, r, S - f - 1);
        }
    };
    for (std::vector<uint32>& order : m_RibbonIndices)
        order.clear();
    // The same rings are stored bottom-up and top-down, so that DrawFunnel can draw any run of
    // rings from the bottom or from the top as a plain prefix of one list.
    for (int32 r = 0; r + 1 < R; ++r)
        ring(m_RibbonIndices[RIBBONS_RISING], r);
    for (int32 r = R - 2; r >= 0; --r)
        ring(m_RibbonIndices[RIBBONS_FALLING], r);
    // Pieces round the rings without the upright ones; DrawFunnel adds them when the camera is
    // close.
    for (int32 r = 0; r + 1 < R; ++r)
        for (int32 s = 0; s < S; ++s)
            horizontal(m_RibbonIndices[RIBBONS_ACROSS], r, s);

    auto* buffers = ManagerOf<CBufferManager>(m_pEngine, MANAGER_BUFFER);
    // Buffers are created only while there are none. A changed ring or segment count therefore
    // needs ReleaseAll first, or the draw counts would no longer fit the old buffers.
    if (buffers && !m_pFunnelVertices) {
        m_pFunnelVertices = MakeVertexBuffer(buffers, m_FunnelVertices, 32);
        m_pFunnelIndices = MakeIndexBuffer(buffers, m_FunnelIndices);
        m_pRibbonVertices = MakeVertexBuffer(buffers, m_RibbonVertices, 48);
        for (int32 i = 0; i < 3; ++i)
            m_pRibbonIndices[i] = MakeIndexBuffer(buffers, m_RibbonIndices[i]);
    }
}

void CTornadoEffect::StartDust()
{
    // Each state starts a new turn in its first frame.
    for (SDustState& state : m_DustStates) {
        state.period = Uniform(3.0f, 10.0f);
        // An age of one to two periods is already past the end of the turn, and the varying excess
        // starts the sprites at different phases.
        state.age = state.period * Uniform(1.0f, 2.0f);
    }
}

// Land height at a point, with the sea bed raised to 0 and 0 without terrain; a result of 0 is
// therefore treated as water by the wreckage and the colours.
float CTornadoEffect::GroundAt(float x, float z) const
{
    auto* terrain = ManagerOf<CTerrainManager>(m_pEngine, MANAGER_TERRAIN);
    if (!terrain || !terrain->HasTerrain())
        return 0.0f;
    const float height = terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(x), CTerrainManager::ToFixed(z));
    return height > 0.0f ? height : 0.0f;
}

// Moves the foot and drags the funnel's top behind it. The y passed in is ignored and replaced by
// the ground height. m_TrailingTop holds x and z, in that order.
void CTornadoEffect::SetPosition(const float position[3])
{
    m_Position[0] = position[0];
    m_Position[2] = position[2];
    const float dx = m_TrailingTop[0] - m_Position[0];
    const float dz = m_TrailingTop[1] - m_Position[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    // The top stays within 10 units of the foot and closes in by one unit per second: 12 units
    // away with dt = 0.1 becomes 9.9.
    const float d = std::max(std::min(length, 10.0f) - FrameSeconds(m_pEngine), 0.0f);
    // The division needs a length above 0; a top exactly over the foot stays there.
    if (length > 0.0f) {
        m_TrailingTop[0] = m_Position[0] + dx / length * d;
        m_TrailingTop[1] = m_Position[2] + dz / length * d;
    } else {
        m_TrailingTop[0] = m_Position[0];
        m_TrailingTop[1] = m_Position[2];
    }
    m_GroundHeight = GroundAt(m_Position[0], m_Position[2]);
    m_Position[1] = m_GroundHeight;
}

// Ramp over the distance to the foot, with start and range given as fractions of the influence
// radius. Returns -1 without a camera or manager, which AddLightingModifiers tests for.
float CTornadoEffect::DistanceRamp(float start, float range) const
{
    CCamera* camera = Camera(m_pEngine);
    CDisasterManager* manager = Manager(m_pEngine);
    if (!camera || !manager)
        return -1.0f;
    const float R = m_InfluenceRadius;
    const float h = manager->GetEnvironment().m_CloudHeight;
    const float d1 = HorizontalDistance(camera->GetTarget(), m_Position[0], m_Position[2]);
    const float d2 = HorizontalDistance(camera->GetPosition(), m_Position[0], m_Position[2]);
    const float q = h > 0.0f ? Clamp01(camera->GetPosition()[1] / h) : 1.0f;
    // The higher the camera, the more its own distance counts beside that of its target, up to
    // half. With the target 10 and the camera 30 away the result is 10 at height 0, and 20 from
    // half the cloud height up.
    const float l = std::min(q, 0.5f);
    return Ramp((1.0f - l) * d1 + std::max(d1, d2) * l, start * R, range * R);
}

// Lays a dirt decal whenever the foot has moved far enough over land, then ages and fades the
// existing ones.
void CTornadoEffect::UpdateDirtMarks(float dt)
{
    const float x = m_Position[0];
    const float z = m_Position[2];
    auto* decals = ManagerOf<CTerrainDecalManager>(m_pEngine, MANAGER_TERRAINDECAL);
    if (m_GroundHeight >= 0.5f && decals) {
        const float dx = x - m_LastMark[0];
        const float dz = z - m_LastMark[1];
        if (!m_HasLastMark || std::sqrt(dx * dx + dz * dz) >= m_DirtSpacing) {
            // If no decal can be created, m_LastMark stays put and the next frame tries again.
            if (CTerrainDecalRenderObject* decal = decals->CreateDecal(kDirtTexture)) {
                const float a = Uniform(0.8f, 1.5f);
                const float b = Uniform(0.8f, 1.5f);
                // One of four quarter turns, so the few texture pieces look less alike.
                const float turn = -std::floor(Uniform(0.0f, 4.0f)) * kPi * 0.5f;
                const float cx = x + Uniform(-1.5f, 1.5f);
                const float cz = z + Uniform(-1.5f, 1.5f);
                float corners[4][2] = {{-a, -b}, {a, -b}, {-a, b}, {a, b}};
                for (auto& corner : corners) {
                    // Turned about the origin before the centre is added; the other way round the
                    // decal would swing about the world's origin.
                    TurnY(corner[0], corner[1], turn);
                    corner[0] += cx;
                    corner[1] += cz;
                }
                static const float kQuarters[4][4] = {
                    {0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f}};
                // Picks one quarter of the texture, as left, top, right and bottom coordinates.
                const float* quarter = kQuarters[Platform::CrtRand() % 4];
                // Three corners span the decal: c0, c1 and c2.
                const float spanned[9] = {corners[0][0], 0.0f, corners[0][1], corners[1][0], 0.0f,
                                          corners[1][1], corners[2][0], 0.0f, corners[2][1]};
                decals->UpdateDecalGeometry(decal, spanned, quarter);
                SDirtMark* mark = m_DirtPool.Allocate();
                *mark = SDirtMark();
                mark->decal = decal;
                mark->position[0] = cx;
                mark->position[1] = m_GroundHeight;
                mark->position[2] = cz;
                // Half the rectangle's diagonal, which the turn does not change. Update uses it as
                // the radius of the culling sphere.
                mark->radius = std::sqrt(a * a + b * b);
                mark->life = m_DirtLifetime;
                m_DirtMarks.push_back(mark);
                m_HasLastMark = true;
                m_LastMark[0] = x;
                m_LastMark[1] = z;
                m_DirtSpacing = Uniform(0.8f, 1.8f);
            }
        }
    }
    // The index advances only past marks that are kept, because erasing moves the next mark into
    // the current place.
    for (size_t i = 0; i < m_DirtMarks.size();) {
        SDirtMark* mark = m_DirtMarks[i];
        mark->life -= dt;
        if (mark->life <= 0.0f) {
            if (decals)
                decals->ReleaseDecal(mark->decal);
            m_DirtPool.Free(mark);
            m_DirtMarks.erase(m_DirtMarks.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Fades over the last five seconds of life: 2.5 seconds left gives an alpha of 0.5.
        if (mark->life * 0.2f < 1.0f && mark->decal)
            mark->decal->m_Colour[3] = mark->life * 0.2f;
        ++i;
    }
}

// Spawns, ages and culls the ground puffs. m_PuffSprites and m_PuffLives are parallel and must
// grow and shrink together.
void CTornadoEffect::UpdatePuffs(float dt)
{
    m_PuffSpawnTimer -= dt;
    // At most one puff per call, however long the frame. Over water the timer goes on falling, so
    // a puff appears at once when the foot reaches land.
    if (m_PuffSpawnTimer <= 0.0f && m_GroundHeight > 0.5f) {
        TORNADO_SPRITE puff;
        puff.x = m_Position[0] + Uniform(-3.0f, 3.0f);
        puff.z = m_Position[2] + Uniform(-3.0f, 3.0f);
        puff.size = Uniform(0.6f, 1.5f);
        puff.y = GroundAt(puff.x, puff.z) + puff.size * 0.3f;
        puff.rotation = Uniform(0.0f, 2.0f * kPi);
        m_PuffSprites.push_back(puff);
        m_PuffLives.push_back(m_PuffLifetime);
        m_PuffSpawnTimer = Uniform(0.02f, 0.08f);
    }
    float wx = 0.0f;
    float wz = 1.0f;
    if (const CAmbientMap* map = AmbientMap(m_pEngine); map && !map->IsInactive()) {
        const AMBIENT_SETTINGS& current = map->GetCurrent();
        wx = current.Wind[0] * current.WindFactor1;
        wz = current.Wind[1] * current.WindFactor1;
    }
    float screenWind = 0.0f;
    if (CCamera* camera = Camera(m_pEngine)) {
        const D3DXMATRIX& view = camera->GetView();
        // The wind along the view's x axis, which turns the puffs according to their motion on the
        // screen.
        screenWind = view._11 * wx + view._31 * wz;
    }
    const float L = m_PuffLifetime;
    size_t kept = 0;
    // Compacts in place: living puffs are copied down to index kept, which is never ahead of i, so
    // nothing unread is overwritten. The resize afterwards cuts off the dead tail.
    for (size_t i = 0; i < m_PuffSprites.size(); ++i) {
        float& life = m_PuffLives[i];
        TORNADO_SPRITE& puff = m_PuffSprites[i];
        life -= dt;
        if (life <= 0.0f)
            continue;
        // Fade in over the first tenth of the life, out over the rest; a
        // lifetime of 0 leaves nothing to show.
        float shown = 0.0f;
        if (L > 0.0f)
            shown = life > 0.9f * L ? 1.0f - (life - 0.9f * L) / (0.1f * L) : life / (0.9f * L);
        // Peak opacity is 0.2. With a lifetime of 1, a puff with 0.95 left and one with 0.45 left
        // are both at half of that.
        puff.alpha = 0.2f * shown;
        puff.rotation -= dt * 0.2f * screenWind;
        puff.y += dt * 0.02f;
        puff.x += dt * 0.05f * wx;
        puff.z += dt * 0.05f * wz;
        puff.word0 = 0.0f;
        puff.word1 = 0.0f;
        m_PuffSprites[kept] = puff;
        m_PuffLives[kept] = life;
        ++kept;
    }
    m_PuffSprites.resize(kept);
    m_PuffLives.resize(kept);
    m_PuffsVisible = false;
    if (!m_PuffSprites.empty()) {
        // Starting from a bare centre is enough, because the loop widens the box by the size of
        // each puff, the first included.
        float low[3] = {m_PuffSprites[0].x, m_PuffSprites[0].y, m_PuffSprites[0].z};
        float high[3] = {low[0], low[1], low[2]};
        for (const TORNADO_SPRITE& puff : m_PuffSprites) {
            const float p[3] = {puff.x, puff.y, puff.z};
            for (int32 k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], p[k] - puff.size);
                high[k] = std::max(high[k], p[k] + puff.size);
            }
        }
        // Puffs are culled by their own box, as they stay behind when the funnel moves on; Render
        // reads the result.
        m_PuffsVisible = !IsBoxOutside(Camera(m_pEngine), low, high);
    }
}

// Moves each dust particle on a spiral round the present foot and writes its sprite. A particle
// past its period gets a new place, speed and size first.
void CTornadoEffect::UpdateDust(float dt)
{
    const float inner = m_DustInnerRadius;
    const float outer = m_DustOuterRadius;
    const float span = outer - inner;
    const float fx = m_Position[0];
    const float fz = m_Position[2];
    for (size_t i = 0; i < m_DustStates.size(); ++i) {
        SDustState& state = m_DustStates[i];
        state.age += dt;
        if (state.age >= state.period) {
            state.age -= state.period;
            const float P = Uniform(3.0f, 10.0f);
            state.period = P;
            // The time left over may exceed the new, shorter period, so it is wrapped. An age of
            // 17 with an old period of 9 leaves 8, and a new period of 5 makes that 3.
            state.age -= P * std::floor(state.age / P);
            const float h = Uniform(0.0f, 1.0f);
            state.angle = Uniform(0.0f, 2.0f * kPi);
            // h sets the distance from the foot, so particles that start near the inner edge are
            // up to twice as fast, and the next line also makes them larger.
            state.angularSpeed = (2.0f - h) * Uniform(0.1f, 0.5f);
            state.size = ((1.0f - h) * (1.0f - h) * 0.4f + 0.6f) * Uniform(m_DustSizeMin, m_DustSizeMax);
            // The root moves starts outwards: h = 0.25 already lies half way between the two
            // radii.
            const float radius = inner + std::sqrt(h) * span;
            state.x = fx + radius * std::cos(state.angle);
            state.z = fz + radius * std::sin(state.angle);
            state.height = Uniform(0.0f, 0.5f);
            state.smallestRadius = Uniform(inner, inner + 1.0f);
        }
        // Measured from the current foot, so dust is left behind by a moving tornado and drawn in
        // again.
        float ox = state.x - fx;
        float oz = state.z - fz;
        const float dist = std::sqrt(ox * ox + oz * oz);
        // The orbit tightens as it turns but stops at the particle's own smallest radius; a
        // particle that the foot has run over is pushed out to it.
        const float radius = std::max(dist - state.angularSpeed * dt * 1.3f, state.smallestRadius);
        if (dist > 0.0f) {
            ox *= radius / dist;
            oz *= radius / dist;
        } else {
            ox = radius;
            oz = 0.0f;
        }
        TurnY(ox, oz, -2.5f * state.angularSpeed * dt);
        state.x = fx + ox;
        state.z = fz + oz;
        // A zero-wide orbit band counts as the inner edge.
        const float e = span > 0.0f ? (radius - inner) / span : 0.0f;
        const float P = state.period;
        TORNADO_SPRITE& sprite = m_DustSprites[i];
        sprite.x = state.x;
        sprite.z = state.z;
        sprite.y = state.height + state.age * (1.0f - e) * 0.2f + GroundAt(state.x, state.z);
        const float half = P * 0.5f;
        // phase is 1 at both ends of the turn and 0 in the middle, so the sprite appears and
        // vanishes at zero alpha. With P = 4 and age 1, phase is 0.5 and the factor 0.875. The
        // second factor falls from 1 at the inner edge to 0.1 at the outer.
        const float phase = half > 0.0f ? std::fabs((state.age - half) / half) : 1.0f;
        sprite.alpha = (1.0f - phase * phase * phase) * ((1.0f - e) * 0.9f + 0.1f);
        sprite.size = (P > 0.0f ? state.age / P + 1.0f : 1.0f) * 0.5f * state.size;
    }
    if (CCamera* camera = Camera(m_pEngine)) {
        const float* eye = camera->GetPosition();
        const auto distance = [eye](const TORNADO_SPRITE& s) {
            const float d[3] = {s.x - eye[0], s.y - eye[1], s.z - eye[2]};
            return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        };
        // Nearest first, by squared distance, which gives the same order as the true one. Sorting
        // breaks the link between sprite i and state i, which does no harm because the loop above
        // rewrites position, alpha and size of each sprite in the next frame.
        std::stable_sort(m_DustSprites.begin(), m_DustSprites.end(),
                         [&](const TORNADO_SPRITE& a, const TORNADO_SPRITE& b) { return distance(a) < distance(b); });
    }
}

// Gives the cloud layer its storm and darkens storm and sky by the camera's distance. The early
// return also means that DistanceRamp cannot give its -1 here.
void CTornadoEffect::Darken()
{
    CCamera* camera = Camera(m_pEngine);
    CDisasterManager* manager = Manager(m_pEngine);
    if (!camera || !manager)
        return;
    const float R = m_InfluenceRadius;
    const float x = m_Position[0];
    const float z = m_Position[2];
    DisasterEnvironment& environment = manager->GetEnvironment();
    const float h = environment.m_CloudHeight;
    if (CDisasterCloudLayer* clouds = CloudLayer(m_pEngine)) {
        const float minimum[3] = {x - R, h - 1.0f, z - R};
        const float maximum[3] = {x + R, h + 1.0f, z + R};
        if (!IsBoxOutside(camera, minimum, maximum)) {
            // The same layout as in CStormEffect: inner radius, outer radius, their difference and
            // the strength. They are fixed and do not follow m_InfluenceRadius.
            static const float kSettings[4] = {14.5f, 45.0f, 30.5f, 1.0f};
            clouds->SetStorm(1.0f, 17.0f, kSettings, x, z);
        }
    }
    const float q = h > 0.0f ? Clamp01(camera->GetPosition()[1] / h) : 1.0f;
    const float t = DistanceRamp(0.15f, 0.65f);
    // The height factor stays at 1 until the camera passes about 0.71 of the cloud height, then
    // falls to 0 at the clouds; at 0.9 it is 0.35.
    manager->RaiseStormDarkness(std::min((1.0f - q) * 3.5f, 1.0f) * (1.0f - t));
    LowerSkyBrightness(m_pEngine, Clamp01(1.0f - 0.87f * (1.0f - t)));
}

// Works on the foot and ground height last stored by SetPosition, so a new position must be set
// before this call to count in the same frame.
void CTornadoEffect::PrepareFrame()
{
    const float dt = FrameSeconds(m_pEngine);
    UpdateDirtMarks(dt);
    UpdatePuffs(dt);
    UpdateDust(dt);
    Darken();
}

// Moves the wreckage even without a camera; submitting decals and objects needs one.
void CTornadoEffect::Update()
{
    ++m_Updates;
    UpdateWreckage();
    CCamera* camera = Camera(m_pEngine);
    if (!camera)
        return;
    if (auto* decalRenderer = m_pEngine->GetRenderer(RENDERER_TERRAINDECAL))
        for (SDirtMark* mark : m_DirtMarks) {
            const D3DXVECTOR3 centre(mark->position[0], mark->position[1], mark->position[2]);
            if (mark->decal && camera->ClassifySphere(centre, mark->radius) != kBoxOutside)
                decalRenderer->AddObject(mark->decal);
        }
    for (SWreckage* piece : m_Wreckage) {
        RENDERENGINE::CObject* object = piece->object;
        if (!object || !object->m_pState)
            continue;
        const float* position = object->m_pState->m_Position;
        D3DXVECTOR3 centre(position[0], position[1], position[2]);
        float radius = 0.0f;
        if (object->m_pConfig) {
            const float* offset = object->m_pConfig->GetCenter();
            centre += D3DXVECTOR3(offset[0], offset[1], offset[2]);
            radius = object->m_pState->m_Scale * object->m_pConfig->GetRadius();
        }
        // The sphere test comes first, so Prepare is not called for pieces out of view.
        if (camera->ClassifySphere(centre, radius) == kBoxOutside || object->Prepare() != 1)
            continue;
        object->Execute(0);
        if (object->IsConfigReady())
            object->FinishFrame();
    }
}

// A negative handle marks a constant that is not registered and is skipped; SetMatrix does the
// same.
void CTornadoEffect::SetVector(int32 constant, const float value[4])
{
    CConstantsCache* constants = ConstantsOf(m_pEngine);
    if (constants && m_Constants[constant] >= 0)
        constants->SetVectorsIfDifferent(m_Constants[constant], value, 1);
}

void CTornadoEffect::SetMatrix(int32 constant, const float value[16])
{
    CConstantsCache* constants = ConstantsOf(m_pEngine);
    if (constants && m_Constants[constant] >= 0)
        constants->SetMatrixIfDifferent(m_Constants[constant], value);
}

// Draws the first count indices of a list, not count triangles, which lets DrawFunnel draw part of
// a ribbon list. Missing resources or a count of 0 draw nothing.
void CTornadoEffect::DrawMesh(CVertexBuffer* vertices, CIndexBuffer* indices, int32 technique, int32 count)
{
    CDirect3D* device = m_pEngine ? m_pEngine->m_pDevice : nullptr;
    if (!vertices || !indices || !m_pShader || !device || count <= 0)
        return;
    // Recorded once the checks have passed, whether or not the technique has passes; Render clears
    // the list at its start.
    m_LastDraws.push_back({technique, count});
    vertices->Bind(0);
    indices->Bind();
    const uint32 vertexCount = static_cast<uint32>(vertices->GetSize() / std::max(vertices->GetStride(), 1));
    const int32 passes = m_pShader->BeginTechnique(technique);
    for (int32 pass = 0; pass < passes; ++pass) {
        // A pass that did not begin must not be ended, so both the draw and EndPass are skipped.
        if (m_pShader->BeginPass(pass, 1) != 1)
            continue;
        device->DrawIndexed(PT_TRIANGLELIST, static_cast<uint32>(count), 0, vertexCount, 0, 1, 0);
        m_pShader->EndPass();
    }
    if (passes > 0)
        m_pShader->EndTechnique();
}

// Sets the shared textures and colours, then draws. DrawFunnel runs twice, so that puffs and dust
// come after the funnel's body and before its ribbons.
void CTornadoEffect::Render()
{
    m_LastDraws.clear();
    CCamera* camera = Camera(m_pEngine);
    if (!m_pShader || !camera)
        return;
    const float x = m_Position[0];
    const float z = m_Position[2];
    const float ground = m_GroundHeight;
    // Half-width of the box: the wider of the dust orbit and the funnel, plus one unit of margin.
    const float c = std::max(m_DustSizeMax + m_DustOuterRadius, m_BaseRadius + m_TopRadiusFactor) + 1.0f;
    const float low[3] = {x - c, ground - 2.0f, z - c};
    const float high[3] = {x + c, ground + m_FunnelHeight, z + c};
    const bool visible = !IsBoxOutside(camera, low, high);

    // The shared texture slots stop at 15: the tornado takes 4, 5 and 6.
    if (CConstantsCache* constants = ConstantsOf(m_pEngine)) {
        constants->SetTexture(constants->RegisterConstant("cTexture4", CT_TEXTURE, 1), m_pNoiseVolume);
        constants->SetTexture(constants->RegisterConstant("cTexture5", CT_TEXTURE, 1), m_pFadeOutTexture);
        constants->SetTexture(constants->RegisterConstant("cTexture6", CT_TEXTURE, 1), m_pDustTexture);
    }
    const float position[4] = {x, ground, z, 0.0f};
    SetVector(C_POSITION, position);
    const float dt = FrameSeconds(m_pEngine);
    // Moves towards the land or water colours at 0.2 per second, so a full change takes five
    // seconds after the foot crosses the shore.
    m_LandBlend = ground <= 0.05f ? std::max(m_LandBlend - 0.2f * dt, 0.0f) : std::min(m_LandBlend + 0.2f * dt, 1.0f);
    float colour0[4];
    float colour1[4];
    for (int32 k = 0; k < 4; ++k) {
        colour0[k] = m_WaterColour0[k] + (m_LandColour0[k] - m_WaterColour0[k]) * m_LandBlend;
        colour1[k] = m_WaterColour1[k] + (m_LandColour1[k] - m_WaterColour1[k]) * m_LandBlend;
    }
    SetVector(C_COLOUR0, colour0);
    SetVector(C_COLOUR1, colour1);
    if (visible)
        DrawFunnel(true);
    auto* sprites = ManagerOf<CSpriteManager>(m_pEngine, MANAGER_SPRITE);
    // Sends a whole list as one batch and tells whether it was sent, so the counters count real
    // batches. The chunk reads raw floats from the first x, so TORNADO_SPRITE has to stay eight
    // floats without padding.
    const auto drawSprites = [&](std::vector<TORNADO_SPRITE>& list, int32 technique, CTexture* texture) {
        if (!sprites || list.empty())
            return false;
        SPRITE_CHUNK chunk;
        chunk.Count = static_cast<int32>(list.size());
        chunk.Data = &list[0].x;
        SPRITE_BATCH batch;
        batch.Shader = m_pShader;
        batch.SpriteTexture = texture;
        batch.Technique = technique;
        batch.FloatsPerSprite = 8;
        batch.Chunks = &chunk;
        batch.ChunkCount = 1;
        sprites->RenderBatch(&batch, false);
        return true;
    };
    if (!m_PuffSprites.empty() && m_PuffsVisible && drawSprites(m_PuffSprites, kTechniquePuffs, m_pDustTexture))
        ++m_PuffBatches;
    if (visible) {
        if (drawSprites(m_DustSprites, kTechniqueDust, m_pDustTexture))
            ++m_DustBatches;
        DrawFunnel(false);
    }
}

// Sets the funnel's constants, then draws the body if first is true and the ribbons otherwise.
// Both calls compute the constants afresh, as the ribbon pass may leave changed values behind.
void CTornadoEffect::DrawFunnel(bool first)
{
    CCamera* camera = Camera(m_pEngine);
    const CDisasterManager* manager = Manager(m_pEngine);
    if (!camera || !manager)
        return;
    const DisasterEnvironment& environment = manager->GetEnvironment();
    const float cloudHeight = environment.m_CloudHeight;
    const float cloudScale = environment.m_CloudScale;
    const float ground = m_GroundHeight;
    const float H = cloudHeight - ground;
    const float time = static_cast<float>(m_pEngine->m_TotalTime) * 0.001f;
    // Kept for the culling box that Render builds at the start of a later frame.
    m_FunnelHeight = cloudHeight;
    const float* eye = camera->GetPosition();
    const float footDistance = HorizontalDistance(eye, m_Position[0], m_Position[2]);
    const bool nearFunnel = footDistance < m_BaseRadius + 1.0f + m_TopRadiusFactor + 2.0f;

    D3DXMATRIX translation;
    // With row vectors the left matrix acts first: points slide down by 0.5 per second, then turn.
    // The second rotation uses 0.8 of the speed, so the two layers drift apart.
    D3DXMatrixTranslation(&translation, 0.0f, -0.5f * time, 0.0f);
    D3DXMATRIX turn;
    D3DXMATRIX rotation;
    D3DXMatrixRotationY(&turn, m_RotationSpeed * time);
    D3DXMatrixMultiply(&rotation, &translation, &turn);
    SetMatrix(C_ROTATION0, &rotation._11);
    D3DXMatrixRotationY(&turn, 0.8f * m_RotationSpeed * time);
    D3DXMatrixMultiply(&rotation, &translation, &turn);
    SetMatrix(C_ROTATION1, &rotation._11);

    // Only the part of the funnel up to where the view's top edge passes
    // it is drawn.
    const float cameraHeight = eye[1];
    float K = H - 0.2f;
    D3DXMATRIX inverse;
    const D3DXMATRIX viewProjection = camera->GetViewProjection();
    if (D3DXMatrixInverse(&inverse, nullptr, &viewProjection)) {
        // The middle of the view's top edge at the far plane. Taken back through the inverse
        // matrix, it gives the ray along which the view ends at the top.
        const D3DXVECTOR3 clip(0.0f, 1.0f, 1.0f);
        D3DXVECTOR3 P;
        D3DXVec3TransformCoord(&P, &clip, &inverse);
        const D3DXVECTOR3 position(eye[0], eye[1], eye[2]);
        const float* target = camera->GetTarget();
        D3DXVECTOR3 m(target[0] - eye[0], 0.0f, target[2] - eye[2]);
        const float mLength = std::sqrt(m.x * m.x + m.z * m.z);
        D3DXVECTOR3 ray = P - position;
        // A camera looking straight down has no horizontal direction, and K stays at its full
        // value.
        if (mLength > 0.0f) {
            m /= mLength;
            // The plane is put on the side of the funnel where the top ray is highest within its
            // width: the far side for a rising ray, the near side for a falling one. Using the
            // axis would cut off a visible part.
            const float reach = (cloudScale * m_TopRadiusFactor + m_BaseRadius) * (ray.y < 0.0f ? -1.0f : 1.0f);
            const D3DXVECTOR3 Q(m_Position[0] + m.x * reach, ground, m_Position[2] + m.z * reach);
            D3DXVECTOR3 hit;
            float t = 0.0f;
            // One unit of margin is added, and the result is kept at or above the camera's height
            // and at or below H - 0.2. With H = 20, a camera at 5 and a hit 9 above the ground, K
            // is 10. Without a hit K stays at H - 0.2.
            if (IntersectLinePlane(&m, &hit, &Q, &position, &ray, &t))
                K = std::min(H - 0.2f, std::max(cameraHeight, hit.y - ground + 1.0f));
        }
    }
    // A funnel of no height is drawn at its full shape.
    const float k = H > 0.0f ? K / H : 1.0f;
    // Radii and twist shrink with the height drawn: K = 10 of H = 20 halves them.
    const float settings0[4] = {K, m_TopRadiusFactor * k, m_BaseRadius * k, 1.2f};
    const float settings1[4] = {cloudScale, cloudScale != 0.0f ? m_Twist / cloudScale * k : 0.0f, 0.0f, 0.0f};
    SetVector(C_SETTINGS0, settings0);
    SetVector(C_SETTINGS1, settings1);
    const float top[4] = {m_TrailingTop[0], cloudHeight, m_TrailingTop[1], 0.0f};
    SetVector(C_POSITION_TOP, top);

    const int32 R = m_Rings;
    const int32 S = m_Segments;
    if (first) {
        // Near or far technique by the camera's distance; the count is six indices for each of the
        // S quads between neighbouring rings.
        DrawMesh(m_pFunnelVertices, m_pFunnelIndices, nearFunnel ? kTechniqueNear : kTechniqueFar, (R - 1) * S * 6);
        return;
    }
    // j is the ring at the camera's height, found with the exponent 1 / 1.7 that undoes the ring
    // spacing of BuildMeshes. With R = 20, K = 10 and the camera 5.2 above the ground, 20 *
    // 0.5^0.588 is about 13.3, so j = 13. A camera near the ground gives 0, one above the funnel R
    // - 1.
    int32 j = 0;
    if (cameraHeight - ground >= 0.2f && K > 0.0f)
        j = std::min(static_cast<int32>(std::floor(static_cast<float>(R) *
                                                   std::pow((cameraHeight - ground - 0.2f) / K, 0.5882353f))),
                     R - 1);
    // The rising list covers rings 0 to j - 1 and the falling list rings R - 2 down to j, so each
    // ring is drawn once and those nearest to eye height come last in both. With R = 20 and j = 13
    // that is 13 and 6 rings.
    if (j > 0)
        DrawMesh(m_pRibbonVertices, m_pRibbonIndices[RIBBONS_RISING], kTechniqueRibbons, j * S * 12);
    if (j < R - 1)
        DrawMesh(m_pRibbonVertices, m_pRibbonIndices[RIBBONS_FALLING], kTechniqueRibbons, (R - j - 1) * S * 12);
    const float trail = std::sqrt((m_TrailingTop[0] - m_Position[0]) * (m_TrailingTop[0] - m_Position[0]) +
                                  (m_TrailingTop[1] - m_Position[2]) * (m_TrailingTop[1] - m_Position[2]));
    // Subtracting the lean of the funnel lets the extra ribbons appear sooner when the top trails
    // far from the foot.
    if (21.0f > footDistance - trail) {
        // Differs from the earlier settings in the sign of the last value; the next DrawFunnel
        // call sets them back.
        const float across[4] = {K, m_TopRadiusFactor * k, m_BaseRadius * k, -1.2f};
        SetVector(C_SETTINGS0, across);
        DrawMesh(m_pRibbonVertices, m_pRibbonIndices[RIBBONS_ACROSS], kTechniqueRibbons,
                 static_cast<int32>(m_RibbonIndices[RIBBONS_ACROSS].size()));
    }
}

// The strength depends on distance alone; the negative result of DistanceRamp means that there is
// nothing to measure from.
void CTornadoEffect::AddLightingModifiers(CAmbientMap& map)
{
    const float t = DistanceRamp(0.2f, 0.8f);
    if (t < 0.0f)
        return;
    AddStormModifiers(map, 1.0f - t, kTornadoModifiers);
}

// Chooses a model file by kind from a random draw, which must not be negative because its
// remainder indexes the tables. Kind 1 splits evenly between wood and stone: a draw of 8 leaves 2
// and gives wood, a draw of 10 leaves 4 and gives stone.
std::string CTornadoEffect::WreckageFile(int32 kind, int32 draw)
{
    static const char* const kWood[5] = {"wr_woodconstr_01", "wr_woodconstr_02", "wr_woodconstr_03",
                                         "wr_woodconstr_04", "wr_woodconstr_05"};
    static const char* const kTrees[5] = {"wr_treeparts_02", "wr_treeparts_03", "wr_treeparts_04",
                                          "wr_treeparts_05", "wr_treeparts_north_01"};
    const char* name = nullptr;
    switch (kind) {
    case 0:
        name = kWood[draw % 5];
        break;
    case 1:
        name = draw % 6 < 3 ? kWood[draw % 6] : "wr_stone01";
        break;
    case 2:
        name = kTrees[draw % 5];
        break;
    default:
        return std::string();
    }
    return std::string("data/graphics/effects/disaster/wreckage/") + name + ".cfg";
}

void CTornadoEffect::AddWreckage(const WRECKAGE_SPOT* spot)
{
    if (!spot)
        return;
    // Counted and remembered before the finite test, so rejected spots show up here too.
    ++m_SpotsReceived;
    m_LastSpot = *spot;
    if (!std::isfinite(spot->x) || !std::isfinite(spot->y) || !std::isfinite(spot->z))
        return;
    for (int32 i = 0; i < kPiecesPerSpot; ++i) {
        // Kinds without models draw nothing for the file.
        const std::string file =
            spot->kind >= 0 && spot->kind <= 2 ? WreckageFile(spot->kind, Platform::CrtRand()) : std::string();
        const float dz = Uniform(-2.0f, 2.0f);
        const float dx = Uniform(-2.0f, 2.0f);
        const float position[3] = {spot->x + dx, spot->y, spot->z + dz};
        // Odd pieces are thrown outwards at once, even ones start circling the foot.
        SpawnWreckage(position, file.c_str(), (i & 1) != 0);
    }
}

// Builds one piece from three pools: object, state and wreckage record. position[1] is a height
// above the ground, not a world height.
void CTornadoEffect::SpawnWreckage(const float position[3], const char* file, bool thrown)
{
    // The configuration manager counts a missing file as an empty one: a
    // file that is not there loads nothing.
    if (!file || !*file || !FileExistsA(file, 0))
        return;
    RENDERENGINE::CObject* object = m_ObjectPool.Allocate();
    object->SetEngine(m_pEngine);
    // A failed load gives the configuration and the object back before leaving, and no state has
    // been taken yet.
    if (object->SetConfig(file) != 1 || !object->m_pConfig) {
        object->ReleaseConfig();
        m_ObjectPool.Free(object);
        return;
    }
    RENDERENGINE::SStateRecord* state = m_StatePool.Allocate();
    *state = RENDERENGINE::SStateRecord();
    state->m_Rotation[3] = 0.0f;
    state->m_Scale = 1.0f;
    state->m_Colour = 0xFFFFFFFFu;
    state->m_RandomByte = 255;
    object->m_pState = state;
    SWreckage* piece = m_WreckagePool.Allocate();
    *piece = SWreckage();
    piece->object = object;
    if (thrown) {
        piece->state = WRECKAGE_FLYING;
        // Normalised and scaled, the speed is 5 whatever is drawn; the draw only sets how steep
        // the throw is. 8 gives (4, 3) across and up. The turn afterwards picks the heading.
        float velocity[3] = {Uniform(1.0f, 10.0f), 6.0f, 0.0f};
        Normalise(velocity);
        for (float& v : velocity)
            v *= 5.0f;
        TurnY(velocity[0], velocity[2], -Uniform(0.0f, 2.0f * kPi));
        std::memcpy(piece->velocity, velocity, sizeof(velocity));
    } else {
        piece->state = WRECKAGE_VORTEX;
    }
    piece->spin = 0.0f;
    std::memcpy(piece->position, position, 3 * sizeof(float));
    // Seconds of circling before the piece is flung off; landing and floating set the timer anew.
    piece->timer = Uniform(5.0f, 20.0f);
    piece->angle = Uniform(0.0f, 2.0f * kPi);
    const float ax = Uniform(-1.0f, 1.0f);
    // At least 0.01, so the axis cannot be the zero vector, which Normalise would leave without a
    // direction.
    const float ay = Uniform(0.01f, 1.0f);
    const float az = Uniform(-1.0f, 1.0f);
    float axis[3] = {ax, ay, az};
    Normalise(axis);
    std::memcpy(piece->axis, axis, sizeof(axis));
    if (auto* terrain = ManagerOf<CTerrainManager>(m_pEngine, MANAGER_TERRAIN); terrain && terrain->HasTerrain())
        piece->position[1] += std::max(terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(piece->position[0]),
                                                                      CTerrainManager::ToFixed(piece->position[2])),
                                       0.2f);
    // The state gets its place now, so the object is not at the origin before its first update.
    std::memcpy(state->m_Position, piece->position, 3 * sizeof(float));
    m_Wreckage.push_back(piece);
}

// Frees the state, the configuration and the object before the record that points to them. The
// last piece moves into the gap, so the order is not kept, and a loop must visit the same index
// again.
void CTornadoEffect::RemoveWreckage(size_t index)
{
    SWreckage* piece = m_Wreckage[index];
    if (RENDERENGINE::CObject* object = piece->object) {
        if (object->m_pState)
            m_StatePool.Free(object->m_pState);
        object->m_pState = nullptr;
        object->ReleaseConfig();
        m_ObjectPool.Free(object);
    }
    m_WreckagePool.Free(piece);
    m_Wreckage[index] = m_Wreckage.back();
    m_Wreckage.pop_back();
}

// Steps each piece through its states: vortex, flying, then ground or plunging and floating, until
// its timer runs out. p is the simulated position and shown the height that is drawn, so bobbing
// and sinking do not feed back into the motion.
void CTornadoEffect::UpdateWreckage()
{
    const float dt = FrameSeconds(m_pEngine);
    auto* terrain = ManagerOf<CTerrainManager>(m_pEngine, MANAGER_TERRAIN);
    const bool hasTerrain = terrain && terrain->HasTerrain();
    auto* water = ManagerOf<CWaterManager>(m_pEngine, MANAGER_WATER);
    const auto waveHeight = [water](float x, float z) { return water ? water->GetWaveHeight(x, z) : 0.0f; };
    // Turns the piece by two radians per second about its own axis. It writes through m_pState,
    // which the loop has tested before.
    const auto tumble = [dt](SWreckage& piece) {
        piece.angle += 2.0f * dt;
        const D3DXVECTOR3 axis(piece.axis[0], piece.axis[1], piece.axis[2]);
        D3DXQUATERNION q;
        D3DXQuaternionRotationAxis(&q, &axis, piece.angle);
        float* rotation = piece.object->m_pState->m_Rotation;
        rotation[0] = q.x;
        rotation[1] = q.y;
        rotation[2] = q.z;
        rotation[3] = q.w;
    };
    for (size_t i = 0; i < m_Wreckage.size();) {
        SWreckage& piece = *m_Wreckage[i];
        RENDERENGINE::SStateRecord* state = piece.object ? piece.object->m_pState : nullptr;
        if (!state) {
            RemoveWreckage(i);
            continue;
        }
        float* p = piece.position;
        float shown = p[1];
        switch (piece.state) {
        case WRECKAGE_VORTEX: {
            const float F[3] = {m_Position[0], m_GroundHeight, m_Position[2]};
            const float d3 = std::sqrt((F[0] - p[0]) * (F[0] - p[0]) + (F[1] - p[1]) * (F[1] - p[1]) +
                                       (F[2] - p[2]) * (F[2] - p[2]));
            // The pull grows close to the foot: spin rises by 0.5 per second from two units away
            // outwards and by up to 1.5 at the foot, with a limit of 6.
            const float d = std::min(d3 * 0.5f, 1.0f);
            piece.spin = std::min(piece.spin + (1.5f - d) * dt, 6.0f);
            // Dividing spin * dt by the distance makes spin a speed along the circle and not an
            // angle, so near pieces go round more often.
            float ox = p[0] - F[0];
            float oz = p[2] - F[2];
            const float horizontal = std::sqrt(ox * ox + oz * oz);
            // On the axis the piece keeps its direction.
            if (horizontal > 0.0f)
                TurnY(ox, oz, -piece.spin * dt / horizontal);
            tumble(piece);
            // Spirals inwards at the same speed but stays 1.1 units from the axis.
            const float radius = std::max(horizontal - piece.spin * dt, 1.1f);
            const float length = std::sqrt(ox * ox + oz * oz);
            const float dirX = length > 0.0f ? ox / length : 1.0f;
            const float dirZ = length > 0.0f ? oz / length : 0.0f;
            p[0] = F[0] + dirX * radius;
            p[2] = F[2] + dirZ * radius;
            // c is 0 at the smallest radius and 1 from 4.1 units out, so the lift is 0.3 per
            // second at the core, 0.15 at radius 2.6 and none outside.
            const float c = std::min((radius - 1.1f) / 3.0f, 1.0f);
            p[1] += (1.0f - c) * dt * 0.3f;
            shown = p[1];
            piece.timer -= dt;
            if (piece.timer <= 0.0f) {
                piece.state = WRECKAGE_FLYING;
                // The tangent in the direction of the circling, so the piece leaves along its path
                // with the speed it had.
                float v[3] = {-(p[2] - F[2]), 0.0f, p[0] - F[0]};
                Normalise(v);
                for (int32 k = 0; k < 3; ++k)
                    piece.velocity[k] = v[k] * piece.spin;
            }
            break;
        }
        case WRECKAGE_FLYING: {
            tumble(piece);
            float g = 0.0f;
            if (hasTerrain)
                g = std::max(terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(p[0]), CTerrainManager::ToFixed(p[2])),
                             0.0f);
            piece.velocity[1] -= 10.0f * dt;
            for (int32 k = 0; k < 3; ++k)
                p[k] += piece.velocity[k] * dt;
            // Land or water is told apart by the ground height, which is 0 over water and without
            // terrain. Over water the piece keeps a fifth of its velocity and dives; on land it
            // lies still for m_GroundTime.
            if (g >= p[1]) {
                p[1] = g;
                if (g <= 0.0f) {
                    for (float& v : piece.velocity)
                        v *= 0.2f;
                    piece.state = WRECKAGE_PLUNGING;
                } else {
                    piece.timer = m_GroundTime;
                    piece.state = WRECKAGE_GROUND;
                }
            }
            shown = p[1];
            break;
        }
        case WRECKAGE_PLUNGING: {
            const float w = waveHeight(p[0], p[2]);
            // Buoyancy turns the dive round, and the factor 0.6 below slows the motion under
            // water. The piece floats once it is level with the wave or above it.
            piece.velocity[1] += 8.0f * dt;
            for (int32 k = 0; k < 3; ++k)
                p[k] += piece.velocity[k] * dt * 0.6f;
            if (w <= p[1]) {
                p[1] = w;
                piece.timer = m_FloatTime;
                piece.state = WRECKAGE_FLOATING;
            }
            shown = p[1];
            break;
        }
        // Ground and floating pieces both wait for the timer here. The bobbing is 0 when the timer
        // equals m_FloatTime, so floating begins without a jump.
        default: {
            piece.timer -= dt;
            shown = p[1];
            if (piece.state == WRECKAGE_FLOATING)
                shown = waveHeight(p[0], p[2]) - std::sin((piece.timer - m_FloatTime) * 0.8f) * 0.1f;
            // Sinks out of sight in the last ten seconds, ending 1.5 scaled radii lower; with five
            // seconds left it is 0.75.
            if (piece.timer < 10.0f) {
                const float f = std::min(piece.timer * 0.1f, 1.0f);
                const float r = piece.object->m_pConfig ? piece.object->m_pConfig->GetRadius() : 0.0f;
                shown -= (1.0f - f) * r * state->m_Scale * 1.5f;
                if (piece.state == WRECKAGE_FLOATING) {
                    // The timer may already be below 0 in the last frame, and a negative float
                    // must not be converted to unsigned. f = 0.5 gives an alpha of 127.
                    const float alpha = std::max(f, 0.0f) * 255.0f;
                    state->m_Colour = (static_cast<uint32>(alpha) << 24) | 0xFFFFFFu;
                }
            }
            break;
        }
        }
        state->m_Position[0] = p[0];
        state->m_Position[1] = shown;
        state->m_Position[2] = p[2];
        // Removal comes last because it frees the record that piece refers to; continue keeps the
        // index for the piece that was moved into its place.
        if ((piece.state == WRECKAGE_GROUND || piece.state == WRECKAGE_FLOATING) && piece.timer <= 0.0f) {
            RemoveWreckage(i);
            continue;
        }
        ++i;
    }
}
