#pragma once
// The ordinary code objects: functions (a local function, the module body or
// one parameter), statements (one statement of a list) and expressions (one
// node of an expression). Each node owns its children; the constructors and
// setters link a child to its parent under its child number, the number that
// GetChild maps back to it and that code positions are stored by.

#include "csl/GpeExecutable.h"

class CCSLStatement;

class CCSLFunction : public GpeExecutable {
public:
    CCSLFunction() { m_stepKind = STEP_FUNCTION; }
    CCSLFunction(int32 line, int32 id, int32 paramCount, CCSLFunction* params, CCSLStatement* declarations,
                 CCSLStatement* statements, bool interruptable = false);
    ~CCSLFunction() override;

    void Step(CCSLExecutor& executor) override;
    // The step itself, which the executor's loop calls without a virtual call.
    void StepFunction(CCSLExecutor& executor);
    // One step of the swap-point search.
    void Trace(CCSLSwapPoint& search) override;
    int32 GetKind() const override { return CSL_NODE_FUNCTION; }
    bool IsFunction() const final { return true; }
    // 1 parameters, 2 declarations, 3 statements; 10 + F the root of local
    // function F of the current module for code positions.
    GpeExecutable* GetChild(int32 index) const override;
    bool Serialize(CInOut& archive) override;
    int32 GetRecordSize() const override;

    void SetParams(CCSLFunction* params);
    void SetDeclarations(CCSLStatement* declarations);
    void SetStatements(CCSLStatement* statements);

    // Function index, CSL_FUNCTION_MODULE_ROOT or CSL_FUNCTION_PARAMETER.
    int32 m_id = -1;
    // Parameters of a function or the module; for a parameter node the
    // variable id that receives the argument.
    int32 m_paramCount = -1;
    CCSLFunction* m_params = nullptr;
    CCSLStatement* m_declarations = nullptr;
    CCSLStatement* m_statements = nullptr;
    bool m_interruptable = false;

private:
    // Binds the whole parameter chain at once, as its nodes' own steps would
    // (the last parameter takes the top value); false, with nothing done,
    // for a chain on other lines or a long one, which steps as usual.
    bool BindParameters(CCSLExecutor& executor) const;
    // Parameters, declarations, statements in turn; false once all have run.
    template <class TWalker>
    [[gnu::always_inline]] inline bool StepParts(TWalker& walker);
};

class CCSLStatement : public GpeExecutable {
public:
    CCSLStatement() { m_stepKind = STEP_STATEMENT; }
    CCSLStatement(int32 line, int32 type, int32 id = -1, GpeExecutable* expr = nullptr,
                  GpeExecutable* statements = nullptr, GpeExecutable* rest = nullptr, int32 arraySize = 0);
    ~CCSLStatement() override;

    void Step(CCSLExecutor& executor) override;
    // The step itself, which the executor's loop calls without a virtual call.
    void StepStatement(CCSLExecutor& executor);
    // One step of the swap-point search.
    void Trace(CCSLSwapPoint& search) override;
    int32 GetKind() const override { return CSL_NODE_STATEMENT; }
    bool IsLoop() const final { return m_type == STMT_WHILE; }
    // 1 next, 2 expression, 3 block, 4 else part.
    GpeExecutable* GetChild(int32 index) const override;
    bool Serialize(CInOut& archive) override;
    int32 GetRecordSize() const override;

    void SetNext(GpeExecutable* next);
    void SetExpr(GpeExecutable* expr);
    void SetStatements(GpeExecutable* statements);
    void SetRest(GpeExecutable* rest);

    int32 m_type = -1;
    // The following statement of the same list.
    GpeExecutable* m_next = nullptr;
    // The statement's expression, or the body of a case entry.
    GpeExecutable* m_expr = nullptr;
    // The block; for a case entry the next entry; for an element assignment the index.
    GpeExecutable* m_statements = nullptr;
    // The else part.
    GpeExecutable* m_rest = nullptr;
    // Variable id, function index, module hash, native id or case value, by kind.
    int32 m_id = -1;
    // Declared size of the assigned array.
    int32 m_arraySize = 0;

protected:
    // Continues with m_next, or pops a frame at the end of the list.
    void Leave(CCSLExecutor& executor) const;
    void StepCondition(CCSLExecutor& executor) const;
    // Evaluates m_expr, then index (a missing one gives 0); false once both
    // values are on the stack.
    bool StepValueThenIndex(CCSLExecutor& executor, GpeExecutable* index) const;
    void StepSwitch(CCSLExecutor& executor) const;
};

class CCSLExpression : public GpeExecutable {
public:
    CCSLExpression() { m_stepKind = STEP_EXPRESSION; }
    CCSLExpression(int32 line, int32 type, int32 value = -1, GpeExecutable* operand = nullptr,
                   GpeExecutable* operand2 = nullptr, int32 arraySize = 0);
    ~CCSLExpression() override;

    void Step(CCSLExecutor& executor) override;
    // The step itself, which the executor's loop calls without a virtual call.
    void StepExpression(CCSLExecutor& executor);
    // Whether the subtree is pure (constants, variable and global reads,
    // operators) and on this node's line only: its value is computed at once
    // by whoever evaluates it, without steps or frames of its own.
    [[gnu::always_inline]] bool IsInline() const
    {
        // The cold first answer is worked out out of line, keeping the callers' loops small.
        return m_inline < 0 ? LearnInline() : m_inline != 0;
    }
    // The value of an inline subtree.
    int32 EvaluateInline(CCSLExecutor& executor) const;
    // One step of the swap-point search.
    void Trace(CCSLSwapPoint& search) override;
    int32 GetKind() const override { return CSL_NODE_EXPRESSION; }
    // 1 operand, 2 second operand.
    GpeExecutable* GetChild(int32 index) const override;
    bool Serialize(CInOut& archive) override;
    int32 GetRecordSize() const override;

    void SetOperand(GpeExecutable* operand);
    void SetOperand2(GpeExecutable* operand2);

    // Constant, variable id, global id, function index, native id or module hash, by kind.
    int32 m_value = -1;
    int32 m_type = -1;
    // Left, single or index operand, or the argument list.
    GpeExecutable* m_operand = nullptr;
    // Right operand or the rest of an argument list.
    GpeExecutable* m_operand2 = nullptr;
    // Declared size of the read array.
    int32 m_arraySize = 0;

private:
    bool ComputeInline() const;
    // Works out, keeps and answers IsInline's answer.
    [[gnu::noinline]] bool LearnInline() const;
    // IsInline's answer once known; -1 before. Set children reset it.
    mutable int8 m_inline = -1;
};

// A default node of a kind, for reading saved trees; null for an unknown kind.
GpeExecutable* CreateCodeObject(int32 kind);
// "<name>Type" with the child's kind, then the child's members inside
// "<name>"; reading creates the child by its kind.
bool SerializeCodeChild(CInOut& archive, GpeExecutable* parent, const char* name, GpeExecutable*& child);
// The statement a node is, when it is one (a transfer statement counts).
inline const CCSLStatement* AsStatement(const GpeExecutable* node)
{
    if (!node)
        return nullptr;
    switch (node->GetStepKind()) {
    case GpeExecutable::STEP_STATEMENT:
        return static_cast<const CCSLStatement*>(node);
    case GpeExecutable::STEP_FUNCTION:
    case GpeExecutable::STEP_EXPRESSION:
        return nullptr;
    default: {
        const int32 kind = node->GetKind();
        return kind == CSL_NODE_STATEMENT || kind == CSL_NODE_TRANSFER_STATEMENT
                   ? static_cast<const CCSLStatement*>(node)
                   : nullptr;
    }
    }
}
inline const CCSLExpression* AsExpression(const GpeExecutable* node)
{
    return node && node->GetStepKind() == GpeExecutable::STEP_EXPRESSION ? static_cast<const CCSLExpression*>(node)
                                                                          : nullptr;
}
// IsLoop and IsFunction, without a virtual call for the kinds the executor steps directly.
inline bool IsLoopNode(const GpeExecutable* node)
{
    switch (node->GetStepKind()) {
    case GpeExecutable::STEP_STATEMENT:
        return static_cast<const CCSLStatement*>(node)->IsLoop();
    case GpeExecutable::STEP_FUNCTION:
    case GpeExecutable::STEP_EXPRESSION:
        return false;
    default:
        return node->IsLoop();
    }
}
inline bool IsFunctionNode(const GpeExecutable* node)
{
    switch (node->GetStepKind()) {
    case GpeExecutable::STEP_FUNCTION:
        return true;
    case GpeExecutable::STEP_STATEMENT:
    case GpeExecutable::STEP_EXPRESSION:
        return false;
    default:
        return node->IsFunction();
    }
}
// Whether node is a function declared interruptable.
bool IsInterruptableFunction(const GpeExecutable* node);
