#pragma once
// Text on the system clipboard for the edit fields: Unicode text in and out,
// and an 8-bit reading for the narrow callers.

class CZQString;
class CZQStringW;

// The clipboard's Unicode text; false when there is none or it does not open.
bool ReadClipboardText(CZQStringW& text);
// The clipboard's text as Latin-1, characters above 0xFF as "?"; false as above.
bool ReadClipboardTextA(CZQString& text);
// Empties the clipboard, then puts the text on it as Unicode; false on failure.
bool WriteClipboardText(const CZQStringW& text);
