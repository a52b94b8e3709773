#pragma once
// The game's queue of online tasks. Every task runs on the online services
// client; the queue starts the first task when it is new, reports its events
// to the added listeners and deletes it when done, one step per frame, and
// does nothing while the pause flag is set.
//
// Event types: connect 0 connecting, 1 already connected, 2 failed,
// 3 connected; every other kind k has started, no connection, failed and
// finished at 4 * k + 0 .. 3: log-in 4-7, log-out 8-11, upload 12-15,
// download 16-19, removal 20-23, replacement 28-31, removal of duplicates
// 32-35.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <map>
#include <memory>
#include <variant>
#include <vector>

// Base of every online transaction listener.
class CTransactionListener
{
public:
    virtual ~CTransactionListener() = default;
    // One event type (0 to 35).
    virtual void OnTransactionEvent(int32 /*type*/) {}
};

// The game's copy of an attribute value (text, 32-bit or 64-bit number),
// copied by value into an upload's attribute map; the online client turns it
// into the service's value kinds at its boundary.
using COnlineVariant = std::variant<CZQStringW, int32, int64>;
using COnlineAttributes = std::map<CZQStringW, COnlineVariant>;

enum class EOnlineTaskKind : int32 {
    Connect = 0,
    Login = 1,
    Logout = 2,
    Upload = 3,
    Download = 4,
    Removal = 5,
    Replacement = 7,
    RemoveDuplicates = 8,
    AddListener = 100,
    RemoveListener = 101,
};

// The answer of the client about a running request.
enum class EOnlineResult : int32 { Pending, Succeeded, Failed, NoConnection };

// One request of a task as the client sees it.
struct SOnlineRequest {
    EOnlineTaskKind m_Kind = EOnlineTaskKind::Connect;
    CZQStringW m_Account;
    // Held only for the request; never logged.
    CZQStringW m_Password;
    CZQStringW m_FileName;
    std::vector<BYTE> m_Data;
    COnlineAttributes m_Attributes;
    // The files a download brought (name, bytes), in order; handed on when it succeeded.
    std::vector<std::pair<CZQStringW, std::vector<BYTE>>> m_Downloads;
};

// The online services client the tasks run on.
class IOnlineClient
{
public:
    virtual ~IOnlineClient() = default;
    // Starts a request; the first answer (Pending when it goes on).
    virtual EOnlineResult Begin(SOnlineRequest& request) = 0;
    // The state of the request begun last; a download leaves its bytes in
    // request.m_Data.
    virtual EOnlineResult Poll(SOnlineRequest& request) = 0;
    // Called on every step with the milliseconds since the previous one, also
    // while the queue is empty or paused, so that running requests advance.
    virtual void Update(uint32 /*elapsedMs*/) {}
};

// The client of a wrapper that was given none: every request ends with
// "no connection".
class COfflineClient : public IOnlineClient
{
public:
    EOnlineResult Begin(SOnlineRequest& /*request*/) override { return EOnlineResult::NoConnection; }
    EOnlineResult Poll(SOnlineRequest& /*request*/) override { return EOnlineResult::NoConnection; }
};

class CAccountCredentialStore;
class CTesPasswordCollector;

// An account as the queue hands it to the password dialog: the name and two
// words the client keeps with it (copied along, not read by the game).
struct SOnlineAccountRecord {
    CZQStringW m_Name;
    int32 m_Word0 = 0;
    int32 m_Word1 = 0;
};

class COnlineServiceWrapper
{
public:
    // Runs on the least client until SetClient gives another.
    COnlineServiceWrapper();
    ~COnlineServiceWrapper();
    COnlineServiceWrapper(const COnlineServiceWrapper&) = delete;
    COnlineServiceWrapper& operator=(const COnlineServiceWrapper&) = delete;

    // Starts the base library once; the destructor stops it again.
    void Start();
    bool IsStarted() const { return m_Started; }
    // The client the tasks run on; the caller keeps it alive. Null restores
    // the least client.
    void SetClient(IOnlineClient* client);
    // Makes the password collector over the account store; the caller owns it.
    CTesPasswordCollector* CreatePasswordCollector(CAccountCredentialStore* store);

    // The per-frame step.
    void Step();
    void Update() { Step(); }

    void QueueConnect();
    void QueueLogin(const CZQStringW& account, const CZQStringW& password);
    void QueueLogout();
    void QueueUpload(const CZQStringW& fileName, const std::vector<BYTE>& data, const COnlineAttributes& attributes);
    void QueueDownload(const CZQStringW& pattern);
    void QueueRemoval(const CZQStringW& fileName);
    void QueueReplacement(const CZQStringW& fileName, const std::vector<BYTE>& data);
    void QueueRemoveDuplicates(const CZQStringW& fileName);
    // The listener is added when the queue reaches this task; the caller
    // queues its removal after its work. The listener must outlive both.
    void AddListener(CTransactionListener* listener);
    void RemoveListener(CTransactionListener* listener);

    // Every listener's receiver with the type, in the order they were added.
    void NotifyListeners(int32 type);
    // Every queued log-in of that account takes the password; a failed first
    // log-in is set back to not started, and a log-out goes to the head.
    void UpdateLoginPassword(const CZQStringW& account, const CZQStringW& password);

    // The files a finished download brought: (name, bytes) in arrival order.
    // The caller takes them.
    std::vector<std::pair<CZQStringW, std::vector<BYTE>>> TakeDownloads();

    size_t GetQueuedTaskCount() const { return m_Tasks.size(); }
    bool IsEmpty() const { return m_Tasks.empty(); }
    // The account of the current log-in (empty while none); the password of
    // the log-in being reported, only while its events run.
    const CZQStringW& GetLoginAccount() const { return m_LoginAccount; }
    const CZQStringW& GetReportedPassword() const { return m_ReportedPassword; }
    // The account of the log-in at the head of the queue (the one being
    // reported, a failed one among them), else the logged-in one.
    SOnlineAccountRecord GetCurrentLoginAccount() const;

    // While set the queue holds.
    BYTE m_Paused = 0;

private:
    enum class EState { NotStarted, Running, Failed };
    struct STask {
        SOnlineRequest m_Request;
        CTransactionListener* m_Listener = nullptr;
        EState m_State = EState::NotStarted;
    };

    void Queue(STask task);
    // Ends the head task with its result; false while it stays queued.
    bool Finish(STask& task, EOnlineResult result);

    std::deque<std::unique_ptr<STask>> m_Tasks;
    std::vector<CTransactionListener*> m_Listeners;
    std::vector<std::pair<CZQStringW, std::vector<BYTE>>> m_Downloads;
    COfflineClient m_OfflineClient;
    IOnlineClient* m_Client;
    CZQStringW m_LoginAccount;
    CZQStringW m_ReportedPassword;
    bool m_Started = false;
    bool m_BaseLibraryStarted = false;
    DWORD m_LastStepTicks = 0;
    bool m_Stepped = false;
};

// The first event type of a task kind (its "started").
int32 GetOnlineEventBase(EOnlineTaskKind kind);
