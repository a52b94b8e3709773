// A played attack on the bundled map: the raiders of the shoals, a corsair
// party of the map's player list, start at war with the players (their
// profile's start treaty), so the player's warship, selected with a click,
// takes their trader as its target at a right click on it, sails into reach
// and fires until the trader's hit points fall.

#include "AppTestSupport.h"
#include "ObjectAimSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Player.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{

constexpr int32 kWarship = 110000;
constexpr int32 kTrader = 104001;
constexpr int32 kRaiders = 28;
constexpr int32 kScreenWidth = 320;
constexpr int32 kScreenHeight = 240;

int32 Fail(int32 code, const char* what)
{
    std::fprintf(stderr, "step %d failed: %s\n", code, what);
    return code;
}

CHandle* FindShip(CWorldManager& world, int32 guid, int32 player)
{
    return dynamic_cast<CHandle*>(QuorTest::FindPlayersObject(world, guid, player));
}

int32 RunRaiderAttack(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    if (!world)
        return Fail(5, "the world");
    const int32 player = engine->m_CurPlayerID;
    CHandle* warship = FindShip(*world, kWarship, player);
    CHandle* trader = FindShip(*world, kTrader, kRaiders);
    if (!warship || !trader)
        return Fail(6, "the warship and the raiders' trader");
    // Both sides of the pair start at war.
    if (engine->GetPlayer(player)->GetTreatyStatus(kRaiders) != TREATY_WAR ||
        engine->GetPlayer(kRaiders)->GetTreatyStatus(player) != TREATY_WAR)
        return Fail(7, "the raiders are not at war with the player");
    auto* combat = dynamic_cast<CPropertyShipCombat*>(warship->GetProperty(PROPERTYTYPE_SHIPCOMBAT));
    if (!combat || combat->m_TargetHID == trader->m_ID)
        return Fail(8, "the warship has a target before the order");
    const int32 hitpoints = trader->GetHitpoints();

    if (!QuorTest::ClickObjectOnScreen(*engine, *warship, kScreenWidth, kScreenHeight, framesUntil))
        return Fail(9, "the warship is not under the pointer");
    const int32 warshipID = warship->m_ID;
    if (!framesUntil(10, [&] { return world->GetSelectionCount() == 1 && world->GetSelection()[0] == warshipID; }))
        return Fail(10, "the click does not select the warship");

    // The trader lies below the warship on the screen, where the warship's
    // menu covers the view: the down arrow scrolls it up into the open.
    CALImplementation* layer = engine->GetGameInterface();
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::ScrollDownUntilInUpperThird(*layer, *trader, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(14, "the down arrow does not bring the trader up the view");
    if (world->GetSelectionCount() != 1 || world->GetSelection()[0] != warshipID)
        return Fail(15, "scrolling loses the selection");
    bool aimed = false;
    for (int32 attempt = 0; attempt < 12 && !aimed; ++attempt)
        aimed = QuorTest::PointAtObject(*engine, *trader, kScreenWidth, kScreenHeight, framesUntil, x, y);
    if (!aimed)
        return Fail(11, "the trader is not hovered with the warship selected");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonDown, Platform::kMouseRight, x, y);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonUp, Platform::kMouseRight, x, y);
    const int32 traderID = trader->m_ID;
    if (!framesUntil(20, [&] { return combat->m_TargetHID == traderID; }))
        return Fail(12, "the right click gives the warship no target");

    // The warship closes in and its broadsides hit.
    const int32 ordered = CProgramFrames::GameTime();
    if (!framesUntil(1200, [&] {
            CHandle* now = GetHandleByHID(traderID, world);
            return !now || now->GetHitpoints() < hitpoints;
        })) {
        std::fprintf(stderr, "hit points %d of %d after %d ms, battle state %d\n", trader->GetHitpoints(), hitpoints,
                     CProgramFrames::GameTime() - ordered, combat->m_BattleState);
        return Fail(13, "the trader's hit points do not fall");
    }
    return 0;
}

class RaiderAttackPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(RaiderAttackPathTest, TheSelectedWarshipAttacksTheRaidersTraderAtARightClick)
{
    ExpectBundledMapRunEndsWell(RunRaiderAttack, 180);
}
