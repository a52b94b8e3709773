/*
 * Lays out the storage that the BalancingRead helpers fill and the game then reads. Small records
 * nest into larger ones: triples into category quotes, conditions into medal levels, goods loads
 * into start ships. Tables are arrays whose length is an enum count and whose index is the enum's
 * number, while lists of open length are vectors. Numbers start at 0 and flags at false, so a
 * record is defined before any XML is read. The types have no methods and check nothing, so index
 * ranges and the meaning of 0 are up to the code that uses them.
 */
#pragma once
// The records of the global tuning group: table rows, blocks and list
// entries. They are plain values (copying copies every field, lists and
// texts included) because the group copies them from its parent and from the
// class-level defaults; the game reads their fields directly.

#include "engine/base/EnumNames.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <array>
#include <vector>

// --- demands, categories and taxes -------------------------------------------

// A good (ProductFromName) and a building that satisfy a demand category.
struct SBalancingDemandItem {
    int32 m_Ware = 0;
    int32 m_Building = 0;
};

// The quotes at which a house falls, holds or rises, for one town size.
struct SBalancingQuoteTriple {
    int32 m_DowngradeQuote = 0;
    int32 m_MinQuote = 0;
    int32 m_UpgradeQuote = 0;
};

// One demand category of one population level.
struct SBalancingCategoryQuote {
    // Indexed by town size class, while m_Efficiency stands outside the array and is the same for
    // all sizes. TBalancingCategoryQuoteRow puts these records in a std::array because the table
    // readers assign whole rows (rows[i] = defaultRow), which a plain array does not allow.
    SBalancingQuoteTriple m_Citysize[kCitySizeClassCount] = {};
    int32 m_Efficiency = 0;
};

// The 13 category quotes of one population level, by demand category.
using TBalancingCategoryQuoteRow = std::array<SBalancingCategoryQuote, kDemandCategoryCount>;

// Extra tax once an intermediate level is reached.
struct SBalancingTaxBonus {
    int32 m_LevelReached = 0; // IntermediateLevelFromName
    // Uses the same town size index as the base rate in SBalancingTaxData, so one index selects
    // both the rate and its bonus.
    int32 m_BonusTax[kCitySizeClassCount] = {};
};

// Only the base rate varies with town size. The tax and demand quote factors are separate fields
// and not an array, so code has to choose them by name and cannot step through them with an index.
struct SBalancingTaxData {
    int32 m_TaxPerMinuteAnd100Residents[kCitySizeClassCount] = {};
    int32 m_TaxFactor0 = 0;
    int32 m_TaxFactor100 = 0;
    int32 m_DemandQuoteFactor0 = 0;
    int32 m_DemandQuoteFactor25 = 0;
    int32 m_DemandQuoteFactor50 = 0;
    int32 m_DemandQuoteFactor75 = 0;
    int32 m_DemandQuoteFactor100 = 0;
    // BalancingRead::ItemList empties a list before it reads the first "Item". If the parent has
    // three entries and the child's element has one, the result is one entry, not four; a missing
    // element leaves the three in place.
    std::vector<SBalancingTaxBonus> m_TaxBonus;
};

// "DemandTime" is in milliseconds; users take 20 for a "DemandHistorySize" of 0.
struct SBalancingDemandTiming {
    // An int32 of milliseconds reaches about 24.8 days (2147483647 / 86400000), so sums of several
    // long times belong in an int64.
    int32 m_DemandTime = 0;
    int32 m_ResidentTime = 0;
    int32 m_PopulateRepeater = 0;
    // Because 0 stands for 20 here, new code must make the same substitution before it divides by
    // this value or sizes a buffer with it.
    int32 m_DemandHistorySize = 0;
    int32 m_ProductionFirstWarning = 0;
    int32 m_ProductionWarningInterval = 0;
};

// --- city and resident levels ------------------------------------------------

struct SBalancingCitylevel {
    int32 m_IntermediateLevelOccident = 0; // IntermediateLevelFromName
    int32 m_IntermediateLevelOrient = 0;
    int32 m_OccidentName = 0; // text GUIDs
    int32 m_OrientName = 0;
    int32 m_MixedName = 0;
    int32 m_LevelReachedMessage = 0;
};

struct SBalancingIntermediatelevel {
    int32 m_Level = 0; // PopulationLevelFromName
    int32 m_ResidentCount = 0;
};

// The two thresholds share one scale and can be compared with each other, but not with m_Level,
// whose number comes from a different name table.
struct SBalancingProductLevel {
    int32 m_Level = 0;                          // PopulationLevelFromName
    int32 m_VisibleFromIntermediatelevel = 0;   // IntermediateLevelFromName
    int32 m_EfficientFromIntermediatelevel = 0; // IntermediateLevelFromName
    int32 m_NeedsAchievement = 0;
};

// Pauses and waiting times are milliseconds of game time.
struct SBalancingUpgradeSystem {
    // Index and value are on different scales: the index is a population level, the stored number
    // an intermediate level.
    int32 m_MinUpgradeLevel[kPopulationLevelCount] = {}; // IntermediateLevelFromName
    int32 m_AutomaticUpgradePause = 0;
    int32 m_MinUpgradePause = 0;
    int32 m_MaxUpgradePause = 0;
    int32 m_UpgradePausePerBuildingInList = 0;
    int32 m_UpgradeWaitingTime = 0;
    int32 m_MinDowngradePause = 0;
    int32 m_MaxDowngradePause = 0;
    int32 m_DowngradePausePerBuildingInList = 0;
    int32 m_DowngradeWaitingTime = 0;
    int32 m_BeggarPerUpgraderight = 0;
    int32 m_AmbassadorPerUpgraderight = 0;
};

// Count and malus form one row, so a table can copy or default the pair in a single assignment and
// the two cannot come from different sources.
struct SBalancingBeggarMalus {
    int32 m_StreetBeggarCount = 0;
    int32 m_Malus = 0;
};

struct SBalancingBeggars {
    int32 m_BeggarRespawnInterval = 0;
    int32 m_BeggarLeaveInterval = 0;
    int32 m_BeggarPercent[kPopulationLevelCount] = {};
    SBalancingBeggarMalus m_BeggarMalus[kPopulationLevelCount] = {};
    int32 m_MinBeggarPerShip = 0;
    int32 m_MaxBeggarPerShip = 0;
    int32 m_BeggarLeaveAmount = 0;
    int32 m_BeggarProfileGUID = 0;
    int32 m_RaidCheckInterval = 0;
    // Raw 1024 stands for 0.25 and 4096 for 1. The field's type also decides how its key is read:
    // Scalar takes the 20.12 reader for an int64 and the integer reader for an int32, so narrowing
    // this field would change the parsing as well as the range.
    int64 m_MinRaidProbability = 0; // 20.12
    int64 m_MaxRaidProbability = 0;
    // Multiplying by a plain count needs no shift: 41 per bandit and 10 bandits make 410, which is
    // about 0.1.
    int64 m_RaidProbabilityPerBandit = 0;
    int32 m_MaxRaidCamps = 0;
    int32 m_BanditsPerRaidCamp = 0;
    int32 m_RaidDuration = 0;
    int32 m_RaidCooldown = 0;
    int32 m_BanditsInvitationCost = 0;
    int32 m_PerBanditInvitationCost = 0;
    // Indexed by settlement level, unlike the two tables by population level above.
    int32 m_BanditCampGuid[kSettlementLevelCount] = {};
    int32 m_BanditProfileGUID = 0;
    int32 m_SoulhunterAmount = 0;
    int32 m_SoulhunterCooldown = 0; // milliseconds of game time
    int32 m_SoulhunterCost = 0;
};

// --- construction menus, goods and resources ---------------------------------

struct SBalancingBuildButton {
    int32 m_BuildingGUID = 0;
    int32 m_BuildButtonTooltip = 0;
    int32 m_VisibleFromIntermediatelevel = 0; // IntermediateLevelFromName
};

// m_Level comes from the build menu level names and belongs to the menu as a whole. Each button
// has its own threshold on the intermediate level scale, so the two numbers must not be compared.
struct SBalancingFactionBuildMenu {
    std::vector<SBalancingBuildButton> m_Buildings;
    int32 m_Level = 0; // BuildmenuLevelFromName
    int32 m_AchievementButtonTooltip = 0;
    int32 m_LevelTooltip = 0;
};

// The two arrays run in parallel: one farmland zone index gives the productivity and the noria
// bonus for that zone. The growing time and the maximum are single values for all zones.
struct SBalancingFertilityinfo {
    int32 m_FertilityProductivity[kFarmlandZoneCount] = {};
    int32 m_NoriaProductivityBonus[kFarmlandZoneCount] = {};
    int32 m_GrowingTime = 0;
    int32 m_MaxNoriaProductivity = 0;
};

// --- disasters ---------------------------------------------------------------
// Chances and factors are 20.12 fractions of 1; times are milliseconds.

struct SBalancingFire {
    int32 m_DamageIntermediateLevel = 0; // IntermediateLevelFromName
    // The product of two raw 20.12 values has 24 fraction bits and must be shifted right by 12. A
    // factor of 0.5 and a chance of 0.5 give 2048 * 2048 = 4194304, and after the shift 1024,
    // which is 0.25.
    int64 m_ResidentDamageFactors[kPopulationLevelCount] = {};
    int32 m_CheckDamageIntervalMinTime = 0;
    int32 m_CheckDamageIntervalMaxTime = 0;
    int64 m_DamageChanceMin = 0;
    int64 m_DamageChanceMax = 0;
    int32 m_DamageDuration = 0;
    int32 m_DamageHitpointsMin = 0;
    int32 m_DamageHitpointsMax = 0;
    int32 m_SmokingDamagePerMinute = 0;
    int32 m_SmokingHealTime = 0;
    int32 m_FireIntermediateLevel = 0;
    int32 m_FireCataclysmMinTime = 0;
    int32 m_FireCataclysmMaxTime = 0;
    int64 m_FireCataclysmChanceMin = 0;
    int64 m_FireCataclysmChanceMax = 0;
    // A list of any length, possibly empty, where the other chances are single values. Compare an
    // index with size() before using it.
    std::vector<int64> m_FireCataclysmInfectionChance;
    int32 m_FireCataclysmInfectionCheckTimeMin = 0;
    int32 m_FireCataclysmInfectionCheckTimeMax = 0;
    int32 m_FireCataclysmCoolDown = 0;
    int64 m_FireCataclysmRadius = 0;
    int32 m_FireFleeingFeedbackUnitsMin = 0;
    int32 m_FireFleeingFeedbackUnitsMax = 0;
    int32 m_FireFeedbackDelayAfterDemonstration = 0;
    int32 m_FireLookAtProbability = 0;
    int32 m_HealingHitpointsPerFeedbackUnit = 0;
    int32 m_RepairHitpointsPerMinute = 0;
    int32 m_FireFighterHealingInterval = 0;
    int32 m_FireFighterHealingPerMinute = 0;
};

// Ordinary infection and the cataclysm have separate times, chances and healing ranges, as damage
// and cataclysm do for fire. A change to one set leaves the other as it is, so a general change of
// pace has to touch both.
struct SBalancingPlague {
    int32 m_InfectionIntermediateLevel = 0; // IntermediateLevelFromName
    int32 m_CheckInfectionIntervalMinTime = 0;
    int32 m_CheckInfectionIntervalMaxTime = 0;
    int32 m_IslandResidentMinCount = 0;
    int64 m_InfectionMinChance = 0;
    int64 m_InfectionMaxChance = 0;
    int64 m_InfectionMaxChancePer100StreetBeggars = 0;
    int64 m_ResidentInfectionFactors[kPopulationLevelCount] = {};
    int32 m_InfectionMinTime = 0;
    int32 m_InfectionMaxTime = 0;
    int32 m_InfectionIncubationMinTime = 0;
    int32 m_InfectionIncubationMaxTime = 0;
    int32 m_PlagueCataclysmMinTime = 0;
    int32 m_PlagueCataclysmMaxTime = 0;
    int64 m_PlagueCataclysmMinChance = 0;
    int64 m_PlagueCataclysmMaxChance = 0;
    std::vector<int64> m_PlagueCataclysmInfectionChance;
    int32 m_PlagueCataclysmInfectionCheckTimeMin = 0;
    int32 m_PlagueCataclysmInfectionCheckTimeMax = 0;
    int64 m_PlagueCataclysmRadius = 0;
    int32 m_PlagueCataclysmCoolDown = 0;
    int32 m_PlagueFleeingFeedbackUnitsMin = 0;
    int32 m_PlagueFleeingFeedbackUnitsMax = 0;
    int32 m_DoctorHealingTimeMin = 0;
    int32 m_DoctorHealingTimeMax = 0;
    // An int32, so Scalar reads it as a plain integer. It cannot be mixed with the raw int64
    // chances above without conversion.
    int32 m_PlagueCataclysmDowngradeChance = 0;
    int32 m_CataclysmInfectionMinTime = 0;
    int32 m_CataclysmInfectionMaxTime = 0;
    int32 m_DoctorPlagueCataclysmHealingTimeMin = 0;
    int32 m_DoctorPlagueCataclysmHealingTimeMax = 0;
};

// The chances are int32 and so plain integers to Scalar. Nothing in the record makes the three add
// up to a fixed total, so code that draws among them should work from their actual sum.
struct SBalancingDisasterManager {
    int32 m_InitialDelayMin = 0;
    int32 m_InitialDelayMax = 0;
    int32 m_DelayMin = 0;
    int32 m_DelayMax = 0;
    int32 m_ChanceTwister = 0;
    int32 m_ChanceSandstorm = 0;
    int32 m_ChanceStorm = 0;
};

// Through BalancingRead::DefaultedBlock a present element starts from the default block, not from
// the parent's values. With defaults 5, 10, 20 and an element that gives only a damage of 30, the
// result is 5, 10, 30, whatever the parent held.
struct SBalancingTwister {
    int32 m_MovementVariation = 0;
    int32 m_DamageRadius = 0;
    int32 m_Damage = 0;
};

// "Radius" is in whole world units.
struct SBalancingThunderstorm {
    int32 m_Radius = 0;
    int32 m_DurationMin = 0;
    int32 m_DurationMax = 0;
    int32 m_FadeInDuration = 0;
    int32 m_FadeOutDuration = 0;
    int32 m_DamageRadius = 0;
    int32 m_FlashesPerMinute = 0;
    int32 m_FlashDamage = 0;
    int32 m_StormDamagingPerMinute = 0;
    int32 m_StormDamage = 0;
};

// Repeats the first five fields of SBalancingThunderstorm but has no common base with it, so code
// for both has to be a template or take the values one by one.
struct SBalancingSandstorm {
    int32 m_Radius = 0;
    int32 m_DurationMin = 0;
    int32 m_DurationMax = 0;
    int32 m_FadeInDuration = 0;
    int32 m_FadeOutDuration = 0;
    int32 m_EffectRadius = 0;
};

// --- trade, diplomacy, ships and military ------------------------------------

struct SBalancingFleetLevel {
    int32 m_NeededAchievement = 0;
    int32 m_FleetSize = 0;
    int32 m_NextRouteDelay = 0;
    int32 m_GoldAmountBuy = 0;
    int32 m_GoldAmountSell = 0;
    int32 m_GoldAmountMaxBonus = 0;
    int32 m_TradeSlotCapacity = 0;
    int32 m_TradeSlotCount = 0;
    int32 m_FirstRouteDelay = 0;
    int32 m_MinTradeAmount = 0;
    int32 m_BaseTradeAmount = 0;
    int32 m_MinTradeEmphasisMod = 0;
    int32 m_MaxTradeEmphasisMod = 0;
    int32 m_ShipType = 0;
};

// The emphasis tables belong to the fleet as a whole and are indexed directly by good; what
// changes with the level is in the list entries. A copy of this record carries both full tables
// along with the list.
struct SBalancingMerchantFleet {
    std::vector<SBalancingFleetLevel> m_FleetLevel;
    int32 m_TradeEmphasisBuy[kProductCount] = {};
    int32 m_TradeEmphasisSell[kProductCount] = {};
};

struct SBalancingInventor {
    int32 m_Rewardpool = 0;
    int32 m_InventionProbabilityMin = 0;
    int32 m_InventionProbabilityMax = 0;
    int32 m_InventionCheckIntervalMin = 0;
    int32 m_InventionCheckIntervalMax = 0;
    int32 m_ShipProductionBoostPercent = 0;
    int32 m_UnitProductionBoostPercent = 0;
    int32 m_MonumentProductionBoostPercent = 0;
};

struct SBalancingPilgrimage {
    int32 m_EpiphanyProbabilityMin = 0;
    int32 m_EpiphanyProbabilityMax = 0;
    int32 m_PilgrimageHonourPerMinute[kPopulationLevelCount] = {};
    int32 m_EpiphanyCheckIntervalMin = 0;
    int32 m_EpiphanyCheckIntervalMax = 0;
    int32 m_ActiveTimeForMaxProbability = 0;
    int32 m_PilgrimageMinTime = 0;
    int32 m_PilgrimageMaxTime = 0;
};

// Tables by intensity are per cents; durations are milliseconds of game time.
struct SBalancingDiplomacy {
    // The tables of this record use two different indexes, population level and intensity. Both
    // are plain integers, so the compiler accepts the wrong one; check the count constant in the
    // declaration before indexing.
    int32 m_DiplomacyHonourAmount[kPopulationLevelCount] = {};
    int32 m_DiplomacyTributeAmount[kPopulationLevelCount] = {};
    int32 m_DiplomacyPactCost[kPopulationLevelCount] = {};
    int32 m_DiplomacyPactDuration = 0;
    int32 m_DiplomacyIntensityFactor[kIntensityCount] = {};
    int32 m_SmallTalkDelay = 0;
    int32 m_HelpToFightAgainstEnemyTime = 0;
    int32 m_ThirdpartyMessageIdleTime = 0;
    int32 m_ThirdpartyMinMessageShowTime = 0;
    int32 m_DiplomacyHonourPerIntensity[kIntensityCount] = {};
    int32 m_DiplomacyFactionsTributeAmount[kPopulationLevelCount] = {};
    int32 m_CreditSuccessPercentage[kIntensityCount] = {};
    int32 m_TributeSuccessPercentage[kIntensityCount] = {};
    int32 m_DiplomacyFactionsCreditMoneyPercentage[kIntensityCount] = {};
    int32 m_DiplomacyFactionsMoneyCapForTribute = 0;
};

// The two distances are whole world units.
struct SBalancingShipValues {
    int32 m_ShipBuildWarehouseRadius = 0;
    int32 m_ShipTradingDistance = 0;
    int32 m_InnerIslandFrameDistance = 0;
    int32 m_OuterIslandFrameDistance = 0;
    int32 m_OuterIslandBlockerDistance = 0;
    int32 m_ShipTradeTime = 0;
    int32 m_EmptyTraderouteRoundCount = 0;
};

// The pickup priority needs no search, since a good's number is its index. The carts are an open
// list that may be empty, so picking one needs a size test first.
struct SBalancingTransporter {
    int64 m_MarketWagonStreetSpeedup = 0; // 20.12
    int32 m_PickupPrio[kProductCount] = {};
    int32 m_IntermediateGoodsMinTransportAmount = 0;
    int32 m_QuickTransportCooldown = 0; // milliseconds of game time
    std::vector<int32> m_CartGUIDs;
};

struct SBalancingMilitary {
    int32 m_CastleTakeoverHitpointPercentage = 0;
    int32 m_MilitaryClaimResidentPrecondition[kPopulationLevelCount] = {};
    int32 m_MilitaryClaimMax = 0;
    int32 m_ShipClaimResidentPrecondition[kPopulationLevelCount] = {};
    int32 m_ShipClaimMax = 0;
    int32 m_FriendlyFirePercentageSupport = 0;
    int32 m_FriendlyFirePercentageAttack = 0;
    // Raw 20.12 beside fields in whole per cents: one half is 2048 here and 50 there. To convert a
    // per cent value, use 50 * 4096 / 100 = 2048.
    int64 m_MilitarySupplyBoost[kArmyStateCount] = {}; // 20.12, by ArmyState
    CZQString m_RangeCombatImpactEffect;
    int32 m_WarehouseTakeoverDecreaseRate = 0;
};

// --- presentation ------------------------------------------------------------

struct SBalancingMousecursorFile {
    CZQString m_CursorFile;
    CZQString m_CursorName;
};

// Each event has a field of its own, so a new sound needs a field here and a key where the block
// is read. A key that the XML leaves out keeps the value already present, which is 0 in a fresh
// record.
struct SBalancingUISounds {
    int32 m_PlaceBuildingNegative = 0;
    int32 m_DestroyBuilding = 0;
    int32 m_ObjectSelectNegative = 0;
    int32 m_PlaceStreetStart = 0;
    int32 m_PlaceStreetEnd = 0;
    int32 m_PlaceStreetCancel = 0;
    int32 m_RemoveStreet = 0;
    int32 m_RemoveMultipleObjects = 0;
    int32 m_PipetteModeCopy = 0;
    int32 m_PipetteModeNegative = 0;
    int32 m_RazeModeDelete = 0;
    int32 m_RazeModeNegative = 0;
    int32 m_RazeModeStart = 0;
    int32 m_PipetteModeStart = 0;
    int32 m_ShipLoadWares = 0;
    int32 m_AddNewQuest = 0;
    int32 m_SelectQuest = 0;
    int32 m_SolveQuest = 0;
    int32 m_ThirdPartyConnected = 0;
    int32 m_QuestFailed = 0;
    int32 m_MinimapPing = 0;
    int32 m_PlaceWallPositive = 0;
    int32 m_PlaceWallNegative = 0;
};

// Code that resolves one of these GUIDs with CAssetDefinitions::FindByGUID must be ready for null:
// a field left at 0 finds nothing unless an asset is stored under 0.
struct SBalancingSpecialGUIDs {
    int32 m_TreeBuildCost = 0;
    int32 m_KontorGUID = 0;
    int32 m_FortGUID = 0;
    int32 m_FlagshipGUID = 0;
    int32 m_ResidentProfile = 0;
    int32 m_SurgeryGUID = 0;
    int32 m_FireStationGUID = 0;
    int32 m_ReefGUID = 0;
    int32 m_GoldenShipAchievement = 0;
    int32 m_SilverShipAchievement = 0;
    int32 m_ShipWreckParts = 0;
    int32 m_SpyBaseGUID = 0;
    int32 m_GlobalEnemyProfile = 0;
    int32 m_GoldenShipGUID = 0;
    int32 m_SilverShipGUID = 0;
};

// --- game set-up presets and parameter tables --------------------------------

// A computer player of a preset: difficulty (DifficultyFromName), AI profile
// GUID (0: one is picked by the difficulty) and start option (StartOption).
struct SBalancingPresetComputerPlayer {
    int32 m_Difficulty = 0;
    int32 m_Profile = 0;
    int32 m_StartOption = 0;
};

// One ready-made game set-up; every choice is the position in its option's
// name list, "Disasters" a bit set of the disaster names.
struct SBalancingEndlessGamePreset {
    int32 m_Name = 0;
    int32 m_Description = 0;
    CZQString m_Portrait;
    int32 m_CorsairStrength = 0;
    // World size and the neutral building amount have no table in SBalancingGameCreateParameters.
    // Among these records only SBalancingDifficultyPoints is indexed by them.
    int32 m_WorldSize = 0;
    int32 m_IslandSize = 0;
    int32 m_Fertilities = 0;
    int32 m_Resources = 0;
    int32 m_DemolitionReturn = 0;
    int32 m_NeutralBuildingAmount = 0;
    int32 m_IslandDifficulty = 0;
    int32 m_QuestFrequency = 0;
    // A set and not a position: several disasters can be on at once, 0 means none, and 32 bits
    // limit the number of names. It must never be used as an index as the neighbouring choices
    // are.
    uint32 m_Disasters = 0;
    int32 m_StartWithWarehouse = 0;
    int32 m_StartShips = 0;
    // The number is a choice, not an amount: 1 selects m_StartCredit[1] in
    // SBalancingGameCreateParameters for the value and m_StartCredit[1] in
    // SBalancingDifficultyPoints for the rating.
    int32 m_StartCredit = 0;
    int32 m_StartHonour = 0;
    int32 m_StartItems = 0;
    bool m_DiscoveredMap = false;
    int32 m_VCSurvivor = 0;
    // The matching table in SBalancingGameCreateParameters is spelled m_VCAllianceWithAllCSPs, so
    // a search for the exact name finds only one of the two.
    int32 m_VCAllianceWithAllCSP = 0;
    int32 m_VCAllHonourUnlocks = 0;
    int32 m_VCMonumentBuilt = 0;
    int32 m_VCGoldEarned = 0;
    int32 m_VCInhabitants = 0;
    int32 m_VCQuestsFinished = 0;
    int32 m_VCShipsDestroyed = 0;
    int32 m_VCEnvoys = 0;
    int32 m_VCNobleman = 0;
    int32 m_VCEmperorQuestsFinished = 0;
    int32 m_VCSultanQuestsFinished = 0;
    int32 m_VCEmperorAndSultanQuestsFinished = 0;
    // One choice for the whole game, while m_InitialTreaty in SBalancingGameCreateParameters has
    // an entry for each computer player slot.
    int32 m_InitialTreaties = 0;
    int32 m_NarratorSoundGUID = 0;
    // The list has its own length, so walk it by size() and not by kComputerPlayerSlotCount.
    std::vector<SBalancingPresetComputerPlayer> m_ComputerPlayers;
};

// Amounts by good (ProductFromName).
struct SBalancingGoodsLoad {
    // The struct around the array lets a load be assigned as a whole and stored in a vector. Goods
    // that are not part of the load stay at 0.
    int32 m_Amounts[kProductCount] = {};
};

// A ship a player starts with and its load.
struct SBalancingStartShipEntry {
    int32 m_ShipType = 0;
    SBalancingGoodsLoad m_ShipLoad;
};

// Both pools sit in one row, so a single start item choice selects the pool for the ship and the
// one for the warehouse together.
struct SBalancingStartItemPools {
    int32 m_ShipItemPool = 0;
    int32 m_WarehouseItemPool = 0;
};

// The value behind each choice of each set-up option, indexed by choice.
struct SBalancingGameCreateParameters {
    int32 m_IslandSize[kIslandSizeCount] = {};
    int32 m_Fertilities[kFertilityAmountCount] = {};
    int32 m_Resources[kResourceAmountCount] = {};
    int32 m_IslandDifficulty[kIslandDifficultyCount] = {};
    int32 m_QuestFrequency[kQuestFrequencyCount] = {};
    // Held once and not by choice, as is m_DiscoveredMap below, so a preset's value is no index
    // into it.
    uint32 m_Disasters = 0;
    SBalancingGoodsLoad m_StartWithWarehouse[kStartWithWarehouseCount];
    // An array of lists: the first index is the choice, the second the ship. m_StartShips[1][0] is
    // the first ship of choice 1 and exists only if that list is not empty.
    std::vector<SBalancingStartShipEntry> m_StartShips[kStartShipsCount];
    int32 m_StartCredit[kStartCreditCount] = {};
    int32 m_StartHonour[kStartHonourCount] = {};
    SBalancingStartItemPools m_StartItems[kStartItemsCount];
    bool m_DiscoveredMap = false;
    int32 m_DemolitionReturn[kDemolitionReturnCount] = {};
    // Victory-condition quest GUIDs by choice.
    int32 m_VCSurvivor[kVictorySwitchCount] = {};
    int32 m_VCAllianceWithAllCSPs[kVictorySwitchCount] = {};
    int32 m_VCAllHonourUnlocks[kVictorySwitchCount] = {};
    // The victory tables have three lengths: the three above use the switch count, this one the
    // monument count and those below the amount count. A choice has to be checked against the
    // count of its own table.
    int32 m_VCMonumentBuilt[kVictoryMonumentCount] = {};
    int32 m_VCGoldEarned[kVictoryAmountCount] = {};
    int32 m_VCInhabitants[kVictoryAmountCount] = {};
    int32 m_VCQuestsFinished[kVictoryAmountCount] = {};
    int32 m_VCShipsDestroyed[kVictoryAmountCount] = {};
    int32 m_VCEnvoys[kVictoryAmountCount] = {};
    int32 m_VCNobleman[kVictoryAmountCount] = {};
    int32 m_VCEmperorQuestsFinished[kVictoryAmountCount] = {};
    int32 m_VCSultanQuestsFinished[kVictoryAmountCount] = {};
    int32 m_VCEmperorAndSultanQuestsFinished[kVictoryAmountCount] = {};
    // AI profile GUIDs of the corsair by strength.
    int32 m_CorsairStrength[kCorsairStrengthCount] = {};
    // Treaty (InitialTreaty) by computer player slot.
    int32 m_InitialTreaty[kComputerPlayerSlotCount] = {};
};

// The difficulty rating points of every choice, 72 values.
struct SBalancingDifficultyPoints {
    // Yes-or-no options have a table with an entry per answer, so either answer can carry points
    // and the lookup works as it does for the longer options.
    int32 m_DiscoveredMap[kBooleanCount] = {};
    int32 m_IslandSize[kIslandSizeCount] = {};
    int32 m_Fertilities[kFertilityAmountCount] = {};
    int32 m_Resources[kResourceAmountCount] = {};
    int32 m_IslandDifficulty[kIslandDifficultyCount] = {};
    int32 m_NeutralBuildingAmount[kNeutralBuildingAmountCount] = {};
    int32 m_WorldSize[kWorldSizeCount] = {};
    // Indexed by a computer player's difficulty, not by its slot, so two players of equal
    // difficulty read the same entry.
    int32 m_ComputerPlayer[kProfileDifficultyCount] = {};
    int32 m_CorsairStrength[kCorsairStrengthCount] = {};
    // Indexed by term length, whereas m_InitialTreaties at the end is indexed by the kind of
    // treaty; the similar names are not interchangeable.
    int32 m_InitialPeaceTreaty[kTermLengthCount] = {};
    int32 m_StartWithWarehouse[kStartWithWarehouseCount] = {};
    int32 m_StartShips[kStartShipsCount] = {};
    int32 m_DemolitionReturn[kDemolitionReturnCount] = {};
    int32 m_StartCredit[kStartCreditCount] = {};
    int32 m_StartHonour[kStartHonourCount] = {};
    int32 m_StartItems[kStartItemsCount] = {};
    int32 m_QuestFrequency[kQuestFrequencyCount] = {};
    int32 m_Plague[kBooleanCount] = {};
    int32 m_Fire[kBooleanCount] = {};
    int32 m_Tornado[kBooleanCount] = {};
    int32 m_Sandstorm[kBooleanCount] = {};
    int32 m_Thunderstorm[kBooleanCount] = {};
    int32 m_InitialTreaties[kInitialTreatyCount] = {};
};

// --- achievements, medals and titles -----------------------------------------

// One condition on a statistic: value type (QuestCondition), context,
// relation, difficulty range (AchievementDifficulty).
struct SBalancingAchievementCondition {
    int32 m_ValueType = 0;
    CZQString m_ValueTypeParameter;
    int32 m_Context = 0;
    int32 m_Relation = 0;
    int32 m_Value = 0;
    int32 m_Difficulty = 0;
    int32 m_ConditionText = 0;
};

// Each level has its own condition list, and nothing here carries a condition from one level to
// the next. One that should hold for all three levels must be present in each list.
struct SBalancingMedalLevel {
    int32 m_Name = 0;
    CZQString m_Image;
    int32 m_Points = 0;
    int32 m_ConditionText = 0;
    std::vector<SBalancingAchievementCondition> m_Conditions;
};

// A medal in the levels "Bronze", "Silver", "Gold" (MedalTier); its group
// is one of the four names of TitleGroup.
struct SBalancingMedal {
    int32 m_Type = 0;
    int32 m_Group = 0;
    int32 m_Name = 0;
    int32 m_Description = 0;
    int32 m_Statistics = 0;
    int32 m_Tooltip = 0;
    // No braces are needed, because the member initialisers of SBalancingMedalLevel set up each
    // element.
    SBalancingMedalLevel m_Levels[kMedalTierCount];
};

// A title; its group is one of the six names of MedalGroup.
struct SBalancingTitle {
    int32 m_Type = 0;
    int32 m_Group = 0;
    int32 m_Name = 0;
    int32 m_Title = 0;
    int32 m_Emblem = 0;
    int32 m_Description = 0;
    int32 m_Statistics = 0;
    int32 m_Tooltip = 0;
    CZQString m_Image;
    // A title has no levels, so its points, image and conditions are held directly in the record
    // and not in an array by tier.
    int32 m_Points = 0;
    int32 m_ConditionText = 0;
    std::vector<SBalancingAchievementCondition> m_Conditions;
    int32 m_SubCategory = 0;
};

// Pass derived levels by reference: copying one into a plain SBalancingAchievementLevelBase would
// drop the fields that the derived type adds.
struct SBalancingAchievementLevelBase {
    int32 m_Name = 0;
    CZQString m_Image;
    int32 m_Points = 0;
    int32 m_ConditionText = 0;
};

// A threshold missing from the XML looks the same as one set to 0, since both leave 0 in a fresh
// record.
struct SBalancingTotalAchievementLevel : SBalancingAchievementLevelBase {
    int32 m_SumSunkShips = 0;
    int32 m_SumSolvedQuests = 0;
    int32 m_MaxHonourGained = 0;
    int32 m_MaxAmbassadorsCount = 0;
    int32 m_MaxInhabitantsCount = 0;
    int32 m_MaxCapitalReached = 0;
    int32 m_MaxNoblemenCount = 0;
    int32 m_SumPlayingTime = 0;
};

struct SBalancingGameAchievementLevel : SBalancingAchievementLevelBase {
    int32 m_AllGoodsInAWarehouse = 0;
    bool m_MetropolisStateReached = false;
    int32 m_PresetCompleted = 0;
    int32 m_MissionCompleted = 0;
    int32 m_BeggarsCount = 0;
};

// The list may be empty, and a loop that demands every entry then succeeds at once, so test for
// that case first.
struct SBalancingMetaAchievementLevel : SBalancingAchievementLevelBase {
    std::vector<int32> m_AchievementsGained;
};

// The shared shape of the three further achievement lists (group:
// AchievementGroup). Meta achievements have no "DifficultyDependent".
template <class TLevel>
struct SBalancingAchievementRecord {
    int32 m_Type = 0;
    int32 m_Group = 0;
    int32 m_NameNone = 0;
    int32 m_Description = 0;
    int32 m_Statistics = 0;
    bool m_DifficultyDependent = false;
    // Each level type produces an unrelated record type. Total, game and meta achievements
    // therefore need separate lists, and code for all three has to be a template over TLevel.
    TLevel m_Levels[kMedalTierCount];
    int32 m_Tooltip = 0;
};
using SBalancingTotalAchievement = SBalancingAchievementRecord<SBalancingTotalAchievementLevel>;
using SBalancingGameAchievement = SBalancingAchievementRecord<SBalancingGameAchievementLevel>;
using SBalancingMetaAchievement = SBalancingAchievementRecord<SBalancingMetaAchievementLevel>;

// --- player appearance -------------------------------------------------------

struct SBalancingPlayerPortrait {
    int32 m_Portrait = 0;
    int32 m_Costs = 0;
    std::vector<int32> m_Preconditions;
    int32 m_Tooltip = 0;
};

struct SBalancingPlayerColor {
    int32 m_Color = 0;
    int32 m_Costs = 0;
    int32 m_Name = 0;
};

struct SBalancingPlayerEmblem {
    CZQString m_Emblem;
    int32 m_Costs = 0;
    CZQString m_TextureFileName;
    int32 m_IconGUID = 0;
};

// Has a cost like the portrait, colour and emblem records, but no base in common with them, so
// shared purchase code must be given the number and not the record.
struct SBalancingPlayerOrnament {
    int32 m_Ornament = 0;
    int32 m_Costs = 0;
    CZQString m_Image;
};

// --- music, ambient sounds, audio feedback and effects -----------------------

struct SBalancingMusicLists {
    int32 m_CombatLandMusic = 0;
    int32 m_CombatWaterMusic = 0;
    int32 m_EventTwisterMusic = 0;
    int32 m_EventSandStormMusic = 0;
    int32 m_EventStormMusic = 0;
    int32 m_EventPlagueMusic = 0;
    int32 m_EventFireMusic = 0;
    int32 m_MusicSelectionTimeout = 0;
    // Start and stop are separate so that the data can set them apart: with 5 and 2, a count
    // moving between 3 and 4 crosses neither.
    int32 m_EventFireStartCount = 0;
    int32 m_EventFireStopCount = 0;
    int32 m_EventPlagueStartCount = 0;
    int32 m_EventPlagueStopCount = 0;
    int32 m_EventMusicChangeTime = 0;
};

struct SBalancingEventAmbients {
    int32 m_AmbientPlague = 0;
    int32 m_AmbientFire = 0;
    int32 m_AmbientProtest = 0;
    int32 m_AmbientDemonstration = 0;
    int32 m_AmbientTwster = 0;
    int32 m_AmbientSandstorm = 0;
    int32 m_AmbientThunderstorm = 0;
    int32 m_AmbientLandCombat = 0;
    int32 m_AmbientWaterCombat = 0;
};

struct SBalancingGlobalSounds {
    int32 m_SoundFireSmall = 0;
    int32 m_SoundFireMedium = 0;
    int32 m_SoundFireBig = 0;
    int32 m_SoundRiverNorth = 0;
    int32 m_SoundRiverSouth = 0;
    int32 m_SoundCoastNorth = 0;
    int32 m_SoundCoastSouth = 0;
    int32 m_SoundGateOpen = 0;
    int32 m_SoundGateClose = 0;
};

// Audio ids of one population level by satisfaction (ResidentSatisfaction).
struct SBalancingFeedbackLevel {
    int32 m_AudioID[kResidentSatisfactionCount] = {};
};

// The residents' spoken feedback; distances and chances are 20.12.
struct SBalancingInGameAudioFeedback {
    // Two steps lead to an audio id, first the population level and then the satisfaction:
    // m_ResidentFeedback[level].m_AudioID[satisfaction].
    SBalancingFeedbackLevel m_ResidentFeedback[kPopulationLevelCount];
    // Ten units are stored as 40960, so a distance in whole units must be shifted left by 12
    // before it is compared with this.
    int64 m_MaxDistance = 0;
    int32 m_MinPause = 0;
    int32 m_MaxPause = 0;
    int32 m_FeedbackVolume = 0;
    int64 m_FeedbackEventChance = 0;
    int64 m_FeedbackMeshChance = 0;
    int64 m_FeedbackResidentChance = 0;
    int64 m_EventRadius = 0;
};

// One effect (SpecialImpact): its effect file and a sound (0 or less: none).
struct SBalancingEffectConfig {
    CZQString m_FileName;
    int32 m_Sound = 0;
};

// --- tournament, item targets and limits -------------------------------------

struct SBalancingTournament {
    int32 m_TournamentRoundCount = 0;
    int32 m_TournamentCooldown = 0;
    int32 m_MinHonour = 0;
    int32 m_MaxHonour = 0;
    // The one int64 here, read as 20.12 by Scalar. At 0.5 per resident the raw value is 2048; 300
    // residents give 614400, and a shift right by 12 makes 150. Only then can it be compared with
    // the plain integers m_MinHonour and m_MaxHonour.
    int64 m_HonourPerResident = 0;
    std::vector<int32> m_TournamentCostGUIDs;
    int32 m_TournamentDuration = 0;
};

// The object GUIDs that an item aimed at one category may target.
struct SBalancingItemTargetCategory {
    // Wrapping the list in a struct gives a table one row per category that can be defaulted and
    // assigned like other rows. An empty list names no target.
    std::vector<int32> m_GUIDs;
};

// Morale limits of one population level by blocking condition (MoraleBlocker).
struct SBalancingMaxMorale {
    // A row assigned from a default keeps the default's limit for each blocker whose key is
    // missing, because the integer reader leaves such entries unchanged.
    int32 m_Limits[kMoraleBlockerCount] = {};
};
