#pragma once
// The neutral building menu (menu 0x1d): a third party's building that
// serves the player who claimed the faction. It shows whether the building
// is connected to the local player's Kontor and claimed, and one card by
// the building's kind: the caravan trade (run by the active trade panel,
// which this menu only opens and closes), the production from raw
// materials, the producer's delivery quest, or the military unit. Keeps no
// state: every handler reads the selection and the game afresh. Entry 5 of
// the in-game listener set.

#include "gui/managers/DragAndDropManager.h"
#include "menus/objectmenus/NeutralBuildingMenuNames.h"
#include "menus/frame/MenuBase.h"

class CGameEngine;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CHandle;
class CPropertyThirdPartyObject;
class CQuestInstance;

QUOR_OM_BASE(ObjectmenuNeutralBuildingBase, MenuNumbers::kObjectmenuNeutralBuilding, QUOR_NEUTRAL_BUILDING_ELEMENTS,
             QUOR_NEUTRAL_BUILDING_EVENTS)

class CNeutralBuildingListener : public ObjectmenuNeutralBuildingBase, public CDragAndDropManager::IDropListener
{
public:
    // The third party message trigger under which the trade rows are active.
    static constexpr int32 kTradeTrigger = 61;
    static constexpr int32 kTextNotClaimed = 170049;
    static constexpr int32 kTextClaimedByOther = 170050;
    // The production command of a delivery quest: (player, quest id, size).
    static constexpr int32 kCmdProduce = 0x7000001d;

    explicit CNeutralBuildingListener(CGameEngine* engine);
    ~CNeutralBuildingListener() override;

#define QUOR_NEUTRAL_BUILDING_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_NEUTRAL_BUILDING_EVENTS(QUOR_NEUTRAL_BUILDING_OVERRIDE)
#undef QUOR_NEUTRAL_BUILDING_OVERRIDE

    // The menu never takes a drop: both only hide the two highlight boxes.
    int32 OnDrop(CGUIWndButton* button, const POINT& point) override;
    void OnDragOver(CGUIWndButton* button, const POINT& point) override { OnDragMove(button, point); }
    void OnDragMove(CGUIWndButton* button, const POINT& point);

    // The label's wheel turns once per 600000 / speed ms; 0 or less stops it
    // where it stands.
    static void SetWheelSpeed(int32 speed, CGUIWnd* label);
    // remaining * 100 / length; 0 for a length of 0 or less.
    static int32 RemainingPercent(int64 remaining, int64 length);

private:
    CHandle* Selected() const;
    // The selection's third party property, null without.
    CPropertyThirdPartyObject* SelectedFunction(CHandle** object = nullptr) const;
    bool IsConnected(const CHandle* building) const;
    bool IsClaimed(const CHandle* building) const;
    void StartOrEndNeutralBuildingTrade(bool ok, bool caravanActive, bool coolingDown);
    // The m_ThirdPartyTrigger of the first shown third party message, -1 when none.
    int32 GetCurrentThirdPartyTrigger() const;
    int32 GetSelectedBuildingOwnerID() const;
    CQuestInstance* GetSelectedBuildingWaresQuest() const;
    void EndActiveTrade();
    void PostProduce(int32 quest, int32 size) const;
    int32 LocalPlayer() const;
    int32 Now() const;

    CGameEngine* m_Engine;
};
