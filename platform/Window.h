#pragma once
// The program's one top-level window and the main thread's message queue.
//
// The game was written against a window procedure fed by a message pump, so
// this layer keeps that shape: SDL's events are turned into the window
// messages the game handles (keys as virtual-key codes with a fixed US-layout
// scan-code table, mouse buttons, wheel, moves, activation, size, close) and
// queued; the pump peeks, translates and dispatches them as before.
//
// Headless mode creates no SDL video at all: no display is needed, the window
// only keeps its size, and input arrives through InjectInputEvent, which runs
// the same translation as real SDL events. The window is headless when the
// caller asks for it, when QUOR_HEADLESS is set to anything but "0", or when
// neither DISPLAY nor WAYLAND_DISPLAY names a display.
//
// Characters: SDL reports typed text apart from the key that made it. The text
// is attached to the key-down before it and becomes WM_CHAR messages only
// when that key-down is translated, so a key whose key-down is not translated
// produces no character, as the game expects.

#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <string>
#include <vector>

namespace Platform
{

using WPARAM = uint64;
using LPARAM = int64;
using LRESULT = int64;

// Window messages, with the numbers the game's code knows.
constexpr uint32 WM_CREATE = 0x0001;
constexpr uint32 WM_DESTROY = 0x0002;
constexpr uint32 WM_SIZE = 0x0005;
constexpr uint32 WM_ACTIVATE = 0x0006;
constexpr uint32 WM_SETFOCUS = 0x0007;
constexpr uint32 WM_KILLFOCUS = 0x0008;
constexpr uint32 WM_PAINT = 0x000F;
constexpr uint32 WM_CLOSE = 0x0010;
constexpr uint32 WM_QUIT = 0x0012;
constexpr uint32 WM_ERASEBKGND = 0x0014;
constexpr uint32 WM_SETCURSOR = 0x0020;
constexpr uint32 WM_KEYF1 = 0x004D;
constexpr uint32 WM_KEYDOWN = 0x0100;
constexpr uint32 WM_KEYUP = 0x0101;
constexpr uint32 WM_CHAR = 0x0102;
constexpr uint32 WM_SYSKEYDOWN = 0x0104;
constexpr uint32 WM_SYSKEYUP = 0x0105;
constexpr uint32 WM_UNICHAR = 0x0109;
constexpr uint32 WM_COMMAND = 0x0111;
constexpr uint32 WM_SYSCOMMAND = 0x0112;
constexpr uint32 WM_MOUSEMOVE = 0x0200;
constexpr uint32 WM_LBUTTONDOWN = 0x0201;
constexpr uint32 WM_LBUTTONUP = 0x0202;
constexpr uint32 WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32 WM_RBUTTONDOWN = 0x0204;
constexpr uint32 WM_RBUTTONUP = 0x0205;
constexpr uint32 WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32 WM_MBUTTONDOWN = 0x0207;
constexpr uint32 WM_MBUTTONUP = 0x0208;
constexpr uint32 WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32 WM_MOUSEWHEEL = 0x020A;
constexpr uint32 WM_XBUTTONDOWN = 0x020B;
constexpr uint32 WM_XBUTTONUP = 0x020C;
constexpr uint32 WM_XBUTTONDBLCLK = 0x020D;
constexpr uint32 WM_IME_CHAR = 0x0286;

// WM_SIZE size types, WM_ACTIVATE states, WM_SYSCOMMAND commands.
constexpr uint32 SIZE_RESTORED = 0;
constexpr uint32 SIZE_MINIMIZED = 1;
constexpr uint32 SIZE_MAXIMIZED = 2;
constexpr uint32 SIZE_MAXHIDE = 4;
constexpr uint32 WA_INACTIVE = 0;
constexpr uint32 WA_ACTIVE = 1;
constexpr uint32 WA_CLICKACTIVE = 2;
constexpr uint32 SC_KEYMENU = 0xF100;

// Button and modifier bits in the wParam of mouse messages.
constexpr uint32 MK_LBUTTON = 0x01;
constexpr uint32 MK_RBUTTON = 0x02;
constexpr uint32 MK_SHIFT = 0x04;
constexpr uint32 MK_CONTROL = 0x08;
constexpr uint32 MK_MBUTTON = 0x10;
constexpr uint32 MK_XBUTTON1 = 0x20;
constexpr uint32 MK_XBUTTON2 = 0x40;

// Window styles that decide the frame.
constexpr uint32 WS_POPUP = 0x80000000u;
constexpr uint32 WS_CAPTION = 0x00C00000u;
constexpr uint32 WS_SYSMENU = 0x00080000u;
constexpr uint32 WS_THICKFRAME = 0x00040000u;
constexpr uint32 WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32 WS_MAXIMIZEBOX = 0x00010000u;
constexpr uint32 WS_OVERLAPPEDWINDOW = 0x00CF0000u;

// Show commands.
constexpr int32 SW_HIDE = 0;
constexpr int32 SW_SHOWNORMAL = 1;
constexpr int32 SW_SHOWMINIMIZED = 2;
constexpr int32 SW_SHOWMAXIMIZED = 3;
constexpr int32 SW_SHOW = 5;
constexpr int32 SW_MINIMIZE = 6;
constexpr int32 SW_SHOWMINNOACTIVE = 7;
constexpr int32 SW_RESTORE = 9;
constexpr int32 SW_SHOWDEFAULT = 10;

// Placement flag: a minimised window comes back maximised.
constexpr uint32 WPF_RESTORETOMAXIMIZED = 0x0002;
struct WINDOWPLACEMENT
{
    uint32 length = sizeof(WINDOWPLACEMENT);
    uint32 flags = 0;
    int32 showCmd = SW_SHOWNORMAL;
    POINT ptMinPosition = {-1, -1};
    POINT ptMaxPosition = {-1, -1};
    // The restored window's rectangle, frame included.
    RECT rcNormalPosition = {0, 0, 0, 0};
};
// A window has no menu here; the handle type keeps the callers' shape.
using HMENU = uint32;

// Virtual-key codes used by name in the program.
constexpr uint32 VK_BACK = 0x08;
constexpr uint32 VK_TAB = 0x09;
constexpr uint32 VK_RETURN = 0x0D;
constexpr uint32 VK_SHIFT = 0x10;
constexpr uint32 VK_CONTROL = 0x11;
constexpr uint32 VK_MENU = 0x12;
constexpr uint32 VK_PAUSE = 0x13;
constexpr uint32 VK_CAPITAL = 0x14;
constexpr uint32 VK_ESCAPE = 0x1B;
constexpr uint32 VK_SPACE = 0x20;
constexpr uint32 VK_PRIOR = 0x21;
constexpr uint32 VK_NEXT = 0x22;
constexpr uint32 VK_END = 0x23;
constexpr uint32 VK_HOME = 0x24;
constexpr uint32 VK_LEFT = 0x25;
constexpr uint32 VK_UP = 0x26;
constexpr uint32 VK_RIGHT = 0x27;
constexpr uint32 VK_DOWN = 0x28;
constexpr uint32 VK_SNAPSHOT = 0x2C;
constexpr uint32 VK_INSERT = 0x2D;
constexpr uint32 VK_DELETE = 0x2E;
constexpr uint32 VK_LWIN = 0x5B;
constexpr uint32 VK_RWIN = 0x5C;
constexpr uint32 VK_APPS = 0x5D;
constexpr uint32 VK_NUMPAD0 = 0x60;
constexpr uint32 VK_MULTIPLY = 0x6A;
constexpr uint32 VK_ADD = 0x6B;
constexpr uint32 VK_SUBTRACT = 0x6D;
constexpr uint32 VK_DECIMAL = 0x6E;
constexpr uint32 VK_DIVIDE = 0x6F;
constexpr uint32 VK_F1 = 0x70;
constexpr uint32 VK_F4 = 0x73;
constexpr uint32 VK_F10 = 0x79;
constexpr uint32 VK_F12 = 0x7B;
constexpr uint32 VK_NUMLOCK = 0x90;
constexpr uint32 VK_SCROLL = 0x91;
constexpr uint32 VK_OEM_1 = 0xBA;
constexpr uint32 VK_OEM_PLUS = 0xBB;
constexpr uint32 VK_OEM_COMMA = 0xBC;
constexpr uint32 VK_OEM_MINUS = 0xBD;
constexpr uint32 VK_OEM_PERIOD = 0xBE;
constexpr uint32 VK_OEM_2 = 0xBF;
constexpr uint32 VK_OEM_3 = 0xC0;
constexpr uint32 VK_OEM_4 = 0xDB;
constexpr uint32 VK_OEM_5 = 0xDC;
constexpr uint32 VK_OEM_6 = 0xDD;
constexpr uint32 VK_OEM_7 = 0xDE;
constexpr uint32 VK_OEM_102 = 0xE2;

// Key state in lParam of key messages.
constexpr uint32 kKeyExtendedBit = 1u << 24;
constexpr uint32 kKeyAltDownBit = 1u << 29;
constexpr uint32 kKeyPreviousDownBit = 1u << 30;
constexpr uint32 kKeyReleasedBit = 1u << 31;

class CPlatformWindow;

// A window as the records of the render side carry it: 32 bits, 0 for none.
using HWND = uint32;
// The window's handle, fixed for its life.
HWND GetWindowHandle(CPlatformWindow& window);
// The window of a handle; null for 0, for a destroyed window and for values
// no window had.
CPlatformWindow* GetWindowFromHandle(HWND handle);

struct SWindowMessage
{
    CPlatformWindow* m_Window = nullptr;
    uint32 m_Message = 0;
    WPARAM m_WParam = 0;
    LPARAM m_LParam = 0;
    // Milliseconds of the tick count when the message was queued.
    DWORD m_Time = 0;
    // The queue's own number of the message; ties typed text to its key-down.
    uint32 m_Sequence = 0;
};

using WindowProcedure = LRESULT (*)(CPlatformWindow* window, uint32 message, WPARAM wParam, LPARAM lParam);

// One input event as SDL reports it, in the layer's own words; real events and
// injected ones take the same path into the queue.
enum class EInputEvent
{
    KeyDown,
    KeyUp,
    Text,
    MouseMove,
    MouseButtonDown,
    MouseButtonUp,
    MouseWheel,
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    Maximized,
    Resized,
    Close,
};

// Mouse buttons as SDL numbers them.
constexpr int32 kMouseLeft = 1;
constexpr int32 kMouseMiddle = 2;
constexpr int32 kMouseRight = 3;
constexpr int32 kMouseX1 = 4;
constexpr int32 kMouseX2 = 5;

// Modifier bits of a key event.
constexpr uint32 kModShift = 1;
constexpr uint32 kModCtrl = 2;
constexpr uint32 kModAlt = 4;

struct SInputEvent
{
    EInputEvent m_Kind = EInputEvent::KeyDown;
    // USB HID usage of the key (SDL's scancode numbers).
    uint32 m_Scancode = 0;
    bool m_Repeat = false;
    uint32 m_Modifiers = 0;
    // Client coordinates of mouse events; new client size of Resized.
    int32 m_X = 0;
    int32 m_Y = 0;
    int32 m_Button = 0;
    // 2 for the second press of a double click.
    int32 m_Clicks = 1;
    // Wheel notches, positive away from the user.
    int32 m_Wheel = 0;
    // Typed text of a Text event.
    std::u16string m_Text;
};

struct SWindowCreateParams
{
    std::u16string m_Title;
    uint32 m_Style = WS_OVERLAPPEDWINDOW;
    int32 m_ClientWidth = 0;
    int32 m_ClientHeight = 0;
    WindowProcedure m_Procedure = nullptr;
    // Forces headless mode even when a display exists.
    bool m_Headless = false;
};

// Whether a window made now would be headless (without the caller's request).
bool IsHeadlessEnvironment();
// Forces every later window and message box headless (tests, switches).
void SetHeadlessForced(bool forced);
bool IsHeadlessForced();
// The size of the primary display in pixels; false without a display (also
// in a headless environment), leaving the outputs alone.
bool GetPrimaryDisplaySize(int32& width, int32& height);
// Why the last CPlatformWindow::Create failed, in the video library's words.
std::string GetLastWindowError();

struct SDisplayModeInfo
{
    int32 m_Width = 0;
    int32 m_Height = 0;
    // Hertz; 0 when the display does not say.
    int32 m_RefreshRate = 0;
};
// The modes of display 0 at 32 bits per pixel, as the display lists them;
// false without a display (also in a headless environment).
bool GetDisplayModes(std::vector<SDisplayModeInfo>& modes);

class CPlatformWindow
{
public:
    // Creates the window and sends WM_CREATE to its procedure before
    // returning; null when SDL can not make a window (GetLastWindowError
    // says why). With a display a window that is refused stays refused: a
    // headless window is never the fallback.
    static CPlatformWindow* Create(const SWindowCreateParams& params);
    ~CPlatformWindow();
    CPlatformWindow(const CPlatformWindow&) = delete;
    CPlatformWindow& operator=(const CPlatformWindow&) = delete;

    bool IsHeadless() const { return m_Headless; }
    // The title it was made with, kept also without a system window.
    const std::u16string& GetTitle() const { return m_Title; }
    uint32 GetStyle() const { return m_Style; }
    // WS_POPUP makes the window borderless, WS_THICKFRAME resizable.
    void SetStyle(uint32 style);
    HMENU GetMenu() const { return 0; }
    void SetMenu(HMENU menu) { (void)menu; }
    bool GetPlacement(WINDOWPLACEMENT& placement) const;
    // Moves and sizes the window to the normal rectangle and applies the show command.
    bool SetPlacement(const WINDOWPLACEMENT& placement);
    // The client rectangle at (0, 0); the window rectangle in screen coordinates.
    bool GetClientRect(RECT& rect) const;
    bool GetWindowRect(RECT& rect) const;
    // Moves and sizes the window, frame included; the frame is recomputed
    // for the present style.
    void Move(int32 x, int32 y, int32 width, int32 height);
    // Keyboard focus; a headless window takes it at once.
    void SetFocus();
    bool HasFocus() const;
    // Tests: a headless window losing the focus to another program.
    void DropFocusForTest() { m_Focused = false; }

    // The show command of the process: shows, hides, minimises or maximises.
    // Headless, showing sends WM_SIZE, WM_ACTIVATE and WM_SETFOCUS at once, as
    // a real window reports them.
    void Show(int32 showCommand);
    bool IsVisible() const { return m_Visible; }
    bool IsMinimised() const { return m_Minimised; }

    void GetClientSize(int32& width, int32& height) const;
    // The size with the frame around the client area.
    void GetWindowSize(int32& width, int32& height) const;
    // Sets the size with the frame; the client area gets what is left.
    void SetWindowSize(int32 width, int32 height);

    // Fullscreen at a display mode (its size becomes the client size), or
    // back to a window of the size it had. Headless only the state changes.
    // False when the display refuses the mode.
    bool SetFullscreen(bool fullscreen, int32 width, int32 height, int32 refreshRate);
    bool IsFullscreen() const { return m_Fullscreen; }

    // Keeps the pointer inside the client area, or releases it.
    void ClipCursor(bool clip);
    bool IsCursorClipped() const { return m_CursorClipped; }
    // The pointer position in client coordinates; false when unknown.
    bool GetCursorPos(int32& x, int32& y) const;

    // Calls the window procedure at once (SendMessage).
    LRESULT Send(uint32 message, WPARAM wParam, LPARAM lParam);

    // Moves the pointer to a client point.
    void WarpCursor(int32 x, int32 y);
    // Keeps the mouse's events with the window while a button is held outside
    // it; main thread only. Headless only the state is kept.
    void CaptureMouse(bool capture);
    bool IsMouseCaptured() const { return m_MouseCaptured; }

    // Turns an input event into queued messages, as for a real SDL event.
    void InjectInputEvent(const SInputEvent& event);

    // The SDL window for the render layer's GL context; null when headless.
    void* GetSdlWindow() const { return m_SdlWindow; }

private:
    friend HWND GetWindowHandle(CPlatformWindow& window);
    friend CPlatformWindow* GetWindowFromHandle(HWND handle);
    CPlatformWindow() = default;
    void QueueKey(const SInputEvent& event, bool down);
    void QueueMouseButton(const SInputEvent& event, bool down);
    WPARAM MouseKeyState(uint32 modifiers) const;


    void* m_SdlWindow = nullptr;
    HWND m_Handle = 0;
    bool m_Headless = true;
    uint32 m_Style = 0;
    std::u16string m_Title;
    WindowProcedure m_Procedure = nullptr;
    int32 m_ClientWidth = 0;
    int32 m_ClientHeight = 0;
    int32 m_CursorX = -1;
    int32 m_CursorY = -1;
    bool m_CursorKnown = false;
    bool m_Visible = false;
    bool m_Minimised = false;
    bool m_CursorClipped = false;
    bool m_MouseCaptured = false;
    bool m_Fullscreen = false;
    int32 m_WindowedWidth = 0;
    int32 m_WindowedHeight = 0;
    uint32 m_Buttons = 0;
    int32 m_X = 0;
    int32 m_Y = 0;
    bool m_Focused = false;
    WINDOWPLACEMENT m_Placement;
};

// The main thread's queue. Peeking first moves SDL's pending events into it.
bool PeekWindowMessage(SWindowMessage& out, bool remove);
// Looks for the first queued message of this type without removing anything.
bool PeekWindowMessageOfType(SWindowMessage& out, uint32 message);
void PostWindowMessage(const SWindowMessage& message);
void PostQuitMessage(int32 exitCode);
// Queues the characters attached to a key-down; true when it was one.
bool TranslateWindowMessage(const SWindowMessage& message);
LRESULT DispatchWindowMessage(const SWindowMessage& message);
// The handling of a message the window procedure leaves alone. WM_CLOSE
// destroys nothing here: the program's one window lives until it is deleted.
LRESULT DefaultWindowProcedure(CPlatformWindow* window, uint32 message, WPARAM wParam, LPARAM lParam);
// Drops every queued message (tests, shut-down).
void ClearWindowMessages();
// Whether a key (virtual-key code) is down, as seen by the messages removed so far.
bool IsKeyDown(uint32 virtualKey);

// One entry of an accelerator table.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct SAccelerator
{
    BYTE m_Flags = 0;
    WORD m_Key = 0;
    WORD m_Command = 0;
};
struct SAcceleratorTable
{
    const SAccelerator* m_Entries = nullptr;
    int32 m_Count = 0;
};
// When a key-down matches an entry (modifiers exactly as given), sends
// WM_COMMAND with its command to the window and returns true.
bool TranslateAccelerator(CPlatformWindow* window, const SAcceleratorTable& table, const SWindowMessage& message);

// Key tables: US layout, fixed, independent of the user's keyboard settings.
// The virtual key of a USB HID usage; 0 when the key has none.
uint32 VirtualKeyFromScancode(uint32 scancode);
// Scan code (set 1) of a HID usage, with the extended flag; 0 when unknown.
uint32 KeyScanCodeFromScancode(uint32 scancode, bool& extended);
// The key's name from the scan-code bits of a key message's lParam, as the
// key-name lookup reports it ("Esc", "Num 7", "Right Ctrl"); empty when unknown.
std::string GetKeyNameFromLParam(LPARAM lParam);
// The same name as UTF-16 text, the form the key definitions show.
std::u16string GetKeyNameText(LPARAM lParam);
// Conversions between virtual keys and scan codes (set 1, without the
// extended flag) on the same table, so key bindings stored as scan codes
// read the same on every machine.
constexpr uint32 MAPVK_VK_TO_VSC = 0;
constexpr uint32 MAPVK_VSC_TO_VK = 1;
// 0 when the table has no answer. A scan code shared by a navigation key and
// a numeric-pad key gives the navigation key; the Shift scan codes give the
// left and right Shift keys (160, 161), the others the generic modifiers;
// print screen has the system-request code 0x54.
uint32 MapVirtualKey(uint32 code, uint32 mode);
// The one layout of the table: "00000409" (US English).
std::string GetKeyboardLayoutName();

// Mouse cursors. A cursor lives to the end of the video session that made it;
// a handle whose cursor is gone shows the system arrow. Headless no cursor is
// made or shown: every call is recorded for the tests and changes nothing else.
using HCURSOR = uint32;
// A colour cursor from 32-bit RGBA pixels, rows from the top; 0 when the
// picture is empty or the display refuses it.
HCURSOR CreateCursor(const uint8* pixels, int32 width, int32 height, int32 hotX, int32 hotY);
// Main thread only. 0 shows the system arrow.
void SetCursor(HCURSOR cursor);
void ShowCursor(bool show);
// The double-click time in milliseconds; SDL is given the same value.
constexpr uint32 kDoubleClickTime = 500;
inline uint32 GetDoubleClickTime()
{
    return kDoubleClickTime;
}
enum class ECursorCall
{
    Create,
    Set,
    Show,
    Warp,
    Capture,
};
struct SCursorCall
{
    ECursorCall m_Kind = ECursorCall::Set;
    // The handle made or set, or 1 / 0 for show and capture.
    uint32 m_Value = 0;
    int32 m_X = 0;
    int32 m_Y = 0;
};
// The recorded headless calls since the last take, oldest first (the last 1024).
std::vector<SCursorCall> TakeCursorCallsForTest();

// Screen saver switch; headless there is none and the calls only keep the value.
bool IsScreenSaverEnabled();
void SetScreenSaverEnabled(bool enabled);
// The crash handler's form, safe in a signal handler: it allocates nothing and
// calls no library.
void AllowScreenSaverAfterCrash();

// Thread execution state; keeping the display on is the screen saver switched off.
constexpr uint32 ES_SYSTEM_REQUIRED = 0x00000001u;
constexpr uint32 ES_DISPLAY_REQUIRED = 0x00000002u;
constexpr uint32 ES_CONTINUOUS = 0x80000000u;
// The state before the call (ES_CONTINUOUS, with ES_DISPLAY_REQUIRED while the
// display is kept on).
uint32 SetThreadExecutionState(uint32 flags);

} // namespace Platform
