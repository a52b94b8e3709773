#pragma once
// What the camera and render layer may ask of the running mission script:
// the layer knows only this interface, the game hands it the trigger engine.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CTriggerEngineInterface
{
public:
    virtual ~CTriggerEngineInterface() = default;
    // Sets a script variable (an action timer of that name instead, when one exists).
    virtual void SetVariable(const CZQString& name, int32 value) = 0;
    // The named object's position as three render floats; false when no
    // game object has that name.
    virtual bool GetObjectPosition(const CZQString& objectName, float position[3]) = 0;
};
