/*
 * Implements a narrow string around one std::string, m_Text, which the editing, searching,
 * comparing and formatting methods work on, many through the shared ZQStringDetail algorithms.
 * Wide text is converted to Latin-1 on construction. Direct writing goes through a separate side
 * buffer: GetBuffer or GetBufferSetLength hands out a copy of the text, and ReleaseBuffer brings
 * it back into m_Text. Between those calls the other methods still see the old text. Null C
 * strings are accepted by the constructors, assignment and appending, and count as empty there.
 */
#include "engine/base/ZQString.h"

#include "engine/base/ZQStringAlgorithms.h"
#include "platform/WideString.h"

#include <cstdlib>
#include <cstring>

using namespace ZQStringDetail;

namespace
{

const int32 kFormatBufferSize = 4096;

// Folds ASCII letters and the three Latin-1 umlauts 0xC4, 0xD6 and 0xDC; other accented letters,
// such as 0xC9, come back unchanged. The parameter is unsigned because a plain char may be
// negative and would then miss these cases.
unsigned char FoldLower(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
    {
        return static_cast<unsigned char>(c + ('a' - 'A'));
    }
    switch (c)
    {
    case 0xC4: return 0xE4;
    case 0xD6: return 0xF6;
    case 0xDC: return 0xFC;
    default: return c;
    }
}

// Mirrors FoldLower for the same letters. The sharp s, 0xDF, has no single-byte capital in Latin-1
// and stays as it is.
unsigned char FoldUpper(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
    {
        return static_cast<unsigned char>(c - ('a' - 'A'));
    }
    switch (c)
    {
    case 0xE4: return 0xC4;
    case 0xF6: return 0xD6;
    case 0xFC: return 0xDC;
    default: return c;
    }
}

int32 CompareNoCaseNarrow(const std::string& text, const char* other, size_t otherLength)
{
    // Differences order as signed bytes, so 0x80 and up sort before ASCII.
    return CompareFolded<char>(
        text, other, otherLength, [](char c) { return FoldLower(static_cast<unsigned char>(c)); },
        [](unsigned char c) { return static_cast<int>(static_cast<signed char>(c)); });
}

} // namespace

CZQString::CZQString() = default;

CZQString::CZQString(const char* text)
{
    if (text != nullptr)
    {
        m_Text.assign(text);
    }
}

// Takes exactly len bytes, so embedded NULs are kept and text must have that many readable bytes.
// The constructor without a length stops at the first NUL.
CZQString::CZQString(const char* text, int32 len)
{
    if (text != nullptr && len > 0)
    {
        m_Text.assign(text, static_cast<size_t>(len));
    }
}

CZQString::CZQString(const WCHAR* text) : m_Text(Platform::WideToLatin1(text)) {}

CZQString::CZQString(const CZQStringW& text) : m_Text(Platform::WideToLatin1(text.GetString())) {}

// A NUL character gives a string of length one, not an empty one.
CZQString::CZQString(char c) : m_Text(1, c) {}

// Only the text is copied. A side buffer open in other stays there, and what was written to it is
// not part of the copy until other releases it.
CZQString::CZQString(const CZQString& other) : m_Text(other.m_Text) {}

CZQString::CZQString(CZQString&& other) noexcept : m_Text(std::move(other.m_Text))
{
    // A moved-from std::string is valid but has unspecified contents; clearing it guarantees that
    // the source is empty.
    other.m_Text.clear();
}

CZQString::~CZQString()
{
    FreeSideBuffer();
}

// An open side buffer of this string survives the assignment, and a later ReleaseBuffer replaces
// the assigned text with that buffer's contents.
CZQString& CZQString::operator=(const CZQString& other)
{
    if (this != &other)
    {
        m_Text = other.m_Text;
    }
    return *this;
}

CZQString& CZQString::operator=(CZQString&& other) noexcept
{
    if (this != &other)
    {
        m_Text = std::move(other.m_Text);
        other.m_Text.clear();
    }
    return *this;
}

CZQString& CZQString::operator=(const char* text)
{
    if (text == nullptr)
    {
        m_Text.clear();
    }
    else
    {
        // assign() copes with a text that points into this string.
        m_Text.assign(text);
    }
    return *this;
}

// The position is not checked and must lie between 0 and the length; reading at the length gives
// the terminator.
char CZQString::GetAt(int32 pos) const
{
    return m_Text[static_cast<size_t>(pos)];
}

void CZQString::SetAt(int32 pos, char c)
{
    m_Text[static_cast<size_t>(pos)] = c;
}

CZQString& CZQString::AppendChar(char c)
{
    m_Text.push_back(c);
    return *this;
}

CZQString& CZQString::AppendChars(const char* text)
{
    if (text != nullptr)
    {
        m_Text.append(text);
    }
    return *this;
}

CZQString& CZQString::AppendChars(const CZQString& text)
{
    m_Text.append(text.m_Text);
    return *this;
}

CZQString CZQString::Concat(const char* text) const
{
    CZQString result(*this);
    result.AppendChars(text);
    return result;
}

CZQString CZQString::Concat(const CZQString& text) const
{
    CZQString result(*this);
    result.AppendChars(text);
    return result;
}

CZQString CZQString::ConcatCharString(char c, const CZQString& text)
{
    CZQString result(c);
    result.AppendChars(text);
    return result;
}

void CZQString::AssignChar(char c)
{
    m_Text.assign(1, c);
}

int32 CZQString::Compare(const char* text) const
{
    return CompareExact<char>(m_Text, text, Length(text));
}

int32 CZQString::Compare(const CZQString& other) const
{
    // Compares the full stored lengths, embedded NULs included. std::string orders bytes as
    // unsigned, whereas CompareNoCaseNarrow orders them as signed, so the two can sort umlauts
    // differently against ASCII.
    return Sign<char>(m_Text.compare(other.m_Text));
}

int32 CZQString::CompareNoCase(const char* text) const
{
    return CompareNoCaseNarrow(m_Text, text, Length(text));
}

int32 CZQString::CompareNoCaseStr(const CZQString& other) const
{
    return CompareNoCaseNarrow(m_Text, other.m_Text.c_str(), other.m_Text.size());
}

// Each byte folds to exactly one byte, so the length stays the same and the text can be changed in
// place.
CZQString& CZQString::MakeLower()
{
    for (char& c : m_Text)
    {
        c = static_cast<char>(FoldLower(static_cast<unsigned char>(c)));
    }
    return *this;
}

CZQString& CZQString::MakeUpper()
{
    for (char& c : m_Text)
    {
        c = static_cast<char>(FoldUpper(static_cast<unsigned char>(c)));
    }
    return *this;
}

CZQString& CZQString::Reverse()
{
    ZQStringDetail::Reverse(m_Text);
    return *this;
}

CZQString& CZQString::Rot13()
{
    ZQStringDetail::Rot13(m_Text);
    return *this;
}

int32 CZQString::Find(const char* text, int32 start) const
{
    return ZQStringDetail::Find(m_Text, text, Length(text), start);
}

int32 CZQString::Find(const CZQString& text, int32 start) const
{
    return ZQStringDetail::Find(m_Text, text.m_Text.c_str(), text.m_Text.size(), start);
}

int32 CZQString::FindChar(char c, int32 start) const
{
    return ZQStringDetail::FindChar(m_Text, c, start);
}

int32 CZQString::FindOneOf(const char* set, int32 start) const
{
    // The last argument is the only difference from FindFirstNotOf: true looks for a member of the
    // set, false for a character outside it.
    return ZQStringDetail::FindOneOf(m_Text, set, start, true);
}

int32 CZQString::FindFirstNotOf(const char* set, int32 start) const
{
    return ZQStringDetail::FindOneOf(m_Text, set, start, false);
}

int32 CZQString::FindLastNotOf(const char* set, int32 start) const
{
    return FindLast(m_Text, start, [set](char c) { return !InSet(c, set); });
}

int32 CZQString::ReverseFind(char c, int32 start) const
{
    return FindLast(m_Text, start, [c](char x) { return x == c; });
}

int32 CZQString::Insert(int32 pos, const char* text)
{
    // A text inside this string must survive the insertion, so copy it first.
    const std::string copy = text != nullptr ? std::string(text) : std::string();
    ZQStringDetail::Insert(m_Text, pos, copy.c_str(), copy.size());
    // Insert and Delete return the length after the edit, not a position or a count of characters.
    return GetLength();
}

int32 CZQString::Insert(int32 pos, const CZQString& text)
{
    // The copy keeps the source stable when a string is inserted into itself.
    const std::string copy = text.m_Text;
    ZQStringDetail::Insert(m_Text, pos, copy.c_str(), copy.size());
    return GetLength();
}

int32 CZQString::Delete(int32 pos, int32 count)
{
    ZQStringDetail::Delete(m_Text, pos, count);
    return GetLength();
}

// Returns how many characters went, taken from the change in length: removing 'a' from "banana"
// leaves "bnn" and returns 3.
int32 CZQString::Remove(char c)
{
    const size_t before = m_Text.size();
    std::erase(m_Text, c);
    return static_cast<int32>(before - m_Text.size());
}

int32 CZQString::Replace(const char* oldText, const char* newText)
{
    // Both texts may point into this string; work on copies.
    const std::string oldCopy = oldText != nullptr ? std::string(oldText) : std::string();
    const std::string newCopy = newText != nullptr ? std::string(newText) : std::string();
    return ZQStringDetail::Replace(m_Text, oldCopy.c_str(), newCopy.c_str());
}

int32 CZQString::ReplaceChar(char oldChar, char newChar)
{
    return ZQStringDetail::ReplaceChar(m_Text, oldChar, newChar);
}

void CZQString::Empty()
{
    m_Text.clear();
}

CZQString CZQString::Mid(int32 pos) const
{
    const std::string part = MidToEnd(m_Text, pos);
    // Passing pointer and size keeps embedded NULs that a plain C string conversion would cut off;
    // Left, Right, MidCount and Tokenize do the same.
    return CZQString(part.data(), static_cast<int32>(part.size()));
}

CZQString CZQString::MidCount(int32 pos, int32 count) const
{
    const std::string part = ZQStringDetail::MidCount(m_Text, pos, count);
    return CZQString(part.data(), static_cast<int32>(part.size()));
}

CZQString CZQString::Left(int32 n) const
{
    const std::string part = ZQStringDetail::Left(m_Text, n);
    return CZQString(part.data(), static_cast<int32>(part.size()));
}

CZQString CZQString::Right(int32 n) const
{
    const std::string part = ZQStringDetail::Right(m_Text, n);
    return CZQString(part.data(), static_cast<int32>(part.size()));
}

CZQString CZQString::Tokenize(const char* set, int32& pos) const
{
    const std::string token = ZQStringDetail::Tokenize(m_Text, set, pos);
    return CZQString(token.data(), static_cast<int32>(token.size()));
}

// Appends the pieces to out without clearing it first. Empty pieces are dropped: ",a,,b" split at
// "," adds just "a" and "b".
void CZQString::Split(const char* delimiters, std::vector<CZQString>& out) const
{
    size_t start = 0;
    for (size_t i = 0; i <= m_Text.size(); ++i)
    {
        // The loop runs one step past the last character so that the end closes the final piece;
        // the size test comes first and keeps that step from looking up a delimiter.
        if (i == m_Text.size() || InSet(m_Text[i], delimiters))
        {
            if (i > start)
            {
                out.emplace_back(m_Text.data() + start, static_cast<int32>(i - start));
            }
            start = i + 1;
        }
    }
}

CZQString& CZQString::Trim()
{
    return TrimSet(GetWhiteSpace().GetString());
}

CZQString& CZQString::TrimLeftWhitespace()
{
    return TrimLeft(GetWhiteSpace().GetString());
}

CZQString& CZQString::TrimRightWhitespace()
{
    return TrimRight(GetWhiteSpace().GetString());
}

CZQString& CZQString::TrimSet(const char* set)
{
    TrimLeft(set);
    return TrimRight(set);
}

CZQString& CZQString::TrimLeft(const char* set)
{
    // The set may point into this string, whose characters move during the trim, so a copy is
    // used. A null set becomes an empty one.
    const std::string copy = set != nullptr ? std::string(set) : std::string();
    ZQStringDetail::TrimLeft(m_Text, copy.c_str());
    return *this;
}

CZQString& CZQString::TrimRight(const char* set)
{
    const std::string copy = set != nullptr ? std::string(set) : std::string();
    ZQStringDetail::TrimRight(m_Text, copy.c_str());
    return *this;
}

void CZQString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// Formats into a local buffer first, so arguments may point into this string's own text. The
// result holds at most 4095 characters, and a negative return from the formatter leaves the string
// empty. args is used up by the call.
void CZQString::FormatV(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    if (Platform::FormatNarrowV(buffer, sizeof(buffer), format, args) < 0)
    {
        buffer[0] = '\0';
    }
    buffer[kFormatBufferSize - 1] = '\0';
    m_Text.assign(buffer);
}

// Writes "label MM:SS", or "label HH:MM:SS" from one hour on. Fractions of a second are cut off
// and negative durations count as zero. A null label still leaves the space in front of the
// digits.
void CZQString::FormatDuration(const char* label, int64 milliseconds)
{
    const int64 ms = milliseconds < 0 ? 0 : milliseconds;
    const long long seconds = ms / 1000;
    const long long hours = seconds / 3600;
    // These are total minutes, reduced by % 60 only when printed. For 3725000 ms, seconds is 3725,
    // hours 1, minutes 62 and restSeconds 3725 - 3720 = 5, which prints 01:02:05.
    const long long minutes = seconds / 60;
    const long long restSeconds = seconds - minutes * 60;
    const char* name = label != nullptr ? label : "";
    if (hours == 0)
    {
        Format("%s %02lld:%02lld", name, minutes % 60, restSeconds);
    }
    else
    {
        Format("%s %02lld:%02lld:%02lld", name, hours, minutes % 60, restSeconds);
    }
}

// Ends the life of every pointer handed out for this buffer. Resetting the fields makes a repeated
// call harmless, as free accepts null.
void CZQString::FreeSideBuffer()
{
    std::free(m_pSideBuffer);
    m_pSideBuffer = nullptr;
    m_SideBufferSize = 0;
}

// minSize counts the terminator: a request for 10 leaves room for 9 characters. The buffer is
// never smaller than the present text needs, so "abc" with minSize 2 still gets 4 bytes.
char* CZQString::GetBuffer(int32 minSize)
{
    if (m_pSideBuffer != nullptr)
    {
        // A buffer that is still open is committed first, so its edits carry over into the new
        // one; the earlier pointer is invalid afterwards.
        ReleaseBuffer(-1);
    }
    const int32 size = minSize > GetLength() + 1 ? minSize : GetLength() + 1;
    // Zero-filled, so a caller that writes nothing reads back the old text.
    char* buffer = static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
    if (buffer == nullptr)
    {
        std::abort();
    }
    std::memcpy(buffer, m_Text.data(), m_Text.size());
    buffer[size - 1] = '\0';
    m_pSideBuffer = buffer;
    m_SideBufferSize = size;
    return buffer;
}

// Unlike GetBuffer, this may shorten the text, because size is taken as given and includes the
// terminator. "hello" with size 3 copies "hel", then the terminator replaces the last byte and
// leaves "he".
char* CZQString::GetBufferSetLength(int32 size)
{
    if (m_pSideBuffer != nullptr)
    {
        ReleaseBuffer(-1);
    }
    // The last character is always the terminator, so at least one is needed.
    const int32 total = size < 1 ? 1 : size;
    char* buffer = static_cast<char*>(std::calloc(static_cast<size_t>(total), 1));
    if (buffer == nullptr)
    {
        std::abort();
    }
    const size_t copy = m_Text.size() < static_cast<size_t>(total) ? m_Text.size() : static_cast<size_t>(total);
    std::memcpy(buffer, m_Text.data(), copy);
    buffer[total - 1] = '\0';
    m_pSideBuffer = buffer;
    m_SideBufferSize = total;
    return buffer;
}

// Takes the text up to the first NUL; newLength can only shorten it further. With "abcdef" in the
// buffer, 4 gives "abcd", while 10 or -1 keeps all six characters. Without an open buffer nothing
// happens, whatever newLength is.
void CZQString::ReleaseBuffer(int32 newLength)
{
    if (m_pSideBuffer == nullptr)
    {
        return;
    }
    // The caller may have overwritten the last byte; restoring the terminator keeps the assign
    // below inside the buffer.
    m_pSideBuffer[m_SideBufferSize - 1] = '\0';
    m_Text.assign(m_pSideBuffer);
    if (newLength >= 0 && newLength < GetLength())
    {
        m_Text.resize(static_cast<size_t>(newLength));
    }
    FreeSideBuffer();
}

int32 CZQString::MemoryUsage() const
{
    // Counts the reserved capacity rather than the length, and includes an open side buffer.
    return static_cast<int32>(m_Text.capacity() + 1) + m_SideBufferSize + 31;
}

const CZQString& CZQString::GetWhiteSpace()
{
    // Built on the first call, so it is also ready for code that runs during static
    // initialisation.
    static const CZQString s_WhiteSpace(" \t\r\n");
    return s_WhiteSpace;
}

const CZQString& CZQString::GetEmpty()
{
    static const CZQString s_Empty;
    return s_Empty;
}

CZQString operator+(const CZQString& a, const CZQString& b)
{
    return a.Concat(b);
}

CZQString operator+(const CZQString& a, const char* b)
{
    return a.Concat(b);
}

CZQString operator+(const char* a, const CZQString& b)
{
    // A null a becomes an empty string here, so the result is just b.
    CZQString result(a);
    result.AppendChars(b);
    return result;
}

CZQString operator+(const CZQString& a, char b)
{
    CZQString result(a);
    result.AppendChar(b);
    return result;
}

CZQString operator+(char a, const CZQString& b)
{
    return CZQString::ConcatCharString(a, b);
}
