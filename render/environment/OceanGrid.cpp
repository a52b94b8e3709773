/*
 * Simulates the ocean surface on a grid that is projected from the camera onto the water plane.
 * Init loads the wave maps and shaders and builds the grid, split into blocks that can be drawn or
 * skipped separately. Each Update rebuilds the coast map if Flags[0] asks for it, then projects
 * the widened view frustum onto the water to get a trapezoid, writes the wave constants and culls
 * blocks against the terrain, and last renders the displacement into two targets. Copies of the
 * wave and coast maps stay on the CPU so that wave heights and normals can be queried there. Those
 * queries share the wave phases set by the last projection update.
 */
#include "render/environment/OceanGrid.h"

#include "engine/base/Geometry3D.h"
#include "engine/services/Logger.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/environment/EnvironmentResources.h"
#include "render/environment/ForceManager.h"
#include "render/environment/WaterManager.h"
#include "render/renderers/SharedRecords.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/resources/d3d10/Texture10.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr const char* kWaveHeightTexture = "data\\graphics\\effects\\water\\waves_height.png";
constexpr const char* kWaveNormalTexture = "data\\graphics\\effects\\water\\waves_norm.png";
constexpr const char* kGridShader = "data\\system\\shaders\\fx\\waterprojgrid.fx";
constexpr const char* kDisplacementShader = "data\\system\\shaders\\fx\\waterdisp.fx";
constexpr const char* kSoftwareBilinearDefine = "HIGH_PRECISION_SOFTWARE_BILINEAR_FILTERING";
// The order is fixed: Init stores the first five handles as wave constants and the remaining three
// as grid constants, by position.
constexpr const char* kConstantNames[COceanGrid::CONSTANT_COUNT] = {
    "cWaveLength",     "cWaveHeight",       "cWaveSpeed0",       "cWaveSpeed1",
    "cWaveChoppiness", "cProjGridTrapeze0", "cProjGridTrapeze1", "cOversampling"};
constexpr int32 kFormatR8G8B8A8 = 5;
constexpr int32 kFormatA8 = 8;
constexpr int32 kFormatA32B32G32R32F = 15;
// Colour only: depth format 0 makes no depth surface.
constexpr uint32 kColourOnly = 0;
constexpr int32 kUsageStaging = 8;
// Five floats a vertex, three for the position and two for the texture coordinate; the grid vertex
// below holds just two floats, u and v.
constexpr int32 kQuadStride = 20;
constexpr int32 kGridStride = 8;
// Blocks whose corners lie further apart than this are always drawn.
constexpr float kLargeBlock = 32.0f;

float Frac(float x) { return x - std::floor(x); }

// Takes a clip-space point through the given inverse matrix and divides by w. A w of exactly 0
// skips the division and leaves the undivided coordinates.
D3DXVECTOR3 Unproject(const D3DXMATRIX& m, float x, float y, float z)
{
    const D3DXVECTOR4 in(x, y, z, 1.0f);
    D3DXVECTOR4 out;
    D3DXVec4Transform(&out, &in, &m);
    if (out.w != 0.0f) {
        out.x /= out.w;
        out.y /= out.w;
        out.z /= out.w;
    }
    return D3DXVECTOR3(out.x, out.y, out.z);
}

// The point where the line a -> b reaches the height; false for a level line
// or, with the range test, outside 0 < t < 1.
bool ReachHeight(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float height, bool rangeTest, float out[2])
{
    // Solves for the line parameter t: from y 10 to y -10, height 0 gives t = 0.5, the midpoint.
    // On false the output is left untouched, which the callers rely on when they try a fallback.
    const float denominator = b.y - a.y;
    if (denominator == 0.0f)
        return false;
    const float t = (height - a.y) / denominator;
    // A nearly level line can overflow t to infinity, which is refused even without the range
    // test.
    if (!std::isfinite(t) || (rangeTest && !(t > 0.0f && t < 1.0f)))
        return false;
    out[0] = a.x + t * (b.x - a.x);
    out[1] = a.z + t * (b.z - a.z);
    return true;
}

CCamera* SceneCamera(const CRenderEngine* engine)
{
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    return cameras ? cameras->GetActiveCamera() : nullptr;
}

CTextureManager* TextureManagerOf(const CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

// Falls from 1 to 0.2 with the distance from the eye to the middle of the edge a-b, taken at
// height 0. With fov 0.9 the fall starts at distance 20 and spans 40: distance 40 gives 0.5, and
// from 52 on the result stays at 0.2. A fov of 0 or less avoids the division and uses a start of 0
// and a span of 1.
float OversamplingFactor(const D3DXVECTOR3& eye, const float a[2], const float b[2], float fov)
{
    const float mx = 0.5f * (a[0] + b[0]);
    const float mz = 0.5f * (a[1] + b[1]);
    const float dx = mx - eye.x;
    const float dy = -eye.y;
    const float dz = mz - eye.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float near = fov > 0.0f ? 18.0f / fov : 0.0f;
    const float range = fov > 0.0f ? 36.0f / fov : 1.0f;
    return std::max(0.2f, 1.0f - std::clamp((distance - near) / range, 0.0f, 1.0f));
}

} // namespace

// Cuts the grid into kBlocksPerSide x kBlocksPerSide blocks, each a contiguous run in the one
// index list, so that a block can be drawn from its FirstIndex and IndexCount alone. On false both
// vectors are left empty.
bool BuildOceanGridBlocks(int32 gridWidth, int32 gridHeight, std::vector<uint16>& indices,
                          std::vector<OCEAN_BLOCK>& blocks)
{
    indices.clear();
    blocks.clear();
    // Indices are 16 bits wide, so at most 65536 vertices can be addressed. The product is taken
    // in 64 bits so that it can not overflow before the test.
    if (gridWidth < 2 || gridHeight < 2 || int64(gridWidth) * gridHeight > 65536)
        return false;
    const int32 quadsX = gridWidth - 1;
    const int32 quadsZ = gridHeight - 1;
    // The division rounds down and the last block of a row or column takes the remainder. With 65
    // quads and, say, 8 blocks a side, seven blocks span 8 quads and the last spans 9. With fewer
    // quads than blocks the span is 0 and only the last block has any.
    const int32 spanX = quadsX / COceanGrid::kBlocksPerSide;
    const int32 spanZ = quadsZ / COceanGrid::kBlocksPerSide;
    const int32 last = COceanGrid::kBlocksPerSide - 1;
    indices.reserve(size_t(quadsX) * size_t(quadsZ) * 6);
    auto vertex = [gridWidth](int32 column, int32 row) { return uint16(row * gridWidth + column); };
    for (int32 blockRow = 0; blockRow < COceanGrid::kBlocksPerSide; ++blockRow) {
        const int32 row0 = blockRow * spanZ;
        const int32 rows = blockRow == last ? quadsZ - last * spanZ : spanZ;
        for (int32 blockColumn = 0; blockColumn < COceanGrid::kBlocksPerSide; ++blockColumn) {
            const int32 column0 = blockColumn * spanX;
            const int32 columns = blockColumn == last ? quadsX - last * spanX : spanX;
            OCEAN_BLOCK block;
            block.FirstIndex = int32(indices.size());
            block.IndexCount = 6 * rows * columns;
            for (int32 i = row0; i < row0 + rows; ++i) {
                for (int32 j = column0; j < column0 + columns; ++j) {
                    // Two triangles a quad. The order matters beyond the winding: the first index
                    // of a block is its lowest column and row, and the last index its highest,
                    // which the bounds below read back.
                    const uint16 quad[6] = {vertex(j, i),     vertex(j, i + 1), vertex(j + 1, i),
                                            vertex(j + 1, i), vertex(j, i + 1), vertex(j + 1, i + 1)};
                    indices.insert(indices.end(), quad, quad + 6);
                }
            }
            if (block.IndexCount > 0) {
                const uint16 first = indices[size_t(block.FirstIndex)];
                const uint16 lastVertex = indices[size_t(block.FirstIndex + block.IndexCount - 1)];
                // Turns a vertex number back into column and row, then into 0 to 1. On a grid 5
                // vertices wide, vertex 7 is column 2 of row 1, so u is 2 / 4 = 0.5.
                block.UMin = float(first % gridWidth) / float(quadsX);
                block.VMin = float(first / gridWidth) / float(quadsZ);
                block.UMax = float(lastVertex % gridWidth) / float(quadsX);
                block.VMax = float(lastVertex / gridWidth) / float(quadsZ);
            }
            // Empty blocks are stored as well, so the number of records does not depend on the
            // grid size.
            blocks.push_back(block);
        }
    }
    return true;
}

// Takes the inverse view-projection matrix and finds where the four long edges of the frustum meet
// the water. The two bottom edges decide visibility; the top edges have fallbacks, because with a
// visible horizon they do not come down to the water.
SOceanTrapezoid ComputeOceanTrapezoid(const D3DXMATRIX& m)
{
    // The view frustum widened by 14 % at the sides and the top, 28 % at the
    // bottom, and pulled 0.15 in front of the near plane.
    constexpr float kSide = 1.14f;
    constexpr float kTop = 1.14f;
    constexpr float kBottom = -1.28f;
    constexpr float kNear = -0.15f;
    const D3DXVECTOR3 nearTL = Unproject(m, -kSide, kTop, kNear);
    const D3DXVECTOR3 farTL = Unproject(m, -kSide, kTop, 1.0f);
    const D3DXVECTOR3 nearTR = Unproject(m, kSide, kTop, kNear);
    const D3DXVECTOR3 farTR = Unproject(m, kSide, kTop, 1.0f);
    const D3DXVECTOR3 nearBL = Unproject(m, -kSide, kBottom, kNear);
    const D3DXVECTOR3 farBL = Unproject(m, -kSide, kBottom, 1.0f);
    const D3DXVECTOR3 nearBR = Unproject(m, kSide, kBottom, kNear);
    const D3DXVECTOR3 farBR = Unproject(m, kSide, kBottom, 1.0f);

    SOceanTrapezoid out;
    // Three attempts, in order: the edge from near to far within its length, the far plane's side
    // edge extended without limit, and at last the far point's own x and z. A corner is therefore
    // written in each case.
    auto top = [](const D3DXVECTOR3& n, const D3DXVECTOR3& f, const D3DXVECTOR3& farBottom, float corner[2]) {
        if (ReachHeight(n, f, 0.0f, true, corner))
            return;
        // The horizon is on screen: the far plane's side edge reaches the water.
        if (ReachHeight(f, farBottom, 0.0f, false, corner))
            return;
        corner[0] = f.x;
        corner[1] = f.z;
    };
    top(nearTL, farTL, farBL, out.TL);
    top(nearTR, farTR, farBR, out.TR);
    // The bottom edges aim at height 0.1, slightly above the plane used for the top edges.
    const bool left = ReachHeight(nearBL, farBL, 0.1f, true, out.BL);
    const bool right = ReachHeight(nearBR, farBR, 0.1f, true, out.BR);
    // When the hit lies outside the edge, the corner is still filled from the endless line, or
    // from the near point if the edge is level. The trapezoid constants and the culling read the
    // corners even when Visible is false.
    if (!left && !ReachHeight(nearBL, farBL, 0.1f, false, out.BL)) {
        out.BL[0] = nearBL.x;
        out.BL[1] = nearBL.z;
    }
    if (!right && !ReachHeight(nearBR, farBR, 0.1f, false, out.BR)) {
        out.BR[0] = nearBR.x;
        out.BR[1] = nearBR.z;
    }
    out.Visible = left && right;
    return out;
}

// Maps grid coordinates to the water plane: u runs from left to right, v from the bottom edge
// towards the top edge. The exponential packs rows close to the bottom edge: the weight is 0 at v
// = 0, about 0.117 at v = 0.5 and about 0.982 at v = 1. So half of the rows cover roughly the
// first eighth of the way, and the last row stops just short of the top corners.
void OceanTrapezoidPoint(const SOceanTrapezoid& q, float u, float v, float& x, float& z)
{
    const float w = std::exp(4.0f * (v - 1.0f)) - std::exp(-4.0f);
    x = q.BL[0] + u * (q.BR[0] - q.BL[0]) + w * ((1.0f - u) * (q.TL[0] - q.BL[0]) + u * (q.TR[0] - q.BR[0]));
    z = q.BL[1] + u * (q.BR[1] - q.BL[1]) + w * ((1.0f - u) * (q.TL[1] - q.BL[1]) + u * (q.TR[1] - q.BR[1]));
}

// Bilinear lookup in a map that repeats every 1.0 in s and t. Without a map the result is 0.
float SampleWaveMap(const float* map, uint32 width, uint32 height, float s, float t)
{
    if (!map || width == 0 || height == 0)
        return 0.0f;
    // Rounding down wraps negative coordinates as well, so -0.25 reads the same place as 0.75.
    const float fs = s - std::floor(s);
    const float ft = t - std::floor(t);
    const float sx = float(width) * fs;
    const float sy = float(height) * ft;
    // A fraction just below 1 can round up to the full width.
    const uint32 x0 = std::min(uint32(sx), width - 1);
    const uint32 y0 = std::min(uint32(sy), height - 1);
    const float ax = sx - float(x0);
    const float ay = sy - float(y0);
    // The neighbour wraps to the opposite side, which keeps the repeat seamless. With width 4 and
    // s = 1.9, the position is 3.6: texel 3 is blended with texel 0, the latter weighted 0.6.
    const uint32 x1 = (x0 + 1) % width;
    const uint32 y1 = (y0 + 1) % height;
    auto v = [&](uint32 x, uint32 y) { return map[size_t(y) * width + x]; };
    return ay * (ax * v(x1, y1) + (1.0f - ax) * v(x0, y1)) + (1.0f - ay) * (ax * v(x1, y0) + (1.0f - ax) * v(x0, y0));
}

// Bilinear lookup with one texel per unit of x and z. A missing map or a coordinate that is not
// finite gives 0, which flattens the waves in GetWaveHeight.
float SampleCoastMap(const float* map, int32 width, int32 height, float x, float z)
{
    if (!map || width <= 0 || height <= 0 || !std::isfinite(x) || !std::isfinite(z))
        return 0.0f;
    // Clamped on both sides: a point before the map reads its first texels,
    // not the opposite coast.
    auto clampIndex = [](double value, int32 limit) {
        // The limits are compared as doubles before the cast, because a far-off coordinate would
        // not fit an int32. With a limit of 8, the value 9 gives 7.
        return value < 0.0 ? 0 : value >= double(limit - 1) ? limit - 1 : int32(value);
    };
    const double i0 = std::trunc(double(x));
    const double j0 = std::trunc(double(z));
    const int32 a0 = clampIndex(i0, width);
    const int32 a1 = clampIndex(i0 + 1.0, width);
    const int32 b0 = clampIndex(j0, height);
    const int32 b1 = clampIndex(j0 + 1.0, height);
    const float fx = x - std::floor(x);
    const float fz = z - std::floor(z);
    auto c = [&](int32 i, int32 j) { return map[size_t(j) * size_t(width) + size_t(i)]; };
    return (1.0f - fz) * ((1.0f - fx) * c(a0, b0) + fx * c(a1, b0)) + fz * ((1.0f - fx) * c(a0, b1) + fx * c(a1, b1));
}

// Builds the four texture channels and the CPU values from terrain heights in three passes:
// per-texel channels first, then a neighbourhood minimum, then a neighbourhood mean. Fails on a
// map below 2 x 2 or without a height source; IsLandBlock may be left empty.
bool BuildCoastMapData(const SCoastMapSource& source, SCoastMapData& data)
{
    const int32 w = source.Width;
    const int32 h = source.Height;
    if (w < 2 || h < 2 || !source.HeightAt)
        return false;
    const size_t count = size_t(w) * size_t(h);
    std::vector<float> heights(count);
    // Heights are read once, 128 height units apart, and kept, because the land test below looks
    // at neighbours again.
    for (int32 n = 0; n < h; ++n)
        for (int32 i = 0; i < w; ++i)
            heights[size_t(n) * size_t(w) + size_t(i)] = source.HeightAt(128 * i, 128 * n);
    const float s = source.DepthScale;
    std::vector<uint8> raw(count);
    data.Red.assign(count, 0);
    data.Green.assign(count, 0);
    data.Blue.assign(count, 0);
    data.Alpha.assign(count, 0);
    data.Values.assign(count, 0.0f);
    for (int32 n = 0; n < h; ++n) {
        for (int32 i = 0; i < w; ++i) {
            const size_t at = size_t(n) * size_t(w) + size_t(i);
            const float height = heights[at];
            // With DepthScale 10 and height 2, j is 2.5 / 10 = 0.25 and l is 2.5 / 5 = 0.5. The
            // bytes are cut, not rounded: raw 63, green 191 (0.75) and blue 127.
            const float j = std::clamp((height + 0.5f) / s, 1.0f / 255.0f, 1.0f);
            const float l = std::clamp((height + 0.5f) / (s / 2.0f), 1.0f / 255.0f, 1.0f);
            raw[at] = uint8(255.0f * j);
            data.Green[at] = uint8(255.0f * std::min(j + 0.5f, 1.0f));
            data.Blue[at] = uint8(255.0f * l);
            // One land flag covers 16 x 16 texels, hence the division.
            bool land = source.IsLandBlock && source.IsLandBlock(i / 16, n / 16);
            // The height test taps two texels away in each direction, so it needs a margin of two.
            // Closer to the border only the block flag can mark land.
            if (!land && i >= 2 && i <= w - 3 && n >= 2 && n <= h - 3) {
                land = true;
                // Nine taps, the texel itself and eight around it at distance 2, must lie above
                // 0.1; the loops stop at the first one that does not.
                for (int32 b = -1; b <= 1 && land; ++b)
                    for (int32 a = -1; a <= 1 && land; ++a)
                        land = heights[size_t(n + 2 * b) * size_t(w) + size_t(i + 2 * a)] > 0.1f;
            }
            data.Alpha[at] = land ? 255 : 0;
        }
    }
    // The minimum over the rings at distance 1 to 4, then the mean over the
    // rings at distance 1 to 5; only texels inside the map take part.
    std::vector<uint8> minimum(count);
    // The result goes into a separate array because the neighbours still need the unfiltered
    // bytes.
    for (int32 n = 0; n < h; ++n) {
        for (int32 i = 0; i < w; ++i) {
            // On the bytes: trunc(255 x min(value / 255)) exactly, without
            // the float round-off that would take one off.
            uint8 m = 255;
            for (int32 b = -4; b <= 4; ++b) {
                for (int32 a = -4; a <= 4; ++a) {
                    const int32 x = i + a;
                    const int32 z = n + b;
                    // The texel itself is left out: a single low texel lowers the 80 around it but
                    // not itself. A map of at least 2 x 2 gives each texel a neighbour, so the
                    // starting value of 255 is replaced by a real byte.
                    if ((a == 0 && b == 0) || x < 0 || z < 0 || x >= w || z >= h)
                        continue;
                    m = std::min(m, raw[size_t(z) * size_t(w) + size_t(x)]);
                }
            }
            minimum[size_t(n) * size_t(w) + size_t(i)] = m;
        }
    }
    // This pass reads only the minimum array, so raw can be overwritten in place.
    for (int32 n = 0; n < h; ++n) {
        for (int32 i = 0; i < w; ++i) {
            // trunc(255 x mean(value / 255)) as the integer mean of the bytes.
            int32 sum = 0;
            int32 taps = 0;
            for (int32 b = -5; b <= 5; ++b) {
                for (int32 a = -5; a <= 5; ++a) {
                    const int32 x = i + a;
                    const int32 z = n + b;
                    if ((a == 0 && b == 0) || x < 0 || z < 0 || x >= w || z >= h)
                        continue;
                    // At most 120 taps of 255 add up to 30600, well inside an int32. Near the
                    // border there are fewer taps and the divisor shrinks with them: a corner of a
                    // large map has 35.
                    sum += minimum[size_t(z) * size_t(w) + size_t(x)];
                    ++taps;
                }
            }
            const size_t at = size_t(n) * size_t(w) + size_t(i);
            raw[at] = uint8(taps > 0 ? sum / taps : 0);
            // The red channel and the CPU values come from the same byte, so the heights queried
            // on the CPU fade towards the coast by the same amounts that the texture carries.
            data.Red[at] = raw[at];
            data.Values[at] = float(raw[at]) / 255.0f;
        }
    }
    return true;
}

// Interleaves the channels into four bytes a texel. Device type 2 wants blue first, the others red
// first: red 10, green 20, blue 30, alpha 255 becomes 30, 20, 10, 255 on type 2. The four channel
// arrays must have the same length.
std::vector<uint8> PackCoastMapTexels(const SCoastMapData& data, int32 deviceType)
{
    const size_t count = data.Red.size();
    std::vector<uint8> texels(count * 4);
    const bool ninth = deviceType == 2;
    for (size_t at = 0; at < count; ++at) {
        uint8* t = &texels[at * 4];
        t[0] = ninth ? data.Blue[at] : data.Red[at];
        t[1] = data.Green[at];
        t[2] = ninth ? data.Red[at] : data.Blue[at];
        t[3] = data.Alpha[at];
    }
    return texels;
}

void COceanGrid::Create(CRenderEngine* engine) { InitProjectedGridWater(*this, engine); }

// Hands over to the shared release only when some record, texture, target, buffer or array is
// held, so it can be called on an empty object. The shader pointers do not count as held and are
// simply dropped here.
void COceanGrid::Release()
{
    bool held = !GridRecords.empty();
    for (CTexture* texture : Textures)
        held = held || texture;
    for (CRenderTarget* target : GridTargets)
        held = held || target;
    for (CBuffer* buffer : Buffers)
        held = held || buffer;
    for (float* array : Arrays)
        held = held || array;
    if (held)
        ReleaseProjectedGridWater(*this);
    WaveMapWidth = 0;
    WaveMapHeight = 0;
    CoastMapWidth = 0;
    CoastMapHeight = 0;
    Shaders[0] = nullptr;
    Shaders[1] = nullptr;
}

// Starts with Release so that it can run again on an object already set up. The result depends on
// the grid alone: missing targets, textures or shaders still give 1, and RenderDisplacement then
// checks for what it needs.
int32 COceanGrid::Init()
{
    Release();
    CTextureManager* textures = TextureManagerOf(Engine);
    if (!Engine)
        return 0;
    GridTargetWidth = kGridWidth;
    GridTargetHeight = kGridHeight;
    // Device type 3 can keep the second target in a single alpha byte; the other types take the
    // float format from the start.
    const bool tenth = Engine->m_pDevice && Engine->m_pDevice->GetDeviceType() == 3;
    GridTargets[0] = CreateUniqueRenderTarget(Engine, GridTargetWidth, GridTargetHeight, kFormatA32B32G32R32F, 0, kColourOnly);
    GridTargets[1] = CreateUniqueRenderTarget(Engine, GridTargetWidth, GridTargetHeight,
                                              tenth ? kFormatA8 : kFormatA32B32G32R32F, 0, kColourOnly);
    // A front that can not draw into one alpha byte takes the float format.
    if (!GridTargets[1] && tenth)
        GridTargets[1] = CreateUniqueRenderTarget(Engine, GridTargetWidth, GridTargetHeight, kFormatA32B32G32R32F, 0,
                                                  kColourOnly);
    if (textures) {
        // One byte a texel and a single mip level, because LoadWaveHeightMap reads the texels as
        // single bytes from level 0.
        TEXTURE_DESC heights;
        heights.Format = kFormatA8;
        heights.MipLevels = 1;
        heights.Streamed = 0;
        Textures[WAVE_HEIGHT_TEXTURE] = textures->LoadTextureWithOptions(kWaveHeightTexture, heights, true);
        Textures[WAVE_NORMAL_TEXTURE] = textures->LoadTexture(kWaveNormalTexture);
    }
    // Must follow the texture loads: it reads the height texture and, on some devices, replaces
    // it.
    LoadWaveHeightMap();
    if (auto* shaders = dynamic_cast<CShaderManager*>(Engine->GetManager(MANAGER_SHADER))) {
        Shaders[0] = shaders->LoadShader(kGridShader, nullptr, true);
        Shaders[1] = shaders->LoadShader(kDisplacementShader, nullptr, true);
    }
    ConstantsCache = Engine->m_pDevice ? Engine->m_pDevice->GetConstantsCache() : nullptr;
    if (ConstantsCache) {
        for (int32 i = 0; i < CONSTANT_COUNT; ++i) {
            const int32 index = ConstantsCache->RegisterConstant(kConstantNames[i], CT_VECTOR, 1);
            // Index 6, cProjGridTrapeze1, lands in GridHandles[1].
            if (i < 5)
                WaveHandles[i] = index;
            else
                GridHandles[i - 5] = index;
        }
    }
    return CreateGridBuffers() ? 1 : 0;
}

// Fills the block records first and succeeds even without a buffer manager, so that culling and
// the CPU queries work without GPU buffers. Fails only when the grid size does not suit 16-bit
// indices or has no quads.
bool COceanGrid::CreateGridBuffers()
{
    std::vector<uint16> indices;
    if (!BuildOceanGridBlocks(GridTargetWidth, GridTargetHeight, indices, GridRecords))
        return false;
    auto* buffers = Engine ? dynamic_cast<CBufferManager*>(Engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (!buffers)
        return true;
    // Four corners in the order that a triangle strip needs: top left, top right, bottom left,
    // bottom right.
    const float quad[20] = {-1.0f, 1.0f,  0.0f, 0.0f, 0.0f, 1.0f, 1.0f,  0.0f, 1.0f, 0.0f,
                            -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f, -1.0f, 0.0f, 1.0f, 1.0f};
    BUFFER_DESC description;
    description.Size = int32(sizeof(quad));
    description.ElementSize = kQuadStride;
    Buffers[QUAD_VERTICES] = buffers->CreateVertexBuffer(description, quad);
    // Vertices are stored row by row, matching the numbering in BuildOceanGridBlocks, and span 0
    // to 1 like the block bounds. That function has already refused sizes below 2, so the divisors
    // are at least 1.
    std::vector<float> vertices(size_t(GridTargetWidth) * size_t(GridTargetHeight) * 2);
    for (int32 i = 0; i < GridTargetHeight; ++i) {
        for (int32 j = 0; j < GridTargetWidth; ++j) {
            float* v = &vertices[(size_t(i) * size_t(GridTargetWidth) + size_t(j)) * 2];
            v[0] = float(j) / float(GridTargetWidth - 1);
            v[1] = float(i) / float(GridTargetHeight - 1);
        }
    }
    description.Size = int32(vertices.size() * sizeof(float));
    description.ElementSize = kGridStride;
    Buffers[GRID_VERTICES] = buffers->CreateVertexBuffer(description, vertices.data());
    description.Size = int32(indices.size() * sizeof(uint16));
    description.ElementSize = 2;
    Buffers[GRID_INDICES] = buffers->CreateIndexBuffer(description, indices.data());
    return true;
}

// Keeps its own copy of the values. The old map is freed before the copy, so the values must not
// point into it. Null or empty input leaves no map, and GetWaveHeight then returns 0.
void COceanGrid::SetWaveMap(const float* values, uint32 width, uint32 height)
{
    delete[] Arrays[0];
    Arrays[0] = nullptr;
    Counts[0] = 0;
    WaveMapWidth = 0;
    WaveMapHeight = 0;
    if (!values || width == 0 || height == 0)
        return;
    Arrays[0] = new float[size_t(width) * height];
    std::memcpy(Arrays[0], values, size_t(width) * height * sizeof(float));
    Counts[0] = int32(width * height);
    WaveMapWidth = width;
    WaveMapHeight = height;
}

// Follows the same ownership rules as SetWaveMap: it copies the values and frees the old array
// first. Without a coast map the coast factor is 0, so the queried waves are flat.
void COceanGrid::SetCoastMap(const float* values, int32 width, int32 height)
{
    delete[] Arrays[1];
    Arrays[1] = nullptr;
    Counts[1] = 0;
    CoastMapWidth = 0;
    CoastMapHeight = 0;
    if (!values || width <= 0 || height <= 0)
        return;
    Arrays[1] = new float[size_t(width) * size_t(height)];
    std::memcpy(Arrays[1], values, size_t(width) * size_t(height) * sizeof(float));
    Counts[1] = width * height;
    CoastMapWidth = width;
    CoastMapHeight = height;
}

// Brings the wave heights to the CPU and sets up the filtering on the GPU. Device type 3 reads
// through a staging copy and leaves the texture as it is; other types lock the texture directly
// and swap it for one with the neighbours packed into each texel. The shader define is set to
// match the path taken. A missing texture, manager or device leaves the current state untouched.
void COceanGrid::LoadWaveHeightMap()
{
    CTexture* source = Textures[WAVE_HEIGHT_TEXTURE];
    CTextureManager* textures = TextureManagerOf(Engine);
    CDirect3D* device = Engine ? Engine->m_pDevice : nullptr;
    if (!source || !textures || !device)
        return;
    const uint32 w = uint32(std::max(source->Current.Width, 0));
    const uint32 h = uint32(std::max(source->Current.Height, 0));
    if (w == 0 || h == 0)
        return;
    std::vector<float> values(size_t(w) * h, 0.0f);
    if (device->GetDeviceType() == 3) {
        // The loaded texture is not read directly here; it is copied into a staging texture of the
        // same size, which the CPU can map.
        TEXTURE_DESC staging = source->Current;
        staging.Type = 1;
        staging.Usage = kUsageStaging;
        staging.Format = kFormatA8;
        staging.Streamed = 0;
        CTexture* copy = textures->CreateUniqueTexture(staging, nullptr);
        auto* readable = dynamic_cast<CTexture10*>(copy);
        TEXTURE_LOCK lock;
        bool read = false;
        if (readable && device->CopyTexture(source, copy) == 1 &&
            readable->LockRegion(0, 0, lock, CTexture10::kRead, 0, 0, 0, 0, 0, 0, 0) == 1 && lock.Data) {
            for (uint32 y = 0; y < h; ++y) {
                // Rows are found through the pitch, which may be larger than the width.
                const auto* row = static_cast<const uint8*>(lock.Data) + size_t(y) * size_t(lock.RowPitch);
                // The factor is about 1 / 255, so byte 255 becomes 1 and byte 128 about 0.502.
                for (uint32 x = 0; x < w; ++x)
                    values[size_t(y) * w + x] = float(row[x]) * 0.003921569f;
            }
            readable->Unlock(0, 0);
            read = true;
        }
        if (copy)
            textures->ReleaseTexture(copy);
        SetWaveMap(values.data(), w, h);
        if (read)
            SetGlobalDefine(Engine, kSoftwareBilinearDefine, false);
        return;
    }
    TEXTURE_LOCK lock;
    if (source->Lock(0, 0, lock, nullptr) != 1 || !lock.Data)
        return;
    for (uint32 y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8*>(lock.Data) + size_t(y) * size_t(lock.RowPitch);
        for (uint32 x = 0; x < w; ++x)
            values[size_t(y) * w + x] = float(row[x]) * 0.003921569f;
    }
    // Each texel carries its right, lower, lower-right neighbours and itself,
    // so that the shader filters bilinearly from one fetch.
    std::vector<uint8> packed(size_t(w) * h * 4);
    // Wraps at the right and lower borders, just as SampleWaveMap does, so the packed neighbours
    // of the last column come from column 0.
    auto byteAt = [&](uint32 x, uint32 y) {
        return static_cast<const uint8*>(lock.Data)[size_t(y % h) * size_t(lock.RowPitch) + (x % w)];
    };
    for (uint32 y = 0; y < h; ++y) {
        for (uint32 x = 0; x < w; ++x) {
            uint8* t = &packed[(size_t(y) * w + x) * 4];
            t[0] = byteAt(x + 1, y);
            t[1] = byteAt(x, y + 1);
            t[2] = byteAt(x + 1, y + 1);
            t[3] = byteAt(x, y);
        }
    }
    // The lock has to last until the packing is done, since byteAt reads straight from the locked
    // memory.
    source->Unlock(0, 0);
    SetWaveMap(values.data(), w, h);
    TEXTURE_DESC description;
    description.Type = 1;
    description.Width = int32(w);
    description.Height = int32(h);
    description.MipLevels = std::max(source->Current.MipLevels, 1);
    description.Format = kFormatR8G8B8A8;
    description.Streamed = 0;
    // The size and mip count have been copied out by now, because the source may not be used after
    // its release.
    textures->ReleaseTexture(source);
    Textures[WAVE_HEIGHT_TEXTURE] = textures->CreateUniqueTexture(description, packed.data());
    SetGlobalDefine(Engine, kSoftwareBilinearDefine, true);
    if (CConstantsCache* constants = device->GetConstantsCache()) {
        // The shader receives the map size in texels, which it needs to work out its own filter
        // weights.
        const float size[4] = {float(w), float(h), 0.0f, 0.0f};
        constants->RegisterWaveTextureSize(size);
    }
}

// Rebuilds the coast texture and its CPU copy from the terrain. Until the size checks have passed,
// an early return leaves the previous map in place.
void COceanGrid::BuildCoastMap()
{
    // Cleared before the checks, so a request that can not be met is not retried each frame.
    Flags[0] = false;
    CTextureManager* textures = TextureManagerOf(Engine);
    auto* terrain = Engine ? dynamic_cast<CTerrainManager*>(Engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    const CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    if (!textures || !data)
        return;
    SCoastMapSource source;
    source.Width = GetTerrainTileCountX(*data, 1);
    source.Height = GetTerrainTileCountZ(*data, 1);
    if (source.Width < 2 || source.Height < 2)
        return;
    if (source.Width > kMaxCoastMapSize || source.Height > kMaxCoastMapSize) {
        CLogger::GetInstance()->Printf("Render", "Water", "CoastMap", "the coast map of %d x %d texels is above the texture limit\n",
                                       source.Width, source.Height);
        return;
    }
    auto* water = dynamic_cast<CWaterManager*>(Engine->GetManager(MANAGER_WATER));
    // The water manager's depth is preferred; the grid's own wave description serves only when
    // there is no manager.
    source.DepthScale = water ? water->GetWaveDescription().MaxWaterDepth : Waves.MaxWaterDepth;
    source.HeightAt = [data](int32 x, int32 z) { return data->GetTerrainHeightFixed(x, z); };
    // A failed lookup counts as not land; otherwise bit 0 of the tile flags decides.
    source.IsLandBlock = [data](int32 x, int32 z) {
        uint32 flags = 0;
        return data->GetTerrainTileAttribute(x, z, flags) && (flags & 1u) != 0;
    };
    const float reciprocal[4] = {1.0f / float(source.Width), 1.0f / float(source.Height), 1.0f / float(source.Width),
                                 1.0f / float(source.Width)};
    if (ConstantsCache)
        ConstantsCache->SetVectorsIfDifferent(ConstantsCache->RegisterConstant("cReciprocalTerrainSize", CT_VECTOR, 1),
                                              reciprocal, 1);
    if (Textures[COAST_MAP_TEXTURE]) {
        textures->ReleaseTexture(Textures[COAST_MAP_TEXTURE]);
        Textures[COAST_MAP_TEXTURE] = nullptr;
    }
    SCoastMapData map;
    if (!BuildCoastMapData(source, map))
        return;
    SetCoastMap(map.Values.data(), source.Width, source.Height);
    // Without a device the byte order of type 2 is used.
    const std::vector<uint8> texels = PackCoastMapTexels(map, Engine->m_pDevice ? Engine->m_pDevice->GetDeviceType() : 2);
    TEXTURE_DESC description;
    description.Type = 1;
    description.Width = source.Width;
    description.Height = source.Height;
    description.MipLevels = 1;
    description.Format = kFormatR8G8B8A8;
    description.Streamed = 0;
    Textures[COAST_MAP_TEXTURE] = textures->CreateUniqueTexture(description, texels.data());
    ++m_CoastMapBuilds;
}

// Skips constants without a valid handle, so the callers need not check whether registration took
// place.
void COceanGrid::WriteVector(int32 constant, const float* value)
{
    const int32 index = ConstantIndex(constant);
    if (ConstantsCache && index >= 0)
        ConstantsCache->SetVectorsIfDifferent(index, value, 1);
}

// Refreshes what depends on the camera and the time. Without a camera it clears Flags[1], which
// makes Update skip the displacement pass, and it leaves the constants, phases and blocks as they
// were.
void COceanGrid::UpdateProjection()
{
    CCamera* camera = SceneCamera(Engine);
    if (!camera) {
        Flags[1] = false;
        return;
    }
    D3DXMATRIX inverse;
    const D3DXMATRIX viewProjection = camera->GetViewProjection();
    MatrixInverseOrIdentity(&inverse, &viewProjection);
    m_Trapezoid = ComputeOceanTrapezoid(inverse);
    Flags[1] = m_Trapezoid.Visible;
    const SOceanTrapezoid& q = m_Trapezoid;
    // Packs the corners as a base and edges, the same terms that OceanTrapezoidPoint uses. For BL
    // (0, 0), BR (10, 0), TL (-5, 40) and TR (15, 40), the first vector is (0, 0, 10, 0) and the
    // second (-5, 40, 5, 40).
    const float trapeze0[4] = {q.BL[0], q.BL[1], q.BR[0] - q.BL[0], q.BR[1] - q.BL[1]};
    const float trapeze1[4] = {q.TL[0] - q.BL[0], q.TL[1] - q.BL[1], q.TR[0] - q.BR[0], q.TR[1] - q.BR[1]};
    WriteVector(PROJ_GRID_TRAPEZE0, trapeze0);
    WriteVector(PROJ_GRID_TRAPEZE1, trapeze1);

    const float t = float(Engine ? Engine->m_TotalTime : 0) * 0.001f;
    const WaterDescription& w = Waves;
    // Only the fraction is kept: the wave map repeats every 1.0, so dropping whole periods changes
    // nothing in the lookup and keeps the numbers small. Speed 2, length 4 and t = 11 give 5.5,
    // stored as 0.5.
    m_Phases[0] = Frac(w.WaveSpeed0[0] * t / w.WaveLength[0]);
    m_Phases[1] = Frac(w.WaveSpeed1[0] * t / w.WaveLength[0]);
    m_Phases[2] = Frac(w.WaveSpeed0[1] * t / w.WaveLength[1]);
    m_Phases[3] = Frac(w.WaveSpeed1[1] * t / w.WaveLength[1]);
    // A wave length of 0 makes the division infinite or undefined; such a phase becomes 0 so that
    // it can not spread into the heights.
    for (float& phase : m_Phases)
        if (!std::isfinite(phase))
            phase = 0.0f;
    // The second pair is the same scale times 0.8, matching the second sample that GetWaveHeight
    // takes.
    const float length[4] = {w.WaveLength[0], w.WaveLength[1], 0.8f * w.WaveLength[0], 0.8f * w.WaveLength[1]};
    const float height[4] = {w.WaveHeight[0], w.WaveHeight[1], 0.0f, 0.0f};
    const float speed0[4] = {m_Phases[0], 0.0f, m_Phases[1], 0.0f};
    const float speed1[4] = {m_Phases[2], 0.0f, m_Phases[3], 0.0f};
    const float choppiness[4] = {w.Choppiness, 0.5f * w.WaveHeight[0], 0.0f, 0.0f};
    WriteVector(WAVE_LENGTH, length);
    WriteVector(WAVE_HEIGHT, height);
    WriteVector(WAVE_SPEED0, speed0);
    WriteVector(WAVE_SPEED1, speed1);
    WriteVector(WAVE_CHOPPINESS, choppiness);

    // Has to come after the trapezoid is computed, because the block corners are placed with it.
    CullBlocks();

    D3DXVECTOR3 direction(camera->GetDirection()[0], camera->GetDirection()[1], camera->GetDirection()[2]);
    D3DXVec3Normalize(&direction, &direction);
    const D3DXVECTOR3 eye(camera->GetPosition()[0], camera->GetPosition()[1], camera->GetPosition()[2]);
    const float fov = camera->m_FieldOfView;
    // The first factor follows the pitch of the view: 1 when looking straight down, 3 when level
    // and 5 when looking straight up. The next two are taken at the bottom and top edges of the
    // trapezoid.
    const float oversampling[4] = {3.0f + 2.0f * direction.y, OversamplingFactor(eye, q.BL, q.BR, fov),
                                   OversamplingFactor(eye, q.TL, q.TR, fov), 0.0f};
    WriteVector(OVERSAMPLING, oversampling);
}

// Hides a block only when it is small and each of its four corners falls in a terrain leaf that
// lies wholly above height 0. In doubt it is drawn, and without terrain data all blocks are.
void COceanGrid::CullBlocks()
{
    auto* terrain = Engine ? dynamic_cast<CTerrainManager*>(Engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    const CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    if (!data) {
        for (OCEAN_BLOCK& block : GridRecords)
            block.Drawn = 1;
        return;
    }
    // The chunk counts include a border on both sides: 20 chunks with a border of 2 leave 16 on
    // the map.
    const int32 mapChunksX = data->chunks.width - 2 * data->borderChunks;
    const int32 mapChunksZ = data->chunks.height - 2 * data->borderChunks;
    for (OCEAN_BLOCK& block : GridRecords) {
        const float uv[4][2] = {
            {block.UMin, block.VMin}, {block.UMax, block.VMin}, {block.UMin, block.VMax}, {block.UMax, block.VMax}};
        float corners[4][2];
        for (int32 i = 0; i < 4; ++i)
            OceanTrapezoidPoint(m_Trapezoid, uv[i][0], uv[i][1], corners[i][0], corners[i][1]);
        float largest = 0.0f;
        for (int32 i = 0; i < 4; ++i) {
            const float* a = corners[i];
            // With this corner order the loop measures the two edges of constant v and both
            // diagonals.
            const float* b = corners[(i + 1) % 4];
            largest = std::max(largest, std::hypot(b[0] - a[0], b[1] - a[1]));
        }
        // Testing only the corners of a large block could miss water lying between them.
        if (!(largest <= kLargeBlock)) {
            block.Drawn = 1;
            continue;
        }
        block.Drawn = 0;
        for (int32 i = 0; i < 4 && !block.Drawn; ++i) {
            const float cx = corners[i][0] / 16.0f;
            const float cz = corners[i][1] / 16.0f;
            // Checked before the cast, as a value beyond the int32 range can not be converted. The
            // negated form also catches NaN, whose comparisons are false.
            if (!(std::fabs(cx) < 1.0e6f && std::fabs(cz) < 1.0e6f)) {
                block.Drawn = 1;
                break;
            }
            const int32 tx = int32(cx);
            const int32 tz = int32(cz);
            // Outside the map there is no terrain that could hide the water.
            if (tx < 0 || tz < 0 || tx >= mapChunksX || tz >= mapChunksZ) {
                block.Drawn = 1;
                break;
            }
            // Shifts past the border and aims at the middle of the 16-unit chunk: chunk 3 with a
            // border of 2 gives 5 * 16 + 8 = 88.
            const CTerrainNode* leaf = FindTerrainLeaf(data->nodeTree, (tx + data->borderChunks) * 16 + 8,
                                                       (tz + data->borderChunks) * 16 + 8);
            if (!leaf || !(leaf->boxMin.y > 0.0f))
                block.Drawn = 1;
        }
    }
}

// The order matters: the coast map is an input of the displacement pass, and UpdateProjection sets
// both its constants and Flags[1], which tells whether water is in view.
void COceanGrid::Update()
{
    if (Flags[0])
        BuildCoastMap();
    UpdateProjection();
    if (!Flags[1])
        return;
    RenderDisplacement();

}

// Draws a full quad into both grid targets at once with the first shader. The device's target
// state is pushed before the targets are bound, and each exit after that pops it again.
void COceanGrid::RenderDisplacement()
{
    CDirect3D* device = Engine ? Engine->m_pDevice : nullptr;
    CRenderTarget* first = GridTargets[0];
    CRenderTarget* second = GridTargets[1];
    CShader* shader = Shaders[0];
    CBuffer* quad = Buffers[QUAD_VERTICES];
    if (!device || !first || !second || !shader || !quad)
        return;
    RenderTargetState state;
    if (!device->GetRenderTargetState(state))
        return;
    device->PushRenderTargetState(state);
    // A target without a colour surface binds nothing: the pass would draw
    // into the frame's own target.
    if (first->Bind(0, nullptr, 0) != 1 || device->GetTargetSetsInUse() <= state.BoundSets) {
        device->PopRenderTargetState();
        return;
    }
    if (second->Bind(1, nullptr, 0) != 1 || first->Activate() != 1) {
        // The first target is already bound at this point, so it has to be finished before the
        // state is restored.
        first->Finish();
        device->PopRenderTargetState();
        return;
    }
    if (ConstantsCache) {
        CTexture* force = nullptr;
        auto* forces = dynamic_cast<CForceManager*>(Engine->GetManager(MANAGER_FORCE));
        // The force map is optional; without it the slot is set to null rather than left with an
        // older texture. The wrapper is a member, so its address remains valid after this function
        // returns.
        m_ForceMap.m_pTarget = forces ? forces->GetForceMap() : nullptr;
        if (m_ForceMap.m_pTarget)
            force = &m_ForceMap;
        ConstantsCache->SetTexture(kConstantTexture0, Textures[WAVE_HEIGHT_TEXTURE]);
        ConstantsCache->SetTexture(kConstantTexture0 + 1, Textures[COAST_MAP_TEXTURE]);
        ConstantsCache->SetTexture(kConstantTexture0 + 2, force);
    }
    static_cast<CVertexBuffer*>(quad)->Bind(0);
    const int32 passes = shader->BeginTechnique(0);
    for (int32 pass = 0; pass < passes; ++pass) {
        if (shader->BeginPass(pass, 1) != 1)
            continue;
        device->Draw(PT_TRIANGLESTRIP, 4, 0, 1);
        shader->EndPass();
    }
    shader->EndTechnique();
    ++m_DisplacementPasses;
    // Takes the force map out of the slot, since Direct3D does not allow a surface to be read as a
    // texture while it is drawn into.
    if (ConstantsCache)
        ConstantsCache->SetTexture(kConstantTexture0 + 2, nullptr);
    // Finished in the reverse order of binding, before the outer targets are restored.
    second->Finish();
    first->Finish();
    device->PopRenderTargetState();
}

// Multiplies two samples of the wave map, the second at 0.8 of the scale and shifted the opposite
// way, then offsets and fades the result by the coast factor. With a = b = 0.8, wave heights 2 and
// 1 and coast 1, this gives 1.28 - 1 + 0.2 = 0.48; at coast 0.5 it is 0.24. The time comes from
// the phases of the last UpdateProjection.
float COceanGrid::GetWaveHeight(float x, float z) const
{
    if (!Arrays[0])
        return 0.0f;
    const WaterDescription& w = Waves;
    const float a = SampleWaveMap(Arrays[0], WaveMapWidth, WaveMapHeight, w.WaveLength[0] * x + m_Phases[0],
                                  w.WaveLength[0] * z);
    const float b = SampleWaveMap(Arrays[0], WaveMapWidth, WaveMapHeight, 0.8f * w.WaveLength[0] * x - m_Phases[1],
                                  0.8f * w.WaveLength[0] * z);
    const float coast = SampleCoastMap(Arrays[1], CoastMapWidth, CoastMapHeight, x, z);
    return (a * b * w.WaveHeight[0] - 0.5f * w.WaveHeight[0] + 0.2f * w.WaveHeight[1]) * coast;
}

// Takes the slope from differences to points one unit further along x and z, so it costs three
// height queries. Flat water gives (0, 1, 0); a rise of 1 along x alone gives about (-0.707,
// 0.707, 0).
void COceanGrid::GetWaveNormal(float x, float z, float normal[3]) const
{
    const float h0 = GetWaveHeight(x, z);
    const float h1 = GetWaveHeight(x + 1.0f, z);
    const float h2 = GetWaveHeight(x, z + 1.0f);
    D3DXVECTOR3 n(-(h1 - h0), 1.0f, -(h2 - h0));
    D3DXVec3Normalize(&n, &n);
    normal[0] = n.x;
    normal[1] = n.y;
    normal[2] = n.z;
}

// Valid for the trapezoid of the last UpdateProjection; the same u and v land elsewhere once the
// camera moves.
void COceanGrid::GridPointToWorld(float u, float v, float& x, float& z) const
{
    OceanTrapezoidPoint(m_Trapezoid, u, v, x, z);
}

// Counts 28 bytes a block record plus 4, and 4 bytes for each map value. For 64 blocks and a 256 x
// 256 wave map that is 1796 + 262144 = 263940. The coast map is counted only while terrain data
// exists, and textures and GPU buffers are left out.
uint32 COceanGrid::GetMemoryUsage() const
{
    uint32 bytes = 28u * uint32(GridRecords.size()) + 4u;
    if (Arrays[0])
        bytes += 4u * WaveMapWidth * WaveMapHeight;
    auto* terrain = Engine ? dynamic_cast<CTerrainManager*>(Engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    if (Arrays[1] && terrain && terrain->GetTerrainData())
        bytes += 4u * uint32(CoastMapWidth) * uint32(CoastMapHeight);
    return bytes;
}
