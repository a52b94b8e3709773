#pragma once
// The "Resource File V2.0" archive format: reader and writer.
//
// Layout (all numbers little-endian):
//   0     512  magic "Resource File V2.0" as UTF-16, zero padded
//   512     4  signature length (0 = unsigned, else 1..516)
//   516   516  signature bytes, zero padded
//   1032    4  directory offset
//   1036    4  entry count
//   1040    8  reserved, zero
//   1048       member data, then the directory at the directory offset
// Directory entry: uint16 name length in UTF-16 units, the normalised UTF-16
// name, uint32 data offset, uint32 stored size, uint32 original size, int64
// modification time (seconds), uint32 flags (bit 0: zlib stream).
// The signature covers every byte of the file except the 516-byte signature
// field, so the length field and the directory are covered too.
//
// Every number read from a file is checked against the file size and fixed
// limits before it is used: a damaged or crafted archive is refused, it never
// makes the reader allocate or read beyond the file.

#include "platform/PlatformTypes.h"

#include <cstdio>
#include <string>
#include <vector>

class CEngineFile;

constexpr uint32 RESARCHIVE_HEADER_SIZE = 1048;
constexpr uint32 RESARCHIVE_MAGIC_FIELD_SIZE = 512;
constexpr uint32 RESARCHIVE_SIGLEN_OFFSET = 512;
constexpr uint32 RESARCHIVE_SIG_OFFSET = 516;
constexpr uint32 RESARCHIVE_SIG_FIELD_SIZE = 516;
constexpr uint32 RESARCHIVE_DIRINFO_OFFSET = 1032;
constexpr uint32 RESARCHIVE_ENTRY_FIXED_SIZE = 2 + 4 + 4 + 4 + 8 + 4;
constexpr uint32 RESARCHIVE_MAX_NAME_UNITS = 1024;
constexpr uint32 RESARCHIVE_MAX_ENTRIES = 1u << 20;
// Largest member the reader unpacks into memory.
constexpr uint32 RESARCHIVE_MAX_MEMBER_SIZE = 1u << 30;
// zlib cannot expand data by more than about 1032:1; anything claiming more
// is damaged.
constexpr uint32 RESARCHIVE_MAX_INFLATE_RATIO = 1032;

extern const char* const RESARCHIVE_MAGIC;

// Random access to the bytes of an archive, whether a mounted file or an
// opened file object.
class IResourceSource
{
public:
    virtual ~IResourceSource() = default;
    virtual uint64 GetSize() = 0;
    // Reads exactly n bytes at offset; false when they are not all there.
    virtual bool ReadAt(uint64 offset, void* buffer, uint32 n) = 0;
};

class CStdFileSource : public IResourceSource
{
public:
    explicit CStdFileSource(std::FILE* file);
    uint64 GetSize() override;
    bool ReadAt(uint64 offset, void* buffer, uint32 n) override;

private:
    std::FILE* m_File;
    int64 m_Size = -1;
};

class CEngineFileSource : public IResourceSource
{
public:
    explicit CEngineFileSource(CEngineFile& file) : m_File(file) {}
    uint64 GetSize() override;
    bool ReadAt(uint64 offset, void* buffer, uint32 n) override;

private:
    CEngineFile& m_File;
};

class CMemorySource : public IResourceSource
{
public:
    CMemorySource(const BYTE* data, size_t size) : m_Data(data), m_Size(size) {}
    uint64 GetSize() override { return m_Size; }
    bool ReadAt(uint64 offset, void* buffer, uint32 n) override;

private:
    const BYTE* m_Data;
    size_t m_Size;
};

struct SResArchiveHeader
{
    uint32 m_SignatureLength = 0;
    BYTE m_Signature[RESARCHIVE_SIG_FIELD_SIZE] = {};
    uint32 m_DirectoryOffset = 0;
    uint32 m_EntryCount = 0;
};

struct SResArchiveEntry
{
    std::u16string m_Name;
    uint32 m_Offset = 0;
    uint32 m_StoredSize = 0;
    uint32 m_OriginalSize = 0;
    int64 m_Time = 0;
    uint32 m_Flags = 0;
};

class CResourceArchive
{
public:
    CResourceArchive() = default;
    ~CResourceArchive();
    CResourceArchive(const CResourceArchive&) = delete;
    CResourceArchive& operator=(const CResourceArchive&) = delete;

    // Reads the 1048-byte header; false when it is short or lacks the magic.
    static bool ReadHeader(IResourceSource& source, SResArchiveHeader& header);
    // Reads and checks header and directory. On failure error tells why.
    bool Parse(IResourceSource& source, std::string* error);
    // Opens a file on disk, keeps it open for member reads, and parses it.
    bool Open(const std::string& path, std::string* error);
    void Close();

    const std::string& GetPath() const { return m_Path; }
    uint64 GetFileSize() const { return m_FileSize; }
    // Memory held for the directory.
    uint64 GetDirectoryBytes() const;
    const SResArchiveHeader& GetHeader() const { return m_Header; }
    const std::vector<SResArchiveEntry>& GetEntries() const { return m_Entries; }
    // Index of the last entry of that normalised name, -1 when absent.
    int32 FindEntry(const std::u16string& name) const;

    // Unpacked bytes of an entry, from the file opened by Open.
    bool ReadEntryData(uint32 index, std::vector<BYTE>& data);
    // Unpacked bytes of an entry, from any source; the entry's sizes are
    // checked again so a caller-made entry can not overrun.
    static bool ReadEntryData(IResourceSource& source, const SResArchiveEntry& entry,
                              std::vector<BYTE>& data);
    // The stored bytes as they are in the archive (no unpacking).
    static bool ReadStoredData(IResourceSource& source, const SResArchiveEntry& entry,
                               std::vector<BYTE>& data);

private:
    std::string m_Path;
    std::FILE* m_File = nullptr;
    uint64 m_FileSize = 0;
    SResArchiveHeader m_Header;
    std::vector<SResArchiveEntry> m_Entries;
};

// Builds an archive in memory and writes it out. Used for container archives
// (savegames) and by the packer.
class CResourceArchiveWriter
{
public:
    // Starts from the members of an existing archive (stored bytes are copied
    // as they are, no re-packing). False when the source is not a valid archive.
    bool LoadFrom(IResourceSource& source);
    void Clear() { m_Members.clear(); }

    // Adds a member, replacing every member of the same normalised name.
    // level is the zlib level used when compress is set.
    bool AddMember(const std::u16string& name, const BYTE* data, uint32 size, int64 time,
                   bool compress, int32 level = 6);
    // Removes every member of that name; the number removed.
    uint32 RemoveMember(const std::u16string& name);
    uint32 GetMemberCount() const { return static_cast<uint32>(m_Members.size()); }
    const SResArchiveEntry* GetMember(const std::u16string& name) const;

    // The complete archive file; signed when sign is set.
    bool BuildImage(std::vector<BYTE>& image, bool sign) const;
    // Writes the archive through a temporary file in the same folder that is
    // renamed over path, so a failure keeps the old file.
    bool Save(const std::string& path, bool sign) const;

private:
    struct SMember
    {
        SResArchiveEntry m_Entry;
        std::vector<BYTE> m_Stored;
    };
    std::vector<SMember> m_Members;
};

// Writes a file atomically: temporary file in the same folder, then rename.
bool WriteFileReplacing(const std::string& path, const BYTE* data, size_t size);
// Reads a whole disk file; false when it does not open or exceeds maxSize.
bool ReadWholeDiskFile(const std::string& path, std::vector<BYTE>& data,
                       uint64 maxSize = RESARCHIVE_MAX_MEMBER_SIZE);

// zlib helpers shared by the archive and the compressed single files.
bool ZlibCompress(const BYTE* data, uint32 size, int32 level, std::vector<BYTE>& out);
// Unpacks exactly expectedSize bytes; false when the stream is damaged,
// shorter or longer.
bool ZlibUncompress(const BYTE* data, size_t size, uint32 expectedSize, std::vector<BYTE>& out);
