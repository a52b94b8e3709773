/*
 * Offers Windows-style file and folder calls on a file system that tells upper from lower case.
 * Paths pass through ResolvePath, which looks up the real spelling of their parts without regard
 * to ASCII case, before the POSIX call is made; the wide forms convert names and share the narrow
 * code or its helpers. A search starts in FindFirstFileA or FindFirstFileW, which collects the
 * matching names in a FindState, goes on with the matching FindNextFile call and ends with
 * FindClose, which frees the state.
 */
#include "platform/FileSystem.h"

#include "platform/WideString.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Platform {

namespace {

// Folds A to Z only, whatever the locale. Bytes of non-ASCII characters stay as they are, so such
// letters match only in the same case.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Used for sorting, where the direction of folding matters: "_" comes after "Z" but before "a", so
// lower-casing would place it differently.
char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Follows symbolic links, so a link whose target is gone counts as missing.
bool StatPath(const std::string& nativePath, struct stat& info)
{
    return !nativePath.empty() && ::stat(nativePath.c_str(), &info) == 0;
}

DWORD AttributesOf(const struct stat& info)
{
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode)) {
        attributes |= kFileAttributeDirectory;
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        attributes |= kFileAttributeReadOnly;
    }
    // Normal is reported only when no other attribute is set, so the result is never 0 for an
    // existing entry.
    return attributes != 0 ? attributes : kFileAttributeNormal;
}

// Every name of a folder, "." and ".." included; false when it cannot be opened.
bool ReadFolderNames(const std::string& nativeFolder, std::vector<std::string>& names)
{
    // An empty folder stands for the current one, which is how ResolvePath and StartFind begin a
    // relative path.
    DIR* dir = ::opendir(nativeFolder.empty() ? "." : nativeFolder.c_str());
    if (dir == nullptr) {
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

// An empty folder adds no slash, since that would turn a relative name into an absolute one.
std::string JoinNative(const std::string& folder, const std::string& name)
{
    if (folder.empty()) {
        return name;
    }
    if (folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

// "." and ".." first, as Windows reports them; then the order of upper-cased
// names, which is how NTFS lists a folder, with byte order breaking ties.
bool ListedBefore(const std::string& a, const std::string& b)
{
    auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
    const int rankA = rank(a);
    const int rankB = rank(b);
    if (rankA != rankB) {
        return rankA < rankB;
    }
    const size_t count = std::min(a.size(), b.size());
    for (size_t i = 0; i < count; ++i) {
        // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
        const unsigned char ca = (unsigned char)UpperAscii(a[i]);
        const unsigned char cb = (unsigned char)UpperAscii(b[i]);
        if (ca != cb) {
            return ca < cb;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    // Reached only by names that differ in case alone: "README" comes before "readme".
    return a < b;
}

// Matches from left to right and remembers the last star; on a mismatch that star takes one more
// byte and matching resumes behind it. For "aab" and "*ab" the first try fails at the second "a",
// the star then takes one "a" and "ab" fits. "?" stands for one byte, so a non-ASCII character
// needs several.
bool MatchWildcards(std::string_view name, std::string_view pattern)
{
    size_t n = 0;
    size_t p = 0;
    size_t starPattern = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        // Tested before the plain comparison, or a "*" in the name itself would use up the star as
        // an ordinary character.
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over may match nothing, so "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

// One running search: the folder, the sorted matching names as they were at the start, and the
// index of the next one to report. It belongs to the caller's handle until FindClose.
struct FindState {
    std::string m_Folder;
    std::vector<std::string> m_Names;
    size_t m_Next = 0;
};

std::string WideNameToNative(std::u16string_view name)
{
    if (name.empty()) {
        return std::string();
    }
    return Utf16ToUtf8(name.data(), ptrdiff_t(name.size()), EUtfInvalid::Escape);
}

std::u16string NativeNameToWide(std::string_view name)
{
    if (name.empty()) {
        return std::u16string();
    }
    return Utf8ToUtf16(name.data(), ptrdiff_t(name.size()), EUtfInvalid::Escape);
}

bool NamesEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Walks the path part by part. If a part does not exist as written, its folder is listed for a
// name that differs only in ASCII case: with "/data/save.dat" on disk, "\Data\SAVE.DAT" becomes
// "/data/save.dat". The exact spelling wins when it exists. The result need not exist, so paths
// about to be created pass through as well.
std::string ResolvePath(std::string_view path)
{
    // A drive prefix has no meaning here: C:\x names /x, as in the file layer.
    if (path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        path.remove_prefix(2);
    }
    if (path.empty()) {
        return std::string();
    }
    const bool absolute = IsPathSeparator(path.front());
    const bool trailingSeparator = IsPathSeparator(path.back());

    std::vector<std::string_view> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsPathSeparator(path[end])) {
            ++end;
        }
        // Empty parts are dropped, so "a//b" and "a\b" both give "a" and "b".
        if (end > start) {
            components.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }

    std::string resolved = absolute ? "/" : "";
    bool missing = false;
    for (const std::string_view component : components) {
        std::string name(component);
        // "." and ".." are kept and left to the system, because removing ".." from the text would
        // go wrong behind a symbolic link.
        if (!missing && component != "." && component != "..") {
            struct stat info;
            if (!StatPath(JoinNative(resolved, name), info)) {
                std::vector<std::string> names;
                std::string best;
                bool found = false;
                if (ReadFolderNames(resolved, names)) {
                    for (const std::string& candidate : names) {
                        // If several names fit, the smallest in byte order is taken, so the choice
                        // does not depend on the order in which the folder is read.
                        if (NamesEqualNoCase(candidate, name) && (!found || candidate < best)) {
                            best = candidate;
                            found = true;
                        }
                    }
                }
                if (found) {
                    name = best;
                } else {
                    // Nothing can exist below a missing part, so the rest is kept as written
                    // without further lookups.
                    missing = true;
                }
            }
        }
        resolved = JoinNative(resolved, name);
    }
    if (trailingSeparator && !resolved.empty() && resolved.back() != '/') {
        resolved.push_back('/');
    }
    return resolved;
}

std::string ResolvePathW(std::u16string_view path)
{
    return ResolvePath(WideNameToNative(path));
}

std::string GetCurrentDirectoryString()
{
    std::vector<char> buffer(512);
    // Doubles the buffer, 512, 1024 and so on, as long as getcwd reports it too small; other
    // errors give an empty string.
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            return std::string(buffer.data());
        }
        if (errno != ERANGE) {
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string GetCurrentDirectoryStringW()
{
    return NativeNameToWide(GetCurrentDirectoryString());
}

// For "/home" a buffer of 5 returns 6, the size needed with the null, and writes nothing; a buffer
// of 6 returns 5, the length without it. A result below bufferLength therefore means success,
// except for 0, which means failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer)
{
    const std::string current = GetCurrentDirectoryString();
    if (current.empty()) {
        return 0;
    }
    if (buffer == nullptr || bufferLength < current.size() + 1) {
        return DWORD(current.size() + 1);
    }
    std::memcpy(buffer, current.c_str(), current.size() + 1);
    return DWORD(current.size());
}

// Follows the same convention as the narrow form, but counts UTF-16 units instead of bytes.
DWORD GetCurrentDirectoryW(DWORD bufferLength, WCHAR* buffer)
{
    const std::u16string current = GetCurrentDirectoryStringW();
    if (current.empty()) {
        return 0;
    }
    if (buffer == nullptr || bufferLength < current.size() + 1) {
        return DWORD(current.size() + 1);
    }
    std::copy(current.begin(), current.end(), buffer);
    buffer[current.size()] = 0;
    return DWORD(current.size());
}

bool GetDiskFreeSpace(const char* path, uint64& freeBytes)
{
    if (path == nullptr || *path == 0) {
        return false;
    }
    struct statvfs info;
    if (::statvfs(ResolvePath(path).c_str(), &info) != 0) {
        return false;
    }
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // give 4096000 bytes. Both are widened first so that the product is computed in 64 bits.
    freeBytes = static_cast<uint64>(info.f_bavail) * static_cast<uint64>(info.f_frsize);
    return true;
}

bool SetCurrentDirectoryA(const char* path)
{
    if (path == nullptr || *path == 0) {
        return false;
    }
    return ::chdir(ResolvePath(path).c_str()) == 0;
}

DWORD GetFileAttributesA(const char* path)
{
    struct stat info;
    if (path == nullptr || !StatPath(ResolvePath(path), info)) {
        return kInvalidFileAttributes;
    }
    return AttributesOf(info);
}

DWORD GetFileAttributesW(const WCHAR* path)
{
    if (path == nullptr) {
        return kInvalidFileAttributes;
    }
    return GetFileAttributesA(WideNameToNative(path).c_str());
}

// Whatever exists and is not a folder counts as a file, devices included.
bool FileExists(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) == 0;
}

bool DirectoryExists(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) != 0;
}

bool CreateDirectoryA(const char* path)
{
    if (path == nullptr || *path == 0) {
        return false;
    }
    const std::string native = ResolvePath(path);
    // An existing file or folder, also one that differs only in case, makes this fail, unlike
    // MakeDirectory in the file layer.
    if (GetFileAttributesA(native.c_str()) != kInvalidFileAttributes) {
        return false;
    }
    return ::mkdir(native.c_str(), 0777) == 0;
}

bool CreateDirectoryW(const WCHAR* path)
{
    return path != nullptr && CreateDirectoryA(WideNameToNative(path).c_str());
}

bool DeleteFileA(const char* path)
{
    if (path == nullptr || *path == 0) {
        return false;
    }
    const std::string native = ResolvePath(path);
    struct stat info;
    // The check follows links, so a link to a folder is refused, while for a link to a file unlink
    // removes the link and not its target.
    if (!StatPath(native, info) || S_ISDIR(info.st_mode)) {
        return false;
    }
    return ::unlink(native.c_str()) == 0;
}

bool RemoveDirectoryA(const char* path)
{
    if (path == nullptr || *path == 0) {
        return false;
    }
    return ::rmdir(ResolvePath(path).c_str()) == 0;
}

// Gives 100-nanosecond ticks since 1601: 1 second and 250 nanoseconds become 116444736010000002.
// Times before 1601 become 0.
uint64 UnixTimeToFileTime(int64 seconds, int64 nanoseconds)
{
    // Seconds from 1601-01-01 to 1970-01-01.
    constexpr int64 kEpochDifference = 11644473600LL;
    const int64 ticks = (seconds + kEpochDifference) * 10000000LL + nanoseconds / 100;
    return ticks < 0 ? 0 : uint64(ticks);
}

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    if (MatchWildcards(name, pattern)) {
        return true;
    }
    // A final ".*" also accepts names without an extension: "*.*" is retried as "*" and matches
    // "readme", and "save.*" matches "save" but not "saved".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
        return MatchWildcards(name, pattern.substr(0, pattern.size() - 2));
    }
    return false;
}

namespace {

// Fills the attributes of the next entry that still exists; false at the end.
bool NextEntry(FindState& state, DWORD& attributes, uint64& size, uint64& writeTime, std::string& name,
               size_t nameLimit, bool wide)
{
    while (state.m_Next < state.m_Names.size()) {
        // The index moves on before the checks, so a skipped entry is not tried again.
        name = state.m_Names[state.m_Next++];
        // Measured in the units of the caller's buffer: "é" takes two bytes in UTF-8 but one
        // UTF-16 unit. Names that leave no room for the null are skipped, and FindNextFileA and
        // FindNextFileW rely on that when they copy.
        const size_t length = wide ? NativeNameToWide(name).size() : name.size();
        if (length >= nameLimit) {
            continue;
        }
        struct stat info;
        // Entries deleted since the listing, and links without a target, are passed over. The
        // output values are written only after this, so a false result leaves them as they were.
        if (!StatPath(JoinNative(state.m_Folder.empty() ? "." : state.m_Folder, name), info)) {
            continue;
        }
        attributes = AttributesOf(info);
        size = S_ISDIR(info.st_mode) ? 0 : uint64(info.st_size);
        writeTime = UnixTimeToFileTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
        return true;
    }
    return false;
}

FindState* StartFind(std::string_view pathWithPattern)
{
    // Splits behind the last separator: "data\*.sav" gives the folder "data" and the pattern
    // "*.sav". Wildcards work only in that last part, and a path ending in a separator has no
    // pattern and fails.
    size_t split = pathWithPattern.size();
    while (split > 0 && !IsPathSeparator(pathWithPattern[split - 1])) {
        --split;
    }
    const std::string_view pattern = pathWithPattern.substr(split);
    if (pattern.empty()) {
        return nullptr;
    }
    std::string folder;
    // The root needs its own case, because cutting off the separator would leave an empty path,
    // which means the current folder.
    if (split == 1) {
        folder = "/";
    } else if (split > 1) {
        folder = ResolvePath(pathWithPattern.substr(0, split - 1));
    }
    std::vector<std::string> names;
    if (!ReadFolderNames(folder, names)) {
        return nullptr;
    }
    auto* state = new FindState;
    state->m_Folder = folder;
    for (std::string& name : names) {
        if (MatchesPattern(name, pattern)) {
            state->m_Names.push_back(std::move(name));
        }
    }
    std::sort(state->m_Names.begin(), state->m_Names.end(), ListedBefore);
    return state;
}

} // namespace

// A false result does not free the search; the caller still has to pass the handle to FindClose.
bool FindNextFileA(FindHandle handle, FindDataA* data)
{
    if (handle == kInvalidFindHandle || data == nullptr) {
        return false;
    }
    std::string name;
    if (!NextEntry(*handle, data->dwFileAttributes, data->nFileSize, data->ftLastWriteTime, name, kMaxPath,
                   false)) {
        return false;
    }
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    return true;
}

bool FindNextFileW(FindHandle handle, FindDataW* data)
{
    if (handle == kInvalidFindHandle || data == nullptr) {
        return false;
    }
    std::string name;
    if (!NextEntry(*handle, data->dwFileAttributes, data->nFileSize, data->ftLastWriteTime, name, kMaxPath,
                   true)) {
        return false;
    }
    // The same conversion NextEntry measured, so the length is known to be below kMaxPath.
    const std::u16string wide = NativeNameToWide(name);
    std::copy(wide.begin(), wide.end(), data->cFileName);
    data->cFileName[wide.size()] = 0;
    return true;
}

FindHandle FindFirstFileA(const char* pathWithPattern, FindDataA* data)
{
    if (pathWithPattern == nullptr || data == nullptr) {
        return kInvalidFindHandle;
    }
    FindState* state = StartFind(pathWithPattern);
    // The first entry is fetched like the later ones. If there is none the state is freed at once,
    // so a handle is returned only together with a filled data.
    if (state != nullptr && !FindNextFileA(state, data)) {
        delete state;
        state = nullptr;
    }
    return state;
}

FindHandle FindFirstFileW(const WCHAR* pathWithPattern, FindDataW* data)
{
    if (pathWithPattern == nullptr || data == nullptr) {
        return kInvalidFindHandle;
    }
    FindState* state = StartFind(WideNameToNative(pathWithPattern));
    if (state != nullptr && !FindNextFileW(state, data)) {
        delete state;
        state = nullptr;
    }
    return state;
}

// Ends the life of the handle: it must not be used or closed again afterwards.
bool FindClose(FindHandle handle)
{
    if (handle == kInvalidFindHandle) {
        return false;
    }
    delete handle;
    return true;
}

} // namespace Platform
