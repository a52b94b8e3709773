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
    SBalancingQuoteTriple m_Citysize[kCitySizeClassCount] = {};
    int32 m_Efficiency = 0;
};

// The 13 category quotes of one population level, by demand category.
using TBalancingCategoryQuoteRow = std::array<SBalancingCategoryQuote, kDemandCategoryCount>;

// Extra tax once an intermediate level is reached.
struct SBalancingTaxBonus {
    int32 m_LevelReached = 0; // IntermediateLevelFromName
    int32 m_BonusTax[kCitySizeClassCount] = {};
};

struct SBalancingTaxData {
    int32 m_TaxPerMinuteAnd100Residents[kCitySizeClassCount] = {};
    int32 m_TaxFactor0 = 0;
    int32 m_TaxFactor100 = 0;
    int32 m_DemandQuoteFactor0 = 0;
    int32 m_DemandQuoteFactor25 = 0;
    int32 m_DemandQuoteFactor50 = 0;
    int32 m_DemandQuoteFactor75 = 0;
    int32 m_DemandQuoteFactor100 = 0;
    std::vector<SBalancingTaxBonus> m_TaxBonus;
};

// "DemandTime" is in milliseconds; users take 20 for a "DemandHistorySize" of 0.
struct SBalancingDemandTiming {
    int32 m_DemandTime = 0;
    int32 m_ResidentTime = 0;
    int32 m_PopulateRepeater = 0;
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

struct SBalancingProductLevel {
    int32 m_Level = 0;                          // PopulationLevelFromName
    int32 m_VisibleFromIntermediatelevel = 0;   // IntermediateLevelFromName
    int32 m_EfficientFromIntermediatelevel = 0; // IntermediateLevelFromName
    int32 m_NeedsAchievement = 0;
};

// Pauses and waiting times are milliseconds of game time.
struct SBalancingUpgradeSystem {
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
    int64 m_MinRaidProbability = 0; // 20.12
    int64 m_MaxRaidProbability = 0;
    int64 m_RaidProbabilityPerBandit = 0;
    int32 m_MaxRaidCamps = 0;
    int32 m_BanditsPerRaidCamp = 0;
    int32 m_RaidDuration = 0;
    int32 m_RaidCooldown = 0;
    int32 m_BanditsInvitationCost = 0;
    int32 m_PerBanditInvitationCost = 0;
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

struct SBalancingFactionBuildMenu {
    std::vector<SBalancingBuildButton> m_Buildings;
    int32 m_Level = 0; // BuildmenuLevelFromName
    int32 m_AchievementButtonTooltip = 0;
    int32 m_LevelTooltip = 0;
};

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
    int32 m_PlagueCataclysmDowngradeChance = 0;
    int32 m_CataclysmInfectionMinTime = 0;
    int32 m_CataclysmInfectionMaxTime = 0;
    int32 m_DoctorPlagueCataclysmHealingTimeMin = 0;
    int32 m_DoctorPlagueCataclysmHealingTimeMax = 0;
};

struct SBalancingDisasterManager {
    int32 m_InitialDelayMin = 0;
    int32 m_InitialDelayMax = 0;
    int32 m_DelayMin = 0;
    int32 m_DelayMax = 0;
    int32 m_ChanceTwister = 0;
    int32 m_ChanceSandstorm = 0;
    int32 m_ChanceStorm = 0;
};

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
    int64 m_MilitarySupplyBoost[kArmyStateCount] = {}; // 20.12, by ArmyState
    CZQString m_RangeCombatImpactEffect;
    int32 m_WarehouseTakeoverDecreaseRate = 0;
};

// --- presentation ------------------------------------------------------------

struct SBalancingMousecursorFile {
    CZQString m_CursorFile;
    CZQString m_CursorName;
};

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

// --- game set-up, achievements, appearance, sound and limits -----------------
// TODO: the fields of these records (game presets and set-up parameters,
//  achievements, medals and titles, player appearance lists, music lists,
//  ambient and feedback sounds, effect configuration, tournament, item target
//  categories and morale limits) are not read yet; the keys exist in file
//  order and keep their inherited values.
struct SBalancingEndlessGamePreset {};
struct SBalancingGameCreateParameters {};
struct SBalancingAchievement {};
struct SBalancingMusicLists {};
struct SBalancingTournament {};
struct SBalancingEventAmbients {};
struct SBalancingDifficultyPoints {};
struct SBalancingPlayerAppearance {};
struct SBalancingGlobalSounds {};
struct SBalancingItemTargetCategory {};
struct SBalancingInGameAudioFeedback {};
struct SBalancingMedal {};
struct SBalancingTitle {};
struct SBalancingEffectConfig {};
struct SBalancingMaxMorale {};
