#pragma once
// The row records of the main menu's slot lists. Each holds the windows of
// one row, its root first.
//
// The savegame slots are their own record (SavegameSlot.h).
//
// TODO: least forms: the rows' windows and templates come with the pages
// that fill them (title slots: issue
// "Player profiles and their online copies"; web and user-content slots:
// the main menu's remaining cards, not filed yet). Until then a row has no window.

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
struct CUsercontentSlot : CMainMenuSlotRecord {};
// The title rows are polymorphic.
struct CTitleSlot : CMainMenuSlotRecord
{
    virtual ~CTitleSlot() = default;
    CTitleSlot() = default;
    CTitleSlot(CTitleSlot&&) = default;
    CTitleSlot& operator=(CTitleSlot&&) = default;
};
struct CTitleSelectionSlot : CTitleSlot {};
