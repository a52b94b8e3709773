#pragma once
// The hot swap's patch functions, which move a running instance from an
// older revision of its module to a newer one: transfer statements naming a
// variable of the old instance (with its function's name, or "_global"), the
// patch function that holds them with its two revisions, the snapshot of an
// instance's variables they read and write, and the executor that runs a
// chain of them.

#include "csl/CSLCode.h"
#include "csl/CSLExecutor.h"
#include "engine/base/ZQString.h"

#include <map>
#include <vector>

enum ECSLTransferType : int32 {
    XFER_ASSIGN = 0,
    XFER_ASSIGN_ELEMENT = 1,
    XFER_INCREMENT = 2,
    XFER_DECREMENT = 3,
    XFER_ADD_ASSIGN = 4,
    XFER_SUB_ASSIGN = 5,
    XFER_MUL_ASSIGN = 6,
    XFER_DIV_ASSIGN = 7,
    XFER_VARIABLE = 8,
    XFER_CALL_API = 9,
    XFER_CALL_API_VALUE = 10,
    XFER_TYPE_COUNT = 11,
};

// The function name of module variables in transfer states.
extern const char* const CSL_TRANSFER_GLOBAL;

class CCSLTransferStatement : public CCSLStatement {
public:
    CCSLTransferStatement() { m_stepKind = STEP_VIRTUAL; }
    // An empty function name stands for a module variable ("_global").
    CCSLTransferStatement(int32 line, int32 type, const CZQString& variable, const CZQString& function,
                          GpeExecutable* expr = nullptr, GpeExecutable* index = nullptr, int32 id = -1);

    // Runs against a CCSLTransferExecutor; against any other executor it ends the run.
    void Step(CCSLExecutor& executor) override;
    // The search never reaches patch functions.
    void Trace(CCSLSwapPoint&) override {}
    int32 GetKind() const override { return CSL_NODE_TRANSFER_STATEMENT; }
    bool Serialize(CInOut& archive) override;
    int32 GetRecordSize() const override;

    CZQString m_VariableName;
    CZQString m_FunctionName;
    // Kept in the saved forms, not used.
    int32 m_VarValue = -1;
};

class CCSLTransferFunction : public GpeExecutable {
public:
    CCSLTransferFunction() { m_parentIndex = 0; }
    CCSLTransferFunction(int32 line, int32 oldVersion, int32 newVersion, GpeExecutable* body);
    ~CCSLTransferFunction() override;

    // The executor runs a patch function from its body (RunToEnd); as a current node it only leaves.
    void Step(CCSLExecutor& executor) override;
    void Trace(CCSLSwapPoint&) override {}
    int32 GetKind() const override { return CSL_NODE_TRANSFER_FUNCTION; }
    // 1 the body.
    GpeExecutable* GetChild(int32 index) const override { return index == CSL_CHILD_FIRST ? m_body : nullptr; }
    bool Serialize(CInOut& archive) override;
    int32 GetRecordSize() const override;
    void SetBody(GpeExecutable* body);

    int32 m_oldVersion = 0;
    int32 m_newVersion = 0;
    GpeExecutable* m_body = nullptr;
};

// An instance's variables by function name ("_global" for the module
// variables) and variable name, one value per array element.
class CCSLTransferState {
public:
    using CValues = std::map<CZQString, std::map<CZQString, std::vector<int32>>>;

    CCSLTransferState() = default;
    // The snapshot of executor: its module's variables, and the locals of
    // the functions on the module's recorded swap function stack.
    explicit CCSLTransferState(CCSLExecutor& executor);

    // Element 0, or 0 without an entry; element index, or 0 outside the entry.
    int32 Read(const CZQString& function, const CZQString& variable) const;
    int32 Read(const CZQString& function, const CZQString& variable, int32 index) const;
    // The entry becomes [value].
    void Write(const CZQString& function, const CZQString& variable, int32 value);
    // Grows the entry with zeros to index + 1 when needed; nothing for index < 0.
    void WriteElement(const CZQString& function, const CZQString& variable, int32 index, int32 value);

    CValues m_Values;
    CCSLExecutor* m_pExecutor = nullptr;
};

// Runs the chain of patch functions that moves the old instance's variables
// to the new instance. Its host operations answer nothing but natives, which
// a derived host may allow.
class CCSLTransferExecutor : public CCSLExecutor {
public:
    // Steps one patch function may take: a patch function's reads never
    // change while it runs, so a loop in it either never runs or never ends.
    static constexpr int32 MAX_TRANSFER_STEPS = MAX_STEPS_PER_RUN;

    CCSLTransferExecutor(CCSLExecutor* oldInstance, CCSLExecutor* newInstance);
    ~CCSLTransferExecutor() override;

    // Runs every patch function of chain in order on the old instance's
    // snapshot and writes the result into the new instance. False, with the
    // new instance untouched, when a patch function runs out of steps.
    bool RunTransfer(const std::vector<CCSLTransferFunction*>& chain);
    // Runs one patch function to its end; false when it ran out of steps.
    bool RunToEnd(const CCSLTransferFunction& function);

    const CCSLTransferState& GetInput() const { return m_Input; }
    CCSLTransferState& GetOutput() { return m_Output; }

    void AssignVariable(int32, int32, int32) override {}
    int32 GetArrayElement(int32, int32) override { return 0; }
    int32 GetVariable(int32) override { return 0; }
    int32 GetVariableReference(int32) override { return 0; }
    void SetGlobal(int32, int32) override {}
    int32 GetGlobal(int32, bool) override { return 0; }
    void EnterFunction(int32) override {}
    // No native is allowed here: the arguments are dropped and nothing is
    // pushed. A host that allows some overrides this.
    void CallAPI(int32 id, int32 argumentCount, bool setForm) override;
    bool CallModule(int32, bool) override { return false; }
    void SwapPoint() override {}
    CCSLModule* GetModule() override { return nullptr; }
    int32 GetLocalValue(int32, int32) override { return 0; }
    void SetVariables(CCSLTransferState&) override {}

private:
    CCSLExecutor* m_pOld;
    CCSLExecutor* m_pNew;
    CCSLTransferState m_Input;
    CCSLTransferState m_Output;
    std::vector<int32> m_Stack;
};
