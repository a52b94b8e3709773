/*
 * Flattens a tree of script code nodes into one block of records and rebuilds the tree from it.
 * Copy places a parent's record before its children's, writes block offsets where nodes hold
 * pointers, and lists the records and pointer fields beside the block. Serialize moves block and
 * lists through an archive, and Load checks the lists before it creates a node. CopyRecord and
 * RestoreNode must agree on the byte offsets of the values, and PointerFields on those of the
 * pointers. Transfer names lie outside the block and are matched to their records by order alone.
 */
#include "csl/CSLImage.h"

#include "csl/CSLCode.h"
#include "csl/CSLTransfer.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

namespace
{

// One pointer field of a record: its offset and the child number it holds
// (CSL_CHILD_NONE for the parent pointer).
struct SField {
    int32 m_Offset;
    int32 m_Child;
};

// Byte offset of the parent pointer, the same in the records of all five kinds.
constexpr int32 PARENT_FIELD = 8;

// The order of the entries is the order in which Copy visits the children, so it decides where
// their records land in the block. An unknown kind gives an empty list. The lists are static, so a
// returned reference stays valid.
const std::vector<SField>& PointerFields(int32 kind)
{
    static const std::vector<SField> s_Function = {
        {PARENT_FIELD, CSL_CHILD_NONE}, {24, CSL_CHILD_FIRST}, {28, CSL_CHILD_SECOND}, {32, CSL_CHILD_THIRD}};
    static const std::vector<SField> s_Statement = {{PARENT_FIELD, CSL_CHILD_NONE}, {20, CSL_CHILD_FIRST},
                                                    {24, CSL_CHILD_SECOND},         {28, CSL_CHILD_THIRD},
                                                    {32, CSL_CHILD_FOURTH}};
    static const std::vector<SField> s_Expression = {
        {PARENT_FIELD, CSL_CHILD_NONE}, {24, CSL_CHILD_FIRST}, {28, CSL_CHILD_SECOND}};
    // The same offset means different things in different kinds: 24 is a child pointer in a
    // function record, but here it holds the new version number, which must not be treated as a
    // pointer.
    static const std::vector<SField> s_TransferFunction = {{PARENT_FIELD, CSL_CHILD_NONE}, {16, CSL_CHILD_FIRST}};
    static const std::vector<SField> s_None;
    switch (kind) {
    case CSL_NODE_FUNCTION:
        return s_Function;
    case CSL_NODE_STATEMENT:
    case CSL_NODE_TRANSFER_STATEMENT:
        return s_Statement;
    case CSL_NODE_EXPRESSION:
        return s_Expression;
    case CSL_NODE_TRANSFER_FUNCTION:
        return s_TransferFunction;
    default:
        return s_None;
    }
}

// Joins four bytes, lowest first, so the result depends on neither the byte order nor the
// alignment rules of the machine. The bytes 2C 01 00 00 give 300, and four FF bytes give -1. The
// casts to uint32 come before the shifts because a byte of 80 or more shifted by 24 would not fit
// a signed int.
int32 Get(const BYTE* record, int32 offset)
{
    const BYTE* p = record + offset;
    return static_cast<int32>(static_cast<uint32>(p[0]) | static_cast<uint32>(p[1]) << 8 |
                              static_cast<uint32>(p[2]) << 16 | static_cast<uint32>(p[3]) << 24);
}

// Whether a child of kind may stand in the slot of a parent of kind parentKind.
bool FitsSlot(int32 parentKind, int32 child, int32 kind)
{
    // Link casts children without checking them, so this test has to refuse whatever those casts
    // could not take.
    switch (parentKind) {
    case CSL_NODE_FUNCTION:
        // The first child is cast to CCSLFunction, the other two to CCSLStatement. A transfer
        // statement passes as well because it derives from the plain one.
        return child == CSL_CHILD_FIRST ? kind == CSL_NODE_FUNCTION
                                        : kind == CSL_NODE_STATEMENT || kind == CSL_NODE_TRANSFER_STATEMENT;
    case CSL_NODE_TRANSFER_FUNCTION:
        return kind == CSL_NODE_STATEMENT || kind == CSL_NODE_TRANSFER_STATEMENT;
    default:
        return kind == CSL_NODE_STATEMENT || kind == CSL_NODE_EXPRESSION || kind == CSL_NODE_TRANSFER_STATEMENT;
    }
}

// Hangs node into the slot with that child number through the parent's typed setter. The static
// casts are valid only for pairs that FitsSlot has accepted, which Load ensures before it comes
// here.
void Link(GpeExecutable* parent, int32 child, GpeExecutable* node)
{
    switch (parent->GetKind()) {
    case CSL_NODE_FUNCTION: {
        auto* function = static_cast<CCSLFunction*>(parent);
        if (child == CSL_CHILD_FIRST)
            function->SetParams(static_cast<CCSLFunction*>(node));
        else if (child == CSL_CHILD_SECOND)
            function->SetDeclarations(static_cast<CCSLStatement*>(node));
        else
            function->SetStatements(static_cast<CCSLStatement*>(node));
        return;
    }
    case CSL_NODE_STATEMENT:
    case CSL_NODE_TRANSFER_STATEMENT: {
        auto* statement = static_cast<CCSLStatement*>(parent);
        if (child == CSL_CHILD_FIRST)
            statement->SetNext(node);
        else if (child == CSL_CHILD_SECOND)
            statement->SetExpr(node);
        else if (child == CSL_CHILD_THIRD)
            statement->SetStatements(node);
        else
            statement->SetRest(node);
        return;
    }
    case CSL_NODE_EXPRESSION: {
        auto* expression = static_cast<CCSLExpression*>(parent);
        if (child == CSL_CHILD_FIRST)
            expression->SetOperand(node);
        else
            expression->SetOperand2(node);
        return;
    }
    case CSL_NODE_TRANSFER_FUNCTION:
        static_cast<CCSLTransferFunction*>(parent)->SetBody(node);
        return;
    default:
        return;
    }
}

// Returns false so that a check can report and leave in one statement. An unknown kind 9 gives the
// text "unknown node kind (9)".
bool Fail(std::string& error, const char* text, int32 value)
{
    error = std::string(text) + " (" + std::to_string(value) + ")";
    return false;
}

} // namespace

// Forgets the node index too, but deletes no nodes: the maps hold plain pointers into a tree that
// Load handed out through its root.
void CCSLCodeImage::Clear()
{
    m_Block.clear();
    m_PointerFixes.clear();
    m_Nodes.clear();
    m_TransferNames.clear();
    m_Offsets.clear();
    m_ByOffset.clear();
}

// Unknown nodes give -1 rather than 0, because 0 is the valid offset of the root.
int32 CCSLCodeImage::GetOffset(const GpeExecutable* node) const
{
    auto found = m_Offsets.find(node);
    return found == m_Offsets.end() ? -1 : found->second;
}

GpeExecutable* CCSLCodeImage::GetNode(int32 offset) const
{
    auto found = m_ByOffset.find(offset);
    return found == m_ByOffset.end() ? nullptr : found->second;
}

// Rebuilds both directions together so they cannot disagree. Load calls this after linking; Copy
// does not, so a freshly copied image answers no lookups.
void CCSLCodeImage::Index(const std::map<int32, GpeExecutable*>& nodes)
{
    m_ByOffset = nodes;
    m_Offsets.clear();
    for (const auto& [offset, node] : nodes)
        m_Offsets[node] = offset;
}

// The same calls read and write. Only the block's size is compared here; whether the lists make
// sense is left to Load.
bool CCSLCodeImage::Serialize(CInOut& archive)
{
    // Leftovers of an earlier image must go first, or a member absent from the archive could leave
    // old data beside new.
    if (archive.IsReading())
        Clear();
    int32 size = GetSize();
    if (!archive.SerializeInt("binTreeSize", size, CInOut::OPTIONAL))
        return false;
    archive.SerializePairArrayMember("binPointerFixList", m_PointerFixes, CInOut::OPTIONAL);
    archive.SerializePairArrayMember("binNodeList", m_Nodes, CInOut::OPTIONAL);
    archive.SerializeBoolListMember("binTree", m_Block, CInOut::OPTIONAL);
    // Writing omits the member when the tree has no transfer statements. Reading has to ask for it
    // regardless, since the names are not known yet.
    if (!m_TransferNames.empty() || archive.IsReading())
        archive.SerializeObjectMember("binTransferNames", m_TransferNames, CInOut::OPTIONAL);
    if (!archive.IsReading())
        return true;
    // A missing or empty block leaves no image; one of another size is damaged.
    if (m_Block.empty()) {
        // Clears the lists as well, which would otherwise describe records that do not exist.
        Clear();
        return true;
    }
    if (size != GetSize()) {
        Clear();
        return false;
    }
    return true;
}

// Size 0 stands for an unknown kind; CopyRecord and Load both test for it before using the size.
int32 CCSLMemoryRelocator::RecordSize(int32 kind)
{
    switch (kind) {
    case CSL_NODE_STATEMENT:
        return CSL_STATEMENT_RECORD_SIZE;
    case CSL_NODE_EXPRESSION:
        return CSL_EXPRESSION_RECORD_SIZE;
    case CSL_NODE_FUNCTION:
        return CSL_FUNCTION_RECORD_SIZE;
    case CSL_NODE_TRANSFER_STATEMENT:
        return CSL_TRANSFER_STATEMENT_RECORD_SIZE;
    case CSL_NODE_TRANSFER_FUNCTION:
        return CSL_TRANSFER_FUNCTION_RECORD_SIZE;
    default:
        return 0;
    }
}

// The counterpart of Get, with the same byte order. It does not check the offset, so callers may
// write only inside a record that CopyRecord has already found room for.
void CCSLMemoryRelocator::Put(int32 offset, int32 value)
{
    BYTE* p = m_pImage->m_Block.data() + offset;
    const uint32 v = static_cast<uint32>(value);
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
    p[3] = static_cast<BYTE>(v >> 24);
}

// The image is emptied even when a null root makes the call fail, so the caller is not left with
// the previous content.
bool CCSLMemoryRelocator::Copy(const GpeExecutable* root, CCSLCodeImage& image)
{
    image.Clear();
    if (!root)
        return false;
    m_pImage = &image;
    // The zero fill matters: the field of a missing child stays 0, which cannot be mistaken for a
    // child because offset 0 belongs to the root.
    image.m_Block.assign(static_cast<size_t>(root->GetTreeSize()), 0);
    m_Next = 0;
    // Children in child order; a record is placed before its subtree, its
    // list entries are appended after those of its subtree. The walk keeps
    // its own stack, so a deep tree does not deepen the call stack.
    struct SOpen {
        const GpeExecutable* m_Source;
        int32 m_Record;
        // Block offset of the parent's field that points at this record, or -1 for the root.
        int32 m_PointerField;
        int32 m_ParentRecord;
        // Next entry of PointerFields to look at, so the walk resumes behind the child it just
        // finished.
        size_t m_Field;
    };
    std::vector<SOpen> open;
    if (const int32 record = CopyRecord(root); record >= 0)
        open.push_back({root, record, -1, -1, 0});
    while (!open.empty()) {
        SOpen& top = open.back();
        const std::vector<SField>& fields = PointerFields(top.m_Source->GetKind());
        const GpeExecutable* child = nullptr;
        int32 field = -1;
        // Passes over the parent entry and empty slots. For a statement record at 100 whose only
        // child is the second, it goes past offsets 8 and 20 and stops at 24, leaving field at
        // 124.
        while (!child && top.m_Field < fields.size()) {
            const SField& candidate = fields[top.m_Field++];
            if (candidate.m_Child != CSL_CHILD_NONE)
                child = top.m_Source->GetChild(candidate.m_Child);
            field = top.m_Record + candidate.m_Offset;
        }
        if (!child) {
            FinishRecord(top.m_Record, top.m_Source->GetKind(), top.m_PointerField, top.m_ParentRecord);
            open.pop_back();
            continue;
        }
        // Taken out before the push below, which may move the vector's storage and leave top
        // dangling.
        const int32 parent = top.m_Record;
        const int32 record = CopyRecord(child);
        // A child of unknown kind, or one that no longer fits the block, is left out with its
        // subtree; its field stays 0 and gets no pointer fix.
        if (record < 0)
            continue;
        Put(field, record);
        open.push_back({child, record, field, parent, 0});
    }
    m_pImage = nullptr;
    return true;
}

// Claims the next free bytes and fills in the plain values; pointer fields are left to Copy and
// FinishRecord. Returns the record's offset, or -1 with nothing claimed.
int32 CCSLMemoryRelocator::CopyRecord(const GpeExecutable* source)
{
    const int32 kind = source->GetKind();
    const int32 size = RecordSize(kind);
    if (size == 0 || m_Next + size > m_pImage->GetSize())
        return -1;
    const int32 record = m_Next;
    m_Next += size;
    Put(record + 4, source->m_line);
    Put(record + 12, source->m_parentIndex);
    switch (kind) {
    case CSL_NODE_FUNCTION: {
        const auto* function = static_cast<const CCSLFunction*>(source);
        Put(record + 16, function->m_id);
        Put(record + 20, function->m_paramCount);
        m_pImage->m_Block[static_cast<size_t>(record + 36)] = function->m_interruptable ? 1 : 0;
        break;
    }
    case CSL_NODE_STATEMENT:
    case CSL_NODE_TRANSFER_STATEMENT: {
        const auto* statement = static_cast<const CCSLStatement*>(source);
        Put(record + 16, statement->m_type);
        Put(record + 36, statement->m_id);
        Put(record + 40, statement->m_arraySize);
        if (kind == CSL_NODE_TRANSFER_STATEMENT) {
            const auto* transfer = static_cast<const CCSLTransferStatement*>(source);
            // Two names per transfer statement, variable first. Records are claimed at rising
            // offsets, so the names end up in offset order, which RestoreNode relies on.
            m_pImage->m_TransferNames.push_back(transfer->m_VariableName);
            m_pImage->m_TransferNames.push_back(transfer->m_FunctionName);
            Put(record + 108, transfer->m_VarValue);
        }
        break;
    }
    case CSL_NODE_EXPRESSION: {
        const auto* expression = static_cast<const CCSLExpression*>(source);
        Put(record + 16, expression->m_value);
        Put(record + 20, expression->m_type);
        Put(record + 32, expression->m_arraySize);
        break;
    }
    case CSL_NODE_TRANSFER_FUNCTION: {
        const auto* function = static_cast<const CCSLTransferFunction*>(source);
        Put(record + 20, function->m_oldVersion);
        Put(record + 24, function->m_newVersion);
        break;
    }
    default:
        break;
    }
    return record;
}

// Runs once the whole subtree is done. For a function at 0 with a statement at r as its second
// child, the fixes (28, r) and (r + 8, 0) are added when the statement finishes; the root adds
// none of its own.
void CCSLMemoryRelocator::FinishRecord(int32 record, int32 kind, int32 pointerField, int32 parentRecord)
{
    m_pImage->m_Nodes.emplace_back(record, kind);
    if (pointerField >= 0)
        m_pImage->m_PointerFixes.emplace_back(pointerField, record);
    if (parentRecord >= 0) {
        Put(record + PARENT_FIELD, parentRecord);
        m_pImage->m_PointerFixes.emplace_back(record + PARENT_FIELD, parentRecord);
    }
}

// Builds one unlinked node, or returns null when a value is out of range. The pointer fields in
// the block are not read, because Load takes the links from the fix list.
GpeExecutable* CCSLMemoryRelocator::RestoreNode(const BYTE* record, int32 kind, const CCSLCodeImage& image,
                                                size_t& nameIndex)
{
    GpeExecutable* node = nullptr;
    switch (kind) {
    case CSL_NODE_FUNCTION: {
        auto* function = new CCSLFunction();
        function->m_id = Get(record, 16);
        function->m_paramCount = Get(record, 20);
        function->m_interruptable = record[36] != 0;
        // The id is checked after the allocation, hence the delete; the other kinds check before
        // they allocate.
        if (function->m_id < CSL_FUNCTION_PARAMETER) {
            delete function;
            return nullptr;
        }
        node = function;
        break;
    }
    case CSL_NODE_STATEMENT:
    case CSL_NODE_TRANSFER_STATEMENT: {
        const int32 type = Get(record, 16);
        CCSLStatement* statement = nullptr;
        if (kind == CSL_NODE_STATEMENT) {
            if (type < 0 || type >= STMT_TYPE_COUNT)
                return nullptr;
            statement = new CCSLStatement();
        } else {
            // Transfer statements have their own range of types, and both names must still be
            // there: with four names in the list, a third transfer statement arrives with
            // nameIndex 4 and is refused.
            if (type < 0 || type >= XFER_TYPE_COUNT || nameIndex + 2 > image.m_TransferNames.size())
                return nullptr;
            auto* transfer = new CCSLTransferStatement();
            transfer->m_VariableName = image.m_TransferNames[nameIndex];
            transfer->m_FunctionName = image.m_TransferNames[nameIndex + 1];
            transfer->m_VarValue = Get(record, 108);
            nameIndex += 2;
            statement = transfer;
        }
        statement->m_type = type;
        statement->m_id = Get(record, 36);
        statement->m_arraySize = Get(record, 40);
        node = statement;
        break;
    }
    case CSL_NODE_EXPRESSION: {
        const int32 type = Get(record, 20);
        if (type < 0 || type >= EXPR_TYPE_COUNT)
            return nullptr;
        auto* expression = new CCSLExpression();
        expression->m_value = Get(record, 16);
        expression->m_type = type;
        expression->m_arraySize = Get(record, 32);
        node = expression;
        break;
    }
    case CSL_NODE_TRANSFER_FUNCTION: {
        auto* function = new CCSLTransferFunction();
        function->m_oldVersion = Get(record, 20);
        function->m_newVersion = Get(record, 24);
        node = function;
        break;
    }
    default:
        return nullptr;
    }
    // These two values sit at the same offsets in all kinds of record.
    node->m_line = Get(record, 4);
    node->m_parentIndex = Get(record, 12);
    return node;
}

// On failure root is null, error says why, and any nodes already made are deleted. On success the
// caller receives the tree through root, while the image keeps only plain pointers to its nodes.
bool CCSLMemoryRelocator::Load(CCSLCodeImage& image, GpeExecutable*& root, std::string& error)
{
    root = nullptr;
    const int32 size = image.GetSize();
    if (size <= 0 || size > MAX_IMAGE_SIZE)
        return Fail(error, "image size out of range", size);
    if (image.m_Nodes.empty() || image.m_Nodes.size() > static_cast<size_t>(size / CSL_TRANSFER_FUNCTION_RECORD_SIZE))
        return Fail(error, "node count does not fit the image", static_cast<int32>(image.m_Nodes.size()));
    // Five is the most pointer fields one record has: a statement's parent and four children.
    if (image.m_PointerFixes.size() > image.m_Nodes.size() * 5)
        return Fail(error, "pointer fix count does not fit the nodes", static_cast<int32>(image.m_PointerFixes.size()));

    // Records: in range, aligned, not overlapping.
    std::map<int32, int32> kinds; // offset -> kind
    for (const auto& [offset, kind] : image.m_Nodes) {
        const int32 recordSize = RecordSize(kind);
        if (recordSize == 0)
            return Fail(error, "unknown node kind", kind);
        // Subtracting from size avoids the overflow that offset + recordSize could have for an
        // offset near the top of the int32 range.
        if (offset < 0 || offset % 4 != 0 || offset > size - recordSize)
            return Fail(error, "node record outside the image", offset);
        if (!kinds.emplace(offset, kind).second)
            return Fail(error, "node record listed twice", offset);
    }
    // The map is sorted by offset, so comparing with the end of the preceding record is enough.
    // Gaps between records are accepted.
    int32 end = 0;
    for (const auto& [offset, kind] : kinds) {
        if (offset < end)
            return Fail(error, "node records overlap", offset);
        end = offset + RecordSize(kind);
    }
    if (!kinds.count(0))
        return Fail(error, "no root record at offset 0", 0);

    // Pointer fixes: each a pointer field of a record, aimed at a record.
    struct SLinks {
        int32 m_Parent = -1;
        std::map<int32, int32> m_Children; // child number -> record
        int32 m_References = 0;
    };
    std::map<int32, SLinks> links;
    std::set<int32> fixedFields;
    for (const auto& [field, target] : image.m_PointerFixes) {
        // Finds the last record that starts at or before the field. With records at 0 and 112,
        // field 136 belongs to 112 and lies 24 bytes into it. A field in a gap also gets an owner
        // here, but matches no slot below.
        auto owner = kinds.upper_bound(field);
        if (owner == kinds.begin())
            return Fail(error, "pointer fix outside every record", field);
        --owner;
        const int32 at = field - owner->first;
        const SField* slot = nullptr;
        for (const SField& candidate : PointerFields(owner->second))
            if (candidate.m_Offset == at)
                slot = &candidate;
        if (!slot)
            return Fail(error, "pointer fix is no pointer field", field);
        if (!kinds.count(target))
            return Fail(error, "pointer fix aims at no record", target);
        if (!fixedFields.insert(field).second)
            return Fail(error, "pointer field fixed twice", field);
        SLinks& link = links[owner->first];
        if (slot->m_Child == CSL_CHILD_NONE) {
            link.m_Parent = target;
            continue;
        }
        // Offset 0 is the root, which can be nobody's child.
        if (target == 0 || !FitsSlot(owner->second, slot->m_Child, kinds[target]))
            return Fail(error, "child of a wrong kind", target);
        link.m_Children[slot->m_Child] = target;
        // May add an entry for the target; link stays valid because inserting into a std::map does
        // not move its elements.
        if (++links[target].m_References > 1)
            return Fail(error, "record is the child of two nodes", target);
    }
    // A tree: every record but the root is one node's child, parents agree,
    // and walking down from the root reaches every record.
    for (const auto& [offset, link] : links)
        for (const auto& [child, target] : link.m_Children)
            if (links[target].m_Parent >= 0 && links[target].m_Parent != offset)
                return Fail(error, "parent pointer disagrees with the child pointer", target);
    // A record has at most one parent by now and the root has none, so the walk cannot circle or
    // count twice. A ring apart from the root shows up as a shortfall: if two of three records are
    // each other's child, one is reached and the error reports 2.
    size_t reached = 0;
    std::vector<std::pair<int32, int32>> open{{0, 1}};
    while (!open.empty()) {
        // Copies the pair, since pop_back destroys the entry.
        const auto [offset, depth] = open.back();
        open.pop_back();
        if (depth > MAX_TREE_DEPTH)
            return Fail(error, "tree too deep", depth);
        ++reached;
        for (const auto& [child, target] : links[offset].m_Children)
            open.emplace_back(target, depth + 1);
    }
    if (reached != kinds.size())
        return Fail(error, "records not reached from the root", static_cast<int32>(kinds.size() - reached));

    // Rebuild the nodes, then link them; until linked each is deleted alone.
    std::map<int32, GpeExecutable*> nodes;
    size_t nameIndex = 0;
    // Must go by rising offset, as the map does, because nameIndex hands out the transfer names in
    // that order; the node list itself has children before parents.
    for (const auto& [offset, kind] : kinds) {
        GpeExecutable* node = RestoreNode(image.m_Block.data() + offset, kind, image, nameIndex);
        if (!node) {
            for (auto& [ignored, made] : nodes)
                delete made;
            return Fail(error, "record with values out of range", offset);
        }
        nodes[offset] = node;
    }
    // Only child links are set here; the parent entries of the fix list served the agreement check
    // above. The lookups in nodes find existing entries, since owners and targets were all checked
    // against kinds.
    for (const auto& [offset, link] : links)
        for (const auto& [child, target] : link.m_Children)
            Link(nodes[offset], child, nodes[target]);
    root = nodes[0];
    image.Index(nodes);
    return true;
}
