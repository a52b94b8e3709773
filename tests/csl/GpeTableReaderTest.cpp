// The table reader on hand-assembled bytes: every record letter and entry
// type, damaged and cut files, and the case rules of character sets.

#include "CslTestHelpers.h"

#include "engine/files/EngineFile.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace
{

// Builds table bytes from named fields.
class CTableBytes
{
public:
    CTableBytes& Header(const std::string& text = "GOLD Parser Tables/v1.0")
    {
        Utf16(text);
        return *this;
    }
    // One record: 'M', the count, then the entries.
    CTableBytes& Record(const std::vector<std::vector<BYTE>>& entries)
    {
        m_Bytes.push_back('M');
        // The entry count is 16 bits, low byte first: a record of 3 entries starts with 'M', 3, 0.
        // It counts entries, not bytes, so a reader has to know the length of each entry type to
        // find the next record.
        m_Bytes.push_back(static_cast<BYTE>(entries.size() & 0xFF));
        m_Bytes.push_back(static_cast<BYTE>(entries.size() >> 8));
        for (const auto& e : entries)
            m_Bytes.insert(m_Bytes.end(), e.begin(), e.end());
        return *this;
    }
    std::vector<BYTE> Bytes() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }

    // The entry builders return a type letter followed by its value, so that Record can join them
    // unchanged. I(0x1234) gives 'I', 0x34, 0x12, and E() is the letter alone.
    static std::vector<BYTE> b(BYTE v) { return {'b', v}; }
    static std::vector<BYTE> B(bool v) { return {'B', static_cast<BYTE>(v ? 1 : 0)}; }
    static std::vector<BYTE> I(uint16 v) { return {'I', static_cast<BYTE>(v & 0xFF), static_cast<BYTE>(v >> 8)}; }
    // Characters become 16-bit units with a zero high byte, and a zero unit ends the text: S("a")
    // gives 'S', 'a', 0, 0, 0. The cast to BYTE keeps characters above 0x7F, such as 0xC4, from
    // being sign-extended.
    static std::vector<BYTE> S(const std::string& text)
    {
        std::vector<BYTE> out = {'S'};
        for (char c : text)
        {
            out.push_back(static_cast<BYTE>(c));
            out.push_back(0);
        }
        out.push_back(0);
        out.push_back(0);
        return out;
    }
    static std::vector<BYTE> E() { return {'E'}; }

private:
    // Same coding as in S, but without a type letter: the header text stands before the first
    // record and is not an entry.
    void Utf16(const std::string& text)
    {
        for (char c : text)
        {
            m_Bytes.push_back(static_cast<BYTE>(c));
            m_Bytes.push_back(0);
        }
        m_Bytes.push_back(0);
        m_Bytes.push_back(0);
    }
    std::vector<BYTE> m_Bytes;
};

using T = CTableBytes;

// A grammar of one rule <S> ::= a: symbols EOF, Error, a, <S>; one set "a";
// DFA 0 -a-> 1 (accepts a); LALR 0: a shift 1, <S> goto 2; 1: EOF reduce 0;
// 2: EOF accept.
struct SFixture
{
    // The defaults describe a table that loads and accepts "a". A test changes the field it is
    // about, so a refusal can be traced to that field.
    bool m_CaseSensitive = true;
    std::string m_Set = "a";
    bool m_SetBeforeParameters = false;
    uint16 m_RuleSymbol = 2;
    uint16 m_EdgeTarget = 1;
    uint16 m_ShiftTarget = 1;
    // The action codes used in this table are 1 shift, 2 reduce, 3 goto and 4 accept.
    // m_ShiftTarget is the action's value whatever the type, so with type 2 it is read as a rule
    // index.
    uint16 m_ActionType = 1; // of the action on a in state 0
    uint16 m_InitialLalr = 0;
    uint16 m_StartSymbol = 3;
    BYTE m_ExtraRecord = 0; // a record letter appended at the end
    size_t m_CutAfterRecord = 0; // 0 = the whole file; else offset where the last record written ends
};

// Writes the records in a fixed order with the LALR states last. offsetBeforeLalr receives the
// byte offset where the first of them starts, which lets a test cut or insert there while symbols,
// rules and DFA states stay whole.
std::vector<BYTE> BuildFixture(const SFixture& f, size_t* offsetBeforeLalr = nullptr)
{
    T t;
    t.Header();
    auto charSet = [&] { t.Record({T::b('C'), T::I(0), T::S(f.m_Set)}); };
    // The counts come first because later records are checked against them: 4 symbols, 1 character
    // set, 1 rule, 2 DFA states and 3 LALR states.
    t.Record({T::b('T'), T::I(4), T::I(1), T::I(1), T::I(2), T::I(3)});
    if (f.m_SetBeforeParameters)
        charSet();
    t.Record({T::b('P'), T::S("Fixture"), T::S("1"), T::S(""), T::S(""), T::B(f.m_CaseSensitive),
              T::I(f.m_StartSymbol)});
    t.Record({T::b('I'), T::I(0), T::I(f.m_InitialLalr)});
    // The last entry is the symbol's kind: 3 for the end symbol, 7 for the error symbol, 1 for a
    // terminal and 0 for a nonterminal. The end and error symbols are found by kind, not by name.
    t.Record({T::b('S'), T::I(0), T::S("EOF"), T::I(3)});
    t.Record({T::b('S'), T::I(1), T::S("Error"), T::I(7)});
    t.Record({T::b('S'), T::I(2), T::S("a"), T::I(1)});
    t.Record({T::b('S'), T::I(3), T::S("S"), T::I(0)});
    if (!f.m_SetBeforeParameters)
        charSet();
    // The reserved field as an entry of an unknown type: read as empty.
    t.Record({T::b('R'), T::I(0), T::I(3), {'X'}, T::I(f.m_RuleSymbol)});
    // After the index come the accept flag, the accepted symbol and an empty entry, then one
    // triple per edge: set, target state, empty entry. State 0 accepts nothing, so its symbol is
    // filled with 0xFFFF.
    t.Record({T::b('D'), T::I(0), T::B(false), T::I(0xFFFF), T::E(), T::I(0), T::I(f.m_EdgeTarget), T::E()});
    t.Record({T::b('D'), T::I(1), T::B(true), T::I(2), T::E()});
    if (offsetBeforeLalr)
        *offsetBeforeLalr = t.Size();
    // After the index and an empty entry, an action takes four entries: symbol, action type,
    // value, empty entry. State 0 has two of them, one on symbol 2 (a) and one on symbol 3 (<S>).
    t.Record({T::b('L'), T::I(0), T::E(), T::I(2), T::I(f.m_ActionType), T::I(f.m_ShiftTarget), T::E(), T::I(3),
              T::I(3), T::I(2), T::E()});
    t.Record({T::b('L'), T::I(1), T::E(), T::I(0), T::I(2), T::I(0), T::E()});
    t.Record({T::b('L'), T::I(2), T::E(), T::I(0), T::I(4), T::I(0), T::E()});
    if (f.m_ExtraRecord)
        t.Record({T::b(f.m_ExtraRecord), T::I(0)});
    return t.Bytes();
}

// Gives null when ReadTables refuses the bytes, so tests can check refusal and success through the
// pointer alone.
std::unique_ptr<GpeParser> Read(const std::vector<BYTE>& bytes)
{
    GpeIStream stream(bytes.data(), static_cast<uint32>(bytes.size()));
    auto parser = std::make_unique<GpeParser>();
    return parser->ReadTables(stream) ? std::move(parser) : nullptr;
}

TEST(GpeTableReader, ReadsEveryRecordOfTheFixture)
{
    auto parser = Read(BuildFixture({}));
    ASSERT_TRUE(parser);
    EXPECT_EQ(parser->GetParameter(0).m_Value, "Fixture");
    EXPECT_EQ(parser->GetParameter(2).m_Value, ""); // an empty text, later records still read
    // Parameters are kept as text whatever their entry type: the case flag true reads as "1" and
    // start symbol 3 as "3".
    EXPECT_EQ(parser->GetParameter(4).m_Value, "1");
    EXPECT_EQ(parser->GetParameter(5).m_Value, "3");
    EXPECT_TRUE(parser->IsCaseSensitive());
    ASSERT_EQ(parser->GetSymbolCount(), 4u);
    EXPECT_EQ(parser->GetSymbol(3).m_Name, "S");
    EXPECT_EQ(parser->GetSymbol(3).m_Kind, GPE_SYMBOL_NONTERMINAL);
    EXPECT_EQ(parser->GetEndSymbol().m_Index, 0);
    EXPECT_EQ(parser->GetErrorSymbol().m_Index, 1);
    ASSERT_EQ(parser->GetRuleCount(), 1u);
    EXPECT_EQ(parser->GetRule(0).m_Head.m_Name, "S");
    ASSERT_EQ(parser->GetRule(0).m_Symbols.GetCount(), 1u);
    EXPECT_EQ(parser->GetRule(0).m_Symbols.Get(0)->m_Name, "a");
    EXPECT_EQ(parser->GetDFAState(0).m_Accept, GPE_NONE);
    EXPECT_EQ(parser->GetDFAState(1).m_Accept, 2);
    ASSERT_EQ(parser->GetLALRStateCount(), 3u);
    EXPECT_EQ(parser->GetLALRState(0).GetCount(), 2u);
    EXPECT_EQ(parser->GetLALRState(0).Find(3), 1);
    // State 0 has no action on the end symbol, so empty input cannot be accepted by this grammar.
    EXPECT_EQ(parser->GetLALRState(0).Find(0), GPE_NONE);

    SParseRun run = RunParse(*parser, "a");
    EXPECT_EQ(run.m_Message, PARSE_ACCEPT);
    EXPECT_EQ(run.m_Reductions, (std::vector<int>{0}));
    // "b" has no edge from DFA state 0, so no token forms. "aa" gives two good tokens, but after
    // the first one LALR state 1 has an action on EOF only, so the second is a syntax error.
    EXPECT_EQ(RunParse(*parser, "b").m_Message, PARSE_LEXICAL_ERROR);
    EXPECT_EQ(RunParse(*parser, "aa").m_Message, PARSE_SYNTAX_ERROR);
}

TEST(GpeTableReader, RefusesAWrongHeaderAndUnknownRecords)
{
    T wrong;
    wrong.Header("GOLD Parser Tables/v5.0").Record({T::b('T'), T::I(1), T::I(1), T::I(1), T::I(1), T::I(1)});
    EXPECT_FALSE(Read(wrong.Bytes()));
    EXPECT_FALSE(Read({}));
    SFixture unknown;
    unknown.m_ExtraRecord = 'Q';
    EXPECT_FALSE(Read(BuildFixture(unknown)));
}

TEST(GpeTableReader, StopsAtACutOrUnmarkedRecordKeepingTheOnesBefore)
{
    size_t lalrAt = 0;
    std::vector<BYTE> whole = BuildFixture({}, &lalrAt);
    // The first LALR record takes 3 bytes for 'M' and the count, 2 for its letter and 3 for its
    // index. The cuts therefore fall after the 'M', after the count, and after 2 of its 11
    // entries. In the last case the state must stay empty, not half filled.
    for (size_t cut : {lalrAt + 1, lalrAt + 3, lalrAt + 8})
    {
        std::vector<BYTE> bytes(whole.begin(), whole.begin() + static_cast<long>(cut));
        auto parser = Read(bytes);
        ASSERT_TRUE(parser) << cut;
        EXPECT_EQ(parser->GetRule(0).m_Head.m_Name, "S");
        EXPECT_EQ(parser->GetDFAState(1).m_Accept, 2);
        EXPECT_EQ(parser->GetLALRState(0).GetCount(), 0u) << cut;
    }
    // A record that does not start with 'M', and one with no entries, end the
    // reading as well.
    for (std::vector<BYTE> tail : {std::vector<BYTE>{'X', 1, 0, 'b', 'Q'}, std::vector<BYTE>{'M', 0, 0}})
    {
        std::vector<BYTE> bytes(whole.begin(), whole.begin() + static_cast<long>(lalrAt));
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        bytes.insert(bytes.end(), whole.begin() + static_cast<long>(lalrAt), whole.end());
        auto parser = Read(bytes);
        ASSERT_TRUE(parser);
        EXPECT_EQ(parser->GetLALRState(0).GetCount(), 0u);
    }
}

TEST(GpeTableReader, RefusesIndicesOutsideTheTableCounts)
{
    struct SCase
    {
        const char* m_What;
        SFixture m_Fixture;
    };
    std::vector<SCase> cases;
    SFixture f;
    // Each case uses the first index past its count: symbol 4 of 4, DFA state 2 of 2, LALR state 3
    // of 3. The assignment from {} restores the defaults, so a case breaks one thing only.
    f.m_RuleSymbol = 4;
    cases.push_back({"rule symbol", f});
    f = {};
    f.m_EdgeTarget = 2;
    cases.push_back({"edge target", f});
    f = {};
    f.m_ShiftTarget = 3;
    cases.push_back({"shift target", f});
    f = {};
    f.m_InitialLalr = 3;
    cases.push_back({"initial LALR state", f});
    f = {};
    f.m_StartSymbol = 4;
    cases.push_back({"start symbol", f});
    f = {};
    // The action's value stays at 1, valid as a state but one too high as a rule index, since the
    // only rule is 0.
    f.m_ActionType = 2; // reduce rule 1 of one
    cases.push_back({"reduce rule", f});
    for (const SCase& c : cases)
        EXPECT_FALSE(Read(BuildFixture(c.m_Fixture))) << c.m_What;
}

TEST(GpeTableReader, RefusesTableCountsBeyondSixteenBits)
{
    using T = CTableBytes;
    struct SCase
    {
        std::vector<BYTE> m_Count;
        bool m_Accepted;
    };
    // A count from a text entry reaches any 32-bit value; the largest 16-bit one still stands.
    const SCase cases[] = {
        {T::I(0xFFFF), true},
        {T::S("65535"), true},
        {T::S("65536"), false},
        {T::S("-1"), false},
        {T::S("2147483647"), false},
        {T::S("-2147483648"), false},
    };
    // The limit has to be checked before the count is narrowed: 65536 cut to 16 bits would be 0,
    // and -1 would be 65535, the very value that is accepted.
    for (const SCase& c : cases)
    {
        CTableBytes t;
        t.Header();
        // The count under test is the symbols'; no LALR states, so no start symbol is needed.
        t.Record({T::b('T'), c.m_Count, T::I(0), T::I(0), T::I(0), T::I(0)});
        std::unique_ptr<GpeParser> parser = Read(t.Bytes());
        EXPECT_EQ(parser != nullptr, c.m_Accepted) << c.m_Count.size();
        if (parser) {
            EXPECT_EQ(parser->GetSymbolCount(), 0xFFFFu);
        }
    }
}

TEST(GpeTableReader, AGotoOnAnInputTokenIsAnInternalError)
{
    SFixture f;
    // The table loads, since the type is known and target state 1 exists. The error appears when
    // the parser meets the token a and finds a goto, which belongs to nonterminals after a
    // reduction.
    f.m_ActionType = 3;
    auto parser = Read(BuildFixture(f));
    ASSERT_TRUE(parser);
    EXPECT_EQ(RunParse(*parser, "a").m_Message, PARSE_INTERNAL_ERROR);
}

// Whether the table is case-sensitive is known only once the parameters are read. A set read
// earlier is folded even though this table turns out to be case-sensitive; the same set read
// afterwards keeps its capitals.
TEST(GpeTableReader, SetsBeforeTheParametersAreLowerCased)
{
    SFixture before;
    before.m_Set = "aBC";
    before.m_SetBeforeParameters = true;
    auto parser = Read(BuildFixture(before));
    ASSERT_TRUE(parser);
    EXPECT_EQ(parser->GetCharSet(0), "abc");
    SFixture after = before;
    after.m_SetBeforeParameters = false;
    parser = Read(BuildFixture(after));
    ASSERT_TRUE(parser);
    EXPECT_EQ(parser->GetCharSet(0), "aBC");
}

TEST(GpeTableReader, CaseInsensitiveTablesFoldSetsAndInput)
{
    SFixture f;
    f.m_CaseSensitive = false;
    // 0xC4 and 0xE4 are the capital and small A with diaeresis in Latin-1, so folding has to reach
    // beyond ASCII. Sets are folded on reading and input on matching, while the token's text keeps
    // its case.
    f.m_Set = std::string("A\xC4");
    auto parser = Read(BuildFixture(f));
    ASSERT_TRUE(parser);
    EXPECT_FALSE(parser->IsCaseSensitive());
    EXPECT_EQ(std::string(parser->GetCharSet(0).GetString()), std::string("a\xE4"));
    for (std::string text : {"A", "a", "\xC4", "\xE4"})
    {
        std::string input = text;
        GpeIStream stream(reinterpret_cast<const BYTE*>(input.data()), static_cast<uint32>(input.size()));
        parser->Restart();
        ASSERT_EQ(parser->Step(stream), PARSE_TOKEN_READ) << text;
        EXPECT_EQ(parser->GetInputToken()->m_Name, "a");
        EXPECT_EQ(std::string(parser->GetInputToken()->GetText().GetString()), text); // kept as read
    }
    // The same table read as case-sensitive would not match the capital.
    f.m_CaseSensitive = true;
    parser = Read(BuildFixture(f));
    ASSERT_TRUE(parser);
    EXPECT_EQ(RunParse(*parser, "a").m_Message, PARSE_LEXICAL_ERROR);
}

TEST(GpeTableReader, NoTablesMeansNotLoaded)
{
    GpeParser parser;
    std::string text = "a";
    GpeIStream stream(reinterpret_cast<const BYTE*>(text.data()), 1);
    // Restart has to work on a parser that never read a table; the missing table is reported by
    // Step.
    parser.Restart();
    EXPECT_EQ(parser.Step(stream), PARSE_NOT_LOADED);
}

TEST(GpeTableReader, VariantConversions)
{
    GpeVariant empty;
    EXPECT_EQ(empty.AsInteger(), 0);
    EXPECT_EQ(empty.AsText(), "");
    GpeVariant number;
    number.SetInteger(-42);
    EXPECT_EQ(number.AsText(), "-42");
    GpeVariant text;
    text.SetText("17abc");
    // The conversion takes the leading digits and ignores the rest.
    EXPECT_EQ(text.AsInteger(), 17);
    GpeVariant copy = text;
    EXPECT_EQ(copy.AsText(), "17abc");
}

TEST(GpeTableReader, StreamStringsAndStepBack)
{
    const BYTE bytes[] = {'h', 'i', 0, 'x', 0, 0, 0, 0, 0, 'y'};
    GpeIStream stream(bytes, sizeof(bytes));
    CZQString text;
    ASSERT_TRUE(stream.ReadString(text));
    EXPECT_EQ(text, "hi");
    ASSERT_TRUE(stream.ReadStringUTF16(text));
    EXPECT_EQ(text, "x");
    ASSERT_TRUE(stream.ReadStringUTF16(text)); // an empty text consumes its terminator
    EXPECT_EQ(text, "");
    // The three reads take 3 bytes for "hi", 4 for "x" and 2 for the empty text, which makes 9.
    // One byte is left, too few for a 16-bit value or a terminator, so both reads at the end fail.
    EXPECT_EQ(stream.GetPosition(), 9u);
    stream.StepBack(10); // more than was read: nothing happens
    EXPECT_EQ(stream.GetPosition(), 9u);
    uint16 value;
    EXPECT_FALSE(stream.ReadUInt16(value));
    EXPECT_FALSE(stream.ReadStringUTF16(text));
}

TEST(GpeTableReader, LoadGpeParserReadsThroughTheFileObject)
{
    std::random_device random;
    // The random number keeps test runs at the same time from sharing a folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quor_gpe_" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    std::vector<BYTE> bytes = BuildFixture({});
    // The inner block closes the file, and so flushes it, before the loader opens it.
    std::string path = (dir / "fixture.cgt").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::unique_ptr<GpeParser> parser(LoadGpeParser(path.c_str()));
    ASSERT_TRUE(parser);
    EXPECT_EQ(RunParse(*parser, "a").m_Message, PARSE_ACCEPT);
    EXPECT_EQ(LoadGpeParser((dir / "missing.cgt").string().c_str()), nullptr);
    // With an error code remove_all does not throw, so a failed clean-up does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
