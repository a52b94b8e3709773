#pragma once
// The running checksum of the simulation: raised by one for every counted
// event (each random draw, each object created outside a savegame load), so
// two participants that took different paths in a tick report different
// values for it. While the synchronisation trace is active, every count also
// writes a trace line, so the traces of an out-of-sync tick show where the
// paths parted. Not stored in savegames: a loaded game counts from its own
// start on every participant alike.

#include "engine/base/Access.h"
#include "engine/base/ZQString.h"
#include "engine/services/SyncTrace.h"
#include "platform/PlatformTypes.h"

class CCheckSumCounter : public CAccess {
public:
    // trace null: the process's synchronisation trace.
    explicit CCheckSumCounter(CSyncTrace* trace = nullptr) : m_Trace(trace) {}

    // The game tick that trace lines are filed under.
    void SetTick(int32 tick) { m_Tick = tick; }
    int32 GetTick() const { return m_Tick; }

    // Counts one event; what names it in the trace line and must outlive the
    // trace (a literal).
    // Inline: every random draw counts, and with the trace inactive a count
    // costs no more than the check.
    void Raise(const char* what)
    {
        ++m_Value;
        CSyncTrace* trace = m_Trace ? m_Trace : CSyncTrace::GetInstance();
        // Kept raw: the line is formatted only when the trace is listed.
        if (trace->IsActive())
            trace->AddCount(m_Tick, what, m_Value);
    }

    int32 GetValue() const { return m_Value; }
    void Reset() { m_Value = 0; }

    // Writes nothing.
    bool Serialize(CInOut& archive) override;

private:
    CSyncTrace* m_Trace;
    int32 m_Tick = 0;
    int32 m_Value = 0;
};
