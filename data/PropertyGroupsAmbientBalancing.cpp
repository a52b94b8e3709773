/*
 * Fills the balancing tables from a properties archive in two stages that share function-local
 * static default records. ReadClassDefaults writes those records from the class-level block.
 * Serialize then starts a group from its parent's values, puts class defaults in their place where
 * a table or block asks for it, and reads what the archive gives. Both stages go through the same
 * record readers, which take their nested starting values from the same statics. The class-level
 * block has to be read first, because groups copy the defaults by value and do not follow a later
 * change.
 */
#include "data/PropertyDataContainer.h"
#include "data/PropertyDataValues.h"

// The global tuning table of the ambient population.

FeedbackEventDataEntry& CPropertyDataFeedbackBalancing::GetDefaultEventData()
{
    // Built on the first call and alive until the program ends, so the reference stays valid. It
    // is writable on purpose: ReadClassDefaults fills the record through it, and later calls see
    // the result.
    static FeedbackEventDataEntry s_Entry;
    return s_Entry;
}
ResidentFeedbackFilter& CPropertyDataFeedbackBalancing::GetDefaultResidentFilter()
{
    // Separate from the filter rows inside the default event record: SerializeEventData refills an
    // entry's rows from this one, whatever the entry held before.
    static ResidentFeedbackFilter s_Filter;
    return s_Filter;
}
int32& CPropertyDataFeedbackBalancing::GetDefaultResidentProbability()
{
    // One number serves all satisfactions; SerializeEventData spreads it over the whole array
    // before it reads single values.
    static int32 s_Probability = 0;
    return s_Probability;
}
IndividualFeedbackEntry& CPropertyDataFeedbackBalancing::GetDefaultIndividualFeedback()
{
    // New elements of an event's IndividualFeedback list start from this record. Its probabilities
    // do not carry over, since SerializeIndividualFeedback refills them from
    // GetDefaultOccurrenceProbability; its other fields do.
    static IndividualFeedbackEntry s_Entry;
    return s_Entry;
}
int32& CPropertyDataFeedbackBalancing::GetDefaultOccurrenceProbability()
{
    static int32 s_Probability = 0;
    return s_Probability;
}
FeedbackSequenceEntry& CPropertyDataFeedbackBalancing::GetDefaultSequence()
{
    // Copying this record also copies its vector, so each row filled from it owns its own list of
    // IDs.
    static FeedbackSequenceEntry s_Entry;
    return s_Entry;
}
int32& CPropertyDataFeedbackBalancing::GetDefaultSequenceID()
{
    static int32 s_ID = 0;
    return s_ID;
}
FeedbackResidentLevelRow& CPropertyDataFeedbackBalancing::GetDefaultResidentLevelRow()
{
    static FeedbackResidentLevelRow s_Row;
    return s_Row;
}
FeedbackBeggarSettings& CPropertyDataFeedbackBalancing::GetDefaultBeggarFeedback()
{
    static FeedbackBeggarSettings s_Block;
    return s_Block;
}
FeedbackDemonstrationSettings& CPropertyDataFeedbackBalancing::GetDefaultDemonstration()
{
    static FeedbackDemonstrationSettings s_Block;
    return s_Block;
}
FeedbackUnitCountSettings& CPropertyDataFeedbackBalancing::GetDefaultUnitCount()
{
    static FeedbackUnitCountSettings s_Block;
    return s_Block;
}

namespace {

// A pair of values under the element key: a present element zeroes both,
// then each is read from its child.
void ReadPair(CInOut& ar, const char* key, const SEnumNameTable& names, std::array<int32, 2>& pair)
{
    // An absent element leaves the pair as it was, which keeps the value copied from the class
    // default.
    if (!ar.BeginElement(key)) {
        return;
    }
    // Zeroing first means a half-given pair does not mix with the old one: {5, 10} with only the
    // second child given as 20 becomes {0, 20}, not {5, 20}.
    pair = {0, 0};
    // The order of the name table decides the slot, so the first name must belong to index 0 of
    // the pair, as with "MinDistance" and "OffsetX".
    PropertyRead::Int(ar, names.m_Names[0], pair[0]);
    PropertyRead::Int(ar, names.m_Names[1], pair[1]);
    ar.EndElement(key);
}

// One value per satisfaction, each under its satisfaction's element as
// valueKey; satisfactions the element does not give keep their value.
void ReadPerSatisfaction(CInOut& ar, const char* key, const char* valueKey,
                         std::array<int32, kResidentSatisfactionCount>& values)
{
    if (!ar.BeginElement(key)) {
        return;
    }
    const SEnumNameTable& satisfactions = ResidentSatisfactionTable();
    // The loop runs to the count of the name table and indexes values without a check, so that
    // count must not exceed kResidentSatisfactionCount.
    for (int32 i = 0; i < satisfactions.m_Count; ++i) {
        if (ar.BeginElement(satisfactions.m_Names[i])) {
            PropertyRead::Int(ar, valueKey, values[i]);
            ar.EndElement(satisfactions.m_Names[i]);
        }
    }
    ar.EndElement(key);
}

void ReadSequenceID(CInOut& ar, int32& id)
{
    PropertyRead::Int(ar, "ID", id);
}

// A whole record table by the names of the table: when key is present every
// row is set to the class default, then the rows present are read.
template <class T, size_t N, class TRead>
void ReadDefaultedRows(CInOut& ar, const char* key, const SEnumNameTable& names, std::array<T, N>& rows,
                       const T& classDefault, TRead&& readRow)
{
    // The array length N is not passed on, so the name table must not hold more names than the
    // array has rows.
    PropertyRead::DefaultedTable(ar, key, names, rows.data(), classDefault,
                                 [&](CInOut& archive, const char* rowName, T& row) {
                                     // A row without an element is not read at all and stays at
                                     // the class default.
                                     if (archive.BeginElement(rowName)) {
                                         readRow(archive, row);
                                         archive.EndElement(rowName);
                                     }
                                 });
}

// A block of keys: when present it is set to its class default and read;
// when absent it is inherited, or the class default in the defaults container.
template <class T, class TRead>
void ReadBlock(CInOut& ar, const char* key, T& block, const T& classDefault, bool isDefaults, TRead&& readBlock)
{
    if (ar.BeginElement(key)) {
        // Resetting before reading drops inherited values for the whole block. With an inherited
        // m_MaxBeggarCount of 10 and a class default of 5, a block that gives only "BeggarFactor"
        // ends with 5.
        block = classDefault;
        readBlock(ar, block);
        ar.EndElement(key);
    } else if (isDefaults) {
        // Without this the defaults container would keep its earlier values when the block is
        // missing, and groups that inherit from it would copy them.
        block = classDefault;
    }
}

} // namespace

void CPropertyDataFeedbackBalancing::SerializeFilter(CInOut& ar, ResidentFeedbackFilter& filter)
{
    // Stored as a bit set: satisfactions 0 and 2 together give 1 + 4 = 5.
    // SerializeIndividualFeedback uses the same key for an element with one child per satisfaction
    // instead.
    PropertyRead::FlagSet(ar, "ResidentSatisfaction", ResidentSatisfactionTable(), filter.m_ResidentSatisfaction);
    PropertyRead::Int(ar, "Probability", filter.m_Probability);
}

void CPropertyDataFeedbackBalancing::SerializeIndividualFeedback(CInOut& ar, IndividualFeedbackEntry& entry)
{
    // Replaces the probabilities copied with the record, so satisfactions not given below start
    // from the single default probability.
    entry.m_OccurrenceProbability.fill(GetDefaultOccurrenceProbability());
    ReadPerSatisfaction(ar, "ResidentSatisfaction", "OccurrenceProbability", entry.m_OccurrenceProbability);
    PropertyRead::Enum(ar, "IndividualFeedback", entry.m_IndividualFeedback, IndividualFeedbackTable());
    ReadPair(ar, "FeedbackRadius", DistanceBoundTable(), entry.m_FeedbackRadius);
    PropertyRead::Int(ar, "FeedbackDuration", entry.m_FeedbackDuration);
}

void CPropertyDataFeedbackBalancing::SerializeEventData(CInOut& ar, FeedbackEventDataEntry& entry)
{
    // Needed for the case where "ResidentFilter" is absent, since ReadDefaultedRows resets the
    // rows only when the key is present. Either way the rows copied with the entry are dropped.
    entry.m_ResidentFilter.fill(GetDefaultResidentFilter());
    ReadDefaultedRows(ar, "ResidentFilter", PopulationLevelTable(), entry.m_ResidentFilter,
                      GetDefaultResidentFilter(), &CPropertyDataFeedbackBalancing::SerializeFilter);
    // With a default of 30 and an element that gives only satisfaction 2 as 50, the array ends as
    // 30, 30, 50, 30, 30, 30.
    entry.m_ResidentProbability.fill(GetDefaultResidentProbability());
    ReadPerSatisfaction(ar, "ResidentProbability", "Probability", entry.m_ResidentProbability);
    PropertyRead::Int(ar, "Priority", entry.m_Priority);
    PropertyRead::Int(ar, "Radius", entry.m_Radius);
    ReadPair(ar, "RadiusOffset", OffsetAxisTable(), entry.m_RadiusOffset);
    ReadPair(ar, "FeedbackRadius", DistanceBoundTable(), entry.m_FeedbackRadius);
    PropertyRead::Int(ar, "FeedbackDuration", entry.m_FeedbackDuration);
    // The list default has to be complete by now, which is why ReadClassDefaults reads it before
    // it calls this method for the default event.
    PropertyRead::List(ar, "IndividualFeedback", entry.m_IndividualFeedback, GetDefaultIndividualFeedback(),
                       &CPropertyDataFeedbackBalancing::SerializeIndividualFeedback);
    PropertyRead::Int(ar, "SpawnModulation", entry.m_SpawnModulation);
    PropertyRead::Enum(ar, "Targetplace", entry.m_Targetplace, TargetPlaceTable());
    PropertyRead::Int(ar, "FeedbackPerDay", entry.m_FeedbackPerDay);
    PropertyRead::Flag(ar, "RequiresStreetConnection", entry.m_RequiresStreetConnection);
    PropertyRead::Int(ar, "FeedbackUnitCount", entry.m_FeedbackUnitCount);
    PropertyRead::Int(ar, "SearchTimeLimit", entry.m_SearchTimeLimit);
    PropertyRead::Int(ar, "OccurenceIntervalMin", entry.m_OccurenceIntervalMin);
    PropertyRead::Int(ar, "OccurenceIntervalMax", entry.m_OccurenceIntervalMax);
    PropertyRead::Int(ar, "MinSatisfactionDuration", entry.m_MinSatisfactionDuration);
    PropertyRead::Flag(ar, "CheckForReachableDummy", entry.m_CheckForReachableDummy);
    PropertyRead::Text(ar, "ReachableDummy", entry.m_ReachableDummy);
    PropertyRead::Flag(ar, "IsMoving", entry.m_IsMoving);
    PropertyRead::Int(ar, "AssignedPriority", entry.m_AssignedPriority);
    PropertyRead::Flag(ar, "AvoidIfEmitterIsBurning", entry.m_AvoidIfEmitterIsBurning);
    PropertyRead::Enum(ar, "PlayerIDRestriction", entry.m_PlayerIDRestriction, PlayerIDRestrictionTable());
}

void CPropertyDataFeedbackBalancing::SerializeSequence(CInOut& ar, FeedbackSequenceEntry& entry)
{
    // A list element starts from the default ID and is then read from its own "ID" child by
    // ReadSequenceID.
    PropertyRead::List(ar, "SequenceID", entry.m_SequenceID, GetDefaultSequenceID(), &ReadSequenceID);
    PropertyRead::Flag(ar, "HasBlendSequence", entry.m_HasBlendSequence);
}

void CPropertyDataFeedbackBalancing::SerializeResidentLevelRow(CInOut& ar, FeedbackResidentLevelRow& row)
{
    PropertyRead::Int(ar, "MaxSpawnDivisorPerBuilding", row.m_MaxSpawnDivisorPerBuilding);
    PropertyRead::Int(ar, "GenderDistribution", row.m_GenderDistribution);
    PropertyRead::Int(ar, "SpawnInterval", row.m_SpawnInterval);
    PropertyRead::Int(ar, "DailyRoutineTimer", row.m_DailyRoutineTimer);
}

void CPropertyDataFeedbackBalancing::SerializeBeggarFeedback(CInOut& ar, FeedbackBeggarSettings& block)
{
    PropertyRead::Int(ar, "MaxBeggarCount", block.m_MaxBeggarCount);
    // Held as 20.12 fixed point, so a factor of 1.5 is stored as 6144 (1.5 * 4096).
    PropertyRead::Fixed(ar, "BeggarFactor", block.m_BeggarFactor);
}

void CPropertyDataFeedbackBalancing::SerializeDemonstration(CInOut& ar, FeedbackDemonstrationSettings& block)
{
    PropertyRead::Int(ar, "StopRevoltMinMoralDuration", block.m_StopRevoltMinMoralDuration);
    PropertyRead::Int(ar, "StopProtestMinMoralDuration", block.m_StopProtestMinMoralDuration);
    PropertyRead::Int(ar, "RebelSpawnRatio", block.m_RebelSpawnRatio);
    PropertyRead::Int(ar, "MinDemonstrationGroupUnitCount", block.m_MinDemonstrationGroupUnitCount);
    PropertyRead::Int(ar, "DemoDurationPerBuilding", block.m_DemoDurationPerBuilding);
}

void CPropertyDataFeedbackBalancing::SerializeUnitCount(CInOut& ar, FeedbackUnitCountSettings& block)
{
    PropertyRead::Int(ar, "NeutralFeedbackUnitCount", block.m_NeutralFeedbackUnitCount);
    PropertyRead::Int(ar, "NeutralFeedbackUnitChildCount", block.m_NeutralFeedbackUnitChildCount);
    PropertyRead::Int(ar, "MaxCityAnimalCountPerIsland", block.m_MaxCityAnimalCountPerIsland);
    PropertyRead::Int(ar, "DebtorsPrisonExecutionerTauntCount", block.m_DebtorsPrisonExecutionerTauntCount);
    PropertyRead::Int(ar, "MaxFeedbackUnitCountPerIsland", block.m_MaxFeedbackUnitCountPerIsland);
}

void CPropertyDataFeedbackBalancing::ReadClassDefaults(CInOut& ar)
{
    if (ar.BeginElement("FeedbackEventData")) {
        // "ContainerValues" holds the defaults of the nested tables and lists. It comes before the
        // record's own keys because SerializeEventData copies these defaults while it runs.
        if (ar.BeginElement("ContainerValues")) {
            if (ar.BeginElement("ResidentFilter")) {
                SerializeFilter(ar, GetDefaultResidentFilter());
                ar.EndElement("ResidentFilter");
            }
            if (ar.BeginElement("ResidentProbability")) {
                PropertyRead::Int(ar, "Probability", GetDefaultResidentProbability());
                ar.EndElement("ResidentProbability");
            }
            if (ar.BeginElement("IndividualFeedback")) {
                // The same order one level deeper: the occurrence probability must be set before
                // SerializeIndividualFeedback spreads it over the default entry.
                if (ar.BeginElement("ContainerValues")) {
                    if (ar.BeginElement("ResidentSatisfaction")) {
                        PropertyRead::Int(ar, "OccurrenceProbability", GetDefaultOccurrenceProbability());
                        ar.EndElement("ResidentSatisfaction");
                    }
                    ar.EndElement("ContainerValues");
                }
                SerializeIndividualFeedback(ar, GetDefaultIndividualFeedback());
                ar.EndElement("IndividualFeedback");
            }
            ar.EndElement("ContainerValues");
        }
        // Reads the event's own keys from the outer element, after "ContainerValues" is closed.
        // Moved further up, it would build the default event from nested defaults that are still
        // zero.
        SerializeEventData(ar, GetDefaultEventData());
        ar.EndElement("FeedbackEventData");
    }
    if (ar.BeginElement("Feedbacks")) {
        if (ar.BeginElement("ContainerValues")) {
            // Read before SerializeSequence, whose list elements start from this ID.
            if (ar.BeginElement("SequenceID")) {
                ReadSequenceID(ar, GetDefaultSequenceID());
                ar.EndElement("SequenceID");
            }
            ar.EndElement("ContainerValues");
        }
        SerializeSequence(ar, GetDefaultSequence());
        ar.EndElement("Feedbacks");
    }
    // Rows of this table, like the three blocks below, are flat and have no nested defaults, so
    // their keys stand directly in the element.
    if (ar.BeginElement("FeedbackResidentLevelSettings")) {
        SerializeResidentLevelRow(ar, GetDefaultResidentLevelRow());
        ar.EndElement("FeedbackResidentLevelSettings");
    }
    if (ar.BeginElement("BeggarFeedback")) {
        SerializeBeggarFeedback(ar, GetDefaultBeggarFeedback());
        ar.EndElement("BeggarFeedback");
    }
    if (ar.BeginElement("Demonstration")) {
        SerializeDemonstration(ar, GetDefaultDemonstration());
        ar.EndElement("Demonstration");
    }
    if (ar.BeginElement("FeedbackUnitCount")) {
        SerializeUnitCount(ar, GetDefaultUnitCount());
        ar.EndElement("FeedbackUnitCount");
    }
}

void CPropertyDataFeedbackBalancing::CopyFromDefaults()
{
    // A parent's tables are copied whole, including the vectors inside the records, so later
    // changes to this group do not reach the parent.
    if (const CPropertyDataFeedbackBalancing* parent = FindParentGroup<CPropertyDataFeedbackBalancing>()) {
        *this = *parent;
        return;
    }
    // The other members keep their values until Serialize sets them to the
    // class defaults.
    m_ChildSpawnLimit.fill(0);
}

bool CPropertyDataFeedbackBalancing::Serialize(CInOut& ar)
{
    // Comes before any reading, so tables and blocks the archive leaves out keep the parent's
    // values.
    CopyFromDefaults();
    // An archive that is not reading gets nothing written to it; the group is left with the values
    // CopyFromDefaults gave it.
    if (!ar.IsReading()) {
        return true;
    }
    const bool isDefaults = IsPropertyDefaults();

    // Covers an absent "FeedbackEventData" in the defaults container. Filling and reading work in
    // place on arrays inside the group, so record addresses already handed out stay valid while
    // the contents change.
    if (isDefaults) {
        m_FeedbackEventData.fill(GetDefaultEventData());
    }
    // A present key resets the whole table, inherited rows included: if the element gives one of
    // the 36 actions, the other 35 hold the class default, not the parent's settings.
    ReadDefaultedRows(ar, "FeedbackEventData", FeedbackActionTable(), m_FeedbackEventData, GetDefaultEventData(),
                      &CPropertyDataFeedbackBalancing::SerializeEventData);

    if (isDefaults) {
        m_Feedbacks.fill(GetDefaultSequence());
    }
    ReadDefaultedRows(ar, "Feedbacks", IndividualFeedbackTable(), m_Feedbacks, GetDefaultSequence(),
                      &CPropertyDataFeedbackBalancing::SerializeSequence);

    if (isDefaults) {
        m_FeedbackResidentLevelSettings.fill(GetDefaultResidentLevelRow());
    }
    ReadDefaultedRows(ar, "FeedbackResidentLevelSettings", PopulationLevelTable(), m_FeedbackResidentLevelSettings,
                      GetDefaultResidentLevelRow(), &CPropertyDataFeedbackBalancing::SerializeResidentLevelRow);

    // This table has no class default record; without a parent it starts from the zeros set in
    // CopyFromDefaults.
    PropertyRead::ClearedTable(ar, "ChildSpawnLimit", ResidentSatisfactionTable(), m_ChildSpawnLimit.data(),
                               [](CInOut& archive, const char* rowName, int32& limit) {
                                   // Each limit is a plain value under the satisfaction's name, so
                                   // no row element is opened as in the record tables.
                                   PropertyRead::Int(archive, rowName, limit);
                               });

    // The blocks follow the rule of the tables: a present block starts again from its class
    // default, and an absent one stays inherited outside the defaults container.
    ReadBlock(ar, "BeggarFeedback", m_BeggarFeedback, GetDefaultBeggarFeedback(), isDefaults,
              &CPropertyDataFeedbackBalancing::SerializeBeggarFeedback);
    ReadBlock(ar, "Demonstration", m_Demonstration, GetDefaultDemonstration(), isDefaults,
              &CPropertyDataFeedbackBalancing::SerializeDemonstration);
    ReadBlock(ar, "FeedbackUnitCount", m_FeedbackUnitCount, GetDefaultUnitCount(), isDefaults,
              &CPropertyDataFeedbackBalancing::SerializeUnitCount);
    return true;
}
