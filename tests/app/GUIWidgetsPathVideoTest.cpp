// A video panel inside the running program: a test dialog under the desktop
// with a panel playing a text list of two videos, the GUI job drawing
// through the recording renderer, which answers the videos' frame sizes and
// ends them as the test says.

#include "GUIProgramPathSupport.h"

#include "app/GameApp.h"
#include "app/MainFrame.h"
#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/WidgetFactory.h"
#include "gui/widgets/GUIWndVideoPanel.h"

#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const char* const kDialog =
    "<FRAME><ACCESSID>VIDEO_PATH_FRAME</ACCESSID>"
    "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>400</WIDTH><HEIGHT>300</HEIGHT></EXTENT>"
    "<VIDEOPANEL><ACCESSID>VIDEO_PATH_PANEL</ACCESSID><VIDEOLISTFILE>data/movies/pathlist.txt</VIDEOLISTFILE>"
    "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>400</WIDTH><HEIGHT>300</HEIGHT></EXTENT></VIDEOPANEL>"
    "</FRAME>";

// The handle of the video the recorder opened under that name; 0 when none.
uint32 HandleOf(const CRecordingRenderer& recorder, const std::string& name)
{
    for (const std::string& call : recorder.CallsOf("OpenVideo"))
        if (call.rfind("OpenVideo(" + name + " ", 0) == 0)
            return static_cast<uint32>(std::stoul(call.substr(call.rfind("-> ") + 3)));
    return 0;
}

size_t FramesOf(const CRecordingRenderer& recorder, uint32 video)
{
    size_t frames = 0;
    for (const std::string& call : recorder.CallsOf("UpdateVideoFrame"))
        frames += call.rfind("UpdateVideoFrame(" + std::to_string(video) + " ", 0) == 0 ? 1 : 0;
    return frames;
}

int32 RunVideoPanel(CManualClock& /*clock*/)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    std::filesystem::create_directories("data/movies");
    std::ofstream("data/movies/pathlist.txt") << "data/movies/first.bik\ndata/movies/second.bik\n";
    return RunWithTestDialog("video.dlg", kDialog, [&](CGameApp& app, CRecordingRenderer& recorder) -> int32 {
        auto* panel = dynamic_cast<CGUIWndVideoPanel*>(GetGUIElementMap().FindWnd("VIDEO_PATH_PANEL"));
        if (panel == nullptr)
            return 12;
        const uint32 first = HandleOf(recorder, "data/movies/first.bik");
        const uint32 second = HandleOf(recorder, "data/movies/second.bik");
        if (first == 0 || second == 0 || !panel->IsPlaying())
            return 13;
        recorder.m_VideoSizes[first] = {400, 300};
        recorder.m_VideoSizes[second] = {400, 300};
        recorder.m_Calls.clear();
        app.RunFrame();
        app.RunFrame();
        if (FramesOf(recorder, first) < 1 || FramesOf(recorder, second) != 0) {
            std::fprintf(stderr, "%zu frames of the first video\n", FramesOf(recorder, first));
            return 20;
        }
        // The first video ends: the GUI's drawing passes on to the second.
        recorder.m_VideoStates[first] = -1;
        recorder.m_Calls.clear();
        app.RunFrame();
        app.RunFrame();
        if (FramesOf(recorder, second) < 1 || recorder.CallsOf("CloseVideo").empty() ||
            panel->GetPlayedCount() != 1)
            return 21;
        return 0;
    });
}

using GUIWidgetsPathVideoTest = GUIProgramPathTest;
} // namespace

TEST_F(GUIWidgetsPathVideoTest, AVideoPanelsListPlaysThroughTheProgramsGUIDrawing)
{
    RunInChild([](CManualClock& clock) { return RunVideoPanel(clock); });
}
