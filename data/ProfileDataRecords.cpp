/*
 * Reads the records that the profile groups are made of and owns the one set of template entries
 * they start from. A Keys overload reads one record from the element the archive currently stands
 * on, and the overload is picked by the record's type. Lists open their items through
 * DefinitionRead::List, which gets the template and a small lambda that leads back to the matching
 * Keys, so nested records are read by the same scheme at every depth. The templates must be filled
 * before the groups that rely on them, or new entries start from zeros and empty lists.
 */
#include "data/ProfileDataRecords.h"

#include "data/DefinitionFramework.h"

#include <algorithm>

ProfileTemplates& GetProfileTemplates()
{
    // Built on the first call, so it does not depend on the order in which static objects of other
    // source files are set up. Callers get a reference to the same object, and a change made
    // through it affects entries read afterwards.
    static ProfileTemplates s_Templates;
    return s_Templates;
}

namespace ProfileDataRead {

using DefinitionRead::Enum;
using DefinitionRead::Flag;
using DefinitionRead::Int;

// Works on a bare pointer, so values must have room for at least table.m_Count entries; pass the
// table whose count sized the array.
void ValueArray(CInOut& ar, const char* name, int32* values, const SEnumNameTable& table)
{
    // Leaving before the fill is what lets values inherited from a defaults group survive when the
    // element is absent.
    if (!ar.BeginElement(name)) {
        return;
    }
    // Once the element exists, nothing inherited remains. With three names and old values 3, 4, 5,
    // an element that holds only the second name with 9 gives 0, 9, 0.
    std::fill(values, values + table.m_Count, 0);
    for (int32 index = 0; index < table.m_Count; ++index) {
        Int(ar, table.m_Names[index], values[index]);
    }
    ar.EndElement(name);
}

void Keys(CInOut& ar, ProfileGUIDRange& range)
{
    Int(ar, "MinGUID", range.m_MinGUID);
    Int(ar, "MaxGUID", range.m_MaxGUID);
}

// Both keys hold names, which are stored as table indexes: priority "A" becomes 0 and "E" becomes
// 4.
void Keys(CInOut& ar, ProfileAudioPoolRef& pool)
{
    Enum(ar, "Pool", pool.m_Pool, AudioPoolTable());
    Enum(ar, "Priority", pool.m_Priority, MessagePriorityTable());
}

void Keys(CInOut& ar, ProfileAudioSound& sound)
{
    Int(ar, "Sound", sound.m_Sound);
    Enum(ar, "Priority", sound.m_Priority, MessagePriorityTable());
    // NameSet acts only while the archive is reading, and an absent element leaves the set as it
    // was, here as the entry's starting value.
    NameSet(ar, "Sex", sound.m_Sex, SexTable());
}

// Reads one message, including three nested lists. The key names are the data format, so renaming
// one would stop existing data from being found.
void Keys(CInOut& ar, ProfileMessage& message)
{
    const ProfileTemplates& templates = GetProfileTemplates();
    // A plain number, unlike the Priority of audio pools and sounds, which is a name from
    // MessagePriorityTable().
    Int(ar, "Priority", message.m_Priority);
    Int(ar, "MinDelay", message.m_MinDelay);
    Int(ar, "MaxDelay", message.m_MaxDelay);
    Enum(ar, "Reaction", message.m_Reaction, ReactionTable());
    Int(ar, "ReactionValue", message.m_ReactionValue);
    Int(ar, "Text", message.m_Text);
    Int(ar, "StartIntervall", message.m_StartIntervall);
    Int(ar, "Intervall", message.m_Intervall);
    Int(ar, "Quest", message.m_Quest);
    Enum(ar, "Executor", message.m_Executor, ExecutorTable());
    Int(ar, "MinReputation", message.m_MinReputation);
    Int(ar, "MaxReputation", message.m_MaxReputation);
    Int(ar, "MaxCallCount", message.m_MaxCallCount);
    Int(ar, "Percentage", message.m_Percentage);
    Int(ar, "Caption", message.m_Caption);
    Int(ar, "HonourBonus", message.m_HonourBonus);
    DefinitionRead::List(ar, "AudioPools", message.m_AudioPools, templates.m_AudioPoolRef,
        [](CInOut& inner, ProfileAudioPoolRef& pool) { Keys(inner, pool); });
    DefinitionRead::List(ar, "AudioGUIDs", message.m_AudioGUIDs, templates.m_AudioSound,
        [](CInOut& inner, ProfileAudioSound& sound) { Keys(inner, sound); });
    // The items are bare int32 values with no record type, hence the direct read of "Sound"
    // instead of a Keys overload.
    DefinitionRead::List(ar, "DisabledAudioGUIDs", message.m_DisabledAudioGUIDs, templates.m_DisabledAudioGUID,
        [](CInOut& inner, int32& sound) { Int(inner, "Sound", sound); });
    // Stored as bits, not as an index: the names at table positions 1 and 3 give 2 + 8 = 10 in the
    // single word that eight states need.
    NameSet(ar, "Treaties", message.m_Treaties, TreatyStatusTable());
    Int(ar, "ScenarioID", message.m_ScenarioID);
    Enum(ar, "Mood", message.m_Mood, MoodTable());
    Int(ar, "Timeout", message.m_Timeout);
    DefinitionRead::String(ar, "PortraitBackground", message.m_PortraitBackground);
    DefinitionRead::String(ar, "PortraitForeground", message.m_PortraitForeground);
    Int(ar, "Object", message.m_Object);
    Int(ar, "ProfileGUID", message.m_ProfileGUID);
    Enum(ar, "CityStatus", message.m_CityStatus, SettlementLevelTable());
    Int(ar, "MinPlayTime", message.m_MinPlayTime);
    Int(ar, "TalkingProfile", message.m_TalkingProfile);
    Flag(ar, "RemoveOnDeselect", message.m_RemoveOnDeselect);
}

void Keys(CInOut& ar, ProfileBankBook& book)
{
    Int(ar, "PercentageOfBalance", book.m_PercentageOfBalance);
    // A present "MaxValuePerLevel" drops the template's limits for all levels, so a level it does
    // not name ends up with 0, not with the template's limit.
    ValueArray(ar, "MaxValuePerLevel", book.m_MaxValuePerLevel, PopulationLevelTable());
}

void Keys(CInOut& ar, ProfileCompetenceRange& range)
{
    Int(ar, "Min", range.m_Min);
    Int(ar, "Max", range.m_Max);
    // The only key of this record given as a name; the limits, percentage and cooldown are numbers
    // and are kept as read, without a range check.
    Enum(ar, "CompetenceType", range.m_CompetenceType, CompetenceTypeTable());
    Int(ar, "Percentage", range.m_Percentage);
    Int(ar, "Cooldown", range.m_Cooldown);
}

void Keys(CInOut& ar, ProfileTreatyRegression& regression)
{
    Int(ar, "MinDuration", regression.m_MinDuration);
    Int(ar, "ReputationBoost", regression.m_ReputationBoost);
}

void Keys(CInOut& ar, ProfileBehaviourChance& chance)
{
    Int(ar, "SuccessPercentage", chance.m_SuccessPercentage);
    Int(ar, "Cooldown", chance.m_Cooldown);
}

void Keys(CInOut& ar, ProfileTributeValues& values)
{
    Int(ar, "TributeValueBad", values.m_TributeValueBad);
    Int(ar, "TributeValueGood", values.m_TributeValueGood);
    Int(ar, "TributeAmountBadPercentage", values.m_TributeAmountBadPercentage);
    Int(ar, "TributeAmountGoodPercentage", values.m_TributeAmountGoodPercentage);
}

void Keys(CInOut& ar, ProfileTradeProduct& product)
{
    // The product is stored as its index in ProductTable(), so the order of that table gives the
    // number its meaning.
    Enum(ar, "Product", product.m_Product, ProductTable());
    Int(ar, "ProductionTimeMin", product.m_ProductionTimeMin);
    Int(ar, "ProductionTimeMax", product.m_ProductionTimeMax);
    Flag(ar, "SellProduct", product.m_SellProduct);
    Int(ar, "ProductCount", product.m_ProductCount);
    Int(ar, "ProductsProduced", product.m_ProductsProduced);
    Int(ar, "ProductCountAtStart", product.m_ProductCountAtStart);
}

void Keys(CInOut& ar, ProfileShuffleItems& items)
{
    Int(ar, "Cooldown", items.m_Cooldown);
    Int(ar, "HonourCost", items.m_HonourCost);
    Int(ar, "GoldCost", items.m_GoldCost);
}

// Reads one level's trade data. The template entry of this kind can be read here as well, so the
// shuffle template should be filled before it; otherwise the level template takes over costs that
// are still 0.
void Keys(CInOut& ar, ProfileLevelTradeData& data)
{
    const ProfileTemplates& templates = GetProfileTemplates();
    DefinitionRead::List(ar, "Products", data.m_Products, templates.m_TradeProduct,
        [](CInOut& inner, ProfileTradeProduct& product) { Keys(inner, product); });
    Int(ar, "ItemProductionTimeMin", data.m_ItemProductionTimeMin);
    Int(ar, "ItemProductionTimeMax", data.m_ItemProductionTimeMax);
    Int(ar, "ProductAchievement", data.m_ProductAchievement);
    Int(ar, "ItemAchievement", data.m_ItemAchievement);
    // A level without its own costs gets the template's, never the previous ones.
    data.m_ShuffleItems = templates.m_ShuffleItems;
    // A single nested record rather than a list, so it is opened and closed by hand. EndElement
    // belongs inside the branch because it must only follow a BeginElement that succeeded.
    if (ar.BeginElement("ShuffleItems")) {
        Keys(ar, data.m_ShuffleItems);
        ar.EndElement("ShuffleItems");
    }
}

void Keys(CInOut& ar, ProfileFeatureRef& feature)
{
    Int(ar, "Achievement", feature.m_Achievement);
    Int(ar, "Tooltip", feature.m_Tooltip);
}

void Keys(CInOut& ar, ProfileFeatureLevel& level)
{
    Int(ar, "NeededLevelPoints", level.m_NeededLevelPoints);
    // Each feature starts from the feature template, whichever level it belongs to.
    DefinitionRead::List(ar, "Features", level.m_Features, GetProfileTemplates().m_FeatureRef,
        [](CInOut& inner, ProfileFeatureRef& feature) { Keys(inner, feature); });
    Int(ar, "NeededLevelText", level.m_NeededLevelText);
    Int(ar, "NeededLevelIcon", level.m_NeededLevelIcon);
}

void Keys(CInOut& ar, ProfileItemSlot& slot)
{
    Int(ar, "ItemPool", slot.m_ItemPool);
    Int(ar, "EmperorItemPool", slot.m_EmperorItemPool);
    Int(ar, "SultanItemPool", slot.m_SultanItemPool);
    Int(ar, "OrientItemPool", slot.m_OrientItemPool);
}

void Keys(CInOut& ar, ProfileAchievementPriority& priority)
{
    Int(ar, "Achievement", priority.m_Achievement);
    Int(ar, "Priority", priority.m_Priority);
}

void Keys(CInOut& ar, ProfileShipCount& count)
{
    Int(ar, "Ship", count.m_Ship);
    Int(ar, "Count", count.m_Count);
}

void Keys(CInOut& ar, ProfileSupportLevel& level)
{
    // The ships are a list of type and count pairs; nothing here merges two items that name the
    // same ship.
    DefinitionRead::List(ar, "ShipList", level.m_ShipList, GetProfileTemplates().m_ShipCount,
        [](CInOut& inner, ProfileShipCount& count) { Keys(inner, count); });
    Int(ar, "SuccessPercentage", level.m_SuccessPercentage);
    Int(ar, "NeededAchievement", level.m_NeededAchievement);
}

void Keys(CInOut& ar, ProfileQuestGroup& group)
{
    Int(ar, "Group", group.m_Group);
    Int(ar, "MaxRunningQuests", group.m_MaxRunningQuests);
    Int(ar, "Percentage", group.m_Percentage);
}

void Keys(CInOut& ar, ProfileSpecialProfile& profile)
{
    Int(ar, "Profile", profile.m_Profile);
    // Both sets use the same table, and a state may appear in both, since they are read
    // independently. The table has to be the one that sized ProfileTreatySet, because bit
    // positions are table indexes.
    NameSet(ar, "FriendState", profile.m_FriendState, TreatyStatusTable());
    NameSet(ar, "RivalState", profile.m_RivalState, TreatyStatusTable());
}

void Keys(CInOut& ar, ProfileShipRange& range)
{
    Int(ar, "Min", range.m_Min);
    Int(ar, "Max", range.m_Max);
}

// Gives the groups one shared way to read messages: each item starts from the message template and
// is then passed to the ProfileMessage overload of Keys, which reads its audio lists in turn.
void MessageList(CInOut& ar, std::vector<ProfileMessage>& messages)
{
    DefinitionRead::List(ar, "Messages", messages, GetProfileTemplates().m_Message,
        [](CInOut& inner, ProfileMessage& message) { Keys(inner, message); });
}

void RelationList(CInOut& ar, std::vector<int32>& guids)
{
    // Each item is an element with a "ProfileGUID" child, not the number itself, and the result is
    // a flat list of int32 values. Duplicates are not filtered here.
    DefinitionRead::List(ar, "Profiles", guids, GetProfileTemplates().m_RelationGUID,
        [](CInOut& inner, int32& guid) { Int(inner, "ProfileGUID", guid); });
}

} // namespace ProfileDataRead
