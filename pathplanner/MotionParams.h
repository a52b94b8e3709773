#pragma once
// The motion values of a walking unit that the chain builders read; its
// walking property fills them from the object's walking data.

#include "platform/PlatformTypes.h"

struct CMotionParams {
    int64 m_Velocity = 0;           // V: cruise speed, 20.12 units per second
    int64 m_Acceleration = 0;       // A: 20.12 units per second per second
    int64 m_Deceleration = 0;       // D: the same, used when braking
    int64 m_TurnSpeed = 0;          // W: 20.12 degrees per second
    int64 m_TurnRadius = 0;         // R: 0 or less means no turning circle
    int64 m_TurnRadiusMinimum = 0;  // Rmin: corners with less room are turned on the spot
    int64 m_TurnDeceleration = 0;   // TD: how much a corner slows the mover (4096 = fully)
};
