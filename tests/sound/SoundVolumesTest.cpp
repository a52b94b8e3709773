/*
 * Checks how fades, group volumes and the listener's height change playing sounds. Each test
 * starts the manager, defines entries and plays them, then steps the clock and compares the
 * channel's state with the calls recorded by the back end. Requests take effect in a step, so a
 * Step stands between a request and its check.
 */
#include "tests/sound/SoundChannelFixture.h"

#include <vector>

namespace
{
class SoundVolumesTest : public SoundChannelFixture
{
};

TEST_F(SoundVolumesTest, FadeOutStartsFromTheCurrentLevel)
{
    CSoundManager& sound = Start();
    Define(1, TestSound {});
    const int32 handle = Play(1);
    sound.FadeTo(handle, 1000, 500);
    // The zero step lets the fade begin at the present time; the next one then covers its full
    // 1000 ms.
    Step(0);
    Step(1000);
    EXPECT_EQ(sound.GetChannelHandle(0)->GetFadeLevel(), 500);
    BackEnd().ClearCalls();
    sound.FadeOut(handle, 1000, 0);
    Step(0);
    Step(250);
    // 500 falling by half a level per ms: 375, never louder than before.
    EXPECT_EQ(sound.GetChannelHandle(0)->GetFadeLevel(), 375);
    // One call for each of the two steps. The volumes sent lie slightly below the fade levels: 498
    // for 500 and 374 for 375.
    EXPECT_EQ(BackEnd().CallsOf("SetChannelVolume"),
              (std::vector<std::string>{"SetChannelVolume(0,498)", "SetChannelVolume(0,374)"}));

    // From full level the fade-out falls one level per ms.
    Define(2, TestSound {"b.wav"});
    const int32 full = Play(2);
    const int32 channel = ChannelOf(full);
    sound.FadeOut(full, 1000, 1);
    Step(0);
    Step(250);
    EXPECT_EQ(sound.GetChannelHandle(channel)->GetFadeLevel(), 750);
}

TEST_F(SoundVolumesTest, FadesWithoutDurationJumpToTheirEnd)
{
    CSoundManager& sound = Start();
    Define(1, TestSound {});
    const int32 handle = Play(1);
    BackEnd().ClearCalls();
    sound.FadeTo(handle, 0, 700);
    Step(10);
    EXPECT_EQ(sound.GetChannelHandle(0)->GetFadeLevel(), 700);
    // A negative duration is treated like zero: the level is at its target after the next step.
    sound.FadeTo(handle, -5, 300);
    Step(10);
    EXPECT_EQ(sound.GetChannelHandle(0)->GetFadeLevel(), 300);
    EXPECT_EQ(BackEnd().CallsOf("SetChannelVolume"),
              (std::vector<std::string>{"SetChannelVolume(0,698)", "SetChannelVolume(0,298)"}));
    // A fade-out of no duration ends at once with its end action.
    sound.FadeOut(handle, 0, 1);
    Step(10);
    EXPECT_EQ(sound.GetSoundState(handle), -1);
    EXPECT_EQ(BackEnd().CallsOf("SetChannelVolume").back(), "SetChannelVolume(0,0)");
}

TEST_F(SoundVolumesTest, GroupAtZeroSilencesItsSoundsAndRefusesNewOnes)
{
    CSoundManager& sound = Start(3, 0);
    Define(1, TestSound {});
    TestSound speech;
    speech.m_File = "speech.wav";
    // Puts the speech in another volume group, so that silencing group 1 must leave it alone. Only
    // channel 0 gets a new volume.
    speech.m_VolumeID = 2;
    Define(2, speech);
    TestSound more;
    more.m_File = "c.wav";
    Define(3, more);
    const int32 effect = Play(1);
    const int32 spoken = Play(2);
    BackEnd().ClearCalls();
    sound.SetGroupVolume(1, 0);
    Step(10);
    EXPECT_EQ(BackEnd().CallsOf("SetChannelVolume"), std::vector<std::string>{"SetChannelVolume(0,0)"});
    // Play still returns a handle, but its state is -1 and the back end sees no PlaySound. The
    // sound that was already running in the group stays in state 2 at volume 0.
    const int32 refused = Play(3);
    EXPECT_EQ(sound.GetSoundState(refused), -1);
    EXPECT_TRUE(BackEnd().CallsOf("PlaySound").empty());
    EXPECT_EQ(sound.GetSoundState(effect), 2);
    EXPECT_EQ(sound.GetSoundState(spoken), 2);
    // Outside 0..5 nothing changes.
    for (const int32 group : {6, -1})
        sound.SetGroupVolume(group, 0);
    Step(10);
    EXPECT_EQ(sound.GetVolume(2), 499);
}

TEST_F(SoundVolumesTest, RaisingTheListenerAboveMaxDistanceStopsTheSound)
{
    CSoundManager& sound = Start();
    TestSound s;
    // The two ear heights lie on either side of this limit: 30 is half of 60 and gives 500, while
    // 61 is just beyond it and ends the sound.
    s.m_MaxDistance = 60;
    Define(1, s);
    const int32 handle = Play(1);
    const float ear[3] = {0.0f, 30.0f, -5.0f};
    const float lookAt[3] = {0.0f, 0.0f, 0.0f};
    sound.SetListener(ear, lookAt);
    Step(10);
    // Half way between 0 and 60.
    EXPECT_EQ(sound.GetChannelHandle(0)->GetAttenuation(), 500);
    const float high[3] = {0.0f, 61.0f, -5.0f};
    sound.SetListener(high, lookAt);
    Step(10);
    EXPECT_EQ(sound.GetSoundState(handle), -1);
    // Too high for the entry: a new request is not started.
    EXPECT_EQ(sound.GetSoundState(Play(1)), -1);
}
} // namespace
