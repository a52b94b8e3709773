// The terrain as a shadow receiver: a flat green ground drawn by the splat
// renderer under a sun from above, a square model hovering over it, and
// shadows on: ground pixels in the square's shadow read darker than the same
// pixels with shadows off, ground far from it keeps its colour. On both fronts.

#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D10.h"
#include "render/effects/Light.h"
#include "render/effects/LightManager.h"
#include "render/effects/ShadowManager.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"
#include "render/terrain/TerrainRenderers.h"
#include "render/terrain/AlphaMap.h"
#include "render/terrain/ChunkRenderData.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/D3D9ResourceSupport.h"
#include "tests/render/effects/FlatSquareModel.h"
#include "tests/render/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QuorTest;

namespace
{

// Bits for the caster's state record in Frame(): the first two are combined in m_RenderFlags,
// while kAllCascades goes to m_InternalState. 0x1E000 sets the four neighbouring bits 13 to 16.
constexpr uint32 kMainPass = 0x20000;
constexpr uint32 kCastsShadows = 0x80;
constexpr uint32 kAllCascades = 0x1E000;

class TerrainShadowTest : public ModelScreenFixture
{
protected:
    void SetUp() override
    {
        // A derived fixture that wants another device has to set m_DeviceType before this call;
        // everything below already works with m_Folder and m_Engine.
        ModelScreenFixture::SetUp();
        const std::string file = "data/graphics/textures/terrain/green.png";
        std::filesystem::create_directories((m_Folder / file).parent_path());
        // Pure green with no red or blue, so the colour test in
        // ExpectTheSquaresShadowOnTheGround() can tell ground from the wooden square.
        Write(file, EncodePNGBytes(MakeImage(8, 8, [](int32, int32) { return 0xFF00C000u; })));
        WriteText("GroundTextures.xml", "<GroundTextures><TextureScale>4.0</TextureScale><GroundTexture><GUID>0</GUID>"
                                        "<SplatID>0</SplatID><DiffuseTexture>" +
                                            file + "</DiffuseTexture></GroundTexture></GroundTextures>");
        // A failed ASSERT in SetUp skips the test body but not TearDown, which therefore has to
        // cope with a half-built fixture.
        ASSERT_NE(Terrain(), nullptr);
        ASSERT_EQ(Terrain()->CreateTerrain(TerrainParams(32, 32, 0, 5.0f, 4)), 1);
        ASSERT_EQ(Terrain()->LoadGroundTextures("GroundTextures.xml"), 1);
        ASSERT_EQ(Terrain()->Refresh(), 1);
        for (int32 z = 0; z < 2; ++z)
            for (int32 x = 0; x < 2; ++x) {
                TerrainChunk& chunk = *Terrain()->GetTerrainData()->chunks.At(x, z);
                // Each chunk is reduced to ground texture 0 at full weight 255, so brightness
                // differences cannot come from layer blending.
                chunk.layers.clear();
                GetOrCreateLayer(chunk, 0, 255);
                // The leaf is found through the chunk's middle tile, for example 1 * 16 + 8 = 24
                // for chunk 1. The flags mark its render data as out of date after the layer edit.
                FindTerrainLeaf(Terrain()->GetTerrainData()->nodeTree, x * 16 + 8, z * 16 + 8)->renderFlags |=
                    CChunkRenderData::kGeometryChanged | CChunkRenderData::kTexturesChanged;
            }
        m_Engine->SetRenderSwitch(2, 1u);
        Write("models/flat_lod0.model", FlatSquareModel());
        WriteText("configs/caster.cfg", ModelConfigText("models/flat_lod0.model", {"wood"}));
        m_Caster = Root("configs/caster.cfg");
        // The caster is drawn with a default record for twenty frames before the check below
        // demands that it is ready; a caster still unready would leave no shadow to measure.
        for (int32 i = 0; i < 20; ++i)
            RunFrame({{m_Caster, RENDERENGINE::SStateRecord {}}});
        ASSERT_TRUE(m_Caster && m_Caster->IsValid() && (m_Caster->m_StateBits & 1));
        // The sun from above, leaning towards +x.
        SLightDescription sun {};
        sun.m_Type = CLight::LT_DIRECTIONAL;
        sun.m_Position[1] = 100.0f;
        sun.m_Direction[0] = 0.5f;
        sun.m_Direction[1] = -1.0f;
        for (int32 i = 0; i < 4; ++i) {
            sun.m_Diffuse[i] = 1.0f;
            sun.m_Ambient[i] = 0.2f;
        }
        m_Sun = Lights()->AllocateLight();
        m_Sun->SetLightDescription(sun)->ComputeLightRange();
        ASSERT_EQ(Lights()->AddLight(m_Sun), 1);
        LookDown(16.0f, 16.0f, 30.0f, 0.8f);
    }
    void TearDown() override
    {
        // m_Sun is still null if SetUp stopped early. The light goes back before the base
        // tear-down because Lights() reaches its manager through m_Engine.
        if (m_Sun && Lights()) {
            Lights()->RemoveLight(m_Sun);
            Lights()->FreeLight(m_Sun);
        }
        ModelScreenFixture::TearDown();
    }
    CTerrainManager* Terrain() const { return dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN)); }
    CLightManager* Lights() const { return dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT)); }
    CShadowManager* Shadows() const { return dynamic_cast<CShadowManager*>(m_Engine->GetManager(MANAGER_SHADOW)); }
    // Changes entry 4 in a copy of the current record and applies the whole record, so the other
    // settings keep their values.
    void SetShadowQuality(int32 quality)
    {
        RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
        record.m_Settings[4] = quality;
        m_Engine->ApplySettings(record, 1);
    }
    std::vector<uint8> Frame()
    {
        RENDERENGINE::SStateRecord state;
        // A square of side 4 four units above the ground, left of the centre:
        // its shadow falls two units further along +x.
        state.m_Position[0] = 13.0f;
        // The ground is at height 5, so 9 is four units above it. The square spans x 11 to 15 and
        // its shadow 13 to 17, which leaves part of the shadow uncovered when seen from above.
        state.m_Position[1] = 9.0f;
        state.m_Position[2] = 16.0f;
        state.m_Scale = 2.0f;
        state.m_RenderFlags = kMainPass | kCastsShadows;
        state.m_InternalState = kAllCascades;
        std::vector<uint8> rgb;
        // Each round overwrites rgb, so the third frame is the one returned and effects that need
        // a frame or two to settle after a settings change stay out of it.
        for (int32 i = 0; i < 3; ++i) {
            RunFrame({{m_Caster, state}});
            rgb = ReadBackBufferRGB(m_Engine->m_pDevice);
        }
        return rgb;
    }
    void ExpectTheSquaresShadowOnTheGround()
    {
        // The lit frame must come before SetShadowQuality(1), since nothing here turns the shadows
        // off again.
        const std::vector<uint8> lit = Frame();
        SetShadowQuality(1);
        ASSERT_TRUE(Shadows()->IsEnabled());
        const std::vector<uint8> shaded = Frame();
        EXPECT_FALSE(Shadows()->GetCascades().empty());
        // The view is 64 x 64 pixels of three bytes. Both sizes are checked before the loop
        // indexes the two frames in step.
        ASSERT_EQ(lit.size(), 64u * 64u * 3u);
        ASSERT_EQ(shaded.size(), lit.size());
        // Ground pixels: green well above red and blue in the frame without shadows.
        int32 ground = 0;
        int32 darker = 0;
        int32 brighter = 0;
        for (size_t i = 0; i < lit.size(); i += 3) {
            // Ground is picked from the lit frame, so a pixel that later falls into shadow still
            // counts. (0, 150, 0) passes; (100, 130, 20) does not, as 100 + 40 exceeds 130.
            if (!(lit[i + 1] > 60 && lit[i] + 40 < lit[i + 1] && lit[i + 2] + 40 < lit[i + 1]))
                continue;
            ++ground;
            // A pixel counts as darker when green drops by more than 20: from 150, 129 counts and
            // 130 does not. The brighter count allows 3 steps of noise.
            darker += shaded[i + 1] + 20 < lit[i + 1] ? 1 : 0;
            brighter += shaded[i + 1] > lit[i + 1] + 3 ? 1 : 0;
        }
        EXPECT_GT(ground, 64 * 64 / 2) << "the ground fills most of the view";
        EXPECT_GT(darker, 20) << "the square's shadow on the ground";
        EXPECT_LT(darker, ground / 4) << "only the shadow is darker";
        EXPECT_EQ(brighter, 0);
        // A corner far from the square keeps its light.
        EXPECT_NEAR(shaded[(2 * 64 + 2) * 3 + 1], lit[(2 * 64 + 2) * 3 + 1], 3);
    }

    CRootConfig* m_Caster = nullptr;
    CLight* m_Sun = nullptr;
};

class TerrainShadow10Test : public TerrainShadowTest
{
protected:
    void SetUp() override
    {
        // Must precede the base SetUp, which builds the engine and its device from it.
        m_DeviceType = 3;
        TerrainShadowTest::SetUp();
    }
};

} // namespace

TEST_F(TerrainShadowTest, TheGroundInTheSquaresShadowReadsDarker)
{
    ExpectTheSquaresShadowOnTheGround();
}

TEST_F(TerrainShadow10Test, TheGroundInTheSquaresShadowReadsDarkerOnTheTenthFront)
{
    // Without this check a fallback to another device would let the test pass while repeating the
    // first front's case.
    ASSERT_NE(dynamic_cast<CDirect3D10*>(m_Engine->m_pDevice), nullptr);
    ExpectTheSquaresShadowOnTheGround();
}
