#pragma once
// Which windows the game asks about are on screen (visible with their
// parents). The game job never reads a window: the main control's frame
// step, where the game job is parked, takes the record, and the game's
// questions are answered from it under a lock.

#include <map>
#include <mutex>
#include <string>

class CWindowShownRecord
{
public:
    // Seeded with the names the game asks about; a name asked later joins
    // at the next refresh (not shown until then).
    CWindowShownRecord();

    // The GUI side, with the game job parked: every recorded name's window
    // read again.
    void Refresh();
    // The recorded answer; false for a name not recorded yet.
    bool IsShown(const char* name);

private:
    std::mutex m_Lock;
    std::map<std::string, bool> m_Shown;
};
