#pragma once
// What the GUI's input side asks of the program (the main control): whether
// a key event is handled, and whether an input kind is filtered out.

#include "platform/PlatformTypes.h"

class CKeyDef;

class CDIEngineInterface
{
public:
    // The program's handling of a key event.
    virtual bool HandleKeyFunction(const CKeyDef* keyDefinition) = 0;
    // True when input of that kind must not reach the GUI.
    virtual bool CheckInputFilter(int32 inputKind, int32 unused) = 0;

protected:
    ~CDIEngineInterface() = default;
};
