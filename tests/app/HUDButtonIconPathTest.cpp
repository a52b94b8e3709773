// A HUD button's icon in the running program on the bundled map, on the back
// buffer: the build menu's button draws its cell of the HUD sheet in the
// cell's own colours (not darkened), stretched over the whole button, so the
// disc's transparent corner shows the button's own look at the button's
// bottom-right corner while the disc fills its centre; also on a screen that
// scales the GUI down.

#include "AppTestSupport.h"
#include "BackBufferPixels.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "gui/core/GUIElementMap.h"
#include "gui/text/IconManager.h"
#include "gui/widgets/GUIWndButton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

constexpr const char* kButton = "BUILDMENU_BUTTON";
constexpr const char* kHUDSheet = "data/graphics/ui/icons/main_icons_64.png";
constexpr int32 kHUDCell = 64;

constexpr const char* kPath = "HUD button icon path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

template <int32 ScreenHeight>
int32 RunButtonIcon(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    CGUIWndButton* button = nullptr;
    if (!program.FramesUntil(60, [&] {
            button = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd(kButton));
            return button != nullptr && button->IsVisible(true);
        }))
        return Fail(5, "the HUD shows no build menu button");
    uint32 packed = 0;
    if (GetIconManager() == nullptr || !GetIconManager()->Resolve(CIconKey{button->GetIconGUID(), 0}, packed) ||
        CIconManager::FileOf(packed) != 0)
        return Fail(6, "the button's icon is not on the HUD sheet");
    uint8 cell[3] = {};
    if (!QuorTest::IconSheetCellColour(kHUDSheet, kHUDCell, CIconManager::IndexOf(packed), cell))
        return Fail(7, "the HUD sheet does not read");
    // The pointer away from the button, so it draws its plain variation.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 2, ScreenHeight / 2);
    const RECT r = button->GetPixelRect();
    const int32 area = (r.right - r.left) * (r.bottom - r.top);
    if (area < 64)
        return Fail(8, "the button has no size on the screen");
    int32 drawn = 0;
    program.FramesUntil(20, [&] {
        drawn = QuorTest::CountBackBufferPixels(r, cell);
        return drawn * 3 >= area;
    });
    if (drawn * 3 < area) {
        std::fprintf(stderr, "cell %d %d %d: %d of %d pixels of the button %ld %ld %ld %ld\n", cell[0], cell[1], cell[2],
                     drawn, area, static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                     static_cast<long>(r.bottom));
        return Fail(9, "the icon's cell colour does not fill the button");
    }
    // Stretched, the disc leaves the cell's corner to the button's look; at
    // the cell's own size the corner of a smaller button lies inside the disc.
    const RECT corner{r.right - 2, r.bottom - 2, r.right, r.bottom};
    if (QuorTest::CountBackBufferPixels(corner, cell) != 0)
        return Fail(10, "the icon is not stretched over the button");
    return 0;
}

// The screen the bundled dialogs are laid out for, so the GUI is not scaled.
class HUDButtonIconPathTest : public CProgramStartOnScreen<1280, 1024>
{
};

// A smaller screen scales the GUI down: the icon must still lie on its button.
class HUDButtonIconScaledPathTest : public CProgramStartOnScreen<1024, 768>
{
};

} // namespace

TEST_F(HUDButtonIconPathTest, AMenuButtonsIconFillsTheButtonInItsOwnColours)
{
    ExpectBundledMapRunEndsWell(RunButtonIcon<1024>, 120);
}

TEST_F(HUDButtonIconScaledPathTest, OnAScaledGUITheIconStillFillsItsButton)
{
    ExpectBundledMapRunEndsWell(RunButtonIcon<768>, 120);
}
