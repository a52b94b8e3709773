#include "Modules/Core/Src/Platform/Linux/CoreInternal.h"

#include "Modules/Core/Src/Generic/CoreTaskGetMarovaneSettings.h"
#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Platform/Linux/CoreTasks.h"
#include "base/MemoryInterface.h"
#include "platform/CrtRandom.h"
#include "platform/LocalTime.h"

namespace Ov {

namespace {
// The log names the file as the client's other platforms do.
const char* const s_sourceFile = "Modules/Core/Src/Platform/Win32/Core";
} // namespace

Result Core::create(const char* applicationKey, const char* locale, LogAppender* appender, void*)
{
    if (s_singleton)
        return CoreResult::MODULE_ALREADY_CREATED;
    Platform::CrtSrand(uint32(Platform::GetCalendarSeconds()));
    if (appender)
        Logger::addAppender(appender);
    return CoreInternal::create(applicationKey, locale);
}

void Core::destroy()
{
    if (!s_singleton)
        return;
    destroyAndFree(s_singleton);
    s_singleton = nullptr;
    OV_LOG(LOG_DEBUG, "Core", "Ov::Core::destroy", "Core destroyed");
    Logger::destroy();
}

CoreInternal::CoreInternal(const char* applicationKey, const char* locale)
    : m_locale(locale ? locale : ""), m_applicationKey(applicationKey ? applicationKey : ""),
      m_propertySet(Pivra::PivraNewWith<MarovanePropertySet>(Pivra::GetDefaultAllocator()))
{
}

Result CoreInternal::create(const char* applicationKey, const char* locale)
{
    CoreInternal* core = Pivra::PivraNewWith<CoreInternal>(Pivra::GetDefaultAllocator(), applicationKey, locale);
    if (!core)
        return CoreResult::INTERNAL_ERROR;
    // The manager registers its update handler with the singleton, so that comes first.
    s_singleton = core;
    core->m_taskManagerImpl = Pivra::PivraNewWith<TaskManagerImpl>(Pivra::GetDefaultAllocator(), 15000u,
                                                                    static_cast<Core*>(core));
    if (core->m_taskManagerImpl)
        core->m_taskManager = Pivra::PivraNewWith<TaskManager>(Pivra::GetDefaultAllocator(), core->m_taskManagerImpl);
    OV_LOG(LOG_INFO, "Core", "Ov::CoreInternal::create", "Core created.");
    core->updateNetworkInformation();
    return CoreResult::SUCCESS;
}

CoreInternal::~CoreInternal()
{
    for (uint32 i = 0; i < m_updateHandlers.GetSize(); ++i)
        destroyAndFree(m_updateHandlers[i]);
    m_updateHandlers.Clear();
    TaskManager* facade = m_taskManager;
    m_taskManager = nullptr;
    destroyAndFree(m_taskManagerImpl);
    m_taskManagerImpl = nullptr;
    destroyAndFree(facade);
    for (uint32 i = m_destructionHandlers.GetSize(); i > 0; --i)
        m_destructionHandlers[i - 1]->onCoreDestroyed();
}

void* CoreInternal::getLSPTunnel(void*, void*)
{
    OV_LOG(LOG_FATAL, "Core", "Ov::CoreInternal::getLSPTunnel", "Core::getLSPTunnel unsupported on Win32.");
    OV_ASSERT_TEXT(false, "!\"Core::getLSPTunnel unsupported on Win32.\"");
    return nullptr;
}

uint32 CoreInternal::addDestructionHandler(CoreDestructionHandler* handler)
{
    m_destructionHandlers.PushBack(handler);
    return m_destructionHandlers.GetSize() - 1;
}

uint32 CoreInternal::registerUpdateHandler(const void* owner, UpdateHandler handler)
{
    UpdateEntry* entry = Pivra::PivraNewWith<UpdateEntry>(Pivra::GetDefaultAllocator());
    if (entry) {
        entry->owner = owner;
        entry->handler = std::move(handler);
    }
    m_updateHandlers.PushBack(entry);
    return m_updateHandlers.GetSize() - 1;
}

void CoreInternal::unregisterUpdateHandler(const void* owner)
{
    // The entry is emptied only; update compacts the list.
    for (uint32 i = 0; i < m_updateHandlers.GetSize(); ++i)
        if (m_updateHandlers[i] && m_updateHandlers[i]->owner == owner) {
            destroyAndFree(m_updateHandlers[i]);
            m_updateHandlers[i] = nullptr;
        }
}

void CoreInternal::update(uint32 elapsedMs)
{
    for (uint32 i = 0; i < m_updateHandlers.GetSize();) {
        if (!m_updateHandlers[i]) {
            m_updateHandlers.Erase(m_updateHandlers.GetSize() - 1, i);
            continue;
        }
        // A copy: the handler may unregister itself while it runs.
        UpdateHandler handler = m_updateHandlers[i]->handler;
        handler(elapsedMs);
        ++i;
    }
}

uint32 CoreInternal::resolveHostName(const char* hostName)
{
    if (!m_taskManager)
        return 0;
    return m_taskManager->push(Pivra::PivraNewWith<CoreTaskResolveHostName>(Pivra::GetDefaultAllocator(), hostName),
                               this, 0);
}

uint32 CoreInternal::getMarovaneSettings()
{
    if (!m_taskManager)
        return 0;
    return m_taskManager->push(Pivra::PivraNewWith<CoreTaskGetMarovaneSettings>(Pivra::GetDefaultAllocator(),
                                                                               m_marovaneHost.CStr(), m_marovanePort),
                               this, 1);
}

void CoreInternal::setMarovaneHost(const char* hostName, uint16 port)
{
    m_marovaneHost = Pivra::PivraString(hostName ? hostName : "");
    m_marovanePort = port;
}

uint32 CoreInternal::updateNetworkInformation()
{
    m_networkInformationValid = false;
    m_macAddress = MACAddress();
    m_localAddresses.Clear();
    m_publicAddress = IPv4Address();
    if (!m_taskManager)
        return 0;
    return m_taskManager->push(
        Pivra::PivraNewWith<CoreTaskUpdateNetworkInformation>(Pivra::GetDefaultAllocator()), this, 3);
}

bool CoreInternal::notSupported()
{
    OV_LOG(LOG_DEBUG, "Core", "Ov::CoreInternal::notSupported", "Not supported on this platform!");
    OV_ASSERT_TEXT(false, "false");
    return false;
}

bool CoreInternal::isPs3NpCallbackRegistered()
{
    return notSupported();
}

bool CoreInternal::pushPs3NpEvent(int32, int32, void*)
{
    return notSupported();
}

bool CoreInternal::pushPs3NpBasicEvent(int32, int32, void*)
{
    return notSupported();
}

void CoreInternal::takeNetworkInformation(const CoreTaskUpdateNetworkInformation& task)
{
    m_localAddresses = task.getLocalAddresses();
    if (task.getMACAddresses().GetSize() > 0)
        m_macAddress = task.getMACAddresses()[0];
    m_onlineID = task.getOnlineID();
    m_publicAddress = task.getPublicAddress();
    OV_LOG(LOG_INFO, "Core", "Ov::CoreInternal::onTaskDone", "Network information updated.");
    OV_LOG(LOG_INFO, "Core", "Ov::CoreInternal::onTaskDone", "MAC address: %s.", m_macAddress.toString().CStr());
    for (uint32 i = 0; i < m_localAddresses.GetSize(); ++i)
        OV_LOG(LOG_INFO, "Core", "Ov::CoreInternal::onTaskDone", "Local IP address %i: %s.", int32(i + 1),
               m_localAddresses[i].toString().CStr());
    OV_LOG(LOG_INFO, "Core", "Ov::CoreInternal::onTaskDone", "Public IP address: %s.",
           m_publicAddress.toString().CStr());
    m_networkInformationValid = true;
}

void CoreInternal::onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result)
{
    switch (tag) {
    case 0: {
        IPv4Address address;
        if (result == CoreResult::SUCCESS && task)
            if (const IPv4Address* resolved = static_cast<CoreTaskResolveHostName*>(task)->getResolvedAddress())
                address = *resolved;
        notifyListeners([&](CoreListener* listener) { listener->onResolveHostName(taskID, result, &address); });
        break;
    }
    case 1:
        notifyListeners([&](CoreListener* listener) { listener->onGetMarovaneSettings(taskID, result); });
        break;
    case 2:
        break;
    case 3:
        if (result == CoreResult::SUCCESS && task)
            takeNetworkInformation(*static_cast<CoreTaskUpdateNetworkInformation*>(task));
        notifyListeners([&](CoreListener* listener) { listener->onUpdateNetworkInformation(taskID, result); });
        break;
    default:
        OV_LOG(LOG_FATAL, "Core", "Ov::CoreInternal::onTaskDone", "Default case should not occur.");
        OV_ASSERT_TEXT(false, "!\"Default case should not occur.\"");
        break;
    }
}

} // namespace Ov
