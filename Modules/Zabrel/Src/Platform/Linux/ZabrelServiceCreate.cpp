/*
 * Creates the client's service in two steps. create builds the configuration and the service and
 * pushes a task that holds them; when that task starts, it validates its input, opens the
 * endpoints session and asks for a SOAP session, whose creation is a further task.
 */
#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Zabrel/Src/Generic/ZabrelService.h"
#include "base/MemoryInterface.h"

namespace Ov {
namespace Zabrel {

namespace {
const char* const s_sourceFile = "Modules/Zabrel/Src/Platform/Linux/ZabrelService";
constexpr int32 kPlatformID = 3;
} // namespace

// Answers the id of the creating task, or 0 without a core; the service itself is not ready when
// this returns.
uint32 ZabrelService::create(SharedPointer<Account> account, ZabrelServiceListener* listener)
{
    Core* core = Core::getInstance();
    if (core == nullptr)
        return 0;
    // An unchecked downcast: the account passed in has to be an AccountInternal.
    SharedPointer<AccountInternal> internal(static_cast<AccountInternal*>(account.get()));
    SharedPointer<ConfigurationInternal> configuration(
        Pivra::PivraNewWith<ConfigurationInternal>(Pivra::GetDefaultAllocator()));
    SharedPointer<ZabrelServiceInternal> service(
        Pivra::PivraNewWith<ZabrelServiceInternal>(Pivra::GetDefaultAllocator(), kPlatformID, internal, configuration));
    Task* task = Pivra::PivraNewWith<ZabrelServiceCreateTask>(Pivra::GetDefaultAllocator(), service, configuration,
                                                              internal, listener);
    return core->getTaskManager()->push(task, service.get(), ZabrelServiceInternal::TAG_CREATE,
                                        reinterpret_cast<uintptr_t>(internal.get()));
}

Result ZabrelServiceCreateTask::start()
{
    m_result = validate();
    if (m_result != CoreResult::SUCCESS)
        return m_result;
    m_endpoints = Pivra::PivraNewWith<ZabrelSoapSession>(Pivra::GetDefaultAllocator());
    if (m_endpoints->initialize() == CoreResult::SUCCESS) {
        OV_LOG(LOG_INFO, "ZABREL", "Ov::Zabrel::ZabrelServiceCreateTask::start", "Create the SOAP Session");
        // The new session is reported to this task as the listener, and the id is kept so that the
        // two tasks can be linked.
        m_pendingTaskID = SOAPSession::createSOAPSession(Address(), this);
        if (Core* core = Core::getInstance())
            core->getTaskManager()->link(this, m_pendingTaskID);
    } else {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelServiceCreateTask::start", "Failed to initialize session");
        m_result = ZabrelResult::INVALID_PARAMETER;
    }
    return m_result;
}

} // namespace Zabrel
} // namespace Ov
