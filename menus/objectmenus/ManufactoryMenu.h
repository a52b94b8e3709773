#pragma once
// The manufactory menu (menu 0x12): the object menu of a production
// building (a farm, a plant with one or two raw materials, a deposit
// building, a refillable building, a monument). It shows the product and
// its store, the raw materials, fields or deposit, the maintenance, the
// productivity wheel, and offers stop, re-plant, refill and instant pickup
// as object commands. Entry 29 of the in-game listener set.

#include "menus/objectmenus/ManufactoryMenuNames.h"
#include "menus/frame/MenuBase.h"

#include <array>

class CGameEngine;
class CGUIWnd;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndProgressBar;
class CHandle;
class CPropertyFarm;
class CPropertyProduction;

QUOR_OM_BASE(ObjectmenuManufactoryBase, MenuNumbers::kObjectmenuManufactory, QUOR_MANUFACTORY_MENU_ELEMENTS,
             QUOR_MANUFACTORY_MENU_EVENTS)

class CManufactoryListener : public ObjectmenuManufactoryBase
{
public:
    // The icon the stop button shows while production is stopped.
    static constexpr int32 kStoppedIcon = 7124;

    explicit CManufactoryListener(CGameEngine* engine);
    ~CManufactoryListener() override;

#define QUOR_MANUFACTORY_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_MANUFACTORY_MENU_EVENTS(QUOR_MANUFACTORY_OVERRIDE)
#undef QUOR_MANUFACTORY_OVERRIDE

    // What the update knows of the selected building.
    struct SBuilding
    {
        CHandle* m_Object = nullptr;
        CPropertyProduction* m_Production = nullptr;
        CPropertyFarm* m_Farm = nullptr;
        int32 m_Kind = 1;
        bool m_Deposit = false;
        bool m_Refillable = false;
        bool m_DepositFarm = false;
        bool m_Monument = false;
        bool m_Own = false;
        bool m_StatusProblem = false;
        bool m_Stopped = false;
        bool m_Producing = false;
        int32 m_StatusValue = 0;
        int32 m_StoreFill = 0;
        bool m_HasStoreFill = false;
    };
    SBuilding Classify(CHandle* object) const;

    // The production panels.
    void UpdateFactoryPanel(const SBuilding& building, int32 kind, int32 raw1, int32 raw2, bool problem);
    void UpdateFarmPanel(const SBuilding& building, int32 fieldGUID, bool problem);
    void UpdateMonumentPanel(const SBuilding& building);
    void UpdateInstantPickupButton(const SBuilding& building, CGUIWndButton* button, CGUIWndCircularlyProgressBar* ring);
    void UpdateRefillMineButton(const SBuilding& building, CGUIWndButton* button);

    // A raw material's or product's icon: the "ProductIconGUID" of a ware
    // index, else the GUID itself.
    static int32 WareIcon(int32 guid);
    // The deposit icon of a resource type; -1 outside the nine-entry table.
    static int32 ResourceIcon(int32 type);
    // A "ProductionResourceIconGUID" entry (0 Forest .. 4 Clay).
    static int32 ProductionResourceIcon(int32 index);

    const std::array<int32, 5>& GetWareToolTips() const { return m_WareToolTips; }
    const std::array<int32, 3>& GetMaintenanceDefaults() const { return m_MaintenanceDefaults; }

private:
    CHandle* HeadOfSelection() const;
    CHandle* ResolvedSelection() const;
    int32 LocalPlayer() const;
    void PostCommand(const std::vector<int32>& record) const;
    void UpdateResourceCase(const SBuilding& building, int32 fieldGUID);
    void UpdateProduct(const SBuilding& building);
    void UpdateMaintenance(const SBuilding& building);
    void UpdateStopControls(const SBuilding& building);
    void UpdateWheels(int32 value);
    // The deposit of a farm's first field object; false without one.
    bool FarmDeposit(const SBuilding& building, int32& type, int32& amount, int32& maximum) const;

    CGameEngine* m_Engine;
    // "ResourceAvailable", "ResouceMissing", "ProducedWare", "FullStock", "FullWarehouse".
    std::array<int32, 5> m_WareToolTips{-1, -1, -1, -1, -1};
    // The maintenance icon, its tool-tip and the maintenance text of the dialog.
    std::array<int32, 3> m_MaintenanceDefaults{};
};
