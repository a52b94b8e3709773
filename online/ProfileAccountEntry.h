#pragma once
// The current profile's online account entry, stored when a game is saved
// and when it ends.

#include "online/PlayerProfiles.h"

class CAccountCredentialStore;

// Saves the current profile and, when its online copy is out of date, stores
// it online under its account with the password this run knows for that
// account (none known: an empty one, and the log-in asks). Whether storing
// was queued.
bool StoreCurrentProfileAccountEntry(CPlayerProfiles* profiles, const CAccountCredentialStore* accounts);
