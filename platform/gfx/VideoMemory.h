#pragma once
// The available-video-memory query of the old surface interface, answered
// from the adapter profile; no library is loaded.

#include "platform/PlatformTypes.h"

namespace Platform
{

// The four capability sets the render device asks for, in its order.
enum EVidMemCaps : int32
{
    VMC_PRIMARY_SURFACE = 0, // local + video memory + primary surface
    VMC_3D_TEXTURE = 1,      // local + video + 3D device + texture
    VMC_TEXTURE = 2,         // local + video + texture
    VMC_OFFSCREEN_PLAIN = 3, // local + video + off-screen plain
};
constexpr int32 kVidMemCapsCount = 4;

// Bytes available for the capability set; 0 when the adapter does not say.
uint64 GetAvailableVidMem(int32 caps);

} // namespace Platform
