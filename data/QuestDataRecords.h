#pragma once
// The list items of the quest groups and the item-default records that every
// new list item starts as a copy of.
//
// The records are process-wide: "DefaultContainerValues" of the quest
// "Properties.xml" fills them, and every list read afterwards (templates,
// definitions, and "DefaultValues" when it comes later in the file) starts
// its items from them. They are cleared when a properties file is read anew,
// so a reload sees only the values of the file it reads.

#include "data/DefinitionFramework.h"

#include <vector>

inline constexpr int32 kQuestLevelCount = 11; // population levels "Outlaw" .. "Nobleman"
inline constexpr int32 kQuestOfferedChoiceCount = 4; // choices of one variation offered at most

struct SQuestFollowUpItem {
    int32 m_FollowUpQuest = 0;
    int32 m_FollowUpQuestTime = 0;
};

struct SQuestProductCount {
    int32 m_Product = 0;
    int32 m_Count = 0;
};

struct SQuestPoolRef {
    int32 m_RewardPool = 0;
    int32 m_Amount = 0; // AmountLevel index
};

struct SQuestProductAmount {
    int32 m_Product = 0;
    int32 m_Amount = 0;
};

struct SQuestAmountItem {
    int32 m_Amount = 0;
    int32 m_Item = 0;
};

// A reward pool's entry of one good at one level.
struct SQuestPoolProduct {
    int32 m_Amount = 0; // percent of the drawn amount range
    int32 m_Priority = 0; // QuestPriority index
};

struct SQuestPoolItem {
    int32 m_Item = 0;
    int32 m_Priority = 0;
};

struct SQuestPoolShip {
    int32 m_Ship = 0;
    int32 m_Priority = 0;
    int32 m_Count = 0;
};

struct SQuestSubQuestItem {
    int32 m_SubQuest = 0;
    bool m_AutoStartQuest = false;
};

// "Counter" is a Statistic index.
struct SQuestCounterRange {
    int32 m_Counter = 0;
    int32 m_Min = 0;
    int32 m_Max = 0;
};

struct SQuestShipCount {
    int32 m_ShipGUID = 0;
    int32 m_Count = 0;
};

struct SQuestItemCount {
    int32 m_Item = 0;
    int32 m_ItemCount = 0;
};

struct SQuestObjectRange {
    int32 m_Object = 0;
    int32 m_Min = 0;
    int32 m_Max = 0;
};

// "Action" is a PlayerAction index.
struct SQuestTimedAction {
    int32 m_MinTime = 0;
    int32 m_MaxTime = 0;
    int32 m_Action = 0;
};

// "BuildingType" is a BuildingType index.
struct SQuestBuildingRange {
    int32 m_BuildingType = 0;
    int32 m_Min = 0;
    int32 m_Max = 0;
};

struct SQuestActionRange {
    int32 m_Min = 0;
    int32 m_Max = 0;
    int32 m_Action = 0;
};

struct SQuestMinMax {
    int32 m_Min = 0;
    int32 m_Max = 0;
};

struct SQuestObjectAreaRange {
    int32 m_Object = 0;
    int32 m_Min = 0;
    int32 m_Max = 0;
    CZQString m_Area;
};

// One choice of a reward variation: what the player gets when picking it.
struct SQuestRewardChoice {
    std::vector<SQuestPoolRef> m_Pools;
    std::vector<SQuestProductAmount> m_Products;
    int32 m_GoldAmount = 0; // AmountLevel index
    std::vector<SQuestAmountItem> m_Items;
};

struct SQuestRewardVariation {
    std::vector<SQuestRewardChoice> m_RewardChoices;
    int32 m_Percentage = 0; // weight of the variation
};

struct SQuestPercentageRange {
    int32 m_MinPercentage = 0;
    int32 m_MaxPercentage = 0;
};

struct SQuestMoneyAmounts {
    SQuestMinMax m_Amounts[7]; // by AmountLevel
};

struct SQuestCounterName {
    int32 m_Phrase = 0;
    int32 m_Name = 0;
};

// Every item-default record of the family, named after its group and list.
struct SQuestItemDefaults {
    SQuestFollowUpItem m_FollowUpQuests;
    SQuestProductCount m_NeededWares;
    int32 m_ActivatedQuestGroups = 0;
    int32 m_DisabledQuestGroups = 0;
    int32 m_DisabledQuestsOnStart = 0;
    int32 m_ActivatedQuests = 0;
    int32 m_DisabledQuests = 0;
    CZQString m_MinimapAreas;
    SQuestRewardVariation m_RewardVariation;
    SQuestRewardChoice m_RewardChoice;
    SQuestPoolRef m_ChoicePool;
    SQuestProductAmount m_ChoiceProduct;
    SQuestAmountItem m_ChoiceItem;
    SQuestPoolProduct m_PoolProductEntry;
    SQuestPoolProduct m_PoolProducts[kQuestLevelCount];
    SQuestPoolItem m_PoolItemEntry;
    std::vector<SQuestPoolItem> m_PoolItems;
    SQuestPoolShip m_PoolShipEntry;
    std::vector<SQuestPoolShip> m_PoolShips;
    SQuestProductAmount m_RewardShipLoad;
    SQuestSubQuestItem m_SubQuests;
    int32 m_TextTagAmounts = 0;
    SQuestCounterRange m_PlayerCounterToWin;
    SQuestObjectAreaRange m_ObjectsToWin;
    int32 m_AvailableAssetsToWin = 0;
    int32 m_FirstTimeActionsToWin = 0;
    SQuestShipCount m_Ships;
    SQuestItemCount m_ItemsToGet;
    int32 m_MapItems = 0;
    SQuestObjectRange m_NeededObjects;
    int32 m_AvailableAssets = 0;
    SQuestCounterRange m_PlayerCounter;
    SQuestTimedAction m_FirstTimeActions;
    SQuestBuildingRange m_NeededBuildings;
    SQuestActionRange m_LastTimeActions;
    // The balancing group's own records.
    SQuestPercentageRange m_AmountModulator;
    SQuestMinMax m_MoneyPair;
    SQuestMoneyAmounts m_MoneyLevel;
    int32 m_QuestLogIcon = 0;
    SQuestCounterName m_CounterName;
};

// The process-wide records; zero and empty at first use.
SQuestItemDefaults& GetQuestItemDefaults();
// Back to zero and empty (a properties file is about to be read).
void ResetQuestItemDefaults();

// A set over a name table of N names; bit i is name i.
template <int32 N> struct SQuestNameSet {
    static constexpr int32 WORD_COUNT = (N + 31) / 32;
    uint32 m_Words[WORD_COUNT] = {};

    // False for an index outside 0..N-1.
    bool Test(int32 index) const
    {
        return index >= 0 && index < N && (m_Words[index / 32] & (1u << (index % 32))) != 0;
    }
    // An index outside 0..N-1 changes nothing.
    void Set(int32 index, bool on)
    {
        if (index < 0 || index >= N) {
            return;
        }
        const uint32 bit = 1u << (index % 32);
        m_Words[index / 32] = on ? (m_Words[index / 32] | bit) : (m_Words[index / 32] & ~bit);
    }
    uint32 GetWord(int32 word) const { return m_Words[word]; }
    bool operator==(const SQuestNameSet&) const = default;
};

// The quest family's reading rules beyond those of the framework.
namespace QuestDataRead {

// An array by name: a present element zeroes every entry, then each entry is
// read under the child named after its table name.
void NamedArray(CInOut& ar, const char* name, int32* values, const SEnumNameTable& table);
// A flag set of any width: a present element clears the set; names up to the
// first empty part set their bits, unknown names are skipped.
void NameSet(CInOut& ar, const char* name, uint32* words, int32 wordCount, const SEnumNameTable& table);
template <int32 N> void NameSet(CInOut& ar, const char* name, SQuestNameSet<N>& set, const SEnumNameTable& table)
{
    NameSet(ar, name, set.m_Words, SQuestNameSet<N>::WORD_COUNT, table);
}

// The keys of each item kind, read onto the item's current values.
void Keys(CInOut& ar, SQuestFollowUpItem& item);
void Keys(CInOut& ar, SQuestProductCount& item);
void Keys(CInOut& ar, SQuestPoolRef& item);
void Keys(CInOut& ar, SQuestProductAmount& item);
void Keys(CInOut& ar, SQuestAmountItem& item);
void Keys(CInOut& ar, SQuestPoolProduct& item);
void Keys(CInOut& ar, SQuestPoolItem& item);
void Keys(CInOut& ar, SQuestPoolShip& item);
void Keys(CInOut& ar, SQuestSubQuestItem& item);
void Keys(CInOut& ar, SQuestCounterRange& item);
void Keys(CInOut& ar, SQuestShipCount& item);
void Keys(CInOut& ar, SQuestItemCount& item);
void Keys(CInOut& ar, SQuestObjectRange& item);
void Keys(CInOut& ar, SQuestTimedAction& item);
void Keys(CInOut& ar, SQuestBuildingRange& item);
void Keys(CInOut& ar, SQuestActionRange& item);
void Keys(CInOut& ar, SQuestObjectAreaRange& item);
// A choice's lists (items from the choice entry defaults) and its "GoldAmount".
void Keys(CInOut& ar, SQuestRewardChoice& item);
// A variation's "RewardChoices" (items from the choice default) and "Percentage".
void Keys(CInOut& ar, SQuestRewardVariation& item);

// A list whose items carry one key (int32 or string) under keyName.
void IntList(CInOut& ar, const char* name, const char* keyName, std::vector<int32>& list, int32 record);
void EnumList(CInOut& ar, const char* name, const char* keyName, std::vector<int32>& list, int32 record,
              const SEnumNameTable& table);
void StringList(CInOut& ar, const char* name, const char* keyName, std::vector<CZQString>& list,
                const CZQString& record);
// A list of records with their own Keys reader.
template <class T> void RecordList(CInOut& ar, const char* name, std::vector<T>& list, const T& record)
{
    DefinitionRead::List(ar, name, list, record, [](CInOut& inner, T& item) { Keys(inner, item); });
}

} // namespace QuestDataRead
