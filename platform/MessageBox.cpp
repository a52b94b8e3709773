/*
 * Shows texts in an SDL dialog or, when there is none, writes them to standard error. The public
 * calls turn their text into UTF-8 and meet in one function, which first records the box for tests
 * and then shows it. A notice takes the same path on a detached thread, with an atomic flag that
 * admits one at a time. The record has its own mutex because those threads write to it as well.
 */
#include "platform/MessageBox.h"

#include "platform/WideString.h"
#include "platform/Window.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

namespace Platform
{

namespace
{

std::mutex g_RecordLock;
std::vector<SMessageBoxRecord> g_Records;
constexpr size_t kKeptRecords = 16;

int32 ShowUtf8(const std::string& text, const std::string& caption, uint32 type)
{
    {
        // The lock ends with this block, before the modal dialog opens; otherwise other threads
        // would wait on the record until the user clicks.
        std::lock_guard<std::mutex> guard(g_RecordLock);
        if (g_Records.size() == kKeptRecords)
            g_Records.erase(g_Records.begin());
        g_Records.push_back({text, caption, type});
    }
    if (MessageBoxShowsDialog()) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        // The icon is a value within these four bits and not a set of flags: 0x30 for a warning
        // contains the 0x10 of an error, so the whole field is compared.
        const uint32 icon = type & 0xF0;
        if (icon == MB_ICONERROR)
            flags = SDL_MESSAGEBOX_ERROR;
        else if (icon == MB_ICONWARNING)
            flags = SDL_MESSAGEBOX_WARNING;
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0)
            return IDOK;
    }
    // No dialog: the text must still reach the user.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return IDOK;
}

std::atomic<bool> g_NoticeOpen {false};

} // namespace

bool ShowNoticeA(const char* text, const char* caption, uint32 type)
{
    // The display test comes first so that a headless call leaves the flag alone. The exchange
    // tests and claims the flag in one step, so of two racing calls just one goes on.
    if (!MessageBoxShowsDialog() || g_NoticeOpen.exchange(true))
        return false;
    std::string wideText = Utf16ToUtf8(Latin1ToWide(text ? text : "").c_str());
    std::string wideCaption = Utf16ToUtf8(Latin1ToWide(caption ? caption : "").c_str());
    // The thread owns its copies of the texts, since the caller's pointers may be gone before the
    // dialog opens.
    std::thread([text = std::move(wideText), caption = std::move(wideCaption), type] {
        ShowUtf8(text, caption, type);
        g_NoticeOpen = false;
    }).detach();
    return true;
}

std::vector<SMessageBoxRecord> TakeMessageBoxesForTest()
{
    std::lock_guard<std::mutex> guard(g_RecordLock);
    std::vector<SMessageBoxRecord> taken;
    taken.swap(g_Records);
    return taken;
}

bool MessageBoxShowsDialog()
{
    return !IsHeadlessEnvironment();
}

int32 MessageBoxA(const char* text, const char* caption, uint32 type)
{
    const std::u16string wideText = Latin1ToWide(text ? text : "");
    const std::u16string wideCaption = Latin1ToWide(caption ? caption : "");
    return ShowUtf8(Utf16ToUtf8(wideText.c_str()), Utf16ToUtf8(wideCaption.c_str()), type);
}

int32 MessageBoxW(const WCHAR* text, const WCHAR* caption, uint32 type)
{
    return ShowUtf8(Utf16ToUtf8(text ? text : u""), Utf16ToUtf8(caption ? caption : u""), type);
}

} // namespace Platform
