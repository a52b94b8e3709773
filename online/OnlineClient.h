#pragma once
// The online services client the wrapper's tasks run on. It makes the online
// core on first use (only when a configuration host and an application key
// are set), pumps it on every step and fetches the service configuration
// before any operation goes on.
#include "online/OnlineServiceWrapper.h"

#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Zabrel/Src/Generic/Account.h"
#include "Modules/Zabrel/Src/Generic/ZabrelService.h"

#include <memory>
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
    // The content type of profile records; 0: the first one the service's configuration lists.
    int32 m_ProfileContentType = 0;
};

// A download's destination in memory, bounded: a longer content fails the write.
class CBoundedMemoryOutputStream : public Ov::OutputStream
{
public:
    explicit CBoundedMemoryOutputStream(uint64 limit) : m_Limit(limit) {}
    uint32 write(const void* bytes, uint32 count) override;
    void flush() override {}
    std::vector<BYTE>& GetBytes() { return m_Bytes; }
    bool IsOverflowed() const { return m_Overflowed; }

private:
    uint64 m_Limit;
    std::vector<BYTE> m_Bytes;
    bool m_Overflowed = false;
};

class COnlineClient : public IOnlineClient,
                      public Ov::CoreListener,
                      public Ov::Zabrel::AccountListener,
                      public Ov::Zabrel::ZabrelServiceListener,
                      public Ov::Zabrel::FileInfoListener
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
    void onLoggedOut(Ov::Result result, Ov::SharedPointer<Ov::Zabrel::Account> account) override;

    void onCreate(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::ZabrelService> service) override;
    void onSearch(uint32 taskID, Ov::Result result,
                  const std::list<Ov::SharedPointer<Ov::Zabrel::FileInfoInternal>>& records,
                  uint32 totalCount) override;
    void onGenerateUniqueId(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::FileInfo> record) override;
    void onUpload(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::FileInfo> record,
                  Ov::InputStream* stream, uint64 elapsedMs, uint32 bytesSent) override;
    void onDownload(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::FileInfo> record,
                    Ov::OutputStream* stream, uint64 elapsedMs, uint32 bytes) override;
    void onRemove(uint32 taskID, Ov::Result result, Ov::SharedPointer<Ov::Zabrel::FileInfo> record) override;

    // The content service of the current log-in, kept for the session.
    bool HasContentService() const { return static_cast<bool>(m_Service); }
    // The profile records' content type (0 before the service is made).
    int32 GetProfileContentType() const { return m_ContentType; }

    // The result of the last log-in (SUCCESS before any).
    Ov::Result GetLastLoginResult() const { return m_LastLoginResult; }

private:
    bool MakeCore();
    // The answer of a kind once the configuration exchange ended; starts a log-in or log-out.
    EOnlineResult AnswerAfterConfiguration(SOnlineRequest& request);
    EOnlineResult StartLogin(SOnlineRequest& request);
    EOnlineResult StartLogout();
    EOnlineResult StartTransfer(SOnlineRequest& request);
    // The next step of the running transfer, or its end.
    void RunTransfer();
    void StartSearch();
    void StartUpload();
    void StartNextRemoval();
    void StartNextDownload();
    void EndTransfer(bool succeeded);
    void DropService();

    // One transfer of the current request: its records and where it stands.
    struct STransfer {
        enum class EStep { CreatingService, Searching, Removing, NewID, Uploading, CleaningUp, Downloading, Done };
        EOnlineTaskKind m_Kind = EOnlineTaskKind::Upload;
        EStep m_Step = EStep::CreatingService;
        // The title of the records (a wildcard pattern for a download), as UTF-8.
        std::string m_Title;
        std::vector<BYTE> m_Data;
        COnlineAttributes m_Attributes;
        std::vector<Ov::SharedPointer<Ov::Zabrel::FileInfoInternal>> m_Targets;
        size_t m_Next = 0;
        Ov::SharedPointer<Ov::Zabrel::FileInfoInternal> m_Upload;
        std::unique_ptr<Ov::MemoryInputStream> m_Stream;
        std::unique_ptr<CBoundedMemoryOutputStream> m_Sink;
        std::vector<std::pair<CZQStringW, std::vector<BYTE>>> m_Downloads;
        uint32 m_TaskID = 0;
    };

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
    Ov::SharedPointer<Ov::Zabrel::ZabrelServiceInternal> m_Service;
    int32 m_ContentType = 0;
    std::unique_ptr<STransfer> m_Transfer;
    // What the last download brought, until Poll hands it to its request.
    std::vector<std::pair<CZQStringW, std::vector<BYTE>>> m_Downloads;
};
