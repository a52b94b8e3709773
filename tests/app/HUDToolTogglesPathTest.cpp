// The remove and pipette tools of the menus' shared helper in the running
// program on the bundled map: each toggle reads the mode of the level's
// placement input, so a second press ends its own tool, and a press while
// the other tool runs switches to it.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameListenerSet.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

constexpr const char* kPath = "tool toggles path";

// Each check below passes a code of its own, so the result names the step; the codes don't follow
// the order of the run, as 15 and 16 come before 6.
int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

constexpr auto Engine = QuorTest::RunningGame;

int32 RunToggles(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const CInGameListenerSet* set = Engine()->GetListenerSet();
    // The cast is unchecked, so it relies on this slot holding a CSetWindowListener; a null set or
    // an empty slot leaves placement null.
    const auto* placement =
        set ? static_cast<const CSetWindowListener*>(set->Get(CInGameListenerSet::kSetWindowListener)) : nullptr;
    CQuorToolBar* toolBar = Engine()->GetToolBar();
    // Testing placement first also covers a null set, which the next operand dereferences.
    if (!placement || !set->Get(CInGameListenerSet::kBuildmenuListener) || !toolBar || !toolBar->GetPipetteWnd())
        return Fail(5, "the level has no placement input, build menu or pipette");
    // Reads the mode afresh at each call, since it changes while frames run.
    const auto mode = [&] { return placement->GetMode(); };
    CGUIListenerHelper& helper = CGUIListenerHelper::GetInstance();
    CWorldManager* world = Engine()->GetWorldManager();

    // A selection goes with the press.
    const CPlayer* local = Engine()->GetCurrentPlayer();
    // The set of ships must not be empty, because its first element is dereferenced next.
    if (!local || local->m_Ships.empty())
        return Fail(15, "the local player has no ship to select");
    world->SelectByHID(*local->m_Ships.begin());
    if (world->GetSelection().empty())
        return Fail(16, "the ship is not selected");
    // Pressed with the ship still selected, so that the check after the mode change can tell
    // whether the press dropped the selection.
    helper.ToggleRemoveMode();
    if (!program.FramesUntil(10, [&] { return mode() == CSetWindowListener::kModeRemove; }))
        return Fail(6, "the remove button does not start the remove mode");
    if (!world->GetSelection().empty())
        return Fail(7, "the remove button keeps the selection");
    helper.ToggleRemoveMode();
    if (!program.FramesUntil(10, [&] { return mode() != CSetWindowListener::kModeRemove; }))
        return Fail(8, "a second press does not end the remove mode");
    // The wait above stops at the first moment the mode is no longer remove; one more frame
    // catches a press that ends the tool and then starts it again.
    program.Frame();
    if (mode() == CSetWindowListener::kModeRemove)
        return Fail(9, "the second press starts the remove mode again");

    helper.TogglePipette();
    if (!program.FramesUntil(10, [&] { return mode() == CSetWindowListener::kModePipette; }))
        return Fail(10, "the pipette button does not start the pipette");
    // The remove button while the pipette runs switches to removing.
    helper.ToggleRemoveMode();
    // Waiting for the remove mode itself, not just for the pipette's end, fails a press that only
    // switches the running tool off.
    if (!program.FramesUntil(10, [&] { return mode() == CSetWindowListener::kModeRemove; }))
        return Fail(11, "the remove button does not take over from the pipette");
    // The same switch in the other direction, which leaves the pipette running for the last press
    // to end.
    helper.TogglePipette();
    if (!program.FramesUntil(10, [&] { return mode() == CSetWindowListener::kModePipette; }))
        return Fail(12, "the pipette button does not take over from the remove mode");
    helper.TogglePipette();
    if (!program.FramesUntil(10, [&] { return mode() != CSetWindowListener::kModePipette; }))
        return Fail(13, "a second press does not end the pipette");
    program.Frame();
    // The mode and the pipette's window are checked separately, so a window left open fails even
    // when the mode has ended.
    if (mode() == CSetWindowListener::kModePipette || toolBar->GetPipetteWnd()->IsShown())
        return Fail(14, "the pipette runs again after its second press");
    return 0;
}

class HUDToolTogglesPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(HUDToolTogglesPathTest, EachToolEndsItsOwnModeAndTakesOverFromTheOther)
{
    ExpectBundledMapRunEndsWell(RunToggles, 120);
}
