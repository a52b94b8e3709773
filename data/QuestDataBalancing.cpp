/*
 * Loads the quest tuning tables and draws reward money from them. Loading leans on the shared
 * record returned by GetQuestItemDefaults: ReadContainerValues writes the fallback entries into
 * it, and Serialize later copies them into the arrays, so the fallbacks have to be read before the
 * groups that use them. Serialize first inherits from the defaults group, then lets each list that
 * is present replace the inherited one. DrawRewardMoney only reads the finished money table.
 */
#include "data/QuestDataBalancing.h"

#include <algorithm>
#include <iterator>

using DefinitionRead::Int;

namespace {

// Every entry zeroed, then each one read under its table name.
void ZeroedValues(CInOut& ar, const char* name, int32* values, const SEnumNameTable& table)
{
    QuestDataRead::NamedArray(ar, name, values, table);
}

// One population level's money record: every pair from the money pair
// default, then those named under "Amounts".
void ReadMoneyRecord(CInOut& ar, SQuestMoneyAmounts& record)
{
    const SQuestMinMax& pair = GetQuestItemDefaults().m_MoneyPair;
    // Done before looking for "Amounts", so a record without that element still ends up with the
    // pair default in each slot. It also overwrites whatever the caller had put into the record.
    std::fill(std::begin(record.m_Amounts), std::end(record.m_Amounts), pair);
    if (!ar.BeginElement("Amounts")) {
        return;
    }
    const SEnumNameTable& amounts = AmountLevelTable();
    for (int32 index = 0; index < amounts.m_Count; ++index) {
        record.m_Amounts[index] = pair;
        if (ar.BeginElement(amounts.m_Names[index])) {
            Int(ar, "Min", record.m_Amounts[index].m_Min);
            Int(ar, "Max", record.m_Amounts[index].m_Max);
            ar.EndElement(amounts.m_Names[index]);
        }
    }
    ar.EndElement("Amounts");
}

void ReadRange(CInOut& ar, SQuestPercentageRange& range)
{
    Int(ar, "MinPercentage", range.m_MinPercentage);
    Int(ar, "MaxPercentage", range.m_MaxPercentage);
}

void ReadCounterName(CInOut& ar, SQuestCounterName& counter)
{
    Int(ar, "Phrase", counter.m_Phrase);
    Int(ar, "Name", counter.m_Name);
}

// Each entry of a table-keyed array set to the record, then read when its child exists.
template <class T, class TRead>
void ReadKeyedRecords(CInOut& ar, const char* name, T* entries, const SEnumNameTable& table, const T& record,
                      TRead&& read)
{
    // A missing list leaves the entries untouched, so they keep what was inherited or filled in
    // beforehand.
    if (!ar.BeginElement(name)) {
        return;
    }
    // The table's count bounds the writes, so the entries array must be at least that long.
    for (int32 index = 0; index < table.m_Count; ++index) {
        // Once the list exists, entries it does not name are reset too: a list naming one entry
        // out of five leaves the other four equal to the record, not to their inherited values.
        entries[index] = record;
        if (ar.BeginElement(table.m_Names[index])) {
            read(ar, entries[index]);
            ar.EndElement(table.m_Names[index]);
        }
    }
    ar.EndElement(name);
}

} // namespace

void CQuestDataBalancing::CopyFromDefaults()
{
    if (const CQuestDataBalancing* defaults = FindDefaultsGroup<CQuestDataBalancing>()) {
        *this = *defaults;
        return;
    }
    // Only the plain numbers are cleared here. The arrays of item records get their starting
    // values in Serialize, from the shared item defaults.
    std::fill(std::begin(m_RewardPercentages), std::end(m_RewardPercentages), 0);
    for (auto& row : m_NativeRewardPriorities) {
        std::fill(std::begin(row), std::end(row), 0);
    }
    std::fill(std::begin(m_NativeProductModulator), std::end(m_NativeProductModulator), 0);
    m_QuestTimeModulator = 0;
    std::fill(std::begin(m_WorldSizeTimeModulator), std::end(m_WorldSizeTimeModulator), 0);
    m_OccidentRewardPercentage = 0;
}

bool CQuestDataBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    const SQuestItemDefaults& d = GetQuestItemDefaults();
    // A group with no defaults container has nothing to inherit its record arrays from, so each is
    // filled from the item defaults before its list is read. The fill has to come first because
    // ReadKeyedRecords changes nothing when the list is absent.
    const bool isDefaults = HasNoDefaultsContainer();

    ZeroedValues(ar, "RewardPercentages", m_RewardPercentages, QuestPriorityTable());

    if (isDefaults) {
        std::fill(std::begin(m_RewardAmountModulator), std::end(m_RewardAmountModulator), d.m_AmountModulator);
    }
    ReadKeyedRecords(ar, "RewardAmountModulator", m_RewardAmountModulator, AmountLevelTable(), d.m_AmountModulator,
                     ReadRange);

    if (isDefaults) {
        std::fill(std::begin(m_RewardMoneyAmounts), std::end(m_RewardMoneyAmounts), d.m_MoneyLevel);
    }
    // A level that is named is refilled from the money pair by ReadMoneyRecord, while one that is
    // not named keeps the whole money level record.
    ReadKeyedRecords(ar, "RewardMoneyAmounts", m_RewardMoneyAmounts, PopulationLevelTable(), d.m_MoneyLevel,
                     ReadMoneyRecord);

    if (isDefaults) {
        std::fill(std::begin(m_QuestTypes), std::end(m_QuestTypes), d.m_QuestLogIcon);
    }
    ReadKeyedRecords(ar, "QuestTypes", m_QuestTypes, QuestTypeTable(), d.m_QuestLogIcon,
                     [](CInOut& in, int32& icon) { Int(in, "QuestLogIcon", icon); });

    if (ar.BeginElement("NativeRewardPriorities")) {
        // Rows of classes that are not named keep their values.
        const SEnumNameTable& classes = RewardLevelTable();
        const SEnumNameTable& outcomes = QuestResultLevelTable();
        // Both loops run over the array sizes, so the two name tables must supply at least 3 and 4
        // names.
        for (int32 row = 0; row < NATIVE_CLASS_COUNT; ++row) {
            if (ar.BeginElement(classes.m_Names[row])) {
                for (int32 outcome = 0; outcome < NATIVE_OUTCOME_COUNT; ++outcome) {
                    Int(ar, outcomes.m_Names[outcome], m_NativeRewardPriorities[row][outcome]);
                }
                ar.EndElement(classes.m_Names[row]);
            }
        }
        ar.EndElement("NativeRewardPriorities");
    }
    ZeroedValues(ar, "NativeProductModulator", m_NativeProductModulator, RewardLevelTable());
    Int(ar, "QuestTimeModulator", m_QuestTimeModulator);

    if (isDefaults) {
        std::fill(std::begin(m_PlayerCounterNames), std::end(m_PlayerCounterNames), d.m_CounterName);
    }
    ReadKeyedRecords(ar, "PlayerCounterNames", m_PlayerCounterNames, StatisticTable(), d.m_CounterName,
                     ReadCounterName);

    ZeroedValues(ar, "WorldSizeTimeModulator", m_WorldSizeTimeModulator, WorldSizeTable());
    Int(ar, "OccidentRewardPercentage", m_OccidentRewardPercentage);
    return true;
}

int32 CQuestDataBalancing::DrawRewardMoney(int32 level, int32 rewardAmount, int32 random) const
{
    if (level < 0 || level >= kQuestLevelCount || rewardAmount < 0 || rewardAmount >= kAmountLevelCount) {
        return 0;
    }
    const SQuestMinMax& range = m_RewardMoneyAmounts[level].m_Amounts[rewardAmount];
    // An empty or reversed range yields Min, which also keeps the modulo below from dividing by
    // zero.
    if (range.m_Max <= range.m_Min) {
        return range.m_Min;
    }
    // The span in 64 bits: a range from a large negative to a large positive value stays exact.
    const int64 span = static_cast<int64>(range.m_Max) - range.m_Min;
    // Widening before the negation gives even the lowest int32 a positive counterpart. With Min
    // 100, Max 150 and random -73 the offset is 73 % 50 = 23 and the result 123; Max itself is
    // never drawn.
    const int64 offset = (random < 0 ? -static_cast<int64>(random) : random) % span;
    return static_cast<int32>(range.m_Min + offset);
}

void CQuestDataBalancing::ReadContainerValues(CInOut& ar)
{
    SQuestItemDefaults& d = GetQuestItemDefaults();
    if (ar.BeginElement("RewardAmountModulator")) {
        ReadRange(ar, d.m_AmountModulator);
        ar.EndElement("RewardAmountModulator");
    }
    if (ar.BeginElement("RewardMoneyAmounts")) {
        // The pair has to be read before ReadMoneyRecord below, which fills the level record from
        // it.
        if (ar.BeginElement("ContainerValues")) {
            if (ar.BeginElement("Amounts")) {
                Int(ar, "Min", d.m_MoneyPair.m_Min);
                Int(ar, "Max", d.m_MoneyPair.m_Max);
                ar.EndElement("Amounts");
            }
            ar.EndElement("ContainerValues");
        }
        // Looks for "Amounts" directly under "RewardMoneyAmounts", a different element from the
        // one inside "ContainerValues".
        ReadMoneyRecord(ar, d.m_MoneyLevel);
        ar.EndElement("RewardMoneyAmounts");
    }
    if (ar.BeginElement("QuestTypes")) {
        Int(ar, "QuestLogIcon", d.m_QuestLogIcon);
        ar.EndElement("QuestTypes");
    }
    if (ar.BeginElement("PlayerCounterNames")) {
        ReadCounterName(ar, d.m_CounterName);
        ar.EndElement("PlayerCounterNames");
    }
}
