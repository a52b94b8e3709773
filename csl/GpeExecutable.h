#pragma once
// Compiled scripts are trees of code objects with no byte code: a node runs
// itself one small step at a time against an executor that holds all run
// state (current node and phase, frames, values). A step never runs a child
// that could stop the run (only a small pure subtree on the node's own line
// is computed at once, which leaves the state its own steps would), so a
// running script can stop after any step, be saved as a position in the tree
// plus its stacks, and resume later; and any number of executors can run one
// tree at once, since nodes never change while running.

#include "csl/CSLTypes.h"
#include "platform/PlatformTypes.h"

class CInOut;
class CCSLExecutor;
class CCSLSwapPoint;
class GpeExecutable;

// A point at which a script stands: a node and the executor's phase there.
struct CCSLCodePosition {
    GpeExecutable* m_pCode = nullptr;
    int32 m_Processed = 0;

    bool operator==(const CCSLCodePosition&) const = default;
};

// The function trees that GetChild's indices 10 + F lead to: those of the
// module whose code positions are being read or written (the module sets
// itself while it serialises positions).
class ICSLFunctionRoots {
public:
    virtual ~ICSLFunctionRoots() = default;
    // The root of local function index, or null when there is none.
    virtual GpeExecutable* GetFunctionRoot(int32 index) const = 0;
};

// Makes roots the current module for code positions and returns the previous one.
const ICSLFunctionRoots* SetCurrentCodeModule(const ICSLFunctionRoots* roots);
const ICSLFunctionRoots* GetCurrentCodeModule();

class GpeExecutable {
public:
    GpeExecutable() = default;
    GpeExecutable(const GpeExecutable&) = delete;
    GpeExecutable& operator=(const GpeExecutable&) = delete;
    // Destroys the whole subtree; its nodes' destructors hand their children
    // to DeleteSubtree, so even a very deep tree goes without recursion.
    virtual ~GpeExecutable() = default;

    // One step of this node as the executor's current node.
    virtual void Step(CCSLExecutor& executor) = 0;
    // One step of the swap-point search.
    virtual void Trace(CCSLSwapPoint& search) = 0;
    virtual int32 GetKind() const = 0;
    // Frames that break and continue unwind to.
    virtual bool IsLoop() const { return false; }
    // Frames that return and the interrupt unwind to.
    virtual bool IsFunction() const { return false; }
    // The child with that number (CSL_CHILD_*), or null.
    virtual GpeExecutable* GetChild(int32 index) const = 0;
    // Members by name, the same code for both directions; false when a
    // member's value or a child could not be read.
    virtual bool Serialize(CInOut& archive) = 0;
    // Bytes of this node's own image record.
    virtual int32 GetRecordSize() const = 0;
    // Bytes of this node's image record plus those of its subtree, summed
    // without recursion.
    int32 GetTreeSize() const;

    // Gives child this node as parent with its child number.
    void Adopt(GpeExecutable* child, int32 index)
    {
        if (child) {
            child->m_pParent = this;
            child->m_parentIndex = index;
        }
    }

    // Puts child in member's place, deleting the node it replaces, and adopts it.
    template <class T>
    void ReplaceChild(T*& member, T* child, int32 index)
    {
        if (member != child)
            DeleteSubtree(member);
        member = child;
        Adopt(child, index);
    }

    // Deletes node and everything below it. Called from a node's destructor
    // it only queues node, and the outermost call deletes the queue, so the
    // call stack stays flat whatever the tree's depth.
    static void DeleteSubtree(GpeExecutable* node);

    // How the executor's loop steps a node: straight into the function,
    // statement or expression step for the common kinds, through Step for the others.
    enum EStepKind : uint8 { STEP_VIRTUAL, STEP_FUNCTION, STEP_STATEMENT, STEP_EXPRESSION };
    EStepKind GetStepKind() const { return m_stepKind; }

    int32 m_line = 0;
    GpeExecutable* m_pParent = nullptr;
    int32 m_parentIndex = CSL_CHILD_NONE;

protected:
    EStepKind m_stepKind = STEP_VIRTUAL;
};
