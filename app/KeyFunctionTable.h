#pragma once
// The key bindings: five key layouts with one active; a binding ties a key
// definition to a key function name such as "KD_SHOW_CONSOLE" or to a console line.
//
// TODO: least form for the main control: no layout is read and no key is
// bound, so no action key fires.

#include "platform/PlatformTypes.h"

class CKeyFunctionTable
{
public:
    // Whether the action key bound to the function fires in that mode.
    bool IsActionKeyActive(const char* functionName, int32 mode) const
    {
        (void)functionName;
        (void)mode;
        return false;
    }
};
