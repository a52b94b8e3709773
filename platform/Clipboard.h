#pragma once
// The system clipboard's text, through SDL2 while the program's video
// session is open (the window layer opens it). Without one (headless runs
// and tests) there is no system clipboard, and the text is kept in this
// process so copy and paste inside the program still work. Built in
// Window.cpp with the window layer's other SDL calls.

#include <string>

namespace Platform
{

// The clipboard's text as UTF-16; false when there is none.
bool GetClipboardText(std::u16string& text);
// Empties the clipboard, then puts the text on it; false on failure.
bool SetClipboardText(const std::u16string& text);
void ClearClipboard();

} // namespace Platform
