#pragma once
// A script host for the executor tests: variables in plain vectors, globals
// in a map, local functions from a list of roots, and natives and modules
// answered from tables while every call is recorded.

#include "csl/CSLCode.h"
#include "csl/CSLExecutor.h"
#include "csl/CSLMemoryPool.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CTestHost : public CCSLExecutor, public ICSLFunctionRoots {
public:
    struct CCall {
        int32 m_Id = 0;
        std::vector<int32> m_Args;
        bool m_Flag = false;
        bool operator==(const CCall&) const = default;
    };

    explicit CTestHost(int32 varCount = 8, int32 localCount = 8)
        : m_Vars(static_cast<size_t>(varCount)), m_Locals(static_cast<size_t>(localCount))
    {
        SetStack(CCSLMemoryPool::GetInstance()->Allocate());
        SetVariableStorage(m_Vars.data(), varCount);
        SetLocalVariableStorage(m_Locals.data(), localCount);
    }
    ~CTestHost() override { CCSLMemoryPool::GetInstance()->Free(GetStack()); }

    // The code reaches the variable cells without the three host operations
    // below, as the game's module does.
    void ReachCellsDirectly() { UseCellVariables(); }
    // Makes node current with phase 0 (the host's start of a script).
    void Start(GpeExecutable* node) { SetCurrent(node, 0); }
    // A local function; the host owns it.
    int32 AddFunction(CCSLFunction* root)
    {
        int32 index = static_cast<int32>(m_Functions.size());
        root->m_parentIndex = CSL_CHILD_FUNCTION_BASE + index;
        m_Functions.emplace_back(root);
        return index;
    }
    // Runs until the script ends or limit runs passed; the number of runs that returned true plus the last one.
    int32 RunToEnd(int32 limit = 1000)
    {
        int32 runs = 0;
        while (runs < limit) {
            ++runs;
            if (!Run())
                break;
        }
        return runs;
    }
    std::vector<int32> Stack() const { return *GetStack(); }

    void AssignVariable(int32 kind, int32 variableId, int32 value) override
    {
        ++m_VariableCalls;
        AssignVariableCell(kind, variableId, value);
    }
    int32 GetArrayElement(int32 variableId, int32 index) override
    {
        ++m_VariableCalls;
        return ReadArrayElement(variableId, index);
    }
    int32 GetVariable(int32 variableId) override
    {
        ++m_VariableCalls;
        return ReadVariableCell(variableId);
    }
    int32 GetVariableReference(int32 variableId) override { return MakeVariableReference(variableId); }
    void SetGlobal(int32 globalId, int32 value) override { m_Globals[globalId] = value; }
    int32 GetGlobal(int32 globalId, bool) override
    {
        m_GlobalReads.push_back(globalId);
        auto found = m_Globals.find(globalId);
        return found == m_Globals.end() ? CSL_INVALID_VALUE : found->second;
    }
    void EnterFunction(int32 functionIndex) override
    {
        m_Entered.push_back(functionIndex);
        GpeExecutable* root = GetFunctionRoot(functionIndex);
        if (!root) {
            SetCurrent(nullptr, 0);
            Push(0);
            return;
        }
        SetCurrent(root, 0);
        m_curFunctionLevel = m_curFunctionLevel + 1 < 0 ? 0 : m_curFunctionLevel + 1;
    }
    // Pops the arguments, records them and pushes the native's answer (the
    // sum of the arguments unless m_Native says otherwise; nothing when
    // m_NativePushesNothing is set).
    void CallAPI(int32 id, int32 argumentCount, bool setForm) override
    {
        CCall call{id, PopValues(argumentCount), setForm};
        m_NativeCalls.push_back(call);
        if (m_NativePushesNothing)
            return;
        int32 result = 0;
        if (m_Native) {
            result = m_Native(call);
        } else {
            for (int32 value : call.m_Args)
                result += value;
        }
        Push(result);
    }
    // Not detached: takes the module's parameter count of values and pushes
    // m_ModuleResult. Detached: keeps a copy of the handed-over stack and
    // gives the stack back to the pool, as a started module would at its end.
    bool CallModule(int32 moduleHash, bool detached) override
    {
        CCall call{moduleHash, {}, detached};
        if (detached && !m_RecordStarts) {
            ++m_UnrecordedStarts;
            CCSLMemoryPool::GetInstance()->Free(GetStack());
            return true;
        }
        if (detached) {
            call.m_Args = *GetStack();
            m_DetachedStacks.push_back(GetStack());
            m_ModuleCalls.push_back(call);
            if (m_ModuleStarts)
                CCSLMemoryPool::GetInstance()->Free(GetStack());
            return m_ModuleStarts;
        }
        auto count = m_ModuleParameters.find(moduleHash);
        call.m_Args = PopValues(count == m_ModuleParameters.end() ? 0 : count->second);
        m_ModuleCalls.push_back(call);
        Push(m_ModuleResult);
        return true;
    }
    void SwapPoint() override { ++m_SwapPoints; }
    CCSLModule* GetModule() override { return nullptr; }
    int32 GetLocalValue(int32 slot, int32 offset) override { return ReadLocalValue(slot, offset); }
    void SetVariables(CCSLTransferState&) override {}

    GpeExecutable* GetFunctionRoot(int32 index) const override
    {
        return index >= 0 && index < static_cast<int32>(m_Functions.size()) ? m_Functions[static_cast<size_t>(index)].get()
                                                                             : nullptr;
    }

    std::vector<int32> m_Vars;
    std::vector<int32> m_Locals;
    std::map<int32, int32> m_Globals;
    std::vector<int32> m_GlobalReads;
    std::vector<int32> m_Entered;
    std::vector<std::unique_ptr<CCSLFunction>> m_Functions;
    std::vector<CCall> m_NativeCalls;
    std::function<int32(const CCall&)> m_Native;
    bool m_NativePushesNothing = false;
    std::vector<CCall> m_ModuleCalls;
    std::vector<std::vector<int32>*> m_DetachedStacks;
    std::map<int32, int32> m_ModuleParameters;
    int32 m_ModuleResult = 0;
    bool m_ModuleStarts = true;
    // Off: detached starts are only counted (recording them allocates).
    bool m_RecordStarts = true;
    int32 m_UnrecordedStarts = 0;
    int32 m_SwapPoints = 0;
    // Calls of the three variable operations, array reads included.
    int32 m_VariableCalls = 0;

private:
    std::vector<int32> PopValues(int32 count)
    {
        std::vector<int32> values(static_cast<size_t>(count < 0 ? 0 : count));
        for (size_t i = values.size(); i-- > 0;)
            values[i] = Pop();
        return values;
    }
};

// Short builders for hand-made trees.
namespace CSLTree {

inline CCSLExpression* Const(int32 line, int32 value)
{
    return new CCSLExpression(line, EXPR_CONSTANT, value);
}
inline CCSLExpression* Var(int32 line, int32 id)
{
    return new CCSLExpression(line, EXPR_VARIABLE, id);
}
inline CCSLExpression* Element(int32 line, int32 id, GpeExecutable* index, int32 arraySize)
{
    return new CCSLExpression(line, EXPR_VARIABLE, id, index, nullptr, arraySize);
}
inline CCSLExpression* Expr(int32 line, int32 type, GpeExecutable* operand = nullptr, GpeExecutable* operand2 = nullptr,
                            int32 value = -1)
{
    return new CCSLExpression(line, type, value, operand, operand2);
}
// An argument list, left to right.
inline GpeExecutable* Args(int32 line, std::vector<GpeExecutable*> values)
{
    GpeExecutable* list = nullptr;
    for (size_t i = values.size(); i-- > 0;)
        list = list ? Expr(line, EXPR_SEQUENCE, values[i], list) : values[i];
    return list;
}
inline CCSLExpression* Native(int32 line, int32 id, GpeExecutable* arguments = nullptr)
{
    return new CCSLExpression(line, EXPR_CALL_API, id, arguments);
}
inline CCSLExpression* CallFn(int32 line, int32 index, GpeExecutable* arguments = nullptr)
{
    return new CCSLExpression(line, EXPR_CALL_FUNCTION, index, arguments);
}
inline CCSLStatement* Stmt(int32 line, int32 type, int32 id = -1, GpeExecutable* expr = nullptr,
                           GpeExecutable* block = nullptr, GpeExecutable* rest = nullptr)
{
    return new CCSLStatement(line, type, id, expr, block, rest);
}
inline CCSLStatement* Assign(int32 line, int32 id, GpeExecutable* value)
{
    return Stmt(line, STMT_ASSIGN, id, value);
}
// Links statements through m_next and returns the first.
inline CCSLStatement* List(std::vector<CCSLStatement*> statements)
{
    for (size_t i = statements.size(); i-- > 1;)
        statements[i - 1]->SetNext(statements[i]);
    return statements.empty() ? nullptr : statements.front();
}
// A function root: id -1 for the module, 0 up for local functions.
inline CCSLFunction* Function(int32 line, int32 id, std::vector<int32> paramIds, CCSLStatement* statements,
                              bool interruptable = false, CCSLStatement* declarations = nullptr)
{
    CCSLFunction* params = nullptr;
    for (size_t i = paramIds.size(); i-- > 0;) {
        CCSLFunction* param = new CCSLFunction(line, CSL_FUNCTION_PARAMETER, paramIds[i], params, nullptr, nullptr);
        params = param;
    }
    return new CCSLFunction(line, id, static_cast<int32>(paramIds.size()), params, declarations, statements,
                            interruptable);
}
// A module root on line 1 over the statements.
inline std::unique_ptr<CCSLFunction> Module(std::vector<CCSLStatement*> statements)
{
    return std::unique_ptr<CCSLFunction>(Function(1, -1, {}, List(std::move(statements))));
}
// Local variable ids.
constexpr int32 Local(int32 slot)
{
    return -slot - 2;
}

} // namespace CSLTree
