/*
 * Checks how a slider turns clicks, wheel turns, held presses, notifications and definition keys
 * into a position, and whom it tells about a change. Positions run from 0 to one below the step
 * count, and several tests push values past an end to see them clamped. The sliders from
 * MakeSlider hang below a recording parent window, so a report shows up there as a pair of id and
 * value. Time moves only when a test advances m_Clock, and drawing is read back from the
 * renderer's recorded calls.
 */
#include "gui/widgets/GUIWndSlider.h"

#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/GUIEvent.h"
#include "gui/text/FontContainer.h"
#include "gui/text/TextEngine.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A parent window that keeps the notifications it is offered.
class CNotifiedWindow : public CGUIWnd
{
public:
    CNotifiedWindow() : CGUIWnd(MakeWindowSettings("SL_PARENT", 0, 0, 800, 600, ""), 0, true, nullptr) {}
    // A block holds the id, then the number of arguments, then the arguments, so block[2] is the
    // first argument and has to be present.
    bool OnNotification(const int32* block) override
    {
        m_Seen.push_back({block[0], block[2]});
        return true;
    }
    std::vector<std::pair<int32, int32>> m_Seen;
};

// Keeps the same pairs for an attached listener, so a test can tell which of the two a slider
// talked to.
class CNotifiedListener : public CGUIListener
{
public:
    CNotifiedListener() : CGUIListener(98 << 20) {}
    int32 OnNotification(const int32* block) override
    {
        m_Seen.push_back({block[0], block[2]});
        return 0;
    }
    std::vector<std::pair<int32, int32>> m_Seen;
};

class GUIWndSliderTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_Parent = new CNotifiedWindow;
        m_Desktop->AddChild(m_Parent);
    }
    // A horizontal slider of 200 x 20 at (100, 100) under the parent.
    CGUIWndSlider* MakeSlider(const CGUISliderSetting& setting, uint32 flags = 0, const char* pathId = "")
    {
        // The four numbers are edges, not a size: 300 - 100 is the width and 120 - 100 the height.
        // The points and pixels expected below rest on them.
        auto* slider = new CGUIWndSlider(MakeWindowSettings("SL", 100, 100, 300, 120, pathId, flags), setting, nullptr);
        m_Parent->AddChild(slider);
        return slider;
    }
    CNotifiedWindow* m_Parent = nullptr;
};
} // namespace

TEST_F(GUIWndSliderTest, SetValueClampsAndReportsOnlyChanges)
{
    CGUISliderSetting setting;
    setting.m_Steps = 10;
    CGUIWndSlider* slider = MakeSlider(setting);
    // The rows run in order on one slider, so each starts from the value the last one left. The
    // second 4 therefore changes nothing, 25 stops at the last of 10 positions and -3 at the
    // first.
    struct SCase
    {
        int32 m_Value;
        int32 m_Expected;
        bool m_Reported;
    } cases[] = {{4, 4, true}, {4, 4, false}, {25, 9, true}, {-3, 0, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Value);
        m_Parent->m_Seen.clear();
        slider->SetValue(c.m_Value, true);
        EXPECT_EQ(slider->GetValue(), c.m_Expected);
        EXPECT_EQ(m_Parent->m_Seen.size(), c.m_Reported ? 1u : 0u);
        if (c.m_Reported) {
            // The report carries the clamped position, not the requested one: asking for 25 sends
            // 9.
            EXPECT_EQ(m_Parent->m_Seen[0], (std::pair<int32, int32>{320, c.m_Expected}));
        }
    }
}

TEST_F(GUIWndSliderTest, APathIdSilencesTheParentAndTheListenerSwitchTalksToListeners)
{
    CGUISliderSetting setting;
    CGUIWndSlider* named = MakeSlider(setting, 0, "NAMED_SLIDER");
    named->AddEventMessage("OnChangeValue", "NO_SUCH_ACTION", "");
    named->SetValue(3, true);
    EXPECT_TRUE(m_Parent->m_Seen.empty());
    EXPECT_EQ(named->GetValue(), 3);

    // With the switch at 1 the change goes out to listeners under another id, 323 instead of 320,
    // even though SetValue is called with false here.
    setting.m_ListenerSwitch = 1;
    CGUIWndSlider* listened = MakeSlider(setting);
    CNotifiedListener listener;
    listened->AttachListener(&listener);
    listened->SetValue(5, false);
    EXPECT_TRUE(m_Parent->m_Seen.empty());
    EXPECT_EQ(listener.m_Seen, (std::vector<std::pair<int32, int32>>{{323, 5}}));
    // The listener lives on this function's stack while the slider stays under the parent, so the
    // link has to be cut before the listener is destroyed.
    listened->DetachListener(&listener);
}

TEST_F(GUIWndSliderTest, RangesMapPositionsBothWays)
{
    CGUIWndSlider* slider = MakeSlider(CGUISliderSetting{});
    // Both ends count, so 10 down to 0 makes 11 steps. The first argument belongs to position 0,
    // which makes a falling range run backwards: 10 is position 0.
    slider->SetRange(10, 0);
    EXPECT_EQ(slider->GetStepCount(), 11);
    slider->SetRangeValue(10);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(slider->GetRangeValue(), 10);
    slider->SetRangeValue(0);
    EXPECT_EQ(slider->GetValue(), 10);
    EXPECT_EQ(slider->GetRangeValue(), 0);
    // In a rising range the position is the distance from the start: -2 - (-5) = 3.
    slider->SetRange(-5, 5);
    slider->SetRangeValue(-2);
    EXPECT_EQ(slider->GetValue(), 3);
    EXPECT_EQ(slider->GetRangeValue(), -2);
}

TEST_F(GUIWndSliderTest, CreationWidensSmallStepSizes)
{
    // The step size decides about both sizes: 3 is too small and replaces the page of 25 as well,
    // while 5 is accepted and leaves the same page of 25 alone.
    struct SCase
    {
        int32 m_Step;
        int32 m_Page;
        int32 m_ExpectedStep;
        int32 m_ExpectedPage;
    } cases[] = {{3, 25, 20, 200}, {5, 25, 5, 25}};
    for (const SCase& c : cases) {
        CGUISliderSetting setting;
        setting.m_StepSize = c.m_Step;
        setting.m_PageSize = c.m_Page;
        CGUIWndSlider* slider = MakeSlider(setting);
        EXPECT_EQ(slider->GetStepSize(), c.m_ExpectedStep);
        EXPECT_EQ(slider->GetPageSize(), c.m_ExpectedPage);
    }
}

TEST_F(GUIWndSliderTest, TrackClicksMoveByAPageOrJumpByMode)
{
    // Mode 0 moves one page towards the click. Mode 1 takes the position under the point, and x =
    // 101 gives c = 0 in the mapping tested below, hence position 0.
    struct SCase
    {
        int32 m_JumpMode;
        int32 m_Expected;
    } cases[] = {{0, 10 - 2}, {1, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_JumpMode);
        CGUISliderSetting setting;
        setting.m_Steps = 11;
        setting.m_Position = 10;
        setting.m_StepSize = 5;
        setting.m_PageSize = 2;
        setting.m_ThumbJumpMode = c.m_JumpMode;
        CGUIWndSlider* slider = MakeSlider(setting);
        // Set again on the finished slider, so the expected 8 does not depend on what creation
        // makes of the configured page size.
        slider->SetPageSize(2);
        // Far behind the thumb (at the track's right end).
        EXPECT_TRUE(slider->ClickOnTrack(POINT{101, 110}));
        EXPECT_EQ(slider->GetValue(), c.m_Expected);
    }
    // Before the track: one step back; after it: one step on.
    CGUISliderSetting setting;
    setting.m_Steps = 100;
    setting.m_Position = 50;
    CGUIWndSlider* slider = MakeSlider(setting);
    // The right edge is exclusive: x = 300 already lies after the track, just as 99 lies before
    // it. No step size is configured here, so the default of 5 applies.
    EXPECT_TRUE(slider->ClickOnTrack(POINT{99, 110}));
    EXPECT_EQ(slider->GetValue(), 45);
    EXPECT_TRUE(slider->ClickOnTrack(POINT{300, 110}));
    EXPECT_EQ(slider->GetValue(), 50);
}

TEST_F(GUIWndSliderTest, APointMapsToAPositionAndAFullLengthThumbToTheStart)
{
    CGUISliderSetting setting;
    setting.m_Steps = 10;
    CGUIWndSlider* slider = MakeSlider(setting);
    const RECT client = slider->GetClientRect();
    // The thumb is 2 long: c = x - 1 - 100 over a length of 198.
    EXPECT_EQ(slider->PositionFromPoint(client, POINT{100, 110}), 0);
    // The result is c * steps / length, rounded down: 98 * 10 / 198 gives 4 and 99 * 10 / 198
    // exactly 5. For x = 100, c is -1 and the result is held at 0.
    EXPECT_EQ(slider->PositionFromPoint(client, POINT{199, 110}), 4);
    EXPECT_EQ(slider->PositionFromPoint(client, POINT{200, 110}), 5);
    // Past the end the result is the step count itself, one above the last valid position;
    // SetValue would clamp that 10 to 9.
    EXPECT_EQ(slider->PositionFromPoint(client, POINT{400, 110}), 10);
    // A track no longer than the thumb leaves no room: never a division by zero.
    EXPECT_EQ(slider->PositionFromPoint(RECT{100, 100, 102, 120}, POINT{150, 110}), 0);
}

TEST_F(GUIWndSliderTest, TheWheelMovesOnlyASliderThatAsksForIt)
{
    CGUISliderSetting setting;
    setting.m_Steps = 100;
    setting.m_StepSize = 5;
    CGUIWndSlider* plain = MakeSlider(setting);
    EXPECT_FALSE(plain->OnMouseWheelUp());
    EXPECT_EQ(plain->GetValue(), 0);
    CGUIWndSlider* wheel = MakeSlider(setting, CGUIWndSlider::kFlagEnableWheel);
    EXPECT_TRUE(wheel->OnMouseWheelUp());
    EXPECT_EQ(wheel->GetValue(), 5);
    EXPECT_TRUE(wheel->OnMouseWheelDown());
    EXPECT_EQ(wheel->GetValue(), 0);
}

TEST_F(GUIWndSliderTest, APressHeldOnTheTrackRepeatsAfterHalfASecondThenEveryTenth)
{
    CGUISliderSetting setting;
    setting.m_Steps = 1000;
    // Half of 1000 steps puts the thumb near the middle of the track, around x = 200, so the press
    // at x = 120 lands before it.
    setting.m_Position = 500;
    setting.m_StepSize = 5;
    CGUIWndSlider* slider = MakeSlider(setting);
    Frame();
    // Before the thumb on the track: one page (25) back per press.
    m_Desktop->HandleEvent(CGUIEvent(3, 120, 110));
    m_Desktop->HandleEvent(CGUIEvent(4, 120, 110));
    EXPECT_EQ(slider->GetValue(), 475);
    // The advances add up from the last move. 400 is short of the first delay of 500 and 400 + 101
    // passes it; after that 100 is enough, so 50 does nothing and 50 + 51 moves again.
    struct SStep
    {
        int32 m_Advance;
        bool m_Repeats;
        int32 m_Value;
    } steps[] = {{400, false, 475}, {101, true, 450}, {50, false, 450}, {51, true, 425}};
    for (const SStep& step : steps) {
        m_Clock.Advance(step.m_Advance);
        EXPECT_EQ(slider->CheckAutoRepeat(), step.m_Repeats);
        EXPECT_EQ(slider->GetValue(), step.m_Value);
    }
    m_Desktop->HandleEvent(CGUIEvent(5, 120, 110));
    m_Clock.Advance(1000);
    EXPECT_FALSE(slider->CheckAutoRepeat());
}

TEST_F(GUIWndSliderTest, DefinitionKeysAndThePercentageOfTheLastPosition)
{
    CGUIWndSlider* slider = BuildOne<CGUIWndSlider>(
        "<SLIDER><ACCESSID>SL_DEF</ACCESSID><RESOLUTION>10</RESOLUTION><CURRENTVALUE>9</CURRENTVALUE>"
        "<STEPSIZE>7</STEPSIZE><PAGESIZE>30</PAGESIZE><THUMBJUMPMODE>1</THUMBJUMPMODE>"
        "<PERCENTAGE_TEXTCOLOR>255</PERCENTAGE_TEXTCOLOR><SLIDER_PERCENTAGE_TEXT>1</SLIDER_PERCENTAGE_TEXT>"
        "<SLIDER_VERTICAL>1</SLIDER_VERTICAL><SLIDER_ENABLE_WHEEL>1</SLIDER_ENABLE_WHEEL>"
        "<SOUNDGUIDPRESS>31</SOUNDGUIDPRESS><EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>20</WIDTH><HEIGHT>200</HEIGHT>"
        "</EXTENT></SLIDER>");
    ASSERT_NE(slider, nullptr);
    const CGUISliderSetting& s = slider->GetSliderSetting();
    EXPECT_EQ(slider->GetWidgetType(), 3);
    EXPECT_EQ(s.m_Steps, 10);
    EXPECT_EQ(s.m_Position, 9);
    EXPECT_EQ(s.m_StepSize, 7);
    EXPECT_EQ(s.m_PageSize, 30);
    EXPECT_EQ(s.m_ThumbJumpMode, 1);
    // The file's 255 is 0x000000FF; the stored colour also has 0xFF in its top byte.
    EXPECT_EQ(s.m_PercentageTextColor, 0xFF0000FFu);
    EXPECT_EQ(s.m_SoundPress, 31);
    EXPECT_TRUE(slider->IsVertical());
    EXPECT_TRUE(slider->HasFlag(CGUIWndSlider::kFlagEnableWheel));
    Frame();
    // 9 of 10 steps: 90 percent, never 100.
    EXPECT_EQ(slider->GetPercentageText(), u"90%");
}

TEST_F(GUIWndSliderTest, NotificationsSetStepsAndPositionWithoutReporting)
{
    CGUISliderSetting setting;
    CGUIWndSlider* slider = MakeSlider(setting, CGUIWndSlider::kFlagHideWithOneStep);
    // The arguments are the position and then the step count. The new count already applies when
    // the position is clamped: 7 with 4 steps becomes 3.
    const int32 steps[] = {321, 2, 7, 4};
    EXPECT_TRUE(slider->OnNotification(steps));
    EXPECT_EQ(slider->GetStepCount(), 4);
    EXPECT_EQ(slider->GetValue(), 3);
    EXPECT_TRUE(slider->IsVisible());
    const int32 one[] = {321, 2, 0, 1};
    EXPECT_TRUE(slider->OnNotification(one));
    EXPECT_FALSE(slider->IsVisible());
    const int32 position[] = {322, 1, -4};
    EXPECT_TRUE(slider->OnNotification(position));
    EXPECT_EQ(slider->GetValue(), 0);
    // A window that sends 321 or 322 to the slider is not notified of the change it caused itself.
    EXPECT_TRUE(m_Parent->m_Seen.empty());
    const int32 other[] = {500, 0};
    EXPECT_FALSE(slider->OnNotification(other));
}

TEST_F(GUIWndSliderTest, ThePercentageSitsAtTheTopLeftOrCentredWhenAsked)
{
    for (const bool centred : {false, true}) {
        SCOPED_TRACE(centred);
        CGUISliderSetting setting;
        setting.m_Position = 3;
        const uint32 flags =
            CGUIWndSlider::kFlagPercentageText | (centred ? CGUIWndSlider::kFlagPercentageCentreText : 0u);
        CGUIWndSlider* slider = MakeSlider(setting, flags);
        Frame();
        const std::vector<std::string> texts = m_Renderer.CallsOf("DrawText");
        ASSERT_EQ(texts.size(), 1u);
        int32 left = 0;
        int32 top = 0;
        int32 right = 0;
        int32 bottom = 0;
        ASSERT_EQ(std::sscanf(texts[0].c_str(), "DrawText(%d,%d,%d,%d", &left, &top, &right, &bottom), 4);
        EXPECT_NE(texts[0].find("\"30%\""), std::string::npos) << texts[0];
        EXPECT_EQ(right, 300);
        EXPECT_EQ(bottom, 120);
        if (centred) {
            // The measured text's margins are equal on both sides (to a pixel).
            const SGUISize size = m_Core->GetTextEngine()->GetFontContainer(CZQString("Default"))->GetTextExtent(u"30%");
            EXPECT_NEAR(left - 100, 300 - (left + size.m_Width), 1);
            EXPECT_NEAR(top - 100, 120 - (top + size.m_Height), 1);
            EXPECT_GT(left, 100);
        } else {
            EXPECT_EQ(left, 100);
            EXPECT_EQ(top, 100);
        }
        // The first slider has to go before the second pass, which again expects exactly one
        // DrawText call.
        m_Parent->RemoveChild(slider, true);
    }
}

TEST_F(GUIWndSliderTest, ExtremeValuesFromAFileStayInRange)
{
    CGUIWndSlider* slider = BuildOne<CGUIWndSlider>(
        "<SLIDER><RESOLUTION>2147483647</RESOLUTION><CURRENTVALUE>2147483600</CURRENTVALUE>"
        "<STEPSIZE>2147483647</STEPSIZE><PAGESIZE>-2147483648</PAGESIZE><SLIDER_ENABLE_WHEEL>1</SLIDER_ENABLE_WHEEL>"
        "<EXTENT><WIDTH>100</WIDTH><HEIGHT>10</HEIGHT></EXTENT></SLIDER>");
    ASSERT_NE(slider, nullptr);
    // 2147483600 + 2147483647 does not fit 32 bits, so the move has to be limited without
    // overflowing. It ends at steps - 1, and the way down ends at 0 instead of -1.
    EXPECT_TRUE(slider->OnMouseWheelUp());
    EXPECT_EQ(slider->GetValue(), 2147483646);
    EXPECT_TRUE(slider->OnMouseWheelDown());
    EXPECT_EQ(slider->GetValue(), 0);
    slider->ClickOnTrack(POINT{-5, 5});
    EXPECT_EQ(slider->GetValue(), 0);
    const RECT thumb = slider->GetThumbRect();
    EXPECT_LE(thumb.right, 100);
    // The smallest int32 is written as a difference because the literal 2147483648 does not fit an
    // int.
    const int32 negative[] = {321, 2, 5, -2147483647 - 1};
    EXPECT_TRUE(slider->OnNotification(negative));
    EXPECT_EQ(slider->GetStepCount(), 0);
    EXPECT_EQ(slider->GetValue(), 0);
}
