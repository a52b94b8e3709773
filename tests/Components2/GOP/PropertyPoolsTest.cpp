/*
 * Checks the memory pools behind properties, objects and update lists, first one pool alone and
 * then the manager that picks a pool by type id or group. A pool takes memory in blocks on first
 * need and hands items out like a stack, so the tests can compare exact addresses and free counts.
 * Counting classes show when constructors and destructors run: on allocating and freeing, not when
 * a block is taken or given up.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "data/PropertyData.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// The cast tests the pool's exact property class, so a pool registered under the wrong id gives
// null just as an unknown id does. The result is converted to the raw pool base, whose block
// figures the tests read.
template <class T>
const CFreeingRawObjectPool<T>* PoolOf(const CGOPMemPoolManager& manager, int32 typeId)
{
    return dynamic_cast<const CPropertyPool<T>*>(manager.FindPool(typeId));
}

// Counts constructions and destructions so the pools' placement use shows.
struct SCounted : public CObjectProperty {
    // The counters are shared by every test in the program, so each test sets the ones it reads to
    // zero first.
    static inline int s_Constructed = 0;
    static inline int s_Destroyed = 0;
    SCounted() { ++s_Constructed; }
    ~SCounted() override { ++s_Destroyed; }
    int32 GetTypeID() const override { return 99; }
    void GetName(std::string& name) const override { name = "Counted"; }
    bool NeedsUpdate() const override { return false; }
};

// A property whose type id no pool is registered under.
struct SStray : public CObjectProperty {
    static inline int s_Destroyed = 0;
    ~SStray() override { ++s_Destroyed; }
    int32 GetTypeID() const override { return 31; }
    void GetName(std::string& name) const override { name = "Stray"; }
    bool NeedsUpdate() const override { return false; }
};

} // namespace

TEST(PropertyPoolTest, AFreshBlockHandsOutItsLastItemFirstAndReusesTheLastFreed)
{
    CPropertyPool<SCounted> pool;
    EXPECT_EQ(pool.GetBlockCount(), 0u);
    // Reset once the pool exists, so the count of 2 below covers the two Allocate calls and
    // nothing else.
    SCounted::s_Constructed = SCounted::s_Destroyed = 0;

    auto* first = static_cast<SCounted*>(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 127u);
    auto* second = static_cast<SCounted*>(pool.Allocate());
    // A fresh block is used from its end towards its start, so the second item lies directly
    // before the first.
    EXPECT_EQ(second, first - 1);
    // The block has room for 128 items, yet only two constructors have run: an item is built when
    // it is handed out.
    EXPECT_EQ(SCounted::s_Constructed, 2);

    pool.Free(first);
    pool.Free(second);
    EXPECT_EQ(SCounted::s_Destroyed, 2);
    // A stack: the item freed last comes back first, at the same address.
    EXPECT_EQ(pool.Allocate(), second);
    EXPECT_EQ(pool.Allocate(), first);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
}

TEST(PropertyPoolTest, A129thItemTakesASecondBlockAndTheBlockSizeAppliesOnlyLater)
{
    CPropertyPool<SCounted> pool;
    for (int i = 0; i < 128; ++i)
        pool.Allocate();
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    // The first block keeps its 128 items. The new size applies when the next Allocate finds
    // nothing free and takes a block of 4, which leaves 3 free.
    pool.SetItemsPerBlock(4);
    pool.Allocate();
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_EQ(pool.GetFreeCount(), 3u);
}

TEST(PropertyPoolTest, NullIsIgnoredAndDestroyingThePoolRunsNoDestructorOfItemsInUse)
{
    SCounted::s_Destroyed = 0;
    {
        CPropertyPool<SCounted> pool;
        pool.Free(nullptr);
        EXPECT_EQ(pool.GetFreeCount(), 0u);
        // This item is deliberately not freed. The pool gives up its memory without running the
        // destructor, so an owner that needs the destructor to run must call Free before the pool
        // goes.
        pool.Allocate();
    }
    EXPECT_EQ(SCounted::s_Destroyed, 0);
}

TEST(GOPMemPoolManagerTest, EnginePoolsHaveTheirTypesAndBlockSizes)
{
    CGOPMemPoolManager manager;
    EXPECT_EQ(manager.GetObjectPool().GetBlockSize(), 500);
    EXPECT_EQ(manager.GetUpdateListPool().GetItemsPerBlock(), 500u);
    // Checked with ASSERT because the next line uses the pointer at once. Index 0 is the only
    // property pool with blocks of 500; those at 1 to 7 use 128.
    ASSERT_NE(PoolOf<CPropertyMesh>(manager, 0), nullptr);
    EXPECT_EQ(PoolOf<CPropertyMesh>(manager, 0)->GetBlockSize(), 500);
    EXPECT_EQ(PoolOf<CPropertyInfluence>(manager, 1)->GetBlockSize(), 128);
    EXPECT_EQ(PoolOf<CPropertyBlocking>(manager, 2)->GetBlockSize(), 128);
    EXPECT_EQ(PoolOf<CPropertyNature>(manager, 3)->GetBlockSize(), 128);
    EXPECT_EQ(PoolOf<CPropertyBoid>(manager, 4)->GetBlockSize(), 128);
    EXPECT_EQ(PoolOf<CPropertyBoidSpawner>(manager, 5)->GetBlockSize(), 128);
    EXPECT_EQ(PoolOf<CPropertyBallisticObject>(manager, 6)->GetBlockSize(), 128);
    EXPECT_EQ(PoolOf<CPropertyWall>(manager, 7)->GetBlockSize(), 128);
    // Type ids 0 to 7 have pools, so 8 is the first one without.
    EXPECT_EQ(manager.FindPool(8), nullptr);
    // The constructor takes no item memory.
    EXPECT_EQ(manager.GetObjectPool().GetBlockCount(), 0u);
    EXPECT_EQ(PoolOf<CPropertyMesh>(manager, 0)->GetBlockCount(), 0u);
}

TEST(GOPMemPoolManagerTest, GroupsMapToEnginePropertyClasses)
{
    struct SCase {
        int32 m_Group;
        int32 m_Type;
    };
    // A type of -1 marks a group that has no property class here, and the numbers -1 and 67 are
    // answered the same way. For these the allocation must give null, so the loop goes on with
    // nothing to free.
    const SCase cases[] = {{PROPERTYGROUP_MESH, 0},     {PROPERTYGROUP_INFLUENCE, 1}, {PROPERTYGROUP_BLOCKING, 2},
                           {PROPERTYGROUP_NATURE, 3},   {PROPERTYGROUP_BOID, 4},      {PROPERTYGROUP_BOIDSPAWNER, 5},
                           {PROPERTYGROUP_BALLISTICOBJECT, 6}, {PROPERTYGROUP_WALL, 7}, {PROPERTYGROUP_BUILDING, -1},
                           {PROPERTYGROUP_NORIA, -1},   {-1, -1},                     {67, -1}};
    CGOPMemPoolManager manager;
    for (const SCase& c : cases) {
        EXPECT_EQ(CGOPMemPoolManager::GetPropertyTypeForGroup(c.m_Group), c.m_Type) << c.m_Group;
        CObjectProperty* property = manager.AllocatePropertyForGroup(c.m_Group);
        if (c.m_Type < 0) {
            EXPECT_EQ(property, nullptr) << c.m_Group;
            continue;
        }
        ASSERT_NE(property, nullptr) << c.m_Group;
        EXPECT_EQ(property->GetTypeID(), c.m_Type);
        manager.FreeProperty(property);
    }
    EXPECT_EQ(manager.CreatePropertyOfType(-1), nullptr);
    EXPECT_EQ(manager.AllocateProperty(8), nullptr);
}

TEST(GOPMemPoolManagerTest, FirstInfluencePropertyTakesOneBlockOf128)
{
    CGOPMemPoolManager manager;
    CObjectProperty* property = manager.AllocateProperty(PROPERTYTYPE_INFLUENCE);
    ASSERT_NE(property, nullptr);
    const auto* pool = PoolOf<CPropertyInfluence>(manager, 1);
    EXPECT_EQ(pool->GetBlockCount(), 1u);
    EXPECT_EQ(pool->GetFreeCount(), 127u);
    manager.FreeProperty(property);
    // The freed item returns to its block: 127 free becomes 128 again.
    EXPECT_EQ(pool->GetFreeCount(), 128u);
}

TEST(GOPMemPoolManagerTest, FreePropertyIgnoresNullAndTypesWithoutPool)
{
    CGOPMemPoolManager manager;
    manager.FreeProperty(nullptr);
    SStray stray;
    SStray::s_Destroyed = 0;
    // The stray lives on the stack, so a pool that accepted it would later hand out memory it does
    // not own. The count is read before the scope ends and runs the real destructor.
    manager.FreeProperty(&stray);
    // Neither destroyed nor taken into any pool.
    EXPECT_EQ(SStray::s_Destroyed, 0);
}

TEST(GOPMemPoolManagerTest, EngineObjectsComeFromBlocksOf500WhateverTheType)
{
    CGOPMemPoolManager manager;
    // Taken before the first object exists and compared after a block of 500 was allocated. The
    // two are equal, so the figure does not grow with the blocks.
    const int32 memory = manager.GetMemoryUsage();
    CBaseObject* a = manager.AllocateObject(1);
    CBaseObject* b = manager.AllocateObject(0);
    // typeid compares the exact class, so this shows that type 1 yields a plain CBaseObject and no
    // derived one.
    EXPECT_EQ(typeid(*a), typeid(CBaseObject));
    EXPECT_EQ(manager.GetObjectPool().GetBlockCount(), 1u);
    EXPECT_EQ(manager.GetObjectPool().GetFreeCount(), 498u);
    EXPECT_EQ(b, a - 1);
    manager.FreeObject(b);
    manager.FreeObject(nullptr);
    // The type differs from the one b was first allocated with, but the same address comes back.
    // It also puts b in use again, which is why b is freed a second time at the end.
    EXPECT_EQ(manager.AllocateObject(2), b);
    EXPECT_EQ(manager.GetMemoryUsage(), memory);
    manager.FreeObject(a);
    manager.FreeObject(b);
}

TEST(GOPMemPoolManagerTest, UpdateListsComeBackEmpty)
{
    CGOPMemPoolManager manager;
    CGOPMemPoolManager::UpdateList* list = manager.AllocateUpdateList();
    ASSERT_NE(list, nullptr);
    SStray stray;
    list->push_back(&stray);
    list->push_back(&stray);
    manager.FreeUpdateList(list);
    manager.FreeUpdateList(nullptr);
    CGOPMemPoolManager::UpdateList* again = manager.AllocateUpdateList();
    EXPECT_EQ(again, list);
    EXPECT_TRUE(again->empty());
    // The list returns empty but keeps its storage, so refilling it up to its former size needs no
    // new memory.
    EXPECT_GE(again->capacity(), 2u);
    manager.FreeUpdateList(again);
}
