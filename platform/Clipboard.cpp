#include "platform/Clipboard.h"

#include <mutex>

namespace Platform
{

namespace
{

std::mutex s_ClipboardLock;
std::u16string s_ClipboardText;
bool s_ClipboardHasText = false;

} // namespace

bool GetClipboardText(std::u16string& text)
{
    std::lock_guard<std::mutex> guard(s_ClipboardLock);
    if (!s_ClipboardHasText)
        return false;
    text = s_ClipboardText;
    return true;
}

bool SetClipboardText(const std::u16string& text)
{
    std::lock_guard<std::mutex> guard(s_ClipboardLock);
    s_ClipboardText = text;
    s_ClipboardHasText = true;
    return true;
}

void ClearClipboard()
{
    std::lock_guard<std::mutex> guard(s_ClipboardLock);
    s_ClipboardText.clear();
    s_ClipboardHasText = false;
}

} // namespace Platform
