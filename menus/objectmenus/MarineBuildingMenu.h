#pragma once
// The shipyard menu (menu 0x23): up to three ships of the yard's assortment
// as production buttons with the head's progress, orders added and removed
// as object commands, and the assembly point through target picking. Entry
// 25 of the in-game listener set.

#include "menus/objectmenus/MarineBuildingMenuNames.h"
#include "menus/frame/MenuBase.h"

class CGameEngine;
class CGUIWndButton;
class CGUIWndCircularlyProgressBar;
class CGUIWndFrame;
class CGUIWndLabel;

QUOR_OM_BASE(ObjectmenuMarineBuildingBase, MenuNumbers::kObjectmenuMarineBuilding, QUOR_MARINE_BUILDING_MENU_ELEMENTS,
             QUOR_MARINE_BUILDING_MENU_EVENTS)

class CMarineBuildingListener : public ObjectmenuMarineBuildingBase
{
public:
    static constexpr int32 kSlotCount = 3;
    static constexpr int32 kClaimsBuildingType = 12;
    static constexpr int32 kAssemblyPointMode = 17;

    explicit CMarineBuildingListener(CGameEngine* engine);
    ~CMarineBuildingListener() override;

#define QUOR_MARINE_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_MARINE_BUILDING_MENU_EVENTS(QUOR_MARINE_OVERRIDE)
#undef QUOR_MARINE_OVERRIDE

private:
    // The sender when it is a button, else null.
    static CGUIWndButton* SenderButton(const CGUIEventContext& context);
    // Posts the order command for the sender's ship (1 add, 0 remove).
    void PostOrder(const CGUIEventContext& context, int32 add) const;

    CGameEngine* m_Engine;
};
