// The narrow and wide formatters and the number texts.
#include "base/Debug.h"
#include "base/Format.h"
#include "base/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The arguments travel on as a va_list, so what is tested is FormatText itself. The length check
// runs with each use of this helper. It holds only while the output fits 511 characters, because
// the formatter returns the full length even when it cuts the text.
std::string Print(const char* format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    uint32 length = Pivra::FormatText(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    EXPECT_EQ(length, std::string(buffer).size());
    return buffer;
}

// The size given is 256 characters, not sizeof(buffer), which would be 512 bytes and let the
// formatter write past the end. Unlike Print, this helper ignores the returned length.
std::u16string WidePrint(const char16_t* format, ...)
{
    char16_t buffer[256];
    va_list arguments;
    va_start(arguments, format);
    Pivra::FormatWideText(buffer, 256, format, arguments);
    va_end(arguments);
    return buffer;
}

TEST(PivraFormatTest, MeasureThenFormat)
{
    char buffer[8] = "zzzzzzz";
    // "abc12345" has 8 characters. A size of 4 keeps "abc" and the terminator, yet the result is
    // still 8, so comparing it with the size tells a caller that the text was cut.
    EXPECT_EQ(Pivra::PrintText(buffer, 4, "abc%d", 12345), 8u);
    EXPECT_STREQ(buffer, "abc");
    char untouched[4] = "qqq";
    // With size 0 not even a terminator is written. This is what lets the next call pass a null
    // buffer just to measure.
    EXPECT_EQ(Pivra::PrintText(untouched, 0, "abc%d", 12345), 8u);
    EXPECT_STREQ(untouched, "qqq");
    EXPECT_EQ(Pivra::PrintText(nullptr, 0, "%s", "hello"), 5u);
    EXPECT_EQ(Pivra::FormatText(buffer, 8, nullptr, nullptr), 0u);
}

TEST(PivraFormatTest, TextAndCharacters)
{
    EXPECT_EQ(Print("%5s|%-5s|", "ab", "cd"), "   ab|cd   |");
    EXPECT_EQ(Print("%.1s", "xyz"), "x");
    EXPECT_EQ(Print("%.0s|", "xyz"), "|");
    EXPECT_EQ(Print("[%s]", static_cast<const char*>(nullptr)), "[]");
    // The narrow formatter keeps the low 8 bits of a character argument: 0x142 becomes 0x42, which
    // is 'B'.
    EXPECT_EQ(Print("%c%c", 'A', 0x142), "AB");
    // A percent sign obeys width and the minus flag as a text does.
    EXPECT_EQ(Print("%3%|%-3%|"), "  %|%  |");
    EXPECT_EQ(Print("%05s", "a"), "    a"); // no zeros for text
    // An unknown conversion prints its own letter and drops the percent sign. The same goes for e
    // and n in the next check: the width of 5 is lost, and %n prints a letter where standard C
    // would store a count.
    EXPECT_EQ(Print("%y"), "y");
    EXPECT_EQ(Print("%5e|%n"), "e|n");
    EXPECT_EQ(Print("ab%"), "ab");
}

TEST(PivraFormatTest, Integers)
{
    // Precision is applied first, then sign or prefix, then width: "%8.3d" with -7 gives "007",
    // then "-007", then four spaces in front. The prefix counts towards the width, so "%#08x" with
    // 255 has room for six digits after "0x". In "%05.3d" the zero flag still works beside a
    // precision, where standard C would pad with spaces.
    const struct {
        const char* format;
        int64 value;
        const char* text;
    } cases[] = {
        {"%05d", -42, "-0042"},   {"%+d", 0, "+0"},       {"% d", 7, " 7"},       {"%.0d|", 0, "|"},
        {"%#x", 255, "0xff"},     {"%#x", 0, "0"},        {"%#o", 8, "010"},      {"%#o", 0, "0"},
        {"%X", 48879, "BEEF"},    {"%i", -5, "-5"},       {"%u", -1, "4294967295"}, {"%.4d", 7, "0007"},
        {"%8.3d|", -7, "    -007|"}, {"%-6d|", 42, "42    |"}, {"%+5d", 3, "   +3"}, {"%#08x", 255, "0x0000ff"},
        {"%o", 8, "10"},          {"%D", 12, "12"},       {"%U", 3, "3"},         {"%ld", 9, "9"},
        {"%hd", 9, "9"},          {"%'d", 1000, "1000"},  {"%+ d", 1, "+1"},      {"%05.3d", 4, "00004"},
    };
    // The narrowing to int32 matters because a variadic argument must have the size its conversion
    // reads. It also makes -1 print as 4294967295 under "%u". Values of 64 bits need ll, as in the
    // checks after the loop.
    for (const auto& c : cases)
        EXPECT_EQ(Print(c.format, int32(c.value)), c.text) << c.format;
    EXPECT_EQ(Print("%lld", -9000000000LL), "-9000000000");
    EXPECT_EQ(Print("%llx", 0x123456789abcULL), "123456789abc");
    EXPECT_EQ(Print("%d", std::numeric_limits<int32>::min()), "-2147483648");
    // A negative width from the argument list means left alignment in the positive width, here 6.
    EXPECT_EQ(Print("%*d|", -6, 42), "42    |");
    EXPECT_EQ(Print("%*d|", 4, 42), "  42|");
    // A negative precision counts as none given, so zero prints as "0". An explicit precision of 0
    // prints nothing for zero, as "%.0d|" in the table shows.
    EXPECT_EQ(Print("%.*d|", -1, 0), "0|");
    EXPECT_EQ(Print("%.*d|", 3, 5), "005|");
}

TEST(PivraFormatTest, PointersTakeTheFullWidth)
{
    // 4660 is 0x1234. The output is 16 upper-case digits with leading zeros and no 0x, and
    // DumpMemory's rows are compared with this form further down.
    EXPECT_EQ(Print("%p", reinterpret_cast<void*>(uintptr_t(4660))), "0000000000001234");
    EXPECT_EQ(Print("%p", reinterpret_cast<void*>(uintptr_t(0xABCDEF0123456789ull))), "ABCDEF0123456789");
}

TEST(PivraFormatTest, Floats)
{
    // Trailing zeros are dropped, but one digit stays after the point: 1.5 does not become
    // "1.500000", and 2.0 with precision 3 gives "2.0".
    EXPECT_EQ(Print("%f", 1.5), "1.5");
    EXPECT_EQ(Print("%.3f", 2.0), "2.0");
    EXPECT_EQ(Print("%g", 0.125), "0.125");
    EXPECT_EQ(Print("%+f", 2.5), "+2.5");
    EXPECT_EQ(Print("% f", 2.5), " 2.5");
    // Zero gets no plus sign here, although "%+d" prints "+0".
    EXPECT_EQ(Print("%+f", 0.0), "0.0");
    EXPECT_EQ(Print("%8.2f|", 3.14159), "    3.14|");
    EXPECT_EQ(Print("%-6.1f|", 1.25), "1.2   |");
    // Zero padding goes in front of the finished text, sign included: "-1.5" has 4 characters, so
    // two zeros precede the minus. Integers put the sign first, as in "-0042".
    EXPECT_EQ(Print("%06.1f", -1.5), "00-1.5");
    EXPECT_EQ(Print("%f", -0.5), "-0.5");
    // Precision 0 removes the point as well, and 7.5 is cut to 7, not rounded to 8.
    EXPECT_EQ(Print("%.0f", 7.5), "7");
}

TEST(PivraFormatTest, WideEngine)
{
    EXPECT_EQ(WidePrint(u"%.3s", u"Hello"), u"Hel");
    // The wide formatter keeps all 16 bits of a character, so 0x20AC survives where the narrow one
    // would cut it.
    EXPECT_EQ(WidePrint(u"%d-%x-%c", -3, 255, 0x20AC), u"-3-ff-\u20AC");
    EXPECT_EQ(WidePrint(u"%f", 0.25), u"0.25");
    char16_t small[4];
    EXPECT_EQ(Pivra::PrintWideText(small, 4, u"abcdef"), 6u);
    EXPECT_EQ(std::u16string(small), u"abc");
}

TEST(PivraFormatTest, FloatFormats)
{
    char buffer[128];
    EXPECT_EQ(Pivra::BuildFloatFormat(buffer, 8, 3, 2, true), 1);
    EXPECT_STREQ(buffer, "%8.3f %8.3f");
    // The width is taken modulo 256: 260 - 256 = 4. The last argument chooses f or g.
    EXPECT_EQ(Pivra::BuildFloatFormat(buffer, 260, 2, 1, false), 1);
    EXPECT_STREQ(buffer, "%4.2g");
    EXPECT_EQ(Pivra::BuildFloatFormat(buffer, 1, 1, 0, true), 0);
    EXPECT_STREQ(buffer, "");
    // Forty copies of "%10.10f" with spaces between them need 40 * 7 + 39 = 319 characters. The
    // text is cut at 127 and the result is still 1, so success does not mean that all the fields
    // fitted. The function is given no size, so a buffer needs 128 characters.
    EXPECT_EQ(Pivra::BuildFloatFormat(buffer, 10, 10, 40, true), 1);
    EXPECT_EQ(std::string(buffer).size(), 127u);
    char16_t wide[128];
    Pivra::BuildWideFloatFormat(wide, 5, 1, 1, true);
    EXPECT_EQ(std::u16string(wide), u"%5.1f");
}

TEST(PivraNumbersTest, IntegerTexts)
{
    char buffer[80];
    EXPECT_STREQ(Pivra::UnsignedToText(255u, buffer, 80, 16), "ff");
    EXPECT_STREQ(Pivra::UnsignedToText(0u, buffer, 80, 10), "0");
    EXPECT_STREQ(Pivra::UnsignedToText(35u, buffer, 80, 36), "z");
    EXPECT_STREQ(Pivra::UnsignedToText(5u, buffer, 80, 2), "101");
    EXPECT_STREQ(Pivra::UnsignedToText(5u, buffer, 80, 0x102), "101"); // the low 8 bits of the base
    // The magnitude of the smallest value does not fit its own signed type, so simply negating it
    // would overflow. Both widths are checked at that limit.
    EXPECT_STREQ(Pivra::SignedToText(std::numeric_limits<int32>::min(), buffer, 80, 10), "-2147483648");
    EXPECT_STREQ(Pivra::SignedToText(std::numeric_limits<int64>::min(), buffer, 80, 10), "-9223372036854775808");
    EXPECT_STREQ(Pivra::UnsignedToText(uint8(300 & 0xFF), buffer, 80, 10), "44");
    EXPECT_STREQ(Pivra::UnsignedToText(~uint64(0), buffer, 80, 16), "ffffffffffffffff");
    // The narrow version stops at 63 digits although 80 characters are offered, so the 64 ones of
    // this value lose one. The wide version below returns all 64.
    EXPECT_EQ(std::string(Pivra::UnsignedToText(~uint64(0), buffer, 80, 2)).size(), 63u);
    EXPECT_STREQ(Pivra::UnsignedToText(123456u, buffer, 4, 10), "123");
    buffer[0] = 'k';
    Pivra::UnsignedToText(1u, buffer, 0, 10);
    EXPECT_EQ(buffer[0], 'k');
    char16_t wide[130];
    Pivra::UnsignedToText(~uint64(0), wide, 130, 2);
    EXPECT_EQ(std::u16string(wide).size(), 64u);
    Pivra::SignedToText(int32(-255), wide, 130, 16);
    EXPECT_EQ(std::u16string(wide), u"-ff");
}

TEST(PivraNumbersTest, DoubleTextsAreCutNotRounded)
{
    // The last two rows with size 4 are too small for "5.25" and its terminator. Nothing but the
    // sign, if there is one, is left in the buffer, so a short buffer gives "" or "-" and not a
    // shortened number.
    const struct {
        double value;
        int32 precision;
        uint32 size;
        const char* text;
    } cases[] = {
        {0.1, 2, 32, "0.1"},   {0.125, 2, 32, "0.12"}, {-0.5, 3, 32, "-0.5"},   {1e65, 2, 32, "toobig"},
        {7.5, 0, 32, "7"},     {123.456, 1, 32, "123.4"}, {0.0, 6, 32, "0.0"},
        {5.25, 2, 4, ""},      {-5.25, 2, 4, "-"},     {99.999, 2, 32, "100.0"}, // the added 0.001 carries before the cut
    };
    for (const auto& c : cases) {
        // The preset text shows that an expected "" was really written and is not just an
        // untouched buffer.
        char buffer[96] = "unchanged";
        Pivra::DoubleToText(c.value, buffer, c.size, c.precision);
        EXPECT_STREQ(buffer, c.text) << c.value << " " << c.precision;
    }
    char buffer[8] = "abc";
    Pivra::DoubleToText(std::nan(""), buffer, 8, 2);
    EXPECT_STREQ(buffer, "nan");
    // The sign of an infinity is lost.
    Pivra::DoubleToText(-std::numeric_limits<double>::infinity(), buffer, 8, 2);
    EXPECT_STREQ(buffer, "inf");
    // "nan" needs 4 characters with its terminator. With 3 the buffer stays as it was, unlike the
    // numbers above, which leave an empty text or a lone minus.
    char tiny[3] = "xy";
    Pivra::DoubleToText(std::nan(""), tiny, 3, 2);
    EXPECT_STREQ(tiny, "xy");
}

TEST(PivraNumbersTest, Parsers)
{
    uint32 value = 0;
    // The 0x prefix switches to base 16, and the result points at the first character not used, so
    // calls can be chained along one text.
    const char* rest = Pivra::ParseNumber("  0x1Fz", value);
    EXPECT_EQ(value, 31u);
    EXPECT_STREQ(rest, "z");
    // A leading zero does not mean octal, which would give 15.
    Pivra::ParseNumber("017", value);
    EXPECT_EQ(value, 17u);
    rest = Pivra::ParseHex(" 0Xa0g", value);
    EXPECT_EQ(value, 160u);
    EXPECT_STREQ(rest, "g");
    int32 signedValue = 0;
    rest = Pivra::ParseSigned("  -123x", signedValue);
    EXPECT_EQ(signedValue, -123);
    EXPECT_STREQ(rest, "x");
    rest = Pivra::ParseUnsigned(" 5", value);
    EXPECT_EQ(value, 0u); // no spaces skipped
    EXPECT_STREQ(rest, " 5");
    uint16 small = 0;
    // Overflow wraps without notice: 65537 - 65536 = 1.
    Pivra::ParseUnsigned16("65537", small);
    EXPECT_EQ(small, 1);
}

TEST(PivraNumbersTest, ByteCounts)
{
    char buffer[32];
    // 1536 / 1024 = 1.5, and the unit letter goes between the space and the B of the suffix.
    EXPECT_STREQ(Pivra::FormatByteCount(buffer, 32, 1536, " B", 0), "1.5 KB");
    EXPECT_STREQ(Pivra::FormatByteCount(buffer, 32, 1048576, nullptr, 0), "1M");
    EXPECT_STREQ(Pivra::FormatByteCount(buffer, 32, 100, nullptr, 6), "   100");
    EXPECT_STREQ(Pivra::FormatByteCount(buffer, 32, 3ull << 40, "B", 0), "3TB");
    EXPECT_STREQ(Pivra::FormatByteCount(buffer, 32, 1023, "", 0), "1023");
    // The text is cut to the 3 characters that fit before the terminator, so the unit disappears.
    EXPECT_STREQ(Pivra::FormatByteCount(buffer, 4, 1536, " B", 0), "1.5");
}

// The debug function is a plain function pointer with no context argument, so the rows have to be
// collected in a global. It must be cleared before each use.
std::vector<std::string> g_Rows;
void CollectRows(uint32, const char* text)
{
    g_Rows.emplace_back(text);
}

TEST(PivraNumbersTest, DumpMemoryRowsAcrossABoundary)
{
    // Rows begin at multiples of 16. The alignment makes data the start of a row, so bytes 14 to
    // 17 fall into exactly two rows.
    alignas(16) uint8 data[32];
    for (int i = 0; i < 32; ++i)
        data[i] = uint8('A' + i);
    data[15] = 0x01;
    g_Rows.clear();
    ASSERT_TRUE(Pivra::AddDebugFunction(&CollectRows));
    Pivra::DumpMemory(1, data + 14, 4);
    Pivra::DumpMemory(1, nullptr, 4);
    Pivra::DumpMemory(1, data, 0);
    // The function is removed before the first ASSERT on the rows, since a failing ASSERT leaves
    // the test and would keep it registered. The null and zero-length dumps add nothing to the two
    // rows counted next.
    Pivra::RemoveDebugFunction(&CollectRows);
    ASSERT_EQ(g_Rows.size(), 2u);
    char address[32];
    Pivra::PrintText(address, sizeof(address), "%p:", static_cast<void*>(data));
    const std::string& first = g_Rows[0];
    // 68 columns of address and hex bytes, 16 of characters and the line break make 85.
    ASSERT_EQ(first.size(), 85u);
    EXPECT_EQ(first.substr(0, 17), address);
    EXPECT_EQ(first.substr(8 + 11 + 3 * 14, 5), "4F 01"); // bytes 14 and 15 (columns move by 8)
    EXPECT_EQ(first.substr(18, 3), "   ");                  // byte 0 lies before the range
    EXPECT_EQ(first.substr(68 + 14, 2), "O.");
    EXPECT_EQ(first.back(), '\n');
    EXPECT_EQ(g_Rows[1].substr(18, 5), "51 52");
    EXPECT_EQ(g_Rows[1].substr(68, 3), "QR ");
}

TEST(PivraNumbersTest, SwapByLayout)
{
    uint8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Each entry is a count and a field size: one field of 4 bytes, then two of 2 bytes. The pair
    // of zeros ends the list.
    const Pivra::SwapLayoutEntry layout[] = {{1, 4}, {2, 2}, {0, 0}};
    Pivra::SwapByLayout(data, layout);
    EXPECT_EQ(std::vector<uint8>(data, data + 8), (std::vector<uint8>{4, 3, 2, 1, 6, 5, 8, 7}));

    // A group of {skip 1, one 2-byte field} applied 3 times, then one 2-byte field.
    uint8 grouped[11] = {0, 1, 2, 0, 3, 4, 0, 5, 6, 7, 8};
    // Size 0 opens a group, and the first pair of zeros closes it; only the second ends the
    // layout. Three rounds of 3 bytes plus the final 2 cover all 11.
    const Pivra::SwapLayoutEntry groupLayout[] = {{3, 0}, {1, 1}, {1, 2}, {0, 0}, {1, 2}, {0, 0}};
    Pivra::SwapByLayout(grouped, groupLayout);
    EXPECT_EQ(std::vector<uint8>(grouped, grouped + 11), (std::vector<uint8>{0, 2, 1, 0, 4, 3, 0, 6, 5, 8, 7}));

    // An unknown kind ends the walk at once.
    uint8 stopped[4] = {1, 2, 3, 4};
    const Pivra::SwapLayoutEntry stopLayout[] = {{1, 3}, {1, 4}, {0, 0}};
    Pivra::SwapByLayout(stopped, stopLayout);
    EXPECT_EQ(std::vector<uint8>(stopped, stopped + 4), (std::vector<uint8>{1, 2, 3, 4}));
}

} // namespace
