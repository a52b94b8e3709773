// A level's camera sequences through the program's own path: the level
// start loads the file beside the world, and a started flight moves the
// layer's camera in the frame loop's queue swap until it holds at its end.

#include "LevelStartTestSupport.h"
#include "al/ALCameraHandle.h"
#include "al/camera/CameraControl.h"

#include <filesystem>
#include <memory>

namespace
{

class CameraSequenceLevelTest : public CLevelStartFixture
{
};

void AddCamera(CCSEQUENCE& sequence, uint32 time, float x, float y, float z)
{
    auto key = std::make_unique<CCCAMERAKEY>();
    key->Time = time;
    key->Position[0] = x;
    key->Position[1] = y;
    key->Position[2] = z;
    sequence.Keys[CAMERAKEY_CAMERA].push_back(std::move(key));
}

} // namespace

TEST_F(CameraSequenceLevelTest, TheLevelsSequencesLoadAndAStartedFlightMovesTheLayersCamera)
{
    const char* const file = "data/maps/FirstIsles.seq";
    {
        CCameraControl writer;
        ASSERT_TRUE(writer.CreateSequence("Intro"));
        CCSEQUENCE& intro = *writer.FindSequence("Intro");
        AddCamera(intro, 0, 10, 30, 10);
        AddCamera(intro, 1000, 50, 30, 10);
        AddCamera(intro, 2000, 50, 30, 50);
        ASSERT_TRUE(writer.SaveSequenceFile(file, true));
    }
    m_Layer.CreateCameraAndLighting();
    CCameraControl* camera = m_Control->m_CameraControl;
    ASSERT_NE(camera, nullptr);
    camera->SetLayer(&m_Layer);
    ASSERT_TRUE(Start(kFirstIslesMap));
    EXPECT_EQ(camera->GetSequenceNames(), std::vector<std::string>{"Intro"});
    EXPECT_EQ(camera->GetActiveSequence(), nullptr) << "a load leaves none active";

    ASSERT_TRUE(camera->StartSequence("Intro"));
    float start[3];
    m_Layer.GetCameraHandle()->GetEye(start);
    bool moved = false;
    for (int32 frame = 0; frame < 200 && !camera->IsHeld(); ++frame) {
        Frame();
        float eye[3];
        m_Layer.GetCameraHandle()->GetEye(eye);
        moved = moved || eye[0] != start[0] || eye[2] != start[2];
    }
    EXPECT_TRUE(moved);
    ASSERT_TRUE(camera->IsHeld()) << "the flight ends and holds";
    EXPECT_TRUE(camera->IsRunning());
    float eye[3];
    m_Layer.GetCameraHandle()->GetEye(eye);
    EXPECT_NEAR(eye[0], 50.0f, 1e-3);
    EXPECT_NEAR(eye[1], 30.0f, 1e-3);
    EXPECT_NEAR(eye[2], 50.0f, 1e-3);
    End();
    std::filesystem::remove(file);
}
