/*
 * Checks the editing operations of CWorldData in memory, without any file. Islands are held under
 * ids and areas in an ordered list, and the world owns both through unique pointers. The tests go
 * through the choice of a free id, replacing and removing, the index limits of the area list, the
 * calls forwarded to one island, and what Clear leaves alone. Every test builds its own world, so
 * no state passes between them.
 */
#include "world/WorldData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CWorldArea> Area(const char* name)
{
    auto area = std::make_unique<CWorldArea>();
    area->m_Name = name;
    return area;
}

// Joins the area names in list order, with "-" for a null entry. The tests use one-letter names,
// so a single string such as "axb" shows both content and order.
std::string Names(const CWorldData& world)
{
    std::string names;
    for (const std::unique_ptr<CWorldArea>& area : world.GetAreas())
        names += area ? area->m_Name.GetString() : "-";
    return names;
}

// Counts its own destructions, so replacing and removing can be seen.
struct SCountedIsland : CWorldIslandData {
    // Keeps a reference to the counter, so the counter must outlive every island and the world
    // that holds them.
    explicit SCountedIsland(int32& deaths) : m_Deaths(deaths) {}
    ~SCountedIsland() override { ++m_Deaths; }
    int32& m_Deaths;
};

} // namespace

// Gaps are filled before the range grows: {1, 2, 5} gives 3 and {2, 3} gives 1. Id 0 can be held
// but is never handed out, so {0} gives 1 and {0, 1} gives 2.
TEST(WorldDataOperationsTest, NewIslandIdIsTheSmallestFreeIdFromOne)
{
    struct SCase {
        std::vector<int32> m_Ids;
        int32 m_Expected;
    } cases[] = {
        {{}, 1}, {{1}, 2}, {{2, 3}, 1}, {{1, 2, 5}, 3}, {{1, 2, 3}, 4}, {{0}, 1}, {{0, 1}, 2},
    };
    for (const SCase& c : cases) {
        CWorldData world;
        for (int32 id : c.m_Ids)
            world.SetIsland(id, std::make_unique<CWorldIslandData>());
        EXPECT_EQ(world.NewIslandID(), c.m_Expected) << c.m_Ids.size();
    }
}

TEST(WorldDataOperationsTest, SetIslandReplacesAndDeletesTheIslandHeldUnderTheId)
{
    // Declared outside the inner block, because the world's destructor at the end of that block
    // still counts into it.
    int32 deaths = 0;
    {
        CWorldData world;
        world.SetIsland(2, std::make_unique<SCountedIsland>(deaths));
        world.SetIsland(2, std::make_unique<SCountedIsland>(deaths));
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(world.GetIslands().size(), 1u);
        // A null island is not stored: the size stays 1 and id 3 gets no entry.
        world.SetIsland(3, nullptr);
        EXPECT_EQ(world.GetIslands().size(), 1u);
        // Removing an id that is not held does nothing. The next call deletes the island under 2,
        // which brings the count to 2.
        world.RemoveIsland(4);
        world.RemoveIsland(2);
        EXPECT_EQ(deaths, 2);
        EXPECT_TRUE(world.GetIslands().empty());
        // Left in the world on purpose: the third destruction can only come from the world's own
        // destructor.
        world.SetIsland(5, std::make_unique<SCountedIsland>(deaths));
    }
    EXPECT_EQ(deaths, 3);
}

// With two areas, inserting is accepted at 0 to 2, where 2 appends, and removing at 0 to 1. An
// index outside these ranges leaves the list as it was.
TEST(WorldDataOperationsTest, AreasAreAddedInsertedAndRemovedOnlyWithinTheList)
{
    struct SCase {
        const char* m_What;
        int32 m_Insert;
        int32 m_Remove;
        const char* m_Expected;
    } cases[] = {
        {"insert at 0", 0, -1, "xab"},        {"insert in the middle", 1, -1, "axb"},
        {"insert at the count appends", 2, -1, "abx"}, {"insert above the count", 3, -1, "ab"},
        {"insert below 0", -1, -1, "ab"},     {"remove the first", 9, 0, "b"},
        {"remove the last", 9, 1, "a"},       {"remove at the count", 9, 2, "ab"},
        {"remove below 0", 9, -1, "ab"},
    };
    for (const SCase& c : cases) {
        CWorldData world;
        EXPECT_EQ(world.AddArea(Area("a")), 0);
        EXPECT_EQ(world.AddArea(Area("b")), 1);
        // An m_Insert of 9 marks a removal case. In the insertion cases m_Remove is not used.
        if (c.m_Insert != 9)
            world.InsertArea(c.m_Insert, Area("x"));
        else
            world.RemoveArea(c.m_Remove);
        EXPECT_EQ(Names(world), c.m_Expected) << c.m_What;
    }
}

// The world passes each call on to the island with the given id. Island 1 shows that the calls
// arrive, and id 8, which is not held, shows the answers for an unknown island.
TEST(WorldDataOperationsTest, ForwardersReachTheIslandAndDoNothingForAnUnknownId)
{
    CWorldData world;
    world.SetIsland(1, std::make_unique<CWorldIslandData>());
    world.GetIsland(1)->ObjectNames[4] = "Mine";

    // The island has no object 4, and the configuration is stored all the same. Objects and their
    // configurations are separate here.
    world.SetIslandObjectConfig(1, 4, CIntValueMap {{0, 5}});
    world.SetIslandNativeSlotConfig(1, 2, 9100);
    ASSERT_NE(world.GetIslandObjectConfig(1, 4), nullptr);
    EXPECT_EQ(world.GetIslandObjectConfig(1, 4)->at(0), 5);
    EXPECT_EQ(world.GetIslandNativeSlotConfig(1, 2), 9100);
    // An unset slot answers 0, so the result does not tell it from a slot that holds 0.
    EXPECT_EQ(world.GetIslandNativeSlotConfig(1, 3), 0);
    ASSERT_NE(world.GetIslandObjectName(1, 4), nullptr);
    EXPECT_STREQ(world.GetIslandObjectName(1, 4)->GetString(), "Mine");
    EXPECT_EQ(world.GetIslandObjectName(1, 5), nullptr);

    // Unknown island: null or 0, and the known island is untouched.
    EXPECT_EQ(world.GetIslandObject(8, 4), nullptr);
    EXPECT_EQ(world.GetIslandObjectName(8, 4), nullptr);
    EXPECT_EQ(world.GetIslandObjectConfig(8, 4), nullptr);
    EXPECT_EQ(world.GetIslandNativeSlotConfig(8, 2), 0);
    // Writing to an unknown id must not create an island, which the unchanged count of 1 confirms
    // below.
    world.SetIslandObjectConfig(8, 4, CIntValueMap {{0, 1}});
    world.SetIslandNativeSlotConfig(8, 2, 1);
    world.RemoveIslandObjectConfig(8, 4);
    world.RemoveIslandNativeSlotConfig(8, 2);
    EXPECT_EQ(world.GetIslands().size(), 1u);
    EXPECT_EQ(world.GetIslandObjectConfig(1, 4)->at(0), 5);
    EXPECT_EQ(world.GetIslandNativeSlotConfig(1, 2), 9100);

    world.RemoveIslandObjectConfig(1, 4);
    world.RemoveIslandNativeSlotConfig(1, 2);
    EXPECT_EQ(world.GetIslandObjectConfig(1, 4), nullptr);
    EXPECT_EQ(world.GetIslandNativeSlotConfig(1, 2), 0);
}

// Clear drops the size and the content of the map, while settings made on the world survive it.
// Code that wants a wholly fresh world needs a new object.
TEST(WorldDataOperationsTest, ClearEmptiesSizeIslandsAndAreasButKeepsProfilesGameDataAndInfo)
{
    CWorldData world(64, 32);
    world.m_NorthLightProfile = "N";
    world.GetGameData().m_PlayerInfos[0].m_Type = 3;
    world.GetWorldInfo().Difficulty = 4;
    world.AddArea(Area("a"));
    world.SetIsland(1, std::make_unique<CWorldIslandData>());
    world.Clear();
    EXPECT_EQ(world.GetWidth(), 0);
    EXPECT_EQ(world.GetHeight(), 0);
    EXPECT_TRUE(world.GetAreas().empty());
    EXPECT_TRUE(world.GetIslands().empty());
    EXPECT_STREQ(world.m_NorthLightProfile.GetString(), "N");
    // at() throws if the entry is gone, so a lost player record cannot pass as a default one.
    EXPECT_EQ(world.GetGameData().m_PlayerInfos.at(0).m_Type, 3);
    EXPECT_EQ(world.GetWorldInfo().Difficulty, 4);
}
