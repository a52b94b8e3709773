#pragma once
// The engine's two text classes. CZQString holds 8-bit text in the game's
// Latin-1 compatible code page (file names, element names, keys, log lines);
// CZQStringW holds UTF-16 text (GUI and localised strings).
//
// Why they look the way they do:
// - Both wrap a standard string for storage (short texts stay inside the
//   object), so value semantics, copying and growth are the library's.
// - Case folding, trimming, tokenizing and the 4095-character format limit are
//   shared rules of the whole engine, so they are implemented here exactly and
//   independently of the user's locale.
// - The side buffer of GetBuffer/ReleaseBuffer is a separate allocation, not a
//   view into the text: a caller writes a NUL-terminated text into it and
//   ReleaseBuffer takes it over. Until then the text itself is unchanged.
// - The narrow and wide classes do not share every operation name; each keeps
//   the names its callers use (e.g. narrow Mid(pos) versus wide MidToEnd(pos)).
// - Conversions between the widths are Latin-1: byte b <-> U+00b, wide to
//   narrow keeps the low 8 bits.

#include "platform/PlatformTypes.h"

#include <cstdarg>
#include <string>
#include <vector>

class CZQStringW;

class CZQString
{
public:
    CZQString();
    // A null pointer gives the empty text.
    CZQString(const char* text);
    // Copies exactly len characters (embedded NULs included); null or len <= 0 gives the empty text.
    CZQString(const char* text, int32 len);
    // Narrows each UTF-16 unit to its low 8 bits, up to the (first) NUL.
    explicit CZQString(const WCHAR* text);
    explicit CZQString(const CZQStringW& text);
    explicit CZQString(char c);
    CZQString(const CZQString& other);
    CZQString(CZQString&& other) noexcept;
    // Frees a pending side buffer (its content is dropped).
    ~CZQString();

    // Assignment replaces the text only; a pending side buffer stays with its string.
    CZQString& operator=(const CZQString& other);
    CZQString& operator=(CZQString&& other) noexcept;
    CZQString& operator=(const char* text);

    // --- access -----------------------------------------------------------
    int32 GetLength() const { return static_cast<int32>(m_Text.size()); }
    // Length plus one (room for the terminator).
    int32 GetLengthWithTerminator() const { return GetLength() + 1; }
    bool IsEmpty() const { return m_Text.empty(); }
    // Always NUL-terminated; valid until the string changes.
    const char* GetString() const { return m_Text.c_str(); }
    operator const char*() const { return m_Text.c_str(); }
    // Position must be 0 <= pos < length.
    char GetAt(int32 pos) const;
    void SetAt(int32 pos, char c);

    // --- append / concatenate ---------------------------------------------
    CZQString& AppendChar(char c);
    // Appends a NUL-terminated text (null appends nothing).
    CZQString& AppendChars(const char* text);
    CZQString& AppendChars(const CZQString& text);
    CZQString& operator+=(char c) { return AppendChar(c); }
    CZQString& operator+=(const char* text) { return AppendChars(text); }
    CZQString& operator+=(const CZQString& text) { return AppendChars(text); }
    // New string: this text followed by the given one.
    CZQString Concat(const char* text) const;
    CZQString Concat(const CZQString& text) const;
    // New string: one character followed by a string.
    static CZQString ConcatCharString(char c, const CZQString& text);
    // The text becomes exactly one character.
    void AssignChar(char c);

    // --- comparison ---------------------------------------------------------
    // Exact order: bytes as unsigned values, then the shorter text first. -1, 0 or 1.
    int32 Compare(const char* text) const;
    int32 Compare(const CZQString& other) const;
    // Folds A-Z and the umlauts Ä Ö Ü to lower case; differing bytes compare
    // as signed 8-bit values (bytes from 0x80 order first). -1, 0 or 1.
    int32 CompareNoCase(const char* text) const;
    int32 CompareNoCaseStr(const CZQString& other) const;

    friend bool operator==(const CZQString& a, const CZQString& b) { return a.m_Text == b.m_Text; }
    friend bool operator==(const CZQString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator<(const CZQString& a, const CZQString& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CZQString& a, const char* b) { return a.Compare(b) < 0; }
    friend bool operator<(const char* a, const CZQString& b) { return b.Compare(a) > 0; }

    // --- case and character transforms (in place) ---------------------------
    // A-Z -> a-z and 0xC4/0xD6/0xDC -> 0xE4/0xF6/0xFC; nothing else.
    CZQString& MakeLower();
    // a-z -> A-Z and 0xE4/0xF6/0xFC -> 0xC4/0xD6/0xDC; nothing else.
    CZQString& MakeUpper();
    CZQString& Reverse();
    // ASCII letters only, each wrapping within its own case.
    CZQString& Rot13();

    // --- search (positions 0-based; -1 = not found) ---------------------------
    int32 Find(const char* text, int32 start = 0) const;
    int32 Find(const CZQString& text, int32 start = 0) const;
    int32 FindChar(char c, int32 start = 0) const;
    // First character at or after start that belongs to the set.
    int32 FindOneOf(const char* set, int32 start = 0) const;
    // First character at or after start that is not in the set.
    int32 FindFirstNotOf(const char* set, int32 start = 0) const;
    // Last character at or before start that is not in the set (-1 = from the end).
    int32 FindLastNotOf(const char* set, int32 start = -1) const;
    // Last occurrence of c at or before start (-1 = from the end).
    int32 ReverseFind(char c, int32 start = -1) const;

    // --- edit -----------------------------------------------------------------
    // Inserts before pos (0 <= pos <= length); returns the new length.
    int32 Insert(int32 pos, const char* text);
    int32 Insert(int32 pos, const CZQString& text);
    // Removes count characters from pos, clamped to the end; returns the new length.
    int32 Delete(int32 pos, int32 count = 1);
    // Removes every occurrence of c; returns how many.
    int32 Remove(char c);
    // Replaces every occurrence of oldText by newText, searching on after each
    // inserted text; returns how many. An empty oldText replaces nothing.
    int32 Replace(const char* oldText, const char* newText);
    int32 ReplaceChar(char oldChar, char newChar);
    // Makes the text empty and keeps the storage.
    void Empty();

    // --- substrings -------------------------------------------------------
    // From pos to the end; pos <= 0 gives the whole text.
    CZQString Mid(int32 pos) const;
    // At most count characters from pos.
    CZQString MidCount(int32 pos, int32 count) const;
    // First min(n, length) characters; negative n gives the whole text.
    CZQString Left(int32 n) const;
    // Last min(n, length) characters.
    CZQString Right(int32 n) const;
    // Next token from pos up to the first character of the set. pos moves past
    // the delimiter run that follows, or becomes -1 after the last token; a
    // negative pos gives an empty token and stays unchanged.
    CZQString Tokenize(const char* set, int32& pos) const;
    // Appends the non-empty pieces between any of the delimiter characters.
    void Split(const char* delimiters, std::vector<CZQString>& out) const;

    // --- trimming (white space is exactly " \t\r\n") ------------------------
    CZQString& Trim();
    CZQString& TrimLeftWhitespace();
    CZQString& TrimRightWhitespace();
    CZQString& TrimSet(const char* set);
    CZQString& TrimLeft(const char* set);
    CZQString& TrimRight(const char* set);

    // --- formatting (C locale; output cut at 4095 characters) ---------------
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    // "label mm:ss", or "label hh:mm:ss" from one hour on; negative counts as 0.
    void FormatDuration(const char* label, int64 milliseconds);

    // --- side buffer ----------------------------------------------------------
    // Hands out a writable buffer of max(minSize, length + 1) characters that
    // starts with the current text. A pending buffer is taken over first.
    char* GetBuffer(int32 minSize);
    // Hands out a buffer of exactly size characters (at least 1) holding the
    // text cut to size - 1 characters.
    char* GetBufferSetLength(int32 size);
    // Takes the side buffer's text up to its first NUL, cut to newLength when
    // that is not -1 and shorter; frees the buffer. No-op without a buffer.
    void ReleaseBuffer(int32 newLength = -1);

    // Estimated bytes held: reserved characters with terminator, side buffer, 31.
    int32 MemoryUsage() const;

    // Shared constants: " \t\r\n" and the empty text.
    static const CZQString& GetWhiteSpace();
    static const CZQString& GetEmpty();

private:
    void FreeSideBuffer();

    std::string m_Text;
    char* m_pSideBuffer = nullptr;
    int32 m_SideBufferSize = 0;
};

CZQString operator+(const CZQString& a, const CZQString& b);
CZQString operator+(const CZQString& a, const char* b);
CZQString operator+(const char* a, const CZQString& b);
CZQString operator+(const CZQString& a, char b);
CZQString operator+(char a, const CZQString& b);

class CZQStringW
{
public:
    CZQStringW();
    // A null pointer gives the empty text.
    CZQStringW(const WCHAR* text);
    // Copies exactly len units (embedded NULs included); null or len <= 0 gives the empty text.
    CZQStringW(const WCHAR* text, int32 len);
    // Widens each byte b to U+00b, up to the (first) NUL.
    explicit CZQStringW(const char* text);
    explicit CZQStringW(const CZQString& text);
    explicit CZQStringW(WCHAR c);
    CZQStringW(const CZQStringW& other);
    CZQStringW(CZQStringW&& other) noexcept;
    ~CZQStringW();

    // Copies the other's whole text; self-assignment changes nothing. A
    // pending side buffer stays with its string.
    CZQStringW& operator=(const CZQStringW& other);
    CZQStringW& operator=(CZQStringW&& other) noexcept;
    CZQStringW& operator=(const WCHAR* text);

    // --- access -----------------------------------------------------------
    int32 GetLength() const { return static_cast<int32>(m_Text.size()); }
    int32 GetLengthWithTerminator() const { return GetLength() + 1; }
    bool IsEmpty() const { return m_Text.empty(); }
    const WCHAR* GetString() const { return m_Text.c_str(); }
    operator const WCHAR*() const { return m_Text.c_str(); }
    // Position must be 0 <= pos < length.
    WCHAR GetAt(int32 pos) const;
    void SetAt(int32 pos, WCHAR c);

    // --- append -----------------------------------------------------------
    CZQStringW& operator+=(WCHAR c);
    CZQStringW& operator+=(const WCHAR* text);
    // Own text up to its first NUL followed by the other's text up to its first NUL.
    CZQStringW& operator+=(const CZQStringW& text);
    void AssignChar(WCHAR c);

    // --- comparison ---------------------------------------------------------
    // Exact order: units as unsigned values, then the shorter text first. -1, 0 or 1.
    int32 Compare(const WCHAR* text) const;
    int32 Compare(const CZQStringW& other) const;
    // Folds only ASCII A-Z; units compare as unsigned 16-bit values. -1, 0 or 1.
    int32 CompareNoCaseChars(const WCHAR* text) const;
    int32 CompareNoCase(const CZQStringW& other) const;

    friend bool operator==(const CZQStringW& a, const CZQStringW& b) { return a.m_Text == b.m_Text; }
    friend bool operator==(const CZQStringW& a, const WCHAR* b) { return a.Compare(b) == 0; }
    friend bool operator<(const CZQStringW& a, const CZQStringW& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CZQStringW& a, const WCHAR* b) { return a.Compare(b) < 0; }
    friend bool operator<(const WCHAR* a, const CZQStringW& b) { return b.Compare(a) > 0; }

    // --- transforms (in place; ASCII letters only) --------------------------
    CZQStringW& MakeLower();
    CZQStringW& MakeUpper();
    CZQStringW& Reverse();
    CZQStringW& Rot13();

    // --- search -----------------------------------------------------------
    int32 Find(const WCHAR* text, int32 start = 0) const;
    int32 Find(const CZQStringW& text, int32 start = 0) const;
    int32 FindChar(WCHAR c, int32 start = 0) const;
    int32 FindOneOf(const WCHAR* set, int32 start = 0) const;
    int32 FindFirstNotOf(const WCHAR* set, int32 start = 0) const;
    int32 FindLastNotOf(const WCHAR* set, int32 start = -1) const;

    // --- edit -----------------------------------------------------------------
    int32 Insert(int32 pos, const WCHAR* text);
    int32 Insert(int32 pos, const CZQStringW& text);
    int32 Delete(int32 pos, int32 count = 1);
    int32 Replace(const WCHAR* oldText, const WCHAR* newText);
    int32 ReplaceChar(WCHAR oldChar, WCHAR newChar);
    void Empty();

    // --- substrings -------------------------------------------------------
    // From pos to the end; pos <= 0 gives the whole text.
    CZQStringW MidToEnd(int32 pos) const;
    // At most count characters from pos.
    CZQStringW Mid(int32 pos, int32 count) const;
    CZQStringW Left(int32 n) const;
    CZQStringW Right(int32 n) const;
    CZQStringW Tokenize(const WCHAR* set, int32& pos) const;

    // --- trimming ---------------------------------------------------------
    CZQStringW& Trim();
    CZQStringW& TrimLeftWhitespace();
    CZQStringW& TrimRightWhitespace();
    CZQStringW& TrimSet(const WCHAR* set);
    CZQStringW& TrimLeft(const WCHAR* set);
    CZQStringW& TrimRight(const WCHAR* set);

    // --- formatting ---------------------------------------------------------
    // Wide printf conventions: %s/%ls wide text, %S/%hs narrow text, %c wide
    // char, %C narrow char; numbers in the C locale; cut at 4095 characters.
    void Format(const WCHAR* format, ...);
    void FormatV(const WCHAR* format, va_list args);

    // --- side buffer ----------------------------------------------------------
    // A pending side buffer is freed and its content dropped first.
    WCHAR* GetBuffer(int32 minSize);
    WCHAR* GetBufferSetLength(int32 size);
    void ReleaseBuffer(int32 newLength = -1);

    // Estimated bytes held: 2 * (reserved units with terminator + side buffer) + 46.
    int32 MemoryUsage() const;

    // Reads an unsigned decimal number (leading white space skipped, trailing
    // text ignored). On failure returns false and leaves value unchanged.
    bool ToUInt(uint32& value) const;

    static const CZQStringW& GetWhiteSpace();
    static const CZQStringW& GetEmpty();

private:
    void FreeSideBuffer();

    std::u16string m_Text;
    WCHAR* m_pSideBuffer = nullptr;
    int32 m_SideBufferSize = 0;
};

CZQStringW operator+(const CZQStringW& a, const CZQStringW& b);
CZQStringW operator+(const CZQStringW& a, const WCHAR* b);
CZQStringW operator+(const WCHAR* a, const CZQStringW& b);
CZQStringW operator+(const CZQStringW& a, WCHAR b);
