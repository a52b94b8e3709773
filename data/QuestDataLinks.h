#pragma once
// The groups that tie quests together and feed their texts: the follow-up
// quests after a delay, the sub-quests of a quest and the numbers that the
// quest's texts insert through text tags.

#include "data/QuestDataContainer.h"

#include <vector>

class CQuestDataFollowUpQuest : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_FOLLOWUPQUEST;
    explicit CQuestDataFollowUpQuest(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    // Every entry as read, one naming the quest itself included.
    const std::vector<SQuestFollowUpItem>& GetFollowUpQuests() const { return m_FollowUpQuests; }

private:
    std::vector<SQuestFollowUpItem> m_FollowUpQuests;
};

class CQuestDataSubQuests : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_SUBQUESTS;
    explicit CQuestDataSubQuests(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const std::vector<SQuestSubQuestItem>& GetSubQuests() const { return m_SubQuests; }

private:
    std::vector<SQuestSubQuestItem> m_SubQuests;
};

class CQuestDataTextTags : public CQuestData {
public:
    static constexpr int32 GROUP_ID = CQuestDataContainer::GROUP_TEXTTAGS;
    explicit CQuestDataTextTags(CQuestDataContainer* container) : CQuestData(container) {}
    bool Serialize(CInOut& ar) override;
    void CopyFromDefaults() override;

    const std::vector<int32>& GetTextTagAmounts() const { return m_TextTagAmounts; }

private:
    std::vector<int32> m_TextTagAmounts;
};
