/*
 * Steps a tool-tip manager through request, build, show and hide by moving the test clock by hand.
 * A request only stores what is wanted; the next Update builds the card and notes the show tick,
 * and later Updates show or hide the frame once a delay has passed. The fixture lays out the
 * dialog under the names the manager works with, then creates a fresh manager. Other tests cover
 * the [TTT ...] mark-up, destroyed windows, requests from a second thread and tool tips chosen by
 * state.
 */
#include "gui/widgets/ToolTipManager.h"

#include "gui/core/GUIElementMap.h"
#include "gui/managers/GUIEvent.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// A UTF-16 text file of "guid=text" lines.
std::string TextFileBytes(const std::string& lines)
{
    // The byte order mark for little-endian UTF-16. Each character then follows with its low byte
    // first and a zero high byte, 'a' as 61 00, so the lines passed in have to be plain ASCII.
    std::string out("\xFF\xFE", 2);
    for (const char c : lines) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Reads the text stored in the label's state rather than any layout, and gives an empty string for
// a label without a state.
CZQStringW Shown(CGUIWndLabel* label)
{
    const CGUITextElementState* state = label->GetTextElement().GetState();
    return state != nullptr ? state->m_Literal : CZQStringW();
}

class ToolTipManagerTest : public WidgetTest
{
protected:
    // The base class goes first, because the core, desktop and files used below come from it. The
    // windows are in the desktop before the manager is created, which then leaves the frame
    // hidden.
    void SetUp() override
    {
        WidgetTest::SetUp();
        const std::string path = m_Files.Write("tips.txt", TextFileBytes("100=plain words\n"
                                                                         "101=[TTT CARD_A]skipped[TTT TITLE]Hello[TTT BODY]World\n"
                                                                         "102=[TTT ][TTT TITLE]Again\n"
                                                                         "103=[TTT CARD_A][TTT TITLE]Open [TTT BODY\n"));
        // The range 100 to 199 is wider than the lines in the file, so 150 is a GUID in range that
        // has no text.
        ASSERT_TRUE(m_Core->GetTextEngine()->AddTextFile(path.c_str(), "", 100, 199));
        // The tool-tip dialog: a frame with a card layout of three cards.
        m_Frame = new CGUIWndFrame("TOOLTIP_FRAME");
        m_Frame->SetRect(0, 0, 420, 240);
        m_Desktop->AddChild(m_Frame);
        m_Cards = new CGUIWndCardLayout("TOOLTIP_CARDLAYOUT");
        m_Cards->SetRect(0, 0, 420, 240);
        m_Frame->AddChild(m_Cards);
        // A card's name is what a text's first tag selects, as [TTT CARD_A] does.
        const auto card = [&](const char* name) {
            auto* panel = new CGUIWnd(name);
            panel->SetRect(0, 0, 420, 240);
            m_Cards->AddChild(panel);
            return panel;
        };
        const auto label = [&](CGUIWnd* parent, const char* name) {
            auto* made = new CGUIWndLabel(name);
            // The corner at 10, 20 matters: tests check that it stays while the manager changes
            // the label's size.
            made->SetRect(10, 20, 50, 40);
            parent->AddChild(made);
            return made;
        };
        CGUIWnd* cardA = card("CARD_A");
        m_Title = label(cardA, "TITLE");
        m_Body = label(cardA, "BODY");
        m_StandardBody = label(card("TOOLTIP_STANDARD_LABEL"), "TOOLTIP_STANDARD_BODY");
        m_FixedLabel = label(card("TOOLTIP_FIXED_LAYOUT"), "TOOLTIP_FIXED_LABEL");
        // Each test starts with its own manager, so no request or tick carries over. The shut-down
        // flag is cleared before GetInstance is called.
        delete g_ToolTipManager;
        g_ToolTipManagerShutDown = false;
        m_Manager = CToolTipManager::GetInstance();
        ASSERT_NE(m_Manager, nullptr);
        EXPECT_FALSE(m_Frame->IsVisible(false));

        CGUIWndCreateParams settings("TIP_BUTTON");
        // Left, top, right and bottom: the button covers 300 to 400 by 200 to 240.
        settings.m_Extent[0] = 300;
        settings.m_Extent[1] = 200;
        settings.m_Extent[2] = 400;
        settings.m_Extent[3] = 240;
        settings.m_ToolTip.m_TextGUID = 100;
        settings.m_ToolTip.m_Alignment = 1;
        m_Button = new CGUIWnd(settings, 0, true, nullptr);
        m_Desktop->AddChild(m_Button);
    }
    // The manager goes first, while the windows it points to still exist.
    void TearDown() override
    {
        delete g_ToolTipManager;
        WidgetTest::TearDown();
    }
    void Advance(int64 ms) { m_Clock.Advance(ms); }

    CToolTipManager* m_Manager = nullptr;
    CGUIWndFrame* m_Frame = nullptr;
    CGUIWndCardLayout* m_Cards = nullptr;
    CGUIWndLabel* m_Title = nullptr;
    CGUIWndLabel* m_Body = nullptr;
    CGUIWndLabel* m_StandardBody = nullptr;
    CGUIWndLabel* m_FixedLabel = nullptr;
    CGUIWnd* m_Button = nullptr;
};

TEST_F(ToolTipManagerTest, WindowTipShowsAfterTheShowDelayAndHidesAfterTheHideDelay)
{
    ASSERT_TRUE(m_Manager->ShowWindowToolTip(m_Button, -1));
    EXPECT_EQ(m_Manager->GetToolTipTextGUID(), 100);
    // The first Update after a request fills the card and starts the show delay, but the frame
    // stays hidden.
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->IsShown());
    EXPECT_EQ(m_Cards->GetCurrentCard(), CZQString("TOOLTIP_STANDARD_LABEL"));
    EXPECT_EQ(Shown(m_StandardBody), CZQStringW(u"plain words"));
    // The label keeps its corner and takes the window's tool-tip width.
    const RECT label = m_StandardBody->GetRect(false);
    EXPECT_EQ(label.left, 10);
    EXPECT_EQ(label.top, 20);
    EXPECT_EQ(m_Button->GetToolTipSetting().m_DisplayValue, 400);
    // The window's tool-tip width, 400, ends up as the width of the request.
    EXPECT_EQ(m_Manager->GetRequest().m_Width, 400);
    // No reference window is named, so the tip is placed against the button's own screen
    // rectangle.
    const RECT reference = m_Manager->GetReferenceRect();
    const RECT button = m_Button->GetScreenRect(false);
    EXPECT_EQ(reference.left, button.left);
    EXPECT_EQ(reference.top, button.top);
    EXPECT_EQ(reference.right, button.right);
    EXPECT_EQ(reference.bottom, button.bottom);
    EXPECT_EQ(m_Manager->GetToolTipWindow(), m_Button);
    EXPECT_EQ(m_Manager->GetAlignment(), 1);
    EXPECT_EQ(m_Manager->GetFrameSize().m_Width, 420);

    Advance(500);
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->IsShown()) << "shown only once more than the delay has passed";
    // The comparison is strict: at 500 ms the tip is still hidden, at 501 it shows.
    Advance(1);
    m_Manager->Update();
    EXPECT_TRUE(m_Manager->IsShown());

    // Starts the hide delay, which is strict in the same way: still shown at 200 ms, hidden at
    // 201.
    m_Manager->RestartTimer();
    Advance(200);
    m_Manager->Update();
    EXPECT_TRUE(m_Manager->IsShown());
    Advance(1);
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->IsShown());
}

TEST_F(ToolTipManagerTest, AHideRequestCancelsAnOlderShow)
{
    // A hide 100 ms after the content was built: the hide tick is newer.
    m_Manager->ShowWindowToolTip(m_Button, -1);
    m_Manager->Update();
    // Less than the show delay, so the tip is built but not yet shown when the hide request comes.
    Advance(100);
    m_Manager->RestartTimer();
    // Long enough for both delays, so only the order of the two ticks can keep the tip hidden.
    Advance(1000);
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->IsShown());
    // A tick of 0 means that no show is waiting.
    EXPECT_EQ(m_Manager->GetShowTick(), 0u);

    // A hide before the next update drops the request: nothing is built.
    m_StandardBody->SetText(CZQStringW(u"before"), true);
    m_Manager->ShowWindowToolTip(m_Button, -1);
    m_Manager->RestartTimer();
    m_Manager->Update();
    EXPECT_EQ(Shown(m_StandardBody), CZQStringW(u"before"));
    Advance(1000);
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->IsShown());
}

TEST_F(ToolTipManagerTest, UnknownTextBuildsNothingAndLeavesTheFrame)
{
    m_Title->SetText(CZQStringW(u"kept"), true);
    // Shown by hand, so that a hide by the manager would be noticed.
    m_Frame->SetVisible(true, true, false);
    // The request is accepted although the text does not exist; that comes out only in Update,
    // which then leaves labels, frame and show tick alone.
    ASSERT_TRUE(m_Manager->RequestToolTip(150, 300, 1, 2, 3, 4, CTextFormat(), nullptr));
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetShowTick(), 0u);
    EXPECT_EQ(Shown(m_Title), CZQStringW(u"kept"));
    EXPECT_TRUE(m_Frame->IsVisible(false));
    Advance(1000);
    m_Manager->Update();
    EXPECT_TRUE(m_Frame->IsVisible(false));
}

TEST_F(ToolTipManagerTest, SectionsFillTheLabelsOfTheNamedCard)
{
    ASSERT_TRUE(m_Manager->RequestToolTip(101, 250, 5, 6, 55, 26, CTextFormat(), nullptr));
    m_Manager->Update();
    EXPECT_EQ(m_Cards->GetCurrentCard(), CZQString("CARD_A"));
    EXPECT_EQ(m_Cards->GetCardDelay(), 0);
    // The word "skipped" between the template tag and the first section appears in no label.
    EXPECT_EQ(Shown(m_Title), CZQStringW(u"Hello"));
    EXPECT_EQ(Shown(m_Body), CZQStringW(u"World"));
    // Name order: BODY before TITLE.
    const auto& sections = m_Manager->GetSections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections.begin()->first, CZQString("BODY"));
    // The label keeps its corner and fits the text within the request's width.
    const RECT title = m_Title->GetRect(false);
    EXPECT_EQ(title.left, 10);
    EXPECT_EQ(title.top, 20);
    EXPECT_GT(title.right - title.left, 0);
    // 250 is the request's width, an upper limit for the label and not a fixed size.
    EXPECT_LE(title.right - title.left, 250);
    const RECT reference = m_Manager->GetReferenceRect();
    EXPECT_EQ(reference.left, 5);
    EXPECT_EQ(reference.bottom, 26);
    // A request without a window has no window to take an alignment from, so it reads as 0.
    EXPECT_EQ(m_Manager->GetToolTipWindow(), nullptr);
    EXPECT_EQ(m_Manager->GetAlignment(), 0);

    // An empty template name keeps the previous card.
    m_Manager->RequestToolTip(102, 250, 0, 0, 0, 0, CTextFormat(), nullptr);
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetTemplateName(), CZQString("CARD_A"));
    EXPECT_EQ(Shown(m_Title), CZQStringW(u"Again"));
    // The sections of the previous text are dropped: only TITLE is left, and BODY is gone.
    EXPECT_EQ(m_Manager->GetSections().size(), 1u);
}

TEST_F(ToolTipManagerTest, PlainTextWithoutWindowUsesTheFixedLayout)
{
    // The same text went to the standard card when a window asked for it; without a window and
    // without mark-up it goes to the fixed one.
    ASSERT_TRUE(m_Manager->RequestToolTip(100, 300, 7, 8, 70, 80, CTextFormat(), nullptr));
    m_Manager->Update();
    EXPECT_EQ(m_Cards->GetCurrentCard(), CZQString("TOOLTIP_FIXED_LAYOUT"));
    EXPECT_EQ(Shown(m_FixedLabel), CZQStringW(u"plain words"));
    // The fixed path hands the placement the request's rectangle too.
    EXPECT_EQ(m_Manager->GetReferenceRect().left, 7);
    EXPECT_EQ(m_Manager->GetReferenceRect().bottom, 80);
}

TEST_F(ToolTipManagerTest, ParsesTheMarkUpAndItsBrokenForms)
{
    // One input with the expected return value, template name and sections. A null section name
    // stands for the overlong name, cut to its limit.
    struct SCase
    {
        const char16_t* m_Text;
        bool m_Marked;
        const char* m_Template;
        std::vector<std::pair<const char*, const char16_t*>> m_Sections;
    };
    const std::string longName(600, 'N');
    // The first tag names the template T, so the 600 letters fall into a section name. The string
    // has to outlive the table, which keeps only a pointer to it.
    const std::u16string longTag = u"[TTT T][TTT " + std::u16string(600, u'N') + u"]x";
    // Rules in the order of the rows: text before the first section is dropped; a repeated section
    // keeps the last text; an unclosed first tag means no mark-up at all; an unclosed later tag
    // stays in the text of the section before it; an empty template name counts as mark-up but
    // leaves the old name.
    const SCase cases[] = {
        {u"no mark-up", false, "OLD", {}},
        {u"[TTT A]between[TTT S]one[TTT R]two", true, "A", {{"R", u"two"}, {"S", u"one"}}},
        {u"[TTT A][TTT S]first[TTT S]second", true, "A", {{"S", u"second"}}},
        {u"[TTT A no close", false, "OLD", {}},
        {u"[TTT A][TTT S]text [TTT R open", true, "A", {{"S", u"text [TTT R open"}}},
        {u"[TTT ][TTT S]x", true, "OLD", {{"S", u"x"}}},
        {longTag.c_str(), true, "T", {{nullptr, u"x"}}},
    };
    for (const SCase& c : cases) {
        // Set anew for each row, so an "OLD" afterwards proves that the parser left the name
        // alone.
        CZQString templateName("OLD");
        std::map<CZQString, CZQStringW> sections;
        EXPECT_EQ(CToolTipManager::ParseSections(CZQStringW(c.m_Text), templateName, sections), c.m_Marked);
        EXPECT_EQ(templateName, CZQString(c.m_Template));
        // Stops here on a wrong count, as the loop below moves the iterator without checking for
        // the end.
        ASSERT_EQ(sections.size(), c.m_Sections.size());
        // The map is ordered by name, so the rows list their sections that way too: R before S,
        // although S comes first in the text.
        auto it = sections.begin();
        for (const auto& [name, text] : c.m_Sections) {
            if (name != nullptr)
                EXPECT_EQ(it->first, CZQString(name));
            else
                EXPECT_EQ(it->first, CZQString(longName.substr(0, CToolTipManager::kMaxNameLength).c_str()));
            EXPECT_EQ(it->second, CZQStringW(text));
            ++it;
        }
    }
}

TEST_F(ToolTipManagerTest, ReferenceWindowGivesTheRectangleAndDisablingHides)
{
    auto* reference = new CGUIWnd("TIP_REFERENCE");
    reference->SetRect(600, 500, 650, 520);
    m_Desktop->AddChild(reference);
    // The reference window is given by name and found when the tip is built; its rectangle then
    // replaces the button's.
    m_Button->SetToolTip(100, 3, "TIP_REFERENCE");
    m_Manager->ShowWindowToolTip(m_Button, -1);
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetReferenceRect().left, 600);
    EXPECT_EQ(m_Manager->GetReferenceRect().top, 500);
    EXPECT_EQ(m_Manager->GetAlignment(), 3);

    Advance(501);
    m_Manager->Update();
    ASSERT_TRUE(m_Manager->IsShown());
    // Disabling refuses new requests at once, but a tip already shown still goes through the hide
    // delay, hence the 201 ms.
    m_Manager->SetEnabled(false);
    EXPECT_FALSE(m_Manager->ShowWindowToolTip(m_Button, -1));
    Advance(201);
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->IsShown());
    EXPECT_FALSE(m_Manager->ShowWindowToolTip(nullptr, -1));
}

TEST_F(ToolTipManagerTest, ADestroyedWindowIsForgottenAndItsTipHidden)
{
    m_Manager->ShowWindowToolTip(m_Button, -1);
    m_Manager->Update();
    Advance(501);
    m_Manager->Update();
    ASSERT_TRUE(m_Manager->IsShown());
    // The manager holds the window in its current tip and in the stored request. Both have to be
    // cleared here, or a later Update would use a pointer to a destroyed window.
    m_Desktop->RemoveChild(m_Button, true);
    EXPECT_EQ(m_Manager->GetToolTipWindow(), nullptr);
    EXPECT_EQ(m_Manager->GetRequest().m_Window, nullptr);
    EXPECT_EQ(m_Manager->GetAlignment(), 0);
    // The loss of the window acts like a hide request, so the tip goes after the usual delay.
    Advance(201);
    m_Manager->Update();
    EXPECT_FALSE(m_Manager->IsShown());
}

TEST_F(ToolTipManagerTest, HoverOfTheWindowBaseAsksForItsToolTip)
{
    m_Core->RenderStep();
    // The point 350, 220 is the middle of the button.
    const CGUIEvent move(3, 350, 220);
    m_Desktop->HandleEvent(move);
    ASSERT_TRUE(m_Button->IsHoverWindow());
    EXPECT_EQ(m_Manager->GetRequest().m_Window, m_Button);
    // The hover only leaves a pending request; Update has to run before anything is built.
    EXPECT_EQ(m_Manager->GetRequest().m_Pending, 1);
    m_Manager->Update();
    Advance(501);
    m_Manager->Update();
    EXPECT_TRUE(m_Manager->IsShown());
}

TEST_F(ToolTipManagerTest, RequestsFromASecondThreadAreTakenWhole)
{
    std::atomic<bool> stop{false};
    // Asks for tips and hides in turn while the main thread updates. Each request is 10 wide, and
    // its GUID and rectangle have to be seen together.
    std::thread game([&] {
        for (int32 i = 0; i < 2000 && !stop.load(); ++i) {
            if (i % 2 == 0)
                m_Manager->RequestToolTip(101, 250, i, i, i + 10, i + 10, CTextFormat(), nullptr);
            else
                m_Manager->RestartTimer();
        }
    });
    for (int32 i = 0; i < 200; ++i) {
        m_Manager->Update();
        Advance(3);
        // A copy taken in one call, so both checked fields come from the same moment.
        const CGUIToolTipRequest request = m_Manager->GetRequest();
        // Either a whole request is stored, with text 101 and width 10, or none, with width 0. A
        // half-written one would mix the two.
        EXPECT_EQ(request.m_Rect.right - request.m_Rect.left, request.m_TextGUID == 101 ? 10 : 0);
    }
    stop.store(true);
    // The thread uses the manager and the local flag by reference, so it has to end before either
    // goes away.
    game.join();
}

TEST_F(ToolTipManagerTest, StateToolTipsOffsetTheBaseText)
{
    // The base text 7 appears once per state, each ten million apart.
    const std::string path = m_Files.Write("states.txt", TextFileBytes("10000007=a\n20000007=b\n30000007=c\n"));
    ASSERT_TRUE(m_Core->GetTextEngine()->AddTextFile(path.c_str(), "", 10000000, 39999999));
    struct SCase
    {
        int32 m_State;
        int32 m_Expected;
    };
    // The GUID is (state + 1) * 10000000 + base: state 2 gives 30000007. States above 2 fall back
    // to the text of state 0.
    for (const SCase& c : {SCase{0, 10000007}, SCase{1, 20000007}, SCase{2, 30000007}, SCase{3, 10000007}}) {
        // Sets an alignment and a reference name first, so the checks below can see that choosing
        // a state clears both.
        m_Button->SetToolTip(100, 2, "X");
        m_Button->SelectStateToolTip(7, c.m_State);
        EXPECT_EQ(m_Button->GetToolTipSetting().m_TextGUID, c.m_Expected);
        EXPECT_EQ(m_Button->GetToolTipSetting().m_Alignment, 0);
        EXPECT_EQ(m_Button->GetToolTipSetting().m_ReferenceAccessID[0], '\0');
    }
    m_Button->SelectStateToolTip(7, 4);
    EXPECT_EQ(m_Button->GetToolTipSetting().m_TextGUID, 10000007);
    // A text the engine does not know leaves no tool tip.
    m_Button->SelectStateToolTip(8, 0);
    EXPECT_EQ(m_Button->GetToolTipSetting().m_TextGUID, -1);
}
} // namespace
