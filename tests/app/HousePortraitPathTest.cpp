// The house portrait in the running program on the bundled map: a click on
// one of the player's peasant houses shows the portrait beside the house
// menu with its residents' sentence and the tax screw at the island's tax
// of the house's level; a click on the screw with Shift held sets that tax
// on the island at a tick, and the refresh keeps the screw there.

#include "AppTestSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndSlider.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <string>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr int32 kPeasantHouse = 102001;
constexpr uint32 kKeyLeftShift = 225;
constexpr const char* kPath = "house portrait path";

int32 Fail(int32 code, const char* what) { return QuorTest::FailStep(kPath, code, what); }

using QuorTest::Named;

int32 RunHousePortrait(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = g_MainControl ? g_MainControl->m_GameEngine : nullptr;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CIsland* island = world ? world->GetIsland(1) : nullptr;
    if (!island)
        return Fail(5, "no island 1");
    const int32 player = engine->m_CurPlayerID;
    CHandle* house = QuorTest::FindResidence(*island, world, player, kPeasantHouse);
    if (!house)
        return Fail(6, "no peasant house of the player on island 1");
    const int32 level = house->GetBuildingLevel();

    world->ClearSelection();
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine, *house, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(7, "the house is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_HOUSE_PORTRAIT");
    CGUIWndLabel* sentence = Named<CGUIWndLabel>("HOUSE_RESIDENTS_STATUS");
    CGUIWndSlider* screw = Named<CGUIWndSlider>("TAX_SCREW");
    CGUIWndProgressBar* bar = Named<CGUIWndProgressBar>("HOUSE_SATISFACTION_BAR3");
    if (!frame || !sentence || !screw || !bar)
        return Fail(8, "the bundled portrait dialog lacks its frame, sentence, screw or bars");
    // A peasant house speaks from the peasants' seven-text group, or its
    // minimum or rise sentence.
    const auto peasantSentence = [&] {
        const int32 text = sentence->GetTextGUID();
        return (text >= 162542 && text <= 162548) || text == 162600 || text == 162596;
    };
    if (!framesUntil(60, [&] { return frame->IsVisible() && screw->IsVisible() && peasantSentence(); })) {
        std::fprintf(stderr, "frame %d, screw %d, text %d\n", frame->IsVisible(), screw->IsVisible(),
                     sentence->GetTextGUID());
        return Fail(9, "the portrait does not show the peasants' sentence and the tax screw");
    }
    if (screw->GetValue() != island->GetTaxRate(player, level)) {
        std::fprintf(stderr, "screw %d, tax %d, level %d\n", screw->GetValue(), island->GetTaxRate(player, level), level);
        return Fail(10, "the screw does not show the island's tax of the level");
    }

    // A click on the screw's track with Shift held, the button held for a
    // frame as a hand holds it, puts the screw there; the island takes that
    // very tax at a tick (without Shift the tax snaps to a morale step).
    using Platform::EInputEvent;
    const RECT r = screw->GetPixelRect();
    const int32 rowY = (r.top + r.bottom) / 2;
    const int32 clickX = r.left + (r.right - r.left) / 5;
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, clickX, rowY);
    QuorTest::InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, kKeyLeftShift);
    program.Frames().Run(1);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, clickX, rowY);
    program.Frames().Run(1);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, clickX, rowY);
    QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, kKeyLeftShift);
    program.Frames().Run(1);
    const int32 moved = static_cast<int32>(screw->GetValue() * 100.0 / (screw->GetStepCount() - 1) + 0.5);
    if (moved >= 50)
        return Fail(11, "the click does not move the screw");
    if (!framesUntil(30, [&] { return island->GetTaxRate(player, level) == moved; })) {
        std::fprintf(stderr, "tax %d, screw %d%%\n", island->GetTaxRate(player, level), moved);
        return Fail(12, "the screw's tax is not the island's at a tick");
    }
    // The pointer leaves the screw: the editing ends and the refresh keeps
    // the screw at the island's tax.
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, 5, 5);
    if (!framesUntil(10, [&] { return !engine->m_TaxEditing && screw->GetValue() == island->GetTaxRate(player, level); }))
        return Fail(13, "leaving the screw does not end the editing");
    return 0;
}

class HousePortraitPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(HousePortraitPathTest, AClickedHouseShowsItsPortraitAndItsTaxScrewSetsTheIslandsTaxAtATick)
{
    ExpectBundledMapRunEndsWell(RunHousePortrait, 120);
}
