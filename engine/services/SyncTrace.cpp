/*
 * Records lines and counts per game tick in an ordered map and turns the counts into text only
 * when they are read. AddLine and AddCount both go through TickForAdd, which finds or makes the
 * tick's record and has TrimLocked enforce the limit. Readers copy what they need under the spin
 * lock and run FormatTick on the copy. m_LastTick points into the map, so code that erases ticks
 * has to keep m_HasLastTick in step.
 */
#include "engine/services/SyncTrace.h"

#include <algorithm>
#include <cstdio>
#include <thread>

CSyncTrace::CSpinGuard::CSpinGuard(std::atomic<bool>& lock) : m_Lock(lock)
{
    // Held for a few instructions (or one listing's copy), so spinning beats sleeping.
    while (m_Lock.exchange(true, std::memory_order_acquire))
        while (m_Lock.load(std::memory_order_relaxed))
            std::this_thread::yield();
}

CSyncTrace::CSyncTrace() = default;

void CSyncTrace::Clear()
{
    CSpinGuard lock(m_Lock);
    m_Ticks.clear();
    // Clearing the map leaves m_LastTick dangling; the flag keeps TickForAdd from following it.
    m_HasLastTick = false;
}

void CSyncTrace::TrimLocked()
{
    // The map is ordered by tick, so the first entry is the lowest number, not the one added
    // longest ago: with a limit of 2 and ticks 5 and 6 kept, adding 7 drops 5, while adding 3
    // drops 3 itself.
    while (static_cast<int32>(m_Ticks.size()) > m_TickLimit) {
        if (m_HasLastTick && m_LastTick == m_Ticks.begin())
            m_HasLastTick = false;
        m_Ticks.erase(m_Ticks.begin());
    }
}

CSyncTrace::STick* CSyncTrace::TickForAdd(int32 tick)
{
    if (m_HasLastTick && m_LastTick->first == tick)
        return &m_LastTick->second;
    // A tick counts about as often as the one before: room for as many
    // entries spares the list its regrowth copies.
    const size_t expected = m_HasLastTick ? m_LastTick->second.m_Entries.size() : 0;
    // try_emplace leaves an existing record as it is, so going back to an earlier tick appends to
    // its lines.
    m_LastTick = m_Ticks.try_emplace(tick).first;
    m_HasLastTick = true;
    if (m_LastTick->second.m_Entries.empty())
        m_LastTick->second.m_Entries.reserve(expected);
    // A new tick older than every kept one is dropped at once, as before any line stays.
    TrimLocked();
    return m_HasLastTick ? &m_LastTick->second : nullptr;
}

void CSyncTrace::AddLine(int32 tick, const CZQStringW& line)
{
    if (!m_Active.load(std::memory_order_relaxed))
        return;
    CSpinGuard lock(m_Lock);
    if (STick* record = TickForAdd(tick)) {
        // The index is taken before the push_back, so it names the line added next.
        record->m_Entries.push_back({nullptr, static_cast<int32>(record->m_Lines.size())});
        record->m_Lines.push_back(line);
    }
}

void CSyncTrace::AddCount(int32 tick, const char* what, int32 value)
{
    if (!m_Active.load(std::memory_order_relaxed))
        return;
    CSpinGuard lock(m_Lock);
    // A null name would mark the entry as a full line and its value as an index into m_Lines, so
    // it is stored as an empty text.
    if (STick* record = TickForAdd(tick))
        record->m_Entries.push_back({what ? what : "", value});
}

std::vector<CZQStringW> CSyncTrace::FormatTick(const STick& tick)
{
    std::vector<CZQStringW> lines;
    lines.reserve(tick.m_Entries.size());
    for (const SEntry& entry : tick.m_Entries) {
        if (!entry.m_What) {
            lines.push_back(tick.m_Lines[entry.m_Value]);
            continue;
        }
        CZQString line;
        line.Format("%s %d", entry.m_What, entry.m_Value);
        lines.emplace_back(line);
    }
    return lines;
}

std::vector<CZQStringW> CSyncTrace::GetTickLines(int32 tick) const
{
    STick copy;
    {
        CSpinGuard lock(m_Lock);
        auto it = m_Ticks.find(tick);
        if (it == m_Ticks.end())
            return {};
        copy = it->second;
    }
    return FormatTick(copy);
}

int32 CSyncTrace::GetTickCount() const
{
    CSpinGuard lock(m_Lock);
    return static_cast<int32>(m_Ticks.size());
}

void CSyncTrace::SetTickLimit(int32 ticks)
{
    CSpinGuard lock(m_Lock);
    // With a limit of 0, TrimLocked would drop each tick as soon as it was added.
    m_TickLimit = std::max(ticks, 1);
    TrimLocked();
}

int32 CSyncTrace::GetTickLimit() const
{
    CSpinGuard lock(m_Lock);
    return m_TickLimit;
}

void CSyncTrace::GetDebugInfo(std::vector<CZQString>& lines) const
{
    // Copied under the lock, formatted outside it: the game job keeps counting meanwhile.
    TTicks copy;
    {
        CSpinGuard lock(m_Lock);
        copy = m_Ticks;
    }
    char head[96];
    std::snprintf(head, sizeof(head), "Sync trace: %s, %d ticks", IsActive() ? "active" : "inactive",
                  static_cast<int32>(copy.size()));
    lines.emplace_back(head);
    for (const auto& [tick, record] : copy) {
        char label[32];
        std::snprintf(label, sizeof(label), "Tick %d:", tick);
        lines.emplace_back(label);
        for (const CZQStringW& line : FormatTick(record)) {
            CZQString text("  ");
            text += CZQString(line);
            lines.push_back(text);
        }
    }
}
