#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"

#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPText.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Zabrel/Src/Platform/Linux/SOAPSessionInternal.h"
#include "base/MemoryInterface.h"
#include "platform/http/HttpTransfer.h"

#include <cstdarg>

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/SOAP/SOAPSession";

TransportSettings& settings()
{
    static TransportSettings s_settings;
    return s_settings;
}

std::string text(const Pivra::PivraString& s)
{
    return std::string(s.Data() ? s.Data() : "", s.GetLength());
}

bool sameHost(const std::string& left, const std::string& right)
{
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(left[i])) != std::tolower(static_cast<unsigned char>(right[i])))
            return false;
    return true;
}

} // namespace

void setTransportSettings(const TransportSettings& value)
{
    settings() = value;
}

const TransportSettings& getTransportSettings()
{
    return settings();
}

bool isEndPointAllowed(const Pivra::PivraString& uri)
{
    Platform::Http::SUrlParts parts;
    if (!Platform::Http::CrackUrl(text(uri), parts))
        return false;
    const TransportSettings& s = settings();
    if (parts.m_Scheme == "http")
        return s.allowPlainHttp && Platform::Http::IsLoopbackHost(parts.m_Host);
    if (parts.m_Scheme != "https")
        return false;
    if (!s.serviceHost.empty() && sameHost(parts.m_Host, s.serviceHost))
        return true;
    for (const std::string& host : s.trustedHosts)
        if (sameHost(parts.m_Host, host))
            return true;
    return false;
}

Result checkEndPoint(const char* property, const Pivra::PivraString& uri)
{
    if (isEndPointAllowed(uri))
        return CoreResult::SUCCESS;
    OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::checkEndPoint",
           "The end point of %s is not a trusted https address; it is not used", property);
    return ZabrelResult::INVALID_PARAMETER;
}

Pivra::PivraString accountServiceNamespace()
{
    return formatString("http://%s/2008/08", settings().serviceNamespace.c_str());
}

Pivra::PivraString serviceNamespace()
{
    return formatString("http://%s/2008/01", settings().serviceNamespace.c_str());
}

void setFormatted(Pivra::PivraString& target, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    target = formatStringV(format, arguments);
    va_end(arguments);
}

void SOAPRequest::setSOAPAction(const char* action)
{
    m_soapAction = formatString("\"%s\"", action ? action : "");
}

AuthenticateTesAccount::AuthenticateTesAccount(const Pivra::PivraWideString& userName,
                                               const Pivra::PivraWideString& password,
                                               const Pivra::PivraWideString& activity)
{
    Pivra::PivraWideString& envelope = m_envelope.getText();
    envelope = u"<s:Envelope xmlns:s=\"";
    envelope.Append(kEnvelopeNamespace);
    envelope.Append(u"\" xmlns=\"");
    envelope.Append(utf8ToWideString(accountServiceNamespace()));
    envelope.Append(u"\"><s:Body><AuthenticateTesAccount>");
    appendElement(envelope, u"Username", userName);
    appendElement(envelope, u"Password", password);
    appendElement(envelope, u"Context", Pivra::PivraWideString(u"Game"));
    appendElement(envelope, u"Activity", activity);
    appendElement(envelope, u"Zone", Pivra::PivraWideString(u"US"));
    envelope.Append(u"</AuthenticateTesAccount></s:Body></s:Envelope>");
}

uint32 SOAPSession::createSOAPSession(const Address& address, SOAPSessionListener* listener)
{
    OV_LOG(LOG_INFO, "ZABREL", "Ov::Zabrel::SOAPSession::createSOAPSession", "createSOAPSession");
    Core* core = Core::getInstance();
    if (core == nullptr)
        return 0;
    SharedPointer<SOAPSessionInternal> session(
        Pivra::PivraNewWith<SOAPSessionInternal>(Pivra::GetDefaultAllocator(), address));
    Task* task = Pivra::PivraNewWith<SOAPSessionCreateTask>(Pivra::GetDefaultAllocator(), session, listener);
    const uint32 taskID = core->getTaskManager()->push(task, session.get(), 0);
    OV_LOG(LOG_INFO, "ZABREL", "Ov::Zabrel::SOAPSession::createSOAPSession", "createSOAPSession created taskid = %d",
           taskID);
    return taskID;
}

SOAPSessionCreateTask::SOAPSessionCreateTask(SharedPointer<SOAPSessionInternal> session,
                                             SOAPSessionListener* listener)
    : m_session(session), m_listener(listener)
{
}

SOAPSessionCreateTask::~SOAPSessionCreateTask() = default;

Result SOAPSessionCreateTask::start()
{
    if (!m_session) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPSessionCreateTask::start", "Invalid SOAP Session pointer");
        m_result = ZabrelResult::INVALID_PARAMETER;
        return m_result;
    }
    if (m_listener == nullptr) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPSessionCreateTask::start", "Invalid SOAP Session Listener pointer");
        m_result = ZabrelResult::INVALID_PARAMETER;
        return m_result;
    }
    return CoreResult::SUCCESS;
}

bool SOAPSessionCreateTask::update(uint32 /*elapsedMs*/)
{
    switch (m_step) {
    case 0:
        m_result = m_session->initialize();
        if (m_result == CoreResult::SUCCESS) {
            m_step = 1;
            return false;
        }
        return true;
    case 1:
        m_result = CoreResult::SUCCESS;
        return true;
    default:
        m_result = CoreResult::UNKNOWN;
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPSessionCreateTask::update", "unhandled state %d", m_step);
        OV_ASSERT(false);
        return true;
    }
}

Result ZabrelSoapSession::initialize()
{
    struct Key {
        const char16_t* name;
        Pivra::PivraString* into;
        const char* failure;
    };
    const Key keys[] = {
        {u"ZabrelTransferServiceURI", &m_transferServiceURI, "Failed to get TransferService URI from Marovane"},
        {u"ZabrelContentServiceURI", &m_contentServiceURI, "Failed to get ContentService URI from Marovane"},
        {u"ZabrelConfigServiceURI", &m_configServiceURI, "Failed to get ConfigService URI from Marovane"},
        {u"ZabrelUserServiceURI", &m_userServiceURI, "Failed to get ZabrelUserService URI from Marovane"},
    };
    Core* core = Core::getInstance();
    SharedPointer<PropertySet> properties = core ? core->getMarovanePropertySet() : SharedPointer<PropertySet>();
    for (const Key& key : keys) {
        Pivra::PivraWideString value;
        if (!properties || !properties->getStringProperty(key.name, value)) {
            OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelSoapSession::initialize", "%s", key.failure);
            return CoreResult::MAROVANE_INVALID_DATA;
        }
        *key.into = wideToUtf8String(value);
    }
    Platform::Http::SUrlParts parts;
    if (!Platform::Http::CrackUrl(text(m_userServiceURI), parts)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::ZabrelSoapSession::initialize", "Failed to crack ZabrelUserServiceURI");
        return CoreResult::MAROVANE_INVALID_DATA;
    }
    m_userServiceHost = parts.m_Host.c_str();
    return CoreResult::SUCCESS;
}

} // namespace Zabrel
} // namespace Ov
