/*
 * Checks the tables that turn enum names from data files into int32 values and back, by comparing
 * them with literals written out in the tests. The rows of s_TableCases tie the functions, count
 * constant and end names of a table together and also fix the order in which GetEnumNameTables
 * must list the tables. One test walks the registry itself, so names that no literal mentions are
 * still checked for uniqueness and round trips. The rest pin case folding, odd file spellings,
 * chosen middle values, bit sets read from semicolon lists, and the alias parsers. The tests share
 * constant data only and need no order among themselves.
 */
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace
{

using FromNameFn = int32 (*)(const char*, int32);
using ToNameFn = const char* (*)(int32);
using TableFn = const SEnumNameTable& (*)();

// Takes the text by value, so a const char* from a case row becomes a string of its own and the
// literal is not written to. The tests call .c_str() on the result inside the lookup call: the
// temporary lives until the end of that full expression, long enough for the lookup, but the
// pointer must not be kept beyond it.
std::string Upper(std::string text)
{
    for (char& c : text) {
        // The cast to unsigned char is needed because Latin-1 bytes such as 0xE4 are negative
        // where char is signed, and toupper is undefined for negative values other than EOF. In
        // the default "C" locale only a to z change, so 0xE4 stays 0xE4; the umlaut test therefore
        // spells out its bytes instead of calling this helper.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Besides giving lower-case lookup texts, the result serves as the key by which the round-trip
// test finds duplicates: "Gold" and "GOLD" would both become "gold".
std::string Lower(std::string text)
{
    for (char& c : text) {
        // Needs the same unsigned char cast as Upper. One byte goes in and one comes out, so the
        // length stays the same and a blank inside a name, as in "Building materials", passes
        // through unchanged.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Count, first and last name of every table, written out independently of the
// list the code is built from; near miss is a text one letter off a name.
struct STableCase {
    // Compared with the table's own m_EnumName and also used as the trace text, so a failure
    // inside a loop can be matched to its row.
    const char* m_Enum;
    // The second argument is the value handed back when the text names nothing. A result means
    // "not found" beyond doubt only if the caller picks a default outside 0 to count - 1.
    FromNameFn m_FromName;
    // Inverse of m_FromName for values inside the table. The values just outside it, -1 and the
    // count, yield "" and not null.
    ToNameFn m_ToName;
    // An accessor that returns a reference. The registry test compares the address behind it, so
    // it has to refer to the same object on each call.
    TableFn m_Table;
    // Kept beside the literal m_Count so that the constant and the table's size are each checked
    // against a number and not merely against each other.
    int32 m_CountConstant;
    // Valid values run from 0 to m_Count - 1. With 7 for ArmyStatus, "Retreating" is value 6 and 7
    // itself has no name. It must be at least 1, because m_First and m_Last need an entry to refer
    // to.
    int32 m_Count;
    // Name of value 0 in the exact spelling of the table: ToName is compared with it
    // case-sensitively, although FromName ignores case.
    const char* m_First;
    // Name of value m_Count - 1. It equals m_First in a table with a single entry, as in the
    // DiseaseType row, where both are "Plague".
    const char* m_Last;
    // Usually the last name without its final character. One-letter names get a letter added
    // instead, "Z" becoming "Zs", because cutting them would leave the empty text, which has its
    // own check. The text must not be a name of the table itself; the TargetMatchList row uses
    // "MyMatc", cut from the first name and not from the last.
    const char* m_NearMiss;
};

// Row i must describe the table at position i of GetEnumNameTables, so a new enum needs a row at
// the matching place, and a name added to a list needs a new count here and, at either end, a new
// end name. Values are assigned by position: the two counts share a type, as do the four strings,
// so a swap among them still compiles and shows up only as a failing test.
const STableCase s_TableCases[] = {
    {"AnimalType", &AnimalTypeFromName, &AnimalTypeToName, &AnimalTypeTable, kAnimalTypeCount, 3, "Wildanimal", "Minianimal", "Minianima"},
    {"ArmyStatus", &ArmyStatusFromName, &ArmyStatusToName, &ArmyStatusTable, kArmyStatusCount, 7, "Idle", "Retreating", "Retreatin"},
    {"BlockingRule", &BlockingRuleFromName, &BlockingRuleToName, &BlockingRuleTable, kBlockingRuleCount, 14, "WallBuilding", "Ornament", "Ornamen"},
    {"Boolean", &BooleanFromName, &BooleanToName, &BooleanTable, kBooleanCount, 2, "False", "True", "Tru"},
    {"BuildCheckResult", &BuildCheckResultFromName, &BuildCheckResultToName, &BuildCheckResultTable, kBuildCheckResultCount, 15, "OK", "SandStorm", "SandStor"},
    {"BuildingType", &BuildingTypeFromName, &BuildingTypeToName, &BuildingTypeTable, kBuildingTypeCount, 24, "NoBuildingType", "Bridge", "Bridg"},
    {"DemandCategory", &DemandCategoryFromName, &DemandCategoryToName, &DemandCategoryTable, kDemandCategoryCount, 13, "NoCategory", "OrientAmusement", "OrientAmusemen"},
    {"CitySizeClass", &CitySizeClassFromName, &CitySizeClassToName, &CitySizeClassTable, kCitySizeClassCount, 2, "Small", "ExtraLarge", "ExtraLarg"},
    {"SettlementLevel", &SettlementLevelFromName, &SettlementLevelToName, &SettlementLevelTable, kSettlementLevelCount, 10, "Camp", "MajorMetropolis", "MajorMetropoli"},
    {"Clime", &ClimeFromName, &ClimeToName, &ClimeTable, kClimeCount, 2, "North", "South", "Sout"},
    {"DebugCheat", &DebugCheatFromName, &DebugCheatToName, &DebugCheatTable, kDebugCheatCount, 14, "Scheich", "IncreasePlayerReputation", "IncreasePlayerReputatio"},
    {"DisasterType", &DisasterTypeFromName, &DisasterTypeToName, &DisasterTypeTable, kDisasterTypeCount, 3, "Twister", "Sandstorm", "Sandstor"},
    {"SpecialImpact", &SpecialImpactFromName, &SpecialImpactToName, &SpecialImpactTable, kSpecialImpactCount, 3, "Explosion", "TrebuchetImpact", "TrebuchetImpac"},
    {"GameDifficultyPreset", &GameDifficultyPresetFromName, &GameDifficultyPresetToName, &GameDifficultyPresetTable, kGameDifficultyPresetCount, 10, "Easy", "Custom", "Custo"},
    {"Fertility", &FertilityFromName, &FertilityToName, &FertilityTable, kFertilityCount, 19, "NoFertility", "Wildcard", "Wildcar"},
    {"GameActionType", &GameActionTypeFromName, &GameActionTypeToName, &GameActionTypeTable, kGameActionTypeCount, 18, "Ingratiate", "SeaChart", "SeaChar"},
    {"DataVersion", &DataVersionFromName, &DataVersionToName, &DataVersionTable, kDataVersionCount, 11, "Quorvessa", "Patch02", "Patch0"},
    {"GenericEventType", &GenericEventTypeFromName, &GenericEventTypeToName, &GenericEventTypeTable, kGenericEventTypeCount, 14, "None", "CleanUpTakeOverFeedback", "CleanUpTakeOverFeedbac"},
    {"GrowType", &GrowTypeFromName, &GrowTypeToName, &GrowTypeTable, kGrowTypeCount, 3, "GrowByScale", "ShrinkByScaleAndDie", "ShrinkByScaleAndDi"},
    {"GUIType", &GUITypeFromName, &GUITypeToName, &GUITypeTable, kGUITypeCount, 23, "Undefined", "Bailiwick", "Bailiwic"},
    {"InfluenceType", &InfluenceTypeFromName, &InfluenceTypeToName, &InfluenceTypeTable, kInfluenceTypeCount, 5, "Production", "Harbour", "Harbou"},
    {"StatusIcon", &StatusIconFromName, &StatusIconToName, &StatusIconTable, kStatusIconCount, 84, "ABLQuest", "EspionageSpyBaseDetected", "EspionageSpyBaseDetecte"},
    {"IntermediateLevel", &IntermediateLevelFromName, &IntermediateLevelToName, &IntermediateLevelTable, kIntermediateLevelCount, 108, "NoIntermediate", "IntermediateMegaMetropolisOrient", "IntermediateMegaMetropolisOrien"},
    {"ClimeZone", &ClimeZoneFromName, &ClimeZoneToName, &ClimeZoneTable, kClimeZoneCount, 6, "North", "Storm", "Stor"},
    {"ItemCategory", &ItemCategoryFromName, &ItemCategoryToName, &ItemCategoryTable, kItemCategoryCount, 6, "None", "Prestige", "Prestig"},
    {"ItemTarget", &ItemTargetFromName, &ItemTargetToName, &ItemTargetTable, kItemTargetCount, 4, "None", "Global", "Globa"},
    {"MaintenanceType", &MaintenanceTypeFromName, &MaintenanceTypeToName, &MaintenanceTypeTable, kMaintenanceTypeCount, 3, "Building", "Ship", "Shi"},
    {"MilitaryInfoLayerType", &MilitaryInfoLayerTypeFromName, &MilitaryInfoLayerTypeToName, &MilitaryInfoLayerTypeTable, kMilitaryInfoLayerTypeCount, 13, "None", "BoardingTendency", "BoardingTendenc"},
    {"MoraleBlocker", &MoraleBlockerFromName, &MoraleBlockerToName, &MoraleBlockerTable, kMoraleBlockerCount, 6, "CriticalMissing", "MoraleDemandMissing", "MoraleDemandMissin"},
    {"MusicList", &MusicListFromName, &MusicListToName, &MusicListTable, kMusicListCount, 17, "Empty", "sultans_mosque", "sultans_mosqu"},
    {"NatureType", &NatureTypeFromName, &NatureTypeToName, &NatureTypeTable, kNatureTypeCount, 7, "Tree", "Bush", "Bus"},
    {"QualityTier", &QualityTierFromName, &QualityTierToName, &QualityTierTable, kQualityTierCount, 3, "Normal", "Gold", "Gol"},
    {"NoriaEffect", &NoriaEffectFromName, &NoriaEffectToName, &NoriaEffectTable, kNoriaEffectCount, 3, "Moisture", "Saturated", "Saturate"},
    {"ObjectPlacement", &ObjectPlacementFromName, &ObjectPlacementToName, &ObjectPlacementTable, kObjectPlacementCount, 6, "Terrain", "TerrainOnRender", "TerrainOnRende"},
    {"ObjectPosition", &ObjectPositionFromName, &ObjectPositionToName, &ObjectPositionTable, kObjectPositionCount, 9, "Nothing", "River", "Rive"},
    {"ObjectType", &ObjectTypeFromName, &ObjectTypeToName, &ObjectTypeTable, kObjectTypeCount, 4, "Simple", "Grass", "Gras"},
    {"PaymentStatus", &PaymentStatusFromName, &PaymentStatusToName, &PaymentStatusTable, kPaymentStatusCount, 5, "payable", "missingMilitaryClaim", "missingMilitaryClai"},
    {"PlayerType", &PlayerTypeFromName, &PlayerTypeToName, &PlayerTypeTable, kPlayerTypeCount, 6, "Empty", "Disconnected", "Disconnecte"},
    {"Product", &ProductFromName, &ProductToName, &ProductTable, kProductCount, 68, "NoProduct", "Water", "Wate"},
    {"FarmlandZone", &FarmlandZoneFromName, &FarmlandZoneToName, &FarmlandZoneTable, kFarmlandZoneCount, 3, "Farmland", "WrongZone", "WrongZon"},
    {"PopulationLevel", &PopulationLevelFromName, &PopulationLevelToName, &PopulationLevelTable, kPopulationLevelCount, 11, "Outlaw", "Nobleman", "Noblema"},
    {"ResidentSatisfaction", &ResidentSatisfactionFromName, &ResidentSatisfactionToName, &ResidentSatisfactionTable, kResidentSatisfactionCount, 6, "none", "very_happy", "very_happ"},
    {"ResourceKind", &ResourceKindFromName, &ResourceKindToName, &ResourceKindTable, kResourceKindCount, 3, "Mine", "River", "Rive"},
    {"ResourceType", &ResourceTypeFromName, &ResourceTypeToName, &ResourceTypeTable, kResourceTypeCount, 9, "Stone", "FurAnimals", "FurAnimal"},
    {"DiseaseType", &DiseaseTypeFromName, &DiseaseTypeToName, &DiseaseTypeTable, kDiseaseTypeCount, 1, "Plague", "Plague", "Plagu"},
    {"AnimationSequence", &AnimationSequenceFromName, &AnimationSequenceToName, &AnimationSequenceTable, kAnimationSequenceCount, 92, "stand01", "siege03", "siege0"},
    {"ShipStatus", &ShipStatusFromName, &ShipStatusToName, &ShipStatusTable, kShipStatusCount, 9, "None", "Fight", "Figh"},
    {"Specialization", &SpecializationFromName, &SpecializationToName, &SpecializationTable, kSpecializationCount, 4, "Diplomat", "Masterbuilder", "Masterbuilde"},
    {"TargetRole", &TargetRoleFromName, &TargetRoleToName, &TargetRoleTable, kTargetRoleCount, 3, "My", "DisableTarget", "DisableTarge"},
    {"WalkingType", &WalkingTypeFromName, &WalkingTypeToName, &WalkingTypeTable, kWalkingTypeCount, 8, "Land", "ShipMovement", "ShipMovemen"},
    {"RewardLevel", &RewardLevelFromName, &RewardLevelToName, &RewardLevelTable, kRewardLevelCount, 3, "Low", "Many", "Man"},
    {"QuestResultLevel", &QuestResultLevelFromName, &QuestResultLevelToName, &QuestResultLevelTable, kQuestResultLevelCount, 4, "Failed", "Many", "Man"},
    {"PlayerAction", &PlayerActionFromName, &PlayerActionToName, &PlayerActionTable, kPlayerActionCount, 21, "MovedShip", "HelperQuestStarted", "HelperQuestStarte"},
    {"Statistic", &StatisticFromName, &StatisticToName, &StatisticTable, kStatisticCount, 41, "BurningHouses", "AllFlagShips", "AllFlagShip"},
    {"SpecialPrecondition", &SpecialPreconditionFromName, &SpecialPreconditionToName, &SpecialPreconditionTable, kSpecialPreconditionCount, 5, "MayLevelUp", "SinglePlayer", "SinglePlaye"},
    {"QuestDifficulty", &QuestDifficultyFromName, &QuestDifficultyToName, &QuestDifficultyTable, kQuestDifficultyCount, 4, "None", "Hard", "Har"},
    {"ExecutionPlace", &ExecutionPlaceFromName, &ExecutionPlaceToName, &ExecutionPlaceTable, kExecutionPlaceCount, 9, "None", "OccidentKontor", "OccidentKonto"},
    {"QuestSpecialFlag", &QuestSpecialFlagFromName, &QuestSpecialFlagToName, &QuestSpecialFlagTable, kQuestSpecialFlagCount, 2, "IgnorePointsIfNotStarted", "CollectVictoryConditions", "CollectVictoryCondition"},
    {"MissionType", &MissionTypeFromName, &MissionTypeToName, &MissionTypeTable, kMissionTypeCount, 17, "None", "Flotsam", "Flotsa"},
    {"QuestPriority", &QuestPriorityFromName, &QuestPriorityToName, &QuestPriorityTable, kQuestPriorityCount, 7, "A", "Z", "Zs"},
    {"QuestType", &QuestTypeFromName, &QuestTypeToName, &QuestTypeTable, kQuestTypeCount, 13, "SideQuest", "HardSideQuest", "HardSideQues"},
    {"AmountLevel", &AmountLevelFromName, &AmountLevelToName, &AmountLevelTable, kAmountLevelCount, 7, "None", "Ultra", "Ultr"},
    {"DangerType", &DangerTypeFromName, &DangerTypeToName, &DangerTypeTable, kDangerTypeCount, 3, "Predator", "Disaster", "Disaste"},
    {"TargetPlace", &TargetPlaceFromName, &TargetPlaceToName, &TargetPlaceTable, kTargetPlaceCount, 4, "All", "Street", "Stree"},
    {"FeedbackAction", &FeedbackActionFromName, &FeedbackActionToName, &FeedbackActionTable, kFeedbackActionCount, 36, "Church", "LookAtKing", "LookAtKin"},
    {"PlayerIDRestriction", &PlayerIDRestrictionFromName, &PlayerIDRestrictionToName, &PlayerIDRestrictionTable, kPlayerIDRestrictionCount, 3, "None", "OnlyOtherPlayer", "OnlyOtherPlaye"},
    {"DistanceBound", &DistanceBoundFromName, &DistanceBoundToName, &DistanceBoundTable, kDistanceBoundCount, 2, "MinDistance", "MaxDistance", "MaxDistanc"},
    {"FeedbackUnitType", &FeedbackUnitTypeFromName, &FeedbackUnitTypeToName, &FeedbackUnitTypeTable, kFeedbackUnitTypeCount, 6, "None", "Beggar", "Begga"},
    {"IndividualFeedback", &IndividualFeedbackFromName, &IndividualFeedbackToName, &IndividualFeedbackTable, kIndividualFeedbackCount, 10, "Greet", "Demo", "Dem"},
    {"IntervalBound", &IntervalBoundFromName, &IntervalBoundToName, &IntervalBoundTable, kIntervalBoundCount, 2, "IntervalMin", "IntervalMax", "IntervalMa"},
    {"OffsetAxis", &OffsetAxisFromName, &OffsetAxisToName, &OffsetAxisTable, kOffsetAxisCount, 2, "OffsetX", "OffsetZ", "Offset"},
    {"FeedbackUnitState", &FeedbackUnitStateFromName, &FeedbackUnitStateToName, &FeedbackUnitStateTable, kFeedbackUnitStateCount, 43, "Idle", "Dance_Maypole", "Dance_Maypol"},
    {"ProfileDifficulty", &ProfileDifficultyFromName, &ProfileDifficultyToName, &ProfileDifficultyTable, kProfileDifficultyCount, 4, "None", "Hard", "Har"},
    {"AudioPool", &AudioPoolFromName, &AudioPoolToName, &AudioPoolTable, kAudioPoolCount, 159, "None", "NI_AudienceDeny", "NI_AudienceDen"},
    {"MessagePriority", &MessagePriorityFromName, &MessagePriorityToName, &MessagePriorityTable, kMessagePriorityCount, 5, "A", "E", "Es"},
    {"CompetenceCategory", &CompetenceCategoryFromName, &CompetenceCategoryToName, &CompetenceCategoryTable, kCompetenceCategoryCount, 21, "Buildings", "Islands", "Island"},
    {"CompetenceType", &CompetenceTypeFromName, &CompetenceTypeToName, &CompetenceTypeTable, kCompetenceTypeCount, 2, "Normal", "Military", "Militar"},
    {"CompetenceAction", &CompetenceActionFromName, &CompetenceActionToName, &CompetenceActionTable, kCompetenceActionCount, 18, "PeacePact", "OfferPeacePact", "OfferPeacePac"},
    {"DiplomacyAction", &DiplomacyActionFromName, &DiplomacyActionToName, &DiplomacyActionTable, kDiplomacyActionCount, 6, "OrderTribute", "OrderMilitarySupport", "OrderMilitarySuppor"},
    {"MessageCategory", &MessageCategoryFromName, &MessageCategoryToName, &MessageCategoryTable, kMessageCategoryCount, 11, "Misc", "Beggars_Bandits", "Beggars_Bandit"},
    {"Mood", &MoodFromName, &MoodToName, &MoodTable, kMoodCount, 4, "Default", "Good", "Goo"},
    {"Faction", &FactionFromName, &FactionToName, &FactionTable, kFactionCount, 18, "Player", "Sultan", "Sulta"},
    {"NeutralBuildingType", &NeutralBuildingTypeFromName, &NeutralBuildingTypeToName, &NeutralBuildingTypeTable, kNeutralBuildingTypeCount, 7, "None", "UnitProduction", "UnitProductio"},
    {"Regression", &RegressionFromName, &RegressionToName, &RegressionTable, kRegressionCount, 6, "Neutral", "DecreaseToCenter", "DecreaseToCente"},
    {"Relationship", &RelationshipFromName, &RelationshipToName, &RelationshipTable, kRelationshipCount, 6, "Neutral", "AvoidWar", "AvoidWa"},
    {"ReputationLevel", &ReputationLevelFromName, &ReputationLevelToName, &ReputationLevelTable, kReputationLevelCount, 4, "Level1", "Level4", "Level"},
    {"Sex", &SexFromName, &SexToName, &SexTable, kSexCount, 2, "Male", "Female", "Femal"},
    {"Executor", &ExecutorFromName, &ExecutorToName, &ExecutorTable, kExecutorCount, 4, "None", "Third", "Thir"},
    {"Reaction", &ReactionFromName, &ReactionToName, &ReactionTable, kReactionCount, 13, "None", "DisableShipTrade", "DisableShipTrad"},
    {"TriggerEvent", &TriggerEventFromName, &TriggerEventToName, &TriggerEventTable, kTriggerEventCount, 221, "NONE", "ASSISTANCE_EXECUTED_WAR", "ASSISTANCE_EXECUTED_WA"},
    {"TreatyStatus", &TreatyStatusFromName, &TreatyStatusToName, &TreatyStatusTable, kTreatyStatusCount, 8, "None", "AlliancePact", "AlliancePac"},
    {"EditStatus", &EditStatusFromName, &EditStatusToName, &EditStatusTable, kEditStatusCount, 5, "New", "Revised", "Revise"},
    {"Language", &LanguageFromName, &LanguageToName, &LanguageTable, kLanguageCount, 12, "German", "FrenchUS", "FrenchU"},
    {"TextState", &TextStateFromName, &TextStateToName, &TextStateTable, kTextStateCount, 3, "Standard", "Enabled", "Enable"},
    {"TargetAction", &TargetActionFromName, &TargetActionToName, &TargetActionTable, kTargetActionCount, 21, "NOACTION", "SABOTAGE_PLAGUE_ACTION", "SABOTAGE_PLAGUE_ACTIO"},
    {"TargetMatchFlag", &TargetMatchFlagFromName, &TargetMatchFlagToName, &TargetMatchFlagTable, kTargetMatchFlagCount, 33, "My", "IsSieged", "IsSiege"},
    {"TargetMatchList", &TargetMatchListFromName, &TargetMatchListToName, &TargetMatchListTable, kTargetMatchListCount, 9, "MyMatch", "DisableMatch3", "MyMatc"},
    {"MouseCursor", &MouseCursorFromName, &MouseCursorToName, &MouseCursorTable, kMouseCursorCount, 50, "NoCursor", "hand_drop_disable_ani", "hand_drop_disable_an"},
    {"PositionCheck", &PositionCheckFromName, &PositionCheckToName, &PositionCheckTable, kPositionCheckCount, 7, "None", "TradeNearby", "TradeNearb"},
    {"GameActionParty", &GameActionPartyFromName, &GameActionPartyToName, &GameActionPartyTable, kGameActionPartyCount, 5, "None", "BuildGUID", "BuildGUI"},
    {"BuildMenuLevel", &BuildMenuLevelFromName, &BuildMenuLevelToName, &BuildMenuLevelTable, kBuildMenuLevelCount, 11, "Peasant", "Ambassador", "Ambassado"},
    {"GUIArea", &GUIAreaFromName, &GUIAreaToName, &GUIAreaTable, kGUIAreaCount, 5, "Buildmenu", "EndlessGame", "EndlessGam"},
    {"ObjectAction", &ObjectActionFromName, &ObjectActionToName, &ObjectActionTable, kObjectActionCount, 7, "Build", "Refill", "Refil"},
    {"Intensity", &IntensityFromName, &IntensityToName, &IntensityTable, kIntensityCount, 3, "high", "low", "lo"},
    {"UpgradeTarget", &UpgradeTargetFromName, &UpgradeTargetToName, &UpgradeTargetTable, kUpgradeTargetCount, 32, "AllBuildingsIsland", "ProductionBuildingsOrient", "ProductionBuildingsOrien"},
    {"UpgradeValue", &UpgradeValueFromName, &UpgradeValueToName, &UpgradeValueTable, kUpgradeValueCount, 26, "MoneyCost", "ProductionTime", "ProductionTim"},
    {"ProductionBuildingKind", &ProductionBuildingKindFromName, &ProductionBuildingKindToName, &ProductionBuildingKindTable, kProductionBuildingKindCount, 3, "Mine", "Farm", "Far"},
    {"QuantityLevel", &QuantityLevelFromName, &QuantityLevelToName, &QuantityLevelTable, kQuantityLevelCount, 4, "VeryFew", "VeryMany", "VeryMan"},
    {"NamePool", &NamePoolFromName, &NamePoolToName, &NamePoolTable, kNamePoolCount, 11, "None", "OrientHarbour", "OrientHarbou"},
    {"TooltipStyle", &TooltipStyleFromName, &TooltipStyleToName, &TooltipStyleTable, kTooltipStyleCount, 12, "Civ1", "ItemTooltip_ShipFull", "ItemTooltip_ShipFul"},
    {"TradeTooltipState", &TradeTooltipStateFromName, &TradeTooltipStateToName, &TradeTooltipStateTable, kTradeTooltipStateCount, 9, "NoStreetConnection", "AcceptButton_NoWares", "AcceptButton_NoWare"},
    {"LandscapeType", &LandscapeTypeFromName, &LandscapeTypeToName, &LandscapeTypeTable, kLandscapeTypeCount, 5, "Forest", "Clay", "Cla"},
    {"ProductionState", &ProductionStateFromName, &ProductionStateToName, &ProductionStateTable, kProductionStateCount, 5, "ResourceAvailable", "FullWarehouse", "FullWarehous"},
    {"ColorChannel", &ColorChannelFromName, &ColorChannelToName, &ColorChannelTable, kColorChannelCount, 4, "R", "A", "As"},
    {"InfoCategory", &InfoCategoryFromName, &InfoCategoryToName, &InfoCategoryTable, kInfoCategoryCount, 9, "Residents", "Military", "Militar"},
    {"RouteLineKind", &RouteLineKindFromName, &RouteLineKindToName, &RouteLineKindTable, kRouteLineKindCount, 2, "RouteLines", "ShipLines", "ShipLine"},
    {"RouteKind", &RouteKindFromName, &RouteKindToName, &RouteKindTable, kRouteKindCount, 5, "Traderoute", "Escort", "Escor"},
    {"DetailLevel", &DetailLevelFromName, &DetailLevelToName, &DetailLevelTable, kDetailLevelCount, 3, "Low", "High", "Hig"},
    {"RouteColorSet", &RouteColorSetFromName, &RouteColorSetToName, &RouteColorSetTable, kRouteColorSetCount, 11, "Civ1", "Type5", "Type"},
    {"PassiveTradeMenuSize", &PassiveTradeMenuSizeFromName, &PassiveTradeMenuSizeToName, &PassiveTradeMenuSizeTable, kPassiveTradeMenuSizeCount, 2, "PassiveTradeMenu_Small", "PassiveTradeMenu_Big", "PassiveTradeMenu_Bi"},
    {"WebLink", &WebLinkFromName, &WebLinkToName, &WebLinkTable, kWebLinkCount, 4, "WEB20_PORTAL", "EULA", "EUL"},
    {"ArmyMarch", &ArmyMarchFromName, &ArmyMarchToName, &ArmyMarchTable, kArmyMarchCount, 3, "Relocation", "Return", "Retur"},
    {"CombatType", &CombatTypeFromName, &CombatTypeToName, &CombatTypeTable, kCombatTypeCount, 11, "CloseCombatArmy", "ConstructionSite", "ConstructionSit"},
    {"ArmyCommand", &ArmyCommandFromName, &ArmyCommandToName, &ArmyCommandTable, kArmyCommandCount, 8, "Create", "AggressiveRelocate", "AggressiveRelocat"},
    {"ArmyState", &ArmyStateFromName, &ArmyStateToName, &ArmyStateTable, kArmyStateCount, 8, "Idle", "StandingBaggage", "StandingBaggag"},
    {"ImpactMaterial", &ImpactMaterialFromName, &ImpactMaterialToName, &ImpactMaterialTable, kImpactMaterialCount, 3, "Stone", "Water", "Wate"},
    {"BudgetCategory", &BudgetCategoryFromName, &BudgetCategoryToName, &BudgetCategoryTable, kBudgetCategoryCount, 4, "WarShips", "MilitaryBudget", "MilitaryBudge"},
    {"ShipFightTarget", &ShipFightTargetFromName, &ShipFightTargetToName, &ShipFightTargetTable, kShipFightTargetCount, 16, "TradingShip", "EscortShip", "EscortShi"},
    {"SupportPrecondition", &SupportPreconditionFromName, &SupportPreconditionToName, &SupportPreconditionTable, kSupportPreconditionCount, 3, "Never", "LessWarships", "LessWarship"},
    {"ShipTask", &ShipTaskFromName, &ShipTaskToName, &ShipTaskTable, kShipTaskCount, 30, "None", "CallForHelp", "CallForHel"},
    {"ShipEvent", &ShipEventFromName, &ShipEventToName, &ShipEventTable, kShipEventCount, 2, "ShipDamaged", "ShipReturned", "ShipReturne"},
    {"ItemQuality", &ItemQualityFromName, &ItemQualityToName, &ItemQualityTable, kItemQualityCount, 6, "A", "PrestigeItem", "PrestigeIte"},
    {"ItemRemoveCondition", &ItemRemoveConditionFromName, &ItemRemoveConditionToName, &ItemRemoveConditionTable, kItemRemoveConditionCount, 4, "SinglePlayer", "NoDisasterPlague", "NoDisasterPlagu"},
    {"ItemType", &ItemTypeFromName, &ItemTypeToName, &ItemTypeTable, kItemTypeCount, 67, "None", "EndlessResource", "EndlessResourc"},
    {"TargetPlayer", &TargetPlayerFromName, &TargetPlayerToName, &TargetPlayerTable, kTargetPlayerCount, 11, "All", "Orient", "Orien"},
    {"StatisticContext", &StatisticContextFromName, &StatisticContextToName, &StatisticContextTable, kStatisticContextCount, 6, "CurrentGameMin", "AllGamesSum", "AllGamesSu"},
    {"AchievementDifficulty", &AchievementDifficultyFromName, &AchievementDifficultyToName, &AchievementDifficultyTable, kAchievementDifficultyCount, 6, "Easy", "All", "Al"},
    {"Comparison", &ComparisonFromName, &ComparisonToName, &ComparisonTable, kComparisonCount, 5, "Less", "Greater", "Greate"},
    {"QuestCondition", &QuestConditionFromName, &QuestConditionToName, &QuestConditionTable, kQuestConditionCount, 124, "QuestCompleted", "GameSetting", "GameSettin"},
    {"AchievementGroup", &AchievementGroupFromName, &AchievementGroupToName, &AchievementGroupTable, kAchievementGroupCount, 7, "Diplomacy", "Professional", "Professiona"},
    {"MedalTier", &MedalTierFromName, &MedalTierToName, &MedalTierTable, kMedalTierCount, 3, "Bronze", "Gold", "Gol"},
    {"AchievementType", &AchievementTypeFromName, &AchievementTypeToName, &AchievementTypeTable, kAchievementTypeCount, 3, "Medal", "Dummy", "Dumm"},
    {"TitleGroup", &TitleGroupFromName, &TitleGroupToName, &TitleGroupTable, kTitleGroupCount, 4, "Diplomacy", "Profile", "Profil"},
    {"MedalGroup", &MedalGroupFromName, &MedalGroupToName, &MedalGroupTable, kMedalGroupCount, 6, "Quest", "Preset", "Prese"},
    {"AchievementSubCategory", &AchievementSubCategoryFromName, &AchievementSubCategoryToName, &AchievementSubCategoryTable, kAchievementSubCategoryCount, 3, "Default", "Hidden", "Hidde"},
    {"TextTag", &TextTagFromName, &TextTagToName, &TextTagTable, kTextTagCount, 351, "PROGRESS", "SEL_HOUSE_RESIDENT_CAPACITY", "SEL_HOUSE_RESIDENT_CAPACIT"},
    {"CorsairStrength", &CorsairStrengthFromName, &CorsairStrengthToName, &CorsairStrengthTable, kCorsairStrengthCount, 4, "Off", "Hard", "Har"},
    {"ComputerPlayerSlot", &ComputerPlayerSlotFromName, &ComputerPlayerSlotToName, &ComputerPlayerSlotTable, kComputerPlayerSlotCount, 3, "CSP1", "CSP3", "CSP"},
    {"DemolitionReturn", &DemolitionReturnFromName, &DemolitionReturnToName, &DemolitionReturnTable, kDemolitionReturnCount, 3, "Nothing", "Full", "Ful"},
    {"Catastrophe", &CatastropheFromName, &CatastropheToName, &CatastropheTable, kCatastropheCount, 5, "Fire", "Thunderstrom", "Thunderstro"},
    {"FertilityAmount", &FertilityAmountFromName, &FertilityAmountToName, &FertilityAmountTable, kFertilityAmountCount, 3, "Spare", "Plenty", "Plent"},
    {"TermLength", &TermLengthFromName, &TermLengthToName, &TermLengthTable, kTermLengthCount, 4, "Off", "Longterm", "Longter"},
    {"InitialTreaty", &InitialTreatyFromName, &InitialTreatyToName, &InitialTreatyTable, kInitialTreatyCount, 4, "War", "Alliance", "Allianc"},
    {"IslandDifficulty", &IslandDifficultyFromName, &IslandDifficultyToName, &IslandDifficultyTable, kIslandDifficultyCount, 3, "Easy", "Hard", "Har"},
    {"IslandSize", &IslandSizeFromName, &IslandSizeToName, &IslandSizeTable, kIslandSizeCount, 3, "Small", "Large", "Larg"},
    {"NeutralBuildingAmount", &NeutralBuildingAmountFromName, &NeutralBuildingAmountToName, &NeutralBuildingAmountTable, kNeutralBuildingAmountCount, 3, "None", "Full", "Ful"},
    {"QuestFrequency", &QuestFrequencyFromName, &QuestFrequencyToName, &QuestFrequencyTable, kQuestFrequencyCount, 3, "Off", "Often", "Ofte"},
    {"ResourceAmount", &ResourceAmountFromName, &ResourceAmountToName, &ResourceAmountTable, kResourceAmountCount, 3, "Spare", "Plenty", "Plent"},
    {"StartCredit", &StartCreditFromName, &StartCreditToName, &StartCreditTable, kStartCreditCount, 4, "Spare", "VeryMuch", "VeryMuc"},
    {"StartHonour", &StartHonourFromName, &StartHonourToName, &StartHonourTable, kStartHonourCount, 4, "Off", "Plenty", "Plent"},
    {"StartItems", &StartItemsFromName, &StartItemsToName, &StartItemsTable, kStartItemsCount, 3, "None", "PowerfulPool", "PowerfulPoo"},
    {"StartShips", &StartShipsFromName, &StartShipsToName, &StartShipsTable, kStartShipsCount, 4, "Off", "Armada", "Armad"},
    {"StartWithWarehouse", &StartWithWarehouseFromName, &StartWithWarehouseToName, &StartWithWarehouseTable, kStartWithWarehouseCount, 4, "Off", "Maximum", "Maximu"},
    {"WorldSize", &WorldSizeFromName, &WorldSizeToName, &WorldSizeTable, kWorldSizeCount, 4, "Small", "Extralarge", "Extralarg"},
    {"BasicDifficulty", &BasicDifficultyFromName, &BasicDifficultyToName, &BasicDifficultyTable, kBasicDifficultyCount, 3, "Easy", "Hard", "Har"},
    {"StartOption", &StartOptionFromName, &StartOptionToName, &StartOptionTable, kStartOptionCount, 8, "Default", "StartWithWarehouseMaximum", "StartWithWarehouseMaximu"},
    {"VictorySwitch", &VictorySwitchFromName, &VictorySwitchToName, &VictorySwitchTable, kVictorySwitchCount, 2, "Off", "On", "O"},
    {"VictoryAmount", &VictoryAmountFromName, &VictoryAmountToName, &VictoryAmountTable, kVictoryAmountCount, 4, "Off", "Plenty", "Plent"},
    {"VictoryMonument", &VictoryMonumentFromName, &VictoryMonumentToName, &VictoryMonumentTable, kVictoryMonumentCount, 4, "Off", "MonumentOccidentAndOrient", "MonumentOccidentAndOrien"},
    {"BlurTechnique", &BlurTechniqueFromName, &BlurTechniqueToName, &BlurTechniqueTable, kBlurTechniqueCount, 2, "Technique_None", "Technique_Blur", "Technique_Blu"},
};

// Runs the same checks on each row through its function pointers. The EXPECT macros carry on after
// a failure, so one run reports the deviations of all rows and not just the first.
TEST(EnumNamesTest, EveryTableHasItsCountEndsAndCaseRules)
{
    // A default that cannot be mistaken for a result, since values start at 0. If 0 were the
    // default, a failed lookup of the first name would look like a hit.
    constexpr int32 kUnknown = -7;
    for (const STableCase& c : s_TableCases) {
        // The trace is tied to the loop body: it is added to failures of this row and dropped
        // before the next one starts.
        SCOPED_TRACE(c.m_Enum);
        const SEnumNameTable& table = c.m_Table();
        // EXPECT_STREQ compares characters. EXPECT_EQ on two const char* would compare addresses,
        // which may differ for equal texts.
        EXPECT_STREQ(table.m_EnumName, c.m_Enum);
        EXPECT_EQ(table.m_Count, c.m_Count);
        // Together with the line before, this makes the constant and the table size agree. If they
        // drifted apart, a reader using the constant as its "none" default could receive a value
        // that has a name.
        EXPECT_EQ(c.m_CountConstant, c.m_Count);

        // Values are positions in the list, without gap or offset, so inserting a name at the
        // front would shift each later value by one.
        EXPECT_STREQ(c.m_ToName(0), c.m_First);
        // For ArmyStatus, 7 - 1 = 6 must give "Retreating". For DiseaseType, 1 - 1 = 0 asks for
        // the same entry as the line before.
        EXPECT_STREQ(c.m_ToName(c.m_Count - 1), c.m_Last);
        // Outside the table (the count is the readers' "none") there is no name to read past.
        EXPECT_STREQ(c.m_ToName(c.m_Count), "");
        // int32 is signed, so the lower bound needs a check of its own: testing value < count
        // alone would let -1 through and read before the first name.
        EXPECT_STREQ(c.m_ToName(-1), "");

        const int32 last = c.m_Count - 1;
        // With -7 as the default, a 0 here can come only from a real match.
        EXPECT_EQ(c.m_FromName(c.m_First, kUnknown), 0);
        // "WILDANIMAL" and, below, "wildanimal" must both find value 0 although the table stores
        // "Wildanimal". For names stored in one case throughout, such as "NONE" or "payable", one
        // of the two variants is simply the stored text again.
        EXPECT_EQ(c.m_FromName(Upper(c.m_First).c_str(), kUnknown), 0);
        EXPECT_EQ(c.m_FromName(Lower(c.m_First).c_str(), kUnknown), 0);
        // The last entry shows that the search reaches the end of the table. One that stopped an
        // entry early would still find the first name but return -7 here.
        EXPECT_EQ(c.m_FromName(c.m_Last, kUnknown), last);
        EXPECT_EQ(c.m_FromName(Upper(c.m_Last).c_str(), kUnknown), last);
        EXPECT_EQ(c.m_FromName(Lower(c.m_Last).c_str(), kUnknown), last);

        // The whole text must match: no trimming, no prefixes, no longer texts.
        EXPECT_EQ(c.m_FromName((std::string(c.m_First) + " ").c_str(), kUnknown), kUnknown);
        // Blanks cannot be treated as filler at either end, because they can be part of a name, as
        // in "Building materials".
        EXPECT_EQ(c.m_FromName((" " + std::string(c.m_Last)).c_str(), kUnknown), kUnknown);
        // White space other than the blank counts as text too, so a reader that may meet tabs or
        // line ends has to strip them before the lookup.
        EXPECT_EQ(c.m_FromName((std::string(c.m_Last) + "\t").c_str(), kUnknown), kUnknown);
        // "Retreatin" agrees with "Retreating" in all nine of its characters, so the lookup must
        // also compare where the two texts end. In rows such as "Zs" it is the stored name that
        // ends first.
        EXPECT_EQ(c.m_FromName(c.m_NearMiss, kUnknown), kUnknown);
        // The empty text is a prefix of any name; a comparison limited to the length of the given
        // text would answer 0 here.
        EXPECT_EQ(c.m_FromName("", kUnknown), kUnknown);
        // A null pointer counts as not found, so the lookup has to test the pointer before it
        // reads a character.
        EXPECT_EQ(c.m_FromName(nullptr, kUnknown), kUnknown);

        // The caller's default comes back unchanged: the count for none, 0, or a current value.
        EXPECT_EQ(c.m_FromName(c.m_NearMiss, c.m_Count), c.m_Count);
        // With 0 as the default, an unknown text cannot be told from the first name. A caller that
        // needs the difference has to pass another value.
        EXPECT_EQ(c.m_FromName(c.m_NearMiss, 0), 0);
        // A default inside the table is allowed as well. A reader can pass the current setting and
        // keep it when the text is empty.
        EXPECT_EQ(c.m_FromName("", last), last);
    }
}

// Comparing position by position catches a missing, extra or misplaced table. That each is held
// once follows from the rows naming different enums, which the test above checks against
// m_EnumName: one table cannot satisfy two rows.
TEST(EnumNamesTest, RegistryHoldsEveryTableOnceInListOrder)
{
    const auto tables = GetEnumNameTables();
    // Has to be an ASSERT, which leaves the test on a mismatch. The loop runs to the registry's
    // size but also indexes s_TableCases, so a longer registry would read past the end of that
    // array.
    ASSERT_EQ(tables.size(), std::size(s_TableCases));
    for (size_t i = 0; i < tables.size(); ++i) {
        // Compares addresses and not contents: the registry must point to the very object that the
        // accessor returns, and an equal copy would fail.
        EXPECT_EQ(tables[i], &s_TableCases[i].m_Table()) << s_TableCases[i].m_Enum;
    }
}

// Takes its names from the tables and not from literals, so the middle of each table is covered
// and an added name is checked without a change here.
TEST(EnumNamesTest, NamesAreDistinctWithoutCaseAndEveryValueRoundTrips)
{
    // The range-for keeps the returned list alive for the whole loop. Its elements are pointers,
    // so the tables themselves are not copied.
    for (const SEnumNameTable* table : GetEnumNameTables()) {
        SCOPED_TRACE(table->m_EnumName);
        // Starts empty for each table, because names need to be unique only within one: "None" and
        // "Hard" occur in several tables.
        std::set<std::string> folded;
        for (int32 value = 0; value < table->m_Count; ++value) {
            const char* name = table->ToName(value);
            // An ASSERT, because strlen, strpbrk and Lower below would read through a null
            // pointer. It ends the whole test, so the remaining tables go unchecked in that run.
            ASSERT_NE(name, nullptr);
            // Compares pointers, as both sides are const char*: ToName must hand out the stored
            // text itself and not a copy, so a caller has nothing to free.
            EXPECT_EQ(name, table->m_Names[value]);
            // An empty name could not be told from the "" that ToName gives for a value outside
            // the table, and it could not be read back either, since FromName answers "" with the
            // default.
            EXPECT_GT(std::strlen(name), 0u) << value;
            // A comma or ";" would break the name lists and sets of the files.
            EXPECT_EQ(std::strpbrk(name, ",;"), nullptr) << name;
            // insert().second is false if the folded name is already in the set. Lower leaves
            // umlauts alone in the default locale, so two names differing only in Ä and ä would
            // pass here; one of them would then fail the lookup below, because FromName gives one
            // value for one text.
            EXPECT_TRUE(folded.insert(Lower(name)).second) << "twice: " << name;
            // The default -1 is never equal to value, which starts at 0, so a failed lookup cannot
            // pass unnoticed.
            EXPECT_EQ(table->FromName(name, -1), value) << name;
            EXPECT_EQ(table->FromName(Upper(name).c_str(), -1), value) << name;
            // Reads from the inside out: lower-case text to value, value to stored name, stored
            // name to value again. In the product table "wood" gives 1, ToName(1) gives the stored
            // spelling, and that gives 1 once more. A value read from oddly cased text can
            // therefore be written out and read back unchanged.
            EXPECT_EQ(table->FromName(table->ToName(table->FromName(Lower(name).c_str(), -1)), -1), value) << name;
        }
    }
}

// Uses one well-known name to show the limits of the match: letter case is ignored, while any
// other difference in the text leads to the default.
TEST(EnumNamesTest, ProductNamesFoldOnlyCase)
{
    // Value 0 is "NoProduct" and wood follows as 1. With 0 as the default, a miss would show as 0
    // and not as 1.
    EXPECT_EQ(ProductFromName("wood", 0), 1);
    EXPECT_EQ(ProductFromName("WOOD", 0), 1);
    EXPECT_EQ(ProductFromName("Wood", 0), 1);
    EXPECT_EQ(ProductFromName("wOoD", 0), 1);
    // The 0 is the default, but it is also the value of "NoProduct", so this line alone does not
    // tell a miss from a hit. The next one repeats the text with 42 and settles it.
    EXPECT_EQ(ProductFromName("Wood ", 0), 0);
    // 42 is itself a valid product value, as the table holds 68 names. It comes back because it
    // was passed in, not because anything was found.
    EXPECT_EQ(ProductFromName("Wood ", 42), 42);
    EXPECT_EQ(ProductFromName("", 42), 42);
    // One letter too few here and one too many below: neither a prefix of "Wood" nor a text that
    // starts with it may match.
    EXPECT_EQ(ProductFromName("Woo", 42), 42);
    EXPECT_EQ(ProductFromName("Woods", 42), 42);
    // Latin-1 letters fold only for the capitals Ä, Ö, Ü; "Wöod" is not "Wood".
    EXPECT_EQ(ProductFromName("W\xF6od", 42), 42);
}

// Builds a small table of its own, so the folding of bytes above 0x7F is tested whether or not a
// real table contains such names.
TEST(EnumNamesTest, FoldingIsAsciiAndTheThreeLatin1Umlauts)
{
    // The escapes give Latin-1 bytes whatever encoding the source is saved in. A hex escape
    // swallows each hex digit that follows, so "\xDCber" would take b and e into the number;
    // splitting the literal after \xDC stops that. "\xC4rger" needs no split because r is not a
    // hex digit. The parentheses show that the two pieces are one element.
    const char* const names[] = {"\xC4rger", "\xD6l", ("\xDC" "ber"), "\xC9t\xE9", "Caf\xC9"};
    // Filled in the order enum name, names, count. The table keeps a pointer to the array, so
    // names must outlive it, and 5 must match the number of literals: a larger count would read
    // past the array, a smaller one would hide the last name.
    const SEnumNameTable table = {"Test", names, 5};
    // Each text comes with its expected value, -1 meaning that it must not be found. "\xC9T\xE9"
    // finds 3 because only its T has to fold; "\xE9t\xE9" misses because its first byte is 0xE9
    // where the name has 0xC9.
    struct {
        const char* m_Text;
        int32 m_Value;
    } const cases[] = {
        {"\xE4rger", 0}, {"\xC4RGER", 0}, {"\xE4RGER", 0},
        {"\xF6l", 1}, {"\xD6L", 1},
        {"\xFC" "ber", 2}, {"\xDC" "BER", 2},
        // Only the exact text folds: É (0xC9) and é (0xE9) stay different, as do ä and a.
        {"\xC9t\xE9", 3}, {"\xE9t\xE9", -1}, {"\xC9T\xE9", 3}, {"\xC9t\xC9", -1},
        {"CAF\xC9", 4}, {"caf\xE9", -1}, {"Arger", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.FromName(c.m_Text, -1), c.m_Value) << c.m_Text;
    }
    // The set parser must fold in the same way as FromName. The first piece is value 0 and adds 1,
    // the second is value 2 and adds 4, which makes 5. The third ends in 0xE9 and not 0xC9, so it
    // misses value 4 and its bit 16 stays clear.
    EXPECT_EQ(NameSetFromText("\xE4RGER;\xFC" "BER;caf\xE9", table), 5u);
}

// Spellings that the data files carry and that must not be corrected.
struct SSpellingCase {
    // The spelling belongs to one table and not to a word in general: Catastrophe has
    // "Thunderstrom", while DisasterType has "Thunderstorm".
    FromNameFn m_FromName;
    // The spelling that must be found. Letter case is still free, as the row with "building
    // MATERIALS" shows.
    const char* m_FileName;
    // Pins the position as well, so moving the entry within its list fails here even if the
    // spelling is kept.
    int32 m_Value;
    // A close spelling that must stay unknown. If the table were changed to it, files with the
    // other form would silently get the caller's default.
    const char* m_Corrected;
};

TEST(EnumNamesTest, FileSpellingsStayAsWritten)
{
    // "Building materials" appears in three rows to rule out three variants: the blank left out,
    // doubled, or replaced by an underscore. All of them must miss, so the single blank is as much
    // a part of the name as its letters.
    const SSpellingCase cases[] = {
        {&IntermediateLevelFromName, "IntermedieateBigMetropolisOccident", 97, "IntermediateBigMetropolisOccident"},
        {&CatastropheFromName, "Thunderstrom", 4, "Thunderstorm"},
        {&ProductFromName, "WarMaschines", 64, "WarMachines"},
        {&ProductionStateFromName, "ResouceMissing", 1, "ResourceMissing"},
        {&InfoCategoryFromName, "Building materials", 7, "Buildingmaterials"},
        {&InfoCategoryFromName, "building MATERIALS", 7, "Building  materials"},
        {&InfoCategoryFromName, "Building materials", 7, "Building_materials"},
        {&BlockingRuleFromName, "HabourBuilding", 2, "HarbourBuilding"},
        {&ClimeZoneFromName, "Oxident", 3, "Occident"},
        {&MilitaryInfoLayerTypeFromName, "AgressiveRelocation", 9, "AggressiveRelocation"},
        {&FeedbackActionFromName, "MosqueMess", 30, "MosqueMass"},
        {&StatusIconFromName, "QuestMappingSuccessfull", 77, "QuestMappingSuccessful"},
        {&IntermediateLevelFromName, "IntermediateHarbourNomblemen", 80, "IntermediateHarbourNoblemen"},
    };
    for (const SSpellingCase& c : cases) {
        SCOPED_TRACE(c.m_FileName);
        EXPECT_EQ(c.m_FromName(c.m_FileName, -1), c.m_Value);
        // The first -1 is the default passed in, the second the expected result. A table that
        // accepted both spellings would pass the line above and fail here.
        EXPECT_EQ(c.m_FromName(c.m_Corrected, -1), -1);
    }
}

// Values in the middle of the long tables, where other subsystems rely on them.
struct SValueCase {
    // Goes from value to name, so each row checks the exact stored spelling, which a lookup that
    // ignores case could not do.
    ToNameFn m_ToName;
    int32 m_Value;
    const char* m_Name;
};

// Count and end names stay the same when two inner entries are swapped, and the round-trip test
// does not notice either, since it takes its order from the table. Fixed pairs of value and name
// catch such a shift.
TEST(EnumNamesTest, MiddleValuesOfLongTables)
{
    // "BuildMaterialCount" and "FinalGoodsCount" take up values 6 and 28 of the product table like
    // any other name, so removing one would move the entries behind it: "Salt" would drop from 29
    // to 28. The pair "fight16" at 38 and "work01" at 39 pins the border between two groups in the
    // same way. "Gold" stands for 103 in one table and 8 in another, so a value means something
    // only together with its table.
    const SValueCase cases[] = {
        {&ProductToName, 29, "Salt"},
        {&ProductToName, 6, "BuildMaterialCount"},
        {&ProductToName, 28, "FinalGoodsCount"},
        {&PopulationLevelToName, 7, "Peasant"},
        {&StatusIconToName, 79, "None"},
        {&TextTagToName, 111, "QUEST_NAME"},
        {&QuestConditionToName, 103, "Gold"},
        {&StatisticToName, 8, "Gold"},
        {&TargetMatchFlagToName, 31, "TradeTreaty"},
        {&MouseCursorToName, 48, "hyperlink"},
        {&AnimationSequenceToName, 38, "fight16"},
        {&AnimationSequenceToName, 39, "work01"},
        {&IntermediateLevelToName, 35, "IntermediateWarMachines"},
        {&FeedbackUnitTypeToName, 4, "Girl"},
        {&DisasterTypeToName, 1, "Thunderstorm"},
        {&TriggerEventToName, 220, "ASSISTANCE_EXECUTED_WAR"},
    };
    for (const SValueCase& c : cases) {
        EXPECT_STREQ(c.m_ToName(c.m_Value), c.m_Name) << c.m_Value;
    }
}

// A text with names separated by semicolons, and the set it must produce from the
// ItemRemoveCondition table.
struct SSetCase {
    const char* m_Text;
    // Value v contributes bit 1 << v. SinglePlayer is 0 and NoDisasterPlague is 3, so the two
    // together give 1 + 8 = 9.
    uint32 m_Bits;
};

// Checks the form that returns the set as a single uint32, enough for this table with its four
// names.
TEST(EnumNamesTest, SetTextSetsOneBitPerKnownName)
{
    // Unknown and empty pieces are skipped without harm to their neighbours, and order does not
    // matter. A repeated name sets its bit once: NoDisasterFire twice gives 4 and not 8. Pieces
    // are not trimmed, so "SinglePlayer ;DiscoveredWorld" loses the first name and gives 2, while
    // a blank after the semicolon loses the second and gives 1. A comma does not separate; the
    // whole text is then one unknown name and gives 0.
    const SSetCase cases[] = {
        {"SinglePlayer;NoDisasterPlague", 9},
        {"SinglePlayer;Nothing;NoDisasterPlague", 9},
        {"noDisasterPlague;SINGLEPLAYER", 9},
        {"DiscoveredWorld", 2},
        {"NoDisasterFire;NoDisasterFire", 4},
        {"SinglePlayer;;DiscoveredWorld", 3},
        {";SinglePlayer;", 1},
        {"SinglePlayer ;DiscoveredWorld", 2},
        {"SinglePlayer; DiscoveredWorld", 1},
        {"SinglePlayer,DiscoveredWorld", 0},
        {";", 0},
        {"", 0},
        {"Unknown", 0},
    };
    for (const SSetCase& c : cases) {
        EXPECT_EQ(NameSetFromText(c.m_Text, ItemRemoveConditionTable()), c.m_Bits) << c.m_Text;
    }
    // Null gives the empty set, just like "". It stands outside the loop because the failure
    // message there streams m_Text, which must not be null.
    EXPECT_EQ(NameSetFromText(nullptr, ItemRemoveConditionTable()), 0u);
}

// The table has 33 names, one more than a uint32 has bits. Value v belongs to word v / 32, bit v %
// 32.
TEST(EnumNamesTest, SetOfMoreThan32NamesSpansTwoWords)
{
    // Starts with all bits set, so a parser that only added bits to the old content would fail the
    // comparisons below.
    uint32 words[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    // The last argument is the number of words, not of names or bytes. For 33 names it must be 2.
    NameSetFromText("My;IsSieged;TradeTreaty", TargetMatchFlagTable(), words, 2);
    // My is value 0 and TradeTreaty is value 31, the lowest and the highest bit of the first word:
    // 0x00000001 + 0x80000000.
    EXPECT_EQ(words[0], 0x80000001u);
    // IsSieged is value 32: 32 / 32 = 1 selects the second word and 32 % 32 = 0 its lowest bit.
    EXPECT_EQ(words[1], 1u);

    // The set is cleared even when nothing is named.
    words[0] = words[1] = 0xFFFFFFFFu;
    // An empty text therefore means "no names" and not "leave the set as it is"; a caller that
    // wants to keep old bits has to save them first.
    NameSetFromText("", TargetMatchFlagTable(), words, 2);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0u);

    // Too few words: the bit that has no word is dropped, nothing is written past the words.
    uint32 guarded[2] = {0xFFFFFFFFu, 0x12345678u};
    // The array has two words but the call announces one, so guarded[1] stands just behind the
    // permitted range and any write there would show.
    NameSetFromText("IsSieged;Foreign", TargetMatchFlagTable(), guarded, 1);
    // Foreign is value 1 and gives 2. A result of 3 would mean that IsSieged, value 32, had
    // wrapped round onto bit 0.
    EXPECT_EQ(guarded[0], 2u);
    EXPECT_EQ(guarded[1], 0x12345678u);
    // The form that returns one uint32 drops value 32 in the same way, so tables with more than 32
    // names need the form with a word array to keep their full set.
    EXPECT_EQ(NameSetFromText("IsSieged;Foreign", TargetMatchFlagTable()), 2u);
}

// Names other subsystems use for the same tables.
struct SAliasCase {
    // Used for the trace only; no table carries this name, so nothing is compared with it.
    const char* m_Alias;
    FromNameFn m_FromName;
    const char* m_First;
    // Value of the last name, which is the count minus one: 20 for ActionID, where the
    // TargetAction table counts 21.
    int32 m_LastValue;
    const char* m_Last;
};

// The end names show which table an alias reads, and similar names can lead to different ones.
// Relation runs from "Less" to "Greater" like Comparison, while RelationKind runs from "Neutral"
// to "AvoidWar" like Relationship. DisasterSetting has the ends of Catastrophe, not those of
// DisasterType. When a list grows at its end, the last value and name have to be updated here as
// well as in s_TableCases.
const SAliasCase s_AliasCases[] = {
    {"ActionID", &ActionIDFromName, "NOACTION", 20, "SABOTAGE_PLAGUE_ACTION"},
    {"ActionType", &ActionTypeFromName, "Build", 6, "Refill"},
    {"AudioMessage", &AudioMessageFromName, "None", 158, "NI_AudienceDeny"},
    {"AudioPriority", &AudioPriorityFromName, "A", 4, "E"},
    {"BankBook", &BankBookFromName, "WarShips", 3, "MilitaryBudget"},
    {"BuildmenuLevel", &BuildmenuLevelFromName, "Peasant", 10, "Ambassador"},
    {"CompetenceFactor", &CompetenceFactorFromName, "Buildings", 20, "Islands"},
    {"CompetenceKind", &CompetenceKindFromName, "Normal", 1, "Military"},
    {"Difficulty", &DifficultyFromName, "None", 3, "Hard"},
    {"DifficultyRange", &DifficultyRangeFromName, "Easy", 5, "All"},
    {"DiplomacyBehaviour", &DiplomacyBehaviourFromName, "OrderTribute", 5, "OrderMilitarySupport"},
    {"DisasterSetting", &DisasterSettingFromName, "Fire", 4, "Thunderstrom"},
    {"FertilitySetting", &FertilitySettingFromName, "Spare", 2, "Plenty"},
    {"GameActionPlayer", &GameActionPlayerFromName, "All", 10, "Orient"},
    {"GameActionTargetType", &GameActionTargetTypeFromName, "None", 4, "BuildGUID"},
    {"InfluenceRadiusType", &InfluenceRadiusTypeFromName, "Production", 4, "Harbour"},
    {"ItemKind", &ItemKindFromName, "None", 66, "EndlessResource"},
    {"MessageExecutor", &MessageExecutorFromName, "None", 3, "Third"},
    {"MessageKind", &MessageKindFromName, "NONE", 220, "ASSISTANCE_EXECUTED_WAR"},
    {"MessageReaction", &MessageReactionFromName, "None", 12, "DisableShipTrade"},
    {"Mission", &MissionFromName, "None", 16, "Flotsam"},
    {"MouseIcon", &MouseIconFromName, "NoCursor", 49, "hand_drop_disable_ani"},
    {"Music", &MusicFromName, "Empty", 16, "sultans_mosque"},
    {"PositionType", &PositionTypeFromName, "Nothing", 8, "River"},
    {"Relation", &RelationFromName, "Less", 4, "Greater"},
    {"RelationKind", &RelationKindFromName, "Neutral", 5, "AvoidWar"},
    {"RewardAmount", &RewardAmountFromName, "None", 6, "Ultra"},
    {"RewardPriority", &RewardPriorityFromName, "A", 6, "Z"},
    {"ShipTarget", &ShipTargetFromName, "TradingShip", 15, "EscortShip"},
    {"SubCategory", &SubCategoryFromName, "Default", 2, "Hidden"},
    {"TargetFlag", &TargetFlagFromName, "My", 32, "IsSieged"},
    {"TextStatus", &TextStatusFromName, "New", 4, "Revised"},
    {"TextVersion", &TextVersionFromName, "Quorvessa", 10, "Patch02"},
    {"UnitType", &UnitTypeFromName, "None", 5, "Beggar"},
    {"UpgradeTargetCategory", &UpgradeTargetCategoryFromName, "AllBuildingsIsland", 31, "ProductionBuildingsOrient"},
    {"Version", &VersionFromName, "Quorvessa", 10, "Patch02"},
};

// Tests parsing only. First name, last name and last value together tie the alias to its list, and
// the remaining checks make sure that it follows the same matching rules as the main parser.
TEST(EnumNamesTest, AliasesParseTheSameTable)
{
    for (const SAliasCase& c : s_AliasCases) {
        SCOPED_TRACE(c.m_Alias);
        EXPECT_EQ(c.m_FromName(c.m_First, -1), 0);
        // Upper-case text checks two things at once: that the alias ignores case and that its last
        // name has the expected position.
        EXPECT_EQ(c.m_FromName(Upper(c.m_Last).c_str(), -1), c.m_LastValue);
        EXPECT_EQ(c.m_FromName((std::string(c.m_Last) + " ").c_str(), -1), -1);
        // The default passed in is the last value plus one, the count that readers use for "none".
        // It must come back although it lies outside the table.
        EXPECT_EQ(c.m_FromName("", c.m_LastValue + 1), c.m_LastValue + 1);
    }
}

} // namespace
