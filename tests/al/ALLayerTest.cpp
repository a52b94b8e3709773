// The layer started by InitAL on the headless Direct3D 9 front: what its
// start sends, and what a frame hands the render side (camera, lights,
// clock, quality record, gamma) read back from the engine.

#include "al/ALImplementation.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/effects/LightManager.h"
#include "render/overlays/DebugManager.h"
#include "render/environment/CameraManager.h"
#include "render/environment/GroundEffectManager.h"
#include "render/environment/SkyManager.h"
#include "tests/al/HeadlessLayerTest.h"
#include "tests/al/RenderQueueDecoder.h"
#include "tests/platform/ManualClock.h"
#include "tests/render/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The expected camera, light and preset values below come from these data files and have to change
// along with them.
const std::string kData = std::string(QUOR_GAME_DIR) + "/data/config/engine/";

using CLayer = CALImplementation;

// Starts a layer through InitAL and checks it from two sides. ScreenFrame lets Update run the
// engine, after which the tests read the engine's managers and settings; an Update whose first
// argument is false leaves the commands in the writer queue, where DecodeQueue can list them. The
// settings a test wants must be in m_Settings before Start is called.
class ALLayerTest : public CHeadlessLayerTest
{
protected:
    // The file names are set before InitAL because the camera and the light are made during the
    // start. A null name leaves the layer's own setting alone.
    bool Start(const char* cameraFile = nullptr, const char* lightFile = nullptr)
    {
        m_Layer = std::make_unique<CLayer>();
        if (cameraFile)
            m_Layer->SetCameraFile(cameraFile);
        if (lightFile)
            m_Layer->SetLightFile(lightFile);
        CZQStringW error;
        const bool started = m_Layer->InitAL(m_Settings, error, CZQStringW(u""));
        // The string may hold a null pointer, from which a std::u16string must not be built, so
        // that case becomes the empty text.
        m_Error = error.GetString() ? std::u16string(reinterpret_cast<const char16_t*>(error.GetString())) : u"";
        return started;
    }
    bool ScreenFrame()
    {
        // Target -1 is the screen; the target frames below pass 3 or 5 instead.
        m_Layer->BeginFrame(true, -1, false, false);
        return m_Layer->Update(true, 0xFFFFFFFF, false);
    }
    CRenderEngine* Engine() const { return m_Layer->GetEngine(); }
    CCamera* CurrentCamera() const
    {
        // A dynamic_cast of a null pointer gives null, so an absent manager and one of another
        // type both end in a null camera.
        auto* cameras = dynamic_cast<CCameraManager*>(Engine()->GetManager(MANAGER_CAMERA));
        return cameras ? cameras->GetCurrentCamera() : nullptr;
    }

    std::u16string m_Error;
};

TEST_F(ALLayerTest, TheStartSendsTheQualityRecordAndMakesCameraAndLight)
{
    // Each option at the largest value the engine keeps (antialiasing 0).
    for (int32 i = 0; i < 22; ++i)
        m_Settings.m_RenderOptions[i] = i == 0 ? 0 : CEngineSettings::kSettingMaxima[i];
    m_Settings.m_ObjectLOD = 1;
    ASSERT_TRUE(Start((kData + "camera.xml").c_str(), (kData + "light.xml").c_str()));
    ASSERT_NE(m_Layer->GetCameraHandle(), nullptr);
    ASSERT_NE(m_Layer->GetLighting(), nullptr);
    EXPECT_EQ(m_Layer->GetLighting()->GetLightCount(), 1);
    // Words 27 to 29 are the squares of words 24 to 26: 90 * 90 = 8100, 68 * 68 = 4624 and 37 * 37
    // = 1369. The floats start at word 24 of the record, so m_Floats[i] is word 24 + i.
    const float words[12] = {90.0f, 68.0f, 37.0f, 8100.0f, 4624.0f, 1369.0f, 0.85f, 1.0f, 103.0f, 172.0f,
                             3600.0f, 100.0f};
    const RenderSettingsRecord& sent = m_Layer->GetRenderQuality();
    for (int32 i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(sent.m_Floats[i], words[i]) << "word " << 24 + i;
    // The engine took the record before the first frame, each option capped
    // by this device's limit as the start queried it (15, 20 and 21 allow
    // nothing on the ninth version).
    const RenderSettingsRecord& record = Engine()->m_pSettings->GetRecord();
    for (int32 i = 0; i < 22; ++i)
        EXPECT_EQ(record.m_Settings[i], std::min(m_Settings.m_RenderOptions[i], m_Layer->GetSettingsLimits()[i]))
            << "option " << i;
    for (int32 i : {15, 20, 21})
        EXPECT_EQ(record.m_Settings[i], 0) << "option " << i;
    // Option 4 keeps its full maximum, which shows that the device's limits do not simply bring
    // every option to 0.
    EXPECT_EQ(record.m_Settings[4], CEngineSettings::kSettingMaxima[4]);
    EXPECT_EQ(record.m_Word22, 1);
    EXPECT_EQ(record.m_Word23, -1);
    // The engine's record is compared up to word 33; words 34 and 35 are checked in the layer's
    // copy above only.
    for (int32 i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(record.m_Floats[i], words[i]) << "word " << 24 + i;
}

TEST_F(ALLayerTest, AnUnsupportedDeviceTypeFailsWithThePartsText)
{
    // The kind has to be set before Start, which copies nothing back into m_Settings but hands the
    // failure text out through m_Error.
    m_Settings.m_DeviceKind = 7;
    EXPECT_FALSE(Start());
    EXPECT_EQ(m_Error, u"Failed to initialize DirectX!");
    EXPECT_EQ(m_Layer->GetCameraHandle(), nullptr) << "nothing is made after a failed start";
    EXPECT_EQ(m_Layer->GetLighting(), nullptr);
    EXPECT_FALSE(m_Layer->HasParts());
}

TEST_F(ALLayerTest, AScreenFrameHandsTheEngineTheCommittedCamera)
{
    ASSERT_TRUE(Start((kData + "camera.xml").c_str(), (kData + "light.xml").c_str()));
    CALCameraHandle* camera = m_Layer->GetCameraHandle();
    const float eye[3] = {20.0f, 90.0f, -70.0f};
    const float target[3] = {4.0f, 0.0f, 6.0f};
    camera->SetEyeAndTarget(eye, target, 0);
    camera->SetRoll(0.25f, 0);
    // The setters change the handle's working values; the frame reads the committed ones, so
    // without this call it would not see the new eye, target and roll.
    camera->CommitCamera();
    ASSERT_TRUE(ScreenFrame());
    CCamera* current = CurrentCamera();
    ASSERT_NE(current, nullptr);
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(current->GetPosition()[i], eye[i]);
        EXPECT_FLOAT_EQ(current->GetTarget()[i], target[i]);
    }
    EXPECT_FLOAT_EQ(current->GetUp()[1], 1.0f) << "up";
    EXPECT_FLOAT_EQ(current->GetRoll(), 0.25f) << "roll";
    // The engine's direction is the normalised way from eye to target: here (-16, -90, 76),
    // divided by its length of about 118.9.
    float direction[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    for (int32 i = 0; i < 3; ++i)
        EXPECT_NEAR(current->GetDirection()[i], direction[i] / length, 1e-5);
    const CALCameraHandle::SSlot slot = camera->GetSlot(0);
    EXPECT_FLOAT_EQ(current->m_FieldOfView, slot.m_FieldOfView);
    EXPECT_FLOAT_EQ(current->m_Near, slot.m_FrontClip);
    EXPECT_FLOAT_EQ(current->m_Far, slot.m_BackClip);
    // The engine's aspect ratio is compared with the slot's inverse aspect, so the two names stand
    // for the same number and no division is done between them.
    EXPECT_FLOAT_EQ(current->m_AspectRatio, slot.m_InverseAspect);
}

TEST_F(ALLayerTest, GameTimeStepsAdvanceTheEnginesClock)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ScreenFrame());
    // The clock is compared as a difference from here, so whatever the start and the first frame
    // put on it does not count.
    const int32 before = Engine()->m_TotalTime;
    for (int32 step : {30, 45, 25}) {
        // Each frame hands over the time gained since the frame before: 30, 45 and 25 add up to
        // 100.
        m_Layer->AdvanceGameTime(step);
        ASSERT_TRUE(ScreenFrame());
    }
    EXPECT_EQ(Engine()->m_TotalTime - before, 100);
    EXPECT_EQ(m_Layer->GetGameTime(), 100);
    // A time that went backwards sends 0.
    m_Layer->SetGameTime(10);
    // The game time fell from 100 to 10. The step of -90 is sent as 0, so the engine's total stays
    // where it was.
    ASSERT_TRUE(ScreenFrame());
    EXPECT_EQ(Engine()->m_TotalTime - before, 100);
}

TEST_F(ALLayerTest, TheDataSetsLightReachesTheLightManager)
{
    ASSERT_TRUE(Start((kData + "camera.xml").c_str(), (kData + "light.xml").c_str()));
    ASSERT_TRUE(ScreenFrame());
    auto* lights = dynamic_cast<CLightManager*>(Engine()->GetManager(MANAGER_LIGHT));
    ASSERT_NE(lights, nullptr);
    CLight* light = lights->GetDirectionalLight();
    ASSERT_NE(light, nullptr);
    const SLightDescription& description = light->m_Description;
    // Green of the diffuse colour and blue of the ambient one are checked, so a mix-up of the
    // channels or of the two colours would show.
    EXPECT_FLOAT_EQ(description.m_Diffuse[1], 0.95f);
    EXPECT_FLOAT_EQ(description.m_Ambient[2], 0.4f);
    EXPECT_FLOAT_EQ(description.m_Attenuation0, 1.0f);
}

TEST_F(ALLayerTest, ACameraBoundLightTurnsWithTheCommittedYaw)
{
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quor_layer_light-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "light.xml").string();
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before Start reads it. The direction (0, 0, 1) is what the yaw turns below.
    std::ofstream(file) << "<m_LightInfo><m_Position><x>0</x><y>0</y><z>-8</z></m_Position>"
                           "<m_Direction><x>0</x><y>0</y><z>1</z></m_Direction>"
                           "<m_Diffuse><r>1</r><g>1</g><b>1</b><a>1</a></m_Diffuse>"
                           "<m_BoundToCamera>1</m_BoundToCamera></m_LightInfo>";
    ASSERT_TRUE(Start(nullptr, file.c_str()));
    auto* lights = dynamic_cast<CLightManager*>(Engine()->GetManager(MANAGER_LIGHT));
    ASSERT_NE(lights, nullptr);
    CALCameraHandle* camera = m_Layer->GetCameraHandle();
    camera->SetFreeCamera(true);
    for (float yaw : {0.0f, 3.14159265f / 2.0f}) {
        const float target[3] = {0.0f, 0.0f, 0.0f};
        float pitch = 0.4f;
        float distance = 50.0f;
        camera->SetTarget(target, yaw, pitch, distance, false, 0);
        // The check expects the full yaw in the single frame that follows, so no interpolation
        // from the previous yaw may be left running.
        camera->ResetInterpolation(0);
        camera->CommitCamera();
        ASSERT_TRUE(ScreenFrame());
        CLight* light = lights->GetDirectionalLight();
        ASSERT_NE(light, nullptr);
        // The light turns by minus the yaw: a yaw of 0 keeps (0, 0, 1), and a quarter turn gives
        // (-1, 0, 0).
        const float a = -yaw;
        // The render side normalises; the turned (0, 0, 1) is of unit length.
        EXPECT_NEAR(light->m_Description.m_Direction[0], std::sin(a), 1e-5) << yaw;
        EXPECT_NEAR(light->m_Description.m_Direction[1], 0.0f, 1e-5) << yaw;
        EXPECT_NEAR(light->m_Description.m_Direction[2], std::cos(a), 1e-5) << yaw;
    }
    // The layer goes before the folder that holds its light file. The error_code overload of
    // remove_all reports a failure there instead of throwing, and the result is not looked at.
    m_Layer.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(ALLayerTest, GammaGoesOnceAndANaNCountsAsChanged)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(m_Layer->GetWriterQueue(), nullptr);
    // The first Update sends the configured gamma (the stored copy is 0).
    m_Layer->BeginFrame(true, -1, false, false);
    // With false the engine does not run, so the frame's commands stay in the writer queue to be
    // counted.
    m_Layer->Update(false, 0xFFFFFFFF, false);
    // Counts the gamma commands and then empties the queue, so each call sees only the Updates
    // made since the call before. A comparison adds 1 when true and 0 when false.
    auto gammaCommands = [this] {
        int32 count = 0;
        for (const QuorTest::SDecodedCommand& command : QuorTest::DecodeQueue(*m_Layer->GetWriterQueue()))
            count += command.m_Opcode == RC_SET_GAMMA;
        m_Layer->GetWriterQueue()->Reset();
        return count;
    };
    EXPECT_EQ(gammaCommands(), 1);
    m_Layer->Update(false, 0xFFFFFFFF, false);
    EXPECT_EQ(gammaCommands(), 0) << "an equal gamma sends nothing";
    // A NaN is unequal to everything, itself included, so the comparison with the stored copy
    // reports a change at each Update, even after the NaN has been stored.
    m_Layer->SetGamma(std::nanf(""));
    m_Layer->Update(false, 0xFFFFFFFF, false);
    EXPECT_EQ(gammaCommands(), 1);
    m_Layer->Update(false, 0xFFFFFFFF, false);
    EXPECT_EQ(gammaCommands(), 1) << "a NaN never equals the stored copy";
}

TEST_F(ALLayerTest, ATargetFrameSendsNoQualityNoTimeAndTheNoLevelMask)
{
    ASSERT_TRUE(Start());
    // Drops what the start left in the queue, so the loop below sees this frame's commands alone.
    m_Layer->GetWriterQueue()->Reset();
    // A changed record and 50 units of game time are made to wait first; otherwise the absence of
    // their commands would prove nothing.
    m_Layer->SetQualityChanged();
    m_Layer->AdvanceGameTime(50);
    m_Layer->BeginFrame(true, 3, false, false);
    m_Layer->Update(false, 0xFFFFFFFF, false);
    const auto commands = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue());
    bool begin = false;
    for (const QuorTest::SDecodedCommand& command : commands) {
        EXPECT_NE(command.m_Opcode, RC_APPLY_SETTINGS);
        EXPECT_NE(command.m_Opcode, RC_ADVANCE_TIME);
        EXPECT_NE(command.m_Opcode, RC_REQUEST_GRID_UPDATE) << "the parts are not stepped";
        if (command.m_Opcode == RC_SET_AMBIENT_MAP_ENABLED) {
            EXPECT_EQ(command.m_Arguments[0][0], 0);
        }
        if (command.m_Opcode == RC_BEGIN_FRAME) {
            begin = true;
            EXPECT_EQ(command.Int(0), 3);
            // Update was given a mask with all bits set, yet the frame carries the no-level mask,
            // as no level has been started.
            EXPECT_EQ(command.Int(1), static_cast<int32>(CALImplementation::kNoLevelSkipMask));
        }
    }
    // Guards the loop: with no begin command in the queue, the checks on its target and mask would
    // not have run at all.
    EXPECT_TRUE(begin);
    EXPECT_EQ(commands.back().m_Opcode, RC_END_FRAME);
    EXPECT_TRUE(m_Layer->IsQualityChanged()) << "the record waits for a screen frame";
}

TEST_F(ALLayerTest, PresetsFromTheDataSetAndTheirUnitScaling)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ScreenFrame());
    // The last argument picks the direction: false reads the file into the layer, true writes the
    // layer's presets out.
    ASSERT_TRUE(m_Layer->SerializeCameraPresets((kData + "camerapositions.xml").c_str(), false));
    std::vector<std::string> names;
    for (const auto& [name, preset] : m_Layer->GetCameraPresets())
        names.push_back(name.GetString());
    // The vectors are compared in order, so this list has to stay alphabetical, the order in which
    // the presets are walked.
    const std::vector<std::string> want = {"far",    "far_largefov",    "near",     "near_largefov",     "normal",
                                           "normal_largefov", "postcard", "ultranear", "ultranear_largefov"};
    EXPECT_EQ(names, want);
    SCameraPreset normal;
    ASSERT_TRUE(m_Layer->GetCameraPreset(CZQString("normal"), normal));
    EXPECT_FLOAT_EQ(normal.m_Distance, 73.0f);
    // A target frame does not send the changed record; the next screen frame does.
    m_Layer->BeginFrame(true, 3, false, false);
    m_Layer->Update(true, 0xFFFFFFFF, false);
    // A reference to the engine's own record: the checks after the next screen frame read the new
    // values through it without fetching it again.
    const RenderSettingsRecord& record = Engine()->m_pSettings->GetRecord();
    // Word 30 is m_Floats[6]. It still has the start's 0.85 although the file has been read and a
    // frame has been run, and becomes 0.8 with the screen frame.
    EXPECT_FLOAT_EQ(record.m_Floats[30 - 24], 0.85f);
    ASSERT_TRUE(ScreenFrame());
    EXPECT_FLOAT_EQ(record.m_Floats[30 - 24], 0.8f);
    EXPECT_FLOAT_EQ(record.m_Floats[31 - 24], 0.95f);
    EXPECT_FLOAT_EQ(record.m_Floats[32 - 24], 37.0f);
    EXPECT_FLOAT_EQ(record.m_Floats[33 - 24], 60.0f);
    // A file that fails to open changes nothing.
    EXPECT_FALSE(m_Layer->SerializeCameraPresets("no/such/camerapositions.xml", false));
    // The screen frame above sent the record and cleared the flag; the failed read must not raise
    // it again, nor drop any of the nine presets.
    EXPECT_FALSE(m_Layer->IsQualityChanged());
    EXPECT_EQ(m_Layer->GetCameraPresets().size(), 9u);
}

TEST_F(ALLayerTest, PresetsWrittenAndReadBackAreTheSame)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quor_presets-" + std::to_string(::getpid()) + ".xml");
    // Writing and reading presets needs neither a started engine nor parts, so two bare layers do.
    CALImplementation writer;
    writer.SetCameraPreset(CZQString("b"), SCameraPreset {1.0f, 2.0f, 3.0f});
    writer.SetCameraPreset(CZQString("a"), SCameraPreset {4.0f, 5.0f, 6.0f});
    // The file carries values of the quality record besides the presets; this one must come back
    // in the reader.
    writer.GetRenderQuality().m_Floats[30 - 24] = 0.5f;
    ASSERT_TRUE(writer.SerializeCameraPresets(file.string().c_str(), true));
    CALImplementation reader;
    ASSERT_TRUE(reader.SerializeCameraPresets(file.string().c_str(), false));
    ASSERT_EQ(reader.GetCameraPresets().size(), 2u);
    SCameraPreset a;
    ASSERT_TRUE(reader.GetCameraPreset(CZQString("a"), a));
    EXPECT_FLOAT_EQ(a.m_Distance, 4.0f);
    EXPECT_FLOAT_EQ(a.m_FogFactor, 6.0f);
    EXPECT_FLOAT_EQ(reader.GetRenderQuality().m_Floats[30 - 24], 0.5f);
    // Reading the file marks the record as changed, which is what makes a later screen frame send
    // it.
    EXPECT_TRUE(reader.IsQualityChanged());
    std::filesystem::remove(file);
}
} // namespace

namespace
{
TEST_F(ALLayerTest, TheBackBufferIsSavedAsAPictureOfTheClearColour)
{
    ASSERT_TRUE(Start());
    const std::filesystem::path file = QuorTest::TempFile("al-layer-shot");
    // This only asks for the picture; the file is written by the frame that follows. As with
    // BeginFrame, -1 stands for the screen.
    m_Layer->SaveRenderTarget(CZQStringW(file.u16string().c_str()), -1, false);
    ASSERT_TRUE(ScreenFrame());
    Platform::Image::CImage image;
    const bool decoded = QuorTest::DecodePNGFile(file, image);
    // Removed before the assertion, so a picture that fails to decode leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(image.m_Width, 64);
    EXPECT_EQ(image.m_Height, 64);
    // The layer's device clears to black.
    EXPECT_EQ(QuorTest::CountOtherPixels(image.Level(0, 0), 0, 0, 0), 0);
}

TEST_F(ALLayerTest, ReleaseAllObjectsTrimsAndTheNextFrameClearsThePendingFlag)
{
    ASSERT_TRUE(Start());
    m_Layer->GetWriterQueue()->Reset();
    m_Layer->ReleaseAllObjects();
    EXPECT_TRUE(m_Layer->IsReleasePending());
    const auto commands = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue());
    // The trim is the one command sent at once; the rest of the release waits, marked by the
    // pending flag, for the next frame.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].m_Opcode, RC_TRIM_RESOURCES);
    ASSERT_TRUE(ScreenFrame());
    EXPECT_FALSE(m_Layer->IsReleasePending());
}

TEST_F(ALLayerTest, ThePendingResourceCountComesWithTheNextFrame)
{
    ASSERT_TRUE(Start());
    // The shaders and textures the managers queued at the start are made
    // first, so the count holds still over the frame.
    for (int32 frame = 0; frame < 20 && Engine()->GetResourceCount() > 0; ++frame)
        ASSERT_TRUE(ScreenFrame());
    // The loop gives up after 20 frames, so a queue that has not drained by then stops the test
    // here.
    ASSERT_EQ(Engine()->GetResourceCount(), 0);
    m_Layer->ResetPendingResourceCount(-1);
    // The call returns the last known count and asks the engine for a new one, so it has to come
    // before the frame that brings the answer.
    EXPECT_EQ(m_Layer->RequestPendingResourceCount(), -1) << "the reset value until the engine answers";
    ASSERT_TRUE(ScreenFrame());
    // The answer has now replaced the -1.
    EXPECT_EQ(m_Layer->RequestPendingResourceCount(), Engine()->GetResourceCount());
    m_Layer->SetLoadingPoll(true);
    m_Layer->GetWriterQueue()->Reset();
    m_Layer->Update(false, 0xFFFFFFFF, false);
    const auto commands = QuorTest::DecodeQueue(*m_Layer->GetWriterQueue());
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().m_Opcode, RC_QUERY_PENDING_CREATIONS) << "the loading poll follows the frame end";
    EXPECT_EQ(commands.back().Int(0), 0);
}

TEST_F(ALLayerTest, TheStartMakesTheTenPartsAndHandsTheEnvironmentItsOptions)
{
    // These go in before Start, which hands them on to the environment when it makes the parts.
    m_Settings.m_RenderOptions[1] = 1;  // water
    m_Settings.m_RenderOptions[2] = 0;  // reflection
    m_Settings.m_RenderOptions[3] = 2;  // refraction
    m_Settings.m_RenderOptions[4] = 0;  // shadows
    ASSERT_TRUE(Start());
    // The nine parts checked here and the environment below make the ten.
    EXPECT_NE(m_Layer->GetGUI(), nullptr);
    EXPECT_NE(m_Layer->GetRenderObjectWriter(), nullptr);
    EXPECT_NE(m_Layer->GetScenePreview(), nullptr);
    EXPECT_NE(m_Layer->GetOverlays(), nullptr);
    EXPECT_NE(m_Layer->GetObjectPoolManager(), nullptr);
    EXPECT_NE(m_Layer->GetSelectionMarkers(), nullptr);
    EXPECT_NE(m_Layer->GetStreets(), nullptr);
    EXPECT_NE(m_Layer->GetInfluence(), nullptr);
    EXPECT_NE(m_Layer->GetRopes(), nullptr);
    CALEnvironment* environment = m_Layer->GetEnvironment();
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->GetLayer(), m_Layer.get());
    // Water on clears its skip bit, shadows off set theirs.
    EXPECT_FALSE(m_Layer->TestRenderSkipBits(0x2));
    EXPECT_TRUE(m_Layer->TestRenderSkipBits(0x8));
    // The three textures reached the sky and the ground effects.
    CRenderEngine* engine = m_Layer->GetEngine();
    ASSERT_NE(engine, nullptr);
    auto* sky = dynamic_cast<CSkyManager*>(engine->GetManager(MANAGER_SKY));
    auto* ground = dynamic_cast<CGroundEffectManager*>(engine->GetManager(MANAGER_GROUNDEFFECT));
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(ground, nullptr);
    // The test has run no frame of its own yet, so the texture names must have reached the engine
    // within the start.
    EXPECT_EQ(sky->m_TextureFile, "data/graphics/effects/sky/sky04.dds");
    EXPECT_EQ(ground->m_SandbankTexture, "data/graphics/effects/sanddrift/sanddrift.dds");
    EXPECT_EQ(ground->m_FogbankTexture, "data/graphics/effects/fog/fog.dds");
    // The terrain part waits for a level start.
    EXPECT_EQ(m_Layer->GetTerrain(), nullptr);
    EXPECT_FLOAT_EQ(m_Layer->GetTerrainHeight(10.0f, 10.0f), 0.0f) << "no terrain";
}

TEST_F(ALLayerTest, AStartThatFailsShowsItsTextAsAnError)
{
    // The flag is global to the process, so its old value is kept and put back for the tests that
    // run later.
    const bool wasHeadless = Platform::IsHeadlessForced();
    Platform::SetHeadlessForced(true);
    // Checked before the failing start, because a real dialog would hold the run until somebody
    // closed it.
    ASSERT_FALSE(Platform::MessageBoxShowsDialog());
    m_Settings.m_DeviceKind = 7;
    m_Layer = std::make_unique<CLayer>();
    ::testing::internal::CaptureStderr();
    const bool started = m_Layer->InitALOrShowError(m_Settings);
    // The capture has to end before the checks, so that their own messages reach the real error
    // output again.
    const std::string shown = ::testing::internal::GetCapturedStderr();
    Platform::SetHeadlessForced(wasHeadless);
    EXPECT_FALSE(started);
    EXPECT_NE(shown.find("Error: Failed to initialize DirectX!"), std::string::npos) << shown;
    EXPECT_FALSE(m_Layer->HasParts());
}

TEST_F(ALLayerTest, TheTerrainPartIsMadeOnceAndShown)
{
    ASSERT_TRUE(Start());
    // The start leaves the terrain out, so it is made by hand here; the new part comes up visible.
    m_Layer->CreateTerrain();
    CALTerrain* terrain = m_Layer->GetTerrain();
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(terrain->IsVisible());
    EXPECT_EQ(terrain->GetLayer(), m_Layer.get());
    m_Layer->CreateTerrain();
    EXPECT_EQ(m_Layer->GetTerrain(), terrain) << "a second call keeps the part";
    m_Layer->DestroyTerrain();
    EXPECT_EQ(m_Layer->GetTerrain(), nullptr);
}

TEST_F(ALLayerTest, ThePartHandOverDropsRemovedPooledObjectsAndFramesDoNot)
{
    ASSERT_TRUE(Start());
    CALObjectPoolManager& pools = *m_Layer->GetObjectPoolManager();
    // The object passes three points after its removal: a target frame and a screen frame, which
    // both leave it known, and then the hand-over, which drops it.
    const int32 id = pools.AddPooledObject(CZQString("data/graphics/ships/ship.cfg"));
    pools.RemovePooledObject(id);
    m_Layer->BeginFrame(true, 5, false, false);
    m_Layer->Update(false, 0xFFFFFFFF, false);
    EXPECT_TRUE(pools.IsPooledObject(id)) << "a target frame steps no part";
    ASSERT_TRUE(ScreenFrame());
    EXPECT_TRUE(pools.IsPooledObject(id)) << "removals wait for the hand-over after a tick";
    // The hand-over carries out the waiting removals; code that holds the id can rely on it until
    // then.
    m_Layer->SwapPartQueues();
    EXPECT_FALSE(pools.IsPooledObject(id));
}

TEST_F(ALLayerTest, TheShutDownReleaseEmptiesThePartsAndTheNextFrameResetsTheOverlays)
{
    ASSERT_TRUE(Start());
    CALObjectPoolManager& pools = *m_Layer->GetObjectPoolManager();
    const float at[3] = {1.0f, 2.0f, 3.0f};
    const float turn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // One object of each sort is added, so the release can be seen to empty both counts of the
    // pool manager.
    pools.AddStaticObject(CZQString("data/graphics/buildings/warehouse.cfg"), at, turn, 1.0f, 0);
    pools.AddPooledObject(CZQString("data/graphics/ships/ship.cfg"));
    const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    CALOverlays& overlays = *m_Layer->GetOverlays();
    overlays.AddCircle(at, 2.0f, colour);
    overlays.AddFrameRectangle(0.0f, 1.0f, 0.0f, 1.0f, colour, 0.5f);
    // The hand-over comes first, so that the frame after it brings the two shapes to the debug
    // manager.
    m_Layer->SwapPartQueues();
    ASSERT_TRUE(ScreenFrame());
    auto* debug = dynamic_cast<CDebugManager*>(Engine()->GetManager(MANAGER_DEBUG));
    ASSERT_NE(debug, nullptr);
    // The rectangle is a frame shape, kept until the next scene begins.
    ASSERT_EQ(debug->GetFrameShapeObjects().size(), 1u);
    EXPECT_EQ(debug->GetFrameShapeObjects()[0]->m_Kind, CDebugRenderObject::kTriangles);
    EXPECT_EQ(debug->GetObjects().size(), 2u) << "the circle's pool object and the rectangle";
    // This area is added after the last frame and not applied before the release, yet it must be
    // gone as well.
    m_Layer->GetInfluence()->AddArea(0, CFixedVector3(), 1, 4096);
    m_Layer->ReleaseAllObjects();
    // Static and pooled objects go within the call itself, unlike the overlays, which wait for a
    // frame.
    EXPECT_EQ(pools.GetStaticObjectCount(), 0);
    EXPECT_EQ(pools.GetPooledObjectCount(), 0);
    // The pool counts the circle alone; the rectangle was added as a frame shape and has no place
    // in it.
    EXPECT_EQ(overlays.GetPool().size(), 1u) << "the overlays' objects go with the next frame";
    ASSERT_TRUE(ScreenFrame());
    EXPECT_TRUE(overlays.GetPool().empty());
    EXPECT_TRUE(debug->GetObjects().empty());
    EXPECT_EQ(m_Layer->GetInfluence()->GetAreaCount(), 0);
    EXPECT_FALSE(m_Layer->IsReleasePending());
}

TEST_F(ALLayerTest, TheFrameWithWorkerJobsAndTheCameraOnTwoThreads)
{
    // The render engine's scheduler runs its jobs on worker threads.
    m_Settings.m_RenderScheduler = 1;
    ASSERT_TRUE(Start((kData + "camera.xml").c_str(), (kData + "light.xml").c_str()));
    CALCameraHandle* camera = m_Layer->GetCameraHandle();
    // Both threads read the flag while the main thread writes it, so it has to be atomic.
    std::atomic<bool> stop {false};
    // The game job sets the camera, the GUI job projects through it.
    std::thread game([&] {
        for (int32 i = 0; !stop.load(); ++i) {
            const float target[3] = {static_cast<float>(i % 50), 0.0f, 10.0f};
            float pitch = 0.8f;
            float distance = 120.0f;
            // The target's x runs through 0 to 49 and the yaw through 0 to 2.99, so neighbouring
            // passes differ and the commit meets a camera that keeps changing.
            camera->SetTarget(target, 0.01f * static_cast<float>(i % 300), pitch, distance, true, 0);
        }
    });
    std::thread gui([&] {
        while (!stop.load()) {
            const float point[3] = {5.0f, 0.0f, 5.0f};
            float screen[3];
            // The projected point is not checked. The call is there to overlap with SetTarget and
            // CommitCamera.
            camera->ProjectToScreen(point, 64, 64, screen);
        }
    });
    bool framed = true;
    for (int32 frame = 0; frame < 20; ++frame) {
        // The swap: both jobs would stand still here; the commit copies
        // under the handle's lock all the same.
        camera->CommitCamera();
        m_Layer->AdvanceGameTime(100);
        m_Layer->SwapPartQueues();
        // ScreenFrame stands on the left of &&, so each frame runs even after an earlier one
        // failed. The result is gathered instead of asserted, because leaving the test with the
        // threads still joinable would end the process.
        framed = ScreenFrame() && framed;
    }
    // Both threads use the layer's camera handle, so they are stopped and joined before the layer
    // can be destroyed.
    stop.store(true);
    game.join();
    gui.join();
    EXPECT_TRUE(framed);
}

TEST(ALLayerPartsTest, ALayerWithoutPartsStepsNothingAndPartsBindToIt)
{
    CALImplementation layer;
    EXPECT_FALSE(layer.HasParts());
    // Every step skips the missing parts.
    layer.SwapPartQueues();
    layer.ReleaseAllObjects();
    layer.BeginFrame(true, -1, false, false);
    // Without an engine and without parts the frame still counts as a success, and it clears the
    // pending flag set by the release.
    EXPECT_TRUE(layer.Update(false, 0xFFFFFFFF, false));
    EXPECT_FALSE(layer.IsReleasePending());
    ASSERT_TRUE(layer.CreateParts());
    EXPECT_TRUE(layer.HasParts());
    // Each of these parts points back to the layer that made it, so the layer has to outlive them.
    EXPECT_EQ(layer.GetOverlays()->GetLayer(), &layer);
    EXPECT_EQ(layer.GetStreets()->GetLayer(), &layer);
    EXPECT_EQ(layer.GetObjectPoolManager()->GetLayer(), &layer);
    // The static getters accept a null layer and answer null, so a caller need not test the layer
    // first.
    EXPECT_EQ(CALImplementation::GetOverlays(nullptr), nullptr);
    EXPECT_EQ(CALImplementation::GetCameraHandle(nullptr), nullptr);
}

TEST(ALLayerRepliesTest, TheTextsOfReply21AreTakenOnceWithTheStatisticsRequest)
{
    CALImplementation layer;
    // The queues are made without a start, since TakeReplyTexts writes its request into the writer
    // queue.
    layer.CreateQueues();
    const char first[] = "Objects: 12";
    const char second[] = "Lights: 1";
    layer.OnReply21(0, reinterpret_cast<const uint8*>(first));
    layer.OnReply21(0, reinterpret_cast<const uint8*>(second));
    // A null text adds no entry: two texts come out, not three.
    layer.OnReply21(0, nullptr);
    // The old entry shows that taking the texts replaces the vector's content instead of adding to
    // it.
    std::vector<CZQString> texts {CZQString("old")};
    layer.GetWriterQueue()->Reset();
    layer.TakeReplyTexts(texts, 3);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_STREQ(texts[0].GetString(), first);
    EXPECT_STREQ(texts[1].GetString(), second);
    const auto commands = QuorTest::DecodeQueue(*layer.GetWriterQueue());
    ASSERT_EQ(commands.size(), 1u);
    // One take writes one request, whose second argument is the 3 passed in.
    EXPECT_EQ(commands[0].m_Opcode, 140);
    EXPECT_EQ(commands[0].Int(0), 0);
    EXPECT_EQ(commands[0].Int(1), 3);
    // The first take emptied the store, so the second clears the vector and leaves it empty.
    layer.TakeReplyTexts(texts, 3);
    EXPECT_TRUE(texts.empty());
}

TEST(ALLayerRepliesTest, TheRefreshRequestIsTakenOnce)
{
    CALImplementation layer;
    EXPECT_FALSE(layer.TakeRefreshRequest());
    layer.OnReply17();
    // Taking the request also clears it, so the second call finds nothing until another reply 17
    // comes.
    EXPECT_TRUE(layer.TakeRefreshRequest());
    EXPECT_FALSE(layer.TakeRefreshRequest());
}

TEST(ALLayerRepliesTest, GlyphNamesByIndexAndTheEmptyTextOutside)
{
    CALImplementation layer;
    layer.CreateQueues();
    // Naming index 2 makes it the highest one in use: 0 has no name, -1 lies below the range and 3
    // just past its end. All three must send the empty text.
    layer.SetGlyphName(2, CZQString("crest"));
    for (int32 index : {2, 0, -1, 3}) {
        // Emptied in each round, so that exactly one command is expected every time.
        layer.GetWriterQueue()->Reset();
        layer.WriteGlyphCommand(7, index);
        const auto commands = QuorTest::DecodeQueue(*layer.GetWriterQueue());
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].m_Opcode, RC_SET_CLOTH_TEXTURE);
        EXPECT_EQ(commands[0].Int(0), 7);
        // The bytes are read as a C string, so the command must carry the closing zero, for the
        // empty text too.
        const std::string name(reinterpret_cast<const char*>(commands[0].m_Arguments[1].data()));
        EXPECT_EQ(name, index == 2 ? "crest" : "") << index;
    }
}
} // namespace
