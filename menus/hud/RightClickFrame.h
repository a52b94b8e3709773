#pragma once
// The quick-access frame of a right click on the player's own building: its
// nine buttons run the context actions the building's asset lists ("Build",
// "StopProduction", "Cultivate", "InstantPickup", "BlockBuildMaterial",
// "Upgrade", "Refill"). Every action that changes the world goes out as a
// game command through the lock-step path; the routines that post them are
// shared with the object menus.

#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CGameEngine;
class CGUIWnd;
class CGUIWndButton;
class CHandle;
class CIsland;

// The frame's events: number, name, handler.
#define QUOR_RIGHTCLICKFRAME_EVENTS(E) \
    E(1, "EXECUTE_CONTEXTMENU_ACTION", OnExecuteContextmenuAction) \
    E(2, "UPDATE_CONTEXT_MENU", OnUpdateContextMenu)

class RightClickFrameBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kRightClickFrame);
    static constexpr int32 kEventCount = 2;
    static constexpr int32 kSlotCount = 9;

    // Registers with the GUI core when one exists.
    RightClickFrameBase();
    ~RightClickFrameBase() override;

    // Event 1 takes the slot from parameter 0.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    virtual int32 OnDefault(const CGUIListenerMessage& /*message*/) { return -1; }
    virtual int32 OnExecuteContextmenuAction(int32 slot, const CGUIEventContext& context) = 0;
    virtual int32 OnUpdateContextMenu(const CGUIEventContext& context) = 0;

protected:
    CZQString m_QuickAccessLabel{"QUICK_ACCESS_LABEL"};
    GUIPointerArray<CGUIWndButton> m_Slots;
    CZQString m_RightClickFrame{"RIGHT_CLICK_FRAME"};
};

class CRightClickFrameListener : public RightClickFrameBase
{
public:
    // The entries' action types.
    enum EActionType : int32 {
        kBuild = 0,
        kStopProduction = 1,
        kCultivate = 2,
        kInstantPickup = 3,
        kBlockBuildMaterial = 4,
        kUpgrade = 5,
        kRefill = 6,
    };

    explicit CRightClickFrameListener(CGameEngine* engine) : m_Engine(engine) {}

    // Runs the entry at the slot for the tool bar's context object, when it
    // is the local player's and its asset has a context menu; then the
    // context menu closes whatever happened.
    int32 OnExecuteContextmenuAction(int32 slot, const CGUIEventContext& context) override;
    int32 OnUpdateContextMenu(const CGUIEventContext& context) override { (void)context; return 1; }

private:
    CGameEngine* m_Engine = nullptr;
};

// The command routines of the context actions, for the frame, the action
// bar, the build menu and the object menus. Shift is the Shift key held.
namespace ContextActions
{
// Closes the open panels and starts the building's placement (streets and
// walls in the street window).
void OpenBuildMenuAt(CGameEngine* engine, int32 guid, CGUIWnd* clicked);
void PostCultivateCommand(CGameEngine* engine, int32 hid);
void PostProductionSwitchCommand(CGameEngine* engine, int32 hid, bool on);
// Answers 0 when posted; inside the cool-down the remaining share in
// percent, and nothing is posted. The last pick-up time is this machine's
// own view: it stays out of the island's saved and checked state.
int32 PostInstantPickupCommand(CGameEngine* engine, CIsland* island, int32 hid);
void PostBlockBuildMaterialCommand(CGameEngine* engine, CIsland* island);
void PostUpgradeCommand(CGameEngine* engine, CHandle* object);
void PostRefillCommand(CGameEngine* engine, CHandle* object);
// The object menus' names for the routines above.
inline void PostAfforestFarm(CGameEngine* engine, int32 hid) { PostCultivateCommand(engine, hid); }
inline void PostStopProduction(CGameEngine* engine, int32 hid, bool stop) { PostProductionSwitchCommand(engine, hid, stop); }
inline void PostRefillMine(CGameEngine* engine, CHandle* object) { PostRefillCommand(engine, object); }
inline void ToggleIslandBuildMaterialBlock(CGameEngine* engine, CIsland* island) { PostBlockBuildMaterialCommand(engine, island); }
inline void RequestObjectUpgrade(CGameEngine* engine, CHandle* object) { PostUpgradeCommand(engine, object); }
inline int32 PostInstantPickup(CGameEngine* engine, CIsland* island, int32 hid) { return PostInstantPickupCommand(engine, island, hid); }
// Forgets every island's last pick-up (a new game).
void ResetInstantPickups();
} // namespace ContextActions
