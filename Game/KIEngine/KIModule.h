#pragma once
// A running script module of the AI engine: its object and island are the
// context of every native call it makes.
//
// TODO: least form (issue "AI control engine, AI modules, module engines and
// the native dispatcher with its first families"): only the context that the
// native dispatcher's property branch reads; the executor, the module's
// strings, its events and its savegame come with that issue.

#include "platform/PlatformTypes.h"

class CKIModule {
public:
    // The module's own object; 0 for none.
    int32 m_HID = 0;
    // The module's island; -1 means the island of its object.
    int32 m_IslandID = -1;
};
