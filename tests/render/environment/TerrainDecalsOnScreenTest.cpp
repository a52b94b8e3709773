// A flat terrain decal on screen through the engine's frame on the Direct3D
// 9 front: a white texture in a blue decal colour reads blue inside its
// parallelogram and leaves the ground outside.

#include "render/environment/TerrainDecalManager.h"
#include "render/environment/TerrainDecalRenderer.h"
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
