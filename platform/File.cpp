/*
 * Opens, reads, writes and manages disk files through POSIX descriptors; ToNativePath turns
 * game-style paths into Linux ones, and the other functions take paths as already converted.
 * Whole-file saves go through WriteFileAtomically, which chains CreateTempFileBeside, WriteFile,
 * SyncFile and ReplaceFile. RemoveTempFilesBeside finds leftovers of that chain by name through
 * IsTempNameBeside, so the naming in these functions must change together.
 */
#include "platform/File.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/WideString.h"

namespace Platform
{

// Only the text is changed, the disk is not consulted: "C:\data\a.txt" becomes "/data/a.txt",
// while "C:a.txt" becomes the relative "a.txt". Null gives an empty string.
std::string ToNativePath(const char* path)
{
    std::string out;
    if (!path)
        return out;
    const char* p = path;
    // A drive prefix has no meaning here; "C:\x" names "/x".
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':')
        p += 2;
    for (; *p; ++p)
        out.push_back(*p == '\\' ? '/' : *p);
    return out;
}

std::string ToNativePath(const WCHAR* path)
{
    if (!path)
        return std::string();
    // Lossless, like the folder walk, so a listed name that is not UTF-8 reopens.
    return ToNativePath(Utf16ToUtf8(path, -1, EUtfInvalid::Escape).c_str());
}

int OpenFile(const char* path, bool read, bool write, uint32 disposition)
{
    if (!path || !*path || (!read && !write))
        return -1;
    int flags = O_CLOEXEC;
    if (read && write)
        flags |= O_RDWR;
    else if (write)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    switch (disposition)
    {
    case FILE_CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case FILE_CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case FILE_OPEN_EXISTING:
        break;
    case FILE_OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case FILE_TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        return -1;
    }
    // Creating or emptying a file needs write access, so a read-only open works with
    // FILE_OPEN_EXISTING alone.
    if ((flags & (O_CREAT | O_TRUNC)) && !write)
        return -1;
    int fd;
    do
        fd = ::open(path, flags, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st;
    // Linux lets a directory be opened for reading, so the type is checked on the open descriptor,
    // which cannot be swapped for another file in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Repeats short reads until n bytes are in: with 60 bytes left and 100 asked, it reads 60, then
// gets 0 and returns 60. An error after some bytes also gives the short count; -1 means that
// nothing was read.
int64 ReadFile(int fd, void* buf, uint64 n)
{
    uint64 done = 0;
    char* p = static_cast<char*>(buf);
    while (done < n)
    {
        ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0)
        {
            if (errno == EINTR)
                continue;
            return done ? static_cast<int64>(done) : -1;
        }
        if (r == 0)
            break;
        done += static_cast<uint64>(r);
    }
    return static_cast<int64>(done);
}

// An error after some bytes returns the part written, so compare the result with n, as
// WriteFileAtomically does, instead of testing for -1.
int64 WriteFile(int fd, const void* buf, uint64 n)
{
    uint64 done = 0;
    const char* p = static_cast<const char*>(buf);
    while (done < n)
    {
        ssize_t r = ::write(fd, p + done, n - done);
        if (r < 0)
        {
            if (errno == EINTR)
                continue;
            return done ? static_cast<int64>(done) : -1;
        }
        done += static_cast<uint64>(r);
    }
    return static_cast<int64>(done);
}

int64 SeekFile(int fd, int64 offset, int32 origin)
{
    int whence;
    switch (origin)
    {
    case 0:
        whence = SEEK_SET;
        break;
    case 1:
        whence = SEEK_CUR;
        break;
    case 2:
        whence = SEEK_END;
        break;
    default:
        return -1;
    }
    off_t r = ::lseek(fd, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64>(r);
}

int64 GetOpenFileSize(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    return static_cast<int64>(st.st_size);
}

bool SyncFile(int fd)
{
    return ::fsync(fd) == 0;
}

void CloseFile(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int CreateTempFileBeside(const std::string& path, std::string& tempPath)
{
    if (path.empty())
        return -1;
    std::string templ = path + ".tmpXXXXXX";
    // mkostemp fills in the six X in place, hence the writable data(). It creates the file with
    // mode 0600, so the mode is set afterwards: 0644 with a umask of 022, still 0600 with 077.
    int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Keep the permissions a plain create would give.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0644 & ~mask);
    tempPath = templ;
    return fd;
}

std::string GetTempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string path = folder && *folder ? folder : P_tmpdir;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

bool CreateTempFileWithPrefix(const std::string& prefix, std::string& tempPath)
{
    return CreateTempFileWithPrefix(prefix, std::string(), tempPath);
}

bool CreateTempFileWithPrefix(const std::string& prefix, const std::string& extension, std::string& tempPath)
{
    // Names stay within one path component: a prefix with a slash would
    // reach into other folders.
    if (prefix.find('/') != std::string::npos || extension.find('/') != std::string::npos)
        return false;
    std::string templ = GetTempFolder() + prefix + "XXXXXX" + extension;
    // mkostemps needs the length of the extension to find the X before it: 4 for ".bmp". The
    // closed file stays on disk and so keeps its name taken.
    const int fd = ::mkostemps(templ.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    tempPath = templ;
    return true;
}

// For base "save.dat" the marker "save.dat.tmp" has 12 characters, so only names of 18 can match,
// such as "save.dat.tmpa1B2c3".
bool IsTempNameBeside(const std::string& name, const std::string& base)
{
    constexpr size_t kSuffix = 6;
    const std::string marker = base + ".tmp";
    if (base.empty() || name.size() != marker.size() + kSuffix || name.compare(0, marker.size(), marker) != 0)
        return false;
    for (size_t i = marker.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A leftover looks the same as the temporary file of a write still running, so call this only
// while no write of path is under way.
int32 RemoveTempFilesBeside(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "a/b" gives the folder "a", "/b" gives "/" and a bare "b" gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    int32 removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTempNameBeside(entry->d_name, base) && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool ReplaceFile(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The sync comes before the rename so that the new name is not given to data still waiting to be
// written. Until the rename path keeps its old content, and on failure the temporary file is
// removed. The result is a new file: a symbolic link at path is replaced, not followed.
bool WriteFileAtomically(const std::string& path, const void* data, uint64 n)
{
    std::string temp;
    int fd = CreateTempFileBeside(path, temp);
    if (fd < 0)
        return false;
    bool ok = WriteFile(fd, data, n) == static_cast<int64>(n) && SyncFile(fd);
    ::close(fd);
    if (ok)
        ok = ReplaceFile(temp, path);
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64 GetFileSizeByName(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64>(st.st_size);
}

// Works for folders too. A file dated exactly at the start of 1970 gives the same 0 as an absent
// one.
int64 GetFileModificationTime(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<int64>(st.st_mtim.tv_sec);
}

bool DeleteFile(const std::string& path)
{
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool MakeDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    // An existing folder counts as success, also when another process created it just before; an
    // existing file does not. Parent folders are not created.
    return errno == EEXIST && IsDirectory(path);
}

int64 LocalCalendarToTime(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second)
{
    struct tm t = {};
    t.tm_year = year;
    t.tm_mon = month;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime work out daylight saving for that date. mktime also carries fields that are
    // out of range: year 124, month 1, day 30 is 1 March 2024.
    t.tm_isdst = -1;
    return static_cast<int64>(::mktime(&t));
}

} // namespace Platform
