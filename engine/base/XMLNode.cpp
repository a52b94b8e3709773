/*
 * Reads and extends a tree node that borrows its name and value. A value size of -1 marks text and
 * other sizes mark raw bytes; the text getters and the emptiness test branch on that. Lookup and
 * iteration walk m_pChildren up to m_ChildCount, whether the array is a reader's or the node's
 * own, and AddChild switches from the first to the second.
 */
#include "engine/base/XMLNode.h"

#include "engine/base/ZQString.h"

#include <cstdio>
#include <cstring>

const char* const g_XMLBinaryDataText = "(Binary Data)";

CZQString CXMLNode::GetName() const
{
    return CZQString(m_pName);
}

CZQString CXMLNode::GetText() const
{
    if (m_ValueSize == -1) {
        return CZQString(static_cast<const char*>(m_pValue));
    }
    // The longest result is 13 + 1 + 11 + 6 = 31 characters, so 64 bytes hold any int32 size.
    char text[64];
    std::snprintf(text, sizeof(text), "%s %d Bytes", g_XMLBinaryDataText, m_ValueSize);
    return CZQString(text);
}

const char* CXMLNode::GetValueText() const
{
    if (m_ValueSize == -1) {
        return static_cast<const char*>(m_pValue);
    }
    return g_XMLBinaryDataText;
}

bool CXMLNode::HasEmptyValue() const
{
    if (m_pValue == nullptr) {
        return true;
    }
    if (m_ValueSize == -1) {
        return *static_cast<const char*>(m_pValue) == '\0';
    }
    return m_ValueSize < 1;
}

void CXMLNode::AddChild(CXMLNode* child)
{
    if (!m_pOwnChildren)
        m_pOwnChildren = std::make_unique<std::vector<CXMLNode*>>();
    std::vector<CXMLNode*>& own = *m_pOwnChildren;
    if (m_pChildren != own.data()) {
        // Children given by a reader become the node's own first.
        own.assign(m_pChildren, m_pChildren + m_ChildCount);
    }
    own.push_back(child);
    // push_back may have moved the array, so the pointer is taken again after each addition.
    m_pChildren = own.data();
    m_ChildCount = static_cast<int32>(own.size());
}

CXMLNode* CXMLNode::GetChildAt(int32 index) const
{
    if (index < 0 || index >= GetChildCount()) {
        return nullptr;
    }
    return m_pChildren[index];
}

namespace {

// strcmp's answer to equality, inline: sibling names are short and most
// differ a few characters in, where the library call costs more than the
// comparison.
bool SameName(const char* a, const char* b)
{
    while (*a == *b) {
        if (*a == '\0')
            return true;
        ++a;
        ++b;
    }
    return false;
}

} // namespace

bool CXMLNode::FindChild(const char* name, CXMLNode*& child) const
{
    if (name == nullptr) {
        return false;
    }
    for (int32 i = 0; i < m_ChildCount; ++i) {
        CXMLNode* node = m_pChildren[i];
        // A node without a name (an unknown binary tag id) matches nothing.
        if (node->m_pName != nullptr && SameName(node->m_pName, name)) {
            child = node;
            return true;
        }
    }
    return false;
}

bool CXMLNode::FindChild(const CZQString& name, CXMLNode*& child) const
{
    return FindChild(name.GetString(), child);
}

CXMLNode* CXMLNode::FindChild(const char* name) const
{
    CXMLNode* child = nullptr;
    // The result can be ignored: a miss leaves child at the null set above.
    FindChild(name, child);
    return child;
}

CXMLNode* CXMLNode::GetNextChild(int32& position) const
{
    const int32 count = GetChildCount();
    // Start with position 1. With three children the positions run 1, 2, 3, 0, so the 0 that
    // follows the last child ends the loop.
    if (position <= 0 || position > count) {
        position = 0;
        return nullptr;
    }
    CXMLNode* child = m_pChildren[position - 1];
    position = position == count ? 0 : position + 1;
    return child;
}
