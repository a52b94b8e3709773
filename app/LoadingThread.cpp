#include "app/LoadingThread.h"

#include "app/MainControl.h"

void CLoadingThread::Run()
{
    m_Result = m_Owner != nullptr && m_Owner->LoadLevel() ? 1 : 0;
}
