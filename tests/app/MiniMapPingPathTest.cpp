// A ping on the minimap of the bundled map in the running program: the world
// pings the local player's first Kontor, and the minimap draws a red spot
// that pulses for the bundled balancing's signal time and then is gone.

#include "AppTestSupport.h"
#include "BackBufferPixels.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "app/MainControl.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIWnd.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

int32 Fail(int32 code, const char* what, int32 value)
{
    std::fprintf(stderr, "minimap ping path: %s (%d)\n", what, value);
    return code;
}

// The pixels of the box that are plainly red; -1 without a back buffer.
int32 RedPixels(const RECT& box)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadProgramBackBuffer(bytes, width, height))
        return -1;
    int32 red = 0;
    for (int32 y = std::max<int32>(box.top, 0); y < std::min<int32>(box.bottom, static_cast<int32>(height)); ++y)
        for (int32 x = std::max<int32>(box.left, 0); x < std::min<int32>(box.right, static_cast<int32>(width)); ++x) {
            // B, G, R in the buffer.
            const uint8* pixel = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
            red += pixel[2] > 180 && pixel[1] < 90 && pixel[0] < 90 ? 1 : 0;
        }
    return red;
}

int32 RunPing(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, "minimap ping path"))
        return failed;
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CWorldManager* world = engine->GetWorldManager();
    CMiniMapWrapper* map = engine->GetMiniMap();
    // The minimap's window lies over its placeholder, with its rectangle.
    if (!world || !map || !map->IsVisible(true))
        return Fail(5, "no minimap shown", 0);
    const int32 signalTime = g_pGUIBalancing ? g_pGUIBalancing->GetMinimapSignalTime() : 0;
    if (signalTime < 1000)
        return Fail(6, "the bundled balancing gives pings no time", signalTime);
    std::vector<int32> kontors;
    CProgramFrames::HoldGame();
    world->CollectPlayerWarehouses(engine->m_CurPlayerID, kontors);
    if (kontors.empty())
        return Fail(7, "the local player has no Kontor", 0);
    const RECT box = map->GetPixelRect();
    program.Frames().Run(2);
    const int32 before = RedPixels(box);
    if (before < 0)
        return Fail(8, "no back buffer", 0);
    CProgramFrames::HoldGame();
    const int32 pinged = world->GetGameTime();
    world->PingObject(kontors.front(), engine->m_CurPlayerID, 0);
    if (map->GetPings().size() != 1)
        return Fail(9, "the ping did not reach the minimap", static_cast<int32>(map->GetPings().size()));
    // In the first half of a pulse the spot is opaque red; the picture shows
    // a frame after it is drawn.
    const int32 period = signalTime / 4;
    if (!program.FramesUntil(200, [&] { return world->GetGameTime() - pinged >= period / 4; }))
        return Fail(10, "the game time does not run", world->GetGameTime() - pinged);
    program.Frame();
    const int32 elapsed = world->GetGameTime() - pinged;
    const int32 pulsing = RedPixels(box);
    std::fprintf(stderr, "minimap ping path: %d red pixels before, %d at %d ms into the ping\n", before, pulsing,
                 elapsed);
    if (elapsed % period > period / 2 || pulsing < before + 4)
        return Fail(11, "the ping is not drawn red in the first half of its pulse", pulsing);
    if (!program.FramesUntil(600, [&] { return world->GetGameTime() - pinged > signalTime + period; }))
        return Fail(12, "the game time does not run", world->GetGameTime() - pinged);
    program.Frames().Run(2);
    if (!map->GetPings().empty())
        return Fail(13, "the ping outlives its time", static_cast<int32>(map->GetPings().size()));
    const int32 after = RedPixels(box);
    if (after > before + 1)
        return Fail(14, "the ping is still drawn after its expiry", after);
    return 0;
}

class MiniMapPingPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(MiniMapPingPathTest, AKontorsPingPulsesRedOnTheMinimapAndIsGoneAfterItsTime)
{
    ExpectBundledMapRunEndsWell(RunPing, 120);
}
