// The ship's drag and drop in the running program on the bundled map: the
// player's trade ship lies at its Kontor with 30 t in its first hold and is
// selected through the hover test; its first hold button is dragged with
// the mouse onto the Kontor in the world. During the drag the Kontor's model
// carries the drop-target highlight and layer 16 holds the transfer radius
// at the ship; the drop moves the whole hold into the Kontor at a later
// tick through the transfer popup and the lock-step command path, and
// leaves no highlight.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "TradeShipSupport.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/DragAndDropManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndSlider.h"
#include "Game/Island/WarePrices.h"
#include "menus/hud/GUIRenderer3DEngine.h"
#include "menus/objectmenus/ShipMenu.h"
#include "menus/InGameListeners.h"
#include "menus/objectmenus/WarehouseMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr int32 kWare = 1;
constexpr int32 kHighlight = 0x20000000;
constexpr int32 kTransferLayer = 16;
constexpr int32 kTradeSlotCommand = 0x6000000b;

using QuorTest::Named;

constexpr const char* kPath = "warehouse loading path";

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

int32 RenderFlags(CHandle* object)
{
    auto* mesh = object ? dynamic_cast<CPropertyMesh*>(object->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    return mesh ? mesh->GetRenderFlags() : 0;
}

// The transfer radius: an area of layer 16 among the layer's areas.
bool HasTransferArea(CGameEngine& engine)
{
    const CALInfluence* influence = CALImplementation::GetInfluence(engine.GetGameInterface());
    CShipmenuListener* menu = GetShipMenu(&engine);
    if (!influence || !menu || menu->m_TransferRadiusAreaID < 0)
        return false;
    const CALInfluence::SArea* area = influence->FindArea(menu->m_TransferRadiusAreaID);
    return area && area->m_Layer == kTransferLayer;
}

// Presses at (x, y), moves past the drag threshold and over the object in
// the world until the game hovers it, moves once more there (the drop
// listeners hear the drag over it) and runs check; then lets go. False when
// the object is off the screen or never hovered.
template <class FramesUntil>
bool DragOnto(QuorTest::CProgramRun& program, const FramesUntil& framesUntil, CGameEngine& engine, int32 x, int32 y,
              const CHandle& object, const std::function<bool()>& check)
{
    using namespace Platform;
    int32 ox = 0;
    int32 oy = 0;
    if (!QuorTest::AimAtObject(*engine.GetGameInterface(), object, kScreenWidth, kScreenHeight, 20, ox, oy))
        return false;
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x, y);
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, kMouseLeft, x, y);
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, (x + ox) / 2, (y + oy) / 2);
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, ox, oy);
    if (!framesUntil(10, [&] { return engine.m_HoverHID == object.m_ID; })) {
        std::fprintf(stderr, "hover %d, object %d\n", engine.m_HoverHID, object.m_ID);
        QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, kMouseLeft, ox, oy);
        return false;
    }
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, ox + 1, oy);
    program.Frame();
    const bool held = check();
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, kMouseLeft, ox + 1, oy);
    return held;
}

// The scene of the runs: the game runs, and the player's start ship lies
// at the player's Kontor on island 1 with the building goods in its holds.
struct SHarbour
{
    CGameEngine* m_Engine = nullptr;
    CWorldManager* m_World = nullptr;
    CHandle* m_Kontor = nullptr;
    CWarehouse* m_Warehouse = nullptr;
    CHandle* m_Ship = nullptr;
    CPropertyTransport* m_Transport = nullptr;
};

// 0 when the scene of the running game stands, else the code of the step
// that failed.
template <class FramesUntil>
int32 SetUpHarbour(const FramesUntil& framesUntil, SHarbour& harbour)
{
    harbour.m_Engine = QuorTest::RunningGame();
    harbour.m_World = harbour.m_Engine->GetWorldManager();
    const int32 player = harbour.m_Engine->m_CurPlayerID;
    CIsland* island = harbour.m_World ? harbour.m_World->GetIsland(1) : nullptr;
    harbour.m_Kontor = island ? GetHandleByHID(island->GetWarehouseHID(player), harbour.m_World) : nullptr;
    harbour.m_Warehouse = harbour.m_Kontor ? harbour.m_Kontor->GetCity() : nullptr;
    if (!harbour.m_Warehouse)
        return Fail(5, "no Kontor of the player on island 1");
    harbour.m_Ship = QuorTest::StartShipAtKontor(*harbour.m_Engine, framesUntil);
    CHandle* ship = harbour.m_Ship;
    harbour.m_Transport =
        ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    if (!harbour.m_Transport)
        return Fail(6, "the player's start ship does not lie at the Kontor");
    harbour.m_World->ClearSelection();
    return 0;
}

// The slot of the ship's holds holding the ware; -1 when none does.
int32 HoldOf(const CPropertyTransport& transport, int32 ware)
{
    for (int32 slot = 0; slot < transport.GetSlotCount(); ++slot)
        if (transport.GetSlot(slot).m_productType == ware && transport.GetSlot(slot).m_amount > 0)
            return slot;
    return -1;
}

using QuorTest::FramesUntilFn;

int32 RunDragToKontor(QuorTest::CProgramRun& program, const FramesUntilFn& framesUntil, SHarbour& harbour)
{
    auto engine = [&] { return harbour.m_Engine; };
    CShipmenuListener* menu = GetShipMenu(engine());
    if (!menu)
        return Fail(8, "no ship menu");
    CHandle* kontor = harbour.m_Kontor;
    CHandle* ship = harbour.m_Ship;
    CWarehouse* warehouse = harbour.m_Warehouse;
    CPropertyTransport* transport = harbour.m_Transport;
    // The start ship's first hold carries its wood.
    const TransportSlot first = transport->GetSlot(0);
    if (first.m_productType != kWare || first.m_amount < 1)
        return Fail(7, "the start ship's first hold carries no wood");
    const int32 stockBefore = warehouse->GetStock(kWare);
    int32 x = 0;
    int32 y = 0;
    // The Kontor may hide the ship lying behind it: the view turns then.
    if (!QuorTest::PointAtSettledObject(*engine(), *ship, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(8, "the ship is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_SHIP");
    CGUIWndButton* hold = Named<CGUIWndButton>("SHIP_CARGO_ICON1");
    if (!framesUntil(60, [&] { return frame && frame->IsVisible() && hold && hold->IsVisible(true); }))
        return Fail(9, "the ship menu does not show the first hold");
    const RECT r = hold->GetPixelRect();
    bool lit = false;
    bool radius = false;
    if (!DragOnto(program, framesUntil, *engine(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, *kontor, [&] {
            lit = (RenderFlags(kontor) & kHighlight) != 0;
            radius = HasTransferArea(*engine());
            return true;
        }))
        return Fail(11, "the Kontor under the dragged button is not hovered");
    if (!lit)
        return Fail(12, "the Kontor is not lit as the drop target");
    if (!radius)
        return Fail(13, "no transfer radius on layer 16 during the drag");
    if (!framesUntil(60, [&] { return HoldOf(*transport, kWare) < 0; })) {
        std::fprintf(stderr, "hold %d\n", transport->GetSlot(0).m_amount);
        return Fail(14, "the drop did not unload the hold");
    }
    if (warehouse->GetStock(kWare) != stockBefore + first.m_amount * 1000)
        return Fail(15, "the Kontor did not receive the hold");
    if ((RenderFlags(kontor) & kHighlight) != 0 || menu->m_TransferRadiusAreaID != -1 ||
        !menu->m_HighlightedObjects.empty())
        return Fail(16, "a highlight stayed after the drop");
    CGUIWndFrame* popup = Named<CGUIWndFrame>("POPUP_TRANSFER_AMOUNT");
    if (!popup || popup->IsVisible())
        return Fail(17, "the drop without Shift showed the amount popup");
    return 0;
}

// The Kontor's menu: selected through the hover test, its wares card shows
// the wood the start ship landed, with its bar; the wood's button dragged
// onto the ship lying at the Kontor loads the ship at a later tick.
int32 RunDragToShip(QuorTest::CProgramRun& program, const FramesUntilFn& framesUntil, SHarbour& harbour)
{
    auto engine = [&] { return harbour.m_Engine; };
    CHandle* kontor = harbour.m_Kontor;
    CHandle* ship = harbour.m_Ship;
    CWarehouse* warehouse = harbour.m_Warehouse;
    CPropertyTransport* transport = harbour.m_Transport;
    const std::vector<int32>* list = g_pBalancing ? g_pBalancing->GetWarehouseGoodsSettings(0) : nullptr;
    if (!list)
        return Fail(20, "no first ware list");
    const int32 ware = kWare;
    int32 slot = -1;
    for (size_t k = 0; k < list->size() && k < 20 && slot < 0; ++k)
        if ((*list)[k] == ware)
            slot = static_cast<int32>(k) + 1;
    if (slot < 0)
        return Fail(21, "the first ware list holds no wood");
    if (QuorTest::LandFirstHold(*engine(), framesUntil) < 1 || HoldOf(*transport, ware) >= 0)
        return Fail(22, "the start ship did not land its wood");
    const int32 stock = warehouse->GetStock(ware);
    const int32 tons = stock / 1000;
    if (tons < 2)
        return Fail(23, "the Kontor holds no tons of wood");
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine(), *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(9, "the Kontor is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    const std::string n = std::to_string(slot);
    CGUIWndButton* button = Named<CGUIWndButton>(("WHSE_WARE_DEFAULT" + n).c_str());
    CGUIWndLabel* value = Named<CGUIWndLabel>(("WHSE_AMOUNT_VALUE" + n).c_str());
    CGUIWndProgressBar* bar = Named<CGUIWndProgressBar>(("WHSE_AMOUNT_BAR" + n).c_str());
    const auto text = [&] {
        const CGUITextElementState* state = value ? value->GetTextElement().GetState() : nullptr;
        return state ? std::u16string(state->m_Literal.GetString()) : std::u16string();
    };
    const std::u16string shown = Platform::Utf8ToUtf16(std::to_string(tons).c_str());
    if (!framesUntil(60, [&] { return button && button->IsVisible(true) && text() == shown; })) {
        std::fprintf(stderr, "slot %d of ware %d\n", slot, ware);
        return Fail(10, "the Kontor's menu does not show the wood's tons");
    }
    const int32 capacity = warehouse->GetCapacity() / 1000;
    if (!bar || capacity <= 0 || bar->GetValue() != tons * 100 / capacity)
        return Fail(11, "the ware's bar is not its share of the capacity");
    if (button->GetIconGUID() != GetWareGUID(ware))
        return Fail(12, "the slot's button does not show the ware");
    // On the back buffer the bar lights its share of the width in the fill
    // colour and leaves the rest to the track.
    const int32 share = bar->GetMaximum() > 0 ? bar->GetValue() * 100 / bar->GetMaximum() : 0;
    if (share > 0 && share < 90) {
        int64 fill = -1;
        int64 track = -1;
        framesUntil(10, [&] {
            const RECT b = bar->GetPixelRect();
            const int32 mid = (b.top + b.bottom) / 2;
            fill = PixelAt(b.left + (b.right - b.left) * share / 200, mid);
            track = PixelAt(b.left + (b.right - b.left) * (100 + share) / 200, mid);
            return fill >= 0 && track >= 0 && fill != track;
        });
        if (fill < 0 || fill == track) {
            std::fprintf(stderr, "share %d %%, fill %06llx, track %06llx\n", share,
                         static_cast<long long>(fill), static_cast<long long>(track));
            return Fail(19, "the ware's bar does not light its share of the width");
        }
    }

    // The drop aims at the ship where it shows: the view turns first where
    // the Kontor hides it.
    if (!QuorTest::PointAtSettledObject(*engine(), *ship, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(16, "the ship is not the hovered object under the pointer");
    const RECT r = button->GetPixelRect();
    if (!DragOnto(program, framesUntil, *engine(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, *ship,
                  [] { return CDragAndDropManager::GetInstance()->IsDragging(); }))
        return Fail(13, "the ship under the dragged ware is not hovered");
    const auto loaded = [&] {
        const int32 hold = HoldOf(*transport, ware);
        return hold >= 0 && transport->GetSlot(hold).m_amount == tons;
    };
    if (!framesUntil(60, loaded)) {
        std::fprintf(stderr, "hold %d of %d\n", transport->GetSlot(0).m_amount, transport->GetSlot(0).m_productType);
        return Fail(14, "the drop did not load the ship");
    }
    if (warehouse->GetStock(ware) != stock - tons * 1000)
        return Fail(15, "the Kontor kept the loaded ware");
    return 0;
}

// Passive trade in the running program: with the Kontor's menu shown on its
// passive trade card, the plus button opens the wares view popup for a buy
// slot; a click on a ware's button there sets the Kontor's free trade slot to that ware at a
// later tick, with half the capacity as its target.
int32 RunPassiveTradeSlot(QuorTest::CProgramRun& /*program*/, const FramesUntilFn& framesUntil, SHarbour& harbour)
{
    CGameEngine* engine = harbour.m_Engine;
    CHandle* kontor = harbour.m_Kontor;
    CWarehouse* warehouse = harbour.m_Warehouse;
    if (warehouse->GetUsableTradeSlotCount() < 1 || warehouse->GetTradeSlot(0).m_productType != 0)
        return Fail(20, "the Kontor has no free passive trade slot");
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine, *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(21, "the Kontor is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    // The new-ware buttons lie on the passive trade card.
    CGUIWndButton* tab = Named<CGUIWndButton>("WAREHOUSEMENU_PASSIVETRADE");
    if (!framesUntil(60, [&] { return tab && tab->IsVisible(true); }))
        return Fail(19, "the Kontor's menu shows no passive trade tab");
    const RECT t = tab->GetPixelRect();
    QuorTest::ClickWindowAt((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    CGUIWndButton* plus = Named<CGUIWndButton>("WHSEMENU_PASSIVE_NEWWARE_PLUS");
    if (!framesUntil(60, [&] { return plus && plus->IsVisible(true); }))
        return Fail(22, "the Kontor's menu shows no plus button");
    const RECT p = plus->GetPixelRect();
    QuorTest::ClickWindowAt((p.left + p.right) / 2, (p.top + p.bottom) / 2);
    CGUIWndFrame* popup = Named<CGUIWndFrame>("POPUP_WARES_VIEW");
    // The first ware button the popup shows for the selected tab.
    CGUIWndButton* pick = nullptr;
    const auto shownWare = [&] {
        pick = nullptr;
        for (int32 s = 1; s <= 20 && !pick; ++s) {
            CGUIWndButton* button = Named<CGUIWndButton>(("POPUP_WARESVIEW_WARE_PASSIVEBTN" + std::to_string(s)).c_str());
            if (button && button->IsVisible(true) && button->IsEnabled() && button->GetIconGUID() > 0)
                pick = button;
        }
        return pick != nullptr;
    };
    if (!framesUntil(60, [&] { return popup && popup->IsVisible() && shownWare(); }))
    {
        std::fprintf(stderr, "popup %d pick %d/%d icon %d mode %d\n", popup ? popup->IsVisible() : -1,
                     pick ? pick->IsVisible() : -1, pick ? pick->IsVisible(true) : -1, pick ? pick->GetIconGUID() : -1,
                     GetWarehouseMenuListener(engine) ? GetWarehouseMenuListener(engine)->m_DisplayMode : -9);
        return Fail(23, "the plus button does not open the wares view with its wares");
    }
    const int32 ware = GetWareIndex(pick->GetIconGUID());
    const RECT r = pick->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!framesUntil(60, [&] { return warehouse->GetTradeSlot(0).m_productType == ware; })) {
        std::fprintf(stderr, "slot 0 holds %d, picked %d\n", warehouse->GetTradeSlot(0).m_productType, ware);
        return Fail(24, "the picked ware did not become the first trade slot");
    }
    const STradeSlot& slot = warehouse->GetTradeSlot(0);
    if (slot.m_tradeType != 1 || slot.m_quantity != warehouse->GetCapacity() / 1000 / 2)
        return Fail(25, "the new slot does not buy up to half the capacity");
    if (popup->IsVisible())
        return Fail(26, "the popup stayed open after the pick");
    return 0;
}

// A passive trade row's slider in the running program: the Kontor buys a
// ware up to half its capacity; on the passive trade card a click on the
// left of row 0's slider track moves the slider towards full storage, and
// the row's new target reaches the slot at a later tick.
int32 RunPassiveRowSlider(QuorTest::CProgramRun& /*program*/, const FramesUntilFn& framesUntil, SHarbour& harbour)
{
    CGameEngine* engine = harbour.m_Engine;
    CHandle* kontor = harbour.m_Kontor;
    CWarehouse* warehouse = harbour.m_Warehouse;
    if (warehouse->GetUsableTradeSlotCount() < 1)
        return Fail(30, "the Kontor has no passive trade slot");
    const int32 capacity = warehouse->GetCapacity() / 1000;
    const int32 target = capacity / 2;
    // The rows as the Kontor's menu sets them, through the island's trade
    // slot command (island, slot, ware, buy 1 or sell -1, tons, price, player).
    const STradeSlot bought{kWare, 1, target, GetWareScaledPrices(kWare).m_goldPrice};
    g_MainControl->PostGameCommand({kTradeSlotCommand, 7, 1, 0, bought.m_productType, bought.m_tradeType,
                                    bought.m_quantity, bought.m_priceThreshold, engine->m_CurPlayerID});
    // A second row sells another ware, when the Kontor has the slot.
    constexpr int32 kSoldWare = kWare + 1;
    const bool sells = warehouse->GetUsableTradeSlotCount() >= 2;
    const STradeSlot sold{kSoldWare, -1, target, GetWareScaledPrices(kSoldWare).m_goldPrice};
    if (sells)
        g_MainControl->PostGameCommand({kTradeSlotCommand, 7, 1, 1, sold.m_productType, sold.m_tradeType,
                                        sold.m_quantity, sold.m_priceThreshold, engine->m_CurPlayerID});
    if (!framesUntil(30, [&] { return warehouse->GetTradeSlot(0) == bought && (!sells || warehouse->GetTradeSlot(1) == sold); }))
        return Fail(27, "the trade slot command did not set the rows");
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine, *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(31, "the Kontor is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndButton* tab = Named<CGUIWndButton>("WAREHOUSEMENU_PASSIVETRADE");
    if (!framesUntil(60, [&] { return tab && tab->IsVisible(true); }))
        return Fail(32, "the Kontor's menu shows no passive trade tab");
    const RECT t = tab->GetPixelRect();
    QuorTest::ClickWindowAt((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    CGUIWndSlider* slider = Named<CGUIWndSlider>("WHSEMENU_PASSIVE_WARE_AMOUNT_SLIDER1");
    if (!framesUntil(60, [&] { return slider && slider->IsVisible(true) && slider->GetStepCount() == capacity + 1; }))
        return Fail(33, "the passive trade card does not show row 0's slider");
    if (slider->GetValue() != capacity - target)
        return Fail(34, "the slider does not stand at the slot's target");
    // A buy row wears the green looks of the bundled templates, which keep
    // the slider's steps and position.
    const auto wears = [](const CGUIWnd* window, const char* name) {
        const int32 id = GetGUIElementMap().GetElementId(name);
        return window && id >= 0 && window->GetTemplateIndex() == id;
    };
    if (!wears(slider, "WAREHOUSE_AMOUNT_SLIDER_GREEN") ||
        !wears(Named<CGUIWndProgressBar>("WHSEMENU_PASSIVE_WARE_AMOUNT_BAR1"), "WAREHOUSE_AMOUNT_BAR_LIGHT_GREEN") ||
        !wears(Named<CGUIWndProgressBar>("WHSEMENU_PASSIVE_WARE_AMOUNT_BG_BAR1"), "WAREHOUSE_AMOUNT_BAR_DARK_GREEN") ||
        !wears(Named<CGUIWndButton>("WHSEMENU_PASSIVE_WARE_ICONBUTTON1"), "WAREHOUSE_PASSIVE_WARE_PANEL"))
        return Fail(38, "the buy row does not wear the green templates");
    if (sells && (!wears(Named<CGUIWndSlider>("WHSEMENU_PASSIVE_WARE_AMOUNT_SLIDER2"), "WAREHOUSE_AMOUNT_SLIDER_RED") ||
                  !wears(Named<CGUIWndProgressBar>("WHSEMENU_PASSIVE_WARE_AMOUNT_BAR2"), "WAREHOUSE_AMOUNT_BAR_LIGHT_RED") ||
                  !wears(Named<CGUIWndProgressBar>("WHSEMENU_PASSIVE_WARE_AMOUNT_BG_BAR2"), "WAREHOUSE_AMOUNT_BAR_DARK_RED") ||
                  !wears(Named<CGUIWndButton>("WHSEMENU_PASSIVE_WARE_ICONBUTTON2"), "WAREHOUSE_PASSIVE_WARE_PANEL_SELL")))
        return Fail(28, "the sell row does not wear the red templates");
    // On the back buffer the dark bar's fill, the target at half the
    // capacity, is green on its left and leaves its right end to the track.
    CGUIWndProgressBar* dark = Named<CGUIWndProgressBar>("WHSEMENU_PASSIVE_WARE_AMOUNT_BG_BAR1");
    if (!dark)
        return Fail(39, "no dark bar");
    int64 fill = -1;
    int64 track = -1;
    const auto green = [](int64 colour) {
        const int64 r = (colour >> 16) & 0xFF;
        const int64 g = (colour >> 8) & 0xFF;
        return colour >= 0 && g > r + 40;
    };
    framesUntil(10, [&] {
        const RECT b = dark->GetPixelRect();
        const int32 mid = (b.top + b.bottom) / 2;
        fill = PixelAt(b.left + (b.right - b.left) / 10, mid);
        track = PixelAt(b.right - 1 - (b.right - b.left) / 10, mid);
        return green(fill) && track != fill;
    });
    if (!green(fill) || track == fill) {
        std::fprintf(stderr, "fill %06llx, track %06llx\n", static_cast<unsigned long long>(fill),
                     static_cast<unsigned long long>(track));
        return Fail(29, "the buy row's dark bar is not drawn green up to its target");
    }
    const RECT r = slider->GetPixelRect();
    QuorTest::ClickWindowAt(r.left + 1, (r.top + r.bottom) / 2);
    if (!framesUntil(60, [&] { return warehouse->GetTradeSlot(0).m_quantity > target; })) {
        std::fprintf(stderr, "slot 0 target %d, slider %d of %d\n", warehouse->GetTradeSlot(0).m_quantity,
                     slider->GetValue(), slider->GetStepCount());
        return Fail(35, "the slider's new target did not reach the slot");
    }
    const STradeSlot& slot = warehouse->GetTradeSlot(0);
    if (slot.m_productType != kWare || slot.m_tradeType != 1)
        return Fail(36, "the slider changed the slot's ware or direction");
    if (slot.m_quantity != slider->GetStepCount() - slider->GetValue() - 1)
        return Fail(37, "the slot's target is not the slider's step");
    return 0;
}

// The items card in the running program: the level's start script gives the
// Kontor one warehouse item first among its items; its menu shows the three
// sockets of the Kontor, and a click on the item's button puts it into the
// first socket at a later tick through the object command, after which
// socket 1 shows it and the storage holds none of it.
int32 RunItemIntoSocket(QuorTest::CProgramRun& /*program*/, const FramesUntilFn& framesUntil, SHarbour& harbour)
{
    constexpr int32 kSeeds = 20030; // a warehouse item
    CGameEngine* engine = harbour.m_Engine;
    CHandle* kontor = harbour.m_Kontor;
    CWarehouse* warehouse = harbour.m_Warehouse;
    auto* items = dynamic_cast<CPropertyItemContainer*>(kontor->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    if (!items || items->GetSlotCount() != 3)
        return Fail(40, "the bundled Kontor has not three item sockets");
    if (!framesUntil(60, [&] { return warehouse->GetStock(kSeeds) == 1000; }))
        return Fail(41, "the Kontor does not store the item");
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine, *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(42, "the Kontor is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndButton* tab = Named<CGUIWndButton>("WAREHOUSEMENU_ITEMS");
    if (!framesUntil(60, [&] { return tab && tab->IsVisible(true); }))
        return Fail(43, "the Kontor's menu shows no items tab");
    const RECT t = tab->GetPixelRect();
    QuorTest::ClickWindowAt((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    CGUIWndButton* item = Named<CGUIWndButton>("WAREHOUSE_ITEM_SLOT1");
    if (!framesUntil(60, [&] { return item && item->IsVisible(true) && item->GetIconGUID() == kSeeds; }))
        return Fail(44, "the items card does not list the Kontor's item");
    for (int32 s = 1; s <= 3; ++s) {
        CGUIWndLabel* background = Named<CGUIWndLabel>(("WAREHOUSE_ITEM_SOCKET_BG" + std::to_string(s)).c_str());
        CGUIWndButton* socket = Named<CGUIWndButton>(("WAREHOUSE_ITEM_SOCKET" + std::to_string(s)).c_str());
        if (!background || !background->IsVisible(true) || !background->IsEnabled())
            return Fail(45, "a socket of the Kontor is not shown");
        if (!socket || socket->IsVisible())
            return Fail(46, "an empty socket shows an item button");
    }
    const RECT r = item->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!framesUntil(60, [&] { return items->GetSlotItem(0) == kSeeds; })) {
        std::fprintf(stderr, "slot 0 holds %d\n", items->GetSlotItem(0));
        return Fail(47, "the clicked item did not reach the first socket");
    }
    if (warehouse->GetStock(kSeeds) != 0)
        return Fail(48, "the Kontor kept the socketed item in its storage");
    CGUIWndButton* socket = Named<CGUIWndButton>("WAREHOUSE_ITEM_SOCKET1");
    if (!framesUntil(60, [&] { return socket && socket->IsVisible(true) && socket->GetIconGUID() == kSeeds; }))
        return Fail(49, "socket 1 does not show the item");
    // The list's other items move up; none of its slots shows the socketed one.
    for (int32 s = 1; s <= 16; ++s) {
        CGUIWndButton* listed = Named<CGUIWndButton>(("WAREHOUSE_ITEM_SLOT" + std::to_string(s)).c_str());
        if (listed && listed->IsVisible() && listed->GetIconGUID() == kSeeds)
            return Fail(50, "the item list still shows the socketed item");
    }
    return 0;
}

// The items card's use confirmation in the running program: shown for
// socket 1, it closes on its cancel button without asking for a target, and
// on its confirm button.
int32 RunConfirmationPanel(QuorTest::CProgramRun& /*program*/, const FramesUntilFn& framesUntil, SHarbour& harbour)
{
    constexpr int32 kSeeds = 20030; // a warehouse item with a fertility target
    CGameEngine* engine = harbour.m_Engine;
    CHandle* kontor = harbour.m_Kontor;
    auto* items = dynamic_cast<CPropertyItemContainer*>(kontor->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    CWarehousemenuListener* menu = GetWarehouseMenuListener(engine);
    if (!items || !items->SetSlot(0, kSeeds) || !menu)
        return Fail(60, "the Kontor's first socket does not take the seeds");
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine, *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(61, "the Kontor is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndButton* tab = Named<CGUIWndButton>("WAREHOUSEMENU_ITEMS");
    if (!framesUntil(60, [&] { return tab && tab->IsVisible(true); }))
        return Fail(62, "the Kontor's menu shows no items tab");
    const RECT t = tab->GetPixelRect();
    QuorTest::ClickWindowAt((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    CGUIWndButton* socket = Named<CGUIWndButton>("WAREHOUSE_ITEM_SOCKET1");
    if (!framesUntil(60, [&] { return socket && socket->IsVisible(true) && socket->GetIconGUID() == kSeeds; }))
        return Fail(63, "socket 1 does not show the seeds");
    CGUIWndLabel* confirmation = Named<CGUIWndLabel>("WAREHOUSE_ITEM_USECONFIRMATION_PANEL");
    CGUIWndLabel* fertility = Named<CGUIWndLabel>("WAREHOUSE_ITEM_SOCKET_FERTILITY_PANEL1");
    if (!confirmation || !fertility)
        return Fail(64, "no confirmation or fertility panel");
    // As the use of an item that asks first leaves it.
    const auto ask = [&] {
        menu->m_ConfirmSocket = 0;
        confirmation->SetVisible(true);
    };
    const auto click = [&](const char* name) {
        CGUIWndButton* button = Named<CGUIWndButton>(name);
        if (!framesUntil(30, [&] { return button && button->IsVisible(true); }))
            return false;
        const RECT r = button->GetPixelRect();
        QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return true;
    };
    // The card opens with its target panels closed.
    if (fertility->IsVisible())
        return Fail(70, "the items card opened with socket 1's fertility panel shown");
    ask();
    if (!click("WAREHOUSE_ITEM_CANCEL"))
        return Fail(65, "the confirmation shows no cancel button");
    if (!framesUntil(30, [&] { return !confirmation->IsVisible(); }))
        return Fail(66, "the cancel button leaves the confirmation open");
    if (fertility->IsVisible())
        return Fail(67, "the cancel button asked for a target");
    ask();
    if (!click("WAREHOUSE_ITEM_CONFIRM"))
        return Fail(68, "the confirmation shows no confirm button");
    if (!framesUntil(30, [&] { return !confirmation->IsVisible(); }))
        return Fail(69, "the confirm button leaves the confirmation open");
    return 0;
}

// The target panels of the items card in the running program: a freshly
// opened menu shows none of them. The seeds in socket 1 are used through
// the socket's button: the fertility panel of socket 1 opens with a button
// per fertility of the island, the free place's button uses the seeds and
// closes the panel, and at a later tick the island grows wheat. The radial
// panel closes on its buttons as well. The island is given a free fertility
// place: the bundled North island has none, so it refuses every seed; and
// it grows wheat already, so the free place is its wheat place made free.
int32 RunSeedsUsedThroughTheFertilityPanel(QuorTest::CProgramRun& /*program*/, const FramesUntilFn& framesUntil,
                                           SHarbour& harbour)
{
    constexpr int32 kSeeds = 20030;  // a warehouse item with a fertility target
    constexpr int32 kWheat = 7;      // the fertility the seeds grow
    CGameEngine* engine = harbour.m_Engine;
    CHandle* kontor = harbour.m_Kontor;
    auto* items = dynamic_cast<CPropertyItemContainer*>(kontor->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    CIslandRecord* record = kontor->GetIsland();
    if (!items || !record)
        return Fail(80, "no item sockets or island record of the Kontor");
    if (items->SetSlot(0, kSeeds) && items->CanUseItemInSlot(0, kSeeds))
        return Fail(81, "the bundled island took seeds without a free fertility place");
    auto& held = record->GetFertilities();
    const auto wheatPlace = [&] {
        return std::find_if(held.begin(), held.end(), [](const CIslandFertility& f) { return f.m_Fertility == kWheat; });
    };
    if (wheatPlace() == held.end())
        return Fail(95, "the bundled island grows no wheat");
    held.push_back(CIslandFertility{kPlaceholderFertility, 0});
    if (items->CanUseItemInSlot(0, kSeeds))
        return Fail(96, "the island took wheat seeds while it grows wheat");
    held.erase(wheatPlace());
    const int32 fertilities = static_cast<int32>(record->GetFertilities().size());
    if (!items->CanUseItemInSlot(0, kSeeds) || fertilities > 5)
        return Fail(82, "the seeds in socket 1 cannot be used on the island");
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine, *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(83, "the Kontor is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndButton* tab = Named<CGUIWndButton>("WAREHOUSEMENU_ITEMS");
    if (!framesUntil(60, [&] { return tab && tab->IsVisible(true); }))
        return Fail(84, "the Kontor's menu shows no items tab");
    const RECT t = tab->GetPixelRect();
    QuorTest::ClickWindowAt((t.left + t.right) / 2, (t.top + t.bottom) / 2);
    CGUIWndButton* socket = Named<CGUIWndButton>("WAREHOUSE_ITEM_SOCKET1");
    if (!framesUntil(60, [&] { return socket && socket->IsVisible(true) && socket->GetIconGUID() == kSeeds; }))
        return Fail(85, "socket 1 does not show the seeds");
    std::vector<std::string> panels = {"WAREHOUSE_ITEM_USECONFIRMATION_PANEL", "WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL"};
    for (int32 s = 1; s <= 4; ++s)
        panels.push_back("WAREHOUSE_ITEM_SOCKET_FERTILITY_PANEL" + std::to_string(s));
    for (const std::string& name : panels) {
        CGUIWndLabel* panel = Named<CGUIWndLabel>(name.c_str());
        if (!panel || panel->IsVisible()) {
            std::fprintf(stderr, "%s\n", name.c_str());
            return Fail(86, "the freshly opened items card shows a target panel");
        }
    }
    const auto click = [&](CGUIWnd* window) {
        const RECT r = window->GetPixelRect();
        QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    click(socket);
    CGUIWndLabel* fertility = Named<CGUIWndLabel>("WAREHOUSE_ITEM_SOCKET_FERTILITY_PANEL1");
    if (!framesUntil(60, [&] { return fertility->IsVisible(true); }))
        return Fail(87, "the socket's button does not open its fertility panel");
    for (int32 j = 1; j <= 5; ++j) {
        CGUIWndButton* button = Named<CGUIWndButton>(("WAREHOUSE_ITEM_SOCKET_FERTILITY1_" + std::to_string(j)).c_str());
        if (!button || button->IsVisible() != (j <= fertilities))
            return Fail(88, "the fertility panel does not show one button per fertility of the island");
    }
    if (Named<CGUIWndLabel>("WAREHOUSE_ITEM_SOCKET_FERTILITY_PANEL2")->IsVisible())
        return Fail(89, "socket 1's use opened another socket's fertility panel");
    CGUIWndButton* place =
        Named<CGUIWndButton>(("WAREHOUSE_ITEM_SOCKET_FERTILITY1_" + std::to_string(fertilities)).c_str());
    click(place);
    if (!framesUntil(30, [&] { return !fertility->IsVisible(); }))
        return Fail(90, "the fertility button leaves its panel open");
    if (!framesUntil(60, [&] { return record->HasFertility(kWheat); }))
        return Fail(91, "the seeds did not grow wheat on the island");
    if (record->CountPlaceholderFertilities() != 0)
        return Fail(92, "the free fertility place stayed free");
    // The radial panel's buttons close it (shown as a player item's use leaves it).
    CGUIWndLabel* radial = Named<CGUIWndLabel>("WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL");
    CGUIWndButton* player = Named<CGUIWndButton>("WAREHOUSE_ITEM_SOCKET_RADIALMENU_BUTTON1");
    radial->SetVisible(true);
    player->SetVisible(true);
    if (!framesUntil(30, [&] { return player->IsVisible(true); }))
        return Fail(93, "the radial panel does not show its first button");
    click(player);
    if (!framesUntil(30, [&] { return !radial->IsVisible(); }))
        return Fail(94, "the radial button leaves its panel open");
    return 0;
}

// A run's program start and scene, then its own steps.
template <int32 (*Steps)(QuorTest::CProgramRun&, const FramesUntilFn&, SHarbour&)>
int32 RunInHarbour(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    SHarbour harbour;
    if (const int32 failed = SetUpHarbour(framesUntil, harbour))
        return failed;
    return Steps(program, framesUntil, harbour);
}

class WarehouseLoadingPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(WarehouseLoadingPathTest, AHoldDraggedOntoTheKontorInTheWorldUnloadsIntoIt)
{
    ExpectBundledMapRunEndsWell(RunInHarbour<RunDragToKontor>, 120);
}

TEST_F(WarehouseLoadingPathTest, TheKontorsMenuShowsItsStockAndAWareDraggedOntoTheShipLoadsIt)
{
    ExpectBundledMapRunEndsWell(RunInHarbour<RunDragToShip>, 120);
}

TEST_F(WarehouseLoadingPathTest, APassiveTradeSlotIsAddedThroughTheWaresViewPopup)
{
    ExpectBundledMapRunEndsWell(RunInHarbour<RunPassiveTradeSlot>, 120);
}

TEST_F(WarehouseLoadingPathTest, APassiveRowsSliderSetsTheSlotsTargetByCommand)
{
    ExpectBundledMapRunEndsWell(RunInHarbour<RunPassiveRowSlider>, 120);
}

TEST_F(WarehouseLoadingPathTest, AnItemClickedOnTheItemsCardGoesIntoTheKontorsFirstSocket)
{
    ExpectBundledMapRunEndsWell(RunInHarbour<RunItemIntoSocket>, 120);
}

TEST_F(WarehouseLoadingPathTest, SeedsInASocketAreUsedThroughTheFertilityPanelWhichStartsHidden)
{
    ExpectBundledMapRunEndsWell(RunInHarbour<RunSeedsUsedThroughTheFertilityPanel>, 120);
}

TEST_F(WarehouseLoadingPathTest, TheUseConfirmationClosesOnItsCancelAndConfirmButtons)
{
    ExpectBundledMapRunEndsWell(RunInHarbour<RunConfirmationPanel>, 120);
}
