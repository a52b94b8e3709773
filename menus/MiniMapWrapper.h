#pragma once
// The minimap of the in-game HUD. The render side draws the world's picture
// into the rectangle this window hands it every drawn frame; the window adds
// the timed pings on top, turns clicks and drags on the map into camera moves
// and a right click into an order of the selection at that world point, and
// keeps the twisters and the ships marked by the object list.
//
// The world is drawn as a square turned by 45 degrees, a diamond inside the
// square placeholder of the "MINIMAP" dialog.
//
// The game library does not link the menus: the game engine makes its
// minimap through the creator the program installs
// (CMiniMapWrapper::SetCreator), and what the game side calls is inline or
// virtual.

#include "engine/base/FixedVector.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/core/GUIWnd.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class CGameEngine;
class CGUIWndButton;
class CGUIWndLabel;

// The generated binding of the minimap's dialog.
class MinimapBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kMinimap);

    // Registers with the GUI core when one exists.
    MinimapBase();
    ~MinimapBase() override;

    // Events 1 to 5; every handler answers 1, an unknown id -1.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;

    virtual int32 OnMinimapForceNorth(const CGUIEventContext& context) = 0;
    virtual int32 OnMinimapLeftClick(const CGUIEventContext& context) = 0;
    virtual int32 OnMinimapMouseMove(const CGUIEventContext& context) = 0;
    virtual int32 OnMinimapRightClick(const CGUIEventContext& context) = 0;
    virtual int32 OnUpdateMinimap(const CGUIEventContext& context) = 0;

protected:
    CZQString m_Minimap{"MINIMAP"};
    GUIPointerArray<CGUIWndLabel> m_FactionDots;
    CZQString m_ForceNorth{"MINIMAP_FORCE_NORTH"};
    CZQString m_Placeholder{"MINIMAP_PLACEHOLDER"};
    CZQString m_SelectNextShip{"MINIMAP_SELECT_NEXT_SHIP_BUTTON"};
    CZQString m_SelectNextWarehouse{"MINIMAP_SELECT_NEXT_WAREHOUSE_BUTTON"};
    GUIPointerArray<CGUIWndLabel> m_ShipDots;
    CZQString m_Twister{"MINIMAP_TWISTER"};
    // Bound for the definitions; their events are other listeners'.
    CZQString m_BalanceButton{"SHOW_BALANCE_BREAKDOWN_BUTTON"};
    CZQString m_ResidentsButton{"SHOW_RESIDENTS_BREAKDOWN_BUTTON"};
    CZQString m_ResidentsTooltipDummy{"SHOW_RESIDENTS_BREAKDOWN_TOOLTIP_DUMMY"};
};

class CMiniMapWrapper : public MinimapBase, public CGUIWnd
{
public:
    // The angle of the diamond and the growth of the square that holds it.
    static constexpr float kAngle = 0.7853982f;
    static const float kDiagonal;

    // Lays the window over the placeholder of the loaded dialog (none: the
    // window stands alone until one is loaded).
    CMiniMapWrapper();
    ~CMiniMapWrapper() override;

    // The game engine's constructor makes its minimap through the creator;
    // none, and the game has no minimap.
    using Creator = CMiniMapWrapper* (*)(CGameEngine* engine);
    static void SetCreator(Creator creator) { s_Creator = creator; }
    static Creator GetCreator() { return s_Creator; }

    void SetGameEngine(CGameEngine* engine) { m_GameEngine = engine; }
    CGameEngine* GetGameEngine() const { return m_GameEngine; }

    // --- Pings and marks (the game side calls these) ---------------------------
    struct SPing {
        CFixedVector3 m_Position;
        int32 m_Flag = 0;
        int32 m_Expiry = 0;
    };
    // A ping at a world point (x and z in 1/4096 world units) that lives
    // "MinimapSignalTime" of game time; with the unique flag a point that has
    // a ping already gets none.
    void AddPing(bool unique, int32 x, int32 z);
    // The game side's ping at a position; flag 0 is a plain ping.
    void AddPing(const CFixedVector3& position, int32 flag);
    std::vector<SPing> GetPings() const;
    void ClearPings();
    // The objects with a disaster property (twisters), in the order they came up.
    void AddDisaster(int32 hid);
    void RemoveDisaster(int32 hid);
    std::vector<int32> GetTwisters() const;
    // The object list's hover marks a ship.
    void SetShipMarked(int32 hid, bool marked);
    const std::set<int32>& GetMarked() const { return m_Marked; }
    const std::set<int32>& GetSelected() const { return m_Selected; }
    // Every ship type of the merchant fleets' levels: their dots are grey.
    const std::set<int32>& GetMerchantShipTypes() const { return m_MerchantShipTypes; }

    // --- Geometry --------------------------------------------------------------
    // The placeholder's pixel rectangle grown about its centre by the diagonal.
    RECT GetExpandedRect();
    // A GUI screen point of the map as a world position (20.12; height 0).
    CFixedVector3 MinimapToWorld(int32 x, int32 y);
    // A world position (20.12) as a point inside the placeholder.
    POINT WorldToMinimap(int64 x, int64 z);
    // Within 0.1 of north (-pi/4).
    static bool IsNorth(float yaw) { return yaw > -0.8853982f && yaw < -0.6853982f; }

    // --- Events ----------------------------------------------------------------
    int32 OnMinimapForceNorth(const CGUIEventContext& context) override;
    int32 OnMinimapLeftClick(const CGUIEventContext& context) override;
    int32 OnMinimapMouseMove(const CGUIEventContext& context) override;
    int32 OnMinimapRightClick(const CGUIEventContext& context) override;
    int32 OnUpdateMinimap(const CGUIEventContext& context) override;

    // The drawing hook: the map's place to the render side, the pings, the
    // force-north button; the selected set follows the selection.
    void OnDrawFrame(const RECT& rect);
    // The per-frame steps of the main control: the selected ship's route
    // line, the ship dots, the faction dots and the twister marker.
    static constexpr const char* kRouteLine = "MINIMAP_TRADEROUTE_LINE";
    void UpdateTradeRouteLine();
    void UpdateShipDots();
    void UpdateFactionDots();
    void UpdateTwister();
    // A window of the map centred on a world position (20.12).
    void CentreOn(CGUIWnd* window, const CFixedVector3& position);

    // How often the map's place went to the render side.
    int32 GetViewsHanded() const { return m_ViewsHanded; }
    void SetOverlaysShown(bool shown) { m_OverlaysShown = shown; }

protected:
    void DrawContent(const RECT& pixelClip) override { OnDrawFrame(pixelClip); }

private:
    CGUIWnd* Placeholder() const;
    // The camera target moves to the world point under a GUI screen point.
    void MoveCameraTo(int32 x, int32 y);
    void DrawPings(const RECT& expanded);

    static inline Creator s_Creator = nullptr;
    CGameEngine* m_GameEngine = nullptr;
    mutable std::mutex m_Lock;
    std::vector<SPing> m_Pings;
    std::vector<int32> m_Twisters;
    std::set<int32> m_Selected;
    std::set<int32> m_Marked;
    std::set<int32> m_MerchantShipTypes;
    int32 m_FactionPlayers[3] = {-1, -1, -1};
    bool m_FactionPlayersFound = false;
    bool m_FactionDotsPlaced = false;
    int32 m_PingTexture = -1;
    int32 m_RouteLineTexture = -1;
    // Which element shows which route.
    std::map<int32, CZQString> m_RouteLineNames;
    bool m_RotateWithCamera = false;
    bool m_OverlaysShown = true;
    int32 m_ViewsHanded = 0;
};

// The creator the program installs with the game engine.
CMiniMapWrapper* CreateMiniMapWrapper(CGameEngine* engine);
