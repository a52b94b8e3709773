#pragma once
// The in-game menu buttons (menu 0x0e): their enabled, toggled and blinking
// states follow the open menus, the local player's settlement, resident
// level and contacts, the campaign mission and the campaign's triggers.
// Entry 21 of the in-game listener set.

#include "Game/MenuButtonsState.h"
#include "menus/objectmenus/MenuButtonsNames.h"
#include "menus/frame/MenuBase.h"

#include <array>

class CGameEngine;
class CGUIWndButton;
class CGUIWndFrame;
class CGUIWndLabel;

QUOR_OM_BASE(MenubuttonsBase, MenuNumbers::kMenubuttons, QUOR_MENU_BUTTONS_ELEMENTS, QUOR_MENU_BUTTONS_EVENTS)

class CMenuButtonsListener : public MenubuttonsBase, public IMenuButtonsState
{
public:
    static constexpr int32 kCampaignGameType = 4;
    static constexpr int32 kCultureLevel = 8;

    explicit CMenuButtonsListener(CGameEngine* engine);
    ~CMenuButtonsListener() override;

    int32 OnUpdateMenuButtons(const CGUIEventContext& context) override;

    void SetBuildMenuAllowed(bool allowed) override { m_BuildMenuAllowed = allowed; }
    void SetTearDownAllowed(bool allowed) override { m_TearDownAllowed = allowed; }
    bool IsBuildMenuAllowed() const { return m_BuildMenuAllowed; }
    bool IsTearDownAllowed() const { return m_TearDownAllowed; }
    // The build menu button joins the blinking set, or leaves it.
    void SetBuildMenuButtonBlink(bool blink);
    const std::array<int32, 5>& GetCurrentMenuTextGUIDs() const { return m_CurrentMenuTextGUIDs; }

private:
    // The culture button may open: the level and the contacts of the local player.
    bool CultureUnlocked() const;

    CGameEngine* m_Engine;
    // Build menu, full-screen dialogs, in-game options, object list, none.
    std::array<int32, 5> m_CurrentMenuTextGUIDs{};
    bool m_BuildMenuAllowed = true;
    bool m_TearDownAllowed = true;
};
