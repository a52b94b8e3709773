// The player's hands on the game camera, through the program's own input
// path on the bundled map: an arrow key held scrolls the view its way by the
// camera's distance a second (at the default "MouseScroll" of 10), stops
// when it is let go and at the world's border; a turn key turns the heading and "camToNorth" turns it
// back; a click on the middle of the minimap puts the camera over the
// world's middle; with mouse scrolling switched on in the options, the
// pointer at the screen's edge scrolls that way. For the key, the minimap and
// the edge the drawn picture changes in far more pixels than the still
// view's waves change it over as many frames. A random map's view opens on
// the start ship.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "tests/Game/Ablauf/TriggerDebuggerPeer.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/Console.h"
#include "engine/services/SocketManager.h"
#include "app/MainControl.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
// USB HID usages of the keys the bundled key map binds to the camera.
constexpr uint32 kArrowUp = 82;
constexpr uint32 kArrowRight = 79;
constexpr uint32 kDelete = 76;
// One frame of the test's clock.
constexpr float kFrameMs = static_cast<float>(CMainControl::kTickLength);
// The frames a scroll's speed is measured over: at the start view's
// distance they stay inside the bundled world.
constexpr int32 kMeasuredFrames = 3;

int32 Fail(int32 code, const char* what, float value = 0.0f)
{
    std::fprintf(stderr, "camera input path: %s (%g)\n", what, value);
    return code;
}

constexpr auto Engine = QuorTest::RunningGame;

struct SGround {
    float m_X = 0.0f;
    float m_Z = 0.0f;
};

SGround TargetOf(const CALCameraHandle& camera)
{
    float target[3];
    camera.GetTarget(target);
    return {target[0], target[2]};
}

float Between(const SGround& a, const SGround& b)
{
    return std::hypot(a.m_X - b.m_X, a.m_Z - b.m_Z);
}

void KeyDown(uint32 scancode)
{
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, scancode);
}

void KeyUp(uint32 scancode)
{
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, scancode);
}

// The view's picture as the last frame drew it; empty when it cannot be read.
std::vector<uint8> ViewPicture()
{
    CALImplementation* layer = Engine() ? Engine()->GetGameInterface() : nullptr;
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!layer || !QuorTest::ReadBackBuffer(*layer, bytes, width, height))
        bytes.clear();
    return bytes;
}

// Pixels whose colour differs by more than a few steps in a channel; -1
// when the two pictures cannot be compared.
int32 PixelsApart(const std::vector<uint8>& a, const std::vector<uint8>& b)
{
    if (a.empty() || a.size() != b.size())
        return -1;
    int32 apart = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int32(a[i + c]) - int32(b[i + c])) > 8) {
                ++apart;
                break;
            }
    return apart;
}

// The pictures of a still view this many frames apart differ in this many
// pixels (the sea's waves move); -1 without a picture.
constexpr int32 kPictureSpan = 15;
int32 StillViewChange(QuorTest::CProgramRun& program)
{
    const std::vector<uint8> before = ViewPicture();
    for (int32 i = 0; i < kPictureSpan; ++i)
        program.Frame();
    return PixelsApart(before, ViewPicture());
}

// Whether the view moved between the two pictures: far more pixels changed
// than in a still view over at least as many frames, and a tenth of them.
bool ViewMoved(const std::vector<uint8>& before, const std::vector<uint8>& after, int32 still)
{
    const int32 moved = PixelsApart(before, after);
    std::fprintf(stderr, "view pictures: %d pixels apart, %d in a still view\n", moved, still);
    return still >= 0 && moved > 4 * still && moved > kScreenWidth * kScreenHeight / 10;
}

// A console line typed in, and the replies it printed once the frame ran it.
std::vector<std::string> ConsoleReplies(QuorTest::CProgramRun& program, const char* line)
{
    CConsole* console = g_MainControl ? g_MainControl->m_Console : nullptr;
    std::vector<std::string> replies;
    if (!console)
        return replies;
    console->SetScreenSize(1024, 768);
    const char* mark = "-- camera input path --";
    console->Print(mark);
    console->ExecuteLine(line);
    program.Frame();
    program.Frame();
    std::vector<CZQString> lines;
    console->GetVisibleLines(lines);
    bool after = false;
    for (const CZQString& text : lines) {
        if (after)
            replies.push_back(text.GetString());
        after = after || std::string(text.GetString()) == mark;
    }
    return replies;
}

bool Answers(const std::vector<std::string>& replies, const char* reply)
{
    for (const std::string& text : replies)
        if (text == reply)
            return true;
    return false;
}

// The program started and a game running with its camera; null otherwise.
CALCameraHandle* StartGame(QuorTest::CProgramRun& program, const std::string& commandLine)
{
    if (program.StartPlaying(commandLine, "camera input path") != 0)
        return nullptr;
    // The pointer in the middle of the view, away from the screen's edge.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, kScreenWidth / 2, kScreenHeight / 2);
    program.Frame();
    program.Frame();
    return CALImplementation::GetCameraHandle(Engine()->GetGameInterface());
}

int32 RunArrowKey(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    CALCameraHandle* camera = StartGame(program, commandLine);
    if (!camera)
        return Fail(3, "no game with a camera");
    const int32 still = StillViewChange(program);
    const SGround start = TargetOf(*camera);
    float eye[3];
    camera->GetEye(eye);
    const float distance = camera->GetDistance();
    program.Frame();
    if (Between(TargetOf(*camera), start) != 0.0f)
        return Fail(4, "the camera moves without input", Between(TargetOf(*camera), start));
    const std::vector<uint8> picture = ViewPicture();

    // Right of the view from the village lies the most of the world: the
    // frames measured stay short of its border.
    KeyDown(kArrowRight);
    if (!program.FramesUntil(5, [&] { return Between(TargetOf(*camera), start) > 0.0f; }))
        return Fail(5, "the arrow key does not move the camera");
    // Three frames held: three frames of the speed, a camera distance a second.
    const SGround from = TargetOf(*camera);
    for (int32 i = 0; i < kMeasuredFrames; ++i)
        program.Frame();
    const SGround to = TargetOf(*camera);
    const float moved = Between(from, to);
    const float expected = distance * static_cast<float>(kMeasuredFrames) * kFrameMs / CGameEngine::kScrollMsPerDistance;
    if (std::fabs(moved - expected) > expected * 0.02f)
        return Fail(6, "three frames held do not move the camera by the scrolling speed", moved);
    // Right: a quarter turn clockwise, seen from above, of the way from the
    // eye towards the target on the ground.
    const float fx = start.m_X - eye[0];
    const float fz = start.m_Z - eye[2];
    const float along = ((to.m_X - from.m_X) * fz - (to.m_Z - from.m_Z) * fx) / std::hypot(fx, fz);
    if (std::fabs(along - moved) > moved * 0.02f)
        return Fail(7, "the right arrow does not scroll to the right of the view", along);
    // The game engine's target went with it.
    const CGameEngine::SCameraTarget& target = Engine()->m_CameraTarget;
    if (std::fabs(target.m_X - to.m_X) > 0.01f || std::fabs(target.m_Z - to.m_Z) > 0.01f)
        return Fail(8, "the game's camera target is not the camera's", target.m_X);
    if (!ViewMoved(picture, ViewPicture(), still))
        return Fail(10, "the drawn view does not change with the arrow key");

    KeyUp(kArrowRight);
    program.Frame();
    program.Frame();
    const SGround stopped = TargetOf(*camera);
    program.Frame();
    program.Frame();
    if (Between(stopped, TargetOf(*camera)) != 0.0f)
        return Fail(9, "the camera goes on after the key is let go", Between(stopped, TargetOf(*camera)));
    return 0;
}

// Whether the ground point lies over the world's rectangle (world units
// are tiles), with a little room for the float steps.
bool OverWorld(const SGround& at)
{
    const CWorldManager* world = Engine() ? Engine()->GetWorldManager() : nullptr;
    if (!world)
        return false;
    constexpr float kRoom = 0.01f;
    return at.m_X >= -kRoom && at.m_Z >= -kRoom && at.m_X <= static_cast<float>(world->GetWidth()) + kRoom &&
           at.m_Z <= static_cast<float>(world->GetHeight()) + kRoom;
}

// The up arrow held for a minute of frames, far longer than the way to the
// world's border: the camera stops there and stays over the map; the key
// let go and the down arrow pressed, it scrolls back at once.
int32 RunArrowKeyToTheBorder(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    CALCameraHandle* camera = StartGame(program, commandLine);
    if (!camera)
        return Fail(3, "no game with a camera");
    const CWorldManager* world = Engine()->GetWorldManager();
    const float span = static_cast<float>(std::max(world->GetWidth(), world->GetHeight()));
    const float perFrame = camera->GetDistance() * kFrameMs / CGameEngine::kScrollMsPerDistance;
    KeyDown(kArrowUp);
    // Twice the frames the world's longer side takes at the speed.
    const int32 frames = static_cast<int32>(2.0f * span / perFrame) + 10;
    for (int32 i = 0; i < frames; ++i) {
        program.Frame();
        if (!OverWorld(TargetOf(*camera)))
            return Fail(4, "the held key scrolls the camera off the world", TargetOf(*camera).m_X);
    }
    const SGround border = TargetOf(*camera);
    program.Frame();
    if (Between(border, TargetOf(*camera)) > 0.01f)
        return Fail(5, "the camera does not stop at the world's border", Between(border, TargetOf(*camera)));
    const CGameEngine::SCameraTarget& target = Engine()->m_CameraTarget;
    if (std::fabs(target.m_X - border.m_X) > 0.01f || std::fabs(target.m_Z - border.m_Z) > 0.01f)
        return Fail(6, "the game's camera target is not the camera's", target.m_X);
    KeyUp(kArrowUp);
    program.Frame();
    constexpr uint32 kArrowDown = 81;
    KeyDown(kArrowDown);
    if (!program.FramesUntil(5, [&] { return Between(border, TargetOf(*camera)) > perFrame; }))
        return Fail(7, "the down arrow does not scroll back from the border");
    KeyUp(kArrowDown);
    return 0;
}

// A random map's player has no warehouse yet: the view opens on the start
// ship, over the world.
int32 RunRandomMapStart(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    CALCameraHandle* camera = StartGame(program, commandLine);
    if (!camera)
        return Fail(3, "no game with a camera");
    CGameEngine* engine = Engine();
    const CPlayer* player = engine->GetCurrentPlayer();
    if (!player || player->m_Ships.empty())
        return Fail(4, "the random map's player has no start ship");
    if (engine->GetWorldManager()->GetHomeObject(engine->m_CurPlayerID) != 0)
        return Fail(5, "the random map's player has a warehouse at the start");
    const CHandle* ship = GetHandleByHID(player->m_Ships.front(), engine->GetWorldManager());
    if (!ship)
        return Fail(6, "the start ship is not in the world");
    const SGround at = TargetOf(*camera);
    const SGround shipAt {static_cast<float>(ship->m_Position.m_x) / 4096.0f,
                          static_cast<float>(ship->m_Position.m_z) / 4096.0f};
    // The ship may have sailed a little in the first frames.
    if (Between(at, shipAt) > 2.0f)
        return Fail(7, "the view does not open on the start ship", Between(at, shipAt));
    if (!OverWorld(at))
        return Fail(8, "the view opens off the world", at.m_X);
    return 0;
}

int32 RunTurnAndNorth(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    CALCameraHandle* camera = StartGame(program, commandLine);
    if (!camera)
        return Fail(3, "no game with a camera");
    const float startYaw = camera->GetSlotYaw();
    if (std::fabs(startYaw - CGameEngine::kNorthYaw) > 0.001f)
        return Fail(4, "the level does not start facing north", startYaw);
    const SGround start = TargetOf(*camera);
    KeyDown(kDelete);
    if (!program.FramesUntil(5, [&] { return camera->GetSlotYaw() != startYaw; }))
        return Fail(5, "the turn key does not turn the camera");
    const float from = camera->GetSlotYaw();
    for (int32 i = 0; i < 4; ++i)
        program.Frame();
    const float turned = camera->GetSlotYaw() - from;
    const float expected = 4.0f * kFrameMs * CGameEngine::kTurnPerMs;
    if (std::fabs(turned - expected) > 0.001f)
        return Fail(6, "four frames held do not turn by the turning speed", turned);
    KeyUp(kDelete);
    program.Frame();
    program.Frame();
    if (Between(start, TargetOf(*camera)) > 0.001f)
        return Fail(7, "turning moved the target", Between(start, TargetOf(*camera)));
    if (!g_MainControl->m_Console)
        return Fail(8, "no console");
    if (!Answers(ConsoleReplies(program, "/game/camToNorth"), "ok"))
        return Fail(9, "camToNorth does not answer ok");
    if (!program.FramesUntil(3, [&] { return std::fabs(camera->GetSlotYaw() - CGameEngine::kNorthYaw) < 0.001f; }))
        return Fail(10, "camToNorth does not turn the camera to north", camera->GetSlotYaw());
    if (Engine()->IsCameraNorthRequested())
        return Fail(11, "the request stays after the turn");
    return 0;
}

int32 RunMinimapClick(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    CALCameraHandle* camera = StartGame(program, commandLine);
    if (!camera)
        return Fail(3, "no game with a camera");
    CWorldManager* world = Engine()->GetWorldManager();
    CGUIWnd* map = GetGUIElementMap().FindWnd("MINIMAP_PLACEHOLDER");
    if (!world || !map || !map->IsVisible(true))
        return Fail(4, "no minimap shown");
    const SGround middle {static_cast<float>(world->GetWorldWidth()) / 2.0f,
                          static_cast<float>(world->GetWorldHeight()) / 2.0f};
    const SGround start = TargetOf(*camera);
    if (Between(start, middle) < 20.0f)
        return Fail(5, "the start view is already over the world's middle", Between(start, middle));
    const int32 still = StillViewChange(program);
    const std::vector<uint8> picture = ViewPicture();
    const RECT r = map->GetPixelRect();
    // One pixel of the minimap covers this much of the world.
    const float pixel = static_cast<float>(world->GetWorldWidth()) / static_cast<float>(std::max<int32>(r.right - r.left, 1));
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!program.FramesUntil(5, [&] { return Between(TargetOf(*camera), middle) < 2.0f * pixel + 1.0f; }))
        return Fail(6, "the minimap click does not put the camera over the world's middle",
                    Between(TargetOf(*camera), middle));
    if (!ViewMoved(picture, ViewPicture(), still))
        return Fail(8, "the drawn view does not change with the minimap click");
    // The view stays there.
    const SGround there = TargetOf(*camera);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, kScreenWidth / 2, kScreenHeight / 2);
    program.Frame();
    program.Frame();
    if (Between(there, TargetOf(*camera)) > 0.001f)
        return Fail(7, "the camera does not stay where the minimap put it", Between(there, TargetOf(*camera)));
    return 0;
}

int32 RunScreenEdge(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    CALCameraHandle* camera = StartGame(program, commandLine);
    if (!camera)
        return Fail(3, "no game with a camera");
    // Off in a new profile, as the options show it.
    const SGround before = TargetOf(*camera);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, kScreenWidth - 1, kScreenHeight / 2);
    program.Frame();
    program.Frame();
    program.Frame();
    if (Between(before, TargetOf(*camera)) != 0.0f)
        return Fail(8, "the edge scrolls with mouse scrolling off", Between(before, TargetOf(*camera)));
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, kScreenWidth / 2, kScreenHeight / 2);
    // The interface options' mouse scrolling button.
    CGUICore::GetInstance()->PostListenerMessage(CGUIListenerMessage("SET_MOUSE_SCROLL", "1"));
    program.Frame();
    program.Frame();
    const int32 still = StillViewChange(program);
    const std::vector<uint8> picture = ViewPicture();
    const SGround start = TargetOf(*camera);
    // The pointer at the right edge, half-way down (the most of the world
    // lies that way).
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, kScreenWidth - 1, kScreenHeight / 2);
    if (!program.FramesUntil(5, [&] { return Between(TargetOf(*camera), start) > 0.0f; }))
        return Fail(4, "the screen edge does not scroll");
    const SGround from = TargetOf(*camera);
    for (int32 i = 0; i < kMeasuredFrames; ++i)
        program.Frame();
    const SGround to = TargetOf(*camera);
    const float expected =
        camera->GetDistance() * static_cast<float>(kMeasuredFrames) * kFrameMs / CGameEngine::kScrollMsPerDistance;
    if (std::fabs(Between(from, to) - expected) > expected * 0.02f)
        return Fail(5, "the edge does not scroll by the scrolling speed", Between(from, to));
    // Right of the view: a quarter turn clockwise of the looking direction.
    float eye[3];
    camera->GetEye(eye);
    const float fx = to.m_X - eye[0];
    const float fz = to.m_Z - eye[2];
    const float rightward = ((to.m_X - from.m_X) * fz - (to.m_Z - from.m_Z) * fx) / std::hypot(fx, fz);
    if (std::fabs(rightward - Between(from, to)) > expected * 0.02f)
        return Fail(6, "the right edge does not scroll to the right", rightward);
    if (!ViewMoved(picture, ViewPicture(), still))
        return Fail(9, "the drawn view does not change at the screen edge");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, kScreenWidth / 2, kScreenHeight / 2);
    program.Frame();
    program.Frame();
    const SGround stopped = TargetOf(*camera);
    program.Frame();
    if (Between(stopped, TargetOf(*camera)) != 0.0f)
        return Fail(7, "the view scrolls on with the pointer away from the edge");
    return 0;
}

// Sends a console line and tells whether the console answered "ok".
using AskFn = bool (*)(QuorTest::CProgramRun&, const char*);

bool AskTyped(QuorTest::CProgramRun& program, const char* line)
{
    return Answers(ConsoleReplies(program, line), "ok");
}

// A failed step of a yes-or-no helper.
bool Refused(int32 code, const char* what)
{
    Fail(code, what);
    return false;
}

// A remote tool on the console's channel, as the frame loop services it: the
// line goes in as an execute message, the echoed reply comes back as text.
bool AskOverTheChannel(QuorTest::CProgramRun& program, const char* line)
{
    CConsole* console = g_MainControl->m_Console;
    CSocketManager* sockets = CSocketManager::Instance();
    // The developer's switch for the channel; a free loopback port keeps
    // parallel runs apart.
    sockets->SetChannelEnabled(CConsole::kChannel, true);
    if (!console->OpenSocket(CConsole::kChannel, SOCKET_PROTOCOL_TCP, 0))
        return Refused(11, "the console's channel does not open");
    CTriggerDebuggerPeer peer;
    if (!peer.Connect(sockets->GetListenPort(CConsole::kChannel)))
        return Refused(12, "no connection to the console's channel");
    if (!program.FramesUntil(20, [&] { return console->GetClientCount() == 1; }))
        return Refused(13, "the frame loop does not take the tool's connection");
    if (!peer.Send(CConsole::kMsgExecute, CTriggerDebuggerPeer::Text(line)))
        return Refused(14, "the line cannot be sent");
    const std::string ok = "2 'ok\r\n'";
    std::vector<std::string> got;
    const bool answered = peer.PumpUntil([&] {
        program.Frame();
        for (const std::string& text : peer.Take()) {
            std::fprintf(stderr, "channel: %s\n", text.c_str());
            got.push_back(text);
        }
        return std::find(got.begin(), got.end(), ok) != got.end();
    });
    peer.Close();
    return answered;
}

// The console's jump to the newest news in a played game: F5 saves the game
// quickly, whose news comes in without a place; "SetCameraToLastEvent"
// sent to the console then answers "ok", opens the window the news'
// settings name, if there is one, and leaves the view where it is.
int32 LastEventRun(const std::string& commandLine, AskFn ask)
{
    // USB HID usage of F5, bound to "/quicksave" by the bundled bindings.
    constexpr uint32 kF5 = 62;
    QuorTest::CProgramRun program;
    CALCameraHandle* camera = StartGame(program, commandLine);
    if (!camera)
        return Fail(3, "no game with a camera");
    CGameMessageQueue* queue = Engine()->GetMessageQueue();
    if (!queue || !g_MainControl->m_Console)
        return Fail(4, "no message queue or console");
    const int32 before = queue->GetMessageCount();
    KeyDown(kF5);
    program.Frame();
    KeyUp(kF5);
    if (!program.FramesUntil(100, [&] { return queue->GetMessageCount() > before; }))
        return Fail(5, "the quick save brings no news");
    CGameMessage newest;
    queue->GetMessage(0, newest);
    std::fprintf(stderr, "news %d, object %d, at %lld, menu '%s'\n", newest.m_MsgId, newest.m_HID,
                 static_cast<long long>(newest.m_EventPosition.m_x), newest.m_menuID.GetString());
    if (newest.HasPosition() || newest.m_HID != 0)
        return Fail(6, "the save's news names a place or an object");
    // A window the news' settings name opens with the jump.
    CGUIWnd* window = newest.m_menuID.IsEmpty() ? nullptr : GetGUIElementMap().FindWnd(newest.m_menuID.GetString());
    if (window && window->IsVisible(true))
        return Fail(9, "the news' window is open before the jump");
    const SGround start = TargetOf(*camera);
    if (!ask(program, "/game/wm/SetCameraToLastEvent"))
        return Fail(7, "SetCameraToLastEvent does not answer ok after the news");
    program.Frame();
    if (Between(start, TargetOf(*camera)) != 0.0f)
        return Fail(8, "news without a place moves the view", Between(start, TargetOf(*camera)));
    if (window && !window->IsVisible(true))
        return Fail(10, "the jump does not open the news' window");
    return 0;
}

int32 RunLastEvent(const std::string& commandLine)
{
    return LastEventRun(commandLine, AskTyped);
}

int32 RunLastEventOverTheChannel(const std::string& commandLine)
{
    return LastEventRun(commandLine, AskOverTheChannel);
}

class CameraInputPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(CameraInputPathTest, AHeldArrowKeyScrollsTheViewByTheScrollingSpeedAndTheDrawnPictureChanges)
{
    ExpectBundledMapRunEndsWell(RunArrowKey, 120);
}

TEST_F(CameraInputPathTest, AnArrowKeyHeldLongStopsTheViewAtTheWorldsBorder)
{
    ExpectBundledMapRunEndsWell(RunArrowKeyToTheBorder, 180);
}

// The endless game's random map, as the set-up card names it.
TEST_F(CameraInputPathTest, ARandomMapsViewOpensOnTheStartShip)
{
    ExpectLevelRunEndsWell(RunRandomMapStart, 180, "RandomMap(2,1,1,4242,2,2,1,0,1)");
}

TEST_F(CameraInputPathTest, TheTurnKeyTurnsTheViewAndCamToNorthTurnsItBack)
{
    ExpectBundledMapRunEndsWell(RunTurnAndNorth, 120);
}

TEST_F(CameraInputPathTest, AClickOnTheMinimapsMiddleMovesTheViewOverTheWorldsMiddleAndTheDrawnPictureChanges)
{
    ExpectBundledMapRunEndsWell(RunMinimapClick, 120);
}

TEST_F(CameraInputPathTest, ThePointerAtTheScreenEdgeScrollsThatWayAndTheDrawnPictureChanges)
{
    ExpectBundledMapRunEndsWell(RunScreenEdge, 120);
}

TEST_F(CameraInputPathTest, SetCameraToLastEventAnswersOkAfterTheQuickSavesNewsAndKeepsTheView)
{
    ExpectBundledMapRunEndsWell(RunLastEvent, 120);
}

// The same line from a remote tool connected to the console's debug channel.
TEST_F(CameraInputPathTest, SetCameraToLastEventSentOverTheConsolesChannelAnswersOkToTheTool)
{
    ExpectBundledMapRunEndsWell(RunLastEventOverTheChannel, 120);
}
