// Hiding the interface and bringing back what was hidden, and the GUI
// statistics counters.

#include "gui/core/GUIElementMap.h"
#include "gui/managers/GUIStatistics.h"
#include "gui/managers/GameGUIManager.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The manager is reached through a global accessor, so it is deleted after each test; the windows
// kept visible or remembered in one test then can't reach the next. It goes before the base class
// clears up its own part.
class GameGUIManagerTest : public WidgetTest
{
protected:
    void TearDown() override
    {
        DeleteGameGUIManager();
        WidgetTest::TearDown();
    }
};

TEST_F(GameGUIManagerTest, HideAllTakesShownWindowsAndShowRememberedBringsBackExactlyThose)
{
    const std::vector<CGUIWnd*> made =
        Build("<FRAME><ACCESSID>TOP</ACCESSID><PATHID>Top</PATHID>"
              "<LABEL><ACCESSID>INNER</ACCESSID><PATHID>Inner</PATHID></LABEL></FRAME>"
              "<FRAME><ACCESSID>HIDDEN_ONE</ACCESSID><PATHID>Hidden</PATHID><HIDDEN>1</HIDDEN></FRAME>"
              "<FRAME><ACCESSID>LOADING</ACCESSID><PATHID>Loading</PATHID>"
              "<LABEL><ACCESSID>LOADING_TEXT</ACCESSID><PATHID>LoadingText</PATHID></LABEL></FRAME>",
              m_Desktop);
    // Build returns the outermost windows: five are described, but the two labels sit inside
    // frames, so three come back. The labels are looked up by their access ids instead.
    ASSERT_EQ(made.size(), 3u);
    GetGUIElementMap().RebuildPathTable();
    CGUIWnd* top = GetGUIElementMap().FindWnd("TOP");
    CGUIWnd* inner = GetGUIElementMap().FindWnd("INNER");
    CGUIWnd* loading = GetGUIElementMap().FindWnd("LOADING");
    CGUIWnd* loadingText = GetGUIElementMap().FindWnd("LOADING_TEXT");
    CGUIWnd* hidden = GetGUIElementMap().FindWnd("HIDDEN_ONE");
    ASSERT_TRUE(top && inner && loading && loadingText && hidden);
    // Starting state for the later check that showing the remembered windows leaves this one
    // alone.
    ASSERT_FALSE(hidden->IsVisible(false));
    CGameGUIManager* manager = GetGameGUIManager();
    manager->KeepVisible("LOADING");
    // Named twice on purpose: a repeated entry must not change what HideAll leaves standing.
    manager->KeepVisible("LOADING");

    // Top level only: the child's path holds a "/".
    manager->HideAll(true, true);
    EXPECT_FALSE(top->IsVisible(false));
    // IsVisible(false) reports the window's own flag and not that of its parents, so INNER still
    // counts as visible while TOP around it is hidden.
    EXPECT_TRUE(inner->IsVisible(false));
    EXPECT_TRUE(loading->IsVisible(false)) << "kept visible";
    // The list holds paths, not pointers. LOADING was never hidden and HIDDEN_ONE was not showing,
    // which leaves TOP.
    EXPECT_EQ(manager->GetRemembered(), (std::vector<std::string>{top->GetPath().GetString()}));
    manager->ShowRemembered();
    EXPECT_TRUE(top->IsVisible(false));
    EXPECT_TRUE(manager->GetRemembered().empty());

    // Everything: the kept window's child stays with it, the hidden one is not remembered.
    manager->HideAll(false, true);
    EXPECT_FALSE(top->IsVisible(false));
    EXPECT_FALSE(inner->IsVisible(false));
    EXPECT_TRUE(loadingText->IsVisible(false)) << "its parent is kept visible";
    // The two are TOP and INNER, now that children are hidden in their own right.
    EXPECT_EQ(manager->GetRemembered().size(), 2u);
    manager->ShowRemembered();
    EXPECT_TRUE(top->IsVisible(false));
    EXPECT_TRUE(inner->IsVisible(false));
    EXPECT_FALSE(hidden->IsVisible(false)) << "what was hidden before stays hidden";

    // Without remembering nothing comes back; a forgotten list shows nothing.
    manager->HideAll(false, false);
    EXPECT_TRUE(manager->GetRemembered().empty());
    manager->RememberWindow("Top");
    // The second call with the same path adds no second entry.
    manager->RememberWindow("Top");
    EXPECT_EQ(manager->GetRemembered().size(), 1u);
    manager->ForgetRemembered();
    manager->ShowRemembered();
    EXPECT_FALSE(top->IsVisible(false));
}

TEST_F(GameGUIManagerTest, WindowsAreCountedOnEveryThreadAndTheStatisticsHaveTheirFormat)
{
    // Windows may already exist in the process, so the counts are checked relative to this value.
    const int32 before = GetGUIWindowCount();
    {
        CGUIWnd first("COUNT_A");
        // The copy constructor has to count as well, since the destructor of the copy will count
        // down.
        CGUIWnd copy(first);
        EXPECT_EQ(GetGUIWindowCount(), before + 2);
        // A hundred windows come and go on another thread. The join ends that thread before the
        // count is read, so the sum must be back at the two windows of this scope.
        std::thread([] {
            for (int32 i = 0; i < 100; ++i) {
                CGUIWnd window;
                (void)window;
            }
        }).join();
        EXPECT_EQ(GetGUIWindowCount(), before + 2);
    }
    EXPECT_EQ(GetGUIWindowCount(), before);
    const std::string text = GetGUIStatistics();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("WndCount: " + std::to_string(before) + "|WndMem ", 0), 0u) << text;
    for (const char* part : {" MB|Textures ", "MB|RefTex ", "|TexLoadTime ", "s|GUITick ", "ms|maxGUITick "})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(GUIStatisticsTest, TheStepTimeIsARunningAverageWithItsMaximum)
{
    // The process-wide values: the test reads the change its samples make.
    const auto tick = [] {
        const std::string text = GetGUIStatistics();
        float average = 0.0f;
        float maximum = 0.0f;
        // The first "GUITick " in the text belongs to the average, because the maximum follows it;
        // 8 is the length of that label.
        std::sscanf(text.c_str() + text.find("GUITick ") + 8, "%fms|maxGUITick %fms", &average, &maximum);
        return std::make_pair(average, maximum);
    };
    // The text shows one decimal: the values compare within 0.06.
    for (int32 i = 0; i < 400; ++i)
        TrackGUITick(0);
    // Each zero sample leaves 0.95 of the average, so after 400 of them about a billionth of any
    // earlier value is left.
    EXPECT_NEAR(tick().first, 0.0f, 0.06f);
    TrackGUITick(100);
    EXPECT_NEAR(tick().first, 5.0f, 0.06f) << "(100 + 19 x 0) x 0.05";
    TrackGUITick(100);
    // (100 + 19 x 5) x 0.05 = 9.75.
    EXPECT_NEAR(tick().first, 9.75f, 0.06f);
    // The maximum covers the whole process and may already be higher, hence no exact comparison.
    EXPECT_GE(tick().second, 100.0f);
    TrackGUITick(1000000);
    EXPECT_NEAR(tick().second, 1000000.0f, 0.5f);
}
} // namespace
