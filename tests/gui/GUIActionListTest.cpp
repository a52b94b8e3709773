// The action lists of window events, ShowWindowByName, the event arguments
// with their owned key, the rectangle form of the window parameters and the
// video panel's default settings.

#include "gui/core/GUIActionList.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWndCreateParams.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/input/KeyDef.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndVideoPanel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Runs each test on a full GUI core with two known events, as a list looks up the names of its
// actions when they are added.
class GUIActionListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The screen object outlives the test, so its scale mode is set here and put back to 1 in
        // TearDown.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        m_Core->RegisterEvent("FIRST_ACTION", 0x700002, false);
        // The last argument comes back as m_Immediate of an action, which is what tells the two
        // events apart.
        m_Core->RegisterEvent("NOW_ACTION", 0x100030, true);
    }
    void TearDown() override
    {
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    CGUICore* m_Core = nullptr;
};
} // namespace

// An unknown name is not dropped: it is stored with id -1 and not immediate, so the actions after
// it keep their positions.
TEST_F(GUIActionListTest, ActionsKeepTheirOrderAndAnUnknownNameItsPlace)
{
    CGUIActionList list("OnLeftClick");
    list.AddAction("FIRST_ACTION", "a");
    list.AddAction("NO_SUCH_ACTION", "b");
    list.AddAction("NOW_ACTION", "c");
    // Twenty more actions check that the first three survive the growth of the list; number i lies
    // at 3 + i, 23 in all.
    for (int32 i = 0; i < 20; ++i)
        list.AddAction("FIRST_ACTION", std::to_string(i).c_str());
    EXPECT_EQ(list.GetEventName(), "OnLeftClick");
    ASSERT_EQ(list.GetCount(), 23u);
    const std::vector<CGUIListenerMessage>& actions = list.GetActions();
    EXPECT_EQ(actions[0].m_EventID, 0x700002);
    EXPECT_FALSE(actions[0].m_Immediate);
    EXPECT_EQ(actions[1].m_EventID, -1);
    EXPECT_FALSE(actions[1].m_Immediate);
    EXPECT_EQ(actions[1].m_EventName, "NO_SUCH_ACTION");
    EXPECT_TRUE(actions[2].m_Immediate);
    for (int32 i = 0; i < 20; ++i)
        EXPECT_EQ(actions[3 + static_cast<size_t>(i)].m_Parameters, std::to_string(i));
}

// Each semicolon separates two arguments, so "a;" gives a and an empty one, and ";" gives two
// empty ones. Blank text is the exception and gives none. Blanks, tabs and newlines around an
// argument are removed.
TEST_F(GUIActionListTest, ParametersAreCutAtSemicolonsAndTrimmed)
{
    const struct
    {
        const char* m_Text;
        std::vector<std::string> m_Arguments;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"one", {"one"}},
        {" one ; two ", {"one", "two"}},
        {"a;", {"a", ""}},
        {";", {"", ""}},
        {"a;;b", {"a", "", "b"}},
        {"\tx\t;\ny", {"x", "y"}},
    };
    for (const auto& c : cases) {
        CGUIActionList list("OnShow");
        list.AddAction("FIRST_ACTION", c.m_Text);
        EXPECT_EQ(list.GetActions()[0].m_ParameterList, c.m_Arguments) << '"' << c.m_Text << '"';
    }
}

TEST_F(GUIActionListTest, AQueuedCopyOutlivesItsList)
{
    auto list = std::make_unique<CGUIActionList>("OnLeftClick");
    list->AddAction("FIRST_ACTION", "kept;2");
    // FIRST_ACTION is not immediate and so waits in the queue until the messages are processed.
    m_Core->PostListenerMessage(list->GetActions()[0], CGUIEventContext());
    // The list and its actions are destroyed while the message waits, so the queue must hold its
    // own copy.
    list.reset();
    EXPECT_EQ(m_Core->GetQueuedListenerMessageCount(), 1);
    m_Core->ProcessGUIListenerMessages();
    EXPECT_EQ(m_Core->GetQueuedListenerMessageCount(), 0);
}

TEST_F(GUIActionListTest, ShowWindowByNameShowsHidesAndIgnoresUnknownNames)
{
    auto* label = new CGUIWndLabel(CGUIWndCreateParams("SHOWN_BY_NAME"), CGUIWndLabel::Params{}, m_Core->GetDesktop());
    ShowWindowByName("SHOWN_BY_NAME", false);
    EXPECT_FALSE(label->IsVisible());
    ShowWindowByName("SHOWN_BY_NAME", true);
    EXPECT_TRUE(label->IsVisible());
    // Unknown and null names must pass without touching another window; the label stays visible.
    ShowWindowByName("NO_SUCH_WINDOW", false);
    ShowWindowByName(nullptr, false);
    EXPECT_TRUE(label->IsVisible());
    // Deleted by hand while the core still exists, since TearDown takes the core away.
    delete label;
}

TEST(GUIEventArgs, OwnsACopyOfItsKeyAndNothingElse)
{
    CKeyDef key(0x41u);
    key.SetChar(u'a');
    {
        // The inner block ends the life of args, so the check after it shows that its destructor
        // left the caller's key alone.
        const GUIEventArgs args(5, 6, nullptr, &key);
        ASSERT_NE(args.m_Key, nullptr);
        EXPECT_NE(args.m_Key, &key);
        EXPECT_EQ(args.m_Key->GetChar(), u'a');
        EXPECT_EQ(args.m_X, 5);
        EXPECT_EQ(args.m_Y, 6);
    }
    EXPECT_EQ(key.GetChar(), u'a') << "the caller's key is untouched";
    // The form without a position sets both coordinates to 0.
    const GUIEventArgs keyEvent(nullptr, &key);
    EXPECT_EQ(keyEvent.m_X, 0);
    EXPECT_EQ(keyEvent.m_Y, 0);
    const GUIEventArgs none(-1, -1, nullptr, nullptr);
    EXPECT_EQ(none.m_Key, nullptr);
    // A copy needs a key of its own, because each object frees the one it holds and a shared key
    // would be freed twice.
    const GUIEventArgs copy = keyEvent;
    EXPECT_NE(copy.m_Key, keyEvent.m_Key);
}

TEST(GUIEventArgs, TheRectangleRecordDiffersOnlyInItsRectangle)
{
    const CGUIWndCreateParams plain;
    CGUIWndCreateParams placed(RECT{10, 20, 110, 220});
    EXPECT_EQ(placed.m_Extent[0], 10);
    EXPECT_EQ(placed.m_Extent[1], 20);
    EXPECT_EQ(placed.m_Extent[2], 110);
    EXPECT_EQ(placed.m_Extent[3], 220);
    // Evens out the one expected difference, so the fields compared below should match the plain
    // record.
    std::memcpy(placed.m_Extent, plain.m_Extent, sizeof(placed.m_Extent));
    EXPECT_EQ(placed.m_Flags, plain.m_Flags);
    EXPECT_EQ(placed.m_ToolTip.m_DisplayValue, plain.m_ToolTip.m_DisplayValue);
    EXPECT_STREQ(placed.m_MousePointer, plain.m_MousePointer);
    EXPECT_EQ(placed.m_TemplateIndex, plain.m_TemplateIndex);
    EXPECT_EQ(placed.m_Alpha, plain.m_Alpha);
    EXPECT_EQ(placed.m_HorzStepSize, plain.m_HorzStepSize);
}

TEST(GUIEventArgs, AVideoPanelRecordStopsBeforeAChangeAndIsOtherwiseEmpty)
{
    const CGUIWndVideoPanelParams params;
    EXPECT_STREQ(params.m_VideoFile, "");
    EXPECT_STREQ(params.m_VideoListFile, "");
    EXPECT_EQ(params.m_ScaleMode, 0);
    EXPECT_EQ(params.m_ListMode, 0);
    EXPECT_EQ(params.m_BackgroundColor, 0u);
    EXPECT_EQ(params.m_EnableBackground, 0);
    EXPECT_EQ(params.m_Loop, 0);
    EXPECT_EQ(params.m_VideoValue, 0);
    // The one default here that is neither empty nor 0.
    EXPECT_EQ(params.m_ClosesVideos, 1);
}
