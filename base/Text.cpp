#include "base/Text.h"
#include "platform/WideCase.h"

#include <cstring>

namespace Pivra {

namespace {

struct Tables {
    uint8 m_Class[256];
    uint8 m_Lower[256];
    uint8 m_Upper[256];
};

void Mark(Tables& t, uint32 first, uint32 last, uint8 bits)
{
    for (uint32 c = first; c <= last; ++c)
        t.m_Class[c] |= bits;
}

void Pair(Tables& t, uint32 upperFirst, uint32 upperLast, uint32 lowerFirst)
{
    for (uint32 c = upperFirst; c <= upperLast; ++c) {
        t.m_Lower[c] = uint8(lowerFirst + (c - upperFirst));
        t.m_Upper[lowerFirst + (c - upperFirst)] = uint8(c);
    }
}

Tables MakeTables()
{
    Tables t{};
    for (uint32 c = 0; c < 256; ++c)
        t.m_Lower[c] = t.m_Upper[c] = uint8(c);
    Pair(t, 0x41, 0x5A, 0x61);
    Pair(t, 0xC0, 0xCF, 0xE0);
    Pair(t, 0xD1, 0xD6, 0xF1);
    Pair(t, 0xD8, 0xDD, 0xF8);
    using namespace CharClasses;
    Mark(t, 0x30, 0x31, Binary);
    Mark(t, 0x30, 0x39, Decimal | Hexadecimal);
    Mark(t, 0x41, 0x46, Hexadecimal);
    Mark(t, 0x61, 0x66, Hexadecimal);
    Mark(t, 0x41, 0x5A, Letter | Upper);
    Mark(t, 0xC0, 0xD6, Letter | Upper);
    Mark(t, 0xD8, 0xDD, Letter | Upper);
    Mark(t, 0x61, 0x7A, Letter | Lower);
    Mark(t, 0xE0, 0xEF, Letter | Lower);
    Mark(t, 0xF1, 0xF6, Letter | Lower);
    Mark(t, 0xF8, 0xFD, Letter | Lower);
    Mark(t, 0xFF, 0xFF, Letter | Lower);
    Mark(t, 0x09, 0x0D, Space);
    Mark(t, 0x20, 0x20, Space);
    Mark(t, 0x20, 0x7E, Printable);
    Mark(t, 0x91, 0x92, Printable);
    Mark(t, 0xA0, 0xFF, Printable);
    return t;
}

const Tables& GetTables()
{
    static const Tables tables = MakeTables();
    return tables;
}

int32 Sign(int32 difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// Compares up to count characters (count ~0u: no limit) after mapping each.
template <class Map>
int32 CompareMapped(const char* left, const char* right, uint32 count, Map map)
{
    for (uint32 i = 0; i < count; ++i) {
        const int32 a = int8(map(left[i]));
        const int32 b = int8(map(right[i]));
        if (a != b)
            return Sign(a - b);
        if (a == 0)
            return 0;
    }
    return 0;
}

char PathChar(char c, bool ignoreCase)
{
    if (c == '/')
        return '\\';
    if (ignoreCase && c >= 'A' && c <= 'Z')
        return char(c - 'A' + 'a');
    return c;
}

} // namespace

uint8 GetCharClass(char c)
{
    return GetTables().m_Class[uint8(c)];
}

bool HasCharClass(char c, uint8 mask)
{
    return (GetCharClass(c) & mask) != 0;
}

bool IsDecimalDigit(char c)
{
    return HasCharClass(c, CharClasses::Decimal);
}

bool IsHexDigit(char c)
{
    return HasCharClass(c, CharClasses::Hexadecimal);
}

bool IsPrintable(char c)
{
    return HasCharClass(c, CharClasses::Printable);
}

char ToLowerChar(char c)
{
    return char(GetTables().m_Lower[uint8(c)]);
}

char ToUpperChar(char c)
{
    return char(GetTables().m_Upper[uint8(c)]);
}

uint32 HexDigitValue(char c)
{
    if (!IsHexDigit(c))
        return 16;
    if (IsDecimalDigit(c))
        return uint32(c - '0');
    return uint32(uint8(ToLowerChar(c))) - 87;
}

int32 CompareText(const char* left, const char* right)
{
    return CompareText(left, right, ~0u);
}

int32 CompareText(const char* left, const char* right, uint32 count)
{
    return CompareMapped(left, right, count, [](char c) { return c; });
}

int32 CompareTextNoCase(const char* left, const char* right)
{
    return CompareTextNoCase(left, right, ~0u);
}

int32 CompareTextNoCase(const char* left, const char* right, uint32 count)
{
    return CompareMapped(left, right, count, &ToLowerChar);
}

int32 ComparePath(const char* left, const char* right, bool ignoreCase)
{
    return ComparePath(left, right, ~0u, ignoreCase);
}

int32 ComparePath(const char* left, const char* right, uint32 count, bool ignoreCase)
{
    return CompareMapped(left, right, count, [ignoreCase](char c) { return PathChar(c, ignoreCase); });
}

const char* FindChar(const char* text, char c)
{
    for (;; ++text) {
        if (*text == c)
            return text;
        if (*text == '\0')
            return nullptr;
    }
}

const char* FindLastChar(const char* text, char c)
{
    const size_t length = std::strlen(text);
    for (size_t i = length; i > 1; --i)
        if (text[i - 1] == c)
            return text + i - 1;
    return nullptr;
}

const char* FindByte(const char* begin, const char* end, char c)
{
    for (; begin < end; ++begin)
        if (*begin == c)
            return begin;
    return nullptr;
}

const char* FindLastByte(const char* begin, const char* end, char c)
{
    while (end > begin)
        if (*--end == c)
            return end;
    return nullptr;
}

uint32 CopyText(char* destination, const char* source, uint32 count, uint32 size)
{
    if (size == 0)
        return 0;
    uint32 copied = 0;
    while (copied < count && copied < size - 1 && source[copied] != '\0') {
        destination[copied] = source[copied];
        ++copied;
    }
    destination[copied] = '\0';
    return copied;
}

uint32 CopyText(char* destination, const char* source, uint32 size)
{
    return CopyText(destination, source, ~0u, size);
}

uint32 AppendText(char* destination, const char* source, uint32 count, uint32 size)
{
    uint32 used = 0;
    while (used < size && destination[used] != '\0')
        ++used;
    return used < size ? CopyText(destination + used, source, count, size - used) : 0;
}

uint32 AppendText(char* destination, const char* source, uint32 size)
{
    return AppendText(destination, source, ~0u, size);
}

uint32 CopyTextUpper(char* destination, const char* source)
{
    uint32 length = 0;
    for (; source[length] != '\0'; ++length)
        destination[length] = ToUpperChar(source[length]);
    destination[length] = '\0';
    return length;
}

void ReplaceChar(char* text, char from, char to)
{
    for (; *text; ++text)
        if (*text == from)
            *text = to;
}

bool WildcardMatch(const char* pattern, const char* text)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text) {
        if (*pattern == '*') {
            star = ++pattern;
            resume = text;
        } else if (*pattern == '?' || *pattern == *text) {
            ++pattern;
            ++text;
        } else if (star) {
            // The last '*' absorbs one more character.
            pattern = star;
            text = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

const uint8* FindFirstNotFill(const uint8* begin, size_t length, uint8 fill)
{
    for (size_t i = 0; i < length; ++i)
        if (begin[i] != fill)
            return begin + i;
    return nullptr;
}

const uint8* FindLastNotFill(const uint8* begin, size_t length, uint8 fill)
{
    for (size_t i = length; i > 0; --i)
        if (begin[i - 1] != fill)
            return begin + i - 1;
    return nullptr;
}

uint16 SwapBytes16(uint16* value)
{
    *value = uint16((*value >> 8) | (*value << 8));
    return *value;
}

uint32 SwapBytes32(uint32* value)
{
    const uint32 v = *value;
    *value = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return *value;
}

uint64 SwapBytes64(uint64* value)
{
    uint32 low = uint32(*value);
    uint32 high = uint32(*value >> 32);
    SwapBytes32(&low);
    SwapBytes32(&high);
    *value = (uint64(low) << 32) | high;
    return *value;
}

uint32 CountBits(uint32 value)
{
    uint32 count = 0;
    for (; value; value &= value - 1)
        ++count;
    return count;
}

uint32 FloorLog2(uint32 value)
{
    uint32 log = 0;
    while (value > 1) {
        value >>= 1;
        ++log;
    }
    return log;
}

} // namespace Pivra

namespace Pivra {

int32 CompareText(const char16_t* left, const char16_t* right, uint32 count)
{
    for (uint32 i = 0; i < count; ++i) {
        const uint16 a = uint16(left[i]);
        const uint16 b = uint16(right[i]);
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
    return 0;
}

int32 CompareText(const char16_t* left, const char16_t* right)
{
    return CompareText(left, right, 0xFFFFFFFFu);
}

int32 CompareRangeWithText(const char16_t* range, uint32 count, const char16_t* text)
{
    for (uint32 i = 0; i < count; ++i) {
        const uint16 a = uint16(range[i]);
        const uint16 b = uint16(text[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return text[count] != 0 ? -1 : 0;
}

const char16_t* FindUnit(const char16_t* begin, const char16_t* end, char16_t unit)
{
    for (; begin < end; ++begin)
        if (*begin == unit)
            return begin;
    return nullptr;
}

uint32 TextLength(const char16_t* text)
{
    uint32 n = 0;
    while (text[n])
        ++n;
    return n;
}

uint32 CopyWholeText(char* destination, const char* source)
{
    uint32 n = 0;
    while ((destination[n] = source[n]) != 0)
        ++n;
    return n;
}

uint32 CopyWholeText(char16_t* destination, const char16_t* source)
{
    uint32 n = 0;
    while ((destination[n] = source[n]) != 0)
        ++n;
    return n;
}

uint32 CopyTextUpper(char16_t* destination, const char16_t* source)
{
    uint32 n = 0;
    for (; source[n]; ++n)
        destination[n] = Platform::UpperCaseUnit(source[n]);
    destination[n] = 0;
    return n;
}

} // namespace Pivra
