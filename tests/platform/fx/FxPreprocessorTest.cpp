/*
 * Feeds small effect sources to fx::Preprocess and compares either the surviving lines or the
 * exact error text, including the file name and line number it starts with. Sources come from
 * tables, from an in-memory include store, or from generators that build very deep or very large
 * input. A successful run is judged through Flatten, which reduces the output lines to one string,
 * and a failed run through the strings left in the error vector. Further tests look at the file,
 * line number and block flag kept with an output line, and at the macro list stored for each
 * shader block.
 */
#include "platform/fx/EffectPreprocessor.h"

#include "tests/platform/fx/FxTestIncludes.h"

#include <gtest/gtest.h>

namespace {

// The active file-scope lines joined with "|", trimmed, empty ones dropped.
std::string Flatten(const fx::PreprocessedSource& out)
{
    std::string text;
    for (const fx::SourceLine& line : out.lines) {
        // Only spaces and tabs are trimmed, and only at the ends, so blanks inside a line still
        // count: " x  y" becomes "x  y".
        size_t begin = line.text.find_first_not_of(" \t");
        if (begin == std::string::npos) continue;
        size_t end = line.text.find_last_not_of(" \t");
        if (!text.empty()) text += "|";
        text += line.text.substr(begin, end - begin + 1);
    }
    return text;
}

// One row of the table. Rows run with no predefined macros and no include source, so the source
// text has to define all it needs.
struct Case
{
    const char* source;
    const char* expected; // output, or the error line when fails is set
    bool fails;
};

TEST(FxPreprocessor, DirectivesTable)
{
    const Case cases[] = {
        {"#define A 1\n#if A\nyes\n#else\nno\n#endif\n", "yes", false},
        {"#if 0\nno\n#elif 2 > 1 && 3\nyes\n#else\nno\n#endif\n", "yes", false},
        {"#if 1\na\n#elif 1\nb\n#else\nc\n#endif\n", "a", false},
        {"#ifdef B\nno\n#endif\n#ifndef B\nyes\n#endif\n", "yes", false},
        {"#define B\n#if defined(B) && defined B && !defined(C)\nyes\n#endif\n", "yes", false},
        {"#define B\n#undef B\n#ifdef B\nno\n#endif\nend\n", "end", false},
        {"#define SQ(x) ((x)*(x))\nSQ(a+1)\n", "((a+1)*(a+1))", false},
        {"#define ADD(a, b) a+b\n#define TWO ADD(1, 2)\nTWO ADD(ADD(3,4),5)\n", "1+2 3+4+5", false},
        {"#define F(x) x\nF\n", "F", false},
        {"#define SELF SELF+1\nSELF\n", "SELF+1", false},
        {"#if (1 << 3) == 8 && -1 < 0 && 7 % 4 == 3 && (0x10 | 1) == 17 && (2 ? 5 : 6) == 5\nyes\n#endif\n", "yes", false},
        {"#if UNKNOWN\nno\n#else\nyes\n#endif\n", "yes", false},
        {"#if 0\n#error hidden\n#bogus\n#endif\nok\n", "ok", false},
        {"a /* one\ntwo */ b // three\nc\n", "a|b|c", false},
        {"#define LONG 1 + \\\n 2\nLONG\n", "1 +  2", false},
        {"\n#error stop here now\n", "effect(2): error: #error stop here now", true},
        {"#if 1/0\n#endif\n", "effect(1): error: #if: division by zero", true},
        {"#if 1\n", "effect(1): error: #if without #endif", true},
        {"#endif\n", "effect(1): error: #endif without #if", true},
        {"#else\n", "effect(1): error: #else without #if", true},
        {"#if 1\n#else\n#else\n#endif\n", "effect(3): error: #else after #else", true},
        {"#frobnicate\n", "effect(1): error: unknown directive #frobnicate", true},
        {"a\n/* open\n", "effect(2): error: comment not closed", true},
        {"#line 100\n\n#error x\n", "effect(101): error: #error x", true},
        {"vertex_shader VS {\n", "effect(1): error: shader block not closed", true},
    };
    for (const Case& c : cases) {
        fx::PreprocessedSource out;
        std::vector<std::string> errors;
        // The empty file name is why the expected messages start with "effect(".
        bool ok = fx::Preprocess(c.source, "", {}, nullptr, out, errors);
        if (c.fails) {
            ASSERT_FALSE(ok) << c.source;
            // Exactly one message is expected, so processing must stop at the first error. The
            // fatal form also keeps errors[0] from being read when the vector is empty.
            ASSERT_EQ(errors.size(), 1u) << c.source;
            EXPECT_EQ(errors[0], c.expected) << c.source;
        } else {
            ASSERT_TRUE(ok) << c.source << (errors.empty() ? "" : errors[0]);
            EXPECT_EQ(Flatten(out), c.expected) << c.source;
        }
    }
}

// Macros handed in by the caller act like #define lines ahead of the source. One with an empty
// definition still counts as defined, and its use vanishes from the text while the blanks on both
// sides stay, giving "x  y".
TEST(FxPreprocessor, MacroArrayWithEmptyDefinition)
{
    fx::PreprocessedSource out;
    std::vector<std::string> errors;
    ASSERT_TRUE(fx::Preprocess("#if defined(MRT_DEPTH) && VS_VERSION == 3\nx EMPTY y\n#endif\n", "", 
                               {{"VS_VERSION", "3"}, {"MRT_DEPTH", ""}, {"EMPTY", ""}}, nullptr, out, errors));
    EXPECT_EQ(Flatten(out), "x  y");
}

TEST(FxPreprocessor, IncludesNestAndReportTheirOwnNames)
{
    FakeIncludes includes;
    // The include in a.fxh stands before its own text, so fromB must come out ahead of fromA.
    includes.files["a.fxh"] = "#include \"b.fxh\"\nfromA\n";
    includes.files["b.fxh"] = "fromB\n#define FROM_B 1\n";
    fx::PreprocessedSource out;
    std::vector<std::string> errors;
    // FROM_B is defined two levels down and must still be visible to the top file's #if once both
    // includes have ended.
    ASSERT_TRUE(fx::Preprocess("#include <a.fxh>\n#if FROM_B\ntop\n#endif\n", "main.fx", {}, &includes, out, errors));
    EXPECT_EQ(Flatten(out), "fromB|fromA|top");
    EXPECT_EQ(includes.opened, 2);
    // Each buffer that was opened must be given back once, the nested one as well as the outer
    // one.
    EXPECT_EQ(includes.closed, 2);
    // The top file has no data; b's parent is a's buffer.
    ASSERT_EQ(includes.parents.size(), 2u);
    EXPECT_EQ(includes.parents[0], nullptr);
    // The pointers can be compared because the map entry has not been changed since the run, so
    // its string still owns the same buffer.
    EXPECT_EQ(includes.parents[1], includes.files["a.fxh"].data());
    EXPECT_EQ(out.lines[0].file, "b.fxh");

    includes.files["bad.fxh"] = "ok\n\n#error inside\n";
    EXPECT_FALSE(fx::Preprocess("#include \"bad.fxh\"\n", "main.fx", {}, &includes, out, errors));
    // The vector is reused between runs, so the newest message is read with back() instead of by a
    // fixed index.
    EXPECT_EQ(errors.back(), "bad.fxh(3): error: #error inside");
}

TEST(FxPreprocessor, IncludeFailures)
{
    FakeIncludes includes;
    includes.files["self.fxh"] = "#include \"self.fxh\"\n";
    // File "0" includes "1", and so on upwards. With "31" replaced by plain text the chain is the
    // files 0 to 31, which is 32 nested includes and the deepest that is accepted.
    includes.files["0"] = "#include \"1\"\n";
    for (int i = 1; i <= 40; ++i) includes.files[std::to_string(i)] = "#include \"" + std::to_string(i + 1) + "\"\n";
    includes.files["31"] = "deep enough\n";
    fx::PreprocessedSource out;
    std::vector<std::string> errors;
    EXPECT_TRUE(fx::Preprocess("#include \"0\"\n", "", {}, &includes, out, errors)) << errors.back();
    // Now "31" asks for a 33rd level. The message names the file holding the refused #include, not
    // the file it wanted to open.
    includes.files["31"] = "#include \"32\"\n";
    EXPECT_FALSE(fx::Preprocess("#include \"0\"\n", "", {}, &includes, out, errors));
    EXPECT_EQ(errors.back(), "31(1): error: includes nested deeper than 32");
    EXPECT_FALSE(fx::Preprocess("\n#include \"self.fxh\"\n", "", {}, &includes, out, errors));
    EXPECT_EQ(errors.back(), "self.fxh(1): error: \"self.fxh\" includes itself");
    EXPECT_FALSE(fx::Preprocess("\n\n#include \"missing.fxh\"\n", "x.fx", {}, &includes, out, errors));
    EXPECT_EQ(errors.back(), "x.fx(3): error: cannot open include file \"missing.fxh\"");
    // Success without data is a missing file, not an empty one.
    includes.successWithoutData = true;
    EXPECT_FALSE(fx::Preprocess("\n#include \"missing.fxh\"\n", "x.fx", {}, &includes, out, errors));
    EXPECT_EQ(errors.back(), "x.fx(2): error: cannot open include file \"missing.fxh\"");
}

TEST(FxPreprocessor, ShaderBlocksKeepTheirDirectivesAndSeeFileMacros)
{
    FakeIncludes includes;
    includes.files["helper.glsl"] = "float helper() { return 1.0; }\n";
    // Inside the block the #include is replaced by the file's text, but #if, #endif and the macro
    // name FILE_LEVEL pass through untouched. The same name after the block is ordinary file text
    // and becomes 2.
    const char* source =
        "#define FILE_LEVEL 2\n"
        "#define FN(x) (x)\n"
        "vertex_shader VS\n"
        "{\n"
        "#include \"helper.glsl\"\n"
        "#if SKINNED\n"
        "  FILE_LEVEL;\n"
        "#endif\n"
        "}\n"
        "#define LATER 1\n"
        "FILE_LEVEL\n";
    fx::PreprocessedSource out;
    std::vector<std::string> errors;
    ASSERT_TRUE(fx::Preprocess(source, "", {{"GLOBAL", "1"}}, &includes, out, errors)) << errors[0];
    EXPECT_EQ(Flatten(out), "vertex_shader VS|{|float helper() { return 1.0; }|#if SKINNED|FILE_LEVEL;|#endif|}|2");
    ASSERT_EQ(out.blockMacros.size(), 1u);
    // The list holds what was defined when the block began, in order of definition and with the
    // caller's GLOBAL first. LATER is missing because its #define follows the block.
    ASSERT_EQ(out.blockMacros[0].size(), 3u);
    EXPECT_EQ(out.blockMacros[0][0].name, "GLOBAL");
    EXPECT_EQ(out.blockMacros[0][1].name, "FILE_LEVEL");
    EXPECT_EQ(out.blockMacros[0][1].definition, "2");
    // A function-like macro carries its parameter list as part of the name.
    EXPECT_EQ(out.blockMacros[0][2].name, "FN(x)");
    EXPECT_TRUE(out.lines[3].inBlock);
    EXPECT_EQ(out.lines[3].text, "#if SKINNED");
    // Index 3 follows the header, the brace and the helper line, as the two #define lines leave no
    // output line. The number 6 is the position in the top file, so the included text does not
    // shift it.
    EXPECT_EQ(out.lines[3].line, 6u);
    EXPECT_FALSE(out.lines.back().inBlock);
}

std::string Repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// "#define M0 1" then "#define Mn M(n-1)" up to count; the last name is used on the next line.
std::string ChainedDefines(int count, const std::string& use)
{
    std::string source = "#define M0 1\n";
    for (int i = 1; i <= count; ++i) source += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + "\n";
    return source + use + "M" + std::to_string(count) + "\nyes\n#endif\n";
}

// Each macro doubles the one before: the last expands to 2^count tokens.
std::string DoublingMacros(int count)
{
    std::string source = "#define D0 x\n";
    for (int i = 1; i <= count; ++i) {
        std::string before = "D" + std::to_string(i - 1);
        source += "#define D" + std::to_string(i) + " " + before + " " + before + "\n";
    }
    return source + "D" + std::to_string(count) + "\n";
}

// The source is an owned string here, unlike in Case, because the rows are assembled at run time.
struct LimitCase
{
    std::string source;
    const char* error; // nullptr: the source stays within every bound
};

// Generated hostile sources (and the largest legal ones): a clear error with
// the file and line instead of a crash, or the output.
TEST(FxPreprocessor, HostileSourcesStopAtTheirBoundsWithFileAndLine)
{
    const std::string deep = "#if " + Repeat("(", 2000) + "1" + Repeat(")", 2000) + "\nyes\n#endif\n";
    // Pairs at 256 and 257 parentheses pin the expression bound exactly. "-~" adds one, so 128
    // pairs turn 0 into 128 and use up all 256 levels with unary operators. D24 stands for 2^24
    // letters, which is already 16 MiB before the blanks between them. E copies an argument of
    // 20000 bytes 2000 times, about 40 MB. T multiplies by eight at each of twelve levels, 2^36
    // copies of y. These last sources are short, so the bound has to apply to the expansion and
    // not to the input.
    const LimitCase cases[] = {
        {"#if " + Repeat("(", 256) + "1" + Repeat(")", 256) + "\nyes\n#endif\n", nullptr},
        {"\n" + deep, "big.fx(2): error: #if: expression nested deeper than 256"},
        {"#if " + Repeat("(", 257) + "1" + Repeat(")", 257) + "\n#endif\n",
         "big.fx(1): error: #if: expression nested deeper than 256"},
        {"#if " + Repeat("!", 2000) + "1\n#endif\n", "big.fx(1): error: #if: expression nested deeper than 256"},
        {"#if " + Repeat("0 ? 0 : ", 2000) + "1\n#endif\n", "big.fx(1): error: #if: expression nested deeper than 256"},
        {"#if " + Repeat("-~", 128) + "0 == 128\nyes\n#endif\n", nullptr},
        {ChainedDefines(200, "#if "), nullptr},
        {ChainedDefines(30000, "#if "), "big.fx(30002): error: macros nested deeper than 256"},
        {ChainedDefines(30000, "#if 1\n"), "big.fx(30003): error: macros nested deeper than 256"},
        {"#define F(x) x\n" + Repeat("F(", 2000) + "1" + Repeat(")", 2000) + "\n",
         "big.fx(2): error: macros nested deeper than 256"},
        {DoublingMacros(10), nullptr},
        {DoublingMacros(24), "big.fx(26): error: macro expansion larger than 16 MiB"},
        {"#define E(x) " + Repeat("x ", 2000) + "\nE(" + Repeat("a ", 10000) + ")\n",
         "big.fx(2): error: macro expansion larger than 16 MiB"},
        {"#define T(x) x x x x x x x x\n" + Repeat("T(", 12) + "y" + Repeat(")", 12) + "\n",
         "big.fx(2): error: macro expansion larger than 16 MiB"},
    };
    for (const LimitCase& c : cases) {
        fx::PreprocessedSource out;
        std::vector<std::string> errors;
        bool ok = fx::Preprocess(c.source, "big.fx", {}, nullptr, out, errors);
        // Some sources run to hundreds of kilobytes, so a failure message shows only the first 60
        // characters.
        const std::string head = c.source.substr(0, 60);
        if (!c.error) {
            EXPECT_TRUE(ok) << head << (errors.empty() ? "" : errors[0]);
            EXPECT_FALSE(out.lines.empty()) << head;
            continue;
        }
        EXPECT_FALSE(ok) << head;
        ASSERT_EQ(errors.size(), 1u) << head;
        EXPECT_EQ(errors[0], c.error) << head;
    }
}

// Every shader block copies the file's macros: many blocks under many macros
// stop at the same bound instead of copying without end.
TEST(FxPreprocessor, ShaderBlockMacroCopiesCountAgainstTheBound)
{
    std::string source;
    // A name and its value take about 84 bytes, so one copy of all 4000 macros is roughly 335 KB.
    // Around 50 blocks reach 16 MiB by that text alone, and 4000 blocks would need over 1.3 GB.
    for (int i = 0; i < 4000; ++i) source += "#define LONG_MACRO_NAME_" + std::to_string(i) + " " + std::string(64, 'v') + "\n";
    for (int i = 0; i < 4000; ++i) source += "vertex_shader V" + std::to_string(i) + " { }\n";
    fx::PreprocessedSource out;
    std::vector<std::string> errors;
    EXPECT_FALSE(fx::Preprocess(source, "blocks.fx", {}, nullptr, out, errors));
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 is a prefix check. The line number is left open, since it depends on
    // how the copies are counted.
    EXPECT_EQ(errors[0].rfind("blocks.fx(", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("error: macro expansion larger than 16 MiB"), std::string::npos) << errors[0];
}

} // namespace
