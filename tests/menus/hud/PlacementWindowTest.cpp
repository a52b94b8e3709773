// The placement windows turn mouse events into the placement input's
// notifications: per kind the ids, their words and order, and whether the
// window is shown afterwards; a right button moved further than 49.99
// pixels is a drag that ends nothing.

#include "tests/Game/TradeRouteSupport.h"

#include "gui/core/GUIListener.h"
#include "menus/hud/PlacementWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

class CRecordingListener : public CGUIListener
{
public:
    CRecordingListener() : CGUIListener(0) {}
    int32 OnNotification(const int32* block) override
    {
        m_Blocks.emplace_back(block, block + 2 + block[1]);
        return 1;
    }
    std::vector<std::vector<int32>> m_Blocks;
};

class PlacementWindowTest : public CTradeRouteGameTest
{
protected:
    template <class T> void Attach(T& window) { window.AttachListener(&m_Heard); }
    std::vector<std::vector<int32>> Take()
    {
        std::vector<std::vector<int32>> blocks;
        blocks.swap(m_Heard.m_Blocks);
        return blocks;
    }
    static bool Notify(CGUIWnd& window, int32 id)
    {
        const int32 block[2] = {id, 0};
        return window.OnNotification(block);
    }
    CRecordingListener m_Heard;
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
    EXPECT_EQ(started[0], (std::vector<int32>{420, 2, 10, 0}));
    EXPECT_EQ(started[1][0], 424) << "the preview shows at once";
    EXPECT_EQ(started[1][2], 0);

    street.OnUpdate();
    EXPECT_EQ(Take(), (Blocks{{425, 1, 0}}));
    street.OnRightButtonDown(POINT {0, 0});
    street.OnRightButtonUp(POINT {0, 0});
    EXPECT_EQ(Take(), (Blocks{{423, 1, 0}}));
    EXPECT_TRUE(street.IsShown()) << "the listener decides whether a right click ends the mode";

    street.Stop();
    EXPECT_FALSE(street.IsShown());
    EXPECT_EQ(Take(), (Blocks{{421, 1, 0}, {226, 0}}));

    // A wall GUID sets the wall flag in every word that carries it.
    street.Start(39500, nullptr);
    EXPECT_EQ(Take().front(), (std::vector<int32>{420, 2, 39500, 1}));
    EXPECT_EQ(street.GetGUID(), 39500);
    street.Stop();
    EXPECT_EQ(Take(), (Blocks{{421, 1, 1}, {226, 0}}));
}

TEST_F(PlacementWindowTest, ARightDragBeyondTheThresholdIsNoClick)
{
    struct SCase {
        POINT to;
        bool click;
    };
    // 47 * 47 + 17 * 17 = 2498, 30 * 30 + 40 * 40 = 2500.
    for (const SCase& c : std::vector<SCase>{{{47, 17}, true}, {{30, 40}, false}, {{0, 49}, true}, {{-50, 1}, false}}) {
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
        const auto rightDrag = [&](CGUIWndSet& window) {
            window.OnRightButtonDown(POINT {100, 100});
            window.OnMouseMove(POINT {100 + c.to.x, 100 + c.to.y});
            Take();
            window.OnRightButtonUp(POINT {100 + c.to.x, 100 + c.to.y});
            EXPECT_FALSE(window.IsDragged()) << "the release clears the flag";
            return Take();
        };
        EXPECT_EQ(rightDrag(street), c.click ? (Blocks{{423, 1, 0}}) : Blocks{}) << c.to.x << "," << c.to.y;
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
    EXPECT_EQ(Take(), (Blocks{{432, 1, -1}, {431, 0}, {430, 0}}));
    EXPECT_TRUE(Notify(pipette, 382));
    EXPECT_FALSE(pipette.IsShown());
    EXPECT_EQ(Take(), (Blocks{{433, 0}}));
    EXPECT_FALSE(Notify(pipette, 382)) << "an escape while hidden is the next window's";
    EXPECT_TRUE(Take().empty());
}

TEST_F(PlacementWindowTest, CancelNotificationsEndOnlyAShownWindow)
{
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
        EXPECT_EQ(Notify(street, c.id), c.street) << c.id;
        EXPECT_EQ(street.IsShown(), !c.street) << c.id;
        EXPECT_EQ(Notify(building, c.id), c.building) << c.id;
        EXPECT_EQ(building.IsShown(), !c.building) << c.id;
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
    EXPECT_EQ(Take(), (Blocks{{408, 0}, {391, 0}, {407, 0}, {390, 0}, {409, 1, 1}}));
}

} // namespace
