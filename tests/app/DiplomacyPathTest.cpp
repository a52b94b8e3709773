// The diplomacy menu in the running program on the bundled map, every party
// known by the player's setting: the menu buttons' diplomacy button opens
// the full-screen menu with the computer player in ring slot 4 (the map's
// nation-4 party takes slot 3), its frame tinted with the colour of the
// map's trade treaty and its portrait showing the face of its portrait
// file; a click on its frame selects it (its panel half transparent, the
// connection shown), and the flattery's tool tip names the action and the
// party's chance; the break button steps the treaty down to peace on both
// sides at the tick; the low tribute offer and its confirm button, whose
// tool tip shows that amount and the party's chance, move that gold at the
// tick; back on the own slot the frame shows the peace treaty's colour.

#include "AppTestSupport.h"
#include "BackBufferPixels.h"
#include "ProgramFrames.h"
#include "LabelInFrameSupport.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/IngameListenerSet.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyMessage.h"
#include "al/ALImplementation.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/text/TextEngine.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/info/DiplomacyMenu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr const char* kPath = "diplomacy path";
constexpr int32 kComputer = 1;
// The flattery button's caption.
constexpr uint32 kFlatterText = 175084;
// The computer player's answer to a broken treaty.
constexpr uint32 kBrokenTreatyText = 32012;

std::string Narrow(const CZQStringW& text)
{
    const std::u16string wide(text.GetString());
    return std::string(wide.begin(), wide.end());
}

int32 Fail(int32 code, const char* what) { return QuorTest::FailStep(kPath, code, what); }

CGameEngine* Engine() { return g_MainControl ? g_MainControl->m_GameEngine : nullptr; }

bool Shown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

CDiplomacyMenuListener* Menu(CGameEngine& engine)
{
    const CInGameListenerSet* set = engine.GetListenerSet();
    return set ? dynamic_cast<CDiplomacyMenuListener*>(
                     static_cast<DiplomacymenuBase*>(set->Get(CInGameListenerSet::kDiplomacyMenuListener)))
               : nullptr;
}

// The treaty colour fills the strip of slot 4's frame left of its button.
bool FrameShows(QuorTest::CProgramRun& program, int32 treaty, int32& seen)
{
    const uint32 colour = static_cast<uint32>(g_pGUIBalancing->GetDiplomacyStateColor(treaty));
    const uint8 rgb[3] = {static_cast<uint8>(colour >> 16), static_cast<uint8>(colour >> 8), static_cast<uint8>(colour)};
    CGUIWnd* background = GetGUIElementMap().FindWnd("DIPLOMACY_PLAYER_BACKGROUND4");
    return program.FramesUntil(20, [&] {
        const RECT r = background->GetPixelRect();
        const int32 mid = (r.top + r.bottom) / 2;
        const RECT strip {r.left + 1, mid - 4, r.left + 4, mid + 4};
        seen = QuorTest::CountBackBufferPixels(strip, rgb);
        return seen == 3 * 8;
    });
}

// The icon and normal tool tip of both treaty buttons.
bool TreatyButtonsShow(int32 prevIcon, int32 prevTip, int32 nextIcon, int32 nextTip)
{
    const auto* prev = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("DIPLOMACY_PREV_TREATY_BUTTON"));
    const auto* next = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("DIPLOMACY_NEXT_TREATY_BUTTON"));
    return prev && next && prev->GetIconGUID() == prevIcon && prev->GetStateToolTipGUID(3) == prevTip &&
           next->GetIconGUID() == nextIcon && next->GetStateToolTipGUID(3) == nextTip && prev->IsEnabled() &&
           next->IsEnabled();
}

// The pointer resting on the button shows its tool tip with the row of a
// success percentage: the text and the chance. 0, else the failed step.
int32 ToolTipShows(QuorTest::CProgramRun& program, const char* button, const CZQStringW& text, int32 chance)
{
    const RECT r = GetGUIElementMap().FindWnd(button)->GetPixelRect();
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!program.FramesUntil(40, [] { return Shown("TOOLTIP_FRAME"); }))
        return 24;
    CZQStringW row;
    row.Format(u"%s(%d%%)", text.GetString(), chance);
    const std::string expected = Narrow(row);
    auto* body = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("TOOLTIP_STANDARD_BODY"));
    if (!program.FramesUntil(10, [&] {
            return body && QuorTest::ShownWords(*body).find(expected) != std::string::npos;
        })) {
        std::fprintf(stderr, "the tool tip of %s shows '%s', not '%s'\n", button,
                     body ? QuorTest::ShownWords(*body).c_str() : "", expected.c_str());
        return 25;
    }
    return 0;
}

int32 RunDiplomacy(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath, 4))
        return failed;
    CGameEngine& engine = *Engine();
    CDiplomacyMenuListener* menu = Menu(engine);
    if (!menu)
        return Fail(5, "the level start made no diplomacy menu");
    const int32 local = engine.m_CurPlayerID;
    CPlayer* self = engine.GetPlayer(local);
    CPlayer* other = engine.GetPlayer(kComputer);
    if (!self || !other || other->m_Type != PLAYERTYPE_COMPUTER)
        return Fail(6, "the bundled map has no computer player 1");
    // The map starts both with a trade treaty; the settings make every
    // party known.
    const int32 start = other->m_TreatyStatus[local];
    if (start != TREATY_TRADETREATY || self->m_FoundPlayer[kComputer] == 0)
        return Fail(7, "the computer player is not known with the map's trade treaty");
    if (!program.FramesUntil(60, [] { return Shown("DIPLOMACYMENU_BUTTON"); }))
        return Fail(8, "the menu buttons show no diplomacy button");
    if (!QuorTest::ClickShownWindow("DIPLOMACYMENU_BUTTON") ||
        !program.FramesUntil(30, [&] { return Shown("DIPLOMACYMENU") && menu->GetSlotPlayer(4) == kComputer; }))
        return Fail(9, "the click does not open the menu with the computer player in slot 4");
    int32 seen = -1;
    if (!FrameShows(program, start, seen)) {
        std::fprintf(stderr, "%d pixels of the colour\n", seen);
        return Fail(10, "slot 4's frame does not show the colour of the trade treaty");
    }
    // The computer player's face fills its portrait, seen through the camera
    // of its own portrait file (far off, it was a speck on the white cell).
    CGUIWnd* portrait = GetGUIElementMap().FindWnd("DIPLOMACY_PORTRAIT4");
    const uint8 white[3] = {255, 255, 255};
    int32 blank = -1;
    const bool face = portrait && program.FramesUntil(20, [&] {
        const RECT r = portrait->GetPixelRect();
        const int32 area = (r.right - r.left) * (r.bottom - r.top);
        blank = QuorTest::CountBackBufferPixels(r, white);
        return area > 0 && blank >= 0 && blank * 5 < area * 4;
    });
    if (!face) {
        std::fprintf(stderr, "%d blank pixels\n", blank);
        return Fail(27, "slot 4's portrait does not show the computer player's face");
    }

    // The computer player's frame selects it.
    if (!QuorTest::ClickShownWindow("DIPLOMACY_PLAYER_BUTTON4") ||
        !program.FramesUntil(10, [&] { return menu->GetSelectedSlot() == 4; }))
        return Fail(11, "a click on slot 4's frame does not select it");
    const CGUIWnd* panel = GetGUIElementMap().FindWnd("DIPLOMACY_PLAYER_PANEL4");
    const CGUIWnd* ownPanel = GetGUIElementMap().FindWnd("DIPLOMACY_PLAYER_PANEL0");
    if (!panel || panel->GetSettings().m_Alpha != 0.5f || ownPanel->GetSettings().m_Alpha != 1.0f ||
        !Shown("DIPLOMACY_CONNECTION_TO_SELECTED4") || Shown("DIPLOMACY_CONNECTION_TO_SELECTED0"))
        return Fail(12, "the selection does not mark slot 4 and unmark the own slot");
    if (!program.FramesUntil(10, [] { return Shown("DIPLOMACY_PREV_TREATY_BUTTON"); }))
        return Fail(13, "the centre shows no treaty buttons for the computer player");
    // From a trade treaty: back to peace, on to an alliance (normal tool
    // tips are the texts' state form).
    if (!TreatyButtonsShow(175001, 10175037, 175003, 10175045)) {
        const auto* prev = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("DIPLOMACY_PREV_TREATY_BUTTON"));
        const auto* next = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("DIPLOMACY_NEXT_TREATY_BUTTON"));
        std::fprintf(stderr, "prev %d %d %d next %d %d %d\n", prev->GetIconGUID(), prev->GetStateToolTipGUID(3),
                     prev->IsEnabled(), next->GetIconGUID(), next->GetStateToolTipGUID(3), next->IsEnabled());
        return Fail(22, "the treaty buttons do not lead from the trade treaty to peace and alliance");
    }

    // Breaking the trade treaty steps it down to a peace treaty at the tick.
    if (!QuorTest::ClickShownWindow("DIPLOMACY_PREV_TREATY_BUTTON") ||
        !program.FramesUntil(60, [&] {
            return self->m_TreatyStatus[kComputer] == TREATY_PEACETREATY &&
                   other->m_TreatyStatus[local] == TREATY_PEACETREATY;
        }))
        return Fail(14, "the break button does not step the treaty down on both sides");
    // The computer player answers the broken treaty with its profile's
    // message; selected again, its centre shows it.
    const CThirdMessageList* messages = engine.GetThirdMessageList();
    const auto answered = [&] {
        const CThirdMessage* message = messages->GetMessageAt(messages->FindMessageOfSender(kComputer));
        return message && message->m_ThirdPartyTrigger == ThirdPartyMessageType::TREATY_DISSOLVED;
    };
    if (!program.FramesUntil(100, answered)) {
        std::fprintf(stderr, "%d messages, %d delayed\n", messages->GetMessageCount(), messages->GetDelayedCount());
        return Fail(28, "the computer player sends no message on the broken treaty");
    }
    // The label's words are read without their blanks.
    std::string answer = Narrow(CTextEngine::GetInstance()->GetText(kBrokenTreatyText));
    std::erase(answer, ' ');
    auto* messageText = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("DIPLOMACY_THIRDPARTY_MESSAGE_TEXT"));
    if (answer.empty() || !messageText || !QuorTest::ClickShownWindow("DIPLOMACY_PLAYER_BUTTON4") ||
        !program.FramesUntil(10, [&] {
            return answered() && Shown("DIPLOMACY_SELECTED_MESSAGE_LABEL") &&
                   QuorTest::ShownWords(*messageText).find(answer) != std::string::npos;
        })) {
        std::fprintf(stderr, "the centre shows '%s'\n", messageText ? QuorTest::ShownWords(*messageText).c_str() : "");
        return Fail(30, "the centre does not show the computer player's message on the broken treaty");
    }

    // The flattery's tool tip names the action and the party's chance to
    // give in.
    if (ToolTipShows(program, "DIPLOMACY_ACTION_INGRATIATE_BUTTON", CTextEngine::GetInstance()->GetText(kFlatterText),
                     other->m_DiplomacyBehaviour.GetChance(DIPLOMACYACTION_INGRATIATE, local)) != 0)
        return Fail(26, "the flattery's tool tip does not show the action and its chance");

    // A tribute offer of the low amount moves that gold at the tick.
    CWorldManager* world = engine.GetWorldManager();
    const int64 goldBefore = self->GetResource(0);
    const int64 otherBefore = other->GetResource(0);
    if (!QuorTest::ClickShownWindow("DIPLOMACY_ACTION_OFFER_TRIBUTE_BUTTON") ||
        !program.FramesUntil(10, [] { return Shown("DIPLOMACY_TRIBUTE_OFFER_LOW_BUTTON"); }))
        return Fail(15, "the offer button does not open the amounts");
    if (!QuorTest::ClickShownWindow("DIPLOMACY_TRIBUTE_OFFER_LOW_BUTTON") ||
        !program.FramesUntil(10, [&] {
            return Shown("DIPLOMACY_OFFER_TRIBUTE_CONFIRM_BUTTON") &&
                   menu->GetOfferTributeLevel() == TRIBUTELEVEL_LOW;
        }))
        return Fail(16, "the low amount does not open the confirmation");
    const int32 amount = world->GetTributeAmount(local, TRIBUTELEVEL_LOW, false, kComputer);
    if (amount < 1 || amount > goldBefore)
        return Fail(17, "the low tribute is no amount the player can pay");
    // The confirm button is enabled once the menu has refreshed.
    program.FramesUntil(10, [] {
        const CGUIWnd* confirm = GetGUIElementMap().FindWnd("DIPLOMACY_OFFER_TRIBUTE_CONFIRM_BUTTON");
        return confirm && confirm->IsEnabled();
    });
    // The pointer resting on it shows its tool tip's success row: the low
    // amount and the party's chance.
    if (const int32 failed = ToolTipShows(program, "DIPLOMACY_OFFER_TRIBUTE_CONFIRM_BUTTON",
                                          CGUIListenerHelper::FormatNumber(amount),
                                          other->GetTributeSuccessChance(local, 1, TRIBUTELEVEL_LOW)))
        return Fail(failed, "the confirm button's tool tip does not show the low tribute and its chance");
    if (!QuorTest::ClickShownWindow("DIPLOMACY_OFFER_TRIBUTE_CONFIRM_BUTTON") ||
        !program.FramesUntil(60, [&] {
            return self->GetResource(0) <= goldBefore - amount && other->GetResource(0) >= otherBefore + amount;
        })) {
        std::fprintf(stderr, "gold %lld -> %lld, other %lld -> %lld, amount %d\n", static_cast<long long>(goldBefore),
                     static_cast<long long>(self->GetResource(0)), static_cast<long long>(otherBefore),
                     static_cast<long long>(other->GetResource(0)), amount);
        return Fail(18, "the confirmed tribute does not move the gold");
    }
    if (menu->GetOfferTributeLevel() != TRIBUTELEVEL_NONE || Shown("DIPLOMACY_TRIBUTE_OFFER_AMOUNT_PANEL"))
        return Fail(19, "the sent tribute leaves its panels open or a level chosen");

    // Back on the own slot, the computer player's frame shows the peace
    // treaty's colour.
    if (!QuorTest::ClickShownWindow("DIPLOMACY_PLAYER_BUTTON0") ||
        !program.FramesUntil(10, [&] { return menu->GetSelectedSlot() == 0; }))
        return Fail(20, "a click on the own frame does not select it");
    if (!FrameShows(program, TREATY_PEACETREATY, seen)) {
        std::fprintf(stderr, "%d pixels of the colour\n", seen);
        return Fail(21, "slot 4's frame does not show the colour of the peace treaty");
    }
    // Not selected, the computer player's frame marks its waiting message.
    if (!program.FramesUntil(10, [] { return Shown("DIPLOMACY_PLAYER_MESSAGE_INDICATOR4"); }))
        return Fail(29, "slot 4's frame does not mark the computer player's message");
    // Selected again, the buttons lead from peace to war and trade.
    if (!QuorTest::ClickShownWindow("DIPLOMACY_PLAYER_BUTTON4") ||
        !program.FramesUntil(10, [&] { return menu->GetSelectedSlot() == 4; }) ||
        !program.FramesUntil(10, [] { return TreatyButtonsShow(175000, 10175036, 175002, 10175040); }))
        return Fail(23, "the treaty buttons do not lead from the peace treaty to war and trade");
    return 0;
}

class DiplomacyPathTest : public CProgramStartOnScreen<1024, 768>
{
protected:
    void SetUp() override
    {
        CProgramStartOnScreen<1024, 768>::SetUp();
        // The player's setting that every party is known from the start.
        SaveSettings([](CInitFile& settings) {
            settings.m_ScreenXSize = 1024;
            settings.m_ScreenYSize = 768;
            settings.m_EnableUndiscovered = 0;
        });
    }
};

} // namespace

TEST_F(DiplomacyPathTest, TheRingShowsTheTreatiesAndTheActionsPostTheirCommands)
{
    ExpectBundledMapRunEndsWell(RunDiplomacy, 120);
}
