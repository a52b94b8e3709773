#pragma once
// The main menu's achievement view, opened on one achievement from the game.

#include "platform/PlatformTypes.h"

// TODO: the achievement view comes with the main menu (issue "Main menu frame
// and the program's start into it…"); until then no achievement opens.
inline void ShowAchievementInMainMenu(int32 /*achievementId*/) {}
