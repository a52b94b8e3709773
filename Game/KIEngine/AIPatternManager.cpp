/*
 * Loads layout patterns for the AI from a fixed list of files, keeps one of them current, and lets
 * it be browsed, edited and saved. City files hold a flat list of nodes linked by index, which
 * reading checks and turns into a pointer tree; .ipa files hold street points and objects without
 * a tree. The manager owns the patterns, a pattern deletes its main node and a node its children,
 * so a node may hang in one place only. Edits go to the current node of the current pattern, and
 * writing numbers the tree afresh.
 */
#include "Game/KIEngine/AIPatternManager.h"

#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/services/Logger.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace
{

bool EndsWith(const std::string& text, const char* tail)
{
    const std::string end(tail);
    // The length test must come first, or the subtraction would wrap for a text shorter than the
    // tail. The comparison is case-sensitive.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The node and its subtree in depth-first order (the node first).
void CollectDepthFirst(CAIPatternNode* node, std::vector<CAIPatternNode*>& out)
{
    // Child lists can hold null for an index the file had wrong, so null ends the descent and is
    // not collected. WritePattern uses the resulting order as the node numbers.
    if (!node)
        return;
    out.push_back(node);
    for (CAIPatternNode* child : node->m_Childs)
        CollectDepthFirst(child, out);
}

// A node as the file holds it: parent and children still indices.
struct SStoredNode {
    // -1 stands for no parent, as on the main node WritePattern writes.
    int32 m_Parent = -1;
    std::vector<int32> m_Childs;
    std::vector<CAIPatternElement> m_Elements;
    int32 m_ChildType = 0;
};

// A list as "arraysize" and one "i" child per item.
template <class T>
void WriteList(CInOut& archive, const char* name, std::vector<T>& items)
{
    archive.BeginElement(name);
    // The count is written ahead of the items and taken from the vector, so the two agree.
    int32 count = static_cast<int32>(items.size());
    archive.SerializeInt("arraysize", count);
    for (T& item : items)
        archive.SerializeItem(item);
    archive.EndElement(name);
}

// A 2D point as "m_x" and "m_z" (20.12 values); a missing one stays (0, 0).
void ReadPoint(CInOut& archive, const char* name, CFixedVector2& point)
{
    if (!archive.HasElement(name) || !archive.BeginElement(name))
        return;
    archive.SerializeInt64("m_x", point.m_x, CInOut::OPTIONAL);
    archive.SerializeInt64("m_z", point.m_z, CInOut::OPTIONAL);
    archive.EndElement(name);
}

} // namespace

bool CAIPatternElement::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_Type", m_Type);
    archive.SerializeMemberRect("m_Rect", m_Rect);
    archive.SerializeInt("m_Direction", m_Direction);
    return true;
}

bool CAIPatternElement::operator==(const CAIPatternElement& other) const
{
    return m_Type == other.m_Type && m_Direction == other.m_Direction && m_Rect.left == other.m_Rect.left &&
           m_Rect.top == other.m_Rect.top && m_Rect.right == other.m_Rect.right &&
           m_Rect.bottom == other.m_Rect.bottom;
}

// Deletes the whole subtree; null children do no harm. The parent is not owned. To delete a node
// alone, empty its m_Childs first.
CAIPatternNode::~CAIPatternNode()
{
    for (CAIPatternNode* child : m_Childs)
        delete child;
}

// Frees the tree from its root. m_CurrentNode points into the same tree and must not be deleted as
// well.
CAIPattern::~CAIPattern()
{
    delete m_MainPattern;
}

// A loose node is deleted with its subtree, so it must not also hang in a pattern or below another
// loose node.
CAIPatternManager::~CAIPatternManager()
{
    m_Patterns.clear();
    for (CAIPatternNode* node : m_LooseNodes)
        delete node;
}

// Built once, on the first call. The order matters: patterns are stored in load order, and
// FindPattern returns the first one with a matching name.
const std::vector<std::string>& CAIPatternManager::GetPatternFiles()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> list;
        const char* const folder = "data\\config\\ai\\Pattern\\";
        for (const char* name : {"farm3pattern.pat", "city1.pat", "city2.pat", "city3.pat", "citymain2.pat",
                                 "citymain3.pat"})
            list.push_back(std::string(folder) + name);
        // Adds the eight files city10_5.pat to city10_12.pat.
        for (int32 i = 5; i <= 12; ++i)
            list.push_back(std::string(folder) + "city10_" + std::to_string(i) + ".pat");
        for (const char* name : {"military1.ipa", "test.ipa", "tournament.ipa", "cathedral.ipa"})
            list.push_back(std::string(folder) + name);
        return list;
    }();
    return files;
}

bool CAIPatternManager::LoadPatterns()
{
    bool any = false;
    // The load stands left of the ||, so the remaining files are still read after one has
    // succeeded. One loaded file is enough for true.
    for (const std::string& file : GetPatternFiles())
        any = LoadPatternFile(file.c_str()) || any;
    return any;
}

bool CAIPatternManager::LoadPatternFile(const char* fileName)
{
    CEngineFile file;
    if (!file.OpenA(fileName, ENGINEFILE_READ)) {
        CLogger::GetInstance()->Printf("AI", "Patterns", "Load", "pattern file %s not found", fileName);
        return false;
    }
    CInOut archive;
    if (!archive.Open(&file, true, true, false))
        return false;
    // The file extension selects the reader. An .ipa file that opens counts as loaded, since its
    // reader adds a record in any case.
    if (EndsWith(fileName, ".ipa")) {
        ReadSpecialPattern(archive);
        return true;
    }
    if (!ReadCityPattern(archive)) {
        CLogger::GetInstance()->Printf("AI", "Patterns", "Load", "pattern file %s refused: its nodes do not form a tree",
                                        fileName);
        return false;
    }
    return true;
}

// Reads the header, collects the nodes, checks their links and only then builds the tree. The
// pattern joins m_Patterns at the very end, so a refused file leaves the list and the current
// index as they were.
bool CAIPatternManager::ReadCityPattern(CInOut& archive)
{
    auto pattern = std::make_unique<CAIPattern>();
    int32 mainIndex = -1;
    int32 childSize = 0;
    archive.SerializeInt("m_Size", pattern->m_Size);
    archive.SerializeNamedMember("m_FileName", pattern->m_FileName);
    archive.SerializeInt("m_MainPattern", mainIndex);
    archive.SerializeInt("m_Type", pattern->m_Type);
    archive.SerializeNamedMember("m_Name", pattern->m_Name);
    archive.SerializeNamedMember("m_PropertyText", pattern->m_PropertyText);
    archive.SerializeInt("m_AnchorLeft", pattern->m_AnchorLeft);
    archive.SerializeInt("m_AnchorRight", pattern->m_AnchorRight);
    archive.SerializeInt("m_AnchorTop", pattern->m_AnchorTop);
    archive.SerializeInt("m_AnchorBottom", pattern->m_AnchorBottom);
    archive.SerializeMemberList("m_PublicBuildingList", pattern->m_PublicBuildingList);
    archive.SerializeInt("m_ChildSize", childSize);
    pattern->m_Beauty = pattern->m_PropertyText == "beauty";
    pattern->m_Concept = pattern->m_PropertyText == "concept";

    // Nodes by document order, whatever number their names carry.
    std::vector<SStoredNode> stored;
    archive.ForEachChild([&](const CZQString& name) {
        // A prefix test: rfind from position 0 can match only at the start of the name.
        if (std::string(name.GetString()).rfind("Child", 0) != 0)
            return true;
        SStoredNode node;
        archive.SerializeInt("m_Parent", node.m_Parent);
        archive.SerializeIntList("m_Childs", node.m_Childs);
        archive.SerializeMemberList("m_Elements", node.m_Elements);
        archive.SerializeInt("m_ChildType", node.m_ChildType);
        stored.push_back(std::move(node));
        return true;
    });
    // The number of nodes read decides the valid indices, not the m_ChildSize value in the file.
    const int32 count = static_cast<int32>(stored.size());
    auto valid = [count](int32 index) { return index >= 0 && index < count; };

    // A tree: no node is the child of two entries, the main node of none.
    std::vector<int32> parents(static_cast<size_t>(count), 0);
    // Counts how often each node is listed as a child. If nodes 1 and 2 both list node 3, its
    // count reaches 2 and the file is refused, because both destructors would delete it. Indices
    // outside the list are ignored here.
    for (const SStoredNode& node : stored)
        for (const int32 child : node.m_Childs)
            if (valid(child) && ++parents[static_cast<size_t>(child)] > 1)
                return false;
    // With no entry above the main node, the walk from it cannot enter a cycle: a node on a cycle
    // already has its single parent there. The recursive helpers depend on this to end.
    if (valid(mainIndex) && parents[static_cast<size_t>(mainIndex)] != 0)
        return false;

    std::vector<CAIPatternNode*> nodes(static_cast<size_t>(count));
    // All nodes are created before any are linked, since an index may refer to a node later in the
    // file.
    for (int32 i = 0; i < count; ++i) {
        nodes[static_cast<size_t>(i)] = new CAIPatternNode();
        nodes[static_cast<size_t>(i)]->m_ChildIndex = i;
    }
    for (int32 i = 0; i < count; ++i) {
        SStoredNode& from = stored[static_cast<size_t>(i)];
        CAIPatternNode* node = nodes[static_cast<size_t>(i)];
        node->m_ChildType = from.m_ChildType;
        node->m_Elements = std::move(from.m_Elements);
        // An index outside the list becomes a null link. A null child keeps its place in m_Childs,
        // so its siblings keep their positions.
        node->m_Parent = valid(from.m_Parent) ? nodes[static_cast<size_t>(from.m_Parent)] : nullptr;
        for (const int32 child : from.m_Childs)
            node->m_Childs.push_back(valid(child) ? nodes[static_cast<size_t>(child)] : nullptr);
    }
    pattern->m_MainPattern = valid(mainIndex) ? nodes[static_cast<size_t>(mainIndex)] : nullptr;
    pattern->m_CurrentNode = pattern->m_MainPattern;
    // Nodes outside the main tree belong to nobody: they go now (their
    // children are outside it too, so each is freed once).
    std::vector<CAIPatternNode*> reachable;
    CollectDepthFirst(pattern->m_MainPattern, reachable);
    const std::set<CAIPatternNode*> kept(reachable.begin(), reachable.end());
    for (CAIPatternNode* node : nodes)
        if (!kept.count(node)) {
            // The child list is emptied so that the destructor does not reach nodes this loop
            // deletes itself.
            node->m_Childs.clear();
            delete node;
        }
    // A kept node can name a parent that was just freed. The link is cut because
    // OverlapsCurrentChain and WritePattern follow it.
    for (CAIPatternNode* node : reachable)
        if (node->m_Parent && !kept.count(node->m_Parent))
            node->m_Parent = nullptr;

    m_Patterns.push_back(std::move(pattern));
    // The pattern just read becomes the current one. ReadSpecialPattern leaves the index alone, so
    // after LoadPatterns the last city file accepted is current.
    m_CurrentPattern = static_cast<int32>(m_Patterns.size()) - 1;
    return true;
}

void CAIPatternManager::ReadSpecialPattern(CInOut& archive)
{
    auto pattern = std::make_unique<CAIPattern>();
    pattern->m_Type = 3;
    pattern->m_Size = 10;
    // The reference stays valid after the move, because the unique_ptr hands over the pointer and
    // the object stays where it is. The record is added before reading, so it remains in the list
    // even if the expected element is absent.
    CAIPattern& record = *pattern;
    m_Patterns.push_back(std::move(pattern));
    if (!archive.HasElement("AISPECIALPATTERN") || !archive.BeginElement("AISPECIALPATTERN"))
        return;
    archive.SerializeNamedMember("UniqueStringIdentifier", record.m_Name);
    if (archive.HasElement("STREETNODES") && archive.BeginElement("STREETNODES")) {
        int32 count = 0;
        archive.SerializeInt("StreetNodeCount", count, CInOut::OPTIONAL);
        // A count beyond the element's children is not followed.
        count = std::min(count, archive.GetChildCount());
        // Points are looked up by number, Loc0, Loc1 and so on. An absent one is still added, as
        // (0, 0), so list positions match the numbers in the names.
        for (int32 i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof(name), "Loc%d", i);
            CFixedVector2 point;
            ReadPoint(archive, name, point);
            record.m_StreetNodes.push_back(point);
        }
        archive.EndElement("STREETNODES");
    }
    if (archive.HasElement("GUIDS") && archive.BeginElement("GUIDS")) {
        int32 count = 0;
        archive.SerializeInt("ObjNodeCount", count, CInOut::OPTIONAL);
        // The same limit as for the street points: a count of 500 with 12 children is cut to 12.
        count = std::min(count, archive.GetChildCount());
        for (int32 i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof(name), "obj%d", i);
            // An absent object is skipped, unlike a street point. The list can be shorter than the
            // count, and its positions need not match the numbers in the names.
            if (!archive.HasElement(name) || !archive.BeginElement(name))
                continue;
            CAIPatternObject object;
            ReadPoint(archive, "Loc", object.m_Position);
            archive.SerializeInt("Direction", object.m_Direction, CInOut::OPTIONAL);
            archive.SerializeInt("GUID", object.m_GUID, CInOut::OPTIONAL);
            record.m_ObjectNodes.push_back(object);
            archive.EndElement(name);
        }
        archive.EndElement("GUIDS");
    }
    archive.EndElement("AISPECIALPATTERN");
}

// Compares names exactly and returns the first match. The manager keeps ownership, so the pointer
// is valid until that pattern is removed.
CAIPattern* CAIPatternManager::FindPattern(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& pattern : m_Patterns)
        if (pattern->m_Name == name)
            return pattern.get();
    return nullptr;
}

// Searches depth-first for the node's own m_ChildIndex, which need not be its position in a
// parent's list or in a written file.
CAIPatternNode* CAIPatternManager::FindPatternNode(CAIPatternNode* node, int32 index)
{
    if (!node)
        return nullptr;
    if (node->m_ChildIndex == index)
        return node;
    for (CAIPatternNode* child : node->m_Childs)
        if (CAIPatternNode* found = FindPatternNode(child, index))
            return found;
    return nullptr;
}

void CAIPatternManager::ClampCurrent()
{
    const int32 last = static_cast<int32>(m_Patterns.size()) - 1;
    // The upper bound is raised to 0 for an empty list, because std::clamp needs bounds in order.
    // The index is then 0 with nothing behind it, so users of the list test for empty first.
    m_CurrentPattern = std::clamp(m_CurrentPattern, 0, std::max(last, 0));
}

// Writes the current pattern but also changes it: the file name is replaced, and for type 0 the
// anchors are recomputed.
void CAIPatternManager::WritePattern(CInOut& archive, const char* fileName)
{
    if (m_Patterns.empty())
        return;
    ClampCurrent();
    CAIPattern& pattern = *m_Patterns[static_cast<size_t>(m_CurrentPattern)];
    pattern.m_FileName = fileName ? fileName : "";
    std::vector<CAIPatternNode*> nodes;
    CollectDepthFirst(pattern.m_MainPattern, nodes);
    // Nodes get consecutive numbers for the file, while their m_ChildIndex in memory stays as it
    // is. Indices 0, 2 and 5 in memory become 0, 1 and 2 in the file.
    std::map<const CAIPatternNode*, int32> indexOf;
    for (size_t i = 0; i < nodes.size(); ++i)
        indexOf[nodes[i]] = static_cast<int32>(i);
    // For type 0 the anchors come from elements of type 3 on the chain of first children; other
    // branches do not count. With size 10, a rectangle from 0 to 2 gives a left anchor of 2 and
    // one from 8 to 10 a right anchor of 2. If several touch the same edge, the last one sets the
    // value.
    if (pattern.m_Type == 0) {
        pattern.m_AnchorLeft = pattern.m_AnchorRight = pattern.m_AnchorTop = pattern.m_AnchorBottom = 0;
        for (const CAIPatternNode* node = pattern.m_MainPattern; node;
             node = node->m_Childs.empty() ? nullptr : node->m_Childs.front())
            for (const CAIPatternElement& element : node->m_Elements) {
                if (element.m_Type != 3)
                    continue;
                const RECT& r = element.m_Rect;
                if (r.left == 0)
                    pattern.m_AnchorLeft = r.right - r.left;
                if (r.top == 0)
                    pattern.m_AnchorTop = r.bottom - r.top;
                if (r.right == pattern.m_Size)
                    pattern.m_AnchorRight = r.right - r.left;
                if (r.bottom == pattern.m_Size)
                    pattern.m_AnchorBottom = r.bottom - r.top;
            }
    }
    // Depth-first order puts the main node first, so its index is 0, or -1 for a pattern without
    // nodes.
    int32 mainIndex = nodes.empty() ? -1 : 0;
    int32 childSize = static_cast<int32>(nodes.size());
    archive.SerializeInt("m_Size", pattern.m_Size);
    archive.SerializeNamedMember("m_FileName", pattern.m_FileName);
    archive.SerializeInt("m_MainPattern", mainIndex);
    archive.SerializeInt("m_Type", pattern.m_Type);
    archive.SerializeNamedMember("m_Name", pattern.m_Name);
    archive.SerializeNamedMember("m_FileName", pattern.m_FileName);
    archive.SerializeNamedMember("m_PropertyText", pattern.m_PropertyText);
    archive.SerializeInt("m_AnchorLeft", pattern.m_AnchorLeft);
    archive.SerializeInt("m_AnchorRight", pattern.m_AnchorRight);
    archive.SerializeInt("m_AnchorTop", pattern.m_AnchorTop);
    archive.SerializeInt("m_AnchorBottom", pattern.m_AnchorBottom);
    WriteList(archive, "m_PublicBuildingList", pattern.m_PublicBuildingList);
    archive.SerializeInt("m_ChildSize", childSize);
    for (size_t i = 0; i < nodes.size(); ++i) {
        CAIPatternNode* node = nodes[i];
        char name[32];
        // The elements are written in the order of their numbers. This matters because
        // ReadCityPattern counts positions and ignores the number in the name.
        std::snprintf(name, sizeof(name), "Child%d", static_cast<int32>(i));
        archive.BeginElement(name);
        // The main node's null parent is not in the map and is written as -1.
        const auto parent = indexOf.find(node->m_Parent);
        int32 parentIndex = parent == indexOf.end() ? -1 : parent->second;
        archive.SerializeInt("m_Parent", parentIndex);
        std::vector<int32> childs;
        // A null child is written as -1 instead of being dropped, so reading the file back
        // restores it in the same place.
        for (const CAIPatternNode* child : node->m_Childs) {
            const auto found = indexOf.find(child);
            childs.push_back(found == indexOf.end() ? -1 : found->second);
        }
        archive.SerializeIntList("m_Childs", childs);
        WriteList(archive, "m_Elements", node->m_Elements);
        archive.SerializeInt("m_ChildType", node->m_ChildType);
        archive.EndElement(name);
    }
}

CAIPattern* CAIPatternManager::GetCurrentPattern()
{
    if (m_Patterns.empty())
        return nullptr;
    ClampCurrent();
    return m_Patterns[static_cast<size_t>(m_CurrentPattern)].get();
}

// Stops at the last pattern and does not wrap round to the first.
void CAIPatternManager::SelectNextPattern()
{
    ++m_CurrentPattern;
    ClampCurrent();
}

void CAIPatternManager::SelectPreviousPattern()
{
    --m_CurrentPattern;
    ClampCurrent();
}

void CAIPatternManager::RemoveCurrentPattern()
{
    if (m_Patterns.empty())
        return;
    ClampCurrent();
    // Destroys the pattern with its whole tree, so pointers to it or its nodes become invalid.
    m_Patterns.erase(m_Patterns.begin() + m_CurrentPattern);
    // The index stays, so the following pattern becomes current; it steps back only when the last
    // one was removed. Of three patterns, removing index 1 leaves 1 current, and removing index 2
    // gives 1.
    if (m_CurrentPattern >= static_cast<int32>(m_Patterns.size()) && m_CurrentPattern > 0)
        --m_CurrentPattern;
}

// The new pattern becomes current but has no nodes. AddChildNode must give it one before
// AddElement has any effect.
CAIPattern* CAIPatternManager::AddPattern()
{
    m_Patterns.push_back(std::make_unique<CAIPattern>());
    m_CurrentPattern = static_cast<int32>(m_Patterns.size()) - 1;
    return m_Patterns.back().get();
}

// The first node of a pattern becomes its main node. Later ones go below the current node, and
// since each new node becomes current, repeated calls build a chain.
CAIPatternNode* CAIPatternManager::AddChildNode()
{
    CAIPattern* pattern = GetCurrentPattern();
    if (!pattern)
        return nullptr;
    auto* node = new CAIPatternNode();
    if (!pattern->m_MainPattern) {
        node->m_ChildIndex = 0;
        pattern->m_MainPattern = node;
    } else {
        CAIPatternNode* parent = pattern->m_CurrentNode ? pattern->m_CurrentNode : pattern->m_MainPattern;
        std::vector<CAIPatternNode*> all;
        CollectDepthFirst(pattern->m_MainPattern, all);
        // Takes the highest index plus one rather than the node count, because nodes dropped on
        // loading leave gaps: with indices 0, 2 and 5 the next is 6, where a count could repeat a
        // number in use.
        int32 next = 0;
        for (const CAIPatternNode* existing : all)
            next = std::max(next, existing->m_ChildIndex + 1);
        node->m_ChildIndex = next;
        node->m_Parent = parent;
        parent->m_Childs.push_back(node);
    }
    pattern->m_CurrentNode = node;
    return node;
}

// Does nothing without a current node. It does not test for overlap itself; OverlapsCurrentChain
// answers that beforehand.
void CAIPatternManager::AddElement(int32 type, const RECT& rect, int32 direction)
{
    CAIPattern* pattern = GetCurrentPattern();
    if (!pattern || !pattern->m_CurrentNode)
        return;
    CAIPatternElement element;
    element.m_Type = type;
    element.m_Rect = rect;
    element.m_Direction = direction;
    pattern->m_CurrentNode->m_Elements.push_back(element);
}

// Tests the current node and its ancestors up to the main node. Siblings and other branches are
// not looked at, so elements there may cover the same area.
bool CAIPatternManager::OverlapsCurrentChain(const RECT& rect)
{
    CAIPattern* pattern = GetCurrentPattern();
    for (const CAIPatternNode* node = pattern ? pattern->m_CurrentNode : nullptr; node; node = node->m_Parent)
        for (const CAIPatternElement& element : node->m_Elements) {
            const RECT& r = element.m_Rect;
            // The comparisons are strict, so rectangles that share just an edge do not overlap: 0
            // to 5 and 5 to 8 can lie side by side.
            if (rect.left < r.right && r.left < rect.right && rect.top < r.bottom && r.top < rect.bottom)
                return true;
        }
    return false;
}

bool CAIPatternManager::SaveCurrentPattern(const char* fileName)
{
    if (!GetCurrentPattern() || !fileName)
        return false;
    CEngineFile file;
    if (!file.OpenA(fileName, ENGINEFILE_WRITE))
        return false;
    {
        // The inner block ends the archive's life before the file is closed, so the archive does
        // not outlast the open file it works on.
        CInOut archive;
        if (!archive.Open(&file, false, true, false))
            return false;
        WritePattern(archive, fileName);
    }
    // The result of closing is passed on, so a failure reported there makes the save fail.
    return file.Close();
}
