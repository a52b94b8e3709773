#pragma once
// The controller of the in-game screen: it owns the invisible world window
// over the game view with the placement windows in it, turns the world
// window's notifications into selections, chooses the object menu of the
// selection, hides and shows the HUD for the pause and for scripted
// sequences, and shows the build costs through game commands, so that the
// display is the same on every machine.
//
// The game library does not link the menus: the game engine makes the tool
// bar through the creator the program installs
// (CGameEngine::SetToolBarCreator), and every member the game side calls is
// virtual or inline.

#include "gui/core/GUIListener.h"
#include "Game/Island/BuildCosts.h"
#include "platform/PlatformTypes.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CBaseObject;
class CDispatcher;
class CGameEngine;
class CGUIWnd;
class CGUIWndIngameMenu;
class CGUIWndSetBuilding;
class CGUIWndSetStreet;
class CGUIWndPipette;
class CGUIWndSetTarget;
class CGUIOrder;
class CHandle;
class CWorldManager;
class CFixedVector3;
struct COrderDefinition;

// The tool bar's current order; the GUI order reads it.
struct COrderRequest
{
    // Bit 0 object target, bit 1 position target, bit 2 the pointer below
    // replaces the world window's, bit 3 a right click supplies the
    // position, bit 6 a right click issues the order at once.
    int32 m_HitKind = 0;
    int32 m_TargetHID = 0;
    int32 m_Pointer = 0;
    int32 m_OrderType = -1;
    int64 m_TargetX = 0;
    int64 m_TargetY = 0;
    const COrderDefinition* m_Definition = nullptr;
    int32 m_HighlightGUID = 0;
    int32 m_ExtraValue = 0;
};

struct SOrderHit;
// The hit of an order definition becomes the request's hit kind, target,
// order type, pointer and definition.
void CopyOrderHit(const SOrderHit& hit, COrderRequest& order);

// The cost record of the placement input: the GUIDs to build with their
// counts and an object whose costs are credited.
struct SBuildCostInput
{
    int32 m_Player = -1;
    std::vector<std::pair<int32, int32>> m_Counts;
    const CBaseObject* m_Credited = nullptr;
};

// The object menu for a selection: the windows shown in order, a card of a
// card layout, and whether the warehouse menu hears its display mode first.
struct SObjectMenuChoice
{
    std::vector<const char*> m_Menus;
    const char* m_CardLayout = nullptr;
    const char* m_Card = nullptr;
    bool m_PostWarehouseMode = false;
};

class CQuorToolBar : public CGUIListener
{
public:
    CQuorToolBar(CGameEngine* engine, CDispatcher* dispatcher);
    ~CQuorToolBar() override;

    // 0 when taken, -1 for a notification that is not the tool bar's.
    int32 OnNotification(const int32* block) override;

    // --- What the game side calls (virtual: the game library does not link
    // the menus) ---------------------------------------------------------------
    virtual void RefreshObjectMenus();
    virtual void RequestRefresh(int32 bits);
    virtual void ApplyPendingRefresh();
    virtual void ResetHUD();
    virtual bool IsFullscreenMenuOpen() const;
    virtual void CloseOpenPanels();
    virtual void HideContextMenu();
    virtual void HideMainButtons();
    virtual void SetHUDMode(int32 mode);
    virtual void SetHUDEnabled(bool on);
    virtual void SetPaused(bool paused);
    virtual bool ShowBuildCosts(int32 islandId, const SBuildCostInput& costs);
    virtual void HideBuildCosts();
    // The world manager's clear of the selection; keepMenu 0 also resets the
    // selection state (refresh bit 4, last order position, target fields).
    virtual void OnSelectionCleared(bool keepMenu);
    // The last move order's target and time are forgotten.
    virtual void ResetLastOrder();
    virtual void SetLeftClickOrders(bool on) { m_LeftClickOrders = on; }
    virtual bool GetLeftClickOrders() const { return m_LeftClickOrders; }
    // The placement windows: null before construction ends.
    virtual CGUIWndSetBuilding* GetSetBuildingWnd() const { return m_pSetBuilding; }
    virtual CGUIWndSetStreet* GetSetStreetWnd() const { return m_pSetStreet; }
    virtual CGUIWndPipette* GetPipetteWnd() const { return m_pPipette; }
    virtual CGUIWnd* GetWorldWindow() const;

    // --- Selection -------------------------------------------------------------
    // True when it selected something; nothing while paused.
    bool SelectAt(const int32 rect[4], bool doubleClick, bool release);
    void FinishRectSelection(const int32 rect[4], bool doubleClick);
    void SelectByScript(int32 hid);
    bool IsSameSelectionKind(CHandle* clicked) const;
    void ShowObjectMenus();
    // The menus of a selected object of the GUI type; neutralBuildingType is
    // -1 when the asset has no third party object group.
    static SObjectMenuChoice ChooseObjectMenus(int32 guiType, bool own, int32 owner, int32 count,
                                               int32 neutralBuildingType);
    void HideWarehouseItemPanels();

    // --- Read by tests and by the GUI order ------------------------------------
    const COrderRequest& GetOrder() const { return m_Order; }
    // The menus' own orders (the minimap's move) and the tests set the request.
    void SetOrder(const COrderRequest& order) { m_Order = order; }
    int32 GetPendingRefresh() const { return m_PendingRefresh; }
    int32 GetBuildCostIsland() const { return m_BuildCostIsland; }
    int64 GetLastOrderX() const { return m_LastOrderX; }
    int64 GetLastOrderY() const { return m_LastOrderY; }
    int32 GetLastOrderTime() const { return m_LastOrderTime; }
    bool IsRectDragActive() const { return m_RectDragActive; }
    int32 GetContextObject() const { return m_ContextObject; }
    void SetContextObject(int32 hid) { m_ContextObject = hid; }
    const std::vector<std::string>& GetHUDWindows() const { return m_HUDWindows; }
    const std::vector<std::string>& GetPanelWindows() const { return m_PanelWindows; }
    const std::vector<std::string>& GetFullscreenWindows() const { return m_FullscreenWindows; }
    const std::vector<std::string>& GetPauseHidden() const { return m_PauseHidden; }
    // Whether the pause hid any window: asked by the game job's tick while
    // the GUI job changes the list, so it reads a flag of its own.
    bool HasPauseHidden() const { return m_HasPauseHidden.load(std::memory_order_acquire); }
    bool IsHUDEnabled() const { return m_HUDEnabled; }
    int32 GetHUDMode() const { return m_HUDMode; }
    CGameEngine* GetGameEngine() const { return m_Engine; }

    // --- The in-game menus -----------------------------------------------------
    // The element map's window of that name; a missing one is hidden and
    // stays so.
    virtual bool IsWindowShown(const char* name) const;
    virtual void ShowWindow(const char* name, bool shown);
    // The placement mode ends: every shown placement window stops.
    virtual void EndPlacement();
    // How often the open panels were closed (the console's menu toggles count it).
    int32 GetClosedPanels() const { return m_ClosedPanels; }

    // The window of that name when the element map has one, else null.
    static CGUIWnd* FindWindow(const std::string& name);
    // The window's own shown state; a missing window is hidden.
    static bool IsShown(const std::string& name);

    // --- Orders and target modes (QuorToolBarOrders.cpp) -----------------------
    // The military, marine and ship menus' target modes: first type, second
    // type or -1, the starting button, the highlight GUID, the extra value.
    void StartTargetMode(int32 firstType, int32 secondType, CGUIWnd* button, int32 highlightGUID, int32 extraValue);
    void ToggleTargetMode(int32 type, CGUIWnd* button);
    // True when a target mode was running.
    bool EndTargetMode();
    // The order under the mouse for the selection at a point of the world
    // window (positionFlag: the point is a world position of the minimap).
    void GiveOrderAt(int32 positionFlag, int32 x, int32 y);
    // The selected objects that take the order go to the GUI order, which
    // executes it.
    void IssueOrder();
    // The world window's pointer for what lies under the mouse.
    void UpdateWorldPointer();
    void ShowWindowCentred(const char* name, int32 x, int32 y);
    // Notification 380: the target window's chosen target.
    void TargetChosen(const int32* block);
    // Notification 385: the pointer of a target mode over no direct match.
    void UpdateTargetHover();
    // The tinted objects get their normal colour back.
    void ClearHighlights();
    // The target window's pointer: the first pointers of the two orders'
    // first conditions, then their second pointers, then the first order's
    // default (highlight: the placement's own choice comes first).
    static int32 ChooseTargetPointer(CWorldManager& world, const CFixedVector3& mouse, const COrderDefinition* first,
                                     const COrderDefinition* second, bool highlight);
    // The world position under a point of the world window becomes the
    // world manager's mouse position.
    void UpdateMousePosition(int32 x, int32 y);
    CGUIOrder* GetGUIOrder() const { return m_pGUIOrder.get(); }
    CGUIWndSetTarget* GetSetTargetWnd() const { return m_pSetTarget; }
    const std::vector<int32>& GetHighlighted() const { return m_Highlighted; }

private:
    CGUIWndSetTarget* EnsureTargetWindow();
    // The world window's point as a world position: false without a layer
    // or a ground under it.
    bool PickWorldPoint(int32 x, int32 y, CFixedVector3& position) const;

    void ShowMenu(const char* name);
    void ShowCard(const char* layout, const char* card);
    void ShowIfHidden(const std::string& name);
    void HideWindow(const std::string& name, bool immediately);
    bool IsPaused() const;

    CGameEngine* m_Engine = nullptr;
    CGUIWndIngameMenu* m_pIngameMenu = nullptr;
    COrderRequest m_Order;
    std::unique_ptr<CGUIOrder> m_pGUIOrder;
    CGUIWndSetTarget* m_pSetTarget = nullptr;
    CGUIWndSetBuilding* m_pSetBuilding = nullptr;
    CGUIWndSetStreet* m_pSetStreet = nullptr;
    CGUIWndPipette* m_pPipette = nullptr;
    int32 m_PendingRefresh = -1;
    CDispatcher* m_pDispatcher = nullptr;
    int32 m_BuildCostIsland = -1;
    int64 m_LastOrderX = -1;
    int64 m_LastOrderY = -1;
    int32 m_LastOrderTime = 0;
    bool m_RectDragActive = false;
    int32 m_ContextObject = -1;
    std::vector<std::string> m_HUDWindows;
    std::vector<std::string> m_PanelWindows;
    std::vector<std::string> m_FullscreenWindows;
    bool m_RememberedObjectList = false;
    bool m_RememberedActionBook = false;
    bool m_RememberedGlobalInfo = false;
    std::vector<std::string> m_PauseHidden;
    std::atomic<bool> m_HasPauseHidden {false};
    bool m_HUDEnabled = true;
    int32 m_HUDMode = 0;
    bool m_LeftClickOrders = false;
    std::vector<int32> m_Highlighted;
    std::vector<int32> m_RangeObjects;
    std::vector<int32> m_RangeSecondary;
    std::vector<const CBaseObject*> m_RangeTargets;
    int32 m_LastRangeUpdate = 0;

    int32 m_ClosedPanels = 0;
};

// Starts the placement of a GUID: the open panels close; street GUIDs (10 to
// 39) and walls (39500 to 39519) go to the street window, street 10 becoming
// 12 on an island whose record has type 1; every other GUID to the building
// window.
void StartBuildPlacement(CGameEngine* engine, int32 guid);
