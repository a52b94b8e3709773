// The neutral base menu in the running program on the bundled map: the level
// start makes the menu (entry 4 of the listener set), the bundled dialog
// holds every bound name with its class, and the strategy map's popup
// request for the map's free harbour's trading post shows the frame,
// whose OnShow and OnRender bindings fill the peasant wares with the stock in
// tons. The reset hides it again. And the neutral building menu: the level
// start makes it (entry 5), the map's neutral trading post, whose owner the
// player's Kontor claims, is selected by a click through the window's input,
// which shows "OBJECTMENU_NEUTRAL_BUILDING" with its trade card; the claimed
// post opens the caravan trade of the active trade panel with it. And the
// computer player's warehouse menu: a click on player 1's Kontor with a sell
// slot lists the offer, and dragging the offer's icon onto the player's ship
// at the Kontor buys it through the direct trade. And the map's own
// partners: a click on the free harbour's trading post (a neutral base) and
// on its licence button buys the licence as a game command, which unlocks
// the harbour's wares; a click on an alchemists' producer (made by the
// fixture in place of the wheat farm) whose delivery quest runs shows the
// needed wares at the "many" size, and its OK completes the quest with it,
// the reward drawn by the many size's native reward priorities.

#include "PathSupport.h"
#include "AppTestSupport.h"
#include "ExploreSupport.h"
#include "MenuPathSupport.h"
#include "ObjectClickSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "TradeShipSupport.h"
#include "WaterOnScreenSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/OrderDefinitions.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "app/MainControl.h"
#include "data/ProfileDataRecords.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIWndState.h"
#include "gui/managers/DragAndDropManager.h"
#include "gui/widgets/GUITextElement.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestWorldAccess.h"
#include "data/QuestDataBalancing.h"
#include "Game/QuestManager/QuestManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandGates.h"
#include "menus/InGameListeners.h"
#include "menus/objectmenus/NeutralBaseMenu.h"
#include "menus/objectmenus/NeutralBuildingMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr int32 kPartnerIsland = 2;
// The map's free harbour and its island.
constexpr int32 kHarbour = 11;
constexpr int32 kMarketIsland = 6;
constexpr int32 kPartner = 1;
constexpr int32 kPeasant = 7;
// The neutral trading post that the map's native slot makes, and its owner.
constexpr int32 kMapTradingPost = 118404;
constexpr int32 kMapTradingPostOwner = 15;
constexpr int32 kTradeShip = 104001;
constexpr int32 kWare = 1;

constexpr const char* kPath = "partner menus path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

std::string LabelText(const char* name)
{
    const CGUIWndLabel* label = QuorTest::Named<CGUIWndLabel>(name);
    const CGUITextElementState* state = label ? const_cast<CGUIWndLabel*>(label)->GetTextElement().GetState() : nullptr;
    std::string text;
    if (state)
        for (const char16_t c : std::u16string(state->m_Literal.GetString()))
            text += static_cast<char>(c);
    return text;
}

int32 RunNeutralBasePopup(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    if (!GetNeutralBaseListener(engine()))
        return Fail(5, "the level start made no neutral base menu");
    std::vector<QuorTest::SNamedWindow> names;
    QUOR_NEUTRAL_BASE_ELEMENTS(QUOR_TEST_COLLECT_NAMED, QUOR_TEST_COLLECT_FAMILY)
    if (!QuorTest::AllNamedWindowsExist(names))
        return Fail(6, "the bundled dialog lacks a bound name");

    // The map's free harbour, a third party of the harbour kind, trades its
    // profile's peasant wares from its trading post on the Market island.
    CWorldManager* world = engine()->GetWorldManager();
    CIsland* island = world ? world->GetIsland(kMarketIsland) : nullptr;
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(kHarbour), world) : nullptr;
    CWarehouse* stock = kontor ? kontor->GetCity() : nullptr;
    CPlayer* partner = engine()->GetPlayer(kHarbour);
    if (!kontor || !stock || !partner || partner->m_Type != PLAYERTYPE_HARBOUR)
        return Fail(7, "no trading post of the free harbour on the Market island");
    const CThirdPartyData* data = partner->GetThirdPartyData();
    const CThirdPartyProductActivation* peasants = data && data->GetWares() ? data->GetWares()->Find(kPeasant) : nullptr;
    const ProfileLevelTradeData* level = peasants ? peasants->GetLevelTradeData() : nullptr;
    if (!level || level->m_Products.empty())
        return Fail(8, "the free harbour's profile trades nothing at the peasant level");
    const int32 ware = level->m_Products[0].m_Product;

    // The strategy map's popup for the Kontor.
    CGUICore* core = CGUICore::GetInstance();
    CGUIWndFrame* frame = QuorTest::Named<CGUIWndFrame>("OBJECTMENU_NEUTRAL_BASE");
    if (!core || !frame || frame->IsVisible())
        return Fail(9, "the menu's frame is missing or shown before its request");
    const std::string popup = "2; 1; " + std::to_string(kontor->m_ID);
    core->PostListenerMessage(CGUIListenerMessage("SET_DISPLAY_MODE", popup.c_str()));
    const auto filled = [&] {
        const CGUIWndButton* icon = QuorTest::Named<CGUIWndButton>("NEUTRALBASE_WARE_POPUPBUTTON1");
        // The stock in whole tons; the party's own production may add to it meanwhile.
        const std::string tons = std::to_string(stock->GetStock(ware, 0, true) / 1000);
        return frame->IsVisible() && icon && icon->IsVisible() && LabelText("NEUTRALBASE_WARE_AMOUNT1") == tons;
    };
    if (!framesUntil(60, filled)) {
        std::fprintf(stderr, "shown %d, amount '%s'\n", frame->IsVisible() ? 1 : 0,
                     LabelText("NEUTRALBASE_WARE_AMOUNT1").c_str());
        return Fail(10, "the popup did not show the peasant wares");
    }
    if (QuorTest::Named<CGUIWndButton>("NEUTRALBASE_WARE_ICONLABEL1")->IsVisible())
        return Fail(11, "the popup shows the object menu's icon labels");
    // Shown on screen, not only flagged: no neutral base was selected before,
    // so only the popup itself names the main panel's card.
    CGUIWndCardLayout* mainPanel = QuorTest::Named<CGUIWndCardLayout>("NBASE_MAIN_PANEL");
    const CGUIWnd* wares = GetGUIElementMap().FindWnd("NEUTRALBASE_WARES_CARD");
    if (!mainPanel || !(mainPanel->GetCurrentCard() == CZQString("NEUTRALBASE_WARES_CARD")) || !wares ||
        !wares->IsVisible(true) || !QuorTest::Named<CGUIWndButton>("NEUTRALBASE_WARE_POPUPBUTTON1")->IsVisible(true))
        return Fail(13, "the popup's wares card is not shown, so the panel stays empty");
    // The reset hides the menu.
    core->PostListenerMessage(CGUIListenerMessage("SET_DISPLAY_MODE", "0; 0"));
    if (!framesUntil(30, [&] { return !frame->IsVisible(); }))
        return Fail(12, "the reset did not hide the menu");
    return 0;
}

int32 RunNeutralBuildingMenu(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    if (!GetNeutralBuildingListener(engine()))
        return Fail(5, "the level start made no neutral building menu");
    std::vector<QuorTest::SNamedWindow> names;
    QUOR_NEUTRAL_BUILDING_ELEMENTS(QUOR_TEST_COLLECT_NAMED, QUOR_TEST_COLLECT_FAMILY)
    if (!QuorTest::AllNamedWindowsExist(names))
        return Fail(6, "the bundled dialog lacks a bound name");

    // The map's native trading post on the North island, whose owner the
    // player's Kontor claims through the post's gate on the player's ground.
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CHandle* post = QuorTest::FindPlayersHandle(world, kMapTradingPost, kMapTradingPostOwner);
    CPlayer* partner = engine()->GetPlayer(kMapTradingPostOwner);
    if (!post || !partner)
        return Fail(7, "no trading post of the map's neutral owner");
    if (!framesUntil(120, [&] { return partner->m_UsingPlayer == player; }))
        return Fail(9, "the player's Kontor does not claim the post's owner");
    if (world->FindNearestKindObject(player, post->m_ID, true) == 0)
        return Fail(11, "the post does not reach the player's Kontor");

    // The camera over the post, the pointer on it; a click selects it.
    int32 x = 0;
    int32 y = 0;
    world->ClearSelection();
    engine()->SetCameraTargetToObject(post->m_ID);
    bool aimed = false;
    for (int32 attempt = 0; attempt < 12 && !aimed; ++attempt)
        aimed = QuorTest::PointAtObject(*engine(), *post, kScreenWidth, kScreenHeight, framesUntil, x, y);
    if (!aimed)
        return Fail(12, "the post is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frame = QuorTest::Named<CGUIWndFrame>("OBJECTMENU_NEUTRAL_BUILDING");
    CGUIWndCardLayout* layout = QuorTest::Named<CGUIWndCardLayout>("NEUTRALBUILDING_LAYOUT");
    CGUIWndCardLayout* tradeCards = QuorTest::Named<CGUIWndCardLayout>("NEUTRALBUILDING_TRADE_CARDS");
    const CGUIWndLabel* icon = QuorTest::Named<CGUIWndLabel>("NEUTRALBUILDING_CONNECTED_ICON");
    if (!frame || !layout || !tradeCards || !icon)
        return Fail(13, "the bundled dialog lacks its frame, layout, trade cards or connected icon");
    const auto shown = [&] {
        return frame->IsVisible() && std::string(layout->GetCurrentCard().GetString()) == "NEUTRALBUILDING_TRADE_PANEL" &&
               std::string(tradeCards->GetCurrentCard().GetString()) == "NEUTRALBUILDING_TRADE_CARD";
    };
    if (!framesUntil(60, shown)) {
        std::fprintf(stderr, "selected %d, shown %d, card '%s', trade card '%s'\n", world->GetSelectionCount(),
                     frame->IsVisible() ? 1 : 0, layout->GetCurrentCard().GetString(),
                     tradeCards->GetCurrentCard().GetString());
        return Fail(14, "the post's menu does not show its trade card");
    }
    if (icon->IsVisible())
        return Fail(15, "the connected icon shows for the player who claimed the faction");
    // The trade list's update opens the caravan trade with the post.
    const CActiveTransaction* record = engine()->GetActiveTransaction();
    if (!framesUntil(60, [&] { return engine()->m_TradeFlag != 0 && record && record->m_PartnerHID == post->m_ID; }))
        return Fail(16, "the caravan trade with the post did not open");
    return 0;
}

int32 RunComputerKontorDragPurchase(const std::string& commandLine)
{
    using Platform::EInputEvent;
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
    if (!kontor || !stock || engine()->GetPlayer(kPartner)->m_Type != PLAYERTYPE_COMPUTER)
        return Fail(5, "no Kontor of the computer player on island 2");

    // The player's start ship sails there with its wood, tools and stone.
    CHandle* ship = QuorTest::FindPlayersHandle(world, QuorTest::kStartShipGUID, player);
    auto* transport = ship ? dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    auto* shipProperty = ship ? dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    if (!transport || !shipProperty)
        return Fail(7, "the player has no start ship");
    if (!QuorTest::SailToTradingPost(*world, *ship, *kontor))
        return Fail(18, "the Kontor has no open water before it");
    if (!framesUntil(3000, [&] { return shipProperty->GetFirstTradePartner() == kontor->m_ID; })) {
        std::fprintf(stderr, "partner %d, Kontor %d\n", shipProperty->GetFirstTradePartner(), kontor->m_ID);
        return Fail(8, "the ship does not lie at the Kontor");
    }
    // The Kontor sells the wood its island made above 10 t kept.
    g_MainControl->PostGameCommand({0x6000000b, 7, kPartnerIsland, 0, kWare, -1, 10, 1, kPartner});
    if (!framesUntil(60, [&] { return stock->GetTradeSlot(0).m_productType == kWare; }))
        return Fail(6, "the island command gave the Kontor no sell slot");
    if (transport->GetSlot(0).m_productType != kWare)
        return Fail(19, "the start ship's first hold holds no wood");
    const int32 held = transport->GetSlot(0).m_amount;

    // A click on the Kontor shows its offer, which the player pays from its start money.
    int32 x = 0;
    int32 y = 0;
    world->ClearSelection();
    engine()->SetCameraTargetToObject(kontor->m_ID);
    CALImplementation* layer = engine()->GetGameInterface();
    CALCameraHandle* camera = layer ? CALImplementation::GetCameraHandle(layer) : nullptr;
    SCameraPreset preset;
    if (!camera || !layer->GetCameraPreset(CZQString("normal"), preset))
        return Fail(9, "no camera to look at island 2");
    const float target[3] = {engine()->m_CameraTarget.m_X, engine()->m_CameraTarget.m_Height,
                             engine()->m_CameraTarget.m_Z};
    camera->SetTarget(target, engine()->m_CameraYaw, preset.m_Angle, preset.m_Distance, true, 0);
    camera->ResetInterpolation(0);
    framesUntil(60, [&] { return QuorTest::AimAtObject(*layer, *kontor, kScreenWidth, kScreenHeight, 40, x, y); });
    bool aimed = false;
    for (int32 attempt = 0; attempt < 12 && !aimed; ++attempt)
        aimed = QuorTest::PointAtObject(*engine(), *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y);
    if (!aimed) {
        std::fprintf(stderr, "hovered %d, Kontor %d at %d %d\n", engine()->m_HoverHID, kontor->m_ID, x, y);
        return Fail(16, "the Kontor is not the hovered object under the pointer");
    }
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frame = QuorTest::Named<CGUIWndFrame>("OBJECTMENU_CSP_WAREHOUSE");
    CGUIWndButton* offer = QuorTest::Named<CGUIWndButton>("CSP_WHSEMENU_WARE_ICONLABEL1");
    if (!frame || !offer)
        return Fail(10, "the bundled dialog lacks its frame or the first offer");
    const int32 tradable = std::max(-stock->GetTradeAmount(0), 0);
    const auto listed = [&] {
        return frame->IsVisible() && offer->IsVisible(true) &&
               LabelText("CSP_WHSEMENU_WARE_AMOUNT1") == std::to_string(tradable);
    };
    if (tradable <= 0 || !framesUntil(60, listed)) {
        std::fprintf(stderr, "shown %d, offer %d, amount '%s' of %d\n", frame->IsVisible() ? 1 : 0,
                     offer->IsVisible(true) ? 1 : 0, LabelText("CSP_WHSEMENU_WARE_AMOUNT1").c_str(), tradable);
        return Fail(11, "the menu does not list the Kontor's offer");
    }

    // The offer dragged onto the ship: the hold pointer over it, then the drop buys.
    const RECT r = offer->GetPixelRect();
    const POINT press{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    CDragAndDropManager* drag = CDragAndDropManager::GetInstance();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, press.x, press.y);
    program.Frame();
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, press.x, press.y);
    program.Frame();
    program.Frame();
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, press.x - 40, press.y);
    if (!framesUntil(10, [&] { return drag->IsDragging(offer); })) {
        const CGUIWndButton* pressed = drag->GetDraggedButton();
        CGUIWnd* hover = CGUIWndState::GetHoverWindow();
        if (hover) {
            const RECT h = hover->GetPixelRect();
            std::fprintf(stderr, "hover rect %ld %ld %ld %ld\n", static_cast<long>(h.left), static_cast<long>(h.top),
                         static_cast<long>(h.right), static_cast<long>(h.bottom));
        }
        std::fprintf(stderr, "press %ld %ld, pressed '%s', dragging %d, hover '%s', enabled %d\n",
                     static_cast<long>(press.x), static_cast<long>(press.y), pressed ? pressed->GetAccessID() : "",
                     drag->IsDragging() ? 1 : 0, hover ? hover->GetAccessID() : "", offer->IsEnabled() ? 1 : 0);
        return Fail(12, "the offer does not drag");
    }
    int32 sx = 0;
    int32 sy = 0;
    if ( !QuorTest::AimAtObject(*layer, *ship, kScreenWidth, kScreenHeight, 20, sx, sy))
        return Fail(13, "the ship is not in view");
    // The drag asks for the hovered object at each move: once the ship is
    // under the pointer, one more move.
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, sx, sy);
    if (!framesUntil(30, [&] { return engine()->m_HoverHID == ship->m_ID; }))
        return Fail(17, "the ship is not the hovered object under the dragged offer");
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, sx + 1, sy);
    const auto holding = [&] {
        return engine()->m_HoverHID == ship->m_ID &&
               std::string(offer->GetSettings().m_MousePointer) == "dnd_hold_ani";
    };
    if (!framesUntil(30, holding)) {
        std::fprintf(stderr, "hovered %d, ship %d, pointer '%s', selected %d, partner %d, template %d of %d\n",
                     engine()->m_HoverHID, ship->m_ID, offer->GetSettings().m_MousePointer,
                     world->GetSelection().empty() ? -1 : world->GetSelection().front(),
                     shipProperty->GetFirstTradePartner(), offer->GetTemplateIndex(),
                     GetGUIElementMap().GetElementId("TRADE_WARE_ICON"));
        std::fprintf(stderr, "ship at %lld %lld, Kontor at %lld %lld, moving %d, treaty %d\n",
                     static_cast<long long>(ship->m_Position.m_x), static_cast<long long>(ship->m_Position.m_z),
                     static_cast<long long>(kontor->m_Position.m_x), static_cast<long long>(kontor->m_Position.m_z),
                     0, engine()->GetPlayer(player)->GetTreatyStatus(kPartner));
        return Fail(14, "the dragged offer does not hold over the ship");
    }
    const int32 before = stock->GetStock(kWare, 0, true);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, sx, sy);
    const auto bought = [&] {
        return transport->GetSlot(0).m_productType == kWare && transport->GetSlot(0).m_amount > held &&
               stock->GetStock(kWare, 0, true) < before;
    };
    if (!framesUntil(120, bought)) {
        std::fprintf(stderr, "hold %d of %d, stock %d of %d\n", transport->GetSlot(0).m_amount,
                     transport->GetSlot(0).m_productType, stock->GetStock(kWare, 0, true), before);
        return Fail(15, "the drop bought nothing");
    }
    return 0;
}

// The map's free harbour: a third party of type 3 whose trading post on the
// Market island shows the neutral base menu; its peasant goods need the
// harbour's trade licence.
constexpr int32 kTradeLicence = 106201; // 5 honour, 500 money
// The alchemists of their own island: a neutral faction (type 4, nation 7,
// profile 30106) whose producer hands out delivery quest 200020 (10 t Wood,
// 4 t Tools at the normal size).
constexpr int32 kAlchemists = 13;
constexpr int32 kNeutralProducer = 118402;
constexpr int32 kDeliveryQuest = 200020;

// The camera over the object, the pointer on it, a click selects it.
template <class FramesUntil>
bool ClickObject(CGameEngine& engine, CHandle& object, const FramesUntil& framesUntil)
{
    return QuorTest::ClickObjectOnScreen(engine, object, kScreenWidth, kScreenHeight, framesUntil);
}

int32 RunNeutralBaseLicencePurchase(const std::string& commandLine)
{
    // The set-up's second start honour choice, as the game's set-up card
    // offers it: the licence costs honour, which the first choice gives none of.
    g_GameCreateParameters.m_StartHonour = 1;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CIsland* island = world ? world->GetIsland(kMarketIsland) : nullptr;
    CHandle* post = island ? GetHandleByHID(island->GetWarehouseHID(kHarbour), world) : nullptr;
    CPlayer* harbour = engine()->GetPlayer(kHarbour);
    CPlayer* buyer = engine()->GetPlayer(player);
    if (!post || !harbour || harbour->m_Type != PLAYERTYPE_HARBOUR || !buyer)
        return Fail(5, "no trading post of the free harbour on the Market island");
    if (world->GetGuidCount(player, kTradeLicence) != 0)
        return Fail(6, "the player owns the licence before buying it");
    if (buyer->GetResource(1) < 5)
        return Fail(14, "the start honour choice gives the player no honour");
    // The Market island lies in the fog at the start: the player's ship
    // sails there first.
    if (!QuorTest::ExploreWithOwnShip(*engine(), post->m_Position, kScreenWidth, kScreenHeight, framesUntil, 3000))
        return Fail(15, "the player's ship does not explore the Market island");

    if (!ClickObject(*engine(), *post, framesUntil)) {
        int32 x = 0;
        int32 y = 0;
        const bool inView = QuorTest::AimAtObject(*engine()->GetGameInterface(), *post, kScreenWidth, kScreenHeight, 20, x, y);
        std::fprintf(stderr, "hovered %d, post %d, in view %d at %d %d\n", engine()->m_HoverHID, post->m_ID,
                     inView ? 1 : 0, x, y);
        return Fail(7, "the post is not the hovered object under the pointer");
    }
    CGUIWndFrame* frame = QuorTest::Named<CGUIWndFrame>("OBJECTMENU_NEUTRAL_BASE");
    CGUIWndButton* licence = QuorTest::Named<CGUIWndButton>("NEUTRALBASE_WARESET_BTN");
    CGUIWndButton* wood = QuorTest::Named<CGUIWndButton>("NEUTRALBASE_WARE_ICONLABEL1");
    const CGUIWndLabel* lock = QuorTest::Named<CGUIWndLabel>("NEUTRALBASE_WARE_LOCK1");
    if (!frame || !licence || !wood || !lock)
        return Fail(8, "the bundled dialog lacks the frame, the licence button, the first ware or its lock");
    const auto offered = [&] {
        return frame->IsVisible() && licence->IsVisible(true) && licence->IsEnabled() && wood->IsVisible(true) &&
               !wood->IsEnabled() && lock->IsVisible(true);
    };
    if (!framesUntil(60, offered)) {
        const CThirdPartyData* data = harbour->GetThirdPartyData();
        const CThirdPartyProductActivation* peasants =
            data && data->GetWares() ? data->GetWares()->Find(kPeasant) : nullptr;
        const ProfileLevelTradeData* level = peasants ? peasants->GetLevelTradeData() : nullptr;
        std::fprintf(stderr, "data %d, peasants %d, products %d, achievement %d, own shown %d, panel %d\n",
                     data ? 1 : 0, peasants ? 1 : 0, level ? static_cast<int>(level->m_Products.size()) : -1,
                     level ? level->m_ProductAchievement : -1, licence->IsVisible() ? 1 : 0,
                     QuorTest::Named<CGUIWndLabel>("NEUTRALBASE_WARE_PANEL1")->IsVisible() ? 1 : 0);
        std::fprintf(stderr, "selected %d, shown %d, licence %d/%d, ware %d/%d, lock %d\n", world->GetSelectionCount(),
                     frame->IsVisible() ? 1 : 0, licence->IsVisible(true) ? 1 : 0, licence->IsEnabled() ? 1 : 0,
                     wood->IsVisible(true) ? 1 : 0, wood->IsEnabled() ? 1 : 0, lock->IsVisible(true) ? 1 : 0);
        return Fail(9, "the post's menu does not offer the licence over its locked wares");
    }

    // The click on the licence: the purchase goes as a game command.
    const int64 money = buyer->GetResource(0);
    const int64 honour = buyer->GetResource(1);
    if (!QuorTest::ClickShownWindow("NEUTRALBASE_WARESET_BTN"))
        return Fail(10, "the licence button can not be clicked");
    if (!framesUntil(60, [&] { return world->GetGuidCount(player, kTradeLicence) == 1; }))
        return Fail(11, "the click bought no licence");
    // Honour has no other income or cost here; the money's upkeep and
    // taxes of these few frames stay far below the licence's price.
    const int64 paid = money - buyer->GetResource(0);
    if (honour - buyer->GetResource(1) != 5 || paid < 450 || paid > 550) {
        std::fprintf(stderr, "honour %lld -> %lld, money %lld -> %lld\n", static_cast<long long>(honour),
                     static_cast<long long>(buyer->GetResource(1)), static_cast<long long>(money),
                     static_cast<long long>(buyer->GetResource(0)));
        return Fail(12, "the licence was not paid with its honour and money");
    }
    const auto unlocked = [&] { return !licence->IsVisible(true) && wood->IsEnabled() && !lock->IsVisible(true); };
    if (!framesUntil(60, unlocked))
        return Fail(13, "the next update does not unlock the wares and hide the licence");
    return 0;
}

// Sees the tick whose commands completed the quest: how many draws they
// took since the tick before ended, and the index of the first of them (the
// completion's weighing comes before the delivery of what it drew).
class CSolveDrawWatch : public ITickObserver
{
public:
    explicit CSolveDrawWatch(const CQuestInstance& quest)
        : m_Quest(quest), m_Finished(quest.m_FinishCount), m_Before(g_GameEngine->GetRandomIndex())
    {
    }
    void OnTickStep(int32 step) override
    {
        if (m_Seen)
            return;
        const int32 index = g_GameEngine->GetRandomIndex();
        if (step == CGameEngine::TICKSTEP_WORLD && m_Quest.m_FinishCount > m_Finished) {
            m_Draws = (index - m_Before + CGameEngine::kRandomTableSize) % CGameEngine::kRandomTableSize;
            m_Index = (m_Before + 1) % CGameEngine::kRandomTableSize;
            m_Seen = true;
        } else if (step == CGameEngine::TICKSTEP_GAME_END) {
            m_Before = index;
        }
    }
    bool m_Seen = false;
    int32 m_Index = -1;
    int32 m_Draws = -1;

private:
    const CQuestInstance& m_Quest;
    int32 m_Finished;
    int32 m_Before;
};

int32 RunNeutralProducerDelivery(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    // The island's alchemists (a neutral faction of nation 7 with the delivery
    // quest in its pool). The level start made the native slot's producer for
    // the native owner, the map's script handed it to them, and its gate
    // stands on the player's ground beside the street to the Kontor.
    CPlayer* alchemists = engine()->GetPlayer(kAlchemists);
    CQuestManager* quests = world ? world->GetQuestManager() : nullptr;
    if (!alchemists || !quests)
        return Fail(5, "no player 13 or quest manager");
    if (!alchemists->IsActive() || alchemists->m_Type != PLAYERTYPE_NEUTRAL || alchemists->m_NationID != 7 ||
        !quests->FindQuestByGUID(kDeliveryQuest))
        return Fail(6, "the island's alchemists are no neutral faction of nation 7 with the delivery quest in "
                       "their pool");
    CHandle* producer = nullptr;
    const auto handedOver = [&] {
        producer = QuorTest::FindPlayersHandle(world, kNeutralProducer, kAlchemists);
        return producer != nullptr;
    };
    if (!framesUntil(20, handedOver))
        return Fail(7, "the native slot's producer is not the alchemists'");
    auto* neutral = dynamic_cast<CPropertyThirdPartyObject*>(producer->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT));
    if (!neutral)
        return Fail(8, "the bundled neutral producer is no third party object");
    if (world->FindNearestKindObject(player, producer->m_ID, true) == 0)
        return Fail(9, "the producer does not reach the player's Kontor");

    // The gate check: the player's Kontor reaches the producer's gate, so the
    // player uses the alchemists; their pool wakes and, after its start
    // time, starts the delivery quest, which the producer offers.
    if (!framesUntil(120, [&] { return alchemists->m_UsingPlayer == player; })) {
        std::fprintf(stderr, "user %d, gate of player %d\n", alchemists->m_UsingPlayer, neutral->GetGatePlayer());
        return Fail(24, "the player's Kontor does not claim the alchemists through the producer's gate");
    }
    CQuestInstance* quest = quests->FindQuestByGUID(kDeliveryQuest);
    if (!quest || quest->m_PlayerID != kAlchemists)
        return Fail(10, "the alchemists' pool holds no delivery quest");
    if (!framesUntil(900, [&] { return quest->m_QuestState == QuestState::Running; })) {
        std::fprintf(stderr, "state %d at %d\n", quest->m_QuestState, engine()->GetGameTime());
        return Fail(25, "the alchemists' pool does not start the delivery quest");
    }
    if (neutral->GetGetWaresQuest() != quest) {
        std::fprintf(stderr, "state %d\n", quest->m_QuestState);
        return Fail(11, "the delivery quest does not run as the producer's");
    }
    const int32 questTime = engine()->GetGameTime();
    CIsland* island = producer->GetGameIsland();
    CWarehouse* stock = island && island->GetWarehouseHID(player) >= 0 ? island->GetWarehouse(player) : nullptr;
    if (!stock)
        return Fail(12, "no Kontor of the player on the producer's island");
    // The map's script stocked the Kontor with more than the "many" size asks.
    for (const int32 ware : {1, 2}) // Wood, Tools
        if (stock->GetStock(ware, 0, true) < 15000) {
            std::fprintf(stderr, "ware %d: %d kg\n", ware, stock->GetStock(ware, 0, true));
            return Fail(26, "the Kontor lacks the wares of the many size");
        }

    if (!ClickObject(*engine(), *producer, framesUntil))
        return Fail(13, "the producer is not the hovered object under the pointer");
    CGUIWndFrame* frame = QuorTest::Named<CGUIWndFrame>("OBJECTMENU_NEUTRAL_BUILDING");
    CGUIWndCardLayout* layout = QuorTest::Named<CGUIWndCardLayout>("NEUTRALBUILDING_LAYOUT");
    CGUIWndCardLayout* producerCards = QuorTest::Named<CGUIWndCardLayout>("NEUTRALBUILDING_PRODUCER_CARDS");
    CGUIWndCardLayout* textCards = QuorTest::Named<CGUIWndCardLayout>("NEUTRALBUILDING_QUEST_TEXT_CARDS");
    CGUIWndButton* many = QuorTest::Named<CGUIWndButton>("NEUTRALBUILDING_PRODUCE_MANY_BUTTON");
    CGUIWndButton* ok = QuorTest::Named<CGUIWndButton>("NEUTRALBUILDING_PRODUCER_OK");
    if (!frame || !layout || !producerCards || !textCards || !many || !ok)
        return Fail(14, "the bundled dialog lacks the producer's windows");
    const auto choosing = [&] {
        return frame->IsVisible() &&
               std::string(layout->GetCurrentCard().GetString()) == "NEUTRALBUILDING_PRODUCER_PANEL" &&
               std::string(producerCards->GetCurrentCard().GetString()) == "NEUTRALBUILDING_SELECT_CARD" &&
               std::string(textCards->GetCurrentCard().GetString()) == "NEUTRALBUILDING_CHOOSE_WARES_TEXT" &&
               many->IsVisible(true) && many->IsEnabled();
    };
    if (!framesUntil(60, choosing)) {
        std::fprintf(stderr, "quest state %d since %d (now %d), the producer's %d\n", quest->m_QuestState, questTime,
                     engine()->GetGameTime(), neutral->GetGetWaresQuest() == quest ? 1 : 0);
        std::fprintf(stderr, "selected %d, shown %d, card '%s', producer card '%s', text card '%s', many %d\n",
                     world->GetSelectionCount(), frame->IsVisible() ? 1 : 0, layout->GetCurrentCard().GetString(),
                     producerCards->GetCurrentCard().GetString(), textCards->GetCurrentCard().GetString(),
                     many->IsEnabled() ? 1 : 0);
        return Fail(15, "the producer's menu does not ask for a size");
    }

    // "Many": 150 % of each ware the quest asks.
    if (!QuorTest::ClickShownWindow("NEUTRALBUILDING_PRODUCE_MANY_BUTTON"))
        return Fail(16, "the size button can not be clicked");
    const auto needed = [&] {
        return std::string(textCards->GetCurrentCard().GetString()) == "NEUTRALBUILDING_WARES_INFO_TEXT" &&
               LabelText("NEUTRALBUILDING_PRODUCER_WARE_TEXT1").rfind("15t ", 0) == 0 &&
               LabelText("NEUTRALBUILDING_PRODUCER_WARE_TEXT2").rfind("6t ", 0) == 0 && ok->IsEnabled();
    };
    if (!framesUntil(60, needed)) {
        std::fprintf(stderr, "text card '%s', rows '%s' '%s', ok %d\n", textCards->GetCurrentCard().GetString(),
                     LabelText("NEUTRALBUILDING_PRODUCER_WARE_TEXT1").c_str(),
                     LabelText("NEUTRALBUILDING_PRODUCER_WARE_TEXT2").c_str(), ok->IsEnabled() ? 1 : 0);
        return Fail(17, "the size does not show the needed wares at the many percentage");
    }

    // OK: the quest manager completes the quest with the "many" size. The
    // quest lets the user choose the amount, so its reward is drawn: the
    // "Many" row of the native reward priorities weighs the four outcomes,
    // and the table's value at the one draw of the OK command picks one.
    CSolveDrawWatch watch(*quest);
    engine()->SetTickObserver(&watch);
    const bool clicked = QuorTest::ClickShownWindow("NEUTRALBUILDING_PRODUCER_OK");
    const bool solved = clicked && framesUntil(60, [&] { return watch.m_Seen; });
    engine()->SetTickObserver(nullptr);
    if (!clicked)
        return Fail(18, "the OK button can not be clicked");
    if (!solved)
        return Fail(19, "OK did not complete the delivery quest");
    const CQuestDataBalancing* balancing = QuestWorld::Balancing();
    if (!balancing)
        return Fail(20, "no quest balancing");
    if (watch.m_Draws < 1)
        return Fail(21, "the completion did not draw its reward from the random table");
    constexpr int32 kMany = 2;
    int32 sum = 0;
    for (int32 outcome = 0; outcome < 4; ++outcome)
        sum += balancing->GetNativeRewardPriority(kMany, outcome);
    if (sum <= 0)
        return Fail(22, "the bundled balancing gives the many size no reward weights");
    const int32 r = static_cast<int32>(RandomTableAt(static_cast<uint32>(watch.m_Index)) % static_cast<uint32>(sum));
    int32 expected = -1;
    for (int32 outcome = 0, running = 0; outcome < 4 && expected < 0; ++outcome) {
        running += balancing->GetNativeRewardPriority(kMany, outcome);
        if (running > r)
            expected = outcome;
    }
    if (quest->m_LastRewardChoice != expected) {
        std::fprintf(stderr, "reward choice %d, drawn %d of %d gives %d\n", quest->m_LastRewardChoice, r, sum, expected);
        return Fail(23, "the reward is not the outcome the many size's priorities draw");
    }
    return 0;
}

// The map's native slot west of the Kontor's street: the level start makes
// its trading post for the neutral owner and the gate beside it for the
// ground's owner, the player.
constexpr int32 kNativeOwner = 15;
constexpr int32 kNativeTradingPost = 118404;
constexpr int32 kNativeGate = 118403;
constexpr int32 kNorthIsland = 1;

int32 RunNativeSlotTradingPost(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CHandle* post = QuorTest::FindPlayersHandle(world, kNativeTradingPost, kNativeOwner);
    if (!post || post->GetIslandID() != kNorthIsland)
        return Fail(5, "the level start made no native trading post of the neutral owner on the North island");
    CGOPManager* manager = CGOPManager::GetInstance();
    CIslandRecord* record = manager ? manager->GetIsland(kNorthIsland, false) : nullptr;
    CHandle* gate = record ? GetHandleByHID(FindIslandGateOf(*record, post->m_ID), world) : nullptr;
    if (!gate || gate->m_GUID != kNativeGate || gate->m_PlayerID != player) {
        std::fprintf(stderr, "gate %d of player %d\n", gate ? gate->m_GUID : 0, gate ? gate->m_PlayerID : -1);
        return Fail(6, "the slot's gate is not the player's, on the player's ground");
    }
    // The gate check: the player's Kontor reaches the gate, so the player
    // uses the post's owner.
    CPlayer* owner = engine()->GetPlayer(kNativeOwner);
    if (!owner || !framesUntil(120, [&] { return owner->m_UsingPlayer == player; })) {
        std::fprintf(stderr, "user %d, the gate reaches %d\n", owner ? owner->m_UsingPlayer : -2,
                     world->FindNearestKindObject(player, gate->m_ID, true));
        return Fail(7, "the player's Kontor does not claim the post through its gate");
    }

    if (!ClickObject(*engine(), *post, framesUntil)) {
        const CHandle* hovered = GetHandleByHID(engine()->m_HoverHID, world);
        std::fprintf(stderr, "hovered %d (GUID %d)\n", engine()->m_HoverHID, hovered ? hovered->m_GUID : 0);
        return Fail(8, "the post is not the hovered object under the pointer");
    }
    CGUIWndFrame* frame = QuorTest::Named<CGUIWndFrame>("OBJECTMENU_NEUTRAL_BUILDING");
    CGUIWndCardLayout* layout = QuorTest::Named<CGUIWndCardLayout>("NEUTRALBUILDING_LAYOUT");
    const CGUIWndLabel* icon = QuorTest::Named<CGUIWndLabel>("NEUTRALBUILDING_CONNECTED_ICON");
    if (!frame || !layout || !icon)
        return Fail(9, "the bundled dialog lacks its frame, layout or connected icon");
    const auto shown = [&] {
        return frame->IsVisible() && std::string(layout->GetCurrentCard().GetString()) == "NEUTRALBUILDING_TRADE_PANEL";
    };
    if (!framesUntil(60, shown)) {
        std::fprintf(stderr, "selected %d, shown %d, card '%s'\n", world->GetSelectionCount(), frame->IsVisible() ? 1 : 0,
                     layout->GetCurrentCard().GetString());
        return Fail(10, "the post's menu does not show its trade card");
    }
    if (icon->IsVisible())
        return Fail(11, "the connected icon shows for the player who claimed the post");
    const CActiveTransaction* trade = engine()->GetActiveTransaction();
    if (!framesUntil(60, [&] { return engine()->m_TradeFlag != 0 && trade && trade->m_PartnerHID == post->m_ID; }))
        return Fail(12, "the caravan trade with the claimed post did not open");
    return 0;
}

// One leg of a voyage as the player sails it: the ship clicked (which
// brings the view over it), the pointer over the open water in view that
// lies nearest the goal, a right click, frames until it lies there. False
// when no water in view brings the ship nearer.
template <class FramesUntil>
bool SailLegTowards(CGameEngine& engine, CHandle& ship, const CFixedVector3& goal, const FramesUntil& framesUntil)
{
    using Platform::EInputEvent;
    CWorldManager& world = *engine.GetWorldManager();
    if (!QuorTest::ClickObjectOnScreen(engine, ship, kScreenWidth, kScreenHeight, framesUntil))
        return false;
    const auto away = [&](const CFixedVector3& p) {
        return std::hypot(static_cast<double>(goal.m_x - p.m_x), static_cast<double>(goal.m_z - p.m_z)) / 4096.0;
    };
    double best = away(ship.m_Position) - 4.0;
    int32 bestX = -1;
    int32 bestY = -1;
    for (int32 y = 40; y < kScreenHeight - 40; y += 16)
        for (int32 x = 40; x < kScreenWidth - 40; x += 16) {
            CFixedVector3 at;
            if (QuorTest::WaterAt(engine, x, y, at) && away(at) < best) {
                best = away(at);
                bestX = x;
                bestY = y;
            }
        }
    if (bestX < 0)
        return false;
    // The world takes the pointer's place a frame later.
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, bestX, bestY);
    framesUntil(2, [] { return false; });
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseRight, bestX, bestY);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseRight, bestX, bestY);
    const CFixedVector3 target = world.GetMouseWorldPosition();
    return framesUntil(600, [&] {
        return std::hypot(static_cast<double>(target.m_x - ship.m_Position.m_x),
                          static_cast<double>(target.m_z - ship.m_Position.m_z)) / 4096.0 < 3.0;
    });
}

// The bundled start as it is: the player's small trader sails towards the
// computer player's island until its Kontor lies in sight, then a click on
// the Kontor selects it and shows the partner's warehouse menu; with the
// ship selected again a right click on the Kontor sends it there, and once
// it lies there another right click opens the trade with the Kontor.
int32 RunComputerKontorClick(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    CIsland* island = world ? world->GetIsland(kPartnerIsland) : nullptr;
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(kPartner), world) : nullptr;
    if (!kontor || engine()->GetPlayer(kPartner)->m_Type != PLAYERTYPE_COMPUTER)
        return Fail(5, "no Kontor of the computer player on island 2");
    CGUIWndFrame* frame = QuorTest::Named<CGUIWndFrame>("OBJECTMENU_CSP_WAREHOUSE");
    if (!frame || frame->IsVisible())
        return Fail(6, "the partner's warehouse menu is missing or already shown");
    CBaseObject* own = QuorTest::FindOwnObject(*engine(), kTradeShip);
    CHandle* ship = own ? GetHandleByHID(own->m_ID, world) : nullptr;
    if (!ship)
        return Fail(7, "no small trader of the player");
    const auto inSight = [&] {
        return world->IsTileDiscovered(static_cast<int32>(kontor->m_Position.m_x >> 12),
                                       static_cast<int32>(kontor->m_Position.m_z >> 12));
    };
    for (int32 leg = 0; leg < 8 && !inSight(); ++leg)
        if (!SailLegTowards(*engine(), *ship, kontor->m_Position, framesUntil))
            break;
    if (!inSight())
        return Fail(8, "the ship does not bring the Kontor in sight");
    if (!QuorTest::ClickObjectOnScreen(*engine(), *kontor, kScreenWidth, kScreenHeight, framesUntil))
        return Fail(9, "the Kontor is not under the pointer");
    const int32 kontorID = kontor->m_ID;
    if (!framesUntil(10, [&] { return world->GetSelectionCount() == 1 && world->GetSelection()[0] == kontorID; }))
        return Fail(10, "the click does not select the partner's Kontor");
    if (!framesUntil(60, [&] { return frame->IsVisible(true); }))
        return Fail(11, "the partner's warehouse menu does not open");

    // The trade ship selected again, a right click on the Kontor: the ship
    // sails to it and the trade with it opens.
    if (!QuorTest::ClickObjectOnScreen(*engine(), *ship, kScreenWidth, kScreenHeight, framesUntil))
        return Fail(12, "the ship is not under the pointer");
    const int32 shipID = ship->m_ID;
    if (!framesUntil(10, [&] { return world->GetSelectionCount() == 1 && world->GetSelection()[0] == shipID; }))
        return Fail(13, "the click does not select the ship again");
    CALImplementation* layer = engine()->GetGameInterface();
    int32 x = 0;
    int32 y = 0;
    framesUntil(60, [&] { return QuorTest::AimAtObject(*layer, *kontor, kScreenWidth, kScreenHeight, 40, x, y); });
    bool aimed = false;
    for (int32 attempt = 0; attempt < 12 && !aimed; ++attempt)
        aimed = QuorTest::PointAtObject(*engine(), *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y);
    if (!aimed)
        return Fail(14, "the Kontor is not hovered with the ship selected");
    const auto fromKontor = [&] {
        return std::hypot(static_cast<double>(kontor->m_Position.m_x - ship->m_Position.m_x),
                          static_cast<double>(kontor->m_Position.m_z - ship->m_Position.m_z)) / 4096.0;
    };
    const double before = fromKontor();
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonDown, Platform::kMouseRight, x, y);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonUp, Platform::kMouseRight, x, y);
    const CActiveTransaction* trade = engine()->GetActiveTransaction();
    if (!framesUntil(100, [&] { return fromKontor() < before - 2.0; })) {
        std::fprintf(stderr, "ship %.1f tiles from the Kontor, %.1f before\n", fromKontor(), before);
        return Fail(16, "the ship does not sail to the Kontor");
    }
    // Lying at the Kontor, a right click on it again opens the trade.
    auto* shipProperty = dynamic_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    if (!shipProperty || !framesUntil(400, [&] { return shipProperty->GetFirstTradePartner() == kontorID; }))
        return Fail(17, "the ship does not come to lie at the Kontor");
    aimed = false;
    for (int32 attempt = 0; attempt < 12 && !aimed; ++attempt)
        aimed = QuorTest::PointAtObject(*engine(), *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y);
    if (!aimed)
        return Fail(18, "the Kontor is not hovered with the ship at it");
    if (engine()->m_TradeFlag != 0)
        return Fail(19, "a trade is open before the right click");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonDown, Platform::kMouseRight, x, y);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonUp, Platform::kMouseRight, x, y);
    if (!framesUntil(60, [&] { return engine()->m_TradeFlag != 0 && trade && trade->m_PartnerHID == kontorID; }))
        return Fail(15, "the right click on the Kontor opens no trade with it");
    return 0;
}

class PartnerMenusPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(PartnerMenusPathTest, TheStrategyMapsPopupShowsTheNeutralBasesWares)
{
    ExpectBundledMapRunEndsWell(RunNeutralBasePopup, 120);
}

TEST_F(PartnerMenusPathTest, AClickedNeutralTradingPostShowsItsTradeCardAndOpensTheCaravanTrade)
{
    ExpectBundledMapRunEndsWell(RunNeutralBuildingMenu, 120);
}

TEST_F(PartnerMenusPathTest, TheOwnShipSailsWithinSightOfTheComputersKontorAClickOpensItsMenuAndARightClickTradesThere)
{
    ExpectBundledMapRunEndsWell(RunComputerKontorClick, 120);
}

TEST_F(PartnerMenusPathTest, DraggingTheComputerKontorsOfferOntoTheShipThereBuysIt)
{
    ExpectBundledMapRunEndsWell(RunComputerKontorDragPurchase, 120);
}

TEST_F(PartnerMenusPathTest, TheFreeHarboursLicenceBoughtFromItsTradingPostUnlocksItsWares)
{
    ExpectBundledMapRunEndsWell(RunNeutralBaseLicencePurchase, 240);
}

TEST_F(PartnerMenusPathTest, TheAlchemistsProducerTakesTheManySizeAndDrawsItsRewardByThePriorities)
{
    ExpectBundledMapRunEndsWell(RunNeutralProducerDelivery, 120, "data/maps/AlchemistIsle.www");
}

TEST_F(PartnerMenusPathTest, TheMapsNativeSlotMakesAGatedTradingPostThatThePlayersKontorClaims)
{
    ExpectBundledMapRunEndsWell(RunNativeSlotTradingPost, 120);
}
