#pragma once
// The single-instance guard: a named lock that only one process of a user can
// hold, in place of a named mutex. It is an exclusive advisory lock (flock) on
// "<name>.lock" in the user's runtime folder, so it dies with its holder even
// after a crash and never needs cleaning up; the file itself stays.

#include <string>

namespace Platform
{

struct InstanceLock;
using InstanceLockHandle = InstanceLock*;

enum class EInstanceLockResult
{
    Acquired,
    // Another holder has it; the handle is null.
    AlreadyHeld,
    // No lock could be set up (no runtime folder, no file); the handle is null.
    Failed,
};

// Takes the lock named name in folder (the runtime folder when empty).
EInstanceLockResult AcquireInstanceLock(const std::string& name, InstanceLockHandle& handle,
                                        const std::string& folder = std::string());
// Gives the lock up; the handle stays valid (and unlocked) until closed.
bool ReleaseInstanceLock(InstanceLockHandle handle);
// Whether another holder has the lock named name in folder (the runtime
// folder when empty); a missing file is no holder. Nothing is created.
bool IsInstanceLockHeld(const std::string& name, const std::string& folder = std::string());
void CloseInstanceLock(InstanceLockHandle handle);
// The file of the lock named name in folder (the runtime folder when empty);
// empty when there is no runtime folder.
std::string GetInstanceLockPath(const std::string& name, const std::string& folder = std::string());

} // namespace Platform
