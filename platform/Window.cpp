/*
 * Puts a Win32-style message queue and window on top of SDL2, with a headless mode that works
 * without a display. SDL events are polled, turned into input events, injected into the window,
 * and stored as messages in one process-wide queue. The program peeks a message, translates
 * key-downs into characters, and dispatches the message to the window's procedure. Headless
 * windows keep size, focus and cursor position in their own fields and send at once several
 * messages that SDL would cause later. A count of video users opens and closes SDL's video
 * subsystem and decides whether cursor and screen saver calls reach SDL.
 */
#include "platform/Window.h"

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/TerminationSignals.h"
#include "platform/WideString.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace Platform
{

namespace
{

// One physical key in three numberings. Two members differ only in the case of one letter:
// m_Scancode is SDL's number, m_ScanCode the set 1 code, so a slip between them still compiles.
struct SKeyEntry
{
    uint32 m_Scancode;
    uint32 m_VirtualKey;
    // Holds the set 1 code without its prefix. Keys that share a code are told apart by
    // m_Extended: 0x1C is Enter when false and Num Enter when true.
    uint32 m_ScanCode;
    bool m_Extended;
    const char* m_Name;
};

// US layout, scan-code set 1 as the key messages carry it.
constexpr SKeyEntry kKeys[] = {
    {4, 'A', 0x1E, false, "A"},
    {5, 'B', 0x30, false, "B"},
    {6, 'C', 0x2E, false, "C"},
    {7, 'D', 0x20, false, "D"},
    {8, 'E', 0x12, false, "E"},
    {9, 'F', 0x21, false, "F"},
    {10, 'G', 0x22, false, "G"},
    {11, 'H', 0x23, false, "H"},
    {12, 'I', 0x17, false, "I"},
    {13, 'J', 0x24, false, "J"},
    {14, 'K', 0x25, false, "K"},
    {15, 'L', 0x26, false, "L"},
    {16, 'M', 0x32, false, "M"},
    {17, 'N', 0x31, false, "N"},
    {18, 'O', 0x18, false, "O"},
    {19, 'P', 0x19, false, "P"},
    {20, 'Q', 0x10, false, "Q"},
    {21, 'R', 0x13, false, "R"},
    {22, 'S', 0x1F, false, "S"},
    {23, 'T', 0x14, false, "T"},
    {24, 'U', 0x16, false, "U"},
    {25, 'V', 0x2F, false, "V"},
    {26, 'W', 0x11, false, "W"},
    {27, 'X', 0x2D, false, "X"},
    {28, 'Y', 0x15, false, "Y"},
    {29, 'Z', 0x2C, false, "Z"},
    {30, '1', 0x02, false, "1"},
    {31, '2', 0x03, false, "2"},
    {32, '3', 0x04, false, "3"},
    {33, '4', 0x05, false, "4"},
    {34, '5', 0x06, false, "5"},
    {35, '6', 0x07, false, "6"},
    {36, '7', 0x08, false, "7"},
    {37, '8', 0x09, false, "8"},
    {38, '9', 0x0A, false, "9"},
    {39, '0', 0x0B, false, "0"},
    {40, VK_RETURN, 0x1C, false, "Enter"},
    {41, VK_ESCAPE, 0x01, false, "Esc"},
    {42, VK_BACK, 0x0E, false, "Backspace"},
    {43, VK_TAB, 0x0F, false, "Tab"},
    {44, VK_SPACE, 0x39, false, "Space"},
    {45, VK_OEM_MINUS, 0x0C, false, "-"},
    {46, VK_OEM_PLUS, 0x0D, false, "="},
    {47, VK_OEM_4, 0x1A, false, "["},
    {48, VK_OEM_6, 0x1B, false, "]"},
    {49, VK_OEM_5, 0x2B, false, "\\"},
    {50, VK_OEM_5, 0x2B, false, "\\"},
    {51, VK_OEM_1, 0x27, false, ";"},
    {52, VK_OEM_7, 0x28, false, "'"},
    {53, VK_OEM_3, 0x29, false, "`"},
    {54, VK_OEM_COMMA, 0x33, false, ","},
    {55, VK_OEM_PERIOD, 0x34, false, "."},
    {56, VK_OEM_2, 0x35, false, "/"},
    {57, VK_CAPITAL, 0x3A, false, "Caps Lock"},
    {58, 0x70, 0x3B, false, "F1"},
    {59, 0x71, 0x3C, false, "F2"},
    {60, 0x72, 0x3D, false, "F3"},
    {61, 0x73, 0x3E, false, "F4"},
    {62, 0x74, 0x3F, false, "F5"},
    {63, 0x75, 0x40, false, "F6"},
    {64, 0x76, 0x41, false, "F7"},
    {65, 0x77, 0x42, false, "F8"},
    {66, 0x78, 0x43, false, "F9"},
    {67, 0x79, 0x44, false, "F10"},
    {68, 0x7A, 0x57, false, "F11"},
    {69, 0x7B, 0x58, false, "F12"},
    {70, VK_SNAPSHOT, 0x37, true, "Prnt Scrn"},
    {71, VK_SCROLL, 0x46, false, "Scroll Lock"},
    {72, VK_PAUSE, 0x45, false, "Pause"},
    {73, VK_INSERT, 0x52, true, "Insert"},
    {74, VK_HOME, 0x47, true, "Home"},
    {75, VK_PRIOR, 0x49, true, "Page Up"},
    {76, VK_DELETE, 0x53, true, "Delete"},
    {77, VK_END, 0x4F, true, "End"},
    {78, VK_NEXT, 0x51, true, "Page Down"},
    {79, VK_RIGHT, 0x4D, true, "Right"},
    {80, VK_LEFT, 0x4B, true, "Left"},
    {81, VK_DOWN, 0x50, true, "Down"},
    {82, VK_UP, 0x48, true, "Up"},
    {83, VK_NUMLOCK, 0x45, true, "Num Lock"},
    {84, VK_DIVIDE, 0x35, true, "Num /"},
    {85, VK_MULTIPLY, 0x37, false, "Num *"},
    {86, VK_SUBTRACT, 0x4A, false, "Num -"},
    {87, VK_ADD, 0x4E, false, "Num +"},
    {88, VK_RETURN, 0x1C, true, "Num Enter"},
    {89, VK_NUMPAD0 + 1, 0x4F, false, "Num 1"},
    {90, VK_NUMPAD0 + 2, 0x50, false, "Num 2"},
    {91, VK_NUMPAD0 + 3, 0x51, false, "Num 3"},
    {92, VK_NUMPAD0 + 4, 0x4B, false, "Num 4"},
    {93, VK_NUMPAD0 + 5, 0x4C, false, "Num 5"},
    {94, VK_NUMPAD0 + 6, 0x4D, false, "Num 6"},
    {95, VK_NUMPAD0 + 7, 0x47, false, "Num 7"},
    {96, VK_NUMPAD0 + 8, 0x48, false, "Num 8"},
    {97, VK_NUMPAD0 + 9, 0x49, false, "Num 9"},
    {98, VK_NUMPAD0, 0x52, false, "Num 0"},
    {99, VK_DECIMAL, 0x53, false, "Num Del"},
    {100, VK_OEM_102, 0x56, false, "\\"},
    {101, VK_APPS, 0x5D, true, "Application"},
    {224, VK_CONTROL, 0x1D, false, "Ctrl"},
    {225, VK_SHIFT, 0x2A, false, "Shift"},
    {226, VK_MENU, 0x38, false, "Alt"},
    {227, VK_LWIN, 0x5B, true, "Left Windows"},
    {228, VK_CONTROL, 0x1D, true, "Right Ctrl"},
    {229, VK_SHIFT, 0x36, false, "Right Shift"},
    {230, VK_MENU, 0x38, true, "Right Alt"},
    {231, VK_RWIN, 0x5C, true, "Right Windows"},
};

// Linear search by SDL scancode. Each scancode occurs once in the table, so the first match is the
// only one; a key that is not listed gives null, and callers have to handle that.
const SKeyEntry* FindKey(uint32 scancode)
{
    for (const SKeyEntry& entry : kKeys) {
        if (entry.m_Scancode == scancode)
            return &entry;
    }
    return nullptr;
}

// A message together with the characters its key press produced. The text stays out of the public
// message and moves on to the removed-key fields when the key-down leaves the queue.
struct SQueued
{
    SWindowMessage m_Message;
    // Typed text that belongs to this key-down.
    std::u16string m_Text;
};

// Shared by all windows. m_Lock is not recursive, so code that holds it must not call PushMessage,
// IsKeyDown or another function that takes it again.
struct SQueueState
{
    std::mutex m_Lock;
    std::deque<SQueued> m_Queue;
    // Starts at 1 because 0 in m_RemovedKeySequence means that no key-down is waiting for
    // translation.
    uint32 m_NextSequence = 1;
    // The text of the key-down removed last, waiting for its translation.
    uint32 m_RemovedKeySequence = 0;
    // The characters made from a key carry the lParam of that key, so it is kept beside the text.
    LPARAM m_RemovedKeyLParam = 0;
    CPlatformWindow* m_RemovedKeyWindow = nullptr;
    std::u16string m_RemovedKeyText;
    // Indexed by virtual key and changed when a key message is removed, not when it is queued. The
    // program thus sees the keyboard as it was at the message it is handling.
    bool m_KeyDown[256] = {};
    // Windows enter in Create and leave in their destructor; the vector does not own them.
    std::vector<CPlatformWindow*> m_Windows;
    HWND m_LastHandle = 0;
    // Number of InitVideo calls not yet matched by QuitVideo. Above zero, cursor and screen saver
    // calls go to SDL; at zero they are recorded or only remembered.
    int32 m_VideoUsers = 0;
};

// Outside the queue state, which is made on first use: the crash handler
// sets it from a signal handler, where nothing may be allocated.
std::atomic<bool> s_ScreenSaverEnabled{true};
// An atomic built on a hidden lock could hang if the signal arrived while the interrupted thread
// held that lock.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The state is created once and not deleted, so a window destroyed during static destruction still
// finds its queue and lock alive.
SQueueState& State()
{
    static SQueueState* s_State = new SQueueState();
    return *s_State;
}

bool s_HeadlessForced = false;

std::mutex s_WindowErrorLock;
// Keeps the latest failure; a later success does not clear it.
std::string s_WindowError;

// Reads SDL's error text right away, since a later SDL call may replace it. Call this before any
// cleanup that goes through SDL, as Create does before QuitVideo.
void SetLastWindowError(const char* what)
{
    std::lock_guard<std::mutex> guard(s_WindowErrorLock);
    s_WindowError = std::string(what) + ": " + SDL_GetError();
}

// The single way into the queue. Time and sequence number are stamped under the lock, so numbers
// follow the order of the calls; a message pushed to the front therefore has a higher number than
// those behind it. The caller must not hold m_Lock.
void PushMessage(CPlatformWindow* window, uint32 message, WPARAM wParam, LPARAM lParam, const std::u16string& text = {},
                 bool front = false)
{
    SQueueState& state = State();
    std::lock_guard<std::mutex> guard(state.m_Lock);
    SQueued entry;
    entry.m_Message.m_Window = window;
    entry.m_Message.m_Message = message;
    entry.m_Message.m_WParam = wParam;
    entry.m_Message.m_LParam = lParam;
    entry.m_Message.m_Time = GetTickCount();
    entry.m_Message.m_Sequence = state.m_NextSequence++;
    entry.m_Text = text;
    if (front)
        state.m_Queue.push_front(std::move(entry));
    else
        state.m_Queue.push_back(std::move(entry));
}

// Packs two 16-bit halves, x low and y high. Negative coordinates keep their two's complement
// form: x = -1, y = 2 gives 0x0002FFFF, so a reader has to sign-extend each half.
LPARAM PackPoint(int32 x, int32 y)
{
    return static_cast<LPARAM>((static_cast<uint32>(y & 0xFFFF) << 16) | static_cast<uint32>(x & 0xFFFF));
}

bool IsKeyDownMessage(uint32 message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

// A variable that is set but empty counts as missing; either X11 or Wayland is enough.
bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Opens the video subsystem for the first user and only counts the later ones. Each success needs
// one QuitVideo; after a failure the count is unchanged and QuitVideo must not be called.
bool InitVideo()
{
    SQueueState& state = State();
    if (state.m_VideoUsers == 0) {
        // Crash and termination signals stay with the program's own handlers.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // SDL's two-click events and the input engine's own test agree.
        SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, std::to_string(kDoubleClickTime).c_str());
        // Both hints have to be in place by now, because SDL decides about its signal handlers
        // while it initialises.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        // SDL switches the screen saver off by itself; keep the program's choice.
        if (s_ScreenSaverEnabled.load())
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    ++state.m_VideoUsers;
    return true;
}

// Real cursors when video is open, and a log of calls for when it is not.
struct SCursorState
{
    std::mutex m_Lock;
    // Handle - 1 -> the SDL cursor; null once its video session ended.
    std::vector<SDL_Cursor*> m_Cursors;
    // Numbers handed out without video. They do not index m_Cursors, so a handle from a headless
    // session means nothing to a later video session.
    uint32 m_HeadlessHandles = 0;
    std::deque<SCursorCall> m_Calls;
};

SCursorState& Cursors()
{
    static SCursorState s_State;
    return s_State;
}

// Appends to the log that TakeCursorCallsForTest hands out. It locks Cursors().m_Lock itself,
// which is why CreateCursor leaves its own locked block before calling it.
void RecordCursorCall(ECursorCall kind, uint32 value, int32 x = 0, int32 y = 0)
{
    constexpr size_t kKeptCalls = 1024;
    SCursorState& cursors = Cursors();
    std::lock_guard<std::mutex> guard(cursors.m_Lock);
    cursors.m_Calls.push_back({kind, value, x, y});
    // Drops the oldest entry, so a long headless run that never reads the log holds at most 1024
    // calls.
    if (cursors.m_Calls.size() > kKeptCalls)
        cursors.m_Calls.pop_front();
}

// Gives back one InitVideo; the last one closes the subsystem. A call at count zero does nothing.
void QuitVideo()
{
    SQueueState& state = State();
    if (state.m_VideoUsers > 0 && --state.m_VideoUsers == 0) {
        // SDL frees its cursors with the video subsystem.
        SCursorState& cursors = Cursors();
        {
            std::lock_guard<std::mutex> guard(cursors.m_Lock);
            // The slots are cleared but not erased: handles are positions in this vector, and
            // erasing would let a new cursor take over an old handle. SetCursor shows the default
            // cursor for a null slot.
            for (SDL_Cursor*& cursor : cursors.m_Cursors)
                cursor = nullptr;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// The program has one window, so every SDL event belongs to the SDL window.
CPlatformWindow* SdlWindow()
{
    SQueueState& state = State();
    for (CPlatformWindow* window : state.m_Windows) {
        if (window && !window->IsHeadless())
            return window;
    }
    // Reached when there is no window or only headless ones; PumpPlatformEvents then drops the
    // event.
    return nullptr;
}

} // namespace

// Tests in order: the forced flag, the environment variable, then the lack of a display. Any
// non-empty value other than exactly "0" turns headless on; "0" does not demand a display, it only
// lets the display test decide.
bool IsHeadlessEnvironment()
{
    if (s_HeadlessForced)
        return true;
    const char* forced = std::getenv("QUOR_HEADLESS");
    if (forced && *forced && std::strcmp(forced, "0") != 0)
        return true;
    return !HasDisplay();
}

// Passing false does not force a real window, it merely returns the decision to the environment.
void SetHeadlessForced(bool forced)
{
    s_HeadlessForced = forced;
}

bool IsHeadlessForced()
{
    return s_HeadlessForced;
}

// Opens video just for the query, so it works before a window exists; with a window open the count
// only goes from 1 to 2 and back. On failure width and height keep their old values.
bool GetPrimaryDisplaySize(int32& width, int32& height)
{
    if (IsHeadlessEnvironment() || !InitVideo())
        return false;
    SDL_DisplayMode mode;
    const bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
    // Comes before the test of the result so that both outcomes give back the InitVideo above.
    QuitVideo();
    if (!known)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

// Replaces the list with the modes of display 0. False means headless, no video or a failed count;
// true may still come with an empty list. Sizes repeat when a display offers them at several
// refresh rates.
bool GetDisplayModes(std::vector<SDisplayModeInfo>& modes)
{
    modes.clear();
    if (IsHeadlessEnvironment() || !InitVideo())
        return false;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        // SDL counts the usual 4-byte RGB888 format as 24 bits, so a limit of 32 would discard
        // ordinary true-colour modes. A mode that cannot be read is skipped.
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) >= 24)
            modes.push_back({mode.w, mode.h, mode.refresh_rate});
    }
    QuitVideo();
    return count >= 0;
}

std::string GetLastWindowError()
{
    std::lock_guard<std::mutex> guard(s_WindowErrorLock);
    return s_WindowError;
}

// Builds the window in stages: fields, the SDL window unless headless, registration with a new
// handle, then WM_CREATE. Returns null when video or the SDL window fails, with the reason left
// for GetLastWindowError. The caller receives the object from new, and deleting it unregisters it.
CPlatformWindow* CPlatformWindow::Create(const SWindowCreateParams& params)
{
    CPlatformWindow* window = new CPlatformWindow();
    window->m_Style = params.m_Style;
    window->m_Title = params.m_Title;
    window->m_Procedure = params.m_Procedure;
    window->m_ClientWidth = params.m_ClientWidth;
    window->m_ClientHeight = params.m_ClientHeight;
    // A caller can ask for a headless window on a machine with a display, but cannot get a real
    // one in a headless environment.
    window->m_Headless = params.m_Headless || IsHeadlessEnvironment();
    if (!window->m_Headless) {
        if (!InitVideo()) {
            SetLastWindowError("no video");
            delete window;
            return nullptr;
        }
        // The render layer draws into the window through a GL context; its
        // default framebuffer is colour only (the back buffer is offscreen).
        // A video driver without GL (SDL's dummy driver) still gets its
        // window; the render layer then says that it has no GL.
        bool withGL = SDL_GL_LoadLibrary(nullptr) == 0;
        // SDL applies these attributes when it creates a window, so they must be set before
        // SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        // The window starts hidden and appears only through Show, after the procedure has had its
        // WM_CREATE.
        Uint32 flags = SDL_WINDOW_HIDDEN | (withGL ? SDL_WINDOW_OPENGL : 0);
        // WS_POPUP wins over WS_THICKFRAME; with neither the window has a border but a fixed size.
        if (params.m_Style & WS_POPUP)
            flags |= SDL_WINDOW_BORDERLESS;
        else if (params.m_Style & WS_THICKFRAME)
            flags |= SDL_WINDOW_RESIZABLE;
        std::string title = Utf16ToUtf8(params.m_Title.c_str());
        SDL_Window* sdl = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                           params.m_ClientWidth, params.m_ClientHeight, flags);
        // The window holds the GL library for itself from here on.
        if (withGL)
            SDL_GL_UnloadLibrary();
        if (!sdl) {
            SetLastWindowError("the window was refused");
            // m_SdlWindow is not set yet, so the destructor will not call QuitVideo; without this
            // call the count would stay one too high.
            QuitVideo();
            delete window;
            return nullptr;
        }
        window->m_SdlWindow = sdl;
        // Makes SDL deliver SDL_TEXTINPUT events, the source of the characters behind WM_CHAR.
        SDL_StartTextInput();
    }
    {
        SQueueState& state = State();
        std::lock_guard<std::mutex> guard(state.m_Lock);
        // Handles are never reused, so a stale one finds no window.
        if (++state.m_LastHandle == 0)
            ++state.m_LastHandle;
        window->m_Handle = state.m_LastHandle;
        state.m_Windows.push_back(window);
    }
    // Sent after the lock is released and the window is listed, so the procedure can post messages
    // or look the window up by its handle.
    window->Send(WM_CREATE, 0, 0);
    return window;
}

// Removes every reference the shared state holds to this window before the SDL window goes.
CPlatformWindow::~CPlatformWindow()
{
    SQueueState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.m_Lock);
        for (auto it = state.m_Windows.begin(); it != state.m_Windows.end();) {
            if (*it == this)
                it = state.m_Windows.erase(it);
            else
                ++it;
        }
        // Waiting messages stay in the queue but lose their window, so DispatchWindowMessage
        // ignores them and does not call into a deleted object.
        for (SQueued& entry : state.m_Queue) {
            if (entry.m_Message.m_Window == this)
                entry.m_Message.m_Window = nullptr;
        }
        // A key-down may be removed but not yet translated; its characters are then queued without
        // a window.
        if (state.m_RemovedKeyWindow == this)
            state.m_RemovedKeyWindow = nullptr;
    }
    if (m_SdlWindow) {
        // The SDL window has to go first, since QuitVideo may close the subsystem it belongs to.
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_SdlWindow));
        QuitVideo();
    }
}

HWND GetWindowHandle(CPlatformWindow& window)
{
    return window.m_Handle;
}

// Null for 0 and for handles of destroyed windows. The lock covers the search only, so the pointer
// is good just as long as nobody deletes the window.
CPlatformWindow* GetWindowFromHandle(HWND handle)
{
    if (handle == 0)
        return nullptr;
    SQueueState& state = State();
    std::lock_guard<std::mutex> guard(state.m_Lock);
    for (CPlatformWindow* window : state.m_Windows) {
        if (window->m_Handle == handle)
            return window;
    }
    return nullptr;
}

// With SDL, size and focus messages follow through the event queue once SDL reports the change. A
// headless window gets no such reports, so it updates its state and sends them from here, before
// the call returns.
void CPlatformWindow::Show(int32 showCommand)
{
    SDL_Window* sdl = static_cast<SDL_Window*>(m_SdlWindow);
    if (showCommand == SW_HIDE) {
        m_Visible = false;
        if (sdl)
            SDL_HideWindow(sdl);
        return;
    }
    const bool minimise =
        showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINNOACTIVE;
    // A minimised window counts as visible; m_Minimised tells the difference in GetPlacement.
    m_Visible = true;
    if (sdl) {
        SDL_ShowWindow(sdl);
        if (minimise)
            SDL_MinimizeWindow(sdl);
        else if (showCommand == SW_SHOWMAXIMIZED)
            SDL_MaximizeWindow(sdl);
        return;
    }
    // Only headless windows get here. For an SDL window this flag follows the events in
    // InjectInputEvent.
    m_Minimised = minimise;
    const uint32 sizeType = minimise ? SIZE_MINIMIZED : (showCommand == SW_SHOWMAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED);
    // A minimised window reports size 0; otherwise the client size is packed with the width in the
    // low half.
    Send(WM_SIZE, sizeType, minimise ? 0 : PackPoint(m_ClientWidth, m_ClientHeight));
    // Activation comes before focus, the same order as FocusGained uses. Minimising gives neither.
    if (!minimise) {
        m_Focused = true;
        Send(WM_ACTIVATE, WA_ACTIVE, 0);
        Send(WM_SETFOCUS, 0, 0);
    }
}

// Applies the style to the live window. WS_POPUP removes the border and also turns resizing off,
// even if WS_THICKFRAME is set as well.
void CPlatformWindow::SetStyle(uint32 style)
{
    m_Style = style;
    if (SDL_Window* sdl = static_cast<SDL_Window*>(m_SdlWindow)) {
        SDL_SetWindowBordered(sdl, (style & WS_POPUP) ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowResizable(sdl, (style & WS_THICKFRAME) && !(style & WS_POPUP) ? SDL_TRUE : SDL_FALSE);
    }
}

// The caller must fill in length beforehand, or nothing is written and the result is false. The
// stored placement supplies the remaining fields, while rectangle and show command come from the
// current state, hidden taking precedence over minimised.
bool CPlatformWindow::GetPlacement(WINDOWPLACEMENT& placement) const
{
    if (placement.length != sizeof(WINDOWPLACEMENT))
        return false;
    placement = m_Placement;
    RECT rect;
    GetWindowRect(rect);
    placement.rcNormalPosition = rect;
    placement.showCmd = !m_Visible ? SW_HIDE : (m_Minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
    return true;
}

// Moves before showing, so a hidden window appears at its new place. The rectangle is the outer
// one, as GetPlacement returns it, which lets a saved placement be restored unchanged.
bool CPlatformWindow::SetPlacement(const WINDOWPLACEMENT& placement)
{
    if (placement.length != sizeof(WINDOWPLACEMENT))
        return false;
    m_Placement.flags = placement.flags;
    const RECT& rect = placement.rcNormalPosition;
    Move(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    Show(placement.showCmd);
    return true;
}

bool CPlatformWindow::GetClientRect(RECT& rect) const
{
    int32 width = 0;
    int32 height = 0;
    GetClientSize(width, height);
    SetRect(&rect, 0, 0, width, height);
    return true;
}

// Gives the outer rectangle. SDL reports the corner of the client area, so the borders are
// subtracted: a client at (104, 130) with left 4 and top 30 gives (100, 100). If the borders are
// unknown, the client corner is used.
bool CPlatformWindow::GetWindowRect(RECT& rect) const
{
    int32 x = m_X;
    int32 y = m_Y;
    int32 width = 0;
    int32 height = 0;
    if (SDL_Window* sdl = static_cast<SDL_Window*>(m_SdlWindow)) {
        int top = 0;
        int left = 0;
        SDL_GetWindowPosition(sdl, &x, &y);
        if (SDL_GetWindowBordersSize(sdl, &top, &left, nullptr, nullptr) == 0) {
            x -= left;
            y -= top;
        }
    }
    GetWindowSize(width, height);
    SetRect(&rect, x, y, x + width, y + height);
    return true;
}

// Takes outer coordinates and is the reverse of GetWindowRect: the borders are added to get the
// client corner that SDL positions.
void CPlatformWindow::Move(int32 x, int32 y, int32 width, int32 height)
{
    if (SDL_Window* sdl = static_cast<SDL_Window*>(m_SdlWindow)) {
        int top = 0;
        int left = 0;
        if (SDL_GetWindowBordersSize(sdl, &top, &left, nullptr, nullptr) != 0) {
            top = 0;
            left = 0;
        }
        SDL_SetWindowPosition(sdl, x + left, y + top);
    }
    // Headless windows have only this record of their position; with an SDL window GetWindowRect
    // overwrites it with SDL's answer.
    m_X = x;
    m_Y = y;
    SetWindowSize(width, height);
}

// An SDL window gets its messages later, from the focus event. A headless one gets WM_SETFOCUS at
// once, and only if it did not have the focus, so repeated calls send nothing more.
void CPlatformWindow::SetFocus()
{
    if (SDL_Window* sdl = static_cast<SDL_Window*>(m_SdlWindow)) {
        SDL_RaiseWindow(sdl);
        SDL_SetWindowInputFocus(sdl);
        return;
    }
    if (!m_Focused) {
        m_Focused = true;
        Send(WM_SETFOCUS, 0, 0);
    }
}

// Asks SDL for the present state, which can be ahead of the focus messages still waiting in the
// queue.
bool CPlatformWindow::HasFocus() const
{
    if (SDL_Window* sdl = static_cast<SDL_Window*>(m_SdlWindow))
        return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
    return m_Focused;
}

// SDL's live size is the truth for a real window; m_ClientWidth and m_ClientHeight count only when
// headless.
void CPlatformWindow::GetClientSize(int32& width, int32& height) const
{
    if (m_SdlWindow) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(m_SdlWindow), &w, &h);
        width = w;
        height = h;
        return;
    }
    width = m_ClientWidth;
    height = m_ClientHeight;
}

// Client size plus borders. Headless windows have no borders, and an unknown border adds nothing,
// so both sizes are then equal.
void CPlatformWindow::GetWindowSize(int32& width, int32& height) const
{
    GetClientSize(width, height);
    if (m_SdlWindow) {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        if (SDL_GetWindowBordersSize(static_cast<SDL_Window*>(m_SdlWindow), &top, &left, &bottom, &right) == 0) {
            width += left + right;
            height += top + bottom;
        }
    }
}

// Takes the outer size and keeps the present border. With an outer size of 816 x 639 around a
// client of 800 x 600, asking for 1040 x 807 gives a client of 1024 x 768.
void CPlatformWindow::SetWindowSize(int32 width, int32 height)
{
    int32 outerWidth = 0;
    int32 outerHeight = 0;
    int32 clientWidth = 0;
    int32 clientHeight = 0;
    GetWindowSize(outerWidth, outerHeight);
    GetClientSize(clientWidth, clientHeight);
    const int32 newWidth = width - (outerWidth - clientWidth);
    const int32 newHeight = height - (outerHeight - clientHeight);
    if (m_SdlWindow) {
        // No WM_SIZE is sent here; SDL's size event brings it through the queue.
        SDL_SetWindowSize(static_cast<SDL_Window*>(m_SdlWindow), newWidth, newHeight);
        return;
    }
    m_ClientWidth = newWidth;
    m_ClientHeight = newHeight;
    Send(WM_SIZE, m_Minimised ? SIZE_MINIMIZED : SIZE_RESTORED, PackPoint(newWidth, newHeight));
}

// Enters, leaves or changes a fullscreen mode. When SDL refuses, the result is false and
// m_Fullscreen keeps its value.
bool CPlatformWindow::SetFullscreen(bool fullscreen, int32 width, int32 height, int32 refreshRate)
{
    // Only windowed to windowed is skipped. Fullscreen to fullscreen goes on, because the
    // requested size or refresh rate may differ.
    if (fullscreen == m_Fullscreen && !fullscreen)
        return true;
    // Saved only on the way out of windowed mode; saving at each mode change would replace the
    // windowed size with a fullscreen one.
    if (fullscreen && !m_Fullscreen)
        GetClientSize(m_WindowedWidth, m_WindowedHeight);
    if (m_SdlWindow) {
        SDL_Window* sdl = static_cast<SDL_Window*>(m_SdlWindow);
        if (fullscreen) {
            SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, width, height, refreshRate, nullptr};
            // The display mode is set first so that the switch to fullscreen uses it.
            if (SDL_SetWindowDisplayMode(sdl, &mode) != 0 || SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) != 0)
                return false;
        } else {
            if (SDL_SetWindowFullscreen(sdl, 0) != 0)
                return false;
            SDL_SetWindowSize(sdl, m_WindowedWidth, m_WindowedHeight);
        }
        m_Fullscreen = fullscreen;
        return true;
    }
    m_Fullscreen = fullscreen;
    m_ClientWidth = fullscreen ? width : m_WindowedWidth;
    m_ClientHeight = fullscreen ? height : m_WindowedHeight;
    Send(WM_SIZE, SIZE_RESTORED, PackPoint(m_ClientWidth, m_ClientHeight));
    return true;
}

void CPlatformWindow::ClipCursor(bool clip)
{
    m_CursorClipped = clip;
    if (m_SdlWindow)
        SDL_SetWindowGrab(static_cast<SDL_Window*>(m_SdlWindow), clip ? SDL_TRUE : SDL_FALSE);
}

// Coordinates are relative to the window. Headless, the call is logged and the position becomes
// the one GetCursorPos reports.
void CPlatformWindow::WarpCursor(int32 x, int32 y)
{
    if (m_SdlWindow) {
        SDL_WarpMouseInWindow(static_cast<SDL_Window*>(m_SdlWindow), x, y);
        return;
    }
    RecordCursorCall(ECursorCall::Warp, 0, x, y);
    m_CursorX = x;
    m_CursorY = y;
    m_CursorKnown = true;
}

void CPlatformWindow::CaptureMouse(bool capture)
{
    m_MouseCaptured = capture;
    if (m_SdlWindow)
        SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
    else
        RecordCursorCall(ECursorCall::Capture, capture ? 1 : 0);
}

// Subtracts the window's position from the desktop position, so a pointer outside gives values
// outside the client area: desktop (500, 300) with the window at (520, 250) gives (-20, 50). A
// headless window returns false until a warp or a mouse event has set a position.
bool CPlatformWindow::GetCursorPos(int32& x, int32& y) const
{
    if (m_SdlWindow) {
        int globalX = 0;
        int globalY = 0;
        int windowX = 0;
        int windowY = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        SDL_GetWindowPosition(static_cast<SDL_Window*>(m_SdlWindow), &windowX, &windowY);
        x = globalX - windowX;
        y = globalY - windowY;
        return true;
    }
    if (!m_CursorKnown)
        return false;
    x = m_CursorX;
    y = m_CursorY;
    return true;
}

// Calls the procedure directly, past the queue, and returns its result. Do not call it with the
// queue lock held, since the procedure may post messages.
LRESULT CPlatformWindow::Send(uint32 message, WPARAM wParam, LPARAM lParam)
{
    if (!m_Procedure)
        return DefaultWindowProcedure(this, message, wParam, lParam);
    return m_Procedure(this, message, wParam, lParam);
}

// Combines the buttons tracked by QueueMouseButton with Shift and Ctrl. Alt is left out, as the MK
// flags have no bit for it.
WPARAM CPlatformWindow::MouseKeyState(uint32 modifiers) const
{
    WPARAM state = m_Buttons;
    if (modifiers & kModShift)
        state |= MK_SHIFT;
    if (modifiers & kModCtrl)
        state |= MK_CONTROL;
    return state;
}

// Builds the Win32 form of a key event. Pressing A (scan code 0x1E) alone gives lParam 0x001E0001,
// with the repeat count 1 in the low word. Keys missing from the table are dropped.
void CPlatformWindow::QueueKey(const SInputEvent& event, bool down)
{
    const SKeyEntry* key = FindKey(event.m_Scancode);
    if (!key || key->m_VirtualKey == 0)
        return;
    // The print-screen key reports only its release, as the game expects.
    if (down && key->m_VirtualKey == VK_SNAPSHOT)
        return;
    // Testing the key itself makes Alt's own press and release count as Alt messages even when the
    // modifiers do not show it.
    const bool alt = (event.m_Modifiers & kModAlt) != 0 || key->m_VirtualKey == VK_MENU;
    const bool ctrl = (event.m_Modifiers & kModCtrl) != 0;
    // Ctrl together with Alt makes an ordinary key message, not a system one. F10 is a system key
    // with or without Alt.
    const bool system = (alt && !ctrl) || key->m_VirtualKey == VK_F10;
    uint32 lParam = 1u | (key->m_ScanCode << 16);
    if (key->m_Extended)
        lParam |= kKeyExtendedBit;
    if (alt && !ctrl)
        lParam |= kKeyAltDownBit;
    // A release reports the key as previously down as well as released; a press reports it as
    // previously down only when it repeats.
    if (!down)
        lParam |= kKeyPreviousDownBit | kKeyReleasedBit;
    else if (event.m_Repeat)
        lParam |= kKeyPreviousDownBit;
    const uint32 message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Passing through int32 sign-extends bit 31 into the wider type, as a 32-bit signed value
    // would be.
    PushMessage(this, message, key->m_VirtualKey, static_cast<LPARAM>(static_cast<int64>(static_cast<int32>(lParam))));
}

// Updates the button state and queues the matching message. A click count of 2 or more turns the
// press into a double-click message instead of a normal press, so a third quick click is again a
// double click.
void CPlatformWindow::QueueMouseButton(const SInputEvent& event, bool down)
{
    uint32 bit = 0;
    uint32 base = 0;
    WPARAM extra = 0;
    switch (event.m_Button) {
    case kMouseLeft:
        bit = MK_LBUTTON;
        base = WM_LBUTTONDOWN;
        break;
    case kMouseRight:
        bit = MK_RBUTTON;
        base = WM_RBUTTONDOWN;
        break;
    case kMouseMiddle:
        bit = MK_MBUTTON;
        base = WM_MBUTTONDOWN;
        break;
    case kMouseX1:
        bit = MK_XBUTTON1;
        base = WM_XBUTTONDOWN;
        // Both extra buttons share one message; the high word of wParam, 1 or 2, says which one it
        // was.
        extra = WPARAM(1) << 16;
        break;
    case kMouseX2:
        bit = MK_XBUTTON2;
        base = WM_XBUTTONDOWN;
        extra = WPARAM(2) << 16;
        break;
    default:
        return;
    }
    // Changed before MouseKeyState reads it, so a press lists its own button as held and a release
    // no longer does.
    if (down)
        m_Buttons |= bit;
    else
        m_Buttons &= ~bit;
    m_CursorX = event.m_X;
    m_CursorY = event.m_Y;
    m_CursorKnown = true;
    // Button messages come in threes: down, up, double click.
    const uint32 message = down ? (event.m_Clicks >= 2 ? base + 2 : base) : base + 1;
    PushMessage(this, message, MouseKeyState(event.m_Modifiers) | extra, PackPoint(event.m_X, event.m_Y));
}

// Common entry for SDL's events and for input made by the program itself. The window's own state
// changes here at once, while the messages wait in the queue, so the state can be ahead of what
// the procedure has seen.
void CPlatformWindow::InjectInputEvent(const SInputEvent& event)
{
    switch (event.m_Kind) {
    case EInputEvent::KeyDown:
        QueueKey(event, true);
        break;
    case EInputEvent::KeyUp:
        QueueKey(event, false);
        break;
    case EInputEvent::Text: {
        if (event.m_Text.empty())
            break;
        SQueueState& state = State();
        {
            std::lock_guard<std::mutex> guard(state.m_Lock);
            // Looks back for the newest key message and skips mouse and other messages. Press A,
            // mouse move, text "a" attaches the text to the press; press A, release A, text "a"
            // does not, because the search stops at the release.
            for (auto it = state.m_Queue.rbegin(); it != state.m_Queue.rend(); ++it) {
                const uint32 message = it->m_Message.m_Message;
                if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP ||
                    message == WM_SYSKEYUP) {
                    if (IsKeyDownMessage(message) && it->m_Message.m_Window == this) {
                        // Appends, since one key-down can receive more than one text event before
                        // it is removed.
                        it->m_Text += event.m_Text;
                        return;
                    }
                    break;
                }
            }
        }
        // Text without a key of its own (input methods).
        for (char16_t unit : event.m_Text)
            PushMessage(this, WM_CHAR, unit, 1);
        break;
    }
    case EInputEvent::MouseMove:
        m_CursorX = event.m_X;
        m_CursorY = event.m_Y;
        m_CursorKnown = true;
        PushMessage(this, WM_MOUSEMOVE, MouseKeyState(event.m_Modifiers), PackPoint(event.m_X, event.m_Y));
        break;
    case EInputEvent::MouseButtonDown:
        QueueMouseButton(event, true);
        break;
    case EInputEvent::MouseButtonUp:
        QueueMouseButton(event, false);
        break;
    case EInputEvent::MouseWheel: {
        // One wheel step is 120 units. A step of -1 gives -120, stored as 0xFF88 in the high word,
        // with button and modifier bits below.
        const int32 delta = event.m_Wheel * 120;
        const WPARAM wParam = (static_cast<WPARAM>(static_cast<uint32>(delta) & 0xFFFF) << 16) | MouseKeyState(event.m_Modifiers);
        // The wheel event from SDL's pump carries no position here, so the last known cursor
        // position is used.
        PushMessage(this, WM_MOUSEWHEEL, wParam, PackPoint(m_CursorX, m_CursorY));
        break;
    }
    case EInputEvent::FocusGained:
        m_Focused = true;
        // The high word of wParam is 1 while the window is minimised.
        PushMessage(this, WM_ACTIVATE, WA_ACTIVE | (m_Minimised ? (WPARAM(1) << 16) : 0), 0);
        PushMessage(this, WM_SETFOCUS, 0, 0);
        break;
    case EInputEvent::FocusLost:
        m_Focused = false;
        PushMessage(this, WM_ACTIVATE, WA_INACTIVE | (m_Minimised ? (WPARAM(1) << 16) : 0), 0);
        PushMessage(this, WM_KILLFOCUS, 0, 0);
        break;
    case EInputEvent::Minimized:
        m_Minimised = true;
        PushMessage(this, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case EInputEvent::Restored:
    case EInputEvent::Maximized: {
        m_Minimised = false;
        int32 width = 0;
        int32 height = 0;
        // Restored and maximised events arrive without a size, so the current one is asked for.
        GetClientSize(width, height);
        PushMessage(this, WM_SIZE, event.m_Kind == EInputEvent::Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    PackPoint(width, height));
        break;
    }
    case EInputEvent::Resized:
        // Only a headless window has to store the size, because SDL windows are asked for theirs
        // each time.
        if (!m_SdlWindow) {
            m_ClientWidth = event.m_X;
            m_ClientHeight = event.m_Y;
        }
        PushMessage(this, WM_SIZE, m_Minimised ? SIZE_MINIMIZED : SIZE_RESTORED, PackPoint(event.m_X, event.m_Y));
        break;
    case EInputEvent::Close:
        // Only a request: the window stays until the program decides what to do with the message.
        PushMessage(this, WM_CLOSE, 0, 0);
        break;
    }
}

namespace
{

uint32 ModifiersFromSdl(Uint16 mod)
{
    uint32 modifiers = 0;
    if (mod & KMOD_SHIFT)
        modifiers |= kModShift;
    if (mod & KMOD_CTRL)
        modifiers |= kModCtrl;
    if (mod & KMOD_ALT)
        modifiers |= kModAlt;
    return modifiers;
}

// SDL's mouse events do not carry modifier keys, so the keyboard state at the time of pumping
// stands in for them.
uint32 ModifiersNow()
{
    return ModifiersFromSdl(static_cast<Uint16>(SDL_GetModState()));
}

} // namespace

namespace
{

// Moves SDL's pending events into the queue as messages.
void PumpPlatformEvents()
{
    // Without a video user there is no SDL window to receive events, so SDL is not polled.
    if (State().m_VideoUsers == 0)
        return;
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        SInputEvent event;
        // Stays null for event types that are not handled, and the test after the switch then
        // skips them.
        CPlatformWindow* window = nullptr;
        switch (sdl.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            window = SdlWindow();
            event.m_Kind = sdl.type == SDL_KEYDOWN ? EInputEvent::KeyDown : EInputEvent::KeyUp;
            event.m_Scancode = static_cast<uint32>(sdl.key.keysym.scancode);
            event.m_Repeat = sdl.key.repeat != 0;
            event.m_Modifiers = ModifiersFromSdl(sdl.key.keysym.mod);
            break;
        case SDL_TEXTINPUT:
            window = SdlWindow();
            event.m_Kind = EInputEvent::Text;
            event.m_Text = Utf8ToUtf16(sdl.text.text);
            break;
        case SDL_MOUSEMOTION:
            window = SdlWindow();
            event.m_Kind = EInputEvent::MouseMove;
            event.m_X = sdl.motion.x;
            event.m_Y = sdl.motion.y;
            event.m_Modifiers = ModifiersNow();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            window = SdlWindow();
            event.m_Kind = sdl.type == SDL_MOUSEBUTTONDOWN ? EInputEvent::MouseButtonDown : EInputEvent::MouseButtonUp;
            // Passed on unconverted, so the button constants tested in QueueMouseButton have to
            // equal SDL's numbers.
            event.m_Button = sdl.button.button;
            event.m_Clicks = sdl.button.clicks;
            event.m_X = sdl.button.x;
            event.m_Y = sdl.button.y;
            event.m_Modifiers = ModifiersNow();
            break;
        case SDL_MOUSEWHEEL:
            window = SdlWindow();
            event.m_Kind = EInputEvent::MouseWheel;
            // A flipped direction means that SDL's sign is reversed; negating it gives the same
            // sign for the same scroll on every setting.
            event.m_Wheel = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
            event.m_Modifiers = ModifiersNow();
            break;
        case SDL_WINDOWEVENT:
            window = SdlWindow();
            switch (sdl.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                event.m_Kind = EInputEvent::FocusGained;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                event.m_Kind = EInputEvent::FocusLost;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                event.m_Kind = EInputEvent::Minimized;
                break;
            case SDL_WINDOWEVENT_MAXIMIZED:
                event.m_Kind = EInputEvent::Maximized;
                break;
            case SDL_WINDOWEVENT_RESTORED:
                event.m_Kind = EInputEvent::Restored;
                break;
            // SDL sends this event for sizes set by the program as well as by the user, so
            // SetWindowSize relies on it for its WM_SIZE.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                event.m_Kind = EInputEvent::Resized;
                event.m_X = sdl.window.data1;
                event.m_Y = sdl.window.data2;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                event.m_Kind = EInputEvent::Close;
                break;
            default:
                // The window was set before the inner switch, so it has to be cleared again to
                // drop the event.
                window = nullptr;
                break;
            }
            break;
        case SDL_QUIT:
            window = SdlWindow();
            event.m_Kind = EInputEvent::Close;
            break;
        default:
            break;
        }
        if (window)
            window->InjectInputEvent(event);
    }
}

} // namespace

// Pumps SDL, then looks at the oldest message; returns false at once if there is none. With remove
// false, the message, the key table and the pending text all stay as they are.
bool PeekWindowMessage(SWindowMessage& out, bool remove)
{
    PumpPlatformEvents();
    // A termination signal ends the program as a closed session would: by
    // the quit message, through the normal end.
    if (const int signalNumber = TakeTerminationSignal()) {
        std::fprintf(stderr, "Ending on signal %d (%s)\n", signalNumber, strsignal(signalNumber));
        // Goes to the back of the queue, so messages already waiting are handled first. It must
        // happen before the lock below is taken, because posting takes the same lock.
        PostQuitMessage(0);
    }
    SQueueState& state = State();
    std::lock_guard<std::mutex> guard(state.m_Lock);
    if (state.m_Queue.empty())
        return false;
    SQueued& front = state.m_Queue.front();
    out = front.m_Message;
    if (!remove)
        return true;
    const uint32 message = front.m_Message.m_Message;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP) {
        state.m_KeyDown[front.m_Message.m_WParam & 0xFF] = IsKeyDownMessage(message);
    }
    if (IsKeyDownMessage(message)) {
        // Keeps the text for TranslateWindowMessage. There is room for one key only: if the
        // program removes another key-down without translating this one, its characters are lost.
        state.m_RemovedKeySequence = front.m_Message.m_Sequence;
        state.m_RemovedKeyLParam = front.m_Message.m_LParam;
        state.m_RemovedKeyWindow = front.m_Message.m_Window;
        state.m_RemovedKeyText = std::move(front.m_Text);
    }
    state.m_Queue.pop_front();
    return true;
}

// Finds the oldest message of one type for any window. It neither pumps SDL nor removes anything,
// so it sees only what earlier calls have queued.
bool PeekWindowMessageOfType(SWindowMessage& out, uint32 message)
{
    SQueueState& state = State();
    std::lock_guard<std::mutex> guard(state.m_Lock);
    for (const SQueued& entry : state.m_Queue) {
        if (entry.m_Message.m_Message == message) {
            out = entry.m_Message;
            return true;
        }
    }
    return false;
}

// Copies window, message and parameters only. The entry gets a new time and sequence number and no
// text, so a posted key-down yields no characters.
void PostWindowMessage(const SWindowMessage& message)
{
    PushMessage(message.m_Window, message.m_Message, message.m_WParam, message.m_LParam);
}

// The quit message has no window and dispatching it does nothing, so the message loop must test
// for WM_QUIT. A negative code passes through uint32: -1 arrives as 0xFFFFFFFF.
void PostQuitMessage(int32 exitCode)
{
    PushMessage(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<uint32>(exitCode)), 0);
}

// Puts the text of the key-down removed last at the front of the queue as WM_CHAR messages. They
// are pushed in reverse: for "ab" first b, then a in front of it, so a is read first. True means
// only that the message was a key-down, not that characters followed.
bool TranslateWindowMessage(const SWindowMessage& message)
{
    if (!IsKeyDownMessage(message.m_Message))
        return false;
    std::u16string text;
    LPARAM lParam = message.m_LParam;
    CPlatformWindow* window = message.m_Window;
    {
        SQueueState& state = State();
        std::lock_guard<std::mutex> guard(state.m_Lock);
        // The sequence number ties the text to one removal, so a copy of an older key-down adds
        // nothing.
        if (state.m_RemovedKeySequence != message.m_Sequence)
            return true;
        text = std::move(state.m_RemovedKeyText);
        state.m_RemovedKeyText.clear();
        // Clearing the number makes a second translation of the same message produce nothing.
        state.m_RemovedKeySequence = 0;
        lParam = state.m_RemovedKeyLParam;
        window = state.m_RemovedKeyWindow;
    }
    // The characters come next, before anything queued after the key.
    for (auto it = text.rbegin(); it != text.rend(); ++it)
        PushMessage(window, WM_CHAR, *it, lParam, {}, true);
    return true;
}

// Messages without a window are the quit message and those whose window has been destroyed; they
// give 0.
LRESULT DispatchWindowMessage(const SWindowMessage& message)
{
    if (!message.m_Window)
        return 0;
    return message.m_Window->Send(message.m_Message, message.m_WParam, message.m_LParam);
}

// Answers 1 for WM_ERASEBKGND, meaning the background is taken care of, and 0 for everything else.
// WM_CLOSE has no effect here, so closing is up to the program's procedure.
LRESULT DefaultWindowProcedure(CPlatformWindow* window, uint32 message, WPARAM wParam, LPARAM lParam)
{
    (void)window;
    (void)wParam;
    (void)lParam;
    if (message == WM_ERASEBKGND)
        return 1;
    return 0;
}

// Drops waiting messages, pending text and held keys together, so no key stays down whose release
// was discarded. The sequence counter runs on, so messages copied earlier do not match new ones.
void ClearWindowMessages()
{
    SQueueState& state = State();
    std::lock_guard<std::mutex> guard(state.m_Lock);
    state.m_Queue.clear();
    state.m_RemovedKeySequence = 0;
    state.m_RemovedKeyText.clear();
    std::memset(state.m_KeyDown, 0, sizeof(state.m_KeyDown));
}

bool IsKeyDown(uint32 virtualKey)
{
    SQueueState& state = State();
    std::lock_guard<std::mutex> guard(state.m_Lock);
    return state.m_KeyDown[virtualKey & 0xFF];
}

// Sends WM_COMMAND for the first entry whose key and modifiers match exactly: an entry for Ctrl+S
// does not fire on Ctrl+Shift+S. Alt comes from the message, Shift and Ctrl from the key table, so
// call it after the key-down has been removed from the queue.
bool TranslateAccelerator(CPlatformWindow* window, const SAcceleratorTable& table, const SWindowMessage& message)
{
    if (!window || !table.m_Entries || !IsKeyDownMessage(message.m_Message))
        return false;
    const bool alt = (static_cast<uint64>(message.m_LParam) & kKeyAltDownBit) != 0;
    const bool shift = IsKeyDown(VK_SHIFT);
    const bool ctrl = IsKeyDown(VK_CONTROL);
    for (int32 i = 0; i < table.m_Count; ++i) {
        const SAccelerator& entry = table.m_Entries[i];
        // Character entries, those without FVIRTKEY, are passed over.
        if (!(entry.m_Flags & FVIRTKEY) || entry.m_Key != message.m_WParam)
            continue;
        if (((entry.m_Flags & FALT) != 0) != alt || ((entry.m_Flags & FSHIFT) != 0) != shift ||
            ((entry.m_Flags & FCONTROL) != 0) != ctrl)
            continue;
        // The 1 in the high word marks the command as coming from an accelerator. The procedure
        // runs before this returns, and true tells the caller that the key is used up.
        window->Send(WM_COMMAND, entry.m_Command | (WPARAM(1) << 16), 0);
        return true;
    }
    return false;
}

uint32 VirtualKeyFromScancode(uint32 scancode)
{
    const SKeyEntry* key = FindKey(scancode);
    return key ? key->m_VirtualKey : 0;
}

// The extended flag is written even for an unknown key, where it becomes false and the code is 0.
uint32 KeyScanCodeFromScancode(uint32 scancode, bool& extended)
{
    const SKeyEntry* key = FindKey(scancode);
    extended = key && key->m_Extended;
    return key ? key->m_ScanCode : 0;
}

// Takes the scan code from bits 16 to 23 and needs the extended flag to pick between twins:
// 0x001C0001 gives "Enter", and with the extended bit added "Num Enter". An unlisted combination
// gives an empty string.
std::string GetKeyNameFromLParam(LPARAM lParam)
{
    const uint32 bits = static_cast<uint32>(static_cast<uint64>(lParam));
    const uint32 scan = (bits >> 16) & 0xFF;
    const bool extended = (bits & kKeyExtendedBit) != 0;
    for (const SKeyEntry& entry : kKeys) {
        if (entry.m_ScanCode == scan && entry.m_Extended == extended)
            return entry.m_Name;
    }
    return std::string();
}

std::u16string GetKeyNameText(LPARAM lParam)
{
    const std::string name = GetKeyNameFromLParam(lParam);
    // Widening byte by byte is correct because the names in the table are plain ASCII.
    return std::u16string(name.begin(), name.end());
}

// Converts between virtual keys and scan codes in the two supported modes; other modes and unknown
// codes give 0. Going to a scan code loses the extended flag, so VK_HOME and the numeric pad's 7
// both give 0x47.
uint32 MapVirtualKey(uint32 code, uint32 mode)
{
    // The left and right modifier keys share the scan codes of their
    // generic keys.
    struct SSidedKey
    {
        uint32 m_VirtualKey;
        uint32 m_ScanCode;
    };
    static constexpr SSidedKey kSided[] = {
        {0xA0, 0x2A}, {0xA1, 0x36}, {0xA2, 0x1D}, {0xA3, 0x1D}, {0xA4, 0x38}, {0xA5, 0x38},
    };
    // Print screen is known by its system-request code, so it keeps a code
    // of its own apart from the numeric pad's multiply.
    constexpr uint32 kPrintScreenCode = 0x54;
    // Handled before the table, where print screen has 0x37 and would be confused with Num *.
    if (mode == MAPVK_VK_TO_VSC && code == VK_SNAPSHOT)
        return kPrintScreenCode;
    if (mode == MAPVK_VSC_TO_VK && code == kPrintScreenCode)
        return VK_SNAPSHOT;
    if (mode == MAPVK_VK_TO_VSC) {
        for (const SSidedKey& sided : kSided) {
            if (sided.m_VirtualKey == code)
                return sided.m_ScanCode;
        }
        // The first entry wins, so the generic VK_SHIFT gives 0x2A, the left key.
        for (const SKeyEntry& entry : kKeys) {
            if (entry.m_VirtualKey == code)
                return entry.m_ScanCode;
        }
        return 0;
    }
    if (mode != MAPVK_VSC_TO_VK || code == 0)
        return 0;
    // The two Shift keys keep their sides; Control and Alt do not.
    if (code == 0x2A || code == 0x36)
        return code == 0x2A ? 0xA0 : 0xA1;
    // One scan code can stand for a plain and an extended key, so both are collected before
    // choosing.
    uint32 plain = 0;
    uint32 extended = 0;
    for (const SKeyEntry& entry : kKeys) {
        if (entry.m_ScanCode != code)
            continue;
        uint32& slot = entry.m_Extended ? extended : plain;
        if (slot == 0)
            slot = entry.m_VirtualKey;
    }
    // For numeric pad codes the extended twin is preferred: 0x47 gives VK_HOME, not the pad's 7.
    // The pad's 5 (0x4C) has no twin and stays itself. Elsewhere the plain key wins, so 0x35 gives
    // the slash key and not Num /, while 0x5B exists only as extended and gives VK_LWIN.
    const bool numericPad = (plain >= VK_NUMPAD0 && plain <= VK_NUMPAD0 + 9) || plain == VK_DECIMAL;
    if (plain == 0 || (numericPad && extended != 0))
        return extended;
    return plain;
}

// A fixed answer that agrees with the US layout of kKeys; the user's own layout is not asked for.
std::string GetKeyboardLayoutName()
{
    return "00000409";
}

// Expects 4 bytes per pixel in R, G, B, A order with no padding between rows, so width * height *
// 4 bytes must be readable. Returns 0 on failure. Without video it only logs the call and hands
// out a number.
HCURSOR CreateCursor(const uint8* pixels, int32 width, int32 height, int32 hotX, int32 hotY)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return 0;
    SCursorState& cursors = Cursors();
    if (State().m_VideoUsers == 0) {
        uint32 handle = 0;
        {
            std::lock_guard<std::mutex> guard(cursors.m_Lock);
            handle = ++cursors.m_HeadlessHandles;
        }
        RecordCursorCall(ECursorCall::Create, handle, hotX, hotY);
        return handle;
    }
    // The surface borrows the caller's pixels and does not copy them; it is freed again before
    // this function returns.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8*>(pixels), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return 0;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (cursor == nullptr)
        return 0;
    std::lock_guard<std::mutex> guard(cursors.m_Lock);
    cursors.m_Cursors.push_back(cursor);
    // The size after adding is the position plus one, which keeps 0 free to mean no cursor.
    return static_cast<HCURSOR>(cursors.m_Cursors.size());
}

// Handle 0, a number out of range and a cursor whose video session has ended all show the default
// cursor. A null must not reach SDL_SetCursor, which would only redraw the current one.
void SetCursor(HCURSOR cursor)
{
    if (State().m_VideoUsers == 0) {
        RecordCursorCall(ECursorCall::Set, cursor);
        return;
    }
    SDL_Cursor* shown = nullptr;
    {
        SCursorState& cursors = Cursors();
        std::lock_guard<std::mutex> guard(cursors.m_Lock);
        if (cursor != 0 && cursor <= cursors.m_Cursors.size())
            shown = cursors.m_Cursors[cursor - 1];
    }
    SDL_SetCursor(shown != nullptr ? shown : SDL_GetDefaultCursor());
}

// Sets the state outright and does not count calls, so one show undoes any number of hides.
void ShowCursor(bool show)
{
    if (State().m_VideoUsers == 0) {
        RecordCursorCall(ECursorCall::Show, show ? 1 : 0);
        return;
    }
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// Hands over the log and empties it, so the next call returns only what was recorded since.
std::vector<SCursorCall> TakeCursorCallsForTest()
{
    SCursorState& cursors = Cursors();
    std::lock_guard<std::mutex> guard(cursors.m_Lock);
    std::vector<SCursorCall> calls(cursors.m_Calls.begin(), cursors.m_Calls.end());
    cursors.m_Calls.clear();
    return calls;
}

// While video is open SDL's own state is reported; otherwise the remembered choice, which
// InitVideo will apply.
bool IsScreenSaverEnabled()
{
    if (State().m_VideoUsers > 0)
        return SDL_IsScreenSaverEnabled() == SDL_TRUE;
    return s_ScreenSaverEnabled.load();
}

void AllowScreenSaverAfterCrash()
{
    // No SDL call here: the screen saver inhibition SDL holds is the
    // process's own and ends with it.
    s_ScreenSaverEnabled.store(true);
}

void SetScreenSaverEnabled(bool enabled)
{
    s_ScreenSaverEnabled.store(enabled);
    if (State().m_VideoUsers > 0) {
        if (enabled)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
}

// Only ES_DISPLAY_REQUIRED matters: with it the screen saver goes off, and any call without it
// turns it on again. The old state must be read before the change, and it is returned in a form
// that can be passed back to restore it.
uint32 SetThreadExecutionState(uint32 flags)
{
    const uint32 previous = ES_CONTINUOUS | (IsScreenSaverEnabled() ? 0 : ES_DISPLAY_REQUIRED);
    SetScreenSaverEnabled((flags & ES_DISPLAY_REQUIRED) == 0);
    return previous;
}

// The clipboard is here because it is SDL's: the system clipboard exists
// while the video session is open. Without one the text stays in the process.
namespace
{

std::mutex s_ClipboardLock;
std::u16string s_ClipboardText;
// Kept apart from the text itself, so that having stored nothing differs from having stored a text
// of no length.
bool s_ClipboardHasText = false;

bool HasSystemClipboard()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

// Asks the system clipboard when video is open, otherwise the copy held in the process. When it
// returns false, text is left as it was.
bool GetClipboardText(std::u16string& text)
{
    if (HasSystemClipboard()) {
        if (!SDL_HasClipboardText())
            return false;
        char* utf8 = SDL_GetClipboardText();
        if (!utf8)
            return false;
        text = Utf8ToUtf16(utf8);
        // SDL allocated this buffer, so it has to go back through SDL_free once the text is
        // converted.
        SDL_free(utf8);
        return true;
    }
    std::lock_guard<std::mutex> guard(s_ClipboardLock);
    if (!s_ClipboardHasText)
        return false;
    text = s_ClipboardText;
    return true;
}

// The text goes to SDL as UTF-8, with lone surrogates replaced by U+FFFD. The in-process copy
// keeps the UTF-16 units unchanged.
bool SetClipboardText(const std::u16string& text)
{
    if (HasSystemClipboard())
        return SDL_SetClipboardText(Utf16ToUtf8(text.c_str(), static_cast<ptrdiff_t>(text.size())).c_str()) == 0;
    std::lock_guard<std::mutex> guard(s_ClipboardLock);
    s_ClipboardText = text;
    s_ClipboardHasText = true;
    return true;
}

// Clears only the clipboard in use at the moment; while video is open, a text stored earlier in
// the process stays there.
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
