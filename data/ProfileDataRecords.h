#pragma once
// The records inside the AI profile groups (ranges, bank books, messages,
// trade data, support levels, ...) and the family's template entries: the
// values a new array or list entry starts with, read once from the
// properties file's "DefaultContainerValues".
//
// The record readers live here, not in the groups, because the same reader
// fills a group's entries and the template entry of the same kind.

#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

// A set with one bit per name of a table of N names, stored as names joined by ";".
template <int32 N> struct ProfileNameSet {
    static constexpr int32 WORD_COUNT = (N + 31) / 32;
    uint32 m_Words[WORD_COUNT] = {};

    // False for an index outside the table.
    bool Has(int32 index) const { return index >= 0 && index < N && (m_Words[index / 32] & (1u << (index % 32))) != 0; }
    void Clear()
    {
        for (uint32& word : m_Words) {
            word = 0;
        }
    }
    bool operator==(const ProfileNameSet&) const = default;
};

// Treaty sets use the eight treaty states (TreatyStatus), never the four set-up treaties.
using ProfileTreatySet = ProfileNameSet<kTreatyStatusCount>;
using ProfileSexSet = ProfileNameSet<kSexCount>;
using ProfileSupportPreconditionSet = ProfileNameSet<kSupportPreconditionCount>;
using ProfileProductSet = ProfileNameSet<kProductCount>;

struct ProfileGUIDRange {
    int32 m_MinGUID = 0;
    int32 m_MaxGUID = 0;
};

struct ProfileAudioPoolRef {
    int32 m_Pool = 0; // AudioPool index
    int32 m_Priority = 0; // MessagePriority index ("A" to "E")
};

struct ProfileAudioSound {
    int32 m_Sound = 0;
    int32 m_Priority = 0;
    ProfileSexSet m_Sex;
};

// One message a character may show; every value 0, texts and lists empty at first.
struct ProfileMessage {
    int32 m_Priority = 0;
    int32 m_MinDelay = 0;
    int32 m_MaxDelay = 0;
    int32 m_Reaction = 0;
    int32 m_ReactionValue = 0;
    int32 m_Text = 0;
    int32 m_StartIntervall = 0;
    int32 m_Intervall = 0;
    int32 m_Quest = 0;
    int32 m_Executor = 0;
    int32 m_MinReputation = 0;
    int32 m_MaxReputation = 0;
    int32 m_MaxCallCount = 0;
    int32 m_Percentage = 0;
    int32 m_Caption = 0;
    int32 m_HonourBonus = 0;
    std::vector<ProfileAudioPoolRef> m_AudioPools;
    std::vector<ProfileAudioSound> m_AudioGUIDs;
    std::vector<int32> m_DisabledAudioGUIDs;
    ProfileTreatySet m_Treaties;
    int32 m_ScenarioID = 0;
    int32 m_Mood = 0;
    int32 m_Timeout = 0;
    CZQString m_PortraitBackground;
    CZQString m_PortraitForeground;
    int32 m_Object = 0;
    int32 m_ProfileGUID = 0;
    int32 m_CityStatus = 0;
    int32 m_MinPlayTime = 0;
    int32 m_TalkingProfile = 0;
    bool m_RemoveOnDeselect = false;
};

struct ProfileBankBook {
    int32 m_PercentageOfBalance = 0;
    int32 m_MaxValuePerLevel[kPopulationLevelCount] = {};
};

struct ProfileCompetenceRange {
    int32 m_Min = 0;
    int32 m_Max = 0;
    int32 m_CompetenceType = 0; // CompetenceType index
    int32 m_Percentage = 0;
    int32 m_Cooldown = 0;
};

struct ProfileTreatyRegression {
    int32 m_MinDuration = 0;
    int32 m_ReputationBoost = 0;
};

struct ProfileBehaviourChance {
    int32 m_SuccessPercentage = 0;
    int32 m_Cooldown = 0;
};

struct ProfileTributeValues {
    int32 m_TributeValueBad = 0;
    int32 m_TributeValueGood = 0;
    int32 m_TributeAmountBadPercentage = 0;
    int32 m_TributeAmountGoodPercentage = 0;
};

struct ProfileTradeProduct {
    int32 m_Product = 0;
    int32 m_ProductionTimeMin = 0;
    int32 m_ProductionTimeMax = 0;
    bool m_SellProduct = false;
    int32 m_ProductCount = 0;
    int32 m_ProductsProduced = 0;
    int32 m_ProductCountAtStart = 0;
};

struct ProfileShuffleItems {
    int32 m_Cooldown = 0;
    int32 m_HonourCost = 0;
    int32 m_GoldCost = 0;
};

struct ProfileLevelTradeData {
    std::vector<ProfileTradeProduct> m_Products;
    int32 m_ItemProductionTimeMin = 0;
    int32 m_ItemProductionTimeMax = 0;
    int32 m_ProductAchievement = 0;
    int32 m_ItemAchievement = 0;
    ProfileShuffleItems m_ShuffleItems;
};

struct ProfileFeatureRef {
    int32 m_Achievement = 0;
    int32 m_Tooltip = 0;
};

struct ProfileFeatureLevel {
    int32 m_NeededLevelPoints = 0;
    std::vector<ProfileFeatureRef> m_Features;
    int32 m_NeededLevelText = 0;
    int32 m_NeededLevelIcon = 0;
};

struct ProfileItemSlot {
    int32 m_ItemPool = 0;
    int32 m_EmperorItemPool = 0;
    int32 m_SultanItemPool = 0;
    int32 m_OrientItemPool = 0;
};

struct ProfileAchievementPriority {
    int32 m_Achievement = 0;
    int32 m_Priority = 0;
};

struct ProfileShipCount {
    int32 m_Ship = 0;
    int32 m_Count = 0;
};

struct ProfileSupportLevel {
    std::vector<ProfileShipCount> m_ShipList;
    int32 m_SuccessPercentage = 0;
    int32 m_NeededAchievement = 0;
};

struct ProfileQuestGroup {
    int32 m_Group = 0;
    int32 m_MaxRunningQuests = 0;
    int32 m_Percentage = 0;
};

struct ProfileSpecialProfile {
    int32 m_Profile = 0;
    ProfileTreatySet m_FriendState;
    ProfileTreatySet m_RivalState;
};

struct ProfileShipRange {
    int32 m_Min = 0;
    int32 m_Max = 0;
};

// The template entries of the family, one per kind of entry that has one.
struct ProfileTemplates {
    ProfileGUIDRange m_AudioPool;
    int32 m_MessageCategory = 0;
    ProfileBankBook m_BankBook;
    ProfileCompetenceRange m_CompetenceUsageRange;
    ProfileTreatyRegression m_LongTreatyRegression;
    ProfileBehaviourChance m_DiplomacyBehaviour;
    ProfileTributeValues m_TributeValues;
    ProfileTradeProduct m_TradeProduct;
    ProfileShuffleItems m_ShuffleItems;
    ProfileLevelTradeData m_LevelTradeData;
    ProfileFeatureRef m_FeatureRef;
    ProfileFeatureLevel m_FeatureLevel;
    ProfileItemSlot m_ItemSlot;
    ProfileAchievementPriority m_AchievementPriority;
    ProfileAudioPoolRef m_AudioPoolRef;
    ProfileAudioSound m_AudioSound;
    int32 m_DisabledAudioGUID = 0;
    ProfileMessage m_Message;
    std::vector<ProfileMessage> m_DefaultMessages; // the list every message kind starts with
    ProfileShipCount m_ShipCount;
    ProfileSupportLevel m_SupportLevel;
    ProfileQuestGroup m_QuestGroup;
    int32 m_CheckIntervallOffset = 0;
    int32 m_RelationGUID = 0;
    std::vector<int32> m_DefaultRelationGUIDs; // the list every relation kind starts with
    ProfileSpecialProfile m_SpecialProfile;
    int32 m_Regression = 0;
    ProfileShipRange m_ShipRange;
};

// The program's one set of template entries.
ProfileTemplates& GetProfileTemplates();

// The family's reading rules for its member kinds and records.
namespace ProfileDataRead {

// A present element clears the set; each ";"-separated name of the table
// sets its bit; empty parts and unknown names are skipped.
template <int32 N> void NameSet(CInOut& ar, const char* name, ProfileNameSet<N>& set, const SEnumNameTable& table)
{
    if (!ar.IsReading()) {
        return;
    }
    CXMLNode* child = ar.FindCurrentChild(name);
    if (child == nullptr) {
        return;
    }
    set.Clear();
    const char* text = child->GetValueText();
    if (text != nullptr && !child->HasRawData()) {
        NameSetFromText(text, table, set.m_Words, ProfileNameSet<N>::WORD_COUNT);
    }
}

// A present element zeroes every entry, then reads each from the child named
// like it; an absent element keeps the array.
void ValueArray(CInOut& ar, const char* name, int32* values, const SEnumNameTable& table);

// An array of records with a template: without a defaults container every
// entry starts as the template; a present element sets every entry to the
// template and reads those whose child exists.
template <class T, class TRead>
void RecordArray(CInOut& ar, const char* name, T* entries, const SEnumNameTable& table, const T& record,
    bool noDefaults, TRead&& readKeys)
{
    if (noDefaults) {
        for (int32 index = 0; index < table.m_Count; ++index) {
            entries[index] = record;
        }
    }
    if (!ar.BeginElement(name)) {
        return;
    }
    for (int32 index = 0; index < table.m_Count; ++index) {
        entries[index] = record;
        const char* entryName = table.m_Names[index];
        if (ar.BeginElement(entryName)) {
            readKeys(ar, entries[index]);
            ar.EndElement(entryName);
        }
    }
    ar.EndElement(name);
}

// Keys of the records, read from the current element.
void Keys(CInOut& ar, ProfileGUIDRange& range);
void Keys(CInOut& ar, ProfileAudioPoolRef& pool);
void Keys(CInOut& ar, ProfileAudioSound& sound);
void Keys(CInOut& ar, ProfileMessage& message);
void Keys(CInOut& ar, ProfileBankBook& book);
void Keys(CInOut& ar, ProfileCompetenceRange& range);
void Keys(CInOut& ar, ProfileTreatyRegression& regression);
void Keys(CInOut& ar, ProfileBehaviourChance& chance);
void Keys(CInOut& ar, ProfileTributeValues& values);
void Keys(CInOut& ar, ProfileTradeProduct& product);
void Keys(CInOut& ar, ProfileShuffleItems& items);
void Keys(CInOut& ar, ProfileLevelTradeData& data);
void Keys(CInOut& ar, ProfileFeatureRef& feature);
void Keys(CInOut& ar, ProfileFeatureLevel& level);
void Keys(CInOut& ar, ProfileItemSlot& slot);
void Keys(CInOut& ar, ProfileAchievementPriority& priority);
void Keys(CInOut& ar, ProfileShipCount& count);
void Keys(CInOut& ar, ProfileSupportLevel& level);
void Keys(CInOut& ar, ProfileQuestGroup& group);
void Keys(CInOut& ar, ProfileSpecialProfile& profile);
void Keys(CInOut& ar, ProfileShipRange& range);

// The message list of one message kind ("Messages" with one "Item" per message).
void MessageList(CInOut& ar, std::vector<ProfileMessage>& messages);
// The GUID list of one relation kind ("Profiles" with one "Item" per GUID).
void RelationList(CInOut& ar, std::vector<int32>& guids);

} // namespace ProfileDataRead
