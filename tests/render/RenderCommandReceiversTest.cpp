// The render commands of cameras, lights, render objects, 2D output, fonts,
// textures and videos, each through the command stream against recording
// receivers.

#include "engine/services/JobScheduler.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderCommands.h"
#include "render/core/SceneGrid.h"
#include "render/effects/LightManager.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/CameraManager.h"
#include "render/overlays/MiniMap.h"
#include "render/resources/Constant.h"
#include "tests/render/TestGameInterface.h"
#include "tests/render/TestCommand.h"
#include "tests/render/TestReceivers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

// A device without graphics output. Its two transforms are kept simple so that expected positions
// can be worked out by hand; they are not each other's inverse.
class CReceiverDevice : public CTestDevice
{
public:
    explicit CReceiverDevice(CallLog& log) : m_Log(log) {}
    CRenderTarget* NewRenderTarget(const void*) override
    {
        CTestRenderTarget* target = new CTestRenderTarget(m_Log);
        // The target is tied to this device and writes into the shared log, so its calls appear in
        // order with those of the other receivers.
        target->device = this;
        return target;
    }
    // Screen (x, y, depth) to world (x, y, depth x 100).
    void Unproject(const float screen[3], float world[3]) override
    {
        world[0] = screen[0];
        world[1] = screen[1];
        world[2] = screen[2] * 100.0f;
    }
    // Doubles x and y: the world point (10, 20, 30) comes out at (20, 40) on the screen, which the
    // world text test relies on.
    void Project(const float world[3], float screen[3]) override
    {
        screen[0] = world[0] * 2.0f;
        screen[1] = world[1] * 2.0f;
        screen[2] = 0.0f;
    }
    // The shared shader constants, for the receivers that write them.
    CConstantsCache* NewConstantsCache() override
    {
        // Off by default, so most tests run without shader constants. A test that wants them sets
        // the flag and calls CDirect3D::Create again, because the interface's constructor has
        // already created the device with the flag off.
        if (!m_WithConstantsCache)
            return nullptr;
        auto* cache = new CReceiverConstants;
        cache->device = this;
        // Any result other than 1 is a failure; the half-built cache is deleted and the device
        // gets none.
        if (cache->Init() != 1) {
            delete cache;
            return nullptr;
        }
        return cache;
    }
    class CReceiverConstants : public CConstantsCache
    {
    public:
        // Plain constants keep their values in memory, where FindConstant() and GetFloats() can
        // read them back.
        CConstant* CreateConstant() override { return new CConstant; }
    };
    CallLog& m_Log;
    bool m_WithConstantsCache = false;
};

// The test interface with recording managers and real camera, light and shadow managers behind it.
// Commands go in through CCommand, Frame() runs them, and the effects are read from the object
// table, the managers or the log.
class CReceiverInterface : public CTestGameInterface
{
public:
    CReceiverInterface()
    {
        m_TestEngine.m_pDevice = &m_ReceiverDevice;
        // The qualified call runs the base class's creation whatever the test device overrides.
        // The engine's device pointer is set before it.
        m_ReceiverDevice.CDirect3D::Create(DeviceSettings(), &m_TestEngine);
        m_TestEngine.m_DeviceState = 1;
        m_Configs = Install(MANAGER_CONFIG, new CTestConfigManager(m_Log));
        m_Textures = Install(MANAGER_TEXTURE, new CTestTextureManager(m_Log));
        m_Gui = Install(MANAGER_GUI, new CTestGUIManager(m_Log));
        m_Cameras = Install(MANAGER_CAMERA, new CCameraManager);
        m_Cameras->Init();
        m_Lights = Install(MANAGER_LIGHT, new CLightManager);
        Install(MANAGER_SHADOW, new CShadowManager);
        // The limit for commands that wait for an object. It keeps the test with a configuration
        // that never loads short.
        m_ObjectWaitLimitMs = 50;
    }
    ~CReceiverInterface() override
    {
        // What the table still holds goes back to its owners first.
        for (int32 id = 0; id < static_cast<int32>(GetObjectSlotCount()); ++id) {
            // The kinds include fonts (3), render targets (5) and videos (17). TakeObjectSlot()
            // empties the entry and returns null if it holds another kind, so each object enters
            // the release list once.
            for (uint8 kind : {3, 5, 6, 17}) {
                if (void* object = TakeObjectSlot(id, kind))
                    m_ReleaseList.push_back({object, kind});
            }
        }
        // Has to run while the texture and GUI managers still exist, since the objects go back
        // through them.
        ProcessReleaseList();
        // The receivers log into this object's log: they go before it does.
        for (int32 number : {MANAGER_TEXTURE, MANAGER_GUI, MANAGER_CAMERA, MANAGER_LIGHT, MANAGER_SHADOW}) {
            delete m_TestEngine.m_Managers[number];
            m_TestEngine.m_Managers[number] = nullptr;
        }
        // Runs over a copy, so a root that leaves m_Roots while being deleted does not disturb the
        // iteration.
        for (CTestRoot* root : std::vector<CTestRoot*>(m_Configs->m_Roots))
            delete root;
        delete m_Configs;
        m_TestEngine.m_Managers[MANAGER_CONFIG] = nullptr;
        // The device is a member here and is destroyed before the base class that owns the engine;
        // the pointer must not outlive it.
        m_TestEngine.m_pDevice = nullptr;
    }
    // Kind 0 covers plain and pooled entries alike. For a pooled one GetPlainObject() gives null
    // while this still finds it.
    RENDERENGINE::CBaseObject* Entry(int32 id) const
    {
        return static_cast<RENDERENGINE::CBaseObject*>(GetObjectOfKind(id, 0));
    }
    CTestRoot* Root(int32 id) const
    {
        RENDERENGINE::CObject* object = GetPlainObject(id);
        // Null for a free id, for a pooled entry and for an object whose configuration failed. The
        // cast holds because the test configuration manager creates nothing but CTestRoot.
        return object ? static_cast<CTestRoot*>(object->m_pConfig) : nullptr;
    }
    // What start-up word 7 chooses: a job scheduler with or without worker threads.
    void UseJobScheduler(bool threads)
    {
        // Has to be called before the frames that are to use it. Without it the engine has no
        // scheduler in these tests.
        m_TestEngine.m_pJobScheduler = new CJobScheduler(threads, 0);
        m_TestEngine.m_JobQueue = m_TestEngine.m_pJobScheduler->CreateQueue(-1, 0);
    }
    bool FrameOpen() const { return m_FrameOpen; }
    // Commands deferred in the last frame, to be retried in the next.
    uint32 DeferredCount() const { return m_DeferredRunQueue->GetCount(); }
    // Both counters add up over the frames and are not reset, so a value that stays the same means
    // that nothing was drawn in between.
    uint32 DrawnCount() const { return m_StatisticsCounters[0]; }
    uint32 StaticCount() const { return m_StatisticsCounters[1]; }
    // Calls logged since the last look.
    CallLog TakeLog()
    {
        CallLog log;
        // Swapping empties the log, so the next expected list starts with the calls after this
        // one.
        log.swap(m_Log);
        return log;
    }

    // Declared before the device, which keeps a reference to it: members are built in this order
    // and destroyed in the reverse one.
    CallLog m_Log;
    CReceiverDevice m_ReceiverDevice {m_Log};
    CTestConfigManager* m_Configs = nullptr;
    CTestTextureManager* m_Textures = nullptr;
    CTestGUIManager* m_Gui = nullptr;
    CCameraManager* m_Cameras = nullptr;
    CLightManager* m_Lights = nullptr;
};

using QuorTest::CCommand;

// Eye and look-at share x, y is 0, so the camera looks straight along z. Placement(3, 4) goes from
// (3, 0, 0) to (3, 0, 4) and has the direction (0, 0, 1).
SCameraPlacement Placement(float eyeX, float lookAtZ)
{
    SCameraPlacement placement {};
    placement.m_Eye[0] = eyeX;
    placement.m_LookAt[0] = eyeX;
    placement.m_LookAt[2] = lookAtZ;
    return placement;
}

// Type 0 is a point light, type 1 the directional one. The fourth diffuse component stays 0, which
// later tells a lit sun from the black default with its 1.
SLightDescription Light(int32 type)
{
    SLightDescription light {};
    light.m_Type = type;
    // Not of unit length on purpose for the checks: the light has to normalise it to -1.
    light.m_Direction[1] = -2.0f;
    for (int32 i = 0; i < 3; ++i)
        light.m_Diffuse[i] = 1.0f;
    light.m_Attenuation0 = 1.0f;
    // Sets the reach. With 1 + 0.5 x d in the denominator the light falls to 0.05 at d = 38,
    // because 1 + 0.5 x 38 = 20.
    light.m_Attenuation1 = 0.5f;
    return light;
}

void BeginFrame(CGameInterface& gi)
{
    CCommand(gi, RC_BEGIN_FRAME).Int(-1).Int(0);
}

void EndFrame(CGameInterface& gi)
{
    CCommand(gi, RC_END_FRAME);
}

} // namespace

// Goes through four frames on the same camera and two lights: commands inside the bracket, the
// same ones outside it, updates of a lit light, and removal. Each stage builds on the state of the
// one before.
TEST(RenderCommandSetTest, CamerasAndLightsChangeOnlyOutsideTheFrameBracket)
{
    CReceiverInterface gi;
    const SCameraProjection projection {{0.0f, 0.75f, 1.0f, 1000.0f, 0.0f, 0.0f}};
    const SLightDescription point = Light(0);
    const SLightDescription sun = Light(1);
    const SCameraPlacement placement = Placement(3.0f, 4.0f);
    BeginFrame(gi);
    // Creates work inside the bracket, everything else is lost there.
    CCommand(gi, RC_CREATE_CAMERA).Int(1).Bytes(&placement, 52).Bytes(&projection, 24);
    CCommand(gi, RC_CREATE_LIGHT).Int(2).Bytes(&point, 108);
    CCommand(gi, RC_CREATE_LIGHT).Int(3).Bytes(&sun, 108);
    // These four come too early and are dropped, not kept for later. That is why nothing is
    // current or lit after the frame, although the bracket is closed by then.
    CCommand(gi, RC_SET_CURRENT_CAMERA).Int(1);
    CCommand(gi, RC_SWITCH_LIGHT_ON).Int(2);
    CCommand(gi, RC_SWITCH_LIGHT_ON).Int(3);
    CCommand(gi, RC_DELETE_CAMERA).Int(1);
    EndFrame(gi);
    gi.Frame();
    auto* camera = static_cast<CCamera*>(gi.GetObjectOfKind(1, 14));
    auto* light = static_cast<CLight*>(gi.GetObjectOfKind(2, 13));
    auto* directional = static_cast<CLight*>(gi.GetObjectOfKind(3, 13));
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(directional, nullptr);
    EXPECT_EQ(gi.m_Cameras->m_pCurrentCamera, nullptr);
    EXPECT_FALSE(light->IsLit());
    EXPECT_FALSE(directional->IsLit());
    EXPECT_FALSE(gi.FrameOpen());
    // The placement's last three words are the viewing direction.
    EXPECT_EQ(camera->GetDirection()[2], 1.0f);
    EXPECT_EQ(camera->m_DirtyFlags, 0x1Fu);
    // The direction was sent as -2.
    EXPECT_EQ(light->m_Description.m_Direction[1], -1.0f);
    // b = 1 + 0, c = 1, l = 0.5: (1 - 0.05) / 0.025.
    EXPECT_NEAR(light->m_Description.m_Range, 38.0f, 1e-3f);

    CCommand(gi, RC_SET_CURRENT_CAMERA).Int(1);
    CCommand(gi, RC_SWITCH_LIGHT_ON).Int(2);
    CCommand(gi, RC_SWITCH_LIGHT_ON).Int(3);
    // Repeats the switch for a light that is on since two commands ago. The change counter below
    // stays at 1; the sun does not count in it at all.
    CCommand(gi, RC_SWITCH_LIGHT_ON).Int(2);
    gi.Frame();
    EXPECT_EQ(gi.m_Cameras->m_pCurrentCamera, camera);
    EXPECT_TRUE(light->IsLit());
    EXPECT_TRUE(directional->IsLit());
    EXPECT_EQ(gi.m_Lights->GetDirectionalLight(), directional);
    EXPECT_EQ(gi.m_Lights->GetPointLightChanges(), 1u) << "a lit light is not switched on again";

    // An update of a lit light switches it off and on again; one that now
    // reaches nowhere (no linear or quadratic term: range 0) is refused by
    // the tree and stays off.
    SLightDescription brighter = Light(0);
    brighter.m_Attenuation1 = 0.0f;
    // Off counts as one change, the refused switching on as none, so the counter goes from 1 to 2.
    CCommand(gi, RC_UPDATE_LIGHT).Int(2).Bytes(&brighter, 108);
    const float parameters[6] = {1, 2, 3, 4, 5, 6};
    CCommand(gi, RC_SET_LIGHT_MANAGER_PARAMETERS).Bytes(parameters, 24);
    gi.Frame();
    EXPECT_FALSE(light->IsLit());
    EXPECT_EQ(gi.m_Lights->GetPointLightChanges(), 2u);
    EXPECT_EQ(light->m_Description.m_Range, 0.0f);
    EXPECT_EQ(gi.m_Lights->GetTree().GetRoot(), nullptr);
    SLightDescription reaching = Light(0);
    // The light is off now, so the update alone would not light it; it takes the explicit switch
    // after it, which is change number 3.
    CCommand(gi, RC_UPDATE_LIGHT).Int(2).Bytes(&reaching, 108);
    CCommand(gi, RC_SWITCH_LIGHT_ON).Int(2);
    gi.Frame();
    EXPECT_TRUE(light->IsLit());
    EXPECT_EQ(gi.m_Lights->GetPointLightChanges(), 3u);
    EXPECT_NE(gi.m_Lights->GetTree().GetRoot(), nullptr);
    // The six words are stored as sent, at the start of the fog record.
    EXPECT_EQ(std::memcmp(&gi.m_Lights->GetFog(), parameters, 24), 0);

    CCommand(gi, RC_DELETE_LIGHT).Int(3);
    // The camera is current at this moment. The manager has to forget it, or it would keep a
    // pointer to an object that went back to its pool.
    CCommand(gi, RC_DELETE_CAMERA).Int(1);
    CCommand(gi, RC_SWITCH_LIGHT_OFF).Int(2);
    gi.Frame();
    EXPECT_EQ(gi.m_Lights->GetDirectionalLight(), nullptr);
    EXPECT_TRUE(gi.IsObjectSlotFree(3));
    EXPECT_TRUE(gi.IsObjectSlotFree(1));
    EXPECT_EQ(gi.m_Cameras->m_pCurrentCamera, nullptr) << "a returned camera is no longer current";
    // Without a current camera the manager falls back to its scene camera, so callers still get
    // one.
    EXPECT_EQ(gi.m_Cameras->GetCurrentCamera(), gi.m_Cameras->m_pSceneCamera);
    EXPECT_FALSE(light->IsLit());
    EXPECT_TRUE(gi.m_Lights->GetPointLights().empty());
}

// The shaders' sun constants follow the directional light the commands
// switch on, change and switch off; without one the colours are black.
TEST(RenderCommandSetTest, TheSunsConstantsFollowTheDirectionalLight)
{
    CReceiverInterface gi;
    gi.m_ReceiverDevice.m_WithConstantsCache = true;
    // The second creation makes the device ask for the constants cache, now that the flag is on.
    gi.m_ReceiverDevice.CDirect3D::Create(DeviceSettings(), &gi.m_TestEngine);
    CConstantsCache* constants = gi.m_ReceiverDevice.GetConstantsCache();
    ASSERT_NE(constants, nullptr);
    auto vector = [constants](const char* name) {
        const float* value = constants->FindConstant(name)->GetFloats();
        // A constant that was never written gives an empty vector, which equals no expected value
        // and so fails the check without reading through null.
        return value ? std::vector<float>(value, value + 4) : std::vector<float>();
    };
    using V = std::vector<float>;
    SLightDescription sun = Light(1);
    const float position[3] = {0.0f, 400.0f, -300.0f};
    const float specular[4] = {0.6f, 0.6f, 0.55f, 1.0f};
    std::memcpy(sun.m_Position, position, sizeof(position));
    std::memcpy(sun.m_Specular, specular, sizeof(specular));
    const float ambient[4] = {0.35f, 0.35f, 0.4f, 1.0f};
    std::memcpy(sun.m_Ambient, ambient, sizeof(ambient));
    sun.m_Direction[0] = 0.0f;
    // (0, -3, 4) has the length 5, so the shaders should see (0, -0.6, 0.8).
    sun.m_Direction[1] = -3.0f;
    sun.m_Direction[2] = 4.0f;
    // Copied after the other fields are set, so that nothing but the green diffuse component
    // differs in the update.
    SLightDescription dimmer = sun;
    dimmer.m_Diffuse[1] = 0.5f;

    // One command and the colours expected after it. A null m_Light marks a command that carries
    // only the id.
    struct SStep
    {
        const char* m_What;
        int32 m_Command;
        const SLightDescription* m_Light;
        V m_Diffuse;
        V m_Ambient;
    };
    // Black with w = 1. A lit sun's diffuse has w = 0, so the comparison with this value decides
    // below whether the sun counts as on.
    const V none {0.0f, 0.0f, 0.0f, 1.0f};
    const SStep steps[] = {
        {"created, not switched on", RC_CREATE_LIGHT, &sun, none, none},
        {"switched on", RC_SWITCH_LIGHT_ON, nullptr, {1.0f, 1.0f, 1.0f, 0.0f}, {0.35f, 0.35f, 0.4f, 1.0f}},
        {"changed", RC_UPDATE_LIGHT, &dimmer, {1.0f, 0.5f, 1.0f, 0.0f}, {0.35f, 0.35f, 0.4f, 1.0f}},
        {"switched off", RC_SWITCH_LIGHT_OFF, nullptr, none, none},
    };
    // The steps are one sequence on one light: each needs the state that the previous one left.
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.m_What);
        if (step.m_Light)
            CCommand(gi, step.m_Command).Int(4).Bytes(step.m_Light, 108);
        else
            CCommand(gi, step.m_Command).Int(4);
        gi.Frame();
        // Frame() only changes the lights; the manager's update turns them into constants.
        gi.m_Lights->Update();
        EXPECT_EQ(vector("cLgtDiffuse"), step.m_Diffuse);
        EXPECT_EQ(vector("cLgtAmbient"), step.m_Ambient);
        EXPECT_EQ(vector("cLgtSpecular"), step.m_Diffuse == none ? none : V(specular, specular + 4));
        if (step.m_Diffuse == none) {
            EXPECT_EQ(vector("cLgtAttenuation"), V({1.0f, 0.0f, 0.0f, 0.0f}));
            // Without a sun, direction and matrices are left unchecked.
            continue;
        }
        // The direction normalised, w 0.
        EXPECT_EQ(vector("cLgtDirection"), V({0.0f, -0.6f, 0.8f, 0.0f}));
        // The light's view matrix takes its position to the origin and its
        // direction to +z; its inverse takes it back.
        const float* view = constants->FindConstant("cMtxLight")->GetFloats();
        const float* inverse = constants->FindConstant("cMtxLightInv")->GetFloats();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(inverse, nullptr);
        D3DXMATRIX light(view);
        D3DXMATRIX back(inverse);
        const D3DXVECTOR3 eye(position[0], position[1], position[2]);
        // One unit from the light along its direction: (0, 399.4, -299.2). Seen from the light it
        // has to lie at depth 1.
        const D3DXVECTOR3 ahead(position[0], position[1] - 0.6f, position[2] + 0.8f);
        D3DXVECTOR3 atEye;
        D3DXVECTOR3 atAhead;
        D3DXVec3TransformCoord(&atEye, &eye, &light);
        D3DXVec3TransformCoord(&atAhead, &ahead, &light);
        EXPECT_NEAR(atEye.x, 0.0f, 1e-3f);
        EXPECT_NEAR(atEye.y, 0.0f, 1e-3f);
        EXPECT_NEAR(atEye.z, 0.0f, 1e-3f);
        EXPECT_NEAR(atAhead.z, 1.0f, 1e-3f);
        D3DXVECTOR3 again;
        // Starts from the transformed point, so it checks the two matrices against each other and
        // not only the inverse alone.
        D3DXVec3TransformCoord(&again, &atAhead, &back);
        EXPECT_NEAR(again.y, ahead.y, 1e-3f);
        EXPECT_NEAR(again.z, ahead.z, 1e-3f);
    }
}

// Command 30's six words are the fog's colour, start and end as floats; the
// frame's update hands them to the shaders, each vector only when it changed.
TEST(RenderCommandSetTest, TheFogConstantsFollowCommand30)
{
    CReceiverInterface gi;
    gi.m_ReceiverDevice.m_WithConstantsCache = true;
    gi.m_ReceiverDevice.CDirect3D::Create(DeviceSettings(), &gi.m_TestEngine);
    CConstantsCache* constants = gi.m_ReceiverDevice.GetConstantsCache();
    ASSERT_NE(constants, nullptr);
    using V = std::vector<float>;
    auto vector = [constants](const char* name) {
        const float* value = constants->FindConstant(name)->GetFloats();
        return value ? V(value, value + 4) : V();
    };
    // Empty words mean that no command is sent, which shows the values the manager starts with.
    struct SStep
    {
        const char* m_What;
        V m_Words;
        V m_Colour;
        V m_Range;
    };
    // Run in order on one manager. The third row changes only the end, so the colour vector has to
    // keep its value while the range moves from (20, 300) to (20, 150). The last row shows that
    // nothing is clamped or sorted.
    const SStep steps[] = {
        {"before any command: black from 0 to 1000", {}, {0, 0, 0, 0}, {0, 1000, 0, 0}},
        {"a blue fog from 20 to 300", {0.25f, 0.5f, 0.75f, 1.0f, 20.0f, 300.0f}, {0.25f, 0.5f, 0.75f, 1.0f},
         {20, 300, 0, 0}},
        {"a nearer end only", {0.25f, 0.5f, 0.75f, 1.0f, 20.0f, 150.0f}, {0.25f, 0.5f, 0.75f, 1.0f}, {20, 150, 0, 0}},
        {"negative and fractional words as they come", {-1.0f, 0.0f, 2.5f, 0.5f, -10.0f, 0.125f},
         {-1.0f, 0.0f, 2.5f, 0.5f}, {-10.0f, 0.125f, 0, 0}},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.m_What);
        // 24 bytes are six floats: four for the colour, then start and end, which land in the
        // first two components of the range constant.
        if (!step.m_Words.empty())
            CCommand(gi, RC_SET_LIGHT_MANAGER_PARAMETERS).Bytes(step.m_Words.data(), 24);
        gi.Frame();
        gi.m_Lights->Update();
        EXPECT_EQ(vector("cFogColor"), step.m_Colour);
        EXPECT_EQ(vector("cFogSEDC"), step.m_Range);
    }
    // The comparison is with the constant's own value: one written behind
    // the manager's back is set right by the next frame.
    const float other[4] = {9, 9, 9, 9};
    // Overwrites the colour without any command. A manager that compared with its own last value
    // would see no change and leave the nines in place.
    constants->SetVectors(constants->GetConstantIndex("cFogColor"), other, 1, false);
    gi.m_Lights->Update();
    EXPECT_EQ(vector("cFogColor"), std::end(steps)[-1].m_Colour);
}

// A configuration that fails to load still leaves a usable entry: the id is taken, the state
// record exists, and only m_pConfig is null.
TEST(RenderCommandSetTest, ObjectsAreCreatedEvenWhenTheirConfigurationFails)
{
    CReceiverInterface gi;
    CCommand(gi, RC_CREATE_OBJECT).Int(5).Text("house.cfg");
    CCommand(gi, RC_CREATE_OBJECT).Int(6).Text("missing.cfg");
    // Both commands address the object without a configuration. They are consumed and dropped; the
    // log below shows neither, and the deferred queue stays empty.
    CCommand(gi, RC_SET_SEQUENCE_SPEED).Int(6).Int(1).Float(2.0f);
    CCommand(gi, RC_PUSH_CONFIG_DATA).Int(6).Int(3).Text("x");
    gi.Frame();
    ASSERT_NE(gi.Root(5), nullptr);
    ASSERT_NE(gi.Entry(6), nullptr) << "written without a configuration";
    EXPECT_EQ(gi.GetPlainObject(6)->m_pConfig, nullptr);
    EXPECT_EQ(gi.Entry(5)->m_pState->m_Scale, 1.0f);
    EXPECT_EQ(gi.TakeLog(), (CallLog {"create house.cfg", "create missing.cfg"}));
    EXPECT_EQ(gi.DeferredCount(), 0u) << "nothing waits for a configuration that is not there";

    CCommand(gi, RC_DELETE_OBJECT).Int(6);
    CCommand(gi, RC_DELETE_OBJECT).Int(5);
    // The second delete finds the id free. The log shows a single release for house.cfg and none
    // for missing.cfg, which had nothing to give back.
    CCommand(gi, RC_DELETE_OBJECT).Int(5);
    gi.Frame();
    EXPECT_TRUE(gi.IsObjectSlotFree(5));
    EXPECT_TRUE(gi.IsObjectSlotFree(6));
    EXPECT_EQ(gi.TakeLog(), (CallLog {"release house.cfg", "root destroyed house.cfg"}));
    // The pooled object comes back for the next create.
    CCommand(gi, RC_CREATE_OBJECT).Int(7).Text("tree.cfg");
    gi.Frame();
    EXPECT_NE(gi.Root(7), nullptr);
}

// A damaged id would grow the table to gigabytes (found by fuzzing); a
// negative one would make an object that no entry keeps.
TEST(RenderCommandSetTest, CreatesWithAnIdOutsideTheTableRangeMakeNothing)
{
    CReceiverInterface gi;
    const SCameraProjection projection {{0.0f, 0.75f, 1.0f, 1000.0f, 0.0f, 0.0f}};
    const SCameraPlacement placement = Placement(3.0f, 4.0f);
    const SLightDescription point = Light(0);
    const size_t slots = gi.GetObjectSlotCount();
    // Below the range, the first id above it, and the largest int32, for which id + 1 would
    // overflow.
    for (int32 id : {-1, CGameInterface::kMaxObjectId + 1, 0x7FFFFFFF}) {
        CCommand(gi, RC_CREATE_OBJECT).Int(id).Text("house.cfg");
        CCommand(gi, RC_CREATE_CAMERA).Int(id).Bytes(&placement, 52).Bytes(&projection, 24);
        CCommand(gi, RC_CREATE_LIGHT).Int(id).Bytes(&point, 108);
        gi.Frame();
        EXPECT_EQ(gi.GetObjectSlotCount(), slots) << id;
        EXPECT_EQ(gi.GetObjectOfKind(id, 0), nullptr) << id;
        // An empty log means that the id is checked before the configuration is requested;
        // otherwise the file would be loaded for nothing.
        EXPECT_EQ(gi.TakeLog(), CallLog {}) << id;
    }
    // The table refuses the id itself too, whoever calls it. The pointer is not stored, so any
    // address serves.
    EXPECT_EQ(gi.SetObjectSlot(CGameInterface::kMaxObjectId + 1, &gi, 6), -1);
    // The largest id still works.
    CCommand(gi, RC_CREATE_LIGHT).Int(CGameInterface::kMaxObjectId).Bytes(&point, 108);
    gi.Frame();
    EXPECT_NE(gi.GetObjectOfKind(CGameInterface::kMaxObjectId, 13), nullptr);
    // The table grows to exactly the id plus one, which is what makes the upper limit necessary.
    EXPECT_EQ(gi.GetObjectSlotCount(), static_cast<size_t>(CGameInterface::kMaxObjectId) + 1);
}

TEST(RenderCommandSetTest, StateRecordCommandsWriteTheRecord)
{
    CReceiverInterface gi;
    CCommand(gi, RC_CREATE_OBJECT).Int(5).Text("house.cfg");
    gi.Frame();
    // The reference stays good through the following frames, because the object keeps its record
    // until it is deleted.
    RENDERENGINE::SStateRecord& record = *gi.Entry(5)->m_pState;
    record.m_RenderFlags = 0x003E0780u;
    CCommand(gi, RC_SET_OBJECT_POSITION).Int(5).Floats({1, 2, 3});
    CCommand(gi, RC_SET_OBJECT_ROTATION).Int(5).Floats({0, 1, 0, 0});
    CCommand(gi, RC_SET_OBJECT_SCALE).Int(5).Float(2.5f);
    CCommand(gi, RC_SET_OBJECT_COLOUR).Int(5).Int(static_cast<int32>(0x80FF0000u));
    CCommand(gi, RC_SET_OBJECT_CONDITIONS).Int(5).Int(0x44);
    // A single byte, unlike the 4-byte arguments of the commands before it.
    CCommand(gi, RC_SET_OBJECT_STATE_BYTE).Int(5).Byte(9);
    gi.Frame();
    EXPECT_EQ(record.m_Position[2], 3.0f);
    EXPECT_EQ(record.m_Rotation[1], 1.0f);
    EXPECT_EQ(record.m_Scale, 2.5f);
    EXPECT_EQ(record.m_Colour, 0x80FF0000u);
    EXPECT_EQ(record.m_Conditions, 0x44u);
    EXPECT_EQ(record.m_StateByte, 9);

    // The flag masks of 46 to 48: only settable bits change, kept bits stay.
    const struct
    {
        int32 opcode;
        uint32 before;
        uint32 bits;
        uint32 after;
    } cases[] = {
        {RC_SET_OBJECT_FLAGS, 0x003E0780u, 0xFFFFFFFFu, 0xF03E1FFFu},
        {RC_SET_OBJECT_FLAGS, 0xFFFFFFFFu, 0x00000000u, 0x003E0780u},
        {RC_SET_OBJECT_FLAGS, 0x00000080u, 0x00000011u, 0x00000091u},
        {RC_ADD_OBJECT_FLAGS, 0x00000001u, 0x00000090u, 0x00000011u},
        {RC_ADD_OBJECT_FLAGS, 0x00000000u, 0x10000800u, 0x10000800u},
        {RC_REMOVE_OBJECT_FLAGS, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x0FFFE780u},
        {RC_REMOVE_OBJECT_FLAGS, 0x00000091u, 0x00000080u, 0x00000091u},
    };
    // Bits 0xF000187F can be set, bits 0x003E0780 are kept, and the set command clears the rest.
    // So before 0x80 and bits 0x11 give 0x91. Adding 0x90 to 0x01 gives 0x11, because 0x80 is not
    // settable. Removing takes away only settable bits, so 0xFFFFFFFF becomes 0x0FFFE780 and 0x80
    // can not be removed from 0x91.
    for (const auto& c : cases) {
        record.m_RenderFlags = c.before;
        CCommand(gi, c.opcode).Int(5).Int(static_cast<int32>(c.bits));
        gi.Frame();
        EXPECT_EQ(record.m_RenderFlags, c.after) << c.opcode << " " << std::hex << c.before << " " << c.bits;
    }

    // 51: the whole settable prefix; its flags merged as by 46.
    uint8 prefix[48] = {};
    const float position[3] = {7, 8, 9};
    const float rotation[4] = {0, 0, 1, 0};
    const float scale = 0.5f;
    const uint32 flags = 0xFFFFFFFFu;
    const uint32 colour = 0x11223344u;
    const uint32 conditions = 0x5u;
    // Offsets in the prefix: position 0, rotation 12, scale 28, flags 32, colour 36, conditions 40
    // and the state byte 44.
    std::memcpy(prefix, position, 12);
    std::memcpy(prefix + 12, rotation, 16);
    std::memcpy(prefix + 28, &scale, 4);
    std::memcpy(prefix + 32, &flags, 4);
    std::memcpy(prefix + 36, &colour, 4);
    std::memcpy(prefix + 40, &conditions, 4);
    prefix[44] = 3;
    // A value behind the state byte that must not get through: copying the block as a whole would
    // carry it into the record.
    prefix[45] = 0xEE;
    // Starting from 0, the expected flags are just the settable bits, 0xF000187F.
    record.m_RenderFlags = 0;
    record.m_InternalState = RENDERENGINE::kStateInGrid;
    CCommand(gi, RC_SET_OBJECT_STATE).Int(5).Bytes(prefix, 48);
    // Another kind under the id: nothing.
    CCommand(gi, RC_SET_OBJECT_SCALE).Int(99).Float(4.0f);
    gi.Frame();
    EXPECT_EQ(record.m_Position[0], 7.0f);
    EXPECT_EQ(record.m_Rotation[2], 1.0f);
    EXPECT_EQ(record.m_Scale, 0.5f);
    EXPECT_EQ(record.m_RenderFlags, 0xF000187Fu);
    EXPECT_EQ(record.m_Colour, colour);
    EXPECT_EQ(record.m_Conditions, conditions);
    EXPECT_EQ(record.m_StateByte, 3);
    EXPECT_EQ(record.m_InternalState, RENDERENGINE::kStateInGrid) << "the internal state is not settable";
}

// Ids are reused, so a command that waits under an id must not act on whatever object has the id
// later.
TEST(RenderCommandSetTest, ADeferredDetachIsDroppedByADeleteInTheSameFrame)
{
    CReceiverInterface gi;
    // Roots that are not valid make the detach wait, since the bounds are not known while the
    // configuration loads.
    gi.m_Configs->m_NewRootsValid = false;
    CCommand(gi, RC_CREATE_OBJECT).Int(5).Text("house.cfg");
    CCommand(gi, RC_DETACH_OBJECT).Int(5);
    CCommand(gi, RC_DELETE_OBJECT).Int(5);
    gi.Frame();
    // The detach is still in the deferred queue after the delete. It has to come to nothing when
    // it is retried.
    EXPECT_EQ(gi.DeferredCount(), 1u);
    // A new object under the id, filed at once; the old detach must not reach it.
    gi.m_Configs->m_NewRootsValid = true;
    CCommand(gi, RC_CREATE_PLACED_OBJECT).Int(5).Text("barn.cfg").Floats({8, 0, 8}).Floats({0, 0, 0, 1}).Float(1);
    gi.Frame();
    ASSERT_TRUE(gi.GetSceneGrid()->Contains(gi.Entry(5), 0));
    // Two more frames give the old detach every chance to run; the new object must stay in the
    // grid.
    gi.Frame();
    gi.Frame();
    EXPECT_TRUE(gi.GetSceneGrid()->Contains(gi.Entry(5), 0));
    EXPECT_NE(gi.Entry(5)->m_pState->m_InternalState & RENDERENGINE::kStateInGrid, 0u);
    // A detach of the valid object runs at once.
    CCommand(gi, RC_DETACH_OBJECT).Int(5);
    gi.Frame();
    EXPECT_FALSE(gi.GetSceneGrid()->Contains(gi.Entry(5), 0));
    // Grid membership and the state bit have to change together: an attach trusts the bit and
    // files nothing if it is set.
    EXPECT_EQ(gi.Entry(5)->m_pState->m_InternalState & RENDERENGINE::kStateInGrid, 0u);
}

// Follows one placed object through waiting, filing, drawing by the grid and removal.
TEST(RenderCommandSetTest, PlacedObjectsAreFiledOnceTheirConfigurationIsValid)
{
    CReceiverInterface gi;
    gi.m_Configs->m_NewRootsValid = false;
    CCommand(gi, RC_CREATE_PLACED_OBJECT).Int(5).Text("house.cfg").Floats({40, 0, 20}).Floats({0, 0, 0, 1}).Float(2);
    gi.Frame();
    CTestRoot* root = gi.Root(5);
    ASSERT_NE(root, nullptr);
    root->m_OwnData.m_Center[1] = 1.0f;
    // A box of half extent 1 around y = 1, set while the root is still loading, so the attach
    // finds it as soon as the root is valid.
    root->m_OwnData.m_Extent[0] = root->m_OwnData.m_Extent[1] = root->m_OwnData.m_Extent[2] = 1.0f;
    // Position and scale are written at once; only the filing waits.
    EXPECT_EQ(gi.Entry(5)->m_pState->m_Position[0], 40.0f);
    EXPECT_EQ(gi.Entry(5)->m_pState->m_Scale, 2.0f);
    EXPECT_FALSE(gi.GetSceneGrid()->Contains(gi.Entry(5), 0)) << "nothing is filed while loading";
    gi.Frame();
    EXPECT_FALSE(gi.GetSceneGrid()->Contains(gi.Entry(5), 0)) << "the attach is retried every frame";
    root->m_Valid = true;
    // No new command is needed: the attach deferred two frames ago succeeds in the first frame in
    // which the root is valid.
    gi.Frame();
    EXPECT_TRUE(gi.GetSceneGrid()->Contains(gi.Entry(5), 0));
    EXPECT_NE(gi.Entry(5)->m_pState->m_InternalState & RENDERENGINE::kStateInGrid, 0u);
    // A second attach finds the bit set and files nothing more.
    CCommand(gi, RC_ATTACH_OBJECT).Int(5);
    gi.Frame();

    // A filed object is drawn by the grid at end frame, without a draw command.
    CCommand(gi, RC_BEGIN_FRAME).Int(-1).Int(0);
    // Without this request the grid has no reason to collect its objects again for the frame.
    CCommand(gi, RC_REQUEST_GRID_UPDATE);
    EndFrame(gi);
    gi.Frame();
    EXPECT_EQ(root->m_Updates, 1);
    EXPECT_EQ(root->m_Renders, 1);
    EXPECT_EQ(gi.StaticCount(), 1u);

    // Removal takes it out of the grid at the centre of its world bounds.
    CCommand(gi, RC_REMOVE_OBJECT).Int(5);
    gi.Frame();
    EXPECT_TRUE(gi.IsObjectSlotFree(5));
    CCommand(gi, RC_BEGIN_FRAME).Int(-1).Int(0);
    CCommand(gi, RC_REQUEST_GRID_UPDATE);
    EndFrame(gi);
    gi.Frame();
    // The counter adds up over the frames, so still 1 means that the second frame drew nothing.
    EXPECT_EQ(gi.StaticCount(), 1u);
}

TEST(RenderCommandSetTest, WorldBoundsFollowScaleRotationAndPosition)
{
    CReceiverInterface gi;
    CCommand(gi, RC_CREATE_OBJECT).Int(5).Text("house.cfg");
    gi.Frame();
    CTestRoot* root = gi.Root(5);
    root->m_OwnData.m_Center[0] = 1.0f;
    root->m_OwnData.m_Extent[0] = 1.0f;
    root->m_OwnData.m_Extent[1] = 2.0f;
    root->m_OwnData.m_Extent[2] = 3.0f;
    // A quarter turn about y takes x to -z.
    const float half = std::sqrt(0.5f);
    // The quaternion (0, sin 45°, 0, cos 45°) is a turn by 90 degrees.
    CCommand(gi, RC_SET_OBJECT_TRANSFORM).Int(5).Floats({10, 0, 20}).Floats({0, half, 0, half}).Float(2.0f);
    gi.Frame();
    RENDERENGINE::SBounds bounds;
    gi.GetPlainObject(5)->GetWorldBounds(bounds);
    // The centre (1, 0, 0) becomes (0, 0, -2) by turn and scale, and with the position (10, 0, 20)
    // it is (10, 0, 18). The turn swaps the x and z half extents: (1, 2, 3) becomes (3, 2, 1),
    // times 2 gives (6, 4, 2).
    const float centre[3] = {10.0f, 0.0f, 18.0f};
    const float extents[3] = {6.0f, 4.0f, 2.0f};
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_NEAR(bounds.m_Centre[i], centre[i], 1e-4f) << i;
        EXPECT_NEAR(bounds.m_HalfExtents[i], extents[i], 1e-4f) << i;
    }
    // Without a configuration: the position and no extent.
    gi.GetPlainObject(5)->m_pConfig = nullptr;
    gi.GetPlainObject(5)->GetWorldBounds(bounds);
    EXPECT_EQ(bounds.m_Centre[2], 20.0f);
    EXPECT_EQ(bounds.m_HalfExtents[0], 0.0f);
    // The configuration goes back to its object, so the teardown finds the pair as it was created.
    gi.GetPlainObject(5)->m_pConfig = root;
}

TEST(RenderCommandSetTest, ASecondDrawOfAnObjectInAFrameUpdatesItOnce)
{
    CReceiverInterface gi;
    CCommand(gi, RC_CREATE_OBJECT).Int(5).Text("house.cfg");
    CCommand(gi, RC_CREATE_OBJECT).Int(6).Text("hidden.cfg");
    CCommand(gi, RC_ADD_OBJECT_FLAGS).Int(6).Int(static_cast<int32>(RENDERENGINE::kRenderFlagHidden));
    gi.Frame();
    // A flag from the configuration, not from the state record; it has to turn up in the flags
    // that the render call gets.
    gi.Root(5)->m_OwnData.m_RenderPropertyFlags = 0x20;
    BeginFrame(gi);
    // Twice a visible object, once a hidden one and once an id that nobody created.
    CCommand(gi, RC_DRAW_OBJECT).Int(5);
    CCommand(gi, RC_DRAW_OBJECT).Int(5);
    CCommand(gi, RC_DRAW_OBJECT).Int(6);
    CCommand(gi, RC_DRAW_OBJECT).Int(77);
    EndFrame(gi);
    gi.Frame();
    EXPECT_EQ(gi.Root(5)->m_Updates, 1);
    EXPECT_EQ(gi.Root(5)->m_Renders, 1);
    EXPECT_EQ(gi.Root(5)->m_LastRenderFlags, 0x20u) << "the default flags join the record's";
    EXPECT_EQ(gi.Root(6)->m_Updates, 0);
    // Every draw of a kind-0 entry counts, kept or not.
    EXPECT_EQ(gi.DrawnCount(), 3u);
    // Being drawn is what makes an object ready, which the sequence commands wait for.
    EXPECT_TRUE(gi.GetPlainObject(5)->m_Ready);
}

// A pooled entry has a state record and a group for its file but no configuration of its own. The
// group lends working instances for the time of a frame.
TEST(RenderCommandSetTest, PooledEntriesShareTheWorkingInstancesOfTheirFile)
{
    CReceiverInterface gi;
    CCommand(gi, RC_CREATE_POOLED_OBJECT).Int(5).Text("tree.cfg");
    CCommand(gi, RC_CREATE_POOLED_OBJECT).Int(6).Text("tree.cfg");
    CCommand(gi, RC_CREATE_PLACED_POOLED_OBJECT).Int(7).Text("rock.cfg").Floats({1, 0, 1}).Floats({0, 0, 0, 1}).Float(1);
    gi.Frame();
    // Entries 5 and 6 name the same file and share a group, 7 has its own.
    EXPECT_EQ(gi.GetPooledGroupCount(), 2u);
    EXPECT_EQ(gi.GetPlainObject(5), nullptr) << "a pooled entry is not a plain object";
    EXPECT_EQ(gi.Entry(5)->m_pGroup, gi.Entry(6)->m_pGroup);
    EXPECT_NE(gi.Entry(5)->m_pGroup, gi.Entry(7)->m_pGroup);
    // 37 attached through a working instance of the rock's group.
    EXPECT_TRUE(gi.GetSceneGrid()->Contains(gi.Entry(7), 0));
    // Only the rock was attached and needed bounds, so only it needed an instance. The trees wait
    // for their first draw.
    EXPECT_EQ(gi.TakeLog(), (CallLog {"create rock.cfg"}));

    BeginFrame(gi);
    // Both entries are drawn in one frame, so one instance can not serve them one after the other;
    // a second has to be made.
    CCommand(gi, RC_DRAW_OBJECT).Int(5);
    CCommand(gi, RC_DRAW_OBJECT).Int(6);
    EndFrame(gi);
    gi.Frame();
    // Two instances of the tree's group were in use at once; each keeps its configuration.
    EXPECT_EQ(gi.TakeLog(), (CallLog {"create tree.cfg", "create tree.cfg"}));
    // Two trees and the rock. The rock was not drawn by this frame, hence its 0 renders in the
    // loop below.
    ASSERT_EQ(gi.m_Configs->m_Roots.size(), 3u);
    for (CTestRoot* root : gi.m_Configs->m_Roots)
        EXPECT_EQ(root->m_Renders, root->m_File == "tree.cfg" ? 1 : 0) << root->m_File;

    // The instances came back at end frame and are used again.
    BeginFrame(gi);
    CCommand(gi, RC_DRAW_OBJECT).Int(6);
    EndFrame(gi);
    gi.Frame();
    // No create in the log: the draw took an instance that already had the configuration.
    EXPECT_TRUE(gi.TakeLog().empty());

    // 1 drops every working instance and their configurations.
    CCommand(gi, RC_TRIM_RESOURCES);
    CCommand(gi, RC_DELETE_OBJECT).Int(6);
    gi.Frame();
    CallLog log = gi.TakeLog();
    // Counted and not compared as a list, since the order of the releases is not part of the rule.
    EXPECT_EQ(std::count(log.begin(), log.end(), "release tree.cfg"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "release rock.cfg"), 1);
    EXPECT_TRUE(gi.m_Configs->m_Roots.empty());
    // Deleting one entry leaves the group for the other: entry 5 can still be drawn below and
    // loads the file again.
    EXPECT_TRUE(gi.IsObjectSlotFree(6));
    BeginFrame(gi);
    CCommand(gi, RC_DRAW_OBJECT).Int(5);
    EndFrame(gi);
    gi.Frame();
    EXPECT_EQ(gi.TakeLog(), (CallLog {"create tree.cfg"}));
}

// An object becomes ready with its first draw. A start that comes earlier is deferred and retried,
// and its start time is worked out at the retry.
TEST(RenderCommandSetTest, SequencesWaitForAReadyObject)
{
    CReceiverInterface gi;
    // The time that a relative start is added to.
    gi.m_TestEngine.m_TotalTime = 1000;
    CCommand(gi, RC_CREATE_OBJECT).Int(5).Text("ship.cfg");
    CCommand(gi, RC_START_SEQUENCE).Int(5).Int(2).Bytes("\x0c\xfe\xff\xff\x00\x00\x80\x3f", 8);
    gi.Frame();
    gi.TakeLog();
    // Not drawn yet, so not ready: the command waits under the id.
    EXPECT_EQ(gi.DeferredCount(), 1u);
    BeginFrame(gi);
    CCommand(gi, RC_DRAW_OBJECT).Int(5);
    EndFrame(gi);
    // This frame draws the object and makes it ready; the waiting start is retried in the next
    // one.
    gi.Frame();
    EXPECT_TRUE(gi.GetPlainObject(5)->m_Ready);
    gi.Frame();
    int32 start[2] = {-2000, 0};
    const float factor = 0.5f;
    // The eight bytes are a time as int32 and a factor as float. The factor's bits are copied into
    // the second word unconverted.
    std::memcpy(&start[1], &factor, 4);
    CCommand(gi, RC_START_SEQUENCE_AT).Int(5).Int(3).Bytes(start, 8);
    CCommand(gi, RC_STOP_SEQUENCE).Int(5).Int(2).Int(250);
    CCommand(gi, RC_SET_SEQUENCE_SPEED).Int(5).Int(2).Float(1.5f);
    CCommand(gi, RC_SET_CLOTH_TEXTURE).Int(5).Text("sail.dds");
    // The text travels with its terminator, so the log shows four bytes for three letters.
    CCommand(gi, RC_PUSH_CONFIG_DATA).Int(5).Int(4).Text("abc");
    gi.Frame();
    // 1000 + (-500) at the retry; a start time below 0 becomes 0.
    EXPECT_EQ(gi.TakeLog(), (CallLog {"ship.cfg start 2 500 1.000000", "ship.cfg start 3 0 0.500000",
                                      "ship.cfg stop 2 250", "ship.cfg speed 2 1.500000", "ship.cfg cloth sail.dds",
                                      "ship.cfg push 4 4"}));
}

TEST(RenderCommandSetTest, InstancingCornersArePairsOfNeighbourMaxima)
{
    CReceiverInterface gi;
    CCommand(gi, RC_CREATE_OBJECT).Int(5).Text("wall.cfg");
    gi.Frame();
    // The answer to property 29 is the number of children. With two of them the corners are set
    // twice, for index 0 and index 1.
    const int32 children = 2;
    gi.Root(5)->m_Properties[29] = std::vector<uint8>(reinterpret_cast<const uint8*>(&children),
                                                      reinterpret_cast<const uint8*>(&children) + 4);
    gi.TakeLog();
    // Ascending values, so the larger of a pair can be told from the smaller: four corners come
    // out of eight neighbours, here 4, 5, 7 and 8.
    const uint8 neighbours[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CCommand(gi, RC_SET_INSTANCING_CORNERS).Int(5).Bytes(neighbours, 8);
    gi.Frame();
    EXPECT_EQ(gi.TakeLog(),
              (CallLog {"wall.cfg child 138 6 0: 4 5 7 8", "wall.cfg child 138 6 1: 4 5 7 8"}));
}

// Queries answer through numbered replies that repeat the tag and the ids, while edits and saves
// go to the configuration and show up in the log.
TEST(RenderCommandSetTest, PickingPropertiesAndSavingAnswer)
{
    CReceiverInterface gi;
    CCommand(gi, RC_CREATE_OBJECT).Int(5).Text("house.cfg");
    gi.Frame();
    CTestRoot* root = gi.Root(5);
    // Two bytes are stored, of which the reply recorder shows the first one.
    root->m_Properties[4] = {'p', 'q'};
    gi.TakeLog();
    CCommand(gi, RC_PICK_OBJECT).Int(1).Int(5).Floats({3, 4});
    CCommand(gi, RC_QUERY_OBJECT_PROPERTY).Int(2).Int(5).Int(4);
    // The object has no property 99: no reply with the tag 3 arrives, so a caller must not wait
    // for one.
    CCommand(gi, RC_QUERY_OBJECT_PROPERTY).Int(3).Int(5).Int(99);
    // The index 0x10002 does not fit into 16 bits; the reply has to bring it back whole as 65538.
    CCommand(gi, RC_QUERY_OBJECT_CHILD_PROPERTY).Int(4).Int(5).Int(3).Int(0x10002).Int(7);
    CCommand(gi, RC_SET_OBJECT_ROOT_PROPERTY).Int(5).Int(16).Int(0x80);
    // Sent as group 3, index 1, property 90; the log prints the property first.
    CCommand(gi, RC_SET_OBJECT_CHILD_PROPERTY).Int(5).Int(3).Int(1).Int(90).Bytes("\x01\x02", 2);
    CCommand(gi, RC_SAVE_OBJECT_CONFIG).Int(6).Int(5);
    CCommand(gi, RC_SAVE_OBJECT_CONFIG_AS).Int(7).Int(5).Text("copy.cfg");
    // Nothing has the id 42. The save still answers under its tag, but no save is logged.
    CCommand(gi, RC_SAVE_OBJECT_CONFIG).Int(8).Int(42);
    CCommand(gi, RC_UNLOAD_CONFIG_FILE).Text("old.cfg");
    gi.m_Configs->m_Pending = 4;
    CCommand(gi, RC_QUERY_PENDING_CREATIONS).Int(9);
    gi.Frame();
    // The replies come in the order of the commands.
    EXPECT_EQ(gi.m_Received, (std::vector<std::string> {"22:1,5:\xFF", "4:2,5,4:p", "5:4,5,3,65538,7:\x03", "6:6,5",
                                                        "6:7,5", "6:8,42", "1:9,4"}));
    EXPECT_EQ(gi.TakeLog(), (CallLog {"house.cfg set 16 4", "house.cfg child 90 3 1: 1 2", "save house.cfg as (same)",
                                      "save house.cfg as copy.cfg", "unload old.cfg"}));
    EXPECT_FALSE(gi.GetPlainObject(5)->m_Ready) << "a property edit makes the object prepare again";
}

TEST(RenderCommandSetTest, APickThatMissesAnswersTheLargestFloat)
{
    // Keeps the three floats of reply 22, where the plain test interface records only a short
    // text.
    struct CPickInterface : CReceiverInterface
    {
        void OnReply22(int32 tag, int32 id, const uint8* data) override
        {
            m_Tag = tag;
            m_Id = id;
            // Copied at once, since the pointer leads into the reply's data.
            std::memcpy(m_Point, data, sizeof(m_Point));
        }
        int32 m_Tag = 0;
        int32 m_Id = 0;
        float m_Point[3] = {};
    };
    for (bool hits : {false, true}) {
        CPickInterface gi;
        CCommand(gi, RC_CREATE_OBJECT).Int(5).Text("house.cfg");
        // Away from the origin: a point given relative to the object would have x = 3 - 10 = -7
        // and not 3.
        CCommand(gi, RC_SET_OBJECT_POSITION).Int(5).Floats({10, 0, 0});
        gi.Frame();
        gi.Root(5)->m_Hits = hits;
        CCommand(gi, RC_PICK_OBJECT).Int(1).Int(5).Floats({3, 4});
        gi.Frame();
        EXPECT_EQ(gi.m_Tag, 1);
        EXPECT_EQ(gi.m_Id, 5);
        // The ray runs from (3, 4, 0) to (3, 4, 100); the recording root hits half-way.
        const float expected[3] = {hits ? 3.0f : 3.4028235e38f, hits ? 4.0f : 3.4028235e38f,
                                   hits ? 50.0f : 3.4028235e38f};
        for (int32 i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(gi.m_Point[i], expected[i]) << hits << " " << i;
    }
}

// A wait blocks the frame, so it needs a limit: an object that never loads must not hang the
// renderer.
TEST(RenderCommandSetTest, WaitingForAnObjectIsBounded)
{
    CReceiverInterface gi;
    gi.m_Configs->m_NewRootsValid = false;
    CCommand(gi, RC_CREATE_OBJECT).Int(5).Text("slow.cfg");
    CCommand(gi, RC_WAIT_FOR_OBJECT).Int(5);
    // Comes back after the limit set in the constructor although the root is still not valid.
    gi.Frame();
    EXPECT_EQ(gi.m_Configs->m_PreRenders, 0) << "no PreRender for a configuration that never became valid";
    gi.Root(5)->m_Valid = true;
    CCommand(gi, RC_WAIT_FOR_OBJECT).Int(5);
    CCommand(gi, RC_WAIT_FOR_OBJECT).Int(6);
    gi.Frame();
    // One call for object 5. The wait for 6, which does not exist, adds none.
    EXPECT_EQ(gi.m_Configs->m_PreRenders, 1);
}

TEST(RenderCommandSetTest, UnprojectedPointsComeBackInPairs)
{
    struct CUnprojectInterface : CReceiverInterface
    {
        void OnReply3(int32 tag, int32 count, const uint8* data) override
        {
            m_Tag = tag;
            // Each screen point gives two world points of three floats, one at the near and one at
            // the far end of its ray.
            m_Points.assign(static_cast<size_t>(count) * 6, 0.0f);
            std::memcpy(m_Points.data(), data, m_Points.size() * sizeof(float));
        }
        int32 m_Tag = 0;
        std::vector<float> m_Points;
    };
    CUnprojectInterface gi;
    // The count says three, the list holds two points: two answer.
    CCommand(gi, RC_UNPROJECT_POINTS).Int(8).Int(3).Floats({1.75f, 2.25f, -3.5f, 4.0f});
    gi.Frame();
    EXPECT_EQ(gi.m_Tag, 8);
    // Screen coordinates are cut to whole pixels towards zero: 1.75 becomes 1 and -3.5 becomes -3,
    // not -4. The depths 0 and 1 come out as 0 and 100 through the test device.
    EXPECT_EQ(gi.m_Points, (std::vector<float> {1, 2, 0, 1, 2, 100, -3, 4, 0, -3, 4, 100}));
}

// A release frees the id at once but keeps the object until the frame's bracket closes, as
// commands recorded earlier in the frame may still refer to it.
TEST(RenderCommandSetTest, FontsTexturesAndVideosAreFreedAtTheEndOfTheFrame)
{
    CReceiverInterface gi;
    gi.m_Gui->SetMiniMap(std::make_unique<CMiniMap>());
    SFontDescription font {};
    font.m_Word = 12;
    SFontDescription failing {};
    // The test GUI manager refuses a font with this word, so id 2 must stay free.
    failing.m_Word = 0xDEAD;
    CCommand(gi, RC_CREATE_FONT).Int(1).Bytes(&font, sizeof(font));
    CCommand(gi, RC_CREATE_FONT).Int(2).Bytes(&failing, sizeof(failing));
    CCommand(gi, RC_SET_FONT_WORD).Int(1).Int(33);
    CCommand(gi, RC_LOAD_TEXTURE).Int(3).Text("wood.dds");
    CCommand(gi, RC_LOAD_TEXTURE_W).Int(4).Wide(u"stone.dds");
    CCommand(gi, RC_LOAD_TEXTURE).Int(5).Text("missing.dds");
    CCommand(gi, RC_CREATE_VIDEO).Int(6).Text("intro.bik").Int(2).Float(0.5f);
    CCommand(gi, RC_CREATE_RENDER_TARGET).Int(7).Int(256).Int(128).Int(3);
    gi.Frame();
    EXPECT_TRUE(gi.IsObjectSlotFree(2));
    EXPECT_TRUE(gi.IsObjectSlotFree(5)) << "a texture that did not load leaves the id free";
    ASSERT_NE(gi.GetObjectOfKind(1, 3), nullptr);
    // The command changes the font that already exists; the 33 also starts each text line in the
    // log below.
    EXPECT_EQ(static_cast<CGUIFont*>(gi.GetObjectOfKind(1, 3))->GetDescription().OutlineColour, 33u);
    ASSERT_NE(gi.GetObjectOfKind(7, 5), nullptr);
    EXPECT_EQ(gi.m_Textures->GetPooledRenderTargetCount(), 1u);
    gi.TakeLog();

    BeginFrame(gi);
    // Ids of a wrong kind are handled differently. Setting a plain texture with the font's id sets
    // none, while the commands for the previous texture and the render target do nothing at all,
    // nor does the combined one when its texture is free.
    CCommand(gi, RC_SET_GUI_TEXTURE).Int(3);
    CCommand(gi, RC_SET_GUI_TEXTURE).Int(1);
    CCommand(gi, RC_SET_GUI_TEXTURE_WITH_PREVIOUS).Int(4);
    CCommand(gi, RC_SET_GUI_TEXTURE_WITH_PREVIOUS).Int(7);
    CCommand(gi, RC_SET_GUI_RENDER_TARGET).Int(7);
    CCommand(gi, RC_SET_GUI_RENDER_TARGET).Int(3);
    CCommand(gi, RC_SET_GUI_RENDER_TARGET_AND_TEXTURE).Int(7).Int(4);
    CCommand(gi, RC_SET_GUI_RENDER_TARGET_AND_TEXTURE).Int(7).Int(5);
    CCommand(gi, RC_DRAW_TEXT).Int(1).Wide(u"Hi").Floats({5, 6}).Int(7);
    CCommand(gi, RC_DRAW_TEXT_SCALED).Int(1).Wide(u"Yo").Floats({1, 2}).Int(8).Float(2).Float(3);
    // The device doubles x and y, so the text appears at (20, 40).
    CCommand(gi, RC_DRAW_TEXT_AT_WORLD_POSITION).Int(1).Wide(u"W").Floats({10, 20, 30}).Int(9);
    // Id 3 is a texture here, so no line is logged.
    CCommand(gi, RC_DRAW_TEXT).Int(3).Wide(u"not a font").Floats({0, 0}).Int(0);
    // Released in the frame: the frame may still use them.
    CCommand(gi, RC_RELEASE_FONT).Int(1);
    CCommand(gi, RC_RELEASE_TEXTURE).Int(3);
    CCommand(gi, RC_RELEASE_VIDEO).Int(6);
    CCommand(gi, RC_RELEASE_RENDER_TARGET).Int(7);
    // The id is free by now, so the texture is not queued a second time; it is deleted once below.
    CCommand(gi, RC_RELEASE_TEXTURE).Int(3);
    // The bracket stays open over this frame. The ids are free afterwards, but the log holds no
    // release yet.
    gi.Frame();
    EXPECT_EQ(gi.TakeLog(), (CallLog {"texture wood.dds", "texture none", "texture with previous wide stone.dds",
                                      "target", "target and texture wide stone.dds",
                                      "text 33 Hi 5.000000 6.000000 7 1.000000 1.000000",
                                      "text 33 Yo 1.000000 2.000000 8 2.000000 3.000000",
                                      "text 33 W 20.000000 40.000000 9 1.000000 1.000000"}));
    for (int32 id : {1, 3, 6, 7})
        EXPECT_TRUE(gi.IsObjectSlotFree(id)) << id;
    EndFrame(gi);
    gi.Frame();
    // In the order in which the releases were written: font, texture, video, render target.
    EXPECT_EQ(gi.TakeLog(), (CallLog {"font released", "release texture wood.dds", "texture deleted wood.dds",
                                      "video closed", "video released", "video deleted", "render target deleted"}));
    EXPECT_EQ(gi.m_Textures->GetPooledRenderTargetCount(), 0u);
    // The remaining texture goes the same way, and the empty bracket lets its release run.
    CCommand(gi, RC_RELEASE_TEXTURE).Int(4);
    BeginFrame(gi);
    EndFrame(gi);
    gi.Frame();
}

// A size query is deferred while its texture loads. It ends in one of three ways: with an answer,
// dropped by a release, or still waiting because nothing has the id.
TEST(RenderCommandSetTest, TextureSizesAnswerOnceTheTextureHasLoaded)
{
    CReceiverInterface gi;
    // Textures under these names count as loading until the list is cleared.
    gi.m_Textures->m_Loading = {"a.dds", "b.dds"};
    CCommand(gi, RC_LOAD_TEXTURE).Int(3).Text("a.dds");
    CCommand(gi, RC_LOAD_TEXTURE).Int(4).Text("b.dds");
    CCommand(gi, RC_QUERY_TEXTURE_SIZE).Int(10).Int(3);
    CCommand(gi, RC_QUERY_TEXTURE_SIZE).Int(11).Int(4);
    // A texture that never loaded: its query waits until the id is released.
    CCommand(gi, RC_QUERY_TEXTURE_SIZE).Int(12).Int(5);
    gi.Frame();
    // Released while it still loads: the pending query is dropped.
    CCommand(gi, RC_RELEASE_TEXTURE).Int(4);
    gi.Frame();
    EXPECT_TRUE(gi.m_Received.empty());
    gi.m_Textures->m_Loading.clear();
    gi.Frame();
    // Tag, id, width and height. The query with the tag 11 is missing, because its texture was
    // released before it finished loading.
    EXPECT_EQ(gi.m_Received, (std::vector<std::string> {"16:10,3,64,32"}));
    gi.Frame();
    gi.Frame();
    // An answered query is gone from the deferred queue; it does not answer again in later frames.
    EXPECT_EQ(gi.m_Received.size(), 1u);
    EXPECT_EQ(gi.DeferredCount(), 1u) << "only the query of the free id still waits";
    CCommand(gi, RC_RELEASE_TEXTURE).Int(3);
    BeginFrame(gi);
    EndFrame(gi);
    gi.Frame();
}

TEST(RenderCommandSetTest, VideosAnswerTheirSizeDurationAndEnd)
{
    struct CVideoInterface : CReceiverInterface
    {
        // Turns the three int32 values of reply 19 into text: width, height and duration in
        // milliseconds.
        void OnReply19(int32 tag, const uint8* data) override
        {
            int32 info[3];
            std::memcpy(info, data, sizeof(info));
            m_Info.push_back(std::to_string(tag) + ":" + std::to_string(info[0]) + "," + std::to_string(info[1]) +
                             "," + std::to_string(info[2]));
        }
        std::vector<std::string> m_Info;
    };
    CVideoInterface gi;
    CCommand(gi, RC_CREATE_VIDEO).Int(6).Text("intro.bik").Int(2).Float(0.5f);
    CCommand(gi, RC_CREATE_VIDEO).Int(7).Text("missing.bik").Int(0).Float(1.0f);
    CCommand(gi, RC_QUERY_VIDEO_INFO).Int(1).Int(6);
    // Any byte other than 0 pauses.
    CCommand(gi, RC_PAUSE_VIDEO).Int(6).Byte(5);
    CCommand(gi, RC_DRAW_VIDEO).Int(6).Float(0).Float(0).Float(640).Float(480).Floats({0, 0}).Floats({1, 1}).Int(-1);
    gi.Frame();
    auto* video = static_cast<CVideoTexture*>(gi.GetObjectOfKind(6, 17));
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->IsPaused());
    // A video that can not be opened leaves its id free, as a texture does.
    EXPECT_TRUE(gi.IsObjectSlotFree(7));
    // 300 frames at 30000 / 1001 frames per second.
    EXPECT_EQ(gi.m_Info, (std::vector<std::string> {"1:640,480,10010"}));
    EXPECT_TRUE(gi.m_Received.empty()) << "a running video answers no end";
    // From here on the GUI manager reports a drawn video as ended, which makes the draw answer
    // with reply 18 and the video's id.
    gi.m_Gui->m_VideosEnded = true;
    CCommand(gi, RC_DRAW_VIDEO).Int(6).Float(0).Float(0).Float(640).Float(480).Floats({0, 0}).Floats({1, 1}).Int(-1);
    // Closes the video behind the table's back: the entry is still there, but size and duration
    // now come back as zeros.
    video->m_Open = false;
    CCommand(gi, RC_QUERY_VIDEO_INFO).Int(2).Int(6);
    // Would resume an open video.
    CCommand(gi, RC_PAUSE_VIDEO).Int(6).Byte(0);
    gi.Frame();
    EXPECT_EQ(gi.m_Received, (std::vector<std::string> {"18:6"}));
    EXPECT_EQ(gi.m_Info.back(), "2:0,0,0");
    EXPECT_TRUE(video->IsPaused()) << "a closed video is not paused or resumed";
    CCommand(gi, RC_RELEASE_VIDEO).Int(6);
    BeginFrame(gi);
    EndFrame(gi);
    gi.Frame();
}

// Each command's arguments have to reach the GUI manager in their places; the log prints the ones
// that differ.
TEST(RenderCommandSetTest, GuiDrawingReachesTheGuiManager)
{
    CReceiverInterface gi;
    CCommand(gi, RC_LOAD_TEXTURE).Int(3).Text("line.dds");
    gi.Frame();
    gi.TakeLog();
    uint8 quad[128] = {};
    // The mark is in the last byte, so it only arrives if the whole block does. The minimap record
    // below is marked the same way.
    quad[127] = 42;
    uint8 rectangle[16] = {9};
    uint8 minimap[16] = {};
    minimap[15] = 77;
    // 69 bytes are two lines of 32 and a rest of 5. The count of 5 sent with them is therefore cut
    // to 69 / 32 = 2.
    std::vector<uint8> lines(32 * 2 + 5, 0);
    CCommand(gi, RC_SET_GUI_MODE).Int(10);
    CCommand(gi, RC_SET_GUI_COLOUR).Int(0x7F);
    CCommand(gi, RC_ADD_GUI_QUAD).Bytes(quad, 128);
    // The count is held to the lines the list carries.
    CCommand(gi, RC_DRAW_GUI_LINES).Int(5).Bytes(lines.data(), static_cast<uint32>(lines.size())).Int(1).Int(1).Int(3).Int(4);
    // The second number after the lines decides whether the texture is used: with 0 the log shows
    // none, although id 3 is given again.
    CCommand(gi, RC_DRAW_GUI_LINES).Int(1).Bytes(lines.data(), 32).Int(2).Int(0).Int(3).Int(5);
    CCommand(gi, RC_SET_GUI_CLIP_RECT).Bytes(rectangle, 16);
    CCommand(gi, RC_RESET_GUI_CLIP_RECT);
    CCommand(gi, RC_DRAW_MINIMAP).Float(1).Float(2).Float(3).Float(4).Byte(5).Float(6).Byte(7).Byte(8).Bytes(minimap, 16);
    gi.Frame();
    EXPECT_EQ(gi.TakeLog(), (CallLog {"mode 10", "colour 127", "quad 42", "lines 2 line.dds 1 4", "lines 1 none 2 5",
                                      "clip 9", "clip reset", "minimap 1.000000 4.000000 5 8 77"}));
    CCommand(gi, RC_RELEASE_TEXTURE).Int(3);
    BeginFrame(gi);
    EndFrame(gi);
    gi.Frame();
}

TEST(RenderCommandSetTest, MinimapPingsAreAddedUpdatedAndRemovedById)
{
    CReceiverInterface gi;
    // A 24-byte record of the command's list with the ping at its start; the marker in x later
    // tells which record took effect. Action 0 adds, 1 updates and 2 removes.
    auto record = [](int32 action, uint8 marker) {
        PingEntry ping;
        ping.x = marker;
        ping.action = action;
        std::vector<uint8> bytes(24, 0);
        std::memcpy(bytes.data(), &ping, sizeof(ping));
        return bytes;
    };
    // The ids and the records are two parallel lists behind one count: record number n belongs to
    // id number n.
    auto update = [&](std::initializer_list<int32> ids, std::initializer_list<std::vector<uint8>> records) {
        std::vector<uint8> all;
        for (const auto& r : records)
            all.insert(all.end(), r.begin(), r.end());
        CCommand(gi, RC_UPDATE_MINIMAP_ENTRIES)
            .Int(static_cast<int32>(ids.size()))
            .Ints(ids)
            .Bytes(all.data(), static_cast<uint32>(all.size()));
    };
    // Without a minimap nothing happens.
    update({20}, {record(0, 1)});
    gi.Frame();
    EXPECT_TRUE(gi.IsObjectSlotFree(20));
    gi.m_Gui->SetMiniMap(std::make_unique<CMiniMap>());
    CMiniMap* miniMap = gi.m_Gui->GetMiniMap();
    update({20, 21, 22}, {record(0, 1), record(0, 2), record(9, 3)});
    gi.Frame();
    // Three ids were sent but only two pings exist, as the third has the action 9.
    EXPECT_EQ(miniMap->GetPings().Active().size(), 2u);
    EXPECT_TRUE(gi.IsObjectSlotFree(22)) << "an unknown action is skipped";
    // Handled in order: 20 gets x = 5, 21 goes, and the add for 20 finds the id taken. Had the add
    // won, x would be 6.
    update({20, 21, 20}, {record(1, 5), record(2, 0), record(0, 6)});
    gi.Frame();
    auto* entry = static_cast<PingEntry*>(gi.GetObjectOfKind(20, 16));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->x, 5.0f) << "an add on a taken id does nothing";
    EXPECT_TRUE(gi.IsObjectSlotFree(21));
    EXPECT_EQ(miniMap->GetPings().Active().size(), 1u);
    // The id list alone is enough to remove entries; no records follow.
    CCommand(gi, RC_CLEAR_MINIMAP_ENTRIES).Int(1).Ints({20});
    gi.Frame();
    EXPECT_TRUE(gi.IsObjectSlotFree(20));
    EXPECT_TRUE(miniMap->GetPings().Active().empty());
}

// Without an ambient map the command is consumed and has no effect.
TEST(RenderCommandSetTest, TheAmbientMapSwitchNeedsAnAmbientMap)
{
    CReceiverInterface gi;
    CCommand(gi, RC_SET_AMBIENT_MAP_ENABLED).Byte(0);
    gi.Frame();
    gi.m_Lights->SetAmbientMap(std::make_unique<CAmbientMap>());
    CCommand(gi, RC_SET_AMBIENT_MAP_ENABLED).Byte(0);
    gi.Frame();
    EXPECT_FALSE(gi.m_Lights->GetAmbientMap()->m_Enabled);
    // Any byte other than 0 switches it on.
    CCommand(gi, RC_SET_AMBIENT_MAP_ENABLED).Byte(2);
    gi.Frame();
    EXPECT_TRUE(gi.m_Lights->GetAmbientMap()->m_Enabled);
}

// Checks each command alone: written inside the bracket it must have no effect, even after the
// bracket has closed; written again outside, it must work.
TEST(RenderCommandSetTest, EachCameraAndLightChangeWaitsForTheEndOfTheFrame)
{
    const SCameraProjection projection {{0.0f, 0.75f, 1.0f, 1000.0f, 0.0f, 0.0f}};
    const SCameraPlacement placement = Placement(1.0f, 2.0f);
    const SCameraPlacement moved = Placement(5.0f, 2.0f);
    const SLightDescription point = Light(0);
    SLightDescription other = Light(0);
    other.m_Ambient[0] = 3.0f;
    struct SCase
    {
        int32 opcode;
        // True once the change took effect.
        bool (*changed)(CReceiverInterface&);
    };
    const SCase cases[] = {
        {RC_DELETE_CAMERA, [](CReceiverInterface& gi) { return gi.IsObjectSlotFree(1); }},
        {RC_UPDATE_CAMERA,
         [](CReceiverInterface& gi) { return static_cast<CCamera*>(gi.GetObjectOfKind(1, 14))->GetPosition()[0] == 5.0f; }},
        {RC_SET_CURRENT_CAMERA, [](CReceiverInterface& gi) { return gi.m_Cameras->m_pCurrentCamera != nullptr; }},
        {RC_DELETE_LIGHT, [](CReceiverInterface& gi) { return gi.IsObjectSlotFree(2); }},
        {RC_UPDATE_LIGHT,
         [](CReceiverInterface& gi) {
             // The update is recognised by an ambient value that the light was not created with.
             return static_cast<CLight*>(gi.GetObjectOfKind(2, 13))->m_Description.m_Ambient[0] == 3.0f;
         }},
        {RC_SWITCH_LIGHT_ON, [](CReceiverInterface& gi) { return !gi.m_Lights->GetPointLights().empty(); }},
        {RC_SWITCH_LIGHT_OFF, [](CReceiverInterface& gi) { return gi.m_Lights->GetPointLightChanges() == 2; }},
    };
    for (const SCase& c : cases) {
        // A new interface for each case, so no change of one command can be taken for another's.
        CReceiverInterface gi;
        CCommand(gi, RC_CREATE_CAMERA).Int(1).Bytes(&placement, 52).Bytes(&projection, 24);
        CCommand(gi, RC_CREATE_LIGHT).Int(2).Bytes(&point, 108);
        // Switching off has an effect only on a lit light. Going on is change 1 and going off
        // change 2, the number this case looks for.
        if (c.opcode == RC_SWITCH_LIGHT_OFF)
            CCommand(gi, RC_SWITCH_LIGHT_ON).Int(2);
        gi.Frame();
        auto write = [&] {
            CCommand command(gi, c.opcode);
            // Relies on the order of the opcodes: those up to RC_SET_CURRENT_CAMERA are the
            // camera's and take id 1, the later ones take the light's id 2.
            command.Int(c.opcode <= RC_SET_CURRENT_CAMERA ? 1 : 2);
            if (c.opcode == RC_UPDATE_CAMERA)
                command.Bytes(&moved, 52).Bytes(&projection, 24);
            if (c.opcode == RC_UPDATE_LIGHT)
                command.Bytes(&other, 108);
        };
        BeginFrame(gi);
        write();
        EndFrame(gi);
        gi.Frame();
        // The frame is finished here and the command still shows no effect, so it was dropped and
        // not put off.
        EXPECT_FALSE(c.changed(gi)) << c.opcode << " inside the frame bracket";
        write();
        gi.Frame();
        EXPECT_TRUE(c.changed(gi)) << c.opcode << " after the frame bracket";
    }
}

TEST(RenderCommandSetTest, APooledRenderTargetStaysUsableUntilTheEndOfTheFrame)
{
    CReceiverInterface gi;
    CCommand(gi, RC_CREATE_RENDER_TARGET).Int(7).Int(256).Int(128).Int(3);
    gi.Frame();
    ASSERT_NE(gi.GetObjectOfKind(7, 5), nullptr);
    BeginFrame(gi);
    CCommand(gi, RC_SET_GUI_RENDER_TARGET).Int(7);
    // Takes the id away between two uses. The first use is logged, the second finds nothing under
    // the id.
    CCommand(gi, RC_RELEASE_RENDER_TARGET).Int(7);
    CCommand(gi, RC_SET_GUI_RENDER_TARGET).Int(7);
    gi.Frame();
    EXPECT_EQ(gi.TakeLog(), (CallLog {"target"})) << "released, the id no longer names it";
    // The target is still in the pool while the bracket is open, so what the first use set remains
    // usable.
    EXPECT_EQ(gi.m_Textures->GetPooledRenderTargetCount(), 1u);
    EndFrame(gi);
    gi.Frame();
    EXPECT_EQ(gi.TakeLog(), (CallLog {"render target deleted"}));
    EXPECT_EQ(gi.m_Textures->GetPooledRenderTargetCount(), 0u);
    // The pool entry comes back for the next target.
    CCommand(gi, RC_CREATE_RENDER_TARGET).Int(8).Int(16).Int(16).Int(1);
    gi.Frame();
    EXPECT_EQ(gi.m_Textures->GetPooledRenderTargetCount(), 1u);
}

// Drawing may be split over worker threads, but order and number of the calls must not depend on
// that.
TEST(RenderCommandSetTest, DrawnObjectsGiveTheSameResultsWithAndWithoutWorkerThreads)
{
    for (bool threads : {false, true}) {
        CReceiverInterface gi;
        gi.UseJobScheduler(threads);
        const int32 count = 450;
        for (int32 id = 0; id < count; ++id)
            CCommand(gi, RC_CREATE_OBJECT).Int(id).Text("unit.cfg");
        gi.Frame();
        for (int32 frame = 1; frame <= 2; ++frame) {
            BeginFrame(gi);
            for (int32 id = 0; id < count; ++id) {
                // A different value each frame, so the objects do change between the draws.
                CCommand(gi, RC_SET_OBJECT_CONDITIONS).Int(id).Int(frame);
                CCommand(gi, RC_DRAW_OBJECT).Int(id);
            }
            EndFrame(gi);
            gi.Frame();
            ASSERT_EQ(gi.GetFrameObjects().size(), static_cast<size_t>(count));
            for (int32 id = 0; id < count; ++id) {
                // The frame's list keeps the order of the draw commands, with or without threads.
                ASSERT_EQ(gi.GetFrameObjects()[static_cast<size_t>(id)], gi.GetPlainObject(id)) << id;
                // One update per frame and object: fewer would mean that a job skipped one, more
                // that two jobs took the same.
                ASSERT_EQ(gi.Root(id)->m_Updates, frame) << threads << " " << id;
                ASSERT_EQ(gi.Root(id)->m_Renders, frame) << threads << " " << id;
            }
        }
        // 450 draws in each of two frames make 900.
        EXPECT_EQ(gi.DrawnCount(), 2u * count);
    }
}

// The marker check of the decoder test once more, now with the managers installed, so the commands
// run their handlers instead of stopping at a missing receiver.
TEST(RenderCommandSetTest, EveryOpcodeKeepsTheStreamInStepWithEveryReceiverInPlace)
{
    CReceiverInterface gi;
    gi.m_Gui->SetMiniMap(std::make_unique<CMiniMap>());
    gi.m_Lights->SetAmbientMap(std::make_unique<CAmbientMap>());
    for (int32 opcode = 0; opcode < kRenderCommandCount; ++opcode) {
        // The markers 1000 to 1233 differ for each opcode, so a stale one is noticed.
        WriteRowThenMarker(gi.GetWriterQueue(), opcode, 1000 + opcode);
        gi.Frame();
        ASSERT_EQ(gi.Word1(), 1000 + opcode) << GetRenderCommandRow(opcode)->m_Name;
    }
}

TEST(RenderCommandSetTest, TrimmingInsideTheFrameBracketWaitsForTheEndOfTheFrame)
{
    CReceiverInterface gi;
    // Adds the render calls to the log, which makes their order relative to the releases visible.
    gi.m_Configs->m_LogRenders = true;
    CCommand(gi, RC_CREATE_POOLED_OBJECT).Int(5).Text("tree.cfg");
    gi.Frame();
    BeginFrame(gi);
    CCommand(gi, RC_DRAW_OBJECT).Int(5);
    CCommand(gi, RC_TRIM_RESOURCES);
    // The frame ends with the bracket still open: the instance was created for the draw, but
    // neither rendered nor trimmed.
    gi.Frame();
    EXPECT_EQ(gi.TakeLog(), (CallLog {"create tree.cfg"})) << "the frame's instance is still in use";
    EndFrame(gi);
    gi.Frame();
    // Rendering has to come before the release; the other way round the frame would finish an
    // instance that has lost its configuration.
    EXPECT_EQ(gi.TakeLog(), (CallLog {"tree.cfg render", "release tree.cfg", "root destroyed tree.cfg"}));
}

// The frame's list holds plain pointers, and pools reuse objects. Without care a deleted object
// that is reused in the same frame would be finished twice, once for its old draw and once for the
// new one.
TEST(RenderCommandSetTest, AnObjectDeletedAfterItsDrawIsNotFinishedByTheFrame)
{
    for (bool threads : {false, true}) {
        CReceiverInterface gi;
        gi.UseJobScheduler(threads);
        const int32 count = 450;
        for (int32 id = 0; id < count; ++id)
            CCommand(gi, RC_CREATE_OBJECT).Int(id).Text(id == 10 ? "old.cfg" : "unit.cfg");
        gi.Frame();
        // Kept only to compare addresses later.
        RENDERENGINE::CObject* deleted = gi.GetPlainObject(10);
        BeginFrame(gi);
        for (int32 id = 0; id < count; ++id)
            CCommand(gi, RC_DRAW_OBJECT).Int(id);
        // The pools hand the deleted object and its record to the next create.
        CCommand(gi, RC_DELETE_OBJECT).Int(10);
        CCommand(gi, RC_CREATE_OBJECT).Int(1000).Text("new.cfg");
        // The same object as the one drawn under id 10, now under id 1000 and with another
        // configuration.
        CCommand(gi, RC_DRAW_OBJECT).Int(1000);
        EndFrame(gi);
        gi.Frame();
        CallLog log = gi.TakeLog();
        EXPECT_NE(std::find(log.begin(), log.end(), "release old.cfg"), log.end()) << threads;
        ASSERT_EQ(gi.GetPlainObject(1000), deleted) << "the object came back from the pool";
        // The delete blanks the old place in the list and does not close the gap, so the other
        // indices stay as they are.
        EXPECT_EQ(gi.GetFrameObjects()[10], nullptr);
        EXPECT_EQ(gi.GetFrameObjects().back(), deleted);
        EXPECT_EQ(gi.Root(1000)->m_Renders, 1) << threads << ": finished once, for its own draw";
        EXPECT_EQ(gi.Root(1000)->m_Updates, 1) << threads;
        // The neighbour in the list is finished as usual.
        EXPECT_EQ(gi.Root(11)->m_Renders, 1) << threads;
    }
}

// The grid finds an object by the centre of its bounds. If those have changed since filing, a
// search at the current centre looks in the wrong cell and leaves a dangling entry behind.
TEST(RenderObjectGridTest, AnObjectWhoseBoundsMovedIsRemovedAtTheCentreItWasFiledAt)
{
    // The three commands that take an object out of the grid.
    for (int32 opcode : {RC_DETACH_OBJECT, RC_REMOVE_OBJECT, RC_DELETE_OBJECT}) {
        CReceiverInterface gi;
        CCommand(gi, RC_CREATE_PLACED_OBJECT).Int(5).Text("house.cfg").Floats({8, 0, 8}).Floats({0, 0, 0, 1}).Float(1);
        gi.Frame();
        RENDERENGINE::CBaseObject* entry = gi.Entry(5);
        ASSERT_TRUE(gi.GetSceneGrid()->Contains(entry, 0));
        // The configuration's box moved the bounds' centre into another level-0 cell.
        gi.Root(5)->m_OwnData.m_Center[0] = 40.0f;
        // The centre was filed at x = 8 and would now be computed as 8 + 40 = 48.
        CCommand(gi, opcode).Int(5);
        gi.Frame();
        EXPECT_FALSE(gi.GetSceneGrid()->Contains(entry, 0)) << opcode;
        // The only object is gone, so the grid must not keep any empty node either.
        EXPECT_EQ(gi.GetSceneGrid()->GetRoot(), nullptr) << opcode;
    }
}

// The grid collects by position alone; the hidden flag is looked at later, when the collected
// object would be drawn.
TEST(RenderObjectGridTest, AHiddenObjectStaysFiledButIsNotDrawn)
{
    CReceiverInterface gi;
    CCommand(gi, RC_CREATE_PLACED_OBJECT).Int(5).Text("house.cfg").Floats({8, 0, 8}).Floats({0, 0, 0, 1}).Float(1);
    CCommand(gi, RC_ADD_OBJECT_FLAGS).Int(5).Int(static_cast<int32>(RENDERENGINE::kRenderFlagHidden));
    gi.Frame();
    CCommand(gi, RC_BEGIN_FRAME).Int(-1).Int(0);
    CCommand(gi, RC_REQUEST_GRID_UPDATE);
    EndFrame(gi);
    gi.Frame();
    EXPECT_TRUE(gi.GetSceneGrid()->Contains(gi.Entry(5), 0));
    // The flag stops the update too, not only the render call.
    EXPECT_EQ(gi.Root(5)->m_Updates, 0);
    EXPECT_EQ(gi.Root(5)->m_Renders, 0);
    EXPECT_EQ(gi.StaticCount(), 1u) << "collected by the grid all the same";
}
