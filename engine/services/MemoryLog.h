#pragma once
// The memory-footprint log: start-up, loading and shut-down steps each write
// one line with the process's memory figures, so a growing step stands out.
// It is a plain text file, one line per footprint:
//   "<text>\tCurrent: <n> KB\tVirtual: <n> KB\tActual: <n> KB\tPeak: <n> KB"
// Current is the private memory the process committed, Virtual its address
// space, Actual what is resident now and Peak the highest resident figure.
// The file ("MemoryLog.txt" in the log folder) starts anew with the first
// line of a run; its first line tells whether the process is large-address
// aware.

#include "engine/services/CriticalSection.h"
#include "platform/PlatformTypes.h"

#include <string>

class CMemoryLog {
public:
    // Memory figures in bytes.
    struct SFigures {
        uint64 m_Current = 0;
        uint64 m_Virtual = 0;
        uint64 m_Actual = 0;
        uint64 m_Peak = 0;
    };
    using FigureSource = bool (*)(SFigures& out);

    // The program's memory log.
    static CMemoryLog& Instance();

    // Writes one line with the text and the current figures. With
    // onlyWhenChanged, nothing is written while the figures (in whole KB)
    // equal those of the last line. True when a line was written.
    bool LogFootprint(const char* text, bool onlyWhenChanged);

    // The figures now; all 0 when the system does not tell.
    SFigures GetFigures() const;
    // The figures of the last line written.
    SFigures GetLastFigures() const;

    // Folder of the file (empty = working folder); a change starts a new file.
    void SetLogFolder(const std::string& folder);
    std::string GetLogFilePath() const;
    // Replaces the system's figures (tests); null goes back to the system.
    void SetFigureSource(FigureSource source);

    // Set once by the program entry: whether the executable is large-address aware.
    static void SetLargeAddressAware(bool aware);
    static bool IsLargeAddressAware();

    // The line for a text and figures, without the line end.
    static std::string FormatLine(const char* text, const SFigures& figures);

    CMemoryLog();
    CMemoryLog(const CMemoryLog&) = delete;
    CMemoryLog& operator=(const CMemoryLog&) = delete;

private:
    mutable CCriticalSection m_Lock;
    std::string m_LogFolder;
    bool m_FileStarted = false;
    bool m_HaveLast = false;
    SFigures m_Last;
    FigureSource m_Source = nullptr;
};
