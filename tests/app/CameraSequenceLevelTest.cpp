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
};

} // namespace

TEST_F(CameraSequenceLevelTest, TheBundledIntroFliesThroughItsKeysAndEndsOnTheTrader)
{
    m_Layer.CreateCameraAndLighting();
    CCameraControl* camera = m_Control->m_CameraControl;
    ASSERT_NE(camera, nullptr);
    camera->SetLayer(&m_Layer);
    ASSERT_TRUE(Start(kFirstIslesMap));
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
