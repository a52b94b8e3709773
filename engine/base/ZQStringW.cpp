/*
 * Implements the UTF-16 string on top of a std::u16string, handing most searching, cutting and
 * editing to the shared templates and adding the wide folding rules, formatting and the side
 * buffer. Substring results come back as library strings and are wrapped again with their explicit
 * length. The side buffer is a separate heap block owned by one object: GetBuffer or
 * GetBufferSetLength creates it, ReleaseBuffer copies it into the text and frees it, and the
 * destructor frees one still pending. Copies, moves and assignments transfer the text alone.
 */
#include "engine/base/ZQString.h"

#include "engine/base/ZQStringAlgorithms.h"
#include "platform/WideString.h"

#include <cstdlib>
#include <cstring>

using namespace ZQStringDetail;

namespace
{

// Counted in WCHAR units including the terminator, which leaves 4095 for the formatted text.
const int32 kFormatBufferSize = 4096;

// Only the 26 ASCII letters change, so U+00C4 stays as it is here although the narrow class folds
// that character.
WCHAR FoldLowerW(WCHAR c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + (u'a' - u'A')) : c;
}

WCHAR FoldUpperW(WCHAR c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - (u'a' - u'A')) : c;
}

// Folding to lower case also affects the order against punctuation: 'A' is compared as 'a' (0x61)
// and so comes after '_' (0x5F), while Compare puts it before.
int32 CompareNoCaseWide(const std::u16string& text, const WCHAR* other, size_t otherLength)
{
    return CompareFolded<WCHAR>(
        text, other, otherLength, FoldLowerW, [](WCHAR c) { return static_cast<int>(c); });
}

// Cuts at an embedded NUL, which a u16string can hold but a reader of the C-style pointer would
// take as the end.
std::u16string UpToFirstNul(const std::u16string& text)
{
    const size_t nul = text.find(u'\0');
    return nul == std::u16string::npos ? text : text.substr(0, nul);
}

// Passing the length keeps embedded NULs in substrings; the pointer constructor would stop at the
// first one.
CZQStringW FromText(const std::u16string& text)
{
    return CZQStringW(text.data(), static_cast<int32>(text.size()));
}

} // namespace

CZQStringW::CZQStringW() = default;

CZQStringW::CZQStringW(const WCHAR* text)
{
    if (text != nullptr)
    {
        m_Text.assign(text);
    }
}

CZQStringW::CZQStringW(const WCHAR* text, int32 len)
{
    if (text != nullptr && len > 0)
    {
        m_Text.assign(text, static_cast<size_t>(len));
    }
}

CZQStringW::CZQStringW(const char* text) : m_Text(Platform::Latin1ToWide(text)) {}

CZQStringW::CZQStringW(const CZQString& text) : m_Text(Platform::Latin1ToWide(text.GetString())) {}

CZQStringW::CZQStringW(WCHAR c) : m_Text(1, c) {}

// The side buffer members keep their null defaults. Copying the pointer would make two destructors
// free the same block.
CZQStringW::CZQStringW(const CZQStringW& other) : m_Text(other.m_Text) {}

CZQStringW::CZQStringW(CZQStringW&& other) noexcept : m_Text(std::move(other.m_Text))
{
    // A moved-from library string has an unspecified value, so clearing it guarantees an empty
    // source. The source keeps its own pending side buffer.
    other.m_Text.clear();
}

CZQStringW::~CZQStringW()
{
    FreeSideBuffer();
}

CZQStringW& CZQStringW::operator=(const CZQStringW& other)
{
    if (this != &other)
    {
        m_Text = other.m_Text;
    }
    return *this;
}

CZQStringW& CZQStringW::operator=(CZQStringW&& other) noexcept
{
    // Without this test, a self-move would end with the clear below wiping the object's own text.
    if (this != &other)
    {
        m_Text = std::move(other.m_Text);
        other.m_Text.clear();
    }
    return *this;
}

CZQStringW& CZQStringW::operator=(const WCHAR* text)
{
    if (text == nullptr)
    {
        m_Text.clear();
    }
    else
    {
        m_Text.assign(text);
    }
    return *this;
}

WCHAR CZQStringW::GetAt(int32 pos) const
{
    return m_Text[static_cast<size_t>(pos)];
}

void CZQStringW::SetAt(int32 pos, WCHAR c)
{
    m_Text[static_cast<size_t>(pos)] = c;
}

CZQStringW& CZQStringW::operator+=(WCHAR c)
{
    m_Text.push_back(c);
    return *this;
}

// Appends behind the full stored length, embedded NULs included, unlike the CZQStringW overload,
// which first cuts its own text at the first NUL.
CZQStringW& CZQStringW::operator+=(const WCHAR* text)
{
    if (text != nullptr)
    {
        m_Text.append(text);
    }
    return *this;
}

CZQStringW& CZQStringW::operator+=(const CZQStringW& text)
{
    // The tail is copied before the own text is cut, so appending a string to itself works: "ab"
    // becomes "abab". Cutting at the NUL keeps the appended part visible to readers of GetString.
    const std::u16string tail = UpToFirstNul(text.m_Text);
    m_Text = UpToFirstNul(m_Text);
    m_Text.append(tail);
    return *this;
}

void CZQStringW::AssignChar(WCHAR c)
{
    m_Text.assign(1, c);
}

// A null text has length 0 and compares like the empty text.
int32 CZQStringW::Compare(const WCHAR* text) const
{
    return CompareExact<WCHAR>(m_Text, text, Length(text));
}

int32 CZQStringW::Compare(const CZQStringW& other) const
{
    return Sign<WCHAR>(m_Text.compare(other.m_Text));
}

int32 CZQStringW::CompareNoCaseChars(const WCHAR* text) const
{
    return CompareNoCaseWide(m_Text, text, Length(text));
}

int32 CZQStringW::CompareNoCase(const CZQStringW& other) const
{
    return CompareNoCaseWide(m_Text, other.m_Text.c_str(), other.m_Text.size());
}

CZQStringW& CZQStringW::MakeLower()
{
    for (WCHAR& c : m_Text)
    {
        c = FoldLowerW(c);
    }
    return *this;
}

CZQStringW& CZQStringW::MakeUpper()
{
    for (WCHAR& c : m_Text)
    {
        c = FoldUpperW(c);
    }
    return *this;
}

CZQStringW& CZQStringW::Reverse()
{
    ZQStringDetail::Reverse(m_Text);
    return *this;
}

CZQStringW& CZQStringW::Rot13()
{
    ZQStringDetail::Rot13(m_Text);
    return *this;
}

int32 CZQStringW::Find(const WCHAR* text, int32 start) const
{
    return ZQStringDetail::Find(m_Text, text, Length(text), start);
}

// Passes the stored length, so a search text with embedded NULs is matched as a whole; the pointer
// overload stops at the first NUL.
int32 CZQStringW::Find(const CZQStringW& text, int32 start) const
{
    return ZQStringDetail::Find(m_Text, text.m_Text.c_str(), text.m_Text.size(), start);
}

int32 CZQStringW::FindChar(WCHAR c, int32 start) const
{
    return ZQStringDetail::FindChar(m_Text, c, start);
}

int32 CZQStringW::FindOneOf(const WCHAR* set, int32 start) const
{
    return ZQStringDetail::FindOneOf(m_Text, set, start, true);
}

int32 CZQStringW::FindFirstNotOf(const WCHAR* set, int32 start) const
{
    return ZQStringDetail::FindOneOf(m_Text, set, start, false);
}

int32 CZQStringW::FindLastNotOf(const WCHAR* set, int32 start) const
{
    return FindLast(m_Text, start, [set](WCHAR c) { return !InSet(c, set); });
}

int32 CZQStringW::Insert(int32 pos, const WCHAR* text)
{
    // The copy keeps the source intact when text points into this very string, whose characters
    // shift during the insertion. Null becomes an empty copy and inserts nothing.
    const std::u16string copy = text != nullptr ? std::u16string(text) : std::u16string();
    ZQStringDetail::Insert(m_Text, pos, copy.c_str(), copy.size());
    return GetLength();
}

int32 CZQStringW::Insert(int32 pos, const CZQStringW& text)
{
    const std::u16string copy = text.m_Text;
    ZQStringDetail::Insert(m_Text, pos, copy.c_str(), copy.size());
    return GetLength();
}

int32 CZQStringW::Delete(int32 pos, int32 count)
{
    ZQStringDetail::Delete(m_Text, pos, count);
    return GetLength();
}

int32 CZQStringW::Replace(const WCHAR* oldText, const WCHAR* newText)
{
    // Both arguments are copied first because they may point into m_Text, which the replacement
    // loop rewrites and may reallocate between searches. A null oldText turns into an empty
    // pattern and gives 0; a null newText deletes the matches.
    const std::u16string oldCopy = oldText != nullptr ? std::u16string(oldText) : std::u16string();
    const std::u16string newCopy = newText != nullptr ? std::u16string(newText) : std::u16string();
    return ZQStringDetail::Replace(m_Text, oldCopy.c_str(), newCopy.c_str());
}

int32 CZQStringW::ReplaceChar(WCHAR oldChar, WCHAR newChar)
{
    return ZQStringDetail::ReplaceChar(m_Text, oldChar, newChar);
}

void CZQStringW::Empty()
{
    m_Text.clear();
}

CZQStringW CZQStringW::MidToEnd(int32 pos) const
{
    return FromText(ZQStringDetail::MidToEnd(m_Text, pos));
}

CZQStringW CZQStringW::Mid(int32 pos, int32 count) const
{
    return FromText(ZQStringDetail::MidCount(m_Text, pos, count));
}

CZQStringW CZQStringW::Left(int32 n) const
{
    return FromText(ZQStringDetail::Left(m_Text, n));
}

CZQStringW CZQStringW::Right(int32 n) const
{
    return FromText(ZQStringDetail::Right(m_Text, n));
}

// Advances the caller's pos and keeps nothing in the string, so several scans over one text can
// run side by side.
CZQStringW CZQStringW::Tokenize(const WCHAR* set, int32& pos) const
{
    return FromText(ZQStringDetail::Tokenize(m_Text, set, pos));
}

CZQStringW& CZQStringW::Trim()
{
    return TrimSet(GetWhiteSpace().GetString());
}

CZQStringW& CZQStringW::TrimLeftWhitespace()
{
    return TrimLeft(GetWhiteSpace().GetString());
}

CZQStringW& CZQStringW::TrimRightWhitespace()
{
    return TrimRight(GetWhiteSpace().GetString());
}

CZQStringW& CZQStringW::TrimSet(const WCHAR* set)
{
    TrimLeft(set);
    return TrimRight(set);
}

CZQStringW& CZQStringW::TrimLeft(const WCHAR* set)
{
    // A null set becomes an empty one, which leaves the text unchanged.
    const std::u16string copy = set != nullptr ? std::u16string(set) : std::u16string();
    ZQStringDetail::TrimLeft(m_Text, copy.c_str());
    return *this;
}

CZQStringW& CZQStringW::TrimRight(const WCHAR* set)
{
    const std::u16string copy = set != nullptr ? std::u16string(set) : std::u16string();
    ZQStringDetail::TrimRight(m_Text, copy.c_str());
    return *this;
}

void CZQStringW::Format(const WCHAR* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// Output goes to a local buffer and reaches m_Text only at the end, so an argument may point to
// this string's own text, as in s.Format(u"%s!", s.GetString()). The arguments are consumed; a
// caller that needs them again must use va_copy beforehand.
void CZQStringW::FormatV(const WCHAR* format, va_list args)
{
    WCHAR buffer[kFormatBufferSize];
    // A negative result discards whatever was written and leaves the string empty.
    if (Platform::FormatWideV(buffer, kFormatBufferSize, format, args) < 0)
    {
        buffer[0] = 0;
    }
    buffer[kFormatBufferSize - 1] = 0;
    m_Text.assign(buffer);
}

// Resetting the pointer makes repeated calls harmless, since free accepts null. ReleaseBuffer also
// relies on null to recognise that no buffer is pending.
void CZQStringW::FreeSideBuffer()
{
    std::free(m_pSideBuffer);
    m_pSideBuffer = nullptr;
    m_SideBufferSize = 0;
}

WCHAR* CZQStringW::GetBuffer(int32 minSize)
{
    // Unlike the narrow form, a pending buffer's content is dropped.
    FreeSideBuffer();
    // minSize includes the terminator and can only enlarge the buffer: for "abc", 2 gives 4 units
    // and 10 gives 10. The current text therefore fits in any case.
    const int32 size = minSize > GetLength() + 1 ? minSize : GetLength() + 1;
    WCHAR* buffer = static_cast<WCHAR*>(std::calloc(static_cast<size_t>(size), sizeof(WCHAR)));
    if (buffer == nullptr)
    {
        // Callers write through the result without a check, so a failed allocation ends the
        // process instead of returning null.
        std::abort();
    }
    // The extra unit copies the terminator, and calloc has zeroed everything behind it.
    std::memcpy(buffer, m_Text.c_str(), (m_Text.size() + 1) * sizeof(WCHAR));
    buffer[size - 1] = 0;
    m_pSideBuffer = buffer;
    m_SideBufferSize = size;
    return buffer;
}

// Here the requested size wins over the text length: "abcdef" with size 4 gives "abc" plus
// terminator, and a size of 0 or less gives a single NUL. The string's own text stays uncut until
// ReleaseBuffer. The pointer dies with the next buffer request, the release or the string.
WCHAR* CZQStringW::GetBufferSetLength(int32 size)
{
    FreeSideBuffer();
    const int32 total = size < 1 ? 1 : size;
    WCHAR* buffer = static_cast<WCHAR*>(std::calloc(static_cast<size_t>(total), sizeof(WCHAR)));
    if (buffer == nullptr)
    {
        std::abort();
    }
    const size_t room = static_cast<size_t>(total - 1);
    const size_t copy = m_Text.size() < room ? m_Text.size() : room;
    std::memcpy(buffer, m_Text.data(), copy * sizeof(WCHAR));
    buffer[total - 1] = 0;
    m_pSideBuffer = buffer;
    m_SideBufferSize = total;
    return buffer;
}

void CZQStringW::ReleaseBuffer(int32 newLength)
{
    if (m_pSideBuffer == nullptr)
    {
        return;
    }
    // The caller may have filled the last unit, and the assignment below reads up to a NUL.
    // Forcing one here keeps that read inside the block and limits the text to size - 1 units.
    m_pSideBuffer[m_SideBufferSize - 1] = 0;
    m_Text.assign(m_pSideBuffer);
    // newLength can only shorten: with "abc" in the buffer, 2 gives "ab", while 10 or -1 leaves
    // "abc".
    if (newLength >= 0 && newLength < GetLength())
    {
        m_Text.resize(static_cast<size_t>(newLength));
    }
    FreeSideBuffer();
}

int32 CZQStringW::MemoryUsage() const
{
    // The factor 2 is the byte size of a unit. A capacity of 7 without a side buffer gives 2 * (8
    // + 0) + 46 = 62.
    return 2 * (static_cast<int32>(m_Text.capacity() + 1) + m_SideBufferSize) + 46;
}

bool CZQStringW::ToUInt(uint32& value) const
{
    return Platform::ParseUInt32(m_Text.c_str(), value, nullptr, 10);
}

const CZQStringW& CZQStringW::GetWhiteSpace()
{
    // Built on the first call, so it is also usable while other static objects are being
    // initialised. The reference stays valid until static destruction, and the trim methods take
    // their set from it.
    static const CZQStringW s_WhiteSpace(u" \t\r\n");
    return s_WhiteSpace;
}

const CZQStringW& CZQStringW::GetEmpty()
{
    static const CZQStringW s_Empty;
    return s_Empty;
}

// Built on +=, so both operands are cut at their first NUL. The overload that takes a pointer on
// the right keeps the whole left text instead.
CZQStringW operator+(const CZQStringW& a, const CZQStringW& b)
{
    CZQStringW result(a);
    result += b;
    return result;
}

CZQStringW operator+(const CZQStringW& a, const WCHAR* b)
{
    CZQStringW result(a);
    result += b;
    return result;
}

CZQStringW operator+(const WCHAR* a, const CZQStringW& b)
{
    // A null left operand becomes an empty string here, so the result is just b up to its first
    // NUL.
    CZQStringW result(a);
    result += b;
    return result;
}

CZQStringW operator+(const CZQStringW& a, WCHAR b)
{
    CZQStringW result(a);
    result += b;
    return result;
}
