// The ship menu in the running program on the bundled map: the map's trade
// ship sails to the player's Kontor and its load click takes 30 t of wood
// into its first hold; selecting it
// shows "OBJECTMENU_SHIP" with its rows; a left click on the first hold
// button unloads the load quantity through the lock-step command path, a
// right click (no Shift held) unloads the rest through the amount popup; the
// hit point bar of a warship a broadside took to 70 % fills its share on the
// back buffer.
// The click's release closes an open item question of the ship menu through
// the level's event hook. Played: with the start ship at the player's Kontor
// every hold button that shows goods lies on the screen, one below the other,
// and a click on each unloads from its own hold.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "PathSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "TradeShipSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "pathplanner/PathplannerEngine.h"
#include "gui/core/GUIWnd.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/InGameListeners.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "menus/objectmenus/ShipMenu.h"
#include "menus/objectmenus/TransferPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

// The program's window, which the mouse aims into.
constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

constexpr int32 kTradeShip = 104001;
constexpr int32 kWarship = 110000;
constexpr int32 kWare = 1;
constexpr int32 kTile = 4096;
// USB HID usages of the keys the test presses.
constexpr uint32 kKeyShift = 225;
constexpr uint32 kKeyBackspace = 42;
constexpr uint32 kKey2 = 31;
constexpr uint32 kKey5 = 34;

std::vector<QuorTest::SNamedWindow> AllTableNames()
{
    std::vector<QuorTest::SNamedWindow> names;
    QUOR_SHIP_MENU_ELEMENTS(QUOR_TEST_COLLECT_NAMED, QUOR_TEST_COLLECT_FAMILY)
    QUOR_POPUP_TRANSFER_AMOUNT_ELEMENTS(QUOR_TEST_COLLECT_NAMED, QUOR_TEST_COLLECT_FAMILY)
    return names;
}

using QuorTest::Named;

constexpr const char* kPath = "ship menu path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

std::string LabelText(const char* name)
{
    CGUIWndLabel* label = Named<CGUIWndLabel>(name);
    const CGUITextElementState* state = label ? label->GetTextElement().GetState() : nullptr;
    if (!state)
        return std::string();
    std::string text;
    for (int32 i = 0; i < state->m_Literal.GetLength(); ++i)
        text += static_cast<char>(state->m_Literal.GetAt(i));
    return text;
}

void ClickCentre(CGUIWnd* window, bool right)
{
    const RECT r = window->GetPixelRect();
    const int32 x = (r.left + r.right) / 2;
    const int32 y = (r.top + r.bottom) / 2;
    if (!right) {
        QuorTest::ClickWindowAt(x, y);
        return;
    }
    using namespace Platform;
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x, y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, kMouseRight, x, y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, kMouseRight, x, y);
}

// Selected as the tool bar selects: the hovered object under a click in the
// world window, the view turned where another object hides it; false when
// the pointer finds no spot where it is hovered.
bool SelectByClick(CGameEngine& engine, CHandle& object, const QuorTest::FramesUntilFn& framesUntil)
{
    engine.GetWorldManager()->ClearSelection();
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtSettledObject(engine, object, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return false;
    QuorTest::ClickWindowAt(x, y);
    return true;
}

// The child's run: 0 when every step held, else the code of the first that failed.
int32 RunShipMenu(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    if (!QuorTest::AllNamedWindowsExist(AllTableNames()))
        return 5;
    CShipmenuListener* menu = GetShipMenu(engine());
    if (!menu)
        return Fail(6, "the level start made no ship menu");

    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CIsland* island = world ? world->GetIsland(1) : nullptr;
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(player), world) : nullptr;
    if (!kontor)
        return Fail(7, "no Kontor of the player on island 1");
    // The scene, played: the start ship's first hold (its wood) goes ashore,
    // the map's trade ship sails to the Kontor, where its load click takes
    // 30 t of the wood into its first hold.
    if (QuorTest::LandFirstHold(*engine(), framesUntil) <= 0)
        return Fail(53, "the start ship's wood did not come ashore");
    CHandle* ship = QuorTest::FindPlayersHandle(world, kTradeShip, player);
    auto* transport = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    auto* shipProperty = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    CWarehouse* warehouse = kontor->GetCity();
    if (!transport || !shipProperty || !warehouse)
        return Fail(8, "no trade ship of the player on the map");
    if (!QuorTest::SailToTradingPost(*world, *ship, *kontor))
        return Fail(54, "no open water by the Kontor");
    if (!framesUntil(1500, [&] { return shipProperty->GetFirstTradePartner() == kontor->m_ID; })) {
        std::fprintf(stderr, "ship at %lld %lld, Kontor at %lld %lld, partner %d, islands %zu\n",
                     static_cast<long long>(ship->m_Position.m_x / kTile),
                     static_cast<long long>(ship->m_Position.m_z / kTile),
                     static_cast<long long>(kontor->m_Position.m_x / kTile),
                     static_cast<long long>(kontor->m_Position.m_z / kTile), shipProperty->GetFirstTradePartner(),
                     shipProperty->GetIslandsInRange().size());
        return Fail(9, "the ship does not lie at the Kontor");
    }
    const auto loadThirty = [&] {
        g_MainControl->PostGameCommand(
            {OBJECTCMD_WAREHOUSE_LOAD, 6, ship->m_ID, island->GetIslandID(), kontor->m_ID, kWare, 30, 0});
        return framesUntil(60, [&] {
            return transport->GetSlot(0).m_productType == kWare && transport->GetSlot(0).m_amount == 30;
        });
    };
    if (!loadThirty())
        return Fail(55, "the load click did not take 30 t of wood into the first hold");
    const int32 stockBefore = warehouse->GetStock(kWare);

    if (!SelectByClick(*engine(), *ship, framesUntil))
        return Fail(23, "the ship is not the hovered object under the pointer");
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_SHIP");
    if (!framesUntil(60, [&] { return frame && frame->IsVisible() && LabelText("SHIP_CARGO_AMOUNT1") == "30"; })) {
        std::fprintf(stderr, "selected %d, frame %d, amount '%s'\n", world->GetSelectionCount(),
                     frame ? frame->IsVisible() : -1, LabelText("SHIP_CARGO_AMOUNT1").c_str());
        return Fail(10, "the ship menu does not show the first hold");
    }
    const int32 holds = transport->GetSlotCount();
    const int32 capacity = transport->GetSlotCapacity();
    for (int32 i = 1; i <= CShipmenuListener::kHoldRows; ++i) {
        const std::string row = "SHIP_CARGO_HOLD_PANEL" + std::to_string(i);
        const std::string background = "SHIP_BG_PANEL" + std::to_string(i);
        if (GetGUIElementMap().FindWnd(row.c_str())->IsVisible() != (i <= holds) ||
            GetGUIElementMap().FindWnd(background.c_str())->IsVisible() != (i <= holds)) {
            std::fprintf(stderr, "row %d of %d holds\n", i, holds);
            return Fail(11, "the rows do not follow the hold count");
        }
    }
    CGUIWndProgressBar* bar = Named<CGUIWndProgressBar>("SHIP_CARGO_AMOUNT_BAR1");
    if (!bar || bar->GetValue() != bar->GetMaximum() * 30 / capacity)
        return Fail(12, "the first hold's bar is not filled by its share");

    // An item's question stands open: its confirm and cancel buttons show.
    CGUIWndButton* confirm = Named<CGUIWndButton>("ITEM_SOCKET_CONFIRM1");
    CGUIWndButton* cancel = Named<CGUIWndButton>("ITEM_SOCKET_CANCEL1");
    if (!confirm || !cancel)
        return Fail(50, "no item question buttons");
    confirm->SetVisible(true, true, false);
    cancel->SetVisible(true, true, false);
    program.Frame();
    if (!confirm->IsVisible(false) || !cancel->IsVisible(false))
        return Fail(51, "the item question closed by itself");

    // A left click on the hold unloads the load quantity (10 t) at a later tick.
    CGUIWndButton* hold = Named<CGUIWndButton>("SHIP_CARGO_ICON1");
    if (!hold || !hold->IsVisible(true) || !hold->IsEnabled())
        return Fail(13, "the first hold button is not usable");
    program.Frame();
    ClickCentre(hold, false);
    if (!framesUntil(60, [&] { return transport->GetSlot(0).m_amount == 20; }))
        return Fail(14, "the click did not unload 10 t");
    // The button's release went to the level's event hook first, which
    // closed the ship menu's item question.
    if (confirm->IsVisible(false) || cancel->IsVisible(false))
        return Fail(52, "the mouse release left the item question open");
    if (warehouse->GetStock(kWare) != stockBefore + 10 * 1000)
        return Fail(15, "the Kontor did not receive the 10 t");
    if (!framesUntil(30, [&] { return LabelText("SHIP_CARGO_AMOUNT1") == "20"; }))
        return Fail(16, "the row does not show the new amount");
    // At the own Kontor the click also opened the transfer view; the ship's
    // trade button goes back to the holds.
    CGUIWndCardLayout* cards = Named<CGUIWndCardLayout>("SHIP_CARDLAYOUT");
    if (!framesUntil(5, [&] { return cards && cards->GetCurrentCard() == CZQString("SHIP_TRADE_PANEL"); }))
        return Fail(27, "the hold click at the own Kontor did not show the transfer view");
    CGUICore::GetInstance()->PostListenerMessage(CGUIListenerMessage("PRESS_TRADE_BUTTON", ""));
    if (!framesUntil(5, [&] { return cards->GetCurrentCard() == CZQString("SHIP_CARGO_HOLD_PANEL"); }))
        return Fail(28, "the trade button did not go back to the holds");
    // The object buttons' restore sets the ship's four card layouts back,
    // the two outside the menu's bindings among them.
    CGUIWndCardLayout* main = Named<CGUIWndCardLayout>("SHIP_MAIN_CARDLAYOUT");
    CGUIWndCardLayout* holdCards = Named<CGUIWndCardLayout>("SHIP_HOLD_CARDS");
    if (!main || !holdCards || main->GetParent() != frame || holdCards->GetParent() != frame)
        return Fail(29, "the ship dialog lacks its main and hold card layouts");
    CGUICore::GetInstance()->PostListenerMessage(CGUIListenerMessage("RESTORE_SELECTED_HANDLE_MENU", ""));
    if (!framesUntil(5, [&] {
            return main->GetCurrentCard() == CZQString("SHIP_GENERAL_VIEW") &&
                   holdCards->GetCurrentCard() == CZQString("SHIP_HOLD_INFOPANEL") &&
                   cards->GetCurrentCard() == CZQString("SHIP_CARGO_HOLD_PANEL");
        }))
        return Fail(30, "the restore did not set the ship's card layouts back");

    // A right click without Shift: the popup moves 999 at once, which the
    // receiver cuts to the 20 t in the hold.
    program.Frame();
    ClickCentre(hold, true);
    if (!framesUntil(60, [&] { return transport->GetSlot(0).m_amount == 0; }))
        return Fail(17, "the right click did not unload the rest");
    if (warehouse->GetStock(kWare) != stockBefore + 30 * 1000)
        return Fail(18, "the Kontor did not receive the rest");
    CGUIWndFrame* popup = Named<CGUIWndFrame>("POPUP_TRANSFER_AMOUNT");
    if (!popup || popup->IsVisible())
        return Fail(19, "the immediate transfer showed the popup");

    // With Shift held the popup opens with its OK button under the pointer
    // and the amount typed into it moves.
    if (!loadThirty())
        return Fail(56, "the load click did not refill the first hold");
    const int32 stockRefilled = warehouse->GetStock(kWare);
    program.Frame();
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kKeyShift);
    program.Frame();
    ClickCentre(hold, true);
    const bool opened = framesUntil(30, [&] { return popup->IsVisible(); });
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kKeyShift);
    program.Frame();
    if (!opened)
        return Fail(20, "Shift and a right click did not open the popup");
    CGUIWndButton* ok = Named<CGUIWndButton>("TRANSFER_POPUP_OK_BUTTON");
    CGUIWndEditfield* input = Named<CGUIWndEditfield>("TRANSFER_AMOUNT_INPUT");
    if (!ok || !input)
        return Fail(21, "the popup has no OK button or input");
    program.Frame();
    const RECT holdRect = hold->GetPixelRect();
    const RECT okRect = ok->GetPixelRect();
    const int32 offX = (okRect.left + okRect.right) / 2 - (holdRect.left + holdRect.right) / 2;
    const int32 offY = (okRect.top + okRect.bottom) / 2 - (holdRect.top + holdRect.bottom) / 2;
    if (std::abs(offX) > 2 || std::abs(offY) > 2) {
        std::fprintf(stderr, "OK button centre off the pointer by %d %d\n", offX, offY);
        return Fail(22, "the OK button is not under the pointer");
    }
    CZQStringW typed;
    input->GetText(typed);
    if (!(typed == CZQStringW("10")))
        return Fail(23, "the input does not start at 10");
    QuorTest::PressWindowKey(kKey5, u"5");
    QuorTest::PressWindowKey(kKeyBackspace);
    QuorTest::PressWindowKey(kKey2, u"2");
    QuorTest::PressWindowKey(kKey5, u"5");
    program.Frame();
    program.Frame();
    input->GetText(typed);
    const int32 amount = CTransferPopupListener::ParseAmount(typed);
    ClickCentre(ok, false);
    if (!framesUntil(60, [&] { return !popup->IsVisible() && transport->GetSlot(0).m_amount == 30 - std::min(amount, 30); })) {
        std::fprintf(stderr, "typed %d, hold %d\n", amount, transport->GetSlot(0).m_amount);
        return Fail(24, "the typed amount did not move");
    }
    if (amount != 25) {
        std::fprintf(stderr, "typed %d\n", amount);
        return Fail(25, "the keys did not type 25");
    }
    if (warehouse->GetStock(kWare) != stockRefilled + 25 * 1000)
        return Fail(26, "the Kontor did not receive the typed amount");
    return 0;
}

// The start ship lies at the player's Kontor with its building goods in its
// first holds; it is selected by a click on it. Each hold button with goods
// lies inside the screen below the one before, and a click on its middle
// unloads the load quantity from its own hold; the ship's trade button then
// goes back to the holds for the next one.
int32 RunHoldButtons(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CHandle* ship = QuorTest::StartShipAtKontor(*engine(), framesUntil);
    if (!ship)
        return Fail(61, "the start ship does not lie at the player's Kontor");
    auto* transport = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    int32 loaded = 0;
    while (loaded < transport->GetSlotCount() && loaded < CShipmenuListener::kHoldRows &&
           transport->GetSlot(loaded).m_amount > 0)
        ++loaded;
    if (loaded < 3)
        return Fail(62, "the start ship holds goods in fewer than three holds");

    if (!SelectByClick(*engine(), *ship, framesUntil))
        return Fail(63, "the ship is not the hovered object under the pointer");
    CGUIWndCardLayout* cards = Named<CGUIWndCardLayout>("SHIP_CARDLAYOUT");
    CGUIWndButton* trade = Named<CGUIWndButton>("SHIP_WAREHOUSE_TRADE");
    if (!cards || !trade)
        return Fail(64, "the ship menu has no cargo cards or trade button");
    int32 above = -1;
    for (int32 i = 0; i < loaded; ++i) {
        const std::string n = std::to_string(i + 1);
        CGUIWndButton* hold = Named<CGUIWndButton>(("SHIP_CARGO_ICON" + n).c_str());
        if (!framesUntil(60, [&] {
                return hold && hold->IsVisible(true) && hold->IsEnabled() &&
                       cards->GetCurrentCard() == CZQString("SHIP_CARGO_HOLD_PANEL");
            }))
            return Fail(65, "the ship menu does not show the hold button");
        const RECT r = hold->GetPixelRect();
        if (r.left < 0 || r.top < 0 || r.right > kScreenWidth || r.bottom > kScreenHeight || r.top < above) {
            std::fprintf(stderr, "hold %d at %ld %ld %ld %ld, the one before ends at %d\n", i + 1,
                         static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                         static_cast<long>(r.bottom), above);
            return Fail(66, "the hold button lies off the screen or not below the one before");
        }
        above = r.bottom;
        std::vector<int32> amounts;
        for (int32 other = 0; other < loaded; ++other)
            amounts.push_back(transport->GetSlot(other).m_amount);
        const TransportSlot before = transport->GetSlot(i);
        program.Frame();
        QuorTest::ClickOn(hold);
        if (!framesUntil(60, [&] { return transport->GetSlot(i).m_amount == before.m_amount - 10; })) {
            std::fprintf(stderr, "hold %d: %d of %d before, %d now\n", i + 1, before.m_amount, before.m_productType,
                         transport->GetSlot(i).m_amount);
            return Fail(67, "the click on the hold button did not unload 10 t from its hold");
        }
        for (int32 other = 0; other < loaded; ++other)
            if (other != i && transport->GetSlot(other).m_amount != amounts[other])
                return Fail(68, "the click unloaded from another hold");
        // At the own Kontor the click may show the transfer view: the trade
        // button goes back to the holds.
        program.Frame();
        if (cards->GetCurrentCard() == CZQString("SHIP_TRADE_PANEL"))
            QuorTest::ClickOn(trade);
    }
    return 0;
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

// The hit point bar of a ship hit by a real broadside on the back buffer: on
// the bundled duel sea the player's warship, selected by a click, takes the
// first broadside of player 1's, at war with it from the level's script, to
// 70 % of its hit points; before the next broadside its bar's left part up
// to the share is in the bar's fill colour, its right end in the track's.
int32 RunHealthBar(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CHandle* ship = QuorTest::FindPlayersHandle(world, kWarship, player);
    auto* hitpoints = ship ? dynamic_cast<CPropertyHitpoints*>(ship->GetProperty(PROPERTYTYPE_HITPOINTS)) : nullptr;
    if (!hitpoints || hitpoints->GetMaxHitpoints() < 4)
        return Fail(40, "no warship of the player with hit points on the map");
    const int32 most = hitpoints->GetMaxHitpoints();
    // Selected while whole, the bar follows the broadside's hits.
    if (!SelectByClick(*engine(), *ship, framesUntil))
        return Fail(41, "the ship is not the hovered object under the pointer");
    // One broadside of three shots of 10 takes the ship's 100 to 70; the
    // next comes a reload later.
    if (!framesUntil(1200, [&] { return hitpoints->GetHitpoints() * 100 <= 75 * most; }))
        return Fail(44, "the player's warship took no broadside");
    const int32 share = hitpoints->GetHitpoints() * 100 / most;
    if (share <= 65 || share > 75)
        return Fail(46, "the hit warship is not between 65 % and 75 % of its hit points");
    CGUIWndProgressBar* bar = Named<CGUIWndProgressBar>("OBJECT_HITPOINTBAR");
    if (!framesUntil(10, [&] { return bar && bar->IsVisible(true) && bar->GetValue() == share; })) {
        std::fprintf(stderr, "share %d, bar %d shown %d, selected %d\n", share, bar ? bar->GetValue() : -1,
                     bar ? bar->IsVisible(true) : -1, world->GetSelectionCount());
        return Fail(42, "the hit point bar does not show the ship's share");
    }
    int64 fill[2] = {-1, -1};
    int64 track[2] = {-1, -1};
    framesUntil(10, [&] {
        const RECT r = bar->GetPixelRect();
        const int32 w = r.right - r.left;
        const int32 mid = (r.top + r.bottom) / 2;
        fill[0] = PixelAt(r.left + w / 10, mid);
        fill[1] = PixelAt(r.left + w * 65 / 100, mid);
        track[0] = PixelAt(r.left + w * 85 / 100, mid);
        track[1] = PixelAt(r.left + w * 95 / 100, mid);
        return fill[0] >= 0 && fill[0] == fill[1] && track[0] == track[1] && fill[0] != track[0];
    });
    if (fill[0] < 0 || fill[0] != fill[1] || track[0] != track[1] || fill[0] == track[0]) {
        std::fprintf(stderr, "fill %06llx %06llx, track %06llx %06llx\n", static_cast<long long>(fill[0]),
                     static_cast<long long>(fill[1]), static_cast<long long>(track[0]),
                     static_cast<long long>(track[1]));
        return Fail(43, "the bar's fill does not end between 65 % and 85 % of its width");
    }
    if (hitpoints->GetHitpoints() * 100 / most != share)
        return Fail(47, "the next broadside landed before the bar was read");
    return 0;
}

class ShipMenuPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(ShipMenuPathTest, SelectingTheShipShowsItsHoldsAndClicksUnloadIntoTheKontor)
{
    ExpectBundledMapRunEndsWell(RunShipMenu, 120);
}

TEST_F(ShipMenuPathTest, EachHoldButtonOfTheStartShipLiesOnTheScreenAndUnloadsItsOwnHold)
{
    ExpectBundledMapRunEndsWell(RunHoldButtons, 120);
}

TEST_F(ShipMenuPathTest, TheHitPointBarOfAWarshipHitByABroadsideFillsItsShareOfItsWidth)
{
    ExpectLevelRunEndsWell(RunHealthBar, 120, "data/maps/DuelSea.www");
}
