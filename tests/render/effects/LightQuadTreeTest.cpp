// The quad tree over the ground plane that files the point lights (and the
// terrain splines), and the light pool with its live list.

#include "render/effects/LightPool.h"
#include "render/effects/LightQuadTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{

struct SItem
{
    int32 m_Id = 0;
};
using Tree = CQuadTree<SItem>;
using Node = QUAD_NODE<SItem>;

SQuadVector V(float x, float z)
{
    return {x, z};
}

std::set<SItem*> Query(const Tree& tree, SQuadVector min, SQuadVector max)
{
    std::set<SItem*> found;
    tree.Query(min, max, found);
    return found;
}

// Every node of the tree, depth first, with its depth.
void Walk(const Node* node, int32 depth, std::vector<std::pair<const Node*, int32>>& out)
{
    if (!node)
        return;
    out.push_back({node, depth});
    for (const Node* child : node->m_Children)
        Walk(child, depth + 1, out);
}

int32 Depth(const Tree& tree)
{
    std::vector<std::pair<const Node*, int32>> nodes;
    Walk(tree.GetRoot(), 0, nodes);
    int32 deepest = 0;
    for (const auto& entry : nodes)
        deepest = std::max(deepest, entry.second);
    return deepest;
}

} // namespace

TEST(LightQuadTreeTest, ARectangleWithoutAreaOrFiniteCornersIsRefusedAndTheTreeStaysEmpty)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        const char* m_Name;
        SQuadVector m_Min;
        SQuadVector m_Max;
    };
    const SCase cases[] = {
        {"a point", V(3, 4), V(3, 4)},
        {"inverted in x", V(5, 0), V(1, 2)},
        {"inverted in z", V(0, 5), V(2, 1)},
        {"NaN", V(nan, 0), V(1, 1)},
        {"infinite", V(0, 0), V(inf, 1)},
    };
    for (const SCase& c : cases) {
        Tree tree;
        SItem item;
        EXPECT_EQ(tree.Insert(&item, c.m_Min, c.m_Max), 0) << c.m_Name;
        EXPECT_EQ(tree.GetRoot(), nullptr) << c.m_Name;
        // Also once a root exists: nothing changes.
        SItem first;
        ASSERT_EQ(tree.Insert(&first, V(0, 0), V(1, 1)), 1);
        EXPECT_EQ(tree.Insert(&item, c.m_Min, c.m_Max), 0) << c.m_Name;
        EXPECT_EQ(tree.GetNodeCount(), 1) << c.m_Name;
    }
}

TEST(LightQuadTreeTest, TheFirstLightIsTheRootAndTheRootDoublesTowardsEachLaterOne)
{
    struct SCase
    {
        const char* m_Name;
        SQuadVector m_Min;
        SQuadVector m_Max;
        SQuadVector m_RootMin;
        SQuadVector m_RootMax;
        int32 m_OldRootIndex;
    };
    // The first light fills (0, 0) to (1, 1); an axis that needs no growth
    // grows towards its minus side.
    const SCase cases[] = {
        {"smaller x", V(-1, 0.2f), V(-0.5f, 0.8f), V(-1, -1), V(1, 1), 3},
        {"larger x", V(1.5f, 0.2f), V(1.8f, 0.8f), V(0, -1), V(2, 1), 2},
        {"smaller z", V(0.2f, -1), V(0.8f, -0.5f), V(-1, -1), V(1, 1), 3},
        {"larger z", V(0.2f, 1.5f), V(0.8f, 1.8f), V(-1, 0), V(1, 2), 1},
        {"larger x and z", V(1.2f, 1.2f), V(1.5f, 1.5f), V(0, 0), V(2, 2), 0},
    };
    for (const SCase& c : cases) {
        Tree tree;
        SItem first {1};
        SItem second {2};
        ASSERT_EQ(tree.Insert(&first, V(0, 0), V(1, 1)), 1);
        const Node* oldRoot = tree.GetRoot();
        ASSERT_NE(oldRoot, nullptr);
        EXPECT_EQ(oldRoot->m_Items, std::set<SItem*>({&first})) << c.m_Name;
        ASSERT_EQ(tree.Insert(&second, c.m_Min, c.m_Max), 1) << c.m_Name;
        const Node* root = tree.GetRoot();
        EXPECT_EQ(root->m_Min, c.m_RootMin) << c.m_Name;
        EXPECT_EQ(root->m_Max, c.m_RootMax) << c.m_Name;
        EXPECT_EQ(root->m_Children[c.m_OldRootIndex], oldRoot) << c.m_Name;
        EXPECT_EQ(oldRoot->m_Parent, root) << c.m_Name;
        EXPECT_EQ(Query(tree, c.m_Min, c.m_Max).count(&second), 1u) << c.m_Name;
    }
}

TEST(LightQuadTreeTest, ALightAsLargeAsANodeSettlesInAllFourChildrenAndAnEdgeDoesNotEnterTheNeighbour)
{
    Tree tree;
    SItem root {1};
    SItem same {2};
    SItem corner {3};
    ASSERT_EQ(tree.Insert(&root, V(0, 0), V(8, 8)), 1);
    ASSERT_EQ(tree.Insert(&same, V(0, 0), V(8, 8)), 1);
    const Node* top = tree.GetRoot();
    EXPECT_EQ(top->m_Items, std::set<SItem*>({&root}));
    for (int32 i = 0; i < 4; ++i) {
        ASSERT_NE(top->m_Children[i], nullptr) << i;
        EXPECT_EQ(top->m_Children[i]->m_Items, std::set<SItem*>({&same})) << i;
        EXPECT_EQ(top->m_Children[i]->m_Max.x - top->m_Children[i]->m_Min.x, 4.0f) << i;
        // The quadrant by index: bit 0 the upper half in x, bit 1 in z.
        EXPECT_EQ(top->m_Children[i]->m_Min, V((i & 1) ? 4.0f : 0.0f, (i & 2) ? 4.0f : 0.0f)) << i;
    }

    // (0, 0) to (4, 4) touches the centre lines only with its edges: it goes
    // into quadrant 0 alone, and settles one level further down.
    Tree edges;
    ASSERT_EQ(edges.Insert(&root, V(0, 0), V(8, 8)), 1);
    ASSERT_EQ(edges.Insert(&corner, V(0, 0), V(4, 4)), 1);
    const Node* node = edges.GetRoot();
    EXPECT_NE(node->m_Children[0], nullptr);
    EXPECT_EQ(node->m_Children[1], nullptr);
    EXPECT_EQ(node->m_Children[2], nullptr);
    EXPECT_EQ(node->m_Children[3], nullptr);
    EXPECT_TRUE(node->m_Children[0]->m_Items.empty());
    for (const Node* grandchild : node->m_Children[0]->m_Children) {
        ASSERT_NE(grandchild, nullptr);
        EXPECT_EQ(grandchild->m_Items, std::set<SItem*>({&corner}));
    }
    // Touching edges do not overlap: the neighbour quadrant finds only the root's light.
    EXPECT_EQ(Query(edges, V(4, 0), V(8, 4)), std::set<SItem*>({&root}));
    EXPECT_EQ(Query(edges, V(1, 1), V(2, 2)), std::set<SItem*>({&root, &corner}));
    // A rectangle touching the root only on its edge finds nothing.
    EXPECT_TRUE(Query(edges, V(8, 0), V(9, 8)).empty());
}

TEST(LightQuadTreeTest, RemovingTheFarLightCollapsesTheRootBackToTheNodeOfTheOther)
{
    Tree tree;
    SItem near {1};
    SItem far {2};
    ASSERT_EQ(tree.Insert(&near, V(0, 0), V(1, 1)), 1);
    const Node* nearNode = tree.GetRoot();
    ASSERT_EQ(tree.Insert(&far, V(10, 10), V(11, 11)), 1);
    EXPECT_GE(tree.GetRoot()->m_Max.x, 11.0f);
    EXPECT_GT(tree.GetNodeCount(), 4);
    EXPECT_EQ(Query(tree, V(10.2f, 10.2f), V(10.4f, 10.4f)), std::set<SItem*>({&far}));

    // A light never inserted changes nothing.
    SItem stranger {3};
    const int32 nodes = tree.GetNodeCount();
    tree.Remove(&stranger, V(10, 10), V(11, 11));
    tree.Collapse();
    EXPECT_EQ(tree.GetNodeCount(), nodes);

    tree.Remove(&far, V(10, 10), V(11, 11));
    // The chain of light-less single-child roots is left for Collapse.
    EXPECT_NE(tree.GetRoot(), nearNode);
    tree.Collapse();
    EXPECT_EQ(tree.GetRoot(), nearNode);
    EXPECT_EQ(tree.GetRoot()->m_Parent, nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 1);
    EXPECT_EQ(tree.GetRoot()->m_Min, V(0, 0));
    EXPECT_EQ(tree.GetRoot()->m_Max, V(1, 1));
    EXPECT_TRUE(Query(tree, V(9, 9), V(12, 12)).empty());

    // The last light goes: the tree is empty.
    tree.Remove(&near, V(0, 0), V(1, 1));
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 0);
}

TEST(LightQuadTreeTest, ALightThinnerThanTheMarginSettlesAtABoundedDepth)
{
    Tree tree;
    SItem big {1};
    SItem thin {2};
    SItem line {3};
    ASSERT_EQ(tree.Insert(&big, V(0, 0), V(64, 64)), 1);
    // 1/1024 wide: the size rule alone would split for ever.
    ASSERT_EQ(tree.Insert(&thin, V(10, 10), V(10.0f + 1.0f / 1024.0f, 11)), 1);
    // No extent in x at all, but a length in z.
    ASSERT_EQ(tree.Insert(&line, V(20, 20), V(20, 30)), 1);
    // 64 halves to 1/512 in 15 steps.
    EXPECT_LE(Depth(tree), 16);
    EXPECT_EQ(Query(tree, V(9.9f, 10.4f), V(10.1f, 10.6f)).count(&thin), 1u);
    EXPECT_EQ(Query(tree, V(19.9f, 25), V(20.1f, 26)).count(&line), 1u);
    tree.Remove(&thin, V(10, 10), V(10.0f + 1.0f / 1024.0f, 11));
    tree.Remove(&line, V(20, 20), V(20, 30));
    tree.Collapse();
    EXPECT_EQ(tree.GetNodeCount(), 1);
}

TEST(LightQuadTreeTest, AQueryCollectsEachLightOnceFromEveryOverlappingNode)
{
    Tree tree;
    SItem items[4] = {{0}, {1}, {2}, {3}};
    ASSERT_EQ(tree.Insert(&items[0], V(0, 0), V(16, 16)), 1);
    // Spread over all four quadrants of the root.
    ASSERT_EQ(tree.Insert(&items[1], V(6, 6), V(10, 10)), 1);
    ASSERT_EQ(tree.Insert(&items[2], V(1, 1), V(2, 2)), 1);
    ASSERT_EQ(tree.Insert(&items[3], V(13, 13), V(14, 14)), 1);
    EXPECT_EQ(Query(tree, V(0, 0), V(16, 16)), std::set<SItem*>({&items[0], &items[1], &items[2], &items[3]}));
    EXPECT_EQ(Query(tree, V(7, 7), V(9, 9)), std::set<SItem*>({&items[0], &items[1]}));
    EXPECT_EQ(Query(tree, V(12, 12), V(15, 15)), std::set<SItem*>({&items[0], &items[3]}));
    EXPECT_TRUE(Query(tree, V(-5, -5), V(-1, -1)).empty());
    tree.Clear();
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 0);
    // The pool keeps its nodes: a new tree grows from them.
    ASSERT_EQ(tree.Insert(&items[0], V(0, 0), V(1, 1)), 1);
    EXPECT_EQ(tree.GetNodeCount(), 1);
}

TEST(LightPoolTest, ReturningASlotMovesTheLastLiveLightIntoItsPlace)
{
    struct SCase
    {
        const char* m_Name;
        int32 m_Returned;
        std::vector<int32> m_Order;
    };
    const SCase cases[] = {
        {"the first", 0, {3, 1, 2}},
        {"a middle one", 1, {0, 3, 2}},
        {"the last", 3, {0, 1, 2}},
    };
    for (const SCase& c : cases) {
        CLightPool pool;
        CLight* lights[4];
        for (CLight*& light : lights)
            light = pool.Allocate();
        EXPECT_EQ(pool.Free(lights[c.m_Returned]), 1) << c.m_Name;
        ASSERT_EQ(pool.GetLiveLights().size(), c.m_Order.size()) << c.m_Name;
        for (size_t i = 0; i < c.m_Order.size(); ++i) {
            EXPECT_EQ(pool.GetLiveLights()[i], lights[c.m_Order[i]]) << c.m_Name << " " << i;
            EXPECT_EQ(pool.GetLiveIndex(lights[c.m_Order[i]]), static_cast<int32>(i)) << c.m_Name;
        }
        EXPECT_EQ(pool.GetLiveIndex(lights[c.m_Returned]), -1) << c.m_Name;
        // Returned twice: refused, the list stays.
        EXPECT_EQ(pool.Free(lights[c.m_Returned]), 0) << c.m_Name;
        EXPECT_EQ(pool.GetLiveLights().size(), 3u) << c.m_Name;
    }
}

TEST(LightPoolTest, AReturnedSlotIsHandedOutAgainResetAndBlocksHold128)
{
    CLightPool pool;
    CLight* only = pool.Allocate();
    EXPECT_EQ(pool.Free(only), 1);
    EXPECT_TRUE(pool.GetLiveLights().empty());
    CLight* again = pool.Allocate();
    EXPECT_EQ(again, only);
    again->m_Description.m_Type = CLight::LT_POINT;
    again->m_Flags = CLight::kFlagRegistered;
    pool.Free(again);
    again = pool.Allocate();
    EXPECT_EQ(again->m_Description.m_Type, CLight::LT_DIRECTIONAL) << "reset when handed out";
    EXPECT_EQ(again->m_Flags, 0u);
    EXPECT_EQ(pool.GetBlockCount(), 1);

    for (int32 i = 1; i < CLightPool::kBlockSize; ++i)
        pool.Allocate();
    EXPECT_EQ(pool.GetBlockCount(), 1);
    EXPECT_EQ(pool.GetFreeCount(), 0);
    CLight* next = pool.Allocate();
    EXPECT_EQ(pool.GetBlockCount(), 2);
    EXPECT_EQ(pool.GetLiveIndex(next), CLightPool::kBlockSize);
    EXPECT_EQ(pool.GetLiveLights().size(), static_cast<size_t>(CLightPool::kBlockSize + 1));

    // A light of no pool is refused.
    CLight stranger;
    EXPECT_EQ(pool.Free(&stranger), 0);
    EXPECT_EQ(pool.GetLiveIndex(&stranger), -1);
    EXPECT_EQ(pool.Free(nullptr), 0);
}
