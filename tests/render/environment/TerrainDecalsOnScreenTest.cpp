// Terrain decals on screen through the engine's frame on the Direct3D 9
// front: a white texture in a blue decal colour reads blue inside its
// parallelogram and leaves the ground outside; a grid decal laid over a
// bump covers the same screen area as the flat one on flat ground.

#include "render/environment/TerrainDecalManager.h"
#include "render/environment/TerrainDecalRenderer.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/models/ModelsOnScreenSupport.h"

#include <filesystem>

using namespace QuorTest;

namespace
{

class TerrainDecalsOnScreenTest : public ModelScreenFixture
{
protected:
    CTerrainDecalManager* Decals() const
    {
        return dynamic_cast<CTerrainDecalManager*>(m_Engine->GetManager(MANAGER_TERRAINDECAL));
    }
    CTerrainDecalRenderer* Renderer() const
    {
        return dynamic_cast<CTerrainDecalRenderer*>(m_Engine->GetRenderer(RENDERER_TERRAINDECAL));
    }
    std::vector<uint8> Draw(CTerrainDecalRenderObject* decal)
    {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(1);
        if (decal)
            Renderer()->AddObject(decal);
        m_Engine->RenderFrame(1);
        UINT width = 0;
        UINT height = 0;
        return ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    }
    static bool IsBlue(const uint8* pixel) { return pixel[0] > 200 && pixel[1] < 40 && pixel[2] < 40; }
    // The data set's flat white texture, beside the test's shaders.
    void CopyWhite()
    {
        const std::filesystem::path game(QUOR_GAME_DIR);
        std::filesystem::create_directories(m_Folder / "data/test");
        std::filesystem::copy_file(game / "data/graphics/effects/street/north/n_dirtroad_trailblend.png",
                                   m_Folder / "data/test/white.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A flat terrain of 64 x 64 tiles at height 0, one vertex per tile; with
    // a bump, the column of vertices at x = 20 lies 0.5 below the rest.
    void MakeTerrain(bool bump)
    {
        auto* terrain = dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN));
        ASSERT_NE(terrain, nullptr);
        TerrainCreateParams params;
        params.sizeXTiles = 64;
        params.sizeZTiles = 64;
        params.borderTiles = 16;
        params.initialHeight = 0.0f;
        params.groundTexture = 0;
        params.resolution = 4;
        ASSERT_EQ(terrain->CreateTerrain(params), 1);
        if (bump) {
            const std::vector<float> heights(41, -0.5f);
            const STerrainRect rect {20, 0, 20, 40};
            ASSERT_TRUE(terrain->SetTerrainHeights(heights.data(), 4, rect));
            terrain->RebuildTerrainRegion(1, rect);
        }
        ASSERT_FLOAT_EQ(terrain->GetTerrainData()->GetTerrainHeight(20.0f, 20.0f), bump ? -0.5f : 0.0f);
        ASSERT_FLOAT_EQ(terrain->GetTerrainData()->GetTerrainHeight(19.0f, 20.0f), 0.0f);
    }
    // The blue pixels of a 2 x 2 decal at (19..21, 19..21) drawn over the
    // terrain; flat tells how its geometry came out.
    std::vector<bool> BlueArea(bool bump, bool& flat)
    {
        MakeTerrain(bump);
        CTerrainDecalRenderObject* decal = Decals()->CreateDecal("data/test/white.png", "");
        const float corners[9] = {19.0f, 0.0f, 19.0f, 21.0f, 0.0f, 19.0f, 19.0f, 0.0f, 21.0f};
        const float texture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        Decals()->UpdateDecalGeometry(decal, corners, texture);
        flat = decal->m_Flat != 0;
        decal->m_Colour[0] = 0.0f;
        decal->m_Colour[1] = 0.0f;
        decal->m_Colour[2] = 1.0f;
        std::vector<uint8> pixels;
        for (int32 frame = 0; frame < 100; ++frame) {
            pixels = Draw(decal);
            if (IsBlue(Pixel(pixels, 32, 32)))
                break;
        }
        Decals()->ReleaseDecal(decal);
        std::vector<bool> blue(64 * 64);
        for (int32 y = 0; y < 64; ++y)
            for (int32 x = 0; x < 64; ++x)
                blue[size_t(y * 64 + x)] = IsBlue(Pixel(pixels, x, y));
        return blue;
    }
};

} // namespace

TEST_F(TerrainDecalsOnScreenTest, AFlatDecalReadsItsColourInsideItsParallelogram)
{
    ASSERT_NE(Decals(), nullptr);
    ASSERT_NE(Renderer(), nullptr);
    ASSERT_NE(Decals()->GetShader(), nullptr) << "terraindecal.fx compiles";
    const std::filesystem::path game(QUOR_GAME_DIR);
    std::filesystem::create_directories(m_Folder / "data/test");
    std::filesystem::copy_file(game / "data/graphics/effects/street/north/n_dirtroad_trailblend.png",
                               m_Folder / "data/test/white.png");
    CTerrainDecalRenderObject* decal = Decals()->CreateDecal("data/test/white.png", "");
    // Two units square around the origin: 25 pixels wide under the camera.
    const float corners[9] = {-1.0f, 0.0f, -1.0f, 1.0f, 0.0f, -1.0f, -1.0f, 0.0f, 1.0f};
    const float texture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Decals()->UpdateDecalGeometry(decal, corners, texture);
    ASSERT_TRUE(decal->m_Flat) << "no terrain data: flat";
    decal->m_Colour[0] = 0.0f;
    decal->m_Colour[1] = 0.0f;
    decal->m_Colour[2] = 1.0f;
    std::vector<uint8> pixels;
    for (int32 frame = 0; frame < 100; ++frame) {
        pixels = Draw(decal);
        if (IsBlue(Pixel(pixels, 32, 32)))
            break;
    }
    const std::vector<uint8> empty = Draw(nullptr);
    EXPECT_TRUE(IsBlue(Pixel(pixels, 32, 32)));
    EXPECT_TRUE(IsBlue(Pixel(pixels, 23, 23)));
    EXPECT_TRUE(IsBlue(Pixel(pixels, 41, 41)));
    for (const auto& [x, y] : {std::pair<int32, int32> {32, 10}, {10, 32}, {54, 54}})
        for (int32 c = 0; c < 3; ++c)
            EXPECT_EQ(Pixel(pixels, x, y)[c], Pixel(empty, x, y)[c]) << x << " " << y;
    Decals()->ReleaseDecal(decal);
}

TEST_F(TerrainDecalsOnScreenTest, AGridDecalOverABumpCoversTheScreenAreaOfTheFlatOneOnFlatGround)
{
    ASSERT_NE(Decals(), nullptr);
    ASSERT_NE(Renderer(), nullptr);
    ASSERT_NE(Decals()->GetShader(), nullptr) << "terraindecal.fx compiles";
    CopyWhite();
    // From high above with a narrow view the half-unit dip shifts the
    // picture by far less than a pixel: 12.5 pixels a unit as at 10 units.
    LookDown(20.0f, 20.0f, 100.0f, 0.05f);
    bool flat = false;
    const std::vector<bool> level = BlueArea(false, flat);
    EXPECT_TRUE(flat) << "flat ground gives the one quad";
    const std::vector<bool> bumped = BlueArea(true, flat);
    EXPECT_FALSE(flat) << "the dip is 0.5 below the corners' plane: a grid";
    int32 levelCount = 0;
    int32 bumpedCount = 0;
    int32 differing = 0;
    for (size_t i = 0; i < level.size(); ++i) {
        levelCount += level[i] ? 1 : 0;
        bumpedCount += bumped[i] ? 1 : 0;
        differing += level[i] != bumped[i] ? 1 : 0;
    }
    // 25 x 25 pixels; only the edge rows may round the other way.
    EXPECT_GT(levelCount, 24 * 24);
    EXPECT_LT(levelCount, 27 * 27);
    EXPECT_LE(differing, 2 * 25) << levelCount << " " << bumpedCount;
    EXPECT_TRUE(bumped[size_t(32 * 64 + 32)]) << "the grid's middle row lies in the dip";
}

// Over the splat renderer's drawn ground (flat, height 2.5, a white ground
// texture) a flat decal and a grid decal over a dip both cover every pixel
// of their squares: lying on the ground's own heights, they do not lose to
// the terrain's depth.
TEST_F(TerrainDecalsOnScreenTest, DecalsOnTheDrawnGroundCoverTheirWholeSquares)
{
    ASSERT_NE(Decals()->GetShader(), nullptr);
    CopyWhite();
    auto* terrain = dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN));
    ASSERT_NE(terrain, nullptr);
    WriteText("GroundTextures.xml", "<GroundTextures><TextureScale>4.0</TextureScale><GroundTexture><GUID>0</GUID>"
                                    "<SplatID>0</SplatID><DiffuseTexture>data/test/white.png</DiffuseTexture>"
                                    "</GroundTexture></GroundTextures>");
    TerrainCreateParams params;
    params.sizeXTiles = 64;
    params.sizeZTiles = 64;
    params.initialHeight = 2.5f;
    params.groundTexture = 0;
    params.resolution = 4;
    ASSERT_EQ(terrain->CreateTerrain(params), 1);
    ASSERT_EQ(terrain->LoadGroundTextures("GroundTextures.xml"), 1);
    ASSERT_EQ(terrain->Refresh(), 1);
    ASSERT_NE(terrain->GetSplatShader(), nullptr);
    m_Engine->SetRenderSwitch(2, 1u);
    LookDown(20.0f, 20.0f, 60.0f, 0.1f);
    std::vector<uint8> ground;
    for (int32 frame = 0; frame < 20; ++frame)
        ground = Draw(nullptr);
    for (int32 c = 0; c < 3; ++c)
        ASSERT_GT(Pixel(ground, 32, 32)[c], 200) << "the white ground is drawn";
    for (const bool dip : {false, true}) {
        SCOPED_TRACE(dip ? "grid decal over a dip" : "flat decal");
        if (dip) {
            const std::vector<float> heights(41, 2.0f);
            const STerrainRect rect {20, 0, 20, 40};
            ASSERT_TRUE(terrain->SetTerrainHeights(heights.data(), 4, rect));
            terrain->RebuildTerrainRegion(1, rect);
        }
        CTerrainDecalRenderObject* decal = Decals()->CreateDecal("data/test/white.png", "");
        // 4 x 4 units around (20, 20): about 32 pixels a side.
        const float corners[9] = {18.0f, 0.0f, 18.0f, 22.0f, 0.0f, 18.0f, 18.0f, 0.0f, 22.0f};
        const float texture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        Decals()->UpdateDecalGeometry(decal, corners, texture);
        EXPECT_EQ(decal->m_Flat != 0, !dip);
        decal->m_Colour[0] = 0.0f;
        decal->m_Colour[1] = 0.0f;
        decal->m_Colour[2] = 1.0f;
        std::vector<uint8> pixels;
        for (int32 frame = 0; frame < 20; ++frame)
            pixels = Draw(decal);
        int32 inside = 0;
        int32 blue = 0;
        // The square's inner part, a pixel in from its edges.
        for (int32 y = 20; y < 44; ++y)
            for (int32 x = 20; x < 44; ++x) {
                ++inside;
                blue += IsBlue(Pixel(pixels, x, y)) ? 1 : 0;
            }
        EXPECT_EQ(blue, inside);
        Decals()->ReleaseDecal(decal);
    }
}
