/*
 * Follows ambient sounds from the object manager's requests to the messages queued for the sound
 * thread. A request is kept under its object and sound; a new pair queues a play (type 0), a pair
 * that is already playing queues a move (type 13). The update at the end of a frame queues a fade
 * (type 6) for playing pairs that were not requested again, and the requested pairs become the
 * playing ones. The last two tests drive the sound manager alone, for its range counts and its
 * default position.
 */
#include "Components2/GOP/GOPManager.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// Each test starts with a fresh sound manager whose thread "runs", so
// requests are queued and can be read back.
class GOPManagerSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sound manager is a process-wide singleton. Passing true renews it, so its pointer
        // must be fetched again afterwards; TearDown renews it once more so that no queued message
        // reaches the next test.
        CSoundManager::GetInstance(true);
        m_Sound = CSoundManager::GetInstance();
        ASSERT_TRUE(m_Sound->InitSoundSystem(1, 0, 1));
        ASSERT_TRUE(m_Sound->StartBackEnd(0, 1));
    }
    void TearDown() override { CSoundManager::GetInstance(true); }

    // The types of the queued requests, oldest first.
    std::vector<int32> Types() const
    {
        std::vector<int32> types;
        for (const CQueuedSoundMessage& message : m_Sound->GetQueuedMessages())
            types.push_back(message.m_Type);
        return types;
    }

    // A fixture member is built before SetUp and destroyed after TearDown, so the recording back
    // end is already there when the sound system starts.
    ScopedRecordingBackEnd m_RecordingBackEnd;
    CSoundManager* m_Sound = nullptr;
    const float m_Position[3] = {1.0f, 2.0f, 3.0f};
};

} // namespace

TEST_F(GOPManagerSoundTest, ASoundRequestedEveryFrameKeepsPlayingAndFadesWhenLeftOut)
{
    CGameLikeManager manager;
    manager.RequestAmbientSound(7, 30, 900, m_Position);
    ASSERT_EQ(m_Sound->GetQueuedMessages().size(), 1u);
    const CQueuedSoundMessage play = m_Sound->GetQueuedMessages()[0];
    EXPECT_EQ(play.m_Type, 0);
    // Words 0 to 2 are 30, 900 and -1, word 3 is the handle, and words 4 to 6 carry the position
    // as raw float bits, hence the bit_cast.
    ASSERT_EQ(play.m_Words.size(), 7u);
    EXPECT_EQ(play.m_Words[0], 30);
    EXPECT_EQ(play.m_Words[1], 900);
    EXPECT_EQ(play.m_Words[2], -1);
    const int32 handle = play.m_Words[3];
    EXPECT_EQ(std::bit_cast<float>(play.m_Words[6]), 3.0f);
    EXPECT_EQ(manager.GetRequestedSounds().at({7, 900}), handle);
    // The update ends the frame: the pair and its handle go from the requested sounds to the
    // playing ones, and the requests start empty again.
    manager.UpdateAmbientSounds();
    EXPECT_TRUE(manager.GetRequestedSounds().empty());
    EXPECT_EQ(manager.GetPlayingSounds().at({7, 900}), handle);

    // Frame 2: still wanted, so it only moves.
    const float moved[3] = {5.0f, 0.0f, 6.0f};
    manager.RequestAmbientSound(7, 30, 900, moved);
    manager.UpdateAmbientSounds();
    EXPECT_EQ(Types(), std::vector<int32>({0, 13}));
    EXPECT_EQ(m_Sound->GetQueuedMessages()[1].m_Words[0], handle);
    EXPECT_EQ(std::bit_cast<float>(m_Sound->GetQueuedMessages()[1].m_Words[1]), 5.0f);

    // Frame 3: not asked for, so it fades out over 500 ms and is forgotten.
    manager.UpdateAmbientSounds();
    EXPECT_EQ(Types(), std::vector<int32>({0, 13, 6}));
    EXPECT_EQ(m_Sound->GetQueuedMessages()[2].m_Words, std::vector<int32>({handle, 500, 1}));
    EXPECT_TRUE(manager.GetPlayingSounds().empty());
    // The faded pair is no longer known, so another empty frame must not queue a second fade.
    manager.UpdateAmbientSounds();
    EXPECT_EQ(m_Sound->GetQueuedMessages().size(), 3u);
}

TEST_F(GOPManagerSoundTest, SoundsAreKeptPerObjectAndSound)
{
    CGameLikeManager manager;
    // 2 x 6 and 3 x 4 have the same product; each still gets a sound of its own.
    manager.RequestAmbientSound(2, 30, 6, m_Position);
    manager.RequestAmbientSound(3, 30, 4, m_Position);
    // This pair shares its object with the first request and its sound with the second, so neither
    // number alone would do as a key.
    manager.RequestAmbientSound(2, 30, 4, m_Position);
    EXPECT_EQ(Types(), std::vector<int32>({0, 0, 0}));
    EXPECT_EQ(manager.GetRequestedSounds().size(), 3u);
    manager.UpdateAmbientSounds();
    // Frame 2 repeats one pair of three, which leaves (2, 6) and (2, 4) to fade.
    manager.RequestAmbientSound(3, 30, 4, m_Position);
    manager.UpdateAmbientSounds();
    // One moved, two faded.
    EXPECT_EQ(Types(), std::vector<int32>({0, 0, 0, 13, 6, 6}));
    EXPECT_EQ(manager.GetPlayingSounds().size(), 1u);
}

TEST_F(GOPManagerSoundTest, TheEditingManagerRequestsNoSounds)
{
    // The back end runs here as in the other tests, so an empty queue is due to this kind of
    // manager and not to a missing sound thread.
    CRecordingManager manager;
    manager.RequestAmbientSound(7, 30, 900, m_Position);
    manager.UpdateAmbientSounds();
    EXPECT_TRUE(m_Sound->GetQueuedMessages().empty());
    EXPECT_TRUE(manager.GetPlayingSounds().empty());
}

TEST_F(GOPManagerSoundTest, WithoutASoundThreadEveryFrameTriesAgainAndNothingFades)
{
    // Renewing the singleton without starting its back end gives a sound manager that refuses to
    // play: the handle is -1.
    CSoundManager::GetInstance(true);
    m_Sound = CSoundManager::GetInstance();
    CGameLikeManager manager;
    for (int32 frame = 0; frame < 3; ++frame) {
        manager.RequestAmbientSound(7, 30, 900, m_Position);
        EXPECT_EQ(manager.GetRequestedSounds().at({7, 900}), -1);
        manager.UpdateAmbientSounds();
    }
    // A frame without a request would fade whatever counts as playing. The queue stays empty, so a
    // handle of -1 was never taken for a playing sound.
    manager.UpdateAmbientSounds();
    EXPECT_TRUE(m_Sound->GetQueuedMessages().empty());
}

TEST_F(GOPManagerSoundTest, AmbientCountsHonourTheGroundRangeAndPublishPerFrame)
{
    // The sound thread moves the listener above the look-at point.
    const float ear[3] = {0.0f, 80.0f, -1.0f};
    const float lookAt[3] = {0.0f, 0.0f, 0.0f};
    m_Sound->SetListener(ear, lookAt);
    m_Sound->ThreadStep();
    // The distance is taken from the look-at point without height: 6 and 8 give 10, which is still
    // in range. From the ear's z of -1 it would be about 10.8. The far point is about 10.4 away.
    const float near[3] = {6.0f, 0.0f, 8.0f};  // 10 away on the ground
    const float far[3] = {6.0f, 0.0f, 8.5f};
    m_Sound->PlayIfInRange(4001, 1, near, 10.0f);
    m_Sound->PlayIfInRange(4001, 1, far, 10.0f);
    // A range of 0 means no limit, so the far point counts here although it failed at 10.
    m_Sound->PlayIfInRange(4001, 1, far, 0.0f);
    // Counts gather unseen until the swap publishes them: the near point and the unlimited one
    // make 2. The second swap publishes a frame without sounds, so the count falls back to 0.
    EXPECT_EQ(m_Sound->GetAmbientGuidCount(4001), 0);
    m_Sound->SwapAmbientGuidCounts();
    EXPECT_EQ(m_Sound->GetAmbientGuidCount(4001), 2);
    m_Sound->SwapAmbientGuidCounts();
    EXPECT_EQ(m_Sound->GetAmbientGuidCount(4001), 0);
}

TEST_F(GOPManagerSoundTest, APositionalSoundWithoutAPositionPlaysAtTheListener)
{
    const float ear[3] = {4.0f, 5.0f, 6.0f};
    const float lookAt[3] = {4.0f, 0.0f, 7.0f};
    m_Sound->SetListener(ear, lookAt);
    // The thread owns the listener: it stands at the ear's height above the look-at point.
    m_Sound->ThreadStep();
    const int32 handle = m_Sound->PlaySound3D(30, 900, -1, nullptr);
    EXPECT_NE(handle, -1);
    ASSERT_EQ(Types(), (std::vector<int32> {0}));
    const CQueuedSoundMessage play = m_Sound->GetQueuedMessages()[0];
    ASSERT_EQ(play.m_Words.size(), 7u);
    EXPECT_EQ(play.m_Words[0], 30);
    EXPECT_EQ(play.m_Words[1], 900);
    // The result is (4, 5, 7): x and z from the look-at point, y from the ear. The two points
    // differ in y and z, so a mix-up would show.
    const float listener[3] = {lookAt[0], ear[1], lookAt[2]};
    for (int32 i = 0; i < 3; ++i)
        EXPECT_EQ(std::bit_cast<float>(play.m_Words[4 + i]), listener[i]) << i;
}
