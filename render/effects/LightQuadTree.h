#pragma once
// A quad tree of item pointers over rectangles in the ground plane (world x
// and z), shared by the point lights and the terrain splines. The root starts
// at the first item's rectangle and doubles outwards as later items arrive
// outside it; an item settles at the first level whose nodes are smaller than
// its rectangle by a margin, in every node of that level it overlaps.

#include "engine/services/FreeingObjectPool.h"
#include "platform/PlatformTypes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <vector>

// (x, z) on the ground.
struct SQuadVector
{
    float x = 0.0f;
    float z = 0.0f;
    friend bool operator==(const SQuadVector& a, const SQuadVector& b) { return a.x == b.x && a.z == b.z; }
};

template <class T> struct QUAD_NODE
{
    QUAD_NODE* m_Parent = nullptr;
    // Index bit 0: upper half in x, bit 1: upper half in z.
    QUAD_NODE* m_Children[4] = {nullptr, nullptr, nullptr, nullptr};
    SQuadVector m_Min;
    SQuadVector m_Max;
    std::set<T*> m_Items;

    int32 ChildCount() const
    {
        int32 count = 0;
        for (QUAD_NODE* child : m_Children)
            count += child ? 1 : 0;
        return count;
    }
    // Strict in both axes: touching an edge is no overlap.
    bool Overlaps(const SQuadVector& min, const SQuadVector& max) const
    {
        return max.x > m_Min.x && m_Max.x > min.x && max.z > m_Min.z && m_Max.z > min.z;
    }
};

template <class T> class CQuadTree
{
public:
    using Node = QUAD_NODE<T>;
    // How much smaller than an item a node must be for the item to settle.
    static constexpr float kSizeMargin = 1.0f / 512.0f;
    // The traversal stacks grow by this many nodes.
    static constexpr size_t kStackBlock = 32;

    CQuadTree() : m_Pool(128) {}
    ~CQuadTree() { Clear(); }
    CQuadTree(const CQuadTree&) = delete;
    CQuadTree& operator=(const CQuadTree&) = delete;

    // 1 when stored, 0 when refused: a rectangle of no extent in both axes,
    // an inverted one or one with a coordinate that is not finite (the root
    // would double for ever towards it).
    int32 Insert(T* item, const SQuadVector& min, const SQuadVector& max)
    {
        if (!std::isfinite(min.x) || !std::isfinite(min.z) || !std::isfinite(max.x) || !std::isfinite(max.z))
            return 0;
        if (min.x > max.x || min.z > max.z)
            return 0;
        if (min == max)
            return 0;
        if (!m_Root) {
            m_Root = TakeNode(nullptr, min, max);
            m_Root->m_Items.insert(item);
            return 1;
        }
        GrowRoot(min, max);
        InsertAt(m_Root, item, min, max);
        return 1;
    }
    // Takes the item out of every node its rectangle overlaps and frees the
    // nodes left empty.
    void Remove(T* item, const SQuadVector& min, const SQuadVector& max)
    {
        if (m_Root)
            Remove(m_Root, item, min, max);
    }
    // While the root holds nothing and has one child, that child becomes the root.
    void Collapse()
    {
        while (m_Root && m_Root->m_Items.empty() && m_Root->ChildCount() == 1) {
            Node* old = m_Root;
            for (Node* child : old->m_Children)
                if (child)
                    m_Root = child;
            m_Root->m_Parent = nullptr;
            GiveBack(old);
        }
    }
    // Every item of every node the rectangle overlaps, each once; the items
    // themselves are not tested.
    void Query(const SQuadVector& min, const SQuadVector& max, std::set<T*>& out) const
    {
        out.clear();
        if (!m_Root || !m_Root->Overlaps(min, max))
            return;
        std::vector<Node*> stack;
        Push(stack, m_Root);
        while (!stack.empty()) {
            Node* node = stack.back();
            stack.pop_back();
            out.insert(node->m_Items.begin(), node->m_Items.end());
            for (Node* child : node->m_Children)
                if (child && child->Overlaps(min, max))
                    Push(stack, child);
        }
    }
    // Every node back to the pool; the tree is empty.
    void Clear()
    {
        if (!m_Root)
            return;
        std::vector<Node*> stack;
        Push(stack, m_Root);
        m_Root = nullptr;
        while (!stack.empty()) {
            Node* node = stack.back();
            stack.pop_back();
            for (Node* child : node->m_Children)
                if (child)
                    Push(stack, child);
            GiveBack(node);
        }
    }

    Node* GetRoot() const { return m_Root; }
    // Nodes taken from the pool and not given back.
    int32 GetNodeCount() const { return m_NodeCount; }
    const CFreeingObjectPool<Node>& GetPool() const { return m_Pool; }

private:
    static void Push(std::vector<Node*>& stack, Node* node)
    {
        if (stack.size() == stack.capacity())
            stack.reserve(stack.capacity() + kStackBlock);
        stack.push_back(node);
    }

    void GrowRoot(const SQuadVector& min, const SQuadVector& max)
    {
        for (;;) {
            const SQuadVector a = m_Root->m_Min;
            const SQuadVector b = m_Root->m_Max;
            const float w = b.x - a.x;
            const float h = b.z - a.z;
            const bool growX = a.x > min.x || max.x > b.x;
            const bool growZ = a.z > min.z || max.z > b.z;
            if (!growX && !growZ)
                return;
            // An axis that needs no growth grows towards its minus side.
            const bool plusX = !(a.x > min.x) && max.x > b.x;
            const bool plusZ = !(a.z > min.z) && max.z > b.z;
            const SQuadVector newMin {plusX ? a.x : a.x - w, plusZ ? a.z : a.z - h};
            const SQuadVector newMax {plusX ? b.x + w : b.x, plusZ ? b.z + h : b.z};
            Node* root = TakeNode(nullptr, newMin, newMax);
            root->m_Children[(plusX ? 0 : 1) | (plusZ ? 0 : 2)] = m_Root;
            m_Root->m_Parent = root;
            m_Root = root;
        }
    }

    void InsertAt(Node* node, T* item, const SQuadVector& min, const SQuadVector& max)
    {
        const float nw = node->m_Max.x - node->m_Min.x;
        const float nh = node->m_Max.z - node->m_Min.z;
        // A rectangle thinner than the margin never satisfies the size rule:
        // a node no wider than the margin holds it, so the depth stays bounded.
        const bool small = nw <= max.x - min.x - kSizeMargin && nh <= max.z - min.z - kSizeMargin;
        if (small || nw <= kSizeMargin || nh <= kSizeMargin) {
            node->m_Items.insert(item);
            return;
        }
        const float mx = (node->m_Min.x + node->m_Max.x) * 0.5f;
        const float mz = (node->m_Min.z + node->m_Max.z) * 0.5f;
        const bool visit[4] = {min.x < mx && min.z < mz, max.x > mx && min.z < mz, min.x < mx && max.z > mz,
                               max.x > mx && max.z > mz};
        // A rectangle without width (or height) on the centre line touches
        // no quadrant: it stays here rather than being lost.
        if (!visit[0] && !visit[1] && !visit[2] && !visit[3]) {
            node->m_Items.insert(item);
            return;
        }
        for (int32 index = 0; index < 4; ++index) {
            if (!visit[index])
                continue;
            Node*& child = node->m_Children[index];
            if (!child) {
                const SQuadVector quarterMin {(index & 1) ? mx : node->m_Min.x, (index & 2) ? mz : node->m_Min.z};
                const SQuadVector quarterMax {(index & 1) ? node->m_Max.x : mx, (index & 2) ? node->m_Max.z : mz};
                child = TakeNode(node, quarterMin, quarterMax);
            }
            InsertAt(child, item, min, max);
        }
    }

    void Remove(Node* node, T* item, const SQuadVector& min, const SQuadVector& max)
    {
        node->m_Items.erase(item);
        for (Node* child : node->m_Children)
            if (child && child->Overlaps(min, max))
                Remove(child, item, min, max);
        if (!node->m_Items.empty() || node->ChildCount() != 0)
            return;
        if (Node* parent = node->m_Parent) {
            const int32 index = (node->m_Min.x > parent->m_Min.x ? 1 : 0) | (node->m_Min.z > parent->m_Min.z ? 2 : 0);
            if (parent->m_Children[index] == node)
                parent->m_Children[index] = nullptr;
        }
        if (node == m_Root)
            m_Root = nullptr;
        GiveBack(node);
    }

    Node* TakeNode(Node* parent, const SQuadVector& min, const SQuadVector& max)
    {
        Node* node = m_Pool.Allocate();
        node->m_Parent = parent;
        node->m_Min = min;
        node->m_Max = max;
        ++m_NodeCount;
        return node;
    }

    void GiveBack(Node* node)
    {
        node->m_Parent = nullptr;
        std::fill(std::begin(node->m_Children), std::end(node->m_Children), nullptr);
        node->m_Items.clear();
        m_Pool.Free(node);
        --m_NodeCount;
    }

    Node* m_Root = nullptr;
    int32 m_NodeCount = 0;
    CFreeingObjectPool<Node> m_Pool;
};
