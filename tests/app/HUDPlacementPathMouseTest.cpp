// Placement with the mouse through the program's own path on the bundled
// map: the level start makes the placement input in the in-game listener
// set; the input the window layer queues reaches the world window, the
// placement windows and the placement input; a house placed so goes out as
// the island's build command and stands at a later tick, and a street laid
// with two clicks goes out as the street build command and is laid at a
// later tick.

#include "AppTestSupport.h"
#include "TradeShipSupport.h"
#include "ProgramStartFixture.h"
#include "PlacementClickSupport.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/IngameListenerSet.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/base/EnumNames.h"
#include "engine/base/FixedPoint.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kHouse = 102001;
constexpr int32 kRoad = 10;

int32 StreetNodeCount(CWorldManager& world)
{
    std::vector<int32> ids;
    world.GetStreetBuilder()->CollectAllNodeIDs(ids);
    return static_cast<int32>(ids.size());
}

using QuorTest::PixelsWhere;
using QuorTest::SPixel;

int32 RunPlaceWithTheMouse(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    if (!g_MainFrame || !g_MainFrame->m_Window)
        return 4;
    CProgramFrames& run = program.Frames();
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const std::function<void(int32)> frames = [&](int32 count) { run.Run(count); };
    const auto GameTime = &CProgramFrames::GameTime;
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CSetWindowListener* input = CSetWindowListener::GetCurrent();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    if (!engine || !input || !world || !engine->GetToolBar())
        return 6;
    // The level start made the placement input in the in-game listener set.
    if (!engine->GetListenerSet() || engine->GetListenerSet()->Get(15) != input)
        return 25;
    const int32 player = engine->m_CurPlayerID;
    CIsland* island = world->GetIsland(1);
    if (!island || island->GetWarehouseHID(player) < 0)
        return 7;
    // The money is the start money the game paid the player.
    if (engine->GetPlayer(player)->GetResource(0) <= 0)
        return 23;
    // The wood comes ashore from the start ship, as the landing brings it.
    if (QuorTest::LandFirstHold(*engine, framesUntil) <= 0)
        return 24;

    // A house: the building window starts, the mouse moves over a free
    // tile, the left button goes down and up there.
    StartBuildPlacement(engine, kHouse);
    frames(2);
    if (input->GetMode() != CSetWindowListener::kModeBuilding || !engine->GetToolBar()->GetSetBuildingWnd()->IsShown())
        return 8;
    // The placement shows the highlights of its kind for the local player.
    if (!engine->AreHighlightsBuilt())
        return 21;
    const auto houses = [&] { return island->GetBuildingList(CIsland::CATEGORY_RESIDENCE, player).size(); };
    const size_t housesBefore = houses();
    const std::vector<SPixel> free = PixelsWhere(*input, [&](const CFixedVector3& at) {
        CFixedVector3 snapped = at;
        world->SnapToGrid(kHouse, input->GetVariation(), input->GetDirection(), snapped);
        return world->GetIslandIDAtPosition(snapped) == 1 && island->CanBuildAt(snapped, player, kHouse, 0, true);
    });
    std::fprintf(stderr, "%zu pixels over free ground for a house\n", free.size());
    std::vector<POINT> pixels;
    for (const SPixel& pixel : free)
        pixels.push_back(POINT {pixel.x, pixel.y});
    switch (QuorTest::PlaceWithClicks(*input, pixels, frames, framesUntil,
                                      [&] { return houses() == housesBefore + 1; })) {
    case QuorTest::EPlacedBy::SameTick: return 9; // built on the GUI side, not by a later tick
    case QuorTest::EPlacedBy::Nothing: return 10;
    case QuorTest::EPlacedBy::LaterTick: break;
    }
    // Held down, the left button turns the house instead of moving it: the
    // mouse two tiles further along x gives a quarter turn about the press
    // point.
    const std::vector<SPixel> anywhere = PixelsWhere(*input, [](const CFixedVector3&) { return true; });
    bool triedTurn = false;
    for (size_t i = 0; i < free.size() && !triedTurn; i += 1 + free.size() / 16) {
        const SPixel& press = free[i];
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, press.x, press.y);
        frames(2);
        if (!input->IsValid())
            continue;
        const CFixedVector3 anchor = input->GetPosition();
        const int64 before = input->GetDirection();
        const SPixel* target = nullptr;
        for (const SPixel& pixel : anywhere) {
            const int64 dx = (anchor.m_x - pixel.at.m_x) >> 12;
            const int64 dz = (anchor.m_z - pixel.at.m_z) >> 12;
            if (dx / 2 == 1 && dz / 2 == 0) {
                target = &pixel;
                break;
            }
        }
        if (!target)
            continue;
        triedTurn = true;
        QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, press.x, press.y);
        frames(1);
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, target->x, target->y);
        frames(2);
        const CFixedVector3 held = input->GetPosition();
        const bool kept = std::llabs(held.m_x - anchor.m_x) < 4096 && std::llabs(held.m_z - anchor.m_z) < 4096;
        const bool turned = input->GetDirection() == FixedNormalizeAngle(before + kFixedDegrees90);
        std::fprintf(stderr, "turn: %lld -> %lld, kept %d\n", static_cast<long long>(before),
                     static_cast<long long>(input->GetDirection()), kept ? 1 : 0);
        QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, target->x, target->y);
        frames(2);
        if (!turned || !kept)
            return 17;
    }
    if (!triedTurn)
        return 16;

    // A right drag moves the camera and keeps the placement.
    CALCameraHandle* camera = CALImplementation::GetCameraHandle(engine->GetGameInterface());
    if (!camera)
        return 18;
    float before[3];
    camera->GetTarget(before);
    const SPixel& grab = free[0];
    const int32 dragX = grab.x + (grab.x > 128 ? -60 : 60);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, grab.x, grab.y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseRight, grab.x, grab.y);
    frames(1);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, (grab.x + dragX) / 2, grab.y);
    frames(1);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, dragX, grab.y);
    frames(2);
    // The mouse settles where it stopped: each move carries the camera 30 %
    // of the rest of the way, so no drift is left for the release.
    for (int32 settle = 0; settle < 30; ++settle) {
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, dragX, grab.y);
        frames(1);
    }
    frames(1);
    float after[3];
    camera->GetTarget(after);
    // Before the release: afterwards the camera drifts on.
    const bool recordFollows = engine->m_CameraTarget.m_X == after[0] && engine->m_CameraTarget.m_Z == after[2];
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseRight, dragX, grab.y);
    frames(2);
    const float panned = std::fabs(after[0] - before[0]) + std::fabs(after[2] - before[2]);
    std::fprintf(stderr, "pan: %.2f units\n", static_cast<double>(panned));
    if (panned < 1.0f || !recordFollows)
        return 19;
    if (!engine->GetToolBar()->GetSetBuildingWnd()->IsShown() || input->GetMode() != CSetWindowListener::kModeBuilding)
        return 20;

    // A right click without drag ends the placement.
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseRight, free[0].x, free[0].y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseRight, free[0].x, free[0].y);
    frames(2);
    if (engine->GetToolBar()->GetSetBuildingWnd()->IsShown() || input->GetMode() != CSetWindowListener::kModeNone)
        return 11;
    if (engine->AreHighlightsBuilt() || !engine->GetHighlightedObjects().empty() || engine->GetPreviewAreaID() != -1)
        return 22;

    // A street: two clicks on free tiles a few tiles apart.
    StartBuildPlacement(engine, kRoad);
    frames(2);
    if (input->GetMode() != CSetWindowListener::kModeStreet || !engine->GetToolBar()->GetSetStreetWnd()->IsShown())
        return 12;
    CStreetPlanner* streets = world->GetStreetBuilder()->GetPlanner();
    const std::vector<SPixel> road = PixelsWhere(*input, [&](const CFixedVector3& at) {
        return world->GetIslandIDAtPosition(at) == 1 &&
               streets->CanPlaceStreetTile(CFixedVector2(at.m_x, at.m_z), kRoad, player);
    });
    std::fprintf(stderr, "%zu pixels over free ground for a street\n", road.size());
    const int32 nodesBefore = StreetNodeCount(*world);
    bool laid = false;
    for (size_t i = 0; i < road.size() && !laid; i += 1 + road.size() / 16) {
        const SPixel& a = road[i];
        const SPixel* b = nullptr;
        for (const SPixel& other : road) {
            const int64 dx = (other.at.m_x >> 12) - (a.at.m_x >> 12);
            const int64 dz = (other.at.m_z >> 12) - (a.at.m_z >> 12);
            if (dz == 0 && dx >= 2 && dx <= 4) {
                b = &other;
                break;
            }
        }
        if (!b)
            continue;
        QuorTest::ClickWindowAt(a.x, a.y);
        frames(2);
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, b->x, b->y);
        frames(2);
        const int32 pressed = GameTime();
        QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, b->x, b->y);
        QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, b->x, b->y);
        laid = framesUntil(20, [&] { return StreetNodeCount(*world) > nodesBefore; });
        if (laid && GameTime() <= pressed)
            return 13; // laid on the GUI side, not by a later tick
        if (!laid) {
            // Drop a half-drawn street before the next try.
            QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseRight, a.x, a.y);
            QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseRight, a.x, a.y);
            frames(2);
        }
    }
    if (!laid)
        return 14;
    if (input->GetMode() != CSetWindowListener::kModeStreet)
        return 15;
    return 0;
}

class HUDPlacementPathMouseTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(HUDPlacementPathMouseTest, AHouseAndAStreetPlacedWithTheMouseStandAtALaterTick)
{
    SaveSettings([](CInitFile& settings) {
        settings.m_ScreenXSize = 256;
        settings.m_ScreenYSize = 192;
    });
    ExpectBundledMapRunEndsWell(RunPlaceWithTheMouse, 120);
}
