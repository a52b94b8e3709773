#pragma once
// The terrain decal manager, manager 14 of the render engine: one render
// object per decal, reference-counted texture sets shared by the decals of
// one texture, and the grids of all non-flat decals in one vertex and one
// index buffer divided into fixed slots.

#include "engine/services/FreeingObjectPool.h"
#include "render/device/Manager.h"
#include "render/environment/TerrainDecalRenderObject.h"

#include <memory>
#include <set>
#include <vector>

class CIndexBuffer;
class CShader;
class CTexture;
class CVertexBuffer;

struct DECAL_VERTEX
{
    float Position[3];
    float Normal[3];
    float U;
    float V;
};
static_assert(sizeof(DECAL_VERTEX) == 32, "the decal vertex stream has a 32-bit stride");

// A flat decal's quad: its matrix's four rows, then its colour.
struct DECAL_FLAT_INSTANCE
{
    float Rows[16];
    float Colour[4];
};
static_assert(sizeof(DECAL_FLAT_INSTANCE) == 80, "a flat decal is 20 floats of sprite data");

// The shared record of the decals of one diffuse texture.
struct TERRAINDECAL_TEXTURE
{
    int32 m_Index = -1;
    CTexture* m_pDiffuse = nullptr;
    // Accepted from the callers and not used.
    CTexture* m_pNormal = nullptr;
    int32 m_References = 0;
    // This frame's decals, filled by the renderer.
    std::vector<CTerrainDecalRenderObject*> m_GridList;
    std::vector<DECAL_FLAT_INSTANCE> m_FlatList;
};
using DECAL_TEXTURE_SET = TERRAINDECAL_TEXTURE;

class CTerrainDecalManager : public CManager
{
public:
    static constexpr const char* kShader = "data\\system\\shaders\\fx\\terraindecal.fx";
    static constexpr float kGridStep = 1.0f;
    static constexpr int32 kMaxCellsPerSide = 8;
    static constexpr int32 kVerticesPerSlot = 81;
    static constexpr int32 kIndicesPerSlot = 384;
    static constexpr int32 kSlotGroup = 10;
    static constexpr float kFlatness = 0.07f;
    static constexpr int32 kBufferFlags = 16;

    CTerrainDecalManager();
    ~CTerrainDecalManager() override;

    int32 Init() override;
    // Recycles every live texture set (see the cpp for the decals still alive).
    int32 Reset();

    // The normal map's name is accepted and not used.
    CTerrainDecalRenderObject* CreateDecal(const char* diffuseName = nullptr, const char* normalMapName = nullptr);
    // Corners c0, c1, c2 (3 floats each), texture rectangle uMin, vMin, uMax, vMax.
    void UpdateDecalGeometry(CTerrainDecalRenderObject* object, const float corners[9], const float texture[4]);
    // Null is ignored.
    void ReleaseDecal(CTerrainDecalRenderObject* object);
    uint32 GetMemoryUsage() const;

    const std::set<CTerrainDecalRenderObject*>& GetDecals() const { return m_Active; }
    const std::vector<DECAL_TEXTURE_SET*>& GetTextureSets() const { return m_LiveSets; }
    CShader* GetShader() const { return m_pShader; }
    // A decal shader made elsewhere (a test's or a tool's) in place of the file's.
    void SetShader(CShader* shader) { m_pShader = shader; }
    CVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    CIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    int32 GetColourConstant() const { return m_ColourConstant; }
    int32 GetSlotCount() const { return m_SlotCount; }
    const std::vector<int32>& GetFreeSlots() const { return m_FreeSlots; }
    const std::vector<DECAL_VERTEX>& GetVertices() const { return m_Vertices; }
    const std::vector<uint32>& GetIndices() const { return m_Indices; }
    uint32 GetPoolBlockCount() const { return m_Pool.GetBlockCount(); }
    // Vertices on a side for a side length.
    static int32 GridCount(float length);

private:
    DECAL_TEXTURE_SET* TakeSet();
    void ReturnSet(DECAL_TEXTURE_SET* set);
    bool IsLive(const DECAL_TEXTURE_SET* set) const;
    void Upload(int32 slot, int32 rows, int32 cols, bool rebuild);

    CShader* m_pShader = nullptr;
    CVertexBuffer* m_pVertexBuffer = nullptr;
    CIndexBuffer* m_pIndexBuffer = nullptr;
    std::vector<DECAL_VERTEX> m_Vertices;
    std::vector<uint32> m_Indices;
    std::vector<std::unique_ptr<DECAL_TEXTURE_SET[]>> m_SetBlocks;
    std::vector<DECAL_TEXTURE_SET*> m_FreeSets;
    std::vector<DECAL_TEXTURE_SET*> m_LiveSets;
    CFreeingObjectPool<CTerrainDecalRenderObject> m_Pool;
    int32 m_SlotCount = 0;
    std::vector<int32> m_FreeSlots;
    int32 m_ColourConstant = -1;
    std::set<CTerrainDecalRenderObject*> m_Active;
};
