// The parse: tokens and reductions, the scanner over the DFA, the LALR step
// and the recovery after errors.

#include "csl/GpeParser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

// --- GpeTokenData --------------------------------------------------------

GpeTokenData::GpeTokenData(const GpeTokenData& other) { *this = other; }

// Deep copy: text or a whole reduction tree is cloned into new objects, so each side deletes only
// its own. Copying empty data leaves this object empty.
GpeTokenData& GpeTokenData::operator=(const GpeTokenData& other)
{
    // Without this check Clear would delete the content before it could be copied.
    if (this == &other)
        return *this;
    Clear();
    if (other.m_Type == TYPE_TEXT)
        SetText(*other.m_pText);
    else if (other.m_Type == TYPE_REDUCTION)
        SetReduction(new GpeReduction(*other.m_pReduction));
    return *this;
}

GpeTokenData::~GpeTokenData() { Clear(); }

void GpeTokenData::SetText(const CZQString& text)
{
    Clear();
    m_pText = new CZQString(text);
    m_Type = TYPE_TEXT;
}

// Takes ownership of reduction, which is deleted by Clear or the destructor unless
// ReleaseReduction hands it out first.
void GpeTokenData::SetReduction(GpeReduction* reduction)
{
    Clear();
    m_pReduction = reduction;
    m_Type = TYPE_REDUCTION;
}

// The caller becomes the owner and the data is left empty, so the destructor finds nothing to
// delete. Text or empty data answers null and stays as it is.
GpeReduction* GpeTokenData::ReleaseReduction()
{
    GpeReduction* reduction = m_Type == TYPE_REDUCTION ? m_pReduction : nullptr;
    if (reduction)
    {
        m_pReduction = nullptr;
        m_Type = TYPE_NOTHING;
    }
    return reduction;
}

void GpeTokenData::Clear()
{
    // At most one of the two pointers is set and deleting null does nothing, so m_Type need not be
    // asked.
    delete m_pText;
    delete m_pReduction;
    m_pText = nullptr;
    m_pReduction = nullptr;
    m_Type = TYPE_NOTHING;
}

// --- GpeReduction --------------------------------------------------------

// Deep copy without recursion: each copied reduction is a shell first, and
// its children are filled in from a work list.
GpeReduction::GpeReduction(const GpeReduction& other)
    : m_Rule(other.m_Rule), m_Line(other.m_Line), m_pUserData(other.m_pUserData)
{
    // Each entry pairs a source with a copy whose own fields are set but whose children are still
    // to come. The order of the list does not matter, because every pair fills only its own child
    // list.
    std::vector<std::pair<const GpeReduction*, GpeReduction*>> work = {{&other, this}};
    while (!work.empty())
    {
        // Taken by value: the entry is popped at once, and a push_back below may move the vector's
        // storage.
        auto [from, to] = work.back();
        work.pop_back();
        for (const GpeToken* child : from->m_Children)
        {
            // Only the symbol part is copied here. Assigning m_Data as well would call this
            // constructor again for every level of the tree.
            auto* copy = new GpeToken(static_cast<const GpeSymbol&>(*child));
            copy->m_State = child->m_State;
            copy->m_Line = child->m_Line;
            if (const GpeReduction* reduction = child->m_Data.GetReduction())
            {
                auto* shell = new GpeReduction;
                shell->m_Rule = reduction->m_Rule;
                shell->m_Line = reduction->m_Line;
                // Only the pointer is copied, so the original and the copy share one user data
                // object.
                shell->m_pUserData = reduction->m_pUserData;
                copy->m_Data.SetReduction(shell);
                work.push_back({reduction, shell});
            }
            else if (const CZQString* text = child->m_Data.GetText())
            {
                copy->m_Data.SetText(*text);
            }
            to->m_Children.push_back(copy);
        }
    }
}

// Deletes the tree below without recursion.
GpeReduction::~GpeReduction()
{
    std::vector<GpeToken*> work(m_Children.begin(), m_Children.end());
    m_Children.clear();
    while (!work.empty())
    {
        GpeToken* token = work.back();
        work.pop_back();
        // The reduction leaves its token before the token is deleted, and its children move to the
        // work list before it is deleted itself. Its own destructor therefore finds no children,
        // and the calls stay a fixed depth however deep the tree is.
        if (GpeReduction* reduction = token->m_Data.ReleaseReduction())
        {
            work.insert(work.end(), reduction->m_Children.begin(), reduction->m_Children.end());
            reduction->m_Children.clear();
            delete reduction;
        }
        delete token;
    }
}

// --- GpeParser: the parse ------------------------------------------------

namespace
{

// Line breaks in a token's text: LF counts 1, CR LF once, a lone CR nothing.
int32 CountLineBreaks(const char* text, int32 length)
{
    int32 lines = 0;
    for (int32 i = 0; i < length; ++i)
        if (text[i] == '\n')
            ++lines;
    return lines;
}

// Maps a byte to the form looked up in the character sets when case is ignored, for example 0xC4
// to 0xE4. Only input bytes are folded, never the sets, so a set listing nothing but 'A' matches
// neither 'A' nor 'a' in that mode.
BYTE FoldForMatch(BYTE c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<BYTE>(c + ('a' - 'A'));
    if (c == 0xC4 || c == 0xD6 || c == 0xDC)
        return static_cast<BYTE>(c + 0x20);
    return c;
}

} // namespace

void GpeParser::ClearParse()
{
    // Tokens own their trees; the reductions delete them without recursion.
    m_Stack.clear();
    m_Expected.clear();
    m_Input.clear();
}

void GpeParser::Restart()
{
    ClearParse();
    auto start = std::make_unique<GpeToken>();
    // A negative number turns into a huge unsigned one and fails the range check below, which
    // leaves the start token with its default symbol.
    uint32 startSymbol = static_cast<uint32>(std::atoi(m_Parameters[5].m_Value));
    if (startSymbol < m_Symbols.GetCount())
        static_cast<GpeSymbol&>(*start) = m_Symbols[startSymbol];
    start->m_Line = 0;
    start->m_State = m_InitialLALRState;
    m_Stack.push_back(std::move(start));
    m_CurrentLALRState = m_InitialLALRState;
    m_CommentDepth = 0;
    m_Line = 1;
    m_EmptyReductions = 0;
    m_Reductions = 0;
    m_ShiftedStackSize = 0;
}

// Longest match: the automaton runs on until no edge fits or input ends, then falls back to the
// last accepting state it passed. The caller owns the returned token.
GpeToken* GpeParser::ScanToken(GpeIStream& stream)
{
    if (m_Buffer.size() < stream.GetCapacity())
        m_Buffer.resize(stream.GetCapacity());
    uint16 state = m_InitialDFAState;
    uint32 read = 0;
    uint32 acceptedLength = 0;
    uint16 acceptingState = GPE_NONE;
    GpeToken* token = nullptr;
    while (true)
    {
        BYTE c;
        if (read >= m_Buffer.size() || !stream.ReadByte(c))
        {
            if (acceptingState == GPE_NONE)
            {
                // The partial bytes are not consumed.
                stream.StepBack(read);
                token = new GpeToken(m_EndSymbol);
                // The empty text matters: Step takes a token without any data for an internal
                // error.
                token->m_Data.SetText(CZQString());
                return token;
            }
            break;
        }
        m_Buffer[read++] = static_cast<char>(c);
        BYTE match = m_CaseSensitive == 0 ? FoldForMatch(c) : c;
        uint16 target = GPE_NONE;
        // ForEach visits every edge, so the first match is kept by ignoring the edges after it.
        m_DFA[state].m_Edges.ForEach([&](const GpeEDGE& edge) {
            if (target != GPE_NONE)
                return;
            const CZQString& set = m_CharSets[edge.m_CharSet];
            // A zero byte matches no edge, even if a set contains one: it ends the token or
            // becomes an error.
            if (match != 0 && std::memchr(set.GetString(), match, static_cast<size_t>(set.GetLength())))
                target = edge.m_Target;
        });
        if (target == GPE_NONE)
        {
            if (acceptingState != GPE_NONE)
                break;
            // Nothing accepted: the byte just read is the error token's text,
            // and everything read stays consumed.
            token = new GpeToken(m_ErrorSymbol);
            token->m_Data.SetText(CZQString(reinterpret_cast<const char*>(&c), 1));
            m_Line += CountLineBreaks(reinterpret_cast<const char*>(&c), 1);
            return token;
        }
        state = target;
        if (m_DFA[state].m_Accept != GPE_NONE)
        {
            acceptingState = state;
            acceptedLength = read;
        }
    }
    // Gives back the bytes read beyond the last accepted end, including the one that fitted no
    // edge. With 5 bytes read and 3 accepted, 2 go back. A state accepts only after a byte was
    // read, so such a token is never empty.
    stream.StepBack(read - acceptedLength);
    token = new GpeToken(m_Symbols[m_DFA[acceptingState].m_Accept]);
    token->m_Data.SetText(CZQString(m_Buffer.data(), static_cast<int32>(acceptedLength)));
    m_Line += CountLineBreaks(m_Buffer.data(), static_cast<int32>(acceptedLength));
    return token;
}

// Performs one table action for token. A shift only records the new state and leaves moving the
// token to Step; a reduction changes the stack but does not consume the token, so it is applied
// again in the new state.
GpeParser::EApplyResult GpeParser::ApplyToken(GpeToken& token)
{
    const GpeActionList& actions = m_LALR[m_CurrentLALRState];
    uint16 found = actions.Find(token.m_Index);
    if (found == GPE_NONE)
    {
        m_Expected.clear();
        for (uint32 i = 0; i < actions.GetCount(); ++i)
        {
            const GpeSymbol& symbol = actions[i].m_Symbol;
            if (symbol.m_Kind == GPE_SYMBOL_TERMINAL || symbol.m_Kind == GPE_SYMBOL_END)
                m_Expected.push_back(std::make_unique<GpeToken>(symbol));
        }
        return APPLY_SYNTAX_ERROR;
    }
    const GpeAction& action = actions[found];
    switch (action.m_Type)
    {
    case GPE_ACTION_SHIFT:
        m_CurrentLALRState = action.m_Target;
        token.m_State = action.m_Target;
        m_EmptyReductions = 0;
        m_Reductions = 0;
        // The size before Step pushes the shifted token.
        m_ShiftedStackSize = static_cast<uint32>(m_Stack.size());
        return APPLY_SHIFT;
    case GPE_ACTION_ACCEPT:
        return APPLY_ACCEPT;
    case GPE_ACTION_REDUCE:
        break;
    default:
        // A goto for an input token, or an unknown action: the tables are
        // inconsistent.
        return APPLY_INTERNAL_ERROR;
    }

    // Between two shifts a sound table reduces a bounded number of times and
    // pushes at most one empty reduction per state; more means a loop. The
    // bound follows the stack as it was at the shift: a long right-recursive
    // list folds up its whole stack at once.
    const GpeRule& rule = m_Rules[action.m_Target];
    uint32 length = rule.m_Symbols.GetCount();
    const uint64 stack = std::max<uint64>(m_ShiftedStackSize, m_Stack.size());
    // With 10 states and a stack of 5 the limit is 6 * 11 = 66 reductions, so the 67th fails, as
    // does the 11th empty one.
    if (++m_Reductions > (stack + 1) * (m_LALR.GetCount() + 1) ||
        (length == 0 && ++m_EmptyReductions > m_LALR.GetCount()))
        return APPLY_INTERNAL_ERROR;

    std::unique_ptr<GpeToken> head;
    EApplyResult result;
    const GpeSymbol* only = rule.m_Symbols.Get(0);
    // A rule that merely renames one nonterminal builds no node: the top token is kept with its
    // own symbol and children and only gets a new state. The length test comes first, so only is
    // not read for an empty rule.
    if (m_TrimReductions != 0 && length == 1 && only->m_Kind == GPE_SYMBOL_NONTERMINAL)
    {
        if (m_Stack.size() < 2)
            return APPLY_INTERNAL_ERROR;
        head = std::move(m_Stack.back());
        m_Stack.pop_back();
        result = APPLY_REDUCE_TRIMMED;
    }
    else
    {
        // The bottom token stays: the goto is looked up in its state.
        if (m_Stack.size() < length + 1)
            return APPLY_INTERNAL_ERROR;
        auto* reduction = new GpeReduction;
        reduction->m_Rule = rule;
        for (uint32 i = 0; i < length; ++i)
        {
            // The stack yields the last symbol first, so pushing to the front restores source
            // order.
            reduction->m_Children.push_front(m_Stack.back().release());
            m_Stack.pop_back();
        }
        // An empty rule has no child to take a line from and uses that of the token below it.
        reduction->m_Line = length > 0 ? reduction->m_Children.front()->m_Line : m_Stack.back()->m_Line;
        head = std::make_unique<GpeToken>(rule.m_Head);
        head->m_Line = reduction->m_Line;
        head->m_Data.SetReduction(reduction);
        result = APPLY_REDUCE_NEW;
    }
    uint16 below = m_Stack.back()->m_State;
    if (below >= m_LALR.GetCount())
        return APPLY_INTERNAL_ERROR;
    const GpeActionList& gotos = m_LALR[below];
    uint16 jump = gotos.Find(rule.m_Head.m_Index);
    if (jump == GPE_NONE || gotos[jump].m_Type != GPE_ACTION_GOTO)
        return APPLY_INTERNAL_ERROR;
    m_CurrentLALRState = gotos[jump].m_Target;
    head->m_State = m_CurrentLALRState;
    m_Stack.push_back(std::move(head));
    return result;
}

// Runs until there is something to report. A token is reported when read and applied only by the
// next call, so the caller can look at it in between; shifts, trimmed reductions, whitespace and
// comments pass without a report of their own, except that the end of a block comment is reported.
int32 GpeParser::Step(GpeIStream& stream)
{
    while (true)
    {
        if (m_DFA.GetCount() == 0 || m_LALR.GetCount() == 0)
            return PARSE_NOT_LOADED;
        if (m_Input.empty())
        {
            std::unique_ptr<GpeToken> token(ScanToken(stream));
            if (token->m_Data.GetType() == GpeTokenData::TYPE_NOTHING)
                return PARSE_INTERNAL_ERROR;
            if (token->m_Kind == GPE_SYMBOL_WHITESPACE)
                continue;
            // Scanning has already counted the token's own line breaks, so a token spanning lines
            // carries the line on which it ends.
            token->m_Line = m_Line;
            int32 kind = token->m_Kind;
            m_Input.push_back(std::move(token));
            if (m_CommentDepth > 0 || kind == GPE_SYMBOL_COMMENT_START || kind == GPE_SYMBOL_COMMENT_LINE)
                continue;
            return PARSE_TOKEN_READ;
        }
        // Inside a comment tokens are judged by kind alone and dropped, so bytes that form no
        // valid token raise no lexical error there.
        if (m_CommentDepth > 0)
        {
            int32 kind = m_Input.back()->m_Kind;
            m_Input.pop_back();
            if (kind == GPE_SYMBOL_END)
                return PARSE_COMMENT_ERROR;
            if (kind == GPE_SYMBOL_COMMENT_START)
                ++m_CommentDepth;
            else if (kind == GPE_SYMBOL_COMMENT_END)
            {
                m_CommentDepth = 0;
                return PARSE_COMMENT_CLOSED;
            }
            continue;
        }
        GpeToken& top = *m_Input.back();
        switch (top.m_Kind)
        {
        case GPE_SYMBOL_COMMENT_START:
            m_CommentDepth = 1;
            m_Input.pop_back();
            continue;
        case GPE_SYMBOL_COMMENT_LINE:
            stream.SkipLine();
            m_Input.pop_back();
            continue;
        case GPE_SYMBOL_ERROR:
            // The error token stays in m_Input, so further calls repeat this answer until Recover
            // removes it.
            return PARSE_LEXICAL_ERROR;
        default:
            break;
        }
        switch (ApplyToken(top))
        {
        case APPLY_ACCEPT:
            return PARSE_ACCEPT;
        case APPLY_SHIFT:
            m_Stack.push_back(std::move(m_Input.back()));
            m_Input.pop_back();
            continue;
        case APPLY_REDUCE_NEW:
            return PARSE_REDUCTION;
        case APPLY_REDUCE_TRIMMED:
            continue;
        case APPLY_SYNTAX_ERROR:
            return PARSE_SYNTAX_ERROR;
        case APPLY_INTERNAL_ERROR:
            return PARSE_INTERNAL_ERROR;
        }
    }
}

// Makes the parse ready to go on after an error report; false means it cannot continue. After a
// lexical error dropping the bad token is enough, as the stack was not touched.
bool GpeParser::Recover(GpeIStream& stream, int32 message)
{
    if (message == PARSE_LEXICAL_ERROR)
    {
        if (!m_Input.empty())
            m_Input.pop_back();
        return true;
    }
    if (message != PARSE_SYNTAX_ERROR || m_Stack.empty())
        return false;
    int32 line = m_Stack.back()->m_Line;
    if (line == m_Line)
        stream.SkipLine();
    m_Input.clear();
    while (!m_Stack.empty() && m_Stack.back()->m_Line == line)
        m_Stack.pop_back();
    if (m_Stack.empty())
        return false;
    m_CurrentLALRState = m_Stack.back()->m_State;
    m_EmptyReductions = 0;
    m_Reductions = 0;
    m_ShiftedStackSize = 0;
    while (true)
    {
        // m_Input is empty at each call here, so Step only scans and never applies a token to the
        // stack.
        switch (Step(stream))
        {
        case PARSE_TOKEN_READ:
        {
            GpeToken& token = *m_Input.back();
            // Any action for the token will do, a reduction as well as a shift. The token stays in
            // m_Input and the next Step applies it.
            if (m_LALR[m_CurrentLALRState].Find(token.m_Index) != GPE_NONE)
                return true;
            // No token follows the end, so the search stops here instead of reading it forever.
            if (token.m_Kind == GPE_SYMBOL_END)
                return false;
            m_Input.pop_back();
            continue;
        }
        case PARSE_LEXICAL_ERROR:
            m_Input.pop_back();
            continue;
        case PARSE_COMMENT_CLOSED:
            continue;
        default:
            return false;
        }
    }
}
