/*
 * Searches, compares, cuts and edits a std::basic_string through function templates that keep no
 * state of their own. Queries return a position, an order or a new string, while edits change the
 * passed string in place. Positions are int32 with -1 for "not found", and negative input is dealt
 * with before a value becomes a size_t. The set-based operations all rest on InSet: FindOneOf
 * drives tokenizing and left trimming, FindLast drives right trimming.
 */
#pragma once
// Rules shared by the narrow and the wide engine string, written once over
// the character type. Only ZQString.cpp and ZQStringW.cpp include this.

#include "platform/PlatformTypes.h"

#include <string>

namespace ZQStringDetail
{

template <class TChar>
using TText = std::basic_string<TChar>;

// Folds the library's npos into the engine's -1, so callers can test for a negative value.
template <class TChar>
int32 ToPos(size_t pos)
{
    return pos == TText<TChar>::npos ? -1 : static_cast<int32>(pos);
}

// NUL never belongs to a set; a null set is empty.
template <class TChar>
bool InSet(TChar c, const TChar* set)
{
    // Because NUL is rejected here, an embedded NUL is never a delimiter and stops trimming like
    // an ordinary character.
    if (set == nullptr || c == 0)
    {
        return false;
    }
    for (const TChar* p = set; *p != 0; ++p)
    {
        if (*p == c)
        {
            return true;
        }
    }
    return false;
}

// Null counts as length 0, which lets the comparison functions treat a null pointer as the empty
// text.
template <class TChar>
size_t Length(const TChar* text)
{
    return text == nullptr ? 0 : std::char_traits<TChar>::length(text);
}

// The library's compare promises just the sign of its result, so it is reduced to -1, 0 or 1.
template <class TChar>
int32 Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Exact order: unsigned characters, then the shorter first.
template <class TChar>
int32 CompareExact(const TText<TChar>& text, const TChar* other, size_t otherLength)
{
    // The library must not receive a null pointer even for zero characters, so the text's own
    // pointer stands in with length 0. Against null, an empty text gives 0 and a non-empty one
    // gives 1.
    return Sign<TChar>(text.compare(0, text.size(), other == nullptr ? text.c_str() : other,
                                    other == nullptr ? 0 : otherLength));
}

// Folded comparison over the common part, then the lengths. TCompare maps a
// folded character to the value that orders it.
template <class TChar, class TFold, class TOrder>
int32 CompareFolded(const TText<TChar>& text, const TChar* other, size_t otherLength, TFold fold, TOrder order)
{
    // Limiting the loop to the shorter length also means that other is not read when otherLength
    // is 0, so it may then be null.
    const size_t common = text.size() < otherLength ? text.size() : otherLength;
    for (size_t i = 0; i < common; ++i)
    {
        const int a = order(fold(text[i]));
        const int b = order(fold(other[i]));
        if (a != b)
        {
            return a < b ? -1 : 1;
        }
    }
    // The common part is equal after folding, so the length decides: "ab" comes before "ABC".
    if (text.size() == otherLength)
    {
        return 0;
    }
    return text.size() < otherLength ? -1 : 1;
}

template <class TChar>
int32 Find(const TText<TChar>& text, const TChar* what, size_t whatLength, int32 start)
{
    if (what == nullptr)
    {
        return -1;
    }
    const size_t from = start < 0 ? 0 : static_cast<size_t>(start);
    // A start equal to the length is still allowed, so an empty search text is found there:
    // searching "abc" for "" from 3 gives 3, from 4 gives -1.
    if (from > text.size())
    {
        return -1;
    }
    return ToPos<TChar>(text.find(what, from, whatLength));
}

template <class TChar>
int32 FindChar(const TText<TChar>& text, TChar c, int32 start)
{
    const size_t from = start < 0 ? 0 : static_cast<size_t>(start);
    return from >= text.size() ? -1 : ToPos<TChar>(text.find(c, from));
}

// One scan serves both directions: wantInSet true finds the first delimiter, false the first
// character that is not one. With a null or empty set, false matches at start itself, if that is
// inside the text.
template <class TChar>
int32 FindOneOf(const TText<TChar>& text, const TChar* set, int32 start, bool wantInSet)
{
    for (size_t i = start < 0 ? 0 : static_cast<size_t>(start); i < text.size(); ++i)
    {
        if (InSet(text[i], set) == wantInSet)
        {
            return static_cast<int32>(i);
        }
    }
    return -1;
}

// Last position at or before start (-1 or beyond the end = from the end)
// whose character matches the predicate.
template <class TChar, class TPredicate>
int32 FindLast(const TText<TChar>& text, int32 start, TPredicate predicate)
{
    if (text.empty())
    {
        return -1;
    }
    size_t i = text.size() - 1;
    if (start >= 0 && static_cast<size_t>(start) < text.size())
    {
        i = static_cast<size_t>(start);
    }
    else if (start < -1)
    {
        return -1;
    }
    // The index is unsigned, so the test for 0 must come before the decrement; a condition such as
    // i >= 0 would never end the loop.
    for (;; --i)
    {
        if (predicate(text[i]))
        {
            return static_cast<int32>(i);
        }
        if (i == 0)
        {
            return -1;
        }
    }
}

template <class TChar>
void Insert(TText<TChar>& text, int32 pos, const TChar* what, size_t whatLength)
{
    if (what == nullptr || whatLength == 0)
    {
        return;
    }
    // Outside the contract: positions are clamped into the text.
    size_t at = pos < 0 ? 0 : static_cast<size_t>(pos);
    if (at > text.size())
    {
        at = text.size();
    }
    text.insert(at, what, whatLength);
}

template <class TChar>
void Delete(TText<TChar>& text, int32 pos, int32 count)
{
    if (count <= 0 || pos < 0 || static_cast<size_t>(pos) >= text.size())
    {
        return;
    }
    // erase clamps the count to the rest of the text, so a count that is too large removes
    // everything from pos on.
    text.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
}

template <class TChar>
int32 Replace(TText<TChar>& text, const TChar* oldText, const TChar* newText)
{
    const size_t oldLength = Length(oldText);
    if (oldLength == 0)
    {
        // Nothing to look for; an empty pattern would match without end.
        return 0;
    }
    const size_t newLength = Length(newText);
    int32 count = 0;
    size_t pos = text.find(oldText, 0, oldLength);
    while (pos != TText<TChar>::npos)
    {
        // A null newText means removal: oldText then merely supplies a valid pointer, of which
        // newLength 0 characters are used.
        text.replace(pos, oldLength, newText == nullptr ? oldText : newText, newLength);
        ++count;
        // Continuing behind the inserted text keeps a replacement that contains the pattern from
        // being matched again. Replacing "aa" by "a" in "aaa" gives "aa" with count 1, because the
        // next search starts at 1.
        pos = text.find(oldText, pos + newLength, oldLength);
    }
    return count;
}

template <class TChar>
int32 ReplaceChar(TText<TChar>& text, TChar oldChar, TChar newChar)
{
    int32 count = 0;
    for (TChar& c : text)
    {
        if (c == oldChar)
        {
            c = newChar;
            ++count;
        }
    }
    return count;
}

template <class TChar>
TText<TChar> MidToEnd(const TText<TChar>& text, int32 pos)
{
    if (pos <= 0)
    {
        return text;
    }
    if (static_cast<size_t>(pos) >= text.size())
    {
        return TText<TChar>();
    }
    return text.substr(static_cast<size_t>(pos));
}

template <class TChar>
TText<TChar> MidCount(const TText<TChar>& text, int32 pos, int32 count)
{
    // A negative pos moves to 0 without shortening count: pos -2 and count 3 on "abcd" give "abc".
    const size_t from = pos < 0 ? 0 : static_cast<size_t>(pos);
    if (count <= 0 || from >= text.size())
    {
        return TText<TChar>();
    }
    return text.substr(from, static_cast<size_t>(count));
}

template <class TChar>
TText<TChar> Left(const TText<TChar>& text, int32 n)
{
    // A negative n selects the whole text here, whereas Right returns an empty text for it.
    if (n < 0 || static_cast<size_t>(n) >= text.size())
    {
        return text;
    }
    return text.substr(0, static_cast<size_t>(n));
}

template <class TChar>
TText<TChar> Right(const TText<TChar>& text, int32 n)
{
    if (n <= 0)
    {
        return TText<TChar>();
    }
    if (static_cast<size_t>(n) >= text.size())
    {
        return text;
    }
    return text.substr(text.size() - static_cast<size_t>(n));
}

// The caller's pos carries the whole scan state: start at 0 and repeat until it is -1. For "a,,b"
// with set ",", the first call returns "a" and sets pos to 3, the second returns "b" and sets pos
// to -1. A leading delimiter yields one empty token, since runs are skipped only after a token.
template <class TChar>
TText<TChar> Tokenize(const TText<TChar>& text, const TChar* set, int32& pos)
{
    if (pos < 0)
    {
        return TText<TChar>();
    }
    const size_t from = static_cast<size_t>(pos);
    if (from >= text.size())
    {
        pos = -1;
        return TText<TChar>();
    }
    const int32 delimiter = FindOneOf(text, set, pos, true);
    if (delimiter < 0)
    {
        pos = -1;
        return text.substr(from);
    }
    TText<TChar> token = text.substr(from, static_cast<size_t>(delimiter) - from);
    // If nothing but delimiters follows, this search gives -1 and ends the scan, so "a," yields
    // "a" and no empty token after it.
    pos = FindOneOf(text, set, delimiter + 1, false);
    return token;
}

template <class TChar>
void TrimLeft(TText<TChar>& text, const TChar* set)
{
    const int32 first = FindOneOf(text, set, 0, false);
    // No character outside the set means that the text is empty or consists wholly of set
    // characters; either way nothing remains.
    if (first < 0)
    {
        text.clear();
    }
    else
    {
        text.erase(0, static_cast<size_t>(first));
    }
}

template <class TChar>
void TrimRight(TText<TChar>& text, const TChar* set)
{
    const int32 last = FindLast(text, -1, [set](TChar c) { return !InSet(c, set); });
    if (last < 0)
    {
        text.clear();
    }
    else
    {
        text.erase(static_cast<size_t>(last) + 1);
    }
}

template <class TChar>
void Reverse(TText<TChar>& text)
{
    // j is one past the right-hand partner, so an empty text needs no special case: 1 < 0 fails at
    // once. For "abc" the first and last characters are swapped, then 2 < 2 ends the loop with the
    // middle one in place.
    for (size_t i = 0, j = text.size(); i + 1 < j; ++i, --j)
    {
        const TChar c = text[i];
        text[i] = text[j - 1];
        text[j - 1] = c;
    }
}

template <class TChar>
void Rot13(TText<TChar>& text)
{
    for (TChar& c : text)
    {
        if (c >= 'a' && c <= 'z')
        {
            // The modulo wraps within the alphabet: 'n' is 13, and (13 + 13) % 26 = 0 gives 'a'.
            // Applying the transform twice restores the text.
            c = static_cast<TChar>('a' + (c - 'a' + 13) % 26);
        }
        else if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<TChar>('A' + (c - 'A' + 13) % 26);
        }
    }
}

} // namespace ZQStringDetail
