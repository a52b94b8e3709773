#pragma once
// The game's side of the online services: player profiles, the online
// account store, the service wrapper with its password collector, the link
// to the web companion and the player-profile record.

#include "online/AccountCredentialStore.h"
#include "online/OnlineServiceWrapper.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"

// The link to the web companion program.
// TODO: least form: the companion program does not exist on this platform
// and its probe is never made, so the link stays not connected.
class COnlineStorageInterface
{
public:
    // -1 while not connected.
    int32 m_Connected = -1;
    bool IsConnected() const { return m_Connected != -1; }
};
