#pragma once
// The AI control engine: runs the computer players' script modules, one
// module engine per player slot, once per game tick.
//
// TODO: least form for the game engine core: construction with its console
// node, the pause state and the two tick entries. The module engines, script
// loading and hot reload, the native interfaces, messages and the savegame
// member "m_KIEngine" come with the AI engine subsystem.

#include "engine/base/InOut.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CAIComputer;
class CDispatcher;
class CGameEngine;

class CKIControlEngine
{
public:
    // With a dispatcher the node "KI" hangs below it; it goes with that node.
    CKIControlEngine(CGameEngine* gameEngine, CDispatcher* dispatcher);
    virtual ~CKIControlEngine() = default;
    CKIControlEngine(const CKIControlEngine&) = delete;
    CKIControlEngine& operator=(const CKIControlEngine&) = delete;

    // Runs the module engines of slots 0 to 30 unless the pause state is 1 or 2.
    // TODO: no module engine exists yet; only the pause test is made.
    void Tick();
    // Runs the effect engine of slot 31 whatever the pause state.
    // TODO: no effect engine exists yet.
    void TickEffectEngine();
    // Gives a deactivated player a new, empty script engine.
    // TODO: no script engine exists per player yet; nothing is replaced.
    void ReplaceScriptEngine(int32 /*player*/) {}
    // Follows the game engine's pause flag: 0 to 3 and 1 to 2 when the game
    // is paused, 3 to 0 and 2 to 1 when it runs. True when the game is paused.
    bool UpdatePauseState();
    // Starts a module ("Name" or "Name(1,2)") for a player with an object HID;
    // false when it cannot start.
    // TODO: no module engine exists yet; every start fails.
    virtual bool StartKIModuleFromString(int32 /*player*/, const char* /*text*/, int32 /*hid*/) { return false; }
    // Wakes the script modules that wait on the object (wait time -1).
    // TODO: least form (issue "AI control engine, AI modules, module engines
    // and the native dispatcher with its first families"): no module waits
    // yet; the call is only counted.
    virtual void WakeWaitingScripts(int32 /*hid*/) { ++m_WakeCount; }
    int32 GetWakeCount() const { return m_WakeCount; }
    // The computer player of a player's module engine; null outside 0..29
    // and without one.
    // TODO: no module engine holds a computer player yet (issue "AI control
    // engine, AI modules, module engines and the native dispatcher").
    virtual CAIComputer* GetComputerPlayer(int32 /*player*/) { return nullptr; }
    // Starts a named module for a player with its integer parameters (passed
    // count-prefixed) and an object HID (-1 none); false when it cannot start.
    // TODO: no module engine exists yet; every start fails.
    virtual bool StartKIModule(int32 /*player*/, const char* /*name*/, const std::vector<int32>& /*parameters*/,
                               int32 /*hid*/)
    {
        return false;
    }
    // The integer array of that id of the player's computer-player script;
    // null when it has none.
    // TODO: no module engine keeps script arrays yet (issue "AI control
    // engine, AI modules, module engines and the native dispatcher with its
    // first families"); no player has one.
    virtual std::vector<int32>* GetScriptArray(int32 /*player*/, int32 /*arrayId*/) { return nullptr; }
    // Starts the computer-player control of a player for a new game.
    // TODO: no module engine exists yet (issue "AI control engine"); the
    // start is only counted.
    virtual void StartKIControl(int32 /*player*/) { ++m_ControlStarts; }
    int32 GetControlStartCount() const { return m_ControlStarts; }
    // After a savegame was read: the modules whose object is gone wake.
    // TODO: no module exists yet (issue "AI control engine").
    virtual void WakeOrphanedModules() {}
    // The savegame member "m_KIEngine".
    // TODO: the module engines' state comes with the AI engine; nothing is
    // kept yet.
    bool Serialize(CInOut& /*ar*/) { return true; }
    int32 GetPauseState() const { return m_PauseState; }
    void SetPauseState(int32 state) { m_PauseState = state; }
    int32 GetTickCount() const { return m_TickCount; }

    // The message entry of the game's events (type 254): the words behind the
    // record's type and count ({message type, n, n values}), count words.
    // TODO: least form (issue "AI control engine, AI modules, module engines
    // and the native dispatcher with its first families"): no module wakes
    // or learns of its feedback yet; the entry only keeps the last message
    // and counts them.
    void OnMessage(const int32* message, int32 count);
    int32 GetMessageCount() const { return m_MessageCount; }
    const std::vector<int32>& GetLastMessage() const { return m_LastMessage; }

private:
    CGameEngine* m_GameEngine;
    int32 m_PauseState = 0;
    int32 m_TickCount = 0;
    int32 m_MessageCount = 0;
    int32 m_WakeCount = 0;
    int32 m_ControlStarts = 0;
    std::vector<int32> m_LastMessage;
};
