// The preload caches: which cache a level reads, the objects made for its
// names in name order, the exact progress values, their release, and the
// recorder's write-back of what a level created.

#include "AppTestSupport.h"

#include "Game/GameCreateParameters.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"
#include "app/InitFile.h"
#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Each test writes small cache files into a temporary working directory, lets a real CMainControl
// preload from them, and reads the result back from a test layer standing in for the renderer. Two
// outputs are compared: the configurations behind the control's m_PreloadObjects, in their stored
// order, and the progress values the observer collected. SetUp must have changed the directory
// before a test writes, because the cache paths are relative. The settings, the create parameters
// and the working directory are shared by the whole process, so TearDown resets them.
class CProgressLog : public IMainControlObserver
{
public:
    void OnLoadingProgress(int32 progress) override { m_Values.push_back(progress); }
    std::vector<int32> m_Values;
};

class PreloadCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldFolder = fs::current_path();
        fs::create_directories(m_Folder.Path("data/config/game"));
        fs::create_directories(m_Folder.Path("maps"));
        fs::current_path(m_Folder.Path());
        m_Settings = new CInitFile;
        m_Settings->SetDefaults();
        // Both switches start off; a test turns one on after SetUp and before it calls the
        // preload.
        m_Settings->m_PreloadAll = 0;
        m_Settings->m_RecordCFGCache = 0;
        g_GameCreateParameters = CGameCreateParameters();
        m_Control = new CMainControl(&m_Progress);
        m_Control->m_AL = &m_Layer;
        // The loading screen is up for a start: progress reports count.
        m_Control->m_Flags = 0x8;
    }
    void TearDown() override
    {
        // The layer is a member of the fixture, so the control must let go of it before it is
        // deleted.
        m_Control->m_AL = nullptr;
        delete m_Control;
        // Deletes whatever the global points to, so a test that swaps g_InitFile must put it back
        // before it ends.
        delete g_InitFile;
        g_GameCreateParameters = CGameCreateParameters();
        fs::current_path(m_OldFolder);
    }
    // Numbering from 100 keeps the digits equally long, so the set's text order is also the
    // numeric order: 25 names run from level_100 to level_124.
    static std::set<std::string> Names(const char* prefix, int32 count)
    {
        std::set<std::string> names;
        for (int32 i = 0; i < count; ++i)
            names.insert(std::string(prefix) + std::to_string(100 + i));
        return names;
    }
    std::vector<std::string> CreatedConfigurations()
    {
        std::vector<std::string> out;
        for (int32 id : m_Control->m_PreloadObjects) {
            const QuorTest::SShownObject* object = m_Layer.FrameAndShow(id);
            // An id the layer does not know becomes "?", which fails the comparison instead of
            // dereferencing null.
            out.push_back(object ? object->m_Configuration.GetString() : "?");
        }
        return out;
    }

    CAppTempFolder m_Folder;
    fs::path m_OldFolder;
    CInitFile* m_Settings = nullptr;
    CProgressLog m_Progress;
    QuorTest::CLayerWithParts m_Layer;
    CMainControl* m_Control = nullptr;
};

} // namespace

TEST_F(PreloadCacheTest, TwentyFiveNamesReportAfterEveryTenthObjectThenFifteenHundred)
{
    const std::set<std::string> names = Names("level_", 25);
    ASSERT_TRUE(CALRenderObjectWriter::WritePreloadFile("maps/Level.www.cfgcache", names));
    g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"maps/Level.www"));
    m_Control->PreloadLevelObjects();
    // The values fit 1400 + 100 * made / 25: 1440 after 10 objects, 1480 after 20, then the
    // closing 1500. The last five objects give no report of their own.
    EXPECT_EQ(m_Progress.m_Values, (std::vector<int32>{1440, 1480, 1500}));
    EXPECT_EQ(CreatedConfigurations(), std::vector<std::string>(names.begin(), names.end()));
    const QuorTest::SShownObject* first =
        m_Layer.FrameAndShow(m_Control->m_PreloadObjects[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Position[0], 1.0f);
    EXPECT_EQ(first->m_Position[2], 1.0f);
    EXPECT_EQ(first->m_Rotation[3], 1.0f);

    m_Control->ReleasePreloadObjects();
    EXPECT_TRUE(m_Control->m_PreloadObjects.empty());
    // Counting in the layer shows that the objects themselves are gone, not just the control's
    // list of ids.
    EXPECT_EQ(m_Layer.FrameAndCountStatic(), 0);
}

TEST_F(PreloadCacheTest, ARandomMapAlwaysUsesTheSharedCache)
{
    ASSERT_TRUE(CALRenderObjectWriter::WritePreloadFile("data/config/game/randommappreload.cfgcache", Names("random_", 3)));
    // A decoy named after the map string: if the level's own name chose the cache, wrong_ names
    // would appear below.
    ASSERT_TRUE(CALRenderObjectWriter::WritePreloadFile("RandomMap(1,2,3).cfgcache", Names("wrong_", 3)));
    g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"RandomMap(1,2,3)"));
    g_GameCreateParameters.m_RandomMap = true;
    m_Control->PreloadLevelObjects();
    EXPECT_EQ(CreatedConfigurations(), (std::vector<std::string>{"random_100", "random_101", "random_102"}));
    EXPECT_EQ(m_Progress.m_Values, (std::vector<int32>{1500}));
}

TEST_F(PreloadCacheTest, PreloadAllTwoPreloadsNothingAndStillReportsFifteenHundred)
{
    // Twelve names are enough to cause a report after the tenth object, so the lone 1500 below
    // also shows that no object was made on the way.
    ASSERT_TRUE(CALRenderObjectWriter::WritePreloadFile("maps/Level.www.cfgcache", Names("level_", 12)));
    g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"maps/Level.www"));
    m_Settings->m_PreloadAll = 2;
    m_Control->PreloadLevelObjects();
    EXPECT_TRUE(m_Control->m_PreloadObjects.empty());
    EXPECT_EQ(m_Progress.m_Values, (std::vector<int32>{1500}));
}

TEST_F(PreloadCacheTest, AMissingCacheKeepsTheRecordedNamesAndTheWriteBackAddsWhatTheLevelMade)
{
    fs::create_directories("maps");
    ASSERT_TRUE(CALRenderObjectWriter::WritePreloadFile("maps/Level.www.cfgcache", {"old_model"}));
    CALRenderObjectWriter& recorder = *m_Layer.GetRenderObjectWriter();
    // Recording has to be on before the object below is added, or world_model would not enter the
    // set.
    recorder.SetRecording(true);
    // An object the world made before the preload is in the set.
    const float at[3] = {0, 0, 0};
    const float turn[4] = {0, 0, 0, 1};
    m_Layer.Pools().AddStaticObject(CZQString("world_model"), at, turn, 1.0f, 0);
    g_GameCreateParameters.ParseRandomMapString(CZQStringW(u"maps/Level.www"));
    m_Settings->m_RecordCFGCache = 1;
    m_Control->PreloadLevelObjects();
    EXPECT_EQ(CreatedConfigurations(), (std::vector<std::string>{"old_model", "world_model"}));
    // No path is passed: the names go back to the cache the preload read, as the reader below
    // confirms from the file itself.
    EXPECT_TRUE(recorder.WritePreloadConfigs());
    EXPECT_TRUE(recorder.GetPreloadConfigs().empty());
    EXPECT_FALSE(recorder.IsRecording());
    CALRenderObjectWriter reader(nullptr);
    ASSERT_TRUE(reader.LoadPreloadConfigs("maps/Level.www.cfgcache", false));
    EXPECT_EQ(reader.GetPreloadConfigs(), (std::set<std::string>{"old_model", "world_model"}));

    // A cache that does not open leaves the set as it was.
    recorder.SetRecording(true);
    recorder.RecordConfig("kept");
    EXPECT_FALSE(recorder.LoadPreloadConfigs("maps/Missing.www.cfgcache", false));
    EXPECT_EQ(recorder.GetPreloadConfigs(), (std::set<std::string>{"kept"}));
}

TEST_F(PreloadCacheTest, TheDefaultCacheMakesObjectsAtTheOrigin)
{
    ASSERT_TRUE(CALRenderObjectWriter::WritePreloadFile("data/config/game/defaultpreload.cfgcache", Names("menu_", 2)));
    m_Control->PreloadDefaultObjects();
    EXPECT_EQ(CreatedConfigurations(), (std::vector<std::string>{"menu_100", "menu_101"}));
    const QuorTest::SShownObject* first =
        m_Layer.FrameAndShow(m_Control->m_PreloadObjects[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Position[0], 0.0f);
    // Unlike the level preload, this one reports a single 0 and no closing 1500.
    EXPECT_EQ(m_Progress.m_Values, (std::vector<int32>{0}));
}

TEST_F(PreloadCacheTest, TheBundledDefaultCacheNamesConfigurationsOfTheBundledAssets)
{
    CALRenderObjectWriter reader(nullptr);
    // The path starts at the game directory because the working directory is the temporary folder.
    ASSERT_TRUE(reader.LoadPreloadConfigs((std::string(QUOR_GAME_DIR) + "/data/config/game/defaultpreload.cfgcache").c_str(), false));
    // With an empty set the loop below would check nothing and still pass.
    ASSERT_FALSE(reader.GetPreloadConfigs().empty());
    std::ifstream assets(fs::path(QUOR_GAME_DIR) / "data/config/game/Assets.xml");
    const std::string text((std::istreambuf_iterator<char>(assets)), std::istreambuf_iterator<char>());
    // Searching with both tags accepts whole names only, not a name that merely begins a longer
    // one. If Assets.xml does not open, the text is empty and every name fails.
    for (const std::string& name : reader.GetPreloadConfigs())
        EXPECT_NE(text.find("<Filename>" + name + "</Filename>"), std::string::npos) << name;
}
