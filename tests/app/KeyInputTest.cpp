// Keys through the running main control on the bundled map: what a loading
// level, a modal dialog, the pause, a cutscene, the key filter and a
// screenshot let pass, the bound keys compared with the pressed one, and the
// escape key.
#include "LevelStartTestSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "app/Console.h"
#include "app/DispatcherRoot.h"
#include "app/KeyFunctionTable.h"
#include "gui/input/KeyDef.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/hud/MainListener.h"
#include "tests/Game/RecordingDoubles.h"
#include "menus/MainControlListeners.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr uint32 kKeyP = 'P';
constexpr uint32 kKeyQ = 'Q';
constexpr uint32 kKeyA = 'A';
constexpr uint32 kEscape = 0x1B;
constexpr uint32 kSnapshot = 0x2C;

CKeyDef Key(uint32 virtualKey) { return CKeyDef(std::vector<uint32> {virtualKey}); }

class KeyInputTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        CLevelStartFixture::SetUp();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        m_Engine = m_Control->m_GameEngine;
        ASSERT_NE(m_Engine, nullptr);
        if (m_Control->m_KeyFunctions == nullptr)
            m_Control->m_KeyFunctions = new CKeyFunctionTable();
        if (m_Control->m_Console == nullptr)
            m_Control->m_Console = new CConsole(m_Control->m_KeyFunctions);
        m_Control->m_Console->Init(1024, 384);
        m_Control->m_Console->SetRootDispatcher(m_Control->m_RootDispatcher);
        if (m_Control->m_MainMenuListener == nullptr)
            m_Control->m_MainMenuListener = new CMainMenuListener();
        m_Control->m_KeyFunctions->AddFromText("KD_ESCAPE", 0, "ESCAPE");
        m_Control->m_KeyFunctions->AddFromText("KD_HARDCOPY", 0, "SNAPSHOT");
        // P is the pause's key; Q runs the same command through a relative
        // line, which is none of the lines that pass while paused.
        m_Control->m_Console->Bind("/game/togglepause", "P", 0);
        m_Control->m_Console->Bind("game/togglepause", "Q", 0);
        m_Control->m_Flags |= 0x1;
        ASSERT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    }
    // The key through the main control, then the console's queued lines.
    bool Press(uint32 virtualKey)
    {
        const CKeyDef key = Key(virtualKey);
        const bool taken = m_Control->HandleKeyFunction(&key);
        m_Control->m_Console->ProcessQueue();
        return taken;
    }
    bool Paused() const { return m_Engine->GetPauseState() == CGameEngine::PAUSE_BY_PLAYER; }

    CGameEngine* m_Engine = nullptr;
};
} // namespace

// While paused only the listed keys pass: P, the line's key, resumes the
// game; Q, bound to the same line but not its key, is swallowed.
TEST_F(KeyInputTest, WhilePausedOnlyThePassingKeysReachTheirBindings)
{
    EXPECT_TRUE(Press(kKeyQ));
    ASSERT_TRUE(Paused()) << "an unpaused game runs every binding";
    EXPECT_TRUE(Press(kKeyQ));
    EXPECT_TRUE(Paused()) << "Q's line is not the passing one";
    EXPECT_TRUE(Press(kKeyA));
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Press(kKeyP));
    EXPECT_FALSE(Paused());
}

// What swallows a key before any binding sees it.
TEST_F(KeyInputTest, LoadingADialogAndTheKeyFilterSwallowTheKey)
{
    struct SCase {
        const char* m_Name;
        void (*m_Set)(CMainControl&);
        void (*m_Reset)(CMainControl&);
    };
    // The control's own filter, switched on with the keys it lets on.
    ASSERT_NE(m_Control->m_KeyFilter, nullptr);
    const SCase cases[] = {
        {"loading", [](CMainControl& c) { c.m_Flags |= 0x8; }, [](CMainControl& c) { c.m_Flags &= ~0x8; }},
        // The key went to the capture, which binds it to the row's function
        // (the screenshot key), taking it from the pause, and ends; both
        // get their keys back after.
        {"key capture", [](CMainControl& c) { c.m_MainMenuListener->m_DialogIndex = 0; },
         [](CMainControl& c) {
             EXPECT_EQ(c.m_MainMenuListener->m_DialogIndex, -1);
             c.m_MainMenuListener->m_DialogIndex = -1;
             CKeyFunctionTable* table = c.GetKeyFunctions();
             if (const CKeyFunction* now = table != nullptr ? table->FindKeyOfFunction("KD_HARDCOPY") : nullptr) {
                 CKeyFunction back = *now;
                 CKeyDef::ParseKeyText(CZQString("SNAPSHOT"), back.KeyDef);
                 table->SetKeyBinding(back);
             }
             c.m_Console->Bind("/game/togglepause", "P", 0);
         }},
        {"key filter",
         [](CMainControl& c) {
             c.m_KeyFilter->m_Keys = {Key(kKeyA).GetKey(0)};
             c.m_KeyFilter->m_Active = 1;
         },
         [](CMainControl& c) { c.m_KeyFilter->m_Active = 0; }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        c.m_Set(*m_Control);
        EXPECT_TRUE(Press(kKeyP));
        EXPECT_FALSE(Paused());
        c.m_Reset(*m_Control);
    }
    // The key filter lets its own keys on.
    m_Control->m_KeyFilter->m_Keys = {Key(kKeyP).GetKey(0)};
    m_Control->m_KeyFilter->m_Active = 1;
    EXPECT_TRUE(Press(kKeyP));
    EXPECT_TRUE(Paused());
    m_Control->m_KeyFilter->m_Active = 0;
}

// The screenshot key starts the countdown; while it runs every key counts as
// consumed and no binding runs.
TEST_F(KeyInputTest, TheScreenshotKeyStartsTheCountdownWhichConsumesTheKeys)
{
    EXPECT_TRUE(Press(kSnapshot));
    ASSERT_GT(m_Control->m_ScreenshotCountdown, 0);
    EXPECT_TRUE(Press(kKeyP));
    EXPECT_FALSE(Paused());
    m_Control->m_ScreenshotCountdown = 0;
    EXPECT_TRUE(Press(kKeyP));
    EXPECT_TRUE(Paused());
}

// Escape clears a selection first; with none it toggles the exit menu and
// the pause, also while paused (it is one of the passing keys).
TEST_F(KeyInputTest, EscapeClearsTheSelectionThenTogglesTheExitMenuAndThePause)
{
    CWorldManager* world = m_Engine->GetWorldManager();
    int32 warehouse = -1;
    for (const auto& island : world->GetIslands())
        if (island.second && island.second->GetWarehouseHID(0) > 0)
            warehouse = island.second->GetWarehouseHID(0);
    ASSERT_GT(warehouse, 0);
    world->SelectByHID(warehouse);
    ASSERT_GT(world->GetSelectionCount(), 0);
    EXPECT_TRUE(Press(kEscape));
    EXPECT_EQ(world->GetSelectionCount(), 0);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(Press(kEscape));
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Press(kEscape));
    EXPECT_FALSE(Paused());
    // No cutscene runs: no input kind is filtered.
    EXPECT_FALSE(m_Control->CheckInputFilter(0, 0));
    EXPECT_FALSE(m_Control->CheckInputFilter(1, 0));
}

// With nothing selected an open diplomacy menu is what escape closes first:
// the pause and the exit menu wait for the next press.
TEST_F(KeyInputTest, EscapeClosesAnOpenDiplomacyMenuBeforeThePause)
{
    // The program's GUI, which holds the menu's window.
    CRecordingGUICore gui;
    if (m_Control->m_MainListener == nullptr)
        m_Control->m_MainListener = new CMainListener();
    m_Engine->GetWorldManager()->ClearSelection();
    auto diplomacy = std::make_unique<CGUIWndFrame>("DIPLOMACYMENU");
    diplomacy->SetVisible(true, false, true);
    ASSERT_TRUE(m_Control->m_MainListener->IsDiplomacyPageShown());
    EXPECT_TRUE(Press(kEscape));
    EXPECT_FALSE(diplomacy->IsVisible(false));
    EXPECT_FALSE(m_Control->m_MainListener->IsDiplomacyPageShown());
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(Press(kEscape));
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Press(kEscape));
    EXPECT_FALSE(Paused());
}

// During a cutscene only the passing keys reach their bindings, every input
// kind but 1 is filtered, and escape ends the cutscene and lifts the pause
// taken during it.
TEST_F(KeyInputTest, DuringACutsceneOnlyThePassingKeysPassAndEscapeEndsItAndThePause)
{
    m_Engine->SetCutscene(true);
    ASSERT_TRUE(m_Engine->IsCutscene());
    EXPECT_TRUE(m_Control->CheckInputFilter(0, 0));
    EXPECT_TRUE(m_Control->CheckInputFilter(2, 0));
    EXPECT_FALSE(m_Control->CheckInputFilter(1, 0));
    EXPECT_TRUE(Press(kKeyQ));
    EXPECT_FALSE(Paused()) << "Q is not the line's key";
    EXPECT_TRUE(Press(kKeyA));
    EXPECT_TRUE(Press(kKeyP));
    ASSERT_TRUE(Paused()) << "the pause's key passes during a cutscene";
    EXPECT_TRUE(m_Engine->IsCutscene());
    EXPECT_TRUE(Press(kEscape));
    EXPECT_FALSE(m_Engine->IsCutscene());
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(m_Control->CheckInputFilter(0, 0));
    // With the cutscene over, Q runs its binding again.
    EXPECT_TRUE(Press(kKeyQ));
    EXPECT_TRUE(Paused());
}

// Escape during a cutscene in a running game ends only the cutscene: the
// game is not paused and the exit menu does not open.
TEST_F(KeyInputTest, EscapeDuringACutsceneInARunningGameOnlyEndsIt)
{
    m_Engine->SetCutscene(true);
    EXPECT_TRUE(m_Control->EscapePressed());
    EXPECT_FALSE(m_Engine->IsCutscene());
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(m_Control->CheckInputFilter(0, 0));
}

// A cutscene that blocks the input swallows even the passing keys, escape
// among them, so it keeps running.
TEST_F(KeyInputTest, ACutsceneThatBlocksTheInputSwallowsEveryKey)
{
    m_Engine->SetCutscene(true, true);
    EXPECT_TRUE(Press(kKeyP));
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(Press(kEscape));
    EXPECT_TRUE(m_Engine->IsCutscene());
    m_Engine->EndCutscene();
    EXPECT_FALSE(m_Engine->BlocksInput());
    EXPECT_TRUE(Press(kKeyP));
    EXPECT_TRUE(Paused());
}

// Escape without a game and without the main menu shown is not the menu's.
TEST_F(KeyInputTest, EscapeWithoutAGameAndWithoutTheMainMenuShownDoesNothing)
{
    EndControl();
    StartControl();
    ASSERT_EQ(m_Control->m_GameEngine, nullptr);
    if (m_Control->m_MainMenuListener == nullptr)
        m_Control->m_MainMenuListener = new CMainMenuListener();
    CMainMenuListener& menu = *m_Control->m_MainMenuListener;
    menu.PushCard(CZQString("MAIN_MENU_CARD_OPTIONS"));
    // The frame is not shown: the key is not the menu's.
    EXPECT_FALSE(m_Control->EscapePressed());
    EXPECT_EQ(menu.GetCardHistory().size(), 2u);
}
