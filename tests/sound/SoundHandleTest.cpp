/*
 * Checks the integer arithmetic of a single sound handle against tables of worked values. The
 * handles are built directly on a started manager, which supplies the group volumes, and are not
 * played. One test combines master, group, attenuation and fade into the effective volume; the
 * other derives the attenuation from the listener's height and the distance on the ground.
 */
#include "tests/sound/SoundChannelFixture.h"

#include <climits>
#include <vector>

namespace
{
// A handle's own arithmetic, on a started manager's group volumes.
class SoundHandleTest : public SoundChannelFixture
{
};

TEST_F(SoundHandleTest, EffectiveVolumeTruncatesAtEveryStep)
{
    struct Case
    {
        int32 m_Master;
        int32 m_Group;
        int32 m_Attenuation;
        int32 m_Fade;
        int32 m_Expected;
    };
    // The values fit master times group, then attenuation, then fade, with the remainder of a
    // division by 1000 dropped after each, and the result doubled at the end. 333, 777, 555, 444
    // gives 258, 143, 63 and so 126. Doubling earlier would show: 10 with 499 gives 4 and then 8,
    // not 9. The last row exceeds 32 bits and must stop at INT32_MAX.
    const std::vector<Case> cases = {
        {1000, 499, 1000, 1000, 998}, {1000, 1000, 1000, 1000, 2000}, {500, 499, 999, 1000, 496},
        {333, 777, 555, 444, 126},    {10, 499, 1000, 1000, 8},       {1000, 0, 1000, 1000, 0},
        {1000, 499, 1000, 0, 0},      {2000000000, 1000, 1000, 1000, INT32_MAX},
    };
    CSoundManager& sound = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Master << " " << c.m_Group << " " << c.m_Attenuation << " "
                                        << c.m_Fade);
        sound.SetGroupVolume(1, c.m_Group);
        // The group volume travels as a queued record, so without this step the handle would still
        // see the former value.
        sound.ThreadStep();
        CSoundHandle handle(&sound);
        const float at[3] = {0.0f, 0.0f, 0.0f};
        handle.Init(1, 0, 0, 100, 0, 1, c.m_Master, c.m_Attenuation, 0, at, -1, 100);
        // A fade of no duration sets the level at once.
        handle.FadeIn(0, c.m_Fade);
        EXPECT_EQ(handle.GetEffectiveVolume(), c.m_Expected);
    }
}

TEST_F(SoundHandleTest, AttenuationFollowsHeightAndGroundRing)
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
    // Height fades linearly from m_Min to m_Max on whole units: 30 in 10..50 gives 500, and 10.9
    // counts as 10. With m_XZ the ground distance, also cut to whole units, scales that result:
    // 7.9 counts as 7 and leaves 650. At height 49.9 ground 10 halves 510 to 255, while at height
    // 60 it takes a quarter off 400, giving 300.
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
        // The handle starts with attenuation 999, which no row expects, so a call that changed
        // nothing would fail.
        handle.Init(1, 1, 0, 100, 2, 1, 1000, 999, 0, at, -1, c.m_Factor);
        handle.SetDistances(c.m_Min, c.m_Max, c.m_XZ);
        // The listener stands at x 0 and the sound at height 0, so the two differ by exactly
        // m_Height and m_Ground.
        const float listener[3] = {0.0f, c.m_Height, 0.0f};
        handle.UpdateAttenuation(listener);
        EXPECT_EQ(handle.GetAttenuation(), c.m_Expected);
    }
}
} // namespace
