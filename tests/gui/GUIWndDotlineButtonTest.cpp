/*
 * The tests check how a dotted-line button turns points into stored segments, how it sizes its
 * rectangle and what it hands to the renderer. A recording renderer writes the arguments of each
 * line call into one string, so a complete draw can be compared as a list. The fixture's Draw puts
 * that recorder in place for a single DrawContent call.
 */
#include "gui/widgets/GUIWndDotlineButton.h"

#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Keeps every field of the lines it is given.
class CLineRecorder : public CRecordingRenderer
{
public:
    void DrawLine(const POINT& start, const POINT& end, const SGUILinePattern& pattern, float width, float spacing,
                  const RECT& clip) override
    {
        // snprintf cuts a longer text at this size, so enlarge the buffer when fields are added to
        // the format.
        char line[200];
        std::snprintf(line, sizeof(line), "%d,%d-%d,%d col=%08x pat=%d opt=%d tex=%d/%d flag=%d len=%.1f sp=%.1f "
                      "clip=%d,%d,%d,%d",
                      static_cast<int>(start.x), static_cast<int>(start.y), static_cast<int>(end.x),
                      static_cast<int>(end.y), pattern.m_Colour, pattern.m_Pattern, pattern.m_Option,
                      pattern.m_Textured, pattern.m_TextureValue, pattern.m_SegmentFlag, width, spacing,
                      static_cast<int>(clip.left), static_cast<int>(clip.top), static_cast<int>(clip.right),
                      static_cast<int>(clip.bottom));
        m_Lines.push_back(line);
    }
    std::vector<std::string> m_Lines;
};

class GUIWndDotlineButtonTest : public WidgetTest
{
protected:
    std::vector<std::string> Draw(CGUIWndDotlineButton& button)
    {
        // The recorder is a local, so the fixture's renderer has to be set again before this
        // method returns.
        CLineRecorder lines;
        SetGUIRenderer(&lines);
        button.DrawContent(RECT{0, 0, 1280, 1024});
        SetGUIRenderer(&m_Renderer);
        return lines.m_Lines;
    }
};

TEST_F(GUIWndDotlineButtonTest, SegmentsAreStoredOnceWithTheirBackAndForthFlag)
{
    auto* button = new CGUIWndDotlineButton(MakeWindowSettings("DOTLINE", 0, 0, 10, 10, ""), CGUIButtonSetting{},
                                            m_Desktop);
    EXPECT_EQ(button->GetWidgetType(), CGUIWndDotlineButton::kWidgetType);
    // A to B, a repeated B, back to A, then on to C.
    button->SetPoints({POINT{100, 100}, POINT{200, 100}, POINT{200, 100}, POINT{100, 100}, POINT{100, 160}}, true);
    // The bounding box grown by (5 + 1) / 2.
    const RECT r = button->GetRect(true);
    // The points span 100 to 200 across and 100 to 160 down. A margin of 3 gives 97 to 203 and 97
    // to 163.
    EXPECT_EQ(r.left, 97);
    EXPECT_EQ(r.top, 97);
    EXPECT_EQ(r.right, 203);
    EXPECT_EQ(r.bottom, 163);
    // Five points have four legs. The repeated B adds none and the way back only flags A to B,
    // which leaves A to B and A to C. GetPoints still returns all five.
    ASSERT_EQ(button->GetSegments().size(), 2u);
    const std::vector<POINT> points = button->GetPoints();
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[4].y, 160);
    button->SetTexture(12);
    // The factor scales the segment's length: 60 becomes len=30.0 and 100 becomes len=50.0 in the
    // strings below.
    button->SetLengthFactor(0.5f);
    button->SetFurtherValue(3);
    Frame();
    // Map order: start then end; the screen is the design size.
    EXPECT_EQ(Draw(*button),
              (std::vector<std::string>{
                  "100,100-100,160 col=ff0000dc pat=5 opt=0 tex=1/12 flag=0 len=30.0 sp=3.0 clip=0,0,1280,1024",
                  "100,100-200,100 col=ff0000dc pat=5 opt=0 tex=1/12 flag=1 len=50.0 sp=3.0 clip=0,0,1280,1024"}));
}

TEST_F(GUIWndDotlineButtonTest, NoPointsChangeNothingAndTheMouseNeverFindsIt)
{
    auto* button = new CGUIWndDotlineButton(MakeWindowSettings("DOTLINE_EMPTY", 10, 10, 60, 60, ""),
                                            CGUIButtonSetting{}, m_Desktop);
    // With false the rectangle stays as built, so its right edge is still 60 and not 40 + 3 = 43.
    button->SetLine(POINT{20, 20}, POINT{40, 20}, false);
    button->SetPoints({}, true);
    EXPECT_EQ(button->GetSegments().size(), 1u);
    EXPECT_EQ(button->GetRect(true).right, 60);
    Frame();
    // The point lies on the line itself, so a miss here is not a matter of aim.
    EXPECT_FALSE(button->HitTest(POINT{30, 20}));
    EXPECT_NE(m_Desktop->FindWindowAt(POINT{30, 20}), button);
    button->OnMouseExit();
    EXPECT_EQ(button->GetColor(), CGUIWndDotlineButton::kExitColour);
    const std::vector<std::string> lines = Draw(*button);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, lines[0].find(" pat")), "20,20-40,20 col=ff323296");
}
} // namespace
