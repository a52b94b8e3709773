/*
 * Fills the quest group and the balancing group of a profile from the current element of an
 * archive. Serialize first calls CopyFromDefaults, which lays down either the defaults group's
 * values or cleared ones, and then reads the profile's own keys on top. Arrays whose entries have
 * a template step out of that pattern: their old contents survive the clearing, and RecordArray
 * decides what they start from.
 */
#include "data/ProfileDataQuest.h"

#include <algorithm>
#include <iterator>

using namespace ProfileDataRead;
using DefinitionRead::Fixed;
using DefinitionRead::Flag;
using DefinitionRead::Int;

void CProfileDataQuest::CopyFromDefaults()
{
    if (const CProfileDataQuest* defaults = FindDefaultsGroup<CProfileDataQuest>()) {
        *this = *defaults;
        return;
    }
    // The level offsets have a template: they keep their state until Serialize fills them.
    CProfileDataQuest fresh(GetContainer());
    // Without this copy the assignment below would reset the offsets to 0. If the element is then
    // absent and HasNoDefaultsContainer() is false, these saved offsets are the final ones.
    std::copy(std::begin(m_CheckIntervallOffset), std::end(m_CheckIntervallOffset), fresh.m_CheckIntervallOffset);
    *this = fresh;
}

bool CProfileDataQuest::Serialize(CInOut& ar)
{
    // Has to come before the reads, since it replaces the whole object and would wipe out what
    // they stored.
    CopyFromDefaults();
    const ProfileTemplates& templates = GetProfileTemplates();
    DefinitionRead::List(ar, "QuestGroups", m_QuestGroups, templates.m_QuestGroup,
        [](CInOut& inner, ProfileQuestGroup& group) { Keys(inner, group); });
    Int(ar, "StartTimeMin", m_StartTimeMin);
    Int(ar, "StartTimeMax", m_StartTimeMax);
    Int(ar, "MaxRunningQuests", m_MaxRunningQuests);
    Int(ar, "CheckIntervallMin", m_CheckIntervallMin);
    Int(ar, "CheckIntervallMax", m_CheckIntervallMax);
    // A present element resets every level to the template, even offsets just copied from the
    // defaults group. With a template of 5 and inherited offsets of 7, an element that holds only
    // one level, with Offset 9, gives 9 there and 5 elsewhere.
    RecordArray(ar, "CheckIntervallOffset", m_CheckIntervallOffset, PopulationLevelTable(),
        templates.m_CheckIntervallOffset, HasNoDefaultsContainer(),
        [](CInOut& inner, int32& offset) { Int(inner, "Offset", offset); });
    Int(ar, "PoolOffsetTime", m_PoolOffsetTime);
    Flag(ar, "CheckMaxRunningPools", m_CheckMaxRunningPools);
    Int(ar, "WelcomeQuest", m_WelcomeQuest);
    Flag(ar, "IgnoreOffsetTimes", m_IgnoreOffsetTimes);
    return true;
}

void CProfileDataBalancing::CopyFromDefaults()
{
    if (const CProfileDataBalancing* defaults = FindDefaultsGroup<CProfileDataBalancing>()) {
        *this = *defaults;
        return;
    }
    // The message categories have a template: they keep their state until Serialize fills them.
    CProfileDataBalancing fresh(GetContainer());
    // Only this array is carried over. The ValueArray members go back to 0 in this branch and stay
    // 0 when their element is absent.
    std::copy(std::begin(m_MessageCategories), std::end(m_MessageCategories), fresh.m_MessageCategories);
    *this = fresh;
}

bool CProfileDataBalancing::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    Int(ar, "OfferTreatyCooldown", m_OfferTreatyCooldown);
    Int(ar, "MaxCompetenceResult", m_MaxCompetenceResult);
    ValueArray(ar, "CompetenceGrayZone", m_CompetenceGrayZone, CompetenceCategoryTable());
    RecordArray(ar, "MessageCategories", m_MessageCategories, TriggerEventTable(),
        GetProfileTemplates().m_MessageCategory, HasNoDefaultsContainer(), [](CInOut& inner, int32& category) {
            // Two tables are at work: TriggerEventTable names the entries, while
            // MessageCategoryTable turns an entry's text into the index that is stored.
            DefinitionRead::Enum(inner, "Category", category, MessageCategoryTable());
        });
    Int(ar, "CompetenceIntervall", m_CompetenceIntervall);
    ValueArray(ar, "AudioPriorities", m_AudioPriorities, MessagePriorityTable());
    ValueArray(ar, "ShipTaskPriorities", m_ShipTaskPriorities, ShipTaskTable());
    ValueArray(ar, "RelationStrength", m_RelationStrength, RelationshipTable());
    Fixed(ar, "EscortTargetDistance", m_EscortTargetDistance);
    Fixed(ar, "EscortMaxDistance", m_EscortMaxDistance);
    Int(ar, "EscortTimeOffset", m_EscortTimeOffset);
    Int(ar, "MinBankBookMoney", m_MinBankBookMoney);
    ValueArray(ar, "MaxRunningQuestPools", m_MaxRunningQuestPools, PopulationLevelTable());
    Fixed(ar, "ShipGroupDistanceToCenter", m_ShipGroupDistanceToCenter);
    Fixed(ar, "ShipGroupDistanceToNeighbour", m_ShipGroupDistanceToNeighbour);
    Flag(ar, "UseGroupMovement", m_UseGroupMovement);
    return true;
}
