/*
 * Pins down the results of the string class CZQString: building, comparing, searching, editing,
 * splitting, trimming and formatting. Edits change the string in place and return either the
 * string itself, for chaining, or a count or new length. Several tests pass a pointer into the
 * string's own text, which has to stay readable until the operation has used it. GetBuffer and
 * ReleaseBuffer work as a pair: the caller writes to a separate buffer, and the text takes over
 * its content on release. Non-ASCII letters are single bytes, written as hex escapes.
 */
#include "platform/Locale.h"
#include "engine/base/ZQString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

// Copies by length rather than up to a terminator, so embedded NULs take part in the comparisons.
std::string Bytes(const CZQString& s)
{
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// ---------------------------------------------------------------------------
// Construction and conversion

TEST(ZQString, ConstructionForms)
{
    EXPECT_EQ(Bytes(CZQString()), "");
    EXPECT_EQ(Bytes(CZQString(static_cast<const char*>(nullptr))), "");
    EXPECT_EQ(Bytes(CZQString("abc")), "abc");
    // A null pointer gives an empty string even when a count is passed with it.
    EXPECT_EQ(Bytes(CZQString(static_cast<const char*>(nullptr), 5)), "");
    EXPECT_EQ(Bytes(CZQString("abcdef", 3)), "abc");
    // Exactly the given number of characters, embedded NULs included.
    EXPECT_EQ(Bytes(CZQString("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Bytes(CZQString('x')), "x");
}

TEST(ZQString, NarrowFromWideKeepsLowByteAndStopsAtNul)
{
    // Narrowing drops the high byte: 0x20AC becomes 0xAC, and 0x0141 becomes 0x41, the letter A.
    // The "Z" behind the zero is not reached.
    const WCHAR text[] = {u'A', 0x00E4, 0x20AC, 0x0141, 0, u'Z', 0};
    const CZQString s(text);
    EXPECT_EQ(Bytes(s), std::string("A\xE4\xAC\x41"));
    EXPECT_EQ(Bytes(CZQString(static_cast<const WCHAR*>(nullptr))), "");
    // Conversions between string objects stop at the first NUL as well.
    EXPECT_EQ(Bytes(CZQString(CZQStringW(u"ab\0c", 4))), "ab");
    EXPECT_EQ(CZQStringW(CZQString("x\0y", 3)).GetLength(), 1);
}

TEST(ZQString, CopyAndMoveCarryTheText)
{
    CZQString a("hello");
    CZQString b(a);
    // Changing the copy must not show in the original.
    b.SetAt(0, 'j');
    EXPECT_EQ(Bytes(a), "hello");
    EXPECT_EQ(Bytes(b), "jello");

    CZQString c(std::move(b));
    EXPECT_EQ(Bytes(c), "jello");
    c = a;
    EXPECT_EQ(Bytes(c), "hello");
    const CZQString& self = c; // a plain c = c draws a compiler warning
    c = self;
    EXPECT_EQ(Bytes(c), "hello");
    c = "world";
    EXPECT_EQ(Bytes(c), "world");
    c = static_cast<const char*>(nullptr);
    EXPECT_TRUE(c.IsEmpty());
}

TEST(ZQString, AssignFromOwnTextPointer)
{
    CZQString s("abcdef");
    // The source lies inside the text being replaced, so it must be read before it is overwritten
    // or freed.
    s = s.GetString() + 2;
    EXPECT_EQ(Bytes(s), "cdef");
}

// ---------------------------------------------------------------------------
// Append, concatenate, query

TEST(ZQString, AppendAndConcat)
{
    CZQString s("ab");
    // Appending null adds nothing and still returns the string, so the chain goes on.
    s.AppendChar('c').AppendChars("de").AppendChars(static_cast<const char*>(nullptr));
    s += CZQString("f");
    s += 'g';
    s += "h";
    EXPECT_EQ(Bytes(s), "abcdefgh");

    EXPECT_EQ(Bytes(CZQString("x").Concat("yz")), "xyz");
    EXPECT_EQ(Bytes(CZQString::ConcatCharString('>', CZQString("go"))), ">go");
    EXPECT_EQ(Bytes(CZQString("a") + "b" + CZQString("c") + 'd'), "abcd");
    EXPECT_EQ(Bytes("pre" + CZQString("fix")), "prefix");
    EXPECT_EQ(Bytes('#' + CZQString("1")), "#1");

    CZQString self("ab");
    // Growing may move the text, and the argument points into it, so the old characters must
    // survive until they are copied.
    self.AppendChars(self.GetString());
    EXPECT_EQ(Bytes(self), "abab");

    CZQString one("long text");
    one.AssignChar('q');
    EXPECT_EQ(Bytes(one), "q");
}

TEST(ZQString, QueryOperations)
{
    CZQString s("abc");
    EXPECT_FALSE(s.IsEmpty());
    EXPECT_TRUE(CZQString().IsEmpty());
    EXPECT_EQ(s.GetLength(), 3);
    // Counts the terminator too, so "abc" gives 4.
    EXPECT_EQ(s.GetLengthWithTerminator(), 4);
    EXPECT_EQ(s.GetAt(1), 'b');
    s.SetAt(1, 'X');
    EXPECT_EQ(Bytes(s), "aXc");
    EXPECT_EQ(std::strcmp(static_cast<const char*>(s), "aXc"), 0);
}

// ---------------------------------------------------------------------------
// Comparison

struct SCompareCase
{
    const char* m_A;
    const char* m_B;
    // Expected results are exactly -1, 0 or 1, not just a sign.
    int32 m_Exact;
    int32 m_NoCase;
};

TEST(ZQString, CompareExactAndFolded)
{
    // "a" against "B" shows the two orders: 0x61 is above 0x42, but once case is ignored a comes
    // before b. 0xC4 against "A" flips for another reason: it is 196 unsigned but negative as a
    // signed byte, so it sorts after A exactly and before it when folded.
    const SCompareCase cases[] = {
        {"", "", 0, 0},
        {"abc", "abc", 0, 0},
        {"abc", "ab", 1, 1},
        {"ab", "abc", -1, -1},
        {"abc", "ABC", 1, 0},
        {"a", "B", 1, -1},
        {"Z", "a", -1, 1},
        // Umlauts fold; exact order is unsigned, folded order is signed.
        {"\xC4RGER", "\xE4rger", -1, 0},
        {"\xD6l", "\xF6L", -1, 0},
        {"\xDC", "\xFC", -1, 0},
        {"\xC4", "A", 1, -1},
        {"a\xC4", "aa", 1, -1},
        // Sharp s and the other accented letters are not folded.
        {"\xDF", "SS", 1, -1},
        {"\xC0", "\xE0", -1, -1},
        {"\xC9", "\xE9", -1, -1},
    };
    for (const SCompareCase& c : cases)
    {
        const CZQString a(c.m_A);
        EXPECT_EQ(a.Compare(c.m_B), c.m_Exact) << c.m_A << " vs " << c.m_B;
        // The pointer and object forms must agree, so each case runs through both.
        EXPECT_EQ(a.Compare(CZQString(c.m_B)), c.m_Exact) << c.m_A << " vs " << c.m_B;
        EXPECT_EQ(a.CompareNoCase(c.m_B), c.m_NoCase) << c.m_A << " vs " << c.m_B;
        EXPECT_EQ(a.CompareNoCaseStr(CZQString(c.m_B)), c.m_NoCase) << c.m_A << " vs " << c.m_B;
    }
}

TEST(ZQString, CompareNoCaseWithNullTextIsEmpty)
{
    EXPECT_EQ(CZQString().CompareNoCase(nullptr), 0);
    EXPECT_EQ(CZQString("a").CompareNoCase(nullptr), 1);
    // Compare is overloaded for pointers and string objects, so a plain nullptr needs the cast.
    // CompareNoCase has a separately named object form and does not.
    EXPECT_EQ(CZQString("a").Compare(static_cast<const char*>(nullptr)), 1);
}

TEST(ZQString, LongerStringWithHighByteComparesAsLonger)
{
    // The common part is equal, so the length decides in both forms.
    EXPECT_EQ(CZQString("ab\xC4").CompareNoCase("ab"), 1);
    // Comparing the extra byte with the terminator as signed values would give -1, since 0xC4 is
    // negative.
    EXPECT_EQ(CZQString("ab\xC4").CompareNoCaseStr(CZQString("ab")), 1);
}

TEST(ZQString, OperatorsOrderMapsExactly)
{
    // Map keys use the exact order by unsigned byte, so "B" and "b" are separate entries and 0xC4
    // comes last.
    std::map<CZQString, int> map;
    map[CZQString("b")] = 2;
    map[CZQString("B")] = 1;
    map[CZQString("\xC4")] = 4;
    map[CZQString("a")] = 3;
    std::vector<std::string> order;
    for (const auto& entry : map)
    {
        order.push_back(Bytes(entry.first));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "b", "\xC4"}));

    const CZQString s("key");
    EXPECT_TRUE(s == "key");
    EXPECT_TRUE("key" == s);
    EXPECT_TRUE(s != "Key");
    EXPECT_TRUE(s == CZQString("key"));
    EXPECT_TRUE(s < "kez");
    EXPECT_TRUE("kex" < s);
}

// ---------------------------------------------------------------------------
// Case, reverse, rot13

TEST(ZQString, CaseFolding)
{
    // The characters @ [ ` { lie directly outside the ranges A to Z and a to z, so a range check
    // that is off by one would change them. The accented E at the end stays as it is in both
    // directions.
    CZQString lower("ABC xyz \xC4\xD6\xDC \xE4\xF6\xFC \xDF \xC9\xE9 @[`{");
    lower.MakeLower();
    EXPECT_EQ(Bytes(lower), "abc xyz \xE4\xF6\xFC \xE4\xF6\xFC \xDF \xC9\xE9 @[`{");

    CZQString upper("ABC xyz \xC4\xD6\xDC \xE4\xF6\xFC \xDF \xC9\xE9 @[`{");
    upper.MakeUpper();
    EXPECT_EQ(Bytes(upper), "ABC XYZ \xC4\xD6\xDC \xC4\xD6\xDC \xDF \xC9\xE9 @[`{");
}

TEST(ZQString, ReverseAndRot13)
{
    // Odd and even lengths are both tried, because an odd one has a middle character without a
    // partner.
    EXPECT_EQ(Bytes(CZQString("abc").Reverse()), "cba");
    EXPECT_EQ(Bytes(CZQString("ab").Reverse()), "ba");
    EXPECT_EQ(Bytes(CZQString("").Reverse()), "");
    EXPECT_EQ(Bytes(CZQString("Hello, World! azAZmnMN \xE4").Rot13()), "Uryyb, Jbeyq! nmNMzaZA \xE4");
    CZQString twice("Round Trip 123");
    // Shifting by 13 twice goes once round the 26 letters and restores the text; digits and blanks
    // do not move.
    twice.Rot13().Rot13();
    EXPECT_EQ(Bytes(twice), "Round Trip 123");
}

// ---------------------------------------------------------------------------
// Search

TEST(ZQString, FindFamily)
{
    const CZQString s("abcabc");
    EXPECT_EQ(s.Find("bc"), 1);
    // The second argument is where the search starts, but the result still counts from the
    // beginning of the text.
    EXPECT_EQ(s.Find("bc", 2), 4);
    EXPECT_EQ(s.Find("bc", 5), -1);
    EXPECT_EQ(s.Find("zz"), -1);
    EXPECT_EQ(s.Find("abc", 3), 3);
    EXPECT_EQ(s.Find(CZQString("ca")), 2);
    // A start beyond the end finds nothing and is not an error.
    EXPECT_EQ(s.Find("a", 100), -1);
    EXPECT_EQ(s.FindChar('c'), 2);
    EXPECT_EQ(s.FindChar('c', 3), 5);
    EXPECT_EQ(s.FindChar('c', 6), -1);
    EXPECT_EQ(s.FindChar('q'), -1);
    EXPECT_EQ(s.FindOneOf("xc"), 2);
    EXPECT_EQ(s.FindOneOf("xc", 3), 5);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.FindFirstNotOf("ab"), 2);
    EXPECT_EQ(s.FindFirstNotOf("abc"), -1);
    EXPECT_EQ(s.FindFirstNotOf("c", 2), 3);
    EXPECT_EQ(s.FindLastNotOf("c"), 4);
    // Backward searches begin at the given index and include it: position 3 holds an "a", which is
    // not in the set.
    EXPECT_EQ(s.FindLastNotOf("bc", 3), 3);
    EXPECT_EQ(s.FindLastNotOf("abc"), -1);
    EXPECT_EQ(s.ReverseFind('a'), 3);
    // From index 2 the "a" at 3 is out of reach, so the one at 0 is found.
    EXPECT_EQ(s.ReverseFind('a', 2), 0);
    EXPECT_EQ(s.ReverseFind('a', 3), 3);
    EXPECT_EQ(s.ReverseFind('q'), -1);
    EXPECT_EQ(CZQString().ReverseFind('a'), -1);
    EXPECT_EQ(CZQString().FindLastNotOf("a"), -1);
}

TEST(ZQString, NulIsNeverPartOfASet)
{
    // A set is passed as terminated text, and a search such as strchr would match the text's NUL
    // against that terminator. Here the NUL counts as outside each set, so FindFirstNotOf stops at
    // it.
    const CZQString s("a\0b", 3);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.FindFirstNotOf("ab"), 1);
}

// ---------------------------------------------------------------------------
// Edits

TEST(ZQString, InsertDeleteRemove)
{
    CZQString s("ace");
    // Insert returns the new length. An index equal to the length appends.
    EXPECT_EQ(s.Insert(1, "b"), 4);
    EXPECT_EQ(s.Insert(3, CZQString("d")), 5);
    EXPECT_EQ(s.Insert(5, "f"), 6);
    EXPECT_EQ(s.Insert(0, ">"), 7);
    EXPECT_EQ(Bytes(s), ">abcdef");
    // The argument is the string's own text, which has to be taken as it was before the gap is
    // opened.
    EXPECT_EQ(s.Insert(1, s.GetString()), 14);
    EXPECT_EQ(Bytes(s), ">>abcdefabcdef");

    CZQString d("abcdef");
    // Delete returns the length that remains, not the number of characters removed.
    EXPECT_EQ(d.Delete(1, 2), 4);
    EXPECT_EQ(Bytes(d), "adef");
    // A count running past the end is cut there.
    EXPECT_EQ(d.Delete(2, 100), 2);
    EXPECT_EQ(Bytes(d), "ad");
    // Without a count one character is deleted.
    EXPECT_EQ(d.Delete(0), 1);
    EXPECT_EQ(Bytes(d), "d");
    // A start behind the end deletes nothing and returns the unchanged length.
    EXPECT_EQ(d.Delete(5, 1), 1);

    CZQString r("banana");
    // Unlike Delete, Remove returns how many characters it took out.
    EXPECT_EQ(r.Remove('a'), 3);
    EXPECT_EQ(Bytes(r), "bnn");
    EXPECT_EQ(r.Remove('x'), 0);
}

struct SReplaceCase
{
    const char* m_Text;
    const char* m_Old;
    const char* m_New;
    // The number of replacements, which is what Replace returns.
    int32 m_Count;
    const char* m_Result;
};

TEST(ZQString, Replace)
{
    // Matches are taken from left to right, and the search goes on behind the inserted text. So
    // "aaaa" with "aa" to "a" gives two replacements and "aa", which is not searched again, and
    // "a" to "aa" comes to an end. An empty search text matches nothing.
    const SReplaceCase cases[] = {
        {"aaaa", "aa", "a", 2, "aa"},
        {"abcabc", "b", "xyz", 2, "axyzcaxyzc"},
        {"aaa", "a", "aa", 3, "aaaaaa"},
        {"a\\b\\c", "\\", "/", 2, "a/b/c"},
        {"hello", "l", "", 2, "heo"},
        {"hello", "xyz", "q", 0, "hello"},
        {"hello", "", "q", 0, "hello"},
        {"", "a", "b", 0, ""},
        {"abab", "abab", "", 1, ""},
    };
    for (const SReplaceCase& c : cases)
    {
        CZQString s(c.m_Text);
        EXPECT_EQ(s.Replace(c.m_Old, c.m_New), c.m_Count) << c.m_Text << " " << c.m_Old;
        EXPECT_EQ(Bytes(s), c.m_Result) << c.m_Text << " " << c.m_Old;
    }

    CZQString self("abc");
    // The search text is the string itself, so it must not be lost while the result is built.
    EXPECT_EQ(self.Replace(self.GetString(), "x"), 1);
    EXPECT_EQ(Bytes(self), "x");
}

TEST(ZQString, ReplaceCharAndEmpty)
{
    CZQString s("a.b.c");
    EXPECT_EQ(s.ReplaceChar('.', '/'), 2);
    EXPECT_EQ(Bytes(s), "a/b/c");
    EXPECT_EQ(s.ReplaceChar('x', 'y'), 0);

    CZQString e("some longer text that lives on the heap");
    const int32 before = e.MemoryUsage();
    e.Empty();
    EXPECT_TRUE(e.IsEmpty());
    // Empty keeps the storage, so the reported usage stays as it was.
    EXPECT_EQ(e.MemoryUsage(), before);
}

// ---------------------------------------------------------------------------
// Substrings

TEST(ZQString, Substrings)
{
    const CZQString s("abc");
    // A negative count means the whole text, while 0 gives an empty one.
    EXPECT_EQ(Bytes(s.Left(-1)), "abc");
    EXPECT_EQ(Bytes(s.Left(0)), "");
    EXPECT_EQ(Bytes(s.Left(2)), "ab");
    EXPECT_EQ(Bytes(s.Left(100)), "abc");
    EXPECT_EQ(Bytes(s.Right(0)), "");
    EXPECT_EQ(Bytes(s.Right(2)), "bc");
    EXPECT_EQ(Bytes(s.Right(100)), "abc");
    EXPECT_EQ(Bytes(s.Mid(0)), "abc");
    // A negative start is treated as 0.
    EXPECT_EQ(Bytes(s.Mid(-5)), "abc");
    EXPECT_EQ(Bytes(s.Mid(1)), "bc");
    // A start equal to the length is valid and gives an empty string.
    EXPECT_EQ(Bytes(s.Mid(3)), "");
    EXPECT_EQ(Bytes(s.MidCount(1, 1)), "b");
    EXPECT_EQ(Bytes(s.MidCount(1, 100)), "bc");
    EXPECT_EQ(Bytes(s.MidCount(0, 3)), "abc");
    EXPECT_EQ(Bytes(s.MidCount(2, 0)), "");
}

struct STokenStep
{
    const char* m_Token;
    // The position that Tokenize leaves for the next call, or -1 once the text is used up.
    int32 m_PosAfter;
};

struct STokenizeCase
{
    const char* m_Text;
    const char* m_Set;
    std::vector<STokenStep> m_Steps;
};

TEST(ZQString, Tokenize)
{
    // After a token the position skips the whole run of separators, so "a,,b" goes from "a"
    // straight to 3. At the start of the text no run is skipped, so ",a" first gives an empty
    // token. Separators at the end give no further token: in "a,b,," the position is -1 right
    // after "b".
    const std::vector<STokenizeCase> cases = {
        {"a,,b", ",", {{"a", 3}, {"b", -1}, {"", -1}}},
        {",a", ",", {{"", 1}, {"a", -1}}},
        {"a,b,,", ",", {{"a", 2}, {"b", -1}}},
        {"abc", ",", {{"abc", -1}, {"", -1}}},
        {"", ",", {{"", -1}}},
        {"x;y z", "; ", {{"x", 2}, {"y", 4}, {"z", -1}}},
        {"one;;two", ";", {{"one", 5}, {"two", -1}}},
    };
    for (const STokenizeCase& c : cases)
    {
        const CZQString s(c.m_Text);
        // Carried through all steps of a case, since each call continues where the last one
        // stopped.
        int32 pos = 0;
        for (const STokenStep& step : c.m_Steps)
        {
            EXPECT_EQ(Bytes(s.Tokenize(c.m_Set, pos)), step.m_Token) << c.m_Text;
            EXPECT_EQ(pos, step.m_PosAfter) << c.m_Text;
        }
    }
    // A negative position is the end mark: the call returns an empty string and leaves it
    // untouched.
    int32 negative = -7;
    EXPECT_EQ(Bytes(CZQString("a,b").Tokenize(",", negative)), "");
    EXPECT_EQ(negative, -7);
}

TEST(ZQString, SplitDropsEmptyPiecesAndAppends)
{
    // The list starts with an entry to show that Split adds to it rather than clearing it.
    std::vector<CZQString> parts{CZQString("keep")};
    CZQString("a,,b,").Split(",", parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(Bytes(parts[0]), "keep");
    EXPECT_EQ(Bytes(parts[1]), "a");
    EXPECT_EQ(Bytes(parts[2]), "b");

    std::vector<CZQString> defines;
    // Each character of the argument is a separator by itself, so the pieces are A, 1, B, 2 and C.
    CZQString("A=1;B=2;;C").Split(";=", defines);
    ASSERT_EQ(defines.size(), 5u);
    EXPECT_EQ(Bytes(defines[4]), "C");

    std::vector<CZQString> none;
    CZQString(",,,").Split(",", none);
    CZQString("").Split(",", none);
    EXPECT_TRUE(none.empty());

    std::vector<CZQString> whole;
    CZQString("abc").Split("|", whole);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(Bytes(whole[0]), "abc");
}

// ---------------------------------------------------------------------------
// Trimming

struct STrimCase
{
    const char* m_Text;
    const char* m_Both;
    const char* m_Left;
    const char* m_Right;
};

TEST(ZQString, TrimWhiteSpace)
{
    // White space here means blank, tab, carriage return and line feed. Vertical tab, form feed
    // and the byte 0xA0 stay.
    const STrimCase cases[] = {
        {" \t\r\n", "", "", ""},
        {"\ta b\n", "a b", "a b\n", "\ta b"},
        {"  x  ", "x", "x  ", "  x"},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
        {"\v\fx", "\v\fx", "\v\fx", "\v\fx"},
        {"", "", "", ""},
        {"plain", "plain", "plain", "plain"},
    };
    for (const STrimCase& c : cases)
    {
        // Trimming changes the string in place, so each form needs its own copy.
        CZQString both(c.m_Text);
        CZQString left(c.m_Text);
        CZQString right(c.m_Text);
        EXPECT_EQ(Bytes(both.Trim()), c.m_Both);
        EXPECT_EQ(Bytes(left.TrimLeftWhitespace()), c.m_Left);
        EXPECT_EQ(Bytes(right.TrimRightWhitespace()), c.m_Right);
    }
}

TEST(ZQString, TrimWithSet)
{
    EXPECT_EQ(Bytes(CZQString("xxaxbxx").TrimSet("x")), "axb");
    EXPECT_EQ(Bytes(CZQString("xyxa").TrimLeft("xy")), "a");
    EXPECT_EQ(Bytes(CZQString("a/\\/").TrimRight("/\\")), "a");
    EXPECT_EQ(Bytes(CZQString("xxx").TrimLeft("x")), "");
    EXPECT_EQ(Bytes(CZQString("xxx").TrimRight("x")), "");
    // An empty set trims nothing; it does not fall back to white space.
    EXPECT_EQ(Bytes(CZQString("axa").TrimSet("")), "axa");

    CZQString self("abcba");
    // The temporary from Left lives until the end of this statement, so the pointer into it
    // remains valid during the call.
    self.TrimSet(self.Left(1).GetString());
    EXPECT_EQ(Bytes(self), "bcb");
}

TEST(ZQString, SharedConstants)
{
    EXPECT_EQ(Bytes(CZQString::GetWhiteSpace()), " \t\r\n");
    EXPECT_TRUE(CZQString::GetEmpty().IsEmpty());
}

// ---------------------------------------------------------------------------
// Formatting

TEST(ZQString, FormatPrintfStyle)
{
    CZQString s;
    // The width 5 in %05.1f covers the point and the decimal, so 3.1 is padded to 003.1.
    s.Format("%s=%d (%05.1f) %x %c %%", "key", -12, 3.14159, 255u, 'z');
    EXPECT_EQ(Bytes(s), "key=-12 (003.1) ff z %");
    // The first value needs 64 bits, and the second exceeds the signed 32-bit range.
    s.Format("%lld %u", static_cast<long long>(-9000000000LL), 4000000000u);
    EXPECT_EQ(Bytes(s), "-9000000000 4000000000");
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(ZQString, FormatIsCutAt4095Characters)
{
    const struct
    {
        // The cases lie around the limit: 4095 characters pass whole, and 4096 lose one.
        size_t m_Input;
        int32 m_Expected;
    } cases[] = {{4094, 4094}, {4095, 4095}, {4096, 4095}, {10000, 4095}};
    for (const auto& c : cases)
    {
        const std::string input(c.m_Input, 'x');
        CZQString s;
        s.Format("%s", input.c_str());
        EXPECT_EQ(s.GetLength(), c.m_Expected) << c.m_Input;
    }
}

TEST(ZQString, FormatMayUseItsOwnText)
{
    CZQString s("abc");
    // The argument points at the text about to be replaced, so the result has to be complete
    // before it is stored.
    s.Format("<%s>", s.GetString());
    EXPECT_EQ(Bytes(s), "<abc>");
}

TEST(ZQString, FormatStopsAtEmbeddedNul)
{
    CZQString s;
    // %c with 0 puts a NUL into the output, and the text ends there although "de" was formatted
    // too.
    s.Format("ab%cde", 0);
    EXPECT_EQ(Bytes(s), "ab");
}

TEST(ZQString, FormatIgnoresUserLocale)
{
    // Tries locales that write a decimal comma. Under one of them the plain C formatting would
    // give 1,000000.
    Platform::CScopedNumericLocaleForTests locale({"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR"});
    if (!locale.IsSwitched())
    {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    CZQString s;
    s.Format("%f", 1.0);
    // Restored before the check, so the other locale covers no more than the formatting.
    locale.Restore();
    EXPECT_EQ(Bytes(s), "1.000000");
}

struct SDurationCase
{
    const char* m_Label;
    // Milliseconds; a remainder below one second is dropped and a negative value counts as 0.
    int64 m_Ms;
    const char* m_Expected;
};

TEST(ZQString, FormatDuration)
{
    // 3723000 ms are 3723 seconds: 1 hour, 2 minutes and 3 seconds. The hours field appears from
    // 3600000 ms on and grows past two digits when needed, as in 100:00:00.
    const SDurationCase cases[] = {
        {"Time", 3723000, "Time 01:02:03"},
        {"Time", 59999, "Time 00:59"},
        {"T", -5, "T 00:00"},
        {"T", 0, "T 00:00"},
        {"T", 999, "T 00:00"},
        {"T", 3599999, "T 59:59"},
        {"T", 3600000, "T 01:00:00"},
        {"T", 360000000, "T 100:00:00"},
        {"AttackDuration :", 61000, "AttackDuration : 01:01"},
    };
    for (const SDurationCase& c : cases)
    {
        CZQString s("old");
        s.FormatDuration(c.m_Label, c.m_Ms);
        EXPECT_EQ(Bytes(s), c.m_Expected) << c.m_Ms;
    }
}

// ---------------------------------------------------------------------------
// Side buffer

TEST(ZQString, GetBufferSizeAndRelease)
{
    CZQString s("abcdef");
    const int32 baseUsage = s.MemoryUsage();
    char* buffer = s.GetBuffer(4);
    ASSERT_NE(buffer, nullptr);
    // The request for 4 is raised to 7, since the buffer first receives the six characters of the
    // text and their terminator.
    EXPECT_EQ(s.MemoryUsage(), baseUsage + 7);
    EXPECT_STREQ(buffer, "abcdef");
    std::memcpy(buffer, "xy", 3);
    // The text itself changes only on release.
    EXPECT_EQ(Bytes(s), "abcdef");
    // -1 takes the buffer's content up to its terminator.
    s.ReleaseBuffer(-1);
    EXPECT_EQ(Bytes(s), "xy");
    EXPECT_EQ(s.MemoryUsage(), baseUsage);

    CZQString cut("abcdef");
    std::memcpy(cut.GetBuffer(4), "xy", 3);
    // An explicit length cuts the content, here from "xy" to "x".
    cut.ReleaseBuffer(1);
    EXPECT_EQ(Bytes(cut), "x");
}

TEST(ZQString, ReleaseBufferLengthRules)
{
    // Lengths beyond the terminator are limited to it, so 50 gives five characters and no stray
    // bytes. Any negative value tried acts like -1.
    const struct
    {
        int32 m_NewLength;
        const char* m_Expected;
    } cases[] = {{-1, "hello"}, {0, ""}, {3, "hel"}, {5, "hello"}, {50, "hello"}, {-2, "hello"}};
    for (const auto& c : cases)
    {
        CZQString s;
        std::memcpy(s.GetBuffer(16), "hello", 6);
        s.ReleaseBuffer(c.m_NewLength);
        EXPECT_EQ(Bytes(s), c.m_Expected) << c.m_NewLength;
    }
}

TEST(ZQString, ReleaseWithoutBufferDoesNothing)
{
    CZQString s("abc");
    // With no buffer pending the length is ignored, so the text is not cut to one character.
    s.ReleaseBuffer(1);
    EXPECT_EQ(Bytes(s), "abc");
}

TEST(ZQString, LargerBufferWithoutWritingKeepsText)
{
    CZQString s("abc");
    // The buffer starts as a copy of the text, so releasing it unwritten puts the same text back.
    s.GetBuffer(64);
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "abc");
}

TEST(ZQString, ReleaseForcesTerminatorIntoLastCharacter)
{
    CZQString s;
    char* buffer = s.GetBuffer(4);
    // Fills all four characters and leaves no terminator. Release puts one in the last place, so
    // three remain.
    std::memset(buffer, 'z', 4);
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "zzz");
}

TEST(ZQString, SecondGetBufferKeepsFirstContent)
{
    CZQString s("abc");
    std::memcpy(s.GetBuffer(10), "first", 6);
    // The new buffer takes over what was written to the pending one instead of starting again from
    // "abc".
    char* second = s.GetBuffer(10);
    EXPECT_STREQ(second, "first");
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "first");
}

TEST(ZQString, GetBufferSetLength)
{
    // Unlike GetBuffer, this takes the size literally, terminator included, and cuts the text to
    // fit: 3 leaves "ab". Sizes below 1 are raised to 1, which holds just the terminator.
    const struct
    {
        int32 m_Size;
        const char* m_Buffer;
        int32 m_ExtraUsage;
    } cases[] = {{3, "ab", 3}, {7, "abcdef", 7}, {10, "abcdef", 10}, {1, "", 1}, {0, "", 1}, {-4, "", 1}};
    for (const auto& c : cases)
    {
        CZQString s("abcdef");
        const int32 baseUsage = s.MemoryUsage();
        char* buffer = s.GetBufferSetLength(c.m_Size);
        EXPECT_STREQ(buffer, c.m_Buffer) << c.m_Size;
        EXPECT_EQ(s.MemoryUsage(), baseUsage + c.m_ExtraUsage) << c.m_Size;
        s.ReleaseBuffer();
        EXPECT_EQ(Bytes(s), c.m_Buffer) << c.m_Size;
    }

    CZQString pending("abc");
    std::memcpy(pending.GetBuffer(8), "taken", 6);
    // The cut applies to the pending content, not to the text "abc": size 4 leaves three
    // characters of "taken".
    EXPECT_STREQ(pending.GetBufferSetLength(4), "tak");
    pending.ReleaseBuffer();
    EXPECT_EQ(Bytes(pending), "tak");
}

TEST(ZQString, SideBufferNeverPassesToCopies)
{
    CZQString s("abc");
    std::memcpy(s.GetBuffer(8), "zz", 3);
    CZQString copy(s);
    // The copy has no buffer of its own, so this release does nothing and its text stays "abc".
    copy.ReleaseBuffer();
    EXPECT_EQ(Bytes(copy), "abc");

    CZQString assigned("q");
    assigned = s;
    assigned.ReleaseBuffer();
    EXPECT_EQ(Bytes(assigned), "abc");

    // Assigning to the owner replaces its text but keeps its pending buffer.
    s = "other";
    EXPECT_EQ(Bytes(s), "other");
    // The buffer filled before the assignment still wins on release and replaces "other".
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "zz");
}

// The pending side buffer goes with the string (the sanitizer runs see a leak).
TEST(ZQString, DestroyWithPendingBuffer)
{
    auto* s = new CZQString("abc");
    std::memcpy(s->GetBuffer(100), "written", 8);
    EXPECT_EQ(Bytes(*s), "abc");
    delete s;
}

TEST(ZQString, MemoryUsageFormula)
{
    CZQString s;
    const int32 empty = s.MemoryUsage();
    EXPECT_GE(empty, 1 + 31);
    s = "a text longer than fifteen characters";
    EXPECT_GE(s.MemoryUsage(), s.GetLength() + 1 + 31);
    const int32 before = s.MemoryUsage();
    s.GetBuffer(200);
    // The side buffer counts with its full size, as 200 is more than the 37 characters and
    // terminator it has to hold.
    EXPECT_EQ(s.MemoryUsage(), before + 200);
}

// ---------------------------------------------------------------------------
// Width conversion round trip

TEST(ZQString, EveryByteSurvivesWideRoundTrip)
{
    std::string all;
    // Starts at 1 because the string is built from terminated text, which a zero byte would end.
    for (int b = 1; b < 256; ++b)
    {
        all.push_back(static_cast<char>(b));
    }
    const CZQString narrow(all.c_str());
    const CZQStringW wide(narrow);
    ASSERT_EQ(wide.GetLength(), 255);
    for (int32 i = 0; i < 255; ++i)
    {
        // Bytes from 0x80 up must widen without sign: 0x80 becomes 0x0080, not 0xFF80.
        EXPECT_EQ(wide.GetAt(i), static_cast<WCHAR>(i + 1));
    }
    EXPECT_EQ(Bytes(CZQString(wide)), all);
}

} // namespace
