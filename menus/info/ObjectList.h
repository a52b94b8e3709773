#pragma once
// The object list (menu 5): the local player's ships, cities and armies on
// three tabs, filled by the game objects as they become active and
// inactive. Rows beyond the dialog's two are made at run time from
// templates; a row click selects the object and moves the camera to it, a
// press makes it the drag-and-drop value, hovering marks it on the minimap.
// Entry 20 of the in-game listener set.

#include "Game/ObjectListSink.h"
#include "engine/base/ZQString.h"
#include "menus/frame/MenuBase.h"
#include "menus/info/ObjectListNames.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <mutex>
#include <vector>

class CGameEngine;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CHandle;
class CWorldManager;

QUOR_OM_BASE(ObjectListMenuBase, MenuNumbers::kObjectListMenu, QUOR_OBJECT_LIST_ELEMENTS, QUOR_OBJECT_LIST_EVENTS)

// An army stands for its home base when that is an existing object: the
// object and the HID become the home base's; else both stay.
void ResolveArmyHomeBase(int32& hid, CHandle*& object, CWorldManager* world);
void ResolveArmyHomeBase(CHandle*& object, CWorldManager* world);

class CObjectListMenuListener : public ObjectListMenuBase, public IObjectListSink
{
public:
    enum ETab : int32 { kShips = 0, kCities = 1, kArmies = 2 };
    enum ECriterion : int32 { kByType = 0, kByHitpoints = 1, kByName = 2, kByStatus = 3 };
    static constexpr int32 kCityStatusText = 195231;
    static constexpr int32 kShipToolTip = 152547;
    static constexpr int32 kCityToolTip = 195244;
    static constexpr int32 kArmyToolTip = 195246;
    static constexpr int32 kToolTipNumber = 400;

    explicit CObjectListMenuListener(CGameEngine* engine);

#define QUOR_OBJECT_LIST_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_OBJECT_LIST_EVENTS(QUOR_OBJECT_LIST_OVERRIDE)
#undef QUOR_OBJECT_LIST_OVERRIDE

    // Called on the game job: each takes the lists' lock.
    void AddObject(int32 hid) override;
    void RemoveObject(int32 hid) override;

    int32 GetTab() const { return m_Tab; }
    // Copies under the lock.
    std::vector<int32> GetShips() const;
    std::vector<int32> GetCities() const;
    std::vector<int32> GetArmies() const;
    // The row of a row button's access id; -1 when none.
    int32 GetRowOfButton(const char* accessId) const;
    size_t GetRowCount() const { return m_ObjectListEntryPanel.GetCount(); }

    // A hit-point share in percent; 100 without a maximum above 0.
    static int32 HitpointPercent(int32 hitpoints, int32 maximum);

private:
    CWorldManager* World() const;
    CHandle* Resolve(int32 hid) const;
    std::vector<int32>& ListOf(int32 tab);
    const std::vector<int32>& ListOf(int32 tab) const;
    // The island of a listed object; -1 for a missing one.
    int32 IslandOf(int32 hid) const;
    void RefreshTabs();
    void UpdateList(const std::vector<int32>& list);
    void FillShipRow(size_t row, CHandle& object);
    void FillCityRow(size_t row, CHandle& object);
    void FillArmyRow(size_t row, CHandle& object);
    // A ship's or army's row: its name, its state's icon.
    void FillIconRow(size_t row, CHandle& object, int32 statusIcon, int32 toolTip);
    void FillCommon(size_t row, CHandle& object, int32 toolTip);
    void SetRowRedAlert(size_t row, const CHandle* object);
    void EnsureRows(int32 count);
    // The HID of the row whose button fired; -1 when none.
    int32 RowHID(const CGUIEventContext& context) const;
    void Sort(int32 criterion);
    bool Precedes(int32 criterion, int32 tab, const CHandle& current, const CHandle& previous) const;
    CZQStringW CityName(const CHandle& object) const;
    // The local player's city status level of the object's island; -1 without island.
    int32 CityStatus(const CHandle& object) const;
    int32 SortAndToggle(int32 criterion, CGUIWndButton* button);

    CGameEngine* m_Engine;
    int32 m_Tab = kShips;
    std::vector<int32> m_Ships;
    std::vector<int32> m_Armies;
    std::vector<int32> m_Cities;
    std::map<CZQString, int32> m_Rows;
    mutable std::mutex m_ListLock;
};
