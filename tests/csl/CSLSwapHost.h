#pragma once
// A script host over a compiled module that also plays the AI module's part
// of the hot swap: at its swap statement it moves to a newer revision given
// to it (temporary instance, transfer executor over the chain of patch
// functions, swap state, exchange of the two instances' states), and it
// writes a transfer state back into its variables by name.

#include "CSLTestHost.h"

#include "csl/CSLModule.h"
#include "csl/CSLTransfer.h"

#include <vector>

class CSwapHost : public CTestHost {
public:
    explicit CSwapHost(CCSLModule& module)
        : CTestHost(module.GetVarCount() + 1, module.GetLocalVarCount() + 1), m_pModule(&module)
    {
        Start(module.GetCode());
    }

    GpeExecutable* GetFunctionRoot(int32 index) const override { return m_pModule->GetFunctionRoot(index); }
    CCSLModule* GetModule() override { return m_pModule; }

    void SwapPoint() override
    {
        if (++m_SwapPoints == 1) {
            m_Seen = GetState();
            m_SeenStack = GetExecutionStack();
            m_SeenLevel = m_curFunctionLevel;
        }
        CCSLModule* newest = m_pNewest;
        if (!newest || newest->GetRevision() <= m_pModule->GetRevision() || !newest->HasSwapState())
            return;
        CSwapHost temporary(*newest);
        std::vector<CCSLTransferFunction*> chain;
        if (!newest->CollectTransferFunctions(m_pModule->GetSwapRevision(), newest->GetSwapRevision(), chain)) {
            ++m_Refused;
            return;
        }
        CCSLTransferExecutor transfer(this, &temporary);
        if (!transfer.RunTransfer(chain)) {
            ++m_Refused;
            return;
        }
        temporary.TakeSwapState();
        ExchangeState(temporary);
        ++m_Moves;
    }

    // By name: "_global" into the module variables, a function's entry into its locals.
    void SetVariables(CCSLTransferState& state) override
    {
        for (const auto& [function, variables] : state.m_Values) {
            const int32 index = function == CZQString(CSL_TRANSFER_GLOBAL) ? -1 : m_pModule->GetFunctionIndex(function);
            if (index < 0 && !(function == CZQString(CSL_TRANSFER_GLOBAL)))
                continue;
            for (const auto& [name, values] : variables) {
                const int32 id = m_pModule->GetVariableId(name, index, true);
                if (id == -1)
                    continue;
                const int32 size = m_pModule->GetArraySizeById(id, index);
                std::vector<int32>& cells = id >= 0 ? m_Vars : m_Locals;
                const int32 first = id >= 0 ? id : -id - 2;
                for (int32 i = 0; i < size && i < static_cast<int32>(values.size()); ++i)
                    if (first + i < static_cast<int32>(cells.size()))
                        cells[static_cast<size_t>(first + i)] = values[static_cast<size_t>(i)];
            }
        }
    }

    // The recorded frames, the swap statement at phase 1, the function level.
    void TakeSwapState()
    {
        const CCSLSwapState& state = m_pModule->GetSwapState();
        if (state.m_ExecutionStack.empty())
            return;
        m_ExecutionStack = state.m_ExecutionStack;
        m_State = state.m_Position;
        m_curFunctionLevel = static_cast<int32>(state.m_FunctionStack.size()) - 1;
    }

    void ExchangeState(CSwapHost& other)
    {
        std::swap(m_pModule, other.m_pModule);
        std::swap(m_State, other.m_State);
        std::swap(m_ExecutionStack, other.m_ExecutionStack);
        std::vector<int32>* stack = GetStack();
        SetStack(other.GetStack());
        other.SetStack(stack);
        std::swap(m_curFunctionLevel, other.m_curFunctionLevel);
        std::swap(m_Vars, other.m_Vars);
        std::swap(m_Locals, other.m_Locals);
        for (CSwapHost* host : {this, &other}) {
            host->SetVariableStorage(host->m_Vars.data(), static_cast<int32>(host->m_Vars.size()));
            host->SetLocalVariableStorage(host->m_Locals.data(), static_cast<int32>(host->m_Locals.size()));
        }
    }

    int32 Var(const char* name) const
    {
        const int32 id = m_pModule->GetVariableId(name, -1);
        return id >= 0 && id < static_cast<int32>(m_Vars.size()) ? m_Vars[static_cast<size_t>(id)] : CSL_INVALID_VALUE;
    }
    // Runs until the current node is on line, or the script ends; false then.
    bool RunToLine(int32 line, int32 limit = 10000)
    {
        for (int32 runs = 0; runs < limit; ++runs) {
            if (GetCurrent() && GetCurrent()->m_line == line)
                return true;
            if (!Run())
                return false;
        }
        return false;
    }

    CCSLModule* m_pModule;
    CCSLModule* m_pNewest = nullptr;
    // The state at the first swap statement reached.
    CCSLCodePosition m_Seen;
    std::vector<CCSLCodePosition> m_SeenStack;
    int32 m_SeenLevel = -2;
    int32 m_Moves = 0;
    int32 m_Refused = 0;
};
