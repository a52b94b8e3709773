/*
 * Answers questions about files by name and does small jobs on them, such as deleting, creating
 * folders, tidying path spelling and starting a program. The wide file queries convert to UTF-8
 * and call the narrow ones, so the lookup rules live in one place. Names go through
 * ResolveLooseFile when the file must already be on disk and through ResolveWritePath when it need
 * not. Searches walk the disk first, then add archive or database names whose lower-case spelling
 * is not yet listed.
 */
#include "engine/files/FileQueries.h"

#include <cstring>

#include "engine/base/ZQString.h"
#include "engine/files/CryptUtils.h"
#include "engine/files/DirectoryIterator.h"
#include "engine/files/EngineFile.h"
#include "engine/files/FileDatabase.h"
#include "engine/files/ResFile.h"
#include "engine/files/ResourceArchive.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/WideString.h"

namespace
{

// Null becomes an empty string, which the narrow file queries reject, so a null wide name gives
// false or 0.
std::string Narrow(const WCHAR* text)
{
    return text ? Platform::Utf16ToUtf8(text) : std::string();
}

// Folds A to Z only. Bytes of multi-byte UTF-8 characters stay as they are, so names that differ
// in the case of an accented letter count as different.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsContainerName(const char* name)
{
    return std::strchr(name, '|') != nullptr;
}

bool ContainerEntryExists(const char* name)
{
    std::string container;
    std::string entry;
    if (!CResFile::SplitContainerName(name, container, entry))
        return false;
    // Existence is tested by reading the entry into a buffer that is then dropped, so the check
    // costs about as much as loading the entry.
    std::vector<BYTE> data;
    return CResFile::ReadContainerEntry(ResolveWritePath(container.c_str()).c_str(), entry.c_str(), data, 0);
}

// Splits "folder/mask" at the last separator; the folder keeps "/" separators.
void SplitPattern(const char* pattern, std::string& folder, std::string& mask)
{
    std::string text = pattern ? pattern : "";
    for (char& c : text)
        if (c == '\\')
            c = '/';
    size_t slash = text.rfind('/');
    if (slash == std::string::npos)
    {
        folder.clear();
        mask = text;
    }
    else
    {
        folder = text.substr(0, slash);
        mask = text.substr(slash + 1);
    }
}

// Adds to names without clearing it. It takes two passes, first files that match the mask, then
// folders under "*", because a folder such as "ui" does not match "*.txt" and its contents would
// be missed.
void CollectLoose(const std::string& folder, const std::string& mask, bool recurse, std::set<CZQString>& names)
{
    const std::string searchFolder = folder.empty() ? std::string(".") : folder;
    CDirectoryIteratorA it;
    it.Begin(searchFolder.c_str(), mask.c_str());
    while (it.Next())
    {
        if (it.IsDirectory())
            continue;
        std::string name = folder.empty() ? std::string(it.GetName()) : folder + "/" + it.GetName();
        names.insert(CZQString(name.c_str()));
    }
    it.Close();
    if (!recurse)
        return;
    it.Begin(searchFolder.c_str(), "*");
    std::vector<std::string> subfolders;
    while (it.Next())
        if (it.IsDirectory() && !it.IsDots())
            subfolders.push_back(folder.empty() ? std::string(it.GetName()) : folder + "/" + it.GetName());
    it.Close();
    for (const std::string& sub : subfolders)
        CollectLoose(sub, mask, true, names);
}

} // namespace

// Only a regular file counts, so a folder of that name gives false. The path argument is written
// only on success.
bool ResolveLooseFile(const char* name, std::string& path)
{
    if (!name || !*name)
        return false;
    std::string resolved = Platform::ResolvePath(Platform::ToNativePath(name));
    if (!Platform::IsRegularFile(resolved))
        return false;
    path = resolved;
    return true;
}

std::string ResolveWritePath(const char* name)
{
    if (!name || !*name)
        return std::string();
    return Platform::ResolvePath(Platform::ToNativePath(name));
}

bool FileExistsA(const char* name, uint32 flags)
{
    if (!name || !*name)
        return false;
    if (IsContainerName(name))
        return ContainerEntryExists(name);
    std::string path;
    if (ResolveLooseFile(name, path))
        return true;
    if (flags & ENGINEFILE_LOOSE_ONLY)
        return false;
    return CResFile::GetInstance()->HasEntry(name);
}

bool FileExists(const WCHAR* name, uint32 flags)
{
    return FileExistsA(Narrow(name).c_str(), flags);
}

// When a name exists both on disk and in an archive, the archive entry's time is returned unless
// the archive set prefers loose files. A name found in neither place gives 0.
int64 GetFileTimeA(const char* name, uint32 flags)
{
    if (!name || !*name)
        return 0;
    std::string path;
    bool loose = ResolveLooseFile(name, path);
    if (flags & ENGINEFILE_LOOSE_ONLY)
        return loose ? Platform::GetFileModificationTime(path) : 0;
    CResFile* archives = CResFile::GetInstance();
    if (loose && archives->GetPreferLooseFiles())
        return Platform::GetFileModificationTime(path);
    SResEntryInfo info;
    if (archives->FindEntry(name, info))
        return info.m_Time;
    return loose ? Platform::GetFileModificationTime(path) : 0;
}

int64 GetFileTime(const WCHAR* name, uint32 flags)
{
    return GetFileTimeA(Narrow(name).c_str(), flags);
}

int64 ConvertCalendarToFileTime(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second)
{
    return Platform::LocalCalendarToTime(year, month, day, hour, minute, second);
}

// Works on disk files only: a name that exists solely as an archive member does not resolve and
// gives false.
bool RemoveFileA(const char* name, uint32 flags)
{
    (void)flags; // version-control handling for deletions is not asked for
    std::string path;
    return ResolveLooseFile(name, path) && Platform::DeleteFile(path);
}

bool RemoveFile(const WCHAR* name, uint32 flags)
{
    return RemoveFileA(Narrow(name).c_str(), flags);
}

// Works through the path one component at a time, so each parent exists before its child is made.
// Folders already made stay when a later one fails. An empty path returns true without creating
// anything, while null returns false.
bool CreateDirectoriesA(const char* path)
{
    if (!path)
        return false;
    std::string native = Platform::ToNativePath(path);
    std::string prefix;
    size_t pos = 0;
    if (!native.empty() && native[0] == '/')
    {
        prefix = "/";
        pos = 1;
    }
    while (pos <= native.size())
    {
        size_t slash = native.find('/', pos);
        if (slash == std::string::npos)
            slash = native.size();
        std::string part = native.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty() || part == ".")
            continue;
        if (!prefix.empty() && prefix.back() != '/')
            prefix.push_back('/');
        prefix += part;
        if (part == "..")
            continue;
        // An existing folder spelled with other letter case is the same folder.
        std::string existing = Platform::ResolvePath(prefix);
        if (Platform::IsDirectory(existing))
        {
            // Later components build on the spelling found on disk: with "Data" present,
            // "data/new" continues as "Data/new" and does not start a second tree.
            prefix = existing;
            continue;
        }
        if (!Platform::MakeDirectory(existing))
            return false;
        prefix = existing;
    }
    return true;
}

bool CreateDirectoriesW(const WCHAR* path)
{
    if (!path)
        return false;
    return CreateDirectoriesA(Narrow(path).c_str());
}

bool CreateDirectoryPath(const char* path)
{
    return CreateDirectoriesA(path);
}

bool CreateDirectoryPath(const WCHAR* path)
{
    return CreateDirectoriesW(path);
}

void NormalizePath(CZQStringW& path, bool lowerCase)
{
    if (lowerCase)
        path.MakeLower();
    std::u16string text = path.GetString();
    for (WCHAR& c : text)
        if (c == u'\\')
            c = u'/';
    if (text.size() >= 2 && text[0] == u'.' && text[1] == u'/')
        text.erase(0, 2);
    path = text.c_str();
}

// Separators are converted before the prefix test, so ".\a" loses its start just as "./a" does. A
// single leading "./" is removed, so "././a" becomes "./a".
void NormalizePath(CZQString& path, bool lowerCase)
{
    if (lowerCase)
        path.MakeLower();
    std::string text = path.GetString();
    for (char& c : text)
        if (c == '\\')
            c = '/';
    if (text.size() >= 2 && text[0] == '.' && text[1] == '/')
        text.erase(0, 2);
    path = text.c_str();
}

void CombinePath(CZQStringW& out, const WCHAR* container, const WCHAR* entry, bool lowerCase)
{
    std::u16string text = container ? container : u"";
    text += u'|';
    if (entry)
        text += entry;
    out = text.c_str();
    NormalizePath(out, lowerCase);
}

// For example, "a.pak" and "ui\b.txt" give "a.pak|ui/b.txt". Null parts count as empty, but the
// separator is still written. The text is assembled apart from out, so container or entry may
// point into the string out holds.
void CombinePath(CZQString& out, const char* container, const char* entry, bool lowerCase)
{
    std::string text = container ? container : "";
    text += '|';
    if (entry)
        text += entry;
    out = text.c_str();
    NormalizePath(out, lowerCase);
}

bool IsResourceArchiveA(const char* path, uint32 flags)
{
    if (!path || !*path)
        return false;
    CEngineFile file;
    if (!file.OpenA(path, ENGINEFILE_READ))
        return false;
    if ((flags & ENGINEFILE_VERIFY) && !CCryptUtils::VerifyResourceFile(file))
        return false;
    // Checking the signature can move the read position, and the header must be read from the
    // start.
    file.Seek(0, ENGINEFILE_SEEK_SET);
    std::vector<BYTE> header(RESARCHIVE_HEADER_SIZE);
    if (file.Read(header.data(), RESARCHIVE_HEADER_SIZE) != RESARCHIVE_HEADER_SIZE)
        return false;
    // The magic is UTF-16 little-endian at the very start.
    const char* magic = RESARCHIVE_MAGIC;
    size_t length = std::strlen(magic);
    // Each character takes two bytes, low byte first: character 1 is compared with header[2], and
    // header[3] must be 0.
    for (size_t i = 0; i < length; ++i)
        if (header[2 * i] != static_cast<BYTE>(magic[i]) || header[2 * i + 1] != 0)
            return false;
    return true;
}

bool IsResourceArchive(const WCHAR* path, uint32 flags)
{
    return IsResourceArchiveA(Narrow(path).c_str(), flags);
}

// Adds to names and keeps what the caller already put there; those names also suppress members
// that differ only in ASCII case.
void FindFilesRecursive(const char* pattern, std::set<CZQString>& names, bool recurse, CResFile* archives,
                        uint32 reserved)
{
    (void)reserved;
    if (!pattern || !*pattern)
        return;
    std::string folder;
    std::string mask;
    SplitPattern(pattern, folder, mask);
    if (mask.empty())
        return;
    CollectLoose(folder, mask, recurse, names);
    if (archives)
    {
        // Members come normalised (lower case); a member that is also a
        // loose file is listed once, in the loose spelling.
        std::string full = folder.empty() ? mask : folder + "/" + mask;
        std::vector<CZQString> members;
        CResourceMap::FindFiles(full.c_str(), members, recurse);
        std::set<std::string> known;
        for (const CZQString& have : names)
            known.insert(LowerAscii(have.GetString()));
        for (const CZQString& member : members)
            if (known.insert(LowerAscii(member.GetString())).second)
                names.insert(member);
    }
}

// Unlike the set form, this replaces the vector's contents. Going through a set leaves the result
// sorted and free of duplicates.
void FindFilesRecursive(const char* pattern, std::vector<CZQString>& names, bool recurse, CResFile* archives,
                        uint32 reserved)
{
    std::set<CZQString> found;
    FindFilesRecursive(pattern, found, recurse, archives, reserved);
    names.assign(found.begin(), found.end());
}

void FindFilesRecursive(const char* pattern, std::set<CZQString>& names, bool recurse, CFileDatabase* database,
                        uint32 reserved)
{
    // The cast picks the archive overload, as a bare nullptr would fit the database one equally
    // well. Passing null limits this step to the disk walk, which also finds files created since
    // the database was last rebuilt.
    FindFilesRecursive(pattern, names, recurse, static_cast<CResFile*>(nullptr), reserved);
    if (!database || !pattern || !*pattern)
        return;
    std::vector<std::string> known;
    database->FindFiles(pattern, recurse, known);
    std::set<std::string> have;
    for (const CZQString& name : names)
        have.insert(LowerAscii(name.GetString()));
    for (const std::string& name : known)
        if (have.insert(LowerAscii(name)).second)
            names.insert(CZQString(name.c_str()));
}

void FindFilesRecursive(const char* pattern, std::vector<CZQString>& names, bool recurse, CFileDatabase* database,
                        uint32 reserved)
{
    std::set<CZQString> found;
    FindFilesRecursive(pattern, found, recurse, database, reserved);
    names.assign(found.begin(), found.end());
}

void FindFilesInFolder(const char* pattern, std::vector<CZQString>& paths, bool recurse, CResFile* archives,
                       uint32 reserved)
{
    FindFilesRecursive(pattern, paths, recurse, archives, reserved);
}

bool RunProgram(const char* program, const char* arguments, bool wait)
{
    if (!program || !*program)
        return false;
    std::vector<std::string> argv;
    // The program goes in as its own first element, outside the splitting of arguments, so a path
    // with spaces stays whole.
    argv.push_back(Platform::ToNativePath(program));
    Platform::SplitCommandLine(arguments ? arguments : "", argv);
    return Platform::StartProcess(argv, wait);
}
