#include "app/SingleInstance.h"

bool CreateInstanceMutex(Platform::InstanceLockHandle& handle, const char* name)
{
    return Platform::AcquireInstanceLock(name, handle) != Platform::EInstanceLockResult::AlreadyHeld;
}

void ReleaseInstanceMutex(Platform::InstanceLockHandle handle)
{
    Platform::ReleaseInstanceLock(handle);
}
