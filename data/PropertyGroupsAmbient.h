#pragma once
// The groups of the ambient population and of presentation: fixed caption
// texts (TextGUIDs) and the text tag table (TextTag), right-click menus
// (ContextMenu), feedback emitters (FeedbackEventEmitter), spawner markers
// (ObjectSpawner), ambient units and unit spawners (FeedbackUnit,
// FeedbackUnitSpawner, UnitSpawner), animals, herds and flocks (Animal,
// AnimalHerd, Boid, BoidSpawner), falling objects (Dying) and the global
// tuning table of the ambient population (FeedbackBalancing).
//
// Why it is built this way:
// - Every list entry and table row starts as a copy of a process-wide class
//   default, read from the class-level blocks of the properties file; the
//   accessors create each default empty at first use, so whichever reader
//   comes first sees the same record.
// - The FeedbackBalancing records are handed out by address: the ambient
//   events keep a pointer to the entry of their action for their lifetime.

#include "data/PropertyData.h"
#include "engine/base/EnumNames.h"
#include "engine/base/ZQString.h"

#include <array>
#include <vector>

// --- TextGUIDs -----------------------------------------------------------------

class CPropertyDataTextGUIDs : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_TEXTGUIDS;

    explicit CPropertyDataTextGUIDs(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Text GUIDs; 0 for none.
    int32 GetStrategymap_addWarehouse() const { return m_Strategymap_addWarehouse; }
    int32 GetStrategymap_addShip() const { return m_Strategymap_addShip; }
    int32 GetQuestMenu_ActiveQuests() const { return m_QuestMenu_ActiveQuests; }
    int32 GetQuestMenu_InactiveQuests() const { return m_QuestMenu_InactiveQuests; }
    int32 GetFleet() const { return m_Fleet; }
    int32 GetManufactoryInfoResourceText() const { return m_ManufactoryInfoResourceText; }
    int32 GetManufactoryInfoResourceTooltip() const { return m_ManufactoryInfoResourceTooltip; }
    int32 GetStrategymap_defaultRouteName() const { return m_Strategymap_defaultRouteName; }

private:
    int32 m_Strategymap_addWarehouse = 0;
    int32 m_Strategymap_addShip = 0;
    int32 m_QuestMenu_ActiveQuests = 0;
    int32 m_QuestMenu_InactiveQuests = 0;
    int32 m_Fleet = 0;
    int32 m_ManufactoryInfoResourceText = 0;
    int32 m_ManufactoryInfoResourceTooltip = 0;
    int32 m_Strategymap_defaultRouteName = 0;
};

// --- TextTag -------------------------------------------------------------------

// One text tag: its description, the descriptions of its parameters, its
// substitute text and the GUIDs it uses.
struct TextTagRecord {
    CZQString m_Beschreibung;
    std::vector<CZQString> m_Parameter;
    CZQString m_Substitut;
    std::vector<int32> m_VerwendeteGUIDs;
};

class CPropertyDataTextTag : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_TEXTTAG;
    static constexpr int32 TAG_COUNT = kTextTagCount;

    explicit CPropertyDataTextTag(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The record of tag index 0-350 (TextTagFromName); the index is not checked.
    const TextTagRecord& GetTag(int32 index) const { return m_Tags[index]; }

    // Reads one tag record inside the current element.
    static void SerializeTag(CInOut& ar, TextTagRecord& tag);
    // Class defaults: the record every tag starts from, the text every
    // parameter starts from and the value every used GUID starts from.
    static TextTagRecord& GetDefaultTag();
    static CZQString& GetDefaultParameter();
    static int32& GetDefaultUsedGUID();
    // The class-level block "TextTag" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    std::array<TextTagRecord, TAG_COUNT> m_Tags;
};

// --- ContextMenu ---------------------------------------------------------------

struct ContextMenuEntry {
    // ActionTypeFromName index.
    int32 m_ActionType = 0;
    int32 m_BuildGUID = 0;
};

class CPropertyDataContextMenu : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_CONTEXTMENU;

    explicit CPropertyDataContextMenu(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The menu's entries in file order.
    const std::vector<ContextMenuEntry>& GetEntryList() const { return m_EntryList; }

    // Reads "ActionType" and "buildGUID" of one entry inside the current element.
    static void SerializeEntry(CInOut& ar, ContextMenuEntry& entry);
    // The class default every entry starts from.
    static ContextMenuEntry& GetDefaultEntry();
    // The class-level block "ContextMenu" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    std::vector<ContextMenuEntry> m_EntryList;
};

// --- FeedbackEventEmitter ------------------------------------------------------

struct FeedbackEntry {
    // FeedbackActionFromName index.
    int32 m_Feedback = 0;
    bool m_AutoEmit = false;
    CZQString m_EmitterModule;
    CZQString m_EventModule;
    // Name of a model dummy that must be present; empty for none.
    CZQString m_RequiredDummy;
};

class CPropertyDataFeedbackEventEmitter : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_FEEDBACKEVENTEMITTER;

    explicit CPropertyDataFeedbackEventEmitter(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The emitted feedbacks in file order.
    const std::vector<FeedbackEntry>& GetFeedbackList() const { return m_FeedbackList; }

    // Reads one feedback entry inside the current element.
    static void SerializeEntry(CInOut& ar, FeedbackEntry& entry);
    // The class default every entry starts from.
    static FeedbackEntry& GetDefaultEntry();
    // The class-level block "FeedbackEventEmitter" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    std::vector<FeedbackEntry> m_FeedbackList;
};

// --- ObjectSpawner -------------------------------------------------------------

// A marker: its presence makes the object spawn other objects.
class CPropertyDataObjectSpawner : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_OBJECTSPAWNER;

    explicit CPropertyDataObjectSpawner(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override {}
};

// --- FeedbackUnit --------------------------------------------------------------

class CPropertyDataFeedbackUnit : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_FEEDBACKUNIT;
    static constexpr int32 FEEDBACK_WORDS = (kFeedbackActionCount + 31) / 32;
    using FeedbackSet = std::array<uint32, FEEDBACK_WORDS>;

    explicit CPropertyDataFeedbackUnit(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Bit i % 32 of word i / 32 is feedback action i.
    FeedbackSet GetUsedFeedbacks() const { return m_UsedFeedbacks; }
    // Whether the unit takes part in feedback action 0-35.
    bool HasUsedFeedback(int32 action) const;
    // UnitTypeFromName index.
    int32 GetUnitType() const { return m_UnitType; }
    const CZQString& GetDefaultKIModule() const { return m_DefaultKIModule; }
    // FactionFromName index.
    int32 GetUnitNation() const { return m_UnitNation; }
    bool GetEnableAudioFeedback() const { return m_EnableAudioFeedback; }

private:
    FeedbackSet m_UsedFeedbacks{};
    int32 m_UnitType = 0;
    CZQString m_DefaultKIModule;
    int32 m_UnitNation = 0;
    bool m_EnableAudioFeedback = false;
};

// --- FeedbackUnitSpawner -------------------------------------------------------

class CPropertyDataFeedbackUnitSpawner : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_FEEDBACKUNITSPAWNER;

    explicit CPropertyDataFeedbackUnitSpawner(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The unit assets the object spawns, in file order.
    const std::vector<int32>& GetUnitGUIDList() const { return m_UnitGUIDList; }

    // The class default every GUID of the list starts from.
    static int32& GetDefaultUnitGUID();
    // The class-level block "FeedbackUnitSpawner" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    std::vector<int32> m_UnitGUIDList;
};

// --- UnitSpawner ---------------------------------------------------------------

class CPropertyDataUnitSpawner : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_UNITSPAWNER;

    explicit CPropertyDataUnitSpawner(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The asset of the spawned units; 0 spawns nothing.
    int32 GetSpawnUnitGUID() const { return m_SpawnUnitGUID; }
    int32 GetSpawnUnitCount() const { return m_SpawnUnitCount; }
    // The script function that spawns the units.
    const CZQString& GetSpawnModuleName() const { return m_SpawnModuleName; }
    int32 GetSpawnTime() const { return m_SpawnTime; }
    // The script function told of each spawned unit; empty for none.
    const CZQString& GetUnitModuleName() const { return m_UnitModuleName; }
    bool GetRestartOnGUIDChange() const { return m_RestartOnGUIDChange; }

private:
    int32 m_SpawnUnitGUID = 0;
    int32 m_SpawnUnitCount = 0;
    CZQString m_SpawnModuleName;
    int32 m_SpawnTime = 0;
    CZQString m_UnitModuleName;
    bool m_RestartOnGUIDChange = false;
};

// --- Animal --------------------------------------------------------------------

class CPropertyDataAnimal : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_ANIMAL;

    explicit CPropertyDataAnimal(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // AnimalTypeFromName index.
    int32 GetAnimalType() const { return m_AnimalType; }
    bool GetAnimalLikesTrees() const { return m_AnimalLikesTrees; }
    // Bit i is danger type i (DangerTypeFromName).
    uint32 GetFleeType() const { return m_FleeType; }

private:
    int32 m_AnimalType = 0;
    bool m_AnimalLikesTrees = false;
    uint32 m_FleeType = 0;
};

// --- AnimalHerd ----------------------------------------------------------------

// One member kind of a herd: Count animals of asset Animal in variation Variation.
struct AnimalHerdMember {
    int32 m_Count = 0;
    int32 m_Animal = 0;
    int32 m_Variation = 0;
};

class CPropertyDataAnimalHerd : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_ANIMALHERD;

    explicit CPropertyDataAnimalHerd(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Distances are 20.12, ratios percent, times whole seconds.
    int32 GetSeperationDist() const { return m_SeperationDist; }
    int32 GetWanderRatio() const { return m_WanderRatio; }
    int32 GetWanderRadius() const { return m_WanderRadius; }
    int32 GetWanderTime() const { return m_WanderTime; }
    int32 GetSlowRatio() const { return m_SlowRatio; }
    int32 GetSlowTime() const { return m_SlowTime; }
    int32 GetIdleMinTime() const { return m_IdleMinTime; }
    int32 GetIdleMaxTime() const { return m_IdleMaxTime; }
    int32 GetIdleMemberMinTime() const { return m_IdleMemberMinTime; }
    int32 GetIdleMemberMaxTime() const { return m_IdleMemberMaxTime; }
    const std::vector<AnimalHerdMember>& GetAnimals() const { return m_Animals; }

    // Reads "Count", "Animal" and "Variation" inside the current element.
    static void SerializeMember(CInOut& ar, AnimalHerdMember& member);
    // The class default every herd member starts from.
    static AnimalHerdMember& GetDefaultAnimal();
    // The class-level block "AnimalHerd" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    int32 m_SeperationDist = 0;
    int32 m_WanderRatio = 0;
    int32 m_WanderRadius = 0;
    int32 m_WanderTime = 0;
    int32 m_SlowRatio = 0;
    int32 m_SlowTime = 0;
    int32 m_IdleMinTime = 0;
    int32 m_IdleMaxTime = 0;
    int32 m_IdleMemberMinTime = 0;
    int32 m_IdleMemberMaxTime = 0;
    std::vector<AnimalHerdMember> m_Animals;
};

// --- Boid ----------------------------------------------------------------------

// A single flocking animal; the group's presence is its whole content.
class CPropertyDataBoid : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_BOID;

    explicit CPropertyDataBoid(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override {}
};

// --- BoidSpawner ---------------------------------------------------------------

class CPropertyDataBoidSpawner : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_BOIDSPAWNER;

    explicit CPropertyDataBoidSpawner(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetBoidGUID() const { return m_BoidGUID; }
    int32 GetBoidCount() const { return m_BoidCount; }
    // Half the side of the boids' square, in map tiles.
    int32 GetBoidAreaSize() const { return m_BoidAreaSize; }

private:
    int32 m_BoidGUID = 0;
    int32 m_BoidCount = 0;
    int32 m_BoidAreaSize = 0;
};

// --- Dying ---------------------------------------------------------------------

class CPropertyDataDying : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_DYING;

    explicit CPropertyDataDying(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetFallingTime() const { return m_FallingTime; }
    // Milliseconds of game time from the start of dying to the removal.
    int32 GetDecayTime() const { return m_DecayTime; }
    int32 GetSoundTreeFalling() const { return m_SoundTreeFalling; }

private:
    int32 m_FallingTime = 0;
    int32 m_DecayTime = 0;
    int32 m_SoundTreeFalling = 0;
};

// --- FeedbackBalancing ---------------------------------------------------------

// Which residents of one population level take part in a feedback event.
struct ResidentFeedbackFilter {
    // Bit i is satisfaction i (ResidentSatisfactionFromName).
    uint32 m_ResidentSatisfaction = 0;
    int32 m_Probability = 0;
};

struct IndividualFeedbackEntry {
    std::array<int32, kResidentSatisfactionCount> m_OccurrenceProbability{};
    // IndividualFeedbackFromName index.
    int32 m_IndividualFeedback = 0;
    // "MinDistance", "MaxDistance".
    std::array<int32, 2> m_FeedbackRadius{};
    int32 m_FeedbackDuration = 0;
};

// The settings of one feedback action.
struct FeedbackEventDataEntry {
    std::array<ResidentFeedbackFilter, kPopulationLevelCount> m_ResidentFilter{};
    std::array<int32, kResidentSatisfactionCount> m_ResidentProbability{};
    int32 m_Priority = 0;
    int32 m_Radius = 0;
    // "OffsetX", "OffsetZ".
    std::array<int32, 2> m_RadiusOffset{};
    // "MinDistance", "MaxDistance".
    std::array<int32, 2> m_FeedbackRadius{};
    int32 m_FeedbackDuration = 0;
    std::vector<IndividualFeedbackEntry> m_IndividualFeedback;
    int32 m_SpawnModulation = 0;
    // TargetPlaceFromName index.
    int32 m_Targetplace = 0;
    int32 m_FeedbackPerDay = 0;
    bool m_RequiresStreetConnection = false;
    int32 m_FeedbackUnitCount = 0;
    int32 m_SearchTimeLimit = 0;
    int32 m_OccurenceIntervalMin = 0;
    int32 m_OccurenceIntervalMax = 0;
    int32 m_MinSatisfactionDuration = 0;
    bool m_CheckForReachableDummy = false;
    CZQString m_ReachableDummy;
    bool m_IsMoving = false;
    int32 m_AssignedPriority = 0;
    bool m_AvoidIfEmitterIsBurning = false;
    // PlayerIDRestrictionFromName index.
    int32 m_PlayerIDRestriction = 0;
};

// The animation sequences of one individual feedback.
struct FeedbackSequenceEntry {
    std::vector<int32> m_SequenceID;
    bool m_HasBlendSequence = false;
};

struct FeedbackResidentLevelRow {
    int32 m_MaxSpawnDivisorPerBuilding = 0;
    int32 m_GenderDistribution = 0;
    int32 m_SpawnInterval = 0;
    int32 m_DailyRoutineTimer = 0;
};

struct FeedbackBeggarSettings {
    int32 m_MaxBeggarCount = 0;
    // 20.12.
    int64 m_BeggarFactor = 0;
};

struct FeedbackDemonstrationSettings {
    int32 m_StopRevoltMinMoralDuration = 0;
    int32 m_StopProtestMinMoralDuration = 0;
    int32 m_RebelSpawnRatio = 0;
    int32 m_MinDemonstrationGroupUnitCount = 0;
    int32 m_DemoDurationPerBuilding = 0;
};

struct FeedbackUnitCountSettings {
    int32 m_NeutralFeedbackUnitCount = 0;
    int32 m_NeutralFeedbackUnitChildCount = 0;
    int32 m_MaxCityAnimalCountPerIsland = 0;
    int32 m_DebtorsPrisonExecutionerTauntCount = 0;
    int32 m_MaxFeedbackUnitCountPerIsland = 0;
};

class CPropertyDataFeedbackBalancing : public CPropertyData {
public:
    static constexpr int32 GROUP_ID = PROPERTYGROUP_FEEDBACKBALANCING;

    explicit CPropertyDataFeedbackBalancing(CPropertyDataContainer* owner) : CPropertyData(owner) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Callers pass indices within their table; the addresses stay valid
    // while the group lives.
    // Feedback action 0-35.
    const FeedbackEventDataEntry* GetFeedbackEventData(int32 action) const { return &m_FeedbackEventData[action]; }
    // Individual feedback 0-9.
    const FeedbackSequenceEntry* GetFeedbacks(int32 feedback) const { return &m_Feedbacks[feedback]; }
    // Population level 0-10.
    const FeedbackResidentLevelRow* GetFeedbackResidentLevelSettings(int32 level) const
    {
        return &m_FeedbackResidentLevelSettings[level];
    }
    // Satisfaction 0-5.
    int32 GetChildSpawnLimit(int32 satisfaction) const { return m_ChildSpawnLimit[satisfaction]; }
    // The "BeggarFeedback" pair.
    const FeedbackBeggarSettings* GetMaxBeggarCount() const { return &m_BeggarFeedback; }
    // The five "Demonstration" values.
    const FeedbackDemonstrationSettings* GetStopRevoltMinMoralDuration() const { return &m_Demonstration; }
    // The five "FeedbackUnitCount" values.
    const FeedbackUnitCountSettings* GetNeutralFeedbackUnitCount() const { return &m_FeedbackUnitCount; }

    // Record readers, inside the current element.
    static void SerializeEventData(CInOut& ar, FeedbackEventDataEntry& entry);
    static void SerializeFilter(CInOut& ar, ResidentFeedbackFilter& filter);
    static void SerializeIndividualFeedback(CInOut& ar, IndividualFeedbackEntry& entry);
    static void SerializeSequence(CInOut& ar, FeedbackSequenceEntry& entry);
    static void SerializeResidentLevelRow(CInOut& ar, FeedbackResidentLevelRow& row);
    static void SerializeBeggarFeedback(CInOut& ar, FeedbackBeggarSettings& block);
    static void SerializeDemonstration(CInOut& ar, FeedbackDemonstrationSettings& block);
    static void SerializeUnitCount(CInOut& ar, FeedbackUnitCountSettings& block);

    // Class defaults, created zero and empty at first use.
    static FeedbackEventDataEntry& GetDefaultEventData();
    static ResidentFeedbackFilter& GetDefaultResidentFilter();
    static int32& GetDefaultResidentProbability();
    static IndividualFeedbackEntry& GetDefaultIndividualFeedback();
    static int32& GetDefaultOccurrenceProbability();
    static FeedbackSequenceEntry& GetDefaultSequence();
    static int32& GetDefaultSequenceID();
    static FeedbackResidentLevelRow& GetDefaultResidentLevelRow();
    static FeedbackBeggarSettings& GetDefaultBeggarFeedback();
    static FeedbackDemonstrationSettings& GetDefaultDemonstration();
    static FeedbackUnitCountSettings& GetDefaultUnitCount();
    // The class-level block "FeedbackBalancing" (the current element).
    static void ReadClassDefaults(CInOut& ar);

private:
    std::array<FeedbackEventDataEntry, kFeedbackActionCount> m_FeedbackEventData{};
    std::array<FeedbackSequenceEntry, kIndividualFeedbackCount> m_Feedbacks{};
    std::array<FeedbackResidentLevelRow, kPopulationLevelCount> m_FeedbackResidentLevelSettings{};
    std::array<int32, kResidentSatisfactionCount> m_ChildSpawnLimit{};
    FeedbackBeggarSettings m_BeggarFeedback;
    FeedbackDemonstrationSettings m_Demonstration;
    FeedbackUnitCountSettings m_FeedbackUnitCount;
};
