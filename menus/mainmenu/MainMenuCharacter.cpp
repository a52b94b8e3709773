// The character page: the current profile's portrait preview, name, title,
// colour and emblem, the three progress bars, and the portrait, colour and
// emblem tabs whose slots offer what the profile may choose.

#include "menus/mainmenu/MainMenuListener.h"

#include "data/AssetDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "online/OnlineServices.h"

#include <cmath>
#include <string>

namespace
{

const char* const kGreyedSequence = "data/config/gui/sequences/portraitbuttongreyed.xml";
const char* const kEmptyEmblem = "data/config/gui/backgrounds/final/mainmenu_frames/mainmenu_empty_emblem.bg2";
// Stands behind the chosen colour's slot in place of the faded player colour.
constexpr uint32 kChosenColorBackground = 0xFFB4905Eu;
constexpr int32 kPortraitSequenceEntry = 73;
constexpr int32 kPortraitRenderHint = 8;
// Full scale of the progress bars, to which BarValue maps a share of 1.0.
constexpr int32 kBarRange = 1000;

// The chosen item of a tab plays the greyed sequence; the others end it.
void SetGreyed(CGUIWnd* window, bool greyed)
{
    // Both the window and the core are needed, since sequences are run by the core and address the
    // window by its access ID.
    CGUICore* core = CGUICore::GetInstance();
    if (window == nullptr || core == nullptr)
        return;
    const char* id = window->GetAccessID();
    // A std::string must not be built from a null pointer, so a missing ID becomes an empty name
    // and is turned away below.
    const std::string name = id != nullptr ? id : "";
    if (name.empty())
        return;
    CGUISequenceManager& sequences = core->GetSequenceManager();
    if (greyed)
        sequences.StartSequence(kGreyedSequence, "complete", name, false);
    else
        sequences.FinishSequences(name, kGreyedSequence);
}

// Releases the old background before setting the new one, because slots are reused for different
// items on each refresh. A null window is ignored.
void SetPicture(CGUIWnd* window, const CZQString& background)
{
    if (window == nullptr)
        return;
    window->ReleaseBackground();
    window->SetBackground(background.GetString());
}

// Cuts off instead of rounding, so a bar does not look full before it is: 2 of 3 gives 666, and
// 999.9 would still give 999.
int32 BarValue(double fraction) { return static_cast<int32>(std::trunc(kBarRange * fraction)); }

// Returns null when the GUID is 0, the definitions are not there, or the GUID has no standard
// data; callers test only the final result.
const CProfileDataStandard* PortraitStandard(int32 portraitGUID)
{
    const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* container = definitions != nullptr && portraitGUID != 0 ? definitions->FindByGUID(portraitGUID) : nullptr;
    return container != nullptr ? container->GetStandard() : nullptr;
}

} // namespace

// Lightens each colour channel towards white and keeps the top byte as it is. A channel of 0
// becomes 50 and one of 100 becomes 130, as the sum is truncated. The result stays within 255, so
// the channels can be joined again without masking.
uint32 FadePlayerColor(uint32 color)
{
    const auto fade = [](uint32 channel) { return static_cast<uint32>(std::trunc(0.8 * channel + 50.999999999999986)); };
    const uint32 red = fade((color >> 16) & 0xFF);
    const uint32 green = fade((color >> 8) & 0xFF);
    const uint32 blue = fade(color & 0xFF);
    return (color & 0xFF000000u) | (red << 16) | (green << 8) | blue;
}

// Rebuilds the whole page from the current profile. The selection handlers call it after each
// choice, so the slots, the offered lists and the preview follow the stored values.
void CMainMenuListener::UpdateCharacterPage()
{
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    if (profile != nullptr) {
        // The name, title, colour and emblem are also written only when the current portrait
        // resolves to standard data; otherwise these windows keep what they showed.
        if (const CProfileDataStandard* standard = PortraitStandard(m_Profiles->GetCurrentPortraitGUID())) {
            if (CGUIWndRenderTarget* preview = m_MainMenuProfilePortrait.Get()) {
                preview->SetFileName(standard->GetPortraitFilename().GetString());
                if (g_Balancing != nullptr)
                    preview->SetContentID(g_Balancing->GetSequenceID(kPortraitSequenceEntry));
                preview->SetRenderHint(kPortraitRenderHint);
            }
            if (CGUIWndLabel* name = m_MainMenuProfileNameLabel.Get())
                name->SetText(profile->m_Name, true);
            if (CGUIWndLabel* title = m_MainMenuProfileTitleLabel.Get())
                title->SetTextGUID(profile->m_TitleGUID, true);
            if (CGUIWndLabel* color = m_MainMenuProfileColorLabel.Get()) {
                const std::vector<int32> colors = GetPlayerColorTable();
                // The stored index is checked against the table before use; an index outside it
                // leaves the label's colour alone.
                if (profile->m_ColorIndex >= 0 && profile->m_ColorIndex < static_cast<int32>(colors.size()))
                    color->SetColor(static_cast<uint32>(colors[static_cast<size_t>(profile->m_ColorIndex)]));
            }
            if (CGUIWndLabel* emblem = m_MainMenuProfileEmblemLabel.Get()) {
                // Symbol 0 means no emblem: the label is hidden and its icon is not touched.
                emblem->SetVisible(profile->m_SymbolGUID != 0, true, false);
                if (profile->m_SymbolGUID != 0)
                    emblem->SetIconGUID(profile->m_SymbolGUID);
            }
        }
    }
    // These run without a profile too. The portrait, emblem and colour updates then empty their
    // offered lists and hide their slots, so nothing of an earlier profile can still be picked.
    UpdateCharacterProgressBars();
    UpdateCharacterPortraits();
    UpdateCharacterEmblems();
    UpdateCharacterColors();
    UpdateCharacterTitles();
    UpdateProfileList();
}

void CMainMenuListener::UpdateCharacterProgressBars()
{
    const size_t medals = g_Balancing != nullptr ? g_Balancing->GetMedals()->size() : 0;
    // With no medals defined the share is 1.0, which avoids dividing by zero and shows a full bar.
    // With 3 awards out of 8 the share is 0.375 and the bar stands at 375.
    const double medalShare = medals == 0 ? 1.0 : static_cast<double>(CountProfileAwards(0)) / static_cast<double>(medals);
    // Both stay 0 when there are no profiles, and an offer of 0 counts as complete just like the
    // medals above.
    int32 owned = 0;
    int32 offered = 0;
    if (m_Profiles != nullptr)
        m_Profiles->GetActivationProgress(owned, offered);
    const double activationShare = offered == 0 ? 1.0 : static_cast<double>(owned) / static_cast<double>(offered);
    const auto set = [](CGUIWndProgressBar* bar, int32 value) {
        if (bar == nullptr)
            return;
        // The maximum is set together with the value, so the bar does not depend on the range
        // given in its layout.
        bar->SetMaximum(kBarRange);
        bar->SetValue(value);
    };
    set(m_MainMenuCharacterMedalsProgressbar.Get(), BarValue(medalShare));
    set(m_MainMenuCharacterTitlesProgressbar.Get(), BarValue(GetAchievementProgress()));
    set(m_MainMenuCharacterActivationsProgressbar.Get(), BarValue(activationShare));
}

// Fills the slots from the front and records in m_OfferedPortraits which portrait each one holds.
// Slot i and list entry i must stay in step, because OnSelectPortrait receives only the slot
// index.
void CMainMenuListener::UpdateCharacterPortraits()
{
    m_OfferedPortraits.clear();
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    // The number of labels decides how many slots there are. The buttons, pictures and names are
    // indexed with the same i, so those arrays need at least as many entries.
    const size_t slots = m_MainMenuProfilePortraitLabels.GetCount();
    size_t i = 0;
    if (profile != nullptr && g_Balancing != nullptr) {
        const int32 current = m_Profiles->GetCurrentPortraitGUID();
        for (const SBalancingPlayerPortrait& entry : *g_Balancing->GetPlayerPortraits()) {
            const CProfileDataStandard* standard = PortraitStandard(entry.m_Portrait);
            // Left out are portraits beyond the last slot, those without standard data, those
            // whose player type is not 1, and those that cost something and are not activated. A
            // skipped entry does not use up a slot, so the shown ones stay packed together.
            if (i == slots || standard == nullptr || standard->GetPlayerType() != 1 ||
                (entry.m_Costs != 0 && !IsPortraitActivated(profile, entry.m_Portrait)))
                continue;
            m_OfferedPortraits.push_back(entry.m_Portrait);
            const bool chosen = standard->GetGUID() == current;
            m_MainMenuProfilePortraitButtons[i]->SetToggled(chosen, false);
            m_MainMenuProfilePortraitLabels[i]->SetVisible(true, true, false);
            SetGreyed(m_MainMenuProfilePortraits[i], chosen);
            CGUIWndLabel* name = m_MainMenuProfilePortraitNames[i];
            name->SetTextGUID(standard->GetGUID(), true);
            // The chosen item's name is disabled, matching its greyed picture.
            name->SetEnabled(!chosen);
            SetPicture(m_MainMenuProfilePortraits[i], standard->GetPicture());
            ++i;
        }
    }
    // Continues from the first unused slot: with 5 portraits offered and 12 slots, 5 to 11 are
    // hidden. Without a profile i is still 0 and they all are.
    for (; i < slots; ++i)
        m_MainMenuProfilePortraitLabels[i]->SetVisible(false, true, false);
}

// Works like the portrait tab, with m_OfferedEmblems in step with the slots, and adds a separate
// entry for wearing no emblem.
void CMainMenuListener::UpdateCharacterEmblems()
{
    m_OfferedEmblems.clear();
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    const size_t slots = m_MainMenuProfileEmblemLabels.GetCount();
    size_t i = 0;
    if (profile != nullptr && g_Balancing != nullptr) {
        for (const SBalancingPlayerEmblem& entry : *g_Balancing->GetPlayerEmblems()) {
            // Only bought (or given) emblems are offered, free ones too.
            if (i == slots || profile->m_EmblemActivations.count(entry.m_IconGUID) == 0)
                continue;
            m_OfferedEmblems.push_back(entry.m_IconGUID);
            // The profile's symbol is the emblem's icon GUID, the same value that is put in the
            // list and stored by OnSelectEmblem.
            const bool chosen = profile->m_SymbolGUID == entry.m_IconGUID;
            m_MainMenuProfileEmblemButtons[i]->SetToggled(chosen, false);
            SetGreyed(m_MainMenuProfileEmblems[i], chosen);
            m_MainMenuProfileEmblemLabels[i]->SetVisible(true, true, false);
            SetPicture(m_MainMenuProfileEmblems[i], entry.m_Emblem);
            CGUIWndLabel* name = m_MainMenuProfileEmblemNames[i];
            name->SetTextGUID(entry.m_IconGUID, true);
            name->SetEnabled(!chosen);
            ++i;
        }
    }
    // A missing profile counts as having no emblem, so the "no emblem" entry is then shown as the
    // chosen one.
    const bool none = profile == nullptr || profile->m_SymbolGUID == 0;
    if (CGUIWndButton* button = m_MainMenuProfileNoEmblemButton.Get())
        button->SetToggled(none, false);
    SetGreyed(m_MainMenuProfileNoEmblem.Get(), none);
    if (CGUIWndLabel* name = m_MainMenuProfileNoEmblemName.Get())
        name->SetEnabled(!none);
    // This entry is not part of the balancing list, so its picture is a fixed file and it uses
    // none of the slots.
    SetPicture(m_MainMenuProfileNoEmblem.Get(), CZQString(kEmptyEmblem));
    for (; i < slots; ++i)
        m_MainMenuProfileEmblemLabels[i]->SetVisible(false, true, false);
}

// Works like the portrait tab, but the list holds positions in the balancing table, because the
// profile stores its colour as such an index.
void CMainMenuListener::UpdateCharacterColors()
{
    m_OfferedColors.clear();
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    const size_t slots = m_MainMenuProfileColorLabels.GetCount();
    size_t i = 0;
    if (profile != nullptr && g_Balancing != nullptr) {
        const std::vector<SBalancingPlayerColor>& colors = *g_Balancing->GetPlayerColors();
        for (size_t k = 0; k < colors.size(); ++k) {
            const SBalancingPlayerColor& entry = colors[k];
            // The table index k and the slot i drift apart once a colour is skipped. If colour 1
            // is not bought but 0 and 2 are free, slot 1 holds colour 2, and a click on slot 1
            // stores 2.
            const int32 index = static_cast<int32>(k);
            // Free colours need no activation; a colour with a cost must be among the profile's
            // activations.
            if (i == slots || (entry.m_Costs != 0 && profile->m_ColorActivations.count(index) == 0))
                continue;
            m_OfferedColors.push_back(index);
            const bool chosen = index == profile->m_ColorIndex;
            m_MainMenuProfileColorButtons[i]->SetToggled(chosen, false);
            m_MainMenuProfileColorBackgrounds[i]->SetColor(chosen ? kChosenColorBackground
                                                                  : FadePlayerColor(static_cast<uint32>(entry.m_Color)));
            m_MainMenuProfileColorLabels[i]->SetVisible(true, true, false);
            CGUIWndLabel* name = m_MainMenuProfileColorNames[i];
            name->SetTextGUID(entry.m_Name, true);
            name->SetEnabled(!chosen);
            ++i;
        }
    }
    for (; i < slots; ++i)
        m_MainMenuProfileColorLabels[i]->SetVisible(false, true, false);
}

// --- The tabs' choices ---------------------------------------------------------------------

namespace
{

// The entry of an offered list; false for an index outside it.
bool Offered(const std::vector<int32>& list, int32 index, int32& value)
{
    // On failure the value is left untouched, so the caller's initial 0 remains.
    if (index < 0 || index >= static_cast<int32>(list.size()))
        return false;
    value = list[static_cast<size_t>(index)];
    return true;
}

// Stores a character value of an authentic profile when it differs.
void StoreCharacterValue(CPlayerProfile* profile, int32 CPlayerProfile::*field, int32 value)
{
    // An unchanged value returns early, so picking the chosen item again does not mark the profile
    // for saving. Authenticity is tested before the write, since the write is what makes a new
    // code necessary.
    if (profile == nullptr || profile->*field == value || !IsProfileAuthentic(profile))
        return;
    profile->*field = value;
    // Must follow the assignment, so that the code is made from the changed profile. Without it a
    // later authenticity check would be comparing against the old state.
    UpdateProfileAuthenticationCode(profile);
    // Two separate marks: one that the profile has unsaved changes, one that it differs for the
    // online side.
    profile->m_Unsaved = true;
    profile->m_OnlineChange = true;
}

} // namespace

int32 CMainMenuListener::OnSelectPortrait(int32 index, const CGUIEventContext& /*context*/)
{
    int32 portrait = 0;
    // Portraits go through the profile manager and not through StoreCharacterValue. An index
    // outside the offered list changes nothing, but the page is still refreshed.
    if (m_Profiles != nullptr && Offered(m_OfferedPortraits, index, portrait))
        m_Profiles->SetCurrentPortrait(portrait);
    UpdateCharacterPage();
    return 1;
}

int32 CMainMenuListener::OnSelectEmblem(int32 index, const CGUIEventContext& /*context*/)
{
    int32 emblem = 0;
    // Index -1 is the "no emblem" entry: the list is then not consulted and emblem keeps its 0,
    // which is stored as the symbol. Any other index has to be in the offered list.
    if (m_Profiles != nullptr && (index == -1 || Offered(m_OfferedEmblems, index, emblem)))
        StoreCharacterValue(m_Profiles->GetCurrentProfile(), &CPlayerProfile::m_SymbolGUID, emblem);
    UpdateCharacterPage();
    return 1;
}

int32 CMainMenuListener::OnSelectColor(int32 index, const CGUIEventContext& /*context*/)
{
    int32 color = 0;
    // The value taken from the list is the index in the colour table, not the slot that was
    // clicked.
    if (m_Profiles != nullptr && Offered(m_OfferedColors, index, color))
        StoreCharacterValue(m_Profiles->GetCurrentProfile(), &CPlayerProfile::m_ColorIndex, color);
    UpdateCharacterPage();
    return 1;
}

// Lets the layout ask for a refresh without a choice being made.
int32 CMainMenuListener::OnUpdateProfileCharacterData(const CGUIEventContext& /*context*/)
{
    UpdateCharacterPage();
    return 1;
}
