// Every example of the grammar reference (csl/grammar/README.md) parses
// through the shipped table with the reductions written beside it, and the
// examples together use every production.

#include "CslTestHelpers.h"

#include "csl/CSLGrammarRules.h"
#include "tests/platform/TempGameFolder.h"

#include <filesystem>
#include <set>

namespace
{

struct SExample
{
    int m_Line = 0; // of the README
    std::string m_Text;
    std::vector<int> m_Reductions;
};

// A block fenced with ```csl is a script ending in a line end; one fenced
// with ```csl-without-last-line-end lacks it. The next non-empty line reads
// "Reductions: n n ...".
std::vector<SExample> ReadExamples(const std::string& readme)
{
    std::vector<SExample> examples;
    std::vector<std::string> lines;
    size_t start = 0;
    // The bound is <= so that text after the last line end is kept as a line too: "a\nb" gives "a"
    // and "b", while "a\n" gives "a" and an empty line.
    while (start <= readme.size())
    {
        size_t end = readme.find('\n', start);
        if (end == std::string::npos)
            end = readme.size();
        lines.push_back(readme.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i < lines.size(); ++i)
    {
        bool withEnd = lines[i] == "```csl";
        if (!withEnd && lines[i] != "```csl-without-last-line-end")
            continue;
        SExample example;
        example.m_Line = static_cast<int>(i) + 1;
        size_t j = i + 1;
        std::vector<std::string> body;
        while (j < lines.size() && lines[j] != "```")
            body.push_back(lines[j++]);
        // Line ends go between the body lines, and after the last one only under the plain csl
        // fence: lines x and y give "x\ny\n" there and "x\ny" under the other fence.
        for (size_t k = 0; k < body.size(); ++k)
            example.m_Text += body[k] + (k + 1 < body.size() || withEnd ? "\n" : "");
        ++j;
        while (j < lines.size() && lines[j].empty())
            ++j;
        EXPECT_TRUE(j < lines.size() && lines[j].rfind("Reductions:", 0) == 0)
            << "README line " << example.m_Line << ": the example lacks its Reductions line";
        if (j < lines.size())
        {
            // 11 is the length of "Reductions:". Extraction skips the blanks and stops at the end
            // of the line or at the first thing that is not a number.
            std::istringstream numbers(lines[j].substr(11));
            int n;
            while (numbers >> n)
                example.m_Reductions.push_back(n);
        }
        examples.push_back(example);
        // The search goes on after the Reductions line, so a line inside an example's body is
        // never taken for another fence.
        i = j;
    }
    return examples;
}

std::string Join(const std::vector<int>& numbers)
{
    std::string text;
    for (int n : numbers)
        text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

TEST(CslGrammarReference, EveryExampleParsesWithItsDocumentedReductions)
{
    std::filesystem::path saved = std::filesystem::current_path();
    // The table is opened by a relative path, so the working directory moves to the folder copy
    // for the load. It moves back before the assertion, because a failed ASSERT returns at once
    // and would leave later tests in that folder.
    std::filesystem::current_path(QuorTest::GameFolderCopyOf(QUOR_GAME_DIR));
    std::unique_ptr<GpeParser> parser(LoadGpeParser("data/ai/csl.cgt"));
    std::filesystem::current_path(saved);
    ASSERT_TRUE(parser);

    std::vector<SExample> examples = ReadExamples(ReadTextFile(std::string(QUOR_CSL_GRAMMAR_DIR) + "/README.md"));
    ASSERT_GE(examples.size(), 5u);
    std::set<int> used;
    for (const SExample& example : examples)
    {
        SParseRun run = RunParse(*parser, example.m_Text);
        EXPECT_EQ(run.m_Message, PARSE_ACCEPT)
            << "README line " << example.m_Line << ": stops at line " << run.m_Line << " on '" << run.m_Token << "'";
        EXPECT_EQ(Join(run.m_Reductions), Join(example.m_Reductions)) << "README line " << example.m_Line;
        // The documented lists are compared with trimming on, the default of RunParse. Coverage
        // comes from a second run with trimming off. Both can use one parser because RunParse
        // restarts it.
        for (int rule : RunParse(*parser, example.m_Text, false).m_Reductions)
            used.insert(rule);
    }
    for (int rule = 0; rule < CSL_RULE_COUNT; ++rule)
        EXPECT_TRUE(used.count(rule)) << "no example of the reference uses rule " << rule;
}

} // namespace
