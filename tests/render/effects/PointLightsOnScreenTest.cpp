// The point lights on screen: the light manager uploads an object's lights
// as whole arrays, the model effect receives every element of them, and a
// lamp above a dimly lit square brightens it, on both fronts; with no point
// lights per object the lamp changes nothing.

#include "platform/d3d9/D3DX9Effect.h"
#include "render/config/ModelConfig.h"
#include "render/core/EngineSettings.h"
#include "render/effects/Light.h"
#include "render/effects/LightManager.h"
#include "render/resources/d3d9/Shader9.h"
#include "tests/render/BackBufferRGB.h"
#include "tests/render/effects/FlatSquareModel.h"

#include <cfloat>
#include <cstring>

using namespace QuorTest;

namespace
{

constexpr uint32 kMainPass = 0x20000;

class PointLightsOnScreenTest : public ModelScreenFixture
{
protected:
    CLightManager* Lights() const { return dynamic_cast<CLightManager*>(m_Engine->GetManager(MANAGER_LIGHT)); }
    void SetUp() override
    {
        ModelScreenFixture::SetUp();
        Write("models/flat_lod0.model", FlatSquareModel());
        WriteText("configs/square.cfg", ModelConfigText("models/flat_lod0.model", {"wood"}));
        m_Root = Root("configs/square.cfg");
        // Frames until the model is loaded, read back on either front.
        for (int32 i = 0; i < 20; ++i)
            RunFrame({{m_Root, RENDERENGINE::SStateRecord {}}});
        ASSERT_TRUE(m_Root && m_Root->IsValid() && (m_Root->m_StateBits & 1));
        // A sun from above that only gives a dim ambient light.
        SLightDescription sun {};
        sun.m_Type = CLight::LT_DIRECTIONAL;
        sun.m_Direction[1] = -1.0f;
        for (int32 i = 0; i < 3; ++i)
            sun.m_Ambient[i] = 0.2f;
        sun.m_Ambient[3] = 1.0f;
        sun.m_Diffuse[3] = 1.0f;
        m_Sun = AddLight(sun);
        LookDown(0.0f, 0.0f, 10.0f);
    }
    void TearDown() override
    {
        for (CLight* light : {m_Lamp, m_Sun})
            if (light && Lights()) {
                Lights()->RemoveLight(light);
                Lights()->FreeLight(light);
            }
        ModelScreenFixture::TearDown();
    }
    CLight* AddLight(const SLightDescription& description)
    {
        CLight* light = Lights()->AllocateLight();
        light->SetLightDescription(description)->ComputeLightRange();
        EXPECT_EQ(Lights()->AddLight(light), 1);
        return light;
    }
    // A white lamp one unit above the square's centre.
    void AddLamp()
    {
        SLightDescription lamp {};
        lamp.m_Type = CLight::LT_POINT;
        lamp.m_Position[1] = 1.0f;
        for (float& channel : lamp.m_Diffuse)
            channel = 1.0f;
        lamp.m_Attenuation0 = 1.0f;
        lamp.m_Attenuation1 = 1.0f;
        m_Lamp = AddLight(lamp);
    }
    // The red of the square's centre after a few frames.
    int32 CentreRed()
    {
        RENDERENGINE::SStateRecord state;
        state.m_Scale = 2.0f;
        state.m_RenderFlags = kMainPass;
        std::vector<uint8> rgb;
        for (int32 i = 0; i < 3; ++i) {
            RunFrame({{m_Root, state}});
            rgb = ReadBackBufferRGB(m_Engine->m_pDevice);
        }
        EXPECT_EQ(rgb.size(), 64u * 64u * 3u);
        return rgb.size() == 64u * 64u * 3u ? int32(rgb[(32 * 64 + 32) * 3]) : -1;
    }
    void ExpectTheLampBrightensTheSquare()
    {
        Lights()->SetPointLightsPerObject(3);
        const int32 dim = CentreRed();
        AddLamp();
        const int32 lit = CentreRed();
        EXPECT_GT(lit, dim + 40) << "the lamp's light adds to the ambient one";
        Lights()->SetPointLightsPerObject(0);
        EXPECT_NEAR(CentreRed(), dim, 2) << "no point lights per object: the lamp is not drawn";
    }

    CRootConfig* m_Root = nullptr;
    CLight* m_Sun = nullptr;
    CLight* m_Lamp = nullptr;
};

class PointLightsOnScreen10Test : public PointLightsOnScreenTest
{
protected:
    PointLightsOnScreen10Test() { m_DeviceType = 3; }
};

} // namespace

TEST_F(PointLightsOnScreenTest, ALampAboveTheSquareBrightensIt)
{
    ExpectTheLampBrightensTheSquare();
}

TEST_F(PointLightsOnScreen10Test, ALampAboveTheSquareBrightensItOnTheTenthFront)
{
    ExpectTheLampBrightensTheSquare();
}

// At the settings' largest count the model effect's arrays hold the lamp
// first, its count in the first w, and the padding in every other element.
TEST_F(PointLightsOnScreenTest, TheModelEffectReceivesTheWholeArrays)
{
    Lights()->SetPointLightsPerObject(CEngineSettings::kMaxPointLightsPerObject);
    AddLamp();
    CentreRed();
    auto* node = dynamic_cast<CModelConfig*>(m_Root->GetChild(0, CONFIG_MODEL));
    ASSERT_NE(node, nullptr);
    auto* shader = dynamic_cast<CShader9*>(node->GetMaterialData(0)->m_pShader);
    ASSERT_TRUE(shader && shader->GetEffect());
    ID3DXEffect* effect = shader->GetEffect();
    constexpr int32 n = CEngineSettings::kMaxPointLightsPerObject;
    float positions[n][4] = {};
    float attenuations[n][4] = {};
    ASSERT_EQ(effect->GetValue(effect->GetParameterByName(nullptr, "cLgtPointPosition"), positions, sizeof(positions)),
              S_OK);
    ASSERT_EQ(effect->GetValue(effect->GetParameterByName(nullptr, "cLgtPointAtt"), attenuations, sizeof(attenuations)),
              S_OK);
    EXPECT_EQ(positions[0][1], 1.0f);
    EXPECT_FLOAT_EQ(positions[0][3], 1.1f) << "one light found";
    EXPECT_EQ(attenuations[0][1], 1.0f);
    for (int32 i = 1; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(positions[i][0], FLT_MAX);
        EXPECT_EQ(positions[i][3], 1.0f);
        EXPECT_EQ(attenuations[i][2], FLT_MAX);
    }
}
