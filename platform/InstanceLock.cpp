/*
 * Guards against a second instance by holding an flock on a file whose path is built from a folder
 * and a lock name. Acquiring opens the file, tries the lock without waiting and returns a
 * heap-allocated handle that owns the descriptor. Release drops the lock but keeps the descriptor
 * and the handle, so an acquired handle still has to be closed exactly once. The held query opens
 * the file separately and tries the lock itself.
 */
#include "platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/UserFolders.h"

namespace Platform
{

struct InstanceLock
{
    int m_Descriptor = -1;
    bool m_Held = false;
};

EInstanceLockResult AcquireInstanceLock(const std::string& name, InstanceLockHandle& handle,
                                        const std::string& folder)
{
    handle = nullptr;
    if (name.empty() || name.find('/') != std::string::npos) {
        return EInstanceLockResult::Failed;
    }
    std::string where = folder;
    if (where.empty() && !GetUserRuntimeDir(where)) {
        return EInstanceLockResult::Failed;
    }
    // O_CLOEXEC matters below: an flock belongs to the open file, so a program started from this
    // process would otherwise inherit the descriptor and could keep the lock alive after its
    // holder has gone.
    const std::string path = where + "/" + name + ".lock";
    // No following of links: the file is opened where it lies or not at all.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return EInstanceLockResult::Failed;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // errno is read before close, which may overwrite it.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? EInstanceLockResult::AlreadyHeld : EInstanceLockResult::Failed;
    }
    handle = new InstanceLock;
    handle->m_Descriptor = fd;
    handle->m_Held = true;
    return EInstanceLockResult::Acquired;
}

bool ReleaseInstanceLock(InstanceLockHandle handle)
{
    if (handle == nullptr || !handle->m_Held) {
        return false;
    }
    handle->m_Held = false;
    return ::flock(handle->m_Descriptor, LOCK_UN) == 0;
}

// Separate opens of one file conflict under flock even inside one process, so this also answers
// true when the caller itself holds the lock.
bool IsInstanceLockHeld(const std::string& name, const std::string& folder)
{
    if (name.empty() || name.find('/') != std::string::npos) {
        return false;
    }
    std::string where = folder;
    if (where.empty() && !GetUserRuntimeDir(where)) {
        return false;
    }
    const std::string path = where + "/" + name + ".lock";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    const bool held = locked != 0 && errno == EWOULDBLOCK;
    if (locked == 0) {
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return held;
}

void CloseInstanceLock(InstanceLockHandle handle)
{
    if (handle == nullptr) {
        return;
    }
    ::close(handle->m_Descriptor);
    delete handle;
}

std::string GetInstanceLockPath(const std::string& name, const std::string& folder)
{
    std::string where = folder;
    if (where.empty() && !GetUserRuntimeDir(where)) {
        return std::string();
    }
    return where + "/" + name + ".lock";
}

} // namespace Platform
