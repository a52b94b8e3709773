// The light manager through the render commands: the point lights the game
// creates and switches on reach an object's point-light constants, the fog
// of command 30 reaches the fog constants, and Init's define.

#include "render/core/ConstantsCache.h"
#include "render/core/RenderCommands.h"
#include "render/effects/LightManager.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderInclude.h"
#include "tests/render/TestCommand.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

using QuorTest::CCommand;

namespace
{

// A test device that builds working caches of constants, defines and includes, so a test can read
// back what the light manager wrote to them.
class CLightTestDevice : public CTestDevice
{
public:
    class CConstants : public CConstantsCache
    {
    public:
        CConstant* CreateConstant() override { return new CConstant; }
    };
    // The device is set before Init runs. When Init fails the half-made cache is deleted here and
    // the caller gets null; otherwise the caller receives the new cache.
    CConstantsCache* NewConstantsCache() override
    {
        auto* cache = new CConstants;
        cache->device = this;
        if (cache->Init() != 1) {
            delete cache;
            return nullptr;
        }
        return cache;
    }
    CShaderDefines* NewShaderDefines() override { return new CShaderDefines; }
    CShaderInclude* NewShaderInclude() override { return new CShaderInclude; }
};

// Wires a game interface by hand to the light device and a real light manager, so that render
// commands run through Frame reach that manager.
class CLightInterface : public CTestGameInterface
{
public:
    CLightInterface()
    {
        m_TestEngine.m_pDevice = &m_LightDevice;
        // The qualified name calls this class's Create directly and bypasses any override. It
        // comes before the manager's Init, which adds a define to the device.
        m_LightDevice.CDirect3D::Create(DeviceSettings(), &m_TestEngine);
        m_TestEngine.m_DeviceState = 1;
        m_Lights = Install(MANAGER_LIGHT, new CLightManager);
        m_Lights->Init();
    }
    ~CLightInterface() override
    {
        // The slots are emptied while the manager still exists; only then is it deleted.
        for (int32 id = 0; id < static_cast<int32>(GetObjectSlotCount()); ++id)
            TakeObjectSlot(id, 13);
        delete m_Lights;
        // The engine belongs to the base class and outlives this class's members, so both pointers
        // are cleared before the manager and m_LightDevice they name are gone.
        m_TestEngine.m_Managers[MANAGER_LIGHT] = nullptr;
        m_TestEngine.m_pDevice = nullptr;
    }
    // Gives 4 x count floats of the named constant, or an empty vector when the constant or its
    // values are not there. The copy relies on count: the caller must not ask for more vectors
    // than the constant holds.
    std::vector<float> Vectors(const char* name, int32 count = 1)
    {
        const CConstant* constant = m_LightDevice.GetConstantsCache()->FindConstant(name);
        const float* value = constant ? constant->GetFloats() : nullptr;
        return value ? std::vector<float>(value, value + 4 * count) : std::vector<float>();
    }

    CLightTestDevice m_LightDevice;
    CLightManager* m_Lights = nullptr;
};

// A white point light whose attenuation is 1 + 0.5 x distance. Fields not set here stay zero,
// among them the quadratic term and the range.
SLightDescription Point(float x, float y, float z)
{
    SLightDescription light {};
    light.m_Type = CLight::LT_POINT;
    light.m_Position[0] = x;
    light.m_Position[1] = y;
    light.m_Position[2] = z;
    for (int32 i = 0; i < 4; ++i)
        light.m_Diffuse[i] = 1.0f;
    light.m_Attenuation0 = 1.0f;
    light.m_Attenuation1 = 0.5f;
    return light;
}

} // namespace

TEST(LightManagerCommandTest, InitSetsTheMinimumBrightnessDefine)
{
    CLightInterface gi;
    const CShaderDefines* defines = gi.m_LightDevice.GetShaderDefines();
    ASSERT_NE(defines, nullptr);
    // Stays empty when the define is missing, so the comparison then fails. The value is compared
    // as text, including its seven decimals.
    std::string value;
    for (const SShaderDefine& define : defines->GetDefines())
        if (std::string(define.m_Name.GetString()) == "MIN_POINTLIGHT_BRIGHTNESS")
            value = define.m_Value.GetString();
    EXPECT_EQ(value, "0.0500000");
}

TEST(LightManagerCommandTest, APointLightSwitchedOnByCommandLightsTheObjectNearIt)
{
    CLightInterface gi;
    gi.m_Lights->SetPointLightsPerObject(2);
    // The lamp stands 4 units from the box's nearest face at x = 2. With the brightness limit of
    // 0.05, its range works out as (1 - 0.05) / (0.05 x 0.5) = 38, so it reaches the object
    // easily.
    const SLightDescription lamp = Point(6.0f, 1.0f, 1.0f);
    // The 5 is the id by which the later commands name this light; the description follows as 108
    // raw bytes. The effect is looked for only after Frame has run.
    CCommand(gi, RC_CREATE_LIGHT).Int(5).Bytes(&lamp, 108);
    gi.Frame();
    CLightingData* data = gi.m_Lights->AllocateLightingData();
    const float min[3] = {0.0f, 0.0f, 0.0f};
    const float max[3] = {2.0f, 2.0f, 2.0f};
    // What an unused slot holds: a position too far away to matter and 0.1 in w.
    const float none[4] = {FLT_MAX, FLT_MAX, FLT_MAX, 0.1f};
    ASSERT_TRUE(gi.m_Lights->SetObjectLights(min, max, data));
    EXPECT_EQ(gi.Vectors("cLgtPointPosition"), std::vector<float>(none, none + 4)) << "created, not switched on";

    CCommand(gi, RC_SWITCH_LIGHT_ON).Int(5);
    gi.Frame();
    ASSERT_TRUE(gi.m_Lights->SetObjectLights(min, max, data));
    // Both slots uploaded: the lamp with the count in w, then the padding.
    const std::vector<float> positions = gi.Vectors("cLgtPointPosition", 2);
    ASSERT_EQ(positions.size(), 8u);
    EXPECT_EQ(positions[0], 6.0f);
    // The w of the first slot is the number of lights plus 0.1: 0.1 with none, 1.1 with this one.
    EXPECT_FLOAT_EQ(positions[3], 1.1f);
    EXPECT_EQ(positions[4], FLT_MAX);
    EXPECT_EQ(gi.Vectors("cLgtPointAtt"), std::vector<float>({1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(gi.Vectors("cLgtPointDiffuse"), std::vector<float>({1.0f, 1.0f, 1.0f, 1.0f}));

    // Moved by the change command: the object sees the new place.
    SLightDescription moved = lamp;
    moved.m_Position[0] = 3.0f;
    CCommand(gi, RC_UPDATE_LIGHT).Int(5).Bytes(&moved, 108);
    gi.Frame();
    ASSERT_TRUE(gi.m_Lights->SetObjectLights(min, max, data));
    EXPECT_EQ(gi.Vectors("cLgtPointPosition")[0], 3.0f);

    CCommand(gi, RC_SWITCH_LIGHT_OFF).Int(5);
    gi.Frame();
    ASSERT_TRUE(gi.m_Lights->SetObjectLights(min, max, data));
    // Switching off must bring the padding back over the lamp's old values, not merely stop
    // updating them.
    EXPECT_EQ(gi.Vectors("cLgtPointPosition"), std::vector<float>(none, none + 4));
    // Goes back to the manager that allocated it, before gi's destructor deletes that manager.
    gi.m_Lights->FreeLightingData(data);
}

TEST(LightManagerCommandTest, TheFogOfCommand30ReachesItsConstantsOnTheNextUpdate)
{
    CLightInterface gi;
    // With no command sent, Update uploads the manager's initial fog, from 0 to 1000.
    gi.m_Lights->Update();
    EXPECT_EQ(gi.Vectors("cFogSEDC"), std::vector<float>({0.0f, 1000.0f, 0.0f, 0.0f}));
    // Six floats, 24 bytes: the first four arrive as cFogColor, the last two as x and y of
    // cFogSEDC.
    const float fog[6] = {0.5f, 0.6f, 0.7f, 1.0f, 100.0f, 900.0f};
    CCommand(gi, RC_SET_LIGHT_MANAGER_PARAMETERS).Bytes(fog, 24);
    gi.Frame();
    gi.m_Lights->Update();
    EXPECT_EQ(gi.Vectors("cFogColor"), std::vector<float>({0.5f, 0.6f, 0.7f, 1.0f}));
    EXPECT_EQ(gi.Vectors("cFogSEDC"), std::vector<float>({100.0f, 900.0f, 0.0f, 0.0f}));
}
