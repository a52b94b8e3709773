/*
 * Gathers the game property classes behind a single include and ties two of their type ids to the
 * constants the base object uses.
 */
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
#include "Game/Island/PropertyItemContainer.h"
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
#include "Game/Island/PropertyFeedbackUnit.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/PropertyWalking.h"

// The base object has its own constants for these two slots, while the game's enum gives farm 16
// and factory 17. Both sides must be renumbered together; a change to only one would make them
// mean different property slots, and this assertion turns that into a build error.
static_assert(PROPERTYTYPE_FARM == CBaseObject::kFarmPropertyType && PROPERTYTYPE_FACTORY == CBaseObject::kFactoryPropertyType,
              "the base object's production slots are the game's farm and factory types");
