// Conformance of the shipped grammar table data/ai/csl.cgt: every rule the
// compiler switches on, with its head and right side, the trimmed rules, the
// terminal names the error hint tests, and the shape of the tables; and
// script fixtures parsed through the game's own loading path.

#include "CslTestHelpers.h"

#include "csl/CSLGrammarRules.h"
#include "tests/platform/TempGameFolder.h"

#include <filesystem>
#include <algorithm>
#include <map>
#include <set>

namespace
{

// Loads the table the way the game does: "data/ai/csl.cgt" through the file
// object, from the game folder.
class CShippedTable : public ::testing::Test
{
protected:
    // Runs once before the first test, so all tests share one parser and each has to restart it
    // before parsing. The table path is relative, so the working directory is moved to the copy of
    // the game folder for the load and put back afterwards. A failed load is not reported here but
    // in SetUp.
    static void SetUpTestSuite()
    {
        std::filesystem::path saved = std::filesystem::current_path();
        std::filesystem::current_path(QuorTest::GameFolderCopyOf(QUOR_GAME_DIR));
        s_Parser = LoadGpeParser("data/ai/csl.cgt");
        std::filesystem::current_path(saved);
    }
    // The suite owns the parser that LoadGpeParser returned. The pointer is cleared so that a
    // repeated run of the suite in the same process does not start with a dangling one.
    static void TearDownTestSuite()
    {
        delete s_Parser;
        s_Parser = nullptr;
    }
    // Being an ASSERT, it stops the test body when the load failed, so the tests can use s_Parser
    // without a check of their own.
    void SetUp() override { ASSERT_TRUE(s_Parser) << "data/ai/csl.cgt does not load"; }

    // Spells a production as the rows of kRules do: names joined by single blanks, nonterminals in
    // angle brackets, and an empty string for an empty production. The rule for a less-than
    // comparison becomes "<Sum> < <Sum>", where the middle "<" is a terminal.
    static std::string RightSide(const GpeRule& rule)
    {
        std::string text;
        rule.m_Symbols.ForEach([&](const GpeSymbol& s) {
            std::string name = s.m_Name.GetString();
            text += (text.empty() ? "" : " ") + (s.m_Kind == GPE_SYMBOL_NONTERMINAL ? "<" + name + ">" : name);
        });
        return text;
    }

    static GpeParser* s_Parser;
};

GpeParser* CShippedTable::s_Parser = nullptr;

// One expected production. The row's position in kRules must equal the number of m_Rule, since the
// test uses one index for the row and the loaded rule.
struct SRuleRow
{
    ECSLRule m_Rule;
    const char* m_Head;
    const char* m_RightSide; // terminals by name, nonterminals in <>
};

// Every production, in number order. The compiler reads the children at the
// positions noted in CSLGrammarRules.h; a change of any number, head or
// position shows here.
const SRuleRow kRules[] = {
        {CSL_RULE_PROGRAM_LEADING_LINES, "Program", "NewLine <MetaTags> <Module>"},
        {CSL_RULE_PROGRAM, "Program", "<MetaTags> <Module>"},
        {CSL_RULE_META_TAGS, "MetaTags", "<MetaTag> <MetaTags>"},
        {CSL_RULE_META_TAGS_EMPTY, "MetaTags", ""},
        {CSL_RULE_META_TAG, "MetaTag", "[ ID ] NewLine"},
        {CSL_RULE_MODULE, "Module", "module ID <Params> NewLine { NewLine <Decls> <ModStmts>"},
        {CSL_RULE_MODULE_INTERRUPTABLE, "Module", "interruptable module ID <Params> NewLine { NewLine <Decls> <ModStmts>"},
        {CSL_RULE_FRAME_MODULE, "Module", "framemodule ID <Params> NewLine { NewLine <Decls> <ModStmts>"},
        {CSL_RULE_FRAME_MODULE_INTERRUPTABLE, "Module", "interruptable framemodule ID <Params> NewLine { NewLine <Decls> <ModStmts>"},
        {CSL_RULE_MODULE_ITEM_FUNCTION, "ModItem", "<Function>"},
        {CSL_RULE_MODULE_ITEM_PATCH, "ModItem", "<PatchFunc>"},
        {CSL_RULE_PATCH_FUNCTION, "PatchFunc", "<PatchStart> ( Integer , Integer ) NewLine { NewLine <Stmts> } NewLine"},
        {CSL_RULE_TRANSFER_VARIABLE_OF_FUNCTION, "XferVar", "VarID . VarID"},
        {CSL_RULE_TRANSFER_VARIABLE, "XferVar", "VarID"},
        {CSL_RULE_PARAMETER_LIST, "Params", "( <ParamItems> )"},
        {CSL_RULE_PARAMETER_LIST_EMPTY, "Params", "()"},
        {CSL_RULE_PARAMETERS, "ParamItems", "VarID , <ParamItems>"},
        {CSL_RULE_PARAMETER_LAST, "ParamItems", "VarID"},
        {CSL_RULE_DECLARATION, "Decls", "<Decls> var VarID NewLine"},
        {CSL_RULE_DECLARATION_ARRAY, "Decls", "<Decls> var VarID [ <Expr> ] NewLine"},
        {CSL_RULE_DECLARATION_INITIALISED, "Decls", "<Decls> var VarID = <Expr> NewLine"},
        {CSL_RULE_DECLARATIONS_EMPTY, "Decls", ""},
        {CSL_RULE_MODULE_END_WITH_LINE_END, "ModStmts", "} NewLine"},
        {CSL_RULE_MODULE_END, "ModStmts", "}"},
        {CSL_RULE_MODULE_ITEMS, "ModStmts", "<ModItem> <ModStmts>"},
        {CSL_RULE_MODULE_STATEMENTS, "ModStmts", "<Stmt> <ModStmts>"},
        {CSL_RULE_PATCH_START, "PatchStart", "patchSwap"},
        {CSL_RULE_FUNCTION, "Function", "function VarID <Params> NewLine { NewLine <Decls> <Stmts> } NewLine"},
        {CSL_RULE_FUNCTION_INTERRUPTABLE, "Function", "interruptable function VarID <Params> NewLine { NewLine <Decls> <Stmts> } NewLine"},
        {CSL_RULE_STATEMENTS, "Stmts", "<Stmt> <Stmts>"},
        {CSL_RULE_STATEMENTS_EMPTY, "Stmts", ""},
        {CSL_RULE_STATEMENT_ASSIGN, "Stmt", "<Assign>"},
        {CSL_RULE_RETURN_VALUE, "Stmt", "return <Expr> NewLine"},
        {CSL_RULE_RETURN, "Stmt", "return NewLine"},
        {CSL_RULE_CALL_API, "Stmt", "GlobalVarID <RefArgs> NewLine"},
        {CSL_RULE_BREAK, "Stmt", "break NewLine"},
        {CSL_RULE_CONTINUE, "Stmt", "continue NewLine"},
        {CSL_RULE_START_MODULE, "Stmt", "start ID <Args> NewLine"},
        {CSL_RULE_CALL_MODULE, "Stmt", "ID <Args> NewLine"},
        {CSL_RULE_CALL_FUNCTION, "Stmt", "VarID <Args> NewLine"},
        {CSL_RULE_STATEMENT_GLOBAL_ASSIGN, "Stmt", "<GlobalAssign>"},
        {CSL_RULE_STATEMENT_IF, "Stmt", "<If>"},
        {CSL_RULE_STATEMENT_WHILE, "Stmt", "<While>"},
        {CSL_RULE_STATEMENT_SWITCH, "Stmt", "<Switch>"},
        {CSL_RULE_SWAP_POINT_REVISION, "Stmt", "swapscript revision = Integer NewLine"},
        {CSL_RULE_SWAP_POINT, "Stmt", "swapscript NewLine"},
        {CSL_RULE_OR, "Expr", "<Expr> || <And>"},
        {CSL_RULE_EXPRESSION_AND, "Expr", "<And>"},
        {CSL_RULE_AND, "And", "<And> && <Not>"},
        {CSL_RULE_AND_NOT, "And", "<Not>"},
        {CSL_RULE_NOT, "Not", "! <Not>"},
        {CSL_RULE_NOT_COMPARE, "Not", "<Compare>"},
        {CSL_RULE_EQUAL, "Compare", "<Sum> == <Sum>"},
        {CSL_RULE_NOT_EQUAL, "Compare", "<Sum> != <Sum>"},
        {CSL_RULE_GREATER, "Compare", "<Sum> > <Sum>"},
        {CSL_RULE_GREATER_EQUAL, "Compare", "<Sum> >= <Sum>"},
        {CSL_RULE_LESS, "Compare", "<Sum> < <Sum>"},
        {CSL_RULE_LESS_EQUAL, "Compare", "<Sum> <= <Sum>"},
        {CSL_RULE_COMPARE_SUM, "Compare", "<Sum>"},
        {CSL_RULE_ADD, "Sum", "<Sum> + <Product>"},
        {CSL_RULE_SUBTRACT, "Sum", "<Sum> - <Product>"},
        {CSL_RULE_SUM_PRODUCT, "Sum", "<Product>"},
        {CSL_RULE_MULTIPLY, "Product", "<Product> * <Unary>"},
        {CSL_RULE_DIVIDE, "Product", "<Product> / <Unary>"},
        {CSL_RULE_PRODUCT_UNARY, "Product", "<Unary>"},
        {CSL_RULE_NEGATE, "Unary", "- <Value>"},
        {CSL_RULE_REMAINDER, "Unary", "<Unary> % <Value>"},
        {CSL_RULE_UNARY_VALUE, "Unary", "<Value>"},
        {CSL_RULE_PARENTHESES, "Value", "( <Expr> )"},
        {CSL_RULE_VALUE_CALL_MODULE, "Value", "ID <Args>"},
        {CSL_RULE_VALUE_VARIABLE, "Value", "VarID"},
        {CSL_RULE_VALUE_ELEMENT, "Value", "VarID [ <Expr> ]"},
        {CSL_RULE_VALUE_CALL_FUNCTION, "Value", "VarID <Args>"},
        {CSL_RULE_VALUE_GLOBAL, "Value", "GlobalVarID"},
        {CSL_RULE_VALUE_CALL_API, "Value", "GlobalVarID <RefArgs>"},
        {CSL_RULE_VALUE_INTEGER, "Value", "Integer"},
        {CSL_RULE_VALUE_STRING, "Value", "String"},
        {CSL_RULE_VALUE_TRANSFER, "Value", "$ <XferVar>"},
        {CSL_RULE_ASSIGN, "Assign", "<XferVar> = <Expr> NewLine"},
        {CSL_RULE_ASSIGN_ELEMENT, "Assign", "<XferVar> [ <Expr> ] = <Expr> NewLine"},
        {CSL_RULE_INCREMENT, "Assign", "<XferVar> ++ NewLine"},
        {CSL_RULE_DECREMENT, "Assign", "<XferVar> -- NewLine"},
        {CSL_RULE_ADD_ASSIGN, "Assign", "<XferVar> += <Expr> NewLine"},
        {CSL_RULE_SUBTRACT_ASSIGN, "Assign", "<XferVar> -= <Expr> NewLine"},
        {CSL_RULE_MULTIPLY_ASSIGN, "Assign", "<XferVar> *= <Expr> NewLine"},
        {CSL_RULE_DIVIDE_ASSIGN, "Assign", "<XferVar> /= <Expr> NewLine"},
        {CSL_RULE_GLOBAL_ASSIGN, "GlobalAssign", "GlobalVarID = <Expr> NewLine"},
        {CSL_RULE_IF, "If", "if ( <Expr> ) NewLine { NewLine <Stmts> } NewLine"},
        {CSL_RULE_IF_ELSE, "If", "if ( <Expr> ) NewLine { NewLine <Stmts> } NewLine else <Stmt>"},
        {CSL_RULE_IF_ELSE_BLOCK, "If", "if ( <Expr> ) NewLine { NewLine <Stmts> } NewLine else NewLine { NewLine <Stmts> } NewLine"},
        {CSL_RULE_WHILE, "While", "while ( <Expr> ) NewLine { NewLine <Stmts> } NewLine"},
        {CSL_RULE_ARGUMENTS, "Args", "( <ArgList> )"},
        {CSL_RULE_ARGUMENTS_EMPTY, "Args", "()"},
        {CSL_RULE_ARGUMENT_LIST, "ArgList", "<Expr> , <ArgList>"},
        {CSL_RULE_ARGUMENT_LAST, "ArgList", "<Expr>"},
        {CSL_RULE_API_ARGUMENTS, "RefArgs", "( <RefArgList> )"},
        {CSL_RULE_API_ARGUMENTS_EMPTY, "RefArgs", "()"},
        {CSL_RULE_API_ARGUMENT_LIST, "RefArgList", "<Expr> , <RefArgList>"},
        {CSL_RULE_API_ARGUMENT_LAST, "RefArgList", "<Expr>"},
        {CSL_RULE_API_REFERENCE_LIST, "RefArgList", "var VarID , <RefArgList>"},
        {CSL_RULE_API_REFERENCE_LAST, "RefArgList", "var VarID"},
        {CSL_RULE_SWITCH, "Switch", "switch ( <Expr> ) NewLine { NewLine <Cases> } NewLine"},
        {CSL_RULE_CASE_SHARED, "Cases", "case Integer : NewLine <Cases>"},
        {CSL_RULE_CASE, "Cases", "case Integer : NewLine { NewLine <Stmts> } NewLine <Cases>"},
        {CSL_RULE_CASE_GLOBAL_SHARED, "Cases", "case GlobalVarID : NewLine <Cases>"},
        {CSL_RULE_CASE_GLOBAL, "Cases", "case GlobalVarID : NewLine { NewLine <Stmts> } NewLine <Cases>"},
        {CSL_RULE_CASES_DEFAULT, "Cases", "<Default>"},
        {CSL_RULE_DEFAULT, "Default", "default : NewLine { NewLine <Stmts> } NewLine"},
        {CSL_RULE_DEFAULT_NONE, "Default", ""},
};

TEST_F(CShippedTable, EveryRuleHasItsNumberHeadAndRightSide)
{
    // Both counts are asserted before the loop, so neither kRules nor the parser is indexed past
    // its end when a rule is added on one side only.
    ASSERT_EQ(s_Parser->GetRuleCount(), static_cast<uint32>(CSL_RULE_COUNT));
    ASSERT_EQ(std::size(kRules), static_cast<size_t>(CSL_RULE_COUNT));
    for (uint32 i = 0; i < CSL_RULE_COUNT; ++i)
    {
        const SRuleRow& row = kRules[i];
        // Fatal because one misplaced row would shift all later comparisons and bury the cause
        // under mismatches.
        ASSERT_EQ(static_cast<uint32>(row.m_Rule), i) << "the table lists the rules in number order";
        const GpeRule& rule = s_Parser->GetRule(i);
        // The stored index has to agree with the position, because reductions report a rule by
        // number and that number is used to look it up.
        EXPECT_EQ(rule.m_Index, i);
        EXPECT_EQ(rule.m_Head.m_Name, row.m_Head) << "rule " << i;
        EXPECT_EQ(rule.m_Head.m_Kind, GPE_SYMBOL_NONTERMINAL) << "rule " << i;
        EXPECT_EQ(RightSide(rule), row.m_RightSide) << "rule " << i;
    }
}

TEST_F(CShippedTable, ExactlyTheTrimRulesAreSingleNonterminals)
{
    // The rules a trimmed parse never reports, so code walking a trimmed tree gets no node for
    // them and finds the child in their place.
    const std::set<uint32> trimmed = {CSL_RULE_MODULE_ITEM_FUNCTION,
                                      CSL_RULE_MODULE_ITEM_PATCH,
                                      CSL_RULE_STATEMENT_ASSIGN,
                                      CSL_RULE_STATEMENT_GLOBAL_ASSIGN,
                                      CSL_RULE_STATEMENT_IF,
                                      CSL_RULE_STATEMENT_WHILE,
                                      CSL_RULE_STATEMENT_SWITCH,
                                      CSL_RULE_EXPRESSION_AND,
                                      CSL_RULE_AND_NOT,
                                      CSL_RULE_NOT_COMPARE,
                                      CSL_RULE_COMPARE_SUM,
                                      CSL_RULE_SUM_PRODUCT,
                                      CSL_RULE_PRODUCT_UNARY,
                                      CSL_RULE_UNARY_VALUE,
                                      CSL_RULE_ARGUMENT_LAST,
                                      CSL_RULE_API_ARGUMENT_LAST,
                                      CSL_RULE_CASES_DEFAULT};
    // Checks the constants against plain numbers. Renumbering the enumeration and the table
    // together would pass the comparison below but fail here.
    EXPECT_EQ(trimmed, (std::set<uint32>{9, 10, 31, 40, 41, 42, 43, 47, 49, 51, 58, 61, 64, 67, 94, 98, 106}));
    std::set<uint32> single;
    for (uint32 i = 0; i < s_Parser->GetRuleCount(); ++i)
    {
        const GpeRule& rule = s_Parser->GetRule(i);
        // One symbol is not enough; it must be a nonterminal. Unary ::= <Value> (67) qualifies,
        // while Value ::= Integer (75) has a single terminal and must stay in the tree, as its
        // token carries the text.
        if (rule.m_Symbols.GetCount() == 1 && rule.m_Symbols.Get(0)->m_Kind == GPE_SYMBOL_NONTERMINAL)
            single.insert(i);
    }
    EXPECT_EQ(single, trimmed);
}

TEST_F(CShippedTable, ParametersAndSymbols)
{
    EXPECT_TRUE(s_Parser->IsCaseSensitive());
    EXPECT_EQ(s_Parser->GetParameter(4).m_Value, "1");
    // The start symbol is stored as text holding a symbol index. The range check that follows is
    // fatal because the index is used for a lookup next; a negative number would become a huge
    // unsigned value and fail it too.
    uint32 start = static_cast<uint32>(std::atoi(s_Parser->GetParameter(5).m_Value));
    ASSERT_LT(start, s_Parser->GetSymbolCount());
    EXPECT_EQ(s_Parser->GetSymbol(start).m_Name, "Program");
    EXPECT_EQ(s_Parser->GetSymbol(start).m_Kind, GPE_SYMBOL_NONTERMINAL);
    // Ties the parameter to the rules: the start symbol must be the head of the program rule by
    // index, not only by name.
    EXPECT_EQ(s_Parser->GetRule(CSL_RULE_PROGRAM).m_Head.m_Index, start);
    std::set<std::string> terminals;
    for (uint32 i = 0; i < s_Parser->GetSymbolCount(); ++i)
    {
        const GpeSymbol& symbol = s_Parser->GetSymbol(i);
        EXPECT_EQ(symbol.m_Index, i);
        if (symbol.m_Kind == GPE_SYMBOL_TERMINAL)
            terminals.insert(symbol.m_Name.GetString());
    }
    // Only the presence of these names is checked, so other terminals may be added freely. "()" is
    // one terminal of its own, which is how an empty parameter or argument list differs from "("
    // followed by ")".
    for (const char* name : {"ID", "VarID", "GlobalVarID", "NewLine", "Integer", "String", "var", "return",
                             "swapscript", "patchSwap", "$", "()"})
        EXPECT_TRUE(terminals.count(name)) << name;
    EXPECT_EQ(s_Parser->GetEndSymbol().m_Kind, GPE_SYMBOL_END);
    EXPECT_EQ(s_Parser->GetErrorSymbol().m_Kind, GPE_SYMBOL_ERROR);
}

TEST_F(CShippedTable, OneActionPerSymbolAndDisjointEdges)
{
    for (uint32 s = 0; s < s_Parser->GetLALRStateCount(); ++s)
    {
        const GpeActionList& actions = s_Parser->GetLALRState(s);
        std::set<uint16> symbols;
        // The insertion fails when the state already has an action for this symbol. With two, the
        // choice would depend on the order of the list.
        for (uint32 a = 0; a < actions.GetCount(); ++a)
            EXPECT_TRUE(symbols.insert(actions[a].m_Symbol.m_Index).second) << "LALR state " << s;
    }
    for (uint32 d = 0; d < s_Parser->GetDFAStateCount(); ++d)
    {
        // Collected over all edges of the state, not per edge: a byte in two sets would leave the
        // scanner two next states to choose from.
        std::set<unsigned char> seen;
        s_Parser->GetDFAState(d).m_Edges.ForEach([&](const GpeEDGE& edge) {
            const CZQString& set = s_Parser->GetCharSet(edge.m_CharSet);
            for (int32 i = 0; i < set.GetLength(); ++i)
            {
                // Where char is signed, bytes above 127 would be negative; the cast gives each
                // byte one value from 0 to 255.
                unsigned char c = static_cast<unsigned char>(set.GetAt(i));
                EXPECT_NE(c, 0);
                EXPECT_TRUE(seen.insert(c).second) << "DFA state " << d << " byte " << int(c);
            }
        });
    }
}

// A script in the documented spelling, read from a fixture file.
TEST_F(CShippedTable, FixtureScriptParsesWithItsReductions)
{
    std::string text = ReadTextFile(std::string(QUOR_CSL_TEST_DIR) + "/scripts/Patrol.csl");
    // Parsed with the default trimming, so none of the single-nonterminal rules appear in the list
    // below.
    SParseRun run = RunParse(*s_Parser, text);
    EXPECT_EQ(run.m_Message, PARSE_ACCEPT) << "at line " << run.m_Line << " '" << run.m_Token << "'";
    // Header and declarations, the function next with its if, the two element
    // assignments, the while loop with a native call, and the swap point.
    const std::vector<int> expected = {
        4,  3,  2,  17, 16, 16, 14, 21, 18, 75, 20, 75, 19,                         // tag, header, declarations
        17, 14, 21, 70, 75, 52, 75, 32, 30, 29, 87, 75, 32, 30, 29, 29, 27,         // function next
        13, 75, 70, 79, 13, 75, 70, 79,                                             // waypoints[i] = ...
        73, 50, 70, 75, 56, 48,                                                     // while condition
        70, 70, 71, 100, 97, 97, 95, 34, 13, 70, 91, 72, 78, 13, 80, 30, 29, 29, 29, 90, // loop body
        44, 22, 25, 25, 25, 25, 24, 5,  0};
    EXPECT_EQ(run.m_Reductions, expected);
}

TEST_F(CShippedTable, FixtureScriptWithOneWrongTokenIsASyntaxError)
{
    std::string text = ReadTextFile(std::string(QUOR_CSL_TEST_DIR) + "/scripts/PatrolWrongToken.csl");
    SParseRun run = RunParse(*s_Parser, text);
    EXPECT_EQ(run.m_Message, PARSE_SYNTAX_ERROR);
    EXPECT_EQ(run.m_Token, "patrol");
    // The parser stays as it was at the error, so the offending token and the expected names can
    // still be read after RunParse has returned.
    EXPECT_EQ(s_Parser->GetInputToken()->m_Name, "VarID");
    EXPECT_EQ(s_Parser->GetInputToken()->m_Line, 7);
    // These are the three ways to go on after "var VarID" in the declaration rules: end the line,
    // give an array size or give a first value.
    EXPECT_EQ(ExpectedNames(*s_Parser), (std::vector<std::string>{"NewLine", "[", "="}));
}

// A node's line is that of the first token of its production; a NewLine
// token with blank lines and comments never moves a statement's line.
TEST_F(CShippedTable, ReductionsCarryTheLineOfTheirFirstToken)
{
    const std::string text = "module Lines()\n"            // 1
                             "{\n"                         // 2
                             "    var a\n"                 // 3
                             "    a = 1\n"                 // 4
                             "\n"                          // 5
                             "    // a comment line\n"     // 6
                             "    /* and a block\n"        // 7
                             "       comment */\n"         // 8
                             "    a = 2 /* inline */\n"    // 9
                             "    if (a == 2)\r\n"         // 10
                             "    {\r\n"                   // 11
                             "        a = 3\r\n"           // 12
                             "    }\r\n"                   // 13
                             "}\n";                        // 14
    GpeIStream stream(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32>(text.size()));
    s_Parser->Restart();
    // Maps a rule number to the lines of its nodes in the order they were reduced, so an inner
    // statement comes before the one around it.
    std::map<int, std::vector<int32>> lines;
    int32 message;
    while ((message = s_Parser->Step(stream)) != PARSE_ACCEPT)
    {
        // Block comments in this text raise no PARSE_COMMENT_CLOSED, unlike those of the
        // arithmetic grammar; the assertion would stop the test if they did.
        ASSERT_TRUE(message == PARSE_TOKEN_READ || message == PARSE_REDUCTION) << message;
        if (message == PARSE_REDUCTION)
        {
            const GpeReduction* reduction = s_Parser->GetTopToken()->GetReduction();
            lines[reduction->GetRuleIndex()].push_back(reduction->m_Line);
        }
    }
    EXPECT_EQ(lines[CSL_RULE_MODULE], (std::vector<int32>{1}));
    EXPECT_EQ(lines[CSL_RULE_DECLARATION], (std::vector<int32>{3}));
    EXPECT_EQ(lines[CSL_RULE_ASSIGN], (std::vector<int32>{4, 9, 12}));
    EXPECT_EQ(lines[CSL_RULE_IF], (std::vector<int32>{10}));
    EXPECT_EQ(lines[CSL_RULE_EQUAL], (std::vector<int32>{10}));
    EXPECT_EQ(s_Parser->GetCurrentLine(), 15);
}

// Deep nesting is bounded by the input alone, and the tree it leaves is
// copied and deleted without recursion.
TEST_F(CShippedTable, DeeplyNestedExpressionParsesAndIsFreed)
{
    // All the opening parentheses are on the parse stack before the first reduction, so the stack
    // has to grow with the input. Recursive code walking the result would need one call frame for
    // each level.
    const size_t depth = 100000;
    std::string text = "module Deep()\n{\n    x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + "\n}\n";
    GpeIStream stream(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32>(text.size()));
    s_Parser->Restart();
    std::vector<int> reductions;
    ASSERT_EQ(StepToReport(*s_Parser, stream, &reductions), PARSE_ACCEPT);
    // Every pair of parentheses gives exactly one reduction, as the chain of single rules between
    // two levels is trimmed.
    EXPECT_EQ(std::count(reductions.begin(), reductions.end(), CSL_RULE_PARENTHESES), static_cast<long>(depth));
    GpeToken* top = s_Parser->GetTopToken();
    ASSERT_TRUE(top && top->GetReduction());
    // The copy is destroyed when the test ends, after Restart has deleted the original, so it must
    // share no nodes with that tree. The pointer in top is not used after the restart.
    GpeReduction copy(*top->GetReduction());
    EXPECT_EQ(copy.GetRuleIndex(), top->GetReduction()->GetRuleIndex());
    s_Parser->Restart(); // deletes the tree
}

// Damaged tables and arbitrary text: every load either refuses or gives a
// parser whose parse ends, without reading outside the data.
TEST_F(CShippedTable, DamagedTablesAndRandomTextNeverLoop)
{
    std::string table = ReadTextFile(std::string(QUOR_GAME_DIR) + "/data/ai/csl.cgt");
    // A fixed seed makes every run use the same damage and the same texts, so a failing round can
    // be repeated from its number.
    uint32 x = 12345;
    auto next = [&x] {
        x = x * 1103515245u + 12345u;
        // The low bits of this kind of generator repeat after very few steps, the lowest one
        // simply alternating, so eight of them are dropped before the value is used with a
        // remainder.
        return x >> 8;
    };
    for (int round = 0; round < 60; ++round)
    {
        std::string damaged = table;
        // Up to four bytes change in each round; fewer when a position comes up twice or the new
        // value equals the old one.
        for (int flips = 0; flips < 4; ++flips)
            damaged[next() % damaged.size()] = static_cast<char>(next());
        std::vector<uint8_t> bytes(damaged.begin(), damaged.end());
        std::unique_ptr<GpeParser> parser = LoadTable(bytes);
        std::string text;
        // The length, 0 to 199, is drawn once when the loop starts. The string holds exactly 32
        // characters, so the remainder reaches each of them and never the closing zero; change the
        // string and the 32 together.
        for (uint32 i = next() % 200; i > 0; --i)
            text += "module{}()=+-*/%!<>\n _aZ0\"$[]:,."[next() % 32];
        // The same text also runs on the intact shared parser, so random input is tried on a good
        // table even in rounds where the damaged one is refused.
        for (GpeParser* p : {parser.get(), s_Parser})
        {
            // A refused table gives a null parser, which is a valid outcome here.
            if (!p)
                continue;
            GpeIStream stream(reinterpret_cast<const BYTE*>(text.data()), static_cast<uint32>(text.size()));
            p->Restart();
            int32 message = PARSE_TOKEN_READ;
            size_t steps = 0;
            // The counter is raised only while the message allows another step. A parse that ends
            // by itself leaves the number of steps made, while one stopped by the limit leaves
            // 100001 and fails the check below.
            while ((message == PARSE_TOKEN_READ || message == PARSE_REDUCTION || message == PARSE_COMMENT_CLOSED) &&
                   steps++ < 100000)
            {
                message = p->Step(stream);
                if (message == PARSE_LEXICAL_ERROR || message == PARSE_SYNTAX_ERROR)
                    message = p->Recover(stream, message) ? PARSE_TOKEN_READ : message;
            }
            EXPECT_LT(steps, 100000u) << "round " << round;
            // Whatever the damaged table says about token lengths, the position may reach the end
            // of the text but not go past it.
            EXPECT_LE(stream.GetPosition(), stream.GetSize());
        }
    }
}

} // namespace
