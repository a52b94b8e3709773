#pragma once
// Callback lists and event tables through which the library's registries tell
// interested code about their events, and per-class type identifiers.
#include "platform/PlatformTypes.h"

namespace Pivra {

class EventListener {
public:
    virtual ~EventListener() = default;
    virtual uint32 OnEvent(uint32 event, void* argument) = 0;
};

using CallbackFunction = uint32 (*)(uint32 event, void* argument, void* user);

struct CallbackEntry {
    void* m_Callback = nullptr;
    uint32 m_IsObject = 0;
    void* m_User = nullptr;
};

// A list of at most 16 entries (the owner picks 4, 8 or 16), called in list
// order with the answers ORed. Not locked: the owner holds its own lock.
class CallbackList {
public:
    static constexpr uint32 kMaxCapacity = 16;

    explicit CallbackList(uint32 capacity = kMaxCapacity)
        : m_Capacity(capacity > kMaxCapacity ? kMaxCapacity : capacity)
    {
    }

    bool Add(CallbackFunction function, void* user);
    bool Add(EventListener* listener);
    bool Remove(CallbackFunction function, void* user);
    bool Remove(EventListener* listener);
    uint32 Dispatch(uint32 event, void* argument) const;
    void Clear() { m_Count = 0; }
    uint32 GetCount() const { return m_Count; }
    uint32 GetCapacity() const { return m_Capacity; }
    const CallbackEntry& GetEntry(uint32 index) const { return m_Entries[index]; }

private:
    bool Append(const CallbackEntry& entry);
    bool Erase(const CallbackEntry& entry);

    CallbackEntry m_Entries[kMaxCapacity];
    uint32 m_Count = 0;
    uint32 m_Capacity;
};

// One callback list per event number.
template <uint32 Events, uint32 Capacity>
class EventTable {
public:
    EventTable()
    {
        for (CallbackList& list : m_Lists)
            list = CallbackList(Capacity);
    }
    CallbackList& GetList(uint32 event) { return m_Lists[event % Events]; }
    uint32 Dispatch(uint32 event, void* argument) const
    {
        return event < Events ? m_Lists[event].Dispatch(event, argument) : 0;
    }
    void Clear()
    {
        for (CallbackList& list : m_Lists)
            list.Clear();
    }
    static constexpr uint32 GetEventCount() { return Events; }

private:
    CallbackList m_Lists[Events];
};

// Lets a plain function of (event, argument) serve as a listener.
class Callback : public EventListener {
public:
    using Function = uint32 (*)(uint32 event, void* argument);
    explicit Callback(Function function) : m_Function(function) {}
    uint32 OnEvent(uint32 event, void* argument) override { return m_Function ? m_Function(event, argument) : 0; }

private:
    Function m_Function;
};

// The next value of the process-wide counter (1 at start).
uint32 NextTypeId();

// A class's identifier, taken from the counter on the first call for it.
template <class T>
struct TypeId {
    static uint32 Get()
    {
        static const uint32 id = NextTypeId();
        return id;
    }
};

} // namespace Pivra
