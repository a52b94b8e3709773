#pragma once
// The online services client the wrapper's tasks run on. It makes the online
// core on first use (only when a configuration host and an application key
// are set), pumps it on every step and fetches the service configuration
// before any operation goes on.
#include "online/OnlineServiceWrapper.h"

#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Zabrel/Src/Generic/Account.h"

#include <string>
#include <vector>

struct SOnlineClientSettings {
    // The configuration host; empty: no service, nothing is ever contacted.
    std::string m_Host;
    uint16 m_Port = 3074;
    // Public: it names the game to the service and is masked in the log.
    std::string m_ApplicationKey;
    std::string m_Locale = "en-US";
    // The online log, a disk-device path; made only with the core.
    std::string m_LogPath;
    // Hosts besides the configuration host whose https end points are trusted.
    std::vector<std::string> m_TrustedHosts;
    // Plain http end points, for a loopback host only (a local test service).
    bool m_AllowPlainHttp = false;
    // A CA file instead of the system's store.
    std::string m_CaFile;
    // The host part of the service's namespace URIs.
    std::string m_ServiceNamespace = "zabrel.invalid";
};

class COnlineClient : public IOnlineClient, public Ov::CoreListener, public Ov::Zabrel::AccountListener
{
public:
    explicit COnlineClient(SOnlineClientSettings settings);
    // Destroys the core it made, and with it the logger and the log file.
    ~COnlineClient() override;
    COnlineClient(const COnlineClient&) = delete;
    COnlineClient& operator=(const COnlineClient&) = delete;

    EOnlineResult Begin(SOnlineRequest& request) override;
    EOnlineResult Poll(SOnlineRequest& request) override;
    void Update(uint32 elapsedMs) override;

    bool IsServiceConfigured() const { return !m_Settings.m_Host.empty() && !m_Settings.m_ApplicationKey.empty(); }
    bool HasCore() const { return m_CoreMade; }
    // True once a configuration reply was accepted.
    bool HasConfiguration() const { return m_ConfigurationAccepted; }

    void onGetMarovaneSettings(uint32 taskID, Ov::Result result) override;
    void onLogin(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::Account> account) override;
    void onLogout(Ov::Result result, Ov::SharedPointer<Ov::Zabrel::Account> account) override;

    // The result of the last log-in (SUCCESS before any).
    Ov::Result GetLastLoginResult() const { return m_LastLoginResult; }

private:
    bool MakeCore();
    // The answer of a kind once the configuration exchange ended; starts a log-in or log-out.
    EOnlineResult AnswerAfterConfiguration(SOnlineRequest& request);
    EOnlineResult StartLogin(SOnlineRequest& request);
    EOnlineResult StartLogout();

    SOnlineClientSettings m_Settings;
    bool m_CoreMade = false;
    void* m_LogFile = nullptr;
    bool m_ConfigurationAccepted = false;
    uint32 m_SettingsTaskID = 0;
    bool m_SettingsPending = false;
    // The account of controller 0, made with the first log-in; its token never leaves the client.
    Ov::SharedPointer<Ov::Zabrel::Account> m_Account;
    uint32 m_LoginTaskID = 0;
    EOnlineResult m_Answer = EOnlineResult::Pending;
    bool m_AnswerPending = false;
    // The current request's own log-in or log-out was started.
    bool m_RequestStarted = false;
    bool m_LoggingOut = false;
    Ov::Result m_LastLoginResult = Ov::CoreResult::SUCCESS;
};
