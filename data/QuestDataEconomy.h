/*
 * Declares plain value holders for the container's economy groups. Serialize fills the private
 * members and the getters hand them out unchanged; nothing here clamps, validates or combines
 * them. GROUP_ID ties a class to its place in the container and to the defaults group it copies
 * from, so it must agree with the id under which the class is created. CopyFromDefaults comes from
 * TQuestDataGroup and assigns the whole object, so a new member with an initialiser is copied and
 * reset without further code.
 */
#pragma once
// What a quest asks of the player's economy and settlement, or which
// economic situation makes it available: thirteen small records of keys.
// Without a defaults group every member is zero.

#include "data/QuestDataContainer.h"

// Holds one value per population level beside single settings. TaxScrew and TaxScrewPerLevel come
// from separate keys, and neither is derived from the other.
class CQuestDataEconomyPreconditions : public TQuestDataGroup<CQuestDataEconomyPreconditions> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_ECONOMYPRECONDITIONS;
    // AssignDefaults builds a fresh object with the container as its one argument when there is no
    // defaults group, so each group class here must keep a constructor of this form.
    explicit CQuestDataEconomyPreconditions(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    // Population level 0..10; no range check.
    int32 GetTaxScrewPerLevel(int32 level) const { return m_TaxScrewPerLevel[level]; }
    bool GetUpgradeImpossibleBecauseOfTaxes() const { return m_UpgradeImpossibleBecauseOfTaxes; }
    int32 GetFullWarehouseSlotsNeeded() const { return m_FullWarehouseSlotsNeeded; }
    int32 GetTaxScrew() const { return m_TaxScrew; }

private:
    // Valid indexes run from 0 to kQuestLevelCount - 1, that is 0 to 10. The empty braces zero
    // every entry, which is also what clears the array when a fresh object is assigned over this
    // one.
    int32 m_TaxScrewPerLevel[kQuestLevelCount] = {};
    bool m_UpgradeImpossibleBecauseOfTaxes = false;
    int32 m_FullWarehouseSlotsNeeded = 0;
    int32 m_TaxScrew = 0;
};

// Four integers that stand on their own: no sum or joint condition is formed here, so combining
// them is left to the reader of the group.
class CQuestDataFarmConnection : public TQuestDataGroup<CQuestDataFarmConnection> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_FARMCONNECTION;
    explicit CQuestDataFarmConnection(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetFarmsWithoutFarmfieldsNeeded() const { return m_FarmsWithoutFarmfieldsNeeded; }
    int32 GetRadiusFarmsWithoutResourceNeeded() const { return m_RadiusFarmsWithoutResourceNeeded; }
    int32 GetFarmsWithoutFertilityNeeded() const { return m_FarmsWithoutFertilityNeeded; }
    int32 GetOverloadedFactoriesNeeded() const { return m_OverloadedFactoriesNeeded; }

private:
    int32 m_FarmsWithoutFarmfieldsNeeded = 0;
    int32 m_RadiusFarmsWithoutResourceNeeded = 0;
    int32 m_FarmsWithoutFertilityNeeded = 0;
    int32 m_OverloadedFactoriesNeeded = 0;
};

class CQuestDataGetFeatures : public TQuestDataGroup<CQuestDataGetFeatures> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_GETFEATURES;
    explicit CQuestDataGetFeatures(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    // A Faction index.
    int32 GetFeatureNation() const { return m_FeatureNation; }

private:
    // 0 is the built-in value and also an index, so the number alone does not tell whether a
    // nation was given.
    int32 m_FeatureNation = 0;
};

// Both bounds are kept as read and their order is not compared. After a reset both are 0, so code
// that draws from the range must cope with min equal to max.
class CQuestDataNeededMoney : public TQuestDataGroup<CQuestDataNeededMoney> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_NEEDEDMONEY;
    explicit CQuestDataNeededMoney(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetNeededMoneyMin() const { return m_NeededMoneyMin; }
    int32 GetNeededMoneyMax() const { return m_NeededMoneyMax; }

private:
    int32 m_NeededMoneyMin = 0;
    int32 m_NeededMoneyMax = 0;
};

// The two flags are independent and may both be set; applying them to a candidate object is up to
// the caller.
class CQuestDataSelectObjectQuest : public TQuestDataGroup<CQuestDataSelectObjectQuest> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_SELECTOBJECTQUEST;
    explicit CQuestDataSelectObjectQuest(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetObjectToSelect() const { return m_ObjectToSelect; }
    bool GetMainIslandOnly() const { return m_MainIslandOnly; }
    bool GetPlayerObjectsOnly() const { return m_PlayerObjectsOnly; }

private:
    // A reset leaves 0 here, so a caller has to be ready for that value before looking an object
    // up by it.
    int32 m_ObjectToSelect = 0;
    bool m_MainIslandOnly = false;
    bool m_PlayerObjectsOnly = false;
};

// Two separate integers rather than flags, so a caller can compare them with a number and not just
// test for presence.
class CQuestDataStreetConnection : public TQuestDataGroup<CQuestDataStreetConnection> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_STREETCONNECTION;
    explicit CQuestDataStreetConnection(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetBuildingWithoutWarehouseConnection() const { return m_BuildingWithoutWarehouseConnection; }
    // The key is spelled so in the files.
    int32 GetResidenBuildingsWithoutMarketPlace() const { return m_ResidenBuildingsWithoutMarketPlace; }

private:
    int32 m_BuildingWithoutWarehouseConnection = 0;
    int32 m_ResidenBuildingsWithoutMarketPlace = 0;
};

// BuildObjectCount and the pair of start bounds are separate values. The class keeps no running
// count: it describes the task, and progress has to be tracked elsewhere.
class CQuestDataBuildObjects : public TQuestDataGroup<CQuestDataBuildObjects> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_BUILDOBJECTS;
    explicit CQuestDataBuildObjects(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetBuildObjectCount() const { return m_BuildObjectCount; }
    int32 GetBuildObjectGUID() const { return m_BuildObjectGUID; }
    int32 GetObjectCountAtStartMin() const { return m_ObjectCountAtStartMin; }
    int32 GetObjectCountAtStartMax() const { return m_ObjectCountAtStartMax; }
    bool GetAtFirstTimeOnly() const { return m_AtFirstTimeOnly; }

private:
    int32 m_BuildObjectCount = 0;
    int32 m_BuildObjectGUID = 0;
    // A reset makes the range 0 to 0. Whether that means no limit or exactly none is for the
    // reader of the group to decide, as no marker for an unset bound is kept.
    int32 m_ObjectCountAtStartMin = 0;
    int32 m_ObjectCountAtStartMax = 0;
    bool m_AtFirstTimeOnly = false;
};

class CQuestDataColonizeIsland : public TQuestDataGroup<CQuestDataColonizeIsland> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_COLONIZEISLAND;
    explicit CQuestDataColonizeIsland(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetIslandsToColonize() const { return m_IslandsToColonize; }

private:
    int32 m_IslandsToColonize = 0;
};

// One number per population level, with a single flag that covers all the levels; the flag cannot
// differ from level to level.
class CQuestDataGetResidentLevel : public TQuestDataGroup<CQuestDataGetResidentLevel> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_GETRESIDENTLEVEL;
    explicit CQuestDataGetResidentLevel(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    // Population level 0..10; no range check.
    int32 GetResidentsPerLevel(int32 level) const { return m_ResidentsPerLevel[level]; }
    bool GetCountResidentsGlobal() const { return m_CountResidentsGlobal; }

private:
    int32 m_ResidentsPerLevel[kQuestLevelCount] = {};
    bool m_CountResidentsGlobal = false;
};

// A single number with no split by population level, unlike the array in
// CQuestDataGetResidentLevel.
class CQuestDataGetResidents : public TQuestDataGroup<CQuestDataGetResidents> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_GETRESIDENTS;
    explicit CQuestDataGetResidents(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetResidentsToGet() const { return m_ResidentsToGet; }

private:
    int32 m_ResidentsToGet = 0;
};

// One product with one count range. Several products cannot be expressed in this group, since a
// container has one group per id.
class CQuestDataNeededWares : public TQuestDataGroup<CQuestDataNeededWares> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_NEEDEDWARES;
    explicit CQuestDataNeededWares(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetNeededWaresCountMin() const { return m_NeededWaresCountMin; }
    int32 GetNeededWaresCountMax() const { return m_NeededWaresCountMax; }
    // A goods index.
    int32 GetNeededWaresProduct() const { return m_NeededWaresProduct; }
    bool GetCheckAllIslands() const { return m_CheckAllIslands; }

private:
    int32 m_NeededWaresCountMin = 0;
    int32 m_NeededWaresCountMax = 0;
    // A goods index in which 0 is an ordinary index as well as the built-in value, so it cannot
    // serve as a sign that no product was named.
    int32 m_NeededWaresProduct = 0;
    bool m_CheckAllIslands = false;
};

// Either flag can be set without the other, and both are false after a reset, which leaves only
// the GUID to go by.
class CQuestDataObjectInInfluence : public TQuestDataGroup<CQuestDataObjectInInfluence> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_OBJECTININFLUENCE;
    explicit CQuestDataObjectInInfluence(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetInfluenceObjectGUID() const { return m_InfluenceObjectGUID; }
    bool GetObjectNeedsStreet() const { return m_ObjectNeedsStreet; }
    bool GetObjectNeedsInfluence() const { return m_ObjectNeedsInfluence; }

private:
    int32 m_InfluenceObjectGUID = 0;
    bool m_ObjectNeedsStreet = false;
    bool m_ObjectNeedsInfluence = false;
};

// Three integers from three keys, with no conversion between gold and honour made here.
class CQuestDataTradeWares : public TQuestDataGroup<CQuestDataTradeWares> {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_TRADEWARES;
    explicit CQuestDataTradeWares(CQuestDataContainer* container) : TQuestDataGroup(container) {}
    bool Serialize(CInOut& ar) override;

    int32 GetTradeGoldAmount() const { return m_TradeGoldAmount; }
    int32 GetTradeHonour() const { return m_TradeHonour; }
    int32 GetMaxTradeLevel() const { return m_MaxTradeLevel; }

private:
    int32 m_TradeGoldAmount = 0;
    int32 m_TradeHonour = 0;
    int32 m_MaxTradeLevel = 0;
};
