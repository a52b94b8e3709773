/*
 * Turns lake outlines into water meshes and renders the reflection and refraction textures of the
 * nearest visible lakes. AddLake and UpdateLake only store data and request a rebuild, which
 * PreRender carries out before it queues the passes. BeginFrame chooses the lakes and computes
 * their matrices; BeginPass and EndPass then swap the scene camera for one lake at a time. The
 * visible lakes share one texture per effect, each in its own rectangle, so m_Visible, m_ViewRects
 * and m_PassLake must agree in order through the whole frame.
 */
#include "render/environment/LakeManager.h"

#include "engine/base/Geometry3D.h"
#include "render/core/EngineSettings.h"
#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/environment/CameraManager.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>

namespace {

// A box that starts with its minimum at the largest float and its maximum at the smallest takes
// the first point as both ends.
constexpr float kEmptyMin = 3.4028235e38f;
constexpr float kEmptyMax = -3.4028235e38f;
// Terrain heights are asked at 1/128 tile.
constexpr int32 kFixedPerTile = 128;
// Buffers that are written once.
constexpr int32 kStaticBuffer = 2;
constexpr const char* kLakeShader = "data\\system\\shaders\\fx\\lake.fx";
constexpr const char* kRippleTexture = "data\\graphics\\effects\\water\\ripples01.dds";
constexpr const char* kReflectionDefine = "LAKE_REFLECTION_ENABLED";
constexpr const char* kRefractionDefine = "LAKE_REFRACTION_ENABLED";
// Device format indices.
constexpr int32 kFormatD24S8 = 2;
constexpr int32 kFormatR8G8B8A8 = 5;
constexpr int32 kMaxTextureSide = 512;
// The mirror lies just above the water, the refraction clips a little higher.
constexpr float kReflectionLift = 0.05f;
constexpr float kRefractionLift = 0.3f;
// The first lake pass clears its texture to mid grey.
constexpr uint32 kLakeClearColour = 0x7F7F7F;
// Four neighbouring bits each, 12 to 15 and 16 to 19. BeginPass and EndPass use the masks to tell
// which kind of pass is running.
constexpr uint32 kLakeReflectionPasses = 0xF000;
constexpr uint32 kLakeRefractionPasses = 0xF0000;
// Below this half extent the visible water is a line or a point.
constexpr float kSmallestHalfExtent = 1e-6f;

// The cast drops the fraction towards zero before the clamp, so -0.5 becomes 0 and 12.7 with a
// last index of 10 becomes 10.
int32 Truncated(float value, int32 last) { return std::clamp(static_cast<int32>(value), 0, last); }

// Reversed bounds mark a lake without a mesh; BeginFrame skips such a lake by comparing x.
void SetBoundsEmpty(SLake& lake)
{
    lake.m_BoundsMin = D3DXVECTOR3(kEmptyMin, kEmptyMin, kEmptyMin);
    lake.m_BoundsMax = D3DXVECTOR3(kEmptyMax, kEmptyMax, kEmptyMax);
}

// The plane is positive below its height. The refraction plane in BeginPass has the opposite
// normal, since the two passes need opposite sides of the water.
D3DXPLANE MirrorPlane(const SLake& lake) { return D3DXPLANE(0.0f, -1.0f, 0.0f, lake.m_Params.Level + kReflectionLift); }

D3DXMATRIX Mirrored(const SLake& lake, const D3DXMATRIX& view)
{
    const D3DXPLANE plane = MirrorPlane(lake);
    D3DXMATRIX mirror;
    MatrixReflect(&mirror, &plane);
    // Vectors are rows here, so the left matrix works first: the world is mirrored, then seen by
    // the camera.
    return mirror * view;
}

// Even-odd test of the point against the quadrilateral.
bool InsideQuad(const D3DXVECTOR2 quad[4], const D3DXVECTOR2& p)
{
    bool inside = false;
    // An edge counts when exactly one of its ends is above p, so a corner shared by two edges is
    // not counted twice. The same condition keeps b.y - a.y from being 0 in the division.
    for (size_t i = 0, j = 3; i < 4; j = i++) {
        const D3DXVECTOR2& a = quad[i];
        const D3DXVECTOR2& b = quad[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Where the segments a0-a1 and b0-b1 cross, both parameters in [0, 1].
bool CrossSegments(const D3DXVECTOR2& a0, const D3DXVECTOR2& a1, const D3DXVECTOR2& b0, const D3DXVECTOR2& b1,
                   D3DXVECTOR2& hit)
{
    const D3DXVECTOR2 r = a1 - a0;
    const D3DXVECTOR2 q = b1 - b0;
    // Zero means parallel edges, which report no crossing even when they overlap. For (0, 0)-(4,
    // 0) and (1, -1)-(1, 1) it is 8, t is 0.25, u is 0.5 and the hit is (1, 0).
    const float denominator = r.x * q.y - r.y * q.x;
    if (denominator == 0.0f)
        return false;
    const D3DXVECTOR2 d = b0 - a0;
    const float t = (d.x * q.y - d.y * q.x) / denominator;
    const float u = (d.x * r.y - d.y * r.x) / denominator;
    if (!(t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f))
        return false;
    hit = a0 + r * t;
    return true;
}

} // namespace

// Pairs of near and far corner, going round the screen from the top left: even entries are near,
// odd ones far. LakeCropMatrix uses the pairs as view edges and LakeViewPlanes picks corners by
// index, so the order is fixed.
const D3DXVECTOR3 kLakeClipCorners[8] = {{-1.0f, 1.0f, 0.0f},  {-1.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 0.0f},
                                         {1.0f, 1.0f, 1.0f},   {1.0f, -1.0f, 0.0f},  {1.0f, -1.0f, 1.0f},
                                         {-1.0f, -1.0f, 0.0f}, {-1.0f, -1.0f, 1.0f}};

// Returns a matrix that, put after m, enlarges the visible water to fill the view. It finds the
// water in the scene camera's view on the water plane, projects that area with m and fits the
// bounds to -1..1. Mode 1 also stretches depth. The inverse is always the scene camera's, even
// when m is a mirrored view.
D3DXMATRIX LakeCropMatrix(const SLake& lake, const D3DXMATRIX& sceneInverseViewProjection, int32 mode,
                          const D3DXMATRIX& m)
{
    D3DXMATRIX crop;
    D3DXMatrixIdentity(&crop);
    const float level = lake.m_Params.Level;
    // In these two-dimensional points y holds the world's z.
    const D3DXVECTOR2 low(lake.m_BoundsMin.x, lake.m_BoundsMin.z);
    const D3DXVECTOR2 high(lake.m_BoundsMax.x, lake.m_BoundsMax.z);
    const D3DXVECTOR2 water[4] = {low, {low.x, high.y}, high, {high.x, low.y}};
    // The scene camera's footprint on the water plane: each corner edge of
    // the view where it meets the plane, else its far end on the plane.
    D3DXVECTOR2 footprint[4];
    for (size_t k = 0; k < 4; ++k) {
        D3DXVECTOR3 nearPoint;
        D3DXVECTOR3 farPoint;
        D3DXVec3TransformCoord(&nearPoint, &kLakeClipCorners[2 * k], &sceneInverseViewProjection);
        D3DXVec3TransformCoord(&farPoint, &kLakeClipCorners[2 * k + 1], &sceneInverseViewProjection);
        // An edge from height 10 to -30 with the level at 2 has a rise of -40 and meets the water
        // at t = 0.2. A level edge gets t = -1 and so falls back to its far end.
        const float rise = farPoint.y - nearPoint.y;
        const float t = rise != 0.0f ? (level - nearPoint.y) / rise : -1.0f;
        const D3DXVECTOR3 p = t >= 0.0f && t <= 1.0f ? nearPoint + (farPoint - nearPoint) * t : farPoint;
        footprint[k] = D3DXVECTOR2(p.x, p.z);
    }
    float lo[3] = {kEmptyMin, kEmptyMin, kEmptyMin};
    float hi[3] = {kEmptyMax, kEmptyMax, kEmptyMax};
    auto take = [&](const D3DXVECTOR2& point) {
        const D3DXVECTOR4 world(point.x, level, point.y, 1.0f);
        D3DXVECTOR4 clip;
        D3DXVec4Transform(&clip, &world, &m);
        // Dividing by the size of w keeps the sign of x and y for points behind the viewer. A w of
        // 0 has no projection and is left out.
        const float w = std::fabs(clip.w);
        if (!(w > 0.0f))
            return;
        const float v[3] = {clip.x / w, clip.y / w, clip.z / w};
        for (int32 i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
        }
    };
    // The corners of the area common to footprint and water are of three kinds: footprint corners
    // inside the water, crossings of the edges, and water corners inside the footprint. Taking all
    // three bounds the area without building the polygon.
    for (const D3DXVECTOR2& p : footprint) {
        if (p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y)
            take(p);
    }
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = 0; j < 4; ++j) {
            D3DXVECTOR2 hit;
            if (CrossSegments(footprint[i], footprint[(i + 1) % 4], water[j], water[(j + 1) % 4], hit))
                take(hit);
        }
    }
    for (const D3DXVECTOR2& corner : water) {
        if (InsideQuad(footprint, corner))
            take(corner);
    }
    // Water beyond the screen edge is not drawn, so the bounds stop at the view. If no point was
    // taken the bounds stay reversed, the half extents come out negative and the test below
    // returns the identity.
    lo[0] = std::max(lo[0], -1.0f);
    lo[1] = std::max(lo[1], -1.0f);
    hi[0] = std::min(hi[0], 1.0f);
    hi[1] = std::min(hi[1], 1.0f);
    lo[2] = std::max(lo[2], 0.0f);
    const float cx = (hi[0] + lo[0]) * 0.5f;
    const float cy = (hi[1] + lo[1]) * 0.5f;
    const float hx = (hi[0] - lo[0]) * 0.5f;
    const float hy = (hi[1] - lo[1]) * 0.5f;
    const float depth = 1.0f - lo[2];
    // A line, a point or nothing of the water in view would scale by an
    // infinity: the lake keeps the uncropped view for this frame.
    if (!(hx >= kSmallestHalfExtent) || !(hy >= kSmallestHalfExtent) || (mode == 1 && !(depth >= kSmallestHalfExtent)))
        return crop;
    // The move comes first and the scale second. For x from 0 to 1 the centre and the half extent
    // are both 0.5, so 0 goes to -1 and 1 stays 1.
    D3DXMATRIX move;
    D3DXMATRIX scale;
    if (mode == 1) {
        // Depth from lo[2] to 1 is spread over 0 to 1: with lo[2] at 0.5, 0.5 becomes 0 and 1
        // stays 1.
        D3DXMatrixTranslation(&move, -cx, -cy, -lo[2]);
        D3DXMatrixScaling(&scale, 1.0f / hx, 1.0f / hy, 1.0f / depth);
    } else {
        D3DXMatrixTranslation(&move, -cx, -cy, 0.0f);
        D3DXMatrixScaling(&scale, 1.0f / hx, 1.0f / hy, 1.0f);
    }
    return move * scale;
}

// Takes the eight corners of the view back to the world and lays each plane through three of them.
// The order of the three fixes the side the normal points to, and IsSphereInReflectionView counts
// the positive side as inside. A mirrored matrix turns that order round, so an unmirrored one
// would give opposite normals.
void LakeViewPlanes(const D3DXMATRIX& viewProjection, D3DXPLANE planes[6])
{
    D3DXMATRIX inverse;
    MatrixInverseOrIdentity(&inverse, &viewProjection);
    D3DXVECTOR3 k[8];
    for (size_t i = 0; i < 8; ++i)
        D3DXVec3TransformCoord(&k[i], &kLakeClipCorners[i], &inverse);
    // Top, right, bottom, left, near, far.
    const int32 corners[6][3] = {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}, {0, 2, 4}, {1, 5, 3}};
    for (size_t p = 0; p < 6; ++p)
        D3DXPlaneFromPoints(&planes[p], &k[corners[p][0]], &k[corners[p][1]], &k[corners[p][2]]);
}

// Each side is capped on its own, so the shape may change: 1920 by 1080 becomes 512 by 512, while
// 300 by 200 stays.
void LakeTextureSize(int32 width, int32 height, int32& textureWidth, int32& textureHeight)
{
    textureWidth = std::min(width, kMaxTextureSide);
    textureHeight = std::min(height, kMaxTextureSide);
}

// Splits the shared texture in fractions of its size: whole for one lake, an upper and a lower
// half for two, quarters from three on. With three lakes the last quarter stays unused. A count of
// 0 leaves the rectangles as they were.
bool LakeViewRects(size_t count, LakeViewRect rects[4])
{
    switch (count) {
    case 0:
        return false;
    case 1:
        rects[0] = {0.0f, 1.0f, 0.0f, 1.0f};
        break;
    case 2:
        rects[0] = {0.0f, 1.0f, 0.0f, 0.5f};
        rects[1] = {0.0f, 1.0f, 0.5f, 1.0f};
        break;
    default:
        rects[0] = {0.0f, 0.5f, 0.0f, 0.5f};
        rects[1] = {0.5f, 1.0f, 0.0f, 0.5f};
        rects[2] = {0.0f, 0.5f, 0.5f, 1.0f};
        rects[3] = {0.5f, 1.0f, 0.5f, 1.0f};
        break;
    }
    return true;
}

// Fractions become pixels, cut to whole numbers: the last quarter of a 512 by 512 texture is 256
// by 256 at (256, 256).
Viewport LakeViewport(const LakeViewRect& rect, int32 width, int32 height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    Viewport viewport;
    viewport.X = static_cast<uint32>(w * rect.X0);
    viewport.Y = static_cast<uint32>(h * rect.Y0);
    viewport.Width = static_cast<uint32>(w * (rect.X1 - rect.X0));
    viewport.Height = static_cast<uint32>(h * (rect.Y1 - rect.Y0));
    return viewport;
}

// Even-odd test along the row through the point, from the left to the right side of the bounds.
// tPoint is the point's place on that row, 0 at minX and 1 at maxX, to be compared with the place
// of each crossing.
bool PointInOutline(const D3DXVECTOR2& point, const SLake& lake)
{
    const float minX = lake.m_OutlineBounds[0];
    const float minZ = lake.m_OutlineBounds[1];
    const float maxX = lake.m_OutlineBounds[2];
    const float maxZ = lake.m_OutlineBounds[3];
    // No width or no depth: the row's parameter would divide by zero.
    if (!(maxX > minX) || !(maxZ > minZ))
        return false;
    if (point.x < minX || point.x > maxX || point.y < minZ || point.y > maxZ)
        return false;
    const float tPoint = (point.x - minX) / (maxX - minX);
    const D3DXVECTOR2 rowStart(minX, point.y);
    const D3DXVECTOR2 rowEnd(maxX, point.y);
    bool inside = false;
    const size_t n = lake.m_Outline.size();
    for (size_t k = 0; k < n; ++k) {
        const D3DXVECTOR2& a = lake.m_Outline[k];
        const D3DXVECTOR2& b = lake.m_Outline[(k + 1) % n];
        D3DXVECTOR2 hit;
        float t = 0.0f;
        if (!IntersectSegments2D(&a, &b, &rowEnd, &hit, &rowStart, &t))
            continue;
        // An edge counts only if its higher end lies above the row. Edges along the row are
        // ignored, and a corner on the row counts once where the outline passes through it.
        if (std::max(a.y, b.y) > hit.y && tPoint >= t)
            inside = !inside;
    }
    return inside;
}

// Covers the lake with one square per tile that lies inside the outline and has ground below the
// water level. It works in three steps: mark the cells, create the vertices and the bounds, then
// write the indices. A lake with no marked cell ends with an empty mesh and empty bounds.
void BuildLakeMesh(SLake& lake, const CTerrainData* terrain)
{
    lake.m_MeshVertices.clear();
    lake.m_MeshIndices.clear();
    if (!terrain || terrain->sizeX == 0.0f || terrain->sizeZ == 0.0f)
        return;
    const LakeParams& params = lake.m_Params;
    // The last tile index once the border on both sides is taken off. 12 chunks of 16 tiles with a
    // border of 8 give 192 - 16 - 1 = 175.
    const int32 lastX = 16 * terrain->chunks.width - 2 * terrain->borderTiles - 1;
    const int32 lastZ = 16 * terrain->chunks.height - 2 * terrain->borderTiles - 1;
    if (lastX < 0 || lastZ < 0)
        return;
    const int32 x0 = Truncated(lake.m_OutlineBounds[0], lastX);
    const int32 x1 = Truncated(lake.m_OutlineBounds[2], lastX);
    const int32 z0 = Truncated(lake.m_OutlineBounds[1], lastZ);
    const int32 z1 = Truncated(lake.m_OutlineBounds[3], lastZ);
    if (x1 < x0 || z1 < z0)
        return;
    const int32 w = x1 - x0 + 1;
    const int32 h = z1 - z0 + 1;
    auto height = [terrain](int32 x, int32 z) { return terrain->GetTerrainHeightFixed(x * kFixedPerTile, z * kFixedPerTile); };

    std::vector<uint8> marked(static_cast<size_t>(w) * h, 0);
    for (int32 z = 0; z < h; ++z) {
        for (int32 x = 0; x < w; ++x) {
            const int32 tx = x0 + x;
            const int32 tz = z0 + z;
            // The cell's centre decides whether it belongs to the lake, so cells cut by the
            // outline are kept or dropped whole.
            if (!PointInOutline(D3DXVECTOR2(static_cast<float>(tx) + 0.5f, static_cast<float>(tz) + 0.5f), lake))
                continue;
            // One corner below the level is enough, so cells on the shore are kept and the water
            // runs on under the rising bank.
            const bool wet = params.Level > height(tx, tz) || params.Level > height(tx + 1, tz) ||
                             params.Level > height(tx, tz + 1) || params.Level > height(tx + 1, tz + 1);
            marked[static_cast<size_t>(z * w + x)] = wet ? 1 : 0;
        }
    }

    SetBoundsEmpty(lake);
    // Each marked cell owns its four corners: 0 at (x + 1, z + 1), 1 at
    // (x, z + 1), 2 at (x + 1, z), 3 at (x, z).
    std::vector<uint32> corners(static_cast<size_t>(w) * h * 4, 0);
    // A scale of 0 counts as 1, which keeps the division below finite.
    const float depthScale = params.DepthScale != 0.0f ? params.DepthScale : 1.0f;
    // Walks grid points, not cells, hence the <= in both loops. Each point makes a vertex of its
    // own for every marked cell around it, so neighbours do not share vertices: two adjoining
    // cells have 8 vertices and 12 indices.
    for (int32 i = 0; i <= h; ++i) {
        for (int32 j = 0; j <= w; ++j) {
            const int32 tx = x0 + j;
            const int32 tz = z0 + i;
            const float ground = height(tx, tz);
            struct Share
            {
                bool present;
                int32 cx, cz, corner;
            };
            const Share shares[4] = {{j > 0 && i > 0, j - 1, i - 1, 0},
                                     {j < w && i > 0, j, i - 1, 1},
                                     {j > 0 && i < h, j - 1, i, 2},
                                     {j < w && i < h, j, i, 3}};
            for (const Share& share : shares) {
                if (!share.present || !marked[static_cast<size_t>(share.cz * w + share.cx)])
                    continue;
                corners[static_cast<size_t>((share.cz * w + share.cx) * 4 + share.corner)] =
                    static_cast<uint32>(lake.m_MeshVertices.size());
                // The second component is not a height but the water depth divided by the scale:
                // level 5 over ground 3 with a scale of 4 gives 0.5. It is negative where the bank
                // stands above the water.
                lake.m_MeshVertices.push_back(
                    {static_cast<float>(tx), (params.Level - ground) / depthScale, static_cast<float>(tz)});
                // The bounds reach from the lake bed up to the water and no higher, so a bank
                // above the level does not raise them.
                const D3DXVECTOR3 p(static_cast<float>(tx), std::min(ground, params.Level), static_cast<float>(tz));
                lake.m_BoundsMin = D3DXVECTOR3(std::min(lake.m_BoundsMin.x, p.x), std::min(lake.m_BoundsMin.y, p.y),
                                               std::min(lake.m_BoundsMin.z, p.z));
                lake.m_BoundsMax = D3DXVECTOR3(std::max(lake.m_BoundsMax.x, p.x), std::max(lake.m_BoundsMax.y, p.y),
                                               std::max(lake.m_BoundsMax.z, p.z));
            }
        }
    }
    for (size_t cell = 0; cell < marked.size(); ++cell) {
        if (!marked[cell])
            continue;
        // The triangles 3-1-2 and 1-0-2 share the edge 1-2 and wind the same way. Unmarked cells
        // still hold zeros in corners, which is why they are skipped here.
        const uint32* c = &corners[cell * 4];
        for (int32 corner : {3, 1, 2, 1, 0, 2})
            lake.m_MeshIndices.push_back(c[corner]);
    }
}

CLakeManager::~CLakeManager()
{
    ReleaseTextures();
    for (SLake* lake : m_InUse)
        DestroyBuffers(*lake);
}

// The returned target belongs to the water manager, so it must not be destroyed here.
CRenderTarget* CLakeManager::OceanRefractionTarget() const
{
    const auto* water = engine ? dynamic_cast<const CWaterManager*>(engine->GetManager(MANAGER_WATER)) : nullptr;
    return water ? water->GetRefractionTarget() : nullptr;
}

// The outputs are left alone when there is no scene size yet.
bool CLakeManager::TextureSize(int32& width, int32& height) const
{
    int32 w = 0;
    int32 h = 0;
    if (!GetSceneTargetSize(engine, w, h))
        return false;
    LakeTextureSize(w, h, width, height);
    return true;
}

// m_BackBufferRefraction tells who owns the refraction texture, so this has to run while the flag
// still describes the current one. Init therefore calls it before it reads the new setting.
void CLakeManager::ReleaseTextures()
{
    DestroyUniqueRenderTarget(engine, m_pReflection);
    // In back-buffer mode the refraction texture is the ocean's.
    if (m_BackBufferRefraction)
        m_pRefraction = nullptr;
    else
        DestroyUniqueRenderTarget(engine, m_pRefraction);
    DestroyUniqueRenderTarget(engine, m_pDepth);
}

int32 CLakeManager::Init()
{
    ReleaseTextures();
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings)
        return 1;
    const SSettingsBlockB& b = settings->GetBlockB();
    const bool reflection = b.m_B1 != 0;
    const bool refraction = b.m_B2 != 0;
    m_BackBufferRefraction = b.m_D;
    int32 w = 0;
    int32 h = 0;
    // Without a scene size no texture of the lakes' own is made.
    const bool sized = TextureSize(w, h);
    if (m_BackBufferRefraction && refraction)
        m_pRefraction = OceanRefractionTarget();
    else if (refraction && !m_pRefraction && sized)
        m_pRefraction = CreateUniqueRenderTarget(engine, w, h, kFormatR8G8B8A8, 0, 0);
    if (reflection && !m_pReflection && sized)
        m_pReflection = CreateUniqueRenderTarget(engine, w, h, kFormatR8G8B8A8, 0, 0);
    // The depth target is needed only when a texture of the lakes' own is rendered; reflection and
    // refraction passes share it.
    if ((refraction && !m_BackBufferRefraction) || reflection) {
        if (!m_pDepth && sized)
            m_pDepth = CreateUniqueRenderTarget(engine, w, h, 0, kFormatD24S8, 0);
        // The setting alone does not switch the define on; the texture must exist too, so the
        // shader is not told to use a reflection that could not be made.
        SetGlobalDefine(engine, kReflectionDefine, reflection && m_pReflection);
    } else {
        SetGlobalDefine(engine, kReflectionDefine, false);
    }
    // Set before the shader load below, so that both defines are in place when lake.fx is first
    // loaded.
    SetGlobalDefine(engine, kRefractionDefine, refraction && m_pRefraction);
    auto* shaders = dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER));
    if (!m_pShader && shaders)
        m_pShader = shaders->LoadShader(kLakeShader, nullptr, false);
    auto* textures = dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE));
    if (!m_pRipples && textures)
        m_pRipples = textures->LoadTexture(kRippleTexture);
    return 1;
}

// Reflection and own refraction are made again only when their size differs, while the depth
// target is always made again. In back-buffer mode nothing is resized: the pointer is fetched
// again from the water manager, and only if refraction was in use.
void CLakeManager::ResizeTextures()
{
    int32 w = 0;
    int32 h = 0;
    if (!TextureSize(w, h))
        return;
    auto resize = [this, w, h](CRenderTarget*& texture) {
        if (!texture || (texture->GetDesc().Width == w && texture->GetDesc().Height == h))
            return;
        DestroyUniqueRenderTarget(engine, texture);
        texture = CreateUniqueRenderTarget(engine, w, h, kFormatR8G8B8A8, 0, 0);
    };
    if (m_BackBufferRefraction) {
        if (m_pRefraction)
            m_pRefraction = OceanRefractionTarget();
    } else {
        resize(m_pRefraction);
    }
    resize(m_pReflection);
    if (m_pDepth) {
        DestroyUniqueRenderTarget(engine, m_pDepth);
        m_pDepth = CreateUniqueRenderTarget(engine, w, h, 0, kFormatD24S8, 0);
    }
}

void CLakeManager::ApplySettings(int32* flags)
{
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    // Changes outside block B do not touch the lakes. For block B, Init releases the textures and
    // makes those the new settings ask for.
    if (!settings || !(settings->GetChangeFlags() & ENGINESETTINGS_BLOCK_B))
        return;
    Init();
    if (flags)
        *flags |= 1;
}

// The pointers are cleared even without a buffer manager, so that nothing goes on drawing from old
// buffers.
void CLakeManager::DestroyBuffers(SLake& lake)
{
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (buffers) {
        buffers->DestroyVertexBuffer(lake.m_pVertices);
        buffers->DestroyIndexBuffer(lake.m_pIndices);
    }
    lake.m_pVertices = nullptr;
    lake.m_pIndices = nullptr;
}

// Replaces parameters and outline and throws the old mesh away. params must hold a whole
// LakeParams and points count pairs of floats; both are copied as bytes, so they need no
// alignment. Until the next rebuild the bounds are empty and BeginFrame passes the lake over.
void CLakeManager::SetupLake(SLake& lake, const uint8* params, int32 count, const uint8* points)
{
    DestroyBuffers(lake);
    std::memcpy(static_cast<void*>(&lake.m_Params), params, sizeof(lake.m_Params));
    lake.m_Outline.clear();
    lake.m_OutlineBounds[0] = lake.m_OutlineBounds[1] = kEmptyMin;
    lake.m_OutlineBounds[2] = lake.m_OutlineBounds[3] = kEmptyMax;
    for (int32 i = 0; i < count; ++i) {
        float xz[2];
        std::memcpy(xz, points + static_cast<size_t>(i) * sizeof(xz), sizeof(xz));
        lake.m_Outline.emplace_back(xz[0], xz[1]);
        lake.m_OutlineBounds[0] = std::min(lake.m_OutlineBounds[0], xz[0]);
        lake.m_OutlineBounds[1] = std::min(lake.m_OutlineBounds[1], xz[1]);
        lake.m_OutlineBounds[2] = std::max(lake.m_OutlineBounds[2], xz[0]);
        lake.m_OutlineBounds[3] = std::max(lake.m_OutlineBounds[3], xz[1]);
    }
    SetBoundsEmpty(lake);
    lake.m_MeshVertices.clear();
    lake.m_MeshIndices.clear();
}

SLake* CLakeManager::AddLake(const uint8* params, int32 count, const uint8* points)
{
    SLake* lake = m_Lakes.Allocate();
    SetupLake(*lake, params, count, points);
    m_InUse.push_back(lake);
    // The mesh is left to PreRender, so many lakes added in one go cost a single rebuild.
    m_RebuildRequested = true;
    return lake;
}

void CLakeManager::UpdateLake(SLake* lake, const uint8* params, int32 count, const uint8* points)
{
    if (!lake)
        return;
    SetupLake(*lake, params, count, points);
    m_RebuildRequested = true;
}

void CLakeManager::RemoveLake(SLake* lake)
{
    if (!lake)
        return;
    DestroyBuffers(*lake);
    // The lake leaves both lists before it returns to the pool, because the passes and the queries
    // reach lakes through m_Visible.
    m_InUse.erase(std::remove(m_InUse.begin(), m_InUse.end(), lake), m_InUse.end());
    m_Visible.erase(std::remove(m_Visible.begin(), m_Visible.end(), lake), m_Visible.end());
    m_Lakes.Free(lake);
}

void CLakeManager::RebuildLake(SLake& lake, const CTerrainData* terrain)
{
    DestroyBuffers(lake);
    BuildLakeMesh(lake, terrain);
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    // A lake without wet cells gets no buffers, which avoids asking for buffers of size 0.
    if (!buffers || lake.m_MeshVertices.empty())
        return;
    BUFFER_DESC vertices;
    vertices.Size = static_cast<int32>(lake.m_MeshVertices.size() * sizeof(LakeVertex));
    vertices.ElementSize = sizeof(LakeVertex);
    vertices.Flags = kStaticBuffer;
    lake.m_pVertices = buffers->CreateVertexBuffer(vertices, lake.m_MeshVertices.data());
    BUFFER_DESC indices;
    indices.Size = static_cast<int32>(lake.m_MeshIndices.size() * sizeof(uint32));
    indices.ElementSize = sizeof(uint32);
    indices.Flags = kStaticBuffer;
    lake.m_pIndices = buffers->CreateIndexBuffer(indices, lake.m_MeshIndices.data());
}

// Rebuilds requested meshes, all lakes at once, then queues one pass per effect and visible lake.
// m_Visible is what BeginFrame last left. In back-buffer mode no refraction pass is added, since
// the ocean's texture is used.
void CLakeManager::PreRender()
{
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings || !settings->GetBlockB().m_B0)
        return;
    if (m_RebuildRequested) {
        m_RebuildRequested = false;
        const auto* terrain = dynamic_cast<const CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN));
        const CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
        for (SLake* lake : m_InUse)
            RebuildLake(*lake, data);
    }
    // BeginPass is not told its lake; it counts with m_PassLake. With three lakes the count runs
    // 0, 1, 2 for refraction, returns to 0 and runs again for reflection, so passes of one kind
    // must stay together and in this order.
    const size_t n = std::min(m_Visible.size(), kMaxVisibleLakes);
    if (m_pRefraction && !m_BackBufferRefraction) {
        for (size_t i = 0; i < n; ++i)
            engine->AddPass(static_cast<int32>(LakeRefractionPass(i)), this);
    }
    if (m_pReflection) {
        for (size_t i = 0; i < n; ++i)
            engine->AddPass(static_cast<int32>(LakeReflectionPass(i)), this);
    }
}

// Returns indices into distances, not sorted by distance. The first ones fill the free places;
// after that a nearer lake takes the place of the farthest chosen one. With room for four, the
// distances 5, 9, 2, 7, 4 give 0, 4, 2, 3: the 4 replaces the 9. On a tie the lake chosen earlier
// stays.
std::vector<size_t> ChooseNearestLakes(const std::vector<float>& distances)
{
    std::vector<size_t> chosen;
    float farthest = 0.0f;
    size_t farthestAt = 0;
    for (size_t i = 0; i < distances.size(); ++i) {
        const float d = distances[i];
        if (chosen.size() < CLakeManager::kMaxVisibleLakes) {
            chosen.push_back(i);
            if (d > farthest) {
                farthest = d;
                farthestAt = chosen.size() - 1;
            }
            continue;
        }
        if (d >= farthest)
            continue;
        chosen[farthestAt] = i;
        // The replaced entry was the farthest, so the new farthest has to be searched among all
        // the chosen ones.
        farthest = 0.0f;
        farthestAt = 0;
        for (size_t k = 0; k < chosen.size(); ++k) {
            if (distances[chosen[k]] >= farthest) {
                farthest = distances[chosen[k]];
                farthestAt = k;
            }
        }
    }
    return chosen;
}

// Picks the lakes for the frame and computes what the passes, the culling and the shader need. The
// scene camera is remembered, because BeginPass changes that very object and EndPass restores it.
void CLakeManager::BeginFrame()
{
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings || !settings->GetBlockB().m_B0)
        return;
    m_Visible.clear();
    m_PassLake = 0;
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    m_pSceneCamera = cameras ? cameras->GetActiveCamera() : nullptr;
    CCamera* camera = m_pSceneCamera;
    const auto* terrain = dynamic_cast<const CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN));
    if (!camera || !terrain || !terrain->GetTerrainData())
        return;
    const D3DXVECTOR3 eye(camera->GetPosition()[0], camera->GetPosition()[1], camera->GetPosition()[2]);
    std::vector<SLake*> candidates;
    std::vector<float> distances;
    for (SLake* lake : m_InUse) {
        // A lake without a mesh has empty bounds and nothing to mirror.
        if (lake->m_BoundsMin.x > lake->m_BoundsMax.x)
            continue;
        // From at or below the water level the lake is left out, as its surface is only mirrored
        // for an eye above it.
        if (camera->ClassifyAabb(lake->m_BoundsMin, lake->m_BoundsMax) == kBoxOutside ||
            !(eye.y > lake->m_Params.Level))
            continue;
        const D3DXVECTOR3 reference(lake->m_Params.ReferenceX, lake->m_Params.Level, lake->m_Params.ReferenceZ);
        const D3DXVECTOR3 offset = eye - reference;
        candidates.push_back(lake);
        distances.push_back(std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z));
    }
    for (size_t at : ChooseNearestLakes(distances))
        m_Visible.push_back(candidates[at]);
    LakeViewRects(m_Visible.size(), m_ViewRects);
    const D3DXMATRIX view = camera->GetView();
    const D3DXMATRIX projection = camera->GetProjection();
    const D3DXMATRIX sceneViewProjection = view * projection;
    D3DXMATRIX sceneInverse;
    MatrixInverseOrIdentity(&sceneInverse, &sceneViewProjection);
    for (SLake* lake : m_Visible) {
        // With the level at 2 and the eye at height 12, the mirrored eye lies at -8.
        lake->m_MirroredEye = D3DXVECTOR3(eye.x, 2.0f * lake->m_Params.Level - eye.y, eye.z);
        lake->m_RefractionViewProjection =
            sceneViewProjection * LakeCropMatrix(*lake, sceneInverse, 0, sceneViewProjection);
        const D3DXMATRIX mirroredViewProjection = Mirrored(*lake, view) * projection;
        // Mode 1 also fits the depth, so the near plane taken from this matrix starts at the
        // nearest visible water, not at the camera.
        lake->m_ReflectionViewProjection =
            mirroredViewProjection * LakeCropMatrix(*lake, sceneInverse, 1, mirroredViewProjection);
        LakeViewPlanes(lake->m_ReflectionViewProjection, lake->m_ViewPlanes);
    }
}

// Points the scene camera at the current lake and binds the texture. A return of 0 means the pass
// is not run and the camera is as it was; after 1, EndPass has to follow to restore it.
int32 CLakeManager::BeginPass()
{
    if (m_PassLake >= m_Visible.size() || !m_pSceneCamera || !engine)
        return 0;
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    if (!cameras)
        return 0;
    const SLake& lake = *m_Visible[m_PassLake];
    CCamera& camera = *m_pSceneCamera;
    // All matrices below are built from these copies, so changing the camera does not disturb
    // them.
    m_SavedView = camera.GetView();
    m_SavedProjection = camera.GetProjection();
    const D3DXMATRIX sceneViewProjection = m_SavedView * m_SavedProjection;
    D3DXMATRIX sceneInverse;
    MatrixInverseOrIdentity(&sceneInverse, &sceneViewProjection);
    const uint32 pass = engine->GetPassFlags();
    CRenderTarget* target = nullptr;
    if (pass & kLakeReflectionPasses) {
        const D3DXPLANE plane = MirrorPlane(lake);
        const D3DXMATRIX view = Mirrored(lake, m_SavedView);
        const D3DXMATRIX clipped = ObliqueClipProjection(view, m_SavedProjection, plane);
        SetCameraProjection(camera, clipped * LakeCropMatrix(lake, sceneInverse, 0, view * clipped));
        SetCameraView(camera, view);
        target = m_pReflection;
    } else if (pass & kLakeRefractionPasses) {
        // Positive above its height, the reverse of MirrorPlane, and set higher by
        // kRefractionLift.
        const D3DXPLANE plane(0.0f, 1.0f, 0.0f, -lake.m_Params.Level - kRefractionLift);
        const D3DXMATRIX clipped = ObliqueClipProjection(m_SavedView, m_SavedProjection, plane);
        SetCameraProjection(camera, clipped * LakeCropMatrix(lake, sceneInverse, 0, m_SavedView * clipped));
        target = m_pRefraction;
    } else {
        return 0;
    }
    // The camera object alone does not reach the shaders; its constants have to be sent after each
    // change.
    cameras->UploadCameraConstants(&camera);
    if (BeginRenderToTexture(target) == 1)
        return 1;
    // The engine skips the pass and its end: the scene camera comes back
    // here, and the next pass of the round takes the next lake.
    SetCameraView(camera, m_SavedView);
    SetCameraProjection(camera, m_SavedProjection);
    cameras->UploadCameraConstants(&camera);
    NextPassLake();
    return 0;
}

// Starts again at 0 after the last visible lake, and after index 3 at the latest, because there
// are four view rectangles.
void CLakeManager::NextPassLake()
{
    ++m_PassLake;
    if (m_PassLake > 3 || m_PassLake >= m_Visible.size())
        m_PassLake = 0;
}

int32 CLakeManager::BeginRenderToTexture(CRenderTarget* target)
{
    if (PushAndBindTarget(engine, target, m_pDepth) != 1)
        return 0;
    CDirect3D* device = engine->m_pDevice;
    // The lakes share the texture, so only the first one clears it, and does so before the
    // viewport is narrowed. Clearing for a later lake would wipe the pictures already drawn.
    if (m_PassLake == 0 && target->Activate() == 1)
        device->Clear(kLakeClearColour, 1.0f, 0);
    // A single lake uses the whole target and needs no viewport of its own.
    if (m_Visible.size() > 1) {
        const Viewport v = LakeViewport(m_ViewRects[m_PassLake], target->GetDesc().Width, target->GetDesc().Height);
        if (device->SetViewportRect(v.Width, v.Height, v.X, v.Y) != 1) {
            // The target was already pushed, so it has to be taken off again before the failure is
            // reported.
            EndRenderToTarget(engine, target);
            return 0;
        }
    }
    return 1;
}

// Undoes a BeginPass that returned 1: the camera first, then the target that belongs to the kind
// of pass, and last the step to the next lake.
void CLakeManager::EndPass()
{
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    if (m_pSceneCamera) {
        SetCameraView(*m_pSceneCamera, m_SavedView);
        SetCameraProjection(*m_pSceneCamera, m_SavedProjection);
        if (cameras)
            cameras->UploadCameraConstants(m_pSceneCamera);
    }
    const uint32 pass = engine ? engine->GetPassFlags() : 0;
    if (pass & kLakeReflectionPasses)
        EndRenderToTarget(engine, m_pReflection);
    else if (pass & kLakeRefractionPasses)
        EndRenderToTarget(engine, m_pRefraction);
    NextPassLake();
}

bool CLakeManager::IsSphereInReflectionView(int32 visible, float radius, const float centre[3]) const
{
    if (visible < 0 || static_cast<size_t>(visible) >= std::min(m_Visible.size(), kMaxVisibleLakes))
        return false;
    const SLake& lake = *m_Visible[static_cast<size_t>(visible)];
    // Wholly at or below the water, nothing of it is mirrored.
    if (lake.m_Params.Level >= centre[1] + radius)
        return false;
    const D3DXVECTOR3 c(centre[0], centre[1], centre[2]);
    // Stops before the sixth plane, so the far plane rejects nothing. D3DXPlaneFromPoints gives
    // unit normals, which makes the result a distance that can be compared with the radius.
    for (size_t p = 0; p < 5; ++p) {
        if (D3DXPlaneDotCoord(&lake.m_ViewPlanes[p], &c) <= -radius)
            return false;
    }
    return true;
}

// Takes a world position to its place in the shared texture: project, turn -1..1 into 0..1 with y
// flipped, then shrink and move into the lake's rectangle. The view centre (0, 0) becomes (0.5,
// 0.5), and in the upper right quarter (0.75, 0.25). An index out of range gives the identity.
D3DXMATRIX CLakeManager::GetLakeTextureMatrix(int32 visible, bool reflection) const
{
    D3DXMATRIX result;
    D3DXMatrixIdentity(&result);
    if (visible < 0 || static_cast<size_t>(visible) >= std::min(m_Visible.size(), kMaxVisibleLakes))
        return result;
    const SLake& lake = *m_Visible[static_cast<size_t>(visible)];
    const LakeViewRect& r = m_ViewRects[visible];
    D3DXMATRIX bias;
    D3DXMatrixIdentity(&bias);
    bias._11 = 0.5f;
    bias._22 = -0.5f;
    // The offsets sit in the fourth row and are multiplied by w, so the matrix may be applied
    // before the perspective division.
    bias._41 = 0.5f;
    bias._42 = 0.5f;
    D3DXMATRIX scale;
    D3DXMatrixIdentity(&scale);
    scale._11 = r.X1 - r.X0;
    scale._22 = r.Y1 - r.Y0;
    D3DXMATRIX move;
    D3DXMatrixIdentity(&move);
    move._41 = r.X0;
    move._42 = r.Y0;
    return (reflection ? lake.m_ReflectionViewProjection : lake.m_RefractionViewProjection) * bias * scale * move;
}

bool CLakeManager::BoxTouchesVisibleLake(int32 visible, const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) const
{
    if (visible < 0 || static_cast<size_t>(visible) >= m_Visible.size())
        return false;
    const SLake& lake = *m_Visible[static_cast<size_t>(visible)];
    // Boxes that merely touch count as overlapping. The lake's bounds end at the water level, so
    // an object wholly above it does not touch.
    return minimum.x <= lake.m_BoundsMax.x && maximum.x >= lake.m_BoundsMin.x && minimum.y <= lake.m_BoundsMax.y &&
           maximum.y >= lake.m_BoundsMin.y && minimum.z <= lake.m_BoundsMax.z && maximum.z >= lake.m_BoundsMin.z;
}

// Tests the cube around the sphere, so a sphere near a corner of the bounds can be reported
// although it does not quite reach them.
bool CLakeManager::SphereTouchesVisibleLake(int32 visible, const D3DXVECTOR3& centre, float radius) const
{
    const D3DXVECTOR3 extent(radius, radius, radius);
    return BoxTouchesVisibleLake(visible, centre - extent, centre + extent);
}
