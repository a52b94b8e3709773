#pragma once
// A running instance of a compiled script module for one computer player or
// for the effect engine. It is the script executor's host: every variable
// access, native call, module call, interrupt and swap point of its code
// leaves the executor through one of the operations below. Modules live in
// the control engine's pool and are addressed by their module id; a call
// chain (a module that waits for the module it called) shares one value
// stack, owned by the chain's root, and only the root is in its engine's
// running list.

#include "csl/CSLExecutor.h"
#include "csl/CSLTransfer.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CCSLModule;
class CInOut;
class CKIControlEngine;
class CKIModuleEngine;

class CKIModule : public CCSLExecutor {
public:
    enum ERunState : int32 { RUN_ASLEEP = 0, RUN_WOKEN = 1, RUN_RUNNING = 2 };
    // Slices a tick-mode-0 module may run in one tick (the counter runs to -10000).
    static constexpr int32 MAX_SLICES_UNTIL_SLEEP = 10001;

    CKIModule() { UseCellVariables(); }
    ~CKIModule() override;

    // Host operations.
    void AssignVariable(int32 kind, int32 variableId, int32 value) override;
    int32 GetArrayElement(int32 variableId, int32 index) override;
    int32 GetVariable(int32 variableId) override;
    int32 GetVariableReference(int32 variableId) override;
    void SetGlobal(int32 globalId, int32 value) override;
    int32 GetGlobal(int32 globalId, bool variable) override;
    void EnterFunction(int32 functionIndex) override;
    void CallAPI(int32 id, int32 argumentCount, bool setForm) override;
    bool CallModule(int32 moduleHash, bool detached) override;
    bool Interrupt(int32 value) override;
    void SwapPoint() override;
    CCSLModule* GetModule() override { return m_Module; }
    int32 GetLocalValue(int32 slot, int32 offset) override;
    void SetVariables(CCSLTransferState& state) override;

    // Fills a pooled module; false (module pointer null) when the script does
    // not compile or the stack holds too few parameters. The id is taken and
    // registered either way.
    bool StartModule(CCSLModule* module, CKIModuleEngine* engine, std::vector<int32>* parameters, CKIModule* parent,
                     int32 hid);
    // One game tick; false when the module has ended.
    bool Tick();
    // Ends the module and gives back what it holds (arrays, children, a root's
    // stack, its table entry, sleep event, object link and list entry).
    void Stop();
    void Sleep(int32 eventId);
    void WaitForGoto();
    void WakeUp(int32 value, bool cancelEvent);
    void ConsumeSleepEvent();
    void SetHID(int32 hid);
    int32 GetIslandID();
    // The text recorded under the hash in the script directory.
    bool GetModuleString(int32 hash, std::string& out) const;
    bool Serialize(CInOut& archive);

    // The move to a newer revision at a swap point. A temporary module of the
    // new revision: no id, not registered, on no object and in no list.
    void InitForTransfer(CCSLModule* module, CKIModuleEngine* engine);
    // From this (running) module to the temporary one; the caller owns it.
    CCSLTransferExecutor* CreateTransferExecutor(CKIModule* temporary);
    // The new revision's recorded swap-point frames.
    void TakeSwapState();
    // Module, position, frames, value stack, function level and both
    // variable arrays change places; everything else stays.
    static void ExchangeState(CKIModule& running, CKIModule& temporary);

    CKIModuleEngine* GetEngine() const { return m_Engine; }
    CKIControlEngine* GetControlEngine() const;
    int32 GetPlayerID() const;
    bool IsStopped() const { return m_Stopped; }
    // The root of the call chain (this module when it has no parent).
    CKIModule* GetRoot();

    int32 m_ModuleID = 0;
    CCSLModule* m_Module = nullptr;
    CKIModuleEngine* m_Engine = nullptr;
    int32 m_ParentID = 0;
    int32 m_ChildID = 0;
    // The module's own object; -1 for none.
    int32 m_HID = -1;
    int32 m_RunState = RUN_RUNNING;
    int32 m_WakeUpWith = 0;
    int32 m_TickMode = 1;
    int32 m_SleepEventID = -1;
    // The module's island; -1 until computed from its object.
    int32 m_IslandID = -1;
    // Set while the module waits for the end of a walk it sent.
    bool m_bWaiting = false;
    bool m_Stopped = true;

    // A variable reference a native was handed (the executor's checked
    // handle): false, and nothing written or read, for one that does not
    // name a variable of this module.
    bool WriteVariable(int32 reference, int32 value);
    bool ReadVariable(int32 reference, int32& value) const;
    // The text of a string constant's hash; null when the directory has none.
    const char* GetString(int32 id);

private:
    CKIModule* Find(int32 moduleId) const;
    // Every run member as a fresh module has them.
    void Reset(CCSLModule* module, CKIModuleEngine* engine, CKIModule* parent, int32 hid, std::vector<int32>* stack);
    // The code's start and the zeroed variable arrays of the module.
    void TakeCode(CCSLModule* module);
    std::string m_StringBuffer;
};

// Runs the patch functions of a move; of the natives only "_setScriptHID"
// and "_tick" act, on the new instance and then on the old one.
class CKITransferExecutor : public CCSLTransferExecutor {
public:
    CKITransferExecutor(CKIModule* running, CKIModule* temporary)
        : CCSLTransferExecutor(running, temporary), m_Running(running), m_Temporary(temporary)
    {
    }
    void CallAPI(int32 id, int32 argumentCount, bool setForm) override;

private:
    CKIModule* m_Running;
    CKIModule* m_Temporary;
};
