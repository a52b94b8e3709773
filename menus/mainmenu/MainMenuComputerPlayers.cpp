// The computer-player selection dialog: the slot to fill, three rows of four
// AI profiles by difficulty (a profile that plays in another slot greyed and
// not offered), the choice into the slot, and clearing a slot. The dialog
// keeps no list between the events: each entry's name label carries its
// profile's GUID, which SELECT_CSP reads back.

#include "menus/mainmenu/MainMenuListener.h"

#include "data/ProfileDataContainer.h"
#include "data/ProfileDefinitions.h"
#include "gui/core/GUICore.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <algorithm>

namespace
{
const char* const kGreyedSequence = "data/config/gui/sequences/portraitbuttongreyed.xml";
// Slots 0 to 2 correspond to player ids 1 to 3, hence the slot + 1 in the calls that take a player
// id.
constexpr int32 kSlotCount = 3;

bool IsSlot(int32 slot)
{
    return slot >= 0 && slot < kSlotCount;
}
} // namespace

// Stores the slot as given; OnSelectCsp checks its range before using it. It has to run before the
// dialog is updated, because the greying depends on which slot is being filled.
int32 CMainMenuListener::OnSetCspSelectionSlot(int32 slot, const CGUIEventContext& /*context*/)
{
    m_SelectedComputerPlayerSlot = slot;
    return 1;
}

// Tells whether a profile is used by a slot other than the selected one. With slot 1 selected,
// only player ids 1 and 3 are compared.
bool CMainMenuListener::IsComputerPlayerInOtherSlot(int32 profileGUID) const
{
    for (int32 slot = 0; slot < kSlotCount; ++slot) {
        // The selected slot is skipped, so the profile already in it stays available.
        if (slot == m_SelectedComputerPlayerSlot)
            continue;
        const CPlayerInfo* info = m_CustomGameParameters.GetPlayerInfo(slot + 1);
        // A slot without player info counts as profile 0, which no listed profile's GUID is
        // expected to match.
        if ((info != nullptr ? info->m_Profile : 0) == profileGUID)
            return true;
    }
    return false;
}

// Fills one row of the dialog. The profiles and the four window arrays are matched by position,
// and the number of frames limits how many profiles are shown.
void CMainMenuListener::UpdateComputerPlayerRow(const std::vector<int32>& profiles,
                                                const GUIPointerArray<CGUIWndButton>& buttons,
                                                const GUIPointerArray<CGUIWndLabel>& frames,
                                                const GUIPointerArray<CGUIWndLabel>& portraits,
                                                const GUIPointerArray<CGUIWndLabel>& names)
{
    CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    CGUICore* core = CGUICore::GetInstance();
    for (size_t i = 0; i < frames.GetCount(); ++i) {
        CGUIWndLabel* frame = frames[i];
        // Frames without a profile are hidden: with three profiles and four frames, the last one
        // disappears.
        if (i >= profiles.size()) {
            if (frame != nullptr)
                frame->SetVisible(false, true, false);
            continue;
        }
        CProfileDataContainer* container = definitions != nullptr ? definitions->FindByGUID(profiles[i]) : nullptr;
        const CProfileDataStandard* standard = container != nullptr ? container->GetStandard() : nullptr;
        if (standard == nullptr)
            continue;
        if (frame != nullptr)
            frame->SetVisible(true, true, false);
        // The arrays other than the frames may be shorter, so each is checked against its own
        // count.
        CGUIWndLabel* portrait = i < portraits.GetCount() ? portraits[i] : nullptr;
        if (portrait != nullptr) {
            portrait->ReleaseBackground();
            portrait->SetBackground(standard->GetPicture().GetString());
        }
        const bool taken = IsComputerPlayerInOtherSlot(standard->GetGUID());
        if (CGUIWndLabel* name = i < names.GetCount() ? names[i] : nullptr) {
            // More than a caption: OnSelectCsp reads this GUID back as the chosen profile, so the
            // label has to carry the profile's own GUID.
            name->SetTextGUID(standard->GetGUID(), true);
            name->SetEnabled(!taken);
        }
        CGUIWndButton* button = i < buttons.GetCount() ? buttons[i] : nullptr;
        // Hiding the button is what keeps a taken profile from being clicked; its frame, picture
        // and disabled name stay visible.
        if (button != nullptr)
            button->SetVisible(!taken, true, false);
        // Either branch runs on each update, so a portrait that was greyed for one slot is
        // restored when the dialog is updated for another.
        if (core != nullptr && portrait != nullptr && portrait->GetAccessID() != nullptr) {
            if (taken)
                core->GetSequenceManager().StartSequence(kGreyedSequence, "complete", portrait->GetAccessID(), false);
            else
                core->GetSequenceManager().FinishSequences(portrait->GetAccessID(), kGreyedSequence);
        }
    }
}

int32 CMainMenuListener::OnUpdateCspSelectionDialog(const CGUIEventContext& /*context*/)
{
    // One list per difficulty, with difficulty 1 at index 0.
    std::vector<int32> rows[3];
    if (CProfileDefinitions* definitions = CProfileDefinitions::GetInstance()) {
        // The map walks the GUIDs in ascending order.
        for (const auto& [guid, container] : definitions->GetProfiles()) {
            const CProfileDataStandard* standard = container != nullptr ? container->GetStandard() : nullptr;
            // Only enabled profiles of player type 2 are listed.
            if (standard == nullptr || standard->GetPlayerType() != 2 || !standard->GetEnabled())
                continue;
            const int32 difficulty = standard->GetDifficulty();
            // Difficulties outside 1 to 3 have no row and are left out; a profile of difficulty 2
            // goes to rows[1], the medium row.
            if (difficulty >= 1 && difficulty <= 3)
                rows[difficulty - 1].push_back(guid);
        }
    }
    // Called for all three rows even when a list is empty, so that the frames of that row get
    // hidden.
    UpdateComputerPlayerRow(rows[0], m_MainMenuEndlessEasyComputerPlayerButtons, m_MainMenuChangePlayerEasyLabels,
                            m_MainMenuEndlessEasyComputerPlayerPortraits, m_MainMenuEndlessEasyComputerPlayerNames);
    UpdateComputerPlayerRow(rows[1], m_MainMenuEndlessMediumComputerPlayerButtons, m_MainMenuChangePlayerMediumLabels,
                            m_MainMenuEndlessMediumComputerPlayerPortraits, m_MainMenuEndlessMediumComputerPlayerNames);
    UpdateComputerPlayerRow(rows[2], m_MainMenuEndlessHardComputerPlayerButtons, m_MainMenuChangePlayerHardLabels,
                            m_MainMenuEndlessHardComputerPlayerPortraits, m_MainMenuEndlessHardComputerPlayerNames);
    return 1;
}

// Takes the profile from the name label at the given row and entry, puts it into the slot chosen
// by OnSetCspSelectionSlot and refreshes the wizard. The labels must have been filled by
// OnUpdateCspSelectionDialog before.
int32 CMainMenuListener::OnSelectCsp(int32 row, int32 entry, const CGUIEventContext& /*context*/)
{
    // Player id 0 is the human player's: a slot outside 0 to 2 (none chosen
    // yet among them) changes nothing.
    if (!IsSlot(m_SelectedComputerPlayerSlot))
        return 1;
    // A row outside 0 to 2 gives null, which the lookup below checks.
    const GUIPointerArray<CGUIWndLabel>* names = row == 0   ? &m_MainMenuEndlessEasyComputerPlayerNames
                                                 : row == 1 ? &m_MainMenuEndlessMediumComputerPlayerNames
                                                 : row == 2 ? &m_MainMenuEndlessHardComputerPlayerNames
                                                            : nullptr;
    // Remains 0 for an unknown row, an entry out of range or a missing label; the slot is then set
    // with profile 0.
    int32 profile = 0;
    if (names != nullptr && entry >= 0 && static_cast<size_t>(entry) < names->GetCount())
        if (CGUIWndLabel* name = (*names)[static_cast<size_t>(entry)])
            profile = std::max(name->GetTextGUID(), 0); // an unset text names no profile
    // Takes the slot itself, 0 to 2, while GetPlayerInfo and RemovePlayerInfo take the player id,
    // which is one higher.
    m_CustomGameParameters.SetComputerPlayer(profile, m_SelectedComputerPlayerSlot, 0);
    UpdateEndlessGameWizard();
    SetCharacterAudioState(m_SelectedComputerPlayerSlot, 3);
    return 1;
}

int32 CMainMenuListener::OnClearComputerPlayerSlot(int32 slot, const CGUIEventContext& /*context*/)
{
    // As above: the human player's entry is never removed here.
    if (IsSlot(slot))
        m_CustomGameParameters.RemovePlayerInfo(slot + 1);
    // The wizard is refreshed even when the slot was out of range.
    UpdateEndlessGameWizard();
    return 1;
}
