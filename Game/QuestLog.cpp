/*
 * Holds two lists, the logged quests in the order they came and the reminders sorted by rank.
 * AddQuest appends an entry and may pass its key on to SetReminder, which keeps the ranks
 * ascending. The calls by index turn a row into a key, and the quest is looked up anew from the
 * key's id each time, so one that is gone is skipped. Added and removed items set m_Changed, which
 * TakeChanged hands over once.
 */
#include "Game/QuestLog.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/core/GUICore.h"
#include "sound/SoundManager.h"

namespace
{

constexpr int32 kStoryQuest = 9;
constexpr int32 kHelperQuest = 2;

// Gives null without an engine, world or quest manager as well as for an id that is not found, so
// callers need a single test.
CQuestInstance* FindInstance(int32 questId)
{
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    return quests ? quests->GetQuestPoolList().FindQuestInstance(questId) : nullptr;
}

int32 LocalPlayer() { return g_GameEngine ? g_GameEngine->m_CurPlayerID : -1; }

void PlayUISound(int32 soundID)
{
    if (soundID != 0 && CSoundManager::HasInstance())
        CSoundManager::GetInstance()->PlayUISound(soundID);
}

bool AutoReminderOn()
{
    CGUICore* gui = CGUICore::GetInstance();
    return gui && gui->GetLocalisationSettings().GetQuestReminder();
}

} // namespace

bool SQuestLogKey::Serialize(CInOut& ar)
{
    if (!ar.BeginElement("QuestID"))
        return false;
    bool ok = ar.SerializeInt("id", id);
    // The call stands left of && so that callCount is still processed after id has failed; the
    // other Serialize methods here keep the same order.
    ok = ar.SerializeInt("callCount", callCount) && ok;
    ar.EndElement("QuestID");
    return ok;
}

bool SQuestLogEntry::Serialize(CInOut& ar)
{
    bool ok = m_Key.Serialize(ar);
    ok = ar.SerializeBool("EffectShown", EffectShown) && ok;
    return ar.SerializeBool("TextShown", TextShown) && ok;
}

bool SQuestReminder::Serialize(CInOut& ar)
{
    const bool ok = m_Key.Serialize(ar);
    return ar.SerializeInt("reminderOrder", reminderOrder) && ok;
}

bool CQuestLog::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    // Emptied first, so an element absent from the data leaves its list empty.
    if (reading) {
        m_Quests.clear();
        m_ReminderQuests.clear();
        m_Changed = true;
    }
    bool ok = true;
    if (!reading || ar.HasElement("m_Quests")) {
        if (!ar.BeginElement("m_Quests"))
            return false;
        if (!reading) {
            int32 count = static_cast<int32>(m_Quests.size());
            ar.SerializeInt("arraysize", count);
        }
        ok = ar.SerializeOwnedVector(m_Quests) && ok;
        ar.EndElement("m_Quests");
    }
    if (!reading || ar.HasElement("m_ReminderQuests")) {
        if (!ar.BeginElement("m_ReminderQuests"))
            return false;
        // Nothing is sorted after reading; SetReminder relies on the order the list was written
        // in.
        ok = ar.SerializeOwnedVector(m_ReminderQuests) && ok;
        ar.EndElement("m_ReminderQuests");
    }
    return ok;
}

void CQuestLog::AddQuest(int32 questId)
{
    if (g_Balancing)
        PlayUISound(g_Balancing->GetUISounds()->m_AddNewQuest);
    CQuestInstance* quest = FindInstance(questId);
    if (!quest)
        return;
    // Done before the push, so the new entry is the one that still has TextShown false.
    for (SQuestLogEntry& entry : m_Quests)
        entry.TextShown = true;
    const int32 local = LocalPlayer();
    SQuestLogEntry entry;
    // There are count slots for players 0 to 7; any other local id, such as -1 without an engine,
    // gives call count 0.
    entry.m_Key = {questId, local >= 0 && local < 8 ? quest->m_CallCountByPlayer[local] : 0};
    m_Quests.push_back(entry);
    m_Changed = true;
    if (quest->IsRunning() && AutoReminderOn())
        SetReminder(entry.m_Key, true, true);
    // The HUD's quest log button and its notice follow this flag.
    if (CActivationManager* activation = CActivationManager::GetInstance())
        activation->m_questlogButtonActive = true;
}

void CQuestLog::AddQuestFromTrigger(int32 questId)
{
    const int32 local = LocalPlayer();
    // Raised before AddQuest builds the key: a count of 1 becomes 2, and the entry {questId, 2}
    // differs from the earlier {questId, 1}.
    if (CQuestInstance* quest = FindInstance(questId); quest && local >= 0 && local < 8)
        ++quest->m_CallCountByPlayer[local];
    AddQuest(questId);
}

void CQuestLog::SetReminder(const SQuestLogKey& key, bool on, bool automatic)
{
    if (!on) {
        for (auto it = m_ReminderQuests.begin(); it != m_ReminderQuests.end(); ++it)
            if (it->m_Key == key) {
                // The erase invalidates the iterator, so the loop has to end after it.
                m_ReminderQuests.erase(it);
                m_Changed = true;
                break;
            }
        return;
    }
    CQuestInstance* quest = FindInstance(key.id);
    if (!quest)
        return;
    // The raw type ranks a follow-up quest by its own type, where the other form would answer 5.
    const int32 type = quest->GetQuestType(true);
    const int32 order = type == kStoryQuest ? 0 : type == kHelperQuest ? 1 : automatic ? 3 : 2;
    auto at = m_ReminderQuests.begin();
    // Stops at the first higher rank: with ranks 0, 2, 3 a manual reminder goes in at index 2 and
    // gives 0, 2, 2, 3. A helper quest also stops at an existing rank 1, whose key it then
    // replaces, so there is one at most.
    for (; at != m_ReminderQuests.end(); ++at)
        if (at->reminderOrder > order || (order == 1 && at->reminderOrder == 1))
            break;
    if (order == 1 && at != m_ReminderQuests.end() && at->reminderOrder == 1)
        at->m_Key = key;
    else
        m_ReminderQuests.insert(at, SQuestReminder{key, order});
    m_Changed = true;
}

bool CQuestLog::IsReminder(const SQuestLogKey& key) const
{
    for (const SQuestReminder& reminder : m_ReminderQuests)
        if (reminder.m_Key == key)
            return true;
    return false;
}

SQuestLogKey CQuestLog::GetLoggedQuestAt(int32 index) const
{
    return index >= 0 && index < static_cast<int32>(m_Quests.size()) ? m_Quests[index].m_Key : SQuestLogKey{};
}

SQuestLogKey CQuestLog::GetEntryAt(int32 index) const
{
    // Past the end the key's id is -1, which the two methods below test before they search.
    const int32 at = index < 0 ? 0 : index;
    return at < static_cast<int32>(m_ReminderQuests.size()) ? m_ReminderQuests[at].m_Key : SQuestLogKey{};
}

void CQuestLog::ShowReminderQuest(int32 index)
{
    const SQuestLogKey key = GetEntryAt(index);
    CQuestInstance* quest = key.id == -1 ? nullptr : FindInstance(key.id);
    if (!quest)
        return;
    quest->ShowQuestObject(LocalPlayer());
    if (g_Balancing)
        PlayUISound(g_Balancing->GetUISounds()->m_SelectQuest);
}

void CQuestLog::ShowReminderPings(int32 index, bool on)
{
    const SQuestLogKey key = GetEntryAt(index);
    if (CQuestInstance* quest = key.id == -1 ? nullptr : FindInstance(key.id))
        quest->ShowPings(LocalPlayer(), on);
}

// Equal keys arise when a quest is logged again at the same call count, so the walk goes on past
// an equal entry whose flag is not set.
bool CQuestLog::AnyEntryHas(const SQuestLogKey& key, bool SQuestLogEntry::*flag) const
{
    for (const SQuestLogEntry& entry : m_Quests)
        if (entry.m_Key == key && entry.*flag)
            return true;
    return false;
}

void CQuestLog::SetOnEveryEntry(const SQuestLogKey& key, bool SQuestLogEntry::*flag)
{
    for (SQuestLogEntry& entry : m_Quests)
        if (entry.m_Key == key)
            entry.*flag = true;
}
