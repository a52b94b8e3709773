// A game on the bundled map: the pointer rests on the build menu's first
// building button and, after the tool-tip delay, the bundled tool-tip frame
// shows that button's state tool tip, whose text the bundled localisation
// holds (the building's name line, then its costs).

#include "AppTestSupport.h"
#include "LabelInFrameSupport.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/BuildMenuPage.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace
{

constexpr int32 kFirstResidentsPage = 7;
// The state tool tips lie 10000000 (normal), 20000000 (disabled) and
// 30000000 (pressed) above the button's base text.
constexpr int32 kStateOffset = 10000000;

bool Shown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

// The words of the text's first line, without spaces, as the label's shown words are.
std::string FirstLineWords(const CZQStringW& text)
{
    std::u16string_view units(text.GetString());
    units = units.substr(0, units.find(u"[CR]"));
    std::string out;
    for (const char16_t c : units)
        if (c != u' ')
            out.push_back(static_cast<char>(c));
    return out;
}

int32 RunToolTip(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (!program.Start(commandLine))
        return 3;
    if (!g_MainFrame || !g_MainFrame->m_Window)
        return 4;
    CProgramFrames& run = program.Frames();
    if (!run.Until(600, [] { return CProgramFrames::GameTime() >= 1000; }))
        return 5;
    OpenBuildMenuPage(g_MainControl->m_GameEngine, kFirstResidentsPage);
    if (!run.Until(10, [] { return Shown("BUILDMENU") && Shown("BUILDMENU_BUTTON_0"); }))
        return 6;
    CGUIWndButton* button = nullptr;
    if (!GetGUIElementMap().GetElement(CZQString("BUILDMENU_BUTTON_0"), button))
        return 7;
    const int32 tip = button->GetToolTipSetting().m_TextGUID;
    CZQStringW text;
    if (tip < kStateOffset || !CGUICore::GetInstance()->GetTextEngine()->FindText(static_cast<uint32>(tip), text)) {
        std::fprintf(stderr, "the button's tool tip %d is not among the bundled texts\n", tip);
        return 8;
    }
    const RECT r = button->GetPixelRect();
    Platform::SInputEvent move;
    move.m_Kind = Platform::EInputEvent::MouseMove;
    move.m_X = (r.left + r.right) / 2;
    move.m_Y = (r.top + r.bottom) / 2;
    g_MainFrame->m_Window->InjectInputEvent(move);
    if (!run.Until(40, [] { return Shown("TOOLTIP_FRAME"); }))
        return 9;
    auto* body = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("TOOLTIP_STANDARD_BODY"));
    const std::string expected = FirstLineWords(text);
    if (body == nullptr || expected.empty() || QuorTest::ShownWords(*body).rfind(expected, 0) != 0) {
        std::fprintf(stderr, "the tool tip shows '%s', not '%s'\n",
                     body != nullptr ? QuorTest::ShownWords(*body).c_str() : "", expected.c_str());
        return 10;
    }
    return 0;
}

class BuildMenuToolTipPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(BuildMenuToolTipPathTest, ABuildingButtonShowsItsToolTipAfterTheDelay)
{
    ExpectBundledMapRunEndsWell(RunToolTip, 120);
}
