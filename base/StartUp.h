#pragma once
// Reference-counted start and stop of the base library.
#include "base/Callbacks.h"
#include "platform/PlatformTypes.h"

namespace Pivra {

class MemoryTracker;
class DLMallocAllocator;

// The first start builds the whole library (memory, thread-local storage,
// devices, sockets, diagnostics); the last stop tears it down.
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

namespace StartUpEvents {
enum : uint32 { Started = 0, Stopping = 1 };
}
// Told after each build and before each tear-down; lives for the process.
EventTable<2, 8>& GetStartUpListeners();

} // namespace Pivra
