/*
 * Checks how a button turns its definition and settings into state, and how that state decides its
 * background, text colour, sounds, tool tips and reaction to clicks and keys. Buttons are built
 * from definition text or directly from settings, and are placed on the fixture's desktop where a
 * test needs them there. Tests then call the handlers or advance the test clock and run frames.
 * The results come from the getters, from a log that a button subclass writes, or from the calls
 * kept by the recording renderer. Layouts and text files are written to the fixture's folder
 * before the button that uses them is set up.
 */
#include "gui/widgets/GUIWndButton.h"

#include "gui/definitions/ElementFilter.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWndState.h"
#include "gui/text/TextEngine.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The fixed id BTN is the name under which the button is later looked up in the element map.
std::string ButtonNode(const std::string& keys) { return "<BUTTON><ACCESSID>BTN</ACCESSID>" + keys + "</BUTTON>"; }

// A toggle button that logs its toggle events by name.
class CLoggingButton : public CGUIWndButton
{
public:
    // Buttons of one test share the log, so its entries give the order of events across a group.
    // The log is borrowed and must stay alive as long as events can reach the buttons.
    CLoggingButton(const char* name, const char* group, std::vector<std::string>* log, uint32 flags = kFlagToggleButton)
        : CGUIWndButton(Settings(name, group, flags), Params{}, nullptr), m_Name(name), m_Log(log)
    {
    }
    bool OnSetToggled() override
    {
        // The entry is written before the base handler runs, so anything the base sets off is
        // logged after it.
        m_Log->push_back(m_Name + "+");
        return CGUIWndButton::OnSetToggled();
    }
    bool OnUnsetToggled() override
    {
        m_Log->push_back(m_Name + "-");
        return CGUIWndButton::OnUnsetToggled();
    }
    bool OnLeftClickToggled(const POINT& point) override
    {
        m_Log->push_back(m_Name + " clickToggled");
        return CGUIWndButton::OnLeftClickToggled(point);
    }
    bool OnLeftClickNormal(const POINT& point) override
    {
        m_Log->push_back(m_Name + " clickNormal");
        return CGUIWndButton::OnLeftClickNormal(point);
    }

private:
    // Static, because it runs while the base class is being initialised, before the object's own
    // members exist.
    static CGUIWndCreateParams Settings(const char* name, const char* group, uint32 flags)
    {
        CGUIWndCreateParams settings = MakeWindowSettings(name, 0, 0, 100, 40, "", flags);
        settings.SetGroup(group);
        return settings;
    }
    std::string m_Name;
    std::vector<std::string>* m_Log;
};

class GUIWndButtonTest : public WidgetTest
{
protected:
    // Returns the recorded calls as text, such as "PlaySound(11)". Tests that count sounds clear
    // the recorded calls first.
    std::vector<std::string> Sounds() const { return m_Renderer.CallsOf("PlaySound"); }
    std::string m_LayoutPath;
    // The order of the names matters. A name's position is its background index, which has to
    // match the order of kStateNames, and it also picks the cell of the sheet: "checked" is cell
    // 4, "Overlay_normal" is cell 9.
    void WriteStateLayout()
    {
        m_LayoutPath = m_Files.Write("states.bg2", FlatLayoutText({"normal", "normal+mousebuttondown", "normal+disabled",
                                                                    "normal+mouseover", "checked", "checked+mousebuttondown",
                                                                    "checked+disabled", "checked+mouseover", "keyboardfocus",
                                                                    "Overlay_normal"}));
    }
};
} // namespace

TEST_F(GUIWndButtonTest, DefinitionKeysFillTheSettingAndTheFlags)
{
    CGUIWndButton* button = BuildOne<CGUIWndButton>(ButtonNode(
        "<TOGGLEBUTTON>1</TOGGLEBUTTON><BUTTON_CHECKESCAPE>1</BUTTON_CHECKESCAPE><BUTTON_TEXT_ENABLE>1</BUTTON_TEXT_ENABLE>"
        "<IS_DRAGGABLE>0</IS_DRAGGABLE><ICONGUID>77</ICONGUID><SOUNDGUIDCLICK>11</SOUNDGUIDCLICK>"
        "<SOUNDGUIDCLICKOFF>12</SOUNDGUIDCLICKOFF><SOUNDGUIDCLICKDISABLED>13</SOUNDGUIDCLICKDISABLED>"
        "<TEXTSETTING><TEXTCOLOR>255</TEXTCOLOR><TEXT>5000</TEXT></TEXTSETTING><ICONSTRETCH>1</ICONSTRETCH>"
        "<ICONCLIP>0</ICONCLIP><ICONSCALE>2.5</ICONSCALE>"
        "<TOOLTIP><TEXT>41</TEXT></TOOLTIP><TOOLTIP_DISABLED><TEXT>42</TEXT></TOOLTIP_DISABLED>"
        "<ICONSPACE><LEFT>2</LEFT><TOP>3</TOP><WIDTH>4</WIDTH><HEIGHT>5</HEIGHT></ICONSPACE>"));
    ASSERT_NE(button, nullptr);
    const CGUIButtonSetting& s = button->GetButtonSetting();
    EXPECT_EQ(button->GetWidgetType(), 2);
    EXPECT_TRUE(button->IsToggleButton());
    EXPECT_TRUE(button->HasFlag(CGUIWndButton::kFlagCheckEscape));
    EXPECT_TRUE(button->HasFlag(CGUIWndButton::kFlagDrawText));
    EXPECT_FALSE(button->HasFlag(CGUIWndButton::kFlagDraggable));
    EXPECT_EQ(s.m_IconGUID, 77);
    EXPECT_EQ(s.m_SoundClick, 11);
    EXPECT_EQ(s.m_SoundClickOff, 12);
    EXPECT_EQ(button->GetDisabledClickSound(), 13);
    // A sound without a key in the definition stays at -1.
    EXPECT_EQ(s.m_SoundRightClick, -1);
    EXPECT_TRUE(s.m_IconStretch);
    EXPECT_FALSE(s.m_IconClip);
    EXPECT_FLOAT_EQ(s.m_IconScale, 2.5f);
    EXPECT_EQ(s.m_NormalToolTip.m_TextGUID, 41);
    EXPECT_EQ(s.m_DisabledToolTip.m_TextGUID, 42);
    EXPECT_EQ(button->GetIconInsets().left, 2);
    // The HEIGHT key is taken as the bottom inset as it stands: 5, not TOP + HEIGHT = 8.
    EXPECT_EQ(button->GetIconInsets().bottom, 5);
    // Without their keys the hover and pressed colours are the text's, made opaque.
    EXPECT_EQ(button->GetTextColor(), 0xFF0000FFu);
    EXPECT_EQ(button->GetMouseOverTextColor(), 0xFF0000FFu);
    EXPECT_EQ(button->GetPressedTextColor(), 0xFF0000FFu);
    EXPECT_EQ(button->GetDisabledClickSound(), 13);
    // A button built from a definition is already in the element map under its ACCESSID.
    EXPECT_EQ(GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString("BTN")), button);
}

TEST_F(GUIWndButtonTest, RadioGroupTogglesOneButtonAndClicksOnTheToggledOneChangeNothing)
{
    std::vector<std::string> log;
    auto* a = new CLoggingButton("RA", "RADIO", &log);
    auto* b = new CLoggingButton("RB", "RADIO", &log);
    auto* c = new CLoggingButton("RC", "RADIO", &log);
    for (CGUIWnd* button : {static_cast<CGUIWnd*>(a), static_cast<CGUIWnd*>(b), static_cast<CGUIWnd*>(c)}) {
        m_Desktop->AddChild(button);
        // These buttons are made with new and not from a definition, so the test enters them in
        // the element map itself.
        button->RegisterInElementMap();
    }
    // Only sets the scene: RA is toggled, and its events are then cleared from the log.
    a->OnLeftClick(POINT{1, 1});
    log.clear();
    b->OnLeftClick(POINT{1, 1});
    // The new button is switched on before the old one is switched off, and the click handler runs
    // last, when the group has settled.
    EXPECT_EQ(log, (std::vector<std::string>{"RB+", "RA-", "RB clickNormal"}));
    EXPECT_TRUE(b->IsToggled());
    EXPECT_FALSE(a->IsToggled());
    log.clear();
    b->OnLeftClick(POINT{1, 1});
    // A click on the toggled button of a group reaches the other click handler and raises no
    // toggle event, so the group keeps its choice.
    EXPECT_EQ(log, (std::vector<std::string>{"RB clickToggled"}));
    EXPECT_TRUE(b->IsToggled());
    // Game code switches a radio button off; a click's false does not.
    b->SetToggled(false, true);
    EXPECT_TRUE(b->IsToggled());
    b->SetToggled(false, false);
    EXPECT_FALSE(b->IsToggled());
}

TEST_F(GUIWndButtonTest, ClicksPlayTheirSounds)
{
    struct SCase
    {
        uint32 m_Flags;
        std::vector<std::string> m_Sounds;
    } cases[] = {
        // A plain button plays the click sound on every click.
        {0, {"PlaySound(11)", "PlaySound(11)"}},
        // A toggle button without group: on, then off.
        {CGUIWndButton::kFlagToggleButton, {"PlaySound(11)", "PlaySound(12)"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Flags);
        CGUIButtonSetting setting;
        setting.m_SoundClick = 11;
        setting.m_SoundClickOff = 12;
        CGUIWndButton button(MakeWindowSettings("SND", 0, 0, 50, 20, "", c.m_Flags), setting, nullptr);
        // Cleared after the construction, so that only the two clicks are counted.
        m_Renderer.m_Calls.clear();
        button.OnLeftClick(POINT{1, 1});
        // The second click tells the cases apart: a plain button repeats sound 11, while the
        // toggle button goes off and plays 12.
        button.OnLeftClick(POINT{1, 1});
        EXPECT_EQ(Sounds(), c.m_Sounds);
    }
}

TEST_F(GUIWndButtonTest, TheStateTablePicksTheBackgroundOfEachState)
{
    WriteStateLayout();
    auto* button = new CGUIWndButton(MakeWindowSettings("LOOK", 10, 10, 110, 50, "", CGUIWndButton::kFlagToggleButton),
                                     CGUIButtonSetting{}, nullptr);
    m_Desktop->AddChild(button);
    ASSERT_TRUE(button->SetBackground(m_LayoutPath.c_str()));
    // The layout lists its backgrounds in state order, so each state must have found the
    // background with its own number.
    for (int32 state = 0; state < CGUIWndButton::kStateCount; ++state)
        EXPECT_EQ(button->GetStateBackground(state), state) << CGUIWndButton::kStateNames[state];
    struct SCase
    {
        bool m_Hover;
        bool m_Toggled;
        bool m_Enabled;
        const char* m_Expected;
    } cases[] = {
        {false, false, true, "normal"},          {true, false, true, "normal+mouseover"},
        {false, true, true, "checked"},          {true, true, true, "checked+mouseover"},
        {false, false, false, "normal+disabled"}, {false, true, false, "checked+disabled"},
    };
    // Each row sets all three conditions anew, so no row depends on the one before. The look is
    // worked out by UpdateLook, which therefore has to come after them.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Expected);
        button->SetEnabled(c.m_Enabled);
        button->SetToggled(c.m_Toggled, false);
        CGUIWndState::SetHoverWindow(c.m_Hover ? button : nullptr);
        button->UpdateLook();
        EXPECT_EQ(std::string(CGUIWndButton::kStateNames[button->GetBackgroundIndex()]), c.m_Expected);
    }
    // The hover window is shared by all windows, so it must not keep pointing at this button when
    // the test ends.
    CGUIWndState::SetHoverWindow(nullptr);
    // A disabled toggled button takes the disabled text colour.
    EXPECT_EQ(button->GetCurrentTextColor(), 0xFFB0B0B0u);
}

TEST_F(GUIWndButtonTest, TheClickAnimationScalesTheButtonForTwoHundredMilliseconds)
{
    // The edges make the button 100 wide and 50 high, the two divisors used below.
    auto* button = new CGUIWndButton(MakeWindowSettings("ANIM", 10, 10, 110, 60, ""), CGUIButtonSetting{}, nullptr);
    m_Desktop->AddChild(button);
    Frame();
    button->OnLeftClick(POINT{20, 20});
    m_Clock.Advance(50);
    Frame();
    // At 50 ms the sine is at its peak: 2.5 units smaller.
    EXPECT_NEAR(button->GetClickScale().m_X, -2.5f / 100.0f + 1.0f, 1e-4f);
    // The same 2.5 units weigh more on the shorter side: the scale is 0.975 across and 0.95 down.
    EXPECT_NEAR(button->GetClickScale().m_Y, -2.5f / 50.0f + 1.0f, 1e-4f);
    m_Clock.Advance(100);
    Frame();
    // At 150 ms the sine is in its negative half, so the button is larger than its normal size.
    EXPECT_GT(button->GetClickScale().m_X, 1.0f);
    m_Clock.Advance(50);
    Frame();
    // At 200 ms the animation is over and the scale is back at 1.
    EXPECT_FLOAT_EQ(button->GetClickScale().m_X, 1.0f);
    EXPECT_FLOAT_EQ(button->GetClickScale().m_Y, 1.0f);
}

TEST_F(GUIWndButtonTest, StateToolTipsFollowTheTextGUIDWhenTheTextsExist)
{
    const std::string bytes = [] {
        std::string text = "10005000=normal\n20005000=disabled\n30005000=pressed\n";
        // The text file is UTF-16 with the low byte first: the mark FF FE, then each character
        // followed by a zero byte. This simple widening is right for ASCII text only.
        std::string out("\xFF\xFE", 2);
        for (const char c : text) {
            out.push_back(c);
            out.push_back('\0');
        }
        return out;
    }();
    const std::string path = m_Files.Write("tips.txt", bytes);
    // The keys in the file are the full ids, and the two numbers are the range they lie in. The
    // file is loaded before the button is made, because a derived tool tip is set only if its text
    // exists.
    ASSERT_TRUE(m_Core->GetTextEngine()->AddTextFile(path.c_str(), "", 10000000, 39999999));
    CGUIButtonSetting setting;
    setting.m_TextSetting.m_TextGUID = 5000;
    auto* button = new CGUIWndButton(MakeWindowSettings("TIPS", 0, 0, 50, 20, "", CGUIWndButton::kFlagToggleButton),
                                     setting, nullptr);
    m_Desktop->AddChild(button);
    const CGUIButtonSetting& s = button->GetButtonSetting();
    // The tip ids are the text's GUID plus 10, 20 or 30 million, for the normal, disabled and
    // pressed state: 5000 gives 10005000, 20005000 and 30005000.
    EXPECT_EQ(s.m_NormalToolTip.m_TextGUID, 10005000);
    EXPECT_EQ(s.m_DisabledToolTip.m_TextGUID, 20005000);
    EXPECT_EQ(s.m_PressedToolTip.m_TextGUID, 30005000);
    EXPECT_EQ(button->GetToolTipSetting().m_TextGUID, 10005000);
    button->SetToggled(true, false);
    EXPECT_EQ(button->GetToolTipSetting().m_TextGUID, 30005000);
    button->SetEnabled(false);
    // The button is still toggled here; being disabled takes precedence over being pressed.
    EXPECT_EQ(button->GetToolTipSetting().m_TextGUID, 20005000);
    // Texts that do not exist leave a tool tip unset.
    CGUIButtonSetting unknown;
    // The normal tip would be 10006000, which the file does not hold.
    unknown.m_TextSetting.m_TextGUID = 6000;
    auto* other = new CGUIWndButton(MakeWindowSettings("NOTIPS", 0, 0, 50, 20, ""), unknown, nullptr);
    m_Desktop->AddChild(other);
    EXPECT_EQ(other->GetButtonSetting().m_NormalToolTip.m_TextGUID, -1);
}

// The last case has the escape flag and blocked input together: the block wins, and the button
// neither takes the notification nor plays its sound.
TEST_F(GUIWndButtonTest, EscapeAndEnterClickOnlyTheButtonsThatAskForThem)
{
    const int32 escape[] = {382, 0};
    const int32 enter[] = {383, 0};
    struct SCase
    {
        uint32 m_Flags;
        bool m_Escape;
        bool m_Enter;
    } cases[] = {
        {0, false, false},
        {CGUIWndButton::kFlagCheckEscape, true, false},
        {CGUIWndButton::kFlagCheckEnter, false, true},
        {CGUIWndButton::kFlagCheckEscape | CGUIWndCreateParams::kFlagInputBlocked, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Flags);
        CGUIButtonSetting setting;
        setting.m_SoundClick = 9;
        auto* button = new CGUIWndButton(MakeWindowSettings("KEYS", 0, 0, 50, 20, "", c.m_Flags), setting, nullptr);
        m_Desktop->AddChild(button);
        m_Renderer.m_Calls.clear();
        // Escape is sent through the desktop, whose result shows whether a child took it; enter
        // goes straight to the button.
        EXPECT_EQ(m_Desktop->BroadcastNotification(escape), c.m_Escape);
        // The click sound is the proof that the notification led to a real click.
        EXPECT_EQ(Sounds().size(), c.m_Escape ? 1u : 0u);
        EXPECT_EQ(button->OnNotification(enter), c.m_Enter);
        // The button is removed before the next case, or its flags would still answer that case's
        // broadcast.
        m_Desktop->RemoveChild(button, true);
    }
}

TEST_F(GUIWndButtonTest, TheOverlayOfTheCurrentStateIsDrawnAfterTheBackground)
{
    WriteStateLayout();
    auto* button = new CGUIWndButton(MakeWindowSettings("OVER", 10, 10, 110, 50, "", CGUIWndButton::kFlagToggleButton),
                                     CGUIButtonSetting{}, nullptr);
    m_Desktop->AddChild(button);
    ASSERT_TRUE(button->SetBackground(m_LayoutPath.c_str()));
    // Cells are 16 x 16 of a 64 x 64 sheet: cell n at (n % 4, n / 4) quarters.
    Frame();
    // The background "normal" is cell 0. The overlay is cell 9, at column 9 % 4 = 1 and row 9 / 4
    // = 2, hence uv 0.25,0.5. Both quads keep the 16 x 16 size of their cell and are not stretched
    // over the 100 x 40 button.
    EXPECT_EQ(m_Renderer.CallsOf("DrawQuad"),
              (std::vector<std::string>{"DrawQuad(10,10 10,26 26,10 26,26 tex=1 col=ffffffff uv=0,0,0.25,0.25 flags=0 blend=256)",
                                        "DrawQuad(10,10 10,26 26,10 26,26 tex=1 col=ffffffff uv=0.25,0.5,0.5,0.75 flags=0 "
                                        "blend=256)"}));
    // The normal state's background is current again after its overlay.
    EXPECT_EQ(std::string(CGUIWndButton::kStateNames[button->GetBackgroundIndex()]), "normal");
    // "checked" has no overlay.
    button->SetToggled(true, false);
    Frame();
    // "checked" is cell 4, at column 0 and row 1. The list holds the quads of this frame only, so
    // a single entry proves that no overlay was drawn.
    EXPECT_EQ(m_Renderer.CallsOf("DrawQuad"),
              (std::vector<std::string>{"DrawQuad(10,10 10,26 26,10 26,26 tex=1 col=ffffffff uv=0,0.25,0.25,0.5 flags=0 blend=256)"}));
}

TEST_F(GUIWndButtonTest, AButtonOnTheDisabledListShowsTheDisabledTipInEveryState)
{
    std::string bytes("\xFF\xFE", 2);
    for (const char c : std::string("3110001=locked\n")) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    const std::string path = m_Files.Write("locked.txt", bytes);
    ASSERT_TRUE(m_Core->GetTextEngine()->AddTextFile(path.c_str(), "", 3000000, 3999999));
    // The filter is one shared instance. Its switch and its list of names are both reset right
    // after Apply, so that later tests do not find their buttons disabled.
    CElementFilter& filter = CElementFilter::GetInstance();
    filter.GetDisabledNames() = {"LOCKED"};
    CElementFilter::SetEnabled(true);
    auto* button = new CGUIWndButton(MakeWindowSettings("LOCKED", 0, 0, 50, 20, "", CGUIWndButton::kFlagToggleButton),
                                     CGUIButtonSetting{}, nullptr);
    m_Desktop->AddChild(button);
    filter.Apply("LOCKED");
    CElementFilter::SetEnabled(false);
    filter.GetDisabledNames().clear();
    EXPECT_FALSE(button->IsEnabled());
    // The three tip states are those for normal, disabled and pressed, and the lock puts the same
    // text in all of them.
    for (int32 state = 0; state < 3; ++state)
        EXPECT_EQ(button->GetStateToolTipGUID(state), 3110001) << "state " << state;
    EXPECT_EQ(button->GetButtonSetting().m_DisabledToolTip.m_TextFormat.m_Value1, 400);
    button->SetToggled(true, false);
    // Toggling would otherwise bring up the pressed state's own tip, as in the tool tip test
    // above.
    EXPECT_EQ(button->GetToolTipSetting().m_TextGUID, 3110001) << "a state change keeps the locked tip";
}
