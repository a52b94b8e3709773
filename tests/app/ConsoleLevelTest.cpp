// Console lines through the running main control on the bundled map: the
// console's step in the frame's sync step hands them to the game's nodes;
// the house's turn comes back on the game-command path at a later tick.
#include "LevelStartTestSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "Game/SelectionGroupManager.h"
#include "app/Console.h"
#include "app/DispatcherRoot.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/hud/QuorToolBar.h"
#include "tests/Game/RecordingDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int32 kShip = 104001;
constexpr int32 kPeasantHouse = 102001;

class DispatcherLevelTest : public CLevelStartFixture
{
protected:
    void StartBundledMap()
    {
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        if (m_Control->m_Console == nullptr) {
            m_Control->m_Console = new CConsole();
            m_Control->m_Console->SetRootDispatcher(m_Control->m_RootDispatcher);
        }
        ASSERT_NE(m_Control->m_RootDispatcher, nullptr);
        m_Engine = m_Control->m_GameEngine;
        ASSERT_EQ(m_Engine->m_CurPlayerID, 0);
    }
    // A new object of player 0 a few tiles off its first warehouse.
    int32 MakeNearWarehouse(int32 guid, int32 dx, int32 dz)
    {
        for (const auto& island : World()->GetIslands()) {
            const int32 warehouse = island.second ? island.second->GetWarehouseHID(0) : -1;
            CHandle* object = warehouse > 0 ? GetHandleByHID(warehouse, World()) : nullptr;
            if (!object)
                continue;
            CFixedVector3 at = object->m_Position;
            at.m_x += dx * 4096;
            at.m_z += dz * 4096;
            return World()->CreateObjectHID("", 0, "", 0, &at, 0, guid, 0, 0);
        }
        return 0;
    }
    // Player 0's first house on the map, else a new one.
    int32 OwnHouse()
    {
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_PlayerID == 0 && object->m_GUID == kPeasantHouse &&
                object->HasProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                return object->m_ID;
        return MakeNearWarehouse(kPeasantHouse, -6, -6);
    }

    // A line run at the root as the console's step runs it; its reply.
    std::string RootLine(const char* line)
    {
        m_Control->m_RootDispatcher->Enqueue(line[0] == '/' ? line + 1 : line);
        return m_Control->m_RootDispatcher->ProcessQueue().GetString();
    }

    CGameEngine* m_Engine = nullptr;
};
} // namespace

// Queued lines run one a frame in the sync step; the recall selects group 3
// and the pause of the one-human game changes.
TEST_F(DispatcherLevelTest, LinesQueuedAtTheRootReachTheGameNodeInTheFrames)
{
    ASSERT_NO_FATAL_FAILURE(StartBundledMap());
    const int32 ship = MakeNearWarehouse(kShip, 8, 8);
    ASSERT_NE(GetHandleByHID(ship, World()), nullptr);
    World()->ClearSelection();
    World()->SelectByHID(ship);
    m_Control->m_Console->ExecuteLine("/game/storegroup(3)");
    Frame();
    CSelectionGroupManager* groups = m_Engine->GetCurrentPlayer()->m_selectionGroupManager;
    ASSERT_EQ(groups->GetGroup(3), std::vector<int32>{ship});
    World()->ClearSelection();
    groups->AssignSelection(5);

    ASSERT_TRUE(m_Engine->AllowsDirectStateChanges());
    ASSERT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    m_Control->m_Console->ExecuteLine("/game/selectgroup(3)");
    m_Control->m_Console->ExecuteLine("/game/togglepause");
    Frame();
    EXPECT_EQ(World()->GetSelection(), std::vector<int32>{ship});
    EXPECT_EQ(groups->GetLastGroup(), 3);
    EXPECT_EQ(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING) << "one line a frame";
    Frame();
    EXPECT_NE(m_Engine->GetPauseState(), CGameEngine::PAUSE_RUNNING);
    EXPECT_EQ(m_Control->m_RootDispatcher->GetPendingLineCount(), 0u);
}

// "/game/rotate(5)" turns player 0's house by 90 degrees, not at once but
// when the posted command comes back at a tick.
TEST_F(DispatcherLevelTest, RotateTurnsTheSelectedHouseAtALaterTick)
{
    ASSERT_NO_FATAL_FAILURE(StartBundledMap());
    const int32 house = OwnHouse();
    CHandle* object = GetHandleByHID(house, World());
    ASSERT_NE(object, nullptr);
    World()->ClearSelection();
    World()->SelectByHID(house);
    ASSERT_EQ(World()->GetFirstSelected(), object);
    const int32 before = object->m_Direction;
    m_Control->m_Console->ExecuteLine("/game/rotate(5)");
    m_Control->SwapRenderQueues();
    EXPECT_EQ(object->m_Direction, before) << "the line only posts the turn";
    for (int32 tick = 0; tick < 4 && object->m_Direction == before; ++tick)
        ASSERT_TRUE(Tick());
    EXPECT_EQ(((object->m_Direction - before) % (360 * 4096) + 360 * 4096) % (360 * 4096), 90 * 4096);
}

// The root's object list opens and closes the in-game menu as the game
// node's menus do: the selection goes first; the action archive flips its
// window, which the bundled dialogs do not hold, so nothing changes.
TEST_F(DispatcherLevelTest, TheRootsObjectListTogglesItsMenuAndClearsTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(StartBundledMap());
    CQuorToolBar* toolBar = m_Engine->GetToolBar();
    ASSERT_NE(toolBar, nullptr);
    // The program's GUI with the menu's window, hidden.
    CRecordingGUICore gui;
    CGUIWndFrame list("OBJECT_LIST_MENU");
    list.SetVisible(false, false, true);
    const int32 house = OwnHouse();
    World()->ClearSelection();
    World()->SelectByHID(house);
    ASSERT_FALSE(toolBar->IsWindowShown("OBJECT_LIST_MENU"));
    EXPECT_EQ(RootLine("/openobjectlist"), "ok");
    EXPECT_TRUE(list.IsVisible(false));
    EXPECT_TRUE(toolBar->IsWindowShown("OBJECT_LIST_MENU"));
    EXPECT_TRUE(World()->GetSelection().empty());
    EXPECT_EQ(RootLine("/openobjectlist"), "ok");
    EXPECT_FALSE(list.IsVisible(false));
    EXPECT_FALSE(toolBar->IsWindowShown("OBJECT_LIST_MENU"));
    EXPECT_EQ(RootLine("/openactionarchive"), "ok");
}
