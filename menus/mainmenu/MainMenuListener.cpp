/*
 * Runs the main menu as a stack of card names, m_CardHistory, whose last entry is the card on
 * screen. PushCard and PopCard move along it, while ShowMainMenu sets it up for the place the menu
 * is opened from. The first entry decides how the menu behaves: with the start card there it is
 * the full menu, otherwise a page opened on its own that is simply hidden on the way back.
 * ShowMainMenu and OnInit share m_SkipNextInit, which keeps the next initialisation from undoing a
 * prepared page. Savegame previews pass through three queues on their way to the page.
 */
#include "menus/mainmenu/MainMenuListener.h"

#include "Game/GameEngine/GameEngine.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "gui/text/TextFormat.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "menus/mainmenu/MainMenuGameStart.h"
#include "menus/texttags/TagCall.h"
#include "online/OnlineServices.h"
#include "platform/Clock.h"
#include "sound/SoundManager.h"

#include <cctype>
#include <string>

namespace
{
const char* const kCreditsVideo = "CREDITS_VIDEO";
// The game type of a preset game.
constexpr int32 kGameTypePreset = 5;
const char* const kBackgroundVideo = "MAIN_MENU_BACKGROUND_VIDEO";

// Both texts have to end together, so a mere beginning does not match: "LOAD" is not equal to
// "LOADDIALOG".
bool EqualsNoCase(const CZQString& text, const char* word)
{
    const char* a = text.GetString();
    for (; *a != '\0' && *word != '\0'; ++a, ++word) {
        // The casts are needed because toupper is undefined for negative values, which a plain
        // char can hold for characters beyond ASCII.
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*word)))
            return false;
    }
    return *a == '\0' && *word == '\0';
}

const MainMenuValues* MainMenuBalancing()
{
    return g_GUIBalancing != nullptr ? &g_GUIBalancing->GetMainMenu() : nullptr;
}
} // namespace

CMainMenuListener::CMainMenuListener()
{
    // The history starts with the start card, so ShowTopCard and PopCard have an entry to work on
    // before any page was opened.
    m_CardHistory.emplace_back(kStartCard);
    SetCharacterAudioState(-1, 1);
    FillSoundDriverTexts();
}

CMainMenuListener::~CMainMenuListener()
{
    // The counterpart of LoadCustomGameSettings in OnInit.
    SaveCustomGameSettings();
}

// Cuts these slot lists to zero entries. Code that indexes them afterwards needs them sized again
// first.
void CMainMenuListener::OnGUIReset()
{
    m_SavegameSlots.Resize(0);
    m_WebScreenshotSlots.Resize(0);
    m_WebSavegameSlots.Resize(0);
    m_WebUsercontentSlots.Resize(0);
    m_TitleSlots.Resize(0);
    m_ProfileTitleSlots.Resize(0);
    m_UsercontentSlots.Resize(0);
}

// Accepts null, so callers can hand over the result of Get() without a test.
void CMainMenuListener::ShowWindow(CGUIWnd* window, bool show)
{
    if (window != nullptr)
        window->SetVisible(show, true, false);
}

// Shows the last entry of the history and moves the camera to match its depth: one entry gives
// position 0, three entries give position 2. It changes no history itself, so the callers edit the
// stack first.
void CMainMenuListener::ShowTopCard()
{
    if (m_CardHistory.empty())
        return;
    m_MainMenuCardLayout->SetCurrentCard(m_CardHistory.back().GetString());
    // The start page shows the first camera position, the pages entered from it the second.
    if (m_Host != nullptr)
        m_Host->SelectCameraPosition(static_cast<int32>(m_CardHistory.size()) - 1);
}

// --- Cards ---------------------------------------------------------------------------------

void CMainMenuListener::PushCard(const CZQString& name)
{
    m_CardHistory.push_back(name);
    // Both buttons are shown again because the card being left may have hidden them through
    // OnHideBackButton or OnHideExitButton.
    ShowWindow(m_MainMenuBackButtonLabel.Get(), true);
    ShowWindow(m_MainMenuExitButton.Get(), true);
    ShowTopCard();
}

void CMainMenuListener::PopCard()
{
    // The last card is never popped; going back from it asks the quit question instead. This holds
    // for a page opened on its own too, as its history also has one entry.
    if (m_CardHistory.size() == 1) {
        if (m_Host != nullptr)
            m_Host->RequestQuitQuestion();
        return;
    }
    if (m_CardHistory.empty())
        return;
    m_CardHistory.pop_back();
    ShowWindow(m_MainMenuBackButtonLabel.Get(), true);
    ShowWindow(m_MainMenuExitButton.Get(), true);
    // Done on every step back, whichever card is left, so the credits video cannot stay visible
    // over another card.
    ShowWindow(GetGUIElementMap().GetElementOrDummy<CGUIWndVideoPanel>(CZQString(kCreditsVideo)), false);
    ShowTopCard();
}

void CMainMenuListener::ReturnToStartCard()
{
    if (m_CardHistory.empty())
        return;
    // The menu was opened on a single page without the start card below it, so there is nothing to
    // go back to and the whole menu is hidden.
    if (!(m_CardHistory.front() == CZQString(kStartCard))) {
        ShowWindow(m_MainMenu.Get(), false);
        return;
    }
    // The size test matters: PopCard on a single entry would ask the quit question. A history of
    // start, options and credits pops twice and stops at the start card.
    while (m_CardHistory.size() > 1 && !(m_CardHistory.back() == CZQString(kStartCard)))
        PopCard();
}

// Each mode sets the history, the visibility of the back and exit buttons, and whether the next
// OnInit is skipped. Modes 1, 4, 5 and 7 to 9 open one page on its own without a back button;
// modes 2 and 6 put a page on top of the start card; other values open the start card.
void CMainMenuListener::ShowMainMenu(int32 mode)
{
    // A menu already on screen is hidden first, so that the last line of this method is a real
    // change from hidden to visible.
    if (CGUIWndFrame* frame = m_MainMenu.Get(); frame != nullptr && frame->IsVisible())
        frame->SetVisible(false, true, false);
    // Cleared for every mode; only mode 5, which uses the load card for saving, sets it again.
    m_SaveMode = 0;
    bool back = true;
    bool exit = true;
    bool skip = true;
    switch (mode) {
    case 1: m_CardHistory = {CZQString("MAIN_MENU_CARD_OPTIONS")}; back = false; break;
    case 2:
        m_CardHistory = {CZQString(kStartCard), CZQString("MAIN_MENU_CARD_CAMPAIGN")};
        skip = false;
        break;
    // Unlike the other modes this one adds to the existing history, so going back returns to the
    // card that was on top before.
    case 3: m_CardHistory.emplace_back("MAIN_MENU_CARD_LOAD_GAME"); skip = false; break;
    case 4: m_CardHistory = {CZQString("MAIN_MENU_CARD_LOAD_GAME")}; back = false; break;
    case 5:
        m_CardHistory = {CZQString("MAIN_MENU_CARD_LOAD_GAME")};
        back = false;
        m_SaveMode = 1;
        break;
    case 6:
        m_CardHistory = {CZQString(kStartCard), CZQString("MAIN_MENU_CARD_ENDLESS_GAME_PRESETS")};
        skip = false;
        break;
    case 7: m_CardHistory = {CZQString("MAIN_MENU_CARD_ACTIVATIONS")}; back = false; break;
    case 8: m_CardHistory = {CZQString("MAIN_MENU_CARD_MEDALS")}; back = false; break;
    case 9: m_CardHistory = {CZQString("MAIN_MENU_CARD_TITLES")}; back = false; break;
    default: {
        m_CardHistory = {CZQString(kStartCard)};
        back = false;
        exit = false;
        skip = false;
        // The start card's background video starts again at the music's volume.
        CGUIWndVideoPanel* video = GetGUIElementMap().GetElementOrDummy<CGUIWndVideoPanel>(CZQString(kBackgroundVideo));
        if (video != nullptr) {
            const CSoundManager* sound = CSoundManager::GetInstance();
            const double music = sound != nullptr ? sound->GetVolume(0) : 0.0;
            // The balancing holds the factor in steps of 1/4096, so 4096 means 1.0 and 2048 means
            // 0.5. Without a sound manager or balancing the video is silent.
            const double factor = g_GUIBalancing != nullptr
                                      ? static_cast<double>(g_GUIBalancing->GetLoadingScreenSettings().m_VideoMusicVolumeFactor) / 4096.0
                                      : 0.0;
            video->SetVolume(static_cast<float>(music * factor * 0.001001));
            video->LoadVideos();
        }
        break;
    }
    }
    // A full OnInit would show the back button, clear m_SaveMode and toggle the first tabs. That
    // would turn mode 5's save page into a load page and lose the tab ShowAchievement has chosen.
    if (skip)
        m_SkipNextInit = true;
    ShowTopCard();
    // Set after the card is shown, so that the mode's own choice of buttons has the last word
    // here.
    ShowWindow(m_MainMenuBackButtonLabel.Get(), back);
    ShowWindow(m_MainMenuExitButton.Get(), exit);
    ShowWindow(m_MainMenu.Get(), true);
}

// Plays the change between the start card and the pages above it. A show of 1 is the step from the
// start card to its first page; a show of 0 is the way back, with kind 1 for a return from any
// depth and kind 0 for a single step. The history has to contain the page concerned at the time of
// the call, so on the way back this must run before the card is popped.
void CMainMenuListener::StartVisibilitySequence(int32 show, int32 kind)
{
    if (m_CardHistory.empty() || !(m_CardHistory.front() == CZQString(kStartCard)))
        return;
    CGUICore* core = CGUICore::GetInstance();
    const MainMenuValues* values = MainMenuBalancing();
    // Without the balancing's sequences there is nothing to play.
    if (core == nullptr || values == nullptr || values->m_HideSequence.IsEmpty() || values->m_ShowSequence.IsEmpty())
        return;
    // A window that does not exist or has no access ID is left out, and the other windows still
    // play their part.
    const auto play = [&](const CZQString& window, bool showing) {
        CGUIWnd* found = GetGUIElementMap().FindWnd(window.GetString());
        if (found == nullptr || found->GetAccessID() == nullptr)
            return;
        if (showing)
            core->GetSequenceManager().StartSequence(values->m_ShowSequence.GetString(), values->m_ShowMarker.GetString(),
                                                    found->GetAccessID(), false);
        else
            core->GetSequenceManager().StartSequence(values->m_HideSequence.GetString(), values->m_HideMarker.GetString(),
                                                    found->GetAccessID(), false);
    };
    const size_t n = m_CardHistory.size();
    const CZQString start(kStartCard);
    const CZQString common("MAIN_MENU_COMMON_BUTTONS");
    if (show == 0 && n >= 2 && kind == 1) {
        ShowWindow(m_MainMenuDarkBackground.Get(), false);
        play(m_CardHistory[n - 1], false);
        // From a depth of three or more the card below the top one is hidden as well: with start,
        // A and B in the history, both B and A play the hide sequence.
        if (n > 2)
            play(m_CardHistory[n - 2], false);
        play(common, false);
        play(start, true);
    } else if (show == 0 && n == 2 && kind == 0) {
        ShowWindow(m_MainMenuDarkBackground.Get(), false);
        play(m_CardHistory[n - 1], false);
        play(common, false);
        play(start, true);
    } else if (show == 1 && n == 2) {
        ShowWindow(m_MainMenuDarkBackground.Get(), true);
        play(m_CardHistory[n - 1], true);
        play(common, true);
        play(start, false);
    }
}

// Finds the page for an achievement by its id, first among the titles, then among the levels of
// the medals. The first match wins, and an id found in neither changes nothing.
void CMainMenuListener::ShowAchievement(int32 id)
{
    const CGUIEventContext none;
    if (g_Balancing != nullptr && g_Balancing->GetTitles() != nullptr) {
        for (const SBalancingTitle& title : *g_Balancing->GetTitles()) {
            if (title.m_Name != id)
                continue;
            // The group indexes the tab buttons, so it is tested against their range first. A
            // title of another group still opens the page, with the tabs as they were.
            if (title.m_Group >= 0 && title.m_Group <= 4)
                if (CGUIWndButton* tab = m_MainMenuTitlesTabsButtons[static_cast<size_t>(title.m_Group)])
                    tab->SetToggled(true, false);
            // Follows the tab choice, so the dialog is updated with the new tab already toggled.
            OnUpdateTitlesDialog(none);
            // Mode 9 also skips the next OnInit, which would otherwise toggle the first titles tab
            // again.
            ShowMainMenu(9);
            return;
        }
    }
    if (g_Balancing != nullptr && g_Balancing->GetMedals() != nullptr) {
        for (const SBalancingMedal& medal : *g_Balancing->GetMedals()) {
            // A medal's id is not compared itself: it matches when one of its levels has the id,
            // and the whole medal's group then picks the tab.
            bool found = false;
            for (const SBalancingMedalLevel& level : medal.m_Levels)
                found = found || level.m_Name == id;
            if (!found)
                continue;
            if (medal.m_Group >= 0 && medal.m_Group <= 3)
                if (CGUIWndButton* tab = m_MainMenuMedalsTabsButtons[static_cast<size_t>(medal.m_Group)])
                    tab->SetToggled(true, false);
            OnUpdateMedalsDialog(none);
            ShowMainMenu(8);
            return;
        }
    }
}

// Names the background piece for one label of a tab row. A row of n tabs has 2n + 1 labels: the
// outer edges first and last, a stretch for each tab at the odd places, and a joint between two
// tabs at the even ones. With 3 tabs and tab 1 toggled, label 3 is selected_stretch, label 2
// selected_inside_left, label 4 selected_inside_right, and labels 0, 1, 5 and 6 get nonselected
// names.
const char* CMainMenuListener::TabBackgroundSuffix(int32 label, int32 tabs, int32 toggled)
{
    const int32 last = 2 * tabs;
    if (label == 0)
        return toggled == 0 ? "selected_outside_left" : "nonselected_outside_left";
    if (label == last)
        return toggled == tabs - 1 ? "selected_outside_right" : "nonselected_outside_right";
    if (label % 2 == 1)
        return (label - 1) / 2 == toggled ? "selected_stretch" : "nonselected_stretch";
    // Joint m lies between tabs m - 1 and m, so the toggled tab touches joints toggled and toggled
    // + 1. With no tab toggled (-1) all the joints take the last name.
    const int32 m = label / 2;
    if (toggled >= 0 && m < toggled)
        return "nonselected_inside_left";
    if (toggled >= 0 && m == toggled)
        return "selected_inside_left";
    if (toggled >= 0 && m == toggled + 1)
        return "selected_inside_right";
    return "nonselected_inside_right";
}

void CMainMenuListener::UpdateTabBackgrounds(const GUIPointerArray<CGUIWndButton>& buttons,
                                             const GUIPointerArray<CGUIWndLabel>& labels)
{
    const int32 tabs = static_cast<int32>(buttons.GetCount());
    int32 toggled = -1;
    // Stops at the first toggled button. If none is toggled, -1 goes on to TabBackgroundSuffix,
    // which then returns nonselected names.
    for (int32 i = 0; i < tabs && toggled < 0; ++i) {
        if (CGUIWndButton* button = buttons[static_cast<size_t>(i)]; button != nullptr && button->IsToggled())
            toggled = i;
    }
    for (size_t i = 0; i < labels.GetCount(); ++i) {
        CGUIWndLabel* label = labels[i];
        if (label == nullptr)
            continue;
        const std::string file = std::string("data/config/gui/Backgrounds/Final/mainmenu_frames/mainmenu_tabs_") +
                                 TabBackgroundSuffix(static_cast<int32>(i), tabs, toggled) + ".bg2";
        label->SetBackground(file.c_str());
    }
}

// Starts a synchronisation only for a profile that has an online account and is not yet
// synchronised. In the other cases it returns early and leaves m_StartWaitsForProfile as it was.
void CMainMenuListener::EnsureCurrentProfileSynchronized(bool waitForStart)
{
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr || profile->m_OnlineAccountUsername.IsEmpty() || profile->m_Synchronized)
        return;
    ShowMainMenuOnlineStatus();
    // Set before the request goes out, so that an answer arriving during the call already finds
    // it.
    m_StartWaitsForProfile = waitForStart;
    m_Profiles->SynchronizeCurrentProfile(GetStoredPassword(profile->m_OnlineAccountUsername), this);
}

// Keeps the path in m_ContinueSavegame besides answering whether there is one. An empty path means
// that nothing can be continued.
bool CMainMenuListener::FindContinueSavegame()
{
    m_ContinueSavegame = FindNewestUsableSavegame(GetSavegamesFolder());
    return !m_ContinueSavegame.IsEmpty();
}

// --- Savegame previews -----------------------------------------------------------------------

void CMainMenuListener::HandOverSavePreviews(const RenderTargetLookup& lookup)
{
    // The first of two moves: pending targets are translated by the lookup and wait in the second
    // queue until PublishSavePreviews passes them on. Without a lookup an entry becomes -1 but is
    // not dropped, so the number and order of previews stay the same.
    for (const int32 target : m_PendingPreviews)
        m_HandedOverPreviews.push_back(lookup ? lookup(target) : -1);
    m_PendingPreviews.clear();
}

void CMainMenuListener::PublishSavePreviews()
{
    // Appends to what has not been taken yet, so previews that are still waiting keep their place
    // in front.
    for (const int32 target : m_HandedOverPreviews)
        m_ReadyPreviews.push_back(target);
    m_HandedOverPreviews.clear();
}

// Hands out the oldest ready preview and removes it, so each one is delivered once. The answer is
// -1 when none is ready.
int32 CMainMenuListener::TakeSavePreviewTarget()
{
    if (m_ReadyPreviews.empty())
        return -1;
    const int32 target = m_ReadyPreviews.front();
    m_ReadyPreviews.pop_front();
    return target;
}

// --- Handlers of the frame -----------------------------------------------------------------

int32 CMainMenuListener::OnBack(const CGUIEventContext& /*context*/)
{
    PopCard();
    return 1;
}

int32 CMainMenuListener::OnBackToStart(const CGUIEventContext& /*context*/)
{
    ReturnToStartCard();
    return 1;
}

int32 CMainMenuListener::OnHideBackButton(const CGUIEventContext& /*context*/)
{
    ShowWindow(m_MainMenuBackButtonLabel.Get(), false);
    return 1;
}

int32 CMainMenuListener::OnHideExitButton(const CGUIEventContext& /*context*/)
{
    // While a game engine exists the exit button stays visible, even if the card asks to hide it.
    if (g_GameEngine == nullptr)
        ShowWindow(m_MainMenuExitButton.Get(), false);
    return 1;
}

int32 CMainMenuListener::OnInit(const CGUIEventContext& /*context*/)
{
    // The count and the custom game settings are brought up to date even when the rest of the
    // initialisation is skipped.
    ++m_InitCount;
    LoadCustomGameSettings();
    if (m_SkipNextInit) {
        // The flag covers one initialisation only; the next one runs in full unless ShowMainMenu
        // sets it again.
        m_SkipNextInit = false;
        return 1;
    }
    ShowWindow(m_MainMenuBackButtonLabel.Get(), true);
    ShowWindow(m_MainMenuExitButton.Get(), true);
    ShowTopCard();
    m_SaveMode = 0;
    m_MainMenuStartVersionSwitch->SetCurrentCard("MAIN_MENU_START_RELEASE");

    const auto toggle = [](CGUIWndButton* button) {
        if (button != nullptr)
            button->SetToggled(true, false);
    };
    // The first tab of each row is chosen, and where a row has panes the matching card is set
    // beside it, so that the button and the pane agree. A changed default has to be changed in
    // both.
    toggle(m_MainMenuPresetsButtons[0]);
    toggle(m_MainMenuOptionsTabsButtons[0]);
    m_MainMenuOptionsTabPanes->SetCurrentCard("MAIN_MENU_OPTIONS_COMMON_TAB");
    toggle(m_MainMenuProfileAchievementsButton.Get());
    m_MainMenuProfileTabPanes->SetCurrentCard("MAIN_MENU_PROFILE_ACHIEVEMENTS_TAB");
    toggle(m_MainMenuActivationsTabsButtons[0]);
    m_MainMenuActivationsTabPanes->SetCurrentCard("MAIN_MENU_ACTIVATIONS_ORNAMENTS_TAB");
    toggle(m_MainMenuWebTabsButtons[0]);
    m_MainMenuWebTabPanes->SetCurrentCard("MAIN_MENU_WEB_SCREENSHOTS_TAB");
    toggle(m_MainMenuMedalsTabsButtons[0]);
    toggle(m_MainMenuTitlesTabsButtons[0]);
    toggle(m_MainMenuCampaignMissionButtons[0]);

    // The fourth button needs the parameters of a last game. With them it is enabled and chosen;
    // without them it is disabled and the first button is chosen instead.
    if (CGUIWndButton* last = m_MainMenuEndlessGameQuickStartButtons[3])
        last->SetEnabled(m_LastGameParametersPresent);
    toggle(m_MainMenuEndlessGameQuickStartButtons[m_LastGameParametersPresent ? 3 : 0]);

    // The list is emptied first because OnInit can run more than once, and each run would add the
    // entries again.
    if (CGUIWndComboBox* quality = m_MainMenuOptionsCommonQualityCombo.Get()) {
        if (CGUIWndListbox* list = quality->GetListbox())
            list->ClearRows();
        CTextEngine* texts = CGUICore::GetInstance() != nullptr ? CGUICore::GetInstance()->GetTextEngine() : nullptr;
        for (const int32 guid : kQualityTexts) {
            CZQStringW text;
            // A text that cannot be expanded is replaced by its id as a number, so each quality
            // keeps its place in the list.
            if (texts == nullptr || !texts->ExpandTextGUID(static_cast<uint32>(guid), CTextFormat(), text))
                text = CZQStringW(std::to_string(guid).c_str());
            quality->AddItem(text, 0);
        }
    }

    // No game start is waiting for the result here, hence false.
    EnsureCurrentProfileSynchronized(false);
    // The difficulty tool tips carry their difficulty (0 easy, 1 medium,
    // 2 hard) in the context integer that the difficulty-range tags read.
    const GUIPointerArray<CGUIWndLabel>* tips[3] = {&m_TooltipGlasspane1easys, &m_TooltipGlasspane2mediums,
                                                    &m_TooltipGlasspane3hards};
    for (int32 difficulty = 0; difficulty < 3; ++difficulty) {
        for (size_t n = 0; n < tips[difficulty]->GetCount(); ++n) {
            CGUIWndLabel* label = (*tips[difficulty])[n];
            if (label == nullptr)
                continue;
            // The difficulty is written into a local setting, which has to be handed back to the
            // label below to have an effect.
            CGUIToolTipSetting setting(label->GetToolTipSetting());
            TagContext::SetInteger(setting.m_TextFormat, difficulty);
            label->SetToolTipSetting(setting);
        }
    }
    m_SkipNextInit = false;
    return 1;
}

int32 CMainMenuListener::OnNext(const CZQString& card, const CGUIEventContext& /*context*/)
{
    PushCard(card);
    return 1;
}

int32 CMainMenuListener::OnShowMainMenu(const CZQString& word, const CGUIEventContext& /*context*/)
{
    const MainMenuValues* values = MainMenuBalancing();
    // Moved forward on every call, also for the words that return below without showing the menu.
    // Without the balancing the delay is 0 and the deadline is the current time.
    m_IdleAudioDeadline = Platform::GetTickCount() + static_cast<uint32>(values != nullptr ? values->m_IdleProfileAudioDelay : 0);
    // This word and PRESETS do not open the menu. They only tell the host where to return to, and
    // only if the game type matches.
    if (EqualsNoCase(word, "CAMPAIGN")) {
        if (g_GameCreateParameters.m_GameType == CGameCreateParameters::kGameTypeCampaign && m_Host != nullptr)
            m_Host->SetReturnToCampaign();
        return 1;
    }
    if (EqualsNoCase(word, "PRESETS")) {
        if (g_GameCreateParameters.m_GameType == kGameTypePreset && m_Host != nullptr)
            m_Host->SetReturnToPresets();
        return 1;
    }
    static const std::pair<const char*, int32> kWords[] = {
        {"INGAMEOPTIONS", 1},           {"LOADDIALOG", 3},         {"INGAMELOADDIALOG", 4},  {"INGAMESAVEDIALOG", 5},
        {"INGAME_SHOW_ACHIEVEMENTS", 7}, {"INGAME_SHOW_MEDALS", 8}, {"INGAME_SHOW_TITLES", 9},
    };
    // A word that is not in the table leaves 0, which opens the start card. "ingamesavedialog"
    // gives 5, the load card with m_SaveMode set to 1.
    int32 mode = 0;
    for (const auto& [name, value] : kWords) {
        if (EqualsNoCase(word, name))
            mode = value;
    }
    ShowMainMenu(mode);
    return 1;
}

int32 CMainMenuListener::OnStartVisibilitySequence(int32 show, int32 kind, const CGUIEventContext& /*context*/)
{
    StartVisibilitySequence(show, kind);
    return 1;
}

int32 CMainMenuListener::OnUpdateStartDialog(const CGUIEventContext& /*context*/)
{
    // The search also refreshes m_ContinueSavegame, so the button's text and the savegame behind
    // it come from the same look at the folder.
    const bool found = FindContinueSavegame();
    if (CGUIWndButton* quickStart = m_MainMenuQuickStartButton.Get())
        quickStart->GetTextElement().SetTextGUID(found ? kContinueText : kNewGameText, true);
    // The web button needs both a current profile and the name of an online account.
    const bool online = m_Profiles != nullptr && m_Profiles->GetCurrentProfile() != nullptr &&
                        !m_Profiles->GetCurrentOnlineAccountName().IsEmpty();
    if (CGUIWndButton* web = m_MainMenuStartWebButton.Get())
        web->SetEnabled(online);
    return 1;
}

// --- Handlers of the pages still to come -----------------------------------------------------
//
// A page's handlers without a body yet would answer handled here and change
// nothing, so the dispatch table stays complete. No owner has one left: the
// profile, character and award pages (PROFILE_PAGE), the web dialog with its
// file lists, file actions and screenshot view (CARDS, MainMenuWebDialog.cpp),
// the credits, the activations page and the web links are built in their own
// files.
#define QUOR_MM_LEAST_BODY(handler, kinds) \
    int32 CMainMenuListener::handler(QUOR_MM_DECL_##kinds const CGUIEventContext& /*context*/) { return 1; }
// An empty line means that the owner's handlers have their bodies in ordinary source code. Giving
// such an owner QUOR_MM_LEAST_BODY as well would define those handlers twice.
#define QUOR_MM_LEAST_FRAME(handler, kinds)
#define QUOR_MM_LEAST_PROFILE_PAGE(handler, kinds)
#define QUOR_MM_LEAST_PROFILES(handler, kinds) QUOR_MM_LEAST_BODY(handler, kinds)
#define QUOR_MM_LEAST_OPTIONS(handler, kinds)
#define QUOR_MM_LEAST_SETUP(handler, kinds)
#define QUOR_MM_LEAST_CARDS(handler, kinds)
#define QUOR_MM_LEAST_USERCONTENT(handler, kinds)
#define QUOR_MM_LEAST_CREDITS(handler, kinds)
#define QUOR_MM_LEAST_ACTIVATIONS(handler, kinds)
#define QUOR_MM_LEAST_WEBLINKS(handler, kinds)
// The owner's name is pasted onto the prefix and so picks one of the lines above. An owner new to
// the event list needs its own line there, or the expansion will not compile.
#define QUOR_MM_LEAST(number, name, kinds, handler, owner) QUOR_MM_LEAST_##owner(handler, kinds)
QUOR_MAIN_MENU_EVENTS(QUOR_MM_LEAST)
#undef QUOR_MM_LEAST
