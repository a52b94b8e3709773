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
#include "Game/Island/PropertyMilitaryClaimDemand.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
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

class CPropertyResource : public TGamePropertyShell<PROPERTYTYPE_RESOURCE> {};

class CPropertySelection : public TGamePropertyShell<PROPERTYTYPE_SELECTION> {};

class CPropertyResidenceBuilding : public TGamePropertyShell<PROPERTYTYPE_RESIDENCEBUILDING> {};


class CPropertyTransport : public TGamePropertyShell<PROPERTYTYPE_TRANSPORT> {};

class CPropertyDying : public TGamePropertyShell<PROPERTYTYPE_DYING> {};

class CPropertyFarmfield : public TGamePropertyShell<PROPERTYTYPE_FARMFIELD> {};

class CPropertyFeedbackUnit : public TGamePropertyShell<PROPERTYTYPE_FEEDBACKUNIT> {};

class CPropertyItemContainer : public TGamePropertyShell<PROPERTYTYPE_ITEMCONTAINER> {};

class CPropertyArmy : public TGamePropertyShell<PROPERTYTYPE_ARMY> {};

class CPropertyThirdPartyObject : public TGamePropertyShell<PROPERTYTYPE_THIRDPARTYOBJECT> {};

class CPropertyMilitaryObject : public TGamePropertyShell<PROPERTYTYPE_MILITARYOBJECT> {};

class CPropertyShipProduction : public TGamePropertyShell<PROPERTYTYPE_SHIPPRODUCTION> {};

class CPropertyDisaster : public TGamePropertyShell<PROPERTYTYPE_DISASTER> {};
