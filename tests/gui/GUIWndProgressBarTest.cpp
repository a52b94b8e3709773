#include "gui/widgets/GUIWndProgressBar.h"

#include "gui/definitions/GUIPool.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using GUIWndProgressBarTest = WidgetTest;

// The plain fills of the frame.
std::vector<std::string> Fills(const std::vector<std::string>& calls)
{
    std::vector<std::string> fills;
    for (const std::string& call : calls)
        if (call.rfind("DrawRect(", 0) == 0)
            fills.push_back(call.substr(0, call.find(" uv=")));
    return fills;
}

TEST_F(GUIWndProgressBarTest, TheFillCoversTheShareOfTheRectangleItsValueGives)
{
    struct SCase
    {
        int32 m_Value;
        int32 m_Maximum;
        uint32 m_Flags;
        std::vector<std::string> m_Fills;
    } cases[] = {
        {3, 10, 0, {"DrawRect(100,200,130,300 tex=0 col=ff123456"}},
        // Beyond the maximum: full; negative: empty.
        {15, 10, 0, {"DrawRect(100,200,200,300 tex=0 col=ff123456"}},
        {-4, 10, 0, {"DrawRect(100,200,100,300 tex=0 col=ff123456"}},
        // Vertical: it grows upwards, value 3 of 10 covers 70..100 of the height.
        {3, 10, CGUIWndProgressBar::kFlagVertical, {"DrawRect(100,270,200,300 tex=0 col=ff123456"}},
        // A maximum below 2 draws no bar.
        {1, 1, 0, {}},
        {5, 0, 0, {}},
        {5, -3, 0, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_Value) + "/" + std::to_string(c.m_Maximum));
        CGUIProgressBarSetting setting;
        setting.m_Value = c.m_Value;
        setting.m_Maximum = c.m_Maximum;
        // The colour's alpha is forced.
        setting.m_BarColor = 0x00123456u;
        auto* bar = new CGUIWndProgressBar(MakeWindowSettings("PB_CASE", 100, 200, 200, 300, "", c.m_Flags),
                                           setting, m_Desktop);
        EXPECT_EQ(Fills(Frame()), c.m_Fills);
        delete bar;
    }
}

TEST_F(GUIWndProgressBarTest, AZeroOrNegativeMaximumGivesNoShareAndNoDivision)
{
    CGUIProgressBarSetting setting;
    setting.m_Value = 7;
    for (const int32 maximum : {0, -1}) {
        setting.m_Maximum = maximum;
        CGUIWndProgressBar bar(MakeWindowSettings("PB_ZERO", 0, 0, 100, 20, ""), setting, nullptr);
        EXPECT_EQ(bar.GetFraction(), 0.0f);
        const RECT r = bar.GetBarRect();
        EXPECT_EQ(r.right - r.left, 0);
        EXPECT_FALSE(bar.HitTest(POINT{50, 10}));
    }
}

TEST_F(GUIWndProgressBarTest, TheHitTestTakesOnlyTheBar)
{
    CGUIProgressBarSetting setting;
    setting.m_Value = 5;
    auto* bar = new CGUIWndProgressBar(MakeWindowSettings("PB_HIT", 100, 100, 300, 140, ""), setting, m_Desktop);
    Frame();
    EXPECT_TRUE(bar->HitTest(POINT{150, 120}));
    EXPECT_FALSE(bar->HitTest(POINT{250, 120}));
    EXPECT_FALSE(bar->HitTest(POINT{50, 120}));
}

TEST_F(GUIWndProgressBarTest, TheNamedBackgroundsDrawTheBarInsteadOfTheFill)
{
    // Each cell stretched over what it is drawn into.
    std::string stretched = FlatLayoutText({"PB_Background", "PB_Bar", "PB_Overlay"});
    for (size_t at = stretched.find("</IconIndex>"); at != std::string::npos;
         at = stretched.find("</IconIndex>", at + 1))
        stretched.insert(at + 12, "<flags>68</flags>");
    const std::string layout = m_Files.Write("progressbar.bg2", stretched);
    const std::string text = "<PROGRESSBAR><ACCESSID>PB_DEF</ACCESSID><BACKGROUND>" + layout +
                             "</BACKGROUND><BARCOLOR>255</BARCOLOR><CURRENTVALUE>4</CURRENTVALUE><MAXVALUE>8</MAXVALUE>"
                             "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>200</WIDTH><HEIGHT>40</HEIGHT></EXTENT>"
                             "</PROGRESSBAR>";
    auto* bar = BuildOne<CGUIWndProgressBar>(text);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetValue(), 4);
    EXPECT_EQ(bar->GetMaximum(), 8);
    EXPECT_EQ(bar->GetProgressSetting().m_BarColor, 0xFF0000FFu);
    ASSERT_NE(bar->GetBackgroundLayout(), nullptr);
    const std::vector<std::string> calls = Frame();
    EXPECT_TRUE(Fills(calls).empty());
    // Background, bar (half the width) and overlay: three cells of the sheet.
    std::vector<std::string> quads;
    for (const std::string& call : calls)
        if (call.rfind("DrawRectF(", 0) == 0 || call.rfind("DrawQuad(", 0) == 0)
            quads.push_back(call.substr(0, call.find(" tex=")));
    ASSERT_EQ(quads.size(), 3u) << ::testing::PrintToString(calls);
    EXPECT_EQ(quads[0], "DrawQuad(0,0 0,40 200,0 200,40");
    EXPECT_EQ(quads[1], "DrawQuad(0,0 0,40 100,0 100,40");
    EXPECT_EQ(quads[2], quads[0]);
}

TEST_F(GUIWndProgressBarTest, TheCacheRecordKeepsValueMaximumAndColour)
{
    CGUIProgressBarSetting setting;
    setting.m_Value = 6;
    setting.m_Maximum = 9;
    setting.m_BarColor = 0xFF00FF00u;
    CGUIWndProgressBar bar(MakeWindowSettings("PB_RECORD", 0, 0, 90, 10, "", CGUIWndProgressBar::kFlagVertical),
                           setting, nullptr);
    CGUIPool<CGUIWndProgressBar> pool;
    EXPECT_EQ(pool.Add(bar), 0);
    ASSERT_TRUE(CGUIPool<CGUIWndProgressBar>::CheckRecords(pool.GetRecords().data(), 1));
    CGUIPool<CGUIWndProgressBar> loaded;
    loaded.Load(pool.GetRecords().data(), 1);
    CGUIWndProgressBar* copy = loaded.Get(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetValue(), 6);
    EXPECT_EQ(copy->GetMaximum(), 9);
    EXPECT_EQ(copy->GetProgressSetting().m_BarColor, 0xFF00FF00u);
    EXPECT_TRUE(copy->HasFlag(CGUIWndProgressBar::kFlagVertical));
    // The circular bar's block starts with the same values, a non-positive maximum made 100.
    CGUIProgressBarSetting none;
    none.m_Maximum = 0;
    CGUIWndCircularlyProgressBar circle(MakeWindowSettings("PB_CIRCLE", 0, 0, 10, 10, ""), none, nullptr);
    EXPECT_EQ(circle.GetMaximum(), 100);
    CGUIPool<CGUIWndCircularlyProgressBar> circles;
    circles.Add(circle);
    EXPECT_TRUE(CGUIPool<CGUIWndCircularlyProgressBar>::CheckRecords(circles.GetRecords().data(), 1));
}
TEST_F(GUIWndProgressBarTest, TheCircularBarsEdgesMoveFromTheirStartToTheirEndAngleInRadians)
{
    auto* circle = BuildOne<CGUIWndCircularlyProgressBar>(
        "<CIRCULARLYPROGRESSBAR><ACCESSID>PB_ROUND</ACCESSID><CURRENTVALUE>0</CURRENTVALUE><MAXVALUE>10</MAXVALUE>"
        "<A1>90</A1><B1>-90</B1><A2>90</A2><B2>270</B2><BARCOLOR>255</BARCOLOR>"
        "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>50</WIDTH><HEIGHT>50</HEIGHT></EXTENT></CIRCULARLYPROGRESSBAR>");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetSettings().m_WidgetType, CGUIWndCircularlyProgressBar::kWidgetType);
    EXPECT_EQ(circle->GetProgressSetting().m_BarColor, 0xFF0000FFu) << "the linear bar's keys are read too";
    const float degree = 0.017453292f;
    struct SCase
    {
        int32 m_Value;
        float m_First;
        float m_Second;
    } cases[] = {
        // At 0 the start angles, at the maximum the end angles, between them in step.
        {0, 90.0f * degree, 90.0f * degree},
        {10, -90.0f * degree, 270.0f * degree},
        {5, 0.0f, 180.0f * degree},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Value);
        circle->SetValue(c.m_Value);
        float first = -1.0f;
        float second = -1.0f;
        circle->GetSectorAngles(first, second);
        EXPECT_NEAR(first, c.m_First, 1e-5f);
        EXPECT_NEAR(second, c.m_Second, 1e-5f);
    }
    // The maximum never drops below 1, so no division by 0 is left.
    circle->SetMaximum(0);
    EXPECT_EQ(circle->GetMaximum(), 1);
    // The default angles: a half circle opening from the left.
    CGUIWndCircularlyProgressBar plain("PB_PLAIN");
    plain.SetValue(plain.GetMaximum());
    float first = 0.0f;
    float second = 0.0f;
    plain.GetSectorAngles(first, second);
    EXPECT_NEAR(first, 0.0f, 1e-5f);
    EXPECT_NEAR(second, 360.0f * degree, 1e-5f);
}

TEST_F(GUIWndProgressBarTest, TheCircularBarDrawsItsSectorBetweenBackgroundAndOverlayOrRedWithoutABar)
{
    const auto build = [&](const std::vector<std::string>& names, const std::string& file) {
        const std::string layout = m_Files.Write(file, FlatLayoutText(names));
        return BuildOne<CGUIWndCircularlyProgressBar>(
            "<CIRCULARLYPROGRESSBAR><ACCESSID>PB_DRAWN</ACCESSID><BACKGROUND>" + layout +
            "</BACKGROUND><CURRENTVALUE>3</CURRENTVALUE><MAXVALUE>4</MAXVALUE>"
            "<EXTENT><LEFT>10</LEFT><TOP>20</TOP><WIDTH>40</WIDTH><HEIGHT>40</HEIGHT></EXTENT></CIRCULARLYPROGRESSBAR>");
    };
    const auto quadsOf = [](const std::vector<std::string>& calls) {
        std::vector<std::string> quads;
        for (const std::string& call : calls)
            if (call.rfind("DrawQuad(", 0) == 0)
                quads.push_back(call.substr(0, call.find(" col=")));
        return quads;
    };
    // Background, the sector of the bar's icon as a fan about the window's
    // centre (30, 40), then the overlay.
    CGUIWndCircularlyProgressBar* circle = build({"PB_Background", "PB_Bar", "PB_Overlay"}, "circle.bg2");
    ASSERT_NE(circle, nullptr);
    std::vector<std::string> quads = quadsOf(Frame());
    ASSERT_GE(quads.size(), 3u) << ::testing::PrintToString(m_Renderer.m_Calls);
    EXPECT_EQ(quads.front(), "DrawQuad(10,20 10,36 26,20 26,36 tex=1");
    EXPECT_EQ(quads.back(), "DrawQuad(10,20 10,36 26,20 26,36 tex=1") << "the overlay's cell";
    for (size_t i = 1; i + 1 < quads.size(); ++i)
        EXPECT_NE(quads[i].find(" 30,40 "), std::string::npos) << quads[i];
    delete circle;

    // Without "PB_Bar" the bar is a red rectangle over the window.
    circle = build({"PB_Background"}, "plain.bg2");
    ASSERT_NE(circle, nullptr);
    const std::vector<std::string> calls = Frame();
    EXPECT_EQ(quadsOf(calls).size(), 1u);
    size_t red = 0;
    for (const std::string& call : calls)
        red += call.rfind("DrawRect(10,20,50,60 tex=0 col=ffff0000", 0) == 0 ? 1 : 0;
    EXPECT_EQ(red, 1u);
    delete circle;
    // Without a background layout nothing is drawn.
    auto* bare = new CGUIWndCircularlyProgressBar(MakeWindowSettings("PB_BARE", 0, 0, 40, 40, ""),
                                                  CGUICircularProgressBarSetting{}, m_Desktop);
    for (const std::string& call : Frame())
        EXPECT_EQ(call.rfind("Draw", 0), std::string::npos) << call;
    delete bare;
}
} // namespace
