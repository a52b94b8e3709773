/*
 * Keeps the quest pools in a map ordered by player id, ticks them, routes starts and look-ups to
 * their instances, and writes and reads the whole set. Making a pool and reading one back both go
 * through PoolSettings and ForEachPoolGroup, so they walk the same groups in the same order and
 * agree on which group an instance belongs to. Instance ids come from m_QuestCount, which is
 * serialized with the pools so that numbering goes on after a load. A map entry may hold a null
 * pool, so the walks test for that before using it.
 */
#include "Game/QuestManager/QuestPoolList.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/QuestManager/QuestTask.h"
#include "Game/GameCreateParameters.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataQuest.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDefinitions.h"
#include "engine/base/InOut.h"

#include <set>

CQuestPoolList::CQuestPoolList() = default;
CQuestPoolList::~CQuestPoolList() = default;

// Visits pool instances only; those registered through AddQuestInstance are not reached. The index
// loop reads the size again each round, so a visitor that makes the pool's vector grow does not
// leave a stale iterator behind. There is no early exit: a visitor that wants one hit has to
// ignore the later calls itself.
template <class F>
void CQuestPoolList::ForEachInstance(F&& visit) const
{
    for (const auto& [player, pool] : m_QuestPools)
        if (pool)
            for (size_t i = 0; i < pool->GetQuests().size(); ++i)
                visit(pool->GetQuests()[i].get());
}

CQuestPool* CQuestPoolList::GetPool(int32 player) const
{
    const auto found = m_QuestPools.find(player);
    return found != m_QuestPools.end() ? found->second.get() : nullptr;
}

void CQuestPoolList::Update()
{
    const CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    const auto* defaults = profiles ? profiles->GetPropertyDefinitions() : nullptr;
    const CProfileDataBalancing* balancing = defaults ? defaults->GetBalancing() : nullptr;
    // Without balancing data the limit is 0, so "running >= limit" holds from the first pool on
    // and every pool is told that enough are running.
    const int32 limit = balancing ? balancing->GetMaxRunningQuestPools(GetQuestPlayerLevel()) : 0;
    int32 running = 0;
    for (const auto& [player, pool] : m_QuestPools) {
        if (!pool)
            continue;
        // A pool hears only of the running pools before it in id order. With a limit of 2 and
        // quests running for players 8 and 9, the pool of player 10 gets true. When a pool starts
        // a quest, each other pool is told the starter's player id.
        if (pool->Update(running >= limit))
            for (const auto& [other, otherPool] : m_QuestPools)
                if (otherPool && otherPool.get() != pool.get())
                    otherPool->AddPoolOffset(pool->m_PlayerID);
        // Counted after the pool's own Update, so a quest started in this tick already uses up a
        // place for the pools that follow.
        if (pool->m_RunningQuestCount > 0)
            ++running;
    }
}

namespace {

// The quest groups of the player's profile that give it quests, in the
// profile's order; null when the player may have no pool.
const CProfileDataQuest* PoolSettings(int32 player)
{
    // The range test comes first because the id is then used to fetch the player. Further down, a
    // profile with an empty group list counts as no settings at all, so such a player gets no
    // pool.
    if (player < 0 || player >= CGameEngine::kPlayerCount || !g_GameEngine)
        return nullptr;
    const CPlayer* owner = g_GameEngine->GetPlayer(player);
    // A human named only by its profile GUID has no profile record of its own.
    const CProfileDataContainer* profile = owner && owner->m_IsPlayerActive && owner->m_KIProfile
                                               ? owner->GetProfileData()
                                               : nullptr;
    const CProfileDataQuest* settings = profile ? profile->GetQuest() : nullptr;
    return settings && !settings->GetQuestGroups().empty() ? settings : nullptr;
}

// The quest groups a pool takes its quests from, with each group's type.
template <typename Visit>
void ForEachPoolGroup(const CProfileDataQuest& settings, const CQuestDefinitions& definitions, Visit visit)
{
    // With a quest frequency of 0 only groups of type 2, 3 or 4 pass; any other value lets all
    // types through. Groups the definitions do not know are skipped in both cases.
    const bool anyGroup = g_GameCreateParameters.m_QuestFrequency != 0;
    for (const ProfileQuestGroup& entry : settings.GetQuestGroups()) {
        const CQuestGroup* group = definitions.FindGroup(entry.m_Group);
        if (!group)
            continue;
        const int32 type = group->GetGroupType();
        if (!anyGroup && type != 2 && type != 3 && type != 4)
            continue;
        visit(entry.m_Group, type, *group);
    }
}

// A read instance does not keep the group it was made for, though the
// pool's group limits and percentages go by it: each instance takes the
// group that made it again, the first group of the owner's profile that
// holds its quest, as when the pool was made.
void RestoreInstanceGroups(CQuestPool& pool)
{
    const CProfileDataQuest* settings = PoolSettings(pool.m_PlayerID);
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    if (!settings || !definitions)
        return;
    // Makes the first group win. If groups A and B both hold a quest and the profile lists A
    // first, the instance gets A, and the failed insert for B leaves it alone. CreatePoolForPlayer
    // reaches the same result by skipping quests the pool already has.
    std::set<const CQuestInstance*> restored;
    ForEachPoolGroup(*settings, *definitions, [&](int32 groupGUID, int32, const CQuestGroup& group) {
        for (const auto& [guid, definition] : group.GetQuests()) {
            if (!definition || !definition->GetQuest())
                continue;
            CQuestInstance* quest = pool.FindByGUID(guid);
            if (quest && restored.insert(quest).second)
                quest->RestoreGroupGUID(groupGUID);
        }
    });
}

} // namespace

bool CQuestPoolList::CreatePoolForPlayer(int32 player)
{
    const CProfileDataQuest* settings = PoolSettings(player);
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    if (!settings || !definitions)
        return false;
    // The entry is made only after the settings and definitions are known to exist, so a refused
    // player leaves no null pool in the map. An entry that is already there but null, as reading
    // can produce, is filled here.
    std::unique_ptr<CQuestPool>& pool = m_QuestPools[player];
    if (!pool) {
        pool = std::make_unique<CQuestPool>();
        pool->m_PlayerID = player;
        pool->m_State = QuestPoolState::Sleeping;
    }
    ForEachPoolGroup(*settings, *definitions, [&](int32 groupGUID, int32 type, const CQuestGroup& group) {
        for (const auto& [guid, definition] : group.GetQuests()) {
            // Skipping quests already in the pool lets this be called again for the same player:
            // existing instances keep their id and state, and only missing quests are added.
            if (!definition || !definition->GetQuest() || pool->FindByGUID(guid))
                continue;
            // Incremented before use, so the first instance gets id 1 and m_QuestCount is the last
            // id handed out.
            CQuestInstance* quest = pool->CreateInstance(++m_QuestCount, definition, groupGUID);
            if (type == 2)
                quest->m_IsSingleQuest = true;
            // Quests of a type 3 group begin disabled, both in the instance and in its player data
            // under key -1 if there is such an entry. StartQuest refuses them for as long as the
            // instance stays disabled.
            if (type == 3) {
                if (auto all = quest->m_PlayerData.find(-1); all != quest->m_PlayerData.end())
                    all->second.m_QuestState = QuestState::Disabled;
                quest->m_QuestState = QuestState::Disabled;
            }
        }
    });
    return true;
}

CQuestInstance* CQuestPoolList::FindQuestInstance(int32 questId) const
{
    CQuestInstance* found = nullptr;
    // Pool instances take precedence over the outside ones, which are looked up only when no pool
    // has the id.
    ForEachInstance([&](CQuestInstance* quest) {
        if (!found && quest->m_QuestID == questId)
            found = quest;
    });
    if (!found)
        if (const auto outside = m_Outside.find(questId); outside != m_Outside.end())
            found = outside->second;
    return found;
}

CQuestInstance* CQuestPoolList::FindByGUID(int32 questGUID) const
{
    // Several pools may hold the same quest; the one with the lowest player id is returned.
    for (const auto& [player, pool] : m_QuestPools)
        if (CQuestInstance* quest = pool ? pool->FindByGUID(questGUID) : nullptr)
            return quest;
    return nullptr;
}

int32 CQuestPoolList::StartQuest(int32 player, int32 questGUID, int32 startArgument)
{
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    const CQuestDataContainer* definition = definitions ? definitions->FindByGUID(questGUID) : nullptr;
    if (!definition || !definition->GetQuest())
        return -1;
    // Player -1 means whichever pool has the quest. If the pools of players 9 and 11 both hold it,
    // player 9's instance is started. If none holds it, the look-up below finds no instance and
    // the result is -1.
    if (player == -1) {
        const CQuestInstance* quest = FindByGUID(questGUID);
        player = quest ? quest->m_PlayerID : -1;
    }
    CQuestPool* pool = GetPool(player);
    CQuestInstance* quest = pool ? pool->FindByGUID(questGUID) : nullptr;
    if (!quest || quest->m_QuestState == QuestState::Disabled)
        return -1;
    return quest->StartQuest(startArgument);
}

void CQuestPoolList::SetGroupEnabled(int32 groupGUID, bool enable)
{
    for (const auto& [player, pool] : m_QuestPools)
        if (pool)
            pool->SetGroupEnabled(groupGUID, enable);
}

void CQuestPoolList::RelinkDefinitions()
{
    ForEachInstance([](CQuestInstance* quest) { quest->RelinkDefinition(); });
}

void CQuestPoolList::RefreshQuestFlags()
{
    for (const auto& [player, pool] : m_QuestPools)
        if (pool)
            pool->RefreshQuestFlags();
}

void CQuestPoolList::ReloadQuestGoods()
{
    ForEachInstance([](CQuestInstance* quest) {
        if (quest->IsRunning())
            quest->ReloadQuestGoods();
    });
}

void CQuestPoolList::NotifyShipDestroyed(int32 shipHID, int32 destroyer)
{
    ForEachInstance([&](CQuestInstance* quest) {
        // A running quest may have no task, so the pointer is tested before the call.
        if (quest->IsRunning() && quest->GetTask())
            quest->GetTask()->OnShipDestroyed(shipHID, destroyer);
    });
}

void CQuestPoolList::OnObjectSelected(int32 hid)
{
    ForEachInstance([&](CQuestInstance* quest) { quest->OnObjectSelected(hid); });
}

void CQuestPoolList::DelayPool(int32 player, int32 milliseconds)
{
    // Shifts the pending check time relative to its present value, so repeated delays add up and a
    // negative number brings the check forward. A player without a pool is ignored.
    if (CQuestPool* pool = GetPool(player))
        pool->m_NextCheckTime += milliseconds;
}

void CQuestPoolList::Dump(std::vector<CZQString>& lines)
{
    for (const auto& [player, pool] : m_QuestPools)
        if (pool)
            pool->Dump(lines);
}

CQuestInstance* CQuestPoolList::GetFirstRunningQuest(int32 player) const
{
    const CQuestPool* pool = GetPool(player);
    return pool ? pool->FindFirstRunning() : nullptr;
}

CQuestInstance* CQuestPoolList::FindTradeWaresQuest(int32 player) const
{
    const CQuestPool* pool = GetPool(player);
    return pool ? pool->FindTradeWaresQuest() : nullptr;
}

CQuestInstance* CQuestPoolList::FindNeutralGetWaresQuest(int32 player) const
{
    const CQuestPool* pool = GetPool(player);
    return pool ? pool->FindNeutralGetWaresQuest() : nullptr;
}

CQuestInstance* CQuestPoolList::FindQuestOfType(int32 player, int32 questType) const
{
    const CQuestPool* pool = GetPool(player);
    return pool ? pool->FindQuestOfType(questType) : nullptr;
}

CQuestInstance* CQuestPoolList::FindBlockadeQuest(int32 hid) const
{
    // Ids -1 and 0 stand for no object. Only the pool of the object's owner is searched, so a
    // quest in another player's pool is not found through this object.
    if (hid == -1 || hid == 0 || !g_GameEngine)
        return nullptr;
    const CHandle* object = GetHandleByHID(hid, g_GameEngine->GetWorldManager());
    const CQuestPool* pool = object ? GetPool(object->m_PlayerID) : nullptr;
    return pool ? pool->FindBlockadeQuest(hid) : nullptr;
}

bool CQuestPoolList::HasSpawnedObject(int32 hid) const
{
    for (const auto& [player, pool] : m_QuestPools)
        if (pool && pool->HasSpawnedObject(hid))
            return true;
    return false;
}

bool CQuestPoolList::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    ar.SerializeIntDefault("m_QuestCount", m_QuestCount, 0);
    // Data without the pool element is accepted: the pools stay as they are and only the quest
    // count has been read.
    if (reading && !ar.HasElement("m_QuestPools"))
        return true;
    if (!ar.BeginElement("m_QuestPools"))
        return false;
    bool ok = true;
    if (!reading) {
        for (auto& [player, pool] : m_QuestPools) {
            int32 key = player;
            ar.SerializeInt("k", key);
            ar.BeginElement("v");
            // Written even for a null pool, so that the entry comes back as null under the same
            // player id.
            bool hasValue = pool != nullptr;
            ar.SerializeBool("hasValue", hasValue);
            if (pool)
                pool->Serialize(ar);
            ar.EndElement("v");
        }
    } else {
        m_QuestPools.clear();
        // Lives outside the callback because the key and its pool are separate children: a "k" of
        // 9 followed by a "v" stores the pool under 9. The order k before v must therefore be kept
        // when writing.
        int32 key = 0;
        ar.ForEachChild([&](const CZQString& child) {
            const char* name = child.GetString();
            if (name[0] == 'k') {
                ok = ar.SerializeIntText(ar.GetCurrentNode(), key);
            } else if (name[0] == 'v') {
                bool hasValue = false;
                ok = ar.SerializeBool("hasValue", hasValue);
                std::unique_ptr<CQuestPool> pool;
                if (ok && hasValue) {
                    pool = std::make_unique<CQuestPool>();
                    // A pool that fails to read is stored as null and the remaining pools are
                    // still read. The groups are restored only after a successful read, since that
                    // step looks up the instances the pool has just read.
                    if (!pool->Serialize(ar))
                        pool.reset();
                    else
                        RestoreInstanceGroups(*pool);
                }
                m_QuestPools[key] = std::move(pool);
            }
            return ok;
        });
    }
    ar.EndElement("m_QuestPools");
    return ok;
}
