#pragma once
// The row records of the main menu's slot lists. Each holds the windows of
// one row, its root first.
//
// The savegame slots are their own record (SavegameSlot.h).
//
// The title slots are their own classes (MainMenuAwards.h).
//
// The user-content card's rows are their own record (UsercontentSlot.h).
//
// The web dialog's rows are their own records (WebFileSlot.h).

#include "menus/mainmenu/MainMenuAwards.h"
#include "menus/mainmenu/UsercontentSlot.h"
#include "menus/mainmenu/WebFileSlot.h"
