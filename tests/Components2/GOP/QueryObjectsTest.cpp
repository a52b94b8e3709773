#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "engine/base/AreaShape.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {


constexpr int64 kTile = 4096;

// A 64 x 64 world whose objects the test places by hand in a registry.
class QueryObjectsTest : public ::testing::Test {
protected:
    QueryObjectsTest()
    {
        m_Manager.SetWorldSize(64, 64);
        m_Pools = new CPools();
        m_Manager.SetPoolManager(m_Pools);
    }

    class CPools : public CGOPMemPoolManager {
    public:
        CBaseObject* AllocateObject(int32) override { return m_Objects.Allocate(); }
        void FreeObject(CBaseObject* object) override { m_Objects.Free(object); }
        CFreeingRawObjectPool<CBaseObject> m_Objects;
    };

    // The object at the ground point (x, z), in 20.12.
    CBaseObject* Add(int32 hid, int64 x, int64 z, int32 registry = CGOPManager::REGISTRY_HANDLE, int32 guid = 1)
    {
        CBaseObject* object = m_Pools->AllocateObject(0);
        object->m_ID = hid;
        object->m_GUID = guid;
        object->m_Position = CFixedVector3(x, 0, z);
        object->SetTile(static_cast<int32>(x >> 12), static_cast<int32>(z >> 12));
        object->SetRegisteredIndex(registry);
        m_Manager.GetRegistry(registry)->InsertIntoGrid(object);
        m_Manager.GetRegistry(registry)->AddObject(object);
        return object;
    }

    std::vector<int32> Query(const CMatchInfo& filter)
    {
        std::vector<CBaseObject*> found;
        m_Manager.QueryObjects(filter, found);
        std::vector<int32> hids;
        for (CBaseObject* object : found)
            hids.push_back(object->m_ID);
        return hids;
    }

    static CMatchInfo Circle(int64 x, int64 z, int64 radius, uint32 more = 0)
    {
        CMatchInfo filter;
        filter.m_MatchFlags = MATCH_CIRCLE | more;
        filter.m_SearchCenter = CFixedVector3(x, 0, z);
        filter.m_SearchRadius = radius;
        return filter;
    }

    CRecordingManager m_Manager;
    CPools* m_Pools;
};

} // namespace

TEST_F(QueryObjectsTest, AreaChoiceAndItsPrecedence)
{
    const int64 c = 10 * kTile + 2048;
    Add(1, c, c);                      // the centre
    Add(2, c + 3 * kTile, c);          // three tiles east
    Add(3, 40 * kTile + 2048, c);      // far away, inside the rectangle below
    Add(4, c, c, CGOPManager::REGISTRY_SIMPLE);

    struct SCase {
        const char* m_Name;
        CMatchInfo m_Filter;
        std::vector<int32> m_Expected;
    };
    CMatchInfo whole;
    CMatchInfo rect;
    rect.m_MatchFlags = MATCH_RECT;
    rect.m_SearchRect = RECT {30, 0, 64, 64};
    CMatchInfo circleOverRect = Circle(c, c, kTile, MATCH_RECT);
    circleOverRect.m_SearchRect = rect.m_SearchRect;
    CAreaShape square;
    square.SetPoints({CFixedVector2(c - 2 * kTile, c - 2 * kTile), CFixedVector2(c + 4 * kTile, c - 2 * kTile),
                      CFixedVector2(c + 4 * kTile, c + 2 * kTile), CFixedVector2(c - 2 * kTile, c + 2 * kTile)});
    CMatchInfo shape;
    shape.m_MatchFlags = MATCH_SHAPE;
    shape.m_SearchShape = &square;
    CMatchInfo rectOverShape = shape;
    rectOverShape.m_MatchFlags |= MATCH_RECT;
    rectOverShape.m_SearchRect = rect.m_SearchRect;
    CMatchInfo bothRegistries = Circle(c, c, 0);
    bothRegistries.m_RegistryMask = MATCHREG_SIMPLE | MATCHREG_HANDLE;
    const SCase cases[] = {
        {"default: the Handle registry over the whole world", whole, {1, 2, 3}},
        {"rectangle", rect, {3}},
        {"circle over rectangle", circleOverRect, {1}},
        {"shape keeps the positions it contains", shape, {1, 2}},
        // The rectangle chooses the candidates; the shape still keeps only what it contains.
        {"rectangle over shape", rectOverShape, {}},
        {"radius 0 keeps distance 0 only", Circle(c, c, 0), {1}},
        {"circle keeps an object exactly on the radius", Circle(c, c, 3 * kTile), {1, 2}},
        {"registries in bit order", bothRegistries, {4, 1}},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(Query(test.m_Filter), test.m_Expected) << test.m_Name;
}

TEST_F(QueryObjectsTest, NearestRulesTiesAndTheRadius)
{
    const int64 c = 10 * kTile + 2048;
    Add(1, c + 2 * kTile, c);
    Add(2, c - 2 * kTile, c); // as near as 1: the first candidate stays
    Add(3, c + 5 * kTile, c);

    CMatchInfo nearest;
    nearest.m_MatchFlags = MATCH_NEAREST;
    nearest.m_SearchCenter = CFixedVector3(c, 0, c);
    EXPECT_EQ(Query(nearest), (std::vector<int32> {1}));

    // With a circle, the nearest must lie strictly inside the radius.
    EXPECT_TRUE(Query(Circle(c, c, 2 * kTile, MATCH_NEAREST)).empty());
    EXPECT_EQ(Query(Circle(c, c, 2 * kTile + 1, MATCH_NEAREST)), (std::vector<int32> {1}));
}

TEST_F(QueryObjectsTest, FindObjectAtOnAnEmptyWorldAndAppendingTwice)
{
    CMatchInfo filter;
    EXPECT_EQ(m_Manager.FindObjectAt(filter), nullptr);
    EXPECT_EQ(filter.m_MatchFlags, static_cast<uint32>(MATCH_NEAREST));

    CBaseObject* object = Add(7, 5 * kTile, 5 * kTile);
    EXPECT_EQ(m_Manager.FindObjectAt(filter), object);

    std::vector<CBaseObject*> found {object};
    CMatchInfo all;
    m_Manager.QueryObjects(all, found);
    m_Manager.QueryObjects(all, found);
    EXPECT_EQ(found, (std::vector<CBaseObject*> {object, object, object}));
}

TEST_F(QueryObjectsTest, GroupMembersJoinFromOutsideTheAreaAndAreFiltered)
{
    const int64 c = 10 * kTile + 2048;
    Add(1, c, c);
    Add(2, 50 * kTile, 50 * kTile, CGOPManager::REGISTRY_HANDLE, 9); // far, other GUID
    Add(3, 40 * kTile, 40 * kTile);                                   // far, same GUID
    Add(4, 30 * kTile, 30 * kTile);                                   // in no group of a candidate
    Add(5, c, c + kTile);
    m_Manager.AddObjectGroup({2, 5});
    m_Manager.AddObjectGroup({3, 1});

    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT | MATCH_GROUPS;
    filter.m_SearchRect = RECT {8, 8, 12, 12};
    // Groups in ascending index: group 0 (of 5) before group 1 (of 1).
    EXPECT_EQ(Query(filter), (std::vector<int32> {1, 5, 2, 3}));

    // The members pass the object's own test...
    filter.m_MatchFlags |= MATCH_GUID;
    filter.m_MatchGUID = 1;
    EXPECT_EQ(Query(filter), (std::vector<int32> {1, 5, 3}));

    // ...and the circle's distance test.
    EXPECT_EQ(Query(Circle(c, c, kTile, MATCH_GROUPS)), (std::vector<int32> {1, 5}));

    // A nearest circle query with groups is not bound by the radius.
    CMatchInfo nearest = Circle(c, c, kTile, MATCH_GROUPS | MATCH_NEAREST | MATCH_NOT_GUID);
    nearest.m_MatchGUID = 1;
    EXPECT_EQ(Query(nearest), (std::vector<int32> {2}));
    nearest.m_MatchFlags = MATCH_CIRCLE | MATCH_GROUPS | MATCH_NEAREST | MATCH_GUID | MATCH_EXCLUDE_HID;
    nearest.m_ExcludeHID = 1;
    EXPECT_EQ(Query(nearest), (std::vector<int32> {5}));
    // Object 5 lies exactly on the radius: without groups it is out.
    nearest.m_MatchFlags &= ~static_cast<uint32>(MATCH_GROUPS);
    EXPECT_TRUE(Query(nearest).empty());
}

// A circle keeps exactly the candidates whose fixed-point distance is within
// the radius, also next to it, where the squared distance alone cannot
// tell; objects stand on rays at distances round each radius.
TEST_F(QueryObjectsTest, CircleKeepsExactlyTheObjectsWithinTheRadius)
{
    const int64 c = 32 * kTile + 1000;
    const int64 radii[] = {0, 500, 1024, 1025, 3000, 5 * kTile + 7, 10 * kTile, 20 * kTile + 2047};
    const int64 offsets[] = {-5000, -1100, -1025, -1024, -1023, -200, -64, -1, 0, 1, 64, 127, 128, 200, 1023, 1024, 1025, 1100, 5000};
    // Unit directions in 1/1000: along the axes and two slants.
    const int64 rays[][2] = {{1000, 0}, {0, -1000}, {707, 707}, {-600, 800}};
    // The objects of the earlier radii stay: each circle also judges them.
    std::vector<CBaseObject*> placed;
    int32 hid = 1;
    for (const int64 radius : radii) {
        SCOPED_TRACE(radius);
        for (const auto& ray : rays) {
            for (const int64 offset : offsets) {
                const int64 length = radius + offset;
                if (length < 0)
                    continue;
                placed.push_back(Add(hid++, c + length * ray[0] / 1000, c + length * ray[1] / 1000));
            }
        }
        const CFixedVector3 centre(c, 0, c);
        std::vector<int32> expected;
        for (CBaseObject* object : placed)
            if (object->GetDistanceTo(centre) <= radius)
                expected.push_back(object->m_ID);
        std::vector<int32> found = Query(Circle(c, c, radius));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }
}
