#pragma once
// Reference-counted start and stop of the base library.
#include "platform/PlatformTypes.h"

namespace Pivra {

class MemoryTracker;
class DLMallocAllocator;

// TODO: the base library's second half adds the local storage manager, the
// device manager, the memory block registry, the thread registry, the
// socket system, the standard devices and the start-up listeners to the
// build and the tear-down; until then these two build the memory layer and
// the diagnostics only.
void PivraStartUp();
void PivraShutdown();

bool IsStarted();
uint32 GetStartUpFootprint();
uint32 GetStartUpToken();
int32 GetStartCount();

// The parts of the started library (null when stopped).
MemoryTracker* GetMemoryTracker();
DLMallocAllocator* GetSystemAllocator();
// Live blocks the tracker reported at the last tear-down.
uint32 GetLastShutdownLeaks();

} // namespace Pivra
