// The bundled info bar in a game on the bundled map: its gold label shows
// the local player's gold as the text tag writes it, from the label's own
// text in the dialog definition.

#include "AppTestSupport.h"
#include "LabelInFrameSupport.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace
{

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
    if (!program.Start(commandLine))
        return 3;
    CProgramFrames& run = program.Frames();
    const auto game = [] { return g_MainControl ? g_MainControl->m_GameEngine : nullptr; };
    if (!run.Until(600, [&] { return game() != nullptr && game()->GetGameTime() >= 1000; }))
        return 5;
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

class InfobarFiguresPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(InfobarFiguresPathTest, TheGoldLabelShowsThePlayersGold)
{
    ExpectBundledMapRunEndsWell(RunGoldFigure, 120);
}
