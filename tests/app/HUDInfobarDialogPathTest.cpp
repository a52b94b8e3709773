// The bundled info bar dialog in the running program: every drawing of the
// bar posts "UPDATE_INFOBAR", so the costs the local player previews while
// placing show and hide in the next frames, and the current island's slots
// show their wares; the gold label shows the player's gold.

#include "PathSupport.h"
#include "AppTestSupport.h"
#include "LabelInFrameSupport.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/Infobar.h"
#include "platform/Clock.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace
{

using QuorTest::Shown;

// The child's run: 0 when every step held, else the code of the first that failed.
int32 RunInfobar(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto game = QuorTest::RunningGame;
    CGameEngine* engine = game();
    if (engine->GetInfobar() == nullptr)
        return 6;
    // The HUD's windows come up at the end of the loading screen, which a
    // start with a level named skips: the bar is shown as the tool bar does.
    CGUIWnd* bar = GetGUIElementMap().FindWnd("INFOBAR");
    if (bar == nullptr)
        return 7;
    bar->SetVisible(true, true, false);
    CPlayer* player = engine->GetCurrentPlayer();
    if (player == nullptr)
        return 8;
    player->m_ReservedMoney = 250;
    if (!framesUntil(10, [] { return Shown("INFOBAR_BUILDCOST_GOLDCOINS"); }))
        return 9;
    player->m_ReservedMoney = -1;
    if (!framesUntil(10, [] { return !Shown("INFOBAR_BUILDCOST_GOLDCOINS"); }))
        return 10;
    // The bundled level's first island holds the player's warehouse, and
    // the game starts with the camera over it; its first slot shows a ware
    // once the bar is drawn with it under the camera.
    if (engine->m_CurrentIslandID != 1)
        return 12;
    if (!framesUntil(10, [&] { return Shown("INFOBAR_WARES_PANEL"); }))
        return 11;
    return 0;
}

std::string Words(const CZQStringW& text)
{
    std::string out;
    for (const char16_t c : std::u16string_view(text.GetString()))
        if (c != u' ')
            out.push_back(static_cast<char>(c));
    return out;
}

std::string ShownText(const char* name)
{
    auto* label = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd(name));
    return label != nullptr ? QuorTest::ShownWords(*label) : std::string("(no label)");
}

// The child's run: 0 when every step held, else the code of the first that failed.
int32 RunGoldFigure(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    CProgramFrames& run = program.Frames();
    const auto game = QuorTest::RunningGame;
    // A start with a level named skips the loading screen, at whose end the
    // tool bar shows its HUD windows: the bar is shown as the tool bar does.
    CGUIWnd* bar = GetGUIElementMap().FindWnd("INFOBAR");
    if (bar == nullptr)
        return 7;
    bar->SetVisible(true, true, false);
    const auto figureIs = [&](const char* label, int32 resource) {
        const CPlayer* player = game()->GetCurrentPlayer();
        if (player == nullptr)
            return false;
        const std::string expected =
            Words(CGUIListenerHelper::FormatNumber(static_cast<int32>(player->GetResource(resource))));
        return !expected.empty() && ShownText(label) == expected;
    };
    if (!run.Until(30, [&] { return figureIs("INFOBAR_GOLD_COINS_ICON", 0); })) {
        std::fprintf(stderr, "gold label shows '%s'\n", ShownText("INFOBAR_GOLD_COINS_ICON").c_str());
        return 8;
    }
    return 0;
}

class HUDInfobarDialogPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(HUDInfobarDialogPathTest, TheBarsDrawingRefreshesItFromTheGame)
{
    ExpectBundledMapRunEndsWell(RunInfobar, 120);
}

// The bar's gold label shows the local player's gold as the text tag writes
// it, from the label's own text in the dialog definition.
TEST_F(HUDInfobarDialogPathTest, TheGoldLabelShowsThePlayersGold)
{
    ExpectBundledMapRunEndsWell(RunGoldFigure, 120);
}
