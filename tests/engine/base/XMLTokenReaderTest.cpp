/*
 * Feeds text to the XML token reader and checks the sequence of tokens it returns. Reset attaches
 * an input file, then NextToken is called until it returns null, each call also setting a length
 * and a tag flag. Token text is stored in the reader's own blocks, whose growth and placement are
 * tested as well. Many inputs are read again in tiny pieces, because a token may run over the end
 * of one read and must come out the same.
 */
#include "engine/base/XMLTokenReader.h"

#include "InOutTestStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One expected or received token. The length is the character count for a tag, the byte count for
// a raw block, and -1 for ordinary text.
struct Token {
    std::string text;
    bool isTag;
    int32 length;
    bool operator==(const Token& other) const
    {
        return text == other.text && isTag == other.isTag && length == other.length;
    }
};

// Lets the test library print readable tokens when two lists differ.
std::ostream& operator<<(std::ostream& out, const Token& token)
{
    return out << (token.isTag ? "tag '" : "text '") << token.text << "' " << token.length;
}

// Runs a reader over the whole input. A maxRead of 0 puts no limit on the size of each read.
std::vector<Token> Tokenize(const std::string& input, size_t maxRead = 0, bool keepEndTags = true)
{
    CTestMemoryFile file(input);
    file.SetMaxRead(maxRead);
    CXMLTokenReader reader;
    reader.Reset(&file);
    reader.SetKeepEndTags(keepEndTags);
    std::vector<Token> tokens;
    int32 length = 0;
    bool isTag = false;
    while (const char* token = reader.NextToken(length, isTag)) {
        // A raw block may contain zero bytes, so it is copied by its count; other tokens end at
        // their terminator. Copying at once keeps the list independent of how long the reader
        // holds its text.
        const size_t size = length >= 0 && !isTag ? static_cast<size_t>(length) : std::strlen(token);
        tokens.push_back({std::string(token, size), isTag, length});
    }
    return tokens;
}

Token Tag(const std::string& text)
{
    return {text, true, static_cast<int32>(text.size())};
}
Token Text(const std::string& text)
{
    return {text, false, -1};
}
// The extra token that closes a self-closing element, returned after its tag. The newline and the
// length -1 tell it from the tag "/" of length 1, which the input "</>" gives.
const Token kEnd{"/\n", true, -1};

} // namespace

TEST(XMLTokenReaderTest, TokenSequences)
{
    struct Case {
        const char* name;
        std::string input;
        std::vector<Token> expected;
    };
    // Blanks before a text are skipped, while those after it belong to it. The explicit size 7
    // keeps the zero byte in the literal: it ends the tag "ab", and what follows is text up to the
    // next "<", so the ">" stays in it.
    const std::vector<Case> cases = {
        {"element", "<a>1</a>", {Tag("a"), Text("1"), Tag("/a")}},
        {"self-closing", "<a/>", {Tag("a"), kEnd}},
        {"self-closing with blank", "<a />", {Tag("a "), kEnd}},
        {"lone slash is an end tag", "</>", {Tag("/")}},
        {"self-closing end tag ends twice", "<a></a/>", {Tag("a"), Tag("/a"), kEnd}},
        {"end tags in a row", "<a><b>x</b ></a>", {Tag("a"), Tag("b"), Text("x"), Tag("/b "), Tag("/a")}},
        {"trailing blanks kept", "<a>\r\n  x y  </a>", {Tag("a"), Text("x y  "), Tag("/a")}},
        {"comment is one tag", "<!-- note -->", {Tag("!-- note --")}},
        {"attributes are part of the tag", "<a b=\"1\">", {Tag("a b=\"1\"")}},
        {"gt in text is text", "a>b<c>", {Text("a>b"), Tag("c")}},
        {"nul ends a tag", std::string("<ab\0cd>", 7), {Tag("ab"), Text("cd>")}},
        {"text to the end of input", "<a>tail", {Tag("a"), Text("tail")}},
        {"end inside a tag drops it", "<a>1</a", {Tag("a"), Text("1")}},
        {"only blanks", " \t\r\n ", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        // End tags kept in the arena or not, read whole or one byte at a time
        // (so that every tag runs over a refill of the input): the same tokens.
        for (const bool keep : {true, false}) {
            EXPECT_EQ(Tokenize(c.input, 0, keep), c.expected) << c.name << " keep " << keep;
            EXPECT_EQ(Tokenize(c.input, 1, keep), c.expected) << c.name << " keep " << keep << " (byte reads)";
        }
    }
}

TEST(XMLTokenReaderTest, RawBlockIsCountedAndMayHoldAnyByte)
{
    // All three bytes would end a tag or a text elsewhere; here the count decides. The closing "]"
    // is consumed and appears in no token.
    const std::string content("<\0>", 3);
    const std::string input = "<a>CDATA[" + LE32(3) + content + "]</a>";
    const std::vector<Token> expected = {Tag("a"), {content, false, 3}, Tag("/a")};
    EXPECT_EQ(Tokenize(input), expected);
    // Two bytes per read split the marker, the count and the content over several reads.
    EXPECT_EQ(Tokenize(input, 2), expected);
}

TEST(XMLTokenReaderTest, RawBlockLongerThanTheStreamEndsTheInput)
{
    // A crafted length far beyond the data: no huge allocation, no token.
    const std::string input = "<a>CDATA[" + LE32(0x7FFFFF00u) + "abc";
    EXPECT_EQ(Tokenize(input), (std::vector<Token>{Tag("a")}));
    // With all bits set the count would be -1 as a signed number. It must end the input all the
    // same, without resuming at the tags behind the block.
    const std::string hugeInput = "<a>CDATA[" + LE32(0xFFFFFFFFu) + "abc]</a><b>";
    EXPECT_EQ(Tokenize(hugeInput), (std::vector<Token>{Tag("a")}));
    // A length cut off inside its four bytes.
    EXPECT_EQ(Tokenize("<a>CDATA[\x01\x00"), (std::vector<Token>{Tag("a")}));
}

TEST(XMLTokenReaderTest, RawBlockLargerThanTheInputBuffer)
{
    std::string content(100000, 'q');
    // A "<" in the middle would cut the block in two if the content were scanned instead of
    // counted.
    content[50000] = '<';
    const std::string input = "<a>CDATA[" + LE32(static_cast<uint32>(content.size())) + content + "]</a>";
    const std::vector<Token> tokens = Tokenize(input, 777);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].length, 100000);
    EXPECT_EQ(tokens[1].text, content);
}

TEST(XMLTokenReaderTest, TokensStayValidAndArenaGrowsByAnEighth)
{
    std::string input;
    for (int i = 0; i < 5000; ++i) {
        input += "<element" + std::to_string(i) + ">";
    }
    CTestMemoryFile file(input);
    CXMLTokenReader reader;
    reader.Reset(&file);
    // Holds the reader's own pointers, not copies. They are compared after the last token, when
    // several blocks exist, so growing must not move or reuse earlier text.
    std::vector<const char*> tokens;
    int32 length = 0;
    bool isTag = false;
    while (const char* token = reader.NextToken(length, isTag)) {
        tokens.push_back(token);
    }
    ASSERT_EQ(tokens.size(), 5000u);
    for (size_t i = 0; i < tokens.size(); ++i) {
        ASSERT_EQ(std::string(tokens[i]), "element" + std::to_string(i));
    }
    ASSERT_GE(reader.GetBlockCount(), 2);
    // The next size grows once per block by an eighth, rounded down: 800 would become 900, then
    // 1012.
    int32 expected = CXMLTokenReader::FIRST_BLOCK_SIZE;
    for (int32 i = 0; i < reader.GetBlockCount(); ++i) {
        expected += expected / 8;
    }
    EXPECT_EQ(reader.GetNextBlockSize(), expected);
}

TEST(XMLTokenReaderTest, AllocateLargeRequestGetsItsOwnBlock)
{
    CXMLTokenReader reader;
    char* small = reader.Allocate(10);
    ASSERT_NE(small, nullptr);
    char* large = reader.Allocate(CXMLTokenReader::FIRST_BLOCK_SIZE * 2);
    ASSERT_NE(large, nullptr);
    // The current block stays current: the next small request follows the first.
    EXPECT_EQ(reader.Allocate(4), small + 10);
}

TEST(XMLTokenReaderTest, WideReaderReadsLittleEndianUnits)
{
    // Writes each code unit with its low byte first, whatever the byte order of the machine.
    auto wide = [](const std::u16string& text) {
        std::string bytes;
        for (char16_t unit : text) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        return bytes;
    };
    // The unit 0x00E4 has a zero high byte, which must not be taken for a terminator.
    const std::string input = wide(u"<a>\u00e4\u4e2d </a><b/>");
    CTestMemoryFile file(input);
    file.SetMaxRead(3); // odd piece sizes split code units
    CXMLTokenReaderW reader;
    reader.Reset(&file);
    int32 length = 0;
    bool isTag = false;
    std::vector<std::u16string> tokens;
    while (const WCHAR* token = reader.NextToken(length, isTag)) {
        // Built from the pointer alone, so this also relies on wide tokens being terminated.
        tokens.emplace_back(token);
    }
    EXPECT_EQ(tokens, (std::vector<std::u16string>{u"a", u"\u00e4\u4e2d ", u"/a", u"b", u"/\n"}));
}
