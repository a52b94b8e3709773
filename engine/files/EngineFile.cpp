#include "engine/files/EngineFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <istream>

#include "engine/base/ZQString.h"
#include "engine/files/FileQueries.h"
#include "engine/files/ResFile.h"
#include "engine/services/Logger.h"
#include "platform/File.h"
#include "platform/WideString.h"

namespace
{

SEngineFileCipher s_Cipher;
SEngineFileVersionControl s_VersionControl;

// Collected writes of a disk file go out at this size; larger writes go straight out.
constexpr size_t kDiskWriteBlock = 64 * 1024;

uint32 DispositionOf(uint32 flags)
{
    uint32 disposition = flags & ENGINEFILE_DISPOSITION_MASK;
    if (disposition == 0)
        disposition = (flags & ENGINEFILE_ACCESS_WRITE) ? ENGINEFILE_CREATE_ALWAYS : ENGINEFILE_OPEN_EXISTING;
    return disposition;
}

// Without an access bit the word still means something: reading.
bool IsWriteMode(uint32 flags)
{
    return (flags & ENGINEFILE_ACCESS_WRITE) != 0;
}

bool IsReadMode(uint32 flags)
{
    return (flags & ENGINEFILE_ACCESS_READ) != 0 || !IsWriteMode(flags);
}

// The old content survives the open for these creation rules.
bool KeepsContent(uint32 disposition)
{
    return disposition == ENGINEFILE_OPEN_EXISTING || disposition == ENGINEFILE_OPEN_ALWAYS;
}

bool ReadWholeDiskFile(const std::string& path, std::vector<BYTE>& data)
{
    int fd = Platform::OpenFile(path.c_str(), true, false, Platform::FILE_OPEN_EXISTING);
    if (fd < 0)
        return false;
    int64 size = Platform::GetOpenFileSize(fd);
    bool ok = size >= 0 && size <= 0xFFFFFFFFll;
    if (ok)
    {
        data.resize(static_cast<size_t>(size));
        ok = Platform::ReadFile(fd, data.data(), data.size()) == size;
    }
    Platform::CloseFile(fd);
    return ok;
}

void LogContainerAccess(const char* what, const std::string& name)
{
    CLogger::GetInstance()->Printf("File", "EngineFile", "", "%s'%s'", what, name.c_str());
}

} // namespace

CEngineFile::CEngineFile() = default;

CEngineFile::~CEngineFile()
{
    // Subclass hooks are gone by now; a subclass that needs them closes in its own destructor.
    Close();
}

void CEngineFile::SetCipher(const SEngineFileCipher& cipher)
{
    s_Cipher = cipher;
}

void CEngineFile::SetVersionControl(const SEngineFileVersionControl& hooks)
{
    s_VersionControl = hooks;
}

bool CEngineFile::HasVersionControl()
{
    return s_VersionControl.m_CheckOut != nullptr || s_VersionControl.m_Add != nullptr;
}

bool CEngineFile::Open(const WCHAR* name, uint32 flags)
{
    Close();
    if (!name || !*name)
        return false;
    return OpenResolved(Platform::Utf16ToUtf8(name), flags);
}

bool CEngineFile::OpenA(const char* name, uint32 flags)
{
    Close();
    if (!name || !*name)
        return false;
    return OpenResolved(name, flags);
}

bool CEngineFile::OpenResolved(const std::string& name, uint32 flags)
{
    m_Name = name;
    m_Flags = flags;
    bool ok;
    if (name.find('|') != std::string::npos)
    {
        ok = OpenContainerEntry(name, flags);
    }
    else if (IsWriteMode(flags))
    {
        std::string path = ResolveWritePath(name.c_str());
        if ((flags & ENGINEFILE_VC_CHECKOUT) && s_VersionControl.m_CheckOut)
            s_VersionControl.m_CheckOut(path);
        ok = WantsWholeContent(flags) ? OpenDiskBuffered(path, flags) : OpenDisk(path, flags);
    }
    else
    {
        // Reading: archive set and loose folders in the order of the prefer-loose switch.
        CResFile* archives = CResFile::GetInstance();
        bool looseFirst = archives->GetPreferLooseFiles();
        std::string loosePath;
        bool haveLoose = ResolveLooseFile(name.c_str(), loosePath);
        ok = false;
        if (haveLoose && looseFirst)
        {
            ok = WantsWholeContent(flags) ? OpenDiskBuffered(loosePath, flags) : OpenDisk(loosePath, flags);
        }
        else
        {
            SResEntryInfo info;
            std::vector<BYTE> data;
            if (archives->FindEntry(name.c_str(), info) && archives->ReadEntry(name.c_str(), data))
            {
                m_PhysicalPath = info.m_ArchivePath;
                m_Buffer = std::move(data);
                m_Kind = EKind::Buffer;
                m_Position = 0;
                m_Writable = false;
                ok = OnContentLoaded(m_Buffer);
            }
            else if (haveLoose)
            {
                ok = WantsWholeContent(flags) ? OpenDiskBuffered(loosePath, flags) : OpenDisk(loosePath, flags);
            }
        }
    }
    if (!ok)
        Reset();
    return ok;
}

bool CEngineFile::OpenContainerEntry(const std::string& name, uint32 flags)
{
    std::string container;
    std::string entry;
    if (!CResFile::SplitContainerName(name.c_str(), container, entry) || container.empty() || entry.empty())
        return false;
    std::string containerPath = ResolveWritePath(container.c_str());
    m_PhysicalPath = containerPath;
    m_ContainerEntry = entry;
    m_Kind = EKind::Buffer;
    m_Position = 0;
    m_Buffer.clear();
    uint32 disposition = DispositionOf(flags);
    if (!IsWriteMode(flags))
    {
        if (!CResFile::ReadContainerEntry(containerPath.c_str(), entry.c_str(), m_Buffer, flags))
            return false;
        LogContainerAccess("READ (R): ", name);
        m_Writable = false;
        return OnContentLoaded(m_Buffer);
    }
    m_Writable = true;
    if (KeepsContent(disposition) || disposition == ENGINEFILE_CREATE_NEW)
    {
        bool exists = CResFile::ReadContainerEntry(containerPath.c_str(), entry.c_str(), m_Buffer, flags & ~ENGINEFILE_VERIFY);
        if (disposition == ENGINEFILE_CREATE_NEW && exists)
            return false;
        if (disposition == ENGINEFILE_OPEN_EXISTING && !exists)
            return false;
        if (!exists)
            m_Buffer.clear();
        else if (!OnContentLoaded(m_Buffer))
            return false;
    }
    // The entry is stored on Close even when nothing was written.
    m_Dirty = true;
    return true;
}

bool CEngineFile::OpenDisk(const std::string& path, uint32 flags)
{
    uint32 disposition = DispositionOf(flags);
    bool read = IsReadMode(flags);
    m_PhysicalPath = path;
    if (!IsWriteMode(flags))
    {
        m_Fd = Platform::OpenFile(path.c_str(), true, false, disposition);
        if (m_Fd < 0)
            return false;
        m_Kind = EKind::Disk;
        m_Writable = false;
        return true;
    }
    (void)read;
    bool exists = Platform::IsRegularFile(path);
    if ((disposition == ENGINEFILE_CREATE_NEW && exists) ||
        ((disposition == ENGINEFILE_OPEN_EXISTING || disposition == ENGINEFILE_TRUNCATE_EXISTING) && !exists))
        return false;
    if (disposition > ENGINEFILE_TRUNCATE_EXISTING)
        return false;
    // Work on a temporary file beside the target; Close renames it over the
    // target, so the old content survives anything that stops us before that.
    m_Fd = Platform::CreateTempFileBeside(path, m_TempPath);
    if (m_Fd < 0)
        return false;
    m_Kind = EKind::Disk;
    m_Writable = true;
    m_Dirty = true;
    if (exists && KeepsContent(disposition))
    {
        std::vector<BYTE> old;
        if (!ReadWholeDiskFile(path, old) ||
            Platform::WriteFile(m_Fd, old.data(), old.size()) != static_cast<int64>(old.size()) ||
            Platform::SeekFile(m_Fd, 0, 0) != 0)
            return false;
    }
    return true;
}

bool CEngineFile::OpenDiskBuffered(const std::string& path, uint32 flags)
{
    uint32 disposition = DispositionOf(flags);
    m_PhysicalPath = path;
    m_Kind = EKind::Buffer;
    m_Position = 0;
    m_Buffer.clear();
    bool exists = Platform::IsRegularFile(path);
    if (!IsWriteMode(flags))
    {
        if (!exists || !ReadWholeDiskFile(path, m_Buffer))
            return false;
        m_Writable = false;
        return OnContentLoaded(m_Buffer);
    }
    if ((disposition == ENGINEFILE_CREATE_NEW && exists) ||
        ((disposition == ENGINEFILE_OPEN_EXISTING || disposition == ENGINEFILE_TRUNCATE_EXISTING) && !exists) ||
        disposition > ENGINEFILE_TRUNCATE_EXISTING)
        return false;
    m_Writable = true;
    m_Dirty = true;
    if (exists && KeepsContent(disposition))
    {
        if (!ReadWholeDiskFile(path, m_Buffer) || !OnContentLoaded(m_Buffer))
            return false;
    }
    return true;
}

uint32 CEngineFile::Read(void* buf, uint32 n)
{
    if (!buf || n == 0)
        return 0;
    switch (m_Kind)
    {
    case EKind::Disk:
    {
        if (!IsReadMode(m_Flags) || !FlushPending())
            return 0;
        int64 r = Platform::ReadFile(m_Fd, buf, n);
        return r > 0 ? static_cast<uint32>(r) : 0;
    }
    case EKind::Buffer:
    case EKind::Attached:
    {
        const BYTE* data = m_Kind == EKind::Buffer ? m_Buffer.data() : m_Attached;
        uint32 size = m_Kind == EKind::Buffer ? static_cast<uint32>(m_Buffer.size()) : m_AttachedSize;
        if (m_Position >= size)
            return 0;
        uint32 count = std::min(n, size - m_Position);
        std::memcpy(buf, data + m_Position, count);
        m_Position += count;
        return count;
    }
    default:
        return 0;
    }
}

namespace
{

// A memory file written as a stream (a whole savegame) grows in steps of four
// past 1 MiB instead of the vector's two: each step copies what the file
// holds into new pages, and room not yet written costs no pages at all.
size_t GrownCapacity(size_t capacity, uint64 needed)
{
    constexpr size_t kLarge = size_t(1) << 20;
    const size_t grown = capacity < kLarge ? capacity * 2 : capacity * 4;
    return std::max<size_t>(grown, static_cast<size_t>(needed));
}

} // namespace

const BYTE* CEngineFile::PeekUnread(uint32& size) const
{
    size = 0;
    if (m_Kind != EKind::Buffer && m_Kind != EKind::Attached)
        return nullptr;
    const BYTE* data = m_Kind == EKind::Buffer ? m_Buffer.data() : m_Attached;
    const uint32 total = m_Kind == EKind::Buffer ? static_cast<uint32>(m_Buffer.size()) : m_AttachedSize;
    if (data == nullptr || m_Position >= total)
        return nullptr;
    size = total - m_Position;
    return data + m_Position;
}

uint32 CEngineFile::Write(const void* buf, uint32 n)
{
    if (!buf || n == 0 || !m_Writable)
        return 0;
    if (m_Kind == EKind::Disk)
    {
        if (m_Pending.size() + n > kDiskWriteBlock && !FlushPending())
            return 0;
        if (n < kDiskWriteBlock)
        {
            if (m_Pending.capacity() < kDiskWriteBlock)
                m_Pending.reserve(kDiskWriteBlock);
            const BYTE* bytes = static_cast<const BYTE*>(buf);
            m_Pending.insert(m_Pending.end(), bytes, bytes + n);
            return n;
        }
        int64 r = Platform::WriteFile(m_Fd, buf, n);
        if (r != static_cast<int64>(n))
            m_WriteFailed = true;
        return r > 0 ? static_cast<uint32>(r) : 0;
    }
    if (m_Kind == EKind::Buffer)
    {
        uint64 end = static_cast<uint64>(m_Position) + n;
        if (end > 0xFFFFFFFFull)
        {
            m_WriteFailed = true;
            return 0;
        }
        if (m_Position == m_Buffer.size())
        {
            // An append, the common case: copied in without zeroing the room first.
            const BYTE* bytes = static_cast<const BYTE*>(buf);
            if (end > m_Buffer.capacity())
                m_Buffer.reserve(GrownCapacity(m_Buffer.capacity(), end));
            m_Buffer.insert(m_Buffer.end(), bytes, bytes + n);
        }
        else
        {
            if (end > m_Buffer.size())
                m_Buffer.resize(static_cast<size_t>(end));
            std::memcpy(m_Buffer.data() + m_Position, buf, n);
        }
        m_Position = static_cast<uint32>(end);
        return n;
    }
    return 0;
}

uint32 CEngineFile::Seek(int32 offset, int32 origin)
{
    if (m_Kind == EKind::Disk)
    {
        if (!FlushPending())
            return 0;
        int64 r = Platform::SeekFile(m_Fd, offset, origin);
        return r > 0 ? static_cast<uint32>(r) : 0;
    }
    if (m_Kind != EKind::Buffer && m_Kind != EKind::Attached)
        return 0;
    int64 base;
    switch (origin)
    {
    case ENGINEFILE_SEEK_SET:
        base = 0;
        break;
    case ENGINEFILE_SEEK_CUR:
        base = m_Position;
        break;
    case ENGINEFILE_SEEK_END:
        base = GetSize();
        break;
    default:
        return 0;
    }
    int64 target = base + offset;
    // Past the end is only meaningful for a file that can grow there.
    if (target < 0 || target > 0xFFFFFFFFll || (!m_Writable && target > static_cast<int64>(GetSize())))
        return 0;
    m_Position = static_cast<uint32>(target);
    return m_Position;
}

uint32 CEngineFile::GetSize()
{
    switch (m_Kind)
    {
    case EKind::Disk:
    {
        if (!FlushPending())
            return 0;
        int64 size = Platform::GetOpenFileSize(m_Fd);
        return size > 0 ? static_cast<uint32>(size) : 0;
    }
    case EKind::Buffer:
        return static_cast<uint32>(m_Buffer.size());
    case EKind::Attached:
        return m_AttachedSize;
    default:
        return 0;
    }
}

uint32 CEngineFile::GetPosition() const
{
    switch (m_Kind)
    {
    case EKind::Disk:
    {
        int64 r = Platform::SeekFile(m_Fd, 0, 1);
        return r >= 0 ? static_cast<uint32>(r + static_cast<int64>(m_Pending.size())) : 0;
    }
    case EKind::Buffer:
    case EKind::Attached:
        return m_Position;
    default:
        return 0;
    }
}

bool CEngineFile::ReadLine(CZQString& line)
{
    std::string text;
    bool any = false;
    char chunk[256];
    for (;;)
    {
        uint32 got = Read(chunk, sizeof(chunk));
        if (got == 0)
            break;
        any = true;
        const char* lf = static_cast<const char*>(std::memchr(chunk, '\n', got));
        uint32 take = lf ? static_cast<uint32>(lf - chunk) : got;
        for (uint32 i = 0; i < take; ++i)
            if (chunk[i] != '\r')
                text.push_back(chunk[i]);
        if (lf)
        {
            // Give back what follows the line feed.
            int32 back = static_cast<int32>(got - take - 1);
            if (back > 0)
                Seek(-back, ENGINEFILE_SEEK_CUR);
            break;
        }
    }
    if (!any)
        return false;
    line = text.c_str();
    return true;
}

uint32 CEngineFile::WriteString(const char* text)
{
    if (!text)
        return 0;
    return Write(text, static_cast<uint32>(std::strlen(text)));
}

uint32 CEngineFile::Printf(const char* format, ...)
{
    if (!format)
        return 0;
    char buffer[ENGINEFILE_PRINTF_BUFFER];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n <= 0)
        return 0;
    uint32 length = std::min<uint32>(static_cast<uint32>(n), sizeof(buffer) - 1);
    return Write(buffer, length);
}

bool CEngineFile::SkipUnicodeBOM()
{
    if (!IsOpen() || GetPosition() != 0)
        return false;
    BYTE mark[2] = {0, 0};
    uint32 got = Read(mark, 2);
    if (got == 2 && mark[0] == 0xFF && mark[1] == 0xFE)
        return true;
    if (got > 0)
        Seek(0, ENGINEFILE_SEEK_SET);
    return false;
}

uint32 CEngineFile::AttachMemory(const void* data, uint32 n)
{
    if (!data || n == 0)
        return 0;
    Close();
    m_Kind = EKind::Attached;
    m_Flags = ENGINEFILE_READ;
    m_Attached = static_cast<const BYTE*>(data);
    m_AttachedSize = n;
    m_Position = 0;
    return n;
}

bool CEngineFile::Flush()
{
    if (m_Kind == EKind::Disk && m_Writable)
        return FlushPending() && Platform::SyncFile(m_Fd);
    return IsOpen();
}

bool CEngineFile::FlushPending()
{
    if (m_Pending.empty())
        return true;
    const int64 r = Platform::WriteFile(m_Fd, m_Pending.data(), m_Pending.size());
    const bool ok = r == static_cast<int64>(m_Pending.size());
    m_Pending.clear();
    if (!ok)
        m_WriteFailed = true;
    return ok;
}

bool CEngineFile::CommitBuffer()
{
    std::vector<BYTE> data = m_Buffer;
    if (!OnContentStoring(data))
        return false;
    if (!m_ContainerEntry.empty())
    {
        if (!CResFile::WriteContainerEntry(m_PhysicalPath.c_str(), m_ContainerEntry.c_str(), data.data(),
                                           static_cast<uint32>(data.size()), m_Flags))
            return false;
        LogContainerAccess("WRITE (R): ", m_Name);
        return true;
    }
    return Platform::WriteFileAtomically(m_PhysicalPath, data.data(), data.size());
}

bool CEngineFile::Close()
{
    if (m_Kind == EKind::Closed)
        return true;
    bool ok = true;
    bool stored = false;
    if (m_Writable && m_Dirty)
    {
        if (m_Kind == EKind::Disk)
        {
            ok = FlushPending() && !m_WriteFailed && Platform::SyncFile(m_Fd);
            Platform::CloseFile(m_Fd);
            m_Fd = -1;
            if (ok)
                ok = Platform::ReplaceFile(m_TempPath, m_PhysicalPath);
            if (!ok)
                Platform::DeleteFile(m_TempPath);
            m_TempPath.clear();
        }
        else if (m_Kind == EKind::Buffer)
        {
            ok = !m_WriteFailed && CommitBuffer();
        }
        stored = ok;
    }
    if (stored)
    {
        ok = OnStored();
        if ((m_Flags & (ENGINEFILE_VC_ADD | ENGINEFILE_VC_ADD_ALT)) && s_VersionControl.m_Add)
            s_VersionControl.m_Add(m_PhysicalPath);
    }
    Reset();
    return ok;
}

void CEngineFile::Reset()
{
    if (m_Fd >= 0)
        Platform::CloseFile(m_Fd);
    if (!m_TempPath.empty())
        Platform::DeleteFile(m_TempPath);
    m_Fd = -1;
    m_Pending.clear();
    m_TempPath.clear();
    m_Kind = EKind::Closed;
    m_Flags = 0;
    m_Name.clear();
    m_PhysicalPath.clear();
    m_ContainerEntry.clear();
    m_Writable = false;
    m_Dirty = false;
    m_WriteFailed = false;
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
    m_Attached = nullptr;
    m_AttachedSize = 0;
    m_Position = 0;
}

bool CEngineFile::WantsWholeContent(uint32 flags) const
{
    return (flags & ENGINEFILE_ENCRYPTED) != 0;
}

bool CEngineFile::OnContentLoaded(std::vector<BYTE>& data)
{
    if (!(m_Flags & ENGINEFILE_ENCRYPTED))
        return true;
    return s_Cipher.m_Decrypt && s_Cipher.m_Decrypt(data);
}

bool CEngineFile::OnContentStoring(std::vector<BYTE>& data)
{
    if (!(m_Flags & ENGINEFILE_ENCRYPTED))
        return true;
    return s_Cipher.m_Encrypt && s_Cipher.m_Encrypt(data);
}

bool CEngineFile::OnStored()
{
    return true;
}

void CEngineFile::MarkOpenExternal(uint32 flags)
{
    Close();
    m_Kind = EKind::External;
    m_Flags = flags;
}

void CEngineFile::MarkOpenBuffer(uint32 flags)
{
    Close();
    m_Kind = EKind::Buffer;
    m_Flags = flags;
    m_Writable = true;
    m_Position = 0;
}

CMemoryStreamFile::CMemoryStreamFile()
{
    MarkOpenBuffer(ENGINEFILE_READWRITE);
}

CMemoryStreamFile::CMemoryStreamFile(const void* data, uint32 n)
{
    MarkOpenBuffer(ENGINEFILE_READWRITE);
    if (data && n)
        Buffer().assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + n);
}

CFileDirect::CFileDirect(std::iostream& stream) : m_Stream(stream)
{
    MarkOpenExternal(ENGINEFILE_READWRITE);
}

uint32 CFileDirect::Read(void* buf, uint32 n)
{
    if (!buf || n == 0)
        return 0;
    m_Stream.clear();
    m_Stream.read(static_cast<char*>(buf), n);
    std::streamsize got = m_Stream.gcount();
    m_Stream.clear();
    return got > 0 ? static_cast<uint32>(got) : 0;
}

uint32 CFileDirect::Write(const void* buf, uint32 n)
{
    if (!buf || n == 0)
        return 0;
    m_Stream.clear();
    m_Stream.write(static_cast<const char*>(buf), n);
    return m_Stream ? n : 0;
}

uint32 CFileDirect::Seek(int32 offset, int32 origin)
{
    std::ios_base::seekdir dir;
    switch (origin)
    {
    case ENGINEFILE_SEEK_SET:
        dir = std::ios_base::beg;
        break;
    case ENGINEFILE_SEEK_CUR:
        dir = std::ios_base::cur;
        break;
    case ENGINEFILE_SEEK_END:
        dir = std::ios_base::end;
        break;
    default:
        return 0;
    }
    m_Stream.clear();
    m_Stream.seekg(offset, dir);
    if (!m_Stream)
    {
        m_Stream.clear();
        return 0;
    }
    std::streamoff pos = m_Stream.tellg();
    m_Stream.seekp(pos);
    return pos > 0 ? static_cast<uint32>(pos) : 0;
}

uint32 CFileDirect::GetSize()
{
    m_Stream.clear();
    std::streamoff readPos = m_Stream.tellg();
    std::streamoff writePos = m_Stream.tellp();
    m_Stream.seekg(0, std::ios_base::end);
    std::streamoff size = m_Stream.tellg();
    m_Stream.clear();
    if (readPos >= 0)
        m_Stream.seekg(readPos);
    if (writePos >= 0)
        m_Stream.seekp(writePos);
    size = std::max(size, writePos);
    return size > 0 ? static_cast<uint32>(size) : 0;
}

bool CFileDirect::Flush()
{
    m_Stream.flush();
    return static_cast<bool>(m_Stream);
}
