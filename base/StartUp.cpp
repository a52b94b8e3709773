/*
 * Starts and stops the library by a count: the first PivraStartUp builds everything, and the
 * PivraShutdown that brings the count back to zero takes it down. Build places each part in static
 * storage and publishes it through its global setter, memory first, then threads, sockets and
 * devices, because later parts rely on earlier ones. TearDown goes roughly backwards and destroys
 * each part by hand. Listeners hear of a start after building and of a stop before anything is
 * destroyed.
 */
#include "base/StartUp.h"

#include "base/DLMalloc.h"
#include "base/DeviceManager.h"
#include "base/MemDevice.h"
#include "base/Socket.h"
#include "base/StandardDevices.h"
#include "base/LocalStorage.h"
#include "base/Debug.h"
#include "base/MemoryInterface.h"
#include "base/MemoryManager.h"
#include "base/MemoryTracker.h"
#include "base/ThreadRegistry.h"
#include "base/VirtualMemory.h"

#include <new>

namespace Pivra {

namespace {

// The allocator the start-up builds: it also becomes the global default.
class SystemAllocator : public DLMallocAllocator {
public:
    // The body runs after the DLMalloc base is complete, so the default allocator is usable as
    // soon as it is set.
    SystemAllocator() { SetDefaultAllocator(this); }
};

struct SystemObject {
    uint32 m_Footprint = 0;
    MemoryInterfaceHolder m_Holder;
    LocalStorageManager* m_LocalStorage = nullptr;
    DeviceManager m_DeviceManager;
    Win32VirtualMemory* m_Provider = nullptr;
    MemoryManager* m_Manager = nullptr;
    MemoryTracker* m_Tracker = nullptr;
    SystemAllocator* m_Allocator = nullptr;
    MemoryBlockRegistry* m_Blocks = nullptr;
    ThreadRegistry* m_Registry = nullptr;
    SocketSystem m_Sockets;
    StandardDevices* m_Devices = nullptr;
};

// Build links the tracker into the memory chain only for the value 2; with another value it would
// be constructed but left out of the chain.
constexpr uint32 kTrackingMode = 2;

int32 g_StartCount = 0;
SystemObject* g_System = nullptr;
// Kept outside SystemObject so that it can still be read after the stop. Each full shutdown
// overwrites it.
uint32 g_LastShutdownLeaks = 0;

// In static storage, as the library has no heap of its own before it starts.
alignas(SystemObject) unsigned char g_SystemStorage[sizeof(SystemObject)];
alignas(Win32VirtualMemory) unsigned char g_ProviderStorage[sizeof(Win32VirtualMemory)];
alignas(MemoryManager) unsigned char g_ManagerStorage[sizeof(MemoryManager)];
alignas(MemoryTracker) unsigned char g_TrackerStorage[sizeof(MemoryTracker)];
alignas(SystemAllocator) unsigned char g_AllocatorStorage[sizeof(SystemAllocator)];
alignas(LocalStorageManager) unsigned char g_LocalStorageStorage[sizeof(LocalStorageManager)];
alignas(ThreadRegistry) unsigned char g_RegistryStorage[sizeof(ThreadRegistry)];
alignas(MemoryBlockRegistry) unsigned char g_BlocksStorage[sizeof(MemoryBlockRegistry)];
alignas(StandardDevices) unsigned char g_DevicesStorage[sizeof(StandardDevices)];

void Build()
{
    SystemObject* system = new (g_SystemStorage) SystemObject;
    SetMemoryInterfaceHolder(&system->m_Holder);
    system->m_LocalStorage = new (g_LocalStorageStorage) LocalStorageManager;
    SetLocalStorageManager(system->m_LocalStorage);
    SetDeviceManager(&system->m_DeviceManager);
    system->m_Provider = new (g_ProviderStorage) Win32VirtualMemory;
    system->m_Manager = new (g_ManagerStorage) MemoryManager;
    system->m_Tracker = new (g_TrackerStorage) MemoryTracker;
    if (kTrackingMode == 2) {
        system->m_Tracker->SetHolder(&system->m_Holder);
        // The tracker goes ahead of the current front before the allocator exists, so no request
        // of the allocator can come earlier than the tracker.
        system->m_Tracker->InsertBefore(system->m_Holder.m_Front);
    }
    system->m_Allocator = new (g_AllocatorStorage) SystemAllocator;
    system->m_Blocks = new (g_BlocksStorage) MemoryBlockRegistry(system->m_Allocator);
    SetMemoryBlockRegistry(system->m_Blocks);
    system->m_Registry = new (g_RegistryStorage) ThreadRegistry(system->m_Allocator);
    SetThreadRegistry(system->m_Registry);
    system->m_Registry->Start();
    SetSocketSystem(&system->m_Sockets);
    // A failed start is reported through the error hook; the library goes on without sockets.
    system->m_Sockets.Initialise();
    system->m_Devices = new (g_DevicesStorage) StandardDevices;
    UseChannelAssertHandler();
    InitDebugOutput();
    EnableDebugOutputLock();
    system->m_Footprint = uint32(system->m_Manager->GetFootprint());
    // Set near the end, so while Build runs IsStarted is false and the getters below give null or
    // 0. Code called from the constructors above cannot rely on them.
    g_System = system;
    system->m_Holder.m_Front->Mark("PivraStartUp-End");
}

void TearDown()
{
    // g_System stays set until the last line, so IsStarted is true throughout. Each pointer is set
    // to null once its object is destroyed, so the getters do not hand out a dead one.
    SystemObject* system = g_System;
    system->m_Holder.m_Front->Mark("PivraShutdown");
    system->m_Devices->~StandardDevices();
    system->m_Devices = nullptr;
    system->m_Sockets.Stop();
    SetSocketSystem(nullptr);
    system->m_Registry->Stop();
    SetThreadRegistry(nullptr);
    // Both registries were built on m_Allocator, so they must be destroyed before it.
    system->m_Registry->~ThreadRegistry();
    system->m_Registry = nullptr;
    SetMemoryBlockRegistry(nullptr);
    system->m_Blocks->~MemoryBlockRegistry();
    system->m_Blocks = nullptr;
    // Taken before the allocator goes, so the difference covers reports made while it is destroyed
    // and during the tracker's Shutdown. With 3 before and 5 after, the leak count is 2. The
    // second reading has to come before the tracker's destructor.
    const uint32 reportedBefore = system->m_Tracker->GetReportedTotal();
    system->m_Allocator->~SystemAllocator();
    system->m_Allocator = nullptr;
    system->m_Tracker->Shutdown();
    g_LastShutdownLeaks = system->m_Tracker->GetReportedTotal() - reportedBefore;
    system->m_Tracker->~MemoryTracker();
    system->m_Tracker = nullptr;
    system->m_Manager->~MemoryManager();
    system->m_Manager = nullptr;
    system->m_Provider->~Win32VirtualMemory();
    system->m_Provider = nullptr;
    SetDeviceManager(nullptr);
    SetLocalStorageManager(nullptr);
    system->m_LocalStorage->~LocalStorageManager();
    system->m_LocalStorage = nullptr;
    SetMemoryInterfaceHolder(nullptr);
    // Ends the members held by value: the sockets, the device manager and the memory holder. The
    // static storage itself is not freed, and the next start builds in it again.
    system->~SystemObject();
    g_System = nullptr;
}

} // namespace

EventTable<2, 8>& GetStartUpListeners()
{
    // Lives outside the system object, so listeners can be added before the first start and stay
    // for later ones.
    static EventTable<2, 8> listeners;
    return listeners;
}

void PivraStartUp()
{
    // Two starts need two stops: the second start only raises the count to 2, and the first stop
    // lowers it to 1 and destroys nothing. The count is a plain integer, so callers on several
    // threads must take turns.
    if (++g_StartCount == 1) {
        Build();
        GetStartUpListeners().Dispatch(StartUpEvents::Started, nullptr);
    }
}

void PivraShutdown()
{
    if (g_StartCount <= 0) {
        // A stop without a start must not leave the count below zero, or a
        // later start would build nothing.
        PIVRA_ASSERT(g_StartCount > 0, "PivraShutdown without PivraStartUp");
        return;
    }
    if (--g_StartCount == 0) {
        // Listeners still find the whole library in place, with IsStarted true, although
        // GetStartCount already gives 0. They must not call PivraStartUp here, as a count going
        // from 0 to 1 builds again.
        GetStartUpListeners().Dispatch(StartUpEvents::Stopping, nullptr);
        TearDown();
    }
}

bool IsStarted()
{
    return g_System != nullptr;
}

uint32 GetStartUpFootprint()
{
    // The figure stored at the end of Build, not the present use.
    return g_System ? g_System->m_Footprint : 0;
}

uint32 GetStartUpToken()
{
    return g_System ? 9517u : 0u;
}

int32 GetStartCount()
{
    return g_StartCount;
}

MemoryTracker* GetMemoryTracker()
{
    return g_System ? g_System->m_Tracker : nullptr;
}

DLMallocAllocator* GetSystemAllocator()
{
    return g_System ? g_System->m_Allocator : nullptr;
}

uint32 GetLastShutdownLeaks()
{
    return g_LastShutdownLeaks;
}

} // namespace Pivra
