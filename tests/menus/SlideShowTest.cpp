// The slide show: timed and click-driven pictures, the end report after the
// last picture, the scale, the link rule and the reused child windows.

#include "menus/hud/SlideShow.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "platform/Clock.h"
#include "tests/gui/GUITestFiles.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Each test writes a slide definition into a temporary folder, loads it into a show that hangs on
// the GUI desktop, and drives the show with clicks, keys and a clock moved by hand. Time has an
// effect when Update runs after the clock was advanced, so the tests pair the two calls. The
// definition lists three pictures, the first with blanks around its name that the shown name must
// not have. The end of the show arrives through a callback that only counts, which lets a test
// tell one report from several.
std::string SlidesText(int32 duration, const std::string& link, int32 linkPage = 1)
{
    return "<ShowLinkPageIndex>" + std::to_string(linkPage) + "</ShowLinkPageIndex><Duration>" +
           std::to_string(duration) +
           "</Duration><PictureFilenames><arraysize>3</arraysize><i>  a.png </i><i>b.png</i><i>c.png</i>"
           "</PictureFilenames><Link>" +
           link + "</Link><LinkRect><left>192</left><top>120</top><right>384</right><bottom>240</bottom></LinkRect>";
}

// The fixture changes state shared by the whole process: the working folder, the platform clock,
// the screen's scale mode and size, and the GUI core. TearDown has to put it back, or later tests
// would run with it.
class SlideShowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = std::filesystem::current_path();
        // Load is given bare file names, so they are looked up in the temporary folder only while
        // it is the working folder.
        std::filesystem::current_path(m_Files.Path(""));
        // The clock is exchanged before the GUI core and the show exist, so that neither starts
        // with a time from the real one.
        m_PreviousClock = Platform::SetClock(&m_Clock);
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        ASSERT_TRUE(CreateGUICore());
        m_Show = new CGUIWndSlideShow(CGUIWndCreateParams());
        // The fixture deletes the show nowhere itself: the desktop takes it as a child, and m_Show
        // is not used after DeleteGUICore.
        CGUICore::GetInstance()->GetDesktop()->AddChild(m_Show);
        m_Show->SetOnFinished([this] { ++m_Finished; });
    }
    void TearDown() override
    {
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        CGUIScreen::GetInstance()->SetScaleMode(1);
        // m_Clock is a member of the fixture, so the platform must let go of it before the fixture
        // is destroyed.
        Platform::SetClock(m_PreviousClock);
        std::filesystem::current_path(m_OldFolder);
    }
    bool LoadText(const std::string& text)
    {
        m_Files.Write("slides.xml", text);
        return m_Show->Load("slides.xml");
    }
    std::string Shown() const
    {
        const CZQStringW& name = m_Show->GetShownPicture();
        // Each 16-bit unit is narrowed to a char, which is enough for the plain ASCII names used
        // here.
        return std::string(name.GetString(), name.GetString() + name.GetLength());
    }

    GUITempDir m_Files;
    std::filesystem::path m_OldFolder;
    CManualClock m_Clock{50000};
    Platform::IClock* m_PreviousClock = nullptr;
    CGUIWndSlideShow* m_Show = nullptr;
    int32 m_Finished = 0;
};

TEST_F(SlideShowTest, TimedPicturesEndFiveSecondsAfterTheLastOneAppearedWhichStaysOnScreen)
{
    ASSERT_TRUE(LoadText(SlidesText(5000, "")));
    EXPECT_EQ(Shown(), "a.png");
    for (const char* next : {"b.png", "c.png"}) {
        // Exactly 5000 ms after a picture appeared it still stands; the next comes at 5001. Each
        // wait counts from the moment the current picture appeared, so the same two steps work for
        // every change.
        m_Clock.Advance(5000);
        m_Show->Update();
        EXPECT_EQ(m_Finished, 0);
        m_Clock.Advance(1);
        m_Show->Update();
        EXPECT_EQ(Shown(), next);
    }
    // The last picture gets its full time as well. After that the index stays at 2 instead of
    // running past the list.
    m_Clock.Advance(5000);
    m_Show->Update();
    EXPECT_EQ(m_Finished, 0);
    m_Clock.Advance(1);
    m_Show->Update();
    EXPECT_EQ(m_Finished, 1);
    EXPECT_EQ(Shown(), "c.png");
    EXPECT_EQ(m_Show->GetIndex(), 2);
}

TEST_F(SlideShowTest, WithoutADurationOnlyClicksAndKeysMoveOnAndTheEndIsReportedEachFrame)
{
    ASSERT_TRUE(LoadText(SlidesText(-1, "")));
    m_Clock.Advance(1000000);
    m_Show->Update();
    EXPECT_EQ(Shown(), "a.png");
    // Either mouse button moves on by one picture, from 0 to 1 to 2, and the click is returned as
    // not consumed.
    EXPECT_FALSE(m_Show->OnLeftClick(POINT{0, 0}));
    EXPECT_FALSE(m_Show->OnRightClick(POINT{0, 0}));
    EXPECT_EQ(m_Show->GetIndex(), 2);
    // The key goes past the last picture but reports nothing by itself. The two updates that
    // follow each report the end, so a receiver of the callback must cope with repeated calls.
    EXPECT_FALSE(m_Show->OnKey(CKeyDef()));
    m_Show->Update();
    m_Show->Update();
    EXPECT_EQ(m_Finished, 2);
}

TEST_F(SlideShowTest, TheScaleFollowsTheWidthBelowRatioOnePointSixElseTheHeight)
{
    // 1280 / 1024 = 1.25 lies below 1.6, so the width counts against 1920. 1920 / 1080 is about
    // 1.78, so the height counts against 1200, which gives 0.9.
    EXPECT_FLOAT_EQ(CGUIWndSlideShow::ScaleFor(1280, 1024), 1280.0f / 1920.0f);
    EXPECT_FLOAT_EQ(CGUIWndSlideShow::ScaleFor(1920, 1080), 1080.0f / 1200.0f);
    CGUIScreen::GetInstance()->SetScreenSize(1920, 1080);
    ASSERT_TRUE(LoadText(SlidesText(-1, "https://example.org/")));
    const int32* picture = m_Show->GetPictureLabel()->GetSettings().m_Extent;
    // At 0.9 the picture measures 1920 * 0.9 = 1728 by 1080.
    EXPECT_EQ(picture[2], 1728);
    EXPECT_EQ(picture[3], 1080);
    const int32* link = m_Show->GetLinkButton()->GetSettings().m_Extent;
    // 192 * 0.9 = 172.8 is truncated to 172. Index 3 is the bottom edge, 240 * 0.9 = 216, not the
    // height.
    EXPECT_EQ(link[0], 172);
    EXPECT_EQ(link[3], 216);
}

TEST_F(SlideShowTest, OnlyAWebAddressBecomesALinkButtonShownOnItsPage)
{
    struct SCase
    {
        const char* m_Link;
        bool m_Button;
    } cases[] = {{"", false}, {"ftp://example.org/x", false}, {"calc.exe", false},
                 {"http://example.org/", true}, {"https://example.org/", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Link);
        EXPECT_EQ(CGUIWndSlideShow::IsWebLink(c.m_Link), c.m_Button);
    }
    // The refused link is loaded first, while no button exists yet, since a button made by an
    // earlier load would be reused.
    ASSERT_TRUE(LoadText(SlidesText(-1, "ftp://example.org/x")));
    EXPECT_EQ(m_Show->GetLinkButton(), nullptr);
    ASSERT_TRUE(LoadText(SlidesText(-1, "https://example.org/")));
    CGUIWndButton* button = m_Show->GetLinkButton();
    ASSERT_NE(button, nullptr);
    // The link page is 1 and pages count from 0, so the button is hidden on the first picture and
    // appears after one click.
    EXPECT_FALSE(button->IsVisible(false));
    m_Show->OnLeftClick(POINT{0, 0});
    m_Show->Update();
    EXPECT_TRUE(button->IsVisible(false));
    const CGUIWnd::EventHandlerMap* handlers = button->GetEventHandlers();
    ASSERT_NE(handlers, nullptr);
    ASSERT_EQ(handlers->count("OnLeftClick"), 1u);
    const auto& messages = handlers->at("OnLeftClick")->GetMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].m_EventName, "OPENWEBSITE");
    EXPECT_EQ(messages[0].m_Parameters, "https://example.org/");
}

TEST_F(SlideShowTest, ASecondLoadReusesTheChildWindowsAndAFailedOneHidesTheShow)
{
    ASSERT_TRUE(LoadText(SlidesText(-1, "https://example.org/")));
    CGUIWndLabel* background = m_Show->GetBackgroundLabel();
    CGUIWndLabel* picture = m_Show->GetPictureLabel();
    CGUIWndButton* button = m_Show->GetLinkButton();
    const size_t children = m_Show->GetChildren().size();
    // Moves off the first picture, so the index 0 expected after the second load shows that
    // loading starts the show over.
    m_Show->OnLeftClick(POINT{0, 0});
    ASSERT_TRUE(LoadText(SlidesText(-1, "https://example.org/other")));
    EXPECT_EQ(m_Show->GetBackgroundLabel(), background);
    EXPECT_EQ(m_Show->GetPictureLabel(), picture);
    EXPECT_EQ(m_Show->GetLinkButton(), button);
    EXPECT_EQ(m_Show->GetChildren().size(), children);
    EXPECT_EQ(m_Show->GetIndex(), 0);
    EXPECT_TRUE(m_Show->IsVisible(false));
    // The show was visible just before, so being hidden afterwards is the effect of the failed
    // load.
    EXPECT_FALSE(m_Show->Load("missing.xml"));
    EXPECT_FALSE(m_Show->IsVisible(false));
}
} // namespace
