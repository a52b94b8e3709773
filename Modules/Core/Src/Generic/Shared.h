#pragma once
// Reference-counted objects with shared pointers, entities, and listener
// lists that listeners may join or leave while they are being notified.
#include "base/Containers.h"
#include "base/String.h"
#include "platform/PlatformTypes.h"

#include <type_traits>

namespace Ov {

// Made with Pivra::PivraNewWith; freed by destroySelf when the last shared pointer lets go.
class SharedPointable {
public:
    SharedPointable() = default;
    SharedPointable(const SharedPointable&) : SharedPointable() {}
    SharedPointable& operator=(const SharedPointable&) { return *this; }
    virtual ~SharedPointable() = default;
    virtual void destroySelf();

    // Not atomic: a shared object is used from one thread at a time.
    void incRef() { ++m_refCount; }
    int32 decRef() { return --m_refCount; }
    int32 getRefCount() const { return m_refCount; }

private:
    int32 m_refCount = 0;
};

void releaseShared(SharedPointable* object);

// Runs the most derived destructor, then frees the block it lies in through
// the base library's memory interface (for objects made with PivraNewWith).
void freeBlockOf(void* block);
template <typename T>
void destroyAndFree(T* object)
{
    if (!object)
        return;
    void* block;
    if constexpr (std::is_polymorphic_v<T>)
        block = dynamic_cast<void*>(object);
    else
        block = object;
    object->~T();
    freeBlockOf(block);
}

template <typename T>
class SharedPointer {
public:
    SharedPointer() = default;
    SharedPointer(T* object) : m_object(object) { take(); }
    SharedPointer(const SharedPointer& other) : m_object(other.m_object) { take(); }
    ~SharedPointer() { releaseShared(m_object); }
    SharedPointer& operator=(const SharedPointer& other) { return assign(other.m_object); }
    SharedPointer& operator=(T* object) { return assign(object); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void take()
    {
        if (m_object)
            m_object->incRef();
    }
    SharedPointer& assign(T* object)
    {
        if (object == m_object)
            return *this;
        T* old = m_object;
        m_object = object;
        take();
        releaseShared(old);
        return *this;
    }

    T* m_object = nullptr;
};

class Entity : public SharedPointable {
public:
    Entity(int32 kind, uint64 id, const Pivra::PivraWideString& name) : m_kind(kind), m_id(id), m_name(name) {}
    int32 getKind() const { return m_kind; }
    uint64 getID() const { return m_id; }
    const Pivra::PivraWideString& getName() const { return m_name; }
    bool operator==(const Entity& other) const { return m_id == other.m_id && m_kind == other.m_kind; }

private:
    int32 m_kind;
    uint64 m_id;
    Pivra::PivraWideString m_name;
};

template <typename L>
class Listenable {
public:
    virtual ~Listenable() = default;

    void addListener(L* listener)
    {
        if (m_depth == 0)
            addOnce(m_listeners, listener);
        else
            addOnce(m_additions, listener);
    }

    void removeListener(L* listener)
    {
        if (m_depth == 0)
            removeFirst(m_listeners, listener);
        else
            addOnce(m_removals, listener);
    }

    // Calls notify(listener) for every listener; the count is read anew at every step.
    template <typename F>
    void notifyListeners(F&& notify)
    {
        beginNotification();
        for (uint32 i = 0; i < m_listeners.GetSize(); ++i)
            notify(m_listeners[i]);
        endNotification();
    }

    void beginNotification() { ++m_depth; }
    void endNotification()
    {
        if (--m_depth != 0)
            return;
        // Removals before additions, so that remove-then-add keeps the listener.
        for (uint32 i = 0; i < m_removals.GetSize(); ++i)
            removeFirst(m_listeners, m_removals[i]);
        m_removals.Clear();
        for (uint32 i = 0; i < m_additions.GetSize(); ++i)
            addOnce(m_listeners, m_additions[i]);
        m_additions.Clear();
    }

    uint32 getListenerCount() const { return m_listeners.GetSize(); }
    L* getListener(uint32 index) const { return m_listeners[index]; }

private:
    static int32 find(const Pivra::Vector<L*>& list, L* listener)
    {
        for (uint32 i = 0; i < list.GetSize(); ++i)
            if (list[i] == listener)
                return int32(i);
        return -1;
    }
    static void addOnce(Pivra::Vector<L*>& list, L* listener)
    {
        if (find(list, listener) < 0)
            list.PushBack(listener);
    }
    static void removeFirst(Pivra::Vector<L*>& list, L* listener)
    {
        const int32 index = find(list, listener);
        if (index >= 0)
            list.Erase(list.GetSize() - 1, uint32(index));
    }

    int32 m_depth = 0;
    Pivra::Vector<L*> m_listeners;
    Pivra::Vector<L*> m_additions;
    Pivra::Vector<L*> m_removals;
};

} // namespace Ov
