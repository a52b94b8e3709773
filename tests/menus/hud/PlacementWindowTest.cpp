// The placement windows turn mouse events into the placement input's
// notifications: per kind the ids, their words and order, and whether the
// window is shown afterwards; a right button moved further than 49.99
// GUI units is a drag that ends nothing.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/OrderDefinitions.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "gui/core/GUIListener.h"
#include "gui/managers/GUIEvent.h"
#include "menus/hud/PlacementWindows.h"
#include "tests/menus/NotificationRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Shared set-up for the window tests: a window is attached to the recorder before it is started,
// so the notifications of its start are heard too. The tests rely on Take emptying the recorder,
// since each comparison expects only what was sent after the previous Take.
class PlacementWindowTest : public CTradeRouteGameTest
{
protected:
    // The window gets the plain address of m_Heard. The windows are locals of the test bodies, so
    // they are gone before the fixture's recorder is.
    template <class T> void Attach(T& window) { window.AttachListener(&m_Heard); }
    std::vector<std::vector<int32>> Take() { return m_Heard.Take(); }
    // Sends a block with no argument words. The result tells whether the window took the
    // notification or leaves it to others.
    static bool Notify(CGUIWnd& window, int32 id)
    {
        const int32 block[2] = {id, 0};
        return window.OnNotification(block);
    }
    CNotificationRecorder m_Heard;
};

using Blocks = std::vector<std::vector<int32>>;

TEST_F(PlacementWindowTest, TheStreetWindowReportsStartMovesRightClicksAndStop)
{
    CGUIWndSetStreet street;
    Attach(street);
    street.Start(10, nullptr);
    EXPECT_TRUE(street.IsShown());
    const Blocks started = Take();
    ASSERT_EQ(started.size(), 2u);
    // A recorded block is the id, the number of words, then the words: here 420 with two of them,
    // GUID 10 and wall flag 0.
    EXPECT_EQ(started[0], (std::vector<int32>{420, 2, 10, 0}));
    EXPECT_EQ(started[1][0], 424) << "the preview shows at once";
    EXPECT_EQ(started[1][2], 0);

    street.OnUpdate();
    EXPECT_EQ(Take(), (Blocks{{425, 1, 0}}));
    // Press and release at the same point, so the movement is zero and this counts as a click.
    street.OnRightButtonDown(POINT {0, 0});
    street.OnRightButtonUp(POINT {0, 0});
    EXPECT_EQ(Take(), (Blocks{{423, 1, 0}}));
    EXPECT_TRUE(street.IsShown()) << "the listener decides whether a right click ends the mode";

    street.Stop();
    EXPECT_FALSE(street.IsShown());
    // The order matters: 421 with the wall flag comes first, then 226 without words.
    EXPECT_EQ(Take(), (Blocks{{421, 1, 0}, {226, 0}}));

    // A wall GUID sets the wall flag in every word that carries it.
    street.Start(39500, nullptr);
    // Only the first block is compared; whatever the start sends after it is dropped by the same
    // Take.
    EXPECT_EQ(Take().front(), (std::vector<int32>{420, 2, 39500, 1}));
    EXPECT_EQ(street.GetGUID(), 39500);
    street.Stop();
    EXPECT_EQ(Take(), (Blocks{{421, 1, 1}, {226, 0}}));
}

TEST_F(PlacementWindowTest, ARightDragBeyondTheThresholdIsNoClick)
{
    // "to" is the offset from the point of the press. The limit squared is 49.99 * 49.99 =
    // 2499.0001, so 2498 is still a click and 2500 is a drag. The offset {-50, 1} gives 2501 and
    // shows that a negative direction counts as well.
    struct SCase {
        POINT to;
        bool click;
    };
    // 47 * 47 + 17 * 17 = 2498, 30 * 30 + 40 * 40 = 2500.
    for (const SCase& c : std::vector<SCase>{{{47, 17}, true}, {{30, 40}, false}, {{0, 49}, true}, {{-50, 1}, false}}) {
        // Each case needs new windows, because a click hides the building window and the pipette.
        CGUIWndSetStreet street;
        CGUIWndSetBuilding building;
        CGUIWndPipette pipette;
        Attach(street);
        Attach(building);
        Attach(pipette);
        street.Start(10, nullptr);
        building.Start(kHouse, 0, -1, -1);
        pipette.Start(-1, nullptr);
        Take();
        // The camera may move, and the buttons go through the window's input.
        m_Engine->m_CameraControllerEnabled = true;
        const auto rightDrag = [&](CGUIWndSet& window) {
            window.Render(RECT {0, 0, 1280, 1024});
            window.HandleEvent(CGUIEvent(8, 100, 100));
            window.HandleEvent(CGUIEvent(CGUIEvent::kTypeMouseMove, 100 + c.to.x, 100 + c.to.y));
            // Drops what the press and the move sent, so the returned blocks come from the release
            // alone.
            Take();
            window.HandleEvent(CGUIEvent(9, 100 + c.to.x, 100 + c.to.y));
            EXPECT_FALSE(window.IsDragged()) << "the release clears the flag";
            return Take();
        };
        EXPECT_EQ(rightDrag(street), c.click ? (Blocks{{423, 1, 0}}) : Blocks{}) << c.to.x << "," << c.to.y;
        // A right click on the building window sends 405 before the 402 that goes with its end,
        // whereas the street window above only reports the click.
        EXPECT_EQ(rightDrag(building), c.click ? (Blocks{{405, 0}, {402, 0}}) : Blocks{}) << c.to.x;
        EXPECT_EQ(building.IsShown(), !c.click);
        EXPECT_EQ(rightDrag(pipette), c.click ? (Blocks{{433, 0}}) : Blocks{}) << c.to.x;
        EXPECT_EQ(pipette.IsShown(), !c.click);
    }
}

TEST_F(PlacementWindowTest, ThePipetteCopiesOnClickTestsOnMovesAndEndsOnEscape)
{
    CGUIWndPipette pipette;
    Attach(pipette);
    pipette.Start(-1, nullptr);
    EXPECT_TRUE(pipette.IsShown()) << "shown without a GUID too";
    pipette.OnMouseMove(POINT {5, 5});
    pipette.OnLeftClick(POINT {5, 5});
    // One Take covers both events, so this also fixes the order across the move and the click.
    EXPECT_EQ(Take(), (Blocks{{432, 1, -1}, {431, 0}, {430, 0}}));
    EXPECT_TRUE(Notify(pipette, 382));
    EXPECT_FALSE(pipette.IsShown());
    EXPECT_EQ(Take(), (Blocks{{433, 0}}));
    EXPECT_FALSE(Notify(pipette, 382)) << "an escape while hidden is the next window's";
    EXPECT_TRUE(Take().empty());
}

TEST_F(PlacementWindowTest, CancelNotificationsEndOnlyAShownWindow)
{
    // The two flags say whether the window, while shown, takes the id and ends.
    struct SCase {
        int32 id;
        bool street;
        bool building;
    };
    for (const SCase& c : std::vector<SCase>{{233, true, false}, {234, true, false}, {230, false, true},
                                             {382, true, true}, {231, false, false}}) {
        CGUIWndSetStreet street;
        CGUIWndSetBuilding building;
        Attach(street);
        Attach(building);
        // Hidden: only 230 is taken by the building window, and nothing is sent.
        EXPECT_FALSE(Notify(street, c.id)) << c.id;
        EXPECT_EQ(Notify(building, c.id), c.id == 230) << c.id;
        EXPECT_TRUE(Take().empty()) << c.id;
        street.Start(10, nullptr);
        building.Start(kHouse, 0, -1, -1);
        Take();
        // Each window is notified directly, so the street window taking 382 does not keep it from
        // the building window.
        EXPECT_EQ(Notify(street, c.id), c.street) << c.id;
        EXPECT_EQ(street.IsShown(), !c.street) << c.id;
        EXPECT_EQ(Notify(building, c.id), c.building) << c.id;
        EXPECT_EQ(building.IsShown(), !c.building) << c.id;
        // Built in the order the windows are notified, street first. For 382 that gives 421, 226,
        // 402; for 231 it stays empty.
        Blocks expected;
        if (c.street)
            expected.insert(expected.end(), {{421, 1, 0}, {226, 0}});
        if (c.building)
            expected.push_back({402, 0});
        EXPECT_EQ(Take(), expected) << c.id;
    }
}

TEST_F(PlacementWindowTest, TheBuildingWindowsWheelGoesToTheInputBeforeTheZoom)
{
    CGUIWndSetBuilding building;
    Attach(building);
    building.Start(kHouse, 0, -1, -1);
    EXPECT_EQ(Take(), (Blocks{{400, 4, kHouse, 0, -1, -1}}));
    building.OnMouseWheelUp();
    building.OnMouseWheelDown();
    building.OnMiddleClick(POINT {0, 0});
    // Wheel up gives 408 then 391, wheel down 407 then 390; the middle click adds 409 with the
    // single word 1.
    EXPECT_EQ(Take(), (Blocks{{408, 0}, {391, 0}, {407, 0}, {390, 0}, {409, 1, 1}}));
}

TEST_F(PlacementWindowTest, TheTargetWindowHitsAnObjectOrAPositionElseCancels)
{
    // Order 4 takes ships and positions, order 5 only ships, order 6 only houses.
    const auto shipOrder = [](int32 type, int32 positionCondition, int32 guid = kShip) {
        COrderDefinition definition;
        definition.m_OrderType = type;
        auto filter = std::make_shared<CMatchInfo>();
        filter->m_MatchFlags = MATCH_GUID;
        filter->m_MatchGUID = guid;
        definition.m_ObjectFilter = filter;
        // The pointers are derived from the order type so that they tell the outcomes apart: order
        // 4 gives 24 over a matching object and 44 over a position.
        definition.m_ObjectPointer = 20 + type;
        definition.m_PositionCondition = positionCondition;
        definition.m_PositionPointer = 40 + type;
        return definition;
    };
    World()->GetOrderDefinitions().Register(shipOrder(4, 7));
    World()->GetOrderDefinitions().Register(shipOrder(5, 0));
    World()->GetOrderDefinitions().Register(shipOrder(6, 0, kHouse));
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 2, 0);
    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), 0, 5);
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(house, nullptr);
    // The remainders 100 and 200 keep the point off a multiple of 4096, so a rounded position in
    // the notification would fail the comparison.
    const int32 x = 7 * 4096 + 100;
    const int32 y = 9 * 4096 + 200;
    World()->SetMouseWorldPosition(CFixedVector3(x, 0, y));
    CGUIWndSetTarget target;
    target.SetEngine(m_Engine.get());
    Attach(target);
    // In a heard 380 block the word after the count is 9 for an object or 10 for a position; then
    // come the order type, the object's ID (0 for a position) and the world position. In the
    // second row the ship fails order 6, so order 4 is reported, yet the pointer stays 1.
    struct SCase {
        const char* what;
        int32 first;
        int32 second;
        int32 hovered;
        int32 pointer;
        Blocks heard;
    };
    for (const SCase& c : std::vector<SCase>{
             {"a ship for the first order", 4, -1, ship->m_ID, 24, {{380, 7, 9, 4, ship->m_ID, x, y, 0, 3}}},
             {"a ship for the second order", 6, 4, ship->m_ID, 1, {{380, 7, 9, 4, ship->m_ID, x, y, 0, 3}}},
             {"a position", 4, -1, house->m_ID, 44, {{380, 7, 10, 4, 0, x, y, 0, 3}}},
             {"nothing", 5, -1, house->m_ID, 1, {{385, 0}, {381, 0}}},
             {"nothing hovered", 5, -1, -1, 1, {{385, 0}, {381, 0}}},
         }) {
        // Puts the pointer back to 1, so a value left by the previous case cannot pass for this
        // one's result.
        target.SetPointer(1);
        // The second order type is passed before the first.
        target.StartTargetMode(0, c.second, c.first, nullptr, 0, 3);
        EXPECT_TRUE(target.IsShown()) << c.what;
        // The hovered object must be set before the move and the click, as the mouse point is the
        // same in every case.
        m_Engine->m_HoverHID = c.hovered;
        target.OnMouseMove(POINT {5, 5});
        target.OnLeftClick(POINT {5, 5});
        EXPECT_EQ(Take(), c.heard) << c.what;
        EXPECT_EQ(target.GetPointer(), c.pointer) << c.what;
    }
    // The escape key ends the mode while shown, and only then.
    EXPECT_TRUE(Notify(target, 382));
    // The last case's click sent 385 and 381 but left the window shown, which is why the escape
    // was still taken.
    EXPECT_FALSE(target.IsShown());
    EXPECT_EQ(target.GetFirstOrderType(), -1);
    EXPECT_FALSE(Notify(target, 382));
}

} // namespace
