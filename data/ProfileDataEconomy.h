/*
 * Holds the economy settings of an AI profile as groups of plain values behind read-only getters.
 * The classes derive from CProfileData, take their container at construction and carry a GROUP_ID
 * that names their group there. There are no setters: values enter through Serialize or
 * CopyFromDefaults, and the getters hand them out. Before either has run, the numbers and flags
 * declared here read 0 and false. Some getters check their index and answer 0 outside the range;
 * the others index the array directly and leave the range to the caller.
 */
#pragma once
// How a computer character builds its cities, trades goods and ships, buys
// ships, researches and uses items. Arrays by population level have 11
// entries, arrays by product 68, in their name tables' order.

#include "data/ProfileDataContainer.h"

// City building settings. Levels, products and bank books are three different kinds of index into
// this one object, yet all are plain int32, so the compiler can't catch a mix-up.
class CProfileDataBuild : public CProfileData {
public:
    // Being static constexpr, the id can be had from the type alone, without an object.
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_BUILD;
    // Explicit, so a container pointer never turns into a group by implicit conversion. The
    // pointer goes to the base class, and the members start as declared below.
    explicit CProfileDataBuild(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetColonizeDelayTime() const { return m_ColonizeDelayTime; }
    bool GetResoluteness() const { return m_Resoluteness; }
    bool GetLimitToPlayer() const { return m_LimitToPlayer; }
    // 0 for a level outside 0..10 (as NomadbyLevel).
    int32 GetResidentByLevel(int32 level) const
    {
        // The lower bound is tested first and && stops there, so a negative level never reaches
        // the array. Level 10 gives the last entry, while 11 or -1 gives 0. A caller can't tell
        // that 0 from a stored 0.
        return level >= 0 && level < kPopulationLevelCount ? m_ResidentByLevel[level] : 0;
    }
    int32 GetMaxCivilizationLevel() const { return m_MaxCivilizationLevel; }
    int32 GetResidentUpgradeCount() const { return m_ResidentUpgradeCount; }
    int32 GetUpgradeDelayTime() const { return m_UpgradeDelayTime; }
    int32 GetBuildingSpeed() const { return m_BuildingSpeed; }
    int32 GetNomadStartLevel() const { return m_NomadStartLevel; }
    int32 GetNomadbyLevel(int32 level) const
    {
        return level >= 0 && level < kPopulationLevelCount ? m_NomadbyLevel[level] : 0;
    }
    int32 GetStartMarkethouseCount() const { return m_StartMarkethouseCount; }
    int32 GetTowersPerLevel() const { return m_TowersPerLevel; }
    // Indexed without a check: product has to be 0 to 67. The factor and its maximum for one
    // product sit at the same index in two separate arrays.
    int32 GetOverproductionfactor(int32 product) const { return m_Overproductionfactor[product]; }
    int32 GetMaxOverproductionfactor(int32 product) const { return m_MaxOverproductionfactor[product]; }
    int32 GetStopProductionValue() const { return m_StopProductionValue; }
    bool GetCheatResources() const { return m_CheatResources; }
    // Bank book index 0 to 3 (BudgetCategory names).
    const ProfileBankBook& GetBankBook(int32 book) const { return m_BankBooks[book]; }
    int32 GetTaxMultiplier() const { return m_TaxMultiplier; }
    int32 GetTransportRouteProductPriority(int32 product) const { return m_TransportRouteProductPriority[product]; }
    int32 GetMinCapitalStock() const { return m_MinCapitalStock; }
    int32 GetSpecialPatternList() const { return m_SpecialPatternList; }
    int32 GetKontorRebuildDelay() const { return m_KontorRebuildDelay; }
    int32 GetMarketHouseRebuildDelay() const { return m_MarketHouseRebuildDelay; }
    int32 GetMinWareStock() const { return m_MinWareStock; }
    int32 GetMinWareIntervall() const { return m_MinWareIntervall; }
    int32 GetMinWareAddition() const { return m_MinWareAddition; }
    bool GetIslandDetectionNeutralBuilding() const { return m_IslandDetectionNeutralBuilding; }
    // Unlike the resident and nomad lookups, this one has no range test, so the caller must hold
    // the level within 0 to 10.
    int32 GetDecorationPerLevel(int32 level) const { return m_DecorationPerLevel[level]; }
    bool GetIsBeautyBuilder() const { return m_IsBeautyBuilder; }
    bool GetIsConceptBuilder() const { return m_IsConceptBuilder; }
    int32 GetRepairTowerCount() const { return m_RepairTowerCount; }

private:
    int32 m_ColonizeDelayTime = 0;
    bool m_Resoluteness = false;
    bool m_LimitToPlayer = false;
    // The empty braces set all 11 entries to 0; without them a new group could hold indeterminate
    // numbers until it is filled.
    int32 m_ResidentByLevel[kPopulationLevelCount] = {};
    int32 m_MaxCivilizationLevel = 0;
    int32 m_ResidentUpgradeCount = 0;
    int32 m_UpgradeDelayTime = 0;
    int32 m_BuildingSpeed = 0;
    int32 m_NomadStartLevel = 0;
    int32 m_NomadbyLevel[kPopulationLevelCount] = {};
    int32 m_StartMarkethouseCount = 0;
    int32 m_TowersPerLevel = 0;
    int32 m_Overproductionfactor[kProductCount] = {};
    int32 m_MaxOverproductionfactor[kProductCount] = {};
    int32 m_StopProductionValue = 0;
    bool m_CheatResources = false;
    // No initialiser here: what a new bank book holds comes from ProfileBankBook itself.
    ProfileBankBook m_BankBooks[kBudgetCategoryCount];
    int32 m_TaxMultiplier = 0;
    int32 m_TransportRouteProductPriority[kProductCount] = {};
    int32 m_MinCapitalStock = 0;
    int32 m_SpecialPatternList = 0;
    int32 m_KontorRebuildDelay = 0;
    int32 m_MarketHouseRebuildDelay = 0;
    int32 m_MinWareStock = 0;
    int32 m_MinWareIntervall = 0;
    int32 m_MinWareAddition = 0;
    bool m_IslandDetectionNeutralBuilding = false;
    int32 m_DecorationPerLevel[kPopulationLevelCount] = {};
    bool m_IsBeautyBuilder = false;
    bool m_IsConceptBuilder = false;
    int32 m_RepairTowerCount = 0;
};

// Trading settings. The general prices come as four separate values, and preferred wares and items
// have price values of their own. Nothing here combines them, so the reader picks the getter that
// fits the deal.
class CProfileDataTrade : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_TRADE;
    explicit CProfileDataTrade(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetTradeWilling() const { return m_TradeWilling; }
    // Price percentages; -1 stands for 100 at the readers.
    int32 GetBuyPrice() const { return m_BuyPrice; }
    int32 GetSellPrice() const { return m_SellPrice; }
    int32 GetAllyBuyPrice() const { return m_AllyBuyPrice; }
    int32 GetAllySellPrice() const { return m_AllySellPrice; }
    int32 GetProductPricePriority(int32 product) const { return m_ProductPricePriority[product]; }
    int32 GetIndependentSlotCount() const { return m_IndependentSlotCount; }
    int32 GetProductSellAmount() const { return m_ProductSellAmount; }
    int32 GetPreferredSellWares(int32 product) const { return m_PreferredSellWares[product]; }
    // Returned by value, so a caller gets its own set object. This is one set for the whole group,
    // whereas GetPreferredSellWares looks up a number for each product.
    ProfileProductSet GetPreferredWares() const { return m_PreferredWares; }
    int32 GetPreferredWareSellPrice() const { return m_PreferredWareSellPrice; }
    int32 GetPreferredWarePriority() const { return m_PreferredWarePriority; }
    int32 GetDeniedWarePriority() const { return m_DeniedWarePriority; }
    int32 GetPriceRegionIntervall() const { return m_PriceRegionIntervall; }
    int32 GetItemBuyPrice() const { return m_ItemBuyPrice; }
    int32 GetItemSellPrice() const { return m_ItemSellPrice; }
    int32 GetSellSlotCount() const { return m_SellSlotCount; }
    int32 GetPassiveTradeCooldown() const { return m_PassiveTradeCooldown; }
    int32 GetActiveTradeDelayTime() const { return m_ActiveTradeDelayTime; }
    int32 GetMaxActiveTradeCount() const { return m_MaxActiveTradeCount; }
    int32 GetMaxTradeAmount() const { return m_MaxTradeAmount; }
    int32 GetMinPassiveSellAmount() const { return m_MinPassiveSellAmount; }

private:
    int32 m_TradeWilling = 0;
    // A new group starts at 0, which is different from the -1 that stands for 100. The getters
    // pass either one on unchanged, so the translation stays with the reader.
    int32 m_BuyPrice = 0;
    int32 m_SellPrice = 0;
    int32 m_AllyBuyPrice = 0;
    int32 m_AllySellPrice = 0;
    int32 m_ProductPricePriority[kProductCount] = {};
    int32 m_IndependentSlotCount = 0;
    int32 m_ProductSellAmount = 0;
    int32 m_PreferredSellWares[kProductCount] = {};
    ProfileProductSet m_PreferredWares;
    int32 m_PreferredWareSellPrice = 0;
    int32 m_PreferredWarePriority = 0;
    int32 m_DeniedWarePriority = 0;
    int32 m_PriceRegionIntervall = 0;
    int32 m_ItemBuyPrice = 0;
    int32 m_ItemSellPrice = 0;
    int32 m_SellSlotCount = 0;
    int32 m_PassiveTradeCooldown = 0;
    int32 m_ActiveTradeDelayTime = 0;
    int32 m_MaxActiveTradeCount = 0;
    int32 m_MaxTradeAmount = 0;
    int32 m_MinPassiveSellAmount = 0;
};

// Ship trading settings. Only the ship count varies by population level; the pool, prices,
// cooldown and switches are single values that hold at every level.
class CProfileDataShipTrade : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_SHIPTRADE;
    explicit CProfileDataShipTrade(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetShipPool() const { return m_ShipPool; }
    int32 GetShipCountPerLevel(int32 level) const { return m_ShipCountPerLevel[level]; }
    int32 GetShipSellCooldown() const { return m_ShipSellCooldown; }
    int32 GetShipBuyPricePercentage() const { return m_ShipBuyPricePercentage; }
    int32 GetShipSellPricePercentage() const { return m_ShipSellPricePercentage; }
    bool GetSellShipsPlayerAlreadyOwns() const { return m_SellShipsPlayerAlreadyOwns; }
    bool GetShipTradeEnabled() const { return m_ShipTradeEnabled; }
    bool GetCheckShipLimit() const { return m_CheckShipLimit; }

private:
    int32 m_ShipPool = 0;
    int32 m_ShipCountPerLevel[kPopulationLevelCount] = {};
    int32 m_ShipSellCooldown = 0;
    int32 m_ShipBuyPricePercentage = 0;
    int32 m_ShipSellPricePercentage = 0;
    bool m_SellShipsPlayerAlreadyOwns = false;
    // Starts false, so a group that has not been filled reports ship trade as disabled.
    bool m_ShipTradeEnabled = false;
    bool m_CheckShipLimit = false;
};

// Settings for buying ships, kept apart from CProfileDataShipTrade: the price limit here and the
// buy percentage there are independent values, and changing one leaves the other alone.
class CProfileDataBuyShips : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_BUYSHIPS;
    explicit CProfileDataBuyShips(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    bool GetBuyCorsairShips() const { return m_BuyCorsairShips; }
    int32 GetMaxBuyShipPricePercentage() const { return m_MaxBuyShipPricePercentage; }

private:
    bool m_BuyCorsairShips = false;
    int32 m_MaxBuyShipPricePercentage = 0;
};

// Loaded and kept; nothing in the game reads it yet.
class CProfileDataResearch : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_RESEARCH;
    explicit CProfileDataResearch(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetResearchSpeed() const { return m_ResearchSpeed; }

private:
    int32 m_ResearchSpeed = 0;
};

// Item settings. The priorities are looked up by item kind, while the intervals and the white flag
// percentage are single values for the whole group.
class CProfileDataItemUsage : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_ITEMUSAGE;
    explicit CProfileDataItemUsage(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Item kind index 0 to 66 (ItemType names); 0 for any other kind.
    int32 GetItemPriority(int32 kind) const
    {
        // Kind 66 is the last stored entry; 67 and -1 both give 0. That looks the same as a stored
        // priority of 0, so the result can't serve as a test for a valid kind.
        return kind >= 0 && kind < kItemTypeCount ? m_ItemPriorities[kind] : 0;
    }
    int32 GetBuyItemInvervall() const { return m_BuyItemInvervall; }
    int32 GetUseItemIntervall() const { return m_UseItemIntervall; }
    int32 GetUseWhiteFlagPercentage() const { return m_UseWhiteFlagPercentage; }

private:
    int32 m_ItemPriorities[kItemTypeCount] = {};
    int32 m_BuyItemInvervall = 0;
    int32 m_UseItemIntervall = 0;
    int32 m_UseWhiteFlagPercentage = 0;
};
