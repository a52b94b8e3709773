// The minimap on the bundled map, headless on both devices: the world's
// island patches file their pictures with the minimap, and the minimap
// command written into the layer's queue draws its map layers in the GUI
// pass.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramStartFixture.h"

#include "al/ALCommandWriters.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/MiniMap.h"
#include "render/output/GUIManager.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

class CMiniMapStartApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The child's run; 0 when all holds, else the number of the first check that failed.
int32 StartTheBundledMiniMap(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    CMiniMapStartApp app;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    if (!QuorTest::FramesUntilTheLevelHasLoaded(app))
        return 4;
    auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            app.RunFrame();
        }
    };
    frames(2);
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* gui = engine ? dynamic_cast<CGUIManager*>(engine->GetManager(MANAGER_GUI)) : nullptr;
    CMiniMap* miniMap = gui ? gui->GetMiniMap() : nullptr;
    int32 failed = 0;
    if (!miniMap)
        failed = 4;
    // One image per inserted island, named after its patch file.
    if (!failed) {
        bool north = false;
        bool east = false;
        for (const MinimapImage& image : miniMap->GetImages()) {
            std::fprintf(stderr, "minimap image %s\n", image.name.c_str());
            north |= EndsWith(image.name, "FirstIsles_North_Minimap.png");
            east |= EndsWith(image.name, "FirstIsles_East_Minimap.png");
        }
        if (!north || !east)
            failed = 5;
        // The pictures the map generator wrote beside the patches loaded.
        for (const MinimapImage& image : miniMap->GetImages())
            if (!image.texture) {
                std::fprintf(stderr, "minimap image %s has no texture\n", image.name.c_str());
                failed = 5;
            }
    }
    // The last patch's chunks with a mesh, inside the map.
    if (!failed && miniMap->GetPatchChunks().empty())
        failed = 6;
    auto* terrain = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    const CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    if (!failed && !data)
        failed = 6;
    for (const auto& [chunkX, chunkZ] : failed ? std::vector<std::pair<int32, int32>>() : miniMap->GetPatchChunks())
        if (chunkX < 0 || chunkZ < 0 || chunkX >= data->chunks.width - 2 * data->borderChunks ||
            chunkZ >= data->chunks.height - 2 * data->borderChunks)
            failed = 6;
    // Command 76 from the layer's queue: the map layers are drawn. The HUD's
    // minimap goes down first, so that only this command draws the map.
    if (!failed) {
        if (CGUIWnd* hud = GetGUIElementMap().FindWnd("MINIMAP"))
            hud->SetVisible(false, true, true);
        // The whole 64 x 64 frame.
        const float rectangle[4] = {0.0f, 0.0f, 64.0f, 64.0f};
        int32 words[4];
        std::memcpy(words, rectangle, sizeof(words));
        const uint8 offsets[16] = {};
        // Written for each frame, as the GUI writes it; the last frame's
        // picture is read back.
        for (int32 frame = 0; frame < 2; ++frame) {
            ALCommands::WriteDrawMinimap(layer.GetWriterQueue(), words, 0, 0, 1, 1, offsets);
            frames(1);
        }
        const CMiniMap::SDrawCounts& drawn = miniMap->GetDrawCounts();
        if (drawn.background != 1 || drawn.outline != 1 || miniMap->screenWidth != 64.0f) {
            std::fprintf(stderr, "minimap drew background %d outline %d\n", drawn.background, drawn.outline);
            failed = 7;
        }
    }
    // B, G, R: the North island's land in its picture's green at its place
    // in the lower left of the map's square (the pixel 20, 48), the open sea
    // in the map's upper middle (32, 24) blue.
    if (!failed) {
        std::vector<uint8> bytes;
        UINT width = 0;
        UINT height = 0;
        if (!QuorTest::ReadBackBuffer(layer, bytes, width, height) || width != 64 || height != 64) {
            failed = 8;
        } else {
            const uint8* land = &bytes[(48 * 64 + 20) * 4];
            const uint8* sea = &bytes[(24 * 64 + 32) * 4];
            std::fprintf(stderr, "minimap land %d %d %d sea %d %d %d\n", land[0], land[1], land[2], sea[0], sea[1],
                         sea[2]);
            if (!(land[1] > land[0] + 40 && land[1] > land[2] + 40))
                failed = 8;
            else if (!(sea[0] > sea[1] && sea[0] > sea[2]))
                failed = 9;
        }
    }
    if (failed)
        std::fprintf(stderr, "minimap start: check %d failed\n", failed);
    app.ShutDownSequence();
    return failed;
}

using MiniMapStartPathTest = CProgramStartOnDevice<>;

} // namespace

TEST_P(MiniMapStartPathTest, TheBundledIslandsFileTheirPicturesAndTheMinimapCommandDrawsThemAtTheirPlace)
{
    ExpectBundledMapRunEndsWell(StartTheBundledMiniMap, 40);
}

INSTANTIATE_TEST_SUITE_P(Devices, MiniMapStartPathTest, kStartDevices, StartDeviceName);
