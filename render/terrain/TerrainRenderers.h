#pragma once
// The terrain renderers the back ends choose by terrain render mode. Each
// keeps the mode it was made for.

#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/SplatLayers.h"
#include "render/environment/TerrainRenderer.h"

#include <array>
#include <map>
#include <string>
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
class CChunkRenderData10;
class CRenderEngine;
class CShader;
struct TEXTURE_DESC;

// The chunks' weight textures: 17 x 17 one-byte texels of one mip level in
// default memory, written by the processor, with the slices asked for.
TEXTURE_DESC WeightTextureDescription(int32 slices);

// The splat renderers' common drawing: the technique each pass draws with,
// the technique's passes over the chunk list, each chunk's streams, index
// list and constants; the layers are the concrete renderer's.
class CTerrainRendererSplat : public CTerrainRendererBackEnd
{
public:
    // The pass kinds of the water and the four lakes.
    static constexpr uint32 kReflectionPasses = 0xF040u;
    static constexpr uint32 kRefractionPasses = 0xF0020u;
    static constexpr int32 kBaseTechnique = 0;
    static constexpr int32 kLayerTechnique = 1;
    static constexpr int32 kReflectionTechnique = 5;
    static constexpr int32 kCausticsTechnique = 7;
    static constexpr int32 kCoverageWidth = 17;

    using CTerrainRendererBackEnd::CTerrainRendererBackEnd;
    int32 GetKind() const { return GetRendererType(); }

    // Nothing for an empty list. At draw-order stage 0 a reflection pass
    // draws the reflection, any other the main drawing; at stage 1 the main
    // and refraction passes draw the caustics (refraction only, with their
    // switch) and the shadow receiving by the shadow manager's filter flags.
    void DrawChunks(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override;
    void RenderChunkList(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) { DrawChunks(terrain, nodes); }
    // "COVERAGE_TEX_WIDTH", "DIFFUSE_ENABLED", "NORMAL_ENABLED",
    // "PARALLAX_ENABLED", and "UNDERWATER_NORMAL_BOOST_ENABLED" while the
    // water and its refraction are on.
    void AddSplatDefines(ShaderDefineList& defines) override;
    void AddShaderDefines(ShaderDefineList& defines) { AddSplatDefines(defines); }

    // The technique's passes over the list in its order; nothing without the
    // terrain manager's splat shader.
    void DrawChunkList(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes, int32 technique, bool baseOnly,
                       bool setTextures);
    // Binds the chunk's streams and index list, sets its constants and draws
    // its layers; a chunk without data or buffers is skipped.
    void DrawChunk(CTerrainNode* node, CTerrainData& terrain, CShader& shader, bool baseOnly, bool setTextures);
    // "cWaterDepth", "cTrnChunkData0" to "cTrnChunkData2", each written only
    // when a component differs.
    void SetChunkConstants(const CTerrainNode& node, const CTerrainData& terrain);

protected:
    virtual void RenderMain(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) = 0;
    virtual void RenderReflection(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) = 0;
    virtual void RenderTechnique(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes, int32 technique) = 0;
    // 1 when something was drawn.
    virtual int32 DrawChunkLayers(CChunkRenderData& data, CShader& shader, int32 vertexCount, int32 indexCount,
                                  bool baseOnly, bool setTextures) = 0;
    // The chunk's draw after the shader took its constants.
    void DrawIndexedChunk(CShader& shader, int32 vertexCount, int32 indexCount);
};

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

// The ninth version's splat renderer: a chunk's first layer, then each
// further one weighted by its coverage. Its chunk data come from a pool of
// blocks of 128 and take their 17 x 17 coverage textures from a free list;
// it keeps the diffuse, normal and parallax texture of every ground texture
// the terrain's detail level shows.
class CTerrainRendererSplat9 : public CTerrainRendererSplat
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

    explicit CTerrainRendererSplat9(int32 mode);
    ~CTerrainRendererSplat9() override;
    int32 GetRendererType() const override { return 0; }
    // The base's, then "cSplat" registered.
    int32 Init() override;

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

    // "cSplat".x 1 for a coloured ground texture while the terrain has any;
    // the layer's ground texture set, the normal and parallax textures (or
    // the terrain manager's defaults) only while their settings are on; the
    // coverage last.
    void SetLayerTextures(const CChunkRenderData9::SLayer& layer);

protected:
    void RenderMain(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override;
    void RenderReflection(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override;
    void RenderTechnique(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes, int32 technique) override;
    // The base layer alone, or the further ones whose ground texture is not hidden.
    int32 DrawChunkLayers(CChunkRenderData& data, CShader& shader, int32 vertexCount, int32 indexCount, bool baseOnly,
                          bool setTextures) override;

private:
    struct SPool;
    SPool* m_pPool;
    int32 m_SplatConstant = -1;
    CIdleTextureList m_FreeCoverage;
    std::map<uint16, SGroundTextureSet> m_GroundTextureSets;
};

// A ground texture's processor copy: mip i is (Size >> i) squared texels
// (0xAARRGGBB), rows bottom first; a mip whose lock failed stays empty.
struct TERRAIN_TEXTURE
{
    uint32 Size = 0;
    uint32 MipCount = 0;
    std::vector<std::vector<uint32>> Mips;
};

// Kind 1: draws as the ninth front's splat renderer and first composes, on
// the processor, a 128 x 128 image of the ground around the point the
// camera looks at, shown in a 256 x 256 overlay at the screen's top left.
class CTerrainRendererVirtual : public CTerrainRendererSplat9
{
public:
    static constexpr int32 kCompositionSize = 128;
    static constexpr float kOverlaySize = 256.0f;

    explicit CTerrainRendererVirtual(int32 mode);
    ~CTerrainRendererVirtual() override;
    int32 GetRendererType() const override { return 1; }
    // The processor copies go, then the ninth front's release.
    int32 Release() override;

    // A record per ground texture of the terrain manager, in ascending id,
    // with the diffuse, normal and parallax copies (null where none loaded).
    void LoadTerrainTextures();
    void ReleaseTerrainTextures();
    // 0 for an empty name; 1 otherwise, the record left empty when the file
    // does not load.
    int32 LoadTerrainTexture(const std::string& name, TERRAIN_TEXTURE& slot);
    // The diffuse copy of a ground texture, or null.
    const TERRAIN_TEXTURE* GetTerrainTexture(uint16 id) const;

    // The image around the normalised origin at level L into 128 x 128
    // 32-bit texels; 0 without bits or terrain.
    int32 ComposeVirtualTexture(float originX, float originZ, float level, uint8* bits, int32 pitch);
    // One playable chunk's part of the image.
    void ComposeVirtualTile(int32 x, int32 z);
    // The chunk's layers into the pixel rectangle [x0, x1) x [z0, z1), the
    // rectangle's first pixel lying offsetX, offsetZ world units into it.
    int32 ComposeVirtualTileLayers(int32 chunkX, int32 chunkZ, int32 x0, int32 z0, int32 x1, int32 z1, float offsetX,
                                   float offsetZ);
    // Layer i > 0's texel c over the pixel: W = 5 alpha + 6 weight - 1275
    // decides; the alpha becomes 255.
    static uint32 BlendLayerTexel(uint32 pixel, uint32 colour, int32 weight);
    // The 17 x 17 weights at (x, z) in weight cells, bilinear in 8-bit fractions.
    static int32 SampleWeight(const uint8* weights, float x, float z);

    CTexture* GetCompositionTexture() const { return m_pComposition; }
    // The last composition's sizes, in world units.
    float GetRegion() const { return m_Region; }
    float GetTexel() const { return m_Texel; }
    int32 GetZoom() const { return m_Zoom; }

protected:
    void RenderMain(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override;

private:
    struct SPool;
    SPool* m_pTexturePool;
    std::map<uint16, std::array<TERRAIN_TEXTURE*, 3>> m_TerrainTextures;
    // The image's texture; the device's, so it goes with the renderer.
    CTexture* m_pComposition = nullptr;
    std::vector<SplatLayer> m_Layers;
    uint8* m_pBits = nullptr;
    int32 m_Pitch = 0;
    float m_OriginX = 0.0f;
    float m_OriginZ = 0.0f;
    float m_Region = 0.0f;
    float m_Texel = 0.0f;
    int32 m_Zoom = 1;
};

// The tenth version's splat renderer: every chunk in one draw. The ground
// textures live in three texture arrays (diffuse, normal, parallax) with one
// slice per ground texture; a chunk's weights live in one 17 x 17 texture
// array with a slice per layer, and per-chunk constant arrays name each
// layer's slices.
class CTerrainRendererSplat10 : public CTerrainRendererSplat
{
public:
    // A weight array: 17 x 17 one-byte texels, one slice per chunk layer.
    static constexpr int32 kWeightArrayWidth = 17;
    static constexpr int32 kWeightArraySlices = 24;
    static constexpr int32 kMaxSplatsPerChunk = 24;
    // The slices a texture array may have on the device.
    static constexpr int32 kMaxArraySlices = 512;
    enum
    {
        kDiffuseArray,
        kNormalArray,
        kParallaxArray,
        kArrayCount
    };

    explicit CTerrainRendererSplat10(int32 mode);
    ~CTerrainRendererSplat10() override;
    int32 GetRendererType() const override { return 2; }
    // The base's, then "cSplatCount", "cSplatIndex" and "cSplatInfo".
    int32 Init() override;
    // The idle weight arrays go; the texture arrays stay until the next
    // reload of the ground textures.
    int32 Release() override;
    // The three texture arrays anew (normal and parallax only while their
    // settings are on).
    void Refresh() override;
    void ReloadGroundTextures() { Refresh(); }
    void RebuildTextureArrays() { Refresh(); }
    // The base's defines, then "TEXTURE_ARRAY_SPLATTING" and
    // "MAX_SPLATS_PER_CHUNK" 24.
    void AddSplatDefines(ShaderDefineList& defines) override;
    CChunkRenderData* CreateChunkRenderData() override;
    void ReleaseChunkRenderData(CChunkRenderData* data) override;

    // One from the free list, else a new one; null when none can be made.
    CTexture* AcquireWeightArray();
    // Back onto the free list; null is ignored.
    void ReleaseWeightArray(CTexture* array);
    size_t GetFreeWeightArrayCount() const { return m_FreeWeightArrays.GetCount(); }

    // The slice of a ground texture in array 0, 1 or 2; -1 when absent.
    int32 GetSlice(int32 array, uint16 groundTexture) const;
    int32 GetTextureSlice(int32 kind, uint16 groundTexture) const { return GetSlice(kind, groundTexture); }
    // The kind's array, or null when it is not built.
    CTexture* GetTextureArray(int32 kind) const { return kind >= 0 && kind < kArrayCount ? m_TextureArrays[kind] : nullptr; }

    // One slice per ground texture of the terrain manager with a file of
    // the kind, in ascending id; a failed diffuse or normal load keeps its
    // (empty) slice, a failed parallax load takes none. 0 when the array
    // cannot be made.
    int32 BuildTextureArray(int32 kind);
    // Each built array to "cTexture3" + kind; a texture constant of a kind
    // without array is unbound.
    void BindTextureArrays();
    // The chunk's drawn layers (hidden ground textures left out) into
    // "cSplatCount", "cSplatIndex" and "cSplatInfo"; 0 when none is drawn.
    int32 SetSplatConstants(const CChunkRenderData10& data);
    // The chunk's weight array to "cTexture2"; 0 without one.
    int32 BindWeightArray(const CChunkRenderData10& data);

    // Ground texture id to slice, one map per texture array.
    std::map<uint16, int32> m_SliceMaps[3];

protected:
    void RenderMain(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override;
    void RenderReflection(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes) override;
    void RenderTechnique(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes, int32 technique) override;
    // The whole chunk in one draw, when its constants and weights are set.
    int32 DrawChunkLayers(CChunkRenderData& data, CShader& shader, int32 vertexCount, int32 indexCount, bool baseOnly,
                          bool setTextures) override;

private:
    void ReleaseTextureArrays();

    int32 m_SplatCountConstant = -1;
    int32 m_SplatIndexConstant = -1;
    int32 m_SplatInfoConstant = -1;
    CTexture* m_TextureArrays[kArrayCount] = {nullptr, nullptr, nullptr};
    CIdleTextureList m_FreeWeightArrays;
};
