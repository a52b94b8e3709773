// A menu that blocks the third parties' messages, in the running program on
// the bundled map: while the house menu that a click on one of the player's
// houses opens is shown, the main control tells the game that it is, and the
// keeper's offer waits with its time, also once escape has cleared the
// selection and only the shown menu holds it.

#include "ObjectClickSupport.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/ThirdMessageList.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr int32 kPeasantHouse = 102001;
constexpr int32 kKeeper = 30102;
// The keyboard's escape key (its HID usage).
constexpr uint32 kEscapeKey = 41;

constexpr const char* kPath = "third message blocking path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

int32 RunBlockedOffer(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    CIsland* island = world ? world->GetIsland(1) : nullptr;
    const int32 player = engine()->m_CurPlayerID;
    CHandle* house = nullptr;
    if (island)
        island->ForEachObject(CIsland::CATEGORY_RESIDENCE, player, [&](int32 hid) {
            CHandle* object = GetHandleByHID(hid, world);
            if (!house && object && object->m_GUID == kPeasantHouse)
                house = object;
        });
    if (!house)
        return Fail(5, "no peasant house of the player on island 1");
    IMainControlLink* link = g_MainControl->GetEngineLink();
    CThirdMessageList* list = engine()->GetThirdMessageList();
    if (!link || !list)
        return Fail(6, "no main control link or no message list");
    if (link->IsWindowShown("OBJECTMENU_HOUSE") || list->IsBlockingMenuOpen())
        return Fail(7, "a blocking menu is open before the click");

    // The keeper's offer with an answer to wait for: its time runs per tick.
    const CCommandBlock answer = {0x70000008, 2, 0, 1};
    if (PostThirdPartyMessage(kKeeper, list, ThirdPartyMessageType::ACTIVATE_KONTOR, answer, answer) <= 0)
        return Fail(8, "the keeper posted no offer");
    const auto remaining = [&] {
        const CThirdMessage* current = list->GetCurrentMessage();
        return current != nullptr ? current->m_Time : -1;
    };
    const int32 posted = remaining();
    const int32 postedAt = engine()->GetGameTime();
    if (!framesUntil(60, [&] { return engine()->GetGameTime() >= postedAt + 500; }) || !(remaining() < posted))
        return Fail(9, "the offer's time does not run");

    // The house menu, opened by a click on the house.
    if (!QuorTest::ClickObjectOnScreen(*engine(), *house, kScreenWidth, kScreenHeight, framesUntil))
        return Fail(10, "the house is not the hovered object under the pointer");
    CGUIWnd* menu = GetGUIElementMap().FindWnd("OBJECTMENU_HOUSE");
    if (!menu || !framesUntil(60, [&] { return menu->IsVisible(true); }))
        return Fail(11, "the click did not open the house menu");
    if (!link->IsWindowShown("OBJECTMENU_HOUSE") || !list->IsBlockingMenuOpen())
        return Fail(12, "the shown house menu does not count as shown");
    // The tick after the menu opened may still have counted.
    program.Frame();
    const int32 held = remaining();
    const int32 heldAt = engine()->GetGameTime();
    if (!framesUntil(60, [&] { return engine()->GetGameTime() >= heldAt + 1000; }))
        return Fail(13, "the game stopped while the menu was open");
    if (remaining() != held) {
        std::fprintf(stderr, "time %d, then %d\n", held, remaining());
        return Fail(14, "the offer's time ran while the house menu was open");
    }

    // Escape clears the selection and leaves the menu up: now the shown menu
    // alone holds the offer.
    QuorTest::PressWindowKey(kEscapeKey);
    if (!framesUntil(10, [&] { return world->GetSelectionCount() == 0; }) || !menu->IsVisible(true))
        return Fail(15, "escape did not clear the selection under the open menu");
    const int32 still = remaining();
    const int32 stillAt = engine()->GetGameTime();
    if (!framesUntil(60, [&] { return engine()->GetGameTime() >= stillAt + 1000; }))
        return Fail(16, "the game stopped after escape");
    if (remaining() != still || !list->IsBlockingMenuOpen())
        return Fail(17, "without a selection the open menu no longer holds the offer");
    return 0;
}

class ThirdMessageBlockingPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(ThirdMessageBlockingPathTest, AnOpenHouseMenuHoldsTheKeepersOfferWithAndWithoutTheSelection)
{
    ExpectBundledMapRunEndsWell(RunBlockedOffer, 120);
}
