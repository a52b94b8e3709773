#pragma once
// The culture menu (menu 0x2b): for the third party of the selected tab, the
// features of its "FeatureLevel" table in three rows of three, with the level
// markers of each feature and the lock of each row; a click buys a feature's
// next level. Entry 31 of the in-game listener set.

#include "menus/info/CultureMenuNames.h"
#include "menus/frame/MenuBase.h"

#include "platform/PlatformTypes.h"

class CGameEngine;
class CGUIWndButton;
class CGUIWndFrame;
class CGUIWndLabel;

QUOR_OM_BASE(CultureMenuBase, MenuNumbers::kCultureMenu, QUOR_CULTURE_ELEMENTS, QUOR_CULTURE_EVENTS)

class CCultureMenuListener : public CultureMenuBase
{
public:
    explicit CCultureMenuListener(CGameEngine* engine) : m_Engine(engine) {}

#define QUOR_CULTURE_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_CULTURE_EVENTS(QUOR_CULTURE_OVERRIDE)
#undef QUOR_CULTURE_OVERRIDE

    // The nation a tab stands for: 2, 1, 4, any other tab 18.
    static int32 TabNation(int32 tab);
    int32 GetSelectedTab() const { return m_SelectedTab; }

private:
    // The player of the tab's nation, -1 when there is none.
    int32 ThirdPartyOfTab(int32 tab) const;
    void FillRow(int32 party, int32 row);

    CGameEngine* m_Engine;
    int32 m_SelectedTab = 0;
};
