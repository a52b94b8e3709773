// The escort and patrol orders through the program's own path: the ship's GUI
// orders and posted commands go through the main control and the network
// engine and are carried out at the tick; in a session of several humans
// only the owner's slot reaches the ship.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "app/GameCommands.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"

#include "AppTestSupport.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace
{

constexpr int32 kShip = 104001;
constexpr int64 kTile = 4096;

class EscortPatrolCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMemoryLog::Instance().SetLogFolder(m_Logs.Path());
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(std::filesystem::path(QUOR_GAME_DIR));
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        g_GameCreateParameters = CGameCreateParameters();
        m_WatchThreads = CFileChangeManager::IsWatchThreadsEnabled();
        CFileChangeManager::SetWatchThreadsEnabled(false);
        m_Control = new CMainControl;
        m_Engine = new CGameEngine(nullptr, nullptr, m_Control->GetEngineLink());
        m_Control->m_GameEngine = m_Engine;
        ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
        ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(CGameCreateParameters()));
        m_Control->m_NetEngine.PollTransmission();
    }
    void TearDown() override
    {
        m_Control->m_GameEngine = nullptr;
        delete m_Engine;
        delete m_Control;
        g_GameCreateParameters = CGameCreateParameters();
        std::filesystem::current_path(m_OldFolder);
        CFileChangeManager::ReleaseUnused();
        CFileChangeManager::SetWatchThreadsEnabled(m_WatchThreads);
        CMemoryLog::Instance().SetLogFolder(std::string());
    }
    CWorldManager* World() { return m_Engine->GetWorldManager(); }
    // Open sea west of the south island.
    static CFixedVector3 Sea(int64 dx, int64 dz) { return CFixedVector3((32 + dx) * kTile, 0, (90 + dz) * kTile); }
    CHandle* MakeShip(const CFixedVector3& at, int32 player = 0)
    {
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", player, &at, 0, kShip, 0, 0), World());
    }
    static CPropertyShip* ShipOf(const CHandle* object)
    {
        return object ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    }
    // Runs ticks until what was posted has come back and been carried out.
    void RunTicks()
    {
        for (int32 i = 0; i < 3; ++i) {
            m_Control->m_NetEngine.PollTransmission();
            m_Control->m_NetEngine.RunGameTick();
        }
    }
    void Post(const std::vector<int32>& record)
    {
        m_Control->PostGameCommand(record);
        RunTicks();
    }
    static std::vector<int32> PatrolPoint(int32 ship, int32 partner, const CFixedVector3& at)
    {
        return {OBJECTCMD_PATROL_POINT, 4, ship, partner, static_cast<int32>(at.m_x), static_cast<int32>(at.m_z)};
    }

    CAppTempFolder m_Logs;
    std::filesystem::path m_OldFolder;
    CMainControl* m_Control = nullptr;
    CGameEngine* m_Engine = nullptr;
    bool m_WatchThreads = false;
};

} // namespace

TEST_F(EscortPatrolCommandsTest, EscortAndPatrolOrdersRoundTripThroughTheCommandPath)
{
    CHandle* first = MakeShip(Sea(0, 0));
    CHandle* second = MakeShip(Sea(12, 0));
    CHandle* escort = MakeShip(Sea(0, 12));
    ASSERT_TRUE(ShipOf(first) && ShipOf(second) && ShipOf(escort));

    // Two ships of one patrol group, one of them with two points; negative
    // coordinates keep their sign on the way.
    Post(PatrolPoint(first->m_ID, first->m_ID, Sea(4, 0)));
    Post(PatrolPoint(first->m_ID, first->m_ID, CFixedVector3(-8192, 0, Sea(4, 4).m_z)));
    Post(PatrolPoint(second->m_ID, first->m_ID, Sea(14, 0)));
    CPropertyShip* patrol = ShipOf(first);
    ASSERT_EQ(patrol->ptPatrolWay.size(), 2u);
    EXPECT_EQ(patrol->ptPatrolWay[1], CFixedVector2(-8192, Sea(4, 4).m_z));
    EXPECT_EQ(patrol->m_EscortPatrol, 2);
    EXPECT_EQ(patrol->m_setGuards, (std::set<int32> {second->m_ID}));
    EXPECT_EQ(ShipOf(second)->m_setGuards, (std::set<int32> {first->m_ID}));

    // The GUI's pause order, twice.
    patrol->OrderTogglePatrolPause();
    RunTicks();
    EXPECT_EQ(patrol->m_EscortPatrol, 6);
    patrol->OrderTogglePatrolPause();
    RunTicks();
    EXPECT_EQ(patrol->m_EscortPatrol, 2);

    Post({OBJECTCMD_ESCORT, 2, escort->m_ID, second->m_ID});
    EXPECT_EQ(ShipOf(escort)->m_EscortPatrol, 1);
    EXPECT_EQ(ShipOf(escort)->m_iEscortLead, second->m_ID);
    EXPECT_EQ(ShipOf(second)->m_setGuards, (std::set<int32> {first->m_ID, escort->m_ID}));

    // The GUI's stop order clears the patrol and stops the ship.
    patrol->OrderStopPatrol();
    RunTicks();
    EXPECT_EQ(patrol->m_EscortPatrol, 0);
    EXPECT_TRUE(patrol->ptPatrolWay.empty());
    EXPECT_EQ(ShipOf(second)->m_setGuards, (std::set<int32> {escort->m_ID}));
    // Another escort order ends the running escort first and joins the new lead.
    Post({OBJECTCMD_ESCORT, 2, escort->m_ID, first->m_ID});
    EXPECT_EQ(ShipOf(escort)->m_iEscortLead, first->m_ID);
    EXPECT_TRUE(ShipOf(second)->m_setGuards.empty());
    EXPECT_EQ(patrol->m_setGuards.count(escort->m_ID), 1u);
}

TEST_F(EscortPatrolCommandsTest, InASessionOfTwoHumansOnlyTheOwnersSlotGivesTheOrders)
{
    CGameCreateParameters params;
    params.m_NetIsHost = 2;
    for (int32 slot : {0, 1}) {
        CPlayerInfo info;
        info.m_PlayerId = slot;
        info.m_Type = 1;
        params.SetPlayerInfo(info);
    }
    m_Control->m_NetEngine.SetHostEndpoint("127.0.0.1", 0);
    ASSERT_TRUE(m_Control->m_NetEngine.SetUpSession(params));
    CHandle* ship = MakeShip(Sea(0, 0));
    CHandle* foreign = MakeShip(Sea(12, 0), 1);
    const std::vector<int32> point = PatrolPoint(ship->m_ID, ship->m_ID, Sea(4, 0));
    CMainControl::DispatchGameCommand(point.data(), m_Control, 1);
    EXPECT_EQ(ShipOf(ship)->m_EscortPatrol, 0) << "slot 1 does not own the ship";
    CMainControl::DispatchGameCommand(point.data(), m_Control, 0);
    EXPECT_EQ(ShipOf(ship)->m_EscortPatrol, 2);
    const std::vector<int32> pause {OBJECTCMD_PATROL_PAUSE, 1, ship->m_ID};
    CMainControl::DispatchGameCommand(pause.data(), m_Control, 1);
    EXPECT_EQ(ShipOf(ship)->m_EscortPatrol, 2);
    // Escorting another player's ship is the escort's owner's choice.
    const std::vector<int32> escort {OBJECTCMD_ESCORT, 2, ship->m_ID, foreign->m_ID};
    CMainControl::DispatchGameCommand(escort.data(), m_Control, 0);
    EXPECT_EQ(ShipOf(ship)->m_EscortPatrol, 1);
    EXPECT_EQ(ShipOf(ship)->m_iEscortLead, foreign->m_ID);
}
