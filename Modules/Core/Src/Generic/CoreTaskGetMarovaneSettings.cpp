/*
 * Fetches the configuration document in steps driven by callbacks. start() asks the core to
 * resolve the host, onResolveHostName() opens the connection and sends the GET, and
 * onSendRequest() passes the reply to the core's property set. The callbacks only record the
 * outcome in m_state, m_replyReceived and m_result; update() reads these to tell when the task is
 * over. m_waitedTaskID names the one subtask whose end is awaited, so notices about other tasks
 * are ignored.
 */
#include "Modules/Core/Src/Generic/CoreTaskGetMarovaneSettings.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/MarovanePropertySet.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "base/MemoryInterface.h"

#include <cstring>

namespace Ov {

namespace {
const char* const s_sourceFile = "Modules/Core/Src/Generic/CoreTaskGetMarovaneSettings";
} // namespace

CoreTaskGetMarovaneSettings::CoreTaskGetMarovaneSettings(const char* hostName, uint16 port)
    : m_hostName(hostName ? hostName : ""), m_port(port)
{
    // The end of the name resolution comes through the core's listeners, so the task has to be
    // registered before start() asks for it.
    if (Core* core = Core::getInstance()) {
        core->addListener(this);
        m_listening = true;
    }
}

CoreTaskGetMarovaneSettings::~CoreTaskGetMarovaneSettings()
{
    stopListening();
}

// Runs from onTerminate() and again from the destructor; the first call clears both marks, so the
// second finds nothing to do.
void CoreTaskGetMarovaneSettings::stopListening()
{
    if (m_connection) {
        m_connection->removeListener(this);
        m_connection = nullptr;
    }
    if (m_listening) {
        // Cleared first, so a later call does not ask for a core that may be gone, which
        // getInstance() reports as a failed assertion.
        m_listening = false;
        if (Core* core = Core::getInstance())
            core->removeListener(this);
    }
}

// Null parts become empty text. Key "K1", locale "en" and host "h" give a request line ending in
// "gid=K1&locale=en&format=xml HTTP/1.1", then "Host: h". The field name "gid=" is what
// NetworkTaskHTTPSend::maskApplicationKey() looks for, so both must change together.
Pivra::PivraString CoreTaskGetMarovaneSettings::buildRequest(const char* applicationKey, const char* locale,
                                                             const char* hostName)
{
    Pivra::PivraString request("GET /MatchMakingConfig.aspx?action=g_mmc&gid=");
    request.Append(applicationKey ? applicationKey : "");
    request.Append("&locale=");
    request.Append(locale ? locale : "");
    request.Append("&format=xml HTTP/1.1\r\nHost: ");
    request.Append(hostName ? hostName : "");
    // The empty line ends the header; a GET has no body after it.
    request.Append("\r\nConnection: close\r\n\r\n");
    return request;
}

Result CoreTaskGetMarovaneSettings::start()
{
    m_result = CoreResult::SUCCESS;
    m_replyReceived = false;
    m_connection = Pivra::PivraNewWith<HTTPConnection>(Pivra::GetDefaultAllocator());
    if (m_connection)
        m_connection->addListener(this);
    m_state = 0;
    Core* core = Core::getInstance();
    m_waitedTaskID = core->resolveHostName(m_hostName.CStr());
    // The own time-out pauses while the name is resolved.
    core->getTaskManager()->link(this, m_waitedTaskID);
    return CoreResult::SUCCESS;
}

void CoreTaskGetMarovaneSettings::onResolveHostName(uint32 taskID, Result result, const IPv4Address* address)
{
    // The core tells its listeners about every resolution, so the ID picks out this task's own.
    // The state test drops a notice that comes after the step is over.
    if (taskID != m_waitedTaskID || m_state != 0)
        return;
    m_result = result;
    if (result == CoreResult::SUCCESS && address && m_connection) {
        m_serverAddress = Address(*address, m_port);
        OV_LOG(LOG_INFO, "Core", "Ov::CoreTaskGetMarovaneSettings::onResolveHostName", "Connecting to Marovane");
        // True may mean that the connect is still under way; the send task waits until the socket
        // can be written.
        if (m_connection->open(m_serverAddress)) {
            OV_LOG(LOG_INFO, "Core", "Ov::CoreTaskGetMarovaneSettings::onResolveHostName", "Connected to Marovane!");
            Core* core = Core::getInstance();
            m_waitedTaskID = m_connection->send(
                buildRequest(core->getApplicationKey().CStr(), core->getLocale().CStr(), m_hostName.CStr()));
            // From here on the awaited ID is that of the send task.
            m_state = 1;
            return;
        }
        m_result = CoreResult::MAROVANE_UNREACHABLE;
    }
    // State 2 ends the task at the next update, with the resolver's failure or
    // MAROVANE_UNREACHABLE in m_result.
    m_state = 2;
}

void CoreTaskGetMarovaneSettings::onSendRequest(uint32 taskID, SharedPointer<HTTPConnection> connection,
                                                const char* body, const char*, int32, Result result)
{
    // Drops the reference passed in; the task keeps its own in m_connection.
    connection = nullptr;
    if (taskID != m_waitedTaskID || m_state != 1)
        return;
    // Set before the result is looked at, so that a failed send ends the task as well.
    m_replyReceived = true;
    OV_LOG(LOG_INFO, "Core", "Ov::CoreTaskGetMarovaneSettings::onSendRequest", "Received response from Marovane.");
    if (result != CoreResult::SUCCESS) {
        m_result = result;
        return;
    }
    // Skips whatever stands before the RESPONSE element, such as an XML declaration. A reply
    // without that element counts as invalid data.
    const char* response = body ? std::strstr(body, "<RESPONSE") : nullptr;
    char16_t* wide = nullptr;
    bool accepted = false;
    if (response && utf8ToWide(response, wide)) {
        SharedPointer<PropertySet> set = Core::getInstance()->getMarovanePropertySet();
        MarovanePropertySet* marovane = static_cast<MarovanePropertySet*>(set.get());
        // The wide text lives only until the free below, whether or not the set accepts it.
        accepted = marovane && marovane->setData(wide);
        Pivra::PivraFree(wide);
    }
    if (!accepted) {
        OV_LOG(LOG_ERROR, "Core", "Ov::CoreTaskGetMarovaneSettings::onSendRequest",
               "Invalid data received from Marovane:\n%s", body ? body : "");
        m_result = CoreResult::MAROVANE_INVALID_DATA;
        return;
    }
    OV_LOG(LOG_DEBUG, "Core", "Ov::CoreTaskGetMarovaneSettings::onSendRequest", "Valid data received from Marovane:\n%s",
           body);
}

// Does no work of its own: true ends the task, and getResult() then gives the outcome.
bool CoreTaskGetMarovaneSettings::update(uint32)
{
    switch (m_state) {
    case 0:
        return false;
    case 1:
        return m_replyReceived;
    case 2:
        return true;
    default:
        OV_LOG(LOG_FATAL, "Core", "Ov::CoreTaskGetMarovaneSettings::update", "Unexpected state, got %d.", m_state);
        OV_ASSERT_TEXT(false, "!\"Unexpected state.\"");
        // Keeps an earlier failure, which says more than INTERNAL_ERROR.
        if (m_result == CoreResult::SUCCESS)
            m_result = CoreResult::INTERNAL_ERROR;
        return true;
    }
}

void CoreTaskGetMarovaneSettings::onTerminate()
{
    stopListening();
}

} // namespace Ov
