/*
 * Connects the rest of the game to the quest pools kept in m_QuestPoolList. Lookups, starts and
 * object selections are forwarded to that list, while solving, denying and showing first find one
 * instance by its id and then act on it. Definitions come from the base set, then from the current
 * world's own quest file, and the pools are relinked after such a load. Player commands reach
 * HandleCommand as word arrays and debugging requests reach OnMessage over a socket; both can end
 * in the same StartQuest.
 */
#include "Game/QuestManager/QuestManager.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "data/AssetDefinitions.h"
#include "data/DefinitionFramework.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDataLinks.h"
#include "data/QuestDefinitions.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileQueries.h"
#include "sound/SoundManager.h"

#include <string>
#include <vector>

namespace
{

constexpr int32 kCmdAcceptInvitation = 0x7000001D;
constexpr int32 kCmdAcceptStart = 0x7000001E;
constexpr int32 kCmdDenyStart = 0x7000002C;
constexpr int32 kCmdDeclineInvitation = 0x7000002D;
constexpr int32 kQuestDenied = 201;
constexpr int32 kQuestInvitationCancelled = 49;

// Message types shared by both directions: the state query is answered under its own number, and
// the restart number is also broadcast when a quest starts.
constexpr int32 kDebugQueryStates = 0;
constexpr int32 kDebugRestartQuest = 1;
constexpr int32 kDebugQuestEnded = 2;
constexpr int32 kDebugShowObject = 3;
constexpr int32 kDebugGrantOne = 4;
constexpr int32 kDebugWorldFile = 5;
constexpr int32 kDebugGrantTen = 6;
// The literal does not fit a signed 32-bit value, so the cast spells out the conversion; as int32
// it is negative (-1879048193) and matches the type OnMessage switches on.
constexpr int32 kDebugConnected = static_cast<int32>(0x8FFFFFFF);

// Null when there is no engine, so callers test the result before using it.
CWorldManager* World() { return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr; }

} // namespace

CQuestManager::CQuestManager()
{
    // Only a channel enabled on purpose listens, and only on loopback.
    OpenSocket(kDebugChannel);
}

CQuestManager::~CQuestManager() = default;

bool CQuestManager::Serialize(CInOut& ar)
{
    // A save without the element is not an error: loading succeeds and the pools stay as they are.
    if (ar.IsReading() && !ar.HasElement("m_QuestPoolList"))
        return true;
    // The saved quests may be the world's own: a fresh session has only the
    // base ones, so the world's file is read again before any instance.
    if (ar.IsReading())
        if (const CWorldManager* world = World(); world && HasWorldQuestFile(world->GetWorldFileName().GetString()))
            LoadWorldDefinitions(world->GetWorldFileName().GetString());
    if (!ar.BeginElement("m_QuestPoolList"))
        return false;
    m_QuestPoolList.Serialize(ar);
    ar.EndElement("m_QuestPoolList");
    return true;
}

// Gathers the GUIDs of quests that other quests name as follow-ups or sub-quests, and fills the
// reward pools. The flag lets the body run once, so the sets describe the definitions present at
// the first call.
void CQuestManager::PrepareDefinitions()
{
    if (m_Prepared)
        return;
    m_Prepared = true;
    const CQuestDefinitions* definitions = GetQuestDefinitions();
    if (!definitions)
        return;
    for (const auto& [groupGUID, group] : definitions->GetGroups()) {
        for (const auto& [guid, quest] : group->GetQuests()) {
            // The conditional turns a null quest entry into null data, so such entries are skipped
            // without a separate test.
            if (const CQuestDataFollowUpQuest* followUps = quest ? quest->GetFollowUpQuest() : nullptr)
                for (const SQuestFollowUpItem& item : followUps->GetFollowUpQuests())
                    m_FollowUpQuests.insert(item.m_FollowUpQuest);
            if (const CQuestDataSubQuests* subQuests = quest ? quest->GetSubQuests() : nullptr)
                for (const SQuestSubQuestItem& item : subQuests->GetSubQuests())
                    m_SubQuests.insert(item.m_SubQuest);
        }
    }
    for (const auto& [guid, definition] : definitions->GetRewardPoolDefinitions())
        m_RewardPools.AddPool(definition);
}

void CQuestManager::CreatePools()
{
    const int32 type = g_GameCreateParameters.m_GameType;
    // For these game types the two special profiles are made active players before the pools are
    // created. A profile GUID of 0 means there is none to activate.
    if (g_GameEngine && g_Balancing && (type == 0 || type == 1 || type == 5 || type == 6)) {
        const SBalancingSpecialGUIDs* special = g_Balancing->GetSpecialGUIDs();
        for (const int32 profile : {special->m_ResidentProfile, special->m_GlobalEnemyProfile})
            if (profile != 0)
                g_GameEngine->GetOrActivateProfilePlayer(profile);
    }
    // Each player index from 0 to kPlayerCount - 1 gets a pool, whatever the game type.
    for (int32 player = 0; player < CGameEngine::kPlayerCount; ++player)
        m_QuestPoolList.CreatePoolForPlayer(player);
}

// Must follow a reload of the definitions, so that quest pools and reward pools refer to the newly
// loaded set.
void CQuestManager::RelinkAll()
{
    m_QuestPoolList.RelinkDefinitions();
    m_RewardPools.RelinkDefinitions();
}

std::u16string CQuestManager::WorldOrContainer(const WCHAR* worldFile)
{
    // A user map's world lies inside its container ("<map>.zqu|Map.www"),
    // and so do its quests.
    std::u16string file(worldFile ? worldFile : u"");
    // "a.zqu|Map.www" becomes "a.zqu", while "Map.www" has no bar and passes through whole. A bar
    // after any other extension is kept too, and a null name gives an empty string.
    const size_t bar = file.find(u'|');
    if (bar != std::u16string::npos && CGameEngine::LowerExtension(file.substr(0, bar)) == u".zqu")
        file.resize(bar);
    return file;
}

bool CQuestManager::HasWorldQuestFile(const WCHAR* worldFile)
{
    if (!worldFile || worldFile[0] == 0)
        return false;
    const std::u16string file = WorldOrContainer(worldFile);
    // Inside a container the quests are the member Quests.xml; for a plain world file they sit at
    // an override path built from the world's name and "_Quests.xml". LoadWorldDefinitions makes
    // the same split, so keep the two in step.
    const std::u16string quests = CGameEngine::LowerExtension(file) == u".zqu"
                                      ? MakeArchiveMemberName(file.c_str(), u"Quests.xml")
                                      : MakeWorldOverridePath(file.c_str(), "_Quests.xml");
    // One hit is enough: the file may be found by the default search or by the one limited to
    // loose files.
    return FileExists(quests.c_str(), 0) || FileExists(quests.c_str(), ENGINEFILE_LOOSE_ONLY);
}

bool CQuestManager::LoadWorldDefinitions(const WCHAR* worldFile)
{
    CQuestDefinitions* definitions = GetQuestDefinitions();
    if (!definitions)
        return false;
    // This result alone is returned. The world file and the relinking still go ahead when it is
    // false, and a failed world file does not change it.
    const bool base = definitions->LoadBase();
    if (worldFile && worldFile[0] != 0) {
        // A missing world file leaves the base in force.
        const std::u16string file = WorldOrContainer(worldFile);
        if (CGameEngine::LowerExtension(file) == u".zqu")
            definitions->LoadFromContainer(file.c_str(), u"Quests.xml");
        else
            definitions->LoadBesideWorldFile(file.c_str());
    }
    RelinkAll();
    return base;
}

bool CQuestManager::LoadQuestDefinitions()
{
    CWorldManager* world = World();
    // Without a world the null name means that just the base set is loaded.
    return LoadWorldDefinitions(world ? world->GetWorldFileName().GetString() : nullptr);
}

// A result of -1 means nothing was started, so the debugger hears only of real starts. It is sent
// the GUID, not the returned value.
int32 CQuestManager::StartQuest(int32 player, int32 questGUID, int32 startArgument)
{
    const int32 result = m_QuestPoolList.StartQuest(player, questGUID, startArgument);
    if (result != -1 && m_DebuggerConnected)
        Broadcast(kDebugRestartQuest, &questGUID, sizeof(questGUID));
    return result;
}

// Returns 2 when no instance has this id; otherwise the result of Solve is passed on.
int32 CQuestManager::SolveQuest(int32 questId, int32 player, int32 rewardChoice)
{
    CQuestInstance* quest = FindQuestInstance(questId);
    if (!quest)
        return 2;
    return quest->Solve(player, rewardChoice, true);
}

CQuestInstance* CQuestManager::FindQuestInstance(int32 questId) const
{
    return m_QuestPoolList.FindQuestInstance(questId);
}

void CQuestManager::NotifyGoodsArrived(int32 questId, int32 player)
{
    // Ids of zero or below stand for no quest and skip the lookup. Only a hidden quest is started,
    // so goods arriving for one in another state change nothing.
    CQuestInstance* quest = questId > 0 ? FindQuestInstance(questId) : nullptr;
    if (quest && quest->m_QuestState == QuestState::Hidden)
        quest->StartQuest(player);
}

CQuestInstance* CQuestManager::FindQuestByGUID(int32 questGUID) const { return m_QuestPoolList.FindByGUID(questGUID); }

void CQuestManager::ShowQuest(int32 questId, int32 player)
{
    CQuestInstance* quest = FindQuestInstance(questId);
    if (!quest)
        return;
    quest->ShowQuestObject(player);
    // The quest object is shown even when balancing data or the sound manager is absent; just the
    // sound is dropped.
    if (g_Balancing && CSoundManager::HasInstance()) {
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        CSoundManager::GetInstance()->PlaySound3D(30, g_Balancing->GetUISounds()->m_SelectQuest, -1, origin);
    }
}

bool CQuestManager::IsQuestSpawnedObject(int32 hid) const { return m_QuestPoolList.HasSpawnedObject(hid); }

CQuestInstance* CQuestManager::GetFirstRunningQuest(int32 player) const
{
    return m_QuestPoolList.GetFirstRunningQuest(player);
}

CQuestInstance* CQuestManager::FindBlockadeQuest(int32 hid) const { return m_QuestPoolList.FindBlockadeQuest(hid); }

CQuestInstance* CQuestManager::FindTradeWaresQuest(int32 player) const
{
    return m_QuestPoolList.FindTradeWaresQuest(player);
}

CQuestInstance* CQuestManager::FindQuestOfType(int32 player, int32 questType) const
{
    return m_QuestPoolList.FindQuestOfType(player, questType);
}

void CQuestManager::OnObjectSelected(int32 hid)
{
    m_QuestPoolList.OnObjectSelected(hid);
    CWorldManager* world = World();
    CHandle* object = world ? GetHandleByHID(hid, world) : nullptr;
    const CHandle* groupObject = object ? ResolveGroupHandle(object, world) : nullptr;
    // Selecting member 12 of group 40 reports 12 and then 40, so quests tied to either one notice.
    // An object that resolves to itself is reported once.
    if (groupObject && groupObject != object)
        m_QuestPoolList.OnObjectSelected(groupObject->m_ID);
}

CQuestPool* CQuestManager::GetPool(int32 player) const { return m_QuestPoolList.GetPool(player); }

int32 CQuestManager::DenyQuest(int32 questId, int32 player)
{
    CQuestInstance* quest = FindQuestInstance(questId);
    if (!quest || !quest->HasActivePlayer(player))
        return 0;
    // The reset happens even if there is no third-party manager to send the denial; the return
    // value is then 0.
    quest->Reset();
    CWorldManager* world = World();
    CThirdPartyManager* parties = world ? world->GetThirdPartyManager() : nullptr;
    return parties ? parties->SendQuestAction(kQuestDenied, quest->m_PlayerID, player, questId) : 0;
}

// Unlike DenyQuest, this leaves the instance without a reset and just shows the cancellation
// message.
int32 CQuestManager::CancelInvitation(int32 questId, int32 player)
{
    CQuestInstance* quest = FindQuestInstance(questId);
    if (!quest || !quest->HasActivePlayer(player))
        return 0;
    return quest->ShowQuestMessage(kQuestInvitationCancelled, player);
}

// True means the command belongs to quests, even if too few words came with it and nothing was
// done. False leaves it to other handlers.
bool CQuestManager::HandleCommand(int32 command, const int32* words, int32 count)
{
    switch (command) {
    case kCmdAcceptInvitation:
        if (count >= 3)
            SolveQuest(words[1], words[0], words[2]);
        return true;
    case kCmdAcceptStart:
        // The first word is the player in all four commands, but here the start argument comes
        // second and the quest GUID third, hence the swapped order.
        if (count >= 3)
            StartQuest(words[0], words[2], words[1]);
        return true;
    case kCmdDenyStart:
        if (count >= 2)
            DenyQuest(words[1], words[0]);
        return true;
    case kCmdDeclineInvitation:
        if (count >= 2)
            CancelInvitation(words[1], words[0]);
        return true;
    default:
        return false;
    }
}

void CQuestManager::NotifyQuestEnded(int32 questGUID)
{
    if (m_DebuggerConnected)
        Broadcast(kDebugQuestEnded, &questGUID, sizeof(questGUID));
}

// Exactly one human slot counts as a local game. A missing link is treated as a network game, so
// the debug commands that change play are refused when in doubt.
bool CQuestManager::IsNetworkGame()
{
    IMainControlLink* link = g_GameEngine ? g_GameEngine->GetMainControlLink() : nullptr;
    return !link || link->CountHumanSlots() != 1;
}

void CQuestManager::OnMessage(int32 clientId, const int32* message)
{
    CSocketMsgHandler::OnMessage(clientId, message);
    if (!message)
        return;
    const int32 type = BeginRead(message);
    // The second word holds the payload length in words, and the payload starts at the third. A
    // negative length is read as zero.
    const int32 words = message[1] > 0 ? message[1] : 0;
    switch (type) {
    case kDebugQueryStates: {
        if (words < 1)
            return;
        std::vector<int32> reply(message + 2, message + 2 + words);
        // The payload is pairs of a GUID and a slot for its state: {g1, 0, g2, 0} returns with
        // both slots filled. With three words the last has no partner and goes back unchanged.
        for (size_t i = 0; i + 1 < reply.size(); i += 2) {
            const CQuestInstance* quest = FindQuestByGUID(reply[i]);
            // -1 means no such quest, 1 running, 0 present but not running.
            reply[i + 1] = !quest ? -1 : quest->IsRunning() ? 1 : 0;
        }
        SendToClient(clientId, kDebugQueryStates, reply.data(), static_cast<int32>(reply.size() * sizeof(int32)));
        break;
    }
    case kDebugRestartQuest: {
        if (IsNetworkGame())
            return;
        CQuestInstance* quest = FindQuestByGUID(ReadInt(message));
        if (!quest)
            return;
        // A running quest is failed for its players first, so that the restart does not begin on
        // top of it.
        if (quest->IsRunning())
            quest->FailForEveryPlayer();
        StartQuest(quest->m_PlayerID, quest->GetQuestGUID(), g_GameEngine ? g_GameEngine->m_CurPlayerID : -1);
        break;
    }
    case kDebugShowObject:
        if (g_GameEngine)
            g_GameEngine->DebugShowObjectInfo(ReadInt(message));
        break;
    case kDebugGrantOne:
    case kDebugGrantTen:
        if (IsNetworkGame() || !g_GameEngine)
            return;
        // Both grant messages share this path; the type alone picks one unit or ten.
        g_GameEngine->DebugGrantGoods(ReadInt(message), type == kDebugGrantOne ? 1 : 10);
        break;
    case kDebugWorldFile:
        if (CWorldManager* world = World())
            SendWideTextToClient(clientId, kDebugWorldFile, world->GetWorldFileName().GetString());
        break;
    case kDebugConnected:
        // From here on StartQuest and NotifyQuestEnded broadcast; before this message they stay
        // silent.
        m_DebuggerConnected = true;
        break;
    default:
        break;
    }
}
