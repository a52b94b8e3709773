// Tool tips outside the build menu in the running game on the bundled map:
// a click selects the player's small trader, and the pointer resting on the
// ship menu's hit-point label (a window with a tool-tip block in the bundled
// dialog) shows the bundled tool-tip frame with the label's text only once
// the delay has passed; it goes again when the pointer leaves.

#include "PathSupport.h"
#include "AppTestSupport.h"
#include "LabelInFrameSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndLabel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{

constexpr int32 kWidth = 1024;
constexpr int32 kHeight = 768;
constexpr int32 kSmallTrader = 104001;
constexpr const char* kTipped = "OBJECT_HITPOINT_TOOLTIP_LABEL";

int32 Fail(int32 code, const char* what)
{
    std::fprintf(stderr, "step %d failed: %s\n", code, what);
    return code;
}

using QuorTest::Shown;

int32 RunObjectMenuToolTip(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    CProgramFrames& run = program.Frames();
    const auto frames = [&](int32 count, const std::function<bool()>& done) { return run.Until(count, done); };
    CGameEngine& game = *g_MainControl->m_GameEngine;
    CBaseObject* ship = QuorTest::FindOwnObject(game, kSmallTrader);
    if (!ship || !QuorTest::ClickObjectOnScreen(game, *ship, kWidth, kHeight, frames))
        return Fail(5, "the player's small trader under the pointer");
    CGUIWnd* tipped = GetGUIElementMap().FindWnd(kTipped);
    if (!frames(20, [&] { return tipped && tipped->IsVisible(true); }))
        return Fail(6, "the ship menu's hit-point label does not show");
    const int32 tip = tipped->GetToolTipSetting().m_TextGUID;
    CZQStringW words;
    if (tip <= 0 || !CGUICore::GetInstance()->GetTextEngine()->FindText(static_cast<uint32>(tip), words))
        return Fail(7, "the label's tool tip is not among the bundled texts");
    if (Shown("TOOLTIP_FRAME"))
        return Fail(8, "a tool tip shows before the pointer rests anywhere");

    const RECT r = tipped->GetPixelRect();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    run.Run(1);
    if (Shown("TOOLTIP_FRAME"))
        return Fail(9, "the tool tip shows before its delay");
    if (!frames(40, [] { return Shown("TOOLTIP_FRAME"); }))
        return Fail(10, "the tool tip does not show after its delay");
    auto* body = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("TOOLTIP_STANDARD_BODY"));
    std::string expected;
    for (const char16_t c : std::u16string(words.GetString()))
        if (c != u' ')
            expected.push_back(static_cast<char>(c));
    if (!body || expected.empty() || QuorTest::ShownWords(*body).rfind(expected, 0) != 0) {
        std::fprintf(stderr, "the tool tip shows '%s', not '%s'\n", body ? QuorTest::ShownWords(*body).c_str() : "",
                     expected.c_str());
        return Fail(11, "the tool tip does not show the label's text");
    }
    // The pointer away over the world.
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, kWidth / 2, kHeight / 2);
    if (!frames(40, [] { return !Shown("TOOLTIP_FRAME"); }))
        return Fail(12, "the tool tip stays after the pointer left");
    return 0;
}

class HUDToolTipsPathTest : public CProgramStartOnScreen<kWidth, kHeight>
{
};

} // namespace

TEST_F(HUDToolTipsPathTest, TheShipMenusHitPointLabelShowsItsToolTipOnlyAfterTheDelay)
{
    ExpectBundledMapRunEndsWell(RunObjectMenuToolTip, 120);
}
