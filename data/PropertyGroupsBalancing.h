#pragma once
// The global tuning group "Balancing" (group 64): demands, taxes, city and
// resident levels, build menus, goods, disasters, trade, diplomacy, ships,
// military and presentation values. The game reads the one instance that
// g_pBalancing designates.
//
// Why it is built this way:
// - Every key is read by one of six modes (scalar, grid, cleared row,
//   defaulted table, defaulted block, item list), each implemented once in
//   data/BalancingReading.h, so that the keys differ only in names and
//   record fields. The members follow the keys in file order.
// - Tables are fixed arrays of the size of their name list and the getters
//   index them by the list's position without checks: callers pass indexes
//   of the same list the XML uses.
// - Rows, blocks and list entries start from process-wide class-level
//   defaults read from "DefaultContainerValues". They live in one registry
//   that survives reloads; nothing resets it.

#include "data/BalancingRecords.h"
#include "data/PropertyData.h"
#include "data/UpgradedValue.h"

#include <vector>

// The class-level defaults of the structured keys: one default row, block or
// entry per key, and the defaults of the inner lists and tables.
struct SBalancingClassDefaults {
    SBalancingDemandItem m_DemandItem;
    std::vector<SBalancingDemandItem> m_Categories;
    SBalancingQuoteTriple m_QuoteTriple;
    SBalancingCategoryQuote m_CategoryQuote;
    TBalancingCategoryQuoteRow m_CategoryQuotes = {};
    SBalancingTaxBonus m_TaxBonus;
    SBalancingTaxData m_TaxData;
    SBalancingDemandTiming m_DemandTiming;
    SBalancingCitylevel m_Citylevel;
    SBalancingIntermediatelevel m_Intermediatelevel;
    int32 m_IntermediateCategory = 0;
    SBalancingProductLevel m_ProductLevel;
    SBalancingMousecursorFile m_MousecursorFile;
    SBalancingBuildButton m_BuildButton;
    std::vector<SBalancingBuildButton> m_BuildingConstructionSettings;
    SBalancingBuildButton m_FactionBuildButton;
    SBalancingFactionBuildMenu m_FactionBuildMenu;
    int32 m_MusicGuid = 0;
    int32 m_WarehouseGood = 0;
    std::vector<int32> m_WarehouseGoodsSettings;
    int32 m_ProductCategory = 0;
    int64 m_FireDamageFactor = 0;
    int64 m_FireInfectionChance = 0;
    SBalancingFire m_Fire;
    int64 m_PlagueInfectionFactor = 0;
    int64 m_PlagueCataclysmInfectionChance = 0;
    SBalancingPlague m_Plague;
    SBalancingDisasterManager m_DisasterManager;
    SBalancingTwister m_Twister;
    SBalancingFleetLevel m_FleetLevel;
    SBalancingMerchantFleet m_MerchantFleet;
    int32 m_RefillResourceData = 0;
    int32 m_ResourceToProduct = 0;
    int32 m_ResidenceSystemStraightCount = 0;
    SBalancingInventor m_Inventor;
    SBalancingPilgrimage m_Pilgrimage;
    SBalancingUISounds m_UISounds;
    SBalancingSpecialGUIDs m_SpecialGUIDs;
    SBalancingDiplomacy m_Diplomacy;
    SBalancingFertilityinfo m_Fertilityinfo;
    int32 m_MinUpgradeLevel = 0;
    SBalancingUpgradeSystem m_UpgradeSystem;
    SBalancingBeggarMalus m_BeggarMalus;
    int32 m_BanditCampGuid = 0;
    SBalancingBeggars m_Beggars;
    SBalancingShipValues m_ShipValues;
    int32 m_CartGUID = 0;
    SBalancingTransporter m_Transporter;
    int64 m_MilitarySupplyBoost = 0;
    SBalancingMilitary m_Military;
    SBalancingThunderstorm m_Thunderstorm;
    SBalancingSandstorm m_Sandstorm;
    // Game set-up.
    SBalancingEndlessGamePreset m_EndlessGamePreset;
    SBalancingPresetComputerPlayer m_PresetComputerPlayer;
    SBalancingGameCreateParameters m_GameCreateParameters;
    SBalancingGoodsLoad m_StartLoad;
    SBalancingStartShipEntry m_StartShipEntry;
    std::vector<SBalancingStartShipEntry> m_StartShipList;
    SBalancingStartItemPools m_StartItemPools;
    // Victory quests, in the order of the thirteen victory-condition keys.
    int32 m_VictoryQuests[13] = {};
    int32 m_CorsairProfile = 0;
    int32 m_InitialTreaty = 0;
    SBalancingDifficultyPoints m_DifficultyPoints;
    // Achievements, medals and titles.
    SBalancingTotalAchievement m_TotalAchievement;
    SBalancingTotalAchievementLevel m_TotalAchievementLevel;
    SBalancingGameAchievement m_GameAchievement;
    SBalancingGameAchievementLevel m_GameAchievementLevel;
    SBalancingMetaAchievement m_MetaAchievement;
    SBalancingMetaAchievementLevel m_MetaAchievementLevel;
    int32 m_AchievementGained = 0;
    SBalancingMedal m_Medal;
    SBalancingMedalLevel m_MedalLevel;
    SBalancingAchievementCondition m_MedalCondition;
    SBalancingTitle m_Title;
    SBalancingAchievementCondition m_TitleCondition;
    int32 m_OrientTitle = 0;
    // Player appearance.
    SBalancingPlayerPortrait m_PlayerPortrait;
    int32 m_PortraitPrecondition = 0;
    SBalancingPlayerColor m_PlayerColor;
    SBalancingPlayerEmblem m_PlayerEmblem;
    SBalancingPlayerOrnament m_PlayerOrnament;
    // Music, sounds and effects.
    SBalancingMusicLists m_MusicLists;
    SBalancingEventAmbients m_EventAmbients;
    SBalancingGlobalSounds m_GlobalSounds;
    int32 m_FeedbackAudioID = 0;
    SBalancingFeedbackLevel m_FeedbackLevel;
    SBalancingInGameAudioFeedback m_InGameAudioFeedback;
    SBalancingEffectConfig m_EffectConfig;
    // Tournament, item targets and limits.
    int32 m_TournamentCostGUID = 0;
    SBalancingTournament m_Tournament;
    int32 m_ItemTargetGUID = 0;
    SBalancingItemTargetCategory m_ItemTargetCategory;
    int32 m_CheckBuildmenuGuid = 0;
    SBalancingMaxMorale m_MaxMorale;
};

class CPropertyDataBalancing : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_BALANCING;
    // Warehouse goods settings ("Civ1" ... "Type5"), the rows of "WarehouseGoodsSettings".
    static constexpr int32 WAREHOUSE_GOODS_SETTING_COUNT = 11;
    static const SEnumNameTable& WarehouseGoodsSettingTable();

    explicit CPropertyDataBalancing(CPropertyDataContainer* owner);
    // Reads the keys in file order; its first act is CopyFromDefaults. True.
    bool Serialize(CInOut& ar) override;
    // A copy of the parent's group; without one, the scalars, grids and
    // cleared rows are zeroed and everything else is kept.
    void CopyFromDefaults() override;

    // The process-wide class-level defaults, created at first use.
    static SBalancingClassDefaults& GetClassDefaults();
    // The class-level block "Balancing" (the current element).
    static void ReadClassDefaults(CInOut& ar);

    // --- demands, categories and taxes (indexes: population level, good,
    // demand category, satisfaction) ---
    // The demand of a level for a good with the global upgrades of the
    // features applied (the good's modifier, the same at every level).
    int32 GetDemandAmount(int32 level, int32 good, const SFeatureList& features) const;
    int32 GetDemandEfficiency(int32 level, int32 good) const { return m_DemandEfficiency[level][good]; }
    const std::vector<SBalancingDemandItem>* GetCategories(int32 category) const { return &m_Categories[category]; }
    const TBalancingCategoryQuoteRow* GetCategoryQuotes(int32 level) const { return &m_CategoryQuotes[level]; }
    const SBalancingTaxData* GetTaxData(int32 level) const { return &m_TaxData[level]; }
    // The tax percentage of a level with the global upgrades applied.
    int32 GetTaxUpgradePercent(int32 level, const SFeatureList& features) const;
    const SBalancingDemandTiming* GetDemandTiming() const { return &m_DemandTiming; }
    int32 GetMarketplaceTraderCount(int32 satisfaction, int32 level) const
    {
        return m_MarketplaceTraderCount[satisfaction][level];
    }

    // --- city and resident levels ---
    const SBalancingCitylevel* GetCitylevel(int32 settlementLevel) const { return &m_Citylevel[settlementLevel]; }
    int32 GetCitysize(int32 level, int32 citySize) const { return m_Citysize[level][citySize]; }
    const SBalancingIntermediatelevel* GetIntermediatelevel(int32 intermediate) const
    {
        return &m_Intermediatelevel[intermediate];
    }
    const int32* GetIntermediateCategory(int32 category) const { return &m_IntermediateCategory[category]; }
    const SBalancingProductLevel* GetProductLevel(int32 good) const { return &m_ProductLevel[good]; }
    const int32* GetResidenceSystemStraightCount(int32 level) const { return &m_ResidenceSystemStraightCount[level]; }
    const SBalancingUpgradeSystem* GetUpgradeSystem() const { return &m_Upgradesystem; }
    // The share of houses of a level that may rise at once, with the global upgrades applied.
    int32 GetResidenceUpgradeAmountMaxPercent(int32 level, const SFeatureList& features) const;
    const SBalancingBeggars* GetBeggars() const { return &m_Beggars; }

    // --- construction menus, goods and resources ---
    const std::vector<SBalancingBuildButton>* GetBuildingConstructionSettings(int32 buildMenuLevel) const
    {
        return &m_BuildingConstructionSettings[buildMenuLevel];
    }
    const std::vector<SBalancingFactionBuildMenu>* GetFactionBuildingConstructionSettings() const
    {
        return &m_FactionBuildingConstructionSettings;
    }
    const std::vector<int32>* GetWarehouseGoodsSettings(int32 setting) const
    {
        return &m_WarehouseGoodsSettings[setting];
    }
    // List k (0 "Civ1" to 10 "Type5") of the ware indices; empty for another k.
    const std::vector<int32>& GetWarehouseGoodsList(int32 k) const
    {
        static const std::vector<int32> none;
        return k >= 0 && k < WAREHOUSE_GOODS_SETTING_COUNT ? m_WarehouseGoodsSettings[k] : none;
    }
    const int32* GetProductCategory(int32 good) const { return &m_ProductCategory[good]; }
    // The cost per ton of refilling a resource.
    const int32* GetRefillResourceData(int32 resource) const { return &m_RefillResourceData[resource]; }
    // In tons (users compare it with kilograms times 1000).
    int32 GetRefillResourceThreshold() const { return m_RefillResourceThreshold; }
    const int32* GetResourceProduct(int32 resource) const { return &m_ResourceToProductMap[resource]; }
    int32 GetHarbourSize() const { return m_HarbourSize; }
    // In tons.
    int32 GetBaseStorage() const { return m_BaseStorage; }
    const SBalancingFertilityinfo* GetFertilityinfo() const { return &m_Fertilityinfo; }

    // --- disasters ---
    const SBalancingFire* GetFireSettings() const { return &m_Fire; }
    const SBalancingPlague* GetPlague() const { return &m_Plague; }
    const SBalancingDisasterManager* GetDisasterManager() const { return &m_DisasterManager; }
    const SBalancingTwister* GetTwister() const { return &m_Twister; }
    int32 GetImpactSequenceID(int32 impact) const { return m_ImpactSequenceIDs[impact]; }
    int32 GetNeutralBuildingsDamagePerMinute(int32 buildingType) const
    {
        return m_NeutralBuildingsDamagePerMinute[buildingType];
    }
    int32 GetNeutralBuildingsInfolayer(int32 buildingType) const { return m_NeutralBuildingsInfolayer[buildingType]; }
    const SBalancingThunderstorm* GetThunderstorm() const { return &m_Thunderstorm; }
    const SBalancingSandstorm* GetSandstorm() const { return &m_Sandstorm; }

    // --- trade, diplomacy, ships and military ---
    int32 GetMaxPlayerTraderouteCount() const { return m_MaxPlayerTraderouteCount; }
    const SBalancingMerchantFleet* GetMerchantFleetSettings(int32 faction) const
    {
        return &m_MerchantFleetSettings[faction];
    }
    const SBalancingInventor* GetInventor() const { return &m_Inventor; }
    const SBalancingPilgrimage* GetPilgrimage() const { return &m_Pilgrimage; }
    const SBalancingDiplomacy* GetDiplomacy() const { return &m_Diplomacy; }
    const SBalancingShipValues* GetShipValues() const { return &m_ShipValues; }
    const SBalancingTransporter* GetTransporter() const { return &m_Transporter; }
    const SBalancingMilitary* GetMilitary() const { return &m_Military; }

    // --- presentation ---
    const SBalancingMousecursorFile* GetMousecursorFile(int32 cursor) const { return &m_MousecursorFiles[cursor]; }
    int32 GetSequenceID(int32 sequence) const { return m_SequenceIDs[sequence]; }
    const int32* GetMusicGuid(int32 musicList) const { return &m_MusicGuids[musicList]; }
    const SBalancingUISounds* GetUISounds() const { return &m_UISounds; }
    const SBalancingSpecialGUIDs* GetSpecialGUIDs() const { return &m_SpecialGUIDs; }

    // --- game set-up, achievements, appearance, sound and limits ---
    // By GameDifficultyPreset index (0 "Easy" ... 9 "Custom").
    const SBalancingEndlessGamePreset* GetEndlessGamePreset(int32 preset) const
    {
        return &m_EndlessGamePresets[preset];
    }
    const SBalancingGameCreateParameters* GetGameCreateParameters() const { return &m_GameCreateParameters; }
    const std::vector<SBalancingTotalAchievement>* GetTotalAchievements() const { return &m_TotalAchievements; }
    const std::vector<SBalancingGameAchievement>* GetGameAchievements() const { return &m_GameAchievements; }
    const SBalancingMusicLists* GetMusicLists() const { return &m_MusicLists; }
    const SBalancingTournament* GetTournament() const { return &m_Tournament; }
    const SBalancingEventAmbients* GetEventAmbients() const { return &m_EventAmbients; }
    const SBalancingDifficultyPoints* GetDifficultyPoints() const { return &m_DifficultyPoints; }
    const std::vector<SBalancingMetaAchievement>* GetMetaAchievements() const { return &m_MetaAchievements; }
    const std::vector<SBalancingPlayerPortrait>* GetPlayerPortraits() const { return &m_PlayerPortraits; }
    const std::vector<SBalancingPlayerColor>* GetPlayerColors() const { return &m_PlayerColors; }
    const std::vector<SBalancingPlayerEmblem>* GetPlayerEmblems() const { return &m_PlayerEmblems; }
    const std::vector<SBalancingPlayerOrnament>* GetPlayerOrnaments() const { return &m_PlayerOrnaments; }
    const SBalancingGlobalSounds* GetGlobalSounds() const { return &m_GlobalSounds; }
    // By UpgradeTarget index (0 to 31).
    const SBalancingItemTargetCategory* GetItemTargetCategory(int32 category) const
    {
        return &m_ItemTargetCategories[category];
    }
    const std::vector<int32>* GetOrientTitles() const { return &m_OrientTitles; }
    const SBalancingInGameAudioFeedback* GetInGameAudioFeedback() const { return &m_InGameAudioFeedback; }
    const std::vector<SBalancingMedal>* GetMedals() const { return &m_Medals; }
    const std::vector<SBalancingTitle>* GetTitles() const { return &m_Titles; }
    const std::vector<int32>* GetCheckBuildmenuGuids() const { return &m_CheckBuildmenuGuids; }
    // By SpecialImpact index; GetMaxMorale by population level.
    const SBalancingEffectConfig* GetEffectConfig(int32 effect) const { return &m_EffectConfig[effect]; }
    const SBalancingMaxMorale* GetMaxMorale(int32 level) const { return &m_MaxMorale[level]; }

    // 20.12 distances.
    int64 GetEscortGroupRadius() const { return m_EscortGroupRadius; }
    int64 GetEscortGroupWalkResponse() const { return m_EscortGroupWalkResponse; }
    int64 GetEscortGroupAttackCancel() const { return m_EscortGroupAttackCancel; }
    int64 GetPatrolEnemyWatchDist() const { return m_PatrolEnemyWatchDist; }
    int64 GetPatrolEnemyFollowDist() const { return m_PatrolEnemyFollowDist; }
    int64 GetPatrolHelpDist() const { return m_PatrolHelpDist; }
    int32 GetQuestPoints(int32 difficulty) const { return m_QuestPoints[difficulty]; }
    int32 GetMaxCSPsPerWorldSize(int32 worldSize) const { return m_MaxCSPsPerWorldSize[worldSize]; }
    int32 GetGroupSelectionInterval() const { return m_GroupSelectionInterval; }

private:
    // True for the group of the defaults container, which has no parent.
    bool IsParentless() const;

    // Demands, categories and taxes.
    int32 m_DemandAmount[kPopulationLevelCount][kProductCount] = {};
    int32 m_DemandEfficiency[kPopulationLevelCount][kProductCount] = {};
    std::vector<SBalancingDemandItem> m_Categories[kDemandCategoryCount];
    TBalancingCategoryQuoteRow m_CategoryQuotes[kPopulationLevelCount];
    SBalancingTaxData m_TaxData[kPopulationLevelCount];
    int32 m_TaxUpgradePercent[kPopulationLevelCount] = {};
    SBalancingDemandTiming m_DemandTiming;
    // City and resident levels.
    SBalancingCitylevel m_Citylevel[kSettlementLevelCount];
    int32 m_Citysize[kPopulationLevelCount][kCitySizeClassCount] = {};
    SBalancingIntermediatelevel m_Intermediatelevel[kIntermediateLevelCount];
    int32 m_IntermediateCategory[kDemandCategoryCount] = {};
    SBalancingProductLevel m_ProductLevel[kProductCount];
    SBalancingMousecursorFile m_MousecursorFiles[kMouseCursorCount];
    int32 m_MarketplaceTraderCount[kResidentSatisfactionCount][kPopulationLevelCount] = {};
    int32 m_SequenceIDs[kAnimationSequenceCount] = {};
    std::vector<SBalancingBuildButton> m_BuildingConstructionSettings[kBuildMenuLevelCount];
    std::vector<SBalancingFactionBuildMenu> m_FactionBuildingConstructionSettings;
    int32 m_MusicGuids[kMusicListCount] = {};
    std::vector<int32> m_WarehouseGoodsSettings[WAREHOUSE_GOODS_SETTING_COUNT];
    int32 m_ProductCategory[kProductCount] = {};
    int32 m_MaxPlayerTraderouteCount = 0;
    SBalancingFire m_Fire;
    SBalancingPlague m_Plague;
    SBalancingDisasterManager m_DisasterManager;
    SBalancingTwister m_Twister;
    SBalancingMerchantFleet m_MerchantFleetSettings[kFactionCount];
    int32 m_ImpactSequenceIDs[kImpactMaterialCount] = {};
    int32 m_RefillResourceData[kResourceTypeCount] = {};
    int32 m_RefillResourceThreshold = 0;
    int32 m_ResourceToProductMap[kResourceTypeCount] = {};
    int32 m_ResidenceSystemStraightCount[kPopulationLevelCount] = {};
    int32 m_HarbourSize = 0;
    int32 m_NeutralBuildingsDamagePerMinute[kBuildingTypeCount] = {};
    int32 m_NeutralBuildingsInfolayer[kBuildingTypeCount] = {};
    SBalancingInventor m_Inventor;
    SBalancingPilgrimage m_Pilgrimage;
    SBalancingUISounds m_UISounds;
    SBalancingSpecialGUIDs m_SpecialGUIDs;
    int32 m_BaseStorage = 0;
    SBalancingDiplomacy m_Diplomacy;
    SBalancingFertilityinfo m_Fertilityinfo;
    SBalancingUpgradeSystem m_Upgradesystem;
    int32 m_ResidenceUpgradeAmountMaxPercent[kPopulationLevelCount] = {};
    SBalancingBeggars m_Beggars;
    SBalancingShipValues m_ShipValues;
    SBalancingTransporter m_Transporter;
    SBalancingMilitary m_Military;
    SBalancingThunderstorm m_Thunderstorm;
    SBalancingSandstorm m_Sandstorm;
    // Game set-up, achievements, appearance, sound and limits.
    SBalancingEndlessGamePreset m_EndlessGamePresets[kGameDifficultyPresetCount];
    SBalancingGameCreateParameters m_GameCreateParameters;
    std::vector<SBalancingTotalAchievement> m_TotalAchievements;
    std::vector<SBalancingGameAchievement> m_GameAchievements;
    SBalancingMusicLists m_MusicLists;
    SBalancingTournament m_Tournament;
    SBalancingEventAmbients m_EventAmbients;
    SBalancingDifficultyPoints m_DifficultyPoints;
    std::vector<SBalancingMetaAchievement> m_MetaAchievements;
    std::vector<SBalancingPlayerPortrait> m_PlayerPortraits;
    std::vector<SBalancingPlayerColor> m_PlayerColors;
    std::vector<SBalancingPlayerEmblem> m_PlayerEmblems;
    std::vector<SBalancingPlayerOrnament> m_PlayerOrnaments;
    int64 m_EscortGroupRadius = 0;
    int64 m_EscortGroupWalkResponse = 0;
    int64 m_EscortGroupAttackCancel = 0;
    SBalancingGlobalSounds m_GlobalSounds;
    SBalancingItemTargetCategory m_ItemTargetCategories[kUpgradeTargetCount];
    int64 m_PatrolEnemyWatchDist = 0;
    int64 m_PatrolEnemyFollowDist = 0;
    int64 m_PatrolHelpDist = 0;
    std::vector<int32> m_OrientTitles;
    SBalancingInGameAudioFeedback m_InGameAudioFeedback;
    std::vector<SBalancingMedal> m_Medals;
    std::vector<SBalancingTitle> m_Titles;
    std::vector<int32> m_CheckBuildmenuGuids;
    int32 m_QuestPoints[kQuestDifficultyCount] = {};
    SBalancingEffectConfig m_EffectConfig[kSpecialImpactCount];
    SBalancingMaxMorale m_MaxMorale[kPopulationLevelCount];
    int32 m_MaxCSPsPerWorldSize[kWorldSizeCount] = {};
    int32 m_GroupSelectionInterval = 0;
};
