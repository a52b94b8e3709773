// The tenth front's texture-array splat renderer as the engine runs it: the
// settings' terrain kind 2 makes it, the ground textures become slices of
// the diffuse array, and every chunk is drawn once with all its layers.

#include "platform/gfx/TestHooks.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D10.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/Texture.h"
#include "render/terrain/AlphaMap.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/ChunkRenderData10.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"
#include "render/terrain/TerrainRenderers.h"
#include "tests/render/D3D9ResourceSupport.h"
#include "tests/render/HeadlessDevice10.h"
#include "tests/render/models/ModelsOnScreenSupport.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace QuorTest;

namespace
{

struct SGround
{
    int32 Id;
    const char* Name;
    uint32 Colour;
    // False: the table names a file that does not exist.
    bool Written;
};

// Red, green and blue ground textures of ids 0, 1 and 2 on a 32 x 32-tile
// terrain (2 x 2 chunks) at height 5 under the tenth front with terrain
// kind 2, seen whole from above: chunk (0, 0) bottom left, (1, 0) bottom
// right, (0, 1) top left, (1, 1) top right.
class TerrainSplat10Test : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        m_DeviceType = 3;
        ModelScreenFixture::SetUp();
        // The settings' kind 2 replaces renderer 7 through the engine's own path.
        RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
        record.m_Settings[21] = 1;
        m_Engine->ApplySettings(record, 1);
        ASSERT_EQ(m_Engine->m_pSettings->GetTerrainRenderMode(), 2);
        ASSERT_NE(Splat(), nullptr) << "the tenth front's factory made the array renderer for kind 2";
        ASSERT_NE(Terrain(), nullptr);
    }
    // The table of the grounds, then the terrain and the arrays.
    void MakeTerrain(const std::vector<SGround>& grounds)
    {
        std::string table = "<GroundTextures><TextureScale>4.0</TextureScale>";
        for (const SGround& ground : grounds) {
            const std::string file = std::string("data/graphics/textures/terrain/") + ground.Name + ".png";
            if (ground.Written) {
                std::filesystem::create_directories((m_Folder / file).parent_path());
                const uint32 colour = ground.Colour;
                Write(file, EncodePNGBytes(MakeImage(8, 8, [colour](int32, int32) { return colour; })));
            }
            table += "<GroundTexture><GUID>" + std::to_string(ground.Id) + "</GUID><SplatID>" +
                     std::to_string(ground.Id) + "</SplatID><DiffuseTexture>" + file + "</DiffuseTexture></GroundTexture>";
        }
        WriteText("GroundTextures.xml", table + "</GroundTextures>");
        ASSERT_EQ(Terrain()->CreateTerrain(TerrainParams(32, 32, 0, 5.0f, 4)), 1);
        ASSERT_EQ(Terrain()->LoadGroundTextures("GroundTextures.xml"), 1);
        ASSERT_EQ(Terrain()->Refresh(), 1);
        ASSERT_NE(Terrain()->GetSplatShader(), nullptr) << "the splat effect compiles with texture arrays";
        LookDown(16.0f, 16.0f, 45.0f, 0.8f);
        m_Engine->SetRenderSwitch(2, 1u);
    }
    void MakeTerrain()
    {
        MakeTerrain({{0, "red", 0xFFFF0000u, true}, {1, "green", 0xFF00FF00u, true}, {2, "blue", 0xFF0000FFu, true}});
    }
    CTerrainManager* Terrain() const { return dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)); }
    CTerrainRendererSplat10* Splat() const
    {
        return dynamic_cast<CTerrainRendererSplat10*>(m_Engine->GetRenderer(RENDERER_TERRAIN));
    }
    CConstantsCache* Constants() const { return m_Engine->m_pDevice->GetConstantsCache(); }
    CTerrainNode* Leaf(int32 chunkX, int32 chunkZ) const
    {
        return FindTerrainLeaf(Terrain()->GetTerrainData()->nodeTree, chunkX * 16 + 8, chunkZ * 16 + 8);
    }
    void SetLayers(int32 chunkX, int32 chunkZ, const std::vector<std::pair<uint16, uint8>>& layers)
    {
        TerrainChunk& chunk = *Terrain()->GetTerrainData()->chunks.At(chunkX, chunkZ);
        chunk.layers.clear();
        for (const auto& [texture, weight] : layers)
            GetOrCreateLayer(chunk, texture, weight);
        Leaf(chunkX, chunkZ)->renderFlags |= CChunkRenderData::kGeometryChanged | CChunkRenderData::kTexturesChanged;
    }
    // The frame as B, G, R, A rows.
    std::vector<uint8> DrawFrame()
    {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(1);
        m_Engine->RenderFrame(1);
        auto* tenth = dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice);
        ID3D10Texture2D* back = nullptr;
        if (!tenth || !tenth->GetSwapChain() || FAILED(tenth->GetSwapChain()->GetBuffer(0, &back)) || !back)
            return {};
        UINT width = 0;
        UINT height = 0;
        std::vector<uint8> bytes = ReadTexture10(tenth->GetDevice(), back, &width, &height);
        back->Release();
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            std::swap(bytes[i], bytes[i + 2]);
        return bytes;
    }
    // The mean R, G, B of the 8 x 8 pixels at the centre of the chunk's quarter.
    static std::vector<int32> ChunkColour(const std::vector<uint8>& pixels, int32 chunkX, int32 chunkZ)
    {
        const int32 left = chunkX == 0 ? 12 : 44;
        const int32 top = chunkZ == 0 ? 44 : 12;
        std::vector<int32> sum(3, 0);
        for (int32 y = top; y < top + 8; ++y)
            for (int32 x = left; x < left + 8; ++x)
                for (int32 c = 0; c < 3; ++c)
                    sum[size_t(c)] += Pixel(pixels, x, y)[2 - c];
        for (int32& channel : sum)
            channel /= 64;
        return sum;
    }
    static void ExpectColour(const std::vector<int32>& seen, int32 r, int32 g, int32 b, const char* what)
    {
        EXPECT_NEAR(seen[0], r, 3) << what;
        EXPECT_NEAR(seen[1], g, 3) << what;
        EXPECT_NEAR(seen[2], b, 3) << what;
    }
    std::vector<float> Vectors(const char* name, int32 count) const
    {
        const CConstant* constant = Constants()->GetConstant(Constants()->GetConstantIndex(name));
        if (!constant || !constant->GetFloats())
            return {};
        return std::vector<float>(constant->GetFloats(), constant->GetFloats() + count * 4);
    }
};

} // namespace

// The same layer cases as the ninth front's, each chunk in one draw: a
// single layer, an opaque layer over the base, a half weight, and a hidden
// layer left out while the one above it still draws.
namespace
{
// The two-tile pixel cases of terrain kind 2 on the tenth front.
class TerrainOnScreenKind2On10Test : public TerrainSplat10Test
{
};
} // namespace

TEST_F(TerrainOnScreenKind2On10Test, EachChunkShowsItsLayersWeightedByTheirCoverageFromTheArrays)
{
    MakeTerrain();
    ASSERT_NE(Splat()->GetTextureArray(CTerrainRendererSplat10::kDiffuseArray), nullptr);
    EXPECT_EQ(Splat()->GetTextureArray(CTerrainRendererSplat10::kDiffuseArray)->Current.ArraySize, 3);
    for (uint16 id = 0; id < 3; ++id)
        EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kDiffuseArray, id), int32(id));
    SetLayers(0, 0, {{0, 255}});
    SetLayers(1, 0, {{0, 255}, {2, 255}});
    SetLayers(0, 1, {{0, 255}, {1, 128}});
    SetLayers(1, 1, {{0, 255}, {1, 128}, {2, 128}});
    const int32 half = (255 * 128 + 127) / 255;
    const std::vector<uint8> pixels = DrawFrame();
    ASSERT_EQ(pixels.size(), size_t(64 * 64 * 4));
    ExpectColour(ChunkColour(pixels, 0, 0), 255, 0, 0, "one red layer");
    ExpectColour(ChunkColour(pixels, 1, 0), 0, 0, 255, "blue over red, opaque");
    ExpectColour(ChunkColour(pixels, 0, 1), 255 - half, half, 0, "green at 128 over red");
    EXPECT_GT(ChunkColour(pixels, 1, 1)[1], 40) << "green between red and blue";

    ASSERT_EQ(Terrain()->SetGroundTextureFlags(1, 1), 1);
    const std::vector<uint8> hidden = DrawFrame();
    ExpectColour(ChunkColour(hidden, 0, 1), 255, 0, 0, "the hidden green left out");
    ExpectColour(ChunkColour(hidden, 1, 1), 255 - half, 0, half, "the hidden green left out, blue at 128");
}

// A ground texture whose diffuse file is missing keeps its slice, so the
// next one's slice does not shift; its chunk draws the empty slice.
TEST_F(TerrainSplat10Test, AMissingDiffuseFileKeepsItsSliceAndTheNextStaysInPlace)
{
    MakeTerrain({{0, "red", 0xFFFF0000u, true}, {1, "missing", 0, false}, {2, "blue", 0xFF0000FFu, true}});
    EXPECT_EQ(Splat()->GetTextureArray(CTerrainRendererSplat10::kDiffuseArray)->Current.ArraySize, 3);
    EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kDiffuseArray, 1), 1);
    EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kDiffuseArray, 2), 2);
    EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kNormalArray, 0), -1) << "no normal files";
    SetLayers(0, 0, {{0, 255}});
    SetLayers(1, 0, {{0, 255}, {2, 255}});
    const std::vector<uint8> pixels = DrawFrame();
    ASSERT_EQ(pixels.size(), size_t(64 * 64 * 4));
    ExpectColour(ChunkColour(pixels, 0, 0), 255, 0, 0, "slice 0");
    ExpectColour(ChunkColour(pixels, 1, 0), 0, 0, 255, "slice 2 of the blue ground");
}

// The layer tables of a chunk: drawn layers in order with their slices and
// weight slices; a chunk whose layers are all hidden is not drawn and leaves
// the tables as they were.
TEST_F(TerrainSplat10Test, TheSplatTablesNameTheDrawnLayersAndAllHiddenLayersDrawNothing)
{
    MakeTerrain();
    CChunkRenderData10 data;
    data.SetEngine(m_Engine.get());
    data.Layers = {{0, {0, -1, -1}}, {1, {1, -1, -1}}, {2, {2, -1, -1}}};
    ASSERT_EQ(Terrain()->SetGroundTextureFlags(1, 1), 1);
    ASSERT_EQ(Splat()->SetSplatConstants(data), 1);
    EXPECT_EQ(Vectors("cSplatCount", 1)[0], 2.0f);
    const std::vector<float> index = Vectors("cSplatIndex", CTerrainRendererSplat10::kMaxSplatsPerChunk);
    const std::vector<float> info = Vectors("cSplatInfo", CTerrainRendererSplat10::kMaxSplatsPerChunk);
    ASSERT_EQ(index.size(), size_t(24 * 4));
    ASSERT_EQ(info.size(), size_t(24 * 4));
    EXPECT_EQ((std::vector<float>(index.begin(), index.begin() + 3)), (std::vector<float> {0.0f, -1.0f, -1.0f}));
    EXPECT_EQ((std::vector<float>(index.begin() + 4, index.begin() + 7)), (std::vector<float> {2.0f, -1.0f, -1.0f}));
    EXPECT_EQ(info[0], 0.0f);
    EXPECT_EQ(info[4], 2.0f) << "the weight slice is the layer's place in the chunk";
    EXPECT_EQ(info[5], 0.0f) << "no coloured ground textures";

    ASSERT_EQ(Terrain()->SetGroundTextureFlags(0, 1), 1);
    ASSERT_EQ(Terrain()->SetGroundTextureFlags(2, 1), 1);
    EXPECT_EQ(Splat()->SetSplatConstants(data), 0);
    EXPECT_EQ(Vectors("cSplatCount", 1)[0], 2.0f) << "unchanged";
    EXPECT_EQ(Splat()->BindWeightArray(data), 0) << "no weight array";
    data.Release();
}

// The define list ends with the array splatting's two defines.
TEST_F(TerrainSplat10Test, TheDefinesEndWithTextureArraySplattingAndTwentyFourSplats)
{
    ShaderDefineList defines;
    Splat()->AddSplatDefines(defines);
    std::vector<std::pair<std::string, std::string>> seen;
    for (const SShaderDefine& define : defines)
        seen.emplace_back(define.m_Name.GetString(), define.m_Value.GetString());
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen.front(), (std::pair<std::string, std::string> {"COVERAGE_TEX_WIDTH", "17"}));
    EXPECT_EQ(seen[seen.size() - 2], (std::pair<std::string, std::string> {"TEXTURE_ARRAY_SPLATTING", ""}));
    EXPECT_EQ(seen.back(), (std::pair<std::string, std::string> {"MAX_SPLATS_PER_CHUNK", "24"}));
}

// The normal and parallax arrays follow their settings: off, only the
// diffuse array exists and the parallax constant is unbound; on, a missing
// parallax file takes no slice (the next ground texture takes it), while
// every normal file keeps its slice.
TEST_F(TerrainSplat10Test, TheNormalAndParallaxArraysFollowTheirSettingsAndAMissingParallaxTakesNoSlice)
{
    MakeTerrain();
    for (const char* file : {"red_norm.png", "blue_norm.png", "blue_height.png"})
        Write(std::string("data/graphics/textures/terrain/") + file,
              EncodePNGBytes(MakeImage(8, 8, [](int32, int32) { return 0xFF8080FFu; })));
    // Red and blue name their normal maps; the parallax names follow them
    // ("norm" to "height"), and red's parallax file does not exist.
    std::string table = "<GroundTextures>";
    for (const auto& [id, name] : {std::pair {0, "red"}, {1, "green"}, {2, "blue"}}) {
        table += "<GroundTexture><GUID>" + std::to_string(id) + "</GUID><SplatID>" + std::to_string(id) +
                 "</SplatID><DiffuseTexture>data/graphics/textures/terrain/" + name + ".png</DiffuseTexture>";
        if (id != 1)
            table += std::string("<NormalTexture>data/graphics/textures/terrain/") + name + "_norm.png</NormalTexture>";
        table += "</GroundTexture>";
    }
    WriteText("Normals.xml", table + "</GroundTextures>");
    ASSERT_EQ(Terrain()->LoadGroundTextures("Normals.xml"), 1);
    CConstantsCache& constants = *Constants();
    auto bound = [&](const char* name) {
        const CConstant* constant = constants.GetConstant(constants.RegisterConstant(name, CT_TEXTURE, 1));
        return constant ? constant->GetTexture() : nullptr;
    };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "normal and parallax maps on" : "off");
        RenderSettingsRecord settings = m_Engine->m_pSettings->GetRecord();
        settings.m_Settings[12] = settings.m_Settings[13] = on ? 1 : 0;
        m_Engine->m_pSettings->Apply(settings);
        ASSERT_EQ(Terrain()->Refresh(), 1);
        ASSERT_NE(Splat()->GetTextureArray(CTerrainRendererSplat10::kDiffuseArray), nullptr);
        constants.SetTexture(constants.RegisterConstant("cTexture5", CT_TEXTURE, 1),
                             Splat()->GetTextureArray(CTerrainRendererSplat10::kDiffuseArray));
        Splat()->BindTextureArrays();
        EXPECT_EQ(bound("cTexture3"), Splat()->GetTextureArray(CTerrainRendererSplat10::kDiffuseArray));
        if (!on) {
            EXPECT_EQ(Splat()->GetTextureArray(CTerrainRendererSplat10::kNormalArray), nullptr);
            EXPECT_EQ(Splat()->GetTextureArray(CTerrainRendererSplat10::kParallaxArray), nullptr);
            EXPECT_EQ(bound("cTexture5"), nullptr) << "unbound without its array";
            continue;
        }
        ASSERT_NE(Splat()->GetTextureArray(CTerrainRendererSplat10::kNormalArray), nullptr);
        ASSERT_NE(Splat()->GetTextureArray(CTerrainRendererSplat10::kParallaxArray), nullptr);
        EXPECT_EQ(bound("cTexture4"), Splat()->GetTextureArray(CTerrainRendererSplat10::kNormalArray));
        EXPECT_EQ(bound("cTexture5"), Splat()->GetTextureArray(CTerrainRendererSplat10::kParallaxArray));
        EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kNormalArray, 0), 0);
        EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kNormalArray, 1), -1) << "no normal file named";
        EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kNormalArray, 2), 1);
        EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kParallaxArray, 0), -1) << "its file is missing";
        EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kParallaxArray, 2), 0);
        EXPECT_EQ(Splat()->GetTextureArray(CTerrainRendererSplat10::kParallaxArray)->Current.ArraySize, 1);
    }
}

// More ground textures than the device's 512 slices: the first 512 take
// their slices in id order and the rest get none, instead of no array.
TEST_F(TerrainSplat10Test, GroundTexturesBeyondTheArraysSliceLimitGetNoSlice)
{
    MakeTerrain();
    std::string table = "<GroundTextures>";
    for (int32 id = 0; id < CTerrainRendererSplat10::kMaxArraySlices + 2; ++id)
        table += "<GroundTexture><GUID>" + std::to_string(id) + "</GUID><SplatID>" + std::to_string(id) +
                 "</SplatID><DiffuseTexture>data/graphics/textures/terrain/red.png</DiffuseTexture></GroundTexture>";
    WriteText("Many.xml", table + "</GroundTextures>");
    ASSERT_EQ(Terrain()->LoadGroundTextures("Many.xml"), 1);
    ASSERT_EQ(Terrain()->Refresh(), 1);
    const CTexture* array = Splat()->GetTextureArray(CTerrainRendererSplat10::kDiffuseArray);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->Current.ArraySize, CTerrainRendererSplat10::kMaxArraySlices);
    EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kDiffuseArray, 511), 511);
    EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kDiffuseArray, 512), -1);
    EXPECT_EQ(Splat()->GetTextureSlice(CTerrainRendererSplat10::kDiffuseArray, 513), -1);
}
