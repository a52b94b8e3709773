/*
 * Declares the container that holds the feature groups, the arithmetic that turns upgrade
 * modifiers into a changed value, and the default records from which lists, ranges and treaty
 * bonuses start. A container is built with a pointer to a defaults container, and a group copies
 * its counterpart there before it reads its own keys. Modifiers then go through
 * SUpgradeModifierSum: Add collects them, and Apply or ApplyFixed works on the finished sums. The
 * default records must be filled before groups are read.
 */
#pragma once
// The feature family's container: items, talents, documents, game actions,
// upgrades and the tuning values of game actions, 38 groups in all.
// UpgradeModifier is the unit of every upgraded value.

#include "data/DefinitionFramework.h"

#include <vector>

// The container hands out its groups as pointers, so forward declarations are enough here; code
// that reaches into a group needs the full definition.
class CFeatureData;
class CFeatureDataCostUpgrade;
class CFeatureDataDoctorUpgrade;
class CFeatureDataFactoryUpgrade;
class CFeatureDataGlobalUpgrade;
class CFeatureDataHitpointUpgrade;
class CFeatureDataProductionUpgrade;
class CFeatureDataPublicBuildingUpgrade;
class CFeatureDataResidentBuildingUpgrade;
class CFeatureDataShipCombatUpgrade;
class CFeatureDataShipUpgrade;
class CFeatureDataTransportUpgrade;
class CFeatureDataUnitLimitUpgrade;
class CFeatureDataUnitUpgrade;
class CFeatureDataUpgrade;
class CFeatureDataWarehouseUpgrade;
class CFeatureDataActiveTalent;
class CFeatureDataBuildCostUpgrade;
class CFeatureDataDiplomacyUpgrade;
class CFeatureDataDocument;
class CFeatureDataGameAction;
class CFeatureDataItem;
class CFeatureDataMilitaryUnitUpgrade;
class CFeatureDataPet;
class CFeatureDataPreconditions;
class CFeatureDataPrestigeItem;
class CFeatureDataSeed;
class CFeatureDataShipRepairUpgrade;
class CFeatureDataShipTradeUpgrade;
class CFeatureDataStandard;
class CFeatureDataTalent;
class CFeatureDataTributeUpgrade;
class CFeatureDataBoardersBalancing;
class CFeatureDataDiplomacyBalancing;
class CFeatureDataExpeditionBalancing;
class CFeatureDataExplosionBalancing;
class CFeatureDataForceTreatyBalancing;
class CFeatureDataShroudOfSmokeBalancing;
class CFeatureDataTollBalancing;

// The 38 given to the base must equal the number of EGroup ids, which run from 0 to 37 without a
// gap. A new group needs the next id, a count of 39, a forward declaration, a getter, and support
// in GetGroupName and MakeGroup.
class CFeatureDataContainer : public TDataContainer<CFeatureDataContainer, CFeatureData, 38> {
public:
    enum EGroup : int32 {
        GROUP_COSTUPGRADE = 0,
        GROUP_DOCTORUPGRADE = 1,
        GROUP_FACTORYUPGRADE = 2,
        GROUP_GLOBALUPGRADE = 3,
        GROUP_HITPOINTUPGRADE = 4,
        GROUP_PRODUCTIONUPGRADE = 5,
        GROUP_PUBLICBUILDINGUPGRADE = 6,
        GROUP_RESIDENTBUILDINGUPGRADE = 7,
        GROUP_SHIPCOMBATUPGRADE = 8,
        GROUP_SHIPUPGRADE = 9,
        GROUP_TRANSPORTUPGRADE = 10,
        GROUP_UNITLIMITUPGRADE = 11,
        GROUP_UNITUPGRADE = 12,
        GROUP_UPGRADE = 13,
        GROUP_WAREHOUSEUPGRADE = 14,
        GROUP_ACTIVETALENT = 15,
        GROUP_BUILDCOSTUPGRADE = 16,
        GROUP_DIPLOMACYUPGRADE = 17,
        GROUP_DOCUMENT = 18,
        GROUP_GAMEACTION = 19,
        GROUP_ITEM = 20,
        GROUP_MILITARYUNITUPGRADE = 21,
        GROUP_PET = 22,
        GROUP_PRECONDITIONS = 23,
        GROUP_PRESTIGEITEM = 24,
        GROUP_SEED = 25,
        GROUP_SHIPREPAIRUPGRADE = 26,
        GROUP_SHIPTRADEUPGRADE = 27,
        GROUP_STANDARD = 28,
        GROUP_TALENT = 29,
        GROUP_TRIBUTEUPGRADE = 30,
        GROUP_BOARDERSBALANCING = 31,
        GROUP_DIPLOMACYBALANCING = 32,
        GROUP_EXPEDITIONBALANCING = 33,
        GROUP_EXPLOSIONBALANCING = 34,
        GROUP_FORCETREATYBALANCING = 35,
        GROUP_SHROUDOFSMOKEBALANCING = 36,
        GROUP_TOLLBALANCING = 37,
    };

    CFeatureDataContainer(CFeatureDataContainer* defaults, bool createAll);

    static const char* GetGroupName(int32 id);
    // Returns the group as its common base class, so the id is what tells the caller which
    // concrete type was made.
    static CFeatureData* MakeGroup(int32 id, CFeatureDataContainer* owner);
    // The Standard group's GUID; hasStandard tells whether there is one.
    int32 GetStandardGUID(bool& hasStandard) const;

    CFeatureDataCostUpgrade* GetCostUpgrade() const;
    CFeatureDataDoctorUpgrade* GetDoctorUpgrade() const;
    CFeatureDataFactoryUpgrade* GetFactoryUpgrade() const;
    CFeatureDataGlobalUpgrade* GetGlobalUpgrade() const;
    CFeatureDataHitpointUpgrade* GetHitpointUpgrade() const;
    CFeatureDataProductionUpgrade* GetProductionUpgrade() const;
    CFeatureDataPublicBuildingUpgrade* GetPublicBuildingUpgrade() const;
    CFeatureDataResidentBuildingUpgrade* GetResidentBuildingUpgrade() const;
    CFeatureDataShipCombatUpgrade* GetShipCombatUpgrade() const;
    CFeatureDataShipUpgrade* GetShipUpgrade() const;
    CFeatureDataTransportUpgrade* GetTransportUpgrade() const;
    CFeatureDataUnitLimitUpgrade* GetUnitLimitUpgrade() const;
    CFeatureDataUnitUpgrade* GetUnitUpgrade() const;
    CFeatureDataUpgrade* GetUpgrade() const;
    CFeatureDataWarehouseUpgrade* GetWarehouseUpgrade() const;
    CFeatureDataActiveTalent* GetActiveTalent() const;
    CFeatureDataBuildCostUpgrade* GetBuildCostUpgrade() const;
    CFeatureDataDiplomacyUpgrade* GetDiplomacyUpgrade() const;
    CFeatureDataDocument* GetDocument() const;
    CFeatureDataGameAction* GetGameAction() const;
    CFeatureDataItem* GetItem() const;
    CFeatureDataMilitaryUnitUpgrade* GetMilitaryUnitUpgrade() const;
    CFeatureDataPet* GetPet() const;
    CFeatureDataPreconditions* GetPreconditions() const;
    CFeatureDataPrestigeItem* GetPrestigeItem() const;
    CFeatureDataSeed* GetSeed() const;
    CFeatureDataShipRepairUpgrade* GetShipRepairUpgrade() const;
    CFeatureDataShipTradeUpgrade* GetShipTradeUpgrade() const;
    CFeatureDataStandard* GetStandard() const;
    CFeatureDataTalent* GetTalent() const;
    CFeatureDataTributeUpgrade* GetTributeUpgrade() const;
    CFeatureDataBoardersBalancing* GetBoardersBalancing() const;
    CFeatureDataDiplomacyBalancing* GetDiplomacyBalancing() const;
    CFeatureDataExpeditionBalancing* GetExpeditionBalancing() const;
    CFeatureDataExplosionBalancing* GetExplosionBalancing() const;
    CFeatureDataForceTreatyBalancing* GetForceTreatyBalancing() const;
    CFeatureDataShroudOfSmokeBalancing* GetShroudOfSmokeBalancing() const;
    CFeatureDataTollBalancing* GetTollBalancing() const;
};

class CFeatureData : public TDataGroup<CFeatureDataContainer> {
public:
    using TDataGroup<CFeatureDataContainer>::TDataGroup;
};

// One upgraded value. The game sums the Values of the active features'
// modifiers of a member: A over the absolute ones, P over the percentage ones.
struct UpgradeModifier {
    // Decides which sum the value joins: with 10, false adds ten units and true adds ten percent.
    bool m_Percental = false;
    int32 m_Value = 0;

    // Compares both members, so 0 percent and an absolute 0 are unequal although neither changes a
    // base.
    bool operator==(const UpgradeModifier& other) const = default;

    // (base + A) + (base + A) * P / 100 in 32-bit arithmetic, multiplication
    // first, division truncating toward zero.
    static int32 ApplyToInt(int32 base, int32 absoluteSum, int32 percentSum);
    // The same for a 20.12 value: A counts whole units (shifted left by 12).
    static int64 ApplyToFixed(int64 base, int32 absoluteSum, int32 percentSum);
};

// Accumulates the modifiers of one member over a player's features.
struct SUpgradeModifierSum {
    // Percentages are added up and do not compound: 20 and 5 give 25, not 26.
    int32 m_Absolute = 0;
    int32 m_Percent = 0;

    // The conditional yields the member itself and not a copy, so the += lands in one of the two
    // sums. Plain sums make the result independent of the order of the features.
    void Add(const UpgradeModifier& modifier)
    {
        (modifier.m_Percental ? m_Percent : m_Absolute) += modifier.m_Value;
    }
    // Base 100 with an absolute sum of 10 and 25 percent: 110 + 110 * 25 / 100 = 110 + 27 = 137,
    // the fraction being dropped. Call it once on the finished sums; applying modifiers one by one
    // would compound and truncate at each step.
    int32 Apply(int32 base) const { return UpgradeModifier::ApplyToInt(base, m_Absolute, m_Percent); }
    // Base 1.5 is stored as 6144. An absolute sum of 2 adds 8192, making 14336, and 50 percent
    // adds 7168, so the result is 21504, which is 5.25.
    int64 ApplyFixed(int64 base) const { return UpgradeModifier::ApplyToFixed(base, m_Absolute, m_Percent); }
};

// A type of its own, although shaped like DurationRange, because ReadRangeKeys is overloaded on
// the type to pick the key names.
struct DamagePercentRange {
    int32 m_MinDamagePercent = 0;
    int32 m_MaxDamagePercent = 0;
};

struct DurationRange {
    int32 m_MinDuration = 0;
    int32 m_MaxDuration = 0;
};

struct ExpeditionProduct {
    // Read by name through ProductTable, as is the product of a TollProduct.
    int32 m_Product = 0;
    // Fixed-point, in contrast to the whole number in TollProduct::m_Amount.
    int64 m_BonusProbabilityPerTon = 0;
};

struct TollProduct {
    int32 m_Product = 0;
    int32 m_Amount = 0;
};

// Item-default records of the feature family, filled from "DefaultContainerValues".
struct SFeatureContainerDefaults {
    // Starting value of an entry in an upgrade's TargetGUIDs list.
    int32 m_UpgradeGUID = 0;
    int32 m_TalentGUID = 0;
    // An entered ExpeditionFailureDamageRange starts from this; m_DurationRange does the same for
    // ExpeditionDuration.
    DamagePercentRange m_DamagePercentRange;
    DurationRange m_DurationRange;
    ExpeditionProduct m_ExpeditionProduct;
    // Bonus of a settlement level that an entered TreatyDurationBonus table leaves out.
    int32 m_BonusDuration = 0;
    TollProduct m_TollProduct;
};
// The reference is writable, but groups take numbers from it while they are read, so a later
// change does not reach groups already loaded.
SFeatureContainerDefaults& GetFeatureContainerDefaults();
// The family's reader of "DefaultContainerValues".
void ReadFeatureContainerDefaults(CInOut& ar);

class CFeaturePropertyDefinitions : public TPropertyDefinitions<CFeatureDataContainer> {
public:
    // Not explicit, so a bare reader converts to this type.
    CFeaturePropertyDefinitions(DefaultsReader reader) : TPropertyDefinitions<CFeatureDataContainer>(reader) {}
};
using CFeatureTemplateDefinition = TTemplateDefinition<CFeatureDataContainer>;
class CFeatureTemplateDefinitions
    : public TTemplateDefinitions<CFeatureTemplateDefinition, CFeaturePropertyDefinitions> {
public:
    using TTemplateDefinitions<CFeatureTemplateDefinition, CFeaturePropertyDefinitions>::TTemplateDefinitions;
};
