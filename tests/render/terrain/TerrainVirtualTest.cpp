// The virtual-texture terrain renderer (kind 1): the image composed on the
// processor from the ground textures' copies and the chunks' weights, its
// zoom from the camera's distance, the layer blend in 8-bit arithmetic, and
// the overlay at the screen's top left over the ninth front's drawing.

#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/terrain/AlphaMap.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"
#include "render/terrain/TerrainRenderers.h"
#include "tests/render/D3D9ResourceSupport.h"
#include "tests/render/models/ModelsOnScreenSupport.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace QuorTest;

namespace
{

// A terrain of sizeX x sizeZ playable tiles at height 5 (red ground) under the ninth
// front with the virtual renderer in renderer 7's place; red, green and
// blue 8 x 8 ground textures of ids 0, 1 and 2.
class TerrainVirtualTest : public ModelScreenFixture
{
protected:
    void MakeTerrain(int32 sizeX, int32 sizeZ, bool checker = false)
    {
        delete m_Engine->m_Renderers[RENDERER_TERRAIN];
        m_Virtual = new CTerrainRendererVirtual(1);
        m_Virtual->SetEngine(m_Engine.get());
        m_Engine->m_Renderers[RENDERER_TERRAIN] = m_Virtual;
        ASSERT_EQ(m_Virtual->Init(), 1);
        const std::pair<const char*, uint32> colours[3] = {
            {"red", 0xFFFF0000u}, {"green", 0xFF00FF00u}, {"blue", 0xFF0000FFu}};
        std::string table = "<GroundTextures><TextureScale>4.0</TextureScale>";
        for (int32 id = 0; id < 3; ++id) {
            const uint32 colour = colours[id].second;
            const std::string file = std::string("data/graphics/textures/terrain/") + colours[id].first + ".png";
            std::filesystem::create_directories((m_Folder / file).parent_path());
            // The checker: black and white texels, its smaller mips grey.
            const bool squares = checker && id == 0;
            Write(file, EncodePNGBytes(MakeImage(8, 8, [colour, squares](int32 x, int32 y) {
                      return squares ? (((x + y) & 1) ? 0xFFFFFFFFu : 0xFF000000u) : colour;
                  })));
            table += "<GroundTexture><GUID>" + std::to_string(id) + "</GUID><SplatID>" + std::to_string(id) +
                     "</SplatID><DiffuseTexture>" + file + "</DiffuseTexture></GroundTexture>";
        }
        WriteText("GroundTextures.xml", table + "</GroundTextures>");
        ASSERT_NE(Terrain(), nullptr);
        ASSERT_EQ(Terrain()->CreateTerrain(TerrainParams(sizeX, sizeZ, 0, 5.0f, 4, 0)), 1);
        ASSERT_EQ(Terrain()->LoadGroundTextures("GroundTextures.xml"), 1);
        ASSERT_EQ(Terrain()->Refresh(), 1);
        m_Engine->SetRenderSwitch(2, 1u);
    }
    CTerrainManager* Terrain() const { return dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)); }
    void SetLayers(int32 chunkX, int32 chunkZ, const std::vector<std::pair<uint16, uint8>>& layers)
    {
        TerrainChunk& chunk = *Terrain()->GetTerrainData()->chunks.At(chunkX, chunkZ);
        chunk.layers.clear();
        for (const auto& [texture, weight] : layers)
            GetOrCreateLayer(chunk, texture, weight);
        CTerrainNode* leaf = FindTerrainLeaf(Terrain()->GetTerrainData()->nodeTree, chunkX * 16 + 8, chunkZ * 16 + 8);
        if (leaf)
            leaf->renderFlags |= CChunkRenderData::kGeometryChanged | CChunkRenderData::kTexturesChanged;
    }
    std::vector<uint8> DrawFrame()
    {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(1);
        m_Engine->RenderFrame(1);
        UINT width = 0;
        UINT height = 0;
        return ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    }
    // The 128 x 128 image composed into memory.
    std::vector<uint32> Compose(float originX, float originZ, float level)
    {
        std::vector<uint32> image(128 * 128, 0xDEADBEEFu);
        EXPECT_EQ(m_Virtual->ComposeVirtualTexture(originX, originZ, level, reinterpret_cast<uint8*>(image.data()),
                                                   128 * 4),
                  1);
        return image;
    }

    CTerrainRendererVirtual* m_Virtual = nullptr;
};

} // namespace

// W = 5 alpha + 6 weight - 1275: 255 replaces the pixel, between 0 and 255
// mixes red, green and blue, at most 0 keeps them; the alpha becomes 255.
TEST(TerrainVirtualBlendTest, TheLayerWeightAndTexelAlphaGiveTheMix)
{
    struct Case
    {
        uint32 colourAlpha;
        int32 weight;
        uint32 expected;
    };
    const uint32 old = 0x40FF0000u;
    const Case cases[] = {
        {0x00u, 255, 0x000000FFu | 0xFF000000u},
        // W = 640 + 768 - 1275 = 133.
        {0x80u, 128, 0xFF000000u | ((255u * 122 / 256) << 16) | (255u * 133 / 256)},
        // W = 1275 + 60 - 1275 = 60.
        {0xFFu, 10, 0xFF000000u | ((255u * 195 / 256) << 16) | (255u * 60 / 256)},
        // W = 0: the pixel stays.
        {0xFFu, 0, 0xFFFF0000u},
        {0x00u, 100, 0xFFFF0000u},
        {0xFFu, 255, 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        const uint32 colour = (c.colourAlpha << 24) | 0x0000FFu;
        EXPECT_EQ(CTerrainRendererVirtual::BlendLayerTexel(old, colour, c.weight), c.expected)
            << "alpha " << c.colourAlpha << " weight " << c.weight;
    }
}

// The camera 64 units above a point of a 384 x 256-unit terrain: P = 512,
// L = log2(512 / 32) = 4, zoom 16, a region of 32 units at 0.25 a texel;
// the overlay at the top left shows the composed ground.
namespace
{
// Terrain kind 1 on screen: the composed image in the top-left overlay.
class TerrainOnScreenKind1Test : public TerrainVirtualTest
{
};
} // namespace

TEST_F(TerrainOnScreenKind1Test, TheCameraDistanceGivesTheZoomAndTheOverlayShowsTheComposedGround)
{
    MakeTerrain(384, 256);
    // Near the terrain's left edge: the screen's left third looks past it,
    // where only the overlay can put the ground's red.
    LookDown(10.0f, 128.0f, 69.0f, 0.8f);
    const std::vector<uint8> pixels = DrawFrame();
    ASSERT_EQ(pixels.size(), size_t(64 * 64 * 4));
    EXPECT_EQ(m_Virtual->GetZoom(), 16);
    EXPECT_FLOAT_EQ(m_Virtual->GetRegion(), 32.0f);
    EXPECT_FLOAT_EQ(m_Virtual->GetTexel(), 0.25f);
    ASSERT_NE(m_Virtual->GetCompositionTexture(), nullptr);
    const TERRAIN_TEXTURE* red = m_Virtual->GetTerrainTexture(0);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Size, 8u);
    EXPECT_EQ(red->MipCount, 4u);
    // The 256-pixel overlay covers the whole 64 x 64 frame with the red base,
    // the image of the 32 units right of x = 2.
    for (const auto& [x, y] : {std::pair<int32, int32> {5, 5}, {32, 32}, {60, 60}}) {
        const uint8* pixel = Pixel(pixels, x, y);
        EXPECT_GE(pixel[2], 250) << x << " " << y;
        EXPECT_LE(pixel[1], 5) << x << " " << y;
        EXPECT_LE(pixel[0], 5) << x << " " << y;
    }
}

// Two chunks side by side, the second with blue at full weight over red:
// the image's left half reads red, its right half blue; a blue layer of
// weight 20 over an opaque texel mixes with W = 5 x 255 + 6 x 20 - 1275.
TEST_F(TerrainVirtualTest, TheImageShowsEachChunksLayersBlendedByTheirWeights)
{
    MakeTerrain(32, 32);
    SetLayers(0, 0, {{0, 255}});
    SetLayers(1, 0, {{0, 255}, {2, 255}});
    SetLayers(0, 1, {{0, 255}, {2, 20}});
    // Level 1: zoom 2, the region of 16 units from (8, 8), 0.125 a texel.
    const std::vector<uint32> image = Compose(0.25f, 0.25f, 1.0f);
    EXPECT_EQ(m_Virtual->GetZoom(), 2);
    EXPECT_FLOAT_EQ(m_Virtual->GetRegion(), 16.0f);
    EXPECT_EQ(image[10 * 128 + 10] & 0xFFFFFFu, 0xFF0000u) << "chunk (0, 0): red";
    EXPECT_EQ(image[10 * 128 + 100] & 0xFFFFFFu, 0x0000FFu) << "chunk (1, 0): blue over red";
    EXPECT_EQ(image[10 * 128 + 100] >> 24, 0xFFu) << "a later layer leaves alpha 255";
    const int32 w = 5 * 255 + 6 * 20 - 1275;
    const uint32 mixed = image[100 * 128 + 10];
    EXPECT_NEAR(int32((mixed >> 16) & 0xFFu), 255 * (255 - w) / 256, 1) << "chunk (0, 1): red part";
    EXPECT_NEAR(int32(mixed & 0xFFu), 255 * w / 256, 1) << "chunk (0, 1): blue part";
}

// A far camera over a terrain of 1024 units (P = 1024, zoom 1, 8 units a
// texel) leaves less than a texel per ground-texture repeat: the count is
// taken as 1, the shifts stay in range and the image is filled from the
// smallest mip; the rows beyond the terrain stay as they were.
TEST_F(TerrainVirtualTest, AFarCameraTakesOneTexelARepeatAndStillFillsTheImage)
{
    MakeTerrain(1024, 32);
    const std::vector<uint32> image = Compose(0.0f, 0.0f, -10.0f);
    EXPECT_EQ(m_Virtual->GetZoom(), 1);
    EXPECT_FLOAT_EQ(m_Virtual->GetTexel(), 8.0f);
    EXPECT_EQ(image[0] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(image[127] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(image[3 * 128 + 64] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(image[127 * 128 + 127], 0xDEADBEEFu) << "no terrain there";
    EXPECT_EQ(m_Virtual->ComposeVirtualTexture(0.0f, 0.0f, 1.0f, nullptr, 0), 0) << "no bits";
}

// The mip follows the texels per ground-texture repeat o = trunc(4 / texel)
// on an 8 x 8 checker (256-unit terrain, P = 256): zoom 4 gives o = 8, the
// top mip texel for texel; zoom 1 gives o = 2, a grey small mip; zoom 16
// gives o = 32, the top mip magnified with bilinear steps between texels.
TEST_F(TerrainVirtualTest, TheMipFollowsTheTexelsPerRepeatExactSmallerAndMagnified)
{
    MakeTerrain(256, 256, true);
    const std::vector<uint32> exact = Compose(0.0f, 0.0f, 2.0f);
    ASSERT_FLOAT_EQ(m_Virtual->GetTexel(), 0.5f);
    for (int32 x = 10; x < 14; ++x) {
        const uint32 grey = exact[10 * 128 + x] & 0xFFu;
        EXPECT_TRUE(grey == 0u || grey == 255u) << x;
        EXPECT_NE(grey, exact[10 * 128 + x + 1] & 0xFFu) << "neighbouring texels of the checker";
    }
    const std::vector<uint32> smaller = Compose(0.0f, 0.0f, 0.0f);
    ASSERT_FLOAT_EQ(m_Virtual->GetTexel(), 2.0f);
    for (int32 x = 10; x < 14; ++x)
        EXPECT_NEAR(int32(smaller[10 * 128 + x] & 0xFFu), 128, 8) << x;
    const std::vector<uint32> magnified = Compose(0.0f, 0.0f, 4.0f);
    ASSERT_FLOAT_EQ(m_Virtual->GetTexel(), 0.125f);
    int32 between = 0;
    // Row 8 lies on a texel row (v = 2): every fourth pixel is a texel.
    for (int32 x = 0; x < 16; ++x) {
        const uint32 grey = magnified[8 * 128 + x] & 0xFFu;
        between += grey > 20u && grey < 235u ? 1 : 0;
    }
    EXPECT_GT(between, 0) << "bilinear steps between the texels";
    EXPECT_LT(between, 16) << "the texels themselves still show";
}

namespace
{
// The tenth front's processor copies come from its staging textures,
// read through a read lock.
class TerrainVirtualOn10Test : public TerrainVirtualTest
{
protected:
    void SetUp() override
    {
        m_DeviceType = 3;
        TerrainVirtualTest::SetUp();
    }
};
} // namespace

TEST_F(TerrainVirtualOn10Test, TheTenthFrontsCopiesComposeTheSameImage)
{
    MakeTerrain(32, 32);
    SetLayers(1, 0, {{0, 255}, {2, 255}});
    const std::vector<uint32> image = Compose(0.25f, 0.25f, 1.0f);
    const TERRAIN_TEXTURE* red = m_Virtual->GetTerrainTexture(0);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Size, 8u);
    // The tenth front keeps format 5 as R, G, B, A in memory.
    EXPECT_EQ(image[10 * 128 + 10] & 0xFFFFFFu, 0x0000FFu) << "chunk (0, 0): red";
    EXPECT_EQ(image[10 * 128 + 100] & 0xFFFFFFu, 0xFF0000u) << "chunk (1, 0): blue over red";
}
