// Post-effect targets: the size against the reference, the tile grid's
// counts, bytes and first tile, the begin and end of the target's viewport,
// and a draw with a technique of no passes.

#include "render/posteffects/PostEffectTarget.h"
#include "render/resources/Buffer.h"
#include "render/resources/Shader.h"
#include "render/resources/TextureManager.h"
#include "tests/render/effects/PostEffectTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Builds targets directly from small descriptions, without the parser or the pool, and checks
// their sizes, buffers and device state. A size of 0 or less is taken from a reference, which is
// the 64 by 64 window unless UseScreen has put a render texture in as the engine's frame target.
// Size and grid tests call UseScreen before they create a target, and TearDown takes the texture
// out again. The draw test counts calls on a shader and on the device instead of looking at
// pixels.
RENDERTARGET_DESC Described(const char* name, int32 width, int32 height)
{
    RENDERTARGET_DESC description;
    description.Name = name;
    description.Width = width;
    description.Height = height;
    description.ColourFormat = 5;
    return description;
}

// A shader whose techniques have no passes; it counts the technique calls.
class CNoPassShader : public CShader
{
public:
    // The base call still does its work, but its pass count is thrown away. Returning 0 is what
    // tells the target's Draw that there is nothing to run.
    int32 BeginTechnique(int32 index) override
    {
        ++m_Begun;
        CShader::BeginTechnique(index);
        return 0;
    }
    void EndTechnique() override
    {
        ++m_Ended;
        CShader::EndTechnique();
    }
    int32 BeginPass(int32 index, int32 commit) override
    {
        ++m_Passes;
        return CShader::BeginPass(index, commit);
    }
    int32 m_Begun = 0;
    int32 m_Ended = 0;
    int32 m_Passes = 0;
};

class PostEffectTargetTest : public QuorTest::PostEffectFixture
{
protected:
    // The engine's pointer is cleared before the texture it refers to is destroyed, and both
    // happen while the engine lives, as the texture manager is reached through it.
    void TearDown() override
    {
        m_Engine->m_pFrameTarget = nullptr;
        if (m_Screen)
            Textures()->DestroyRenderTexture(m_Screen);
        PostEffectFixture::TearDown();
    }
    CTextureManager* Textures() const
    {
        return dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE));
    }
    // A main target of that size, the reference of every target.
    void UseScreen(int32 width, int32 height)
    {
        m_Screen = Textures()->CreateRenderTexture(Described("test-screen", width, height));
        ASSERT_NE(m_Screen, nullptr);
        m_Engine->m_pFrameTarget = m_Screen;
    }
    // Stays null in tests that keep the window as the reference, and TearDown then has no texture
    // to destroy.
    CRenderTarget* m_Screen = nullptr;
};

TEST_F(PostEffectTargetTest, A1280By720ScreenGives15By8TilesAndTheFirstTilesIndicesAndVertices)
{
    UseScreen(1280, 720);
    CPostEffectTarget target(m_Engine.get(), Described("grid", 0, 0), 0);
    target.BuildGrid();
    // Tiles are counted in steps of 90 pixels and rounded up: 1280 / 90 is about 14.2, so 15.
    EXPECT_EQ(target.GetTilesAcross(), 15);
    EXPECT_EQ(target.GetTilesDown(), 8) << "720 / 90 is 8 exactly";
    ASSERT_NE(target.GetIndexBuffer(), nullptr);
    ASSERT_NE(target.GetVertexBuffer(), nullptr);
    // 15 * 8 = 120 tiles with 6 indices of 2 bytes each make 1440 bytes.
    EXPECT_EQ(target.GetIndexBuffer()->GetSize(), 1440);
    EXPECT_EQ(target.GetIndexBuffer()->GetStride(), 2);
    // 120 tiles with 4 vertices each make 480, and 480 * 20 = 9600 bytes. A vertex is five floats:
    // x, y, z, u and v.
    EXPECT_EQ(target.GetVertexBuffer()->GetSize(), 9600);
    EXPECT_EQ(target.GetVertexBuffer()->GetStride(), 20);

    const auto* indices = static_cast<const uint16*>(target.GetIndexBuffer()->Lock());
    ASSERT_NE(indices, nullptr);
    // The indices are copied out because the pointer is good only until Unlock. Tile n uses
    // vertices 4n to 4n + 3 as two triangles, so tile 1 starts at vertex 4 and tile 15 at 60.
    const std::vector<uint16> first(indices, indices + 6);
    // The second tile of the first row is number 1; the first of the second row is 15.
    const std::vector<uint16> second(indices + 6, indices + 12);
    const std::vector<uint16> row(indices + 15 * 6, indices + 15 * 6 + 6);
    target.GetIndexBuffer()->Unlock();
    EXPECT_EQ(first, (std::vector<uint16> {0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(second, (std::vector<uint16> {4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(row, (std::vector<uint16> {60, 61, 62, 60, 62, 63}));

    const auto* vertices = static_cast<const float*>(target.GetVertexBuffer()->Lock(0, 0));
    ASSERT_NE(vertices, nullptr);
    // 20 floats are one tile: 4 vertices of 5 floats.
    const std::vector<float> tile(vertices, vertices + 20);
    // Column by column: the second tile of the buffer is the first column's second row.
    const std::vector<float> below(vertices + 20, vertices + 40);
    target.GetVertexBuffer()->Unlock();
    // The grid divides the target evenly by the tile counts, so a tile is 1280 / 15, about 85
    // pixels wide, and not 90.
    const float fx = 1.0f / 15.0f;
    const float fy = 1.0f / 8.0f;
    // Positions follow from the texture coordinates as x = 2u - 1 and y = 1 - 2v, since y points
    // up and v down. The first tile's lower edge is 1 - 2 / 8 = 0.75.
    const std::vector<float> expected {-1.0f,          1.0f,          0.0f, 0.0f, 0.0f, //
                                       2 * fx - 1.0f,  1.0f,          0.0f, fx,   0.0f, //
                                       2 * fx - 1.0f,  1.0f - 2 * fy, 0.0f, fx,   fy,   //
                                       -1.0f,          1.0f - 2 * fy, 0.0f, 0.0f, fy};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(tile[i], expected[i], 1e-6) << i;
    // Elements 0, 1 and 4 are the first vertex's x, y and v: the same left edge, one row further
    // down.
    EXPECT_NEAR(below[1], 1.0f - 2 * fy, 1e-6);
    EXPECT_NEAR(below[4], fy, 1e-6);
    EXPECT_NEAR(below[0], -1.0f, 1e-6);
}

TEST_F(PostEffectTargetTest, RelativeSizesFollowTheReferenceAndMakeRaisesToOne)
{
    UseScreen(1280, 720);
    struct SCase
    {
        int32 m_Described;
        int32 m_Width;
    };
    // A negative size divides the reference and drops the fraction: 1280 / 2 = 640, and 1280 / 3 =
    // 426.67 becomes 426. 0 and -1 both give the full width, and a positive size is taken as it
    // is.
    const SCase cases[] = {{-2, 640}, {-1, 1280}, {0, 1280}, {300, 300}, {-3, 426}};
    for (const SCase& c : cases) {
        CPostEffectTarget target(m_Engine.get(), Described("relative", c.m_Described, c.m_Described), 0);
        EXPECT_EQ(target.GetWidth(), c.m_Width) << c.m_Described;
        EXPECT_EQ(target.FollowsScreen(), c.m_Described <= 0) << c.m_Described;
    }
    // 1280 / 5000 is 0 in whole numbers. GetWidth reports that 0 unchanged; the raise to 1 happens
    // in Make, when the surface is created.
    CPostEffectTarget tiny(m_Engine.get(), Described("tiny", -5000, -5000), 0);
    EXPECT_EQ(tiny.GetWidth(), 0);
    tiny.Make();
    ASSERT_NE(tiny.GetRenderTarget(), nullptr);
    EXPECT_EQ(tiny.GetRenderTarget()->GetDesc().Width, 1);
    EXPECT_EQ(tiny.GetRenderTarget()->GetDesc().Height, 1);
}

TEST_F(PostEffectTargetTest, BeginSetsTheTargetsViewportAndEndRestoresTheFrames)
{
    // UseScreen is not called, so the 64 by 64 window is the reference and -2 gives 32.
    CPostEffectTarget target(m_Engine.get(), Described("half", -2, -2), 0);
    EXPECT_EQ(target.Begin(), 1);
    Viewport viewport;
    ASSERT_EQ(Device()->GetViewport(viewport), 1);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 32u);
    // Begin puts one viewport on the device's stack and End takes it off again. A missing End
    // would leave the depth above 0 and the small viewport in force.
    EXPECT_EQ(Device()->GetViewportDepth(), 1u);
    target.End();
    ASSERT_EQ(Device()->GetViewport(viewport), 1);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(Device()->GetViewportDepth(), 0u);
}

TEST_F(PostEffectTargetTest, ATechniqueWithoutPassesBindsNothingAndStillEnds)
{
    CPostEffectTarget target(m_Engine.get(), Described("passless", 0, 0), 0);
    target.Make();
    // The buffers have to exist here; otherwise the unchanged binding counts below could come from
    // missing buffers and not from the lack of passes.
    ASSERT_NE(target.GetIndexBuffer(), nullptr);
    CNoPassShader shader;
    // The device's counters keep running, so they are compared with their values from after Make,
    // which leaves out whatever Make itself bound.
    const uint32 indexBindings = Device()->m_SetCallCounters[SC_INDEX_BUFFER];
    const uint32 vertexBindings = Device()->m_SetCallCounters[SC_VERTEX_BUFFER];
    target.Draw(0, &shader);
    EXPECT_EQ(shader.m_Begun, 1);
    EXPECT_EQ(shader.m_Ended, 1);
    EXPECT_EQ(shader.m_Passes, 0);
    EXPECT_EQ(Device()->m_SetCallCounters[SC_INDEX_BUFFER], indexBindings);
    EXPECT_EQ(Device()->m_SetCallCounters[SC_VERTEX_BUFFER], vertexBindings);
    // Without a shader of its own and none given nothing is begun.
    target.Draw(0, nullptr);
    EXPECT_EQ(shader.m_Begun, 1);
}

} // namespace
