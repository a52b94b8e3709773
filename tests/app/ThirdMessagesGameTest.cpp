// The third parties' messages in the running game on the bundled map: the
// bundled keeper's greeting posted at tick 10 and shown from its delay on,
// the eleventh message declined on the game-command path, and a quick save
// at tick 20 quick-loaded into a fresh main control that holds the same news
// and messages with the same times.

#include "ForwardingReceivers.h"
#include "LevelStartTestSupport.h"

#include "Game/GameMessageQueue.h"
#include "Game/ThirdMessageList.h"
#include "app/GameCommands.h"
#include "engine/files/LooseData.h"
#include "gui/managers/GUIWindowStates.h"
#include "menus/MiniMapWrapper.h"
#include "platform/File.h"

namespace
{

constexpr int32 kKeeper = 30102;
constexpr int32 kGreeting = 31101;
constexpr int32 kHourHint = 12002;
// The answers' command: noted on the way, not carried out.
constexpr int32 kAnswerCommand = 0x70000008;
// Ticks between the quick save's request and the written file.
constexpr int32 kQuickSaveTicks = 2;

// Notes the answers that reach the world manager through the command router.
class CAnswerLog : public CForwardingReceivers
{
public:
    void ToWorldManager(CWorldManager* worldManager, const int32* record, int32 senderSlot) override
    {
        if (record[0] == kAnswerCommand) {
            m_Answers.emplace_back(record, record + 2 + record[1]);
            return;
        }
        CForwardingReceivers::ToWorldManager(worldManager, record, senderSlot);
    }
    std::vector<std::vector<int32>> m_Answers;
};

struct SShownMessage
{
    int32 m_ID, m_Text, m_Time, m_LifeTime, m_StartTime, m_Prio, m_Type;
    CCommandBlock m_Yes, m_No;
    bool operator==(const SShownMessage&) const = default;
};

class ThirdMessagesGameTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        CLevelStartFixture::SetUp();
        CGUIWindowStates::GetInstance().Reset();
        m_OldLoose = g_bLooseDataFlag;
        g_bLooseDataFlag = false;
    }
    void TearDown() override
    {
        if (m_Control)
            m_Control->SetCommandReceivers(nullptr);
        g_bLooseDataFlag = m_OldLoose;
        CLevelStartFixture::TearDown();
    }
    CThirdMessageList* List() const { return m_Control->m_GameEngine->GetThirdMessageList(); }
    int32 TickNumber() const { return m_Control->m_GameEngine->GetGameTime() / CMainControl::kTickLength; }
    void TickTo(int32 tick)
    {
        while (TickNumber() < tick)
            ASSERT_TRUE(Tick());
    }
    // The news of a text (the save's own notice comes after the file was written).
    std::vector<CGameMessage> NewsOf(int32 text) const
    {
        std::vector<CGameMessage> news;
        for (const CGameMessage& message : m_Control->m_GameEngine->GetMessageQueue()->GetMessages())
            if (message.m_MsgId == text)
                news.push_back(message);
        return news;
    }
    static CCommandBlock Answer(int32 value) { return {kAnswerCommand, 2, 0, value}; }
    std::vector<SShownMessage> Shown() const
    {
        std::vector<SShownMessage> shown;
        const CThirdMessageList* list = List();
        for (int32 i = 0; i < list->GetMessageCount(); ++i) {
            const CThirdMessage* m = list->GetMessageAt(i);
            shown.push_back({m->m_ID, m->m_Text, m->m_Time, m->m_LifeTime, m->m_StartTime, m->m_Prio,
                             m->m_ThirdPartyTrigger, m->m_YesAction, m->m_NoAction});
        }
        return shown;
    }
    CTempHome m_Home;
    CAnswerLog m_Log;
    bool m_OldLoose = false;
};

} // namespace

TEST_F(ThirdMessagesGameTest, TheKeepersOffersRunThroughTheGameAndAQuickLoadKeepsThem)
{
    ASSERT_TRUE(Start(kFirstIslesMap));
    m_Control->SetCommandReceivers(&m_Log);
    TickTo(10);
    ASSERT_EQ(TickNumber(), 10);

    // Tick 10: the keeper greets with Yes and No, the news has the hour hint,
    // and a copy of the greeting waits 500 ms.
    CThirdMessageList* list = List();
    int32 about = 0;
    for (CBaseObject* object : AllObjects(*World()))
        if (!object->IsEngineObject()) {
            about = object->m_ID;
            break;
        }
    ASSERT_NE(about, 0);
    const int32 first = PostThirdPartyMessage(kKeeper, list, ThirdPartyMessageType::ACTIVATE_KONTOR, Answer(100),
                                              Answer(200), -1, about);
    ASSERT_EQ(first, 1);
    CGameMessage hint;
    hint.m_MsgId = kHourHint;
    hint.m_playerID = 0;
    m_Control->m_GameEngine->GetMessageQueue()->AddMessage(hint);
    ASSERT_EQ(m_Control->m_GameEngine->GetMessageQueue()->GetMessageCount(), 1);
    const CThirdMessage* greeting = list->GetCurrentMessage();
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->m_Text, kGreeting);
    EXPECT_EQ(greeting->m_ProfileGUID, kKeeper);
    EXPECT_EQ(greeting->m_Time, CThirdMessage::kAnswerTime);
    CThirdMessage later = *greeting;
    later.m_DelayTime = 500;
    later.SetNoAction(Answer(201));
    ASSERT_EQ(list->AddMessage(later, false), 2);
    TickTo(11);
    // Made current, the message pings its object on the minimap once.
    ASSERT_EQ(m_Control->m_GameEngine->GetMiniMap()->GetPings().size(), 1u);
    EXPECT_EQ(m_Control->m_GameEngine->GetMiniMap()->GetPings()[0].m_Position.m_x,
              GetHandleByHID(about)->m_Position.m_x);
    TickTo(14);
    EXPECT_EQ(m_Control->m_GameEngine->GetMiniMap()->GetPings().size(), 1u);
    EXPECT_EQ(list->GetMessageCount(), 1);
    EXPECT_EQ(list->GetDelayedCount(), 1);
    TickTo(15);
    ASSERT_EQ(list->GetMessageCount(), 2) << "shown from its delay on";
    EXPECT_EQ(list->GetMessageAt(1)->m_Text, kGreeting);
    EXPECT_EQ(list->GetMessageAt(1)->m_ID, 2) << "the shown message keeps the id its sender was given";
    EXPECT_EQ(list->GetCurrentMessage()->m_Time, CThirdMessage::kAnswerTime - 5 * CThirdMessageList::kTickMs);

    // Nine more: the eleventh message declines the last shown one.
    for (int32 i = 0; i < 9; ++i)
        ASSERT_GT(PostThirdPartyMessage(kKeeper, list, ThirdPartyMessageType::ACTIVATE_KONTOR, Answer(100 + i),
                                        Answer(300 + i)),
                  0);
    ASSERT_EQ(list->GetMessageCount(), 10);
    EXPECT_EQ(list->GetMessageAt(9)->m_NoAction, Answer(308));
    EXPECT_TRUE(m_Log.m_Answers.empty()) << "the command travels the lock-step path";
    TickTo(18);
    ASSERT_EQ(m_Log.m_Answers.size(), 1u);
    EXPECT_EQ(m_Log.m_Answers[0], Answer(307));

    // A quick save that lands at tick 20, then a fresh program quick-loads it.
    TickTo(20 - kQuickSaveTicks);
    m_Control->QuickSave();
    ASSERT_TRUE(FramesUntilSaved(Platform::ToNativePath(m_Control->QuickSaveFileName(0).GetString())));
    ASSERT_EQ(TickNumber(), 20);
    const std::vector<SShownMessage> saved = Shown();
    ASSERT_EQ(saved.size(), 10u);
    const std::vector<CGameMessage> savedNews = NewsOf(kHourHint);
    ASSERT_EQ(savedNews.size(), 1u);
    const int32 savedGenerator = list->GetIDGenerator();
    const int32 savedTime = m_Control->m_GameEngine->GetGameTime();
    m_Control->SetCommandReceivers(nullptr);
    m_Control->ShutDownGame();
    m_Control->ShutDown();
    m_Control = std::make_unique<CMainControl>();
    m_Control->m_AL = &m_Layer;
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
    m_Control->m_NetEngine.PollTransmission();
    m_Control->m_Flags = 0x80;
    EXPECT_EQ(std::string(m_Control->QuickLoad(true).GetString()), "ok");
    ASSERT_TRUE(FramesUntilLoaded());
    ASSERT_TRUE(m_Control->m_GameEngine->m_IsSaveGame);
    EXPECT_EQ(m_Control->m_GameEngine->GetGameTime(), savedTime);
    EXPECT_EQ(List()->GetIDGenerator(), savedGenerator);
    EXPECT_EQ(Shown(), saved);
    const std::vector<CGameMessage> news = NewsOf(kHourHint);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].m_MsgId, savedNews[0].m_MsgId);
    EXPECT_EQ(news[0].m_timeStamp, savedNews[0].m_timeStamp);
    // The loaded list runs on: its current message keeps counting down.
    ASSERT_TRUE(Tick());
    EXPECT_EQ(List()->GetCurrentMessage()->m_Time, saved[0].m_Time - CThirdMessageList::kTickMs);
}
