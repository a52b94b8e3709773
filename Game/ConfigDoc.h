#pragma once
// Configuration documents: an in-memory tree of named nodes read from an
// XML-like text file (a node has a name, one text value and its children).
//
// TODO: least form for the touring company's pattern files: one file is
// loaded into its own document and walked; the node and link pools, the
// document's cache of loaded files under its root, the normalised file
// names, comments, UTF-16 and encrypted files and the slash-path lookups
// with "." and ".." come with the configuration documents' own issue.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <memory>
#include <vector>

template <class TString>
class CXMLExtNode {
public:
    explicit CXMLExtNode(const TString& name, CXMLExtNode* parent = nullptr) : m_Name(name), m_Parent(parent) {}

    // The first child of that name (case-sensitive), or null.
    CXMLExtNode* FindChild(const char* name) const;
    CXMLExtNode* AddChild(const TString& name);
    CXMLExtNode* GetParent() const { return m_Parent; }
    const std::vector<std::unique_ptr<CXMLExtNode>>& GetChildren() const { return m_Children; }

    TString m_Name;
    TString m_Value;

private:
    CXMLExtNode* m_Parent;
    std::vector<std::unique_ptr<CXMLExtNode>> m_Children;
};

class CConfigDoc {
public:
    CXMLExtNode<CZQString>& GetRoot() { return m_Root; }

private:
    CXMLExtNode<CZQString> m_Root {CZQString("Root")};
};

template <class TString>
class CConfigDocTemplate;

// The handle that loads one file into a document and walks it.
template <>
class CConfigDocTemplate<CZQString> {
public:
    using Node = CXMLExtNode<CZQString>;

    // Binds the document (or makes and owns one) and loads the file; a file
    // that cannot be read leaves an empty file node.
    CConfigDocTemplate(const char* path, CConfigDoc* document);
    CConfigDocTemplate(const CConfigDocTemplate&) = delete;
    CConfigDocTemplate& operator=(const CConfigDocTemplate&) = delete;
    virtual ~CConfigDocTemplate();

    // Whether the file was read.
    bool IsLoaded() const { return m_Loaded; }
    // The node of the file: its children are the file's top-level elements.
    Node* GetFileNode() const { return m_FileNode; }
    // A top-level element of the file by name, or null.
    Node* FindNode(const char* name) const { return m_FileNode ? m_FileNode->FindChild(name) : nullptr; }
    // The value of the node's child converted with atol's rules; 0 when the
    // child is missing or empty.
    static int32 GetInt(const Node* node, const char* child);

private:
    bool Load(const char* path);

    CConfigDoc* m_Document = nullptr;
    bool m_OwnsDocument = false;
    Node* m_FileNode = nullptr;
    bool m_Loaded = false;
};
