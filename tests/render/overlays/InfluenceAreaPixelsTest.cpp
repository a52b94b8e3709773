// A local influence area composed onto the drawn terrain on the Direct3D 9
// front: a flat-coloured test renderer 7 draws the ground, and the area's
// modulating style darkens it inside the area's circle only.

#include "render/core/RenderEngine.h"
#include "render/environment/TerrainRenderer.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainRenderers.h"
#include "tests/render/models/ModelsOnScreenSupport.h"
#include "tests/render/terrain/FlatChunkRenderer.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace QuorTest;

namespace
{

// A 32 x 32-tile terrain at height 5 under a camera that sees it whole,
// drawn red by the flat renderer.
class InfluenceAreaPixelsTest : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        ASSERT_NE(Terrain(), nullptr);
        ASSERT_NE(Influence(), nullptr);
        ASSERT_NE(Shapes(), nullptr);
        ASSERT_EQ(Terrain()->CreateTerrain(TerrainParams(32, 32, 0, 5.0f, 4)), 1);
        LookDown(16.0f, 16.0f, 45.0f, 0.8f);
        m_Engine->SetRenderSwitch(2, 1u);
        m_Renderer = new CFlatChunkRenderer;
        m_Renderer->SetEngine(m_Engine.get());
        m_Renderer->Init();
        m_Renderer->LoadEffect();
        m_Kept = m_Engine->m_Renderers[RENDERER_TERRAIN];
        Terrain()->HandBackChunkRenderData(dynamic_cast<CTerrainRenderer*>(m_Kept));
        m_Engine->m_Renderers[RENDERER_TERRAIN] = m_Renderer;
    }
    void TearDown() override
    {
        if (m_Renderer) {
            Terrain()->HandBackChunkRenderData(m_Renderer);
            m_Engine->m_Renderers[RENDERER_TERRAIN] = m_Kept;
            delete m_Renderer;
        }
        ModelScreenFixture::TearDown();
    }
    CTerrainManager* Terrain() const { return dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)); }
    CInfluenceManager* Influence() const
    {
        return dynamic_cast<CInfluenceManager*>(m_Engine->GetManager(MANAGER_INFLUENCE));
    }
    CInfluenceRenderer* Shapes() const
    {
        return dynamic_cast<CInfluenceRenderer*>(m_Engine->GetRenderer(RENDERER_INFLUENCE));
    }
    std::vector<uint8> DrawFrame(const std::vector<CInfluenceRenderObject*>& areas)
    {
        m_Engine->BeginFrame(0, nullptr);
        m_Engine->SetPassFlags(1);
        for (CInfluenceRenderObject* area : areas)
            Shapes()->AddObject(area);
        m_Engine->RenderFrame(1);
        UINT width = 0;
        UINT height = 0;
        return ReadPixels(Device()->GetBackBufferSurface(), &width, &height);
    }
    // Pixels whose red lies near the value while green and blue stay dark.
    static int32 CountRed(const std::vector<uint8>& pixels, int32 red, int32 x0, int32 y0, int32 x1, int32 y1)
    {
        int32 count = 0;
        for (int32 y = y0; y < y1; ++y)
            for (int32 x = x0; x < x1; ++x) {
                const uint8* p = Pixel(pixels, x, y);
                if (std::abs(p[2] - red) <= 16 && p[1] < 20 && p[0] < 20)
                    ++count;
            }
        return count;
    }

    CFlatChunkRenderer* m_Renderer = nullptr;
    CRenderer* m_Kept = nullptr;
};

} // namespace

TEST_F(InfluenceAreaPixelsTest, AModulatingLocalAreaDarkensTheGroundInsideItsCircleOnly)
{
    ASSERT_NE(m_Renderer->m_pShader, nullptr);
    const std::vector<uint8> before = DrawFrame({});
    // The middle of the screen and a band near the terrain's left edge are ground.
    ASSERT_EQ(CountRed(before, 255, 28, 28, 36, 36), 64);
    ASSERT_EQ(CountRed(before, 255, 8, 28, 12, 36), 32);

    INFLUENCE_AREA_DESC description;
    description.mode = 0;
    description.style0.blend = 1;
    const float half[4] = {0.5f, 1.0f, 1.0f, 1.0f};
    std::copy(half, half + 4, description.style0.colourA);
    CInfluenceRenderObject* area = Influence()->CreateArea(description);
    CInfluenceShapeSet* set = Influence()->CreateShapeSet();
    auto* circle = static_cast<CInfluenceCircle*>(set->AddShape(1, 0));
    circle->x = 16.0f;
    circle->z = 16.0f;
    circle->radius = 5.0f;
    area->AddShapeSet(set, 0, 0);
    // The mask is drawn before the terrain of the frame that composes it.
    DrawFrame({area});
    const std::vector<uint8> after = DrawFrame({area});
    const uint8* centre = Pixel(after, 32, 32);
    EXPECT_EQ(CountRed(after, 128, 28, 28, 36, 36), 64)
        << "the centre is " << int(centre[2]) << " " << int(centre[1]) << " " << int(centre[0]);
    EXPECT_EQ(CountRed(after, 255, 8, 28, 12, 36), 32) << "outside the circle the ground keeps its colour";
    Influence()->ReleaseArea(area);
}
