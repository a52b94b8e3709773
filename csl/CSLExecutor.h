#pragma once
// The state of one running script and the door through which its code
// reaches the outside. Code nodes advance it one step at a time; Run performs
// the steps of one source line per call, so a host can tick hundreds of
// scripts a little each game tick and interrupt or save them between calls.
// Everything that is not pure computation (variables, globals, natives,
// function entry, other modules, the swap point) goes through the virtual
// host operations, implemented by the AI module and the transfer executors.
//
// Unwinding (return, break, continue, Interrupt) keeps the function level,
// the argument marks and the spare value stack in step with the frames it
// drops, so a later call or return never sees the marks of an abandoned one.

#include "csl/CSLTypes.h"
#include "csl/CSLVariableStorage.h"
#include "csl/GpeExecutable.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CCSLModule;
class CCSLTransferState;

class CCSLExecutor {
public:
    // Steps one Run may take before it returns with its state kept; far more
    // than any real line needs, it only stops a one-line endless loop from
    // holding the game thread. The next Run continues where this one stopped.
    static constexpr int32 MAX_STEPS_PER_RUN = 1 << 20;
    // Room reserved on the fresh stack of a detached module start.
    static constexpr int32 DETACHED_STACK_RESERVE = 20;

    CCSLExecutor();
    virtual ~CCSLExecutor();
    CCSLExecutor(const CCSLExecutor&) = delete;
    CCSLExecutor& operator=(const CCSLExecutor&) = delete;

    // Host operations, in slot order.
    // kind is one of ECSLAssignKind; id -1 and local ids without a function frame are ignored.
    virtual void AssignVariable(int32 kind, int32 variableId, int32 value) = 0;
    // Element index of an array variable, read as GetVariable of the element's id.
    virtual int32 GetArrayElement(int32 variableId, int32 index) = 0;
    virtual int32 GetVariable(int32 variableId) = 0;
    // A handle through which a native function reads and writes the variable.
    virtual int32 GetVariableReference(int32 variableId) = 0;
    virtual void SetGlobal(int32 globalId, int32 value) = 0;
    virtual int32 GetGlobal(int32 globalId, bool variable) = 0;
    // Makes the function's root current at phase 0 and raises the function
    // level; the calling node has pushed its resume frame before.
    virtual void EnterFunction(int32 functionIndex) = 0;
    // Pops argumentCount arguments and pushes one result.
    virtual void CallAPI(int32 id, int32 argumentCount, bool setForm) = 0;
    // Starts the module with that name hash, handing over the value stack's
    // arguments. A detached start that answers true has taken over the value
    // stack (the fresh one the start node made); on false the executor gives
    // it back to the pool.
    virtual bool CallModule(int32 moduleHash, bool detached) = 0;
    // Abandons everything from the oldest interruptable function frame on;
    // its caller resumes with value as the function's result. False, with
    // nothing changed, when there is no such frame.
    virtual bool Interrupt(int32 value);
    virtual void SwapPoint() = 0;
    virtual CCSLModule* GetModule() = 0;
    // Local slot + offset; CSL_INVALID_VALUE for a negative offset or past the locals.
    virtual int32 GetLocalValue(int32 slot, int32 offset) = 0;
    virtual void SetVariables(CCSLTransferState& state) = 0;

    // Runs the steps of one source line; false when the script has ended.
    bool Run();
    // Unwinds for return (toLoop false) and for break and continue (toLoop
    // true) to the nearest qualifying frame on an earlier line; true when one
    // was found. Without one the last popped position stays current.
    bool PopFrames(bool toLoop);
    // PopFrames(false) of a return statement, inline when its function's
    // frame is on top (a return in the function's own statement list).
    [[gnu::always_inline]] void ReturnFromFunction()
    {
        if (!m_ExecutionStack.empty() && m_State.m_pCode) {
            const GpeExecutable* top = m_ExecutionStack.back().m_pCode;
            if (top && top->GetStepKind() == GpeExecutable::STEP_FUNCTION && top->m_line < m_State.m_pCode->m_line) {
                // The function's frame goes; the caller's saved position resumes.
                m_ExecutionStack.pop_back();
                PopFrame();
                return;
            }
        }
        PopFrames(false);
    }
    bool IsInInterruptableFunction() const;
    // Records where the arguments of a call begin; returns the stack size.
    [[gnu::always_inline]] int32 MarkArguments()
    {
        const int32 size = m_pStack ? static_cast<int32>(m_pStack->size()) : 0;
        m_ExpressionCountStack.push_back(size);
        return size;
    }
    // Values pushed since the last mark, which it drops; the whole stack without a mark.
    [[gnu::always_inline]] int32 ArgumentCount()
    {
        const int32 size = m_pStack ? static_cast<int32>(m_pStack->size()) : 0;
        if (m_ExpressionCountStack.empty())
            return size;
        const int32 mark = m_ExpressionCountStack.back();
        m_ExpressionCountStack.pop_back();
        return size > mark ? size - mark : 0;
    }

    // Position and frames.
    GpeExecutable* GetCurrent() const { return m_State.m_pCode; }
    int32 GetPhase() const { return m_State.m_Processed; }
    const CCSLCodePosition& GetState() const { return m_State; }
    // Positions are copied member by member: a step sets the phase just
    // before it pushes, and a whole-record copy reading that fresh store back
    // stalls the processor on every push.
    void SetCurrent(GpeExecutable* node, int32 phase = 0)
    {
        m_State.m_pCode = node;
        m_State.m_Processed = phase;
    }
    void SetPhase(int32 phase) { m_State.m_Processed = phase; }
    // Pushes the current node and phase.
    void PushFrame() { PushFrame(m_State.m_pCode, m_State.m_Processed); }
    void PushFrame(GpeExecutable* node, int32 phase)
    {
        CCSLCodePosition& frame = m_ExecutionStack.emplace_back();
        frame.m_pCode = node;
        frame.m_Processed = phase;
    }
    // The top frame becomes current; with none left the script has ended.
    void PopFrame()
    {
        if (m_ExecutionStack.empty()) {
            SetCurrent(nullptr, 0);
            return;
        }
        const CCSLCodePosition& top = m_ExecutionStack.back();
        SetCurrent(top.m_pCode, top.m_Processed);
        m_ExecutionStack.pop_back();
    }
    // Pushes (current, resumePhase) and makes child current at phase 0; a
    // missing child (only in a damaged tree) is skipped.
    void Descend(int32 resumePhase, GpeExecutable* child)
    {
        m_State.m_Processed = resumePhase;
        if (!child)
            return;
        PushFrame(m_State.m_pCode, resumePhase);
        SetCurrent(child, 0);
    }
    const std::vector<CCSLCodePosition>& GetExecutionStack() const { return m_ExecutionStack; }
    std::vector<CCSLCodePosition>& ExecutionStack() { return m_ExecutionStack; }
    void RequestStop() { m_bStop = true; }
    bool IsStopRequested() const { return m_bStop; }

    // Values. A pop from an empty stack gives -1.
    void Push(int32 value)
    {
        if (m_pStack)
            m_pStack->push_back(value);
    }
    int32 Pop()
    {
        if (!m_pStack || m_pStack->empty())
            return -1;
        int32 value = m_pStack->back();
        m_pStack->pop_back();
        return value;
    }
    bool HasValues() const { return m_pStack && !m_pStack->empty(); }
    std::vector<int32>* GetStack() const { return m_pStack; }
    // The host's value stack; the executor does not own it.
    void SetStack(std::vector<int32>* stack) { m_pStack = stack; }
    std::vector<int32>* GetBackupStack() const { return m_pBackupExpressionStack; }
    void SetBackupStack(std::vector<int32>* stack) { m_pBackupExpressionStack = stack; }
    const std::vector<int32>& GetArgumentMarks() const { return m_ExpressionCountStack; }
    std::vector<int32>& ArgumentMarks() { return m_ExpressionCountStack; }

    // A detached module start evaluates its arguments on a fresh pooled
    // stack; afterwards the stack put aside is the value stack again.
    void BeginDetachedArguments();
    void EndDetachedArguments(bool handedOver);

    // The local-function call nodes lower the level when a call returns.
    void LeaveFunction() { --m_curFunctionLevel; }

    // Variable storage and the id scheme the host operations build on:
    // module variable = slot (0 up), local = -(slot) - 2, -1 none.
    void SetVariableStorage(int32* values, int32 count) { m_VarValues.Bind(values, count); }
    void SetLocalVariableStorage(int32* values, int32 count) { m_LocalVarValues.Bind(values, count); }
    const CCSLVariableStorage& GetVariableStorage() const { return m_VarValues; }
    const CCSLVariableStorage& GetLocalVariableStorage() const { return m_LocalVarValues; }
    // The id of element index of the array whose first element has id.
    static int32 ElementId(int32 variableId, int32 index)
    {
        if (variableId == -1 || index < 0)
            return -1;
        const int64 id =
            variableId >= 0 ? static_cast<int64>(variableId) + index : static_cast<int64>(variableId) - index;
        return id > INT32_MAX || id < INT32_MIN ? -1 : static_cast<int32>(id);
    }
    // The variable's cell; null for -1, unknown ids, and locals without a function frame.
    [[gnu::always_inline]] int32* GetVariableCell(int32 variableId)
    {
        if (variableId >= 0)
            return m_VarValues.GetCell(variableId);
        if (variableId == -1 || m_curFunctionLevel < 0)
            return nullptr;
        const int64 slot = -static_cast<int64>(variableId) - 2;
        return slot > INT32_MAX ? nullptr : m_LocalVarValues.GetCell(static_cast<int32>(slot));
    }
    [[gnu::always_inline]] int32 ReadVariableCell(int32 variableId)
    {
        const int32* cell = GetVariableCell(variableId);
        return cell ? *cell : CSL_INVALID_VALUE;
    }
    void AssignVariableCell(int32 kind, int32 variableId, int32 value)
    {
        int32* cell = GetVariableCell(variableId);
        if (!cell)
            return;
        switch (kind) {
        case CSL_ASSIGN:
            *cell = value;
            break;
        case CSL_ASSIGN_ADD:
            *cell = CSLArithmetic::Add(*cell, value);
            break;
        case CSL_ASSIGN_SUB:
            *cell = CSLArithmetic::Sub(*cell, value);
            break;
        case CSL_ASSIGN_MUL:
            *cell = CSLArithmetic::Mul(*cell, value);
            break;
        case CSL_ASSIGN_DIV:
            *cell = CSLArithmetic::Div(*cell, value);
            break;
        case CSL_ASSIGN_INCREMENT:
            *cell = CSLArithmetic::Add(*cell, 1);
            break;
        case CSL_ASSIGN_DECREMENT:
            *cell = CSLArithmetic::Sub(*cell, 1);
            break;
        default:
            break;
        }
    }
    int32 ReadArrayElement(int32 variableId, int32 index);
    // The code nodes' variable reads and writes: straight to the cells for a
    // host that uses the executor's own cells, else through the host.
    [[gnu::always_inline]] int32 LoadVariable(int32 variableId)
    {
        return m_bCellVariables ? ReadVariableCell(variableId) : GetVariable(variableId);
    }
    int32 LoadElement(int32 variableId, int32 index)
    {
        if (!m_bCellVariables)
            return GetArrayElement(variableId, index);
        return index < 0 ? CSL_INVALID_VALUE : ReadVariableCell(ElementId(variableId, index));
    }
    void StoreVariable(int32 kind, int32 variableId, int32 value)
    {
        if (m_bCellVariables)
            AssignVariableCell(kind, variableId, value);
        else
            AssignVariable(kind, variableId, value);
    }
    // PopIntoVariables(&id, 1), inline for the one-parameter call.
    [[gnu::always_inline]] void PopIntoVariable(int32 id)
    {
        if (!m_bCellVariables || !m_pStack || m_pStack->empty()) {
            StoreVariable(CSL_ASSIGN, id, Pop());
            return;
        }
        if (int32* cell = GetVariableCell(id))
            *cell = m_pStack->back();
        m_pStack->pop_back();
    }
    // StoreVariable(CSL_ASSIGN, ids[k], Pop()) for k from count - 1 down to 0.
    void PopIntoVariables(const int32* ids, int32 count)
    {
        const int32 size = m_pStack ? static_cast<int32>(m_pStack->size()) : 0;
        if (!m_bCellVariables || size < count) {
            while (count > 0)
                StoreVariable(CSL_ASSIGN, ids[--count], Pop());
            return;
        }
        // The values straight from the stack, which then drops them at once.
        const int32* values = m_pStack->data() + (size - count);
        for (int32 k = count; k-- > 0;)
            if (int32* cell = GetVariableCell(ids[k]))
                *cell = values[k];
        m_pStack->resize(static_cast<size_t>(size - count));
    }
    int32 MakeVariableReference(int32 variableId);
    // The cell behind a reference of this executor's own storages, or null
    // for a handle of another storage, a stale one or anything else.
    int32* ResolveReference(int32 handle) const;
    // CSL_INVALID_VALUE, and no write, for a handle that does not resolve.
    int32 ReadReference(int32 handle) const;
    void WriteReference(int32 handle, int32 value) const;
    int32 ReadLocalValue(int32 slot, int32 offset) const;

    // -1 while no function frame exists.
    int32 m_curFunctionLevel = -1;

protected:
    // For a host whose AssignVariable, GetArrayElement and GetVariable are
    // AssignVariableCell, ReadArrayElement and ReadVariableCell: the code
    // nodes then reach the cells without a virtual call each.
    void UseCellVariables() { m_bCellVariables = true; }

    // The frame or current position is dropped without resuming: undo what
    // its node had pending (a raised function level, an argument mark, a
    // fresh stack of a detached start).
    void Abandon(const CCSLCodePosition& position)
    {
        // At phase 0 no node has anything pending.
        if (position.m_pCode && position.m_Processed > 0)
            AbandonPending(position);
    }
    void AbandonPending(const CCSLCodePosition& position);

    CCSLCodePosition m_State;
    bool m_bStop = false;
    bool m_bCellVariables = false;
    std::vector<CCSLCodePosition> m_ExecutionStack;
    std::vector<int32>* m_pStack = nullptr;
    std::vector<int32>* m_pBackupExpressionStack = nullptr;
    CCSLVariableStorage m_VarValues;
    CCSLVariableStorage m_LocalVarValues;
    std::vector<int32> m_ExpressionCountStack;
};
