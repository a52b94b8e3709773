#pragma once
// Process-wide singletons. The instance is made on first use and destroyed by
// an exit handler registered at the very first request, so a singleton
// outlives every static object and exit routine registered after that first
// request. Asking for a singleton after its exit-time destruction is a
// programming fault and stops the program: handing out a dead object or
// silently making a second one would hide the fault.

#include "engine/services/Assert.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

// Common base of all singletons: destruction goes through its virtual destructor.
class CSingletonBase {
public:
    virtual ~CSingletonBase() = default;
};

// T derives from CSingletonTemplate<T> and from CSingletonBase and has a
// default constructor reachable from here (public, or a friend declaration).
template <class T>
class CSingletonTemplate {
public:
    // The one instance of T, made on first use; never null.
    static T* GetInstance()
    {
        if (s_Registered.load(std::memory_order_acquire)) {
            T* instance = s_Instance.load(std::memory_order_acquire);
            if (instance)
                return instance;
        }
        std::lock_guard<std::recursive_mutex> guard(Mutex());
        if (!s_Registered.load(std::memory_order_relaxed)) {
            s_Registered.store(true, std::memory_order_release);
            std::atexit(&CSingletonTemplate::DestroyAtExit);
        }
        if (T* instance = s_Instance.load(std::memory_order_relaxed))
            return instance;
        if (s_Destroyed.load(std::memory_order_relaxed))
            ZQ_FATAL("singleton requested after its destruction");
        // A throwing constructor frees the memory and leaves the instance null.
        T* instance = new T();
        s_Instance.store(instance, std::memory_order_release);
        return instance;
    }

    // Deletes the instance, when there is one. Without noMark the singleton is
    // marked destroyed and may not be requested again; with noMark it may be
    // made anew by the next request.
    // noMark (allow re-creation) keeps the next GetInstance building a fresh
    // instance; the result is the destroyed flag this call set (!noMark).
    static bool DestroyInstance(bool noMark = false)
    {
        std::lock_guard<std::recursive_mutex> guard(Mutex());
        T* instance = s_Instance.load(std::memory_order_relaxed);
        if (instance)
            delete instance;
        if (!noMark)
            s_Destroyed.store(true, std::memory_order_release);
        s_Instance.store(nullptr, std::memory_order_release);
        return !noMark;
    }

    // Whether an instance exists now (makes none).
    static bool HasInstance() { return s_Instance.load(std::memory_order_acquire) != nullptr; }
    // Whether the instance was destroyed with marking.
    static bool IsDestroyed() { return s_Destroyed.load(std::memory_order_acquire); }

protected:
    CSingletonTemplate() = default;
    ~CSingletonTemplate() = default;

private:
    static void DestroyAtExit() { DestroyInstance(false); }

    // Made on first use and never destroyed, so a request from a late exit
    // routine still reaches the fatal stop instead of a dead mutex.
    static std::recursive_mutex& Mutex()
    {
        static std::recursive_mutex* s_Mutex = new std::recursive_mutex();
        return *s_Mutex;
    }

    static inline std::atomic<T*> s_Instance{nullptr};
    static inline std::atomic<bool> s_Destroyed{false};
    static inline std::atomic<bool> s_Registered{false};
};
