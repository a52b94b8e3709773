/*
 * Supplies the functions that build the in-game menus and the typed look-ups that find them again.
 * InstallInGameCreators registers one creator for each listener slot; the set keeps the results as
 * CGUIListener pointers, and the look-ups cast an entry back to its class. Creator and look-up are
 * tied only by the slot constant and the casts, which nothing checks at run time, so a change to
 * one side needs the same change on the other. Without an engine or a listener set the look-ups
 * give null.
 */
#include "menus/InGameListeners.h"
#include "menus/MiniMapWrapper.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include "Game/ActionButtonBook.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/IngameListenerSet.h"
#include "menus/hud/ActionBar.h"
#include "menus/hud/Buildmenu.h"
#include "menus/hud/EventHook.h"
#include "menus/hud/FullscreenDialogsMenu.h"
#include "menus/hud/Infobar.h"
#include "menus/hud/Newsmenu.h"
#include "menus/hud/Questmenu.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/RightClickFrame.h"
#include "menus/hud/SaveDialog.h"
#include "menus/hud/SetWindowListener.h"
#include "menus/objectmenus/ActiveTrade.h"
#include "menus/objectmenus/CSPWarehouseMenu.h"
#include "menus/objectmenus/ManufactoryMenu.h"
#include "menus/objectmenus/MarineBuildingMenu.h"
#include "menus/objectmenus/MenuButtons.h"
#include "menus/objectmenus/MilitaryBuildingMenu.h"
#include "menus/objectmenus/NeutralBaseMenu.h"
#include "menus/info/DiplomacyMenu.h"
#include "menus/info/GlobalInfoDetail.h"
#include "menus/info/HousePortraitMenu.h"
#include "menus/info/CultureMenu.h"
#include "menus/info/MarketplaceMenu.h"
#include "menus/info/MultiselectionMenu.h"
#include "menus/info/InfobarIslandInfo.h"
#include "menus/info/PublicResourceMenu.h"
#include "menus/info/ObjectList.h"
#include "menus/objectmenus/NeutralBuildingMenu.h"
#include "menus/objectmenus/ShipMenu.h"
#include "menus/objectmenus/TransferPopup.h"
#include "menus/objectmenus/ObjectMenu.h"
#include "menus/objectmenus/WarehouseMenu.h"

namespace
{

// Registered with the engine class and not with the listener set, hence its own signature with the
// dispatcher and its concrete return type.
CQuorToolBar* CreateToolBar(CGameEngine* engine, CDispatcher* dispatcher)
{
    return new CQuorToolBar(engine, dispatcher);
}

// The callback in CreateFullscreenDialogsMenu casts this slot's entry back to CSetWindowListener,
// so the class made here and that cast must change together.
CGUIListener* CreateSetWindowListener(CGameEngine* engine) { return new CSetWindowListener(engine); }

CGUIListener* CreateInfobar(CGameEngine* engine) { return new CInfobarListener(engine); }

CGUIListener* CreateActionBar(CGameEngine* engine) { return new CActionBarListener(engine); }

// The level start hands the build menu its blink sequence right after
// making it.
CGUIListener* CreateBuildmenu(CGameEngine* engine)
{
    CBuildmenuListener* menu = new CBuildmenuListener(engine);
    // Set while the pointer still has the menu's own type; the caller receives only a
    // CGUIListener.
    menu->SetBlinkSequence(CBuildmenuListener::kBlinkSequence);
    return menu;
}

// The set holds the warehouse menu by its menu's base.
CGUIListener* CreateNewsMenu(CGameEngine* engine) { return new CNewsMenuListener(engine); }

CGUIListener* CreateQuestLog(CGameEngine* engine) { return new CQuestLogListener(engine); }

CGUIListener* CreateWarehouseMenuListener(CGameEngine* engine)
{
    // The cast chooses the base through which the object becomes a CGUIListener, and with it the
    // address that the set stores. GetWarehouseMenuListener has to come back through the same
    // base, or the pointer it returns could be wrong.
    return static_cast<ObjectmenuWarehouseBase*>(new CWarehousemenuListener(engine));
}

// The set holds the ship menu and the popup by their menus' bases.
CGUIListener* CreateShipMenuListener(CGameEngine* engine)
{
    // GetShipMenuListener hands this entry out as a plain CGUIListener, so a caller that wants the
    // concrete class must first step down to ObjectmenuShipBase.
    return static_cast<ObjectmenuShipBase*>(new CShipmenuListener(engine));
}

CGUIListener* CreateTransferPopupListener(CGameEngine* engine)
{
    // The same rule holds for this slot: whoever casts the entry down has to pass through
    // PopupTransferAmountBase.
    return static_cast<PopupTransferAmountBase*>(new CTransferPopupListener(engine));
}

// The set holds the object-menu listener by its house menu's base.
CGUIListener* CreateObjectMenuListener(CGameEngine* engine)
{
    // GetObjectMenuListener reverses this cast through ObjectmenuHouseBase.
    return static_cast<ObjectmenuHouseBase*>(new CObjectMenuListener(engine));
}

// The panel works on the engine's one trade record; the set holds it by its menu's base.
CGUIListener* CreateActiveTradeListener(CGameEngine* engine)
{
    // The listener takes the record by reference, so without an engine or a record no panel can be
    // made and the result is null. The other creators in this namespace always return an object.
    CActiveTransaction* transaction = engine ? engine->GetActiveTransaction() : nullptr;
    return transaction ? static_cast<ActiveTradeBase*>(new CActiveTradeListener(engine, *transaction)) : nullptr;
}

// The set holds the computer player's warehouse menu by its menu's base.
CGUIListener* CreateCSPWarehouseListener(CGameEngine* engine)
{
    // GetCSPWarehouseListener goes back through the same menu base.
    return static_cast<ObjectmenuCspWarehouseBase*>(new CCSPWarehouseListener(engine));
}

// This class converts to CGUIListener directly, so GetNeutralBaseListener needs only one cast; the
// neutral building menu further down takes the way through its menu's base.
CGUIListener* CreateNeutralBaseListener(CGameEngine* engine) { return new CNeutralBaseListener(engine); }

// A new level starts without a recent tax command.
CGUIListener* CreateGlobalInfoDetailListener(CGameEngine* engine) { return new CGlobalInfoDetailListener(engine); }

CGUIListener* CreateHousePortraitListener(CGameEngine* engine)
{
    // The time belongs to the class and not to an object, so a value left by an earlier listener
    // would outlive it. It is reset before the new listener is built.
    CObjectmenuHousePortraitListener::ResetTaxCommandTime();
    return new CObjectmenuHousePortraitListener(engine);
}

CGUIListener* CreateMarketplaceListener(CGameEngine* engine) { return new CMarketplaceMenuListener(engine); }
CGUIListener* CreateCultureMenuListener(CGameEngine* engine) { return new CCultureMenuListener(engine); }

CGUIListener* CreateMultiselectionListener(CGameEngine* engine) { return new CMultiselectionMenuListener(engine); }
// The island information bar and the public and resource object menus.
CGUIListener* CreateInfobarIslandInfoListener(CGameEngine* engine) { return new CInfobarIslandInfoListener(engine); }
CGUIListener* CreateObjectMenuPublicListener(CGameEngine* engine) { return new CObjectMenuPublicListener(engine); }
CGUIListener* CreateObjectmenuResourceListener(CGameEngine* engine) { return new CObjectmenuResourceListener(engine); }

// The set holds the neutral building menu by its menu's base.
CGUIListener* CreateNeutralBuildingListener(CGameEngine* engine)
{
    // GetNeutralBuildingListener must name this base again on the way down.
    return static_cast<ObjectmenuNeutralBuildingBase*>(new CNeutralBuildingListener(engine));
}

// The set holds the diplomacy menu by its menu's base.
CGUIListener* CreateDiplomacyMenuListener(CGameEngine* engine)
{
    // Code that casts this entry down has to go through DiplomacymenuBase first.
    return static_cast<DiplomacymenuBase*>(new CDiplomacyMenuListener(engine));
}

CGUIListener* CreateManufactoryListener(CGameEngine* engine) { return new CManufactoryListener(engine); }

CGUIListener* CreateMarineBuildingListener(CGameEngine* engine) { return new CMarineBuildingListener(engine); }

CGUIListener* CreateMenuButtonsListener(CGameEngine* engine) { return new CMenuButtonsListener(engine); }

CGUIListener* CreateMilitaryBuildingListener(CGameEngine* engine) { return new CMilitaryBuildingListener(engine); }

CGUIListener* CreateObjectListListener(CGameEngine* engine) { return new CObjectListMenuListener(engine); }
CGUIListener* CreateActionButtonBook(CGameEngine* engine) { return new CActionButtonBookListener(engine); }

// A new game starts with no instant pick-up behind it.
CGUIListener* CreateRightClickFrame(CGameEngine* engine)
{
    // The pick-up record is kept outside the listener, so making a new listener would not clear it
    // by itself.
    ContextActions::ResetInstantPickups();
    return new CRightClickFrameListener(engine);
}

// The common step of the look-ups: null without an engine or a listener set, else what the set
// holds at the index, which can be null too. The result carries no concrete type; the caller
// supplies it from its knowledge of the slot's creator.
CGUIListener* Entry(const CGameEngine* engine, int32 index)
{
    const CInGameListenerSet* set = engine ? engine->GetListenerSet() : nullptr;
    return set ? set->Get(index) : nullptr;
}

// The creator signature demands the engine parameter, though this listener is built without it.
CGUIListener* CreateSaveMessageListener(CGameEngine*) { return new CSaveMessageListener(); }

// The bar reads the placement mode only while the set holds a build menu.
CGUIListener* CreateFullscreenDialogsMenu(CGameEngine* engine)
{
    // The listener receives a function instead of a pointer, so both slots are looked up at each
    // call. Neither the build menu nor the set window listener has to exist when this menu is
    // made, and a later change of the entries is seen. The engine pointer is captured by value and
    // must stay valid as long as the function can be called.
    return new CFullscreenDialogsMenuListener([engine]() -> CSetWindowListener* {
        if (GetBuildmenuListener(engine) == nullptr)
            return nullptr;
        // One cast is enough because CreateSetWindowListener converts its object directly. An
        // empty slot gives null here as well, so the reader must expect null from both returns.
        return static_cast<CSetWindowListener*>(Entry(engine, CInGameListenerSet::kSetWindowListener));
    });
}

// Returned by its interface; GetEventHook relies on the object being a CEventHook when it casts
// back.
CEventHookInterface* CreateEventHook(CGameEngine* engine) { return new CEventHook(engine); }

} // namespace

// Only function addresses are handed over here; no menu is built and no engine is needed. It has
// to run before the menus are made, since they are built by these functions.
void InstallInGameCreators()
{
    // The tool bar and the two map wrappers are registered with their own classes; they have no
    // slot in the listener set.
    CGameEngine::SetToolBarCreator(&CreateToolBar);
    CMiniMapWrapper::SetCreator(&CreateMiniMapWrapper);
    CStrategyMapWrapper::SetCreator(&CreateStrategyMapWrapper);
    // Each call pairs one slot constant with one creator, and no constant appears twice. A new
    // slot with a typed look-up needs three things that agree: the creator, its line here and the
    // cast in the look-up.
    CInGameListenerSet::SetCreator(CInGameListenerSet::kInfobar, &CreateInfobar);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kBuildmenuListener, &CreateBuildmenu);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kTransferPopupListener, &CreateTransferPopupListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kShipMenuListener, &CreateShipMenuListener);
    // The one creator registered here for a listener slot that can return null, namely when the
    // engine has no trade record.
    CInGameListenerSet::SetCreator(CInGameListenerSet::kActiveTradeListener, &CreateActiveTradeListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kWarehouseMenuListener, &CreateWarehouseMenuListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kCSPWarehouseListener, &CreateCSPWarehouseListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kNeutralBaseListener, &CreateNeutralBaseListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kHousePortraitListener, &CreateHousePortraitListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kMarketplaceListener, &CreateMarketplaceListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kCultureMenuListener, &CreateCultureMenuListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kMultiselectionListener, &CreateMultiselectionListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kInfobarIslandInfoListener, &CreateInfobarIslandInfoListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kObjectMenuPublicListener, &CreateObjectMenuPublicListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kObjectmenuResourceListener, &CreateObjectmenuResourceListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kGlobalInfoDetailListener, &CreateGlobalInfoDetailListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kNeutralBuildingListener, &CreateNeutralBuildingListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kObjectMenuListener, &CreateObjectMenuListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kSetWindowListener, &CreateSetWindowListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kActionBarListener, &CreateActionBar);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kActionButtonBook, &CreateActionButtonBook);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kObjectListListener, &CreateObjectListListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kQuestLogListener, &CreateQuestLog);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kRightClickFrameListener, &CreateRightClickFrame);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kNewsMenuListener, &CreateNewsMenu);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kManufactoryListener, &CreateManufactoryListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kMarineBuildingListener, &CreateMarineBuildingListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kMenuButtonsListener, &CreateMenuButtonsListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kMilitaryBuildingListener, &CreateMilitaryBuildingListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kSaveMessageListener, &CreateSaveMessageListener);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kFullscreenDialogsMenuListener, &CreateFullscreenDialogsMenu);
    CInGameListenerSet::SetCreator(CInGameListenerSet::kDiplomacyMenuListener, &CreateDiplomacyMenuListener);
    // The hook is not a CGUIListener entry, so it has a setter of its own and no slot index.
    CInGameListenerSet::SetEventHookCreator(&CreateEventHook);
}

CSaveMessageListener* GetSaveMessageListener(const CGameEngine* engine)
{
    // A static_cast keeps null as null but does not check the type: it holds only because
    // CreateSaveMessageListener fills this slot. The other one-step casts below depend on their
    // creators in the same way.
    return static_cast<CSaveMessageListener*>(Entry(engine, CInGameListenerSet::kSaveMessageListener));
}

CFullscreenDialogsMenuListener* GetFullscreenDialogsMenuListener(const CGameEngine* engine)
{
    return static_cast<CFullscreenDialogsMenuListener*>(
        Entry(engine, CInGameListenerSet::kFullscreenDialogsMenuListener));
}

CEventHook* GetEventHook(const CGameEngine* engine)
{
    // The hook is kept apart from the indexed entries, so Entry cannot fetch it and the null tests
    // are repeated here.
    const CInGameListenerSet* set = engine ? engine->GetListenerSet() : nullptr;
    return set ? static_cast<CEventHook*>(set->GetEventHook()) : nullptr;
}

CManufactoryListener* GetManufactoryListener(const CGameEngine* engine)
{
    return static_cast<CManufactoryListener*>(Entry(engine, CInGameListenerSet::kManufactoryListener));
}

// Also serves as a test for whether the set holds a build menu: the full-screen dialogs menu's
// callback returns null when this does.
CBuildmenuListener* GetBuildmenuListener(const CGameEngine* engine)
{
    return static_cast<CBuildmenuListener*>(Entry(engine, CInGameListenerSet::kBuildmenuListener));
}

CWarehousemenuListener* GetWarehouseMenuListener(const CGameEngine* engine)
{
    CGUIListener* entry = Entry(engine, CInGameListenerSet::kWarehouseMenuListener);
    // Goes down in two steps, the reverse of CreateWarehouseMenuListener: first to the menu's
    // base, then to the listener. The first step fixes which base the stored pointer belongs to.
    return entry ? static_cast<CWarehousemenuListener*>(static_cast<ObjectmenuWarehouseBase*>(entry)) : nullptr;
}

CObjectMenuListener* GetObjectMenuListener(const CGameEngine* engine)
{
    CGUIListener* entry = Entry(engine, CInGameListenerSet::kObjectMenuListener);
    // Two steps through ObjectmenuHouseBase, matching the cast in CreateObjectMenuListener.
    return entry ? static_cast<CObjectMenuListener*>(static_cast<ObjectmenuHouseBase*>(entry)) : nullptr;
}

CActionButtonBookListener* GetActionButtonBookListener(const CGameEngine* engine)
{
    return static_cast<CActionButtonBookListener*>(Entry(engine, CInGameListenerSet::kActionButtonBook));
}

// Gives the entry without a cast, so the caller sees only the CGUIListener interface. The stored
// pointer came from ObjectmenuShipBase.
CGUIListener* GetShipMenuListener(const CGameEngine* engine)
{
    return Entry(engine, CInGameListenerSet::kShipMenuListener);
}

// Can be null even with a complete set, because the creator makes no panel without a trade record.
// The stored pointer came from ActiveTradeBase.
CGUIListener* GetActiveTradeListener(const CGameEngine* engine)
{
    return Entry(engine, CInGameListenerSet::kActiveTradeListener);
}

CCSPWarehouseListener* GetCSPWarehouseListener(const CGameEngine* engine)
{
    CGUIListener* entry = Entry(engine, CInGameListenerSet::kCSPWarehouseListener);
    // Mirrors CreateCSPWarehouseListener; the middle type must stay the base named there.
    return entry ? static_cast<CCSPWarehouseListener*>(static_cast<ObjectmenuCspWarehouseBase*>(entry)) : nullptr;
}

CNeutralBaseListener* GetNeutralBaseListener(const CGameEngine* engine)
{
    return static_cast<CNeutralBaseListener*>(Entry(engine, CInGameListenerSet::kNeutralBaseListener));
}

CNeutralBuildingListener* GetNeutralBuildingListener(const CGameEngine* engine)
{
    CGUIListener* entry = Entry(engine, CInGameListenerSet::kNeutralBuildingListener);
    // Mirrors CreateNeutralBuildingListener, with ObjectmenuNeutralBuildingBase as the middle
    // type.
    return entry ? static_cast<CNeutralBuildingListener*>(static_cast<ObjectmenuNeutralBuildingBase*>(entry)) : nullptr;
}

CNewsMenuListener* GetNewsMenuListener(const CGameEngine* engine)
{
    return static_cast<CNewsMenuListener*>(Entry(engine, CInGameListenerSet::kNewsMenuListener));
}

CQuestLogListener* GetQuestLogListener(const CGameEngine* engine)
{
    return static_cast<CQuestLogListener*>(Entry(engine, CInGameListenerSet::kQuestLogListener));
}

// One cast suffices, as CreateMilitaryBuildingListener returns its object without naming a menu
// base; null means no engine, no set or an empty slot.
CMilitaryBuildingListener* GetMilitaryBuildingListener(const CGameEngine* engine)
{
    return static_cast<CMilitaryBuildingListener*>(Entry(engine, CInGameListenerSet::kMilitaryBuildingListener));
}
