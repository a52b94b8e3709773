#pragma once
// Message boxes for the few errors the program reports before or without its
// own user interface. With a display they are SDL's modal dialog; headless
// (no display, QUOR_HEADLESS, or headless forced by the window layer) the
// text goes to standard error and the call returns at once, so a headless run
// or a test never waits for a click that cannot come.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

namespace Platform
{

constexpr uint32 MB_OK = 0x00;
constexpr uint32 MB_ICONERROR = 0x10;
constexpr uint32 MB_ICONWARNING = 0x30;
constexpr uint32 MB_ICONINFORMATION = 0x40;
constexpr int32 IDOK = 1;

// Narrow texts are Latin-1, as the engine's narrow strings. Returns IDOK.
int32 MessageBoxA(const char* text, const char* caption, uint32 type);
int32 MessageBoxW(const WCHAR* text, const WCHAR* caption, uint32 type);

// Whether a message box now would be a dialog (false: standard error).
bool MessageBoxShowsDialog();

// A notice that does not wait: with a display the dialog opens on a thread
// of its own and the call returns at once (one notice at a time: while one
// is open, further ones are dropped); headless it shows nothing. Answers
// whether a dialog was opened.
bool ShowNoticeA(const char* text, const char* caption, uint32 type);

// For tests: the last message boxes (text and caption as UTF-8, type),
// oldest first; taking them empties the record. Shown boxes are unchanged.
struct SMessageBoxRecord
{
    std::string m_Text;
    std::string m_Caption;
    uint32 m_Type = 0;
};
std::vector<SMessageBoxRecord> TakeMessageBoxesForTest();

} // namespace Platform
