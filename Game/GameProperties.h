#pragma once
// The 23 game property classes, pooled by the game pool manager under the
// property type ids 8 to 30.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/ObjectProperty.h"
#include "Game/GameObjectProperty.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyFactory.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyMaintenanceCost.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyMilitaryClaimDemand.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/PropertySelection.h"
#include "Game/Island/PropertyDisaster.h"
#include "Game/Island/PropertyDying.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyFarmfield.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"

static_assert(PROPERTYTYPE_FARM == CBaseObject::kFarmPropertyType && PROPERTYTYPE_FACTORY == CBaseObject::kFactoryPropertyType,
              "the base object's production slots are the game's farm and factory types");

// TODO: the game rules of each property class are not built; each class is
// only the pooled shell with its type id, its element name and no updates.
// The issue that completes a class moves it into its own file under
// Game/Island/ and opens its gate in CGameMemPoolManager.
template <int32 TypeID>
class TGamePropertyShell : public CGameObjectProperty {
public:
    int32 GetTypeID() const override { return TypeID; }
    bool NeedsUpdate() const override { return false; }
};


class CPropertyFeedbackUnit : public TGamePropertyShell<PROPERTYTYPE_FEEDBACKUNIT> {};

// TODO: least form for the island's build command (issue "Items, cargo, trade
// and ships" completes it): no slot holds an item yet, so none is used up.
class CPropertyItemContainer : public TGamePropertyShell<PROPERTYTYPE_ITEMCONTAINER> {
public:
    // Uses up the item of the slot for the new object when the slot is
    // valid and its item's game action targets the GUID; whether it did.
    virtual bool UseUpItemFor(int32 /*slot*/, int32 /*guid*/, int32 /*targetHID*/) { return false; }
    // TODO: the item slots come with the item container (issue "Items, cargo,
    // trade and ships"); until then it has no slot.
    virtual int32 GetSlotCount() const { return 0; }
    // The item GUID of slot i; 0 for an empty slot.
    virtual int32 GetSlotItem(int32 /*slot*/) const { return 0; }
};

class CPropertyThirdPartyObject : public TGamePropertyShell<PROPERTYTYPE_THIRDPARTYOBJECT> {};

class CPropertyShipProduction : public TGamePropertyShell<PROPERTYTYPE_SHIPPRODUCTION> {};

