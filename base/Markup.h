#pragma once
// An XML document kept as its UTF-16 text with an index of element
// positions; reading walks the index with a cursor, writing edits the text
// in place and the positions follow.
#include "base/String.h"

namespace Pivra {

class Allocator;

struct MarkupElement {
    int32 m_StartTag;      // its '<'
    int32 m_StartTagEnd;   // its '>'
    int32 m_EndTag;        // the end tag's '<'; for "/>" the '/'
    int32 m_EndTagEnd;     // the end tag's '>'; for "/>" the start tag's '>'
    int32 m_Following;     // the next '<' after the element, or the text length
    int32 m_Parent;
    int32 m_FirstChild;
    int32 m_NextSibling;
};

class Markup {
public:
    explicit Markup(Allocator* allocator = nullptr);
    Markup(const char16_t* text, Allocator* allocator = nullptr);
    Markup(const Markup& other);
    Markup& operator=(const Markup& other);
    ~Markup();

    // True when a root element was found; the cursor is reset in every case.
    bool Parse(const char16_t* text);

    bool FindNextElement(const char16_t* name = nullptr);
    bool FindChildElement(const char16_t* name = nullptr);
    bool EnterElement();
    bool LeaveElement();
    void ResetCursor();

    PivraWideString GetElementName(int32 element);
    bool GetElementRange(int32* start, int32* end);
    PivraWideString GetElementText(int32 element);
    PivraWideString GetAttribute(int32 element, const char16_t* name);
    PivraWideString GetAttributeName(uint32 index);

    bool AddAttribute(int32 element, const char16_t* name, const char16_t* value);
    bool SetAttribute(int32 element, const char16_t* name, const char16_t* value);
    bool AddAttribute(int32 element, const char16_t* name, int32 value);
    bool SetAttribute(int32 element, const char16_t* name, int32 value);
    bool AddElementAttribute(const char16_t* name, const char16_t* value) { return AddAttribute(m_Current, name, value); }
    bool SetElementAttribute(const char16_t* name, const char16_t* value) { return SetAttribute(m_Current, name, value); }
    bool AddChildAttribute(const char16_t* name, const char16_t* value) { return AddAttribute(m_Child, name, value); }
    bool SetChildAttribute(const char16_t* name, const char16_t* value) { return SetAttribute(m_Child, name, value); }

    bool AddElement(const char16_t* name, const char16_t* text = nullptr);
    bool AddChildElement(const char16_t* name, const char16_t* text = nullptr);
    bool InsertChildElement(const char16_t* name, const char16_t* text = nullptr);
    bool AddChildDocument(const char16_t* text);
    bool InsertChildDocument(const char16_t* text);
    bool SetElementText(int32 element, const char16_t* text);
    bool RemoveElement();
    bool RemoveChildElement();
    bool AddDeclaration();

    // One line per record (see the format in the source); also sent to the debug output when asked.
    PivraString DumpIndex(bool toDebugOutput = false);

    int32 GetCurrentElement() const { return m_Current; }
    int32 GetCurrentChild() const { return m_Child; }
    int32 GetDepth() const { return m_Depth; }
    uint32 GetElementCount() const { return m_Count; }
    const MarkupElement* GetElement(int32 index) const;
    const char16_t* GetText() const;
    uint32 GetTextLength() const { return m_Text.GetLength(); }

    // Entities and escaping of the five standard entities.
    static PivraWideString Decode(const char16_t* text, uint32 length);
    static PivraWideString Escape(const char16_t* text, bool attribute);

private:
    struct Token {
        int32 m_First = 0;
        int32 m_Last = -1;
        bool m_Quoted = false;
        int32 m_Next = 0;
    };
    bool NextToken(Token& token) const;
    bool TokenIs(const Token& token, const char16_t* text) const;
    bool TokenIs(const Token& token, char16_t c) const { return TokenIs(token, &c, 1); }
    bool TokenIs(const Token& token, const char16_t* text, uint32 length) const;
    int32 FindChar(char16_t c, int32 from) const;
    int32 ParseElement(int32 parent, int32& position);
    int32 NewRecord();
    bool Reserve(uint32 count);
    void Index();
    // Replaces a range of the text and indexes it again; the cursor follows the starts given.
    void Replace(int32 start, int32 length, const PivraWideString& text, int32 currentStart, int32 childStart);
    int32 RecordAt(int32 startTag) const;
    int32 StartOf(int32 element) const { return element > 0 && uint32(element) < m_Count ? m_Elements[element].m_StartTag : -1; }
    bool IsEmptyElement(int32 element) const;
    bool FindAttribute(int32 element, const char16_t* name, Token& value) const;
    bool InsertNew(int32 parent, int32 position, const PivraWideString& text, bool asChild);
    int32 OpenEmptyParent(int32 parent);
    bool InsertDocument(const char16_t* text, bool after);

    Allocator* m_Allocator;
    PivraWideString m_Text;
    MarkupElement* m_Elements = nullptr;
    uint32 m_Capacity = 0;
    uint32 m_Count = 0;
    int32 m_Depth = 0;
    int32 m_Current = 0;
    int32 m_Child = 0;
    // How the last element parse ended.
    enum class ParseStatus { Element, EndOfParent, NoMore, Failed };
    ParseStatus m_Status = ParseStatus::NoMore;
};

// A position in a document with its own reads and attribute writes.
class MarkupCursor {
public:
    MarkupCursor(Markup* document, int32 element) : m_Document(document), m_Element(element) {}
    int32 GetElement() const { return m_Element; }
    bool IsValid() const { return m_Element > 0 && uint32(m_Element) < m_Document->GetElementCount(); }
    PivraWideString GetName() { return m_Document->GetElementName(m_Element); }
    PivraWideString GetText() { return m_Document->GetElementText(m_Element); }
    PivraWideString GetAttribute(const char16_t* name) { return m_Document->GetAttribute(m_Element, name); }
    bool SetAttribute(const char16_t* name, const char16_t* value) { return m_Document->SetAttribute(m_Element, name, value); }
    bool AddAttribute(const char16_t* name, const char16_t* value) { return m_Document->AddAttribute(m_Element, name, value); }
    bool NextSibling();
    // The closest earlier record with the same parent.
    bool PreviousSibling();
    bool Parent();
    // Depth first: the first child, else the next sibling of this or an ancestor.
    virtual bool Next();
    virtual bool Previous();
    virtual ~MarkupCursor() = default;

protected:
    const MarkupElement* Record(int32 index) const { return m_Document->GetElement(index); }
    Markup* m_Document;
    int32 m_Element;
};

// A cursor that counts how deep it stands below where it started.
class MarkupWalker : public MarkupCursor {
public:
    using MarkupCursor::MarkupCursor;
    bool Next() override;
    bool Previous() override;
    bool Leave();
    int32 GetDepth() const { return m_Depth; }

private:
    int32 DepthOf(int32 element) const;
    int32 m_Depth = 0;
};

} // namespace Pivra
