// Reading the compiled grammar table: the byte stream, the records and their
// typed entries, and the tables the parser keeps from them.

#include "csl/GpeParser.h"

#include "engine/files/EngineFile.h"
#include "engine/services/Logger.h"

#include <cstdlib>
#include <cstring>

namespace
{

const char* const kHeader = "GOLD Parser Tables/v1.0";

// The text goes through "%s" because error messages can quote values from the table file, and a
// percent sign in them must not act as a format.
void LogTableError(const char* text) { CLogger::GetInstance()->Printf("CSL", "GpeParser", "Tables", "%s", text); }

} // namespace

// --- GpeIStream ----------------------------------------------------------

GpeIStream::GpeIStream(const BYTE* data, uint32 size) : m_Data(data), m_Size(data ? size : 0), m_Capacity(m_Size) {}

bool GpeIStream::ReadByte(BYTE& value)
{
    if (m_Position >= m_Size)
        return false;
    value = m_Data[m_Position++];
    return true;
}

bool GpeIStream::ReadUInt16(uint16& value)
{
    // The position never passes the size, so the unsigned subtraction cannot wrap. A single byte
    // left over is not consumed: the call fails and the position stays.
    if (m_Size - m_Position < 2 || m_Position >= m_Size)
        return false;
    // Built from single bytes, so neither alignment nor the host's byte order matters: bytes 34 12
    // (hex) give 0x1234.
    value = static_cast<uint16>(m_Data[m_Position] | (m_Data[m_Position + 1] << 8));
    m_Position += 2;
    return true;
}

void GpeIStream::StepBack(uint32 n)
{
    if (m_Position >= n)
        m_Position -= n;
}

bool GpeIStream::ReadString(CZQString& text)
{
    text.Empty();
    BYTE c;
    while (ReadByte(c))
    {
        if (c == 0)
            return true;
        text += static_cast<char>(c);
    }
    return false;
}

bool GpeIStream::ReadStringUTF16(CZQString& text)
{
    text.Empty();
    uint16 unit;
    while (ReadUInt16(unit))
    {
        // The terminator is tested on the whole 16-bit unit before narrowing. A unit such as
        // 0x0141 is kept as its low byte 0x41, 'A'.
        if (unit == 0)
            return true;
        text += static_cast<char>(unit & 0xFF);
    }
    return false;
}

void GpeIStream::SkipLine()
{
    BYTE c;
    while (ReadByte(c))
    {
        if (c == '\n' || c == '\r')
        {
            // The byte was just read, so this step back always succeeds and the next read returns
            // the line break itself. Without any line break the loop simply runs to the end of the
            // stream.
            StepBack(1);
            return;
        }
    }
}

// --- GpeVariant ----------------------------------------------------------

GpeVariant::GpeVariant(const GpeVariant& other) { *this = other; }

GpeVariant& GpeVariant::operator=(const GpeVariant& other)
{
    // Needed because the reset below would free the source's own block before it is copied.
    if (this == &other)
        return *this;
    m_Type = other.m_Type;
    m_Size = other.m_Size;
    m_Data.reset();
    if (other.m_Data)
    {
        m_Data = std::make_unique<BYTE[]>(m_Size);
        std::memcpy(m_Data.get(), other.m_Data.get(), m_Size);
    }
    return *this;
}

void GpeVariant::SetInteger(int32 value)
{
    m_Type = TYPE_INTEGER;
    m_Size = sizeof(value);
    m_Data = std::make_unique<BYTE[]>(m_Size);
    std::memcpy(m_Data.get(), &value, m_Size);
}

void GpeVariant::SetText(const CZQString& text)
{
    m_Type = TYPE_TEXT;
    // One byte more than the length keeps the terminating NUL, which AsInteger and AsText rely on
    // when they read the block as a C string. Even an empty text therefore has a block of one
    // byte.
    m_Size = static_cast<uint32>(text.GetLength()) + 1;
    m_Data = std::make_unique<BYTE[]>(m_Size);
    std::memcpy(m_Data.get(), text.GetString(), m_Size);
}

int32 GpeVariant::AsInteger() const
{
    if (m_Type == TYPE_INTEGER)
    {
        int32 value;
        std::memcpy(&value, m_Data.get(), sizeof(value));
        return value;
    }
    // Parsing stops at the first character that is not part of the number: "12ab" gives 12, and
    // text with no leading number gives 0.
    if (m_Type == TYPE_TEXT)
        return static_cast<int32>(std::strtol(reinterpret_cast<const char*>(m_Data.get()), nullptr, 10));
    return 0;
}

CZQString GpeVariant::AsText() const
{
    CZQString text;
    if (m_Type == TYPE_INTEGER)
        text.Format("%d", AsInteger());
    else if (m_Type == TYPE_TEXT)
        text = reinterpret_cast<const char*>(m_Data.get());
    return text;
}

// --- GpeCGTRecord --------------------------------------------------------

bool GpeCGTRecord::Read(GpeIStream& stream)
{
    m_Entries.Clear();
    m_Cursor = 0;
    // The old entries are deleted above, so a cursor left from the previous record would point at
    // freed memory. This lets one record object be reused for the whole file.
    m_CursorEntry = nullptr;
    BYTE marker;
    uint16 count;
    if (!stream.ReadByte(marker) || marker != 'M' || !stream.ReadUInt16(count) || count == 0)
        return false;
    for (uint16 i = 0; i < count; ++i)
    {
        BYTE type;
        if (!stream.ReadByte(type))
            return false;
        auto* entry = new GpeCGTEntry;
        // Added before its value is read, so the list already owns the entry when a short stream
        // makes the function return early.
        m_Entries.Add(entry);
        switch (type)
        {
        case 'b':
        case 'B':
        {
            BYTE value;
            if (!stream.ReadByte(value))
                return false;
            entry->m_Value.SetInteger(value);
            break;
        }
        case 'I':
        {
            uint16 value;
            if (!stream.ReadUInt16(value))
                return false;
            // The 16-bit value is widened without sign: 0xFFFF becomes 65535, not -1. The DFA
            // record depends on this when it compares the accept index with GPE_NONE.
            entry->m_Value.SetInteger(value);
            break;
        }
        case 'S':
        {
            CZQString text;
            if (!stream.ReadStringUTF16(text))
                return false;
            entry->m_Value.SetText(text);
            break;
        }
        default:
            break; // an empty entry without a value
        }
    }
    return true;
}

// The returned reference lives until the next Read, which deletes the entries. Past the end all
// callers share one static empty value, so a missing field reads as 0 or as empty text.
const GpeVariant& GpeCGTRecord::Next()
{
    static const GpeVariant empty;
    if (m_Cursor >= m_Entries.GetCount())
        return empty;
    // The numeric cursor and the list's own cursor move in step, so a full pass over the record
    // never searches the list from its head.
    m_CursorEntry = m_Cursor == 0 ? m_Entries.First() : m_Entries.Next();
    ++m_Cursor;
    return m_CursorEntry->m_Value;
}

// --- GpeActionList -------------------------------------------------------

void GpeActionList::Clear()
{
    m_Actions.clear();
    m_BySymbol.clear();
}

void GpeActionList::Add(const GpeAction& action)
{
    // The position is the size before the push, so this line must come first. emplace leaves an
    // existing key alone: with symbol 7 at positions 0 and 3, Find(7) returns 0.
    m_BySymbol.emplace(action.m_Symbol.m_Index, static_cast<uint32>(m_Actions.size()));
    m_Actions.push_back(action);
}

uint16 GpeActionList::Find(uint16 symbol) const
{
    auto it = m_BySymbol.find(symbol);
    // The position fits 16 bits for states read from a record: it has at most 65535 entries and an
    // action takes four of them, so positions stay far below GPE_NONE.
    return it == m_BySymbol.end() ? GPE_NONE : static_cast<uint16>(it->second);
}

// --- GpeParser: the tables -----------------------------------------------

GpeParser::GpeParser()
{
    // The order is that of the values in the 'P' record. Other code uses the positions directly: 4
    // for case sensitivity and 5 for the start symbol.
    static const char* const names[] = {"Name", "Version", "Author", "About", "Case Sensitive", "Start Symbol"};
    m_Parameters.Resize(6);
    for (uint32 i = 0; i < 6; ++i)
        m_Parameters[i].m_Name = names[i];
}

GpeParser::~GpeParser() { ClearParse(); }

// Checks the header, feeds the records one by one to ReadRecord, then checks what can only be
// judged once all are in. On failure the tables may be partly filled; LoadGpeParser then deletes
// the parser.
bool GpeParser::ReadTables(GpeIStream& stream)
{
    CZQString header;
    if (!stream.ReadStringUTF16(header) || header != kHeader)
    {
        LogTableError("not a grammar table: the header is not \"GOLD Parser Tables/v1.0\"");
        return false;
    }
    GpeCGTRecord record;
    while (record.Read(stream))
    {
        CZQString error;
        if (!ReadRecord(record, error))
        {
            LogTableError(error);
            return false;
        }
    }
    // Keeps copies of the end and error symbols. If several symbols have the kind, the last one
    // wins; if none has, the copy keeps index GPE_NONE.
    for (uint32 i = 0; i < m_Symbols.GetCount(); ++i)
    {
        if (m_Symbols[i].m_Kind == GPE_SYMBOL_END)
            m_EndSymbol = m_Symbols[i];
        if (m_Symbols[i].m_Kind == GPE_SYMBOL_ERROR)
            m_ErrorSymbol = m_Symbols[i];
    }
    // The states and the start symbol that a parse begins with.
    CZQString error;
    // Checked after the last record, when the table counts are final. A table without states skips
    // its checks.
    if (m_DFA.GetCount() > 0 && m_InitialDFAState >= m_DFA.GetCount())
        error.Format("initial DFA state %u is out of range", m_InitialDFAState);
    else if (m_LALR.GetCount() > 0 && m_InitialLALRState >= m_LALR.GetCount())
        error.Format("initial LALR state %u is out of range", m_InitialLALRState);
    else if (m_LALR.GetCount() > 0 &&
             static_cast<uint32>(m_Parameters[5].m_Value.IsEmpty() ? -1 : std::atoi(m_Parameters[5].m_Value)) >=
                 m_Symbols.GetCount())
        error.Format("start symbol %s is out of range", m_Parameters[5].m_Value.GetString());
    if (!error.IsEmpty())
    {
        LogTableError(error);
        return false;
    }
    return true;
}

// One record into the tables; false (with the reason) for an unknown record
// or an index outside the table counts.
bool GpeParser::ReadRecord(GpeCGTRecord& record, CZQString& error)
{
    // The first entry holds the record's letter as a number, for example 83 for 'S'. An empty
    // entry gives 0 and ends in the default case.
    int32 letter = record.Next().AsInteger();
    // Every table index taken from a record passes through here before it is used. The sign is
    // tested first because the cast would turn a negative value into a large one.
    auto index = [&](const char* what, int32 value, uint32 count) {
        if (value < 0 || static_cast<uint32>(value) >= count)
        {
            if (error.IsEmpty())
                error.Format("record '%c': %s %d is out of range (table size %u)", static_cast<char>(letter), what,
                             value, count);
            return false;
        }
        return true;
    };
    switch (letter)
    {
    case 'P':
        for (uint32 i = 0; i < 6; ++i)
            m_Parameters[i].m_Value = record.Next().AsText();
        // The value was stored as text, so an integer entry 1 became "1" and is parsed back here.
        // An absent value gives 0, meaning case does not matter.
        m_CaseSensitive = std::atoi(m_Parameters[4].m_Value);
        return true;
    case 'T':
    {
        // Table indexes are 16-bit, so no count goes beyond that; a count
        // read from a text entry could otherwise be negative or huge.
        static const char* const names[] = {"symbol", "character set", "rule", "DFA state", "LALR state"};
        int32 counts[5];
        for (uint32 i = 0; i < 5; ++i)
        {
            counts[i] = record.Next().AsInteger();
            if (counts[i] < 0 || counts[i] > 0xFFFF)
            {
                error.Format("record 'T': %s count %d is out of range", names[i], counts[i]);
                return false;
            }
        }
        // All five counts are checked before the first table is resized, so a refused record
        // changes nothing. A count of at most 65535 makes 65534 the highest index, which leaves
        // GPE_NONE free as the mark for no index. Until this record is read the tables have no
        // elements, and any index into them is refused.
        m_Symbols.Resize(static_cast<uint32>(counts[0]));
        m_CharSets.Resize(static_cast<uint32>(counts[1]));
        m_Rules.Resize(static_cast<uint32>(counts[2]));
        m_DFA.Resize(static_cast<uint32>(counts[3]));
        m_LALR.Resize(static_cast<uint32>(counts[4]));
        return true;
    }
    case 'I':
        // The states are only stored here; ReadTables checks their range at the end.
        m_InitialDFAState = static_cast<uint16>(record.Next().AsInteger());
        m_InitialLALRState = static_cast<uint16>(record.Next().AsInteger());
        return true;
    case 'S':
    {
        int32 i = record.Next().AsInteger();
        if (!index("symbol", i, m_Symbols.GetCount()))
            return false;
        GpeSymbol& symbol = m_Symbols[i];
        symbol.m_Index = static_cast<uint16>(i);
        symbol.m_Name = record.Next().AsText();
        symbol.m_Kind = record.Next().AsInteger();
        return true;
    }
    case 'C':
    {
        int32 i = record.Next().AsInteger();
        if (!index("character set", i, m_CharSets.GetCount()))
            return false;
        m_CharSets[i] = record.Next().AsText();
        // The flag is used as it stands at this moment, so the 'P' record has to come before the
        // character sets for a case-sensitive grammar to keep its capitals.
        if (m_CaseSensitive == 0)
            m_CharSets[i].MakeLower();
        return true;
    }
    case 'R':
    {
        int32 i = record.Next().AsInteger();
        if (!index("rule", i, m_Rules.GetCount()))
            return false;
        int32 head = record.Next().AsInteger();
        if (!index("rule head symbol", head, m_Symbols.GetCount()))
            return false;
        GpeRule& rule = m_Rules[i];
        rule.m_Index = static_cast<uint16>(i);
        // Rules and actions hold copies of symbols, not references, so the 'S' records must come
        // first; a later change to the symbol table does not reach the copies.
        rule.m_Head = m_Symbols[head];
        rule.m_Symbols.Clear();
        record.Next(); // reserved
        // All remaining entries are the right side of the rule. With none left the rule has an
        // empty right side.
        while (!record.AtEnd())
        {
            int32 s = record.Next().AsInteger();
            if (!index("rule symbol", s, m_Symbols.GetCount()))
                return false;
            rule.m_Symbols.Add(new GpeSymbol(m_Symbols[s]));
        }
        return true;
    }
    case 'D':
    {
        int32 i = record.Next().AsInteger();
        if (!index("DFA state", i, m_DFA.GetCount()))
            return false;
        GpeState& state = m_DFA[i];
        record.Next(); // the accept flag; the accept index alone decides
        int32 accept = record.Next().AsInteger();
        // GPE_NONE marks a state that accepts nothing, so it skips the range check.
        if (accept != GPE_NONE && !index("accepted symbol", accept, m_Symbols.GetCount()))
            return false;
        state.m_Accept = static_cast<uint16>(accept);
        state.m_Edges.Clear();
        record.Next(); // reserved
        // Edges come in groups of three entries and keep their file order. Both indexes are
        // checked before the edge is allocated, so a refusal leaves nothing to free.
        while (!record.AtEnd())
        {
            int32 set = record.Next().AsInteger();
            int32 target = record.Next().AsInteger();
            record.Next(); // reserved
            if (!index("edge character set", set, m_CharSets.GetCount()) ||
                !index("edge target state", target, m_DFA.GetCount()))
                return false;
            auto* edge = new GpeEDGE;
            edge->m_CharSet = static_cast<uint16>(set);
            edge->m_Target = static_cast<uint16>(target);
            state.m_Edges.Add(edge);
        }
        return true;
    }
    case 'L':
    {
        int32 i = record.Next().AsInteger();
        if (!index("LALR state", i, m_LALR.GetCount()))
            return false;
        GpeActionList& state = m_LALR[i];
        state.Clear();
        record.Next(); // reserved
        while (!record.AtEnd())
        {
            int32 symbol = record.Next().AsInteger();
            int32 type = record.Next().AsInteger();
            int32 target = record.Next().AsInteger();
            record.Next(); // reserved
            if (!index("action symbol", symbol, m_Symbols.GetCount()))
                return false;
            // What the target means depends on the type: a state for shift and goto, a rule for
            // reduce. Each is checked against its own table; for other types, accept among them,
            // it is stored as read.
            if ((type == GPE_ACTION_SHIFT || type == GPE_ACTION_GOTO) &&
                !index("action target state", target, m_LALR.GetCount()))
                return false;
            if (type == GPE_ACTION_REDUCE && !index("action rule", target, m_Rules.GetCount()))
                return false;
            GpeAction action;
            action.m_Symbol = m_Symbols[symbol];
            action.m_Type = type;
            action.m_Target = static_cast<uint16>(target);
            state.Add(action);
        }
        return true;
    }
    default:
        error.Format("unknown record '%c' (%d)", static_cast<char>(letter), letter);
        return false;
    }
}

// The caller owns the returned parser and must delete it. The parser keeps no pointer into the
// file block, since the tables are copies, so the block can go when this function returns.
GpeParser* LoadGpeParser(const char* path)
{
    CEngineFile file;
    if (!file.OpenA(path, ENGINEFILE_READ))
    {
        CLogger::GetInstance()->Printf("CSL", "GpeParser", "Tables", "grammar table %s does not open", path);
        return nullptr;
    }
    uint32 size = file.GetSize();
    std::vector<BYTE> block(size);
    uint32 read = size > 0 ? file.Read(block.data(), size) : 0;
    file.Close();
    // The stream covers only the byte count that the read returned, so after a short read the
    // zero-filled rest of the block is not parsed.
    GpeIStream stream(block.data(), read);
    auto* parser = new GpeParser;
    if (!parser->ReadTables(stream))
    {
        CLogger::GetInstance()->Printf("CSL", "GpeParser", "Tables", "grammar table %s is refused", path);
        delete parser;
        return nullptr;
    }
    return parser;
}
