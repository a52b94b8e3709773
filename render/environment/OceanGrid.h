#pragma once
// The projected-grid ocean (water kind 0): a fixed grid of 230 x 280
// vertices whose (u, v) the GPU maps onto the trapezoid of the water plane
// the camera sees, displaced from two render targets that a full-screen pass
// fills every frame; plus CPU copies of the wave-height map and the coast
// map, so that objects float on the same waves the screen shows.
//
// The record's fields keep the layout the shared initialiser fills and the
// water manager releases: the three textures are the wave-height texture,
// the wave-normal texture and the coast map; the two arrays the CPU wave map
// and the CPU coast map; the three buffers the quad, the grid's vertices and
// its indices.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"
#include "render/environment/WaterDescription.h"
#include "render/resources/Texture.h"

#include <functional>
#include <vector>

class CBuffer;
class CConstantsCache;
class CManager;
class CRenderEngine;
class CRenderTarget;
class CShader;

// One block of the grid's quads (8 x 8 blocks), in index-buffer order.
struct OCEAN_BLOCK
{
    int32 FirstIndex = 0;
    int32 IndexCount = 0;
    // Grid coordinates of the vertices named by the block's first and last index.
    float UMin = 0.0f;
    float VMin = 0.0f;
    float UMax = 0.0f;
    float VMax = 0.0f;
    // Recomputed every frame by the projection.
    uint8 Drawn = 1;
};
using ProjectedGridRecord = OCEAN_BLOCK;

// The four corners of the grid's trapezoid on the water plane, as (x, z).
struct SOceanTrapezoid
{
    float BL[2] = {0.0f, 0.0f};
    float BR[2] = {0.0f, 0.0f};
    float TL[2] = {0.0f, 0.0f};
    float TR[2] = {0.0f, 0.0f};
    // Both bottom edges reach the plane y = 0.1 inside the widened frustum.
    bool Visible = false;
};

// The grid's index list and its blocks: blocks row by row (v), within a
// block row column by column (u); the last block column and row take the
// rest of the quads. False (nothing filled) above 65536 vertices or below 2 x 2.
bool BuildOceanGridBlocks(int32 gridWidth, int32 gridHeight, std::vector<uint16>& indices,
                          std::vector<OCEAN_BLOCK>& blocks);
// The corners from the inverse view-projection (row vectors). An edge parallel
// to the water plane counts as not hitting it.
SOceanTrapezoid ComputeOceanTrapezoid(const D3DXMATRIX& inverseViewProjection);
// Grid (u, v) on the water plane: rows packed towards the near edge.
void OceanTrapezoidPoint(const SOceanTrapezoid& trapezoid, float u, float v, float& x, float& z);
// The bilinear, wrapping sample of a width x height map at (s, t) in repeats.
float SampleWaveMap(const float* map, uint32 width, uint32 height, float s, float t);
// The bilinear sample of the coast map at world (x, z); indices clamped to the
// map on both sides; 0 without a map.
float SampleCoastMap(const float* map, int32 width, int32 height, float x, float z);

// What the coast map is built from: the terrain height at terrain coordinates
// (128 per world unit, -4.0 outside) and whether a 16 x 16 tile block is marked land.
struct SCoastMapSource
{
    int32 Width = 0;
    int32 Height = 0;
    float DepthScale = -3.5f;
    std::function<float(int32 xFixed, int32 zFixed)> HeightAt;
    std::function<bool(int32 blockX, int32 blockZ)> IsLandBlock;
};
// The coast map's channels per texel (row by row) and the CPU copy.
struct SCoastMapData
{
    std::vector<uint8> Red;
    std::vector<uint8> Green;
    std::vector<uint8> Blue;
    std::vector<uint8> Alpha;
    std::vector<float> Values;
};
// False (nothing built) for a map below 2 x 2.
bool BuildCoastMapData(const SCoastMapSource& source, SCoastMapData& data);
// The 32-bit texels in the device's memory order: blue, green, red, alpha on
// the ninth interface version, red, green, blue, alpha on the tenth.
std::vector<uint8> PackCoastMapTexels(const SCoastMapData& data, int32 deviceType);

class COceanGrid
{
public:
    static constexpr int32 kGridWidth = 230;
    static constexpr int32 kGridHeight = 280;
    static constexpr int32 kBlocksPerSide = 8;
    // The largest coast map the devices take as one texture.
    static constexpr int32 kMaxCoastMapSize = 8192;

    enum EConstant
    {
        WAVE_LENGTH,
        WAVE_HEIGHT,
        WAVE_SPEED0,
        WAVE_SPEED1,
        WAVE_CHOPPINESS,
        PROJ_GRID_TRAPEZE0,
        PROJ_GRID_TRAPEZE1,
        OVERSAMPLING,
        CONSTANT_COUNT
    };
    enum ETexture
    {
        WAVE_HEIGHT_TEXTURE,
        WAVE_NORMAL_TEXTURE,
        COAST_MAP_TEXTURE
    };
    enum EBuffer
    {
        QUAD_VERTICES,
        GRID_VERTICES,
        GRID_INDICES
    };

    COceanGrid() = default;
    ~COceanGrid() { Release(); }
    COceanGrid(const COceanGrid&) = delete;
    COceanGrid& operator=(const COceanGrid&) = delete;

    // Fills the record for the engine (the shared initialiser).
    void Create(CRenderEngine* engine);
    // Release, then the targets, textures, wave map, shaders, constants and
    // grid buffers; the result of the buffers.
    int32 Init();
    // Every resource back to its manager, the arrays freed, the blocks emptied.
    void Release();
    void Destroy() { Release(); }
    // False above 65536 grid vertices.
    bool CreateGridBuffers();
    // The per-frame trapezoid, phases, wave constants and block culling.
    void UpdateProjection();
    // Once per frame: the coast map when dirty, the projection, and the
    // displacement pass into both targets.
    void Update();
    void UpdateWaveTexture() { Update(); }
    void LoadWaveHeightMap();
    void BuildCoastMap();

    float GetWaveHeight(float x, float z) const;
    void GetWaveNormal(float x, float z, float normal[3]) const;
    float GetHeight(float x, float z) const { return GetWaveHeight(x, z); }
    void GetNormal(float x, float z, float normal[3]) const { GetWaveNormal(x, z, normal); }
    void GridPointToWorld(float u, float v, float& x, float& z) const;
    uint32 GetMemoryUsage() const;

    void MarkForRebuild() { Flags[0] = true; }
    bool NeedsRebuild() const { return Flags[0]; }
    bool IsCoastMapDirty() const { return Flags[0]; }
    bool IsVisible() const { return Flags[1]; }
    void SetWaveDescription(const WaterDescription& waves) { Waves = waves; }
    const WaterDescription& GetWaveDescription() const { return Waves; }

    const SOceanTrapezoid& GetTrapezoid() const { return m_Trapezoid; }
    const float* GetPhases() const { return m_Phases; }
    const std::vector<OCEAN_BLOCK>& GetBlocks() const { return GridRecords; }
    CRenderTarget* GetDisplacementTarget(int32 i) const { return GridTargets[i]; }
    CTexture* GetWaveHeightTexture() const { return Textures[WAVE_HEIGHT_TEXTURE]; }
    CTexture* GetWaveNormalTexture() const { return Textures[WAVE_NORMAL_TEXTURE]; }
    CTexture* GetCoastMapTexture() const { return Textures[COAST_MAP_TEXTURE]; }
    CShader* GetGridShader() const { return Shaders[0]; }
    CShader* GetDisplacementShader() const { return Shaders[1]; }
    CBuffer* GetBuffer(int32 i) const { return Buffers[i]; }
    const float* GetWaveMap() const { return Arrays[0]; }
    const float* GetCoastMap() const { return Arrays[1]; }
    int32 GetCoastMapWidth() const { return CoastMapWidth; }
    int32 GetCoastMapHeight() const { return CoastMapHeight; }
    uint32 GetWaveMapWidth() const { return WaveMapWidth; }
    uint32 GetWaveMapHeight() const { return WaveMapHeight; }
    int32 GetDisplacementPasses() const { return m_DisplacementPasses; }
    int32 GetCoastMapBuilds() const { return m_CoastMapBuilds; }
    // The wave map straight from values 0..1 (tests and tools).
    void SetWaveMap(const float* values, uint32 width, uint32 height);
    // The CPU coast map straight from values (tests and tools).
    void SetCoastMap(const float* values, int32 width, int32 height);

    CRenderEngine* Engine = nullptr;
    CManager* CameraManager = nullptr;
    CConstantsCache* ConstantsCache = nullptr;
    // Grid vertices across (u) and down (v).
    int32 GridTargetWidth = 0;
    int32 GridTargetHeight = 0;
    WaterDescription Waves;
    // "cWaveLength", "cWaveHeight", "cWaveSpeed0", "cWaveSpeed1", "cWaveChoppiness".
    int32 WaveHandles[5] = {-1, -1, -1, -1, -1};
    // The coast map must be rebuilt; the water plane is on screen.
    bool Flags[2] = {false, false};
    // "cProjGridTrapeze0", "cProjGridTrapeze1", "cOversampling".
    int32 GridHandles[3] = {-1, -1, -1};
    // The displacement targets.
    CRenderTarget* GridTargets[2] = {};
    CTexture* Textures[3] = {};
    // Floats held by the wave map and the coast map.
    int32 Counts[2] = {};
    float* Arrays[2] = {};
    uint32 WaveMapWidth = 0;
    uint32 WaveMapHeight = 0;
    int32 CoastMapWidth = 0;
    int32 CoastMapHeight = 0;
    // "waterprojgrid.fx" and "waterdisp.fx".
    CShader* Shaders[2] = {};
    CBuffer* Buffers[3] = {};
    std::vector<ProjectedGridRecord> GridRecords;

private:
    int32 ConstantIndex(int32 constant) const
    {
        return constant < 5 ? WaveHandles[constant] : GridHandles[constant - 5];
    }
    void WriteVector(int32 constant, const float* value);
    void CullBlocks();
    void RenderDisplacement();

    SOceanTrapezoid m_Trapezoid;
    // phaseA, phaseB, normalPhaseA, normalPhaseB of the last projection.
    float m_Phases[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The force map as the texture the pass samples.
    CRenderTargetAsTexture m_ForceMap;
    int32 m_DisplacementPasses = 0;
    int32 m_CoastMapBuilds = 0;
};
// The water manager's name of the same ocean.
using CProjectedGridOcean = COceanGrid;
