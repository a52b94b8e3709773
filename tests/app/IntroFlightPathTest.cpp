// The first campaign mission's intro through the program's start: the
// mission's start trigger starts its "Intro" camera sequence, which flies the
// view from the open sea towards the island's houses and ends with its
// variable set, giving the camera back.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "al/camera/CameraControl.h"
#include "app/GameApp.h"
#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

CCameraControl* Camera()
{
    return g_MainControl ? g_MainControl->m_CameraControl : nullptr;
}

bool Flying()
{
    CCameraControl* camera = Camera();
    return camera && camera->IsSequenceRunning("Intro");
}

void Eye(float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    CALImplementation* layer = g_MainControl ? g_MainControl->m_AL : nullptr;
    if (CALCameraHandle* handle = layer ? layer->GetCameraHandle() : nullptr)
        handle->GetPosition(out);
}

int32 FlyTheIntro(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (!program.Start(commandLine))
        return 3;
    if (!program.FramesUntil(600, [] { return Flying(); }))
        return 4;
    float start[3];
    Eye(start);
    // A second of the flight later the eye has come nearer the island and
    // down from the sea's height.
    program.Frames().Run(10);
    float later[3];
    Eye(later);
    std::fprintf(stderr, "eye from %g %g %g to %g %g %g\n", start[0], start[1], start[2], later[0], later[1],
                 later[2]);
    if (!Flying())
        return 6;
    const float moved = std::hypot(later[0] - start[0], later[2] - start[2]);
    if (!(moved > 5.0f) || !(later[0] > start[0]) || !(later[2] > start[2]) || !(later[1] < start[1]))
        return 7;
    // The flight ends after its last key and the player has the camera again.
    if (!program.FramesUntil(60, [] { return !Flying(); }))
        return 8;
    return 0;
}

using IntroFlightPathTest = CProgramStartFixture;

} // namespace

TEST_F(IntroFlightPathTest, TheFirstMissionsStartTriggerFliesItsIntroFromTheSeaToTheHouses)
{
    ExpectLevelRunEndsWell(FlyTheIntro, 90, "data/Levels/Campaign/Mission_01.www");
}
