// The third-party window's animated portrait in the running program on the
// bundled map, on both devices: the player's ship sails to the computer
// player's island, then a click on the computer player's Kontor
// shows the window with its portrait, a render-target window; the next GUI
// passes hand its content to the scene preview, which makes the portrait's
// texture, reads the camera of the bundled default preview file and renders
// the preview frame into the texture.

#include "AppTestSupport.h"
#include "ExploreSupport.h"
#include "ObjectClickSupport.h"
#include "PathSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "al/ALImplementation.h"
#include "al/ALScenePreview.h"
#include "al/UnitPreviewSettings.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndRenderTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
// The computer player and its Kontor's island.
constexpr int32 kPartner = 1;
constexpr int32 kPartnerIsland = 2;

constexpr const char* kPath = "scene preview path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

int32 ShowThePartnersPortrait(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = QuorTest::RunningGame();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CALScenePreview* preview = g_MainControl->m_AL ? g_MainControl->m_AL->GetScenePreview() : nullptr;
    if (!world || !preview)
        return Fail(5, "no world or no scene preview");
    // Nothing asked for a preview before the click.
    if (!preview->GetPreviewSettings().GetCache().empty())
        return Fail(6, "a preview camera was read before any portrait was shown");
    CIsland* island = world->GetIsland(kPartnerIsland);
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(kPartner), world) : nullptr;
    if (!kontor)
        return Fail(13, "the computer player has no Kontor on its island");
    // The partner's island lies in the fog at the start: the player's ship
    // sails there first.
    if (!QuorTest::ExploreWithOwnShip(*engine, kontor->m_Position, kScreenWidth, kScreenHeight, framesUntil, 3000))
        return Fail(14, "the player's ship does not explore the partner's island");
    if (!QuorTest::ClickObjectOnScreen(*engine, *kontor, kScreenWidth, kScreenHeight, framesUntil))
        return Fail(7, "the computer player's Kontor can not be clicked");
    auto* portrait = dynamic_cast<CGUIWndRenderTarget*>(GetGUIElementMap().FindWnd("THIRDPARTY_MESSAGE_PORTRAIT"));
    if (!portrait || !framesUntil(60, [&] { return portrait->IsVisible(true); }))
        return Fail(8, "the click did not show the third party's animated portrait");
    // The portrait's target is a preview slot whose texture the request made.
    const auto textured = [&] {
        const auto slot = preview->GetSlots().find(portrait->GetTargetHandle());
        return slot != preview->GetSlots().end() && slot->second.m_TextureID != -1 &&
               preview->GetTextureLifetimes().count(slot->first) != 0;
    };
    if (!framesUntil(30, [&] { return textured() && !preview->GetPreviewSettings().GetCache().empty(); }))
        return Fail(9, "the shown portrait asked the scene preview for nothing");
    // No portrait of the Kontor's own is named (its hint is the resident's),
    // so the frame is rendered through the default file's camera 0.
    const auto& cache = preview->GetPreviewSettings().GetCache();
    const auto cameras = cache.find(CZQString(""));
    if (cache.size() != 1 || cameras == cache.end() || cameras->second.count(0) == 0)
        return Fail(10, "the preview camera is not the default file's camera 0");
    const PREVIEW_CAMERA& camera = cameras->second.at(0);
    std::fprintf(stderr, "camera from %.1f %.1f %.1f fov %.2f\n", camera.m_From[0], camera.m_From[1], camera.m_From[2],
                 camera.m_FOV);
    if (std::fabs(camera.m_From[1] - 12.0f) > 1e-4f || std::fabs(camera.m_From[2] + 24.0f) > 1e-4f ||
        std::fabs(camera.m_At[1] - 2.0f) > 1e-4f || std::fabs(camera.m_FOV - 0.6f) > 1e-4f)
        return Fail(11, "the camera does not hold the bundled default preview's values");
    // The texture stays alive while the portrait is shown.
    program.Frames().Run(20);
    if (!textured())
        return Fail(12, "the shown portrait's texture expired");
    return 0;
}

using ScenePreviewPathTest = CProgramStartOnDevice<CProgramStartOnScreen<kScreenWidth, kScreenHeight>>;

} // namespace

TEST_P(ScenePreviewPathTest, TheThirdPartyWindowsPortraitHasItsPreviewRenderedThroughTheDefaultPreviewCamera)
{
    ExpectBundledMapRunEndsWell(ShowThePartnersPortrait, 240);
}

INSTANTIATE_TEST_SUITE_P(Devices, ScenePreviewPathTest, kStartDevices, StartDeviceName);
