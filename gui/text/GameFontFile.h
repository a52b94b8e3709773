#pragma once
// Font files of the game for this process, kept apart from the GUI's font
// description header, which the GDI header cannot be compiled with.

// Adds the faces of the file as private fonts of the process; false when the
// file gives none. The faces stay until the process ends.
bool AddGameFontFile(const char* path);
