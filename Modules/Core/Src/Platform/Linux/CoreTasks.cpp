#include "Modules/Core/Src/Platform/Linux/CoreTasks.h"

#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/Logger.h"
#include "base/Locks.h"
#include "base/MemoryInterface.h"
#include "base/Socket.h"
#include "platform/NetworkInterfaces.h"
#include "platform/SocketCalls.h"

#include <vector>

namespace Ov {

namespace {

const char* const s_sourceFile = "Modules/Core/Src/Platform/Win32/CoreTasks";

Pivra::SpinLock& detachedLock()
{
    static Pivra::SpinLock lock;
    return lock;
}

std::vector<ResolverThread*>& detachedThreads()
{
    static std::vector<ResolverThread*> threads;
    return threads;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

void ResolverThread::Run()
{
    const char* name = m_hostName.Data() ? m_hostName.Data() : "";
    if (!*name) {
        OV_LOG(LOG_ERROR, "Core", "Ov::CoreTaskResolveHostName::Run", "Invalid host name.");
        m_result.store(CoreResult::DNS_HOST_NAME_INVALID);
        return;
    }
    Platform::ELookupError error = Platform::LOOKUP_OK;
    uint32 hostOrder = 0;
    bool found = false;
    if (isLetter(name[0])) {
        OV_LOG(LOG_INFO, "Core", "Ov::CoreTaskResolveHostName::Run", "Resolving host name %s.", name);
        char official[360];
        found = Platform::LookupHostName(name, official, sizeof official, hostOrder, error);
    } else {
        // A dotted address is looked up as an address; the answer is the address itself.
        uint32 parsed = 0xFFFFFFFFu;
        if (!Pivra::ParseDottedAddress(name, parsed))
            parsed = 0xFFFFFFFFu;
        char official[360];
        found = Platform::LookupHostAddress(parsed, official, sizeof official, error);
        hostOrder = parsed;
    }
    const uint32 number = found ? 0 : Pivra::WinsockLookupError(error);
    if (number != 0) {
        OV_LOG(LOG_INFO, "Core", "Ov::CoreTaskResolveHostName::Run", "Failed resolving host name %s.", name);
        m_result.store(Core::translateWin32ErrorCode(int32(number)));
        return;
    }
    if (!found) {
        m_result.store(CoreResult::DNS_HOST_NOT_FOUND);
        OV_LOG(LOG_INFO, "Core", "Ov::CoreTaskResolveHostName::Run", "Failed resolving host name %s.", name);
        return;
    }
    m_address = IPv4Address(uint8(hostOrder >> 24), uint8(hostOrder >> 16), uint8(hostOrder >> 8), uint8(hostOrder));
    m_result.store(CoreResult::SUCCESS);
    OV_LOG(LOG_INFO, "Core", "Ov::CoreTaskResolveHostName::Run", "Host name %s resolved as: %s", name,
           m_address.toString().CStr());
}

CoreTaskResolveHostName::CoreTaskResolveHostName(const char* hostName)
    : m_thread(Pivra::PivraNewWith<ResolverThread>(Pivra::GetDefaultAllocator(), hostName))
{
    reapDetached();
}

CoreTaskResolveHostName::~CoreTaskResolveHostName()
{
    if (!m_thread)
        return;
    // A dead name server must not hold the program's end: the wait is bounded.
    if (m_thread->Wait(kFinalWaitMs)) {
        Pivra::PivraDelete(m_thread);
        return;
    }
    Pivra::SpinLockGuard guard(&detachedLock());
    detachedThreads().push_back(m_thread);
}

bool CoreTaskResolveHostName::reapDetached()
{
    Pivra::SpinLockGuard guard(&detachedLock());
    std::vector<ResolverThread*>& threads = detachedThreads();
    for (size_t i = 0; i < threads.size();) {
        if (threads[i]->Wait(0)) {
            Pivra::PivraDelete(threads[i]);
            threads.erase(threads.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    return threads.empty();
}

Result CoreTaskResolveHostName::start()
{
    if (!m_thread)
        return CoreResult::INTERNAL_ERROR;
    m_thread->SetPriority(0);
    m_thread->Start();
    return CoreResult::SUCCESS;
}

bool CoreTaskResolveHostName::update(uint32)
{
    return m_thread->Wait(0);
}

bool CoreTaskResolveHostName::getResult(Result& result)
{
    result = m_thread ? m_thread->m_result.load() : CoreResult::INTERNAL_ERROR;
    return true;
}

const IPv4Address* CoreTaskResolveHostName::getResolvedAddress()
{
    return m_thread ? &m_thread->m_address : nullptr;
}

Result CoreTaskUpdateNetworkInformation::start()
{
    std::vector<Platform::SNetworkInterface> adapters;
    if (Platform::GetNetworkInterfaces(adapters)) {
        for (const Platform::SNetworkInterface& adapter : adapters) {
            // The loopback address is appended below in every case.
            if (adapter.m_Loopback)
                continue;
            for (uint32 address : adapter.m_Addresses) {
                const IPv4Address ip(address);
                if (ip == IPv4Address())
                    continue;
                m_localAddresses.PushBack(ip);
                m_macAddresses.PushBack(MACAddress(adapter.m_Hardware));
            }
        }
    }
    m_localAddresses.PushBack(IPv4Address("127.0.0.1"));
    m_publicAddress = m_localAddresses[0];
    m_result = m_macAddresses.GetSize() > 0 ? CoreResult::SUCCESS : CoreResult::MAC_ADDRESS_NOT_DETECTED;
    return m_result;
}

} // namespace Ov
