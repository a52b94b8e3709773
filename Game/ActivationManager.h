#pragma once
// What the local player's user interface has unlocked so far: ware menu
// tabs, cost displays, strategy-map functions, blinking buttons, "new" marks
// and the buildings the player has not been told about yet.
//
// It is view state of the local player saved with the game: the menus read
// and set it, and no decision of the simulation reads it, so the peers of a
// network game may differ in it without leaving lock-step.

#include "engine/base/InOut.h"
#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

#include <bitset>
#include <vector>

class CWorldManager;

class CActivationManager : public CSingletonTemplate<CActivationManager>, public CSingletonBase
{
public:
    static constexpr int32 kBuildingListCount = 5;
    static constexpr int32 kWarehouseTabCount = 5;
    static constexpr int32 kWareBitCount = 108;
    static constexpr int32 kWareMenuTabCount = 11;
    static constexpr int32 kDemandCategoryCount = 13;
    static constexpr int32 kProductCount = 68;
    static constexpr int32 kMessageNewBuilding = 302017;

    CActivationManager() { Reset(); }
    virtual ~CActivationManager() = default;

    // Every member of the table to its value for a new game; the building
    // lists stay as they are.
    void Reset();
    // At level start: the balancing's build-menu lists into the building
    // lists, then the check of each list without messages.
    void InitBuildingLists();
    // The check of each list with its build-menu tab; report sends the
    // message of a building that became buildable.
    void ReportNewBuildings(bool report);
    // Whether the ware menus may show the product.
    bool IsProductActive(int32 product) const;
    // Shows or hides the named element of a ware-menu tab by the tab's bit;
    // remember first sets the bit. Tab 11 is ignored.
    void ShowWareMenuTab(int32 tab, const char* elementName, bool remember);
    // The ship load amount of the local player rose: route slots that held
    // the full load follow it.
    void UpdateStrategymapLoadAmount(int32 amount);
    // The bit of m_wareInIntermediateLevel; bit 0 is always clear. A bit
    // outside 0..107 answers false.
    bool IsWareInIntermediateLevel(int32 bit) const;

    // The savegame element "m_activationManager"'s members.
    bool Serialize(CInOut& ar);

    const std::vector<int32>& GetBuildingList(int32 list) const { return m_BuildingLists[list]; }
    std::vector<int32>& BuildingList(int32 list) { return m_BuildingLists[list]; }

    // The local player owns an object of a maintenance type (0 building,
    // 1 military, 2 ship); once set a flag stays set until Reset.
    void SetMaintenanceTypeSeen(int32 type)
    {
        if (type >= 0 && type < kMaintenanceTypeCount)
            m_MaintenanceTypeSeen[type] = true;
    }
    bool IsMaintenanceTypeSeen(int32 type) const
    {
        return type >= 0 && type < kMaintenanceTypeCount && m_MaintenanceTypeSeen[type];
    }

    bool m_isHonourEarned = false;
    BYTE m_wasWarehouseTabActivated[kWarehouseTabCount] = {};
    bool m_areBuildingCostsShown = false;
    bool m_areArmyCostsShown = false;
    bool m_areShipCostsShown = false;
    bool IsBuildingCostShown() const { return m_areBuildingCostsShown; }
    bool IsArmyCostShown() const { return m_areArmyCostsShown; }
    bool IsShipCostShown() const { return m_areShipCostsShown; }
    bool m_isEnabled = true;
    std::bitset<kWareBitCount> m_wareInIntermediateLevel;
    std::bitset<kWareMenuTabCount> m_wareMenuTabVisible;
    std::bitset<4> m_strategyMapActivations;
    int32 m_strategymapLoadAmount = 0;
    std::bitset<6> m_tradebuttonBlinkState;
    BYTE m_isDemandCategoryNew[kDemandCategoryCount] = {};
    bool m_cultureButtonBlinkState = true;
    bool m_strategymapButtonActive = false;
    bool m_questlogButtonActive = false;
    bool m_alternativeBuildmenuSorting = false;
    bool m_alternativeWarehouseMenuSorting = false;

    // Local state, not saved: set when a player's honour changed.
    bool m_Changed = false;
    static constexpr int32 kMaintenanceTypeCount = 3;
    // Local state, not saved.
    bool m_MaintenanceTypeSeen[kMaintenanceTypeCount] = {};

private:
    // Removes the GUIDs the local player may build now; with report and a
    // removal, the message with the tab and the tab's blinking button.
    void CheckList(int32 list, int32 tab, bool report);

    // Not saved: rebuilt at every level start, only shrinking afterwards.
    std::vector<int32> m_BuildingLists[kBuildingListCount];
};
