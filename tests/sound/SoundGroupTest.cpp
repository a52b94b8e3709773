// Sound groups: like sounds playing close together start one extra sound at
// their centre, which follows them and fades once they have become few.

#include "tests/sound/SoundChannelFixture.h"

#include <vector>

namespace {

// kMember carries kGroup as its m_SoundGroupID; kGroupSound is what the manager starts by itself,
// so the tests do not play it directly.
constexpr int32 kMember = 1;
constexpr int32 kGroupSound = 50;
constexpr int32 kGroup = 7;

class SoundGroupTest : public SoundChannelFixture
{
protected:
    // Ties the member and the extra sound together through one group entry. In the tests below the
    // extra sound starts when the count reaches startLimit, and fades once the count is down to
    // stopLimit and minTime has run out.
    CSoundManager& StartWithGroup(int32 startLimit, int32 stopLimit, int32 minTime)
    {
        CSoundManager& sound = Start(8, 8);
        TestSound member;
        member.m_File = "member.wav";
        member.m_Type = 1;
        member.m_MaxCount = 16;
        member.m_SoundGroupID = kGroup;
        // Heard at full level anywhere the tests place them.
        member.m_MinDistance = 50;
        Define(kMember, member);
        TestSound group;
        group.m_File = "group.wav";
        group.m_Type = 1;
        group.m_MaxCount = 4;
        group.m_MinDistance = 50;
        Define(kGroupSound, group);
        auto* entry = new CSoundGroupEntry;
        entry->m_SoundID = kGroupSound;
        entry->m_StartLimit = startLimit;
        entry->m_StopLimit = stopLimit;
        entry->m_MinTime = minTime;
        sound.GetDataBase().SetSoundGroup(kGroup, entry);
        return sound;
    }
    const std::vector<CSoundGroupInstance>& Instances() { return Sound().GetSoundGroupInstances(); }
    int32 Occupied()
    {
        // Freed elements stay in the vector with group id -1, so its size does not tell how many
        // instances are live.
        int32 n = 0;
        for (const CSoundGroupInstance& instance : Instances())
            n += instance.m_GroupID != -1 ? 1 : 0;
        return n;
    }
    // The fade records (type 6) waiting for the thread.
    int32 QueuedFadeOuts()
    {
        int32 n = 0;
        for (const CQueuedSoundMessage& message : Sound().GetQueuedMessages())
            n += message.m_Type == 6 ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(SoundGroupTest, TheThirdNearbySoundStartsTheGroupSoundAtTheirCentreOnTheGround)
{
    StartWithGroup(3, 1, 1000);
    Play(kMember, 0.0f, 0.0f);
    Play(kMember, 3.0f, 0.0f);
    ASSERT_EQ(Occupied(), 1);
    EXPECT_EQ(Instances()[0].m_Count, 2);
    EXPECT_EQ(Instances()[0].m_HandleID, -1) << "two sounds start nothing";

    // The third sound asks for height 9, which the centre must not show: x is (0 + 3 + 6) / 3 = 3,
    // z is (0 + 0 + 3) / 3 = 1, height 0.
    const float at[3] = {6.0f, 9.0f, 3.0f};
    Sound().PlaySoundAt(kMember, at);
    Sound().ThreadStep();
    ASSERT_EQ(Occupied(), 1);
    const CSoundGroupInstance& instance = Instances()[0];
    EXPECT_EQ(instance.m_Count, 3);
    // Positional sounds play on the ground.
    EXPECT_FLOAT_EQ(instance.m_Centre[0], 3.0f);
    EXPECT_FLOAT_EQ(instance.m_Centre[1], 0.0f);
    EXPECT_FLOAT_EQ(instance.m_Centre[2], 1.0f);
    const int32 group = instance.m_HandleID;
    ASSERT_NE(group, -1);
    // The play and its fade-in from 0 to 999 run in the next step.
    const std::vector<CQueuedSoundMessage> queued = Sound().GetQueuedMessages();
    // The step has executed the member's own record, so the two still waiting belong to the group
    // sound.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1].m_Type, 5);
    EXPECT_EQ(queued[1].m_Words, (std::vector<int32> {group, 500, 999}));
    Step(10);
    const int32 channel = ChannelOf(group);
    ASSERT_GE(channel, 0);
    const float* position = Sound().GetChannelHandle(channel)->GetPosition();
    EXPECT_FLOAT_EQ(position[0], 3.0f);
    EXPECT_FLOAT_EQ(position[1], 0.0f);
    EXPECT_FLOAT_EQ(position[2], 1.0f);
    // Held, it follows the counted sounds' centre.
    Play(kMember, 7.0f, 1.0f);
    Step(10);
    // Four sounds count now: x is (0 + 3 + 6 + 7) / 4 = 4, z is (0 + 0 + 3 + 1) / 4 = 1.
    EXPECT_FLOAT_EQ(Sound().GetChannelHandle(channel)->GetPosition()[0], 4.0f);
    EXPECT_FLOAT_EQ(Sound().GetChannelHandle(channel)->GetPosition()[2], 1.0f);
}

TEST_F(SoundGroupTest, SoundsTwentyUnitsApartFormTwoInstancesThatStartOnTheirOwn)
{
    // Either side of the listener, so both are heard.
    StartWithGroup(2, 1, 1000);
    Play(kMember, -10.0f, 0.0f);
    Play(kMember, 10.0f, 0.0f);
    ASSERT_EQ(Occupied(), 2);
    EXPECT_EQ(Instances()[0].m_HandleID, -1);
    EXPECT_EQ(Instances()[1].m_HandleID, -1);
    // Joins the instance at 10, moves its centre to (10 + 9) / 2 = 9.5 and brings it to the limit
    // of 2; the other instance stays at one sound until -9 joins it.
    Play(kMember, 9.0f, 0.0f);
    EXPECT_EQ(Instances()[0].m_HandleID, -1);
    EXPECT_NE(Instances()[1].m_HandleID, -1);
    EXPECT_FLOAT_EQ(Instances()[1].m_Centre[0], 9.5f);
    Play(kMember, -9.0f, 0.0f);
    EXPECT_NE(Instances()[0].m_HandleID, -1);
}

TEST_F(SoundGroupTest, TheHoldTimeKeepsTheGroupSoundThenItFadesOnceAndTheElementIsReused)
{
    StartWithGroup(3, 1, 5000);
    std::vector<int32> members;
    for (int32 i = 0; i < 4; ++i)
        members.push_back(Play(kMember, static_cast<float>(i), 0.0f));
    const int32 group = Instances()[0].m_HandleID;
    ASSERT_NE(group, -1);
    Step(10);
    ASSERT_GE(ChannelOf(group), 0);

    // Down to one sound: the last step with more than one renewed the hold.
    for (int32 i = 1; i < 4; ++i)
        Sound().StopSound(members[static_cast<size_t>(i)]);
    Step(10);
    ASSERT_EQ(Instances()[0].m_Count, 1);
    // The hold counts from the last step that saw more than one sound: 10 + 4990 = 5000 is just
    // the hold time and asks for no fade yet, the next 20 go past it.
    Step(4990);
    EXPECT_EQ(QueuedFadeOuts(), 0) << "still held";
    Step(20);
    EXPECT_EQ(QueuedFadeOuts(), 1) << "the hold has run out";
    Step(10);
    Step(10);
    EXPECT_EQ(QueuedFadeOuts(), 0) << "the fade-out is asked for once, not at every step";
    EXPECT_EQ(Occupied(), 1) << "one sound still counts";

    // The last sound ends: the element is freed and taken by the next instance.
    Sound().StopSound(members[0]);
    Step(10);
    Step(1500);
    EXPECT_EQ(Occupied(), 0);
    // The freed element is still in the vector; an unchanged size after the next play shows that
    // it was taken again and nothing was appended.
    const size_t size = Instances().size();
    Play(kMember, 0.0f, 5.0f);
    EXPECT_EQ(Instances().size(), size);
    EXPECT_EQ(Occupied(), 1);
    EXPECT_FLOAT_EQ(Instances()[0].m_Centre[2], 5.0f);
}

TEST_F(SoundGroupTest, PausedSoundsUpdateNoInstanceAndUnloadingEmptiesThem)
{
    StartWithGroup(3, 1, 1000);
    Play(kMember, 0.0f, 0.0f);
    ASSERT_EQ(Occupied(), 1);
    // 1 pauses the sounds and 0 lets them run on. The two plays in between are counted after the
    // resuming step, where 1 + 2 reaches the start limit of 3.
    Sound().ControlAllSounds(1, -1);
    Step(10);
    Play(kMember, 1.0f, 0.0f);
    Play(kMember, 2.0f, 0.0f);
    EXPECT_EQ(Instances()[0].m_Count, 1) << "no update while paused";
    EXPECT_EQ(Instances()[0].m_HandleID, -1);

    Sound().ControlAllSounds(0, -1);
    Step(10);
    EXPECT_NE(Instances()[0].m_HandleID, -1);
    // Type 11 is the record ReloadDataBase posts. It empties the vector itself, while an ended
    // instance leaves a free element behind.
    Sound().PostMessage(11, {});
    Step(10);
    EXPECT_TRUE(Instances().empty());
}

TEST_F(SoundGroupTest, AGroupTheDatabaseDoesNotHoldStartsNothing)
{
    CSoundManager& sound = Start(8, 8);
    TestSound member;
    member.m_Type = 1;
    member.m_MaxCount = 16;
    // No entry is set for group 99, so four sounds at one spot do not even open an instance.
    member.m_SoundGroupID = 99;
    Define(kMember, member);
    for (int32 i = 0; i < 4; ++i)
        Play(kMember, 0.0f, 0.0f);
    EXPECT_TRUE(sound.GetSoundGroupInstances().empty());
}
