#pragma once
// The in-game object list as the game objects see it: the list's listener
// implements it, and an object of the local player reaches it through the
// in-game listener set when it becomes active or is deactivated.

#include "platform/PlatformTypes.h"

class IObjectListSink
{
public:
    virtual ~IObjectListSink() = default;
    virtual void AddObject(int32 hid) = 0;
    virtual void RemoveObject(int32 hid) = 0;
};
