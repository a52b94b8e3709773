#include "Game/KIEngine/KIModule.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/EventManager.h"
#include "Game/Handle.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModuleEngine.h"
#include "csl/CSLApi.h"
#include "csl/CSLMemoryPool.h"
#include "csl/CSLModule.h"
#include "csl/CSLTransfer.h"
#include "csl/CSLTypes.h"
#include "engine/base/InOut.h"

#include <algorithm>

namespace
{
CEventManager* Events(CKIControlEngine* control)
{
    CGameEngine* game = control ? control->GetGameEngine() : nullptr;
    return game ? game->GetEventManager() : nullptr;
}
} // namespace

CKIModule::~CKIModule()
{
    if (!m_Stopped)
        Stop();
}

CKIControlEngine* CKIModule::GetControlEngine() const
{
    return m_Engine ? m_Engine->GetControlEngine() : nullptr;
}

int32 CKIModule::GetPlayerID() const
{
    return m_Engine ? m_Engine->GetPlayerID() : -1;
}

CKIModule* CKIModule::Find(int32 moduleId) const
{
    CKIControlEngine* control = GetControlEngine();
    return control ? control->FindModule(moduleId) : nullptr;
}

CKIModule* CKIModule::GetRoot()
{
    CKIModule* module = this;
    // A chain is short; the bound only guards against a damaged one.
    for (int32 guard = 0; module->m_ParentID != 0 && guard < 100000; ++guard) {
        CKIModule* parent = module->Find(module->m_ParentID);
        if (!parent)
            break;
        module = parent;
    }
    return module;
}

// Host operations.

void CKIModule::AssignVariable(int32 kind, int32 variableId, int32 value)
{
    AssignVariableCell(kind, variableId, value);
}

int32 CKIModule::GetArrayElement(int32 variableId, int32 index)
{
    return ReadArrayElement(variableId, index);
}

int32 CKIModule::GetVariable(int32 variableId)
{
    return ReadVariableCell(variableId);
}

int32 CKIModule::GetVariableReference(int32 variableId)
{
    return MakeVariableReference(variableId);
}

void CKIModule::SetGlobal(int32 globalId, int32 value)
{
    if (CKIControlEngine* control = GetControlEngine())
        if (API* global = control->GetGlobal(globalId))
            global->Value = value;
}

int32 CKIModule::GetGlobal(int32 globalId, bool variable)
{
    CKIControlEngine* control = GetControlEngine();
    if (!control)
        return 0;
    if (variable) {
        API* global = control->GetGlobal(globalId);
        return global ? global->Value : 0;
    }
    API function;
    return control->GetAPIFunction(globalId, function) ? function.Value : 0;
}

void CKIModule::EnterFunction(int32 functionIndex)
{
    if (!m_Module || functionIndex < 0 || functionIndex >= static_cast<int32>(m_Module->GetFunctionData().size())) {
        SetCurrent(nullptr, 0);
        Push(0);
        return;
    }
    GpeExecutable* root = m_Module->GetFunctionRoot(functionIndex);
    SetCurrent(root, 0);
    if (!root)
        Push(0);
    m_curFunctionLevel = m_curFunctionLevel + 1 < 0 ? 0 : m_curFunctionLevel + 1;
    // Only a variable's first cell is cleared; further elements of a local
    // array keep their values.
    for (const auto& [name, slot] : m_Module->GetFunctionData()[static_cast<size_t>(functionIndex)].m_LocalVars)
        if (int32* cell = m_LocalVarValues.GetCell(slot))
            *cell = 0;
}

void CKIModule::CallAPI(int32 id, int32 argumentCount, bool setForm)
{
    std::vector<int32>* stack = GetStack();
    if (!stack)
        return;
    // The object's HID of the set form lies below the arguments.
    const int32 arguments = setForm && argumentCount > 0 ? argumentCount - 1 : argumentCount;
    CKIAPI::Dispatch(m_Engine ? m_Engine->GetAPI() : nullptr, this, id, arguments, setForm, *stack);
}

bool CKIModule::CallModule(int32 moduleHash, bool detached)
{
    CKIControlEngine* control = GetControlEngine();
    CZQString name;
    if (!control || !control->GetModuleNameByHash(static_cast<uint32>(moduleHash), name))
        return false;
    CKIModuleEngine* engine = m_Engine;
    // An object's module works for the object's owner.
    if (m_HID != -1 && GetPlayerID() != -1)
        if (CHandle* object = GetHandleByHID(m_HID))
            if (object->m_PlayerID >= 0 && object->m_PlayerID < CKIControlEngine::kPlayerSlots)
                if (CKIModuleEngine* owner = control->GetModuleEngine(object->m_PlayerID))
                    engine = owner;
    const int32 id = engine->StartNewModule(name.GetString(), GetStack(), detached ? nullptr : this, m_HID);
    CKIControlEngine::LogModuleStart(engine->GetPlayerID(), name.GetString(), id);
    if (id == -1)
        return false;
    if (CKIModule* callee = control->FindModule(id)) {
        const int32 island = GetIslandID();
        callee->m_IslandID = island;
    }
    return true;
}

bool CKIModule::Interrupt(int32 value)
{
    if (m_ChildID != 0)
        return false;
    if (m_Module && m_Module->IsInterruptable()) {
        SetCurrent(nullptr, 0);
    } else if (!CCSLExecutor::Interrupt(0)) {
        return false;
    }
    WakeUp(value, true);
    return true;
}

void CKIModule::SwapPoint()
{
    if (CKIControlEngine* control = GetControlEngine())
        control->UpdateModuleToNewestRevision(this);
}

void CKIModule::InitForTransfer(CCSLModule* module, CKIModuleEngine* engine)
{
    Reset(module, engine, nullptr, -1, CCSLMemoryPool::GetInstance()->Allocate());
    if (!module || !module->Load(false) || !module->IsCompiled()) {
        m_Module = nullptr;
        return;
    }
    TakeCode(module);
}

void CKIModule::Reset(CCSLModule* module, CKIModuleEngine* engine, CKIModule* parent, int32 hid,
                      std::vector<int32>* stack)
{
    m_Module = module;
    m_Engine = engine;
    m_HID = hid;
    m_ParentID = parent ? parent->m_ModuleID : 0;
    m_IslandID = parent ? parent->GetIslandID() : -1;
    m_RunState = RUN_RUNNING;
    m_ChildID = 0;
    m_SleepEventID = -1;
    m_bWaiting = false;
    m_Stopped = false;
    m_curFunctionLevel = -1;
    SetBackupStack(nullptr);
    m_WakeUpWith = 0;
    m_ModuleID = 0;
    SetStack(stack);
    ExecutionStack().clear();
    ArgumentMarks().clear();
    m_TickMode = engine && engine->GetPlayerID() != -1 && hid == -1 ? 1 : 0;
}

void CKIModule::TakeCode(CCSLModule* module)
{
    CKIControlEngine* control = GetControlEngine();
    SetCurrent(module->GetCode(), 0);
    if (!module->GetCode())
        Push(0);
    const int32 vars = module->GetVarCount();
    const int32 locals = module->GetLocalVarCount();
    int32* varArray = control ? control->AllocateIntArray(vars) : nullptr;
    int32* localArray = control ? control->AllocateIntArray(locals) : nullptr;
    if (varArray)
        std::fill(varArray, varArray + vars, 0);
    if (localArray)
        std::fill(localArray, localArray + locals, 0);
    SetVariableStorage(varArray, varArray ? vars : 0);
    SetLocalVariableStorage(localArray, localArray ? locals : 0);
}

CCSLTransferExecutor* CKIModule::CreateTransferExecutor(CKIModule* temporary)
{
    return new CKITransferExecutor(this, temporary);
}

void CKIModule::TakeSwapState()
{
    if (!m_Module || !m_Module->HasSwapState())
        return;
    const CCSLSwapState& state = m_Module->GetSwapState();
    ExecutionStack() = state.m_ExecutionStack;
    SetCurrent(state.m_Position.m_pCode, state.m_Position.m_Processed);
    m_curFunctionLevel = static_cast<int32>(state.m_FunctionStack.size()) - 1;
}

void CKIModule::ExchangeState(CKIModule& running, CKIModule& temporary)
{
    std::swap(running.m_Module, temporary.m_Module);
    const CCSLCodePosition position = running.GetState();
    running.SetCurrent(temporary.GetCurrent(), temporary.GetPhase());
    temporary.SetCurrent(position.m_pCode, position.m_Processed);
    std::swap(running.ExecutionStack(), temporary.ExecutionStack());
    std::vector<int32>* stack = running.GetStack();
    running.SetStack(temporary.GetStack());
    temporary.SetStack(stack);
    std::swap(running.m_curFunctionLevel, temporary.m_curFunctionLevel);
    int32* vars = running.m_VarValues.GetValues();
    const int32 varCount = running.m_VarValues.GetCount();
    int32* locals = running.m_LocalVarValues.GetValues();
    const int32 localCount = running.m_LocalVarValues.GetCount();
    running.SetVariableStorage(temporary.m_VarValues.GetValues(), temporary.m_VarValues.GetCount());
    running.SetLocalVariableStorage(temporary.m_LocalVarValues.GetValues(), temporary.m_LocalVarValues.GetCount());
    temporary.SetVariableStorage(vars, varCount);
    temporary.SetLocalVariableStorage(locals, localCount);
}

void CKITransferExecutor::CallAPI(int32 id, int32, bool)
{
    constexpr int32 kSetScriptHID = 0x2071CA;
    constexpr int32 kTick = 0x21F17B;
    if (id != kSetScriptHID && id != kTick)
        return;
    const int32 value = Pop();
    for (CKIModule* module : {m_Temporary, m_Running}) {
        if (id == kSetScriptHID)
            module->SetHID(value);
        else
            module->m_TickMode = value;
    }
    Push(1);
}

int32 CKIModule::GetLocalValue(int32 slot, int32 offset)
{
    return ReadLocalValue(slot, offset);
}

void CKIModule::SetVariables(CCSLTransferState& state)
{
    if (!m_Module)
        return;
    for (const auto& [function, variables] : state.m_Values) {
        const bool global = function == CZQString(CSL_TRANSFER_GLOBAL);
        const int32 index = global ? -1 : m_Module->GetFunctionIndex(function);
        if (!global && index < 0)
            continue;
        for (const auto& [name, values] : variables) {
            const int32 id = m_Module->GetVariableId(name, index, true);
            if (id == -1)
                continue;
            const int32 size = m_Module->GetArraySizeById(id, index);
            for (int32 i = 0; i < size && i < static_cast<int32>(values.size()); ++i) {
                const CCSLVariableStorage& storage = id >= 0 ? m_VarValues : m_LocalVarValues;
                if (int32* cell = storage.GetCell((id >= 0 ? id : -id - 2) + i))
                    *cell = values[static_cast<size_t>(i)];
            }
        }
    }
}

// Module operations.

bool CKIModule::StartModule(CCSLModule* module, CKIModuleEngine* engine, std::vector<int32>* parameters,
                            CKIModule* parent, int32 hid)
{
    CKIControlEngine* control = engine ? engine->GetControlEngine() : nullptr;
    Reset(module, engine, parent, hid, parameters);

    const bool compiled = module && module->Load(false) && module->IsCompiled();
    const int32 needed = compiled ? module->GetParameterCount() : 0;
    if (!compiled || !parameters || static_cast<int32>(parameters->size()) < needed) {
        m_Module = nullptr;
    } else {
        TakeCode(module);
    }
    if (control) {
        m_ModuleID = control->NewModuleID(GetPlayerID());
        control->RegisterModule(this);
        if (hid != -1 && GetPlayerID() != -1)
            control->AttachModuleToObject(hid, m_ModuleID);
    }
    return m_Module != nullptr;
}

bool CKIModule::Tick()
{
    if (!m_Module)
        return false;
    int32 slices = m_TickMode;
    const int32 mode = m_TickMode;
    CKIControlEngine* control = GetControlEngine();
    for (;;) {
        if (m_ChildID != 0) {
            CKIModule* child = Find(m_ChildID);
            if (!child) {
                m_ChildID = 0;
            } else {
                if (child->Tick())
                    return true;
                // The callee ended: its caller runs again.
                m_ChildID = child->m_ParentID;
                if (CKIModule* caller = Find(m_ChildID)) {
                    caller->m_ChildID = 0;
                    caller->m_RunState = RUN_RUNNING;
                } else {
                    m_ChildID = 0;
                }
                if (control)
                    control->ReleaseModule(child);
                return true;
            }
        }
        if (m_RunState == RUN_ASLEEP)
            WakeUp(1, true);
        if (m_RunState != RUN_RUNNING) {
            m_RunState = RUN_RUNNING;
            // A sleeping call returns its wake-up value.
            if (std::vector<int32>* stack = GetStack()) {
                if (stack->empty())
                    stack->push_back(m_WakeUpWith);
                else
                    stack->back() = m_WakeUpWith;
            }
        }
        const bool alive = Run();
        --slices;
        const int32 pause = control ? control->GetPauseState() : 0;
        if (slices == 0 || m_RunState != RUN_RUNNING || !alive || pause == 1 || pause == 2 || m_TickMode != mode)
            return alive;
        if (slices < -10000) {
            m_TickMode = 1;
            return alive;
        }
    }
}

void CKIModule::Stop()
{
    CKIControlEngine* control = GetControlEngine();
    if (control && m_Module) {
        control->FreeIntArray(m_Module->GetVarCount(), m_VarValues.GetValues());
        control->FreeIntArray(m_Module->GetLocalVarCount(), m_LocalVarValues.GetValues());
    }
    SetVariableStorage(nullptr, 0);
    SetLocalVariableStorage(nullptr, 0);
    if (m_ChildID != 0 && control) {
        int32 id = m_ChildID;
        // Stops the chain from the innermost callee back up to this module.
        for (int32 guard = 0; id != 0 && id != m_ModuleID && guard < 100000; ++guard) {
            CKIModule* module = control->FindModule(id);
            if (!module)
                break;
            id = module->m_ParentID;
            module->m_ChildID = 0;
            module->m_RunState = RUN_RUNNING;
            control->ReleaseModule(module);
        }
    }
    m_ChildID = 0;
    if (m_ParentID == 0 && GetStack()) {
        CCSLMemoryPool::GetInstance()->Free(GetStack());
    }
    SetStack(nullptr);
    if (std::vector<int32>* backup = GetBackupStack()) {
        CCSLMemoryPool::GetInstance()->Free(backup);
        SetBackupStack(nullptr);
    }
    ExecutionStack().clear();
    if (m_ModuleID != 0 && control)
        control->UnregisterModule(m_ModuleID);
    if (control && !control->IsShuttingDown()) {
        if (m_SleepEventID != -1) {
            if (CEventManager* events = Events(control))
                events->CancelEvent(m_SleepEventID);
            m_SleepEventID = -1;
        }
        if (GetPlayerID() != -1 && m_HID != -1)
            control->DetachModuleFromObject(m_HID, m_ModuleID);
        if (m_Engine)
            m_Engine->RemoveRunning(m_ModuleID);
    }
    ArgumentMarks().clear();
    SetCurrent(nullptr, 0);
    m_Stopped = true;
}

void CKIModule::Sleep(int32 eventId)
{
    if (m_ParentID != 0) {
        if (CKIModule* parent = Find(m_ParentID))
            parent->Sleep(eventId);
        m_RunState = RUN_ASLEEP;
        m_SleepEventID = eventId;
        return;
    }
    if (m_RunState != RUN_ASLEEP && m_Engine)
        m_Engine->RemoveRunning(m_ModuleID);
    m_RunState = RUN_ASLEEP;
    m_SleepEventID = eventId;
}

void CKIModule::WaitForGoto()
{
    m_bWaiting = true;
    Sleep(-1);
}

void CKIModule::WakeUp(int32 value, bool cancelEvent)
{
    if (m_ParentID != 0) {
        if (CKIModule* parent = Find(m_ParentID))
            parent->WakeUp(value, cancelEvent);
        m_RunState = RUN_WOKEN;
        m_WakeUpWith = value;
        m_bWaiting = false;
        m_SleepEventID = -1;
        return;
    }
    if (m_RunState != RUN_ASLEEP) {
        m_WakeUpWith = value;
        return;
    }
    if (m_Engine)
        m_Engine->RunningModules().push_back(m_ModuleID);
    m_WakeUpWith = value;
    m_RunState = RUN_WOKEN;
    const int32 old = m_SleepEventID;
    m_SleepEventID = -1;
    if (cancelEvent && old != -1)
        if (CEventManager* events = Events(GetControlEngine()))
            events->CancelEvent(old);
    m_bWaiting = false;
}

void CKIModule::ConsumeSleepEvent()
{
    // A wait for an ambient event ends by its time-out: the awaited entry
    // goes too (its grid event is timed out), so no unit is handed to a
    // module that gave up waiting.
    if (CEventManager* events = Events(GetControlEngine())) {
        if ((m_SleepEventID & 0xFF) == CEventManager::KIND_FEEDBACK)
            events->RemoveFeedbackEvent(m_SleepEventID, false);
        else
            events->RemoveModuleSleepEvent(m_SleepEventID);
    }
    WakeUp(0, false);
    m_SleepEventID = -1;
}

void CKIModule::SetHID(int32 hid)
{
    CKIControlEngine* control = GetControlEngine();
    if (control && GetPlayerID() != -1) {
        control->DetachModuleFromObject(m_HID, m_ModuleID);
        control->AttachModuleToObject(hid, m_ModuleID);
    }
    m_HID = hid;
}

int32 CKIModule::GetIslandID()
{
    if (m_IslandID == -1 && m_HID != -1)
        if (CHandle* object = GetHandleByHID(m_HID))
            m_IslandID = object->GetIslandID();
    return m_IslandID;
}

bool CKIModule::GetModuleString(int32 hash, std::string& out) const
{
    CKIControlEngine* control = GetControlEngine();
    if (!control)
        return false;
    const auto found = control->m_ModuleStrings.find(static_cast<uint32>(hash));
    if (found == control->m_ModuleStrings.end())
        return false;
    out = found->second.GetString();
    return true;
}

bool CKIModule::WriteVariable(int32 reference, int32 value)
{
    int32* cell = ResolveReference(reference);
    if (!cell)
        return false;
    *cell = value;
    return true;
}

bool CKIModule::ReadVariable(int32 reference, int32& value) const
{
    const int32* cell = ResolveReference(reference);
    if (!cell)
        return false;
    value = *cell;
    return true;
}

const char* CKIModule::GetString(int32 id)
{
    return GetModuleString(id, m_StringBuffer) ? m_StringBuffer.c_str() : nullptr;
}

bool CKIModule::Serialize(CInOut& archive)
{
    const bool reading = archive.IsReading();
    CKIControlEngine* control = reading ? CKIControlEngine::GetCurrent() : GetControlEngine();
    CZQString name = m_Module ? m_Module->GetModuleName() : CZQString();
    archive.SerializeString("name", name, 1);
    archive.SerializeInt("hid", m_HID);
    archive.SerializeIntDefault("parent", m_ParentID, 0);
    int32 player = GetPlayerID();
    archive.SerializeIntDefault("playerID", player, 0);
    int32 revision = m_Module ? m_Module->GetRevision() : 0;
    archive.SerializeInt("Revision", revision);
    if (m_ParentID == 0) {
        if (reading && !GetStack())
            SetStack(CCSLMemoryPool::GetInstance()->Allocate());
        if (GetStack())
            archive.SerializeArrayMember("Stack", *GetStack(), 1);
    }
    if (reading) {
        m_Module = control ? control->GetModule(name) : nullptr;
        // A module saved on a replaced revision goes on running it.
        if (m_Module && m_Module->GetRevision() != revision)
            m_Module = control->FindOldModule(m_Module->GetHash(), revision);
        if (!m_Module || !m_Module->Load(false)) {
            m_Module = nullptr;
            return false;
        }
        m_Engine = control->GetModuleEngine(player < 0 ? CKIControlEngine::kEffectSlot : player);
    }
    if (!m_Module)
        return false;
    CCSLModule* previous = CCSLModule::SetCurrentModule(m_Module);
    archive.SerializeInt("m_ModuleID", m_ModuleID, 1);
    archive.SerializeIntDefault("m_IsRunning", m_RunState, 0);
    archive.SerializeIntDefault("m_TickMode", m_TickMode, 0);
    archive.SerializeIntDefault("m_SleepEventID", m_SleepEventID, -1);
    archive.SerializeIntDefault("m_WakeUpWith", m_WakeUpWith, 0);
    archive.SerializeByteDefault("m_IsWaitingForGoto", m_bWaiting, false);
    archive.SerializeIntDefault("m_Child", m_ChildID, 0);
    // Code positions as (function, offset, phase) words.
    std::vector<int32> state(3, 0);
    if (!reading)
        m_Module->EncodePosition(m_State, state.data());
    archive.SerializeArrayMember("m_BinState", state, 1);
    archive.SerializeInt("m_HID", m_HID, 1);
    archive.SerializeInt("m_IslandID", m_IslandID, 1);
    int32 frames = static_cast<int32>(m_ExecutionStack.size());
    archive.SerializeInt("binStackSize", frames, 1);
    std::vector<int32> stack;
    if (!reading)
        for (const CCSLCodePosition& frame : m_ExecutionStack) {
            int32 words[3];
            m_Module->EncodePosition(frame, words);
            stack.insert(stack.end(), words, words + 3);
        }
    archive.SerializeArrayMember("binExecutionStack", stack, 1);
    const int32 vars = m_Module->GetVarCount();
    const int32 locals = m_Module->GetLocalVarCount();
    if (reading) {
        if (state.size() == 3)
            m_State = m_Module->DecodePosition(state.data());
        m_ExecutionStack.clear();
        for (size_t i = 0; i + 3 <= stack.size() && static_cast<int32>(m_ExecutionStack.size()) < frames; i += 3)
            m_ExecutionStack.push_back(m_Module->DecodePosition(stack.data() + i));
        int32* varArray = control->AllocateIntArray(vars);
        int32* localArray = control->AllocateIntArray(locals);
        SetVariableStorage(varArray, varArray ? vars : 0);
        SetLocalVariableStorage(localArray, localArray ? locals : 0);
    }
    std::vector<int32> values(m_VarValues.GetValues(), m_VarValues.GetValues() + m_VarValues.GetCount());
    std::vector<int32> localValues(m_LocalVarValues.GetValues(),
                                   m_LocalVarValues.GetValues() + m_LocalVarValues.GetCount());
    archive.SerializeArrayMember("m_VarValues", values, 1);
    archive.SerializeArrayMember("m_LocalVarValues", localValues, 1);
    if (reading) {
        for (int32 i = 0; i < m_VarValues.GetCount(); ++i)
            *m_VarValues.GetCell(i) = i < static_cast<int32>(values.size()) ? values[static_cast<size_t>(i)] : 0;
        for (int32 i = 0; i < m_LocalVarValues.GetCount(); ++i)
            *m_LocalVarValues.GetCell(i) =
                i < static_cast<int32>(localValues.size()) ? localValues[static_cast<size_t>(i)] : 0;
    }
    if (GetBackupStack() || reading) {
        std::vector<int32> backup = GetBackupStack() ? *GetBackupStack() : std::vector<int32>();
        if (archive.SerializeArrayMember("m_BackupExpressionStack", backup, -1) && reading && !backup.empty()) {
            SetBackupStack(CCSLMemoryPool::GetInstance()->Allocate());
            *GetBackupStack() = backup;
        }
    }
    archive.SerializeInt("m_curFunctionLevel", m_curFunctionLevel, 1);
    if (!m_ExpressionCountStack.empty() || reading) {
        if (reading)
            m_ExpressionCountStack.clear();
        archive.SerializeArrayMember("m_ExpressionCountStack", m_ExpressionCountStack, -1);
    }
    CCSLModule::SetCurrentModule(previous);
    if (reading)
        m_Stopped = false;
    return true;
}
