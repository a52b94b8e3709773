/*
 * Passes allocation, free and query calls along a doubly linked chain of interfaces that starts at
 * the holder's m_Front. An interface can do its own work, as the tracker does, before it hands a
 * call to m_Next; the default one is stored inside the holder. The templates at the end build on
 * GetMemoryFront: they take storage from the front interface, construct in place, and on deletion
 * run the destructor before the block goes back. While there is no front, the allocating templates
 * return null.
 */
#pragma once
#include <new>
// The front end every allocation and free of the base library passes: a
// chain of interfaces ending in the default one, which calls the allocator.
#include "platform/PlatformTypes.h"

#include <cstddef>

namespace Pivra {

class Allocator;
class MemoryInterfaceHolder;

namespace AllocKinds {
// A free kind is its allocation kind plus 3: Buffer 1 pairs with FreeBuffer 4, Object 2 with
// DeleteObject 5. The tracker computes the free kind this way from the kind kept in a block's
// header, so these values have to change together.
enum : uint32 { Buffer = 1, Object = 2, FreeBuffer = 4, DeleteObject = 5 };
}

class MemoryInterface {
public:
    MemoryInterface() = default;
    virtual ~MemoryInterface() = default;
    // Neighbours in the chain point at this object, so it must keep its address while linked; a
    // copy would carry links that no neighbour returns.
    MemoryInterface(const MemoryInterface&) = delete;
    MemoryInterface& operator=(const MemoryInterface&) = delete;

    // w1 to w5 travel down the chain as plain values. The tracker keeps the low 16 bits of w4 and
    // the whole of w5 in the block's header.
    virtual void* Allocate(uint32 kind, size_t size, Allocator* allocator, const void* w1, uint32 w2,
                           const void* w3, const void* w4, const void* w5) = 0;
    virtual void* AllocateAligned(uint32 kind, size_t size, size_t alignment, Allocator* allocator, const void* w1,
                                  uint32 w2, const void* w3, const void* w4, const void* w5) = 0;
    // Callers must go on with the returned pointer: the tracker moves the block on each successful
    // resize. It treats a null block as a new allocation, and size 0 as a free that returns null.
    virtual void* Reallocate(void* block, size_t size, Allocator* allocator, const void* w1, uint32 w2) = 0;
    virtual void* ReallocateAligned(void* block, size_t size, size_t alignment, Allocator* allocator,
                                    const void* w1, uint32 w2) = 0;
    virtual void Free(uint32 kind, void* block, Allocator* allocator, const void* w1, uint32 w2) = 0;
    virtual uint32 GetAllocatorInfo(Allocator* allocator, const void* w1, uint32 w2) = 0;
    virtual uint32 ReleaseRange(uintptr_t value, Allocator* allocator, const void* w1, uint32 w2) = 0;
    // overhead is optional; an interface that puts bytes in front of the block adds them to it
    // when it is not null.
    virtual size_t GetBlockSize(void* block, Allocator* allocator, size_t* overhead) = 0;
    virtual size_t GetOverhead(size_t alignment) = 0;
    virtual void Notify1(uintptr_t) {}
    virtual void Notify0() {}
    virtual void Mark(const char* text) = 0;
    // Has to arrive while the allocator still has its number, since the tracker finds the
    // allocator's records by it.
    virtual void OnAllocatorRemoved(Allocator* allocator) = 0;
    virtual size_t GetUnusedSize(void* block) = 0;
    virtual uint32 GetSequenceNumber(void* block) = 0;

    // Puts this interface in front of current (null: at the front of the holder's chain).
    void InsertBefore(MemoryInterface* current);
    void Unlink();
    MemoryInterface* GetNext() const { return m_Next; }
    MemoryInterface* GetPrev() const { return m_Prev; }
    void SetHolder(MemoryInterfaceHolder* holder) { m_Holder = holder; }

protected:
    // m_Prev leads towards the front of the chain, m_Next towards the default interface.
    MemoryInterface* m_Prev = nullptr;
    MemoryInterface* m_Next = nullptr;
    MemoryInterfaceHolder* m_Holder = nullptr;
};

class DefaultMemoryInterface : public MemoryInterface {
public:
    void* Allocate(uint32 kind, size_t size, Allocator* allocator, const void* w1, uint32 w2, const void* w3,
                   const void* w4, const void* w5) override;
    void* AllocateAligned(uint32 kind, size_t size, size_t alignment, Allocator* allocator, const void* w1,
                          uint32 w2, const void* w3, const void* w4, const void* w5) override;
    void* Reallocate(void* block, size_t size, Allocator* allocator, const void* w1, uint32 w2) override;
    void* ReallocateAligned(void* block, size_t size, size_t alignment, Allocator* allocator, const void* w1,
                            uint32 w2) override;
    void Free(uint32 kind, void* block, Allocator* allocator, const void* w1, uint32 w2) override;
    uint32 GetAllocatorInfo(Allocator* allocator, const void* w1, uint32 w2) override;
    uint32 ReleaseRange(uintptr_t value, Allocator* allocator, const void* w1, uint32 w2) override;
    size_t GetBlockSize(void* block, Allocator* allocator, size_t* overhead) override;
    // The sum of overheads along the chain starts from this 0; the tracker adds its padding and
    // tail on the way back.
    size_t GetOverhead(size_t) override { return 0; }
    void Mark(const char*) override {}
    void OnAllocatorRemoved(Allocator* allocator) override;
    size_t GetUnusedSize(void*) override { return 0; }
    uint32 GetSequenceNumber(void*) override { return 0; }
};

// Base for interfaces that change some calls and leave the rest alone. The tracker overrides what
// it needs and calls these versions by name to continue down the chain.
class ForwardingMemoryInterface : public MemoryInterface {
public:
    void* Allocate(uint32 kind, size_t size, Allocator* allocator, const void* w1, uint32 w2, const void* w3,
                   const void* w4, const void* w5) override;
    void* AllocateAligned(uint32 kind, size_t size, size_t alignment, Allocator* allocator, const void* w1,
                          uint32 w2, const void* w3, const void* w4, const void* w5) override;
    void* Reallocate(void* block, size_t size, Allocator* allocator, const void* w1, uint32 w2) override;
    void* ReallocateAligned(void* block, size_t size, size_t alignment, Allocator* allocator, const void* w1,
                            uint32 w2) override;
    void Free(uint32 kind, void* block, Allocator* allocator, const void* w1, uint32 w2) override;
    uint32 GetAllocatorInfo(Allocator* allocator, const void* w1, uint32 w2) override;
    uint32 ReleaseRange(uintptr_t value, Allocator* allocator, const void* w1, uint32 w2) override;
    size_t GetBlockSize(void* block, Allocator* allocator, size_t* overhead) override;
    size_t GetOverhead(size_t alignment) override;
    void Notify1(uintptr_t value) override;
    void Notify0() override;
    void Mark(const char* text) override;
    void OnAllocatorRemoved(Allocator* allocator) override;
    size_t GetUnusedSize(void* block) override;
    uint32 GetSequenceNumber(void* block) override;
};

class MemoryInterfaceHolder {
public:
    MemoryInterfaceHolder();
    ~MemoryInterfaceHolder();
    MemoryInterfaceHolder(const MemoryInterfaceHolder&) = delete;
    MemoryInterfaceHolder& operator=(const MemoryInterfaceHolder&) = delete;

    MemoryInterface* m_Front;
    // Held by value, so the end of the chain lives exactly as long as the holder and needs no
    // allocation of its own.
    DefaultMemoryInterface m_Default;
};

MemoryInterfaceHolder* GetMemoryInterfaceHolder();
void SetMemoryInterfaceHolder(MemoryInterfaceHolder* holder);
// The chain's first interface, or null before start-up.
MemoryInterface* GetMemoryFront();

// What the rest of the code calls.
void* PivraAlloc(size_t size, Allocator* allocator, uint32 kind = AllocKinds::Buffer);
void* PivraAllocAligned(size_t size, size_t alignment, Allocator* allocator, uint32 kind = AllocKinds::Buffer);
void* PivraRealloc(void* block, size_t size, Allocator* allocator);
void PivraFree(uint32 kind, void* block, const void* w1 = nullptr, uint32 w2 = 0);
inline void PivraFree(void* block)
{
    PivraFree(AllocKinds::FreeBuffer, block);
}
// Frees the block a pointer variable holds and clears the variable.
template <typename T>
void PivraFreeAndClear(T*& block)
{
    // The free comes first because it needs the old value. Copies of the pointer held elsewhere
    // are not cleared.
    PivraFree(block);
    block = nullptr;
}

// Runs the destructor without freeing, then frees with kind 5 at the block's owner.
template <typename T>
void PivraDeleteWith(T* object, Allocator* allocator, const void* w1 = nullptr, uint32 w2 = 0);
template <typename T>
void PivraDelete(T* object, const void* w1 = nullptr, uint32 w2 = 0);

Allocator* FindBlockAllocator(const void* block);

// object must point at the start of its block, because that same address is passed to Free after
// the destructor. If there is no front interface, the destructor still runs but the storage is not
// returned.
template <typename T>
void PivraDeleteWith(T* object, Allocator* allocator, const void* w1, uint32 w2)
{
    if (!object)
        return;
    object->~T();
    MemoryInterface* front = GetMemoryFront();
    if (front)
        front->Free(AllocKinds::DeleteObject, static_cast<void*>(object), allocator, w1, w2);
}

template <typename T>
void PivraDelete(T* object, const void* w1, uint32 w2)
{
    if (!object)
        return;
    // The owner is looked up from the address before the destructor runs, as it is an argument of
    // this call.
    PivraDeleteWith(object, FindBlockAllocator(object), w1, w2);
}

// Allocates count elements of T plus extra bytes.
template <typename T>
T* PivraNewArray(uint32 kind, size_t count, Allocator* allocator, size_t extra = 0)
{
    MemoryInterface* front = GetMemoryFront();
    if (!front)
        return nullptr;
    // Runs no constructors: the elements are raw storage. For example, 10 elements of 8 bytes with
    // extra 16 ask for 96 bytes in one block.
    return static_cast<T*>(
        front->Allocate(kind, extra + count * sizeof(T), allocator, nullptr, 0, nullptr, nullptr, nullptr));
}

// Allocates and constructs one object through the front interface (kind 2); null when memory ran out.
template <typename T, typename... Args>
T* PivraNewWith(Allocator* allocator, Args&&... arguments)
{
    MemoryInterface* front = GetMemoryFront();
    void* storage = front ? front->Allocate(AllocKinds::Object, sizeof(T), allocator, nullptr, 0, nullptr, nullptr,
                                            nullptr)
                          : nullptr;
    // The cast forwards each argument as an lvalue or rvalue, just as std::forward would. When
    // storage is null, no constructor runs and the arguments are left as they were.
    return storage ? new (storage) T(static_cast<Args&&>(arguments)...) : nullptr;
}

} // namespace Pivra
