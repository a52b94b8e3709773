/*
 * Names the windows and events of the object list once, as two macro tables that take another
 * macro and apply it to each row. The menu base in ObjectList.h is built from both, and
 * CObjectListMenuListener expands the event table again to declare its overrides. A row changed
 * here therefore changes the base and the listener together.
 */
#pragma once
// The name and event tables of the object list (menu 5).

#include "menus/frame/MenuBase.h"

// N rows stand for a single window, F rows for a numbered family whose 1, 2 match the dialog's two
// ready-made rows. The listener takes its row count from the m_ObjectListEntryPanel family.
#define QUOR_OBJECT_LIST_ELEMENTS(N, F) \
    N(m_ArmyListTabButton, CGUIWndButton, "ARMY_LIST_TAB_BUTTON") \
    N(m_CityListTabButton, CGUIWndButton, "CITY_LIST_TAB_BUTTON") \
    N(m_ObjectListBoxlayout, CGUIWndBoxLayout, "OBJECT_LIST_BOXLAYOUT") \
    F(m_ObjectListEntryButton, CGUIWndButton, "OBJECT_LIST_ENTRY_BUTTON", 1, 2) \
    F(m_ObjectListEntryHitpointsBar, CGUIWndProgressBar, "OBJECT_LIST_ENTRY_HITPOINTS_BAR", 1, 2) \
    F(m_ObjectListEntryName, CGUIWndLabel, "OBJECT_LIST_ENTRY_NAME", 1, 2) \
    F(m_ObjectListEntryPanel, CGUIWndLabel, "OBJECT_LIST_ENTRY_PANEL", 1, 2) \
    F(m_ObjectListEntryStatus, CGUIWndLabel, "OBJECT_LIST_ENTRY_STATUS", 1, 2) \
    F(m_ObjectListEntryType, CGUIWndLabel, "OBJECT_LIST_ENTRY_TYPE", 1, 2) \
    N(m_ObjectListListPanel, CGUIWndLabel, "OBJECT_LIST_LIST_PANEL") \
    N(m_ObjectListMenu, CGUIWndFrame, "OBJECT_LIST_MENU") \
    N(m_ObjectListSortByHitpointsButton, CGUIWndButton, "OBJECT_LIST_SORT_BY_HITPOINTS_BUTTON") \
    N(m_ObjectListSortByNameButton, CGUIWndButton, "OBJECT_LIST_SORT_BY_NAME_BUTTON") \
    N(m_ObjectListSortByStatusButton, CGUIWndButton, "OBJECT_LIST_SORT_BY_STATUS_BUTTON") \
    N(m_ObjectListSortByTypeButton, CGUIWndButton, "OBJECT_LIST_SORT_BY_TYPE_BUTTON") \
    N(m_ObjectListTabButtonPanel, CGUIWndLabel, "OBJECT_LIST_TAB_BUTTON_PANEL") \
    N(m_ShipListTabButton, CGUIWndButton, "SHIP_LIST_TAB_BUTTON")

// The third column is pasted onto QUOR_OM_DECL_ and so sets which parameters a handler takes
// before the context. A new row needs a handler of that signature defined in the listener.
#define QUOR_OBJECT_LIST_EVENTS(E) \
    E(1, "HOVER_OBJECT_LIST_BUTTON", I, OnHoverObjectListButton) \
    E(2, "SELECT_HID_OBJECT_FROM_LIST", NONE, OnSelectHIDObjectFromList) \
    E(3, "SELECT_OBJECT_LIST_TYPE", I, OnSelectObjectListType) \
    E(4, "SET_OBJECT_LIST_DND_CONTEXT_HID", NONE, OnSetObjectListDndContextHID) \
    E(5, "SORT_OBJECT_LIST_BY_HITPOINTS", NONE, OnSortObjectListByHitpoints) \
    E(6, "SORT_OBJECT_LIST_BY_NAME", NONE, OnSortObjectListByName) \
    E(7, "SORT_OBJECT_LIST_BY_STATUS", NONE, OnSortObjectListByStatus) \
    E(8, "SORT_OBJECT_LIST_BY_TYPE", NONE, OnSortObjectListByType) \
    E(9, "UPDATE_OBJECT_LISTS", NONE, OnUpdateObjectLists)
