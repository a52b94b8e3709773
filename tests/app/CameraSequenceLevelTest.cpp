// A level's camera sequences through the program's own path: the level
// start loads the file beside the world, and a started flight moves the
// layer's camera in the frame loop's queue swap until it holds at its end.

#include "LevelStartTestSupport.h"
#include "al/ALCameraHandle.h"
#include "al/TriggerEngineInterface.h"
#include "al/camera/CameraControl.h"

#include <memory>

namespace
{

class CameraSequenceLevelTest : public CLevelStartFixture
{
protected:
    // The layer's camera driven by the main control's flights, and the
    // bundled map started; null when either fails.
    CCameraControl* StartTheMapWithItsFlights()
    {
        m_Layer.CreateCameraAndLighting();
        CCameraControl* camera = m_Control->m_CameraControl;
        if (camera == nullptr)
            return nullptr;
        camera->SetLayer(&m_Layer);
        return Start(kFirstIslesMap) ? camera : nullptr;
    }
};

} // namespace

TEST_F(CameraSequenceLevelTest, TheBundledIntroFliesThroughItsKeysAndEndsOnTheTrader)
{
    CCameraControl* camera = StartTheMapWithItsFlights();
    ASSERT_NE(camera, nullptr);
    // The level start loaded the file beside the world.
    EXPECT_EQ(camera->GetFileName(), "data/maps/FirstIsles.seq");
    EXPECT_EQ(camera->GetSequenceNames(), std::vector<std::string>{"Intro"});
    EXPECT_EQ(camera->GetActiveSequence(), nullptr) << "a load leaves none active";
    CTriggerEngineInterface* triggers = camera->GetListener();
    ASSERT_NE(triggers, nullptr) << "the level's trigger engine answers the look-at names";
    float trader[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(triggers->GetObjectPosition(CZQString("Trader"), trader)) << "the map names its trader";

    ASSERT_TRUE(camera->StartSequence("Intro"));
    const CCSEQUENCE& intro = *camera->GetActiveSequence();
    ASSERT_EQ(intro.Keys[CAMERAKEY_CAMERA].size(), 3u);
    size_t next = 1;
    for (int32 frame = 0; frame < 200 && !camera->IsHeld(); ++frame) {
        Frame();
        // The swap's camera step ran at the control's play time.
        const uint32 time = camera->GetPlayTime();
        if (next < 3 && time == intro.Keys[CAMERAKEY_CAMERA][next]->Time) {
            const auto& key = static_cast<const CCCAMERAKEY&>(*intro.Keys[CAMERAKEY_CAMERA][next]);
            float eye[3];
            m_Layer.GetCameraHandle()->GetEye(eye);
            for (int32 i = 0; i < 3; ++i)
                EXPECT_NEAR(eye[i], key.Position[i], 1e-3) << "key at " << key.Time << " axis " << i;
            ++next;
        }
    }
    EXPECT_EQ(next, 3u) << "the flight passed every camera key";
    ASSERT_TRUE(camera->IsHeld()) << "the flight ends and holds";
    EXPECT_TRUE(camera->IsRunning());
    float target[3];
    m_Layer.GetCameraHandle()->GetTarget(target);
    for (int32 i = 0; i < 3; ++i)
        EXPECT_NEAR(target[i], trader[i], 1e-3) << "the view ends on the trader, axis " << i;
    End();
}

// The bundled map's script flies the camera over the island once the first
// village has stood three minutes, and gives the camera back to the player
// at the flight's last key: the sequence is stopped, not left holding.
TEST_F(CameraSequenceLevelTest, TheMapsScriptFliesTheIntroAfterThreeMinutesAndStopsItAtItsEnd)
{
    CCameraControl* camera = StartTheMapWithItsFlights();
    ASSERT_NE(camera, nullptr);
    CGameEngine* engine = m_Control->m_GameEngine;
    constexpr int32 kFlightStart = 180000;
    while (engine->GetGameTime() < kFlightStart - 1000)
        FrameOf(10);
    EXPECT_EQ(camera->GetActiveSequence(), nullptr) << "no flight before its time";
    EXPECT_FALSE(camera->IsRunning());
    for (int32 frame = 0; frame < 40 && !camera->IsRunning(); ++frame)
        Frame();
    ASSERT_TRUE(camera->IsRunning()) << "the script starts the flight at " << engine->GetGameTime();
    ASSERT_NE(camera->GetActiveSequence(), nullptr);
    EXPECT_STREQ(camera->GetActiveSequence()->Name, "Intro");
    EXPECT_GE(engine->GetGameTime(), kFlightStart);
    // The six-second flight ends, and the script takes it off the camera.
    bool held = false;
    for (int32 frame = 0; frame < 200 && camera->IsRunning(); ++frame) {
        Frame();
        held = held || camera->IsHeld();
    }
    EXPECT_TRUE(held) << "the flight reached its end";
    EXPECT_FALSE(camera->IsRunning()) << "the script stops the ended flight";
    EXPECT_FALSE(camera->IsHeld());
    End();
}
