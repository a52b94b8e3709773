#pragma once
// The synchronisation trace: while a network game runs, the simulation writes
// lines about what it computed in each game tick, so that when two machines
// report different checksums for a tick, that tick's lines can be sent along
// and compared. It starts empty and active. It keeps the lines of the most
// recent ticks only (a checksum comes back within a few ticks), so a long
// game does not grow it without end.

#include "engine/base/ZQString.h"
#include "engine/services/CriticalSection.h"
#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

class CSyncTrace : public CSingletonTemplate<CSyncTrace>, public CSingletonBase {
public:
    // Ticks kept unless set otherwise.
    static constexpr int32 kDefaultTickLimit = 256;

    CSyncTrace();
    ~CSyncTrace() override = default;

    // An inactive trace records nothing (and the checksum exchange sends nothing).
    bool IsActive() const;
    void SetActive(bool active);

    // Drops every line.
    void Clear();

    // Appends a line to the tick's lines while the trace is active. When more
    // ticks than the limit hold lines, the oldest tick is dropped.
    void AddLine(int32 tick, const CZQStringW& line);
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
    mutable CCriticalSection m_Lock;
    bool m_Active = true;
    int32 m_TickLimit = kDefaultTickLimit;
    std::map<int32, std::vector<CZQStringW>> m_Ticks;
};
