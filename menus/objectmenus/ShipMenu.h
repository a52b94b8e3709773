#pragma once
// The ship menu: the object menu of one selected ship of the local player,
// also the ship side of an own warehouse's loading view. It shows the name,
// hit points, up to six cargo holds, two item sockets, twelve action buttons
// and the object buttons, and moves goods only by posting game commands.
// One listener per level, entry 6 of the in-game listener set.

#include "engine/base/ZQString.h"
#include "gui/managers/DragAndDropManager.h"
#include "menus/objectmenus/ShipMenuBases.h"
#include "platform/PlatformTypes.h"

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

class CALInfluence;
class CBaseObject;
class CGameEngine;
class CHandle;
class CPropertyShip;
class CPropertyTransport;
class CWorldManager;

class CShipmenuListener : public ObjectmenuShipBase, public CDragAndDropManager::IDropListener
{
public:
    // The influence layer of an item's effect radius.
    static constexpr int32 kItemRadiusLayer = 15;
    // The text GUID of the safety question every transfer message carries.
    static constexpr int32 kTransferQuestion = 152522;
    static constexpr int32 kHoldRows = 6;
    static constexpr int32 kSockets = 2;

    explicit CShipmenuListener(CGameEngine* engine);
    ~CShipmenuListener() override;

#define QUOR_SHIP_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_SHIP_MENU_EVENTS(QUOR_SHIP_OVERRIDE)
#undef QUOR_SHIP_OVERRIDE

    // The drop listener: a drag over or a drop of a hold, item or
    // warehouse ware button (ShipMenuDragDrop.cpp). 0 when the drop was taken.
    int32 OnDrop(CGUIWndButton* button, const POINT& point) override;
    void OnDragOver(CGUIWndButton* button, const POINT& point) override;
    // Once a frame: a drag that ended without a drop (its button went away)
    // leaves no highlight behind.
    void Update() override;

    // The codes of a dragged item or hold over an object in the ship's reach.
    struct SReachCodes
    {
        int32 m_ThirdParty;
        int32 m_Foreign;
        int32 m_Own;
        int32 m_ThirdList;
    };
    // The situation of a drag at the point (0 nothing, 1 to 13).
    int32 ClassifyDrop(CGUIWndButton* button, const POINT& point);
    // The situation, and its action: in check mode the allowed flag only,
    // else the command or message of the drop.
    int32 EvaluateDrop(bool check, CGUIWndButton* button, const POINT& point, bool& allowed);
    // Whether a template is one of the ship side's or the warehouse side's dragged buttons.
    static void ClassifyDragTemplate(int32 templateIndex, bool& shipSide, bool& warehouseSide);
    // Shows or takes off the drop targets' highlights in the world and the transfer radius.
    void UpdateDropHighlights(bool show, bool shipSide);

    // The trade view for a partner (0: the partner the ship lies at).
    void ShowTradeCards(int32 partnerHID);
    // Back to the hold view; an own warehouse goes back to its own menu.
    void ShowCargoHoldCards();
    // The action buttons and the mode line (hold view only).
    void UpdateActionButtons();
    // Hides both sockets' confirm and cancel buttons and the effect radius.
    void CancelItemConfirmation();
    // The name the event hook uses on every mouse-button release.
    void CloseItemPopup() { CancelItemConfirmation(); }

    // The bar's value for n of a capacity: max * n / capacity truncated; 0
    // for a capacity of 0 or less (a transport may have none).
    static int32 HoldBarValue(int32 maximum, int32 amount, int32 capacity);
    // A name cut to what the rename command's receiver holds (127 UTF-16
    // code units), never between the two halves of a surrogate pair.
    static CZQStringW CutShipName(const CZQStringW& name);
    // A numbered variant of a name that fits the receiver: the number stays,
    // the text before it is shortened.
    static CZQStringW FitShipName(const CZQStringW& variant);

    int32 m_ItemRadiusGUID = 0;
    int32 m_ItemRadiusAreaID = 0;
    int64 m_ItemRadius = 0;
    std::set<int32> m_HighlightedObjects;
    int32 m_TransferRadiusAreaID = -1;
    int32 m_NameEditHID = 0;
    int32 m_NameFieldHID = 0;
    int32 m_ShownShipHID = -1;
    int32 m_LinkedShipHID = -1;
    int32 m_HighlightedPartnerHID = -1;
    int32 m_DisplayMode = 0;
    bool m_LoadPending = false;
    int32 m_DropTargetHID = -1;
    int32 m_DropTargetSlot = -1;

private:
    void UpdateCargoHolds(const GUIPointerArray<CGUIWndLabel>& panels, const GUIPointerArray<CGUIWndLabel>& amounts,
                          const GUIPointerArray<CGUIWndProgressBar>& bars,
                          const GUIPointerArray<CGUIWndButton>& buttons);
    void ShowItemConfirmButtons(int32 slot);
    void SetItemRadius(int32 item);
    void HideItemRadius();
    void RemoveItemRadiusArea();
    void UpdateItemRadius();
    void CommitShipName();
    // The single-ship part of ACTIVATE_MOVEMODE for one ship.
    void RunShipAction(int32 action, CHandle* ship);
    // The confirmation question for removing the item of a socket: true
    // while it is open (the handler stops), false to act now.
    bool AsksToRemove(CHandle* object, int32 itemSlot, const CGUIEventContext& context);

    CWorldManager* World() const;
    // The render side's influence areas, null without them.
    CALInfluence* Influence() const;
    int32 LocalPlayer() const;
    // The object of the HID, null for a missing one or one being destroyed.
    CHandle* Object(int32 hid) const;
    // The head of the selection list, null when it is empty.
    CHandle* FirstSelected() const;
    // The helper's selected object, replaced by the game engine's context object when set.
    CHandle* ShownObject() const;
    bool TradeOpen() const;
    bool ShowsHoldView() const;
    void Post(const std::vector<int32>& command) const;
    void PostMessage(const char* event, const char* parameters, const CGUIEventContext& context) const;

    // One model's drop-target highlight on or off; nothing without a mesh.
    void SetDropHighlight(int32 hid, bool on) const;
    // The hold, item button or socket index (0 to 5) of the dragged button's
    // name in the families; -1 without a match. family tells which matched.
    static int32 DraggedIndex(const CZQString& name, std::initializer_list<const GUIPointerArray<CGUIWndButton>*> families,
                              int32* family = nullptr);
    // A message of this menu's own events handed to its router at once.
    void RouteOwn(const char* event, const std::string& parameters, CGUIWndButton* sender);
    int32 HoverHID() const;
    // The code of a drag over the hovered object in the ship's reach lists
    // (0 when it is none of them); sets the drop target.
    int32 ClassifyReach(CPropertyShip* ship, CHandle* hovered, const SReachCodes& codes);

    CGameEngine* m_Engine;
};

// The ship menu of the engine's listener set, or null.
CShipmenuListener* GetShipMenu(const CGameEngine* engine);
