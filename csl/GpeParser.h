#pragma once
// The script language's front end: a table-driven scanner (a DFA over bytes)
// and an LALR(1) parser, both running on a compiled grammar table in the
// GOLD Parser table format v1.0 ("data/ai/csl.cgt", made from
// csl/grammar/csl.grm by quor_cslgen). Neither knows the language; the
// compiler gives each rule number of the table its meaning.
//
// Why it is built this way:
// - The table file is outside input: every index it holds is checked against
//   its table counts when it is read, and a file that points outside them is
//   refused, so the scanner and the parser never follow a bad index.
// - Script text is outside input too: the scanner never reads past the
//   stream, and memory grows only with the input (the stack holds at most one
//   entry per token plus a bounded number of empty reductions between two
//   tokens); a table that would make the parser loop gives an internal error.
// - Parse trees are deleted without recursion, so a deeply nested script
//   cannot exhaust the call stack.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

constexpr uint16 GPE_NONE = 0xFFFF;

// Symbol kinds of the table format; 8 marks a symbol that is none.
enum EGpeSymbolKind : int32
{
    GPE_SYMBOL_NONTERMINAL = 0,
    GPE_SYMBOL_TERMINAL = 1,
    GPE_SYMBOL_WHITESPACE = 2,
    GPE_SYMBOL_END = 3,
    GPE_SYMBOL_COMMENT_START = 4,
    GPE_SYMBOL_COMMENT_END = 5,
    GPE_SYMBOL_COMMENT_LINE = 6,
    GPE_SYMBOL_ERROR = 7,
    GPE_SYMBOL_NONE = 8,
};

// Parser actions of the table format.
enum EGpeActionType : int32
{
    GPE_ACTION_SHIFT = 1,
    GPE_ACTION_REDUCE = 2,
    GPE_ACTION_GOTO = 3,
    GPE_ACTION_ACCEPT = 4,
};

// What GpeParser::Step reports. 9 is never returned.
enum EGpeParseMessage : int32
{
    PARSE_TOKEN_READ = 1,
    PARSE_REDUCTION = 2,
    PARSE_ACCEPT = 3,
    PARSE_NOT_LOADED = 4,
    PARSE_LEXICAL_ERROR = 5,
    PARSE_SYNTAX_ERROR = 6,
    PARSE_COMMENT_ERROR = 7,
    PARSE_INTERNAL_ERROR = 8,
    PARSE_COMMENT_CLOSED = 10,
};

// A read-only byte stream over a block the caller owns.
class GpeIStream
{
public:
    GpeIStream(const BYTE* data, uint32 size);

    bool ReadByte(BYTE& value);
    // 16-bit little-endian.
    bool ReadUInt16(uint16& value);
    // Moves the position back by n bytes; nothing when fewer were read.
    void StepBack(uint32 n);
    // NUL-terminated 8-bit text; false (text as far as read) at the end.
    bool ReadString(CZQString& text);
    // NUL-terminated UTF-16LE text, each unit narrowed to its low byte.
    bool ReadStringUTF16(CZQString& text);
    // Skips up to and including the next LF or CR, then gives that byte back.
    void SkipLine();

    uint32 GetSize() const { return m_Size; }
    uint32 GetCapacity() const { return m_Capacity; }
    uint32 GetPosition() const { return m_Position; }
    bool AtEnd() const { return m_Position >= m_Size; }

private:
    const BYTE* m_Data;
    uint32 m_Size;
    uint32 m_Capacity;
    uint32 m_Position = 0;
};

// An owning doubly linked list of heap elements with a cursor.
template <class T>
class GpeList
{
public:
    GpeList() = default;
    GpeList(const GpeList& other) { CopyFrom(other); }
    GpeList& operator=(const GpeList& other)
    {
        if (this != &other)
        {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ~GpeList() { Clear(); }

    // Takes ownership of item.
    void Add(T* item)
    {
        SNode* node = new SNode{item, m_Tail, nullptr};
        if (m_Tail)
            m_Tail->m_Next = node;
        else
            m_Head = node;
        m_Tail = node;
        ++m_Count;
    }
    void Clear()
    {
        SNode* node = m_Head;
        while (node)
        {
            SNode* next = node->m_Next;
            delete node->m_Item;
            delete node;
            node = next;
        }
        m_Head = m_Tail = m_Cursor = nullptr;
        m_Count = 0;
    }
    uint32 GetCount() const { return m_Count; }

    // Cursor walk: First, then Next until null.
    T* First()
    {
        m_Cursor = m_Head;
        return m_Cursor ? m_Cursor->m_Item : nullptr;
    }
    T* Next()
    {
        if (m_Cursor)
            m_Cursor = m_Cursor->m_Next;
        return m_Cursor ? m_Cursor->m_Item : nullptr;
    }
    // Element i in list order, null past the end.
    T* Get(uint32 i) const
    {
        SNode* node = m_Head;
        while (node && i > 0)
        {
            node = node->m_Next;
            --i;
        }
        return node ? node->m_Item : nullptr;
    }
    // Read-only walk without the cursor.
    template <class F>
    void ForEach(F&& f) const
    {
        for (SNode* node = m_Head; node; node = node->m_Next)
            f(*node->m_Item);
    }

private:
    struct SNode
    {
        T* m_Item;
        SNode* m_Prev;
        SNode* m_Next;
    };
    void CopyFrom(const GpeList& other)
    {
        for (SNode* node = other.m_Head; node; node = node->m_Next)
            Add(new T(*node->m_Item));
    }

    SNode* m_Head = nullptr;
    SNode* m_Tail = nullptr;
    SNode* m_Cursor = nullptr;
    uint32 m_Count = 0;
};

// An owning array with its count.
template <class T>
class GpeArray
{
public:
    uint32 GetCount() const { return static_cast<uint32>(m_Items.size()); }
    // Keeps the existing elements and default-constructs the rest.
    void Resize(uint32 count) { m_Items.resize(count); }
    void Clear() { m_Items.clear(); }
    T& operator[](uint32 i) { return m_Items[i]; }
    const T& operator[](uint32 i) const { return m_Items[i]; }

private:
    std::vector<T> m_Items;
};

// One typed value of a table record.
class GpeVariant
{
public:
    enum EType : int32
    {
        TYPE_EMPTY = 0,
        TYPE_INTEGER = 1,
        TYPE_TEXT = 2,
    };
    GpeVariant() = default;
    GpeVariant(const GpeVariant& other);
    GpeVariant& operator=(const GpeVariant& other);

    void SetInteger(int32 value);
    void SetText(const CZQString& text);
    int32 GetType() const { return m_Type; }
    // Empty 0, integer as is, text by decimal parsing.
    int32 AsInteger() const;
    // Integer by "%d", text as is, empty as the empty text.
    CZQString AsText() const;

private:
    int32 m_Type = TYPE_EMPTY;
    uint32 m_Size = 0;
    std::unique_ptr<BYTE[]> m_Data;
};

class GpeCGTEntry
{
public:
    GpeVariant m_Value;
};

// One record of the table file: its entries and a read cursor.
class GpeCGTRecord
{
public:
    // Reads 'M', the entry count and the entries. False at the end of the
    // data, at a record that does not start with 'M', with 0 entries, or cut
    // short.
    bool Read(GpeIStream& stream);
    uint32 GetCount() const { return m_Entries.GetCount(); }
    // The entry at the cursor, which then moves on; past the end an empty value.
    const GpeVariant& Next();
    bool AtEnd() const { return m_Cursor >= m_Entries.GetCount(); }

private:
    GpeList<GpeCGTEntry> m_Entries;
    uint32 m_Cursor = 0;
    GpeCGTEntry* m_CursorEntry = nullptr;
};

class GpeSymbol
{
public:
    GpeSymbol() = default;
    GpeSymbol(uint16 index, const CZQString& name, int32 kind) : m_Index(index), m_Name(name), m_Kind(kind) {}
    GpeSymbol(const GpeSymbol&) = default;
    GpeSymbol& operator=(const GpeSymbol&) = default;
    virtual ~GpeSymbol() = default;

    void Reset()
    {
        m_Index = GPE_NONE;
        m_Name.Empty();
        m_Kind = GPE_SYMBOL_NONE;
    }

    uint16 m_Index = GPE_NONE;
    CZQString m_Name;
    int32 m_Kind = GPE_SYMBOL_NONE;
};

class GpeEDGE
{
public:
    uint16 m_CharSet = 0;
    uint16 m_Target = 0;
};

// One DFA state.
class GpeState
{
public:
    GpeList<GpeEDGE> m_Edges;
    uint16 m_Accept = GPE_NONE;
};

class GpeRule
{
public:
    uint16 m_Index = GPE_NONE;
    GpeSymbol m_Head;
    GpeList<GpeSymbol> m_Symbols;
};

class GpeAction
{
public:
    GpeSymbol m_Symbol;
    int32 m_Type = 0;
    uint16 m_Target = 0;
};

// One LALR state: its actions in file order and a map from symbol index to
// the first action for it.
class GpeActionList
{
public:
    void Clear();
    void Add(const GpeAction& action);
    // Position of the action for a symbol, GPE_NONE when there is none.
    uint16 Find(uint16 symbol) const;
    uint32 GetCount() const { return static_cast<uint32>(m_Actions.size()); }
    const GpeAction& operator[](uint32 i) const { return m_Actions[i]; }

private:
    std::vector<GpeAction> m_Actions;
    std::map<uint16, uint32> m_BySymbol;
};

class GpePARAMETER
{
public:
    CZQString m_Name;
    CZQString m_Value;
};

class GpeReduction;

// What a token carries: its text, the reduction it stands for, or nothing.
class GpeTokenData
{
public:
    enum EType : int32
    {
        TYPE_TEXT = 0,
        TYPE_REDUCTION = 1,
        TYPE_NOTHING = 2,
    };
    GpeTokenData() = default;
    GpeTokenData(const GpeTokenData& other);
    GpeTokenData& operator=(const GpeTokenData& other);
    ~GpeTokenData();

    void SetText(const CZQString& text);
    // Takes ownership of reduction.
    void SetReduction(GpeReduction* reduction);
    // Hands the reduction to the caller; the data is nothing afterwards.
    GpeReduction* ReleaseReduction();
    void Clear();

    int32 GetType() const { return m_Type; }
    const CZQString* GetText() const { return m_Type == TYPE_TEXT ? m_pText : nullptr; }
    GpeReduction* GetReduction() const { return m_Type == TYPE_REDUCTION ? m_pReduction : nullptr; }

private:
    int32 m_Type = TYPE_NOTHING;
    CZQString* m_pText = nullptr;
    GpeReduction* m_pReduction = nullptr;
};

class GpeToken : public GpeSymbol
{
public:
    GpeToken() = default;
    explicit GpeToken(const GpeSymbol& symbol) : GpeSymbol(symbol) {}
    GpeToken(const GpeToken& other) = default;
    GpeToken& operator=(const GpeToken& other) = default;

    // The characters of a scanned token; empty for any other token.
    CZQString GetText() const
    {
        const CZQString* text = m_Data.GetText();
        return text ? *text : CZQString();
    }
    GpeReduction* GetReduction() const { return m_Data.GetReduction(); }

    GpeTokenData m_Data;
    uint16 m_State = GPE_NONE;
    int32 m_Line = 0;
};

// The children of one applied rule, in rule order. The user pointer belongs
// to the parser's user (the compiler keeps its code node there); the
// reduction never deletes it and a copy shares it.
class GpeReduction
{
public:
    GpeReduction() = default;
    GpeReduction(const GpeReduction& other);
    GpeReduction& operator=(const GpeReduction&) = delete;
    ~GpeReduction();

    uint16 GetRuleIndex() const { return m_Rule.m_Index; }
    uint32 GetChildCount() const { return static_cast<uint32>(m_Children.size()); }
    GpeToken* GetChild(uint32 i) const { return i < m_Children.size() ? m_Children[i] : nullptr; }

    std::deque<GpeToken*> m_Children; // owned
    GpeRule m_Rule;
    int32 m_Line = 0;
    void* m_pUserData = nullptr;
};

class GpeParser
{
public:
    GpeParser();
    ~GpeParser();
    GpeParser(const GpeParser&) = delete;
    GpeParser& operator=(const GpeParser&) = delete;

    // True when the tables were read; the stream stays the caller's.
    bool ReadTables(GpeIStream& stream);
    // Drops the previous parse and starts a new one.
    void Restart();
    // Runs until something is to be reported; an EGpeParseMessage.
    int32 Step(GpeIStream& stream);
    // After PARSE_LEXICAL_ERROR or PARSE_SYNTAX_ERROR: whether parsing can go on.
    bool Recover(GpeIStream& stream, int32 message);

    // Trimming (on by default): a rule whose right side is one nonterminal
    // makes no reduction; the child's token stands for it.
    void SetTrimReductions(bool trim) { m_TrimReductions = trim ? 1 : 0; }
    bool GetTrimReductions() const { return m_TrimReductions != 0; }

    // The stack's top token (after PARSE_REDUCTION it carries the reduction).
    GpeToken* GetTopToken() const { return m_Stack.empty() ? nullptr : m_Stack.back().get(); }
    // The input queue's top token (the offending one after 5 and 6).
    GpeToken* GetInputToken() const { return m_Input.empty() ? nullptr : m_Input.back().get(); }
    // The symbols the last syntax error expected, in action order.
    const std::vector<std::unique_ptr<GpeToken>>& GetExpectedTokens() const { return m_Expected; }
    int32 GetCurrentLine() const { return m_Line; }

    // The tables as read.
    const GpePARAMETER& GetParameter(uint32 i) const { return m_Parameters[i]; }
    bool IsCaseSensitive() const { return m_CaseSensitive != 0; }
    uint32 GetSymbolCount() const { return m_Symbols.GetCount(); }
    const GpeSymbol& GetSymbol(uint32 i) const { return m_Symbols[i]; }
    uint32 GetCharSetCount() const { return m_CharSets.GetCount(); }
    const CZQString& GetCharSet(uint32 i) const { return m_CharSets[i]; }
    uint32 GetRuleCount() const { return m_Rules.GetCount(); }
    const GpeRule& GetRule(uint32 i) const { return m_Rules[i]; }
    uint32 GetDFAStateCount() const { return m_DFA.GetCount(); }
    const GpeState& GetDFAState(uint32 i) const { return m_DFA[i]; }
    uint32 GetLALRStateCount() const { return m_LALR.GetCount(); }
    const GpeActionList& GetLALRState(uint32 i) const { return m_LALR[i]; }
    const GpeSymbol& GetEndSymbol() const { return m_EndSymbol; }
    const GpeSymbol& GetErrorSymbol() const { return m_ErrorSymbol; }
    uint16 GetInitialDFAState() const { return m_InitialDFAState; }
    uint16 GetInitialLALRState() const { return m_InitialLALRState; }

private:
    enum EApplyResult
    {
        APPLY_SHIFT,
        APPLY_REDUCE_NEW,
        APPLY_REDUCE_TRIMMED,
        APPLY_ACCEPT,
        APPLY_SYNTAX_ERROR,
        APPLY_INTERNAL_ERROR,
    };

    GpeToken* ScanToken(GpeIStream& stream);
    EApplyResult ApplyToken(GpeToken& token);
    bool ReadRecord(GpeCGTRecord& record, CZQString& error);
    void ClearParse();

    int32 m_TrimReductions = 1;
    GpeArray<GpePARAMETER> m_Parameters;
    GpeArray<GpeSymbol> m_Symbols;
    GpeArray<CZQString> m_CharSets;
    GpeArray<GpeRule> m_Rules;
    GpeArray<GpeState> m_DFA;
    GpeArray<GpeActionList> m_LALR;
    GpeSymbol m_ErrorSymbol;
    GpeSymbol m_EndSymbol;
    uint16 m_InitialDFAState = 0;
    uint16 m_InitialLALRState = 0;
    uint16 m_CurrentLALRState = 0;
    std::vector<std::unique_ptr<GpeToken>> m_Stack;
    std::vector<std::unique_ptr<GpeToken>> m_Expected;
    std::vector<std::unique_ptr<GpeToken>> m_Input;
    int32 m_CaseSensitive = 0;
    int32 m_CommentDepth = 0;
    int32 m_Line = 1;
    std::vector<char> m_Buffer; // the scanner's text buffer; its size is the capacity
    // Loop guards for damaged tables, counted since the last shift.
    uint32 m_EmptyReductions = 0;
    uint32 m_Reductions = 0;
    // Stack size at the last shift.
    uint32 m_ShiftedStackSize = 0;
};

// Reads a table file through the file object (loose folders and archives);
// null when it does not open or its tables are refused.
GpeParser* LoadGpeParser(const char* path);
