#pragma once
// Shared pieces of the script front-end tests: generating a table from
// grammar text in memory, loading it into the real engine and running parses.

#include "csl/GpeParser.h"
#include "tools/cslgen/CslGen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Grammar text -> table bytes; fails the test on generator errors.
inline std::vector<uint8_t> GenerateTable(const std::string& grammar, CslGen::STables* tablesOut = nullptr)
{
    CslGen::STables tables;
    std::vector<std::string> errors;
    std::vector<uint8_t> bytes;
    bool ok = CslGen::BuildTables(grammar, tables, errors) && CslGen::WriteTables(tables, bytes, errors);
    std::string all;
    for (const std::string& e : errors)
        all += e + "\n";
    EXPECT_TRUE(ok) << all;
    if (tablesOut)
        *tablesOut = tables;
    return bytes;
}

inline std::unique_ptr<GpeParser> LoadTable(const std::vector<uint8_t>& bytes)
{
    GpeIStream stream(bytes.data(), static_cast<uint32>(bytes.size()));
    auto parser = std::make_unique<GpeParser>();
    if (!parser->ReadTables(stream))
        return nullptr;
    return parser;
}

// One parse: the reduced rule numbers in order and the message it ended on.
struct SParseRun
{
    std::vector<int> m_Reductions;
    int32 m_Message = 0;
    int32 m_Line = 0;
    std::string m_Token; // the input token's text when the parse ended
};

// Steps past token and reduction messages; returns the next other message.
inline int32 StepToReport(GpeParser& parser, GpeIStream& stream, std::vector<int>* reductions = nullptr)
{
    int32 message;
    while ((message = parser.Step(stream)) == PARSE_TOKEN_READ || message == PARSE_REDUCTION)
        if (message == PARSE_REDUCTION && reductions)
            reductions->push_back(parser.GetTopToken()->GetReduction()->GetRuleIndex());
    return message;
}

// Steps until accept or an error (at most a bound of steps).
inline SParseRun RunParse(GpeParser& parser, const std::string& text, bool trim = true)
{
    GpeIStream stream(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32>(text.size()));
    parser.Restart();
    parser.SetTrimReductions(trim);
    SParseRun run;
    for (size_t steps = 0; steps < 100000; ++steps)
    {
        int32 message = parser.Step(stream);
        if (message == PARSE_REDUCTION)
        {
            run.m_Reductions.push_back(parser.GetTopToken()->GetReduction()->GetRuleIndex());
            continue;
        }
        if (message == PARSE_TOKEN_READ || message == PARSE_COMMENT_CLOSED)
            continue;
        run.m_Message = message;
        break;
    }
    run.m_Line = parser.GetCurrentLine();
    if (parser.GetInputToken())
        run.m_Token = parser.GetInputToken()->GetText().GetString();
    return run;
}

inline std::vector<std::string> ExpectedNames(const GpeParser& parser)
{
    std::vector<std::string> names;
    for (const auto& token : parser.GetExpectedTokens())
        names.push_back(token->m_Name.GetString());
    return names;
}
