// A street on screen through the engine's frame on the Direct3D 9 front: two
// linked pieces of a red street type over an empty ground, the camera
// looking straight down; the band between the pieces reads red, its soft
// border blends, and the ground beside it keeps the clear colour.

#include "render/effects/StreetManager.h"
#include "render/resources/TextureManager.h"
#include "render/overlays/StreetRenderer.h"
#include "tests/render/effects/StreetTestSupport.h"
#include "tests/render/models/ModelsOnScreenSupport.h"

#include <filesystem>

using namespace QuorTest;

namespace
{

class StreetsOnScreenTest : public ModelScreenFixture
{
protected:
    CStreetManager* Streets() const { return dynamic_cast<CStreetManager*>(m_Engine->GetManager(MANAGER_STREET)); }
    CStreetRenderer* Renderer() const
    {
        return dynamic_cast<CStreetRenderer*>(m_Engine->GetRenderer(RENDERER_STREET));
    }
    // The data set's flat white trail texture and the blend gradient, copied
    // beside the test's shaders.
    void CopyTextures()
    {
        const std::filesystem::path game(QUOR_GAME_DIR);
        for (const char* file : {"data/graphics/effects/street/north/n_dirtroad_trailblend.png",
                                 "data/graphics/effects/street/streetblend.dds"}) {
            std::filesystem::create_directories((m_Folder / file).parent_path());
            std::filesystem::copy_file(game / file, m_Folder / "data/test" / std::filesystem::path(file).filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    std::vector<uint8> DrawStreets(const std::vector<SStreetBatch>& batches)
    {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(1);
        Renderer()->SetBatches(&batches);
        m_Engine->RenderFrame(1);
        UINT width = 0;
        UINT height = 0;
        return ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    }
    static bool IsRed(const uint8* pixel) { return pixel[2] > 200 && pixel[1] < 40 && pixel[0] < 40; }
};

} // namespace

TEST_F(StreetsOnScreenTest, AStraightStreetReadsItsColourInsideAndTheGroundBeside)
{
    CStreetManager* streets = Streets();
    ASSERT_NE(streets, nullptr);
    ASSERT_NE(Renderer(), nullptr);
    ASSERT_NE(streets->m_pStreetShader, nullptr) << "street.fx compiles";
    std::filesystem::create_directories(m_Folder / "data/test");
    CopyTextures();
    auto* textures = dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE));
    ASSERT_NE(textures, nullptr);
    streets->m_pBlendTexture = textures->LoadTexture("data/test/streetblend.dds");
    const char* white = "data/test/n_dirtroad_trailblend.png";
    streets->SetStreetType(0, white, white, white, white, 0xFFFF0000u, 0.0f, 1);
    // Half-width 1 with a border of 0.3 across z = 0 from x = -10 to 10.
    streets->SetStreetPiece(0, StreetTest::Desc(-10.0f, 0.0f, {1}, 0, 1.0f, 0.3f));
    streets->SetStreetPiece(1, StreetTest::Desc(10.0f, 0.0f, {0}, 0, 1.0f, 0.3f));
    streets->RebuildStreets();
    const STREET_CELL* cell = streets->FindCell(0, 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->VertexBuffer, nullptr);
    std::vector<SStreetBatch> batches(1);
    batches[0].VertexBuffer = cell->VertexBuffer;
    batches[0].SecondStream = cell->TangentBuffer;
    batches[0].IndexBuffer = cell->IndexBuffer;
    for (const STREET_DRAW_RANGE& range : cell->DrawRanges)
        batches[0].Ranges.push_back({range.StreetType, range.FirstIndex, range.IndexCount});

    // The textures may load in the background: frames until the band shows.
    std::vector<uint8> pixels;
    for (int32 frame = 0; frame < 100; ++frame) {
        pixels = DrawStreets(batches);
        if (IsRed(Pixel(pixels, 32, 32)))
            break;
    }
    // A unit is 12.5 pixels: the solid band reaches 0.7 from the centre line.
    EXPECT_TRUE(IsRed(Pixel(pixels, 32, 32)));
    EXPECT_TRUE(IsRed(Pixel(pixels, 10, 27)));
    EXPECT_TRUE(IsRed(Pixel(pixels, 50, 37)));
    const std::vector<uint8> empty = DrawStreets({});
    const uint8* ground = Pixel(empty, 32, 5);
    for (int32 c = 0; c < 3; ++c) {
        EXPECT_EQ(Pixel(pixels, 32, 5)[c], ground[c]) << "two units beside the street";
        EXPECT_EQ(Pixel(pixels, 32, 60)[c], ground[c]);
    }
    // Inside the soft border (0.7 to 1.0 from the centre line) red and the ground mix.
    const uint8* border = Pixel(pixels, 32, 21);
    EXPECT_FALSE(IsRed(border));
    EXPECT_NE(border[2], ground[2]);
}
