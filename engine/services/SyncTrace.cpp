#include "engine/services/SyncTrace.h"

#include <algorithm>
#include <cstdio>

CSyncTrace::CSyncTrace() : m_Lock("SyncTraceLock") {}

bool CSyncTrace::IsActive() const
{
    CScopedLock lock(m_Lock);
    return m_Active;
}

void CSyncTrace::SetActive(bool active)
{
    CScopedLock lock(m_Lock);
    m_Active = active;
}

void CSyncTrace::Clear()
{
    CScopedLock lock(m_Lock);
    m_Ticks.clear();
}

void CSyncTrace::AddLine(int32 tick, const CZQStringW& line)
{
    CScopedLock lock(m_Lock);
    if (!m_Active)
        return;
    m_Ticks[tick].push_back(line);
    while (static_cast<int32>(m_Ticks.size()) > m_TickLimit)
        m_Ticks.erase(m_Ticks.begin());
}

std::vector<CZQStringW> CSyncTrace::GetTickLines(int32 tick) const
{
    CScopedLock lock(m_Lock);
    auto it = m_Ticks.find(tick);
    return it == m_Ticks.end() ? std::vector<CZQStringW>() : it->second;
}

int32 CSyncTrace::GetTickCount() const
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_Ticks.size());
}

void CSyncTrace::SetTickLimit(int32 ticks)
{
    CScopedLock lock(m_Lock);
    m_TickLimit = std::max(ticks, 1);
    while (static_cast<int32>(m_Ticks.size()) > m_TickLimit)
        m_Ticks.erase(m_Ticks.begin());
}

int32 CSyncTrace::GetTickLimit() const
{
    CScopedLock lock(m_Lock);
    return m_TickLimit;
}

void CSyncTrace::GetDebugInfo(std::vector<CZQString>& lines) const
{
    CScopedLock lock(m_Lock);
    char head[96];
    std::snprintf(head, sizeof(head), "Sync trace: %s, %d ticks", m_Active ? "active" : "inactive",
                  static_cast<int32>(m_Ticks.size()));
    lines.emplace_back(head);
    for (const auto& [tick, tickLines] : m_Ticks) {
        char label[32];
        std::snprintf(label, sizeof(label), "Tick %d:", tick);
        lines.emplace_back(label);
        for (const CZQStringW& line : tickLines) {
            CZQString text("  ");
            text += CZQString(line);
            lines.push_back(text);
        }
    }
}
