#include "Game/GameEngine/CheckSumCounter.h"

#include "engine/services/SyncTrace.h"

void CCheckSumCounter::Raise(const char* what)
{
    ++m_Value;
    CSyncTrace* trace = m_Trace ? m_Trace : CSyncTrace::GetInstance();
    if (!trace->IsActive())
        return;
    CZQString line;
    line.Format("%s %d", what ? what : "", m_Value);
    trace->AddLine(m_Tick, CZQStringW(line));
}

bool CCheckSumCounter::Serialize(CInOut& archive)
{
    (void)archive;
    return true;
}
