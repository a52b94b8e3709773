// The console and its key bindings through the running main control: the
// user-interface start loads the bundled key map and bindings, F5 reaches
// "/quicksave" through the key handling and the console, the frame runs the
// queued line and the quick save is written; F9 asks before its quick load.
#include "LevelStartTestSupport.h"

#include "app/Console.h"
#include "app/DispatcherRoot.h"
#include "app/KeyFunctionTable.h"
#include "gui/input/KeyDef.h"
#include "engine/files/LooseData.h"
#include "gui/managers/GUIWindowStates.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr uint32 kF5 = 0x74;
constexpr uint32 kF9 = 0x78;

class ConsoleProgramTest : public CLevelStartFixture
{
protected:
    void SetUp() override
    {
        CLevelStartFixture::SetUp();
        CGUIWindowStates::GetInstance().Reset();
        m_OldLoose = g_bLooseDataFlag;
        g_bLooseDataFlag = false;
        ClearConsoleHold();
    }
    void TearDown() override
    {
        g_bLooseDataFlag = m_OldLoose;
        CLevelStartFixture::TearDown();
    }
    // The user-interface start as the program runs it, then back at the
    // fixture's main menu.
    void StartUserInterface()
    {
        const int32 flags = m_Control->m_Flags;
        m_Control->InitUserInterface();
        m_Control->m_Flags = flags;
    }
    bool Press(uint32 virtualKey)
    {
        const CKeyDef key(std::vector<uint32> {virtualKey});
        return m_Control->HandleKeyFunction(&key);
    }
    std::string SlotPath(int32 slot) const
    {
        return Platform::ToNativePath(m_Control->QuickSaveFileName(slot).GetString());
    }

    CTempHome m_Home;
    bool m_OldLoose = false;
};

} // namespace

TEST_F(ConsoleProgramTest, TheStartLoadsTheBundledBindingsAndF5QuickSavesThroughTheFrame)
{
    StartUserInterface();
    CConsole* console = m_Control->m_Console;
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->IsInitialised());
    EXPECT_EQ(console->GetRootDispatcher(), m_Control->m_RootDispatcher);
    EXPECT_EQ(CConsole::GetInstance(), console);
    // The bundled files in the program's forms.
    CKeyDef key;
    ASSERT_TRUE(console->GetKeyForCommand("/quicksave", key));
    EXPECT_TRUE(CKeyDef::Matches(key, CKeyDef(std::vector<uint32> {kF5})));
    ASSERT_TRUE(console->GetKeyForCommand("/quickload", key));
    EXPECT_TRUE(CKeyDef::Matches(key, CKeyDef(std::vector<uint32> {kF9})));
    ASSERT_TRUE(m_Control->m_KeyFunctions->GetActionKeyDef("KD_SHOW_CONSOLE", key));
    EXPECT_EQ(key.GetVirtualKey(0), 0xDCu);
    // The bindings' last reply went into the console's ring (rows for it
    // come with a size and the next line).
    console->SetScreenSize(1024, 384);
    console->Print("next");
    std::vector<CZQString> lines;
    console->GetVisibleLines(lines);
    std::vector<std::string> texts;
    for (const CZQString& line : lines)
        texts.push_back(line.GetString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Das Kommando [/quickload] wurde an Tastenkombination [F9] gebunden"),
              texts.end());

    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    m_Control->m_Flags |= 0x1;
    ASSERT_FALSE(std::filesystem::exists(SlotPath(0)));
    EXPECT_TRUE(Press(kF5));
    ASSERT_TRUE(FramesUntilSaved(SlotPath(0)));

    // F9 while paused passes, as a bound quick-load key does, and asks first.
    m_Control->ClearQueuedMessages();
    m_Control->m_GameEngine->TogglePause();
    EXPECT_TRUE(Press(kF9));
    Frame();
    EXPECT_TRUE(CGUIWindowStates::GetInstance().IsVisible("SAFETY_CHECK_DIALOG"));
    EXPECT_EQ(CGUIWindowStates::GetInstance().GetCurrentCard("SAFETY_CHECK_MAIN_CARDLAYOUT"), "QUICKLOAD_QUESTION");
}

// The user-interface start hangs the render engine's and the sound manager's
// nodes under the root; neither carries a command.
TEST_F(ConsoleProgramTest, TheStartHangsTheRenderEngineAndSoundNodesWithoutCommands)
{
    StartUserInterface();
    CDispatcher* root = m_Control->m_RootDispatcher;
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->FindChild("ZQ3DENGINE"), nullptr);
    ASSERT_NE(root->FindChild("sound"), nullptr);
    CConsole* console = m_Control->m_Console;
    ASSERT_NE(console, nullptr);
    // The console queues the line; the root's queue step answers it.
    for (const char* line : {"/zq3dengine/reload", "/sound/stopall"}) {
        console->ExecuteLine(line);
        EXPECT_EQ(std::string(root->ProcessQueue().GetString()), "Methode nicht vorhanden") << line;
    }
}

// A trigger action's layout lasts until the next key reaches the console,
// which then goes back to layout 0.
TEST_F(ConsoleProgramTest, TheKeyHandlingReturnsToLayoutZeroAfterTheConsole)
{
    StartUserInterface();
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    m_Control->m_Flags |= 0x1;
    m_Control->GetEngineLink()->SetConsoleMode(3);
    EXPECT_EQ(m_Control->m_KeyFunctions->GetActiveLayoutIndex(), 3);
    Press(kF5);
    EXPECT_EQ(m_Control->m_KeyFunctions->GetActiveLayoutIndex(), 0);
    EXPECT_EQ(m_Control->m_RootDispatcher->GetPendingLineCount(), 0u) << "layout 3 binds nothing";
    EXPECT_TRUE(Press(kF5));
    EXPECT_EQ(m_Control->m_RootDispatcher->GetPendingLineCount(), 1u);
}
