// The campaign card: which of the eight missions are open, the one selected,
// the medal each shows (the highest difficulty at which the current profile
// finished it), the journey between missions, the mission texts and the
// three difficulty buttons. START_GAME reads the toggled mission and
// difficulty from the windows.

#include "menus/mainmenu/MainMenuListener.h"

#include "Game/GameStats.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/mainmenu/MainMenuGameStart.h"
#include "online/PlayerProfiles.h"

#include <iterator>

namespace
{
// Statistic of a completed campaign mission: sub id the mission, context the difficulty.
constexpr int32 kCampaignStatistic = 7;
const char* const kNextLevelSequence = "data/config/gui/sequences/nextlevel.xml";
// Indexed by GetCampaignMissionMedal: entry 0 is the plain look, 1 to 3 are difficulty plus one.
// Reordering the names would show the wrong medal.
const char* const kMedalTemplates[] = {
    "MAIN_MENU_CAMPAIGN_MISSION_BUTTON_TEMPLATE", "MAIN_MENU_CAMPAIGN_MISSION_BUTTON_BRONCE_TEMPLATE",
    "MAIN_MENU_CAMPAIGN_MISSION_BUTTON_SILVER_TEMPLATE", "MAIN_MENU_CAMPAIGN_MISSION_BUTTON_GOLD_TEMPLATE"};

// Title, detail, then the easy, medium and hard descriptions per mission.
constexpr int32 kMissionTexts[CMainMenuListener::kCampaignMissionCount][5] = {
    {102001, 208071, 102009, 102010, 102011}, {102002, 208072, 102012, 102013, 102014},
    {102003, 208073, 102015, 102016, 102017}, {102004, 208074, 102018, 102019, 102020},
    {102005, 208075, 102030, 102031, 102032}, {102006, 208076, 102021, 102022, 102023},
    {102007, 208077, 102024, 102025, 102026}, {102008, 208078, 102027, 102028, 102029},
};

// The widget type that OnChangeDifficulty accepts as the sender of a difficulty event.
constexpr int32 kButtonWidget = 2;

// Accepts null, so callers can pass windows that were not found in the layout.
void Show(CGUIWnd* window, bool visible)
{
    if (window != nullptr)
        window->SetVisible(visible, true, false);
}
} // namespace

// Sums the statistic over the contexts, so a finish on one difficulty is enough. Without a
// profile, or without a positive sum, the mission counts as not completed.
bool CMainMenuListener::IsCampaignMissionCompleted(int32 mission) const
{
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr)
        return false;
    int64 sum = 0;
    return profile->m_GameStats.GetSumOverContexts(kCampaignStatistic, mission, sum) && sum > 0;
}

// Returns 0 for no medal, else the hardest finished difficulty plus one. A mission finished on 0
// and 1 but not on 2 fails the first test, matches at 1 and returns 2, the silver template.
int32 CMainMenuListener::GetCampaignMissionMedal(int32 mission) const
{
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    if (profile == nullptr)
        return 0;
    // Runs from hard to easy so that the first hit is the highest difficulty.
    for (int32 difficulty = 2; difficulty >= 0; --difficulty) {
        int64 sum = 0;
        if (profile->m_GameStats.GetSum(kCampaignStatistic, mission, difficulty, sum) && sum > 0)
            return difficulty + 1;
    }
    return 0;
}

// Works from m_CampaignProgress, which OnInitCampaignDialog has to fill first; only the medals are
// read from the profile here.
void CMainMenuListener::UpdateCampaignMissionButtons()
{
    CGUICore* core = CGUICore::GetInstance();
    for (int32 m = 0; m < kCampaignMissionCount; ++m) {
        // Mission 0 is open without conditions, any other once its predecessor is completed.
        const bool open = m == 0 || m_CampaignProgress[m - 1];
        // The frontier is the open mission still to be finished, or the last one when all are
        // done. With missions 0 to 2 completed, 3 is open and not completed, so it is the
        // frontier, while 4 stays closed. As progress has no gaps, exactly one mission qualifies,
        // and so one button ends up toggled.
        const bool frontier = open && (m == kCampaignMissionCount - 1 || !m_CampaignProgress[m]);
        // Journey m - 1 leads to mission m, so mission 0 has none. This is handled before the
        // button checks below, which may skip the rest of the pass.
        if (m >= 1 && static_cast<size_t>(m - 1) < m_CampaignJourneys.GetCount()) {
            CGUIWndLabel* journey = m_CampaignJourneys[static_cast<size_t>(m - 1)];
            Show(journey, open);
            // Only the journey to the frontier is animated; those to earlier missions are just
            // shown.
            if (frontier && core != nullptr && journey != nullptr && journey->GetAccessID() != nullptr)
                core->GetSequenceManager().StartSequence(kNextLevelSequence, "OnShow", journey->GetAccessID(), false);
        }
        if (static_cast<size_t>(m) >= m_MainMenuCampaignMissionButtons.GetCount())
            continue;
        CGUIWndButton* button = m_MainMenuCampaignMissionButtons[static_cast<size_t>(m)];
        if (button == nullptr)
            continue;
        // The template changes the look, never the place.
        const RECT rect = button->GetRect(false);
        button->ApplyTemplateByName(kMedalTemplates[GetCampaignMissionMedal(m)]);
        button->SetRect(rect.left, rect.top, rect.right, rect.bottom);
        Show(button, open);
        // The toggled button is the selection itself: OnUpdateCampaignDialog finds the mission
        // through it.
        button->SetToggled(frontier, false);
    }
}

int32 CMainMenuListener::OnInitCampaignDialog(const CGUIEventContext& context)
{
    // Filled from the last mission down, so a completed mission also marks those before it. If
    // only mission 4 was finished, 0 to 4 become true and 5 becomes the frontier.
    // UpdateCampaignMissionButtons relies on this gapless order.
    m_CampaignProgress[kCampaignMissionCount - 1] = IsCampaignMissionCompleted(kCampaignMissionCount - 1);
    for (int32 m = kCampaignMissionCount - 2; m >= 0; --m)
        m_CampaignProgress[m] = m_CampaignProgress[m + 1] || IsCampaignMissionCompleted(m);
    // Poses as an event from the easy button, so the dialog opens on easy through the same path as
    // a click. If that button is missing the sender is null and nothing changes.
    const CGUIEventContext easy(-1, -1, m_MainMenuCampaignEasy.Get(), nullptr);
    OnChangeDifficulty(easy);
    // Has to come before the text update, which reads the mission toggled here.
    UpdateCampaignMissionButtons();
    return OnUpdateCampaignDialog(context);
}

int32 CMainMenuListener::OnUpdateCampaignDialog(const CGUIEventContext& /*context*/)
{
    const int32 m = GetToggledButtonIndex(m_MainMenuCampaignMissionButtons);
    // The order must match the columns of kMissionTexts: title, detail, easy, medium, hard.
    CGUIWndLabel* labels[] = {m_MainMenuCampaignDescriptionLabel.Get(), m_MainMenuCampaignDescriptionDetailLabel.Get(),
                              m_MainMenuCampaignEasyDesc.Get(), m_MainMenuCampaignMediumDesc.Get(),
                              m_MainMenuCampaignHardDesc.Get()};
    for (size_t i = 0; i < std::size(labels); ++i) {
        // An index outside the eight missions, such as when no button is toggled, gives text 0 for
        // the five labels.
        const int32 text = m >= 0 && m < kCampaignMissionCount ? kMissionTexts[m][i] : 0;
        if (labels[i] != nullptr)
            labels[i]->SetTextGUID(text, true);
    }
    return 1;
}

int32 CMainMenuListener::OnChangeDifficulty(const CGUIEventContext& context)
{
    CGUIWnd* sender = context.m_Sender;
    if (sender == nullptr || sender->GetWidgetType() != kButtonWidget)
        return 1;
    CGUIWndButton* buttons[] = {m_MainMenuCampaignEasy.Get(), m_MainMenuCampaignMedium.Get(),
                                m_MainMenuCampaignHard.Get()};
    // Stays -1 when the sender is none of the three difficulty buttons; the method then leaves the
    // card as it was.
    int32 d = -1;
    for (int32 i = 0; i < 3; ++i) {
        if (buttons[i] != nullptr && buttons[i] == sender)
            d = i;
    }
    if (d < 0)
        return 1;
    CGUIWndButton* starts[] = {m_MainMenuCampaignStartEasy.Get(), m_MainMenuCampaignStartMedium.Get(),
                               m_MainMenuCampaignStartHard.Get()};
    CGUIWnd* descriptions[] = {m_MainMenuCampaignEasyDesc.Get(), m_MainMenuCampaignMediumDesc.Get(),
                               m_MainMenuCampaignHardDesc.Get()};
    // The three buttons act as a radio group: the chosen one is toggled on and the other two off.
    for (int32 i = 0; i < 3; ++i) {
        if (buttons[i] != nullptr)
            buttons[i]->SetToggled(i == d, false);
    }
    for (int32 i = 0; i < 3; ++i)
        Show(starts[i], i == d);
    // The reverse of the start buttons and descriptions: a background is shown for the
    // difficulties that are not chosen.
    for (int32 i = 0; i < 3; ++i) {
        if (static_cast<size_t>(i) < m_MainMenuCampaignDifficultyBgs.GetCount())
            Show(m_MainMenuCampaignDifficultyBgs[static_cast<size_t>(i)], i != d);
    }
    for (int32 i = 0; i < 3; ++i)
        Show(descriptions[i], i == d);
    return 1;
}
