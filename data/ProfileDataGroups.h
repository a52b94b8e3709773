#pragma once
// Every group class of the AI profile family, for readers that use several.

#include "data/ProfileDataContainer.h"
#include "data/ProfileDataDiplomacy.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDataIdentity.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDataQuest.h"
#include "data/ProfileDataRelations.h"
