/*
 * Watches one folder through inotify and lets a thread sleep until files change, time runs out or
 * another thread wakes it. Open always needs the eventfd that Wake writes to, while the inotify
 * descriptor is optional: without it Wait polls the eventfd alone. Wait hands pending file events
 * to ReadEvents, which turns them into names or a request to rescan.
 */
#include "platform/DirWatch.h"

#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace Platform {

namespace {

// Writes finished, files renamed into the folder, attribute (time) changes.
constexpr uint32_t kWatchMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB;

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // Resetting to -1 makes a repeated close harmless and marks the descriptor as absent for the
    // checks elsewhere.
    fd = -1;
}

} // namespace

CDirWatch::~CDirWatch()
{
    Close();
}

bool CDirWatch::Open(const std::string& folder, bool useNotifications)
{
    Close();
    struct stat info;
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    m_Folder = folder;
    m_WakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_WakeFd < 0)
        return false;
    if (!useNotifications)
        return true;
    m_NotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_NotifyFd < 0)
        return true;
    m_WatchId = ::inotify_add_watch(m_NotifyFd, folder.c_str(), kWatchMask | IN_ONLYDIR);
    // Dropping the descriptor turns IsNotifying false, so the open still succeeds in polling mode.
    if (m_WatchId < 0)
        CloseFd(m_NotifyFd);
    return true;
}

void CDirWatch::Close()
{
    CloseFd(m_NotifyFd);
    CloseFd(m_WakeFd);
    m_WatchId = -1;
    m_Folder.clear();
}

void CDirWatch::Wake()
{
    if (m_WakeFd < 0)
        return;
    uint64_t one = 1;
    // A full counter still wakes the waiter, so a failed write loses nothing.
    ssize_t written = ::write(m_WakeFd, &one, sizeof(one));
    (void)written;
}

EDirWatchResult CDirWatch::Wait(DWORD timeoutMs, std::vector<std::string>& names)
{
    if (m_WakeFd < 0)
        return EDirWatchResult::Timeout;
    pollfd fds[2];
    nfds_t count = 0;
    fds[count++] = pollfd{m_WakeFd, POLLIN, 0};
    if (IsNotifying())
        fds[count++] = pollfd{m_NotifyFd, POLLIN, 0};
    // A larger value would turn negative in the cast, and poll takes a negative timeout as no
    // limit.
    int timeout = timeoutMs > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(timeoutMs);
    int ready;
    do {
        ready = ::poll(fds, count, timeout);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return EDirWatchResult::Timeout;
    // A wake wins over file events; those stay queued in inotify for the next Wait.
    if (fds[0].revents & POLLIN) {
        uint64_t value;
        // Reading resets the counter to zero, so several Wake calls before this point end just one
        // Wait.
        ssize_t got = ::read(m_WakeFd, &value, sizeof(value));
        (void)got;
        return EDirWatchResult::Woken;
    }
    if (count > 1 && fds[1].revents)
        return ReadEvents(names);
    return EDirWatchResult::Timeout;
}

EDirWatchResult CDirWatch::ReadEvents(std::vector<std::string>& names)
{
    // Events vary in length, so one read can return several; the alignment lets the buffer be read
    // as inotify_event.
    alignas(inotify_event) char buffer[8192];
    bool rescan = false;
    bool any = false;
    for (;;) {
        ssize_t got = ::read(m_NotifyFd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        // The descriptor is non-blocking, so an empty queue ends the loop here with EAGAIN.
        if (got <= 0)
            break;
        size_t offset = 0;
        while (offset + sizeof(inotify_event) <= static_cast<size_t>(got)) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            size_t size = sizeof(inotify_event) + event->len;
            if (offset + size > static_cast<size_t>(got))
                break;
            offset += size;
            if (event->mask & IN_Q_OVERFLOW) {
                rescan = true;
            } else if (event->mask & IN_IGNORED) {
                // The folder was removed or unmounted: no more events will come.
                m_WatchId = -1;
                CloseFd(m_NotifyFd);
                rescan = true;
            } else if (event->len > 0 && (event->mask & kWatchMask)) {
                // The kernel pads names with nulls: "a.txt" may arrive with len 16, and strnlen
                // cuts it to 5. Events on the folder itself have len 0 and are skipped.
                names.emplace_back(event->name, strnlen(event->name, event->len));
                any = true;
            }
        }
        if (m_NotifyFd < 0)
            break;
    }
    // Rescan outranks Changed, even if names were already appended.
    if (rescan)
        return EDirWatchResult::Rescan;
    return any ? EDirWatchResult::Changed : EDirWatchResult::Timeout;
}

int64 GetModificationTimeNs(const std::string& path)
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return 0;
    // Widening before multiplying keeps the product in 64 bits: 2 s and 5 ns give 2000000005.
    return static_cast<int64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace Platform
