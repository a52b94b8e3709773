/*
 * Checks how CBaseObject::Matches weighs an object against a CMatchInfo. The flags choose which
 * criteria are applied, and the other fields hold the values to compare with. The first tests use
 * bare objects without a manager or asset, so criteria that need asset data take their fallback
 * answers. The last one creates a real rock to check the group criteria against loaded data.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "data/AssetDefinitions.h"

#include "GameFolderTest.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The game's filter kind: not an engine filter.
class CGameFilter : public CMatchInfo {
public:
    // This answer alone shuts engine objects out, whatever the flags say.
    bool AcceptsEngineObjects() const override { return false; }
};

// Counts as a game object, so both filter kinds accept it, and lets a test set per object whether
// it is removable.
class CGameLikeObject : public CBaseObject {
public:
    bool IsEngineObject() const override { return false; }
    bool IsRemovable(bool) const override { return m_Removable; }
    bool m_Removable = true;
};

// Fills in comparison values whatever the flags are. A value has no effect until its flag is set,
// so one helper serves all rows of the table.
CMatchInfo Filter(uint32 flags)
{
    CMatchInfo filter;
    filter.m_MatchFlags = flags;
    filter.m_MatchGUID = 500;
    filter.m_MatchIslandID = 3;
    filter.m_ExcludeHID = 42;
    filter.m_MatchVariation = 2;
    return filter;
}

} // namespace

TEST(ObjectFilterTest, DefaultsSearchTheHandleRegistryWithoutCriteria)
{
    const CMatchInfo filter;
    EXPECT_TRUE(filter.AcceptsEngineObjects());
    EXPECT_EQ(filter.m_MatchFlags, 0u);
    EXPECT_EQ(filter.m_RegistryMask, 2);
    // Island 0 and variation 0 are values an object can really have, so -1 stands for unset. HID 0
    // belongs to no object and can serve as the unset value itself.
    EXPECT_EQ(filter.m_MatchIslandID, -1);
    EXPECT_EQ(filter.m_ExcludeHID, 0);
    EXPECT_EQ(filter.m_MatchGroupID, 67);
    EXPECT_EQ(filter.m_MatchVariation, -1);
    EXPECT_EQ(filter.m_SearchRadius, 0);
    EXPECT_EQ(filter.m_SearchShape, nullptr);
}

TEST(ObjectFilterTest, ObjectCriteriaAndTheirInvertedBits)
{
    // This object equals the filter in GUID, variation and owner, and its ID is the excluded HID
    // 42. The other one differs in each of these, so a row normally gives opposite answers for the
    // two.
    CGameLikeObject object;
    object.m_ID = 42;
    object.m_GUID = 500;
    object.m_PlayerID = 3;
    object.m_Variation = 2;
    CGameLikeObject other;
    other.m_ID = 43;
    other.m_GUID = 501;
    other.m_PlayerID = 4;
    other.m_Variation = 1;
    other.m_Removable = false;
    // An inverted bit decides with or without its plain partner: GUID 500 against 500 fails for
    // MATCH_NOT_GUID alone and for both bits together.
    const struct {
        uint32 m_Flags;
        bool m_Object;
        bool m_Other;
    } cases[] = {
        {0, true, true},
        {MATCH_GUID, true, false},
        {MATCH_GUID | MATCH_NOT_GUID, false, true},
        {MATCH_NOT_GUID, false, true},
        {MATCH_OWNER, true, false},
        {MATCH_OWNER | MATCH_NOT_OWNER, false, true},
        {MATCH_EXCLUDE_HID, false, true},
        {MATCH_REMOVABLE, true, false},
        {MATCH_VARIATION, true, false},
        // The variation comparison is the answer: later criteria are not asked.
        {MATCH_VARIATION | MATCH_REMOVABLE, true, false},
        // Spatial bits are the query's business, not the object's.
        {MATCH_CIRCLE | MATCH_RECT | MATCH_NEAREST | MATCH_POINT | MATCH_SHAPE, true, true},
        // Without nature data every nature criterion fails.
        {MATCH_TREE, false, false},
        {MATCH_BUSH, false, false},
        {MATCH_TREE | MATCH_BUSH, false, false},
        {MATCH_GROUND_COVER, false, false},
        // Without static data no group is held.
        {MATCH_HAS_GROUP, false, false},
        {MATCH_LACKS_GROUP, true, true},
        {MATCH_HAS_GROUP | MATCH_LACKS_GROUP, false, false},
    };
    for (const auto& c : cases) {
        CMatchInfo filter = Filter(c.m_Flags);
        // Neither object has static data, so this group number cannot change a result; the rows
        // test the answer for missing data.
        filter.m_MatchGroupID = 56;
        // The flags are printed in hex on failure, which identifies the row.
        EXPECT_EQ(object.Matches(filter), c.m_Object) << std::hex << c.m_Flags;
        EXPECT_EQ(other.Matches(filter), c.m_Other) << std::hex << c.m_Flags;
    }
}

TEST(ObjectFilterTest, GameFiltersNeverMatchEngineObjects)
{
    CBaseObject engineObject;
    CGameLikeObject gameObject;
    const CGameFilter gameFilter;
    const CMatchInfo engineFilter;
    // No flags are set here, so the refusal can come only from the filter kind and not from a
    // criterion.
    EXPECT_FALSE(engineObject.Matches(gameFilter));
    EXPECT_TRUE(gameObject.Matches(gameFilter));
    EXPECT_TRUE(engineObject.Matches(engineFilter));
    EXPECT_TRUE(gameObject.Matches(engineFilter));
}

namespace {

constexpr int32 kRock = 100001; // nature asset with nature and blocking groups
constexpr int32 kNatureGroup = 56;
constexpr int32 kBuildingGroup = 0;

class ObjectFilterAssetTest : public CGameFolderTest {};

} // namespace

// With both bits set only the has-group test counts. For group 56, which the rock holds, the
// answer is true although lacks-group alone says false; for group 0 both answers are reversed.
TEST_F(ObjectFilterAssetTest, GroupCriteriaReadTheAssetAndHasGroupWinsOverLacksGroup)
{
    CRecordingManager manager;
    manager.SetWorldSize(32, 32);
    const CFixedVector3 at(5 * 4096, 0, 5 * 4096);
    CBaseObject* rock = manager.CreateObject(3, kRock, 0, &at, 0, 0);
    ASSERT_NE(rock, nullptr);
    // Without property data each has-group row would be false, so the table means something only
    // once this holds.
    ASSERT_NE(rock->GetPropertyData(), nullptr);
    const struct {
        uint32 m_Flags;
        int32 m_Group;
        bool m_Matches;
    } cases[] = {
        {MATCH_HAS_GROUP, kNatureGroup, true},
        {MATCH_HAS_GROUP, kBuildingGroup, false},
        {MATCH_LACKS_GROUP, kNatureGroup, false},
        {MATCH_LACKS_GROUP, kBuildingGroup, true},
        {MATCH_HAS_GROUP | MATCH_LACKS_GROUP, kNatureGroup, true},
        {MATCH_HAS_GROUP | MATCH_LACKS_GROUP, kBuildingGroup, false},
        {MATCH_HAS_GROUP, 67, false},
    };
    for (const auto& c : cases) {
        // A new filter for each row keeps flags and group from carrying over. Matches is called
        // directly, so the default registry mask plays no part.
        CMatchInfo filter;
        filter.m_MatchFlags = c.m_Flags;
        filter.m_MatchGroupID = c.m_Group;
        EXPECT_EQ(rock->Matches(filter), c.m_Matches) << std::hex << c.m_Flags << " group " << std::dec << c.m_Group;
    }
}
