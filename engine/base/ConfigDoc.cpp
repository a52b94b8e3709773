/*
 * Turns tagged text into a tree of pooled nodes, lets a template walk and edit that tree with a
 * cursor, and writes it back. A load runs from the file's bytes through the token reader into one
 * file node below the document's root; a save builds the whole output in memory before it opens
 * the file. Nodes and the list entries that link them belong to the pools of their document, so
 * they are released there and not deleted. Texts stay in their stored, escaped form inside the
 * tree and are unescaped when a getter hands them out as text. Several templates may share one
 * document, so removing nodes through one of them affects what the others can still point at.
 */
#include "engine/base/ConfigDoc.h"

#include "engine/base/XMLTokenReader.h"
#include "engine/files/EngineFile.h"
#include "platform/WideString.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{

// The narrow form of a token: characters by their low bytes.
template <class TChar>
std::string Narrow(const TChar* token, int32 length)
{
    // A negative length means the token ends at its terminating zero; otherwise the length is a
    // count, so zero bytes inside a raw block are kept.
    if constexpr (sizeof(TChar) == 1) {
        return length >= 0 ? std::string(token, static_cast<size_t>(length)) : std::string(token);
    } else {
        return Platform::WideToLatin1(token, length);
    }
}

bool IsCommentTag(const std::string& tag)
{
    // The prefix alone is not enough: a tag of four characters such as "!--x" is still taken as an
    // ordinary element, one of five such as "!--ab" as a comment.
    return tag.size() > 4 && tag.compare(0, 3, "!--") == 0;
}

// A token of the 16-bit form as the nodes keep it; raw blocks stay bytes.
std::string NarrowUtf8(const WCHAR* token, int32 length, bool rawBlock)
{
    // Each unit of a raw block stands for one byte. A conversion to UTF-8 would turn values from
    // 0x80 up into two bytes and change both content and size.
    if (rawBlock)
        return Platform::WideToLatin1(token, length);
    return Platform::Utf16ToUtf8(token, length);
}

// Builds the file node's children from the tokens; false when the nesting
// goes deeper than the limit.
template <class TChar>
bool ReadTokens(CEngineFile& stream, CConfigNode* fileNode, int32 maxDepth, bool utf8 = false)
{
    // Only a 16-bit read with utf8 set converts names and texts to UTF-8. A 16-bit file read
    // without it keeps the low-byte form, as the 8-bit template expects one byte per character.
    const auto narrow = [utf8](const TChar* token, int32 length, bool rawBlock) {
        if constexpr (sizeof(TChar) == 2) {
            if (utf8)
                return NarrowUtf8(token, length, rawBlock);
        } else {
            // The 8-bit form has no wide texts to convert.
            (void)utf8;
            (void)rawBlock;
        }
        return Narrow(token, length);
    };
    auto reader = std::make_unique<CXMLTokenReaderT<TChar>>();
    reader->Reset(&stream);
    CConfigNode* current = fileNode;
    int32 depth = 0;
    bool afterComment = false;
    for (;;) {
        int32 length = -1;
        bool isTag = false;
        const TChar* token = reader->NextToken(length, isTag);
        // Elements still open when the tokens run out are accepted as they stand; the depth limit
        // is the one thing that makes this read fail.
        if (token == nullptr)
            return true;
        if (!isTag) {
            // A second text in the node replaces the first; a raw block
            // has its byte count as length.
            current->SetRawText(narrow(token, length, length >= 0), length >= 0);
            afterComment = false;
            continue;
        }
        // The end token of a self-closing tag has no text of its own.
        const bool endToken = length < 0;
        // A comment is added without becoming the current node, so the bare end token right after
        // it is swallowed. Climbing on it would close the element that holds the comment.
        if (endToken && afterComment) {
            afterComment = false;
            continue;
        }
        afterComment = false;
        const std::string tag = endToken ? std::string("/") : narrow(token, length, false);
        if (!tag.empty() && tag[0] == '/') {
            // The name in an end tag is not compared: whatever it says, it closes the innermost
            // open element. Surplus end tags stop at the file node, so they can't climb into the
            // root and hang later elements beside the files.
            if (current != fileNode) {
                current = current->GetParent();
                --depth;
            }
            continue;
        }
        if (IsCommentTag(tag)) {
            current->AddChild(tag)->SetComment(true);
            afterComment = true;
            continue;
        }
        // depth counts the open elements, so a file may nest maxDepth of them and fails on the
        // next. This also bounds the recursion of WriteElement, CopyTree and Release over a loaded
        // tree. Comments don't count, as they are never entered.
        if (depth >= maxDepth)
            return false;
        current = current->AddChild(tag);
        ++depth;
    }
}

// The writer's output in the form's width: bytes as stored in the 8-bit
// form; in the 16-bit form names and texts from UTF-8 and a raw block's
// bytes one unit each.
void AppendStored(std::string& out, const std::string& text, bool /*rawBlock*/)
{
    out += text;
}

void AppendStored(std::u16string& out, const std::string& text, bool rawBlock)
{
    if (!rawBlock) {
        out += Platform::Utf8ToUtf16(text.data(), static_cast<ptrdiff_t>(text.size()));
        return;
    }
    // The step through unsigned char keeps a byte of 0xFF at 0x00FF; where char is signed, a
    // direct widening would give 0xFFFF.
    for (const char c : text)
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
}

// The callers pass ASCII literals only, so widening each character by itself gives the right unit
// in both output widths.
template <class TOut>
void AppendMarkup(TOut& out, const char* markup)
{
    for (; *markup != '\0'; ++markup)
        out += static_cast<typename TOut::value_type>(*markup);
}

// One element with its children. A node with a text writes its children
// on the same line (inline), as any white space there would join its text;
// so texts and children both read back.
template <class TOut>
void WriteElement(const CConfigNode& node, int32 depth, const SConfigWriterSettings& settings, bool inline_, TOut& out)
{
    const bool pretty = settings.m_Pretty && !inline_;
    const auto indent = [&](int32 levels) {
        if (pretty && !settings.m_NoIndentation)
            out.append(static_cast<size_t>(levels) * 2, static_cast<typename TOut::value_type>(' '));
    };
    indent(depth);
    AppendMarkup(out, "<");
    AppendStored(out, node.GetName(), false);
    if (settings.m_SelfClosingEmpty && node.GetChildCount() == 0 && !node.IsComment() && node.GetText().empty()) {
        AppendMarkup(out, "/>");
    } else {
        AppendMarkup(out, ">");
        if (node.IsRawBlock()) {
            // The size goes ahead of the bytes, lowest byte first, because the block may itself
            // contain "<" or "]". A block of 300 bytes gets 0x2C, 0x01, 0x00, 0x00, each as one
            // unit of the output.
            const uint32 size = static_cast<uint32>(node.GetText().size());
            AppendMarkup(out, "CDATA[");
            for (int32 i = 0; i < 4; ++i)
                out += static_cast<typename TOut::value_type>((size >> (8 * i)) & 0xFF);
            AppendStored(out, node.GetText(), true);
            AppendMarkup(out, "]");
        } else {
            AppendStored(out, node.GetText(), false);
        }
        if (node.GetChildCount() > 0) {
            // Inline is handed down, so below a node with a text no descendant gets an indent or a
            // line break. In a pretty, indented output a node without text that holds one child
            // with a text takes three lines: its start tag, the child two spaces further in, and
            // its end tag.
            const bool childrenInline = inline_ || !node.GetText().empty();
            if (pretty && !childrenInline)
                AppendMarkup(out, "\n");
            for (int32 i = 0; i < node.GetChildCount(); ++i)
                WriteElement(*node.GetChild(i), depth + 1, settings, childrenInline, out);
            if (!childrenInline)
                indent(depth);
        }
        // A comment's whole content is its name, so it is complete after the closing ">" and gets
        // no end tag.
        if (!node.IsComment()) {
            if (settings.m_ShortEndTags) {
                AppendMarkup(out, "</>");
            } else {
                AppendMarkup(out, "</");
                AppendStored(out, node.GetName(), false);
                AppendMarkup(out, ">");
            }
        }
    }
    if (pretty)
        AppendMarkup(out, "\n");
}

template <class TOut>
void WriteChildren(const CConfigNode& node, const SConfigWriterSettings& settings, TOut& out)
{
    // The node itself is not written, only what it holds, so a file node's path name never shows
    // up in the file. Its children start at depth 0, without indent.
    for (int32 i = 0; i < node.GetChildCount(); ++i)
        WriteElement(*node.GetChild(i), 0, settings, false, out);
}

} // namespace

int32 CConfigDoc::GetFileModified(const std::string& fileName) const
{
    // A file that was never entered gives 0, the same as one entered as unmodified.
    const auto found = m_FileMap.find(fileName);
    return found != m_FileMap.end() ? found->second : 0;
}

void CXMLExtNode::Init(SConfigDocShared* shared, const std::string& name)
{
    // Release leaves the comment and raw-block flags as they were, so they are set again here for
    // a node taken from the pool. The child pointers are dropped without freeing anything: call
    // this only on a node that has no children.
    m_Shared = shared;
    m_Name = name;
    m_Text.clear();
    m_Comment = false;
    m_RawBlock = false;
    m_Parent = nullptr;
    m_FirstChild = nullptr;
    m_LastChild = nullptr;
    m_SearchCursor = nullptr;
    m_ChildCount = 0;
    ResetWalk();
}

void CXMLExtNode::Release()
{
    // Works down the whole subtree, as ClearChildren releases each child in turn. The parent's
    // list is not touched, so the node must be unlinked first, as ClearChildren and RemoveChild
    // do, or have no parent. Afterwards the pointer must not be used.
    ClearChildren();
    m_Name.clear();
    m_Text.clear();
    m_Parent = nullptr;
    if (m_Shared != nullptr)
        m_Shared->m_Nodes.Free(this);
}

CXMLExtNode* CXMLExtNode::GetChild(int32 index) const
{
    if (index < 0 || index >= m_ChildCount)
        return nullptr;
    EXTLISTNODE* entry = m_FirstChild;
    int32 at = 0;
    // The last entry handed out is remembered, so a loop over rising indices costs one step per
    // call: after index 5, index 6 is one step on, while index 2 starts again from the first
    // child. Appending keeps the remembered pair valid; removing does not, hence the ResetWalk
    // calls there.
    if (m_WalkEntry != nullptr && m_WalkIndex >= 0 && m_WalkIndex <= index) {
        entry = m_WalkEntry;
        at = m_WalkIndex;
    }
    for (; at < index && entry != nullptr; ++at)
        entry = entry->m_Next;
    if (entry == nullptr)
        return nullptr;
    m_WalkIndex = index;
    m_WalkEntry = entry;
    return entry->m_Node;
}

CXMLExtNode* CXMLExtNode::FindChild(const std::string& name, int32 index) const
{
    if (index < 0)
        return nullptr;
    for (const EXTLISTNODE* entry = m_FirstChild; entry != nullptr; entry = entry->m_Next) {
        const CXMLExtNode* child = entry->m_Node;
        // The index counts matches, not children: with children a, b, a the index 1 for "a" gives
        // the third child. It is lowered last in the condition, so comments and other names don't
        // use it up.
        if (!child->m_Comment && child->m_Name == name && index-- == 0)
            return entry->m_Node;
    }
    return nullptr;
}

// A search that goes round: each hit moves the cursor, and the next search starts behind it. With
// children a, b, a, three searches for "a" give the first, the third and the first again, so equal
// calls can return different nodes. One cursor serves all names, so a search for "b" in between
// shifts where the next one for "a" starts. A miss leaves it in place.
CXMLExtNode* CXMLExtNode::SearchChild(const std::string& name) const
{
    if (m_FirstChild == nullptr)
        return nullptr;
    const auto matches = [&name](const EXTLISTNODE* entry) {
        return !entry->m_Node->m_Comment && entry->m_Node->m_Name == name;
    };
    // From the entry after the cursor to the end, then from the first to
    // the cursor itself.
    EXTLISTNODE* const stop = m_SearchCursor;
    for (EXTLISTNODE* entry = stop != nullptr ? stop->m_Next : m_FirstChild; entry != nullptr; entry = entry->m_Next) {
        if (matches(entry)) {
            m_SearchCursor = entry;
            return entry->m_Node;
        }
    }
    if (stop == nullptr)
        return nullptr;
    // The match is tested before the stop, so the cursor's own entry is the last candidate.
    // Without that a node with a single match would find it once and then miss it.
    for (EXTLISTNODE* entry = m_FirstChild; entry != nullptr; entry = entry->m_Next) {
        if (matches(entry)) {
            m_SearchCursor = entry;
            return entry->m_Node;
        }
        if (entry == stop)
            break;
    }
    return nullptr;
}

CXMLExtNode* CXMLExtNode::GetNextSibling() const
{
    if (m_Parent == nullptr)
        return nullptr;
    // A node has no link to its own list entry, so the parent's list is searched from the start on
    // each call. For long lists GetChild with a rising index is the cheaper walk. Comments count
    // as siblings.
    for (const EXTLISTNODE* entry = m_Parent->m_FirstChild; entry != nullptr; entry = entry->m_Next) {
        if (entry->m_Node == this)
            return entry->m_Next != nullptr ? entry->m_Next->m_Node : nullptr;
    }
    return nullptr;
}

CXMLExtNode* CXMLExtNode::AddChild(const std::string& name)
{
    CXMLExtNode* child = m_Shared->m_Nodes.Allocate();
    child->Init(m_Shared, name);
    AddChild(child);
    return child;
}

// Appends in constant time through the last entry. The node must not hang in another list: it
// isn't taken out there, and both lists would later release it.
void CXMLExtNode::AddChild(CXMLExtNode* node)
{
    if (node == nullptr)
        return;
    EXTLISTNODE* entry = m_Shared->m_Entries.Allocate();
    entry->m_Node = node;
    entry->m_Next = nullptr;
    if (m_LastChild != nullptr)
        m_LastChild->m_Next = entry;
    else
        m_FirstChild = entry;
    m_LastChild = entry;
    node->m_Parent = this;
    ++m_ChildCount;
}

void CXMLExtNode::ClearChildren()
{
    // The list is taken off the node before anything is released, so the node already counts as
    // empty while its former children go.
    EXTLISTNODE* entry = m_FirstChild;
    m_FirstChild = nullptr;
    m_LastChild = nullptr;
    m_SearchCursor = nullptr;
    m_ChildCount = 0;
    ResetWalk();
    while (entry != nullptr) {
        // Read before the entry goes back to the pool, as its link is cleared below.
        EXTLISTNODE* next = entry->m_Next;
        entry->m_Node->Release();
        entry->m_Node = nullptr;
        entry->m_Next = nullptr;
        m_Shared->m_Entries.Free(entry);
        entry = next;
    }
}

// The pointer is only compared with the entries, so a node that is no direct child gives false. A
// child that is found is released with its subtree, or without it when keepChildren has moved its
// children up.
bool CXMLExtNode::RemoveChild(const CXMLExtNode* child, bool keepChildren)
{
    EXTLISTNODE* previous = nullptr;
    EXTLISTNODE* entry = m_FirstChild;
    while (entry != nullptr && entry->m_Node != child) {
        previous = entry;
        entry = entry->m_Next;
    }
    if (entry == nullptr)
        return false;
    CXMLExtNode* taken = entry->m_Node;
    EXTLISTNODE* after = entry->m_Next;
    --m_ChildCount;
    // With children a, b, c, where b holds x and y, removing b this way leaves a, x, y, c; the
    // count goes from 3 to 2 and then to 4.
    if (keepChildren && taken->m_FirstChild != nullptr) {
        // The child's own list takes its place, entries and all.
        for (EXTLISTNODE* grandchild = taken->m_FirstChild; grandchild != nullptr; grandchild = grandchild->m_Next)
            grandchild->m_Node->m_Parent = this;
        m_ChildCount += taken->m_ChildCount;
        taken->m_LastChild->m_Next = after;
        after = taken->m_FirstChild;
        if (entry == m_LastChild)
            m_LastChild = taken->m_LastChild;
        // Emptied so that the Release at the end finds no children; it would otherwise free the
        // ones that have just moved up.
        taken->m_FirstChild = nullptr;
        taken->m_LastChild = nullptr;
        taken->m_ChildCount = 0;
    } else if (entry == m_LastChild) {
        m_LastChild = previous;
    }
    if (previous != nullptr)
        previous->m_Next = after;
    else
        m_FirstChild = after;
    // Both may point at the entry about to be freed, and the indices behind it have shifted.
    m_SearchCursor = nullptr;
    ResetWalk();
    entry->m_Node = nullptr;
    entry->m_Next = nullptr;
    m_Shared->m_Entries.Free(entry);
    taken->Release();
    return true;
}

int32 CXMLExtNode::GetDepth() const
{
    int32 depth = 0;
    for (const CXMLExtNode* node = m_Parent; node != nullptr; node = node->m_Parent)
        ++depth;
    return depth;
}

// Loads nothing: the cursor starts on the document's root and the file name is only kept, for Save
// to take its spelling from. The document must not be null, as its root is read at once.
CConfigDocTemplate::CConfigDocTemplate(const char* fileName, CConfigDoc* document)
    : m_Document(document), m_Current(document->GetRoot()), m_FileName(fileName != nullptr ? fileName : "")
{
}

// Members are initialised in the order of their declaration, so m_OwnDocument has to be declared
// ahead of m_Document, which reads it.
CConfigDocTemplate::CConfigDocTemplate(CConfigDoc* document)
    : m_OwnDocument(document == nullptr ? std::make_unique<CConfigDoc>() : nullptr),
      m_Document(document != nullptr ? document : m_OwnDocument.get()), m_Current(nullptr)
{
    // A tree built before any Load goes below a node of its own, outside the
    // document's files until SaveAs gives it a file name.
    SConfigDocShared& shared = m_Document->m_Shared;
    // This node is not added to the root, so its parent stays null. SetModified, Save and
    // SaveNodeToFile tell an unsaved tree from a file by that parent.
    m_Top = shared.m_Nodes.Allocate();
    m_Top->Init(&shared, "<unnamed>");
    m_TopIsOwn = true;
    m_Current = m_Top;
}

CConfigDocTemplate::~CConfigDocTemplate()
{
    // A document of the template's own still exists here, as members are destroyed after this
    // body. A document passed in must outlive the template while the top node is still the
    // template's own, because the node goes back to that document's pool.
    CloseTopNode();
}

void CConfigDocTemplate::CloseTopNode()
{
    ReleaseDetachedTop(nullptr);
    m_Top = nullptr;
    m_Current = nullptr;
    m_LoadedPath.clear();
}

void CConfigDocTemplate::ReleaseDetachedTop(const CConfigNode* next)
{
    // Only a top node that never became a file goes back to the pool; a
    // file's node stays in the document for the next Load of its name.
    // A file's node belongs to the document, which may already be gone when
    // the template ends: only the node this template took is looked at.
    if (m_TopIsOwn && m_Top != nullptr && m_Top != next && m_Top->m_Parent == nullptr &&
        m_Top != m_Document->GetRoot()) {
        // Must come before the Release, as FileNodeOf climbs through parent links that the release
        // clears. A cursor in another tree is left where it is.
        if (m_Current != nullptr && FileNodeOf(m_Current) == m_Top)
            m_Current = nullptr;
        m_Top->Release();
    }
    if (m_Top != next)
        m_TopIsOwn = false;
}

void CConfigDocTemplate::SetTop(CConfigNode* node)
{
    ReleaseDetachedTop(node);
    m_Top = node;
}

CConfigNode* CConfigDocTemplate::GoToFirstChild(CConfigNode* node)
{
    CConfigNode* from = node != nullptr ? node : m_Current;
    CConfigNode* first = from != nullptr ? from->GetChild(0) : nullptr;
    // A node without children leaves the cursor where it was, so a caller can test the result and
    // carry on from the same place.
    if (first != nullptr)
        m_Current = first;
    return first;
}

CConfigNode* CConfigDocTemplate::GoToNextSibling(CConfigNode* node)
{
    CConfigNode* from = node != nullptr ? node : m_Current;
    // Past the last sibling the cursor becomes null, which ends a loop over GetCurrentNode.
    // Relative paths then find nothing until the cursor is set again; NextSibling keeps it
    // instead.
    m_Current = from != nullptr ? from->GetNextSibling() : nullptr;
    return m_Current;
}

void CConfigDocTemplate::GoToParent()
{
    if (m_Current != nullptr)
        m_Current = m_Current->GetParent();
}

std::string CConfigDocTemplate::GetCurrentName() const
{
    return m_Current != nullptr ? m_Current->GetName() : std::string();
}

CConfigNode* CConfigDocTemplate::GetFileNode(CConfigNode* node) const
{
    CConfigNode* root = m_Document->GetRoot();
    // Climbs to the node directly below the root. Null, the root itself and a tree outside the
    // files have no such node and fall back to the top node, whereas FileNodeOf gives the root for
    // the first two.
    for (CConfigNode* at = node; at != nullptr; at = at->GetParent()) {
        if (at->GetParent() == root)
            return at;
    }
    return m_Top;
}

char CConfigDocTemplate::GetSeparator(int32 which)
{
    return which == 0 ? '/' : which == 1 ? ':' : ' ';
}

void CConfigDocTemplate::SetModified(bool modified)
{
    m_Modified = modified;
    // The document's flag is set in any case; the entry in the file map is that of the top node's
    // file, wherever the cursor stands.
    m_Document->SetModified(modified);
    // A tree that is no file yet has no entry in the file map.
    const CConfigNode* file = GetFileNode(m_Top);
    if (file != nullptr && file->GetParent() == m_Document->GetRoot())
        m_Document->SetFileModified(file->GetName(), modified ? 1 : 0);
}

// Gives the name under which the root holds a file. "data\cfg/./a.xml" becomes "DATA/CFG/A.XML",
// so spellings that differ in case or slashes meet in one node. ".." is not resolved: "a/../b" and
// "b" stay two names. A null path gives the empty name.
std::string CConfigDocTemplate::FileNodeName(const char* path)
{
    std::string joined = path != nullptr ? path : "";
    for (char& c : joined) {
        if (c == '\\')
            c = '/';
    }
    // One spelling per file: "a//b", "a/./b" and "./a/b" name the file "a/b" does.
    std::string collapsed;
    collapsed.reserve(joined.size());
    for (size_t i = 0; i < joined.size(); ++i) {
        const bool atStart = collapsed.empty() || collapsed.back() == '/';
        if (joined[i] == '/' && !collapsed.empty() && collapsed.back() == '/')
            continue;
        if (joined[i] == '.' && atStart && i + 1 < joined.size() && joined[i + 1] == '/') {
            ++i;
            continue;
        }
        collapsed += joined[i];
    }
    CZQString name(collapsed.data(), static_cast<int32>(collapsed.size()));
    name.MakeUpper();
    return name.GetString();
}

bool CConfigDocTemplate::Load(const char* path, int32 /*unused*/, bool reload, int32 /*unused2*/)
{
    const std::string name = FileNodeName(path);
    // Without reload a file the document already holds is used as it is, edits included, and the
    // disk is not read. The modified state then comes from the file map, since another template
    // may have changed the file.
    if (!reload) {
        if (CConfigNode* loaded = m_Document->GetRoot()->FindChild(name)) {
            SetTop(loaded);
            m_Current = loaded;
            m_LoadedPath = path;
            m_Modified = m_Document->GetFileModified(name) != 0;
            return true;
        }
    }
    CEngineFile file;
    if (path == nullptr || !file.OpenA(path, 0x8003))
        return false;
    const uint32 size = file.GetSize();
    // Tested before the buffer is made, so an oversized file fails without the memory being taken.
    if (size > kMaxFileSize)
        return false;
    std::vector<BYTE> bytes(size);
    if (size > 0 && file.Read(bytes.data(), size) != size)
        return false;
    // Passes reload as true because the choice was made above; with false a file already loaded
    // would come back unchanged and the bytes just read would be ignored.
    if (!LoadFromMemory(path, bytes.data(), bytes.size(), true))
        return false;
    m_LoadedPath = path;
    return true;
}

bool CConfigDocTemplate::LoadFromMemory(const char* path, const void* data, size_t size, bool reload)
{
    const std::string name = FileNodeName(path);
    CConfigNode* root = m_Document->GetRoot();
    CConfigNode* fileNode = root->FindChild(name);
    if (fileNode != nullptr && !reload) {
        SetTop(fileNode);
        m_Current = fileNode;
        m_Modified = m_Document->GetFileModified(name) != 0;
        return true;
    }
    if (size > kMaxFileSize)
        return false;
    // A reload fills the existing file node again, so after a successful read pointers to it still
    // name the file. Nodes that were below it are gone, and no cursor may stay on them.
    if (fileNode == nullptr)
        fileNode = root->AddChild(name);
    fileNode->RemoveChildren();
    fileNode->m_Text.clear();

    const BYTE* bytes = static_cast<const BYTE*>(data);
    // The bytes FF FE are the UTF-16 little-endian mark and are skipped. A wide template reads
    // 16-bit units even without the mark; an 8-bit template follows the mark but keeps narrow
    // texts. The width of a later save depends on m_Wide, not on what was read here.
    m_WasUtf16 = size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    const size_t skip = m_WasUtf16 ? 2 : 0;
    CMemoryStreamFile stream(bytes + skip, static_cast<uint32>(size - skip));
    const bool read = m_WasUtf16 || m_Wide ? ReadTokens<WCHAR>(stream, fileNode, kMaxDepth, m_Wide)
                                           : ReadTokens<char>(stream, fileNode, kMaxDepth);
    if (!read) {
        // A damaged file leaves no half-read node behind.
        root->RemoveChild(fileNode);
        m_Current = root;
        return false;
    }
    SetTop(fileNode);
    m_Current = fileNode;
    m_Modified = false;
    m_Document->SetFileModified(name, 0);
    return true;
}

// Gives the topmost node below the root, or the top of a detached tree. Null and the root both
// give the root, so callers may use the result without a null test.
CConfigNode* CConfigDocTemplate::FileNodeOf(CConfigNode* node) const
{
    CConfigNode* root = m_Document->GetRoot();
    if (node == nullptr)
        return root;
    // A tree outside the document's files is its own file node.
    while (node != root && node->GetParent() != nullptr && node->GetParent() != root)
        node = node->GetParent();
    return node;
}

// A path starting with "//" runs from the document's root, one with "/" from the file under the
// cursor (or the top node when there is no cursor), and others from the cursor itself. Empty
// segments are dropped, so "a//b" equals "a/b", and a segment over the limit finds nothing.
CConfigNode* CConfigDocTemplate::FindNode(const char* path, int32 index) const
{
    if (path == nullptr)
        return nullptr;
    const std::string text(path);
    CConfigNode* node = m_Current;
    size_t position = 0;
    if (text.compare(0, 2, "//") == 0) {
        node = m_Document->GetRoot();
        position = 2;
    } else if (text.compare(0, 1, "/") == 0) {
        node = m_Current != nullptr ? FileNodeOf(m_Current) : m_Top;
        position = 1;
    }
    if (node == nullptr)
        return nullptr;
    std::vector<std::string> segments;
    while (position <= text.size()) {
        const size_t slash = text.find('/', position);
        const size_t end = slash == std::string::npos ? text.size() : slash;
        if (end - position > kMaxSegment)
            return nullptr;
        if (end > position)
            segments.push_back(text.substr(position, end - position));
        position = end + 1;
    }
    // "", "/" and "//" name the starting node itself, of which there is just one, hence only index
    // 0.
    if (segments.empty())
        return index == 0 ? node : nullptr;
    for (size_t i = 0; i < segments.size() && node != nullptr; ++i) {
        if (node == m_Document->GetRoot()) {
            // File nodes are named by their path, "/" included: the longest
            // run of segments that names a file.
            CConfigNode* file = nullptr;
            size_t last = i;
            std::string name;
            // For "//DATA/A.XML/ROOT" the names "DATA", "DATA/A.XML" and "DATA/A.XML/ROOT" are
            // tried; the second is a file, so the search goes on below it with "ROOT". Segments
            // are compared as given, without FileNodeName, so the path must spell the file as its
            // node is named.
            for (size_t j = i; j < segments.size(); ++j) {
                name += (j > i ? "/" : "") + segments[j];
                CConfigNode* found = j + 1 == segments.size() && index != 0 ? node->FindChild(name, index)
                                                                            : node->FindChild(name);
                if (found != nullptr) {
                    file = found;
                    last = j;
                }
            }
            if (file != nullptr) {
                node = file;
                i = last;
                continue;
            }
        }
        const std::string& segment = segments[i];
        if (segment == ".")
            continue;
        if (segment == "..") {
            // Going above a node without a parent gives null, which ends the loop and makes the
            // whole path fail.
            node = node->GetParent();
            continue;
        }
        // Only the last segment uses the index. With index 0, and for the segments before the
        // last, SearchChild steps on from its previous hit, so repeating the same path visits
        // equally named nodes one after another. An index above 0 counts from the first child and
        // leaves that cursor alone.
        node = i + 1 == segments.size() && index != 0 ? node->FindChild(segment, index) : node->SearchChild(segment);
    }
    return node;
}

CZQString CConfigDocTemplate::GetNodeText(const char* path, int32 index) const
{
    const CConfigNode* node = FindNode(path, index);
    // A missing node and an empty text both come back as an empty string; FindNode tells them
    // apart.
    if (node == nullptr)
        return CZQString();
    const std::string text = Unescape(node->GetText());
    return CZQString(text.data(), static_cast<int32>(text.size()));
}

int32 CConfigDocTemplate::GetNodeInt(const char* path, int32 index) const
{
    const CConfigNode* node = FindNode(path, index);
    if (node == nullptr)
        return 0;
    // The C library's atol, kept within 32 bits.
    errno = 0;
    // Reads up to the first character that is no digit: "12px" gives 12, and a text without a
    // number gives 0, like a missing node. Where long has 64 bits, 3000000000 is cut to INT_MAX
    // below; where it has 32, strtol has already limited it.
    const long value = std::strtol(node->GetText().c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int32>(value);
}

float CConfigDocTemplate::GetNodeFloat(const char* path, int32 index) const
{
    return GetFloat(FindNode(path, index));
}

float CConfigDocTemplate::GetFloat(const CConfigNode* node) const
{
    // Null gives 0 here and does not stand for the cursor, as it does in GetText.
    if (node == nullptr || node->GetText().empty())
        return 0.0f;
    return static_cast<float>(std::atof(node->GetText().c_str()));
}

std::string CConfigDocTemplate::GetText(const CConfigNode* node) const
{
    const CConfigNode* from = node != nullptr ? node : m_Current;
    return from != nullptr ? Unescape(from->GetText()) : std::string();
}

bool CConfigDocTemplate::SetNodeInt64(int64 value)
{
    if (m_Current == nullptr)
        return false;
    char text[32];
    // The longest value, the lowest 64-bit number, takes 20 characters and the terminating zero,
    // so 32 bytes hold them all.
    std::snprintf(text, sizeof(text), "%" PRId64, value);
    // An unchanged value doesn't mark the file as modified. The raw flag counts as a difference,
    // since the same digits in a raw block would be written in another form.
    if (m_Current->m_Text != text || m_Current->m_RawBlock) {
        m_Current->m_Text = text;
        m_Current->m_RawBlock = false;
        SetModified();
    }
    return true;
}

bool CConfigDocTemplate::ClearNode()
{
    if (m_Current == nullptr)
        return false;
    // The node keeps its name and text, and with no children to remove the file isn't marked as
    // modified.
    if (m_Current->GetChildCount() > 0) {
        m_Current->RemoveChildren();
        SetModified();
    }
    return true;
}

CConfigNode* CConfigDocTemplate::NextSibling(CConfigNode* node)
{
    if (node == nullptr)
        return nullptr;
    CConfigNode* next = node->GetNextSibling();
    // At the last sibling the cursor stays put, unlike in GoToNextSibling.
    if (next != nullptr)
        m_Current = next;
    return next;
}

CConfigNode* CConfigDocTemplate::AddNode(const char* name, CConfigNode* parent)
{
    CConfigNode* owner = parent != nullptr ? parent : m_Current;
    if (owner == nullptr)
        return nullptr;
    // The new node becomes the cursor, so AddNode calls without a parent nest into each other.
    // AddKey leaves the cursor alone: AddNode "a" followed by AddKey "x" and AddKey "y" gives a
    // node a that holds x and y side by side.
    m_Current = owner->AddChild(name != nullptr ? name : "");
    SetModified();
    return m_Current;
}

CConfigNode* CConfigDocTemplate::AddKey(const char* name, const char* text, CConfigNode* parent)
{
    CConfigNode* owner = parent != nullptr ? parent : m_Current;
    if (owner == nullptr)
        return nullptr;
    CConfigNode* key = owner->AddChild(name != nullptr ? name : "");
    // Texts are stored escaped because the writer puts them out as they are; a bare "<" would read
    // back as the start of a tag. The name is stored unescaped.
    key->m_Text = Escape(text != nullptr ? text : "");
    SetModified();
    return key;
}

void CConfigDocTemplate::SetNodeText(const char* text, CConfigNode* node)
{
    if (node == nullptr)
        return;
    node->m_Text = Escape(text != nullptr ? text : "");
    // Otherwise the writer would put the new text out as a raw block with a size in front. Unlike
    // SetNodeInt, this marks the file as modified even when the text is the same.
    node->m_RawBlock = false;
    SetModified();
}

void CConfigDocTemplate::SetNodeInt(int32 value, CConfigNode* node)
{
    if (node == nullptr)
        return;
    const std::string text = std::to_string(value);
    if (node->m_Text == text && !node->m_RawBlock)
        return;
    node->m_Text = text;
    node->m_RawBlock = false;
    SetModified();
}

// Copies the subtree recursively into nodes of the given pools. Texts are taken in their stored
// form, so nothing is escaped twice, and the copy's search and walk positions start afresh.
CConfigNode* CConfigDocTemplate::CopyTree(const CConfigNode& source, SConfigDocShared& pools)
{
    CConfigNode* copy = pools.m_Nodes.Allocate();
    copy->Init(&pools, source.m_Name);
    copy->m_Text = source.m_Text;
    copy->m_Comment = source.m_Comment;
    copy->m_RawBlock = source.m_RawBlock;
    for (const CConfigNode::EXTLISTNODE* entry = source.m_FirstChild; entry != nullptr; entry = entry->m_Next)
        copy->AddChild(CopyTree(*entry->m_Node, pools));
    return copy;
}

CConfigNode* CConfigDocTemplate::CopyNode(const CConfigNode* node, CConfigNode* parent)
{
    if (node == nullptr || parent == nullptr)
        return nullptr;
    // The whole copy is made before it is hung in, so a parent inside the
    // node does not see its own copy grow.
    // From the pools of the parent's document, which may be another one.
    CConfigNode* copy = CopyTree(*node, *parent->m_Shared);
    parent->AddChild(copy);
    SetModified();
    return copy;
}

bool CConfigDocTemplate::RemoveNode(CConfigNode* node)
{
    if (node == nullptr || node == m_Document->GetRoot() || node->m_Parent == nullptr)
        return false;
    CConfigNode* parent = node->m_Parent;
    // A cursor on the node or anywhere below it moves to the parent before the nodes are released.
    // Only this template's cursor is moved; other templates on the document must not stand inside
    // the node.
    for (const CConfigNode* at = m_Current; at != nullptr; at = at->m_Parent) {
        if (at == node) {
            m_Current = parent;
            break;
        }
    }
    if (!parent->RemoveChild(node))
        return false;
    SetModified();
    return true;
}

void CConfigDocTemplate::RemoveChildren(CConfigNode* node)
{
    if (node == nullptr)
        return;
    // Only a cursor below the node has to move up to it; one on the node itself stays valid, as
    // the node remains.
    for (const CConfigNode* at = m_Current; at != nullptr; at = at->m_Parent) {
        if (at->m_Parent == node) {
            m_Current = node;
            break;
        }
    }
    node->RemoveChildren();
    SetModified();
}

std::string CConfigDocTemplate::GetDocumentFileName() const
{
    // The root and a tree that is no file yet name no file.
    CConfigNode* file = FileNodeOf(m_Current);
    return file->GetParent() != m_Document->GetRoot() ? std::string() : file->m_Name;
}

bool CConfigDocTemplate::Save(int32 /*flags*/)
{
    // The 16-bit form saves the template's own file; the 8-bit form the
    // file under the cursor, as its callers move it between files.
    CConfigNode* file = m_Wide && m_Top != nullptr ? GetFileNode(m_Top) : FileNodeOf(m_Current);
    // Only a file's node names a file: a tree that never was one needs SaveAs.
    if (file == nullptr || file->GetParent() != m_Document->GetRoot())
        return false;
    // The node's name is upper-cased, so the spelling the file was loaded with, or else the
    // template's own file name, is preferred when it names the same file. A file loaded as
    // "Data/a.xml" is saved there and not to "DATA/A.XML", which matters where file names are
    // case-sensitive.
    const std::string own = m_FileName.GetString();
    std::string path = file->m_Name;
    if (!m_LoadedPath.empty() && FileNodeName(m_LoadedPath.c_str()) == file->m_Name)
        path = m_LoadedPath;
    else if (!own.empty() && FileNodeName(own.c_str()) == file->m_Name)
        path = own;
    return SaveNodeToFile(path.c_str(), file);
}

bool CConfigDocTemplate::SaveAs(const char* path, bool versionControl, bool keepPath)
{
    // Writes the top node wherever the cursor stands; with no top node it fails.
    return SaveNodeToFile(path, m_Top, versionControl, keepPath);
}

std::u16string CConfigDocTemplate::WriteNodeChildrenWide(const CConfigNode& node, const SConfigWriterSettings& settings)
{
    std::u16string out;
    // The byte order mark: written low byte first it gives FF FE, which LoadFromMemory looks for.
    out += static_cast<char16_t>(0xFEFF);
    WriteChildren(node, settings, out);
    return out;
}

std::string CConfigDocTemplate::WriteNodeChildren(const CConfigNode& node, const SConfigWriterSettings& settings)
{
    std::string out;
    WriteChildren(node, settings, out);
    return out;
}

bool CConfigDocTemplate::SaveNodeToFile(const char* path, CConfigNode* node, bool versionControl, bool keepPath)
{
    if (path == nullptr || node == nullptr)
        return false;
    // Check-out and add are requests to the file layer's hooks, which a
    // developer set-up installs; nothing here starts a program.
    const uint32 mode = 0x4002 | (versionControl ? 0xC0000u : 0u);
    // Checked before the file opens, so a tree without content leaves
    // whatever the file held.
    if (node->GetChildCount() == 0)
        return false;
    std::vector<BYTE> bytes;
    if (m_Wide) {
        const std::u16string text = WriteNodeChildrenWide(*node, m_Document->GetWriterSettings());
        bytes.reserve(text.size() * 2);
        // Splitting each unit by hand puts the low byte first on any machine: "A" becomes 41 00.
        for (const char16_t unit : text) {
            bytes.push_back(static_cast<BYTE>(unit & 0xFF));
            bytes.push_back(static_cast<BYTE>(unit >> 8));
        }
    } else {
        const std::string text = WriteNodeChildren(*node, m_Document->GetWriterSettings());
        bytes.assign(text.begin(), text.end());
    }
    CEngineFile file;
    if (!file.OpenA(path, mode))
        return false;
    // A short write or a failed close returns before the node is renamed and the modified flags
    // are cleared, so the tree still counts as unsaved.
    if (file.Write(bytes.data(), static_cast<uint32>(bytes.size())) != bytes.size() || !file.Close())
        return false;
    // With keepPath the node carries the path's own spelling. Load looks files up by their
    // FileNodeName form, so it finds this node only when the path already has that form.
    const std::string name = keepPath ? std::string(path) : FileNodeName(path);
    if (m_Top != nullptr && m_Top == node) {
        CConfigNode* root = m_Document->GetRoot();
        // A file saved under another path takes on the new name in the document. Nodes other than
        // the top node keep theirs.
        if (m_Top->m_Parent == root) {
            m_Top->m_Name = name;
        } else if (m_Top->m_Parent == nullptr && root->FindChild(name) == nullptr) {
            // The tree becomes the file it was saved as; where the document
            // holds that file already, the loaded node stays the file's.
            m_Top->m_Name = name;
            root->AddChild(m_Top);
            // Now a file of the document, which owns it from here on.
            m_TopIsOwn = false;
        }
    }
    m_FileName = path;
    m_Modified = false;
    m_Document->SetFileModified(name, 0);
    return true;
}

// The counterpart of Escape, in one pass: each entity for "<" or ">" takes four characters, three
// skipped here and one by the loop. Other entities stay as they are, as Escape doesn't touch "&"
// either.
std::string CConfigDocTemplate::Unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 4, "&lt;") == 0) {
            out += '<';
            i += 3;
        } else if (text.compare(i, 4, "&gt;") == 0) {
            out += '>';
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string CConfigDocTemplate::Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

CZQStringW CConfigDocTemplateW::GetNodeTextW(const char* path, int32 index) const
{
    return GetTextW(FindNode(path, index));
}

CZQStringW CConfigDocTemplateW::GetTextW(const CConfigNode* node) const
{
    const CConfigNode* from = node != nullptr ? node : GetCurrentNode();
    if (from == nullptr)
        return CZQStringW();
    // Unescaped first, while the text is still in the 8-bit form that Unescape works on, and then
    // widened.
    const std::u16string text = Platform::Utf8ToUtf16(Unescape(from->GetText()).c_str());
    return CZQStringW(text.c_str(), static_cast<int32>(text.size()));
}

CZQStringW CConfigDocTemplateW::GetCurrentNameW() const
{
    const std::u16string text = Platform::Utf8ToUtf16(GetCurrentName().c_str());
    return CZQStringW(text.c_str(), static_cast<int32>(text.size()));
}

CConfigNode* CConfigDocTemplateW::AddNodeW(const CZQStringW& name, CConfigNode* parent)
{
    // Names are held as UTF-8 like the texts, but unescaped, so the writer puts them out
    // unchanged.
    return AddNode(Platform::Utf16ToUtf8(name.GetString(), name.GetLength()).c_str(), parent);
}

bool CConfigDocTemplateW::SetNodeTextW(const CZQStringW& text, CConfigNode* node)
{
    CConfigNode* to = node != nullptr ? node : GetCurrentNode();
    if (to == nullptr)
        return false;
    const std::string escaped = Escape(Platform::Utf16ToUtf8(text.GetString(), text.GetLength()));
    // Compared in the stored form, so setting the text a node already has succeeds without marking
    // the file as modified. A raw block with the same bytes is still replaced.
    if (to->GetText() == escaped && !to->IsRawBlock())
        return true;
    to->SetRawText(escaped);
    SetModified();
    return true;
}
