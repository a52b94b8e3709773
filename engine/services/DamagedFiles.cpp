/*
 * Writes one line for a damaged file the first time its path is reported; later reports of that
 * path are dropped, even with another reason.
 */
#include "engine/services/DamagedFiles.h"

#include "engine/services/MemoryLog.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

void ReportDamagedFile(const char* path, const char* what)
{
    static std::mutex s_Lock;
    static std::set<std::string> s_Said;
    const std::string name = path != nullptr ? path : "";
    {
        // The lock covers only the set and is released before the output.
        const std::lock_guard<std::mutex> lock(s_Lock);
        if (!s_Said.insert(name).second)
            return;
    }
    const std::string line = "Damaged data file: " + name + ": " + (what != nullptr ? what : "unreadable");
    std::fprintf(stderr, "%s\n", line.c_str());
    CMemoryLog::Instance().LogFootprint(line.c_str(), false);
}
