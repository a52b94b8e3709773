#pragma once
// The archive set: every mounted "Resource File V2.0" archive, merged into one
// directory keyed by the normalised member name. Later mounts win over earlier
// ones (patch archives are mounted after the data archives), and the
// prefer-loose switch decides whether a loose file on disk shadows a member.
//
// Member names are normalised once (lower case, "/" separators, no leading
// "./" or "/") so that lookups from code that mixes "\" and case, as the data
// names do, all meet the same entry. Directories are held in memory; member
// bytes are read from the archive file on demand, so mounting is cheap and the
// data archives are never resident as a whole.
//
// Container archives (savegames) are the same format, addressed by a
// "container|entry" name; they are not mounted but read and rewritten in
// place through the static container operations below.

#include "engine/services/CriticalSection.h"
#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CZQString;

// Bit 0 of an entry's flags: the member is stored as a zlib stream.
constexpr uint32 RESENTRY_COMPRESSED = 0x1;

// Open-flag bits that the archive code reacts to.
constexpr uint32 RESFILE_VERIFY = 0x10000000;  // check the archive signature first
constexpr uint32 RESFILE_SIGN = 0x20000000;    // sign the archive after writing

// Where a member's bytes live and how they are stored.
struct SResEntryInfo
{
    std::string m_ArchivePath;   // the archive file on disk
    std::string m_Name;          // normalised member name (narrow)
    uint32 m_Offset = 0;         // data offset inside the archive file
    uint32 m_StoredSize = 0;     // bytes in the archive (compressed size when compressed)
    uint32 m_OriginalSize = 0;   // bytes after unpacking
    int64 m_Time = 0;            // modification time, seconds
    uint32 m_Flags = 0;          // RESENTRY_*
};

class CResourceArchive;

// The program's archive set is CResFile::GetInstance(); tests make their own.
class CResFile : public CSingletonTemplate<CResFile>, public CSingletonBase
{
public:
    CResFile();
    ~CResFile() override;
    CResFile(const CResFile&) = delete;
    CResFile& operator=(const CResFile&) = delete;

    // Name normalisation shared by the directory, the lookups and the writer.
    static std::u16string NormalizeName(const char* name);
    static std::u16string NormalizeName(const WCHAR* name);
    static std::string NarrowName(const std::u16string& name);

    // Loose files take precedence over archive members when set.
    void SetPreferLooseFiles(bool prefer);
    bool GetPreferLooseFiles() const;

    // Mounts one archive (damaged or missing archives are refused with a log
    // line); true when it was added. Mounting after FinishMounting is still
    // accepted and re-merges the directories and the file database.
    bool Mount(const char* archivePath);
    int32 GetArchiveCount() const;
    void SetIndexed(bool indexed);
    bool IsIndexed() const;
    void FinishMounting();
    bool IsMountingFinished() const;
    // Drops every archive (shut-down and tests).
    void UnmountAll();
    // Changes whenever the set of archives changes, so indexes know to rebuild.
    uint32 GetGeneration() const;

    // The first mounted archive's path; resets the archive iteration.
    bool GetFirstArchive(CZQString& name);
    // The next archive after GetFirstArchive/GetNextArchive.
    bool GetNextArchive(CZQString& name);

    // Summed bytes of the mounted archive files and of their in-memory
    // directories.
    uint64 GetArchiveTotalSize() const;
    uint64 GetResidentBufferSize() const;

    // Lookup of a member of the mounted archives (no loose files).
    bool FindEntry(const char* name, SResEntryInfo& info) const;
    bool FindEntry(const WCHAR* name, SResEntryInfo& info) const;
    bool HasEntry(const char* name) const;
    // Reads a member of the mounted archives, unpacked.
    bool ReadEntry(const char* name, std::vector<BYTE>& data) const;
    bool ReadEntry(const WCHAR* name, std::vector<BYTE>& data) const;
    // Every member name of the merged directory (normalised, narrow, sorted).
    void ListEntries(std::vector<std::string>& names) const;

    // Container archives addressed by path; flags RESFILE_VERIFY checks the
    // container's signature first (skipped while the loose-data flag is set).
    static bool ReadContainerEntry(const char* containerPath, const char* entryName,
                                   std::vector<BYTE>& data, uint32 flags);
    // Adds or replaces one member, creating the container when missing; the
    // container is rewritten through a temporary file and renamed over the old
    // one. RESFILE_VERIFY checks an existing container first, RESFILE_SIGN signs
    // the result (not while the loose-data flag is set); compress stores the
    // member as a zlib stream.
    static bool WriteContainerEntry(const char* containerPath, const char* entryName,
                                    const BYTE* data, uint32 size, uint32 flags,
                                    bool compress = false);
    // Splits "container|entry" at the first "|".
    static bool SplitContainerName(const char* name, std::string& container, std::string& entry);

    // Folder (normalised, no trailing "/") and mask of "folder/mask".
    static void SplitPattern(const char* pattern, std::u16string& folder, std::string& mask);

private:
    void RebuildMergedDirectory();
    bool FindNormalized(const std::u16string& name, SResEntryInfo& info) const;
    bool ReadNormalized(const std::u16string& name, std::vector<BYTE>& data) const;

    struct SMerged
    {
        uint32 m_Archive;
        uint32 m_Entry;
    };

    mutable CCriticalSection m_Lock;
    std::vector<std::unique_ptr<CResourceArchive>> m_Archives;
    std::map<std::u16string, SMerged> m_Directory;
    bool m_PreferLooseFiles = false;
    bool m_Indexed = false;
    bool m_MountingFinished = false;
    uint32 m_IterationIndex = 0;
    uint32 m_Generation = 0;
};

// Rewrites the container of "container|entry" without its members of that
// name. RESFILE_VERIFY checks the container first, RESFILE_SIGN signs the
// rewritten archive. False when the container does not open or verify.
bool RemoveArchiveEntry(const char* containerEntry, uint32 flags);

// Resolves a name through the archive set in the order of the prefer-loose
// switch: a loose file gives its own path, offset 0, its size and flags 0; a
// member gives the archive path, its data offset, stored size and flags.
bool GetArchiveEntryData(const char* name, CZQString& physicalPath, uint32& dataOffset,
                         uint32& dataSize, uint32& entryFlags);

// Every member of the mounted archives matching a pattern such as
// "data/ai/*.csl" (folder + Windows mask); without subfolders only members
// directly in that folder.
class CResourceMap
{
public:
    static void FindFiles(const char* pattern, std::vector<CZQString>& files, bool withSubfolders);
    static void FindFiles(const CResFile& set, const char* pattern, std::vector<CZQString>& files,
                          bool withSubfolders);
};
