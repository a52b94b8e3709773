// The interface page of the options card: the choices kept per player in the
// current profile's options, the helper-quest switch, the clouds (a render
// setting) and the start ship, which two achievements unlock.

#include "app/InitFile.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/DelayedActions.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/ToolTipManager.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "Game/FlagshipVariants.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"

namespace
{
// Profile option keys.
enum EProfileOption : int32 {
    // Each value is the key under which a choice sits in the profile's m_Options. Renumbering one
    // would make an existing profile's value read as another option.
    kOptionAutosave = 0,
    kOptionMouseScroll = 1,
    kOptionRightClickMenu = 2,
    kOptionContextMenu = 3,
    kOptionActionBars = 4,
    kOptionToolTipDelay = 5,
    kOptionCombatDetails = 6,
    kOptionInfoLayer = 7,
    kOptionStartTips = 8,
    kOptionStartShip = 9,
};

// Takes a zero-based index, while the notes on the two helpers below count buttons from 1. An
// empty place in the group is skipped.
void Toggle(const GUIPointerArray<CGUIWndButton>& group, size_t k)
{
    if (CGUIWndButton* button = group[k])
        button->SetToggled(true, false);
}

// On (not 0) shows button 1, off button 2.
void ToggleOnOff(const GUIPointerArray<CGUIWndButton>& group, int32 value) { Toggle(group, value != 0 ? 0 : 1); }

// 2, 1 and 0 show buttons 1, 2 and 3; other values none.
void ToggleThreeWay(const GUIPointerArray<CGUIWndButton>& group, int32 value)
{
    // The range test has to come before the cast: a value of 3 would give 2 - 3 = -1, which turns
    // into a huge index as size_t. Inside the range, value 2 picks index 0 and value 0 picks index
    // 2.
    if (value >= 0 && value <= 2)
        Toggle(group, static_cast<size_t>(2 - value));
}

// Expects a real profile; the callers test the pointer first. Both flags are set together, one for
// writing the profile and one for its online copy, so a change marked by hand with just one of
// them would miss the other.
void MarkChanged(CPlayerProfile* profile)
{
    profile->m_Unsaved = true;
    profile->m_OnlineChange = true;
}
} // namespace

// The profile is looked up by its ID on each call and no pointer is kept, so a switch of the
// current profile takes effect at once. The result can be null, and callers have to test it.
CPlayerProfile* CMainMenuListener::GetCurrentOptionsProfile() const
{
    return m_Profiles != nullptr ? m_Profiles->FindProfile(m_Profiles->GetCurrentProfileID()) : nullptr;
}

// The shared path of the plain choices: store, mark, then rebuild the page from the stored values.
// Without a profile the value is dropped, and the rebuild still sets the buttons to what the
// options read. The value itself is not checked here.
int32 CMainMenuListener::SetInterfaceOption(int32 key, int32 value)
{
    if (CPlayerProfile* profile = GetCurrentOptionsProfile()) {
        profile->m_Options[key] = value;
        MarkChanged(profile);
    }
    BuildInterfaceOptionsPage();
    return 1;
}

int32 CMainMenuListener::OnSetAutosave(int32 value, const CGUIEventContext& /*context*/)
{
    return SetInterfaceOption(kOptionAutosave, value);
}
int32 CMainMenuListener::OnSetMouseScroll(int32 value, const CGUIEventContext& /*context*/)
{
    return SetInterfaceOption(kOptionMouseScroll, value);
}
int32 CMainMenuListener::OnSetRightClickMenu(int32 value, const CGUIEventContext& /*context*/)
{
    return SetInterfaceOption(kOptionRightClickMenu, value);
}
int32 CMainMenuListener::OnSetContextMenu(int32 value, const CGUIEventContext& /*context*/)
{
    return SetInterfaceOption(kOptionContextMenu, value);
}
int32 CMainMenuListener::OnSetActionBars(int32 value, const CGUIEventContext& /*context*/)
{
    return SetInterfaceOption(kOptionActionBars, value);
}
int32 CMainMenuListener::OnSetCombatDetails(int32 value, const CGUIEventContext& /*context*/)
{
    return SetInterfaceOption(kOptionCombatDetails, value);
}
int32 CMainMenuListener::OnSetInfoLayerVisibility(int32 value, const CGUIEventContext& /*context*/)
{
    return SetInterfaceOption(kOptionInfoLayer, value);
}
int32 CMainMenuListener::OnSetStartTips(int32 value, const CGUIEventContext& /*context*/)
{
    return SetInterfaceOption(kOptionStartTips, value);
}
// A locked ship may be written here for a moment: the rebuild inside SetInterfaceOption tests the
// unlocks and puts the option back to 0 before this handler returns.
int32 CMainMenuListener::OnSetStartshipSelection(int32 value, const CGUIEventContext& /*context*/)
{
    return SetInterfaceOption(kOptionStartShip, value);
}

int32 CMainMenuListener::OnSetTooltipDelay(const CGUIEventContext& /*context*/)
{
    CGUIWndSlider* slider = m_MainMenuOptionsInterfaceTooltipDelay.Get();
    if (slider == nullptr)
        return 1;
    // The slider runs against the stored delay. With 10 steps, position 3 stores 7, and the page
    // build turns it back with 10 - 7 = 3. Both places have to change together.
    const int32 value = slider->GetStepCount() - slider->GetValue();
    if (CPlayerProfile* profile = GetCurrentOptionsProfile()) {
        profile->m_Options[kOptionToolTipDelay] = value;
        MarkChanged(profile);
    }
    BuildInterfaceOptionsPage();
    // The delay takes effect even when no profile could store it. A negative value becomes 0
    // first, since the cast to uint32 would turn it into an enormous delay.
    CToolTipManager::SetShowDelay(static_cast<uint32>(value < 0 ? 0 : value));
    return 1;
}

int32 CMainMenuListener::OnSetClouds(int32 value, const CGUIEventContext& /*context*/)
{
    // This choice lives in the settings file's record, not in the profile, so no profile is marked
    // as changed. The value is stored before ApplyRenderSettings runs, so that the settings
    // applied can already include it.
    if (g_InitFile != nullptr)
        g_InitFile->m_RE_Cloud = value;
    ApplyRenderSettings();
    BuildInterfaceOptionsPage();
    return 1;
}

int32 CMainMenuListener::OnSetHelperQuests(int32 value, const CGUIEventContext& /*context*/)
{
    const bool enabled = value != 0;
    // Choosing the state that is already set leaves the profile unmarked, so it causes no needless
    // save.
    if (CPlayerProfile* profile = GetCurrentOptionsProfile(); profile != nullptr && profile->m_HelperQuestsEnabled != enabled) {
        profile->m_HelperQuestsEnabled = enabled;
        MarkChanged(profile);
    }
    BuildCommonOptionsPage();
    return 1;
}

int32 CMainMenuListener::OnResetHelperQuests(const CGUIEventContext& context)
{
    // A true answer ends the handler with nothing cleared. The quests go only on a call in which
    // the check answers false.
    if (ShowSafetyCheckDialog(&context, this, 0))
        return 1;
    // The reset is a change of the profile like every other on this page, so
    // the profile is written and its online copy brought up to date.
    if (CPlayerProfile* profile = GetCurrentOptionsProfile(); profile != nullptr && !profile->m_HelperQuests.empty()) {
        // An empty list does not get this far, so a reset with nothing to clear does not mark the
        // profile.
        profile->m_HelperQuests.clear();
        MarkChanged(profile);
    }
    return 1;
}

bool CMainMenuListener::IsSilverShipUnlocked() const
{
    // A card without a profile has none gained.
    const CPlayerProfile* profile = GetCurrentOptionsProfile();
    return profile != nullptr && HasSilverShipAchievement(profile);
}

bool CMainMenuListener::IsGoldenShipUnlocked() const
{
    const CPlayerProfile* profile = GetCurrentOptionsProfile();
    return profile != nullptr && HasGoldenShipAchievement(profile);
}

// Sets the page's widgets from the stored values; the handlers call it after storing. It is not
// purely a display step: a start ship that may not be used is corrected in the profile here.
void CMainMenuListener::BuildInterfaceOptionsPage()
{
    CPlayerProfile* profile = GetCurrentOptionsProfile();
    const auto option = [profile](int32 key) { return GetProfileOption(profile, key); };
    ToggleOnOff(m_MainMenuOptionsInterfaceMouseScrollButtons, option(kOptionMouseScroll));
    ToggleOnOff(m_MainMenuOptionsInterfaceRightClickMenuButtons, option(kOptionRightClickMenu));
    ToggleOnOff(m_MainMenuOptionsInterfaceContextMenuButtons, option(kOptionContextMenu));
    ToggleThreeWay(m_MainMenuOptionsInterfaceActionbarsButtons, option(kOptionActionBars));
    if (CGUIWndSlider* slider = m_MainMenuOptionsInterfaceTooltipDelay.Get())
        slider->SetValue(slider->GetStepCount() - option(kOptionToolTipDelay), false);
    ToggleThreeWay(m_MainMenuOptionsInterfaceInfoLayerButtons, option(kOptionInfoLayer));
    ToggleOnOff(m_MainMenuOptionsInterfaceStartTipsButtons, option(kOptionStartTips));
    ToggleOnOff(m_MainMenuOptionsInterfaceCombatDetailsButtons, option(kOptionCombatDetails));
    // Only the value 1 counts as on. Any other value, or a missing settings record, shows the off
    // button.
    ToggleOnOff(m_MainMenuOptionsInterfaceCloudsButtons, g_InitFile != nullptr && g_InitFile->m_RE_Cloud == 1 ? 1 : 0);

    const bool silver = IsSilverShipUnlocked();
    const bool golden = IsGoldenShipUnlocked();
    if (CGUIWndButton* button = m_MainMenuOptionsInterfaceStartshipButtons[1])
        button->SetEnabled(silver);
    if (CGUIWndButton* button = m_MainMenuOptionsInterfaceStartshipButtons[2])
        button->SetEnabled(golden);
    const int32 ship = option(kOptionStartShip);
    // The stored choice has to be unlocked as well. Ship 2 with the golden ship locked fails both
    // tests, so the last branch stores 0 and shows the standard ship.
    if (ship == 1 && silver) {
        Toggle(m_MainMenuOptionsInterfaceStartshipButtons, 1);
    } else if (ship == 2 && golden) {
        Toggle(m_MainMenuOptionsInterfaceStartshipButtons, 2);
    } else {
        // A locked ship or an unknown choice falls back to the standard ship.
        if (ship != 0 && profile != nullptr) {
            // Reached only when the stored value is not already 0, so rebuilding the page with the
            // standard ship chosen does not mark the profile each time.
            profile->m_Options[kOptionStartShip] = 0;
            MarkChanged(profile);
        }
        Toggle(m_MainMenuOptionsInterfaceStartshipButtons, 0);
    }
    ToggleOnOff(m_MainMenuOptionsInterfaceHelperQuestsButtons,
                profile != nullptr && profile->m_HelperQuestsEnabled ? 1 : 0);
}
