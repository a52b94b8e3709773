/*
 * Unwinds the executor's stack of saved code positions when control leaves nodes half done, and
 * gives access to variables through handles. The current position is in m_State and its enclosing
 * ones are in m_ExecutionStack, so unwinding abandons m_State first and then works from the newest
 * frame down. Abandoning a position takes back what its phase left pending: an argument mark, a
 * function level or a detached expression stack.
 */
#include "csl/CSLExecutor.h"

#include "csl/CSLCode.h"
#include "csl/CSLMemoryPool.h"

#include <algorithm>

CCSLExecutor::CCSLExecutor() = default;

CCSLExecutor::~CCSLExecutor() = default;

// Run is with the code nodes' steps (CSLCode.cpp), so that they inline into its loop.

bool CCSLExecutor::PopFrames(bool toLoop)
{
    if (!m_State.m_pCode)
        return false;
    const int32 line = m_State.m_pCode->m_line;
    // The unwinding statement itself (return, break, continue) has nothing pending.
    bool unwinding = m_State.m_pCode->GetStepKind() == GpeExecutable::STEP_STATEMENT;
    if (unwinding) {
        const int32 type = static_cast<const CCSLStatement*>(m_State.m_pCode)->m_type;
        unwinding = type == STMT_RETURN_VALUE || type == STMT_RETURN || type == STMT_BREAK || type == STMT_CONTINUE;
    }
    while (!m_ExecutionStack.empty()) {
        if (!unwinding)
            Abandon(m_State);
        unwinding = false;
        PopFrame();
        const GpeExecutable* node = m_State.m_pCode;
        // Only a node with a smaller m_line than the starting one can be the target: starting from
        // 12, a loop at 12 is passed over and one at 9 is taken.
        if (!node || node->m_line >= line)
            continue;
        if (toLoop && IsLoopNode(node))
            return true;
        if (!toLoop && IsFunctionNode(node)) {
            // The caller's saved position resumes; with none the script has ended.
            PopFrame();
            return true;
        }
    }
    return false;
}

// Cuts back to the outermost interruptable function, since the search runs from index 0. With five
// frames and the match at index 2, m_State and frames 4, 3 and 2 are abandoned, two frames remain,
// and PopFrame resumes the one at index 1. Without a match nothing changes.
bool CCSLExecutor::Interrupt(int32 value)
{
    size_t oldest = 0;
    while (oldest < m_ExecutionStack.size() && !IsInterruptableFunction(m_ExecutionStack[oldest].m_pCode))
        ++oldest;
    if (oldest == m_ExecutionStack.size())
        return false;
    Abandon(m_State);
    for (size_t i = m_ExecutionStack.size(); i-- > oldest;)
        Abandon(m_ExecutionStack[i]);
    m_ExecutionStack.resize(oldest);
    PopFrame();
    // Must follow the abandoning, which may switch m_pStack back from a detached stack; the value
    // is pushed last so that it survives the clearing.
    if (m_pStack)
        m_pStack->clear();
    Push(value);
    return true;
}

bool CCSLExecutor::IsInInterruptableFunction() const
{
    return std::any_of(m_ExecutionStack.begin(), m_ExecutionStack.end(),
                       [](const CCSLCodePosition& frame) { return IsInterruptableFunction(frame.m_pCode); });
}

// There is a single backup pointer, so each call must be ended before the next one begins.
void CCSLExecutor::BeginDetachedArguments()
{
    m_pBackupExpressionStack = m_pStack;
    m_pStack = CCSLMemoryPool::GetInstance()->Allocate();
    m_pStack->reserve(DETACHED_STACK_RESERVE);
}

// With handedOver set, the detached stack is not freed and its new owner must already hold the
// pointer, because m_pStack is overwritten here. Without a backup the call does nothing.
void CCSLExecutor::EndDetachedArguments(bool handedOver)
{
    if (!m_pBackupExpressionStack)
        return;
    if (!handedOver)
        CCSLMemoryPool::GetInstance()->Free(m_pStack);
    m_pStack = m_pBackupExpressionStack;
    m_pBackupExpressionStack = nullptr;
}

void CCSLExecutor::AbandonPending(const CCSLCodePosition& position)
{
    const int32 phase = position.m_Processed;
    int32 type = -1;
    bool localCall = false;
    bool marksArguments = false;
    if (const CCSLStatement* statement = AsStatement(position.m_pCode)) {
        type = statement->m_type;
        localCall = type == STMT_CALL_FUNCTION;
        marksArguments = localCall || type == STMT_CALL_API || type == STMT_CALL_API_SET;
        if (type == STMT_START_MODULE && phase == 1)
            EndDetachedArguments(false);
    } else if (const CCSLExpression* expression = AsExpression(position.m_pCode)) {
        type = expression->m_type;
        localCall = type == EXPR_CALL_FUNCTION;
        // Relies on the call expressions being contiguous in the enumeration.
        marksArguments = type >= EXPR_CALL_FUNCTION && type <= EXPR_CALL_MODULE;
    }
    // Phase 1: its arguments are being evaluated under a mark; phase 2 of a
    // local call: the function was entered and has raised the level.
    if (marksArguments && phase == 1 && !m_ExpressionCountStack.empty())
        m_ExpressionCountStack.pop_back();
    if (localCall && phase >= 2)
        --m_curFunctionLevel;
}

int32 CCSLExecutor::ReadArrayElement(int32 variableId, int32 index)
{
    if (index < 0)
        return CSL_INVALID_VALUE;
    return GetVariable(ElementId(variableId, index));
}

int32 CCSLExecutor::MakeVariableReference(int32 variableId)
{
    if (variableId >= 0)
        return m_VarValues.MakeReference(variableId);
    if (!GetVariableCell(variableId))
        return CSL_INVALID_VALUE;
    // Local ids are negative and map to slots from -2 downwards: -2 gives 0, -5 gives 3. Negating
    // in 64 bits keeps INT32_MIN from overflowing.
    return m_LocalVarValues.MakeReference(static_cast<int32>(-static_cast<int64>(variableId) - 2));
}

int32* CCSLExecutor::ResolveReference(int32 handle) const
{
    if (int32* cell = m_VarValues.Resolve(handle))
        return cell;
    return m_LocalVarValues.Resolve(handle);
}

int32 CCSLExecutor::ReadReference(int32 handle) const
{
    const int32* cell = ResolveReference(handle);
    return cell ? *cell : CSL_INVALID_VALUE;
}

void CCSLExecutor::WriteReference(int32 handle, int32 value) const
{
    if (int32* cell = ResolveReference(handle))
        *cell = value;
}

int32 CCSLExecutor::ReadLocalValue(int32 slot, int32 offset) const
{
    if (offset < 0)
        return CSL_INVALID_VALUE;
    // The sum is 64-bit so that slot 2147483647 with offset 1 is refused instead of wrapping to a
    // negative index.
    int64 index = static_cast<int64>(slot) + offset;
    const int32* cell = index > INT32_MAX ? nullptr : m_LocalVarValues.GetCell(static_cast<int32>(index));
    return cell ? *cell : CSL_INVALID_VALUE;
}
