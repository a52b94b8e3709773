// The shape-set rules the influence areas rely on: consecutive revisions,
// Clear without a stamp, an unknown secondary kind leaving none, values
// without a primary shape refused, and the bounds of a circle and of a
// polygon without points, with and without the visibility test.

#include "tests/render/overlays/InfluenceTestSupport.h"

#include <gtest/gtest.h>

using namespace QuorTest;

TEST(InfluenceShapeSetRulesTest, ChangesStampConsecutiveRevisionsAndClearStampsNone)
{
    SInfluenceWorld world;
    CInfluenceShapeSet* set = world.influence.CreateShapeSet();
    const uint32 values[2] = {7, 8};
    ASSERT_NE(set->AddEntry(1, 0), nullptr);
    const uint32 first = set->revision;
    EXPECT_EQ(set->SetEntryValues(1, values), 1);
    EXPECT_EQ(set->revision, first + 1);
    EXPECT_EQ(set->SetSecondaryShape(1, 9), nullptr) << "an unknown kind";
    EXPECT_EQ(set->entries[1].secondShape, nullptr);
    EXPECT_EQ(set->revision, first + 2) << "the replacement itself is a change";
    // No primary shape: the values are refused and nothing is stamped.
    EXPECT_EQ(set->AddEntry(2, 5), nullptr);
    const uint32 before = world.influence.revision;
    EXPECT_EQ(set->SetEntryValues(2, values), 0);
    EXPECT_EQ(set->entries[2].params[0], 0u);
    set->Clear();
    EXPECT_TRUE(set->entries.empty());
    EXPECT_EQ(world.influence.revision, before) << "Clear is not a stamped change";
    world.influence.ReleaseShapeSet(set);
}

TEST(InfluenceShapeSetRulesTest, BoundsOfACircleAndOfAPolygonWithoutPoints)
{
    SInfluenceWorld world;
    CInfluenceShapeSet* set = world.CircleSet(10.0f, 20.0f, 5.0f);
    SInfluencePoint min {-1.0f, -1.0f};
    SInfluencePoint max {-1.0f, -1.0f};
    ASSERT_EQ(set->GetBounds(min, max, false), 1);
    EXPECT_EQ(min.x, 5.0f);
    EXPECT_EQ(min.z, 15.0f);
    EXPECT_EQ(max.x, 15.0f);
    EXPECT_EQ(max.z, 25.0f);
    // A camera looking far away does not see it.
    world.LookDown(5000.0f, 80.0f, 5000.0f, 0.5f);
    SInfluencePoint untouched {-1.0f, -1.0f};
    SInfluencePoint alsoUntouched {-1.0f, -1.0f};
    EXPECT_EQ(set->GetBounds(untouched, alsoUntouched, true), 0);
    EXPECT_EQ(untouched.x, -1.0f) << "min and max are not written";
    world.influence.ReleaseShapeSet(set);

    CInfluenceShapeSet* empty = world.influence.CreateShapeSet();
    ASSERT_NE(empty->AddEntry(1, 1), nullptr);
    EXPECT_EQ(empty->GetBounds(min, max, false), 0) << "a polygon without points has no rectangle";
    world.influence.ReleaseShapeSet(empty);
    CInfluenceShapeSet* none = world.influence.CreateShapeSet();
    EXPECT_EQ(none->GetBounds(min, max, false), 0) << "no entries";
    world.influence.ReleaseShapeSet(none);
}
