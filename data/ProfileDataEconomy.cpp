/*
 * Reads six groups that steer how a computer character builds, trades wares and ships, researches
 * and uses items. All follow one path: Serialize calls CopyFromDefaults, which takes over the
 * matching defaults group or clears the object, and then each key that is present replaces one
 * value. Tables of names turn products, population levels, budget categories and item types into
 * array positions. Only the building group has records with a template, the bank books, and so it
 * alone keeps part of its old state when it is cleared.
 */
#include "data/ProfileDataEconomy.h"

#include <algorithm>
#include <iterator>

using namespace ProfileDataRead;
using DefinitionRead::Enum;
using DefinitionRead::Flag;
using DefinitionRead::Int;

// Takes over the defaults group whole, bank books included, or clears all but the bank books.
// Those need care only in the second case, as a new object would bring empty ones.
void CProfileDataBuild::CopyFromDefaults()
{
    if (const CProfileDataBuild* defaults = FindDefaultsGroup<CProfileDataBuild>()) {
        *this = *defaults;
        // Leaving here is essential: falling through would replace the values just copied with
        // those of an empty object.
        return;
    }
    // The bank books have a template: they keep their state until Serialize fills them.
    CProfileDataBuild fresh(GetContainer());
    // Saves the books into the new object before the assignment overwrites them here. The object
    // is built on this group's own container so that the group stays with its owner.
    std::copy(std::begin(m_BankBooks), std::end(m_BankBooks), fresh.m_BankBooks);
    *this = fresh;
}

// Runs in two layers, inherited values first and the profile's keys second. The order among the
// keys does not affect the result, since each call fills a different member.
bool CProfileDataBuild::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ColonizeDelayTime", m_ColonizeDelayTime);
    Flag(ar, "Resoluteness", m_Resoluteness);
    Flag(ar, "LimitToPlayer", m_LimitToPlayer);
    // Its positions are the population levels that MaxCivilizationLevel and NomadStartLevel also
    // use, because all of them go through PopulationLevelTable. A level read as index 2 belongs to
    // entry 2 of this array.
    ValueArray(ar, "ResidentByLevel", m_ResidentByLevel, PopulationLevelTable());
    Enum(ar, "MaxCivilizationLevel", m_MaxCivilizationLevel, PopulationLevelTable());
    Int(ar, "ResidentUpgradeCount", m_ResidentUpgradeCount);
    Int(ar, "UpgradeDelayTime", m_UpgradeDelayTime);
    Int(ar, "BuildingSpeed", m_BuildingSpeed);
    Enum(ar, "NomadStartLevel", m_NomadStartLevel, PopulationLevelTable());
    ValueArray(ar, "NomadbyLevel", m_NomadbyLevel, PopulationLevelTable());
    Int(ar, "StartMarkethouseCount", m_StartMarkethouseCount);
    Int(ar, "TowersPerLevel", m_TowersPerLevel);
    // Naming a few products is not a small correction to the defaults: the array is zeroed once
    // its element is present. With defaults of 3 everywhere and a profile that lists one product
    // with 4, that product gets 4 and the others 0.
    ValueArray(ar, "Overproductionfactor", m_Overproductionfactor, ProductTable());
    ValueArray(ar, "MaxOverproductionfactor", m_MaxOverproductionfactor, ProductTable());
    Int(ar, "StopProductionValue", m_StopProductionValue);
    Flag(ar, "CheatResources", m_CheatResources);
    // One record per budget category. When the container has no defaults container the records
    // start from the bank book template, otherwise from what CopyFromDefaults left in place.
    RecordArray(ar, "BankBooks", m_BankBooks, BudgetCategoryTable(), GetProfileTemplates().m_BankBook,
        HasNoDefaultsContainer(), [](CInOut& inner, ProfileBankBook& book) { Keys(inner, book); });
    Int(ar, "TaxMultiplier", m_TaxMultiplier);
    ValueArray(ar, "TransportRouteProductPriority", m_TransportRouteProductPriority, ProductTable());
    Int(ar, "MinCapitalStock", m_MinCapitalStock);
    Int(ar, "SpecialPatternList", m_SpecialPatternList);
    Int(ar, "KontorRebuildDelay", m_KontorRebuildDelay);
    Int(ar, "MarketHouseRebuildDelay", m_MarketHouseRebuildDelay);
    Int(ar, "MinWareStock", m_MinWareStock);
    Int(ar, "MinWareIntervall", m_MinWareIntervall);
    Int(ar, "MinWareAddition", m_MinWareAddition);
    Flag(ar, "IslandDetectionNeutralBuilding", m_IslandDetectionNeutralBuilding);
    ValueArray(ar, "DecorationPerLevel", m_DecorationPerLevel, PopulationLevelTable());
    Flag(ar, "IsBeautyBuilder", m_IsBeautyBuilder);
    Flag(ar, "IsConceptBuilder", m_IsConceptBuilder);
    Int(ar, "RepairTowerCount", m_RepairTowerCount);
    return true;
}

// There are no template records in this group, so clearing it is a plain assignment from a new
// object and nothing has to be carried over.
void CProfileDataTrade::CopyFromDefaults()
{
    if (const CProfileDataTrade* defaults = FindDefaultsGroup<CProfileDataTrade>()) {
        *this = *defaults;
        return;
    }
    *this = CProfileDataTrade(GetContainer());
}

// If the defaults hold BuyPrice 90 and SellPrice 110 and the profile gives only SellPrice 130, the
// group ends with 90 and 130. Reading the same profile again gives the same pair, because the
// defaults are restored first.
bool CProfileDataTrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "TradeWilling", m_TradeWilling);
    Int(ar, "BuyPrice", m_BuyPrice);
    Int(ar, "SellPrice", m_SellPrice);
    Int(ar, "AllyBuyPrice", m_AllyBuyPrice);
    Int(ar, "AllySellPrice", m_AllySellPrice);
    ValueArray(ar, "ProductPricePriority", m_ProductPricePriority, ProductTable());
    Int(ar, "IndependentSlotCount", m_IndependentSlotCount);
    Int(ar, "ProductSellAmount", m_ProductSellAmount);
    ValueArray(ar, "PreferredSellWares", m_PreferredSellWares, ProductTable());
    // Stores only which products are members, while PreferredSellWares above keeps a number for
    // each product. Both use ProductTable, so a product has the same index in each.
    NameSet(ar, "PreferredWares", m_PreferredWares, ProductTable());
    Int(ar, "PreferredWareSellPrice", m_PreferredWareSellPrice);
    Int(ar, "PreferredWarePriority", m_PreferredWarePriority);
    Int(ar, "DeniedWarePriority", m_DeniedWarePriority);
    Int(ar, "PriceRegionIntervall", m_PriceRegionIntervall);
    Int(ar, "ItemBuyPrice", m_ItemBuyPrice);
    Int(ar, "ItemSellPrice", m_ItemSellPrice);
    Int(ar, "SellSlotCount", m_SellSlotCount);
    Int(ar, "PassiveTradeCooldown", m_PassiveTradeCooldown);
    Int(ar, "ActiveTradeDelayTime", m_ActiveTradeDelayTime);
    Int(ar, "MaxActiveTradeCount", m_MaxActiveTradeCount);
    Int(ar, "MaxTradeAmount", m_MaxTradeAmount);
    Int(ar, "MinPassiveSellAmount", m_MinPassiveSellAmount);
    return true;
}

// The temporary is given the current container, as a group always needs its owner to find the
// defaults on the next read.
void CProfileDataShipTrade::CopyFromDefaults()
{
    if (const CProfileDataShipTrade* defaults = FindDefaultsGroup<CProfileDataShipTrade>()) {
        *this = *defaults;
        return;
    }
    *this = CProfileDataShipTrade(GetContainer());
}

bool CProfileDataShipTrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ShipPool", m_ShipPool);
    // Omitting the whole element keeps the inherited counts; including it with some levels left
    // out sets those levels to zero.
    ValueArray(ar, "ShipCountPerLevel", m_ShipCountPerLevel, PopulationLevelTable());
    Int(ar, "ShipSellCooldown", m_ShipSellCooldown);
    Int(ar, "ShipBuyPricePercentage", m_ShipBuyPricePercentage);
    Int(ar, "ShipSellPricePercentage", m_ShipSellPricePercentage);
    Flag(ar, "SellShipsPlayerAlreadyOwns", m_SellShipsPlayerAlreadyOwns);
    Flag(ar, "ShipTradeEnabled", m_ShipTradeEnabled);
    Flag(ar, "CheckShipLimit", m_CheckShipLimit);
    return true;
}

void CProfileDataBuyShips::CopyFromDefaults()
{
    if (const CProfileDataBuyShips* defaults = FindDefaultsGroup<CProfileDataBuyShips>()) {
        *this = *defaults;
        return;
    }
    *this = CProfileDataBuyShips(GetContainer());
}

// Both values are optional. A profile that has the group with neither key ends up with exactly the
// state CopyFromDefaults left.
bool CProfileDataBuyShips::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Flag(ar, "BuyCorsairShips", m_BuyCorsairShips);
    Int(ar, "MaxBuyShipPricePercentage", m_MaxBuyShipPricePercentage);
    return true;
}

void CProfileDataResearch::CopyFromDefaults()
{
    if (const CProfileDataResearch* defaults = FindDefaultsGroup<CProfileDataResearch>()) {
        *this = *defaults;
        return;
    }
    *this = CProfileDataResearch(GetContainer());
}

// Even with a single value the reset is needed: without it, a second read from a profile lacking
// ResearchSpeed would keep the number of the first.
bool CProfileDataResearch::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ResearchSpeed", m_ResearchSpeed);
    return true;
}

void CProfileDataItemUsage::CopyFromDefaults()
{
    if (const CProfileDataItemUsage* defaults = FindDefaultsGroup<CProfileDataItemUsage>()) {
        *this = *defaults;
        return;
    }
    *this = CProfileDataItemUsage(GetContainer());
}

bool CProfileDataItemUsage::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Indexed by item type, so a new item type needs a name in ItemTypeTable before a profile can
    // give it a priority.
    ValueArray(ar, "ItemPriorities", m_ItemPriorities, ItemTypeTable());
    // Keys are looked up exactly as spelled here. Changing the spelling of the string makes the
    // call look for another key, and data written with this one would then leave the inherited
    // value in place.
    Int(ar, "BuyItemInvervall", m_BuyItemInvervall);
    Int(ar, "UseItemIntervall", m_UseItemIntervall);
    Int(ar, "UseWhiteFlagPercentage", m_UseWhiteFlagPercentage);
    return true;
}
