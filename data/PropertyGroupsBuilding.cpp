/*
 * Loads three related property groups from an archive and answers queries on them. Serialize
 * starts with CopyFromDefaults, which takes over a whole parent group if FindParentGroup finds one
 * and otherwise resets the plain values; the reads that follow lay the archive's keys over that
 * base. The raw numbers stay in the members, and the getters that take a feature list work out the
 * upgraded value at the moment of the call. The ware production lists also depend on two
 * process-wide default GUIDs, so ReadClassDefaults has to run before the groups whose entries
 * should start from them.
 */
#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"

// --- Building -----------------------------------------------------------------

void CPropertyDataBuilding::CopyFromDefaults()
{
    // The assignment takes the complete group, so a member added to the class is inherited without
    // a change here; only the reset list below needs a new line.
    if (const CPropertyDataBuilding* parent = FindParentGroup<CPropertyDataBuilding>()) {
        *this = *parent;
        // Falling through would reset the values just inherited.
        return;
    }
    // A new group already holds these values from its member initialisers. The resets matter when
    // a group that was filled before is serialized again and has no parent to copy.
    m_BuildingLevel = 0;
    m_BuildingType = 0;
    m_WorkerCount = 0;
    m_BuildEffect.Empty();
    m_HarbourOrigin = false;
    m_BuildSound = 0;
    m_IsWaterSourceForFeedback = false;
    m_NeedsStreetHighlights = false;
    m_DestroyEffect.Empty();
    m_DestroySound = 0;
    m_DestroyAudioMessage = 0;
}

bool CPropertyDataBuilding::Serialize(CInOut& ar)
{
    // Has to come before the reads: run later, it would overwrite what they stored.
    CopyFromDefaults();
    PropertyRead::Enum(ar, "BuildingLevel", m_BuildingLevel, PopulationLevelTable());
    PropertyRead::Enum(ar, "BuildingType", m_BuildingType, BuildingTypeTable());
    PropertyRead::Int(ar, "WorkerCount", m_WorkerCount);
    PropertyRead::Text(ar, "BuildEffect", m_BuildEffect);
    PropertyRead::Flag(ar, "HarbourOrigin", m_HarbourOrigin);
    PropertyRead::Int(ar, "BuildSound", m_BuildSound);
    PropertyRead::Flag(ar, "IsWaterSourceForFeedback", m_IsWaterSourceForFeedback);
    PropertyRead::Flag(ar, "NeedsStreetHighlights", m_NeedsStreetHighlights);
    PropertyRead::Text(ar, "DestroyEffect", m_DestroyEffect);
    PropertyRead::Int(ar, "DestroySound", m_DestroySound);
    PropertyRead::Int(ar, "DestroyAudioMessage", m_DestroyAudioMessage);
    return true;
}

// The two member pointers tell UpgradeInt where to look: the first picks the upgrade group of a
// feature, the second the value inside that group. The stored count stays the base value, so a
// changed feature list takes effect on the next call.
int32 CPropertyDataBuilding::GetWorkerCount(const SFeatureList& features) const
{
    return UpgradeInt(m_WorkerCount, features, &CFeatureDataContainer::GetProductionUpgrade,
                      &CFeatureDataProductionUpgrade::GetWorkerCount);
}

// --- Factory ------------------------------------------------------------------

void CPropertyDataFactory::CopyFromDefaults()
{
    if (const CPropertyDataFactory* parent = FindParentGroup<CPropertyDataFactory>()) {
        *this = *parent;
        return;
    }
    m_RawMaterial1 = 0;
    m_RawCapacity1 = 0;
    m_RawNeeded1 = 0;
    m_RawMaterial2 = 0;
    m_RawCapacity2 = 0;
    m_RawNeeded2 = 0;
    m_WorkerGUID = 0;
    m_ProductionHistorySize = 0;
    m_TransporterGUID = 0;
}

bool CPropertyDataFactory::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Both material slots use ProductTable, so their indices can be compared with each other and
    // with the product of a ware production group.
    PropertyRead::Enum(ar, "RawMaterial1", m_RawMaterial1, ProductTable());
    PropertyRead::Int(ar, "RawCapacity1", m_RawCapacity1);
    PropertyRead::Int(ar, "RawNeeded1", m_RawNeeded1);
    PropertyRead::Enum(ar, "RawMaterial2", m_RawMaterial2, ProductTable());
    PropertyRead::Int(ar, "RawCapacity2", m_RawCapacity2);
    PropertyRead::Int(ar, "RawNeeded2", m_RawNeeded2);
    PropertyRead::Int(ar, "WorkerGUID", m_WorkerGUID);
    PropertyRead::Int(ar, "ProductionHistorySize", m_ProductionHistorySize);
    PropertyRead::Int(ar, "TransporterGUID", m_TransporterGUID);
    return true;
}

// The slot number appears in the member and again in the upgrade getter, and the two must agree: a
// mix of 1 and 2 would still compile, as the types are the same. The same holds for the three
// getters below.
int32 CPropertyDataFactory::GetRawCapacity1(const SFeatureList& features) const
{
    return UpgradeInt(m_RawCapacity1, features, &CFeatureDataContainer::GetFactoryUpgrade,
                      &CFeatureDataFactoryUpgrade::GetRawCapacity1);
}
int32 CPropertyDataFactory::GetRawNeeded1(const SFeatureList& features) const
{
    return UpgradeInt(m_RawNeeded1, features, &CFeatureDataContainer::GetFactoryUpgrade,
                      &CFeatureDataFactoryUpgrade::GetRawNeeded1);
}
int32 CPropertyDataFactory::GetRawCapacity2(const SFeatureList& features) const
{
    return UpgradeInt(m_RawCapacity2, features, &CFeatureDataContainer::GetFactoryUpgrade,
                      &CFeatureDataFactoryUpgrade::GetRawCapacity2);
}
int32 CPropertyDataFactory::GetRawNeeded2(const SFeatureList& features) const
{
    return UpgradeInt(m_RawNeeded2, features, &CFeatureDataContainer::GetFactoryUpgrade,
                      &CFeatureDataFactoryUpgrade::GetRawNeeded2);
}

// --- WareProduction -----------------------------------------------------------

int32& CPropertyDataWareProduction::GetDefaultPredecessorGUID()
{
    // One value for the whole process, 0 until it is written. It is returned by reference so that
    // ReadClassDefaults can fill it in place.
    static int32 s_GUID = 0;
    return s_GUID;
}

int32& CPropertyDataWareProduction::GetDefaultSuccessorGUID()
{
    static int32 s_GUID = 0;
    return s_GUID;
}

// Fills the class-wide defaults and touches no group. If an element is absent, the default keeps
// its earlier value, and EndElement is skipped because nothing was opened.
void CPropertyDataWareProduction::ReadClassDefaults(CInOut& ar)
{
    // The keys stand directly in the list elements, not in "Item" children.
    if (ar.BeginElement("PredecessorGUIDs")) {
        PropertyRead::Int(ar, "GUID", GetDefaultPredecessorGUID());
        ar.EndElement("PredecessorGUIDs");
    }
    if (ar.BeginElement("SuccessorGUIDs")) {
        PropertyRead::Int(ar, "GUID", GetDefaultSuccessorGUID());
        ar.EndElement("SuccessorGUIDs");
    }
}

void CPropertyDataWareProduction::CopyFromDefaults()
{
    // This also brings over the parent's two GUID lists, so with a parent the list reads in
    // Serialize start from inherited entries.
    if (const CPropertyDataWareProduction* parent = FindParentGroup<CPropertyDataWareProduction>()) {
        *this = *parent;
        return;
    }
    // The lists stay as they are: empty on a new group.
    m_ProductionTime = 0;
    m_Product = 0;
    m_ProductionCapacity = 0;
    m_ProductionCount = 0;
    m_InterruptFeedbackOnProduction = false;
    m_NeedsStreetConnection = false;
    m_ProductionSound = 0;
}

bool CPropertyDataWareProduction::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "ProductionTime", m_ProductionTime);
    PropertyRead::Enum(ar, "Product", m_Product, ProductTable());
    PropertyRead::Int(ar, "ProductionCapacity", m_ProductionCapacity);
    PropertyRead::Int(ar, "ProductionCount", m_ProductionCount);
    PropertyRead::Flag(ar, "InterruptFeedbackOnProduction", m_InterruptFeedbackOnProduction);
    PropertyRead::Flag(ar, "NeedsStreetConnection", m_NeedsStreetConnection);
    PropertyRead::Int(ar, "ProductionSound", m_ProductionSound);
    // Entries of both lists use the same key, so one reader serves them both.
    const auto readGUID = [](CInOut& item, int32& guid) { PropertyRead::Int(item, "GUID", guid); };
    // The class default is looked up at this point. A later ReadClassDefaults does not reach
    // entries that are already in the list.
    PropertyRead::List(ar, "PredecessorGUIDs", m_PredecessorGUIDs, GetDefaultPredecessorGUID(), readGUID);
    PropertyRead::List(ar, "SuccessorGUIDs", m_SuccessorGUIDs, GetDefaultSuccessorGUID(), readGUID);
    return true;
}

// Time, capacity and count are upgraded independently, though all three come from the same
// production upgrade group, which also supplies the worker count of the building group.
int32 CPropertyDataWareProduction::GetProductionTime(const SFeatureList& features) const
{
    return UpgradeInt(m_ProductionTime, features, &CFeatureDataContainer::GetProductionUpgrade,
                      &CFeatureDataProductionUpgrade::GetProductionTime);
}
int32 CPropertyDataWareProduction::GetProductionCapacity(const SFeatureList& features) const
{
    return UpgradeInt(m_ProductionCapacity, features, &CFeatureDataContainer::GetProductionUpgrade,
                      &CFeatureDataProductionUpgrade::GetProductionCapacity);
}
int32 CPropertyDataWareProduction::GetProductionCount(const SFeatureList& features) const
{
    return UpgradeInt(m_ProductionCount, features, &CFeatureDataContainer::GetProductionUpgrade,
                      &CFeatureDataProductionUpgrade::GetProductionCount);
}
