#include "engine/base/ZQString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

std::u16string Units(const CZQStringW& s)
{
    return std::u16string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// Readable failure output for UTF-16 texts (non-ASCII as \uXXXX).
std::string Show(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
    {
        if (c >= 0x20 && c < 0x7F)
        {
            out.push_back(static_cast<char>(c));
        }
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\u%04X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

#define EXPECT_WIDE(actual, expected) EXPECT_EQ(Show(Units(actual)), Show(std::u16string(expected)))

TEST(ZQStringW, ConstructionForms)
{
    EXPECT_WIDE(CZQStringW(), u"");
    EXPECT_WIDE(CZQStringW(static_cast<const WCHAR*>(nullptr)), u"");
    EXPECT_WIDE(CZQStringW(u"abc"), u"abc");
    EXPECT_WIDE(CZQStringW(u"abcdef", 2), u"ab");
    EXPECT_EQ(CZQStringW(u"a\0b", 3).GetLength(), 3);
    EXPECT_WIDE(CZQStringW(static_cast<const WCHAR*>(nullptr), 4), u"");
    EXPECT_WIDE(CZQStringW(u'\u20AC'), u"\u20AC");
    // Narrow bytes widen to the same code point.
    EXPECT_WIDE(CZQStringW("A\xE4\xFF"), u"A\u00E4\u00FF");
    EXPECT_WIDE(CZQStringW(static_cast<const char*>(nullptr)), u"");
    EXPECT_WIDE(CZQStringW(CZQString("x\xDC")), u"x\u00DC");
}

TEST(ZQStringW, AssignmentCopiesWholeTextAndSurvivesSelfAssignment)
{
    const CZQStringW withNul(u"a\0b", 3);
    CZQStringW target(u"old");
    target = withNul;
    EXPECT_EQ(target.GetLength(), 3);
    EXPECT_EQ(target.GetAt(2), u'b');

    CZQStringW self(u"same");
    CZQStringW& alias = self;
    self = alias;
    EXPECT_WIDE(self, u"same");

    self = CZQStringW();
    EXPECT_TRUE(self.IsEmpty());
    self = u"text";
    EXPECT_WIDE(self, u"text");
}

struct SAppendCase
{
    std::u16string m_Own;
    std::u16string m_Other;
    std::u16string m_Result;
};

TEST(ZQStringW, AppendStopsEachSideAtItsFirstNul)
{
    const std::vector<SAppendCase> cases = {
        {u"ab", u"cd", u"abcd"},
        {u"ab", u"", u"ab"},
        {u"", u"x", u"x"},
        {std::u16string(u"ab\0cd", 5), u"x", u"abx"},
        {u"ab", std::u16string(u"x\0y", 3), u"abx"},
        {std::u16string(u"\0a", 2), std::u16string(u"\0b", 2), u""},
    };
    for (const SAppendCase& c : cases)
    {
        CZQStringW own(c.m_Own.data(), static_cast<int32>(c.m_Own.size()));
        const CZQStringW other(c.m_Other.data(), static_cast<int32>(c.m_Other.size()));
        own += other;
        EXPECT_WIDE(own, c.m_Result);
    }

    CZQStringW s(u"a");
    s += u'b';
    s += u"cd";
    EXPECT_WIDE(s, u"abcd");
    EXPECT_WIDE(s + u"e" + CZQStringW(u"f") + u'g', u"abcdefg");
    EXPECT_WIDE(u">" + s, u">abcd");
    s.AssignChar(u'z');
    EXPECT_WIDE(s, u"z");
}

struct SCompareCase
{
    const char16_t* m_A;
    const char16_t* m_B;
    int32 m_Exact;
    int32 m_NoCase;
};

TEST(ZQStringW, CompareExactAndFolded)
{
    const SCompareCase cases[] = {
        {u"", u"", 0, 0},
        {u"abc", u"ab", 1, 1},
        {u"ab", u"abc", -1, -1},
        {u"ABC", u"abc", -1, 0},
        {u"a", u"B", 1, -1},
        // Only ASCII folds in wide text; order is unsigned.
        {u"\u00C4", u"\u00E4", -1, -1},
        {u"\u00C4", u"A", 1, 1},
        {u"\uFFFF", u"a", 1, 1},
        {u"Stra\u00DFe", u"STRA\u00DFE", 1, 0},
    };
    for (const SCompareCase& c : cases)
    {
        const CZQStringW a(c.m_A);
        EXPECT_EQ(a.Compare(c.m_B), c.m_Exact) << Show(c.m_A) << " vs " << Show(c.m_B);
        EXPECT_EQ(a.Compare(CZQStringW(c.m_B)), c.m_Exact) << Show(c.m_A) << " vs " << Show(c.m_B);
        EXPECT_EQ(a.CompareNoCaseChars(c.m_B), c.m_NoCase) << Show(c.m_A) << " vs " << Show(c.m_B);
        EXPECT_EQ(a.CompareNoCase(CZQStringW(c.m_B)), c.m_NoCase) << Show(c.m_A) << " vs " << Show(c.m_B);
    }
    EXPECT_TRUE(CZQStringW(u"k") == u"k");
    EXPECT_TRUE(CZQStringW(u"k") != CZQStringW(u"K"));
    EXPECT_TRUE(CZQStringW(u"K") < CZQStringW(u"k"));
}

TEST(ZQStringW, CaseReverseRot13TouchOnlyAscii)
{
    CZQStringW s(u"AbC \u00C4\u00E4 xYz");
    s.MakeLower();
    EXPECT_WIDE(s, u"abc \u00C4\u00E4 xyz");
    s.MakeUpper();
    EXPECT_WIDE(s, u"ABC \u00C4\u00E4 XYZ");
    EXPECT_WIDE(CZQStringW(u"ab\u00C4").Reverse(), u"\u00C4ba");
    EXPECT_WIDE(CZQStringW(u"Hello \u00E4 Zz").Rot13(), u"Uryyb \u00E4 Mm");
}

TEST(ZQStringW, SearchAndEdit)
{
    CZQStringW s(u"abcabc");
    EXPECT_EQ(s.Find(u"ca"), 2);
    EXPECT_EQ(s.Find(CZQStringW(u"bc"), 2), 4);
    EXPECT_EQ(s.Find(u"zz"), -1);
    EXPECT_EQ(s.FindChar(u'c', 3), 5);
    EXPECT_EQ(s.FindOneOf(u"xc"), 2);
    EXPECT_EQ(s.FindFirstNotOf(u"ab"), 2);
    EXPECT_EQ(s.FindLastNotOf(u"c"), 4);
    EXPECT_EQ(s.FindLastNotOf(u"abc"), -1);

    EXPECT_EQ(s.Insert(3, u"-"), 7);
    EXPECT_EQ(s.Insert(0, CZQStringW(u">")), 8);
    EXPECT_WIDE(s, u">abc-abc");
    EXPECT_EQ(s.Delete(4, 1), 7);
    EXPECT_WIDE(s, u">abcabc");
    EXPECT_EQ(s.Replace(u"bc", u"\u00DF"), 2);
    EXPECT_WIDE(s, u">a\u00DFa\u00DF");
    EXPECT_EQ(s.ReplaceChar(u'\u00DF', u'x'), 2);
    EXPECT_WIDE(s, u">axax");

    CZQStringW r(u"aaaa");
    EXPECT_EQ(r.Replace(u"aa", u"a"), 2);
    EXPECT_WIDE(r, u"aa");
    EXPECT_EQ(r.Replace(u"", u"q"), 0);

    r.Empty();
    EXPECT_TRUE(r.IsEmpty());
}

TEST(ZQStringW, Substrings)
{
    const CZQStringW s(u"abc");
    EXPECT_WIDE(s.MidToEnd(0), u"abc");
    EXPECT_WIDE(s.MidToEnd(-5), u"abc");
    EXPECT_WIDE(s.MidToEnd(2), u"c");
    EXPECT_WIDE(s.Mid(1, 1), u"b");
    EXPECT_WIDE(s.Mid(1, 50), u"bc");
    EXPECT_WIDE(s.Left(-1), u"abc");
    EXPECT_WIDE(s.Left(100), u"abc");
    EXPECT_WIDE(s.Left(1), u"a");
    EXPECT_WIDE(s.Right(100), u"abc");
    EXPECT_WIDE(s.Right(1), u"c");
}

TEST(ZQStringW, TokenizeAndTrim)
{
    const CZQStringW s(u"a,,b");
    int32 pos = 0;
    EXPECT_WIDE(s.Tokenize(u",", pos), u"a");
    EXPECT_EQ(pos, 3);
    EXPECT_WIDE(s.Tokenize(u",", pos), u"b");
    EXPECT_EQ(pos, -1);
    EXPECT_WIDE(s.Tokenize(u",", pos), u"");
    EXPECT_EQ(pos, -1);

    pos = 0;
    EXPECT_WIDE(CZQStringW(u",a").Tokenize(u",", pos), u"");
    EXPECT_EQ(pos, 1);

    EXPECT_WIDE(CZQStringW(u" \t\r\n").Trim(), u"");
    EXPECT_WIDE(CZQStringW(u"\ta b\n").Trim(), u"a b");
    EXPECT_WIDE(CZQStringW(u"\u00A0x\u3000").Trim(), u"\u00A0x\u3000");
    EXPECT_WIDE(CZQStringW(u"  x  ").TrimLeftWhitespace(), u"x  ");
    EXPECT_WIDE(CZQStringW(u"  x  ").TrimRightWhitespace(), u"  x");
    EXPECT_WIDE(CZQStringW(u"--x--").TrimSet(u"-"), u"x");
    EXPECT_WIDE(CZQStringW(u"--x--").TrimLeft(u"-"), u"x--");
    EXPECT_WIDE(CZQStringW(u"--x--").TrimRight(u"-"), u"--x");
    EXPECT_WIDE(CZQStringW(u"----").TrimLeft(u"-"), u"");
    EXPECT_WIDE(CZQStringW::GetWhiteSpace(), u" \t\r\n");
    EXPECT_TRUE(CZQStringW::GetEmpty().IsEmpty());
}

TEST(ZQStringW, FormatUsesWideConventions)
{
    CZQStringW s;
    s.Format(u"%s|%S|%c|%C|%d", u"wide \u20AC", "narrow \xE4", u'\u00DF', 'n', 42);
    EXPECT_WIDE(s, u"wide \u20AC|narrow \u00E4|\u00DF|n|42");
    s.Format(u"%ls|%hs|%lc|%hc", u"w", "n", u'W', 'N');
    EXPECT_WIDE(s, u"w|n|W|N");
    s.Format(u"%.2f %5.1f %-4d| %x", 1.0, 2.25, 7, 255u);
    EXPECT_WIDE(s, u"1.00   2.2 7   | ff");
}

TEST(ZQStringW, FormatIsCutAt4095Characters)
{
    const struct
    {
        size_t m_Input;
        int32 m_Expected;
    } cases[] = {{4095, 4095}, {4096, 4095}, {9000, 4095}};
    for (const auto& c : cases)
    {
        const std::u16string input(c.m_Input, u'\u00E9');
        CZQStringW s;
        s.Format(u"%s", input.c_str());
        EXPECT_EQ(s.GetLength(), c.m_Expected) << c.m_Input;
        EXPECT_EQ(s.GetAt(s.GetLength() - 1), u'\u00E9');
    }
}

TEST(ZQStringW, FormatMayUseItsOwnText)
{
    CZQStringW s(u"abc");
    s.Format(u"[%s]", s.GetString());
    EXPECT_WIDE(s, u"[abc]");
}

TEST(ZQStringW, GetBufferCopiesTextAndRelease)
{
    CZQStringW s(u"abcdef");
    const int32 baseUsage = s.MemoryUsage();
    WCHAR* buffer = s.GetBuffer(4);
    EXPECT_EQ(s.MemoryUsage(), baseUsage + 2 * 7);
    EXPECT_EQ(std::u16string(buffer), u"abcdef");
    buffer[0] = u'x';
    buffer[1] = u'y';
    buffer[2] = 0;
    EXPECT_WIDE(s, u"abcdef");
    s.ReleaseBuffer(-1);
    EXPECT_WIDE(s, u"xy");

    CZQStringW cut(u"abcdef");
    WCHAR* b2 = cut.GetBuffer(4);
    b2[0] = u'x';
    b2[1] = u'y';
    b2[2] = 0;
    cut.ReleaseBuffer(1);
    EXPECT_WIDE(cut, u"x");
}

TEST(ZQStringW, SecondGetBufferDropsFirstContent)
{
    CZQStringW s(u"abc");
    WCHAR* first = s.GetBuffer(10);
    first[0] = u'Q';
    first[1] = 0;
    WCHAR* second = s.GetBuffer(10);
    EXPECT_EQ(std::u16string(second), u"abc");
    s.ReleaseBuffer();
    EXPECT_WIDE(s, u"abc");
}

TEST(ZQStringW, GetBufferSetLength)
{
    const struct
    {
        int32 m_Size;
        const char16_t* m_Buffer;
    } cases[] = {{3, u"ab"}, {7, u"abcdef"}, {12, u"abcdef"}, {1, u""}, {0, u""}};
    for (const auto& c : cases)
    {
        CZQStringW s(u"abcdef");
        WCHAR* buffer = s.GetBufferSetLength(c.m_Size);
        EXPECT_EQ(std::u16string(buffer), c.m_Buffer) << c.m_Size;
        s.ReleaseBuffer();
        EXPECT_WIDE(s, c.m_Buffer);
    }
}

TEST(ZQStringW, MemoryUsageCountsUnitsTwice)
{
    CZQStringW s(u"some text that is long enough for the heap");
    EXPECT_GE(s.MemoryUsage(), 2 * (s.GetLength() + 1) + 46);
    const int32 before = s.MemoryUsage();
    s.GetBufferSetLength(10);
    EXPECT_EQ(s.MemoryUsage(), before + 20);
    s.ReleaseBuffer();
}

struct SToUIntCase
{
    const char16_t* m_Text;
    bool m_Ok;
    uint32 m_Value;
};

TEST(ZQStringW, ToUInt)
{
    const SToUIntCase cases[] = {
        {u"123", true, 123},
        {u"  42", true, 42},
        {u"\t\n7", true, 7},
        {u"+9", true, 9},
        {u"0", true, 0},
        {u"12abc", true, 12},
        {u"4294967295", true, 4294967295u},
        {u"4294967296", false, 0},
        {u"99999999999999999999", false, 0},
        {u"-1", false, 0},
        {u"abc", false, 0},
        {u"", false, 0},
        {u" ", false, 0},
        // Fullwidth digits are not decimal digits here.
        {u"\uFF11", false, 0},
    };
    for (const SToUIntCase& c : cases)
    {
        uint32 value = 777;
        EXPECT_EQ(CZQStringW(c.m_Text).ToUInt(value), c.m_Ok) << Show(c.m_Text);
        EXPECT_EQ(value, c.m_Ok ? c.m_Value : 777u) << Show(c.m_Text);
    }
}

} // namespace
