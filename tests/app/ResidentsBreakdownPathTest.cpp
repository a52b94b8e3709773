// The minimap's residents button in a played game on the bundled map: a
// click shows the residents card of the information view, whose peasants'
// row counts the local player's peasants while the kinds the player has not
// reached stay hidden; a second click hides the view.

#include "LabelInFrameSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndLabel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep("ResidentsBreakdownPathTest", code, what);
}

bool Shown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

std::string Words(const char* name)
{
    auto* label = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd(name));
    return label != nullptr ? QuorTest::ShownWords(*label) : std::string();
}

int32 RunResidentsBreakdown(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, "ResidentsBreakdownPathTest"))
        return failed;
    CGameEngine* game = g_MainControl->m_GameEngine;
    CWorldManager* world = game->GetWorldManager();
    const int32 local = game->m_CurPlayerID;
    if (!program.FramesUntil(30, [] { return Shown("SHOW_RESIDENTS_BREAKDOWN_BUTTON"); }) ||
        !QuorTest::ClickShownWindow("SHOW_RESIDENTS_BREAKDOWN_BUTTON") ||
        !program.FramesUntil(30, [] { return Shown("GLOBAL_INFO_DETAIL_VIEW") && Shown("GLOBAL_INFO_RESIDENTS_DETAIL_PANEL"); }))
        return Fail(5, "the minimap's residents button does not show the residents card");
    // The row follows the count as the residents move in.
    if (!program.FramesUntil(30, [&] {
            const int32 peasants = world->GetResidentCountOfLevel(local, POPULATION_PEASANT);
            return peasants > 0 && Words("GLOBAL_INFO_PEASANT_PANEL_TEXT") == "Peasants:" + std::to_string(peasants);
        }))
        return Fail(6, "the peasants' row does not count the player's peasants");
    // A start with peasants only has reached no other kind.
    for (const char* hidden : {"GLOBAL_INFO_CITIZEN_PANEL", "GLOBAL_INFO_PATRICIAN_PANEL", "GLOBAL_INFO_NOBLEMEN_PANEL",
                               "GLOBAL_INFO_MILITARYCLAIM_PANEL", "GLOBAL_INFO_NOMAD_PANEL", "GLOBAL_INFO_AMBASSADOR_PANEL"})
        if (Shown(hidden))
            return Fail(7, "a kind the player has not reached shows its row");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 1, 1);
    program.Frame();
    if (!QuorTest::ClickShownWindow("SHOW_RESIDENTS_BREAKDOWN_BUTTON") ||
        !program.FramesUntil(30, [] { return !Shown("GLOBAL_INFO_DETAIL_VIEW"); }))
        return Fail(8, "a second click on the residents button does not hide the view");
    return 0;
}

class ResidentsBreakdownPathTest : public CProgramStartOnScreen<1024, 768>
{
};

} // namespace

TEST_F(ResidentsBreakdownPathTest, TheResidentsButtonShowsThePeasantsCountAndHidesTheKindsNotReached)
{
    ExpectBundledMapRunEndsWell(RunResidentsBreakdown, 120);
}
