#pragma once
// Configuration documents: the text files of the GUI (definition files,
// sequence files, icon maps) as one tree of named nodes with texts. This is
// deliberately not an XML parser: tags have no attributes, a closing tag's
// name is not compared, a text keeps its trailing blanks and line ends, "!--"
// tags are comment nodes that no lookup finds, a tag ending in "/" is an
// empty node, "CDATA[" starts a counted raw block, and a file may hold
// several top-level nodes. Each loaded file is one node below the document's
// root, named by its upper-cased path with "/" separators.
//
// Files come from the game folder, archives and user content: a damaged file
// ends its read cleanly, nesting deeper than kMaxDepth fails the read, and a
// path segment longer than 255 characters finds nothing.
//
// The 16-bit form (CConfigDocTemplateW) shares this implementation: it reads
// every file as UTF-16LE code units, keeps names and texts as UTF-8 inside
// the nodes, and writes UTF-16LE with the byte-order mark through the
// settings-driven writer (two spaces per level, empty leaves self-closing).

#include "engine/base/ZQString.h"
#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct SConfigDocShared;

// One node of a document. Both forms share the node type: the 16-bit form
// keeps its names and texts as UTF-8. Nodes and the entries of their child
// lists come from the document's pools and go back there when removed; the
// pools' blocks are freed only with the document.
class CXMLExtNode
{
public:
    // One entry of a child list; children keep their insertion order.
    struct EXTLISTNODE {
        CXMLExtNode* m_Node = nullptr;
        EXTLISTNODE* m_Next = nullptr;
    };

    // Pools make their nodes in blocks; a node is named when taken.
    CXMLExtNode() = default;
    virtual ~CXMLExtNode() = default;
    CXMLExtNode(const CXMLExtNode&) = delete;
    CXMLExtNode& operator=(const CXMLExtNode&) = delete;

    const std::string& GetName() const { return m_Name; }
    // The text as stored ("<" and ">" escaped); a raw block's bytes.
    const std::string& GetText() const { return m_Text; }
    void SetRawText(const std::string& text, bool rawBlock = false)
    {
        m_Text = text;
        m_RawBlock = rawBlock;
    }
    void SetComment(bool comment) { m_Comment = comment; }
    bool IsComment() const { return m_Comment; }
    bool IsRawBlock() const { return m_RawBlock; }
    CXMLExtNode* GetParent() const { return m_Parent; }
    int32 GetChildCount() const { return m_ChildCount; }
    // Walks the list; a walk in order costs one step a child.
    CXMLExtNode* GetChild(int32 index) const;
    CXMLExtNode* GetFirstChild() const { return m_FirstChild != nullptr ? m_FirstChild->m_Node : nullptr; }
    // The index-th child of that name, comments never; null when absent.
    CXMLExtNode* FindChild(const std::string& name, int32 index = 0) const;
    // The next child of that name after the last hit, wrapping round, the
    // last hit itself tried last; a hit becomes the new start. Repeated
    // searches of a shared name return its siblings in turn.
    CXMLExtNode* SearchChild(const std::string& name) const;
    CXMLExtNode* GetNextSibling() const;
    // A node of that name from the pool as the last child.
    CXMLExtNode* AddChild(const std::string& name);
    // Appends a node that has no parent (an entry from the pool).
    void AddChild(CXMLExtNode* node);
    // Every child back to the pools, with its own children.
    virtual void ClearChildren();
    void RemoveChildren() { ClearChildren(); }
    // Takes the child out of the list and back to the pool; false when it is not one.
    bool RemoveChild(const CXMLExtNode* child) { return RemoveChild(child, false); }
    // As above; with keepChildren the child's own children take its place.
    bool RemoveChild(const CXMLExtNode* child, bool keepChildren);
    int32 GetDepth() const;

private:
    friend class CConfigDocTemplate;
    friend class CConfigDoc;
    // Named, emptied and bound to the document's pools.
    void Init(SConfigDocShared* shared, const std::string& name);
    // Clears the node and returns it to its pool.
    void Release();
    void ResetWalk() const
    {
        m_WalkIndex = -1;
        m_WalkEntry = nullptr;
    }

    bool m_Comment = false;
    EXTLISTNODE* m_FirstChild = nullptr;
    EXTLISTNODE* m_LastChild = nullptr;
    // The entry of SearchChild's last hit; null for none. Removals reset it,
    // appends keep it.
    mutable EXTLISTNODE* m_SearchCursor = nullptr;
    CXMLExtNode* m_Parent = nullptr;
    SConfigDocShared* m_Shared = nullptr;
    std::string m_Name;
    std::string m_Text;
    bool m_RawBlock = false;
    int32 m_ChildCount = 0;
    // GetChild's last step, so that a walk by index goes on from there.
    mutable int32 m_WalkIndex = -1;
    mutable EXTLISTNODE* m_WalkEntry = nullptr;
};
using CConfigNode = CXMLExtNode;

// How the writer lays out a tree.
struct SConfigWriterSettings {
    bool m_ShortEndTags = false;
    bool m_SelfClosingEmpty = true;
    bool m_Pretty = true;
    bool m_NoIndentation = false;
};

// The writer settings and the pools of one document: nodes and list
// entries in blocks of 128.
struct SConfigDocShared {
    static constexpr uint32 kItemsPerBlock = 128;
    SConfigWriterSettings m_Settings;
    CFreeingObjectPool<CXMLExtNode> m_Nodes {kItemsPerBlock};
    CFreeingObjectPool<CXMLExtNode::EXTLISTNODE> m_Entries {kItemsPerBlock};
};

// The document: the root node, whose children are the loaded files, and the
// modified flag of every file name that a template sharing it loaded or saved.
class CConfigDoc
{
public:
    CConfigDoc() { m_Root.Init(&m_Shared, "Root"); }
    virtual ~CConfigDoc() = default;
    CConfigDoc(const CConfigDoc&) = delete;
    CConfigDoc& operator=(const CConfigDoc&) = delete;

    CConfigNode* GetRoot() { return &m_Root; }
    bool IsModified() const { return m_Modified; }
    void SetModified(bool modified) { m_Modified = modified; }
    // 0 for a name never recorded.
    int32 GetFileModified(const std::string& fileName) const;
    void SetFileModified(const std::string& fileName, int32 modified) { m_FileMap[fileName] = modified; }
    SConfigWriterSettings& GetWriterSettings() { return m_Shared.m_Settings; }
    const SConfigDocShared& GetShared() const { return m_Shared; }

private:
    // A template takes its unnamed top node from the pools.
    friend class CConfigDocTemplate;
    // The pools outlive every node they handed out, the root's list included.
    SConfigDocShared m_Shared;
    CConfigNode m_Root;
    bool m_Modified = false;
    std::map<std::string, int32> m_FileMap;
};
using ConfigXMLDocument = CConfigDoc;

// A view with a node cursor on a document.
class CConfigDocTemplate
{
public:
    static constexpr int32 kMaxDepth = 256;
    static constexpr size_t kMaxSegment = 255;
    static constexpr uint32 kMaxFileSize = 64u << 20;

    CConfigDocTemplate(const char* fileName, CConfigDoc* document);
    // With null: a document of its own, freed with the template. The top
    // and current node is a node "<unnamed>" from the document's pool.
    explicit CConfigDocTemplate(CConfigDoc* document = nullptr);
    virtual ~CConfigDocTemplate();
    CConfigDocTemplate(const CConfigDocTemplate&) = delete;
    CConfigDocTemplate& operator=(const CConfigDocTemplate&) = delete;
    CConfigDoc* GetDocument() const { return m_Document; }
    CConfigNode* GetRoot() const { return m_Document->GetRoot(); }
    const CZQString& GetFileName() const { return m_FileName; }

    // Reads the file as one file node below the root, which becomes current;
    // a file loaded before is reused unless reload is set. False when the
    // file does not open or is damaged beyond its readable part.
    bool Load(const char* path, int32 unused = 0, bool reload = false, int32 unused2 = 0);
    // The same for bytes in memory, named like a file of that path.
    bool LoadFromMemory(const char* path, const void* data, size_t size, bool reload = false);
    // The name of a file's node: "\" made "/", "/./" and doubled
    // separators collapsed, upper-cased.
    static std::string FileNodeName(const char* path);

    CConfigNode* GetCurrent() const { return m_Current; }
    void SetCurrent(CConfigNode* node) { m_Current = node != nullptr ? node : m_Document->GetRoot(); }

    // The cursor as the navigation operations move it: it may be null.
    CConfigNode* GetCurrentNode() const { return m_Current; }
    void SetCurrentNode(CConfigNode* node) { m_Current = node; }
    bool HasCurrentNode() const { return m_Current != nullptr; }
    // The node of the last loaded or saved file; before the first, a node
    // "<unnamed>" outside the document's files that SaveAs makes a file;
    // null after CloseTopNode.
    CConfigNode* GetTopNode() const { return m_Top; }
    void GoToTopNode() { m_Current = m_Top; }
    // The node's (the cursor's when null) first child, made current; null
    // without one, the cursor then stays.
    CConfigNode* GoToFirstChild(CConfigNode* node = nullptr);
    // The next sibling made current; without one the cursor becomes null.
    CConfigNode* GoToNextSibling(CConfigNode* node = nullptr);
    // The cursor's parent (null above the root).
    void GoToParent();
    // The node's name; empty without a cursor.
    std::string GetCurrentName() const;
    // The ancestor directly below the root; the top node when there is none.
    CConfigNode* GetFileNode(CConfigNode* node) const;
    // '/' for 0, ':' for 1, else ' '.
    static char GetSeparator(int32 which);
    // Detaches the template from its file; the file's node stays in the
    // document for a later Load.
    void CloseTopNode();
    // "/"-separated segments from the cursor ("." stays, ".." goes up); a
    // leading "/" starts at the cursor's file node, "//" at the root. Each
    // name goes through the node's SearchChild; an index above 0 takes the
    // last segment's index-th child of its name, counted from the first.
    CConfigNode* FindNode(const char* path, int32 index = 0) const;
    // The node's text with "&lt;" and "&gt;" turned back; empty when absent.
    CZQString GetNodeText(const char* path, int32 index = 0) const;
    // The text as a decimal number (leading digits); 0 when absent or empty.
    int32 GetNodeInt(const char* path, int32 index = 0) const;
    // atof of the stored text; 0 when absent or empty.
    float GetNodeFloat(const char* path, int32 index = 0) const;
    float GetFloat(const CConfigNode* node) const;
    // The unescaped text of the node (the cursor when null); empty without.
    std::string GetText(const CConfigNode* node = nullptr) const;
    // The next sibling, which becomes current; null after the last.
    CConfigNode* NextSibling(CConfigNode* node);

    // A child of the parent (the cursor when null), which becomes current.
    CConfigNode* AddNode(const char* name, CConfigNode* parent = nullptr);
    // A child with a text; the cursor stays.
    CConfigNode* AddKey(const char* name, const char* text, CConfigNode* parent = nullptr);
    // Stores the text with "<" and ">" escaped.
    void SetNodeText(const char* text, CConfigNode* node);
    // Stores the number as the node's decimal text; modified when it changed.
    void SetNodeInt(int32 value, CConfigNode* node);
    // The cursor's text as a decimal 64-bit number; false without a cursor.
    bool SetNodeInt64(int64 value);
    // Frees the cursor's children; false without a cursor.
    bool ClearNode();
    // A copy of the node with all its descendants as the parent's last child;
    // null without both. A parent inside the node gets the node as it was.
    CConfigNode* CopyNode(const CConfigNode* node, CConfigNode* parent);
    // Takes the node from its parent (the cursor moves to the parent when it
    // stood inside); false for the root, a node without parent or null.
    bool RemoveNode(CConfigNode* node);
    void RemoveChildren(CConfigNode* node);
    // The name of the cursor's file node; empty when the cursor is on the root.
    std::string GetDocumentFileName() const;
    // Writes the cursor's file back to its file: to the template's file name
    // when that names the same file, else to the file node's name (the file
    // layer finds an existing file in any letter case). False on failure.
    bool Save(int32 flags = 0);
    // The template's flag and the document's, recorded in the document's
    // file map under the top node's file name.
    void SetModified(bool modified = true);
    bool IsModified() const { return m_Modified; }
    // Writes the node's children as text and records the file name. The
    // version-control flag asks the file layer for check-out and add (its
    // hooks decide whether anything happens); keepPath stores the name as given.
    bool SaveNodeToFile(const char* path, CConfigNode* node, bool versionControl = false, bool keepPath = false);
    // SaveNodeToFile of the top node.
    bool SaveAs(const char* path, bool versionControl = false, bool keepPath = false);
    // The text form of the node's children as the 8-bit form writes it, laid
    // out by the settings (by default: one element a line, two spaces a level,
    // empty leaves self-closing).
    static std::string WriteNodeChildren(const CConfigNode& node,
                                         const SConfigWriterSettings& settings = SConfigWriterSettings());

    // The 16-bit form of the same: UTF-16LE units with the byte-order mark.
    static std::u16string WriteNodeChildrenWide(const CConfigNode& node, const SConfigWriterSettings& settings);

    static std::string Unescape(const std::string& text);
    static std::string Escape(const std::string& text);

protected:
    // The 16-bit form: files are UTF-16LE whether or not they carry the mark.
    void SetWideForm() { m_Wide = true; }
    bool IsWideForm() const { return m_Wide; }

private:
    CConfigNode* FileNodeOf(CConfigNode* node) const;
    // The top node made that node; a top that never became a file goes back to the pool.
    void SetTop(CConfigNode* node);
    void ReleaseDetachedTop(const CConfigNode* next);
    static CConfigNode* CopyTree(const CConfigNode& source, SConfigDocShared& pools);

    std::unique_ptr<CConfigDoc> m_OwnDocument;
    CConfigDoc* m_Document;
    CConfigNode* m_Current;
    CConfigNode* m_Top = nullptr;
    // The top is the pooled node this template took before any load.
    bool m_TopIsOwn = false;
    CZQString m_FileName;
    // The path the top node was loaded from, as given.
    std::string m_LoadedPath;
    bool m_Modified = false;
    bool m_Wide = false;
    bool m_WasUtf16 = false;
};

// The 16-bit form: texts and names as UTF-16 strings.
class CConfigDocTemplateW : public CConfigDocTemplate
{
public:
    explicit CConfigDocTemplateW(CConfigDoc* document = nullptr) : CConfigDocTemplate(document) { SetWideForm(); }

    CZQStringW GetNodeTextW(const char* path, int32 index = 0) const;
    CZQStringW GetTextW(const CConfigNode* node = nullptr) const;
    CZQStringW GetCurrentNameW() const;
    CConfigNode* AddNodeW(const CZQStringW& name, CConfigNode* parent = nullptr);
    // Stores the text escaped; marks modified only when the stored text
    // changes. False without a node (the cursor when null).
    bool SetNodeTextW(const CZQStringW& text, CConfigNode* node = nullptr);
};
