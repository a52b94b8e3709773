/*
 * Loads the lists of follow-up quests, sub-quests and text tag amounts. Each Serialize takes over
 * the defaults group's list first, then reads its own element with that list's item-default
 * record, which supplies values for single entries rather than for the list.
 */
#include "data/QuestDataLinks.h"

using namespace QuestDataRead;

// Without a defaults group the list is left alone, so entries from an earlier read remain.
void CQuestDataFollowUpQuest::CopyFromDefaults()
{
    if (const CQuestDataFollowUpQuest* defaults = FindDefaultsGroup<CQuestDataFollowUpQuest>()) {
        m_FollowUpQuests = defaults->m_FollowUpQuests;
    }
}

bool CQuestDataFollowUpQuest::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    RecordList(ar, "FollowUpQuests", m_FollowUpQuests, GetQuestItemDefaults().m_FollowUpQuests);
    return true;
}

void CQuestDataSubQuests::CopyFromDefaults()
{
    if (const CQuestDataSubQuests* defaults = FindDefaultsGroup<CQuestDataSubQuests>()) {
        m_SubQuests = defaults->m_SubQuests;
    }
}

bool CQuestDataSubQuests::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    RecordList(ar, "SubQuests", m_SubQuests, GetQuestItemDefaults().m_SubQuests);
    return true;
}

void CQuestDataTextTags::CopyFromDefaults()
{
    if (const CQuestDataTextTags* defaults = FindDefaultsGroup<CQuestDataTextTags>()) {
        m_TextTagAmounts = defaults->m_TextTagAmounts;
    }
}

bool CQuestDataTextTags::Serialize(CInOut& ar)
{
    CopyFromDefaults();
    IntList(ar, "TextTagAmounts", "Amount", m_TextTagAmounts, GetQuestItemDefaults().m_TextTagAmounts);
    return true;
}
