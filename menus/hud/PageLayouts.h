#pragma once
// The main in-game listener's page layouts: paged button lists (such as the
// warehouse menu's items) known by name, each with its current page, page
// size and item count.
//
// TODO: least form (issue "Menu binding frame, dynamic GUI elements, window
// default…"): a layout holds its record only; the card layout of its pages,
// the page cards and tabs and the main listener's other page events
// (PAGELAYOUT_ADDPAGE, _SELECTPAGE, _SETUP, _UPDATEPAGETABS) come with that
// issue; NEXTPAGE and PREVPAGE turn counted pages already.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

struct SPageLayout {
    CZQString m_Name;
    CZQString m_Category;
    CZQString m_ButtonLayout;
    CZQString m_Extra;
    int32 m_CurrentPage = 0;
    int32 m_PageSize = 0;
    int32 m_ItemCount = 0;

    // Pages the item count fills; at least one.
    int32 GetPageCount() const;
};

// The layout of that name; null when absent.
SPageLayout* FindPageLayout(const char* name);
// Creates or replaces the layout of that name, on its first page.
SPageLayout* SetupPageLayout(const char* name, const char* category, const char* buttonLayout, const char* extra,
                             int32 pageSize);
void RemovePageLayout(const char* name);
// Moves the current page by the step when the target page exists; false otherwise.
bool MovePageLayout(const char* name, int32 step);
// Every layout goes (a new level starts without any).
void ClearPageLayouts();
