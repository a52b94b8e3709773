#pragma once
// The AI control engine: the script directory of the computer players'
// scripts ("data/ai"), one module engine per player slot plus the effect
// engine, the table of every started module by id, the module and array
// pools, and the pause state that decides once per game tick whether the
// players' modules run. Everything runs on the game thread.

#include "csl/CSLDir.h"
#include "engine/base/Access.h"
#include "engine/services/FreeingObjectArrayPool.h"
#include "engine/services/FreeingObjectPool.h"
#include "engine/services/SocketMsgHandler.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CAIComputer;
class CDispatcher;
class CGameEngine;
class CHandle;
class CKIModule;
class CKIModuleEngine;
class CKIUpdateManager;

class CKIControlEngine : public CCSLDir, public CAccess, public CSocketMsgHandler {
public:
    static constexpr int32 kSlotCount = 32;
    static constexpr int32 kEffectSlot = 31;
    static constexpr int32 kPlayerSlots = 30;
    static constexpr uint32 kModulesPerBlock = 500;
    // Interrupt reason of an object that changed its type.
    static constexpr int32 kInterruptGUIDChange = 101;
    // The remote script debugger's channel (loopback only, off unless the
    // socket manager's channel is switched on).
    static constexpr int32 kDebugChannel = 12;
    // Debugger messages waiting for the game thread; more are dropped.
    static constexpr size_t kMaxQueuedDebugMessages = 256;

    // With a dispatcher the node "KI" hangs below it; it goes with that node.
    CKIControlEngine(CGameEngine* gameEngine, CDispatcher* dispatcher);
    ~CKIControlEngine() override;
    CKIControlEngine(const CKIControlEngine&) = delete;
    CKIControlEngine& operator=(const CKIControlEngine&) = delete;

    // The engine of the running game, or null.
    static CKIControlEngine* GetCurrent();

    // Player slots: -1 makes the effect engine once; 0..29 (re)make the
    // player's engine, ending all of its modules. False otherwise.
    virtual bool StartKIControl(int32 player);
    // Loads the scripts of "data/ai" once.
    void LoadScripts();
    CKIModuleEngine* GetModuleEngine(int32 slot) const;
    // The computer player of a player's module engine; null outside 0..29
    // and without one.
    virtual CAIComputer* GetComputerPlayer(int32 player);

    // Runs the module engines of slots 0 to 30 unless the pause state is 1 or 2.
    void Tick();
    // Runs the effect engine of slot 31 whatever the pause state.
    void TickEffectEngine();
    // A deactivated player's engine is made anew (its modules end).
    void ReplaceScriptEngine(int32 player);

    // Follows the game engine's pause flag: 0 to 3 and 1 to 2 when the game
    // is paused, 3 to 0 and 2 to 1 when it runs. True when the game is paused.
    bool UpdatePauseState();
    int32 GetPauseState() const { return m_KiPaused; }
    void SetPauseState(int32 state) { m_KiPaused = state; }

    // Starts; each answers the new module id or -1. The vector comes from the
    // script memory pool and belongs to the module on success; it goes back
    // to the pool on failure.
    int32 StartKIModule(int32 player, const char* name, std::vector<int32>* parameters, int32 hid);
    // Count-prefixed parameters: the count n, then n values.
    int32 StartKIModuleWithParams(int32 player, const char* name, const int32* parameters, int32 hid);
    // "Name(a,b,...)".
    int32 StartKIModuleFromString(const char* text, int32 player, int32 hid);
    int32 StartKIModuleByHash(uint32 nameHash, int32 player, const int32* parameters);
    // For player 0 without object (the console's load test).
    int32 StartKIModuleFromVector(const char* name, const std::vector<int32>& values);
    // The game code's forms: true when the module started.
    virtual bool StartKIModuleFromString(int32 player, const char* text, int32 hid);
    virtual bool StartKIModule(int32 player, const char* name, const std::vector<int32>& parameters, int32 hid);

    // Script reload. A throw-away compile of the file; nothing else changes.
    bool TestCompileScript(const char* file);
    // The next revision of a script in the directory, the old one kept for
    // the modules that still run it; false when the directory has no such
    // module (a failed load puts the old one back and still answers true).
    bool ReloadModule(CZQString name);
    // At a swap point: moves the running module to its script's newest
    // revision; false (module untouched) when there is none or it can not.
    bool UpdateModuleToNewestRevision(CKIModule* module);
    // Every module whose script file changed since it was read.
    void ReloadChangedModules();
    // Watches the script files again (after the scripts or a savegame were read).
    void WatchScripts();
    // Any thread: a watched script changed. The change waits for the game thread.
    void QueueScriptChange(const CZQString& file);
    // Game thread, between ticks: test-compiles and reloads each queued
    // change. A network game with more than one human player drops them: a
    // local edit would change one participant's AI only.
    void ApplyScriptChanges();
    bool IsHotReloadAllowed() const;
    const std::vector<std::unique_ptr<CCSLModule>>& GetOldModules() const { return m_oldModules; }
    // The replaced revision of a script (by name hash); null when none.
    CCSLModule* FindOldModule(int32 hash, int32 revision) const;
    CKIUpdateManager* GetUpdateManager() const { return m_UpdateManager.get(); }

    // While a new game's level is set up, its objects (the map's) come before
    // the level start makes the players' module engines, which would end
    // what ran before: their starts wait. Hold answers true when it held the
    // start (players 0..29 only; one entry per object, the last mode kept);
    // Take ends the holding and hands the held starts over in creation order.
    void HoldObjectStarts() { m_HoldingObjectStarts = true; }
    bool HoldObjectStart(int32 player, int32 hid, int32 mode);
    std::vector<std::pair<int32, int32>> TakeHeldObjectStarts();

    // The log line of a start: player, module, id and whether it started.
    static void LogModuleStart(int32 player, const char* name, int32 id);

    // Module table and ids.
    using CCSLDir::FindModule;
    CKIModule* FindModule(int32 moduleId) const;
    int32 NewModuleID(int32 player);
    void RegisterModule(CKIModule* module);
    void UnregisterModule(int32 moduleId);
    int32 GetModuleCount() const { return static_cast<int32>(m_StartedModules.size()); }
    const std::map<int32, CKIModule*>& GetStartedModules() const { return m_StartedModules; }
    void AttachModuleToObject(int32 hid, int32 moduleId);
    void DetachModuleFromObject(int32 hid, int32 moduleId);

    // Pools.
    CKIModule* AllocateModule();
    void ReleaseModule(CKIModule* module);
    // Back to the pool without a stop (a module that never started).
    void FreeModuleObject(CKIModule* module);
    int32* AllocateIntArray(int32 length);
    void FreeIntArray(int32 length, int32* array);
    void ReleaseModulesOfEngine(CKIModuleEngine* engine);

    // Queries.
    bool InterruptModule(int32 moduleId, int32 reason);
    bool IsModuleInterruptable(int32 moduleId) const;
    // Type-change queries by a start text ("Name(a,b)" or "Name", any case):
    // the script carries "StartOnGUIDChange"; the script carries
    // "StartOnGUIDChangeIfNotRunning" and no module of it runs on the object.
    bool HasStartOnGUIDChange(const char* text);
    bool ShouldStartOnGUIDChange(const CHandle* object, const char* text);
    // Wakes the modules of the object that wait for its walk (value 1).
    virtual void WakeWaitingScripts(int32 hid);
    // After a savegame was read: modules whose event is not queued once wake with 0.
    virtual void WakeOrphanedModules();
    // The integer list of that id of the player's native interface; null when none.
    virtual std::vector<int32>* GetScriptArray(int32 player, int32 listId);

    // The savegame member "m_KIEngine": the compiled scripts and their
    // replaced revisions, engines, ids, modules, pause state and the
    // scripts' strings. A loaded game's scripts edited since go on as new
    // revisions.
    bool Serialize(CInOut& archive) override;

    // The message entry: {type, n, n values}, count words in all.
    void OnMessage(const int32* message, int32 count);
    // A debugger message from the channel (main thread): queued for the game
    // thread, which applies the queue between ticks (ApplyDebugMessages).
    void OnMessage(int32 clientId, const int32* message) override;
    void ApplyDebugMessages();
    size_t GetQueuedDebugMessageCount() const;
    int32 GetMessageCount() const { return m_MessageCount; }
    const std::vector<int32>& GetLastMessage() const { return m_LastMessage; }

    // The estimate of the modules' and script lists' memory, in bytes.
    int32 GetMemoryUsage() const;
    // The statistics lines of the developer page "kiengine".
    void GetDebugInfo(std::vector<std::string>& lines) const;

    CGameEngine* GetGameEngine() const { return m_GameEngine; }
    bool IsShuttingDown() const;
    // Ticks that ran the player engines.
    int32 GetTickCount() const { return m_TickCount; }
    int32 GetDebuggedModule() const { return m_DebuggedModule; }
    void SetDebuggedModule(int32 moduleId) { m_DebuggedModule = moduleId; }

private:
    void StepDebuggedModule(bool untilReturn);

    CKIModuleEngine* m_Engines[kSlotCount] = {};
    bool m_DebugMode = false;
    bool m_ScriptsLoaded = false;
    CGameEngine* m_GameEngine = nullptr;
    int32 m_DebuggedModule = -1;
    std::map<int32, CKIModule*> m_StartedModules;
    int32 m_KiPaused = 0;
    // Object starts held until the level start (object HID, start mode).
    bool m_HoldingObjectStarts = false;
    std::vector<std::pair<int32, int32>> m_HeldObjectStarts;
    int32 m_ModuleIDGenerator = 1;
    int32 m_ModuleIDGenerator2 = -2;
    CFreeingObjectPool<CKIModule> m_ModulePool;
    std::unordered_map<int32, std::unique_ptr<CFreeingObjectArrayPool<int32>>> m_ArrayPools;
    int32 m_TickCount = 0;
    int32 m_MessageCount = 0;
    std::vector<int32> m_LastMessage;
    // Replaced revisions, for the modules that still run them.
    std::vector<std::unique_ptr<CCSLModule>> m_oldModules;
    std::unique_ptr<CKIUpdateManager> m_UpdateManager;
    std::mutex m_ChangeLock;
    std::vector<CZQString> m_ChangedScripts;
    mutable std::mutex m_DebugLock;
    std::vector<std::vector<int32>> m_DebugMessages;
};
