/*
 * Checks the video panel against a recording renderer: the tests draw frames and compare the calls
 * for opening, updating and closing videos as text. A video's handle is known only from its
 * OpenVideo call, so a test reads it from the log, gives that video a size or state in the
 * renderer, and draws again. The log starts anew with each drawn frame, so handles have to be read
 * before the next one. Single files, text lists and XML trees are covered, the trees with a clock
 * the tests advance by hand.
 */
#include "gui/widgets/GUIWndVideoPanel.h"

#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class GUIWndVideoPanelTest : public WidgetTest
{
protected:
    // The handle the renderer gave for the video of that name.
    uint32 HandleOf(const std::string& name) const
    {
        // The prefix is the 10 characters of "OpenVideo(", the name and one space; the space keeps
        // a name from matching a longer one that begins with it. The handle follows the arrow, and
        // stoul stops at the closing bracket. If a name was opened more than once, the first
        // handle is returned.
        for (const std::string& call : m_Renderer.CallsOf("OpenVideo")) {
            if (call.compare(0, 10 + name.size() + 1, "OpenVideo(" + name + " ") == 0)
                return static_cast<uint32>(std::stoul(call.substr(call.rfind("-> ") + 3)));
        }
        // Callers treat 0 as no such video and assert against it before using the handle.
        return 0;
    }
    // The frame updates of a drawn frame, without their value.
    std::vector<std::string> FrameUpdates()
    {
        // Other draw calls of the frame are dropped. The cut at " value=" leaves handle, target
        // rectangle, colour and texture coordinates to compare.
        std::vector<std::string> updates;
        for (const std::string& call : Frame())
            if (call.rfind("UpdateVideoFrame(", 0) == 0)
                updates.push_back(call.substr(0, call.find(" value=")));
        return updates;
    }
    CGUIWndVideoPanel* Panel(const CGUIVideoPanelSetting& setting, CGUIWnd* parent, int32 right = 400,
                             int32 bottom = 100)
    {
        // A null parent stands for the desktop. The caller gets a raw pointer and deletes the
        // panel itself where the test checks what its destruction does.
        return new CGUIWndVideoPanel(MakeWindowSettings("VIDEO", 0, 0, right, bottom, ""), setting,
                                     parent != nullptr ? parent : m_Desktop);
    }
};

TEST_F(GUIWndVideoPanelTest, ASingleVideoOpensAtTheFirstDrawWithTheKeysOfItsDefinition)
{
    auto* panel = BuildOne<CGUIWndVideoPanel>(
        "<VIDEOPANEL><ACCESSID>MOVIE</ACCESSID><EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>400</WIDTH>"
        "<HEIGHT>100</HEIGHT></EXTENT><VIDEOFILE>data/movies/a.bik</VIDEOFILE><LOOP>1</LOOP>"
        "<SCALEMODE>1</SCALEMODE><BACKGROUNDCOLOR>3368601</BACKGROUNDCOLOR>"
        "<ENABLEBACKGROUND>1</ENABLEBACKGROUND></VIDEOPANEL>");
    ASSERT_NE(panel, nullptr);
    const CGUIVideoPanelSetting& setting = panel->GetVideoSetting();
    EXPECT_STREQ(setting.m_VideoFile, "data/movies/a.bik");
    EXPECT_EQ(setting.m_Loop, 1);
    EXPECT_EQ(setting.m_ScaleMode, 1);
    // The definition gives the colour in decimal: 3368601 is 0x336699.
    EXPECT_EQ(setting.m_BackgroundColor, 0x336699u);
    EXPECT_EQ(setting.m_EnableBackground, 1);
    // The definition has no key for this, so 1 is the default: the panel closes its own videos.
    EXPECT_EQ(setting.m_ClosesVideos, 1);
    EXPECT_TRUE(m_Renderer.CallsOf("OpenVideo").empty()) << "nothing opens before the first draw";
    EXPECT_TRUE(panel->IsLoadPending());
    EXPECT_EQ(panel->GetVideoState(), 0) << "no video yet";

    // The first draw opens it with LOOP and the volume, and the background is
    // filled; without a frame yet nothing of the video is drawn.
    const std::vector<std::string> first = Frame();
    EXPECT_EQ(m_Renderer.CallsOf("OpenVideo").size(), 1u);
    const uint32 video = HandleOf("data/movies/a.bik");
    ASSERT_NE(video, 0u);
    EXPECT_EQ(m_Renderer.CallsOf("OpenVideo")[0], "OpenVideo(data/movies/a.bik loop 0.5 -> " + std::to_string(video) + ")");
    EXPECT_EQ(m_Renderer.CallsOf("SetVideoValue"), (std::vector<std::string>{"SetVideoValue(" + std::to_string(video) + " 0)"}));
    // The frame holds other draw calls too, so the fill is searched for. Its colour ff336699 is
    // the background colour with full alpha in front.
    bool filled = false;
    for (const std::string& call : first)
        filled = filled || call.rfind("DrawRect(0,0,400,100 tex=0 col=ff336699", 0) == 0;
    EXPECT_TRUE(filled) << "the background colour with the window's alpha";
    EXPECT_TRUE(m_Renderer.CallsOf("UpdateVideoFrame").empty()) << "a video without a frame is not drawn";

    // Once it has frames it is drawn, fitted inside: a 200 x 100 video in a
    // 400 x 100 panel leaves equal strips left and right.
    m_Renderer.m_VideoSizes[video] = {200, 100};
    EXPECT_EQ(FrameUpdates(), (std::vector<std::string>{"UpdateVideoFrame(" + std::to_string(video) +
                                                         " 100,0,300,100 col=ffffffff uv=0,0,1,1"}));
    EXPECT_TRUE(m_Renderer.CallsOf("OpenVideo").empty()) << "opened once";
}

// The flag sent for the video's texture is 0 for playing and 1 for paused. Only a change is sent:
// the second SetPlaying(true) adds no call, so three calls give two entries.
TEST_F(GUIWndVideoPanelTest, PausingThePanelPausesItsVideoOnTheRenderSideAndPlayingResumesIt)
{
    auto* panel = BuildOne<CGUIWndVideoPanel>(
        "<VIDEOPANEL><ACCESSID>MOVIE</ACCESSID><EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>400</WIDTH>"
        "<HEIGHT>100</HEIGHT></EXTENT><VIDEOFILE>data/movies/a.bik</VIDEOFILE></VIDEOPANEL>");
    ASSERT_NE(panel, nullptr);
    Frame();
    const uint32 video = HandleOf("data/movies/a.bik");
    ASSERT_NE(video, 0u);
    // Drops the calls of the opening frame, so that the flag changes can be compared as a complete
    // list.
    m_Renderer.m_Calls.clear();
    const std::string id = std::to_string(video);
    panel->SetPlaying(true);
    EXPECT_EQ(m_Renderer.CallsOf("SetRenderTextureFlag"),
              (std::vector<std::string>{"SetRenderTextureFlag(" + id + " 0)"}));
    panel->SetPlaying(true);
    panel->SetPlaying(false);
    EXPECT_EQ(m_Renderer.CallsOf("SetRenderTextureFlag"),
              (std::vector<std::string>{"SetRenderTextureFlag(" + id + " 0)", "SetRenderTextureFlag(" + id + " 1)"}))
        << "an unchanged state sends nothing";
    EXPECT_FALSE(panel->IsPlayClockRunning());
}

TEST_F(GUIWndVideoPanelTest, TheScaleModesKeepTheVideosAspectAndTheClipCutsTheTextureCoordinates)
{
    struct SCase
    {
        int32 m_Mode;
        SGUISize m_Video;
        // Holds the text behind the handle, since the handle is not known before the video is
        // opened.
        std::string m_Update;
    } cases[] = {
        {CGUIWndVideoPanel::kScaleStretch, {200, 100}, "0,0,400,100 col=ffffffff uv=0,0,1,1"},
        {CGUIWndVideoPanel::kScaleFit, {200, 100}, "100,0,300,100 col=ffffffff uv=0,0,1,1"},
        // A tall video fits by its height too.
        {CGUIWndVideoPanel::kScaleFit, {100, 200}, "175,0,225,100 col=ffffffff uv=0,0,1,1"},
        // Fill: a 2:1 video over a 4:1 panel grows to 400 x 200 about the
        // centre; the parts above and below the panel's clip are cut off.
        {CGUIWndVideoPanel::kScaleFill, {200, 100}, "0,0,400,100 col=ffffffff uv=0,0.25,1,0.75"},
    };
    auto* holder = new CGUIWnd(MakeWindowSettings("HOLDER", 0, 0, 400, 100, ""), 0, true, nullptr);
    m_Desktop->AddChild(holder);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_Mode) + " " + std::to_string(c.m_Video.m_Width));
        CGUIVideoPanelSetting setting;
        std::strcpy(setting.m_VideoFile, "v.bik");
        setting.m_ScaleMode = c.m_Mode;
        m_Renderer.m_Calls.clear();
        CGUIWndVideoPanel* panel = Panel(setting, holder);
        // This frame opens the video and yields its handle; only the next one can draw it, after
        // the size has been entered.
        Frame();
        const uint32 video = HandleOf("v.bik");
        m_Renderer.m_VideoSizes[video] = c.m_Video;
        EXPECT_EQ(FrameUpdates(), (std::vector<std::string>{"UpdateVideoFrame(" + std::to_string(video) + " " + c.m_Update}));
        // Each case destroys its panel, so the next frame's updates come from one panel only.
        delete panel;
        EXPECT_EQ(m_Renderer.CallsOf("CloseVideo"), (std::vector<std::string>{"CloseVideo(" + std::to_string(video) + ")"}))
            << "the destroyed panel closes its video";
    }
}

// Videos of a list open when the panel is created, in list order and marked once, not at the first
// draw like a single file. A video that reports -1 is closed and counted during the next draw,
// which goes straight on to its successor.
TEST_F(GUIWndVideoPanelTest, ATextListPlaysItsVideosInOrderAndCountsThem)
{
    // The text mixes line endings and has an empty line and a trailing space. Three clean names
    // must come out of it, and the empty line must not count as a video.
    m_Files.Write("movies/list.txt", "one.bik\r\ntwo.bik\n\nthree.bik \n");
    CGUIVideoPanelSetting setting;
    std::strcpy(setting.m_VideoListFile, "movies/list.txt");
    CGUIWndVideoPanel* panel = Panel(setting, nullptr);
    const std::vector<std::string> names = {"one.bik", "two.bik", "three.bik"};
    std::vector<uint32> videos;
    for (const std::string& name : names) {
        videos.push_back(HandleOf(name));
        ASSERT_NE(videos.back(), 0u) << name << " opens when the panel is made";
        EXPECT_NE(m_Renderer.CallsOf("OpenVideo")[videos.size() - 1].find(" once "), std::string::npos);
        m_Renderer.m_VideoSizes[videos.back()] = {400, 100};
    }
    std::vector<uint32> held;
    panel->GetVideos(held);
    EXPECT_EQ(held, videos);
    // Summed up frame by frame, because the log of one frame does not contain the closes of
    // earlier ones.
    size_t closed = 0;
    for (size_t i = 0; i < videos.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::vector<std::string> updates = FrameUpdates();
        closed += m_Renderer.CallsOf("CloseVideo").size();
        ASSERT_FALSE(updates.empty());
        // Only the last update is compared, as the video showing at the end of the draw is the one
        // that matters.
        EXPECT_EQ(updates.back(), "UpdateVideoFrame(" + std::to_string(videos[i]) + " 0,0,400,100 col=ffffffff uv=0,0,1,1");
        EXPECT_EQ(panel->GetPlayedCount(), static_cast<int32>(i));
        // The video ends: the next draw passes on to the next one.
        m_Renderer.m_VideoStates[videos[i]] = -1;
    }
    Frame();
    closed += m_Renderer.CallsOf("CloseVideo").size();
    EXPECT_EQ(panel->GetPlayedCount(), 3);
    EXPECT_FALSE(panel->IsPlaying());
    EXPECT_EQ(panel->GetVideoState(), 0);
    EXPECT_EQ(closed, 3u) << "every ended video is closed";
    // A list that does not open leaves the panel without videos.
    panel->SetVideoListFile("movies/missing.txt");
    panel->SetVideos({77});
    panel->LoadVideos();
    EXPECT_FALSE(panel->IsPlaying());
    delete panel;
}

// A looping video that reports -1 is counted and started again, but only once in a draw. Trying
// again until a frame appears would never end here, as the state stays at -1. Two draws therefore
// give one update each and a count of 2, without a close.
TEST_F(GUIWndVideoPanelTest, ALoopingVideoNeverLeavesTheListAndAnEndedOneIsTriedOnceADraw)
{
    CGUIVideoPanelSetting setting;
    std::strcpy(setting.m_VideoFile, "loop.bik");
    setting.m_Loop = 1;
    CGUIWndVideoPanel* panel = Panel(setting, nullptr);
    Frame();
    const uint32 video = HandleOf("loop.bik");
    m_Renderer.m_VideoSizes[video] = {400, 100};
    // The renderer reports no frame: the video goes round once and the draw ends.
    m_Renderer.m_VideoStates[video] = -1;
    EXPECT_EQ(FrameUpdates().size(), 1u);
    EXPECT_EQ(FrameUpdates().size(), 1u);
    EXPECT_TRUE(panel->IsPlaying());
    EXPECT_EQ(panel->GetPlayedCount(), 2);
    EXPECT_TRUE(m_Renderer.CallsOf("CloseVideo").empty());
    // A video that failed to open never has a frame: it is passed over, not waited for.
    panel->SetLoop(false);
    panel->SetVideoFile("broken.bik");
    EXPECT_EQ(m_Renderer.CallsOf("CloseVideo"), (std::vector<std::string>{"CloseVideo(" + std::to_string(video) + ")"}))
        << "a new file stops the running video";
    Frame();
    const uint32 broken = HandleOf("broken.bik");
    m_Renderer.m_VideoStates[broken] = -1;
    Frame();
    EXPECT_FALSE(panel->IsPlaying());
    // A panel that leaves its videos to another owner closes nothing.
    panel->SetClosesVideos(false);
    panel->SetVideos({41, 42});
    panel->SetVideoFile("next.bik");
    std::vector<uint32> held;
    panel->GetVideos(held);
    EXPECT_EQ(held, (std::vector<uint32>{41, 42}));
    // The log may already hold closes from earlier steps, so the count before the delete is the
    // reference.
    const size_t closed = m_Renderer.CallsOf("CloseVideo").size();
    delete panel;
    EXPECT_EQ(m_Renderer.CallsOf("CloseVideo").size(), closed);
}

// Adds a 400 x 200 parent and helpers that write a video tree as XML and open a panel on it.
class GUIWndVideoPanelTreeTest : public GUIWndVideoPanelTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the holder is added to the desktop it provides.
        GUIWndVideoPanelTest::SetUp();
        m_Holder = new CGUIWnd(MakeWindowSettings("HOLDER", 0, 0, 400, 200, ""), 0, true, nullptr);
        m_Desktop->AddChild(m_Holder);
    }
    CGUIWndVideoPanel* Tree(const std::string& fileName, const std::string& text)
    {
        m_Files.Write(fileName, text);
        CGUIVideoPanelSetting setting;
        std::strcpy(setting.m_VideoListFile, fileName.c_str());
        // The size of 10 x 10 is deliberately unlike the holder's, so a test can see that a tree
        // panel takes the size of its parent.
        return Panel(setting, m_Holder, 10, 10);
    }
    // Returns only the content of an entry. The caller wraps it in VideoTree for the root or
    // VideoLayer for a child, and nested layers go into children.
    static std::string Layer(const std::string& video, int32 x, int32 y, int32 duration, int32 accelerated,
                             const std::string& children = "")
    {
        return "<VideoFile>" + video + "</VideoFile><LookAt><x>" + std::to_string(x) + "</x><y>" +
               std::to_string(y) + "</y></LookAt><Alignment>LEFT</Alignment><BlendEffect><AcceleratedMovement>" +
               std::to_string(accelerated) + "</AcceleratedMovement><Duration>" + std::to_string(duration) +
               "</Duration></BlendEffect>" + children;
    }
    CGUIWnd* m_Holder = nullptr;
};

// The zoom from root to detail takes 1000. Half way, 750 of the root's 1000 pixels are in view,
// midway between all of it and the 500 the child covers, so its coordinates end at 0.75. The same
// view measured in the 500 wide child gives 750/500 = 1.5.
TEST_F(GUIWndVideoPanelTreeTest, AnXmlListInAnyCaseIsATreeThatZoomsInAndOut)
{
    CGUIWndVideoPanel* panel =
        Tree("movies/tree.xml", "<VideoTree>" + Layer("root.bik", 500, 250, 1000, 0,
                                                       "<VideoLayer>" + Layer("detail.bik", 250, 125, 1000, 0) +
                                                           "</VideoLayer><videolayer>" + Layer("second.bik", 10, 10, 0, 0) +
                                                           "</videolayer>") +
                                 "</VideoTree>");
    ASSERT_NE(panel->GetVideoTree(), nullptr);
    // The setting passed in did not choose a mode; loading the XML list sets it to 1.
    EXPECT_EQ(panel->GetVideoSetting().m_ListMode, 1);
    const CGUIWndVideoPanel::SVideoEntry& root = *panel->GetVideoTree();
    ASSERT_EQ(root.m_Children.size(), 2u) << "VideoLayer children in any case, in document order";
    EXPECT_EQ(root.m_LookAtX, 500);
    EXPECT_EQ(root.m_Alignment, 0) << "\"left\" without regard to case";
    EXPECT_EQ(root.m_Duration, 1000);
    EXPECT_NE(m_Renderer.CallsOf("OpenVideo")[0].find("root.bik loop"), std::string::npos);
    // Both handles are read now, as the next drawn frame begins a new log.
    const uint32 rootVideo = HandleOf("root.bik");
    const uint32 detail = HandleOf("detail.bik");
    m_Renderer.m_VideoSizes[rootVideo] = {1000, 500};
    m_Renderer.m_VideoSizes[detail] = {500, 250};

    // The panel covers its parent and shows the root around its look-at point.
    EXPECT_EQ(FrameUpdates(), (std::vector<std::string>{"UpdateVideoFrame(" + std::to_string(rootVideo) +
                                                         " 0,0,400,200 col=ffffffff uv=0,0,1,1"}));
    // The panel was made 10 wide and has taken over its parent's width.
    EXPECT_EQ(panel->GetRect(false).right, 400);

    panel->ZoomOut();
    EXPECT_EQ(panel->GetTransitionState(), 0) << "zooming out of the root does nothing";
    panel->ZoomIn();
    // State 1 is zooming in, 2 zooming out and 0 at rest. During the zoom the view path holds both
    // the root and the first child.
    EXPECT_EQ(panel->GetTransitionState(), 1);
    ASSERT_EQ(panel->GetViewPath().size(), 2u);
    // Half way the parent is drawn opaque around the moving focus, the child
    // not yet visible; three quarters in, the child fades in over it.
    m_Clock.Advance(500);
    EXPECT_EQ(FrameUpdates(), (std::vector<std::string>{
                                  "UpdateVideoFrame(" + std::to_string(rootVideo) + " 0,0,400,200 col=ffffffff uv=0,0,0.75,0.75",
                                  "UpdateVideoFrame(" + std::to_string(detail) + " 0,0,400,200 col=00ffffff uv=0,0,1.5,1.5"}));
    // At 750 of 1000 the child's alpha is (0.75 - 0.5) * 2 = 0.5 of 255, cut to 127, which is 7f.
    m_Clock.Advance(250);
    const std::vector<std::string> later = FrameUpdates();
    ASSERT_EQ(later.size(), 2u);
    EXPECT_NE(later[1].find(" col=7fffffff "), std::string::npos) << later[1];
    m_Clock.Advance(250);
    EXPECT_EQ(FrameUpdates(), (std::vector<std::string>{"UpdateVideoFrame(" + std::to_string(detail) +
                                                         " 0,0,400,200 col=ffffffff uv=0,0,1,1"}));
    EXPECT_EQ(panel->GetTransitionState(), 0);
    panel->ZoomIn();
    EXPECT_EQ(panel->GetTransitionState(), 0) << "an entry without VideoLayer children does not zoom";

    panel->ZoomOut();
    EXPECT_EQ(panel->GetTransitionState(), 2);
    m_Clock.Advance(1000);
    Frame();
    EXPECT_EQ(panel->GetTransitionState(), 0);
    EXPECT_EQ(panel->GetViewPath().size(), 1u) << "the zoom out ends back at the root";
    delete panel;
    // Three closes include second.bik, which was opened with the tree although the zoom never went
    // to it.
    EXPECT_EQ(m_Renderer.CallsOf("CloseVideo").size(), 3u) << "the tree's videos are closed with it";
}

// With a duration of 0 the first frame after ZoomIn draws the child alone and the panel is at rest
// again. The upper-case extension of the first list must still be read as a tree.
TEST_F(GUIWndVideoPanelTreeTest, AZeroDurationJumpsAtOnceAndAnAcceleratedOneEasesIn)
{
    CGUIWndVideoPanel* panel = Tree(
        "movies/jump.XML",
        "<VideoTree>" + Layer("root.bik", 500, 250, 0, 0, "<VideoLayer>" + Layer("near.bik", 250, 125, 0, 0) + "</VideoLayer>") +
            "</VideoTree>");
    const uint32 rootVideo = HandleOf("root.bik");
    const uint32 near = HandleOf("near.bik");
    m_Renderer.m_VideoSizes[rootVideo] = {1000, 500};
    m_Renderer.m_VideoSizes[near] = {500, 250};
    panel->ZoomIn();
    EXPECT_EQ(FrameUpdates(), (std::vector<std::string>{"UpdateVideoFrame(" + std::to_string(near) +
                                                         " 0,0,400,200 col=ffffffff uv=0,0,1,1"}));
    EXPECT_EQ(panel->GetTransitionState(), 0);
    delete panel;

    // Accelerated: three quarters of the time give (sin(pi/4) + 1) / 2 = 0.854
    // of the way, so the child fades in at alpha 180 where a linear one has 127.
    panel = Tree("movies/ease.xml",
                 "<VideoTree>" + Layer("root.bik", 500, 250, 0, 0,
                                       "<VideoLayer>" + Layer("slow.bik", 250, 125, 1000, 1) + "</VideoLayer>") +
                     "</VideoTree>");
    uint32 easedRoot = 0;
    uint32 slow = 0;
    for (const std::string& call : m_Renderer.CallsOf("OpenVideo")) {
        const auto handle = static_cast<uint32>(std::stoul(call.substr(call.rfind("-> ") + 3)));
        if (call.find("root.bik") != std::string::npos)
            easedRoot = handle;
        if (call.find("slow.bik") != std::string::npos)
            slow = handle;
    }
    m_Renderer.m_VideoSizes[easedRoot] = {1000, 500};
    m_Renderer.m_VideoSizes[slow] = {500, 250};
    panel->ZoomIn();
    m_Clock.Advance(750);
    const std::vector<std::string> updates = FrameUpdates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].rfind("UpdateVideoFrame(" + std::to_string(easedRoot) + " ", 0), 0u);
    // The eased share of 0.854 gives (0.854 - 0.5) * 2 = 0.707 of 255, which is 180 or b4 in
    // hexadecimal.
    EXPECT_EQ(updates[1].rfind("UpdateVideoFrame(" + std::to_string(slow) + " 0,0,400,200 col=b4ffffff ", 0), 0u)
        << updates[1];
    delete panel;
}

// The leaf is wrapped 40 times, so the text describes 41 levels, with v39.bik as the root. Loading
// must cut the chain at kMaxTreeDepth instead of following it to the leaf.
TEST_F(GUIWndVideoPanelTreeTest, ATreeWithoutFramesDrawsNothingAndDeepNestingStops)
{
    std::string nested = Layer("leaf.bik", 1, 1, 0, 0);
    for (int32 i = 0; i < 40; ++i)
        nested = Layer("v" + std::to_string(i) + ".bik", 1, 1, 0, 0, "<VideoLayer>" + nested + "</VideoLayer>");
    CGUIWndVideoPanel* panel = Tree("movies/deep.xml", "<VideoTree>" + nested + "</VideoTree>");
    // Starts at 1 because the root counts as a level; the loop follows the first child and stops
    // at the entry without children.
    int32 depth = 1;
    for (const CGUIWndVideoPanel::SVideoEntry* entry = panel->GetVideoTree(); !entry->m_Children.empty();
         entry = entry->m_Children.front().get())
        ++depth;
    EXPECT_EQ(depth, CGUIWndVideoPanel::kMaxTreeDepth);
    // No frame size yet: nothing drawn, no division by it.
    EXPECT_TRUE(FrameUpdates().empty());
    // Repeats the check after a zoom has been asked for, since that path works with video sizes
    // too and none has been entered.
    panel->ZoomIn();
    m_Clock.Advance(10);
    EXPECT_TRUE(FrameUpdates().empty());
    delete panel;
}
} // namespace
