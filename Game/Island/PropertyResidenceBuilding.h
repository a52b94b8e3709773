#pragma once
// The residence property (type 14): a house's residents, their morale (the
// highest tax step they accept), the supply quotes of its public-building
// needs, its estate value and queue state, and its plague. It has no tick of
// its own: the island's city simulation and the scripts drive it, and every
// change of its residents or morale is booked at once into the island's
// [level][player] tables, so the island's sums always equal the houses'.

#include "Game/GameObjectProperty.h"

#include <vector>

class CHandle;
class CPropertyDataResidenceBuilding;

// The population levels ("BuildingLevel" by name).
enum EPopulationLevel : int32 {
    POPULATION_OUTLAW = 0,
    POPULATION_BEGGAR_ON_STREET = 1,
    POPULATION_BEGGAR_IN_HOSPICE = 2,
    POPULATION_RUIN_OF_AMBASSADOR = 3,
    POPULATION_NOMAD = 4,
    POPULATION_AMBASSADOR = 5,
    POPULATION_RUIN_OF_PEASANT = 6,
    POPULATION_PEASANT = 7,
    POPULATION_CITIZEN = 8,
    POPULATION_PATRICIAN = 9,
    POPULATION_NOBLEMAN = 10,
    POPULATION_LEVEL_COUNT = 11,
};

// The needs of a house; 7..12 are served by public buildings.
enum EDemandCategory : int32 {
    DEMAND_NO_CATEGORY = 0,
    DEMAND_FOOD,
    DEMAND_DRINK,
    DEMAND_CLOTHES,
    DEMAND_PROPERTY,
    DEMAND_ORIENT_DRINK,
    DEMAND_ORIENT_PROPERTY,
    DEMAND_COMPANY,
    DEMAND_FAITH,
    DEMAND_AMUSEMENT,
    DEMAND_SECURITY,
    DEMAND_ORIENT_FAITH,
    DEMAND_ORIENT_AMUSEMENT,
    DEMAND_CATEGORY_COUNT,
    DEMAND_FIRST_PUBLIC = DEMAND_COMPANY,
};

// The element names of the demand categories, as saved.
extern const char* const g_DemandCategoryNames[DEMAND_CATEGORY_COUNT];

struct DemandQuote {
    int32 categoryID = 0;
    int32 critical = 0;
    int32 downgradeQuote = 0;
    int32 minQuote = 0;
    int32 upgradeQuote = 0;
    // Percent, at most 100.
    int32 quote = 0;
    // -1 not evaluated.
    int32 fulfillment = -1;

    bool operator==(const DemandQuote&) const = default;
    void Serialize(CInOut& ar);
};

// A set of HIDs hashed by the project's own rule, so that its walk order (and
// with it the saved children and the notification order) is the same on
// every machine: the HID modulo the bucket count picks the bucket, a bucket
// keeps arrival order, buckets are walked in index order. It starts with the
// first prime not below 100 buckets and grows to the first prime not below
// count + 1 before an insert would load it above 1.0.
class CHIDHashSet {
public:
    CHIDHashSet();
    // False when present.
    bool Insert(int32 hid);
    bool Erase(int32 hid);
    bool Contains(int32 hid) const;
    size_t Size() const { return m_Count; }
    size_t BucketCount() const { return m_Buckets.size(); }
    void Clear();
    // The members in walk order.
    std::vector<int32> Members() const;
    static size_t FirstPrimeNotBelow(size_t n);

private:
    size_t BucketOf(int32 hid) const;
    void Rehash(size_t buckets);
    std::vector<std::vector<int32>> m_Buckets;
    size_t m_Count = 0;
};

class CPropertyResidenceBuilding : public CGameObjectProperty {
public:
    // The script functions of the group.
    enum EResidenceFunction : int32 {
        FN_GET_MISSING_GOODS = 0x916C8C,
        FN_UPDATE_MORALE = 0x9364C9,
        FN_GET_RESIDENTS = 0x9425B5,
        FN_GET_SPAWN_COUNT = 0x9436B4,
        FN_SET_ESTATE_VALUE = 0x948373,
        FN_IS_INFECTED = 0x94E65A,
        FN_ADD_SPAWN_COUNT = 0x96427B,
        FN_RESET_BUILDING_DEMANDS = 0x976FA1,
        FN_SPAWN_RESIDENT = 0x98DAA6,
        FN_REQUEST_LEVEL_CHANGE = 0x9912F1,
        FN_ADD_SPAWN_BLOCK = 0x9980D8,
        FN_SET_DEMAND_QUOTE = 0x9A4D21,
        FN_CURE = 0x9D60DB,
        FN_ADD_RESIDENTS = 0x9E5750,
        FN_GET_TAX_MORALE = 0x9E7714,
        FN_GET_SPAWN_BLOCK = 0x9EDDF7,
    };
    // The info entries the house shows.
    enum EResidenceInfo : int32 {
        INFO_PEST = 4,
        INFO_RESIDENTS_MILITARY = 5,
        INFO_RESIDENTS_SANDSTORM = 6,
        INFO_UPGRADE_READY = 8,
    };
    static constexpr int32 kMaxTaxMorale = 5;

    int32 GetTypeID() const override { return PROPERTYTYPE_RESIDENCEBUILDING; }
    bool NeedsUpdate() const override { return false; }
    void Create(int32 mode) override;
    // Type and owner changes of an infected house schedule its plague again.
    void Notify(int32 mode) override;
    void Destroy(int32 reason) override;
    void GetDebugText(std::string& text) const override;
    void RefreshVisuals() override;
    bool Serialize(CInOut& ar, bool savegame) override;
    int32 GetSize() const override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // Sets the residents (clamped to the upgraded minimum and maximum unless
    // unclamped) and books the change on the island; a hospice takes its
    // residents from the street beggars and gives them back. 0 without
    // residence data, else 1.
    int32 SetResidentCount(int32 count, bool unclamped);
    // min + percent x (max - min) / 100, clamped.
    void SetResidentPercent(int32 percent);
    // Recomputes the morale from the level's supply and the caps.
    void UpdateMorale();
    // Leaves any queue; with enqueue joins the upgrade or downgrade queue.
    void RequestLevelChange(bool upgrade, bool enqueue);
    // Leaves its queue for 0, shows or removes "UpgradeReady", stores it.
    void SetUpgradeStatus(int32 status);
    bool HasUpgradeCharge() const;
    // The menus' name for it: queued to advance with a charge of its level left.
    bool IsReadyToAdvance() const { return HasUpgradeCharge(); }
    void SetEstateValue(int32 value) { m_EstateValue = value; }
    // Object command 0x50000003: the screw pin off when set, else at the morale.
    void ToggleTaxScrewPin(bool allLevels);
    int32 GetTaxScrewPin() const;
    // Categories 7..12 only; the quote is capped at 100.
    void SetDemandQuote(int32 category, int32 quote, int32 fulfillment, int32 critical, int32 downgradeQuote,
                        int32 minQuote, int32 upgradeQuote);
    void ResetBuildingDemands();
    // -1 for categories outside 0..12.
    int32 GetDemandFulfillment(int32 category) const;
    // 0 steady, 1 growing, 2 shrinking.
    int32 GetGrowthTrend() const;
    void RegisterFeedbackUnit(int32 hid);
    void UnregisterFeedbackUnit(int32 hid);
    void NotifyFeedbackUnits();
    // A resident unit walking out of the building; its HID, 0 when none fits.
    int32 SpawnResidentUnit();
    // Starts the plague; a duration of -1 is drawn from the balancing range.
    void Infect(int32 duration, int32 incubation);
    // Ends the plague; a natural end may downgrade a house of a cataclysm.
    void Cure(bool forced);
    void ShowInfectionEffect();

    bool IsInfected() const { return m_InfectionTime > 0; }
    int32 GetResidentCount() const { return m_ResidentCount; }
    int32 GetTaxMorale() const { return m_TaxMorale; }
    int32 GetLevel() const { return m_Level; }
    int32 GetEstateValue() const { return m_EstateValue; }
    int32 GetUpgradeStatus() const { return m_UpgradeStatus; }
    int32 GetCriticalMissing() const { return m_CriticalMissing; }
    int32 GetMoraleBuildingDemandCap() const { return m_MoraleBuildingDemandCap; }
    // Lowers or sets the cap the public buildings impose (5 none).
    void SetMoraleBuildingDemandCap(int32 cap) { m_MoraleBuildingDemandCap = cap; }
    int32 GetLastMoraleChange() const { return m_LastMoraleChange; }
    int32 GetInfectionTime() const { return m_InfectionTime; }
    int32 GetInfectionIncubationTime() const { return m_InfectionIncubationTime; }
    int32 GetResidentSpawnCount() const { return m_ResidentSpawnCount; }
    // The ambient units that walked out of the house and joined the grid.
    void AddResidentSpawnCount(int32 delta) { m_ResidentSpawnCount += delta; }
    int32 GetSpawnBlockCounter() const { return m_SpawnBlockCounter; }
    int32 GetInfectionEffectID() const { return m_InfectionEffectID; }
    const DemandQuote& GetDemandQuote(int32 category) const { return m_DemandQuote[category]; }
    const CHIDHashSet& GetRegisteredFeedbackUnits() const { return m_RegisteredFeedbackUnits; }

    // The house's "ResidenceBuilding" data; null without it.
    const CPropertyDataResidenceBuilding* GetData() const;
    // The upgraded "MinResidentCount" and "MaxResidentCount".
    void GetResidentLimits(int32& minimum, int32& maximum) const;

private:
    CHandle* GetHandle() const;
    void ScheduleInfectionEvents() const;
    void DropPlagueSearchEvents() const;
    void RemoveInfectionEffect();
    void ChangeInfectedHouses(int32 delta) const;
    void ShowInfo(int32 type, bool on) const;
    void EnterResidenceList() const;

    // Saved state.
    int32 m_ResidentCount = 0;
    int32 m_ResidentSpawnCount = 0;
    int32 m_TaxMorale = kMaxTaxMorale;
    int32 m_CriticalMissing = 0;
    DemandQuote m_DemandQuote[DEMAND_CATEGORY_COUNT];
    int32 m_MoraleBuildingDemandCap = kMaxTaxMorale;
    int32 m_EstateValue = 0;
    int32 m_UpgradeStatus = 0;
    int32 m_LastMoraleChange = 0;
    CHIDHashSet m_RegisteredFeedbackUnits;
    int32 m_Level = -1;
    int32 m_InfectionTime = 0;
    int32 m_InfectionIncubationTime = 0;
    // Local state: the render side's plague effect, -1 none; never saved.
    int32 m_InfectionEffectID = -1;
    int32 m_SpawnBlockCounter = 0;
};
