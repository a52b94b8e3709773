// Residents, city status, taxes and income of the players 0..7 on an island.
// All integer rules: percentages truncate towards zero, sums run in 64 bits.

#include "Game/Island/Island.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/SharedRecords.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Keeps the head counts and morale sums of a city, and derives its status, tax percentages and
// income from them. ChangeResidents is the path for a change in people: it updates the tables,
// compares the city status before and after, and sends the messages. New supply figures enter
// through SetSupplyValues or SetSupplyQuote, which store them and run SetTaxScrewPin again, so
// that GetTaxForStep works out the tax from current data and the houses are refreshed. GetIncome
// later reads that tax, and PayBalance books the net result for the player. The shared state is
// m_LevelTables, indexed by table, level and player, while the methods differ in whether level or
// player comes first.
constexpr int32 kCitySmall = 0;
constexpr int32 kCityExtraLarge = 1;
constexpr int32 kStatusCount = 10;
constexpr int32 kStatusMetropolis = 8;
constexpr int32 kMessageMetropolis = 101;
constexpr int32 kMessageBeggarBonus = 302018;
constexpr int32 kMessageAmbassadorBonus = 302019;
constexpr int32 kLevelOutlaw = 0;
constexpr int32 kLevelStreetBeggar = 1;
constexpr int32 kLevelAmbassador = 5;
constexpr int32 kFirstBeggarLevel = 4;
constexpr int32 kNoCityNameText = 140038;
// The "MoraleBlocker" caps, in the order of their names.
enum EMoraleBlocker : int32 {
    BLOCKER_CRITICAL_MISSING = 0,
    BLOCKER_BURNING = 1,
    BLOCKER_INFECTED = 2,
    BLOCKER_SANDSTORM = 3,
    BLOCKER_ENEMY_MILITARY = 4,
    BLOCKER_DEMAND_MISSING = 5,
};

// Guards the tables that exist for resident players; IsSlotValue is the check for arrays with one
// entry per player slot, such as the city names.
bool IsResidentPlayer(int32 player) { return player >= 0 && player < CIsland::RESIDENT_PLAYER_COUNT; }
bool IsLevel(int32 level) { return level >= 0 && level < CIsland::LEVEL_COUNT; }
bool IsSlotValue(int32 player) { return player >= 0 && player < CIsland::PLAYER_COUNT; }

// The five "DemandQuoteFactor" values of a level.
void QuoteFactors(const SBalancingTaxData& tax, int32 factors[5])
{
    // The factors belong to tax rates of 0, 25, 50, 75 and 100 percent. GetQuoteAfterTaxes reads
    // the line between two neighbours forwards and GetTaxForStep reads it backwards, so both
    // depend on this order.
    factors[0] = tax.m_DemandQuoteFactor0;
    factors[1] = tax.m_DemandQuoteFactor25;
    factors[2] = tax.m_DemandQuoteFactor50;
    factors[3] = tax.m_DemandQuoteFactor75;
    factors[4] = tax.m_DemandQuoteFactor100;
}

CZQStringW TextOf(int32 guid)
{
    CGUICore* gui = CGUICore::GetInstance();
    CTextEngine* texts = gui ? gui->GetTextEngine() : nullptr;
    return texts ? texts->GetText(static_cast<uint32>(guid)) : CZQStringW();
}

CGameMessage PlayerMessage(int32 textID, int32 player, int32 island)
{
    CGameMessage message;
    message.m_MsgId = textID;
    message.m_playerID = player;
    message.m_islandID = island;
    return message;
}

} // namespace

// --- Residents --------------------------------------------------------------------------

int32 CIsland::GetResidents(int32 player, int32 level) const
{
    if (!IsResidentPlayer(player))
        return 0;
    // A negative level asks for the total. That total leaves out level 0, because ChangeResidents
    // adds to it from level 1 upwards.
    if (level < 0)
        return m_ResidentCount[player];
    return IsLevel(level) ? m_LevelTables[LEVEL_RESIDENT_COUNT][level][player] : 0;
}

bool CIsland::MeetsRequirement(int32 goal, int32 player) const
{
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    const CPlayer* record = engine && IsSlotValue(player) ? engine->GetPlayer(player) : nullptr;
    return record && record->MeetsResidentRequirement(goal, this, player);
}

bool CIsland::MeetsStatusRequirements(int32 player, int32 status, bool& a, bool& b) const
{
    // Both results are cleared before the range check, so a caller sees false for a bad status or
    // absent balancing data. The first flag is the occident goal, the second the orient goal, and
    // either one is enough to hold the status.
    a = false;
    b = false;
    if (!g_pBalancing || status < 0 || status >= kStatusCount)
        return false;
    const SBalancingCitylevel* level = g_pBalancing->GetCitylevel(status);
    a = MeetsRequirement(level->m_IntermediateLevelOccident, player);
    b = MeetsRequirement(level->m_IntermediateLevelOrient, player);
    return a || b;
}

int32 CIsland::GetCityStatus(int32 player, int32* textGUID) const
{
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    // An unknown player counts as status 1, while a known player who meets no status gets 0. In
    // both cases textGUID stays untouched, so callers set it beforehand.
    if (!IsSlotValue(player) || !engine || !engine->GetPlayer(player))
        return 1;
    // Without a marketplace or a monument the city is a camp whatever its people.
    const bool hasCentre = !m_BuildingLists[CATEGORY_MARKETPLACE][player].empty() ||
                           !m_BuildingLists[CATEGORY_MONUMENT][player].empty();
    // Runs from the highest status down, so the first match is the best one. Without a centre the
    // loop tests status 0 alone.
    for (int32 status = hasCentre ? kStatusCount - 1 : 0; status >= 0; --status) {
        bool a = false;
        bool b = false;
        if (!MeetsStatusRequirements(player, status, a, b))
            continue;
        if (textGUID) {
            const SBalancingCitylevel* level = g_pBalancing->GetCitylevel(status);
            *textGUID = a && b ? level->m_MixedName : b ? level->m_OrientName : level->m_OccidentName;
        }
        return status;
    }
    return 0;
}

// delta is the change in people and factor the morale of each of them, so LEVEL_MORALE holds a
// sum, not an average. Ten residents of morale 4 add 40. People who leave must be taken off with
// the morale they were last counted with, or the sum drifts away from the head count.
void CIsland::ChangeResidents(int32 player, int32 level, int32 delta, int32 factor)
{
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    CPlayer* record = engine && IsResidentPlayer(player) ? engine->GetPlayer(player) : nullptr;
    if (!record || !IsLevel(level))
        return;
    const bool local = engine->m_CurPlayerID == player;
    // 1.
    const int32 before = GetCityStatus(player);
    // The goals are read before any table changes; taken later, they would equal the new ones and
    // no change would show.
    bool a0 = false;
    bool b0 = false;
    MeetsStatusRequirements(player, before, a0, b0);
    // 2.-4.
    if (level >= 1) {
        m_ResidentCount[player] += delta;
        // The level is marked as reached even if no message is set for it, so the announcement is
        // tried once per level and just for the local player.
        if (local && delta >= 1 && !m_ResidentLevelReached[level]) {
            m_ResidentLevelReached[level] = 1;
            const int32 message = g_pGUIBalancing ? g_pGUIBalancing->GetResidentLevelReachedMessage(level) : 0;
            if (message != 0)
                m_World->QueueGameMessage(PlayerMessage(message, player, m_IslandID));
        }
    }
    m_LevelTables[LEVEL_RESIDENT_COUNT][level][player] += delta;
    m_LevelTables[LEVEL_MORALE][level][player] += delta * factor;
    m_World->AddResidentTotal(player, delta);
    if (m_LevelTables[LEVEL_RESIDENT_COUNT][level][player] > 0)
        m_World->NoteResidentLevelEver(player, level);
    // 5.
    const int32 after = GetCityStatus(player);
    bool a1 = false;
    bool b1 = false;
    MeetsStatusRequirements(player, after, a1, b1);
    // m_HighestCityStatus still holds the old peak here, as it is raised further down. A change in
    // either goal is enough to notify, even when the status itself does not rise.
    if (after > m_HighestCityStatus[player] || a1 != a0 || b1 != b0) {
        // Picks the side that is new. If the occident goal was met before and both are met now,
        // the orient goal is the news and the sender is looked up with 1. If neither was met
        // before and both are now, the occident side wins and the lookup uses 2.
        const bool occident = a1 && !(b1 && a0);
        const int32 sender = engine->FindPlayerByValue(occident ? 2 : 1);
        if (sender >= 0)
            m_World->SendCityStatusNotification(sender, player, after, m_IslandID);
        // Does not depend on a sender having been found.
        if (after == kStatusMetropolis)
            m_World->SendGameMessage(kMessageMetropolis, player, -1);
    }
    // 6. TODO: searched "product-level unlocks" and "unlock refresh": the world manager's refresh
    // of them is only named, and the players keep no such unlocks, so no refresh is made.
    m_HighestCityStatus[player] = std::max(m_HighestCityStatus[player], after);
    record->NoteCityStatus(after);
    // 7.
    if (level > m_CurLevel[player]) {
        m_CurLevel[player] = level;
    } else if (level == m_CurLevel[player] && m_LevelTables[LEVEL_RESIDENT_COUNT][level][player] == 0) {
        // The top level has just emptied, so the next lower level with people takes its place. If
        // level 5 empties, 4 is empty and 3 is lived in, the result is 3. Level 0 is not searched,
        // and 0 means that no level from 1 up is left.
        int32 highest = 0;
        for (int32 lower = level - 1; lower >= 1 && highest == 0; --lower)
            if (m_LevelTables[LEVEL_RESIDENT_COUNT][lower][player] != 0)
                highest = lower;
        m_CurLevel[player] = highest;
    }
    // 8. View state of the local player.
    if (!local)
        return;
    // The peak is raised before the message is looked up, so a status without a message is not
    // tried again. The second GetCityStatus call is there to fetch the name text.
    if (after > m_HighestCityStatusEver) {
        m_HighestCityStatusEver = after;
        int32 text = 0;
        GetCityStatus(player, &text);
        const int32 message = g_pBalancing ? g_pBalancing->GetCitylevel(after)->m_LevelReachedMessage : 0;
        if (message != 0) {
            CGameMessage reached = PlayerMessage(message, player, -1);
            reached.m_GUID = text;
            m_World->QueueGameMessage(reached);
        }
    }
    // The bonus is asked for after the counts above were changed, so the arrival that first earns
    // it triggers the message. The flag sits in the world, which keeps the message from being
    // repeated by another island.
    if (level == kLevelAmbassador && !m_World->m_AmbassadorBonusUpgradeRightsMessageSent &&
        m_World->GetAmbassadorUpgradeRightBonus(player) > 0) {
        m_World->QueueGameMessage(PlayerMessage(kMessageAmbassadorBonus, player, -1));
        m_World->m_AmbassadorBonusUpgradeRightsMessageSent = true;
    }
    if (level == kLevelStreetBeggar && !m_World->m_BeggarBonusUpgradeRightsMessageSent &&
        GetBeggarUpgradeRightBonus(player) > 0) {
        m_World->QueueGameMessage(PlayerMessage(kMessageBeggarBonus, player, -1));
        m_World->m_BeggarBonusUpgradeRightsMessageSent = true;
    }
}

int32 CIsland::GetCurrentLevel(int32 player, bool nomadLine) const
{
    if (!IsResidentPlayer(player))
        return 1;
    if (!nomadLine)
        return m_CurLevel[player];
    // On the nomad line the level follows from who lives here now: 5 before 4, and 1 if neither
    // has residents.
    if (GetResidents(player, kLevelAmbassador) > 0)
        return 5;
    return GetResidents(player, 4) > 0 ? 4 : 1;
}

int32 CIsland::GetSatisfaction(int32 level, int32 player) const
{
    const int32 residents = GetLevelValue(LEVEL_RESIDENT_COUNT, player, level);
    if (residents == 0)
        return 0;
    // Adding half the head count rounds to the nearest step: 3 residents with a morale sum of 8
    // give (8 + 1) / 3 = 3.
    return (GetLevelValue(LEVEL_MORALE, player, level) + residents / 2) / residents;
}

int32 CIsland::GetLevelRating(int32 player, int32 level) const
{
    const int32 residents = GetLevelValue(LEVEL_RESIDENT_COUNT, player, level);
    // Unlike GetSatisfaction, which tests for exactly zero, this also answers 0 for a negative
    // count.
    if (residents <= 0)
        return 0;
    return (GetLevelValue(LEVEL_MORALE, player, level) + residents / 2) / residents;
}

int32 CIsland::GetAverageSatisfaction(int32 player) const
{
    // A city without people reports the middle value 3, not 0.
    if (!IsResidentPlayer(player) || m_ResidentCount[player] <= 0)
        return 3;
    int64 sum = 0;
    // Starts at level 1 because m_ResidentCount leaves level 0 out as well; sum and divisor must
    // cover the same people.
    for (int32 level = 1; level < LEVEL_COUNT; ++level)
        sum += m_LevelTables[LEVEL_MORALE][level][player];
    const int64 residents = m_ResidentCount[player];
    return static_cast<int32>(std::clamp<int64>((sum + residents / 2) / residents, 1, 5));
}

std::pair<int32, int32> CIsland::GetPlayerCounterPair(int32 player) const
{
    return {GetRangeCombatTroopCount(player), GetCloseCombatTroopCount(player)};
}

void CIsland::SetLevelSetting(int32 player, int32 level, int32 value) { SetTaxScrewPin(player, level, value); }

// --- Taxes ------------------------------------------------------------------------------

int32 CIsland::GetTaxForStep(int32 player, int32 level, int32 step, bool preview) const
{
    // Answers which tax percentage the supply still carries at the given morale step: 100 if the
    // step is held whatever the tax, 0 if it is out of reach. In between, the step is turned into
    // a needed supply and the tax curve is read backwards.
    if (!IsResidentPlayer(player) || !IsLevel(level))
        return 0;
    const int32 missing = m_LevelTables[LEVEL_MORALE_DEMANDS_MISSING][level][player];
    // A negative value is a net bonus and lowers the supply needed further down.
    const int32 malus = m_LevelTables[LEVEL_MORALE_MALUS][level][player] - m_LevelTables[LEVEL_MORALE_BONUS][level][player];
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    const CPlayer* record = engine ? engine->GetPlayer(player) : nullptr;
    int32 high = record ? record->m_maxMorale : 5;
    const int32 low = record ? record->m_minMorale : 1;
    // Each full 100 of net malus takes one step off the top: 250 lowers a maximum of 5 to 3.
    if (malus >= 100)
        high -= malus / 100;
    // Without balancing data nothing caps the step and no quota is known.
    static const int32 s_NoCaps[6] = {5, 5, 5, 5, 5, 5};
    // The caps are indexed by EMoraleBlocker and a step is refused if it lies above its cap, so
    // the substitute value 5 blocks none of the steps 1 to 5.
    const int32* caps = g_pBalancing ? g_pBalancing->GetMaxMorale(level)->m_Limits : s_NoCaps;
    CHandle* selected = nullptr;
    const CPropertyResidenceBuilding* residence = nullptr;
    // A preview also takes the selected building's own troubles into account. SetTaxScrewPin and
    // SetTax pass false, so a stored tax does not depend on what the player has selected.
    if (preview && m_World) {
        selected = dynamic_cast<CHandle*>(m_World->GetFirstSelected());
        residence = selected ? dynamic_cast<const CPropertyResidenceBuilding*>(
                                   selected->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                             : nullptr;
        if (residence)
            high = std::min(high, residence->GetMoraleBuildingDemandCap());
    }
    if (missing != 0 && high >= caps[BLOCKER_DEMAND_MISSING])
        high = caps[BLOCKER_DEMAND_MISSING];
    // Tested before the upper limit: a step at or below the player's minimum gives 100 even if the
    // caps pushed the maximum below it.
    if (low >= step)
        return 100;
    if (high < step)
        return 0;
    if (selected) {
        // The entries must stay in the order of EMoraleBlocker, since one index reads both this
        // array and the caps. BLOCKER_DEMAND_MISSING is left out because it has already lowered
        // the maximum above.
        const bool conditions[] = {
            residence && residence->GetCriticalMissing() != 0, selected->IsBurning(),
            residence && residence->IsInfected(),
            (selected->m_HandleEffects & 1) != 0,
            m_World->IsBlockedByOtherPlayers(player, selected->GetPropertyData(), selected->m_Position.m_x,
                                             selected->m_Position.m_z, m_IslandID, false)};
        for (int32 condition = BLOCKER_CRITICAL_MISSING; condition <= BLOCKER_ENEMY_MILITARY; ++condition)
            if (conditions[condition] && step > caps[condition])
                return 0;
    }
    // The supply needed for the step, rounded up to a whole percent. Without malus, step 3 needs
    // 303 / 4 = 75, step 4 needs 100 and step 5 needs 125; a malus of 10 raises step 4 to 103.
    const int32 t = (step * 100 + malus + 3) / 4;
    // A large bonus can bring the need down to nothing; leaving here also keeps the next division
    // away from zero.
    if (t <= 0)
        return 100;
    // The supply relative to the need: a quote of 90 at step 3 gives 9000 / 75 = 120.
    const int32 q = static_cast<int32>(static_cast<int64>(m_LevelTables[LEVEL_GOODS_SUPPLY_QUOTE][level][player]) * 100 / t);
    int32 factors[5] = {};
    if (g_pBalancing)
        QuoteFactors(*g_pBalancing->GetTaxData(level), factors);
    for (int32 i = 0; i < 4; ++i) {
        // A flat stretch has no single tax for a quote and would divide by zero. Without balancing
        // data all five factors are 0, so each stretch is skipped and the result is 0.
        if (factors[i] == factors[i + 1])
            continue;
        // Reads one stretch backwards and accepts the result if it falls inside that stretch. With
        // factors 50, 75, 100, 125, 150 and q = 110, the third stretch gives 50 + (250 + 24) / 25
        // = 60, which lies in 50..75. GetQuoteAfterTaxes turns a tax of 60 back into the factor
        // 110.
        const int32 r = i * 25 + ((q - factors[i]) * 25 + 24) / (factors[i + 1] - factors[i]);
        if (r >= i * 25 && r <= i * 25 + 25)
            return r;
        // Supply beyond the end of the curve carries the full tax. With the same factors, q = 200
        // gives 150 here and becomes 100.
        if (i == 3 && r > 100)
            return 100;
    }
    return 0;
}

void CIsland::SetTaxScrewPin(int32 player, int32 level, int32 step)
{
    if (!IsResidentPlayer(player) || !IsLevel(level))
        return;
    m_LevelTables[LEVEL_TAX_SCREW_PIN][level][player] = step;
    // Pin 0 stands for a tax set by hand, so the stored percentage stays as it is.
    if (step == 0)
        return;
    int32 tax = 0;
    // Falls back step by step until one allows a tax above 0. The pin keeps the wanted step, so a
    // later supply update tries that step again first.
    for (int32 k = step; k >= 1 && tax == 0; --k)
        tax = GetTaxForStep(player, level, k, false);
    m_LevelTables[LEVEL_TAX][level][player] = std::clamp(tax, 0, 100);
    RefreshResidences(level, player);
}

void CIsland::SetTax(bool stepFlag, int32 player, int32 level, int32 percent, bool adjust)
{
    if (!IsResidentPlayer(player) || !IsLevel(level))
        return;
    (void)adjust;
    if (!stepFlag) {
        // With the pin at 0, later supply updates leave the percentage alone.
        m_LevelTables[LEVEL_TAX_SCREW_PIN][level][player] = 0;
    } else {
        // Looks for the highest step whose tax lies above the wanted percentage. If steps 5, 4 and
        // 3 allow 0, 30 and 55 and 40 is wanted, step 3 is pinned and the tax becomes 55, not 40.
        for (int32 k = 5; k >= 1; --k)
            if (GetTaxForStep(player, level, k, false) > percent) {
                SetTaxScrewPin(player, level, k);
                return;
            }
        // No step allows more than was asked, so the lowest is pinned; the lines below then put
        // the asked percentage in place of the tax of step 1.
        SetTaxScrewPin(player, level, 1);
    }
    m_LevelTables[LEVEL_TAX][level][player] = std::clamp(percent, 0, 100);
    RefreshResidences(level, player);
}

void CIsland::RefreshResidences(int32 level, int32 player)
{
    if (!m_World)
        return;
    // Walks the island's own list by reference, so UpdateMorale must not add houses to it or
    // remove them. A number without a living handle or without a residence property is passed
    // over.
    for (const int32 hid : GetResidenceBuildingList(level, player)) {
        CHandle* building = GetHandleByHID(hid, m_World);
        if (auto* residence = building ? dynamic_cast<CPropertyResidenceBuilding*>(
                                             building->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                                       : nullptr)
            residence->UpdateMorale();
    }
}

int32 CIsland::GetQuoteAfterTaxes(int32 level, int32 player) const
{
    if (!IsResidentPlayer(player) || !IsLevel(level) || !g_pBalancing)
        return 0;
    const int32 tax = m_LevelTables[LEVEL_TAX][level][player];
    // The upper bound 3 lets a tax of 100 use the last stretch, where it lands exactly on the
    // fifth factor.
    const int32 i = std::clamp(tax / 25, 0, 3);
    int32 factors[5];
    QuoteFactors(*g_pBalancing->GetTaxData(level), factors);
    // Interpolates the factor for the tax. A tax of 60 between factors 100 and 125 gives 100 + 10
    // * 25 / 25 = 110, and a quote of 99 then becomes 90.
    const int32 factor = factors[i] + (tax - i * 25) * (factors[i + 1] - factors[i]) / 25;
    if (factor <= 0)
        return 100;
    return static_cast<int32>(static_cast<int64>(m_LevelTables[LEVEL_GOODS_SUPPLY_QUOTE][level][player]) * 100 / factor);
}

int32 CIsland::GetIncome(int32 level, int32 player) const
{
    if (!IsResidentPlayer(player) || !IsLevel(level) || !g_pBalancing)
        return 0;
    const int64 c = m_LevelTables[LEVEL_RESIDENT_COUNT][level][player];
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    const CPlayer* record = engine ? engine->GetPlayer(player) : nullptr;
    if (c == 0 || !record)
        return 0;
    const int32 k = g_pBalancing->GetTaxUpgradePercent(level, m_PlayerUpgrades[player].GetFeatures());
    const int32 small = g_pBalancing->GetCitysize(level, kCitySmall);
    const int32 large = g_pBalancing->GetCitysize(level, kCityExtraLarge);
    // Below the small size both brackets are the small one, from the large size on both are the
    // large one, and between them the rate is interpolated from one to the other.
    const int32 lowerBracket = c >= large ? kCityExtraLarge : kCitySmall;
    const int32 upperBracket = c >= small ? kCityExtraLarge : kCitySmall;
    const SBalancingTaxData* tax = g_pBalancing->GetTaxData(level);
    int64 low = tax->m_TaxPerMinuteAnd100Residents[lowerBracket];
    int64 high = tax->m_TaxPerMinuteAnd100Residents[upperBracket];
    // Bonuses are added to both ends before interpolating, so they scale with the city size like
    // the base rate.
    for (const SBalancingTaxBonus& bonus : tax->m_TaxBonus)
        if (MeetsRequirement(bonus.m_LevelReached, player)) {
            low += bonus.m_BonusTax[lowerBracket];
            high += bonus.m_BonusTax[upperBracket];
        }
    if (low == 0)
        return 0;
    const int64 lowerCount = lowerBracket == kCitySmall ? small : large;
    const int64 upperCount = upperBracket == kCitySmall ? small : large;
    // std::clamp needs an upper bound that is not below the lower one, hence the maximum of the
    // two sizes.
    const int64 cc = std::clamp<int64>(c, small, std::max(small, large));
    // With sizes 100 and 500, rates 200 and 400 and 300 residents, this gives 200 + 200 * 200 /
    // 400 = 300. Equal counts mean a single bracket and would divide by zero.
    const int64 v = lowerCount != upperCount ? low + (cc - lowerCount) * (high - low) / (upperCount - lowerCount) : low;
    const int64 t = m_LevelTables[LEVEL_TAX][level][player];
    // The weight is 100 at a tax of 50 and bends there. With m_TaxFactor0 at 40, a tax of 25 gives
    // 40 + 60 * 25 / 50 = 70.
    const int64 w = t <= 50 ? tax->m_TaxFactor0 + (100 - tax->m_TaxFactor0) * t / 50
                            : 100 + (t - 50) * (tax->m_TaxFactor100 - 100) / 50;
    // The rate is per 100 residents and the weight is a percentage, hence the division by 10000
    // with half of it added for rounding. 300 residents, rate 300 and weight 100 give 900, and an
    // upgrade percentage of 110 makes it 990.
    int64 income = (c * v * w + 5000) / 10000 * k / 100;
    // Computer players are scaled by their profile; a multiplier of 60 leaves the income
    // unchanged.
    if (record->m_Type == PLAYERTYPE_COMPUTER)
        if (const CProfileDataContainer* profile = record->GetProfileData())
            if (const CProfileDataBuild* build = profile->GetBuild())
                income = income * (build->GetTaxMultiplier() + 40) / 100;
    // An amount that was rounded away still counts as 1 in the direction of the rate, so an
    // inhabited level with a nonzero rate does not drop to 0.
    if (income == 0)
        return v > 0 ? 1 : v < 0 ? -1 : 0;
    return static_cast<int32>(income);
}

int32 CIsland::GetTotalIncome(int32 player) const
{
    if (!IsSlotValue(player))
        return -1;
    int32 total = 0;
    for (int32 level = 0; level < LEVEL_COUNT; ++level)
        total += GetIncome(level, player);
    return total;
}

int32 CIsland::GetWholeMaintenance(int32 kind, int32 player) const
{
    if (!IsResidentPlayer(player))
        return -1;
    // The amounts carry 12 fractional bits, so the shift divides by 4096: 10240 reads as 2.
    if (kind >= 0 && kind < MAINTENANCE_COUNT)
        return static_cast<int32>(m_Maintenance[kind][player] >> 12);
    if (kind < 0)
        return 0;
    // A kind of MAINTENANCE_COUNT or above asks for the total. Each amount is cut before adding,
    // so the total equals the sum of the single answers: two kinds of 6144 give 1 + 1 = 2, not 3.
    int64 total = 0;
    for (int32 each = 0; each < MAINTENANCE_COUNT; ++each)
        total += m_Maintenance[each][player] >> 12;
    return static_cast<int32>(total);
}

void CIsland::PayBalance(int32 player, int32 milliseconds)
{
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    CPlayer* record = engine && IsSlotValue(player) ? engine->GetPlayer(player) : nullptr;
    if (!record)
        return;
    const int64 income = GetTotalIncome(player);
    const int64 upkeep = GetWholeMaintenance(MAINTENANCE_COUNT, player);
    // The balance is meant per 15 seconds and is booked in 256ths. A net 60 over 1000 ms adds 60 *
    // 1000 * 256 / 15000 = 1024, which is 4 whole units.
    record->AddResourceRaw(0, (income - upkeep) * milliseconds * 256 / 15000);
}

void CIsland::SetSupplyQuote(int32 player, int32 level, int32 quote)
{
    if (!IsResidentPlayer(player) || !IsLevel(level))
        return;
    m_LevelTables[LEVEL_GOODS_SUPPLY_QUOTE][level][player] = quote;
    // Setting the pin to its own value looks idle but works out the tax again from the new quote,
    // which therefore has to be stored first.
    SetTaxScrewPin(player, level, m_LevelTables[LEVEL_TAX_SCREW_PIN][level][player]);
}

void CIsland::SetSupplyValues(int32 player, int32 level, int32 quote, int32 missing, int32 malus, int32 bonus,
                              int32 demandsMissing)
{
    if (!IsResidentPlayer(player) || !IsLevel(level))
        return;
    // The values are all stored before the one call that evaluates them; otherwise the tax would
    // come from a mix of old and new figures.
    m_LevelTables[LEVEL_GOODS_SUPPLY_QUOTE][level][player] = quote;
    m_LevelTables[LEVEL_MISSING_GOODS][level][player] = missing;
    m_LevelTables[LEVEL_MORALE_MALUS][level][player] = malus;
    m_LevelTables[LEVEL_MORALE_BONUS][level][player] = bonus;
    m_LevelTables[LEVEL_MORALE_DEMANDS_MISSING][level][player] = demandsMissing;
    SetTaxScrewPin(player, level, m_LevelTables[LEVEL_TAX_SCREW_PIN][level][player]);
}

int32 CIsland::GetExpectedStreetBeggars(int32 player) const
{
    if (!IsResidentPlayer(player) || m_ResidentCount[player] == 0 || !g_pBalancing)
        return 0;
    const SBalancingBeggars* beggars = g_pBalancing->GetBeggars();
    int32 expected = 0;
    // Each level is truncated by itself: 3 percent of 250 residents adds 7.
    for (int32 level = kFirstBeggarLevel; level < LEVEL_COUNT; ++level)
        expected += static_cast<int32>(static_cast<int64>(beggars->m_BeggarPercent[level]) *
                                       m_LevelTables[LEVEL_RESIDENT_COUNT][level][player] / 100);
    // People already on level 0 or in a hospice are taken off, so the result turns negative when
    // there are more of them than expected.
    return expected - m_LevelTables[LEVEL_RESIDENT_COUNT][kLevelOutlaw][player] - GetHospiceBeggars(player);
}

// --- City names and cooldowns -------------------------------------------------------------

void CIsland::SetCityName(int32 player, const CZQStringW& name, bool temporary)
{
    if (!IsSlotValue(player) || !CWorldManager::AcceptsCityName(name))
        return;
    m_CityName[player] = name;
    m_temporaryCityName[player] = temporary ? 1 : 0;
    // The warehouse carries the same name as the city, so both are changed together.
    if (CHandle* warehouse = m_World ? GetHandleByHID(GetWarehouseHID(player), m_World) : nullptr)
        warehouse->SetHandleName(name);
}

bool CIsland::SetCheckedCityName(int32 player, const CZQStringW& name)
{
    if (!IsSlotValue(player) || !CWorldManager::AcceptsCityName(name))
        return false;
    // SetCityName reports nothing, which is why the name is checked here first; a name entered
    // this way is permanent.
    SetCityName(player, name, false);
    return true;
}

void CIsland::EnsureCityName(CHandle* object)
{
    if (!object)
        return;
    const int32 owner = object->m_PlayerID;
    if (!IsSlotValue(owner) || owner == CHandle::kNeutralPlayer)
        return;
    // A permanent name is kept; an empty or temporary one gives way to the object's default name,
    // which is then stored as permanent.
    if (!m_CityName[owner].IsEmpty() && m_temporaryCityName[owner] == 0)
        return;
    CZQStringW name;
    CHandle::AssignDefaultName(object, name);
    SetCityName(owner, name, false);
}

CZQStringW CIsland::GetDisplayCityName() const
{
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    const int32 local = engine ? engine->m_CurPlayerID : -1;
    if (IsSlotValue(local) && !m_CityName[local].IsEmpty())
        return m_CityName[local];
    int32 best = -1;
    // The strict comparison leaves a tie with the lower player number.
    for (int32 player = 0; player < RESIDENT_PLAYER_COUNT; ++player)
        if (m_ResidentCount[player] > 0 && (best < 0 || m_ResidentCount[player] > m_ResidentCount[best]))
            best = player;
    if (best >= 0 && !m_CityName[best].IsEmpty())
        return m_CityName[best];
    // Starts afresh, since this second round ranks by objects owned and covers all player slots.
    // It is also reached when the player with the most residents has no city name.
    best = -1;
    for (int32 player = 0; player < PLAYER_COUNT; ++player)
        if (CountObjects(player) > 0 && (best < 0 || CountObjects(player) > CountObjects(best)))
            best = player;
    if (best >= 0 && !m_CityName[best].IsEmpty())
        return m_CityName[best];
    return TextOf(kNoCityNameText);
}

int32 CIsland::GetCooldownSecondsLeft(int32 index) const
{
    if (index < 0 || index >= COOLDOWN_COUNT || !g_pBalancing)
        return 0;
    const int32 start = m_Cooldown[index];
    const int32 duration = index == 0                ? g_pBalancing->GetTransporter()->m_QuickTransportCooldown
                           : index == 4              ? g_pBalancing->GetBeggars()->m_SoulhunterCooldown
                                                     : g_pBalancing->GetTournament()->m_TournamentCooldown;
    const int32 elapsed = Now() - start;
    // A start of -1 means that nothing is running. A start that lies in the future also counts as
    // finished.
    if (start == -1 || duration == 0 || elapsed < 0 || elapsed > duration)
        return 0;
    // Times are in milliseconds and the result is cut to whole seconds: 500 ms into a cooldown of
    // 60000 shows 59, and the last 999 ms show 0.
    return (duration - elapsed) / 1000;
}

int32 CIsland::GetRequirementGatedValue(int32 level, int32 product, int32 player) const
{
    if (!IsSlotValue(player) || !IsLevel(level) || product < 0 || product >= kWareCount || !g_pBalancing)
        return 0;
    // A product has no efficiency for a level until the player has met the product's own goal on
    // this island.
    const int32 goal = g_pBalancing->GetProductLevel(product)->m_EfficientFromIntermediatelevel;
    return MeetsRequirement(goal, player) ? g_pBalancing->GetDemandEfficiency(level, product) : 0;
}

void CIsland::WriteEconomyDebugInfo(int32 player, int32 levelFilter, std::vector<std::string>& lines) const
{
    auto add = [&lines](const char* format, auto... values) {
        char buffer[256];
        // Text beyond 255 characters is cut off, not written past the buffer.
        std::snprintf(buffer, sizeof(buffer), format, values...);
        lines.emplace_back(buffer);
    };
    const CZQString name(GetCityName(player));
    // TODO: searched "world-corner flag" and IsInWorldCorners: the world's diamond test is for
    // positions; no rule gives which point of an island or which flag of it the report shows, so it
    // shows 0.
    add("Cityname %s IsInWorldCorners:%d", name.GetString(), 0);
    int32 text = 0;
    const int32 status = GetCityStatus(player, &text);
    add("CityStatus %s(%s)", SettlementLevelToName(status), CZQString(TextOf(text)).GetString());
    lines.emplace_back("------------------------------");
    for (int32 level = 0; level < LEVEL_COUNT; ++level) {
        // The cast turns a negative filter into a huge number, so -1 lists all levels while 0 to
        // 10 picks a single one.
        if (static_cast<uint32>(levelFilter) <= 10 && level != levelFilter)
            continue;
        add("For Player(%d) ResidentLevel(%d):", player, level);
        add("CurrentTax is %d ,Income %d", IsResidentPlayer(player) ? GetTaxPercent(player, level) : 0,
            GetIncome(level, player));
        add("ResidenceBuildingCount %d", CountPerLevelList(level, player));
        const int32 queue = static_cast<int32>(GetUpgradeList(player, level).size());
        if (level == 3 || level == 6) {
            add("UpgradeCharges %d, UpgradeQueueSize %d", GetUpgradeCharges(player, level), queue);
        } else if (level >= 7 && level <= 9) {
            int32 used = 0;
            int32 total = 0;
            GetUpgradeRights(level, player, used, total);
            add("UpgradeRights %d, UpgradeCharges %d, UpgradeQueueSize %d", total - used,
                GetUpgradeCharges(player, level), queue);
        }
        add("Zufriedenheit: %d (Versorgungsquote %d, QuoteNachSteuern %d)", GetSatisfaction(level, player),
            GetLevelValue(LEVEL_GOODS_SUPPLY_QUOTE, player, level), GetQuoteAfterTaxes(level, player));
        lines.emplace_back("------------------------------");
    }
}
