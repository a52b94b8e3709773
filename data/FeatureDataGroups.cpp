/*
 * Loads the feature groups from the definition data. Each Serialize first calls its
 * CopyFromDefaults, which takes over the same group of the defaults container or, if there is
 * none, resets plain members, and then lets the keys that are present overwrite the result. The
 * order carries the inheritance: copying after reading would wipe the values just read. The
 * helpers at the top settle what a missing or partly filled element means, and that differs
 * between modifiers, integer tables, colours, ranges and treaty bonuses.
 */
#include "data/FeatureDataGroups.h"

#include <algorithm>
#include <iterator>

namespace {

// Neutral modifier, absolute 0, that the indexed getters return for an index out of range. They
// return by reference, so the fallback has to outlive the call; a function static does, while a
// local would dangle.
const UpgradeModifier& NoModifier()
{
    static const UpgradeModifier s_None;
    return s_None;
}

// Taking the array by reference lets N be deduced, so the whole array is cleared. Assigning
// UpgradeModifier() also takes back a percentage flag, not just the number.
template <size_t N> void ClearModifiers(UpgradeModifier (&modifiers)[N])
{
    std::fill(std::begin(modifiers), std::end(modifiers), UpgradeModifier());
}

// A modifier element: both keys optional; an absent element keeps it whole.
void ReadModifier(CInOut& ar, const char* name, UpgradeModifier& modifier)
{
    // EndElement belongs to a successful BeginElement, hence the return before anything is read.
    if (!ar.BeginElement(name)) {
        return;
    }
    // The two keys override separately. Over an inherited 10 percent, an element with just Value
    // 25 gives 25 percent; to get 25 units it must also set Percental to false.
    DefinitionRead::Flag(ar, "Percental", modifier.m_Percental);
    DefinitionRead::Int(ar, "Value", modifier.m_Value);
    ar.EndElement(name);
}

// One modifier per name of the table, under the name; absent ones kept.
void ReadModifierTable(CInOut& ar, const char* name, UpgradeModifier* modifiers, const SEnumNameTable& table)
{
    // The array arrives as a bare pointer, so the table's count is the only bound: it must have at
    // least table.m_Count entries, in the order of the table's names.
    if (!ar.BeginElement(name)) {
        return;
    }
    // Nothing is cleared before the loop. If the defaults change entries 0 and 1 and this element
    // names entry 1, entry 0 keeps its inherited modifier.
    for (int32 index = 0; index < table.m_Count; ++index) {
        ReadModifier(ar, table.m_Names[index], modifiers[index]);
    }
    ar.EndElement(name);
}

// One integer per name of the table; an entered element zeroes all first.
void ReadIntTable(CInOut& ar, const char* name, int32* values, const SEnumNameTable& table)
{
    if (!ar.BeginElement(name)) {
        return;
    }
    // Clearing waits until the element is found, so a missing element keeps the inherited numbers
    // while a present one replaces the table as a whole. Inherited 100 and 50, with just the
    // second name set to 200, become 0 and 200. This is the opposite of ReadModifierTable.
    std::fill(values, values + table.m_Count, 0);
    for (int32 index = 0; index < table.m_Count; ++index) {
        DefinitionRead::Int(ar, table.m_Names[index], values[index]);
    }
    ar.EndElement(name);
}

// The reference to an array of four fixes the length at compile time, so the loop over the
// channels cannot run past the end.
void ReadColor(CInOut& ar, const char* name, int32 (&channels)[4])
{
    if (!ar.BeginElement(name)) {
        return;
    }
    static const char* const s_Channels[4] = { "R", "G", "B", "A" };
    for (int32 channel = 0; channel < 4; ++channel) {
        // Zeroed first because Int leaves its target alone when the key is missing. An entered
        // colour with just R 255 becomes 255, 0, 0, 0, so alpha drops to 0 as well unless A is
        // given.
        channels[channel] = 0;
        DefinitionRead::Int(ar, s_Channels[channel], channels[channel]);
    }
    ar.EndElement(name);
}

// ReadRange calls this name for whichever range type it is used with, and overload resolution
// picks the keys. Another range type needs its own overload, placed above ReadRange so that the
// call finds it.
void ReadRangeKeys(CInOut& ar, DamagePercentRange& range)
{
    DefinitionRead::Int(ar, "MinDamagePercent", range.m_MinDamagePercent);
    DefinitionRead::Int(ar, "MaxDamagePercent", range.m_MaxDamagePercent);
}

void ReadRangeKeys(CInOut& ar, DurationRange& range)
{
    // The bounds are read independently, so giving one key moves just that end of the range.
    DefinitionRead::Int(ar, "MinDuration", range.m_MinDuration);
    DefinitionRead::Int(ar, "MaxDuration", range.m_MaxDuration);
}

// An entered range starts from the record; an absent one takes the record
// only in the property defaults and is kept everywhere else.
template <class TRange>
void ReadRange(CInOut& ar, const char* name, TRange& range, const TRange& record, bool propertyDefaults)
{
    if (ar.BeginElement(name)) {
        // Starting from the record discards inherited bounds too. With a record of 10 to 50 and an
        // inherited 20 to 40, an element that gives just a maximum of 30 yields 10 to 30, not 20
        // to 30.
        range = record;
        ReadRangeKeys(ar, range);
        ar.EndElement(name);
    } else if (propertyDefaults) {
        // Outside the property defaults this must not happen: the range already holds what
        // CopyFromDefaults left, and the record would overwrite an inherited range whenever the
        // element is missing.
        range = record;
    }
}

// Entry reader for the ExpeditionProducts list. It writes just the keys that are present, so what
// an entry leaves out stays at the item default handed to the list.
void ReadExpeditionProduct(CInOut& ar, ExpeditionProduct& item)
{
    DefinitionRead::Enum(ar, "Product", item.m_Product, ProductTable());
    DefinitionRead::Fixed(ar, "BonusProbabilityPerTon", item.m_BonusProbabilityPerTon);
}

// Entry reader for TollProducts, working the same way.
void ReadTollProduct(CInOut& ar, TollProduct& item)
{
    DefinitionRead::Enum(ar, "Product", item.m_Product, ProductTable());
    DefinitionRead::Int(ar, "Amount", item.m_Amount);
}

// An entered table resets every level it does not name to the record.
void ReadTreatyDurationBonus(
    CInOut& ar, const char* name, int32 (&bonuses)[kSettlementLevelCount], bool propertyDefaults)
{
    // One number serves both uses below: it fills the table in the property defaults and resets
    // the levels of an entered table.
    const int32 record = GetFeatureContainerDefaults().m_BonusDuration;
    // Done before the element is looked for, so property defaults without the table still end with
    // the record in every level.
    if (propertyDefaults) {
        std::fill(std::begin(bonuses), std::end(bonuses), record);
    }
    if (!ar.BeginElement(name)) {
        return;
    }
    for (int32 level = 0; level < kSettlementLevelCount; ++level) {
        // Reset first, then overridden. With a record of 60 and a table that names one level with
        // 120, that level ends at 120 and the others at 60, whatever was inherited. A level
        // element without BonusDuration also ends at 60.
        bonuses[level] = record;
        const char* levelName = SettlementLevelToName(level);
        // EndElement sits inside the branch because a level that is missing was not entered.
        if (ar.BeginElement(levelName)) {
            DefinitionRead::Int(ar, "BonusDuration", bonuses[level]);
            ar.EndElement(levelName);
        }
    }
    ar.EndElement(name);
}

} // namespace

// The assignment takes over the whole group at once. Without a defaults group the modifiers are
// left as they are; in a newly made group they are absolute 0 through their member initialisers.
// The other groups made up purely of single modifiers work the same way.
void CFeatureDataCostUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataCostUpgrade* defaults = FindDefaultsGroup<CFeatureDataCostUpgrade>()) {
        *this = *defaults;
        return;
    }
}

// Returns true whatever the data holds, as the other groups do: a missing key is no error and
// keeps the copied value. If the defaults carry a MoneyCost of -10 percent and this element sets
// just HonorCost, the group ends with both.
bool CFeatureDataCostUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    ReadModifier(ar, "MoneyCost", m_MoneyCost);
    ReadModifier(ar, "ActiveCost", m_ActiveCost);
    ReadModifier(ar, "InactiveCost", m_InactiveCost);
    ReadModifier(ar, "HonorCost", m_HonorCost);
    return true;
}

void CFeatureDataDoctorUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataDoctorUpgrade* defaults = FindDefaultsGroup<CFeatureDataDoctorUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataDoctorUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // A negative value shortens the time: -25 percent turns a base of 40 into 40 - 10 = 30.
    ReadModifier(ar, "DoctorHealingTime", m_DoctorHealingTime);
    return true;
}

void CFeatureDataFactoryUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataFactoryUpgrade* defaults = FindDefaultsGroup<CFeatureDataFactoryUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataFactoryUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Capacity and need of both raw materials are four independent modifiers, so changing one
    // leaves the other three at their copied values.
    ReadModifier(ar, "RawCapacity1", m_RawCapacity1);
    ReadModifier(ar, "RawNeeded1", m_RawNeeded1);
    ReadModifier(ar, "RawCapacity2", m_RawCapacity2);
    ReadModifier(ar, "RawNeeded2", m_RawNeeded2);
    return true;
}

void CFeatureDataGlobalUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataGlobalUpgrade* defaults = FindDefaultsGroup<CFeatureDataGlobalUpgrade>()) {
        *this = *defaults;
        return;
    }
    // Reached without a defaults group. The three arrays are cleared here; the two single
    // modifiers are not touched.
    ClearModifiers(m_DemandAmount);
    ClearModifiers(m_TaxUpgradePercent);
    ClearModifiers(m_ResidenceUpgradeAmountMaxPercent);
}

bool CFeatureDataGlobalUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Array and table must describe the same enumeration: products here, population levels for the
    // next two. The helper sees just a pointer, so a wrong table would still compile and put
    // modifiers under the wrong indices or past the end.
    ReadModifierTable(ar, "DemandAmount", m_DemandAmount, ProductTable());
    ReadModifierTable(ar, "TaxUpgradePercent", m_TaxUpgradePercent, PopulationLevelTable());
    // The unit in a member's name and the Percental flag are separate matters. On a base of 80,
    // Value 5 gives 85 as an absolute modifier and 84 as a percentage one.
    ReadModifierTable(
        ar, "ResidenceUpgradeAmountMaxPercent", m_ResidenceUpgradeAmountMaxPercent, PopulationLevelTable());
    ReadModifier(ar, "AmbassadorUpgradeRightBonus", m_AmbassadorUpgradeRightBonus);
    ReadModifier(ar, "BeggarUpgradeRightBonus", m_BeggarUpgradeRightBonus);
    return true;
}

const UpgradeModifier& CFeatureDataGlobalUpgrade::GetDemandAmount(int32 index) const
{
    // The index is signed, so both ends are tested: -1 and kProductCount both give the neutral
    // modifier, and callers can use the result without a check of their own.
    return index >= 0 && index < kProductCount ? m_DemandAmount[index] : NoModifier();
}

const UpgradeModifier& CFeatureDataGlobalUpgrade::GetTaxUpgradePercent(int32 index) const
{
    // Adding the neutral modifier to a SUpgradeModifierSum changes nothing, so an index outside
    // the levels acts like a level without a tax upgrade.
    return index >= 0 && index < kPopulationLevelCount ? m_TaxUpgradePercent[index] : NoModifier();
}

const UpgradeModifier& CFeatureDataGlobalUpgrade::GetResidenceUpgradeAmountMaxPercent(int32 index) const
{
    return index >= 0 && index < kPopulationLevelCount ? m_ResidenceUpgradeAmountMaxPercent[index] : NoModifier();
}

void CFeatureDataHitpointUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataHitpointUpgrade* defaults = FindDefaultsGroup<CFeatureDataHitpointUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataHitpointUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // The percentage part is truncated: 10 percent on a base of 33 gives 33 + 330 / 100 = 36.
    ReadModifier(ar, "MaxHitpoints", m_MaxHitpoints);
    return true;
}

void CFeatureDataProductionUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataProductionUpgrade* defaults = FindDefaultsGroup<CFeatureDataProductionUpgrade>()) {
        *this = *defaults;
        return;
    }
    // The flag is the one member reset here; the four modifiers are left as they stand.
    m_IsNoriaUpgrade = false;
}

bool CFeatureDataProductionUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    ReadModifier(ar, "WorkerCount", m_WorkerCount);
    ReadModifier(ar, "ProductionTime", m_ProductionTime);
    ReadModifier(ar, "ProductionCapacity", m_ProductionCapacity);
    ReadModifier(ar, "ProductionCount", m_ProductionCount);
    // Inherited like the modifiers, so a feature whose defaults set this flag has to give it as
    // false to be rid of it.
    DefinitionRead::Flag(ar, "IsNoriaUpgrade", m_IsNoriaUpgrade);
    return true;
}

void CFeatureDataPublicBuildingUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataPublicBuildingUpgrade* defaults = FindDefaultsGroup<CFeatureDataPublicBuildingUpgrade>()) {
        *this = *defaults;
        return;
    }
    // Clears the modifiers of all population levels; the radius modifier is not part of the array
    // and is left alone.
    ClearModifiers(m_BuildingDemandEfficiency);
}

bool CFeatureDataPublicBuildingUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Because unnamed levels keep their copied modifier, an inherited one is cancelled by naming
    // the level with Value 0.
    ReadModifierTable(ar, "BuildingDemandEfficiency", m_BuildingDemandEfficiency, PopulationLevelTable());
    ReadModifier(ar, "InfluenceRadius", m_InfluenceRadius);
    return true;
}

const UpgradeModifier& CFeatureDataPublicBuildingUpgrade::GetBuildingDemandEfficiency(int32 index) const
{
    // The bound is the population level count, matching the table the array is read with.
    return index >= 0 && index < kPopulationLevelCount ? m_BuildingDemandEfficiency[index] : NoModifier();
}

void CFeatureDataResidentBuildingUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataResidentBuildingUpgrade* defaults
        = FindDefaultsGroup<CFeatureDataResidentBuildingUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataResidentBuildingUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Minimum and maximum are changed separately, and small bases react unevenly: 10 percent
    // leaves a minimum of 8 at 8, since 80 / 100 is 0, but raises a maximum of 15 to 16.
    ReadModifier(ar, "MinResidentCount", m_MinResidentCount);
    ReadModifier(ar, "MaxResidentCount", m_MaxResidentCount);
    return true;
}

void CFeatureDataShipCombatUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataShipCombatUpgrade* defaults = FindDefaultsGroup<CFeatureDataShipCombatUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataShipCombatUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Each modifier has its own Percental flag, so one feature can add units of range and a
    // percentage of damage.
    ReadModifier(ar, "AttackRange", m_AttackRange);
    ReadModifier(ar, "DamagePerSecond", m_DamagePerSecond);
    ReadModifier(ar, "AttackSpeed", m_AttackSpeed);
    ReadModifier(ar, "AttackAngle", m_AttackAngle);
    return true;
}

void CFeatureDataShipUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataShipUpgrade* defaults = FindDefaultsGroup<CFeatureDataShipUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataShipUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Vision and the load damage cap share the group but not their state: giving one keeps the
    // inherited value of the other.
    ReadModifier(ar, "VisionRadius", m_VisionRadius);
    ReadModifier(ar, "LoadDamageCap", m_LoadDamageCap);
    return true;
}

void CFeatureDataTransportUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataTransportUpgrade* defaults = FindDefaultsGroup<CFeatureDataTransportUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataTransportUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Percentages can vanish on small counts: with a base of 4 slots, 20 percent adds 80 / 100 =
    // 0, while 25 percent adds 1. An absolute value avoids that.
    ReadModifier(ar, "SlotCount", m_SlotCount);
    ReadModifier(ar, "SlotCapacity", m_SlotCapacity);
    return true;
}

void CFeatureDataUnitLimitUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataUnitLimitUpgrade* defaults = FindDefaultsGroup<CFeatureDataUnitLimitUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataUnitLimitUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Absolute parts are added before the percentage is taken: a base limit of 10 with 2 units and
    // 50 percent becomes 12 + 6 = 18, not 17.
    ReadModifier(ar, "UnitLimit", m_UnitLimit);
    ReadModifier(ar, "ShipLimit", m_ShipLimit);
    return true;
}

void CFeatureDataUnitUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataUnitUpgrade* defaults = FindDefaultsGroup<CFeatureDataUnitUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataUnitUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Opposite percentages cancel in the sum: features of 10 and -10 percent leave the base speed
    // unchanged rather than at 99 percent of it.
    ReadModifier(ar, "WalkingSpeed", m_WalkingSpeed);
    return true;
}

void CFeatureDataUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataUpgrade* defaults = FindDefaultsGroup<CFeatureDataUpgrade>()) {
        *this = *defaults;
        return;
    }
    // 0 is the empty flag set, so without a defaults group no category is targeted until the data
    // names one.
    m_TargetCategories = 0;
    m_ShowTargetInTooltip = false;
    m_NeedsReinit = false;
}

bool CFeatureDataUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // The record is what an entry starts from and the lambda reads the entry's single key, so an
    // entry without UpgradeGUID holds m_UpgradeGUID of the default records.
    DefinitionRead::List(ar, "TargetGUIDs", m_TargetGUIDs, GetFeatureContainerDefaults().m_UpgradeGUID,
        [](CInOut& archive, int32& guid) { DefinitionRead::Int(archive, "UpgradeGUID", guid); });
    // A flag set combines several names of the table in one integer, unlike Enum, which stores a
    // single choice.
    DefinitionRead::FlagSet(ar, "TargetCategories", m_TargetCategories, UpgradeTargetTable());
    DefinitionRead::Flag(ar, "ShowTargetInTooltip", m_ShowTargetInTooltip);
    DefinitionRead::Flag(ar, "NeedsReinit", m_NeedsReinit);
    return true;
}

void CFeatureDataWarehouseUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataWarehouseUpgrade* defaults = FindDefaultsGroup<CFeatureDataWarehouseUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataWarehouseUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // An element may also give just the flag: over an inherited 50 units, Percental set to true
    // turns the modifier into 50 percent.
    ReadModifier(ar, "Capacity", m_Capacity);
    return true;
}

void CFeatureDataActiveTalent::CopyFromDefaults()
{
    if (const CFeatureDataActiveTalent* defaults = FindDefaultsGroup<CFeatureDataActiveTalent>()) {
        *this = *defaults;
        return;
    }
    // Plain numbers, not modifiers: a value in the data replaces the inherited one and is not
    // added to it.
    m_Duration = 0;
    m_TalentCooldown = 0;
    m_UseMoneyCost = 0;
    m_UseHonorCost = 0;
}

bool CFeatureDataActiveTalent::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Int(ar, "Duration", m_Duration);
    DefinitionRead::Int(ar, "TalentCooldown", m_TalentCooldown);
    // Money and honour cost are separate keys, so a talent can override one and inherit the other.
    DefinitionRead::Int(ar, "UseMoneyCost", m_UseMoneyCost);
    DefinitionRead::Int(ar, "UseHonorCost", m_UseHonorCost);
    return true;
}

void CFeatureDataBuildCostUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataBuildCostUpgrade* defaults = FindDefaultsGroup<CFeatureDataBuildCostUpgrade>()) {
        *this = *defaults;
        return;
    }
    // With the array cleared, a group without a defaults group changes no product's cost until the
    // data names one.
    ClearModifiers(m_ProductCost);
}

bool CFeatureDataBuildCostUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Names are matched per product, so a feature that lists two products changes those two costs
    // and keeps the inherited modifiers of the rest.
    ReadModifierTable(ar, "ProductCost", m_ProductCost, ProductTable());
    return true;
}

const UpgradeModifier& CFeatureDataBuildCostUpgrade::GetProductCost(int32 index) const
{
    // An index outside the products gives the neutral modifier, so the cost stays at its base.
    return index >= 0 && index < kProductCount ? m_ProductCost[index] : NoModifier();
}

void CFeatureDataDiplomacyUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataDiplomacyUpgrade* defaults = FindDefaultsGroup<CFeatureDataDiplomacyUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataDiplomacyUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Success chance, cooldown and reputation bonus of the two actions are held apart, so an
    // upgrade to one action leaves the other alone. On a chance of 40, an absolute 10 gives 50 and
    // a percentage 10 gives 44.
    ReadModifier(ar, "IngratiateSuccessPercentage", m_IngratiateSuccessPercentage);
    ReadModifier(ar, "IngratiateCooldown", m_IngratiateCooldown);
    ReadModifier(ar, "IntimidateSuccessPercentage", m_IntimidateSuccessPercentage);
    ReadModifier(ar, "IntimidateCooldown", m_IntimidateCooldown);
    ReadModifier(ar, "IngratiateReputationBonus", m_IngratiateReputationBonus);
    ReadModifier(ar, "IntimidateReputationBonus", m_IntimidateReputationBonus);
    ReadModifier(ar, "CorsairTradeDuration", m_CorsairTradeDuration);
    return true;
}

void CFeatureDataDocument::CopyFromDefaults()
{
    if (const CFeatureDataDocument* defaults = FindDefaultsGroup<CFeatureDataDocument>()) {
        *this = *defaults;
        return;
    }
    // The text is held as a number, not as a string, and 0 stands in when there is no defaults
    // group.
    m_DocumentText = 0;
}

bool CFeatureDataDocument::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Int(ar, "DocumentText", m_DocumentText);
    return true;
}

void CFeatureDataGameAction::CopyFromDefaults()
{
    if (const CFeatureDataGameAction* defaults = FindDefaultsGroup<CFeatureDataGameAction>()) {
        *this = *defaults;
        return;
    }
    // All five members are plain integers, and all five are reset; a member added to this group
    // needs a line here as well as one in Serialize.
    m_ActionType = 0;
    m_TargetGUID = 0;
    m_TargetType = 0;
    m_TargetPlayer = 0;
    m_ActorType = 0;
}

bool CFeatureDataGameAction::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Enum(ar, "ActionType", m_ActionType, GameActionTypeTable());
    DefinitionRead::Int(ar, "TargetGUID", m_TargetGUID);
    // TargetType and ActorType share one table, so the two can be compared directly. TargetPlayer
    // has a table of its own, and its numbers do not belong with theirs.
    DefinitionRead::Enum(ar, "TargetType", m_TargetType, GameActionPartyTable());
    DefinitionRead::Enum(ar, "TargetPlayer", m_TargetPlayer, TargetPlayerTable());
    DefinitionRead::Enum(ar, "ActorType", m_ActorType, GameActionPartyTable());
    return true;
}

void CFeatureDataItem::CopyFromDefaults()
{
    if (const CFeatureDataItem* defaults = FindDefaultsGroup<CFeatureDataItem>()) {
        *this = *defaults;
        return;
    }
    // Every member that Serialize reads has its reset here. A new one has to go into both places,
    // or an item without a defaults group would keep whatever the member held before.
    m_ItemCategory = 0;
    m_UtilizationCount = 0;
    m_EffectDuration = 0;
    m_Cooldown = 0;
    m_Passive = false;
    m_ItemPrice = 0;
    m_ItemHonourPrice = 0;
    m_ItemTarget = 0;
    m_ItemMinPrice = 0;
    m_ItemMaxPrice = 0;
    m_IsQuestItem = false;
    m_RequiresUserConfirmationOnUse = false;
    m_StartQuestOnItemReceive = 0;
    m_QuestStartDelay = 0;
    m_RequireUserConfirmationOnRemove = false;
    m_DestroyItemOnRemove = false;
    m_ItemTooltip = 0;
    m_ItemType = 0;
    m_ItemQuality = 0;
    m_OnCooldownDuringEffectDuration = false;
    m_ShowEffectIcon = false;
    m_SpawnFlotsamGUID = 0;
    m_ItemDroppedMessage = 0;
    m_ShowCooldownInTooltip = false;
    m_ItemRemoveConditions = 0;
}

bool CFeatureDataItem::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Enum, Int, Flag and FlagSet must fit the member: category, target, type and quality are
    // single choices by name, while the remove conditions at the end form a set.
    DefinitionRead::Enum(ar, "ItemCategory", m_ItemCategory, ItemCategoryTable());
    DefinitionRead::Int(ar, "UtilizationCount", m_UtilizationCount);
    DefinitionRead::Int(ar, "EffectDuration", m_EffectDuration);
    DefinitionRead::Int(ar, "Cooldown", m_Cooldown);
    DefinitionRead::Flag(ar, "Passive", m_Passive);
    DefinitionRead::Int(ar, "ItemPrice", m_ItemPrice);
    DefinitionRead::Int(ar, "ItemHonourPrice", m_ItemHonourPrice);
    DefinitionRead::Enum(ar, "ItemTarget", m_ItemTarget, ItemTargetTable());
    // These bounds are read independently of each other and of ItemPrice; overriding one does not
    // move the other two.
    DefinitionRead::Int(ar, "ItemMinPrice", m_ItemMinPrice);
    DefinitionRead::Int(ar, "ItemMaxPrice", m_ItemMaxPrice);
    DefinitionRead::Flag(ar, "IsQuestItem", m_IsQuestItem);
    // The key says Requires, while the one for removal below says Require. The spelling is what
    // the data is matched by, and a key that does not match counts as missing, so the inherited
    // value would silently stay.
    DefinitionRead::Flag(ar, "RequiresUserConfirmationOnUse", m_RequiresUserConfirmationOnUse);
    // Read as a number, not as a flag, despite the wording of the key; 0 is the reset value.
    DefinitionRead::Int(ar, "StartQuestOnItemReceive", m_StartQuestOnItemReceive);
    DefinitionRead::Int(ar, "QuestStartDelay", m_QuestStartDelay);
    DefinitionRead::Flag(ar, "RequireUserConfirmationOnRemove", m_RequireUserConfirmationOnRemove);
    DefinitionRead::Flag(ar, "DestroyItemOnRemove", m_DestroyItemOnRemove);
    DefinitionRead::Int(ar, "ItemTooltip", m_ItemTooltip);
    DefinitionRead::Enum(ar, "ItemType", m_ItemType, ItemTypeTable());
    DefinitionRead::Enum(ar, "ItemQuality", m_ItemQuality, ItemQualityTable());
    DefinitionRead::Flag(ar, "OnCooldownDuringEffectDuration", m_OnCooldownDuringEffectDuration);
    DefinitionRead::Flag(ar, "ShowEffectIcon", m_ShowEffectIcon);
    DefinitionRead::Int(ar, "SpawnFlotsamGUID", m_SpawnFlotsamGUID);
    DefinitionRead::Int(ar, "ItemDroppedMessage", m_ItemDroppedMessage);
    DefinitionRead::Flag(ar, "ShowCooldownInTooltip", m_ShowCooldownInTooltip);
    DefinitionRead::FlagSet(ar, "ItemRemoveConditions", m_ItemRemoveConditions, ItemRemoveConditionTable());
    return true;
}

void CFeatureDataMilitaryUnitUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataMilitaryUnitUpgrade* defaults = FindDefaultsGroup<CFeatureDataMilitaryUnitUpgrade>()) {
        *this = *defaults;
        return;
    }
    // Just the efficiency array is cleared; the six single modifiers keep their state, which in a
    // new group is absolute 0.
    ClearModifiers(m_DamageEfficiency);
}

bool CFeatureDataMilitaryUnitUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Close and range combat have their own minimum, maximum and delay. To shift a whole damage
    // span, both ends need a modifier: raising the maximum alone widens it.
    ReadModifier(ar, "DamageCloseCombatMax", m_DamageCloseCombatMax);
    ReadModifier(ar, "DamageCloseCombatMin", m_DamageCloseCombatMin);
    ReadModifier(ar, "DamageRangeCombatMax", m_DamageRangeCombatMax);
    ReadModifier(ar, "DamageRangeCombatMin", m_DamageRangeCombatMin);
    ReadModifier(ar, "AttackDelayCloseCombat", m_AttackDelayCloseCombat);
    ReadModifier(ar, "AttackDelayRangeCombat", m_AttackDelayRangeCombat);
    // One modifier per combat type; types that the element does not name keep the inherited one.
    ReadModifierTable(ar, "DamageEfficiency", m_DamageEfficiency, CombatTypeTable());
    return true;
}

const UpgradeModifier& CFeatureDataMilitaryUnitUpgrade::GetDamageEfficiency(int32 index) const
{
    // The bound is the combat type count, not the population level count used by the similar
    // getters above.
    return index >= 0 && index < kCombatTypeCount ? m_DamageEfficiency[index] : NoModifier();
}

void CFeatureDataPet::CopyFromDefaults()
{
    if (const CFeatureDataPet* defaults = FindDefaultsGroup<CFeatureDataPet>()) {
        *this = *defaults;
        return;
    }
    m_Pet = 0;
    // Empty() clears the string here; it is called for its effect, not as a test.
    m_ModuleName.Empty();
}

bool CFeatureDataPet::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Int(ar, "Pet", m_Pet);
    DefinitionRead::String(ar, "ModuleName", m_ModuleName);
    return true;
}

void CFeatureDataPreconditions::CopyFromDefaults()
{
    if (const CFeatureDataPreconditions* defaults = FindDefaultsGroup<CFeatureDataPreconditions>()) {
        *this = *defaults;
        return;
    }
    m_InvestedHonorInTree = 0;
    m_UnlockHonorCost = 0;
    m_UnlockedLevelsInTree = 0;
    m_MinResidentLevel = 0;
    // Zeroes the required count of every population level, so no level asks for residents until
    // the data says so.
    std::fill(std::begin(m_MinResidentCountPerLevel), std::end(m_MinResidentCountPerLevel), 0);
}

bool CFeatureDataPreconditions::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Int(ar, "InvestedHonorInTree", m_InvestedHonorInTree);
    // Entries start from m_TalentGUID of the default records, and TalentGUID is the one key read
    // in each.
    DefinitionRead::List(ar, "UnlockedTalents", m_UnlockedTalents, GetFeatureContainerDefaults().m_TalentGUID,
        [](CInOut& archive, int32& guid) { DefinitionRead::Int(archive, "TalentGUID", guid); });
    DefinitionRead::Int(ar, "UnlockHonorCost", m_UnlockHonorCost);
    DefinitionRead::Int(ar, "UnlockedLevelsInTree", m_UnlockedLevelsInTree);
    DefinitionRead::Enum(ar, "MinResidentLevel", m_MinResidentLevel, PopulationLevelTable());
    // Read with the integer helper, so an entered table does not merge with the inherited one: a
    // feature that wants to change one level must repeat the counts of the others, or they become
    // 0.
    ReadIntTable(ar, "MinResidentCountPerLevel", m_MinResidentCountPerLevel, PopulationLevelTable());
    return true;
}

void CFeatureDataPrestigeItem::CopyFromDefaults()
{
    if (const CFeatureDataPrestigeItem* defaults = FindDefaultsGroup<CFeatureDataPrestigeItem>()) {
        *this = *defaults;
        return;
    }
    m_PrestigePoints = 0;
}

bool CFeatureDataPrestigeItem::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // A plain total that replaces the inherited number; it does not add to it.
    DefinitionRead::Int(ar, "PrestigePoints", m_PrestigePoints);
    return true;
}

void CFeatureDataSeed::CopyFromDefaults()
{
    if (const CFeatureDataSeed* defaults = FindDefaultsGroup<CFeatureDataSeed>()) {
        *this = *defaults;
        return;
    }
    m_GeneratedFertility = 0;
    // 0 is an empty set of climes, whereas the 0 of the fertility above is a single enumeration
    // value.
    m_GeneratedFertilityClime = 0;
}

bool CFeatureDataSeed::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // One fertility by name, but any number of climes: the first goes through Enum and the second
    // through FlagSet, so the two integers must not be interpreted alike.
    DefinitionRead::Enum(ar, "GeneratedFertility", m_GeneratedFertility, FertilityTable());
    DefinitionRead::FlagSet(ar, "GeneratedFertilityClime", m_GeneratedFertilityClime, ClimeTable());
    return true;
}

void CFeatureDataShipRepairUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataShipRepairUpgrade* defaults = FindDefaultsGroup<CFeatureDataShipRepairUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataShipRepairUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Healing others and self-healing are separate modifiers, so raising HealingPointsPerMinute
    // leaves SelfHealingPointsPerMinute as copied.
    ReadModifier(ar, "HealingPointsPerMinute", m_HealingPointsPerMinute);
    ReadModifier(ar, "RepairRadius", m_RepairRadius);
    ReadModifier(ar, "SelfHealingPointsPerMinute", m_SelfHealingPointsPerMinute);
    return true;
}

void CFeatureDataShipTradeUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataShipTradeUpgrade* defaults = FindDefaultsGroup<CFeatureDataShipTradeUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataShipTradeUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Negative values lower the price: -15 percent on 2000 gives 2000 - 300 = 1700.
    ReadModifier(ar, "CorsairShipTradePrice", m_CorsairShipTradePrice);
    return true;
}

void CFeatureDataStandard::CopyFromDefaults()
{
    if (const CFeatureDataStandard* defaults = FindDefaultsGroup<CFeatureDataStandard>()) {
        *this = *defaults;
        return;
    }
    m_Name.Empty();
    m_GUID = 0;
}

bool CFeatureDataStandard::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::String(ar, "Name", m_Name);
    // The GUID is inherited like any other member. An element that omits it keeps the number of
    // the defaults group, so a feature needs the key to get a number of its own.
    DefinitionRead::Int(ar, "GUID", m_GUID);
    return true;
}

void CFeatureDataTalent::CopyFromDefaults()
{
    if (const CFeatureDataTalent* defaults = FindDefaultsGroup<CFeatureDataTalent>()) {
        *this = *defaults;
        return;
    }
    // Without a defaults group a talent counts as no specialization until the data sets the flag.
    m_SpecializationTalent = false;
}

bool CFeatureDataTalent::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Flag(ar, "SpecializationTalent", m_SpecializationTalent);
    return true;
}

void CFeatureDataTributeUpgrade::CopyFromDefaults()
{
    if (const CFeatureDataTributeUpgrade* defaults = FindDefaultsGroup<CFeatureDataTributeUpgrade>()) {
        *this = *defaults;
        return;
    }
}

bool CFeatureDataTributeUpgrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // The word Percentage in the key does not set Percental; an element has to give the flag if
    // its value is meant as a share of the base.
    ReadModifier(ar, "TributeSuccessPercentage", m_TributeSuccessPercentage);
    ReadModifier(ar, "TributeCooldown", m_TributeCooldown);
    ReadModifier(ar, "MaxTributeAmount", m_MaxTributeAmount);
    return true;
}

void CFeatureDataBoardersBalancing::CopyFromDefaults()
{
    if (const CFeatureDataBoardersBalancing* defaults = FindDefaultsGroup<CFeatureDataBoardersBalancing>()) {
        *this = *defaults;
        return;
    }
    // The fallback factors are 0, not a neutral 1, so usable multipliers have to come from the
    // defaults group or from the data.
    m_HitpointMultiplier = 0;
    m_DamageMultiplier = 0;
    m_RopeThrowSpeedFactor = 0;
    m_RopeTightenSpeedFactor = 0;
}

bool CFeatureDataBoardersBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // All four are fixed-point and read with Fixed; Int would store the number in a different
    // scale.
    DefinitionRead::Fixed(ar, "HitpointMultiplier", m_HitpointMultiplier);
    DefinitionRead::Fixed(ar, "DamageMultiplier", m_DamageMultiplier);
    DefinitionRead::Fixed(ar, "RopeThrowSpeedFactor", m_RopeThrowSpeedFactor);
    DefinitionRead::Fixed(ar, "RopeTightenSpeedFactor", m_RopeTightenSpeedFactor);
    return true;
}

void CFeatureDataDiplomacyBalancing::CopyFromDefaults()
{
    if (const CFeatureDataDiplomacyBalancing* defaults = FindDefaultsGroup<CFeatureDataDiplomacyBalancing>()) {
        *this = *defaults;
        return;
    }
    // Whole numbers throughout, unlike the fixed-point success probability of the expedition
    // group.
    m_ProbabilityOfSuccess = 0;
    m_OnFailureReputationModifier = 0;
    m_OnSuccessReputationModifier = 0;
}

bool CFeatureDataDiplomacyBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Int(ar, "ProbabilityOfSuccess", m_ProbabilityOfSuccess);
    // Failure and success have separate reputation changes, so giving one keeps the inherited
    // value of the other.
    DefinitionRead::Int(ar, "OnFailureReputationModifier", m_OnFailureReputationModifier);
    DefinitionRead::Int(ar, "OnSuccessReputationModifier", m_OnSuccessReputationModifier);
    return true;
}

void CFeatureDataExpeditionBalancing::CopyFromDefaults()
{
    if (const CFeatureDataExpeditionBalancing* defaults = FindDefaultsGroup<CFeatureDataExpeditionBalancing>()) {
        *this = *defaults;
        return;
    }
    // Resets the area name and the three plain numbers. The two ranges and the product list are
    // not handled here; the ranges get their starting values while they are read.
    m_ExitArea.Empty();
    m_ExpeditionReward = 0;
    m_ExpeditionSuccessProbability = 0;
    m_ExpeditionItemReward = 0;
}

bool CFeatureDataExpeditionBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::String(ar, "ExitArea", m_ExitArea);
    // IsPropertyDefaults decides what a missing range means: the property defaults take the
    // record, any other group keeps the range it copied. A record changed after loading therefore
    // does not reach this group.
    ReadRange(ar, "ExpeditionFailureDamageRange", m_FailureDamage, GetFeatureContainerDefaults().m_DamagePercentRange,
        IsPropertyDefaults());
    // Handled like the damage range but with its own record; the type of m_Duration selects the
    // MinDuration and MaxDuration keys.
    ReadRange(
        ar, "ExpeditionDuration", m_Duration, GetFeatureContainerDefaults().m_DurationRange, IsPropertyDefaults());
    DefinitionRead::Int(ar, "ExpeditionReward", m_ExpeditionReward);
    // ReadExpeditionProduct fills in each entry over the item default, so an entry may name a
    // product and leave the bonus per ton to the record.
    DefinitionRead::List(ar, "ExpeditionProducts", m_ExpeditionProducts,
        GetFeatureContainerDefaults().m_ExpeditionProduct, &ReadExpeditionProduct);
    DefinitionRead::Fixed(ar, "ExpeditionSuccessProbability", m_ExpeditionSuccessProbability);
    DefinitionRead::Int(ar, "ExpeditionItemReward", m_ExpeditionItemReward);
    return true;
}

void CFeatureDataExplosionBalancing::CopyFromDefaults()
{
    if (const CFeatureDataExplosionBalancing* defaults = FindDefaultsGroup<CFeatureDataExplosionBalancing>()) {
        *this = *defaults;
        return;
    }
    // Resets damage and time as whole numbers and the radii and percentages as fixed-point; 0
    // reads the same in both, so no conversion is needed.
    m_ExplosionDamage = 0;
    m_TimeToExplosion = 0;
    m_InnerExplosionRadius = 0;
    m_OuterExplosionRadius = 0;
    m_MinInnerDamagePercentage = 0;
    m_MinOuterDamagePercentage = 0;
    m_ExplosionEffect.Empty();
    std::fill(std::begin(m_ExplosionRadiusColor), std::end(m_ExplosionRadiusColor), 0);
}

bool CFeatureDataExplosionBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Int(ar, "ExplosionDamage", m_ExplosionDamage);
    DefinitionRead::Int(ar, "TimeToExplosion", m_TimeToExplosion);
    // Radii and minimum percentages are fixed-point, while damage and time above are whole
    // numbers. Code that combines them has to bring them to one scale first.
    DefinitionRead::Fixed(ar, "InnerExplosionRadius", m_InnerExplosionRadius);
    DefinitionRead::Fixed(ar, "OuterExplosionRadius", m_OuterExplosionRadius);
    DefinitionRead::Fixed(ar, "MinInnerDamagePercentage", m_MinInnerDamagePercentage);
    DefinitionRead::Fixed(ar, "MinOuterDamagePercentage", m_MinOuterDamagePercentage);
    DefinitionRead::String(ar, "ExplosionEffect", m_ExplosionEffect);
    // A missing colour keeps the inherited one, but a partly given colour does not merge with it:
    // channels left out become 0.
    ReadColor(ar, "ExplosionRadiusColor", m_ExplosionRadiusColor);
    return true;
}

void CFeatureDataForceTreatyBalancing::CopyFromDefaults()
{
    if (const CFeatureDataForceTreatyBalancing* defaults = FindDefaultsGroup<CFeatureDataForceTreatyBalancing>()) {
        *this = *defaults;
        return;
    }
    // The bonus array has no reset here; ReadTreatyDurationBonus fills it from the record when the
    // property defaults are read.
    m_NewTreaty = 0;
    m_MinTreatyDuration = 0;
}

bool CFeatureDataForceTreatyBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Enum(ar, "NewTreaty", m_NewTreaty, TreatyStatusTable());
    DefinitionRead::Int(ar, "MinTreatyDuration", m_MinTreatyDuration);
    // Passing IsPropertyDefaults lets a missing table keep the copied bonuses in an ordinary
    // group. A table that is present replaces all levels, so overriding one level means repeating
    // the others that should differ from the record.
    ReadTreatyDurationBonus(ar, "TreatyDurationBonus", m_TreatyDurationBonus, IsPropertyDefaults());
    return true;
}

const int32& CFeatureDataForceTreatyBalancing::GetTreatyDurationBonus(int32 level) const
{
    // The getter returns a reference, so the fallback must be an object that lasts. With a literal
    // 0 in the conditional the result would be a temporary, and the reference would dangle after
    // the return.
    static const int32 s_None = 0;
    // Level -1 or kSettlementLevelCount gives a bonus of 0, not the m_BonusDuration record.
    return level >= 0 && level < kSettlementLevelCount ? m_TreatyDurationBonus[level] : s_None;
}

void CFeatureDataShroudOfSmokeBalancing::CopyFromDefaults()
{
    if (const CFeatureDataShroudOfSmokeBalancing* defaults = FindDefaultsGroup<CFeatureDataShroudOfSmokeBalancing>()) {
        *this = *defaults;
        return;
    }
    m_ShroudRadius = 0;
    m_ShroudEffect.Empty();
    m_ShroudEffectScale = 0;
    // Clears all four channels, alpha included.
    std::fill(std::begin(m_ShroudUIColor), std::end(m_ShroudUIColor), 0);
}

bool CFeatureDataShroudOfSmokeBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Radius and effect scale are both fixed-point but independent: a larger radius does not scale
    // the effect unless ShroudEffectScale is given too.
    DefinitionRead::Fixed(ar, "ShroudRadius", m_ShroudRadius);
    DefinitionRead::String(ar, "ShroudEffect", m_ShroudEffect);
    DefinitionRead::Fixed(ar, "ShroudEffectScale", m_ShroudEffectScale);
    ReadColor(ar, "ShroudUIColor", m_ShroudUIColor);
    return true;
}

void CFeatureDataTollBalancing::CopyFromDefaults()
{
    if (const CFeatureDataTollBalancing* defaults = FindDefaultsGroup<CFeatureDataTollBalancing>()) {
        *this = *defaults;
        return;
    }
    // Resets the two numbers and the flag; the list of toll products is not touched in this
    // branch.
    m_MinTradeAmountForTollGeneration = 0;
    m_TollMoney = 0;
    m_UseCorsairTooltipText = false;
}

bool CFeatureDataTollBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    DefinitionRead::Int(ar, "MinTradeAmountForTollGeneration", m_MinTradeAmountForTollGeneration);
    DefinitionRead::Int(ar, "TollMoney", m_TollMoney);
    // An entry that gives just a Product takes its Amount from the m_TollProduct record. TollMoney
    // is a member of its own and does not depend on the list.
    DefinitionRead::List(
        ar, "TollProducts", m_TollProducts, GetFeatureContainerDefaults().m_TollProduct, &ReadTollProduct);
    DefinitionRead::Flag(ar, "UseCorsairTooltipText", m_UseCorsairTooltipText);
    return true;
}
