#pragma once
// The multi-selection menu (menu 0x27): several selected objects as a grid
// of unit buttons with hit point bars in four size classes, the fleet's
// name, one member picked or dropped, and for ships the states of the
// multi-ship action buttons and their mode row. Entry 27 of the in-game
// listener set.

#include "menus/info/MultiselectionMenuNames.h"
#include "menus/frame/MenuBase.h"

#include "platform/PlatformTypes.h"

#include <array>

class CGameEngine;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndEditfield;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CHandle;
class CSelectionGroupManager;

QUOR_OM_BASE(ObjectmenuMultiselectionBase, MenuNumbers::kObjectmenuMultiselection, QUOR_MULTISELECTION_ELEMENTS,
             QUOR_MULTISELECTION_EVENTS)

class CMultiselectionMenuListener : public ObjectmenuMultiselectionBase
{
public:
    static constexpr int32 kClassCount = 4;

    explicit CMultiselectionMenuListener(CGameEngine* engine);

#define QUOR_MULTISELECTION_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_MULTISELECTION_EVENTS(QUOR_MULTISELECTION_OVERRIDE)
#undef QUOR_MULTISELECTION_OVERRIDE

    // The size class of n members: each class against its own threshold.
    static int32 SizeClass(int32 members, const std::array<int32, kClassCount>& thresholds);
    // The class's unit buttons [first, second).
    static std::pair<int32, int32> ClassRange(int32 sizeClass, const std::array<int32, kClassCount>& thresholds);
    // Whether a fleet name may be stored for group g.
    static bool AcceptsFleetName(const CSelectionGroupManager& groups, int32 group, const CZQStringW& name);
    bool IsEditingFleetName() const { return m_EditMode; }

private:
    static std::array<int32, kClassCount> Thresholds();
    // The members' size class of the selection now.
    int32 CurrentClass() const;
    // The clicked member's position within the class range, -1 for none.
    int32 ClickedMember(const CGUIEventContext& context) const;
    void UpdateHitpointBar(const CHandle& member, int32 index);
    void UpdateFleetName();
    void UpdateFightModeButtons();
    void UpdateShipActions();
    CSelectionGroupManager* LocalGroups() const;

    CGameEngine* m_Engine;
    bool m_EditMode = false;
};
