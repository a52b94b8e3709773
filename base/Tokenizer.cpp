/*
 * Cuts a private copy of a text into tokens in place: NextToken() writes a NUL over the first byte
 * of a delimiter and returns a pointer into the copy, so no token is allocated. SetText() makes
 * that copy and sets the cursor to its start, SetDelimiters() fills the list MatchDelimiter()
 * searches, and FindToken() walks on with NextToken(). They share one forward cursor, so a
 * consumed token is not seen again until SetText() runs, which also frees the memory earlier
 * tokens point into.
 */
#include "base/Tokenizer.h"

#include "base/MemoryInterface.h"
#include "base/Text.h"

#include <cstring>

namespace Pivra {

Tokenizer::Tokenizer(const char* text, int32 length, const char* const* delimiters, bool skipBlanks,
                     Allocator* allocator)
    : m_Allocator(allocator ? allocator : GetDefaultAllocator()), m_SkipBlanks(skipBlanks ? 1 : 0)
{
    SetText(text, length);
    SetDelimiters(delimiters, false);
}

Tokenizer::Tokenizer(const char* text, const char* delimiterCharacters, Allocator* allocator)
    : m_Allocator(allocator ? allocator : GetDefaultAllocator())
{
    SetText(text, -1);
    for (const char* c = delimiterCharacters; c && *c; ++c)
        m_Delimiters.PushBack(PivraString(*c));
}

Tokenizer::~Tokenizer()
{
    FreeText();
}

void Tokenizer::FreeText()
{
    if (m_OwnsText && m_Text)
        PivraFree(m_Text);
    m_Text = m_End = m_Cursor = nullptr;
    m_OwnsText = 0;
}

bool Tokenizer::SetText(const char* text, int32 length)
{
    // The old buffer goes first, so with a null text or a failed allocation the cursor stays null
    // and NextToken() returns null. The delimiters are kept.
    FreeText();
    m_InGroup = 0;
    if (!text)
        return false;
    const size_t size = length < 0 ? std::strlen(text) : size_t(length);
    m_Text = static_cast<char*>(PivraAlloc(size + 1, m_Allocator));
    if (!m_Text)
        return false;
    std::memcpy(m_Text, text, size);
    m_Text[size] = '\0';
    m_End = m_Text + size;
    m_Cursor = m_Text;
    m_OwnsText = 1;
    return true;
}

void Tokenizer::SetDelimiters(const char* const* delimiters, bool secondGroup)
{
    if (!secondGroup) {
        m_Delimiters.Clear();
        m_GroupStart = -1;
    } else {
        if (m_GroupStart >= 0)
            m_Delimiters.Erase(uint32(m_GroupStart), uint32(m_GroupStart));
        m_GroupStart = int32(m_Delimiters.GetSize());
    }
    for (; delimiters && *delimiters; ++delimiters)
        m_Delimiters.PushBack(PivraString(*delimiters));
}

int32 Tokenizer::MatchDelimiter(const char* p, uint32 from)
{
    const size_t left = size_t(m_End - p);
    for (uint32 i = from; i < m_Delimiters.GetSize(); ++i) {
        const uint32 length = m_Delimiters[i].GetLength();
        // List order decides, not length: with "=" ahead of "==", the shorter one wins. An empty
        // delimiter is passed over, as it would match everywhere without moving the cursor.
        if (length && length <= left && std::memcmp(p, m_Delimiters[i].Data(), length) == 0)
            return int32(i);
    }
    return -1;
}

char* Tokenizer::NextToken()
{
    if (!m_Cursor || m_Cursor >= m_End)
        return nullptr;
    char* token = m_Cursor;
    char* p = m_Cursor;
    while (p < m_End && IsBlank(*p))
        ++p;
    const uint32 from = m_InGroup && m_GroupStart >= 0 ? uint32(m_GroupStart) : 0;
    int32 found;
    while ((found = MatchDelimiter(p, from)) < 0) {
        if (++p >= m_End) {
            // The last token needs no cut: SetText() put a NUL at m_End.
            m_Cursor = m_End;
            return token;
        }
    }
    const bool secondGroup = m_GroupStart >= 0 && found >= m_GroupStart;
    if (secondGroup)
        m_InGroup = !m_InGroup;
    // Consecutive ordinary delimiters are cut together: no empty tokens.
    for (int32 current = found;;) {
        *p = '\0';
        // With "," as the delimiter, "a,,b" gives "a" with both commas cut, then "b", then null.
        p += m_Delimiters[uint32(current)].GetLength();
        while (p < m_End && IsBlank(*p))
            ++p;
        if (p >= m_End || secondGroup)
            break;
        const int32 next = MatchDelimiter(p, 0);
        if (next < 0)
            break;
        if (m_GroupStart >= 0 && next >= m_GroupStart) {
            m_InGroup = 1;
            break;
        }
        current = next;
    }
    m_Cursor = p;
    return token;
}

char* Tokenizer::FindToken(const char* name, bool caseSensitive)
{
    if (m_Delimiters.GetSize() == 0 || !name)
        return nullptr;
    // Tokens that differ are consumed, so a failed search leaves the cursor at the end.
    while (char* token = NextToken())
        if ((caseSensitive ? CompareText(token, name) : CompareTextNoCase(token, name)) == 0)
            return token;
    return nullptr;
}

} // namespace Pivra
