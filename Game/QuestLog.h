#pragma once
// The local player's log of the quests offered to him ("m_QuestLog"), and
// his quest reminders. One per game, owned by the game engine.
//
// A quest is keyed by its instance id and the local player's call count when
// the entry was made, so the same quest offered again is a new entry.

#include "engine/base/Access.h"
#include "platform/PlatformTypes.h"

#include <vector>

struct SQuestLogKey {
    int32 id = -1;
    int32 callCount = 0;
    bool operator==(const SQuestLogKey&) const = default;
    // "QuestID" with "id" and "callCount".
    bool Serialize(CInOut& ar);
};

struct SQuestLogEntry {
    SQuestLogKey m_Key;
    bool EffectShown = false;
    bool TextShown = false;
    bool Serialize(CInOut& ar);
};

struct SQuestReminder {
    SQuestLogKey m_Key;
    // 0 story quests, 1 the one helper quest, 2 manual, 3 automatic.
    int32 reminderOrder = 0;
    bool Serialize(CInOut& ar);
};

class CQuestLog : public CAccess
{
public:
    bool Serialize(CInOut& ar) override;

    void AddQuest(int32 questId);
    // A trigger's entry: the quest counts as offered once more first.
    void AddQuestFromTrigger(int32 questId);
    void SetReminder(const SQuestLogKey& key, bool on, bool automatic);
    bool IsReminder(const SQuestLogKey& key) const;
    // The empty key outside the list.
    SQuestLogKey GetLoggedQuestAt(int32 index) const;
    // Index 0 or less gives the first reminder.
    SQuestLogKey GetEntryAt(int32 index) const;
    void ShowReminderQuest(int32 index);
    void ShowReminderPings(int32 index, bool on);
    // The news column's flags of a quest's entries: set on every equal entry,
    // shown when any equal entry has it.
    bool IsEffectShown(const SQuestLogKey& key) const { return AnyEntryHas(key, &SQuestLogEntry::EffectShown); }
    void SetEffectShown(const SQuestLogKey& key) { SetOnEveryEntry(key, &SQuestLogEntry::EffectShown); }
    bool IsTextShown(const SQuestLogKey& key) const { return AnyEntryHas(key, &SQuestLogEntry::TextShown); }
    void SetTextShown(const SQuestLogKey& key) { SetOnEveryEntry(key, &SQuestLogEntry::TextShown); }

    const std::vector<SQuestLogEntry>& GetQuests() const { return m_Quests; }
    const std::vector<SQuestReminder>& GetReminders() const { return m_ReminderQuests; }
    // The quest log panel reads and clears it.
    bool TakeChanged()
    {
        const bool changed = m_Changed;
        m_Changed = false;
        return changed;
    }

private:
    bool AnyEntryHas(const SQuestLogKey& key, bool SQuestLogEntry::*flag) const;
    void SetOnEveryEntry(const SQuestLogKey& key, bool SQuestLogEntry::*flag);

    std::vector<SQuestLogEntry> m_Quests;
    std::vector<SQuestReminder> m_ReminderQuests;
    bool m_Changed = true;
};
