#include "app/SingleInstance.h"

#include <cstdio>

bool CreateInstanceMutex(Platform::InstanceLockHandle& handle, const char* name)
{
    if (Platform::AcquireInstanceLock(name, handle) != Platform::EInstanceLockResult::AlreadyHeld)
        return true;
    // The start ends without a window: the line says why.
    std::fprintf(stderr, "Quor4 is already running (lock %s)\n", Platform::GetInstanceLockPath(name).c_str());
    return false;
}

void ReleaseInstanceMutex(Platform::InstanceLockHandle handle)
{
    Platform::ReleaseInstanceLock(handle);
}
