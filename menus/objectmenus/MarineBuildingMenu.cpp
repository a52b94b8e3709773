// The shipyard menu. The orders go out as object command 0x50000029 (yard,
// ship GUID, 1 add or 0 remove), which every participant runs at the same
// tick: the queue, the costs and the refund stay equal everywhere.

#include "menus/objectmenus/MarineBuildingMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShipProduction.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/objectmenus/ManufactoryWheel.h"

QUOR_OM_BASE_BODY(ObjectmenuMarineBuildingBase, QUOR_MARINE_BUILDING_MENU_ELEMENTS, QUOR_MARINE_BUILDING_MENU_EVENTS)

namespace
{
constexpr int32 kToolTipNumber = 400;
constexpr int32 kWheelPeriod = 6000;

// Null passes through: a null object, an object that is no handle and a handle without the
// property all give null, so callers need a single test.
CPropertyShipProduction* YardOf(CBaseObject* object)
{
    auto* handle = dynamic_cast<CHandle*>(object);
    return handle ? dynamic_cast<CPropertyShipProduction*>(handle->GetProperty(PROPERTYTYPE_SHIPPRODUCTION)) : nullptr;
}
} // namespace

CMarineBuildingListener::CMarineBuildingListener(CGameEngine* engine) : m_Engine(engine) {}

CMarineBuildingListener::~CMarineBuildingListener() = default;

// The widget type is compared before the static cast, since an event's sender may be any window or
// none.
CGUIWndButton* CMarineBuildingListener::SenderButton(const CGUIEventContext& context)
{
    CGUIWnd* sender = context.m_Sender;
    return sender && sender->GetWidgetType() == CGUIWndButton::kWidgetType ? static_cast<CGUIWndButton*>(sender)
                                                                          : nullptr;
}

// The ship is known by the icon GUID of the clicked button, which OnUpdateMarineMenu sets from the
// assortment. Changing what the icon shows therefore changes what is ordered.
void CMarineBuildingListener::PostOrder(const CGUIEventContext& context, int32 add) const
{
    CGUIWndButton* button = SenderButton(context);
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    // The yard stays null without a button, so the test of the yard below also covers the use of
    // the button in the command.
    CBaseObject* yard = button && world ? world->GetFirstSelected() : nullptr;
    IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr;
    if (!YardOf(yard) || !link)
        return;
    // The 3 is the number of values that follow it: yard, ship and add flag. It must change with
    // them.
    link->PostGameCommand({OBJECTCMD_SHIP_ORDER, 3, yard->m_ID, button->GetIconGUID(), add});
}

int32 CMarineBuildingListener::OnAddShipProduction(const CGUIEventContext& context)
{
    PostOrder(context, 1);
    return 1;
}

int32 CMarineBuildingListener::OnRemoveShipProduction(const CGUIEventContext& context)
{
    PostOrder(context, 0);
    return 1;
}

int32 CMarineBuildingListener::OnSetAssemblyPoint(const CGUIEventContext& context)
{
    CGUIWndButton* button = SenderButton(context);
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CQuorToolBar* toolBar = m_Engine ? m_Engine->GetToolBar() : nullptr;
    if (!button || !world || !world->GetFirstSelected() || !toolBar)
        return 1;
    // Panels are closed for either state of the button; target picking starts only when the click
    // left it toggled, so a second click just closes.
    toolBar->CloseOpenPanels();
    if (button->IsToggled())
        toolBar->StartTargetMode(kAssemblyPointMode, -1, button, button->GetIconGUID(), 0);
    return 1;
}

int32 CMarineBuildingListener::OnUpdateMarineMenu(const CGUIEventContext&)
{
    CGUIListenerHelper::SelectionIterator it;
    CHandle* object = CGUIListenerHelper::GetInstance().GetSelectedObject(it);
    CPropertyShipProduction* yard = YardOf(object);
    // Counts the slots filled so far. Without a yard or its production data it stays 0 and the
    // last loop hides all three panels.
    int32 shown = 0;
    if (yard) {
        const CPropertyDataContainer* data = object->GetPropertyData();
        const CPropertyDataShipProduction* production = data ? data->GetShipProduction() : nullptr;
        int32 head = 0;
        int32 progress = 0;
        const bool producing = yard->GetProgress(head, progress);
        if (production) {
            for (const AssortmentEntry& entry : production->GetAssortment()) {
                // Entries take the slots in assortment order, the first entry in slot 0.
                const size_t i = static_cast<size_t>(shown++);
                // Only the ship at the head of the queue runs its cooldown and wheel, and only
                // while the yard reports progress; the others get 0 and stand still.
                const bool active = producing && entry.m_ShipGUID == head;
                m_MarineProductionPanel[i]->SetVisible(true);
                CGUIWndButton* button = m_MarineProductionButton[i];
                // Must be the ship's GUID and not just a picture: PostOrder sends this value back
                // as the ship to add or remove.
                button->SetIconGUID(entry.m_ShipGUID, false);
                button->SetStateToolTip(entry.m_TooltipGUID, 0, kToolTipNumber);
                button->SetToggled(entry.m_ShipGUID == head, false);
                button->SetEnabled(yard->CanBuild(entry.m_ShipGUID));
                // Shows the share still to go: a progress of 30 sets 70.
                m_MarineProductionCooldown[i]->SetValue(active ? 100 - progress : 0);
                // Wheel and cover get the same period, so they turn together. A period of 0
                // freezes them at their angle and does not turn them back to the start.
                ObjectMenuWheel::SetTurning(m_MarineProductionWheel[i], active ? kWheelPeriod : 0);
                ObjectMenuWheel::SetTurning(m_MarineProductionWheelCover[i], active ? kWheelPeriod : 0);
            }
        }
        const CPropertyDataBuilding* building = data ? data->GetBuilding() : nullptr;
        // Needs both the object's building property and its building data with type 12. The
        // assembly point and claim windows then replace the two storage windows; one pair is shown
        // at a time.
        const bool claims = object->GetProperty(PROPERTYTYPE_BUILDING) && building &&
                            building->GetBuildingType() == kClaimsBuildingType;
        m_MarineAssemblyPointButton->SetVisible(claims);
        m_MarineShipClaimContainer->SetVisible(claims);
        m_MarineWarehouseStorage->SetVisible(!claims);
        m_MarineStorageIcon->SetVisible(!claims);
    }
    // Slots beyond the assortment are hidden at every update, since the yard shown before may have
    // filled more of them.
    for (int32 i = shown; i < kSlotCount; ++i)
        m_MarineProductionPanel[static_cast<size_t>(i)]->SetVisible(false);
    return 1;
}
