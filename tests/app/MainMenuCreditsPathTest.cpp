// The credits card through the program, headless under the manual clock: the
// start card's credits button shows the card, whose showing makes the
// credits label under the text's area and starts it; the card's drawings
// scroll it; the bundled outtakes fade in beside the text, speak their
// recorded lines and fade out; once the text is out the English closing
// video rises, grows to the card and plays, and the credits start again;
// leaving the card stops them, and coming back restarts the same label.

#include "BackBufferSupport.h"
#include "GUIProgramPathSupport.h"
#include "OuttakeSpeechSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "menus/MainControlListeners.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "gui/managers/MenuManager.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "menus/hud/CreditsLabel.h"
#include "platform/Window.h"
#include "sound/SoundManager.h"
#include "al/ALImplementation.h"
#include "render/core/RenderEngine.h"


#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
constexpr int32 kFlagMainMenu = 0x80;

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y)
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

void Click(const char* name, CManualClock& clock)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr)
        return;
    const RECT r = window->GetPixelRect();
    const int32 x = (r.left + r.right) / 2;
    const int32 y = (r.top + r.bottom) / 2;
    Inject(Platform::EInputEvent::MouseMove, 0, x, y);
    Inject(Platform::EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
    Inject(Platform::EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
    clock.Advance(1000);
}

std::string CurrentCard()
{
    auto* layout = GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString("MAIN_MENU_CARD_LAYOUT"));
    return layout != nullptr ? layout->GetCurrentCard().GetString() : std::string();
}

int32 WatchTheCredits(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    for (int32 i = 0; i < 3; ++i)
        app.RunFrame();
    CMainMenuListener* menu = g_MainControl->m_MainMenuListener;
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || menu == nullptr || CurrentCard() != "MAIN_MENU_CARD_START")
        return 4;
    if (menu->FindCreditsLabel() != nullptr)
        return 5;
    Click("MAIN_MENU_START_CREDITS_BUTTON", clock);
    for (int32 i = 0; i < 3; ++i)
        app.RunFrame();
    CGUIWndCreditsLabel* label = menu->FindCreditsLabel();
    CGUIWnd* parent = GetGUIElementMap().FindWnd("CREDITS_PARENT");
    if (CurrentCard() != "MAIN_MENU_CARD_CREDITS" || label == nullptr || parent == nullptr)
        return 10;
    if (!label->IsVisible(true) || label->GetParent() != parent)
        return 11;
    const RECT p = parent->GetRect(false);
    const RECT l = label->GetRect(false);
    if (l.right - l.left != p.right - p.left || l.bottom - l.top != p.bottom - p.top)
        return 12;
    // The text loads 400 ms after the start, then scrolls up at every drawing.
    for (int32 i = 0; i < 4; ++i) {
        clock.Advance(250);
        app.RunFrame();
    }
    if (label->IsLoadPending() || label->GetTextHeight() <= 0)
        return 13;
    const float start = label->GetScrollPosition();
    for (int32 i = 0; i < 20; ++i) {
        clock.Advance(250);
        app.RunFrame();
    }
    const float later = label->GetScrollPosition();
    if (!(later > start))
        return 14;
    // PAUSE_CREDITS holds the text, CONTINUE_CREDITS lets it go on.
    menu->OnPauseCredits(CGUIEventContext());
    for (int32 i = 0; i < 5; ++i) {
        clock.Advance(250);
        app.RunFrame();
    }
    if (label->GetScrollPosition() != later || !label->IsPaused())
        return 15;
    menu->OnContinueCredits(CGUIEventContext());
    // Once the text is out, and the English closing video has played, the
    // credits start again from below (at most twenty minutes of the clock).
    bool restarted = false;
    float previous = label->GetScrollPosition();
    for (int32 i = 0; i < 600 && !restarted; ++i) {
        clock.Advance(2000);
        app.RunFrame();
        const float now = label->GetScrollPosition();
        restarted = now < previous;
        previous = now;
    }
    if (!restarted || menu->GetCreditsState() != 0 || menu->FindCreditsLabel() != label)
        return 16;
    // Leaving the card stops the credits; coming back restarts the same label.
    Click("MAIN_MENU_BACK_BUTTON", clock);
    for (int32 i = 0; i < 5; ++i) {
        clock.Advance(250);
        app.RunFrame();
    }
    if (CurrentCard() != "MAIN_MENU_CARD_START")
        return 20;
    Click("MAIN_MENU_START_CREDITS_BUTTON", clock);
    for (int32 i = 0; i < 3; ++i)
        app.RunFrame();
    if (CurrentCard() != "MAIN_MENU_CARD_CREDITS" || menu->FindCreditsLabel() != label || !label->IsLoadPending() ||
        label->IsPaused())
        return 21;
    return 0;
}

using Frame = std::function<void(int32)>;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

CGUIWndRenderTarget* OuttakeTarget(int32 index)
{
    return dynamic_cast<CGUIWndRenderTarget*>(
        GetGUIElementMap().FindWnd(index == 0 ? "MAIN_MENU_CREDITS_OUTTAKE1" : "MAIN_MENU_CREDITS_OUTTAKE2"));
}

// The sequence id a status name stands for in the bundled balancing data.
int32 SequenceOf(const char* status)
{
    return g_Balancing->GetSequenceID(AnimationSequenceTable().FromName(status, -1));
}

// What render command 3 last set in the render engine (-1 without one).
int32 RenderWord()
{
    const CRenderEngine* engine = g_MainControl->m_AL != nullptr ? g_MainControl->m_AL->GetEngine() : nullptr;
    return engine != nullptr ? engine->m_StartupParameters[1] : -1;
}

// Whether the recording back end loaded a file whose name holds the text.
bool Loaded(const ScopedRecordingBackEnd& backEnd, const std::string& file)
{
    for (const std::string& call : backEnd.Last()->Calls())
        if (call.find(file) != std::string::npos)
            return true;
    return false;
}

// The program on a copy of the game folder with a recording sound back end
// stepped by the frames, up to the main menu; then the body, with a
// recording GUI renderer when it looks at the portraits' requests.
int32 FromTheMainMenu(CManualClock& clock, const std::function<int32(ScopedRecordingBackEnd&, const Frame&)>& body,
                      bool makesRenderTargets = false)
{
    ScopedRecordingBackEnd backEnd(true);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CSoundManager* sound = CSoundManager::GetInstance();
    const Frame frame = [&](int32 ms) {
        clock.Advance(ms);
        app.RunFrame();
        sound->ThreadStep();
    };
    app.BeginFrameLoop();
    for (int32 i = 0; i < 160 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i)
        frame(250);
    for (int32 i = 0; i < 3; ++i)
        frame(100);
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || g_MainControl->m_MainMenuListener == nullptr ||
        backEnd.Last() == nullptr)
        return 4;
    // A renderer that makes render targets, so the portraits are asked for.
    CRecordingRenderer recorder;
    if (makesRenderTargets)
        SetGUIRenderer(&recorder);
    const int32 result = body(backEnd, frame);
    SetGUIRenderer(nullptr);
    return result;
}

// The two bundled outtakes, one after the other: each portrait shows after
// its start delay, fades in over its blending time as the talking portrait
// of its computer player, speaks its two recorded lines and fades out; a
// click on the back button while the second speaks stops the credits.
int32 WatchTheOuttakes(ScopedRecordingBackEnd& backEnd, const Frame& frame)
{
    CMainMenuListener* menu = g_MainControl->m_MainMenuListener;
    CGUIWndRenderTarget* first = OuttakeTarget(0);
    CGUIWndRenderTarget* second = OuttakeTarget(1);
    if (first == nullptr || second == nullptr || first->IsVisible(false) || second->IsVisible(false))
        return 10;
    if (!QuorTest::ClickShownWindow("MAIN_MENU_START_CREDITS_BUTTON"))
        return 11;
    // The card's show starts the credits; the first outtake waits 1000 ms.
    frame(0);
    if (menu->GetCreditsOuttake() != 0 || menu->GetCreditsState() != 0)
        return 12;
    int32 waited = 0;
    if (RenderWord() != 0)
        return 27;
    while (waited < 3000 && !first->IsVisible(false)) {
        frame(100);
        waited += 100;
    }
    if (waited <= 1000)
        return 13;
    if (!first->IsVisible(false) || first->GetSettings().m_Alpha != 0.0f || menu->GetCreditsOuttakePhase() != 1) {
        std::fprintf(stderr, "after %d ms: shown %d, alpha %f, phase %d\n", waited, first->IsVisible(false) ? 1 : 0,
                     static_cast<double>(first->GetSettings().m_Alpha), menu->GetCreditsOuttakePhase());
        return 14;
    }
    const CProfileDataStandard* merchant = CProfileDefinitions::GetInstance()->FindByGUID(30001)->GetStandard();
    if (first->GetTargetSetting().m_RenderHint != 8 ||
        std::string(first->GetFileName()) != merchant->GetPortraitFilename().GetString() ||
        first->GetContentID() != SequenceOf("portrait_talk_neutral"))
        return 15;
    // The alpha rises over the 500 ms of blending; meanwhile the menu asks
    // for the portrait with the talking hint.
    const auto requested = [&] {
        for (const auto& [id, record] : CGUICore::GetInstance()->GetMenuManager()->GetDeferredRequests())
            if (id == first->GetTargetHandle() && id >= 0 && record.m_RenderHint == 8 &&
                std::string(record.m_ObjectFileName.GetString()) == first->GetFileName())
                return true;
        return false;
    };
    bool asked = false;
    float previous = 0.0f;
    for (int32 t = 100; t < 500; t += 100) {
        frame(100);
        asked = asked || requested();
        const float alpha = first->GetSettings().m_Alpha;
        if (!(alpha > previous) || alpha >= 1.0f) {
            std::fprintf(stderr, "alpha %f after %d ms\n", static_cast<double>(alpha), t);
            return 17;
        }
        previous = alpha;
    }
    frame(100);
    if (first->GetSettings().m_Alpha != 1.0f || menu->GetCreditsOuttakePhase() != 2)
        return 18;
    if (!asked && !requested())
        return 16;
    // The first outtake's start has sent render command 3 with 1.
    if (RenderWord() != 1)
        return 28;
    // The first line plays its recording until the back end lets it end.
    frame(100);
    const int32 line = menu->GetCreditsSpeech();
    if (line <= 0 || QuorTest::ChannelOf(line) < 0 || !Loaded(backEnd, "speech/31121.mp3"))
        return 19;
    for (int32 i = 0; i < 5; ++i)
        frame(100);
    if (menu->GetCreditsSpeech() != line || QuorTest::ChannelOf(line) < 0)
        return 20;
    // Both lines spoken, the portrait fades out and hides.
    for (int32 i = 0; i < 30 && menu->GetCreditsOuttake() == 0; ++i) {
        QuorTest::EndTheSpokenOuttakeLine(backEnd);
        frame(100);
    }
    if (menu->GetCreditsOuttake() != 1 || first->IsVisible(false) || !Loaded(backEnd, "speech/31122.mp3"))
        return 21;
    // The second outtake, on the second target after 500 ms; its status is
    // written in other letter cases in the data.
    for (int32 i = 0; i < 20 && menu->GetCreditsSpeech() <= 0; ++i)
        frame(100);
    const int32 spoken = menu->GetCreditsSpeech();
    if (!second->IsVisible(false) || first->IsVisible(false) || spoken <= 0 ||
        second->GetContentID() != SequenceOf("portrait_talk_friendly") || !Loaded(backEnd, "speech/31123.mp3"))
        return 22;
    // Back to the start card: the line fades out over 500 ms and ends.
    const int32 channel = QuorTest::ChannelOf(spoken);
    const int32 level = CSoundManager::GetInstance()->GetChannelHandle(channel)->GetFadeLevel();
    if (!QuorTest::ClickShownWindow("MAIN_MENU_BACK_BUTTON"))
        return 23;
    // The card's hide sequence runs first; its end stops the credits.
    for (int32 i = 0; i < 20 && menu->GetCreditsOuttake() != 0; ++i)
        frame(50);
    frame(250);
    const CSoundHandle* fading = CSoundManager::GetInstance()->GetChannelHandle(channel);
    if (fading == nullptr || fading->GetHandleID() != spoken || !(fading->GetFadeLevel() < level) ||
        second->IsVisible(false) || menu->GetCreditsOuttake() != 0) {
        std::fprintf(stderr, "fading %d (spoken %d), level %d from %d, second %d, outtake %d\n",
                     fading != nullptr ? fading->GetHandleID() : -1, spoken, fading != nullptr ? fading->GetFadeLevel() : -1,
                     level, second->IsVisible(false) ? 1 : 0, menu->GetCreditsOuttake());
        return 24;
    }
    for (int32 i = 0; i < 4; ++i)
        frame(100);
    if (QuorTest::ChannelOf(spoken) >= 0)
        return 25;
    if (!Loaded(backEnd, "speech/31123.mp3") || Loaded(backEnd, "speech/31124.mp3"))
        return 26;
    // Stopping the credits sends it with 0.
    if (RenderWord() != 0)
        return 29;
    return 0;
}

// After the outtakes and the text the English closing video rises from
// below the text to its stop line, grows to the card within a second and
// plays its bundled file; while it grows and plays the back and exit
// buttons hide, and when it has ended they show and the credits restart.
int32 WatchTheClosingVideo(ScopedRecordingBackEnd& backEnd, const Frame& frame)
{
    CMainMenuListener* menu = g_MainControl->m_MainMenuListener;
    if (!QuorTest::ClickShownWindow("MAIN_MENU_START_CREDITS_BUTTON"))
        return 10;
    frame(0);
    auto* video = dynamic_cast<CGUIWndVideoPanel*>(GetGUIElementMap().FindWnd("CREDITS_VIDEO"));
    CGUIWnd* card = GetGUIElementMap().FindWnd("MAIN_MENU_CARD_CREDITS");
    CGUIWnd* text = GetGUIElementMap().FindWnd("CREDITS_PARENT");
    CGUIWnd* dialogue = GetGUIElementMap().FindWnd("MAIN_MENU_CREDITS_DIALOGUE");
    CGUIWnd* back = GetGUIElementMap().FindWnd("MAIN_MENU_BACK_BUTTON_LABEL");
    if (video == nullptr || card == nullptr || text == nullptr || dialogue == nullptr || back == nullptr ||
        std::string(video->GetVideoFile().GetString()) != "data/movies/ui/credits.bik")
        return 11;
    for (int32 i = 0; i < 600 && menu->GetCreditsState() == 0; ++i) {
        QuorTest::EndTheSpokenOuttakeLine(backEnd);
        frame(1000);
    }
    if (menu->GetCreditsState() != 1 || menu->GetCreditsOuttake() != 2 || !video->IsVisible(false))
        return 12;
    const RECT p = text->GetRect(false);
    const RECT d = dialogue->GetRect(false);
    const int32 stopLine = p.top + d.top + (p.right - p.left) / 2;
    // Rising: the top comes up step by step to the stop line.
    int32 top = video->GetRect(false).top;
    int32 frames = 0;
    while (frames < 2000 && video->GetRect(false).top > stopLine) {
        frame(100);
        ++frames;
        const int32 now = video->GetRect(false).top;
        if (now > top || menu->GetCreditsState() != 1)
            return 13;
        top = now;
    }
    if (video->GetRect(false).top != stopLine)
        return 14;
    // Growing: within a second of the clock the video has the card's rectangle.
    const RECT c = card->GetRect(false);
    for (int32 t = 0; t <= 1100 && menu->GetCreditsState() == 1; t += 100)
        frame(100);
    if (menu->GetCreditsState() != 2 || !SameRect(video->GetRect(false), c) || !video->IsPlaying() ||
        back->IsVisible(false))
        return 15;
    // The video ends: the buttons come back and the credits start again.
    for (int32 i = 0; i < 300 && video->IsPlaying(); ++i)
        frame(100);
    frame(100);
    frame(100);
    if (video->IsPlaying() || menu->GetCreditsState() != 0 || menu->GetCreditsOuttake() != 0 || !back->IsVisible(false) ||
        video->IsVisible(false) || menu->FindCreditsLabel() == nullptr || menu->FindCreditsLabel()->GetScrollPosition() > 1.0f) {
        std::fprintf(stderr, "after the video: playing %d, state %d, outtake %d, back %d, video shown %d, scroll %f\n",
                     video->IsPlaying() ? 1 : 0, menu->GetCreditsState(), menu->GetCreditsOuttake(),
                     back->IsVisible(false) ? 1 : 0, video->IsVisible(false) ? 1 : 0,
                     menu->FindCreditsLabel() != nullptr ? static_cast<double>(menu->FindCreditsLabel()->GetScrollPosition()) : -1.0);
        return 16;
    }
    return 0;
}

class MainMenuCreditsPathTest : public GUIProgramPathTest
{
};

} // namespace

// The back buffer's colour at a point, as 0xRRGGBB; -1 outside or without one.
int64 PixelAt(int32 x, int32 y)
{
    return g_MainControl->m_AL != nullptr ? QuorTest::BackBufferPixel(*g_MainControl->m_AL, x, y) : -1;
}

// On the program's own renderer the first outtake, once faded in, shows its
// computer player's portrait model: the middle of the target, where the
// face is, differs from the target's edge beside it, where only the panel
// behind the portrait is.
// An empty target (a portrait entry that names no model) draws one colour.
int32 SeeTheFirstPortrait(ScopedRecordingBackEnd&, const Frame& frame)
{
    CGUIWndRenderTarget* first = OuttakeTarget(0);
    if (first == nullptr || !QuorTest::ClickShownWindow("MAIN_MENU_START_CREDITS_BUTTON"))
        return 10;
    for (int32 waited = 0; waited < 3000 && !(first->IsVisible(false) && first->GetSettings().m_Alpha == 1.0f);
         waited += 100)
        frame(100);
    if (!first->IsVisible(false) || first->GetSettings().m_Alpha != 1.0f)
        return 11;
    frame(100);
    const RECT r = first->GetPixelRect();
    const int64 middle = PixelAt((r.left + r.right) / 2, r.top + (r.bottom - r.top) * 2 / 5);
    const int64 edge = PixelAt(r.left + (r.right - r.left) / 10, r.top + (r.bottom - r.top) * 2 / 5);
    if (middle < 0 || edge < 0)
        return 12;
    return middle != edge ? 0 : 13;
}

TEST_F(MainMenuCreditsPathTest, TheCreditsCardScrollsTheCreditsLabelStartsItAgainAfterTheTextAndRestartsItOnReturn)
{
    RunInChild([](CManualClock& clock) { return WatchTheCredits(clock); });
}

TEST_F(MainMenuCreditsPathTest, TheOuttakesFadeInSpeakTheirRecordedLinesAndFadeOutAndTheBackButtonStopsThem)
{
    RunInChild([](CManualClock& clock) { return FromTheMainMenu(clock, WatchTheOuttakes, true); });
}

TEST_F(MainMenuCreditsPathTest, TheEnglishCreditsEndWithTheClosingVideoGrownToTheCardThenStartAgain)
{
    RunInChild([](CManualClock& clock) { return FromTheMainMenu(clock, WatchTheClosingVideo); });
}

TEST_F(MainMenuCreditsPathTest, TheFirstOuttakeShowsItsComputerPlayersPortraitModel)
{
    RunInChild([](CManualClock& clock) { return FromTheMainMenu(clock, SeeTheFirstPortrait); });
}
