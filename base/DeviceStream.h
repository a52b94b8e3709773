/*
 * Splits buffered file access into a holder, which decides who closes the file, and a stream base
 * with the buffer state, from which a reader and a writer derive. The public calls of both end in
 * a private Transfer, and the virtual Exchange does the file access. The caller supplies the
 * buffer and must keep it alive as long as the stream.
 */
#pragma once
// A holder of one open device file, and buffered reading and writing
// streams over such a holder.
#include "base/Device.h"

namespace Pivra {

class DeviceFileHolder {
public:
    explicit DeviceFileHolder(OpenMode defaultMode = 0) : m_DefaultMode(defaultMode) {}
    ~DeviceFileHolder() { Release(); }
    DeviceFileHolder(const DeviceFileHolder&) = delete;
    DeviceFileHolder& operator=(const DeviceFileHolder&) = delete;

    // Mode 0 means the default mode.
    bool Open(const char* path, OpenMode mode = 0);
    // Refuses a file whose mode lacks the wanted one.
    bool Attach(DeviceFile* file, bool owns, OpenMode mode = 0);
    void Release();
    DeviceFile* GetFile() const { return m_File; }

private:
    DeviceFile* m_File = nullptr;
    // Release closes the file only when this is set; an attached file may stay with its giver.
    bool m_Owns = false;
    OpenMode m_DefaultMode;
};

class DeviceStream {
public:
    DeviceStream(void* buffer, uint32 capacity, bool writing);
    virtual ~DeviceStream() = default;
    DeviceStream(const DeviceStream&) = delete;
    DeviceStream& operator=(const DeviceStream&) = delete;

    // A reader drops its unread bytes here, a writer sends its pending ones to the file.
    virtual void Flush() = 0;
    virtual void Exchange() = 0;
    virtual void Reset();

    bool Open(const char* path, OpenMode mode);
    DeviceFileHolder& GetHolder() { return m_Holder; }
    DeviceFile* GetFile() const { return m_Holder.GetFile(); }
    uint32 GetRemaining() const { return m_Remaining; }

protected:
    DeviceFileHolder m_Holder;
    // Belongs to the caller and is not freed here; when it is null the capacity becomes 0.
    uint8* m_Buffer;
    uint32 m_Capacity;
    uint8* m_Cursor;
    // Unread bytes in a reader, free bytes in a writer.
    uint32 m_Remaining = 0;
    bool m_Writing;
};

class DeviceReadStream : public DeviceStream {
public:
    DeviceReadStream(void* buffer, uint32 capacity) : DeviceStream(buffer, capacity, false) {}
    ~DeviceReadStream() override;
    void Flush() override { Reset(); }
    void Exchange() override;

    // Returns fewer bytes than asked when the file runs out.
    uint32 ReadBlock(void* out, uint32 count);
    uint32 Skip(uint32 count);
    // 1, 2, 4 or 8 bytes as they lie.
    template <typename T>
    uint32 ReadValue(T& value)
    {
        // The value is filled as raw memory, so byte order is that of the machine.
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        return ReadBlock(&value, sizeof(T));
    }
    uint64 Tell();
    bool IsAtEnd();

private:
    uint32 Transfer(void* out, uint32 count);
};

class DeviceWriteStream : public DeviceStream {
public:
    DeviceWriteStream(void* buffer, uint32 capacity) : DeviceStream(buffer, capacity, true) {}
    ~DeviceWriteStream() override;
    void Flush() override { Exchange(); }
    void Exchange() override;

    uint32 WriteBlock(const void* data, uint32 count);
    template <typename T>
    uint32 WriteValue(const T& value)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        return WriteBlock(&value, sizeof(T));
    }
    // Without the terminator; an empty text writes nothing.
    uint32 WriteText(const char* text);
    uint32 WriteText(const char16_t* text);
    uint32 WriteRepeated(uint8 value, uint32 count);

private:
    uint32 Transfer(const void* data, uint32 count, bool repeat, uint8 value);
};

} // namespace Pivra
