// The manufactory menu: the classification of the selected building, its
// four commands and the update's frame (main panel, product, maintenance,
// stop controls, cultivation, wheels and object buttons).

#include "menus/objectmenus/ManufactoryMenu.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsObject.h"
#include "data/PropertyGroupsUpgrade.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ManufactoryWheel.h"
#include "platform/Window.h"

QUOR_OM_BASE_BODY(ObjectmenuManufactoryBase, QUOR_MANUFACTORY_MENU_ELEMENTS, QUOR_MANUFACTORY_MENU_EVENTS)

namespace
{
constexpr int32 kToolTipNumber = 400;
constexpr int32 kLastWare = 67;
constexpr int32 kMonumentType = 15;
constexpr int32 kNoDepositType = 9;
// "ProductionResourceIconGUID" entries.
constexpr int32 kCoastIcon = 1;
constexpr int32 kMeadowIcon = 2;
constexpr int32 kWaterIcon = 3;
constexpr int32 kClayIcon = 4;
constexpr int32 kForestIcon = 0;
constexpr int32 kClayFertility = 11;
constexpr int32 kCoastPosition = 5;
// "ProductionWareTooltips" entries.
constexpr int32 kProducedWare = 2;
constexpr int32 kFullStock = 3;
constexpr int32 kFullWarehouse = 4;

// Gives null for a null object, for a property the object lacks and for one of another class, as
// dynamic_cast maps null to null. Callers need a single test for all three cases.
template <class T>
T* PropertyOf(CHandle* object, int32 type)
{
    return object ? dynamic_cast<T*>(object->GetProperty(type)) : nullptr;
}

// Reduces the info layer's current message to a yes or no: kinds 10 to 16 and 18 count as a
// problem, 17 does not. The symbol, tooltip and quest values are required by the call but are not
// used here.
bool IsStatusProblem(CHandle* object)
{
    auto* info = PropertyOf<CPropertyInfoLayer>(object, PROPERTYTYPE_INFOLAYER);
    if (!info)
        return false;
    int32 symbol = 0;
    int32 toolTip = 0;
    int32 quest = 0;
    const int32 kind = info->GetCurrentInfo(symbol, toolTip, quest, object->m_PlayerID);
    return (kind >= 10 && kind <= 16) || kind == 18;
}
} // namespace

CManufactoryListener::CManufactoryListener(CGameEngine* engine) : m_Engine(engine)
{
    // The tooltips are copied once at construction, so the balancing data has to be loaded by then
    // for them to be filled. The update later uses entries 2, 3 and 4.
    if (g_pGUIBalancing)
        for (int32 i = 0; i < 5; ++i)
            m_WareToolTips[i] = g_pGUIBalancing->GetProductionWareTooltip(i);
    // A new level starts without pickups.
    CInstantPickupClock::Reset();
}

CManufactoryListener::~CManufactoryListener() = default;

int32 CManufactoryListener::LocalPlayer() const { return m_Engine ? m_Engine->m_CurPlayerID : -1; }

CHandle* CManufactoryListener::HeadOfSelection() const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world || world->GetSelection().empty())
        return nullptr;
    return GetHandleByHID(world->GetSelection().front(), world);
}

// Adds the group step to the head of the selection. m_Engine needs no check here, because
// HeadOfSelection returns an object only when there is an engine and a world.
CHandle* CManufactoryListener::ResolvedSelection() const
{
    CHandle* object = HeadOfSelection();
    return object ? ResolveGroupHandle(object, m_Engine->GetWorldManager()) : nullptr;
}

void CManufactoryListener::PostCommand(const std::vector<int32>& record) const
{
    if (IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr)
        link->PostGameCommand(record);
}

// Accepts two kinds of number. A ware index from 0 to 67 is translated through the balancing
// table; anything else, such as 68 or a full GUID, is taken for an icon already and passed
// through. Without balancing data every value passes through.
int32 CManufactoryListener::WareIcon(int32 guid)
{
    return guid >= 0 && guid <= kLastWare && g_pGUIBalancing ? g_pGUIBalancing->GetProductIconGUID(guid) : guid;
}

int32 CManufactoryListener::ResourceIcon(int32 type)
{
    // A deposit without data asks for entry 9 of a table of nine: no icon.
    return type >= 0 && type < kNoDepositType && g_pGUIBalancing ? g_pGUIBalancing->GetResourceIconGUID(type) : -1;
}

int32 CManufactoryListener::ProductionResourceIcon(int32 index)
{
    return g_pGUIBalancing ? g_pGUIBalancing->GetProductionResourceIconGUID(index) : -1;
}

// --- Commands ----------------------------------------------------------------------------

int32 CManufactoryListener::OnAfforestFarm(const CGUIEventContext&)
{
    CHandle* object = HeadOfSelection();
    if (!object || object->m_PlayerID != LocalPlayer())
        return 1;
    // The second value of a record is the number of values after it, here the object id and the
    // shift key. Anyone adding a field must raise it too, as the stop command with its 3 shows.
    PostCommand({OBJECTCMD_FARM_REQUEST, 2, object->m_ID, Platform::IsKeyDown(Platform::VK_SHIFT) ? 1 : 0});
    return 1;
}

int32 CManufactoryListener::OnStopProduction(const CGUIEventContext&)
{
    CHandle* object = ResolvedSelection();
    CPropertyProduction* production = Classify(object).m_Production;
    // A null selection ends here as well, since Classify leaves it without a production. Past this
    // test the object and the engine both exist, which the next lines rely on.
    if (!production)
        return 1;
    const CPlayer* owner = m_Engine->GetPlayer(object->m_PlayerID);
    // Besides the owner, a player registered as the using player of the owner may stop the
    // building.
    if (object->m_PlayerID != LocalPlayer() && !(owner && owner->m_UsingPlayer == LocalPlayer()))
        return 1;
    // The flag is the wanted state, not a toggle: a stopped building sends 0 to resume, a running
    // one sends 1 to stop.
    PostCommand({OBJECTCMD_PRODUCTION_STOP, 3, object->m_ID, production->IsProductionStopped() ? 0 : 1,
                 Platform::IsKeyDown(Platform::VK_SHIFT) ? 1 : 0});
    return 1;
}

int32 CManufactoryListener::OnRefillMine(const CGUIEventContext&)
{
    CHandle* object = ResolvedSelection();
    // A building with neither a farm nor a factory property gets no refill command, even if it
    // belongs to the local player.
    if (!object || object->m_PlayerID != LocalPlayer() ||
        (!object->GetProperty(PROPERTYTYPE_FARM) && !object->GetProperty(PROPERTYTYPE_FACTORY)))
        return 1;
    PostCommand({OBJECTCMD_FARM_REFILL, 2, object->m_ID, Platform::IsKeyDown(Platform::VK_SHIFT) ? 1 : 0});
    return 1;
}

int32 CManufactoryListener::OnInstantPickupGoods(const CGUIEventContext&)
{
    CHandle* object = ResolvedSelection();
    if (object && object->m_PlayerID == LocalPlayer())
        CInstantPickupClock::Post(m_Engine, object);
    return 1;
}

// --- Update ------------------------------------------------------------------------------

CManufactoryListener::SBuilding CManufactoryListener::Classify(CHandle* object) const
{
    SBuilding b;
    b.m_Object = object;
    if (!object)
        return b;
    const CPropertyDataContainer* data = object->GetPropertyData();
    b.m_Farm = PropertyOf<CPropertyFarm>(object, PROPERTYTYPE_FARM);
    // A farm is its own production property; the factory slot is asked only when there is no farm.
    // The later code can then treat both alike through m_Production.
    b.m_Production = b.m_Farm ? static_cast<CPropertyProduction*>(b.m_Farm)
                              : PropertyOf<CPropertyProduction>(object, PROPERTYTYPE_FACTORY);
    const CPropertyDataFactory* factory = data ? data->GetFactory() : nullptr;
    // Two is reported only when factory data names a second raw material. Farms and buildings
    // without factory data therefore count as kind 1.
    b.m_Kind = factory && factory->GetRawMaterial2() != 0 ? 2 : 1;
    b.m_Deposit = object->GetProperty(PROPERTYTYPE_RESOURCE) != nullptr;
    b.m_Refillable = data && data->GetNoria();
    b.m_DepositFarm = b.m_Farm && b.m_Farm->IsResourceFarm();
    const CPropertyDataBuilding* building = data ? data->GetBuilding() : nullptr;
    b.m_Monument = building && building->GetBuildingType() == kMonumentType;
    b.m_Own = object->m_PlayerID == LocalPlayer();
    b.m_StatusProblem = IsStatusProblem(object);
    if (b.m_Production) {
        b.m_Stopped = b.m_Production->m_ProductionStopped;
        // A stopped building never counts as producing, even while its own producing flag is still
        // set; the wheels depend on this.
        b.m_Producing = !b.m_Stopped && b.m_Production->m_IsProducing;
        b.m_StatusValue = b.m_Production->GetCurrentProductivity();
        const int32 capacity = b.m_Production->GetProductionValue();
        // Guards the division. With 3 goods and a capacity of 8 the fill is 37, as integer
        // division drops the rest. m_HasStoreFill tells an empty store from one without a
        // capacity.
        if (capacity >= 1) {
            b.m_StoreFill = b.m_Production->m_Goods * 100 / capacity;
            b.m_HasStoreFill = true;
        }
    }
    return b;
}

int32 CManufactoryListener::OnUpdateManufactoryMenu(const CGUIEventContext&)
{
    CHandle* object = ResolvedSelection();
    const SBuilding b = Classify(object);
    const CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;

    // The update works from general to special: visibility is first set from the classification,
    // then narrowed by the factory or farm branch, and finally cut down by ownership. Moving a
    // step up would let a later one undo it.
    m_ManufactoryMainPanel->SetVisible(!b.m_Deposit, true, true);
    if (!b.m_DepositFarm && !b.m_Refillable)
        m_ProductionUpgradeMine->SetVisible(false);
    m_ProductionAfforestButton->SetVisible(!b.m_Deposit);
    if (b.m_Deposit)
        m_ProductionBuildFarmfieldButton->SetVisible(false);
    m_ProductionInstantPickup->SetVisible(!b.m_Deposit && !b.m_Monument);
    m_ProductionLayout->SetCurrentCard(b.m_Kind == 2 ? m_Production2to1Panel.GetName() : m_Production1to1Panel.GetName());

    UpdateMonumentPanel(b);

    const CPropertyDataFactory* factory = data ? data->GetFactory() : nullptr;
    const CPropertyDataFarm* farm = data ? data->GetFarm() : nullptr;
    // Factory data takes precedence, so a building that has both kinds of data is shown as a
    // factory and its farm data is ignored.
    if (factory) {
        UpdateFactoryPanel(b, b.m_Kind, factory->GetRawMaterial1(), factory->GetRawMaterial2(), b.m_StatusProblem);
        m_ProductionBuildFarmfieldButton->SetVisible(false);
        m_ProductionAfforestButton->SetVisible(false);
        m_ProductionNeededWare[0]->SetVisible(true);
        m_ProductionNeededResource->SetVisible(false);
    } else if (farm) {
        UpdateFarmPanel(b, farm->GetFarmFieldGUID(), b.m_StatusProblem);
        UpdateResourceCase(b, farm->GetFarmFieldGUID());
    }
    // Both helpers read through the object without a test of their own. The stop controls and
    // wheels below do run without a selection and then show their idle state.
    if (object) {
        UpdateProduct(b);
        UpdateMaintenance(b);
    }
    UpdateStopControls(b);
    UpdateWheels(b.m_Producing ? b.m_StatusValue : 0);
    // Has to come after the branches above, which may have shown these buttons again. It withdraws
    // them for buildings of other players.
    if (!b.m_Own) {
        m_ProductionBuildFarmfieldButton->SetVisible(false);
        m_ProductionAfforestButton->SetVisible(false);
        m_ProductionInstantPickup->SetVisible(false);
    }
    CGUIListenerHelper::GetInstance().ArrangeObjectButtons("MANUFACTORY", m_ProductionAfforestButton.GetName(),
                                                          CZQString(""), CZQString(""));
    return 1;
}

// Called from the farm branch alone, which guarantees the object, its data and its farm data.
void CManufactoryListener::UpdateResourceCase(const SBuilding& b, int32 fieldGUID)
{
    const CPropertyDataContainer* data = b.m_Object->GetPropertyData();
    const CPropertyDataObject* objectData = data->GetObject();
    bool resourceShown = false;
    // The first match wins, so the order is a ranking: special field GUID, coast without a field,
    // refillable, clay, and last the farm on a deposit. If none fits, the field button keeps the
    // state it had and the ware panel is shown.
    if (CGOPManager::IsSpecialGUIDRange(fieldGUID)) {
        resourceShown = true;
        m_ProductionBuildFarmfieldButton->SetVisible(false);
        m_ProductionNeededResourceIcon->SetIconGUID(ProductionResourceIcon(kForestIcon));
    } else if (objectData && objectData->GetObjectPosition() == kCoastPosition && fieldGUID == 0) {
        resourceShown = true;
        m_ProductionBuildFarmfieldButton->SetVisible(false);
        m_ProductionNeededResourceIcon->SetIconGUID(ProductionResourceIcon(kCoastIcon));
    } else if (b.m_Refillable) {
        m_ProductionBuildFarmfieldButton->SetVisible(false);
        m_ProductionNeededWareIcon->SetIconGUID(ProductionResourceIcon(kWaterIcon));
        // For refillable buildings the needed-ware bar shows the building's own fill level, with 0
        // when there is no capacity to measure against.
        m_ManufactoryNeededWareAmountBar[0]->SetValue(b.m_HasStoreFill ? b.m_StoreFill : 0);
        // Without a farm property the button has nothing to refill.
        m_ProductionUpgradeMine->SetVisible(b.m_Farm && b.m_Farm->m_Goods < b.m_Farm->GetProductionValue());
    } else if (data->GetFarm()->GetFertility() == kClayFertility) {
        resourceShown = true;
        m_ProductionBuildFarmfieldButton->SetVisible(false);
        m_ProductionNeededResourceIcon->SetIconGUID(ProductionResourceIcon(kClayIcon));
    } else if (b.m_DepositFarm) {
        m_ProductionBuildFarmfieldButton->SetVisible(false);
        UpdateRefillMineButton(b, m_ProductionUpgradeMine.Get());
    }
    // Ware and resource panel exclude each other. Refillable buildings and deposit farms leave the
    // flag false and so stay on the ware panel.
    m_ProductionNeededWare[0]->SetVisible(!resourceShown);
    m_ProductionNeededResource->SetVisible(resourceShown);
}

void CManufactoryListener::UpdateProduct(const SBuilding& b)
{
    const CPropertyDataContainer* data = b.m_Object->GetPropertyData();
    const CPropertyDataWareProduction* ware = data ? data->GetWareProduction() : nullptr;
    if (ware) {
        const int32 product = ware->GetProduct();
        m_ProductionWareIcon->SetIconGUID(WareIcon(product));
        const int32 capacity = b.m_Production ? b.m_Production->GetProductionValue() : 0;
        if (capacity >= 1) {
            const int32 goods = b.m_Production->m_Goods;
            m_ManufactoryProductAmountBar->SetValue(goods * 100 / capacity);
            // A full store alone raises no alert; the status problem must be present too. With 8
            // of 8 goods and a problem the panel turns red, with 7 of 8 it does not.
            if (b.m_StatusProblem && goods >= capacity) {
                CGUIListenerHelper::SetRedAlert(m_ProductionProductPanel.Get(), true);
                CIsland* island = b.m_Object->GetGameIsland();
                const CWarehouse* warehouse = island ? island->GetWarehouse(b.m_Object->m_PlayerID) : nullptr;
                // Separates the two reasons for a full store. If the warehouse still has room, the
                // tooltip speaks of the building's own stock; if it is full or there is none, it
                // speaks of the warehouse.
                const bool room = warehouse && warehouse->GetStock(product, 0, true) < warehouse->GetCapacity();
                m_ProductionWareIcon->SetToolTip(m_WareToolTips[room ? kFullStock : kFullWarehouse], 0, nullptr);
            } else {
                CGUIListenerHelper::SetRedAlert(m_ProductionProductPanel.Get(), false);
                m_ProductionWareIcon->SetToolTip(m_WareToolTips[kProducedWare], 0, nullptr);
            }
        }
    }
    // Follows the ware block on purpose, since it overwrites the icon and bar set there. This bar
    // knows two values: 100 while there is productivity and no stop, otherwise 0.
    if (b.m_Refillable) {
        m_ProductionWareIcon->SetIconGUID(ProductionResourceIcon(kMeadowIcon));
        m_ManufactoryProductAmountBar->SetValue(b.m_StatusValue > 0 && !b.m_Stopped ? 100 : 0);
    }
}

void CManufactoryListener::UpdateMaintenance(const SBuilding& b)
{
    CGUIWndLabel* icon = m_ManufactoryMaintenanceIcon.Get();
    CGUIWndLabel* text = m_ManufactoryMaintenanceText.Get();
    // Remembers icon, tooltip and text as they stand in the widgets. It must happen before the
    // deposit branch overwrites them, or the other branch could not restore them for the next
    // ordinary building.
    if (m_MaintenanceDefaults[0] == 0 || m_MaintenanceDefaults[1] == 0 || m_MaintenanceDefaults[2] == 0)
        m_MaintenanceDefaults = {icon->GetIconGUID(), icon->GetToolTipSetting().m_TextGUID, text->GetTextGUID()};
    if (b.m_Deposit) {
        auto* resource = PropertyOf<CPropertyResource>(b.m_Object, PROPERTYTYPE_RESOURCE);
        // A missing resource property or record becomes type 9, for which ResourceIcon returns -1.
        const int32 type = resource && resource->HasRecord() ? resource->GetResourceKind() : kNoDepositType;
        icon->SetIconGUID(ResourceIcon(type));
        const CPropertyDefinitions* table = GetAssetTable();
        const CPropertyDataTextGUIDs* texts = table ? table->GetTextGUIDs() : nullptr;
        if (texts) {
            text->SetTextGUID(texts->GetManufactoryInfoResourceText(), false);
            const int32 toolTip = texts->GetManufactoryInfoResourceTooltip() + 10000000;
            icon->SetToolTip(toolTip, 0, nullptr);
            text->SetToolTip(toolTip, 0, nullptr);
        }
    } else {
        icon->SetIconGUID(m_MaintenanceDefaults[0]);
        text->SetTextGUID(m_MaintenanceDefaults[2], false);
        icon->SetToolTip(m_MaintenanceDefaults[1], 0, nullptr);
        text->SetToolTip(m_MaintenanceDefaults[1], 0, nullptr);
    }
}

void CManufactoryListener::UpdateStopControls(const SBuilding& b)
{
    CGUIWndButton* stop = m_ManufactoryStopProductionButton.Get();
    CGUIWndButton* stop1 = m_ManufactoryStopProductionButton1.Get();
    const CPropertyDataContainer* data = b.m_Object ? b.m_Object->GetPropertyData() : nullptr;
    const CPropertyDataUpgradable* upgradable = data ? data->GetUpgradable() : nullptr;
    // A monument without a further upgrade is at its last level. That hides the second stop button
    // but leaves the first one in place.
    const bool lastLevel = b.m_Monument && (!upgradable || upgradable->GetUpgradeGUID() == 0);
    stop->SetVisible(b.m_Own);
    stop->SetToggled(b.m_Stopped, false);
    stop1->SetVisible(b.m_Own && !lastLevel);
    stop1->SetToggled(b.m_Stopped, false);
    m_MonumentStopProductionButton->SetVisible(b.m_Own);
    m_MonumentStopProductionButton->SetToggled(b.m_Stopped, false);
    stop->SetIconGUID(b.m_Stopped ? kStoppedIcon : -1, false);

    const ManufactoryValues* values = g_pGUIBalancing ? &g_pGUIBalancing->GetManufactoryValues() : nullptr;
    int32 toolTip = values ? values->m_StopProductionTooltip : 0;
    // While an own building runs, exactly one of the cultivation icon and the efficiency label is
    // visible. For a stopped or foreign building both are hidden.
    if (b.m_Own && !b.m_Stopped) {
        const bool cultivating = b.m_Farm && b.m_Farm->m_CultivatingProductivity > 0;
        m_ProductionCultivateIcon->SetVisible(cultivating);
        m_ProductionEfficiencyLabel->SetVisible(!cultivating);
        if (cultivating && values)
            toolTip = values->m_CultivateTooltip;
    } else {
        m_ProductionCultivateIcon->SetVisible(false);
        m_ProductionEfficiencyLabel->SetVisible(false);
    }
    stop->SetStateToolTip(toolTip, 0, kToolTipNumber);
    stop1->SetStateToolTip(toolTip, 0, kToolTipNumber);
}

void CManufactoryListener::UpdateWheels(int32 value)
{
    const int32 period = ObjectMenuWheel::PeriodOfProductivity(value);
    // The visible wheel decides which pair is driven, so this must run after the monument panel
    // has been updated. The other pair is left alone.
    const bool monument = m_MonumentWheel->IsVisible(true);
    ObjectMenuWheel::SetTurning(monument ? m_MonumentWheel.Get() : m_ProductionWheel.Get(), period);
    // The shadow gets the same period as its wheel, so both turn at the same rate.
    ObjectMenuWheel::SetTurning(monument ? m_MonumentWheelShadow.Get() : m_ProductionWheelShadow.Get(), period);
}
