// The bundled map's warehouses through the program's start path: each
// warehouse's render object holds its flag pole's cylinder from the
// collision manager, placed on every update, and its flag's cloth mesh from
// the cloth manager, whose finer levels the engine's resource processor
// builds; the pole's debug switch puts the cylinder into the frame's debug
// shapes; and the cylinder goes back to its pool after the frame that
// removes the warehouse.

#include "AppTestSupport.h"
#include "ProgramStartFixture.h"

#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/Registry.h"
#include "Components2/GOP/PropertyMesh.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResFile.h"
#include "engine/services/MemoryLog.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "render/cloth/ClothManager.h"
#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/cloth/ClothRenderer.h"
#include "render/cloth/ClothSimulation.h"
#include "render/collision/CollisionManager.h"
#include "render/config/Camera.h"
#include "render/config/ClothConfig.h"
#include "render/config/CollisionConfig.h"
#include "render/config/RootConfig.h"
#include "render/core/EngineSettings.h"
#include "render/core/MessageQueue.h"
#include "render/core/RenderCommands.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/environment/CameraManager.h"
#include "render/overlays/DebugManager.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

class CFlagPoleApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// The render id of a world object's own (not pooled) mesh, 0 without one.
int32 RenderIdOfMesh(CALImplementation& layer, CBaseObject* object)
{
    const auto* mesh = object ? dynamic_cast<const CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    CALObjectPoolManager* pools = layer.GetObjectPoolManager();
    if (!mesh || !pools || mesh->IsInterpolated() || mesh->GetRenderObjectID() == -1)
        return 0;
    return pools->GetRenderID(mesh->GetRenderObjectID());
}

RENDERENGINE::CObject* RenderObjectOfMesh(CALImplementation& layer, CBaseObject* object)
{
    const int32 id = RenderIdOfMesh(layer, object);
    auto* entry = id > 0 ? static_cast<RENDERENGINE::CBaseObject*>(layer.GetObjectOfKind(id, 0)) : nullptr;
    return entry && !entry->m_pGroup ? static_cast<RENDERENGINE::CObject*>(entry) : nullptr;
}

CCollisionConfig* PoleOf(RENDERENGINE::CObject* object)
{
    return object && object->m_pConfig ? dynamic_cast<CCollisionConfig*>(object->m_pConfig->GetChild(0, CONFIG_COLLISION))
                                       : nullptr;
}

uint32 CylindersInUse(CCollisionManager& collision)
{
    CFreeingObjectPool<CCollisionCylinder>& pool = collision.Cylinders();
    return pool.GetBlockCount() * pool.GetItemsPerBlock() - pool.GetFreeCount();
}

// The child's run: 0 when every check held, else the code of the first that failed.
int32 RunFlagPoles(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CFlagPoleApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* collision = engine ? dynamic_cast<CCollisionManager*>(engine->GetManager(MANAGER_COLLISION)) : nullptr;
    auto* debug = engine ? dynamic_cast<CDebugManager*>(engine->GetManager(MANAGER_DEBUG)) : nullptr;
    if (!collision || !debug)
        return 4;
    auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(CMainControl::kTickLength);
            app.RunFrame();
        }
    };
    CGameEngine* game = nullptr;
    layer.ResetPendingResourceCount(-1);
    int32 pending = -1;
    for (int32 frame = 0; frame < 600 && (!game || game->GetGameTime() < 1000 || pending != 0); ++frame) {
        frames(1);
        game = QuorTest::RunningGame();
        pending = layer.RequestPendingResourceCount();
    }
    if (!game || pending != 0)
        return 5;
    const auto holdGame = &CProgramFrames::HoldGame;
    holdGame();
    CWorldManager* world = game->GetWorldManager();
    CIsland* island = world ? world->GetIsland(1) : nullptr;
    CBaseObject* warehouse = island ? world->FindObject(island->GetWarehouseHID(0)) : nullptr;
    RENDERENGINE::CObject* shown = RenderObjectOfMesh(layer, warehouse);
    if (!shown)
        return 6;

    // One cylinder per render object of a warehouse, each its node's, with the file's length and radius.
    uint32 poles = 0;
    for (CBaseObject* object : AllObjects(*world)) {
        CCollisionConfig* node = PoleOf(RenderObjectOfMesh(layer, object));
        if (!node)
            continue;
        ++poles;
        auto* cylinder = dynamic_cast<CCollisionCylinder*>(node->m_pPrimitive);
        if (!cylinder || cylinder->m_pOwner != node || cylinder->m_Length != 7.0f || cylinder->m_Radius != 0.05f) {
            std::fprintf(stderr, "object %d: the pole's cylinder is missing or not the file's\n", object->m_ID);
            return 7;
        }
    }
    std::fprintf(stderr, "%u warehouse poles, %u cylinders handed out\n", poles, CylindersInUse(*collision));
    if (poles < 2 || CylindersInUse(*collision) != poles || !collision->PendingReleases().empty())
        return 8;

    // Every warehouse's cloth node asked the cloth manager for its flag's
    // mesh: one mesh, read once, with its levels built up to the finest one
    // that the camera's distance to a flag in view asks for (none beyond it).
    auto* cloths = engine ? dynamic_cast<CClothManager*>(engine->GetManager(MANAGER_CLOTH)) : nullptr;
    auto* flagNode = shown->m_pConfig ? dynamic_cast<CClothConfig*>(shown->m_pConfig->GetChild(0, CONFIG_CLOTH)) : nullptr;
    if (!cloths || !flagNode || !flagNode->GetDescription() ||
        flagNode->GetDescription()->m_CollisionIndex != (std::vector<int32> {0, 1, 2, 3}))
        return 16;
    // Beside the pole the warehouse's ground plane, its core sphere and its
    // house box, each its node's primitive of its own kind.
    const CRootConfig* root = dynamic_cast<const CRootConfig*>(shown->m_pConfig);
    const int32 kinds[4] = {kCollisionCylinder, kCollisionPlane, kCollisionSphere, kCollisionBox};
    if (!root || root->GetChildCount(CONFIG_COLLISION) != 4)
        return 21;
    for (uint32 k = 0; k < 4; ++k) {
        const auto* node = dynamic_cast<const CCollisionConfig*>(root->GetChild(k, CONFIG_COLLISION));
        if (!node || !node->m_pPrimitive || node->m_pPrimitive->GetType() != kinds[k] ||
            node->m_pPrimitive->m_pOwner != node)
            return 22;
    }
    if (auto* box = dynamic_cast<const CCollisionBox*>(
            dynamic_cast<const CCollisionConfig*>(root->GetChild(3, CONFIG_COLLISION))->m_pPrimitive);
        !box || box->m_HalfExtents[1] != 2.5f)
        return 23;
    const auto cached = cloths->MeshCache().find("data\\graphics\\buildings\\warehouse_01_flag.cloth");
    CClothMesh* flag = cached != cloths->MeshCache().end() ? cached->second : nullptr;
    if (cloths->MeshCache().size() != 1 || !flag || !flag->Loaded || cloths->GetPendingCount() != 0)
        return 17;
    // The builds run on the engine's resource processor thread, one at a
    // time, each asked for by a frame after the previous one is done.
    auto reaches = [&](uint32 level) {
        for (int32 wait = 0; wait < 10000 && flag->GetMaxLevel() < level && !(flag->Flags & 0x8); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return flag->GetMaxLevel() == level;
    };
    // The camera stands still: frames until one asks for no further level.
    for (int32 frame = 0; frame < 2 * int32(CClothMesh::kLevelCount); ++frame) {
        const uint32 requested = flag->RequestedLevel;
        if (!reaches(requested))
            return 24;
        frames(1);
        holdGame();
        if (flag->RequestedLevel == requested)
            break;
    }
    auto* clothRenderer = dynamic_cast<CClothRenderer*>(engine->GetRenderer(RENDERER_CLOTH));
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    const CCamera* eye = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!clothRenderer || !eye || !engine->m_pSettings)
        return 25;
    int32 wanted = -1;
    float nearest = 1e9f;
    for (CRenderObject* listed : clothRenderer->GetObjects()) {
        auto* cloth = dynamic_cast<CClothRenderObject*>(listed);
        if (!cloth || !cloth->Simulation || cloth->Simulation->Mesh != flag)
            continue;
        const float* from = eye->GetPosition();
        const float distance = std::hypot(from[0] - cloth->Position[0], from[1] - cloth->Position[1],
                                          from[2] - cloth->Position[2]);
        nearest = std::min(nearest, distance);
        wanted = std::max(wanted, CClothRenderer::WantedLevel(distance, engine->m_pSettings->GetC17()[0],
                                                              engine->m_pSettings->GetForcedModelDetailLevel()));
    }
    const CClothMeshData* level = flag->GetLevel(0);
    std::fprintf(stderr, "the flag mesh: %u users, %u vertices, levels 0 to %u; the nearest flag %g away asks for %d\n",
                 flag->UserCount, level ? level->VertexCount : 0u, flag->GetMaxLevel(), nearest, wanted);
    // The start view is near enough to the player's flag for a finer level
    // than the first.
    if (!level || level->VertexCount != 63 || level->PinnedParticles.size() != 7 || flag->UserCount < poles ||
        wanted < 1 || flag->GetMaxLevel() != uint32(wanted))
        return 18;
    // Two requests beyond it build the next two levels, one each.
    const uint32 built = flag->GetMaxLevel();
    flag->RequestLevel(built + 2);
    if (!reaches(built + 1) || flag->RequestedLevel != built + 1)
        return 19;
    flag->RequestLevel(built + 2);
    if (!reaches(built + 2) || flag->GetLevelCount() != built + 3 || !flag->GetLevel(built + 2))
        return 20;

    // Each update places the cylinder where the warehouse stands.
    CCollisionConfig* pole = PoleOf(shown);
    const float x = static_cast<float>(warehouse->m_Position.m_x) / 4096.0f;
    const float z = static_cast<float>(warehouse->m_Position.m_z) / 4096.0f;
    const float* placed = pole->m_pPrimitive->Transform.m_Position;
    if (std::fabs(placed[0] - x) > 1e-3f || std::fabs(placed[2] - z) > 1e-3f) {
        std::fprintf(stderr, "the pole at (%g, %g), the warehouse at (%g, %g)\n", placed[0], placed[2], x, z);
        return 9;
    }
    if (!debug->GetFrameShapeObjects().empty())
        return 10;

    // The debug switch of the warehouse's collision node, through the object property command.
    const int32 id = RenderIdOfMesh(layer, warehouse);
    const int32 arguments[3] = {CONFIG_COLLISION, 0, 151};
    const uint32 yellow = 0x4;
    CMessageQueue* queue = layer.GetWriterQueue();
    WriteRenderCommand(queue, RC_SET_OBJECT_CHILD_PROPERTY, id);
    for (int32 argument : arguments)
        WriteRenderData(queue, sizeof(argument), &argument);
    WriteRenderData(queue, sizeof(yellow), &yellow);
    frames(2);
    holdGame();
    if ((pole->m_DisplayState & CCollisionConfig::kDebugDrawBits) != 0x4)
        return 11;
    const std::vector<CDebugRenderObject*>& shapes = debug->GetFrameShapeObjects();
    if (shapes.size() != 1 || shapes[0]->m_Kind != CDebugRenderObject::kCylinder || shapes[0]->m_Vertices.size() < 2) {
        std::fprintf(stderr, "%zu debug shapes in the frame\n", shapes.size());
        return 12;
    }
    const CDebugRenderObject& at = *shapes[0];
    if (at.m_Colour[0] != 1.0f || at.m_Colour[1] != 1.0f || at.m_Colour[2] != 0.0f || at.m_Colour[3] != 1.0f)
        return 13;
    // The cylinder's rings: the first point at the radius, the top ring the length above the bottom one.
    const size_t segments = at.m_Vertices.size() / 2;
    if (std::fabs(at.m_Position[0] - x) > 1e-3f || std::fabs(at.m_Position[2] - z) > 1e-3f ||
        std::fabs(at.m_Vertices[0].x - 0.05f) > 1e-6f ||
        std::fabs(at.m_Vertices[segments].y - at.m_Vertices[0].y - 7.0f) > 1e-5f)
        return 14;

    // Removing the warehouse returns its cylinder after the frame.
    const uint32 before = CylindersInUse(*collision);
    world->RemoveObjectByHID(warehouse->m_ID);
    frames(3);
    holdGame();
    if (CylindersInUse(*collision) != before - 1 || !collision->PendingReleases().empty()) {
        std::fprintf(stderr, "%u cylinders in use after the removal, %u before\n", CylindersInUse(*collision), before);
        return 15;
    }
    app.ShutDownSequence();
    return 0;
}

using FlagPolePathTest = CProgramStartFixture;

TEST_F(FlagPolePathTest, EveryWarehouseHoldsItsPoleCylinderThatDrawsWhenSwitchedAndGoesBackWithTheWarehouse)
{
    ExpectBundledMapRunEndsWell(RunFlagPoles, 60);
}

} // namespace
