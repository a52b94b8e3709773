// The minimap over a game on the bundled map with a placeholder window of
// the test: where it lies, the mapping between map points and world
// positions, the pings, the clicks and the buttons' state.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

class MiniMapWrapperTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        m_Placeholder = new CGUIWndLabel("MINIMAP_PLACEHOLDER");
        m_GUI.GetDesktop()->AddChild(m_Placeholder);
        m_Placeholder->SetRect(100, 200, 300, 400);
        for (const char* name : {"MINIMAP_SELECT_NEXT_SHIP_BUTTON", "MINIMAP_SELECT_NEXT_WAREHOUSE_BUTTON"})
            m_GUI.GetDesktop()->AddChild(new CGUIWndButton(CGUIWndCreateParams(name), CGUIButtonSetting(), nullptr));
        CMiniMapWrapper::SetCreator(&CreateMiniMapWrapper);
        CTradeRouteGameTest::SetUp();
        m_Engine->m_CurPlayerID = 0;
        ASSERT_NE(m_Engine->GetMiniMap(), nullptr);
    }
    void TearDown() override
    {
        CTradeRouteGameTest::TearDown();
        CMiniMapWrapper::SetCreator(nullptr);
    }
    CMiniMapWrapper& Map() { return *m_Engine->GetMiniMap(); }
    // The GUI screen point of a world position (20.12).
    POINT ScreenPoint(int64 x, int64 z)
    {
        const POINT inside = Map().WorldToMinimap(x, z);
        const RECT screen = m_Placeholder->GetScreenRect(false);
        return POINT{screen.left + inside.x, screen.top + inside.y};
    }
    static CGUIEventContext At(const POINT& point) { return CGUIEventContext(point.x, point.y, nullptr, nullptr); }

    CGUIWnd* m_Placeholder = nullptr;
};

TEST_F(MiniMapWrapperTest, TheWindowLiesOverThePlaceholderAndLetsThePointerThrough)
{
    EXPECT_EQ(Map().GetParent(), m_Placeholder);
    const RECT rect = Map().GetRect(false);
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_TRUE(Map().IsMouseTransparentOrInvisible());
    EXPECT_EQ(Map().GetGameEngine(), m_Engine.get());
}

// The square holding the diamond is the placeholder grown by the diagonal.
TEST_F(MiniMapWrapperTest, TheExpandedRectangleGrowsAboutTheCentreByTheDiagonal)
{
    const RECT placeholder = m_Placeholder->GetPixelRect();
    const RECT expanded = Map().GetExpandedRect();
    const int32 grow = static_cast<int32>(200.0f * (CMiniMapWrapper::kDiagonal - 1.0f) / 2.0f);
    EXPECT_EQ(expanded.left, placeholder.left - grow);
    EXPECT_EQ(expanded.top, placeholder.top - grow);
    EXPECT_EQ(expanded.right, placeholder.right + grow);
    EXPECT_EQ(expanded.bottom, placeholder.bottom + grow);
}

// Both directions truncate: a world point comes back within the world
// extent of one map pixel.
TEST_F(MiniMapWrapperTest, AWorldPointMappedToTheMapAndBackIsWithinOnePixel)
{
    CWorldManager* world = m_Engine->GetWorldManager();
    const int64 w = world->GetWorldWidth();
    const int64 h = world->GetWorldHeight();
    ASSERT_GT(w, 0);
    const int64 pixel = (w * 4096 / 200) * 2;
    struct SCase {
        int64 x, z;
    };
    for (const SCase& c : std::vector<SCase>{{w / 2, h / 2}, {w / 2 + 30, h / 2}, {w / 2, h / 2 - 25},
                                             {w / 3, h / 2 + 10}, {w * 2 / 3, h * 2 / 3}}) {
        const CFixedVector3 back = Map().MinimapToWorld(ScreenPoint(c.x * 4096, c.z * 4096).x,
                                                        ScreenPoint(c.x * 4096, c.z * 4096).y);
        EXPECT_LE(std::llabs(back.m_x - c.x * 4096), pixel) << c.x << " " << c.z;
        EXPECT_LE(std::llabs(back.m_z - c.z * 4096), pixel) << c.x << " " << c.z;
        EXPECT_EQ(back.m_y, 0);
    }
    // The world's middle is the map's middle.
    const POINT middle = Map().WorldToMinimap(w / 2 * 4096, h / 2 * 4096);
    EXPECT_NEAR(middle.x, 100, 1);
    EXPECT_NEAR(middle.y, 100, 1);
}

TEST_F(MiniMapWrapperTest, AUniquePingAtAPointWithAPingAddsNothingAndAPlainOneIsAdded)
{
    Map().ClearPings();
    Map().AddPing(true, 4096, 8192);
    Map().AddPing(true, 4096, 8192);
    EXPECT_EQ(Map().GetPings().size(), 1u);
    Map().AddPing(false, 4096, 8192);
    EXPECT_EQ(Map().GetPings().size(), 2u);
    Map().AddPing(true, 4096, 12288);
    ASSERT_EQ(Map().GetPings().size(), 3u);
    // The game side's ping at a position is a plain one.
    Map().AddPing(CFixedVector3(4096, 0, 8192), 0);
    ASSERT_EQ(Map().GetPings().size(), 4u);
    const int32 now = m_Engine->GetWorldManager()->GetGameTime();
    for (const CMiniMapWrapper::SPing& ping : Map().GetPings())
        EXPECT_EQ(ping.m_Expiry, now + g_pGUIBalancing->GetMinimapSignalTime());
    Map().ClearPings();
    EXPECT_TRUE(Map().GetPings().empty());
}

TEST_F(MiniMapWrapperTest, AClickMovesTheCameraAndARightClickOrdersTheSelectionToThePoint)
{
    CWorldManager* world = m_Engine->GetWorldManager();
    const POINT point = ScreenPoint(int64(world->GetWorldWidth()) / 3 * 4096, int64(world->GetWorldHeight()) / 2 * 4096);
    const CFixedVector3 target = Map().MinimapToWorld(point.x, point.y);
    EXPECT_EQ(Map().OnMinimapLeftClick(At(point)), 1);
    EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_X, static_cast<float>(target.m_x) / 4096.0f);
    EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_Z, static_cast<float>(target.m_z) / 4096.0f);
    // A move without the left button held moves nothing.
    m_Engine->m_CameraTarget.m_X = 1.0f;
    EXPECT_EQ(Map().OnMinimapMouseMove(At(point)), 1);
    EXPECT_EQ(m_Engine->m_CameraTarget.m_X, 1.0f);

    m_GUI.m_Messages.clear();
    EXPECT_EQ(Map().OnMinimapRightClick(At(point)), 1);
    const std::vector<CRecordingGUICore::SWindowMessage> expected{
        {122, {static_cast<int32>(target.m_x), static_cast<int32>(target.m_z), 1}}};
    EXPECT_EQ(m_GUI.m_Messages, expected);
}

TEST_F(MiniMapWrapperTest, ForceNorthRequestsTheTurnAndTheButtonShowsNorthWithinATenth)
{
    EXPECT_EQ(Map().OnMinimapForceNorth(CGUIEventContext()), 1);
    EXPECT_TRUE(m_Engine->IsCameraNorthRequested());
    struct SCase {
        float yaw;
        bool north;
    };
    for (const SCase& c : std::vector<SCase>{
             {-0.785f, true}, {-0.70f, true}, {-0.6853982f, false}, {-0.8853982f, false}, {0.0f, false}})
        EXPECT_EQ(CMiniMapWrapper::IsNorth(c.yaw), c.north) << c.yaw;
}

TEST_F(MiniMapWrapperTest, TheNextShipAndWarehouseButtonsAreEnabledExactlyWhenThePlayerHasOne)
{
    CPlayer* player = m_Engine->GetPlayer(0);
    ASSERT_NE(player, nullptr);
    std::vector<int32> ships;
    player->GetShips(ships);
    std::vector<int32> warehouses;
    m_Engine->GetWorldManager()->CollectPlayerWarehouses(0, warehouses);
    CGUIWnd* ship = GetGUIElementMap().FindWnd("MINIMAP_SELECT_NEXT_SHIP_BUTTON");
    CGUIWnd* warehouse = GetGUIElementMap().FindWnd("MINIMAP_SELECT_NEXT_WAREHOUSE_BUTTON");
    ship->SetEnabled(ships.empty());
    warehouse->SetEnabled(warehouses.empty());
    EXPECT_EQ(Map().OnUpdateMinimap(CGUIEventContext()), 1);
    EXPECT_EQ(ship->IsEnabled(), !ships.empty());
    EXPECT_EQ(warehouse->IsEnabled(), !warehouses.empty());
    // A local player that does not exist leaves the buttons alone.
    m_Engine->m_CurPlayerID = 31;
    ship->SetEnabled(false);
    Map().OnUpdateMinimap(CGUIEventContext());
    EXPECT_FALSE(ship->IsEnabled());
}

} // namespace
