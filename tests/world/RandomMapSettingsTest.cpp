// The generator's settings file and island cache: the keyed and listed forms
// with their enumeration names, the forced lists, the cache version and its
// refresh from the island files.

#include "world/RandomMapGenerator.h"

#include "engine/base/InOut.h"
#include "world/IslandData.h"

#include "IslandFileFixture.h"
#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace WorldFixtures;

namespace {

// A generator whose settings and cache come from the given texts (each
// missing when empty), in a temporary folder.
class CGeneratorInFolder {
public:
    // Writes the given texts, points the generator at them and loads in a fixed order. The
    // settings come first because their island lists name the files that UpdateIslandCache
    // compares with the cache loaded just before it. An empty text writes nothing but also removes
    // nothing, so a file already in the folder is still read.
    CGeneratorInFolder(const CTempFolder& folder, const std::string& settings, const std::string& cache)
    {
        m_Settings = (folder.Path() / "RandomMapGenerator.xml").string();
        m_Cache = (folder.Path() / "RandomMapGenerator_IslandCache.xml").string();
        if (!settings.empty())
            WriteFile(m_Settings, settings);
        if (!cache.empty())
            WriteFile(m_Cache, cache);
        m_Generator.m_SettingsPath = m_Settings.c_str();
        m_Generator.m_IslandCachePath = m_Cache.c_str();
        m_Generator.LoadSettings();
        m_Generator.LoadIslandCache();
        m_Generator.UpdateIslandCache();
    }
    CRandomMapGenerator& operator*() { return m_Generator; }
    CRandomMapGenerator* operator->() { return &m_Generator; }

private:
    // Both strings are declared before the generator and so destroyed after it, which keeps the
    // c_str() pointers handed to it valid for its whole life.
    std::string m_Settings;
    std::string m_Cache;
    // Its own settings paths do not exist below the test's working folder.
    CRandomMapGenerator m_Generator;
};

std::string Settings(const std::string& body)
{
    return El("RandomMapGenerator", body);
}

// An enumeration key is written as an element named after the enumeration, with the value's name
// as its text, inside the "k" of a keyed map.
std::string Key(const std::string& element, const std::string& name)
{
    return El("k", El(element, name));
}

// The key holds one digit for each half of the pair: "01" becomes pair1 0 and pair2 1, which is
// read as IslandKey {0, 1}. The names form one list inside a single "v".
std::string Fertilities(const std::string& key, std::initializer_list<const char*> names)
{
    std::string items;
    for (const char* name : names)
        items += El("i", El("Fertility", name));
    return El("k", El("pair1", key.substr(0, 1)) + El("pair2", key.substr(1, 1))) + El("v", items);
}

} // namespace

// The inputs mix upper and lower case on purpose. Amounts and world sizes are found here in lower
// case but not capitalised, while fertilities and resource types are found whatever their case, as
// "grass", "Wood" and "IRON" show.
TEST(RandomMapSettingsTest, EnumerationKeysReadByNameWithTheirOwnCaseRules)
{
    CTempFolder folder;
    const std::string rates =
        Key("ResourceAmount", "low") + El("v", Key("Fertility", "grass") + El("v", El("North", "4") + El("South", "5")) +
                                                   Key("Fertility", "Weed") + El("v", El("North", "1"))) +
        Key("ResourceAmount", "High") + El("v", "");
    const std::string limits = Key("WorldSize", "Medium") + El("v", Key("Fertility", "Wood") +
                                                                      El("v", El("Min", "2") + El("Max", "3"))) +
                               Key("WorldSize", "large") + El("v", "");
    const std::string resources = Key("ResourceAmount", "medium") +
                                  El("v", Key("ResourceType", "IRON") + El("v", El("North", "2") + El("South", "3")) +
                                              Key("ResourceType", "Plague") + El("v", El("South", "7")));
    CGeneratorInFolder generator(folder,
                                 Settings(El("FertilityRates", rates) + El("FertilityLimits", limits) +
                                          El("ResourceRates", resources)),
                                 "");
    // "low" is 1, "High" is no amount (0); "grass" is Grass (1), an unknown
    // fertility is NoFertility; "Medium" is no world size (0), "large" 2.
    ASSERT_EQ(generator->m_FertilityRates.count(1), 1u);
    // An unknown name does not drop its entry: "High" is stored under 0, even with an empty value.
    EXPECT_EQ(generator->m_FertilityRates.count(0), 1u);
    EXPECT_EQ(generator->m_FertilityRates[1][1].m_North, 4);
    EXPECT_EQ(generator->m_FertilityRates[1][1].m_South, 5);
    // "Weed" is unknown and so lands under fertility 0. It gives no South value, yet the entry is
    // kept, with South at 0.
    EXPECT_EQ(generator->m_FertilityRates[1][0].m_North, 1);
    EXPECT_EQ(generator->m_FertilityRates[1][0].m_South, 0);
    EXPECT_EQ(generator->m_FertilityLimits.count(0), 1u);
    EXPECT_EQ(generator->m_FertilityLimits.count(2), 1u);
    EXPECT_EQ(generator->m_FertilityLimits[0][2].m_Min, 2);
    EXPECT_EQ(generator->m_ResourceRates[2][5].m_South, 3);
    // "Plague" is treated the same way and lands under resource type 0, next to the iron entry
    // under 5.
    EXPECT_EQ(generator->m_ResourceRates[2][0].m_South, 7);
}

TEST(RandomMapSettingsTest, TheForcedListsFallBackToTheCombinedFormForBothClimes)
{
    // The two separate lists count only when both are given, and the combined one is then ignored.
    // Otherwise the combined list is read on top of whatever the north list holds, and the south
    // becomes a copy of the north.
    struct SCase {
        const char* m_Name;
        std::string m_Body;
        std::vector<int32> m_North;
        std::vector<int32> m_South;
    };
    const SCase cases[] = {
        {"combined only", El("ForcedFertilities", Fertilities("01", {"Grass", "Wood"})), {1, 2}, {1, 2}},
        {"north without south",
         El("ForcedFertilitiesNorth", Fertilities("02", {"Hemp"})) +
             El("ForcedFertilities", Fertilities("01", {"Wheat"})),
         {7}, {7}},
        {"both",
         El("ForcedFertilitiesNorth", Fertilities("01", {"Hemp"})) +
             El("ForcedFertilitiesSouth", Fertilities("01", {"Dates"})) +
             El("ForcedFertilities", Fertilities("01", {"Wheat"})),
         {6}, {3}},
    };
    for (const SCase& c : cases) {
        CTempFolder folder;
        CGeneratorInFolder generator(folder, Settings(c.m_Body), "");
        const CRandomMapGenerator::IslandKey key {0, 1};
        // The numbers are the fertilities' enumeration values: Grass 1, Wood 2, Dates 3, Hemp 6
        // and Wheat 7. A missing key gives an empty list here and fails the comparison.
        EXPECT_EQ(generator->m_ForcedFertilitiesNorth[key], c.m_North) << c.m_Name;
        EXPECT_EQ(generator->m_ForcedFertilitiesSouth[key], c.m_South) << c.m_Name;
    }
    // North without south: the north holds both entries, the south a copy.
    CTempFolder folder;
    // The sizes are counted on a generator that no operator[] has touched, since that would insert
    // a missing key and change the count. The two entries are {0, 2} with Hemp from the north list
    // and {0, 1} with Wheat from the combined one.
    CGeneratorInFolder generator(folder, Settings(cases[1].m_Body), "");
    EXPECT_EQ(generator->m_ForcedFertilitiesNorth.size(), 2u);
    EXPECT_EQ(generator->m_ForcedFertilitiesSouth.size(), 2u);
}

TEST(RandomMapSettingsTest, KeyedMapsTakeTheLastValueOfAKeyAndAddNothingWithoutAValue)
{
    CTempFolder folder;
    CGeneratorInFolder generator(
        folder,
        Settings(El("DecoIslandsPerWorldSize", El("k", "1") + El("v", "4") + El("v", "6") + El("k", "2")) +
                 El("WorldSizes", El("i", "100") + El("i", "200")) + El("IslandMaxChunkMoveDistance", "2")),
        "");
    // The second value for key 1 replaces the first, so 6 remains. Key 2 is followed by no value
    // and leaves no entry, not even one with 0.
    EXPECT_EQ(generator->m_DecoIslandsPerWorldSize.size(), 1u);
    EXPECT_EQ(generator->m_DecoIslandsPerWorldSize[1], 6);
    // Two sizes given, the rest keep their defaults.
    EXPECT_EQ(generator->m_WorldSizes[0], 100);
    EXPECT_EQ(generator->m_WorldSizes[1], 200);
    EXPECT_EQ(generator->m_WorldSizes[2], 1408);
    EXPECT_EQ(generator->m_IslandMaxChunkMoveDistance, 2);
    // The element is absent from the settings, so the distance is 0.
    EXPECT_EQ(generator->m_IslandMinChunkDistance, 0);
}

TEST(RandomMapSettingsTest, SavedSettingsReadBackTheSame)
{
    CTempFolder folder;
    CGeneratorInFolder generator(folder, "", "");
    // Each setting gets a value unlike its neighbours', and the two halves of every pair differ,
    // so a setting stored under the wrong name or with its halves exchanged shows up after
    // reading.
    generator->m_WorldSizes = {300, 400, 500, 600};
    generator->m_IslandLists[6] = {CZQString("a.isd"), CZQString("b.isd")};
    generator->m_TemplateLists[1] = {CZQString("t.xml")};
    generator->m_FertilityRates[2][7] = CNorthSouthPair {3, 4};
    generator->m_FertilityLimits[3][8] = CMinMaxPair {1, 2};
    generator->m_FertilityAttractions[{1, 2}][9] = 5;
    generator->m_FertilitiesPerIslandSize[1][80] = 3;
    generator->m_ForcedFertilitiesNorth[{0, 0}] = {1, 2};
    generator->m_ForcedResourcesSouth[{1, 1}] = {0};
    generator->m_ResourceAmountLimits[3][6] = CMinMaxPair {10, 20};
    generator->m_NativeRates[4] = CNorthSouthPair {1, 0};
    generator->m_NativeLimits[1][0] = CMinMaxPair {1, 3};
    generator->m_FertilityDistributionOrder = {7, 3};
    generator->m_ResourceDistributionOrder = {5, 0};
    generator->m_RiverRates[1][2] = CNorthSouthPair {1, 2};
    generator->m_IslandMinChunkDistance = 2;
    // The mask 10 is 2 + 8, which allows directions 1 and 3.
    generator->m_AllowedIslandDirections[CZQString("a.isd")] = 10;
    ASSERT_TRUE(generator->SaveSettings());
    // Read before the second generator is made, so the checks on form and order see exactly what
    // SaveSettings wrote.
    const std::string text = ReadFile(folder.Path() / "RandomMapGenerator.xml");
    // The forced lists are written in their two forms only, the river rates before the orders.
    EXPECT_EQ(text.find("<ForcedFertilities>"), std::string::npos);
    EXPECT_LT(text.find("<RiverRates>"), text.find("<FertilityDistributionOrder>"));
    EXPECT_NE(text.find("<ResourceAmount>high</ResourceAmount>"), std::string::npos);

    // With empty texts the constructor leaves the folder as it is, so this generator loads the
    // settings file just saved.
    CGeneratorInFolder read(folder, "", "");
    EXPECT_EQ(read->m_WorldSizes, generator->m_WorldSizes);
    EXPECT_EQ(read->m_IslandLists, generator->m_IslandLists);
    EXPECT_EQ(read->m_TemplateLists, generator->m_TemplateLists);
    // The pair maps are checked through one member each, the other containers as a whole. If an
    // entry was lost, operator[] creates a default one, which fails the comparison instead of
    // throwing.
    EXPECT_EQ(read->m_FertilityRates[2][7].m_South, 4);
    EXPECT_EQ(read->m_FertilityLimits[3][8].m_Max, 2);
    EXPECT_EQ((read->m_FertilityAttractions[{1, 2}][9]), 5);
    EXPECT_EQ(read->m_FertilitiesPerIslandSize[1][80], 3);
    EXPECT_EQ(read->m_ForcedFertilitiesNorth, generator->m_ForcedFertilitiesNorth);
    EXPECT_EQ(read->m_ForcedResourcesSouth, generator->m_ForcedResourcesSouth);
    EXPECT_EQ(read->m_ResourceAmountLimits[3][6].m_Max, 20);
    EXPECT_EQ(read->m_NativeRates[4].m_North, 1);
    EXPECT_EQ(read->m_NativeLimits[1][0].m_Max, 3);
    EXPECT_EQ(read->m_FertilityDistributionOrder, generator->m_FertilityDistributionOrder);
    EXPECT_EQ(read->m_ResourceDistributionOrder, generator->m_ResourceDistributionOrder);
    EXPECT_EQ(read->m_RiverRates[1][2].m_South, 2);
    EXPECT_EQ(read->m_IslandMinChunkDistance, 2);
    EXPECT_EQ(read->m_AllowedIslandDirections, generator->m_AllowedIslandDirections);
}

TEST(RandomMapSettingsTest, TheCacheIsRefreshedFromChangedIslandFilesOnlyAndOtherVersionsAreIgnored)
{
    CTempFolder folder;
    IslandFixtures::SIslandFile fixture;
    const std::string island = (folder.Path() / "one.isd").string();
    WriteFile(island, fixture.Text());
    // The list names one file that exists and one that does not. The missing one must be passed
    // over without a cache entry, which is why the size checked below is 1.
    const std::string settings =
        Settings(El("IslandLists", El("k", "6") + El("v", El("i", island) + El("i", (folder.Path() / "gone.isd").string()))));
    CGeneratorInFolder generator(folder, settings, "");
    ASSERT_EQ(generator->GetIslandCache().count(CZQString(island.c_str())), 1u);
    EXPECT_EQ(generator->GetIslandCache().size(), 1u);
    ASSERT_TRUE(generator->SaveIslandCache());
    const std::string cache = ReadFile(folder.Path() / "RandomMapGenerator_IslandCache.xml");
    EXPECT_NE(cache.find(El("Version", "3")), std::string::npos);

    // A cached entry whose file time is unchanged is taken from the cache,
    // not the file: a marked entry shows which.
    std::string marked = cache;
    // The island file itself has width 32. Changing the number to 48 in the cache text alone makes
    // the width tell where an entry came from: 48 from the cache, 32 from the file.
    const std::string width = El("Width", "32");
    ASSERT_NE(marked.find(width), std::string::npos);
    marked.replace(marked.find(width), width.size(), El("Width", "48"));
    {
        // The constructor writes the marked text over the saved cache. The island file has not
        // been touched since, so its time still matches the cached one.
        CGeneratorInFolder fromCache(folder, settings, marked);
        EXPECT_EQ(fromCache->GetIslandCache().at(CZQString(island.c_str()))->GetWidth(), 48);
    }
    // Another version: the cache starts empty and the file is read.
    std::string older = marked;
    // The marked width of 48 is still in this text, so reading 32 proves that the whole cache was
    // dropped because of its version.
    older.replace(older.find(El("Version", "3")), El("Version", "3").size(), El("Version", "2"));
    {
        CGeneratorInFolder fromFile(folder, settings, older);
        EXPECT_EQ(fromFile->GetIslandCache().at(CZQString(island.c_str()))->GetWidth(), 32);
    }
    // A changed file is read again.
    std::filesystem::last_write_time(island, std::filesystem::last_write_time(island) + std::chrono::hours(1));
    // The island's file time now lies an hour after the cached one while its content is the same.
    // The marked cache has the right version, so a width of 32 can come only from reading the file
    // again.
    CGeneratorInFolder changed(folder, settings, marked);
    EXPECT_EQ(changed->GetIslandCache().at(CZQString(island.c_str()))->GetWidth(), 32);
}
