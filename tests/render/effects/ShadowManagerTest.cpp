// The shadow manager in the Direct3D 9 engine's frame: its resources and
// defines by the settings, the cascade passes it adds, a balanced viewport
// stack when a pass is refused, command 163's block, the cascade masks, and
// the pixels: a square's shadow on the ground square below it reads darker
// than the same pixel with shadows off.

#include "render/core/ConstantsCache.h"
#include "render/effects/Light.h"
#include "render/effects/LightManager.h"
#include "render/effects/ShadowManager.h"
#include "render/resources/Constant.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/effects/FlatSquareModel.h"
#include "tests/render/models/ModelsOnScreenSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace QuorTest;

namespace
{

constexpr uint32 kMainPass = 0x20000;
constexpr uint32 kCastsShadows = 0x80;
constexpr uint32 kAllCascades = 0x1E000;

class ShadowManagerTest : public ModelScreenFixture
{
protected:
    CShadowManager* Shadows() const { return dynamic_cast<CShadowManager*>(m_Engine->GetManager(MANAGER_SHADOW)); }
    CLightManager* Lights() const { return dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT)); }
    // The settings with the shadow quality s[4] (0 off, 1 on, 2 filtered).
    void SetShadowQuality(int32 quality)
    {
        RenderSettingsRecord record = m_Engine->m_pSettings->GetRecord();
        record.m_Settings[4] = quality;
        m_Engine->ApplySettings(record, 1);
    }
    // A sun along the direction, white diffuse light and a dim ambient one.
    void AddSun(float x, float y, float z)
    {
        SLightDescription sun {};
        sun.m_Type = CLight::LT_DIRECTIONAL;
        sun.m_Position[1] = 100.0f;
        sun.m_Direction[0] = x;
        sun.m_Direction[1] = y;
        sun.m_Direction[2] = z;
        for (int32 i = 0; i < 4; ++i) {
            sun.m_Diffuse[i] = 1.0f;
            sun.m_Ambient[i] = 0.2f;
        }
        m_Sun = Lights()->AllocateLight();
        m_Sun->SetLightDescription(sun)->ComputeLightRange();
        ASSERT_EQ(Lights()->AddLight(m_Sun), 1);
    }
    bool HasDefine(const char* name) const { return m_Engine->m_pDevice->GetShaderDefines()->HasDefine(name) == 1; }
    static RENDERENGINE::SStateRecord At(float x, float y, float z, float scale, uint32 renderFlags,
                                         uint32 passFlags)
    {
        RENDERENGINE::SStateRecord state;
        state.m_Position[0] = x;
        state.m_Position[1] = y;
        state.m_Position[2] = z;
        state.m_Scale = scale;
        state.m_RenderFlags = renderFlags;
        state.m_InternalState = passFlags;
        return state;
    }
    CRootConfig* SquareRoot(const std::string& name)
    {
        WriteText("configs/" + name + ".cfg", ModelConfigText("models/flat_lod0.model", {"wood"}));
        CRootConfig* root = Root("configs/" + name + ".cfg");
        // Frames until the model is loaded, read back on either front.
        for (int32 i = 0; i < 20; ++i)
            RunFrame({{root, RENDERENGINE::SStateRecord {}}});
        EXPECT_TRUE(root && root->IsValid() && (root->m_StateBits & 1));
        return root;
    }
    void TearDown() override
    {
        if (m_Sun && Lights()) {
            Lights()->RemoveLight(m_Sun);
            Lights()->FreeLight(m_Sun);
        }
        ModelScreenFixture::TearDown();
    }

    // A square's shadow on the ground square below it, against the same
    // frame with shadows off.
    void ExpectTheShadowDarkensTheGround()
    {
        Write("models/flat_lod0.model", FlatSquareModel());
        CRootConfig* ground = SquareRoot("ground");
        CRootConfig* caster = SquareRoot("caster");
        ASSERT_TRUE(ground && caster);
        // The sun from above, leaning towards +x: a caster at height 2 throws
        // its shadow one unit along +x.
        AddSun(0.5f, -1.0f, 0.0f);
        LookDown(0.0f, 0.0f, 10.0f);
        const auto frame = [&]() {
            RunFrame({{ground, At(0.0f, 0.0f, 0.0f, 4.0f, kMainPass, 0)},
                      {caster, At(-1.0f, 2.0f, 0.0f, 0.5f, kMainPass | kCastsShadows, kAllCascades)}});
            return ReadBackBufferRGB(m_Engine->m_pDevice);
        };
        const std::vector<uint8> lit = frame();
        // The caster covers the screen left of the centre; the ground at the
        // centre is in its shadow.
        SetShadowQuality(1);
        ASSERT_TRUE(Shadows()->IsEnabled());
        std::vector<uint8> shaded;
        for (int32 i = 0; i < 3; ++i)
            shaded = frame();
        EXPECT_FALSE(Shadows()->GetCascades().empty());
        ASSERT_EQ(lit.size(), 64u * 64u * 3u);
        ASSERT_EQ(shaded.size(), lit.size());
        const auto red = [](const std::vector<uint8>& rgb, int32 x, int32 y) {
            return int32(rgb[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 3]);
        };
        EXPECT_LT(red(shaded, 32, 32) + 20, red(lit, 32, 32)) << "the shadowed ground is darker";
        // Far right of the shadow the ground keeps its light.
        EXPECT_NEAR(red(shaded, 58, 32), red(lit, 58, 32), 6);
    }

    CLight* m_Sun = nullptr;
};

// The same on the tenth version's front.
class ShadowManager10Test : public ShadowManagerTest
{
protected:
    ShadowManager10Test() { m_DeviceType = 3; }
};

} // namespace

TEST_F(ShadowManagerTest, OffByDefaultOnWithTheSettingsMapDefinesAndConstants)
{
    CShadowManager* shadows = Shadows();
    ASSERT_NE(shadows, nullptr);
    EXPECT_FALSE(shadows->IsEnabled());
    EXPECT_EQ(shadows->GetShadowMap(), nullptr);
    EXPECT_FALSE(HasDefine("SHADOW_ENABLED"));

    SetShadowQuality(2);
    ASSERT_TRUE(shadows->IsEnabled());
    EXPECT_NE(shadows->GetShadowMap(), nullptr);
    EXPECT_TRUE(HasDefine("SHADOW_ENABLED"));
    EXPECT_TRUE(HasDefine("SOFTSHADOWS_ENABLED"));
    EXPECT_TRUE(HasDefine("SF_PCF"));
    EXPECT_FALSE(HasDefine("SF_VARIANCE"));
    EXPECT_EQ(HasDefine("HARDWARESHADOW_ENABLED"), shadows->GetShadowSettings().m_MapKind == SFRMT_HW);
    EXPECT_EQ(shadows->GetBlurTexture(), nullptr) << "only the variance filter blurs";
    EXPECT_NE(shadows->GetMatrixTexture(), nullptr) << "the four-wedge modes keep their matrices in a texture";
    CConstantsCache* constants = m_Engine->m_pDevice->GetConstantsCache();
    for (const char* name : {"cMtxShadowVP0", "cMtxShadowVPP3", "cVecShadowVPD", "cMtxShadowSelect", "cArrShadowVPP",
                             "cShadowBias", "cShadowMap", "cGenMatMap"})
        EXPECT_GE(constants->GetConstantIndex(name), 0) << name;
    for (const char* name : {"SHADOWMAP_WIDTH", "SHADOWMAP_HEIGHT"}) {
        const auto& defines = m_Engine->m_pDevice->GetShaderDefines()->GetDefines();
        const auto it = std::find_if(defines.begin(), defines.end(),
                                     [name](const SShaderDefine& d) { return std::strcmp(d.m_Name.GetString(), name) == 0; });
        ASSERT_NE(it, defines.end()) << name;
        EXPECT_EQ(std::string(it->m_Value.GetString()), "2048");
    }

    // Switched off again: no map, no define, the map's constant unbound.
    SetShadowQuality(0);
    EXPECT_EQ(shadows->GetShadowMap(), nullptr);
    EXPECT_FALSE(HasDefine("SHADOW_ENABLED"));
    const CConstant* map = constants->GetConstant(constants->GetConstantIndex("cShadowMap"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetTexture(), nullptr);
}

TEST_F(ShadowManagerTest, CommandBlockIsCopiedAndInitReadsTheEngineSettingsAgain)
{
    CShadowManager* shadows = Shadows();
    SetShadowQuality(1);
    SHADOW_SETTINGS block = shadows->GetShadowSettings();
    block.m_Variant = SF_VARIANCE;
    uint8 bytes[32];
    std::memcpy(bytes, &block, sizeof(bytes));
    shadows->SetShadowSettings(bytes);
    // The engine settings hold no variance filter: Init took theirs.
    EXPECT_EQ(shadows->GetShadowSettings().m_Variant, SF_NONE);
    EXPECT_EQ(shadows->GetBlurTexture(), nullptr);
    EXPECT_NE(shadows->GetShadowMap(), nullptr);
}

TEST_F(ShadowManagerTest, TheFrameAddsOnePassPerCascadeAndARefusedPassLeavesTheViewportStackAlone)
{
    CShadowManager* shadows = Shadows();
    SetShadowQuality(1);
    AddSun(0.4f, -1.0f, 0.2f);
    // Looking ahead over the ground: two cascades.
    m_Camera->m_Position = D3DXVECTOR3(0.0f, 20.0f, -40.0f);
    m_Camera->m_Target = D3DXVECTOR3(0.0f, 15.0f, 10.0f);
    m_Camera->m_Up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    m_Camera->m_DirtyFlags |= CCamera::kPoseDirty;
    RunFrame({});
    EXPECT_EQ(shadows->GetCascadeLayout(), 1);
    ASSERT_EQ(shadows->GetCascades().size(), 2u);
    EXPECT_EQ(shadows->GetFlags() & 7u, 0u) << "cleared after the frame";
    EXPECT_EQ(shadows->GetPassCounter(), 0);
    const std::vector<SHADOW_CASCADE> cascades = shadows->GetCascades();
    EXPECT_FLOAT_EQ(cascades[1].x0, 0.5f);

    // An object on the split plane reaches both cascades; far on either side one.
    const D3DXPLANE split = shadows->GetFit().split;
    const float length = std::sqrt(split.a * split.a + split.b * split.b + split.c * split.c);
    const float onPlane[3] = {-split.a * split.d / (length * length), -split.b * split.d / (length * length),
                              -split.c * split.d / (length * length)};
    EXPECT_EQ(shadows->GetCascadeMask(onPlane, 0.5f), 0x6000u);
    const float off[3] = {onPlane[0] + 50.0f * split.a / length, onPlane[1] + 50.0f * split.b / length,
                          onPlane[2] + 50.0f * split.c / length};
    EXPECT_EQ(shadows->GetCascadeMask(off, 1.0f), 0x4000u);

    // A map wider than it is: every cascade's viewport lies outside it and
    // the device refuses; the saved viewports do not pile up.
    const size_t depth = m_Engine->m_pDevice->GetViewportDepth();
    const size_t targets = m_Engine->m_pDevice->GetRenderTargetStackDepth();
    shadows->m_ShadowSettings.m_Width = 8192;
    for (int32 frame = 0; frame < 100; ++frame)
        RunFrame({});
    EXPECT_EQ(m_Engine->m_pDevice->GetViewportDepth(), depth);
    EXPECT_EQ(m_Engine->m_pDevice->GetRenderTargetStackDepth(), targets);
}

TEST_F(ShadowManagerTest, TheGroundInTheSquaresShadowReadsDarkerThanWithShadowsOff)
{
    ExpectTheShadowDarkensTheGround();
}

TEST_F(ShadowManager10Test, TheGroundInTheSquaresShadowReadsDarkerOnTheTenthFront)
{
    ExpectTheShadowDarkensTheGround();
}
