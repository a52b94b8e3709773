// The activations page: the shop in which the current profile spends its
// activation points on ornaments, portraits, colours and emblems. Each tab
// offers the sold entries of its table in table order; an owned item shows
// greyed without a buy button, the others show their price.

#include "menus/mainmenu/MainMenuListener.h"

#include "data/AssetDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "online/OnlineServices.h"

#include <string>

namespace
{

// Starting and finishing the greying both name this path, so SetGreyed can only end a sequence
// that was started with the same string.
const char* const kGreyedSequence = "data/config/gui/sequences/portraitbuttongreyed.xml";
// Marks an owned colour. The colour tab has no picture for SetGreyed to act on, so its swatch
// takes this value instead of the player colour.
constexpr uint32 kOwnedColorBackground = 0xFFB4905Eu;
// Goes into the price text as the number of its icon tag.
constexpr int32 kPointsIcon = 1149;
constexpr int32 kPortraitToolTipNumber = 400;

// The greying is addressed by the window's access id, not by the window itself, so a window that
// is null or has no id is left as it is. The finishing branch matters as much as the starting one:
// a slot can show an owned item in one refresh and an unowned one in the next, and must then lose
// its greying.
void SetGreyed(CGUIWnd* window, bool greyed)
{
    CGUICore* core = CGUICore::GetInstance();
    const char* id = window != nullptr ? window->GetAccessID() : nullptr;
    if (core == nullptr || id == nullptr || *id == '\0')
        return;
    if (greyed)
        core->GetSequenceManager().StartSequence(kGreyedSequence, "complete", id, false);
    else
        core->GetSequenceManager().FinishSequences(id, kGreyedSequence);
}

// Slots are reused for other entries, so the old background is released before the new one is set.
void SetPicture(CGUIWnd* window, const CZQString& background)
{
    if (window == nullptr)
        return;
    window->ReleaseBackground();
    window->SetBackground(background.GetString());
}

// The buy button of a slot: hidden for an owned item, else shown with its
// price and enabled as given.
void SetBuyButton(CGUIWndButton* button, bool owned, bool enabled, int32 costs)
{
    if (button == nullptr)
        return;
    button->SetVisible(!owned, true, false);
    // An owned item's button keeps the price and enabled state of an earlier refresh. That does
    // not show while it is hidden, and both are rewritten once the slot gets an unowned item.
    if (owned)
        return;
    button->SetEnabled(enabled);
    // With costs of 3 the text is "[AUTOSIZE_ICONGUID 1149] 3": the icon tag, a blank, then the
    // number.
    const std::string price = "[AUTOSIZE_ICONGUID " + std::to_string(kPointsIcon) + "] " + std::to_string(costs);
    button->GetTextElement().SetText(CZQStringW(price.c_str()), true);
}

// Null means that the portrait cannot be offered: the GUID is 0, the definitions do not exist yet,
// or no container is found under the GUID. UpdatePortraitOffers skips such entries.
const CProfileDataStandard* PortraitStandard(int32 portraitGUID)
{
    const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* container =
        definitions != nullptr && portraitGUID != 0 ? definitions->FindByGUID(portraitGUID) : nullptr;
    return container != nullptr ? container->GetStandard() : nullptr;
}

// The id of a buy list's entry; false for an index outside the list.
bool BuyListEntry(const std::vector<int32>& list, int32 index, int32& id)
{
    // The test for a negative index comes first because the cast to size_t below would turn -1
    // into a huge number. With three entries, 0 to 2 pass while -1 and 3 fail, and id then keeps
    // the caller's value.
    if (index < 0 || index >= static_cast<int32>(list.size()))
        return false;
    id = list[static_cast<size_t>(index)];
    return true;
}

} // namespace

// The balance is worked out on each call and not stored, so a purchase needs no deduction here.
// With 12 points earned and 9 spent it returns 3, which still enables an item that costs 3.
int32 CMainMenuListener::GetAvailableActivationPoints() const
{
    // The earned points already hold the account's base value.
    return m_Profiles != nullptr ? GetEarnedActivationPoints() - m_Profiles->GetSpentActivationPoints() : 0;
}

// All four tabs are rebuilt, not just the open one, because a purchase in one tab lowers the
// points and may disable buy buttons in the others. The buy lists are rebuilt as well, so an index
// from a click refers to the latest refresh.
void CMainMenuListener::UpdateActivationsPage()
{
    UpdateTabBackgrounds(m_MainMenuActivationsTabsButtons, m_MainMenuActivationsTabsLabels);
    UpdateOrnamentOffers();
    UpdatePortraitOffers();
    UpdateColorOffers();
    UpdateEmblemOffers();
}

// The slot number i and the buy list grow together, so entry i of the list is the item shown in
// slot i. Table costs of 0, 5, 0 and 8 fill slots 0 and 1 with the second and fourth entries, and
// index 1 then buys the fourth.
void CMainMenuListener::UpdateOrnamentOffers()
{
    // Cleared before the profile and the tables are checked: without them the list stays empty and
    // BuyListEntry refuses any index.
    m_OrnamentBuyList.clear();
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    const size_t slots = m_MainMenuActivationsOrnamentLabels.GetCount();
    const int32 points = GetAvailableActivationPoints();
    size_t i = 0;
    if (profile != nullptr && g_Balancing != nullptr) {
        for (const SBalancingPlayerOrnament& entry : *g_Balancing->GetPlayerOrnaments()) {
            if (i == slots)
                break;
            // A cost of 0 marks an entry that is not for sale. It takes neither a slot nor a place
            // in the buy list.
            if (entry.m_Costs == 0)
                continue;
            m_OrnamentBuyList.push_back(entry.m_Ornament);
            const bool owned = profile->m_OrnamentActivations.count(entry.m_Ornament) != 0;
            m_MainMenuActivationsOrnamentLabels[i]->SetVisible(true, true, false);
            // Only the number of labels limits i, so the arrays of pictures, names and buttons
            // must be at least as long.
            SetPicture(m_MainMenuActivationsOrnamentPictures[i], entry.m_Image);
            CGUIWndLabel* name = m_MainMenuActivationsOrnamentNames[i];
            // The ornament's id is the text of its name, its key in the owned set and the value
            // stored in the buy list.
            name->SetTextGUID(entry.m_Ornament, true);
            name->SetEnabled(!owned);
            SetBuyButton(m_MainMenuActivationsOrnamentBuyButtons[i], owned, points >= entry.m_Costs, entry.m_Costs);
            SetGreyed(m_MainMenuActivationsOrnamentPictures[i], owned);
            ++i;
        }
    }
    // Goes on from the last filled slot. Without a profile or tables i is still 0, and the whole
    // tab is hidden.
    for (; i < slots; ++i)
        m_MainMenuActivationsOrnamentLabels[i]->SetVisible(false, true, false);
}

// Works like UpdateOrnamentOffers, with two additions: the entry must resolve to a suitable
// portrait definition, and achievements can lock its purchase.
void CMainMenuListener::UpdatePortraitOffers()
{
    m_PortraitBuyList.clear();
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    const size_t slots = m_MainMenuActivationsPortraitLabels.GetCount();
    const int32 points = GetAvailableActivationPoints();
    size_t i = 0;
    if (profile != nullptr && g_Balancing != nullptr) {
        for (const SBalancingPlayerPortrait& entry : *g_Balancing->GetPlayerPortraits()) {
            if (i == slots)
                break;
            const CProfileDataStandard* standard = PortraitStandard(entry.m_Portrait);
            // The null test must stay ahead of GetPlayerType. An entry that fails here uses no
            // slot, so the later portraits move up.
            if (entry.m_Costs == 0 || standard == nullptr || standard->GetPlayerType() != 1)
                continue;
            m_PortraitBuyList.push_back(entry.m_Portrait);
            const bool owned = profile->m_PortraitActivations.count(entry.m_Portrait) != 0;
            m_MainMenuActivationsPortraitLabels[i]->SetVisible(true, true, false);
            SetPicture(m_MainMenuActivationsPortraits[i], standard->GetPicture());
            CGUIWndLabel* name = m_MainMenuActivationsPortraitsNames[i];
            name->SetTextGUID(standard->GetGUID(), true);
            name->SetEnabled(!owned);
            CGUIWndButton* buy = m_MainMenuActivationsPortraitsBuyButtons[i];
            // One missing achievement locks the portrait, and an empty list of preconditions
            // leaves it unlocked. A locked portrait still shows its price, but its button is
            // disabled even when the points would do.
            bool unlocked = true;
            for (int32 achievement : entry.m_Preconditions) {
                if (!HasGainedAchievement(profile, achievement)) {
                    unlocked = false;
                    break;
                }
            }
            SetBuyButton(buy, owned, unlocked && points >= entry.m_Costs, entry.m_Costs);
            // An owned portrait's button is hidden, so its tooltip is left alone.
            if (!owned && buy != nullptr)
                buy->SetStateToolTip(entry.m_Tooltip, 0, kPortraitToolTipNumber);
            SetGreyed(m_MainMenuActivationsPortraits[i], owned);
            ++i;
        }
    }
    for (; i < slots; ++i)
        m_MainMenuActivationsPortraitLabels[i]->SetVisible(false, true, false);
}

void CMainMenuListener::UpdateColorOffers()
{
    m_ColorBuyList.clear();
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    const size_t slots = m_MainMenuActivationsColorLabels.GetCount();
    const int32 points = GetAvailableActivationPoints();
    size_t i = 0;
    if (profile != nullptr && g_Balancing != nullptr) {
        const std::vector<SBalancingPlayerColor>& colors = *g_Balancing->GetPlayerColors();
        // The slot limit is part of the loop condition here, because the loop needs the table
        // position k as well as the slot number i.
        for (size_t k = 0; k < colors.size() && i < slots; ++k) {
            const SBalancingPlayerColor& entry = colors[k];
            if (entry.m_Costs == 0)
                continue;
            // A colour is identified by its table position, both in the owned set and in the
            // purchase. Skipped entries still count: costs of 0, 4 and 4 put the ids 1 and 2 into
            // slots 0 and 1. Reordering the table would therefore change which colours a profile
            // owns.
            const int32 index = static_cast<int32>(k);
            m_ColorBuyList.push_back(index);
            const bool owned = profile->m_ColorActivations.count(index) != 0;
            m_MainMenuActivationsColorLabels[i]->SetVisible(true, true, false);
            CGUIWndLabel* name = m_MainMenuActivationsColorsNames[i];
            name->SetTextGUID(entry.m_Name, true);
            name->SetEnabled(!owned);
            m_MainMenuActivationsColorBackgrounds[i]->SetColor(
                owned ? kOwnedColorBackground : FadePlayerColor(static_cast<uint32>(entry.m_Color)));
            SetBuyButton(m_MainMenuActivationsColorsBuyButtons[i], owned, points >= entry.m_Costs, entry.m_Costs);
            ++i;
        }
    }
    for (; i < slots; ++i)
        m_MainMenuActivationsColorLabels[i]->SetVisible(false, true, false);
}

void CMainMenuListener::UpdateEmblemOffers()
{
    m_EmblemBuyList.clear();
    const CPlayerProfile* profile = m_Profiles != nullptr ? m_Profiles->GetCurrentProfile() : nullptr;
    const size_t slots = m_MainMenuActivationsEmblemLabels.GetCount();
    const int32 points = GetAvailableActivationPoints();
    size_t i = 0;
    if (profile != nullptr && g_Balancing != nullptr) {
        for (const SBalancingPlayerEmblem& entry : *g_Balancing->GetPlayerEmblems()) {
            if (i == slots)
                break;
            if (entry.m_Costs == 0)
                continue;
            // The icon GUID identifies the emblem in the buy list and the owned set and also gives
            // its name text. m_Emblem supplies just the picture.
            m_EmblemBuyList.push_back(entry.m_IconGUID);
            const bool owned = profile->m_EmblemActivations.count(entry.m_IconGUID) != 0;
            m_MainMenuActivationsEmblemLabels[i]->SetVisible(true, true, false);
            CGUIWndLabel* name = m_MainMenuActivationsEmblemNames[i];
            name->SetTextGUID(entry.m_IconGUID, true);
            name->SetEnabled(!owned);
            SetPicture(m_MainMenuActivationsEmblemPictures[i], entry.m_Emblem);
            SetBuyButton(m_MainMenuActivationsEmblemBuyButtons[i], owned, points >= entry.m_Costs, entry.m_Costs);
            SetGreyed(m_MainMenuActivationsEmblemPictures[i], owned);
            ++i;
        }
    }
    for (; i < slots; ++i)
        m_MainMenuActivationsEmblemLabels[i]->SetVisible(false, true, false);
}

// --- The purchases -------------------------------------------------------------------------
// The handlers trust the buttons: only an affordable (and unlocked) item's
// button is enabled, and the spent points follow from the owned sets. An
// index outside the list buys nothing.

int32 CMainMenuListener::OnBuyOrnament(int32 index, const CGUIEventContext& /*context*/)
{
    int32 id = 0;
    if (m_Profiles != nullptr && BuyListEntry(m_OrnamentBuyList, index, id))
        m_Profiles->AddOrnamentActivation(id);
    // Runs after a refused index too. It rebuilds the very list the index refers to, so the id has
    // to be read before it.
    UpdateActivationsPage();
    return 1;
}

int32 CMainMenuListener::OnBuyPortrait(int32 index, const CGUIEventContext& /*context*/)
{
    int32 id = 0;
    if (m_Profiles != nullptr && BuyListEntry(m_PortraitBuyList, index, id))
        m_Profiles->AddPortraitActivation(id);
    UpdateActivationsPage();
    return 1;
}

int32 CMainMenuListener::OnBuyColor(int32 index, const CGUIEventContext& /*context*/)
{
    int32 id = 0;
    // The id is the colour's position in the balancing table, not a GUID as in the other three
    // tabs.
    if (m_Profiles != nullptr && BuyListEntry(m_ColorBuyList, index, id))
        m_Profiles->AddColorActivation(id);
    UpdateActivationsPage();
    return 1;
}

int32 CMainMenuListener::OnBuyEmblem(int32 index, const CGUIEventContext& /*context*/)
{
    int32 id = 0;
    if (m_Profiles != nullptr && BuyListEntry(m_EmblemBuyList, index, id))
        m_Profiles->AddEmblemActivation(id);
    UpdateActivationsPage();
    return 1;
}

int32 CMainMenuListener::OnUpdateActivationsDialog(const CGUIEventContext& /*context*/)
{
    UpdateActivationsPage();
    // MainMenuBase passes this result on to its caller, where -1 stands for an event without a
    // handler.
    return 1;
}
