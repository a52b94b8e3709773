// Item and object-effect tags: the item is the feature definition of the
// text format's context GUID.

#include "Game/Actions/GameActionExpedition.h"
#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyItemContainer.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "menus/InGameListeners.h"
#include "menus/info/UnitSuffixText.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/WarehouseMenu.h"
#include "Components2/GOP/IslandRecord.h"
#include "menus/texttags/InfoTexts.h"
#include "menus/texttags/TagBuilders.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TagNames.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace TextTags;

namespace
{
// GUIDs of the label texts that stand before a total or remaining time. They are looked up through
// Text, so the wording comes from the game's texts and not from this code.
constexpr int32 kDurationText = 140023;
constexpr int32 kCooldownText = 140024;
// Added to an item's GUID to get the GUID of its special text: item 5000 would look for text
// 10005000. Both the special description and the object-effect tooltip rely on this spacing.
constexpr int32 kSpecialTextOffset = 10000000;
// Item type for which the corsair wording of a toll can replace the usual type description; other
// types keep their own description whatever their toll data says.
constexpr int32 kTollItemType = 10;
constexpr int32 kActivationText = 157582;
// Game action kinds whose running time the remaining-time rows show.
constexpr int32 kPowderKegAction = 2;
constexpr int32 kExpeditionMapAction = 8;
constexpr int32 kWhiteFlagAction = 10;
constexpr int32 kLetterOfMarqueAction = 11;
constexpr int32 kShroudOfSmokeAction = 12;
constexpr int32 kBoardersAction = 9;
constexpr int32 kConstructionPlanAction = 16;
constexpr int32 kSeedAction = 13;
constexpr int32 kUsedSlotText = 137557;
constexpr int32 kDocumentItemType = 26;

// Indices of the "ItemTooltipConfig" text parts.
enum ETextPart : int32
{
    // The values are positions in the balancing's list and are passed straight to
    // GetItemTooltipTextPart, so they must keep matching its order. Position 3 has no name because
    // no line here uses it. An index outside 0..25 gives the text GUID 0.
    kMoneyCost = 0,
    kHonorCost = 1,
    kActiveCost = 2,
    kCapacity = 4,
    kMaxHitpoints = 5,
    kVisionRadius = 6,
    kSlotCapacity = 7,
    kSlotCount = 8,
    kWalkingSpeed = 9,
    kInfluenceRadius = 10,
    kNewTreaty = 11,
    kConstructionPlanObject = 12,
    kProductCost = 13,
    kLoadDamageCap = 14,
    kSelfHealingPointsPerMinute = 15,
    kShipDamagePerSecond = 16,
    kShipAttackSpeed = 17,
    kMilitaryUnitDamage = 18,
    kMilitaryUnitAttackDelay = 19,
    kPrestigePoints = 20,
    kProductionCount = 21,
    kWorkerCount = 22,
    kUpgradeRights = 23,
    kRawNeeded1 = 24,
    kProductionTime = 25,
};

// Null when the context has no positive GUID, when the definitions are not loaded or when the
// look-up finds no feature. The callers treat null as "insert nothing" or fall back to a plain
// product text.
const CFeatureDataContainer* ContextItem(const STagCall& call)
{
    const int32 guid = TagContext::GUID(call.m_Format);
    CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    return guid > 0 && features != nullptr ? features->GetFeature(guid) : nullptr;
}

// Null as well when the feature exists but carries no item group. The PRODUCT_OR_ITEM tags use
// exactly this to tell an item from a plain product.
const CFeatureDataItem* ContextItemGroup(const STagCall& call)
{
    const CFeatureDataContainer* item = ContextItem(call);
    return item != nullptr ? item->GetItem() : nullptr;
}

CZQStringW Duration(int32 ms)
{
    // Item times are in milliseconds while FormatDuration is given seconds. The integer division
    // drops the rest, so 1999 ms is shown as 1 second and anything below 1000 ms as 0.
    return CGUIListenerHelper::FormatDuration(ms / 1000);
}

// The item container of the object that holds items for the selected one.
const CPropertyItemContainer* SelectedItemContainer(const STagCall& call)
{
    if (call.m_Selected == nullptr || call.m_World == nullptr)
        return nullptr;
    // The holder need not be the selected object itself. A null from the look-up passes through
    // the dynamic_cast as null, so one test afterwards covers both a missing holder and one of
    // another type.
    auto* object = dynamic_cast<CHandle*>(GetWarehouseObjectFor(call.m_World, call.m_Selected));
    return object != nullptr
               ? dynamic_cast<const CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER))
               : nullptr;
}

// The object of the context HID; null without a game or such an object.
CHandle* ContextObject(const STagCall& call)
{
    const int32 hid = TagContext::HIDOrQuest(call.m_Format);
    return call.m_World != nullptr && hid > 0 ? GetHandleByHID(hid, call.m_World) : nullptr;
}

// Takes null so that callers can chain it onto a look-up that may fail. The result belongs to the
// object and must not outlive it.
const CPropertyItemContainer* ItemContainerOf(const CHandle* object)
{
    return object != nullptr
               ? dynamic_cast<const CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER))
               : nullptr;
}

// The context integer names a slot from 1; -1 without one.
int32 ContextSlot(const STagCall& call)
{
    // Context integer 1 is slot 0 and 3 is slot 2. Without a number the 0 becomes -1 and is
    // refused, and so are the negative integers that name running effects, so an effect's tooltip
    // never addresses a socket.
    const int32 slot = TagContext::Integer(call.m_Format) - 1;
    return slot >= 0 && slot < CPropertyItemContainer::kSocketCount ? slot : -1;
}

// The time left of a running game action of the kind on the context object
// (ships only where asked), as a duration; nothing while none runs.
void InsertActionTimeLeft(STagCall& call, int32 actionKind, bool shipsOnly)
{
    // Works on the object named by the context HID and not on the selected one, unlike the item
    // tooltip tags, so a row can show the time of an object that is not selected.
    const CHandle* object = ContextObject(call);
    if (object == nullptr || (shipsOnly && object->GetProperty(PROPERTYTYPE_SHIP) == nullptr))
        return;
    const CPropertyItemContainer* items = ItemContainerOf(object);
    // -1 stands for "nothing running". A result of 0 still counts as running and is shown, which
    // is why the test below is >= 0; the refusal texts further down read the same call in the same
    // way.
    const int32 left = items != nullptr ? items->GetActionTimeLeft(actionKind) : -1;
    if (left >= 0)
        call.Insert(Duration(left));
}

const ItemTooltipConfig* Config()
{
    // Points into the global balancing, which keeps ownership. Null while no balancing is loaded,
    // so each user has to test it before reading a text or a table.
    return g_pGUIBalancing != nullptr ? &g_pGUIBalancing->GetItemTooltipConfig() : nullptr;
}

bool FindText(int32 guid, CZQStringW& text)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    // The sign is tested before the cast, because a negative GUID would turn into a large unsigned
    // one. False means that no such text was found, and callers then insert nothing, not even the
    // surrounding line breaks.
    return texts != nullptr && guid > 0 && texts->FindText(static_cast<uint32>(guid), text);
}

// "[CR]<part> <value>" of a non-zero upgrade value.
void AppendUpgradeLine(CZQStringW& text, int32 part, const UpgradeModifier& value)
{
    // Zero means that the upgrade leaves this value alone. Dropping the line here lets callers
    // pass every value of a group without testing it first.
    if (value.m_Value == 0)
        return;
    CZQStringW line;
    line.Format(u"[CR]%s %s", Text(GetItemTooltipTextPart(part)).GetString(),
                FormatUpgradeValue(value.m_Value, value.m_Percental).GetString());
    text += line;
}

// The last entry of a table whose threshold the value reaches, scanning from
// the end; null when none does.
template <class TEntry, class TThreshold>
const TEntry* ReachedEntry(const std::vector<TEntry>& table, int64 value, TThreshold threshold)
{
    // Tables must be sorted by rising threshold for this to find the best step. With thresholds 0,
    // 50 and 100 a value of 70 skips 100 and stops at 50. The braces in int64{...} make the
    // compiler refuse a threshold type that could lose digits, such as a floating-point one.
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (int64{(*it).*threshold} <= value)
            return &*it;
    // An empty table ends here too, as does a value below the lowest threshold. Callers then leave
    // out the whole line, label included.
    return nullptr;
}

// Both arguments are text GUIDs: a label and the wording that stands for its value. Lines with a
// number use AppendUpgradeLine or their own format instead.
void AppendTextLine(CZQStringW& text, int32 first, int32 second)
{
    CZQStringW line;
    line.Format(u"[CR]%s %s", Text(first).GetString(), Text(second).GetString());
    text += line;
}

// The lines of the item's game action: a powder keg's damage and fuse (with
// what is left of it on the slot that burns one), an expedition chart's
// chance for the holder and its products, the boarders' quality and the
// building a construction plan puts up.
void AppendGameActionLines(CZQStringW& text, const CFeatureDataContainer& item, int32 guid, const ItemTooltipConfig& config,
                           const CPropertyItemContainer* items, int32 slot, const CHandle* holder)
{
    // An item without a game action is the normal case for passive upgrades and adds no line here.
    // The kind of action then decides which further data group is read, and a missing group ends
    // the lines for that kind.
    const CFeatureDataGameAction* action = item.GetGameAction();
    if (action == nullptr)
        return;
    const ItemSpecialTextParts& parts = config.m_SpecialTextParts;
    CZQStringW line;
    switch (action->GetActionType()) {
    case kPowderKegAction: {
        const CFeatureDataExplosionBalancing* explosion = item.GetExplosionBalancing();
        if (explosion == nullptr)
            return;
        // The damage is shown as a word for its step and not as a number. If no step is reached
        // only this line is missing; the fuse line below is still written.
        if (const PowderKegDamageText* damage = ReachedEntry(parts.m_PowderKeg.m_DamageText, explosion->GetExplosionDamage(),
                                                             &PowderKegDamageText::m_MinDamageValue))
            AppendTextLine(text, parts.m_PowderKeg.m_DamageValue, damage->m_DamageText);
        const CZQStringW fuse = CGUIListenerHelper::FormatDuration(explosion->GetTimeToExplosion() / 1000);
        const CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
        // The described item and the slot's content come from different places, the context GUID
        // and the selected object. The slot's own item is therefore looked up again to see whether
        // it is a keg before its remaining time is read as a fuse.
        const CFeatureDataContainer* held =
            items != nullptr && slot >= 0 && features != nullptr ? features->GetFeature(items->GetSlotItem(slot)) : nullptr;
        // held can only be set when items exists and slot is valid, so the call on items in the
        // true branch needs no test of its own. -1 marks that no keg's time applies.
        const int32 left = held != nullptr && held->GetGameAction() != nullptr &&
                                   held->GetGameAction()->GetActionType() == kPowderKegAction
                               ? items->GetEffectTimeLeft(slot)
                               : -1;
        // With a burning keg the line reads "label total / left", for instance a 30000 ms fuse
        // with 12500 ms left gives the durations of 30 and 12 seconds. Otherwise only the total
        // stands there.
        if (left >= 0)
            line.Format(u"[CR]%s %s / %s", Text(parts.m_PowderKeg.m_TimeToExplosion).GetString(), fuse.GetString(),
                        CGUIListenerHelper::FormatDuration(left / 1000).GetString());
        else
            line.Format(u"[CR]%s %s", Text(parts.m_PowderKeg.m_TimeToExplosion).GetString(), fuse.GetString());
        text += line;
        return;
    }
    case kBoardersAction: {
        const CFeatureDataBoardersBalancing* boarders = item.GetBoardersBalancing();
        if (boarders == nullptr)
            return;
        // Damage and hitpoint multipliers are added and the sum picks the quality word, so strong
        // attack can make up for weak defence. The table's thresholds are therefore sums as well
        // and cannot be compared with either value alone.
        if (const BoardersQualityLevel* quality =
                ReachedEntry(parts.m_Boarders.m_BoardersQuality,
                             boarders->GetDamageMultiplier() + boarders->GetHitpointMultiplier(),
                             &BoardersQualityLevel::m_MinMultiplierSum))
            AppendTextLine(text, parts.m_Boarders.m_BoardersQualityDescription, quality->m_QualityText);
        return;
    }
    case kConstructionPlanAction:
        // The building is written as a GUIDNAME tag with its GUID and not looked up here, so the
        // inserted text still contains a tag to be expanded.
        line.Format(u"[CR]%s [GUIDNAME %d]", Text(GetItemTooltipTextPart(kConstructionPlanObject)).GetString(),
                    action->GetTargetGUID());
        text += line;
        // The warning appears only when the slot's action already has a target of its own. Without
        // a container or a valid slot, as in a tooltip away from the sockets, the building line
        // stands alone.
        if (items != nullptr && slot >= 0 && items->GetSlotActionTargetGUID(slot) > 0) {
            line.Format(u"[CR]%s", Text(parts.m_ConstructionPlan.m_ConstructionPlanRemoveWarning).GetString());
            text += line;
        }
        return;
    case kExpeditionMapAction: {
        // The chance the expedition gives this ship (its cargo counts), and what it may bring home.
        const CFeatureDataExpeditionBalancing* expedition = item.GetExpeditionBalancing();
        if (expedition == nullptr)
            return;
        // The chance is worked out for this holder and then turned into the wording of the highest
        // category it reaches, so the same chart can read differently on two ships.
        const ItemExpeditionMapTexts& map = parts.m_ExpeditionMap;
        if (const ExpeditionProbabilityCategory* category =
                ReachedEntry(map.m_ProbabilityCategories, CGameActionExpedition::GetSuccessChance(guid, holder),
                             &ExpeditionProbabilityCategory::m_Probability))
            AppendTextLine(text, map.m_ProbabilityDescription, category->m_TextElement);
        // Leaves before the header is written, so that it never stands above an empty list.
        if (expedition->GetExpeditionProducts().empty())
            return;
        line.Format(u"[CR]%s", Text(map.m_ProductListHeader).GetString());
        text += line;
        for (const ExpeditionProduct& product : expedition->GetExpeditionProducts())
            AppendRewardLine(product.m_Product, text, 0, true, false, false);
        return;
    }
    default:
        return;
    }
}

// The toll's product list with its header and the trade amount that starts it.
void AppendTollLines(CZQStringW& text, const CFeatureDataTollBalancing& toll, const ItemTooltipConfig& config)
{
    const ItemTollTexts& texts = config.m_SpecialTextParts.m_Toll;
    // One flag switches both the list header and the minimum-trade label, so the two always speak
    // in the same wording.
    const bool corsair = toll.GetUseCorsairTooltipText();
    CZQStringW line;
    line.Format(u"[CR]%s", Text(corsair ? texts.m_ProductListHeaderCorsair : texts.m_ProductListHeader).GetString());
    text += line;
    // Money is not part of the toll's product list, so it gets its own line with the gold icon,
    // ahead of the goods. No money, or no balancing to take the icon from, leaves out just this
    // line.
    if (toll.GetTollMoney() > 0 && g_pGUIBalancing != nullptr)
        AppendRewardLine(g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon, text, toll.GetTollMoney(), true, false,
                         true);
    for (const TollProduct& product : toll.GetTollProducts())
        AppendRewardLine(product.m_Product, text, product.m_Amount, true, false, true);
    // An amount of 0 or less means that there is no minimum to state. Otherwise the number is
    // followed by "t" without a space, for instance "50t".
    if (toll.GetMinTradeAmountForTollGeneration() > 0) {
        line.Format(u"[CR]%s %dt",
                    Text(corsair ? texts.m_MinimumTradeAmountCorsair : texts.m_MinimumTradeAmount).GetString(),
                    toll.GetMinTradeAmountForTollGeneration());
        text += line;
    }
}

// The first non-zero of a unit's values, as its one line shows it.
const UpgradeModifier& FirstSet(std::initializer_list<const UpgradeModifier*> values)
{
    // The order of the list is the order of preference. If all values are zero the first one is
    // returned, and AppendUpgradeLine then drops it. The list must not be empty, since the
    // fallback reads its first entry; the returned reference is to the unit's own value and not to
    // the list.
    for (const UpgradeModifier* value : values)
        if (value->m_Value != 0)
            return *value;
    return **values.begin();
}

// Each data group the item has adds its lines, independently of the others, so the order of the
// blocks is the order in the tooltip and an item with several groups shows them all. An item with
// none gives an empty text. items, slot and holder matter only to the game action lines; the rest
// describes the item itself.
CZQStringW BuildItemEffect(const CFeatureDataContainer& item, int32 guid, const CPropertyItemContainer* items, int32 slot,
                           const CHandle* holder)
{
    CZQStringW text;
    const ItemTooltipConfig* config = Config();
    if (config != nullptr)
        AppendGameActionLines(text, item, guid, *config, items, slot, holder);
    if (const CFeatureDataCostUpgrade* cost = item.GetCostUpgrade()) {
        AppendUpgradeLine(text, kMoneyCost, cost->GetMoneyCost());
        AppendUpgradeLine(text, kHonorCost, cost->GetHonorCost());
        AppendUpgradeLine(text, kActiveCost, cost->GetActiveCost());
    }
    if (const CFeatureDataBuildCostUpgrade* build = item.GetBuildCostUpgrade()) {
        // Entry 0 stands for all wares at once. When it is set, one line covers everything and the
        // entries of single wares are not looked at.
        const UpgradeModifier& all = build->GetProductCost(0);
        CZQStringW line;
        if (all.m_Value != 0) {
            line.Format(u"[CR]%s %d%%", Text(GetItemTooltipTextPart(kProductCost)).GetString(), all.m_Value);
            text += line;
        } else {
            // The header waits for the first ware that really has a value, so an upgrade with only
            // zero entries adds nothing. Changes at two wares give three lines: the header and one
            // for each ware with its icon.
            bool header = false;
            for (int32 ware = 0; ware < kProductCount; ++ware) {
                const UpgradeModifier& value = build->GetProductCost(ware);
                // The icons come from the balancing, so without it no ware can be listed. The test
                // stands before the header for that reason, which keeps the header from appearing
                // alone.
                if (value.m_Value == 0 || g_pGUIBalancing == nullptr)
                    continue;
                if (!header) {
                    line.Format(u"[CR]%s", Text(GetItemTooltipTextPart(kProductCost)).GetString());
                    text += line;
                    header = true;
                }
                line.Format(u"[CR]%s %s", Text(g_pGUIBalancing->GetProductIconGUID(ware)).GetString(),
                            FormatUpgradeValue(value.m_Value, value.m_Percental).GetString());
                text += line;
            }
        }
    }
    if (const CFeatureDataFactoryUpgrade* factory = item.GetFactoryUpgrade())
        AppendUpgradeLine(text, kRawNeeded1, factory->GetRawNeeded1());
    if (const CFeatureDataProductionUpgrade* production = item.GetProductionUpgrade()) {
        AppendUpgradeLine(text, kProductionCount, production->GetProductionCount());
        AppendUpgradeLine(text, kProductionTime, production->GetProductionTime());
        AppendUpgradeLine(text, kWorkerCount, production->GetWorkerCount());
    }
    if (const CFeatureDataWarehouseUpgrade* warehouse = item.GetWarehouseUpgrade())
        AppendUpgradeLine(text, kCapacity, warehouse->GetCapacity());
    if (const CFeatureDataHitpointUpgrade* hitpoints = item.GetHitpointUpgrade())
        AppendUpgradeLine(text, kMaxHitpoints, hitpoints->GetMaxHitpoints());
    if (const CFeatureDataShipUpgrade* ship = item.GetShipUpgrade()) {
        AppendUpgradeLine(text, kVisionRadius, ship->GetVisionRadius());
        AppendUpgradeLine(text, kLoadDamageCap, ship->GetLoadDamageCap());
    }
    if (const CFeatureDataTransportUpgrade* transport = item.GetTransportUpgrade()) {
        AppendUpgradeLine(text, kSlotCapacity, transport->GetSlotCapacity());
        AppendUpgradeLine(text, kSlotCount, transport->GetSlotCount());
    }
    if (const CFeatureDataUnitUpgrade* unit = item.GetUnitUpgrade())
        AppendUpgradeLine(text, kWalkingSpeed, unit->GetWalkingSpeed());
    if (const CFeatureDataPublicBuildingUpgrade* building = item.GetPublicBuildingUpgrade())
        AppendUpgradeLine(text, kInfluenceRadius, building->GetInfluenceRadius());
    if (const CFeatureDataSeed* seed = item.GetSeed(); seed != nullptr && seed->GetGeneratedFertility() != 0 &&
                                                        config != nullptr) {
        // A seed with a fertility gets two lines: the general statement and the clime. Clime 0 is
        // tested as north and 1 as south; with both set the combined text replaces the single
        // ones.
        const ItemFertilityTexts& fertility = config->m_SpecialTextParts.m_Fertility;
        const bool north = seed->HasGeneratedFertilityClime(0);
        const bool south = seed->HasGeneratedFertilityClime(1);
        CZQStringW line;
        line.Format(u"[CR]%s", Text(fertility.m_GeneratedFertility).GetString());
        text += line;
        line.Format(u"[CR]%s", Text(north && south ? fertility.m_ClimeBoth
                                    : north        ? fertility.m_ClimeNorth
                                                   : fertility.m_ClimeSouth)
                                   .GetString());
        text += line;
    }
    if (const CFeatureDataTollBalancing* toll = item.GetTollBalancing(); toll != nullptr && config != nullptr)
        AppendTollLines(text, *toll, *config);
    // The treaty a forced-treaty item makes, by the GUI balancing's status name.
    if (const CFeatureDataForceTreatyBalancing* treaty = item.GetForceTreatyBalancing();
        treaty != nullptr && g_pGUIBalancing != nullptr && treaty->GetNewTreaty() >= 0 &&
        treaty->GetNewTreaty() < kGUITreatyStateCount)
        if (const int32 name = g_pGUIBalancing->GetDiplomacyStatus(treaty->GetNewTreaty()).m_StatusName; name > 0)
            AppendTextLine(text, GetItemTooltipTextPart(kNewTreaty), name);
    // Like the keg's damage, the healing rate is shown as a word. Zero points are skipped before
    // the table is searched, because a table starting at threshold 0 would otherwise yield a line
    // for an item that heals nothing.
    if (const CFeatureDataShipRepairUpgrade* repair = item.GetShipRepairUpgrade(); repair != nullptr && config != nullptr)
        if (const int32 points = repair->GetSelfHealingPointsPerMinute().m_Value; points != 0)
            if (const SelfHealingHitpointCategory* category =
                    ReachedEntry(config->m_SpecialTextParts.m_SelfHealingHitpointCategories, points,
                                 &SelfHealingHitpointCategory::m_HitpointsPerMinute))
                AppendTextLine(text, GetItemTooltipTextPart(kSelfHealingPointsPerMinute), category->m_HitpointText);
    // The combat values as the upgrade states them.
    if (const CFeatureDataShipCombatUpgrade* combat = item.GetShipCombatUpgrade()) {
        AppendUpgradeLine(text, kShipDamagePerSecond, combat->GetDamagePerSecond());
        AppendUpgradeLine(text, kShipAttackSpeed, combat->GetAttackSpeed());
    }
    if (const CFeatureDataMilitaryUnitUpgrade* unit = item.GetMilitaryUnitUpgrade()) {
        // Four values share one line: close combat comes before ranged, and maximum before
        // minimum. With both close values 0, a ranged maximum of 15 and a ranged minimum of 10,
        // the line shows 15. Further non-zero values are not shown.
        AppendUpgradeLine(text, kMilitaryUnitDamage,
                          FirstSet({&unit->GetDamageCloseCombatMax(), &unit->GetDamageCloseCombatMin(),
                                    &unit->GetDamageRangeCombatMax(), &unit->GetDamageRangeCombatMin()}));
        AppendUpgradeLine(text, kMilitaryUnitAttackDelay,
                          FirstSet({&unit->GetAttackDelayCloseCombat(), &unit->GetAttackDelayRangeCombat()}));
    }
    if (const CFeatureDataPrestigeItem* prestige = item.GetPrestigeItem(); prestige != nullptr &&
                                                                        prestige->GetPrestigePoints() != 0) {
        CZQStringW line;
        line.Format(u"[CR]%s %d", Text(GetItemTooltipTextPart(kPrestigePoints)).GetString(),
                    prestige->GetPrestigePoints());
        text += line;
    }
    if (const CFeatureDataGlobalUpgrade* global = item.GetGlobalUpgrade()) {
        // Only the first level from 5 to 10 with a non-zero share is shown, and the loop then
        // stops, so an upgrade that sets several levels still gives a single line. The second
        // bound keeps the index within the population levels.
        for (int32 level = 5; level <= 10 && level < kPopulationLevelCount; ++level) {
            const UpgradeModifier& rights = global->GetResidenceUpgradeAmountMaxPercent(level);
            if (rights.m_Value != 0) {
                AppendUpgradeLine(text, kUpgradeRights, rights);
                break;
            }
        }
    }
    return text;
}

// The target categories and GUIDs of the item's upgrade group.
CZQStringW BuildItemRange(const CFeatureDataContainer& item, bool showAll)
{
    CZQStringW text;
    const CFeatureDataUpgrade* upgrade = item.GetUpgrade();
    const ItemTooltipConfig* config = Config();
    // With showAll set, the item's own flag decides whether the targets are shown. With it clear
    // the flag is not asked, so the targets appear even for items that normally hide them.
    if (upgrade == nullptr || config == nullptr || (showAll && !upgrade->GetShowTargetInTooltip()))
        return text;
    bool started = false;
    // Writes the opening words once, just before the first entry from either source. An upgrade
    // without categories and GUIDs therefore gives an empty text and not a lone heading.
    const auto start = [&] {
        if (started)
            return;
        CZQStringW line;
        line.Format(u"[CR]%s ", Text(config->m_TargetCategoryStartText).GetString());
        text += line;
        started = true;
    };
    for (int32 bit = 0; bit < 32; ++bit) {
        // Each bit of the mask is one category, and its position is the index of the category's
        // text: a mask of 5 lists entries 0 and 2. The shifted 1 is unsigned so that bit 31 can be
        // tested as well.
        if ((upgrade->GetTargetCategories() & (1u << bit)) == 0)
            continue;
        start();
        CZQStringW entry;
        entry.Format(u"%s, ", Text(config->m_TargetCategories[static_cast<size_t>(bit)]).GetString());
        text += entry;
    }
    // Single objects follow the categories in the same list. Each entry ends with its own ", ", so
    // the code need not know which one is last; "A, B, " loses its final two characters at the
    // end.
    for (int32 guid : upgrade->GetTargetGUIDs()) {
        start();
        CZQStringW entry;
        entry.Format(u"[GUIDNAME %d], ", guid);
        text += entry;
    }
    // The last separator goes.
    if (text.GetLength() >= 2 && text.Right(2) == CZQStringW(u", "))
        text = text.Left(text.GetLength() - 2);
    return text;
}

// The object that holds items for the selected one.
const CHandle* SelectedItemHolder(const STagCall& call)
{
    // Asks the same look-up as SelectedItemContainer but returns the object, for callers that need
    // its properties or island. For one call, container and holder thus belong to the same object.
    if (call.m_Selected == nullptr || call.m_World == nullptr)
        return nullptr;
    return dynamic_cast<const CHandle*>(GetWarehouseObjectFor(call.m_World, call.m_Selected));
}

// The warehouse menu shows one of its loading views (from a ship, from a warehouse).
bool TransferPanelOpen(const STagCall& call)
{
    const CWarehousemenuListener* menu = call.m_Engine != nullptr ? GetWarehouseMenuListener(call.m_Engine) : nullptr;
    // Both views move goods between two parties. In them a click on a stored item transfers it and
    // does not socket it, which is why the storage hint asks for this first.
    return menu != nullptr && (menu->m_DisplayMode == CWarehousemenuListener::kModeLoadFromShip ||
                               menu->m_DisplayMode == CWarehousemenuListener::kModeLoadFromWarehouse);
}

// "[CR]" + the colour of kind 0 + the text; nothing for a text GUID of 0.
void AppendRefusalLine(CZQStringW& text, int32 guid)
{
    if (guid == 0)
        return;
    CZQStringW prefix;
    // The colour stands in front of the text and [DEFAULTCOLOR] closes it, so the tint does not
    // run on into the lines that follow.
    GetUnitSuffixText(prefix, 0);
    CZQStringW line;
    line.Format(u"[CR]%s%s[DEFAULTCOLOR]", prefix.GetString(), Text(guid).GetString());
    text += line;
}

// Why the context item may not go into the context slot of the selected
// object's holder; empty when nothing speaks against it.
CZQStringW SocketRefusalText(const STagCall& call)
{
    CZQStringW text;
    const CFeatureDataContainer* feature = ContextItem(call);
    const CHandle* holder = SelectedItemHolder(call);
    const CPropertyItemContainer* items = ItemContainerOf(holder);
    const int32 slot = ContextSlot(call);
    const ItemTooltipConfig* config = Config();
    const CFeatureDataGameAction* action = feature != nullptr ? feature->GetGameAction() : nullptr;
    // These tests also cover feature and holder: action is only set with a feature, and items only
    // with a holder. The branches below use all four without testing them again.
    if (action == nullptr || items == nullptr || slot < 0 || config == nullptr)
        return text;
    const int32 guid = TagContext::GUID(call.m_Format);
    const ItemSpecialTextParts& parts = config->m_SpecialTextParts;
    // The container alone decides whether the item fits. The branches only look for reasons to
    // show, so a refusal that matches none of them leaves the text empty.
    const bool accepted = items->CanUseItemInSlot(slot, guid);
    switch (action->GetActionType()) {
    case kPowderKegAction:
    case kBoardersAction:
    case kLetterOfMarqueAction:
        if (accepted)
            return text;
        // The reasons do not exclude each other: boarders on an unarmed ship that also flies the
        // white flag get two lines.
        if (action->GetActionType() == kBoardersAction && !holder->HasProperty(PROPERTYTYPE_SHIPCOMBAT))
            AppendRefusalLine(text, parts.m_Boarders.m_NoCombatShip);
        if (holder->HasProperty(PROPERTYTYPE_SHIP) && items->GetActionTimeLeft(kWhiteFlagAction) >= 0)
            AppendRefusalLine(text, parts.m_WhiteFlag.m_NotWithWhiteFlag);
        return text;
    case kWhiteFlagAction:
        if (accepted)
            return text;
        // The other side of the rule above: a keg, boarders or a letter of marque are refused
        // under a white flag, and the flag is refused while any of them runs. Each running action
        // adds its own line.
        if (items->GetActionTimeLeft(kBoardersAction) >= 0)
            AppendRefusalLine(text, parts.m_WhiteFlag.m_NotWithBoarders);
        if (items->GetActionTimeLeft(kPowderKegAction) >= 0)
            AppendRefusalLine(text, parts.m_WhiteFlag.m_NotWithPowderKeg);
        if (items->GetActionTimeLeft(kLetterOfMarqueAction) >= 0)
            AppendRefusalLine(text, parts.m_WhiteFlag.m_NotWithLetterOfMarque);
        return text;
    case kSeedAction: {
        // Asked before acceptance and in the default colour, since a busy slot is a plain note
        // here. It replaces the fertility reasons, which are not tested while the slot is in use.
        if (items->IsSlotBusy(slot)) {
            text.Format(u"[CR]%s", Text(kUsedSlotText).GetString());
            return text;
        }
        const CFeatureDataSeed* seed = feature->GetSeed();
        const CIslandRecord* record = holder->GetIsland();
        if (accepted || seed == nullptr || record == nullptr)
            return text;
        // Three separate tests against the holder's island, and all that apply are listed: the
        // fertility is already there, no placeholder is left to take it, or the seed does not
        // generate it for the island's clime.
        if (record->HasFertility(seed->GetGeneratedFertility()))
            AppendRefusalLine(text, parts.m_Fertility.m_FertilityAlreadyPresent);
        if (record->CountPlaceholderFertilities() < 1)
            AppendRefusalLine(text, parts.m_Fertility.m_NoFertilitySlotAvailable);
        if (!seed->HasGeneratedFertilityClime(record->Clime))
            AppendRefusalLine(text, parts.m_Fertility.m_InvalidClime);
        return text;
    }
    default:
        return text;
    }
}

// The selected holder's hint for an item of its storage.
CZQStringW StorageContextText(const STagCall& call)
{
    CZQStringW text;
    const ItemTooltipConfig* config = Config();
    if (config == nullptr || call.m_Engine == nullptr)
        return text;
    const StorageSlotTexts& hints = config->m_ContextInformation.m_StorageSlot;
    int32 hint = 0;
    // An open loading view comes first, but only for the tag with argument "1". The hint then
    // depends neither on the item nor on the holder, so neither is looked up.
    if (call.TrimmedArgs() == "1" && TransferPanelOpen(call)) {
        hint = hints.m_LeftClickToTransfer;
    } else {
        const CPropertyItemContainer* items = ItemContainerOf(SelectedItemHolder(call));
        const CFeatureDataItem* item = ContextItemGroup(call);
        if (items == nullptr || item == nullptr)
            return text;
        const int32 guid = TagContext::GUID(call.m_Format);
        // The order matters: a document is opened by the click whether or not the container has
        // it, so its type is tested before HasItem can suggest a socket.
        if (item->GetItemType() == kDocumentItemType) {
            hint = hints.m_LeftClickToOpen;
        } else if (items->HasItem(guid)) {
            hint = hints.m_LeftClickToSocket;
        } else {
            // A socket already holding an item of the same category.
            for (int32 slot = 0; slot < items->GetSlotCount() && hint == 0; ++slot) {
                // Stops at the first match, since one occupied socket of the same category is
                // enough for the hint. Empty sockets give no held item and are passed over;
                // without a match no hint is shown.
                const CFeatureDataItem* held = CPropertyItemContainer::FindItem(items->GetSlotItem(slot));
                if (held != nullptr && held->GetItemCategory() == item->GetItemCategory())
                    hint = hints.m_NoFreeSocket;
            }
        }
    }
    if (hint != 0)
        text.Format(u"[CR]%s", Text(hint).GetString());
    return text;
}

} // namespace

// Only a rise needs its sign added, since a negative number brings its own: 15 with percent gives
// "+15%", -10 without gives "-10", and 0 stays without a sign.
CZQStringW FormatUpgradeValue(int32 value, bool percent)
{
    CZQStringW text;
    if (value > 0)
        text.Format(percent ? u"+%d%%" : u"+%d", value);
    else
        text.Format(percent ? u"%d%%" : u"%d", value);
    return text;
}

// Every tag handled here returns kTagTrue, even when it inserts nothing. An item without a
// duration, for instance, makes its tag vanish from the text. kTagNotMine is left for ids that
// have no case here.
ETagResult TextTags::ExpandItemTag(STagCall& call)
{
    const CTextFormat& format = call.m_Format;
    switch (call.m_Id) {
    case TAG_ITEM_EFFECT:
        // The item comes from the context GUID, while container, slot and holder come from the
        // selection. They need not fit together: an item in a storage list is described with no
        // slot, and a socket may hold something else.
        if (const CFeatureDataContainer* item = ContextItem(call))
            call.Insert(BuildItemEffect(*item, TagContext::GUID(format), SelectedItemContainer(call), ContextSlot(call),
                                        SelectedItemHolder(call)));
        return kTagTrue;
    case TAG_ITEM_RANGE: {
        // Only the argument "1" turns the item's own show-targets flag off; no argument or any
        // other keeps it in force.
        const std::string args = call.TrimmedArgs();
        if (const CFeatureDataContainer* item = ContextItem(call))
            call.Insert(BuildItemRange(*item, args.empty() || args != "1"));
        return kTagTrue;
    }
    case TAG_ITEM_DURATION: {
        const CFeatureDataItem* item = ContextItemGroup(call);
        if (item == nullptr)
            return kTagTrue;
        const CPropertyItemContainer* items = SelectedItemContainer(call);
        const int32 guid = TagContext::GUID(format);
        // The holder is asked first, so the duration is the one that applies on that object.
        // Without a selected holder the item's plain value is shown.
        const int32 duration = items != nullptr ? items->GetEffectDuration(guid) : item->GetEffectDuration();
        const int32 slot = ContextSlot(call);
        const int32 remaining = items != nullptr && slot >= 0 ? items->GetEffectTimeLeft(slot) : 0;
        // Items without a lasting effect get no line at all, even if the slot reports time left.
        if (duration <= 0)
            return kTagTrue;
        CZQStringW text;
        // A total of 60000 ms with 12500 ms left shows the durations of 60 and 12 seconds with a
        // slash between them. With nothing left, or no slot, only the total is shown.
        if (remaining < 1)
            text.Format(u"[CR]%s %s", Text(kDurationText).GetString(), Duration(duration).GetString());
        else
            text.Format(u"[CR]%s %s / %s", Text(kDurationText).GetString(), Duration(duration).GetString(),
                        Duration(remaining).GetString());
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_ITEM_COOLDOWN: {
        const CFeatureDataItem* item = ContextItemGroup(call);
        // Besides the item's wish to hide it, a cooldown that runs during the effect is left out
        // as well, so such an item shows only its duration line.
        if (item == nullptr || !item->GetShowCooldownInTooltip() || item->GetOnCooldownDuringEffectDuration())
            return kTagTrue;
        // The slot's running cooldown, else the object's for the item, else the item's own.
        const CPropertyItemContainer* items = SelectedItemContainer(call);
        const int32 slot = ContextSlot(call);
        int32 cooldown = items != nullptr && slot >= 0 ? items->GetCooldownTotal(slot) : 0;
        if (cooldown <= 0)
            cooldown = items != nullptr ? items->GetCooldown(TagContext::GUID(format)) : item->GetCooldown();
        if (cooldown > 0) {
            CZQStringW text;
            text.Format(u"[CR]%s %s", Text(kCooldownText).GetString(), Duration(cooldown).GetString());
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_ITEM_ACTIVATION_INFO: {
        const CPropertyItemContainer* items = SelectedItemContainer(call);
        const int32 slot = ContextSlot(call);
        // Goes by what really lies in the slot and not by the context GUID, because the hint is
        // about using the socketed item. An empty slot, or no slot, ends with no text.
        const int32 guid = items != nullptr && slot >= 0 ? items->GetSlotItem(slot) : 0;
        CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
        const CFeatureDataContainer* feature = guid > 0 && features != nullptr ? features->GetFeature(guid) : nullptr;
        const CFeatureDataItem* item = feature != nullptr ? feature->GetItem() : nullptr;
        // Passive items work without a click, so they get no activation hint. The others get it
        // only while the container would accept them in this slot.
        if (item != nullptr && !item->GetPassive() && items->CanUseItemInSlot(slot, guid)) {
            CZQStringW text;
            text.Format(u"%s[CR]", Text(kActivationText).GetString());
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_OBJECTEFFECT_DURATION: {
        // The context integer -(n + 1) names the selected object's running effect n.
        const int32 index = -TagContext::Integer(format) - 1;
        // Integer -1 gives index 0 and -3 gives index 2. Zero and positive integers, which stand
        // for no slot or a socket, come out negative and are turned away here.
        if (call.m_Selected == nullptr || call.m_Engine == nullptr || index < 0)
            return kTagTrue;
        const std::vector<CObjectEffect>& effects = call.m_Selected->m_Upgrades.GetUpgrades();
        if (index >= static_cast<int32>(effects.size()))
            return kTagTrue;
        // The end time is an absolute game time, so the remainder is computed at each expansion.
        // The subtraction is done in 64 bits, and the result is capped at INT32_MAX before
        // Duration takes it as a 32-bit number.
        const int64 remaining =
            int64{effects[static_cast<size_t>(index)].m_EffectEndTime} - call.m_Engine->GetGameTime();
        if (remaining > 0) {
            CZQStringW text;
            text.Format(u"[CR]%s %s", Text(kDurationText).GetString(),
                        Duration(static_cast<int32>(std::min<int64>(remaining, INT32_MAX))).GetString());
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_ITEM_TOLL_PRODUCTLIST: {
        const CFeatureDataContainer* item = ContextItem(call);
        const CFeatureDataTollBalancing* toll = item != nullptr ? item->GetTollBalancing() : nullptr;
        if (toll == nullptr)
            return kTagTrue;
        // The same money and product lines as in the item effect, but without header and minimum
        // amount, for places that bring their own heading.
        CZQStringW text;
        if (toll->GetTollMoney() > 0 && g_pGUIBalancing != nullptr)
            AppendRewardLine(g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon, text, toll->GetTollMoney(), true,
                             false, true);
        for (const TollProduct& product : toll->GetTollProducts())
            AppendRewardLine(product.m_Product, text, product.m_Amount, true, false, true);
        call.Insert(text);
        return kTagTrue;
    }
    case TAG_ITEM_POWDERKEG_EXPLOSIONCOUNTDOWN:
        // Kegs and expeditions are shown for ships only, so an object without the ship property
        // gives nothing. The three tags below pass false and accept any object with an item
        // container.
        InsertActionTimeLeft(call, kPowderKegAction, true);
        return kTagTrue;
    case TAG_ITEM_EXPEDITIONMAP_REMAININGDURATION:
        InsertActionTimeLeft(call, kExpeditionMapAction, true);
        return kTagTrue;
    case TAG_ITEM_WHITEFLAG_DURATION:
        InsertActionTimeLeft(call, kWhiteFlagAction, false);
        return kTagTrue;
    case TAG_ITEM_LETTEROFMARQUE_DURATION:
        InsertActionTimeLeft(call, kLetterOfMarqueAction, false);
        return kTagTrue;
    case TAG_ITEM_SHROUDOFSMOKE_DURATION:
        InsertActionTimeLeft(call, kShroudOfSmokeAction, false);
        return kTagTrue;
    case TAG_FERTILITYNAME: {
        const CFeatureDataContainer* item = ContextItem(call);
        const CFeatureDataSeed* seed = item != nullptr ? item->GetSeed() : nullptr;
        // Starts from the context GUID itself, so the tag also works where that is not a seed. For
        // a seed with a fertility inside the balancing's range, the fertility's icon text takes
        // its place.
        int32 guid = TagContext::GUID(format);
        if (seed != nullptr && seed->GetGeneratedFertility() > 0 && seed->GetGeneratedFertility() < kGUIFertilityCount &&
            g_pGUIBalancing != nullptr)
            guid = g_pGUIBalancing->GetFertilityIconGUID(seed->GetGeneratedFertility());
        if (guid > 0)
            call.Insert(Text(guid));
        return kTagTrue;
    }
    case TAG_ITEM_TOOLTIP:
    case TAG_ITEM_TOOLTIP_DISABLED:
    case TAG_ITEM_TOOLTIP_PRESSED:
        if (const CFeatureDataItem* item = ContextItemGroup(call); item != nullptr && item->GetItemTooltip() > 0)
            call.Insert(Text(item->GetItemTooltip()));
        return kTagTrue;
    case TAG_PRODUCT_OR_ITEM_TOOLTIP:
        // Inserts another tag and not a finished text, so the work is done by the case of that tag
        // or by GUIDNAME. The context GUID stays the same, which is why no number is passed on.
        call.Insert(ContextItemGroup(call) != nullptr ? u"[ITEM_TOOLTIP]" : u"[GUIDNAME]");
        return kTagTrue;
    case TAG_PRODUCT_OR_ITEM_NAME:
        call.Insert(ContextItemGroup(call) != nullptr ? u"[ITEM_QUALITY_COLOR][GUIDNAME][DEFAULTCOLOR]"
                                                      : u"[GUIDNAME]");
        return kTagTrue;
    case TAG_OBJECTEFFECT_TITLE:
        call.Insert(u"[PRODUCT_OR_ITEM_NAME]");
        return kTagTrue;
    case TAG_ITEM_SPECIAL_DESCRIPTION: {
        CZQStringW special;
        const ItemTooltipConfig* config = Config();
        // Most of the line depends on the text being found: without a special text neither the
        // colour nor the two line breaks are inserted, so no gap is left in the tooltip.
        if (config != nullptr && TagContext::GUID(format) > 0 &&
            FindText(TagContext::GUID(format) + kSpecialTextOffset, special)) {
            CZQStringW text;
            text.Format(u"[CR][COLOR %x]%s[DEFAULTCOLOR][CR]", static_cast<uint32>(config->m_CommentTextColor),
                        special.GetString());
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_OBJECTEFFECT_TOOLTIP: {
        // A negative integer marks a running effect, as in the duration tag, and gets a tooltip
        // put together from item tags. Otherwise the special text is inserted bare, without the
        // colour and line breaks of the special description.
        if (TagContext::Integer(format) < 0) {
            call.Insert(u"[ITEM_TYPE][ITEM_EFFECT][OBJECTEFFECT_DURATION]");
            return kTagTrue;
        }
        CZQStringW special;
        if (TagContext::GUID(format) > 0 && FindText(TagContext::GUID(format) + kSpecialTextOffset, special))
            call.Insert(special);
        return kTagTrue;
    }
    case TAG_ITEM_TYPE: {
        const CFeatureDataItem* item = ContextItemGroup(call);
        const ItemTooltipConfig* config = Config();
        // The type is used as an array index below, so it is checked at both ends first. A type
        // within the range may still have the text GUID 0, which means that there is no name to
        // show.
        if (item == nullptr || config == nullptr || item->GetItemType() < 0 || item->GetItemType() >= kGUIItemTypeCount)
            return kTagTrue;
        const int32 text = config->m_ItemTypes[static_cast<size_t>(item->GetItemType())].m_ItemTypeText;
        if (text != 0)
            call.Insert(Text(text));
        return kTagTrue;
    }
    case TAG_ITEM_QUALITY_COLOR: {
        const CFeatureDataItem* item = ContextItemGroup(call);
        const ItemTooltipConfig* config = Config();
        if (item == nullptr || config == nullptr || item->GetItemQuality() < 0 ||
            item->GetItemQuality() >= static_cast<int32>(config->m_ItemQuality.size()))
            return kTagTrue;
        // A colour of 0 means that none is set, and the text keeps its current one. The
        // [DEFAULTCOLOR] that PRODUCT_OR_ITEM_NAME puts after the name is written in either case.
        const int32 colour = config->m_ItemQuality[static_cast<size_t>(item->GetItemQuality())];
        if (colour != 0) {
            CZQStringW text;
            text.Format(u"[COLOR %x]", static_cast<uint32>(colour));
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_ITEM_TYPE_DESCRIPTION: {
        const CFeatureDataContainer* container = ContextItem(call);
        const CFeatureDataItem* item = container != nullptr ? container->GetItem() : nullptr;
        const ItemTooltipConfig* config = Config();
        if (item == nullptr || config == nullptr || item->GetItemType() < 0 || item->GetItemType() >= kGUIItemTypeCount)
            return kTagTrue;
        // The type's general description is the default. It is replaced only if the type is the
        // toll type, toll data exists and that data asks for the corsair wording; a replacement of
        // 0 suppresses the line like a missing default.
        int32 description = config->m_ItemTypes[static_cast<size_t>(item->GetItemType())].m_ItemTypeDescription;
        const CFeatureDataTollBalancing* toll = container->GetTollBalancing();
        if (item->GetItemType() == kTollItemType && toll != nullptr && toll->GetUseCorsairTooltipText())
            description = config->m_SpecialTextParts.m_Toll.m_CorsairItemTypeDescription;
        if (description != 0) {
            CZQStringW text;
            text.Format(u"[CR]%s[CR]", Text(description).GetString());
            call.Insert(text);
        }
        return kTagTrue;
    }
    case TAG_ITEM_SOCKETED_INFO:
        // TODO: in a loading view the slot may belong to the view's other
        // party, by the item's usage; searched the tag's row and the item
        // usages: none says which usage picks it, so the selected object's
        // holder is asked.
        call.Insert(SocketRefusalText(call));
        return kTagTrue;
    case TAG_ITEM_STORAGE_CONTEXTINFO:
        call.Insert(StorageContextText(call));
        return kTagTrue;
    default:
        return kTagNotMine;
    }
}
