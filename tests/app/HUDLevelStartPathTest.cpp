// The HUD at a level start in the running program on the bundled map: with
// nothing selected the tool bar's HUD windows are up and the object menus
// down; the minimap lies over its placeholder, hands the render side its
// place every drawn frame, so that the render side draws the world's picture
// there, and a click on its middle moves the camera to the world's middle.

#include "PathSupport.h"
#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"
#include "menus/MiniMapWrapper.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/MiniMap.h"
#include "render/output/GUIManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr const char* kPath = "HUD level start";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

using QuorTest::Shown;

CMiniMap* RenderMiniMap()
{
    CALImplementation* layer = g_MainControl ? g_MainControl->m_AL : nullptr;
    CRenderEngine* engine = layer ? layer->GetEngine() : nullptr;
    auto* gui = engine ? dynamic_cast<CGUIManager*>(engine->GetManager(MANAGER_GUI)) : nullptr;
    return gui ? gui->GetMiniMap() : nullptr;
}

// The child's run: 0 when every step held, else the code of the first that failed.
int32 RunHUDLevelStart(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const auto engine = QuorTest::RunningGame;
    CGameEngine* game = engine();
    CWorldManager* world = game->GetWorldManager();
    if (!world || !world->GetSelection().empty())
        return Fail(5, "something is selected at the start");
    for (const char* name : {"INFOBAR", "NEWSMENU", "MINIMAP", "MINIMAP_PLACEHOLDER"})
        if (!Shown(name)) {
            std::fprintf(stderr, "%s is not shown\n", name);
            return Fail(6, "a HUD window is down after the level start");
        }
    for (const char* name : {"OBJECTMENU_WAREHOUSE", "OBJECTMENU_BUTTONS", "OBJECTMENU_HOUSE"})
        if (Shown(name)) {
            std::fprintf(stderr, "%s is shown\n", name);
            return Fail(7, "an object menu is up without a selection");
        }
    CMiniMapWrapper* minimap = game->GetMiniMap();
    CGUIWnd* placeholder = GetGUIElementMap().FindWnd("MINIMAP_PLACEHOLDER");
    if (!minimap || minimap->GetParent() != placeholder)
        return Fail(8, "the minimap does not lie over its placeholder");
    // Every drawn frame hands the place on; the render side draws the map there.
    const int32 handed = minimap->GetViewsHanded();
    program.Frame();
    program.Frame();
    if (minimap->GetViewsHanded() < handed + 2)
        return Fail(9, "the minimap's place does not go to the render side every frame");
    const RECT expanded = minimap->GetExpandedRect();
    CMiniMap* drawn = RenderMiniMap();
    if (!drawn || drawn->screenWidth != static_cast<float>(expanded.right - expanded.left) ||
        drawn->screenLeft != static_cast<float>(expanded.left) || drawn->screenTop != static_cast<float>(expanded.top) ||
        drawn->GetDrawCounts().background < 1) {
        if (drawn)
            std::fprintf(stderr, "render minimap at %f %f width %f, expected %ld %ld width %ld\n", drawn->screenLeft,
                         drawn->screenTop, drawn->screenWidth, static_cast<long>(expanded.left),
                         static_cast<long>(expanded.top), static_cast<long>(expanded.right - expanded.left));
        return Fail(10, "the render side does not draw the minimap at the place handed to it");
    }
    // A click on the map's middle moves the camera to the world's middle.
    game->m_CameraTarget.m_X = 0.0f;
    game->m_CameraTarget.m_Z = 0.0f;
    const RECT r = placeholder->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const float midX = static_cast<float>(world->GetWorldWidth()) / 2.0f;
    const float midZ = static_cast<float>(world->GetWorldHeight()) / 2.0f;
    // One pixel of the map spans this much of the world.
    const float pixel = static_cast<float>(world->GetWorldWidth()) / static_cast<float>(r.right - r.left) * 2.0f;
    if (!program.FramesUntil(20, [&] {
            return std::fabs(game->m_CameraTarget.m_X - midX) <= pixel &&
                   std::fabs(game->m_CameraTarget.m_Z - midZ) <= pixel;
        })) {
        std::fprintf(stderr, "camera at %f %f, middle %f %f\n", game->m_CameraTarget.m_X, game->m_CameraTarget.m_Z,
                     midX, midZ);
        return Fail(11, "the click on the minimap did not move the camera");
    }
    return 0;
}

class HUDLevelStartPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(HUDLevelStartPathTest, WithoutASelectionTheHUDWindowsAndTheMinimapAreUpAndDrawn)
{
    ExpectBundledMapRunEndsWell(RunHUDLevelStart, 120);
}
