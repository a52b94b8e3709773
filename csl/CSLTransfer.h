#pragma once
// The nodes of patch functions, which move a running instance from an older
// revision of its module to a newer one: transfer statements naming a
// variable of the old instance (with its function's name, or "_global"), and
// the patch function that holds them with its two revisions. The compiler
// builds them; they stay in tree form.

#include "csl/CSLCode.h"
#include "engine/base/ZQString.h"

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
};

class CCSLTransferStatement : public CCSLStatement {
public:
    CCSLTransferStatement(int32 line, int32 type, const CZQString& variable, const CZQString& function,
                          GpeExecutable* expr = nullptr, GpeExecutable* index = nullptr, int32 id = -1);

    // TODO: running a transfer statement (moving values between the two instances) comes with the hot-swap issue; until then it ends the run.
    void Step(CCSLExecutor& executor) override;
    int32 GetKind() const override { return CSL_NODE_TRANSFER_STATEMENT; }

    CZQString m_VariableName;
    CZQString m_FunctionName;
};

class CCSLTransferFunction : public GpeExecutable {
public:
    CCSLTransferFunction(int32 line, int32 oldVersion, int32 newVersion, GpeExecutable* body);
    ~CCSLTransferFunction() override;

    // TODO: running a patch function comes with the hot-swap issue; until then it ends the run.
    void Step(CCSLExecutor& executor) override;
    void Trace(CCSLSwapPoint&) override {}
    int32 GetKind() const override { return CSL_NODE_TRANSFER_FUNCTION; }
    // 1 the body.
    GpeExecutable* GetChild(int32 index) const override { return index == CSL_CHILD_FIRST ? m_body : nullptr; }
    // TODO: the saved form of patch functions comes with the code-images issue; until then it writes the revisions only.
    bool Serialize(CInOut& archive) override;
    int32 GetTreeSize() const override;

    int32 m_oldVersion = 0;
    int32 m_newVersion = 0;
    GpeExecutable* m_body = nullptr;
};
