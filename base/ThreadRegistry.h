#pragma once
// The thread registry's entry points that every base-library thread calls.
#include "platform/PlatformTypes.h"

namespace Pivra {

class ThreadBase;
class LocalStorage;

// TODO: the thread registry with its per-thread local storage and result
// codes (the base library's second half) keeps these records; until then a
// thread's start and end are not recorded anywhere.
void ThreadStarted(ThreadBase* thread, LocalStorage* storage);
void ThreadEnded(uint32 threadId);

} // namespace Pivra
