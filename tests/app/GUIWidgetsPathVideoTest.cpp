// A video panel inside the running program: a test dialog under the desktop
// with a panel playing a text list of two videos, the GUI job drawing
// through the recording renderer, which answers the videos' frame sizes and
// ends them as the test says.

#include "BackBufferSupport.h"
#include "GUIProgramPathSupport.h"

#include "al/ALImplementation.h"
#include "app/DispatcherRoot.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/WidgetFactory.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "menus/hud/GUIRenderer3DEngine.h"

#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <string>
#include <vector>

namespace
{
// The list file named here is written by RunVideoPanel before the dialog is made; the two paths
// must stay the same.
const char* const kDialog =
    "<FRAME><ACCESSID>VIDEO_PATH_FRAME</ACCESSID>"
    "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>400</WIDTH><HEIGHT>300</HEIGHT></EXTENT>"
    "<VIDEOPANEL><ACCESSID>VIDEO_PATH_PANEL</ACCESSID><VIDEOLISTFILE>data/movies/pathlist.txt</VIDEOLISTFILE>"
    "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>400</WIDTH><HEIGHT>300</HEIGHT></EXTENT></VIDEOPANEL>"
    "</FRAME>";

// The handle of the video the recorder opened under that name; 0 when none.
uint32 HandleOf(const CRecordingRenderer& recorder, const std::string& name)
{
    // rfind with position 0 tests for a prefix, and the space after the name keeps a longer name
    // from matching. The handle is the number behind the last arrow: a call ending in "-> 7" gives
    // 7. If a name was opened more than once, the first call counts.
    for (const std::string& call : recorder.CallsOf("OpenVideo"))
        if (call.rfind("OpenVideo(" + name + " ", 0) == 0)
            return static_cast<uint32>(std::stoul(call.substr(call.rfind("-> ") + 3)));
    return 0;
}

size_t FramesOf(const CRecordingRenderer& recorder, uint32 video)
{
    // Counts the recorded updates of one handle. The space after the number matters here as well:
    // without it, video 1 would also count the updates of video 12.
    size_t frames = 0;
    for (const std::string& call : recorder.CallsOf("UpdateVideoFrame"))
        frames += call.rfind("UpdateVideoFrame(" + std::to_string(video) + " ", 0) == 0 ? 1 : 0;
    return frames;
}

int32 RunVideoPanel(CManualClock& /*clock*/)
{
    // Comes first because the relative paths below must lead into the copy and not into the real
    // game folder.
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    std::filesystem::create_directories("data/movies");
    // The temporary stream is closed at the end of the statement, so the list is complete on disk
    // before the panel reads it.
    std::ofstream("data/movies/pathlist.txt") << "data/movies/first.bik\ndata/movies/second.bik\n";
    return RunWithTestDialog("video.dlg", kDialog, [&](CGameApp& app, CRecordingRenderer& recorder) -> int32 {
        auto* panel = dynamic_cast<CGUIWndVideoPanel*>(GetGUIElementMap().FindWnd("VIDEO_PATH_PANEL"));
        if (panel == nullptr)
            return 12;
        // Both videos are open by now although only the first one plays. The handles must be
        // fetched before the recorded calls are cleared, since HandleOf reads them from that
        // record.
        const uint32 first = HandleOf(recorder, "data/movies/first.bik");
        const uint32 second = HandleOf(recorder, "data/movies/second.bik");
        if (first == 0 || second == 0 || !panel->IsPlaying())
            return 13;
        recorder.m_VideoSizes[first] = {400, 300};
        recorder.m_VideoSizes[second] = {400, 300};
        recorder.m_Calls.clear();
        app.RunFrame();
        app.RunFrame();
        // The second video must not have been drawn while the first still runs.
        if (FramesOf(recorder, first) < 1 || FramesOf(recorder, second) != 0) {
            std::fprintf(stderr, "%zu frames of the first video\n", FramesOf(recorder, first));
            return 20;
        }
        // The first video ends: the GUI's drawing passes on to the second.
        recorder.m_VideoStates[first] = -1;
        // Cleared again so that the frames and the close call counted below come from after the
        // first video's end.
        recorder.m_Calls.clear();
        app.RunFrame();
        app.RunFrame();
        if (FramesOf(recorder, second) < 1 || recorder.CallsOf("CloseVideo").empty() ||
            panel->GetPlayedCount() != 1)
            return 21;
        return 0;
    });
}

// The list file is XML this time, and the panel builds a video tree from it instead of a plain
// list.
const char* const kTreeDialog =
    "<FRAME><ACCESSID>VIDEO_TREE_FRAME</ACCESSID>"
    "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>400</WIDTH><HEIGHT>200</HEIGHT></EXTENT>"
    "<VIDEOPANEL><ACCESSID>VIDEO_TREE_PANEL</ACCESSID><VIDEOLISTFILE>data/movies/pathtree.xml</VIDEOLISTFILE>"
    "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>400</WIDTH><HEIGHT>200</HEIGHT></EXTENT></VIDEOPANEL>"
    "</FRAME>";

// A root video with one detail layer; both jump at once (duration 0).
std::string TreeText(const std::string& root)
{
    // Builds the inner elements of one layer without a tag around them, because the root's
    // elements stand directly in VideoTree while a detail layer's are wrapped in VideoLayer. The
    // children go last, inside their parent.
    const auto layer = [](const std::string& video, const std::string& children) {
        return "<VideoFile>" + video +
               "</VideoFile><LookAt><x>500</x><y>250</y></LookAt><Alignment>LEFT</Alignment>"
               "<BlendEffect><AcceleratedMovement>0</AcceleratedMovement><Duration>0</Duration></BlendEffect>" +
               children;
    };
    return "<VideoTree>" + layer(root, "<VideoLayer>" + layer("data/movies/near.bik", "") + "</VideoLayer>") +
           "</VideoTree>";
}

// The console's reply to one command.
std::string Console(const char* command)
{
    // The command is queued and the queue is worked off in the same call, so its effect on the
    // panel can be checked as soon as the reply is back.
    g_MainControl->m_RootDispatcher->Enqueue(command);
    return g_MainControl->m_RootDispatcher->ProcessQueue().GetString();
}

int32 RunConsoleVideoCommands()
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    std::filesystem::create_directories("data/movies");
    std::ofstream("data/movies/pathtree.xml") << TreeText("data/movies/root.bik");
    return RunWithTestDialog("tree.dlg", kTreeDialog, [&](CGameApp& app, CRecordingRenderer& recorder) -> int32 {
        auto* panel = dynamic_cast<CGUIWndVideoPanel*>(GetGUIElementMap().FindWnd("VIDEO_TREE_PANEL"));
        // The view path runs from the root to the layer on show; a length of 1 means that the root
        // is shown.
        if (panel == nullptr || panel->GetVideoTree() == nullptr || panel->GetViewPath().size() != 1)
            return 12;
        // The look-at point 500, 250 of the tree text is the middle of a root of this size.
        recorder.m_VideoSizes[HandleOf(recorder, "data/movies/root.bik")] = {1000, 500};
        recorder.m_VideoSizes[HandleOf(recorder, "data/movies/near.bik")] = {500, 250};
        app.RunFrame();
        // The path grows with the command itself, before a frame has run.
        if (Console("MENU/VideoZoomIn(\"VIDEO_TREE_PANEL\")") != "ok" || panel->GetViewPath().size() != 2)
            return 13;
        app.RunFrame();
        // With a duration of 0, one frame is enough to end the transition, so the state is back at
        // 0.
        if (panel->GetTransitionState() != 0 || panel->GetViewPath().size() != 2)
            return 14;
        // The state is read before the next frame, which already ends the zoom out and leaves the
        // root alone on the path.
        if (Console("MENU/VideoZoomOut(\"VIDEO_TREE_PANEL\")") != "ok" || panel->GetTransitionState() != 2)
            return 15;
        app.RunFrame();
        if (panel->GetTransitionState() != 0 || panel->GetViewPath().size() != 1)
            return 16;
        // The list is read again: a changed file gives a new root video.
        std::ofstream("data/movies/pathtree.xml") << TreeText("data/movies/other.bik");
        // The recorded calls are not cleared in this test, but this name appears in the file for
        // the first time now, so a handle found for it can only come from the reload.
        if (Console("MENU/VideoLoad(\"VIDEO_TREE_PANEL\")") != "ok" ||
            HandleOf(recorder, "data/movies/other.bik") == 0)
            return 17;
        // A name that is no video panel changes nothing.
        for (const char* command : {"MENU/VideoZoomIn(\"VIDEO_TREE_FRAME\")", "MENU/VideoLoad(\"NO_SUCH_PANEL\")"})
            if (Console(command) != "failed")
                return 18;
        return 0;
    });
}

using GUIWidgetsPathVideoTest = GUIProgramPathTest;
} // namespace

TEST_F(GUIWidgetsPathVideoTest, AVideoPanelsListPlaysThroughTheProgramsGUIDrawing)
{
    RunInChild([](CManualClock& clock) { return RunVideoPanel(clock); });
}

TEST_F(GUIWidgetsPathVideoTest, TheConsoleZoomsAVideoPanelsTreeAndReadsItsListAgain)
{
    RunInChild([](CManualClock& /*clock*/) { return RunConsoleVideoCommands(); });
}

namespace
{
// The panel is itself the outermost element, so creating the windows gives exactly one. It must
// loop, because the fifth colour checked is the first frame again.
const char* const kRealDialog =
    "<VIDEOPANEL><ACCESSID>VIDEO_REAL_PANEL</ACCESSID><VIDEOFILE>data/movies/test/colours.bik</VIDEOFILE>"
    "<LOOP>1</LOOP><EXTENT><LEFT>32</LEFT><TOP>32</TOP><WIDTH>64</WIDTH><HEIGHT>64</HEIGHT></EXTENT></VIDEOPANEL>";

// The back buffer's pixel as 0xRRGGBB; -1 without one.
int64 PixelAt(CALImplementation& layer, int32 x, int32 y)
{
    // ReadBackBuffer fills in the width and height, so it has to run before the bounds are
    // compared. A failed read and a point outside both give -1, which no colour can equal.
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadBackBuffer(layer, bytes, width, height) || x < 0 || y < 0 ||
        x >= static_cast<int32>(width) || y >= static_cast<int32>(height))
        return -1;
    // Rows follow each other without padding, four bytes to a pixel: at a width of 800, the point
    // 64, 64 starts at byte (64 * 800 + 64) * 4 = 205056. Blue comes first, then green, then red,
    // so the bytes 0, 0, 255 become 0xFF0000.
    const uint8* pixel = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
    return (int64{pixel[2]} << 16) | (int64{pixel[1]} << 8) | pixel[0];
}

// The bundled four-frame video (red, green, blue, yellow at 30 frames a
// second, written by the video tool) in a looping panel on the program's own
// renderer: each frame reaches the back buffer when the manual clock has
// passed its time, and not before.
int32 RunRealVideo(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    // The program's own renderer stays in place here, as the recording one draws no pixels to
    // read. The cast fails if another kind is set.
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    if (core == nullptr || renderer == nullptr || renderer->GetAL() == nullptr)
        return 4;
    app.BeginFrameLoop();
    app.RunFrame();
    CConfigDoc document;
    CConfigDocTemplate view("realvideo.dlg", &document);
    // The length is taken without the terminating zero.
    if (!view.LoadFromMemory("realvideo.dlg", kRealDialog, std::string_view(kRealDialog).size()))
        return 5;
    const std::vector<CGUIWnd*> made = CreateWindowsFromNodes(view, core->GetDesktop());
    auto* panel = made.size() == 1 ? dynamic_cast<CGUIWndVideoPanel*>(made[0]) : nullptr;
    if (panel == nullptr)
        return 6;
    // Four frames and five entries: the last red shows that the video starts over.
    const int64 colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF0000};
    for (size_t frame = 0; frame < std::size(colours); ++frame) {
        // A frame lasts 33.3 ms at 30 frames a second. The steps add up to 34, 68, 102 and 136 ms,
        // just past the frame changes at 33.3, 66.7, 100 and 133.3, so each step crosses exactly
        // one.
        if (frame != 0)
            clock.Advance(34);
        // The video's reply and the drawing take a few frames of the loop.
        int64 seen = -2;
        // The clock stands still during these runs, so waiting for the reply cannot move the video
        // on. The starting value -2 differs from the colours and from the -1 of a failed read, so
        // the loop is entered at least once.
        for (int32 run = 0; run < 8 && seen != colours[frame]; ++run) {
            app.RunFrame();
            const RECT r = panel->GetPixelRect();
            seen = PixelAt(*renderer->GetAL(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
        if (seen != colours[frame]) {
            std::vector<uint32> videos;
            panel->GetVideos(videos);
            // The texture is asked for only when the panel has a video, since front() needs an
            // element.
            const SGUIVideoTexture texture =
                videos.empty() ? SGUIVideoTexture{} : renderer->GetVideoTexture(videos.front());
            const RECT r = panel->GetPixelRect();
            std::fprintf(stderr, "frame %zu: %06llx (%zu videos, state %d, size %dx%d, panel %d,%d,%d,%d)\n", frame,
                         static_cast<unsigned long long>(seen), videos.size(), panel->GetVideoState(),
                         texture.m_Width, texture.m_Height, r.left, r.top, r.right, r.bottom);
            // Codes 10 to 14 mean that the colour of this step never came; 20 to 24 below mean
            // that it came but did not stay.
            return 10 + static_cast<int32>(frame);
        }
        // Without time passing the frame stays.
        app.RunFrame();
        // Two more frames with the clock stopped: a video that advanced by drawn frames instead of
        // by time would show the next colour here.
        app.RunFrame();
        const RECT r = panel->GetPixelRect();
        if (PixelAt(*renderer->GetAL(), (r.left + r.right) / 2, (r.top + r.bottom) / 2) != colours[frame])
            return 20 + static_cast<int32>(frame);
    }
    return 0;
}
} // namespace

TEST_F(GUIWidgetsPathVideoTest, TheBundledVideoAdvancesFrameByFrameOnTheBackBufferWithTheClock)
{
    RunInChild([](CManualClock& clock) { return RunRealVideo(clock); });
}
