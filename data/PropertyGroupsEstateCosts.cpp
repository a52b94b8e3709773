/*
 * Loads property groups such as costs, hitpoints, repair, transport and prices from a CInOut
 * archive and hands out their values. Serialize starts a group from its parent group, or from zero
 * where no parent exists, and then reads the group's keys over that start, so CopyFromDefaults has
 * to run before the reads. Getters that take an SFeatureList pass the stored base value through an
 * upgrade helper and leave the stored field as it was. Price balancing also has one record shared
 * by the whole class, which ReadClassDefaults has to fill before the groups that copy from it are
 * read.
 */
#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"

// --- BuildCost ----------------------------------------------------------------

void CPropertyDataBuildCost::CopyFromDefaults()
{
    // The parent is copied by assigning the whole object, so a field added to this group is
    // inherited without a change here. The zeroing further down needs a line for it, though,
    // because that part runs for a group without a parent.
    if (const CPropertyDataBuildCost* parent = FindParentGroup<CPropertyDataBuildCost>()) {
        *this = *parent;
        return;
    }
    m_MoneyCost = 0;
    m_HonorCost = 0;
    // Iterating by reference matters: a copy of the element would be zeroed and the array would
    // stay as it was.
    for (int32& cost : m_ProductCost) {
        cost = 0;
    }
    m_NeedsIntermediatelevel = 0;
    m_NeedsGUID = 0;
    m_IsAchievable = false;
    m_ToolTipAddGUID = 0;
    m_ToolTipAddCount = 0;
}

bool CPropertyDataBuildCost::Serialize(CInOut& ar)
{
    // CopyFromDefaults overwrites the fields that follow, so it has to come first; placed after
    // the reads it would throw away what they loaded. With a parent MoneyCost of 500, for
    // instance, the field already holds 500 when the "MoneyCost" key is looked up.
    CopyFromDefaults();
    PropertyRead::Int(ar, "MoneyCost", m_MoneyCost);
    PropertyRead::Int(ar, "HonorCost", m_HonorCost);
    // A present table replaces the inherited one: goods it does not name cost 0.
    PropertyRead::ClearedTable(ar, "ProductCost", ProductTable(), m_ProductCost,
                               [](CInOut& table, const char* product, int32& cost) {
                                   // The row reader gets the open table as its archive and the
                                   // goods name as its key, so a cost stands directly under the
                                   // name of the goods. cost refers to the matching element of
                                   // m_ProductCost.
                                   PropertyRead::Int(table, product, cost);
                               });
    PropertyRead::Enum(ar, "NeedsIntermediatelevel", m_NeedsIntermediatelevel, IntermediateLevelTable());
    PropertyRead::Int(ar, "NeedsGUID", m_NeedsGUID);
    PropertyRead::Flag(ar, "IsAchievable", m_IsAchievable);
    PropertyRead::Int(ar, "ToolTipAddGUID", m_ToolTipAddGUID);
    PropertyRead::Int(ar, "ToolTipAddCount", m_ToolTipAddCount);
    return true;
}

// Two member pointers tell the helper where to look: GetCostUpgrade selects the upgrade group and
// GetMoneyCost the value inside it. The result is worked out anew on a call, so nothing stored
// here has to be refreshed when the feature list changes.
int32 CPropertyDataBuildCost::GetMoneyCost(const SFeatureList& features) const
{
    return UpgradeInt(m_MoneyCost, features, &CFeatureDataContainer::GetCostUpgrade,
                      &CFeatureDataCostUpgrade::GetMoneyCost);
}

int32 CPropertyDataBuildCost::GetHonorCost(const SFeatureList& features) const
{
    return UpgradeInt(m_HonorCost, features, &CFeatureDataContainer::GetCostUpgrade,
                      &CFeatureDataCostUpgrade::GetHonorCost);
}

// Goods costs take their upgrades from GetBuildCostUpgrade, while money and honour use
// GetCostUpgrade. A change meant for both kinds of cost therefore has to be made in two upgrade
// groups.
int32 CPropertyDataBuildCost::GetProductCost(int32 product, const SFeatureList& features) const
{
    // The test must stand before the return below, because m_ProductCost[product] is read while
    // the arguments are formed. Both -1 and kProductCount give 0; kProductCount - 1 is the last
    // index that reaches the array.
    if (product < 0 || product >= kProductCount) {
        return 0;
    }
    // The index is passed again next to the base cost so that the upgrade can be looked up for the
    // same goods.
    return UpgradeIndexedInt(m_ProductCost[product], product, features, &CFeatureDataContainer::GetBuildCostUpgrade,
                             &CFeatureDataBuildCostUpgrade::GetProductCost);
}

// --- MaintenanceCost ----------------------------------------------------------

void CPropertyDataMaintenanceCost::CopyFromDefaults()
{
    if (const CPropertyDataMaintenanceCost* parent = FindParentGroup<CPropertyDataMaintenanceCost>()) {
        *this = *parent;
        return;
    }
    m_ActiveCost = 0;
    m_InactiveCost = 0;
    m_MaintenanceType = 0;
}

bool CPropertyDataMaintenanceCost::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "ActiveCost", m_ActiveCost);
    PropertyRead::Int(ar, "InactiveCost", m_InactiveCost);
    // The type is read by name through MaintenanceTypeTable, unlike the two costs above, which are
    // plain numbers.
    PropertyRead::Enum(ar, "MaintenanceType", m_MaintenanceType, MaintenanceTypeTable());
    return true;
}

// The stored cost is a whole number, but the result goes through UpgradeIntToFixed and is an
// int64. It must not be mixed with the int32 results of GetMoneyCost or GetHonorCost without
// converting one of them.
int64 CPropertyDataMaintenanceCost::GetActiveCost(const SFeatureList& features) const
{
    return UpgradeIntToFixed(m_ActiveCost, features, &CFeatureDataContainer::GetCostUpgrade,
                             &CFeatureDataCostUpgrade::GetActiveCost);
}

// Shares the upgrade group with GetActiveCost but selects its own value, so the active and the
// inactive cost can be upgraded independently.
int64 CPropertyDataMaintenanceCost::GetInactiveCost(const SFeatureList& features) const
{
    return UpgradeIntToFixed(m_InactiveCost, features, &CFeatureDataContainer::GetCostUpgrade,
                             &CFeatureDataCostUpgrade::GetInactiveCost);
}

// --- Hitpoints ----------------------------------------------------------------

void CPropertyDataHitpoints::CopyFromDefaults()
{
    if (const CPropertyDataHitpoints* parent = FindParentGroup<CPropertyDataHitpoints>()) {
        *this = *parent;
        return;
    }
    // A group without a parent starts with no hitpoints and not invulnerable, so such a group has
    // to name "MaxHitpoints" itself to get a value other than 0.
    m_MaxHitpoints = 0;
    m_Invulnerable = false;
    m_BurnThresholdPercentage = 0;
    m_CallForFeedbackUnits = false;
    m_ShowIngameMessage = false;
    m_IngameMessageDelayDamage = 0;
    m_IngameMessageDelayRegeneration = 0;
    m_FireEffect.Empty();
    m_SmokeEffect.Empty();
    m_FireDamagePerMinute = 0;
    m_OnDamageRepairDelay = 0;
    m_CallFirefighter = false;
    m_FireDamageIncreasePercentage = 0;
    m_FireDamageIncreaseInterval = 0;
    m_StartFireValue = 0;
    m_IsWall = false;
}

bool CPropertyDataHitpoints::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "MaxHitpoints", m_MaxHitpoints);
    PropertyRead::Flag(ar, "Invulnerable", m_Invulnerable);
    PropertyRead::Int(ar, "BurnThresholdPercentage", m_BurnThresholdPercentage);
    PropertyRead::Flag(ar, "CallForFeedbackUnits", m_CallForFeedbackUnits);
    PropertyRead::Flag(ar, "ShowIngameMessage", m_ShowIngameMessage);
    PropertyRead::Int(ar, "IngameMessageDelayDamage", m_IngameMessageDelayDamage);
    PropertyRead::Int(ar, "IngameMessageDelayRegeneration", m_IngameMessageDelayRegeneration);
    PropertyRead::Text(ar, "FireEffect", m_FireEffect);
    PropertyRead::Text(ar, "SmokeEffect", m_SmokeEffect);
    PropertyRead::Int(ar, "FireDamagePerMinute", m_FireDamagePerMinute);
    PropertyRead::Int(ar, "OnDamageRepairDelay", m_OnDamageRepairDelay);
    PropertyRead::Flag(ar, "CallFirefighter", m_CallFirefighter);
    PropertyRead::Int(ar, "FireDamageIncreasePercentage", m_FireDamageIncreasePercentage);
    PropertyRead::Int(ar, "FireDamageIncreaseInterval", m_FireDamageIncreaseInterval);
    PropertyRead::Int(ar, "StartFireValue", m_StartFireValue);
    PropertyRead::Flag(ar, "IsWall", m_IsWall);
    return true;
}

// Hitpoints are the one value of this group with an upgrade getter here; m_MaxHitpoints stays the
// base value, so reading the field directly would miss the upgrades.
int32 CPropertyDataHitpoints::GetMaxHitpoints(const SFeatureList& features) const
{
    return UpgradeInt(m_MaxHitpoints, features, &CFeatureDataContainer::GetHitpointUpgrade,
                      &CFeatureDataHitpointUpgrade::GetMaxHitpoints);
}

// --- RepairShips --------------------------------------------------------------

void CPropertyDataRepairShips::CopyFromDefaults()
{
    if (const CPropertyDataRepairShips* parent = FindParentGroup<CPropertyDataRepairShips>()) {
        *this = *parent;
        return;
    }
    m_HealingPointsPerMinute = 0;
    m_RepairRadius = 0;
    m_SelfHealingPointsPerMinute = 0;
    m_RepairBuildingsPointsPerMinute = 0;
}

bool CPropertyDataRepairShips::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "HealingPointsPerMinute", m_HealingPointsPerMinute);
    PropertyRead::Int(ar, "RepairRadius", m_RepairRadius);
    PropertyRead::Int(ar, "SelfHealingPointsPerMinute", m_SelfHealingPointsPerMinute);
    PropertyRead::Int(ar, "RepairBuildingsPointsPerMinute", m_RepairBuildingsPointsPerMinute);
    return true;
}

// This getter and the two after it use the same ship repair upgrade group and differ in the value
// they select. When one is copied for a new value, both the field and the last member pointer have
// to change.
int32 CPropertyDataRepairShips::GetHealingPointsPerMinute(const SFeatureList& features) const
{
    return UpgradeInt(m_HealingPointsPerMinute, features, &CFeatureDataContainer::GetShipRepairUpgrade,
                      &CFeatureDataShipRepairUpgrade::GetHealingPointsPerMinute);
}

int32 CPropertyDataRepairShips::GetRepairRadius(const SFeatureList& features) const
{
    return UpgradeInt(m_RepairRadius, features, &CFeatureDataContainer::GetShipRepairUpgrade,
                      &CFeatureDataShipRepairUpgrade::GetRepairRadius);
}

int32 CPropertyDataRepairShips::GetSelfHealingPointsPerMinute(const SFeatureList& features) const
{
    return UpgradeInt(m_SelfHealingPointsPerMinute, features, &CFeatureDataContainer::GetShipRepairUpgrade,
                      &CFeatureDataShipRepairUpgrade::GetSelfHealingPointsPerMinute);
}

// --- HealArmies ---------------------------------------------------------------

void CPropertyDataHealArmies::CopyFromDefaults()
{
    if (const CPropertyDataHealArmies* parent = FindParentGroup<CPropertyDataHealArmies>()) {
        *this = *parent;
        return;
    }
    m_HealPercentagePerSecond = 0;
    m_HealRadius = 0;
}

bool CPropertyDataHealArmies::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // Fixed stores this in an int64-style fixed form while the radius below is a plain number;
    // swapping the readers would change the unit of the stored value.
    PropertyRead::Fixed(ar, "HealPercentagePerSecond", m_HealPercentagePerSecond);
    PropertyRead::Int(ar, "HealRadius", m_HealRadius);
    return true;
}

// --- Disaster -----------------------------------------------------------------

void CPropertyDataDisaster::CopyFromDefaults()
{
    if (const CPropertyDataDisaster* parent = FindParentGroup<CPropertyDataDisaster>()) {
        *this = *parent;
        return;
    }
    m_DisasterType = 0;
    m_AmbientDistance = 0;
    m_SendMessages = false;
    m_DisasterSound = 0;
}

bool CPropertyDataDisaster::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // The kind of disaster is given by name and kept as a number, so the order of
    // DisasterTypeTable decides what a stored number means.
    PropertyRead::Enum(ar, "DisasterType", m_DisasterType, DisasterTypeTable());
    PropertyRead::Fixed(ar, "AmbientDistance", m_AmbientDistance);
    PropertyRead::Flag(ar, "SendMessages", m_SendMessages);
    PropertyRead::Int(ar, "DisasterSound", m_DisasterSound);
    return true;
}

// --- Influence ----------------------------------------------------------------

void CPropertyDataInfluence::CopyFromDefaults()
{
    if (const CPropertyDataInfluence* parent = FindParentGroup<CPropertyDataInfluence>()) {
        *this = *parent;
        return;
    }
    m_InfluenceRadius = 0;
    // These two fields are sets of flags held in one word, so 0 stands for the empty set.
    m_InfluenceRadiusTypes = 0;
    m_InfluenceRadiusTypesNeeded = 0;
    m_InfluenceAssetNeeded = 0;
}

bool CPropertyDataInfluence::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "InfluenceRadius", m_InfluenceRadius);
    // Both sets are read with InfluenceTypeTable, so a kind has the same position in the provided
    // and in the needed set and the two can be compared bit by bit.
    PropertyRead::FlagSet(ar, "InfluenceRadiusType", InfluenceTypeTable(), m_InfluenceRadiusTypes);
    PropertyRead::FlagSet(ar, "InfluenceRadiusTypeNeeded", InfluenceTypeTable(), m_InfluenceRadiusTypesNeeded);
    PropertyRead::Int(ar, "InfluenceAssetNeeded", m_InfluenceAssetNeeded);
    return true;
}

int32 CPropertyDataInfluence::GetInfluenceRadius(const SFeatureList& features) const
{
    return UpgradeInt(m_InfluenceRadius, features, &CFeatureDataContainer::GetPublicBuildingUpgrade,
                      &CFeatureDataPublicBuildingUpgrade::GetInfluenceRadius);
}

// The set is one word long, hence the count of 1. The upper bound is tested first, and && skips
// HasFlag when it fails: with five kinds, 5 gives false without a lookup.
bool CPropertyDataInfluence::HasInfluenceRadiusType(int32 kind) const
{
    // Outside 0-4 no kind is set, rather than a read past the set.
    return kind < kInfluenceTypeCount && PropertyRead::HasFlag(&m_InfluenceRadiusTypes, 1, kind);
}

// --- Transport ----------------------------------------------------------------

void CPropertyDataTransport::CopyFromDefaults()
{
    if (const CPropertyDataTransport* parent = FindParentGroup<CPropertyDataTransport>()) {
        *this = *parent;
        return;
    }
    m_SlotCount = 0;
    m_SlotCapacity = 0;
    m_Pickup = false;
}

bool CPropertyDataTransport::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    PropertyRead::Int(ar, "SlotCount", m_SlotCount);
    PropertyRead::Int(ar, "SlotCapacity", m_SlotCapacity);
    PropertyRead::Flag(ar, "Pickup", m_Pickup);
    return true;
}

// Slot count and slot capacity are upgraded separately, so a caller that wants the total room has
// to call both getters with the same feature list.
int32 CPropertyDataTransport::GetSlotCount(const SFeatureList& features) const
{
    return UpgradeInt(m_SlotCount, features, &CFeatureDataContainer::GetTransportUpgrade,
                      &CFeatureDataTransportUpgrade::GetSlotCount);
}

int32 CPropertyDataTransport::GetSlotCapacity(const SFeatureList& features) const
{
    return UpgradeInt(m_SlotCapacity, features, &CFeatureDataContainer::GetTransportUpgrade,
                      &CFeatureDataTransportUpgrade::GetSlotCapacity);
}

// --- ItemContainer ------------------------------------------------------------

void CPropertyDataItemContainer::CopyFromDefaults()
{
    if (const CPropertyDataItemContainer* parent = FindParentGroup<CPropertyDataItemContainer>()) {
        *this = *parent;
        return;
    }
    // A new container without a parent has no sockets of whichever kind until the "Sockets" table
    // names some.
    for (int32& count : m_SocketCounts) {
        count = 0;
    }
}

bool CPropertyDataItemContainer::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // As a cleared table, "Sockets" replaces the inherited counts. If the parent has 3 of one kind
    // and 2 of another and the table names just the first with 4, the result is 4 and 0.
    PropertyRead::ClearedTable(ar, "Sockets", ItemCategoryTable(), m_SocketCounts,
                               [](CInOut& table, const char* kind, int32& count) {
                                   PropertyRead::Int(table, kind, count);
                               });
    return true;
}

// A kind outside 0 to SOCKET_KIND_COUNT - 1 gives 0 instead of an array read. There is no feature
// list here, so the count comes straight from the data.
int32 CPropertyDataItemContainer::GetSocketCount(int32 kind) const
{
    return kind >= 0 && kind < SOCKET_KIND_COUNT ? m_SocketCounts[kind] : 0;
}

// --- PriceBalancing -----------------------------------------------------------

void CPropertyDataPriceBalancing::SerializeProductPrice(CInOut& ar, ProductPriceRecord& record)
{
    // These five keys serve two callers: ReadClassDefaults for the shared record and Serialize for
    // the row of one goods. A key added here is thus available in both places.
    PropertyRead::Int(ar, "BaseGoldPrice", record.m_BaseGoldPrice);
    PropertyRead::Int(ar, "BaseHonourPrice", record.m_BaseHonourPrice);
    PropertyRead::Int(ar, "PassiveTradeBasePriceFactor", record.m_PassiveTradeBasePriceFactor);
    PropertyRead::Int(ar, "MinTradingPriceFactor", record.m_MinTradingPriceFactor);
    PropertyRead::Int(ar, "MaxTradingPriceFactor", record.m_MaxTradingPriceFactor);
}

// The result is a reference into this group or to the shared zero record, so it follows later
// changes of the group and must not outlive it.
const ProductPriceRecord& CPropertyDataPriceBalancing::GetProductPrice(int32 product) const
{
    // Callers pass 0-67; anything else reads a zero record, not past the array.
    static const ProductPriceRecord s_None;
    return product >= 0 && product < kProductCount ? m_ProductPrices[product] : s_None;
}

// One record exists for the whole class, created on the first call. It is returned for writing
// because ReadClassDefaults fills it in place.
ProductPriceRecord& CPropertyDataPriceBalancing::GetDefaultProductPrice()
{
    static ProductPriceRecord s_Record;
    return s_Record;
}

void CPropertyDataPriceBalancing::ReadClassDefaults(CInOut& ar)
{
    // The keys stand directly in "ProductPrices", not per goods.
    if (ar.BeginElement("ProductPrices")) {
        // This has to happen before the groups are serialized: they copy the record when they are
        // read, and a later change would not reach those copies.
        SerializeProductPrice(ar, GetDefaultProductPrice());
        ar.EndElement("ProductPrices");
    }
}

void CPropertyDataPriceBalancing::CopyFromDefaults()
{
    if (const CPropertyDataPriceBalancing* parent = FindParentGroup<CPropertyDataPriceBalancing>()) {
        *this = *parent;
        return;
    }
    // The records stay as they are: zero on a new group.
    m_PriceCalculatingInterval = 0;
    m_DemandSupplyFactor = 0;
    m_HonourToGoldFactor = 0;
    m_HitpointsToGoldFactor = 0;
}

bool CPropertyDataPriceBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // The defaults container has nothing to inherit its records from, so they start from the class
    // record. Other groups skip this, as it would wipe the records just copied from the parent.
    if (IsPropertyDefaults()) {
        for (ProductPriceRecord& record : m_ProductPrices) {
            record = GetDefaultProductPrice();
        }
    }
    // A present table replaces the inherited one: goods it does not name
    // take the class default record.
    PropertyRead::DefaultedTable(ar, "ProductPrices", ProductTable(), m_ProductPrices, GetDefaultProductPrice(),
                                 [](CInOut& table, const char* product, ProductPriceRecord& record) {
                                     // The element is closed just when it was opened, which keeps
                                     // Begin and End paired. The record arrives here already set
                                     // to the class default, so a row that names one of the five
                                     // keys does not fall back to the parent's other four.
                                     if (table.BeginElement(product)) {
                                         SerializeProductPrice(table, record);
                                         table.EndElement(product);
                                     }
                                 });
    PropertyRead::Int(ar, "PriceCalculatingInterval", m_PriceCalculatingInterval);
    PropertyRead::Int(ar, "DemandSupplyFactor", m_DemandSupplyFactor);
    PropertyRead::Int(ar, "HonourToGoldFactor", m_HonourToGoldFactor);
    PropertyRead::Int(ar, "HitpointsToGoldFactor", m_HitpointsToGoldFactor);
    return true;
}

// --- TradingPrice -------------------------------------------------------------

void CPropertyDataTradingPrice::CopyFromDefaults()
{
    if (const CPropertyDataTradingPrice* parent = FindParentGroup<CPropertyDataTradingPrice>()) {
        *this = *parent;
        return;
    }
    m_BaseGoldPrice = 0;
    m_MinTradingPrice = 0;
    m_MaxTradingPrice = 0;
}

bool CPropertyDataTradingPrice::Serialize(CInOut& ar)
{
    // Start values come from the parent or are 0. The minimum and maximum are read as separate
    // numbers and no order between them is enforced here.
    CopyFromDefaults();
    PropertyRead::Int(ar, "BaseGoldPrice", m_BaseGoldPrice);
    PropertyRead::Int(ar, "MinTradingPrice", m_MinTradingPrice);
    PropertyRead::Int(ar, "MaxTradingPrice", m_MaxTradingPrice);
    return true;
}
