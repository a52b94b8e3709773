#pragma once
// The properties of a game object the ship menu reads, each null when the
// object has none.

#include "Components2/GOP/BaseObject.h"
#include "Game/GameObjectProperty.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyTransport.h"
#include "gui/core/GUIWnd.h"

class CGUIWndLabel;

template <class T>
T* ShipMenuProperty(const CBaseObject* object, int32 type)
{
    return object ? dynamic_cast<T*>(object->GetProperty(type)) : nullptr;
}

inline CPropertyShip* PropertyOfShip(const CBaseObject* object)
{
    return ShipMenuProperty<CPropertyShip>(object, PROPERTYTYPE_SHIP);
}
inline CPropertyTransport* PropertyOfTransport(const CBaseObject* object)
{
    return ShipMenuProperty<CPropertyTransport>(object, PROPERTYTYPE_TRANSPORT);
}
inline CPropertyItemContainer* PropertyOfItems(const CBaseObject* object)
{
    return ShipMenuProperty<CPropertyItemContainer>(object, PROPERTYTYPE_ITEMCONTAINER);
}
inline CPropertyShipCombat* PropertyOfCombat(const CBaseObject* object)
{
    return ShipMenuProperty<CPropertyShipCombat>(object, PROPERTYTYPE_SHIPCOMBAT);
}

// The item type label of an item button shows the icon of the item's type
// from "ItemTypeIcons" (the listener helper's, which also moves the item
// window's icon to its place with or without a price); hidden for a GUID
// that is no item.
void SetShipMenuItemTypeIcon(CGUIWndLabel* label, int32 item, CGUIWnd* itemWindow = nullptr, bool withPrice = false);

// Shows or hides a window; nothing for none.
inline void SetShown(CGUIWnd* window, bool shown)
{
    if (window)
        window->SetVisible(shown);
}
