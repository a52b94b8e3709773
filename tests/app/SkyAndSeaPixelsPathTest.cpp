// The bundled sky and sea as a player sees them on the bundled map, on both
// devices. In the start view the open sea north-east of the player's island
// is blue: bluer than green and far bluer than red, never the flat
// grey-green of an untinted sea. The console's postcard line lowers the
// camera until the horizon shows: the band above it is the day sky, light
// blue (blue above red and green), and higher up the sky is bluer still.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "app/Console.h"
#include "app/MainControl.h"
#include "Game/GameEngine/GameEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

constexpr const char* kPath = "sky and sea pixels path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

// The mean colour of a block of the back buffer (B, G, R, A rows) as R, G, B.
struct SMean {
    int32 r = 0, g = 0, b = 0;
};

SMean MeanAt(const std::vector<uint8>& bytes, UINT width, int32 x0, int32 y0, int32 x1, int32 y1)
{
    int64 sum[3] = {0, 0, 0};
    int64 count = 0;
    for (int32 y = y0; y < y1; ++y)
        for (int32 x = x0; x < x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
            sum[0] += bytes[i + 2];
            sum[1] += bytes[i + 1];
            sum[2] += bytes[i];
            ++count;
        }
    return {int32(sum[0] / count), int32(sum[1] / count), int32(sum[2] / count)};
}

bool ReadScreen(std::vector<uint8>& bytes, UINT& width)
{
    UINT height = 0;
    return QuorTest::ReadBackBuffer(*g_MainControl->m_AL, bytes, width, height) && width == kScreenWidth &&
           height == kScreenHeight;
}

int32 SeeTheSkyAndTheSea(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    program.Frames().Run(10);
    std::vector<uint8> bytes;
    UINT width = 0;
    if (!ReadScreen(bytes, width))
        return Fail(5, "no back buffer of the screen's size");
    // Open sea between the player's island and the fog over the north.
    const SMean sea = MeanAt(bytes, width, 340, 110, 400, 140);
    std::fprintf(stderr, "sea %d %d %d\n", sea.r, sea.g, sea.b);
    if (sea.b < sea.r + 30 || sea.b < sea.g + 15)
        return Fail(6, "the open sea is not blue");

    if (!g_MainControl->m_Console)
        return Fail(7, "no console");
    g_MainControl->m_Console->ExecuteLine("/game/togglepostcardview");
    program.Frames().Run(10);
    if (!QuorTest::RunningGame() || !QuorTest::RunningGame()->IsPostcardView())
        return Fail(8, "the console line did not lower the camera to the postcard view");
    if (!ReadScreen(bytes, width))
        return Fail(9, "no back buffer in the postcard view");
    // Above the horizon, beside the notices: the light blue of the hazed sky.
    const SMean horizon = MeanAt(bytes, width, 40, 120, 600, 160);
    // High up, left and right of the notices: clear blue with soft clouds.
    const SMean high = MeanAt(bytes, width, 0, 0, 640, 40);
    int32 white = 0, clear = 0;
    for (int32 y = 0; y < 40; ++y)
        for (int32 x = 0; x < kScreenWidth; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
            const int32 b = bytes[i], g = bytes[i + 1], r = bytes[i + 2];
            white += r >= 180 && g >= 200 && b >= 225;
            clear += b >= r + 60 && b >= g + 30;
        }
    std::fprintf(stderr, "horizon %d %d %d, high %d %d %d, %d cloud and %d clear pixels\n", horizon.r, horizon.g,
                 horizon.b, high.r, high.g, high.b, white, clear);
    if (horizon.b < horizon.r + 30 || horizon.b < horizon.g + 15)
        return Fail(10, "the sky above the horizon is not light blue");
    if (high.b < high.r + 30 || high.b < high.g + 15)
        return Fail(11, "the sky high up is not blue");
    if (white < 100 || clear < 100)
        return Fail(12, "the sky high up has no clouds in clear blue");
    return 0;
}

using SkyAndSeaPixelsPathTest = CProgramStartOnDevice<CProgramStartOnScreen<kScreenWidth, kScreenHeight>>;

} // namespace

TEST_P(SkyAndSeaPixelsPathTest, TheStartViewShowsABlueSeaAndThePostcardViewABlueSky)
{
    ExpectBundledMapRunEndsWell(SeeTheSkyAndTheSea, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, SkyAndSeaPixelsPathTest, kStartDevices, StartDeviceName);
