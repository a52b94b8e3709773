#pragma once
// The GUI warning log, where the element map reports names that dialogs and
// code no longer agree on. Any GUI thread may write; one lock keeps the
// buffer and the file to one writer at a time.

#include "platform/PlatformTypes.h"

// A printf-style message into "GUI_Warnings.log" in the working folder while
// the GUI warning switch is on (off at start; nothing in the game turns it
// on). The first message of a run truncates the file; line feeds are stored
// as CR LF; a message is cut to 499 characters. Returns the characters
// written, 0 while the switch is off, -1 when the file does not open.
int32 WriteGUIWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For tests and developers: nothing in the program turns the switch on.
void SetGUIWarningsEnabled(bool enabled);
bool AreGUIWarningsEnabled();
// Closes the log; the next message starts a new file.
void CloseGUIWarningLog();
