/*
 * Checks how text is cut into tokens by single-character and longer delimiters, by a second
 * delimiter group and by a search for one token. A tokenizer is used up as it is read: each
 * NextToken moves on, and null marks the end. Each test runs inside a started library.
 */
#include "base/StartUp.h"
#include "base/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PivraTokenizerTest : public ::testing::Test {
protected:
    void SetUp() override { Pivra::PivraStartUp(); }
    void TearDown() override { Pivra::PivraShutdown(); }

    static std::vector<std::string> All(Pivra::Tokenizer& tokenizer)
    {
        std::vector<std::string> tokens;
        while (const char* token = tokenizer.NextToken())
            tokens.push_back(token);
        return tokens;
    }
};

TEST_F(PivraTokenizerTest, DelimiterRunsMakeNoEmptyTokens)
{
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "b"}},
        {"a,b;c", ",;", {"a", "b", "c"}},
        {"a, b", ",", {"a", " b"}}, // this form keeps blanks
        {"abc", ",", {"abc"}},
        {"a,", ",", {"a"}},
        {"", ",", {}},
    };
    // Expecting an exact list also shows that a trailing delimiter and an empty text add no token.
    for (const Case& c : cases) {
        Pivra::Tokenizer tokenizer(c.text, c.delimiters);
        EXPECT_EQ(All(tokenizer), c.tokens) << c.text;
    }
}

TEST_F(PivraTokenizerTest, MultiCharacterDelimitersAndBlankSkipping)
{
    const char* const delimiters[] = {"=>", ",", nullptr};
    // A length of -1 takes the whole text. Blanks are skipped only in front of a token, so "key "
    // and "x " keep theirs.
    Pivra::Tokenizer tokenizer("key => value,  next=>x ", -1, delimiters, true);
    EXPECT_EQ(All(tokenizer), (std::vector<std::string>{"key ", "value", "next", "x "}));
    // A given length cuts the text.
    Pivra::Tokenizer cut("a,b,c", 3, delimiters, false);
    EXPECT_EQ(All(cut), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PivraTokenizerTest, SecondGroupKeepsOrdinaryDelimitersInside)
{
    const char* const ordinary[] = {" ", nullptr};
    const char* const quotes[] = {"\"", nullptr};
    Pivra::Tokenizer tokenizer("\"b c\"", -1, ordinary, false);
    tokenizer.SetDelimiters(quotes, true);
    EXPECT_EQ(tokenizer.GetGroupStart(), 1);
    // The opening quote ends an empty first token; the blank inside the quotes then does not split
    // "b c".
    EXPECT_EQ(All(tokenizer), (std::vector<std::string>{"", "b c"}));
    // A new second group replaces the previous one.
    const char* const brackets[] = {"[", "]", nullptr};
    tokenizer.SetDelimiters(brackets, true);
    // One ordinary delimiter plus the two brackets; the quote is gone.
    EXPECT_EQ(tokenizer.GetDelimiterCount(), 3u);
    // Setting the ordinary group drops the second one too, so its start returns to -1.
    tokenizer.SetDelimiters(ordinary, false);
    EXPECT_EQ(tokenizer.GetDelimiterCount(), 1u);
    EXPECT_EQ(tokenizer.GetGroupStart(), -1);
}

TEST_F(PivraTokenizerTest, FindTokenWithAndWithoutCase)
{
    Pivra::Tokenizer exact("Mode,maxsize,MODE", ",");
    const char* found = exact.FindToken("MODE", true);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, "MODE");
    // The search reads past the tokens it rejects, and the match was the last one.
    EXPECT_EQ(exact.NextToken(), nullptr);
    Pivra::Tokenizer folded("Mode,maxsize", ",");
    found = folded.FindToken("MAXSIZE", false);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, "maxsize");
    Pivra::Tokenizer none("a,b", "");
    EXPECT_EQ(none.FindToken("a", true), nullptr); // no delimiters: not looked for
    Pivra::Tokenizer again("x", ",");
    // New text restarts the tokenizer with the delimiters it already has.
    ASSERT_TRUE(again.SetText("p,q", -1));
    EXPECT_EQ(All(again), (std::vector<std::string>{"p", "q"}));
}

} // namespace
