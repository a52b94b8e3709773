// The table file: the UTF-16LE header, then records of byte 'M', a 16-bit
// entry count and typed entries, in the field order of the v1.0 layout.
// The parameters come first, so an engine reads the case flag before any
// character set.

#include "tools/cslgen/CslGenInternal.h"

namespace CslGen
{
namespace
{

// Turns a finished set of tables into the bytes of a table file in one pass. WriteTables first
// checks that table sizes fit 16 bits, then writes the header and drives one CRecordWriter through
// a Begin, entries, End cycle per record. The writer buffers a record's entries because their
// count stands before them and is known only at End, which is also when the record reaches the
// output.
constexpr uint16_t NONE = 0xFFFF;

class CRecordWriter
{
public:
    explicit CRecordWriter(std::vector<uint8_t>& out) : m_Out(out) {}

    // Drops whatever the last record left in the buffer. The letter is an ordinary byte entry and
    // is counted: the 'I' record below, with two integers, has a count of 3.
    void Begin(char letter)
    {
        m_Entries.clear();
        m_Count = 0;
        Byte(static_cast<uint8_t>(letter));
    }
    void Byte(uint8_t value)
    {
        m_Entries.push_back('b');
        m_Entries.push_back(value);
        ++m_Count;
    }
    void Bool(bool value)
    {
        m_Entries.push_back('B');
        m_Entries.push_back(value ? 1 : 0);
        ++m_Count;
    }
    // Low byte first: 0x1234 becomes 'I', 0x34, 0x12.
    void Int(uint16_t value)
    {
        m_Entries.push_back('I');
        m_Entries.push_back(static_cast<uint8_t>(value & 0xFF));
        m_Entries.push_back(static_cast<uint8_t>(value >> 8));
        ++m_Count;
    }
    void Text(const std::string& text)
    {
        m_Entries.push_back('S');
        AppendUtf16(m_Entries, text);
        ++m_Count;
    }
    void Empty()
    {
        m_Entries.push_back('E');
        ++m_Count;
    }
    // False when the record holds more entries than its count field allows.
    bool End()
    {
        // The counter is wider than the field, so an overflow is seen here rather than wrapping.
        // 65535 entries still fit; beyond that nothing of the record is appended.
        if (m_Count > 0xFFFF)
            return false;
        m_Out.push_back('M');
        m_Out.push_back(static_cast<uint8_t>(m_Count & 0xFF));
        m_Out.push_back(static_cast<uint8_t>(m_Count >> 8));
        m_Out.insert(m_Out.end(), m_Entries.begin(), m_Entries.end());
        return true;
    }

    // Latin-1 bytes widened to UTF-16LE units, with the zero unit.
    static void AppendUtf16(std::vector<uint8_t>& out, const std::string& text)
    {
        // No length is stored, so the zero unit marks the end: "AB" becomes 41 00 42 00 00 00.
        for (char c : text)
        {
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(0);
        }
        out.push_back(0);
        out.push_back(0);
    }

private:
    std::vector<uint8_t>& m_Out;
    std::vector<uint8_t> m_Entries;
    size_t m_Count = 0;
};

} // namespace

bool WriteTables(const STables& tables, std::vector<uint8_t>& bytes, std::vector<std::string>& errors)
{
    // The caller's list may already hold messages, so only growth during these checks counts as
    // failure.
    size_t errorCount = errors.size();
    auto checkCount = [&](size_t count, const char* what) {
        // At most 65534 items pass, which keeps every count and index below NONE and lets the
        // casts of sizes and loop indices lose nothing.
        if (count >= NONE)
            errors.push_back(std::string("too many ") + what + " for the table format: " + std::to_string(count));
    };
    checkCount(tables.m_Symbols.size(), "symbols");
    checkCount(tables.m_CharSets.size(), "character sets");
    checkCount(tables.m_Rules.size(), "rules");
    checkCount(tables.m_Dfa.size(), "DFA states");
    checkCount(tables.m_Lalr.size(), "LALR states");
    if (errors.size() != errorCount)
        return false;

    // Cleared only after the checks, so a rejected size leaves the caller's bytes as they were.
    bytes.clear();
    CRecordWriter::AppendUtf16(bytes, "GOLD Parser Tables/v1.0");
    CRecordWriter w(bytes);
    bool ok = true;

    w.Begin('P');
    w.Text(tables.m_Name);
    w.Text(tables.m_Version);
    w.Text(tables.m_Author);
    w.Text(tables.m_About);
    w.Bool(tables.m_CaseSensitive);
    w.Int(static_cast<uint16_t>(tables.m_StartSymbol));
    ok &= w.End();

    w.Begin('T');
    w.Int(static_cast<uint16_t>(tables.m_Symbols.size()));
    w.Int(static_cast<uint16_t>(tables.m_CharSets.size()));
    w.Int(static_cast<uint16_t>(tables.m_Rules.size()));
    w.Int(static_cast<uint16_t>(tables.m_Dfa.size()));
    w.Int(static_cast<uint16_t>(tables.m_Lalr.size()));
    ok &= w.End();

    // The initial DFA and LALR states: both tables must have their start state at index 0.
    w.Begin('I');
    w.Int(0);
    w.Int(0);
    ok &= w.End();

    for (size_t i = 0; i < tables.m_Symbols.size(); ++i)
    {
        w.Begin('S');
        w.Int(static_cast<uint16_t>(i));
        w.Text(tables.m_Symbols[i].m_Name);
        w.Int(tables.m_Symbols[i].m_Kind);
        ok &= w.End();
    }
    for (size_t i = 0; i < tables.m_CharSets.size(); ++i)
    {
        w.Begin('C');
        w.Int(static_cast<uint16_t>(i));
        w.Text(tables.m_CharSets[i]);
        ok &= w.End();
    }
    for (size_t i = 0; i < tables.m_Rules.size(); ++i)
    {
        w.Begin('R');
        w.Int(static_cast<uint16_t>(i));
        w.Int(static_cast<uint16_t>(tables.m_Rules[i].m_Head));
        w.Empty();
        for (int s : tables.m_Rules[i].m_Symbols)
            w.Int(static_cast<uint16_t>(s));
        ok &= w.End();
    }
    for (size_t i = 0; i < tables.m_Dfa.size(); ++i)
    {
        const SDfaState& state = tables.m_Dfa[i];
        w.Begin('D');
        w.Int(static_cast<uint16_t>(i));
        w.Bool(state.m_Accept >= 0);
        // Symbol 0 is a valid accept, so a negative value means none: -1 is written as false and
        // 0xFFFF.
        w.Int(state.m_Accept >= 0 ? static_cast<uint16_t>(state.m_Accept) : NONE);
        w.Empty();
        // Five fixed entries plus three per edge: 21843 edges are the most that fit.
        for (const SDfaEdge& edge : state.m_Edges)
        {
            w.Int(static_cast<uint16_t>(edge.m_CharSet));
            w.Int(static_cast<uint16_t>(edge.m_Target));
            w.Empty();
        }
        ok &= w.End();
    }
    for (size_t i = 0; i < tables.m_Lalr.size(); ++i)
    {
        w.Begin('L');
        w.Int(static_cast<uint16_t>(i));
        w.Empty();
        // Three fixed entries plus four per action, so 16383 actions fill the count exactly.
        for (const SAction& action : tables.m_Lalr[i])
        {
            w.Int(static_cast<uint16_t>(action.m_Symbol));
            w.Int(action.m_Type);
            w.Int(static_cast<uint16_t>(action.m_Target));
            w.Empty();
        }
        ok &= w.End();
    }
    // Records after a failed one are still written, so the bytes are complete only when the result
    // is true.
    if (!ok)
    {
        errors.push_back("a state has more edges or actions than one record can hold");
        return false;
    }
    return true;
}

} // namespace CslGen
