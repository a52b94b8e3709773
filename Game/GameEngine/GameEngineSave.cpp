// The game engine's members inside a savegame's "save" section. They are
// written through the world manager's world-settings slot, right after the
// game-create parameters, in one fixed order; the game-side islands follow
// the objects (the world manager's object section). Reading accepts every
// member missing: a member that is not there keeps its new-game value.

#include "Game/GameEngine/GameEngine.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/Actions/GameActionFactory.h"
#include "Game/ActivationManager.h"
#include "Game/EventManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/ThirdMessageList.h"
#include "Game/IntermediatePrices.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/Herd.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestManager.h"
#include "engine/base/InOut.h"
#include "engine/services/MemoryLog.h"
#include "gui/managers/BlinkManager.h"
#include "menus/strategymap/StrategyMapWrapper.h"
#include "menus/hud/ActionBar.h"
#include "menus/hud/Infobar.h"

#include <cstdio>

namespace
{

// One member element: written always, read only when present.
template <class F>
bool Member(CInOut& ar, const char* name, F&& body)
{
    if (ar.IsReading() && !ar.HasElement(name))
        return true;
    if (!ar.BeginElement(name))
        return false;
    const bool ok = body();
    ar.EndElement(name);
    return ok;
}

} // namespace

bool CGameEngine::SerializeSaveMembers(CInOut& ar)
{
    const bool reading = ar.IsReading();
    const int32 optional = reading ? CInOut::OPTIONAL : 0;
    bool ok = true;
    ok &= Member(ar, "m_GameEngine", [&] {
        bool inner = true;
        // 1. The players.
        for (int32 id = 0; id < kPlayerCount; ++id) {
            char name[16];
            std::snprintf(name, sizeof(name), "Player%d", id);
            if (CPlayer* player = m_Players[id])
                inner &= Member(ar, name, [&] { return player->Serialize(ar); });
        }
        // 2. The largest influence radius and both random indices.
        ar.SerializeInt("g_maxInfluenceRadius", g_maxInfluenceRadius, optional);
        ar.SerializeInt("m_RandomIndex", m_RandomIndex, optional);
        ar.SerializeInt("m_AIRandomIndex", m_AIRandomIndex, optional);
        if (reading) {
            SetRandomIndex(m_RandomIndex);
            SetAIRandomIndex(m_AIRandomIndex);
        }
        // 3. The AI engine and the herds.
        inner &= Member(ar, "m_KIEngine", [&] { return !m_KIEngine || m_KIEngine->Serialize(ar); });
        inner &= Member(ar, "m_HerdManager", [&] { return !m_HerdManager || m_HerdManager->Serialize(ar); });
        // 4. The trigger engine: "hasValue", then its members.
        inner &= Member(ar, "m_TriggerEngine", [&] { return SerializeTriggerEngine(ar); });
        // 5. The quest log, the events and the message queue.
        inner &= Member(ar, "m_QuestLog", [&] { return !m_QuestLog || m_QuestLog->Serialize(ar); });
        inner &= Member(ar, "m_EventManager", [&] { return !m_EventManager || m_EventManager->Serialize(ar); });
        inner &= Member(ar, "m_MessageQueue", [&] { return !m_MessageQueue || m_MessageQueue->Serialize(ar); });
        // The third parties' message list has no element name of its own in
        // the savegame's definition; it follows the message queue. An older
        // savegame without it reads as an empty list.
        inner &= Member(ar, "m_ThirdMessageList",
                        [&] { return !m_ThirdMessageList || m_ThirdMessageList->Serialize(ar); });
        // The world's quest pools and their running quests.
        inner &= Member(ar, "m_QuestManager", [&] {
            CQuestManager* quests = m_WorldManager ? m_WorldManager->GetQuestManager() : nullptr;
            return !quests || quests->Serialize(ar);
        });
        // 6. The activation manager, the game actions and the prices.
        inner &= Member(ar, "m_activationManager", [&] { return CActivationManager::GetInstance()->Serialize(ar); });
        inner &= Member(ar, "m_GameActionFactory", [&] { return GetGameActionFactory().Serialize(ar); });
        inner &= Member(ar, "m_intermediatePrices",
                        [&] { return !m_IntermediatePrices || m_IntermediatePrices->Serialize(ar); });
        if (m_IntermediatePrices)
            inner &= m_IntermediatePrices->SerializeCounter(ar);
        // 7. The GUI's saved state.
        inner &= Member(ar, "m_BlinkManager", [&] { return CBlinkManager::GetInstance()->Serialize(ar); });
        inner &= Member(ar, "m_gameGUIState", [&] { return SerializeGUIState(ar); });
        // 8. The named areas, an empty one made before each is read.
        inner &= SerializeAreaList(ar, "m_NamedAreas", m_NamedAreas, optional);
        return inner;
    });
    return ok;
}

bool CGameEngine::SerializeTriggerEngine(CInOut& ar)
{
    if (!ar.IsReading()) {
        bool hasValue = m_TriggerEngine != nullptr;
        ar.SerializeBool("hasValue", hasValue);
        return !hasValue || m_TriggerEngine->Serialize(ar);
    }
    CMemoryLog::Instance().LogFootprint("Before TriggerEngine", false);
    bool hasValue = false;
    ar.SerializeBool("hasValue", hasValue, CInOut::OPTIONAL);
    // The read engine, or a fresh one when none was saved, is the game's.
    m_TriggerEngine = m_MainControl ? m_MainControl->InstallNewTriggerEngine() : nullptr;
    if (m_TriggerEngine)
        m_TriggerEngine->SetGameEngine(this);
    bool ok = true;
    if (hasValue && m_TriggerEngine)
        ok = m_TriggerEngine->Serialize(ar);
    if (ok && m_TriggerEngine) {
        m_TriggerEngine->ApplyDisabledCommands();
    } else if (!ok && m_MainControl) {
        // A bad record leaves no half-read script: a fresh paused engine runs.
        m_TriggerEngine = m_MainControl->InstallNewTriggerEngine();
        if (m_TriggerEngine)
            m_TriggerEngine->SetGameEngine(this);
    }
    CMemoryLog::Instance().LogFootprint("TriggerEngineLoaded", false);
    return ok;
}

bool CGameEngine::SerializeGUIState(CInOut& ar)
{
    // The action bar's entries: its listener's own members. A read keeps
    // them for the bar of the level that starts next (the listener set is
    // made after the read) and hands them to a bar that exists already.
    bool ok = Member(ar, "m_actionBarListener", [&] {
        if (!ar.IsReading()) {
            if (CActionBarListener* bar = GetActionBar())
                return bar->SerializeState(ar);
            SActionBarState kept = m_GUIState.m_LoadedActionBar ? *m_GUIState.m_LoadedActionBar : SActionBarState();
            return kept.Serialize(ar);
        }
        auto read = std::make_shared<SActionBarState>();
        const bool done = read->Serialize(ar);
        m_GUIState.m_LoadedActionBar = read;
        if (CActionBarListener* bar = GetActionBar())
            bar->TakeState(*read);
        return done;
    });
    // The info bar's slot lists; a game loaded before the bar exists keeps
    // them for the bar to take at the level start.
    ok &= Member(ar, "m_infoBarListener", [&] {
        if (CInfobarListener* infobar = GetInfobar())
            return infobar->SerializeWareSlots(ar);
        return CInfobarListener::SerializeSlotMap(ar, m_GUIState.m_LoadedWareSlots);
    });
    return ok;
}

void CGameEngine::AfterSaveRead()
{
    NotifyLevelStep("AfterSaveRead");
    if (m_KIEngine) {
        m_KIEngine->WakeOrphanedModules();
        // The ship groups were read before their ships: their strength,
        // which decides whether a group flees, is counted again.
        for (int32 player = 0; player < CPlayer::kPlayerCount; ++player)
            if (CAIComputer* computer = m_KIEngine->GetComputerPlayer(player))
                computer->m_ShipGroupManager.RecountGroupStrengths();
    }
    // The loading thread never touches windows: binding the routes asks for
    // the panel's rebuild at the main control's next frame step.
    if (m_StrategyMap)
        m_StrategyMap->BindTradeRoutes();
}
