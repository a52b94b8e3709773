#pragma once
// The game's side of the online services: player profiles, the online
// account store, the service wrapper with its password collector, the link
// to the web companion and the player-profile record.

#include "online/AccountCredentialStore.h"
#include "online/OnlineServiceWrapper.h"
#include "online/OnlineStorageInterface.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"
