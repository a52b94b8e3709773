// The object list: the three lists the game objects fill, the tabs that
// follow them, the rows made from templates, their filling, red alerts and
// tool tips, the row handlers and the stable sort by four criteria.

#include "menus/info/ObjectList.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShip.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/DragAndDropManager.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/MiniMapWrapper.h"
#include "menus/frame/DynamicGUIElementManager.h"
#include "menus/hud/GUIListenerHelper.h"

#include <algorithm>
#include <cstdio>
#include <utility>

// Keeps three lists of object ids, for ships, cities and armies, and shows the one on the active
// tab as rows of widgets. AddObject and RemoveObject maintain the lists; the update handler
// settles the tab, makes missing rows and fills them; the row handlers turn a button back into an
// id through the row map. One mutex guards the lists: the entry points take it, while the helpers
// that work on a list expect it to be held. Sorting reorders the stored list itself, so the new
// order shows when the rows are next filled.
QUOR_OM_BASE_BODY(ObjectListMenuBase, QUOR_OBJECT_LIST_ELEMENTS, QUOR_OBJECT_LIST_EVENTS)

namespace
{
constexpr int32 kBuildingTypeKontor = 1;
constexpr int32 kBuildingTypeMarkethouse = 2;
constexpr int32 kStatusScripted = 3;
// The state counts bound the icon lookups: ship states 0 to 8 and army states 0 to 6 have an icon,
// any other gets -1.
constexpr int32 kShipStates = 9;
constexpr int32 kArmyStates = 7;
// A city status level above this lets an island-less object move before it.
constexpr int32 kIslandlessStatusBound = 1000;

const CPropertyArmy* ArmyOf(const CHandle& object)
{
    return dynamic_cast<const CPropertyArmy*>(object.GetProperty(PROPERTYTYPE_ARMY));
}

const CPropertyShip* ShipOf(const CHandle& object)
{
    return dynamic_cast<const CPropertyShip*>(object.GetProperty(PROPERTYTYPE_SHIP));
}

bool HasWarehouse(const CHandle& object)
{
    const CPropertyDataContainer* data = object.GetPropertyData();
    return data != nullptr && data->GetWarehouse() != nullptr;
}

// Ties one GUI event of the window to one message, made of an action name and its parameter as
// text.
void Bind(CGUIWnd& window, const char* event, const char* action, const char* parameter)
{
    auto* handler = new CGUIEventHandler(event);
    handler->AddMessage(action, parameter);
    window.AddEventHandler(handler);
}

// Joins stem and number, so "OBJECT_LIST_ENTRY_NAME" and 3 give "OBJECT_LIST_ENTRY_NAME3". A
// result longer than 95 characters would be cut off by snprintf.
CZQString Numbered(const char* stem, size_t number)
{
    char name[96];
    std::snprintf(name, sizeof(name), "%s%zu", stem, number);
    return CZQString(name);
}

// An id that is not in the list leaves it unchanged; the order of the others is kept.
void RemoveFirst(std::vector<int32>& list, int32 hid)
{
    if (auto at = std::find(list.begin(), list.end(), hid); at != list.end())
        list.erase(at);
}
} // namespace

// Moves both the id and the object from an army to its home base, so the two keep naming the same
// thing. Anything that is not an army, has home base 0, or whose home base no longer resolves is
// left as it is.
void ResolveArmyHomeBase(int32& hid, CHandle*& object, CWorldManager* world)
{
    const CPropertyArmy* army = object != nullptr ? ArmyOf(*object) : nullptr;
    if (army == nullptr || army->m_HomeBase == 0)
        return;
    if (CHandle* home = GetHandleByHID(army->m_HomeBase, world)) {
        object = home;
        // The army property was fetched before the object was replaced, so it still belongs to the
        // army here.
        hid = army->m_HomeBase;
    }
}

// For callers that need only the object; the id is worked out and dropped.
void ResolveArmyHomeBase(CHandle*& object, CWorldManager* world)
{
    if (object == nullptr)
        return;
    int32 hid = 0;
    ResolveArmyHomeBase(hid, object, world);
}

CObjectListMenuListener::CObjectListMenuListener(CGameEngine* engine) : m_Engine(engine)
{
    // Two rows are known from the start, and EnsureRows enters the rest as it makes them. Names
    // count from 1, row indices from 0.
    m_Rows.emplace(CZQString("OBJECT_LIST_ENTRY_BUTTON1"), 0);
    m_Rows.emplace(CZQString("OBJECT_LIST_ENTRY_BUTTON2"), 1);
}

// Integer division rounds down, so 199 of 200 gives 99 and only full hit points reach 100.
int32 CObjectListMenuListener::HitpointPercent(int32 hitpoints, int32 maximum)
{
    // An object without data has no maximum: it counts as whole.
    return maximum > 0 ? hitpoints * 100 / maximum : 100;
}

CWorldManager* CObjectListMenuListener::World() const
{
    return m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
}

CHandle* CObjectListMenuListener::Resolve(int32 hid) const { return GetHandleByHID(hid, World()); }

// A tab that is neither cities nor armies yields the ships, so a caller that cares must check the
// tab first, as RowHID does. The result is a reference into guarded data: hold m_ListLock while
// using it.
std::vector<int32>& CObjectListMenuListener::ListOf(int32 tab)
{
    return tab == kCities ? m_Cities : tab == kArmies ? m_Armies : m_Ships;
}

const std::vector<int32>& CObjectListMenuListener::ListOf(int32 tab) const
{
    return tab == kCities ? m_Cities : tab == kArmies ? m_Armies : m_Ships;
}

// Returns a copy made under the lock, so the caller can walk it while objects come and go. Must
// not be called with m_ListLock already held.
std::vector<int32> CObjectListMenuListener::GetShips() const
{
    std::lock_guard<std::mutex> lock(m_ListLock);
    return m_Ships;
}

std::vector<int32> CObjectListMenuListener::GetCities() const
{
    std::lock_guard<std::mutex> lock(m_ListLock);
    return m_Cities;
}

std::vector<int32> CObjectListMenuListener::GetArmies() const
{
    std::lock_guard<std::mutex> lock(m_ListLock);
    return m_Armies;
}

// A null name is looked up as an empty one. Unknown buttons give -1.
int32 CObjectListMenuListener::GetRowOfButton(const char* accessId) const
{
    const auto at = m_Rows.find(CZQString(accessId != nullptr ? accessId : ""));
    return at != m_Rows.end() ? at->second : -1;
}

// An id that no longer resolves gives -1.
int32 CObjectListMenuListener::IslandOf(int32 hid) const
{
    const CHandle* object = Resolve(hid);
    return object != nullptr ? object->GetIslandID() : -1;
}

// --- Entering and leaving ------------------------------------------------------------

void CObjectListMenuListener::AddObject(int32 hid)
{
    CHandle* object = Resolve(hid);
    if (object == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_ListLock);
    // The kind is decided in a fixed order, army, then ship, then building; the first match
    // settles the list.
    if (ArmyOf(*object) != nullptr) {
        m_Armies.push_back(hid);
        return;
    }
    if (ShipOf(*object) != nullptr) {
        m_Ships.push_back(hid);
        return;
    }
    const int32 island = object->GetIslandID();
    if (object->GetBuildingType() == kBuildingTypeKontor) {
        // The Kontor is the island's city: it replaces whatever stood for it.
        std::erase_if(m_Cities, [&](int32 listed) { return IslandOf(listed) == island; });
        m_Cities.push_back(hid);
        return;
    }
    // A building without a warehouse does not stand for a city.
    if (!HasWarehouse(*object))
        return;
    // Cities hold one entry per island. If island 4 already has an entry, a second warehouse there
    // adds nothing; only a Kontor may push the present entry out.
    if (std::none_of(m_Cities.begin(), m_Cities.end(), [&](int32 listed) { return IslandOf(listed) == island; }))
        m_Cities.push_back(hid);
}

void CObjectListMenuListener::RemoveObject(int32 hid)
{
    // The object decides which list to search, so this must be called while its id still resolves.
    CHandle* object = Resolve(hid);
    if (object == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_ListLock);
    if (ArmyOf(*object) != nullptr) {
        RemoveFirst(m_Armies, hid);
        return;
    }
    if (ShipOf(*object) != nullptr) {
        RemoveFirst(m_Ships, hid);
        return;
    }
    CIsland* island = object->GetGameIsland();
    if (!HasWarehouse(*object) || island == nullptr)
        return;
    // If the building did not stand for its island, nothing is removed and no substitute is
    // sought, which would give the island a second entry.
    const auto listed = std::find(m_Cities.begin(), m_Cities.end(), hid);
    if (listed == m_Cities.end())
        return;
    m_Cities.erase(listed);
    // Another warehouse of the player takes the island's place.
    const int32 player = m_Engine != nullptr ? m_Engine->m_CurPlayerID : -1;
    // A Kontor is preferred as successor, then a market house. The building being removed may
    // still be in the island's lists, hence the comparisons with hid, which keep it from being
    // entered again.
    const std::vector<int32>& kontors = island->GetBuildingList(kBuildingTypeKontor, player);
    if (!kontors.empty() && kontors.front() != hid) {
        m_Cities.push_back(kontors.front());
        return;
    }
    for (int32 market : island->GetBuildingList(kBuildingTypeMarkethouse, player))
        if (market != hid) {
            m_Cities.push_back(market);
            return;
        }
}

// --- Tabs and rows ------------------------------------------------------------------

void CObjectListMenuListener::RefreshTabs()
{
    // Shows a tab button only for a list with entries. Reads the lists without locking;
    // OnUpdateObjectLists holds the lock.
    m_ShipListTabButton->SetVisible(!m_Ships.empty(), true, false);
    m_ArmyListTabButton->SetVisible(!m_Armies.empty(), true, false);
    m_CityListTabButton->SetVisible(!m_Cities.empty(), true, false);
    // The player's tab is kept as long as it has something to show.
    if (!ListOf(m_Tab).empty())
        return;
    // Order of fallback for an empty tab: ships, cities, armies. If the last army leaves while its
    // tab is open and there are two cities but no ships, the cities tab takes over and its button
    // is toggled on.
    const std::pair<const std::vector<int32>*, int32> order[] = {{&m_Ships, kShips}, {&m_Cities, kCities},
                                                                 {&m_Armies, kArmies}};
    for (const auto& [list, tab] : order)
        if (!list->empty()) {
            m_Tab = tab;
            CGUIWndButton* button = tab == kShips    ? m_ShipListTabButton.Get()
                                    : tab == kCities ? m_CityListTabButton.Get()
                                                     : m_ArmyListTabButton.Get();
            button->SetToggled(true, false);
            return;
        }
    // All three lists are empty, so the whole menu is hidden.
    m_ObjectListMenu->SetVisible(false, true, false);
}

void CObjectListMenuListener::UpdateList(const std::vector<int32>& list)
{
    // Both sizes are cast before the subtraction, as the unsigned difference would wrap. Five
    // objects and two panels ask for three rows; one object and two panels give -1, and EnsureRows
    // makes none.
    EnsureRows(static_cast<int32>(list.size()) - static_cast<int32>(m_ObjectListEntryPanel.GetCount()));
    size_t row = 0;
    for (int32 hid : list) {
        CHandle* object = Resolve(hid);
        if (object != nullptr) {
            if (m_Tab == kArmies) {
                const auto* military =
                    dynamic_cast<const CPropertyMilitaryObject*>(object->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
                // An army committed to a military object has no row of its own.
                if (military != nullptr && military->m_CommittedArmy != 0)
                    continue;
            }
            m_ObjectListEntryPanel[row]->SetVisible(true, true, false);
            if (m_Tab == kShips)
                FillShipRow(row, *object);
            else if (m_Tab == kCities)
                FillCityRow(row, *object);
            else if (m_Tab == kArmies) {
                // Replaces the local pointer, so the name, icon, hit points and the red alert
                // further down come from the home base. The list keeps the army's own id.
                ResolveArmyHomeBase(object, World());
                FillArmyRow(row, *object);
            }
        }
        SetRowRedAlert(row, object);
        ++row;
    }
    // Rows are not destroyed when the list shrinks, only hidden, and are used again when it grows.
    for (; row < m_ObjectListEntryPanel.GetCount(); ++row)
        m_ObjectListEntryPanel[row]->SetVisible(false, true, false);
}

void CObjectListMenuListener::FillCommon(size_t row, CHandle& object, int32 toolTip)
{
    m_ObjectListEntryType[row]->SetIconGUID(object.m_GUID);
    const int32 percent = HitpointPercent(object.GetHitpoints(), object.GetMaxHitpoints());
    // The bar is fed a percentage from 0 to 100, not the raw hit points.
    m_ObjectListEntryHitpointsBar[row]->SetValue(percent);
    CGUIWndButton* button = m_ObjectListEntryButton[row];
    // The tool tip is chosen first; then its setting is read back, given the object's ids and
    // stored again.
    button->SetStateToolTip(toolTip, 0, kToolTipNumber);
    // The tool-tip text names the object through its GUID and HID.
    CGUIToolTipSetting setting = button->GetToolTipSetting();
    setting.m_TextFormat.SetFirstGUID(object.m_GUID);
    setting.m_TextFormat.SetFirstHID(object.m_ID);
    button->SetStateToolTipSetting(setting, -1);
}

// A missing ship property counts as state 0. Without balancing data, or with a state outside the
// table, the icon is -1.
void CObjectListMenuListener::FillShipRow(size_t row, CHandle& object)
{
    const CPropertyShip* ship = ShipOf(object);
    const int32 state = ship != nullptr ? ship->GetShipState() : 0;
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    FillIconRow(row, object,
                balancing != nullptr && state >= 0 && state < kShipStates ? balancing->GetShipStateIcon(state).m_IconGUID
                                                                          : -1,
                kShipToolTip);
}

void CObjectListMenuListener::FillIconRow(size_t row, CHandle& object, int32 statusIcon, int32 toolTip)
{
    m_ObjectListEntryName[row]->SetText(object.m_HandleName, true);
    CGUIWndLabel* status = m_ObjectListEntryStatus[row];
    status->SetIconGUID(statusIcon);
    // The tabs share the same row widgets. A city row leaves a status text behind, so it is
    // cleared here, just as FillCityRow clears the icon.
    status->SetTextGUID(-1, true);
    FillCommon(row, object, toolTip);
}

void CObjectListMenuListener::FillCityRow(size_t row, CHandle& object)
{
    m_ObjectListEntryName[row]->SetText(object.GetGameIsland() != nullptr ? CityName(object) : CZQStringW("???"), true);
    const int32 level = CityStatus(object);
    CGUIWndLabel* status = m_ObjectListEntryStatus[row];
    // The status texts must follow one another from kCityStatusText: level 3 takes the base plus
    // 3. Level -1, given when there is no island, is raised to 0 so that it cannot point before
    // the first text.
    status->SetTextGUID(kCityStatusText + std::max(level, 0), true);
    status->SetIconGUID(-1);
    FillCommon(row, object, kCityToolTip);
}

// The object may be the army's home base by now; if that has no army property, state 0 is used.
void CObjectListMenuListener::FillArmyRow(size_t row, CHandle& object)
{
    const CPropertyArmy* army = ArmyOf(object);
    const int32 state = army != nullptr ? army->GetArmyState() : 0;
    const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing;
    FillIconRow(row, object,
                balancing != nullptr && state >= 0 && state < kArmyStates ? balancing->GetArmyStateIcon(state) : -1,
                kArmyToolTip);
}

// The alert lasts as long as the repair delay set by damage lies ahead of the game time. A null
// object or a missing world switches it off, so a reused row does not keep an old alert.
void CObjectListMenuListener::SetRowRedAlert(size_t row, const CHandle* object)
{
    const CPropertyHitpoints* hitpoints = object != nullptr ? object->GetHitpointsProperty() : nullptr;
    const CWorldManager* world = World();
    const bool damaged =
        hitpoints != nullptr && world != nullptr && hitpoints->m_OnDamageRepairDelay > world->GetGameTime();
    CGUIListenerHelper::SetRedAlert(m_ObjectListEntryButton.GetName(row).c_str(), damaged);
}

// Adds count rows to the box; zero or a negative count adds none. Does nothing if the element
// manager or the box is missing.
void CObjectListMenuListener::EnsureRows(int32 count)
{
    CDynamicGUIElementManager* make = CDynamicGUIElementManager::GetInstance();
    CGUIWnd* box = GetGUIElementMap().FindWnd("OBJECT_LIST_BOXLAYOUT");
    if (make == nullptr || box == nullptr)
        return;
    for (int32 n = 0; n < count; ++n) {
        // With two panels present, k is 3: the new names end in 3 and the row index entered below
        // is 2. It is read anew each round because the panel just made has joined the array.
        const size_t k = m_ObjectListEntryPanel.GetCount() + 1;
        // Each made element takes its name as its path id and joins its array.
        const auto made = [](CGUIWnd* window, const CZQString& name, auto& array) {
            if (window == nullptr)
                return;
            window->SetPathID(name.GetString());
            array.Add(name.GetString());
        };
        const CZQString panelName = Numbered("OBJECT_LIST_ENTRY_PANEL", k);
        // The panel comes first because the other elements of the row are created inside it.
        CGUIWndLabel* panel = make->CreateLabel("OBJECT_LIST_ENTRY_PANEL_TEMPLATE", panelName.GetString(), box);
        made(panel, panelName, m_ObjectListEntryPanel);
        const CZQString buttonName = Numbered("OBJECT_LIST_ENTRY_BUTTON", k);
        CGUIWndButton* button =
            make->CreateButton("OBJECT_LIST_ENTRY_BUTTON_TEMPLATE", buttonName.GetString(), panel);
        made(button, buttonName, m_ObjectListEntryButton);
        const CZQString barName = Numbered("OBJECT_LIST_ENTRY_HITPOINTS_BAR", k);
        made(make->CreateProgressBar("OBJECT_LIST_HITPOINTS_BAR_TEMPLATE", barName.GetString(), panel), barName,
             m_ObjectListEntryHitpointsBar);
        const CZQString name = Numbered("OBJECT_LIST_ENTRY_NAME", k);
        made(make->CreateLabel("OBJECT_LIST_NAME_TEMPLATE", name.GetString(), panel), name, m_ObjectListEntryName);
        const CZQString statusName = Numbered("OBJECT_LIST_ENTRY_STATUS", k);
        made(make->CreateLabel("OBJECT_LIST_STATUS_ICON_TEMPLATE", statusName.GetString(), panel), statusName,
             m_ObjectListEntryStatus);
        const CZQString typeName = Numbered("OBJECT_LIST_ENTRY_TYPE", k);
        made(make->CreateLabel("OBJECT_LIST_TYPE_ICON_TEMPLATE", typeName.GetString(), panel), typeName,
             m_ObjectListEntryType);
        // Without a button the row can receive no clicks, so it gets neither handlers nor an entry
        // in the row map.
        if (button == nullptr)
            continue;
        Bind(*button, "OnLeftClick", "SELECT_HID_OBJECT_FROM_LIST", "");
        Bind(*button, "OnLeftButtonDown", "SET_OBJECT_LIST_DND_CONTEXT_HID", "");
        // Enter and exit send the same action and differ only in the parameter, 1 or 0, which
        // tells the hover handler to mark or unmark.
        Bind(*button, "OnMouseEnter", "HOVER_OBJECT_LIST_BUTTON", "1");
        Bind(*button, "OnMouseExit", "HOVER_OBJECT_LIST_BUTTON", "0");
        m_Rows[CZQString(button->GetAccessID())] = static_cast<int32>(k - 1);
    }
}

// Goes from the sender's name to the row and from there to the id in the active list; -1 if any
// step fails. The list may have shrunk since the rows were filled, so row 4 of a list with three
// entries gives -1. The caller must hold m_ListLock.
int32 CObjectListMenuListener::RowHID(const CGUIEventContext& context) const
{
    const int32 row = context.m_Sender != nullptr ? GetRowOfButton(context.m_Sender->GetAccessID()) : -1;
    if (row < 0 || m_Tab < kShips || m_Tab > kArmies)
        return -1;
    const std::vector<int32>& list = ListOf(m_Tab);
    return static_cast<size_t>(row) < list.size() ? list[static_cast<size_t>(row)] : -1;
}

// --- Handlers -----------------------------------------------------------------------

int32 CObjectListMenuListener::OnHoverObjectListButton(int32 on, const CGUIEventContext& context)
{
    int32 hid = -1;
    {
        // The lock covers only the lookup and is released before the minimap is called.
        std::lock_guard<std::mutex> lock(m_ListLock);
        hid = RowHID(context);
    }
    if (CMiniMapWrapper* minimap = m_Engine != nullptr ? m_Engine->GetMiniMap() : nullptr)
        minimap->SetShipMarked(hid, on != 0);
    return 1;
}

int32 CObjectListMenuListener::OnSelectHIDObjectFromList(const CGUIEventContext& context)
{
    int32 hid = -1;
    {
        std::lock_guard<std::mutex> lock(m_ListLock);
        hid = RowHID(context);
    }
    CHandle* object = Resolve(hid);
    CWorldManager* world = World();
    // Objects with the scripted status cannot be picked from the list. A non-null world also
    // proves that m_Engine is set, which the camera call below relies on.
    if (object == nullptr || world == nullptr || object->m_Status == kStatusScripted)
        return 1;
    m_Engine->SetCameraTargetToObject(hid);
    world->ClearSelection(true);
    world->Select(object, false, true);
    return 1;
}

int32 CObjectListMenuListener::OnSelectObjectListType(int32 tab, const CGUIEventContext& /*context*/)
{
    // The unsigned comparison rejects negative tabs too: -1 becomes 4294967295. An invalid tab
    // leaves the current one open.
    if (static_cast<uint32>(tab) <= static_cast<uint32>(kArmies))
        m_Tab = tab;
    return 1;
}

int32 CObjectListMenuListener::OnSetObjectListDndContextHID(const CGUIEventContext& context)
{
    int32 hid = -1;
    {
        std::lock_guard<std::mutex> lock(m_ListLock);
        hid = RowHID(context);
    }
    // The id is passed on even when it is -1, so a press on a button without an object replaces
    // the value of an earlier drag.
    if (CDragAndDropManager* drag = CDragAndDropManager::GetInstance())
        drag->SetDragValue(hid);
    return 1;
}

// Sort takes m_ListLock itself, so this must not be called with the lock held.
int32 CObjectListMenuListener::SortAndToggle(int32 criterion, CGUIWndButton* button)
{
    Sort(criterion);
    button->SetToggled(true, false);
    return 1;
}

int32 CObjectListMenuListener::OnSortObjectListByHitpoints(const CGUIEventContext& /*context*/)
{
    return SortAndToggle(kByHitpoints, m_ObjectListSortByHitpointsButton.Get());
}

int32 CObjectListMenuListener::OnSortObjectListByName(const CGUIEventContext& /*context*/)
{
    return SortAndToggle(kByName, m_ObjectListSortByNameButton.Get());
}

int32 CObjectListMenuListener::OnSortObjectListByStatus(const CGUIEventContext& /*context*/)
{
    return SortAndToggle(kByStatus, m_ObjectListSortByStatusButton.Get());
}

int32 CObjectListMenuListener::OnSortObjectListByType(const CGUIEventContext& /*context*/)
{
    return SortAndToggle(kByType, m_ObjectListSortByTypeButton.Get());
}

int32 CObjectListMenuListener::OnUpdateObjectLists(const CGUIEventContext& /*context*/)
{
    // Held for the whole update, since RefreshTabs and UpdateList read the lists directly. The
    // mutex is not recursive: nothing called from here may use GetShips, GetCities, GetArmies or
    // Sort.
    std::lock_guard<std::mutex> lock(m_ListLock);
    // Must run before the tab is examined, because it may switch m_Tab away from an empty list.
    RefreshTabs();
    if (m_Tab == kShips)
        m_ShipListTabButton->SetToggled(true, false);
    else if (m_Tab == kCities)
        m_CityListTabButton->SetToggled(true, false);
    else if (m_Tab == kArmies)
        m_ArmyListTabButton->SetToggled(true, false);
    else
        return 1;
    UpdateList(ListOf(m_Tab));
    return 1;
}

// --- Sorting ------------------------------------------------------------------------

CZQStringW CObjectListMenuListener::CityName(const CHandle& object) const
{
    const int32 player = m_Engine != nullptr ? m_Engine->m_CurPlayerID : -1;
    // An object without an island sorts under an empty name, while its row shows question marks.
    return object.GetGameIsland() != nullptr ? object.GetGameIsland()->GetCityName(player) : CZQStringW();
}

// The status as the current player has it; -1 stands for no island.
int32 CObjectListMenuListener::CityStatus(const CHandle& object) const
{
    const int32 player = m_Engine != nullptr ? m_Engine->m_CurPlayerID : -1;
    return object.GetGameIsland() != nullptr ? object.GetGameIsland()->GetCityStatus(player) : -1;
}

// True only if current must move ahead of previous. Equal values must give false: Sort swaps on
// true and would otherwise never finish.
bool CObjectListMenuListener::Precedes(int32 criterion, int32 tab, const CHandle& current,
                                       const CHandle& previous) const
{
    switch (criterion) {
    case kByType: return current.m_GUID < previous.m_GUID;
    case kByHitpoints:
        // The weakest come first, compared by percentage: 40 of 100 goes before 300 of 400, while
        // 50 of 100 and 500 of 1000 tie.
        return HitpointPercent(current.GetHitpoints(), current.GetMaxHitpoints()) <
               HitpointPercent(previous.GetHitpoints(), previous.GetMaxHitpoints());
    case kByName:
        // Cities are compared by the city name shown in their row, other objects by their handle
        // name.
        if (tab == kCities)
            return CityName(previous).Compare(CityName(current)) > 0;
        return previous.m_HandleName.Compare(current.m_HandleName) > 0;
    case kByStatus:
        if (tab == kShips) {
            const CPropertyShip* a = ShipOf(current);
            const CPropertyShip* b = ShipOf(previous);
            // If either object lacks the property, the pair stays as it is.
            return a != nullptr && b != nullptr && a->GetShipState() < b->GetShipState();
        }
        if (tab == kCities) {
            const int32 previousLevel = CityStatus(previous);
            if (current.GetGameIsland() == nullptr)
                return previousLevel > kIslandlessStatusBound;
            return CityStatus(current) < previousLevel;
        }
        if (tab == kArmies) {
            const CPropertyArmy* a = ArmyOf(current);
            const CPropertyArmy* b = ArmyOf(previous);
            return a != nullptr && b != nullptr && a->GetArmyState() < b->GetArmyState();
        }
        return false;
    default: return false;
    }
}

void CObjectListMenuListener::Sort(int32 criterion)
{
    std::lock_guard<std::mutex> lock(m_ListLock);
    // The tab is read once, so the list chosen and the comparison used belong together.
    const int32 tab = m_Tab;
    std::vector<int32>& list = tab == kCities ? m_Cities : tab == kArmies ? m_Armies : m_Ships;
    // Nothing to order with fewer than two entries.
    if (list.size() < 2)
        return;
    // A stable bubble sort: equal neighbours never swap, missing objects never move.
    for (bool swapped = true; swapped;) {
        // A pass without a swap ends the sort. Percentages 80, 50, 20 become 50, 20, 80 in the
        // first pass and 20, 50, 80 in the second; the third finds nothing to swap.
        swapped = false;
        for (size_t i = 1; i < list.size(); ++i) {
            const CHandle* previous = Resolve(list[i - 1]);
            const CHandle* current = Resolve(list[i]);
            if (previous != nullptr && current != nullptr && Precedes(criterion, tab, *current, *previous)) {
                std::swap(list[i - 1], list[i]);
                swapped = true;
            }
        }
    }
}
