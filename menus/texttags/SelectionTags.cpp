// Selected-object, cost and trade tags: the selected object (resolved to its
// group's representative), its owner and island, and building costs.

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyMilitaryClaimDemand.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/UpgradedValue.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsUnits.h"
#include "Game/UpgradeList.h"
#include "engine/base/EnumNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include "menus/info/UnitSuffixText.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/SetWindowListener.h"
#include "menus/texttags/InfoTexts.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

using namespace TextTags;

namespace
{
// Turns a text tag's id into text about the selected object, its island, the local player's claims
// or a trade, and inserts it where the tag stands. Control enters at ExpandSelectionTag, which
// first offers the call to ExpandSettlementTag and then tries its own switch. An id neither switch
// knows gives kTagNotMine, so that another tag family can take it. The helpers share no state
// beyond the STagCall they are handed, which carries the selection, world, engine, local player
// and tag context. When an object, island or property is absent, a known tag usually counts as
// handled but adds no text, while kTagFalse is kept for costs and requirements that cannot be
// worked out.
constexpr int32 kNoOwner = 15;
constexpr uint32 kNoOwnerText = 32080;
constexpr int32 kMaintenanceIcon = 140007;
constexpr int32 kMilitaryClaimIcon = 1172;
constexpr int32 kShipClaimIcon = 1112;
// The island's cooldowns of the instant pickup and of the beggar, bandit
// and soul hunter actions.
constexpr int32 kInstantPickupCooldown = 0;
// This number and the ones around it all index the same list, read through
// CIsland::GetCooldownSecondsLeft. They must stay distinct: 0 is the pickup, 1 to 3 are the
// tournaments and 4 is the beggar release.
constexpr int32 kBeggarReleaseCooldown = 4;
// The tournament arena's three kinds keep their starts in entries 1..3.
constexpr int32 kFirstTournamentCooldown = 1;
// The bound is inclusive, so the loop for the arena tag reads the entries 1, 2 and 3.
constexpr int32 kLastTournamentCooldown = 3;

// The running cost of one more of the asset, with the player's upgrades of
// it on the island (20.12, as whole gold).
void InsertMaintenanceLine(STagCall& call, const CIsland& island, const CPropertyDataContainer& asset, int32 guid)
{
    const CPropertyDataMaintenanceCost* maintenance = asset.GetMaintenanceCost();
    // An asset without maintenance data has no running cost, so it gets no line rather than a
    // zero.
    if (maintenance == nullptr)
        return;
    // The getter is called through a non-const island, hence the cast. A null result means there
    // is no upgrade record for this asset, and the cost is then worked out with an empty feature
    // list.
    const CUpgradeList* upgrades = const_cast<CIsland&>(island).GetPlayerGUIDUpgrades(call.m_LocalPlayerId, guid);
    // The shift drops the 12 fraction bits: 10240 stands for 2.5 gold and becomes 2. A cost under
    // one whole gold (below 4096) becomes 0 and is left out by the next check.
    const int64 cost = maintenance->GetActiveCost(upgrades != nullptr ? upgrades->GetFeatures() : SFeatureList()) >> 12;
    if (cost <= 0)
        return;
    // The line break leads the text, so the cost starts on its own line behind whatever stands in
    // front of it. The amount is capped because the format takes a 32-bit number.
    CZQStringW line;
    line.Format(u"[CR][AUTOSIZE_ICONGUID %d 0] %i[DEFAULTCOLOR]", kMaintenanceIcon,
                static_cast<int32>(std::min<int64>(cost, INT32_MAX)));
    call.Insert(line);
}

// The military and ship claims the asset needs, affordable while the free
// claim covers them; an unknown claim total never counts as enough.
void InsertClaimNeedLines(STagCall& call, const CPropertyDataContainer& asset, int32 guid)
{
    const int32 lp = call.m_LocalPlayerId;
    // Need, used and total all arrive in 20.12. A need of zero or less adds no line, so assets
    // without a claim demand stay silent.
    const auto line = [&](int64 need, int64 used, int64 total, int32 icon) {
        if (need <= 0)
            return;
        // The comparison uses the unshifted values, so fractions of a claim count here although
        // the line shows whole claims. With a total of 40960 (10) and 36864 used (9), 4096 are
        // free; a need of 8192 (2) is then not affordable.
        const bool affordable = total >= 0 && total - used >= need;
        AppendIconCostLine(call, static_cast<int32>(std::min<int64>(need >> 12, INT32_MAX)), icon, affordable);
    };
    // The military need is looked up by GUID and is asked for whatever the asset is.
    line(CPropertyMilitaryClaimDemand::GetMilitaryClaimNeeded(guid), call.m_World->GetMilitaryClaimUsed(lp),
         call.m_World->GetMilitaryClaimTotal(lp), kMilitaryClaimIcon);
    // Only assets with ship data can need ship claims, so the others skip this line entirely.
    if (const CPropertyDataShip* ship = asset.GetShip())
        line(ship->GetShipClaimNeeded(), call.m_World->GetShipClaimUsed(lp), call.m_World->GetShipClaimTotal(lp),
             kShipClaimIcon);
}

// Building costs: the ware lines, then honour and gold; each part is
// inserted at the tag, so gold ends up first and the wares last.
ETagResult InsertBuildingCosts(STagCall& call)
{
    // Without an engine the tag still counts as handled and simply shows nothing.
    if (call.m_Engine == nullptr)
        return kTagTrue;
    const std::string args = call.TrimmedArgs();
    // With no argument the GUID comes from the tag's context. The word FROM_BUILD_MODE also passes
    // through ReadInt here, but its result is replaced just below.
    int32 guid = args.empty() ? TagContext::GUID(call.m_Format) : ReadInt(args);
    // The building being placed; its wares show as affordable, the placement checks them.
    const bool buildMode = EqualsNoCase(args, "FROM_BUILD_MODE");
    if (buildMode)
        guid = CSetWindowListener::GetPlacementGUID();
    // The island decides whose warehouse stock and upgrades the costs are measured against. The
    // selected object's island comes first; the engine's current island serves when nothing is
    // selected or the selection is on no island.
    const CIsland* island = call.m_Selected != nullptr ? call.m_Selected->GetGameIsland() : nullptr;
    if (island == nullptr)
        island = call.m_World->GetIsland(call.m_Engine->m_CurrentIslandID);
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    // Everything below relies on a known island and a known asset. This check also lets the later
    // lookup of the same GUID be used without another null test.
    if (island == nullptr || guid <= 0 || assets == nullptr || assets->FindByGUID(guid) == nullptr)
        return kTagFalse;
    // Costs paid from a ship take the selected ship's hold as the stock.
    const CPropertyTransport* hold = nullptr;
    // After the branch below exactly one of hold and warehouse is set. The ware lines receive both
    // pointers and take the stock from the one that is not null.
    const CWarehouse* warehouse = nullptr;
    if (call.m_Id == TAG_BUILDING_COSTS_FROM_SHIP) {
        hold = call.m_Selected != nullptr
                   ? dynamic_cast<const CPropertyTransport*>(call.m_Selected->GetProperty(PROPERTYTYPE_TRANSPORT))
                   : nullptr;
        if (hold == nullptr)
            return kTagFalse;
    } else {
        // The other cost tags draw on the local player's warehouse on the island. A player without
        // one there gets kTagFalse, as there is no stock to compare with.
        warehouse = island->GetWarehouse(call.m_LocalPlayerId);
        if (warehouse == nullptr)
            return kTagFalse;
    }
    const CPropertyDataContainer* asset = assets->FindByGUID(guid);
    // Later inserts land in front of earlier ones, so the maintenance, inserted first, ends up at
    // the very end, behind the claims and the wares. Moving this call would move the line in the
    // finished text.
    if (!buildMode)
        InsertMaintenanceLine(call, *island, *asset, guid);
    InsertClaimNeedLines(call, *asset, guid);
    // The asset's costs and, for a building that brings others along, theirs.
    SBuildCostRequest request;
    request.player = call.m_LocalPlayerId;
    // The request maps each GUID to how many of it are to be paid for; the asset itself counts
    // once.
    request.guids[guid] = 1;
    // The count is added rather than assigned, so it stays right if the extra GUID is the asset
    // itself. With an asset 500 that adds two more of 500, the entry grows from 1 to 3, where an
    // assignment would lose the first one.
    if (const CPropertyDataBuildCost* cost = asset->GetBuildCost();
        cost != nullptr && cost->GetToolTipAddGUID() > 0 && cost->GetToolTipAddCount() > 0)
        request.guids[cost->GetToolTipAddGUID()] += cost->GetToolTipAddCount();
    SBuildCosts costs;
    // Sums the wares, honour and gold of all requested GUIDs into one result, so a ware needed by
    // both the asset and its extra building gets a single line.
    island->SumRequestCosts(costs, request, false);
    // The full 100 percent is passed because the request holds exactly what is to be paid; the
    // farm field tags below pass a smaller share. Only these ware lines receive the build mode
    // flag, honour and gold do not.
    for (const auto& [ware, kg] : costs.goods)
        AppendWareCostLine(call, hold, warehouse, kg, ware, 100, buildMode);
    const CPlayer* player = call.LocalPlayer();
    // The second argument picks the resource: 1 goes with honour, 0 with gold. Honour has to be
    // inserted before gold for gold to stand first.
    AppendResourceCostLine(call, 1, player, costs.honor, 100);
    AppendResourceCostLine(call, 0, player, costs.money, 100);
    return kTagTrue;
}
// The values of the passive-trade slot the warehouse menu edits.
void InsertPassiveTradeValue(STagCall& call)
{
    int32 ware = 0;
    int32 stock = 0;
    int32 quantity = 0;
    int32 price = 0;
    bool buy = false;
    // The call fills all five values, so none of them is used unless it succeeds. When no slot is
    // available the tag is still handled, with no text.
    if (call.m_Engine == nullptr || !GetPassiveTradeSlotInfo(ware, stock, quantity, price, buy))
        return;
    switch (call.m_Id) {
    case TAG_PASSIVE_TRADE_WARE:
        // The ware number indexes the product icons, so it must lie within the product range. The
        // text shown is the one stored under the icon's GUID.
        if (ware >= 0 && ware < kProductCount && g_pGUIBalancing != nullptr)
            call.Insert(Text(g_pGUIBalancing->GetProductIconGUID(ware)));
        return;
    case TAG_PASSIVE_TRADE_WARE_STORAGE:
        call.Insert(Number(stock));
        return;
    case TAG_PASSIVE_TRADE_WARE_AMOUNT:
        call.Insert(Number(quantity));
        return;
    case TAG_PASSIVE_TRADE_WARE_DIFFERENCE: {
        // What a buying slot still lacks, or what a selling slot has above its target.
        const int64 difference = buy ? int64{quantity} - stock : int64{stock} - quantity;
        // The result never drops below zero. With a quantity of 50 and a stock of 30, a buying
        // slot shows 20, while a selling slot comes to -20 and shows 0. The subtraction runs in 64
        // bits, so extreme values cannot overflow it.
        call.Insert(Number(std::max<int64>(difference, 0)));
        return;
    }
    // The caller sends five ids here and four have their own case, so this branch serves
    // TAG_PASSIVE_TRADE_WARE_PRICE. A further id added to the caller would also show the price
    // until it gets a case of its own.
    default:
        call.Insert(Number(price));
        return;
    }
}
// Used u and total t (20.12) as whole claims: "u / t", or behind the
// missing colour when more is used than there is. Unknown totals give nothing.
void InsertClaim(STagCall& call, int64 used, int64 total)
{
    // A negative total is how the world reports that it cannot tell the claim.
    if (total < 0)
        return;
    const int64 u = used >> 12;
    const int64 t = total >> 12;
    CZQStringW text;
    // The comparison is made on whole claims, so an excess that is only a fraction does not bring
    // up the colour. Used 20500 and total 20480 both shift to 5 and give a plain "5 / 5", whereas
    // 6 used of 5 takes the prefixed form.
    if (t >= u || u < 1) {
        text.Format(u"%d / %d", static_cast<int32>(u), static_cast<int32>(t));
    } else {
        CZQStringW prefix;
        GetUnitSuffixText(prefix, 0);
        text.Format(u"%s %d / %d", prefix.GetString(), static_cast<int32>(u), static_cast<int32>(t));
    }
    call.Insert(text);
}

// The resident-level name of the object's level, singular or plural.
void InsertCivLevel(STagCall& call, int32 level)
{
    struct SLevelText
    {
        int32 m_Level;
        int32 m_Singular;
        int32 m_Plural;
    };
    // Levels 1 and 2 share their names. Levels without an entry, such as 3 and 6, make the tag
    // insert nothing.
    static constexpr SLevelText kTexts[] = {{1, 137707, 51911}, {2, 137707, 51911}, {4, 137583, 1650000},
                                            {5, 137584, 162534}, {7, 137579, 51901},  {8, 137580, 51902},
                                            {9, 137581, 51903},  {10, 137582, 51904}};
    // Any argument other than "plural", including none, selects the singular. Level 5 thus gives
    // text 137584, or 162534 with the argument.
    const bool plural = EqualsNoCase(call.TrimmedArgs(), "plural");
    // The loop does not stop at a hit, so each level may appear only once in the table; a second
    // entry would insert a second name.
    for (const SLevelText& entry : kTexts)
        if (entry.m_Level == level)
            call.Insert(Text(plural ? entry.m_Plural : entry.m_Singular));
}

// The residents a level's houses of a player hold on an island: the first
// house's maximum times the number of houses; -1 when the list is empty or
// its first house has no residence data.
int32 LevelResidentCapacity(const STagCall& call, const CIsland& island, int32 level, int32 player)
{
    const std::vector<int32>& houses = island.GetResidenceBuildingList(level, player);
    // The list must be known to hold something before its first element is read, and the world is
    // needed to turn the stored id into an object.
    if (houses.empty() || call.m_World == nullptr)
        return -1;
    const CHandle* first = GetHandleByHID(houses.front(), call.m_World);
    const CPropertyDataContainer* asset = first != nullptr ? first->GetPropertyData() : nullptr;
    const CPropertyDataResidenceBuilding* data = asset != nullptr ? asset->GetResidenceBuilding() : nullptr;
    // The answer -1 keeps "unknown" apart from a real capacity of 0. One caller skips negative
    // values, the other raises them to 0 before summing.
    if (data == nullptr)
        return -1;
    // The first house's own upgrades count for all of them. Ten houses whose first one may hold 15
    // residents give 150.
    return data->GetMaxResidentCount(first->m_Upgrades.GetFeatures()) * static_cast<int32>(houses.size());
}

// Satisfaction, minimum or upgrade quota of a demand category for the
// object: the public needs (above 6) from its own residence data, the ware
// needs from its city's entry for its level. False without a city.
bool CategoryQuotaValue(const STagCall& call, const CHandle& object, int32& value)
{
    const int32 category = FindDemandCategoryIndex(TagContext::GUID(call.m_Format));
    // Starts at 0 so that an object without a residence property, which leaves early below, still
    // yields a defined number.
    value = 0;
    if (category > 6) {
        // An index past the last category means the context GUID belongs to none. The tag then
        // shows -1, since returning true makes the caller insert the value.
        if (category >= DEMAND_CATEGORY_COUNT) {
            value = -1;
            return true;
        }
        const auto* house =
            dynamic_cast<const CPropertyResidenceBuilding*>(object.GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
        if (house == nullptr)
            return true;
        const DemandQuote& quote = house->GetDemandQuote(category);
        // The two named ids are tested and the upgrade quota is what remains. The city branch
        // below uses the same order, so a new id sharing this helper needs an arm in both.
        value = call.m_Id == TAG_CATEGORY_SATISFACTION_CURRENT ? quote.quote
                : call.m_Id == TAG_CATEGORY_MINQUOTE_CURRENT    ? quote.minQuote
                                                                : quote.upgradeQuote;
        return true;
    }
    // Only the ware categories, 0 to 6, depend on a city; the public needs above have already
    // returned without one.
    const CWarehouse* city = object.GetCity();
    if (city == nullptr)
        return false;
    // The warehouse answers 0 for a level above 10 or a missing entry.
    const int32 level = object.GetBuildingLevel();
    // Only there to satisfy the call's output parameter; the value shown is the function's result.
    int32 fulfillment = 0;
    value = call.m_Id == TAG_CATEGORY_SATISFACTION_CURRENT ? city->FindListEntry(level, category, fulfillment)
            : call.m_Id == TAG_CATEGORY_MINQUOTE_CURRENT    ? city->GetLevelDemandMinQuote(level, category)
                                                            : city->GetLevelDemandUpgradeQuote(level, category);
    return true;
}

// The rights a level's residents give for the next level, as the house menu
// shows them; the owner's upgrades on the island raise the balancing's values.
bool InsertRightsRatio(STagCall& call, const CIsland& island, int32 owner)
{
    const CUpgradeList* record = const_cast<CIsland&>(island).GetPlayerUpgrades(owner);
    // Without the owner's upgrade record or the balancing there are no percentages to work with,
    // and nothing is inserted.
    if (record == nullptr || g_pBalancing == nullptr)
        return false;
    const SFeatureList features = record->GetFeatures();
    // Reads a level's upgrade percentage with the island upgrades applied. It is widened to 64
    // bits so that the products below are formed without overflow before they are divided by 100.
    const auto v = [&](int32 level) { return int64{g_pBalancing->GetResidenceUpgradeAmountMaxPercent(level, features)}; };
    const SBalancingUpgradeSystem* system = g_pBalancing->GetUpgradeSystem();
    int64 value = 0;
    // Without an argument the tag speaks of level 7.
    switch (IntArgument(call, 7)) {
    case 1:
    case 2:
        value = UpgradeInt(system->m_BeggarPerUpgraderight, features, &CFeatureDataContainer::GetGlobalUpgrade,
                           &CFeatureDataGlobalUpgrade::GetBeggarUpgradeRightBonus);
        break;
    case 4:
        // Level 4 keeps what level 5 does not take: if v(5) is 20, the result is 80. Level 7
        // stands in the same relation to level 8.
        value = 100 - v(5);
        break;
    case 7:
        value = 100 - v(8);
        break;
    case 5: {
        // The ambassadors' rights count the player's world-wide upgrades, as the game's rights do.
        const CUpgradeList* world = call.m_World != nullptr ? call.m_World->GetPlayerUpgrades(owner) : nullptr;
        // Without a world the ambassadors' base value is used with an empty feature list, so the
        // tag still shows a number.
        value = UpgradeInt(system->m_AmbassadorPerUpgraderight, world != nullptr ? world->GetFeatures() : SFeatureList(),
                           &CFeatureDataContainer::GetGlobalUpgrade,
                           &CFeatureDataGlobalUpgrade::GetAmbassadorUpgradeRightBonus);
        break;
    }
    case 8:
        // Levels 7 to 10 split 100 percent as a chain, each taking the part that does not move on.
        // With v(8) 80, v(9) 75 and v(10) 50, level 7 has 20, level 8 has 25 * 80 / 100 = 20,
        // level 9 has 50 * 60 / 100 = 30 and level 10 has 60 * 50 / 100 = 30.
        value = (100 - v(9)) * v(8) / 100;
        break;
    case 9:
        // The inner product is divided by 100 first, and each division rounds down, so the four
        // shares can add up to a little less than 100. With v(8) and v(9) at 75 the inner part is
        // 56, not 56.25.
        value = (100 - v(10)) * (v(8) * v(9) / 100) / 100;
        break;
    case 10:
        value = v(8) * v(9) / 100 * v(10) / 100;
        break;
    // Levels outside the cases, such as 3 or 6, put this fixed text on screen instead of a number.
    default:
        call.Insert("FUNCTION NOT SUPPORTED");
        return true;
    }
    call.Insert(Number(value));
    return true;
}

// The slot of a stop of one of the local player's routes that the route
// panel's text names: route id, waypoint index in route order, slot 0..5.
const STradeSlot* RouteWaypointSlot(const STagCall& call)
{
    const CPlayer* player = call.LocalPlayer();
    const CTradeRoute* route =
        player != nullptr ? player->m_tradeRouteManager.FindRoute(TagContext::RouteId(call.m_Format)) : nullptr;
    if (route == nullptr)
        return nullptr;
    // The tag names a stop by its position, but the route looks waypoints up by id, so the
    // position is translated through the ordered id list. With the ids 12, 4 and 9, index 1 leads
    // to waypoint 4.
    std::vector<int32> ids;
    route->GetWaypointIDs(ids);
    const int32 index = TagContext::WaypointIndex(call.m_Format);
    // The index comes from the text's context and can be out of step with the route, for example
    // after a stop was removed, so it is checked before it is used.
    if (index < 0 || index >= static_cast<int32>(ids.size()))
        return nullptr;
    const CTradeRouteWaypoint* waypoint = route->FindWaypoint(ids[static_cast<size_t>(index)]);
    return waypoint != nullptr ? waypoint->GetTradeSlot(TagContext::WaypointSlot(call.m_Format)) : nullptr;
}

// The production property of a factory or a farm, null for other objects.
const CPropertyProduction* ProductionOf(const CHandle* object)
{
    // Accepting null lets callers hand over the selection unchecked. It also means that a
    // production returned from here proves the object exists, which the callers rely on when they
    // go on to use the object.
    if (object == nullptr)
        return nullptr;
    if (const auto* factory = dynamic_cast<const CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FACTORY)))
        return factory;
    return dynamic_cast<const CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FARM));
}

// "produced / capacity" in tons; a noria only tells whether it works.
CZQStringW ProducedAmountText(const CHandle* object, const CPropertyProduction& production)
{
    CZQStringW text;
    const CPropertyDataContainer* data = object->GetPropertyData();
    // A noria has no amounts to show, so the two fixed texts stand for working and idle. For the
    // others both numbers are cut to whole tons: 3500 of 12000 reads "3/12".
    if (data != nullptr && data->GetNoria() != nullptr)
        text = production.m_IsProducing ? u"1/1" : u"0/0";
    else
        text.Format(u"%d/%d", production.GetGoods(false) / 1000, production.GetProductionValue() / 1000);
    return text;
}

// Each id with a case here is answered with kTagTrue, whether or not any text could be inserted.
// Only the default gives kTagNotMine, which is what sends ExpandSelectionTag on to its own switch,
// so an id handled here never reaches a case there.
ETagResult ExpandSettlementTag(STagCall& call)
{
    CHandle* object = call.m_Selected;
    // A non-null island implies a non-null object, because it is only ever taken from one. Many
    // cases below test the island alone and then use the object; this line has to keep that rule.
    const CIsland* island = object != nullptr ? object->GetGameIsland() : nullptr;
    const int32 owner = object != nullptr ? object->m_PlayerID : -1;
    // Only the player numbers 0 to 7 can have beggars. For the no-owner number 15 or for a missing
    // object the beggar tags show zeros.
    const bool resident = owner >= 0 && owner <= 7;
    switch (call.m_Id) {
    case TAG_SUPPORTEDSHIPLIMIT:
    case TAG_CURRENTSHIPCOUNT:
    case TAG_MILITARY_CLAIM_USED:
    case TAG_MILITARY_CLAIM_COMPLETE: {
        if (call.m_World == nullptr || call.m_LocalPlayerId < 0)
            return kTagTrue;
        const int32 lp = call.m_LocalPlayerId;
        // All four values are fixed-point claims of the local player, whatever is selected, and
        // are shifted to whole numbers when inserted.
        const int64 value = call.m_Id == TAG_SUPPORTEDSHIPLIMIT   ? call.m_World->GetShipClaimTotal(lp)
                            : call.m_Id == TAG_CURRENTSHIPCOUNT   ? call.m_World->GetShipClaimUsed(lp)
                            : call.m_Id == TAG_MILITARY_CLAIM_USED ? call.m_World->GetMilitaryClaimUsed(lp)
                                                                   : call.m_World->GetMilitaryClaimTotal(lp);
        // A total the world cannot tell (no balancing) is not shown as a number.
        if (value >= 0)
            call.Insert(Number(value >> 12));
        return kTagTrue;
    }
    case TAG_MILITARY_CLAIM:
        if (call.m_World != nullptr && call.m_LocalPlayerId >= 0)
            InsertClaim(call, call.m_World->GetMilitaryClaimUsed(call.m_LocalPlayerId),
                        call.m_World->GetMilitaryClaimTotal(call.m_LocalPlayerId));
        return kTagTrue;
    case TAG_SHIP_CLAIM:
        if (call.m_World != nullptr && call.m_LocalPlayerId >= 0)
            InsertClaim(call, call.m_World->GetShipClaimUsed(call.m_LocalPlayerId),
                        call.m_World->GetShipClaimTotal(call.m_LocalPlayerId));
        return kTagTrue;
    case TAG_SEL_CENTER_RESIDENTBUILDINGSCOUNT: {
        if (island == nullptr || call.m_Engine == nullptr)
            return kTagTrue;
        const int32 level = IntArgument(call, 7);
        int32 count = 0;
        // Level 11 is not looked up as a level of its own but asks for the sum over 4, 5 and 7 to
        // 10. Levels 1 and 2 are not part of that sum.
        if (level == 11) {
            for (int32 each : {5, 4, 10, 9, 8, 7})
                count += island->CountPerLevelList(each, owner);
        } else {
            count = island->CountPerLevelList(level, owner);
        }
        call.Insert(Number(count));
        return kTagTrue;
    }
    case TAG_SEL_CENTER_UPGRADE_CHARGES:
        // Counts the local player's charges, not the owner's. Without an argument the level is the
        // selected object's own.
        if (island != nullptr)
            call.Insert(Number(island->GetUpgradeCharges(call.m_LocalPlayerId,
                                                         IntArgument(call, object->GetBuildingLevel()))));
        return kTagTrue;
    case TAG_SEL_CENTER_BEGGARCOUNT:
        // Adds the level 1 residents on the island to the beggars housed in hospices. The first
        // operand is widened so that the sum is formed in 64 bits.
        if (island != nullptr && call.m_Engine != nullptr)
            call.Insert(Number(resident ? int64{island->GetResidents(owner, 1)} + island->GetHospiceBeggars(owner) : 0));
        return kTagTrue;
    case TAG_SEL_CENTER_BEGGAR_IN_HOSPICES_COUNT:
        if (island != nullptr && call.m_Engine != nullptr) {
            const int32 hospice = resident ? island->GetHospiceBeggars(owner) : 0;
            const int32 street = resident ? island->GetResidents(owner, 1) : 0;
            CZQStringW text;
            // The second number is the total, not the beggars on the street: 30 in hospices and 50
            // outside give "30 / 80".
            text.Format(u"%d / %d", hospice, static_cast<int32>(std::min<int64>(int64{hospice} + street, 0x7FFFFFFF)));
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_SEL_HANDLE_BONUSUPGRADERIGHTS_COUNT:
        // This tag asks for the local player, while TAG_BEGGARBONUSRIGHTS below asks for the
        // object's owner and leaves out a zero.
        if (island != nullptr)
            call.Insert(Number(island->GetBeggarUpgradeRightBonus(call.m_LocalPlayerId)));
        return kTagTrue;
    case TAG_AMBASSADORBONUSRIGHTS:
        // The world's ambassador rights of the owner (its name there: the ambassador upgrade-right bonus).
        if (object != nullptr && call.m_World != nullptr) {
            const int32 rights = call.m_World->GetAmbassadorUpgradeRightBonus(owner);
            // A zero bonus inserts nothing, so the surrounding text carries no "+0".
            if (rights != 0) {
                CZQStringW text;
                text.Format(u"+%d", rights);
                call.Insert(text);
            }
        }
        return kTagTrue;
    case TAG_BEGGARBONUSRIGHTS:
        if (island != nullptr && call.m_World != nullptr) {
            const int32 rights = island->GetBeggarUpgradeRightBonus(owner);
            if (rights != 0) {
                CZQStringW text;
                text.Format(u"+%d", rights);
                call.Insert(text);
            }
        }
        return kTagTrue;
    case TAG_SEL_HOUSE_RESIDENT_CAPACITY:
        // An unknown capacity comes back as -1 and is skipped, while a real 0 is shown.
        if (island != nullptr)
            if (const int32 capacity = LevelResidentCapacity(call, *island, object->GetBuildingLevel(), call.m_LocalPlayerId);
                capacity >= 0)
                call.Insert(Number(capacity));
        return kTagTrue;
    case TAG_RESIDENT_CAPACITY: {
        if (island == nullptr)
            return kTagTrue;
        const bool oneLevel = !call.TrimmedArgs().empty();
        // With an argument just that level is read, otherwise levels 4 to 10 are summed.
        const int32 first = oneLevel ? IntArgument(call, 7) : 4;
        const int32 last = oneLevel ? first : 10;
        int32 sum = 0;
        // Levels without houses answer -1. Raising that to 0 keeps every empty level from taking
        // one resident off the sum.
        for (int32 level = first; level <= last; ++level)
            sum += std::max(0, LevelResidentCapacity(call, *island, level, call.m_LocalPlayerId));
        call.Insert(Number(sum));
        return kTagTrue;
    }
    case TAG_SEL_WAREHOUSE_CITIZEN_COUNT:
        // Without an argument the level passed is -1, not the default 7 that other tags use.
        if (island != nullptr)
            call.Insert(Number(island->GetResidents(owner, call.TrimmedArgs().empty() ? -1 : IntArgument(call, 7))));
        return kTagTrue;
    case TAG_SEL_BUILDING_ISLAND_COUNT:
        // How many of the selected object's type its owner has on the island.
        if (island != nullptr)
            call.Insert(Number(island->GetPlayerMapValue(owner, object->m_GUID)));
        return kTagTrue;
    case TAG_SEL_HOUSE_CITIZEN_COUNT:
        if (island != nullptr)
            call.Insert(Number(island->GetResidents(owner, object->GetBuildingLevel())));
        return kTagTrue;
    case TAG_SEL_BUILDING_RESIDENTS_COUNT: {
        const auto* house = object != nullptr ? dynamic_cast<const CPropertyResidenceBuilding*>(
                                                    object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                                              : nullptr;
        const CPropertyDataContainer* asset = house != nullptr ? object->GetPropertyData() : nullptr;
        const CPropertyDataResidenceBuilding* data = asset != nullptr ? asset->GetResidenceBuilding() : nullptr;
        // Data can only be set when the object, its residence property and its asset were all
        // found, so this single check covers the uses of house and object below.
        if (data == nullptr)
            return kTagTrue;
        // The house's upgrades raise its maximum.
        const int32 maximum = data->GetMaxResidentCount(object->m_Upgrades.GetFeatures());
        CZQStringW text;
        text.Format(u"%d / %d", house->GetResidentCount(), maximum);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_SEL_BUILDING_LEVEL_INCOME: {
        if (island == nullptr)
            return kTagTrue;
        // "name level": "light" takes the second palette; no level reads
        // as 7, -1 as the object's own level.
        const auto [name, number] = SplitNameAndNumber(call.TrimmedArgs());
        // The blank tells a missing level apart from a written -1, as the number alone could not.
        // "light" gives level 7, "light 9" gives level 9 and "light -1" gives the object's own
        // level.
        const bool hasLevel = call.TrimmedArgs().find(' ') != std::string::npos;
        const int32 level = !hasLevel ? 7 : number == -1 ? object->GetBuildingLevel() : number;
        const int32 income = island->GetIncome(level, call.m_LocalPlayerId);
        call.Insert(EqualsNoCase(name, "light") ? FormatSignedAmount(income, 3, 1) : FormatSignedAmount(income, 2, 0));
        return kTagTrue;
    }
    case TAG_PICKUP_COOLDOWN_TIME:
    case TAG_RELEASE_BEGGAR_COOLDOWN:
        // The island's instant-pickup or beggar-release cooldown while it runs.
        if (island != nullptr)
            if (const int32 seconds = island->GetCooldownSecondsLeft(
                    call.m_Id == TAG_PICKUP_COOLDOWN_TIME ? kInstantPickupCooldown : kBeggarReleaseCooldown);
                seconds > 0)
                call.Insert(CGUIListenerHelper::FormatDuration(seconds));
        return kTagTrue;
    case TAG_COOLDOWN_TOURNAMENT_ARENA:
        // The arena's kinds share one cooldown length: the longest still running.
        if (island != nullptr) {
            int32 seconds = 0;
            // The maximum is taken rather than a sum because the cooldowns run side by side.
            // Starting from 0 means that nothing is shown when none is running.
            for (int32 index = kFirstTournamentCooldown; index <= kLastTournamentCooldown; ++index)
                seconds = std::max(seconds, island->GetCooldownSecondsLeft(index));
            if (seconds > 0)
                call.Insert(CGUIListenerHelper::FormatDuration(seconds));
        }
        return kTagTrue;
    // Division by 1000 rounds down, so the last second before the end already counts as 0 and the
    // text disappears. The military cooldown below behaves the same way.
    case TAG_NEUTRAL_BUILDING_TRADE_COOLDOWN_TIME:
        // The neutral building's wait after a purchase from it (milliseconds).
        if (object != nullptr)
            if (const auto* party =
                    dynamic_cast<const CPropertyThirdPartyObject*>(object->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT)))
                if (const int32 seconds = party->GetCooldownRemaining(false) / 1000; seconds > 0)
                    call.Insert(CGUIListenerHelper::FormatDuration(seconds));
        return kTagTrue;
    case TAG_MILITARY_COOLDOWN:
        // The military object's longest running cooldown (milliseconds).
        if (object != nullptr)
            if (const auto* military =
                    dynamic_cast<const CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT))) {
                int32 remaining = 0;
                int32 length = 0;
                // The call fills both outputs, but only the remaining time is shown; the full
                // length is not needed here.
                military->GetLongestCooldown(&remaining, &length);
                if (const int32 seconds = remaining / 1000; seconds > 0)
                    call.Insert(CGUIListenerHelper::FormatDuration(seconds));
            }
        return kTagTrue;
    case TAG_SEL_BUILDING_EFFICIENCY:
        // The productivity the building shows; no boost is kept apart from it.
        if (const CPropertyProduction* production = ProductionOf(object)) {
            CZQStringW text;
            text.Format(u"%d%%", production->GetCurrentProductivity());
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_SEL_BUILDING_PRODUCED_AMOUNT:
    case TAG_INFOLAYER_PRODUCED_AMOUNT:
        if (const CPropertyProduction* production = ProductionOf(object)) {
            CZQStringW text = ProducedAmountText(object, *production);
            if (call.m_Id == TAG_INFOLAYER_PRODUCED_AMOUNT) {
                const CPropertyDataContainer* data = object->GetPropertyData();
                const CPropertyDataWareProduction* wares = data != nullptr ? data->GetWareProduction() : nullptr;
                const int32 product = wares != nullptr ? wares->GetProduct() : 0;
                CZQStringW name;
                // Without a known product the name stays empty, and the line shows the amounts
                // alone.
                if (product != 0 && g_pGUIBalancing != nullptr)
                    name = Text(g_pGUIBalancing->GetProductIconGUID(product));
                CZQStringW line;
                line.Format(u"%s %s", text.GetString(), name.GetString());
                text = line;
            }
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_SEL_FARM_FARMFIELD_COSTS:
    case TAG_SEL_FARM_CULTIVATION_COSTS: {
        // One field of the farm, or all its missing fields against one field's share.
        const auto* farm =
            object != nullptr ? dynamic_cast<const CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
        const int32 field = farm != nullptr ? farm->GetFarmFieldGUID() : 0;
        const CWarehouse* warehouse = island != nullptr ? island->GetWarehouse(call.m_LocalPlayerId) : nullptr;
        // Both tags need the field's GUID and the local player's warehouse on the island.
        // Selecting anything but a farm leaves the GUID at 0 and ends here.
        if (field <= 0 || warehouse == nullptr)
            return kTagTrue;
        const int32 count = call.m_Id == TAG_SEL_FARM_FARMFIELD_COSTS
                                ? 1
                                : farm->GetNeededFieldCount() - farm->GetFieldCount(false);
        // A farm with all its fields has nothing left to pay for. Leaving here also keeps the
        // division by count below from dividing by zero.
        if (count < 1)
            return kTagTrue;
        SBuildCostRequest request;
        request.player = call.m_LocalPlayerId;
        request.guids[field] = count;
        SBuildCosts costs;
        island->SumRequestCosts(costs, request, false);
        // The sum covers all missing fields, so dividing 100 by their number yields the share of
        // one. Four fields give 25 percent; three give 33, as the division rounds down.
        const int32 percent = 100 / count;
        // The hold is null because fields are paid from the warehouse, never from a ship.
        for (const auto& [ware, kg] : costs.goods)
            AppendWareCostLine(call, nullptr, warehouse, kg, ware, percent, false);
        const CPlayer* player = call.LocalPlayer();
        AppendResourceCostLine(call, 1, player, costs.honor, percent);
        AppendResourceCostLine(call, 0, player, costs.money, percent);
        return kTagTrue;
    }
    case TAG_SEL_BUILDING_RAW_MATERIAL1_AMOUNT:
    case TAG_SEL_BUILDING_RAW_MATERIAL2_AMOUNT:
        // A farm's fields or deposit; a factory's store of the raw material in tons.
        if (ExpandFarmRawMaterial(call))
            return kTagTrue;
        // Reached only when the farm helper did not take the tag, which leaves factories and
        // objects without any raw material.
        if (object != nullptr)
            if (const auto* factory = dynamic_cast<const CPropertyFactory*>(object->GetProperty(PROPERTYTYPE_FACTORY))) {
                const CPropertyDataContainer* data = object->GetPropertyData();
                const CPropertyDataFactory* raw = data != nullptr ? data->GetFactory() : nullptr;
                // The tag id picks the first or second raw material; missing factory data gives
                // ware 0.
                const int32 ware = raw == nullptr                                     ? 0
                                   : call.m_Id == TAG_SEL_BUILDING_RAW_MATERIAL1_AMOUNT ? raw->GetRawMaterial1()
                                                                                        : raw->GetRawMaterial2();
                int32 capacity = 0;
                int32 needed = 0;
                int32 reserved = 0;
                int32 stock = 0;
                // The four outputs count only when the store was found. Stock and capacity are
                // then shown in whole tons, while the needed and reserved amounts are not used.
                if (factory->GetRawStore(ware, capacity, needed, reserved, stock)) {
                    CZQStringW text;
                    text.Format(u"%d/%d", stock / 1000, capacity / 1000);
                    call.Insert(text);
                }
            }
        return kTagTrue;
    case TAG_RESIDENCE_UPGRADE_AMOUNT_MAX_PERCENT: {
        // The owner's record on the island, as the rights ratio reads it.
        const CUpgradeList* record =
            island != nullptr && g_pBalancing != nullptr ? const_cast<CIsland*>(island)->GetPlayerUpgrades(owner) : nullptr;
        const int32 level = ReadInt(call.TrimmedArgs());
        // The level must be a valid population level before it is handed to the balancing. Unlike
        // the rights ratio, this tag has no default level.
        if (record != nullptr && level >= 0 && level < kPopulationLevelCount)
            call.Insert(Number(g_pBalancing->GetResidenceUpgradeAmountMaxPercent(level, record->GetFeatures())));
        return kTagTrue;
    }
    case TAG_RIGHTS_RATIO_FOR_RESIDENTLEVEL:
        if (island != nullptr)
            InsertRightsRatio(call, *island, owner);
        return kTagTrue;
    case TAG_SEL_HANDLE_ISLAND_CITY_STATUS: {
        if (object == nullptr || g_pBalancing == nullptr)
            return kTagTrue;
        const std::string args = call.TrimmedArgs();
        if (args.empty()) {
            // The local player's own city only.
            int32 name = 0;
            // The name stays 0 when the object belongs to someone else or is on no island, and the
            // check below then leaves the text out.
            if (island != nullptr && owner == call.m_LocalPlayerId)
                island->GetCityStatus(call.m_LocalPlayerId, &name);
            if (name > 0)
                call.Insert(Text(name));
            return kTagTrue;
        }
        // With an argument the tag names that city status itself, whoever owns the object. The
        // number selects a balancing entry that is used without a null test, so the range check
        // has to come first.
        if (const int32 status = ReadInt(args); status >= 0 && status < kSettlementLevelCount)
            if (const int32 name = g_pBalancing->GetCitylevel(status)->m_OccidentName; name > 0)
                call.Insert(Text(name));
        return kTagTrue;
    }
    case TAG_CATEGORY_SATISFACTION_CURRENT:
    case TAG_CATEGORY_MINQUOTE_CURRENT:
    case TAG_CATEGORY_UPGRADEQUOTE_CURRENT: {
        int32 value = 0;
        if (object != nullptr && CategoryQuotaValue(call, *object, value))
            call.Insert(Number(value));
        return kTagTrue;
    }
    case TAG_SEL_HANDLE_MAINTENANCE: {
        if (call.m_World == nullptr || object == nullptr)
            return kTagTrue;
        // What each selected object has booked as its running cost, in whole gold.
        int64 sum = 0;
        // Each cost is cut to whole gold before it is added, so fractions do not build up. Two
        // objects at 6144 (1.5 gold) count 1 + 1 = 2, although their exact sum would be 3.
        for (int32 hid : call.m_World->GetSelection())
            if (const CHandle* selected = GetHandleByHID(hid, call.m_World))
                if (const auto* cost = dynamic_cast<const CPropertyMaintenanceCost*>(
                        selected->GetProperty(PROPERTYTYPE_MAINTENANCECOST)))
                    sum += cost->m_Maintenance >> 12;
        call.Insert(Number(std::min<int64>(sum, INT32_MAX)));
        return kTagTrue;
    }
    case TAG_SEL_NEUTRALBUILDING_USER: {
        // The party that uses the building (a third party's connected
        // player), else its owner.
        const CPlayer* record = object != nullptr ? call.Player(owner) : nullptr;
        if (record == nullptr)
            return kTagTrue;
        // A using player takes precedence over the owner. With neither a known user nor a real
        // owner the tag stays empty.
        if (const CPlayer* user = record->m_UsingPlayer >= 0 ? call.Player(record->m_UsingPlayer) : nullptr)
            call.Insert(user->m_Name);
        else if (owner != kNoOwner)
            call.Insert(record->m_Name);
        return kTagTrue;
    }
    case TAG_SEL_HANDLE_CIVLEVEL:
        if (object != nullptr)
            InsertCivLevel(call, object->GetBuildingLevel());
        return kTagTrue;
    case TAG_UPGRADE_INFO:
        // Only a positive GUID names an upgrade; for anything else no text is looked up.
        if (object != nullptr)
            if (const int32 upgrade = CWorldManager::GetAssetUpgradeGUID(object->m_GUID); upgrade > 0)
                call.Insert(Text(upgrade));
        return kTagTrue;
    case TAG_SHIP_LOAD_CAPACITY: {
        if (call.m_World == nullptr || object == nullptr)
            return kTagTrue;
        // Over every selected ship: the tons on board of all its slots' tons.
        int64 load = 0;
        int64 total = 0;
        for (int32 hid : call.m_World->GetSelection()) {
            const CHandle* selected = GetHandleByHID(hid, call.m_World);
            const auto* hold = selected != nullptr
                                   ? dynamic_cast<const CPropertyTransport*>(selected->GetProperty(PROPERTYTYPE_TRANSPORT))
                                   : nullptr;
            // Selected objects without a hold are passed over, and a negative slot count must not
            // lower the total. With no ship left the text still appears, as "0t / 0t".
            if (hold == nullptr || hold->GetSlotCount() < 0)
                continue;
            total += int64{hold->GetSlotCount()} * hold->GetSlotCapacity();
            load += hold->GetGoodsTotal();
        }
        CZQStringW text;
        text.Format(u"%dt / %dt", static_cast<int32>(std::min<int64>(load, 0x7FFFFFFF)),
                    static_cast<int32>(std::min<int64>(total, 0x7FFFFFFF)));
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_SEL_HANDLE_STORAGE: {
        const CPropertyDataContainer* asset = object != nullptr ? object->GetPropertyData() : nullptr;
        const CPropertyDataWarehouse* storage = asset != nullptr ? asset->GetWarehouse() : nullptr;
        if (storage == nullptr)
            return kTagTrue;
        // The base capacity, and what the object's upgrades add to it.
        const int32 base = storage->GetCapacity(SFeatureList());
        const int32 upgraded = storage->GetCapacity(object->GetUpgradeList());
        CZQStringW text;
        if (upgraded == base)
            text.Format(u"%d", base);
        else
            text.Format(u"%d + %d", base, upgraded - base);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_SEL_RESOURCE_AMOUNT:
        if (object != nullptr) {
            const auto* deposit = dynamic_cast<const CPropertyResource*>(object->GetProperty(PROPERTYTYPE_RESOURCE));
            // A selected object without a deposit shows 0, whereas no selection at all shows
            // nothing.
            call.Insert(Number(deposit != nullptr ? deposit->GetAmount() / 1000 : 0));
        }
        return kTagTrue;
    case TAG_OBJECT_HITPOINTS:
        // This tag gives the maximum, the same value as TAG_SEL_HANDLE_HITPOINTS_MAX.
        if (object != nullptr)
            call.Insert(Number(object->GetMaxHitpoints()));
        return kTagTrue;
    case TAG_SEL_SHIP_LIST: {
        if (call.m_World == nullptr)
            return kTagTrue;
        // The lines are collected and inserted in one go. Inserting them one by one would turn the
        // list round, since each new insert stands before the last.
        CZQStringW text;
        for (int32 hid : call.m_World->GetSelection()) {
            const CHandle* selected = GetHandleByHID(hid, call.m_World);
            if (selected == nullptr)
                continue;
            CZQStringW line;
            line.Format(u"[AUTOSIZE_ICONGUID %d] %s[CR]", selected->m_GUID, selected->GetHandleName().GetString());
            text += line;
        }
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_SEL_SHIP_ESCORT_TARGET:
    case TAG_SEL_SHIP_ROUTENAME: {
        const auto* ship =
            object != nullptr ? dynamic_cast<const CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
        if (ship == nullptr)
            return kTagTrue;
        // The escort target's row inserts the route name after its own
        // text, so the route's name stands before the escort target.
        if (call.m_Id == TAG_SEL_SHIP_ESCORT_TARGET)
            call.Insert(ship->GetEscortLeadName());
        call.Insert(ship->GetTradeRouteName());
        return kTagTrue;
    }
    default:
        return kTagNotMine;
    }
}
} // namespace

// The result of the settlement switch is final unless it is kTagNotMine; only then is the second
// switch tried. A kTagFalse can come from the building costs and the achievement requirements.
ETagResult TextTags::ExpandSelectionTag(STagCall& call)
{
    CHandle* object = call.m_Selected;
    const ETagResult settlement = ExpandSettlementTag(call);
    if (settlement != kTagNotMine)
        return settlement;
    switch (call.m_Id) {
    case TAG_TRADEROUTE_WAYPOINT_WARE_AMOUNT:
        if (const STradeSlot* slot = RouteWaypointSlot(call))
            call.Insert(Number(slot->m_quantity));
        return kTagTrue;
    case TAG_TRADEROUTE_WAYPOINT_WARE_PRICE:
        if (const STradeSlot* slot = RouteWaypointSlot(call); slot != nullptr && g_pGUIBalancing != nullptr) {
            CZQStringW text;
            text.Format(u"[AUTOSIZE_ICONGUID %d 0]%d", g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldTradeCostIcon,
                        slot->m_priceThreshold);
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_NEUTRAL_BUILDIN_TRADE_COSTS:
        // Inserts two further tags rather than amounts. The numbers come from the two cases below
        // once these tags are expanded in their turn.
        if (call.m_Engine != nullptr)
            call.Insert("[ACTIVETRADE_GOLDCOST][CR][ACTIVETRADE_HONOURCOST]");
        return kTagTrue;
    case TAG_ACTIVETRADE_GOLDCOST:
    case TAG_ACTIVETRADE_HONOURCOST: {
        // The balance of the trade being arranged, whichever way it goes.
        const CActiveTransaction* trade = call.m_Engine != nullptr ? call.m_Engine->GetActiveTransaction() : nullptr;
        if (trade == nullptr || g_pGUIBalancing == nullptr)
            return kTagTrue;
        const CActiveTransaction::STotals totals = trade->GetTotals();
        const bool gold = call.m_Id == TAG_ACTIVETRADE_GOLDCOST;
        // The sign is dropped, so gold paid and gold received look alike here. A balance of 0
        // inserts no text, not even the icon.
        const int64 amount = std::min<int64>(std::abs(gold ? totals.m_Gold : totals.m_Honour), INT32_MAX);
        if (amount <= 0)
            return kTagTrue;
        const auto& icons = g_pGUIBalancing->GetFrequentlyUsedIcons();
        CZQStringW text;
        text.Format(u"[AUTOSIZE_ICONGUID %d 0] %d", gold ? icons.m_GoldCostIcon : icons.m_HonourCostIcon,
                    static_cast<int32>(amount));
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_SEL_HANDLE_HITPOINTS_CUR:
        if (object != nullptr)
            call.Insert(Number(object->GetHitpoints()));
        return kTagTrue;
    case TAG_SEL_HANDLE_HITPOINTS_MAX:
        if (object != nullptr)
            call.Insert(Number(object->GetMaxHitpoints()));
        return kTagTrue;
    case TAG_SEL_HANDLE_HITPOINTS:
        if (object != nullptr) {
            CZQStringW text;
            // This helper identifies the object by its m_ID, not by the m_GUID of its type that
            // the name tags use.
            AppendHitpointsText(text, object->m_ID);
            call.Insert(text);
        }
        return kTagTrue;
    case TAG_INHABITANT_PRECONDITION:
    case TAG_UNLOCK_REQUIREMENTS: {
        if (call.m_Engine == nullptr)
            return kTagTrue;
        CZQStringW text;
        // The last argument is false here, so the requirements are not narrowed to the missing
        // ones as they are for achievements below.
        BuildRequirementsText(TagContext::GUID(call.m_Format), text, false);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_ACHIEVEMENT_REQUIREMENTS: {
        // Only what is still missing; an unknown asset is not handled.
        if (call.m_Engine == nullptr)
            return kTagTrue;
        const int32 guid = TagContext::GUID(call.m_Format);
        CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
        if (assets == nullptr || guid <= 0 || assets->FindByGUID(guid) == nullptr)
            return kTagFalse;
        CZQStringW text;
        BuildRequirementsText(guid, text, true);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_PASSIVE_TRADE_WARE:
    case TAG_PASSIVE_TRADE_WARE_STORAGE:
    case TAG_PASSIVE_TRADE_WARE_AMOUNT:
    case TAG_PASSIVE_TRADE_WARE_DIFFERENCE:
    case TAG_PASSIVE_TRADE_WARE_PRICE:
        InsertPassiveTradeValue(call);
        return kTagTrue;
    // All four ids share one routine, which reads the id again to tell costs paid from a ship from
    // those paid out of a warehouse.
    case TAG_BUILDING_COSTS_FROM_SHIP:
    case TAG_BUILDING_COSTS:
    case TAG_SHIP_COSTS:
    case TAG_UNIT_COSTS:
        return InsertBuildingCosts(call);
    case TAG_SEL_HANDLE_PLAYER:
        if (object != nullptr) {
            // The number 15 has to be caught before the player lookup, because it gets a fixed
            // text rather than a player's name.
            if (object->m_PlayerID == kNoOwner)
                call.Insert(Text(kNoOwnerText));
            else if (const CPlayer* owner = call.Player(object->m_PlayerID))
                call.Insert(owner->m_Name);
        }
        return kTagTrue;
    case TAG_SELECTED_HANDLE_PLAYER_DIPLOMACY_STATUS:
        // Both sides must exist: the local player, whose treaty is read, and a player record for
        // the object's owner.
        if (const CPlayer* player = call.LocalPlayer(); player != nullptr && object != nullptr &&
                                                        call.Player(object->m_PlayerID) != nullptr)
            call.Insert(TreatyStatusName(player->GetTreatyStatus(object->m_PlayerID)));
        return kTagTrue;
    case TAG_SEL_HANDLE_GUIDNAME:
        if (object != nullptr)
            call.Insert(Text(object->m_GUID));
        return kTagTrue;
    case TAG_SEL_HANDLE_WAREHOUSE_CAPACITY:
        if (object != nullptr)
            if (const CWarehouse* city = object->GetCity())
                call.Insert(Number(city->GetCapacity() / 1000));
        return kTagTrue;
    case TAG_DEMAND_CATEGORY: {
        // The category of the context ware or building: the accusative plural
        // names eight categories, the plain names nine.
        std::string args = call.TrimmedArgs();
        // Lower-cases the argument so that it matches in any spelling. The cast to unsigned char
        // is needed because tolower is undefined for negative values other than EOF.
        std::transform(args.begin(), args.end(), args.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        const bool plural = args == "plural_akkusativ";
        const int32 category = FindDemandCategoryIndex(TagContext::GUID(call.m_Format));
        // The texts of each form lie in one run of consecutive GUIDs, so the category serves as an
        // offset and the limit keeps it inside the run. Category 3 gives 137540 in the plain form
        // and 137588 in the plural.
        if (category < (plural ? 8 : 9))
            call.Insert(Text((plural ? 137585 : 137537) + category));
        return kTagTrue;
    }
    case TAG_SEL_HANDLE_SUB_DEMAND_FULFILLMENT_TEXT: {
        // How far the selected object's city meets its level's need of the context ware.
        const CWarehouse* city = object != nullptr ? object->GetCity() : nullptr;
        const int32 ware = TagContext::GUID(call.m_Format);
        // The context GUID is used as a product number here, so it must fall inside the product
        // range.
        if (city == nullptr || ware < 0 || ware >= kProductCount)
            return kTagTrue;
        const int32 fulfilment = city->GetWareFulfilment(ware, object->GetBuildingLevel());
        // Exactly 0 and exactly 100 have texts of their own; everything else, such as 1 or 99,
        // takes the one for a partly met need.
        call.Insert(Text(fulfilment == 0 ? 137671 : fulfilment == 100 ? 137669 : 137670));
        return kTagTrue;
    }
    case TAG_CUR_ISLAND_WARE_AMOUNT: {
        // The selected object's city, else the local player's on the context island.
        const CWarehouse* city = object != nullptr ? object->GetCity() : nullptr;
        // The fallback is tried only when the selection has no city, so a selected object's city
        // wins even if the context names another island.
        if (city == nullptr && call.m_World != nullptr)
            if (const CIsland* island = call.m_World->GetIsland(TagContext::Island(call.m_Format)))
                city = island->GetWarehouse(call.m_LocalPlayerId);
        const int32 ware = TagContext::GUID(call.m_Format);
        if (city != nullptr && ware > 0)
            call.Insert(Number(city->GetStock(ware) / 1000));
        return kTagTrue;
    }
    case TAG_SEL_WAREHOUSE_BUILDING_COUNT:
        if (object != nullptr)
            if (const CIsland* island = object->GetGameIsland()) {
                // The owner's objects on the island without those of the kinds 22 and 23.
                const int32 owner = object->m_PlayerID;
                // Both lists hold objects that the total already includes, so they are taken off
                // again: 120 objects with 5 of kind 22 and 3 of kind 23 give 112.
                const int32 count = island->CountObjects(owner) -
                                    static_cast<int32>(island->GetBuildingList(22, owner).size()) -
                                    static_cast<int32>(island->GetBuildingList(23, owner).size());
                call.Insert(Number(count));
            }
        return kTagTrue;
    case TAG_SEL_WAREHOUSE_ISLAND_INCOME:
    case TAG_SEL_WAREHOUSE_ISLAND_COSTS:
    case TAG_SEL_WAREHOUSE_ISLAND_BALANCE: {
        const CIsland* island = object != nullptr ? object->GetGameIsland() : nullptr;
        if (island == nullptr)
            return kTagTrue;
        // Both answer -1 for a player who keeps no sums on islands.
        const int32 income = island->GetTotalIncome(call.m_LocalPlayerId);
        const int32 costs = island->GetWholeMaintenance(CIsland::MAINTENANCE_COUNT, call.m_LocalPlayerId);
        // This must come before any arithmetic, or the marker would be taken for an amount: an
        // income of 500 with costs of -1 would show a balance of 501.
        if (income < 0 || costs < 0)
            return kTagTrue;
        // For the income any argument at all switches the format. Costs are negated so that they
        // read as money going out; an income of 500 with costs of 300 shows -300 as costs and 200
        // as the balance.
        if (call.m_Id == TAG_SEL_WAREHOUSE_ISLAND_INCOME)
            call.Insert(call.TrimmedArgs().empty() ? FormatSignedAmount(income, 2, 0) : FormatSignedAmount(income, 3, 1));
        else if (call.m_Id == TAG_SEL_WAREHOUSE_ISLAND_COSTS)
            call.Insert(FormatSignedAmount(-costs, 3, 1));
        else
            call.Insert(FormatSignedAmount(income - costs, 3, 1));
        return kTagTrue;
    }
    case TAG_SEL_WAREHOUSE_CITY_NAME:
        if (object != nullptr)
            if (const CIsland* island = object->GetGameIsland())
                call.Insert(island->GetCityName(object->m_PlayerID));
        return kTagTrue;
    default:
        // The other rows are the other families'.
        return kTagNotMine;
    }
}
