#pragma once
// The render device as the render engine sees it: one back end per graphics
// interface version behind the same virtual operations.
//
// TODO: least form: only the device state, the window binding, the device
// type and the reset flag that the frame step reads; creation, resources,
// drawing and the back ends come with the device abstraction issue.

#include "platform/PlatformTypes.h"
#include "platform/Window.h"

class CDirect3D
{
public:
    virtual ~CDirect3D() = default;

    // 1 usable, 2 lost and not yet resettable, 3 lost and resettable.
    virtual int32 CheckDevice() = 0;
    // Moves the device to another window.
    virtual void SetWindow(Platform::HWND window) = 0;
    // 2 for the ninth interface version, 3 for the tenth.
    virtual int32 GetDeviceType() const = 0;

    // Set by a reset; the command interface clears it and tells the game.
    bool m_WasReset = false;
};
