// The marketplace menu in the running program on the bundled map: a click on
// the player's market place on island North shows the menu with the pyramid
// of the city's levels and the city's totals; a click on its build-material
// button switches the island to upgrades by hand at a tick, and the pyramid
// then shows each upgrade step as the island allows it and the beggar release
// as the street beggars allow it.

#include "AppTestSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "app/GameCommands.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr int32 kMarketplace = 107001;
constexpr const char* kPath = "marketplace path";

int32 Fail(int32 code, const char* what) { return QuorTest::FailStep(kPath, code, what); }

using QuorTest::Named;

CHandle* FindObject(CIsland& island, CWorldManager* world, int32 player, int32 guid)
{
    std::vector<int32> hids;
    island.CollectObjects(player, hids);
    for (const int32 hid : hids)
        if (CHandle* object = GetHandleByHID(hid, world); object && object->m_GUID == guid)
            return object;
    return nullptr;
}

// The commands the lock-step queue delivers, in order, before they act.
struct SCommandLog
{
    std::vector<std::vector<int32>> m_Records;

    void Install(CMainControl& control)
    {
        control.m_NetEngine.SetCommandRouter([this, &control](const int32* record, int32 senderSlot) {
            m_Records.emplace_back(record, record + 2 + record[1]);
            CMainControl::DispatchGameCommand(record, &control, senderSlot);
        });
    }
    int32 Count(const std::vector<int32>& wanted) const
    {
        int32 n = 0;
        for (const std::vector<int32>& record : m_Records)
            n += record == wanted ? 1 : 0;
        return n;
    }
};

// The text a label shows, as the program wrote it.
std::string LabelText(CGUIWndLabel* label)
{
    const CGUITextElementState* state = label ? label->GetTextElement().GetState() : nullptr;
    if (!state)
        return {};
    return Platform::Utf16ToUtf8(state->m_String ? state->m_String : state->m_Literal.GetString());
}

bool ClickButton(QuorTest::CProgramRun& program, CGUIWndButton* button)
{
    if (!button || !button->IsVisible(true))
        return false;
    const RECT r = button->GetPixelRect();
    const int32 x = (r.left + r.right) / 2;
    const int32 y = (r.top + r.bottom) / 2;
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, x, y);
    program.Frames().Run(1);
    QuorTest::ClickWindowAt(x, y);
    program.Frames().Run(1);
    return true;
}

int32 RunMarketplace(const std::string& commandLine)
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
    CHandle* market = FindObject(*island, world, player, kMarketplace);
    if (!market)
        return Fail(6, "no market place of the player on island 1");
    SCommandLog log;
    log.Install(*g_MainControl);

    if (!QuorTest::ClickObjectOnScreen(*engine, *market, kScreenWidth, kScreenHeight, framesUntil))
        return Fail(7, "the market place can not be brought under the pointer");
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_MARKETPLACE");
    CGUIWndLabel* peasants = Named<CGUIWndLabel>("MARKETPLACE_INFO1");
    CGUIWndLabel* centre = Named<CGUIWndLabel>("MARKETPLACE_PYRAMID_CENTER");
    CGUIWndLabel* residents = Named<CGUIWndLabel>("MARKETPLACE_SUMMARY_RESIDENTS");
    CGUIWndLabel* houses = Named<CGUIWndLabel>("MARKETPLACE_SUMMARY_HOUSES");
    CGUIWndButton* peasantStep = Named<CGUIWndButton>("MARKETPLACE_ACTIONBUTTON1");
    CGUIWndLabel* peasantHint = Named<CGUIWndLabel>("MARKETPLACE_NOUPGRADE1");
    if (!frame || !peasants || !centre || !residents || !houses || !peasantStep || !peasantHint)
        return Fail(8, "the bundled marketplace dialog lacks its frame, pyramid, totals or steps");
    // The city's residents over the seven slots and its houses.
    int32 people = 0;
    for (const int32 level : {1, 7, 8, 9, 10, 4, 5})
        people += island->GetResidents(player, level);
    int32 homes = 0;
    for (const int32 level : {7, 8, 9, 10, 4, 5})
        homes += island->CountPerLevelList(level, player);
    const auto shows = [&] {
        return frame->IsVisible(true) && peasants->IsVisible(true) && centre->IsVisible(true) &&
               LabelText(residents) == std::to_string(people) && LabelText(houses) == std::to_string(homes);
    };
    if (homes == 0 || !framesUntil(60, shows)) {
        std::fprintf(stderr, "frame %d, peasants %d, centre %d, residents %d (%s), houses %d (%s)\n",
                     frame->IsVisible(true), peasants->IsVisible(true), centre->IsVisible(true), people,
                     LabelText(residents).c_str(), homes, LabelText(houses).c_str());
        return Fail(9, "the market place does not show the pyramid with the city's residents and houses");
    }
    // The bundled city upgrades by itself; a click on the build-material
    // button switches the island to upgrades by hand at a tick, and the
    // pyramid shows the steps.
    CGUIWndButton* material = Named<CGUIWndButton>("MARKETPLACE_BUILDMATERIAL");
    CGUIWndButton* release = Named<CGUIWndButton>("MARKETPLACE_ACTIONBUTTON0");
    if (!material || !release)
        return Fail(10, "the bundled marketplace dialog lacks its build-material or release button");
    const bool automatic = island->GetAutomaticUpgrade(player);
    if (material->IsToggled() == automatic)
        return Fail(11, "the build-material button does not show the island's upgrade mode");
    if (!ClickButton(program, material))
        return Fail(12, "the build-material button is not shown");
    const std::vector<int32> toggle = {0x6000000f, 3, island->GetIslandID(), player, automatic ? 0 : 1};
    if (!framesUntil(30, [&] { return log.Count(toggle) == 1 && island->GetAutomaticUpgrade(player) != automatic; }))
        return Fail(13, "the click does not switch the island's upgrade mode at a tick");
    // By hand: each step shows its button when the island allows it, else its hint.
    int32 upper = 0;
    int32 limit = 0;
    const bool allowed = island->GetUpgradeAllowance(7, player, upper, limit);
    if (!framesUntil(10, [&] {
            return !island->GetAutomaticUpgrade(player) ? peasantStep->IsVisible(true) == allowed &&
                                                              peasantHint->IsVisible(true) != allowed
                                                        : !peasantStep->IsVisible(true) && !peasantHint->IsVisible(true);
        })) {
        std::fprintf(stderr, "automatic %d, allowed %d (upper %d, limit %d), button %d, hint %d\n",
                     island->GetAutomaticUpgrade(player), allowed, upper, limit, peasantStep->IsVisible(true),
                     peasantHint->IsVisible(true));
        return Fail(14, "the peasant step does not follow the island's upgrade allowance");
    }
    // The release is offered; without beggars on the street it waits.
    const bool beggars = island->GetResidents(player, 1) > 0;
    if (!release->IsVisible(true) || release->IsEnabled() != beggars)
        return Fail(15, "the beggar release does not follow the street beggars");
    return 0;
}

class MarketplaceMenuPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(MarketplaceMenuPathTest, AClickedMarketPlaceShowsItsCitysPyramidAndItsButtonSwitchesToUpgradesByHand)
{
    ExpectBundledMapRunEndsWell(RunMarketplace, 120);
}

// The beggars' answer names its player second: a session of several humans
// checks that player against the sender.
TEST(MarketplaceCommands, TheKeptBeggarsAnswerActsForItsSecondArgument)
{
    EXPECT_EQ(1, GetWorldCommandPlayerIndex(CWorldManager::kCmdBeggarsKept));
    EXPECT_EQ(2, GetIslandCommandPlayerIndex(0x60000006));
    EXPECT_EQ(1, GetIslandCommandPlayerIndex(0x60000007));
}
