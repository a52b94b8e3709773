/*
 * Reads an XML-like file into a tree of named nodes and looks values up in it. The constructor
 * hangs a file node under the document's root; Load then fills it token by token, moving a
 * current-node pointer down on a start tag and back up on an end tag. FindChild and GetInt read
 * the resulting tree.
 */
#include "Game/ConfigDoc.h"

#include "engine/base/XMLTokenReader.h"
#include "engine/files/EngineFile.h"

#include <cstdlib>
#include <cstring>

template <class TString>
CXMLExtNode<TString>* CXMLExtNode<TString>::FindChild(const char* name) const
{
    for (const auto& child : m_Children)
        if (std::strcmp(child->m_Name.GetString(), name) == 0)
            return child.get();
    return nullptr;
}

template <class TString>
CXMLExtNode<TString>* CXMLExtNode<TString>::AddChild(const TString& name)
{
    // Children are held by pointer, so node addresses handed out earlier stay valid when the
    // vector grows. Names may repeat; FindChild returns the first one added.
    m_Children.push_back(std::make_unique<CXMLExtNode>(name, this));
    return m_Children.back().get();
}

template class CXMLExtNode<CZQString>;

CConfigDocTemplate<CZQString>::CConfigDocTemplate(const char* path, CConfigDoc* document)
    : m_Document(document), m_OwnsDocument(document == nullptr)
{
    if (!m_Document)
        m_Document = new CConfigDoc();
    // Must come before Load, which starts at this node. In a document passed in by the caller, the
    // node outlives this handle.
    m_FileNode = m_Document->GetRoot().AddChild(CZQString(path ? path : ""));
    m_Loaded = path && Load(path);
}

CConfigDocTemplate<CZQString>::~CConfigDocTemplate()
{
    if (m_OwnsDocument)
        delete m_Document;
}

bool CConfigDocTemplate<CZQString>::Load(const char* path)
{
    CEngineFile file;
    if (!file.OpenA(path, ENGINEFILE_READ))
        return false;
    CXMLTokenReader reader;
    reader.Reset(&file);
    Node* current = m_FileNode;
    bool ok = true;
    int32 length = 0;
    bool isTag = false;
    while (const char* token = reader.NextToken(length, isTag)) {
        if (!isTag) {
            if (length == -1)
                current->m_Value = CZQString(token);
            continue;
        }
        if (length > 4 && std::strncmp(token, "!--", 3) == 0)
            continue;
        // The tags a, b, /b, /a move the current node from the file node to a, b, a and back to
        // the file node. One more end tag there fails the load, though nodes already added stay in
        // the tree.
        if (token[0] == '/' || length == -1) {
            // An end tag closes the current element, whatever its name.
            if (!current->GetParent() || current == m_FileNode) {
                ok = false;
                break;
            }
            current = current->GetParent();
            continue;
        }
        if (token[0] == '?' || token[0] == '!')
            continue;
        current = current->AddChild(CZQString(token));
    }
    file.Close();
    return ok;
}

int32 CConfigDocTemplate<CZQString>::GetInt(const Node* node, const char* child)
{
    const Node* found = node ? node->FindChild(child) : nullptr;
    // By atol's rules "12x" gives 12 and "x" gives 0.
    return found && !found->m_Value.IsEmpty() ? static_cast<int32>(std::atol(found->m_Value.GetString())) : 0;
}
