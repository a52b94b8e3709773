#pragma once
// The file object every loader and writer uses. One class covers loose files
// on disk, members of resource archives, entries of container archives
// ("container|entry"), caller memory and whole-file transforms (compression,
// encryption), so callers never care where bytes live.
//
// Why it is built this way:
// - Loose files are read and written through a POSIX descriptor (platform/File.h).
// - Anything that needs the whole content at once (archive members, encrypted
//   or compressed files, container entries) is held in an owned memory buffer;
//   reads and writes then work on that buffer.
// - A write that replaces an existing file goes to a temporary file in the same
//   folder that Close renames over the old one: a crash mid-write keeps the old
//   content.
// - Subclasses (archive reader, compressed single files) hook in through the
//   protected virtuals below rather than duplicating the open/close logic.

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"

class CZQString;

// Open-mode word. The low nibble is the creation rule, 0x4000/0x8000 the access.
constexpr uint32 ENGINEFILE_CREATE_NEW = 0x0001;        // fail when it exists
constexpr uint32 ENGINEFILE_CREATE_ALWAYS = 0x0002;     // create or truncate
constexpr uint32 ENGINEFILE_OPEN_EXISTING = 0x0003;     // fail when missing
constexpr uint32 ENGINEFILE_OPEN_ALWAYS = 0x0004;       // open or create, keep content
constexpr uint32 ENGINEFILE_TRUNCATE_EXISTING = 0x0005; // fail when missing, truncate
constexpr uint32 ENGINEFILE_DISPOSITION_MASK = 0x000F;
constexpr uint32 ENGINEFILE_ACCESS_WRITE = 0x4000; // also marks a file that may get a signature trailer
constexpr uint32 ENGINEFILE_ACCESS_READ = 0x8000;

constexpr uint32 ENGINEFILE_READ = 0x8003;      // "rb"
constexpr uint32 ENGINEFILE_WRITE = 0x4002;     // "wb"
constexpr uint32 ENGINEFILE_READWRITE = 0xC002; // "w+b"
constexpr uint32 ENGINEFILE_UPDATE = 0x4004;    // open or create for update

// Version-control hooks (check-out before opening, add after closing). They do
// nothing unless a hook is installed.
constexpr uint32 ENGINEFILE_VC_HOOKS = 0x10000;
constexpr uint32 ENGINEFILE_VC_CHECKOUT = 0x40000;
constexpr uint32 ENGINEFILE_VC_ADD = 0x80000;
constexpr uint32 ENGINEFILE_VC_ADD_ALT = 0x200000;
constexpr uint32 ENGINEFILE_VC_MASK = ENGINEFILE_VC_HOOKS | ENGINEFILE_VC_CHECKOUT | ENGINEFILE_VC_ADD | ENGINEFILE_VC_ADD_ALT;

constexpr uint32 ENGINEFILE_ENCRYPTED = 0x400000;   // whole file through the file cipher
constexpr uint32 ENGINEFILE_LOOSE_ONLY = 0x8000000; // FileExists: disk only, absolute paths allowed
constexpr uint32 ENGINEFILE_VERIFY = 0x10000000;    // verify the archive signature on open
constexpr uint32 ENGINEFILE_SIGN = 0x20000000;      // sign the file/container after writing
constexpr uint32 ENGINEFILE_COMPRESS = 0x80000000;  // compressed single file: compress written data

// Seek origins.
constexpr int32 ENGINEFILE_SEEK_SET = 0;
constexpr int32 ENGINEFILE_SEEK_CUR = 1;
constexpr int32 ENGINEFILE_SEEK_END = 2;

// Size of the Printf formatting buffer.
constexpr uint32 ENGINEFILE_PRINTF_BUFFER = 2048;

// The whole-file cipher lives with the crypto code, which installs it here so
// this class carries no key material. Without it, encrypted opens fail.
struct SEngineFileCipher
{
    bool (*m_Decrypt)(std::vector<BYTE>& data) = nullptr;
    bool (*m_Encrypt)(std::vector<BYTE>& data) = nullptr;
};

// Version-control client calls (check-out, add). Off unless installed.
struct SEngineFileVersionControl
{
    bool (*m_CheckOut)(const std::string& physicalPath) = nullptr;
    bool (*m_Add)(const std::string& physicalPath) = nullptr;
};

class CEngineFile
{
public:
    CEngineFile();
    virtual ~CEngineFile();

    CEngineFile(const CEngineFile&) = delete;
    CEngineFile& operator=(const CEngineFile&) = delete;

    // Opens a loose file, an archive member or a "container|entry". Closes a
    // file that is still open first. False when missing or when creating fails.
    virtual bool Open(const WCHAR* name, uint32 flags);
    virtual bool OpenA(const char* name, uint32 flags);

    // Bytes read (at most n), 0 at the end; the rest of buf is left untouched.
    virtual uint32 Read(void* buf, uint32 n);
    // Bytes written at the current position.
    virtual uint32 Write(const void* buf, uint32 n);
    // Moves to offset from origin 0/1/2; the new position, 0 on failure.
    virtual uint32 Seek(int32 offset, int32 origin);
    virtual uint32 GetSize();
    uint32 GetPosition() const;

    // Next line without CR/LF; false at the end of the file.
    bool ReadLine(CZQString& line);
    // Writes the text without its NUL; returns the bytes written.
    uint32 WriteString(const char* text);
    // Formats into a 2048-byte buffer (longer output is cut) and writes it.
    uint32 Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // At the start of the file, skips a UTF-16 LE byte-order mark; whether it was there.
    bool SkipUnicodeBOM();
    // Reads from the caller's block without copying; returns n, or 0 when
    // data or n is 0 (nothing attached). The block must outlive the reads.
    uint32 AttachMemory(const void* data, uint32 n);
    // The unread bytes of a file in memory (its own buffer or attached
    // memory) without a copy, and their count; null for any other file.
    // Valid until the file is written or closed; a Seek moves past them.
    const BYTE* PeekUnread(uint32& size) const;

    virtual bool Flush();
    // Flushes, commits replaced files and container entries, runs the
    // version-control hooks, and clears the state. False when committing failed.
    virtual bool Close();

    bool IsOpen() const { return m_Kind != EKind::Closed; }
    uint32 GetFlags() const { return m_Flags; }
    // The name as given to Open (UTF-8).
    const std::string& GetName() const { return m_Name; }
    // The disk file behind the object: the loose file, or the archive/container.
    const std::string& GetPhysicalPath() const { return m_PhysicalPath; }
    // True when the content is the object's own memory buffer.
    bool IsBuffered() const { return m_Kind == EKind::Buffer; }

    static void SetCipher(const SEngineFileCipher& cipher);
    static void SetVersionControl(const SEngineFileVersionControl& hooks);
    // Whether a version-control hook is installed (a developer set-up).
    static bool HasVersionControl();

protected:
    // Subclasses that need the whole content (compression, signatures) answer
    // true; the content is then loaded into / collected in the buffer.
    virtual bool WantsWholeContent(uint32 flags) const;
    // Called with the loaded bytes of a buffered read; false fails the open.
    virtual bool OnContentLoaded(std::vector<BYTE>& data);
    // Called with the collected bytes of a buffered write before they are stored.
    virtual bool OnContentStoring(std::vector<BYTE>& data);
    // Called after a written file or entry is stored; false fails Close.
    virtual bool OnStored();

    // The owned buffer (valid when IsBuffered()).
    std::vector<BYTE>& Buffer() { return m_Buffer; }
    // For subclasses that do their own I/O: marks the object open (or buffered).
    void MarkOpenExternal(uint32 flags);
    void MarkOpenBuffer(uint32 flags);

private:
    enum class EKind
    {
        Closed,
        Disk,     // loose file through a descriptor
        Buffer,   // owned bytes (archive member, transformed file, container entry)
        Attached, // caller memory, read only
        External, // a subclass does the I/O
    };

    bool OpenResolved(const std::string& name, uint32 flags);
    bool OpenContainerEntry(const std::string& name, uint32 flags);
    bool OpenDisk(const std::string& path, uint32 flags);
    bool OpenDiskBuffered(const std::string& path, uint32 flags);
    bool CommitBuffer();
    // Sends the collected writes of a disk file; false (and the write marked
    // failed) when they did not all go out.
    bool FlushPending();
    void Reset();

    EKind m_Kind = EKind::Closed;
    uint32 m_Flags = 0;
    std::string m_Name;
    std::string m_PhysicalPath;
    std::string m_ContainerEntry; // entry part of "container|entry"
    std::string m_TempPath;       // temporary file renamed over m_PhysicalPath on Close
    int m_Fd = -1;
    bool m_Writable = false;
    bool m_Dirty = false;
    // A write came up short (disk full, size limit): Close then keeps the old file.
    bool m_WriteFailed = false;
    std::vector<BYTE> m_Buffer;
    // Writes to a disk file collect here and go out in large blocks: the
    // serialiser writes every tag and value on its own. Reading, seeking,
    // asking the size, flushing and closing send them first.
    std::vector<BYTE> m_Pending;
    const BYTE* m_Attached = nullptr;
    uint32 m_AttachedSize = 0;
    uint32 m_Position = 0; // for Buffer and Attached
};

// A file object over bytes held in memory: a CInOut can read or write them.
class CMemoryStreamFile : public CEngineFile
{
public:
    CMemoryStreamFile();
    // Starts with a copy of the given bytes, positioned at 0.
    CMemoryStreamFile(const void* data, uint32 n);
    const std::vector<BYTE>& GetData() { return Buffer(); }
};

// A file object over a caller-given standard in/out stream (the world writes a
// container entry through one, then copies its bytes out). The stream stays
// the caller's; Release frees this object.
class CFileDirect : public CEngineFile
{
public:
    explicit CFileDirect(std::iostream& stream);
    uint32 Read(void* buf, uint32 n) override;
    uint32 Write(const void* buf, uint32 n) override;
    uint32 Seek(int32 offset, int32 origin) override;
    uint32 GetSize() override;
    bool Flush() override;
    // Frees the object.
    void Release() { delete this; }

private:
    std::iostream& m_Stream;
};
