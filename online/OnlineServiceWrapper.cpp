/*
 * Works through queued requests one at a time against the current client and turns its answers
 * into numbered events. The queueing methods only append; Step updates the client, takes the head
 * task, announces its start, calls Begin once and Poll on later steps, and passes an answer other
 * than Pending to Finish. Finish stores what the request brought before it notifies, so a receiver
 * can read it during the event. A failed log-in stays at the head and holds the tasks behind it
 * until UpdateLoginPassword sets it back.
 */
#include "online/OnlineServiceWrapper.h"

#include "online/AccountCredentialStore.h"

#include "base/StartUp.h"
#include "platform/Clock.h"

#include <algorithm>

int32 GetOnlineEventBase(EOnlineTaskKind kind)
{
    // An upload (3) starts at 12, so its finished event is 12 + 3 = 15. Connect has its own
    // numbering and Step handles the listener kinds before any event, so neither relies on this
    // formula.
    return 4 * static_cast<int32>(kind);
}

// m_Client points into this very object, so a copied wrapper would point at another one's offline
// client.
COnlineServiceWrapper::COnlineServiceWrapper() : m_Client(&m_OfflineClient) {}

COnlineServiceWrapper::~COnlineServiceWrapper()
{
    if (m_BaseLibraryStarted)
        Pivra::PivraShutdown();
}

void COnlineServiceWrapper::Start()
{
    if (!m_BaseLibraryStarted) {
        Pivra::PivraStartUp();
        m_BaseLibraryStarted = true;
    }
    m_Started = true;
}

void COnlineServiceWrapper::SetClient(IOnlineClient* client)
{
    // Keeps m_Client non-null, which lets Step call it without a check.
    m_Client = client != nullptr ? client : &m_OfflineClient;
}

CTesPasswordCollector* COnlineServiceWrapper::CreatePasswordCollector(CAccountCredentialStore* store)
{
    return new CTesPasswordCollector(store, this);
}

void COnlineServiceWrapper::Queue(STask task)
{
    // Each task gets its own heap object, so its address holds while the deque grows at either
    // end.
    m_Tasks.push_back(std::make_unique<STask>(std::move(task)));
}

void COnlineServiceWrapper::QueueConnect()
{
    STask task;
    task.m_Request.m_Kind = EOnlineTaskKind::Connect;
    Queue(std::move(task));
}

void COnlineServiceWrapper::QueueLogin(const CZQStringW& account, const CZQStringW& password)
{
    STask task;
    task.m_Request.m_Kind = EOnlineTaskKind::Login;
    task.m_Request.m_Account = account;
    task.m_Request.m_Password = password;
    Queue(std::move(task));
}

void COnlineServiceWrapper::QueueLogout()
{
    STask task;
    task.m_Request.m_Kind = EOnlineTaskKind::Logout;
    Queue(std::move(task));
}

void COnlineServiceWrapper::QueueUpload(const CZQStringW& fileName, const std::vector<BYTE>& data,
                                        const COnlineAttributes& attributes)
{
    STask task;
    task.m_Request.m_Kind = EOnlineTaskKind::Upload;
    task.m_Request.m_FileName = fileName;
    // The bytes are copied, so the caller's buffer need not last until the task runs.
    task.m_Request.m_Data = data;
    task.m_Request.m_Attributes = attributes;
    Queue(std::move(task));
}

void COnlineServiceWrapper::QueueDownload(const CZQStringW& pattern)
{
    STask task;
    task.m_Request.m_Kind = EOnlineTaskKind::Download;
    task.m_Request.m_FileName = pattern;
    Queue(std::move(task));
}

void COnlineServiceWrapper::QueueRemoval(const CZQStringW& fileName)
{
    STask task;
    task.m_Request.m_Kind = EOnlineTaskKind::Removal;
    task.m_Request.m_FileName = fileName;
    Queue(std::move(task));
}

void COnlineServiceWrapper::QueueReplacement(const CZQStringW& fileName, const std::vector<BYTE>& data)
{
    STask task;
    task.m_Request.m_Kind = EOnlineTaskKind::Replacement;
    task.m_Request.m_FileName = fileName;
    task.m_Request.m_Data = data;
    Queue(std::move(task));
}

void COnlineServiceWrapper::QueueRemoveDuplicates(const CZQStringW& fileName)
{
    STask task;
    task.m_Request.m_Kind = EOnlineTaskKind::RemoveDuplicates;
    task.m_Request.m_FileName = fileName;
    Queue(std::move(task));
}

void COnlineServiceWrapper::AddListener(CTransactionListener* listener)
{
    STask task;
    task.m_Request.m_Kind = EOnlineTaskKind::AddListener;
    task.m_Listener = listener;
    Queue(std::move(task));
}

void COnlineServiceWrapper::RemoveListener(CTransactionListener* listener)
{
    // Tasks queued ahead of this one still report to the listener, so it must stay alive until
    // Step reaches the removal.
    STask task;
    task.m_Request.m_Kind = EOnlineTaskKind::RemoveListener;
    task.m_Listener = listener;
    Queue(std::move(task));
}

void COnlineServiceWrapper::NotifyListeners(int32 type)
{
    // A listener may queue more work from its receiver; the list itself only
    // changes through the queue's own tasks.
    const std::vector<CTransactionListener*> listeners = m_Listeners;
    for (CTransactionListener* listener : listeners)
        listener->OnTransactionEvent(type);
}

void COnlineServiceWrapper::UpdateLoginPassword(const CZQStringW& account, const CZQStringW& password)
{
    for (const std::unique_ptr<STask>& task : m_Tasks) {
        if (task->m_Request.m_Kind == EOnlineTaskKind::Login && task->m_Request.m_Account == account)
            task->m_Request.m_Password = password;
    }
    // A queue of failed log-in, upload becomes log-out, log-in, upload. The log-out leaves the
    // queue whatever its result, and the log-in then begins again with its started event.
    if (!m_Tasks.empty() && m_Tasks.front()->m_Request.m_Kind == EOnlineTaskKind::Login &&
        m_Tasks.front()->m_State == EState::Failed) {
        m_Tasks.front()->m_State = EState::NotStarted;
        // The failed session is closed before the log-in is tried again.
        auto logout = std::make_unique<STask>();
        logout->m_Request.m_Kind = EOnlineTaskKind::Logout;
        m_Tasks.push_front(std::move(logout));
    }
}

SOnlineAccountRecord COnlineServiceWrapper::GetCurrentLoginAccount() const
{
    SOnlineAccountRecord record;
    if (!m_Tasks.empty() && m_Tasks.front()->m_Request.m_Kind == EOnlineTaskKind::Login)
        record.m_Name = m_Tasks.front()->m_Request.m_Account;
    else
        record.m_Name = m_LoginAccount;
    return record;
}

std::vector<std::pair<CZQStringW, std::vector<BYTE>>> COnlineServiceWrapper::TakeDownloads()
{
    std::vector<std::pair<CZQStringW, std::vector<BYTE>>> downloads;
    // The swap leaves m_Downloads empty, so no file is handed out twice; until this call, the
    // files of successive downloads add up.
    downloads.swap(m_Downloads);
    return downloads;
}

bool COnlineServiceWrapper::Finish(STask& task, EOnlineResult result)
{
    const EOnlineTaskKind kind = task.m_Request.m_Kind;
    const int32 base = GetOnlineEventBase(kind);
    if (kind == EOnlineTaskKind::Connect) {
        // Connect has no separate event for a missing connection: every result but success gives
        // 2.
        NotifyListeners(result == EOnlineResult::Succeeded ? 3 : 2);
        return true;
    }
    switch (result) {
    case EOnlineResult::Succeeded:
        if (kind == EOnlineTaskKind::Login) {
            m_LoginAccount = task.m_Request.m_Account;
            // Set before the finished event and cleared right after it, so receivers can read the
            // password only during that call.
            m_ReportedPassword = task.m_Request.m_Password;
        } else if (kind == EOnlineTaskKind::Logout) {
            m_LoginAccount = CZQStringW();
        } else if (kind == EOnlineTaskKind::Download) {
            // A client that brings one file leaves it in the request itself.
            if (task.m_Request.m_Downloads.empty() && !task.m_Request.m_Data.empty())
                m_Downloads.emplace_back(task.m_Request.m_FileName, std::move(task.m_Request.m_Data));
            for (auto& file : task.m_Request.m_Downloads)
                m_Downloads.push_back(std::move(file));
            task.m_Request.m_Downloads.clear();
        }
        NotifyListeners(base + 3);
        m_ReportedPassword = CZQStringW();
        return true;
    case EOnlineResult::Failed:
        if (kind == EOnlineTaskKind::Login) {
            // A failed log-in waits at the head for a new password
            // (UpdateLoginPassword, which a receiver may call at once).
            task.m_State = EState::Failed;
            NotifyListeners(base + 2);
            return false;
        }
        NotifyListeners(base + 2);
        return true;
    case EOnlineResult::NoConnection:
    case EOnlineResult::Pending:
        break;
    }
    // Step holds back Pending, so this reports a missing connection, for example 13 for an upload.
    // A log-in that ends this way leaves the queue, unlike a failed one.
    NotifyListeners(base + 1);
    return true;
}

void COnlineServiceWrapper::Step()
{
    const DWORD now = Platform::GetTickCount();
    // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 gives 32
    // ms. The first step has no predecessor and passes 0.
    const uint32 elapsed = m_Stepped ? uint32(now - m_LastStepTicks) : 0;
    m_LastStepTicks = now;
    m_Stepped = true;
    // Runs ahead of the pause check, so the client's time goes on while the queue holds.
    m_Client->Update(elapsed);
    if (m_Paused != 0 || m_Tasks.empty())
        return;
    STask& task = *m_Tasks.front();
    const EOnlineTaskKind kind = task.m_Request.m_Kind;
    if (kind == EOnlineTaskKind::AddListener || kind == EOnlineTaskKind::RemoveListener) {
        if (kind == EOnlineTaskKind::AddListener) {
            // A null or already added listener is skipped, so no receiver gets an event twice; the
            // task is used up all the same.
            if (task.m_Listener != nullptr &&
                std::find(m_Listeners.begin(), m_Listeners.end(), task.m_Listener) == m_Listeners.end())
                m_Listeners.push_back(task.m_Listener);
        } else {
            m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), task.m_Listener), m_Listeners.end());
        }
        m_Tasks.pop_front();
        return;
    }
    if (task.m_State == EState::Failed)
        return;

    EOnlineResult result;
    if (task.m_State == EState::NotStarted) {
        // Set before the started event, so a receiver that calls UpdateLoginPassword then only
        // changes the password, and Begin below already uses it.
        task.m_State = EState::Running;
        NotifyListeners(kind == EOnlineTaskKind::Connect ? 0 : GetOnlineEventBase(kind));
        result = m_Client->Begin(task.m_Request);
    } else {
        result = m_Client->Poll(task.m_Request);
    }
    // Begin may answer at once: with the offline client a log-in reports 4 and 5 and is gone
    // within one step.
    if (result == EOnlineResult::Pending)
        return;
    if (Finish(task, result)) {
        // The receivers may have queued tasks, even at the head.
        const STask* done = &task;
        // Looks the task up by address instead of popping the head, so a task placed in front is
        // not deleted by mistake.
        m_Tasks.erase(std::find_if(m_Tasks.begin(), m_Tasks.end(),
                                   [done](const std::unique_ptr<STask>& queued) { return queued.get() == done; }));
    }
}
