/*
 * Debug text about the sound system is produced here in two ways. BuildStatistics, called in each
 * thread step, fills m_StatisticLines with back end, timing and channel data in mode 1 or ambient
 * data in mode 2, both followed by the sound groups, and GetStatistics copies the result out under
 * m_StatisticsLock. GetStatusLine instead composes its single line on demand from the current
 * data.
 */
#include "platform/Clock.h"
#include "sound/AmbientEmitter.h"
#include "sound/SoundHandle.h"
#include "sound/SoundManager.h"

// Lines of the old mode are dropped at once. For modes other than 1 and 2 BuildStatistics returns
// early and adds none.
void CSoundManager::SetStatisticsMode(int32 mode)
{
    m_StatisticsMode = mode;
    CScopedLock lock(m_StatisticsLock);
    m_StatisticLines.clear();
}

// Appends to the caller's list without clearing it. A manager that is not running gives one notice
// instead of the stored lines.
void CSoundManager::GetStatistics(std::vector<CZQString>& lines) const
{
    if (!m_Running) {
        lines.emplace_back("SoundThread not running...");
        return;
    }
    CScopedLock lock(m_StatisticsLock);
    lines.insert(lines.end(), m_StatisticLines.begin(), m_StatisticLines.end());
}

// The figure is renewed only by a call made after the rollover tick; until then the old one is
// returned. With the rollover at 4200, a call at 5000 takes the count and moves the rollover to
// 6000. The signed difference keeps the comparison right across a tick wrap.
int32 CSoundManager::GetStatusQueriesPerSecond()
{
    const DWORD now = Platform::GetTickCount();
    if (static_cast<int32>(now - m_StatusQueryRollover) > 0) {
        // Reading and zeroing happen in one atomic step, so a query counted by another thread in
        // between is not lost.
        m_StatusQueriesPerSecond = m_StatusQueryCounter.exchange(0);
        m_StatusQueryRollover = now + 1000;
    }
    return m_StatusQueriesPerSecond;
}

void CSoundManager::GetStatusLine(CZQString& text, bool empty) const
{
    if (empty) {
        text.Empty();
        return;
    }
    int32 first = 0;
    int32 second = 0;
    for (int32 c = 0; c < static_cast<int32>(m_Channels.size()); ++c) {
        if (m_Channels[static_cast<size_t>(c)] == nullptr)
            continue;
        // Table indices below m_FirstGroupChannels belong to the first group: if that is 8, used
        // channels 0, 3 and 9 count as 2+1.
        if (c < m_FirstGroupChannels)
            ++first;
        else
            ++second;
    }
    size_t handles = 0;
    {
        // The lock ends with this block, so it is not held while the emitters are asked for their
        // count.
        CScopedLock lock(m_StateLock);
        handles = m_HandleStates.size();
    }
    const int32 ambients = m_AmbientEmitters != nullptr ? m_AmbientEmitters->GetCount() : 0;
    text.Format("Uses (%s) Channels (%d+%d/%d+%d) SoundHandleIDs (%d) Ambients running (%d) "
                "ListernerPos(%6.2f %6.2f %6.2f)",
                m_BackEndKind == 0 ? "FMOD" : "MILES", first, second, m_FirstGroupChannels, m_SecondGroupChannels,
                static_cast<int32>(handles), ambients, static_cast<double>(m_ListenerPosition[0]),
                static_cast<double>(m_ListenerPosition[1]), static_cast<double>(m_ListenerPosition[2]));
}

void CSoundManager::BuildStatistics()
{
    // Read once, so a mode change on another thread cannot mix two layouts within one build.
    const int32 mode = m_StatisticsMode;
    if (mode != 1 && mode != 2)
        return;
    std::vector<CZQString> lines;
    CZQString line;
    if (mode == 1) {
        if (m_BackEnd != nullptr) {
            lines.push_back(m_BackEnd->GetDescription());
            line.Format("CPU: %5.2f GetNewMsg: %d/s SoundStatus: %d/s", static_cast<double>(m_BackEnd->GetCpuLoad()),
                        m_MessagePool.GetAllocationsPerSecond(), GetStatusQueriesPerSecond());
            lines.push_back(line);
            line.Format("ThreadPaused: %.2f [ms] ThreadTime: %.2f UsedMem %.2f [KByte]",
                        static_cast<double>(m_LastBetweenStepsMs), static_cast<double>(m_LastStepMs),
                        static_cast<double>(m_BackEnd->GetSampleMemory()) / 1024.0);
            lines.push_back(line);
        }
        line.Format("ListenerPosition: %.2f %.2f %.2f", static_cast<double>(m_ListenerPosition[0]),
                    static_cast<double>(m_ListenerPosition[1]), static_cast<double>(m_ListenerPosition[2]));
        lines.push_back(line);
        for (int32 c = 0; c < static_cast<int32>(m_Channels.size()); ++c) {
            const CSoundHandle* handle = m_Channels[static_cast<size_t>(c)];
            if (handle == nullptr) {
                line.Format("Channel(%02d): -", c);
                lines.push_back(line);
                continue;
            }
            CZQString name;
            // A used channel whose name cannot be had gets no line at all, while an unused one
            // shows a dash.
            if (m_BackEnd == nullptr || !m_BackEnd->GetSoundName(handle->GetSoundID(), name))
                continue;
            line.Format("Channel(%02d):(%3d):(%.2f,%.2f) %s", c, handle->GetEffectiveVolume(),
                        static_cast<double>(handle->GetPosition()[0]), static_cast<double>(handle->GetPosition()[2]),
                        name.GetString());
            lines.push_back(line);
        }
    } else {
        // Lock order: the GUID counts, then the statistics, then the registry.
        CScopedLock counts(m_AmbientCountLock);
        for (const auto& [guid, count] : m_AmbientGuidCounts[m_PublishedAmbientCounts]) {
            line.Format("AmbientGuid: %d Count: %d", guid, count);
            lines.push_back(line);
        }
        lines.emplace_back("----------------------------------");
        CScopedLock statistics(m_StatisticsLock);
        if (m_AmbientEmitters != nullptr)
            m_AmbientEmitters->AppendDebugLines(lines);
        // After the swap the local list holds the lines of the previous build. They are cleared so
        // that only the group lines get appended at the end.
        m_StatisticLines.swap(lines);
        lines.clear();
    }
    for (const CSoundGroupInstance& instance : m_SoundGroups) {
        if (instance.m_GroupID == -1) {
            lines.emplace_back("...");
            continue;
        }
        line.Format("SoundGroupID(%d) (%.2f %.2f) Count:%d SoundHandleID:%d", instance.m_GroupID,
                    static_cast<double>(instance.m_Centre[0]), static_cast<double>(instance.m_Centre[2]),
                    instance.m_Count, instance.m_HandleID);
        lines.push_back(line);
    }
    // The locks of the mode 2 branch ended with its block, so m_StatisticsLock is not taken twice
    // here.
    CScopedLock statistics(m_StatisticsLock);
    // Mode 1 replaces the stored list in one go; mode 2 adds the group lines to the list it stored
    // above.
    if (mode == 1)
        m_StatisticLines.swap(lines);
    else
        m_StatisticLines.insert(m_StatisticLines.end(), lines.begin(), lines.end());
}
