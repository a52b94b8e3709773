/*
 * Gives typed, read-only access to the balance and content values of a game object, split by topic
 * into CFeatureData subclasses that each carry their own GROUP_ID. A group is built with a pointer
 * to its container, hands that pointer to the base, and then gets its values through Serialize or
 * CopyFromDefaults. The data members are private and there are no setters, so those two overrides
 * are the only members that write them. Callers read through const accessors; modifiers, strings
 * and vectors come back as const references into the group. Values indexed by a name list sit in
 * fixed arrays, and sets of flags are packed into uint32 masks with a range-checked test for
 * single bits.
 */
#pragma once
// The 38 feature groups. Each reads its keys in the order they are declared
// here; CopyFromDefaults copies the defaults container's group when there is
// one, else resets the members the family defines a reset value for.

#include "data/FeatureDataContainer.h"

// Keeps the four costs as separate modifiers. Nothing here combines them with each other or with a
// base cost, so a caller picks the one it needs and applies it itself.
class CFeatureDataCostUpgrade : public CFeatureData {
public:
    // A compile-time constant, so code can name the group without having an instance. The values
    // in this header run from 0 to 37 with no gap and no repeat; a new group needs a number that
    // is still free, and renumbering an old one changes its identity for whatever refers to it by
    // number.
    static constexpr int32 GROUP_ID = 0;
    // Only forwards the pointer, and explicit keeps a bare container pointer from turning silently
    // into a group. Nothing is loaded at this point: virtual calls made from the base constructor
    // do not reach the overrides below, so the members hold their initial values until Serialize
    // or CopyFromDefaults is called on the finished object.
    explicit CFeatureDataCostUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    // The override keyword ties the signature to the base, so a change on one side alone fails to
    // compile. Adding a member to a group means handling it in this method and in
    // CopyFromDefaults, since no other member writes the data.
    bool Serialize(CInOut& ar) override;
    // Returns nothing, so the caller cannot tell from the call whether the values came from a
    // defaults group or from resets.
    void CopyFromDefaults() override;

    // The reference points into this object. It lasts only as long as the group does, and a later
    // Serialize or CopyFromDefaults can change what it shows; copy the modifier to keep a
    // snapshot.
    const UpgradeModifier& GetMoneyCost() const { return m_MoneyCost; }
    const UpgradeModifier& GetActiveCost() const { return m_ActiveCost; }
    const UpgradeModifier& GetInactiveCost() const { return m_InactiveCost; }
    const UpgradeModifier& GetHonorCost() const { return m_HonorCost; }

private:
    // Has no initializer here, so it starts in whatever state the default construction of
    // UpgradeModifier gives it. Plain numbers and flags in the later groups spell out their 0 or
    // false instead.
    UpgradeModifier m_MoneyCost;
    UpgradeModifier m_ActiveCost;
    UpgradeModifier m_InactiveCost;
    UpgradeModifier m_HonorCost;
};

class CFeatureDataDoctorUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 1;
    explicit CFeatureDataDoctorUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetDoctorHealingTime() const { return m_DoctorHealingTime; }

private:
    UpgradeModifier m_DoctorHealingTime;
};

// Describes two numbered raw inputs, each with a capacity and a needed amount. The number is the
// only link between the two halves, so capacity 1 belongs with needed 1 and capacity 2 with needed
// 2.
class CFeatureDataFactoryUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 2;
    explicit CFeatureDataFactoryUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetRawCapacity1() const { return m_RawCapacity1; }
    const UpgradeModifier& GetRawNeeded1() const { return m_RawNeeded1; }
    const UpgradeModifier& GetRawCapacity2() const { return m_RawCapacity2; }
    const UpgradeModifier& GetRawNeeded2() const { return m_RawNeeded2; }

private:
    // Capacity and needed amount alternate, so each input's pair stays together in declaration
    // order. Sorting the members by kind would change that order.
    UpgradeModifier m_RawCapacity1;
    UpgradeModifier m_RawNeeded1;
    UpgradeModifier m_RawCapacity2;
    UpgradeModifier m_RawNeeded2;
};

// Mixes two kinds of index: demand is looked up by product, while tax and residence amounts are
// looked up by population level. Both are plain int32, so the compiler does not notice when an
// index of one kind is passed to an accessor of the other.
class CFeatureDataGlobalUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 3;
    explicit CFeatureDataGlobalUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Index into the Product names.
    const UpgradeModifier& GetDemandAmount(int32 index) const;
    // Index into the PopulationLevel names.
    const UpgradeModifier& GetTaxUpgradePercent(int32 index) const;
    // Index into the PopulationLevel names.
    const UpgradeModifier& GetResidenceUpgradeAmountMaxPercent(int32 index) const;
    // This and the beggar bonus take no index: there is one modifier for the whole group, not one
    // per population level.
    const UpgradeModifier& GetAmbassadorUpgradeRightBonus() const { return m_AmbassadorUpgradeRightBonus; }
    const UpgradeModifier& GetBeggarUpgradeRightBonus() const { return m_BeggarUpgradeRightBonus; }

private:
    // The name count is the array length, so valid indexes run from 0 to kProductCount - 1. The
    // position in the name list is the index, which means that inserting a name in the middle
    // shifts the meaning of each later element.
    UpgradeModifier m_DemandAmount[kProductCount];
    // Has the same length as the residence array below, so one population level index addresses
    // matching entries in both.
    UpgradeModifier m_TaxUpgradePercent[kPopulationLevelCount];
    UpgradeModifier m_ResidenceUpgradeAmountMaxPercent[kPopulationLevelCount];
    UpgradeModifier m_AmbassadorUpgradeRightBonus;
    UpgradeModifier m_BeggarUpgradeRightBonus;
};

class CFeatureDataHitpointUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 4;
    explicit CFeatureDataHitpointUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetMaxHitpoints() const { return m_MaxHitpoints; }

private:
    UpgradeModifier m_MaxHitpoints;
};

// Combines four modifiers with one plain flag. The modifiers are independent of each other: a
// change to the production time does not touch the capacity or the count.
class CFeatureDataProductionUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 5;
    explicit CFeatureDataProductionUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetWorkerCount() const { return m_WorkerCount; }
    const UpgradeModifier& GetProductionTime() const { return m_ProductionTime; }
    const UpgradeModifier& GetProductionCapacity() const { return m_ProductionCapacity; }
    const UpgradeModifier& GetProductionCount() const { return m_ProductionCount; }
    // Reports a stored flag; it is not worked out from the modifiers beside it.
    bool IsNoriaUpgrade() const { return m_IsNoriaUpgrade; }

private:
    UpgradeModifier m_WorkerCount;
    UpgradeModifier m_ProductionTime;
    UpgradeModifier m_ProductionCapacity;
    UpgradeModifier m_ProductionCount;
    // Starts as false, so a group that has not been filled does not count as a noria upgrade.
    bool m_IsNoriaUpgrade = false;
};

// Efficiency is kept per population level, but the influence radius is a single modifier shared by
// all levels.
class CFeatureDataPublicBuildingUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 6;
    explicit CFeatureDataPublicBuildingUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Index into the PopulationLevel names.
    const UpgradeModifier& GetBuildingDemandEfficiency(int32 index) const;
    const UpgradeModifier& GetInfluenceRadius() const { return m_InfluenceRadius; }

private:
    // Sized by the same constant as the per-level arrays in CFeatureDataGlobalUpgrade, so the same
    // population level index works in both groups.
    UpgradeModifier m_BuildingDemandEfficiency[kPopulationLevelCount];
    UpgradeModifier m_InfluenceRadius;
};

// Minimum and maximum have separate modifiers and the class does not compare them. Which of the
// final counts is larger depends on the loaded values and on the base values they are applied to.
class CFeatureDataResidentBuildingUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 7;
    explicit CFeatureDataResidentBuildingUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetMinResidentCount() const { return m_MinResidentCount; }
    const UpgradeModifier& GetMaxResidentCount() const { return m_MaxResidentCount; }

private:
    UpgradeModifier m_MinResidentCount;
    UpgradeModifier m_MaxResidentCount;
};

// Damage per second and attack speed are held as two separate modifiers, and neither is derived
// from the other here. A caller that uses both has to decide how they act together.
class CFeatureDataShipCombatUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 8;
    explicit CFeatureDataShipCombatUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetAttackRange() const { return m_AttackRange; }
    const UpgradeModifier& GetDamagePerSecond() const { return m_DamagePerSecond; }
    const UpgradeModifier& GetAttackSpeed() const { return m_AttackSpeed; }
    const UpgradeModifier& GetAttackAngle() const { return m_AttackAngle; }

private:
    UpgradeModifier m_AttackRange;
    UpgradeModifier m_DamagePerSecond;
    UpgradeModifier m_AttackSpeed;
    UpgradeModifier m_AttackAngle;
};

class CFeatureDataShipUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 9;
    explicit CFeatureDataShipUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetVisionRadius() const { return m_VisionRadius; }
    const UpgradeModifier& GetLoadDamageCap() const { return m_LoadDamageCap; }

private:
    UpgradeModifier m_VisionRadius;
    UpgradeModifier m_LoadDamageCap;
};

// The number of slots and the size of a slot change independently, so code that works out total
// room has to take both modifiers into account.
class CFeatureDataTransportUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 10;
    explicit CFeatureDataTransportUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetSlotCount() const { return m_SlotCount; }
    const UpgradeModifier& GetSlotCapacity() const { return m_SlotCapacity; }

private:
    UpgradeModifier m_SlotCount;
    UpgradeModifier m_SlotCapacity;
};

// Units and ships have limits of their own; raising one leaves the other as it is.
class CFeatureDataUnitLimitUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 11;
    explicit CFeatureDataUnitLimitUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetUnitLimit() const { return m_UnitLimit; }
    const UpgradeModifier& GetShipLimit() const { return m_ShipLimit; }

private:
    UpgradeModifier m_UnitLimit;
    UpgradeModifier m_ShipLimit;
};

class CFeatureDataUnitUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 12;
    explicit CFeatureDataUnitUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetWalkingSpeed() const { return m_WalkingSpeed; }

private:
    UpgradeModifier m_WalkingSpeed;
};

// Says what an upgrade applies to and holds no modifiers itself. Targets are named in two ways, by
// a list of GUIDs and by a category mask; the class neither merges nor ranks them, so a caller has
// to look at both.
class CFeatureDataUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 13;
    explicit CFeatureDataUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // When there are no targets this is an empty vector, not a null, so a loop over it needs no
    // special case. The accessor neither sorts nor removes duplicates. Do not keep iterators
    // across a Serialize or CopyFromDefaults call, because changing the vector can invalidate
    // them.
    const std::vector<int32>& GetTargetGUIDs() const { return m_TargetGUIDs; }
    // The raw mask, useful for testing several categories at once. For a single category
    // HasTargetCategory also checks the range.
    uint32 GetTargetCategories() const { return m_TargetCategories; }
    // Bit index below kUpgradeTargetCount.
    bool HasTargetCategory(int32 bit) const
    {
        // The range checks must come first: && stops there, so the shift never runs with a
        // negative or too large count, which would be undefined. 1u keeps the shift unsigned, so
        // bit 31 works as well, and kUpgradeTargetCount must not exceed 32. With a mask of 5
        // (binary 101), bits 0 and 2 give true and bit 1 gives false, while -1 gives false without
        // any shift.
        return bit >= 0 && bit < kUpgradeTargetCount && (m_TargetCategories & (1u << bit)) != 0;
    }
    bool GetShowTargetInTooltip() const { return m_ShowTargetInTooltip; }
    bool GetNeedsReinit() const { return m_NeedsReinit; }

private:
    std::vector<int32> m_TargetGUIDs;
    // With 0 no category is set, and HasTargetCategory returns false for every bit.
    uint32 m_TargetCategories = 0;
    bool m_ShowTargetInTooltip = false;
    bool m_NeedsReinit = false;
};

class CFeatureDataWarehouseUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 14;
    explicit CFeatureDataWarehouseUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetCapacity() const { return m_Capacity; }

private:
    UpgradeModifier m_Capacity;
};

// Holds plain numbers instead of modifiers, so a caller gets the value itself. These are settings
// only: no timer runs here and no cost is charged.
class CFeatureDataActiveTalent : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 15;
    explicit CFeatureDataActiveTalent(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetDuration() const { return m_Duration; }
    int32 GetTalentCooldown() const { return m_TalentCooldown; }
    int32 GetUseMoneyCost() const { return m_UseMoneyCost; }
    int32 GetUseHonorCost() const { return m_UseHonorCost; }

private:
    // Zero before loading, which looks the same as a loaded duration of 0.
    int32 m_Duration = 0;
    int32 m_TalentCooldown = 0;
    int32 m_UseMoneyCost = 0;
    int32 m_UseHonorCost = 0;
};

// Has one cost modifier per product and no total, so a caller that wants the whole building cost
// goes through the product indexes.
class CFeatureDataBuildCostUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 16;
    explicit CFeatureDataBuildCostUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Index into the Product names.
    const UpgradeModifier& GetProductCost(int32 index) const;

private:
    // Uses the same length and index as m_DemandAmount in CFeatureDataGlobalUpgrade, so a product
    // index is valid in both or in neither.
    UpgradeModifier m_ProductCost[kProductCount];
};

// Ingratiate and intimidate have matching sets of success percentage, cooldown and reputation
// bonus, and a corsair trade duration stands alone. The accessors of the two sets share a return
// type and differ only in the prefix, so a mix-up compiles without complaint.
class CFeatureDataDiplomacyUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 17;
    explicit CFeatureDataDiplomacyUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetIngratiateSuccessPercentage() const { return m_IngratiateSuccessPercentage; }
    const UpgradeModifier& GetIngratiateCooldown() const { return m_IngratiateCooldown; }
    const UpgradeModifier& GetIntimidateSuccessPercentage() const { return m_IntimidateSuccessPercentage; }
    const UpgradeModifier& GetIntimidateCooldown() const { return m_IntimidateCooldown; }
    const UpgradeModifier& GetIngratiateReputationBonus() const { return m_IngratiateReputationBonus; }
    const UpgradeModifier& GetIntimidateReputationBonus() const { return m_IntimidateReputationBonus; }
    const UpgradeModifier& GetCorsairTradeDuration() const { return m_CorsairTradeDuration; }

private:
    UpgradeModifier m_IngratiateSuccessPercentage;
    UpgradeModifier m_IngratiateCooldown;
    UpgradeModifier m_IntimidateSuccessPercentage;
    UpgradeModifier m_IntimidateCooldown;
    // The two reputation bonuses follow both percentage and cooldown pairs instead of sitting next
    // to their own pair.
    UpgradeModifier m_IngratiateReputationBonus;
    UpgradeModifier m_IntimidateReputationBonus;
    UpgradeModifier m_CorsairTradeDuration;
};

class CFeatureDataDocument : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 18;
    explicit CFeatureDataDocument(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Yields a number and not the wording itself, so displaying the document takes a further
    // lookup by the caller.
    int32 GetDocumentText() const { return m_DocumentText; }

private:
    int32 m_DocumentText = 0;
};

// Describes an action as data: what to do, what to do it to, and the kind of actor. Nothing is
// carried out here.
class CFeatureDataGameAction : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 19;
    explicit CFeatureDataGameAction(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetActionType() const { return m_ActionType; }
    // Returned as stored, whatever the target type is. Check GetTargetType before relying on this
    // or on GetTargetPlayer, because neither accessor shows whether its field applies.
    int32 GetTargetGUID() const { return m_TargetGUID; }
    // 0 None, 1 Player, 2 Handle, 3 Fertility, 4 BuildGUID.
    int32 GetTargetType() const { return m_TargetType; }
    int32 GetTargetPlayer() const { return m_TargetPlayer; }
    int32 GetActorType() const { return m_ActorType; }

private:
    int32 m_ActionType = 0;
    int32 m_TargetGUID = 0;
    // The initial 0 is the None type, so a group that has not been filled names no kind of target.
    int32 m_TargetType = 0;
    int32 m_TargetPlayer = 0;
    int32 m_ActorType = 0;
};

// Collects the fixed settings of an item. No accessor takes another field into account, and
// nothing counts down here: the utilization count and cooldown are configured values, so the uses
// left or time remaining on a particular item have to be tracked by the code that uses it.
class CFeatureDataItem : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 20;
    explicit CFeatureDataItem(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetItemCategory() const { return m_ItemCategory; }
    int32 GetUtilizationCount() const { return m_UtilizationCount; }
    int32 GetEffectDuration() const { return m_EffectDuration; }
    int32 GetCooldown() const { return m_Cooldown; }
    bool GetPassive() const { return m_Passive; }
    // Returned without being clamped to the minimum and maximum item prices, which are separate
    // fields.
    int32 GetItemPrice() const { return m_ItemPrice; }
    // Spelled Honour, while the cost groups above write Honor; a text search for one spelling
    // misses the other.
    int32 GetItemHonourPrice() const { return m_ItemHonourPrice; }
    int32 GetItemTarget() const { return m_ItemTarget; }
    int32 GetItemMinPrice() const { return m_ItemMinPrice; }
    int32 GetItemMaxPrice() const { return m_ItemMaxPrice; }
    bool IsQuestItem() const { return m_IsQuestItem; }
    // The remove counterpart is spelled Require, without the s. They are two independent flags, so
    // setting one says nothing about the other.
    bool GetRequiresUserConfirmationOnUse() const { return m_RequiresUserConfirmationOnUse; }
    // A number and not a yes or no flag, although the name reads like one. The delay is a separate
    // field that is returned even when this one is 0.
    int32 GetStartQuestOnItemReceive() const { return m_StartQuestOnItemReceive; }
    int32 GetQuestStartDelay() const { return m_QuestStartDelay; }
    bool GetRequireUserConfirmationOnRemove() const { return m_RequireUserConfirmationOnRemove; }
    bool GetDestroyItemOnRemove() const { return m_DestroyItemOnRemove; }
    int32 GetItemTooltip() const { return m_ItemTooltip; }
    int32 GetItemType() const { return m_ItemType; }
    int32 GetItemQuality() const { return m_ItemQuality; }
    // Only reports the setting. The effect duration and cooldown accessors return the same numbers
    // whether it is true or false, so the caller has to put the flag into effect.
    bool GetOnCooldownDuringEffectDuration() const { return m_OnCooldownDuringEffectDuration; }
    bool GetShowEffectIcon() const { return m_ShowEffectIcon; }
    int32 GetSpawnFlotsamGUID() const { return m_SpawnFlotsamGUID; }
    int32 GetItemDroppedMessage() const { return m_ItemDroppedMessage; }
    bool GetShowCooldownInTooltip() const { return m_ShowCooldownInTooltip; }
    uint32 GetItemRemoveConditions() const { return m_ItemRemoveConditions; }
    // Bit index below kItemRemoveConditionCount.
    bool HasItemRemoveCondition(int32 bit) const
    {
        // Works like HasTargetCategory, but with its own limit, so the bit numbers of the two
        // masks are not interchangeable. With a mask of 6 (binary 110), bits 1 and 2 give true and
        // bit 0 gives false. A bit equal to kItemRemoveConditionCount is already out of range and
        // gives false.
        return bit >= 0 && bit < kItemRemoveConditionCount && (m_ItemRemoveConditions & (1u << bit)) != 0;
    }

private:
    int32 m_ItemCategory = 0;
    int32 m_UtilizationCount = 0;
    int32 m_EffectDuration = 0;
    int32 m_Cooldown = 0;
    bool m_Passive = false;
    int32 m_ItemPrice = 0;
    int32 m_ItemHonourPrice = 0;
    int32 m_ItemTarget = 0;
    int32 m_ItemMinPrice = 0;
    int32 m_ItemMaxPrice = 0;
    bool m_IsQuestItem = false;
    bool m_RequiresUserConfirmationOnUse = false;
    int32 m_StartQuestOnItemReceive = 0;
    int32 m_QuestStartDelay = 0;
    bool m_RequireUserConfirmationOnRemove = false;
    bool m_DestroyItemOnRemove = false;
    int32 m_ItemTooltip = 0;
    int32 m_ItemType = 0;
    int32 m_ItemQuality = 0;
    bool m_OnCooldownDuringEffectDuration = false;
    bool m_ShowEffectIcon = false;
    int32 m_SpawnFlotsamGUID = 0;
    int32 m_ItemDroppedMessage = 0;
    bool m_ShowCooldownInTooltip = false;
    // Unsigned to match the 1u shift in HasItemRemoveCondition; 0 means that no condition is set.
    uint32 m_ItemRemoveConditions = 0;
};

// Close and range combat each have a maximum, a minimum and a delay of their own, and damage
// efficiency is added per combat type. The maximum is declared before the minimum, the reverse of
// CFeatureDataResidentBuildingUpgrade, so take care when copying code between the two.
class CFeatureDataMilitaryUnitUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 21;
    explicit CFeatureDataMilitaryUnitUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetDamageCloseCombatMax() const { return m_DamageCloseCombatMax; }
    const UpgradeModifier& GetDamageCloseCombatMin() const { return m_DamageCloseCombatMin; }
    const UpgradeModifier& GetDamageRangeCombatMax() const { return m_DamageRangeCombatMax; }
    const UpgradeModifier& GetDamageRangeCombatMin() const { return m_DamageRangeCombatMin; }
    const UpgradeModifier& GetAttackDelayCloseCombat() const { return m_AttackDelayCloseCombat; }
    const UpgradeModifier& GetAttackDelayRangeCombat() const { return m_AttackDelayRangeCombat; }
    // Index into the CombatType names.
    const UpgradeModifier& GetDamageEfficiency(int32 index) const;

private:
    UpgradeModifier m_DamageCloseCombatMax;
    UpgradeModifier m_DamageCloseCombatMin;
    UpgradeModifier m_DamageRangeCombatMax;
    UpgradeModifier m_DamageRangeCombatMin;
    UpgradeModifier m_AttackDelayCloseCombat;
    UpgradeModifier m_AttackDelayRangeCombat;
    // One modifier per combat type, unlike the six above, which apply without an index.
    UpgradeModifier m_DamageEfficiency[kCombatTypeCount];
};

// Pairs a numeric pet value with a module name; the class does not check that the two belong
// together.
class CFeatureDataPet : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 22;
    explicit CFeatureDataPet(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetPet() const { return m_Pet; }
    const CZQString& GetModuleName() const { return m_ModuleName; }

private:
    int32 m_Pet = 0;
    CZQString m_ModuleName;
};

// Stores requirements but does not judge them: there is no method that says whether they are met,
// so the caller compares each value with the player's state.
class CFeatureDataPreconditions : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 23;
    explicit CFeatureDataPreconditions(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetInvestedHonorInTree() const { return m_InvestedHonorInTree; }
    const std::vector<int32>& GetUnlockedTalents() const { return m_UnlockedTalents; }
    int32 GetUnlockHonorCost() const { return m_UnlockHonorCost; }
    int32 GetUnlockedLevelsInTree() const { return m_UnlockedLevelsInTree; }
    // A single level, separate from the per-level counts below, which hold a number of residents
    // for each population level.
    int32 GetMinResidentLevel() const { return m_MinResidentLevel; }
    // Index into the PopulationLevel names.
    int32 GetMinResidentCountPerLevel(int32 index) const
    {
        // Returns by value, which allows the literal 0 for an index outside the range. That result
        // cannot be told apart from a stored 0, so a wrong index reads as no minimum instead of
        // raising an error.
        return index >= 0 && index < kPopulationLevelCount ? m_MinResidentCountPerLevel[index] : 0;
    }

private:
    int32 m_InvestedHonorInTree = 0;
    std::vector<int32> m_UnlockedTalents;
    int32 m_UnlockHonorCost = 0;
    int32 m_UnlockedLevelsInTree = 0;
    int32 m_MinResidentLevel = 0;
    // The empty braces set each element to 0, so no level has a minimum until data is loaded.
    int32 m_MinResidentCountPerLevel[kPopulationLevelCount] = {};
};

class CFeatureDataPrestigeItem : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 24;
    explicit CFeatureDataPrestigeItem(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetPrestigePoints() const { return m_PrestigePoints; }

private:
    int32 m_PrestigePoints = 0;
};

// Names the fertility with a number but the climes with a mask, so one seed can cover several
// climes at once.
class CFeatureDataSeed : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 25;
    explicit CFeatureDataSeed(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetGeneratedFertility() const { return m_GeneratedFertility; }
    uint32 GetGeneratedFertilityClime() const { return m_GeneratedFertilityClime; }
    // Bit index below kClimeCount.
    bool HasGeneratedFertilityClime(int32 bit) const
    {
        // Uses kClimeCount as its limit and checks it before shifting. With a mask of 2 (binary
        // 10), bit 1 gives true and bit 0 gives false: the argument is a bit position and not the
        // mask value.
        return bit >= 0 && bit < kClimeCount && (m_GeneratedFertilityClime & (1u << bit)) != 0;
    }

private:
    int32 m_GeneratedFertility = 0;
    uint32 m_GeneratedFertilityClime = 0;
};

// Healing and self-healing have separate modifiers. The class does not say how the repair radius
// bears on either of them, so that rule lies with the caller.
class CFeatureDataShipRepairUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 26;
    explicit CFeatureDataShipRepairUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetHealingPointsPerMinute() const { return m_HealingPointsPerMinute; }
    const UpgradeModifier& GetRepairRadius() const { return m_RepairRadius; }
    const UpgradeModifier& GetSelfHealingPointsPerMinute() const { return m_SelfHealingPointsPerMinute; }

private:
    UpgradeModifier m_HealingPointsPerMinute;
    UpgradeModifier m_RepairRadius;
    UpgradeModifier m_SelfHealingPointsPerMinute;
};

class CFeatureDataShipTradeUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 27;
    explicit CFeatureDataShipTradeUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetCorsairShipTradePrice() const { return m_CorsairShipTradePrice; }

private:
    UpgradeModifier m_CorsairShipTradePrice;
};

// Holds the name and the GUID. Other groups, such as CFeatureDataUpgrade and
// CFeatureDataGameAction, refer to their targets by GUID values of the same int32 type.
class CFeatureDataStandard : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 28;
    explicit CFeatureDataStandard(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const CZQString& GetName() const { return m_Name; }
    // Gives 0 until the group has been filled, so test for that before using the result as a
    // lookup key.
    int32 GetGUID() const { return m_GUID; }

private:
    CZQString m_Name;
    int32 m_GUID = 0;
};

class CFeatureDataTalent : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 29;
    explicit CFeatureDataTalent(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    bool GetSpecializationTalent() const { return m_SpecializationTalent; }

private:
    bool m_SpecializationTalent = false;
};

// Holds modifiers for tribute alone. The success percentage and cooldown are separate from the
// ingratiate and intimidate ones in CFeatureDataDiplomacyUpgrade, so changing those has no effect
// here.
class CFeatureDataTributeUpgrade : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 30;
    explicit CFeatureDataTributeUpgrade(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const UpgradeModifier& GetTributeSuccessPercentage() const { return m_TributeSuccessPercentage; }
    const UpgradeModifier& GetTributeCooldown() const { return m_TributeCooldown; }
    const UpgradeModifier& GetMaxTributeAmount() const { return m_MaxTributeAmount; }

private:
    UpgradeModifier m_TributeSuccessPercentage;
    UpgradeModifier m_TributeCooldown;
    UpgradeModifier m_MaxTributeAmount;
};

// Uses plain 64-bit numbers, not modifiers. Keep the results in an int64, since storing them in an
// int32 can lose the upper bits.
class CFeatureDataBoardersBalancing : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 31;
    explicit CFeatureDataBoardersBalancing(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int64 GetHitpointMultiplier() const { return m_HitpointMultiplier; }
    int64 GetDamageMultiplier() const { return m_DamageMultiplier; }
    int64 GetRopeThrowSpeedFactor() const { return m_RopeThrowSpeedFactor; }
    int64 GetRopeTightenSpeedFactor() const { return m_RopeTightenSpeedFactor; }

private:
    // Starts at 0 and not at 1, so multiplying by it before the group is filled gives 0 for any
    // input.
    int64 m_HitpointMultiplier = 0;
    int64 m_DamageMultiplier = 0;
    int64 m_RopeThrowSpeedFactor = 0;
    int64 m_RopeTightenSpeedFactor = 0;
};

// Holds plain values, whereas CFeatureDataDiplomacyUpgrade holds modifiers. No dice are rolled
// here: the caller decides the outcome and then picks the matching reputation value.
class CFeatureDataDiplomacyBalancing : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 32;
    explicit CFeatureDataDiplomacyBalancing(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetProbabilityOfSuccess() const { return m_ProbabilityOfSuccess; }
    // Declared before the success value. Both are int32, so swapping the two would compile and
    // only show up as wrong reputation changes.
    int32 GetOnFailureReputationModifier() const { return m_OnFailureReputationModifier; }
    int32 GetOnSuccessReputationModifier() const { return m_OnSuccessReputationModifier; }

private:
    int32 m_ProbabilityOfSuccess = 0;
    int32 m_OnFailureReputationModifier = 0;
    int32 m_OnSuccessReputationModifier = 0;
};

// Describes an expedition through its exit area, damage and duration ranges, products, rewards and
// chance of success. The class makes no random choice, so picking a value from a range is up to
// the caller.
class CFeatureDataExpeditionBalancing : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 33;
    explicit CFeatureDataExpeditionBalancing(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const CZQString& GetExitArea() const { return m_ExitArea; }
    // Hands back the whole DamagePercentRange kept in m_FailureDamage and not a single minimum,
    // despite the name.
    const DamagePercentRange& GetMinDamagePercent() const { return m_FailureDamage; }
    // Likewise returns the complete DurationRange; the caller takes the part it needs.
    const DurationRange& GetMinDuration() const { return m_Duration; }
    int32 GetExpeditionReward() const { return m_ExpeditionReward; }
    const std::vector<ExpeditionProduct>& GetExpeditionProducts() const { return m_ExpeditionProducts; }
    // An int64, while the success value in CFeatureDataDiplomacyBalancing is an int32. Do not
    // assume that both use the same scale.
    int64 GetExpeditionSuccessProbability() const { return m_ExpeditionSuccessProbability; }
    int32 GetExpeditionItemReward() const { return m_ExpeditionItemReward; }

private:
    CZQString m_ExitArea;
    DamagePercentRange m_FailureDamage;
    DurationRange m_Duration;
    // Separate from m_ExpeditionItemReward, and each can be 0 independently of the other.
    int32 m_ExpeditionReward = 0;
    std::vector<ExpeditionProduct> m_ExpeditionProducts;
    int64 m_ExpeditionSuccessProbability = 0;
    int32 m_ExpeditionItemReward = 0;
};

// Describes two zones, inner and outer, each with a radius and a minimum damage percentage. The
// class does not check that the outer radius is the larger one, and it calculates no damage for a
// given distance.
class CFeatureDataExplosionBalancing : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 34;
    explicit CFeatureDataExplosionBalancing(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetExplosionDamage() const { return m_ExplosionDamage; }
    int32 GetTimeToExplosion() const { return m_TimeToExplosion; }
    int64 GetInnerExplosionRadius() const { return m_InnerExplosionRadius; }
    int64 GetOuterExplosionRadius() const { return m_OuterExplosionRadius; }
    int64 GetMinInnerDamagePercentage() const { return m_MinInnerDamagePercentage; }
    int64 GetMinOuterDamagePercentage() const { return m_MinOuterDamagePercentage; }
    const CZQString& GetExplosionEffect() const { return m_ExplosionEffect; }
    // Channel 0 to 3: R, G, B, A.
    int32 GetExplosionRadiusColor(int32 channel) const
    {
        // A channel outside 0 to 3 gives 0, the same as a channel that is stored as 0. Channel 3
        // returns alpha, while 4 and -1 never reach the array.
        return channel >= 0 && channel < 4 ? m_ExplosionRadiusColor[channel] : 0;
    }

private:
    int32 m_ExplosionDamage = 0;
    int32 m_TimeToExplosion = 0;
    int64 m_InnerExplosionRadius = 0;
    int64 m_OuterExplosionRadius = 0;
    int64 m_MinInnerDamagePercentage = 0;
    int64 m_MinOuterDamagePercentage = 0;
    CZQString m_ExplosionEffect;
    // The length matches the literal 4 in GetExplosionRadiusColor, so the two have to change
    // together. All channels, alpha included, start at 0.
    int32 m_ExplosionRadiusColor[4] = {};
};

// Holds the treaty to set, a minimum duration and a bonus per settlement level. The two parts of
// the duration are not added together here; a caller that wants the total has to fetch both.
class CFeatureDataForceTreatyBalancing : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 35;
    explicit CFeatureDataForceTreatyBalancing(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetNewTreaty() const { return m_NewTreaty; }
    int32 GetMinTreatyDuration() const { return m_MinTreatyDuration; }
    // Settlement level 0 to 9.
    const int32& GetTreatyDurationBonus(int32 level) const;

private:
    int32 m_NewTreaty = 0;
    int32 m_MinTreatyDuration = 0;
    // The length follows kSettlementLevelCount, so the level range given for
    // GetTreatyDurationBonus depends on that constant. Each bonus is 0 until data is loaded.
    int32 m_TreatyDurationBonus[kSettlementLevelCount] = {};
};

// Combines the shroud's radius with its appearance. Radius and effect scale are separate numbers,
// so a larger radius does not by itself enlarge the effect.
class CFeatureDataShroudOfSmokeBalancing : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 36;
    explicit CFeatureDataShroudOfSmokeBalancing(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int64 GetShroudRadius() const { return m_ShroudRadius; }
    const CZQString& GetShroudEffect() const { return m_ShroudEffect; }
    int64 GetShroudEffectScale() const { return m_ShroudEffectScale; }
    // Channel 0 to 3: R, G, B, A.
    int32 GetShroudUIColor(int32 channel) const { return channel >= 0 && channel < 4 ? m_ShroudUIColor[channel] : 0; }

private:
    int64 m_ShroudRadius = 0;
    CZQString m_ShroudEffect;
    // Starts at 0, so there is no built-in neutral scale to fall back on before the group is
    // filled.
    int64 m_ShroudEffectScale = 0;
    // Must keep four elements, because GetShroudUIColor tests against a literal 4 and returns 0
    // for any other channel.
    int32 m_ShroudUIColor[4] = {};
};

// Pairs a trade threshold with what the toll yields, as money and as a list of products. The class
// does not compare a trade with the threshold; that test is left to the caller.
class CFeatureDataTollBalancing : public CFeatureData {
public:
    static constexpr int32 GROUP_ID = 37;
    explicit CFeatureDataTollBalancing(CFeatureDataContainer* container)
        : CFeatureData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetMinTradeAmountForTollGeneration() const { return m_MinTradeAmountForTollGeneration; }
    int32 GetTollMoney() const { return m_TollMoney; }
    // Separate from the toll money, and possibly empty, so a toll can consist of money alone. The
    // reference follows the same lifetime rule as the other vectors: do not hold iterators while
    // the group is being refilled.
    const std::vector<TollProduct>& GetTollProducts() const { return m_TollProducts; }
    bool GetUseCorsairTooltipText() const { return m_UseCorsairTooltipText; }

private:
    int32 m_MinTradeAmountForTollGeneration = 0;
    int32 m_TollMoney = 0;
    std::vector<TollProduct> m_TollProducts;
    // Only selects a tooltip text; the amounts returned by the other accessors do not depend on
    // it.
    bool m_UseCorsairTooltipText = false;
};
