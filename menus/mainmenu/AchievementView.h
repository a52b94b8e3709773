#pragma once
// The main menu's achievement view, opened on one achievement from the game.

#include "gui/core/GUICore.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "platform/PlatformTypes.h"

// The main menu registered with the GUI core shows the achievement's page;
// without a main menu nothing opens.
inline void ShowAchievementInMainMenu(int32 achievementId)
{
    CGUICore* core = CGUICore::GetInstance();
    auto* menu = core != nullptr ? dynamic_cast<CMainMenuListener*>(core->FindMenuListener(CMainMenuListener::kMenuID))
                                 : nullptr;
    if (menu != nullptr)
        menu->ShowAchievement(achievementId);
}
