/*
 * Tests the conversion of Any values to text, the escaping and unescaping of XML, and the parsing
 * of decimal bytes. Most checks run over tables of input and expected output. They also cover what
 * happens to the caller's string on failure and which lines are logged, read from the fixture's
 * m_lines.
 */
#include "Modules/Core/Src/Generic/Any.h"
#include "Modules/Zabrel/Src/Generic/ValueText.h"
#include "OvTestSupport.h"

#include <string>

namespace {

class OvValueTextTest : public OvTest::OvFixture {};

std::u16string wide(const Pivra::PivraWideString& s)
{
    // Data() may be null, and building a std::u16string needs a valid pointer, so an empty literal
    // takes its place.
    return std::u16string(s.Data() ? s.Data() : u"", s.GetLength());
}

TEST_F(OvValueTextTest, ValuesAsText)
{
    // The 8-bit values must come out as numbers, not as characters. The lowest int32 is written as
    // a subtraction because 2147483648 does not fit an int. A float gets six decimals, while a
    // double gives the short form "0.1".
    const std::pair<Ov::Any, const char16_t*> cases[] = {
        {Ov::Any(true), u"true"},
        {Ov::Any(false), u"false"},
        {Ov::Any(int8(-5)), u"-5"},
        {Ov::Any(uint8(200)), u"200"},
        {Ov::Any(int16(-300)), u"-300"},
        {Ov::Any(uint16(65535)), u"65535"},
        {Ov::Any(int32(-2147483647 - 1)), u"-2147483648"},
        {Ov::Any(uint32(4294967295u)), u"4294967295"},
        {Ov::Any(int64(-9000000000LL)), u"-9000000000"},
        {Ov::Any(uint64(18446744073709551615ULL)), u"18446744073709551615"},
        {Ov::Any(1.5f), u"1.500000"},
        {Ov::Any(0.1), u"0.1"},
        {Ov::Any(Pivra::PivraWideString(u"t\x00E9xt")), u"t\x00E9xt"},
    };
    for (const auto& [value, expected] : cases) {
        // Starts with old text to show that the conversion replaces it and does not append.
        Pivra::PivraWideString out(u"old");
        EXPECT_TRUE(Ov::Zabrel::AnyToWString(value, out)) << Ov::Any::typeName(value.getType());
        EXPECT_EQ(wide(out), expected);
    }
    Pivra::PivraString narrow("old");
    EXPECT_TRUE(Ov::Zabrel::AnyToString(Ov::Any(int32(42)), narrow));
    EXPECT_STREQ(narrow.CStr(), "42");
    EXPECT_TRUE(m_lines.empty());

    // An empty Any and a byte buffer have no text form: the call returns false, leaves the output
    // as it was and logs one error.
    Pivra::PivraWideString out(u"untouched");
    EXPECT_FALSE(Ov::Zabrel::AnyToWString(Ov::Any(), out));
    EXPECT_FALSE(Ov::Zabrel::AnyToWString(Ov::Any(Ov::ByteBuffer("a", 1)), out));
    EXPECT_FALSE(Ov::Zabrel::AnyToString(Ov::Any(), narrow));
    EXPECT_EQ(wide(out), u"untouched");
    EXPECT_STREQ(narrow.CStr(), "42");
    ASSERT_EQ(m_lines.size(), 3u);
    EXPECT_EQ(m_lines[0].message, "Unsupported Any type=0");
    EXPECT_EQ(m_lines[0].context, "ZABREL");
    EXPECT_EQ(m_lines[0].level, Ov::LOG_ERROR);
    // The expected path names Configuration, not the ValueText header included above; the test
    // holds the logged string to exactly this.
    EXPECT_EQ(m_lines[0].file, "Modules/Zabrel/Src/Generic/Configuration");
    EXPECT_EQ(m_lines[0].function, "Ov::Zabrel::AnyToWString");
    EXPECT_EQ(m_lines[1].message, "No string conversion defined for Any type=13");
}

TEST_F(OvValueTextTest, EscapeAndUnescape)
{
    Pivra::PivraWideString text(u"a&b<c>d'e\"f");
    EXPECT_TRUE(Ov::Zabrel::escapeXml(text));
    EXPECT_EQ(wide(text), u"a&amp;b&lt;c&gt;d&apos;e&quot;f");
    Pivra::PivraWideString plain(u"plain text");
    // The return value tells whether anything was replaced, so false here means unchanged text and
    // not an error.
    EXPECT_FALSE(Ov::Zabrel::escapeXml(plain));
    EXPECT_EQ(wide(plain), u"plain text");
    Pivra::PivraWideString empty;
    EXPECT_FALSE(Ov::Zabrel::escapeXml(empty));
    EXPECT_EQ(empty.GetLength(), 0u);

    // Names are case-sensitive and need their semicolon, and numeric references stay as they are.
    // Bare angle brackets pass through untouched.
    const std::tuple<const char16_t*, bool, const char16_t*> cases[] = {
        {u"&lt;&amp;", true, u"<&"},
        {u"a&amp;b<c>d&apos;e&quot;f&gt;", true, u"a&b<c>d'e\"f>"},
        {u"&lt x", false, u"&lt x"},
        {u"&LT;", false, u"&LT;"},
        // Decoding never reads back what it wrote.
        {u"&amp;lt;", true, u"&lt;"},
        {u"ab&am", false, u"ab&am"},
        {u"x&", false, u"x&"},
        {u"&#60;", false, u"&#60;"},
    };
    for (const auto& [input, decoded, expected] : cases) {
        Pivra::PivraWideString value(input);
        // Both bounds are inclusive indexes, so the last one is the length minus 1; the table
        // therefore holds no empty text.
        EXPECT_EQ(Ov::Zabrel::unescapeXml(0, value.GetLength() - 1, value), decoded) << std::string(input, input + 4);
        EXPECT_EQ(wide(value), expected);
    }
    // A range inside the text: the name must end within it.
    Pivra::PivraWideString inside(u"[&lt;]");
    // Index 1 is the ampersand and 3 the "t", so the semicolon at 4 falls outside and nothing is
    // decoded. The string is still cut down to the range.
    EXPECT_FALSE(Ov::Zabrel::unescapeXml(1, 3, inside));
    EXPECT_EQ(wide(inside), u"&lt");
    Pivra::PivraWideString within(u"[&lt;]");
    EXPECT_TRUE(Ov::Zabrel::unescapeXml(1, 4, within));
    EXPECT_EQ(wide(within), u"<");
}

TEST_F(OvValueTextTest, DecimalBytes)
{
    // Parsing stops at the first character that is not a digit, with no sign or leading space
    // accepted. Larger numbers wrap at 256: "300" gives 300 - 256 = 44 and still consumes three
    // characters.
    const std::tuple<const char*, uint8, size_t> cases[] = {
        {"300", 44, 3}, {"12abc", 12, 2}, {"-1", 0, 0}, {" 7", 0, 0}, {"", 0, 0}, {"255", 255, 3}, {"0009", 9, 4},
    };
    for (const auto& [input, value, consumed] : cases) {
        // The call must set the end pointer even when it consumes nothing; it then equals the
        // input and the difference is 0.
        const char* end = nullptr;
        EXPECT_EQ(Ov::Zabrel::parseDecimalByte(input, &end), value) << input;
        EXPECT_EQ(size_t(end - input), consumed) << input;
        std::u16string wideInput(input, input + std::char_traits<char>::length(input));
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(Ov::Zabrel::parseDecimalByte(wideInput.c_str(), &wideEnd), value) << input;
        EXPECT_EQ(size_t(wideEnd - wideInput.c_str()), consumed) << input;
    }
}

} // namespace
