// The bundled map's warehouse flags through the program's frame loop with
// the engine's worker threads: once the loads are done the warehouses'
// flags share at most three simulations; with the camera on the North
// island's warehouse the cloth renderer steps the flag on the workers, so
// its position stream changes between two frames 100 ms apart while the
// pinned column stays at the pole and no particle comes inside the pole's
// cylinder; the flag is in the back buffer (the frame with the cloth's draw
// step differs from the frame without it in the flag's colour, the owner's
// blue), and a paused frame draws it without changing its stream.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramStartFixture.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "Components2/GOP/PropertyMesh.h"
#include "engine/services/JobScheduler.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "platform/Clock.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/cloth/ClothRenderer.h"
#include "render/cloth/ClothSimulation.h"
#include "render/collision/CollisionPrimitives.h"
#include "render/config/ClothConfig.h"
#include "render/config/CollisionConfig.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/resources/Buffer.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

class CWarehouseFlagApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

RENDERENGINE::CObject* RenderObjectOf(CALImplementation& layer, CBaseObject* object)
{
    const auto* mesh = object ? dynamic_cast<const CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    CALObjectPoolManager* pools = layer.GetObjectPoolManager();
    if (!mesh || !pools || mesh->IsInterpolated() || mesh->GetRenderObjectID() == -1)
        return nullptr;
    const int32 id = pools->GetRenderID(mesh->GetRenderObjectID());
    auto* entry = id > 0 ? static_cast<RENDERENGINE::CBaseObject*>(layer.GetObjectOfKind(id, 0)) : nullptr;
    return entry && !entry->m_pGroup ? static_cast<RENDERENGINE::CObject*>(entry) : nullptr;
}

CClothRenderObject* FlagOf(RENDERENGINE::CObject* object)
{
    auto* node = object && object->m_pConfig ? dynamic_cast<CClothConfig*>(object->m_pConfig->GetChild(0, CONFIG_CLOTH))
                                             : nullptr;
    return node ? node->GetRenderObject() : nullptr;
}

std::vector<uint8> StreamOf(CClothSimulation* simulation)
{
    std::vector<uint8> bytes;
    if (simulation && simulation->PositionStream)
        ReadBufferContent(static_cast<IDirect3DVertexBuffer9*>(simulation->PositionStream->GetNativeResource()), bytes);
    return bytes;
}

// The simulation's particles in world space through the object's matrix.
std::vector<D3DXVECTOR3> WorldParticles(const CClothSimulation& simulation, const D3DXMATRIX& world)
{
    std::vector<D3DXVECTOR3> points;
    for (size_t p = 0; p + 3 < simulation.Positions.size(); p += 4) {
        const D3DXVECTOR3 local(simulation.Positions[p], simulation.Positions[p + 1], simulation.Positions[p + 2]);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &local, &world);
        points.push_back(out);
    }
    return points;
}

// The child's run: 0 when every check held, else the code of the first that failed.
int32 RunWarehouseFlag(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CWarehouseFlagApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* cloths = engine ? dynamic_cast<CClothManager*>(engine->GetManager(MANAGER_CLOTH)) : nullptr;
    auto* renderer = engine ? dynamic_cast<CClothRenderer*>(engine->GetRenderer(RENDERER_CLOTH)) : nullptr;
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!cloths || !renderer || !camera || !engine->m_pJobScheduler || !engine->m_pJobScheduler->IsStarted())
        return 4;
    bool aimed = false;
    float eye[3] = {};
    float target[3] = {};
    auto frames = [&](int32 count, int32 milliseconds) {
        for (int32 frame = 0; frame < count; ++frame) {
            if (aimed) {
                camera->SetEyeAndTarget(eye, target, 0);
                camera->CommitCamera();
            }
            clock.Advance(milliseconds);
            app.RunFrame();
        }
    };
    const auto holdGame = &CProgramFrames::HoldGame;
    CGameEngine* game = nullptr;
    layer.ResetPendingResourceCount(-1);
    int32 pending = -1;
    for (int32 frame = 0; frame < 600 && (!game || game->GetGameTime() < 1000 || pending != 0); ++frame) {
        frames(1, CMainControl::kTickLength);
        game = QuorTest::RunningGame();
        pending = layer.RequestPendingResourceCount();
    }
    if (!game || pending != 0 || cloths->GetPendingCount() != 0)
        return 5;
    holdGame();

    // Every warehouse flies a flag (and so do the towers, from a cloth of
    // their own); the flags of one cloth share at most three simulations.
    CWorldManager* world = game->GetWorldManager();
    std::map<const CClothConfigData*, std::set<CClothSimulation*>> simulations;
    std::map<const CClothConfigData*, uint32> flagsOf;
    uint32 flags = 0;
    for (CBaseObject* object : AllObjects(*world)) {
        RENDERENGINE::CObject* shown = RenderObjectOf(layer, object);
        if (CClothRenderObject* flag = FlagOf(shown)) {
            ++flags;
            if (!flag->Simulation || !(flag->Simulation->Flags & CClothSimulation::kInitialised))
                return 6;
            const CClothConfigData* cloth =
                dynamic_cast<CClothConfig*>(shown->m_pConfig->GetChild(0, CONFIG_CLOTH))->GetDescription();
            simulations[cloth].insert(flag->Simulation);
            ++flagsOf[cloth];
        }
    }
    for (const auto& [cloth, shared] : simulations) {
        std::fprintf(stderr, "%u flags, %zu simulations\n", flagsOf[cloth], shared.size());
        if (shared.empty() || shared.size() > CClothManager::kSharedSimulationLimit)
            return 7;
    }
    if (flags < 2)
        return 7;

    CIsland* island = world->GetIsland(1);
    CBaseObject* warehouse = island ? world->FindObject(island->GetWarehouseHID(0)) : nullptr;
    RENDERENGINE::CObject* shown = RenderObjectOf(layer, warehouse);
    CClothRenderObject* flag = FlagOf(shown);
    auto* pole = shown && shown->m_pConfig ? dynamic_cast<CCollisionConfig*>(shown->m_pConfig->GetChild(0, CONFIG_COLLISION))
                                           : nullptr;
    auto* cylinder = pole ? dynamic_cast<CCollisionCylinder*>(pole->m_pPrimitive) : nullptr;
    if (!flag || !flag->Simulation || !cylinder)
        return 8;
    CClothSimulation* simulation = flag->Simulation;
    const float* base = cylinder->Transform.m_Position;
    // Looking down on the pole's top from the side, the flag below the camera.
    eye[0] = base[0] - 4.0f;
    eye[1] = base[1] + 7.0f;
    eye[2] = base[2] - 4.0f;
    target[0] = base[0] + 0.6f;
    target[1] = base[1] + 2.8f;
    target[2] = base[2];
    aimed = true;
    frames(3, CMainControl::kTickLength);
    holdGame();
    if (engine->m_FrameTime <= 0)
        return 9;
    if (std::find(renderer->GetSimulations().begin(), renderer->GetSimulations().end(), simulation) ==
            renderer->GetSimulations().end() ||
        renderer->GetSimulationQueue() == 0)
        return 10;

    // Two frames 100 ms apart: the stream moves, the pinned column stays.
    bool moved = false;
    for (int32 attempt = 0; attempt < 8 && !moved; ++attempt) {
        renderer->WaitForSimulations();
        const std::vector<uint8> before = StreamOf(simulation);
        const std::vector<D3DXVECTOR3> early = WorldParticles(*simulation, flag->GetWorld());
        frames(1, 100);
        holdGame();
        renderer->WaitForSimulations();
        const std::vector<uint8> after = StreamOf(simulation);
        const std::vector<D3DXVECTOR3> late = WorldParticles(*simulation, flag->GetWorld());
        if (before.empty() || after.empty())
            return 11;
        if (before.size() != after.size() || early.size() != late.size())
            continue;
        moved = before != after;
        const CClothMeshData* level = simulation->CurrentLevel();
        if (!level || level->PinnedParticles.empty())
            return 12;
        for (auto pinned : level->PinnedParticles) {
            const size_t p = size_t(pinned);
            if (p >= late.size())
                return 13;
            const float dx = late[p].x - base[0];
            const float dz = late[p].z - base[2];
            const float from = std::sqrt(dx * dx + dz * dz);
            const D3DXVECTOR3 shift = late[p] - early[p];
            const float moves = D3DXVec3Length(&shift);
            // The column hangs just outside the pole, beside its axis.
            if (moves > 1e-4f || from < cylinder->m_Radius || from > 0.2f) {
                std::fprintf(stderr, "pinned particle %zu %g from the axis, moved %g\n", p, double(from), double(moves));
                return 14;
            }
        }
        for (const D3DXVECTOR3& point : late) {
            const float dx = point.x - base[0];
            const float dz = point.z - base[2];
            const bool alongside = std::fabs(point.y - base[1]) <= cylinder->m_Length / 2.0f;
            if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) ||
                (alongside && std::sqrt(dx * dx + dz * dz) < cylinder->m_Radius - 1e-4f))
                return 15;
        }
    }
    if (!moved)
        return 16;

    // Paused frames (no time passes): with and without the cloth's draw step.
    int32 step = -1;
    for (size_t i = 0; i < engine->m_DrawOrder.size(); ++i)
        if (engine->m_DrawOrder[i].m_Renderer == RENDERER_CLOTH)
            step = int32(i);
    if (step < 0)
        return 17;
    renderer->WaitForSimulations();
    const std::vector<uint8> stream = StreamOf(simulation);
    engine->DisableDrawStep(step);
    frames(2, 0);
    std::vector<uint8> without;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadBackBuffer(layer, without, width, height))
        return 18;
    engine->EnableDrawStep(step);
    frames(1, 0);
    std::vector<uint8> with;
    if (!QuorTest::ReadBackBuffer(layer, with, width, height) || with.size() != without.size())
        return 19;
    if (engine->m_FrameTime != 0) {
        std::fprintf(stderr, "the paused frame's time step %d\n", engine->m_FrameTime);
        return 20;
    }
    renderer->WaitForSimulations();
    if (StreamOf(simulation) != stream)
        return 21;
    int32 changed = 0;
    int32 blue = 0;
    for (size_t i = 0; i + 3 < with.size(); i += 4)
        if (with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2]) {
            ++changed;
            // B, G, R: the flag's white cloth takes its owner's colour, the
            // player's blue.
            blue += with[i] > with[i + 1] && with[i] > with[i + 2] ? 1 : 0;
        }
    std::fprintf(stderr, "%d pixels of the flag, %d of them blue\n", changed, blue);
    if (changed < 10 || blue * 10 < changed * 9)
        return 22;
    app.ShutDownSequence();
    return 0;
}

using WarehouseFlagPathTest = CProgramStartFixture;

TEST_F(WarehouseFlagPathTest, TheWarehousesFlagsShareSimulationsMoveOnTheWorkersAndAreDrawn)
{
    ExpectBundledMapRunEndsWell(RunWarehouseFlag, 90);
}

} // namespace
