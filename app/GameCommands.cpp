#include "app/GameCommands.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/PlayerColors.h"
#include "app/MainControl.h"
#include "engine/services/Logger.h"
#include "engine/services/SyncTrace.h"
#include "netcom/NetPayloads.h"

#include <utility>

static_assert(GAMECMD_SENDER_DIRECT == CHandle::kSenderDirect, "the object trusts what the router trusts");

namespace
{

constexpr uint32 kReceiverMask = 0xF0000000u;

// The session's creator, the host, takes slot 0; only it starts the game.
constexpr int32 kHostSlot = 0;

// Island commands whose player is not args[1].
constexpr int32 kIslandCmdBeggars = 0x60000006;
constexpr int32 kIslandCmdTradeSlot = 0x6000000b;
constexpr int32 kIslandCmdBuildStreets = 0x60000012;
// The trade-route commands, whose a0 is the acting player.
constexpr int32 kWorldCmdFirstRoute = 0x70000021;
constexpr int32 kWorldCmdLastRoute = 0x70000028;
constexpr int32 kWorldCmdAcceptInvitation = 0x7000001D;
constexpr int32 kWorldCmdStartQuest = 0x7000001E;
constexpr int32 kWorldCmdDenyQuest = 0x7000002C;
constexpr int32 kWorldCmdDeclineInvitation = 0x7000002D;

// Whether a command from that sender must act only for the sender's own
// player: it came through the network in a session of several humans. A
// single human has no peer to act against, and the console of a single
// player game may act for any player.
bool MustActForSender(const CMainControl* mainControl, int32 senderSlot)
{
    if (senderSlot == GAMECMD_SENDER_DIRECT)
        return false;
    return mainControl == nullptr || mainControl->m_NetEngine.CountHumanSlots() > 1;
}

void LogDropped(const char* what, const int32* record, int32 senderSlot)
{
    CLogger::GetInstance()->Printf("Game", "MainControl", "Commands", "%s: command 0x%08x from slot %d dropped", what,
                                   static_cast<uint32>(record[0]), senderSlot);
}

} // namespace

EGameCommandReceiver GetGameCommandReceiver(int32 id)
{
    switch (static_cast<uint32>(id) & kReceiverMask) {
    case 0x10000000u:
        return GAMECMD_RECEIVER_MAIN_CONTROL;
    case 0x40000000u:
        return GAMECMD_RECEIVER_GAME_ENGINE;
    case 0x50000000u:
        return GAMECMD_RECEIVER_OBJECT;
    case 0x60000000u:
        return GAMECMD_RECEIVER_ISLAND;
    case 0x70000000u:
        return GAMECMD_RECEIVER_WORLD_MANAGER;
    default:
        return GAMECMD_RECEIVER_NONE;
    }
}

int32 GetIslandCommandPlayerIndex(int32 id)
{
    if (GetGameCommandReceiver(id) != GAMECMD_RECEIVER_ISLAND)
        return -1;
    switch (id) {
    case kIslandCmdBeggars:
    case kIslandCmdBuildStreets:
        return 2;
    case kIslandCmdTradeSlot:
        return 6;
    default:
        return 1;
    }
}

int32 GetWorldCommandPlayerIndex(int32 id)
{
    // A third party's firing and a treaty stepped down name their sender
    // first, as the routes do.
    if (id == CThirdPartyManager::kCmdApplyFiring || id == CWorldManager::kCmdStepTreatyDown)
        return 0;
    // The quest answers: the player who accepts, denies or declines; a
    // start names the quest's owner first.
    switch (id) {
    case kWorldCmdAcceptInvitation:
    case kWorldCmdDenyQuest:
    case kWorldCmdDeclineInvitation:
    case CWorldManager::kCmdOfferTreaty:
    case CWorldManager::kCmdTribute:
    case CWorldManager::kCmdShipSale:
    case CWorldManager::kCmdShuffleItems:
    case CWorldManager::kCmdBuyAchievement:
        return 0;
    case CWorldManager::kCmdAnswerTreaty:
    case CWorldManager::kCmdBeggarsKept:
    // A diplomatic action of the menu: (action, from, to).
    case CWorldManager::kCmdDiplomaticAction:
        return 1;
    case kWorldCmdStartQuest:
        return 1;
    default:
        break;
    }
    return id >= kWorldCmdFirstRoute && id <= kWorldCmdLastRoute ? 0 : -1;
}

// --- The game's own receivers -------------------------------------------------------

CGameCommandReceivers& CGameCommandReceivers::GetInstance()
{
    static CGameCommandReceivers s_Receivers;
    return s_Receivers;
}

void CGameCommandReceivers::ToMainControl(CMainControl* mainControl, const int32* record, int32 senderSlot)
{
    if (mainControl != nullptr)
        mainControl->HandleCommand(record, senderSlot);
}

void CGameCommandReceivers::ToGameEngine(CGameEngine* engine, const int32* record, int32 senderSlot)
{
    engine->HandleMessage(record, senderSlot);
}

void CGameCommandReceivers::ToObject(CHandle* object, const int32* record, int32 senderSlot)
{
    object->HandleMessage(record, senderSlot);
}

void CGameCommandReceivers::ToIsland(CIsland* island, const int32* record) { island->HandleMessage(record); }

void CGameCommandReceivers::ToWorldManager(CWorldManager* worldManager, const int32* record, int32 senderSlot)
{
    worldManager->HandleMessage(record, senderSlot);
}

// --- Posting ------------------------------------------------------------------------

void CMainControl::PostGameCommand(const int32* record, CMainControl* mainControl)
{
    if (mainControl == nullptr)
        mainControl = g_MainControl;
    if (mainControl == nullptr || record == nullptr || record[1] < 0)
        return;
    const std::vector<int32> args(record + 2, record + 2 + record[1]);
    mainControl->m_NetEngine.PostEvent(record[0], args);
}

std::vector<int32> CMainControl::BuildSaveCommand(const CZQStringW& saveName)
{
    const int32 length = saveName.GetLength();
    std::vector<int32> record;
    record.reserve(static_cast<size_t>(length) + 4);
    record.push_back(GAMECMD_SAVE);
    record.push_back(length + 2);
    record.push_back(-1);
    record.push_back(-1);
    const WCHAR* text = saveName.GetString();
    for (int32 i = 0; i < length; ++i)
        record.push_back(static_cast<int32>(static_cast<uint16>(text[i])));
    return record;
}

void CMainControl::PostSaveCommand(CMainControl* mainControl)
{
    if (mainControl == nullptr)
        mainControl = g_MainControl;
    if (mainControl == nullptr)
        return;
    const std::vector<int32> record = BuildSaveCommand(mainControl->m_SaveName);
    PostGameCommand(record.data(), mainControl);
}

void CMainControl::SetCommandReceivers(IGameCommandReceivers* receivers)
{
    m_CommandReceivers = receivers != nullptr ? receivers : &CGameCommandReceivers::GetInstance();
}

// --- Routing ------------------------------------------------------------------------

void CMainControl::DispatchGameCommand(const int32* record, CMainControl* mainControl, int32 senderSlot)
{
    if (record == nullptr || record[1] < 0)
        return;
    IGameCommandReceivers* receivers =
        mainControl != nullptr ? mainControl->m_CommandReceivers : &CGameCommandReceivers::GetInstance();
    switch (GetGameCommandReceiver(record[0])) {
    case GAMECMD_RECEIVER_MAIN_CONTROL:
        if (mainControl != nullptr)
            receivers->ToMainControl(mainControl, record, senderSlot);
        break;
    case GAMECMD_RECEIVER_GAME_ENGINE:
        if (g_GameEngine != nullptr)
            receivers->ToGameEngine(g_GameEngine, record, senderSlot);
        break;
    case GAMECMD_RECEIVER_OBJECT: {
        if (g_GameEngine == nullptr || record[1] < 1)
            break;
        CHandle* object = GetHandleByHID(record[2], g_GameEngine->GetWorldManager());
        if (object == nullptr)
            break;
        const bool checked = MustActForSender(mainControl, senderSlot);
        const bool mayNameOthers = record[0] == GAMECMD_THIRD_PARTY_PURCHASE || record[0] == GAMECMD_SCHEDULE_REMOVAL;
        if (checked && !mayNameOthers && object->m_PlayerID != senderSlot) {
            LogDropped("object of another player", record, senderSlot);
            break;
        }
        receivers->ToObject(object, record, checked ? senderSlot : GAMECMD_SENDER_DIRECT);
        break;
    }
    case GAMECMD_RECEIVER_ISLAND: {
        if (g_GameEngine == nullptr || record[1] < 1)
            break;
        CWorldManager* world = g_GameEngine->GetWorldManager();
        CIsland* island = world != nullptr ? world->GetIsland(record[2]) : nullptr;
        if (island == nullptr)
            break;
        if (MustActForSender(mainControl, senderSlot)) {
            const int32 index = GetIslandCommandPlayerIndex(record[0]);
            if (index >= record[1] || record[2 + index] != senderSlot) {
                LogDropped("island command for another player", record, senderSlot);
                break;
            }
        }
        receivers->ToIsland(island, record);
        break;
    }
    case GAMECMD_RECEIVER_WORLD_MANAGER: {
        CWorldManager* world = g_GameEngine != nullptr ? g_GameEngine->GetWorldManager() : nullptr;
        if (world == nullptr)
            break;
        const bool checked = MustActForSender(mainControl, senderSlot);
        const int32 index = GetWorldCommandPlayerIndex(record[0]);
        if (checked && index >= 0 && (index >= record[1] || record[2 + index] != senderSlot)) {
            LogDropped("world command for another player", record, senderSlot);
            break;
        }
        // A player action (action, from, to[, extra]) is one between two
        // players: a peer sends it only as one of them.
        if (checked && record[0] == CWorldManager::kCmdPlayerAction &&
            (record[1] < 3 || (record[3] != senderSlot && record[4] != senderSlot))) {
            LogDropped("player action between other players", record, senderSlot);
            break;
        }
        receivers->ToWorldManager(world, record, checked ? senderSlot : GAMECMD_SENDER_DIRECT);
        break;
    }
    case GAMECMD_RECEIVER_NONE:
    default:
        break;
    }
}

// --- The main control's own commands ------------------------------------------------

void CMainControl::HandleCommand(const int32* record, int32 senderSlot)
{
    if (record == nullptr || record[1] < 0)
        return;
    const int32 count = record[1];
    switch (record[0]) {
    case GAMECMD_PAUSE:
        if (m_GameEngine != nullptr && m_GameEngine->GetPauseState() == CGameEngine::PAUSE_RUNNING)
            m_GameEngine->TogglePause();
        break;
    case GAMECMD_START_NETWORK_GAME: {
        // Every participant starts the level it names: a start from anyone
        // but the host would let one client choose the game for all.
        if (senderSlot != kHostSlot && senderSlot != GAMECMD_SENDER_DIRECT) {
            LogDropped("game start from a client", record, senderSlot);
            break;
        }
        // Decoded into a copy of the own set-up: what the form does not carry
        // (build stamp, network role, profile ids, user maps) stays this
        // machine's, and a broken message changes nothing.
        CGameCreateParameters params = g_GameCreateParameters;
        if (!params.FromIntVector(std::vector<int32>(record + 2, record + 2 + count))) {
            LogDropped("unreadable game start", record, senderSlot);
            break;
        }
        m_GameRunning = 1;
        // The new game's ticks count from 0 again: the old game's checksums
        // would be compared with them.
        if (m_ChecksumExchange != nullptr)
            ClearTickChecksums(*m_ChecksumExchange);
        // The level text names the file every participant opens: it must not
        // reach outside the game folder. The host's own copy is refused
        // alike, so that no participant starts what the others refuse.
        const bool refused =
            !IsSafeLevelString(params.GetRandomMapString()) && !IsOwnSavegame(params.GetRandomMapString());
        if (refused)
            LogDropped("game start with a level outside the game folder", record, senderSlot);
        // The start itself belongs to the main thread: this runs on the game
        // job's thread while the other jobs read what a start changes.
        CScopedLock lock(m_RequestedGameStartsLock);
        m_RequestedGameStarts.push_back({std::move(params), refused});
        break;
    }
    case GAMECMD_PLAYER_DESCRIPTION: {
        // The colour index comes from a peer: an index outside the table
        // would read past it, so such a description is refused whole.
        CLobbySlotRecord read;
        uint32 colour = 0;
        if (!read.Decode(std::vector<int32>(record + 2, record + 2 + count)) ||
            !GetPlayerColorByIndex(read.GetColorIndex(), colour)) {
            LogDropped("player description with a bad colour", record, senderSlot);
            break;
        }
        CLobbySlotRecord description;
        if (!m_NetEngine.AcceptPlayerDescription(record, senderSlot, description))
            break;
        CPlayerInfo info;
        info.m_PlayerId = description.GetSlot();
        info.m_Type = 1;
        info.m_Profile = description.GetProfileGUID();
        info.m_Name = description.GetName();
        info.m_Team = description.GetSlot();
        info.m_Color = colour;
        info.m_SymbolGUID = description.GetSymbolGUID();
        info.m_StartOption = 0;
        g_GameCreateParameters.SetPlayerInfo(info);
        m_NetEngine.KeepDescription(info);
        break;
    }
    case GAMECMD_TICK_CHECKSUM:
        if (m_ChecksumExchange != nullptr) {
            CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
            const int32 localTick = world != nullptr ? world->GetTickCounter() : 0;
            CompareTickChecksum(*m_ChecksumExchange, m_NetEngine, record, localTick, *CSyncTrace::GetInstance());
        }
        break;
    case GAMECMD_OUT_OF_SYNC:
        if (m_ChecksumExchange != nullptr)
            WriteSyncTrace(record, senderSlot, *m_ChecksumExchange);
        break;
    default:
        // 0x10000017, 0x10000018 and 0x1000001B to 0x1000001F travel the
        // command path but do nothing here.
        break;
    }
}
