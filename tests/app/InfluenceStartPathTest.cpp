// The influence layers on the bundled map, headless on the ninth front: the
// guard tower's military area, queued when the map made the tower, is shown
// on the player's military layer when a placement starts, reaches the render
// side's influence manager, and the next frame draws its circle into the
// area's mask.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramStartFixture.h"

#include "Components2/GOP/PropertyInfluence.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "menus/hud/QuorToolBar.h"
#include "platform/Clock.h"
#include "platform/d3d9/D3D9TestHooks.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/InfluenceRenderObject.h"
#include "render/overlays/InfluenceRenderer.h"
#include "render/overlays/InfluenceShapes.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

class CInfluenceStartApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

constexpr int32 kGuardTower = 109200;
constexpr int32 kHouse = 102001;
// The tower's military reach in the bundled data.
constexpr int32 kRadiusTiles = 12;

// The channel (0 to 255) of the slot's texture at the world place (x, z);
// -1 when it can not be read. A local area's mask lies over the screen (the
// camera's view of the shapes' plane at 0.7), a whole-map area's over its square.
int32 MaskAt(CALImplementation& layer, const CInfluenceRenderObject& area, const INFLUENCE_TARGET_SLOT& slot, float x,
             float z)
{
    auto* target = dynamic_cast<CRenderTarget9*>(slot.texture);
    if (target == nullptr || area.extent <= 0.0f || slot.channel < 0 || slot.channel > 3)
        return -1;
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (ReadSurface(target->GetColourSurface(0), bytes, width, height) != S_OK || width == 0 || height == 0)
        return -1;
    float u = (x - (area.centreX - area.extent / 2.0f)) / area.extent;
    float v = (z - (area.centreZ - area.extent / 2.0f)) / area.extent;
    if (area.description.mode == 0) {
        std::vector<uint8> screen;
        UINT screenWidth = 0;
        UINT screenHeight = 0;
        const float world[3] = {x, 0.7f, z};
        float pixel[2] = {0.0f, 0.0f};
        if (!QuorTest::ReadBackBuffer(layer, screen, screenWidth, screenHeight) || !layer.WorldToScreen(world, pixel))
            return -1;
        u = pixel[0] / static_cast<float>(screenWidth);
        v = pixel[1] / static_cast<float>(screenHeight);
    }
    const int32 tx = static_cast<int32>(u * static_cast<float>(width));
    const int32 ty = static_cast<int32>(v * static_cast<float>(height));
    if (tx < 0 || ty < 0 || tx >= static_cast<int32>(width) || ty >= static_cast<int32>(height))
        return -1;
    // B, G, R, A; channel 0 is red.
    static const int32 kOffsets[4] = {2, 1, 0, 3};
    return bytes[(static_cast<size_t>(ty) * width + static_cast<size_t>(tx)) * 4 + static_cast<size_t>(kOffsets[slot.channel])];
}

// The child's run; 0 when all holds, else the number of the first check that failed.
int32 StartTheBundledInfluence(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    CInfluenceStartApp app;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    if (!QuorTest::FramesUntilTheLevelHasLoaded(app))
        return 4;
    // The world is read and changed between frames: the game job's step
    // of a frame ends first.
    auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            app.RunFrame();
        }
        CProgramFrames::HoldGame();
    };
    frames(2);
    int32 failed = 0;
    CGameEngine* game = QuorTest::RunningGame();
    CWorldManager* world = game ? game->GetWorldManager() : nullptr;
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* influence = engine ? dynamic_cast<CInfluenceManager*>(engine->GetManager(MANAGER_INFLUENCE)) : nullptr;
    CALInfluence* part = layer.GetInfluence();
    if (!world || !influence || !part)
        failed = 4;
    // The guard tower beside the Kontor holds a military area from the map's load.
    CBaseObject* tower = nullptr;
    if (!failed)
        for (CBaseObject* object : AllObjects(*world))
            if (object->m_GUID == kGuardTower && object->m_PlayerID == game->m_CurPlayerID)
                tower = object;
    auto* claimOf = tower ? dynamic_cast<CPropertyInfluence*>(tower->GetProperty(PROPERTYTYPE_INFLUENCE)) : nullptr;
    if (!failed && (!claimOf || claimOf->GetRenderAreaID() == -1 ||
                    claimOf->GetInfluenceRadius() != int64 {kRadiusTiles} << 12))
        failed = 5;
    const size_t areasBefore = influence ? influence->GetAreas().size() : 0;
    // Placing a house shows the player's military layer beside the preview.
    if (!failed) {
        StartBuildPlacement(game, kHouse);
        frames(3);
    }
    // The shown layer's area holds the tower's circle.
    const CInfluenceRenderObject* claim = nullptr;
    const uint32 key = claimOf ? static_cast<uint32>(claimOf->GetRenderAreaID()) : 0;
    if (!failed) {
        for (CInfluenceRenderObject* area : influence->GetAreas())
            for (const INFLUENCE_LIST_ENTRY& entry : area->lists[0])
                if (entry.set && entry.set->entries.count(key))
                    claim = area;
        std::fprintf(stderr, "influence areas %zu before, %zu after\n", areasBefore, influence->GetAreas().size());
        if (!claim)
            failed = 6;
    }
    const float x = tower ? static_cast<float>(tower->m_Position.m_x) / 4096.0f : 0.0f;
    const float z = tower ? static_cast<float>(tower->m_Position.m_z) / 4096.0f : 0.0f;
    if (!failed) {
        const INFLUENCE_TARGET_SLOT slot = influence->FindTarget(claim, 0);
        std::fprintf(stderr, "claim centre %.1f %.1f extent %.1f, tower %.1f %.1f, texture %p channel %d\n",
                     claim->centreX, claim->centreZ, claim->extent, x, z, static_cast<void*>(slot.texture),
                     slot.channel);
        if (!slot.texture)
            failed = 7;
        // Set over the tower, clear in the square's corner, outside the circle.
        const float corner = claim->extent / 2.0f - 1.0f;
        const int32 inside = failed ? -1 : MaskAt(layer, *claim, slot, x, z);
        const int32 outside = failed ? -1 : MaskAt(layer, *claim, slot, claim->centreX - corner, claim->centreZ - corner);
        std::fprintf(stderr, "mask at the tower %d, in the corner %d\n", inside, outside);
        if (!failed && inside < 200)
            failed = 8;
        else if (!failed && (outside < 0 || outside > 30))
            failed = 9;
    }
    if (failed)
        std::fprintf(stderr, "influence start: check %d failed\n", failed);
    app.ShutDownSequence();
    return failed;
}

using InfluenceStartPathTest = CProgramStartFixture;

} // namespace

TEST_F(InfluenceStartPathTest, AGuardTowersMilitaryAreaIsShownWhilePlacingAndItsMaskIsSetOverTheTower)
{
    ExpectBundledMapRunEndsWell(StartTheBundledInfluence, 40);
}
