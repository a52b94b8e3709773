// The random-map generator end to end on the bundled settings, templates and
// islands: names generate maps that the world loader loads, the same name
// gives the same bytes, and refused names and failed writes give no map.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "engine/services/MemoryLog.h"
#include "world/IslandData.h"
#include "world/RandomMapGenerator.h"
#include "world/WorldData.h"

#include "tests/Components2/GOP/GameFolderTest.h"

#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace WorldFixtures;

namespace {

// Sends the memory log to the system's temporary folder and adds the conversions between file
// paths and the engine's wide strings that the tests below use for output folders and results.
class RandomMapGeneratorTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        // The log folder is set before the base SetUp runs, so it is already in place for anything
        // that set-up logs.
        CMemoryLog::Instance().SetLogFolder(std::filesystem::temp_directory_path().string());
        CGameFolderTest::SetUp();
    }

    static CZQStringW Wide(const std::filesystem::path& path)
    {
        // Each byte of the path becomes one 16-bit unit with no decoding, so the result names the
        // same folder only while the path is plain ASCII.
        const std::string text = path.string();
        return CZQStringW(std::u16string(text.begin(), text.end()).c_str());
    }
    static std::string Narrow(const CZQStringW& text) { return std::string(CZQString(text).GetString()); }
};

} // namespace

TEST_F(RandomMapGeneratorTest, TheBundledSettingsListTemplatesAndIslandsThatLoad)
{
    CTempFolder out;
    CRandomMapGenerator generator(Wide(out.Path()));
    generator.PrepareAll();
    EXPECT_EQ(generator.m_WorldSizes[1], 384);
    // Every name in the settings' island lists needs a cache entry with a land area. The count is
    // asserted first because at() throws on a missing name.
    for (const auto& [key, names] : generator.m_IslandLists)
        for (const CZQString& name : names) {
            ASSERT_EQ(generator.GetIslandCache().count(name), 1u) << name.GetString();
            EXPECT_GT(generator.GetIslandCache().at(name)->GetLandArea().GetXSize(), 0) << name.GetString();
        }
    // Asserted before at(1) for the same reason; key 1 is the world size whose width was checked
    // above as 384.
    ASSERT_EQ(generator.GetSingleplayerTemplates().count(1), 1u);
    EXPECT_EQ(generator.GetSingleplayerTemplates().at(1).size(), 2u);
    for (const auto& [key, list] : generator.GetSingleplayerTemplates())
        for (const auto& loaded : list)
            EXPECT_FALSE(loaded->m_IslandTemplates.empty()) << loaded->m_Name.GetString();
}

TEST_F(RandomMapGeneratorTest, TheSameNameWritesTheSameBytesTwice)
{
    CTempFolder out;
    CRandomMapGenerator generator(Wide(out.Path()));
    const CZQStringW first = generator.GenerateFromName(CZQStringW(u"RandomMap(2,1,0,12345,2,2,1,1,1)"), false);
    ASSERT_GT(first.GetLength(), 0);
    const std::string firstText = ReadFile(Narrow(first));
    // Both runs give the same path, so the first file has to go: otherwise a second run that wrote
    // nothing would be compared with the first run's file and pass.
    std::filesystem::remove(Narrow(first));
    // A new generator starts without the random state and data the first run left behind, so equal
    // bytes can come only from the name and the bundled files.
    CRandomMapGenerator again(Wide(out.Path()));
    const CZQStringW second = again.GenerateFromName(CZQStringW(u"RandomMap(2,1,0,12345,2,2,1,1,1)"), false);
    ASSERT_GT(second.GetLength(), 0);
    EXPECT_EQ(Narrow(first), Narrow(second));
    EXPECT_EQ(firstText, ReadFile(Narrow(second)));
    EXPECT_NE(firstText.find("<Islands>"), std::string::npos);
}
TEST_F(RandomMapGeneratorTest, NamesOfEverySizeAndPlayerCountGenerateMapsThatLoadAsLevels)
{
    // The second number of the name picks the world size, and m_Width is the map width that has to
    // follow from it: 0 gives 256, 1 gives 384 and 2 gives 512.
    struct SCase {
        const char16_t* m_Name;
        bool m_Multiplayer;
        int32 m_Width;
    };
    const SCase cases[] = {
        {u"RandomMap(2,0,0,7,1,1,0,1,1)", false, 256},  {u"RandomMap(2,1,1,99,3,3,1,0,2)", false, 384},
        {u"RandomMap(2,1,2,5,2,2,1,2,0)", true, 384},   {u"RandomMap(2,2,0,4242,2,1,2,1,1)", false, 512},
        {u"RandomMap(2,2,1,31337,1,3,2,1,1)", true, 512},
    };
    for (const SCase& c : cases) {
        // Each case has its own output folder and generator, so no case sees a map or random state
        // of an earlier one.
        CTempFolder out;
        CRandomMapGenerator generator(Wide(out.Path()));
        const CZQStringW path = generator.GenerateFromName(CZQStringW(c.m_Name), c.m_Multiplayer);
        ASSERT_GT(path.GetLength(), 0) << Narrow(CZQStringW(c.m_Name));
        const std::string file = Narrow(path);
        EXPECT_EQ(std::filesystem::path(file).parent_path(), out.Path() / "RandomMap");
        // The twelve characters include the extension.
        EXPECT_EQ(std::filesystem::path(file).filename().string().size(), 12u) << file;
        CWorldData world;
        ASSERT_TRUE(world.Load(path, 0)) << file;
        EXPECT_EQ(world.GetWidth(), c.m_Width) << file;
        EXPECT_FALSE(world.GetIslands().empty()) << file;
        for (const auto& [id, island] : world.GetIslands())
            EXPECT_GT(island->GetWidth(), 0) << file << " island " << id;

        // The same file goes through the second loader, and both must agree on the map width and
        // on each island's left and right edges and direction. A map that only one of them can
        // read correctly would fail here.
        CGOPManager manager(nullptr);
        ASSERT_TRUE(manager.LoadWorldFile(path.GetString())) << file;
        EXPECT_EQ(manager.GetWidth(), c.m_Width);
        for (const auto& [id, island] : world.GetIslands()) {
            CIslandRecord* record = manager.GetIsland(id, false);
            // An assertion rather than an expectation, because the record is dereferenced right
            // after it.
            ASSERT_NE(record, nullptr) << file << " island " << id;
            EXPECT_EQ(record->GetRect().left, island->m_Rect.left);
            EXPECT_EQ(record->GetRect().right, island->m_Rect.right);
            EXPECT_EQ(record->m_IslandDirection, island->Direction);
        }
        manager.ReleaseAllObjects();
    }
}

TEST_F(RandomMapGeneratorTest, RefusedNamesAndImpossibleCombinationsWriteNothing)
{
    // Each name differs in one number from RandomMap(2,1,0,1,2,2,1,1,1), which is the name of the
    // repeatability test with another seed, so a refusal points at that one number.
    const char16_t* names[] = {
        u"RandomMap(2,1,0,1,2,2,3,1,1)",  // no island size 3
        u"RandomMap(2,3,0,1,2,2,1,1,1)",  // no very large template
        u"RandomMap(2,9,0,1,2,2,1,1,1)",  // a world size beyond the enumeration
        u"RandomMap(2,1,5,1,2,2,1,1,1)",  // an island difficulty beyond the lists
        u"RandomMap(2,1,0,1,0,2,1,1,1)",  // a fertility amount below low
        u"RandomMap(2,1,0,1,2,4,1,1,1)",  // a resource amount above high
        u"RandomMap(2,1,0,1,2,2,-1,1,1)", // a negative island size
    };
    for (const char16_t* name : names) {
        CTempFolder out;
        CRandomMapGenerator generator(Wide(out.Path()));
        EXPECT_EQ(generator.GenerateFromName(CZQStringW(name), false).GetLength(), 0) << Narrow(CZQStringW(name));
        // An empty RandomMap folder is accepted; only something left inside it fails. The
        // existence test has to come first, since is_empty throws on a path that does not exist.
        EXPECT_FALSE(std::filesystem::exists(out.Path() / "RandomMap") &&
                     !std::filesystem::is_empty(out.Path() / "RandomMap"));
    }
}

TEST_F(RandomMapGeneratorTest, AShortNameKeepsTheDefaultsOfTheMissingNumbers)
{
    // Parse replaces just the numbers the text holds. Here that is world size 3; the seed, the
    // amounts and the island size keep the values the object started with.
    SRandomMapName name;
    name.Parse(CZQString("RandomMap(2,3)"));
    EXPECT_EQ(name.m_WorldSize, 3);
    EXPECT_EQ(name.m_IslandDifficulty, 0);
    EXPECT_EQ(name.m_Seed, 0);
    EXPECT_EQ(name.m_FertilityAmount, 2);
    EXPECT_EQ(name.m_IslandSize, 1);
    EXPECT_EQ(name.m_NeutralBuildingAmount, 1);
    // The medium defaults generate.
    CTempFolder out;
    // This name leaves out the world size as well. Size 3 from the name above has no template and
    // would be refused, so it could not show that the defaults generate.
    CRandomMapGenerator generator(Wide(out.Path()));
    EXPECT_GT(generator.GenerateFromName(CZQStringW(u"RandomMap(2)"), false).GetLength(), 0);
}

TEST_F(RandomMapGeneratorTest, AMapThatCannotBeWrittenGivesNoPath)
{
    CTempFolder out;
    // The output folder is a file: no folder can be made below it.
    WriteFile(out.Path() / "blocked", "x");
    // The name is the one that generates a map in the repeatability test, so the empty result here
    // is caused by the output folder alone.
    CRandomMapGenerator generator(Wide(out.Path() / "blocked"));
    EXPECT_EQ(generator.GenerateFromName(CZQStringW(u"RandomMap(2,1,0,12345,2,2,1,1,1)"), false).GetLength(), 0);
}

TEST_F(RandomMapGeneratorTest, WithoutCorsairsACorsairSlotTakesAnOrdinaryIsland)
{
    CTempFolder out;
    CRandomMapGenerator generator(Wide(out.Path()));
    generator.PrepareAll();
    // The templates are owned by the generator, so this pointer is valid only while the generator
    // keeps its list.
    CRandomMapTemplate* three = nullptr;
    for (const auto& loaded : generator.GetSingleplayerTemplates().at(1))
        if (loaded->m_Name == CZQString("Medium_Three"))
            three = loaded.get();
    ASSERT_NE(three, nullptr);
    for (int32 corsairs : {0, 1}) {
        // The islands are placed into the world, so each pass needs an empty one of the template's
        // size.
        CWorldData world(three->m_Width, three->m_Height);
        // Both passes start from the same seed, which leaves the corsair count as the only
        // difference between them.
        generator.GetRandom().Seed(77);
        generator.PlaceIslands(*three, world, 0, 2, corsairs);
        // An island is stored in the world under the key of its slot, so id 2 is what was put into
        // slot 2. Without corsairs it has type 0, with one corsair type 3.
        const CWorldIslandData* corsairSlot = world.GetIsland(2);
        ASSERT_NE(corsairSlot, nullptr) << corsairs;
        EXPECT_EQ(corsairSlot->Type, corsairs == 0 ? 0 : 3);
        // The corsair list holds the small islands only.
        if (corsairs != 0) {
            EXPECT_NE(std::string(corsairSlot->Filename.GetString()).find("_Small"), std::string::npos);
        }
    }
}

TEST_F(RandomMapGeneratorTest, IslandsFitSlotsByWidthClassAndClime)
{
    // The slot width sets a range of island widths: 112 takes up to 112, 160 starts at 113 and 208
    // starts at 161, while a 64 wide slot takes even 400. m_Climes is a bit mask in which 1 admits
    // clime 0 and 2 admits clime 1; 3 admits both and 0 sets no limit.
    struct SCase {
        int32 m_SlotWidth;
        int32 m_Climes;
        int32 m_IslandWidth;
        int32 m_Clime;
        bool m_Fits;
    };
    const SCase cases[] = {
        {112, 0, 112, 0, true},  {112, 0, 113, 0, false}, {160, 0, 113, 0, true}, {160, 0, 112, 0, false},
        {208, 0, 161, 1, true},  {208, 0, 160, 1, false}, {64, 0, 400, 0, true},  {64, 1, 48, 1, false},
        {64, 2, 48, 1, true},    {64, 3, 48, 0, true},
    };
    for (const SCase& c : cases) {
        CIslandTemplate slot;
        // The height stays at 64 and the island's height is not set at all, so the result depends
        // on widths and climes only.
        slot.m_Rect = RECT {0, 0, c.m_SlotWidth, 64};
        slot.m_Climes = c.m_Climes;
        CIslandData island;
        island.Width = c.m_IslandWidth;
        island.Clime = c.m_Clime;
        EXPECT_EQ(CRandomMapGenerator::IslandFitsSlot(slot, island), c.m_Fits)
            << c.m_SlotWidth << " " << c.m_Climes << " " << c.m_IslandWidth << " " << c.m_Clime;
    }
}

TEST_F(RandomMapGeneratorTest, AFixedIslandTakesAnAllowedDirectionOrKeepsItsOwn)
{
    CTempFolder out;
    CRandomMapGenerator generator(Wide(out.Path()));
    generator.PrepareAll();
    CRandomMapTemplate fixed(CZQString("fixed"), 384, 384);
    auto slot = std::make_unique<CIslandTemplate>();
    // Type 2 marks the slot as one for a fixed island.
    slot->m_Type = 2;
    slot->m_Rect = RECT {160, 160, 224, 224};
    fixed.SetIslandTemplate(1, std::move(slot));
    const CZQString north("data/islands/randommap/North_Large.isd");
    // The list is cut down to one island, so the direction mask stored below under its name is the
    // one that applies to the island placed.
    generator.m_IslandLists[0] = {north};
    // Bit d of the mask allows direction d: 2 | 8 allows 1 and 3, and 4 allows 2 alone. The value
    // 0 stands for an island without an entry, which keeps direction 0.
    for (int32 bits : {0, 2 | 8, 4}) {
        if (bits == 0)
            generator.m_AllowedIslandDirections.clear();
        else
            generator.m_AllowedIslandDirections[north] = bits;
        // The direction is drawn at random, so several seeds are tried and the two-direction mask
        // is checked as a set, not as one expected value.
        for (uint32 seed = 0; seed < 8; ++seed) {
            CWorldData world(384, 384);
            generator.GetRandom().Seed(seed);
            generator.PlaceIslands(fixed, world, 0, 2, 1);
            ASSERT_NE(world.GetIsland(1), nullptr);
            const int32 direction = world.GetIsland(1)->Direction;
            if (bits == 0)
                EXPECT_EQ(direction, 0);
            else if (bits == 4)
                EXPECT_EQ(direction, 2);
            else
                EXPECT_TRUE(direction == 1 || direction == 3) << direction;
        }
    }
}

TEST_F(RandomMapGeneratorTest, CachedIslandsWhoseFileIsGoneAreNotChosen)
{
    CTempFolder out;
    CRandomMapGenerator generator(Wide(out.Path()));
    generator.PrepareAll();
    const CZQString north("data/islands/randommap/North_Large.isd");
    const CZQString gone("data/islands/randommap/Gone.isd");
    // The copy has all the properties of an island that can be chosen, so its missing file is the
    // only reason left to refuse it.
    auto copy = std::make_unique<CIslandData>(*generator.m_Islands.at(north));
    copy->Filename = gone;
    generator.m_Islands[gone] = std::move(copy);
    // The calls below choose from list 6. With the missing island as its only entry there is
    // nothing to choose, and the result is null rather than an island that cannot be loaded.
    generator.m_IslandLists[6] = {gone};
    CIslandTemplate slot;
    const bool noRiver[2] = {false, false};
    EXPECT_EQ(generator.ChooseIsland(slot, 0, 1, noRiver, {}), nullptr);
    generator.m_IslandLists[6] = {gone, north};
    // With two names in the list one lucky draw could hit the existing island, so four seeds have
    // to agree.
    for (uint32 seed = 0; seed < 4; ++seed) {
        generator.GetRandom().Seed(seed);
        CIslandData* chosen = generator.ChooseIsland(slot, 0, 1, noRiver, {});
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->GetFilename(), north);
    }
    // Excluded islands and islands without the wished river are left out.
    generator.GetRandom().Seed(1);
    // One candidate falls to the exclusion and the other to its missing file, which leaves none.
    EXPECT_EQ(generator.ChooseIsland(slot, 0, 1, noRiver, {generator.m_Islands.at(north).get()}), nullptr);
    const bool northRiver[2] = {true, false};
    EXPECT_EQ(generator.ChooseIsland(slot, 0, 1, northRiver, {}), nullptr);
}

TEST_F(RandomMapGeneratorTest, TheMoveStepKeepsIslandsApartAndOnTheChunkGrid)
{
    CTempFolder out;
    CRandomMapGenerator generator(Wide(out.Path()));
    // PrepareAll is not called here, so the constructor alone must have filled the island cache;
    // otherwise at() throws.
    CIslandData& data = *generator.m_Islands.at(CZQString("data/islands/randommap/North_Small.isd"));
    for (int32 reach : {0, 1, 2}) {
        generator.m_IslandMaxChunkMoveDistance = reach;
        generator.m_IslandMinChunkDistance = 1;
        CWorldData world(384, 384);
        auto a = std::make_unique<CWorldIslandData>(CZQString("a"), data);
        // Both islands are 48 by 48, and the gap from 144 to 224 is 80, five steps of 16, so there
        // is room to move before the minimum distance matters.
        a->m_Rect = RECT {96, 160, 144, 208};
        auto b = std::make_unique<CWorldIslandData>(CZQString("b"), data);
        b->m_Rect = RECT {224, 160, 272, 208};
        world.SetIsland(1, std::move(a));
        world.SetIsland(2, std::move(b));
        generator.GetRandom().Seed(3);
        generator.MoveIslands(world);
        const RECT& ra = world.GetIsland(1)->m_Rect;
        const RECT& rb = world.GetIsland(2)->m_Rect;
        // A reach of 0 switches the step off, so both islands must stay exactly where they were
        // put.
        if (reach == 0) {
            EXPECT_EQ(ra.left, 96);
            EXPECT_EQ(rb.left, 224);
            continue;
        }
        // Movement is in whole steps of 16 from the starting place. A move to the left works too:
        // from 96 to 80 the difference is -16, whose remainder is still 0.
        EXPECT_EQ((ra.left - 96) % 16, 0);
        EXPECT_EQ((rb.top - 160) % 16, 0);
        EXPECT_EQ(ra.right - ra.left, 48);
        // The island moved last stands where the placement test accepts it.
        EXPECT_TRUE(generator.CanPlaceIsland(world, *world.GetIsland(2), rb, world.GetIsland(2)->Direction, false))
            << reach;
    }
}

TEST_F(RandomMapGeneratorTest, AGivenTemplateGeneratesWithTheNamesNumbers)
{
    CTempFolder out;
    CRandomMapGenerator generator(Wide(out.Path()));
    // Slots and map size come from this template instead of the bundled lists, while the name
    // still supplies numbers such as the difficulty and the seed.
    CRandomMapTemplate given(CZQString("given"), 256, 256);
    auto slot = std::make_unique<CIslandTemplate>();
    slot->m_Rect = RECT {96, 96, 160, 160};
    slot->m_Climes = 2;
    given.SetIslandTemplate(1, std::move(slot));
    const CZQStringW path = generator.GenerateWithTemplate(given, CZQStringW(u"RandomMap(2,0,0,17)"));
    ASSERT_GT(path.GetLength(), 0);
    CWorldData world;
    ASSERT_TRUE(world.Load(path, 0));
    EXPECT_EQ(world.GetWidth(), 256);
    ASSERT_NE(world.GetIsland(1), nullptr);
    // The slot takes southern islands only, of the lists of difficulty 0.
    EXPECT_EQ(world.GetIsland(1)->Clime, 1);
    // A template without islands gives no map.
    CRandomMapTemplate empty(CZQString("empty"), 256, 256);
    // The same name generates a map from the bundled templates, so the empty path is due to the
    // template having no islands.
    EXPECT_EQ(generator.GenerateWithTemplate(empty, CZQStringW(u"RandomMap(2)")).GetLength(), 0);
}
