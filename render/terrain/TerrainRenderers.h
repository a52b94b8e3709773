#pragma once
// The terrain renderers the back ends choose by terrain render mode.
//
// TODO: least forms (the issue "The terrain drawn by splatting"): each keeps the mode it
// was made for and draws no chunks yet.

#include "render/terrain/TerrainRenderer.h"

#include <map>
#include <vector>

class CTexture;

class CTerrainRendererBackEnd : public CTerrainRenderer
{
public:
    explicit CTerrainRendererBackEnd(int32 mode) : m_Mode(mode) {}
    int32 GetTerrainRenderMode() const override { return m_Mode; }
    void DrawChunks(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override
    {
        (void)terrain;
        (void)nodes;
    }

private:
    int32 m_Mode;
};

class CTerrainRendererSplat9 : public CTerrainRendererBackEnd
{
public:
    using CTerrainRendererBackEnd::CTerrainRendererBackEnd;
    int32 GetRendererType() const override { return 0; }
};

class CTerrainRendererVirtual : public CTerrainRendererBackEnd
{
public:
    using CTerrainRendererBackEnd::CTerrainRendererBackEnd;
    int32 GetRendererType() const override { return 1; }
};

// TODO: least form (the issue "The terrain drawn by splatting"): the chunk
// data, the weight arrays they recycle and the slice maps are here; filling
// the three texture arrays and their maps from the ground textures, and the
// drawing, come with it.
class CTerrainRendererSplat10 : public CTerrainRendererBackEnd
{
public:
    // A weight array: 17 x 17 one-byte texels, one slice per chunk layer.
    static constexpr int32 kWeightArrayWidth = 17;
    static constexpr int32 kWeightArraySlices = 24;

    using CTerrainRendererBackEnd::CTerrainRendererBackEnd;
    ~CTerrainRendererSplat10() override;
    int32 GetRendererType() const override { return 2; }

    int32 Release() override;
    CChunkRenderData* CreateChunkRenderData() override;
    void ReleaseChunkRenderData(CChunkRenderData* data) override;

    // One from the free list, else a new one; null when none can be made.
    CTexture* AcquireWeightArray();
    // Back onto the free list; null is ignored.
    void ReleaseWeightArray(CTexture* array);
    size_t GetFreeWeightArrayCount() const { return m_FreeWeightArrays.size(); }

    // The slice of a ground texture in array 0, 1 or 2; -1 when absent.
    int32 GetSlice(int32 array, uint16 groundTexture) const;

    // Ground texture id to slice, one map per texture array.
    std::map<uint16, int32> m_SliceMaps[3];

private:
    void DeleteFreeWeightArrays();

    std::vector<CTexture*> m_FreeWeightArrays;
};
