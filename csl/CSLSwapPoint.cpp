/*
 * Walks the module's code from its root to find the one way an executor can arrive at the swap
 * statement. Search repeatedly lets the current node trace itself; the nodes call back here to
 * push and pop frames, enter functions and report the statement. Found then keeps or discards the
 * recorded path, and Search publishes the survivor as the module's swap state.
 */
#include "csl/CSLSwapPoint.h"

#include "csl/CSLCode.h"
#include "csl/CSLModule.h"
#include "csl/CSLOutput.h"

CCSLSwapPoint::CCSLSwapPoint(CCSLModule& module, CCSLOutput* output) : m_Module(module), m_pOutput(output) {}

int32 CCSLSwapPoint::Search()
{
    m_InvalidPathSeen = false;
    m_ExpressionDepth = 0;
    m_FunctionLevel = -1;
    m_Paths.clear();
    m_FunctionStack.clear();
    m_Frames.clear();
    // The old state is dropped first, so a search that finds no usable path leaves the module
    // without one.
    m_Module.SetSwapState(CCSLSwapState());
    SetCurrent(m_Module.GetCode(), 0);
    while (m_pCurrent)
        m_pCurrent->Trace(*this);
    if (!m_Paths.empty()) {
        const SPath& path = m_Paths.front();
        // The initializer follows the member order of CCSLSwapState, position first, which differs
        // from that of SPath.
        m_Module.SetSwapState({path.m_Position, path.m_Frames, path.m_Functions});
    }
    return static_cast<int32>(m_Paths.size());
}

void CCSLSwapPoint::Descend(int32 resumePhase, GpeExecutable* child)
{
    PushFrame(resumePhase, {m_pCurrent, resumePhase});
    SetCurrent(child, 0);
}

void CCSLSwapPoint::PushFrame(int32 resumePhase, const CCSLCodePosition& executorFrame)
{
    m_Frames.push_back({m_pCurrent, resumePhase, executorFrame});
}

void CCSLSwapPoint::PopFrame()
{
    if (m_Frames.empty()) {
        SetCurrent(nullptr, 0);
        return;
    }
    // The frame is copied because pop_back would end the life of a referenced element.
    const SFrame frame = m_Frames.back();
    m_Frames.pop_back();
    SetCurrent(frame.m_pNode, frame.m_Phase);
}

void CCSLSwapPoint::LeaveStatement(GpeExecutable* next)
{
    if (next)
        SetCurrent(next, 0);
    else
        PopFrame();
}

// Pushes no return frame, so the caller has to push its continuation first. A function without a
// root ends the whole walk, even with frames left.
void CCSLSwapPoint::EnterFunction(int32 index)
{
    GpeExecutable* root = m_Module.GetFunctionRoot(index);
    if (!root) {
        SetCurrent(nullptr, 0);
        return;
    }
    m_FunctionStack.push_back(index);
    SetCurrent(root, 0);
    m_FunctionLevel = m_FunctionLevel + 1 < 0 ? 0 : m_FunctionLevel + 1;
}

void CCSLSwapPoint::LeaveFunction()
{
    --m_FunctionLevel;
    if (!m_FunctionStack.empty())
        m_FunctionStack.pop_back();
}

void CCSLSwapPoint::CheckCall(int32 index, int32 line)
{
    const GpeExecutable* root = m_Module.GetFunctionRoot(index);
    if (!root || !m_pOutput || m_Module.IsInterruptable() || !IsInterruptableFunction(root))
        return;
    for (const SFrame& frame : m_Frames)
        if (IsInterruptableFunction(frame.m_pNode))
            return;
    if (m_ExpressionDepth > 0)
        m_pOutput->Print(line, "Warning: Interruptable function may not be called inside an expression. (An "
                               "interrupt clears the expression stack)");
}

// A rejected path also removes a valid one found earlier, and the flag lasts until the next
// Search. With three plain paths the first is stored, the second clears it and the third only
// warns, so the result is 0.
void CCSLSwapPoint::Found(int32 line)
{
    if (m_ExpressionDepth > 0) {
        if (m_pOutput)
            m_pOutput->Print(line, "Warning: Swappoint is invalid. Code path to swappoint is part of an expression.\n"
                                   "Module can only be updated from this version to another version without an "
                                   "invalid swappoint");
        m_Paths.clear();
        m_InvalidPathSeen = true;
    } else if (!m_Paths.empty()) {
        if (m_pOutput)
            m_pOutput->Print(line, "Warning: Multiple code paths to swappoint found. Code path to swappoint must not "
                                   "be ambiguous. Module can not be updated at runtime");
        m_Paths.clear();
        m_InvalidPathSeen = true;
    } else if (m_InvalidPathSeen) {
        if (m_pOutput)
            m_pOutput->Print(line, "Warning: Found valid path to swappoint while an invalid path exists. Invalid path "
                                   "has to be removed in order to use the valid one");
    } else {
        SPath path;
        // Frames without an executor node exist only for the walk and would be wrong on a real
        // execution stack.
        for (const SFrame& frame : m_Frames)
            if (frame.m_Executor.m_pCode)
                path.m_Frames.push_back(frame.m_Executor);
        path.m_Functions = m_FunctionStack;
        path.m_Position = {m_pCurrent, 1};
        m_Paths.push_back(std::move(path));
    }
}
