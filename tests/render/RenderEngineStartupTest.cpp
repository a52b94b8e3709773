/*
 * Starts, restarts and shuts down a render engine through a logging test back end, and checks what
 * was made, in which order, and what is left afterwards. The back end writes into the fixture's
 * log, so many checks compare the positions of text lines or a whole list of them. Start hands the
 * fixture's startup words to the engine, so a test changes single words before it calls Start. Two
 * tables give the exact class wanted under each manager and renderer number, with null where the
 * class is not compared.
 */
#include "tests/render/TestRenderBackEnd.h"

#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothRenderer.h"
#include "render/collision/CollisionManager.h"
#include "render/config/ConfigManager.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/DisasterRenderer.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderer.h"
#include "render/effects/LightManager.h"
#include "render/effects/ShadowManager.h"
#include "render/effects/StreetManager.h"
#include "render/environment/CameraManager.h"
#include "render/environment/CoastManager.h"
#include "render/environment/CoastRenderer.h"
#include "render/environment/ForceManager.h"
#include "render/environment/ForceRenderer.h"
#include "render/environment/GroundEffectManager.h"
#include "render/environment/GroundEffectRenderer.h"
#include "render/environment/LakeManager.h"
#include "render/environment/LakeRenderer.h"
#include "render/environment/RiverManager.h"
#include "render/environment/RiverRenderer.h"
#include "render/environment/SkyManager.h"
#include "render/environment/SkyRenderer.h"
#include "render/environment/TerrainDecalManager.h"
#include "render/environment/TerrainDecalRenderer.h"
#include "render/environment/WaterManager.h"
#include "render/environment/WaterRenderer.h"
#include "render/instancing/InstancingManager.h"
#include "render/models/ModelManager.h"
#include "render/models/ModelRenderer.h"
#include "render/output/GUIManager.h"
#include "render/overlays/BorderLineManager.h"
#include "render/overlays/BorderLineRenderer.h"
#include "render/overlays/DebugManager.h"
#include "render/overlays/DebugRenderer.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/renderers/CameraRenderer.h"
#include "render/renderers/LightRenderer.h"
#include "render/renderers/RenderTargetRenderer.h"
#include "render/renderers/SpriteManager.h"
#include "render/renderers/VolumeLineManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/TextureManager.h"
#include "render/ropes/RopeManager.h"
#include "render/ropes/RopeRenderer.h"
#include "render/overlays/StreetRenderer.h"
#include "render/terrain/TerrainManager.h"
#include "render/overlays/Undiscovered.h"

#include "engine/services/ConsoleTemplate.h"
#include "engine/services/JobScheduler.h"
#include "engine/services/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// Listens to the global logger for as long as the object lives. The logger is given this object's
// address, so the destructor has to take it off again; otherwise later messages would go to a dead
// object.
class CLogLines : public CConsoleTemplate
{
public:
    CLogLines() { CLogger::GetInstance()->AddListener(this); }
    ~CLogLines() override { CLogger::GetInstance()->RemoveListener(this); }
    // Copies the first text, so the caller's buffer has to last for this call alone. The text must
    // not be null, since a std::string is built from it; the other three arguments are dropped.
    void Output(const char* text, const char*, const char*, const char*) override { m_Lines.push_back(text); }
    std::vector<std::string> m_Lines;
};

// Member order matters: the scoped clock takes the address of m_Clock, so the clock is built
// before it and destroyed after it. The engines are locals of the tests and go before the fixture
// does, so whatever they log while being destroyed still has a live m_Log.
class RenderEngineStartupTest : public ::testing::Test
{
protected:
    // Passes a copy of the words that dies when this returns, so the engine has to keep its own;
    // the tests read that one back through m_StartupParameters. The result is 1 for a complete
    // start and 0 for a failed one.
    int32 Start(CRenderEngine& engine)
    {
        const std::vector<int32> words = m_Words;
        return engine.Initialize(words.data(), DeviceSettings(), RenderSettingsRecord());
    }
    std::vector<std::string> Made() const
    {
        std::vector<std::string> made;
        for (const std::string& line : m_Log) {
            // With start position 0, rfind can match at the very front alone, so this is a prefix
            // test: "made manager 13 failed" passes, "manager 13 deleted" does not.
            if (line.rfind("made ", 0) == 0)
                made.push_back(line);
        }
        return made;
    }

    CManualClock m_Clock {0};
    Platform::CScopedClock m_ScopedClock {&m_Clock};
    RenderLog m_Log;
    std::vector<int32> m_Words = TestStartupWords();
};

// The classes of the engine's own entries, by number; null where only a back end makes one.
const std::type_info* const kManagerClasses[MANAGER_COUNT] = {
    &typeid(CBufferManager),       &typeid(CTextureManager),     nullptr,
    &typeid(CLightManager),        &typeid(CCameraManager),      &typeid(CForceManager),
    // The test back end's sprites start without buffers.
    &typeid(CShadowManager),       &typeid(CIdleSpriteManager),  &typeid(CVolumeLineManager),
    &typeid(CEffectManager),       &typeid(CModelManager),       &typeid(CClothManager),
    &typeid(CRopeManager),         &typeid(CTerrainManager),     &typeid(CTerrainDecalManager),
    &typeid(CUndiscoveredManager), &typeid(CSkyManager),         &typeid(CStreetManager),
    // So does the ground effect manager.
    &typeid(CIdleGroundEffectManager), &typeid(CWaterManager),   &typeid(CLakeManager),
    // The coast manager too.
    &typeid(CRiverManager),        &typeid(CIdleCoastManager),   &typeid(CInstancingManager),
    &typeid(CDebugManager),        &typeid(CInfluenceManager),   &typeid(CBorderLineManager),
    &typeid(CCollisionManager),    &typeid(CConfigManager),      &typeid(CDisasterManager),
    // The test back end's GUI starts without buffers (the base's is the GUI tests').
    nullptr,                       &typeid(CIdleGUIManager),
};

// Indexed by renderer number, so the order of the entries is part of the check. Slots 7 and 17,
// terrain and instancing, are null because the base engine does not make them.
const std::type_info* const kRendererClasses[RENDERER_COUNT] = {
    &typeid(CLightRenderer),        &typeid(CCameraRenderer),     &typeid(CVolumeLineRenderer),
    &typeid(CLineRenderer),         &typeid(CModelRenderer),      &typeid(CClothRenderer),
    &typeid(CRopeRenderer),         nullptr,                      &typeid(CTerrainDecalRenderer),
    &typeid(CUndiscoveredRenderer), &typeid(CSkyRenderer),        &typeid(CStreetRenderer),
    &typeid(CForceRenderer),        &typeid(CWaterRenderer),      &typeid(CLakeRenderer),
    &typeid(CRiverRenderer),        &typeid(CCoastRenderer),      nullptr,
    &typeid(CDebugRenderer),        &typeid(CGroundEffectRenderer), &typeid(CEffectRenderer),
    &typeid(CDisasterRenderer),     &typeid(CInfluenceRenderer),  &typeid(CBorderLineRenderer),
    &typeid(CRenderTargetRenderer),
};
} // namespace

TEST_F(RenderEngineStartupTest, ConstructionSetsTheWordsStateAndDrawOrder)
{
    CRenderEngine engine;
    EXPECT_EQ(engine.m_DeviceState, 2);
    EXPECT_EQ(engine.m_JobQueue, -1);
    EXPECT_EQ(engine.m_StartupParameters[8], 1);
    for (int32 word : {0, 4, 5, 6, 7, 9})
        EXPECT_EQ(engine.m_StartupParameters[word], 0) << word;
    ASSERT_EQ(engine.m_DrawOrder.size(), 32u);
    EXPECT_EQ(engine.m_DrawOrder[0].m_Renderer, RENDERER_FORCE);
    // A renderer can stand in several steps, told apart by the parameter: this one is terrain with
    // 1, and step 24 is the model renderer with 7.
    EXPECT_EQ(engine.m_DrawOrder[7].m_Renderer, RENDERER_TERRAIN);
    EXPECT_EQ(engine.m_DrawOrder[7].m_Parameter, 1);
    EXPECT_EQ(engine.m_DrawOrder[24].m_Renderer, RENDERER_MODEL);
    EXPECT_EQ(engine.m_DrawOrder[24].m_Parameter, 7);
    EXPECT_EQ(engine.m_DrawOrder[31].m_Renderer, RENDERER_RENDERTARGET);
    EXPECT_EQ(engine.m_PrePassPool.GetItemsPerBlock(), 128u);
}

TEST_F(RenderEngineStartupTest, EveryManagerThenEveryRendererIsMadeInNumberOrderWithItsEngine)
{
    CTestBackEnd engine(m_Log);
    ASSERT_EQ(Start(engine), 1);
    // 32 managers and then 25 renderers, 57 lines. Comparing the whole vector proves the number
    // order and also that nothing is made twice.
    std::vector<std::string> expected;
    for (int32 n = 0; n < MANAGER_COUNT; ++n)
        expected.push_back("made manager " + std::to_string(n));
    for (int32 n = 0; n < RENDERER_COUNT; ++n)
        expected.push_back("made renderer " + std::to_string(n));
    EXPECT_EQ(Made(), expected);
    // These four numbers have a null entry in the class tables, so their log lines are checked
    // instead.
    for (const char* line : {"manager 2 init with engine", "manager 30 init with engine", "renderer 7 init with engine",
                             "renderer 17 init with engine"})
        EXPECT_NE(std::find(m_Log.begin(), m_Log.end(), line), m_Log.end()) << line;
    for (int32 n = 0; n < MANAGER_COUNT; ++n) {
        // Fatal, because typeid of a dereferenced null pointer throws std::bad_typeid in the check
        // below.
        ASSERT_NE(engine.m_Managers[n], nullptr) << n;
        if (kManagerClasses[n]) {
            // The comparison takes the object's dynamic class and is exact: a class derived from
            // the listed one fails too.
            EXPECT_TRUE(typeid(*engine.m_Managers[n]) == *kManagerClasses[n]) << n;
        }
    }
    for (int32 n = 0; n < RENDERER_COUNT; ++n) {
        ASSERT_NE(engine.m_Renderers[n], nullptr) << n;
        if (kRendererClasses[n]) {
            EXPECT_TRUE(typeid(*engine.m_Renderers[n]) == *kRendererClasses[n]) << n;
        }
    }
    ASSERT_NE(engine.m_pJobScheduler, nullptr);
    EXPECT_FALSE(engine.m_pJobScheduler->IsStarted());
    EXPECT_NE(engine.m_pResourceLoader, nullptr);
    EXPECT_EQ(engine.m_pSettings, engine.m_Settings);
    // Started, but no frame until the device is asked.
    EXPECT_EQ(engine.m_DeviceState, 2);
}

// Word 2 gates word 4. With word 2 at 0, the 1 asked for in word 4 arrives as 0; with word 2 at 1,
// the same 1 arrives unchanged.
TEST_F(RenderEngineStartupTest, TheStartupWordsAreCopiedAndStreamingNeedsTextureVariants)
{
    m_Words[2] = 0;
    m_Words[4] = 1;
    // Differs from the 1 that the constructor puts there, so the 5 found afterwards must come from
    // the copy.
    m_Words[8] = 5;
    m_Words[138] = 77;
    CTestBackEnd engine(m_Log);
    ASSERT_EQ(Start(engine), 1);
    EXPECT_EQ(engine.m_StartupParameters[4], 0);
    EXPECT_EQ(engine.m_StartupParameters[8], 5);
    EXPECT_EQ(engine.m_StartupParameters[138], 77);

    // Word 4 of m_Words is still 1, since the engine cleared its own copy. The same engine can be
    // started again with no shut-down call in between.
    m_Words[2] = 1;
    ASSERT_EQ(Start(engine), 1);
    EXPECT_EQ(engine.m_StartupParameters[4], 1);
}

TEST_F(RenderEngineStartupTest, TheThreeStartupDefinesAreInTheDevicesSet)
{
    CTestBackEnd engine(m_Log);
    ASSERT_EQ(Start(engine), 1);
    const CShaderDefines* defines = engine.m_pDevice->GetShaderDefines();
    ASSERT_NE(defines, nullptr);
    std::vector<std::string> texts;
    // Joins each define as name=value. The comparison is ordered and the expected list is sorted
    // by name, so a new define belongs at its alphabetical place. Numbers must match as text, such
    // as 0.0500000 with its seven decimals.
    for (const SShaderDefine& define : defines->GetDefines())
        texts.push_back(std::string(define.m_Name.GetString()) + "=" + define.m_Value.GetString());
    // Among them the fog's stream instancing, the volume-line manager's array
    // size, the effect manager's particle attribute count and the light
    // manager's dimmest point-light brightness.
    EXPECT_EQ(texts, (std::vector<std::string> {"EFFECT_PARTICLE_ATTRIBUTE_COUNT=2", "ENABLE_ALPHA_TO_COVERAGE=0",
                                                "ENABLE_MULTISAMPLEANTIALIAS=0", "MAX_ANISOTROPY=1",
                                                "MIN_POINTLIGHT_BRIGHTNESS=0.0500000", "STREAM_INSTANCING=",
                                                "VOLUMELINE_CONST_COUNT=220"}));
}

// Manager 13, the terrain manager, fails its init. That ends the making of managers, while the
// renderers are still made until one cannot start: the result is 0, with manager 12 and renderers
// 0 to 12 present.
TEST_F(RenderEngineStartupTest, AManagerThatDoesNotAnswerOneStopsTheManagersAndFailsTheStart)
{
    CLogLines lines;
    CTestBackEnd engine(m_Log);
    engine.m_FailingManager = 13;
    EXPECT_EQ(Start(engine), 0);
    // Deleted at once, before anything else is made.
    const auto failed = std::find(m_Log.begin(), m_Log.end(), "made manager 13 failed");
    // Fatal, because the next checks step back one and two lines from this position. The order
    // wanted is init, deleted, failed.
    ASSERT_NE(failed, m_Log.end());
    EXPECT_EQ(*(failed - 1), "manager 13 deleted");
    EXPECT_EQ(*(failed - 2), "manager 13 init with engine");
    EXPECT_EQ(engine.m_Managers[13], nullptr);
    for (int32 n = 14; n < MANAGER_COUNT; ++n) {
        EXPECT_EQ(engine.m_Managers[n], nullptr) << n;
        EXPECT_EQ(std::find(m_Log.begin(), m_Log.end(), "made manager " + std::to_string(n)), m_Log.end()) << n;
    }
    EXPECT_NE(engine.m_Managers[12], nullptr);
    // The renderers are still made, and what was made stays until the
    // shut-down; the water renderer does not start without its manager (19),
    // and the renderers after it are not made.
    for (int32 n = 0; n < RENDERER_COUNT; ++n)
        EXPECT_EQ(engine.m_Renderers[n] != nullptr, n < RENDERER_WATER) << n;
    // The text must match exactly, with the number and the line break. It arrives through the
    // logger, not through m_Log.
    EXPECT_NE(std::find(lines.m_Lines.begin(), lines.m_Lines.end(), "Couldn't create manager 13!\n"),
              lines.m_Lines.end());
}

TEST_F(RenderEngineStartupTest, ASecondStartDeletesEverythingOfTheFirstBeforeItCreates)
{
    CTestBackEnd engine(m_Log);
    ASSERT_EQ(Start(engine), 1);
    // Drops the lines of the first start, so the first "made" line found below belongs to the
    // second.
    m_Log.clear();
    ASSERT_EQ(Start(engine), 1);
    const auto firstMade = std::find_if(m_Log.begin(), m_Log.end(),
                                        [](const std::string& line) { return line.rfind("made ", 0) == 0; });
    for (const char* line : {"renderer 17 deleted", "renderer 7 deleted after the scheduler",
                             "manager 30 deleted after the loader stopped", "manager 2 deleted after the loader stopped",
                             "device deleted", "settings deleted"}) {
        const auto at = std::find(m_Log.begin(), m_Log.end(), line);
        // If a line is missing, at is the end of the log and cannot lie before firstMade, so a
        // deletion that did not happen fails here too.
        EXPECT_LT(at, firstMade) << line;
    }
    EXPECT_EQ(Made().size(), 57u);
}

TEST_F(RenderEngineStartupTest, TheShutDownOrder)
{
    CTestBackEnd engine(m_Log);
    ASSERT_EQ(Start(engine), 1);
    m_Log.clear();
    // The whole log is compared from here on. Within each group the numbers go down, 17 before 7
    // and 30 before 2; the device goes after the managers, and the settings go last.
    EXPECT_EQ(engine.Shutdown(), 1);
    // The loader stops before the first manager goes, the scheduler before the renderers.
    EXPECT_EQ(m_Log, (RenderLog {"renderer 17 deleted", "renderer 7 deleted after the scheduler",
                                 "manager 30 deleted after the loader stopped",
                                 "manager 2 deleted after the loader stopped", "device deleted", "settings deleted"}));
    // Pointers are reset as well as deleted, so nothing of the old run can be reached through the
    // engine.
    EXPECT_EQ(engine.m_pDevice, nullptr);
    EXPECT_EQ(engine.m_pResourceLoader, nullptr);
    EXPECT_EQ(engine.m_pJobScheduler, nullptr);
    EXPECT_EQ(engine.m_pSettings, nullptr);
    for (CManager* manager : engine.m_Managers)
        EXPECT_EQ(manager, nullptr);
    for (CRenderer* renderer : engine.m_Renderers)
        EXPECT_EQ(renderer, nullptr);
}

TEST_F(RenderEngineStartupTest, ABaseEngineCanNotStart)
{
    CRenderEngine engine;
    EXPECT_EQ(Start(engine), 0);
    EXPECT_EQ(engine.m_pDevice, nullptr);
    EXPECT_EQ(engine.m_Managers[0], nullptr);
    EXPECT_EQ(engine.m_Renderers[0], nullptr);
    // Its own tables leave out the back ends' numbers.
    EXPECT_EQ(engine.CreateManager(MANAGER_SHADER), nullptr);
    EXPECT_EQ(engine.CreateManager(MANAGER_POSTEFFECT), nullptr);
    EXPECT_EQ(engine.CreateRenderer(RENDERER_TERRAIN), nullptr);
    EXPECT_EQ(engine.CreateRenderer(RENDERER_INSTANCING), nullptr);
    // 32 and 25 are one past the last number and -1 lies below the first; each has to give null
    // instead of reading outside a table.
    EXPECT_EQ(engine.CreateManager(32), nullptr);
    EXPECT_EQ(engine.CreateManager(-1), nullptr);
    EXPECT_EQ(engine.CreateRenderer(25), nullptr);
    // Creation by number works even after the failed start. The object comes back with its engine
    // set, and here the caller deletes it.
    CManager* buffer = engine.CreateManager(MANAGER_BUFFER);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->engine, &engine);
    delete buffer;
}

TEST_F(RenderEngineStartupTest, AFailedDeviceCreationFailsTheStart)
{
    class CFailingDeviceEngine : public CTestBackEnd
    {
    public:
        using CTestBackEnd::CTestBackEnd;
        CDirect3D* CreateDevice() override
        {
            // Takes the back end's usual device and then scripts its creation to fail. The cast
            // relies on that device being a CScriptedDevice.
            CScriptedDevice* device = static_cast<CScriptedDevice*>(CTestBackEnd::CreateDevice());
            device->m_CreateResult = 0;
            return device;
        }
    };
    CFailingDeviceEngine engine(m_Log);
    EXPECT_EQ(Start(engine), 0);
    EXPECT_TRUE(Made().empty());
    // The device object was made before the failure and is kept, unlike in the base engine, where
    // the pointer stays null.
    EXPECT_NE(engine.m_pDevice, nullptr);
}

TEST_F(RenderEngineStartupTest, WordSixPrecompilesTheCachedShaders)
{
    CTestBackEnd engine(m_Log);
    ASSERT_EQ(Start(engine), 1);
    EXPECT_EQ(std::find(m_Log.begin(), m_Log.end(), "manager 2 precompile"), m_Log.end());
    m_Words[6] = 1;
    ASSERT_EQ(Start(engine), 1);
    // The log still holds the first start, but back() is the last line of the second. Being last
    // means that precompiling follows the making of the managers and renderers.
    EXPECT_EQ(m_Log.back(), "manager 2 precompile");
}
