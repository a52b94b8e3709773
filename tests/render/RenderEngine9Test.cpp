// The back ends' engine factories: which classes the two engines make for
// the numbers that depend on the graphics interface, the fall-backs when a
// back-end object does not start, and the surface accessors.

#include "render/core/EngineSettings9.h"
#include "render/core/RenderEngine10.h"
#include "render/core/RenderEngine9.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D10.h"
#include "render/device/Direct3D9.h"
#include "render/effects/LightManager.h"
#include "render/effects/PostEffectManager9.h"
#include "render/instancing/InstancingRenderer.h"
#include "render/resources/ShaderManager9.h"
#include "render/resources/TextureManager9.h"
#include "render/resources/d3d10/Managers10.h"
#include "render/terrain/TerrainRenderers.h"
#include "tests/platform/ManualClock.h"
#include "tests/render/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace
{

// The dynamic type of the object a pointer holds; a reference, so that the
// pointer's dereference is not an operand of typeid.
template <class P>
const std::type_info& DynamicType(const P& pointer)
{
    // Works for raw and smart pointers alike. The pointer must not be null, and typeid sees the
    // dynamic type only because the classes are polymorphic.
    const auto& object = *pointer;
    return typeid(object);
}

// A back-end object whose start fails.
template <typename Base> class CFailing : public Base
{
public:
    // Zero is the failure result. All else is inherited from the real class, so only the start
    // differs.
    int32 Init() override { return 0; }
};

// An engine whose back-end managers of one number fail to start.
template <typename Engine> class CFailingManagerEngine : public Engine
{
public:
    explicit CFailingManagerEngine(int32 failing) : m_Failing(failing) {}
    // Shut down here, while the overrides of this class still apply; in a base destructor a
    // virtual call would no longer reach them. The base depends on the template parameter, so the
    // name needs "this->" to be found.
    ~CFailingManagerEngine() override { this->Shutdown(); }

protected:
    // Only the making of the object is replaced; the reaction to its failed start stays with the
    // engine's CreateManager. A number other than these two gets the engine's usual object even
    // when it equals m_Failing.
    CManager* NewBackEndManager(int32 number) override
    {
        if (number == m_Failing && number == MANAGER_TEXTURE)
            return new CFailing<CTextureManager9>;
        if (number == m_Failing && number == MANAGER_SHADER)
            return new CFailing<CShaderManager9>;
        return Engine::NewBackEndManager(number);
    }

private:
    int32 m_Failing;
};

class RenderEngine9Test : public ::testing::Test
{
protected:
    // The settings object of a back end with the terrain render mode the
    // settings record asks for.
    static void GiveSettings(CRenderEngine& engine, int32 terrainRenderModeSetting)
    {
        // Gives the engine settings without Initialize, so the factories can be asked with no
        // window or device.
        engine.m_pSettings = engine.CreateEngineSettings();
        // A fatal assertion leaves only this helper, not the test that called it, and needs a
        // function returning void.
        ASSERT_NE(engine.m_pSettings, nullptr);
        engine.m_pSettings->SetEngine(&engine);
        RenderSettingsRecord record;
        record.m_Settings[21] = terrainRenderModeSetting;
        engine.m_pSettings->Apply(record);
    }

    // Declared before the scoped clock, which takes its address, and so destroyed after it.
    CManualClock m_Clock{0};
    Platform::CScopedClock m_ScopedClock{&m_Clock};
};

TEST_F(RenderEngine9Test, BackEndClassesByNumber)
{
    CRenderEngine9 engine9;
    CRenderEngine10 engine10;
    GiveSettings(engine9, 0);
    GiveSettings(engine10, 0);
    const struct
    {
        CRenderEngine* m_Engine;
        int32 m_Manager;
        // A reference, because type_info cannot be copied; the objects typeid names live until the
        // program ends.
        const std::type_info& m_Class;
    } managers[] = {
        {&engine9, MANAGER_TEXTURE, typeid(CTextureManager9)},
        {&engine9, MANAGER_SHADER, typeid(CShaderManager9)},
        {&engine9, MANAGER_POSTEFFECT, typeid(CPostEffectManager9)},
        {&engine10, MANAGER_TEXTURE, typeid(CTextureManager10)},
        {&engine10, MANAGER_SHADER, typeid(CShaderManager10)},
        {&engine10, MANAGER_POSTEFFECT, typeid(CPostEffectManager10)},
    };
    for (const auto& test : managers) {
        SCOPED_TRACE(test.m_Manager);
        // The caller owns what CreateManager returns; the unique_ptr deletes it at the end of each
        // round.
        std::unique_ptr<CManager> manager(test.m_Engine->CreateManager(test.m_Manager));
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(DynamicType(manager), test.m_Class);
        EXPECT_EQ(manager->engine, test.m_Engine);
    }
    // Every other number is the engine's own.
    std::unique_ptr<CManager> light(engine9.CreateManager(MANAGER_LIGHT));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(DynamicType(light), typeid(CLightManager));

    // The casts give the list one element type; with two different pointer types it could not be
    // deduced.
    for (CRenderEngine* engine : {static_cast<CRenderEngine*>(&engine9), static_cast<CRenderEngine*>(&engine10)}) {
        std::unique_ptr<CRenderer> instancing(engine->CreateRenderer(RENDERER_INSTANCING));
        ASSERT_NE(instancing, nullptr);
        const auto* backEnd = dynamic_cast<CInstancingRenderer*>(instancing.get());
        ASSERT_NE(backEnd, nullptr);
        // Started without a device: the ninth version keeps hardware
        // instancing, the tenth always takes the constants by instance id.
        EXPECT_EQ(backEnd->GetMode(), engine == &engine9 ? 2 : 3);
        EXPECT_EQ(instancing->GetEngine(), engine);
    }
    // The loop checked only the shared base class and its mode; the exact class of each version is
    // checked here.
    std::unique_ptr<CRenderer> instancing9(engine9.CreateRenderer(RENDERER_INSTANCING));
    EXPECT_EQ(DynamicType(instancing9), typeid(CInstancingRenderer9));
    std::unique_ptr<CRenderer> instancing10(engine10.CreateRenderer(RENDERER_INSTANCING));
    EXPECT_EQ(DynamicType(instancing10), typeid(CInstancingRenderer10));

    // CreateDevice only makes the object, so its class and type number can be read without a
    // window.
    std::unique_ptr<CDirect3D> device9(engine9.CreateDevice());
    std::unique_ptr<CDirect3D> device10(engine10.CreateDevice());
    EXPECT_EQ(DynamicType(device9), typeid(CDirect3D9));
    EXPECT_EQ(DynamicType(device10), typeid(CDirect3D10));
    EXPECT_EQ(device10->GetDeviceType(), 3);
    EXPECT_EQ(typeid(*engine9.m_pSettings), typeid(CEngineSettings9));
    EXPECT_EQ(typeid(*engine10.m_pSettings), typeid(CEngineSettings10));
}

TEST_F(RenderEngine9Test, TerrainRendererByRenderMode)
{
    // Setting 21 of the record gives terrain render mode 0 or 2; the ninth
    // version's settings allow it only 0.
    const struct
    {
        bool m_Tenth;
        int32 m_Setting;
        int32 m_Mode;
        const std::type_info& m_Class;
    } cases[] = {
        {false, 0, 0, typeid(CTerrainRendererSplat9)},
        {false, 1, 0, typeid(CTerrainRendererSplat9)},
        {true, 0, 0, typeid(CTerrainRendererSplat9)},
        {true, 1, 2, typeid(CTerrainRendererSplat10)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.m_Tenth) + " " + std::to_string(test.m_Setting));
        // The tenth engine derives from the ninth, so both branches become a CRenderEngine9
        // pointer, and deleting through it relies on the virtual destructor.
        std::unique_ptr<CRenderEngine9> engine(test.m_Tenth ? new CRenderEngine10 : new CRenderEngine9);
        // Must come before CreateRenderer, which picks the terrain class by the mode the settings
        // hold at that moment.
        GiveSettings(*engine, test.m_Setting);
        // Stops here if the settings gave another mode, so that a wrong class below points to the
        // factory. Setting 1 shows the difference: mode 0 on the ninth version, 2 on the tenth.
        ASSERT_EQ(engine->m_pSettings->GetTerrainRenderMode(), test.m_Mode);
        std::unique_ptr<CRenderer> terrain(engine->CreateRenderer(RENDERER_TERRAIN));
        ASSERT_NE(terrain, nullptr);
        EXPECT_EQ(DynamicType(terrain), test.m_Class);
        // The cast to a reference throws std::bad_cast for an object that is no terrain renderer,
        // where a pointer cast would give null.
        EXPECT_EQ(dynamic_cast<CTerrainRenderer&>(*terrain).GetTerrainRenderMode(), test.m_Mode);
    }
    // Without settings there is no mode: the engine's own entry, none.
    CRenderEngine9 bare;
    EXPECT_EQ(bare.CreateRenderer(RENDERER_TERRAIN), nullptr);
}

TEST_F(RenderEngine9Test, FailedTextureManagerFallsBackToThePlainOne)
{
    CFailingManagerEngine<CRenderEngine9> engine9(MANAGER_TEXTURE);
    CFailingManagerEngine<CRenderEngine10> engine10(MANAGER_TEXTURE);
    for (CRenderEngine* engine : {static_cast<CRenderEngine*>(&engine9), static_cast<CRenderEngine*>(&engine10)}) {
        std::unique_ptr<CManager> manager(engine->CreateManager(MANAGER_TEXTURE));
        ASSERT_NE(manager, nullptr);
        // Neither the failing class nor the back end's own: CreateManager has dropped the object
        // whose Init returned 0 and made the plain manager, which is tied to the engine in the
        // same way.
        EXPECT_EQ(DynamicType(manager), typeid(CTextureManager));
        EXPECT_EQ(manager->engine, engine);
    }
}

TEST_F(RenderEngine9Test, FailedShaderManagerFailsTheStart)
{
    std::unique_ptr<Platform::CPlatformWindow> window = QuorTest::MakeHeadlessWindow();
    ASSERT_NE(window, nullptr);
    const DeviceSettings device = QuorTest::TestDeviceSettings(*window);
    // The first word is 2, the remaining ones are zero.
    int32 startup[CRenderEngine::kStartupWords] = {2};
    const RenderSettingsRecord settings;
    {
        // The scope ends the half-started engine, whose destructor shuts it down, before the next
        // engine starts on the same window.
        CFailingManagerEngine<CRenderEngine9> engine(MANAGER_SHADER);
        // Shaders have no plain manager to fall back to, unlike textures, so the result is null
        // and Initialize returns 0.
        EXPECT_EQ(engine.CreateManager(MANAGER_SHADER), nullptr);
        EXPECT_EQ(engine.Initialize(startup, device, settings), 0);
        // The texture manager is made before the shader manager and stays in its slot after the
        // failed start.
        EXPECT_NE(engine.m_Managers[MANAGER_TEXTURE], nullptr);
        EXPECT_EQ(engine.m_Managers[MANAGER_SHADER], nullptr);
        EXPECT_EQ(engine.m_Managers[MANAGER_LIGHT], nullptr) << "the start stops at the failing manager";
    }
    CRenderEngine9 engine;
    // The same window, words and settings start an ordinary engine, so the failure above comes
    // from the shader manager alone.
    ASSERT_EQ(engine.Initialize(startup, device, settings), 1);
    // After a full start no slot may be empty, whichever class fills it.
    for (int32 number = 0; number < MANAGER_COUNT; ++number)
        EXPECT_NE(engine.m_Managers[number], nullptr) << number;
    for (int32 number = 0; number < RENDERER_COUNT; ++number)
        EXPECT_NE(engine.m_Renderers[number], nullptr) << number;
}

TEST_F(RenderEngine9Test, SurfaceAccessorsFallBackToTheDevice)
{
    std::unique_ptr<Platform::CPlatformWindow> window = QuorTest::MakeHeadlessWindow();
    ASSERT_NE(window, nullptr);
    const DeviceSettings device = QuorTest::TestDeviceSettings(*window);
    int32 startup[CRenderEngine::kStartupWords] = {2};
    CRenderEngine9 engine;
    // Before Initialize the accessor has to answer null instead of reaching through a device that
    // does not exist.
    EXPECT_EQ(engine.GetColourSurface9(), nullptr) << "no device yet";
    ASSERT_EQ(engine.Initialize(startup, device, RenderSettingsRecord()), 1);
    // The engine holds its device by the base class; the surface getters belong to the ninth
    // version's class.
    auto* device9 = dynamic_cast<CDirect3D9*>(engine.m_pDevice);
    ASSERT_NE(device9, nullptr);
    EXPECT_EQ(engine.GetColourSurface9(), device9->GetBackBufferSurface());
    // Without this check the comparison above would also pass with two null pointers.
    EXPECT_NE(engine.GetColourSurface9(), nullptr);
    EXPECT_EQ(engine.GetDepthSurface9(), device9->GetDepthStencilSurface());
    // The texture has no counterpart on the device to fall back to, so it stays null after the
    // start.
    EXPECT_EQ(engine.GetColourTexture9(), nullptr);
}

TEST_F(RenderEngine9Test, SettingsAllowUpToTheMaxima)
{
    // Without a device the tenth version's settings keep its fixed limits
    // and allow no multisampling; the ninth's give the limits of a device
    // that offers nothing optional.
    CEngineSettings10 settings10;
    CEngineSettings9 settings9;
    const struct
    {
        // A request above the limit is cut to it: for index 1, 9 becomes 4 on the tenth version
        // and 2 on the ninth. A request at the limit stays, as 2 does for index 4. There is no
        // lower bound, so -1 for index 2 passes unchanged, while the indices -1 and 22 lie outside
        // the settings and give 0.
        int32 m_Index;
        int32 m_Requested;
        int32 m_Allowed10;
        int32 m_Allowed9;
    } cases[] = {{0, 300, 0, 0}, {0, 4, 0, 0},  {1, 9, 4, 2},   {4, 2, 2, 2},  {4, 5, 2, 2},
                 {5, 1, 1, 0},   {8, 2, 2, 1},  {14, 9, 4, 0},  {15, 1, 1, 0}, {21, 1, 1, 0},
                 {2, -1, -1, -1}, {-1, 1, 0, 0}, {22, 1, 0, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.m_Index);
        EXPECT_EQ(settings10.Validate(test.m_Index, test.m_Requested), test.m_Allowed10);
        EXPECT_EQ(settings9.Validate(test.m_Index, test.m_Requested), test.m_Allowed9);
    }
    EXPECT_TRUE(settings10.IsSupported(0));
    EXPECT_TRUE(settings10.IsSupported(1));
    EXPECT_FALSE(settings10.IsSupported(2));
    // The ninth version has to ask a device, and with none it supports neither of the two that the
    // tenth grants by itself.
    EXPECT_FALSE(settings9.IsSupported(0));
    EXPECT_FALSE(settings9.IsSupported(1));
}

} // namespace
