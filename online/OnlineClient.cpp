#include "online/OnlineClient.h"

#include "Modules/Utils/Src/Generic/SimpleLogAppender.h"
#include "Modules/Utils/Src/Generic/Streams.h"
#include "base/Device.h"
#include "base/DeviceManager.h"
#include "base/MemoryInterface.h"
#include "platform/FileSystem.h"

#include <utility>

COnlineClient::COnlineClient(SOnlineClientSettings settings) : m_Settings(std::move(settings)) {}

COnlineClient::~COnlineClient()
{
    if (!m_CoreMade)
        return;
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

EOnlineResult COnlineClient::AnswerAfterConfiguration(EOnlineTaskKind kind) const
{
    if (kind == EOnlineTaskKind::Connect)
        return m_ConfigurationAccepted ? EOnlineResult::Succeeded : EOnlineResult::Failed;
    // TODO: log-in, log-out and the content transfers are not built on the
    // service yet; until then every other kind ends with "no connection".
    return EOnlineResult::NoConnection;
}

EOnlineResult COnlineClient::Begin(SOnlineRequest& request)
{
    if (!IsServiceConfigured() || !MakeCore())
        return request.m_Kind == EOnlineTaskKind::Connect ? EOnlineResult::Failed : EOnlineResult::NoConnection;
    if (m_ConfigurationAccepted)
        return AnswerAfterConfiguration(request.m_Kind);
    m_SettingsPending = true;
    m_SettingsTaskID = Ov::Core::getInstance()->getMarovaneSettings();
    if (m_SettingsTaskID == 0) {
        m_SettingsPending = false;
        return AnswerAfterConfiguration(request.m_Kind);
    }
    return EOnlineResult::Pending;
}

EOnlineResult COnlineClient::Poll(SOnlineRequest& request)
{
    if (m_SettingsPending)
        return EOnlineResult::Pending;
    return AnswerAfterConfiguration(request.m_Kind);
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
