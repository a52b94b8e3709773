/*
 * Reads the game balancing record from a structured archive and answers a few lookups on it that
 * take upgrades into account. One reader function per nested record names the keys and picks the
 * enum table that turns names into indices; Serialize and ReadClassDefaults share these readers,
 * so a key is spelled once for both uses. ReadClassDefaults fills a single process-wide
 * SBalancingClassDefaults, and Serialize starts a group from its parent or from zeros and then
 * overlays what the archive holds. Nested readers fetch their item defaults from that shared
 * record while they run, so the class defaults have to be loaded before any group that relies on
 * them.
 */
#include "data/PropertyGroupsBalancing.h"

#include "data/BalancingReading.h"
#include "data/BalancingSetupReading.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

#include <algorithm>
#include <initializer_list>

namespace {

using BalancingRead::ContainerValues;
using BalancingRead::ReadInts;
using BalancingRead::SIntKey;

// Short name for the shared defaults record, for use by the free reader functions below, which get
// no group or defaults argument. It hands out a mutable reference to the same object that
// ReadClassDefaults fills, so a reader sees whatever has been stored up to the moment it runs.
SBalancingClassDefaults& Defaults()
{
    return CPropertyDataBalancing::GetClassDefaults();
}

// Pairs an archive key with the address of the 64-bit value it fills. It owns neither pointer;
// entries are built in a braced list at the call and are used up before that call returns.
struct SFixedKey {
    const char* m_Key;
    int64* m_Value;
};
// Reads a run of fixed-point values in list order, as the int64 counterpart of ReadInts. Each
// m_Value is dereferenced without a test, so it must point at a live member; an empty list reads
// nothing.
void ReadFixeds(CInOut& ar, std::initializer_list<SFixedKey> keys)
{
    for (const SFixedKey& key : keys) {
        PropertyRead::Fixed(ar, key.m_Key, *key.m_Value);
    }
}

// Sets a built-in array to the zero value of its element type. The length N is deduced from the
// array type, so resizing a member needs no change here, while a pointer or a std::vector will not
// match this signature.
template <class T, size_t N>
void Zero(T (&values)[N])
{
    std::fill_n(values, N, T{});
}
// Overload for two-dimensional arrays, preferred by the compiler because it is the more
// specialised match. The one-dimensional version would take each row as its element type, and
// arrays cannot be assigned as fill_n requires.
template <class T, size_t N, size_t M>
void Zero(T (&values)[N][M])
{
    // The rows of a built-in array lie next to each other, so one fill from the first cell covers
    // the table: for 4 rows of 5 columns it writes 20 elements.
    std::fill_n(&values[0][0], N * M, T{});
}

// --- demands, categories and taxes ---------------------------------------------

void ReadDemandItem(CInOut& ar, SBalancingDemandItem& item)
{
    // The ware is stored as an index found through ProductTable, whereas the building is a plain
    // integer with no name lookup. Both fields start from m_DemandItem when the item is read
    // through ReadCategoryRow.
    PropertyRead::Enum(ar, "Ware", item.m_Ware, ProductTable());
    PropertyRead::Int(ar, "Building", item.m_Building);
}

// Reads the demand list of one category. The same function serves a table row in Serialize and the
// row default in ReadClassDefaults; in both cases the list gets m_DemandItem as the starting value
// for its items, so that record must already be loaded.
void ReadCategoryRow(CInOut& ar, std::vector<SBalancingDemandItem>& row)
{
    BalancingRead::ItemList(ar, "Demands", row, Defaults().m_DemandItem, ReadDemandItem);
}

// Innermost record of the category quotes, which nest as population level, then demand category,
// then city size. ReadCategoryQuote applies it per city size, and ReadClassDefaults applies it
// once to m_QuoteTriple.
void ReadQuoteTriple(CInOut& ar, SBalancingQuoteTriple& triple)
{
    ReadInts(ar, {{"DowngradeQuote", &triple.m_DowngradeQuote},
                  {"MinQuote", &triple.m_MinQuote},
                  {"UpgradeQuote", &triple.m_UpgradeQuote}});
}

void ReadCategoryQuote(CInOut& ar, SBalancingCategoryQuote& quote)
{
    // The flag that Serialize fills with IsParentless is a constant true here, because a nested
    // reader receives just the archive and its record and has no group to ask. The nested tables
    // further down follow the same pattern.
    BalancingRead::DefaultedTable(ar, "Citysize", CitySizeClassTable(), quote.m_Citysize, Defaults().m_QuoteTriple,
                                  true, ReadQuoteTriple);
    // Efficiency belongs to the category as a whole and sits beside the Citysize table, not inside
    // its rows.
    PropertyRead::Int(ar, "Efficiency", quote.m_Efficiency);
}

void ReadCategoryQuoteRow(CInOut& ar, TBalancingCategoryQuoteRow& row)
{
    // The row is a container type, so data() passes a bare pointer that carries no length. The row
    // must therefore have as many entries as DemandCategoryTable has names.
    BalancingRead::DefaultedTable(ar, "Category", DemandCategoryTable(), row.data(), Defaults().m_CategoryQuote, true,
                                  ReadCategoryQuote);
}

// One step of the tax bonus list: the intermediate level it is tied to, plus a row with one bonus
// for each city size class.
void ReadTaxBonus(CInOut& ar, SBalancingTaxBonus& bonus)
{
    PropertyRead::Enum(ar, "LevelReached", bonus.m_LevelReached, IntermediateLevelTable());
    BalancingRead::ClearedRow(ar, "BonusTax", CitySizeClassTable(), bonus.m_BonusTax);
}

// Combines three shapes: a row by city size class, a run of plain integers, and a list of bonuses
// of free length. The list items take m_TaxBonus as their default, which is why ReadClassDefaults
// loads that record before it calls this function for m_TaxData.
void ReadTaxData(CInOut& ar, SBalancingTaxData& tax)
{
    BalancingRead::ClearedRow(ar, "TaxPerMinuteAnd100Residents", CitySizeClassTable(),
                              tax.m_TaxPerMinuteAnd100Residents);
    ReadInts(ar, {{"TaxFactor0", &tax.m_TaxFactor0},
                  {"TaxFactor100", &tax.m_TaxFactor100},
                  {"DemandQuoteFactor0", &tax.m_DemandQuoteFactor0},
                  {"DemandQuoteFactor25", &tax.m_DemandQuoteFactor25},
                  {"DemandQuoteFactor50", &tax.m_DemandQuoteFactor50},
                  {"DemandQuoteFactor75", &tax.m_DemandQuoteFactor75},
                  {"DemandQuoteFactor100", &tax.m_DemandQuoteFactor100}});
    BalancingRead::ItemList(ar, "TaxBonus", tax.m_TaxBonus, Defaults().m_TaxBonus, ReadTaxBonus);
}

// A flat record without nested defaults, so the same function can be handed to DefaultedBlock in
// Serialize and to ClassDefault without any preparation.
void ReadDemandTiming(CInOut& ar, SBalancingDemandTiming& timing)
{
    ReadInts(ar, {{"DemandTime", &timing.m_DemandTime},
                  {"ResidentTime", &timing.m_ResidentTime},
                  {"PopulateRepeater", &timing.m_PopulateRepeater},
                  {"DemandHistorySize", &timing.m_DemandHistorySize},
                  {"ProductionFirstWarning", &timing.m_ProductionFirstWarning},
                  {"ProductionWarningInterval", &timing.m_ProductionWarningInterval}});
}

// --- city and resident levels ----------------------------------------------------

void ReadCitylevel(CInOut& ar, SBalancingCitylevel& level)
{
    // Both intermediate levels are looked up in the same table, so the occident and orient values
    // are indices of one common scale and can be compared with each other.
    PropertyRead::Enum(ar, "IntermediateLevelOccident", level.m_IntermediateLevelOccident, IntermediateLevelTable());
    PropertyRead::Enum(ar, "IntermediateLevelOrient", level.m_IntermediateLevelOrient, IntermediateLevelTable());
    ReadInts(ar, {{"OccidentName", &level.m_OccidentName},
                  {"OrientName", &level.m_OrientName},
                  {"MixedName", &level.m_MixedName},
                  {"LevelReachedMessage", &level.m_LevelReachedMessage}});
}

// Ties an intermediate level to a population level and a resident count. Level is an index into
// PopulationLevelTable, while the row that holds this record is chosen by IntermediateLevelTable
// in Serialize; the two index ranges must not be mixed.
void ReadIntermediatelevel(CInOut& ar, SBalancingIntermediatelevel& level)
{
    PropertyRead::Enum(ar, "Level", level.m_Level, PopulationLevelTable());
    PropertyRead::Int(ar, "ResidentCount", level.m_ResidentCount);
}

// The record is a bare int32, and this wrapper gives it the same call shape as the struct readers,
// so it can be passed to DefaultedTable and ClassDefault. The key begins with a lower-case letter
// here.
void ReadIntermediateCategory(CInOut& ar, int32& intermediate)
{
    PropertyRead::Enum(ar, "intermediate", intermediate, IntermediateLevelTable());
}

// Level is an index into PopulationLevelTable, but the visible and efficient limits are indices
// into IntermediateLevelTable. Comparing Level directly with either of the other two would mix two
// scales.
void ReadProductLevel(CInOut& ar, SBalancingProductLevel& level)
{
    PropertyRead::Enum(ar, "Level", level.m_Level, PopulationLevelTable());
    PropertyRead::Enum(ar, "VisibleFromIntermediatelevel", level.m_VisibleFromIntermediatelevel,
                       IntermediateLevelTable());
    PropertyRead::Enum(ar, "EfficientFromIntermediatelevel", level.m_EfficientFromIntermediatelevel,
                       IntermediateLevelTable());
    PropertyRead::Int(ar, "NeedsAchievement", level.m_NeedsAchievement);
}

void ReadUpgradeSystem(CInOut& ar, SBalancingUpgradeSystem& system)
{
    // A table from population level to intermediate level: the first enum table chooses the row
    // and the second translates the value stored in it. The value key "intermediateLevel" is
    // spelled the same way in ReadClassDefaults, where it fills m_MinUpgradeLevel.
    BalancingRead::DefaultedEnumTable(ar, "MinUpgradeLevel", PopulationLevelTable(), system.m_MinUpgradeLevel,
                                      Defaults().m_MinUpgradeLevel, true, "intermediateLevel",
                                      IntermediateLevelTable());
    ReadInts(ar, {{"AutomaticUpgradePause", &system.m_AutomaticUpgradePause},
                  {"MinUpgradePause", &system.m_MinUpgradePause},
                  {"MaxUpgradePause", &system.m_MaxUpgradePause},
                  {"UpgradePausePerBuildingInList", &system.m_UpgradePausePerBuildingInList},
                  {"UpgradeWaitingTime", &system.m_UpgradeWaitingTime},
                  {"MinDowngradePause", &system.m_MinDowngradePause},
                  {"MaxDowngradePause", &system.m_MaxDowngradePause},
                  {"DowngradePausePerBuildingInList", &system.m_DowngradePausePerBuildingInList},
                  {"DowngradeWaitingTime", &system.m_DowngradeWaitingTime},
                  {"BeggarPerUpgraderight", &system.m_BeggarPerUpgraderight},
                  {"AmbassadorPerUpgraderight", &system.m_AmbassadorPerUpgraderight}});
}

// Pairs a street beggar count with a malus. ReadBeggars uses it per population level, and
// ReadClassDefaults uses it once for the default pair.
void ReadBeggarMalus(CInOut& ar, SBalancingBeggarMalus& malus)
{
    ReadInts(ar, {{"StreetBeggarCount", &malus.m_StreetBeggarCount}, {"Malus", &malus.m_Malus}});
}

// Reads the beggar, bandit and soulhunter numbers as one block. Two of its tables, BeggarMalus and
// BanditCampGuid, draw on nested defaults, so m_BeggarMalus and m_BanditCampGuid have to be in
// place before this runs on the class-level block.
void ReadBeggars(CInOut& ar, SBalancingBeggars& beggars)
{
    ReadInts(ar, {{"BeggarRespawnInterval", &beggars.m_BeggarRespawnInterval},
                  {"BeggarLeaveInterval", &beggars.m_BeggarLeaveInterval}});
    BalancingRead::ClearedRow(ar, "BeggarPercent", PopulationLevelTable(), beggars.m_BeggarPercent);
    BalancingRead::DefaultedTable(ar, "BeggarMalus", PopulationLevelTable(), beggars.m_BeggarMalus,
                                  Defaults().m_BeggarMalus, true, ReadBeggarMalus);
    ReadInts(ar, {{"MinBeggarPerShip", &beggars.m_MinBeggarPerShip},
                  {"MaxBeggarPerShip", &beggars.m_MaxBeggarPerShip},
                  {"BeggarLeaveAmount", &beggars.m_BeggarLeaveAmount},
                  {"BeggarProfileGUID", &beggars.m_BeggarProfileGUID},
                  {"RaidCheckInterval", &beggars.m_RaidCheckInterval}});
    // These three members are int64 fixed-point values and so go through ReadFixeds; the integer
    // keys before and after them keep to ReadInts. A member that changes between the two kinds has
    // to move to the other list.
    ReadFixeds(ar, {{"MinRaidProbability", &beggars.m_MinRaidProbability},
                    {"MaxRaidProbability", &beggars.m_MaxRaidProbability},
                    {"RaidProbabilityPerBandit", &beggars.m_RaidProbabilityPerBandit}});
    ReadInts(ar, {{"MaxRaidCamps", &beggars.m_MaxRaidCamps},
                  {"BanditsPerRaidCamp", &beggars.m_BanditsPerRaidCamp},
                  {"RaidDuration", &beggars.m_RaidDuration},
                  {"RaidCooldown", &beggars.m_RaidCooldown},
                  {"BanditsInvitationCost", &beggars.m_BanditsInvitationCost},
                  {"PerBanditInvitationCost", &beggars.m_PerBanditInvitationCost}});
    // Each settlement level maps to a single integer, so the helper gets the value key "campGUID"
    // instead of a reader function. ReadClassDefaults reads the same key into m_BanditCampGuid.
    BalancingRead::DefaultedKeyTable(ar, "BanditCampGuid", SettlementLevelTable(), beggars.m_BanditCampGuid,
                                     Defaults().m_BanditCampGuid, true, "campGUID");
    ReadInts(ar, {{"BanditProfileGUID", &beggars.m_BanditProfileGUID},
                  {"SoulhunterAmount", &beggars.m_SoulhunterAmount},
                  {"SoulhunterCooldown", &beggars.m_SoulhunterCooldown},
                  {"SoulhunterCost", &beggars.m_SoulhunterCost}});
}

// --- construction menus, goods and resources -----------------------------------

void ReadBuildButton(CInOut& ar, SBalancingBuildButton& button)
{
    // Shared by the normal and the faction build menus. The two lists pass different default
    // buttons, m_BuildButton and m_FactionBuildButton, so a new field here affects both menus and
    // both defaults.
    PropertyRead::Int(ar, "BuildingGUID", button.m_BuildingGUID);
    PropertyRead::Int(ar, "BuildButtonTooltip", button.m_BuildButtonTooltip);
    PropertyRead::Enum(ar, "VisibleFromIntermediatelevel", button.m_VisibleFromIntermediatelevel,
                       IntermediateLevelTable());
}

// Reads the buttons of one build menu level. It serves a row of m_BuildingConstructionSettings in
// Serialize and the row default of the same name in ReadClassDefaults.
void ReadBuildMenuRow(CInOut& ar, std::vector<SBalancingBuildButton>& row)
{
    BalancingRead::ItemList(ar, "Buildings", row, Defaults().m_BuildButton, ReadBuildButton);
}

// Unlike ReadBuildMenuRow, whose level comes from the table index, a faction menu is a list item
// and carries its level as a field. Its buttons start from m_FactionBuildButton, so changing the
// normal default button leaves faction menus alone.
void ReadFactionBuildMenu(CInOut& ar, SBalancingFactionBuildMenu& menu)
{
    BalancingRead::ItemList(ar, "Buildings", menu.m_Buildings, Defaults().m_FactionBuildButton, ReadBuildButton);
    PropertyRead::Enum(ar, "Level", menu.m_Level, BuildMenuLevelTable());
    PropertyRead::Int(ar, "AchievementButtonTooltip", menu.m_AchievementButtonTooltip);
    PropertyRead::Int(ar, "LevelTooltip", menu.m_LevelTooltip);
}

// A good is stored as a bare product index. The function exists so that ItemList and ClassDefault
// can treat it like any other record.
void ReadWarehouseGood(CInOut& ar, int32& good)
{
    PropertyRead::Enum(ar, "Product", good, ProductTable());
}

void ReadWarehouseGoodsRow(CInOut& ar, std::vector<int32>& row)
{
    // The key says category, but the items are products: each entry of this list is an index into
    // ProductTable, as ReadWarehouseGood shows.
    BalancingRead::ItemList(ar, "WareCategory", row, Defaults().m_WarehouseGood, ReadWarehouseGood);
}

// Gives one product its demand category. Serialize indexes the table by product, so the stored
// value and the row index come from different enum tables.
void ReadProductCategory(CInOut& ar, int32& category)
{
    PropertyRead::Enum(ar, "Category", category, DemandCategoryTable());
}

// Two rows indexed by farmland zone, followed by two single values that hold for the whole block.
// It uses no nested defaults.
void ReadFertilityinfo(CInOut& ar, SBalancingFertilityinfo& info)
{
    BalancingRead::ClearedRow(ar, "FertilityProductivity", FarmlandZoneTable(), info.m_FertilityProductivity);
    BalancingRead::ClearedRow(ar, "NoriaProductivityBonus", FarmlandZoneTable(), info.m_NoriaProductivityBonus);
    ReadInts(ar, {{"GrowingTime", &info.m_GrowingTime}, {"MaxNoriaProductivity", &info.m_MaxNoriaProductivity}});
}

// --- disasters -------------------------------------------------------------------

void ReadFire(CInOut& ar, SBalancingFire& fire)
{
    // Fire mixes integers, fixed-point chances, enum levels, a table and a list. Integer and
    // fixed-point keys are read in separate runs because their targets differ in width, so a new
    // key must join the run that matches the type of its member.
    PropertyRead::Enum(ar, "DamageIntermediateLevel", fire.m_DamageIntermediateLevel, IntermediateLevelTable());
    // One factor per population level. m_FireDamageFactor supplies the entry default, so it has to
    // be read before this function runs on the class-level Fire block.
    BalancingRead::DefaultedFixedTable(ar, "ResidentDamageFactors", PopulationLevelTable(),
                                       fire.m_ResidentDamageFactors, Defaults().m_FireDamageFactor, true,
                                       "DamageFactor");
    ReadInts(ar, {{"CheckDamageIntervalMinTime", &fire.m_CheckDamageIntervalMinTime},
                  {"CheckDamageIntervalMaxTime", &fire.m_CheckDamageIntervalMaxTime}});
    ReadFixeds(ar, {{"DamageChanceMin", &fire.m_DamageChanceMin}, {"DamageChanceMax", &fire.m_DamageChanceMax}});
    ReadInts(ar, {{"DamageDuration", &fire.m_DamageDuration},
                  {"DamageHitpointsMin", &fire.m_DamageHitpointsMin},
                  {"DamageHitpointsMax", &fire.m_DamageHitpointsMax},
                  {"SmokingDamagePerMinute", &fire.m_SmokingDamagePerMinute},
                  {"SmokingHealTime", &fire.m_SmokingHealTime}});
    PropertyRead::Enum(ar, "FireIntermediateLevel", fire.m_FireIntermediateLevel, IntermediateLevelTable());
    ReadInts(ar, {{"FireCataclysmMinTime", &fire.m_FireCataclysmMinTime},
                  {"FireCataclysmMaxTime", &fire.m_FireCataclysmMaxTime}});
    ReadFixeds(ar, {{"FireCataclysmChanceMin", &fire.m_FireCataclysmChanceMin},
                    {"FireCataclysmChanceMax", &fire.m_FireCataclysmChanceMax}});
    // The list items are bare int64 values, so a small lambda stands in for a record reader. Its
    // key "Rate" has to stay the same as the one ReadClassDefaults uses for m_FireInfectionChance.
    BalancingRead::ItemList(ar, "FireCataclysmInfectionChance", fire.m_FireCataclysmInfectionChance,
                            Defaults().m_FireInfectionChance,
                            [](CInOut& item, int64& rate) { PropertyRead::Fixed(item, "Rate", rate); });
    ReadInts(ar, {{"FireCataclysmInfectionCheckTimeMin", &fire.m_FireCataclysmInfectionCheckTimeMin},
                  {"FireCataclysmInfectionCheckTimeMax", &fire.m_FireCataclysmInfectionCheckTimeMax},
                  {"FireCataclysmCoolDown", &fire.m_FireCataclysmCoolDown}});
    PropertyRead::Fixed(ar, "FireCataclysmRadius", fire.m_FireCataclysmRadius);
    ReadInts(ar, {{"FireFleeingFeedbackUnitsMin", &fire.m_FireFleeingFeedbackUnitsMin},
                  {"FireFleeingFeedbackUnitsMax", &fire.m_FireFleeingFeedbackUnitsMax},
                  {"FireFeedbackDelayAfterDemonstration", &fire.m_FireFeedbackDelayAfterDemonstration},
                  {"FireLookAtProbability", &fire.m_FireLookAtProbability},
                  {"HealingHitpointsPerFeedbackUnit", &fire.m_HealingHitpointsPerFeedbackUnit},
                  {"RepairHitpointsPerMinute", &fire.m_RepairHitpointsPerMinute},
                  {"FireFighterHealingInterval", &fire.m_FireFighterHealingInterval},
                  {"FireFighterHealingPerMinute", &fire.m_FireFighterHealingPerMinute}});
}

// Follows the same plan as ReadFire: single values, one table by population level and one list of
// chances, with the two nested defaults taken from the shared record.
void ReadPlague(CInOut& ar, SBalancingPlague& plague)
{
    PropertyRead::Enum(ar, "InfectionIntermediateLevel", plague.m_InfectionIntermediateLevel,
                       IntermediateLevelTable());
    ReadInts(ar, {{"CheckInfectionIntervalMinTime", &plague.m_CheckInfectionIntervalMinTime},
                  {"CheckInfectionIntervalMaxTime", &plague.m_CheckInfectionIntervalMaxTime},
                  {"IslandResidentMinCount", &plague.m_IslandResidentMinCount}});
    ReadFixeds(ar, {{"InfectionMinChance", &plague.m_InfectionMinChance},
                    {"InfectionMaxChance", &plague.m_InfectionMaxChance},
                    {"InfectionMaxChancePer100StreetBeggars", &plague.m_InfectionMaxChancePer100StreetBeggars}});
    BalancingRead::DefaultedFixedTable(ar, "ResidentInfectionFactors", PopulationLevelTable(),
                                       plague.m_ResidentInfectionFactors, Defaults().m_PlagueInfectionFactor, true,
                                       "InfectionFactor");
    ReadInts(ar, {{"InfectionMinTime", &plague.m_InfectionMinTime},
                  {"InfectionMaxTime", &plague.m_InfectionMaxTime},
                  {"InfectionIncubationMinTime", &plague.m_InfectionIncubationMinTime},
                  {"InfectionIncubationMaxTime", &plague.m_InfectionIncubationMaxTime},
                  {"PlagueCataclysmMinTime", &plague.m_PlagueCataclysmMinTime},
                  {"PlagueCataclysmMaxTime", &plague.m_PlagueCataclysmMaxTime}});
    ReadFixeds(ar, {{"PlagueCataclysmMinChance", &plague.m_PlagueCataclysmMinChance},
                    {"PlagueCataclysmMaxChance", &plague.m_PlagueCataclysmMaxChance}});
    // Both this list and the ResidentInfectionFactors table store their value under
    // "InfectionFactor"; the enclosing element tells them apart. They also have separate defaults,
    // m_PlagueCataclysmInfectionChance for the list and m_PlagueInfectionFactor for the table.
    BalancingRead::ItemList(ar, "PlagueCataclysmInfectionChance", plague.m_PlagueCataclysmInfectionChance,
                            Defaults().m_PlagueCataclysmInfectionChance,
                            [](CInOut& item, int64& factor) { PropertyRead::Fixed(item, "InfectionFactor", factor); });
    ReadInts(ar, {{"PlagueCataclysmInfectionCheckTimeMin", &plague.m_PlagueCataclysmInfectionCheckTimeMin},
                  {"PlagueCataclysmInfectionCheckTimeMax", &plague.m_PlagueCataclysmInfectionCheckTimeMax}});
    PropertyRead::Fixed(ar, "PlagueCataclysmRadius", plague.m_PlagueCataclysmRadius);
    ReadInts(ar, {{"PlagueCataclysmCoolDown", &plague.m_PlagueCataclysmCoolDown},
                  {"PlagueFleeingFeedbackUnitsMin", &plague.m_PlagueFleeingFeedbackUnitsMin},
                  {"PlagueFleeingFeedbackUnitsMax", &plague.m_PlagueFleeingFeedbackUnitsMax},
                  {"DoctorHealingTimeMin", &plague.m_DoctorHealingTimeMin},
                  {"DoctorHealingTimeMax", &plague.m_DoctorHealingTimeMax},
                  {"PlagueCataclysmDowngradeChance", &plague.m_PlagueCataclysmDowngradeChance},
                  {"CataclysmInfectionMinTime", &plague.m_CataclysmInfectionMinTime},
                  {"CataclysmInfectionMaxTime", &plague.m_CataclysmInfectionMaxTime},
                  {"DoctorPlagueCataclysmHealingTimeMin", &plague.m_DoctorPlagueCataclysmHealingTimeMin},
                  {"DoctorPlagueCataclysmHealingTimeMax", &plague.m_DoctorPlagueCataclysmHealingTimeMax}});
}

// Plain integers for delays and for the chances of the twister, sandstorm and storm. The disasters
// themselves are read as blocks of their own, so adding one means a chance here and a further
// block in Serialize and ReadClassDefaults.
void ReadDisasterManager(CInOut& ar, SBalancingDisasterManager& manager)
{
    ReadInts(ar, {{"InitialDelayMin", &manager.m_InitialDelayMin},
                  {"InitialDelayMax", &manager.m_InitialDelayMax},
                  {"DelayMin", &manager.m_DelayMin},
                  {"DelayMax", &manager.m_DelayMax},
                  {"ChanceTwister", &manager.m_ChanceTwister},
                  {"ChanceSandstorm", &manager.m_ChanceSandstorm},
                  {"ChanceStorm", &manager.m_ChanceStorm}});
}

// Flat record; the two numbers called damage differ in meaning by key alone, one being the radius
// and the other the amount.
void ReadTwister(CInOut& ar, SBalancingTwister& twister)
{
    ReadInts(ar, {{"MovementVariation", &twister.m_MovementVariation},
                  {"DamageRadius", &twister.m_DamageRadius},
                  {"Damage", &twister.m_Damage}});
}

// Shares its first five keys with ReadSandstorm. The names do not clash because Serialize reads
// each storm inside its own element, Thunderstorm or Sandstorm.
void ReadThunderstorm(CInOut& ar, SBalancingThunderstorm& storm)
{
    ReadInts(ar, {{"Radius", &storm.m_Radius},
                  {"DurationMin", &storm.m_DurationMin},
                  {"DurationMax", &storm.m_DurationMax},
                  {"FadeInDuration", &storm.m_FadeInDuration},
                  {"FadeOutDuration", &storm.m_FadeOutDuration},
                  {"DamageRadius", &storm.m_DamageRadius},
                  {"FlashesPerMinute", &storm.m_FlashesPerMinute},
                  {"FlashDamage", &storm.m_FlashDamage},
                  {"StormDamagingPerMinute", &storm.m_StormDamagingPerMinute},
                  {"StormDamage", &storm.m_StormDamage}});
}

// Kept apart from the thunderstorm reader because the record is a separate type: it has an
// EffectRadius and none of the damage or flash values.
void ReadSandstorm(CInOut& ar, SBalancingSandstorm& storm)
{
    ReadInts(ar, {{"Radius", &storm.m_Radius},
                  {"DurationMin", &storm.m_DurationMin},
                  {"DurationMax", &storm.m_DurationMax},
                  {"FadeInDuration", &storm.m_FadeInDuration},
                  {"FadeOutDuration", &storm.m_FadeOutDuration},
                  {"EffectRadius", &storm.m_EffectRadius}});
}

// --- trade, diplomacy, ships and military ------------------------------------------

void ReadFleetLevel(CInOut& ar, SBalancingFleetLevel& level)
{
    // One stage of a merchant fleet. The stages form a vector, so their number comes from the data
    // and their order is list order; keys an item leaves out fall to the m_FleetLevel default
    // handed to the list.
    ReadInts(ar, {{"NeededAchievement", &level.m_NeededAchievement},
                  {"FleetSize", &level.m_FleetSize},
                  {"NextRouteDelay", &level.m_NextRouteDelay},
                  {"GoldAmountBuy", &level.m_GoldAmountBuy},
                  {"GoldAmountSell", &level.m_GoldAmountSell},
                  {"GoldAmountMaxBonus", &level.m_GoldAmountMaxBonus},
                  {"TradeSlotCapacity", &level.m_TradeSlotCapacity},
                  {"TradeSlotCount", &level.m_TradeSlotCount},
                  {"FirstRouteDelay", &level.m_FirstRouteDelay},
                  {"MinTradeAmount", &level.m_MinTradeAmount},
                  {"BaseTradeAmount", &level.m_BaseTradeAmount},
                  {"MinTradeEmphasisMod", &level.m_MinTradeEmphasisMod},
                  {"MaxTradeEmphasisMod", &level.m_MaxTradeEmphasisMod},
                  {"ShipType", &level.m_ShipType}});
}

// One faction's fleet: a list of stages plus two rows with one emphasis per product, one for
// buying and one for selling. ReadClassDefaults loads m_FleetLevel first, since the list here asks
// for it.
void ReadMerchantFleet(CInOut& ar, SBalancingMerchantFleet& fleet)
{
    BalancingRead::ItemList(ar, "FleetLevel", fleet.m_FleetLevel, Defaults().m_FleetLevel, ReadFleetLevel);
    BalancingRead::ClearedRow(ar, "TradeEmphasisBuy", ProductTable(), fleet.m_TradeEmphasisBuy);
    BalancingRead::ClearedRow(ar, "TradeEmphasisSell", ProductTable(), fleet.m_TradeEmphasisSell);
}

// Flat integers in three groups: the reward pool, the minimum and maximum for probability and
// check interval, and the three production boosts.
void ReadInventor(CInOut& ar, SBalancingInventor& inventor)
{
    ReadInts(ar, {{"Rewardpool", &inventor.m_Rewardpool},
                  {"InventionProbabilityMin", &inventor.m_InventionProbabilityMin},
                  {"InventionProbabilityMax", &inventor.m_InventionProbabilityMax},
                  {"InventionCheckIntervalMin", &inventor.m_InventionCheckIntervalMin},
                  {"InventionCheckIntervalMax", &inventor.m_InventionCheckIntervalMax},
                  {"ShipProductionBoostPercent", &inventor.m_ShipProductionBoostPercent},
                  {"UnitProductionBoostPercent", &inventor.m_UnitProductionBoostPercent},
                  {"MonumentProductionBoostPercent", &inventor.m_MonumentProductionBoostPercent}});
}

// The honour row is indexed by population level, while the probabilities, intervals and times
// around it apply to the pilgrimage as a whole.
void ReadPilgrimage(CInOut& ar, SBalancingPilgrimage& pilgrimage)
{
    ReadInts(ar, {{"EpiphanyProbabilityMin", &pilgrimage.m_EpiphanyProbabilityMin},
                  {"EpiphanyProbabilityMax", &pilgrimage.m_EpiphanyProbabilityMax}});
    BalancingRead::ClearedRow(ar, "PilgrimageHonourPerMinute", PopulationLevelTable(),
                              pilgrimage.m_PilgrimageHonourPerMinute);
    ReadInts(ar, {{"EpiphanyCheckIntervalMin", &pilgrimage.m_EpiphanyCheckIntervalMin},
                  {"EpiphanyCheckIntervalMax", &pilgrimage.m_EpiphanyCheckIntervalMax},
                  {"ActiveTimeForMaxProbability", &pilgrimage.m_ActiveTimeForMaxProbability},
                  {"PilgrimageMinTime", &pilgrimage.m_PilgrimageMinTime},
                  {"PilgrimageMaxTime", &pilgrimage.m_PilgrimageMaxTime}});
}

// The rows use two different indices. Honour amount, tribute amount, pact cost and the factions'
// tribute amount go by population level; the intensity factor, honour per intensity, both success
// percentages and the credit money percentage go by intensity. Code that reads these members has
// to use the matching index.
void ReadDiplomacy(CInOut& ar, SBalancingDiplomacy& diplomacy)
{
    BalancingRead::ClearedRow(ar, "DiplomacyHonourAmount", PopulationLevelTable(), diplomacy.m_DiplomacyHonourAmount);
    BalancingRead::ClearedRow(ar, "DiplomacyTributeAmount", PopulationLevelTable(),
                              diplomacy.m_DiplomacyTributeAmount);
    BalancingRead::ClearedRow(ar, "DiplomacyPactCost", PopulationLevelTable(), diplomacy.m_DiplomacyPactCost);
    PropertyRead::Int(ar, "DiplomacyPactDuration", diplomacy.m_DiplomacyPactDuration);
    BalancingRead::ClearedRow(ar, "DiplomacyIntensityFactor", IntensityTable(), diplomacy.m_DiplomacyIntensityFactor);
    ReadInts(ar, {{"SmallTalkDelay", &diplomacy.m_SmallTalkDelay},
                  {"HelpToFightAgainstEnemyTime", &diplomacy.m_HelpToFightAgainstEnemyTime},
                  {"ThirdpartyMessageIdleTime", &diplomacy.m_ThirdpartyMessageIdleTime},
                  {"ThirdpartyMinMessageShowTime", &diplomacy.m_ThirdpartyMinMessageShowTime}});
    BalancingRead::ClearedRow(ar, "DiplomacyHonourPerIntensity", IntensityTable(),
                              diplomacy.m_DiplomacyHonourPerIntensity);
    BalancingRead::ClearedRow(ar, "DiplomacyFactionsTributeAmount", PopulationLevelTable(),
                              diplomacy.m_DiplomacyFactionsTributeAmount);
    BalancingRead::ClearedRow(ar, "CreditSuccessPercentage", IntensityTable(), diplomacy.m_CreditSuccessPercentage);
    BalancingRead::ClearedRow(ar, "TributeSuccessPercentage", IntensityTable(), diplomacy.m_TributeSuccessPercentage);
    BalancingRead::ClearedRow(ar, "DiplomacyFactionsCreditMoneyPercentage", IntensityTable(),
                              diplomacy.m_DiplomacyFactionsCreditMoneyPercentage);
    PropertyRead::Int(ar, "DiplomacyFactionsMoneyCapForTribute", diplomacy.m_DiplomacyFactionsMoneyCapForTribute);
}

// Flat integers for distances, the trade time and the round count of empty trade routes. No nested
// default is needed, so ClassDefault can call it directly.
void ReadShipValues(CInOut& ar, SBalancingShipValues& values)
{
    ReadInts(ar, {{"ShipBuildWarehouseRadius", &values.m_ShipBuildWarehouseRadius},
                  {"ShipTradingDistance", &values.m_ShipTradingDistance},
                  {"InnerIslandFrameDistance", &values.m_InnerIslandFrameDistance},
                  {"OuterIslandFrameDistance", &values.m_OuterIslandFrameDistance},
                  {"OuterIslandBlockerDistance", &values.m_OuterIslandBlockerDistance},
                  {"ShipTradeTime", &values.m_ShipTradeTime},
                  {"EmptyTraderouteRoundCount", &values.m_EmptyTraderouteRoundCount}});
}

// Wraps a bare integer as a list item for CartGUIDs; the key is lower case, as it also is for
// CheckBuildmenuGuids in Serialize.
void ReadCartGUID(CInOut& ar, int32& guid)
{
    PropertyRead::Int(ar, "guid", guid);
}

// The speedup is a fixed-point value, the pickup priorities form a row by product, and the carts
// are a list of free length. m_CartGUID is the default item and must be loaded before the
// class-level Transporter block is read.
void ReadTransporter(CInOut& ar, SBalancingTransporter& transporter)
{
    PropertyRead::Fixed(ar, "MarketWagonStreetSpeedup", transporter.m_MarketWagonStreetSpeedup);
    BalancingRead::ClearedRow(ar, "PickupPrio", ProductTable(), transporter.m_PickupPrio);
    ReadInts(ar, {{"IntermediateGoodsMinTransportAmount", &transporter.m_IntermediateGoodsMinTransportAmount},
                  {"QuickTransportCooldown", &transporter.m_QuickTransportCooldown}});
    BalancingRead::ItemList(ar, "CartGUIDs", transporter.m_CartGUIDs, Defaults().m_CartGUID, ReadCartGUID);
}

// Resident preconditions for military and ship claims are rows by population level, and each has a
// separate maximum that applies across levels.
void ReadMilitary(CInOut& ar, SBalancingMilitary& military)
{
    PropertyRead::Int(ar, "CastleTakeoverHitpointPercentage", military.m_CastleTakeoverHitpointPercentage);
    BalancingRead::ClearedRow(ar, "MilitaryClaimResidentPrecondition", PopulationLevelTable(),
                              military.m_MilitaryClaimResidentPrecondition);
    PropertyRead::Int(ar, "MilitaryClaimMax", military.m_MilitaryClaimMax);
    BalancingRead::ClearedRow(ar, "ShipClaimResidentPrecondition", PopulationLevelTable(),
                              military.m_ShipClaimResidentPrecondition);
    ReadInts(ar, {{"ShipClaimMax", &military.m_ShipClaimMax},
                  {"FriendlyFirePercentageSupport", &military.m_FriendlyFirePercentageSupport},
                  {"FriendlyFirePercentageAttack", &military.m_FriendlyFirePercentageAttack}});
    // Indexed by army state instead of population level. The entry default m_MilitarySupplyBoost
    // is loaded by ReadClassDefaults ahead of the Military block under the same key,
    // "BoostFactor".
    BalancingRead::DefaultedFixedTable(ar, "MilitarySupplyBoost", ArmyStateTable(), military.m_MilitarySupplyBoost,
                                       Defaults().m_MilitarySupplyBoost, true, "BoostFactor");
    PropertyRead::Text(ar, "RangeCombatImpactEffect", military.m_RangeCombatImpactEffect);
    PropertyRead::Int(ar, "WarehouseTakeoverDecreaseRate", military.m_WarehouseTakeoverDecreaseRate);
}

// --- presentation ----------------------------------------------------------------------

void ReadMousecursorFile(CInOut& ar, SBalancingMousecursorFile& cursor)
{
    // Cursor file and cursor name are both stored as text; which cursor they belong to comes from
    // the MouseCursorTable index of the row in Serialize.
    PropertyRead::Text(ar, "CursorFile", cursor.m_CursorFile);
    PropertyRead::Text(ar, "CursorName", cursor.m_CursorName);
}

void ReadUISounds(CInOut& ar, SBalancingUISounds& sounds)
{
    // Each sound is kept as an integer under its own key, with no table behind it. A new interface
    // sound therefore needs a member in the struct and a line here, and both the group block and
    // the class default pick it up.
    ReadInts(ar, {{"PlaceBuildingNegative", &sounds.m_PlaceBuildingNegative},
                  {"DestroyBuilding", &sounds.m_DestroyBuilding},
                  {"ObjectSelectNegative", &sounds.m_ObjectSelectNegative},
                  {"PlaceStreetStart", &sounds.m_PlaceStreetStart},
                  {"PlaceStreetEnd", &sounds.m_PlaceStreetEnd},
                  {"PlaceStreetCancel", &sounds.m_PlaceStreetCancel},
                  {"RemoveStreet", &sounds.m_RemoveStreet},
                  {"RemoveMultipleObjects", &sounds.m_RemoveMultipleObjects},
                  {"PipetteModeCopy", &sounds.m_PipetteModeCopy},
                  {"PipetteModeNegative", &sounds.m_PipetteModeNegative},
                  {"RazeModeDelete", &sounds.m_RazeModeDelete},
                  {"RazeModeNegative", &sounds.m_RazeModeNegative},
                  {"RazeModeStart", &sounds.m_RazeModeStart},
                  {"PipetteModeStart", &sounds.m_PipetteModeStart},
                  {"ShipLoadWares", &sounds.m_ShipLoadWares},
                  {"AddNewQuest", &sounds.m_AddNewQuest},
                  {"SelectQuest", &sounds.m_SelectQuest},
                  {"SolveQuest", &sounds.m_SolveQuest},
                  {"ThirdPartyConnected", &sounds.m_ThirdPartyConnected},
                  {"QuestFailed", &sounds.m_QuestFailed},
                  {"MinimapPing", &sounds.m_MinimapPing},
                  {"PlaceWallPositive", &sounds.m_PlaceWallPositive},
                  {"PlaceWallNegative", &sounds.m_PlaceWallNegative}});
}

// Collects single ids that are not tied to an enum, so each has its own named member. Values keep
// their meaning through the key alone, and the order of the list has no effect on where a value is
// stored.
void ReadSpecialGUIDs(CInOut& ar, SBalancingSpecialGUIDs& guids)
{
    ReadInts(ar, {{"TreeBuildCost", &guids.m_TreeBuildCost},
                  {"KontorGUID", &guids.m_KontorGUID},
                  {"FortGUID", &guids.m_FortGUID},
                  {"FlagshipGUID", &guids.m_FlagshipGUID},
                  {"ResidentProfile", &guids.m_ResidentProfile},
                  {"SurgeryGUID", &guids.m_SurgeryGUID},
                  {"FireStationGUID", &guids.m_FireStationGUID},
                  {"ReefGUID", &guids.m_ReefGUID},
                  {"GoldenShipAchievement", &guids.m_GoldenShipAchievement},
                  {"SilverShipAchievement", &guids.m_SilverShipAchievement},
                  {"ShipWreckParts", &guids.m_ShipWreckParts},
                  {"SpyBaseGUID", &guids.m_SpyBaseGUID},
                  {"GlobalEnemyProfile", &guids.m_GlobalEnemyProfile},
                  {"GoldenShipGUID", &guids.m_GoldenShipGUID},
                  {"SilverShipGUID", &guids.m_SilverShipGUID}});
}

// A class-level element that holds only the default row, block or entry.
template <class T, class TRead>
void ClassDefault(CInOut& ar, const char* key, T& record, TRead&& readFields)
{
    // Passing the same reader that Serialize uses keeps the keys of a default and of a real entry
    // identical. The callback holds references to the arguments, so it must run before this
    // function returns.
    BalancingRead::InElement(ar, key, [&](CInOut& a) { readFields(a, record); });
}

// The position of a name is its row index in m_WarehouseGoodsSettings: Civ1 is 0, Nomads 4,
// Faction 5, Type1 6 and Type5 10. Reordering names moves data to other rows. Raising the count
// without adding a name leaves a null pointer at the end, while too many names fail to compile.
const char* const s_WarehouseGoodsSettingNames[CPropertyDataBalancing::WAREHOUSE_GOODS_SETTING_COUNT] = {
    "Civ1", "Civ2", "Civ3", "Civ4", "Nomads", "Faction", "Type1", "Type2", "Type3", "Type4", "Type5",
};

} // namespace

// Gives this class's own row names the same form as the shared enum tables, so that DefaultedTable
// can treat them alike. The table is built on the first call and refers to the static name array
// above, so the returned reference stays valid for the rest of the run.
const SEnumNameTable& CPropertyDataBalancing::WarehouseGoodsSettingTable()
{
    static const SEnumNameTable s_Table = {"WarehouseGoodsSetting", s_WarehouseGoodsSettingNames,
                                           WAREHOUSE_GOODS_SETTING_COUNT};
    return s_Table;
}

// Holds the one defaults record that all balancing groups share. Writers get it through the same
// function as readers, so a change made through this reference is seen by every later Defaults()
// call.
SBalancingClassDefaults& CPropertyDataBalancing::GetClassDefaults()
{
    // A function-local static is constructed on the first call, so the record exists even if
    // another static initialiser asks for it early.
    static SBalancingClassDefaults s_Defaults;
    return s_Defaults;
}

CPropertyDataBalancing::CPropertyDataBalancing(CPropertyDataContainer* owner) : CPropertyData(owner) {}

// Decides the flag that Serialize passes to its defaulted helpers. It relies on IsPropertyDefaults
// and does not look for a parent group, so it is a separate test from the one in CopyFromDefaults.
bool CPropertyDataBalancing::IsParentless() const
{
    return IsPropertyDefaults();
}

// Sets the starting values that Serialize then overlays. With a parent group, the starting point
// is the parent's full set of values; without one, the plain numbers are cleared and the
// structured members are left as they are.
void CPropertyDataBalancing::CopyFromDefaults()
{
    // Assigning the whole object brings over tables, lists and blocks together, so an inherited
    // member needs no line of its own here. Vectors are copied by value, which means that later
    // reads into this group do not alter the parent.
    if (const CPropertyDataBalancing* parent = FindParentGroup<CPropertyDataBalancing>()) {
        *this = *parent;
        // Leaving here matters: the clearing below would wipe the demand tables and single values
        // just taken from the parent.
        return;
    }
    // Tables, blocks and lists keep their values: the construction values on
    // a new group, which the defaults container then replaces by the
    // class-level defaults while it reads.
    Zero(m_DemandAmount);
    // The members cleared in this block are exactly those that Serialize reads with Grid,
    // ClearedRow or Scalar, the calls that take no default record. A new member read in one of
    // these ways needs a line here too, otherwise a group without a parent keeps its previous
    // value.
    Zero(m_DemandEfficiency);
    Zero(m_TaxUpgradePercent);
    Zero(m_Citysize);
    Zero(m_MarketplaceTraderCount);
    Zero(m_SequenceIDs);
    // Single numbers are assigned directly because Zero accepts arrays alone.
    m_MaxPlayerTraderouteCount = 0;
    Zero(m_ImpactSequenceIDs);
    m_RefillResourceThreshold = 0;
    m_HarbourSize = 0;
    Zero(m_NeutralBuildingsDamagePerMinute);
    Zero(m_NeutralBuildingsInfolayer);
    m_BaseStorage = 0;
    Zero(m_ResidenceUpgradeAmountMaxPercent);
    m_EscortGroupRadius = 0;
    m_EscortGroupWalkResponse = 0;
    m_EscortGroupAttackCancel = 0;
    m_PatrolEnemyWatchDist = 0;
    m_PatrolEnemyFollowDist = 0;
    m_PatrolHelpDist = 0;
    Zero(m_QuestPoints);
    Zero(m_MaxCSPsPerWorldSize);
    m_GroupSelectionInterval = 0;
}

// Builds the group in two layers, first the starting values and then the archive content. An
// archive that is not reading stops after the first layer, and both paths return true. Keys and
// enum tables here define the data format, and the class-level element of each defaulted entry has
// the same key in ReadClassDefaults.
bool CPropertyDataBalancing::Serialize(CInOut& ar)
{
    // This has to come first. The readers below write on top of these values, so a later call
    // would overwrite what the archive had supplied.
    CopyFromDefaults();
    if (!ar.IsReading()) {
        return true;
    }
    // Worked out once, since the answer holds for the whole pass. It goes to the defaulted tables
    // and blocks; grids, cleared rows, scalars and item lists do not take it.
    const bool parentless = IsParentless();
    // The const reference keeps this method from changing the shared record. Nested readers do not
    // use it but fetch the same object again through Defaults().
    const SBalancingClassDefaults& defaults = GetClassDefaults();

    // The grid is passed as a pointer to its first cell, so the order of the two enum tables must
    // match the array dimensions: population level picks the row and product the column. With 10
    // products, for example, level 2 and good 3 are cell 2 * 10 + 3 = 23. GetDemandAmount indexes
    // the array in the same order.
    BalancingRead::Grid(ar, "DemandAmount", PopulationLevelTable(), ProductTable(), &m_DemandAmount[0][0]);
    BalancingRead::Grid(ar, "DemandEfficiency", PopulationLevelTable(), ProductTable(), &m_DemandEfficiency[0][0]);
    // Here each table entry is itself a list of demands, and the default is likewise a complete
    // list, m_Categories, not a single item.
    BalancingRead::DefaultedTable(ar, "Categories", DemandCategoryTable(), m_Categories, defaults.m_Categories,
                                  parentless, ReadCategoryRow);
    // The outermost of three nested tables. This one gets the real parentless flag, while the
    // category and city size tables inside its reader are always given true.
    BalancingRead::DefaultedTable(ar, "CategoryQuotes", PopulationLevelTable(), m_CategoryQuotes,
                                  defaults.m_CategoryQuotes, parentless, ReadCategoryQuoteRow);
    BalancingRead::DefaultedTable(ar, "TaxData", PopulationLevelTable(), m_TaxData, defaults.m_TaxData, parentless,
                                  ReadTaxData);
    BalancingRead::ClearedRow(ar, "TaxUpgradePercent", PopulationLevelTable(), m_TaxUpgradePercent);
    // A block is a single record, not a table, so no enum table is passed; the default has the
    // same type as the member and is read by the same function.
    BalancingRead::DefaultedBlock(ar, "DemandTiming", m_DemandTiming, defaults.m_DemandTiming, parentless,
                                  ReadDemandTiming);
    BalancingRead::DefaultedTable(ar, "Citylevel", SettlementLevelTable(), m_Citylevel, defaults.m_Citylevel,
                                  parentless, ReadCitylevel);
    // Population level by city size class; the column order is the one that the tax rows and quote
    // tables use as their index.
    BalancingRead::Grid(ar, "Citysize", PopulationLevelTable(), CitySizeClassTable(), &m_Citysize[0][0]);
    BalancingRead::DefaultedTable(ar, "Intermediatelevel", IntermediateLevelTable(), m_Intermediatelevel,
                                  defaults.m_Intermediatelevel, parentless, ReadIntermediatelevel);
    BalancingRead::DefaultedTable(ar, "IntermediateCategory", DemandCategoryTable(), m_IntermediateCategory,
                                  defaults.m_IntermediateCategory, parentless, ReadIntermediateCategory);
    // One record for each product, so the single default m_ProductLevel stands for any product.
    BalancingRead::DefaultedTable(ar, "ProductLevel", ProductTable(), m_ProductLevel, defaults.m_ProductLevel,
                                  parentless, ReadProductLevel);
    // The key is plural and names the whole table, whereas the default m_MousecursorFile is one
    // entry of it.
    BalancingRead::DefaultedTable(ar, "MousecursorFiles", MouseCursorTable(), m_MousecursorFiles,
                                  defaults.m_MousecursorFile, parentless, ReadMousecursorFile);
    // The odd one among the grids: satisfaction is the first index and population level the
    // second, whereas the other three have population level first. Swapping the two tables would
    // put the values in the wrong cells.
    BalancingRead::Grid(ar, "MarketplaceTraderCount", ResidentSatisfactionTable(), PopulationLevelTable(),
                        &m_MarketplaceTraderCount[0][0]);
    BalancingRead::ClearedRow(ar, "SequenceIDs", AnimationSequenceTable(), m_SequenceIDs);
    // Indexed by build menu level, so each level has one list of buttons. The faction menus that
    // follow are a list instead and store their level in each item.
    BalancingRead::DefaultedTable(ar, "BuildingConstructionSettings", BuildMenuLevelTable(),
                                  m_BuildingConstructionSettings, defaults.m_BuildingConstructionSettings, parentless,
                                  ReadBuildMenuRow);
    // Item lists get a default for one item but no parentless flag, as the number of items is not
    // fixed by an enum table.
    BalancingRead::ItemList(ar, "FactionBuildingConstructionSettings", m_FactionBuildingConstructionSettings,
                            defaults.m_FactionBuildMenu, ReadFactionBuildMenu);
    BalancingRead::DefaultedKeyTable(ar, "MusicGuids", MusicListTable(), m_MusicGuids, defaults.m_MusicGuid,
                                     parentless, "MusicGuid");
    // The row names come from this class's own table, so the 11 names at the top of the file and
    // WAREHOUSE_GOODS_SETTING_COUNT decide how many rows the member must have.
    BalancingRead::DefaultedTable(ar, "WarehouseGoodsSettings", WarehouseGoodsSettingTable(), m_WarehouseGoodsSettings,
                                  defaults.m_WarehouseGoodsSettings, parentless, ReadWarehouseGoodsRow);
    BalancingRead::DefaultedTable(ar, "ProductCategory", ProductTable(), m_ProductCategory, defaults.m_ProductCategory,
                                  parentless, ReadProductCategory);
    BalancingRead::Scalar(ar, "MaxPlayerTraderouteCount", m_MaxPlayerTraderouteCount);
    BalancingRead::DefaultedBlock(ar, "Fire", m_Fire, defaults.m_Fire, parentless, ReadFire);
    BalancingRead::DefaultedBlock(ar, "Plague", m_Plague, defaults.m_Plague, parentless, ReadPlague);
    BalancingRead::DefaultedBlock(ar, "DisasterManager", m_DisasterManager, defaults.m_DisasterManager, parentless,
                                  ReadDisasterManager);
    BalancingRead::DefaultedBlock(ar, "Twister", m_Twister, defaults.m_Twister, parentless, ReadTwister);
    BalancingRead::DefaultedTable(ar, "MerchantFleetSettings", FactionTable(), m_MerchantFleetSettings,
                                  defaults.m_MerchantFleet, parentless, ReadMerchantFleet);
    BalancingRead::ClearedRow(ar, "ImpactSequenceIDs", ImpactMaterialTable(), m_ImpactSequenceIDs);
    // The key names the data, but each resource type holds one integer, found under "CostPerTon".
    // The same key is used for the class default m_RefillResourceData.
    BalancingRead::DefaultedKeyTable(ar, "RefillResourceData", ResourceTypeTable(), m_RefillResourceData,
                                     defaults.m_RefillResourceData, parentless, "CostPerTon");
    BalancingRead::Scalar(ar, "RefillResourceThreshold", m_RefillResourceThreshold);
    // Two enum tables with different jobs: ResourceTypeTable chooses the row, and ProductTable
    // translates the product name stored in that row.
    BalancingRead::DefaultedEnumTable(ar, "ResourceToProductMap", ResourceTypeTable(), m_ResourceToProductMap,
                                      defaults.m_ResourceToProduct, parentless, "Product", ProductTable());
    BalancingRead::DefaultedKeyTable(ar, "ResidenceSystemStraightCount", PopulationLevelTable(),
                                     m_ResidenceSystemStraightCount, defaults.m_ResidenceSystemStraightCount,
                                     parentless, "Count");
    BalancingRead::Scalar(ar, "HarbourSize", m_HarbourSize);
    // Both neutral building rows are indexed by building type, so the damage and the info layer of
    // one type share an index.
    BalancingRead::ClearedRow(ar, "NeutralBuildingsDamagePerMinute", BuildingTypeTable(),
                              m_NeutralBuildingsDamagePerMinute);
    BalancingRead::ClearedRow(ar, "NeutralBuildingsInfolayer", BuildingTypeTable(), m_NeutralBuildingsInfolayer);
    BalancingRead::DefaultedBlock(ar, "Inventor", m_Inventor, defaults.m_Inventor, parentless, ReadInventor);
    BalancingRead::DefaultedBlock(ar, "Pilgrimage", m_Pilgrimage, defaults.m_Pilgrimage, parentless, ReadPilgrimage);
    BalancingRead::DefaultedBlock(ar, "UISounds", m_UISounds, defaults.m_UISounds, parentless, ReadUISounds);
    // The key ends in a capital S although the member name does not. ReadClassDefaults uses the
    // same spelling, and the two have to change together.
    BalancingRead::DefaultedBlock(ar, "SpecialGUIDS", m_SpecialGUIDs, defaults.m_SpecialGUIDs, parentless,
                                  ReadSpecialGUIDs);
    BalancingRead::Scalar(ar, "BaseStorage", m_BaseStorage);
    BalancingRead::DefaultedBlock(ar, "Diplomacy", m_Diplomacy, defaults.m_Diplomacy, parentless, ReadDiplomacy);
    BalancingRead::DefaultedBlock(ar, "Fertilityinfo", m_Fertilityinfo, defaults.m_Fertilityinfo, parentless,
                                  ReadFertilityinfo);
    BalancingRead::DefaultedBlock(ar, "Upgradesystem", m_Upgradesystem, defaults.m_UpgradeSystem, parentless,
                                  ReadUpgradeSystem);
    BalancingRead::ClearedRow(ar, "ResidenceUpgradeAmountMaxPercent", PopulationLevelTable(),
                              m_ResidenceUpgradeAmountMaxPercent);
    BalancingRead::DefaultedBlock(ar, "Beggars", m_Beggars, defaults.m_Beggars, parentless, ReadBeggars);
    BalancingRead::DefaultedBlock(ar, "ShipValues", m_ShipValues, defaults.m_ShipValues, parentless, ReadShipValues);
    BalancingRead::DefaultedBlock(ar, "Transporter", m_Transporter, defaults.m_Transporter, parentless,
                                  ReadTransporter);
    BalancingRead::DefaultedBlock(ar, "Military", m_Military, defaults.m_Military, parentless, ReadMilitary);
    BalancingRead::DefaultedBlock(ar, "Thunderstorm", m_Thunderstorm, defaults.m_Thunderstorm, parentless,
                                  ReadThunderstorm);
    BalancingRead::DefaultedBlock(ar, "Sandstorm", m_Sandstorm, defaults.m_Sandstorm, parentless, ReadSandstorm);

    // From here on, many records are read by functions in BalancingSetupRead. Their defaults are
    // not set by the calls written out in ReadClassDefaults; that method passes the shared record
    // on to BalancingSetupRead::ClassDefaults at its end.
    BalancingRead::DefaultedTable(ar, "EndlessGamePresets", GameDifficultyPresetTable(), m_EndlessGamePresets,
                                  defaults.m_EndlessGamePreset, parentless, BalancingSetupRead::EndlessGamePreset);
    BalancingRead::DefaultedBlock(ar, "GameCreateParameters", m_GameCreateParameters, defaults.m_GameCreateParameters,
                                  parentless, BalancingSetupRead::GameCreateParameters);
    BalancingRead::ItemList(ar, "TotalAchievements", m_TotalAchievements, defaults.m_TotalAchievement,
                            BalancingSetupRead::TotalAchievement);
    BalancingRead::ItemList(ar, "GameAchievements", m_GameAchievements, defaults.m_GameAchievement,
                            BalancingSetupRead::GameAchievement);
    BalancingRead::DefaultedBlock(ar, "MusicLists", m_MusicLists, defaults.m_MusicLists, parentless,
                                  BalancingSetupRead::MusicLists);
    BalancingRead::DefaultedBlock(ar, "Tournament", m_Tournament, defaults.m_Tournament, parentless,
                                  BalancingSetupRead::Tournament);
    BalancingRead::DefaultedBlock(ar, "EventAmbients", m_EventAmbients, defaults.m_EventAmbients, parentless,
                                  BalancingSetupRead::EventAmbients);
    BalancingRead::DefaultedBlock(ar, "DifficultyPoints", m_DifficultyPoints, defaults.m_DifficultyPoints, parentless,
                                  BalancingSetupRead::DifficultyPoints);
    BalancingRead::ItemList(ar, "MetaAchievements", m_MetaAchievements, defaults.m_MetaAchievement,
                            BalancingSetupRead::MetaAchievement);
    BalancingRead::ItemList(ar, "PlayerPortraits", m_PlayerPortraits, defaults.m_PlayerPortrait,
                            BalancingSetupRead::PlayerPortrait);
    // Colours, emblems and ornaments are lists without an enum table, so an entry is identified by
    // its position. Removing one in the middle shifts the positions of those after it.
    BalancingRead::ItemList(ar, "PlayerColors", m_PlayerColors, defaults.m_PlayerColor,
                            BalancingSetupRead::PlayerColor);
    BalancingRead::ItemList(ar, "PlayerEmblems", m_PlayerEmblems, defaults.m_PlayerEmblem,
                            BalancingSetupRead::PlayerEmblem);
    BalancingRead::ItemList(ar, "PlayerOrnaments", m_PlayerOrnaments, defaults.m_PlayerOrnament,
                            BalancingSetupRead::PlayerOrnament);
    BalancingRead::Scalar(ar, "EscortGroupRadius", m_EscortGroupRadius);
    BalancingRead::Scalar(ar, "EscortGroupWalkResponse", m_EscortGroupWalkResponse);
    BalancingRead::Scalar(ar, "EscortGroupAttackCancel", m_EscortGroupAttackCancel);
    BalancingRead::DefaultedBlock(ar, "GlobalSounds", m_GlobalSounds, defaults.m_GlobalSounds, parentless,
                                  BalancingSetupRead::GlobalSounds);
    BalancingRead::DefaultedTable(ar, "ItemTargetCategories", UpgradeTargetTable(), m_ItemTargetCategories,
                                  defaults.m_ItemTargetCategory, parentless, BalancingSetupRead::ItemTargetCategory);
    BalancingRead::Scalar(ar, "PatrolEnemyWatchDist", m_PatrolEnemyWatchDist);
    BalancingRead::Scalar(ar, "PatrolEnemyFollowDist", m_PatrolEnemyFollowDist);
    BalancingRead::Scalar(ar, "PatrolHelpDist", m_PatrolHelpDist);
    // The item is a bare integer, so a lambda names the one key it is stored under. In this list
    // the key is "Achievement", unlike the "guid" of CheckBuildmenuGuids below.
    BalancingRead::ItemList(ar, "OrientTitles", m_OrientTitles, defaults.m_OrientTitle,
                            [](CInOut& a, int32& guid) { PropertyRead::Int(a, "Achievement", guid); });
    BalancingRead::DefaultedBlock(ar, "InGameAudioFeedback", m_InGameAudioFeedback, defaults.m_InGameAudioFeedback,
                                  parentless, BalancingSetupRead::InGameAudioFeedback);
    BalancingRead::ItemList(ar, "Medals", m_Medals, defaults.m_Medal, BalancingSetupRead::Medal);
    BalancingRead::ItemList(ar, "Titles", m_Titles, defaults.m_Title, BalancingSetupRead::Title);
    BalancingRead::ItemList(ar, "CheckBuildmenuGuids", m_CheckBuildmenuGuids, defaults.m_CheckBuildmenuGuid,
                            [](CInOut& a, int32& guid) { PropertyRead::Int(a, "guid", guid); });
    // The quest points form a row by difficulty and start at zero in a group without a parent,
    // like the row for world sizes below.
    BalancingRead::ClearedRow(ar, "QuestPoints", QuestDifficultyTable(), m_QuestPoints);
    BalancingRead::DefaultedTable(ar, "EffectConfig", SpecialImpactTable(), m_EffectConfig, defaults.m_EffectConfig,
                                  parentless, BalancingSetupRead::EffectConfig);
    BalancingRead::DefaultedTable(ar, "MaxMorale", PopulationLevelTable(), m_MaxMorale, defaults.m_MaxMorale,
                                  parentless, BalancingSetupRead::MaxMorale);
    BalancingRead::ClearedRow(ar, "MaxCSPsPerWorldSize", WorldSizeTable(), m_MaxCSPsPerWorldSize);
    BalancingRead::Scalar(ar, "GroupSelectionInterval", m_GroupSelectionInterval);
    return true;
}

// Loads the class-level defaults into the shared record and touches no member of a group. In each
// nested element the inner item default is read first and the enclosing record second, because the
// enclosing reader already looks up the inner default through Defaults(). An archive that is not
// reading leaves the record as it is.
void CPropertyDataBalancing::ReadClassDefaults(CInOut& ar)
{
    if (!ar.IsReading()) {
        return;
    }
    // This is the same object that Defaults() returns. A value stored through d is therefore
    // visible at once to the readers called later in this method.
    SBalancingClassDefaults& d = GetClassDefaults();
    // Traced through: ClassDefault stores the Demands item in m_DemandItem, then ReadCategoryRow
    // reads the category list and hands that item to ItemList as the default. In the reverse
    // order, the list would be read against whatever item default the record held before.
    BalancingRead::InElement(ar, "Categories", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) { ClassDefault(c, "Demands", d.m_DemandItem, ReadDemandItem); });
        ReadCategoryRow(a, d.m_Categories);
    });
    // Three layers, read from the inside out: the Citysize element fills m_QuoteTriple, then
    // ReadCategoryQuote fills m_CategoryQuote using that triple, and last ReadCategoryQuoteRow
    // fills the whole row m_CategoryQuotes using that quote. Each step depends on the one before
    // it.
    BalancingRead::InElement(ar, "CategoryQuotes", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "Category", [&d](CInOut& q) {
                ContainerValues(q, [&d](CInOut& t) { ClassDefault(t, "Citysize", d.m_QuoteTriple, ReadQuoteTriple); });
                ReadCategoryQuote(q, d.m_CategoryQuote);
            });
        });
        ReadCategoryQuoteRow(a, d.m_CategoryQuotes);
    });
    // The bonus default comes before ReadTaxData, whose TaxBonus list uses it.
    BalancingRead::InElement(ar, "TaxData", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) { ClassDefault(c, "TaxBonus", d.m_TaxBonus, ReadTaxBonus); });
        ReadTaxData(a, d.m_TaxData);
    });
    // Records whose readers do not call Defaults() need no inner step, so a single ClassDefault
    // call is enough. If such a reader later gains a nested list or table, its entry here must
    // change to the two-step form used for Categories.
    ClassDefault(ar, "DemandTiming", d.m_DemandTiming, ReadDemandTiming);
    ClassDefault(ar, "Citylevel", d.m_Citylevel, ReadCitylevel);
    ClassDefault(ar, "Intermediatelevel", d.m_Intermediatelevel, ReadIntermediatelevel);
    ClassDefault(ar, "IntermediateCategory", d.m_IntermediateCategory, ReadIntermediateCategory);
    ClassDefault(ar, "ProductLevel", d.m_ProductLevel, ReadProductLevel);
    ClassDefault(ar, "MousecursorFiles", d.m_MousecursorFile, ReadMousecursorFile);
    // Stores the default button in m_BuildButton and then the default menu row. The faction
    // element below repeats this with its own button record, although both use the key "Buildings"
    // and the same reader.
    BalancingRead::InElement(ar, "BuildingConstructionSettings", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) { ClassDefault(c, "Buildings", d.m_BuildButton, ReadBuildButton); });
        ReadBuildMenuRow(a, d.m_BuildingConstructionSettings);
    });
    BalancingRead::InElement(ar, "FactionBuildingConstructionSettings", [&d](CInOut& a) {
        ContainerValues(a,
                        [&d](CInOut& c) { ClassDefault(c, "Buildings", d.m_FactionBuildButton, ReadBuildButton); });
        ReadFactionBuildMenu(a, d.m_FactionBuildMenu);
    });
    // The entry is one integer, so it is read directly instead of through a reader function. The
    // inner key must match the "MusicGuid" that Serialize passes to DefaultedKeyTable.
    BalancingRead::InElement(ar, "MusicGuids", [&d](CInOut& a) { PropertyRead::Int(a, "MusicGuid", d.m_MusicGuid); });
    BalancingRead::InElement(ar, "WarehouseGoodsSettings", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) { ClassDefault(c, "WareCategory", d.m_WarehouseGood, ReadWarehouseGood); });
        ReadWarehouseGoodsRow(a, d.m_WarehouseGoodsSettings);
    });
    ClassDefault(ar, "ProductCategory", d.m_ProductCategory, ReadProductCategory);
    // Fire has two inner defaults, one for the damage factor table and one for the infection
    // chance list. Both are single fixed-point values and are set before ReadFire reads the rest
    // of the element.
    BalancingRead::InElement(ar, "Fire", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "ResidentDamageFactors",
                                     [&d](CInOut& e) { PropertyRead::Fixed(e, "DamageFactor", d.m_FireDamageFactor); });
            BalancingRead::InElement(c, "FireCataclysmInfectionChance",
                                     [&d](CInOut& e) { PropertyRead::Fixed(e, "Rate", d.m_FireInfectionChance); });
        });
        ReadFire(a, d.m_Fire);
    });
    // The two inner elements use the same value key but fill different members, so the element
    // names are what keeps the table default and the list default apart.
    BalancingRead::InElement(ar, "Plague", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "ResidentInfectionFactors", [&d](CInOut& e) {
                PropertyRead::Fixed(e, "InfectionFactor", d.m_PlagueInfectionFactor);
            });
            BalancingRead::InElement(c, "PlagueCataclysmInfectionChance", [&d](CInOut& e) {
                PropertyRead::Fixed(e, "InfectionFactor", d.m_PlagueCataclysmInfectionChance);
            });
        });
        ReadPlague(a, d.m_Plague);
    });
    ClassDefault(ar, "DisasterManager", d.m_DisasterManager, ReadDisasterManager);
    ClassDefault(ar, "Twister", d.m_Twister, ReadTwister);
    // The fleet stage is loaded first, and ReadMerchantFleet then uses it for the stage list of
    // the default fleet.
    BalancingRead::InElement(ar, "MerchantFleetSettings", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) { ClassDefault(c, "FleetLevel", d.m_FleetLevel, ReadFleetLevel); });
        ReadMerchantFleet(a, d.m_MerchantFleet);
    });
    BalancingRead::InElement(ar, "RefillResourceData",
                             [&d](CInOut& a) { PropertyRead::Int(a, "CostPerTon", d.m_RefillResourceData); });
    // The default product is stored as an index through ProductTable, the same table that
    // Serialize uses for the values of this map.
    BalancingRead::InElement(ar, "ResourceToProductMap", [&d](CInOut& a) {
        PropertyRead::Enum(a, "Product", d.m_ResourceToProduct, ProductTable());
    });
    BalancingRead::InElement(ar, "ResidenceSystemStraightCount",
                             [&d](CInOut& a) { PropertyRead::Int(a, "Count", d.m_ResidenceSystemStraightCount); });
    ClassDefault(ar, "Inventor", d.m_Inventor, ReadInventor);
    ClassDefault(ar, "Pilgrimage", d.m_Pilgrimage, ReadPilgrimage);
    ClassDefault(ar, "UISounds", d.m_UISounds, ReadUISounds);
    ClassDefault(ar, "SpecialGUIDS", d.m_SpecialGUIDs, ReadSpecialGUIDs);
    ClassDefault(ar, "Diplomacy", d.m_Diplomacy, ReadDiplomacy);
    ClassDefault(ar, "Fertilityinfo", d.m_Fertilityinfo, ReadFertilityinfo);
    // MinUpgradeLevel lies one level deeper than the other upgrade values, so its default is taken
    // from the container values before ReadUpgradeSystem handles the block.
    BalancingRead::InElement(ar, "Upgradesystem", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "MinUpgradeLevel", [&d](CInOut& e) {
                PropertyRead::Enum(e, "intermediateLevel", d.m_MinUpgradeLevel, IntermediateLevelTable());
            });
        });
        ReadUpgradeSystem(a, d.m_UpgradeSystem);
    });
    // Two inner defaults of different kinds: the malus is a record with its own reader, while the
    // camp is a single integer read by key.
    BalancingRead::InElement(ar, "Beggars", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            ClassDefault(c, "BeggarMalus", d.m_BeggarMalus, ReadBeggarMalus);
            BalancingRead::InElement(c, "BanditCampGuid",
                                     [&d](CInOut& e) { PropertyRead::Int(e, "campGUID", d.m_BanditCampGuid); });
        });
        ReadBeggars(a, d.m_Beggars);
    });
    ClassDefault(ar, "ShipValues", d.m_ShipValues, ReadShipValues);
    BalancingRead::InElement(ar, "Transporter", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) { ClassDefault(c, "CartGUIDs", d.m_CartGUID, ReadCartGUID); });
        ReadTransporter(a, d.m_Transporter);
    });
    // The supply boost default must be present before ReadMilitary, whose MilitarySupplyBoost
    // table receives it as the entry default.
    BalancingRead::InElement(ar, "Military", [&d](CInOut& a) {
        ContainerValues(a, [&d](CInOut& c) {
            BalancingRead::InElement(c, "MilitarySupplyBoost",
                                     [&d](CInOut& e) {
                                         PropertyRead::Fixed(e, "BoostFactor", d.m_MilitarySupplyBoost);
                                     });
        });
        ReadMilitary(a, d.m_Military);
    });
    ClassDefault(ar, "Thunderstorm", d.m_Thunderstorm, ReadThunderstorm);
    ClassDefault(ar, "Sandstorm", d.m_Sandstorm, ReadSandstorm);
    // Hands over the shared record for the setup data, such as game presets, achievements and
    // player portraits, whose defaults are not read by any call above.
    BalancingSetupRead::ClassDefaults(ar, d);
}

// Returns the base demand for a level and good after the given features have been applied. The
// level selects just the base number: the upgrade side receives the good as its index, so for
// level 2 and good 7 the base is m_DemandAmount[2][7] and the upgrade index is 7. Neither index is
// checked, so both must lie inside the table.
int32 CPropertyDataBalancing::GetDemandAmount(int32 level, int32 good, const SFeatureList& features) const
{
    return UpgradeIndexedInt(m_DemandAmount[level][good], good, features, &CFeatureDataContainer::GetGlobalUpgrade,
                             &CFeatureDataGlobalUpgrade::GetDemandAmount);
}

// Here the level serves both as the row of the base value and as the index for the upgrade. The
// two member pointers name the feature group to look in and the getter to call on it, so a new
// upgradable value needs a matching getter in CFeatureDataGlobalUpgrade.
int32 CPropertyDataBalancing::GetTaxUpgradePercent(int32 level, const SFeatureList& features) const
{
    return UpgradeIndexedInt(m_TaxUpgradePercent[level], level, features, &CFeatureDataContainer::GetGlobalUpgrade,
                             &CFeatureDataGlobalUpgrade::GetTaxUpgradePercent);
}

// Works like GetTaxUpgradePercent, with the level as both indices. The stored member is not
// modified, so the result depends on the feature list passed with each call; level must be a valid
// population level index.
int32 CPropertyDataBalancing::GetResidenceUpgradeAmountMaxPercent(int32 level, const SFeatureList& features) const
{
    return UpgradeIndexedInt(m_ResidenceUpgradeAmountMaxPercent[level], level, features,
                             &CFeatureDataContainer::GetGlobalUpgrade,
                             &CFeatureDataGlobalUpgrade::GetResidenceUpgradeAmountMaxPercent);
}
