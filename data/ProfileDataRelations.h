/*
 * Declares four value groups of a profile that share one shape: a GROUP_ID, a constructor taking
 * the owning container, a Serialize that fills the members and getters that read them. Until
 * Serialize or CopyFromDefaults has run, the getters give the initial values. Array getters index
 * directly, apart from GetHonourPerLevel, so the caller keeps the index in range. List getters
 * return references into the group, so a later Serialize changes what the caller sees.
 */
#pragma once
// How a computer character relates to other characters (fixed relations,
// friend and rival rules), how its reputation drifts, how it spends honour
// and what it offers for honour per population level.

#include "data/ProfileDataContainer.h"

#include <vector>

// Keeps one GUID list per relation kind and one list of special profiles. The kinds are separate
// lists, and the class does not stop a GUID from standing in several.
class CProfileDataRelationships : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_RELATIONSHIPS;
    explicit CProfileDataRelationships(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // The profile GUIDs of a relation kind (Relationship index 0 to 5).
    const std::vector<int32>& GetRelation(int32 kind) const { return m_Relations[kind]; }
    const std::vector<ProfileSpecialProfile>& GetSpecialProfiles() const { return m_SpecialProfiles; }

private:
    // The index is the position of the kind's name in RelationshipTable, which Serialize uses as
    // the element name.
    std::vector<int32> m_Relations[kRelationshipCount];
    std::vector<ProfileSpecialProfile> m_SpecialProfiles;
};

// Its own members are plain numbers and fixed arrays, so CopyFromDefaults can copy the object
// without moving anything.
class CProfileDataReputation : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_REPUTATION;
    explicit CProfileDataReputation(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Reputation level 0 to 3.
    int32 GetReputationLimit(int32 level) const { return m_ReputationLimits[level]; }
    int32 GetStartReputation() const { return m_StartReputation; }
    // A Regression index for a reputation level.
    int32 GetRegression(int32 level) const { return m_Regressions[level]; }
    int32 GetStartReputationPerTreaty(int32 treaty) const { return m_StartReputationPerTreaty[treaty]; }

private:
    int32 m_ReputationLimits[kReputationLevelCount] = {};
    int32 m_StartReputation = 0;
    int32 m_Regressions[kReputationLevelCount] = {};
    // Indexed by treaty status; Serialize reads it with TreatyStatusTable, so the table order and
    // this index have to agree.
    int32 m_StartReputationPerTreaty[kTreatyStatusCount] = {};
};

// The two arrays have different index spaces: population level for the honour, faction for the
// achievement weights.
class CProfileDataHonourUsage : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_HONOURUSAGE;
    explicit CProfileDataHonourUsage(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    int32 GetHonourPercentage() const { return m_HonourPercentage; }
    // 0 for a level outside 0..10.
    int32 GetHonourPerLevel(int32 level) const
    {
        // The lower test is needed as well as the upper one because level is signed: -1 would
        // otherwise read before the array.
        return level >= 0 && level < kPopulationLevelCount ? m_HonourPerLevel[level] : 0;
    }
    // Faction index 0 to 17.
    int32 GetAchievementWeightPerNation(int32 faction) const { return m_AchievementWeightsPerNation[faction]; }
    int32 GetBuyAchievementIntervall() const { return m_BuyAchievementIntervall; }
    const std::vector<ProfileAchievementPriority>& GetAchievementPriorities() const { return m_AchievementPriorities; }

private:
    int32 m_HonourPercentage = 0;
    int32 m_HonourPerLevel[kPopulationLevelCount] = {};
    int32 m_AchievementWeightsPerNation[kFactionCount] = {};
    int32 m_BuyAchievementIntervall = 0;
    std::vector<ProfileAchievementPriority> m_AchievementPriorities;
};

// Trade data sits in a fixed array with one record per population level, while feature levels and
// item slots are lists whose length comes from the data.
class CProfileDataHonourTradeData : public CProfileData {
public:
    static constexpr int32 GROUP_ID = CProfileDataContainer::GROUP_HONOURTRADEDATA;
    explicit CProfileDataHonourTradeData(CProfileDataContainer* container)
        : CProfileData(container)
    {
    }
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Returns a reference and so has no fallback value to give, unlike GetHonourPerLevel; level
    // has to lie in 0 to kPopulationLevelCount - 1.
    const ProfileLevelTradeData& GetLevelTradeData(int32 level) const { return m_LevelTradeData[level]; }
    const std::vector<ProfileFeatureLevel>& GetFeatureLevel() const { return m_FeatureLevel; }
    int32 GetItemsAtStart() const { return m_ItemsAtStart; }
    const std::vector<ProfileItemSlot>& GetItemSlots() const { return m_ItemSlots; }

private:
    ProfileLevelTradeData m_LevelTradeData[kPopulationLevelCount];
    std::vector<ProfileFeatureLevel> m_FeatureLevel;
    int32 m_ItemsAtStart = 0;
    std::vector<ProfileItemSlot> m_ItemSlots;
};
