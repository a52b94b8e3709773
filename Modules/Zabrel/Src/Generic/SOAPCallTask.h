#pragma once
// What every task of one SOAP call shares: its result, the call it waits for
// and the end points' session it listens to while the call runs.
#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/TaskManager.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"

namespace Ov {
namespace Zabrel {

class SOAPCallTask : public Task, public SOAPSessionListener {
public:
    explicit SOAPCallTask(SharedPointer<ZabrelSoapSession> endpoints) : m_endpoints(endpoints) {}
    // The listener part goes while the end points and their session exist.
    ~SOAPCallTask() override
    {
        if (m_endpoints && m_endpoints->getSession())
            m_endpoints->getSession()->removeListener(this);
    }
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    bool update(uint32 /*elapsedMs*/) override { return m_result != CoreResult::SUCCESS || m_done; }

protected:
    // Sends on the end points' session, listening to it; the call is linked to this task.
    uint32 sendCall(SharedPointer<SOAPRequest> request)
    {
        SharedPointer<SOAPSession> session = m_endpoints->getSession();
        session->addListener(this);
        m_callID = session->sendRequest(request);
        if (Core* core = Core::getInstance())
            core->getTaskManager()->link(this, m_callID);
        return m_callID;
    }
    // True for the answer of this task's call, which ends the task.
    bool takeAnswer(uint32 taskID)
    {
        if (taskID != m_callID)
            return false;
        m_done = true;
        return true;
    }

    SharedPointer<ZabrelSoapSession> m_endpoints;
    Result m_result = CoreResult::SUCCESS;
    uint32 m_callID = 0;
    bool m_done = false;
};

} // namespace Zabrel
} // namespace Ov
