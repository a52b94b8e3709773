#pragma once
// One running game per user. The start-up takes the guard named "Quor4" as its
// very first step and a second start ends at once with status 255 (-1),
// without a window, after one line on standard error that names the lock;
// the shut-down releases it. A guard that can not be set up at all
// (no runtime folder) does not stop the start: only another running instance
// does.

#include "platform/InstanceLock.h"

constexpr const char* kInstanceMutexName = "Quor4";

// False only when another instance holds the guard; handle then stays null.
bool CreateInstanceMutex(Platform::InstanceLockHandle& handle, const char* name = kInstanceMutexName);
// Gives the guard up at shut-down (the handle itself is not closed).
void ReleaseInstanceMutex(Platform::InstanceLockHandle handle);
