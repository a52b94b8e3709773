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

class CChunkRenderData9;
class CRenderEngine;

// Textures a renderer lends to its chunk data and takes back for the next
// chunk; they go to the texture manager only when the renderer is released.
class CIdleTextureList
{
public:
    // The last one put back, else make(); null when none can be made.
    template <class Make>
    CTexture* Take(Make make)
    {
        if (m_Textures.empty())
            return make();
        CTexture* texture = m_Textures.back();
        m_Textures.pop_back();
        return texture;
    }
    // Null is ignored.
    void Put(CTexture* texture)
    {
        if (texture)
            m_Textures.push_back(texture);
    }
    void ReleaseAll(CRenderEngine* engine);
    size_t GetCount() const { return m_Textures.size(); }

private:
    std::vector<CTexture*> m_Textures;
};

// The ninth version's splat renderer. Its chunk data come from a pool of
// blocks of 128 and take their 17 x 17 coverage textures from a free list;
// it keeps the diffuse, normal and parallax texture of every ground texture
// the terrain's detail level shows.
//
// TODO: least form (the issue "The terrain drawn by splatting"): the layer
// drawing comes with it; DrawChunks draws nothing.
class CTerrainRendererSplat9 : public CTerrainRendererBackEnd
{
public:
    // Null where not loaded.
    struct SGroundTextureSet
    {
        CTexture* Diffuse = nullptr;
        CTexture* Normal = nullptr;
        CTexture* Parallax = nullptr;
    };

    // One byte a texel; else two, else four, with the weight in the top byte.
    static constexpr int32 kCoverageFormat = 8;
    static constexpr int32 kCoverageFormat16 = 20;
    static constexpr int32 kCoverageFormat32 = 5;
    static constexpr int32 kCoverageWidth = 17;

    explicit CTerrainRendererSplat9(int32 mode);
    ~CTerrainRendererSplat9() override;
    int32 GetRendererType() const override { return 0; }

    // The chunk data give their textures back, then the idle ones and the
    // ground texture sets go.
    int32 Release() override;
    // The ground texture sets anew.
    void Refresh() override;
    void ReloadGroundTextures() { Refresh(); }
    // Every ground texture of the terrain manager's table whose mapping
    // profile is at most the terrain's detail level, in ascending id: its
    // diffuse texture, the normal and parallax textures only while their
    // engine settings are on. Only a set whose diffuse texture loaded is
    // kept; an id already held keeps its set.
    void LoadGroundTextureSets();
    void ReleaseGroundTextureSets();
    const std::map<uint16, SGroundTextureSet>& GetGroundTextureSets() const { return m_GroundTextureSets; }
    CChunkRenderData* CreateChunkRenderData() override;
    // Released and back onto the pool's free list.
    void ReleaseChunkRenderData(CChunkRenderData* data) override;

    // One from the free list, else a new one; null when none can be made.
    CTexture* AcquireCoverageTexture();
    // Back onto the free list; null is ignored.
    void ReleaseCoverageTexture(CTexture* texture);
    size_t GetFreeCoverageCount() const { return m_FreeCoverage.GetCount(); }

private:
    struct SPool;
    SPool* m_pPool;
    CIdleTextureList m_FreeCoverage;
    std::map<uint16, SGroundTextureSet> m_GroundTextureSets;
};

class CTerrainRendererVirtual : public CTerrainRendererSplat9
{
public:
    using CTerrainRendererSplat9::CTerrainRendererSplat9;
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
    size_t GetFreeWeightArrayCount() const { return m_FreeWeightArrays.GetCount(); }

    // The slice of a ground texture in array 0, 1 or 2; -1 when absent.
    int32 GetSlice(int32 array, uint16 groundTexture) const;

    // Ground texture id to slice, one map per texture array.
    std::map<uint16, int32> m_SliceMaps[3];

private:
    CIdleTextureList m_FreeWeightArrays;
};
