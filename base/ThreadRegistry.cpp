#include "base/ThreadRegistry.h"

namespace Pivra {

// TODO: record the thread in the registry (the base library's second half).
void ThreadStarted(ThreadBase*, LocalStorage*) {}

// TODO: drop the thread's record from the registry (the base library's second half).
void ThreadEnded(uint32) {}

} // namespace Pivra
