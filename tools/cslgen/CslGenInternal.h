#pragma once
// The generator's stages share these forms: the grammar source as read, the
// regular expressions of the terminals, and the stage entry points.

#include "tools/cslgen/CslGen.h"

#include <bitset>
#include <map>
#include <string>
#include <vector>

namespace CslGen
{

using CharSet = std::bitset<256>;

struct SRegex
{
    enum EType
    {
        SET,    // one byte out of m_Set
        CONCAT, // m_Parts in order
        ALT,    // one of m_Parts
        STAR,   // m_Parts[0] zero or more times
        PLUS,   // m_Parts[0] one or more times
        OPT,    // m_Parts[0] or nothing
    };
    EType m_Type = CONCAT;
    CharSet m_Set;
    std::vector<SRegex> m_Parts;
};

struct STerminalSource
{
    std::string m_Name;
    uint16_t m_Kind = KIND_TERMINAL;
    SRegex m_Regex;
    bool m_Literal = false; // the regex is one fixed text
    std::string m_Text;     // that text, for literals
    int m_Line = 0;
};

struct SSymbolRef
{
    bool m_Nonterminal = false;
    bool m_Quoted = false; // 'text': always a literal terminal
    std::string m_Name;
};

struct SRuleSource
{
    std::string m_Head;
    std::vector<SSymbolRef> m_Symbols;
    int m_Line = 0;
};

struct SGrammarSource
{
    std::map<std::string, std::string> m_Parameters; // name -> value as written
    std::map<std::string, int> m_ParameterLines;
    std::vector<STerminalSource> m_Terminals;
    std::vector<SRuleSource> m_Rules;
};

// Reads the notation of README.md. False with messages "line N: ...".
bool ReadGrammarSource(const std::string& text, SGrammarSource& source, std::vector<std::string>& errors);

// A regular expression for one fixed text.
SRegex LiteralRegex(const std::string& text);

// Builds the scanner DFA and its character sets for the terminals of
// tables.m_Symbols (terminal index -> source). Case-insensitive grammars
// match folded bytes.
bool BuildScanner(const std::vector<const STerminalSource*>& terminals, const std::vector<int>& symbolOf,
                  bool caseSensitive, STables& tables, std::vector<std::string>& errors);

// Builds the LALR(1) table over tables.m_Symbols and tables.m_Rules.
bool BuildParser(STables& tables, std::vector<std::string>& errors);

// The byte the engine matches for c when the grammar ignores case.
inline unsigned FoldByte(unsigned c)
{
    if (c >= 'A' && c <= 'Z')
        return c + ('a' - 'A');
    if (c == 0xC4 || c == 0xD6 || c == 0xDC)
        return c + 0x20;
    return c;
}

} // namespace CslGen
