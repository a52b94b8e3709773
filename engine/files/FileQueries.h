#pragma once
// Questions about files and folders that go through the same name rules as
// CEngineFile: the archive set and the loose folders, in the order of the
// archive set's prefer-loose switch. Loose names are spelled the Windows way
// ("\" or "/", any letter case, perhaps a drive prefix) and resolved here to
// the file that really exists on disk.

#include <set>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"

class CZQString;
class CZQStringW;
class CResFile;
class CFileDatabase;

// The disk path a loose name stands for, when such a regular file exists.
bool ResolveLooseFile(const char* name, std::string& path);
// The disk path to write a loose name to: an existing file of that name
// (whatever its case), else the name with "/" separators.
std::string ResolveWritePath(const char* name);

// Whether the archive set or the disk has the file; false for an empty name.
// ENGINEFILE_LOOSE_ONLY asks the disk only and allows absolute paths.
bool FileExists(const WCHAR* name, uint32 flags);
bool FileExistsA(const char* name, uint32 flags);

// Modification time in seconds of the archive member or the loose file (same
// order as FileExists); 0 when absent.
int64 GetFileTime(const WCHAR* name, uint32 flags);
int64 GetFileTimeA(const char* name, uint32 flags);

// Local calendar fields (year - 1900, month - 1, day, hour, minute, second) to
// a time value of the same kind as GetFileTime.
int64 ConvertCalendarToFileTime(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second);

// Deletes a loose file; whether it worked. Flag 0: no version-control handling.
bool RemoveFile(const WCHAR* name, uint32 flags);
bool RemoveFileA(const char* name, uint32 flags);

// Creates every missing folder of the path. "/" and "\" separate, a drive
// prefix is skipped, an existing folder is no error; false only when a folder
// can be neither found nor made. The three names are one function.
bool CreateDirectoriesA(const char* path);
bool CreateDirectoriesW(const WCHAR* path);
bool CreateDirectoryPath(const char* path);
bool CreateDirectoryPath(const WCHAR* path);

// Lower case when asked, "\" to "/", a leading "./" dropped.
void NormalizePath(CZQStringW& path, bool lowerCase);
void NormalizePath(CZQString& path, bool lowerCase);
// container + "|" + entry, normalised: the name of a container entry.
void CombinePath(CZQStringW& out, const WCHAR* container, const WCHAR* entry, bool lowerCase);
void CombinePath(CZQString& out, const char* container, const char* entry, bool lowerCase);

// True when the file opens for reading and its 1048-byte header starts with
// the UTF-16 magic "Resource File V2.0". ENGINEFILE_VERIFY in flags checks
// the signature first.
bool IsResourceArchive(const WCHAR* path, uint32 flags = 0);
bool IsResourceArchiveA(const char* path, uint32 flags = 0);

// Collects the names ("/" separators, folder included) of the files under the
// pattern's folder that match its mask ("data/ai/*.csl"), from the loose
// folders and, when an archive set is given, from its members; with recurse
// also from the subfolders. The last argument is reserved and passed as 0.
void FindFilesRecursive(const char* pattern, std::set<CZQString>& names, bool recurse, CResFile* archives,
                        uint32 reserved);
void FindFilesRecursive(const char* pattern, std::vector<CZQString>& names, bool recurse, CResFile* archives,
                        uint32 reserved);
// The same with the names the file database knows (loose files and members).
void FindFilesRecursive(const char* pattern, std::set<CZQString>& names, bool recurse, CFileDatabase* database,
                        uint32 reserved);
void FindFilesRecursive(const char* pattern, std::vector<CZQString>& names, bool recurse, CFileDatabase* database,
                        uint32 reserved);
// The same with the listing's own argument order: folder and pattern in one text.
void FindFilesInFolder(const char* pattern, std::vector<CZQString>& paths, bool recurse, CResFile* archives,
                       uint32 reserved);

// Starts an external program with one argument text, split into words at
// spaces (double quotes group words) and passed without a shell. Waits for it
// only when wait is set; its result is not examined. False only when it could
// not be started.
bool RunProgram(const char* program, const char* arguments, bool wait);
