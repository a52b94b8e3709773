#pragma once
// The devices every program gets: debug output, disk, memory, the standard
// streams and TCP client connections, and the mounts "game:", "dvd:" and
// "host:" onto the working folder.
#include "base/DiskDevice.h"
#include "base/MemDevice.h"
#include "base/Socket.h"

namespace Pivra {

class DebugDevice : public Device {
public:
    explicit DebugDevice(const char* className = nullptr, Allocator* allocator = nullptr);
    ~DebugDevice() override;
    bool GetAccessMask(const char* path, uint32 prefixLength, OpenMode* mask) override;
    uint32 GetTypeId() override;
    DeviceFile* Open(const char* path, uint32 prefixLength, OpenMode mode) override;
    void Close(DeviceFile* file) override;
};

class StdioDevice : public Device {
public:
    explicit StdioDevice(const char* className = nullptr, Allocator* allocator = nullptr);
    ~StdioDevice() override;
    bool GetAccessMask(const char* path, uint32 prefixLength, OpenMode* mask) override;
    uint32 GetTypeId() override;
    DeviceFile* Open(const char* path, uint32 prefixLength, OpenMode mode) override;
    void Close(DeviceFile* file) override;
};

// "tcp:<port=N>host": a connected socket as a file. Only the library's own
// callers open such paths.
class TcpClientDevice : public Device {
public:
    explicit TcpClientDevice(const char* className = nullptr, Allocator* allocator = nullptr);
    ~TcpClientDevice() override;
    bool GetAccessMask(const char* path, uint32 prefixLength, OpenMode* mask) override;
    uint32 GetTypeId() override;
    bool Copy(PathName* source, PathName* target) override;
    DeviceFile* Open(const char* path, uint32 prefixLength, OpenMode mode) override;
    void Close(DeviceFile* file) override;
};

// The pause after a TCP connection is made, in milliseconds (process-wide).
uint32 GetTcpConnectPause();
void SetTcpConnectPause(uint32 milliseconds);

class StandardDevices {
public:
    StandardDevices();
    ~StandardDevices();
    StandardDevices(const StandardDevices&) = delete;
    StandardDevices& operator=(const StandardDevices&) = delete;

    DebugDevice m_Debug;
    DiskDevice m_Disk;
    MemDevice m_Memory;
    StdioDevice m_Stdio;
    TcpClientDevice m_Tcp;
    DeviceMount m_Game;
    DeviceMount m_Dvd;
    DeviceMount m_Host;
};

StandardDevices* GetStandardDevices();

} // namespace Pivra
