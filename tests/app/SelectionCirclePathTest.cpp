// The player's guard tower on the bundled map selected with a click, on both
// devices: a building stands still, so its selection circle of the data's
// radius is traced on the render side's workers into a border line round it
// in the colour of its player, and the picture shows the line.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ObjectAimSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/CameraZoom.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/BorderLineManager.h"
#include "render/overlays/BorderLineObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kGuardTower = 109200;
// The guard tower's "SelectionRadius" in the bundled assets.
constexpr float kRadius = 2.0f;
constexpr int32 kScreen = 256;
// Player 0's colour on the bundled map.
constexpr float kPlayerColour[3] = {0.0f, 0.5f, 1.0f};

CBorderLineManager* Lines()
{
    CRenderEngine* engine = g_MainControl && g_MainControl->m_AL ? g_MainControl->m_AL->GetEngine() : nullptr;
    return engine ? dynamic_cast<CBorderLineManager*>(engine->GetManager(MANAGER_BORDERLINE)) : nullptr;
}

// The live border line traced round (x, z), none while there is none.
const CBorderLineRenderObject* LineRound(float x, float z)
{
    CBorderLineManager* lines = Lines();
    if (!lines)
        return nullptr;
    for (const CBorderLineRenderObject* line : lines->GetLiveSet()) {
        if (line->GetSegments().size() < 20)
            continue;
        const VOLUMELINE_SEGMENT& first = line->GetSegments().front();
        if (std::fabs(std::hypot(first.m_Start[0] - x, first.m_Start[2] - z) - kRadius) < 0.1f)
            return line;
    }
    return nullptr;
}

// Much blue, some green, little red: the player's colour over the ground.
bool IsPlayerColoured(const uint8* bgra)
{
    return bgra[2] < 60 && bgra[0] > 150 && bgra[1] > 60 && bgra[0] > bgra[1];
}

int32 SelectTheGuardTower(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CALImplementation* layer = g_MainControl->m_AL;
    if (!world || !layer)
        return 5;
    auto* tower = dynamic_cast<CHandle*>(QuorTest::FindOwnObject(*engine, kGuardTower));
    if (!tower || engine->m_CurPlayerID != 0)
        return 6;
    const D3DXVECTOR3 at = tower->GetRenderPosition();
    // Nothing round it before it is selected.
    if (LineRound(at.x, at.z))
        return 7;
    if (!QuorTest::ClickObjectOnScreen(*engine, *tower, kScreen, kScreen, framesUntil))
        return 8;
    if (!framesUntil(20, [&] { return tower->IsSelected(); }))
        return 9;
    // Within a few frames the circle is traced round the tower, on the ground
    // (the island's 1.5, the sea's floor at 0 where it reaches the shore).
    if (!framesUntil(10, [&] { return LineRound(at.x, at.z) != nullptr; }))
        return 10;
    const CBorderLineRenderObject* line = LineRound(at.x, at.z);
    std::fprintf(stderr, "%zu segments round the tower at %g %g\n", line->GetSegments().size(), at.x, at.z);
    for (const VOLUMELINE_SEGMENT& segment : line->GetSegments())
        if (std::fabs(std::hypot(segment.m_Start[0] - at.x, segment.m_Start[2] - at.z) - kRadius) > 0.1f ||
            segment.m_Start[1] < 0.0f || segment.m_Start[1] > 1.5f + 1e-3f)
            return 11;
    // In the colour of the tower's player.
    const float* colour = line->GetColour();
    for (int32 channel = 0; channel < 3; ++channel)
        if (std::fabs(colour[channel] - kPlayerColour[channel]) > 0.01f)
            return 12;
    if (colour[3] != 1.0f)
        return 13;
    // One wheel step in, as a player looks closer: the near zoom, where the
    // circle, flattened by the low camera, spans enough pixels to be seen
    // beside the tower. The frames run until the camera has settled there.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, kScreen / 2, kScreen / 2);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseWheel, 0, kScreen / 2, kScreen / 2, -1);
    if (!framesUntil(5, [] { return std::string(CCameraZoom::GetInstance().GetLevelName()) == "near"; }))
        return 17;
    const CALCameraHandle* settling = CALImplementation::GetCameraHandle(layer);
    float last[3] = {0.0f, 0.0f, 0.0f};
    const bool settled = settling && framesUntil(60, [&] {
        float now[3];
        settling->GetEye(now);
        const bool still =
            std::fabs(now[0] - last[0]) + std::fabs(now[1] - last[1]) + std::fabs(now[2] - last[2]) < 1e-4f;
        std::copy(now, now + 3, last);
        return still;
    });
    if (!settled)
        return 18;
    // The picture shows it: most points of the line in view are drawn in
    // the player's colour, and few of the ground two tiles further out. A
    // pixel counts only where the picture without the selection lacks the
    // colour: the player's own flags and the sea may show it too.
    program.Frame();
    std::vector<uint8> shown;
    UINT width = 0;
    UINT height = 0;
    const CALCameraHandle* camera = CALImplementation::GetCameraHandle(layer);
    if (!camera || !QuorTest::ReadBackBuffer(*layer, shown, width, height) || width != kScreen || height != kScreen)
        return 14;
    world->ClearSelection();
    if (!framesUntil(20, [&] { return !tower->IsSelected(); }))
        return 16;
    program.Frames().Run(10);
    std::vector<uint8> plain;
    if (!QuorTest::ReadBackBuffer(*layer, plain, width, height) || plain.size() != shown.size())
        return 14;
    const auto colouredNear = [&](const float world[3], bool& inView) {
        float screen[3];
        camera->ProjectToScreen(world, kScreen, kScreen, screen);
        const int32 x = static_cast<int32>(screen[0]);
        const int32 y = static_cast<int32>(screen[1]);
        inView = x >= 2 && y >= 2 && x <= kScreen - 3 && y <= kScreen - 3;
        bool found = false;
        for (int32 dy = -1; dy <= 1 && inView && !found; ++dy)
            for (int32 dx = -1; dx <= 1 && !found; ++dx) {
                const size_t i = (static_cast<size_t>(y + dy) * kScreen + static_cast<size_t>(x + dx)) * 4;
                found = IsPlayerColoured(&shown[i]) && !IsPlayerColoured(&plain[i]);
            }
        return found;
    };
    int32 seen = 0;
    int32 coloured = 0;
    int32 outsideSeen = 0;
    int32 outsideColoured = 0;
    for (const VOLUMELINE_SEGMENT& segment : line->GetSegments()) {
        const float middle[3] = {(segment.m_Start[0] + segment.m_End[0]) * 0.5f,
                                 (segment.m_Start[1] + segment.m_End[1]) * 0.5f,
                                 (segment.m_Start[2] + segment.m_End[2]) * 0.5f};
        const float out = (kRadius + 2.0f) / kRadius;
        const float further[3] = {at.x + (middle[0] - at.x) * out, middle[1], at.z + (middle[2] - at.z) * out};
        bool inView = false;
        coloured += colouredNear(middle, inView) ? 1 : 0;
        seen += inView ? 1 : 0;
        outsideColoured += colouredNear(further, inView) ? 1 : 0;
        outsideSeen += inView ? 1 : 0;
    }
    std::fprintf(stderr, "%d of %d points of the line in view show it, %d of %d two tiles further out\n", coloured,
                 seen, outsideColoured, outsideSeen);
    if (seen < 20 || coloured * 10 < seen * 6 || outsideSeen < 20 || outsideColoured * 20 > outsideSeen * 3)
        return 15;
    return 0;
}

class SelectionCirclePathTest : public CProgramStartOnDevice<CProgramStartOnScreen<kScreen, kScreen>>
{
};

} // namespace

TEST_P(SelectionCirclePathTest, ASelectedGuardTowerGetsItsCircleTracedOnTheGroundInItsPlayersColour)
{
    ExpectBundledMapRunEndsWell(SelectTheGuardTower, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, SelectionCirclePathTest, kStartDevices, StartDeviceName);
