#pragma once
// The page layouts: pagers known by name that dialogs drive through the main
// listener's page events and menus (the warehouse items) read directly. A
// layout's paging acts on its current page set: a card pager shows one card
// of a card layout per page, a counted pager a slice of a caller's items.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <string>
#include <vector>

struct SPageSet {
    int32 m_CurrentPage = 0;
    int32 m_ItemsPerPage = 0;
    bool m_Counted = false;
    CZQString m_CardLayoutName;
    std::vector<CZQString> m_Cards;
};

struct SPageLayout {
    CZQString m_Name;
    CZQString m_CurrentSetName;
    int32 m_ItemCount = 0;
    int32 m_FirstTab = 0;
    std::map<std::string, SPageSet> m_Sets;

    // The set the paging acts on; null when the current set name names none.
    SPageSet* GetCurrentSet();
    const SPageSet* GetCurrentSet() const;
    // Of the current set; -1 when there is none.
    int32 GetCurrentPage() const;
    int32 GetItemsPerPage() const;
    // Cards of a card pager, the item count's pages of a counted one; 0 without a set.
    int32 GetPageCount() const;
};

// The layout of that name; null when absent.
SPageLayout* FindPageLayout(const char* name);
// Replaces the layout of that name by a counted pager of one set (the
// category) with that page size, made current; the extra text is unused.
SPageLayout* SetupPageLayout(const char* name, const char* category, const char* buttonLayout, const char* extra,
                             int32 pageSize);
void RemovePageLayout(const char* name);
// One page on (step 1) or back (step -1); false when the page stayed.
bool MovePageLayout(const char* name, int32 step);
// Every layout goes (the main control's shut-down).
void ClearPageLayouts();

// The page events' operations.
void PageLayoutAddPage(const char* setName, const char* cardLayoutName, const char* cardName, int32 itemsPerPage,
                       const char* layoutName);
void PageLayoutNextPage(const char* layoutName);
void PageLayoutPrevPage(const char* layoutName);
void PageLayoutSelectPage(const char* layoutName, int32 tabIndex);
void PageLayoutSetup(const char* setName, const char* layoutName);
void PageLayoutUpdatePageTabs(const char* previousButton, const char* nextButton, const char* tabBox,
                              const char* layoutName);
void PageLayoutSetItemCount(const char* layoutName, int32 count);
