// The third parties' message list on the bundled profiles and balancing:
// posting from a profile's message table, the limits and times of a message,
// the per-tick update with its delays, time-outs and expiry, the answers on
// the game-command path and the GUI, the saved form with its block checks,
// and the two random sources.

#include "PlayerTestSupport.h"
#include "RecordingDoubles.h"

#include "Game/ThirdMessageList.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataIdentity.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/EnumNames.h"
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The bundled keeper of the lighthouse: ACTIVATE_KONTOR is text 31101 with
// the mood Good and two spoken lines (31111, 31112).
constexpr int32 kKeeper = 30102;
constexpr int32 kGreeting = 31101;
// A command block holds the command, the number of arguments and then the arguments: here 3 counts
// 0, 77 and 500. The count has to match the words that follow, or the block is dropped on loading.
// The last argument of this command is its price, which the affordability test varies around 500.
const CCommandBlock kYes = {0x70000008, 3, 0, 77, 500};
const CCommandBlock kNo = {0x70000019, 1, 77};

// The tests work on the list the engine holds, not on one of their own, so world and player events
// reach it too. Commands that the list posts end up in m_MainControl.m_Commands, where a test can
// compare them word by word.
class ThirdMessageListTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because m_Engine is used on the next line. A failed
        // assertion in SetUp keeps the test body from running with a null list.
        CBundledGameTest::SetUp();
        m_List = m_Engine->GetThirdMessageList();
        ASSERT_NE(m_List, nullptr);
    }
    // Ticks of the engine's list at 100 ms of game time each.
    void Ticks(int32 count)
    {
        // The clock moves before the update, so the first update already sees 100 ms gone by. A
        // message added before Ticks(1) therefore gets the start time 100, not 0.
        for (int32 i = 0; i < count; ++i) {
            AdvanceTime(CThirdMessageList::kTickMs);
            m_List->Update();
        }
    }
    // Builds a message that has a sender, a text and both answers. Having answer blocks, it is not
    // replaceable like a plain message of priority 0, and its default time becomes kAnswerTime
    // when it is added. The tests change single fields of it before adding.
    static CThirdMessage Answerable(int32 player = 3)
    {
        CThirdMessage message;
        message.m_Text = kGreeting;
        message.m_PlayerID = player;
        message.SetYesAction(kYes);
        message.SetNoAction(kNo);
        return message;
    }

    CThirdMessageList* m_List = nullptr;
};

} // namespace

TEST(ThirdPartyMessageTypeTest, TheNamesAreTheProfileTablesElementNames)
{
    ASSERT_EQ(TriggerEventTable().m_Count, ThirdPartyMessageType::COUNT);
    const struct {
        int32 type;
        const char* name;
    } cases[] = {{0, "NONE"},
                 {ThirdPartyMessageType::ACTIVATE_KONTOR, "ACTIVATE_KONTOR"},
                 {ThirdPartyMessageType::QUEST_FAILED, "QUEST_FAILED"},
                 {ThirdPartyMessageType::QUEST_STARTED, "QUEST_STARTED"},
                 {ThirdPartyMessageType::SCENARIO, "SCENARIO"},
                 {ThirdPartyMessageType::TRADING_MENU_ACTIVATED, "TRADING_MENU_ACTIVATED"},
                 {ThirdPartyMessageType::BUYSHIP_INVITATION, "BUYSHIP_INVITATION"},
                 {ThirdPartyMessageType::HOSPICE_DEMOLISHED, "HOSPICE_DEMOLISHED"},
                 {ThirdPartyMessageType::BANDITS_KILLED, "BANDITS_KILLED"},
                 {ThirdPartyMessageType::ORIENTSTATUS_REACHED, "ORIENTSTATUS_REACHED"},
                 {ThirdPartyMessageType::QUEST_DENIED, "QUEST_DENIED"},
                 {220, "ASSISTANCE_EXECUTED_WAR"}};
    // The lookup is checked in both directions, so a shifted table entry shows up as a wrong name
    // and as a wrong number.
    for (const auto& c : cases) {
        EXPECT_STREQ(ThirdPartyMessageType::Name(c.type), c.name);
        EXPECT_EQ(ThirdPartyMessageType::FromName(c.name), c.type);
    }
    // A type past the end gives an empty string, not null. An unknown name gives -1, which keeps
    // it apart from type 0, whose name is NONE.
    EXPECT_STREQ(ThirdPartyMessageType::Name(221), "");
    EXPECT_EQ(ThirdPartyMessageType::FromName("NO_SUCH_TYPE"), -1);
}

TEST_F(ThirdMessageListTest, TheBundledKeeperHasTheTablesTheListPostsFrom)
{
    const CProfileDataContainer* keeper = CProfileDefinitions::GetInstance()->FindByGUID(kKeeper);
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(keeper->GetMessages(), nullptr);
    // The later posting tests depend on this data. EXPECT keeps the loop going, so one run reports
    // every type that lacks an entry.
    for (int32 type : {1, 47, 48, 52, 53, 55}) {
        SCOPED_TRACE(ThirdPartyMessageType::Name(type));
        EXPECT_FALSE(keeper->GetMessages()->GetMessages(type).empty());
    }
    EXPECT_EQ(keeper->GetMessages()->GetMessages(ThirdPartyMessageType::ACTIVATE_KONTOR).front().m_Text, kGreeting);
}

TEST_F(ThirdMessageListTest, APostFromTheProfileCarriesItsEntryAndDrawsOnlyTheRunTimeGenerator)
{
    const int32 tableBefore = m_Engine->GetRandomIndex();
    // Seed 11 is used twice. The first run notes two draws: the parity of the first picks the
    // line, even for 31111 and odd for 31112, and the second is kept. After reseeding and posting,
    // the next draw equals the second one just when the post used exactly one.
    Platform::CrtSrand(11);
    const int32 expectedLine = Platform::CrtRand() % 2 == 0 ? 31111 : 31112;
    const int32 afterOneDraw = Platform::CrtRand();
    Platform::CrtSrand(11);
    const int32 id = PostThirdPartyMessage(kKeeper, m_List, ThirdPartyMessageType::ACTIVATE_KONTOR, kYes, kNo, 4, 0);
    EXPECT_EQ(Platform::CrtRand(), afterOneDraw) << "one draw for the spoken line";
    EXPECT_EQ(m_Engine->GetRandomIndex(), tableBefore) << "nothing from the game's table";
    ASSERT_EQ(id, 1);
    const CThirdMessage* message = m_List->GetCurrentMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->m_ID, 1);
    EXPECT_EQ(message->m_Text, kGreeting);
    EXPECT_EQ(message->m_CaptionGUID, kKeeper);
    EXPECT_EQ(message->m_ProfileGUID, kKeeper);
    EXPECT_EQ(message->m_Mood, 3);
    EXPECT_EQ(message->m_Prio, 1);
    EXPECT_EQ(message->m_ThirdPartyTrigger, 1);
    EXPECT_EQ(message->m_IslandID, 4);
    EXPECT_EQ(message->m_SpeachGUID, expectedLine);
    EXPECT_EQ(message->m_Time, CThirdMessage::kAnswerTime);
    EXPECT_EQ(message->m_YesAction, kYes);
    EXPECT_EQ(message->m_NoAction, kNo);

    // Refusals: no profile, no table entry, a profile without messages.
    EXPECT_EQ(PostThirdPartyMessage(999999, m_List, 1), -1);
    EXPECT_EQ(PostThirdPartyMessage(kKeeper, m_List, ThirdPartyMessageType::BANDITS_KILLED), -1);
    EXPECT_EQ(PostThirdPartyMessage(30101, m_List, 1), -1);
    // Each refusal returned -1 and spent no id, so the counter still stands at the one successful
    // post.
    EXPECT_EQ(m_List->GetIDGenerator(), 1);
}

TEST_F(ThirdMessageListTest, TheTimeAMessageKeeps)
{
    const struct {
        const char* what;
        int32 text;
        int32 time;
        bool blocks;
        int32 expected;
    } cases[] = {
        {"no text and no recording text", 0, CThirdMessage::kDefaultTime, false, CThirdMessage::kNoTextTime},
        {"a text, no blocks", kGreeting, CThirdMessage::kDefaultTime, false, CThirdMessage::kDefaultTime},
        {"Yes and No on the default time", kGreeting, CThirdMessage::kDefaultTime, true, CThirdMessage::kAnswerTime},
        {"Yes and No on a time of the sender", kGreeting, 7000, true, 7000},
    };
    // The time for answers replaces the default time when a message has both blocks, while a time
    // chosen by the sender, such as 7000, stays. Messages of earlier cases are not cleared, so
    // each case finds its own by the id returned.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CThirdMessage message;
        message.m_Text = c.text;
        message.m_Time = c.time;
        if (c.blocks) {
            message.SetYesAction(kYes);
            message.SetNoAction(kNo);
        }
        const int32 id = m_List->AddMessage(message, true);
        ASSERT_NE(m_List->FindMessage(id), nullptr);
        EXPECT_EQ(m_List->FindMessage(id)->m_Time, c.expected);
    }
}

TEST_F(ThirdMessageListTest, RefusalsAndReplacementsOnAdding)
{
    m_List->SetPlayerBlocked(5, true);
    // Player 5 can be blocked, but 30 is not accepted as a player to block: the query for it
    // further down still answers false.
    m_List->SetPlayerBlocked(30, true);
    CThirdMessage blocked = Answerable(5);
    EXPECT_EQ(m_List->AddMessage(blocked, false), -1);
    EXPECT_EQ(m_List->GetIDGenerator(), 0) << "a refused message leaves no trace";
    EXPECT_EQ(m_List->GetMessageCount(), 0);
    EXPECT_FALSE(m_List->IsPlayerBlocked(30));

    // A replaceable message (no blocks, priority 0) gives way to the next
    // message; one waiting for an answer of player 2 to the next message of
    // player 2 only.
    CThirdMessage replaceable;
    replaceable.m_Text = kGreeting;
    replaceable.m_Prio = 0;
    m_List->AddMessage(replaceable, false);
    // The waiting message pushes out the replaceable one, leaving one entry. The message of player
    // 4 leaves it alone, which makes two. The next one of player 2 then takes its place and goes
    // to the end, so the order becomes 4, 2.
    CThirdMessage waiting = Answerable(2);
    waiting.m_WaitForAnswer = true;
    m_List->AddMessage(waiting, false);
    ASSERT_EQ(m_List->GetMessageCount(), 1);
    EXPECT_EQ(m_List->GetCurrentMessage()->m_PlayerID, 2);
    CThirdMessage kept = Answerable(4);
    m_List->AddMessage(kept, false);
    ASSERT_EQ(m_List->GetMessageCount(), 2);
    const int32 id = m_List->AddMessage(Answerable(2), false);
    ASSERT_EQ(m_List->GetMessageCount(), 2);
    EXPECT_EQ(m_List->GetMessageAt(0)->m_PlayerID, 4);
    EXPECT_EQ(m_List->GetMessageAt(1)->m_ID, id);
    // The waiting message had a No block, yet being replaced is not an answer, so no command goes
    // out for it.
    EXPECT_TRUE(m_MainControl.m_Commands.empty());
}

TEST_F(ThirdMessageListTest, TheEleventhMessageDeclinesTheLastWithItsNoCommand)
{
    // Every message gets its own No argument, 100 to 109, so that the posted command tells which
    // message was declined.
    for (int32 i = 0; i < 10; ++i) {
        CThirdMessage message = Answerable(i);
        message.SetNoAction({0x70000019, 1, 100 + i});
        m_List->AddMessage(message, false);
    }
    ASSERT_EQ(m_List->GetMessageCount(), 10);
    ASSERT_TRUE(m_MainControl.m_Commands.empty());
    // The list holds ten messages. The eleventh pushes out the one at index 9, whose No carries
    // 109, and takes over that index; the nine before it stay.
    m_List->AddMessage(Answerable(20), false);
    EXPECT_EQ(m_List->GetMessageCount(), 10);
    ASSERT_EQ(m_MainControl.m_Commands.size(), 1u);
    EXPECT_EQ(m_MainControl.m_Commands[0], (std::vector<int32> {0x70000019, 1, 109}));
    EXPECT_EQ(m_List->GetMessageAt(9)->m_PlayerID, 20);
}

TEST_F(ThirdMessageListTest, ADelayOf250MsShowsTheMessageAtTheThirdTickWithItsID)
{
    CThirdMessage message = Answerable();
    message.m_DelayTime = 250;
    EXPECT_EQ(m_List->AddMessage(message, false), 1);
    EXPECT_EQ(m_List->GetDelayedCount(), 1);
    // Two ticks take 200 of the 250 ms, so 50 remain and the third tick brings the message out.
    // Meanwhile the idle time grows by 100 a tick because nothing is shown, and it returns to 0
    // once the message appears.
    Ticks(2);
    EXPECT_EQ(m_List->GetMessageCount(), 0);
    EXPECT_EQ(m_List->GetIdleTime(), 200);
    Ticks(1);
    ASSERT_EQ(m_List->GetMessageCount(), 1);
    EXPECT_EQ(m_List->GetDelayedCount(), 0);
    // The poster's id still names the shown message, and no id was spent.
    EXPECT_EQ(m_List->GetCurrentMessage()->m_ID, 1);
    EXPECT_EQ(m_List->GetIDGenerator(), 1);
    EXPECT_EQ(m_List->GetIdleTime(), 0);
    EXPECT_TRUE(m_List->IsRefreshPending());
    EXPECT_TRUE(m_List->IsWindowWanted());
}

TEST_F(ThirdMessageListTest, TheIDOfADelayedMessageReachesItBeforeAndAfterTheDelay)
{
    CThirdMessage delayed = Answerable();
    delayed.m_DelayTime = 100;
    const int32 id = m_List->AddMessage(delayed, false);
    // The search by id covers the delayed messages as well as the shown ones. The id is handed out
    // when the message is added, so a caller can keep it across the move from one list to the
    // other.
    EXPECT_EQ(m_List->FindMessage(id), m_List->GetDelayedAt(0));
    Ticks(1);
    ASSERT_EQ(m_List->GetMessageCount(), 1);
    EXPECT_EQ(m_List->FindMessage(id), m_List->GetMessageAt(0));
    // Setting the quest by the poster's id has to reach the message in its new place, otherwise
    // the quest would be lost after the delay.
    m_List->SetMessageQuest(id, 77);
    EXPECT_EQ(m_List->GetMessageAt(0)->m_QuestID, 77);
    // The next message gets the next id; the shown one goes by its poster's id.
    EXPECT_EQ(m_List->AddMessage(Answerable(), false), id + 1);
    m_List->RemoveMessageByID(id);
    ASSERT_EQ(m_List->GetMessageCount(), 1);
    EXPECT_EQ(m_List->GetMessageAt(0)->m_ID, id + 1);
}

TEST_F(ThirdMessageListTest, TimeOutsAnswerByTheNoCommandAndHighPrioritiesNeverRunOut)
{
    const struct {
        const char* what;
        CCommandBlock no;
        int32 prio;
        std::vector<std::vector<int32>> posted;
    } cases[] = {
        {"declined", kNo, 1, {kNo}},
        {"a No of 0x7000002c means yes", {0x7000002C, 0}, 1, {kYes}},
        {"priority 10 never runs out", kNo, 10, {}},
    };
    // The priority 10 case has to stay last: its message is still in the list after the loop, and
    // the code below answers it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Commands and messages are cleared for each case, so what is compared comes from this
        // case's message alone. Clearing posts no No commands itself, or the check after nine
        // ticks would fail.
        m_MainControl.m_Commands.clear();
        m_List->ClearMessages();
        CThirdMessage message = Answerable();
        message.SetNoAction(c.no);
        message.m_Time = 1000;
        message.m_Prio = c.prio;
        m_List->AddMessage(message, false);
        // After nine ticks 100 of the 1000 ms are left; the tenth uses them up and posts the
        // answer. A No of 0x7000002C is not posted itself but makes the time-out send the Yes
        // block. At priority 10 nothing is posted and the message remains.
        Ticks(9);
        EXPECT_TRUE(m_MainControl.m_Commands.empty());
        Ticks(1);
        EXPECT_EQ(m_MainControl.m_Commands, c.posted);
        // An answered message with a sender runs out at the next ticks.
        Ticks(2);
        EXPECT_EQ(m_List->GetMessageCount(), c.prio >= 10 ? 1 : 0);
    }
    // Answering a message of priority 10 removes it at once.
    m_List->AnswerYes();
    EXPECT_EQ(m_List->GetMessageCount(), 0);
    EXPECT_EQ(m_MainControl.m_Commands.back(), kYes);
}

TEST_F(ThirdMessageListTest, WaitingMessagesWithoutYesExpireButNotTheCurrentOne)
{
    CThirdMessage first = Answerable();
    m_List->AddMessage(first, false);
    // This message has no answer blocks, so its priority must not be 0: it would then count as
    // replaceable and give way to the offer added next.
    CThirdMessage info;
    info.m_Text = kGreeting;
    info.m_LifeTime = 300;
    m_List->AddMessage(info, false);
    CThirdMessage offer = Answerable(6);
    offer.m_LifeTime = 300;
    m_List->AddMessage(offer, false);
    // Two ticks use 200 of the 300 ms, and the third ends the life time of both waiting messages.
    // The one without Yes goes and the offer moves up to index 1.
    Ticks(2);
    EXPECT_EQ(m_List->GetMessageCount(), 3);
    Ticks(1);
    ASSERT_EQ(m_List->GetMessageCount(), 2);
    EXPECT_EQ(m_List->GetMessageAt(1)->m_PlayerID, 6) << "a message with Yes waits on";
}

TEST_F(ThirdMessageListTest, TheAnswersGoToTheGameCommandsAndTheInfoToTheGUI)
{
    CRecordingGUICore gui;
    CThirdMessage message = Answerable();
    message.m_InfoAction = {0x2001, 2, 8, 9};
    m_List->AddMessage(message, false);
    m_List->AddMessage(Answerable(4), false);
    // The answer goes to the current message, here that of player 3. Its No block is posted, the
    // Yes is taken away and the time set to 0, but the entry stays until a later step removes it.
    m_List->AnswerNo();
    EXPECT_EQ(m_MainControl.m_Commands, (std::vector<std::vector<int32>> {kNo}));
    ASSERT_EQ(m_List->GetMessageCount(), 2) << "a message with a sender runs out at the next tick";
    EXPECT_FALSE(m_List->GetCurrentMessage()->HasYes());
    EXPECT_EQ(m_List->GetCurrentMessage()->m_Time, 0);
    // The info block goes to the GUI as message 0x2001 with the arguments 8 and 9; the count word
    // is not passed on. This also removes the current message, so the AnswerYes below belongs to
    // player 4.
    m_List->ExecuteInfoAction();
    ASSERT_EQ(gui.m_Messages.size(), 1u);
    EXPECT_EQ(gui.m_Messages[0].id, 0x2001);
    EXPECT_EQ(gui.m_Messages[0].args, (std::vector<int32> {8, 9}));
    ASSERT_EQ(m_List->GetMessageCount(), 1);
    m_List->AnswerYes();
    EXPECT_EQ(m_MainControl.m_Commands.back(), kYes);
    // One No and one Yes make two commands: the message already answered did not post a second
    // time when it was removed.
    EXPECT_EQ(m_MainControl.m_Commands.size(), 2u);
}

TEST_F(ThirdMessageListTest, CloseMessagesOfRemovesEveryShownMessageOfTheType)
{
    // The two messages of type 61 are not neighbours, so a removal that stops at the first match
    // would leave three messages. The others keep their order.
    for (int32 type : {61, 184, 61, 1}) {
        CThirdMessage message = Answerable();
        message.m_ThirdPartyTrigger = type;
        m_List->AddMessage(message, false);
    }
    m_List->CloseMessagesOf(61);
    ASSERT_EQ(m_List->GetMessageCount(), 2);
    EXPECT_EQ(m_List->GetMessageAt(0)->m_ThirdPartyTrigger, 184);
    EXPECT_EQ(m_List->GetMessageAt(1)->m_ThirdPartyTrigger, 1);
}

TEST_F(ThirdMessageListTest, SaveAndLoadKeepTheMessagesInOrderAndDropWhatIsLocal)
{
    // The first message carries values that differ from the defaults, because defaults are left
    // out of the file and would come back right even if a member were not stored.
    CThirdMessage first = Answerable(2);
    first.m_HonourBonus = 15;
    first.m_CityStatus = 7;
    first.m_staticMsgText = CZQStringW(u"fixed");
    first.m_portraitBackground = CZQString("bg_keeper");
    first.m_RemoveOnDeselect = 1;
    m_List->AddMessage(first, false);
    CThirdMessage market = Answerable(3);
    market.m_ThirdPartyTrigger = ThirdPartyMessageType::TRADING_MENU_ACTIVATED;
    m_List->AddMessage(market, false);
    CThirdMessage plain;
    plain.m_Text = kGreeting;
    m_List->AddMessage(plain, false);
    CThirdMessage later = Answerable(4);
    later.m_DelayTime = 900;
    m_List->AddMessage(later, false);
    m_List->SetPlayerBlocked(9, true);
    m_List->SelectThirdParty(2);
    // Three ticks leave 600 of the 900 ms delay and shorten the times of the shown messages, so
    // the comparison covers running values and not the initial ones.
    Ticks(3);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "xml");
        const std::string stored = WriteMember("m_ThirdMessageList", *m_List, binary);
        CThirdMessageList loaded(m_Engine.get());
        ASSERT_TRUE(ReadMember(stored, "m_ThirdMessageList", loaded, binary));
        // Four messages were added, with the ids 1 to 4. Dropping the market message with id 2
        // leaves 1 and 3 shown and 4 delayed, and the counter stays at 4, so a new message cannot
        // repeat an id.
        EXPECT_EQ(loaded.GetIDGenerator(), 4);
        EXPECT_EQ(loaded.m_SelectedPlayerID, -1) << "the selection is local";
        EXPECT_TRUE(loaded.IsPlayerBlocked(9));
        ASSERT_EQ(loaded.GetMessageCount(), 2) << "the market message is closed on loading";
        const CThirdMessage* a = loaded.GetMessageAt(0);
        EXPECT_EQ(a->m_ID, 1);
        EXPECT_EQ(a->m_PlayerID, 2);
        EXPECT_EQ(a->m_HonourBonus, 15);
        EXPECT_EQ(a->m_CityStatus, 7);
        EXPECT_EQ(a->m_staticMsgText, CZQStringW(u"fixed"));
        EXPECT_EQ(a->m_portraitBackground, CZQString("bg_keeper"));
        EXPECT_EQ(a->m_RemoveOnDeselect, 1);
        EXPECT_EQ(a->m_YesAction, kYes);
        EXPECT_EQ(a->m_NoAction, kNo);
        EXPECT_EQ(a->m_Time, m_List->GetMessageAt(0)->m_Time);
        EXPECT_EQ(loaded.GetMessageAt(1)->m_ID, 3);
        EXPECT_FALSE(loaded.GetMessageAt(1)->HasYes());
        ASSERT_EQ(loaded.GetDelayedCount(), 1);
        EXPECT_EQ(loaded.GetDelayedAt(0)->m_DelayTime, 600);
        // The first tick after loading rebuilds the window.
        EXPECT_FALSE(loaded.IsRefreshPending());
        loaded.Update();
        EXPECT_TRUE(loaded.IsRefreshPending());
    }
    // Defaults are not written.
    const std::string xml = WriteMember("m_ThirdMessageList", *m_List, false);
    EXPECT_NE(xml.find("m_HonourBonus"), std::string::npos);
    EXPECT_EQ(xml.find("m_IsMenuBlocked"), std::string::npos);
    // The status is stored as a name in the XML form: the value 7 set above appears as Metropolis.
    EXPECT_NE(xml.find("<CityStatus>Metropolis</CityStatus>"), std::string::npos);
    EXPECT_NE(xml.find("arraysize"), std::string::npos);
}

TEST_F(ThirdMessageListTest, ClearingTheForcedMessageRedrawsOnlyWhenOneWasSet)
{
    CThirdMessageList list(m_Engine.get());
    EXPECT_EQ(list.m_ForcedMessageID, -1);
    EXPECT_EQ(list.m_KeepOpen, 0);
    // The flag is cleared first, as otherwise its state after the call would not tell whether
    // ClearForcedMessage had set it.
    list.m_UpdateGUI = false;
    list.ClearForcedMessage();
    EXPECT_FALSE(list.m_UpdateGUI) << "nothing was forced";
    list.m_ForcedMessageID = 7;
    list.ClearForcedMessage();
    EXPECT_EQ(list.m_ForcedMessageID, -1);
    EXPECT_TRUE(list.m_UpdateGUI);
    // Neither is saved: a loaded list starts without them.
    list.m_ForcedMessageID = 3;
    list.m_KeepOpen = 1;
    const std::string stored = WriteMember("m_ThirdMessageList", list, false);
    CThirdMessageList loaded(m_Engine.get());
    ASSERT_TRUE(ReadMember(stored, "m_ThirdMessageList", loaded, false));
    EXPECT_EQ(loaded.m_ForcedMessageID, -1);
    EXPECT_EQ(loaded.m_KeepOpen, 0);
}

namespace
{

// The text form of a raw block: "CDATA[", the byte count, the bytes, "]".
std::string RawText(const std::vector<int32>& words)
{
    // The bytes are appended with explicit lengths because the words contain zero bytes, at which
    // a plain C string would end. The five words of kYes give a count of 20 followed by 20 bytes.
    std::string text = "CDATA[";
    const uint32 size = static_cast<uint32>(words.size() * 4);
    text.append(reinterpret_cast<const char*>(&size), 4);
    text.append(reinterpret_cast<const char*>(words.data()), size);
    return text + "]";
}

} // namespace

TEST_F(ThirdMessageListTest, ADamagedBlockIsDroppedAndItsMessageKept)
{
    m_List->AddMessage(Answerable(), false);
    const std::string xml = WriteMember("m_ThirdMessageList", *m_List, false);
    const size_t yes = xml.find("<m_YesAction>") + std::strlen("<m_YesAction>");
    const size_t end = xml.find("</m_YesAction>");
    ASSERT_NE(end, std::string::npos);
    // Proves that RawText writes the block as the list does, so the replacements below differ from
    // a stored block in their words and nothing else.
    ASSERT_EQ(xml.substr(yes, end - yes), RawText(kYes));
    // A block is kept when its number of words is 2 plus the count. {0x70000008, 1, 5} has 3 and
    // passes; a count of 3 with two arguments has 4 instead of 5 and is dropped. The byte count is
    // right in each case, so the check concerns the words themselves.
    const struct {
        const char* what;
        std::vector<int32> words;
        bool kept;
    } cases[] = {
        {"a sound block", {0x70000008, 1, 5}, true},
        {"no arguments", {0x70000008, 0}, true},
        {"one word", {0x70000008}, false},
        {"fewer arguments than counted", {0x70000008, 3, 1, 2}, false},
        {"more arguments than counted", {0x70000008, 1, 1, 2}, false},
        {"a negative count", {0x70000008, -1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = xml;
        damaged.replace(yes, end - yes, RawText(c.words));
        CThirdMessageList loaded(m_Engine.get());
        // Loading succeeds despite a bad block, and the No block and the text still arrive, so one
        // damaged member costs the message its Yes and nothing more.
        ASSERT_TRUE(ReadMember(damaged, "m_ThirdMessageList", loaded, false));
        ASSERT_EQ(loaded.GetMessageCount(), 1) << "the message is kept";
        EXPECT_EQ(loaded.GetMessageAt(0)->m_YesAction, c.kept ? c.words : CCommandBlock());
        EXPECT_EQ(loaded.GetMessageAt(0)->m_NoAction, kNo);
        EXPECT_EQ(loaded.GetMessageAt(0)->m_Text, kGreeting);
    }
}

TEST_F(ThirdMessageListTest, AFixedScenarioDrawsTheCountedNumbersFromEachSource)
{
    // Five posts with spoken lines, two scenario lines without, 40 ticks:
    // five run-time draws, none from the game's table.
    const int32 tableBefore = m_Engine->GetRandomIndex();
    const int32 aiBefore = m_Engine->GetAIRandomIndex();
    Platform::CrtSrand(3);
    // The sixth draw after the seed is noted. Five posts with a spoken line use up five, so the
    // draw after the scenario has to be this one; an extra draw in a scenario line or a tick would
    // shift it.
    int32 sixth = 0;
    for (int32 i = 0; i < 6; ++i)
        sixth = Platform::CrtRand();
    Platform::CrtSrand(3);
    for (int32 i = 0; i < 5; ++i)
        ASSERT_GT(PostThirdPartyMessage(kKeeper, m_List, ThirdPartyMessageType::ACTIVATE_KONTOR, kYes, kNo), 0);
    m_List->PostScenarioMessages(kKeeper, 1);
    m_List->PostScenarioMessages(kKeeper, 2);
    Ticks(40);
    EXPECT_EQ(Platform::CrtRand(), sixth);
    EXPECT_EQ(m_Engine->GetRandomIndex(), tableBefore);
    EXPECT_EQ(m_Engine->GetAIRandomIndex(), aiBefore);
    // Five posts and one message from each of the two scenario calls make seven ids.
    EXPECT_EQ(m_List->GetIDGenerator(), 7);
}

TEST_F(ThirdMessageListTest, TheDumpNamesTheState)
{
    m_List->AddMessage(Answerable(), false);
    m_List->SelectThirdParty(3);
    std::vector<CZQString> lines;
    m_List->DumpState(lines);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], CZQString("************** ThirdPartyMenu ************************"));
    EXPECT_EQ(lines[1], CZQString("m_SelectedPlayerID = 3"));
    EXPECT_EQ(lines[2], CZQString("MessageCount = 1"));
    EXPECT_EQ(lines[3], CZQString("m_BlockingMenuWasActive = 0"));
    EXPECT_EQ(lines[4], CZQString("m_IsMenuBlocked = 0"));
}

TEST_F(ThirdMessageListTest, TheYesCostAgainstTheLocalPlayersMoney)
{
    // Resource 0 is the money that the cost is compared with. A price equal to it is affordable:
    // 500 passes and 501 does not.
    Player(0)->SetResource(0, 500);
    // Which argument is the price depends on the command, and in both priced cases it is the last.
    // An object purchase by buyer 1 does not touch the local player's money, and for a command
    // without a price a large argument such as 900000 is not taken for one.
    const struct {
        const char* what;
        CCommandBlock yes;
        bool affordable;
    } cases[] = {
        {"no Yes block", {}, true},
        {"a post at its price", {0x70000008, 3, 0, 77, 500}, true},
        {"a post above the money", {0x70000008, 3, 0, 77, 501}, false},
        {"a purchase above the money", {0x70000005, 4, 0, 1, 2, 600}, false},
        {"a purchase of no cost", {0x70000005, 4, 0, 1, 2, 0}, true},
        {"an object purchase of another buyer", {0x7000002B, 3, 1, 0, 77}, true},
        {"another command", {0x70000019, 1, 900000}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CThirdMessage message;
        message.SetYesAction(c.yes);
        EXPECT_EQ(message.CanAffordYes(m_Engine.get()), c.affordable);
    }
}

TEST_F(ThirdMessageListTest, TheComposedTextAddsTheBonusLinesAndTheSubtitle)
{
    CRecordingGUICore gui;
    gui.m_Texts.m_Texts = {{kGreeting, "Welcome"}, {31111, "Hello there"}, {5400158, " +honour"},
                           {5400159, " +reputation"}, {5400160, " -reputation"}};
    // Honour comes before reputation, and the sign of the reputation picks the text: 10 and -5
    // give the honour line and then the line for a loss. The amounts do not appear. All cases
    // carry a spoken line, which is added just when subtitles are on.
    const struct {
        const char* what;
        int32 honour;
        int32 reputation;
        bool subtitles;
        std::u16string expected;
    } cases[] = {
        {"the text alone", 0, 0, false, u"Welcome"},
        {"honour", 10, 0, false, u"Welcome +honour"},
        {"more reputation", 0, 5, false, u"Welcome +reputation"},
        {"less reputation", 10, -5, false, u"Welcome +honour -reputation"},
        {"the spoken line as a subtitle", 0, 0, true, u"Welcome[CR][COLOR FF357313]Hello there[DEFAULTCOLOR]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The switch is global, so it is set for each case and put back after the loop; tests that
        // run later would otherwise see subtitles.
        g_SubtitlesSwitch = c.subtitles;
        CThirdMessage message;
        message.m_Text = kGreeting;
        message.m_SpeachGUID = 31111;
        message.m_HonourBonus = c.honour;
        message.m_ReputationBonus = c.reputation;
        CZQStringW text;
        message.ComposeText(m_Engine.get(), text);
        EXPECT_EQ(text, CZQStringW(c.expected.c_str()));
    }
    g_SubtitlesSwitch = false;
}

TEST_F(ThirdMessageListTest, WithSubtitlesASpokenLineSpeaksFourSecondsThenTheIdleTimeRunsOut)
{
    // The bundled balancing: an idle time of 5000 ms, shown 8000 ms at least.
    ASSERT_EQ(g_pBalancing->GetDiplomacy()->m_ThirdpartyMessageIdleTime, 5000);
    ASSERT_EQ(g_pBalancing->GetDiplomacy()->m_ThirdpartyMinMessageShowTime, 8000);
    g_SubtitlesSwitch = true;
    CThirdMessage message;
    message.m_Text = kGreeting;
    message.m_SpeachGUID = 31111;
    m_List->AddMessage(message, false);
    Ticks(1);
    // This pointer refers to the message inside the list and may be used just as long as it stays
    // there, so it is not touched after the final ticks.
    const CThirdMessage* shown = m_List->GetCurrentMessage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->m_StartTime, 100);
    EXPECT_TRUE(shown->IsSpeaking(m_Engine.get()));
    // With the start at 100, 39 more ticks reach 4000, which is 3900 ms of speaking. The next one
    // completes four seconds: the line is cleared and the time becomes the idle time of 5000.
    Ticks(39);
    EXPECT_TRUE(shown->IsSpeaking(m_Engine.get())) << "3900 ms after the start";
    Ticks(1);
    EXPECT_FALSE(shown->IsSpeaking(m_Engine.get()));
    EXPECT_EQ(shown->m_Time, 5000) << "the idle time once the line is over";
    EXPECT_EQ(shown->m_SpeachGUID, 0);
    // Of the 5000 ms, 49 ticks leave 100, and the fiftieth removes the message. It was then shown
    // for 4000 + 5000 = 9000 ms, above the minimum of 8000, so the minimum does not extend it.
    Ticks(49);
    EXPECT_EQ(m_List->GetMessageCount(), 1);
    Ticks(1);
    EXPECT_EQ(m_List->GetMessageCount(), 0);
    g_SubtitlesSwitch = false;
}

TEST_F(ThirdMessageListTest, ASwitchedOffPlayersQuestionsAndTheDeselectedMessagesGo)
{
    Player(3)->SetActive(true);
    m_List->AddMessage(Answerable(3), false);
    CThirdMessage remark;
    remark.m_Text = kGreeting;
    remark.m_PlayerID = 3;
    m_List->AddMessage(remark, false);
    CThirdMessage onSelection = Answerable(4);
    onSelection.m_RemoveOnDeselect = 1;
    m_List->AddMessage(onSelection, false);
    m_List->AddMessage(Answerable(5), false);
    // Switching the player off removes the question of player 3 but not the remark, which leaves
    // the senders 3, 4 and 5. The remark is therefore found at index 0.
    Player(3)->SetActive(false);
    ASSERT_EQ(m_List->GetMessageCount(), 3);
    EXPECT_EQ(m_List->FindAnswerableMessageOf(3), -1);
    EXPECT_EQ(m_List->FindMessageOfSender(3), 0) << "a remark without Yes stays";
    // Clearing the selection removes the message of player 4, marked with m_RemoveOnDeselect, and
    // the one of player 5 moves from index 2 to 1.
    World()->ClearSelection();
    ASSERT_EQ(m_List->GetMessageCount(), 2);
    EXPECT_EQ(m_List->FindMessageOfSender(4), -1);
    EXPECT_EQ(m_List->FindMessageOfSender(5), 1);
    EXPECT_TRUE(m_MainControl.m_Commands.empty()) << "removed messages post nothing";
}
