#pragma once
// Units of work for the job scheduler. A job is queued by pointer and stays
// owned by whoever queued it; the scheduler only calls it. Render objects are
// jobs as a second base, and a packet gathers many objects into one job so a
// frame's updates are spread over the workers in a few large pieces.

#include "platform/PlatformTypes.h"

#include <vector>

class CJob {
public:
    virtual ~CJob() = default;

    // Called by CJobScheduler::AddJob on the adding thread just before the job is queued.
    virtual void OnQueued() {}
    // The work, with the value given to AddJob; on a worker thread, or on the
    // adding thread when the scheduler runs no threads.
    virtual void Execute(int32 value) = 0;
    // A further operation of the base that no job of the engine overrides.
    virtual void OnFinished() {}
};

// A list of objects run as one job: Execute runs every object's own Execute
// with the job's value, in list order. The packet does not own the objects.
template <class T>
class CJobPacket : public CJob {
public:
    void Add(T* object) { m_Objects.push_back(object); }
    void Clear() { m_Objects.clear(); }
    int32 GetCount() const { return static_cast<int32>(m_Objects.size()); }
    T* GetAt(int32 index) const { return m_Objects[static_cast<size_t>(index)]; }

    void Execute(int32 value) override
    {
        for (T* object : m_Objects)
            if (object)
                object->Execute(value);
    }

private:
    std::vector<T*> m_Objects;
};
