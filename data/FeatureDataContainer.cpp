/*
 * Ties the feature family to the shared container framework: it turns a group id into an element
 * name and into a new group object, and gives typed access to the stored groups. The base class
 * drives this, calling GetGroupName while reading and MakeGroup when CreateGroup finds an empty
 * slot; the getters only look up what was stored. Separately, it computes upgraded values from a
 * base with absolute and percent sums, and fills one process-wide record of default values from
 * the definition file.
 */
#include "data/FeatureDataContainer.h"

#include "data/FeatureDataGroups.h"

namespace {

// Indexed by group id, so each name must stand at the position equal to the GROUP_ID of its class,
// from CostUpgrade at 0 to TollBalancing at 37. A swapped pair would still compile, but each group
// would then read the other's element.
const char* const s_FeatureGroupNames[CFeatureDataContainer::GROUP_COUNT] = {
    "CostUpgrade",
    "DoctorUpgrade",
    "FactoryUpgrade",
    "GlobalUpgrade",
    "HitpointUpgrade",
    "ProductionUpgrade",
    "PublicBuildingUpgrade",
    "ResidentBuildingUpgrade",
    "ShipCombatUpgrade",
    "ShipUpgrade",
    "TransportUpgrade",
    "UnitLimitUpgrade",
    "UnitUpgrade",
    "Upgrade",
    "WarehouseUpgrade",
    "ActiveTalent",
    "BuildCostUpgrade",
    "DiplomacyUpgrade",
    "Document",
    "GameAction",
    "Item",
    "MilitaryUnitUpgrade",
    "Pet",
    "Preconditions",
    "PrestigeItem",
    "Seed",
    "ShipRepairUpgrade",
    "ShipTradeUpgrade",
    "Standard",
    "Talent",
    "TributeUpgrade",
    "BoardersBalancing",
    "DiplomacyBalancing",
    "ExpeditionBalancing",
    "ExplosionBalancing",
    "ForceTreatyBalancing",
    "ShroudOfSmokeBalancing",
    "TollBalancing",
};

} // namespace

// The groups are created in this body and not in the base constructor because CreateGroup casts
// this to CFeatureDataContainer and hands it to the new groups as their owner. With createAll
// false or without defaults the container starts empty. The 38 sets the number of slots and must
// grow with a new group.
CFeatureDataContainer::CFeatureDataContainer(CFeatureDataContainer* defaults, bool createAll)
    : TDataContainer<CFeatureDataContainer, CFeatureData, 38>(defaults)
{
    CreateGroupsOfDefaults(createAll);
}

// An id outside 0 to 37 gives an empty string instead of null, so the result can be used as text
// without a check.
const char* CFeatureDataContainer::GetGroupName(int32 id)
{
    return id >= 0 && id < GROUP_COUNT ? s_FeatureGroupNames[id] : "";
}

// Builds the bare object for an id and passes ownership to the caller; CreateGroup then has it
// copy its defaults, and the container's destructor deletes it once it is stored. The owner goes
// into each group because a group finds its defaults through the owner's GetDefaults. The getters
// below cast by these pairs, so a case must build exactly the class whose GROUP_ID it names.
CFeatureData* CFeatureDataContainer::MakeGroup(int32 id, CFeatureDataContainer* owner)
{
    switch (id) {
    case CFeatureDataCostUpgrade::GROUP_ID:
        return new CFeatureDataCostUpgrade(owner);
    case CFeatureDataDoctorUpgrade::GROUP_ID:
        return new CFeatureDataDoctorUpgrade(owner);
    case CFeatureDataFactoryUpgrade::GROUP_ID:
        return new CFeatureDataFactoryUpgrade(owner);
    case CFeatureDataGlobalUpgrade::GROUP_ID:
        return new CFeatureDataGlobalUpgrade(owner);
    case CFeatureDataHitpointUpgrade::GROUP_ID:
        return new CFeatureDataHitpointUpgrade(owner);
    case CFeatureDataProductionUpgrade::GROUP_ID:
        return new CFeatureDataProductionUpgrade(owner);
    case CFeatureDataPublicBuildingUpgrade::GROUP_ID:
        return new CFeatureDataPublicBuildingUpgrade(owner);
    case CFeatureDataResidentBuildingUpgrade::GROUP_ID:
        return new CFeatureDataResidentBuildingUpgrade(owner);
    case CFeatureDataShipCombatUpgrade::GROUP_ID:
        return new CFeatureDataShipCombatUpgrade(owner);
    case CFeatureDataShipUpgrade::GROUP_ID:
        return new CFeatureDataShipUpgrade(owner);
    case CFeatureDataTransportUpgrade::GROUP_ID:
        return new CFeatureDataTransportUpgrade(owner);
    case CFeatureDataUnitLimitUpgrade::GROUP_ID:
        return new CFeatureDataUnitLimitUpgrade(owner);
    case CFeatureDataUnitUpgrade::GROUP_ID:
        return new CFeatureDataUnitUpgrade(owner);
    case CFeatureDataUpgrade::GROUP_ID:
        return new CFeatureDataUpgrade(owner);
    case CFeatureDataWarehouseUpgrade::GROUP_ID:
        return new CFeatureDataWarehouseUpgrade(owner);
    case CFeatureDataActiveTalent::GROUP_ID:
        return new CFeatureDataActiveTalent(owner);
    case CFeatureDataBuildCostUpgrade::GROUP_ID:
        return new CFeatureDataBuildCostUpgrade(owner);
    case CFeatureDataDiplomacyUpgrade::GROUP_ID:
        return new CFeatureDataDiplomacyUpgrade(owner);
    case CFeatureDataDocument::GROUP_ID:
        return new CFeatureDataDocument(owner);
    case CFeatureDataGameAction::GROUP_ID:
        return new CFeatureDataGameAction(owner);
    case CFeatureDataItem::GROUP_ID:
        return new CFeatureDataItem(owner);
    case CFeatureDataMilitaryUnitUpgrade::GROUP_ID:
        return new CFeatureDataMilitaryUnitUpgrade(owner);
    case CFeatureDataPet::GROUP_ID:
        return new CFeatureDataPet(owner);
    case CFeatureDataPreconditions::GROUP_ID:
        return new CFeatureDataPreconditions(owner);
    case CFeatureDataPrestigeItem::GROUP_ID:
        return new CFeatureDataPrestigeItem(owner);
    case CFeatureDataSeed::GROUP_ID:
        return new CFeatureDataSeed(owner);
    case CFeatureDataShipRepairUpgrade::GROUP_ID:
        return new CFeatureDataShipRepairUpgrade(owner);
    case CFeatureDataShipTradeUpgrade::GROUP_ID:
        return new CFeatureDataShipTradeUpgrade(owner);
    case CFeatureDataStandard::GROUP_ID:
        return new CFeatureDataStandard(owner);
    case CFeatureDataTalent::GROUP_ID:
        return new CFeatureDataTalent(owner);
    case CFeatureDataTributeUpgrade::GROUP_ID:
        return new CFeatureDataTributeUpgrade(owner);
    case CFeatureDataBoardersBalancing::GROUP_ID:
        return new CFeatureDataBoardersBalancing(owner);
    case CFeatureDataDiplomacyBalancing::GROUP_ID:
        return new CFeatureDataDiplomacyBalancing(owner);
    case CFeatureDataExpeditionBalancing::GROUP_ID:
        return new CFeatureDataExpeditionBalancing(owner);
    case CFeatureDataExplosionBalancing::GROUP_ID:
        return new CFeatureDataExplosionBalancing(owner);
    case CFeatureDataForceTreatyBalancing::GROUP_ID:
        return new CFeatureDataForceTreatyBalancing(owner);
    case CFeatureDataShroudOfSmokeBalancing::GROUP_ID:
        return new CFeatureDataShroudOfSmokeBalancing(owner);
    case CFeatureDataTollBalancing::GROUP_ID:
        return new CFeatureDataTollBalancing(owner);
    // CreateGroup refuses ids out of range beforehand, so from there this is reached only by an id
    // that has no case. The slot then stays null and Serialize passes over the group's element.
    default:
        return nullptr;
    }
}

// hasStandard separates a container without a Standard group from one whose GUID is 0, since the
// returned number is 0 in both cases. Only this container's own group counts; the defaults
// container is not asked.
int32 CFeatureDataContainer::GetStandardGUID(bool& hasStandard) const
{
    const CFeatureDataStandard* standard = GetStandard();
    hasStandard = standard != nullptr;
    return standard != nullptr ? standard->GetGUID() : 0;
}

// This getter and those after it return the container's own group, or null when it has none,
// without falling back to the defaults container. Callers must expect null, above all on
// templates, which hold just the groups their file names. The container keeps ownership, and a
// pointer taken from the property defaults goes stale once RecreateAllGroups has replaced the
// groups.
CFeatureDataCostUpgrade* CFeatureDataContainer::GetCostUpgrade() const
{
    // The cast needs no runtime check because stored groups come from MakeGroup, which pairs each
    // GROUP_ID with its class. A null slot stays null through it.
    return static_cast<CFeatureDataCostUpgrade*>(GetGroup(CFeatureDataCostUpgrade::GROUP_ID));
}
CFeatureDataDoctorUpgrade* CFeatureDataContainer::GetDoctorUpgrade() const
{
    return static_cast<CFeatureDataDoctorUpgrade*>(GetGroup(CFeatureDataDoctorUpgrade::GROUP_ID));
}
CFeatureDataFactoryUpgrade* CFeatureDataContainer::GetFactoryUpgrade() const
{
    return static_cast<CFeatureDataFactoryUpgrade*>(GetGroup(CFeatureDataFactoryUpgrade::GROUP_ID));
}
CFeatureDataGlobalUpgrade* CFeatureDataContainer::GetGlobalUpgrade() const
{
    return static_cast<CFeatureDataGlobalUpgrade*>(GetGroup(CFeatureDataGlobalUpgrade::GROUP_ID));
}
CFeatureDataHitpointUpgrade* CFeatureDataContainer::GetHitpointUpgrade() const
{
    return static_cast<CFeatureDataHitpointUpgrade*>(GetGroup(CFeatureDataHitpointUpgrade::GROUP_ID));
}
CFeatureDataProductionUpgrade* CFeatureDataContainer::GetProductionUpgrade() const
{
    return static_cast<CFeatureDataProductionUpgrade*>(GetGroup(CFeatureDataProductionUpgrade::GROUP_ID));
}
CFeatureDataPublicBuildingUpgrade* CFeatureDataContainer::GetPublicBuildingUpgrade() const
{
    return static_cast<CFeatureDataPublicBuildingUpgrade*>(GetGroup(CFeatureDataPublicBuildingUpgrade::GROUP_ID));
}
CFeatureDataResidentBuildingUpgrade* CFeatureDataContainer::GetResidentBuildingUpgrade() const
{
    return static_cast<CFeatureDataResidentBuildingUpgrade*>(GetGroup(CFeatureDataResidentBuildingUpgrade::GROUP_ID));
}
CFeatureDataShipCombatUpgrade* CFeatureDataContainer::GetShipCombatUpgrade() const
{
    return static_cast<CFeatureDataShipCombatUpgrade*>(GetGroup(CFeatureDataShipCombatUpgrade::GROUP_ID));
}
CFeatureDataShipUpgrade* CFeatureDataContainer::GetShipUpgrade() const
{
    return static_cast<CFeatureDataShipUpgrade*>(GetGroup(CFeatureDataShipUpgrade::GROUP_ID));
}
CFeatureDataTransportUpgrade* CFeatureDataContainer::GetTransportUpgrade() const
{
    return static_cast<CFeatureDataTransportUpgrade*>(GetGroup(CFeatureDataTransportUpgrade::GROUP_ID));
}
CFeatureDataUnitLimitUpgrade* CFeatureDataContainer::GetUnitLimitUpgrade() const
{
    return static_cast<CFeatureDataUnitLimitUpgrade*>(GetGroup(CFeatureDataUnitLimitUpgrade::GROUP_ID));
}
CFeatureDataUnitUpgrade* CFeatureDataContainer::GetUnitUpgrade() const
{
    return static_cast<CFeatureDataUnitUpgrade*>(GetGroup(CFeatureDataUnitUpgrade::GROUP_ID));
}
CFeatureDataUpgrade* CFeatureDataContainer::GetUpgrade() const
{
    return static_cast<CFeatureDataUpgrade*>(GetGroup(CFeatureDataUpgrade::GROUP_ID));
}
CFeatureDataWarehouseUpgrade* CFeatureDataContainer::GetWarehouseUpgrade() const
{
    return static_cast<CFeatureDataWarehouseUpgrade*>(GetGroup(CFeatureDataWarehouseUpgrade::GROUP_ID));
}
CFeatureDataActiveTalent* CFeatureDataContainer::GetActiveTalent() const
{
    return static_cast<CFeatureDataActiveTalent*>(GetGroup(CFeatureDataActiveTalent::GROUP_ID));
}
CFeatureDataBuildCostUpgrade* CFeatureDataContainer::GetBuildCostUpgrade() const
{
    return static_cast<CFeatureDataBuildCostUpgrade*>(GetGroup(CFeatureDataBuildCostUpgrade::GROUP_ID));
}
CFeatureDataDiplomacyUpgrade* CFeatureDataContainer::GetDiplomacyUpgrade() const
{
    return static_cast<CFeatureDataDiplomacyUpgrade*>(GetGroup(CFeatureDataDiplomacyUpgrade::GROUP_ID));
}
CFeatureDataDocument* CFeatureDataContainer::GetDocument() const
{
    return static_cast<CFeatureDataDocument*>(GetGroup(CFeatureDataDocument::GROUP_ID));
}
CFeatureDataGameAction* CFeatureDataContainer::GetGameAction() const
{
    return static_cast<CFeatureDataGameAction*>(GetGroup(CFeatureDataGameAction::GROUP_ID));
}
CFeatureDataItem* CFeatureDataContainer::GetItem() const
{
    return static_cast<CFeatureDataItem*>(GetGroup(CFeatureDataItem::GROUP_ID));
}
CFeatureDataMilitaryUnitUpgrade* CFeatureDataContainer::GetMilitaryUnitUpgrade() const
{
    return static_cast<CFeatureDataMilitaryUnitUpgrade*>(GetGroup(CFeatureDataMilitaryUnitUpgrade::GROUP_ID));
}
CFeatureDataPet* CFeatureDataContainer::GetPet() const
{
    return static_cast<CFeatureDataPet*>(GetGroup(CFeatureDataPet::GROUP_ID));
}
CFeatureDataPreconditions* CFeatureDataContainer::GetPreconditions() const
{
    return static_cast<CFeatureDataPreconditions*>(GetGroup(CFeatureDataPreconditions::GROUP_ID));
}
CFeatureDataPrestigeItem* CFeatureDataContainer::GetPrestigeItem() const
{
    return static_cast<CFeatureDataPrestigeItem*>(GetGroup(CFeatureDataPrestigeItem::GROUP_ID));
}
CFeatureDataSeed* CFeatureDataContainer::GetSeed() const
{
    return static_cast<CFeatureDataSeed*>(GetGroup(CFeatureDataSeed::GROUP_ID));
}
CFeatureDataShipRepairUpgrade* CFeatureDataContainer::GetShipRepairUpgrade() const
{
    return static_cast<CFeatureDataShipRepairUpgrade*>(GetGroup(CFeatureDataShipRepairUpgrade::GROUP_ID));
}
CFeatureDataShipTradeUpgrade* CFeatureDataContainer::GetShipTradeUpgrade() const
{
    return static_cast<CFeatureDataShipTradeUpgrade*>(GetGroup(CFeatureDataShipTradeUpgrade::GROUP_ID));
}
// GetStandardGUID builds on this lookup, so a null here is what makes it report hasStandard as
// false.
CFeatureDataStandard* CFeatureDataContainer::GetStandard() const
{
    return static_cast<CFeatureDataStandard*>(GetGroup(CFeatureDataStandard::GROUP_ID));
}
CFeatureDataTalent* CFeatureDataContainer::GetTalent() const
{
    return static_cast<CFeatureDataTalent*>(GetGroup(CFeatureDataTalent::GROUP_ID));
}
CFeatureDataTributeUpgrade* CFeatureDataContainer::GetTributeUpgrade() const
{
    return static_cast<CFeatureDataTributeUpgrade*>(GetGroup(CFeatureDataTributeUpgrade::GROUP_ID));
}
CFeatureDataBoardersBalancing* CFeatureDataContainer::GetBoardersBalancing() const
{
    return static_cast<CFeatureDataBoardersBalancing*>(GetGroup(CFeatureDataBoardersBalancing::GROUP_ID));
}
CFeatureDataDiplomacyBalancing* CFeatureDataContainer::GetDiplomacyBalancing() const
{
    return static_cast<CFeatureDataDiplomacyBalancing*>(GetGroup(CFeatureDataDiplomacyBalancing::GROUP_ID));
}
CFeatureDataExpeditionBalancing* CFeatureDataContainer::GetExpeditionBalancing() const
{
    return static_cast<CFeatureDataExpeditionBalancing*>(GetGroup(CFeatureDataExpeditionBalancing::GROUP_ID));
}
CFeatureDataExplosionBalancing* CFeatureDataContainer::GetExplosionBalancing() const
{
    return static_cast<CFeatureDataExplosionBalancing*>(GetGroup(CFeatureDataExplosionBalancing::GROUP_ID));
}
CFeatureDataForceTreatyBalancing* CFeatureDataContainer::GetForceTreatyBalancing() const
{
    return static_cast<CFeatureDataForceTreatyBalancing*>(GetGroup(CFeatureDataForceTreatyBalancing::GROUP_ID));
}
CFeatureDataShroudOfSmokeBalancing* CFeatureDataContainer::GetShroudOfSmokeBalancing() const
{
    return static_cast<CFeatureDataShroudOfSmokeBalancing*>(GetGroup(CFeatureDataShroudOfSmokeBalancing::GROUP_ID));
}
CFeatureDataTollBalancing* CFeatureDataContainer::GetTollBalancing() const
{
    return static_cast<CFeatureDataTollBalancing*>(GetGroup(CFeatureDataTollBalancing::GROUP_ID));
}

// Adds the absolute sum first and takes the percentage of that total, so the absolute part is
// raised too: base 200, absoluteSum 50 and percentSum 10 give 250, then 2500 / 100 = 25, and 275.
// percentSum is a change and not a factor, so 0 leaves the total as it is.
int32 UpgradeModifier::ApplyToInt(int32 base, int32 absoluteSum, int32 percentSum)
{
    // Wrap-around like the 32-bit arithmetic the values were tuned with.
    const int32 value = static_cast<int32>(static_cast<uint32>(base) + static_cast<uint32>(absoluteSum));
    // The product wraps before the division: a total of 30000000 at 100 percent gives 3000000000,
    // which wraps to -1294967296, and the result is 17050328. The cast back to signed must precede
    // the division, or a negative percentSum would be divided as a huge unsigned number.
    const int32 product = static_cast<int32>(static_cast<uint32>(value) * static_cast<uint32>(percentSum));
    // Integer division cuts toward zero, so small totals may gain nothing: 9 at 10 percent adds 90
    // / 100 = 0, while 15 adds 1 and becomes 16.
    return static_cast<int32>(static_cast<uint32>(value) + static_cast<uint32>(product / 100));
}

// The same rule for 20.12 fixed-point values, where 4096 is one whole unit. base is raw while
// absoluteSum counts whole units: base 8192 (2.0), absoluteSum 1 and percentSum 50 give 12288
// (3.0), plus 6144, so 18432 (4.5).
int64 UpgradeModifier::ApplyToFixed(int64 base, int32 absoluteSum, int32 percentSum)
{
    // absoluteSum is widened before the multiplication, since 600000 * 4096 would already exceed
    // int32.
    const int64 value = base + static_cast<int64>(absoluteSum) * 4096;
    // The multiplication must come first, because percentSum / 100 on its own is 0 for values from
    // -99 to 99.
    return value + value * percentSum / 100;
}

// One record for the whole process, built on the first call and handed out by reference, so later
// callers see what ReadFeatureContainerDefaults wrote. It belongs to no container, so deleting one
// does not reset it.
SFeatureContainerDefaults& GetFeatureContainerDefaults()
{
    static SFeatureContainerDefaults s_Defaults;
    return s_Defaults;
}

// Fills the shared record from the children of the current element; its signature fits the
// DefaultsReader that TPropertyDefinitions takes. Nothing is reset first, so a key missing from
// the file keeps the value it had. Each EndElement runs only after its own BeginElement succeeded,
// and the inner one before the outer, so that the next block starts from the same level again.
void ReadFeatureContainerDefaults(CInOut& ar)
{
    SFeatureContainerDefaults& defaults = GetFeatureContainerDefaults();
    if (ar.BeginElement("Upgrade")) {
        // The keys are read directly under the list's element, as one record, whereas
        // DefinitionRead::List looks for them in "Item" children.
        if (ar.BeginElement("TargetGUIDs")) {
            DefinitionRead::Int(ar, "UpgradeGUID", defaults.m_UpgradeGUID);
            ar.EndElement("TargetGUIDs");
        }
        ar.EndElement("Upgrade");
    }
    if (ar.BeginElement("Preconditions")) {
        if (ar.BeginElement("UnlockedTalents")) {
            DefinitionRead::Int(ar, "TalentGUID", defaults.m_TalentGUID);
            ar.EndElement("UnlockedTalents");
        }
        ar.EndElement("Preconditions");
    }
    if (ar.BeginElement("ExpeditionBalancing")) {
        // The bounds are read one by one, so a file that names only MaxDamagePercent moves that
        // bound and keeps the other.
        if (ar.BeginElement("ExpeditionFailureDamageRange")) {
            DefinitionRead::Int(ar, "MinDamagePercent", defaults.m_DamagePercentRange.m_MinDamagePercent);
            DefinitionRead::Int(ar, "MaxDamagePercent", defaults.m_DamagePercentRange.m_MaxDamagePercent);
            ar.EndElement("ExpeditionFailureDamageRange");
        }
        if (ar.BeginElement("ExpeditionDuration")) {
            DefinitionRead::Int(ar, "MinDuration", defaults.m_DurationRange.m_MinDuration);
            DefinitionRead::Int(ar, "MaxDuration", defaults.m_DurationRange.m_MaxDuration);
            ar.EndElement("ExpeditionDuration");
        }
        if (ar.BeginElement("ExpeditionProducts")) {
            // The product is given by name; a name the table does not know keeps the previous
            // product, while the probability below is still read.
            DefinitionRead::Enum(ar, "Product", defaults.m_ExpeditionProduct.m_Product, ProductTable());
            DefinitionRead::Fixed(ar, "BonusProbabilityPerTon", defaults.m_ExpeditionProduct.m_BonusProbabilityPerTon);
            ar.EndElement("ExpeditionProducts");
        }
        ar.EndElement("ExpeditionBalancing");
    }
    if (ar.BeginElement("ForceTreatyBalancing")) {
        if (ar.BeginElement("TreatyDurationBonus")) {
            DefinitionRead::Int(ar, "BonusDuration", defaults.m_BonusDuration);
            ar.EndElement("TreatyDurationBonus");
        }
        ar.EndElement("ForceTreatyBalancing");
    }
    // The Product key here fills a different record from the one under ExpeditionProducts, and
    // Amount is a plain integer instead of fixed-point.
    if (ar.BeginElement("TollBalancing")) {
        if (ar.BeginElement("TollProducts")) {
            DefinitionRead::Enum(ar, "Product", defaults.m_TollProduct.m_Product, ProductTable());
            DefinitionRead::Int(ar, "Amount", defaults.m_TollProduct.m_Amount);
            ar.EndElement("TollProducts");
        }
        ar.EndElement("TollBalancing");
    }
}
