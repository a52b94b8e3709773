// The speech manager: one tracked speech, the queue and its update, on the
// headless sound manager's handles.

#include "RecordingDoubles.h"

#include "Game/SpeachManager.h"
#include "sound/VolumeEnvelope.h"
#include "sound/SoundManager.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32 kHello = 500;
constexpr int32 kBye = 501;
constexpr int32 kThird = 502;
constexpr int32 kSilent = 599;

class SpeachManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSoundManager::GetInstance(true);
        m_Sound = CSoundManager::GetInstance();
        ASSERT_TRUE(m_Sound->InitSoundSystem(1, 0, 1));
        ASSERT_TRUE(m_Sound->StartBackEnd(0, 1));
        m_Gui.m_Texts.m_Texts = {{kHello, "hello.wav"}, {kBye, "bye.wav"}, {kThird, "third.wav"}};
    }
    void TearDown() override { CSoundManager::GetInstance(true); }

    // The fade requests (handle, ms, end action) posted so far.
    std::vector<std::vector<int32>> Fades() const
    {
        std::vector<std::vector<int32>> fades;
        for (const CQueuedSoundMessage& message : m_Sound->GetQueuedMessages())
            if (message.m_Type == 6)
                fades.push_back(message.m_Words);
        return fades;
    }
    std::string NameOf(int32 handle) const { return QueuedRecordingName(*m_Sound, handle); }
    // The sound thread's passes: the voices started so far reach their
    // channels, whose back end then reports them done, so their handles
    // turn unknown.
    void EndVoices()
    {
        m_Sound->ThreadStep();
        for (int32 channel = 0; channel < m_Sound->GetChannelCount(); ++channel)
            m_BackEnd.Last()->m_SilentChannels.insert(channel);
        m_Sound->ThreadStep();
        m_BackEnd.Last()->m_SilentChannels.clear();
    }

    ScopedRecordingBackEnd m_BackEnd;
    CRecordingGUICore m_Gui;
    CSoundManager* m_Sound = nullptr;
    CSpeachManager m_Speech;
};

} // namespace

TEST_F(SpeachManagerTest, PlaySpeechReplacesTheCurrentOneWhichFadesOut)
{
    const int32 first = m_Speech.PlaySpeech(kHello, 1, false, 4);
    ASSERT_GT(first, 0);
    EXPECT_EQ(NameOf(first), "hello.wav");
    EXPECT_TRUE(m_Speech.IsSpeaking(kHello));
    m_Speech.QueueSpeech(kThird);
    EXPECT_EQ(m_Speech.GetQueueLength(), 0) << "a playing speech refuses the queue";

    const int32 second = m_Speech.PlaySpeech(kBye, 1, false, 4);
    ASSERT_GT(second, first);
    EXPECT_EQ(Fades(), (std::vector<std::vector<int32>> {{first, 500, 1}}));
    EXPECT_EQ(m_Speech.GetCurrentHandle(), second);
    EXPECT_FALSE(m_Speech.IsSpeaking(kHello));
    EXPECT_TRUE(m_Speech.IsSpeaking(kBye));
}

TEST_F(SpeachManagerTest, AQueuedSpeechStartsAtTheUpdateAfterTheCurrentOneEnded)
{
    ASSERT_GT(m_Speech.PlaySpeech(kHello, 1, false, 4), 0);
    EndVoices();
    EXPECT_FALSE(m_Speech.IsCurrentSpeechPlaying());
    m_Speech.QueueSpeech(kBye);
    EXPECT_EQ(m_Speech.GetQueuedTexts(), (std::list<int32> {kBye}));
    EXPECT_TRUE(m_Speech.IsSpeaking(kHello) == false);

    m_Speech.Update();
    EXPECT_EQ(m_Speech.GetQueueLength(), 0);
    ASSERT_TRUE(m_Speech.IsSpeaking(kBye));
    EXPECT_EQ(NameOf(m_Speech.GetCurrentHandle()), "bye.wav");

    // Ended and found at the next update: no current speech remains.
    EndVoices();
    m_Speech.Update();
    EXPECT_FALSE(m_Speech.HasCurrentSpeech());
}

TEST_F(SpeachManagerTest, TwoQueuedSpeechesStartInOneUpdateAndTheFirstFadesOut)
{
    m_Speech.QueueSpeech(kHello);
    m_Speech.QueueSpeech(kBye);
    EXPECT_EQ(m_Speech.GetQueuedTexts(), (std::list<int32> {kHello, kBye}));
    m_Speech.Update();
    ASSERT_TRUE(m_Speech.IsSpeaking(kBye));
    // The first one was started and then replaced: it fades, so no two overlap.
    const std::vector<std::vector<int32>> fades = Fades();
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(NameOf(fades[0][0]), "hello.wav");
    EXPECT_EQ(fades[0][1], 500);
}

TEST_F(SpeachManagerTest, ATextWithoutRecordingPlaysNothingAndIsDroppedAtTheUpdate)
{
    EXPECT_EQ(m_Speech.PlaySpeech(kSilent, 1, false, 4), 0);
    EXPECT_TRUE(m_Speech.HasCurrentSpeech());
    EXPECT_FALSE(m_Speech.IsCurrentSpeechPlaying()) << "handle 0 is unknown to the sound manager";
    m_Speech.Update();
    EXPECT_FALSE(m_Speech.HasCurrentSpeech());
    EXPECT_FALSE(CSpeachManager::IsHandlePlaying(0));
    EXPECT_TRUE(CSpeachManager::HasSpeechText(kHello));
    EXPECT_FALSE(CSpeachManager::HasSpeechText(kSilent));
}

TEST_F(SpeachManagerTest, AFinishedLowPriorityCurrentSpeechDropsTheNewEntryAndFreesIt)
{
    // Queueing step 4: a kept current speech of priority below 0 loses to the
    // new entry of priority 0; the entry taken from the queue is deleted (the
    // sanitizer run checks that nothing leaks).
    const int32 low = m_Speech.PlaySpeech(kHello, -1, false, 4);
    EndVoices();
    m_Speech.QueueSpeech(kBye);
    EXPECT_EQ(m_Speech.GetQueueLength(), 0);
    EXPECT_EQ(Fades(), (std::vector<std::vector<int32>> {{low, 500, 1}}));

    // A finished current speech of priority 0 is deleted before queueing.
    m_Speech.ClearQueue();
    m_Speech.QueueSpeech(kHello);
    m_Speech.Update();
    EndVoices();
    m_Speech.QueueSpeech(kBye);
    EXPECT_FALSE(m_Speech.HasCurrentSpeech());
    EXPECT_EQ(m_Speech.GetQueuedTexts(), (std::list<int32> {kBye}));
}

TEST_F(SpeachManagerTest, StopAllFadesTheQueueAndTheCurrentSpeech)
{
    m_Speech.QueueSpeech(kHello);
    m_Speech.StopAll();
    EXPECT_EQ(m_Speech.GetQueueLength(), 0);
    // Queued speeches have no handle yet: their fade names handle 0.
    EXPECT_EQ(Fades(), (std::vector<std::vector<int32>> {{0, 500, 1}}));
    const int32 current = m_Speech.PlaySpeech(kBye, 1, false, 4);
    m_Speech.StopCurrent();
    EXPECT_FALSE(m_Speech.HasCurrentSpeech());
    EXPECT_EQ(Fades().back(), (std::vector<int32> {current, 500, 1}));
}

TEST_F(SpeachManagerTest, LoudnessIsZeroWithoutLipSyncOrEnvelope)
{
    m_Speech.PlaySpeech(kHello, 1, false, 4);
    EXPECT_EQ(m_Speech.GetCurrentLoudness(), 0);
    m_Speech.PlaySpeech(kHello, 1, true, 4);
    EXPECT_EQ(m_Speech.GetCurrentLevel(), 0) << "no envelope file loads";
    EXPECT_EQ(m_Sound->GetPlayPosition(m_Speech.GetCurrentHandle()), 0);
    EXPECT_EQ(m_Sound->GetPlayPosition(12345), -1);
    EXPECT_EQ(m_Sound->GetSoundState(12345), -1);
}

TEST(LoudnessEnvelopeTest, ValuesBlendBetweenSamplesAndFadeAfterTheEndOrWrap)
{
    struct SCase {
        bool loop;
        int32 position;
        int32 value;
    };
    // 50 samples per second: one sample every 20 ms; past the last one the
    // level falls by 16 a step.
    const SCase cases[] = {
        {false, 0, 0},  {false, 10, 50}, {false, 20, 100}, {false, 30, 150},
        {false, 40, 200}, {false, 59, 186}, {false, 60, 184}, {false, -5, 0},
        {true, 60, 0},  {true, 70, 50},  {true, 50, 100},
    };
    for (const SCase& c : cases) {
        CLoudnessEnvelope envelope;
        envelope.Assign({0, 100, 200}, 50, c.loop);
        EXPECT_EQ(envelope.GetValueAt(c.position), c.value) << c.position << " loop " << c.loop;
    }
    CLoudnessEnvelope empty;
    EXPECT_EQ(empty.GetValueAt(10), 0);
}

TEST_F(SpeachManagerTest, CallsFromTwoThreadsAreSerialised)
{
    std::thread gui([this] {
        for (int32 i = 0; i < 2000; ++i)
            m_Speech.QueueSpeech(kHello + i % 3);
    });
    for (int32 i = 0; i < 2000; ++i) {
        m_Speech.Update();
        m_Speech.StopCurrent();
    }
    gui.join();
    m_Speech.ClearQueue();
    EXPECT_FALSE(m_Speech.HasCurrentSpeech());
}

TEST_F(SpeachManagerTest, ASpeechStartsAtTheTextEnginesVolumeFactorNotSilent)
{
    const int32 handle = m_Speech.PlaySpeech(kHello, 1, false, 2);
    ASSERT_GT(handle, 0);
    std::vector<int32> request;
    for (const CQueuedSoundMessage& message : m_Sound->GetQueuedMessages())
        if (message.m_Type == 12 && !message.m_Words.empty() && message.m_Words[0] == handle)
            request = message.m_Words;
    ASSERT_GE(request.size(), 4u);
    EXPECT_EQ(request[1], 2) << "the speech's volume group";
    // The factor is a percentage: 100 plays the recording at its full volume.
    EXPECT_EQ(request[2], m_Gui.m_Texts.GetVolumeFactor());
    EXPECT_EQ(request[2], 100);
}
