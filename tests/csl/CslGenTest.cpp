// The table generator on small grammars with known tables and conflicts, its
// tables run by the real engine, and the command's exit codes.

#include "CslTestHelpers.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace
{

// Turns small grammars into parse tables in memory, loads the bytes into the parser engine and
// checks the messages, tokens and rule numbers it gives step by step. The arithmetic tests share
// one pattern: SetUp generates and loads the table, Begin attaches a text and restarts the parser,
// then Step, StepToReport or Recover drive it, so Begin has to come before them. The construction
// tests look at the generator alone, through the tables it fills in or the error messages it
// collects. The command tests start the generator as a separate process and look at its exit code
// and the files it leaves.
std::string GrammarPath(const std::string& name) { return std::string(QUOR_CSL_TEST_DIR) + "/grammars/" + name; }

// GoogleTest makes a new fixture object for each test, so the table is generated again every time
// and no parser state passes from one test to the next.
class CArithmetic : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, which is why the tests use
    // m_Parser without checking it for null.
    void SetUp() override
    {
        m_Parser = LoadTable(GenerateTable(ReadTextFile(GrammarPath("arith.grm"))));
        ASSERT_TRUE(m_Parser);
    }
    // Restarts the parser on text; the stream lives until the next Begin.
    GpeIStream& Begin(const std::string& text)
    {
        // The text is copied into the member before the stream is made, because the stream is
        // handed a pointer to these bytes. A caller may therefore pass a temporary. The assignment
        // can move the buffer, so the previous stream must not be read from here on.
        m_Text = text;
        m_Stream = std::make_unique<GpeIStream>(reinterpret_cast<const BYTE*>(m_Text.data()),
                                                static_cast<uint32>(m_Text.size()));
        // Some tests call Begin more than once on the same parser; the restart keeps the stack and
        // input token of an unfinished parse out of the next one.
        m_Parser->Restart();
        return *m_Stream;
    }
    std::unique_ptr<GpeParser> m_Parser;
    std::string m_Text;
    std::unique_ptr<GpeIStream> m_Stream;
};

TEST_F(CArithmetic, ParsesWithTheExpectedReductionsTrimmedAndNot)
{
    struct SCase
    {
        const char* m_Text;
        bool m_Trim;
        // Rule numbers in the order the reductions are made, which is bottom up. In "1 + 2 * y"
        // the product (7) comes before the sum (4) because it must be complete before it can be
        // the right operand.
        std::vector<int> m_Reductions;
    };
    // Rules: 0 P ::= P S, 1 P ::= S, 2 let, 3 print, 4 +, 5 -, 6 E ::= T,
    // 7 *, 8 T ::= F, 9 Number, 10 Float, 11 Ident, 12 ( E ).
    const SCase cases[] = {
        {"let x = 1 + 2 * y;", true, {9, 9, 11, 7, 4, 2}},
        {"let x = 1 + 2 * y;", false, {9, 8, 6, 9, 8, 11, 7, 4, 2, 1}},
        {"print (1 - 2.5) * 3; print x;", true, {9, 10, 5, 12, 9, 7, 3, 11, 3, 0}},
        {"PRINT 7; Let a = 1;", true, {9, 3, 9, 2, 0}},
    };
    // The first two cases are one text parsed both ways. Untrimmed it gives 9 8 6 9 8 11 7 4 2 1;
    // leaving out the rules whose right side is one nonterminal (1, 6 and 8) gives the trimmed
    // list 9 9 11 7 4 2.
    for (const SCase& c : cases)
    {
        SParseRun run = RunParse(*m_Parser, c.m_Text, c.m_Trim);
        EXPECT_EQ(run.m_Message, PARSE_ACCEPT) << c.m_Text;
        EXPECT_EQ(run.m_Reductions, c.m_Reductions) << c.m_Text << (c.m_Trim ? " trimmed" : " untrimmed");
    }
}

// Nothing here asks for trimming, so the test also relies on the parser from LoadTable trimming by
// default. The tree is inspected after the accept, while the top token still holds it.
TEST_F(CArithmetic, TrimmedReductionKeepsTheChildSymbol)
{
    GpeIStream& stream = Begin("print 5;");
    while (true)
    {
        int32 message = m_Parser->Step(stream);
        ASSERT_NE(message, PARSE_SYNTAX_ERROR);
        if (message == PARSE_ACCEPT)
            break;
    }
    // The statement stands for the program: no reduction of rule 1 was made.
    GpeToken* top = m_Parser->GetTopToken();
    ASSERT_TRUE(top && top->GetReduction());
    EXPECT_EQ(top->m_Name, "Statement");
    EXPECT_EQ(top->GetReduction()->GetRuleIndex(), 3);
    // The three children are the keyword, the expression and the semicolon: terminals keep their
    // place, so child positions match the right side of the rule.
    ASSERT_EQ(top->GetReduction()->GetChildCount(), 3u);
    EXPECT_EQ(top->GetReduction()->GetChild(0)->GetText(), "print");
    EXPECT_EQ(top->GetReduction()->GetChild(1)->m_Name, "Factor"); // Expr and Term trimmed away
}

TEST_F(CArithmetic, CaseIsFoldedForMatchingAndKeptInTheText)
{
    GpeIStream& stream = Begin("LeT AbC = 1;");
    ASSERT_EQ(m_Parser->Step(stream), PARSE_TOKEN_READ);
    // The name belongs to the grammar symbol and is spelled as in the grammar, while the text is
    // spelled as in the source. Code that tests for a keyword in this case-blind grammar has to
    // compare the name.
    EXPECT_EQ(m_Parser->GetInputToken()->m_Name, "let");
    EXPECT_EQ(m_Parser->GetInputToken()->GetText(), "LeT");
    // The second Step shifts "let" without a message of its own and returns once the next token
    // has been read.
    ASSERT_EQ(m_Parser->Step(stream), PARSE_TOKEN_READ);
    EXPECT_EQ(m_Parser->GetInputToken()->m_Name, "Ident");
    EXPECT_EQ(m_Parser->GetInputToken()->GetText(), "AbC");
}

TEST_F(CArithmetic, LexicalErrorAndRecovery)
{
    GpeIStream& stream = Begin("print 1 # ;");
    int32 message = StepToReport(*m_Parser, stream);
    ASSERT_EQ(message, PARSE_LEXICAL_ERROR);
    EXPECT_EQ(m_Parser->GetInputToken()->GetText(), "#");
    EXPECT_EQ(m_Parser->GetInputToken()->m_Kind, GPE_SYMBOL_ERROR);
    // Recover is given the message because the two kinds of error are handled differently. After a
    // lexical error only the bad character is passed over and the stack is kept, so the ";" on the
    // same line still completes "print 1".
    ASSERT_TRUE(m_Parser->Recover(stream, message));
    message = StepToReport(*m_Parser, stream);
    EXPECT_EQ(message, PARSE_ACCEPT);
}

TEST_F(CArithmetic, SyntaxErrorListsTheExpectedTerminalsAndRecovers)
{
    GpeIStream& stream = Begin("print ;\nprint 2 3;\nprint 4;");
    int32 message = StepToReport(*m_Parser, stream);
    ASSERT_EQ(message, PARSE_SYNTAX_ERROR);
    EXPECT_EQ(m_Parser->GetInputToken()->GetText(), ";");
    // The vectors are compared in order, so the order in which the names are listed is checked
    // too.
    EXPECT_EQ(ExpectedNames(*m_Parser), (std::vector<std::string>{"Number", "Float", "Ident", "("}));
    // The rest of line 1 is skipped; line 2 has a second error.
    ASSERT_TRUE(m_Parser->Recover(stream, message));
    std::vector<int> reductions;
    message = StepToReport(*m_Parser, stream, &reductions);
    ASSERT_EQ(message, PARSE_SYNTAX_ERROR);
    EXPECT_EQ(m_Parser->GetInputToken()->GetText(), "3");
    // The LALR state after a number reduces on every lookahead of its merged
    // contexts, ')' included.
    EXPECT_EQ(ExpectedNames(*m_Parser), (std::vector<std::string>{";", "+", "-", "*", ")"}));
    ASSERT_TRUE(m_Parser->Recover(stream, message));
    // Emptied so that the last comparison sees only what was reduced after the second recovery.
    reductions.clear();
    message = StepToReport(*m_Parser, stream, &reductions);
    EXPECT_EQ(message, PARSE_ACCEPT);
    EXPECT_EQ(reductions, (std::vector<int>{9, 3}));
}

TEST_F(CArithmetic, RecoveryGoesPastABadCharacterOnTheNextLine)
{
    GpeIStream& stream = Begin("print 1 2\n#print 3;");
    int32 message = StepToReport(*m_Parser, stream);
    ASSERT_EQ(message, PARSE_SYNTAX_ERROR);
    ASSERT_TRUE(m_Parser->Recover(stream, message));
    // Recover itself has already read the token it stops at. That token is the pending input, and
    // the next Step goes on from it instead of reading another.
    EXPECT_EQ(m_Parser->GetInputToken()->GetText(), "print");
    std::vector<int> reductions;
    message = StepToReport(*m_Parser, stream, &reductions);
    EXPECT_EQ(message, PARSE_ACCEPT);
    EXPECT_EQ(reductions, (std::vector<int>{9, 3}));
}

TEST_F(CArithmetic, RecoveryGivesUpAtTheEndOfTheInput)
{
    GpeIStream& stream = Begin("print 1 2");
    int32 message = StepToReport(*m_Parser, stream);
    ASSERT_EQ(message, PARSE_SYNTAX_ERROR);
    // The error is on the only line, so there is no later line to start from and the parser can
    // not go on.
    EXPECT_FALSE(m_Parser->Recover(stream, message));
    // An accept is not an error, so there is nothing to recover from and the answer is false as
    // well.
    EXPECT_FALSE(m_Parser->Recover(stream, PARSE_ACCEPT));
}

TEST_F(CArithmetic, BlockCommentsCloseAtTheFirstEndAndFailAtTheEndOfInput)
{
    SParseRun closed = RunParse(*m_Parser, "/* a /* b # */ print 1;");
    EXPECT_EQ(closed.m_Message, PARSE_ACCEPT);
    EXPECT_EQ(closed.m_Reductions, (std::vector<int>{9, 3}));

    GpeIStream& stream = Begin("print 1; /* never closed");
    EXPECT_EQ(StepToReport(*m_Parser, stream), PARSE_COMMENT_ERROR);

    // This call replaces the stream, so the reference taken from the Begin above is dead from here
    // on.
    GpeIStream& second = Begin("/* x */print 2;");
    // The end of a block comment is a message of its own, before any token. A loop that calls Step
    // directly on this table has to treat it as progress, not as an error.
    EXPECT_EQ(m_Parser->Step(second), PARSE_COMMENT_CLOSED);
    EXPECT_EQ(m_Parser->Step(second), PARSE_TOKEN_READ);
    EXPECT_EQ(m_Parser->GetInputToken()->GetText(), "print");
}

TEST_F(CArithmetic, LineCommentSkipsToTheLineEnd)
{
    SParseRun run = RunParse(*m_Parser, "print 1; // print # oops\nprint 2;");
    EXPECT_EQ(run.m_Message, PARSE_ACCEPT);
    EXPECT_EQ(run.m_Reductions, (std::vector<int>{9, 3, 9, 3, 0}));
    EXPECT_EQ(run.m_Line, 2);
}

TEST_F(CArithmetic, LinesCountLfAndCrLfButNotALoneCr)
{
    GpeIStream& stream = Begin("print 1;\r\n\r\nprint 2;\r\rprint 3;\nprint\n4;");
    std::vector<int32> printLines;
    std::vector<int32> statementLines;
    int32 message;
    while ((message = m_Parser->Step(stream)) != PARSE_ACCEPT)
    {
        ASSERT_TRUE(message == PARSE_TOKEN_READ || message == PARSE_REDUCTION) << message;
        if (message == PARSE_TOKEN_READ && m_Parser->GetInputToken()->GetText() == "print")
            printLines.push_back(m_Parser->GetInputToken()->m_Line);
        // Right after a reduction message the top token is the node just made, so its rule and
        // line can be read there.
        if (message == PARSE_REDUCTION && m_Parser->GetTopToken()->GetReduction()->GetRuleIndex() == 3)
            statementLines.push_back(m_Parser->GetTopToken()->GetReduction()->m_Line);
    }
    EXPECT_EQ(printLines, (std::vector<int32>{1, 3, 3, 4}));
    EXPECT_EQ(statementLines, (std::vector<int32>{1, 3, 3, 4}));
    EXPECT_EQ(m_Parser->GetCurrentLine(), 5);
}

TEST_F(CArithmetic, ScannerFallsBackToTheLastAcceptedLength)
{
    // "1.x" passes the accepting "1" and fails inside a Float: the token is
    // "1" and ".x" is scanned again, where "." alone is an error.
    GpeIStream& stream = Begin("print 1.x");
    ASSERT_EQ(m_Parser->Step(stream), PARSE_TOKEN_READ);
    ASSERT_EQ(m_Parser->Step(stream), PARSE_TOKEN_READ);
    EXPECT_EQ(m_Parser->GetInputToken()->GetText(), "1");
    EXPECT_EQ(m_Parser->GetInputToken()->m_Name, "Number");
    // "print 1" is seven bytes long. The "." was looked at but given back, so the position stands
    // on it.
    EXPECT_EQ(stream.GetPosition(), 7u);
    ASSERT_EQ(StepToReport(*m_Parser, stream), PARSE_LEXICAL_ERROR);
    EXPECT_EQ(m_Parser->GetInputToken()->GetText(), ".");
    // The error token takes exactly one byte, so scanning moves forward even when nothing matches.
    EXPECT_EQ(stream.GetPosition(), 8u);
}

TEST_F(CArithmetic, PartialTokenAtTheEndGivesTheEndTokenUnconsumed)
{
    // "/" starts only comments and accepts nothing on its own.
    GpeIStream& stream = Begin("print 1; /");
    int32 message;
    while ((message = m_Parser->Step(stream)) == PARSE_REDUCTION ||
           (message == PARSE_TOKEN_READ && m_Parser->GetInputToken()->m_Kind != GPE_SYMBOL_END))
    {
    }
    ASSERT_EQ(message, PARSE_TOKEN_READ);
    EXPECT_EQ(m_Parser->GetInputToken()->GetText(), "");
    // Offset 9 is the "/" itself: the blank before it was skipped, but the partial token was not
    // consumed. A caller can tell from the position that input was left over.
    EXPECT_EQ(stream.GetPosition(), 9u);
    while ((message = m_Parser->Step(stream)) == PARSE_REDUCTION)
    {
    }
    EXPECT_EQ(message, PARSE_ACCEPT);
}

TEST_F(CArithmetic, EmptyInputReadsTheEndTokenFirst)
{
    GpeIStream& stream = Begin("");
    ASSERT_EQ(m_Parser->Step(stream), PARSE_TOKEN_READ);
    EXPECT_EQ(m_Parser->GetInputToken()->m_Kind, GPE_SYMBOL_END);
    ASSERT_EQ(m_Parser->Step(stream), PARSE_SYNTAX_ERROR);
    // The grammar needs at least one statement, so empty text is an error and the hint lists the
    // two keywords that can begin one.
    EXPECT_EQ(ExpectedNames(*m_Parser), (std::vector<std::string>{"let", "print"}));
}

// Assignment through an l-value: accepted though it is not SLR(1), with as
// many states as its LR(0) automaton (the ten of the textbook).
TEST(CslGenConstruction, LalrButNotSlrGrammarIsAccepted)
{
    CslGen::STables tables;
    std::vector<uint8_t> bytes = GenerateTable(ReadTextFile(GrammarPath("lvalue.grm")), &tables);
    // LALR(1) merges the LR(1) states that share a core, which leaves as many states as the LR(0)
    // automaton has; both counts must be ten.
    EXPECT_EQ(tables.m_Lalr.size(), 10u);
    EXPECT_EQ(tables.m_Lr0StateCount, 10);
    auto parser = LoadTable(bytes);
    ASSERT_TRUE(parser);
    // Rules: 0 S ::= L = R, 1 S ::= R, 2 L ::= * R, 3 L ::= id, 4 R ::= L.
    SParseRun assign = RunParse(*parser, "*id=id", false);
    EXPECT_EQ(assign.m_Message, PARSE_ACCEPT);
    // Reductions are untrimmed so that rules 1 and 4 show. In "*id=id" the inner id becomes L and
    // then R before the star rule applies, and the finished L is then followed by "=", where the
    // parser shifts instead of reducing by rule 4.
    EXPECT_EQ(assign.m_Reductions, (std::vector<int>{3, 4, 2, 3, 4, 0}));
    SParseRun value = RunParse(*parser, "id", false);
    EXPECT_EQ(value.m_Message, PARSE_ACCEPT);
    EXPECT_EQ(value.m_Reductions, (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(RunParse(*parser, "id=", false).m_Message, PARSE_SYNTAX_ERROR);
}

struct SRefusal
{
    const char* m_Grammar;
    std::vector<std::string> m_Mentions; // every one must appear in some message
};

TEST(CslGenConstruction, ConflictsAreRefusedNamingTheirRules)
{
    const SRefusal cases[] = {
        {"lr1_not_lalr.grm", {"reduce/reduce conflict", "'d'", "'e'", "rule 4 <A> ::= c", "rule 5 <B> ::= c"}},
        {"shift_reduce.grm", {"shift/reduce conflict", "'+'", "rule 0 <E> ::= <E> + <E>"}},
    };
    for (const SRefusal& c : cases)
    {
        CslGen::STables tables;
        std::vector<std::string> errors;
        EXPECT_FALSE(CslGen::BuildTables(ReadTextFile(GrammarPath(c.m_Grammar)), tables, errors)) << c.m_Grammar;
        // The messages are joined so that a mention may stand in any of them. The line feed
        // between them keeps a mention from matching across two messages.
        std::string all;
        for (const std::string& e : errors)
            all += e + "\n";
        for (const std::string& mention : c.m_Mentions)
            EXPECT_NE(all.find(mention), std::string::npos) << c.m_Grammar << " lacks " << mention << ":\n" << all;
    }
}

TEST(CslGenConstruction, GrammarMistakesAreReported)
{
    struct SCase
    {
        const char* m_Text;
        const char* m_Mention;
    };
    // Each grammar has one mistake and one phrase to look for. In the first, a lower-case word
    // matches both A and B and neither is a literal, so no rule of precedence can choose; in the
    // last, the terminal If has the same text as the literal if.
    const SCase cases[] = {
        {"\"Start Symbol\" = <S>\nA = {Letter}+\nB = {Lower}+\n<S> ::= A | B\n", "lexical ambiguity"},
        {"\"Start Symbol\" = <S>\nA = {Letter}*\n<S> ::= A\n", "matches the empty text"},
        {"\"Start Symbol\" = <S>\n<S> ::= <T>\n", "<T> is used in a rule of <S> but has no rules"},
        {"\"Start Symbol\" = <S>\n<S> ::= x\n<U> ::= y\n", "<U> can not be reached"},
        {"\"Start Symbol\" = <S>\n<S> ::= <S> x\n", "<S> derives no finite text"},
        {"\"Start Symbol\" = <S>\nA = [abc\n<S> ::= A\n", "missing closing ]"},
        {"\"Start Symbol\" = <S>\nA = {Nope}\n<S> ::= A\n", "unknown character set {Nope}"},
        {"\"Start Symbol\" = <Missing>\n<S> ::= x\n", "the start symbol <Missing> has no rules"},
        {"\"Colour\" = 'red'\n", "unknown parameter"},
        {"\"Start Symbol\" = <S>\nComment Start = '/*'\n<S> ::= x\n", "Comment Start and Comment End"},
        {"\"Start Symbol\" = <S>\nWord = {Letter}+\nNumber = {Digit}+\n<S> ::= Word\n", "terminal Number is used in no"},
        {"\"Start Symbol\" = <S>\nId = {Letter}+\n<S> ::= Id | if\nIf = 'if'\n", "lexical ambiguity"},
    };
    for (const SCase& c : cases)
    {
        CslGen::STables tables;
        std::vector<std::string> errors;
        EXPECT_FALSE(CslGen::BuildTables(c.m_Text, tables, errors)) << c.m_Text;
        std::string all;
        for (const std::string& e : errors)
            all += e + "\n";
        EXPECT_NE(all.find(c.m_Mention), std::string::npos) << c.m_Text << "\n-> " << all;
    }
}

// In "if iffy" the first word matches both the literal and Word with equal length, and the literal
// wins. For the second, Word matches four letters against two, so length decides before precedence
// does.
TEST(CslGenConstruction, LiteralBeatsRegularExpressionAndLongestMatchWins)
{
    std::string grammar = "\"Start Symbol\" = <S>\n\"Case Sensitive\" = True\nWhitespace = {Space}+\n"
                          "Word = {Lower}+\n<S> ::= <S> <T> | <T>\n<T> ::= if | Word | '<' | '<='\n";
    auto parser = LoadTable(GenerateTable(grammar));
    ASSERT_TRUE(parser);
    std::string text = "if iffy <= <";
    GpeIStream stream(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32>(text.size()));
    parser->Restart();
    std::vector<std::string> names;
    int32 message;
    while ((message = parser->Step(stream)) != PARSE_ACCEPT)
    {
        ASSERT_TRUE(message == PARSE_TOKEN_READ || message == PARSE_REDUCTION) << message;
        if (message == PARSE_TOKEN_READ)
            names.push_back(parser->GetInputToken()->m_Name.GetString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"if", "Word", "<=", "<", "EOF"}));
}

// The command: exit codes, the summary, and nothing written on errors.
class CCslGenCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random suffix keeps test processes that run at the same time from writing into each
        // other's folder.
        std::random_device random;
        m_Dir = std::filesystem::temp_directory_path() / ("quor_cslgen_" + std::to_string(random()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        // With an error_code the removal does not throw, so a folder that can not be deleted does
        // not fail the test.
        std::filesystem::remove_all(m_Dir, ec);
    }
    // Paths are quoted so that blanks in them do not split an argument. Both output files are
    // overwritten by every call, so a test must read them before it calls Run again.
    int Run(const std::string& grammar, const std::string& output)
    {
        std::string command = std::string("\"") + QUOR_CSLGEN + "\" \"" + grammar + "\" \"" + output + "\" >\"" +
                              (m_Dir / "out.txt").string() + "\" 2>\"" + (m_Dir / "err.txt").string() + "\"";
        int status = std::system(command.c_str());
        // On POSIX std::system returns a wait status, not the exit code, so it has to be decoded.
        // A process ended by a signal gives -1, which matches none of the expected codes.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path m_Dir;
};

TEST_F(CCslGenCommand, WritesTheTableAndItsSummary)
{
    std::string output = (m_Dir / "lvalue.cgt").string();
    EXPECT_EQ(Run(GrammarPath("lvalue.grm"), output), 0);
    EXPECT_TRUE(std::filesystem::exists(output));
    std::string summary = ReadTextFile((m_Dir / "out.txt").string());
    EXPECT_NE(summary.find("9 symbols, "), std::string::npos) << summary;
    // The blank in front keeps a count such as 15 from passing as 5; the state count below is
    // guarded in the same way.
    EXPECT_NE(summary.find(" 5 rules, "), std::string::npos) << summary;
    EXPECT_NE(summary.find(" 10 LALR states"), std::string::npos) << summary;
}

TEST_F(CCslGenCommand, RefusesConflictsWritingNothing)
{
    std::string output = (m_Dir / "refused.cgt").string();
    // The exit codes tell the failures apart: 1 for a grammar that was read but refused, 2 for a
    // grammar file that does not exist.
    EXPECT_EQ(Run(GrammarPath("lr1_not_lalr.grm"), output), 1);
    EXPECT_FALSE(std::filesystem::exists(output));
    std::string errors = ReadTextFile((m_Dir / "err.txt").string());
    EXPECT_NE(errors.find("reduce/reduce conflict"), std::string::npos) << errors;
    EXPECT_NE(errors.find("rule 4 <A> ::= c"), std::string::npos) << errors;
    EXPECT_NE(errors.find("rule 5 <B> ::= c"), std::string::npos) << errors;
    EXPECT_EQ(Run(GrammarPath("shift_reduce.grm"), output), 1);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(Run(GrammarPath("no_such.grm"), output), 2);
}

// The bytes may depend on the grammar text alone. An address or a clock value that found its way
// into the numbering or the header could make the two results differ.
TEST(CslGenOutput, SameGrammarSameBytes)
{
    std::string grammar = ReadTextFile(std::string(QUOR_CSL_GRAMMAR_DIR) + "/csl.grm");
    EXPECT_EQ(GenerateTable(grammar), GenerateTable(grammar));
}

} // namespace
