#include "engine/files/Clipboard.h"

#include "engine/base/ZQString.h"
#include "platform/Clipboard.h"

#include <string>

bool ReadClipboardText(CZQStringW& text)
{
    std::u16string value;
    if (!Platform::GetClipboardText(value))
        return false;
    text = value.c_str();
    return true;
}

bool ReadClipboardTextA(CZQString& text)
{
    CZQStringW wide;
    if (!ReadClipboardText(wide))
        return false;
    // The clipboard holds one Unicode text: its 8-bit form is Latin-1, and a
    // character Latin-1 lacks becomes "?" rather than an unrelated letter.
    std::string narrow;
    narrow.reserve(static_cast<size_t>(wide.GetLength()));
    const WCHAR* units = wide.GetString();
    for (int32 i = 0; i < wide.GetLength(); ++i)
        narrow.push_back(units[i] <= 0xFF ? static_cast<char>(units[i]) : '?');
    text = CZQString(narrow.c_str());
    return true;
}

bool WriteClipboardText(const CZQStringW& text)
{
    Platform::ClearClipboard();
    return Platform::SetClipboardText(text.GetString());
}
