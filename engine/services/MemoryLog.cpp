/*
 * Writes lines of process memory figures to a text file, which is opened and closed again for each
 * line. LogFootprint takes the figures from GetFigures, which asks the installed source or else
 * the platform, and remembers them for the next comparison. m_FileStarted decides between a fresh
 * file with a heading and appending. LogFootprint calls GetLogFilePath with m_Lock held, so the
 * lock must be re-entrant.
 */
#include "engine/services/MemoryLog.h"

#include "platform/SystemInfo.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<bool> s_LargeAddressAware{false};

bool SystemFigures(CMemoryLog::SFigures& out)
{
    Platform::SProcessMemory memory;
    if (!Platform::GetProcessMemory(memory))
        return false;
    out.m_Current = memory.m_Private;
    out.m_Virtual = memory.m_Virtual;
    out.m_Actual = memory.m_Resident;
    out.m_Peak = memory.m_PeakResident;
    return true;
}

bool SameInKiloBytes(const CMemoryLog::SFigures& a, const CMemoryLog::SFigures& b)
{
    // Compares what a line would show: 2048 and 3000 bytes both read 2 KB and are equal, 2047 and
    // 2048 are not.
    return a.m_Current / 1024 == b.m_Current / 1024 && a.m_Virtual / 1024 == b.m_Virtual / 1024 &&
           a.m_Actual / 1024 == b.m_Actual / 1024 && a.m_Peak / 1024 == b.m_Peak / 1024;
}

const char kFileName[] = "MemoryLog.txt";

} // namespace

CMemoryLog::CMemoryLog() : m_Lock("MemoryLogLock") {}

CMemoryLog& CMemoryLog::Instance()
{
    // Never destroyed: footprints may be written from exit routines.
    static CMemoryLog* s_Instance = new CMemoryLog();
    return *s_Instance;
}

CMemoryLog::SFigures CMemoryLog::GetFigures() const
{
    SFigures figures;
    FigureSource source;
    {
        // Only the pointer is copied under the lock. The source runs outside it, so a slow one
        // does not block other threads.
        CScopedLock lock(m_Lock);
        source = m_Source;
    }
    // A source that fails may have filled some fields already, so all go back to 0.
    if (!(source ? source(figures) : SystemFigures(figures)))
        figures = SFigures {};
    return figures;
}

CMemoryLog::SFigures CMemoryLog::GetLastFigures() const
{
    CScopedLock lock(m_Lock);
    return m_Last;
}

std::string CMemoryLog::FormatLine(const char* text, const SFigures& figures)
{
    char numbers[160];
    std::snprintf(numbers, sizeof(numbers), "\tCurrent: %llu KB\tVirtual: %llu KB\tActual: %llu KB\tPeak: %llu KB",
                  static_cast<unsigned long long>(figures.m_Current / 1024),
                  static_cast<unsigned long long>(figures.m_Virtual / 1024),
                  static_cast<unsigned long long>(figures.m_Actual / 1024),
                  static_cast<unsigned long long>(figures.m_Peak / 1024));
    std::string line = text ? text : "";
    line += numbers;
    return line;
}

bool CMemoryLog::LogFootprint(const char* text, bool onlyWhenChanged)
{
    SFigures figures = GetFigures();
    CScopedLock lock(m_Lock);
    // Without m_HaveLast, a first footprint of all zeros would match the untouched m_Last and be
    // dropped.
    if (onlyWhenChanged && m_HaveLast && SameInKiloBytes(figures, m_Last))
        return false;

    std::string path = GetLogFilePath();
    std::FILE* file = std::fopen(path.c_str(), m_FileStarted ? "ab" : "wb");
    if (!file)
        return false;
    std::string out;
    if (!m_FileStarted)
        out = std::string("Memory footprints, large address aware: ") + (IsLargeAddressAware() ? "1" : "0") + "\n";
    out += FormatLine(text, figures);
    out += '\n';
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose stands first so that it runs even after a failed write; it also reports errors that
    // show only when buffered data goes out.
    ok = (std::fclose(file) == 0) && ok;
    m_FileStarted = true;
    m_Last = figures;
    m_HaveLast = true;
    return ok;
}

void CMemoryLog::SetLogFolder(const std::string& folder)
{
    CScopedLock lock(m_Lock);
    m_LogFolder = folder;
    // Both marks are reset so that the new file gets its heading and its first line is not held
    // back as unchanged.
    m_FileStarted = false;
    m_HaveLast = false;
}

std::string CMemoryLog::GetLogFilePath() const
{
    CScopedLock lock(m_Lock);
    if (m_LogFolder.empty())
        return kFileName;
    char last = m_LogFolder.back();
    if (last == '/' || last == '\\')
        return m_LogFolder + kFileName;
    return m_LogFolder + "/" + kFileName;
}

void CMemoryLog::SetFigureSource(FigureSource source)
{
    CScopedLock lock(m_Lock);
    m_Source = source;
}

void CMemoryLog::SetLargeAddressAware(bool aware)
{
    s_LargeAddressAware.store(aware);
}

bool CMemoryLog::IsLargeAddressAware()
{
    return s_LargeAddressAware.load();
}
