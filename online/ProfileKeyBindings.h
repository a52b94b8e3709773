#pragma once
// The key bindings a profile keeps: the options card's listed key functions
// copied out of layout 0 of the program's key table, and put back into it
// when the profile becomes current. A binding's keys are stored as "@code"
// words of the key text, so every key, named or not, comes back the same.

#include "gui/input/KeyDef.h"
#include "platform/PlatformTypes.h"

struct CPlayerProfile;
class CKeyFunctionTable;

// Empties the profile's "KeyboardLayout" and appends the layout-0 binding of
// every "OptionsKeyFunction" item with "AsyncKey" or "ConsoleBinding", a
// non-empty "Function" and a bound key; marks the profile changed. Without a
// profile or key table nothing changes.
void StoreKeyBindingsInProfile(CPlayerProfile* profile);
// Enters the profile's bindings into layout 0 of the table; a function keeps
// the flags of its "OptionsKeyFunction" item (a program key function when it
// has none). Bindings whose keys do not parse are left out.
void ApplyProfileKeyBindings(const CPlayerProfile& profile, CKeyFunctionTable* table);

// The key of a program key function in layout 0 of the program's key table;
// an empty key and false when it has none with at least one key.
bool GetActionKeyDef(const char* function, CKeyDef& key);
// Whether that key is held now.
bool IsActionKeyActive(const char* function, int32 mode);

// The stored key text of a key ("@30 @42"), and back; false for a text that
// names no key.
CZQString KeyToProfileText(const CKeyDef& key);
bool ProfileTextToKey(const CZQString& text, CKeyDef& key);
