// The HUD's frames as a player sees them on the bundled map, on both
// devices: the info bar along the top, the minimap's frame and the menu
// buttons' frame are drawn
// with the bundled frames' sheet, a bronze border of the same width on all
// four sides round a plain slate ground, no longer a flat box. The ground
// is the sheet's centre colour, dark enough that the white texts on it
// read (a contrast of at least 7 to 1). The info bar's buttons have a
// raised border that sinks while a button is held.

#include "AppTestSupport.h"
#include "BackBufferPixels.h"
#include "BackBufferSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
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

constexpr const char* kPath = "HUD frame pixels path";
constexpr const char* kFrameSheet = "data/graphics/ui/backgrounds/frame_16.png";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

struct SRGB {
    int32 r = 0, g = 0, b = 0;
};

SRGB PixelAt(const std::vector<uint8>& bytes, UINT width, int32 x, int32 y)
{
    const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
    return {bytes[i + 2], bytes[i + 1], bytes[i]};
}

// The bevel's bronze, lit or in shade: red over green over blue.
bool Bronze(const SRGB& c)
{
    return c.r >= 120 && c.r >= c.g + 25 && c.g >= c.b + 25;
}

// WCAG's relative luminance of an sRGB colour.
double Luminance(const uint8 (&rgb)[3])
{
    double sum = 0.0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int32 c = 0; c < 3; ++c) {
        const double v = rgb[c] / 255.0;
        sum += weights[c] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// Bronze pixels on each side of the rectangle, in the bands 8 pixels deep
// along its middle halves (the children in the frame's corners do not
// count), less the band's length: at least one a row or column of the band
// gives 0 or more. The least of the sides of SIDES (left, right, top,
// bottom).
int32 BronzeOnSides(const std::vector<uint8>& bytes, UINT width, const RECT& r, const bool (&sides)[4])
{
    const int32 midX0 = r.left + (r.right - r.left) / 4, midX1 = r.right - (r.right - r.left) / 4;
    const int32 midY0 = r.top + (r.bottom - r.top) / 4, midY1 = r.bottom - (r.bottom - r.top) / 4;
    int32 counts[4] = {midY0 - midY1, midY0 - midY1, midX0 - midX1, midX0 - midX1};
    for (int32 y = midY0; y < midY1; ++y)
        for (int32 d = 0; d < 8; ++d) {
            counts[0] += Bronze(PixelAt(bytes, width, r.left + d, y));
            counts[1] += Bronze(PixelAt(bytes, width, r.right - 1 - d, y));
        }
    for (int32 x = midX0; x < midX1; ++x)
        for (int32 d = 0; d < 8; ++d) {
            counts[2] += Bronze(PixelAt(bytes, width, x, r.top + d));
            counts[3] += Bronze(PixelAt(bytes, width, x, r.bottom - 1 - d));
        }
    std::fprintf(stderr, "bronze beyond one a row: left %d, right %d, top %d, bottom %d\n", counts[0], counts[1],
                 counts[2], counts[3]);
    int32 least = counts[0];
    for (int32 side = 0; side < 4; ++side)
        if (sides[side])
            least = std::min(least, counts[side]);
    return least;
}

int32 SeeTheHUDFrames(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    program.Frames().Run(10);
    uint8 ground[3] = {0, 0, 0};
    if (!QuorTest::IconSheetCellColour(kFrameSheet, 16, 4, ground))
        return Fail(3, "the frames' sheet has no centre cell");
    const uint8 white[3] = {255, 255, 255};
    const double contrast = (Luminance(white) + 0.05) / (Luminance(ground) + 0.05);
    std::fprintf(stderr, "frame ground %d %d %d, contrast %.1f to 1 against white\n", ground[0], ground[1], ground[2],
                 contrast);
    if (contrast < 7.0)
        return Fail(4, "the frames' ground is too light for white text");

    std::vector<uint8> bytes;
    UINT width = 0, height = 0;
    if (!QuorTest::ReadBackBuffer(*g_MainControl->m_AL, bytes, width, height) || width != kScreenWidth ||
        height != kScreenHeight)
        return Fail(5, "no back buffer of the screen's size");
    // The frames and the sides their children leave free: the info bar's
    // top is its resource line's.
    struct SFrame {
        const char* m_Name;
        bool m_Sides[4];
        // Whether its ground shows between its children; the minimap's
        // picture covers its own.
        bool m_Ground;
    };
    const SFrame frames[] = {
        {"INFOBAR", {true, true, false, true}, true},
        {"MINIMAP", {true, true, true, true}, false},
        {"MENUBUTTONS", {true, true, true, true}, true},
    };
    for (const SFrame& shown : frames) {
        CGUIWnd* frame = GetGUIElementMap().FindWnd(shown.m_Name);
        if (!frame || !frame->IsVisible())
            return Fail(6, "a HUD frame is not shown");
        const RECT r = frame->GetPixelRect();
        if (r.left < 0 || r.top < 0 || r.right > kScreenWidth || r.bottom > kScreenHeight || r.right - r.left < 32 ||
            r.bottom - r.top < 32)
            return Fail(7, "a HUD frame is not on the screen");
        const int32 bronze = BronzeOnSides(bytes, width, r, shown.m_Sides);
        // The ground inside the border, between the frame's children.
        const RECT inside = {r.left + 12, r.top + 12, r.right - 12, r.bottom - 12};
        const int32 plain = QuorTest::CountBackBufferPixels(inside, ground);
        std::fprintf(stderr, "%s at %ld %ld %ld %ld: %d of the ground\n", shown.m_Name, static_cast<long>(r.left),
                     static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom), plain);
        if (bronze < 0)
            return Fail(8, "a HUD frame has no bronze border along a free side");
        if (shown.m_Ground && plain < 30)
            return Fail(9, "a HUD frame shows none of its slate ground");
    }
    return 0;
}

// The mean brightness (red + green + blue) of the button's rows Y0 to Y1,
// over a strip at its right end, where its caption does not reach.
int32 RowsBrightness(const std::vector<uint8>& bytes, UINT width, const RECT& r, int32 y0, int32 y1)
{
    int64 sum = 0, count = 0;
    for (int32 y = y0; y < y1; ++y)
        for (int32 x = r.right - 12; x < r.right - 3; ++x) {
            const SRGB c = PixelAt(bytes, width, x, y);
            sum += c.r + c.g + c.b;
            ++count;
        }
    return count ? int32(sum / count) : 0;
}

// The info bar's trade log button: a border lit along its top and shaded
// along its bottom round its ground, not a flat box; held down it sinks, the
// light and the shade swapped.
int32 SeeTheInfoBarButtons(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    program.Frames().Run(10);
    CGUIWnd* button = GetGUIElementMap().FindWnd("SHOW_TRADE_LOG_BUTTON");
    if (!button || !button->IsVisible(true))
        return Fail(3, "the trade log button is not shown");
    const RECT r = button->GetPixelRect();
    if (r.left < 0 || r.top < 0 || r.right > kScreenWidth || r.bottom > kScreenHeight || r.right - r.left < 24 ||
        r.bottom - r.top < 12)
        return Fail(4, "the trade log button is not on the screen");
    // The row under the dark rim at the top and the row over it at the
    // bottom (the border is drawn at the screen's scale); the ground between.
    auto measure = [&](int32& top, int32& ground, int32& bottom) {
        std::vector<uint8> bytes;
        UINT width = 0, height = 0;
        if (!QuorTest::ReadBackBuffer(*g_MainControl->m_AL, bytes, width, height) || width != kScreenWidth ||
            height != kScreenHeight)
            return false;
        top = RowsBrightness(bytes, width, r, r.top + 1, r.top + 2);
        ground = RowsBrightness(bytes, width, r, r.top + 4, r.bottom - 4);
        bottom = RowsBrightness(bytes, width, r, r.bottom - 2, r.bottom - 1);
        return true;
    };
    int32 top = 0, ground = 0, bottom = 0;
    if (!measure(top, ground, bottom))
        return Fail(5, "no back buffer of the screen's size");
    std::fprintf(stderr, "button at %ld %ld %ld %ld: top %d, ground %d, bottom %d\n", static_cast<long>(r.left),
                 static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom), top, ground,
                 bottom);
    if (top < ground + 40 || bottom > ground - 40)
        return Fail(6, "the button is flat: no light along its top and shade along its bottom");

    const int32 x = r.right - 6, y = (r.top + r.bottom) / 2;
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, x, y);
    program.Frames().Run(3);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonDown, Platform::kMouseLeft, x, y);
    program.Frames().Run(3);
    if (!measure(top, ground, bottom))
        return Fail(7, "no back buffer while the button is held");
    std::fprintf(stderr, "held: top %d, ground %d, bottom %d\n", top, ground, bottom);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonUp, Platform::kMouseLeft, x, y);
    program.Frames().Run(3);
    if (top > ground - 40 || bottom < ground + 40)
        return Fail(8, "the held button does not sink: no shade along its top and light along its bottom");
    return 0;
}

using HUDFramePixelsPathTest = CProgramStartOnDevice<CProgramStartOnScreen<kScreenWidth, kScreenHeight>>;

} // namespace

TEST_P(HUDFramePixelsPathTest, TheInfoBarMinimapAndMenuButtonsHaveABronzeBorderRoundASlateGround)
{
    ExpectBundledMapRunEndsWell(SeeTheHUDFrames, 120);
}

TEST_P(HUDFramePixelsPathTest, TheInfoBarsButtonIsRaisedAndSinksWhileHeld)
{
    ExpectBundledMapRunEndsWell(SeeTheInfoBarButtons, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, HUDFramePixelsPathTest, kStartDevices, StartDeviceName);
