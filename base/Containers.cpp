/*
 * Implements a chained string hash map, the linking and rebalancing of a red-black tree, and a
 * reference-counted buffer. The hash map creates its buckets on the first Set and owns its
 * entries. The tree functions only rearrange links between nodes and the header, so allocation and
 * key order stay with the caller.
 */
#include "base/Containers.h"

#include <cstring>

namespace Pivra {

HashMap::HashMap(uint32 bucketCount, Allocator* allocator)
    : m_Allocator(allocator ? allocator : GetDefaultAllocator()), m_BucketCount(bucketCount)
{
}

HashMap::~HashMap()
{
    Clear();
    if (m_Buckets)
        PivraFree(m_Buckets);
    m_Buckets = nullptr;
}

// "ab" gives 97 * 33 + 98 = 3299. A null key hashes to 0 like an empty one, and overflow wraps
// modulo 2^32.
uint32 HashMap::Hash(const char* key)
{
    uint32 h = 0;
    for (; key && *key; ++key)
        h = h * 33u + uint32(int32(int8(*key)));
    return h;
}

void** HashMap::Find(const char* key) const
{
    if (!m_Buckets)
        return nullptr;
    for (Entry* entry = m_Buckets[GetBucket(key)]; entry; entry = entry->m_Next)
        if (entry->m_Key.Equals(key))
            return &entry->m_Value;
    return nullptr;
}

void** HashMap::Set(const char* key, void* value)
{
    // With no buckets GetBucket answers 0, which would index an empty array.
    if (m_BucketCount == 0)
        return nullptr;
    if (!m_Buckets) {
        m_Buckets = static_cast<Entry**>(PivraAlloc(sizeof(Entry*) * m_BucketCount, m_Allocator));
        if (!m_Buckets) {
            SetResult(Results::OutOfMemory);
            return nullptr;
        }
        std::memset(m_Buckets, 0, sizeof(Entry*) * m_BucketCount);
    }
    if (void** existing = Find(key)) {
        *existing = value;
        // The pointer leads into the entry itself and stays valid until that entry is erased or
        // the map is cleared.
        return existing;
    }
    void* storage = PivraAlloc(sizeof(Entry), m_Allocator);
    if (!storage) {
        SetResult(Results::OutOfMemory);
        return nullptr;
    }
    Entry* entry = new (storage) Entry{PivraString(m_Allocator), 0, value, nullptr};
    entry->m_Key.Assign(key);
    Entry*& head = m_Buckets[GetBucket(key)];
    // New entries go in at the head, so iteration meets the newest key of a bucket first.
    entry->m_Next = head;
    head = entry;
    ++m_Size;
    return &entry->m_Value;
}

bool HashMap::Erase(const char* key)
{
    if (!m_Buckets)
        return false;
    // link addresses the pointer that leads to the entry, so the head and later entries are
    // unlinked alike.
    for (Entry** link = &m_Buckets[GetBucket(key)]; *link; link = &(*link)->m_Next)
        if ((*link)->m_Key.Equals(key)) {
            Entry* entry = *link;
            *link = entry->m_Next;
            entry->~Entry();
            PivraFree(entry);
            --m_Size;
            return true;
        }
    return false;
}

// The bucket array stays allocated for reuse; only the destructor frees it.
void HashMap::Clear()
{
    if (!m_Buckets)
        return;
    for (uint32 bucket = 0; bucket < m_BucketCount; ++bucket)
        while (Entry* entry = m_Buckets[bucket]) {
            m_Buckets[bucket] = entry->m_Next;
            entry->~Entry();
            PivraFree(entry);
        }
    m_Size = 0;
}

HashMap::Entry* HashMap::FirstFrom(uint32 bucket) const
{
    for (; m_Buckets && bucket < m_BucketCount; ++bucket)
        if (m_Buckets[bucket])
            return m_Buckets[bucket];
    return nullptr;
}

HashMap::Entry* HashMap::First() const
{
    return FirstFrom(0);
}

HashMap::Entry* HashMap::Next(const Entry* entry) const
{
    if (!entry)
        return nullptr;
    // At the end of a chain the bucket is found by hashing the stored key again, so the entry must
    // still be in the map with its key unchanged.
    return entry->m_Next ? entry->m_Next : FirstFrom(GetBucket(entry->m_Key.Data() ? entry->m_Key.Data() : "") + 1);
}

namespace {

constexpr uint32 kRed = 0;
constexpr uint32 kBlack = 1;

MapNode*& Child(MapNode* node, int side)
{
    return side ? node->m_Right : node->m_Left;
}

bool IsBlack(const MapNode* node)
{
    // Missing children count as black leaves.
    return !node || node->m_Color == kBlack;
}

// Side 0 rotates left (the right child comes up), side 1 rotates right.
void Rotate(MapNode* x, int side, MapNode*& root)
{
    // The child on the other side must exist, as it takes x's place.
    const int other = 1 - side;
    MapNode* y = Child(x, other);
    Child(x, other) = Child(y, side);
    if (Child(y, side))
        Child(y, side)->m_Parent = x;
    y->m_Parent = x->m_Parent;
    // The root is tested first because its parent is the header, whose left and right links mean
    // the extremes, not children.
    if (x == root)
        root = y;
    else if (x == x->m_Parent->m_Left)
        x->m_Parent->m_Left = y;
    else
        x->m_Parent->m_Right = y;
    Child(y, side) = x;
    x->m_Parent = y;
}

MapNode* Leftmost(MapNode* node)
{
    while (node->m_Left)
        node = node->m_Left;
    return node;
}

MapNode* Rightmost(MapNode* node)
{
    while (node->m_Right)
        node = node->m_Right;
    return node;
}

// The header points to itself when empty, and is its root's parent otherwise.
bool IsHeader(const MapNode* node)
{
    // The root passes the parent test too, as the header points back to it; only its black colour
    // tells it apart.
    return node->m_Left == node || (node->m_Color == kRed && node->m_Parent && node->m_Parent->m_Parent == node);
}

} // namespace

MapNode* MapIncrement(MapNode* node)
{
    if (IsHeader(node))
        return node->m_Left;
    if (node->m_Right)
        return Leftmost(node->m_Right);
    MapNode* parent = node->m_Parent;
    if (!parent)
        return node; // a node without a parent is its own neighbour
    // Climbs until node is no longer a right child. With a single node the loop moves on to the
    // header and parent returns to the root, so the final test answers the header.
    while (node == parent->m_Right) {
        node = parent;
        parent = parent->m_Parent;
    }
    // At the root going up to the header, node's right may already be parent.
    return node->m_Right != parent ? parent : node;
}

// From the header this gives the largest node. Map::Insert rules out the leftmost node before
// calling, so the climb finds a smaller one.
MapNode* MapDecrement(MapNode* node)
{
    if (IsHeader(node))
        return node->m_Right;
    if (node->m_Left)
        return Rightmost(node->m_Left);
    MapNode* parent = node->m_Parent;
    if (!parent)
        return node;
    while (node == parent->m_Left) {
        node = parent;
        parent = parent->m_Parent;
    }
    return parent;
}

void MapLink(MapHeader* header, MapNode* node, MapNode* parent, bool asLeft)
{
    node->m_Parent = parent;
    node->m_Left = node->m_Right = nullptr;
    node->m_Color = kRed;
    // The first node becomes root, leftmost and rightmost at once, whatever asLeft says.
    if (parent == header) {
        header->m_Parent = node;
        header->m_Left = header->m_Right = node;
    } else if (asLeft) {
        parent->m_Left = node;
        if (parent == header->m_Left)
            header->m_Left = node;
    } else {
        parent->m_Right = node;
        if (parent == header->m_Right)
            header->m_Right = node;
    }
    MapNode*& root = header->m_Parent;
    MapNode* x = node;
    // A red node leaves black counts unchanged, so only two reds in a row need repair. A red
    // parent is never the root, so the grandparent is a real node. Linking 1, 2, 3 in order makes
    // 2 black and 1 red, then rotates 1 left, leaving 2 on top.
    while (x != root && x->m_Parent->m_Color == kRed) {
        MapNode* grand = x->m_Parent->m_Parent;
        const int side = x->m_Parent == grand->m_Left ? 0 : 1;
        MapNode* uncle = Child(grand, 1 - side);
        // A red uncle allows recolouring alone, but the grandparent turns red and may clash two
        // levels up.
        if (!IsBlack(uncle)) {
            x->m_Parent->m_Color = kBlack;
            uncle->m_Color = kBlack;
            grand->m_Color = kRed;
            x = grand;
        } else {
            // An inner child is first rotated outward, so that the single rotation below settles
            // both shapes.
            if (x == Child(x->m_Parent, 1 - side)) {
                x = x->m_Parent;
                Rotate(x, side, root);
            }
            x->m_Parent->m_Color = kBlack;
            grand->m_Color = kRed;
            Rotate(grand, 1 - side, root);
        }
    }
    root->m_Color = kBlack;
    root->m_Parent = header;
    ++header->m_Count;
}

void MapUnlink(MapHeader* header, MapNode* z)
{
    MapNode*& root = header->m_Parent;
    MapNode*& leftmost = header->m_Left;
    MapNode*& rightmost = header->m_Right;
    MapNode* y = z;
    MapNode* x = nullptr;
    // x may be null, so its parent is tracked separately for the repair.
    MapNode* xParent = nullptr;
    if (!y->m_Left)
        x = y->m_Right;
    else if (!y->m_Right)
        x = y->m_Left;
    else {
        // The successor has no left child, so its right child can take its place.
        y = Leftmost(y->m_Right);
        x = y->m_Right;
    }
    // The successor node itself moves into z's position instead of its contents, so positions held
    // on other nodes stay valid.
    if (y != z) {
        z->m_Left->m_Parent = y;
        y->m_Left = z->m_Left;
        if (y != z->m_Right) {
            xParent = y->m_Parent;
            if (x)
                x->m_Parent = y->m_Parent;
            y->m_Parent->m_Left = x;
            y->m_Right = z->m_Right;
            z->m_Right->m_Parent = y;
        } else {
            xParent = y;
        }
        if (root == z)
            root = y;
        else if (z->m_Parent->m_Left == z)
            z->m_Parent->m_Left = y;
        else
            z->m_Parent->m_Right = y;
        y->m_Parent = z->m_Parent;
        // The swap leaves y with z's colour and z with the colour that left the tree, which the
        // repair test reads.
        const uint32 color = y->m_Color;
        y->m_Color = z->m_Color;
        z->m_Color = color;
        y = z;
    } else {
        xParent = y->m_Parent;
        if (x)
            x->m_Parent = y->m_Parent;
        if (root == z)
            root = x;
        else if (z->m_Parent->m_Left == z)
            z->m_Parent->m_Left = x;
        else
            z->m_Parent->m_Right = x;
        // Only a node lacking a child on that side can be an extreme, so the two-child branch
        // needs no such update.
        if (leftmost == z)
            leftmost = z->m_Right ? Leftmost(x) : z->m_Parent;
        if (rightmost == z)
            rightmost = z->m_Left ? Rightmost(x) : z->m_Parent;
    }
    // Taking out a red node changes no black count.
    if (y->m_Color != kRed) {
        // The paths through x are one black short. The sibling therefore cannot be null, which
        // also keeps the side test clear when x is null.
        while (x != root && IsBlack(x)) {
            const int side = x == xParent->m_Left ? 0 : 1;
            MapNode* w = Child(xParent, 1 - side);
            // A red sibling is rotated up, so the cases below start from a black one.
            if (!IsBlack(w)) {
                w->m_Color = kBlack;
                xParent->m_Color = kRed;
                Rotate(xParent, side, root);
                w = Child(xParent, 1 - side);
            }
            if (IsBlack(w->m_Left) && IsBlack(w->m_Right)) {
                // Reddening the sibling evens out both sides and passes the shortage up to the
                // parent.
                w->m_Color = kRed;
                x = xParent;
                xParent = xParent->m_Parent;
            } else {
                // A red child on the inner side is rotated outward for the final rotation.
                if (IsBlack(Child(w, 1 - side))) {
                    Child(w, side)->m_Color = kBlack;
                    w->m_Color = kRed;
                    Rotate(w, 1 - side, root);
                    w = Child(xParent, 1 - side);
                }
                // The sibling takes over the parent's colour and the parent turns black, which
                // supplies the missing black and ends the repair.
                w->m_Color = xParent->m_Color;
                xParent->m_Color = kBlack;
                if (Child(w, 1 - side))
                    Child(w, 1 - side)->m_Color = kBlack;
                Rotate(xParent, side, root);
                break;
            }
        }
        // A red x absorbs the missing black simply by changing colour.
        if (x)
            x->m_Color = kBlack;
    }
    --header->m_Count;
    if (!root)
        header->Reset();
    else
        root->m_Parent = header;
}

} // namespace Pivra

namespace Pivra {

bool SharedBuffer::Allocate(uint32 size)
{
    // Allocated before the old block is released, so a failure keeps the held data. The count
    // takes 16 bytes: a request for 100 allocates 116.
    void* block = PivraAlloc(sizeof(Count) + size, m_Allocator);
    if (!block) {
        SetResult(Results::OutOfMemory);
        return false;
    }
    Release();
    m_Block = new (block) Count(1);
    return true;
}

void SharedBuffer::Release()
{
    // fetch_sub returns the earlier count, so 1 marks the last holder, who frees the block.
    if (m_Block && m_Block->fetch_sub(1) == 1)
        PivraFree(m_Block);
    m_Block = nullptr;
}

} // namespace Pivra
