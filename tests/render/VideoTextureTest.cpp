// Videos into textures: the states of Advance over the decoder on a moved
// clock, the figures, and the pixels of the data set's video drawn by the
// GUI commands on the Direct3D 9 front.

#include "platform/video/Video.h"
#include "tests/platform/video/MemoryVideoSource.h"
#include "render/output/VideoTexture.h"
#include "tests/platform/ManualClock.h"
#include "tests/render/GUITestSupport.h"
#include "tests/render/TestCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{

using namespace Platform::Video;
using QuorTest::CCommand;

HBINK OpenVideo(uint32 frames, uint32 rate, uint32 divisor)
{
    SVideoHeader header;
    header.Width = 1;
    header.Height = 1;
    header.Frames = frames;
    header.FrameRate = rate;
    header.FrameRateDiv = divisor;
    std::vector<uint8> bytes;
    EXPECT_TRUE(WriteVideo(header, std::vector<std::vector<uint8>>(frames, std::vector<uint8>(4, 9)), bytes));
    return BinkOpenSource(std::make_unique<CMemoryVideoSource>(std::move(bytes)));
}

// A video object over a decoder without textures, as the GUI leaves it
// after a successful open.
class VideoTextureTest : public ::testing::Test
{
protected:
    void Play(uint32 frames, bool loop)
    {
        m_Video.m_pVideo = OpenVideo(frames, 30, 1);
        ASSERT_NE(m_Video.m_pVideo, nullptr);
        m_Video.m_Open = true;
        m_Video.m_StopAtEnd = true;
        m_Video.m_Loop = loop ? 1 : 0;
    }
    // The clock at the time frame n is due (30 a second).
    void ClockToFrame(int64 n) { m_Clock.Advance((n * 1000 + 29) / 30 - m_Clock.GetTickCount()); }

    CManualClock m_Clock {0};
    Platform::CScopedClock m_Scoped {&m_Clock};
    CVideoTexture m_Video;
};

TEST_F(VideoTextureTest, AVideoWithoutLoopShowsAllButTwoFramesThenEndsOnce)
{
    Play(100, false);
    std::vector<int32> states;
    for (int32 frame = 0; frame < 98; ++frame) {
        if (frame != 0)
            states.push_back(m_Video.Advance()); // too early
        ClockToFrame(frame);
        states.push_back(m_Video.Advance());
    }
    std::vector<int32> expected;
    for (int32 frame = 0; frame < 98; ++frame) {
        if (frame != 0)
            expected.push_back(CVideoTexture::kStateWaiting);
        expected.push_back(CVideoTexture::kStateNewFrame);
    }
    EXPECT_EQ(states, expected);
    EXPECT_EQ(m_Video.m_FrameCounter, 98);
    EXPECT_FALSE(m_Video.HasEndBeenReported());
    ClockToFrame(99);
    EXPECT_EQ(m_Video.Advance(), CVideoTexture::kStateEnded);
    EXPECT_TRUE(m_Video.HasEndBeenReported());
    for (int32 i = 0; i < 3; ++i)
        EXPECT_EQ(m_Video.Advance(), CVideoTexture::kStateAfterEnd);
}

TEST_F(VideoTextureTest, ALoopingVideoNeverEnds)
{
    Play(100, true);
    for (int32 frame = 0; frame < 350; ++frame) {
        ClockToFrame(frame);
        const int32 state = m_Video.Advance();
        ASSERT_EQ(state, CVideoTexture::kStateNewFrame) << frame;
    }
    EXPECT_EQ(m_Video.m_pVideo->FrameNum, 51u) << "wrapped three times";
}

TEST_F(VideoTextureTest, ABehindVideoSkipsAFrame)
{
    Play(10, true);
    EXPECT_EQ(m_Video.Advance(), CVideoTexture::kStateNewFrame);
    ClockToFrame(3);
    EXPECT_EQ(m_Video.Advance(), CVideoTexture::kStateNewFrame);
    EXPECT_EQ(m_Video.m_FrameCounter, 3) << "frame 1 decoded, skipped, frame 2 shown";
}

TEST_F(VideoTextureTest, InfoIsTheLengthInMillisecondsAndZeroWhileClosed)
{
    int32 width = -1;
    int32 height = -1;
    int32 length = -1;
    m_Video.GetInfo(width, height, length);
    EXPECT_EQ(std::vector<int32>({width, height, length}), std::vector<int32>({0, 0, 0}));
    EXPECT_EQ(m_Video.Advance(), CVideoTexture::kStateNothing);
    m_Video.RefreshFrame();
    m_Video.Pause(true);

    m_Video.m_pVideo = OpenVideo(300, 30, 1);
    ASSERT_NE(m_Video.m_pVideo, nullptr);
    m_Video.m_Open = true;
    m_Video.m_Width = 1;
    m_Video.m_Height = 1;
    m_Video.m_FrameCount = 300;
    m_Video.m_FrameRate = 30;
    m_Video.m_FrameRateDivisor = 1;
    m_Video.GetInfo(width, height, length);
    EXPECT_EQ(length, 10000);
    m_Video.Pause(true);
    EXPECT_TRUE(m_Video.m_pVideo->Paused);
    m_Video.SetVolume(0.5f);
    EXPECT_EQ(m_Video.m_pVideo->Volume, 32767);
    m_Video.Close();
    m_Video.GetInfo(width, height, length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(m_Video.m_pVideo, nullptr);
}

TEST(VideoFrameFormatTest, TheCopyFollowsTheDevicesByteOrder)
{
    const CVideoTexture::SFrameFormat nine = CVideoTexture::ChooseFrameFormat(2);
    EXPECT_EQ(nine.DeviceFormat, 4) << "RF_R8G8B8X8";
    EXPECT_EQ(nine.SurfaceType, BINKSURFACE32);
    EXPECT_EQ(nine.Flags, 0u);
    const CVideoTexture::SFrameFormat ten = CVideoTexture::ChooseFrameFormat(3);
    EXPECT_EQ(ten.DeviceFormat, 4);
    EXPECT_EQ(ten.SurfaceType, BINKSURFACE32R);
}

// The data set's 16 x 16 video, frames red, green, blue and yellow at 30 a
// second, through the writer queue on the Direct3D 9 front.
class VideoTexturePixelsTest : public QuorTest::GUIEngineFixture
{
protected:
    void SetUp() override
    {
        GUIEngineFixture::SetUp();
        const std::filesystem::path video = "data/movies/test/colours.bik";
        std::filesystem::create_directories(m_Folder / video.parent_path());
        std::filesystem::copy_file(std::filesystem::path(QUOR_GAME_DIR) / video, m_Folder / video);
        ASSERT_TRUE(Start());
    }
    void Create(int32 id, const char* name, int32 loop) { CreateVideo(id, name, loop); }
    void DrawVideo(int32 id) { GUIEngineFixture::DrawVideo(id, 8, 8, 24, 24); }
    std::vector<uint8> VideoFrame(int32 id)
    {
        BeginFrame();
        DrawVideo(id);
        EndFrame();
        return Frame();
    }
    // Pixels of the quad (8, 8) to (23, 23) that are not B, G, R, and
    // outside that are not the clear colour.
    static std::pair<int32, int32> Misses(const std::vector<uint8>& pixels, uint8 b, uint8 g, uint8 r)
    {
        std::pair<int32, int32> misses {0, 0};
        for (int32 y = 0; y < 64; ++y)
            for (int32 x = 0; x < 64; ++x) {
                if (x >= 8 && x < 24 && y >= 8 && y < 24)
                    misses.first += !IsPixel(pixels, x, y, b, g, r);
                else
                    misses.second += !IsPixel(pixels, x, y, QuorTest::kClearB, QuorTest::kClearG, QuorTest::kClearR);
            }
        return misses;
    }
    // The clock at the time frame n is due, counted from the open.
    void ClockToFrame(int64 n) { m_Clock.Advance(m_OpenMs + (n * 1000 + 29) / 30 - m_Clock.GetTickCount()); }
    static std::string Centre(const std::vector<uint8>& pixels)
    {
        const size_t at = (16 * 64 + 16) * 4;
        return std::to_string(pixels[at]) + "," + std::to_string(pixels[at + 1]) + "," + std::to_string(pixels[at + 2]);
    }
    int64 m_OpenMs = 0;
};

TEST_F(VideoTexturePixelsTest, FrameKFillsTheQuadAfterKPeriodsAndAResetShowsItAgain)
{
    m_OpenMs = m_Clock.GetTickCount();
    BeginFrame();
    Create(1, "data/movies/test/colours.bik", 1);
    DrawVideo(1);
    EndFrame();
    std::vector<uint8> pixels = Frame();
    // Frame 0 is red: R, G, B = 255, 0, 0 reads B, G, R = 0, 0, 255.
    EXPECT_EQ(Misses(pixels, 0, 0, 255), std::make_pair(0, 0)) << "frame 0";
    const uint8 colours[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}};
    for (int32 k = 1; k < 4; ++k) {
        ClockToFrame(k);
        pixels = VideoFrame(1);
        EXPECT_EQ(Misses(pixels, colours[k][0], colours[k][1], colours[k][2]), std::make_pair(0, 0)) << "frame " << k << " " << Centre(pixels);
    }
    // What the engine tells its managers around a reset: the texture
    // manager makes the dynamic textures anew (empty), the GUI copies the
    // last frame into them again.
    CManager* textures = Engine()->GetManager(MANAGER_TEXTURE);
    textures->OnDeviceLost();
    GUI()->OnDeviceLost();
    textures->OnDeviceReset();
    GUI()->OnDeviceReset();
    pixels = VideoFrame(1);
    EXPECT_EQ(Misses(pixels, 0, 255, 255), std::make_pair(0, 0)) << "frame 3 after the reset";
}

// A real loss of the device while the video is open: the engine's reset
// must succeed (no texture of the video may keep it from resetting) and the
// next frame shows the video's frame again.
TEST_F(VideoTexturePixelsTest, TheDeviceResetsWhileAVideoIsOpenAndTheFrameShowsAgain)
{
    m_OpenMs = m_Clock.GetTickCount();
    BeginFrame();
    Create(1, "data/movies/test/colours.bik", 1);
    DrawVideo(1);
    EndFrame();
    Frame();
    ClockToFrame(1);
    std::vector<uint8> pixels = VideoFrame(1);
    ASSERT_EQ(Misses(pixels, 0, 255, 0), std::make_pair(0, 0)) << "frame 1";
    ASSERT_EQ(LoseDevice(Device()->GetDevice(), 0), S_OK);
    ASSERT_TRUE(m_Interface->IsDeviceReady()) << "the reset was refused";
    pixels = VideoFrame(1);
    EXPECT_EQ(Misses(pixels, 0, 255, 0), std::make_pair(0, 0)) << "frame 1 after the reset " << Centre(pixels);
    ClockToFrame(2);
    pixels = VideoFrame(1);
    EXPECT_EQ(Misses(pixels, 255, 0, 0), std::make_pair(0, 0)) << "frame 2 after the reset";
}

TEST_F(VideoTexturePixelsTest, ANameTheFileLayerDoesNotFindMakesNoVideo)
{
    BeginFrame();
    Create(1, "data/movies/test/missing.bik", 0);
    DrawVideo(1);
    EndFrame();
    const std::vector<uint8> pixels = Frame();
    EXPECT_EQ(Misses(pixels, QuorTest::kClearB, QuorTest::kClearG, QuorTest::kClearR), std::make_pair(0, 0));
    EXPECT_EQ(m_Interface->GetObjectOfKind(1, 17), nullptr);
}

// Not a video: the open fails after the file was found, and the object
// leaves no textures behind.
TEST_F(VideoTexturePixelsTest, AFileThatIsNotAVideoOpensNothing)
{
    std::filesystem::copy_file(m_Folder / "data/system/shaders/fx/gui_line.fx", m_Folder / "data/movies/test/bad.bik");
    CVideoTexture video;
    EXPECT_FALSE(video.Open("data/movies/test/bad.bik", Engine()));
    EXPECT_EQ(video.GetCurrentTexture(), nullptr);
    video.Close();
    ASSERT_TRUE(video.Open("data/movies/test/colours.bik", Engine()));
    EXPECT_NE(video.m_Textures[0], nullptr);
    EXPECT_NE(video.m_Textures[1], nullptr);
    int32 width = 0;
    int32 height = 0;
    int32 length = 0;
    video.GetInfo(width, height, length);
    EXPECT_EQ(std::vector<int32>({width, height, length}), std::vector<int32>({16, 16, 133}));
    video.Close();
}

} // namespace
