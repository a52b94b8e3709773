/*
 * Declares two profile groups of the same shape: private members that Serialize and
 * CopyFromDefaults fill, and const getters that hand them out unchanged. Both groups can be read
 * again at a later time, because Serialize begins by replacing the old state. Members that are
 * arrays have one entry per name of an enum table, and their getters take the table index without
 * checking it, so the caller has to stay in range.
 */
#pragma once
// When and how many quests a computer character offers, and the tuning
// table that all characters share. The game reads Balancing only from the
// family's property defaults, so a profile's own Balancing is kept but idle.

#include "data/ProfileDataContainer.h"

#include <vector>

// The quest settings of one profile. Minimum and maximum values are stored as read; nothing in the
// class orders or clamps a pair.
class CProfileDataQuest : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_QUEST;
    explicit CProfileDataQuest(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    // Also called by Serialize as its first step. It overwrites the object, so values read earlier
    // are lost, apart from the offsets when no defaults group is found.
    void CopyFromDefaults() override;

    // Refers to the member itself, so do not hold on to its elements across a Serialize or
    // CopyFromDefaults call, which may replace them.
    const std::vector<ProfileQuestGroup>& GetQuestGroups() const { return m_QuestGroups; }
    int32 GetStartTimeMin() const { return m_StartTimeMin; }
    int32 GetStartTimeMax() const { return m_StartTimeMax; }
    int32 GetMaxRunningQuests() const { return m_MaxRunningQuests; }
    int32 GetCheckIntervallMin() const { return m_CheckIntervallMin; }
    int32 GetCheckIntervallMax() const { return m_CheckIntervallMax; }
    // The "Offset" of a population level.
    int32 GetCheckIntervallOffset(int32 level) const { return m_CheckIntervallOffset[level]; }
    int32 GetPoolOffsetTime() const { return m_PoolOffsetTime; }
    bool GetCheckMaxRunningPools() const { return m_CheckMaxRunningPools; }
    int32 GetWelcomeQuest() const { return m_WelcomeQuest; }
    bool GetIgnoreOffsetTimes() const { return m_IgnoreOffsetTimes; }

private:
    std::vector<ProfileQuestGroup> m_QuestGroups;
    // The initialisers here are the reset values: CopyFromDefaults builds a new object and assigns
    // it when there is no defaults group. A new member needs one too.
    int32 m_StartTimeMin = 0;
    int32 m_StartTimeMax = 0;
    int32 m_MaxRunningQuests = 0;
    int32 m_CheckIntervallMin = 0;
    int32 m_CheckIntervallMax = 0;
    // Filled through PopulationLevelTable(), so its length must match that table's count.
    int32 m_CheckIntervallOffset[kPopulationLevelCount] = {};
    int32 m_PoolOffsetTime = 0;
    bool m_CheckMaxRunningPools = false;
    int32 m_WelcomeQuest = 0;
    bool m_IgnoreOffsetTimes = false;
};

// Tuning values, many of them looked up by an enum index.
class CProfileDataBalancing : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_BALANCING;
    explicit CProfileDataBalancing(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetOfferTreatyCooldown() const { return m_OfferTreatyCooldown; }
    int32 GetMaxCompetenceResult() const { return m_MaxCompetenceResult; }
    // Competence factor 0 to 20.
    int32 GetCompetenceGrayZone(int32 factor) const { return m_CompetenceGrayZone[factor]; }
    // A MessageCategory index for a message kind (0 to 220).
    int32 GetMessageCategory(int32 kind) const { return m_MessageCategories[kind]; }
    int32 GetCompetenceIntervall() const { return m_CompetenceIntervall; }
    // Priority class 0 to 4 ("A" to "E").
    int32 GetAudioPriority(int32 priority) const { return m_AudioPriorities[priority]; }
    // Ship task kind 0 to 29.
    int32 GetShipTaskPriority(int32 task) const { return m_ShipTaskPriorities[task]; }
    // Relation kind 0 to 5.
    int32 GetRelationStrength(int32 kind) const { return m_RelationStrength[kind]; }
    // Distances are read with Fixed into 64 bits, unlike the int32 values around them; storing one
    // in an int32 could cut it off.
    int64 GetEscortTargetDistance() const { return m_EscortTargetDistance; }
    int64 GetEscortMaxDistance() const { return m_EscortMaxDistance; }
    int32 GetEscortTimeOffset() const { return m_EscortTimeOffset; }
    int32 GetMinBankBookMoney() const { return m_MinBankBookMoney; }
    // One limit per population level, whereas GetMaxRunningQuests of the quest group is a single
    // number.
    int32 GetMaxRunningQuestPools(int32 level) const { return m_MaxRunningQuestPools[level]; }
    int64 GetShipGroupDistanceToCenter() const { return m_ShipGroupDistanceToCenter; }
    int64 GetShipGroupDistanceToNeighbour() const { return m_ShipGroupDistanceToNeighbour; }
    bool GetUseGroupMovement() const { return m_UseGroupMovement; }

private:
    int32 m_OfferTreatyCooldown = 0;
    int32 m_MaxCompetenceResult = 0;
    int32 m_CompetenceGrayZone[kCompetenceCategoryCount] = {};
    // Indexed by trigger event, but each value is an index into the message category table. It is
    // the one array here that CopyFromDefaults preserves when it finds no defaults group.
    int32 m_MessageCategories[kTriggerEventCount] = {};
    int32 m_CompetenceIntervall = 0;
    int32 m_AudioPriorities[kMessagePriorityCount] = {};
    int32 m_ShipTaskPriorities[kShipTaskCount] = {};
    int32 m_RelationStrength[kRelationshipCount] = {};
    int64 m_EscortTargetDistance = 0;
    int64 m_EscortMaxDistance = 0;
    int32 m_EscortTimeOffset = 0;
    int32 m_MinBankBookMoney = 0;
    int32 m_MaxRunningQuestPools[kPopulationLevelCount] = {};
    int64 m_ShipGroupDistanceToCenter = 0;
    int64 m_ShipGroupDistanceToNeighbour = 0;
    bool m_UseGroupMovement = false;
};
