// The marketplace menu: upgrade states and seen levels per island, the
// pyramid in the automatic and the manual mode, the details page, the bars
// easing toward their values, the beggar release as the beggars' question and
// the house upgrade command.

#include "menus/info/MarketplaceMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/ThirdMessageList.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/texttags/TagBuilders.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdlib>

// Serves the marketplace menu's events: handlers look up the selected object, take its owner and
// island, and turn the island's figures into visibility, texts and bar edges. The menu update
// first refreshes the upgrade states and the island's seen bits, then draws either the details
// page or the pyramid from them, so that order matters. Seen bits are only added here, which keeps
// a tier visible after its houses are gone. Clicks do not change the island directly: they post a
// command record or a question that carries one, and only for an object of the local player.
QUOR_OM_BASE_BODY(ObjectmenuMarketplaceBase, QUOR_MARKETPLACE_ELEMENTS, QUOR_MARKETPLACE_EVENTS)

namespace
{
constexpr int32 kResidenceCategory = 11;
constexpr int32 kOrientLevel = 4;
constexpr int32 kBeggarCooldown = 4;
constexpr int32 kLevelStreetBeggar = 1;
constexpr int32 kLevelHospice = 2;
constexpr int32 kLevelNomad = 4;
constexpr int32 kLevelPeasant = 7;
constexpr int32 kLevelCitizen = 8;
constexpr int32 kLevelPatrician = 9;
constexpr int32 kLevelNobleman = 10;
// Indexed by slot and shared by panels, amounts and bars: slot 1 is level 7, slot 5 is level 4.
// The visibility list in UpdateDetails relies on the same order.
constexpr int32 kSlotLevels[CMarketplaceMenuListener::kSlotCount] = {1, 7, 8, 9, 10, 4, 5};
// Positions match m_UpgradeStates, so step 3 asks the island about level 4.
constexpr int32 kStepLevels[CMarketplaceMenuListener::kStepCount] = {7, 8, 9, 4};
// The levels whose residents live in houses.
constexpr int32 kHouseLevels[] = {7, 8, 9, 10, 4, 5};

// Accepts null, so callers can pass a looked-up element on without testing it.
void Show(CGUIWnd* window, bool visible)
{
    if (window)
        window->SetVisible(visible, true, false);
}

void Enable(CGUIWnd* window, bool enabled)
{
    if (window)
        window->SetEnabled(enabled);
}

void SetNumber(CGUIWndLabel* label, int32 value)
{
    if (!label)
        return;
    CZQStringW text;
    text.Format(u"%d", value);
    label->SetText(text, false);
}

// Without balancing the length is 0, which ReleaseShareLeft reads as no cooldown.
int32 ReleaseCooldownLength()
{
    return g_pBalancing ? g_pBalancing->GetBeggars()->m_SoulhunterCooldown : 0;
}
} // namespace

// The engine may be null; the methods that reach for the world or the command link test it first.
CMarketplaceMenuListener::CMarketplaceMenuListener(CGameEngine* engine) : m_Engine(engine)
{
    // Index 4 is the button ending in 5: there is no fourth.
    m_MarketplaceActionbutton.SetElementNames({"MARKETPLACE_ACTIONBUTTON0", "MARKETPLACE_ACTIONBUTTON1",
                                               "MARKETPLACE_ACTIONBUTTON2", "MARKETPLACE_ACTIONBUTTON3",
                                               "MARKETPLACE_ACTIONBUTTON5"});
}

int32 CMarketplaceMenuListener::SlotLevel(int32 slot)
{
    return slot >= 0 && slot < kSlotCount ? kSlotLevels[slot] : -1;
}

int32 CMarketplaceMenuListener::StepLevel(int32 step)
{
    return step >= 0 && step < kStepCount ? kStepLevels[step] : -1;
}

// Works in whole percent. With a release at 1000, a length of 600 and now at 1150, 150 * 100 / 600
// is 25, so 75 remain.
int32 CMarketplaceMenuListener::ReleaseShareLeft(int32 lastRelease, int32 now, int32 length)
{
    if (lastRelease == -1 || length == 0)
        return 0;
    // 64 bits keep both the difference and the later product with 100 from overflowing.
    const int64 elapsed = int64 {now} - lastRelease;
    // A release later than the current time counts as no cooldown, like one that has run out.
    if (elapsed < 0 || elapsed > length)
        return 0;
    // The elapsed share is rounded down, so the rest stays above 0 until the full length has
    // passed: 599 of 600 gives 99 and leaves 1.
    return 100 - static_cast<int32>(std::min<int64>(elapsed * 100 / length, 100));
}

// Moves the edge about a fifth of the way per call. With left 10, right 60, value 50 of 100 and
// widths 20 to 120, the target width is 70, the distance 20, and the result 60 + 24 / 5 = 64.
int32 CMarketplaceMenuListener::EasedRight(int32 left, int32 right, int32 value, int32 maximum, int32 smallest,
                                           int32 largest)
{
    int32 target = smallest;
    // A maximum below 1 keeps the smallest width and avoids a division by zero.
    if (maximum >= 1) {
        const float scale = static_cast<float>(largest - smallest) / static_cast<float>(maximum);
        // The magnitude is used, so a negative income still gets a width of at least the smallest.
        target = static_cast<int32>(static_cast<float>(std::abs(value)) * scale + static_cast<float>(smallest));
    }
    int32 d = left + target - right;
    if (d == 0)
        return right;
    // Pushed past the target so that the fifth never rounds to nothing.
    d += d > 0 ? 4 : -4;
    // The step never overshoots: a distance of 1 becomes 5 / 5 = 1 and lands exactly on the
    // target, -1 likewise from the other side.
    return right + d / 5;
}

// Looks up without inserting, so asking about an unknown island gives 0 and leaves the map as it
// was.
int32 CMarketplaceMenuListener::GetSeenBits(int32 islandID) const
{
    const auto it = m_SeenLevels.find(islandID);
    return it == m_SeenLevels.end() ? 0 : it->second;
}

// Does not ask for the local player as owner, so other players' marketplaces can be displayed too.
// On null the out parameters may already be written; use them only after a non-null result.
CHandle* CMarketplaceMenuListener::ViewedObject(int32& player, CIsland*& island) const
{
    CGUIListenerHelper::SelectionIterator it;
    CHandle* object = CGUIListenerHelper::GetInstance().GetSelectedObject(it);
    if (!object)
        return nullptr;
    player = object->m_PlayerID;
    island = object->GetGameIsland();
    if (player < 0 || player > 7 || !island)
        return nullptr;
    return object;
}

// Both kinds stay false without a world.
CMarketplaceMenuListener::SResidenceKinds CMarketplaceMenuListener::ScanResidences(const CIsland& island,
                                                                                   int32 player) const
{
    SResidenceKinds kinds;
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return kinds;
    // The callback cannot end the walk, so once both kinds are found it returns early to spare the
    // handle lookups.
    island.ForEachObject(kResidenceCategory, player, [&](int32 hid) {
        if (kinds.m_Occident && kinds.m_Orient)
            return;
        // Engine-only objects resolve to nothing.
        const CHandle* residence = GetHandleByHID(hid, world);
        if (!residence)
            return;
        // Only level 4 counts as orient; a residence of any other level counts as occident.
        if (residence->GetBuildingLevel() == kOrientLevel)
            kinds.m_Orient = true;
        else
            kinds.m_Occident = true;
    });
    return kinds;
}

void CMarketplaceMenuListener::UpdateStates(const CIsland& island, int32 player)
{
    for (int32 step = 0; step < kStepCount; ++step) {
        const int32 level = kStepLevels[step];
        int32 upper = 0;
        int32 limit = 0;
        // The state is 2 only with a charge left and at least one house of the step's level, else
        // 1. The two limits are filled by the call but not used here.
        if (!island.GetUpgradeAllowance(level, player, upper, limit))
            m_UpgradeStates[step] = 0;
        else
            m_UpgradeStates[step] =
                island.GetUpgradeCharges(player, level) != 0 && island.CountPerLevelList(level, player) >= 1 ? 2 : 1;
    }
    // Creates the entry with 0 on the island's first update; the lines below only set bits.
    int32& seen = m_SeenLevels[island.GetIslandID()];
    // Residents of level 2 also set this bit, although slot 0 itself shows level 1 alone.
    if (island.GetResidents(player, kLevelStreetBeggar) + island.GetResidents(player, kLevelHospice) > 0)
        seen |= kSeenBeggars;
    if (island.CountPerLevelList(kLevelNomad, player) > 0)
        seen |= kSeenNomads;
    if (island.CountPerLevelList(kLevelPatrician, player) > 0 || island.CountPerLevelList(kLevelNobleman, player) > 0)
        seen |= kSeenPatricianHouses;
    const bool citizens = island.CountPerLevelList(kLevelCitizen, player) > 0;
    // Must follow the patrician test, whose bit it reads: patrician houses imply citizen houses,
    // so the backgrounds in UpdatePyramid never meet the one without the other.
    if (citizens || (seen & kSeenPatricianHouses) != 0)
        seen |= kSeenCitizenHouses;
    // Reads the state of step 1, so the loop above has to run first.
    if (citizens || m_UpgradeStates[1] != 0)
        seen |= kSeenCitizenTier;
}

void CMarketplaceMenuListener::UpdateDetails(const CIsland& island, int32 player, int32 seen)
{
    const SResidenceKinds kinds = ScanResidences(island, player);
    // In slot order. The occident panels open one tier ahead: the first level 8 house sets both
    // citizen bits and so shows slot 2 for level 8 and slot 3 for level 9.
    const bool shown[kSlotCount] = {
        (seen & kSeenBeggars) != 0,
        kinds.m_Occident || island.CountPerLevelList(kLevelPeasant, player) != 0,
        (seen & kSeenCitizenTier) != 0,
        (seen & kSeenCitizenHouses) != 0,
        (seen & kSeenPatricianHouses) != 0,
        kinds.m_Orient || island.CountPerLevelList(kLevelNobleman, player) != 0,
        (seen & kSeenNomads) != 0,
    };
    for (int32 n = 0; n < kSlotCount; ++n)
        Show(m_MarketplaceLevelPanel[static_cast<size_t>(n)], shown[n]);
}

void CMarketplaceMenuListener::UpdatePyramid(int32 player, const CIsland& island)
{
    const int32 seen = GetSeenBits(island.GetIslandID());
    const bool beggars = (seen & kSeenBeggars) != 0;
    const bool citizenHouses = (seen & kSeenCitizenHouses) != 0;
    const bool patricianHouses = (seen & kSeenPatricianHouses) != 0;
    // The bound is tested before the island is asked for the player's setting.
    const bool automatic = player < 8 && island.GetAutomaticUpgrade(player);
    // The button is pressed in for the manual mode, hence the negation.
    if (CGUIWndButton* material = m_MarketplaceBuildmaterial.Get())
        material->SetToggled(!automatic, false);
    const SResidenceKinds kinds = ScanResidences(island, player);
    // The envoy needs houses of both kinds now, but citizen houses only once seen.
    const bool envoy = kinds.m_Occident && kinds.m_Orient && citizenHouses;
    Show(m_MarketplacePyramidLeft.Get(), beggars);
    Show(m_MarketplacePyramidCenter.Get(), kinds.m_Occident);
    Show(m_MarketplacePyramidRight.Get(), kinds.m_Orient);
    // Indexes by position, not by name: position 0 of m_MarketplaceNoupgrade is the element ending
    // in 1.
    const auto at = [](auto& family, int32 n) { return family[static_cast<size_t>(n)]; };
    // Infos 1 and 2 always; 0, 3 and 4 by the seen levels; 5 and 6 with the orient.
    const bool infos[kSlotCount] = {beggars, true, true, citizenHouses, patricianHouses, kinds.m_Orient,
                                    kinds.m_Orient};
    for (int32 n = 0; n < kSlotCount; ++n)
        Show(at(m_MarketplaceInfo, n), infos[n]);
    // Button 0 releases beggars and is shown in both modes; the button of step k sits at k + 1.
    Show(at(m_MarketplaceActionbutton, 0), true);
    // Widgets keep their visibility between updates, so each branch must also hide what the other
    // one shows.
    if (automatic) {
        for (int32 k = 0; k < kStepCount; ++k) {
            Show(at(m_MarketplacePyramidStack, k), false);
            Show(at(m_MarketplaceNoupgrade, k), false);
            Show(at(m_MarketplaceInfoCharges, k), false);
            Show(at(m_MarketplaceActionbutton, k + 1), false);
        }
        // One of 1 to 3 is shown, by how far the city has come: 1 with neither bit, 2 with citizen
        // houses, 3 with patrician houses too. 4 and 5 exclude each other by the envoy.
        const bool backgrounds[6] = {beggars,          !citizenHouses && !patricianHouses,
                                     citizenHouses && !patricianHouses, citizenHouses && patricianHouses,
                                     !envoy,           envoy};
        for (int32 n = 0; n < 6; ++n)
            Show(at(m_MarketplaceAutobg, n), backgrounds[n]);
        Show(m_MarketplaceManualEnvoy.Get(), false);
        Show(m_MarketplaceManualEnvoyNoPatricians.Get(), false);
        // These boxes follow the steps: peasant 0, citizen 1, patrician 2, nomad 3, and are
        // enabled only where an upgrade is possible at once.
        for (int32 n = 0; n < 3; ++n)
            Enable(at(m_MarketplaceTooltipboxAutoPeasant, n), m_UpgradeStates[0] == 2);
        for (int32 n = 0; n < 2; ++n) {
            Enable(at(m_MarketplaceTooltipboxAutoCitizen, n), m_UpgradeStates[1] == 2);
            Enable(at(m_MarketplaceTooltipboxAutoNomad, n), m_UpgradeStates[3] == 2);
        }
        Enable(m_MarketplaceTooltipboxAutoPatrician.Get(), m_UpgradeStates[2] == 2);
    } else {
        for (int32 k = 0; k < kStepCount; ++k) {
            const int32 state = m_UpgradeStates[k];
            // State 0 shows the label in place of the button, 1 a disabled button, 2 a usable one.
            Show(at(m_MarketplaceNoupgrade, k), state == 0);
            CGUIWndButton* action = at(m_MarketplaceActionbutton, k + 1);
            Show(action, state != 0);
            Enable(action, state == 2);
            Show(at(m_MarketplaceInfoCharges, k), state != 0);
        }
        // The last two stacks follow the seen bits, not the upgrade states.
        const bool stacks[kStepCount] = {true, true, citizenHouses, patricianHouses};
        for (int32 k = 0; k < kStepCount; ++k)
            Show(at(m_MarketplacePyramidStack, k), stacks[k]);
        Show(m_MarketplaceManualEnvoy.Get(), envoy);
        Show(m_MarketplaceManualEnvoyNoPatricians.Get(), !envoy);
        for (int32 n = 0; n < 6; ++n)
            Show(at(m_MarketplaceAutobg, n), n == 0);
    }
    const int32 share = ReleaseShareLeft(island.GetCooldown(kBeggarCooldown), Now(), ReleaseCooldownLength());
    // Only residents of level 1 enable the release; those of level 2 do not.
    Enable(at(m_MarketplaceActionbutton, 0), share == 0 && island.GetResidents(player, kLevelStreetBeggar) > 0);
    CGUIWndCircularlyProgressBar* cooldown = m_ReleaseBeggarCooldown.Get();
    // The bar shows the elapsed part: a remaining share of 75 sets it to 25.
    if (cooldown && share > 0)
        cooldown->SetValue(100 - share);
    Show(cooldown, share > 0);
    Show(m_TooltipboxReleaseBeggars.Get(), share > 0);
}

int32 CMarketplaceMenuListener::OnUpdateMarketplaceMenu(const CGUIEventContext&)
{
    CGUIWndLabel* details = m_MarketplaceDetails.Get();
    const bool detailsOpen = details && details->IsVisible(true);
    int32 player = -1;
    CIsland* island = nullptr;
    if (!ViewedObject(player, island))
        return 1;
    UpdateStates(*island, player);
    if (detailsOpen)
        UpdateDetails(*island, player, GetSeenBits(island->GetIslandID()));
    else
        UpdatePyramid(player, *island);
    return 1;
}

// A missing toggle means the residents view.
bool CMarketplaceMenuListener::MoneyView()
{
    CGUIWndButton* toggle = m_MarketplaceSwitchDetailsView.Get();
    return toggle && toggle->IsToggled();
}

int32 CMarketplaceMenuListener::SlotValue(const CIsland& island, int32 player, int32 slot, bool money) const
{
    const int32 level = SlotLevel(slot);
    if (level < 0)
        return 0;
    return money ? island.GetLevelIncome(level, player) : island.GetResidents(player, level);
}

int32 CMarketplaceMenuListener::OnUpdateValues(const CGUIEventContext&)
{
    // The panels are switched before the selection is looked up, so the toggle works even with
    // nothing to display.
    const bool money = MoneyView();
    for (int32 n = 0; n < kSlotCount; ++n) {
        Show(m_MarketplaceResidentsPanel[static_cast<size_t>(n)], !money);
        Show(m_MarketplaceMoneyPanel[static_cast<size_t>(n)], money);
    }
    int32 player = -1;
    CIsland* island = nullptr;
    if (!ViewedObject(player, island))
        return 1;
    int32 income = 0;
    int32 residents = 0;
    for (int32 n = 0; n < kSlotCount; ++n) {
        // Both figures are written whichever view is active, since the totals need them and the
        // hidden panel must be current when it is switched in.
        const int32 amount = SlotValue(*island, player, n, true);
        income += amount;
        if (CGUIWndLabel* label = m_MarketplaceMoneyAmount[static_cast<size_t>(n)])
            label->SetText(FormatSignedAmount(amount, 3, 1), false);
        const int32 count = SlotValue(*island, player, n, false);
        residents += count;
        SetNumber(m_MarketplaceResidentsCount[static_cast<size_t>(n)], count);
    }
    if (CGUIWndLabel* sum = m_MarketplaceSummaryMoney.Get())
        sum->SetText(FormatSignedAmount(income, 3, 1), false);
    SetNumber(m_MarketplaceSummaryResidents.Get(), residents);
    int32 houses = 0;
    // Level 1 is not in the list, so beggars add to the residents but not to the houses.
    for (const int32 level : kHouseLevels)
        houses += island->CountPerLevelList(level, player);
    SetNumber(m_MarketplaceSummaryHouses.Get(), houses);
    return 1;
}

// Each event moves the sending bar by a single step, so the easing needs the event repeated.
int32 CMarketplaceMenuListener::OnUpdatePeopleBar(int32 slot, int32 smallest, int32 largest,
                                                  const CGUIEventContext& context)
{
    CGUIWnd* bar = context.m_Sender;
    int32 player = -1;
    CIsland* island = nullptr;
    if (!bar || !ViewedObject(player, island))
        return 1;
    const bool money = MoneyView();
    int32 maximum = 0;
    // All slots share one scale, so the largest value gets the largest width. Starting at 0, a
    // view without a positive value gives 0 and hence the smallest width.
    for (int32 n = 0; n < kSlotCount; ++n)
        maximum = std::max(maximum, SlotValue(*island, player, n, money));
    // Each slot owns two backgrounds: slot 2 uses 5 for people and 6 for money.
    const int32 base = 2 * slot + 1;
    // The clamp keeps the index valid, because the lookup runs before the range test on the slot.
    const bool peopleBar = bar == m_PeopleCountBar[static_cast<size_t>(std::clamp(slot, 0, kSlotCount - 1))] &&
                           slot >= 0 && slot < kSlotCount;
    // A sender that is not the slot's people bar is taken as its money bar.
    const bool active = money ? !peopleBar : peopleBar;
    const int32 background = active ? (money ? base + 1 : base) : -1;
    // The background doubles as the memory of the last state, so the order is changed only when
    // the view flips; the active bar then lies at 5, above the other at 4.
    if (bar->GetBackgroundIndex() != background) {
        bar->SetBackgroundIndex(background);
        bar->SetZOrder(active ? 5 : 4, true);
    }
    const RECT r = bar->GetRect(false);
    const int32 right = EasedRight(r.left, r.right, SlotValue(*island, player, slot, money), maximum, smallest, largest);
    if (right != r.right)
        bar->SetRect(r.left, r.top, right, r.bottom);
    return 1;
}

// Stricter than ViewedObject, as its result is the basis for commands. A non-null result also
// proves m_Engine non-null, which the callers rely on.
CHandle* CMarketplaceMenuListener::OwnSelectedObject() const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world || world->GetSelection().empty())
        return nullptr;
    CHandle* object = GetHandleByHID(world->GetSelection().front(), world);
    return object && object->m_PlayerID == m_Engine->m_CurPlayerID ? object : nullptr;
}

int32 CMarketplaceMenuListener::OnReleaseBeggars(const CGUIEventContext&)
{
    CHandle* object = OwnSelectedObject();
    CIsland* island = object ? object->GetGameIsland() : nullptr;
    if (!island)
        return 1;
    const int32 length = ReleaseCooldownLength();
    const int32 last = island->GetCooldown(kBeggarCooldown);
    // The cooldown is tested here as well, independently of the button's state.
    if (ReleaseShareLeft(last, Now(), length) > 0)
        return 1;
    const int32 local = m_Engine->m_CurPlayerID;
    const int32 profile = g_pBalancing ? g_pBalancing->GetBeggars()->m_BeggarProfileGUID : 0;
    // In these records the second number counts the values after it: five here, three in the next.
    const CCommandBlock release{kCmdBeggars, 5, island->GetIslandID(), 0, local, 0, -1};
    const CCommandBlock cancelled{kCmdBeggarsExpelCancelled, 3, kMessageBeggarsExpelCancelled, local, profile};
    CThirdMessageList* messages = m_Engine->GetThirdMessageList();
    if (!messages)
        return 1;
    // An earlier question is closed first, so repeated clicks do not pile up. Nothing is released
    // yet: both records travel with the new question.
    messages->CloseMessagesOf(kMessageBeggarsExpel);
    PostThirdPartyMessage(profile, messages, kMessageBeggarsExpel, release, cancelled, island->GetIslandID());
    return 1;
}

int32 CMarketplaceMenuListener::OnUpgradeResidenthouse(int32 level, const CGUIEventContext&)
{
    CHandle* object = OwnSelectedObject();
    CIsland* island = object ? object->GetGameIsland() : nullptr;
    if (!island)
        return 1;
    // Holding Shift sets the record's last value to 1.
    const bool repeat = Platform::IsKeyDown(Platform::VK_SHIFT);
    PostCommand({kCmdUpgrade, 4, island->GetIslandID(), m_Engine->m_CurPlayerID, level, repeat ? 1 : 0});
    return 1;
}

int32 CMarketplaceMenuListener::Now() const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    return world ? world->GetGameTime() : 0;
}

// Without an engine or a link the record is dropped silently.
void CMarketplaceMenuListener::PostCommand(const std::vector<int32>& record) const
{
    if (IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr)
        link->PostGameCommand(record);
}
