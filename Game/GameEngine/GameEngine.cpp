#include "Game/GameEngine/GameEngine.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/CombatInfoOverlay.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/IngameMessageFrame.h"
#include "Game/IntermediatePrices.h"
#include "Game/KIEngine/Herd.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/GameCreateParameters.h"
#include "Game/Player.h"
#include "Game/PlayerColors.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "data/QuestDataContainer.h"
#include "Game/ThirdMessageList.h"
#include "Game/TradeIndicator.h"
#include "al/ALImplementation.h"
#include "al/ALCameraHandle.h"
#include "al/ALEnvironment.h"
#include "Game/GameEngine/CameraZoom.h"
#include "app/Dispatcher.h"
#include "app/DispatcherGameEngine.h"
#include "Game/Island/Island.h"
#include "Game/IngameListenerSet.h"
#include "menus/hud/ActionBar.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/Infobar.h"
#include "menus/hud/QuorToolBar.h"
#include "app/NeighbourTemplate.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataGroups.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/services/Logger.h"
#include "gui/managers/BlinkManager.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIThreadCalls.h"
#include "menus/MiniMapWrapper.h"
#include "menus/strategymap/StrategyMapWrapper.h"
#include "world/RandomMapGenerator.h"
#include "platform/Clock.h"
#include "platform/LocalTime.h"
#include "sound/AmbientCondition.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int32 kSeasonalWorldFlag = 0x80;
constexpr DWORD kSeasonalCheckInterval = 1000;
// An attacker is named in the defeat message only this long after the attack.
constexpr int32 kLastAttackWindow = 60000;
constexpr int32 kFirstProfileSlot = 8;
constexpr int32 kReservedSlot = 15;
constexpr int32 kHostilePlayerType = 5;
// A party at war with everybody, and one that everybody knows.
constexpr int32 kHostileNation = 5;
constexpr int32 kKnownToAllNation = 15;
constexpr int32 kAutomaticBuildGameType = 6;

constexpr int32 MSG_SHOW_SAVING_BOX = 0x10000041;
constexpr int32 MSG_SAVE = 0x1000000B;
constexpr int32 MSG_SAVE_AFTER_CHECKSUM_ERROR = 0x1000001E;
constexpr int32 MSG_AUTOSAVE = 0x1000003D;

constexpr int32 EVENT_GAME_COMMAND = 252;
constexpr int32 EVENT_GAME_OBJECT = 253;
constexpr int32 EVENT_AI_ENGINE = 254;
constexpr int32 EVENT_WORLD_MANAGER = 255;

// Entry k is the (k+1)-th output of x = x * 214013 + 2531011 (mod 2^32),
// output (x >> 16) & 0x7FFF, from x = 1: the same table on every machine.
struct SRandomTable
{
    uint16 m_Values[CGameEngine::kRandomTableSize] = {};
    constexpr SRandomTable()
    {
        uint32 x = 1;
        for (uint16& value : m_Values) {
            x = x * 214013u + 2531011u;
            value = static_cast<uint16>((x >> 16) & 0x7FFF);
        }
    }
};

// Made by the compiler: a draw reads it without a first-use check.
constexpr SRandomTable kRandomTable;

const SRandomTable& RandomTable()
{
    return kRandomTable;
}

// The index after index, which is always inside the table.
int32 NextTableIndex(int32 index)
{
    return index + 1 < CGameEngine::kRandomTableSize ? index + 1 : 0;
}
} // namespace

uint32 RandomTableAt(uint32 n) { return RandomTable().m_Values[n % CGameEngine::kRandomTableSize]; }

int32 TreeGUIDFor(uint32 cell, int32 clime)
{
    if (clime != 0)
        return 40;
    return (RandomTableAt(cell) & 1) == 0 ? 41 : 42;
}

const uint16* CGameEngine::GetRandomTable() { return RandomTable().m_Values; }

// --- Lifetime ----------------------------------------------------------------

CGameEngine::CGameEngine(CDispatcher* dispatcher, CALImplementation* gameInterface, IMainControlLink* mainControl)
    : m_Dispatcher(dispatcher), m_GameInterface(gameInterface), m_MainControl(mainControl)
{
    g_GameEngine = this;
    m_DispatcherNode = new CDispatcherGameEngine("Game", this);
    if (m_Dispatcher)
        CDispatcher::AttachChild(m_DispatcherNode, m_Dispatcher);

    // The players first: the world manager and the AI engine ask for them.
    for (int32 i = 0; i < kPlayerCount; ++i) {
        m_Players[i] = new CPlayer(this, i);
        m_Players[i]->m_selectionGroupManager->InitNames();
    }
    for (CPlayer* player : m_Players)
        player->UpdateAllianceMask();
    m_EventManager = new CEventManager(this);
    m_WorldManager = new CWorldManager(gameInterface, this, m_DispatcherNode);
    m_KIEngine = new CKIControlEngine(this, m_DispatcherNode);
    m_HerdManager = new CHerd();
    m_ActiveTransaction = new CActiveTransaction();
    // The object menus read the active transaction through the engine.
    m_NeighbourTemplate = new CNeighbourTemplate();
    if (s_ToolBarCreator)
        m_ToolBar = s_ToolBarCreator(this, m_DispatcherNode);
    m_IngameMessageFrame = new CIngameMessageFrame(this);
    m_TradeIndicator = new CTradeIndicator();
    if (g_pGUIBalancing)
        m_TradeIndicator->m_Settings = &g_pGUIBalancing->GetTradeIndicatorConfig();
    m_ThirdMessageList = new CThirdMessageList(this);
    m_QuestLog = new CQuestLog();
    m_MessageQueue = new CGameMessageQueue(this);
    m_CombatInfoOverlay = new CCombatInfoOverlay();
    m_IntermediatePrices = new CIntermediatePrices(this);
    if (CStrategyMapWrapper::Creator creator = CStrategyMapWrapper::GetCreator())
        m_StrategyMap = creator(this);
    if (CMiniMapWrapper::Creator creator = CMiniMapWrapper::GetCreator())
        m_MiniMap = creator(this);
    // TODO: the named fonts are fetched (CTextEngine::GetFontContainer) once
    // their names are known (searched GetFontContainer: the construction's
    // fonts are named nowhere).
    m_TradeLink.m_State = 4;
    m_CameraControlEnabled = true;
    m_SuppressEndScreen = false;
    m_TriggerFlag1119 = true;
    // The camera's zoom levels and the unit scaling, once per game.
    if (gameInterface)
        gameInterface->SerializeCameraPresets(CALImplementation::kCameraPresetsFile, false);
}

CGameEngine::~CGameEngine()
{
    // The AI reads this while it goes: it stops its modules without touching
    // events or objects.
    m_ShuttingDown = true;
    // A restart or the next level sets up its own ambience.
    if (CSoundManager::HasInstance())
        CSoundManager::GetInstance()->RemoveAllAmbientEmitters();
    delete m_WorldManager;
    m_WorldManager = nullptr;
    CGUIListenerHelper::GetInstance().ForgetWorld();
    // The terrain part was made for this game's world.
    if (m_GameInterface)
        m_GameInterface->DestroyTerrain();
    delete m_KIEngine;
    m_KIEngine = nullptr;
    // The listeners go before the tool bar they call; the tool bar goes
    // before the game node, which holds its "TOOLBAR" node.
    delete m_ListenerSet;
    m_ListenerSet = nullptr;
    delete m_ToolBar;
    m_ToolBar = nullptr;
    // Deletes the game node with the nodes still below it ("KI").
    if (m_Dispatcher)
        CDispatcher::RemoveChild(m_Dispatcher, "Game");
    else
        delete m_DispatcherNode;
    m_DispatcherNode = nullptr;

    if (m_TradeIndicator)
        m_TradeIndicator->Release(m_GameInterface);
    delete m_TradeIndicator;
    m_TradeIndicator = nullptr;
    delete m_EventManager;
    m_EventManager = nullptr;
    CBlinkManager::GetInstance()->Reset();

    delete m_HerdManager;
    delete m_ActiveTransaction;
    delete m_NeighbourTemplate;
    delete m_IngameMessageFrame;
    delete m_ThirdMessageList;
    delete m_QuestLog;
    delete m_MessageQueue;
    delete m_CombatInfoOverlay;
    delete m_IntermediatePrices;
    delete m_StrategyMap;
    delete m_MiniMap;
    delete m_RandomMapGenerator;
    for (CPlayer*& player : m_Players) {
        delete player;
        player = nullptr;
    }
    if (g_GameEngine == this)
        g_GameEngine = nullptr;
    // The main control keeps the trigger engine past this game: the steps it
    // still runs must not reach the game that is gone.
    if (m_TriggerEngine != nullptr && m_TriggerEngine->GetGameEngine() == this)
        m_TriggerEngine->SetGameEngine(nullptr);
}

// --- Players -------------------------------------------------------------------

CPlayer* CGameEngine::GetPlayer(int32 id) const { return id >= 0 && id < kPlayerCount ? m_Players[id] : nullptr; }

CPlayer* CGameEngine::GetCurrentPlayer() const { return GetPlayer(m_CurPlayerID); }

int32 CGameEngine::FindPlayerByValue(int32 value) const
{
    for (int32 i = 0; i < kPlayerCount; ++i)
        if (m_Players[i] && m_Players[i]->m_IsPlayerActive && m_Players[i]->m_NationID == value)
            return i;
    return -1;
}

int32 CGameEngine::FindPlayerByProfile(int32 profileGUID) const
{
    for (int32 i = 0; i < kPlayerCount; ++i)
        if (m_Players[i] && m_Players[i]->m_ProfileGUID == profileGUID)
            return i;
    return -1;
}

void CGameEngine::DebugShowObjectInfo(int32 /*guid*/)
{
    // TODO: least form (searched DebugShowObjectInfo: only named as a quest
    // debugger operation): what the developers' object information of a GUID
    // shows is not laid down; nothing shows.
}

void CGameEngine::DebugGrantGoods(int32 /*guid*/, int32 /*amount*/)
{
    // TODO: least form (searched DebugGrantGoods: only named as a quest
    // debugger operation): where the debugger's goods reach the local player
    // (which warehouse or ship) is not laid down; nothing is given.
}

int32 CGameEngine::GetOrActivateProfilePlayer(int32 profileGUID)
{
    for (int32 i = 0; i < kPlayerCount; ++i)
        if (m_Players[i] && m_Players[i]->m_IsPlayerActive && m_Players[i]->m_ProfileGUID == profileGUID)
            return i;
    for (int32 i = kFirstProfileSlot; i < kPlayerCount; ++i) {
        if (i == kReservedSlot || !m_Players[i] || m_Players[i]->m_IsPlayerActive)
            continue;
        SetUpProfileParty(i, profileGUID);
        // A party that joins a running game needs its quest pool now; at
        // the start the pools are made for everyone.
        CQuestManager* quests = m_WorldManager ? m_WorldManager->GetQuestManager() : nullptr;
        if (quests && GetGameTime() > 0 && quests->GetQuestPoolList().CreatePoolForPlayer(i))
            if (CQuestPool* pool = quests->GetPool(i))
                pool->RefreshQuestFlags();
        return i;
    }
    return -1;
}

void CGameEngine::SetUpProfileParty(int32 slot, int32 profileGUID)
{
    CPlayer* party = m_Players[slot];
    CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* profile = profiles ? profiles->FindByGUID(profileGUID) : nullptr;
    const CProfileDataStandard* standard = profile ? profile->GetStandard() : nullptr;
    uint32 colour = 0;
    if (standard && GetPlayerColorByIndex(standard->GetProfileColor(), colour))
        party->SetColor(colour);
    party->SetProfile(profileGUID);
    party->m_GameEndStatus = GAMEEND_NONE;
    party->SetActive(true);
    SetUpPartyTreaties(slot);
}

void CGameEngine::SetUpPartyTreaties(int32 slot)
{
    CPlayer* party = slot >= 0 && slot < kPlayerCount ? m_Players[slot] : nullptr;
    if (!party)
        return;
    CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* profile = profiles ? profiles->FindByGUID(party->m_ProfileGUID) : nullptr;
    const CProfileDataDiplomacy* diplomacy = profile ? profile->GetDiplomacy() : nullptr;
    const int32 startTreaty = diplomacy ? diplomacy->GetStartTreaty() : TREATY_NONE;
    if (startTreaty != TREATY_NONE) {
        for (int32 i = 0; i < kPlayerCount; ++i) {
            if (i == slot || !m_Players[i] || m_Players[i]->m_NationID != 0)
                continue;
            party->SetTreatyStatus(i, startTreaty);
            m_Players[i]->SetTreatyStatus(slot, startTreaty);
        }
    }
    // A party at war with everybody stays so whatever its start treaty says.
    const CFixedVector3 nowhere;
    if (party->m_NationID == kHostileNation) {
        for (int32 i = 0; i < kPlayerCount; ++i) {
            if (i == slot || !m_Players[i])
                continue;
            party->SetTreatyStatus(i, TREATY_WAR);
            m_Players[i]->SetTreatyStatus(slot, TREATY_WAR);
            party->SetFoundPlayer(i, nowhere, true);
        }
    } else if (party->m_NationID == kKnownToAllNation) {
        for (int32 i = 0; i < kPlayerCount; ++i)
            if (i != slot && m_Players[i] && m_Players[i]->m_IsPlayerActive)
                party->SetFoundPlayer(i, nowhere, true);
    }
}

int32 CGameEngine::GetHostileProfilePlayer()
{
    CProfileDefinitions* profiles = CProfileDefinitions::GetInstance();
    if (!profiles)
        return -1;
    for (const auto& entry : profiles->GetProfiles()) {
        const CProfileDataStandard* standard = entry.second ? entry.second->GetStandard() : nullptr;
        if (standard && standard->GetPlayerType() == kHostilePlayerType)
            return GetOrActivateProfilePlayer(entry.first);
    }
    return -1;
}

int32 CGameEngine::GetBanditPlayer()
{
    // Only a found player is kept: asked before the bandits are set up, the
    // answer must not stay -1 for the rest of the game.
    if (m_BanditPlayer >= 0)
        return m_BanditPlayer;
    const int32 guid = g_Balancing ? g_Balancing->GetBeggars()->m_BanditProfileGUID : 0;
    if (guid == 0)
        return -1;
    const int32 player = FindPlayerByProfile(guid);
    if (player >= 0)
        m_BanditPlayer = player;
    return player;
}

int32 CGameEngine::CountActivePlayers() const
{
    int32 count = 0;
    for (const CPlayer* player : m_Players)
        if (player && player->m_IsPlayerActive)
            ++count;
    return count;
}

void CGameEngine::ReInitPlayers()
{
    for (CPlayer* player : m_Players)
        if (player)
            player->ReInit();
    // The AI profiles bind again (relations and third party data).
    for (CPlayer* player : m_Players)
        if (player && player->m_KIProfile)
            player->m_KIProfile->Refresh();
}

uint32 CGameEngine::GetPlayerColour(int32 player, BYTE alpha) const
{
    const CPlayer* record = GetPlayer(player);
    const uint32 colour = record ? record->m_Color : 0xFFFFFFFFu;
    return (colour & 0x00FFFFFFu) | (static_cast<uint32>(alpha) << 24);
}

int32 CGameEngine::GetAttitude(int32 player, int32 other) const
{
    if (other >= kPlayerCount || other == -1 || other == player)
        return 2;
    const CPlayer* self = GetPlayer(player);
    const CPlayer* them = GetPlayer(other);
    if (!self || !them)
        return 2;
    if (self->m_Type == 1 || them->m_NationID == 1 || them->m_NationID == 2 || them->m_NationID == 4) {
        const int32 treaty = self->GetTreatyStatus(other);
        if (treaty == TREATY_WAR)
            return 1;
        if (treaty == TREATY_ALLIANCETREATY || treaty == TREATY_ALLIANCEPACT)
            return 3;
        return 2;
    }
    const int32 level = self->GetReputationLevel(other);
    if (level == 0)
        return 1;
    if (level == 3)
        return 3;
    return 2;
}

int32 CGameEngine::GetTradePricePercentage(int32 trader, int32 partner, int32 key, bool buying) const
{
    const CPlayer* player = GetPlayer(trader);
    return player ? player->GetTradePricePercent(partner, key, buying) : 100;
}

void CGameEngine::CheckAutomaticBuildDone()
{
    if (m_GameType == kAutomaticBuildGameType) {
        for (int32 i = 0; i < 8; ++i) {
            const CPlayer* player = m_Players[i];
            const CAIComputer* computer = m_KIEngine ? m_KIEngine->GetComputerPlayer(i) : nullptr;
            if (player && player->m_IsPlayerActive && player->m_Type == 2 && computer && computer->m_IsAutomaticBuild)
                return;
        }
    }
    if (m_MainControl)
        m_MainControl->EndAutomaticBuildPhase();
}

// --- Random numbers ------------------------------------------------------------

uint32 CGameEngine::NextRandom()
{
    m_RandomIndex = NextTableIndex(m_RandomIndex);
    m_CheckSumCounter.Raise("NextRandom");
    return RandomTable().m_Values[m_RandomIndex];
}

uint32 CGameEngine::NextAIRandom()
{
    m_AIRandomIndex = NextTableIndex(m_AIRandomIndex);
    m_CheckSumCounter.Raise("NextAIRandom");
    return RandomTable().m_Values[m_AIRandomIndex];
}

// A saved index outside the table would read past it; it wraps instead.
void CGameEngine::SetRandomIndex(int32 index)
{
    m_RandomIndex = ((index % kRandomTableSize) + kRandomTableSize) % kRandomTableSize;
}

void CGameEngine::SetAIRandomIndex(int32 index)
{
    m_AIRandomIndex = ((index % kRandomTableSize) + kRandomTableSize) % kRandomTableSize;
}

// --- Simulation step and frame -------------------------------------------------

int32 CGameEngine::GetGameTime() const { return m_WorldManager ? m_WorldManager->GetGameTime() : 0; }

bool CGameEngine::AreThirdPartyMessagesHeld() const
{
    // TODO: true on a user map while an active computer player 0..7 has the
    // hold flag of its AI script interface set; the script interface keeps
    // no hold flag yet (searched "hold flag", AreThirdPartyMessagesHeld: the
    // script interface's flag is named by this test only), so nothing holds the messages.
    return false;
}

void CGameEngine::BeginTickCounts()
{
    // The world step counts the tick only at its end.
    if (m_WorldManager)
        m_CheckSumCounter.SetTick(m_WorldManager->GetTickCounter() + 1);
}

void CGameEngine::SimulateTick()
{
    if (!m_WorldManager)
        return;
    // Edited AI scripts and the script debugger's requests are applied
    // here, between ticks, before any step reads the AI's tables.
    if (m_KIEngine) {
        m_KIEngine->ApplyScriptChanges();
        m_KIEngine->ApplyDebugMessages();
    }
    for (int32 step = 0; step < TICKSTEP_COUNT; ++step)
        RunTickStep(step);
}

void CGameEngine::RunTickStep(int32 step)
{
    if (m_TickObserver)
        m_TickObserver->OnTickStep(step);
    const int32 now = GetGameTime();
    switch (step) {
    case TICKSTEP_WORLD:
        // Next-tick requests and the islands first, then the objects and the clock.
        BeginTickCounts();
        m_WorldManager->Tick();
        m_WorldManager->AdvanceGameTime(kTickLength);
        break;
    case TICKSTEP_TIME_EVENTS:
        if (m_EventManager)
            m_EventManager->RunTimeEvents(now);
        break;
    case TICKSTEP_MODULE_SLEEP_EVENTS:
        if (m_EventManager)
            m_EventManager->RunModuleSleepEvents(now);
        break;
    case TICKSTEP_AI:
        if (m_KIEngine)
            m_KIEngine->Tick();
        break;
    case TICKSTEP_HERDS:
        if (m_HerdManager)
            m_HerdManager->Tick(now);
        break;
    case TICKSTEP_INTERMEDIATE_PRICES:
        if (m_IntermediatePrices)
            m_IntermediatePrices->Tick();
        break;
    case TICKSTEP_ACTIVITY_COUNTERS:
        m_WorldManager->ResetActivityCounters();
        break;
    case TICKSTEP_EFFECT_ENGINE:
        if (m_KIEngine)
            m_KIEngine->TickEffectEngine();
        break;
    case TICKSTEP_MESSAGE_QUEUE:
        if (m_MessageQueue)
            m_MessageQueue->Tick(m_MainControl != nullptr ? m_MainControl->GetAccumulatedPlayTime() : 0);
        break;
    case TICKSTEP_THIRD_MESSAGES:
        if (m_ThirdMessageList)
            m_ThirdMessageList->Update();
        break;
    case TICKSTEP_AUTOSAVE:
        // Each participant saves its own file: the main control's message,
        // not a command on the lock-step path.
        if (m_MainControl)
            m_MainControl->CheckAutosave(now);
        break;
    case TICKSTEP_FRAME_TIME_EVENTS:
        if (m_EventManager)
            m_EventManager->RunFrameTimeEvents(now);
        break;
    case TICKSTEP_GAME_END:
        CarryOutGameEnd();
        break;
    default:
        break;
    }
}

void CGameEngine::UpdateFrame()
{
    if (!m_MainControl || !m_MainControl->IsRenderEnabled() || !m_MainControl->IsMainFrameActive())
        return;
    UpdateTradeIndicatorFromLink();
    if (m_TradeIndicator)
        m_TradeIndicator->UpdatePositions();
    if (m_CombatInfoOverlay) {
        if (m_HoverHID != m_LastHoverHID) {
            m_CombatInfoOverlay->SetHoveredObject(m_HoverHID);
            m_LastHoverHID = m_HoverHID;
        }
        m_CombatInfoOverlay->Update();
    }
    if (CGUICore* gui = CGUICore::GetInstance())
        gui->RefreshMouseOver();
    UpdateSoundListener();
    if (m_WorldManager) {
        // The visible objects offer themselves to the hover test as they refresh.
        BeginHoverTest();
        m_WorldManager->UpdateClipper();
        // The clipper counted the ambient objects near the listener.
        CSoundManager::GetInstance()->SwapAmbientGuidCounts();
        EndHoverTest();
        m_WorldManager->UpdateAmbientSounds();
    }
}

void CGameEngine::SetCameraTargetToObject(int32 hid)
{
    if (hid == 0 || hid == -1 || !m_WorldManager)
        return;
    const CBaseObject* object = m_WorldManager->FindObject(hid);
    if (!object)
        return;
    const float fixedToWorld = 1.0f / 4096.0f;
    m_CameraTarget.m_X = static_cast<float>(object->m_Position.m_x) * fixedToWorld;
    m_CameraTarget.m_Z = static_cast<float>(object->m_Position.m_z) * fixedToWorld;
    m_CameraTarget.m_Height = static_cast<float>(object->m_Position.m_y) * fixedToWorld;
    UpdateCurrentIsland();
}

void CGameEngine::SetCameraTargetToSelection()
{
    if (!m_WorldManager)
        return;
    if (m_TradeFlag != 0)
        SetCameraTargetToMean({m_TradePartnerHID, m_TradeShipHID});
    else
        SetCameraTargetToMean(m_WorldManager->GetSelection());
}

void CGameEngine::CameraToSelection()
{
    if (!m_WorldManager)
        return;
    // While the listeners act on another object than the selection, the
    // camera looks at that object.
    if (m_OverrideTargetHID != -1)
        SetCameraTargetToObject(m_OverrideTargetHID);
    else
        SetCameraTargetToMean(m_WorldManager->GetSelection());
    UpdateCurrentIsland();
}

void CGameEngine::ReselectObject(int32 hid)
{
    if (!m_WorldManager)
        return;
    // Clearing the selection also resets the tool bar's selection state.
    m_WorldManager->ClearSelection(false);
    // TODO: the tool bar keeps no mode flags of its own yet (searched
    // ReselectObject, "mode reset", "mode bit": its bits 1 and 2 and their
    // mode reset are named by this step only); only the selection state above resets.
    m_WorldManager->SelectByHID(hid);
}

void CGameEngine::SetCameraTargetToMean(const std::vector<int32>& hids)
{
    // Summed in fixed point, so a large selection loses nothing to float steps.
    int64 x = 0;
    int64 y = 0;
    int64 z = 0;
    int64 count = 0;
    for (const int32 hid : hids) {
        const CBaseObject* object = hid != 0 && hid != -1 ? m_WorldManager->FindObject(hid) : nullptr;
        if (!object)
            continue;
        x += object->m_Position.m_x;
        y += object->m_Position.m_y;
        z += object->m_Position.m_z;
        ++count;
    }
    if (count == 0)
        return;
    const float fixedToWorld = 1.0f / 4096.0f;
    m_CameraTarget.m_X = static_cast<float>(x / count) * fixedToWorld;
    m_CameraTarget.m_Z = static_cast<float>(z / count) * fixedToWorld;
    m_CameraTarget.m_Height = static_cast<float>(y / count) * fixedToWorld;
}

void CGameEngine::CenterCameraOnNextSelected()
{
    if (!m_WorldManager)
        return;
    const std::vector<int32>& hids = m_WorldManager->GetSelection();
    if (hids.empty())
        return;
    const int32 next = (std::max(m_CameraCycleIndex, -1) + 1) % static_cast<int32>(hids.size());
    m_CameraCycleIndex = next;
    SetCameraTargetToObject(hids[static_cast<size_t>(next)]);
}

void CGameEngine::PlaceCameraAtLevelStart()
{
    if (m_WorldManager) {
        int32 home = m_WorldManager->GetHomeObject(m_CurPlayerID);
        const CPlayer* player = GetCurrentPlayer();
        if (home == 0 && player && !player->m_Ships.empty())
            home = player->m_Ships.front();
        if (home != 0) {
            SetCameraTargetToObject(home);
        } else {
            m_CameraTarget.m_X = static_cast<float>(m_WorldManager->GetWidth()) / 2.0f;
            m_CameraTarget.m_Z = static_cast<float>(m_WorldManager->GetHeight()) / 2.0f;
        }
    }
    CALCameraHandle* camera = CALImplementation::GetCameraHandle(m_GameInterface);
    SCameraPreset preset;
    if (!camera || !m_GameInterface->GetCameraPreset(CZQString("normal"), preset))
        return;
    const float target[3] = {m_CameraTarget.m_X, m_CameraTarget.m_Height, m_CameraTarget.m_Z};
    float pitch = preset.m_Angle;
    float distance = preset.m_Distance;
    camera->SetTargetHeight(m_CameraTarget.m_Height, 0);
    camera->SetTarget(target, m_CameraYaw, pitch, distance, true, 0);
    camera->ResetInterpolation(0);
}

void CGameEngine::UpdateSoundListener()
{
    // The ear follows the camera: its height grows with the distance, it
    // stands one unit past the look-at point along the heading, and listens
    // towards the look-at point on the ground.
    const CALCameraHandle* camera = CALImplementation::GetCameraHandle(m_GameInterface);
    if (camera == nullptr)
        return;
    CSoundManager* sound = CSoundManager::GetInstance();
    if (sound == nullptr)
        return;
    float eye[3];
    float target[3];
    camera->GetEye(eye);
    camera->GetTarget(target);
    const float distance = std::clamp(camera->GetDistance(), 11.25f, 202.5f);
    float heading[2] = {target[0] - eye[0], target[2] - eye[2]};
    const float length = std::sqrt(heading[0] * heading[0] + heading[1] * heading[1]);
    if (length > 0.0f) {
        heading[0] /= length;
        heading[1] /= length;
    }
    const float ear[3] = {target[0] + heading[0], (distance - 11.25f) * 0.493827f, target[2] + heading[1]};
    const float lookAt[3] = {target[0], 0.0f, target[2]};
    sound->SetListener(ear, lookAt);
}

void CGameEngine::UpdateSeasonalFlag(bool force)
{
    if (!m_WorldManager)
        return;
    const DWORD now = Platform::GetTickCount();
    if (!force && m_SeasonalChecked && now - m_LastSeasonalCheck < kSeasonalCheckInterval)
        return;
    m_SeasonalChecked = true;
    m_LastSeasonalCheck = now;
    Platform::SLocalTime date;
    const bool season = Platform::GetLocalTime(date) && date.m_Month == 12 && date.m_Day >= 24 && date.m_Day <= 30;
    m_WorldManager->SetWorldFlags(kSeasonalWorldFlag, season);
}

// --- Pause -----------------------------------------------------------------------

namespace
{
// The tool bar's windows are the GUI's: from the game job's tick the change
// waits for the GUI job, and is dropped with the tool bar.
void ShowPauseOnToolBar(CQuorToolBar* bar, bool paused)
{
    CGUIThreadCalls::Call(bar, [bar, paused] { bar->SetPaused(paused); });
}
} // namespace

bool CGameEngine::TogglePause()
{
    if (m_PauseState == PAUSE_RUNNING) {
        m_PauseState = PAUSE_BY_PLAYER;
        if (m_MainControl)
            m_MainControl->PauseSoundsExceptMusic();
        if (m_ToolBar && !m_CameraSequenceFlag)
            ShowPauseOnToolBar(m_ToolBar, true);
    } else {
        if (m_MainControl && m_MainControl->IsExitOrMainMenuVisible())
            return false;
        m_PauseState = PAUSE_RUNNING;
        if (m_MainControl) {
            m_MainControl->ResumeSounds();
            m_MainControl->SetFlags(0x1);
        }
        if (m_ToolBar && !m_CameraSequenceFlag)
            ShowPauseOnToolBar(m_ToolBar, false);
    }
    if (m_KIEngine)
        m_KIEngine->UpdatePauseState();
    return true;
}

void CGameEngine::SetPauseState(int32 state)
{
    m_PauseState = state;
    if (m_KIEngine)
        m_KIEngine->UpdatePauseState();
}

// --- End of game -----------------------------------------------------------------

void CGameEngine::SetGameEndStatus(int32 player, int32 status)
{
    CPlayer* record = GetPlayer(player);
    if (!record)
        return;
    const int32 current = record->m_GameEndStatus;
    const bool allowed = current == GAMEEND_NONE || (current == GAMEEND_WON && status == GAMEEND_LOST) ||
                         (status == GAMEEND_LEFT && current != GAMEEND_LEFT);
    if (!allowed)
        return;
    record->m_GameEndStatus = status;

    if (status == GAMEEND_LOST) {
        const bool recentAttack = record->m_LastAttackingPlayer >= 0 && GetPlayer(record->m_LastAttackingPlayer) &&
                                  GetGameTime() - record->m_LastAttackTime <= kLastAttackWindow;
        (void)recentAttack;
        // TODO: the game message that names the player (and the recent
        // attacker): searched SetGameEndStatus, m_LastAttackingPlayer, "names
        // the player": no text or message id is given for it, so none is sent.
        record->SetActive(false);
    } else if (status == GAMEEND_WON) {
        // Allies of the winner (above TradePact) win with it; the other
        // players 0..7 lose.
        for (int32 i = 0; i < 8; ++i) {
            CPlayer* other = GetPlayer(i);
            if (!other || i == player)
                continue;
            if (record->GetTreatyStatus(i) > TREATY_TRADEPACT) {
                if (other->m_GameEndStatus == GAMEEND_NONE)
                    other->m_GameEndStatus = GAMEEND_WON;
            } else {
                SetGameEndStatus(i, GAMEEND_LOST);
            }
        }
    }
}

namespace
{
// The won quest's own GUID names the victory; a victory without a quest names none.
int32 WonQuestGUID(const CWorldManager* world, int32 questID)
{
    CQuestManager* quests = world != nullptr ? world->GetQuestManager() : nullptr;
    const CQuestInstance* quest = quests != nullptr && questID > 0 ? quests->FindQuestInstance(questID) : nullptr;
    const CQuestDataContainer* definition = quest != nullptr ? quest->GetDefinition() : nullptr;
    bool hasStandard = false;
    const int32 guid = definition != nullptr ? definition->GetStandardGUID(hasStandard) : 0;
    return hasStandard && guid > 0 ? guid : 0;
}
} // namespace

void CGameEngine::SetGameEnd(int32 player, int32 kind, int32 questID)
{
    if (kind != GAMEEND_LOST && kind != GAMEEND_WON)
        return;
    SetGameEndStatus(player, kind);
    // A victory the rules refused (a player that had lost or left) names no winner.
    if (kind == GAMEEND_WON && GetPlayer(player) && GetPlayer(player)->m_GameEndStatus == GAMEEND_WON) {
        m_WinnerID = player;
        m_VictoryReasonGUID = WonQuestGUID(m_WorldManager, questID);
    }
    if (player == m_CurPlayerID && GetPlayer(player))
        m_PendingEndScreen = kind == GAMEEND_WON ? 0 : 1;
}

void CGameEngine::CarryOutGameEnd()
{
    // Once per game: the local player's end, decided by a script, a quest or
    // the rules, asks for the end-of-game screen at the tick that follows.
    const CPlayer* local = GetPlayer(m_CurPlayerID);
    if (local == nullptr || m_GameEndCarriedOut)
        return;
    const int32 status = local->m_GameEndStatus;
    if (status != GAMEEND_LOST && status != GAMEEND_WON)
        return;
    m_GameEndCarriedOut = true;
    if (m_PendingEndScreen == -1)
        m_PendingEndScreen = status == GAMEEND_WON ? 0 : 1;
    char text[96];
    std::snprintf(text, sizeof(text), "Game end of the local player %d: %s", m_CurPlayerID,
                  status == GAMEEND_WON ? "won" : "lost");
    CLogger::GetInstance()->Log("Game", "GameEngine", "GameEnd", text);
}

bool CGameEngine::AllowsDirectStateChanges() const
{
    return !m_MainControl || m_MainControl->CountHumanSlots() == 1;
}

namespace
{
int32 ProbeIslandAroundView(CALImplementation* layer, CWorldManager* world, const CFixedVector3& target)
{
    // The view is on an island while any of it shows one: the ground under
    // the screen's corners and edge midpoints, clockwise from the top left.
    if (!layer || !world)
        return 0;
    const ALInitStruct& screen = layer->GetStartSettings();
    const int32 right = screen.m_Width - 1;
    const int32 bottom = screen.m_Height - 1;
    if (right <= 0 || bottom <= 0)
        return 0;
    const int32 points[8][2] = {{0, 0},          {right / 2, 0},      {right, 0}, {right, bottom / 2},
                                {right, bottom}, {right / 2, bottom}, {0, bottom}, {0, bottom / 2}};
    for (const auto& point : points) {
        CFixedVector3 ground = target;
        if (!layer->ScreenToWorldFixed(point, ground))
            continue;
        const int32 island = world->GetIslandIDAtPosition(ground);
        if (island > 0)
            return island;
    }
    return 0;
}
} // namespace

void CGameEngine::UpdateCurrentIsland()
{
    if (m_MainControl && m_MainControl->IsWindowShown("STRATEGYMAP")) {
        m_CurrentIslandID = 0;
        return;
    }
    if (!m_WorldManager)
        return;
    const CFixedVector3 target(static_cast<int64>(m_CameraTarget.m_X * 4096.0f),
                               static_cast<int64>(m_CameraTarget.m_Height * 4096.0f),
                               static_cast<int64>(m_CameraTarget.m_Z * 4096.0f));
    int32 island = m_WorldManager->GetIslandIDAtPosition(target);
    if (island <= 0)
        island = ProbeIslandAroundView(m_GameInterface, m_WorldManager, target);
    m_CurrentIslandID = island > 0 ? island : 0;
}

void CGameEngine::SetRenderCoatOfArms(int32 player, const CZQString& texture)
{
    if (m_GameInterface != nullptr)
        m_GameInterface->SetGlyphName(player, texture);
}

bool CGameEngine::IsEndGameScreenShown() const
{
    return m_MainControl && m_MainControl->IsWindowShown("ENDGAME_SCREEN");
}

void CGameEngine::ToggleBuildMenu(bool toggle)
{
    if (!m_ToolBar)
        return;
    const bool open = m_ToolBar->IsWindowShown("BUILDMENU");
    bool owns = false;
    if (!open && m_WorldManager)
        for (const auto& island : m_WorldManager->GetIslands())
            owns = owns || (island.second && island.second->CountObjects(m_CurPlayerID) > 0);
    if (open ? !toggle : !owns)
        return;
    m_ToolBar->CloseOpenPanels();
    if (m_WorldManager)
        m_WorldManager->ClearSelection();
    m_ToolBar->EndPlacement();
    m_ToolBar->ShowWindow("BUILDMENU", !open);
}

void CGameEngine::TogglePostcardView(int32 flag)
{
    (void)flag;
    m_PostcardView = !m_PostcardView;
    CALCameraHandle* camera = CALImplementation::GetCameraHandle(m_GameInterface);
    if (camera) {
        float target[3];
        camera->GetTarget(target);
        SCameraPreset preset;
        if (m_PostcardView) {
            m_PostcardSavedDistance = camera->GetDistance();
            m_PostcardSavedPitch = camera->GetPitch();
            if (m_GameInterface->GetCameraPreset(CZQString("postcard"), preset)) {
                // The picture's own tilt: the game view's angle limits would
                // keep the horizon out of it.
                float pitch = preset.m_Angle;
                float distance = preset.m_Distance;
                camera->SetFieldOfView(camera->GetFieldOfViewPreset(2), 0);
                camera->SetBackClip(camera->GetBackClipPreset(1), 0);
                camera->SetTarget(target, camera->GetSlotYaw(), pitch, distance, false, 0);
            }
        } else {
            camera->SetFieldOfView(camera->GetFieldOfViewPreset(1), 0);
            camera->SetBackClip(camera->GetBackClipPreset(0), 0);
            float pitch = m_PostcardSavedPitch;
            float distance = m_PostcardSavedDistance;
            if (m_GameInterface->GetCameraPreset(CZQString(CCameraZoom::GetInstance().GetLevelName()), preset)) {
                pitch = preset.m_Angle;
                distance = preset.m_Distance;
            }
            camera->SetTarget(target, camera->GetSlotYaw(), pitch, distance, true, 0);
        }
    }
    if (CGUICore* core = CGUICore::GetInstance())
        core->QueueGUIVisibility(!m_PostcardView);
    if (CALEnvironment* environment = CALImplementation::GetEnvironment(m_GameInterface))
        environment->SetPostEffectSequence(CZQString(kPostcardSequence), m_PostcardView);
}

// --- Commands and events ---------------------------------------------------------

bool CGameEngine::IsValidSaveName(const int32* characters, int32 count)
{
    if (count < 0 || (count > 0 && !characters))
        return false;
    int32 previous = 0;
    for (int32 i = 0; i < count; ++i) {
        const int32 c = characters[i];
        if (c < 0x20 || c == 0x7F || c > 0xFFFF)
            return false;
        if (c == '/' || c == '\\' || c == ':')
            return false;
        if (c == '.' && previous == '.')
            return false;
        previous = c;
    }
    return true;
}

void CGameEngine::ExecuteSaveCommand(const int32* record, int32 followUp)
{
    const int32 count = record[1];
    if (count < 2)
        return;
    const int32* name = record + 4;
    const int32 length = count - 2;
    // The name comes from any participant of a network game and becomes a
    // file name: it must stay a plain name inside the savegame folder.
    if (!IsValidSaveName(name, length))
        return;
    if (!m_MainControl)
        return;
    std::u16string text;
    text.reserve(static_cast<size_t>(length));
    for (int32 i = 0; i < length; ++i)
        text.push_back(static_cast<WCHAR>(name[i]));
    m_MainControl->SetSaveName(CZQStringW(text.c_str(), static_cast<int32>(text.size())));
    m_MainControl->QueueMessage({MSG_SHOW_SAVING_BOX, 0});
    m_MainControl->QueueMessage({followUp, 2, record[2], record[3]});
}

void CGameEngine::HandleMessage(const int32* record, int32 senderSlot)
{
    // These commands carry no player id; the sender slot has nothing to check.
    (void)senderSlot;
    if (!record || record[1] < 0)
        return;
    switch (record[0]) {
    case CMD_SAVE:
        ExecuteSaveCommand(record, MSG_SAVE);
        break;
    case CMD_SAVE_AFTER_CHECKSUM_ERROR:
        ExecuteSaveCommand(record, MSG_SAVE_AFTER_CHECKSUM_ERROR);
        break;
    case CMD_AUTOSAVE:
        ExecuteSaveCommand(record, MSG_AUTOSAVE);
        break;
    case CMD_GAME_SPEED:
        if (record[1] >= 1) {
            const int32 level = record[2] < 0 ? 0 : (record[2] > 19 ? 19 : record[2]);
            m_GameSpeedLevel = level;
            if (m_MainControl)
                m_MainControl->StoreGameSpeed(level);
        }
        break;
    case CMD_RESUME:
        // Nothing is defined for the resumed game's 0x40000004: it does nothing.
        break;
    default:
        break;
    }
}

void CGameEngine::DispatchEventMessage(const int32* message)
{
    if (!message || message[1] < 0)
        return;
    const int32 count = message[1];
    const int32* args = message + 2;
    switch (message[0] & 0xFF) {
    case EVENT_GAME_COMMAND:
        // The arguments are a whole command record (id, count, words).
        if (m_MainControl && count >= 2 && args[1] >= 0 && args[1] <= count - 2)
            m_MainControl->PostGameCommand(std::vector<int32>(args, args + 2 + args[1]));
        break;
    case EVENT_GAME_OBJECT:
        // The object may be gone by now; then the event is dropped.
        if (count >= 2)
            if (CHandle* handle = GetHandleByHID(args[0], m_WorldManager))
                handle->OnTimedEvent(args + 1, count - 1);
        break;
    case EVENT_AI_ENGINE:
        if (m_KIEngine)
            m_KIEngine->OnMessage(args, count);
        break;
    case EVENT_WORLD_MANAGER:
        if (m_WorldManager)
            m_WorldManager->HandleEvent(args, count);
        break;
    default:
        break;
    }
}

void CGameEngine::RemovePlayerMessages(int32 player)
{
    if (m_MessageQueue)
        m_MessageQueue->RemovePlayerMessages(player);
    // A switched-off player's questions can no longer be answered.
    if (m_ThirdMessageList)
        m_ThirdMessageList->RemoveAnswerableMessagesOf(player);
}

void CGameEngine::ReplaceKIControlEngine(CKIControlEngine* engine)
{
    if (engine == m_KIEngine)
        return;
    delete m_KIEngine;
    m_KIEngine = engine;
}

void CGameEngine::ReplaceStrategyMap(CStrategyMapWrapper* map)
{
    if (map == m_StrategyMap)
        return;
    delete m_StrategyMap;
    m_StrategyMap = map;
    if (m_StrategyMap)
        m_StrategyMap->SetGameEngine(this);
}

CInfobarListener* CGameEngine::GetInfobar() const
{
    return m_ListenerSet ? dynamic_cast<CInfobarListener*>(m_ListenerSet->Get(CIngameListenerSet::kInfobar)) : nullptr;
}

CActionBarListener* CGameEngine::GetActionBar() const
{
    return m_ListenerSet ? dynamic_cast<CActionBarListener*>(m_ListenerSet->Get(CIngameListenerSet::kActionBarListener))
                         : nullptr;
}

void CGameEngine::InitTerrainAmbientSound()
{
    CSoundManager* sound = CSoundManager::GetInstance();
    // Without a running back end the manager keeps no emitters: the
    // conditions stay ours and go.
    const auto add = [sound](int32 ambientID, CAmbientCondition* condition) {
        if (sound->AddAmbientEmitter(ambientID, condition, false) < 0)
            delete condition;
    };
    const float low[3] = {0.0f, 50.0f, 0.0f};
    const float high[3] = {1024.0f, 100.0f, 1024.0f};
    add(23, new CAmbientArea(low, high));
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    if (assets == nullptr)
        return;
    for (const auto& [guid, asset] : assets->GetAssets()) {
        const CPropertyDataAmbientSound* ambient = asset != nullptr ? asset->GetAmbientSound() : nullptr;
        if (ambient == nullptr)
            continue;
        const int32 on = ambient->GetAmbientTriggerOn();
        const int32 off = ambient->GetAmbientTriggerOff();
        add(ambient->GetAmbientIDClose(), new CAmbientConditionCheck(guid, on, off, 0.0f, 50.0f));
        add(ambient->GetAmbientIDFar(), new CAmbientConditionCheck(guid, on, off, 50.0f, 100.0f));
    }
}
