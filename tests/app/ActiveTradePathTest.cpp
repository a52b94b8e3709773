// The active trade in the running program on the bundled map, played: the
// player's start ship puts its wood ashore at the player's Kontor, so that
// its 30 t of tools close up into the first hold, and sails to the computer
// player's Kontor on island 2, which asks for the tools it lacks through its
// own buy slot. Selecting the ship and clicking its first hold
// opens the active trade (the foreign trade view, the record filled, one load
// in a sell lane); the accept command that the trade message's Yes carries
// (0x7000002a) then runs the arrangement as one trade command at a later tick.
// The third party window's first lane bar fills the load's share of a hold
// on the back buffer. A hold dragged onto the window's cargo panel adds a
// load to the lane, the panel's box lit while the pointer is over it. A
// direct trade from the computer player's menu buys what the Kontor can
// sell at the tick.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "MenuPathSupport.h"
#include "PathSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "TradeShipSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "menus/objectmenus/ActiveTrade.h"
#include "menus/objectmenus/TransferPopup.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "pathplanner/PathplannerEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
// The start ship's hold of tools (once the wood before it went ashore), the
// ware the computer player's Kontor asks for.
constexpr int32 kHold = 0;
constexpr int32 kWare = 2;
constexpr int32 kDirectWare = 1;
constexpr int32 kPartnerIsland = 2;
constexpr int32 kPartner = 1;

using QuorTest::Named;

constexpr const char* kPath = "active trade path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

// The back buffer's pixel as 0xRRGGBB; -1 without one.
int64 PixelAt(int32 x, int32 y)
{
    auto* renderer = dynamic_cast<CGUIRenderer3DEngine*>(GetGUIRenderer());
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!renderer || !renderer->GetAL() || !QuorTest::ReadBackBuffer(*renderer->GetAL(), bytes, width, height) ||
        x < 0 || y < 0 || x >= static_cast<int32>(width) || y >= static_cast<int32>(height))
        return -1;
    const uint8* pixel = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
    return (int64{pixel[2]} << 16) | (int64{pixel[1]} << 8) | pixel[0];
}

// The first lane's bar holds one load (10 t) of a hold's capacity: its value
// is that share, and on the back buffer its left part up to the share shows
// the fill colour, the rest the track's.
int32 CheckLaneBar(QuorTest::CProgramRun& program, const CActiveTransaction& record)
{
    CGUIWndProgressBar* bar = Named<CGUIWndProgressBar>("THIRDPARTY_TRADE_AMOUNT_BAR1");
    const int32 capacity = record.GetSlotCapacity();
    if (capacity < 20)
        return Fail(30, "the trade record has no hold capacity of at least two loads");
    const int32 share = 10 * 100 / capacity;
    if (!program.FramesUntil(30, [&] { return bar && bar->IsVisible(true) && bar->GetValue() == share; })) {
        std::fprintf(stderr, "bar value %d, expected %d\n", bar ? bar->GetValue() : -1, share);
        return Fail(31, "the first lane's bar does not show the load's share of a hold");
    }
    int64 fill[2] = {-1, -1};
    int64 track[2] = {-1, -1};
    program.FramesUntil(10, [&] {
        const RECT r = bar->GetPixelRect();
        const int32 w = r.right - r.left;
        const int32 mid = (r.top + r.bottom) / 2;
        fill[0] = PixelAt(r.left + w * share / 400, mid);
        fill[1] = PixelAt(r.left + w * share * 3 / 400, mid);
        track[0] = PixelAt(r.left + w * (share + 100) / 200, mid);
        track[1] = PixelAt(r.left + w * 95 / 100, mid);
        return fill[0] >= 0 && fill[0] == fill[1] && track[0] == track[1] && fill[0] != track[0];
    });
    if (fill[0] < 0 || fill[0] != fill[1] || track[0] != track[1] || fill[0] == track[0]) {
        std::fprintf(stderr, "share %d: fill %06llx %06llx, track %06llx %06llx\n", share,
                     static_cast<long long>(fill[0]), static_cast<long long>(fill[1]),
                     static_cast<long long>(track[0]), static_cast<long long>(track[1]));
        return Fail(32, "the lane bar's fill does not end at the load's share of its width");
    }
    return 0;
}

// Presses on the ship's first hold in the foreign trade view, moves 40
// pixels, then over the cargo panel, and lets go there: the box is lit only
// over the panel and the lane gains one load.
int32 DragHoldOntoTheLanes(QuorTest::CProgramRun& program, const CActiveTransaction& record)
{
    using namespace Platform;
    CGUIWndButton* hold = Named<CGUIWndButton>("SHIP_ACTIVETRADE_HOLD_BUTTON1");
    CGUIWndLabel* cargo = Named<CGUIWndLabel>("THIRDPARTY_CARGO_PANEL");
    CGUIWnd* box = GetGUIElementMap().FindWnd("THIRDPARTY_MARKETPLACE_HIGHLIGHT_BOX");
    if (!program.FramesUntil(30, [&] { return hold && hold->IsVisible(true) && hold->IsEnabled(); }) || !cargo ||
        !box)
        return Fail(40, "the foreign trade view shows no usable first hold, or the window no cargo panel");
    const int32 before = record.m_SellLanes[0].m_Amount;
    const RECT from = hold->GetPixelRect();
    const RECT to = cargo->GetPixelRect();
    const int32 x = (from.left + from.right) / 2;
    const int32 y = (from.top + from.bottom) / 2;
    const int32 tx = (to.left + to.right) / 2;
    const int32 ty = (to.top + to.bottom) / 2;
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x, y);
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, kMouseLeft, x, y);
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x + 40, y);
    program.Frame();
    program.Frame();
    const bool litAway = box->IsVisible(true);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, tx, ty);
    const bool litOver = program.FramesUntil(5, [&] { return box->IsVisible(true); });
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, kMouseLeft, tx, ty);
    const bool moved = program.FramesUntil(5, [&] { return record.m_SellLanes[0].m_Amount == before + 10; });
    if (litAway)
        return Fail(41, "the lanes' box is lit while the pointer is away from the cargo panel");
    if (!litOver)
        return Fail(42, "the lanes' box is not lit over the cargo panel");
    if (!moved) {
        std::fprintf(stderr, "lane %d, before %d\n", record.m_SellLanes[0].m_Amount, before);
        return Fail(43, "the dropped hold did not add one load to the lane");
    }
    if (box->IsVisible(true))
        return Fail(44, "the lanes' box stays lit after the drop");
    return 0;
}

enum class ETradeRun { Command, Window, LaneBar, Drag };

// With the window, the trade message's Yes in the third party window is
// clicked; without it, the test posts the accept command the Yes carries.
int32 RunTrade(const std::string& commandLine, ETradeRun run)
{
    const bool throughWindow = run != ETradeRun::Command;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CActiveTradeListener* panel = GetActiveTradePanel(engine());
    if (!panel)
        return Fail(5, "the level start made no active trade panel");
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CIsland* island = world ? world->GetIsland(kPartnerIsland) : nullptr;
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(kPartner), world) : nullptr;
    CWarehouse* stock = kontor ? kontor->GetCity() : nullptr;
    if (!kontor || !stock || engine()->GetPlayer(kPartner)->m_Type != PLAYERTYPE_COMPUTER)
        return Fail(6, "no Kontor of the computer player on island 2");

    // The player's start ship lies off the player's Kontor with wood, tools
    // and stone in its first three holds; the wood goes ashore, as the
    // landing does, and the tools close up into the first hold.
    CHandle* ship = QuorTest::FindPlayersHandle(world, QuorTest::kStartShipGUID, player);
    auto* transport = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    auto* shipProperty = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    if (!transport || !shipProperty)
        return Fail(9, "the player has no start ship");
    if (QuorTest::LandFirstHold(*engine(), framesUntil) <= 0)
        return Fail(27, "the start ship's first hold does not go ashore at the player's Kontor");
    if (transport->GetSlot(kHold).m_productType != kWare || transport->GetSlot(kHold).m_amount != 30)
        return Fail(28, "the start ship's first hold holds no 30 t of tools after the wood went ashore");
    // It sails to the computer player's Kontor, which asks for the tools it
    // lacks through its own buy slot.
    if (!QuorTest::SailToTradingPost(*world, *ship, *kontor))
        return Fail(8, "the Kontor has no open water before it");
    if (!framesUntil(3000, [&] { return shipProperty->GetFirstTradePartner() == kontor->m_ID; }))
        return Fail(10, "the ship does not reach the Kontor");
    if (stock->FindActiveTradeSlot(kWare) != 0 || stock->GetTradeSlot(0).m_tradeType != 1)
        return Fail(7, "the Kontor does not ask for tools in its first slot");
    const int32 stockBefore = stock->GetStock(kWare);

    // The camera goes to island 2, over the ship.
    world->ClearSelection();
    engine()->SetCameraTargetToObject(ship->m_ID);
    CALImplementation* layer = engine()->GetGameInterface();
    CALCameraHandle* camera = layer ? CALImplementation::GetCameraHandle(layer) : nullptr;
    SCameraPreset preset;
    if (!camera || !layer->GetCameraPreset(CZQString("normal"), preset))
        return Fail(22, "no camera to look at island 2");
    const float target[3] = {engine()->m_CameraTarget.m_X, engine()->m_CameraTarget.m_Height,
                             engine()->m_CameraTarget.m_Z};
    camera->SetTarget(target, engine()->m_CameraYaw, preset.m_Angle, preset.m_Distance, true, 0);
    camera->ResetInterpolation(0);
    int32 x = 0;
    int32 y = 0;
    const bool inView = framesUntil(60, [&] {
        return QuorTest::AimAtObject(*layer, *ship, kScreenWidth, kScreenHeight, 40, x, y);
    });
    if (!QuorTest::PointAtSettledObject(*engine(), *ship, kScreenWidth, kScreenHeight, framesUntil, x, y)) {
        std::fprintf(stderr, "in view %d at %d %d, hovered %d, ship %d\n", inView, x, y, engine()->m_HoverHID,
                     ship->m_ID);
        return Fail(11, "the ship is not the hovered object under the pointer");
    }
    QuorTest::ClickWindowAt(x, y);
    CGUIWndButton* hold = Named<CGUIWndButton>("SHIP_CARGO_ICON1");
    if (!framesUntil(60, [&] { return hold && hold->IsVisible(true) && hold->IsEnabled(); }))
        return Fail(12, "the ship menu shows no usable first hold");
    program.Frame();
    const RECT r = hold->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);

    const CActiveTransaction& record = *engine()->GetActiveTransaction();
    if (!framesUntil(3, [&] { return engine()->m_TradeFlag != 0; }))
        return Fail(13, "the click did not open the active trade");
    if (record.m_ShipSlots[kHold].m_Ware != kWare || record.m_ShipSlots[kHold].m_InitialAmount != 30 ||
        record.m_PartnerHID != kontor->m_ID || record.m_Offers[0].m_Ware != 0 ||
        record.m_OfferCount != stock->GetUsableTradeSlotCount() + 4)
        return Fail(14, "the record does not hold the ship's hold and the Kontor's slots (a buy slot offers nothing)");
    if (!framesUntil(3, [&] { return record.m_SellLanes[0].m_Amount == 10; })) {
        std::fprintf(stderr, "lane %d of %d, hold %d\n", record.m_SellLanes[0].m_Amount, record.m_SellLanes[0].m_Ware,
                     record.m_ShipSlots[kHold].m_Amount);
        return Fail(15, "the first sell lane does not hold one load");
    }
    CGUIWndCardLayout* cards = Named<CGUIWndCardLayout>("SHIP_CARDLAYOUT");
    if (!cards || !(cards->GetCurrentCard() == CZQString("SHIP_ACTIVETRADE_PANEL")))
        return Fail(16, "the ship menu does not show its foreign trade view");
    if (transport->GetSlot(kHold).m_amount != 30 || stock->GetStock(kWare) != stockBefore)
        return Fail(17, "arranging the lanes changed the game");

    if (throughWindow) {
        // The partner's trade message opens the third party window with the
        // lanes; its Yes carries the accept commands once the costs allow it.
        if (!framesUntil(30, [&] { return panel->m_TradeMessageID != -1; }))
            return Fail(24, "the partner sent no trade message");
        if (engine()->GetPlayer(player)->GetTreatyStatus(kPartner) != TREATY_TRADETREATY ||
            engine()->GetPlayer(kPartner)->GetTreatyStatus(player) != TREATY_TRADETREATY)
            return Fail(26, "the partner did not keep the trade treaty while the trade opened");
        CGUIWndButton* yes = Named<CGUIWndButton>("THIRDPARTY_MESSAGE_YES");
        CGUIWndLabel* cargo = Named<CGUIWndLabel>("THIRDPARTY_CARGO_PANEL");
        if (!framesUntil(60, [&] {
                return panel->m_TradeMessageID != -1 && yes && yes->IsVisible(true) && yes->IsEnabled() && cargo &&
                       cargo->IsVisible(true);
            })) {
            const CThirdMessageList* list = engine()->GetThirdMessageList();
            const CThirdMessage* current = list ? list->GetCurrentMessage() : nullptr;
            std::fprintf(stderr, "message %d, current %d with Yes %d, yes shown %d\n", panel->m_TradeMessageID,
                         current ? current->m_ID : -1, current && current->HasYes(), yes && yes->IsVisible(true));
            return Fail(23, "the third party window shows no trade message with its lanes and Yes");
        }
        if (run == ETradeRun::LaneBar)
            return CheckLaneBar(program, record);
        if (run == ETradeRun::Drag)
            return DragHoldOntoTheLanes(program, record);
        program.Frame();
        const RECT y = yes->GetPixelRect();
        QuorTest::ClickWindowAt((y.left + y.right) / 2, (y.top + y.bottom) / 2);
        // The Yes takes the message's accept command onto the command path.
        CThirdMessageList* list = engine()->GetThirdMessageList();
        if (!framesUntil(10, [&] { return !list->GetCurrentMessage() || !list->GetCurrentMessage()->HasYes(); }))
            return Fail(25, "the click on Yes did not answer the trade message");
    } else {
        // The trade message's Yes posts this; the trade runs at a later tick.
        g_MainControl->PostGameCommand({0x7000002a, 2, player, kPartner});
    }
    if (!framesUntil(60, [&] { return transport->GetSlot(kHold).m_amount == 20; })) {
        std::fprintf(stderr, "hold %d, trade open %d\n", transport->GetSlot(kHold).m_amount, engine()->m_TradeFlag);
        return Fail(18, "the accepted trade did not sell the lane");
    }
    if (stock->GetStock(kWare) != stockBefore + 10 * 1000)
        return Fail(19, "the Kontor did not receive the 10 t");
    if (engine()->m_TradeFlag != 0 || engine()->m_TradeShipHID != -1 || engine()->m_TradePartnerHID != -1 ||
        engine()->GetTradeLink().m_State != 2)
        return Fail(21, "the trade did not end");
    return 0;
}

int32 RunActiveTrade(const std::string& commandLine) { return RunTrade(commandLine, ETradeRun::Command); }

int32 RunActiveTradeThroughWindow(const std::string& commandLine) { return RunTrade(commandLine, ETradeRun::Window); }

int32 RunLaneBar(const std::string& commandLine) { return RunTrade(commandLine, ETradeRun::LaneBar); }

int32 RunDrag(const std::string& commandLine) { return RunTrade(commandLine, ETradeRun::Drag); }

// The computer player's menu sends a ware button of the Kontor to the
// transfer popup in direct trade mode with the Kontor selected, the
// player's start ship lying there: the popup's immediate amount 999 is cut
// to what the Kontor sells of the wood its own island made, and the trade
// command runs at the tick.
int32 RunDirectTrade(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CIsland* island = world ? world->GetIsland(kPartnerIsland) : nullptr;
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(kPartner), world) : nullptr;
    CWarehouse* stock = kontor ? kontor->GetCity() : nullptr;
    if (!kontor || !stock)
        return Fail(6, "no Kontor of the computer player on island 2");
    // The player's start ship sails there with its wood, tools and stone.
    CHandle* ship = QuorTest::FindPlayersHandle(world, QuorTest::kStartShipGUID, player);
    auto* transport = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    auto* shipProperty = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    if (!transport || !shipProperty)
        return Fail(9, "the player has no start ship");
    if (!QuorTest::SailToTradingPost(*world, *ship, *kontor))
        return Fail(8, "the Kontor has no open water before it");
    if (!program.FramesUntil(3000, [&] { return shipProperty->GetFirstTradePartner() == kontor->m_ID; }))
        return Fail(10, "the ship does not reach the Kontor");
    // The level's parties start at a trade treaty.
    if (engine()->GetPlayer(player)->GetTreatyStatus(kPartner) != TREATY_TRADETREATY ||
        engine()->GetPlayer(kPartner)->GetTreatyStatus(player) != TREATY_TRADETREATY)
        return Fail(17, "the player and the computer player do not start at a trade treaty");
    // The Kontor sells the ware above a kept 10 t for at least 1 gold.
    g_MainControl->PostGameCommand({0x6000000b, 7, kPartnerIsland, 0, kDirectWare, -1, 10, 1, kPartner});
    if (!program.FramesUntil(60, [&] { return stock->GetTradeSlot(0).m_productType == kDirectWare; }))
        return Fail(7, "the island command gave the Kontor no selling slot");
    // The player pays for it from its start money; what the island's
    // woodcutters made above the 10 t is for sale, far less than the popup's 999.
    const int32 forSale = -stock->GetTradeAmount(0);
    if (forSale < 1 || forSale >= CTransferPopupListener::kImmediateAmount) {
        std::fprintf(stderr, "stock %d\n", stock->GetStock(kDirectWare));
        return Fail(11, "the Kontor's slot sells nothing");
    }
    int32 held = 0;
    for (int32 slot = 0; slot < transport->GetSlotCount(); ++slot)
        held += transport->GetSlot(slot).m_productType == kDirectWare ? transport->GetSlot(slot).m_amount : 0;
    if (transport->GetSlot(0).m_productType != kDirectWare || transport->GetSlot(0).m_amount != held)
        return Fail(20, "the start ship's wood is not all in its first hold");
    world->ClearSelection();
    world->Select(kontor, false, false);
    program.Frame();
    // A ware button of the computer player's menu with the ware's icon.
    CGUIWndButton* ware = Named<CGUIWndButton>("CSP_WHSEMENU_WARE_ICONLABEL1");
    if (!ware)
        return Fail(12, "the computer player's menu has no ware button");
    ware->SetIconGUID(GetWareGUID(kDirectWare), false);
    const int32 stockBefore = stock->GetStock(kDirectWare);
    const int64 moneyBefore = engine()->GetPlayer(player)->GetResource(0);
    const std::string text = "4; CSP_WHSEMENU_WARE_ICONLABEL1; 0; " + std::to_string(ship->m_ID);
    CGUICore::GetInstance()->PostListenerMessage(CGUIListenerMessage("INITIALISE_TRANSFER_POPUP", text.c_str()));
    if (!program.FramesUntil(60, [&] { return transport->GetSlot(0).m_amount > held; })) {
        std::fprintf(stderr, "money %lld, treaty %d, stock %d, slots %d %d, free %d\n",
                     static_cast<long long>(engine()->GetPlayer(player)->GetResource(0)),
                     engine()->GetPlayer(player)->GetTreatyStatus(kPartner), stock->GetStock(kDirectWare),
                     transport->GetSlot(0).m_amount, transport->GetSlot(1).m_amount, transport->GetFreeSpace(kDirectWare));
        return Fail(13, "the direct trade bought nothing");
    }
    program.Frame();
    const TransportSlot& hold = transport->GetSlot(0);
    const int32 bought = stockBefore - stock->GetStock(kDirectWare);
    if (hold.m_productType != kDirectWare || (hold.m_amount - held) * 1000 != bought || bought > forSale * 1000 ||
        bought < (forSale - 1) * 1000) {
        std::fprintf(stderr, "hold %d of %d, Kontor gave %d kg, for sale %d t\n", hold.m_amount, hold.m_productType,
                     bought, forSale);
        return Fail(14, "the direct trade did not buy what the Kontor sells into the hold of the ship's wood");
    }
    if (engine()->GetPlayer(player)->GetResource(0) >= moneyBefore)
        return Fail(15, "the player did not pay for what the ship bought");
    if (engine()->m_TradeFlag != 0)
        return Fail(16, "a direct trade opened an active trade");
    return 0;
}

class ActiveTradePathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(ActiveTradePathTest, AHoldClickOpensTheTradeAndTheAcceptedTradeRunsAtALaterTick)
{
    ExpectBundledMapRunEndsWell(RunActiveTrade, 120);
}

TEST_F(ActiveTradePathTest, TheThirdPartyWindowShowsTheLanesAndItsYesRunsTheTrade)
{
    ExpectBundledMapRunEndsWell(RunActiveTradeThroughWindow, 120);
}

TEST_F(ActiveTradePathTest, TheThirdPartyWindowsFirstLaneBarFillsTheLoadsShareOfAHoldOnTheBackBuffer)
{
    ExpectBundledMapRunEndsWell(RunLaneBar, 120);
}

TEST_F(ActiveTradePathTest, AHoldDraggedOntoTheThirdPartyWindowsCargoPanelAddsALoadToTheLane)
{
    ExpectBundledMapRunEndsWell(RunDrag, 120);
}

TEST_F(ActiveTradePathTest, ADirectTradeFromTheTransferPopupBuysWhatTheKontorSellsAtTheTick)
{
    ExpectBundledMapRunEndsWell(RunDirectTrade, 120);
}
