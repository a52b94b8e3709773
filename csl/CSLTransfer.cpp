/*
 * Carries a running instance's variables from one module revision to another by executing patch
 * functions. RunTransfer captures the old instance's values by name, runs the chain one function
 * at a time through RunToEnd, and hands the final values to the new instance. Statements read from
 * an input state and write to a separate output state, and the output becomes the input only
 * between two functions. The nodes are stepped through the executor interface, but on a stack and
 * with a CallAPI of the transfer's own.
 */
#include "csl/CSLTransfer.h"

#include "csl/CSLModule.h"
#include "csl/CSLOutput.h"
#include "engine/base/InOut.h"

const char* const CSL_TRANSFER_GLOBAL = "_global";

// ------------------------------------------------------- transfer statement

CCSLTransferStatement::CCSLTransferStatement(int32 line, int32 type, const CZQString& variable,
                                             const CZQString& function, GpeExecutable* expr, GpeExecutable* index,
                                             int32 id)
    : CCSLStatement(line, type, id, expr, nullptr, index), m_VariableName(variable),
      m_FunctionName(function.IsEmpty() ? CZQString(CSL_TRANSFER_GLOBAL) : function)
{
    m_stepKind = STEP_VIRTUAL;
}

void CCSLTransferStatement::Step(CCSLExecutor& executor)
{
    // Only a transfer executor has the two states this node works on; under another executor the
    // run ends here.
    auto* transfer = dynamic_cast<CCSLTransferExecutor*>(&executor);
    if (!transfer) {
        executor.SetCurrent(nullptr, 0);
        return;
    }
    const CCSLTransferState& input = transfer->GetInput();
    CCSLTransferState& output = transfer->GetOutput();
    const int32 phase = executor.GetPhase();
    switch (m_type) {
    case XFER_ASSIGN:
    case XFER_ADD_ASSIGN:
    case XFER_SUB_ASSIGN:
    case XFER_MUL_ASSIGN:
    case XFER_DIV_ASSIGN:
    case XFER_INCREMENT:
    case XFER_DECREMENT: {
        // Increment and decrement have no operand, so they finish in one step. The others first
        // get their value onto the stack in phase 0 and pop it in phase 1.
        const bool valued = m_type != XFER_INCREMENT && m_type != XFER_DECREMENT;
        if (valued && phase == 0) {
            if (m_expr) {
                executor.Descend(1, m_expr);
            } else {
                // A missing expression counts as 0, pushed so that phase 1 finds a value to pop in
                // either case.
                executor.Push(0);
                executor.SetPhase(1);
            }
            return;
        }
        const int32 value = valued ? executor.Pop() : 0;
        // The old value comes from the input, not from what this function has already written.
        // With x = 5, two statements x += 1 in one patch function both compute 6, and the output
        // holds 6, not 7.
        const int32 old = input.Read(m_FunctionName, m_VariableName);
        int32 result = value;
        switch (m_type) {
        case XFER_INCREMENT:
            result = CSLArithmetic::Add(old, 1);
            break;
        case XFER_DECREMENT:
            result = CSLArithmetic::Sub(old, 1);
            break;
        case XFER_ADD_ASSIGN:
            result = CSLArithmetic::Add(old, value);
            break;
        case XFER_SUB_ASSIGN:
            result = CSLArithmetic::Sub(old, value);
            break;
        case XFER_MUL_ASSIGN:
            result = CSLArithmetic::Mul(old, value);
            break;
        case XFER_DIV_ASSIGN:
            result = CSLArithmetic::Div(old, value);
            break;
        default:
            break;
        }
        output.Write(m_FunctionName, m_VariableName, result);
        Leave(executor);
        return;
    }
    case XFER_ASSIGN_ELEMENT:
        if (!StepValueThenIndex(executor, m_rest)) {
            // The value was evaluated before the index, so the index lies on top and must be
            // popped first.
            const int32 index = executor.Pop();
            const int32 value = executor.Pop();
            output.WriteElement(m_FunctionName, m_VariableName, index, value);
            Leave(executor);
        }
        return;
    case XFER_VARIABLE:
        if (!m_expr) {
            executor.Push(input.Read(m_FunctionName, m_VariableName));
            executor.PopFrame();
        } else if (phase == 0) {
            executor.Descend(1, m_expr);
        } else {
            // The index is popped before the push, so the element takes its place on the stack.
            executor.Push(input.Read(m_FunctionName, m_VariableName, executor.Pop()));
            executor.PopFrame();
        }
        return;
    case XFER_CALL_API:
    case XFER_CALL_API_VALUE:
        if (phase == 0) {
            // The phase is advanced before the arguments run, so a call without arguments goes
            // straight on to phase 1 in the next step.
            executor.SetPhase(1);
            executor.MarkArguments();
            if (m_expr)
                executor.Descend(1, m_expr);
        } else if (phase == 1) {
            executor.SetPhase(2);
            executor.CallAPI(m_id, executor.ArgumentCount(), false);
        } else if (m_type == XFER_CALL_API) {
            // A call used as a statement has no consumer for a result, so one left on the stack is
            // removed here.
            if (executor.HasValues())
                executor.Pop();
            Leave(executor);
        } else {
            executor.PopFrame();
        }
        return;
    default:
        executor.SetCurrent(nullptr, 0);
        return;
    }
}

bool CCSLTransferStatement::Serialize(CInOut& archive)
{
    if (!CCSLStatement::Serialize(archive))
        return false;
    archive.SerializeInt("m_VarValue", m_VarValue, CInOut::OPTIONAL);
    // The stored form keeps the two names under each other's element.
    if ((archive.IsReading() && !archive.HasElement("m_newVar")) || !archive.BeginElement("m_newVar"))
        return true;
    archive.SerializeString("varName", m_FunctionName, CInOut::OPTIONAL);
    archive.SerializeString("funcName", m_VariableName, CInOut::OPTIONAL);
    archive.EndElement("m_newVar");
    return true;
}

int32 CCSLTransferStatement::GetRecordSize() const
{
    return CSL_TRANSFER_STATEMENT_RECORD_SIZE;
}

// -------------------------------------------------------- transfer function

CCSLTransferFunction::CCSLTransferFunction(int32 line, int32 oldVersion, int32 newVersion, GpeExecutable* body)
    : m_oldVersion(oldVersion), m_newVersion(newVersion)
{
    m_line = line;
    m_parentIndex = 0;
    SetBody(body);
}

CCSLTransferFunction::~CCSLTransferFunction()
{
    // The function owns its statement tree and frees it here.
    DeleteSubtree(m_body);
}

void CCSLTransferFunction::SetBody(GpeExecutable* body)
{
    ReplaceChild(m_body, body, CSL_CHILD_FIRST);
}

// RunToEnd starts at the body, so this node has no work of its own and only returns control to the
// frame below.
void CCSLTransferFunction::Step(CCSLExecutor& executor)
{
    executor.PopFrame();
}

bool CCSLTransferFunction::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_parentIndex", m_parentIndex, CInOut::OPTIONAL);
    archive.SerializeInt("m_newVersion", m_newVersion, CInOut::OPTIONAL);
    archive.SerializeInt("m_oldVersion", m_oldVersion, CInOut::OPTIONAL);
    return SerializeCodeChild(archive, this, "m_statements", m_body);
}

int32 CCSLTransferFunction::GetRecordSize() const
{
    return CSL_TRANSFER_FUNCTION_RECORD_SIZE;
}

// ----------------------------------------------------------- transfer state

CCSLTransferState::CCSLTransferState(CCSLExecutor& executor) : m_pExecutor(&executor)
{
    const CCSLModule* module = executor.GetModule();
    if (!module)
        return;
    auto& globals = m_Values[CSL_TRANSFER_GLOBAL];
    for (const auto& [name, id] : module->GetVars()) {
        const int32 size = module->GetArraySize(name, -1);
        std::vector<int32>& values = globals[name];
        for (int32 i = 0; i < size; ++i)
            values.push_back(executor.GetArrayElement(id, i));
    }
    const auto& functions = module->GetFunctionData();
    for (int32 index : module->GetSwapState().m_FunctionStack) {
        if (index < 0 || index >= static_cast<int32>(functions.size()))
            continue;
        auto& locals = m_Values[module->GetFunctionName(index)];
        const CCSLFunctionData& data = functions[static_cast<size_t>(index)];
        for (const auto& [name, slot] : data.m_LocalVars) {
            auto size = data.m_LocalVarArraySize.find(name);
            std::vector<int32>& values = locals[name];
            // A function can be on the stack more than once; clearing keeps its values from being
            // appended a second time.
            values.clear();
            for (int32 i = 0; size != data.m_LocalVarArraySize.end() && i < size->second; ++i)
                values.push_back(executor.GetLocalValue(slot, i));
        }
    }
}

int32 CCSLTransferState::Read(const CZQString& function, const CZQString& variable) const
{
    return Read(function, variable, 0);
}

// An unknown function, an unknown variable and an index outside the stored values all read as 0,
// so a patch function may name a variable the old revision did not have.
int32 CCSLTransferState::Read(const CZQString& function, const CZQString& variable, int32 index) const
{
    auto entries = m_Values.find(function);
    if (entries == m_Values.end())
        return 0;
    auto values = entries->second.find(variable);
    if (values == entries->second.end() || index < 0 || index >= static_cast<int32>(values->second.size()))
        return 0;
    return values->second[static_cast<size_t>(index)];
}

void CCSLTransferState::Write(const CZQString& function, const CZQString& variable, int32 value)
{
    // Replaces the whole entry, so an array written without an index shrinks to its element 0.
    m_Values[function][variable] = {value};
}

void CCSLTransferState::WriteElement(const CZQString& function, const CZQString& variable, int32 index, int32 value)
{
    if (index < 0)
        return;
    std::vector<int32>& values = m_Values[function][variable];
    // Writing past the end grows the entry and fills the gap with zeros: index 4 on two values
    // gives five, with elements 2 and 3 set to 0.
    if (static_cast<int32>(values.size()) <= index)
        values.resize(static_cast<size_t>(index) + 1, 0);
    values[static_cast<size_t>(index)] = value;
}

// -------------------------------------------------------- transfer executor

CCSLTransferExecutor::CCSLTransferExecutor(CCSLExecutor* oldInstance, CCSLExecutor* newInstance)
    : m_pOld(oldInstance), m_pNew(newInstance)
{
    SetStack(&m_Stack);
}

CCSLTransferExecutor::~CCSLTransferExecutor()
{
    // Detaches the stack before m_Stack is destroyed, so the base class does not keep a pointer to
    // it.
    SetStack(nullptr);
}

bool CCSLTransferExecutor::RunToEnd(const CCSLTransferFunction& function)
{
    // Leftovers from the previous function in the chain must not become operands or return frames
    // of this one.
    m_ExecutionStack.clear();
    m_Stack.clear();
    m_ExpressionCountStack.clear();
    SetCurrent(function.m_body, 0);
    for (int32 steps = 0; GetCurrent(); ++steps) {
        // Bounds a patch function that loops forever. The test runs only while a node is current,
        // so a function that ends on exactly the last permitted step still succeeds.
        if (steps >= MAX_TRANSFER_STEPS) {
            SetCurrent(nullptr, 0);
            m_ExecutionStack.clear();
            return false;
        }
        GetCurrent()->Step(*this);
    }
    return true;
}

// Makes no engine call: the arguments are popped to keep the stack balanced, and the function id
// is ignored.
void CCSLTransferExecutor::CallAPI(int32, int32 argumentCount, bool)
{
    for (int32 i = 0; i < argumentCount; ++i)
        Pop();
}

bool CCSLTransferExecutor::RunTransfer(const std::vector<CCSLTransferFunction*>& chain)
{
    if (!m_pOld || !m_pNew)
        return false;
    m_Input = CCSLTransferState(*m_pOld);
    // The output starts as a copy, so variables that no patch function mentions carry over
    // unchanged. An empty chain therefore transfers the captured values as they are.
    m_Output = m_Input;
    for (const CCSLTransferFunction* function : chain) {
        if (!function)
            return false;
        if (!RunToEnd(*function)) {
            if (const CCSLModule* module = m_pNew->GetModule())
                module->GetOutput()->Print(function->m_line,
                                           "Patch function %d -> %d of module %s did not end; the instance stays on "
                                           "its revision",
                                           function->m_oldVersion, function->m_newVersion,
                                           module->GetModuleName().GetString());
            return false;
        }
        // The next function builds on these results: with x = 5, a first patch of x += 1 gives 6,
        // and a following x *= 2 reads 6 and gives 12.
        m_Input = m_Output;
    }
    // The new instance gets its variables only after the entire chain has succeeded; each failure
    // above returns before this and leaves them untouched.
    m_pNew->SetVariables(m_Output);
    return true;
}
