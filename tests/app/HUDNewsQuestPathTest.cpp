// The news column in the running program on the bundled map: the level start
// makes the column's listener; a minute in, the news of the map script's
// twister shows as row 0 of the bundled column; a click on the row's button
// through the window's input moves the camera to the twister; once more news
// has come, a Shift right click on it deletes every message. On the bundled
// test map whose level script starts a quest of the admiral for the local
// player, the quest enters the quest log; the quest log, opened by the
// HUD's buttons, shows its entry under the quest box, and a click on the
// entry's header expands its body.

#include "PathSupport.h"
#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "Game/ThirdMessageList.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/InGameListeners.h"
#include "menus/hud/Buildmenu.h"
#include "menus/hud/Questmenu.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// The left Shift key's USB usage.
constexpr uint32 kShiftKey = 225;

constexpr const char* kPath = "news column path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

using QuorTest::Shown;

void RightClickWindowAt(int32 x, int32 y)
{
    using Platform::EInputEvent;
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x, y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseRight, x, y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseRight, x, y);
}

// The map script's twister: its news when it comes up names it, more news
// follows while it rages and when it has gone.
constexpr int32 kTwisterAppears = 301013;
constexpr int32 kTwisterGoneBy = 96000;

// The child's run: 0 when every step held, else the code of the first that failed.
int32 RunNewsColumn(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const auto engine = QuorTest::RunningGame;
    CGameEngine* game = engine();
    if (GetNewsMenuListener(game) == nullptr)
        return Fail(5, "the level start made no news column");
    CGameMessageQueue* queue = game->GetMessageQueue();
    CWorldManager* world = game->GetWorldManager();
    if (!queue || !world)
        return Fail(6, "no message queue or no world");
    if (!GetGUIElementMap().FindWnd("NEWSMENU"))
        return Fail(7, "the bundled dialogs have no news column");
    // A minute in, the twister's news is row 0; a row shows for each news.
    CGameMessage news;
    if (!program.FramesUntil(700, [&] {
            return queue->GetMessage(0, news) && news.m_MsgId == kTwisterAppears && Shown("MESSAGE_BUTTON0");
        }))
        return Fail(8, "the twister's news shows no row");
    if (Shown("MESSAGE_BUTTON1") != (queue->GetMessageCount() > 1))
        return Fail(9, "the rows do not follow the news");
    const CBaseObject* twister = world->FindObject(news.m_HID);
    if (!twister)
        return Fail(14, "the twister's news names no living object");
    // The view lies over the player's home; the click on the row brings it to the twister.
    CGUIWnd* row = GetGUIElementMap().FindWnd("MESSAGE_BUTTON0");
    program.Frame();
    const RECT r = row->GetPixelRect();
    const int32 x = (r.left + r.right) / 2;
    const int32 y = (r.top + r.bottom) / 2;
    const auto near = [&] {
        const float tx = static_cast<float>(twister->m_Position.m_x) / 4096.0f;
        const float tz = static_cast<float>(twister->m_Position.m_z) / 4096.0f;
        return std::fabs(game->m_CameraTarget.m_X - tx) < 1.5f && std::fabs(game->m_CameraTarget.m_Z - tz) < 1.5f;
    };
    if (near())
        return Fail(15, "the view lies over the twister before the click");
    QuorTest::ClickWindowAt(x, y);
    if (!program.FramesUntil(20, near)) {
        std::fprintf(stderr, "row at %d %d, camera %f %f\n", x, y, game->m_CameraTarget.m_X,
                     game->m_CameraTarget.m_Z);
        return Fail(10, "the click did not move the camera to the message's object");
    }
    // Once the twister has gone there are rows of more news; a right click
    // with Shift held deletes them all.
    if (!program.FramesUntil(500, [] { return CProgramFrames::GameTime() >= kTwisterGoneBy && Shown("MESSAGE_BUTTON1"); }))
        return Fail(11, "the twister's later news shows no second row");
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kShiftKey);
    program.Frame();
    RightClickWindowAt(x, y);
    if (!program.FramesUntil(20, [&] { return queue->GetMessageCount() == 0 && !Shown("MESSAGE_BUTTON0"); })) {
        std::fprintf(stderr, "%d messages left\n", queue->GetMessageCount());
        return Fail(12, "the Shift right click did not delete every message");
    }
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kShiftKey);
    program.Frame();
    return 0;
}

// The twister runs ashore into the player's territory and is reported at
// every step it moves there; the news column holds that news once, since the
// text's cool-down outlasts the twister's way across the territory.
constexpr int32 kTwisterInTerritory = 301014;

int32 RunTwisterTerritoryNews(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    CGameMessageQueue* queue = QuorTest::RunningGame()->GetMessageQueue();
    if (!queue)
        return Fail(5, "no message queue");
    if (!program.FramesUntil(1200, [] { return CProgramFrames::GameTime() >= kTwisterGoneBy; }))
        return Fail(6, "the game does not reach the time the twister has gone by");
    int32 reports = 0;
    CGameMessage news;
    for (int32 i = 0; i < queue->GetMessageCount(); ++i)
        if (queue->GetMessage(i, news) && news.m_MsgId == kTwisterInTerritory)
            ++reports;
    if (reports != 1) {
        std::fprintf(stderr, "%d news of the twister in the territory\n", reports);
        return Fail(7, "the twister in the territory is not reported exactly once");
    }
    return 0;
}

// The child's run: the level's start message (a start with a warehouse)
// is row 0 of the column; a click on it opens the build menu it names on
// the message's page.
int32 RunStartMessage(const std::string& commandLine)
{
    // The set-up of a game that starts with a warehouse.
    g_GameCreateParameters.m_StartWithWarehouse = 1;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const auto engine = QuorTest::RunningGame;
    CGameMessageQueue* queue = engine()->GetMessageQueue();
    if (queue == nullptr || queue->GetMessageCount() < 1)
        return Fail(5, "the level starts without its start message");
    CGameMessage first;
    if (!queue->GetMessage(0, first) || std::string(first.m_menuID.GetString()) != "BUILDMENU")
        return Fail(6, "the first message names no build menu");
    // The HUD's windows come up at the end of the loading screen, which a
    // start with a level named skips: the column is shown as the HUD does.
    CGUIWnd* column = GetGUIElementMap().FindWnd("NEWSMENU");
    if (!column)
        return Fail(7, "the bundled dialogs have no news column");
    column->SetVisible(true, true, false);
    if (!program.FramesUntil(20, [] { return Shown("MESSAGE_BUTTON0"); }))
        return Fail(8, "the start message shows no row");
    if (Shown("BUILDMENU"))
        return Fail(9, "the build menu is open before the click");
    // Another tab first: the message's page (the first level) is the one the click opens.
    CBuildmenuListener* buildmenu = GetBuildmenuListener(engine());
    if (buildmenu == nullptr)
        return Fail(11, "the level start made no build menu");
    buildmenu->SelectTab(2);
    if (buildmenu->GetSelectedLevelTab() != 2)
        return Fail(12, "the build menu does not take its third tab");
    CGUIWnd* row = GetGUIElementMap().FindWnd("MESSAGE_BUTTON0");
    program.Frame();
    const RECT r = row->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!program.FramesUntil(20, [] { return Shown("BUILDMENU"); }))
        return Fail(10, "the click on the start message does not open the build menu");
    if (buildmenu->GetSelectedLevelTab() != 0)
        return Fail(13, "the build menu is not on the start message's page");
    return 0;
}

// The admiral's get-wares quest of the base quests, and the bundled test map
// whose level script starts it for player 0 five seconds in.
constexpr int32 kAdmiralQuest = 200010;
constexpr const char* kQuestLevel = "data/maps/QuestLogIsle.www";

bool Logged(const CQuestLog* log, int32 id)
{
    for (const SQuestLogEntry& entry : log->GetQuests())
        if (entry.m_Key.id == id)
            return true;
    return false;
}

constexpr const char* kQuestPath = "quest log path";

int32 QuestFail(int32 code, const char* what)
{
    return QuorTest::FailStep(kQuestPath, code, what);
}

// The child's run: 0 when every step held, else the code of the first that
// failed. With the pin the header is clicked twice with Shift held: a new
// quest is pinned to the news column by itself, the first click takes it
// off, the second pins it by hand; neither expands the entry.
int32 RunQuestLogEntry(const std::string& commandLine, bool pin)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kQuestPath))
        return failed;
    const auto engine = QuorTest::RunningGame;
    CGameEngine* game = engine();
    if (GetQuestLogListener(game) == nullptr)
        return QuestFail(5, "the level start made no quest log");
    CQuestManager* quests = game->GetWorldManager()->GetQuestManager();
    CQuestInstance* quest = quests != nullptr ? quests->GetQuestPoolList().FindByGUID(kAdmiralQuest) : nullptr;
    CQuestLog* log = game->GetQuestLog();
    if (quest == nullptr || log == nullptr)
        return QuestFail(6, "no quest of the admiral or no quest log");
    if (GetGUIElementMap().FindWnd("QUESTMENU") == nullptr)
        return QuestFail(7, "the bundled dialogs have no quest log");
    // The level's script starts the quest for the local player.
    const int32 local = game->m_CurPlayerID;
    if (quest->IsRunning())
        return QuestFail(19, "the quest runs before the level's script starts it");
    if (!program.FramesUntil(200, [&] { return quest->IsRunning() && quest->m_PlayerData.count(local) != 0; }))
        return QuestFail(8, "the quest does not start for the local player");
    // The quest's start message enters the log when it goes: the player
    // clicks its close button as soon as it shows.
    CThirdMessageList* messages = game->GetThirdMessageList();
    bool closed = false;
    const auto closeStartMessage = [&] {
        const CThirdMessage* current = messages != nullptr ? messages->GetCurrentMessage() : nullptr;
        if (closed || current == nullptr || current->m_QuestID != quest->m_QuestID ||
            !Shown("THIRDPARTY_MESSAGE_CLOSE"))
            return;
        const RECT c = GetGUIElementMap().FindWnd("THIRDPARTY_MESSAGE_CLOSE")->GetPixelRect();
        QuorTest::ClickWindowAt((c.left + c.right) / 2, (c.top + c.bottom) / 2);
        closed = true;
    };
    if (!program.FramesUntil(200, [&] {
            closeStartMessage();
            return Logged(log, quest->m_QuestID);
        })) {
        std::fprintf(stderr, "start message closed by its button: %d\n", closed ? 1 : 0);
        return QuestFail(9, "the started quest is not in the quest log");
    }
    if (!closed)
        return QuestFail(25, "the quest entered the log while its start message was never shown");
    // The HUD's windows come up at the end of the loading screen, which a
    // start with a level named skips: the menu buttons are shown as the HUD
    // shows them. Their full-screen dialogs button opens the menu whose quest
    // log button, active once the log holds a quest, opens the quest log.
    CGUIWnd* menuButtons = GetGUIElementMap().FindWnd("MENUBUTTONS");
    if (menuButtons == nullptr)
        return QuestFail(20, "the bundled dialogs have no menu buttons");
    menuButtons->SetVisible(true);
    const auto click = [&](const char* name) {
        program.Frame();
        const RECT b = GetGUIElementMap().FindWnd(name)->GetPixelRect();
        QuorTest::ClickWindowAt((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    };
    if (!program.FramesUntil(20, [] { return Shown("FULLSCREEN_DIALOGS_BUTTON"); }))
        return QuestFail(21, "the menu buttons show no full-screen dialogs button");
    click("FULLSCREEN_DIALOGS_BUTTON");
    const auto questLogButtonReady = [] {
        const CGUIWnd* button = GetGUIElementMap().FindWnd("QUESTLOG_BUTTON");
        return Shown("FULLSCREEN_DIALOGS_MENU") && Shown("QUESTLOG_BUTTON") && button->IsEnabled();
    };
    if (!program.FramesUntil(20, questLogButtonReady))
        return QuestFail(22, "the full-screen dialogs show no active quest log button");
    if (Shown("QUESTMENU"))
        return QuestFail(23, "the quest log is open before its button is clicked");
    click("QUESTLOG_BUTTON");
    if (!program.FramesUntil(20, [] { return Shown("QUESTMENU"); }))
        return QuestFail(24, "the quest log button does not open the quest log");
    const std::string suffix = std::to_string(quest->m_QuestID) + "_" + std::to_string(quest->GetCallCount(local));
    const std::string entity = "QUESTMENU_DYNELEMENT_QUEST_ENTITY_" + suffix;
    if (!program.FramesUntil(20, [&] { return Shown(entity.c_str()); })) {
        std::fprintf(stderr, "entity %s\n", entity.c_str());
        return QuestFail(10, "the quest log shows no entry for the quest");
    }
    const CGUIWnd* box = GetGUIElementMap().FindWnd(entity.c_str())->GetParent();
    if (box == nullptr || std::string(box->GetAccessID()) != "QUESTMENU_QUEST_BOX")
        return QuestFail(11, "the entry is not under the quest box");
    CGUIWnd* header = GetGUIElementMap().FindWnd(("QUESTMENU_DYNELEMENT_QUEST_HEADER_" + suffix).c_str());
    if (header == nullptr)
        return QuestFail(12, "the entry has no header");
    program.Frame();
    const RECT r = header->GetPixelRect();
    if (pin) {
        CGUIWnd* column = GetGUIElementMap().FindWnd("NEWSMENU");
        if (column == nullptr)
            return QuestFail(14, "the bundled dialogs have no news column");
        column->SetVisible(true, true, false);
        // The order of the quest's reminder, -1 while it is none.
        const auto order = [&] {
            for (const SQuestReminder& reminder : log->GetReminders())
                if (reminder.m_Key.id == quest->m_QuestID)
                    return reminder.reminderOrder;
            return -1;
        };
        // A new quest is pinned by itself.
        if (!program.FramesUntil(20, [&] { return order() == 3 && Shown("QUEST_BUTTON0"); }))
            return QuestFail(15, "the new quest is not the news column's first quest row");
        QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kShiftKey);
        program.Frame();
        QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        if (!program.FramesUntil(20, [&] { return order() == -1 && !Shown("QUEST_BUTTON0"); }))
            return QuestFail(16, "the Shift click did not take the quest off the news column");
        // Far enough from the first click not to make a double click of the two.
        program.FramesUntil(60, [] { return false; });
        QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        if (!program.FramesUntil(20, [&] { return order() == 2 && Shown("QUEST_BUTTON0"); }))
            return QuestFail(17, "the second Shift click did not pin the quest to the first quest row");
        QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kShiftKey);
        program.Frame();
        if (Shown(("QUESTMENU_DYNELEMENT_QUEST_BODYBOX_" + suffix).c_str()))
            return QuestFail(18, "a Shift click expanded the entry");
        return 0;
    }
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!program.FramesUntil(20, [&] { return Shown(("QUESTMENU_DYNELEMENT_QUEST_BODYBOX_" + suffix).c_str()); }))
        return QuestFail(13, "the click on the header did not expand the entry");
    return 0;
}

int32 RunQuestLog(const std::string& commandLine) { return RunQuestLogEntry(commandLine, false); }

int32 RunQuestPin(const std::string& commandLine) { return RunQuestLogEntry(commandLine, true); }

class HUDNewsQuestPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(HUDNewsQuestPathTest, TheTwistersNewsShowsAsARowAndItsClicksMoveTheCameraAndDelete)
{
    ExpectBundledMapRunEndsWell(RunNewsColumn, 240);
}

TEST_F(HUDNewsQuestPathTest, TheTwisterRunningAcrossTheTerritoryIsReportedOnce)
{
    ExpectBundledMapRunEndsWell(RunTwisterTerritoryNews, 240);
}

TEST_F(HUDNewsQuestPathTest, TheStartMessageIsRowZeroAndItsClickOpensTheBuildMenu)
{
    ExpectBundledMapRunEndsWell(RunStartMessage, 120);
}

TEST_F(HUDNewsQuestPathTest, AQuestTheLevelStartsShowsInTheQuestLogItsButtonOpensAndExpands)
{
    ExpectBundledMapRunEndsWell(RunQuestLog, 120, kQuestLevel);
}

TEST_F(HUDNewsQuestPathTest, ShiftClicksOnAQuestsHeaderTakeItOffTheNewsColumnAndPinItAgain)
{
    ExpectBundledMapRunEndsWell(RunQuestPin, 120, kQuestLevel);
}
