// The sea of the bundled map through the program's own start: after the
// level's first frames the projected-grid ocean has built its coast map over
// the map's terrain, a camera over open sea sees the displacement pass run
// and the grid drawn, the pixel over the open sea is neither the clear colour
// nor the pixel of the same view with the water switched off, and the water
// manager's height query answers the ocean's CPU waves.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramStartFixture.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "platform/Clock.h"
#include "render/core/RenderEngine.h"
#include "render/environment/OceanGrid.h"
#include "render/environment/OceanGridDrawer.h"
#include "render/environment/WaterManager.h"
#include "render/environment/WaterRenderer.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

class CSeaStartApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// The program started on the manual clock in a copy of the game folder,
// run until its game engine exists and two frames more.
struct CSeaStartRun
{
    bool Start(const std::string& commandLine)
    {
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        SetProgramCommandLine(CZQString(commandLine.c_str()));
        if (!m_App.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
            return false;
        m_App.BeginFrameLoop();
        if (!QuorTest::FramesUntilTheLevelHasLoaded(m_App))
            return false;
        Frames(2);
        return true;
    }
    // Frames of 100 ms.
    void Frames(int32 count)
    {
        for (int32 frame = 0; frame < count; ++frame) {
            m_Clock.Advance(100);
            m_App.RunFrame();
        }
    }
    CManualClock m_Clock {5000000};
    Platform::CScopedClock m_Scoped {&m_Clock};
    CSeaStartApp m_App;
};

// A point whose ground lies below -0.5 for 12 units around: open sea.
bool FindOpenSea(const CTerrainManager& terrain, int32 width, int32 height, float& x, float& z)
{
    for (int32 pz = 14; pz < height - 14; pz += 4) {
        for (int32 px = 14; px < width - 14; px += 4) {
            bool sea = true;
            for (int32 dz = -12; dz <= 12 && sea; dz += 3)
                for (int32 dx = -12; dx <= 12 && sea; dx += 3)
                    sea = terrain.GetTerrainHeightFixed((px + dx) * 128, (pz + dz) * 128) < -0.5f;
            if (sea) {
                x = float(px);
                z = float(pz);
                return true;
            }
        }
    }
    return false;
}

// The child's run; 0 when all holds, else the number of the first check that failed.
int32 StartTheBundledSea(const std::string& commandLine)
{
    CSeaStartRun run;
    if (!run.Start(commandLine))
        return 3;
    CSeaStartApp& app = run.m_App;
    const auto frames = [&](int32 count) { run.Frames(count); };
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* water = engine ? dynamic_cast<CWaterManager*>(engine->GetManager(MANAGER_WATER)) : nullptr;
    auto* terrain = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    auto* renderer = engine ? dynamic_cast<CWaterRenderer*>(engine->m_Renderers[RENDERER_WATER]) : nullptr;
    COceanGrid* ocean = water ? water->GetProjectedGridOcean() : nullptr;
    int32 failed = 0;
    if (!ocean || !terrain || !terrain->GetTerrainData() || !renderer || !renderer->GetProjectedGridDrawer())
        failed = 4;
    // The coast map covers the map without its border.
    const int32 width = failed ? 0 : GetTerrainTileCountX(*terrain->GetTerrainData(), 1);
    const int32 height = failed ? 0 : GetTerrainTileCountZ(*terrain->GetTerrainData(), 1);
    if (!failed && (ocean->NeedsRebuild() || ocean->GetCoastMapWidth() != width || ocean->GetCoastMapHeight() != height))
        failed = 5;
    float seaX = 0.0f;
    float seaZ = 0.0f;
    if (!failed && !FindOpenSea(*terrain, width, height, seaX, seaZ))
        failed = 6;
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!failed && !camera)
        failed = 7;
    std::vector<uint8> sea;
    UINT w = 0;
    UINT h = 0;
    if (!failed) {
        const float eye[3] = {seaX, 14.0f, seaZ - 10.0f};
        const float target[3] = {seaX, 0.0f, seaZ};
        camera->SetEyeAndTarget(eye, target);
        const int32 passes = ocean->GetDisplacementPasses();
        frames(3);
        if (!ocean->IsVisible() || ocean->GetDisplacementPasses() <= passes ||
            renderer->GetProjectedGridDrawer()->GetDraws() <= 0)
            failed = 8;
        if (!failed && (!QuorTest::ReadBackBuffer(layer, sea, w, h) || w * h == 0))
            failed = 9;
    }
    // The middle of the screen looks at the open sea.
    auto pixel = [&](const std::vector<uint8>& bytes) {
        const size_t at = (size_t(h / 2) * w + size_t(w / 2)) * 4;
        return std::vector<uint8>(bytes.begin() + long(at), bytes.begin() + long(at) + 3);
    };
    if (!failed) {
        const std::vector<uint8> shown = pixel(sea);
        const float* clear = engine->m_pDevice->GetSettings().ClearColour;
        const std::vector<uint8> clearBytes = {uint8(clear[2] * 255.0f + 0.5f), uint8(clear[1] * 255.0f + 0.5f),
                                               uint8(clear[0] * 255.0f + 0.5f)};
        layer.SetRenderSkipBits(0x2);
        frames(2);
        std::vector<uint8> hidden;
        if (!QuorTest::ReadBackBuffer(layer, hidden, w, h) || w * h == 0)
            failed = 10;
        layer.ClearRenderSkipBits(0x2);
        frames(1);
        if (!failed && shown == clearBytes)
            failed = 11;
        if (!failed && shown == pixel(hidden))
            failed = 12;
    }
    // The water manager's height at the open sea is the ocean's CPU wave.
    if (!failed && water->GetWaveHeight(seaX, seaZ) != ocean->GetWaveHeight(seaX, seaZ))
        failed = 13;
    if (failed)
        std::fprintf(stderr, "sea start: check %d failed\n", failed);
    app.ShutDownSequence();
    return failed;
}

using SeaStartPathTest = CProgramStartOnDevice<>;

// Points of the bundled map whose ground lies below -0.5 (sea) or above 0.5
// (land) for 12 (land: 4) units around, at least 24 units apart.
std::vector<std::pair<float, float>> FindPoints(const CTerrainManager& terrain, int32 width, int32 height, bool sea,
                                                size_t count)
{
    std::vector<std::pair<float, float>> points;
    for (int32 pz = 14; pz < height - 14 && points.size() < count; pz += 4) {
        for (int32 px = 14; px < width - 14 && points.size() < count; px += 4) {
            bool all = true;
            const int32 around = sea ? 12 : 4;
            for (int32 dz = -around; dz <= around && all; dz += 2)
                for (int32 dx = -around; dx <= around && all; dx += 2) {
                    const float ground = terrain.GetTerrainHeightFixed((px + dx) * 128, (pz + dz) * 128);
                    all = sea ? ground < -0.5f : ground > 0.5f;
                }
            for (const auto& [x, z] : points)
                all = all && std::abs(x - float(px)) + std::abs(z - float(pz)) >= 24.0f;
            if (all)
                points.emplace_back(float(px), float(pz));
        }
    }
    return points;
}

// The folder the children of the both-device case write their pixels into.
std::string PixelFolder() { return std::getenv("QUOR_TEST_SEA_FOLDER") ? std::getenv("QUOR_TEST_SEA_FOLDER") : ""; }

constexpr size_t kSeaPoints = 3;
constexpr size_t kLandPoints = 2;

// The child's run: the pixel in the middle of the screen looking down on
// three open-sea and two land points, R, G, B each, into
// "<folder>/pixels<device>.rgb"; 0 when they were read.
int32 ReadSeaAndLandPixels(const std::string& commandLine)
{
    CSeaStartRun run;
    if (!run.Start(commandLine))
        return 3;
    CSeaStartApp& app = run.m_App;
    const auto frames = [&](int32 count) { run.Frames(count); };
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* terrain = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!terrain || !terrain->GetTerrainData() || !camera || !engine->m_pDevice)
        return 4;
    const int32 width = GetTerrainTileCountX(*terrain->GetTerrainData(), 1);
    const int32 height = GetTerrainTileCountZ(*terrain->GetTerrainData(), 1);
    std::vector<std::pair<float, float>> points = FindPoints(*terrain, width, height, true, kSeaPoints);
    const std::vector<std::pair<float, float>> land = FindPoints(*terrain, width, height, false, kLandPoints);
    if (points.size() != kSeaPoints || land.size() != kLandPoints) {
        std::fprintf(stderr, "%zu sea and %zu land points on %d x %d\n", points.size(), land.size(), width, height);
        return 5;
    }
    points.insert(points.end(), land.begin(), land.end());
    std::string bytes;
    for (const auto& [x, z] : points) {
        const float eye[3] = {x, 14.0f, z - 10.0f};
        const float target[3] = {x, 0.0f, z};
        camera->SetEyeAndTarget(eye, target);
        frames(4);
        std::vector<uint8> shown;
        UINT w = 0;
        UINT h = 0;
        if (!QuorTest::ReadBackBuffer(layer, shown, w, h))
            return 6;
        const size_t at = (size_t(h / 2) * w + size_t(w / 2)) * 4;
        // B, G, R in the buffer.
        bytes += {char(shown[at + 2]), char(shown[at + 1]), char(shown[at])};
    }
    const int32 device = engine->m_pDevice->GetDeviceType() == 3 ? 10 : 9;
    std::ofstream(PixelFolder() + "/pixels" + std::to_string(device) + ".rgb", std::ios::binary) << bytes;
    app.ShutDownSequence();
    return 0;
}

using SeaOnBothDevicesTest = CProgramStartFixture;

} // namespace

TEST_P(SeaStartPathTest, SeaOnScreenTheBundledMapsSeaIsDrawnAndAnswersTheWaveQueries)
{
    ExpectBundledMapRunEndsWell(StartTheBundledSea, 40);
}

INSTANTIATE_TEST_SUITE_P(Devices, SeaStartPathTest, kStartDevices, StartDeviceName);

// The same open sea on both devices: at three open-sea points the pixel of
// the ninth and of the tenth device differ by no more than the land's.
TEST_F(SeaOnBothDevicesTest, TheOpenSeaHasTheSameColourOnBothDevicesAsTheLandHas)
{
    const bool inherited = !PixelFolder().empty();
    if (!inherited)
        setenv("QUOR_TEST_SEA_FOLDER", m_Home.Path("pixels").c_str(), 1);
    std::filesystem::create_directories(PixelFolder());
    for (const int32 device : {9, 10}) {
        m_DeviceVersion = device;
        SaveSettings();
        ExpectBundledMapRunEndsWell(ReadSeaAndLandPixels, 60);
    }
    auto read = [](int32 device) {
        std::ifstream in(PixelFolder() + "/pixels" + std::to_string(device) + ".rgb", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string ninth = read(9);
    const std::string tenth = read(10);
    if (!inherited)
        unsetenv("QUOR_TEST_SEA_FOLDER");
    const size_t points = kSeaPoints + kLandPoints;
    ASSERT_EQ(ninth.size(), points * 3);
    ASSERT_EQ(tenth.size(), points * 3);
    constexpr int32 kTolerance = 3;
    for (size_t point = 0; point < points; ++point) {
        std::string text;
        bool near = true;
        for (size_t c = 0; c < 3; ++c) {
            const int32 a = uint8(ninth[point * 3 + c]);
            const int32 b = uint8(tenth[point * 3 + c]);
            near = near && std::abs(a - b) <= kTolerance;
            text += std::to_string(a) + "/" + std::to_string(b) + " ";
        }
        EXPECT_TRUE(near) << (point < kSeaPoints ? "sea" : "land") << " point " << point << " (ninth/tenth): " << text;
    }
}
