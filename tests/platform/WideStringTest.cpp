/*
 * Checks the helpers for 16-bit strings: length, comparison, bounded copy, and conversion to and
 * from Latin-1 and UTF-8. Valid text must survive a round trip unchanged in either mode for
 * invalid input. Replace mode turns malformed input into U+FFFD, whereas Escape mode carries
 * undecodable bytes through UTF-16 in reserved low surrogates so that they can be restored. The
 * conversions are compared mostly as hex dumps, which keeps failure output readable when the data
 * is not printable.
 */
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

std::string Hex(const std::string& bytes)
{
    std::string out;
    // Iterating as unsigned char keeps bytes from 0x80 up from being sign-extended, which would
    // print 0xFF80 style values instead of two digits.
    for (unsigned char b : bytes)
    {
        char part[4];
        std::snprintf(part, sizeof(part), "%02X ", b);
        out += part;
    }
    return out;
}

std::string HexUnits(const std::u16string& units)
{
    std::string out;
    for (char16_t u : units)
    {
        // Four digits, a blank and the terminator fill the six bytes exactly.
        char part[6];
        std::snprintf(part, sizeof(part), "%04X ", static_cast<unsigned>(u));
        out += part;
    }
    return out;
}

TEST(WideString, LengthCompareCopy)
{
    EXPECT_EQ(Platform::WideLength(nullptr), 0u);
    EXPECT_EQ(Platform::WideLength(u""), 0u);
    EXPECT_EQ(Platform::WideLength(u"ab\u20AC"), 3u);

    EXPECT_EQ(Platform::WideCompare(u"abc", u"abc"), 0);
    EXPECT_LT(Platform::WideCompare(u"ab", u"abc"), 0);
    EXPECT_GT(Platform::WideCompare(u"abd", u"abc"), 0);
    // Units compare unsigned: U+FFFF sorts after ASCII.
    EXPECT_GT(Platform::WideCompare(u"\uFFFF", u"a"), 0);
    // Null compares like an empty string, so it equals u"" and sorts before any text.
    EXPECT_EQ(Platform::WideCompare(nullptr, u""), 0);
    EXPECT_LT(Platform::WideCompare(nullptr, u"a"), 0);

    WCHAR buffer[4] = {u'?', u'?', u'?', u'?'};
    // The capacity includes the terminator: 4 units hold "abc" plus the zero, and the result
    // counts only the 3 copied. With capacity 1 just the terminator is written, with 0 nothing at
    // all, and a null source leaves an empty string.
    EXPECT_EQ(Platform::WideCopy(buffer, 4, u"abcdef"), 3u);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(Platform::WideCopy(buffer, 4, u"x"), 1u);
    EXPECT_EQ(std::u16string(buffer), u"x");
    EXPECT_EQ(Platform::WideCopy(buffer, 1, u"abc"), 0u);
    EXPECT_EQ(buffer[0], 0);
    buffer[0] = u'k';
    EXPECT_EQ(Platform::WideCopy(buffer, 0, u"abc"), 0u);
    EXPECT_EQ(buffer[0], u'k');
    EXPECT_EQ(Platform::WideCopy(buffer, 4, nullptr), 0u);
    EXPECT_EQ(buffer[0], 0);
}

TEST(WideString, Latin1BothWays)
{
    std::string all;
    // Starts at 1 because the conversion below gets no length and would stop at a zero byte. Unit
    // i of the result therefore holds i + 1.
    for (int b = 1; b < 256; ++b)
    {
        all.push_back(static_cast<char>(b));
    }
    const std::u16string wide = Platform::Latin1ToWide(all.c_str());
    ASSERT_EQ(wide.size(), 255u);
    for (size_t i = 0; i < wide.size(); ++i)
    {
        EXPECT_EQ(wide[i], static_cast<char16_t>(i + 1));
    }
    EXPECT_EQ(Platform::WideToLatin1(wide.c_str()), all);

    // Narrowing keeps the low byte of each unit and substitutes nothing: 0x20AC becomes 0xAC, and
    // both 0x0141 and 0xFF41 become 0x41.
    const char16_t high[] = {0x20AC, 0x0141, 0xFF41, 0};
    EXPECT_EQ(Platform::WideToLatin1(high), std::string("\xAC\x41\x41"));
    EXPECT_EQ(Platform::Latin1ToWide("a\0b", 3), std::u16string(u"a\0b", 3));
    EXPECT_EQ(Platform::WideToLatin1(u"a\0b", 3), std::string("a\0b", 3));
    EXPECT_EQ(Platform::Latin1ToWide(nullptr), u"");
    EXPECT_EQ(Platform::WideToLatin1(nullptr), "");
}

struct SUtfCase
{
    std::u16string m_Utf16;
    std::string m_Utf8;
};

TEST(WideString, Utf8RoundTripOfValidText)
{
    // The rows sit on the borders of the encoding: U+07FF is the last two-byte and U+0800 the
    // first three-byte character, and U+D7FF and U+E000 enclose the surrogates. Splitting a
    // literal, as before "b", stops the hex escape from swallowing the next letter.
    const std::vector<SUtfCase> cases = {
        {u"", ""},
        {u"plain/path.txt", "plain/path.txt"},
        {u"\u00E4\u00F6\u00FC\u00DF", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
        {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
        {u"\u20AC\uFFFD\uFFFF", "\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBF"},
        {u"\uD7FF\uE000", "\xED\x9F\xBF\xEE\x80\x80"},
        // Surrogate pairs: U+10000, U+1F600 and U+10FFFF.
        {u"\U00010000", "\xF0\x90\x80\x80"},
        {u"a\U0001F600b", "a\xF0\x9F\x98\x80" "b"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    };
    for (const SUtfCase& c : cases)
    {
        EXPECT_EQ(Hex(Platform::Utf16ToUtf8(c.m_Utf16.c_str())), Hex(c.m_Utf8));
        EXPECT_EQ(HexUnits(Platform::Utf8ToUtf16(c.m_Utf8.c_str())), HexUnits(c.m_Utf16));
        EXPECT_TRUE(Platform::IsValidUtf8(c.m_Utf8.c_str()));
        for (Platform::EUtfInvalid mode : {Platform::EUtfInvalid::Replace, Platform::EUtfInvalid::Escape})
        {
            // Length -1 means up to the terminator. The mode must make no difference for valid
            // text.
            const std::string utf8 = Platform::Utf16ToUtf8(c.m_Utf16.c_str(), -1, mode);
            EXPECT_EQ(Platform::Utf8ToUtf16(utf8.c_str(), -1, mode), c.m_Utf16);
        }
    }
}

TEST(WideString, ExplicitLengthKeepsEmbeddedNul)
{
    // With a length given, the zero unit is data and does not end the text: 3 units become 4
    // bytes, since U+00E4 takes two.
    const std::u16string wide(u"a\0\u00E4", 3);
    const std::string utf8 = Platform::Utf16ToUtf8(wide.data(), static_cast<ptrdiff_t>(wide.size()));
    EXPECT_EQ(utf8, std::string("a\0\xC3\xA4", 4));
    EXPECT_EQ(Platform::Utf8ToUtf16(utf8.data(), static_cast<ptrdiff_t>(utf8.size())), wide);
    EXPECT_EQ(Platform::Utf8ToUtf16(nullptr), u"");
    EXPECT_EQ(Platform::Utf16ToUtf8(nullptr), "");
}

struct SInvalidUtf8Case
{
    std::string m_Bytes;
    std::u16string m_Replaced;
};

TEST(WideString, InvalidUtf8BecomesOneReplacementPerMaximalSubpart)
{
    // A valid start that breaks off is one error, so E2 82 gives a single U+FFFD. After E0 only A0
    // to BF may follow, so in E0 80 AF no two bytes belong together and each is replaced. The byte
    // that breaks a sequence is examined again: in C3 C3 A4 the second C3 still forms U+00E4.
    const std::vector<SInvalidUtf8Case> cases = {
        {"\x80", u"\uFFFD"},
        {"\xBF" "a", u"\uFFFDa"},
        {"\xFF\xFE", u"\uFFFD\uFFFD"},
        // Overlong forms.
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xC1\xBF", u"\uFFFD\uFFFD"},
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Encoded surrogate and values above U+10FFFF.
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Truncated sequences count once.
        {"\xE2\x82", u"\uFFFD"},
        {"a\xE2\x82z", u"a\uFFFDz"},
        {"\xF0\x9F\x98" "A", u"\uFFFDA"},
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\xC3", u"\uFFFD"},
        {"\xC3\xC3\xA4", u"\uFFFD\u00E4"},
    };
    for (const SInvalidUtf8Case& c : cases)
    {
        EXPECT_EQ(HexUnits(Platform::Utf8ToUtf16(c.m_Bytes.c_str())), HexUnits(c.m_Replaced)) << Hex(c.m_Bytes);
        EXPECT_FALSE(Platform::IsValidUtf8(c.m_Bytes.c_str())) << Hex(c.m_Bytes);
    }
}

TEST(WideString, EscapeModeKeepsUndecodableBytes)
{
    const std::string bytes("ok\xC3\x28\xA0\xA1\xFF/\xE2\x82\xAC/\xED\xA0\x80/\xE2\x82");
    const std::u16string wide = Platform::Utf8ToUtf16(bytes.data(), static_cast<ptrdiff_t>(bytes.size()),
                                                      Platform::EUtfInvalid::Escape);
    // An undecodable byte b becomes the unit 0xDC00 + b, so C3 turns into U+DCC3. The 0x28 after
    // it is no continuation byte and stays a plain parenthesis.
    EXPECT_EQ(HexUnits(wide.substr(0, 8)), HexUnits(u"ok\xDCC3(\xDCA0\xDCA1\xDCFF/"));
    EXPECT_EQ(wide[8], u'\u20AC');
    // Going back restores every byte, including the encoded surrogate and the truncated sequence
    // at the end.
    EXPECT_EQ(Hex(Platform::Utf16ToUtf8(wide.data(), static_cast<ptrdiff_t>(wide.size()), Platform::EUtfInvalid::Escape)),
              Hex(bytes));
}

// One UTF-16 input with the bytes expected from the default mode and from Escape mode.
struct SInvalidUtf16Case
{
    std::u16string m_Units;
    std::string m_Replaced;
    std::string m_Escaped;
};

TEST(WideString, LoneSurrogatesInUtf16)
{
    // In D83D D83D DE00 the first high surrogate stands alone, and the second pairs up: 0x10000 +
    // (0x3D << 10) + 0x200 = U+1F600. U+DC41 is replaced even in Escape mode because 0x41 is ASCII
    // and never needs escaping.
    const std::vector<SInvalidUtf16Case> cases = {
        {u"\xD800", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {u"\xDC00", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {u"\xD800" u"A", "\xEF\xBF\xBD" "A", "\xEF\xBF\xBD" "A"},
        // A low surrogate before a high one is no pair.
        {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        // Only U+DC80..U+DCFF stand for raw bytes.
        {u"\xDC80\xDCFF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\x80\xFF"},
        {u"\xDC41", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    };
    for (const SInvalidUtf16Case& c : cases)
    {
        EXPECT_EQ(Hex(Platform::Utf16ToUtf8(c.m_Units.data(), static_cast<ptrdiff_t>(c.m_Units.size()))),
                  Hex(c.m_Replaced))
            << HexUnits(c.m_Units);
        EXPECT_EQ(Hex(Platform::Utf16ToUtf8(c.m_Units.data(), static_cast<ptrdiff_t>(c.m_Units.size()),
                                            Platform::EUtfInvalid::Escape)),
                  Hex(c.m_Escaped))
            << HexUnits(c.m_Units);
    }
}

} // namespace
