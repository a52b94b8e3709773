#pragma once
// Water kind 1: the sea drawn per terrain chunk with the terrain's shared
// chunk patch mesh and "waterchunk.fx". The chunk water holds the shader and
// the wave normal texture and answers the CPU wave queries from the drawer's
// time; the drawer draws the terrain's two water-chunk lists in the main pass.

#include "platform/PlatformTypes.h"
#include "render/resources/Texture.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/TerrainChunk.h"

#include <vector>

class CConstantsCache;
class CRenderEngine;
class CShader;
class CTerrainManager;
class CTerrainNode;
class CVertexBuffer;
class CWaterManager;

// The chunk water (water kind 1), drawn over the terrain's water chunks.
class CChunkWater
{
public:
    explicit CChunkWater(CRenderEngine* engine) : m_pEngine(engine) {}
    ~CChunkWater() { Release(); }
    CChunkWater(const CChunkWater&) = delete;
    CChunkWater& operator=(const CChunkWater&) = delete;

    // Loads "waterchunk.fx" and the wave normal texture when they are not held. Always 1.
    int32 Init();
    // The wave texture given back; the shader stays with the shader manager.
    void Release();
    void Destroy() { Release(); }
    // 0 unless the water renderer has its chunk-water drawer and terrain exists.
    float GetWaveHeight(float x, float z) const;
    void GetWaveNormal(float x, float z, float normal[3]) const;
    float GetHeight(float x, float z) const { return GetWaveHeight(x, z); }
    void GetNormal(float x, float z, float normal[3]) const { GetWaveNormal(x, z, normal); }

    CShader* GetShader() const { return m_pShader; }
    CTexture* GetWaveTexture() const { return m_pWaveTexture; }

private:
    CRenderEngine* m_pEngine = nullptr;
    CShader* m_pShader = nullptr;
    CTexture* m_pWaveTexture = nullptr;
};

// A chunk's water depth: 17 x 17 floats, half of the depth below sea level
// clamped to 0 .. 2, as a vertex stream of stride 4.
class CChunkWaterDepthData : public CChunkWaterRenderData
{
public:
    ~CChunkWaterDepthData() override { Release(); }
    int32 GetKind() const { return 2; }
    int32 SetEngine(CRenderEngine* engine) override
    {
        m_pEngine = engine;
        return engine ? 1 : 0;
    }
    void Release() override;
    // 1 when the buffer holds the chunk's depths.
    int32 Build(CTerrainNode* node, CTerrainData* terrain) override;
    void Reset() override
    {
        m_pNode = nullptr;
        m_pTerrain = nullptr;
    }
    CVertexBuffer* GetVertexBuffer() const { return m_pBuffer; }
    // The depths of the last build, row by row.
    const std::vector<float>& GetDepths() const { return m_Depths; }

private:
    CRenderEngine* m_pEngine = nullptr;
    CTerrainData* m_pTerrain = nullptr;
    CTerrainNode* m_pNode = nullptr;
    CVertexBuffer* m_pBuffer = nullptr;
    std::vector<float> m_Depths;
};

// The water renderer's drawer of the chunk water.
class CChunkWaterDrawer
{
public:
    CChunkWaterDrawer(CRenderEngine* engine, CWaterManager* water) : m_pEngine(engine), m_pWater(water) {}

    // The managers, the cache and the chunk water from the engine and the
    // three constants; false without an engine.
    int32 Init();
    void Destroy() {}
    // "cWaterTime" from the engine's elapsed time.
    void UpdateTime();
    void Update() { UpdateTime(); }
    // Both water-chunk lists of the terrain's visibility pass.
    void Render();
    void Draw() { Render(); }

    // (T mod 2 pi, frac(T / 8), frac(T / 10), frac(T / 50)) for T the
    // milliseconds times 0.001.
    static void ComputeWaterTime(int32 milliseconds, float time[4]);
    // The second per-chunk vector: (x / W, z / H, 16 / W, depth).
    static void ChunkData1(float x, float z, int32 width, int32 height, float depth, float out[4]);
    // Half the clamped depth below sea level of a chunk's minimum height.
    static float ChunkDepth(float minimumHeight);
    // The cache grows to 1.5 times the chunks of the first list.
    static void ReserveCache(ChunkWaterCache& cache, int32 chunks);

    CRenderEngine* GetEngine() const { return m_pEngine; }
    CWaterManager* GetWaterManager() const { return m_pWater; }
    const float* GetTime() const { return m_Time; }
    // The techniques begun and the chunks drawn by the last Render.
    const std::vector<int32>& GetTechniques() const { return m_Techniques; }
    int32 GetChunkDraws() const { return m_ChunkDraws; }

private:
    void DrawList(const std::vector<CTerrainNode*>& list, int32 flag);
    CChunkWaterDepthData* FetchRenderData(CTerrainNode* node);

    CRenderEngine* m_pEngine = nullptr;
    CWaterManager* m_pWater = nullptr;
    CConstantsCache* m_pConstants = nullptr;
    CTerrainManager* m_pTerrain = nullptr;
    // "cReflectionMap", "cRefractionMap", "cWaterTime".
    int32 m_Handles[3] = {-1, -1, -1};
    float m_Time[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    CRenderTargetAsTexture m_Sky;
    CRenderTargetAsTexture m_Force;
    CRenderTargetAsTexture m_Reflection;
    CRenderTargetAsTexture m_Refraction;
    std::vector<int32> m_Techniques;
    int32 m_ChunkDraws = 0;
};
