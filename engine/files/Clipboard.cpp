#include "engine/files/Clipboard.h"

#include "engine/base/ZQString.h"
#include "platform/Clipboard.h"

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
    text = CZQString(wide);
    return true;
}

bool WriteClipboardText(const CZQStringW& text)
{
    Platform::ClearClipboard();
    return Platform::SetClipboardText(text.GetString());
}
