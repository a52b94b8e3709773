// The game message queue on the bundled texts and GUI balancing: its filters
// in order, the bound, cool-downs and play times on the game clock, the
// play-time messages on the main control's play time, the message speech and
// the savegame form.

#include "PlayerTestSupport.h"
#include "RecordingDoubles.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameMessageQueue.h"
#include "Game/SpeachManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/TextDefinitions.h"
#include "engine/services/Timer.h"
#include "platform/CrtRandom.h"
#include "sound/SoundManager.h"
#include "tests/platform/ManualClock.h"
#include "tests/sound/RecordingSoundInterface.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Bundled texts: a full warehouse (MinPlayTime 60000, the template's Cooldown
// 30000 and MsgSound 1) and the hour hint (Cooldown 60000, two spoken lines,
// MsgSound 7001, the GUI balancing's play-time message at 3600000 ms).
constexpr int32 kWarehouseFull = 12001;
// Its cool-down and its play-time message serve several tests: sent at 1000 ms, it may not be
// shown again before 61000.
constexpr int32 kHourHint = 12002;
// An id without a text, so neither a minimum play time nor a cool-down applies to it. Tests use
// it, and the numbers just above it, when another rule is to be tested alone.
constexpr int32 kNoText = 99999;

// Adds the texts, a recorded sound system and the engine's message queue to the bundled game. If
// SetUp stops at an assertion, gtest skips the test body but still runs TearDown, which therefore
// has to cope with a set-up that is only half done.
class GameMessageQueueTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it supplies the engine whose queue is fetched at the end.
        CBundledGameTest::SetUp();
        // The program's own text definitions, which the queue asks for.
        ASSERT_TRUE(CTextDefinitions::GetInstance()->Load());
        ASSERT_NE(g_pGUIBalancing, nullptr);
        // The game type is a process-wide global. It is kept here and put back in TearDown, so
        // that a campaign row of the filter test does not reach later tests.
        m_SavedGameType = g_GameCreateParameters.m_GameType;
        // In a campaign the queue refuses messages during the first 2500 ms, which would swallow
        // those that other tests send at 1000.
        g_GameCreateParameters.m_GameType = 0;
        CSoundManager::GetInstance(true);
        ASSERT_TRUE(CSoundManager::GetInstance()->InitSoundSystem(1, 0, 1));
        ASSERT_TRUE(CSoundManager::GetInstance()->StartBackEnd(0, 1));
        m_Queue = m_Engine->GetMessageQueue();
        ASSERT_NE(m_Queue, nullptr);
    }
    void TearDown() override
    {
        g_GameCreateParameters.m_GameType = m_SavedGameType;
        CSoundManager::GetInstance(true);
        CBundledGameTest::TearDown();
        UnloadTexts();
    }
    // The texts are the process's: a later test of the same process that
    // never loads them expects none (their play times and cool-downs would
    // filter its messages). A load from a folder without text definitions
    // deletes them and reads nothing.
    static void UnloadTexts()
    {
        // The definitions are looked up from the working directory, so the way back must be kept
        // before the directory changes.
        const std::filesystem::path back = std::filesystem::current_path();
        // mkdtemp replaces the six X characters in place, so it needs this writable string and not
        // a literal. Afterwards the string holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "quor_notexts_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        std::filesystem::current_path(pattern);
        // A plain EXPECT, so that a surprising success still reaches the lines that return to the
        // old directory.
        EXPECT_FALSE(CTextDefinitions::GetInstance()->Load());
        // The process leaves the folder before it is deleted; otherwise later relative paths would
        // start from a directory that no longer exists.
        std::filesystem::current_path(back);
        // With an error code the removal does not throw, and a leftover temporary folder does not
        // fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
        EXPECT_TRUE(CTextDefinitions::GetInstance()->GetTexts().empty());
    }
    // Game time to ms (only forward).
    void At(int32 ms) { AdvanceTime(ms - World()->GetGameTime()); }
    // The defaults matter to the duplicate test: two messages built with the same id and hid are
    // equal, so a test that wants both in the queue has to vary one of them.
    static CGameMessage Message(int32 id, int32 hid = 0)
    {
        CGameMessage message;
        message.m_MsgId = id;
        message.m_HID = hid;
        message.m_playerID = 0;
        return message;
    }
    int32 Count() const { return m_Queue->GetMessageCount(); }

    // A recording back end stepped by the test: the play requests wait in
    // the manager's queue.
    ScopedRecordingBackEnd m_BackEnd;
    // Borrowed from the engine. Whoever replaces the engine has to fetch this pointer again.
    CGameMessageQueue* m_Queue = nullptr;
    // Starts at 0 so that TearDown writes a defined value even when SetUp ended before the game
    // type was saved.
    int32 m_SavedGameType = 0;
};

} // namespace

TEST_F(GameMessageQueueTest, TheFiltersRefuseInTheirOrderAndLeaveNoTrace)
{
    struct SCase {
        const char* name;
        int32 time;
        bool campaign;
        const char* shown;
        bool blockPlayer;
        bool blockText;
        bool disabled;
        int32 id;
        bool queued;
    };
    // Each refused row trips a single filter, so a failure points at that filter. The pairs
    // 2499/2500 and 59999/60000 show that both time limits let a message in on the exact
    // millisecond.
    const SCase cases[] = {
        {"plain", 1000, false, "", false, false, false, kNoText, true},
        {"switched off", 1000, false, "", false, false, true, kNoText, false},
        {"campaign start", 2499, true, "", false, false, false, kNoText, false},
        {"campaign later", 2500, true, "", false, false, false, kNoText, true},
        {"cinematic view", 1000, false, "CINEMASCOPE", false, false, false, kNoText, false},
        {"other window", 1000, false, "MAINMENU", false, false, false, kNoText, true},
        {"blocked player", 1000, false, "", true, false, false, kNoText, false},
        {"blocked text", 1000, false, "", false, true, false, kNoText, false},
        {"too early", 59999, false, "", false, false, false, kWarehouseFull, false},
        {"play time reached", 60000, false, "", false, false, false, kWarehouseFull, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old engine leaves the tree before the new one joins it.
        m_Engine.reset();
        // A new engine for each row gives an empty queue, no cool-downs and a clock at its start.
        // The clock only runs forward, so the row at 1000 ms after the one at 2500 could not be
        // reached otherwise.
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
        // The former pointer died with the old engine.
        m_Queue = m_Engine->GetMessageQueue();
        At(c.time);
        g_GameCreateParameters.m_GameType = c.campaign ? CGameCreateParameters::kGameTypeCampaign : 0;
        m_MainControl.m_ShownWindow = c.shown;
        // Player 0 is the one Message() addresses. The block switches are set in each row, also to
        // false, so a row states its whole situation.
        m_Queue->SetPlayerMessagesBlocked(0, c.blockPlayer);
        m_Queue->SetMessageBlocked(c.id, c.blockText);
        m_Queue->SetMessagesEnabled(!c.disabled);
        m_Queue->AddMessage(Message(c.id));
        EXPECT_EQ(Count(), c.queued ? 1 : 0);
        // A refused message sets no cool-down either.
        EXPECT_EQ(m_Queue->GetNextMessageShowTimes().count(c.id) != 0, c.queued && c.id != kNoText);
        // The stored time stamp is the game time at entry, 60000 in the last row, for example.
        if (c.queued) {
            CGameMessage stored;
            ASSERT_TRUE(m_Queue->GetMessage(0, stored));
            EXPECT_EQ(stored.m_timeStamp, static_cast<uint32>(c.time));
        }
    }
    m_MainControl.m_ShownWindow.clear();
}

TEST_F(GameMessageQueueTest, DuplicatesWithinTheDelayEnterOnceUnlessTheyDiffer)
{
    // The times below rest on this value: a message of 1000 ms counts for duplicates up to 11000,
    // so 11001 is past the delay. The assertion makes changed balancing data fail here and not
    // further down.
    ASSERT_EQ(g_pGUIBalancing->GetMessageDelay(), 10000);
    At(1000);
    // The id has no text and so no cool-down, which leaves the duplicate test as the one rule that
    // can refuse the second message.
    m_Queue->AddMessage(Message(kNoText, 5));
    m_Queue->AddMessage(Message(kNoText, 5));
    EXPECT_EQ(Count(), 1);
    m_Queue->AddMessage(Message(kNoText, 6));
    EXPECT_EQ(Count(), 2) << "another object";
    CGameMessage ignoring = Message(kNoText, 7);
    // With this flag the object is left out of the comparison. HID 7 is new to the queue, yet the
    // message equals the earlier ones in everything else and is refused.
    ignoring.m_Flag2 = 1;
    m_Queue->AddMessage(ignoring);
    EXPECT_EQ(Count(), 2) << "the HID is ignored";
    CGameMessage elsewhere = Message(kNoText, 6);
    // Same id and same object as the second entry, but one tile away on x and z. The position is
    // part of the comparison.
    elsewhere.m_EventPosition = CFixedVector3(4096, 0, 4096);
    m_Queue->AddMessage(elsewhere);
    EXPECT_EQ(Count(), 3) << "another place";
    At(11001);
    m_Queue->AddMessage(Message(kNoText, 5));
    EXPECT_EQ(Count(), 4) << "past the delay";
}

TEST_F(GameMessageQueueTest, ACoolDownCountsGameTimeAndSetsTheMenu)
{
    // The hour hint: Cooldown 60000, MinPlayTime 0.
    const struct {
        // The first message at 1000 blocks the text until 61000, so 30000 and 60999 are refused
        // and 61001 enters. The refused tries must not restart the wait: one counted from 30000
        // would last until 90000.
        int32 time;
        int32 count;
    } steps[] = {{1000, 1}, {30000, 1}, {60999, 1}, {61001, 2}};
    for (const auto& step : steps) {
        At(step.time);
        m_Queue->AddMessage(Message(kHourHint));
        EXPECT_EQ(Count(), step.count) << step.time;
    }
    CGameMessage newest;
    // Slot 0 is the newest message, not the oldest.
    ASSERT_TRUE(m_Queue->GetMessage(0, newest));
    // Message() sets no menu, so this name was filled in from the text's own data when the message
    // entered.
    EXPECT_STREQ(newest.m_menuID.GetString(), "Statistics");
    // The cool-down is stored as the game time at which the text may be shown again, here 121001.
    EXPECT_EQ(m_Queue->GetNextMessageShowTimes().at(kHourHint), 61001 + 60000);
}

TEST_F(GameMessageQueueTest, TheBoundDropsTheOldestAndOnlyTheNewestIsNew)
{
    ASSERT_EQ(g_pGUIBalancing->GetMaxMessages(), 20);
    At(1000);
    // Twenty different HIDs, 100 to 119, keep the duplicate test from refusing any of them and
    // fill the queue exactly to its bound.
    for (int32 i = 0; i < 20; ++i)
        m_Queue->AddMessage(Message(kNoText, 100 + i));
    m_Queue->SetListFirst(18);
    // One message too many. The list position first follows the older entries from 18 to 19 and is
    // then limited to 20 - 5 = 15.
    m_Queue->AddMessage(Message(kNoText, 200));
    EXPECT_EQ(Count(), 20);
    EXPECT_EQ(m_Queue->GetListFirst(), 15) << "raised to 19, then lowered to count - 5";
    // This list runs from oldest to newest, the opposite of the slot numbers used by GetMessage
    // and RemoveMessageAtSlot.
    const std::vector<CGameMessage> list = m_Queue->GetMessages();
    EXPECT_EQ(list.back().m_HID, 200);
    EXPECT_EQ(list.front().m_HID, 101) << "the oldest (100) left";
    // Each arrival takes the mark from the message before it, so just the last element may still
    // carry it.
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].m_isNew, i + 1 == list.size() ? 1 : 0) << i;

    // An idle reader's list jumps back to the top.
    m_Queue->SetIdleTime(30100);
    m_Queue->AddMessage(Message(kNoText, 201));
    EXPECT_EQ(m_Queue->GetListFirst(), 0);
    // Slot 0 is the message with HID 201 that has just arrived; once it is gone, 200 is the newest
    // again.
    m_Queue->RemoveMessageAtSlot(0);
    EXPECT_EQ(m_Queue->GetMessages().back().m_HID, 200);
    // A slot beyond the list is ignored. The count is 20 less the one removal above.
    m_Queue->RemoveMessageAtSlot(99);
    EXPECT_EQ(Count(), 19);
}

TEST_F(GameMessageQueueTest, ThePlayTimeMessageFiresOnceOnTheFirstTickThatReachesIt)
{
    // Tick takes the play time in timer units, so the millisecond values below must be scaled
    // before they are passed.
    const int64 perMs = CTimer::Instance().GetUnitsPerMillisecond();
    // The play-time message is addressed to the engine's current player. 3 differs from the 0 that
    // Message() uses, so the check below cannot pass by accident.
    m_Engine->m_CurPlayerID = 3;
    // 3599999 is one millisecond short and 3600000 is due. The two later times show that a message
    // already sent does not come again, although its limit stays exceeded.
    const int64 times[] = {0, 3599999, 3600000, 3700000, 9000000};
    const int32 counts[] = {0, 0, 1, 1, 1};
    for (size_t i = 0; i < std::size(times); ++i) {
        m_Queue->Tick(times[i] * perMs);
        EXPECT_EQ(Count(), counts[i]) << times[i];
    }
    // Each tick adds a fixed 100 to the idle time whatever play time it is given: five ticks make
    // 500.
    EXPECT_EQ(m_Queue->GetIdleTime(), 500);
    CGameMessage hint;
    ASSERT_TRUE(m_Queue->GetMessage(0, hint));
    EXPECT_EQ(hint.m_MsgId, kHourHint);
    EXPECT_EQ(hint.m_type, 2);
    EXPECT_EQ(hint.m_playerID, 3);
}

TEST_F(GameMessageQueueTest, TheEngineTickHandsTheMainControlsPlayTime)
{
    // The value is set in timer units, and the engine's tick has to pass it on unchanged: scaled
    // once more or left in milliseconds, it would miss the limit.
    m_MainControl.m_PlayTime = 3600000 * CTimer::Instance().GetUnitsPerMillisecond();
    m_Engine->SimulateTick();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(m_Queue->GetIdleTime(), 100);
}

TEST_F(GameMessageQueueTest, SaveAndLoadKeepOrderAndMembersButNotTheLocalOnes)
{
    At(1000);
    // The hour hint has a cool-down, so the saved table of next show times is not empty and its
    // comparison below means something.
    CGameMessage first = Message(kHourHint, 11);
    first.m_Text = CZQStringW("first");
    first.m_EventPosition = CFixedVector3(4096 * 3, 0, 4096 * 4);
    m_Queue->AddMessage(first);
    CGameMessage second = Message(kNoText, 12);
    second.m_customString = CZQStringW("custom");
    second.m_moneyAmount = -250;
    // Set on purpose, so that the 0 expected after loading proves the flag was left out and not
    // merely unset.
    second.m_Flag2 = 1;
    m_Queue->AddMessage(second);
    m_Queue->SetMessageBlocked(777, true);
    m_Queue->SetPlayerMessagesBlocked(5, true);
    m_Queue->SetIdleTime(1200);
    // Both forms are written from the same queue, so each must restore the same state.
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "xml");
        const std::string stored = WriteMember("m_MessageQueue", *m_Queue, binary);
        // A tree of its own: two engines cannot share one "Game" node.
        CTestRootDispatcher freshRoot;
        CGameEngine fresh(&freshRoot, nullptr, &m_MainControl);
        CGameMessageQueue* loaded = fresh.GetMessageQueue();
        ASSERT_TRUE(ReadMember(stored, "m_MessageQueue", *loaded, binary));
        const std::vector<CGameMessage> was = m_Queue->GetMessages();
        const std::vector<CGameMessage> now = loaded->GetMessages();
        // The size is asserted before the loop indexes both lists with the same counter.
        ASSERT_EQ(now.size(), 2u);
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].m_MsgId, was[i].m_MsgId);
            EXPECT_EQ(now[i].m_HID, was[i].m_HID);
            EXPECT_EQ(now[i].m_Text, was[i].m_Text);
            EXPECT_EQ(now[i].m_customString, was[i].m_customString);
            EXPECT_EQ(now[i].m_moneyAmount, was[i].m_moneyAmount);
            EXPECT_EQ(now[i].m_EventPosition.m_x, was[i].m_EventPosition.m_x);
            EXPECT_EQ(now[i].m_EventPosition.m_z, was[i].m_EventPosition.m_z);
            EXPECT_EQ(now[i].m_menuID, was[i].m_menuID);
            EXPECT_EQ(now[i].m_timeStamp, was[i].m_timeStamp);
            EXPECT_EQ(now[i].m_isNew, was[i].m_isNew);
            EXPECT_EQ(now[i].m_Flag2, 0) << "the duplicate-test flags are local";
        }
        EXPECT_EQ(loaded->GetIdleTime(), 1200);
        EXPECT_EQ(loaded->GetNextMessageShowTimes(), m_Queue->GetNextMessageShowTimes());
        EXPECT_EQ(loaded->GetBlockedMessageGUIDs(), std::set<int32> {777});
        // Blocked players are not kept: a message of player 5 enters the loaded queue.
        CGameMessage ofFive = Message(kNoText, 99);
        // Player 5 was blocked in the saved queue. His message is the third entry of the loaded
        // one, which it could not be had the block been saved.
        ofFive.m_playerID = 5;
        loaded->AddMessage(ofFive);
        EXPECT_EQ(loaded->GetMessageCount(), 3);
    }
}

TEST_F(GameMessageQueueTest, TheMessageSpeechDrawsOnlyFromTheRunTimeGenerator)
{
    CRecordingGUICore gui;
    // The speech lines are text ids, and these texts hold the names of the recordings to play.
    gui.m_Texts.m_Texts = {{12003, "advisor_playtime_01.wav"}, {12004, "advisor_playtime_02.wav"}};
    CSpeachManager speech;
    // The table has to be built before entries can be found or a message can speak.
    m_Queue->BuildSpeechTable();
    const CMessageSpeechEntry* entry = m_Queue->FindSpeechEntry(kHourHint);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_Lines, (std::vector<int32> {12003, 12004}));
    EXPECT_EQ(m_Queue->FindSpeechEntry(kWarehouseFull), nullptr) << "a text without lines has no entry";

    const int32 tableBefore = m_Engine->GetRandomIndex();
    // The same seed is set twice: the first draw predicts the line, the second seeding lets the
    // queue repeat it. This holds as long as nothing, the ticks in At() included, draws from the
    // generator before the line is picked.
    Platform::CrtSrand(7);
    const int32 expectedLine = 12003 + Platform::CrtRand() % 2;
    Platform::CrtSrand(7);
    At(6000);
    m_Queue->AddMessage(Message(kHourHint));
    ASSERT_TRUE(speech.HasCurrentSpeech());
    CSoundManager* sound = CSoundManager::GetInstance();
    EXPECT_EQ(QueuedRecordingName(*sound, speech.GetCurrentHandle()),
              expectedLine == 12003 ? "advisor_playtime_01.wav" : "advisor_playtime_02.wav");
    // The notification sound follows on channel group 30.
    const CQueuedSoundMessage last = sound->GetQueuedMessages().back();
    EXPECT_EQ(last.m_Type, 0);
    EXPECT_EQ(last.m_Words[0], 30);
    // 7001 is the hint's own MsgSound, so the notification comes from the text and not from the
    // template.
    EXPECT_EQ(last.m_Words[1], 7001);
    EXPECT_EQ(m_Engine->GetRandomIndex(), tableBefore) << "GUI-only draws take nothing from the table";
}

TEST_F(GameMessageQueueTest, APositionedLineIsNotReusedWithinFifteenSeconds)
{
    CRecordingGUICore gui;
    // One of the hint's two lines has a recording here, so no other line can stand in while this
    // one is held back.
    gui.m_Texts.m_Texts = {{12003, "advisor_playtime_01.wav"}};
    CSpeachManager speech;
    m_Queue->BuildSpeechTable();
    const float at[3] = {1.0f, 2.0f, 3.0f};
    // The clock is declared before the scope that installs it and so outlives its use. The 15
    // seconds are measured on this clock, not on game time.
    CManualClock clock {100000};
    Platform::CScopedClock useClock(&clock);
    const int32 first = m_Queue->PlayMessageSoundAt(kHourHint, 100, at, 9);
    ASSERT_GT(first, 0);
    // A positioned stream in the speech group at the caller's value, its
    // height carried as 0, not preloaded.
    CSoundManager* sound = CSoundManager::GetInstance();
    EXPECT_EQ(QueuedRecordingName(*sound, first), "advisor_playtime_01.wav");
    const CQueuedSoundMessage played = sound->GetQueuedMessages().back();
    EXPECT_EQ(played.m_Type, 16);
    // The floats travel as raw bits in integer words, hence the bit_cast. The caller's 9 is the
    // third word, and the height of 2.0 arrives as 0.
    EXPECT_EQ(std::vector<int32>(played.m_Words.begin(), played.m_Words.begin() + 7),
              (std::vector<int32> {first, 4, 9, std::bit_cast<int32>(1.0f), 0, std::bit_cast<int32>(3.0f), 1}));
    // The line was played at 100000, so it is held back until 115000. 114999 is refused and 115001
    // accepted, which also shows that the refused try did not restart the wait.
    clock.m_Ms = 114999;
    EXPECT_EQ(m_Queue->PlayMessageSoundAt(kHourHint, 100, at, 9), -1) << "within 15000 ms";
    clock.m_Ms = 115001;
    EXPECT_GT(m_Queue->PlayMessageSoundAt(kHourHint, 100, at, 9), 0);
    EXPECT_EQ(m_Queue->PlayMessageSoundAt(kHourHint, 0, at, 9), -1) << "a chance of 0 never plays";
    // A text without spoken lines answers -1 even at a chance of 100.
    EXPECT_EQ(m_Queue->PlayMessageSoundAt(kWarehouseFull, 100, at, 9), -1);
}

// The jump acts on the newest message only: its place moves the camera's
// target; its object moves it to the object; the mission marker shows the
// missions menu and pauses the game; an empty list changes nothing.
TEST_F(GameMessageQueueTest, TheJumpToTheNewestMessageMovesTheCameraToItsPlaceOrObject)
{
    // Recognisable start values show that the jump on an empty list leaves the target alone.
    m_Engine->m_CameraTarget.m_X = 1.0f;
    m_Engine->m_CameraTarget.m_Z = 2.0f;
    m_Queue->JumpToLatestMessage();
    EXPECT_EQ(m_Engine->m_CameraTarget.m_X, 1.0f);
    EXPECT_EQ(m_Engine->m_CameraTarget.m_Z, 2.0f);

    // The older message has a place of its own, so a jump that took the wrong end of the list
    // would move the camera to 10 and 20.
    CGameMessage older = Message(kNoText);
    older.m_EventPosition = CFixedVector3(10 * 4096, 0, 20 * 4096);
    m_Queue->AddMessage(older);
    CGameMessage newer = Message(kNoText + 1);
    newer.m_EventPosition = CFixedVector3(300 * 4096 + 2048, 0, 40 * 4096);
    m_Queue->AddMessage(newer);
    ASSERT_EQ(Count(), 2);
    m_Queue->JumpToLatestMessage();
    // The camera works in tiles as floats: (300 * 4096 + 2048) / 4096 = 300.5.
    EXPECT_EQ(m_Engine->m_CameraTarget.m_X, 300.5f);
    EXPECT_EQ(m_Engine->m_CameraTarget.m_Z, 40.0f);
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);

    CGameMessage mission = Message(kNoText + 2);
    // The marker is a special value stored in the x coordinate, so it has to be recognised before
    // the position is used as a place.
    mission.m_EventPosition.m_x = CGameMessage::kMissionPosition;
    m_Queue->AddMessage(mission);
    m_Queue->JumpToLatestMessage();
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_OTHER);
    EXPECT_EQ(m_Engine->m_CameraTarget.m_X, 300.5f) << "the mission marker is no place";
}

// A player's messages are those whose m_playerID names it; the others stay
// in their order.
TEST_F(GameMessageQueueTest, RemovingAPlayersMessagesKeepsTheOthersInOrder)
{
    // The ids differ so that all four enter. Messages 0 and 2 go to player 1, messages 1 and 3 to
    // player 2.
    for (int32 i = 0; i < 4; ++i) {
        CGameMessage message = Message(kNoText + i);
        message.m_playerID = i % 2 == 0 ? 1 : 2;
        m_Queue->AddMessage(message);
    }
    ASSERT_EQ(Count(), 4);
    // Position 3 is valid for four messages but lies beyond the two that remain, so the removal
    // has to pull it back into the list.
    m_Queue->SetListFirst(3);
    m_Queue->RemovePlayerMessages(1);
    ASSERT_EQ(Count(), 2);
    CGameMessage first;
    CGameMessage second;
    ASSERT_TRUE(m_Queue->GetMessage(0, first));
    ASSERT_TRUE(m_Queue->GetMessage(1, second));
    // Slots count from the newest, so the message added last stands in slot 0 and the surviving
    // older one in slot 1.
    EXPECT_EQ(first.m_MsgId, kNoText + 3);
    EXPECT_EQ(second.m_MsgId, kNoText + 1);
    EXPECT_LT(m_Queue->GetListFirst(), Count());
    // A player without messages changes nothing.
    m_Queue->RemovePlayerMessages(7);
    EXPECT_EQ(Count(), 2);
}
