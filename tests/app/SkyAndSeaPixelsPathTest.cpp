// The bundled sky and sea as a player sees them on the bundled map, on both
// devices. In the start view the open sea near the player's island is blue:
// bluer than green and far bluer than red, never the flat grey-green of an
// untinted sea. The start view looks over the island to the horizon: above
// it, under the HUD's top bar, the day sky is light blue, bluer higher up,
// with clouds. The console's postcard line lowers the camera further: the
// band above the horizon is light blue and higher up the sky is bluer still.
// In the start view the player's island reads as land with beaches: its
// shore tiles are sand, lighter than the grass inland and redder than green;
// the warehouse's slate roof is far larger than a peasant hut's straw one,
// seen at the same distance (a hut has no red tiles: those are the second
// level's),
// the wheat farm's field is yellow and the warehouse's flag shows the owner's
// blue; the market place is a paved square with red and white stalls,
// the guard tower rises in stone above the houses' height and the wall's
// tiles are stone.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Components2/GOP/GOPManager.h"
#include "app/Console.h"
#include "app/MainControl.h"
#include "Game/GameEngine/GameEngine.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "render/environment/CameraManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

constexpr const char* kPath = "sky and sea pixels path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

// The mean colour of a block of the back buffer (B, G, R, A rows) as R, G, B.
struct SMean {
    int32 r = 0, g = 0, b = 0;
};

SMean MeanAt(const std::vector<uint8>& bytes, UINT width, int32 x0, int32 y0, int32 x1, int32 y1)
{
    int64 sum[3] = {0, 0, 0};
    int64 count = 0;
    for (int32 y = y0; y < y1; ++y)
        for (int32 x = x0; x < x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
            sum[0] += bytes[i + 2];
            sum[1] += bytes[i + 1];
            sum[2] += bytes[i];
            ++count;
        }
    return {int32(sum[0] / count), int32(sum[1] / count), int32(sum[2] / count)};
}

SMean PixelAt(const std::vector<uint8>& bytes, UINT width, int32 x, int32 y)
{
    const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
    return {bytes[i + 2], bytes[i + 1], bytes[i]};
}

bool ReadScreen(std::vector<uint8>& bytes, UINT& width)
{
    UINT height = 0;
    return QuorTest::ReadBackBuffer(*g_MainControl->m_AL, bytes, width, height) && width == kScreenWidth &&
           height == kScreenHeight;
}

// The bundled map started and played for ten frames: the screen it shows.
int32 SeeTheStartView(QuorTest::CProgramRun& program, const std::string& commandLine, std::vector<uint8>& bytes,
                      UINT& width)
{
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    program.Frames().Run(10);
    if (!ReadScreen(bytes, width))
        return Fail(5, "no back buffer of the screen's size");
    return 0;
}

int32 SeeTheSkyAndTheSea(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    std::vector<uint8> bytes;
    UINT width = 0;
    if (const int32 failed = SeeTheStartView(program, commandLine, bytes, width))
        return failed;
    // Open sea left of the player's island, above the minimap.
    const SMean sea = MeanAt(bytes, width, 20, 300, 80, 340);
    std::fprintf(stderr, "sea %d %d %d\n", sea.r, sea.g, sea.b);
    if (sea.b < sea.r + 30 || sea.b < sea.g + 15)
        return Fail(6, "the open sea is not blue");

    if (!g_MainControl->m_Console)
        return Fail(7, "no console");
    g_MainControl->m_Console->ExecuteLine("/game/togglepostcardview");
    program.Frames().Run(10);
    if (!QuorTest::RunningGame() || !QuorTest::RunningGame()->IsPostcardView())
        return Fail(8, "the console line did not lower the camera to the postcard view");
    if (!ReadScreen(bytes, width))
        return Fail(9, "no back buffer in the postcard view");
    // Above the horizon, beside the notices: the light blue of the hazed sky.
    const SMean horizon = MeanAt(bytes, width, 40, 120, 600, 160);
    // High up, left and right of the notices: clear blue with soft clouds.
    const SMean high = MeanAt(bytes, width, 0, 0, 640, 40);
    int32 white = 0, clear = 0;
    for (int32 y = 0; y < 40; ++y)
        for (int32 x = 0; x < kScreenWidth; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
            const int32 b = bytes[i], g = bytes[i + 1], r = bytes[i + 2];
            white += r >= 180 && g >= 200 && b >= 225;
            clear += b >= r + 60 && b >= g + 30;
        }
    std::fprintf(stderr, "horizon %d %d %d, high %d %d %d, %d cloud and %d clear pixels\n", horizon.r, horizon.g,
                 horizon.b, high.r, high.g, high.b, white, clear);
    if (horizon.b < horizon.r + 30 || horizon.b < horizon.g + 15)
        return Fail(10, "the sky above the horizon is not light blue");
    if (high.b < high.r + 30 || high.b < high.g + 15)
        return Fail(11, "the sky high up is not blue");
    if (white < 100 || clear < 100)
        return Fail(12, "the sky high up has no clouds in clear blue");
    return 0;
}

CCamera* ActiveCamera();

// The start view looks over the island to the horizon: between the HUD's
// top bar and the horizon the day sky shows, light blue low down and bluer
// higher up, with soft clouds in it.
int32 SeeTheSkyInTheStartView(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    std::vector<uint8> bytes;
    UINT width = 0;
    if (const int32 failed = SeeTheStartView(program, commandLine, bytes, width))
        return failed;
    CCamera* camera = ActiveCamera();
    CALImplementation* layer = QuorTest::RunningGame() ? QuorTest::RunningGame()->GetGameInterface() : nullptr;
    const CALCameraHandle* handle = layer ? CALImplementation::GetCameraHandle(layer) : nullptr;
    if (!camera || !handle)
        return Fail(6, "no camera");
    // The horizon's row: a point far ahead of the eye at the eye's height.
    float eye[3], target[3];
    handle->GetEye(eye);
    handle->GetTarget(target);
    const float dx = target[0] - eye[0], dz = target[2] - eye[2];
    const float across = std::sqrt(dx * dx + dz * dz);
    if (!(across > 0.0f))
        return Fail(7, "the camera looks straight down");
    const float ahead[3] = {eye[0] + dx / across * 400.0f, eye[1], eye[2] + dz / across * 400.0f};
    int32 hx = 0, horizon = 0;
    if (!QuorTest::ProjectToPixel(*camera, ahead, kScreenWidth, kScreenHeight, hx, horizon))
        return Fail(8, "the horizon is not on the screen");
    // Below the HUD's top bar, left of the menu buttons, down to just over
    // the horizon.
    constexpr int32 kTop = 50, kRight = 480;
    const int32 bottom = horizon - 4;
    if (bottom < kTop + 42)
        return Fail(9, "the horizon lies too high for a band of sky under the HUD");
    // The clear sky's blueness in a band of rows: the upper quartile of blue
    // over red, which the white clouds do not reach.
    auto clearBlueness = [&](int32 y0, int32 y1) {
        std::vector<int32> blueness;
        for (int32 y = y0; y < y1; ++y)
            for (int32 x = 0; x < kRight; ++x) {
                const SMean c = PixelAt(bytes, width, x, y);
                blueness.push_back(c.b - c.r);
            }
        std::nth_element(blueness.begin(), blueness.begin() + std::ptrdiff_t(blueness.size() * 3 / 4),
                         blueness.end());
        return blueness[blueness.size() * 3 / 4];
    };
    const int32 lowBlue = clearBlueness(bottom - 14, bottom), highBlue = clearBlueness(kTop, kTop + 14);
    const SMean low = MeanAt(bytes, width, 0, bottom - 14, kRight, bottom);
    int32 cloud = 0, clear = 0;
    for (int32 y = kTop; y < bottom; ++y)
        for (int32 x = 0; x < kRight; ++x) {
            const SMean c = PixelAt(bytes, width, x, y);
            cloud += c.r >= 175 && c.g >= 185 && c.b >= 200 && c.b <= c.r + 45;
            clear += c.b >= c.r + 50 && c.b >= c.g + 20;
        }
    std::fprintf(stderr, "horizon row %d, low %d %d %d, blueness low %d high %d, %d cloud and %d clear pixels\n",
                 horizon, low.r, low.g, low.b, lowBlue, highBlue, cloud, clear);
    if (low.r < 120 || low.b < low.r + 30 || low.b < low.g + 15)
        return Fail(10, "the sky over the horizon is not light blue");
    if (highBlue < lowBlue + 8)
        return Fail(11, "the sky grows no bluer upwards");
    if (cloud < 1000 || clear < 1000)
        return Fail(12, "the sky shows no clouds in clear blue");
    return 0;
}

// The player's island, North, in world tiles: its origin and size, its
// ground's height; the map's objects on it at their world places.
constexpr int32 kIslandX = 16, kIslandZ = 16, kIslandWidth = 48, kIslandDepth = 32;
constexpr float kGround = 1.5f;
constexpr float kWarehouse[2] = {40.5f, 41.5f};
// A peasant hut with nothing red before or behind it in the start view.
constexpr float kHouse[2] = {36.0f, 32.0f};
constexpr float kFarm[2] = {42.5f, 36.5f};
constexpr float kMarket[2] = {38.5f, 26.5f};
constexpr float kTower[2] = {35.5f, 41.5f};
constexpr float kWalls[2] = {38.0f, 41.0f};

CCamera* ActiveCamera()
{
    CRenderEngine* engine = g_MainControl->m_AL->GetEngine();
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    return cameras ? cameras->GetActiveCamera() : nullptr;
}

// The median of each channel.
SMean Median(std::vector<SMean> samples)
{
    SMean median;
    for (int32 SMean::*channel : {&SMean::r, &SMean::g, &SMean::b}) {
        std::vector<int32> values;
        for (const SMean& sample : samples)
            values.push_back(sample.*channel);
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        median.*channel = values[values.size() / 2];
    }
    return median;
}

// The pixels of the screen rectangle that the box of half sizes HALF_X and
// HALF_Z around the ground point AT, from BOTTOM to TOP units above the
// ground, covers, which pass the test.
int32 CountInBox(const std::vector<uint8>& bytes, UINT width, CCamera& camera, const float (&at)[2], float halfX,
                 float halfZ, float bottom, float top, const std::function<bool(const SMean&)>& test)
{
    int32 x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;
    for (int32 corner = 0; corner < 8; ++corner) {
        const float point[3] = {at[0] + ((corner & 1) ? halfX : -halfX), kGround + ((corner & 2) ? top : bottom),
                                at[1] + ((corner & 4) ? halfZ : -halfZ)};
        int32 x = 0, y = 0;
        if (!QuorTest::ProjectToPixel(camera, point, kScreenWidth, kScreenHeight, x, y))
            return -1;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    int32 count = 0;
    for (int32 y = y0; y <= y1; ++y)
        for (int32 x = x0; x <= x1; ++x)
            count += test(PixelAt(bytes, width, x, y)) ? 1 : 0;
    return count;
}

int32 CountInBox(const std::vector<uint8>& bytes, UINT width, CCamera& camera, const float (&at)[2], float half,
                 float top, const std::function<bool(const SMean&)>& test)
{
    return CountInBox(bytes, width, camera, at, half, half, 0.0f, top, test);
}

// Screen pixels per world unit across the view at a ground point: the flat
// start view shows near things larger than far ones.
float PixelsPerUnit(CCamera& camera, const float (&at)[2])
{
    const float left[3] = {at[0] - 0.5f, kGround, at[1]}, right[3] = {at[0] + 0.5f, kGround, at[1]};
    const float front[3] = {at[0], kGround, at[1] - 0.5f}, back[3] = {at[0], kGround, at[1] + 0.5f};
    int32 x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    if (!QuorTest::ProjectToPixel(camera, left, kScreenWidth, kScreenHeight, x0, y0) ||
        !QuorTest::ProjectToPixel(camera, right, kScreenWidth, kScreenHeight, x1, y1) ||
        !QuorTest::ProjectToPixel(camera, front, kScreenWidth, kScreenHeight, x2, y2) ||
        !QuorTest::ProjectToPixel(camera, back, kScreenWidth, kScreenHeight, x3, y3))
        return 0.0f;
    // Whichever ground axis runs across the screen there.
    return std::max(std::hypot(float(x1 - x0), float(y1 - y0)), std::hypot(float(x3 - x2), float(y3 - y2)));
}

int32 SeeTheIslandsKinds(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    std::vector<uint8> bytes;
    UINT width = 0;
    if (const int32 failed = SeeTheStartView(program, commandLine, bytes, width))
        return failed;
    CCamera* camera = ActiveCamera();
    CGOPManager* world = CGOPManager::GetInstance();
    if (!camera || !world)
        return Fail(6, "no camera or no world");
    auto land = [&](int32 x, int32 z) { return world->GetTerrainHeightAtTile(POINT {x, z}) > 0; };
    // Tiles to the nearest sea tile, diagonals one; 4 for three and more.
    auto seaDistance = [&](int32 x, int32 z) {
        for (int32 reach = 0; reach < 4; ++reach)
            for (int32 dz = -reach; dz <= reach; ++dz)
                for (int32 dx = -reach; dx <= reach; ++dx)
                    if (!land(x + dx, z + dz))
                        return reach;
        return 4;
    };
    // A tile is drawn in one ground texture when its four corners are: sand
    // within the map's two beach tiles of the sea (and on land, so the tile
    // is flat), grass from two tiles further on.
    std::vector<SMean> beach, grass;
    for (int32 z = kIslandZ; z < kIslandZ + kIslandDepth; ++z)
        for (int32 x = kIslandX; x < kIslandX + kIslandWidth; ++x) {
            int32 nearest = 4, farthest = 0;
            for (int32 corner = 0; corner < 4; ++corner) {
                const int32 distance = seaDistance(x + (corner & 1), z + (corner >> 1));
                nearest = std::min(nearest, distance);
                farthest = std::max(farthest, distance);
            }
            const bool sandy = nearest >= 1 && farthest <= 2;
            const float centre[3] = {float(x) + 0.5f, kGround, float(z) + 0.5f};
            int32 px = 0, py = 0;
            if ((sandy || nearest >= 4) &&
                QuorTest::ProjectToPixel(*camera, centre, kScreenWidth, kScreenHeight, px, py))
                (sandy ? beach : grass).push_back(PixelAt(bytes, width, px, py));
        }
    if (beach.size() < 20 || grass.size() < 20)
        return Fail(7, "too few shore or inland tiles of the island on screen");
    const SMean sand = Median(beach), green = Median(grass);
    std::fprintf(stderr, "beach %d %d %d of %zu tiles, grass %d %d %d of %zu\n", sand.r, sand.g, sand.b, beach.size(),
                 green.r, green.g, green.b, grass.size());
    if (green.g < green.r + 30 || green.g < green.b + 30)
        return Fail(8, "the island's inland is not green");
    if (sand.r < sand.g || sand.g < sand.b + 20 || sand.r + sand.g + sand.b < green.r + green.g + green.b + 120)
        return Fail(9, "the island's shore is not sand, light and yellow beside the grass");

    auto red = [](const SMean& c) { return c.r >= c.g + 50 && c.r >= c.b + 50; };
    auto slate = [](const SMean& c) { return c.b >= c.r + 10 && c.b >= c.g + 4 && c.r >= 50 && c.b <= 170; };
    auto yellow = [](const SMean& c) { return c.r >= c.b + 70 && c.g >= c.b + 50; };
    auto straw = [](const SMean& c) { return c.r >= c.b + 60 && c.g >= c.b + 35 && c.r >= c.g + 15; };
    auto white = [](const SMean& c) { return c.r >= 170 && c.g >= 165 && c.b >= 150 && c.r <= c.b + 40; };
    auto stone = [](const SMean& c) {
        return c.r >= 70 && c.r <= 190 && std::abs(c.r - c.g) <= 12 && std::abs(c.g - c.b) <= 12;
    };
    auto ownerBlue = [](const SMean& c) { return c.b >= 160 && c.b >= c.r + 100 && c.g >= c.r + 30; };
    const int32 warehouseRoof = CountInBox(bytes, width, *camera, kWarehouse, 1.6f, 2.2f, slate);
    const int32 houseRoof = CountInBox(bytes, width, *camera, kHouse, 1.0f, 1.5f, red);
    const int32 hutStraw = CountInBox(bytes, width, *camera, kHouse, 1.0f, 1.5f, straw);
    const int32 field = CountInBox(bytes, width, *camera, kFarm, 1.5f, 0.3f, yellow);
    const int32 flag = CountInBox(bytes, width, *camera, kWarehouse, 1.6f, 3.5f, ownerBlue);
    const int32 awnings = CountInBox(bytes, width, *camera, kMarket, 1.5f, 1.0f, red);
    const int32 canvas = CountInBox(bytes, width, *camera, kMarket, 1.5f, 1.0f, white);
    const int32 marketStone = CountInBox(bytes, width, *camera, kMarket, 1.5f, 0.2f, stone);
    const int32 towerLow = CountInBox(bytes, width, *camera, kTower, 0.8f, 0.8f, 0.0f, 1.2f, stone);
    const int32 towerHigh = CountInBox(bytes, width, *camera, kTower, 0.8f, 0.8f, 1.6f, 2.6f, stone);
    const int32 walls = CountInBox(bytes, width, *camera, kWalls, 1.0f, 2.0f, 0.0f, 1.2f, stone);
    std::fprintf(stderr, "warehouse roof %d, hut straw %d and red %d, field %d, flag %d pixels\n", warehouseRoof,
                 hutStraw, houseRoof, field, flag);
    std::fprintf(stderr, "market awnings %d, canvas %d, paving %d; tower low %d, high %d; walls %d\n",
                 awnings, canvas, marketStone, towerLow, towerHigh, walls);
    if (hutStraw < 8 || houseRoof > 3)
        return Fail(10, "the peasant's hut shows no straw roof, or the red tiles of a higher level");
    // Compared as the two would show at the same distance.
    const float warehouseScale = PixelsPerUnit(*camera, kWarehouse), houseScale = PixelsPerUnit(*camera, kHouse);
    std::fprintf(stderr, "pixels per unit: warehouse %.2f, hut %.2f\n", warehouseScale, houseScale);
    if (!(warehouseScale > 0.0f && houseScale > 0.0f) ||
        float(warehouseRoof) / (warehouseScale * warehouseScale) < 10.0f * float(hutStraw) / (houseScale * houseScale))
        return Fail(11, "the warehouse's slate roof is not far larger than a hut's roof");
    if (field < 10)
        return Fail(12, "the wheat farm shows no yellow field");
    if (flag < 3)
        return Fail(13, "the warehouse's flag does not show the owner's blue");
    if (awnings < 15 || canvas < 15 || marketStone < 60)
        return Fail(14, "the market place shows no paved square with red and white stalls");
    // The tower stands far back: its stone as square units of its front.
    const float towerScale = PixelsPerUnit(*camera, kTower);
    const float towerArea = towerScale * towerScale;
    if (!(towerArea > 0.0f) || float(towerLow) / towerArea < 1.4f || float(towerHigh) / towerArea < 0.7f)
        return Fail(15, "the guard tower does not rise in stone above the houses' height");
    if (walls < 150)
        return Fail(16, "the wall's tiles show no stone");
    return 0;
}

using SkyAndSeaPixelsPathTest = CProgramStartOnDevice<CProgramStartOnScreen<kScreenWidth, kScreenHeight>>;

} // namespace

TEST_P(SkyAndSeaPixelsPathTest, TheStartViewShowsABlueSeaAndThePostcardViewABlueSky)
{
    ExpectBundledMapRunEndsWell(SeeTheSkyAndTheSea, 120);
}

TEST_P(SkyAndSeaPixelsPathTest, TheStartViewShowsTheDaySkyWithCloudsAboveTheHorizon)
{
    ExpectBundledMapRunEndsWell(SeeTheSkyInTheStartView, 120);
}

TEST_P(SkyAndSeaPixelsPathTest, TheStartViewShowsSandyBeachesTheBuildingKindsAndTheOwnersFlag)
{
    ExpectBundledMapRunEndsWell(SeeTheIslandsKinds, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, SkyAndSeaPixelsPathTest, kStartDevices, StartDeviceName);
