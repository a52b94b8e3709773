// The island's fertility: the productivity of a farm's fields and of planned
// tiles by zone, noria water, the cap and the divisor.

#include "tests/Game/Island/NoriaTestWorld.h"

#include "Game/Island/IslandFertility.h"

#include <gtest/gtest.h>

namespace
{

// The tiles used here lie on two kinds of ground: kFarmland on farmland, the others in the desert,
// so the base value of a field is 100 or 40 before water. The third value, 10, is what a fertility
// that is not listed falls back to.
class IslandFertilityTest : public CNoriaTestWorld
{
protected:
    void SetUp() override
    {
        CNoriaTestWorld::SetUp();
        // Farmland 100, Desert 40, WrongZone 10; water bonus 20, 60, 0; cap 150.
        SetInfo({100, 40, 10}, {20, 60, 0}, 150);
        // Clay is listed too, so it is fertile and only its zone rule differs.
        m_Record->m_FertilityV2.push_back(CIslandFertility {kClay, 0});
        // 255 is full water, so the desert bonus of 60 arrives whole. The 400 on the next tile
        // would give 60 x 400 / 255 = 94 if it were not limited.
        SetLayer2(kWet.x, kWet.y, 255);
        SetLayer2(kOverfull.x, kOverfull.y, 400);
    }
    // Puts one object on each tile and passes their HIDs on. The share starts at -1, so a caller
    // that reads 0 through extra knows the call wrote it.
    int32 Fields(std::initializer_list<POINT> tiles, int32 fertility, int32 divisor, int32 weight, int32* extra = nullptr)
    {
        std::vector<int32> hids;
        for (const POINT& tile : tiles)
            hids.push_back(MakeAt(tile.x, tile.y));
        int32 share = -1;
        const int32 result = m_Island->GetIslandFertility()->GetFieldProductivity(fertility, hids, divisor, weight, share);
        if (extra)
            *extra = share;
        return result;
    }

    static constexpr int32 kNoFertility = 0;
    static constexpr int32 kGrass = 1;
    // Hemp and bees stay out of the list that SetUp extends, which is why both end at the
    // WrongZone value.
    static constexpr int32 kHemp = 6;
    static constexpr int32 kBees = 10;
    static constexpr int32 kClay = 11;
    static constexpr POINT kFarmland {20, 20};
    static constexpr POINT kDry {4, 8};
    static constexpr POINT kWet {4, 4};
    static constexpr POINT kOverfull {5, 5};
};

TEST_F(IslandFertilityTest, OneFieldByZoneKindAndWater)
{
    struct Case {
        const char* what;
        POINT tile;
        int32 fertility;
        int32 weight;
        int32 expected;
    } const cases[] = {
        {"listed crop on farmland", kFarmland, kWheat, 1, 100},
        {"listed crop in the desert", kDry, kWheat, 1, 40},
        {"water on a desert field: 255 x 60 / 255", kWet, kWheat, 1, 100},
        {"layer values above 255 count as 255", kOverfull, kWheat, 1, 100},
        {"two norias: 40 + 120, capped at 150", kWet, kWheat, 2, 150},
        {"no noria weight, no water", kWet, kWheat, 0, 40},
        {"crop missing on the island: WrongZone, its bonus 0", kWet, kHemp, 1, 10},
        {"grass needs no listing", kDry, kGrass, 1, 40},
        {"no fertility: farmland rules even in the desert, no water", kWet, kNoFertility, 3, 100},
        {"clay (listed): the same", kWet, kClay, 3, 100},
        {"bees (not listed): WrongZone", kWet, kBees, 3, 10},
        {"a kind past the table", kFarmland, 19, 1, 0},
        {"a negative kind", kFarmland, -1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields({c.tile}, c.fertility, 1, c.weight), c.expected) << c.what;
}

TEST_F(IslandFertilityTest, TheDivisorSharesTheSumsAndZeroReadsAsAHundred)
{
    // Zone part (100 + 40) / 2, water part 60 / 2.
    EXPECT_EQ(Fields({kFarmland, kWet}, kWheat, 2, 1), 70 + 30);
    // The zone part is capped at 100 before the water is added, the sum at 150.
    EXPECT_EQ(Fields({kFarmland, kFarmland, kWet}, kWheat, 1, 1), 150);
    // With the upper limit out of the way the inner one shows: 100 + 100 + 40 = 240 is cut to 100,
    // then 60 of water makes 160.
    Info().m_MaxNoriaProductivity = 500;
    EXPECT_EQ(Fields({kFarmland, kFarmland, kWet}, kWheat, 1, 1), 160);
    // A divisor of 0 gives 100 / 100 = 1.
    EXPECT_EQ(Fields({kFarmland}, kWheat, 0, 1), 1);
    EXPECT_EQ(Fields({}, kWheat, 1, 1), 0);
}

TEST_F(IslandFertilityTest, FieldsWithoutCultivationAddNoExtraShare)
{
    int32 extra = -1;
    EXPECT_EQ(Fields({kFarmland, kDry}, kWheat, 2, 1, &extra), 70);
    EXPECT_EQ(extra, 0);
}

TEST_F(IslandFertilityTest, AGoneFieldCountsNothing)
{
    // The second HID names no object. It adds nothing, but the divisor of 2 still applies: 100 / 2
    // = 50.
    std::vector<int32> hids {MakeAt(kFarmland.x, kFarmland.y), 999999};
    int32 extra = 0;
    EXPECT_EQ(m_Island->GetIslandFertility()->GetFieldProductivity(kWheat, hids, 2, 1, extra), 50);
}

TEST_F(IslandFertilityTest, PlannedTilesAreAlwaysFertile)
{
    // No fertility kind is passed for planned tiles. With divisor 0 the dry tile gives 40 / 100,
    // which integer division makes 0; four norias on the wet one give 40 + 240, capped at 150.
    CIslandGameFertility* fertility = m_Island->GetIslandFertility();
    EXPECT_EQ(fertility->GetTileProductivity({kFarmland, kWet}, 2, 1), 70 + 30);
    EXPECT_EQ(fertility->GetTileProductivity({kFarmland, kWet}, 2, 0), 70);
    EXPECT_EQ(fertility->GetTileProductivity({kDry}, 0, 1), 0);
    EXPECT_EQ(fertility->GetTileProductivity({kWet}, 1, 4), 150);
    EXPECT_EQ(fertility->GetTileProductivity({}, 5, 1), 0);
}

TEST_F(IslandFertilityTest, WithoutWaterTheResultIsTheZoneValueAtMostAHundred)
{
    // Farmland is raised to 130, below the cap of 150, so only the separate limit of 100 on the
    // zone part can explain the result.
    SetInfo({130, 40, 10}, {20, 60, 0}, 150);
    EXPECT_EQ(Fields({kFarmland}, kWheat, 1, 1), 100);
}

} // namespace
