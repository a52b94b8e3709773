#pragma once
// quor_cslgen: turns a grammar source (notation in README.md) into a compiled
// grammar table in the GOLD Parser table format v1.0, which the script
// engine's table-driven scanner and parser load at run time.
//
// Why it is built this way:
// - The scanner table is a DFA over bytes 1-255 made by subset construction
//   from one NFA of all terminals; the longest match wins, and where one text
//   ends two terminals, a literal terminal (a keyword) beats a regular
//   expression. Any other tie is an error.
// - The parser table is LALR(1): LR(0) item sets with lookaheads found by
//   propagation, so there are exactly as many states as in the LR(0)
//   automaton. Every conflict is an error; there is no precedence rule.
// - The output is a pure function of the input text: every container is
//   ordered and every numbering follows the source order, so one grammar
//   gives the same bytes on every machine.
// - The tool depends on the standard library only, so it builds first as a
//   host tool and runs during the build.

#include <cstdint>
#include <string>
#include <vector>

namespace CslGen
{

// Symbol kinds of the table format.
enum ESymbolKind : uint16_t
{
    KIND_NONTERMINAL = 0,
    KIND_TERMINAL = 1,
    KIND_WHITESPACE = 2,
    KIND_END = 3,
    KIND_COMMENT_START = 4,
    KIND_COMMENT_END = 5,
    KIND_COMMENT_LINE = 6,
    KIND_ERROR = 7,
};

// Parser actions of the table format.
enum EActionType : uint16_t
{
    ACTION_SHIFT = 1,
    ACTION_REDUCE = 2,
    ACTION_GOTO = 3,
    ACTION_ACCEPT = 4,
};

struct SSymbol
{
    std::string m_Name;
    uint16_t m_Kind = KIND_TERMINAL;
};

struct SRule
{
    int m_Head = 0;            // symbol index
    std::vector<int> m_Symbols; // right-hand side, symbol indices
    int m_SourceLine = 0;
};

struct SDfaEdge
{
    int m_CharSet = 0;
    int m_Target = 0;
};

struct SDfaState
{
    int m_Accept = -1; // symbol index, -1 = accepts nothing
    std::vector<SDfaEdge> m_Edges;
};

struct SAction
{
    int m_Symbol = 0;
    uint16_t m_Type = ACTION_SHIFT;
    int m_Target = 0;
};

// Everything the table file holds.
struct STables
{
    std::string m_Name, m_Version, m_Author, m_About;
    bool m_CaseSensitive = false;
    int m_StartSymbol = 0;
    std::vector<SSymbol> m_Symbols;
    std::vector<std::string> m_CharSets; // bytes 1-255, ascending
    std::vector<SRule> m_Rules;
    std::vector<SDfaState> m_Dfa;
    std::vector<std::vector<SAction>> m_Lalr; // per state, ascending symbol
    int m_Lr0StateCount = 0;
};

// Grammar source text to tables. False with messages in errors (each names
// the source line, rules and symbols concerned).
bool BuildTables(const std::string& source, STables& tables, std::vector<std::string>& errors);

// Tables to the bytes of the table file. False when a count does not fit the
// format's 16-bit fields.
bool WriteTables(const STables& tables, std::vector<uint8_t>& bytes, std::vector<std::string>& errors);

// "<n> symbols, <n> character sets, <n> rules, <n> DFA states, <n> LALR states"
std::string Summary(const STables& tables);

// One rule as text: "<Head> ::= a <B> c".
std::string RuleText(const STables& tables, int rule);

} // namespace CslGen
