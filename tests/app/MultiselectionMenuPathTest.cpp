// The multi-selection menu in the running program on the bundled map: a
// rectangle dragged around two of the player's ships selects them and any
// ship of the player between them, and shows the menu with the first size
// class and a unit button for each; a click on the second button selects
// that ship alone.

#include "AppTestSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr const char* kPath = "multi-selection path";

// Codes from this path start at 5; a failure inside StartPlaying is passed on with the code it
// returned, so the result names the step that stopped the run.
int32 Fail(int32 code, const char* what) { return QuorTest::FailStep(kPath, code, what); }

using QuorTest::Named;

int32 RunMultiselection(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    // A null anywhere along this chain ends as a null world, so the single check below covers the
    // main control, the engine and the world.
    CGameEngine* engine = g_MainControl ? g_MainControl->m_GameEngine : nullptr;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    if (!world)
        return Fail(5, "no world");
    std::vector<CBaseObject*> ships;
    for (CBaseObject* object : AllObjects(*world))
        if (object->m_PlayerID == engine->m_CurPlayerID && object->GetProperty(PROPERTYTYPE_SHIP))
            ships.push_back(object);
    if (ships.size() < 2)
        return Fail(6, "the player has fewer than two ships");
    // The camera over the first ship; both ships on the screen.
    CProgramFrames::HoldGame();
    world->ClearSelection();
    engine->SetCameraTargetToObject(ships[0]->m_ID);
    CALImplementation* layer = engine->GetGameInterface();
    int32 x[2] = {};
    int32 y[2] = {};
    // x and y keep the points of the last call, and the rectangle is built from them. The second
    // ship is aimed at only once the first succeeds. The lambda dereferences layer, so it must not
    // run before the null test below, which the short circuit there ensures.
    const auto bothAimed = [&] {
        return QuorTest::AimAtObject(*layer, *ships[0], kScreenWidth, kScreenHeight, 40, x[0], y[0]) &&
               QuorTest::AimAtObject(*layer, *ships[1], kScreenWidth, kScreenHeight, 40, x[1], y[1]);
    };
    if (!layer || !framesUntil(120, bothAimed)) {
        std::fprintf(stderr, "ships at %d,%d and %d,%d\n", x[0], y[0], x[1], y[1]);
        return Fail(7, "the two ships are not both on the screen");
    }
    // A rectangle around both, dragged over the world.
    using Platform::EInputEvent;
    // The margin is 30 pixels on each side, kept 2 pixels within the window. Ships at x 20 and 300
    // give left 2, not -10, and right 330.
    const int32 left = std::max(2, std::min(x[0], x[1]) - 30);
    const int32 top = std::max(2, std::min(y[0], y[1]) - 30);
    const int32 right = std::min(kScreenWidth - 2, std::max(x[0], x[1]) + 30);
    const int32 bottom = std::min(kScreenHeight - 2, std::max(y[0], y[1]) + 30);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, left, top);
    program.Frames().Run(1);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, left, top);
    program.Frames().Run(1);
    // Multiplying before dividing keeps the integer steps even: a width of 180 gives offsets 45,
    // 90, 135 and 180, so the fourth move lands exactly on the corner where the button is
    // released.
    for (int32 step = 1; step <= 4; ++step) {
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, left + (right - left) * step / 4,
                                    top + (bottom - top) * step / 4);
        program.Frames().Run(1);
    }
    // No frame is run between this release and the first test of the selection below, so the
    // selection has to be in place by then; only the menu is given frames to appear.
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, right, bottom);
    // The ships within the rectangle: the two and any of the player's ships
    // that lies between them (the boarding warship lies beside them).
    size_t inside = 0;
    for (CBaseObject* ship : ships) {
        int32 sx = 0;
        int32 sy = 0;
        if (QuorTest::AimAtObject(*layer, *ship, kScreenWidth, kScreenHeight, 0, sx, sy) && sx >= left &&
            sx <= right && sy >= top && sy <= bottom)
            ++inside;
    }
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_MULTISELECTION");
    CGUIWndCardLayout* cards = Named<CGUIWndCardLayout>("MULTISELECTION_FLEET_VIEW_CARDLAYOUT");
    CGUIWndButton* first = Named<CGUIWndButton>("MULTISELECTION_UNIT_BUTTON0");
    CGUIWndButton* second = Named<CGUIWndButton>("MULTISELECTION_UNIT_BUTTON1");
    // With three ships inside, last is button 2 and after is button 3; with two, last and second
    // are the same button. The dialog needs at least one button more than there are ships inside,
    // or the run ends with code 8.
    CGUIWndButton* last = Named<CGUIWndButton>(("MULTISELECTION_UNIT_BUTTON" + std::to_string(inside - 1)).c_str());
    CGUIWndButton* after = Named<CGUIWndButton>(("MULTISELECTION_UNIT_BUTTON" + std::to_string(inside)).c_str());
    if (!frame || !cards || !first || !second || !last || !after)
        return Fail(8, "the bundled multi-selection dialog lacks its frame, cards or unit buttons");
    // Counting the player's ships in the selection, next to the selection's size, catches a
    // stranger: three entries with one foreign object would give 2 here, not 3.
    const size_t selected = std::count_if(ships.begin(), ships.end(), [&](CBaseObject* ship) {
        const std::vector<int32>& selection = world->GetSelection();
        return std::find(selection.begin(), selection.end(), ship->m_ID) != selection.end();
    });
    const auto shows = [&] {
        return frame->IsVisible(true) && cards->GetCurrentCard() == CZQString("MULTISELECTION_FLEET_SIZE0") &&
               first->IsVisible(true) && second->IsVisible(true) && last->IsVisible(true) && !after->IsVisible(true);
    };
    if (inside < 2 || world->GetSelection().size() != inside || selected != inside || !framesUntil(30, shows)) {
        std::fprintf(stderr, "selection %zu (ships %zu of %zu inside), frame %d, card %s, buttons %d %d %d %d\n",
                     world->GetSelection().size(), selected, inside, frame->IsVisible(true),
                     cards->GetCurrentCard().GetString(), first->IsVisible(true), second->IsVisible(true),
                     last->IsVisible(true), after->IsVisible(true));
        return Fail(9, "the ships within the rectangle do not show as the first class's unit buttons, one each");
    }
    // Read before the click, which replaces the selection. Index 1 exists because inside is at
    // least 2 here and equals the selection's size. Pairing it with the second button relies on
    // the buttons following the selection's order.
    const int32 chosen = world->GetSelection()[1];
    const RECT r = second->GetPixelRect();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    program.Frames().Run(1);
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Comparing whole vectors demands exactly one entry, so a click that merely reordered the
    // ships would not pass.
    if (!framesUntil(30, [&] { return world->GetSelection() == std::vector<int32> {chosen}; }))
        return Fail(10, "a click on the second unit button does not select that ship alone");
    return 0;
}

class MultiselectionMenuPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(MultiselectionMenuPathTest, ADraggedRectangleAroundTwoShipsShowsTheirGridAndAButtonPicksOne)
{
    ExpectBundledMapRunEndsWell(RunMultiselection, 120);
}
