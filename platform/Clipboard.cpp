/*
 * Copies text to and from the SDL clipboard, or a mutex-guarded string in this process when SDL
 * video is not running. Each call chooses anew, and nothing moves text between the two stores when
 * video starts or stops.
 */
#include "platform/Clipboard.h"

#include "platform/WideString.h"

#include <SDL.h>

#include <mutex>

namespace Platform
{

namespace
{

std::mutex s_ClipboardLock;
std::u16string s_ClipboardText;
// Kept apart from the string so that a stored empty text still counts as text until
// ClearClipboard.
bool s_ClipboardHasText = false;

bool HasSystemClipboard()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

bool GetClipboardText(std::u16string& text)
{
    if (HasSystemClipboard()) {
        if (!SDL_HasClipboardText())
            return false;
        char* utf8 = SDL_GetClipboardText();
        if (!utf8)
            return false;
        text = Utf8ToUtf16(utf8);
        // SDL allocated this buffer, so SDL_free must release it, after the conversion has read
        // it.
        SDL_free(utf8);
        return true;
    }
    std::lock_guard<std::mutex> guard(s_ClipboardLock);
    if (!s_ClipboardHasText)
        return false;
    text = s_ClipboardText;
    return true;
}

bool SetClipboardText(const std::u16string& text)
{
    if (HasSystemClipboard())
        return SDL_SetClipboardText(Utf16ToUtf8(text.c_str(), static_cast<ptrdiff_t>(text.size())).c_str()) == 0;
    std::lock_guard<std::mutex> guard(s_ClipboardLock);
    s_ClipboardText = text;
    s_ClipboardHasText = true;
    return true;
}

void ClearClipboard()
{
    if (HasSystemClipboard()) {
        SDL_SetClipboardText("");
        return;
    }
    std::lock_guard<std::mutex> guard(s_ClipboardLock);
    s_ClipboardText.clear();
    s_ClipboardHasText = false;
}

} // namespace Platform
