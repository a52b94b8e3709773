#include "base/String.h"

#include "base/Format.h"
#include "base/MemoryInterface.h"

#include <cstring>

namespace Pivra {

namespace {

template <typename Char>
uint32 TextLength(const Char* text)
{
    uint32 length = 0;
    if (text)
        while (text[length])
            ++length;
    return length;
}

template <typename Char>
int32 CompareRanges(const Char* left, uint32 leftCount, const Char* right, uint32 rightCount)
{
    if (leftCount == 0)
        return rightCount == 0 ? 0 : -1;
    const uint32 shorter = leftCount < rightCount ? leftCount : rightCount;
    for (uint32 i = 0; i < shorter; ++i) {
        if (left[i] != right[i]) {
            if constexpr (sizeof(Char) == 1)
                return int32(int8(left[i])) - int32(int8(right[i]));
            else
                return int32(uint16(left[i])) - int32(uint16(right[i]));
        }
    }
    if (leftCount == rightCount)
        return 0;
    return leftCount < rightCount ? -1 : 1;
}

} // namespace

int32 Compare(const char* left, uint32 leftCount, const char* right, uint32 rightCount)
{
    return CompareRanges(left, leftCount, right, rightCount);
}

int32 Compare(const char16_t* left, uint32 leftCount, const char16_t* right, uint32 rightCount)
{
    return CompareRanges(left, leftCount, right, rightCount);
}

template <typename Char>
StringBufferHeader* PivraBasicString<Char>::NewBuffer(uint32 length, uint32 extra, const Char* fill)
{
    const uint32 capacity = length + extra + 1;
    void* block = PivraAlloc(sizeof(StringBufferHeader) + size_t(capacity) * sizeof(Char), m_Allocator);
    if (!block)
        return nullptr;
    auto* buffer = static_cast<StringBufferHeader*>(block);
    new (&buffer->m_References) std::atomic<int32>(1);
    buffer->m_Length = length;
    buffer->m_Capacity = capacity;
    buffer->m_Reserved = 0;
    buffer->m_Characters = buffer + 1;
    Char* characters = Characters(buffer);
    const Char value = fill ? *fill : Char(0);
    for (uint32 i = 0; i < capacity; ++i)
        characters[i] = value;
    return buffer;
}

template <typename Char>
void PivraBasicString<Char>::ReleaseBuffer(StringBufferHeader* buffer)
{
    if (buffer && buffer->m_References.fetch_sub(1) == 1)
        PivraFree(AllocKinds::FreeBuffer, buffer);
}

template <typename Char>
PivraBasicString<Char>::PivraBasicString(const Char* text) : m_Allocator(GetDefaultAllocator())
{
    if (!text)
        return;
    const uint32 length = TextLength(text);
    m_Buffer = NewBuffer(length, 1, nullptr);
    if (m_Buffer)
        std::memcpy(Characters(m_Buffer), text, size_t(length) * sizeof(Char));
}

template <typename Char>
PivraBasicString<Char>::PivraBasicString(char c) : m_Allocator(GetDefaultAllocator())
{
    m_Buffer = NewBuffer(1, 0, nullptr);
    if (m_Buffer)
        Characters(m_Buffer)[0] = Char(uint8(c));
}

template <typename Char>
PivraBasicString<Char>::PivraBasicString(const PivraBasicString& other)
    : m_Allocator(other.m_Allocator), m_Buffer(other.m_Buffer)
{
    if (m_Buffer)
        m_Buffer->m_References.fetch_add(1);
}

template <typename Char>
void PivraBasicString<Char>::Release()
{
    ReleaseBuffer(m_Buffer);
    m_Buffer = nullptr;
}

template <typename Char>
void PivraBasicString<Char>::Assign(const PivraBasicString& other)
{
    if (m_Buffer == other.m_Buffer)
        return;
    if (other.m_Buffer)
        other.m_Buffer->m_References.fetch_add(1);
    ReleaseBuffer(m_Buffer);
    m_Buffer = other.m_Buffer;
}

template <typename Char>
void PivraBasicString<Char>::Assign(const Char* text)
{
    const uint32 length = TextLength(text);
    // The text may lie in the own buffer, which SetLength may replace.
    const bool inside = m_Buffer && text >= Characters(m_Buffer) && text < Characters(m_Buffer) + m_Buffer->m_Capacity;
    const size_t offset = inside ? size_t(text - Characters(m_Buffer)) : 0;
    SetLength(length);
    if (!m_Buffer)
        return;
    const Char* source = inside ? Characters(m_Buffer) + offset : text;
    if (length)
        std::memmove(Characters(m_Buffer), source, size_t(length) * sizeof(Char));
}

template <typename Char>
void PivraBasicString<Char>::Assign(const Char* characters, int32 count)
{
    const uint32 length = count < 0 ? TextLength(characters) : uint32(count);
    const bool inside = m_Buffer && characters >= Characters(m_Buffer) &&
                        characters < Characters(m_Buffer) + m_Buffer->m_Capacity;
    const size_t offset = inside ? size_t(characters - Characters(m_Buffer)) : 0;
    if (m_Buffer) {
        if (m_Buffer->m_Capacity < length)
            MakeUnique(length - m_Buffer->m_Length);
        else
            MakeUnique(0);
    } else {
        m_Buffer = NewBuffer(length, 0, nullptr);
    }
    if (!m_Buffer)
        return;
    const Char* source = inside ? Characters(m_Buffer) + offset : characters;
    if (length)
        std::memmove(Characters(m_Buffer), source, size_t(length) * sizeof(Char));
    m_Buffer->m_Length = length;
}

template <typename Char>
void PivraBasicString<Char>::MakeUnique(uint32 extra)
{
    if (!m_Buffer)
        return;
    if (extra == 0 && m_Buffer->m_References.fetch_add(0) == 1)
        return;
    const uint32 length = m_Buffer->m_Length;
    StringBufferHeader* fresh = NewBuffer(length, extra, nullptr);
    if (!fresh)
        return;
    std::memcpy(Characters(fresh), Characters(m_Buffer), size_t(length) * sizeof(Char));
    ReleaseBuffer(m_Buffer);
    m_Buffer = fresh;
}

template <typename Char>
void PivraBasicString<Char>::Reserve(uint32 capacity)
{
    if (!m_Buffer) {
        if (capacity > 0) {
            m_Buffer = NewBuffer(capacity, 0, nullptr);
            if (m_Buffer)
                m_Buffer->m_Length = 0;
        }
        return;
    }
    if (m_Buffer->m_Capacity < capacity)
        MakeUnique(capacity - m_Buffer->m_Length);
}

template <typename Char>
void PivraBasicString<Char>::SetLength(uint32 length)
{
    if (m_Buffer) {
        if (length > m_Buffer->m_Length)
            MakeUnique(length - m_Buffer->m_Length);
        else
            MakeUnique(0);
    } else {
        m_Buffer = NewBuffer(length, 0, nullptr);
    }
    if (m_Buffer)
        m_Buffer->m_Length = length;
}

template <typename Char>
void PivraBasicString<Char>::Resize(uint32 length, Char fill)
{
    if (!m_Buffer) {
        m_Buffer = NewBuffer(length, 0, &fill);
        return;
    }
    if (length == 0) {
        Release();
        return;
    }
    if (length == m_Buffer->m_Length && length == m_Buffer->m_Capacity)
        return;
    StringBufferHeader* fresh = NewBuffer(length, 0, &fill);
    if (!fresh)
        return;
    const uint32 kept = length < m_Buffer->m_Length ? length : m_Buffer->m_Length;
    std::memcpy(Characters(fresh), Characters(m_Buffer), size_t(kept) * sizeof(Char));
    ReleaseBuffer(m_Buffer);
    m_Buffer = fresh;
}

template <typename Char>
const Char* PivraBasicString<Char>::CStr()
{
    if (!m_Buffer) {
        m_Buffer = NewBuffer(1, 0, nullptr);
        if (!m_Buffer)
            return nullptr;
        m_Buffer->m_Length = 0;
        Characters(m_Buffer)[0] = Char(0);
        return Characters(m_Buffer);
    }
    if (m_Buffer->m_Capacity == m_Buffer->m_Length)
        MakeUnique(1);
    Characters(m_Buffer)[m_Buffer->m_Length] = Char(0);
    return Characters(m_Buffer);
}

template <typename Char>
Char* PivraBasicString<Char>::At(uint32 index)
{
    MakeUnique(0);
    return m_Buffer ? Characters(m_Buffer) + index : nullptr;
}

template <typename Char>
void PivraBasicString<Char>::Append(const Char* characters, uint32 count)
{
    if (count == 0 || !characters)
        return;
    const bool inside = m_Buffer && characters >= Characters(m_Buffer) &&
                        characters < Characters(m_Buffer) + m_Buffer->m_Capacity;
    const size_t offset = inside ? size_t(characters - Characters(m_Buffer)) : 0;
    if (m_Buffer)
        MakeUnique(count);
    else
        Reserve(count);
    if (!m_Buffer)
        return;
    const Char* source = inside ? Characters(m_Buffer) + offset : characters;
    std::memmove(Characters(m_Buffer) + m_Buffer->m_Length, source, size_t(count) * sizeof(Char));
    m_Buffer->m_Length += count;
}

template <typename Char>
void PivraBasicString<Char>::Append(const Char* text)
{
    Append(text, TextLength(text));
}

template <typename Char>
void PivraBasicString<Char>::Append(const PivraBasicString& other)
{
    if (!other.m_Buffer)
        return;
    // Appending a string to itself: keep the shared buffer alive while it is copied.
    PivraBasicString keep(other);
    Append(Characters(keep.m_Buffer), keep.m_Buffer->m_Length);
}

template <typename Char>
void PivraBasicString<Char>::Append(char16_t c)
{
    const Char value = Char(c);
    Append(&value, 1);
}

template <typename Char>
PivraBasicString<Char> PivraBasicString<Char>::operator+(const Char* text) const
{
    PivraBasicString result(*this);
    result.Append(text);
    return result;
}

template <typename Char>
PivraBasicString<Char> PivraBasicString<Char>::operator+(const PivraBasicString& other) const
{
    PivraBasicString result(*this);
    result.Append(other);
    return result;
}

template <typename Char>
int32 PivraBasicString<Char>::Find(Char c, uint32 start) const
{
    for (uint32 i = start; i < GetLength(); ++i)
        if (Characters(m_Buffer)[i] == c)
            return int32(i);
    return -1;
}

template <typename Char>
int32 PivraBasicString<Char>::FindLast(Char c, uint32 start) const
{
    for (uint32 i = GetLength(); i > start; --i)
        if (Characters(m_Buffer)[i - 1] == c)
            return int32(i - 1);
    return -1;
}

template <typename Char>
int32 PivraBasicString<Char>::FindLast(const Char* text, uint32 start) const
{
    const uint32 count = TextLength(text);
    const uint32 length = GetLength();
    if (length == 0)
        return count == 0 ? 0 : -1;
    if (count == 0)
        return int32(start);
    if (count > length)
        return -1;
    for (uint32 i = length - count + 1; i > start; --i)
        if (std::memcmp(Characters(m_Buffer) + i - 1, text, size_t(count) * sizeof(Char)) == 0)
            return int32(i - 1);
    return -1;
}

template <typename Char>
bool PivraBasicString<Char>::Equals(const PivraBasicString& other) const
{
    if (IsEmpty() && other.IsEmpty())
        return true;
    const Char* left = m_Buffer ? Characters(m_Buffer) : nullptr;
    const Char* right = other.m_Buffer ? Characters(other.m_Buffer) : nullptr;
    return CompareRanges(left, GetLength(), right, other.GetLength()) == 0;
}

template <typename Char>
bool PivraBasicString<Char>::Equals(const Char* text) const
{
    const uint32 length = GetLength();
    if (!text)
        return length == 0;
    for (uint32 i = 0; i < length; ++i)
        if (text[i] != Characters(m_Buffer)[i])
            return false;
    return text[length] == Char(0);
}

template <typename Char>
PivraBasicString<Char> PivraBasicString<Char>::Mid(uint32 start, uint32 end) const
{
    PivraBasicString result;
    if (m_Buffer && end > start)
        result.Assign(Characters(m_Buffer) + start, int32(end - start));
    return result;
}

template <typename Char>
PivraBasicString<Char> PivraBasicString<Char>::Substring(uint32 start, uint32 count) const
{
    PivraBasicString result;
    const uint32 length = GetLength();
    if (start >= length)
        return result;
    if (count > length - start)
        count = length - start;
    if (count > 0)
        result.Assign(Characters(m_Buffer) + start, int32(count));
    return result;
}

template <typename Char>
PivraBasicString<Char> PivraBasicString<Char>::Substring(uint32 start) const
{
    return Substring(start, GetLength());
}

template <typename Char>
void PivraBasicString<Char>::FormatV(const Char* format, va_list arguments)
{
    va_list measure;
    va_copy(measure, arguments);
    uint32 length;
    if constexpr (sizeof(Char) == 1)
        length = FormatText(nullptr, 0, format, measure);
    else
        length = FormatWideText(nullptr, 0, format, measure);
    va_end(measure);
    SetLength(length);
    if (!m_Buffer)
        return;
    if constexpr (sizeof(Char) == 1)
        FormatText(Characters(m_Buffer), m_Buffer->m_Capacity, format, arguments);
    else
        FormatWideText(Characters(m_Buffer), m_Buffer->m_Capacity, format, arguments);
}

template <typename Char>
void PivraBasicString<Char>::Format(const Char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

template class PivraBasicString<char>;
template class PivraBasicString<char16_t>;

uint32 CopyNarrowToWide(PivraWideString& out, const char* text, int32 count)
{
    uint32 length = 0;
    while (text && (count < 0 || length < uint32(count)) && text[length] != '\0')
        ++length;
    out.SetLength(length);
    if (length > 0) {
        char16_t* characters = out.At(0);
        for (uint32 i = 0; i < length; ++i)
            characters[i] = char16_t(uint8(text[i]));
    }
    out.CStr();
    return length;
}

uint32 CopyWideToNarrow(PivraString& out, const char16_t* text, int32 count)
{
    uint32 length = 0;
    while (text && (count < 0 || length < uint32(count)) && uint8(text[length]) != 0)
        ++length;
    out.SetLength(length);
    if (length > 0) {
        char* characters = out.At(0);
        for (uint32 i = 0; i < length; ++i)
            characters[i] = char(uint8(text[i]));
    }
    out.CStr();
    return length;
}

} // namespace Pivra
