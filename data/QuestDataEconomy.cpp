/*
 * Fills the economy groups from a definition, one Serialize per group, all with the same two
 * steps. CopyFromDefaults first puts the whole object into its starting state, either a copy of
 * the defaults group or zeroes, and the readers then write the definition's own values over it.
 * The order matters: a copy made after the reads would wipe out what was just read. No reader's
 * outcome is checked, so each Serialize returns true whatever the element contains.
 */
#include "data/QuestDataEconomy.h"

#include <utility>

using DefinitionRead::Enum;
using DefinitionRead::Fixed;
using DefinitionRead::Flag;
using DefinitionRead::Int;
using DefinitionRead::String;
using QuestDataRead::NamedArray;

bool CQuestDataEconomyPreconditions::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // The array is zeroed once its element is present, so levels from the template do not survive
    // beside the definition's own. If the template sets levels 0 and 2 and the definition names
    // only level 1, levels 0 and 2 end up as 0.
    NamedArray(ar, "TaxScrewPerLevel", m_TaxScrewPerLevel, PopulationLevelTable());
    Flag(ar, "UpgradeImpossibleBecauseOfTaxes", m_UpgradeImpossibleBecauseOfTaxes);
    Int(ar, "FullWarehouseSlotsNeeded", m_FullWarehouseSlotsNeeded);
    Int(ar, "TaxScrew", m_TaxScrew);
    return true;
}

bool CQuestDataFarmConnection::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "FarmsWithoutFarmfieldsNeeded", m_FarmsWithoutFarmfieldsNeeded);
    Int(ar, "RadiusFarmsWithoutResourceNeeded", m_RadiusFarmsWithoutResourceNeeded);
    Int(ar, "FarmsWithoutFertilityNeeded", m_FarmsWithoutFertilityNeeded);
    Int(ar, "OverloadedFactoriesNeeded", m_OverloadedFactoriesNeeded);
    return true;
}

bool CQuestDataGetFeatures::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // The file holds a name, and the member receives its index in FactionTable, so reordering that
    // table changes what stored indexes mean.
    Enum(ar, "FeatureNation", m_FeatureNation, FactionTable());
    return true;
}

bool CQuestDataNeededMoney::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "NeededMoneyMin", m_NeededMoneyMin);
    Int(ar, "NeededMoneyMax", m_NeededMoneyMax);
    return true;
}

bool CQuestDataSelectObjectQuest::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ObjectToSelect", m_ObjectToSelect);
    Flag(ar, "MainIslandOnly", m_MainIslandOnly);
    Flag(ar, "PlayerObjectsOnly", m_PlayerObjectsOnly);
    return true;
}

bool CQuestDataStreetConnection::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "BuildingWithoutWarehouseConnection", m_BuildingWithoutWarehouseConnection);
    Int(ar, "ResidenBuildingsWithoutMarketPlace", m_ResidenBuildingsWithoutMarketPlace);
    return true;
}

bool CQuestDataBuildObjects::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "BuildObjectCount", m_BuildObjectCount);
    Int(ar, "BuildObjectGUID", m_BuildObjectGUID);
    // The two start bounds are read independently of each other and of BuildObjectCount; no order
    // between them is enforced here.
    Int(ar, "ObjectCountAtStartMin", m_ObjectCountAtStartMin);
    Int(ar, "ObjectCountAtStartMax", m_ObjectCountAtStartMax);
    Flag(ar, "AtFirstTimeOnly", m_AtFirstTimeOnly);
    return true;
}

bool CQuestDataColonizeIsland::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "IslandsToColonize", m_IslandsToColonize);
    return true;
}

bool CQuestDataGetResidentLevel::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Shares its level table with TaxScrewPerLevel, so the same index means the same population
    // level in both arrays.
    NamedArray(ar, "ResidentsPerLevel", m_ResidentsPerLevel, PopulationLevelTable());
    Flag(ar, "CountResidentsGlobal", m_CountResidentsGlobal);
    return true;
}

bool CQuestDataGetResidents::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "ResidentsToGet", m_ResidentsToGet);
    return true;
}

bool CQuestDataNeededWares::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "NeededWaresCountMin", m_NeededWaresCountMin);
    Int(ar, "NeededWaresCountMax", m_NeededWaresCountMax);
    // Stored as an index into ProductTable, while the two counts before it are plain numbers.
    Enum(ar, "NeededWaresProduct", m_NeededWaresProduct, ProductTable());
    Flag(ar, "CheckAllIslands", m_CheckAllIslands);
    return true;
}

bool CQuestDataObjectInInfluence::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "InfluenceObjectGUID", m_InfluenceObjectGUID);
    Flag(ar, "ObjectNeedsStreet", m_ObjectNeedsStreet);
    Flag(ar, "ObjectNeedsInfluence", m_ObjectNeedsInfluence);
    return true;
}

bool CQuestDataTradeWares::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "TradeGoldAmount", m_TradeGoldAmount);
    Int(ar, "TradeHonour", m_TradeHonour);
    Int(ar, "MaxTradeLevel", m_MaxTradeLevel);
    return true;
}
