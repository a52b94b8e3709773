/*
 * Runs the ship menu: the constructor sets up the item-radius layer, the opening cards and the
 * socket tool-tips and joins the drag-and-drop manager, after which GUI events drive the handlers.
 * These rely on a few shared look-ups that return null when the engine, the world or the object is
 * gone, and they return 1 whether or not they acted. A sale is not carried out here but sent as a
 * command record through Post, while requests to other menus travel as listener messages.
 */
#include "menus/objectmenus/ShipMenu.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/InGameListeners.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ShipMenuProperties.h"

namespace
{
constexpr int32 kSellShipAction = 136;
constexpr int32 kHitpointText = 10150005;
constexpr int32 kNoHitpointText = 10150038;
constexpr const char* kHealthBar = "data/config/gui/backgrounds/final/objectmenu_frames/objectmenuhealthbar.bg2";
constexpr const char* kGoldHealthBar =
    "data/config/gui/backgrounds/final/objectmenu_frames/objectmenuhealthbargold.bg2";
} // namespace

CShipmenuListener::CShipmenuListener(CGameEngine* engine) : m_Engine(engine)
{
    // Layer 15 carries the effect radius of items: the player's areas start
    // white and clear, the layer takes the balancing's "Outside" colour.
    if (CALInfluence* influence = Influence()) {
        const float area[4] = {1.0f, 1.0f, 1.0f, 0.0f};
        influence->SetAreaColor(LocalPlayer(), kItemRadiusLayer, area);
        if (g_pGUIBalancing) {
            const RGBAColor& outside = g_pGUIBalancing->GetInfluenceColors().m_Outside;
            // Each channel is scaled from 0 to 255 down to 0 to 1, so 51 becomes 0.2 and 255
            // becomes 1.
            const float layer[4] = {static_cast<float>(outside[0]) / 255.0f, static_cast<float>(outside[1]) / 255.0f,
                                    static_cast<float>(outside[2]) / 255.0f, static_cast<float>(outside[3]) / 255.0f};
            influence->SetLayerColor(kItemRadiusLayer, layer);
        }
    }
    // A card layout that shows no card yet starts in the hold view.
    if (CGUIWndCardLayout* cards = m_ShipCardlayout.Get(); cards && cards->GetCurrentCard().IsEmpty()) {
        // Both layouts are set together so that cargo and items open on their hold panels. If the
        // ship layout already shows a card, the item layout is left alone as well.
        cards->SetCurrentCard(m_ShipCargoHoldPanel.GetName().GetString());
        if (CGUIWndCardLayout* items = m_ShipItemCardlayout.Get())
            items->SetCurrentCard(m_ShipCargoItemHoldPanel.GetName().GetString());
    }
    // The buttons have no value field: the socket number goes into the tool-tip's format value.
    for (size_t i = 0; i < m_ItemSocket.GetCount(); ++i)
        if (CGUIWndButton* socket = m_ItemSocket[i])
            socket->SetToolTipFormatValue(static_cast<int32>(i) + 1);
    CDragAndDropManager::GetInstance()->RegisterDropListener(this);
}

CShipmenuListener::~CShipmenuListener()
{
    // Pairs with the registration at the end of the constructor; without it the manager could
    // still call a listener that no longer exists.
    CDragAndDropManager::GetInstance()->UnregisterDropListener(this);
    // A level that ends during a drag leaves no model highlighted.
    UpdateDropHighlights(false, true);
}

CShipmenuListener* GetShipMenu(const CGameEngine* engine)
{
    CGUIListener* entry = GetShipMenuListener(engine);
    // These casts are not checked at run time, so the entry has to be the ship menu's listener.
    // Going through ObjectmenuShipBase names the base by which the listener is reached.
    return entry ? static_cast<CShipmenuListener*>(static_cast<ObjectmenuShipBase*>(entry)) : nullptr;
}

// --- Shared look-ups ----------------------------------------------------------------------

CWorldManager* CShipmenuListener::World() const { return m_Engine ? m_Engine->GetWorldManager() : nullptr; }

CALInfluence* CShipmenuListener::Influence() const
{
    return m_Engine ? CALImplementation::GetInfluence(m_Engine->GetGameInterface()) : nullptr;
}

int32 CShipmenuListener::LocalPlayer() const { return m_Engine ? m_Engine->m_CurPlayerID : -1; }

// Treats an object that waits for removal like one that does not exist, so callers need only a
// null test.
CHandle* CShipmenuListener::Object(int32 hid) const
{
    CHandle* object = World() ? GetHandleByHID(hid, World()) : nullptr;
    return object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

// Looks at the head of the list only: if that object is waiting for removal the result is null,
// even when others are selected.
CHandle* CShipmenuListener::FirstSelected() const
{
    CWorldManager* world = World();
    return world && !world->GetSelection().empty() ? Object(world->GetSelection().front()) : nullptr;
}

CHandle* CShipmenuListener::ShownObject() const
{
    // An open trade object takes precedence, and if its id no longer resolves the result is null
    // rather than the selected object.
    if (m_Engine && m_Engine->m_TradeMenuObject != -1)
        return Object(m_Engine->m_TradeMenuObject);
    CGUIListenerHelper::SelectionIterator it;
    return CGUIListenerHelper::GetInstance().GetSelectedObject(it);
}

bool CShipmenuListener::TradeOpen() const { return m_Engine && m_Engine->m_TradeFlag != 0; }

bool CShipmenuListener::ShowsHoldView() const
{
    CGUIWndCardLayout* cards = m_ShipCardlayout.Get();
    return cards && cards->GetCurrentCard() == m_ShipCargoHoldPanel.GetName();
}

void CShipmenuListener::Post(const std::vector<int32>& command) const
{
    if (IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr) {
        // The record is the command id, the number of values after it, then the values. The five
        // entries from OnSellShip become six, with 4 in second place. The command must not be
        // empty, since front() needs an element.
        std::vector<int32> record{command.front(), static_cast<int32>(command.size()) - 1};
        record.insert(record.end(), command.begin() + 1, command.end());
        link->PostGameCommand(record);
    }
}

void CShipmenuListener::PostMessage(const char* event, const char* parameters, const CGUIEventContext& context) const
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->PostListenerMessage(CGUIListenerMessage(event, parameters), context);
}

// --- Display mode, trade button, sale, camera, hit points ----------------------------------

int32 CShipmenuListener::OnSetShipDisplayMode(int32 mode, const CGUIEventContext&)
{
    // A repeated mode stops here, so the frame template is not applied again on each event.
    if (mode == m_DisplayMode)
        return 1;
    m_DisplayMode = mode;
    // Mode 1 alone gives the warehouse look; every other value gives the default frame and box
    // order.
    const bool fromWarehouse = mode == 1;
    if (CGUIWndLabel* status = m_ShipStatusPanel.Get())
        status->SetVisible(!fromWarehouse);
    if (CGUIWndFrame* frame = m_ObjectmenuShip.Get())
        frame->ApplyTemplateByName(fromWarehouse ? "SHIP_LOAD_FRAME_FROMWAREHOUSE" : "SHIP_DEFAULT_FRAME");
    if (CGUIWndBoxLayout* box = m_ShipGlobalBox.Get())
        box->SetTopToBottom(fromWarehouse);
    return 1;
}

int32 CShipmenuListener::OnPressTradeButton(const CGUIEventContext&)
{
    // The active trade panel answers.
    if (CGUICore* core = CGUICore::GetInstance())
        core->PostListenerMessage(CGUIListenerMessage(TradeOpen() ? "END_TRADE" : "TRADE_BUTTON_CLICKED", ""));
    return 1;
}

int32 CShipmenuListener::OnSellShip(const CGUIEventContext&)
{
    CHandle* ship = FirstSelected();
    // Only a ship of the local player can be offered, and it needs a trade partner that still
    // exists, because the partner's player goes into the command.
    if (!ship || ship->m_PlayerID != LocalPlayer() || !PropertyOfShip(ship))
        return 1;
    CHandle* partner = Object(PropertyOfShip(ship)->GetFirstTradePartner());
    if (!partner)
        return 1;
    // The offer goes through the lock-step path: the world manager builds the
    // accept and decline commands and the price at the tick, the same on
    // every machine.
    Post({0x7000001c, kSellShipAction, partner->m_PlayerID, ship->m_PlayerID, ship->m_ID});
    return 1;
}

// Button 1 with a warehouse at the head of the selection jumps to the shown ship, and another
// button with a ship there jumps to that ship's first trade partner. Other combinations, such as
// button 1 with a ship, centre on the selection.
int32 CShipmenuListener::OnDoubleClickTradeObjectButton(int32 which, const CGUIEventContext&)
{
    if (!m_Engine)
        return 1;
    CHandle* first = FirstSelected();
    int32 target = -1;
    if (which == 1 && first && first->IsWarehouse())
        target = m_ShownShipHID;
    else if (which != 1 && first && PropertyOfShip(first))
        target = PropertyOfShip(first)->GetFirstTradePartner();
    else {
        m_Engine->SetCameraTargetToSelection();
        return 1;
    }
    // If the target is gone the camera stays where it is; there is no fallback to the selection
    // here.
    if (Object(target))
        m_Engine->SetCameraTargetToObject(target);
    return 1;
}

// Pausing a route is the action buttons' work.
int32 CShipmenuListener::OnTradeRouteTogglePause(const CGUIEventContext&) { return 1; }

int32 CShipmenuListener::OnUpdateHitpointBar(const CZQString& barName, const CZQString& tipName,
                                             const CGUIEventContext&)
{
    CGUIListenerHelper::SelectionIterator it;
    CHandle* object = CGUIListenerHelper::GetInstance().GetSelectedObject(it);
    if (!object)
        return 1;
    CGUIWndProgressBar* bar = GetGUIElementMap().GetElementOrDummy<CGUIWndProgressBar>(barName);
    CGUIWndLabel* tip = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(tipName);
    if (!bar)
        return 1;
    // Dropped before the maximum is examined, because the background depends on its sign: positive
    // takes the normal bar, negative the gold one with its own tool-tip, and zero hides the bar.
    bar->ReleaseBackground();
    const int32 maximum = object->GetMaxHitpoints();
    const int32 current = object->GetHitpoints();
    if (maximum >= 1) {
        bar->SetBackground(kHealthBar);
        if (tip)
            tip->SetToolTip(kHitpointText, 0, nullptr);
        // The product is formed in 64 bits because a 32-bit one would overflow above 21474836
        // hitpoints. The division rounds down: 150 of 400 gives 37, and 1 of 200 gives 0, which
        // hides the bar.
        const int32 percent = static_cast<int32>(static_cast<int64>(current) * 100 / maximum);
        bar->SetVisible(percent >= 1);
        if (percent >= 1)
            bar->SetValue(percent);
    } else if (maximum < 0) {
        bar->SetBackground(kGoldHealthBar);
        if (tip)
            tip->SetToolTip(kNoHitpointText, 0, nullptr);
    } else {
        bar->SetVisible(false);
    }
    return 1;
}
