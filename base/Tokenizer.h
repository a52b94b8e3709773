#pragma once
// Splits a text at delimiter strings. Delimiters of a second group (such as
// quotes) open and close a group in which only they are looked for.
#include "base/Containers.h"
#include "base/String.h"

namespace Pivra {

class Tokenizer {
public:
    // length -1: NUL-terminated; delimiters: a null-terminated list.
    Tokenizer(const char* text, int32 length, const char* const* delimiters, bool skipBlanks,
              Allocator* allocator = nullptr);
    // Every character of delimiterCharacters is a delimiter; blanks are kept.
    Tokenizer(const char* text, const char* delimiterCharacters, Allocator* allocator = nullptr);
    ~Tokenizer();
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    bool SetText(const char* text, int32 length);
    void SetDelimiters(const char* const* delimiters, bool secondGroup);
    // The next token, or null at the end of the text.
    char* NextToken();
    // The first following token equal to name.
    char* FindToken(const char* name, bool caseSensitive);

    uint32 GetDelimiterCount() const { return m_Delimiters.GetSize(); }
    int32 GetGroupStart() const { return m_GroupStart; }

private:
    // The first delimiter from index on whose text stands at p; -1 when none.
    int32 MatchDelimiter(const char* p, uint32 from);
    void FreeText();
    bool IsBlank(char c) const { return m_SkipBlanks && (c == ' ' || c == '\t'); }

    Allocator* m_Allocator;
    Vector<PivraString> m_Delimiters;
    char* m_Text = nullptr;
    char* m_End = nullptr;
    char* m_Cursor = nullptr;
    uint8 m_OwnsText = 0;
    uint8 m_SkipBlanks = 0;
    int32 m_GroupStart = -1;
    uint8 m_InGroup = 0;
};

} // namespace Pivra
