// The trade arrow through the program: a shown trade of the player's ship
// at the computer player's Kontor, carried out at its tick, starts the
// engine's trade link; the frame update hands it to the trade indicator,
// whose render object the main control's render step makes, and the arrow
// closes by itself after its appearance.

#include "ProgramFrames.h"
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
constexpr int32 kTradeShip = 104001;
constexpr int32 kWare = 1;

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
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    CTradeIndicator* arrow = engine()->GetTradeIndicator();
    const int32 player = engine()->m_CurPlayerID;
    CIsland* island = world ? world->GetIsland(kPartnerIsland) : nullptr;
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(kPartner), world) : nullptr;
    CWarehouse* stock = kontor ? kontor->GetCity() : nullptr;
    if (!arrow || !kontor || !stock)
        return Fail(5, "no trade indicator or no Kontor of the computer player on island 2");
    if (arrow->IsVisible())
        return Fail(6, "the arrow shows before any trade");

    // The fixture: the Kontor sells the ware, the player's ship lies there
    // and the player can pay.
    stock->ChangeStock(kWare, 40000 - stock->GetStock(kWare, 0, true));
    g_MainControl->PostGameCommand({0x6000000b, 7, kPartnerIsland, 0, kWare, -1, 20, 1, kPartner});
    if (!framesUntil(60, [&] { return stock->GetTradeSlot(0).m_productType == kWare; }))
        return Fail(7, "the island command gave the Kontor no sell slot");
    CHandle* ship = QuorTest::PlaceTradeShipBy(*world, *kontor, player, kTradeShip);
    auto* transport = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    auto* shipProperty = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    if (!transport || !shipProperty)
        return Fail(8, "no trade ship of the player by the Kontor");
    if (!framesUntil(300, [&] { return shipProperty->GetFirstTradePartner() == kontor->m_ID; }))
        return Fail(9, "the ship does not lie at the Kontor");
    engine()->GetPlayer(player)->SetResource(0, 100000);
    if (arrow->IsVisible())
        return Fail(10, "the arrow shows before the trade");

    // The shown trade (third word 1): 5 t of the ware into the ship.
    g_MainControl->PostGameCommand({0x50000015, 9, ship->m_ID, kontor->m_ID, 1, 1, kWare, 5, -1, 0, -1});
    if (!framesUntil(60, [&] { return transport->GetAmountOf(kWare, 0) > 0; }))
        return Fail(11, "the trade bought nothing");
    if (!framesUntil(10, [&] { return arrow->IsVisible() && arrow->GetRenderObjectID() != -1; })) {
        std::fprintf(stderr, "state %d, render id %d, link state %d\n", arrow->GetState(), arrow->GetRenderObjectID(),
                     engine()->GetTradeLink().m_State);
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
