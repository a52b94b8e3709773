#pragma once
// The memory device "mem:": named in-memory files (memory blocks) opened
// through device paths, with static or paged buffers, and buffers the caller
// owns registered by a typed call.
#include "base/Containers.h"
#include "base/Device.h"
#include "base/Locks.h"
#include "base/PathName.h"

namespace Pivra {

class MemoryBlock;

// The one registry of blocks by name (37 buckets).
class MemoryBlockRegistry {
public:
    explicit MemoryBlockRegistry(Allocator* allocator = nullptr) : m_Map(37, allocator) {}
    // Destroys the blocks still registered.
    ~MemoryBlockRegistry();
    MemoryBlockRegistry(const MemoryBlockRegistry&) = delete;
    MemoryBlockRegistry& operator=(const MemoryBlockRegistry&) = delete;
    MemoryBlock* Find(const char* name);
    bool Add(const char* name, MemoryBlock* block);
    // Removes every entry that names the block.
    void Remove(MemoryBlock* block);
    bool Contains(MemoryBlock* block);
    // The names in bucket order.
    Vector<PivraString> GetNames();
    uint32 GetSize() const { return m_Map.GetSize(); }

private:
    HashMap m_Map;
};

MemoryBlockRegistry* GetMemoryBlockRegistry();
void SetMemoryBlockRegistry(MemoryBlockRegistry* registry);

class MemoryBuffer {
public:
    virtual ~MemoryBuffer() = default;
    // Each answers the bytes moved and sets *code on a start outside the buffer.
    virtual uint32 ReadAt(uint32 position, void* buffer, uint32 count, Result* code) = 0;
    virtual uint32 WriteAt(uint32 position, const void* data, uint32 count, Result* code) = 0;
    virtual uint32 GetSize() const = 0;
    virtual void Empty() = 0;
};

class FlatBuffer : public MemoryBuffer {
public:
    // A static buffer of capacity bytes (owned), or the caller's memory (size = capacity).
    FlatBuffer(Allocator* allocator, uint32 capacity);
    FlatBuffer(void* memory, uint32 size);
    ~FlatBuffer() override;
    uint32 ReadAt(uint32 position, void* buffer, uint32 count, Result* code) override;
    uint32 WriteAt(uint32 position, const void* data, uint32 count, Result* code) override;
    uint32 GetSize() const override { return m_Size; }
    void Empty() override { m_Size = 0; }
    bool IsValid() const { return m_Start != nullptr; }

private:
    uint8* m_Start = nullptr;
    uint32 m_Size = 0;
    uint32 m_Capacity = 0;
    bool m_Owned = false;
};

class PagedBuffer : public MemoryBuffer {
public:
    static constexpr uint32 kPageSize = 4096;
    PagedBuffer(Allocator* allocator, uint32 maximum);
    ~PagedBuffer() override;
    uint32 ReadAt(uint32 position, void* buffer, uint32 count, Result* code) override;
    uint32 WriteAt(uint32 position, const void* data, uint32 count, Result* code) override;
    uint32 GetSize() const override { return m_Size; }
    void Empty() override { m_Size = 0; }
    uint32 GetMaximum() const { return m_Maximum; }
    uint32 GetAllocated() const { return m_Allocated; }

private:
    struct Page {
        Page* m_Next;
        Page* m_Previous;
        uint8* m_Data;
    };
    bool AddPage();
    Page* PageAt(uint32 index) const;

    Allocator* m_Allocator;
    Page* m_First = nullptr;
    Page* m_Last = nullptr;
    uint32 m_Size = 0;
    uint32 m_Allocated = 0;
    uint32 m_Maximum;
};

class MemoryBlock : public Device {
public:
    // Takes ownership of the buffer; registers under its name.
    MemoryBlock(const char* name, Allocator* allocator, MemoryBuffer* buffer, OpenMode accessMask);
    ~MemoryBlock() override;

    bool GetAccessMask(const char* path, uint32 prefixLength, OpenMode* mask) override;
    DeviceFile* Open(const char* path, uint32 prefixLength, OpenMode mode) override;
    void Close(DeviceFile* file) override;

    const char* GetName() { return m_Name.CStr(); }
    MemoryBuffer* GetBuffer() { return m_Buffer; }
    CriticalSection& GetSection() { return m_Section; }
    OpenMode GetBlockMask() const { return m_AccessMask; }

private:
    PivraString m_Name;
    CriticalSection m_Section{4096};
    OpenMode m_AccessMask;
    MemoryBuffer* m_Buffer;
};

class MemoryFile : public DeviceFile {
public:
    MemoryFile(MemoryBlock* block, OpenMode mode, uint32 position);

    void Rewind() { m_Position = m_Offset = 0; }

protected:
    bool ReadSlot(void* buffer, uint32 count, uint32* got) override;
    bool WriteSlot(const void* data, uint32 count, uint32* written) override;
    bool RemainingSlot(uint64* remaining) override;
    bool SeekSlot(uint64 position) override;
    bool TellSlot(uint64* position) override;
    uint64 SizeSlot() override;
    bool AtEndSlot() override;

private:
    MemoryBlock* Block() const { return static_cast<MemoryBlock*>(m_Device); }
    uint32 m_Offset;
};

class MemDevice : public Device {
public:
    explicit MemDevice(const char* className = nullptr, Allocator* allocator = nullptr);
    ~MemDevice() override;

    bool GetAccessMask(const char* path, uint32 prefixLength, OpenMode* mask) override;
    DeviceFile* GetOpenFile(uint32 index) override;
    uint32 GetTypeId() override;
    bool GetAccess(PathName* path, OpenMode* mode) override;
    bool Exists(PathName* path) override;
    bool IsDirectory(PathName* path) override;
    bool IsFile(PathName* path) override;
    bool CreateFile(PathName* path) override;
    bool Delete(PathName* path) override;
    bool Copy(PathName* source, PathName* target) override;
    bool Move(PathName* source, PathName* target) override;
    DirectoryIterator* OpenDirectory(PathName* path, const char* pattern) override;
    void CloseDirectory(DirectoryIterator* iterator) override;
    DeviceFile* Open(const char* path, uint32 prefixLength, OpenMode mode) override;
    void Close(DeviceFile* file) override;

    // Memory the caller owns, readable as a block of that name (R, C, B, O);
    // the memory stays the caller's. False when the name exists (13).
    bool RegisterUserBuffer(const char* name, const void* memory, uint32 size);

private:
    MemoryBlock* CreateBlock(const char* path, uint32 prefixLength);
    MemoryBlock* MakeBlock(const char* name, MemoryBuffer* buffer, OpenMode mask);
};

// The block name of a "mem:" path: after the prefix and the option list.
const char* MemoryBlockName(const char* path, uint32 prefixLength);

} // namespace Pivra
