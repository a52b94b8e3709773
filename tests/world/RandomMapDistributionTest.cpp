// The content distribution on hand-made worlds with settings given in code:
// fertility quotas and couplings, deposits on the slots of each kind, pearl
// grounds and native settlements, each on a fixed seed.

#include "world/RandomMapGenerator.h"

#include "world/IslandData.h"
#include "world/WorldData.h"
#include "world/WorldIslandData.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Runs the distribution on tiny worlds where the expected result can be worked out by hand.
// CBareGenerator fills the setting tables in code, MakeIsland and AddSlots supply islands and the
// template slots that match them by id, and DistributeClimeContents then writes fertilities,
// deposits and natives into the world's islands. The generator's random source has to be seeded
// before that call for a repeatable result. Where the outcome depends on the draw, the tests check
// bounds instead of exact values. Each test builds its own generators and worlds, so no random
// state carries over.
constexpr int32 kGrass = 1, kWood = 2, kWheat = 7, kHerbs = 8, kClay = 11, kAlmond = 16, kSugarcane = 17;
// Resources are numbered apart from the fertilities above: 7 is Wheat there and Pearls here, so
// the two sets must not be mixed. Stone is 0, a valid resource and not a mark for none.
constexpr int32 kStone = 0, kQuartz = 1, kBrine = 2, kIron = 5, kPearls = 7;

// A generator without settings files: every setting is given by the test.
class CBareGenerator : public CRandomMapGenerator {
public:
    CBareGenerator() : CRandomMapGenerator(CZQStringW(u"unused"))
    {
        m_FertilityRates[2][kWheat] = CNorthSouthPair {1, 1};
        m_FertilityRates[2][kHerbs] = CNorthSouthPair {1, 1};
        // The bare subscript does the work: on a map it inserts an empty entry under key 1, so
        // that key exists with no limits in it.
        m_FertilityLimits[1];
        // Only two widths are listed. A 64 wide island counts as 80 and may hold 4, a 300 wide one
        // counts as 208 and may hold 6.
        m_FertilitiesPerIslandSize[2][80] = 4;
        m_FertilitiesPerIslandSize[2][208] = 6;
        m_FertilityDistributionOrder = {kHerbs, kWheat};
        m_ResourceRates[2][kIron] = CNorthSouthPair {1, 1};
        m_ResourceRates[2][kStone] = CNorthSouthPair {1, 1};
        // Read as a percentage of the pearl grounds, unlike the rates above, which are shares
        // relative to each other: 50 of four grounds gives 2.
        m_ResourceRates[2][kPearls] = CNorthSouthPair {50, 0};
        m_ResourceLimits[1];
        // Amounts are given in thousands: 10 to 20 becomes a deposit of 10000 to 20000 with a
        // capacity of 20000.
        m_ResourceAmountLimits[2][kIron] = CMinMaxPair {10, 20};
        m_ResourceAmountLimits[2][kStone] = CMinMaxPair {5, 5};
        // Min lies above Max here; the Clay test relies on this reversed range.
        m_ResourceAmountLimits[2][kQuartz] = CMinMaxPair {7, 3};
        m_ResourceAmountLimits[2][kPearls] = CMinMaxPair {1, 2};
        // Quartz and Pearls are not listed, yet the tests find both: Quartz comes along with Clay,
        // and Pearls go by their percentage of the grounds.
        m_ResourceDistributionOrder = {kIron, kStone};
        m_NativeRates[1] = CNorthSouthPair {1, 1};
        m_NativeRates[2] = CNorthSouthPair {1, 0};
        m_NativeRates[3] = CNorthSouthPair {2, 1};
        // The upper bound is exclusive, so 1 and 3 allow one or two settlements. The native test
        // reaches this range by passing 1 as the last argument; with 0 no natives are placed.
        m_NativeLimits[1][0] = CMinMaxPair {1, 3};
        m_WorldSizes = {200, 400, 600, 800};
    }
};

// An island of the clime with objects of the GUIDs (ids 1 upward) and native slots.
std::unique_ptr<CWorldIslandData> MakeIsland(int32 clime, int32 width, std::vector<int32> guids, int32 slots,
                                             int32 river = 0)
{
    auto island = std::make_unique<CWorldIslandData>();
    island->Clime = clime;
    // The left edge is 0, so the right edge is the island's width, the value the fertility limits
    // depend on.
    island->m_Rect = RECT {0, 0, width, 64};
    int32 id = 1;
    for (int32 guid : guids) {
        CIslandObject object;
        // The object's own id and its key in Objects must agree, as deposits are looked up by that
        // id. GUIDs {600, 600, 602} get the ids 1, 2 and 3.
        object.m_ID = id;
        object.m_GUID = guid;
        island->Objects[id++] = object;
    }
    island->NativeSlots.resize(static_cast<size_t>(slots));
    // Only the count is set; no river object is added to Objects.
    island->RiverObjectCount = river;
    return island;
}

// A template whose slot keys 1 .. count exist.
void AddSlots(CRandomMapTemplate& mapTemplate, int32 count)
{
    // Keys start at 1 to match the ids the tests pass to SetIsland. An island whose id has no slot
    // here is left without deposits.
    for (int32 key = 1; key <= count; ++key) {
        // Made anew in each pass because the template takes ownership of it.
        auto slot = std::make_unique<CIslandTemplate>();
        slot->m_Rect = RECT {0, 0, 64, 64};
        mapTemplate.SetIslandTemplate(key, std::move(slot));
    }
}

} // namespace

TEST(RandomMapDistributionTest, FertilityLimitsCountIslandWidthsClampedToTheTable)
{
    CBareGenerator generator;
    struct SCase {
        int32 m_Width;
        std::vector<int32> m_Has;
        int32 m_Fertility;
        bool m_Can;
    };
    // Herbs needs two free places. With {3, 4} held, 2 + 2 = 4 just fits the limit of 4, while {3,
    // 4, 5} would need 5. The 300 wide island holds five and takes a sixth, its limit.
    const SCase cases[] = {
        {64, {}, kWheat, true},                          // counts as 80: 4 allowed
        {64, {3, 4, 5, 6}, kWheat, false},               // four held already
        {64, {kGrass, kWood, 3, 4, 5}, kWheat, true},    // Grass and Wood do not count
        {64, {3, 4}, kHerbs, true},                      // Herbs needs room for Wheat too
        {64, {3, 4, 5}, kHerbs, false},
        {300, {3, 4, 5, 6, 9}, kWheat, true},            // counts as 208: 6 allowed
        {64, {kSugarcane}, kAlmond, false},              // never together
        {64, {kWheat}, kWheat, false},                   // held already
    };
    for (const SCase& c : cases) {
        auto island = MakeIsland(0, c.m_Width, {}, 0);
        island->Fertilities = c.m_Has;
        EXPECT_EQ(generator.CanGiveFertility(*island, c.m_Fertility, 2), c.m_Can)
            << c.m_Width << " " << c.m_Fertility << " " << c.m_Has.size();
    }
}

TEST(RandomMapDistributionTest, QuotasAreDealtWithCouplingsAndForcedFertilitiesCountAgainstThem)
{
    CBareGenerator generator;
    // Grass has no rate in this generator, so finding it on both islands points to this entry.
    // Although Grass is not counted by CanGiveFertility, a forced fertility does use up one place
    // per island in the quotas.
    generator.m_ForcedFertilitiesNorth[{0, 0}] = {kGrass};
    CRandomMapTemplate mapTemplate(CZQString("t"), 256, 256);
    AddSlots(mapTemplate, 2);
    CWorldData world(256, 256);
    world.SetIsland(1, MakeIsland(0, 64, {}, 0));
    world.SetIsland(2, MakeIsland(0, 64, {}, 0));
    generator.GetRandom().Seed(11);
    generator.DistributeClimeContents(mapTemplate, world, 2, 2, 0);
    int32 herbs = 0;
    for (int32 id : {1, 2}) {
        const CWorldIslandData& island = *world.GetIsland(id);
        EXPECT_TRUE(island.HasFertility(kGrass)) << id;
        // Herbs brings Wheat with it.
        if (island.HasFertility(kHerbs)) {
            ++herbs;
            EXPECT_TRUE(island.HasFertility(kWheat)) << id;
        }
    }
    // Six slots ((4 - 1) x 2) shared by two equal rates: three Herbs quotas.
    EXPECT_GE(herbs, 1);

    // Equal rates with one slot give no quota at all.
    CBareGenerator single;
    single.m_FertilitiesPerIslandSize[2][80] = 2;
    // A third rate beside Wheat and Herbs. The limit of 2 leaves (2 - 1) x 1 = 1 place, and a
    // third of it for each rate comes to zero.
    single.m_FertilityRates[2][3] = CNorthSouthPair {1, 1};
    CWorldData one(256, 256);
    one.SetIsland(1, MakeIsland(0, 64, {}, 0));
    single.GetRandom().Seed(1);
    single.DistributeClimeContents(mapTemplate, one, 2, 2, 0);
    // Empty also because the forced Grass was set on the other generator only.
    EXPECT_TRUE(one.GetIsland(1)->Fertilities.empty());
}

TEST(RandomMapDistributionTest, DepositsFillEverySlotOfTheIslandsWithTemplateSlots)
{
    CBareGenerator generator;
    CRandomMapTemplate mapTemplate(CZQString("t"), 256, 256);
    AddSlots(mapTemplate, 2);
    CWorldData world(256, 256);
    // Island 1: three mine slots (600), two deposit slots (602), four pearl grounds (601).
    world.SetIsland(1, MakeIsland(0, 64, {600, 600, 600, 602, 602, 601, 601, 601, 601}, 0));
    // Island 3 has no template slot: it gets nothing.
    world.SetIsland(3, MakeIsland(0, 64, {600, 602}, 0));
    generator.GetRandom().Seed(5);
    generator.DistributeClimeContents(mapTemplate, world, 2, 2, 0);
    const CWorldIslandData& island = *world.GetIsland(1);
    // Ids follow the GUID list: 1 to 3 are the mine slots, 4 and 5 the deposit slots, 6 to 9 the
    // pearl grounds. Iron fills the first kind and Stone the second, so each count equals its
    // number of slots.
    EXPECT_EQ(island.CountObjectConfigs(kIron), 3);
    EXPECT_EQ(island.CountObjectConfigs(kStone), 2);
    for (int32 id : {1, 2, 3}) {
        const CIntValueMap* config = island.FindObjectConfig(id);
        ASSERT_NE(config, nullptr) << id;
        // In a config, key 0 holds the resource, 1 the amount and 2 the capacity. The amount is
        // drawn from the range, while the capacity is its upper end.
        EXPECT_GE(config->at(1), 10000) << id;
        EXPECT_LE(config->at(1), 20000) << id;
        EXPECT_EQ(config->at(2), 20000) << id;
    }
    // Object 4 is the first deposit slot. Stone's range is 5 to 5, so the amount is exact whatever
    // the seed.
    EXPECT_EQ(island.FindObjectConfig(4)->at(1), 5000);
    // Half of the four pearl grounds.
    EXPECT_EQ(island.CountObjectConfigs(kPearls), 2);
    EXPECT_TRUE(world.GetIsland(3)->ObjectConfigs.empty());
}

TEST(RandomMapDistributionTest, ClayBringsAQuartzDepositAndRiverResourcesNeedARiver)
{
    CBareGenerator generator;
    // Removes Wheat and Herbs, leaving Clay as the only fertility with a rate, so the single
    // island is certain to be offered it.
    generator.m_FertilityRates[2].clear();
    generator.m_FertilityRates[2][kClay] = CNorthSouthPair {1, 1};
    generator.m_FertilityDistributionOrder = {kClay};
    CRandomMapTemplate mapTemplate(CZQString("t"), 256, 256);
    AddSlots(mapTemplate, 1);
    CWorldData world(256, 256);
    world.SetIsland(1, MakeIsland(0, 64, {602, 602, 602}, 0));
    generator.GetRandom().Seed(9);
    generator.DistributeClimeContents(mapTemplate, world, 2, 2, 0);
    const CWorldIslandData& island = *world.GetIsland(1);
    ASSERT_TRUE(island.HasFertility(kClay));
    // One Clay gives one Quartz, although three deposit slots are open to it.
    EXPECT_EQ(island.CountObjectConfigs(kQuartz), 1);
    // The Quartz range is given Max below Min: the amount lies between the
    // two, the capacity is Max.
    for (const auto& [id, config] : island.ObjectConfigs)
        if (config.at(0) == kQuartz) {
            EXPECT_GE(config.at(1), 3000);
            EXPECT_LE(config.at(1), 7000);
            EXPECT_EQ(config.at(2), 3000);
        }

    auto dry = MakeIsland(0, 64, {}, 0);
    auto wet = MakeIsland(0, 64, {}, 0, 1);
    EXPECT_FALSE(generator.CanPlaceResource(*dry, kBrine));
    EXPECT_FALSE(generator.CanPlaceResource(*dry, 8));
    // The dry island has no objects at all and Iron is still allowed, so this call tests the river
    // condition and not whether a slot is free.
    EXPECT_TRUE(generator.CanPlaceResource(*dry, kIron));
    EXPECT_TRUE(generator.CanPlaceResource(*wet, kBrine));
}

TEST(RandomMapDistributionTest, NativesArePlacedWithinTheLimitOnFreeSlots)
{
    // Several seeds, because the number and types of natives are drawn; the bounds must hold for
    // each of them.
    for (uint32 seed = 0; seed < 6; ++seed) {
        CBareGenerator generator;
        CRandomMapTemplate mapTemplate(CZQString("t"), 256, 256);
        AddSlots(mapTemplate, 2);
        CWorldData world(256, 256);
        world.SetIsland(1, MakeIsland(0, 64, {}, 3));
        world.SetIsland(2, MakeIsland(0, 64, {}, 2));
        generator.GetRandom().Seed(seed);
        generator.DistributeClimeContents(mapTemplate, world, 2, 2, 1);
        int32 placed = 0;
        std::set<int32> types;
        for (int32 id : {1, 2})
            for (const auto& [slot, type] : world.GetIsland(id)->NativeSlotConfigs) {
                ++placed;
                // A set drops repeats, so its size matches placed only if no type occurs twice
                // across both islands.
                types.insert(type);
            }
        // Min 1, Max 3 places one or two, of distinct types.
        EXPECT_GE(placed, 1) << seed;
        EXPECT_LE(placed, 2) << seed;
        EXPECT_EQ(types.size(), static_cast<size_t>(placed)) << seed;

        CBareGenerator none;
        CWorldData empty(256, 256);
        empty.SetIsland(1, MakeIsland(0, 64, {}, 3));
        none.GetRandom().Seed(seed);
        none.DistributeClimeContents(mapTemplate, empty, 2, 2, 0);
        EXPECT_TRUE(empty.GetIsland(1)->NativeSlotConfigs.empty());
    }
}

TEST(RandomMapDistributionTest, TheSameSeedGivesTheSameContents)
{
    // Generator, template and world are all built inside, so two runs share nothing but the seed.
    auto run = [](uint32 seed) {
        CBareGenerator generator;
        CRandomMapTemplate mapTemplate(CZQString("t"), 256, 256);
        AddSlots(mapTemplate, 3);
        CWorldData world(256, 256);
        world.SetIsland(1, MakeIsland(0, 64, {600, 600, 602, 601, 601}, 2));
        // The only island of clime 1, and wide enough for the limit of 6, so the text covers more
        // than one clime and size.
        world.SetIsland(2, MakeIsland(1, 208, {600, 602, 602, 601}, 1));
        world.SetIsland(3, MakeIsland(0, 112, {600, 600, 600}, 1));
        generator.GetRandom().Seed(seed);
        generator.DistributeClimeContents(mapTemplate, world, 2, 2, 2);
        // Flattens the contents to one string. An island with Wheat, 12000 Iron on object 1 and
        // native type 2 in slot 0 gives "f7o1:5/12000n0:2|".
        std::string text;
        for (const auto& [id, island] : world.GetIslands()) {
            for (int32 f : island->Fertilities)
                text += "f" + std::to_string(f);
            for (const auto& [object, config] : island->ObjectConfigs)
                text += "o" + std::to_string(object) + ":" + std::to_string(config.at(0)) + "/" +
                        std::to_string(config.at(1));
            for (const auto& [slot, type] : island->NativeSlotConfigs)
                text += "n" + std::to_string(slot) + ":" + std::to_string(type);
            // Closes the island, so the same contents moved to another island give a different
            // text.
            text += "|";
        }
        return text;
    };
    EXPECT_EQ(run(1234), run(1234));
    // Holds for this pair of seeds; two seeds may in principle draw alike, so a change in the
    // order of draws could call for another pair.
    EXPECT_NE(run(1234), run(4321));
}
