// The object under the pointer in the running program on the bundled map:
// the mouse moved over one of the player's houses through the window's input
// makes that house the hovered object, a left click there selects it, the
// same point with a window of the HUD laid over it hovers nothing, and in
// the removal mode a click over a building of the player removes it.

#include "AppTestSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/ObjectFilter.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"
#include "gui/core/GUIWndState.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kHouse = 102001;
constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

constexpr const char* kPath = "hover path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

const char* HoverWindowName()
{
    const CGUIWnd* window = CGUIWndState::GetHoverWindow();
    return window ? window->GetDebugName().GetString() : "(none)";
}

int32 RunHoverSelection(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const auto engine = QuorTest::RunningGame;
    CGameEngine& game = *engine();
    CWorldManager& world = *game.GetWorldManager();
    CALImplementation* layer = game.GetGameInterface();
    const CGUIWnd* worldWindow = game.GetToolBar() ? game.GetToolBar()->GetWorldWindow() : nullptr;
    if (!layer || !worldWindow)
        return Fail(5, "no layer or world window");

    // The player's houses in the open view; the first one the pointer
    // reaches over the world window (not under a window of the HUD) is the one.
    CMatchInfo houses;
    houses.m_MatchFlags = MATCH_GUID;
    houses.m_MatchGUID = kHouse;
    std::vector<CBaseObject*> found;
    world.QueryObjects(houses, found);
    world.ClearSelection();
    CHandle* house = nullptr;
    int32 x = 0;
    int32 y = 0;
    int32 inView = 0;
    for (CBaseObject* candidate : found) {
        // The undiscovered land's objects are not drawn, so never under the pointer.
        const bool discovered = world.IsTileDiscovered(static_cast<int32>(candidate->m_Position.m_x >> 12),
                                                       static_cast<int32>(candidate->m_Position.m_z >> 12));
        if (candidate->m_PlayerID != game.m_CurPlayerID || !discovered ||
            !QuorTest::AimAtObject(*layer, *candidate, kScreenWidth, kScreenHeight, 20, x, y))
            continue;
        ++inView;
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x, y);
        program.FramesUntil(2, [] { return false; });
        if (CGUIWndState::GetHoverWindow() == worldWindow) {
            house = static_cast<CHandle*>(candidate);
            break;
        }
    }
    if (!house) {
        std::fprintf(stderr, "%zu houses, %d in view\n", found.size(), inView);
        return Fail(6, "no house of the player in the open view");
    }
    if (!program.FramesUntil(5, [&] { return game.m_HoverHID == house->m_ID; })) {
        std::fprintf(stderr, "house %d at %d %d, hovered %d, window %s\n", house->m_ID, x, y,
                     static_cast<int32>(game.m_HoverHID), HoverWindowName());
        return Fail(7, "the house under the pointer is not the hovered object");
    }
    if (house->IsSelected())
        return Fail(8, "the house is selected before the click");

    // A left click there selects it.
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
    if (!program.FramesUntil(10, [&] { return world.GetFirstSelected() == house; })) {
        std::fprintf(stderr, "selected %d, hovered %d\n", world.GetSelectionCount(),
                     static_cast<int32>(game.m_HoverHID));
        return Fail(9, "the click did not select the house");
    }
    if (world.GetSelectionCount() != 1 || !house->IsSelected())
        return Fail(10, "the house is not the only selected object");

    // A window of the HUD laid over the same point: the pointer is over it,
    // not over the world, and nothing is hovered although the house is there.
    CGUIWnd* cover = GetGUIElementMap().FindWnd("INFOBAR");
    if (!cover || !cover->IsVisible(true))
        return Fail(11, "no info bar shown");
    int32 gx = x;
    int32 gy = y;
    CGUIScreen::GetInstance()->ScreenToGUI(gx, gy);
    const RECT coverWas = cover->GetRect(false);
    cover->SetRect(gx - 40, gy - 20, gx + 40, gy + 20);
    program.FramesUntil(2, [] { return false; });
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x + 1, y);
    if (!program.FramesUntil(5, [&] {
            return CGUIWndState::GetHoverWindow() != worldWindow && game.m_HoverHID == -1;
        })) {
        std::fprintf(stderr, "hovered %d, window %s\n", static_cast<int32>(game.m_HoverHID), HoverWindowName());
        return Fail(12, "an object is hovered through a window of the HUD");
    }

    // The removal mode over the game view: its window has the pointer in
    // the world window's place, and a click over one of the player's
    // buildings that may go (a house with residents may not) removes it
    // through the lock-step path.
    cover->SetRect(coverWas.left, coverWas.top, coverWas.right, coverWas.bottom);
    CGUIWndSetBuilding* placement = game.GetToolBar()->GetSetBuildingWnd();
    if (!placement)
        return Fail(13, "no building placement window");
    placement->StartDemolition();
    program.FramesUntil(2, [] { return false; });
    CMatchInfo everything;
    found.clear();
    world.QueryObjects(everything, found);
    CHandle* removable = nullptr;
    for (CBaseObject* candidate : found) {
        CHandle* building = dynamic_cast<CHandle*>(candidate);
        if (!building || building->m_PlayerID != game.m_CurPlayerID ||
            !building->HasProperty(PROPERTYTYPE_BUILDING) || !building->CanDemolish(false) ||
            !world.IsTileDiscovered(static_cast<int32>(building->m_Position.m_x >> 12),
                                    static_cast<int32>(building->m_Position.m_z >> 12)) ||
            !QuorTest::AimAtObject(*layer, *building, kScreenWidth, kScreenHeight, 20, x, y))
            continue;
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x, y);
        // Another object nearer the eye may cover it there.
        if (program.FramesUntil(3, [&] { return game.m_HoverHID == building->m_ID; })) {
            removable = building;
            break;
        }
    }
    if (!removable) {
        std::fprintf(stderr, "hovered %d, window %s\n", static_cast<int32>(game.m_HoverHID), HoverWindowName());
        return Fail(14, "no removable building of the player is hovered in the removal mode");
    }
    const int32 removableHID = removable->m_ID;
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
    if (!program.FramesUntil(30, [&] {
            CHandle* now = GetHandleByHID(removableHID, &world);
            return !now || now->GetStatus() == CHandle::STATUS_REMOVAL_PENDING;
        }))
        return Fail(15, "the click in the removal mode did not remove the building");
    return 0;
}

class HoverSelectionPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(HoverSelectionPathTest, TheHouseUnderThePointerIsHoveredAndSelectedByAClickAndTheRemovalModeRemovesWhatIsHovered)
{
    ExpectBundledMapRunEndsWell(RunHoverSelection, 120);
}
