/*
 * Keeps named pagers in one shared map and moves a layout's current page set forward, back or to a
 * chosen tab. PageLayoutAddPage creates layouts and sets, PageLayoutSetup names the set that
 * paging acts on, and SetupPageLayout does both for a counted pager. A page move changes the
 * stored page and, for a card pager, switches the visible card. The arrows and tabs follow only
 * when PageLayoutUpdatePageTabs runs, so it has to be called after a move or a new item count.
 */
#include "menus/hud/PageLayouts.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"

#include <cstdio>

namespace
{
// Built on first use. Map nodes do not move, so a layout pointer stays valid while others are
// added, until that layout is removed or all are cleared.
std::map<std::string, SPageLayout>& Layouts()
{
    static std::map<std::string, SPageLayout> layouts;
    return layouts;
}

// A null name becomes the empty string, so null and "" reach the same entry.
std::string Key(const char* name) { return name ? name : ""; }

// The current page's card shows at once in the set's card layout.
void ShowCurrentCard(const SPageSet& set)
{
    if (set.m_Counted || set.m_CurrentPage < 0 || set.m_CurrentPage >= static_cast<int32>(set.m_Cards.size()))
        return;
    CGUIWndCardLayout* cards = GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(set.m_CardLayoutName);
    if (cards != nullptr) {
        cards->CancelTimedCard();
        cards->SetCurrentCard(set.m_Cards[static_cast<size_t>(set.m_CurrentPage)].GetString());
    }
}

bool NextPage(SPageLayout& layout)
{
    // GetPageCount below also reads the current set, so both limits speak of the same set. On
    // failure nothing has changed yet.
    SPageSet* set = layout.GetCurrentSet();
    if (set == nullptr)
        return false;
    if (!set->m_Counted) {
        if (set->m_CurrentPage + 1 >= static_cast<int32>(set->m_Cards.size()))
            return false;
    } else if (set->m_ItemsPerPage <= 0 || set->m_CurrentPage + 1 >= layout.GetPageCount()) {
        return false;
    }
    ++set->m_CurrentPage;
    // The tab row scrolls once the page leaves its first five tabs.
    if (set->m_CurrentPage - layout.m_FirstTab > 4)
        ++layout.m_FirstTab;
    if (!set->m_Counted)
        ShowCurrentCard(*set);
    return true;
}

bool PrevPage(SPageLayout& layout)
{
    SPageSet* set = layout.GetCurrentSet();
    if (set == nullptr || set->m_CurrentPage <= 0)
        return false;
    --set->m_CurrentPage;
    // The mirror of the scroll in NextPage: pages move by one, so shifting the row by one tab is
    // enough to keep the page in it.
    if (set->m_CurrentPage < layout.m_FirstTab)
        --layout.m_FirstTab;
    if (!set->m_Counted)
        ShowCurrentCard(*set);
    return true;
}

void ShowWindow(const char* name, bool show)
{
    if (CGUIWnd* window = GetGUIElementMap().FindWnd(name ? name : ""))
        window->SetVisible(show, true, false);
}
} // namespace

SPageSet* SPageLayout::GetCurrentSet()
{
    // A lookup with find, since operator[] would add an empty set for an unknown name.
    auto found = m_Sets.find(m_CurrentSetName.GetString());
    return found != m_Sets.end() ? &found->second : nullptr;
}

const SPageSet* SPageLayout::GetCurrentSet() const
{
    auto found = m_Sets.find(m_CurrentSetName.GetString());
    return found != m_Sets.end() ? &found->second : nullptr;
}

int32 SPageLayout::GetCurrentPage() const
{
    const SPageSet* set = GetCurrentSet();
    return set ? set->m_CurrentPage : -1;
}

int32 SPageLayout::GetItemsPerPage() const
{
    const SPageSet* set = GetCurrentSet();
    return set ? set->m_ItemsPerPage : -1;
}

int32 SPageLayout::GetPageCount() const
{
    // With 10 items per page, 10 items give 9 / 10 + 1 = 1 page and 11 items give 10 / 10 + 1 = 2.
    const SPageSet* set = GetCurrentSet();
    if (set == nullptr)
        return 0;
    if (!set->m_Counted)
        return static_cast<int32>(set->m_Cards.size());
    if (set->m_ItemsPerPage <= 0)
        return 0;
    // Division toward zero: no items still make one page.
    return (m_ItemCount - 1) / set->m_ItemsPerPage + 1;
}

SPageLayout* FindPageLayout(const char* name)
{
    auto found = Layouts().find(Key(name));
    return found != Layouts().end() ? &found->second : nullptr;
}

SPageLayout* SetupPageLayout(const char* name, const char* category, const char* buttonLayout, const char* /*extra*/,
                             int32 pageSize)
{
    // The old layout has to go first, because PageLayoutAddPage merges into an existing one and
    // would keep its sets, first tab and item count. Pointers to the old layout are invalid from
    // here on.
    RemovePageLayout(name);
    // The empty card name is stored as the set's single card, which stays below the two cards that
    // would turn it into a card pager.
    PageLayoutAddPage(category, buttonLayout, "", pageSize, name);
    PageLayoutSetup(category, name);
    return FindPageLayout(name);
}

void RemovePageLayout(const char* name) { Layouts().erase(Key(name)); }

bool MovePageLayout(const char* name, int32 step)
{
    SPageLayout* layout = FindPageLayout(name);
    if (layout == nullptr)
        return false;
    if (step == 1)
        return NextPage(*layout);
    if (step == -1)
        return PrevPage(*layout);
    return false;
}

void ClearPageLayouts() { Layouts().clear(); }

void PageLayoutAddPage(const char* setName, const char* cardLayoutName, const char* cardName, int32 itemsPerPage,
                       const char* layoutName)
{
    SPageLayout layout;
    // Works on a copy and writes it back at the end. The layout's address survives that, but a
    // SPageSet pointer taken before the call must be fetched again.
    if (const SPageLayout* existing = FindPageLayout(layoutName))
        layout = *existing;
    else
        layout.m_Name = Key(layoutName).c_str();
    SPageSet set;
    auto found = layout.m_Sets.find(Key(setName));
    // A known set keeps its current page and its first card layout name; the name passed now is
    // ignored.
    if (found != layout.m_Sets.end())
        set = found->second;
    else
        set.m_CardLayoutName = Key(cardLayoutName).c_str();
    set.m_Counted = itemsPerPage > 0;
    set.m_ItemsPerPage = itemsPerPage;
    const CZQString card(Key(cardName).c_str());
    bool listed = false;
    for (const CZQString& known : set.m_Cards)
        listed = listed || known == card;
    if (!listed)
        set.m_Cards.push_back(card);
    // Two different cards make a card pager whatever page size was passed: adding "a" and then "b"
    // with size 5 ends with size 0 and not counted. Adding "a" twice leaves one card and the set
    // counted.
    if (set.m_Cards.size() >= 2) {
        set.m_ItemsPerPage = 0;
        set.m_Counted = false;
    }
    layout.m_Sets[Key(setName)] = set;
    Layouts()[Key(layoutName)] = layout;
}

void PageLayoutNextPage(const char* layoutName)
{
    if (SPageLayout* layout = FindPageLayout(layoutName))
        NextPage(*layout);
}

void PageLayoutPrevPage(const char* layoutName)
{
    if (SPageLayout* layout = FindPageLayout(layoutName))
        PrevPage(*layout);
}

void PageLayoutSelectPage(const char* layoutName, int32 tabIndex)
{
    SPageLayout* layout = FindPageLayout(layoutName);
    SPageSet* set = layout ? layout->GetCurrentSet() : nullptr;
    if (set == nullptr)
        return;
    // The tab index counts from 0 at the first visible tab: with m_FirstTab 2, index 3 is page 5.
    // The sum is made in 64 bits so that a large index cannot overflow before the range check.
    const int64 page = static_cast<int64>(tabIndex) + layout->m_FirstTab;
    if (!set->m_Counted) {
        if (page < 0 || page >= static_cast<int64>(set->m_Cards.size()))
            return;
    } else if (set->m_ItemsPerPage <= 0 || page < 0 || page >= layout->GetPageCount()) {
        return;
    }
    set->m_CurrentPage = static_cast<int32>(page);
    if (!set->m_Counted)
        ShowCurrentCard(*set);
}

void PageLayoutSetup(const char* setName, const char* layoutName)
{
    // Only the name changes. The chosen set resumes at its own last page, and a name without a set
    // stops the paging until such a set is added.
    if (SPageLayout* layout = FindPageLayout(layoutName))
        layout->m_CurrentSetName = Key(setName).c_str();
}

void PageLayoutUpdatePageTabs(const char* previousButton, const char* nextButton, const char* tabBox,
                              const char* layoutName)
{
    const SPageLayout* layout = FindPageLayout(layoutName);
    const SPageSet* set = layout ? layout->GetCurrentSet() : nullptr;
    if (set == nullptr)
        return;
    const int32 page = set->m_CurrentPage;
    ShowWindow(previousButton, page > 0);
    // There is a further page when more items remain from this page's start than fit on it. With
    // 25 items and 10 per page, page 1 has 15 left and shows the arrow; page 2 has 5 left and
    // hides it.
    const bool further =
        set->m_Counted ? static_cast<int64>(set->m_ItemsPerPage) <
                             static_cast<int64>(layout->m_ItemCount) - static_cast<int64>(page) * set->m_ItemsPerPage
                       : page + 1 < static_cast<int32>(set->m_Cards.size());
    ShowWindow(nextButton, further);
    CGUIWnd* box = GetGUIElementMap().FindWnd(tabBox ? tabBox : "");
    if (box == nullptr || box->GetWidgetType() != CGUIWndBoxLayout::kWidgetType)
        return;
    const int32 pages = layout->GetPageCount();
    int32 i = 0;
    for (CGUIWnd* child : box->GetChildren()) {
        // Counted before the type check, so a child that is no button still uses up a tab number.
        ++i;
        if (child == nullptr || child->GetWidgetType() != CGUIWndButton::kWidgetType)
            continue;
        auto* tab = static_cast<CGUIWndButton*>(child);
        const int32 number = layout->m_FirstTab + i;
        char text[16];
        std::snprintf(text, sizeof(text), "%d", number);
        tab->GetTextElement().SetTextA(CZQString(text), true);
        // A lone page needs no tabs, so the whole row is hidden below two pages.
        if (pages < number || pages < 2) {
            tab->SetVisible(false, true, false);
            continue;
        }
        tab->SetVisible(true, true, false);
        // Pages count from 0 and tabs from 1: on page 5 with m_FirstTab 1 the fifth tab is
        // toggled, and its text is 6.
        tab->SetToggled(i == page - layout->m_FirstTab + 1, false);
    }
}

void PageLayoutSetItemCount(const char* layoutName, int32 count)
{
    // Only stores the count; the current page stays as it is.
    if (SPageLayout* layout = FindPageLayout(layoutName))
        layout->m_ItemCount = count;
}
