/*
 * Finds the user's data, config, documents and runtime folders and creates single folders. Lookups
 * try an environment variable first and then a default; the documents folder also consults
 * user-dirs.dirs, and the runtime folder falls back to a private directory under /tmp. A false
 * return leaves the caller's folder unchanged. Apart from that /tmp directory, no lookup creates a
 * folder or tests that it exists.
 */
#include "platform/UserFolders.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"

namespace Platform
{

namespace
{

std::string StripTrailingSlashes(std::string path)
{
    // "/home/a//" becomes "/home/a", while "/" and "//" end as "/" because the last character is
    // kept.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// An environment variable that holds an absolute path, without trailing "/".
bool AbsoluteFromEnvironment(const char* name, std::string& path)
{
    const char* value = std::getenv(name);
    // Unset, empty and relative values all count as not set, which sends callers to their
    // fallback.
    if (value == nullptr || value[0] != '/') {
        return false;
    }
    path = StripTrailingSlashes(value);
    return true;
}

bool HomeFolder(std::string& home)
{
    return AbsoluteFromEnvironment("HOME", home);
}

bool XdgFolder(const char* variable, const char* belowHome, std::string& folder)
{
    if (AbsoluteFromEnvironment(variable, folder)) {
        return true;
    }
    std::string home;
    if (!HomeFolder(home)) {
        return false;
    }
    // A home of "/" is turned into an empty string first, giving "/.config" instead of
    // "//.config".
    folder = (home == "/" ? std::string() : home) + "/" + belowHome;
    return true;
}

// The value of one line `NAME="..."` of user-dirs.dirs: "$HOME" at the start
// stands for the home folder, a backslash keeps the next character.
bool ReadUserDirsEntry(const std::string& file, const std::string& name, const std::string& home,
                       std::string& folder)
{
    std::ifstream in(file);
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        size_t pos = line.find_first_not_of(" \t");
        // The name must come first on the line, so commented lines drop out; the test for = and a
        // quote after it also rejects longer names that begin the same way.
        if (pos == std::string::npos || line.compare(pos, name.size(), name) != 0) {
            continue;
        }
        pos += name.size();
        if (pos + 1 >= line.size() || line[pos] != '=' || line[pos + 1] != '"') {
            continue;
        }
        std::string value;
        bool closed = false;
        for (size_t i = pos + 2; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed) {
            continue;
        }
        // "$HOME/Docs" with home "/home/a" gives "/home/a/Docs". "$HOMEX/Docs" is not expanded and
        // fails the absolute-path test below.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty()) {
                continue;
            }
            value = (home == "/" ? std::string() : home) + value.substr(5);
        }
        if (value.empty() || value[0] != '/') {
            continue;
        }
        folder = StripTrailingSlashes(value);
        return true;
    }
    return false;
}

} // namespace

bool GetUserDataHome(std::u16string& folder)
{
    std::string path;
    if (!XdgFolder("XDG_DATA_HOME", ".local/share", path)) {
        return false;
    }
    folder = NativeNameToWide(path);
    return true;
}

bool GetUserConfigHome(std::u16string& folder)
{
    std::string path;
    if (!XdgFolder("XDG_CONFIG_HOME", ".config", path)) {
        return false;
    }
    folder = NativeNameToWide(path);
    return true;
}

bool GetUserDocumentsDir(std::u16string& folder)
{
    std::string path;
    if (AbsoluteFromEnvironment("XDG_DOCUMENTS_DIR", path)) {
        folder = NativeNameToWide(path);
        return true;
    }
    std::string home;
    // HOME may be missing while XDG_CONFIG_HOME is set. The file is then still read with an empty
    // home, which skips entries that start with $HOME.
    const bool hasHome = HomeFolder(home);
    std::string config;
    if (XdgFolder("XDG_CONFIG_HOME", ".config", config) &&
        ReadUserDirsEntry(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR", hasHome ? home : std::string(), path)) {
        folder = NativeNameToWide(path);
        return true;
    }
    if (!hasHome) {
        return false;
    }
    folder = NativeNameToWide((home == "/" ? std::string() : home) + "/Documents");
    return true;
}

bool GetUserRuntimeDir(std::string& folder)
{
    if (AbsoluteFromEnvironment("XDG_RUNTIME_DIR", folder)) {
        return true;
    }
    // A shared /tmp: the folder must be ours and closed to others, or another
    // user could hold our lock or plant a link.
    const uid_t uid = ::getuid();
    const std::string path = "/tmp/runtime-" + std::to_string(static_cast<unsigned long>(uid));
    // EEXIST is no failure yet: the folder may stem from an earlier run, and the checks below
    // decide.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info;
    // lstat looks at a link itself, so a link at this name fails S_ISDIR instead of being
    // followed.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid) {
        return false;
    }
    // 077 covers the group and other bits: mode 0755 leaves 055, so it is set to 0700.
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        return false;
    }
    // Asked for at every lock probe: said once per process.
    static std::atomic<bool> s_Warned{false};
    if (!s_Warned.exchange(true))
        std::fprintf(stderr, "XDG_RUNTIME_DIR is not set; using %s\n", path.c_str());
    folder = path;
    return true;
}

EMakeFolderResult MakeFolder(const WCHAR* path)
{
    if (path == nullptr || path[0] == 0) {
        return EMakeFolderResult::Failed;
    }
    const std::string native = ResolvePathW(path);
    if (native.empty()) {
        return EMakeFolderResult::Failed;
    }
    // The process umask takes its bits off 0777. One level is made, and a path that already exists
    // gives Failed.
    if (::mkdir(native.c_str(), 0777) == 0) {
        return EMakeFolderResult::Created;
    }
    return errno == ENOENT ? EMakeFolderResult::ParentMissing : EMakeFolderResult::Failed;
}

} // namespace Platform
