#pragma once
// The popup "POPUP_APPLY_GRAPHICS_SETTINGS": shown when the options card's
// graphics page is left with changes; its one event applies them. Closing
// it any other way changes nothing.

#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/MenuNumbers.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "platform/PlatformTypes.h"

class CPopupApplyGraphicsSettings : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::kPopupApplyGraphicsSettings << 20;
    // APPLY_GRAPHICS_SETTINGS.
    static constexpr int32 kEventApply = kMenuID + 1;

    CPopupApplyGraphicsSettings() : CGUIListener(kMenuID) {}

    void SetMainMenu(CMainMenuListener* menu) { m_MainMenu = menu; }

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/) override
    {
        if (DispatchHandlerNumber(message, 1) != 1)
            return -1;
        if (m_MainMenu != nullptr)
            m_MainMenu->ApplyGraphicsSettings();
        return 1;
    }

private:
    CMainMenuListener* m_MainMenu = nullptr;
};
