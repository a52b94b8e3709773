#pragma once
// The swap-point search: walks a module's code the way the executor runs it,
// every branch in turn and into every called function, and records the
// state an executor has when it stands at the module's swap statement. The
// module keeps that record as its swap state only when exactly one path
// reaches the statement and no right-hand operand encloses it.
//
// Each frame of the walk holds its own continuation (node and the walk's
// phase) and, apart from that, the frame the executor itself holds at that
// point, if any; the record takes the executor's frames, so an instance
// moved to the swap point resumes exactly as one that ran there.

#include "csl/GpeExecutable.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CCSLModule;
class CCSLOutput;

class CCSLSwapPoint {
public:
    struct SPath {
        std::vector<CCSLCodePosition> m_Frames;
        std::vector<int32> m_Functions;
        CCSLCodePosition m_Position;
    };

    CCSLSwapPoint(CCSLModule& module, CCSLOutput* output);

    // The number of valid paths found (0 or 1); one becomes the module's swap state.
    int32 Search();

    // The walk's operations for the nodes' Trace.
    GpeExecutable* GetCurrent() const { return m_pCurrent; }
    int32 GetPhase() const { return m_Phase; }
    void SetCurrent(GpeExecutable* node, int32 phase = 0)
    {
        m_pCurrent = node;
        m_Phase = phase;
    }
    void SetPhase(int32 phase) { m_Phase = phase; }
    // Pushes (current, resumePhase), which the executor holds too, and makes child current.
    void Descend(int32 resumePhase, GpeExecutable* child);
    // Pushes a continuation of the current node at resumePhase that stands
    // for the executor's frame executorFrame, or for none when it has no node.
    void PushFrame(int32 resumePhase, const CCSLCodePosition& executorFrame);
    // The top frame becomes current; with none left the walk ends.
    void PopFrame();
    // A statement goes on with its next one or pops a frame.
    void LeaveStatement(GpeExecutable* next);
    void EnterFunction(int32 index);
    void LeaveFunction();
    // The interruptable-call warning for a call of function index on line.
    void CheckCall(int32 index, int32 line);
    // The current node is the swap statement at phase 1.
    void Found(int32 line);
    void ChangeExpressionDepth(int32 delta) { m_ExpressionDepth += delta; }

    const std::vector<SPath>& GetPaths() const { return m_Paths; }

private:
    struct SFrame {
        GpeExecutable* m_pNode;
        int32 m_Phase;
        CCSLCodePosition m_Executor;
    };

    CCSLModule& m_Module;
    CCSLOutput* m_pOutput;
    GpeExecutable* m_pCurrent = nullptr;
    int32 m_Phase = 0;
    int32 m_FunctionLevel = -1;
    std::vector<int32> m_FunctionStack;
    std::vector<SPath> m_Paths;
    int32 m_ExpressionDepth = 0;
    bool m_InvalidPathSeen = false;
    std::vector<SFrame> m_Frames;
};
