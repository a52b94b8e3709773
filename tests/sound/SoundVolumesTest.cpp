#include "tests/sound/SoundChannelFixture.h"

#include <vector>

namespace
{
class SoundVolumesTest : public SoundChannelFixture
{
};

TEST_F(SoundVolumesTest, EffectiveVolumeTruncatesAtEveryStep)
{
    struct Case
    {
        int32 m_Master;
        int32 m_Group;
        int32 m_Attenuation;
        int32 m_Fade;
        int32 m_Expected;
    };
    const std::vector<Case> cases = {
        {1000, 499, 1000, 1000, 998}, {1000, 1000, 1000, 1000, 2000}, {500, 499, 999, 1000, 496},
        {333, 777, 555, 444, 126},    {10, 499, 1000, 1000, 8},       {1000, 0, 1000, 1000, 0},
        {1000, 499, 1000, 0, 0},
    };
    CSoundManager& sound = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Master << " " << c.m_Group << " " << c.m_Attenuation << " "
                                        << c.m_Fade);
        sound.SetGroupVolume(1, c.m_Group);
        sound.ThreadStep();
        CSoundHandle handle(&sound);
        const float at[3] = {0.0f, 0.0f, 0.0f};
        handle.Init(1, 0, 0, 100, 0, 1, c.m_Master, c.m_Attenuation, 0, at, -1, 100);
        // A fade of no duration sets the level at once.
        handle.FadeIn(0, c.m_Fade);
        EXPECT_EQ(handle.GetEffectiveVolume(), c.m_Expected);
    }
}

TEST_F(SoundVolumesTest, AttenuationFollowsHeightAndGroundRing)
{
    struct Case
    {
        int32 m_Min;
        int32 m_Max;
        float m_Height;
        bool m_XZ;
        int32 m_Factor;
        float m_Ground;
        int32 m_Expected;
    };
    const std::vector<Case> cases = {
        {0, 100, 0.0f, false, 100, 0.0f, 1000},  {10, 50, 30.0f, false, 100, 0.0f, 500},
        {10, 50, 10.0f, false, 100, 0.0f, 1000}, {10, 50, 50.0f, false, 100, 0.0f, 0},
        {10, 50, 51.0f, false, 100, 0.0f, 0},    {10, 10, 10.9f, false, 100, 0.0f, 1000},
        {10, 10, 11.0f, false, 100, 0.0f, 0},    {0, 100, 0.0f, true, 100, 5.0f, 750},
        {0, 100, 0.0f, true, 50, 5.0f, 500},     {0, 100, 0.0f, true, 1, 0.0f, 1000},
        {0, 100, 0.0f, true, 1, 1.0f, 0},        {0, 100, 60.0f, true, 100, 10.0f, 300},
        {0, 100, 0.0f, true, 100, 21.0f, 0},     {0, 100, 0.0f, true, 100, 7.9f, 650},
        {0, 100, 49.9f, true, 100, 10.0f, 255},
    };
    CSoundManager& sound = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Min << ".." << c.m_Max << " h " << c.m_Height << " xz " << c.m_XZ
                                        << " factor " << c.m_Factor << " ground " << c.m_Ground);
        CSoundHandle handle(&sound);
        const float at[3] = {c.m_Ground, 0.0f, 0.0f};
        handle.Init(1, 1, 0, 100, 2, 1, 1000, 999, 0, at, -1, c.m_Factor);
        handle.SetDistances(c.m_Min, c.m_Max, c.m_XZ);
        const float listener[3] = {0.0f, c.m_Height, 0.0f};
        handle.UpdateAttenuation(listener);
        EXPECT_EQ(handle.GetAttenuation(), c.m_Expected);
    }
}

TEST_F(SoundVolumesTest, FadeOutStartsFromTheCurrentLevel)
{
    CSoundManager& sound = Start();
    Define(1, TestSound {});
    const int32 handle = Play(1);
    sound.FadeTo(handle, 1000, 500);
    Step(0);
    Step(1000);
    EXPECT_EQ(sound.GetChannelHandle(0)->GetFadeLevel(), 500);
    BackEnd().ClearCalls();
    sound.FadeOut(handle, 1000, 0);
    Step(0);
    Step(250);
    // 500 falling by half a level per ms: 375, never louder than before.
    EXPECT_EQ(sound.GetChannelHandle(0)->GetFadeLevel(), 375);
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
