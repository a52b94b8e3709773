// The public building and resource object menus.

#include "menus/info/PublicResourceMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyResource.h"
#include "Game/ActivationManager.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"

QUOR_OM_BASE_BODY(ObjectmenuPublicBase, QUOR_OBJECTMENU_PUBLIC_ELEMENTS, QUOR_OBJECTMENU_PUBLIC_EVENTS)
QUOR_OM_BASE_BODY(ObjectmenuResourceBase, QUOR_OBJECTMENU_RESOURCE_ELEMENTS, QUOR_OBJECTMENU_RESOURCE_EVENTS)

namespace
{
// The iterator is new on each call, so the search starts from the beginning and later objects of a
// multiple selection are not looked at.
CHandle* FirstSelected()
{
    CGUIListenerHelper::SelectionIterator it;
    return CGUIListenerHelper::GetInstance().GetSelectedObject(it);
}

// Skips a null window, so the handlers can pass the result of Get() on without testing it.
void Show(CGUIWnd* window, bool visible)
{
    if (window)
        window->SetVisible(visible, true, false);
}
} // namespace

CObjectMenuPublicListener::CObjectMenuPublicListener(CGameEngine* engine) : m_Engine(engine) {}

// The cheap tests come first; the check for blocking by other players runs only for a fort that
// has passed all of them.
bool CObjectMenuPublicListener::IsFortUpgradeOffered(CHandle& object) const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const int32 islandId = object.GetIslandID();
    CIsland* island = world && islandId > 0 ? world->GetIsland(islandId) : nullptr;
    // A null island also stands for a missing world or an island id of 0 or below, so world can be
    // used without a test from here on.
    if (!island || !g_Balancing)
        return false;
    const bool fort = object.m_GUID == g_Balancing->GetSpecialGUIDs()->m_FortGUID;
    const int32 owner = object.m_PlayerID;
    const int32 area = world->FindAreaAtPosition(object.m_Position, islandId);
    // An area of -1 passes as well as the owner's own. For owner 2, areas 2 and -1 go on to the
    // last check, while area 3 ends here with false.
    if (!fort || island->GetWarehouseHID(owner) != -1 || (area != owner && area != -1))
        return false;
    return !world->IsBlockedByOtherPlayers(owner, object.GetPropertyData(), object.m_Position.m_x,
                                           object.m_Position.m_z, islandId, true);
}

// With nothing selected the windows stay as they were. Every path returns 1.
int32 CObjectMenuPublicListener::OnUpdatePublicMenu(const CGUIEventContext&)
{
    CHandle* object = FirstSelected();
    if (!object)
        return 1;
    Show(m_MilitaryFortUpgradeButton.Get(), IsFortUpgradeOffered(*object));
    CGUIListenerHelper::GetInstance().ArrangeObjectButtons("PUBLICBUILDING", CZQString("MILITARY_FORT_UPGRADE_BUTTON"),
                                                           CZQString(""), CZQString(""));
    // Either property is enough to show the panel.
    Show(m_PublicMilitaryPanel.Get(), object->GetProperty(PROPERTYTYPE_SHIPCOMBAT) != nullptr ||
                                          object->GetProperty(PROPERTYTYPE_MILITARYOBJECT) != nullptr);
    return 1;
}

CObjectmenuResourceListener::CObjectmenuResourceListener(CGameEngine* engine) : m_Engine(engine) {}

// The selected object's own property wins over the partner's. The result is non-null only when the
// engine and its world exist, which OnUpdateResourceMenu relies on.
CPropertyResource* CObjectmenuResourceListener::GetSelectedResourceProperty() const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CHandle* selected = FirstSelected();
    CHandle* object = selected ? ResolveGroupHandle(selected, world) : nullptr;
    if (!object || !world)
        return nullptr;
    // The cast gives null both for a missing property and for one of another class, and either way
    // the snap partner is tried next.
    if (auto* own = dynamic_cast<CPropertyResource*>(object->GetProperty(PROPERTYTYPE_RESOURCE)))
        return own;
    CBaseObject* partner = world->FindObject(world->GetSnapPartner(object->m_ID));
    return partner ? dynamic_cast<CPropertyResource*>(partner->GetProperty(PROPERTYTYPE_RESOURCE)) : nullptr;
}

// The integer division drops the remainder: 12999 kilograms give 12 tons and 999 give 0. The
// formatted number is a temporary that lives until the Format call has ended, so its string
// pointer stays valid for the call.
CZQStringW CObjectmenuResourceListener::TonsText(int32 kilograms)
{
    CZQStringW text;
    text.Format(u"%st", CGUIListenerHelper::FormatNumber(kilograms / 1000).GetString());
    return text;
}

int32 CObjectmenuResourceListener::OnUpdateResourceMenu(const CGUIEventContext&)
{
    CPropertyResource* deposit = GetSelectedResourceProperty();
    CGUIWndLabel* icon = m_ResourceIcon.Get();
    CGUIWndLabel* amount = m_ResourceAmount.Get();
    // Visibility is set before the early return, so that a selection without a deposit hides what
    // an earlier one showed.
    Show(icon, deposit != nullptr);
    Show(amount, deposit != nullptr);
    if (!deposit)
        return 1;
    // m_Engine needs no test here, because a deposit is found only through an existing engine and
    // world.
    CWorldManager* world = m_Engine->GetWorldManager();
    // The record is looked up by the deposit's owner HID and not by the selected object's, since
    // the deposit may belong to the snap partner.
    const CGOPManager::IntValueTable* record = world->GetSnapData(deposit->GetOwnerHID());
    int32 kilograms = 0;
    // Two defaults apply: without a record the type stays kTypeWithoutRecord, but a record that
    // lacks the kind key gives type 0. The amount is 0 when either the record or its amount key is
    // missing.
    int32 type = kTypeWithoutRecord;
    if (record) {
        const auto left = record->find(CPropertyResource::KEY_AMOUNT);
        kilograms = left != record->end() ? left->second : 0;
        const auto kind = record->find(CPropertyResource::KEY_KIND);
        type = kind != record->end() ? kind->second : 0;
    }
    if (amount)
        amount->SetText(TonsText(kilograms), true);
    // The type is checked before it is used to look up the product, and the product before it is
    // used to look up the icon. If either is out of range, the label keeps the icon it had.
    if (icon && g_Balancing && g_pGUIBalancing && type >= 0 && type < kResourceTypeCount) {
        const int32 product = *g_Balancing->GetResourceProduct(type);
        if (product >= 0 && product < CActivationManager::kProductCount)
            icon->SetIconGUID(g_pGUIBalancing->GetProductIconGUID(product));
    }
    return 1;
}
