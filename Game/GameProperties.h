#pragma once
// The 23 game property classes, pooled by the game pool manager under the
// property type ids 8 to 30.

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/ObjectProperty.h"

enum EGamePropertyType : int32 {
    PROPERTYTYPE_BUILDING = 8,
    PROPERTYTYPE_SHIPCOMBAT = 9,
    PROPERTYTYPE_RESOURCE = 10,
    PROPERTYTYPE_SHIP = 11,
    PROPERTYTYPE_WALKING = 12,
    PROPERTYTYPE_SELECTION = 13,
    PROPERTYTYPE_RESIDENCEBUILDING = 14,
    PROPERTYTYPE_HITPOINTS = 15,
    PROPERTYTYPE_FARM = 16,
    PROPERTYTYPE_FACTORY = 17,
    PROPERTYTYPE_MAINTENANCECOST = 18,
    PROPERTYTYPE_TRANSPORT = 19,
    PROPERTYTYPE_DYING = 20,
    PROPERTYTYPE_FARMFIELD = 21,
    PROPERTYTYPE_FEEDBACKUNIT = 22,
    PROPERTYTYPE_INFOLAYER = 23,
    PROPERTYTYPE_ITEMCONTAINER = 24,
    PROPERTYTYPE_ARMY = 25,
    PROPERTYTYPE_THIRDPARTYOBJECT = 26,
    PROPERTYTYPE_MILITARYOBJECT = 27,
    PROPERTYTYPE_SHIPPRODUCTION = 28,
    PROPERTYTYPE_DISASTER = 29,
    PROPERTYTYPE_MILITARYCLAIMDEMAND = 30,
};
static_assert(PROPERTYTYPE_FARM == CBaseObject::kFarmPropertyType && PROPERTYTYPE_FACTORY == CBaseObject::kFactoryPropertyType,
              "the base object's production slots are the game's farm and factory types");

// TODO: the game rules of each property class are not built; each class is
// only the pooled shell with its type id.
class CPropertyBuilding : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_BUILDING; }
};

class CPropertyShipCombat : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_SHIPCOMBAT; }
};

class CPropertyResource : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_RESOURCE; }
};

class CPropertyShip : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_SHIP; }
};

class CPropertyWalking : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_WALKING; }
};

class CPropertySelection : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_SELECTION; }
};

class CPropertyResidenceBuilding : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_RESIDENCEBUILDING; }
};

class CPropertyHitpoints : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_HITPOINTS; }
};

class CPropertyFarm : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_FARM; }
};

class CPropertyFactory : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_FACTORY; }
};

class CPropertyMaintenanceCost : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_MAINTENANCECOST; }
};

class CPropertyTransport : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_TRANSPORT; }
};

class CPropertyDying : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_DYING; }
};

class CPropertyFarmfield : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_FARMFIELD; }
};

class CPropertyFeedbackUnit : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_FEEDBACKUNIT; }
};

class CPropertyInfoLayer : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_INFOLAYER; }
};

class CPropertyItemContainer : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_ITEMCONTAINER; }
};

class CPropertyArmy : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_ARMY; }
};

class CPropertyThirdPartyObject : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_THIRDPARTYOBJECT; }
};

class CPropertyMilitaryObject : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_MILITARYOBJECT; }
};

class CPropertyShipProduction : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_SHIPPRODUCTION; }
};

class CPropertyDisaster : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_DISASTER; }
};

class CPropertyMilitaryClaimDemand : public CObjectProperty {
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_MILITARYCLAIMDEMAND; }
};
