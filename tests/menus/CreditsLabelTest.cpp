// The scrolling credits label: the file's byte-order rule and line rule,
// the speed from the text height, the smoothing of the steps against a
// frame-time spike, and the pause, on the manual clock with a text engine
// that lays the lines out with a real font.

#include "menus/hud/CreditsLabel.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/TextEngine.h"
#include "platform/Clock.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// UTF-16LE bytes of the ASCII text, with or without the byte-order mark.
std::string Utf16(const std::string& text, bool mark = true)
{
    std::string bytes = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (const char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

class CreditsLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        m_PreviousClock = Platform::SetClock(&m_Clock);
        SetGUIRenderer(&m_Renderer);
        ASSERT_TRUE(CreateGUICore());
        CGUICore::GetInstance()->GetLocalisationSettings().SetLanguageFolder(CZQString(m_Files.Path("loca").c_str()));
        m_Files.Write("loca/localisation.xml",
                      "<Localisation>\n"
                      "<Font><Name>Credits</Name><FontName>DejaVu Sans</FontName><FontSize>16</FontSize></Font>\n"
                      "</Localisation>\n");
        ASSERT_TRUE(CGUICore::GetInstance()->GetTextEngine()->ReadConfiguration("localisation.xml", ""));
    }
    void TearDown() override
    {
        DeleteGUICore();
        SetGUIRenderer(nullptr);
        Platform::SetClock(m_PreviousClock);
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    // A label on the desktop, 400 x 300, at the speed in pixels per second.
    CGUIWndCreditsLabel* MakeLabel(float pixelsPerSecond)
    {
        auto* label = new CGUIWndCreditsLabel(CGUIWndCreateParams(RECT{100, 100, 500, 400}), CGUIWndLabel::Params{},
                                              pixelsPerSecond);
        CGUICore::GetInstance()->GetDesktop()->AddChild(label);
        return label;
    }
    // The label's per-frame update after the clock moved on.
    void Frame(CGUIWndCreditsLabel* label, uint32 milliseconds)
    {
        m_Clock.Advance(milliseconds);
        label->DrawContent(RECT{0, 0, 1280, 1024});
    }

    GUITempDir m_Files;
    CRecordingRenderer m_Renderer;
    CManualClock m_Clock{10000};
    Platform::IClock* m_PreviousClock = nullptr;
};

TEST_F(CreditsLabelTest, AFileWithoutTheByteOrderMarkLeavesTheLabelEmpty)
{
    CGUIWndCreditsLabel* label = MakeLabel(0.0f);
    ASSERT_NE(label->GetTextObjectId(), -1);
    label->LoadTextBytes(Utf16("Quor4\r\nCredits\r\n", false));
    EXPECT_EQ(label->GetTextHeight(), 0);
    EXPECT_EQ(label->GetSpeed(), 0.0f);
    EXPECT_EQ(CTextEngine::GetInstance()->GetTextExtent(label->GetTextObjectId()).y, 0);
    EXPECT_FALSE(label->IsFinished());
    EXPECT_EQ(label->GetScrollPosition(), -300.0f);
}

TEST_F(CreditsLabelTest, ShortLinesAndALastLineWithoutItsEndAddNoHeight)
{
    CGUIWndCreditsLabel* one = MakeLabel(0.0f);
    one->LoadTextBytes(Utf16("Quor4\r\n"));
    CGUIWndCreditsLabel* two = MakeLabel(0.0f);
    two->LoadTextBytes(Utf16("Quor4\r\nCredits\r\n"));
    const int32 heights[] = {0, one->GetTextHeight(), two->GetTextHeight()};
    ASSERT_GT(heights[1], 0);
    ASSERT_GT(heights[2], heights[1]);
    const struct
    {
        const char* m_Text;
        int32 m_Lines;
    } cases[] = {
        {"X\r\nQuor4\r\nY\n", 1},
        {"Quor4\r\nLast line without its end", 1},
        {"Quor4\nCredits\r\n\r\n", 2},
        {"Quor4\rCredits\r", 2},
        {"Quor4\r\nCredits\r\nX", 2},
        {"", 0},
    };
    for (const auto& c : cases) {
        CGUIWndCreditsLabel* label = MakeLabel(0.0f);
        label->LoadTextBytes(Utf16(c.m_Text));
        EXPECT_EQ(label->GetTextHeight(), heights[c.m_Lines]) << c.m_Text;
        EXPECT_FLOAT_EQ(label->GetSpeed(), static_cast<float>(label->GetTextHeight()) * 0.000008333333f) << c.m_Text;
    }
    // An odd last byte is dropped, whole characters stay.
    CGUIWndCreditsLabel* odd = MakeLabel(0.0f);
    odd->LoadTextBytes(Utf16("Quor4\r\n") + "Z");
    EXPECT_EQ(odd->GetTextHeight(), heights[1]);
}

TEST_F(CreditsLabelTest, AGivenSpeedStaysAndWithoutOneTheTextPassesInTwoMinutes)
{
    CGUIWndCreditsLabel* fixed = MakeLabel(50.0f);
    EXPECT_FLOAT_EQ(fixed->GetSpeed(), 0.05f);
    fixed->LoadTextBytes(Utf16("Quor4\r\nCredits\r\n"));
    EXPECT_FLOAT_EQ(fixed->GetSpeed(), 0.05f);
    // 12000 pixels of text at 0.000008333333 per pixel: 0.1 pixel per millisecond.
    EXPECT_NEAR(12000.0f * CGUIWndCreditsLabel::kSpeedPerHeight, 0.1f, 1e-6f);
}

TEST_F(CreditsLabelTest, AStepTenTimesTheAverageOfFifteenIsRefused)
{
    CGUIWndCreditsLabel* label = MakeLabel(0.0f);
    // Below fifteen stored steps every step is taken, however large.
    for (int32 i = 0; i < 14; ++i)
        label->SmoothStep(1.0f);
    // The fifteenth stored step settles the result to whole pixels: 114 / 15 is 8.
    EXPECT_FLOAT_EQ(label->SmoothStep(100.0f), 8.0f);
    EXPECT_EQ(label->GetWindowSize(), 15u);

    CGUIWndCreditsLabel* settled = MakeLabel(0.0f);
    for (int32 i = 0; i < 15; ++i)
        settled->SmoothStep(2.0f);
    // Refused: the oldest goes, the result is the average, rounded to whole pixels.
    EXPECT_FLOAT_EQ(settled->SmoothStep(25.0f), 2.0f);
    EXPECT_EQ(settled->GetWindowSize(), 14u);
    // Nine times the average is still taken.
    for (int32 i = 0; i < 6; ++i)
        settled->SmoothStep(2.0f);
    EXPECT_EQ(settled->GetWindowSize(), 20u);
    EXPECT_FLOAT_EQ(settled->SmoothStep(18.0f), 3.0f);
    // Never more than twenty kept after the next step.
    settled->SmoothStep(2.0f);
    EXPECT_LE(settled->GetWindowSize(), 21u);
    // Small settled steps round to eighths of a pixel.
    CGUIWndCreditsLabel* slow = MakeLabel(0.0f);
    for (int32 i = 0; i < 15; ++i)
        slow->SmoothStep(0.2f);
    EXPECT_FLOAT_EQ(slow->SmoothStep(0.2f), 0.125f * 5.0f);
}

TEST_F(CreditsLabelTest, TheFileLoadsAfterTheDelayAndScrollsEvenlyPastAFrameTimeSpike)
{
    std::string text;
    for (int32 i = 0; i < 40; ++i)
        text += "Line " + std::to_string(i) + "\r\n";
    m_Files.Write("loca/txt/Credits.txt", Utf16(text));
    CGUIWndCreditsLabel* label = MakeLabel(100.0f);
    Frame(label, 100);
    EXPECT_TRUE(label->IsLoadPending());
    Frame(label, 301);
    EXPECT_FALSE(label->IsLoadPending());
    ASSERT_GT(label->GetTextHeight(), 300);
    EXPECT_EQ(label->GetScrollPosition(), -300.0f);
    // 20 ms frames at 0.1 pixel per millisecond: 2 pixels a frame.
    for (int32 i = 0; i < 20; ++i)
        Frame(label, 20);
    const float before = label->GetScrollPosition();
    Frame(label, 2000);
    EXPECT_EQ(label->GetFrameTime(), 2000u);
    EXPECT_FLOAT_EQ(label->GetScrollPosition() - before, 2.0f);
}

TEST_F(CreditsLabelTest, APausedLabelStandsButMeasuresItsFramesAndRestartGoesBackToTheStart)
{
    m_Files.Write("loca/txt/Credits.txt", Utf16("Quor4\r\nCredits\r\n"));
    CGUIWndCreditsLabel* label = MakeLabel(100.0f);
    Frame(label, 401);
    for (int32 i = 0; i < 5; ++i)
        Frame(label, 20);
    label->Pause();
    const float stood = label->GetScrollPosition();
    Frame(label, 30);
    EXPECT_EQ(label->GetScrollPosition(), stood);
    EXPECT_EQ(label->GetFrameTime(), 30u);
    label->Resume();
    Frame(label, 20);
    EXPECT_GT(label->GetScrollPosition(), stood);
    label->Restart();
    EXPECT_EQ(label->GetScrollPosition(), -300.0f);
    EXPECT_TRUE(label->IsLoadPending());
    EXPECT_EQ(label->GetWindowSize(), 0u);
}

TEST_F(CreditsLabelTest, AMissingFileLoadsNothingAndTheLabelStands)
{
    CGUIWndCreditsLabel* label = MakeLabel(0.0f);
    Frame(label, 401);
    EXPECT_FALSE(label->IsLoadPending());
    EXPECT_EQ(label->GetTextHeight(), 0);
    EXPECT_FALSE(label->IsFinished());
}

} // namespace
