#include "csl/CSLCode.h"

#include "csl/CSLExecutor.h"
#include "csl/CSLSwapPoint.h"
#include "csl/CSLTransfer.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <string>
#include <vector>

// The hot steps and helpers go into the executor's loop whole: a call and
// its register saves per step cost about as much as a short step itself.
#define CSL_HOT [[gnu::always_inline]] inline

namespace
{

const ICSLFunctionRoots* g_pCurrentCodeModule = nullptr;

bool WriteChild(CInOut& archive, const char* name, GpeExecutable* child)
{
    archive.BeginElement(name);
    bool ok = child->Serialize(archive);
    archive.EndElement(name);
    return ok;
}

// Reads the element name into node, made by the caller, which then takes
// child's place; a failed read deletes node and keeps child.
template <class T>
bool ReadChild(CInOut& archive, GpeExecutable* parent, const char* name, T*& child, T* node)
{
    if (!node)
        return false;
    bool ok = archive.BeginElement(name);
    if (ok) {
        ok = node->Serialize(archive);
        archive.EndElement(name);
    }
    if (!ok) {
        delete node;
        return false;
    }
    delete child;
    child = node;
    node->m_pParent = parent;
    return true;
}

// A child of a function, whose class its member fixes.
template <class T>
bool SerializeTypedChild(CInOut& archive, GpeExecutable* parent, const char* name, T*& child)
{
    if (!archive.IsReading())
        return !child || WriteChild(archive, name, child);
    return !archive.HasElement(name) || ReadChild(archive, parent, name, child, new T());
}

// The members every node kind stores first.
void SerializeNodePlace(CInOut& archive, GpeExecutable& node)
{
    archive.SerializeInt("m_line", node.m_line, CInOut::OPTIONAL);
    archive.SerializeInt("m_parentIndex", node.m_parentIndex, CInOut::OPTIONAL);
}

// A literal or a scalar variable read: the operands of most inline expressions.
CSL_HOT bool IsLeaf(const CCSLExpression& node)
{
    return node.m_type == EXPR_CONSTANT || (node.m_type == EXPR_VARIABLE && !node.m_operand);
}

CSL_HOT int32 LeafValue(const CCSLExpression& node, CCSLExecutor& executor)
{
    return node.m_type == EXPR_CONSTANT ? node.m_value : executor.LoadVariable(node.m_value);
}

// EvaluateInline of an inline expression, a leaf or an operator over two
// leaves (left read first) computed in place, without a call.
CSL_HOT int32 EvaluateAtOnce(const CCSLExpression& node, CCSLExecutor& executor)
{
    if (IsLeaf(node))
        return LeafValue(node, executor);
    if (node.m_type >= EXPR_DIV && node.m_type <= EXPR_MOD) {
        // The operands of an inline operator are inline expressions.
        const auto& left = *static_cast<const CCSLExpression*>(node.m_operand);
        const auto& right = *static_cast<const CCSLExpression*>(node.m_operand2);
        if (IsLeaf(left) && IsLeaf(right)) {
            const int32 l = LeafValue(left, executor);
            const int32 r = LeafValue(right, executor);
            return CSLArithmetic::Binary(node.m_type, l, r);
        }
    }
    return node.EvaluateInline(executor);
}

// The inline expression that child is on the evaluating node's line, or null.
CSL_HOT const CCSLExpression* InlineChild(const GpeExecutable* child, int32 line)
{
    if (!child || child->GetStepKind() != GpeExecutable::STEP_EXPRESSION || child->m_line != line)
        return nullptr;
    const auto* expression = static_cast<const CCSLExpression*>(child);
    return expression->IsInline() ? expression : nullptr;
}

// Evaluates child as the value of resumePhase: at once when it is inline on
// line, which leaves the executor as the child's own steps would have (Run
// would not have stopped in between), else by descending into it. True when
// the value is on the stack.
CSL_HOT bool DescendOrInline(CCSLExecutor& executor, int32 resumePhase, GpeExecutable* child, int32 line)
{
    if (const CCSLExpression* value = InlineChild(child, line)) {
        executor.Push(EvaluateAtOnce(*value, executor));
        executor.SetPhase(resumePhase);
        return true;
    }
    executor.Descend(resumePhase, child);
    return false;
}

// Evaluates an optional child as the next phase's value; a missing child
// gives 0. True when the value is on the stack.
CSL_HOT bool DescendOrZero(CCSLExecutor& executor, int32 phase, GpeExecutable* child, int32 line)
{
    if (child)
        return DescendOrInline(executor, phase + 1, child, line);
    executor.Push(0);
    executor.SetPhase(phase + 1);
    return true;
}

// Whether every argument of the list is inline on line, the list's own
// nodes included.
bool AllArgumentsInline(const GpeExecutable* arguments, int32 line)
{
    while (const CCSLExpression* list = AsExpression(arguments)) {
        if (list->m_type != EXPR_SEQUENCE)
            return InlineChild(list, line) != nullptr;
        if (list->m_line != line || !InlineChild(list->m_operand, line))
            return false;
        arguments = list->m_operand2;
    }
    return false;
}

// Local and native calls record where their arguments begin, then evaluate
// them: a list of inline values at once, in order, else by descending.
void StepArguments(CCSLExecutor& executor, GpeExecutable* arguments, int32 line)
{
    executor.SetPhase(1);
    executor.MarkArguments();
    if (!arguments)
        return;
    if (!AllArgumentsInline(arguments, line)) {
        executor.Descend(1, arguments);
        return;
    }
    const CCSLExpression* list = AsExpression(arguments);
    for (; list->m_type == EXPR_SEQUENCE; list = AsExpression(list->m_operand2))
        executor.Push(EvaluateAtOnce(*static_cast<const CCSLExpression*>(list->m_operand), executor));
    executor.Push(EvaluateAtOnce(*list, executor));
}

// The deepest subtree evaluated inline; it bounds that evaluation's recursion.
constexpr int32 MAX_INLINE_HEIGHT = 8;

} // namespace

bool SerializeCodeChild(CInOut& archive, GpeExecutable* parent, const char* name, GpeExecutable*& child)
{
    std::string kindName = std::string(name) + "Type";
    if (!archive.IsReading()) {
        if (!child)
            return true;
        int32 kind = child->GetKind();
        archive.SerializeInt(kindName.c_str(), kind);
        return WriteChild(archive, name, child);
    }
    if (!archive.HasElement(name))
        return true;
    int32 kind = -1;
    if (!archive.SerializeInt(kindName.c_str(), kind))
        return false;
    return ReadChild(archive, parent, name, child, CreateCodeObject(kind));
}

void GpeExecutable::DeleteSubtree(GpeExecutable* node)
{
    // The queue of the outermost call; nested calls from destructors only add to it.
    static thread_local std::vector<GpeExecutable*>* s_pQueue = nullptr;
    if (!node)
        return;
    if (s_pQueue) {
        s_pQueue->push_back(node);
        return;
    }
    std::vector<GpeExecutable*> queue{node};
    s_pQueue = &queue;
    while (!queue.empty()) {
        GpeExecutable* next = queue.back();
        queue.pop_back();
        delete next;
    }
    s_pQueue = nullptr;
}

int32 GpeExecutable::GetTreeSize() const
{
    int32 size = 0;
    std::vector<const GpeExecutable*> open{this};
    while (!open.empty()) {
        const GpeExecutable* node = open.back();
        open.pop_back();
        size += node->GetRecordSize();
        for (int32 index = CSL_CHILD_FIRST; index <= CSL_CHILD_FOURTH; ++index)
            if (const GpeExecutable* child = node->GetChild(index))
                open.push_back(child);
    }
    return size;
}

const ICSLFunctionRoots* SetCurrentCodeModule(const ICSLFunctionRoots* roots)
{
    const ICSLFunctionRoots* previous = g_pCurrentCodeModule;
    g_pCurrentCodeModule = roots;
    return previous;
}

const ICSLFunctionRoots* GetCurrentCodeModule()
{
    return g_pCurrentCodeModule;
}

GpeExecutable* CreateCodeObject(int32 kind)
{
    switch (kind) {
    case CSL_NODE_STATEMENT:
        return new CCSLStatement();
    case CSL_NODE_EXPRESSION:
        return new CCSLExpression();
    case CSL_NODE_FUNCTION:
        return new CCSLFunction();
    case CSL_NODE_TRANSFER_STATEMENT:
        return new CCSLTransferStatement();
    case CSL_NODE_TRANSFER_FUNCTION:
        return new CCSLTransferFunction();
    default:
        return nullptr;
    }
}

bool IsInterruptableFunction(const GpeExecutable* node)
{
    return node && node->IsFunction() && static_cast<const CCSLFunction*>(node)->m_interruptable;
}

// ----------------------------------------------------------------- executor

bool CCSLExecutor::Run()
{
    GpeExecutable* node = m_State.m_pCode;
    if (!node)
        return false;
    const int32 line = node->m_line;
    for (int32 steps = 0; steps < MAX_STEPS_PER_RUN && !m_bStop; ++steps) {
        // Statements and expressions, nearly every step, go without a virtual call.
        switch (node->GetStepKind()) {
        case GpeExecutable::STEP_FUNCTION:
            static_cast<CCSLFunction*>(node)->StepFunction(*this);
            break;
        case GpeExecutable::STEP_STATEMENT:
            static_cast<CCSLStatement*>(node)->StepStatement(*this);
            break;
        case GpeExecutable::STEP_EXPRESSION:
            static_cast<CCSLExpression*>(node)->StepExpression(*this);
            break;
        default:
            node->Step(*this);
            break;
        }
        node = m_State.m_pCode;
        if (!node || node->m_line != line)
            break;
    }
    m_bStop = false;
    return m_State.m_pCode != nullptr;
}

// ---------------------------------------------------------------- functions

void CCSLFunction::Step(CCSLExecutor& executor)
{
    StepFunction(executor);
}

void CCSLStatement::Step(CCSLExecutor& executor)
{
    StepStatement(executor);
}

void CCSLExpression::Step(CCSLExecutor& executor)
{
    StepExpression(executor);
}


CCSLFunction::CCSLFunction(int32 line, int32 id, int32 paramCount, CCSLFunction* params, CCSLStatement* declarations,
                           CCSLStatement* statements, bool interruptable)
    : m_id(id), m_paramCount(paramCount), m_interruptable(interruptable)
{
    m_stepKind = STEP_FUNCTION;
    m_line = line;
    SetParams(params);
    SetDeclarations(declarations);
    SetStatements(statements);
}

CCSLFunction::~CCSLFunction()
{
    DeleteSubtree(m_params);
    DeleteSubtree(m_declarations);
    DeleteSubtree(m_statements);
}

void CCSLFunction::SetParams(CCSLFunction* params)
{
    ReplaceChild(m_params, params, CSL_CHILD_FIRST);
}

void CCSLFunction::SetDeclarations(CCSLStatement* declarations)
{
    ReplaceChild(m_declarations, declarations, CSL_CHILD_SECOND);
}

void CCSLFunction::SetStatements(CCSLStatement* statements)
{
    ReplaceChild(m_statements, statements, CSL_CHILD_THIRD);
}

bool CCSLFunction::BindParameters(CCSLExecutor& executor) const
{
    constexpr int32 MAX_BOUND = 16;
    // The variable ids that receive the arguments, in parameter order.
    int32 ids[MAX_BOUND];
    int32 count = 0;
    for (const CCSLFunction* parameter = m_params; parameter; parameter = parameter->m_params) {
        if (count == MAX_BOUND || parameter->m_line != m_line || parameter->m_id != CSL_FUNCTION_PARAMETER)
            return false;
        ids[count++] = parameter->m_paramCount;
    }
    executor.PopIntoVariables(ids, count);
    return true;
}

CSL_HOT void CCSLFunction::StepFunction(CCSLExecutor& executor)
{
    const int32 phase = executor.GetPhase();
    if (m_id == CSL_FUNCTION_PARAMETER) {
        // The chain binds from the last parameter back, so the last one takes the top value.
        if (phase == 0 && m_params) {
            executor.Descend(1, m_params);
            return;
        }
        executor.StoreVariable(CSL_ASSIGN, m_paramCount, executor.Pop());
        executor.PopFrame();
        return;
    }
    if (phase == 0 && m_params) {
        // One parameter, the common case, bound here without the general walk's call.
        const CCSLFunction* parameter = m_params;
        if (!parameter->m_params && parameter->m_line == m_line && parameter->m_id == CSL_FUNCTION_PARAMETER) {
            executor.PopIntoVariable(parameter->m_paramCount);
            executor.SetPhase(1);
        } else if (BindParameters(executor)) {
            executor.SetPhase(1);
        }
    }
    if (!StepParts(executor)) {
        // The result of a function that ends without return.
        executor.Push(0);
        executor.PopFrame();
    }
}

template <class TWalker>
CSL_HOT bool CCSLFunction::StepParts(TWalker& walker)
{
    const int32 phase = walker.GetPhase();
    if (phase == 0 && m_params)
        walker.Descend(1, m_params);
    else if (phase <= 1 && m_declarations)
        walker.Descend(2, m_declarations);
    else if (phase < 3 && m_statements)
        walker.Descend(3, m_statements);
    else if (phase < 3)
        walker.SetPhase(3);
    else
        return false;
    return true;
}

void CCSLFunction::Trace(CCSLSwapPoint& search)
{
    const int32 phase = search.GetPhase();
    if (m_id == CSL_FUNCTION_PARAMETER) {
        if (phase == 0 && m_params)
            search.Descend(1, m_params);
        else
            search.PopFrame();
        return;
    }
    if (!StepParts(search))
        search.PopFrame();
}

GpeExecutable* CCSLFunction::GetChild(int32 index) const
{
    switch (index) {
    case CSL_CHILD_FIRST:
        return m_params;
    case CSL_CHILD_SECOND:
        return m_declarations;
    case CSL_CHILD_THIRD:
        return m_statements;
    default:
        if (index >= CSL_CHILD_FUNCTION_BASE && g_pCurrentCodeModule)
            return g_pCurrentCodeModule->GetFunctionRoot(index - CSL_CHILD_FUNCTION_BASE);
        return nullptr;
    }
}

bool CCSLFunction::Serialize(CInOut& archive)
{
    SerializeNodePlace(archive, *this);
    archive.SerializeInt("m_id", m_id, CInOut::OPTIONAL);
    archive.SerializeInt("m_paramCount", m_paramCount, CInOut::OPTIONAL);
    archive.SerializeBool("m_interruptable", m_interruptable, CInOut::OPTIONAL);
    if (m_id < CSL_FUNCTION_PARAMETER)
        return false;
    return SerializeTypedChild(archive, this, "m_params", m_params) &&
           SerializeTypedChild(archive, this, "m_declarations", m_declarations) &&
           SerializeTypedChild(archive, this, "m_statements", m_statements);
}

int32 CCSLFunction::GetRecordSize() const
{
    return CSL_FUNCTION_RECORD_SIZE;
}

// --------------------------------------------------------------- statements

CCSLStatement::CCSLStatement(int32 line, int32 type, int32 id, GpeExecutable* expr, GpeExecutable* statements,
                             GpeExecutable* rest, int32 arraySize)
    : m_type(type), m_id(id), m_arraySize(arraySize)
{
    m_stepKind = STEP_STATEMENT;
    m_line = line;
    SetExpr(expr);
    SetStatements(statements);
    SetRest(rest);
}

CCSLStatement::~CCSLStatement()
{
    DeleteSubtree(m_next);
    DeleteSubtree(m_expr);
    DeleteSubtree(m_statements);
    DeleteSubtree(m_rest);
}

void CCSLStatement::SetNext(GpeExecutable* next)
{
    ReplaceChild(m_next, next, CSL_CHILD_FIRST);
}

void CCSLStatement::SetExpr(GpeExecutable* expr)
{
    ReplaceChild(m_expr, expr, CSL_CHILD_SECOND);
}

void CCSLStatement::SetStatements(GpeExecutable* statements)
{
    ReplaceChild(m_statements, statements, CSL_CHILD_THIRD);
}

void CCSLStatement::SetRest(GpeExecutable* rest)
{
    ReplaceChild(m_rest, rest, CSL_CHILD_FOURTH);
}

void CCSLStatement::Leave(CCSLExecutor& executor) const
{
    if (m_next)
        executor.SetCurrent(m_next, 0);
    else
        executor.PopFrame();
}

CSL_HOT void CCSLStatement::StepStatement(CCSLExecutor& executor)
{
    const int32 phase = executor.GetPhase();
    switch (m_type) {
    case STMT_RETURN_VALUE:
        // The value stays on the stack as the function's result.
        if (phase != 0 || DescendOrZero(executor, 0, m_expr, m_line))
            executor.ReturnFromFunction();
        return;
    case STMT_RETURN:
        executor.Push(0);
        executor.ReturnFromFunction();
        return;
    case STMT_BREAK:
        if (executor.PopFrames(true)) {
            const CCSLStatement* loop = AsStatement(executor.GetCurrent());
            if (loop && loop->m_next)
                executor.SetCurrent(loop->m_next, 0);
            else
                executor.PopFrame();
        }
        return;
    case STMT_CONTINUE:
        // The loop resumes at its saved phase and tests its condition again.
        executor.PopFrames(true);
        return;
    case STMT_CALL_MODULE:
        if (phase == 0) {
            executor.SetPhase(1);
            if (m_expr)
                executor.Descend(1, m_expr);
        } else if (phase == 1) {
            executor.SetPhase(2);
            executor.CallModule(m_id, false);
            executor.RequestStop();
        } else {
            // The called module's result.
            if (executor.HasValues())
                executor.Pop();
            Leave(executor);
        }
        return;
    case STMT_START_MODULE:
        if (phase == 0) {
            executor.BeginDetachedArguments();
            executor.SetPhase(1);
            if (m_expr)
                executor.Descend(1, m_expr);
        } else {
            executor.EndDetachedArguments(executor.CallModule(m_id, true));
            Leave(executor);
        }
        return;
    case STMT_ASSIGN:
    case STMT_ADD_ASSIGN:
    case STMT_SUB_ASSIGN:
    case STMT_MUL_ASSIGN:
    case STMT_DIV_ASSIGN:
    case STMT_ASSIGN_GLOBAL: {
        int32 value = 0;
        if (phase == 0) {
            // An inline value goes straight into the variable, not over the stack.
            if (const CCSLExpression* inlined = InlineChild(m_expr, m_line))
                value = inlined->EvaluateInline(executor);
            else if (!DescendOrZero(executor, 0, m_expr, m_line))
                return;
            else
                value = executor.Pop();
        } else {
            value = executor.Pop();
        }
        if (m_type == STMT_ASSIGN_GLOBAL)
            executor.SetGlobal(m_id, value);
        else if (m_type == STMT_ASSIGN)
            executor.StoreVariable(CSL_ASSIGN, m_id, value); // the common kind, its switch folded away
        else
            executor.StoreVariable(m_type, m_id, value);
        Leave(executor);
        return;
    }
    case STMT_ASSIGN_ELEMENT: {
        int32 index = 0;
        int32 value = 0;
        const CCSLExpression* inlineValue = phase == 0 ? InlineChild(m_expr, m_line) : nullptr;
        const CCSLExpression* inlineIndex = inlineValue ? InlineChild(m_statements, m_line) : nullptr;
        if (inlineIndex) {
            // Value, then index, straight from the operands, not over the stack.
            value = EvaluateAtOnce(*inlineValue, executor);
            index = EvaluateAtOnce(*inlineIndex, executor);
        } else if (StepValueThenIndex(executor, m_statements)) {
            return;
        } else {
            index = executor.Pop();
            value = executor.Pop();
        }
        if (index >= 0 && index < m_arraySize)
            executor.StoreVariable(CSL_ASSIGN, CCSLExecutor::ElementId(m_id, index), value);
        Leave(executor);
        return;
    }
    case STMT_INCREMENT:
        executor.StoreVariable(CSL_ASSIGN_INCREMENT, m_id, 0);
        Leave(executor);
        return;
    case STMT_DECREMENT:
        executor.StoreVariable(CSL_ASSIGN_DECREMENT, m_id, 0);
        Leave(executor);
        return;
    case STMT_CALL_API:
    case STMT_CALL_API_SET:
        if (phase == 0) {
            StepArguments(executor, m_expr, m_line);
        } else if (phase == 1) {
            executor.SetPhase(2);
            executor.CallAPI(m_id, executor.ArgumentCount(), m_type == STMT_CALL_API_SET);
            executor.RequestStop();
        } else {
            if (executor.HasValues())
                executor.Pop();
            Leave(executor);
        }
        return;
    case STMT_CALL_FUNCTION:
        if (phase == 0) {
            StepArguments(executor, m_expr, m_line);
        } else if (phase == 1) {
            executor.SetPhase(2);
            executor.PushFrame();
            executor.EnterFunction(m_id);
            executor.ArgumentCount();
        } else {
            if (executor.HasValues())
                executor.Pop();
            executor.LeaveFunction();
            Leave(executor);
        }
        return;
    case STMT_IF:
    case STMT_IF_ELSE:
    case STMT_IF_ELSEIF:
    case STMT_WHILE:
        StepCondition(executor);
        return;
    case STMT_SWITCH:
        StepSwitch(executor);
        return;
    case STMT_SWAP_POINT:
        if (phase == 0) {
            executor.SetPhase(1);
            executor.SwapPoint();
        } else {
            Leave(executor);
        }
        return;
    case STMT_CASE:
    case STMT_DEFAULT:
        // Case entries are never current in a well-formed tree.
        executor.SetCurrent(nullptr, 0);
        executor.Push(0);
        return;
    default:
        Leave(executor);
        return;
    }
}

bool CCSLStatement::StepValueThenIndex(CCSLExecutor& executor, GpeExecutable* index) const
{
    for (int32 phase = executor.GetPhase(); phase < 2; phase = executor.GetPhase())
        if (!DescendOrZero(executor, phase, phase == 0 ? m_expr : index, m_line))
            return true;
    return false;
}

void CCSLStatement::StepCondition(CCSLExecutor& executor) const
{
    const int32 phase = executor.GetPhase();
    int32 condition = 0;
    if (phase < 3) {
        const CCSLExpression* inlined = InlineChild(m_expr, m_line);
        if (!inlined) {
            executor.Descend(3, m_expr);
            return;
        }
        executor.SetPhase(3);
        condition = EvaluateAtOnce(*inlined, executor);
    } else if (phase > 3) {
        Leave(executor);
        return;
    } else {
        // An empty value stack gives -1, which counts as true.
        condition = executor.Pop();
    }
    if (condition != 0) {
        const bool isWhile = m_type == STMT_WHILE;
        bool continues = isWhile;
        if (isWhile) {
            executor.SetPhase(0);
        } else if (m_next) {
            executor.SetCurrent(m_next, 0);
            continues = true;
        }
        if (m_statements) {
            if (continues)
                executor.PushFrame();
            executor.SetCurrent(m_statements, 0);
        } else if (continues) {
            executor.RequestStop();
        } else {
            executor.PopFrame();
        }
        return;
    }
    if ((m_type == STMT_IF_ELSE || m_type == STMT_IF_ELSEIF) && m_rest) {
        if (m_next) {
            executor.SetCurrent(m_next, 0);
            executor.PushFrame();
        }
        executor.SetCurrent(m_rest, 0);
        return;
    }
    Leave(executor);
}

void CCSLStatement::StepSwitch(CCSLExecutor& executor) const
{
    const int32 phase = executor.GetPhase();
    if (phase == 0) {
        executor.Descend(1, m_expr);
        return;
    }
    if (phase == 1) {
        const int32 selector = executor.Pop();
        const CCSLStatement* entry = AsStatement(m_statements);
        while (entry && entry->m_type != STMT_DEFAULT && entry->m_id != selector)
            entry = AsStatement(entry->m_statements);
        // Labels without a body share the next body; there is no fall-through after it.
        while (entry && !entry->m_expr)
            entry = AsStatement(entry->m_statements);
        if (entry) {
            executor.Descend(2, entry->m_expr);
            return;
        }
    }
    Leave(executor);
}

// Every branch in turn, with the executor's own frames recorded beside the walk's.
void CCSLStatement::Trace(CCSLSwapPoint& search)
{
    const int32 phase = search.GetPhase();
    switch (m_type) {
    case STMT_RETURN_VALUE:
    case STMT_ASSIGN:
    case STMT_ADD_ASSIGN:
    case STMT_SUB_ASSIGN:
    case STMT_MUL_ASSIGN:
    case STMT_DIV_ASSIGN:
    case STMT_ASSIGN_GLOBAL:
        if (phase == 0 && m_expr)
            search.Descend(1, m_expr);
        else
            search.LeaveStatement(m_next);
        return;
    case STMT_ASSIGN_ELEMENT:
        if (phase == 0 && m_expr)
            search.Descend(1, m_expr);
        else if (phase <= 1 && m_statements)
            search.Descend(2, m_statements);
        else
            search.LeaveStatement(m_next);
        return;
    case STMT_CALL_FUNCTION:
        if (phase == 0) {
            search.SetPhase(1);
            if (m_expr)
                search.Descend(1, m_expr);
        } else if (phase == 1) {
            search.SetPhase(2);
            search.PushFrame(2, {this, 2});
            search.EnterFunction(m_id);
        } else {
            search.LeaveFunction();
            search.LeaveStatement(m_next);
        }
        return;
    case STMT_IF:
    case STMT_IF_ELSE:
    case STMT_IF_ELSEIF:
    case STMT_WHILE:
        if (phase == 0) {
            // The executor tests the condition under (this, 3).
            search.PushFrame(1, {this, 3});
            search.SetCurrent(m_expr, 0);
            if (!m_expr)
                search.PopFrame();
        } else if (phase == 1) {
            if (!m_statements) {
                search.SetPhase(2);
                return;
            }
            // Inside the block the executor holds the loop itself, the
            // statement after the if, or nothing.
            CCSLCodePosition held;
            if (m_type == STMT_WHILE)
                held = {this, 0};
            else if (m_next)
                held = {m_next, 0};
            search.PushFrame(2, held);
            search.SetCurrent(m_statements, 0);
        } else if (phase == 2 && (m_type == STMT_IF_ELSE || m_type == STMT_IF_ELSEIF) && m_rest) {
            CCSLCodePosition held;
            if (m_next)
                held = {m_next, 0};
            search.PushFrame(3, held);
            search.SetCurrent(m_rest, 0);
        } else {
            search.LeaveStatement(m_next);
        }
        return;
    case STMT_SWITCH:
        if (phase == 0 && m_expr) {
            search.Descend(1, m_expr);
        } else if (phase <= 1) {
            search.SetPhase(2);
        } else {
            // Phase 2 + k: entries from the k-th on are still to be visited.
            int32 index = 0;
            const CCSLStatement* entry = AsStatement(m_statements);
            for (; entry && index < phase - 2; ++index)
                entry = AsStatement(entry->m_statements);
            while (entry && !entry->m_expr) {
                entry = AsStatement(entry->m_statements);
                ++index;
            }
            if (!entry) {
                search.LeaveStatement(m_next);
                return;
            }
            // The executor runs every body under (this, 2).
            search.PushFrame(index + 3, {this, 2});
            search.SetCurrent(entry->m_expr, 0);
        }
        return;
    case STMT_SWAP_POINT:
        if (phase == 0) {
            search.SetPhase(1);
            search.Found(m_line);
        }
        search.LeaveStatement(m_next);
        return;
    case STMT_RETURN:
    case STMT_BREAK:
    case STMT_CONTINUE:
    case STMT_INCREMENT:
    case STMT_DECREMENT:
    case STMT_EMPTY:
    case STMT_CALL_MODULE:
    case STMT_START_MODULE:
    case STMT_CALL_API:
    case STMT_CALL_API_SET:
        search.LeaveStatement(m_next);
        return;
    default:
        search.SetCurrent(nullptr, 0);
        return;
    }
}

GpeExecutable* CCSLStatement::GetChild(int32 index) const
{
    switch (index) {
    case CSL_CHILD_FIRST:
        return m_next;
    case CSL_CHILD_SECOND:
        return m_expr;
    case CSL_CHILD_THIRD:
        return m_statements;
    case CSL_CHILD_FOURTH:
        return m_rest;
    default:
        return nullptr;
    }
}

bool CCSLStatement::Serialize(CInOut& archive)
{
    SerializeNodePlace(archive, *this);
    archive.SerializeInt("m_type", m_type, CInOut::OPTIONAL);
    archive.SerializeInt("m_arraySize", m_arraySize, CInOut::OPTIONAL);
    if (m_type < 0 || m_type >= STMT_TYPE_COUNT)
        return false;
    if (!SerializeCodeChild(archive, this, "m_next", m_next) || !SerializeCodeChild(archive, this, "m_expr", m_expr))
        return false;
    archive.SerializeInt("m_id", m_id, CInOut::OPTIONAL);
    return SerializeCodeChild(archive, this, "m_statements", m_statements) &&
           SerializeCodeChild(archive, this, "m_rest", m_rest);
}

int32 CCSLStatement::GetRecordSize() const
{
    return CSL_STATEMENT_RECORD_SIZE;
}

// -------------------------------------------------------------- expressions

CCSLExpression::CCSLExpression(int32 line, int32 type, int32 value, GpeExecutable* operand, GpeExecutable* operand2,
                               int32 arraySize)
    : m_value(value), m_type(type), m_arraySize(arraySize)
{
    m_stepKind = STEP_EXPRESSION;
    m_line = line;
    SetOperand(operand);
    SetOperand2(operand2);
}

CCSLExpression::~CCSLExpression()
{
    DeleteSubtree(m_operand);
    DeleteSubtree(m_operand2);
}

void CCSLExpression::SetOperand(GpeExecutable* operand)
{
    ReplaceChild(m_operand, operand, CSL_CHILD_FIRST);
    m_inline = -1;
}

void CCSLExpression::SetOperand2(GpeExecutable* operand2)
{
    ReplaceChild(m_operand2, operand2, CSL_CHILD_SECOND);
    m_inline = -1;
}

namespace {

// The height of an inline subtree (1 for a leaf), 0 when it is not inline
// or higher than budget; the answer is kept once it is final.
int32 InlineHeight(const CCSLExpression& node, int32 budget);

int32 InlineChildHeight(const GpeExecutable* child, int32 line, int32 budget)
{
    if (!child || child->GetStepKind() != GpeExecutable::STEP_EXPRESSION || child->m_line != line)
        return 0;
    return InlineHeight(*static_cast<const CCSLExpression*>(child), budget);
}

// The higher of both operands' heights, 0 unless both are inline.
int32 BothHeight(const CCSLExpression& node, int32 budget)
{
    const int32 left = InlineChildHeight(node.m_operand, node.m_line, budget);
    const int32 right = left > 0 ? InlineChildHeight(node.m_operand2, node.m_line, budget) : 0;
    return right > 0 ? std::max(left, right) : 0;
}

int32 InlineHeight(const CCSLExpression& node, int32 budget)
{
    if (budget <= 0)
        return 0;
    int32 below = 0;
    switch (node.m_type) {
    case EXPR_CONSTANT:
    case EXPR_GLOBAL:
        return 1;
    case EXPR_VARIABLE:
        if (!node.m_operand)
            return 1;
        below = InlineChildHeight(node.m_operand, node.m_line, budget - 1);
        break;
    case EXPR_NEGATE:
    case EXPR_NOT:
        below = InlineChildHeight(node.m_operand, node.m_line, budget - 1);
        break;
    case EXPR_AND:
    case EXPR_OR:
        below = BothHeight(node, budget - 1);
        break;
    default:
        if (node.m_type < EXPR_DIV || node.m_type > EXPR_MOD)
            return 0;
        below = BothHeight(node, budget - 1);
        break;
    }
    return below > 0 ? below + 1 : 0;
}

} // namespace

bool CCSLExpression::ComputeInline() const
{
    return InlineHeight(*this, MAX_INLINE_HEIGHT) > 0;
}

bool CCSLExpression::LearnInline() const
{
    m_inline = ComputeInline() ? 1 : 0;
    return m_inline != 0;
}

int32 CCSLExpression::EvaluateInline(CCSLExecutor& executor) const
{
    // Literals and scalar reads, most operands, without a call of their own.
    const auto operand = [&](const GpeExecutable* child) {
        const auto* expression = static_cast<const CCSLExpression*>(child);
        if (expression->m_type == EXPR_CONSTANT)
            return expression->m_value;
        if (expression->m_type == EXPR_VARIABLE && !expression->m_operand)
            return executor.LoadVariable(expression->m_value);
        return expression->EvaluateInline(executor);
    };
    switch (m_type) {
    case EXPR_CONSTANT:
        return m_value;
    case EXPR_VARIABLE: {
        if (!m_operand)
            return executor.LoadVariable(m_value);
        const int32 index = operand(m_operand);
        return index >= 0 && index < m_arraySize ? executor.LoadElement(m_value, index) : CSL_INVALID_VALUE;
    }
    case EXPR_GLOBAL:
        return executor.GetGlobal(m_value, true);
    case EXPR_NEGATE:
        return CSLArithmetic::Negate(operand(m_operand));
    case EXPR_NOT:
        return operand(m_operand) == 0 ? 1 : 0;
    case EXPR_AND:
    case EXPR_OR: {
        // The deciding operand is the result; the right one is read only when needed.
        const int32 a = operand(m_operand);
        return (a != 0) == (m_type == EXPR_AND) ? operand(m_operand2) : a;
    }
    default: {
        const int32 l = operand(m_operand);
        const int32 r = operand(m_operand2);
        return CSLArithmetic::Binary(m_type, l, r);
    }
    }
}

CSL_HOT void CCSLExpression::StepExpression(CCSLExecutor& executor)
{
    const int32 phase = executor.GetPhase();
    // Reached without an evaluating parent (an argument, the right side of
    // and/or): a pure subtree still takes one step.
    if (phase == 0 && IsInline()) {
        executor.Push(EvaluateInline(executor));
        executor.PopFrame();
        return;
    }
    switch (m_type) {
    case EXPR_CONSTANT:
        executor.Push(m_value);
        break;
    case EXPR_VARIABLE:
        if (!m_operand) {
            executor.Push(executor.LoadVariable(m_value));
            break;
        }
        if (phase == 0) {
            executor.Descend(1, m_operand);
            return;
        }
        {
            int32 index = executor.Pop();
            executor.Push(index >= 0 && index < m_arraySize ? executor.LoadElement(m_value, index)
                                                            : CSL_INVALID_VALUE);
        }
        break;
    case EXPR_GLOBAL:
        executor.Push(executor.GetGlobal(m_value, true));
        break;
    case EXPR_CALL_FUNCTION:
    case EXPR_CALL_API:
    case EXPR_CALL_API_SET:
    case EXPR_CALL_MODULE:
        if (phase == 0) {
            StepArguments(executor, m_operand, m_line);
            return;
        }
        if (phase == 1) {
            executor.SetPhase(2);
            if (m_type == EXPR_CALL_FUNCTION) {
                executor.PushFrame();
                executor.EnterFunction(m_value);
                executor.ArgumentCount();
            } else if (m_type == EXPR_CALL_MODULE) {
                executor.CallModule(m_value, false);
                executor.RequestStop();
                executor.ArgumentCount();
            } else {
                executor.CallAPI(m_value, executor.ArgumentCount(), m_type == EXPR_CALL_API_SET);
                executor.RequestStop();
            }
            return;
        }
        // The result is on the stack.
        if (m_type == EXPR_CALL_FUNCTION)
            executor.LeaveFunction();
        break;
    case EXPR_NEGATE:
    case EXPR_NOT:
        if (phase == 0) {
            executor.Descend(1, m_operand);
            return;
        }
        {
            int32 a = executor.Pop();
            executor.Push(m_type == EXPR_NEGATE ? CSLArithmetic::Negate(a) : (a == 0 ? 1 : 0));
        }
        break;
    case EXPR_AND:
    case EXPR_OR:
        if (phase == 0) {
            executor.Descend(1, m_operand);
            return;
        }
        {
            // The deciding operand is the result; the right one runs only when needed,
            // in this node's place so that its value is the result.
            int32 a = executor.Pop();
            if ((a != 0) == (m_type == EXPR_AND)) {
                executor.SetCurrent(m_operand2, 0);
                return;
            }
            executor.Push(a);
        }
        break;
    case EXPR_SEQUENCE:
        if (phase != 0 || DescendOrInline(executor, 1, m_operand, m_line))
            executor.SetCurrent(m_operand2, 0);
        return;
    case EXPR_REFERENCE:
        executor.Push(executor.GetVariableReference(m_value));
        break;
    default:
        if (m_type < EXPR_DIV || m_type > EXPR_MOD)
            break;
        if (phase == 0) {
            // Left operand first, then the right one, then this node again.
            executor.SetPhase(1);
            executor.PushFrame();
            executor.SetCurrent(m_operand2, 0);
            executor.PushFrame();
            executor.SetCurrent(m_operand, 0);
            return;
        }
        {
            int32 r = executor.Pop();
            int32 l = executor.Pop();
            executor.Push(CSLArithmetic::Binary(m_type, l, r));
        }
        break;
    }
    executor.PopFrame();
}

void CCSLExpression::Trace(CCSLSwapPoint& search)
{
    const int32 phase = search.GetPhase();
    switch (m_type) {
    case EXPR_VARIABLE:
    case EXPR_NEGATE:
    case EXPR_NOT:
        if (phase == 0 && m_operand)
            search.Descend(1, m_operand);
        else
            search.PopFrame();
        return;
    case EXPR_CALL_FUNCTION:
        if (phase == 0) {
            search.CheckCall(m_value, m_line);
            search.SetPhase(1);
            if (m_operand)
                search.Descend(1, m_operand);
        } else if (phase == 1) {
            search.SetPhase(2);
            search.PushFrame(2, {this, 2});
            search.EnterFunction(m_value);
        } else {
            search.LeaveFunction();
            search.PopFrame();
        }
        return;
    case EXPR_AND:
    case EXPR_OR:
    case EXPR_SEQUENCE:
        // The executor runs the second operand in this node's place, with no frame of its own.
        if (phase == 0 && m_operand) {
            search.Descend(1, m_operand);
        } else if (phase <= 1 && m_operand2) {
            search.ChangeExpressionDepth(1);
            search.PushFrame(2, {});
            search.SetCurrent(m_operand2, 0);
        } else {
            if (phase == 2)
                search.ChangeExpressionDepth(-1);
            search.PopFrame();
        }
        return;
    default:
        if (m_type < EXPR_DIV || m_type > EXPR_MOD) {
            search.PopFrame();
            return;
        }
        // The executor evaluates the left operand under (this, 1) and
        // (right operand, 0), then the right one under (this, 1).
        if (phase == 0) {
            search.PushFrame(2, {this, 1});
            search.PushFrame(1, {m_operand2, 0});
            search.SetCurrent(m_operand, 0);
            if (!m_operand)
                search.PopFrame();
        } else if (phase == 1) {
            search.ChangeExpressionDepth(1);
            search.SetCurrent(m_operand2, 0);
            if (!m_operand2)
                search.PopFrame();
        } else {
            search.ChangeExpressionDepth(-1);
            search.PopFrame();
        }
        return;
    }
}

GpeExecutable* CCSLExpression::GetChild(int32 index) const
{
    switch (index) {
    case CSL_CHILD_FIRST:
        return m_operand;
    case CSL_CHILD_SECOND:
        return m_operand2;
    default:
        return nullptr;
    }
}

bool CCSLExpression::Serialize(CInOut& archive)
{
    SerializeNodePlace(archive, *this);
    archive.SerializeInt("m_value", m_value, CInOut::OPTIONAL);
    archive.SerializeInt("m_type", m_type, CInOut::OPTIONAL);
    archive.SerializeInt("m_arraySize", m_arraySize, CInOut::OPTIONAL);
    if (m_type < 0 || m_type >= EXPR_TYPE_COUNT)
        return false;
    return SerializeCodeChild(archive, this, "m_operand", m_operand) &&
           SerializeCodeChild(archive, this, "m_operand2", m_operand2);
}

int32 CCSLExpression::GetRecordSize() const
{
    return CSL_EXPRESSION_RECORD_SIZE;
}
