/*
 * Builds and draws border lines on the terrain through the volume line renderer. BeginFrame queues
 * the dirty objects as jobs, or builds them in place without a scheduler; DrawObjects waits for
 * those jobs before it reads any segments, and NewFrame waits if nothing else has. Render draws
 * objects, quads and rings, while PrepareObjects submits the grid circles on its own path. Quads,
 * rings and grid circles are turned into segments in the shared m_Scratch, which is refilled for
 * each figure.
 */
#include "render/overlays/BorderLineRenderer.h"

#include "engine/services/JobScheduler.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/Constant.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Longest piece of a quad's side, so that the line can follow the ground between corners.
constexpr float kQuadStep = 0.5f;
constexpr float kQuadFloor = 0.72f;
// Limit on the width before the style's factor is applied.
constexpr float kMaxPixelWidth = 0.05f;

CTerrainManager* TerrainOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
}

void SetPoint(float* point, float x, float z)
{
    point[0] = x;
    point[1] = 0.0f;
    point[2] = z;
    point[3] = 0.0f;
}

// The segment from previous to next at height 0; next becomes the previous point.
void AppendSegment(std::vector<VOLUMELINE_SEGMENT>& segments, float previous[2], const float next[2])
{
    VOLUMELINE_SEGMENT segment;
    SetPoint(segment.m_Start, previous[0], previous[1]);
    SetPoint(segment.m_End, next[0], next[1]);
    segments.push_back(segment);
    previous[0] = next[0];
    previous[1] = next[1];
}

// The light colours a draw replaces and puts back.
struct SLightColours
{
    static constexpr const char* kNames[2] = {"cLgtDiffuse", "cLgtAmbient"};
    float m_Saved[2][4] = {};
    bool m_Held[2] = {false, false};

    void Replace(CConstantsCache* constants, const float colour[4])
    {
        for (int32 k = 0; k < 2; ++k) {
            const CConstant* constant = constants->FindConstant(kNames[k]);
            const float* value = constant ? constant->GetFloats() : nullptr;
            m_Held[k] = value != nullptr;
            if (!value)
                continue;
            // Copied before the set below, so that Restore has the old colour. A name without a
            // value is not held and stays untouched.
            std::memcpy(m_Saved[k], value, sizeof(m_Saved[k]));
            constants->SetVectorsIfDifferent(constants->GetConstantIndex(kNames[k]), colour, 1);
        }
    }
    void Restore(CConstantsCache* constants)
    {
        for (int32 k = 0; k < 2; ++k)
            if (m_Held[k])
                constants->SetVectorsIfDifferent(constants->GetConstantIndex(kNames[k]), m_Saved[k], 1);
    }
};
} // namespace

CBorderLineRenderer::~CBorderLineRenderer() = default;

int32 CBorderLineRenderer::Init()
{
    CRenderer::Init();
    CJobScheduler* scheduler = m_Engine ? m_Engine->m_pJobScheduler : nullptr;
    m_JobQueue = scheduler ? scheduler->CreateQueue(-1, 0) : 0;
    return 1;
}

int32 CBorderLineRenderer::Release()
{
    if (CJobScheduler* scheduler = m_Engine ? m_Engine->m_pJobScheduler : nullptr) {
        // No build may still write an object the engine is about to free.
        scheduler->WaitForQueue(m_JobQueue);
        if (m_JobQueue != m_Engine->m_JobQueue)
            scheduler->RemoveQueue(m_JobQueue);
    }
    ReleaseTextures();
    return CRenderer::Release();
}

void CBorderLineRenderer::NewFrame()
{
    // A frame without a main pass never waited: the builds must end before
    // this scene's commands change their circles.
    WaitForJobs();
    CRenderer::NewFrame();
    // These three lists last one frame; their figures must be added again for the next.
    m_Quads.clear();
    m_GridCircles.clear();
    m_Rings.clear();
}

void CBorderLineRenderer::WaitForJobs()
{
    // The first call after BeginFrame waits; later ones return at once.
    if (m_JobsWaited)
        return;
    if (CJobScheduler* scheduler = m_Engine ? m_Engine->m_pJobScheduler : nullptr)
        scheduler->WaitForQueue(m_JobQueue);
    m_JobsWaited = 1;
}

void CBorderLineRenderer::BeginFrame()
{
    m_JobsWaited = 0;
    CJobScheduler* scheduler = m_Engine ? m_Engine->m_pJobScheduler : nullptr;
    for (CRenderObject* listed : m_Objects) {
        auto* object = static_cast<CBorderLineRenderObject*>(listed);
        // CheckFrame comes first: an object listed twice passes once per frame, so it is not
        // queued again and its job flags are not read while a worker may be clearing them. kDirty
        // alone would not do, as it stays set until the build starts.
        if (!object->CheckFrame() || !object->IsDirty())
            continue;
        if (scheduler)
            scheduler->AddJob(m_JobQueue, object, 0);
        else
            object->Execute(0);
    }
}

void CBorderLineRenderer::ReleaseTextures()
{
    auto* textures = m_Engine ? dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    for (BORDERLINE_STYLE* style : {&m_RectStyle, &m_CircleStyle}) {
        if (style->m_Texture && textures)
            textures->ReleaseTexture(style->m_Texture);
        // Cleared even without a texture manager, so a repeated call releases nothing twice.
        style->m_Texture = nullptr;
    }
}

void CBorderLineRenderer::SetLineStyles(float rectWidth, const char* rectTexture, uint8 rectLit, float circleWidth,
                                        const char* circleTexture, uint8 circleLit)
{
    m_RectStyle.m_WidthFactor = rectWidth;
    m_RectStyle.m_Lit = rectLit;
    m_CircleStyle.m_WidthFactor = circleWidth;
    m_CircleStyle.m_Lit = circleLit;
    m_RectStyle.m_TextureName.clear();
    m_CircleStyle.m_TextureName.clear();
    // Must come before the loop, which overwrites the texture pointers. A style with a null or
    // empty name is left without a texture.
    ReleaseTextures();
    auto* textures = m_Engine ? dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    const std::pair<BORDERLINE_STYLE*, const char*> styles[2] = {{&m_RectStyle, rectTexture},
                                                                 {&m_CircleStyle, circleTexture}};
    for (const auto& [style, name] : styles) {
        if (!name || !*name)
            continue;
        style->m_TextureName = name;
        if (textures)
            style->m_Texture = textures->LoadTextureWithOptions(name, TEXTURE_DESC {}, false);
    }
}

// With the field of view taken as vertical, the visible height at distance d is 2 d tan(fov / 2),
// so the result is half the height of one pixel there. At distance 10, with 90 degrees and 1000
// rows, it is 0.01. The same value serves as the fallback without a camera, device or usable
// viewport.
float CBorderLineRenderer::GetPixelSize(const float point[3]) const
{
    auto* cameras = m_Engine ? dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA)) : nullptr;
    const CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    Viewport viewport {};
    if (!camera || !m_Engine->m_pDevice || m_Engine->m_pDevice->GetViewport(viewport) == 0 || viewport.Height == 0)
        return 0.01f;
    const float* eye = camera->GetPosition();
    const float dx = point[0] - eye[0];
    const float dy = point[1] - eye[1];
    const float dz = point[2] - eye[2];
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    return d * std::tan(camera->m_FieldOfView * 0.5f) / static_cast<float>(viewport.Height);
}

// Doubling the half pixel gives about one pixel on screen until the limit applies. In that same
// view a factor of 1 gives 0.02 at distance 10 and stays at 0.05 from distance 25 on.
float CBorderLineRenderer::GetLineWidth(const BORDERLINE_STYLE& style, const float point[3]) const
{
    return style.m_WidthFactor * std::min(2.0f * GetPixelSize(point), kMaxPixelWidth);
}

bool CBorderLineRenderer::HasTerrain() const
{
    CTerrainManager* terrain = TerrainOf(m_Engine);
    return terrain && terrain->HasTerrain();
}

float CBorderLineRenderer::HeightAt(float x, float z, float floor) const
{
    CTerrainManager* terrain = TerrainOf(m_Engine);
    if (!terrain || !terrain->HasTerrain())
        return 0.0f;
    const float h = terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(x), CTerrainManager::ToFixed(z));
    return h > floor ? h : floor;
}

// Needs a non-null m_Engine, which Render has checked, and a fresh description for each call,
// since flags are added to it here.
void CBorderLineRenderer::Draw(VOLUMELINE_DESC& description, const BORDERLINE_STYLE& style, const float colour[4],
                               const std::vector<VOLUMELINE_SEGMENT>& segments)
{
    auto* lines = dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE));
    CConstantsCache* constants = m_Engine->m_pDevice ? m_Engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!lines || segments.empty())
        return;
    // For a lit line the colour is passed only through the light constants replaced below.
    if (style.m_Lit)
        description.Flags |= VOLUMELINE_LIT;
    else
        std::memcpy(description.Colour, colour, sizeof(description.Colour));
    if (style.m_Texture) {
        description.Flags |= VOLUMELINE_TEXTURED;
        description.Texture0 = style.m_Texture;
    }
    // The line is lifted by its width.
    description.World[13] = description.Width;
    SLightColours light;
    if (constants)
        light.Replace(constants, colour);
    // GetShader is given the description, so its flags and texture must be final by now. The light
    // colours go back straight afterwards, so that later draws find the old ones.
    lines->AddPrimitives(description, segments.data(), static_cast<int32>(segments.size()), 1,
                         lines->GetShader(description), 0, static_cast<int32>(sizeof(VOLUMELINE_SEGMENT)), 0);
    if (constants)
        light.Restore(constants);
}

void CBorderLineRenderer::Render()
{
    if (!m_Engine || (m_Engine->GetPassFlags() & 1u) == 0)
        return;
    DrawObjects();
    // Objects are drawn whenever bit 0 of the pass flags is set; quads and rings also need a draw
    // parameter of 0.
    if (m_Engine->GetDrawParameter() == 0) {
        DrawQuads();
        DrawRings();
    }
}

void CBorderLineRenderer::DrawObjects()
{
    WaitForJobs();
    for (CRenderObject* listed : m_Objects) {
        auto* object = static_cast<CBorderLineRenderObject*>(listed);
        if (object->GetSegments().empty())
            continue;
        VOLUMELINE_DESC description;
        description.Flags = (object->GetFlags() & 1) ? VOLUMELINE_NO_ZTEST : VOLUMELINE_IGNORE_WATER_Z;
        D3DXVECTOR3 centre;
        object->GetCenter(centre);
        const float reference[3] = {centre.x, centre.y, centre.z};
        // One width serves the whole outline, measured at the middle of its box.
        description.Width = GetLineWidth(m_CircleStyle, reference);
        description.Value = description.Width;
        Draw(description, m_CircleStyle, object->GetColour(), object->GetSegments());
    }
}

void CBorderLineRenderer::BuildQuadSegments(const BORDERLINE_QUAD& quad, std::vector<VOLUMELINE_SEGMENT>& segments)
{
    segments.clear();
    for (int32 j = 0; j < 4; ++j) {
        const float* a = quad.m_Corners[j];
        const float* b = quad.m_Corners[(j + 1) % 4];
        const float dx = b[0] - a[0];
        const float dz = b[1] - a[1];
        const float length = std::sqrt(dx * dx + dz * dz);
        // Two equal corners make no side, and skipping them avoids a division by 0 below.
        if (!(length > 0.0f))
            continue;
        float previous[2] = {a[0], a[1]};
        float u = 0.0f;
        // The min puts the last point on the corner: a side of length 1.2 gets points at 0.5, 1.0
        // and 1.2.
        do {
            u += kQuadStep;
            const float w = std::min(length, u);
            const float next[2] = {a[0] + dx / length * w, a[1] + dz / length * w};
            AppendSegment(segments, previous, next);
        } while (u < length);
    }
}

void CBorderLineRenderer::DrawQuads()
{
    for (const BORDERLINE_QUAD& quad : m_Quads) {
        BuildQuadSegments(quad, m_Scratch);
        if (m_Scratch.empty())
            continue;
        const bool terrain = HasTerrain();
        for (VOLUMELINE_SEGMENT& segment : m_Scratch) {
            // Without terrain the quad lies at height 0 and kQuadFloor plays no part.
            segment.m_Start[1] = terrain ? HeightAt(segment.m_Start[0], segment.m_Start[2], kQuadFloor) : 0.0f;
            segment.m_End[1] = terrain ? HeightAt(segment.m_End[0], segment.m_End[2], kQuadFloor) : 0.0f;
        }
        VOLUMELINE_DESC description;
        const float reference[3] = {(quad.m_Corners[0][0] + quad.m_Corners[2][0]) * 0.5f, 0.0f,
                                    (quad.m_Corners[0][1] + quad.m_Corners[2][1]) * 0.5f};
        description.Width = GetLineWidth(m_RectStyle, reference);
        description.Value = 0.0f;
        Draw(description, m_RectStyle, quad.m_Colour, m_Scratch);
    }
}

void CBorderLineRenderer::BuildRingSegments(const BORDERLINE_RING& ring, std::vector<VOLUMELINE_SEGMENT>& segments)
{
    segments.clear();
    if (!(ring.m_Radius > 0.0f))
        return;
    // 2^trunc(log2(10 r)) points, kept within 16 to 64.
    const float e = std::trunc(std::log2(10.0f * ring.m_Radius));
    // Radius 1 gives e = 3 and 16 points, radius 5 gives e = 5 and 32, radius 10 gives e = 6 and
    // 64.
    const int32 n = e <= 4.0f ? 16 : (e >= 6.0f ? 64 : 32);
    const float step = 6.2831855f / static_cast<float>(n);
    float previous[2] = {ring.m_X + ring.m_Radius, ring.m_Z};
    // Repeated adding gathers rounding error in angle, so the last point does not use it.
    float angle = step;
    for (int32 i = 0; i < n; ++i) {
        // The last point closes the ring exactly on the first.
        const float c = i + 1 == n ? 1.0f : std::cos(angle);
        const float s = i + 1 == n ? 0.0f : std::sin(angle);
        const float next[2] = {ring.m_X + ring.m_Radius * c, ring.m_Z + ring.m_Radius * s};
        AppendSegment(segments, previous, next);
        angle += step;
    }
}

void CBorderLineRenderer::DrawRings()
{
    // Unlike quads, rings are not drawn at all without terrain.
    if (!HasTerrain())
        return;
    for (const BORDERLINE_RING& ring : m_Rings) {
        BuildRingSegments(ring, m_Scratch);
        if (m_Scratch.empty())
            continue;
        for (VOLUMELINE_SEGMENT& segment : m_Scratch) {
            segment.m_Start[1] = HeightAt(segment.m_Start[0], segment.m_Start[2], 0.0f);
            segment.m_End[1] = HeightAt(segment.m_End[0], segment.m_End[2], 0.0f);
        }
        VOLUMELINE_DESC description;
        description.Flags = VOLUMELINE_NO_ZTEST;
        const float reference[3] = {ring.m_X, 0.0f, ring.m_Z};
        description.Width = GetLineWidth(m_CircleStyle, reference);
        description.Value = description.Width * 0.5f;
        Draw(description, m_CircleStyle, ring.m_Colour, m_Scratch);
    }
}

// Outlines the tiles whose centres lie closer than the radius to the circle's centre, as unit
// edges of four floats (x0, z0, x1, z1) relative to the centre tile. One quarter is walked, then
// mirrored in z and in x. Radius 3 without shifts gives 4 edges in the quarter, 16 after mirroring
// and 20 with those on the axes: the border of a 5 by 5 square.
void CBorderLineRenderer::BuildGridCircleEdges(const BORDERLINE_GRIDCIRCLE& circle, std::vector<float>& edges)
{
    edges.clear();
    // Limited before the cast so that a huge unsigned radius cannot turn negative. Radius 0, 1 or
    // above the maximum yields no edges.
    const int32 r = static_cast<int32>(std::min<uint32>(circle.m_Radius, kMaxGridCircleRadius + 1));
    if (r <= 1 || circle.m_Radius > kMaxGridCircleRadius)
        return;
    // A shift moves the circle's centre from the middle of tile 0 to -0.5, the border between two
    // tiles.
    const float sx = circle.m_ShiftX != 0 ? 1.0f : 0.0f;
    const float sz = circle.m_ShiftZ != 0 ? 1.0f : 0.0f;
    const float r2 = static_cast<float>(r) * static_cast<float>(r);
    const auto inside = [&](int32 i, int32 j) {
        const float x = static_cast<float>(i) + sx * 0.5f;
        const float z = static_cast<float>(j) + sz * 0.5f;
        return x * x + z * z < r2;
    };
    const auto add = [&](float x0, float z0, float x1, float z1) { edges.insert(edges.end(), {x0, z0, x1, z1}); };
    // The quarter i >= 0, j >= 0, along the tile edges from the top down.
    int32 i = 0;
    int32 j = r - 1;
    while (j > 0) {
        const float fi = static_cast<float>(i);
        const float fj = static_cast<float>(j);
        // Tile (i, j) is inside the circle. If its right neighbour is too, the border follows that
        // tile's top. If only the tile diagonally below is, the border goes down the side of (i,
        // j) and along the top of that tile. Otherwise it just goes down the side.
        if (inside(i + 1, j)) {
            add(fi + 0.5f, fj + 0.5f, fi + 1.5f, fj + 0.5f);
            ++i;
        } else if (inside(i + 1, j - 1)) {
            add(fi + 0.5f, fj - 0.5f, fi + 0.5f, fj + 0.5f);
            add(fi + 0.5f, fj - 0.5f, fi + 1.5f, fj - 0.5f);
            ++i;
            --j;
        } else {
            add(fi + 0.5f, fj - 0.5f, fi + 0.5f, fj + 0.5f);
            --j;
        }
    }
    // The length is taken first because add grows the vector being read. Mirroring about a centre
    // at -sz / 2 turns z into -z - sz, so with a shift 0.5 becomes -1.5.
    const size_t quarter = edges.size();
    for (size_t k = 0; k < quarter; k += 4)
        add(edges[k], -edges[k + 1] - sz, edges[k + 2], -edges[k + 3] - sz);
    const size_t half = edges.size();
    for (size_t k = 0; k < half; k += 4)
        add(-edges[k] - sx, edges[k + 1], -edges[k + 2] - sx, edges[k + 3]);
    // The edges on the axes, which the walk does not reach.
    const float c = static_cast<float>(r) - 0.5f;
    // The walk ends at z = 0.5 and its mirror image at -0.5 - sz. Without a shift one edge per
    // side closes that gap; with a shift it runs from -1.5 to 0.5 and takes two.
    if (sz != 0.0f) {
        add(c, -1.5f, c, -0.5f);
        add(-c - sx, -1.5f, -c - sx, -0.5f);
        add(-c - sx, -0.5f, -c - sx, 0.5f);
        add(c, -0.5f, c, 0.5f);
    } else {
        add(c, -0.5f, c, 0.5f);
        add(-c - sx, -0.5f, -c - sx, 0.5f);
    }
    // The same gap at the top and bottom, which depends on the shift in x.
    if (sx != 0.0f) {
        add(-1.5f, c, -0.5f, c);
        add(-1.5f, -c - sz, -0.5f, -c - sz);
        add(-0.5f, -c - sz, 0.5f, -c - sz);
        add(-0.5f, c, 0.5f, c);
    } else {
        add(-0.5f, c, 0.5f, c);
        add(-0.5f, -c - sz, 0.5f, -c - sz);
    }
}

void CBorderLineRenderer::PrepareObjects()
{
    auto* lines = m_Engine ? dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE)) : nullptr;
    if (!lines)
        return;
    const bool terrain = HasTerrain();
    for (const BORDERLINE_GRIDCIRCLE& circle : m_GridCircles) {
        BuildGridCircleEdges(circle, m_EdgeScratch);
        if (m_EdgeScratch.empty())
            continue;
        m_Scratch.clear();
        // Edges are measured from the middle of the centre tile, so the half puts them on whole
        // coordinates: with m_X = 10, -0.5 and 0.5 become 10 and 11.
        const float cx = static_cast<float>(circle.m_X) + 0.5f;
        const float cz = static_cast<float>(circle.m_Z) + 0.5f;
        for (size_t k = 0; k < m_EdgeScratch.size(); k += 4) {
            VOLUMELINE_SEGMENT segment;
            SetPoint(segment.m_Start, m_EdgeScratch[k] + cx, m_EdgeScratch[k + 1] + cz);
            SetPoint(segment.m_End, m_EdgeScratch[k + 2] + cx, m_EdgeScratch[k + 3] + cz);
            if (terrain) {
                segment.m_Start[1] = HeightAt(segment.m_Start[0], segment.m_Start[2], 0.0f);
                segment.m_End[1] = HeightAt(segment.m_End[0], segment.m_End[2], 0.0f);
            }
            m_Scratch.push_back(segment);
        }
        VOLUMELINE_DESC description;
        // The width is the circle's own, not one from GetLineWidth, and no line style or light
        // colour is involved.
        description.Flags = VOLUMELINE_NO_ZTEST | VOLUMELINE_PIXEL_WIDTH;
        std::memcpy(description.Colour, circle.m_Colour, sizeof(description.Colour));
        description.Width = circle.m_Width;
        description.Value = circle.m_Width * 0.5f;
        lines->AddPrimitives(description, m_Scratch.data(), static_cast<int32>(m_Scratch.size()), 0, nullptr, 0, -1,
                             0);
    }
}
