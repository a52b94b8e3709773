/*
 * Drives the loading screen as a state machine: outside calls such as BeginLoading or
 * LoadingFinished change m_State only from the states they accept, and Update carries the work on
 * frame by frame. Loading runs 2, 3, 4, then 5, 7, 8 for the start button and monologue, then 9,
 * 10 back to 0. Unloading runs 11 to 13, waits for ResumeAfterUnloading, and leaves through 14 to
 * 17. Windows are swapped only once a fade to black has ended. SelectEntry fills m_Entry, which
 * supplies the videos, music, tips and monologue of the later steps.
 */
#include "menus/hud/LoadingScreen.h"

#include "Game/GameCreateParameters.h"
#include "data/PropertyDataContainer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/MenuManager.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "online/OnlineServices.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "sound/SoundManager.h"

#include <algorithm>

namespace
{
// Access ids of the windows. They are looked up again at each use and no window pointer is kept
// between frames. A misspelt id raises no error: Element then hands back a dummy and the step
// shows nothing.
constexpr const char* kProgressBar = "LOADING_PROGRESSBAR";
constexpr const char* kProgressText = "LOADING_PROGRESSBAR_TEXT";
constexpr const char* kBouncingBall = "LOADINGSCREEN_BOUNCING_BALL";
constexpr const char* kLogo = "LOADINGSCREEN_LOGO";
constexpr const char* kSubtitle = "LOADINGSCREEN_SUBTITLE";
constexpr const char* kTipLabel = "LOADINGSCREEN_TIPLABEL";
constexpr const char* kScreen = "LOADING_SCREEN";
constexpr const char* kBackgroundVideo = "LOADINGSCREEN_BACKGROUNDVIDEO";
constexpr const char* kOverlayVideo = "LOADINGSCREEN_OVERLAYVIDEO";
constexpr const char* kRepeatIntro = "REPEAT_INTRO";
constexpr const char* kStartMission = "START_MISSION";
constexpr const char* kMainMenuVideo = "MAIN_MENU_BACKGROUND_VIDEO";
// The speech of the monologue plays in this volume group.
constexpr int32 kSpeechGroup = 2;

// Finds the window by access id and never returns null, so callers chain calls on the result
// without a check. The spare exists once per widget type, so different names of one type share it,
// and a value read back from it says nothing about a real window.
template <class T>
T& Element(const char* name)
{
    T* found = GetGUIElementMap().GetElementOrDummy<T>(CZQString(name));
    if (found != nullptr)
        return *found;
    // After the GUI core is gone there is no dummy either: a stand-in of
    // its own, kept to the end, keeps the step harmless.
    static T* s_Spare = new T("");
    return *s_Spare;
}

// Null once the GUI core is gone or while it has no menu manager; callers check before use.
CMenuManager* Menus()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetMenuManager() : nullptr;
}

CTextEngine* Texts()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetTextEngine() : nullptr;
}

// Null until the GUI balancing data exists. Each caller has its own fallback: no entry change, no
// new tips, or a volume factor of 1.
const LoadingScreenSettings* Settings()
{
    return g_pGUIBalancing != nullptr ? &g_pGUIBalancing->GetLoadingScreenSettings() : nullptr;
}

uint32 Now() { return Platform::GetTickCount(); }

// Tick counts wrap: "reached" is a signed difference.
bool Reached(uint32 now, uint32 time) { return static_cast<int32>(now - time) >= 0; }
// Strict form of the test above: at the very tick of the deadline Reached is true and Passed still
// false. Across a wrap, time 0xFFFFFFF0 and now 0x10 differ by 32, so the deadline counts as
// passed. This holds for distances below 2^31 ms, about 24 days.
bool Passed(uint32 now, uint32 time) { return static_cast<int32>(now - time) > 0; }
} // namespace

CLoadingScreenListener::CLoadingScreenListener() : CGUIListener(kMenuID)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
    // Counts the caption texts without a gap from kFirstCaption on. The first missing one ends the
    // count, so a caption behind a gap is not used. The count is taken once, here, so the texts
    // must be loaded before the listener is made.
    if (CTextEngine* texts = Texts())
        for (int32 guid = kFirstCaption; guid <= kLastCaption && texts->HasText(static_cast<uint32>(guid)); ++guid)
            ++m_ProgressTextCount;
}

CLoadingScreenListener::~CLoadingScreenListener()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

// --- The fades ---------------------------------------------------------------------------

void CLoadingScreenListener::FadeToBlack()
{
    if (CMenuManager* menus = Menus())
        menus->BlackScreenFade(0);
}

void CLoadingScreenListener::FadeIn()
{
    if (CMenuManager* menus = Menus())
        menus->BlackScreenFade(1);
}

// Without a menu manager this is false, so the states that wait for a fade move on at the next
// Update instead of hanging.
bool CLoadingScreenListener::IsFading() const
{
    CMenuManager* menus = Menus();
    return menus != nullptr && menus->IsBlackScreenFading();
}

void CLoadingScreenListener::HideBouncingBall()
{
    CGUIWndLabel& ball = Element<CGUIWndLabel>(kBouncingBall);
    if (ball.IsVisible())
        ball.SetVisible(false);
}

// --- The main control's calls ------------------------------------------------------------

void CLoadingScreenListener::BeginLoading()
{
    // These states follow an unloading or an aborted load. m_Deadline still holds the end of the
    // resume delay, so a load begun in state 14 keeps the current picture until that delay is
    // over; from 15 or 16 after a resume it has passed already.
    if (m_State == 14 || m_State == 15 || m_State == 16) {
        // The take-down's closing steps are cut short; state 1 fades to
        // black once the deadline has passed.
        m_State = 1;
        return;
    }
    if (m_State != 0)
        return;
    m_State = 2;
    // Releases videos held from an earlier abort or unloading; this load starts its own.
    m_KeptVideos.clear();
    Element<CGUIWndLabel>(kLogo).SetVisible(true);
    Element<CGUIWndLabel>(kBouncingBall).SetVisible(false);
    FadeToBlack();
    m_MonologuePosition = 0;
    m_SpeechHandle = -1;
}

void CLoadingScreenListener::SetProgress(int32 value, bool smooth)
{
    // Progress reported before the fade-in has ended is dropped, not stored; the bar moves only in
    // state 4.
    if (m_State != 4)
        return;
    CGUIWndProgressBar& bar = Element<CGUIWndProgressBar>(kProgressBar);
    const int32 current = bar.GetValue();
    // The bar never runs backwards: a value at or below the current one changes nothing.
    if (value <= current)
        return;
    // A smooth step covers a tenth of the gap, at least 1. From 40 towards 100 it goes to 46; from
    // 40 towards 45 the division gives 0 and the minimum moves it to 41. The caller has to repeat
    // the call to reach the value.
    bar.SetValue(smooth ? current + std::max((value - current) / 10, 1) : value);
    HideBouncingBall();
}

void CLoadingScreenListener::LoadingFinished()
{
    if (m_State != 4)
        return;
    m_State = 5;
    Element<CGUIWndProgressBar>(kProgressBar).SetVisible(false);
    Element<CGUIWndVideoPanel>(kOverlayVideo).SetVisible(false);
    Element<CGUIWndLabel>(kLogo).SetVisible(false);
    Element<CGUIWndLabel>(kBouncingBall).SetVisible(false);
    // Makes a tip due at once when the next loading screen opens, whatever was left of the current
    // tip's time.
    m_NextTipTime = Now();
}

void CLoadingScreenListener::EndLoadingScreen()
{
    // Valid from the end of loading on, so the player may leave while the music start is awaited
    // or the monologue still speaks. The second call finds state 9 and does nothing.
    if (m_State < 5 || m_State > 8)
        return;
    m_State = 9;
    FadeToBlack();
    StopSpeech();
}

void CLoadingScreenListener::BeginUnloading()
{
    // Only from idle: a load or take-down under way is not interrupted.
    if (m_State != 0)
        return;
    if (CSoundManager::HasInstance())
        CSoundManager::GetInstance()->FadeOutMaster(kUnloadFadeMs);
    m_State = 11;
    m_KeptVideos.clear();
    Element<CGUIWndLabel>(kLogo).SetVisible(true);
    FadeToBlack();
    // Must come before the video file is set below, since it fills m_Entry. The video starts while
    // the screen is still hidden; state 11 shows it once the picture is black.
    SelectEntryForGame();
    CGUIWndVideoPanel& background = Element<CGUIWndVideoPanel>(kBackgroundVideo);
    background.SetLoop(true);
    background.SetVideoFile(m_Entry.m_BackgroundVideo.GetString());
    background.SetPlaying(true);
    Element<CGUIWndVideoPanel>(kOverlayVideo).SetVisible(false);
    m_MonologuePosition = 0;
    m_SpeechHandle = -1;
}

void CLoadingScreenListener::ResumeAfterUnloading()
{
    // Accepted only when state 12 has finished its fade-in and kept the videos; an earlier call is
    // lost.
    if (m_State != 13)
        return;
    m_State = 14;
    CGUIWndVideoPanel& background = Element<CGUIWndVideoPanel>(kBackgroundVideo);
    background.SetLoop(true);
    background.SetVideoFile(m_Entry.m_BackgroundVideo.GetString());
    // The kept videos are handed over after SetVideoFile; in the other order the file would be set
    // over them. The list is then emptied so that they are not handed over a second time.
    if (!m_KeptVideos.empty()) {
        background.SetVideos(m_KeptVideos);
        m_KeptVideos.clear();
    }
    background.SetPlaying(true);
    // Needs m_State set to 14 beforehand, because ShowScreen reads it to leave the progress bar
    // and tip hidden.
    ShowScreen(true);
    m_Deadline = Now() + kResumeDelayMs;
}

void CLoadingScreenListener::AbortLoading()
{
    // Goes to 15 rather than straight to 16, so the next Update starts the fade to black and the
    // screen closes the same way as after unloading.
    if (m_State != 4)
        return;
    m_State = 15;
    KeepBackgroundVideos();
}

void CLoadingScreenListener::KeepBackgroundVideos()
{
    // The running video survives the panel's next file.
    CGUIWndVideoPanel& background = Element<CGUIWndVideoPanel>(kBackgroundVideo);
    // Closing is switched off before the videos are collected, so the panel does not close what
    // m_KeptVideos now holds when it gets another file.
    background.SetClosesVideos(false);
    background.GetVideos(m_KeptVideos);
}

// --- The frames --------------------------------------------------------------------------

void CLoadingScreenListener::Update()
{
    switch (m_State) {
    case 1:
        if (Passed(Now(), m_Deadline)) {
            m_State = 2;
            FadeToBlack();
        }
        break;
    case 2: {
        if (IsFading())
            break;
        // The picture is black now, so the swap stays unseen. The entry has to be chosen first:
        // the overlay, the background video and the tip all read m_Entry.
        SelectEntryForGame();
        CGUIWndVideoPanel& overlay = Element<CGUIWndVideoPanel>(kOverlayVideo);
        if (!m_Entry.m_OverlayVideo.IsEmpty()) {
            overlay.SetVideoFile(m_Entry.m_OverlayVideo.GetString());
            overlay.SetPlaying(true);
        } else {
            overlay.SetVisible(false);
        }
        StartBackgroundVideo();
        // Set before ShowScreen, which shows the bar and tip only in states 2 to 4.
        m_State = 3;
        if (CMenuManager* menus = Menus())
            menus->HideOpenMenus(false);
        Element<CGUIWndVideoPanel>(kMainMenuVideo).Stop();
        ShowScreen(true);
        // Both follow ShowScreen: it turns the tip label on, which UpdateTip may turn off again,
        // and it resets the bar whose value picks the caption.
        UpdateTip();
        UpdateProgressText();
        FadeIn();
        break;
    }
    case 3:
        if (!IsFading())
            m_State = 4;
        break;
    case 4:
        UpdateTip();
        UpdateProgressText();
        break;
    case 5: {
        if (Element<CGUIWndVideoPanel>(kOverlayVideo).IsVisible())
            break;
        // Shown from the first frame of this state, so the player need not wait for the music or
        // the monologue.
        Element<CGUIWndButton>(kStartMission).SetVisible(true);
        CGUIWndVideoPanel& background = Element<CGUIWndVideoPanel>(kBackgroundVideo);
        // The background video runs on to kMusicPosition, then halts there as the music takes
        // over. The host's music callback is optional; the state moves on without it.
        if (background.GetPlayPosition() >= kMusicPosition) {
            background.SetPlaying(false);
            if (m_Host.m_PlayMusic)
                m_Host.m_PlayMusic(m_Entry.m_MusicGUID);
            m_State = 7;
        }
        break;
    }
    case 7:
        PlayMonologue();
        break;
    case 8:
        // The last speech has ended by now. Dropping its handle keeps StopSpeech from fading a
        // sound that is over.
        m_SpeechHandle = -1;
        break;
    case 9:
        if (IsFading())
            break;
        m_State = 10;
        ShowScreen(false);
        FadeIn();
        break;
    case 10:
        if (!IsFading())
            m_State = 0;
        break;
    case 11:
        if (IsFading())
            break;
        m_State = 12;
        ShowScreen(true);
        FadeIn();
        break;
    case 12:
        if (IsFading())
            break;
        // The unloading screen stays up in state 13, where Update does nothing, until
        // ResumeAfterUnloading is called.
        m_State = 13;
        KeepBackgroundVideos();
        break;
    case 14:
        if (Passed(Now(), m_Deadline))
            m_State = 15;
        break;
    case 15:
        m_State = 16;
        FadeToBlack();
        break;
    case 16:
        if (IsFading())
            break;
        m_State = 17;
        ShowScreen(false);
        FadeIn();
        break;
    case 17:
        if (!IsFading())
            m_State = 0;
        break;
    default:
        break;
    }
}

// Handler numbers follow the dialog's two buttons: 1 repeats the intro, 2 starts the mission. Any
// other message gives -1.
int32 CLoadingScreenListener::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    switch (DispatchHandlerNumber(message, 2)) {
    case 1: return OnRepeatIntro();
    case 2: return OnStartMission();
    default: return -1;
    }
}

int32 CLoadingScreenListener::OnRepeatIntro()
{
    // Only a finished monologue can be repeated. With position 0 and no handle, the next Update
    // speaks the first line again.
    if (m_State == 8) {
        m_State = 7;
        m_MonologuePosition = 0;
        m_SpeechHandle = -1;
    }
    return 1;
}

int32 CLoadingScreenListener::OnStartMission()
{
    if (m_Host.m_StartMission)
        m_Host.m_StartMission();
    return 1;
}

// Asks the element map directly instead of through Element, whose dummy would make a missing
// button look present. The widget type is compared too, as another kind of window could carry the
// id.
bool CLoadingScreenListener::HasStartButton() const
{
    CGUIWnd* found = GetGUIElementMap().FindWnd(kStartMission);
    return found != nullptr && found->GetWidgetType() == CGUIWndButton::kWidgetType;
}

// --- The steps ---------------------------------------------------------------------------

void CLoadingScreenListener::SelectEntryForGame()
{
    // A campaign start keeps its mission number in the game type's variation.
    const int32 mode = g_GameCreateParameters.m_GameType;
    SelectEntry(mode, mode == CGameCreateParameters::kGameTypeCampaign ? g_GameCreateParameters.m_GameTypeVariation
                                                                        : kUnknownMission);
}

void CLoadingScreenListener::SelectEntry(int32 gameMode, int32 missionNumber)
{
    // The old subtitle goes even when no new entry can be chosen.
    Element<CGUIWndLabel>(kSubtitle).SetText(CZQStringW(), false);
    const LoadingScreenSettings* settings = Settings();
    if (settings == nullptr)
        return;
    const std::vector<LoadingScreen>& screens = settings->m_LoadingScreens;
    // A mission number the list does not reach falls back to the rule for
    // other games instead of reading past the list.
    if (gameMode == CGameCreateParameters::kGameTypeCampaign && missionNumber >= 0 &&
        static_cast<size_t>(missionNumber) < screens.size()) {
        // The mission number is the index into the list, so the order of the screens in the
        // settings matters.
        m_Entry = screens[static_cast<size_t>(missionNumber)];
        return;
    }
    std::vector<size_t> candidates;
    for (size_t index = 0; index < screens.size(); ++index)
        if (!screens[index].m_IsCampaignScreen)
            candidates.push_back(index);
    // Picks at random among the screens not marked for the campaign. If screens 8 and 9 are the
    // candidates and the random number is 5, 5 % 2 = 1 takes screen 9. Without candidates m_Entry
    // keeps its previous content, and the check also prevents a modulo by zero.
    if (!candidates.empty())
        m_Entry = screens[candidates[static_cast<size_t>(Platform::CrtRand()) % candidates.size()]];
}

// Callers set m_State first, as it decides whether the bar and the tip belong to this showing.
// Hiding also stops both videos; showing resets the bar to 0 and hides both buttons until a later
// state brings them up.
void CLoadingScreenListener::ShowScreen(bool on)
{
    Element<CGUIWndFrame>(kScreen).SetVisible(on);
    if (!on) {
        Element<CGUIWndVideoPanel>(kBackgroundVideo).Stop();
        Element<CGUIWndVideoPanel>(kOverlayVideo).Stop();
        return;
    }
    CGUIWndProgressBar& bar = Element<CGUIWndProgressBar>(kProgressBar);
    bar.SetValue(0);
    bar.SetMaximum(kProgressMaximum);
    const bool loading = m_State >= 2 && m_State <= 4;
    bar.SetVisible(loading);
    Element<CGUIWndLabel>(kTipLabel).SetVisible(loading);
    Element<CGUIWndButton>(kStartMission).SetVisible(false);
    Element<CGUIWndButton>(kRepeatIntro).SetVisible(false);
}

void CLoadingScreenListener::UpdateTip()
{
    CGUIWndLabel& tip = Element<CGUIWndLabel>(kTipLabel);
    const CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    if (CPlayerProfiles::GetProfileOption(profile, kTipsOption) == 0 || !m_Entry.m_ShowTips) {
        tip.SetVisible(false);
        return;
    }
    const uint32 now = Now();
    // Until the time is reached the present tip stays.
    if (!Reached(now, m_NextTipTime))
        return;
    tip.SetVisible(true);
    const LoadingScreenSettings* settings = Settings();
    // The pool is refilled only when used up, so no entry comes twice before the others have been
    // shown. The last tip of one round may still open the next.
    if (m_TipPool.empty() && settings != nullptr)
        m_TipPool = settings->m_LoadingScreenTips;
    // Set before the empty check, so an empty tip list is tried again only after the timeout.
    m_NextTipTime = now + static_cast<uint32>(settings != nullptr ? settings->m_LoadingScreenTipTimeout : 0);
    if (m_TipPool.empty())
        return;
    const size_t k = static_cast<size_t>(Platform::CrtRand()) % m_TipPool.size();
    tip.SetTextGUID(m_TipPool[k], false);
    // Removes the drawn tip by moving the last one into its place: from A, B, C with k = 0, A is
    // shown and C, B remain. Order does not matter for a random draw.
    m_TipPool[k] = m_TipPool.back();
    m_TipPool.pop_back();
}

void CLoadingScreenListener::UpdateProgressText()
{
    CGUIWndProgressBar& bar = Element<CGUIWndProgressBar>(kProgressBar);
    const int32 maximum = bar.GetMaximum();
    if (maximum <= 0)
        return;
    const double r = static_cast<double>(bar.GetValue()) / static_cast<double>(maximum);
    // A full bar keeps the caption it had.
    if (r >= 1.0)
        return;
    // Without any caption text the factor is -1 and the part truncates to 0.
    const int32 guid = kFirstCaption + static_cast<int32>(r * static_cast<double>(m_ProgressTextCount - 1));
    // Called every frame while loading, so the label is touched only when the caption changes.
    if (guid == m_ProgressTextShown)
        return;
    Element<CGUIWndLabel>(kProgressText).SetTextGUID(guid, false);
    m_ProgressTextShown = guid;
}

// Runs each frame in state 7 and starts at most one line per call. With three lines, three calls
// speak them, each waiting for the speech before it, and a fourth ends in state 8.
void CLoadingScreenListener::PlayMonologue()
{
    // Other games have no monologue: the state stays 7 until EndLoadingScreen.
    if (!m_Entry.m_IsCampaignScreen)
        return;
    // Nothing to speak means nothing to repeat, so the repeat button stays hidden.
    if (m_Entry.m_Monologue.empty()) {
        m_State = 8;
        return;
    }
    CSoundManager* sound = CSoundManager::HasInstance() ? CSoundManager::GetInstance() : nullptr;
    // A sound state of -1 is taken as the end of the speech. Without a sound manager there is no
    // wait and the lines pass one per frame.
    if (m_SpeechHandle != -1 && sound != nullptr && sound->GetSoundState(m_SpeechHandle) != -1)
        return;
    CGUIWndLabel& subtitle = Element<CGUIWndLabel>(kSubtitle);
    if (static_cast<size_t>(m_MonologuePosition) < m_Entry.m_Monologue.size()) {
        const int32 guid = m_Entry.m_Monologue[static_cast<size_t>(m_MonologuePosition)];
        // Advanced before the text is looked up, so a line without a speech text is skipped at the
        // next call instead of being tried forever.
        ++m_MonologuePosition;
        CTextEngine* texts = Texts();
        CZQString speech;
        if (texts != nullptr && texts->GetTextVariant(static_cast<uint32>(guid), speech, -1)) {
            m_SpeechHandle = sound != nullptr ? sound->PlaySoundByName(speech.GetString(), kSpeechGroup,
                                                                       texts->GetVolumeFactor(), true)
                                              : -1;
            subtitle.SetTextGUID(guid, false);
        } else {
            subtitle.SetText(CZQStringW(), false);
        }
        return;
    }
    m_State = 8;
    subtitle.SetText(CZQStringW(), false);
    Element<CGUIWndButton>(kRepeatIntro).SetVisible(true);
}

void CLoadingScreenListener::StopSpeech()
{
    if (m_SpeechHandle == -1)
        return;
    if (CSoundManager::HasInstance())
        CSoundManager::GetInstance()->FadeOut(m_SpeechHandle, kSpeechFadeMs, 1);
    // Forgetting the handle makes a second call harmless while the fade is still running.
    m_SpeechHandle = -1;
}

void CLoadingScreenListener::StartBackgroundVideo()
{
    CGUIWndVideoPanel& background = Element<CGUIWndVideoPanel>(kBackgroundVideo);
    background.SetLoop(true);
    const LoadingScreenSettings* settings = Settings();
    // The factor is fixed point with 4096 as 1.0, and the volume runs to 999. A volume of 500 with
    // a factor of 2048 gives 500 * 0.5 / 999, about 0.25 for the panel. Without a sound manager
    // full volume is assumed.
    const double factor = settings != nullptr ? static_cast<double>(settings->m_VideoMusicVolumeFactor) / 4096.0 : 1.0;
    const int32 music = CSoundManager::HasInstance() ? CSoundManager::GetInstance()->GetVolume(0) : 999;
    background.SetVolume(static_cast<float>(static_cast<double>(music) * factor / 999.0));
    background.SetVideoFile(m_Entry.m_BackgroundVideo.GetString());
    background.SetPlaying(true);
}
