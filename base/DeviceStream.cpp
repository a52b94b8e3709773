/*
 * Moves bytes between callers and a device file through one buffer. Each Transfer loop copies up
 * to the buffer's edge and then calls Exchange, which fills the buffer from the file when reading
 * and empties it into the file when writing. m_Cursor and m_Remaining carry the state from call to
 * call, and Reset puts them back to their start.
 */
#include "base/DeviceStream.h"

#include "base/DeviceManager.h"

#include <cstring>

namespace Pivra {

bool DeviceFileHolder::Open(const char* path, OpenMode mode)
{
    // The old file goes first, so a failed open leaves the holder empty.
    Release();
    DeviceManager* manager = GetDeviceManager();
    if (!manager)
        return false;
    m_File = manager->Open(path, mode ? mode : m_DefaultMode);
    m_Owns = m_File != nullptr;
    return m_File != nullptr;
}

bool DeviceFileHolder::Attach(DeviceFile* file, bool owns, OpenMode mode)
{
    const OpenMode wanted = mode ? mode : m_DefaultMode;
    // Tested before Release, so a refused file leaves the current one in place. Every wanted bit
    // must be present: wanted 3 against a file mode of 1 gives 1 and is refused.
    if (!file || (file->GetMode() & wanted) != wanted)
        return false;
    Release();
    m_File = file;
    m_Owns = owns;
    return true;
}

void DeviceFileHolder::Release()
{
    if (m_File && m_Owns && GetDeviceManager())
        GetDeviceManager()->Close(m_File);
    m_File = nullptr;
    m_Owns = false;
}

DeviceStream::DeviceStream(void* buffer, uint32 capacity, bool writing)
    : m_Buffer(static_cast<uint8*>(buffer)), m_Capacity(buffer ? capacity : 0), m_Cursor(m_Buffer),
      m_Writing(writing)
{
    Reset();
}

void DeviceStream::Reset()
{
    m_Cursor = m_Buffer;
    // For a writer this is free space, for a reader unread bytes; a reader therefore starts at 0
    // and fills on its first transfer.
    m_Remaining = m_Writing ? m_Capacity : 0;
}

bool DeviceStream::Open(const char* path, OpenMode mode)
{
    // Bytes still waiting in a writer belong to the old file, so the flush has to come before
    // Release.
    Flush();
    m_Holder.Release();
    if (!path)
        return true;
    DeviceManager* manager = GetDeviceManager();
    if (!manager)
        return false;
    OpenMode mask = 0;
    // A path without an access mask is taken as missing, and only a writing mode then asks for its
    // creation.
    if (!manager->GetAccessMask(path, &mask)) {
        if (mode & OpenModes::Write)
            mode |= OpenModes::Create;
    } else if (mask & OpenModes::Binary) {
        mode |= OpenModes::Binary;
    }
    if (!m_Holder.Open(path, mode))
        return false;
    Reset();
    return true;
}

// --- reading ------------------------------------------------------------------

DeviceReadStream::~DeviceReadStream()
{
    if (GetFile())
        Flush();
}

void DeviceReadStream::Exchange()
{
    Reset();
    DeviceFile* file = GetFile();
    if (!file || !m_Buffer)
        return;
    uint32 got = 0;
    file->Read(m_Buffer, m_Capacity, &got);
    m_Remaining = got;
}

uint32 DeviceReadStream::Transfer(void* out, uint32 count)
{
    if (count == 0)
        return 0;
    uint32 done = 0;
    while (done < count) {
        if (m_Remaining == 0) {
            Exchange();
            if (m_Remaining == 0)
                break; // nothing more comes
        }
        const uint32 n = count - done < m_Remaining ? count - done : m_Remaining;
        if (out)
            std::memcpy(static_cast<uint8*>(out) + done, m_Cursor, n);
        m_Cursor += n;
        m_Remaining -= n;
        done += n;
        // A buffer used up exactly at the end of the request is refilled at once. With a capacity
        // of 4, a request for 8 copies 4 and 4 and then reads ahead.
        if (m_Remaining == 0 && done == count)
            Exchange();
    }
    return done;
}

uint32 DeviceReadStream::ReadBlock(void* out, uint32 count)
{
    return Transfer(out, count);
}

uint32 DeviceReadStream::Skip(uint32 count)
{
    return Transfer(nullptr, count);
}

uint64 DeviceReadStream::Tell()
{
    DeviceFile* file = GetFile();
    if (!file)
        return 0;
    uint64 position = 0;
    if (!file->Tell(&position))
        position = 0;
    // The file is already past the buffered bytes: at file position 4096 with 96 unread, the
    // caller stands at 4000.
    return position - m_Remaining;
}

bool DeviceReadStream::IsAtEnd()
{
    if (m_Remaining)
        return false;
    DeviceFile* file = GetFile();
    return !file || file->IsAtEnd();
}

// --- writing --------------------------------------------------------------------

DeviceWriteStream::~DeviceWriteStream()
{
    // m_Holder is destroyed after this body, so the file is still there for the last buffered
    // bytes.
    if (GetFile())
        Flush();
}

void DeviceWriteStream::Exchange()
{
    DeviceFile* file = GetFile();
    if (file && m_Buffer) {
        uint32 written = 0;
        const uint32 used = m_Capacity - m_Remaining;
        if (used)
            file->Write(m_Buffer, used, &written);
    }
    Reset();
}

uint32 DeviceWriteStream::Transfer(const void* data, uint32 count, bool repeat, uint8 value)
{
    // With no capacity n would stay 0 and the loop would not end.
    if (count == 0 || m_Capacity == 0)
        return 0;
    uint32 done = 0;
    while (done < count) {
        // With 8 bytes free in a buffer of 8, a count of 20 goes as 8, 8 and 4, leaving 4 free.
        const uint32 n = count - done < m_Remaining ? count - done : m_Remaining;
        if (repeat)
            std::memset(m_Cursor, value, n);
        else
            std::memcpy(m_Cursor, static_cast<const uint8*>(data) + done, n);
        m_Cursor += n;
        m_Remaining -= n;
        done += n;
        if (m_Remaining == 0)
            Exchange();
    }
    return done;
}

uint32 DeviceWriteStream::WriteBlock(const void* data, uint32 count)
{
    return Transfer(data, count, false, 0);
}

uint32 DeviceWriteStream::WriteText(const char* text)
{
    return text ? Transfer(text, uint32(std::strlen(text)), false, 0) : 0;
}

uint32 DeviceWriteStream::WriteText(const char16_t* text)
{
    uint32 length = 0;
    // A null text keeps the length at 0, and Transfer then returns before it touches the pointer.
    while (text && text[length])
        ++length;
    return Transfer(text, length * uint32(sizeof(char16_t)), false, 0);
}

uint32 DeviceWriteStream::WriteRepeated(uint8 value, uint32 count)
{
    return Transfer(nullptr, count, true, value);
}

} // namespace Pivra
