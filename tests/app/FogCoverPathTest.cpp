// The fog over undiscovered land in the running program on the bundled map,
// on both devices: at the start the view's upper left looks at the far
// north-west of the map, which no unit has seen, and shows the fog's cloud
// cover where the camera puts those tiles, three and more tiles from any seen
// one: light grey-blue, never the dark sea nor the dark texels of a plain
// noise picture; the player's island in the middle of the view is revealed
// and shows no fog.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Components2/GOP/GOPManager.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "render/core/RenderEngine.h"
#include "render/environment/CameraManager.h"
#include "render/overlays/Undiscovered.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

constexpr const char* kPath = "fog cover path";
// The first row below the HUD's top bar.
constexpr int32 kBelowTopBar = 60;

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

struct SBlock {
    int32 darkest = 255;
    int32 brightest = 0;
    int32 bluerThanRed = 0;
    int32 count = 0;
};

// The smallest and largest channel of the pixels of a block (B, G, R, A rows).
SBlock BlockAt(const std::vector<uint8>& bytes, UINT width, int32 x0, int32 y0, int32 x1, int32 y1)
{
    SBlock block;
    for (int32 y = y0; y < y1; ++y)
        for (int32 x = x0; x < x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
            const int32 b = bytes[i], g = bytes[i + 1], r = bytes[i + 2];
            block.darkest = std::min({block.darkest, r, g, b});
            block.brightest = std::max({block.brightest, r, g, b});
            block.bluerThanRed += b >= r;
            ++block.count;
        }
    return block;
}

int32 SeeTheFogInTheCorner(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    program.Frames().Run(10);
    CRenderEngine* engine = g_MainControl->m_AL ? g_MainControl->m_AL->GetEngine() : nullptr;
    auto* fog = engine ? dynamic_cast<CUndiscoveredManager*>(engine->GetManager(MANAGER_UNDISCOVERED)) : nullptr;
    if (!fog || !fog->IsActive() || fog->GetCoversDrawn() == 0)
        return Fail(5, "the fog draws no cover");
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadBackBuffer(*g_MainControl->m_AL, bytes, width, height) || width != kScreenWidth ||
        height != kScreenHeight)
        return Fail(6, "no back buffer of the screen's size");
    // The far north-west under the fog where the camera shows it: tiles no
    // unit has seen, three tiles from any that one has, projected into the
    // view's upper left below the top bar and below the horizon's haze.
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    CGOPManager* world = CGOPManager::GetInstance();
    int32 horizon = 0;
    if (!camera || !world || !QuorTest::HorizonRow(*camera, kScreenWidth, kScreenHeight, horizon))
        return Fail(9, "no camera or no world");
    // The HUD's shown windows smaller than the view's quarter (the action
    // bar's buttons stand over the world there): their pixels are not the
    // fog's.
    std::vector<RECT> hud;
    for (const auto& [name, window] : GetGUIElementMap().GetPathTable())
        if (window && window->IsVisible(true)) {
            const RECT r = window->GetPixelRect();
            if (r.right - r.left < kScreenWidth / 2 && r.bottom - r.top < kScreenHeight / 2)
                hud.push_back(r);
        }
    auto underHud = [&](int32 px, int32 py) {
        return std::any_of(hud.begin(), hud.end(), [&](const RECT& r) {
            return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
        });
    };
    auto seen = [&](int32 x, int32 z) {
        return x >= 0 && z >= 0 && x < world->GetWidth() && z < world->GetHeight() && world->IsTileDiscovered(x, z);
    };
    SBlock corner;
    for (int32 z = 0; z < world->GetHeight(); ++z)
        for (int32 x = 0; x < world->GetWidth(); ++x) {
            bool unseen = true;
            for (int32 dz = -3; unseen && dz <= 3; ++dz)
                for (int32 dx = -3; unseen && dx <= 3; ++dx)
                    unseen = !seen(x + dx, z + dz);
            const float centre[3] = {float(x) + 0.5f, 0.0f, float(z) + 0.5f};
            int32 px = 0, py = 0;
            if (!unseen || !QuorTest::ProjectToPixel(*camera, centre, kScreenWidth, kScreenHeight, px, py) ||
                px >= kScreenWidth / 2 || py < std::max(kBelowTopBar, horizon + 20) || py >= kScreenHeight / 2 ||
                underHud(px, py))
                continue;
            const SBlock pixel = BlockAt(bytes, width, px, py, px + 1, py + 1);
            corner.darkest = std::min(corner.darkest, pixel.darkest);
            corner.brightest = std::max(corner.brightest, pixel.brightest);
            corner.bluerThanRed += pixel.bluerThanRed;
            corner.count += pixel.count;
        }
    if (corner.count < 20)
        return Fail(10, "too few undiscovered tiles in the view's upper left");
    // The player's island in the middle of the view.
    const SBlock island = BlockAt(bytes, width, 300, 240, 340, 270);
    std::fprintf(stderr, "corner %d..%d (%d of %d bluer), island %d..%d\n", corner.darkest, corner.brightest,
                 corner.bluerThanRed, corner.count, island.darkest, island.brightest);
    if (corner.darkest < 150 || corner.bluerThanRed != corner.count)
        return Fail(7, "the corner does not show the light cloud cover");
    if (island.darkest >= 150)
        return Fail(8, "the revealed island is covered as well");
    return 0;
}

using FogCoverPathTest = CProgramStartOnDevice<CProgramStartOnScreen<kScreenWidth, kScreenHeight>>;

} // namespace

TEST_P(FogCoverPathTest, TheUndiscoveredCornerOfTheStartViewShowsTheLightCloudCover)
{
    ExpectBundledMapRunEndsWell(SeeTheFogInTheCorner, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, FogCoverPathTest, kStartDevices, StartDeviceName);
