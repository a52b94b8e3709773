// The bundled sky and sea as a player sees them on the bundled map, on both
// devices. In the start view the open sea near the player's island is blue:
// bluer than green and far bluer than red, never the flat grey-green of an
// untinted sea; at 1280 x 1024 a band of sky shows below the HUD's top bar,
// blue with soft clouds, bluer high up than at the horizon. The console's
// postcard line lowers the
// camera until the horizon shows: the band above it is the day sky, light
// blue (blue above red and green), and higher up the sky is bluer still.
// In the start view the player's island reads as land with beaches: its
// shore tiles are sand, lighter than the grass inland and redder than green;
// the warehouse and the farm stand on models over twice a peasant hut's
// footprint, the warehouse over twice its height, and the warehouse's slate
// roof is larger than the hut's straw one, each measured at its own screen
// scale (a hut has no red tiles: those are the second level's),
// the wheat farm's field is yellow and the warehouse's flag shows the owner's
// blue; the market place is a paved square with red and white stalls,
// the guard tower rises in stone, lit or shaded, above the houses' height and
// the wall's tiles are stone.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "app/Console.h"
#include "app/MainControl.h"
#include "Game/GameEngine/GameEngine.h"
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

// The bundled map's default view at the screen size: below the HUD's
// top bar lies a band of sky above the horizon.
constexpr int32 kLargeWidth = 1280;
constexpr int32 kLargeHeight = 1024;
// The rows the HUD's top bar covers at that size, and the columns left of
// the menu buttons below it.
constexpr int32 kTopBar = 88;
constexpr int32 kBesideMenuButtons = 920;

CCamera* ActiveCamera()
{
    CRenderEngine* engine = g_MainControl->m_AL->GetEngine();
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    return cameras ? cameras->GetActiveCamera() : nullptr;
}

SMean PixelAt(const std::vector<uint8>& bytes, UINT width, int32 x, int32 y)
{
    const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
    return {bytes[i + 2], bytes[i + 1], bytes[i]};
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

// The median colour of the open sea near the player's island as the camera
// shows it: discovered tiles with no land within three tiles, projected onto
// the screen below the horizon row.
bool OpenSeaColour(const std::vector<uint8>& bytes, UINT width, int32 screenWidth, int32 screenHeight,
                   CCamera& camera, int32 horizonRow, SMean& sea, size_t& tiles)
{
    CGOPManager* world = CGOPManager::GetInstance();
    if (!world)
        return false;
    auto land = [&](int32 x, int32 z) { return world->GetTerrainHeightAtTile(POINT {x, z}) > 0; };
    std::vector<SMean> samples;
    for (int32 z = 4; z < 80; ++z)
        for (int32 x = 4; x < 90; ++x) {
            bool open = world->IsTileDiscovered(x, z);
            for (int32 dz = -3; open && dz <= 3; ++dz)
                for (int32 dx = -3; open && dx <= 3; ++dx)
                    open = !land(x + dx, z + dz);
            const float centre[3] = {float(x) + 0.5f, 0.0f, float(z) + 0.5f};
            int32 px = 0, py = 0;
            if (open && QuorTest::ProjectToPixel(camera, centre, UINT(screenWidth), UINT(screenHeight), px, py) &&
                py > horizonRow + 20)
                samples.push_back(PixelAt(bytes, width, px, py));
        }
    tiles = samples.size();
    if (samples.size() < 20)
        return false;
    sea = Median(samples);
    return true;
}

int32 SeeTheSkyAndTheSea(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    std::vector<uint8> bytes;
    UINT width = 0;
    if (const int32 failed = SeeTheStartView(program, commandLine, bytes, width))
        return failed;
    // Open sea near the player's island.
    CCamera* camera = ActiveCamera();
    int32 horizonRow = 0;
    SMean sea;
    size_t seaTiles = 0;
    if (!camera || !QuorTest::HorizonRow(*camera, kScreenWidth, kScreenHeight, horizonRow) ||
        !OpenSeaColour(bytes, width, kScreenWidth, kScreenHeight, *camera, horizonRow, sea, seaTiles))
        return Fail(6, "too few open sea tiles near the island on screen");
    std::fprintf(stderr, "sea %d %d %d of %zu tiles\n", sea.r, sea.g, sea.b, seaTiles);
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

int32 SeeTheDefaultViewsSkyAndSea(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    program.Frames().Run(10);
    std::vector<uint8> bytes;
    UINT width = 0, height = 0;
    if (!QuorTest::ReadBackBuffer(*g_MainControl->m_AL, bytes, width, height) || width != UINT(kLargeWidth) ||
        height != UINT(kLargeHeight))
        return Fail(5, "no back buffer of the screen's size");
    CCamera* camera = ActiveCamera();
    if (!camera)
        return Fail(6, "no camera");
    int32 horizon = 0;
    if (!QuorTest::HorizonRow(*camera, kLargeWidth, kLargeHeight, horizon) || horizon < kTopBar + 60)
        return Fail(7, "the default view has no band of sky below the HUD's top bar");
    // The band's top rows and its rows just above the horizon, left of the
    // menu buttons: their medians are the clear sky's colour (clouds and
    // the speed notice are fewer), bluer high up, paler towards the horizon.
    auto band = [&](int32 y0, int32 y1) {
        std::vector<SMean> samples;
        for (int32 y = y0; y < y1; ++y)
            for (int32 x = 0; x < kBesideMenuButtons; ++x)
                samples.push_back(PixelAt(bytes, width, x, y));
        return Median(samples);
    };
    const SMean high = band(kTopBar + 8, kTopBar + 28);
    const SMean low = band(horizon - 24, horizon - 4);
    int32 white = 0, clear = 0;
    for (int32 y = kTopBar + 4; y < horizon - 4; ++y)
        for (int32 x = 0; x < kBesideMenuButtons; ++x) {
            const SMean c = PixelAt(bytes, width, x, y);
            white += c.r >= 180 && c.g >= 195 && c.b >= 215;
            clear += c.b >= c.r + 55 && c.b >= c.g + 25;
        }
    SMean sea;
    size_t seaTiles = 0;
    const bool seaSeen = OpenSeaColour(bytes, width, kLargeWidth, kLargeHeight, *camera, horizon, sea, seaTiles);
    std::fprintf(stderr, "horizon row %d; sky high %d %d %d, low %d %d %d; %d cloud and %d clear pixels\n", horizon,
                 high.r, high.g, high.b, low.r, low.g, low.b, white, clear);
    std::fprintf(stderr, "sea %d %d %d of %zu tiles\n", sea.r, sea.g, sea.b, seaTiles);
    if (high.b < high.r + 30 || high.b < high.g + 15 || low.b < low.r + 30 || low.b < low.g + 15)
        return Fail(8, "the sky above the horizon is not blue");
    if (high.b - high.r < low.b - low.r + 6)
        return Fail(9, "the sky is no gradient: not bluer high up than at the horizon");
    if (white < 2000 || clear < 10000)
        return Fail(10, "the sky shows no clouds in clear blue");
    if (!seaSeen)
        return Fail(11, "too few open sea tiles near the island on screen");
    if (sea.b < sea.r + 30 || sea.b < sea.g + 15)
        return Fail(12, "the open sea is not blue");
    return 0;
}

// The player's island, North, in world tiles: its origin and size, its
// ground's height; the map's objects on it at their world places.
constexpr int32 kIslandX = 16, kIslandZ = 16, kIslandWidth = 48, kIslandDepth = 32;
constexpr float kGround = 1.5f;
constexpr float kWarehouse[2] = {40.5f, 41.5f};
constexpr float kHouse[2] = {42.0f, 29.0f};
constexpr float kFarm[2] = {42.5f, 36.5f};
constexpr float kMarket[2] = {38.5f, 26.5f};
constexpr float kTower[2] = {35.5f, 41.5f};
constexpr float kWalls[2] = {38.0f, 41.0f};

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

// The camera's screen scale at a world point: pixels per world unit across
// the view there. A count of pixels divided by its square is an area in
// world terms, so that near and far buildings compare fairly under
// perspective.
float PixelsPerUnit(CCamera& camera, float x, float y, float z)
{
    const float* direction = camera.GetDirection();
    const float flat = std::hypot(direction[0], direction[2]);
    if (!(flat > 0.0f))
        return 0.0f;
    const D3DXMATRIX& m = camera.GetViewProjection();
    // The screen column of a point at that height, unrounded.
    auto column = [&](float px, float pz, float& out) {
        const float cx = px * m._11 + y * m._21 + pz * m._31 + m._41;
        const float cw = px * m._14 + y * m._24 + pz * m._34 + m._44;
        if (!(cw > 0.0f))
            return false;
        out = (cx / cw * 0.5f + 0.5f) * float(kScreenWidth);
        return true;
    };
    // Half a unit either way along the screen's horizontal.
    const float side[2] = {-direction[2] / flat * 0.5f, direction[0] / flat * 0.5f};
    float left = 0.0f, right = 0.0f;
    if (!column(x - side[0], z - side[1], left) || !column(x + side[0], z + side[1], right))
        return 0.0f;
    return std::fabs(right - left);
}

// The same at a building's ground point, HEIGHT above the island's ground.
float PixelsPerUnit(CCamera& camera, const float (&at)[2], float height)
{
    return PixelsPerUnit(camera, at[0], kGround + height, at[1]);
}

// A map object's model bounds in the world: the footprint's two sides (the
// longer first) and the height, from its variation's bounding box at the
// object's scale.
struct SBounds {
    float m_Long = 0.0f, m_Short = 0.0f, m_Height = 0.0f;
    float Footprint() const { return m_Long * m_Short; }
};

// The bounds of the object of the handle registry standing nearest to the
// ground point, within a tile of it; false without one.
bool BoundsAt(const float (&at)[2], SBounds& bounds)
{
    CGOPManager* world = CGOPManager::GetInstance();
    CBaseObjectManager* handles = world ? world->GetRegistry(CGOPManager::REGISTRY_HANDLE) : nullptr;
    if (!handles)
        return false;
    const CBaseObject* nearest = nullptr;
    float best = 1.0f;
    for (CBaseObject* object : handles->GetObjectList()) {
        const D3DXVECTOR3 p = object->GetRenderPosition();
        const float d = std::hypot(p.x - at[0], p.z - at[1]);
        if (object->GetVariationRecord() && d < best)
            best = d, nearest = object;
    }
    if (!nearest)
        return false;
    float extents[3];
    nearest->GetVariationRecord()->GetBoundingBox().m_Extents.ToFloat(extents);
    const float scale = nearest->GetScale();
    bounds.m_Long = 2.0f * scale * std::max(extents[0], extents[2]);
    bounds.m_Short = 2.0f * scale * std::min(extents[0], extents[2]);
    bounds.m_Height = 2.0f * scale * extents[1];
    return bounds.m_Short > 0.0f;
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
    // Grey stone lit or in shadow: the low camera sees the tower's shaded side.
    auto anyStone = [](const SMean& c) {
        return c.r >= 30 && c.r <= 190 && std::abs(c.r - c.g) <= 12 && std::abs(c.g - c.b) <= 12;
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
    const int32 towerLow = CountInBox(bytes, width, *camera, kTower, 0.8f, 0.8f, 0.0f, 1.2f, anyStone);
    const int32 towerHigh = CountInBox(bytes, width, *camera, kTower, 0.8f, 0.8f, 1.6f, 2.6f, anyStone);
    const int32 walls = CountInBox(bytes, width, *camera, kWalls, 1.0f, 2.0f, 0.0f, 1.2f, stone);
    // Sizes in world terms: each count over the square of the screen scale
    // at its building. The tower's stone is measured at the scale of the
    // point the camera looks at, which a view without perspective shows
    // everywhere.
    const float warehouseScale = PixelsPerUnit(*camera, kWarehouse, 1.1f);
    const float hutScale = PixelsPerUnit(*camera, kHouse, 0.75f);
    const float* target = camera->GetTarget();
    const float lookAtScale = PixelsPerUnit(*camera, target[0], kGround + 1.0f, target[2]);
    const float towerScale = PixelsPerUnit(*camera, kTower, 1.3f);
    if (!(warehouseScale > 0.0f && hutScale > 0.0f && lookAtScale > 0.0f && towerScale > 0.0f))
        return Fail(17, "the buildings are not in front of the camera");
    const float warehouseArea = float(warehouseRoof) / (warehouseScale * warehouseScale);
    const float hutArea = float(hutStraw) / (hutScale * hutScale);
    const float towerAtLookAt = (lookAtScale * lookAtScale) / (towerScale * towerScale);
    const float towerLowSeen = float(towerLow) * towerAtLookAt;
    const float towerHighSeen = float(towerHigh) * towerAtLookAt;
    SBounds warehouseBounds, hutBounds, farmBounds;
    if (!BoundsAt(kWarehouse, warehouseBounds) || !BoundsAt(kHouse, hutBounds) || !BoundsAt(kFarm, farmBounds))
        return Fail(18, "no warehouse, hut or farm with a model at its place");
    std::fprintf(stderr, "bounds: warehouse %.2f x %.2f x %.2f, hut %.2f x %.2f x %.2f, farm %.2f x %.2f x %.2f\n",
                 warehouseBounds.m_Long, warehouseBounds.m_Short, warehouseBounds.m_Height, hutBounds.m_Long,
                 hutBounds.m_Short, hutBounds.m_Height, farmBounds.m_Long, farmBounds.m_Short, farmBounds.m_Height);
    std::fprintf(stderr, "warehouse roof %d, hut straw %d and red %d, field %d, flag %d pixels\n", warehouseRoof,
                 hutStraw, houseRoof, field, flag);
    std::fprintf(stderr, "pixels per unit: warehouse %.2f, hut %.2f, tower %.2f, look-at %.2f; "
                 "roof areas %.2f and %.2f\n", warehouseScale, hutScale, towerScale, lookAtScale, warehouseArea,
                 hutArea);
    std::fprintf(stderr, "market awnings %d, canvas %d, paving %d; tower low %d (%.0f), high %d (%.0f); walls %d\n",
                 awnings, canvas, marketStone, towerLow, towerLowSeen, towerHigh, towerHighSeen, walls);
    if (hutStraw < 8 || houseRoof > 3)
        return Fail(10, "the peasant's hut shows no straw roof, or the red tiles of a higher level");
    // The kinds differ in size in world terms: the models the game places
    // (the warehouse's and the farm's footprint over twice the hut's, the
    // warehouse over twice its height), and the roofs drawn on them (the
    // slate's seen area a quarter over the straw's).
    if (warehouseBounds.Footprint() < 2.0f * hutBounds.Footprint() ||
        warehouseBounds.m_Height < 2.0f * hutBounds.m_Height || farmBounds.Footprint() < 2.0f * hutBounds.Footprint())
        return Fail(11, "the warehouse and the farm are not far larger than a hut");
    if (warehouseArea < 1.25f * hutArea)
        return Fail(11, "the warehouse's slate roof is not larger than a hut's roof");
    if (field < 10)
        return Fail(12, "the wheat farm shows no yellow field");
    if (flag < 3)
        return Fail(13, "the warehouse's flag does not show the owner's blue");
    if (awnings < 15 || canvas < 15 || marketStone < 60)
        return Fail(14, "the market place shows no paved square with red and white stalls");
    if (towerLowSeen < 60.0f || towerHighSeen < 30.0f)
        return Fail(15, "the guard tower does not rise in stone above the houses' height");
    if (walls < 150)
        return Fail(16, "the wall's tiles show no stone");
    return 0;
}

using SkyAndSeaPixelsPathTest = CProgramStartOnDevice<CProgramStartOnScreen<kScreenWidth, kScreenHeight>>;
// The view a player sees first, shadows included as the default settings draw them.
class DefaultViewPixelsPathTest : public CProgramStartOnDevice<CProgramStartOnScreen<kLargeWidth, kLargeHeight>>
{
protected:
    DefaultViewPixelsPathTest() { m_DrawShadows = true; }
};

} // namespace

TEST_P(SkyAndSeaPixelsPathTest, TheStartViewShowsABlueSeaAndThePostcardViewABlueSky)
{
    ExpectBundledMapRunEndsWell(SeeTheSkyAndTheSea, 120);
}

TEST_P(SkyAndSeaPixelsPathTest, TheStartViewShowsSandyBeachesTheBuildingKindsAndTheOwnersFlag)
{
    ExpectBundledMapRunEndsWell(SeeTheIslandsKinds, 120);
}

TEST_P(DefaultViewPixelsPathTest, TheDefaultViewShowsABandOfSkyWithCloudsAboveTheHorizonAndABlueSea)
{
    ExpectBundledMapRunEndsWell(SeeTheDefaultViewsSkyAndSea, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, SkyAndSeaPixelsPathTest, kStartDevices, StartDeviceName);
INSTANTIATE_TEST_SUITE_P(Devices, DefaultViewPixelsPathTest, kStartDevices, StartDeviceName);
