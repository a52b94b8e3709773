/*
 * Loads what a quest is, when it becomes available and what wins it. Each Serialize starts with
 * CopyFromDefaults, then reads the keys over that state. A defaults group replaces everything,
 * lists included; without one, plain values are reset while the lists of the group stay. Two kinds
 * of defaults meet here: the defaults group gives the starting state, and the shared item-default
 * records serve the entries of lists. The setters change single bits in masks that Serialize also
 * writes, so changes made through them before a Serialize are lost.
 */
#include "data/QuestDataQuest.h"

#include <utility>

using DefinitionRead::Enum;
using DefinitionRead::Fixed;
using DefinitionRead::Flag;
using DefinitionRead::FlagSet;
using DefinitionRead::Int;
using DefinitionRead::String;
using namespace QuestDataRead;

namespace {

// An index outside the set changes nothing.
uint32 WithBit(uint32 mask, int32 index, int32 count, bool on)
{
    // This test has to come before the shift, since shifting by a negative number or by 32 or more
    // is undefined. It also requires that count never exceeds 32.
    if (index < 0 || index >= count) {
        return mask;
    }
    const uint32 bit = 1u << index;
    // With mask 5 and index 3 the bit is 8: switching on gives 13, and switching off again gives
    // 5. Setting a bit twice has no further effect.
    return on ? (mask | bit) : (mask & ~bit);
}

} // namespace

void CQuestDataQuest::SetAllowedPlayerType(int32 playerType, bool on)
{
    // The count limits the index to known player types, so a wrong index cannot leave a stray bit
    // in the mask.
    m_AllowedPlayerTypes = WithBit(m_AllowedPlayerTypes, playerType, kPlayerTypeCount, on);
}

void CQuestDataQuest::SetSpecialFlag(int32 flag, bool on)
{
    m_SpecialFlags = WithBit(m_SpecialFlags, flag, kQuestSpecialFlagCount, on);
}

// With a defaults group the six lists are replaced too. A list added to the class must also be
// named here, or a reset without defaults would empty it while the others stay.
void CQuestDataQuest::CopyFromDefaults()
{
    // Without defaults every value and text goes back to zero; the lists stay.
    AssignDefaults<CQuestDataQuest>(&CQuestDataQuest::m_ActivatedQuestGroups, &CQuestDataQuest::m_DisabledQuestGroups,
                                    &CQuestDataQuest::m_DisabledQuestsOnStart, &CQuestDataQuest::m_ActivatedQuests,
                                    &CQuestDataQuest::m_DisabledQuests, &CQuestDataQuest::m_MinimapAreas);
}

bool CQuestDataQuest::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    // These records are filled while the property defaults are read, so those must be loaded
    // before any definition whose entries rely on them.
    const SQuestItemDefaults& d = GetQuestItemDefaults();
    Flag(ar, "Enabled", m_Enabled);
    Int(ar, "MaxCallCount", m_MaxCallCount);
    Flag(ar, "InvitationNeeded", m_InvitationNeeded);
    Enum(ar, "QuestType", m_QuestType, QuestTypeTable());
    Int(ar, "QuestInfoText", m_QuestInfoText);
    Int(ar, "QuestStoryText", m_QuestStoryText);
    // Both group lists use the item name "Group" and the three quest lists use "Quest"; the outer
    // element tells them apart, and each has an item-default record of its own.
    IntList(ar, "ActivatedQuestGroups", "Group", m_ActivatedQuestGroups, d.m_ActivatedQuestGroups);
    IntList(ar, "DisabledQuestGroups", "Group", m_DisabledQuestGroups, d.m_DisabledQuestGroups);
    IntList(ar, "DisabledQuestsOnStart", "Quest", m_DisabledQuestsOnStart, d.m_DisabledQuestsOnStart);
    IntList(ar, "ActivatedQuests", "Quest", m_ActivatedQuests, d.m_ActivatedQuests);
    IntList(ar, "DisabledQuests", "Quest", m_DisabledQuests, d.m_DisabledQuests);
    Flag(ar, "UseDefaultMessages", m_UseDefaultMessages);
    Flag(ar, "ShowInQuestLog", m_ShowInQuestLog);
    Flag(ar, "ShowIfReachedAtStart", m_ShowIfReachedAtStart);
    Int(ar, "MoneyToPay", m_MoneyToPay);
    Int(ar, "RewardMoney", m_RewardMoney);
    Int(ar, "RewardHonour", m_RewardHonour);
    Flag(ar, "ContinuousQuest", m_ContinuousQuest);
    Int(ar, "ReminderTime", m_ReminderTime);
    Int(ar, "MaxReminderRepeat", m_MaxReminderRepeat);
    Int(ar, "ReminderTimeIncrement", m_ReminderTimeIncrement);
    String(ar, "ModuleCall", m_ModuleCall);
    Flag(ar, "IsEndQuest", m_IsEndQuest);
    Flag(ar, "NeedsNativeConnection", m_NeedsNativeConnection);
    Int(ar, "QuestItem", m_QuestItem);
    Flag(ar, "ShowMinimapPing", m_ShowMinimapPing);
    Flag(ar, "IsHiddenQuest", m_IsHiddenQuest);
    Int(ar, "MaxAutoInvitations", m_MaxAutoInvitations);
    Int(ar, "WaitForMessageTime", m_WaitForMessageTime);
    Fixed(ar, "ShipRange", m_ShipRange);
    Int(ar, "TalkingProfile", m_TalkingProfile);
    Flag(ar, "ShowQuestArrow", m_ShowQuestArrow);
    StringList(ar, "MinimapAreas", "AreaName", m_MinimapAreas, d.m_MinimapAreas);
    Int(ar, "QuestPoolCooldown", m_QuestPoolCooldown);
    Int(ar, "QuestSender", m_QuestSender);
    Flag(ar, "AllowPlayerToDenyQuest", m_AllowPlayerToDenyQuest);
    Enum(ar, "Difficulty", m_Difficulty, QuestDifficultyTable());
    // Collects names into one mask, the same one that SetAllowedPlayerType edits, so the order of
    // PlayerTypeTable fixes which bit belongs to which type.
    FlagSet(ar, "AllowedPlayerTypes", m_AllowedPlayerTypes, PlayerTypeTable());
    Enum(ar, "ItemInfo", m_ItemInfo, StatusIconTable());
    Enum(ar, "ExecutionPlace", m_ExecutionPlace, ExecutionPlaceTable());
    String(ar, "QuestArea", m_QuestArea);
    // Uses the same icon table as ItemInfo but is stored separately; setting one does not affect
    // the other.
    Enum(ar, "QuestObjectInfoIcon", m_QuestObjectInfoIcon, StatusIconTable());
    Flag(ar, "ShowQuestObjectPings", m_ShowQuestObjectPings);
    Int(ar, "QuestBlockTime", m_QuestBlockTime);
    Enum(ar, "Mission", m_Mission, MissionTypeTable());
    FlagSet(ar, "SpecialFlags", m_SpecialFlags, QuestSpecialFlagTable());
    Int(ar, "PingItem", m_PingItem);
    Flag(ar, "LateEntry", m_LateEntry);
    Flag(ar, "OnlyOnePlayerMaySolveQuest", m_OnlyOnePlayerMaySolveQuest);
    Int(ar, "RewardReputation", m_RewardReputation);
    // An element that is present zeroes the factors first, so a definition has to list each level
    // it wants, even those its template already sets.
    NamedArray(ar, "HonourRewardFactor", m_HonourRewardFactor, PopulationLevelTable());
    return true;
}

// Written out instead of calling AssignDefaults because the two level bounds receive explicit
// values after the reset.
void CQuestDataPreconditions::CopyFromDefaults()
{
    if (const CQuestDataPreconditions* defaults = FindDefaultsGroup<CQuestDataPreconditions>()) {
        *this = *defaults;
        return;
    }
    // The fresh object carries the built-in values. Swapping moves the six lists into it without
    // copying their entries, and this must happen before the final assignment, which would
    // otherwise empty them. The name sets and ResidentsNeeded are not swapped, so they are reset.
    CQuestDataPreconditions fresh(GetContainer());
    fresh.m_NeededObjects.swap(m_NeededObjects);
    fresh.m_AvailableAssets.swap(m_AvailableAssets);
    fresh.m_PlayerCounter.swap(m_PlayerCounter);
    fresh.m_FirstTimeActions.swap(m_FirstTimeActions);
    fresh.m_NeededBuildings.swap(m_NeededBuildings);
    fresh.m_LastTimeActions.swap(m_LastTimeActions);
    // "Nomad" for both bounds: no player passes until the defaults set them.
    fresh.m_MinPlayerLevel = 4;
    fresh.m_MaxPlayerLevel = 4;
    *this = std::move(fresh);
}

bool CQuestDataPreconditions::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    const SQuestItemDefaults& d = GetQuestItemDefaults();
    Int(ar, "PlayingTime", m_PlayingTime);
    // Both bounds are indexes into one level table, and nothing here checks that the minimum lies
    // below the maximum.
    Enum(ar, "MinPlayerLevel", m_MinPlayerLevel, PopulationLevelTable());
    Enum(ar, "MaxPlayerLevel", m_MaxPlayerLevel, PopulationLevelTable());
    Int(ar, "ResidentCount", m_ResidentCount);
    NameSet(ar, "TreatyState", m_TreatyState, TreatyStatusTable());
    Int(ar, "IslandCount", m_IslandCount);
    Int(ar, "MaxIslandCount", m_MaxIslandCount);
    Int(ar, "BeggarsNeeded", m_BeggarsNeeded);
    Int(ar, "AmbassadorsNeeded", m_AmbassadorsNeeded);
    Int(ar, "NeededHonourPoints", m_NeededHonourPoints);
    NameSet(ar, "CityStatusNeeded", m_CityStatusNeeded, SettlementLevelTable());
    NameSet(ar, "IntermediateLevelNeeded", m_IntermediateLevelNeeded, IntermediateLevelTable());
    RecordList(ar, "NeededObjects", m_NeededObjects, d.m_NeededObjects);
    IntList(ar, "AvailableAssets", "Asset", m_AvailableAssets, d.m_AvailableAssets);
    Int(ar, "PreconditionCheckDuration", m_PreconditionCheckDuration);
    Flag(ar, "FarmsInDesertNeeded", m_FarmsInDesertNeeded);
    RecordList(ar, "PlayerCounter", m_PlayerCounter, d.m_PlayerCounter);
    RecordList(ar, "FirstTimeActions", m_FirstTimeActions, d.m_FirstTimeActions);
    Int(ar, "TradingAmount", m_TradingAmount);
    NamedArray(ar, "ResidentsNeeded", m_ResidentsNeeded, PopulationLevelTable());
    Int(ar, "SelectedObject", m_SelectedObject);
    RecordList(ar, "NeededBuildings", m_NeededBuildings, d.m_NeededBuildings);
    Int(ar, "NeededSolvedQuests", m_NeededSolvedQuests);
    Int(ar, "SelectedPreset", m_SelectedPreset);
    Flag(ar, "AllPlayersNeeded", m_AllPlayersNeeded);
    Flag(ar, "WarWithCorsairNeeded", m_WarWithCorsairNeeded);
    // Kept as a name set, whereas the win conditions store names from this same table as a bit
    // mask.
    NameSet(ar, "SpecialPreconditions", m_SpecialPreconditions, SpecialPreconditionTable());
    NameSet(ar, "StartedMissions", m_StartedMissions, MissionTypeTable());
    RecordList(ar, "LastTimeActions", m_LastTimeActions, d.m_LastTimeActions);
    return true;
}

void CQuestDataWinConditions::SetSpecialWincondition(int32 condition, bool on)
{
    // The limit is the precondition count because SpecialWinconditions is read with
    // SpecialPreconditionTable.
    m_SpecialWinconditions = WithBit(m_SpecialWinconditions, condition, kSpecialPreconditionCount, on);
}

// Resets only the three plain members when there is no defaults group; the lists are kept by not
// being touched. A plain member added later needs its own line here, or it would hold its old
// value through a second Serialize.
void CQuestDataWinConditions::CopyFromDefaults()
{
    if (const CQuestDataWinConditions* defaults = FindDefaultsGroup<CQuestDataWinConditions>()) {
        *this = *defaults;
        return;
    }
    m_NativeConnectionNeeded = false;
    m_QuestRunningTime = 0;
    m_SpecialWinconditions = 0;
}

bool CQuestDataWinConditions::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    const SQuestItemDefaults& d = GetQuestItemDefaults();
    RecordList(ar, "PlayerCounterToWin", m_PlayerCounterToWin, d.m_PlayerCounterToWin);
    RecordList(ar, "ObjectsToWin", m_ObjectsToWin, d.m_ObjectsToWin);
    IntList(ar, "AvailableAssetsToWin", "Asset", m_AvailableAssetsToWin, d.m_AvailableAssetsToWin);
    Flag(ar, "NativeConnectionNeeded", m_NativeConnectionNeeded);
    // Each entry is an action name turned into an index by PlayerActionTable, so the list holds
    // numbers without the further fields a record could have.
    EnumList(ar, "FirstTimeActionsToWin", "Action", m_FirstTimeActionsToWin, d.m_FirstTimeActionsToWin,
             PlayerActionTable());
    Int(ar, "QuestRunningTime", m_QuestRunningTime);
    FlagSet(ar, "SpecialWinconditions", m_SpecialWinconditions, SpecialPreconditionTable());
    return true;
}
