#pragma once
// A timer task: finished once the elapsed time it was given reaches its duration.
#include "Modules/Core/Src/Generic/TaskManager.h"

namespace Ov {

class EventTask : public Task {
public:
    EventTask(uint32 durationMs, Result result) : m_duration(durationMs), m_result(result) {}
    const char* getName() override { return "EventTask"; }
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    bool isTimeoutEnabled() override { return false; }
    bool update(uint32 elapsedMs) override
    {
        m_elapsed += elapsedMs;
        return m_elapsed >= m_duration;
    }

private:
    uint32 m_duration;
    Result m_result;
    uint32 m_elapsed = 0;
};

} // namespace Ov
