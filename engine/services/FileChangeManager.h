#pragma once
// Reload-on-change for data files. Objects that keep something loaded from a
// file derive from CFileChangeNotify and register the file; one watch thread
// per folder ("WatchDirThread") notices writes and queues a notice under the
// manager's lock. Notices are never delivered on the watch thread: a thread
// that owns reloadable data calls a delivery step with its own id, so every
// reload runs where the data lives without further locking. Registrations
// whose user value is no live thread id (0, and 1 for the AI tables) would
// otherwise never be delivered; the main thread's delivery takes the first
// kind, the frame's sync step (jobs stopped) takes value 1.
//
// One manager exists while any CFileChangeNotify exists; it is made by the
// first one and goes away with the last one, or at the shut-down release.
// A watch thread lives as long as the manager, even with no file left:
// folders are few, and a reload usually watches its file again at once.

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/FreeingObjectPool.h"
#include "engine/services/ThreadObject.h"
#include "platform/DirWatch.h"
#include "platform/PlatformTypes.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CFileChangeNotify;
class CWatchDirThread;

class CFileChangeManager {
public:
    // One watched file, taken from the manager's pool.
    struct FILEWATCHINFO {
        FILEWATCHINFO();
        ~FILEWATCHINFO();

        int32 m_Id = 0;
        int32 m_UserValue = 0;
        // The normalised full name that is watched.
        CZQString m_FilePath;
        // The name as the owner passed it.
        CZQString m_FileName;
        CFileChangeNotify* m_Owner = nullptr;
        CWatchDirThread* m_Watcher = nullptr;
    };

    // The user value whose notices the sync step delivers.
    static constexpr int32 kSyncStepUserValue = 1;
    // How often a polling watch thread compares the times of its files.
    static constexpr DWORD kPollIntervalMs = 250;

    CFileChangeManager();
    ~CFileChangeManager();
    CFileChangeManager(const CFileChangeManager&) = delete;
    CFileChangeManager& operator=(const CFileChangeManager&) = delete;

    // Adds delta to the reference count; whether the count is now above 0.
    bool AddReference(int32 delta);
    int32 GetReferenceCount() const { return m_RefCount; }

    // The process-wide manager, null when none exists (makes none).
    static CFileChangeManager* GetInstance();

    // Watches a file for owner: the id of the new watch, or -1 when the file is
    // missing, watching is switched off or no watch thread takes the folder.
    int32 RegisterFile(const CZQString& path, const CZQString& name, CFileChangeNotify* owner, int32 userValue);
    // Drops one watch and its pending notice; false for an unknown id.
    bool UnregisterFile(int32 id);
    // Drops every watch of owner. When another thread is inside one of
    // owner's callbacks right now, waits for it to return.
    void UnregisterOwner(CFileChangeNotify* owner);
    // The id of owner's watch of a normalised path, -1 when there is none.
    int32 FindWatch(const CFileChangeNotify* owner, const CZQString& path) const;
    // The ids of owner's watches in the order they were made.
    std::vector<int32> GetOwnerWatches(const CFileChangeNotify* owner) const;
    // A copy of a watch record; false for an unknown id.
    bool GetWatchInfo(int32 id, FILEWATCHINFO& info) const;
    // Number of watches and of pending notices.
    int32 GetWatchCount() const;
    int32 GetPendingCount() const;
    int32 GetWatchThreadCount() const;

    // Called by a watch thread: queues a notice for the watch unless one is
    // already pending. Takes the manager's lock.
    void QueueChange(int32 id);

    // Delivers, on the calling thread, every pending notice whose watch
    // carries userValue (normally the caller's thread id) and forgets it.
    // Nothing when there is no manager.
    static void DeliverChanges(int32 userValue);
    // The main thread's delivery: its own id, and every registration whose
    // user value is no live thread id, except the sync step's value.
    static void DeliverMainThreadChanges(int32 mainThreadId);
    // The sync step's delivery (jobs stopped): registrations with value 1.
    static void DeliverSyncStepChanges();

    // The shut-down release: deletes the manager when one exists that no
    // owner holds any more.
    static void ReleaseUnused();

    // "EnableWatchThreads": without it no watch thread starts and every
    // registration is refused. Set once at program start.
    static void SetWatchThreadsEnabled(bool enabled) { s_WatchThreadsEnabled.store(enabled); }
    static bool IsWatchThreadsEnabled() { return s_WatchThreadsEnabled.load(); }

    // Makes watch threads made afterwards compare file times instead of
    // waiting for system events (file systems that send none).
    static void SetPollingOnly(bool pollingOnly) { s_PollingOnly.store(pollingOnly); }
    static bool IsPollingOnly() { return s_PollingOnly.load(); }

private:
    friend class CFileChangeNotify;
    friend class CWatchDirThread;

    // Which pending notices a delivery takes.
    enum class EDeliveryFilter { Exact, MainThread };

    struct SPendingChange {
        int32 m_Id;
        uint64 m_Sequence;
    };
    struct SDelivering {
        CFileChangeNotify* m_Owner;
        DWORD m_ThreadId;
    };

    // Guards the process-wide pointer and the reference count.
    static std::recursive_mutex& InstanceMutex();
    static void Deliver(EDeliveryFilter filter, int32 userValue);
    // Takes the oldest pending notice older than sequenceLimit that the
    // filter accepts, marks its owner as being called; false when none is left.
    bool TakeChange(EDeliveryFilter filter, int32 userValue, uint64 sequenceLimit, CFileChangeNotify*& owner,
                    CZQString& name, int32& watchUserValue);
    void EndDelivery(CFileChangeNotify* owner);
    CWatchDirThread* GetWatchThread(const std::string& folder);
    void RemoveWatchLocked(std::map<int32, FILEWATCHINFO*>::iterator it);

    // Must stay the first member.
    int32 m_RefCount;
    int32 m_NextId = 0;
    uint64 m_NextSequence = 0;
    mutable CCriticalSection m_Lock{"FileChangeManager"};
    CFreeingObjectPool<FILEWATCHINFO> m_WatchPool;
    std::map<int32, FILEWATCHINFO*> m_Watches;
    // (owner, normalised path) -> id, for the per-owner look-ups.
    std::map<std::pair<const CFileChangeNotify*, std::string>, int32> m_OwnerIndex;
    std::map<std::string, CWatchDirThread*> m_WatchThreads;
    std::vector<SPendingChange> m_Pending;
    std::vector<SDelivering> m_Delivering;

    static CFileChangeManager* s_Instance;
    static std::atomic<bool> s_WatchThreadsEnabled;
    static std::atomic<bool> s_PollingOnly;
};

// Watches one folder for the manager and queues the changes of its files.
class CWatchDirThread : public CThreadObject {
public:
    CWatchDirThread(CFileChangeManager* manager, const std::string& folder);
    // Stops and joins the thread.
    ~CWatchDirThread() override;

    // Sets up the folder watch; false when the folder can not be watched.
    bool OnInit() override;
    DWORD Run() override;
    // Asks the thread to end and waits for it.
    void Stop();

    const std::string& GetFolder() const { return m_Folder; }
    bool IsNotifying() const { return m_Watch.IsNotifying(); }

    // Under the manager's lock: adds or drops a watched file (native path).
    void AddWatch(int32 id, const std::string& nativePath);
    void RemoveWatch(int32 id);

private:
    struct SWatchedFile {
        int32 m_Id;
        std::string m_NativeName;  // name inside the folder
        std::string m_NativePath;
        int64 m_ModificationTime;
    };

    // Under the manager's lock.
    void QueueNamed(const std::vector<std::string>& names);
    void QueueByTime();

    CFileChangeManager* m_Manager;
    std::string m_Folder;
    Platform::CDirWatch m_Watch;
    std::atomic<bool> m_StopRequested{false};
    bool m_Running = false;
    std::vector<SWatchedFile> m_Files;
};
