#pragma once
// The groups of what a building is for and what it costs: farms, their
// fields and norias; residences and public buildings; warehouses, shipyards,
// trading posts, walls and monuments; build and maintenance costs; hit
// points, repair, healing and disasters; influence, transport and item
// sockets; and the goods prices.
//
// Every value that feature upgrades change has only an upgraded getter, so
// no reader can forget the player's features. Lists and tables whose entries
// start from a class-level default offer that default through a static
// accessor, created on first use and kept for the whole run.

#include "data/PropertyData.h"
#include "data/UpgradedValue.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ZQString.h"

#include <vector>

// --- Farm, field and noria ----------------------------------------------------

class CPropertyDataFarm : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_FARM;

    explicit CPropertyDataFarm(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetFarmerGUID() const { return m_FarmerGUID; }
    int32 GetFarmFieldGUID() const { return m_FarmFieldGUID; }
    int32 GetFarmfieldCount() const { return m_FarmfieldCount; }
    // FertilityFromName index the island must offer.
    int32 GetFertility() const { return m_Fertility; }
    // Percent, meaningful from 0 to 99.
    int32 GetFarmfieldTolerance() const { return m_FarmfieldTolerance; }

private:
    int32 m_FarmerGUID = 0;
    int32 m_FarmFieldGUID = 0;
    int32 m_FarmfieldCount = 0;
    int32 m_Fertility = 0;
    int32 m_FarmfieldTolerance = 0;
};

class CPropertyDataFarmfield : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_FARMFIELD;

    explicit CPropertyDataFarmfield(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // FertilityFromName index of the crop.
    int32 GetFarmtype() const { return m_Farmtype; }
    int32 GetHarvestGUID() const { return m_HarvestGUID; }
    // GrowTypeFromName index.
    int32 GetGrowType() const { return m_GrowType; }

private:
    int32 m_Farmtype = 0;
    int32 m_HarvestGUID = 0;
    int32 m_GrowType = 0;
};

// One phase of a noria's watered area; times in milliseconds.
struct NoriaConfigRecord {
    int32 m_NoriaGrowTimePerTile = 0;
    int32 m_NoriaStartRadius = 0;
    int32 m_NoriaStartRadiusTime = 0;
    int32 m_NoriaEndRadius = 0;
    int32 m_NoriaTextureGUID = 0;
};

class CPropertyDataNoria : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_NORIA;
    // Phase indices of GetNoriaConfig.
    enum ENoriaPhase : int32 { PHASE_MOISTURE = 0, PHASE_GREEN = 1, PHASE_SATURATED = 2, PHASE_COUNT = 3 };

    explicit CPropertyDataNoria(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetNoriaTicksPerObject() const { return m_NoriaTicksPerObject; }
    // The record of phase 0-2; a zero record for any other index.
    const NoriaConfigRecord& GetNoriaConfig(int32 phase) const;
    int32 GetNoriaRefillCost() const { return m_NoriaRefillCost; }
    const std::vector<int32>& GetGreenObjects() const { return m_GreenObjects; }

    // The phase names, which name the children of "NoriaConfig".
    static const SEnumNameTable& NoriaPhaseTable();
    // Reads the five keys of one phase record in their order.
    static void SerializeNoriaConfig(CInOut& ar, NoriaConfigRecord& record);
    // The class-level record every reset phase takes.
    static NoriaConfigRecord& GetDefaultNoriaConfig();
    // The class-level GUID new "GreenObjects" entries start from.
    static int32& GetDefaultGreenObject();
    // The class-level block "Noria" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    int32 m_NoriaTicksPerObject = 0;
    NoriaConfigRecord m_NoriaConfig[PHASE_COUNT];
    int32 m_NoriaRefillCost = 0;
    std::vector<int32> m_GreenObjects;
};

// --- Residence and public building --------------------------------------------

class CPropertyDataResidenceBuilding : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_RESIDENCEBUILDING;

    explicit CPropertyDataResidenceBuilding(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The resident counts with the residence upgrades of the features applied.
    int32 GetMinResidentCount(const SFeatureList& features) const;
    int32 GetMaxResidentCount(const SFeatureList& features) const;
    int32 GetDowngradeGUID() const { return m_DowngradeGUID; }
    const CZQString& GetInfectionEffect() const { return m_InfectionEffect; }
    int32 GetFireFeedback() const { return m_FireFeedback; }
    int32 GetPlagueFeedback() const { return m_PlagueFeedback; }

private:
    int32 m_MinResidentCount = 0;
    int32 m_MaxResidentCount = 0;
    int32 m_DowngradeGUID = 0;
    CZQString m_InfectionEffect;
    int32 m_FireFeedback = 0;
    int32 m_PlagueFeedback = 0;
};

class CPropertyDataPublicBuilding : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_PUBLICBUILDING;

    explicit CPropertyDataPublicBuilding(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The efficiency for a population level 0-10, with the public building
    // upgrades of the same level applied; 0 for any other index.
    int32 GetBuildingDemandEfficiency(int32 level, const SFeatureList& features) const;
    // Bit i is demand category i (DemandCategoryFromName).
    uint32 GetBuildingDemandCategories() const { return m_BuildingDemandCategories; }
    // Whether the building serves category 0-12.
    bool HasBuildingDemandCategory(int32 category) const;
    // Alpha in the top byte, then red, green, blue.
    int32 GetBuildingDemandColor() const { return m_BuildingDemandColor; }
    // ResidentSatisfactionFromName index; 0 "none" means no cap.
    int32 GetBuildingDemandMoralCap() const { return m_BuildingDemandMoralCap; }

private:
    int32 m_BuildingDemandEfficiency[kPopulationLevelCount] = {};
    uint32 m_BuildingDemandCategories = 0;
    int32 m_BuildingDemandColor = 0;
    int32 m_BuildingDemandMoralCap = 0;
};

// --- Warehouse, shipyard, trading post, wall and monument ---------------------

class CPropertyDataWarehouse : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_WAREHOUSE;

    explicit CPropertyDataWarehouse(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The capacity with the warehouse upgrades of the features applied.
    int32 GetCapacity(const SFeatureList& features) const;
    int32 GetPassiveTradeSlots() const { return m_PassiveTradeSlots; }
    bool GetCanTradeWithShip() const { return m_CanTradeWithShip; }
    // 20.12 world units.
    int64 GetTradeMouseRadius() const { return m_TradeMouseRadius; }

private:
    int32 m_Capacity = 0;
    int32 m_PassiveTradeSlots = 0;
    bool m_CanTradeWithShip = false;
    int64 m_TradeMouseRadius = 0;
};

// One ship a shipyard can build.
struct AssortmentEntry {
    int32 m_ShipGUID = 0;
    int32 m_ProductionTime = 0;
    int32 m_TooltipGUID = 0;
};

class CPropertyDataShipProduction : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_SHIPPRODUCTION;

    explicit CPropertyDataShipProduction(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The ships in menu order.
    const std::vector<AssortmentEntry>& GetAssortment() const { return m_Assortment; }
    int32 GetAssemblyPointGUID() const { return m_AssemblyPointGUID; }

    // Reads the three keys of one entry.
    static void SerializeAssortmentEntry(CInOut& ar, AssortmentEntry& entry);
    // The class-level entry new list entries start from.
    static AssortmentEntry& GetDefaultAssortmentEntry();
    // The class-level block "ShipProduction" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    std::vector<AssortmentEntry> m_Assortment;
    int32 m_AssemblyPointGUID = 0;
};

class CPropertyDataThirdPartyTrade : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_THIRDPARTYTRADE;

    explicit CPropertyDataThirdPartyTrade(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // 0 means no trade.
    int32 GetTradeUnit() const { return m_TradeUnit; }
    // Milliseconds of game time.
    int32 GetTradeCooldown() const { return m_TradeCooldown; }
    // Script module told of each trade; empty for none.
    const CZQString& GetTradeEventModule() const { return m_TradeEventModule; }

private:
    int32 m_TradeUnit = 0;
    int32 m_TradeCooldown = 0;
    CZQString m_TradeEventModule;
};

// No keys: an asset that holds the group is a wall.
class CPropertyDataWall : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_WALL;

    explicit CPropertyDataWall(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override {}
};

class CPropertyDataMonument : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_MONUMENT;

    explicit CPropertyDataMonument(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetProfile() const { return m_Profile; }
    // Empty for none.
    const CZQString& GetConstructionRecord() const { return m_ConstructionRecord; }
    // TriggerEventFromName indices.
    int32 GetStartedTrigger() const { return m_StartedTrigger; }
    int32 GetFinishedTrigger() const { return m_FinishedTrigger; }
    int32 GetFinishedBonus() const { return m_FinishedBonus; }
    int32 GetProgressTooltipp() const { return m_ProgressTooltipp; }

private:
    int32 m_Profile = 0;
    CZQString m_ConstructionRecord;
    int32 m_StartedTrigger = 0;
    int32 m_FinishedTrigger = 0;
    int32 m_FinishedBonus = 0;
    int32 m_ProgressTooltipp = 0;
};

// --- Build and maintenance costs ----------------------------------------------

class CPropertyDataBuildCost : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_BUILDCOST;

    explicit CPropertyDataBuildCost(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The costs with the cost upgrades of the features applied.
    int32 GetMoneyCost(const SFeatureList& features) const;
    int32 GetHonorCost(const SFeatureList& features) const;
    // The cost of goods 0-67, with the per-goods build cost upgrades
    // applied; 0 for any other index.
    int32 GetProductCost(int32 product, const SFeatureList& features) const;
    // IntermediateLevelFromName index.
    int32 GetNeedsIntermediateLevel() const { return m_NeedsIntermediatelevel; }
    // 0 for none.
    int32 GetNeedsGUID() const { return m_NeedsGUID; }
    bool GetIsAchievable() const { return m_IsAchievable; }
    int32 GetToolTipAddGUID() const { return m_ToolTipAddGUID; }
    int32 GetToolTipAddCount() const { return m_ToolTipAddCount; }

private:
    int32 m_MoneyCost = 0;
    int32 m_HonorCost = 0;
    int32 m_ProductCost[kProductCount] = {};
    int32 m_NeedsIntermediatelevel = 0;
    int32 m_NeedsGUID = 0;
    bool m_IsAchievable = false;
    int32 m_ToolTipAddGUID = 0;
    int32 m_ToolTipAddCount = 0;
};

class CPropertyDataMaintenanceCost : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_MAINTENANCECOST;

    explicit CPropertyDataMaintenanceCost(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The running costs in 20.12, with the cost upgrades applied in 20.12.
    int64 GetActiveCost(const SFeatureList& features) const;
    int64 GetInactiveCost(const SFeatureList& features) const;
    // MaintenanceTypeFromName index.
    int32 GetMaintenanceType() const { return m_MaintenanceType; }

private:
    int32 m_ActiveCost = 0;
    int32 m_InactiveCost = 0;
    int32 m_MaintenanceType = 0;
};

// --- Hit points, repair, healing and disasters --------------------------------

class CPropertyDataHitpoints : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_HITPOINTS;

    explicit CPropertyDataHitpoints(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The maximum with the hit point upgrades of the features applied.
    int32 GetMaxHitpoints(const SFeatureList& features) const;
    bool GetInvulnerable() const { return m_Invulnerable; }
    // Percent; 0 stands for 50, negative for never.
    int32 GetBurnThresholdPercentage() const { return m_BurnThresholdPercentage; }
    bool GetCallForFeedbackUnits() const { return m_CallForFeedbackUnits; }
    bool GetShowIngameMessage() const { return m_ShowIngameMessage; }
    // Milliseconds of game time.
    int32 GetIngameMessageDelayDamage() const { return m_IngameMessageDelayDamage; }
    int32 GetIngameMessageDelayRegeneration() const { return m_IngameMessageDelayRegeneration; }
    const CZQString& GetFireEffect() const { return m_FireEffect; }
    const CZQString& GetSmokeEffect() const { return m_SmokeEffect; }
    int32 GetFireDamagePerMinute() const { return m_FireDamagePerMinute; }
    // Milliseconds of game time.
    int32 GetOnDamageRepairDelay() const { return m_OnDamageRepairDelay; }
    bool GetCallFirefighter() const { return m_CallFirefighter; }
    int32 GetFireDamageIncreasePercentage() const { return m_FireDamageIncreasePercentage; }
    // Milliseconds of game time; 0 or less: the damage does not grow.
    int32 GetFireDamageIncreaseInterval() const { return m_FireDamageIncreaseInterval; }
    int32 GetStartFireValue() const { return m_StartFireValue; }
    bool GetIsWall() const { return m_IsWall; }

private:
    int32 m_MaxHitpoints = 0;
    bool m_Invulnerable = false;
    int32 m_BurnThresholdPercentage = 0;
    bool m_CallForFeedbackUnits = false;
    bool m_ShowIngameMessage = false;
    int32 m_IngameMessageDelayDamage = 0;
    int32 m_IngameMessageDelayRegeneration = 0;
    CZQString m_FireEffect;
    CZQString m_SmokeEffect;
    int32 m_FireDamagePerMinute = 0;
    int32 m_OnDamageRepairDelay = 0;
    bool m_CallFirefighter = false;
    int32 m_FireDamageIncreasePercentage = 0;
    int32 m_FireDamageIncreaseInterval = 0;
    int32 m_StartFireValue = 0;
    bool m_IsWall = false;
};

class CPropertyDataRepairShips : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_REPAIRSHIPS;

    explicit CPropertyDataRepairShips(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // With the ship repair upgrades of the features applied.
    int32 GetHealingPointsPerMinute(const SFeatureList& features) const;
    int32 GetRepairRadius(const SFeatureList& features) const;
    int32 GetSelfHealingPointsPerMinute(const SFeatureList& features) const;
    // No upgrade applies.
    int32 GetRepairBuildingsPointsPerMinute() const { return m_RepairBuildingsPointsPerMinute; }

private:
    int32 m_HealingPointsPerMinute = 0;
    int32 m_RepairRadius = 0;
    int32 m_SelfHealingPointsPerMinute = 0;
    int32 m_RepairBuildingsPointsPerMinute = 0;
};

class CPropertyDataHealArmies : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_HEALARMIES;

    explicit CPropertyDataHealArmies(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // 20.12 percent per second.
    int64 GetHealPercentagePerSecond() const { return m_HealPercentagePerSecond; }
    int32 GetHealRadius() const { return m_HealRadius; }

private:
    int64 m_HealPercentagePerSecond = 0;
    int32 m_HealRadius = 0;
};

class CPropertyDataDisaster : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_DISASTER;

    explicit CPropertyDataDisaster(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // DisasterTypeFromName index.
    int32 GetDisasterType() const { return m_DisasterType; }
    // 20.12.
    int64 GetAmbientDistance() const { return m_AmbientDistance; }
    bool GetSendMessages() const { return m_SendMessages; }
    int32 GetDisasterSound() const { return m_DisasterSound; }

private:
    int32 m_DisasterType = 0;
    int64 m_AmbientDistance = 0;
    bool m_SendMessages = false;
    int32 m_DisasterSound = 0;
};

// --- Influence, transport and item sockets ------------------------------------

class CPropertyDataInfluence : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_INFLUENCE;

    explicit CPropertyDataInfluence(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The radius with the public building upgrades of the features applied.
    int32 GetInfluenceRadius(const SFeatureList& features) const;
    // Bit i is influence kind i (InfluenceRadiusTypeFromName), 5 bits.
    uint32 GetInfluenceRadiusTypes() const { return m_InfluenceRadiusTypes; }
    uint32 GetInfluenceRadiusTypesNeeded() const { return m_InfluenceRadiusTypesNeeded; }
    // Whether the object spreads kind 0-4.
    bool HasInfluenceRadiusType(int32 kind) const;
    // 0 or less for none.
    int32 GetInfluenceAssetNeeded() const { return m_InfluenceAssetNeeded; }

private:
    int32 m_InfluenceRadius = 0;
    uint32 m_InfluenceRadiusTypes = 0;
    uint32 m_InfluenceRadiusTypesNeeded = 0;
    int32 m_InfluenceAssetNeeded = 0;
};

class CPropertyDataTransport : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_TRANSPORT;

    explicit CPropertyDataTransport(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // With the transport upgrades of the features applied.
    int32 GetSlotCount(const SFeatureList& features) const;
    int32 GetSlotCapacity(const SFeatureList& features) const;
    bool GetPickup() const { return m_Pickup; }

private:
    int32 m_SlotCount = 0;
    int32 m_SlotCapacity = 0;
    bool m_Pickup = false;
};

class CPropertyDataItemContainer : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_ITEMCONTAINER;
    // Socket kinds are ItemCategoryFromName indices: "None" ... "Prestige".
    static constexpr int32 SOCKET_KIND_COUNT = kItemCategoryCount;

    explicit CPropertyDataItemContainer(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The socket count of kind 0-5; 0 for any other index.
    int32 GetSocketCount(int32 kind) const;

private:
    int32 m_SocketCounts[SOCKET_KIND_COUNT] = {};
};

// --- Prices -------------------------------------------------------------------

// The prices of one goods; the factors are percent.
struct ProductPriceRecord {
    int32 m_BaseGoldPrice = 0;
    int32 m_BaseHonourPrice = 0;
    int32 m_PassiveTradeBasePriceFactor = 0;
    int32 m_MinTradingPriceFactor = 0;
    int32 m_MaxTradingPriceFactor = 0;
};

class CPropertyDataPriceBalancing : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_PRICEBALANCING;

    explicit CPropertyDataPriceBalancing(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The record of goods 0-67; a zero record for any other index.
    const ProductPriceRecord& GetProductPrice(int32 product) const;
    // Seconds of game time.
    int32 GetPriceCalculatingInterval() const { return m_PriceCalculatingInterval; }
    // Thousandths.
    int32 GetDemandSupplyFactor() const { return m_DemandSupplyFactor; }
    // Percent.
    int32 GetHonourToGoldFactor() const { return m_HonourToGoldFactor; }
    int32 GetHitpointsToGoldFactor() const { return m_HitpointsToGoldFactor; }

    // Reads the five keys of one record.
    static void SerializeProductPrice(CInOut& ar, ProductPriceRecord& record);
    // The class-level record every reset goods record takes.
    static ProductPriceRecord& GetDefaultProductPrice();
    // The class-level block "PriceBalancing" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    ProductPriceRecord m_ProductPrices[kProductCount];
    int32 m_PriceCalculatingInterval = 0;
    int32 m_DemandSupplyFactor = 0;
    int32 m_HonourToGoldFactor = 0;
    int32 m_HitpointsToGoldFactor = 0;
};

class CPropertyDataTradingPrice : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_TRADINGPRICE;

    explicit CPropertyDataTradingPrice(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetBaseGoldPrice() const { return m_BaseGoldPrice; }
    int32 GetMinTradingPrice() const { return m_MinTradingPrice; }
    int32 GetMaxTradingPrice() const { return m_MaxTradingPrice; }

private:
    int32 m_BaseGoldPrice = 0;
    int32 m_MinTradingPrice = 0;
    int32 m_MaxTradingPrice = 0;
};
