/*
 * Checks the 16-bit printf family against fixed expected texts: integers, floating point, text,
 * unknown conversions, truncation and locale. Most cases go through one variadic helper that
 * formats into a large buffer and checks the returned length; both sides are then turned into
 * printable ASCII for comparison. A table's cases are all formatted while the table is built,
 * before the first comparison. The truncation and locale tests call the formatter directly, as
 * they need control over the buffer or over the time of the call.
 */
#include "platform/Locale.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Each call also checks that the returned length equals the units before the terminator. This
// holds only for output that fits the 8192 units and contains no zero unit.
std::u16string F(const char16_t* format, ...)
{
    char16_t buffer[8192];
    va_list args;
    va_start(args, format);
    const int length = Platform::FormatWideV(buffer, 8192, format, args);
    va_end(args);
    EXPECT_EQ(static_cast<size_t>(length), std::u16string(buffer).size());
    return buffer;
}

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
            // Needs seven bytes at most: backslash, u, four digits and the terminator.
            std::snprintf(hex, sizeof(hex), "\\u%04X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

struct SFormatCase
{
    std::u16string m_Actual;
    std::u16string m_Expected;
};

TEST(WideStringFormat, IntegerConversions)
{
    const std::vector<SFormatCase> cases = {
        {F(u"%d|%i", -5, 7), u"-5|7"},
        {F(u"%5d|%-5d|%05d", 42, 42, 42), u"   42|42   |00042"},
        {F(u"%+d|% d|%.3d", 3, 3, 7), u"+3| 3|007"},
        {F(u"%u", -1), u"4294967295"},
        {F(u"%x %X %o %#x %#o", 255u, 255u, 8u, 255u, 8u), u"ff FF 10 0xff 010"},
        {F(u"%hd|%hhd|%hu|%hhu", 70000, 300, 65537, 257), u"4464|44|1|1"},
        {F(u"%ld", 1234567890123L), u"1234567890123"},
        {F(u"%lld|%llu", LLONG_MIN, ULLONG_MAX), u"-9223372036854775808|18446744073709551615"},
        {F(u"%I64d|%I64u|%I64X", -5LL, 18446744073709551615ULL, 0xABCDEF0123LL), u"-5|18446744073709551615|ABCDEF0123"},
        {F(u"%I32d|%Id", -3, static_cast<ptrdiff_t>(-4)), u"-3|-4"},
        {F(u"%zu|%zd|%jd|%td", static_cast<size_t>(123), static_cast<ptrdiff_t>(-1), static_cast<intmax_t>(9),
           static_cast<ptrdiff_t>(8)),
         u"123|-1|9|8"},
        {F(u"%*d|%-*d|%*d", 4, 1, 3, 2, -3, 5), u"   1|2  |5  "},
        {F(u"%400d", 1).size() == 400 ? u"ok" : u"bad", u"ok"},
    };
    for (const SFormatCase& c : cases)
    {
        EXPECT_EQ(Show(c.m_Actual), Show(c.m_Expected));
    }
}

// Two results come from binary rounding: 2.005 is stored slightly below its decimal value and
// gives 2.00, while 1.25 is an exact tie and goes to the even digit, +1.2. A negative * precision
// counts as not given, so -1 with 1.5 prints six decimals.
TEST(WideStringFormat, FloatingConversions)
{
    const std::vector<SFormatCase> cases = {
        {F(u"%f", 1.0), u"1.000000"},
        {F(u"%.2f|%10.3f|%-8.1f|", 2.005, -1.5, 0.25), u"2.00|    -1.500|0.2     |"},
        {F(u"%.*f|%.*f", 2, 3.14159, -1, 1.5), u"3.14|1.500000"},
        {F(u"%e|%E", 12345.678, 12345.678), u"1.234568e+04|1.234568E+04"},
        {F(u"%g|%G|%g", 0.0001, 1e-10, 100000.0), u"0.0001|1E-10|100000"},
        {F(u"%Lf", 2.5L), u"2.500000"},
        {F(u"%lf", 0.5), u"0.500000"},
        {F(u"%+.1f|%08.2f", 1.25, -3.5), u"+1.2|-0003.50"},
    };
    for (const SFormatCase& c : cases)
    {
        EXPECT_EQ(Show(c.m_Actual), Show(c.m_Expected));
    }
    const std::u16string longNumber = F(u"%.300f", 1.0);
    // One digit, the point and 300 decimals make 302.
    EXPECT_EQ(longNumber.size(), 302u);
    EXPECT_EQ(longNumber.substr(0, 4), u"1.00");
}

// A plain %s or %c takes 16-bit text and %S or %C narrow text, while the l, w and h prefixes fix
// the width whatever the letter's case. Narrow bytes widen one to one, so 0xE4 becomes U+00E4.
// Null pointers of both kinds print "(null)".
TEST(WideStringFormat, TextAndCharacterConventions)
{
    // Has no terminator on purpose: with %.3s the formatter must stop after the third unit and not
    // look for an end beyond it.
    const WCHAR unterminated[3] = {u'a', u'b', u'c'};
    const std::vector<SFormatCase> cases = {
        {F(u"%s|%S", u"wide\u20AC", "narrow\xE4"), u"wide\u20AC|narrow\u00E4"},
        {F(u"%ls|%hs|%lS|%hS|%ws", u"w1", "n1", u"w2", "n2", u"w3"), u"w1|n1|w2|n2|w3"},
        {F(u"%c|%C|%lc|%hc|%wc", 0x20AC, 0xE4, u'W', 'n', u'x'), u"\u20AC|\u00E4|W|n|x"},
        {F(u"%5s|%-5s|%.2s", u"ab", u"ab", u"abcdef"), u"   ab|ab   |ab"},
        {F(u"%5S|%.1S|%*S", "ab", "xyz", -3, "q"), u"   ab|x|q  "},
        {F(u"%3c|%-3C|", u'x', 'y'), u"  x|y  |"},
        {F(u"%s %S", static_cast<const WCHAR*>(nullptr), static_cast<const char*>(nullptr)), u"(null) (null)"},
        {F(u"%.3s", unterminated), u"abc"},
        {F(u"%.0s|", u"gone"), u"|"},
        {F(u"\u00E4%d\U0001F600", 1), u"\u00E41\U0001F600"},
        {F(u"100%%"), u"100%"},
    };
    for (const SFormatCase& c : cases)
    {
        EXPECT_EQ(Show(c.m_Actual), Show(c.m_Expected));
    }
}

// The text of %p is left to the C library, so the expected value comes from snprintf on the same
// pointer.
TEST(WideStringFormat, PointerMatchesNarrowPrintf)
{
    int object = 0;
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%p", static_cast<void*>(&object));
    EXPECT_EQ(Show(F(u"%p", static_cast<void*>(&object))), std::string(expected));
}

// An unknown conversion takes no argument: in "%k%d" the 3 is still there for %d.
TEST(WideStringFormat, UnknownAndCutOffConversionsAreCopied)
{
    EXPECT_EQ(Show(F(u"a%yb")), "a%yb");
    EXPECT_EQ(Show(F(u"50%")), "50%");
    EXPECT_EQ(Show(F(u"x%-5")), "x%-5");
    EXPECT_EQ(Show(F(u"%k%d", 3)), "%k3");
}

// The pointer has to be taken from the arguments although nothing is stored through it; otherwise
// %d would print part of the address and not 5.
TEST(WideStringFormat, PercentNConsumesItsPointerAndStoresNothing)
{
    int written = 99;
    EXPECT_EQ(Show(F(u"ab%nc%d", &written, 5)), "abc5");
    EXPECT_EQ(written, 99);
}

// The result is the full length, 3 + 5 = 8, whatever the count. The count includes the terminator:
// 9 holds all eight units, 8 holds seven and 1 holds only the terminator.
TEST(WideStringFormat, TruncatesLikeSnprintf)
{
    const struct
    {
        size_t m_Count;
        const char16_t* m_Expected;
    } cases[] = {{9, u"abcdefgh"}, {8, u"abcdefg"}, {5, u"abcd"}, {1, u""}};
    for (const auto& c : cases)
    {
        char16_t buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(Platform::FormatWide(buffer, c.m_Count, u"abc%s", u"defgh"), 8) << c.m_Count;
        EXPECT_EQ(Show(buffer), Show(c.m_Expected)) << c.m_Count;
        // The filler just past the count must survive, which shows that nothing was written beyond
        // it.
        EXPECT_EQ(buffer[c.m_Count], u'#') << c.m_Count;
    }
    // A count of 0 only measures, so the buffer may be null; a real buffer keeps its contents.
    EXPECT_EQ(Platform::FormatWide(nullptr, 0, u"%d", 12345), 5);
    char16_t untouched[2] = {u'#', 0};
    EXPECT_EQ(Platform::FormatWide(untouched, 0, u"abc"), 3);
    EXPECT_EQ(untouched[0], u'#');
}

TEST(WideStringFormat, NumbersIgnoreUserLocale)
{
    Platform::CScopedNumericLocaleForTests locale({"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR"});
    if (!locale.IsSwitched())
    {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    // All three results are gathered while the comma locale is active and checked after it is
    // restored. A parser that followed the locale would stop at the point in "3.5" and give 3.
    const std::u16string wide = F(u"%.1f", 1.5);
    char narrow[16];
    Platform::FormatNarrow(narrow, sizeof(narrow), "%.1f", 2.5);
    double parsed = 0.0;
    const bool ok = Platform::ParseDouble("3.5", parsed);
    locale.Restore();
    EXPECT_EQ(Show(wide), "1.5");
    EXPECT_STREQ(narrow, "2.5");
    EXPECT_TRUE(ok);
    EXPECT_EQ(parsed, 3.5);
}

} // namespace
