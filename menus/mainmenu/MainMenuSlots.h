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
// TODO: least forms: the web dialog's rows' windows and templates come with
// the pages that fill them (the web dialog's file lists, not filed yet).
// Until then a row has no window.

#include "menus/mainmenu/MainMenuAwards.h"
#include "menus/mainmenu/UsercontentSlot.h"

class CGUIWnd;

struct CMainMenuSlotRecord
{
    CGUIWnd* m_Root = nullptr;
    void Create() {}
    CGUIWnd* GetRoot() const { return m_Root; }
};

struct CWebScreenshotSlot : CMainMenuSlotRecord {};
struct CWebSavegameSlot : CMainMenuSlotRecord {};
struct CWebUsercontentSlot : CMainMenuSlotRecord {};
