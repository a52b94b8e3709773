// Third-party tags in the running program on the bundled map: the player's
// ship sails to the Market island, then a click on the free harbour's
// trading post through the window's input selects it and shows the neutral
// base menu; a label of that menu's frame, laid out in the
// frame's GUI step, shows the shuffle offer of the level the menu shows
// (honour, gold and cooldown of the harbour's peasant level). Once the
// computer player's Kontor, where the ship sails next, is clicked instead,
// the same tags show nothing.

#include "AppTestSupport.h"
#include "ExploreSupport.h"
#include "LabelInFrameSupport.h"
#include "MenuPathSupport.h"
#include "ObjectClickSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/ProcessedText.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUITextElement.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/InGameListeners.h"
#include "menus/objectmenus/NeutralBaseMenu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
// The map's free harbour (profile "Free harbour") and its trading post on
// the Market island.
constexpr int32 kHarbour = 11;
constexpr int32 kMarketIsland = 6;
// The computer player and its Kontor's island.
constexpr int32 kPartner = 1;
constexpr int32 kPartnerIsland = 2;

constexpr const char* kPath = "third-party tags path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

// The words of the label's processed text, without the blanks between them.
std::string Shown(CGUIWndLabel& label)
{
    return QuorTest::ShownWords(label);
}

// The camera over the object, the pointer on it, a click selects it.
template <class FramesUntil>
bool ClickObject(CGameEngine& engine, CHandle& object, const FramesUntil& framesUntil)
{
    return QuorTest::ClickObjectOnScreen(engine, object, kScreenWidth, kScreenHeight, framesUntil);
}

int32 RunShuffleAndSupportFleetTags(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CProgramFrames::HoldGame();
    CWorldManager* world = engine()->GetWorldManager();
    CIsland* island = world ? world->GetIsland(kMarketIsland) : nullptr;
    CHandle* post = island ? GetHandleByHID(island->GetWarehouseHID(kHarbour), world) : nullptr;
    CPlayer* harbour = engine()->GetPlayer(kHarbour);
    if (!post || !harbour || harbour->m_Type != PLAYERTYPE_HARBOUR)
        return Fail(5, "no trading post of the free harbour on the Market island");
    // The Market island lies in the fog at the start: the player's ship
    // sails there first.
    if (!QuorTest::ExploreWithOwnShip(*engine(), post->m_Position, kScreenWidth, kScreenHeight, framesUntil, 3000))
        return Fail(13, "the player's ship does not explore the Market island");
    if (!ClickObject(*engine(), *post, framesUntil))
        return Fail(6, "the post is not the hovered object under the pointer");
    CGUIWndFrame* frame = QuorTest::Named<CGUIWndFrame>("OBJECTMENU_NEUTRAL_BASE");
    const CNeutralBaseListener* menu = GetNeutralBaseListener(engine());
    if (!frame || !menu)
        return Fail(7, "no neutral base menu");
    if (!framesUntil(60, [&] { return frame->IsVisible() && menu->GetShownActivation() != nullptr; }))
        return Fail(8, "the click did not show the post's menu on a level");

    // A label of the shown frame, laid out by the frame's GUI step: the
    // harbour's peasant level (the first tab) offers a shuffle for 5 honour
    // and 200 gold every two minutes.
    auto* label = new CGUIWndLabel("TEXTTAG_THIRDPARTY_LABEL");
    label->SetRect(0, 0, 600, 40);
    frame->AddChild(label);
    label->SetText(CZQStringW(u"[SHUFFLE_HONOUR]|[SHUFFLE_GOLD]|[SHUFFLE_COOLDOWN]"), true);
    const auto showsAfterLayout = [&](CGUIWndLabel& shownLabel, const std::string& expected) {
        std::string shown;
        const bool done = framesUntil(30, [&] {
            QuorTest::QueueLabelLayout(shownLabel);
            shown = Shown(shownLabel);
            return shown == expected;
        });
        if (!done)
            std::fprintf(stderr, "shown '%s', expected '%s'\n", shown.c_str(), expected.c_str());
        return done;
    };
    if (!showsAfterLayout(*label, "5|200|02:00"))
        return Fail(9, "the menu's label does not show the harbour's peasant shuffle offer");

    // The computer player's Kontor selected instead: no third party's level
    // is shown, so the offer is not kept from the harbour.
    CProgramFrames::HoldGame();
    CIsland* partnerIsland = world->GetIsland(kPartnerIsland);
    CHandle* kontor = partnerIsland ? GetHandleByHID(partnerIsland->GetWarehouseHID(kPartner), world) : nullptr;
    if (!kontor)
        return Fail(10, "the computer player has no Kontor on its island");
    // The partner's island is the next the ship sails to.
    if (!QuorTest::ExploreWithOwnShip(*engine(), kontor->m_Position, kScreenWidth, kScreenHeight, framesUntil, 3000))
        return Fail(14, "the player's ship does not explore the partner's island");
    if (!ClickObject(*engine(), *kontor, framesUntil))
        return Fail(15, "the computer player's Kontor can not be clicked");
    if (!framesUntil(60, [&] { return menu->GetShownActivation() == nullptr; }))
        return Fail(11, "the menu still shows a level after the Kontor's selection");
    auto* other = new CGUIWndLabel("TEXTTAG_THIRDPARTY_OTHER");
    other->SetRect(0, 0, 600, 40);
    CGUICore::GetInstance()->GetDesktop()->AddChild(other);
    other->SetText(CZQStringW(u"[SHUFFLE_HONOUR]|[SHUFFLE_GOLD]|[SHUFFLE_COOLDOWN]"), true);
    if (!showsAfterLayout(*other, "||"))
        return Fail(12, "the shuffle tags show values without a shown third party");
    return 0;
}

class TextTagsInGameThirdPartyPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(TextTagsInGameThirdPartyPathTest, TextTagsInGameTheNeutralBaseMenusLabelShowsTheHarboursShuffleOffer)
{
    ExpectBundledMapRunEndsWell(RunShuffleAndSupportFleetTags, 240);
}
