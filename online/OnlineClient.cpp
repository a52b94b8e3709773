#include "online/OnlineClient.h"

#include "Modules/Utils/Src/Generic/SimpleLogAppender.h"
#include "Modules/Utils/Src/Generic/Streams.h"
#include "base/Device.h"
#include "base/DeviceManager.h"
#include "base/MemoryInterface.h"
#include "platform/FileSystem.h"
#include "platform/WideString.h"

#include <utility>

COnlineClient::COnlineClient(SOnlineClientSettings settings) : m_Settings(std::move(settings)) {}

COnlineClient::~COnlineClient()
{
    if (!m_CoreMade)
        return;
    if (m_Account) {
        m_Account->removeListener(this);
        // Its tasks end with the core's task manager; the account goes first.
        m_Account = Ov::SharedPointer<Ov::Zabrel::Account>();
    }
    if (Ov::Core* core = Ov::Core::getInstance())
        core->removeListener(this);
    // The logger and its appender go with the core; the file is closed after its trailer.
    Ov::Core::destroy();
    if (m_LogFile != nullptr)
        if (Pivra::DeviceManager* manager = Pivra::GetDeviceManager())
            manager->Close(static_cast<Pivra::DeviceFile*>(m_LogFile));
    m_LogFile = nullptr;
    m_CoreMade = false;
}

bool COnlineClient::MakeCore()
{
    if (m_CoreMade)
        return true;
    Ov::Zabrel::TransportSettings transport;
    transport.serviceHost = m_Settings.m_Host;
    transport.trustedHosts = m_Settings.m_TrustedHosts;
    transport.allowPlainHttp = m_Settings.m_AllowPlainHttp;
    transport.caFile = m_Settings.m_CaFile;
    if (!m_Settings.m_ServiceNamespace.empty())
        transport.serviceNamespace = m_Settings.m_ServiceNamespace;
    Ov::Zabrel::setTransportSettings(transport);
    Ov::LogAppender* appender = nullptr;
    Pivra::DeviceManager* manager = Pivra::GetDeviceManager();
    if (!m_Settings.m_LogPath.empty() && manager != nullptr) {
        const size_t slash = m_Settings.m_LogPath.find_last_of('/');
        if (slash != std::string::npos && slash > 0)
            Platform::CreateDirectoryA(m_Settings.m_LogPath.substr(0, slash).c_str());
        Pivra::DeviceFile* file = manager->Open(m_Settings.m_LogPath.c_str(), Pivra::OpenModes::Write |
                                                                               Pivra::OpenModes::Create |
                                                                               Pivra::OpenModes::Binary);
        if (file != nullptr) {
            m_LogFile = file;
            appender = Pivra::PivraNewWith<Ov::SimpleLogAppender>(
                Pivra::GetDefaultAllocator(),
                static_cast<Ov::OutputStream*>(
                    Pivra::PivraNewWith<Ov::FileOutputStream>(Pivra::GetDefaultAllocator(), file)),
                "");
        }
    }
    const Ov::Result result =
        Ov::Core::create(m_Settings.m_ApplicationKey.c_str(), m_Settings.m_Locale.c_str(), appender);
    if (result != Ov::CoreResult::SUCCESS) {
        // Another core owns the logger; this appender was never handed over.
        if (appender != nullptr)
            Ov::destroyAndFree(appender);
        if (m_LogFile != nullptr)
            manager->Close(static_cast<Pivra::DeviceFile*>(m_LogFile));
        m_LogFile = nullptr;
        return false;
    }
    m_CoreMade = true;
    Ov::Core* core = Ov::Core::getInstance();
    core->setMarovaneHost(m_Settings.m_Host.c_str(), m_Settings.m_Port);
    core->addListener(this);
    return true;
}

EOnlineResult COnlineClient::AnswerAfterConfiguration(SOnlineRequest& request)
{
    if (request.m_Kind == EOnlineTaskKind::Connect)
        return m_ConfigurationAccepted ? EOnlineResult::Succeeded : EOnlineResult::Failed;
    if (!m_ConfigurationAccepted)
        return EOnlineResult::NoConnection;
    if (request.m_Kind == EOnlineTaskKind::Login)
        return StartLogin(request);
    if (request.m_Kind == EOnlineTaskKind::Logout)
        return StartLogout();
    // TODO: the content transfers are not built on the service yet; until
    // then they end with "no connection".
    return EOnlineResult::NoConnection;
}

EOnlineResult COnlineClient::StartLogin(SOnlineRequest& request)
{
    m_RequestStarted = true;
    if (!m_Account) {
        m_Account = Ov::Zabrel::Account::create(0);
        if (!m_Account)
            return m_Answer = EOnlineResult::Failed;
        m_Account->addListener(this);
    }
    const std::string account = Platform::Utf16ToUtf8(request.m_Account.GetString());
    // The password passes straight to the log-in; the client keeps no copy.
    std::string password = Platform::Utf16ToUtf8(request.m_Password.GetString());
    m_AnswerPending = true;
    m_LoginTaskID = m_Account->login(Pivra::PivraString(account.c_str()), Pivra::PivraString(password.c_str()));
    std::fill(password.begin(), password.end(), '\0');
    if (m_LoginTaskID == 0) {
        m_AnswerPending = false;
        return m_Answer = EOnlineResult::Failed;
    }
    return EOnlineResult::Pending;
}

EOnlineResult COnlineClient::StartLogout()
{
    m_RequestStarted = true;
    // Nothing to end: the wrapper puts a log-out before every retried log-in.
    if (!m_Account || m_Account->getState() == Ov::Zabrel::Account::LOGGED_OUT)
        return m_Answer = EOnlineResult::Succeeded;
    // A running log-in hears its cancellation first; that is no answer of this request.
    m_LoggingOut = true;
    m_Account->logout();
    m_LoggingOut = false;
    return m_Answer = EOnlineResult::Succeeded;
}

EOnlineResult COnlineClient::Begin(SOnlineRequest& request)
{
    if (!IsServiceConfigured() || !MakeCore())
        return request.m_Kind == EOnlineTaskKind::Connect ? EOnlineResult::Failed : EOnlineResult::NoConnection;
    m_AnswerPending = false;
    m_RequestStarted = false;
    m_Answer = EOnlineResult::Pending;
    if (m_ConfigurationAccepted)
        return AnswerAfterConfiguration(request);
    m_SettingsPending = true;
    m_SettingsTaskID = Ov::Core::getInstance()->getMarovaneSettings();
    if (m_SettingsTaskID == 0) {
        m_SettingsPending = false;
        return AnswerAfterConfiguration(request);
    }
    return EOnlineResult::Pending;
}

EOnlineResult COnlineClient::Poll(SOnlineRequest& request)
{
    if (m_SettingsPending)
        return EOnlineResult::Pending;
    // The configuration exchange just ended: the request itself goes on now.
    if (!m_RequestStarted)
        return AnswerAfterConfiguration(request);
    return m_AnswerPending ? EOnlineResult::Pending : m_Answer;
}

void COnlineClient::Update(uint32 elapsedMs)
{
    if (m_CoreMade)
        if (Ov::Core* core = Ov::Core::getInstance())
            core->update(elapsedMs);
}

void COnlineClient::onGetMarovaneSettings(uint32 taskID, Ov::Result result)
{
    if (!m_SettingsPending || taskID != m_SettingsTaskID)
        return;
    m_SettingsPending = false;
    m_ConfigurationAccepted = result == Ov::CoreResult::SUCCESS;
}

void COnlineClient::onLogin(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::Account> /*account*/)
{
    if (m_LoggingOut || !m_AnswerPending || taskID != m_LoginTaskID)
        return;
    m_AnswerPending = false;
    m_LastLoginResult = result;
    m_Answer = result == Ov::CoreResult::SUCCESS ? EOnlineResult::Succeeded : EOnlineResult::Failed;
}

void COnlineClient::onLogout(Ov::Result /*result*/, Ov::SharedPointer<Ov::Zabrel::Account> /*account*/)
{
    // The log-out of this client ends at once (StartLogout answers it).
}
