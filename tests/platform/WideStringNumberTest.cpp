/*
 * Checks the text-to-number parsers and the narrow formatter, mostly by running tables of inputs
 * through them. A parser takes text, an output and optionally an end pointer and a base; on
 * success it stores the value and the first character it did not consume. On failure both outputs
 * keep what they held, so the tests fill them beforehand with recognisable values. The integer
 * parsers are tried with narrow and wide text, each at the limits of its type.
 */
#include "platform/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

struct SInt64Case
{
    const char* m_Text;
    int m_Base;
    bool m_Ok;
    // Only compared when m_Ok is true; the failing rows hold 0 as filler.
    int64 m_Value;
    size_t m_Used; // characters consumed on success
};

TEST(TextFormatParse, Int64)
{
    // Skipped blanks and the sign count as consumed: "  -42x" uses 2 + 1 + 2 = 5 characters. A hex
    // prefix counts only if a hex digit follows, so "0x" and "0xg" parse as the single "0". Base 0
    // chooses the base from the prefix: "0x10" is 16, "010" is octal 8 and "10" is ten.
    const SInt64Case cases[] = {
        {"0", 10, true, 0, 1},
        {"42", 10, true, 42, 2},
        {"  -42x", 10, true, -42, 5},
        {"\t\n+7", 10, true, 7, 4},
        {"9223372036854775807", 10, true, INT64_MAX, 19},
        {"-9223372036854775808", 10, true, INT64_MIN, 20},
        {"9223372036854775808", 10, false, 0, 0},
        {"-9223372036854775809", 10, false, 0, 0},
        {"99999999999999999999999", 10, false, 0, 0},
        {"", 10, false, 0, 0},
        {"   ", 10, false, 0, 0},
        {"-", 10, false, 0, 0},
        {"+", 10, false, 0, 0},
        {"x1", 10, false, 0, 0},
        {"- 1", 10, false, 0, 0},
        {"1.5", 10, true, 1, 1},
        {"ff", 16, true, 255, 2},
        {"0x1F", 16, true, 31, 4},
        {"-0X10", 16, true, -16, 5},
        {"0x", 16, true, 0, 1},
        {"0xg", 16, true, 0, 1},
        {"0x10", 0, true, 16, 4},
        {"010", 0, true, 8, 3},
        {"10", 0, true, 10, 2},
        {"0x10", 10, true, 0, 1},
    };
    for (const SInt64Case& c : cases)
    {
        int64 value = 1234;
        // An address no successful parse could yield, so any write to the end pointer shows. It is
        // only compared, never dereferenced.
        const char* end = reinterpret_cast<const char*>(0x1);
        const bool ok = Platform::ParseInt64(c.m_Text, value, &end, c.m_Base);
        EXPECT_EQ(ok, c.m_Ok) << c.m_Text;
        if (c.m_Ok)
        {
            EXPECT_EQ(value, c.m_Value) << c.m_Text;
            EXPECT_EQ(static_cast<size_t>(end - c.m_Text), c.m_Used) << c.m_Text;
        }
        else
        {
            EXPECT_EQ(value, 1234) << c.m_Text;
            EXPECT_EQ(end, reinterpret_cast<const char*>(0x1)) << c.m_Text;
        }
    }
    int64 untouched = 5;
    // The cast selects the narrow overload; a bare nullptr would fit the wide one as well.
    EXPECT_FALSE(Platform::ParseInt64(static_cast<const char*>(nullptr), untouched));
    EXPECT_EQ(untouched, 5);
}

TEST(TextFormatParse, RangesOfTheSmallerTypes)
{
    int32 i = 9;
    EXPECT_TRUE(Platform::ParseInt32("-2147483648", i));
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_TRUE(Platform::ParseInt32("2147483647", i));
    EXPECT_EQ(i, INT32_MAX);
    EXPECT_FALSE(Platform::ParseInt32("2147483648", i));
    EXPECT_FALSE(Platform::ParseInt32("-2147483649", i));
    // Still the value of the last successful parse, as the two overflowing texts wrote nothing.
    EXPECT_EQ(i, INT32_MAX);

    uint32 u = 9;
    EXPECT_TRUE(Platform::ParseUInt32("4294967295", u));
    EXPECT_EQ(u, UINT32_MAX);
    EXPECT_FALSE(Platform::ParseUInt32("4294967296", u));
    // An unsigned parser refuses the minus sign itself instead of wrapping to 4294967295. The "-0"
    // below fails too, although its value would fit.
    EXPECT_FALSE(Platform::ParseUInt32("-1", u));
    EXPECT_TRUE(Platform::ParseUInt32("FFFFFFFF", u, nullptr, 16));
    EXPECT_EQ(u, UINT32_MAX);

    uint64 big = 0;
    EXPECT_TRUE(Platform::ParseUInt64("18446744073709551615", big));
    EXPECT_EQ(big, UINT64_MAX);
    EXPECT_FALSE(Platform::ParseUInt64("18446744073709551616", big));
    EXPECT_FALSE(Platform::ParseUInt64("-0", big));
}

TEST(TextFormatParse, WideIntegersTakeOnlyAsciiDigits)
{
    int32 value = 3;
    const WCHAR* end = nullptr;
    const WCHAR* text = u" -17\u00B2";
    EXPECT_TRUE(Platform::ParseInt32(text, value, &end));
    EXPECT_EQ(value, -17);
    // The blank, the sign and two digits are consumed; superscript two ends the number without
    // making it fail.
    EXPECT_EQ(end, text + 4);
    EXPECT_FALSE(Platform::ParseInt32(u"\u0661", value));
    // U+0131 has the low byte of '1' but is no digit.
    EXPECT_FALSE(Platform::ParseInt32(u"\u0131", value));
    EXPECT_EQ(value, -17);

    uint64 big = 0;
    EXPECT_TRUE(Platform::ParseUInt64(u"18446744073709551615", big));
    EXPECT_EQ(big, UINT64_MAX);
    int64 signedBig = 0;
    EXPECT_TRUE(Platform::ParseInt64(u"-9223372036854775808", signedBig));
    EXPECT_EQ(signedBig, INT64_MIN);
    uint32 u = 0;
    EXPECT_TRUE(Platform::ParseUInt32(u"beef", u, nullptr, 16));
    EXPECT_EQ(u, 0xBEEFu);
}

struct SDoubleCase
{
    const char* m_Text;
    bool m_Ok;
    double m_Value;
    size_t m_Used;
};

TEST(TextFormatParse, Double)
{
    // Underflow and overflow differ: "1e-400" succeeds as 0 with all 6 characters used, while
    // "1e999" fails. The decimal separator is the point, so "1,5" stops before the comma with 1.
    const SDoubleCase cases[] = {
        {"1.5", true, 1.5, 3},
        {"  -2.5e3", true, -2500.0, 8},
        {"1,5", true, 1.0, 1},
        {".25", true, 0.25, 3},
        {"7", true, 7.0, 1},
        {"1e-400", true, 0.0, 6},
        {"1e999", false, 0, 0},
        {"-1e999", false, 0, 0},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"-", false, 0, 0},
    };
    for (const SDoubleCase& c : cases)
    {
        double value = 42.0;
        const char* end = nullptr;
        EXPECT_EQ(Platform::ParseDouble(c.m_Text, value, &end), c.m_Ok) << c.m_Text;
        if (c.m_Ok)
        {
            EXPECT_DOUBLE_EQ(value, c.m_Value) << c.m_Text;
            EXPECT_EQ(static_cast<size_t>(end - c.m_Text), c.m_Used) << c.m_Text;
        }
        else
        {
            EXPECT_EQ(value, 42.0) << c.m_Text;
            EXPECT_EQ(end, nullptr) << c.m_Text;
        }
    }
    // Infinity spelled out is accepted, though a number too large for the type is not.
    double inf = 0;
    EXPECT_TRUE(Platform::ParseDouble("inf", inf));
    EXPECT_TRUE(std::isinf(inf));

    float f = 0.0f;
    EXPECT_TRUE(Platform::ParseFloat("0.125", f));
    EXPECT_EQ(f, 0.125f);
    // 1e60 fits a double but exceeds the float maximum of about 3.4e38, so the range check has to
    // be against float.
    EXPECT_FALSE(Platform::ParseFloat("1e60", f));
    EXPECT_EQ(f, 0.125f);
}

TEST(TextFormatNarrow, SnprintfSemantics)
{
    char buffer[8];
    // The result is the untruncated length, 9 for "abc-12345", while the 8-byte buffer receives 7
    // characters and the terminator. A null buffer of size 0 therefore just measures.
    EXPECT_EQ(Platform::FormatNarrow(buffer, sizeof(buffer), "%s-%d", "abc", 12345), 9);
    EXPECT_STREQ(buffer, "abc-123");
    EXPECT_EQ(Platform::FormatNarrow(nullptr, 0, "%d", 42), 2);
    EXPECT_EQ(Platform::FormatNarrow(buffer, sizeof(buffer), "%.3f", 0.5), 5);
    EXPECT_STREQ(buffer, "0.500");
}

} // namespace
