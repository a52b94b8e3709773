// What a new object starts beside its asset's modules: the unit spawner's
// script call (again after a type change only when the asset asks for it),
// the island's harbour entry, and the computer players' notice of a map's
// trading post once their engines exist.

#include "../GamePropertyTestDoubles.h"
#include "../PlayerTestSupport.h"

#include "data/AssetDefinitions.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Components2/GOP/GUIDVariation.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Builds three spawner assets and a world with one island, creates objects in it, and looks at
// what their creation and later StartKIModules calls leave behind. SetUp writes and loads the
// assets before anything is created, then puts in an AI engine that records script calls as text
// instead of running them. Make creates an object through the world, and SpawnCalls picks that
// object's entries out of the record. The harbour and trading post tests read the island and a
// computer player's city planner instead.
constexpr int32 kWarehouse = 101001;
constexpr int32 kSpawner = 990101;
constexpr int32 kRestarting = 990102;
constexpr int32 kWithoutUnit = 990103;

// The restart text is pasted unchanged into the UnitSpawner element, so an empty string leaves the
// setting out altogether. A unit of 0 still writes its element.
std::string SpawnerAsset(int32 guid, int32 unit, const char* restart)
{
    return "<Asset><Template>Residence</Template><Values><Standard><Name>spawner</Name><GUID>" +
           std::to_string(guid) + "</GUID></Standard><UnitSpawner><SpawnUnitGUID>" + std::to_string(unit) +
           "</SpawnUnitGUID><SpawnUnitCount>3</SpawnUnitCount><SpawnModuleName>Spawn_Guards</SpawnModuleName>"
           "<SpawnTime>5000</SpawnTime><UnitModuleName>Guard_Spawned</UnitModuleName>" +
           restart + "</UnitSpawner></Values></Asset>";
}

// An AI engine whose players all have a computer player and that keeps the
// script calls it is asked to start.
class CRecordingAI : public CKIControlEngine {
public:
    explicit CRecordingAI(CGameEngine* engine) : CKIControlEngine(engine, nullptr) {}
    CAIComputer* GetComputerPlayer(int32 player) override
    {
        // A computer player is made at the first request and kept, so later calls return the same
        // object with its changes. The player indexes an array of 30, so it must lie in 0 to 29.
        if (!m_Computers[player])
            m_Computers[player] = std::make_unique<CAIComputer>(player);
        return m_Computers[player].get();
    }
    bool StartKIModuleFromString(int32 player, const char* text, int32 hid) override
    {
        // The object id comes after the last colon, and SpawnCalls depends on that. Player 2 and
        // object 17 give "2:Spawn_Guards(105010, 3, 5000):17".
        m_Calls.push_back(std::to_string(player) + ":" + text + ":" + std::to_string(hid));
        return true;
    }
    std::unique_ptr<CAIComputer> m_Computers[30];
    std::vector<std::string> m_Calls;
};

class ObjectModuleStartTest : public CBundledGameTest {
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        std::filesystem::create_directories("mod");
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before it is loaded below.
        std::ofstream("mod/Spawners.xml") << "<Assets>" << SpawnerAsset(kSpawner, 105010, "")
                                          << SpawnerAsset(kRestarting, 105011,
                                                          "<RestartOnGUIDChange>1</RestartOnGUIDChange>")
                                          << SpawnerAsset(kWithoutUnit, 0, "") << "</Assets>";
        ASSERT_TRUE(
            CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Spawners.xml").c_str()));
        // This asset is the last one in the file, so finding it shows that the file was read to
        // its end.
        ASSERT_NE(CAssetDefinitions::GetInstance()->FindByGUID(kWithoutUnit), nullptr);
        GamePropertyTest::Reset();
        World()->SetPoolManager(new GamePropertyTest::CTestGamePools({PROPERTYTYPE_BUILDING}));
        World()->SetWorldSize(64, 64);
        // The island covers the whole 64 by 64 world, so it holds each position the tests use.
        ASSERT_NE(World()->RegisterIsland(0, RECT {0, 0, 64, 64}), nullptr);
        m_AI = new CRecordingAI(m_Engine.get());
        m_Engine->ReplaceKIControlEngine(m_AI);
    }
    CHandle* Make(int32 guid, int32 player, int32 x)
    {
        // Adding 2048 to a multiple of 4096 puts the object in the middle of its tile: x = 8 gives
        // 34816. The other axis stays on tile 8.
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * 8 + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0));
    }
    // The recorded calls of the object that name the spawner's script.
    std::vector<std::string> SpawnCalls(const CHandle* object) const
    {
        std::vector<std::string> calls;
        for (const std::string& call : m_AI->m_Calls)
            if (call.find("Spawn_Guards") != std::string::npos &&
                call.substr(call.rfind(':') + 1) == std::to_string(object->m_ID))
                calls.push_back(call);
        return calls;
    }

    CRecordingAI* m_AI = nullptr;
};

} // namespace

TEST_F(ObjectModuleStartTest, ANewObjectStartsItsUnitSpawnersScriptCallForItsPlayer)
{
    CHandle* object = Make(kSpawner, 2, 8);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(SpawnCalls(object),
              (std::vector<std::string> {"2:Spawn_Guards(105010, 3, 5000):" + std::to_string(object->m_ID)}));
    CHandle* none = Make(kWithoutUnit, 2, 16);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(SpawnCalls(none).empty()) << "no unit asset, no call";
}

TEST_F(ObjectModuleStartTest, AfterATypeChangeOnlyARestartingSpawnerCallsAgain)
{
    struct SCase {
        int32 m_GUID;
        size_t m_Calls;
    };
    int32 x = 8;
    // The counts include the call made at creation: the plain spawner stays at 1, the restarting
    // one goes from 1 to 2.
    for (const SCase& c : {SCase {kSpawner, 1}, SCase {kRestarting, 2}}) {
        CHandle* object = Make(c.m_GUID, 1, x);
        x += 8;
        ASSERT_NE(object, nullptr);
        object->StartKIModules(4);
        EXPECT_EQ(SpawnCalls(object).size(), c.m_Calls) << c.m_GUID;
        // A savegame's objects bring their running scripts back.
        object->StartKIModules(2);
        // The record is never cleared, so an unchanged count means that this start added no call,
        // even for the restarting spawner.
        EXPECT_EQ(SpawnCalls(object).size(), c.m_Calls) << c.m_GUID;
    }
}

TEST_F(ObjectModuleStartTest, AVariationWithAHarbourDummyGivesTheIslandAHarbourEntry)
{
    CHandle* object = Make(kWarehouse, 0, 8);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetVariationRecord(), nullptr);
    std::vector<CZQString> harbours;
    object->GetVariationRecord()->GetDummyNames(harbours, "harbour");
    ASSERT_FALSE(harbours.empty()) << "the trading post's berths";
    // The whole list is compared, so the object must be entered once, however many harbour dummies
    // its variation has.
    EXPECT_EQ(World()->GetIsland(0)->GetHarbourObjects(0), std::vector<int32> {object->m_ID});
    // A house has none.
    CHandle* house = Make(kSpawner, 0, 24);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(World()->GetIsland(0)->GetHarbourObjects(0), std::vector<int32> {object->m_ID});
}

TEST_F(ObjectModuleStartTest, AMapsTradingPostReachesTheComputerPlayersWhenItsModulesStart)
{
    // The post is created before the zone is planned, so the starts made at creation cannot be
    // what removes the zone.
    CHandle* post = Make(kWarehouse, 0, 8);
    ASSERT_NE(post, nullptr);
    // Player 1 plans a free zone on the post's tiles of its main island.
    CAIComputer* computer = m_AI->GetComputerPlayer(1);
    computer->LinkComponents();
    computer->m_CityPlaner.m_MainIslandID = 0;
    AICityZone zone;
    zone.m_Rect = RECT {8, 8, 10, 10};
    computer->m_CityPlaner.FindCity(0)->m_CityZone.push_back(zone);
    post->StartKIModules(3);
    // The zone must still be there at this point, otherwise its absence after the next call would
    // prove nothing.
    ASSERT_EQ(computer->m_CityPlaner.FindCity(0)->m_CityZone.size(), 1u) << "only the map case tells them";
    post->StartKIModules(1);
    EXPECT_TRUE(computer->m_CityPlaner.FindCity(0)->m_CityZone.empty());
}
