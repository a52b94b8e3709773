#pragma once
// The synchronisation trace: while a network game runs, the simulation writes
// lines about what it computed in each game tick, so that when two machines
// report different checksums for a tick, that tick's lines can be sent along
// and compared. It starts empty and active. It keeps the lines of the most
// recent ticks only, so a long game does not grow it without end. At a high
// game speed a peer's checksum can come back some hundred ticks after its
// tick, so the window holds well over that.
//
// Most lines are counts ("NextRandom 17"), one per random draw, so they are
// kept raw (the name and the number) and only formatted when the trace is
// listed or sent; a short spin lock guards the lines, since the game job
// writes and the main thread reads them and a count must cost next to nothing.

#include "engine/base/ZQString.h"
#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

#include <atomic>
#include <map>
#include <vector>

class CSyncTrace : public CSingletonTemplate<CSyncTrace>, public CSingletonBase {
public:
    // Ticks kept unless set otherwise.
    static constexpr int32 kDefaultTickLimit = 2048;

    CSyncTrace();
    ~CSyncTrace() override = default;

    // An inactive trace records nothing (and the checksum exchange sends nothing).
    bool IsActive() const { return m_Active.load(std::memory_order_relaxed); }
    void SetActive(bool active) { m_Active.store(active, std::memory_order_relaxed); }

    // Drops every line.
    void Clear();

    // Appends a line to the tick's lines while the trace is active. When more
    // ticks than the limit hold lines, the oldest tick is dropped.
    void AddLine(int32 tick, const CZQStringW& line);
    // Appends the line "<what> <value>" to the tick's lines while the trace is
    // active, the same line AddLine would keep, formatted only when read. what
    // must live as long as the trace (a literal).
    void AddCount(int32 tick, const char* what, int32 value);
    // The lines of one tick, in the order added; empty when there are none.
    std::vector<CZQStringW> GetTickLines(int32 tick) const;
    int32 GetTickCount() const;

    // At least 1.
    void SetTickLimit(int32 ticks);
    int32 GetTickLimit() const;

    // The debug listing: a head line, then per tick "Tick <n>:" and its lines
    // indented by two spaces, ticks in rising order. Appended to lines.
    void GetDebugInfo(std::vector<CZQString>& lines) const;

private:
    // A count (m_What set) or the full line m_Lines[m_Value] (m_What null).
    struct SEntry {
        const char* m_What;
        int32 m_Value;
    };
    struct STick {
        std::vector<SEntry> m_Entries;
        std::vector<CZQStringW> m_Lines;
    };
    using TTicks = std::map<int32, STick>;

    class CSpinGuard {
    public:
        explicit CSpinGuard(std::atomic<bool>& lock);
        ~CSpinGuard() { m_Lock.store(false, std::memory_order_release); }
        CSpinGuard(const CSpinGuard&) = delete;
        CSpinGuard& operator=(const CSpinGuard&) = delete;

    private:
        std::atomic<bool>& m_Lock;
    };

    static std::vector<CZQStringW> FormatTick(const STick& tick);
    // The tick's record, made when missing; the oldest ticks beyond the limit
    // are dropped. Null when the tick itself was dropped. Lock held.
    STick* TickForAdd(int32 tick);
    void TrimLocked();

    mutable std::atomic<bool> m_Lock {false};
    std::atomic<bool> m_Active {true};
    int32 m_TickLimit = kDefaultTickLimit;
    TTicks m_Ticks;
    // The tick added to last: a tick's counts come in one after the other.
    TTicks::iterator m_LastTick;
    bool m_HasLastTick = false;
};
