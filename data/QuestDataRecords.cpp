/*
 * Reads the list items of the quest groups from a definition element and keeps the one
 * process-wide set of records that new items are copied from. A list reader passes such a record
 * to DefinitionRead::List together with a callback, and for record types the callback is the Keys
 * overload of that type, which reads the item's keys over the copied values. Records therefore
 * have to be filled before the lists that start from them are read. NamedArray and NameSet cover
 * the two layouts that are not lists.
 */
#include "data/QuestDataRecords.h"

#include "engine/base/XMLNode.h"

#include <cstring>
#include <string>

namespace {

SQuestItemDefaults& ItemDefaultsStorage()
{
    // Constructed on the first call, so use during the start-up of other source files is possible
    // whatever the initialisation order. The language guards only that construction against
    // concurrent callers, not later reads and writes of the records.
    static SQuestItemDefaults s_Defaults;
    return s_Defaults;
}

} // namespace

SQuestItemDefaults& GetQuestItemDefaults()
{
    return ItemDefaultsStorage();
}

void ResetQuestItemDefaults()
{
    // Assigns over the existing object, so references from GetQuestItemDefaults stay valid and see
    // the cleared values. References to elements of its vectors do not survive.
    ItemDefaultsStorage() = SQuestItemDefaults();
}

namespace QuestDataRead {

using DefinitionRead::Enum;
using DefinitionRead::Flag;
using DefinitionRead::Int;

// The caller must supply at least table.m_Count entries. Without the element the array keeps its
// old values; with it, {5, 6, 7} and an element that gives only the second name the value 9
// becomes {0, 9, 0}.
void NamedArray(CInOut& ar, const char* name, int32* values, const SEnumNameTable& table)
{
    if (!ar.BeginElement(name)) {
        return;
    }
    for (int32 index = 0; index < table.m_Count; ++index) {
        values[index] = 0;
        Int(ar, table.m_Names[index], values[index]);
    }
    ar.EndElement(name);
}

// With the names A, B, C, D in this order, the text "A;C;;D" yields word 0 = 1 + 4 = 5; D is not
// reached, because the empty part ends the reading.
void NameSet(CInOut& ar, const char* name, uint32* words, int32 wordCount, const SEnumNameTable& table)
{
    if (!ar.IsReading()) {
        return;
    }
    // The child is looked up, not entered with BeginElement, so the returns below owe no
    // EndElement. A missing child leaves the caller's set as it was.
    CXMLNode* child = ar.FindCurrentChild(name);
    if (child == nullptr) {
        return;
    }
    // Clearing comes before the text is examined, so an element without usable text gives an empty
    // set instead of keeping inherited flags.
    for (int32 word = 0; word < wordCount; ++word) {
        words[word] = 0;
    }
    const char* text = child->GetValueText();
    if (text == nullptr || child->HasRawData()) {
        return;
    }
    const char* part = text;
    while (*part != 0 && *part != ';') {
        const char* end = std::strchr(part, ';');
        const size_t length = end != nullptr ? static_cast<size_t>(end - part) : std::strlen(part);
        const std::string token(part, length);
        const int32 index = table.FromName(token.c_str(), -1);
        // The upper limit keeps the write inside words. Index 70 sets bit 6 of word 2 and needs a
        // wordCount of at least 3.
        if (index >= 0 && index < wordCount * 32) {
            words[index / 32] |= 1u << (index % 32);
        }
        if (end == nullptr) {
            break;
        }
        part = end + 1;
    }
}

void Keys(CInOut& ar, SQuestFollowUpItem& item)
{
    Int(ar, "FollowUpQuest", item.m_FollowUpQuest);
    Int(ar, "FollowUpQuestTime", item.m_FollowUpQuestTime);
}

void Keys(CInOut& ar, SQuestProductCount& item)
{
    Enum(ar, "Product", item.m_Product, ProductTable());
    Int(ar, "Count", item.m_Count);
}

void Keys(CInOut& ar, SQuestPoolRef& item)
{
    Int(ar, "RewardPool", item.m_RewardPool);
    Enum(ar, "Amount", item.m_Amount, AmountLevelTable());
}

void Keys(CInOut& ar, SQuestProductAmount& item)
{
    Enum(ar, "Product", item.m_Product, ProductTable());
    Int(ar, "Amount", item.m_Amount);
}

void Keys(CInOut& ar, SQuestAmountItem& item)
{
    Int(ar, "Amount", item.m_Amount);
    Int(ar, "Item", item.m_Item);
}

// Neither the good nor the level is a key here: the reward pool takes both from the names of the
// enclosing elements.
void Keys(CInOut& ar, SQuestPoolProduct& item)
{
    Int(ar, "Amount", item.m_Amount);
    Enum(ar, "Priority", item.m_Priority, QuestPriorityTable());
}

void Keys(CInOut& ar, SQuestPoolItem& item)
{
    Int(ar, "Item", item.m_Item);
    Enum(ar, "Priority", item.m_Priority, QuestPriorityTable());
}

void Keys(CInOut& ar, SQuestPoolShip& item)
{
    Int(ar, "Ship", item.m_Ship);
    Enum(ar, "Priority", item.m_Priority, QuestPriorityTable());
    Int(ar, "Count", item.m_Count);
}

void Keys(CInOut& ar, SQuestSubQuestItem& item)
{
    Int(ar, "SubQuest", item.m_SubQuest);
    Flag(ar, "AutoStartQuest", item.m_AutoStartQuest);
}

void Keys(CInOut& ar, SQuestCounterRange& item)
{
    Enum(ar, "Counter", item.m_Counter, StatisticTable());
    Int(ar, "Min", item.m_Min);
    Int(ar, "Max", item.m_Max);
}

void Keys(CInOut& ar, SQuestShipCount& item)
{
    Int(ar, "ShipGUID", item.m_ShipGUID);
    Int(ar, "Count", item.m_Count);
}

void Keys(CInOut& ar, SQuestItemCount& item)
{
    Int(ar, "Item", item.m_Item);
    Int(ar, "ItemCount", item.m_ItemCount);
}

void Keys(CInOut& ar, SQuestObjectRange& item)
{
    Int(ar, "Object", item.m_Object);
    Int(ar, "Min", item.m_Min);
    Int(ar, "Max", item.m_Max);
}

void Keys(CInOut& ar, SQuestTimedAction& item)
{
    Int(ar, "MinTime", item.m_MinTime);
    Int(ar, "MaxTime", item.m_MaxTime);
    Enum(ar, "Action", item.m_Action, PlayerActionTable());
}

void Keys(CInOut& ar, SQuestBuildingRange& item)
{
    Enum(ar, "BuildingType", item.m_BuildingType, BuildingTypeTable());
    Int(ar, "Min", item.m_Min);
    Int(ar, "Max", item.m_Max);
}

void Keys(CInOut& ar, SQuestActionRange& item)
{
    Int(ar, "Min", item.m_Min);
    Int(ar, "Max", item.m_Max);
    Enum(ar, "Action", item.m_Action, PlayerActionTable());
}

void Keys(CInOut& ar, SQuestObjectAreaRange& item)
{
    Int(ar, "Object", item.m_Object);
    Int(ar, "Min", item.m_Min);
    Int(ar, "Max", item.m_Max);
    DefinitionRead::String(ar, "Area", item.m_Area);
}

// The item may itself be the choice record of the item defaults. That works because the three
// entry records used as starting values are other members and are not changed by this call.
void Keys(CInOut& ar, SQuestRewardChoice& item)
{
    const SQuestItemDefaults& defaults = GetQuestItemDefaults();
    RecordList(ar, "Pools", item.m_Pools, defaults.m_ChoicePool);
    RecordList(ar, "Products", item.m_Products, defaults.m_ChoiceProduct);
    Enum(ar, "GoldAmount", item.m_GoldAmount, AmountLevelTable());
    RecordList(ar, "Items", item.m_Items, defaults.m_ChoiceItem);
}

void Keys(CInOut& ar, SQuestRewardVariation& item)
{
    RecordList(ar, "RewardChoices", item.m_RewardChoices, GetQuestItemDefaults().m_RewardChoice);
    Int(ar, "Percentage", item.m_Percentage);
}

// The items are bare int32 values without a struct, hence the key name is captured for the
// callback; record is the value an item starts with.
void IntList(CInOut& ar, const char* name, const char* keyName, std::vector<int32>& list, int32 record)
{
    DefinitionRead::List(ar, name, list, record, [keyName](CInOut& inner, int32& value) { Int(inner, keyName, value); });
}

void EnumList(CInOut& ar, const char* name, const char* keyName, std::vector<int32>& list, int32 record,
              const SEnumNameTable& table)
{
    // The table is captured by reference, so the callback is good only while this call runs.
    DefinitionRead::List(ar, name, list, record,
                         [keyName, &table](CInOut& inner, int32& value) { Enum(inner, keyName, value, table); });
}

void StringList(CInOut& ar, const char* name, const char* keyName, std::vector<CZQString>& list,
                const CZQString& record)
{
    DefinitionRead::List(ar, name, list, record,
                         [keyName](CInOut& inner, CZQString& value) { DefinitionRead::String(inner, keyName, value); });
}

} // namespace QuestDataRead
