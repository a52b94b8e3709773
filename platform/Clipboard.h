#pragma once
// The system clipboard's text. TODO: the window layer (SDL2) is not built yet;
// until it is, the clipboard is kept in this process's memory, which is also
// the fallback the headless tests use.

#include <string>

namespace Platform
{

// The clipboard's text as UTF-16; false when there is none.
bool GetClipboardText(std::u16string& text);
// Empties the clipboard, then puts the text on it; false on failure.
bool SetClipboardText(const std::u16string& text);
void ClearClipboard();

} // namespace Platform
