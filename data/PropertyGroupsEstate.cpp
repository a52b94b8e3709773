/*
 * Loads the property groups for farms, fields, norias, residences, public buildings, warehouses,
 * shipyards, trade, walls and monuments. Serialize first calls CopyFromDefaults to lay down
 * inherited or reset values, then reads the group's own keys on top. Norias and ship production
 * also keep class-level default records in function-local statics, which ReadClassDefaults must
 * fill before the groups that build on them are read. Values that features can change are stored
 * raw and upgraded in the getters that take a feature list.
 */
#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"

// --- Farm ---------------------------------------------------------------------

void CPropertyDataFarm::CopyFromDefaults()
{
    // A parent group replaces the complete state of this one, so the resets below apply only when
    // none is found.
    if (const CPropertyDataFarm* parent = FindParentGroup<CPropertyDataFarm>()) {
        *this = *parent;
        return;
    }
    m_FarmerGUID = 0;
    m_FarmFieldGUID = 0;
    m_FarmfieldCount = 0;
    m_Fertility = 0;
    m_FarmfieldTolerance = 0;
}

bool CPropertyDataFarm::Serialize(CInOut& ar)
{
    // The base values go in first, since this call overwrites the members that the reads below
    // fill.
    CopyFromDefaults();
    PropertyRead::Int(ar, "FarmerGUID", m_FarmerGUID);
    PropertyRead::Int(ar, "FarmFieldGUID", m_FarmFieldGUID);
    PropertyRead::Int(ar, "FarmfieldCount", m_FarmfieldCount);
    // The fertility and the Farmtype of a farm field index the same table, so equal numbers name
    // the same entry and the two can be compared directly.
    PropertyRead::Enum(ar, "Fertility", m_Fertility, FertilityTable());
    PropertyRead::Int(ar, "FarmfieldTolerance", m_FarmfieldTolerance);
    return true;
}

// --- Farmfield ----------------------------------------------------------------

void CPropertyDataFarmfield::CopyFromDefaults()
{
    if (const CPropertyDataFarmfield* parent = FindParentGroup<CPropertyDataFarmfield>()) {
        *this = *parent;
        return;
    }
    m_Farmtype = 0;
    m_HarvestGUID = 0;
    m_GrowType = 0;
}

bool CPropertyDataFarmfield::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Enum(ar, "Farmtype", m_Farmtype, FertilityTable());
    PropertyRead::Int(ar, "HarvestGUID", m_HarvestGUID);
    PropertyRead::Enum(ar, "GrowType", m_GrowType, GrowTypeTable());
    return true;
}

// --- Noria --------------------------------------------------------------------

const SEnumNameTable& CPropertyDataNoria::NoriaPhaseTable()
{
    // The position of a name is its phase index: Moisture is 0, Green 1 and Saturated 2. The order
    // must match the use of m_NoriaConfig. If PHASE_COUNT grew without a new name here, the code
    // would still compile and the last pointer would be null.
    static const char* const s_Names[PHASE_COUNT] = {"Moisture", "Green", "Saturated"};
    static const SEnumNameTable s_Table = {"NoriaPhase", s_Names, PHASE_COUNT};
    return s_Table;
}

// Reads the keys of whichever element is current into the given record. ReadClassDefaults uses it
// for the class-wide record and Serialize for a single phase, so a key added here works in both
// places.
void CPropertyDataNoria::SerializeNoriaConfig(CInOut& ar, NoriaConfigRecord& record)
{
    PropertyRead::Int(ar, "NoriaGrowTimePerTile", record.m_NoriaGrowTimePerTile);
    PropertyRead::Int(ar, "NoriaStartRadius", record.m_NoriaStartRadius);
    PropertyRead::Int(ar, "NoriaStartRadiusTime", record.m_NoriaStartRadiusTime);
    PropertyRead::Int(ar, "NoriaEndRadius", record.m_NoriaEndRadius);
    PropertyRead::Int(ar, "NoriaTextureGUID", record.m_NoriaTextureGUID);
}

const NoriaConfigRecord& CPropertyDataNoria::GetNoriaConfig(int32 phase) const
{
    // Callers pass 0-2; anything else reads a zero record, not past the array.
    static const NoriaConfigRecord s_None;
    // PHASE_COUNT itself is already out of range. The fallback record is static because the method
    // returns a reference, which must outlive the call.
    return phase >= 0 && phase < PHASE_COUNT ? m_NoriaConfig[phase] : s_None;
}

NoriaConfigRecord& CPropertyDataNoria::GetDefaultNoriaConfig()
{
    // Shared by all norias in the process. ReadClassDefaults writes it through the returned
    // reference, and Serialize copies from it.
    static NoriaConfigRecord s_Record;
    return s_Record;
}

int32& CPropertyDataNoria::GetDefaultGreenObject()
{
    static int32 s_GUID = 0;
    return s_GUID;
}

void CPropertyDataNoria::ReadClassDefaults(CInOut& ar)
{
    // The keys stand directly in the inner elements, not per phase or item.
    if (ar.BeginElement("NoriaConfig")) {
        SerializeNoriaConfig(ar, GetDefaultNoriaConfig());
        ar.EndElement("NoriaConfig");
    }
    // Independent of the block above: either element may be absent, and its default then keeps the
    // value it had.
    if (ar.BeginElement("GreenObjects")) {
        PropertyRead::Int(ar, "guid", GetDefaultGreenObject());
        ar.EndElement("GreenObjects");
    }
}

void CPropertyDataNoria::CopyFromDefaults()
{
    // The assignment includes the phase records and the list of green objects, so both are
    // inherited along with the plain numbers.
    if (const CPropertyDataNoria* parent = FindParentGroup<CPropertyDataNoria>()) {
        *this = *parent;
        return;
    }
    // The phases and the list stay as they are: zero and empty on a new group.
    m_NoriaTicksPerObject = 0;
    m_NoriaRefillCost = 0;
}

bool CPropertyDataNoria::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "NoriaTicksPerObject", m_NoriaTicksPerObject);
    // For a group that counts as property defaults, the class record replaces whatever
    // CopyFromDefaults left in the phases. This has to happen before the table is read, or it
    // would wipe the phases just loaded.
    if (IsPropertyDefaults()) {
        for (NoriaConfigRecord& phase : m_NoriaConfig) {
            phase = GetDefaultNoriaConfig();
        }
    }
    // A phase that the element does not name takes the class default, not
    // the inherited record.
    PropertyRead::DefaultedTable(ar, "NoriaConfig", NoriaPhaseTable(), m_NoriaConfig, GetDefaultNoriaConfig(),
                                 [](CInOut& table, const char* phaseName, NoriaConfigRecord& phase) {
                                     // The phase name is itself the element name, so an element
                                     // "Green" fills the record with index 1. If the element is
                                     // missing, this callback leaves the record as it was handed
                                     // in.
                                     if (table.BeginElement(phaseName)) {
                                         SerializeNoriaConfig(table, phase);
                                         table.EndElement(phaseName);
                                     }
                                 });
    PropertyRead::Int(ar, "NoriaRefillCost", m_NoriaRefillCost);
    // The lower-case key is the one ReadClassDefaults uses for this list; keep the two spellings
    // the same.
    PropertyRead::List(ar, "GreenObjects", m_GreenObjects, GetDefaultGreenObject(),
                       [](CInOut& item, int32& guid) { PropertyRead::Int(item, "guid", guid); });
    return true;
}

// --- ResidenceBuilding --------------------------------------------------------

void CPropertyDataResidenceBuilding::CopyFromDefaults()
{
    if (const CPropertyDataResidenceBuilding* parent = FindParentGroup<CPropertyDataResidenceBuilding>()) {
        *this = *parent;
        return;
    }
    m_MinResidentCount = 0;
    m_MaxResidentCount = 0;
    m_DowngradeGUID = 0;
    m_InfectionEffect.Empty();
    m_FireFeedback = 0;
    m_PlagueFeedback = 0;
}

bool CPropertyDataResidenceBuilding::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "MinResidentCount", m_MinResidentCount);
    PropertyRead::Int(ar, "MaxResidentCount", m_MaxResidentCount);
    PropertyRead::Int(ar, "DowngradeGUID", m_DowngradeGUID);
    PropertyRead::Text(ar, "InfectionEffect", m_InfectionEffect);
    PropertyRead::Int(ar, "FireFeedback", m_FireFeedback);
    PropertyRead::Int(ar, "PlagueFeedback", m_PlagueFeedback);
    return true;
}

// The stored minimum is only the base value. Minimum and maximum are upgraded separately, each
// through its own getter of the resident building upgrade.
int32 CPropertyDataResidenceBuilding::GetMinResidentCount(const SFeatureList& features) const
{
    return UpgradeInt(m_MinResidentCount, features, &CFeatureDataContainer::GetResidentBuildingUpgrade,
                      &CFeatureDataResidentBuildingUpgrade::GetMinResidentCount);
}

int32 CPropertyDataResidenceBuilding::GetMaxResidentCount(const SFeatureList& features) const
{
    return UpgradeInt(m_MaxResidentCount, features, &CFeatureDataContainer::GetResidentBuildingUpgrade,
                      &CFeatureDataResidentBuildingUpgrade::GetMaxResidentCount);
}

// --- PublicBuilding -----------------------------------------------------------

void CPropertyDataPublicBuilding::CopyFromDefaults()
{
    if (const CPropertyDataPublicBuilding* parent = FindParentGroup<CPropertyDataPublicBuilding>()) {
        *this = *parent;
        return;
    }
    // The loop variable must be a reference; with a plain int32 only copies would be cleared and
    // the old efficiencies would remain.
    for (int32& efficiency : m_BuildingDemandEfficiency) {
        efficiency = 0;
    }
    m_BuildingDemandCategories = 0;
    m_BuildingDemandColor = 0;
    m_BuildingDemandMoralCap = 0;
}

bool CPropertyDataPublicBuilding::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Here the level name is the key of the number itself, unlike the noria phases, where the name
    // opens a nested element.
    PropertyRead::ClearedTable(ar, "BuildingDemandEfficiency", PopulationLevelTable(), m_BuildingDemandEfficiency,
                               [](CInOut& table, const char* level, int32& efficiency) {
                                   PropertyRead::Int(table, level, efficiency);
                               });
    // The categories are packed as flags into one integer, which HasBuildingDemandCategory tests.
    PropertyRead::FlagSet(ar, "BuildingDemandCategories", DemandCategoryTable(), m_BuildingDemandCategories);
    PropertyRead::Int(ar, "BuildingDemandColor", m_BuildingDemandColor);
    PropertyRead::Enum(ar, "BuildingDemandMoralCap", m_BuildingDemandMoralCap, ResidentSatisfactionTable());
    return true;
}

int32 CPropertyDataPublicBuilding::GetBuildingDemandEfficiency(int32 level, const SFeatureList& features) const
{
    // The check guards the array access below. Level -1 and level kPopulationLevelCount both give
    // 0, and no upgrade is applied to that 0.
    if (level < 0 || level >= kPopulationLevelCount) {
        return 0;
    }
    // The level is used twice: it selects the base value here and is passed on so that the upgrade
    // is taken for the same level.
    return UpgradeIndexedInt(m_BuildingDemandEfficiency[level], level, features,
                             &CFeatureDataContainer::GetPublicBuildingUpgrade,
                             &CFeatureDataPublicBuildingUpgrade::GetBuildingDemandEfficiency);
}

bool CPropertyDataPublicBuilding::HasBuildingDemandCategory(int32 category) const
{
    // The flags are handed over as an array of one word. The second test makes a category at or
    // above kDemandCategoryCount false even if its bit is set.
    return PropertyRead::HasFlag(&m_BuildingDemandCategories, 1, category) && category < kDemandCategoryCount;
}

// --- Warehouse ----------------------------------------------------------------

void CPropertyDataWarehouse::CopyFromDefaults()
{
    if (const CPropertyDataWarehouse* parent = FindParentGroup<CPropertyDataWarehouse>()) {
        *this = *parent;
        return;
    }
    m_Capacity = 0;
    m_PassiveTradeSlots = 0;
    m_CanTradeWithShip = false;
    m_TradeMouseRadius = 0;
}

bool CPropertyDataWarehouse::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "Capacity", m_Capacity);
    PropertyRead::Int(ar, "PassiveTradeSlots", m_PassiveTradeSlots);
    PropertyRead::Flag(ar, "CanTradeWithShip", m_CanTradeWithShip);
    // This number is read through Fixed while the other numbers of the group go through Int, so it
    // must not be treated as a plain count.
    PropertyRead::Fixed(ar, "TradeMouseRadius", m_TradeMouseRadius);
    return true;
}

// Of the warehouse values, only the capacity is upgraded in this way.
int32 CPropertyDataWarehouse::GetCapacity(const SFeatureList& features) const
{
    return UpgradeInt(m_Capacity, features, &CFeatureDataContainer::GetWarehouseUpgrade,
                      &CFeatureDataWarehouseUpgrade::GetCapacity);
}

// --- ShipProduction -----------------------------------------------------------

void CPropertyDataShipProduction::SerializeAssortmentEntry(CInOut& ar, AssortmentEntry& entry)
{
    // The function serves both as the direct reader for the class default and as the callback for
    // list entries, so its parameters must keep the form that the list reader calls.
    PropertyRead::Int(ar, "ShipGUID", entry.m_ShipGUID);
    PropertyRead::Int(ar, "ProductionTime", entry.m_ProductionTime);
    PropertyRead::Int(ar, "TooltipGUID", entry.m_TooltipGUID);
}

AssortmentEntry& CPropertyDataShipProduction::GetDefaultAssortmentEntry()
{
    // One record for the whole process, holding the initial values of AssortmentEntry until
    // ReadClassDefaults fills it.
    static AssortmentEntry s_Entry;
    return s_Entry;
}

void CPropertyDataShipProduction::ReadClassDefaults(CInOut& ar)
{
    // The keys are read straight from the element, with no item level between, because it
    // describes a single default entry and not a list.
    if (ar.BeginElement("Assortment")) {
        SerializeAssortmentEntry(ar, GetDefaultAssortmentEntry());
        ar.EndElement("Assortment");
    }
}

void CPropertyDataShipProduction::CopyFromDefaults()
{
    // The parent's assortment comes along with the assembly point, so a derived group begins with
    // the same ships on offer.
    if (const CPropertyDataShipProduction* parent = FindParentGroup<CPropertyDataShipProduction>()) {
        *this = *parent;
        return;
    }
    // The list stays as it is: empty on a new group.
    m_AssemblyPointGUID = 0;
}

bool CPropertyDataShipProduction::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // New entries start from the class default. An item that gives only a ShipGUID therefore
    // begins with the default's production time and tooltip.
    PropertyRead::List(ar, "Assortment", m_Assortment, GetDefaultAssortmentEntry(), &SerializeAssortmentEntry);
    PropertyRead::Int(ar, "AssemblyPointGUID", m_AssemblyPointGUID);
    return true;
}

// --- ThirdPartyTrade ----------------------------------------------------------

void CPropertyDataThirdPartyTrade::CopyFromDefaults()
{
    if (const CPropertyDataThirdPartyTrade* parent = FindParentGroup<CPropertyDataThirdPartyTrade>()) {
        *this = *parent;
        return;
    }
    // Reached only without a parent; it brings a reused group back to the state of a new one.
    m_TradeUnit = 0;
    m_TradeCooldown = 0;
    m_TradeEventModule.Empty();
}

bool CPropertyDataThirdPartyTrade::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "TradeUnit", m_TradeUnit);
    PropertyRead::Int(ar, "TradeCooldown", m_TradeCooldown);
    PropertyRead::Text(ar, "TradeEventModule", m_TradeEventModule);
    return true;
}

// --- Wall ---------------------------------------------------------------------

bool CPropertyDataWall::Serialize(CInOut&)
{
    // A wall has no keys of its own to read, which is why the archive parameter is unnamed. Its
    // group consists of what it takes from the defaults.
    CopyFromDefaults();
    return true;
}

// --- Monument -----------------------------------------------------------------

void CPropertyDataMonument::CopyFromDefaults()
{
    if (const CPropertyDataMonument* parent = FindParentGroup<CPropertyDataMonument>()) {
        *this = *parent;
        return;
    }
    // A member added to the group needs a line here as well; otherwise a group serialized again
    // without a parent would keep its old value.
    m_Profile = 0;
    m_ConstructionRecord.Empty();
    m_StartedTrigger = 0;
    m_FinishedTrigger = 0;
    m_FinishedBonus = 0;
    m_ProgressTooltipp = 0;
}

bool CPropertyDataMonument::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "Profile", m_Profile);
    PropertyRead::Text(ar, "ConstructionRecord", m_ConstructionRecord);
    // Both triggers are stored as indices into the same event table, so they can be compared with
    // each other.
    PropertyRead::Enum(ar, "StartedTrigger", m_StartedTrigger, TriggerEventTable());
    PropertyRead::Enum(ar, "FinishedTrigger", m_FinishedTrigger, TriggerEventTable());
    PropertyRead::Int(ar, "FinishedBonus", m_FinishedBonus);
    // The double p belongs to the key in the data. Correcting the spelling here alone would stop
    // the value from being found.
    PropertyRead::Int(ar, "ProgressTooltipp", m_ProgressTooltipp);
    return true;
}
