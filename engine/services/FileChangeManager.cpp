/*
 * Turns writes to registered files into OnFileChanged calls on threads picked by the watches' user
 * values. RegisterFile resolves the name, finds or starts the thread of its folder and records the
 * watch both in the manager and in that thread. The thread waits on the folder without a lock,
 * then queues ids under m_Lock; Deliver later takes the notices one by one and releases its locks
 * before each callback. InstanceMutex covers s_Instance and the reference count, m_Lock covers the
 * watches, the queues and the threads' file lists. Where both are needed, InstanceMutex is taken
 * first.
 */
#include "engine/services/FileChangeManager.h"

#include "engine/services/FileChangeNotify.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"

#include <algorithm>
#include <chrono>
#include <thread>

// Read and cleared here under InstanceMutex, which also keeps the manager from being deleted while
// a delivery uses it.
CFileChangeManager* CFileChangeManager::s_Instance = nullptr;
std::atomic<bool> CFileChangeManager::s_WatchThreadsEnabled{true};
std::atomic<bool> CFileChangeManager::s_PollingOnly{false};

namespace {

// The absolute native path of an existing file, "" when there is none.
// "." and ".." are folded so every spelling of a folder finds one watch thread.
std::string ResolveWatchedFile(const char* name)
{
    if (!name || !*name)
        return std::string();
    std::string native = Platform::ResolvePath(Platform::ToNativePath(name));
    if (native.empty() || !Platform::IsRegularFile(native))
        return std::string();
    // A relative name is tied to the directory that is current at registration, so a later change
    // of directory does not move the watch.
    std::string full = native[0] == '/' ? native : Platform::GetCurrentDirectoryString() + "/" + native;
    std::vector<std::string> parts;
    size_t start = 0;
    // Folding works on the text alone: "/data/./a/../b.txt" collects data and a, drops a at "..",
    // adds b.txt and gives "/data/b.txt". A ".." at the root is ignored, and empty parts from
    // doubled slashes vanish.
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result;
}

// Whether value is the id of a thread of this process that runs now.
bool IsLiveThreadId(int32 value)
{
    // A successful name look-up serves as the test for a running thread; 0 and kCurrentThread are
    // ruled out beforehand, so neither counts as a live id.
    DWORD id = static_cast<DWORD>(value);
    if (id == 0 || id == Platform::kCurrentThread)
        return false;
    char name[Platform::kMaxThreadNameLength + 1];
    return Platform::GetThreadName(id, name, sizeof(name));
}

} // namespace

// ---------------------------------------------------------------------------
// Watch records

CFileChangeManager::FILEWATCHINFO::FILEWATCHINFO() : m_FilePath(), m_FileName() {}

CFileChangeManager::FILEWATCHINFO::~FILEWATCHINFO() = default;

// ---------------------------------------------------------------------------
// Manager

CFileChangeManager::CFileChangeManager() : m_RefCount(0) {}

std::recursive_mutex& CFileChangeManager::InstanceMutex()
{
    // Made once and never destroyed, so owners destroyed during exit still find it.
    static std::recursive_mutex* s_Mutex = new std::recursive_mutex();
    return *s_Mutex;
}

CFileChangeManager::~CFileChangeManager()
{
    // The threads take the manager's lock while they queue, so they are
    // stopped without holding it.
    std::map<std::string, CWatchDirThread*> threads;
    {
        // The swap empties the map under the lock, and the joins below then work on the local
        // copy. Run takes m_Lock after a wait, so joining with it held could block both sides for
        // good.
        CScopedLock lock(m_Lock);
        threads.swap(m_WatchThreads);
    }
    for (auto& entry : threads)
        entry.second->Stop();
    for (auto& entry : threads)
        delete entry.second;
}

// A delta of 0 changes nothing and just tells whether the manager is still held, which is how
// ReleaseUnused asks.
bool CFileChangeManager::AddReference(int32 delta)
{
    std::lock_guard<std::recursive_mutex> guard(InstanceMutex());
    m_RefCount += delta;
    return m_RefCount > 0;
}

CFileChangeManager* CFileChangeManager::GetInstance()
{
    std::lock_guard<std::recursive_mutex> guard(InstanceMutex());
    return s_Instance;
}

// The caller holds m_Lock, so two registrations in one folder can not both start a thread. A
// thread that fails to start is not entered in the map, and the next registration tries again.
CWatchDirThread* CFileChangeManager::GetWatchThread(const std::string& folder)
{
    auto found = m_WatchThreads.find(folder);
    if (found != m_WatchThreads.end())
        return found->second;
    CWatchDirThread* thread = new CWatchDirThread(this, folder);
    if (!thread->Start("WatchDirThread", false)) {
        delete thread;
        return nullptr;
    }
    m_WatchThreads.emplace(folder, thread);
    return thread;
}

int32 CFileChangeManager::RegisterFile(const CZQString& path, const CZQString& name, CFileChangeNotify* owner,
                                       int32 userValue)
{
    if (!IsWatchThreadsEnabled() || !owner)
        return -1;
    // The owner's own name is tried first and the path is the fallback; whichever names an
    // existing regular file decides what is watched.
    std::string native = ResolveWatchedFile(name.GetString());
    if (native.empty())
        native = ResolveWatchedFile(path.GetString());
    if (native.empty())
        return -1;
    size_t slash = native.rfind('/');
    // A file directly under the root, such as "/b.txt", has its slash at 0 and would otherwise
    // give an empty folder; "/data/b.txt" gives "/data".
    std::string folder = slash == 0 ? std::string("/") : native.substr(0, slash);

    CScopedLock lock(m_Lock);
    CWatchDirThread* watcher = GetWatchThread(folder);
    if (!watcher)
        return -1;
    FILEWATCHINFO* info = m_WatchPool.Allocate();
    // Ids start at 1 and are not reused when a record returns to the pool, so an old id does not
    // reach a newer watch and -1 stays free for failure.
    info->m_Id = ++m_NextId;
    info->m_UserValue = userValue;
    info->m_FilePath = path;
    info->m_FileName = name;
    info->m_Owner = owner;
    info->m_Watcher = watcher;
    m_Watches.emplace(info->m_Id, info);
    // The key uses the path text as passed, not the resolved native name. A second registration
    // with the same owner and path takes over the entry.
    m_OwnerIndex[{owner, std::string(path.GetString())}] = info->m_Id;
    watcher->AddWatch(info->m_Id, native);
    return info->m_Id;
}

// The caller holds m_Lock. The watch leaves its thread, the index, the pending queue and the map
// before the record goes back to the pool, so none of them can lead to a recycled record.
void CFileChangeManager::RemoveWatchLocked(std::map<int32, FILEWATCHINFO*>::iterator it)
{
    FILEWATCHINFO* info = it->second;
    int32 id = info->m_Id;
    if (info->m_Watcher)
        info->m_Watcher->RemoveWatch(id);
    auto indexed = m_OwnerIndex.find({info->m_Owner, std::string(info->m_FilePath.GetString())});
    // The entry may already belong to a later watch of the same owner and path, and then it has to
    // stay.
    if (indexed != m_OwnerIndex.end() && indexed->second == id)
        m_OwnerIndex.erase(indexed);
    m_Pending.erase(std::remove_if(m_Pending.begin(), m_Pending.end(),
                                   [id](const SPendingChange& change) { return change.m_Id == id; }),
                    m_Pending.end());
    m_Watches.erase(it);
    // The pool constructs its records once; a returned one drops its texts
    // here so a long run does not keep names of files no longer watched.
    info->m_FilePath.Empty();
    info->m_FileName.Empty();
    info->m_Owner = nullptr;
    info->m_Watcher = nullptr;
    m_WatchPool.Free(info);
}

bool CFileChangeManager::UnregisterFile(int32 id)
{
    CScopedLock lock(m_Lock);
    auto found = m_Watches.find(id);
    if (found == m_Watches.end())
        return false;
    RemoveWatchLocked(found);
    return true;
}

void CFileChangeManager::UnregisterOwner(CFileChangeNotify* owner)
{
    CScopedLock lock(m_Lock);
    // The ids come as a separate list, so removing watches may change m_OwnerIndex during the
    // loop.
    for (int32 id : GetOwnerWatches(owner)) {
        auto found = m_Watches.find(id);
        if (found != m_Watches.end())
            RemoveWatchLocked(found);
    }
    // A delivery on another thread may be inside one of owner's callbacks;
    // the owner may only go once it has returned.
    DWORD self = Platform::GetCurrentThreadId();
    // Deliveries on the calling thread do not count: an owner that unregisters inside its own
    // callback would otherwise wait for itself.
    auto busy = [&] {
        return std::any_of(m_Delivering.begin(), m_Delivering.end(), [&](const SDelivering& delivering) {
            return delivering.m_Owner == owner && delivering.m_ThreadId != self;
        });
    };
    // The lock is let go during the sleep because EndDelivery needs it to remove the entry waited
    // for. A caller must not hold m_Lock itself, since one Unlock would then not release it.
    while (busy()) {
        m_Lock.Unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_Lock.Lock();
    }
}

// Compares the path text exactly, without folding: a watch registered as "data/b.txt" is not found
// as "./data/b.txt".
int32 CFileChangeManager::FindWatch(const CFileChangeNotify* owner, const CZQString& path) const
{
    CScopedLock lock(m_Lock);
    auto found = m_OwnerIndex.find({owner, std::string(path.GetString())});
    return found == m_OwnerIndex.end() ? -1 : found->second;
}

std::vector<int32> CFileChangeManager::GetOwnerWatches(const CFileChangeNotify* owner) const
{
    CScopedLock lock(m_Lock);
    std::vector<int32> ids;
    // The index is ordered by owner and then by path, so one owner's entries lie together and the
    // walk ends at the first entry of another.
    for (auto it = m_OwnerIndex.lower_bound({owner, std::string()}); it != m_OwnerIndex.end() && it->first.first == owner;
         ++it)
        ids.push_back(it->second);
    // The index yields path order; since ids only grow, sorting them restores the order of
    // registration.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool CFileChangeManager::GetWatchInfo(int32 id, FILEWATCHINFO& info) const
{
    CScopedLock lock(m_Lock);
    auto found = m_Watches.find(id);
    if (found == m_Watches.end())
        return false;
    // The record is copied under the lock, but its owner and watcher pointers keep neither object
    // alive.
    info = *found->second;
    return true;
}

int32 CFileChangeManager::GetWatchCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_Watches.size());
}

int32 CFileChangeManager::GetPendingCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_Pending.size());
}

int32 CFileChangeManager::GetWatchThreadCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_WatchThreads.size());
}

// Several writes before a delivery become one notice, which keeps the sequence number of the
// first. An id whose watch has gone is dropped.
void CFileChangeManager::QueueChange(int32 id)
{
    CScopedLock lock(m_Lock);
    if (m_Watches.find(id) == m_Watches.end())
        return;
    for (const SPendingChange& change : m_Pending)
        if (change.m_Id == id)
            return;
    m_Pending.push_back({id, m_NextSequence++});
}

bool CFileChangeManager::TakeChange(EDeliveryFilter filter, int32 userValue, uint64 sequenceLimit,
                                    CFileChangeNotify*& owner, CZQString& name, int32& watchUserValue)
{
    CScopedLock lock(m_Lock);
    // Notices are appended with rising sequence numbers, so the first acceptable one is the
    // oldest. Those meant for other threads stay queued in their places.
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it) {
        if (it->m_Sequence >= sequenceLimit)
            continue;
        auto found = m_Watches.find(it->m_Id);
        if (found == m_Watches.end())
            continue;
        const FILEWATCHINFO* info = found->second;
        bool accepted = info->m_UserValue == userValue;
        // With main thread id 500, values 500 and 0 are accepted and 1 is left to the sync step;
        // 612 is accepted only while no running thread has that id.
        if (!accepted && filter == EDeliveryFilter::MainThread)
            accepted = info->m_UserValue != kSyncStepUserValue && !IsLiveThreadId(info->m_UserValue);
        if (!accepted)
            continue;
        owner = info->m_Owner;
        name = info->m_FileName;
        watchUserValue = info->m_UserValue;
        // The notice goes before the callback runs, so a write during the reload can queue a new
        // one.
        m_Pending.erase(it);
        // Entered under the same lock that took the notice, so UnregisterOwner either removes the
        // notice first or sees this entry and waits.
        m_Delivering.push_back({owner, Platform::GetCurrentThreadId()});
        return true;
    }
    return false;
}

void CFileChangeManager::EndDelivery(CFileChangeNotify* owner)
{
    CScopedLock lock(m_Lock);
    DWORD self = Platform::GetCurrentThreadId();
    // Owner and thread together pick the entry, because several threads may be calling the same
    // owner. One entry is removed per call, so nested deliveries stay balanced.
    for (auto it = m_Delivering.begin(); it != m_Delivering.end(); ++it) {
        if (it->m_Owner == owner && it->m_ThreadId == self) {
            m_Delivering.erase(it);
            return;
        }
    }
}

void CFileChangeManager::Deliver(EDeliveryFilter filter, int32 userValue)
{
    // Notices queued while this delivery runs wait for the next one, so a
    // callback that touches its own file can not keep the loop going.
    uint64 sequenceLimit;
    {
        std::lock_guard<std::recursive_mutex> guard(InstanceMutex());
        if (!s_Instance)
            return;
        CScopedLock lock(s_Instance->m_Lock);
        // If the next number is 5, this run delivers notices 0 to 4 that match; one queued during
        // a callback gets 5 or more and waits.
        sequenceLimit = s_Instance->m_NextSequence;
    }
    for (;;) {
        CFileChangeNotify* owner = nullptr;
        CZQString name;
        int32 watchUserValue = 0;
        {
            std::lock_guard<std::recursive_mutex> guard(InstanceMutex());
            if (!s_Instance || !s_Instance->TakeChange(filter, userValue, sequenceLimit, owner, name, watchUserValue))
                return;
        }
        // Called without the manager's lock: the owner's reload may take its
        // own locks, and other threads may register files meanwhile.
        owner->OnFileChanged(name, watchUserValue);
        // The callback may have led to the manager's release, so the pointer is tested again. The
        // owner may be gone too; from here its address is merely compared.
        std::lock_guard<std::recursive_mutex> guard(InstanceMutex());
        if (s_Instance)
            s_Instance->EndDelivery(owner);
    }
}

void CFileChangeManager::DeliverChanges(int32 userValue)
{
    Deliver(EDeliveryFilter::Exact, userValue);
}

void CFileChangeManager::DeliverMainThreadChanges(int32 mainThreadId)
{
    Deliver(EDeliveryFilter::MainThread, mainThreadId);
}

void CFileChangeManager::DeliverSyncStepChanges()
{
    Deliver(EDeliveryFilter::Exact, kSyncStepUserValue);
}

void CFileChangeManager::ReleaseUnused()
{
    // The mutex stays held while the destructor joins the watch threads, so code running on those
    // threads must not take InstanceMutex.
    std::lock_guard<std::recursive_mutex> guard(InstanceMutex());
    if (s_Instance && !s_Instance->AddReference(0)) {
        delete s_Instance;
        s_Instance = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Watch threads

CWatchDirThread::CWatchDirThread(CFileChangeManager* manager, const std::string& folder)
    : m_Manager(manager), m_Folder(folder)
{
}

CWatchDirThread::~CWatchDirThread()
{
    // Run uses the folder watch and the file list, so the thread has to end before these members
    // are destroyed.
    Stop();
}

bool CWatchDirThread::OnInit()
{
    return m_Watch.Open(m_Folder, !CFileChangeManager::IsPollingOnly());
}

void CWatchDirThread::Stop()
{
    if (!m_ThreadHandle)
        return;
    // Set before the wake: a thread woken first could still read false and go back into a full
    // wait.
    m_StopRequested.store(true);
    m_Watch.Wake();
    Platform::WaitForThread(m_ThreadHandle, Platform::kInfinite);
}

DWORD CWatchDirThread::Run()
{
    std::vector<std::string> names;
    while (!m_StopRequested.load()) {
        names.clear();
        // With system events the timeout merely bounds the wait, and a timeout queues nothing.
        // Without them it is the polling interval, and the times are compared after each wait.
        DWORD timeout = m_Watch.IsNotifying() ? 1000 : CFileChangeManager::kPollIntervalMs;
        Platform::EDirWatchResult result = m_Watch.Wait(timeout, names);
        if (m_StopRequested.load())
            break;
        // Guards m_Files against AddWatch and RemoveWatch. QueueChange locks again on the same
        // thread, so m_Lock has to be re-entrant.
        CScopedLock lock(m_Manager->m_Lock);
        if (result == Platform::EDirWatchResult::Changed)
            QueueNamed(names);
        else if (result == Platform::EDirWatchResult::Rescan || !m_Watch.IsNotifying())
            QueueByTime();
    }
    return 0;
}

void CWatchDirThread::AddWatch(int32 id, const std::string& nativePath)
{
    size_t slash = nativePath.rfind('/');
    std::string name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
    // The present time is the baseline, so content written before the registration is not reported
    // by a later time comparison.
    m_Files.push_back({id, name, nativePath, Platform::GetModificationTimeNs(nativePath)});
}

void CWatchDirThread::RemoveWatch(int32 id)
{
    m_Files.erase(std::remove_if(m_Files.begin(), m_Files.end(), [id](const SWatchedFile& file) { return file.m_Id == id; }),
                  m_Files.end());
}

void CWatchDirThread::QueueNamed(const std::vector<std::string>& names)
{
    for (SWatchedFile& file : m_Files) {
        if (std::find(names.begin(), names.end(), file.m_NativeName) == names.end())
            continue;
        int64 time = Platform::GetModificationTimeNs(file.m_NativePath);
        // Recording the time keeps a later comparison from reporting the same write again. A time
        // of 0 leaves the old baseline, while the notice is queued regardless.
        if (time != 0)
            file.m_ModificationTime = time;
        m_Manager->QueueChange(file.m_Id);
    }
}

void CWatchDirThread::QueueByTime()
{
    for (SWatchedFile& file : m_Files) {
        // With 100 recorded, a reading of 0 is skipped and 100 stays; when the file returns with
        // 250, it is queued once and 250 becomes the baseline. Any difference counts, so an older
        // file put in its place is noticed too.
        int64 time = Platform::GetModificationTimeNs(file.m_NativePath);
        // A file that is gone for the moment (being replaced) is not reported
        // until it is back.
        if (time == 0 || time == file.m_ModificationTime)
            continue;
        file.m_ModificationTime = time;
        m_Manager->QueueChange(file.m_Id);
    }
}
