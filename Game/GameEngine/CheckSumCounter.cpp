#include "Game/GameEngine/CheckSumCounter.h"

#include "engine/services/SyncTrace.h"

void CCheckSumCounter::Raise(const char* what)
{
    ++m_Value;
    CSyncTrace* trace = m_Trace ? m_Trace : CSyncTrace::GetInstance();
    // Kept raw: every random draw counts, so the line is formatted only when listed.
    trace->AddCount(m_Tick, what, m_Value);
}

bool CCheckSumCounter::Serialize(CInOut& archive)
{
    (void)archive;
    return true;
}
