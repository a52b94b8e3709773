#pragma once
// The active trade panel (menu 0x1f): trades goods and items between a ship
// of the local player and a partner's warehouse. A direct trade moves one
// ware at once by a trade command; an active trade copies the ship's cargo
// and the partner's offers into the game engine's trade record, where the
// player arranges sell and buy lanes locally, and accepting the partner's
// trade message runs the whole arrangement as one trade command. One
// listener per level, entry 3 of the in-game listener set.

#include "gui/core/MenuNumbers.h"
#include "gui/managers/DragAndDropManager.h"
#include "menus/objectmenus/ActiveTradeNames.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CActiveTransaction;
class CGameEngine;
class CHandle;
class CPlayer;
class CThirdMessageList;
class CWarehouse;
class CWorldManager;
struct TradeEntry;
class CThirdPartyProductActivation;
struct ProfileTradeProduct;

class ActiveTradeBase : public CMenuBinding
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kActiveTrade);
    static constexpr int32 kEventCount = 0 QUOR_ACTIVE_TRADE_EVENTS(QUOR_OM_COUNT_EVENT);

    ActiveTradeBase() : CMenuBinding(kMenuID) {}
    // Stores the message; -1 for an id outside the menu's events, else the handler's result.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    QUOR_ACTIVE_TRADE_EVENTS(QUOR_OM_HANDLER)
};

class CActiveTradeListener : public ActiveTradeBase, public CDragAndDropManager::IDropListener
{
public:
    static constexpr int32 kFirstTradeLevel = 7;
    static constexpr int32 kTransferQuestion = 152522;
    // Item type that never leaves a ship by trade.
    static constexpr int32 kUntradableItemType = 27;

    CActiveTradeListener(CGameEngine* engine, CActiveTransaction& transaction);
    ~CActiveTradeListener() override;

#define QUOR_ACTIVE_TRADE_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_ACTIVE_TRADE_EVENTS(QUOR_ACTIVE_TRADE_OVERRIDE)
#undef QUOR_ACTIVE_TRADE_OVERRIDE

    // The drop interface: 0 when the drop was taken.
    int32 OnDrop(CGUIWndButton* button, const POINT& point) override;
    void OnDragOver(CGUIWndButton* button, const POINT& point) override;

    // Drop target kinds.
    enum EDropTarget : int32 {
        kDropNone = 0,
        kDropNeutralBase = 1,
        kDropComputerWarehouse = 2,
        kDropShipCargo = 3,
        kDropLanes = 4,
        kDropNeutralBuilding = 5,
        kDropOtherHold = 6,
    };
    int32 FindDropTarget(const CGUIWndButton* button, const POINT& point);

    // The level's entry of the ware (a ware index), null when the level does not list it.
    static const ProfileTradeProduct* FindLevelWare(const CThirdPartyProductActivation& level, int32 ware);
    // The item places a third party shows per level (its honour trade table's entries).
    static int32 ItemPlaces(const CPlayer* owner);
    // A bar's percentage of a capacity; 0 for a capacity of 0 or less.
    static int32 BarValue(int32 amount, int32 capacity);

    int32 m_TradeLevel = kFirstTradeLevel;
    CActiveTransaction& m_Transaction;
    int32 m_TradeShipHID = -1;
    CWarehouse* m_PartnerWarehouse = nullptr;
    CWarehouse* m_OwnWarehouse = nullptr;
    int32 m_LastShipHID = -1;
    int32 m_TradeMessageID = -1;
    bool m_KeepPanelOnEnd = false;
    bool m_OpenedFromShip = true;
    int32 m_PartnerOwner = -1;
    int32 m_TraderOwner = -1;
    bool m_ReopenPending = false;
    bool m_SelectedIsShip = false;
    int32 m_DropSlot = -1;

private:
    // --- Lifecycle (ActiveTrade.cpp) ---
    void InitialiseFrom(CHandle* given);
    void CloseTrade(bool refreshMenus, int32 linkState);
    void MoveIntoMarketplace(int32 index, const CGUIEventContext& context);
    void MoveOutOfMarketplace(int32 lane);
    bool IsShipSide() const;
    bool IsLevelOpen(bool items) const;
    void PostPlayerAction(int32 action, int32 from, int32 to, int32 extra) const;

    // --- Set-up and costs (ActiveTradeSetup.cpp) ---
    void FillShipSide();
    void FillPartnerSide();
    void FillOwnSide();
    void EnterPrice(int32 ware, bool mode);
    void UpdateCosts();

    // --- Display (ActiveTradeDisplay.cpp) ---
    void Highlight(const CGUIWnd* button) const;

    // --- Shared look-ups ---
    CWorldManager* World() const;
    CThirdMessageList* Messages() const;
    int32 LocalPlayer() const;
    CHandle* Object(int32 hid) const;
    CHandle* FirstSelected() const;
    // The selection, replaced by the game engine's context object when set.
    CHandle* ShownObject() const;
    // The object the menus act on (GetListenerTargetObject).
    CHandle* Target() const;
    bool TradeOpen() const;
    int32 PlayerType(int32 player) const;
    // The ware is on the list of player owner's wares blocked for partner.
    bool IsBlocked(int32 owner, int32 partner, int32 ware) const;
    void Post(const std::vector<int32>& command) const;
    void PostMessage(const char* event, const char* parameters, const CGUIEventContext& context) const;
    void SetContextObject(int32 hid) const;
    void StartTradeLink(int32 from, int32 to, BYTE flag1, BYTE flag2) const;

    CGameEngine* m_Engine;
};

// The active trade panel of the engine's listener set, or null.
CActiveTradeListener* GetActiveTradePanel(const CGameEngine* engine);
