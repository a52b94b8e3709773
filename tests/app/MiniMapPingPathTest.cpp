// A ping on the minimap of the bundled map in the running program: a minute
// in, the map script's twister brings its news; the pointer on the news row
// pings the twister on the minimap, which draws a red spot that pulses for
// the bundled balancing's signal time and then is gone.

#include "AppTestSupport.h"
#include "PathSupport.h"
#include "BackBufferPixels.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "app/MainControl.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The map script's twister, whose news names the twister object.
constexpr int32 kTwisterAppears = 301013;

// The newest news, when it is the twister's.
bool TwisterNewsIn(CGameMessageQueue& queue, CGameMessage& news)
{
    return queue.GetMessage(0, news) && news.m_MsgId == kTwisterAppears;
}

int32 RunPing(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, "minimap ping path"))
        return failed;
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CWorldManager* world = engine->GetWorldManager();
    CMiniMapWrapper* map = engine->GetMiniMap();
    CGameMessageQueue* queue = engine->GetMessageQueue();
    // The minimap's window lies over its placeholder, with its rectangle.
    if (!world || !map || !queue || !map->IsVisible(true))
        return Fail(5, "no minimap shown", 0);
    const int32 signalTime = g_pGUIBalancing ? g_pGUIBalancing->GetMinimapSignalTime() : 0;
    if (signalTime < 1000)
        return Fail(6, "the bundled balancing gives pings no time", signalTime);
    // A minute in the twister comes up and its news is row 0 of the column.
    CGameMessage news;
    if (!program.FramesUntil(700, [&] { return TwisterNewsIn(*queue, news) && QuorTest::Shown("MESSAGE_BUTTON0"); }))
        return Fail(7, "no row for the twister's news", queue->GetMessageCount());
    if (news.m_HID == 0 || world->FindObject(news.m_HID) == nullptr)
        return Fail(15, "the twister's news names no living object", news.m_HID);
    // The pointer off the column, and no ping left from before.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, kScreenWidth / 2, kScreenHeight / 2);
    if (!program.FramesUntil(100, [&] { return map->GetPings().empty(); }))
        return Fail(16, "a ping does not go", static_cast<int32>(map->GetPings().size()));
    const RECT box = map->GetPixelRect();
    program.Frames().Run(2);
    const int32 before = RedPixels(box);
    if (before < 0)
        return Fail(8, "no back buffer", 0);
    CGUIWnd* row = GetGUIElementMap().FindWnd("MESSAGE_BUTTON0");
    if (!TwisterNewsIn(*queue, news) || row == nullptr || !row->IsVisible(true))
        return Fail(17, "the twister's row went", 0);
    const RECT r = row->GetPixelRect();
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!program.FramesUntil(5, [&] { return !map->GetPings().empty(); }))
        return Fail(9, "hovering the row pings nothing", 0);
    const int32 pinged = world->GetGameTime();
    const std::vector<CMiniMapWrapper::SPing> pings = map->GetPings();
    const CBaseObject* twister = world->FindObject(news.m_HID);
    if (pings.size() != 1 || twister == nullptr)
        return Fail(18, "not one ping for the hovered row", static_cast<int32>(pings.size()));
    // The twister walks about a tile in ten seconds; the ping is where it was.
    const int64 tile = 4096;
    if (std::llabs(static_cast<int64>(pings[0].m_Position.m_x) - static_cast<int64>(twister->m_Position.m_x)) > tile ||
        std::llabs(static_cast<int64>(pings[0].m_Position.m_z) - static_cast<int64>(twister->m_Position.m_z)) > tile)
        return Fail(19, "the ping is not at the news' object", static_cast<int32>(pings[0].m_Position.m_x / tile));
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

TEST_F(MiniMapPingPathTest, HoveringTheTwistersNewsPingsItRedOnTheMinimapUntilItsTimeIsOver)
{
    ExpectBundledMapRunEndsWell(RunPing, 240);
}
