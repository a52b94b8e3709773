#include "csl/CSLTransfer.h"

#include "csl/CSLExecutor.h"
#include "engine/base/InOut.h"

CCSLTransferStatement::CCSLTransferStatement(int32 line, int32 type, const CZQString& variable,
                                             const CZQString& function, GpeExecutable* expr, GpeExecutable* index,
                                             int32 id)
    : CCSLStatement(line, type, id, expr, index), m_VariableName(variable), m_FunctionName(function)
{
}

void CCSLTransferStatement::Step(CCSLExecutor& executor)
{
    executor.SetCurrent(nullptr, 0);
}

CCSLTransferFunction::CCSLTransferFunction(int32 line, int32 oldVersion, int32 newVersion, GpeExecutable* body)
    : m_oldVersion(oldVersion), m_newVersion(newVersion), m_body(body)
{
    m_line = line;
    Adopt(body, CSL_CHILD_FIRST);
}

CCSLTransferFunction::~CCSLTransferFunction()
{
    delete m_body;
}

void CCSLTransferFunction::Step(CCSLExecutor& executor)
{
    executor.SetCurrent(nullptr, 0);
}

bool CCSLTransferFunction::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_oldVersion", m_oldVersion);
    archive.SerializeInt("m_newVersion", m_newVersion);
    return true;
}

int32 CCSLTransferFunction::GetTreeSize() const
{
    return CSL_FUNCTION_RECORD_SIZE + (m_body ? m_body->GetTreeSize() : 0);
}
