#pragma once
// The info bar at the top of the in-game screen: gold, honour, the previewed
// build costs and five ware slots of the island under the camera. The labels'
// texts carry text tags that ask GetSlotWare which ware a slot holds; the
// listener decides what shows and lets the player rearrange the slots by drag
// and drop.
//
// The slot map is written by the world manager's island registration (on the
// loading thread when loading is threaded) and read by the GUI thread's text
// tags, so every access takes the map's lock. The game library calls the
// inline members only.

#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/core/MenuNumbers.h"
#include "gui/managers/DragAndDropManager.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <mutex>
#include <vector>

class CGameEngine;
class CGUIWndButton;
class CGUIWndLabel;
class CWarehouse;

// The generated binding of the bar's dialog.
class InfobarBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kInfobar);
    static constexpr int32 kEventUpdateInfobar = kMenuID + 1;
    static constexpr int32 kSlotCount = 5;

    // Registers with the GUI core when one exists.
    InfobarBase();
    ~InfobarBase() override;
    InfobarBase(const InfobarBase&) = delete;
    InfobarBase& operator=(const InfobarBase&) = delete;

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    virtual int32 OnDefault(const CGUIListenerMessage& /*message*/) { return -1; }
    virtual int32 OnUpdateInfobar(const CGUIListenerMessage& message) = 0;

protected:
    CZQString m_BuildCostGoldCoins{"INFOBAR_BUILDCOST_GOLDCOINS"};
    CZQString m_BuildCostHonour{"INFOBAR_BUILDCOST_HONOUR"};
    CZQString m_WaresPanel{"INFOBAR_WARES_PANEL"};
    CZQString m_MissionPanel{"MISSION_PANEL"};
    CZQString m_MissionTimer{"MISSION_TIMER"};
    CZQString m_MissionTimerText{"MISSION_TIMER_TEXT"};
    CZQString m_GoldCoinsIcon{"INFOBAR_GOLD_COINS_ICON"};
    // Bound for the definitions and other menus.
    CZQString m_Infobar{"INFOBAR"};
    CZQString m_CustomWarePanel{"INFOBAR_CUSTOM_WARE_PANEL"};
    CZQString m_HonourIcon{"INFOBAR_HONOUR_ICON"};
    CZQString m_HonourPanel{"INFOBAR_HONOUR_PANEL"};
    CZQString m_InfoBackground{"INFOBAR_INFO_BACKGROUND"};
    CZQString m_InfoBackground1{"INFOBAR_INFO_BACKGROUND1"};
    CZQString m_MissionTimerBox{"MISSION_TIMER_BOX"};
    CZQString m_HonourBreakdownButton{"SHOW_HONOUR_BREAKDOWN_BUTTON"};
    CZQString m_TradeLogButton{"SHOW_TRADE_LOG_BUTTON"};

    GUIPointerArray<CGUIWndLabel> m_BuildCostWare;
    GUIPointerArray<CGUIWndLabel> m_CustomWareSlot;
    GUIPointerArray<CGUIWndLabel> m_LeftWareBorder;
    // Four names: slot 4's right border is the dummy.
    GUIPointerArray<CGUIWndLabel> m_RightWareBorder;
    GUIPointerArray<CGUIWndLabel> m_WareAmount;
    GUIPointerArray<CGUIWndLabel> m_WaresPanels;
    GUIPointerArray<CGUIWndButton> m_WareIcon;
};

class CInfobarListener : public InfobarBase, public CDragAndDropManager::IDropListener
{
public:
    using SlotMap = std::map<int32, std::vector<int32>>;

    // The islands the world registered before the listener was made get
    // their default lists; a loaded game's lists waiting in the engine
    // replace them.
    explicit CInfobarListener(CGameEngine* engine);
    ~CInfobarListener() override;

    int32 OnUpdateInfobar(const CGUIListenerMessage& message) override;
    int32 OnDrop(CGUIWndButton* button, const POINT& point) override;
    void OnDragOver(CGUIWndButton* button, const POINT& point) override;

    // The island's list becomes 1 to 5, replacing any list it had.
    void InitIslandWareSlots(int32 islandId)
    {
        std::lock_guard<std::mutex> lock(m_SlotLock);
        m_wareSlotIDList[islandId] = {1, 2, 3, 4, 5};
    }
    // The product index at the slot, 0 without a list or beyond it; adds nothing.
    int32 GetSlotWare(int32 islandId, int32 slot) const
    {
        std::lock_guard<std::mutex> lock(m_SlotLock);
        const auto found = m_wareSlotIDList.find(islandId);
        if (found == m_wareSlotIDList.end() || slot < 0 || slot >= static_cast<int32>(found->second.size()))
            return 0;
        return found->second[static_cast<size_t>(slot)];
    }
    // A copy of the island's list, empty without one; adds nothing.
    std::vector<int32> GetWareSlots(int32 islandId) const
    {
        std::lock_guard<std::mutex> lock(m_SlotLock);
        const auto found = m_wareSlotIDList.find(islandId);
        return found != m_wareSlotIDList.end() ? found->second : std::vector<int32>{};
    }
    // "m_wareSlotIDList" inside the bar's save element; reading replaces the
    // list of each island read.
    bool SerializeWareSlots(CInOut& ar)
    {
        std::lock_guard<std::mutex> lock(m_SlotLock);
        return SerializeSlotMap(ar, m_wareSlotIDList);
    }
    // The map's save form: "k" island id, "v" the list in the archive's list
    // form. An old savegame's plain integer list has neither and reads as none.
    static bool SerializeSlotMap(CInOut& ar, SlotMap& map)
    {
        return ar.SerializeMapMember("m_wareSlotIDList", map, ar.IsReading() ? CInOut::OPTIONAL : 0);
    }
    bool IsDraggingWare() const { return m_Dragging; }

    void UpdateWareSlot(int32 slot, int32 islandId, CWarehouse* warehouse);
    void UpdateSlotBorders(int32 slot, int32 islandId);
    int32 FindSlotAtPoint(const POINT& point);
    void MoveWareInBar(int32 islandId, int32 target, CGUIWndButton* button);
    void PutWareInSlot(int32 islandId, int32 target, CGUIWndButton* button);

private:
    // The island's list, made empty when missing (the caller holds no lock).
    std::vector<int32> SlotsOf(int32 islandId);
    void SetSlotEntry(int32 islandId, int32 slot, int32 product);
    void NoteEdited(int32 playerId) const;

    CGameEngine* m_Engine;
    mutable std::mutex m_SlotLock;
    SlotMap m_wareSlotIDList;
    bool m_Dragging = false;
};
