/*
 * Starts, ticks and retires the script modules of one player, or of the effect engine when the
 * player id is -1. The instances stay in the control engine's pool; here only their ids are kept,
 * and each id is looked up again before use. StartNewModule finds a script and fills an instance,
 * then lists it or links it to its parent, and RunModules ticks the listed ones and releases those
 * that have ended. Both do nothing without a control engine, so a default-constructed engine needs
 * SetControlEngine first.
 */
#include "Game/KIEngine/KIModuleEngine.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "csl/CSLMemoryPool.h"
#include "csl/CSLModule.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"

#include <algorithm>
#include <cstdio>

CKIModuleEngine::CKIModuleEngine() : m_API(new CKIAPI()) {}

CKIModuleEngine::CKIModuleEngine(int32 playerId, CKIControlEngine* controlEngine, bool debugMode)
    : m_PlayerID(playerId), m_ControlEngine(controlEngine), m_DebugMode(debugMode), m_API(new CKIAPI(playerId))
{
}

CKIModuleEngine::~CKIModuleEngine()
{
    // A control engine that is already shutting down is not called back.
    if (m_ControlEngine && !m_ControlEngine->IsShuttingDown())
        m_ControlEngine->ReleaseModulesOfEngine(this);
    delete m_API;
}

bool CKIModuleEngine::Serialize(CInOut& archive)
{
    // The list goes through a plain vector in both directions, but is replaced only when reading.
    std::vector<int32> running(m_RunningModules.begin(), m_RunningModules.end());
    archive.SerializeArrayMember("m_RunningModules", running, 1);
    if (archive.IsReading())
        m_RunningModules.assign(running.begin(), running.end());
    archive.SerializeBool("m_DebugMode", m_DebugMode, 1);
    archive.SerializeInt("m_PlayerID", m_PlayerID, 1);
    return m_API->Serialize(archive);
}

void CKIModuleEngine::SetControlEngine(CKIControlEngine* controlEngine)
{
    m_ControlEngine = controlEngine;
    // The API takes the player id as it is now, so m_PlayerID must already be set or read from the
    // archive.
    m_API->SetPlayerID(m_PlayerID);
}

void CKIModuleEngine::RemoveRunning(int32 moduleId)
{
    const auto found = std::find(m_RunningModules.begin(), m_RunningModules.end(), moduleId);
    if (found != m_RunningModules.end())
        m_RunningModules.erase(found);
}

// Returns the new module's id, or -1 when nothing was started. With a parent the module joins that
// call chain instead of the running list.
int32 CKIModuleEngine::StartNewModule(const char* name, std::vector<int32>* parameters, CKIModule* parent, int32 hid)
{
    if (!m_ControlEngine || !name)
        return -1;
    CZQString moduleName(name);
    CCSLModule* module = m_ControlEngine->GetModule(moduleName);
    if (!module) {
        // Second try with a capital first letter, so "patrol" also finds "Patrol". The changed
        // spelling is kept for the search below.
        CapitalizeFirstLetter(moduleName);
        module = m_ControlEngine->GetModule(moduleName);
    }
    if (!module) {
        m_ControlEngine->FindModule(moduleName, module, true, false);
        if (!module)
            return -1;
    }
    // Compares script hashes on the object; when hid names no object, the limit does not apply.
    if (module->HasMetaTag(CCSLModule::META_ONLY_ONE_INSTANCE_PER_HANDLE))
        if (CHandle* object = GetHandleByHID(hid))
            for (int32 id : object->m_KIModules)
                if (CKIModule* other = m_ControlEngine->FindModule(id))
                    if (other->GetModule() && other->GetModule()->GetHash() == module->GetHash())
                        return -1;

    CKIModule* instance = m_ControlEngine->AllocateModule();
    if (!instance->StartModule(module, this, parameters, parent, hid)) {
        // The parameters stay the caller's.
        instance->SetStack(nullptr);
        m_ControlEngine->ReleaseModule(instance);
        return -1;
    }
    // Frame modules, and only they, run on the effect engine.
    if (module->IsFrameModule() != (m_PlayerID == -1)) {
        // Detached before the release, so that the caller's parameters do not go back with the
        // instance.
        instance->SetStack(nullptr);
        m_ControlEngine->ReleaseModule(instance);
        if (m_PlayerID == -1)
            return -1;
        std::vector<int32>* copy = CCSLMemoryPool::GetInstance()->Allocate();
        copy->reserve(20);
        copy->assign(parameters->begin(), parameters->end());
        // The other engine gets its own copy of the parameters and looks the script up again by
        // the original name. No parent is passed, so the caller is not linked to the new module.
        return m_ControlEngine->StartKIModule(-1, name, copy, hid);
    }
    const int32 id = instance->m_ModuleID;
    if (!parent) {
        m_RunningModules.push_back(id);
    } else {
        // The root points to the newest module of the chain: if A calls B and B calls C, A's child
        // is first B, then C, while B's child is C.
        parent->GetRoot()->m_ChildID = id;
        parent->m_ChildID = id;
    }
    return id;
}

void CKIModuleEngine::RunModules()
{
    if (!m_ControlEngine)
        return;
    // Only the entries present at entry; modules appended during the tick
    // wait for the next one.
    const std::vector<int32> entries(m_RunningModules.begin(), m_RunningModules.end());
    for (const int32 id : entries) {
        CKIModule* module = m_ControlEngine->FindModule(id);
        if (!module) {
            RemoveRunning(id);
            continue;
        }
        // Read again for each entry, since a tick may change it. States other than 0 and 3 end the
        // round for players, while the effect engine (-1) keeps ticking.
        const int32 pause = m_ControlEngine->GetPauseState();
        if (pause != 0 && pause != 3 && m_PlayerID != -1)
            return;
        // An entry that left the list during this tick (its module fell
        // asleep) is not ticked.
        if (std::find(m_RunningModules.begin(), m_RunningModules.end(), id) == m_RunningModules.end())
            continue;
        if (!module->Tick()) {
            // The debugger's selection is cleared before the instance returns to the pool.
            if (m_ControlEngine->GetDebuggedModule() == id)
                m_ControlEngine->SetDebuggedModule(-1);
            m_ControlEngine->ReleaseModule(module);
        }
    }
}

void CKIModuleEngine::GetDebugLines(std::vector<std::string>& lines) const
{
    // The effect engine (no player) serves no computer player.
    CAIComputer* computer = m_API && m_PlayerID >= 0 && m_PlayerID <= 29 ? m_API->GetAIComputer() : nullptr;
    if (!computer)
        return;
    lines.emplace_back("********** Bankbooks: ****************");
    for (int32 book = 0; book < CAIComputer::kBankbookCount; ++book) {
        const int32 value = computer->GetBankbook(book);
        if (value == 0)
            continue;
        char line[64];
        std::snprintf(line, sizeof(line), "%s : %d", BudgetCategoryToName(book), value);
        lines.emplace_back(line);
    }
    lines.emplace_back("**************************************");
    for (int32 goods = 7; goods <= 67; ++goods) {
        std::string line = computer->GetWareDebugLine(goods);
        if (!line.empty())
            lines.push_back(std::move(line));
    }
    lines.emplace_back("------------Building List Current Production------------");
    // Index -1 asks for the current production; the sorted entries from 0 follow below the
    // separator.
    lines.push_back(computer->GetProductionDebugText(-1));
    lines.emplace_back("-------------------------------------");
    const int32 entries = computer->m_RessourcenManager.GetSortedCount();
    for (int32 index = 0; index < entries; ++index)
        lines.push_back(computer->GetProductionDebugText(index));
}
