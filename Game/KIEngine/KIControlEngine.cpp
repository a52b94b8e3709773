/*
 * Keeps the script modules of a game running: it loads the scripts through its CCSLDir base, gives
 * a player slot or the separate effect slot a module engine, and starts, ticks, wakes, saves and
 * frees the modules. The start functions turn their arguments into a pooled vector and hand it to
 * the slot's engine, and m_StartedModules finds a module by its id afterwards. Script changes and
 * debugger messages are queued under locks and take effect when ApplyScriptChanges and
 * ApplyDebugMessages are called. Engines and modules refer back to this object, so the order of
 * steps in the destructor and in Serialize matters.
 */
#include "Game/KIEngine/KIControlEngine.h"

#include "Game/EventManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "Game/KIEngine/KIUpdateManager.h"
#include "Game/Player.h"
#include "app/Dispatcher.h"
#include "app/DispatcherKI.h"
#include "csl/CSLMemoryPool.h"
#include "csl/CSLModule.h"
#include "csl/CSLTransfer.h"
#include "engine/files/FileDatabase.h"
#include "engine/services/Logger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The engine constructed last. CSavedModule needs it because its Serialize receives nothing but
// the archive, yet has to take modules from the engine's pool.
CKIControlEngine* g_CurrentKIEngine = nullptr;

// These are the values of message[0] in OnMessage. A message is laid out as type, number of
// values, then the values.
constexpr int32 kWakeUp = 1;
constexpr int32 kWaitEnded = 2;
constexpr int32 kDebugBreak = 1010;
constexpr int32 kDebugContinue = 1011;
constexpr int32 kDebugPause = 1012;
constexpr int32 kDebugStep = 1013;
constexpr int32 kDebugResume = 1014;
constexpr int32 kDebugStepOver = 1015;
// The unsigned value does not fit an int32, so the constant is negative after the cast. The
// queueing OnMessage takes this type as two words without reading a count from the second.
constexpr int32 kDebuggerGone = static_cast<int32>(0x9FFFFFFFu);

// Reads a decimal integer from the start of the text (blanks first); false
// when the text does not begin with one.
bool ReadDecimal(const std::string& text, int32& value)
{
    // On false the value is left untouched, so a caller that set it to 0 beforehand goes on with
    // 0.
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return false;
    const char* begin = text.c_str() + at;
    char* end = nullptr;
    const long long read = std::strtoll(begin, &end, 10);
    // No digit was consumed. Text after the digits is ignored, so "12abc" reads as 12.
    if (end == begin)
        return false;
    // A number beyond 32 bits is held at the limit instead of wrapping: "3000000000" becomes
    // 2147483647.
    value = static_cast<int32>(std::clamp<long long>(read, INT32_MIN, INT32_MAX));
    return true;
}
} // namespace

CKIControlEngine::CKIControlEngine(CGameEngine* gameEngine, CDispatcher* dispatcher)
    : CCSLDir("data/ai", "data/ai/cslapi.xml", true), m_GameEngine(gameEngine)
{
    m_ModulePool.SetItemsPerBlock(kModulesPerBlock);
    m_ArrayPools.reserve(100);
    m_ArrayPools.max_load_factor(1.0f);
    g_CurrentKIEngine = this;
    if (dispatcher)
        CDispatcher::AttachChild(new CDispatcherKI(this), dispatcher);
    // Opens nothing while the channel is off.
    OpenSocket(kDebugChannel);
}

CKIControlEngine::~CKIControlEngine()
{
    // No debugger message may arrive while the queue goes.
    CSocketManager::Instance()->Unregister(this);
    // No change may arrive while the tables go.
    m_UpdateManager.reset();
    // The modules go before their engines: a module's stop still asks its
    // engine for the player.
    while (!m_StartedModules.empty()) {
        // The first entry is fetched afresh in each round, so the loop stays valid whatever
        // entries a release takes out of the table.
        CKIModule* module = m_StartedModules.begin()->second;
        if (!module) {
            m_StartedModules.erase(m_StartedModules.begin());
            continue;
        }
        // Without a child and in the running state the module no longer counts as waiting for a
        // module it called. StepDebuggedModule sets a caller free in the same way.
        module->m_ChildID = 0;
        module->m_RunState = CKIModule::RUN_RUNNING;
        // The id is copied because the module is back in the pool once ReleaseModule returns.
        // Erasing by id does no harm if the entry has already gone, and it makes sure that the
        // loop advances.
        const int32 id = module->m_ModuleID;
        ReleaseModule(module);
        m_StartedModules.erase(id);
    }
    for (int32 slot = 0; slot < kSlotCount; ++slot) {
        delete m_Engines[slot];
        m_Engines[slot] = nullptr;
    }
    m_ArrayPools.clear();
    // A later engine may have taken the global over; it must not lose it when this one goes.
    if (g_CurrentKIEngine == this)
        g_CurrentKIEngine = nullptr;
}

CKIControlEngine* CKIControlEngine::GetCurrent()
{
    return g_CurrentKIEngine;
}

// Without a game engine this reports false.
bool CKIControlEngine::IsShuttingDown() const
{
    return m_GameEngine && m_GameEngine->IsShuttingDown();
}

// StartKIControl calls this for each start, and the flag lets only the first call load. Serialize
// clears the flag when it reads a savegame, so that the folder is loaded again.
void CKIControlEngine::LoadScripts()
{
    if (m_ScriptsLoaded)
        return;
    m_ScriptsLoaded = true;
    LoadModules(false, CFileDatabase::GetInstance());
    WatchScripts();
}

// The update manager is made on first use and kept, so repeated calls, as after a savegame was
// read, go to the same one.
void CKIControlEngine::WatchScripts()
{
    if (!m_UpdateManager)
        m_UpdateManager = std::make_unique<CKIUpdateManager>(this);
    m_UpdateManager->WatchScripts();
}

// Compiles into a module on the stack, so the module table and the modules running from it are not
// touched whatever the result.
bool CKIControlEngine::TestCompileScript(const char* file)
{
    if (!file)
        return false;
    CCSLModule probe(CZQString(file), this, static_cast<int32>(HashString(file)), true);
    return probe.Load(false) && probe.IsCompiled();
}

// Replaces a script by a freshly loaded one and keeps the old one in m_oldModules. The result is
// false only when the table has no module of that name; a failed load puts the old module back and
// still returns true.
bool CKIControlEngine::ReloadModule(CZQString name)
{
    CapitalizeFirstLetter(name);
    std::unique_ptr<CCSLModule> old = TakeModule(name);
    if (!old)
        return false;
    CCSLModule* oldModule = old.get();
    // Running modules can still point to the replaced revision, so it must stay alive. Serialize
    // also saves this list, and FindOldModule searches it.
    m_oldModules.push_back(std::move(old));
    CCSLModule* fresh = nullptr;
    if (CCSLDir::FindModule(name, fresh, true, false) && fresh) {
        // The number counts on from the replaced script: revision 3 is followed by 4.
        // UpdateModuleToNewestRevision relies on this to tell that a running module is behind.
        fresh->SetRevision(oldModule->GetRevision() + 1);
        CLogger::GetInstance()->Printf("KI", "Reload", "Modules", "%s reloaded as revision %d", name.GetString(),
                                       fresh->GetRevision());
        return true;
    }
    // The script stays usable on the revision it had.
    std::unique_ptr<CCSLModule> back = std::move(m_oldModules.back());
    m_oldModules.pop_back();
    PutModule(name, std::move(back));
    CLogger::GetInstance()->Printf("KI", "Reload", "Modules", "%s could not be reloaded", name.GetString());
    return true;
}

// Carries a running module over to the newest revision of its script without a restart. The state
// is built in a temporary module, and the exchange comes last, after the transfer succeeded; each
// earlier return gives false and skips the exchange.
bool CKIControlEngine::UpdateModuleToNewestRevision(CKIModule* module)
{
    CCSLModule* running = module ? module->GetModule() : nullptr;
    if (!running)
        return false;
    CCSLModule* newest = GetModule(running->GetModuleName());
    // A module already on the newest revision has nothing to transfer, so calling this repeatedly
    // is harmless.
    if (!newest || running->GetRevision() >= newest->GetRevision())
        return false;
    CKIModule temporary;
    temporary.InitForTransfer(newest, module->GetEngine());
    if (!temporary.GetModule() || !newest->HasSwapState())
        return false;
    std::vector<CCSLTransferFunction*> chain;
    // A module may be several revisions behind, so the functions are collected for the whole span
    // between the two swap revisions and run as one chain.
    if (!newest->CollectTransferFunctions(running->GetSwapRevision(), newest->GetSwapRevision(), chain))
        return false;
    std::unique_ptr<CCSLTransferExecutor> transfer(module->CreateTransferExecutor(&temporary));
    if (!transfer->RunTransfer(chain))
        return false;
    temporary.TakeSwapState();
    CKIModule::ExchangeState(*module, temporary);
    return true;
}

void CKIControlEngine::ReloadChangedModules()
{
    // The names are gathered first because ReloadModule takes entries out of the table and puts
    // others in, which must not happen while the loop walks it.
    std::vector<CZQString> changed;
    for (const auto& [name, module] : GetModules())
        if (module && !module->IsFileUnchanged())
            changed.push_back(name);
    for (const CZQString& name : changed)
        ReloadModule(name);
}

// A file that changes several times before the next ApplyScriptChanges is queued once. The lock
// allows this call while another thread collects the queue.
void CKIControlEngine::QueueScriptChange(const CZQString& file)
{
    std::lock_guard<std::mutex> lock(m_ChangeLock);
    if (std::find(m_ChangedScripts.begin(), m_ChangedScripts.end(), file) == m_ChangedScripts.end())
        m_ChangedScripts.push_back(file);
}

// Allows a reload with at most one active human player, or without a game engine. Two active
// humans already forbid it.
bool CKIControlEngine::IsHotReloadAllowed() const
{
    if (!m_GameEngine)
        return true;
    int32 humans = 0;
    for (int32 player = 0; player < kPlayerSlots; ++player) {
        const CPlayer* record = m_GameEngine->GetPlayer(player);
        if (record && record->m_Type == PLAYERTYPE_HUMAN && record->m_IsPlayerActive)
            ++humans;
    }
    return humans <= 1;
}

void CKIControlEngine::ApplyScriptChanges()
{
    // The queue is swapped out under the lock and worked on without it, so compiling does not
    // block QueueScriptChange. A change that arrives meanwhile waits for the next call.
    std::vector<CZQString> changes;
    {
        std::lock_guard<std::mutex> lock(m_ChangeLock);
        changes.swap(m_ChangedScripts);
    }
    if (changes.empty())
        return;
    const bool allowed = IsHotReloadAllowed();
    for (const CZQString& file : changes) {
        // A change that is not allowed is logged and dropped; it is not queued again for later.
        if (!allowed) {
            CLogger::GetInstance()->Printf("KI", "Reload", "Modules", "%s changed: no reload in a network game",
                                           file.GetString());
            continue;
        }
        // The trial compile comes first so that a script with errors never takes the working
        // module out of the table.
        if (!TestCompileScript(file.GetString())) {
            CLogger::GetInstance()->Printf("KI", "Reload", "Modules", "%s changed but does not compile",
                                           file.GetString());
            continue;
        }
        ReloadModule(ModuleNameOfFile(file));
    }
}

// Player -1 stands for the effect engine, which is made once: a second call returns false and
// keeps it. A player's engine is instead replaced by a new one on each call. Scripts are loaded
// before any engine exists.
bool CKIControlEngine::StartKIControl(int32 player)
{
    LoadScripts();
    if (player == -1) {
        if (m_Engines[kEffectSlot])
            return false;
        m_Engines[kEffectSlot] = new CKIModuleEngine(-1, this, m_DebugMode);
        return true;
    }
    if (player < 0 || player >= kPlayerSlots)
        return false;
    delete m_Engines[player];
    m_Engines[player] = new CKIModuleEngine(player, this, m_DebugMode);
    return true;
}

// Takes a slot and not a player number: the effect engine is found under kEffectSlot, while -1
// gives null.
CKIModuleEngine* CKIControlEngine::GetModuleEngine(int32 slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_Engines[slot] : nullptr;
}

CAIComputer* CKIControlEngine::GetComputerPlayer(int32 player)
{
    if (player < 0 || player >= kPlayerSlots || !m_Engines[player] || !m_Engines[player]->GetAPI())
        return nullptr;
    return m_Engines[player]->GetAPI()->GetAIComputer();
}

void CKIControlEngine::Tick()
{
    // In states 1 and 2 the scripts themselves are held. State 3 means that only the game is
    // paused, and it does not stop this function; UpdatePauseState shows how the states change.
    if (m_KiPaused == 1 || m_KiPaused == 2)
        return;
    ++m_TickCount;
    // The effect slot is left out here. TickEffectEngine runs it separately and does not look at
    // m_KiPaused.
    for (int32 slot = 0; slot < kEffectSlot; ++slot)
        if (m_Engines[slot])
            m_Engines[slot]->RunModules();
}

void CKIControlEngine::TickEffectEngine()
{
    if (m_Engines[kEffectSlot])
        m_Engines[kEffectSlot]->RunModules();
}

// Restarts an engine that exists; a player without one does not get one here.
void CKIControlEngine::ReplaceScriptEngine(int32 player)
{
    if (player >= 0 && player < kPlayerSlots && m_Engines[player])
        StartKIControl(player);
}

// Combines the game's pause with the hold on the scripts in m_KiPaused: 0 is neither, 1 the
// scripts alone, 2 both, 3 the game alone. A pause moves 0 to 3 and 1 to 2, and its end moves them
// back. A hold on the scripts thus outlasts a game pause: 1 becomes 2, then 1 again. Calling it
// again without a change leaves the state as it is.
bool CKIControlEngine::UpdatePauseState()
{
    const bool paused = m_GameEngine && m_GameEngine->GetPauseState() != CGameEngine::PAUSE_RUNNING;
    if (paused) {
        if (m_KiPaused == 0)
            m_KiPaused = 3;
        else if (m_KiPaused == 1)
            m_KiPaused = 2;
    } else {
        if (m_KiPaused == 3)
            m_KiPaused = 0;
        else if (m_KiPaused == 2)
            m_KiPaused = 1;
    }
    return paused;
}

// Takes over the parameter vector, which must come from CCSLMemoryPool. After a successful start
// it is the engine's; after a failure it goes back to the pool here, so callers must not free it
// in either case. A missing effect engine is created on demand, while a missing player engine
// makes the start fail with -1.
int32 CKIControlEngine::StartKIModule(int32 player, const char* name, std::vector<int32>* parameters, int32 hid)
{
    CKIModuleEngine* engine = nullptr;
    if (player == -1) {
        if (!m_Engines[kEffectSlot])
            StartKIControl(-1);
        engine = m_Engines[kEffectSlot];
    } else if (player >= 0 && player < kPlayerSlots) {
        engine = m_Engines[player];
    }
    const int32 id = engine ? engine->StartNewModule(name, parameters, nullptr, hid) : -1;
    if (id == -1)
        CCSLMemoryPool::GetInstance()->Free(parameters);
    LogModuleStart(player, name, id);
    return id;
}

// Notes a start for an object while holding is on and returns true; otherwise nothing is noted and
// the result is false. The player is only checked for its range and not stored with the entry.
bool CKIControlEngine::HoldObjectStart(int32 player, int32 hid, int32 mode)
{
    if (!m_HoldingObjectStarts || player < 0 || player >= kPlayerSlots)
        return false;
    for (auto& held : m_HeldObjectStarts)
        if (held.first == hid) {
            // A second request for the same object replaces the mode but keeps the place: (7,1),
            // (9,1), (7,2) leaves (7,2), (9,1).
            held.second = mode;
            return true;
        }
    m_HeldObjectStarts.emplace_back(hid, mode);
    return true;
}

// Hands over the held starts and ends the holding, so from here on HoldObjectStart returns false.
std::vector<std::pair<int32, int32>> CKIControlEngine::TakeHeldObjectStarts()
{
    m_HoldingObjectStarts = false;
    return std::exchange(m_HeldObjectStarts, {});
}

void CKIControlEngine::LogModuleStart(int32 player, const char* name, int32 id)
{
    CLogger::GetInstance()->Printf("AI", "Modules", "Start", "player %d module %s id %d: %s", player,
                                   name ? name : "", id, id == -1 ? "not started" : "started");
}

// The first element of the array is the number of parameters after it: {2, 10, 20} passes 10 and
// 20. A null array or a negative count gives an empty vector.
int32 CKIControlEngine::StartKIModuleWithParams(int32 player, const char* name, const int32* parameters, int32 hid)
{
    std::vector<int32>* vector = CCSLMemoryPool::GetInstance()->Allocate();
    vector->reserve(20);
    if (parameters)
        vector->insert(vector->end(), parameters + 1, parameters + 1 + std::max(0, parameters[0]));
    return StartKIModule(player, name, vector, hid);
}

// Expects a text such as "Name(1,2,3)". There the "(" is at 4 and the length is 11, so 11 - 4 - 2
// = 5 characters from position 5 are the arguments, "1,2,3". Without a "(", or with nothing before
// it, the result is -1 and nothing is logged or allocated.
int32 CKIControlEngine::StartKIModuleFromString(const char* text, int32 player, int32 hid)
{
    const std::string call = text ? text : "";
    const size_t open = call.find('(');
    if (open == std::string::npos || open == 0)
        return -1;
    const std::string name = call.substr(0, open);
    // What lies between the "(" and the last character (the ")").
    std::string arguments = call.size() > open + 1 ? call.substr(open + 1, call.size() - open - 2) : std::string();
    std::vector<int32>* vector = CCSLMemoryPool::GetInstance()->Allocate();
    vector->reserve(20);
    while (!arguments.empty()) {
        int32 value = 0;
        if (!ReadDecimal(arguments, value))
            CLogger::GetInstance()->Printf("AI", "Modules", "Start", "module %s: argument \"%s\" is no number, 0 used",
                                           name.c_str(), arguments.substr(0, arguments.find(',')).c_str());
        vector->push_back(value);
        const size_t comma = arguments.find(',');
        // Cuts off the argument just read. A comma at position 0 means an empty argument, which
        // counts as 0 and ends the list: "1,,3" passes 1 and 0.
        arguments = comma == std::string::npos || comma == 0 ? std::string() : arguments.substr(comma + 1);
    }
    return StartKIModule(player, name.c_str(), vector, hid);
}

// An unknown hash gives -1 before anything is allocated. The module starts without an object, as a
// hid of -1 is ignored when modules are attached.
int32 CKIControlEngine::StartKIModuleByHash(uint32 nameHash, int32 player, const int32* parameters)
{
    CZQString name;
    if (!GetModuleNameByHash(nameHash, name))
        return -1;
    return StartKIModuleWithParams(player, name.GetString(), parameters, -1);
}

// Starts for player 0 and without an object. The values are copied into a pooled vector because
// StartKIModule takes over the one it is given.
int32 CKIControlEngine::StartKIModuleFromVector(const char* name, const std::vector<int32>& values)
{
    std::vector<int32>* vector = CCSLMemoryPool::GetInstance()->Allocate();
    vector->assign(values.begin(), values.end());
    return StartKIModule(0, name, vector, -1);
}

// Differs from the overload that returns the id in the order of its arguments: here the player
// comes first, there the text.
bool CKIControlEngine::StartKIModuleFromString(int32 player, const char* text, int32 hid)
{
    return StartKIModuleFromString(text, player, hid) != -1;
}

bool CKIControlEngine::StartKIModule(int32 player, const char* name, const std::vector<int32>& parameters, int32 hid)
{
    // The caller keeps its own vector; a pooled copy is passed on. Being a pointer, it selects the
    // overload that returns the id.
    std::vector<int32>* vector = CCSLMemoryPool::GetInstance()->Allocate();
    vector->reserve(20);
    vector->assign(parameters.begin(), parameters.end());
    return StartKIModule(player, name, vector, hid) != -1;
}

CKIModule* CKIControlEngine::FindModule(int32 moduleId) const
{
    const auto found = m_StartedModules.find(moduleId);
    return found == m_StartedModules.end() ? nullptr : found->second;
}

// Players and the effect engine draw from separate counters, the effect one running downwards. The
// counter keeps the id handed out and not the one after it, so the same id is returned again until
// a module is registered under it. Register a module before asking for the next id.
int32 CKIControlEngine::NewModuleID(int32 player)
{
    auto taken = [&](int32 id) { return FindModule(id) != nullptr; };
    if (player == -1) {
        int32 id = m_ModuleIDGenerator2;
        // Wrapping goes to -2 and not to -1, because -1 is what the start functions return on
        // failure.
        while (taken(id))
            id = id == INT32_MIN ? -2 : id - 1;
        m_ModuleIDGenerator2 = id;
        return id;
    }
    int32 id = m_ModuleIDGenerator;
    // Wrapping goes to 1 and not to 0, because 0 in m_ParentID and m_ChildID means that there is
    // no such module.
    while (taken(id))
        id = id == INT32_MAX ? 1 : id + 1;
    m_ModuleIDGenerator = id;
    return id;
}

void CKIControlEngine::RegisterModule(CKIModule* module)
{
    // The first module registered under an id keeps it; a second one is ignored.
    if (module && !FindModule(module->m_ModuleID))
        m_StartedModules[module->m_ModuleID] = module;
}

void CKIControlEngine::UnregisterModule(int32 moduleId)
{
    m_StartedModules.erase(moduleId);
}

void CKIControlEngine::AttachModuleToObject(int32 hid, int32 moduleId)
{
    // Both 0 and -1 stand for no object, so modules started without one pass through here without
    // effect.
    if (hid == 0 || hid == -1)
        return;
    CHandle* object = GetHandleByHID(hid);
    if (object && !(object->m_Status == CHandle::STATUS_REMOVAL_PENDING))
        object->m_KIModules.push_back(moduleId);
}

void CKIControlEngine::DetachModuleFromObject(int32 hid, int32 moduleId)
{
    if (hid == 0 || hid == -1)
        return;
    CHandle* object = GetHandleByHID(hid);
    if (!object || (object->m_Status == CHandle::STATUS_REMOVAL_PENDING))
        return;
    // Removes one entry for the id, and does nothing if there is none.
    const auto found = std::find(object->m_KIModules.begin(), object->m_KIModules.end(), moduleId);
    if (found != object->m_KIModules.end())
        object->m_KIModules.erase(found);
}

CKIModule* CKIControlEngine::AllocateModule()
{
    return m_ModulePool.Allocate();
}

// Stops the module if that has not happened yet and gives it back to the pool, after which the
// pointer must not be used. A module that is already stopped is neither logged nor stopped again.
void CKIControlEngine::ReleaseModule(CKIModule* module)
{
    if (!module)
        return;
    if (!module->IsStopped()) {
        const char* name = module->GetModule() ? module->GetModule()->GetModuleName().GetString() : "";
        const std::vector<int32>* stack = module->GetStack();
        // Only a module that ran to its end has a result on its stack.
        if (!module->GetCurrent())
            CLogger::GetInstance()->Printf("AI", "Modules", "End", "player %d module %s id %d: ended with %d",
                                           module->GetPlayerID(), name, module->m_ModuleID,
                                           stack && !stack->empty() ? stack->back() : 0);
        else
            CLogger::GetInstance()->Printf("AI", "Modules", "End", "player %d module %s id %d: stopped",
                                           module->GetPlayerID(), name, module->m_ModuleID);
        module->Stop();
    }
    m_ModulePool.Free(module);
}

// Skips the stop and the log entry of ReleaseModule. CSavedModule uses it for a module whose read
// failed and which therefore never ran.
void CKIControlEngine::FreeModuleObject(CKIModule* module)
{
    if (module)
        m_ModulePool.Free(module);
}

// Keeps one pool per array length. FreeIntArray must be given the same length, or the array ends
// up in a pool that hands it out for a different size.
int32* CKIControlEngine::AllocateIntArray(int32 length)
{
    if (length <= 0)
        return nullptr;
    auto& pool = m_ArrayPools[length];
    if (!pool)
        pool = std::make_unique<CFreeingObjectArrayPool<int32>>(length);
    return pool->Allocate();
}

void CKIControlEngine::FreeIntArray(int32 length, int32* array)
{
    if (!array || length <= 0)
        return;
    auto& pool = m_ArrayPools[length];
    if (!pool)
        pool = std::make_unique<CFreeingObjectArrayPool<int32>>(length);
    pool->Free(array);
}

void CKIControlEngine::ReleaseModulesOfEngine(CKIModuleEngine* engine)
{
    // The ids are collected first because a release can change the table. Each is looked up again,
    // so a module that went along with an earlier one is passed over.
    std::vector<int32> ids;
    for (const auto& [id, module] : m_StartedModules)
        if (module && module->GetEngine() == engine)
            ids.push_back(id);
    for (int32 id : ids)
        if (CKIModule* module = FindModule(id))
            ReleaseModule(module);
}

bool CKIControlEngine::InterruptModule(int32 moduleId, int32 reason)
{
    CKIModule* module = FindModule(moduleId);
    if (!module)
        return false;
    // A script can opt out of this one reason by its meta tag; interrupts for other reasons still
    // reach it. The caller cannot tell this refusal from an unknown id, as both give false.
    if (reason == kInterruptGUIDChange && module->GetModule() &&
        module->GetModule()->HasMetaTag(CCSLModule::META_NO_INTERRUPT_ON_GUID_CHANGE))
        return false;
    return module->Interrupt(reason);
}

bool CKIControlEngine::IsModuleInterruptable(int32 moduleId) const
{
    CKIModule* module = FindModule(moduleId);
    if (!module)
        return false;
    return (module->GetModule() && module->GetModule()->IsInterruptable()) || module->IsInInterruptableFunction();
}

namespace
{
// The script name of a start text: up to the first "(" (all of it when there
// is none or it comes first), normalised.
CZQString ScriptNameOfCall(const char* text)
{
    std::string call = text ? text : "";
    const size_t open = call.find('(');
    if (open != std::string::npos && open != 0)
        call.erase(open);
    CZQString name(call.c_str());
    // ReloadModule normalises its names in the same way, so both look for the same spelling in the
    // module table.
    CapitalizeFirstLetter(name);
    return name;
}
} // namespace

bool CKIControlEngine::HasStartOnGUIDChange(const char* text)
{
    const CCSLModule* script = GetModule(ScriptNameOfCall(text));
    return script && script->HasMetaTag(CCSLModule::META_START_ON_GUID_CHANGE);
}

bool CKIControlEngine::ShouldStartOnGUIDChange(const CHandle* object, const char* text)
{
    const CCSLModule* script = GetModule(ScriptNameOfCall(text));
    if (!script || !script->HasMetaTag(CCSLModule::META_START_ON_GUID_CHANGE_IF_NOT_RUNNING) || !object)
        return false;
    for (int32 id : object->m_KIModules) {
        const CKIModule* module = FindModule(id);
        // Scripts are compared by hash because a module still running on a replaced revision has a
        // different CCSLModule object. A module without a current position has ended and does not
        // prevent a new start.
        if (module && module->m_Module && module->m_Module->GetHash() == script->GetHash() && module->GetCurrent())
            return false;
    }
    return true;
}

void CKIControlEngine::WakeWaitingScripts(int32 hid)
{
    CHandle* object = GetHandleByHID(hid);
    if (!object)
        return;
    // Works on a copy of the ids and looks each one up again, since a woken module may change the
    // object's list or the table.
    const std::vector<int32> ids(object->m_KIModules.begin(), object->m_KIModules.end());
    for (int32 id : ids)
        if (CKIModule* module = FindModule(id))
            if (module->m_bWaiting)
                module->WakeUp(1, false);
}

// Wakes modules whose sleep event is no longer queued exactly once, as they could otherwise wait
// for an event that never comes.
void CKIControlEngine::WakeOrphanedModules()
{
    CEventManager* events = m_GameEngine ? m_GameEngine->GetEventManager() : nullptr;
    if (!events)
        return;
    std::vector<CKIModule*> orphans;
    for (const auto& [id, module] : m_StartedModules) {
        // Modules without a sleep event are passed over, as are ids with 5 in their low byte, for
        // example 0x305.
        if (!module || module->m_SleepEventID == -1 || (module->m_SleepEventID & 0xFF) == 5)
            continue;
        if (events->CountEventsWithId(module->m_SleepEventID) != 1)
            orphans.push_back(module);
    }
    // Waking waits until the walk over the table is finished, because it may change the table.
    for (CKIModule* module : orphans)
        module->WakeUp(0, false);
}

// Player -1 is mapped to the effect slot. The result is null if the slot has no engine or the
// engine has no API.
std::vector<int32>* CKIControlEngine::GetScriptArray(int32 player, int32 listId)
{
    CKIModuleEngine* engine = player >= -1 && player < kPlayerSlots ? m_Engines[player == -1 ? kEffectSlot : player]
                                                                     : nullptr;
    return engine && engine->GetAPI() ? engine->GetAPI()->GetList(listId) : nullptr;
}

namespace
{
// A module of the table in its savegame element: reading takes it from the
// current engine's pool.
struct CSavedModule {
    CKIModule* m_Module = nullptr;
    bool Serialize(CInOut& archive)
    {
        CKIControlEngine* control = CKIControlEngine::GetCurrent();
        // The module must come from the pool of the engine that is loading, because ReleaseModule
        // later gives it back there.
        if (archive.IsReading() && !m_Module && control)
            m_Module = control->AllocateModule();
        if (!m_Module)
            return false;
        if (!m_Module->Serialize(archive)) {
            // Only a module taken for reading is given back. When writing, it is borrowed from the
            // table of started modules and must stay.
            if (archive.IsReading() && control) {
                control->FreeModuleObject(m_Module);
                m_Module = nullptr;
            }
            return false;
        }
        return true;
    }
};
} // namespace

namespace
{
// A script module in its pointer element. A module whose own read fails is
// kept (its revision still counts); the merge decides what stays, and the
// failure is remembered: saved code that does not read is a damaged state.
struct CSavedScript {
    // Borrowed for writing; m_Read below owns what was read until Serialize of the engine moves it
    // on.
    CCSLModule* m_Written = nullptr;
    std::unique_ptr<CCSLModule> m_Read;
    bool m_Damaged = false;
    bool Serialize(CInOut& archive)
    {
        if (!archive.IsReading()) {
            bool hasValue = m_Written != nullptr;
            archive.SerializeBool("hasValue", hasValue);
            if (hasValue)
                m_Written->Serialize(archive);
            return true;
        }
        // Starts as true so that an element without the optional flag is still read as a module.
        bool hasValue = true;
        archive.SerializeBool("hasValue", hasValue, CInOut::OPTIONAL);
        if (!hasValue)
            return true;
        m_Read = std::make_unique<CCSLModule>();
        // The failure is recorded but the result stays true, so the remaining scripts are still
        // read and the engine can name the damaged ones.
        m_Damaged = !m_Read->Serialize(archive);
        return true;
    }
};
} // namespace

// All revisions of a script share the hash, so the revision is needed to pick one. The module
// stays owned by m_oldModules.
CCSLModule* CKIControlEngine::FindOldModule(int32 hash, int32 revision) const
{
    for (const auto& module : m_oldModules)
        if (module && module->GetHash() == hash && module->GetRevision() == revision)
            return module.get();
    return nullptr;
}

// The same sequence of members serves writing and reading, so its order is the format of the
// savegame. When reading, the scripts come first, then the engines, then the started modules. The
// result is false only for damaged script code, and is returned after everything has been read.
bool CKIControlEngine::Serialize(CInOut& archive)
{
    const bool reading = archive.IsReading();
    std::map<CZQString, CSavedScript> scripts;
    if (reading) {
        // The saved code replaces what the folder holds.
        std::vector<CZQString> names;
        for (const auto& [name, module] : GetModules())
            names.push_back(name);
        // The returned owner is not kept, so each module is destroyed at once. The names were
        // collected beforehand because taking a module out changes the table.
        for (const CZQString& name : names)
            TakeModule(name);
        m_ScriptsLoaded = false;
    } else {
        for (const auto& [name, module] : GetModules())
            scripts[name].m_Written = module.get();
    }
    archive.SerializeMapMember("CSLModules", scripts, 1);
    // Saved code that does not read back: the running modules were saved at
    // positions of that code, so the game cannot go on from this state.
    bool damaged = false;
    if (reading) {
        // Loading the folder first provides the scripts that the savegame does not contain; the
        // loop below then puts the saved ones in place of those with the same name.
        LoadScripts();
        for (auto& [name, saved] : scripts) {
            if (saved.m_Damaged) {
                CLogger::GetInstance()->Printf("KI", "Savegame", "Modules",
                                               "the stored code of module %s is damaged", name.GetString());
                damaged = true;
            }
            std::unique_ptr<CCSLModule> module = std::move(saved.m_Read);
            if (!module)
                continue;
            if (module->GetFilename().IsEmpty()) {
                // Never compiled when saved: only its revision goes on.
                CCSLModule* current = GetModule(name);
                if (module->GetRevision() > 1 && current)
                    current->SetRevision(module->GetRevision());
                continue;
            }
            // A module that was just read was built without a directory and needs this one before
            // it goes into the table.
            module->SetDir(this);
            TakeModule(name);
            PutModule(name, std::move(module));
        }
    }
    std::vector<CSavedScript> old;
    if (!reading)
        for (const auto& module : m_oldModules)
            old.push_back(CSavedScript{module.get(), nullptr});
    archive.SerializeNamedMember("m_oldModules", old, 1);
    if (reading)
        for (CSavedScript& saved : old) {
            if (saved.m_Damaged) {
                CLogger::GetInstance()->Printf("KI", "Savegame", "Modules",
                                               "the stored code of a replaced module revision is damaged");
                damaged = true;
            }
            if (saved.m_Read) {
                saved.m_Read->SetDir(this);
                m_oldModules.push_back(std::move(saved.m_Read));
            }
        }
    // When writing, these are copies of the slots' pointers. When reading, the list is emptied so
    // that the archive fills it with new engines.
    std::vector<CKIModuleEngine*> players(m_Engines, m_Engines + kPlayerSlots);
    if (reading)
        players.clear();
    archive.SerializeNamedMember("KIPlayerEngines", players, 1);
    CKIModuleEngine* effect = reading ? nullptr : m_Engines[kEffectSlot];
    archive.SerializeNamedMember("KIEffectEngine", effect, 1);
    if (reading) {
        for (int32 slot = 0; slot < kPlayerSlots && slot < static_cast<int32>(players.size()); ++slot) {
            // The saved state wins even where it holds no engine: the old one is deleted and the
            // slot becomes null. The effect slot below is instead kept when nothing was read for
            // it.
            delete m_Engines[slot];
            m_Engines[slot] = players[static_cast<size_t>(slot)];
        }
        if (effect) {
            delete m_Engines[kEffectSlot];
            m_Engines[kEffectSlot] = effect;
        }
        for (CKIModuleEngine* engine : m_Engines)
            if (engine)
                engine->SetControlEngine(this);
    }
    archive.SerializeInt("m_ModuleIDGenerator", m_ModuleIDGenerator, 1);
    archive.SerializeInt("m_ModuleIDGenerator2", m_ModuleIDGenerator2, 1);
    // The wrappers do not own their modules. When this map goes at the end, the modules that were
    // read stay alive in m_StartedModules.
    std::map<int32, std::unique_ptr<CSavedModule>> modules;
    if (!reading)
        for (const auto& [id, module] : m_StartedModules)
            if (module)
                modules[id] = std::make_unique<CSavedModule>(CSavedModule{module});
    archive.SerializeMapMember("StartedModules", modules, 1);
    if (reading) {
        for (auto& [id, saved] : modules)
            if (saved && saved->m_Module)
                m_StartedModules[id] = saved->m_Module;
        // A called module works on its caller's stack.
        for (auto& [id, module] : m_StartedModules) {
            if (module->m_ParentID == 0)
                continue;
            // This needs a second pass because a caller may stand after the module it called; the
            // root can be found only when all of them are in the table.
            CKIModule* root = module->GetRoot();
            if (root != module && root->GetStack())
                module->SetStack(root->GetStack());
            // Covers a module whose caller chain provided no stack.
            if (!module->GetStack())
                module->SetStack(CCSLMemoryPool::GetInstance()->Allocate());
        }
    }
    archive.SerializeInt("m_KiPaused", m_KiPaused, 1);
    std::map<int32, CZQString> strings;
    for (const auto& [hash, text] : m_ModuleStrings)
        strings[static_cast<int32>(hash)] = text;
    archive.SerializeMapMember("m_ModuleStrings", strings, 1);
    if (reading) {
        for (const auto& [hash, text] : strings)
            m_ModuleStrings[static_cast<uint32>(hash)] = text;
        // A script edited since the save goes on as a new revision.
        ReloadChangedModules();
        WatchScripts();
    }
    return !damaged;
}

// Carries out one message at once. The payload is limited to what really arrived: {1, 2, 57}
// announces two values but has one, so module 57 is woken with the default 1.
void CKIControlEngine::OnMessage(const int32* message, int32 count)
{
    if (!message || count < 1)
        return;
    ++m_MessageCount;
    m_LastMessage.assign(message, message + count);
    const int32 type = message[0];
    const int32 values = count >= 2 ? std::min(message[1], count - 2) : 0;
    const bool gamePaused = m_GameEngine && m_GameEngine->GetPauseState() != CGameEngine::PAUSE_RUNNING;
    switch (type) {
    case kWakeUp:
        if (values >= 1)
            if (CKIModule* module = FindModule(message[2]))
                module->WakeUp(values >= 2 ? message[3] : 1, false);
        break;
    case kWaitEnded:
        if (values >= 2)
            if (CKIModule* module = FindModule(message[2]))
                if (module->m_RunState != CKIModule::RUN_RUNNING && module->m_SleepEventID == message[3])
                    module->ConsumeSleepEvent();
        break;
    case kDebugBreak:
        // State 2 holds both the scripts and the game. If the game alone is resumed,
        // UpdatePauseState turns it into 1 and the scripts stay held.
        m_KiPaused = 2;
        if (m_GameEngine && !gamePaused)
            m_GameEngine->TogglePause();
        break;
    case kDebugContinue:
        // Lifts the hold on the scripts but not the game's pause; with 3, UpdatePauseState returns
        // to 0 when that pause ends.
        m_KiPaused = gamePaused ? 3 : 0;
        break;
    case kDebugPause:
        // TogglePause works in both directions, so the state is checked first; otherwise a second
        // pause message would resume the game.
        if (m_GameEngine && !gamePaused)
            m_GameEngine->TogglePause();
        break;
    case kDebugStep:
        StepDebuggedModule(false);
        break;
    case kDebugResume:
        if (m_GameEngine && gamePaused)
            m_GameEngine->TogglePause();
        break;
    case kDebugStepOver:
        StepDebuggedModule(true);
        break;
    case kDebuggerGone:
        m_DebuggedModule = -1;
        // Scripts must not stay held with no debugger left to continue them. If the game is still
        // paused, the next UpdatePauseState turns 0 into 3.
        m_KiPaused = 0;
        break;
    default:
        break;
    }
}

// Only queues a copy of the message; ApplyDebugMessages carries it out later. The length is the
// two leading words plus the announced values, so {1013, 0} is kept as two words.
void CKIControlEngine::OnMessage(int32, const int32* message)
{
    if (!message)
        return;
    // The channel's delivery keeps the word count within the message.
    const int32 words = message[0] == kDebuggerGone ? 2 : 2 + std::max(0, message[1]);
    std::lock_guard<std::mutex> lock(m_DebugLock);
    // A full queue drops the new message and keeps those already waiting.
    if (m_DebugMessages.size() >= kMaxQueuedDebugMessages)
        return;
    m_DebugMessages.emplace_back(message, message + words);
}

void CKIControlEngine::ApplyDebugMessages()
{
    std::vector<std::vector<int32>> messages;
    {
        // The lock is held for the swap alone, since a message may run script code. Messages that
        // arrive meanwhile wait for the next call.
        std::lock_guard<std::mutex> lock(m_DebugLock);
        messages.swap(m_DebugMessages);
    }
    for (const std::vector<int32>& message : messages)
        OnMessage(message.data(), static_cast<int32>(message.size()));
}

size_t CKIControlEngine::GetQueuedDebugMessageCount() const
{
    std::lock_guard<std::mutex> lock(m_DebugLock);
    return m_DebugMessages.size();
}

// Runs the debugged module directly, outside the engine's tick, which is held during a break. If
// the module ends in doing so, its caller is set going again before the module is released.
void CKIControlEngine::StepDebuggedModule(bool untilReturn)
{
    CKIModule* module = FindModule(m_DebuggedModule);
    if (!module)
        return;
    // Taken before the first tick, so that a return from the current function shows as a shallower
    // stack.
    const size_t depth = module->GetExecutionStack().size();
    const int32 line = module->GetCurrent() ? module->GetCurrent()->m_line : 0;
    bool ended = false;
    // Bounded like a tick-mode-0 tick.
    for (int32 step = 0; step < CKIModule::MAX_SLICES_UNTIL_SLEEP; ++step) {
        if (!module->Tick()) {
            ended = true;
            break;
        }
        if (!untilReturn)
            break;
        const int32 now = module->GetCurrent() ? module->GetCurrent()->m_line : 0;
        if (module->GetExecutionStack().size() < depth || now == line)
            break;
    }
    if (!ended)
        return;
    m_DebuggedModule = -1;
    if (module->m_ParentID != 0)
        if (CKIModule* caller = FindModule(module->m_ParentID)) {
            // The caller was waiting for this module. It must be freed before ReleaseModule, after
            // which the module's m_ParentID can no longer be read.
            caller->m_ChildID = 0;
            caller->m_RunState = CKIModule::RUN_RUNNING;
            CKIModule* outer = caller;
            bool whole = true;
            // Climbs to the outermost caller, whose m_ChildID names the module now running for the
            // chain. If A called B and B called C, the end of C lets B run and sets A's child to
            // B. If a link of the chain is not found, no outer module is changed.
            while (outer->m_ParentID != 0) {
                CKIModule* next = FindModule(outer->m_ParentID);
                if (!next) {
                    whole = false;
                    break;
                }
                outer = next;
            }
            if (whole && outer != caller)
                outer->m_ChildID = caller->m_ModuleID;
        }
    ReleaseModule(module);
}

// Adds up an estimate, not what was really allocated. A module with a stack and a separate backup
// stack, 3 variables and 2 local ones counts 92 + 4 * 5 = 112 bytes. The entries of the players'
// lists add 4 bytes each; lists of the effect engine are not counted.
int32 CKIControlEngine::GetMemoryUsage() const
{
    int32 bytes = 0;
    for (const auto& [id, module] : m_StartedModules) {
        if (!module)
            continue;
        bytes += 92;
        if (!module->GetStack())
            bytes += 4;
        if (!module->GetBackupStack() || module->GetBackupStack() == module->GetStack())
            bytes += 4;
        if (const CCSLModule* script = module->m_Module)
            bytes += 4 * (script->GetVarCount() + script->GetLocalVarCount());
    }
    for (int32 slot = 0; slot < kEffectSlot; ++slot) {
        const CKIAPI* api = m_Engines[slot] ? m_Engines[slot]->GetAPI() : nullptr;
        if (!api)
            continue;
        for (const auto& [listId, list] : api->GetLists())
            if (list)
                bytes += 4 * static_cast<int32>(list->size());
    }
    return bytes;
}

void CKIControlEngine::GetDebugInfo(std::vector<std::string>& lines) const
{
    char line[128];
    // The format must hold exactly one %d. The buffer is reused because each line is copied into
    // the list; longer text would be cut at 127 characters.
    auto add = [&](const char* format, int32 value) {
        std::snprintf(line, sizeof(line), format, value);
        lines.emplace_back(line);
    };
    add("Scripts loaded: %d", static_cast<int32>(GetModules().size()));
    add("Old Scripts: %d", static_cast<int32>(m_oldModules.size()));
    add("Modules running: %d", GetModuleCount());
    // Whole kilobytes, rounded down: 1023 bytes show as 0.
    add("Memory Usage (KB): %d", GetMemoryUsage() / 1024);
    for (int32 slot = 0; slot < kEffectSlot; ++slot) {
        const CKIModuleEngine* engine = m_Engines[slot];
        if (!engine)
            continue;
        // An empty line sets the block of each engine apart.
        lines.emplace_back();
        add("ModuleEngine %d:", slot);
        add("Running modules: %d", static_cast<int32>(engine->GetRunningModules().size()));
        if (engine->GetAPI())
            add("list count: %d", static_cast<int32>(engine->GetAPI()->GetLists().size()));
    }
}
