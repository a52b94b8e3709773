// The bundled map's overlays on the terrain through the program's start
// path: the North island's street spline arrives from the island file on the
// render side and bends the terrain's normals beside the street only, and
// the selected warehouse's border line is traced on the render side's
// workers and drawn in the style of the data set's balancing values.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramStartFixture.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "al/ALSelectionMarkers.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "platform/Clock.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/BorderLineManager.h"
#include "render/overlays/BorderLineObject.h"
#include "render/overlays/BorderLineRenderer.h"
#include "render/terrain/TerrainChunk.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

class CBorderLineApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

constexpr int32 kNorth = 1;
constexpr int32 kSize = 64;
constexpr float kNarrowFieldOfView = 0.36f;
// The North island lies at (16, 16); its village street runs along the
// island's z = 14.5 from x = 18.5 to 30.5, and the data set's spline over it
// reaches three tiles to either side.
constexpr float kStreetZ = 16.0f + 14.5f;
constexpr float kStreetX0 = 16.0f + 18.5f;
constexpr float kStreetX1 = 16.0f + 30.5f;

void HoldTheGameJob()
{
    if (CProcessGameJob* job = g_MainControl->m_GameJob; job != nullptr && !job->IsParked())
        job->WaitDone();
}

uint32 FloatBits(float value)
{
    uint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The shading normal of the terrain's vertex at a whole world tile, (0, 0,
// 0) where the terrain has none there.
D3DXVECTOR3 VertexNormal(const CTerrainData& data, int32 x, int32 z)
{
    const int32 gx = x + data.borderTiles;
    const int32 gz = z + data.borderTiles;
    const TerrainChunk* chunk = gx >= 0 && gz >= 0 ? data.chunks.At(gx / 16, gz / 16) : nullptr;
    if (!chunk || !chunk->HasMesh())
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // Vertices a tile apart at the finest resolution, fewer at coarser ones.
    const int32 step = 16 / (chunk->vertexCount - 1);
    if (gx % 16 % step != 0 || gz % 16 % step != 0)
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    const float* n = chunk->Vertex(gx % 16 / step, gz % 16 / step).normal;
    return D3DXVECTOR3(n[0], n[1], n[2]);
}

// The street's spline on the render side and the normals it bends: 0 when
// all holds.
int32 CheckTheStreetSpline(CTerrainManager& terrain)
{
    const std::vector<CTerrainSpline*>& splines = terrain.GetSplineList().GetSplines();
    if (splines.size() != 1 || splines[0]->m_Points.size() != 2)
        return 20;
    // The island file's points in world tiles, with the reach and the
    // height over the reach the grid clipper sends.
    const BEND_POINT& first = splines[0]->m_Points[0];
    const BEND_POINT& last = splines[0]->m_Points[1];
    if (first.x != kStreetX0 || first.z != kStreetZ || last.x != kStreetX1 || last.z != kStreetZ ||
        first.radius1 != 3.0f || first.radius2 != 3.0f || first.strength1 != 0.5f || first.strength2 != 0.5f)
        return 21;
    const CTerrainData* data = terrain.GetTerrainData();
    if (!data)
        return 22;
    // Beside the street the shading normals lean away from it, most halfway
    // out to the reach (a tile and a half); beyond the reach the island's
    // flat ground points up. The street's middle line lies half a tile
    // between two rows of vertices.
    const int32 streetZ = static_cast<int32>(kStreetZ);
    for (int32 x : {36, 40, 45}) {
        const D3DXVECTOR3 north = VertexNormal(*data, x, streetZ + 2);
        const D3DXVECTOR3 south = VertexNormal(*data, x, streetZ - 1);
        std::fprintf(stderr, "normals beside the street at x %d: (%g, %g, %g) and (%g, %g, %g)\n", x, north.x, north.y,
                     north.z, south.x, south.y, south.z);
        if (!(north.z > 0.4f) || !(south.z < -0.4f) || std::fabs(north.x) > 1e-3f || std::fabs(south.x) > 1e-3f)
            return 23;
        for (int32 z : {streetZ + 5, streetZ - 4}) {
            const D3DXVECTOR3 beyond = VertexNormal(*data, x, z);
            if (std::fabs(beyond.y - 1.0f) > 1e-5f) {
                std::fprintf(stderr, "beyond the reach at (%d, %d): (%g, %g, %g)\n", x, z, beyond.x, beyond.y,
                             beyond.z);
                return 24;
            }
        }
    }
    return 0;
}

// The player's colour (0, 0.5, 1) at full strength: no red, much blue.
bool IsLineColoured(const uint8* pixel)
{
    return pixel[2] < 40 && pixel[0] > 200 && pixel[1] > 80;
}

// The child's run: 0 when every check held, else the code of the first that failed.
int32 RunBorderLinesAndSplines(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CBorderLineApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* terrain = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    auto* lines = engine ? dynamic_cast<CBorderLineManager*>(engine->GetManager(MANAGER_BORDERLINE)) : nullptr;
    auto* renderer = engine ? dynamic_cast<CBorderLineRenderer*>(engine->GetRenderer(RENDERER_BORDERLINE)) : nullptr;
    CALSelectionMarkers* markers = layer.GetSelectionMarkers();
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!terrain || !lines || !renderer || !markers || !camera)
        return 4;
    auto tick = [&] {
        clock.Advance(CMainControl::kTickLength);
        app.RunFrame();
    };
    CGameEngine* game = nullptr;
    layer.ResetPendingResourceCount(-1);
    int32 pending = -1;
    for (int32 frame = 0; frame < 600 && (!game || game->GetGameTime() < 1000 || pending != 0); ++frame) {
        tick();
        game = QuorTest::RunningGame();
        pending = layer.RequestPendingResourceCount();
    }
    if (!game || pending != 0)
        return 5;
    HoldTheGameJob();
    if (const int32 failed = CheckTheStreetSpline(*terrain); failed != 0)
        return failed;

    // The local player's warehouse on the North island, seen straight down.
    CWorldManager* world = game->GetWorldManager();
    CIsland* island = world ? world->GetIsland(kNorth) : nullptr;
    auto* warehouse = island ? dynamic_cast<CHandle*>(world->FindObject(island->GetWarehouseHID(0))) : nullptr;
    auto* mesh = warehouse ? dynamic_cast<CPropertyMesh*>(warehouse->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    if (!mesh || warehouse->m_PlayerID != game->m_CurPlayerID)
        return 6;
    const float centre[2] = {static_cast<float>(warehouse->m_Position.m_x) / 4096.0f,
                             static_cast<float>(warehouse->m_Position.m_z) / 4096.0f};
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float target[3] = {centre[0], 1.5f, centre[1]};
    const float eye[3] = {centre[0], 1.5f + 30.0f, centre[1]};
    // Through a narrow field of view, nearly a parallel projection: the
    // outline spans most of the frame and the buildings beside it hide no
    // more of the ground than they stand on (the game's own view is wide).
    camera->SetFieldOfView(kNarrowFieldOfView, 0);
    auto look = [&] {
        camera->SetUpEyeAndTarget(up, 0.0f, eye, target, 0);
        camera->CommitCamera();
    };
    for (int32 frame = 0; frame < 3; ++frame) {
        HoldTheGameJob();
        look();
        tick();
    }
    std::vector<uint8> bare;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadBackBuffer(layer, bare, width, height) || width != kSize || height != kSize)
        return 7;

    // Selected through the game; its border in the player's style, a circle
    // of four tiles about it, handed in every tick as the game would.
    HoldTheGameJob();
    world->SelectByHID(warehouse->m_ID);
    if (!warehouse->IsSelected())
        return 8;
    const uint32 key = static_cast<uint32>(warehouse->m_PlayerID);
    // The style words are the border object's colour (0, 0.5, 1, 1) and its flags.
    markers->AddStyle(key, static_cast<int32>(FloatBits(0.0f)), 0.5f, static_cast<int32>(FloatBits(1.0f)),
                      static_cast<int32>(FloatBits(1.0f)), 0);
    const CBorderLineRenderObject* line = nullptr;
    for (int32 frame = 0; frame < 20 && !line; ++frame) {
        HoldTheGameJob();
        markers->AddObject(key, *mesh->GetRenderParameters(), 4 << 12, true);
        look();
        tick();
        if (lines->GetLiveObjects() == 1 && !(*lines->GetLiveSet().begin())->GetSegments().empty())
            line = *lines->GetLiveSet().begin();
    }
    if (!line)
        return 9;
    // Within two frames of the selection the line is traced about the
    // warehouse, on the ground (the island's 1.5, the sea's floor at 0 where
    // the circle reaches over the shore).
    std::fprintf(stderr, "%zu segments about (%g, %g)\n", line->GetSegments().size(), centre[0], centre[1]);
    if (line->GetSegments().size() < 20)
        return 10;
    for (const VOLUMELINE_SEGMENT& segment : line->GetSegments()) {
        const float distance = std::hypot(segment.m_Start[0] - centre[0], segment.m_Start[2] - centre[1]);
        if (std::fabs(distance - 4.0f) > 0.05f || segment.m_Start[1] < 0.0f || segment.m_Start[1] > 1.5f + 1e-3f)
            return 11;
    }
    // The data set's circle style: twice the base width, its texture loaded.
    const BORDERLINE_STYLE& style = renderer->GetCircleStyle();
    if (style.m_WidthFactor != 2.0f || style.m_TextureName != "data/graphics/effects/borderline/borderline_circle.png" ||
        !style.m_Texture)
        return 12;

    // The items of a tick are drawn in the frames after it.
    HoldTheGameJob();
    markers->AddObject(key, *mesh->GetRenderParameters(), 4 << 12, true);
    look();
    tick();
    std::vector<uint8> shown;
    if (!QuorTest::ReadBackBuffer(layer, shown, width, height) || width != kSize || height != kSize)
        return 13;
    int32 seen = 0;
    int32 coloured = 0;
    for (const VOLUMELINE_SEGMENT& segment : line->GetSegments()) {
        const float middle[3] = {(segment.m_Start[0] + segment.m_End[0]) * 0.5f,
                                 (segment.m_Start[1] + segment.m_End[1]) * 0.5f,
                                 (segment.m_Start[2] + segment.m_End[2]) * 0.5f};
        float screen[3];
        camera->ProjectToScreen(middle, kSize, kSize, screen);
        const int32 x = static_cast<int32>(screen[0]);
        const int32 y = static_cast<int32>(screen[1]);
        if (x < 1 || y < 1 || x > kSize - 2 || y > kSize - 2)
            continue;
        ++seen;
        bool found = false;
        for (int32 dy = -1; dy <= 1 && !found; ++dy)
            for (int32 dx = -1; dx <= 1 && !found; ++dx) {
                const size_t at = (static_cast<size_t>(y + dy) * kSize + static_cast<size_t>(x + dx)) * 4;
                found = IsLineColoured(&shown[at]) && !IsLineColoured(&bare[at]);
            }
        coloured += found ? 1 : 0;
    }
    std::fprintf(stderr, "%d of %d points of the outline in view show the line\n", coloured, seen);
    // A line of a pixel or two: a few points fall between its pixels.
    if (seen < 20 || coloured * 10 < seen * 8)
        return 14;
    app.ShutDownSequence();
    return 0;
}

} // namespace

using BorderLinePathTest = CProgramStartOnDevice<>;

TEST_P(BorderLinePathTest, TheStreetSplineBendsTheNormalsAndTheSelectedWarehousesBorderLineIsDrawn)
{
    ExpectBundledMapRunEndsWell(RunBorderLinesAndSplines, 60);
}

INSTANTIATE_TEST_SUITE_P(Devices, BorderLinePathTest, kStartDevices, StartDeviceName);
