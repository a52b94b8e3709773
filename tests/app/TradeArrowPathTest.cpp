// The trade arrow through the program: the player's start ship sails to
// the computer player's Kontor and sells it tools it asks for (its buy
// slot, which the computer player writes for what it lacks); the shown
// trade, carried out at its tick, starts the engine's trade link; the frame
// update hands it to the trade indicator, whose render object the main
// control's render step makes, and the arrow closes by itself after its
// appearance.

#include "PathSupport.h"
#include "ProgramStartFixture.h"
#include "TradeShipSupport.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/TradeIndicator.h"
#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{

constexpr int32 kPartnerIsland = 2;
constexpr int32 kPartner = 1;
constexpr int32 kTools = 2;
constexpr int32 kToolsSold = 5;

constexpr const char* kPath = "trade arrow path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

int32 RunShownTradeArrow(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = QuorTest::RunningGame();
    CWorldManager* world = engine->GetWorldManager();
    CTradeIndicator* arrow = engine->GetTradeIndicator();
    const int32 player = engine->m_CurPlayerID;
    CIsland* island = world ? world->GetIsland(kPartnerIsland) : nullptr;
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(kPartner), world) : nullptr;
    CWarehouse* stock = kontor ? kontor->GetCity() : nullptr;
    if (!arrow || !kontor || !stock)
        return Fail(5, "no trade indicator or no Kontor of the computer player on island 2");
    if (arrow->IsVisible())
        return Fail(6, "the arrow shows before any trade");

    // The player's start ship sails to the Kontor, as a right click on the
    // water before it sends it.
    CHandle* ship = QuorTest::FindPlayersHandle(world, QuorTest::kStartShipGUID, player);
    auto* transport = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    auto* shipProperty = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    if (!transport || !shipProperty)
        return Fail(7, "the player has no start ship");
    if (transport->GetAmountOf(kTools, 0) < kToolsSold)
        return Fail(8, "the start ship carries no tools");
    if (!QuorTest::SailToTradingPost(*world, *ship, *kontor))
        return Fail(7, "the Kontor has no open water before it");
    if (!framesUntil(3000, [&] { return shipProperty->GetFirstTradePartner() == kontor->m_ID; }))
        return Fail(9, "the ship does not reach the Kontor");
    // The computer player asks for tools by then.
    const int32 buySlot = stock->FindActiveTradeSlot(kTools);
    if (buySlot < 0 || stock->GetTradeSlot(buySlot).m_tradeType != 1)
        return Fail(15, "the computer player's Kontor does not buy tools");
    if (arrow->IsVisible())
        return Fail(10, "the arrow shows before the trade");

    // The shown trade (third word 1): 5 t of tools out of the ship.
    const int32 shipToolsBefore = transport->GetAmountOf(kTools, 0);
    const int64 kontorToolsBefore = stock->GetStock(kTools, 0, true);
    const int64 goldBefore = engine->GetPlayer(player)->GetResource(0);
    g_MainControl->PostGameCommand({0x50000015, 9, ship->m_ID, kontor->m_ID, 1, 1, kTools, -kToolsSold, -1, 0, -1});
    if (!framesUntil(60, [&] { return transport->GetAmountOf(kTools, 0) < shipToolsBefore; }))
        return Fail(11, "the trade sold nothing");
    if (stock->GetStock(kTools, 0, true) <= kontorToolsBefore || engine->GetPlayer(player)->GetResource(0) <= goldBefore)
        return Fail(11, "the sold tools did not reach the Kontor or were not paid");
    if (!framesUntil(10, [&] { return arrow->IsVisible() && arrow->GetRenderObjectID() != -1; })) {
        std::fprintf(stderr, "state %d, render id %d, link state %d\n", arrow->GetState(), arrow->GetRenderObjectID(),
                     engine->GetTradeLink().m_State);
        return Fail(12, "the trade shows no arrow");
    }
    // It closes by itself once it has appeared, and stays hidden.
    if (!framesUntil(200, [&] { return arrow->GetState() == CTradeIndicator::STATE_HIDDEN; })) {
        std::fprintf(stderr, "state %d\n", arrow->GetState());
        return Fail(13, "the arrow of a carried out trade does not close");
    }
    program.Frame();
    program.Frame();
    if (arrow->IsVisible())
        return Fail(14, "the unchanged link shows the arrow again");
    return 0;
}

class TradeArrowPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(TradeArrowPathTest, AShownTradeAtTheComputersKontorShowsTheArrowThatClosesByItself)
{
    ExpectBundledMapRunEndsWell(RunShownTradeArrow, 120);
}
