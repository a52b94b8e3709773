/*
 * Checks the text and byte helpers against known answers: character classes, comparisons,
 * searches, bounded copies, wildcards, byte order and bit counts. Where many inputs matter, a test
 * walks a table and prints the failing row. The tests share no state and need no start-up call, so
 * they can run alone and in any order. Byte values above 0x7F appear throughout because the sign
 * of char matters there.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(PivraTextTest, ClassAndCaseTables)
{
    // Each row is one byte with its exact class bits and both case forms. Case is not a plain
    // offset of 0x20: 0xC0 pairs with 0xE0, but 0xD0, 0xDF, 0xF0 and 0xFF stay as they are.
    struct Case {
        uint8 c;
        uint8 bits;
        uint8 lower;
        uint8 upper;
    };
    const Case cases[] = {
        {0x00, 0x00, 0x00, 0x00}, {0x09, 0x10, 0x09, 0x09}, {0x20, 0x90, 0x20, 0x20}, {'0', 0x87, '0', '0'},
        {'1', 0x87, '1', '1'},    {'2', 0x86, '2', '2'},    {'A', 0xCC, 'a', 'A'},    {'F', 0xCC, 'f', 'F'},
        {'G', 0xC8, 'g', 'G'},    {'f', 0xAC, 'f', 'F'},    {'z', 0xA8, 'z', 'Z'},    {0x7E, 0x80, 0x7E, 0x7E},
        {0x7F, 0x00, 0x7F, 0x7F}, {0x91, 0x80, 0x91, 0x91}, {0x93, 0x00, 0x93, 0x93}, {0xC0, 0xC8, 0xE0, 0xC0},
        {0xD0, 0xC8, 0xD0, 0xD0}, {0xD7, 0x80, 0xD7, 0xD7}, {0xDF, 0x80, 0xDF, 0xDF}, {0xE0, 0xA8, 0xE0, 0xC0},
        {0xF0, 0x80, 0xF0, 0xF0}, {0xF1, 0xA8, 0xF1, 0xD1}, {0xFF, 0xA8, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(Pivra::GetCharClass(char(c.c)), c.bits);
        // The result goes back to uint8 because a signed char of 0xE0 would be -32 and not equal
        // 224.
        EXPECT_EQ(uint8(Pivra::ToLowerChar(char(c.c))), c.lower);
        EXPECT_EQ(uint8(Pivra::ToUpperChar(char(c.c))), c.upper);
    }
    EXPECT_EQ(Pivra::HexDigitValue('F'), 15u);
    EXPECT_EQ(Pivra::HexDigitValue('f'), 15u);
    EXPECT_EQ(Pivra::HexDigitValue('9'), 9u);
    // 16 is one above the largest digit value and marks a character that is not a hex digit.
    EXPECT_EQ(Pivra::HexDigitValue('G'), 16u);
}

TEST(PivraTextTest, Comparisons)
{
    EXPECT_EQ(Pivra::CompareText("abc", "abd"), -1);
    EXPECT_EQ(Pivra::CompareText("abc", "ab"), 1);
    // The limit of 2 ends the comparison before 'c' meets 'd'.
    EXPECT_EQ(Pivra::CompareText("abc", "abd", 2), 0);
    EXPECT_EQ(Pivra::CompareText("\xE9", "a"), -1); // signed bytes
    EXPECT_EQ(Pivra::CompareTextNoCase("\xC9TE", "\xE9te"), 0);
    EXPECT_EQ(Pivra::ComparePath("Game/Data\\X", "game\\data/x", true), 0);
    // Both slashes count as equal either way. Without folding, 'G' (0x47) sorts below 'g' (0x67).
    EXPECT_EQ(Pivra::ComparePath("Game/Data", "game\\data", false), -1);
    EXPECT_EQ(Pivra::ComparePath("\xC9", "\xE9", true), -1); // ASCII folding only
    // Four characters cover "a/b/", so the different last letters are not reached.
    EXPECT_EQ(Pivra::ComparePath("a/b/c", "a\\b\\d", 4, false), 0);
}

TEST(PivraTextTest, SearchesAndCopies)
{
    const char* text = "xabcx";
    EXPECT_EQ(Pivra::FindChar(text, 'x'), text);
    // The terminator counts as part of the text and can be found.
    EXPECT_EQ(Pivra::FindChar(text, '\0'), text + 5);
    EXPECT_EQ(Pivra::FindChar(text, 'q'), nullptr);
    EXPECT_EQ(Pivra::FindLastChar(text, 'x'), text + 4);
    EXPECT_EQ(Pivra::FindLastChar("xab", 'x'), nullptr); // the first character is not examined
    // The end pointer is exclusive. The second search starts after the 'a' and so finds nothing.
    EXPECT_EQ(Pivra::FindLastByte(text, text + 5, 'a'), text + 1);
    EXPECT_EQ(Pivra::FindByte(text + 2, text + 5, 'a'), nullptr);

    // The size includes the terminator and the answer does not: size 4 holds "abc" and returns 3,
    // not the source length 6. A count of ~0u sets no limit of its own.
    struct Copy {
        const char* source;
        uint32 count;
        uint32 size;
        uint32 answer;
        const char* written;
    };
    const Copy copies[] = {
        {"abcdef", ~0u, 4, 3, "abc"}, {"ab", ~0u, 4, 2, "ab"}, {"abcdef", 2, 10, 2, "ab"},
        {"abc", ~0u, 1, 0, ""},       {"", ~0u, 4, 0, ""},
    };
    for (const Copy& c : copies) {
        char buffer[16];
        // The filler makes a missing terminator visible, because the text would run on into '#'.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(Pivra::CopyText(buffer, c.source, c.count, c.size), c.answer) << c.source << " " << c.size;
        EXPECT_STREQ(buffer, c.written);
    }
    char untouched = '#';
    // With size 0 there is no room even for a terminator, so nothing may be written.
    EXPECT_EQ(Pivra::CopyText(&untouched, "abc", 0u), 0u);
    EXPECT_EQ(untouched, '#');
    char joined[8] = "ab";
    // Here the size is that of the whole buffer: 8 leaves 7 characters, 2 are used and 5 are
    // added. The answer counts only the added ones.
    EXPECT_EQ(Pivra::AppendText(joined, "cdefgh", sizeof joined), 5u);
    EXPECT_STREQ(joined, "abcdefg");
    char upper[8];
    EXPECT_EQ(Pivra::CopyTextUpper(upper, "a\xE9z"), 3u);
    EXPECT_STREQ(upper, "A\xC9Z");
    char path[] = "a/b/c";
    Pivra::ReplaceChar(path, '/', '\\');
    EXPECT_STREQ(path, "a\\b\\c");
}

TEST(PivraTextTest, WildcardMatch)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    // The pattern "*.*" needs a real dot, so "name" does not match. '?' takes exactly one
    // character, and case counts. "*ab" against "aab" needs a second try after the first 'a' fails
    // to continue.
    const Case cases[] = {
        {"*.*", "name", false}, {"*.*", "name.txt", true}, {"a?c", "abc", true}, {"a?c", "ac", false},
        {"*", "", true},        {"", "", true},            {"", "a", false},      {"*a*b", "xaxxb", true},
        {"*ab", "aab", true},   {"a**", "a", true},        {"A*", "abc", false},  {"*.log", "zabrel.log", true},
        {"?", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pivra::WildcardMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

TEST(PivraTextTest, FillScansSwapsAndBits)
{
    uint8 bytes[40] = {};
    // Null means that every byte equals the fill value.
    EXPECT_EQ(Pivra::FindFirstNotFill(bytes, sizeof bytes, 0), nullptr);
    bytes[3] = 1;
    bytes[37] = 2;
    EXPECT_EQ(Pivra::FindFirstNotFill(bytes, sizeof bytes, 0), bytes + 3);
    EXPECT_EQ(Pivra::FindLastNotFill(bytes, sizeof bytes, 0), bytes + 37);
    uint16 a = 0x1234;
    uint32 b = 0x12345678u;
    uint64 c = 0x0102030405060708ull;
    EXPECT_EQ(Pivra::SwapBytes16(&a), 0x3412u);
    EXPECT_EQ(Pivra::SwapBytes32(&b), 0x78563412u);
    EXPECT_EQ(Pivra::SwapBytes64(&c), 0x0807060504030201ull);
    // The swap also changes the variable itself, not just the returned value.
    EXPECT_EQ(c, 0x0807060504030201ull);
    EXPECT_EQ(Pivra::CountBits(0), 0u);
    EXPECT_EQ(Pivra::CountBits(0xF0F0F0F0u), 16u);
    // 0 and 1 give the same answer, so a caller has to test for zero itself.
    EXPECT_EQ(Pivra::FloorLog2(0), 0u);
    EXPECT_EQ(Pivra::FloorLog2(1), 0u);
    EXPECT_EQ(Pivra::FloorLog2(0x80000000u), 31u);
    // 1023 lies just below 2 to the power 10, so the result rounds down to 9.
    EXPECT_EQ(Pivra::FloorLog2(1023), 9u);
}

} // namespace
