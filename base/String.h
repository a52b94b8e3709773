#pragma once
// The reference-counted strings of the base library, narrow and wide
// (UTF-16), with copy on write and buffers from the base library's allocators.
#include "base/Allocator.h"
#include "platform/PlatformTypes.h"

#include <atomic>
#include <cstdarg>

namespace Pivra {

class Allocator;

// The buffer in front of a string's characters (24 bytes: it holds a pointer).
struct StringBufferHeader {
    std::atomic<int32> m_References;
    uint32 m_Length;
    uint32 m_Capacity;
    uint32 m_Reserved;
    void* m_Characters;
};
static_assert(sizeof(StringBufferHeader) == 24);

template <typename Char>
class PivraBasicString {
public:
    PivraBasicString() : m_Allocator(GetDefaultAllocator()) {}
    explicit PivraBasicString(Allocator* allocator) : m_Allocator(allocator) {}
    PivraBasicString(const Char* text);
    explicit PivraBasicString(char c);
    PivraBasicString(const PivraBasicString& other);
    ~PivraBasicString() { Release(); }
    PivraBasicString& operator=(const PivraBasicString& other)
    {
        Assign(other);
        return *this;
    }
    PivraBasicString& operator=(const Char* text)
    {
        Assign(text);
        return *this;
    }

    void Assign(const PivraBasicString& other);
    void Assign(const Char* text);
    void Assign(const Char* characters, int32 count);
    void Release();

    void MakeUnique(uint32 extra = 0);
    void Reserve(uint32 capacity);
    void SetLength(uint32 length);
    void Resize(uint32 length, Char fill);
    const Char* CStr();
    Char* At(uint32 index);

    void Append(const Char* characters, uint32 count);
    void Append(const Char* text);
    void Append(const PivraBasicString& other);
    void Append(char16_t c);
    PivraBasicString operator+(const Char* text) const;
    PivraBasicString operator+(const PivraBasicString& other) const;
    PivraBasicString& operator+=(const Char* text)
    {
        Append(text);
        return *this;
    }
    PivraBasicString& operator+=(const PivraBasicString& other)
    {
        Append(other);
        return *this;
    }

    bool IsEmpty() const { return !m_Buffer || m_Buffer->m_Length == 0; }
    uint32 GetLength() const { return m_Buffer ? m_Buffer->m_Length : 0; }
    uint32 GetCapacity() const { return m_Buffer ? m_Buffer->m_Capacity : 0; }
    // The count as an atomic read (0 without a buffer).
    int32 GetReferenceCount() const { return m_Buffer ? m_Buffer->m_References.fetch_add(0) : 0; }
    bool HasBuffer() const { return m_Buffer != nullptr; }
    const Char* Data() const { return m_Buffer ? Characters(m_Buffer) : nullptr; }
    Allocator* GetAllocator() const { return m_Allocator; }

    int32 Find(Char c, uint32 start = 0) const;
    int32 FindLast(Char c, uint32 start = 0) const;
    int32 FindLast(const Char* text, uint32 start = 0) const;
    bool Equals(const PivraBasicString& other) const;
    bool Equals(const Char* text) const;
    bool operator==(const PivraBasicString& other) const { return Equals(other); }
    bool operator!=(const PivraBasicString& other) const { return !Equals(other); }

    PivraBasicString Mid(uint32 start, uint32 end) const;
    PivraBasicString Substring(uint32 start, uint32 count) const;
    PivraBasicString Substring(uint32 start) const;

    void FormatV(const Char* format, va_list arguments);
    void Format(const Char* format, ...);

private:
    static Char* Characters(StringBufferHeader* buffer) { return static_cast<Char*>(buffer->m_Characters); }
    static const Char* Characters(const StringBufferHeader* buffer)
    {
        return static_cast<const Char*>(buffer->m_Characters);
    }
    StringBufferHeader* NewBuffer(uint32 length, uint32 extra, const Char* fill);
    static void ReleaseBuffer(StringBufferHeader* buffer);

    Allocator* m_Allocator;
    StringBufferHeader* m_Buffer = nullptr;
};

using PivraString = PivraBasicString<char>;
using PivraWideString = PivraBasicString<char16_t>;

int32 Compare(const char* left, uint32 leftCount, const char* right, uint32 rightCount);
int32 Compare(const char16_t* left, uint32 leftCount, const char16_t* right, uint32 rightCount);

// Narrow to wide and back, one character each (a zero high byte; the low
// byte). They stop at the terminator (for wide text: the first unit whose low
// byte is zero) or after count characters (-1: no limit) and answer the count copied.
uint32 CopyNarrowToWide(PivraWideString& out, const char* text, int32 count = -1);
uint32 CopyWideToNarrow(PivraString& out, const char16_t* text, int32 count = -1);

extern template class PivraBasicString<char>;
extern template class PivraBasicString<char16_t>;

} // namespace Pivra
