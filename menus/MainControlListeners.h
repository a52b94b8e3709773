#pragma once
// The GUI listeners of the main menu and the in-game screens that the main
// control owns, and the high-score table.
//
// TODO: the upload dialog's listener (online user content) binds no window
// and handles no event: searched CUploadDialogListener and UploadDialogBase;
// only its place among the listeners and its menu number are given.

#include "Game/HighscoreTable.h"
#include "engine/base/ZQString.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "gui/input/KeyDef.h"
#include "menus/hud/ExitGameMenu.h"
#include "menus/hud/EventHook.h"
#include "menus/hud/FullscreenDialogsMenu.h"
#include "menus/hud/LoadingScreen.h"
#include "menus/hud/MainListener.h"
#include "menus/hud/SafetyCheckDialog.h"
#include "menus/hud/SaveDialog.h"
#include "menus/SystemMessages.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/MainMenuOnlineDialogs.h"
#include "menus/mainmenu/MainMenuProfileChangeName.h"
#include "menus/mainmenu/PopupApplyGraphicsSettings.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CUploadDialogListener
{
};

