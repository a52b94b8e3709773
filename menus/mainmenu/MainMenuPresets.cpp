// The two quick ways to an endless game: the custom card's three ready-made
// games and the last game, and the presets card's six presets with their
// medals. Each refresh rebuilds m_CustomGameParameters from the toggled
// choice and lets the narrator speak the choice's line once.

#include "menus/mainmenu/MainMenuListener.h"

#include "Game/SpeachManager.h"
#include "data/AssetDefinitions.h"
#include "data/BalancingRecords.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "online/PlayerProfiles.h"

namespace
{
// The narrator's line of the last game.
constexpr int32 kLastGameSpeech = 111409;
// Quick starts 0..2 are the presets "Easy", "Medium" and "Hard"; entry i of
// the presets card shows preset i + 3.
constexpr int32 kQuickStartPresets = 3;
constexpr int32 kFirstPagePreset = 3;
constexpr int32 kPresetCount = 6;
constexpr int32 kGameTypePreset = 5;

void Show(CGUIWnd* window, bool visible)
{
    if (window != nullptr)
        window->SetVisible(visible, true, false);
}

bool IsToggled(const GUIPointerArray<CGUIWndButton>& buttons, size_t i)
{
    CGUIWndButton* button = i < buttons.GetCount() ? buttons[i] : nullptr;
    return button != nullptr && button->IsToggled();
}
} // namespace

void CMainMenuListener::PlayNarrator(int32 speech)
{
    if (speech == m_LastNarratorSound)
        return;
    if (CSpeachManager* speeches = CSpeachManager::GetInstance())
        speeches->PlaySpeech(speech, 1, false, 2);
    m_LastNarratorSound = speech;
}

int32 CMainMenuListener::OnUpdateEndlessGameCustomDialog(const CGUIEventContext& /*context*/)
{
    for (size_t q = 0; q < m_MainMenuQuickStartButtonsBoxlayouts.GetCount(); ++q) {
        const bool toggled = IsToggled(m_MainMenuEndlessGameQuickStartButtons, q);
        if (q < m_MainMenuEndlessGameQuickStartBackgrounds.GetCount())
            Show(m_MainMenuEndlessGameQuickStartBackgrounds[q], !toggled);
        Show(m_MainMenuQuickStartButtonsBoxlayouts[q], toggled);
    }
    int32 chosen = -1;
    for (int32 q = 0; q < kQuickStartPresets && chosen < 0; ++q) {
        if (IsToggled(m_MainMenuEndlessGameQuickStartButtons, static_cast<size_t>(q)))
            chosen = q;
    }
    if (chosen >= 0 && g_Balancing != nullptr) {
        const SBalancingEndlessGamePreset& preset = *g_Balancing->GetEndlessGamePreset(chosen);
        m_CustomGameParameters.ApplyEndlessGamePreset(preset);
        PlayNarrator(preset.m_NarratorSoundGUID);
    } else if (chosen < 0) {
        // The last game, also when none is stored yet (its defaults then).
        m_CustomGameParameters = m_LastGameParameters;
        PlayNarrator(kLastGameSpeech);
    }
    // Without the balancing a ready-made game is unknown: the set-up stays.

    CGameCreateParameters& p = m_CustomGameParameters;
    p.UpdateDifficulty();
    if (CGUIWndProgressBar* bar = m_MainMenuEndlessGameCustomDifficultyProgressbar.Get()) {
        int32 points[CGameCreateParameters::kDifficultyPointCount];
        if (CGameCreateParameters::GetBalancingDifficultyPoints(points))
            bar->SetMaximum(CGameCreateParameters::GetDifficultyPointsBound(points, false));
        bar->SetValue(p.m_DifficultyPoints);
    }
    const int32 effective = p.m_GameType == CGameCreateParameters::kGameTypeCampaign ? p.m_MissionDifficulty : p.m_Difficulty;
    Show(m_MainMenuEndlessProgressbarEasyLabel.Get(), effective == 0);
    Show(m_MainMenuEndlessProgressbarMediumLabel.Get(), effective == 1);
    Show(m_MainMenuEndlessProgressbarHardLabel.Get(), effective == 2);
    return 1;
}

void CMainMenuListener::UpdateEndlessGamePresetsPage()
{
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    for (size_t i = 0; i < m_MainMenuPresetsLabels.GetCount(); ++i) {
        if (static_cast<int32>(i) >= kPresetCount || g_Balancing == nullptr) {
            Show(m_MainMenuPresetsLabels[i], false);
            continue;
        }
        Show(m_MainMenuPresetsLabels[i], true);
        const SBalancingEndlessGamePreset& preset = *g_Balancing->GetEndlessGamePreset(static_cast<int32>(i) + kFirstPagePreset);
        if (i < m_MainMenuPresetsNameLabels.GetCount())
            if (CGUIWndLabel* name = m_MainMenuPresetsNameLabels[i])
                name->SetTextGUID(preset.m_Name, true);
        if (i < m_MainMenuPresetsMedalLabels.GetCount()) {
            if (CGUIWndLabel* medal = m_MainMenuPresetsMedalLabels[i]) {
                // Without a current profile no medal is gained.
                const bool gained = profile != nullptr && profile->m_GainedAchievements.count(medal->GetIconGUID()) != 0;
                medal->SetAlpha(gained ? 1.0f : 0.3f);
            }
        }
        CGUIWnd* background = i < m_MainMenuPresetsBackgrounds.GetCount() ? m_MainMenuPresetsBackgrounds[i] : nullptr;
        CGUIWnd* start = i < m_MainMenuPresetsStartButtons.GetCount() ? m_MainMenuPresetsStartButtons[i] : nullptr;
        if (IsToggled(m_MainMenuPresetsButtons, i)) {
            Show(background, false);
            Show(start, true);
            m_CustomGameParameters.ApplyEndlessGamePreset(preset);
            m_CustomGameParameters.m_GameType = kGameTypePreset;
            m_CustomGameParameters.m_GameTypeVariation = static_cast<int32>(i);
            PlayNarrator(preset.m_NarratorSoundGUID);
        } else {
            Show(background, true);
            Show(start, false);
        }
    }
}

int32 CMainMenuListener::OnUpdateEndlessGamePresetsDialog(const CGUIEventContext& /*context*/)
{
    UpdateEndlessGamePresetsPage();
    return 1;
}
