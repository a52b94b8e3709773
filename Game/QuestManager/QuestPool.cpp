/*
 * Runs the quests one player hands out: it decides when the next random quest may start, picks it
 * and updates the running instances. Update drives a three-state cycle: Sleeping until the owner
 * has met an active human player, Default while it waits for the next check time, and
 * WaitForQuestEnd after a start, until the running count is below the profile's limit. The running
 * counts are rebuilt at the start of each Update, and the group limits in CollectCandidates read
 * them. Limits, percentages and intervals come from the owner's profile; without its quest
 * settings Update does nothing, not even for running instances.
 */
#include "Game/QuestManager/QuestPool.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/ThirdMessageList.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataQuest.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDataBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataQuest.h"
#include "data/QuestDataTasks.h"
#include "data/QuestDefinitions.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

namespace
{

constexpr int32 kLowestPlayerLevel = 7;
// Neutral owners whose nation lies from 15 to 17, both included, never count as idle in
// IsIdleNeutralOwner, so that test cannot keep their pools asleep.
constexpr int32 kNeutralNationFirst = 15;
constexpr int32 kNeutralNationLast = 17;

int32 Now() { return g_GameEngine ? g_GameEngine->GetGameTime() : 0; }


// Passes null through, so callers can chain a profile look-up and test only the final result.
const CProfileDataQuest* QuestGroupOf(const CProfileDataContainer* profile)
{
    return profile ? profile->GetQuest() : nullptr;
}

} // namespace

// Averages the highest resident level over the active human players of nation 0 among ids 0 to 7,
// with integer division. Levels 3 and 6 give 9 / 2 = 4, which the clamp raises to 7; with nobody
// counted the 0 also becomes 7. The result therefore never drops below kLowestPlayerLevel and
// stays a valid population level.
int32 GetQuestPlayerLevel()
{
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    int32 sum = 0;
    int32 count = 0;
    for (int32 id = 0; id < 8 && world; ++id) {
        const CPlayer* player = g_GameEngine->GetPlayer(id);
        if (!player || !player->m_IsPlayerActive || player->m_Type != PLAYERTYPE_HUMAN || player->m_NationID != 0)
            continue;
        sum += world->GetHighestResidentLevel(id);
        ++count;
    }
    const int32 level = count > 0 ? sum / count : 0;
    return std::clamp(level, kLowestPlayerLevel, kPopulationLevelCount - 1);
}

CQuestPool::CQuestPool() = default;
// Deleting the owned instances needs the complete CQuestInstance type, which the includes above
// provide.
CQuestPool::~CQuestPool() = default;

// Returns a profile only when both its quest and its standard group exist. Callers rely on this:
// Update uses the owner and Dump uses GetStandard() without testing them again.
const CProfileDataContainer* CQuestPool::GetOwnerProfile() const
{
    if (m_PlayerID < 0 || m_PlayerID >= CGameEngine::kPlayerCount || !g_GameEngine)
        return nullptr;
    const CPlayer* owner = g_GameEngine->GetPlayer(m_PlayerID);
    const CProfileDataContainer* profile = owner ? owner->GetProfileData() : nullptr;
    return profile && profile->GetQuest() && profile->GetStandard() ? profile : nullptr;
}

// Only quest frequency 2 scales; every other setting returns the value unchanged. The modulator is
// a percentage, 100 when no balancing data is found: 60000 with 150 gives 90000. The product is
// formed in 64 bits because a long time multiplied by the percentage could overflow 32.
int32 CQuestPool::ScaleTime(int32 value)
{
    if (g_GameCreateParameters.m_QuestFrequency != 2)
        return value;
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    const auto* properties = definitions ? definitions->GetPropertyDefinitions() : nullptr;
    const CQuestDataBalancing* balancing = properties ? properties->GetBalancing() : nullptr;
    const int64 modulator = balancing ? balancing->GetQuestTimeModulator() : 100;
    return static_cast<int32>(static_cast<int64>(value) * modulator / 100);
}

bool CQuestPool::IsIdleNeutralOwner() const
{
    const CPlayer* owner = g_GameEngine ? g_GameEngine->GetPlayer(m_PlayerID) : nullptr;
    return owner && owner->m_Type == PLAYERTYPE_NEUTRAL &&
           (owner->m_NationID < kNeutralNationFirst || owner->m_NationID > kNeutralNationLast) &&
           owner->m_UsingPlayer == -1;
}

// Sub-quests and single quests are left out, so they use up neither the pool's limit nor their
// group's. The counts are a snapshot: a quest started later in the same Update shows up only at
// the next one.
void CQuestPool::CountRunning()
{
    m_GroupCounts.clear();
    m_RunningQuestCount = 0;
    for (const auto& quest : m_Quests) {
        if (!quest->IsRunning() || quest->m_IsSubQuest || quest->m_IsSingleQuest)
            continue;
        ++m_GroupCounts[quest->GetGroupGUID()];
        ++m_RunningQuestCount;
    }
}

// A group with no running quest has no entry in the map, so a failed look-up means 0.
int32 CQuestPool::GetGroupRunningCount(int32 groupGUID) const
{
    const auto found = m_GroupCounts.find(groupGUID);
    return found != m_GroupCounts.end() ? found->second : 0;
}

// Returns true only when this call started a random quest. enoughPoolsRunning comes from the
// caller and holds back a start only if the owner's profile asks for that check.
bool CQuestPool::Update(bool enoughPoolsRunning)
{
    const CProfileDataQuest* settings = QuestGroupOf(GetOwnerProfile());
    if (!settings || !g_GameEngine || !g_GameEngine->GetWorldManager())
        return false;
    CountRunning();
    bool started = false;
    const int32 now = Now();
    switch (m_State) {
    case QuestPoolState::Sleeping: {
        const CPlayer* owner = g_GameEngine->GetPlayer(m_PlayerID);
        bool metHuman = false;
        for (int32 id = 0; id < 8 && !metHuman; ++id) {
            const CPlayer* other = g_GameEngine->GetPlayer(id);
            metHuman = other && other->m_IsPlayerActive && other->m_Type == PLAYERTYPE_HUMAN &&
                       owner->HasFoundPlayer(id);
        }
        if (!metHuman || IsIdleNeutralOwner())
            break;
        // The equal case is split off so that QuestRandom is never asked for an empty range.
        const int32 low = ScaleTime(settings->GetStartTimeMin());
        const int32 high = ScaleTime(settings->GetStartTimeMax());
        const int32 candidate = high != low ? now + low + QuestRandom(high - low) : now + low;
        // A later check time that is already set, for instance pushed back by AddPoolOffset, is
        // kept. With now at 100000 and a fixed delay of 60000 the candidate is 160000, but a
        // stored 200000 stays.
        m_NextCheckTime = std::max(m_NextCheckTime, candidate);
        m_State = QuestPoolState::Default;
        break;
    }
    case QuestPoolState::Default:
        if (IsIdleNeutralOwner())
            m_State = QuestPoolState::Sleeping;
        if (now >= m_NextCheckTime) {
            // At the limit, or when no quest could be started, the pool remains in Default and
            // tries again after a fresh interval instead of at every Update.
            if (m_RunningQuestCount >= settings->GetMaxRunningQuests() ||
                (enoughPoolsRunning && settings->GetCheckMaxRunningPools())) {
                ScheduleNextCheck();
            } else if (StartRandomQuest() == -1) {
                ScheduleNextCheck();
            } else {
                started = true;
                m_State = QuestPoolState::WaitForQuestEnd;
            }
        }
        break;
    case QuestPoolState::WaitForQuestEnd:
        // This tests for free room, not for the end of the quest just started. With a limit of 3
        // and one quest running, the next Update already schedules a new check and returns to
        // Default.
        if (m_RunningQuestCount < settings->GetMaxRunningQuests()) {
            ScheduleNextCheck();
            m_State = QuestPoolState::Default;
        }
        break;
    default:
        break;
    }
    // An instance may end or start others while it runs; walk by index.
    for (size_t i = 0; i < m_Quests.size(); ++i)
        m_Quests[i]->Update();
    return started;
}

// The level-dependent offset moves both ends of the interval before scaling. A range of 60000 to
// 120000 with offset 10000 becomes 70000 to 130000, and a modulator of 50 turns that into 35000 to
// 65000 from now.
void CQuestPool::ScheduleNextCheck()
{
    const CProfileDataQuest* settings = QuestGroupOf(GetOwnerProfile());
    if (!settings)
        return;
    const int32 offset = settings->GetCheckIntervallOffset(GetQuestPlayerLevel());
    const int32 low = ScaleTime(settings->GetCheckIntervallMin() + offset);
    const int32 high = ScaleTime(settings->GetCheckIntervallMax() + offset);
    m_NextCheckTime = high != low ? Now() + low + QuestRandom(high - low) : Now() + high;
}

// Delays this pool's next check by the offset in the starter's profile, unless the own profile
// opts out. The offset is added as it stands, without ScaleTime, and repeated calls add up.
void CQuestPool::AddPoolOffset(int32 starter)
{
    const CProfileDataQuest* own = QuestGroupOf(GetOwnerProfile());
    if (own && own->GetIgnoreOffsetTimes())
        return;
    const CPlayer* player = g_GameEngine ? g_GameEngine->GetPlayer(starter) : nullptr;
    if (const CProfileDataQuest* other = QuestGroupOf(player ? player->GetProfileData() : nullptr))
        m_NextCheckTime += other->GetPoolOffsetTime();
}

// The pool owns the instance. The returned pointer survives growth of m_Quests, since only the
// unique_ptr moves, but it dies when Serialize reads a savegame and clears the list.
CQuestInstance* CQuestPool::CreateInstance(int32 questId, const CQuestDataContainer* definition, int32 groupGUID)
{
    auto instance = std::make_unique<CQuestInstance>();
    instance->Init(questId, m_PlayerID, definition, groupGUID);
    m_Quests.push_back(std::move(instance));
    return m_Quests.back().get();
}

// An instance without a definition or without a standard GUID compares as -1.
CQuestInstance* CQuestPool::FindByGUID(int32 questGUID) const
{
    for (const auto& quest : m_Quests) {
        bool hasStandard = false;
        const CQuestDataContainer* definition = quest->GetDefinition();
        const int32 guid = definition ? definition->GetStandardGUID(hasStandard) : -1;
        if ((hasStandard ? guid : -1) == questGUID)
            return quest.get();
    }
    return nullptr;
}

CQuestInstance* CQuestPool::FindFirstRunning() const
{
    for (const auto& quest : m_Quests)
        if (quest->IsRunning())
            return quest.get();
    return nullptr;
}

CQuestInstance* CQuestPool::FindBlockadeQuest(int32 hid) const
{
    for (const auto& quest : m_Quests)
        if (quest->IsRunning() && quest->GetDefinition() && quest->GetDefinition()->GetShipBlockade() &&
            quest->m_QuestObjectID == hid)
            return quest.get();
    return nullptr;
}

CQuestInstance* CQuestPool::FindTradeWaresQuest() const
{
    for (const auto& quest : m_Quests)
        if (quest->IsRunning() && quest->HasTradeWares())
            return quest.get();
    return nullptr;
}

// Answers only for a neutral owner, and only for a running quest whose get-wares data names a
// spawned ship.
CQuestInstance* CQuestPool::FindNeutralGetWaresQuest() const
{
    const CPlayer* owner = g_GameEngine ? g_GameEngine->GetPlayer(m_PlayerID) : nullptr;
    if (!owner || owner->m_Type != PLAYERTYPE_NEUTRAL)
        return nullptr;
    for (const auto& quest : m_Quests) {
        const CQuestDataGetWares* wares = quest->GetDefinition() ? quest->GetDefinition()->GetGetWares() : nullptr;
        if (quest->IsRunning() && wares && wares->GetSpawnedShip() != 0)
            return quest.get();
    }
    return nullptr;
}

// Looks at instances in every state, not just running ones; one without a quest group counts as
// type 0.
CQuestInstance* CQuestPool::FindQuestOfType(int32 questType) const
{
    for (const auto& quest : m_Quests) {
        const CQuestDataQuest* group = quest->GetQuestGroup();
        if ((group ? group->GetQuestType() : 0) == questType)
            return quest.get();
    }
    return nullptr;
}

bool CQuestPool::HasSpawnedObject(int32 hid) const
{
    for (const auto& quest : m_Quests)
        if (quest->IsSpawnedObject(hid))
            return true;
    return false;
}

void CQuestPool::SetGroupEnabled(int32 groupGUID, bool enable)
{
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    const CQuestGroup* group = definitions ? definitions->FindGroup(groupGUID) : nullptr;
    if (!group)
        return;
    for (const auto& [guid, definition] : group->GetQuests()) {
        CQuestInstance* quest = FindByGUID(guid);
        if (!quest)
            continue;
        // The record under key -1 stands beside the instance's own m_QuestState, so both have to
        // be switched together.
        auto all = quest->m_PlayerData.find(-1);
        int32 previous = 0;
        // Running quests are left alone when their group is disabled; they finish normally.
        if (!enable) {
            if (quest->IsRunning())
                continue;
            // The old state is taken before it is overwritten, with the -1 record taking
            // precedence, because the invitation clean-up below still has to recognise Invited.
            previous = quest->m_QuestState;
            if (all != quest->m_PlayerData.end()) {
                previous = all->second.m_QuestState;
                all->second.m_QuestState = QuestState::Disabled;
            }
            if (quest->m_QuestState == QuestState::Hidden && previous == QuestState::Idle) {
                quest->m_QuestState = QuestState::Disabled;
                previous = QuestState::Hidden;
            } else if (previous != QuestState::Disabled) {
                quest->m_QuestState = QuestState::Disabled;
            }
        } else {
            if (quest->m_QuestState != QuestState::Disabled)
                continue;
            previous = QuestState::Disabled;
            if (all != quest->m_PlayerData.end()) {
                previous = all->second.m_QuestState;
                all->second.m_QuestState = QuestState::Idle;
            }
            if (previous != QuestState::Idle)
                quest->m_QuestState = QuestState::Idle;
        }
        if (previous == QuestState::Invited && quest->m_QuestInvitationID != -1 && g_GameEngine &&
            g_GameEngine->m_CurPlayerID == -1) {
            if (CThirdMessageList* window = g_GameEngine->GetThirdMessageList())
                window->RemoveMessageByID(quest->m_QuestInvitationID);
            // Clearing the id keeps the same message from being removed a second time.
            quest->m_QuestInvitationID = -1;
        }
    }
}

// Copies the manager's set membership into each instance. The manager must have filled its sets
// first, otherwise all flags come out false and CountRunning would count sub-quests against the
// limits.
void CQuestPool::RefreshQuestFlags()
{
    CWorldManager* world = g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
    const CQuestManager* manager = world ? world->GetQuestManager() : nullptr;
    if (!manager)
        return;
    for (const auto& quest : m_Quests) {
        quest->SetFollowUp(manager->IsFollowUpQuest(quest->GetQuestGUID()));
        quest->m_IsSubQuest = manager->IsSubQuest(quest->GetQuestGUID());
    }
}

int32 CQuestPool::CollectCandidates(std::vector<CQuestInstance*>& out, bool applyPercentage)
{
    out.clear();
    int32 lowest = INT32_MAX;
    // Holds one percentage roll per group and call. Without it each quest would roll for itself,
    // and a group with many quests would get through more often than its percentage intends.
    std::map<int32, bool> passed;
    const CProfileDataQuest* settings = QuestGroupOf(GetOwnerProfile());
    for (const auto& quest : m_Quests) {
        bool rejected = false;
        if (settings)
            for (const ProfileQuestGroup& entry : settings->GetQuestGroups()) {
                if (rejected || entry.m_Group != quest->GetGroupGUID())
                    continue;
                // Single quests pass a full group, matching CountRunning, which does not count
                // them; the percentage roll below still applies to them.
                if (GetGroupRunningCount(entry.m_Group) >= entry.m_MaxRunningQuests && !quest->m_IsSingleQuest) {
                    rejected = true;
                    continue;
                }
                if (applyPercentage) {
                    auto cached = passed.find(entry.m_Group);
                    if (cached == passed.end())
                        cached = passed.emplace(entry.m_Group, QuestRandom(100) <= entry.m_Percentage).first;
                    rejected = !cached->second;
                }
            }
        if (rejected || !quest->CanStart(false))
            continue;
        out.push_back(quest.get());
        lowest = std::min(lowest, quest->GetMaxCallCount());
    }
    // Keeps only the quests with the lowest call count, so those called less often get their turn
    // first. Counts of 2, 0, 0 and 1 leave the two with 0. An empty list passes through unchanged.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [lowest](const CQuestInstance* quest) { return quest->GetMaxCallCount() > lowest; }),
              out.end());
    return static_cast<int32>(out.size());
}

// Returns what the instance's StartQuest returns, or -1 without candidates; Update takes -1 as
// nothing started. The early return also keeps QuestRandom and the index away from an empty list.
int32 CQuestPool::StartRandomQuest()
{
    std::vector<CQuestInstance*> candidates;
    const int32 count = CollectCandidates(candidates, true);
    if (count < 1)
        return -1;
    return candidates[QuestRandom(count)]->StartQuest(-1);
}

void CQuestPool::Dump(std::vector<CZQString>& lines)
{
    const CProfileDataContainer* profile = GetOwnerProfile();
    const CProfileDataQuest* settings = QuestGroupOf(profile);
    if (!settings)
        return;
    const char* stateText = m_State == QuestPoolState::Sleeping        ? "Sleeping"
                            : m_State == QuestPoolState::Default       ? "Default"
                            : m_State == QuestPoolState::WaitForQuestEnd ? "WaitForQuestEnd"
                                                                        : "";
    char line[512];
    std::snprintf(line, sizeof(line), "State = %s", stateText);
    lines.emplace_back(line);
    const CZQString& name = profile->GetStandard()->GetName();
    if (m_State == QuestPoolState::Default) {
        // Game time is in milliseconds: 125000 left prints as 2:05.
        const int32 left = (m_NextCheckTime - Now()) / 1000;
        std::snprintf(line, sizeof(line), "%s(%d) %s NextCheckTime:%d:%02d", name.GetString(), m_PlayerID, stateText,
                      left / 60, left % 60);
    } else {
        std::snprintf(line, sizeof(line), "%s(%d) %s", name.GetString(), m_PlayerID, stateText);
    }
    lines.emplace_back(line);
    char running[64];
    std::snprintf(running, sizeof(running), "RunningQuests %d/%d", m_RunningQuestCount,
                  settings->GetMaxRunningQuests());
    if (m_RunningQuestCount == settings->GetMaxRunningQuests())
        std::snprintf(line, sizeof(line), "%s MAX RUNNING QUESTS REACHED", running);
    else
        std::snprintf(line, sizeof(line), "%s", running);
    lines.emplace_back(line);
    auto questLine = [&](const CQuestInstance* quest) {
        // Quest definitions carry no name of their own; the GUID names them.
        std::snprintf(line, sizeof(line), "(%d)%s;", quest->GetQuestGUID(), "");
        return std::string(line);
    };
    bool first = true;
    for (const auto& quest : m_Quests) {
        if (!quest->IsRunning())
            continue;
        if (first)
            lines.emplace_back("Running:");
        first = false;
        // Ordinary quests, the ones that count towards the limit, appear in upper case; the other
        // two kinds keep their case and get a suffix.
        std::string text = questLine(quest.get());
        if (quest->m_IsSubQuest)
            text += " SubQuest";
        else if (quest->m_IsSingleQuest)
            text += " SingleQuest";
        else
            std::transform(text.begin(), text.end(), text.begin(),
                           [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        lines.emplace_back(text.c_str());
    }
    IMainControlLink* link = g_GameEngine ? g_GameEngine->GetMainControlLink() : nullptr;
    if (link && link->CountHumanSlots() == 1) {
        std::vector<CQuestInstance*> candidates;
        // Passing false skips the percentage rolls, so the list shows everything that could start
        // now, and dumping makes no random draws here.
        CollectCandidates(candidates, false);
        if (!candidates.empty())
            lines.emplace_back("Available:");
        for (const CQuestInstance* quest : candidates)
            lines.emplace_back(questLine(quest).c_str());
    }
    lines.emplace_back("---------------------------------------------");
}

// m_GroupCounts is not saved; the next Update rebuilds it from the instances.
bool CQuestPool::Serialize(CInOut& ar)
{
    const bool reading = ar.IsReading();
    ar.SerializeIntDefault("m_PlayerID", m_PlayerID, -1);
    ar.SerializeIntDefault("m_NextCheckTime", m_NextCheckTime, -1);
    ar.SerializeIntDefault("m_RunningQuestCount", m_RunningQuestCount, 0);
    ar.SerializeIntDefault("m_LastFunctionQuestEndTime", m_LastFunctionQuestEndTime, 0);
    ar.SerializeIntDefault("m_State", m_State, 0);
    // A savegame without the element is valid, and the present instances then stay as they are.
    if (reading && !ar.HasElement("Quests"))
        return true;
    if (!ar.BeginElement("Quests"))
        return false;
    if (!reading) {
        for (const auto& quest : m_Quests)
            ar.SerializeObjectMember("Quest", *quest);
    } else {
        m_Quests.clear();
        ar.ForEachChild([&](const CZQString& child) {
            std::string name = child.GetString();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
            // Child names match regardless of case, and other children are skipped. An instance
            // that fails to read is dropped while the rest of the pool still loads.
            if (name != "quest")
                return true;
            auto quest = std::make_unique<CQuestInstance>();
            if (quest->Serialize(ar))
                m_Quests.push_back(std::move(quest));
            return true;
        });
    }
    ar.EndElement("Quests");
    return true;
}
