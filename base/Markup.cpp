#include "base/Markup.h"

#include "base/Allocator.h"
#include "base/Debug.h"
#include "base/Format.h"
#include "base/MemoryInterface.h"
#include "base/Numbers.h"

#include <cstring>

namespace Pivra {

namespace {

constexpr char16_t kWhitespace[] = u" \t\n\r";
constexpr char16_t kDelimiters[] = u"<>=\\/?!";
constexpr uint32 kFirstCapacity = 50;


bool IsIn(char16_t c, const char16_t* set)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

uint32 Length(const char16_t* text)
{
    uint32 n = 0;
    while (text && text[n])
        ++n;
    return n;
}

bool Equal(const char16_t* a, uint32 aLength, const char16_t* b, uint32 bLength)
{
    return aLength == bLength && (aLength == 0 || std::memcmp(a, b, aLength * sizeof(char16_t)) == 0);
}

// Where a position of the old text lands after [start, start + length) became newLength characters.
int32 Shift(int32 position, int32 start, int32 length, int32 newLength)
{
    if (position < 0)
        return -1;
    if (position < start)
        return position;
    if (position >= start + length)
        return position + newLength - length;
    return start;
}

PivraWideString Wide(const char16_t* text)
{
    return PivraWideString(text ? text : u"");
}

PivraWideString BuildElement(const char16_t* name, const char16_t* text)
{
    PivraWideString out(u"<");
    out.Append(name);
    if (text && *text) {
        out.Append(u">");
        out.Append(Markup::Escape(text, false));
        out.Append(u"</");
        out.Append(name);
        out.Append(u">\r\n");
    } else {
        out.Append(u"/>\r\n");
    }
    return out;
}

PivraWideString DecimalText(int32 value)
{
    char16_t buffer[16] = {};
    SignedToText(value, buffer, 16, 10);
    return PivraWideString(buffer);
}

} // namespace

Markup::Markup(Allocator* allocator)
    : m_Allocator(allocator ? allocator : GetDefaultAllocator()), m_Text(m_Allocator)
{
}

Markup::Markup(const char16_t* text, Allocator* allocator) : Markup(allocator)
{
    Parse(text);
}

Markup::Markup(const Markup& other) : Markup(other.m_Allocator)
{
    *this = other;
}

Markup& Markup::operator=(const Markup& other)
{
    if (this == &other)
        return *this;
    m_Text = other.m_Text;
    m_Count = 0;
    if (Reserve(other.m_Count)) {
        if (other.m_Count)
            std::memcpy(m_Elements, other.m_Elements, other.m_Count * sizeof(MarkupElement));
        m_Count = other.m_Count;
    }
    m_Depth = other.m_Depth;
    m_Current = other.m_Current;
    m_Child = other.m_Child;
    return *this;
}

Markup::~Markup()
{
    PivraFree(m_Elements);
}

const char16_t* Markup::GetText() const
{
    return m_Text.Data() ? m_Text.Data() : u"";
}

const MarkupElement* Markup::GetElement(int32 index) const
{
    return index >= 0 && uint32(index) < m_Count ? &m_Elements[index] : nullptr;
}

bool Markup::Reserve(uint32 count)
{
    if (count <= m_Capacity)
        return true;
    uint32 capacity = m_Capacity ? m_Capacity + m_Capacity / 2 : kFirstCapacity;
    if (capacity < count)
        capacity = count;
    auto* grown = static_cast<MarkupElement*>(PivraAlloc(capacity * sizeof(MarkupElement), m_Allocator));
    if (!grown)
        return false;
    if (m_Count)
        std::memcpy(grown, m_Elements, m_Count * sizeof(MarkupElement));
    PivraFree(m_Elements);
    m_Elements = grown;
    m_Capacity = capacity;
    return true;
}

int32 Markup::NewRecord()
{
    if (!Reserve(m_Count + 1))
        return 0;
    m_Elements[m_Count] = MarkupElement{};
    return int32(m_Count++);
}

int32 Markup::FindChar(char16_t c, int32 from) const
{
    const char16_t* text = GetText();
    for (int32 i = from < 0 ? 0 : from; i < int32(m_Text.GetLength()); ++i)
        if (text[i] == c)
            return i;
    return -1;
}

bool Markup::NextToken(Token& token) const
{
    const char16_t* text = GetText();
    const int32 length = int32(m_Text.GetLength());
    int32 p = token.m_Next;
    while (p < length && IsIn(text[p], kWhitespace))
        ++p;
    if (p >= length) {
        token.m_Next = length;
        return false;
    }
    if (text[p] == u'"') {
        int32 close = FindChar(u'"', p + 1);
        if (close < 0)
            close = length;
        token.m_First = p + 1;
        token.m_Last = close - 1;
        token.m_Quoted = true;
        token.m_Next = close < length ? close + 1 : length;
        return true;
    }
    int32 q = p;
    while (q < length && !IsIn(text[q], kDelimiters) && !IsIn(text[q], kWhitespace))
        ++q;
    if (q == p)
        q = p + 1;
    token.m_First = p;
    token.m_Last = q - 1;
    token.m_Quoted = false;
    token.m_Next = q;
    return true;
}

bool Markup::TokenIs(const Token& token, const char16_t* text, uint32 length) const
{
    return !token.m_Quoted && Equal(GetText() + token.m_First, uint32(token.m_Last - token.m_First + 1), text, length);
}

bool Markup::TokenIs(const Token& token, const char16_t* text) const
{
    return TokenIs(token, text, Length(text));
}

bool Markup::IsEmptyElement(int32 element) const
{
    const MarkupElement* e = GetElement(element);
    return e && element > 0 && e->m_StartTagEnd == e->m_EndTag + 1;
}

int32 Markup::ParseElement(int32 parent, int32& position)
{
    const char16_t* text = GetText();
    const int32 length = int32(m_Text.GetLength());
    for (;;) {
        const int32 open = FindChar(u'<', position);
        Token token;
        token.m_Next = open + 1;
        if (open < 0 || !NextToken(token)) {
            m_Status = ParseStatus::NoMore;
            return 0;
        }
        if (TokenIs(token, u'/')) {
            position = open;
            m_Status = ParseStatus::EndOfParent;
            return 0;
        }
        if (TokenIs(token, u'?') || TokenIs(token, u'!')) {
            // A comment ends at "-->"; any other "!" or "?" tag at its '>'.
            if (open + 3 < length && text[open + 1] == u'!' && text[open + 2] == u'-' && text[open + 3] == u'-') {
                int32 end = open + 4;
                while (end + 2 < length && !(text[end] == u'-' && text[end + 1] == u'-' && text[end + 2] == u'>'))
                    ++end;
                position = end + 3;
                continue;
            }
            bool closed = false;
            while (NextToken(token))
                if (TokenIs(token, u'>')) {
                    closed = true;
                    break;
                }
            if (!closed) {
                m_Status = ParseStatus::NoMore;
                return 0;
            }
            position = token.m_First + 1;
            continue;
        }
        const int32 n = NewRecord();
        if (n == 0) {
            m_Status = ParseStatus::Failed;
            return 0;
        }
        const Token name = token;
        bool slashLast = false;
        bool closed = false;
        while (NextToken(token)) {
            if (TokenIs(token, u'>')) {
                closed = true;
                break;
            }
            slashLast = TokenIs(token, u'/');
        }
        if (!closed) {
            m_Count = uint32(n);
            position = open;
            m_Status = ParseStatus::Failed;
            return 0;
        }
        MarkupElement record{};
        record.m_StartTag = open;
        record.m_StartTagEnd = token.m_First;
        record.m_Parent = parent;
        if (slashLast) {
            record.m_EndTag = token.m_First - 1;
            record.m_EndTagEnd = token.m_First;
            m_Elements[n] = record;
        } else {
            m_Elements[n] = record;
            int32 content = token.m_First + 1;
            int32 previous = 0;
            for (;;) {
                const int32 child = ParseElement(n, content);
                if (child) {
                    if (previous)
                        m_Elements[previous].m_NextSibling = child;
                    else
                        m_Elements[n].m_FirstChild = child;
                    previous = child;
                }
                if (m_Status == ParseStatus::Failed) {
                    // What came before the fault stays; this element ends there.
                    MarkupElement& self = m_Elements[n];
                    self.m_EndTag = self.m_EndTagEnd = self.m_Following = content;
                    position = content;
                    return n;
                }
                if (!child)
                    break;
                content = m_Elements[child].m_EndTagEnd + 1;
            }
            Token end;
            end.m_Next = content + 1;
            const bool matches = m_Status == ParseStatus::EndOfParent && NextToken(end) && TokenIs(end, u'/') &&
                                 NextToken(end) &&
                                 Equal(text + end.m_First, uint32(end.m_Last - end.m_First + 1), text + name.m_First,
                                       uint32(name.m_Last - name.m_First + 1)) &&
                                 NextToken(end) && TokenIs(end, u'>');
            if (!matches) {
                m_Count = uint32(n);
                if (previous == 0 && m_Elements[parent].m_FirstChild == n)
                    m_Elements[parent].m_FirstChild = 0;
                position = m_Status == ParseStatus::EndOfParent ? content : open;
                m_Status = ParseStatus::Failed;
                return 0;
            }
            m_Elements[n].m_EndTag = content;
            m_Elements[n].m_EndTagEnd = end.m_First;
        }
        const int32 following = FindChar(u'<', m_Elements[n].m_EndTagEnd + 1);
        m_Elements[n].m_Following = following < 0 ? length : following;
        position = m_Elements[n].m_EndTagEnd + 1;
        m_Status = ParseStatus::Element;
        return n;
    }
}

void Markup::Index()
{
    m_Count = 0;
    if (!Reserve(kFirstCapacity))
        return;
    const int32 length = int32(m_Text.GetLength());
    m_Elements[0] = MarkupElement{0, -1, length, length, length, 0, 0, 0};
    m_Count = 1;
    int32 position = 0;
    int32 previous = 0;
    // Every top-level element is indexed, so that added siblings stay readable.
    for (;;) {
        const int32 element = ParseElement(0, position);
        if (element) {
            if (previous)
                m_Elements[previous].m_NextSibling = element;
            else
                m_Elements[0].m_FirstChild = element;
            previous = element;
        }
        if (!element || m_Status != ParseStatus::Element)
            break;
    }
}

bool Markup::Parse(const char16_t* text)
{
    m_Text = Wide(text);
    Index();
    ResetCursor();
    return m_Count > 1 && m_Elements[0].m_FirstChild != 0;
}

void Markup::ResetCursor()
{
    m_Depth = 0;
    m_Current = 0;
    m_Child = 0;
}

int32 Markup::RecordAt(int32 startTag) const
{
    if (startTag < 0)
        return 0;
    for (uint32 i = 1; i < m_Count; ++i)
        if (m_Elements[i].m_StartTag == startTag)
            return int32(i);
    return 0;
}

void Markup::Replace(int32 start, int32 length, const PivraWideString& text, int32 currentStart, int32 childStart)
{
    PivraWideString edited(m_Allocator);
    edited.Append(GetText(), uint32(start));
    if (text.Data())
        edited.Append(text.Data(), text.GetLength());
    edited.Append(GetText() + start + length, m_Text.GetLength() - uint32(start + length));
    m_Text = edited;
    Index();
    m_Current = RecordAt(currentStart);
    m_Child = RecordAt(childStart);
}

// --- reading ------------------------------------------------------------------

bool Markup::FindNextElement(const char16_t* name)
{
    int32 candidate = m_Current ? m_Elements[m_Current].m_NextSibling : (m_Count ? m_Elements[0].m_FirstChild : 0);
    for (; candidate; candidate = m_Elements[candidate].m_NextSibling) {
        if (!name || !*name || GetElementName(candidate).Equals(name)) {
            m_Current = candidate;
            m_Child = 0;
            return true;
        }
    }
    return false;
}

bool Markup::FindChildElement(const char16_t* name)
{
    if (!m_Current && !FindNextElement(nullptr))
        return false;
    if (IsEmptyElement(m_Current))
        return false;
    int32 candidate = m_Child ? m_Elements[m_Child].m_NextSibling : m_Elements[m_Current].m_FirstChild;
    for (; candidate; candidate = m_Elements[candidate].m_NextSibling) {
        if (!name || !*name || GetElementName(candidate).Equals(name)) {
            m_Child = candidate;
            return true;
        }
    }
    return false;
}

bool Markup::EnterElement()
{
    if (!m_Child && !FindChildElement(nullptr))
        return false;
    m_Current = m_Child;
    m_Child = 0;
    ++m_Depth;
    return true;
}

bool Markup::LeaveElement()
{
    if (!m_Current || m_Depth <= 0)
        return false;
    m_Child = m_Current;
    m_Current = m_Elements[m_Current].m_Parent;
    --m_Depth;
    return true;
}

PivraWideString Markup::GetElementName(int32 element)
{
    const MarkupElement* e = GetElement(element);
    if (!e || element == 0)
        return PivraWideString(m_Allocator);
    Token token;
    token.m_Next = e->m_StartTag + 1;
    if (!NextToken(token))
        return PivraWideString(m_Allocator);
    PivraWideString name(m_Allocator);
    name.Append(GetText() + token.m_First, uint32(token.m_Last - token.m_First + 1));
    return name;
}

bool Markup::GetElementRange(int32* start, int32* end)
{
    if (!m_Current)
        return false;
    if (start)
        *start = m_Elements[m_Current].m_StartTag;
    if (end)
        *end = m_Elements[m_Current].m_EndTagEnd;
    return true;
}

PivraWideString Markup::GetElementText(int32 element)
{
    const MarkupElement* e = GetElement(element);
    if (!e || element == 0 || IsEmptyElement(element) || e->m_FirstChild)
        return PivraWideString(m_Allocator);
    return Decode(GetText() + e->m_StartTagEnd + 1, uint32(e->m_EndTag - e->m_StartTagEnd - 1));
}

bool Markup::FindAttribute(int32 element, const char16_t* name, Token& value) const
{
    const MarkupElement* e = GetElement(element);
    if (!e || element == 0 || !name)
        return false;
    Token token;
    token.m_Next = e->m_StartTag + 1;
    if (!NextToken(token))
        return false;
    while (NextToken(token)) {
        if (TokenIs(token, u'>'))
            return false;
        if (token.m_Quoted || TokenIs(token, u'=') || !TokenIs(token, name))
            continue;
        if (!NextToken(token) || !NextToken(token))
            return false;
        value = token;
        return true;
    }
    return false;
}

PivraWideString Markup::GetAttribute(int32 element, const char16_t* name)
{
    Token value;
    if (!FindAttribute(element, name, value))
        return PivraWideString(m_Allocator);
    return Decode(GetText() + value.m_First, uint32(value.m_Last - value.m_First + 1));
}

PivraWideString Markup::GetAttributeName(uint32 index)
{
    const MarkupElement* e = GetElement(m_Current);
    if (!e || m_Current == 0)
        return PivraWideString(m_Allocator);
    Token token;
    token.m_Next = e->m_StartTag + 1;
    NextToken(token);
    uint32 seen = 0;
    Token candidate;
    bool haveCandidate = false;
    while (NextToken(token) && !TokenIs(token, u'>')) {
        if (TokenIs(token, u'=') && haveCandidate) {
            if (seen++ == index) {
                PivraWideString name(m_Allocator);
                name.Append(GetText() + candidate.m_First, uint32(candidate.m_Last - candidate.m_First + 1));
                return name;
            }
            NextToken(token); // the value
            haveCandidate = false;
            continue;
        }
        haveCandidate = !token.m_Quoted && !TokenIs(token, u'/');
        candidate = token;
    }
    return PivraWideString(m_Allocator);
}

// --- entities -------------------------------------------------------------------

PivraWideString Markup::Decode(const char16_t* text, uint32 length)
{
    static const struct {
        const char16_t* m_Entity;
        char16_t m_Char;
    } kEntities[] = {{u"&lt;", u'<'}, {u"&amp;", u'&'}, {u"&gt;", u'>'}, {u"&apos;", u'\''}, {u"&quot;", u'"'}};
    PivraWideString out;
    for (uint32 i = 0; i < length; ++i) {
        bool replaced = false;
        if (text[i] == u'&') {
            for (const auto& entity : kEntities) {
                const uint32 n = Length(entity.m_Entity);
                if (i + n <= length && Equal(text + i, n, entity.m_Entity, n)) {
                    out.Append(entity.m_Char);
                    i += n - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out.Append(text[i]);
    }
    return out;
}

PivraWideString Markup::Escape(const char16_t* text, bool attribute)
{
    PivraWideString out;
    for (; text && *text; ++text) {
        switch (*text) {
        case u'<': out.Append(u"&lt;"); break;
        case u'&': out.Append(u"&amp;"); break;
        case u'>': out.Append(u"&gt;"); break;
        case u'\'':
            if (attribute)
                out.Append(u"&apos;");
            else
                out.Append(*text);
            break;
        case u'"':
            if (attribute)
                out.Append(u"&quot;");
            else
                out.Append(*text);
            break;
        default: out.Append(*text);
        }
    }
    return out;
}

// --- writing ----------------------------------------------------------------------

bool Markup::AddAttribute(int32 element, const char16_t* name, const char16_t* value)
{
    if (element <= 0 || uint32(element) >= m_Count || !name || !*name)
        return false;
    const MarkupElement& e = m_Elements[element];
    const int32 at = IsEmptyElement(element) ? e.m_EndTag : e.m_StartTagEnd;
    PivraWideString text(u" ");
    text.Append(name);
    text.Append(u"=\"");
    text.Append(Escape(value, true));
    text.Append(u"\"");
    const int32 n = int32(text.GetLength());
    Replace(at, 0, text, Shift(StartOf(m_Current), at, 0, n), Shift(StartOf(m_Child), at, 0, n));
    return true;
}

bool Markup::SetAttribute(int32 element, const char16_t* name, const char16_t* value)
{
    Token token;
    if (!FindAttribute(element, name, token))
        return AddAttribute(element, name, value);
    PivraWideString escaped = Escape(value, true);
    int32 start = token.m_First;
    int32 length = token.m_Last - token.m_First + 1;
    if (!token.m_Quoted) {
        PivraWideString quoted(u"\"");
        quoted.Append(escaped);
        quoted.Append(u"\"");
        escaped = quoted;
    }
    const int32 n = int32(escaped.GetLength());
    Replace(start, length, escaped, Shift(StartOf(m_Current), start, length, n),
            Shift(StartOf(m_Child), start, length, n));
    return true;
}

bool Markup::AddAttribute(int32 element, const char16_t* name, int32 value)
{
    return AddAttribute(element, name, DecimalText(value).Data());
}

bool Markup::SetAttribute(int32 element, const char16_t* name, int32 value)
{
    return SetAttribute(element, name, DecimalText(value).Data());
}

int32 Markup::OpenEmptyParent(int32 parent)
{
    if (!IsEmptyElement(parent))
        return m_Elements[parent].m_EndTag;
    const int32 at = m_Elements[parent].m_EndTag;
    PivraWideString text(u">\r\n</");
    text.Append(GetElementName(parent));
    text.Append(u">");
    const int32 n = int32(text.GetLength());
    Replace(at, 2, text, Shift(StartOf(m_Current), at, 2, n), Shift(StartOf(m_Child), at, 2, n));
    return at + 3;
}

bool Markup::InsertNew(int32 parent, int32 position, const PivraWideString& text, bool asChild)
{
    const int32 n = int32(text.GetLength());
    if (asChild)
        Replace(position, 0, text, Shift(StartOf(parent), position, 0, n), position);
    else
        Replace(position, 0, text, position, -1);
    return true;
}

bool Markup::AddElement(const char16_t* name, const char16_t* text)
{
    if (!name || !*name)
        return false;
    int32 at;
    if (m_Current)
        at = m_Elements[m_Current].m_Following;
    else if (m_Count > 1 && m_Elements[0].m_FirstChild)
        at = m_Elements[m_Elements[0].m_FirstChild].m_StartTag;
    else
        at = int32(m_Text.GetLength());
    return InsertNew(0, at, BuildElement(name, text), false);
}

bool Markup::AddChildElement(const char16_t* name, const char16_t* text)
{
    if (!m_Current || !name || !*name)
        return false;
    OpenEmptyParent(m_Current);
    int32 at;
    if (m_Child) {
        at = m_Elements[m_Child].m_Following;
    } else {
        int32 last = m_Elements[m_Current].m_FirstChild;
        while (last && m_Elements[last].m_NextSibling)
            last = m_Elements[last].m_NextSibling;
        at = last ? m_Elements[last].m_Following : m_Elements[m_Current].m_EndTag;
    }
    return InsertNew(m_Current, at, BuildElement(name, text), true);
}

bool Markup::InsertChildElement(const char16_t* name, const char16_t* text)
{
    if (!m_Current || !name || !*name)
        return false;
    OpenEmptyParent(m_Current);
    const int32 first = m_Elements[m_Current].m_FirstChild;
    const int32 at = m_Child ? m_Elements[m_Child].m_StartTag
                             : first ? m_Elements[first].m_StartTag : m_Elements[m_Current].m_EndTag;
    return InsertNew(m_Current, at, BuildElement(name, text), true);
}

bool Markup::InsertDocument(const char16_t* text, bool after)
{
    if (!m_Current || !text)
        return false;
    // A leading processing instruction ("<?xml ... ?>") is left out.
    if (text[0] == u'<' && text[1] == u'?') {
        const char16_t* p = text + 2;
        while (*p && !(p[0] == u'?' && p[1] == u'>'))
            ++p;
        if (*p) {
            p += 2;
            while (*p && *p != u'<')
                ++p;
            text = p;
        }
    }
    OpenEmptyParent(m_Current);
    int32 at;
    const int32 first = m_Elements[m_Current].m_FirstChild;
    if (after) {
        int32 last = first;
        while (last && m_Elements[last].m_NextSibling)
            last = m_Elements[last].m_NextSibling;
        at = m_Child ? m_Elements[m_Child].m_Following : last ? m_Elements[last].m_Following : m_Elements[m_Current].m_EndTag;
    } else {
        at = m_Child ? m_Elements[m_Child].m_StartTag : first ? m_Elements[first].m_StartTag : m_Elements[m_Current].m_EndTag;
    }
    int32 start = -1;
    for (int32 i = 0; text[i]; ++i)
        if (text[i] == u'<') {
            start = i;
            break;
        }
    InsertNew(m_Current, at, Wide(text), true);
    m_Child = start >= 0 ? RecordAt(at + start) : 0;
    return m_Child != 0;
}

bool Markup::AddChildDocument(const char16_t* text)
{
    return InsertDocument(text, true);
}

bool Markup::InsertChildDocument(const char16_t* text)
{
    return InsertDocument(text, false);
}

bool Markup::SetElementText(int32 element, const char16_t* text)
{
    const MarkupElement* e = GetElement(element);
    if (!e || element == 0 || e->m_FirstChild)
        return false;
    PivraWideString replacement(m_Allocator);
    int32 start;
    int32 length;
    if (IsEmptyElement(element)) {
        start = e->m_EndTag;
        length = 2;
        replacement.Append(u">");
        replacement.Append(Escape(text, false));
        replacement.Append(u"</");
        replacement.Append(GetElementName(element));
        replacement.Append(u">");
    } else {
        start = e->m_StartTagEnd + 1;
        length = e->m_EndTag - start;
        replacement = Escape(text, false);
    }
    const int32 n = int32(replacement.GetLength());
    Replace(start, length, replacement, Shift(StartOf(m_Current), start, length, n),
            Shift(StartOf(m_Child), start, length, n));
    return true;
}

bool Markup::RemoveElement()
{
    if (!m_Current)
        return false;
    const MarkupElement e = m_Elements[m_Current];
    int32 previous = 0;
    const int32 first = e.m_Parent ? m_Elements[e.m_Parent].m_FirstChild : m_Elements[0].m_FirstChild;
    for (int32 i = first; i && i != m_Current; i = m_Elements[i].m_NextSibling)
        previous = i;
    const int32 length = e.m_Following - e.m_StartTag;
    Replace(e.m_StartTag, length, PivraWideString(m_Allocator), StartOf(previous), -1);
    return true;
}

bool Markup::RemoveChildElement()
{
    if (!m_Current || !m_Child)
        return false;
    const MarkupElement e = m_Elements[m_Child];
    int32 previous = 0;
    for (int32 i = m_Elements[m_Current].m_FirstChild; i && i != m_Child; i = m_Elements[i].m_NextSibling)
        previous = i;
    const int32 length = e.m_Following - e.m_StartTag;
    Replace(e.m_StartTag, length, PivraWideString(m_Allocator), Shift(StartOf(m_Current), e.m_StartTag, length, 0),
            StartOf(previous));
    return true;
}

bool Markup::AddDeclaration()
{
    static const char16_t kDeclaration[] = u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
    const int32 at = m_Current ? m_Elements[m_Current].m_Following : 0;
    const int32 n = int32(Length(kDeclaration));
    Replace(at, 0, Wide(kDeclaration), Shift(StartOf(m_Current), at, 0, n), Shift(StartOf(m_Child), at, 0, n));
    return true;
}

PivraString Markup::DumpIndex(bool toDebugOutput)
{
    PivraString out;
    const char16_t* text = GetText();
    const int32 length = int32(m_Text.GetLength());
    auto at = [&](int32 position) -> char {
        return position >= 0 && position < length ? char(text[position] & 0xFF) : '!';
    };
    for (uint32 i = 1; i < m_Count; ++i) {
        const MarkupElement& e = m_Elements[i];
        const bool unsafe = e.m_StartTag < 0 || e.m_Following > length;
        PivraString name;
        char check[8] = {};
        if (unsafe) {
            name = "UNSAFE";
        } else {
            CopyWideToNarrow(name, GetElementName(int32(i)).Data() ? GetElementName(int32(i)).Data() : u"");
            const char four[5] = {at(e.m_StartTag), at(e.m_StartTagEnd), at(e.m_EndTag), at(e.m_EndTagEnd), 0};
            if (std::strcmp(four, "<>/>") == 0 || std::strcmp(four, "<><>") == 0) {
                std::memcpy(check, "valid", 6);
            } else {
                std::memcpy(check, four, 4);
                check[4] = at(e.m_Following);
            }
        }
        char line[256];
        PrintText(line, sizeof(line), "Index %i %.32s\t%i %i %i %i %i [%s] p=%i n=%i c=%i\n", int32(i), name.CStr(),
                  e.m_StartTag, e.m_StartTagEnd, e.m_EndTag, e.m_EndTagEnd, e.m_Following, check, e.m_Parent,
                  e.m_NextSibling, e.m_FirstChild);
        out.Append(line);
        if (toDebugOutput)
            DebugOutput(kChannelPlain, line);
    }
    return out;
}

// --- cursors ------------------------------------------------------------------------

bool MarkupCursor::NextSibling()
{
    const MarkupElement* e = Record(m_Element);
    if (!e || m_Element == 0 || !e->m_NextSibling)
        return false;
    m_Element = e->m_NextSibling;
    return true;
}

bool MarkupCursor::PreviousSibling()
{
    const MarkupElement* e = Record(m_Element);
    if (!e || m_Element == 0)
        return false;
    for (int32 i = m_Element - 1; i >= 1; --i)
        if (Record(i)->m_Parent == e->m_Parent) {
            m_Element = i;
            return true;
        }
    return false;
}

bool MarkupCursor::Parent()
{
    const MarkupElement* e = Record(m_Element);
    if (!e || e->m_Parent <= 0)
        return false;
    m_Element = e->m_Parent;
    return true;
}

bool MarkupCursor::Next()
{
    const MarkupElement* e = Record(m_Element);
    if (!e || m_Element == 0)
        return false;
    if (e->m_FirstChild) {
        m_Element = e->m_FirstChild;
        return true;
    }
    for (int32 at = m_Element; at > 0; at = Record(at)->m_Parent)
        if (Record(at)->m_NextSibling) {
            m_Element = Record(at)->m_NextSibling;
            return true;
        }
    return false;
}

bool MarkupCursor::Previous()
{
    if (!IsValid())
        return false;
    if (!PreviousSibling())
        return Parent();
    // The last element inside the previous sibling.
    for (;;) {
        int32 child = Record(m_Element)->m_FirstChild;
        if (!child)
            return true;
        while (Record(child)->m_NextSibling)
            child = Record(child)->m_NextSibling;
        m_Element = child;
    }
}

int32 MarkupWalker::DepthOf(int32 element) const
{
    int32 depth = 0;
    for (const MarkupElement* e = Record(element); e && e->m_Parent > 0; e = Record(e->m_Parent))
        ++depth;
    return depth;
}

bool MarkupWalker::Next()
{
    const int32 before = DepthOf(m_Element);
    if (!MarkupCursor::Next())
        return false;
    m_Depth += DepthOf(m_Element) - before;
    return true;
}

bool MarkupWalker::Previous()
{
    const int32 before = DepthOf(m_Element);
    if (!MarkupCursor::Previous())
        return false;
    m_Depth += DepthOf(m_Element) - before;
    return true;
}

bool MarkupWalker::Leave()
{
    if (!Parent())
        return false;
    --m_Depth;
    return true;
}

} // namespace Pivra
