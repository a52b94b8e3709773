/*
 * Wraps POSIX calls on files, links and folders so that outcomes are reported in one way: by the
 * return value, and in *error when the caller passes a pointer. Failures go through Fail, which
 * copies the errno of the call just made, and successes through Ok, which stores 0; DiskClose
 * alone reports nothing. No state is kept between calls, and a descriptor from DiskOpen belongs to
 * the caller until DiskClose.
 */
#include "platform/DiskCalls.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The header gives these numbers as plain literals, so a platform with other errno values has to
// stop the build here rather than misreport errors.
static_assert(EXDEV == Platform::kDiskErrorCrossDevice && ENOENT == Platform::kDiskErrorNotFound &&
              EEXIST == Platform::kDiskErrorExists);

namespace Platform {

namespace {

// Call it directly after the failed call, since a library call in between may change errno.
bool Fail(int* error)
{
    if (error)
        *error = errno;
    return false;
}

bool Ok(int* error)
{
    if (error)
        *error = 0;
    return true;
}

} // namespace

bool DiskStat(const char* path, bool followLinks, DiskEntryInfo& info, int* error)
{
    struct statx status{};
    const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    if (statx(AT_FDCWD, path, flags, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return Fail(error);
    info.m_IsDirectory = S_ISDIR(status.stx_mode);
    info.m_IsLink = S_ISLNK(status.stx_mode);
    // One write bit of any class is enough, so this does not tell whether the current process may
    // write.
    info.m_Writable = (status.stx_mode & 0222) != 0;
    info.m_AccessTime = status.stx_atime.tv_sec;
    info.m_ModificationTime = status.stx_mtime.tv_sec;
    // STATX_BTIME is only a request; stx_mask tells whether the time was really supplied.
    info.m_CreationTime = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : status.stx_ctime.tv_sec;
    info.m_Size = status.stx_size;
    return Ok(error);
}

bool DiskSetWritable(const char* path, bool writable, int* error)
{
    struct stat status{};
    if (stat(path, &status) != 0)
        return Fail(error);
    // Write permission follows the read permission of the same class.
    const mode_t write = (status.st_mode & 0444) >> 1;
    // Mode 0640 gives write 0220 and becomes 0660; taking the permission away turns 0660 into
    // 0440. With no read bit at all the owner still gets write, so 0100 becomes 0300.
    const mode_t mode = writable ? (status.st_mode | (write ? write : S_IWUSR)) : (status.st_mode & ~mode_t(0222));
    // st_mode also carries the file type; the mask drops it but keeps the set-id and sticky bits.
    if (chmod(path, mode & 07777) != 0)
        return Fail(error);
    return Ok(error);
}

bool DiskTouch(const char* path, int* error)
{
    if (utimensat(AT_FDCWD, path, nullptr, 0) != 0)
        return Fail(error);
    return Ok(error);
}

int DiskOpen(const char* path, const DiskOpenFlags& flags, int* error)
{
    int mode = O_CLOEXEC;
    if (flags.m_Read && flags.m_Write)
        mode |= O_RDWR;
    else if (flags.m_Write)
        mode |= O_WRONLY;
    else
        mode |= O_RDONLY;
    if (flags.m_Create)
        mode |= O_CREAT;
    if (flags.m_Truncate)
        mode |= O_TRUNC;
    // Exclusive implies creation, and a path that already exists then fails with EEXIST.
    if (flags.m_Exclusive)
        mode |= O_CREAT | O_EXCL;
    const int fd = open(path, mode, 0666);
    if (fd < 0) {
        Fail(error);
        return -1;
    }
    // Only a read-ahead hint: a refusal does not fail the open.
    posix_fadvise(fd, 0, 0, flags.m_RandomAccess ? POSIX_FADV_RANDOM : POSIX_FADV_SEQUENTIAL);
    Ok(error);
    return fd;
}

// Makes one read and repeats it only after a signal, so the count can be short before the end of
// the file.
int64 DiskRead(int fd, void* buffer, uint64 count, int* error)
{
    ssize_t got;
    do
        got = read(fd, buffer, count);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        Fail(error);
    else
        Ok(error);
    return got;
}

int64 DiskWrite(int fd, const void* data, uint64 count, int* error)
{
    uint64 done = 0;
    while (done < count) {
        const ssize_t n = write(fd, static_cast<const char*>(data) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(error);
            // After a partial write both results matter: if 4096 of 10000 bytes fit before the
            // disk is full, this returns 4096 with ENOSPC in *error.
            return done ? int64(done) : -1;
        }
        done += uint64(n);
    }
    Ok(error);
    return int64(done);
}

int64 DiskSeek(int fd, int64 offset, int32 origin, int* error)
{
    // An origin other than 1 or 2 counts as the start.
    const int whence = origin == 2 ? SEEK_END : origin == 1 ? SEEK_CUR : SEEK_SET;
    const off_t at = lseek(fd, offset, whence);
    if (at < 0)
        Fail(error);
    else
        Ok(error);
    return at;
}

int64 DiskSize(int fd, int* error)
{
    struct stat status{};
    if (fstat(fd, &status) != 0) {
        Fail(error);
        return -1;
    }
    Ok(error);
    return status.st_size;
}

void DiskClose(int fd)
{
    if (fd >= 0)
        close(fd);
}

bool DiskMakeDirectory(const char* path, int* error)
{
    if (mkdir(path, 0777) != 0)
        return Fail(error);
    return Ok(error);
}

bool DiskRemoveDirectory(const char* path, int* error)
{
    if (rmdir(path) != 0)
        return Fail(error);
    return Ok(error);
}

bool DiskUnlink(const char* path, int* error)
{
    if (unlink(path) != 0)
        return Fail(error);
    return Ok(error);
}

bool DiskRename(const char* from, const char* to, int* error)
{
    if (rename(from, to) != 0)
        return Fail(error);
    return Ok(error);
}

bool DiskReadLink(const char* path, std::string& target, int* error)
{
    char buffer[4096];
    const ssize_t n = readlink(path, buffer, sizeof(buffer));
    if (n < 0)
        return Fail(error);
    // readlink adds no terminating null, so the length must come from n.
    target.assign(buffer, size_t(n));
    return Ok(error);
}

bool DiskMakeLink(const char* target, const char* path, int* error)
{
    if (symlink(target, path) != 0)
        return Fail(error);
    return Ok(error);
}

bool DiskListDirectory(const char* path, std::vector<std::string>& names, int* error)
{
    // Cleared before the open, so a failure leaves no old names behind.
    names.clear();
    DIR* directory = opendir(path);
    if (!directory)
        return Fail(error);
    while (dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return Ok(error);
}

} // namespace Platform
