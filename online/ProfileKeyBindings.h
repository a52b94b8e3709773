#pragma once
// The key bindings a profile keeps of its own: the bindings of the options
// card's key functions copied from the program's key table.

struct CPlayerProfile;

// Empties the profile's "KeyboardLayout" and appends the key table's binding
// of every listed key function (AsyncKey or ConsoleBinding set, a name, a
// binding); marks the profile unsaved and changed. Nothing without a profile.
// TODO: the reverse way (a selected profile's layout into the key table)
// belongs to the profile pages.
void StoreKeyBindingsInProfile(CPlayerProfile* profile);
