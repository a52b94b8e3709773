#pragma once
// Minimal byte streams: over an open file of the base library, or a block in memory.
#include "platform/PlatformTypes.h"

namespace Pivra {
class DeviceFile;
}

namespace Ov {

class InputStream {
public:
    virtual ~InputStream() = default;
    virtual uint32 read(void* destination, uint32 count) = 0;
    virtual bool isEnd() = 0;
};

class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual uint32 write(const void* bytes, uint32 count) = 0;
    virtual void flush() = 0;
};

// The file is neither owned nor closed by the stream.
class FileInputStream : public InputStream {
public:
    explicit FileInputStream(Pivra::DeviceFile* file) : m_file(file) {}
    uint32 read(void* destination, uint32 count) override;
    bool isEnd() override;

private:
    Pivra::DeviceFile* m_file;
};

class MemoryInputStream : public InputStream {
public:
    MemoryInputStream(const void* data, uint32 size) : m_data(static_cast<const uint8*>(data)), m_size(size) {}
    uint32 read(void* destination, uint32 count) override;
    bool isEnd() override { return m_position == m_size; }

private:
    const uint8* m_data;
    uint32 m_position = 0;
    uint32 m_size;
};

// The file is neither owned nor closed by the stream.
class FileOutputStream : public OutputStream {
public:
    explicit FileOutputStream(Pivra::DeviceFile* file) : m_file(file) {}
    uint32 write(const void* bytes, uint32 count) override;
    // The file device decides when data reaches the disk.
    void flush() override {}

private:
    Pivra::DeviceFile* m_file;
};

} // namespace Ov
