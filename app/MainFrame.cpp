/*
 * Turns window messages into calls on the main control, the GUI core and the mouse pointer. The
 * constructor publishes the object through g_MainFrame, which the static window procedure needs to
 * reach it; without it messages get default handling only. PumpMessages takes each message from
 * the queue, dispatches it to the window procedure and then hands input to the GUI's input engine.
 * Size, focus and activation messages meet in SetActive, which queues a message only on a real
 * change. With screen format 0 the pointer is clipped and losing activation alone makes the game
 * inactive; with other formats only minimising does.
 */
#include "app/MainFrame.h"

#include "al/ALImplementation.h"
#include "app/Console.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "engine/services/Timer.h"
#include "gui/core/GUICore.h"
#include "gui/managers/GFXManager.h"
#include "gui/core/GUIScreen.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBalancing.h"
#include "gui/input/DIEngine.h"
#include "gui/input/MousePointer.h"

using namespace Platform;

CMainFrame* g_MainFrame = nullptr;

namespace
{

// Alt+F4 asks for the quit dialog.
constexpr SAccelerator kProgramAccelerators[] = {
    {FVIRTKEY | FNOINVERT | FALT, static_cast<WORD>(VK_F4), CMainFrame::kQuitCommand},
};

int32 ScreenFormat()
{
    return g_InitFile ? g_InitFile->m_ScreenFormat : 0;
}

// Only leaves a request in the main control; without a main control the request is dropped.
void RequestQuitDialog()
{
    if (g_MainControl)
        g_MainControl->m_QuitRequest = 2;
}

// Unsigned halves suit sizes, which are never negative: a WM_SIZE value of 0x02580320 gives width
// 0x0320 = 800 and height 0x0258 = 600.
int32 LowWord(LPARAM value)
{
    return static_cast<int32>(static_cast<uint64>(value) & 0xFFFF);
}

int32 HighWord(LPARAM value)
{
    return static_cast<int32>((static_cast<uint64>(value) >> 16) & 0xFFFF);
}

// Mouse positions can lie left of or above the client area, so the 16 bits pass through int16 to
// keep the sign: 0xFFFF gives -1, not 65535.
int32 SignedLowWord(LPARAM value)
{
    return static_cast<int16>(static_cast<uint16>(static_cast<uint64>(value) & 0xFFFF));
}

int32 SignedHighWord(uint64 value)
{
    return static_cast<int16>(static_cast<uint16>((value >> 16) & 0xFFFF));
}

} // namespace

SAcceleratorTable LoadProgramAccelerators(int32 id)
{
    SAcceleratorTable table;
    if (id == CMainFrame::kAcceleratorTableId) {
        table.m_Entries = kProgramAccelerators;
        table.m_Count = static_cast<int32>(sizeof(kProgramAccelerators) / sizeof(kProgramAccelerators[0]));
    }
    return table;
}

std::vector<CZQString> GetMouseCursorFiles()
{
    static constexpr const char* kCursorFolder = "data/graphics/ui/cursors/";
    // Sized up front so that the result has an entry for every pointer number, even when the
    // balancing data is not loaded.
    std::vector<CZQString> files(CMousePointer::kPointerCount);
    if (g_Balancing == nullptr)
        return files;
    // Both limits are needed: the first bounds the result vector, the second the file entries of
    // the balancing data.
    for (int32 n = 0; n < CMousePointer::kPointerCount && n < kMouseCursorCount; ++n) {
        const CZQString& file = g_Balancing->GetMousecursorFile(n)->m_CursorFile;
        if (!file.IsEmpty()) {
            files[n] = kCursorFolder;
            files[n] += file;
        }
    }
    return files;
}

CMainFrame::CMainFrame()
{
    g_MainFrame = this;
    m_ScreenSaverWasActive = IsScreenSaverEnabled() ? 1 : 0;
    // Must follow the query above, or the destructor could not tell whether there is anything to
    // restore.
    SetScreenSaverEnabled(false);
    // The system's sticky-keys and filter-keys hot keys have no counterpart
    // here that a program may switch, so nothing else is saved.
    m_Active = 1;
    // The later setting wins: with both a fixed size and no frame asked for, the style ends up
    // frameless.
    m_Style = kStyleResizable;
    if (g_InitFile) {
        if (!g_InitFile->m_ResizableWindow)
            m_Style = kStyleFixed;
        if (g_InitFile->m_NoWindowFrame)
            m_Style = kStyleNoFrame;
    }
}

CMainFrame::~CMainFrame()
{
    if (m_ScreenSaverWasActive)
        SetScreenSaverEnabled(true);
    // The pointer object is a singleton and outlives this window, so it must let go of it before
    // the delete. A different window set there meanwhile is left alone.
    if (CMousePointer::Instance().GetWindow() == m_Window)
        CMousePointer::Instance().SetWindow(nullptr);
    delete m_Window;
    m_Window = nullptr;
    if (g_MainFrame == this)
        g_MainFrame = nullptr;
}

CPlatformWindow* CMainFrame::CreateMainWindow(int32 showCommand, const CZQStringW& title, bool headless)
{
    SWindowCreateParams params;
    params.m_Title = title.GetString();
    params.m_Style = m_Style;
    // Without settings both sizes are passed as 0.
    params.m_ClientWidth = g_InitFile ? g_InitFile->m_ScreenXSize : 0;
    params.m_ClientHeight = g_InitFile ? g_InitFile->m_ScreenYSize : 0;
    params.m_Procedure = &CMainFrame::WindowProcedure;
    params.m_Headless = headless;
    m_Window = CPlatformWindow::Create(params);
    if (m_Window)
        CMousePointer::Instance().SetWindow(m_Window);
    if (m_Window)
        m_Window->Show(showCommand);
    return m_Window;
}

void CMainFrame::ClipCursor(bool clip)
{
    CMousePointer::Instance().SetClipToWindow(clip);
}

// Does nothing until the main control is initialised, so m_Active keeps its old value and a later
// call can still report the change. Repeated calls with the same state are dropped, which lets
// WM_SIZE, WM_ACTIVATE and WM_SETFOCUS all call it for one event.
void CMainFrame::SetActive(bool active)
{
    if (!g_MainControl || !g_MainControl->m_Initialised)
        return;
    if ((m_Active != 0) == active)
        return;
    // The last element is inverted: 0 means active, 1 means inactive.
    const int32 record[3] = {kActivityMessage, 1, active ? 0 : 1};
    g_MainControl->QueueSystemMessage(record);
    ClipCursor(active && ScreenFormat() == 0);
    m_Active = active ? 1 : 0;
}

bool CMainFrame::RefreshCursor(bool force)
{
    // The position test runs only for screen formats other than 0. The right and bottom edges are
    // exclusive: at width 800, x = 799 is inside and x = 800 is outside. If the position can't be
    // read, the shape is applied anyway.
    if (ScreenFormat() != 0 && m_Window) {
        int32 x = 0;
        int32 y = 0;
        int32 width = 0;
        int32 height = 0;
        m_Window->GetClientSize(width, height);
        if (m_Window->GetCursorPos(x, y) && (x < 0 || y < 0 || x >= width || y >= height))
            return false;
    }
    CMousePointer::Instance().ApplyShownCursor(force);
    return true;
}

void CMainFrame::ResizeToSettings()
{
    if (!m_Window || !g_InitFile)
        return;
    int32 clientWidth = 0;
    int32 clientHeight = 0;
    int32 windowWidth = 0;
    int32 windowHeight = 0;
    m_Window->GetClientSize(clientWidth, clientHeight);
    m_Window->GetWindowSize(windowWidth, windowHeight);
    // SetWindowSize takes the outer size, so the frame is measured as window minus client and
    // added back. A window of 816 by 639 around a client area of 800 by 600 has a frame of 16 by
    // 39; settings of 1024 by 768 then ask for 1040 by 807.
    int32 frameWidth = windowWidth - clientWidth;
    int32 frameHeight = windowHeight - clientHeight;
    if (g_InitFile->m_NoWindowFrame) {
        frameWidth = 0;
        frameHeight = 0;
    }
    m_Window->SetWindowSize(g_InitFile->m_ScreenXSize + frameWidth, g_InitFile->m_ScreenYSize + frameHeight);
}

// Activity changes first, then the new size goes to the GUI, the camera and the console. Minimised
// or hidden windows skip the size steps, and so does a zero width or height, which would otherwise
// become a divisor.
void CMainFrame::OnSize(uint32 sizeType, int32 width, int32 height)
{
    bool visible = false;
    if (sizeType == SIZE_MINIMIZED || sizeType == SIZE_MAXHIDE) {
        SetActive(false);
    } else {
        SetActive(true);
        visible = true;
    }
    if (visible && width > 0 && height > 0) {
        CGUIScreen* screen = CGUIScreen::GetInstance();
        screen->SetScreenSize(width, height);
        screen->SetAspectRatio(static_cast<float>(width) / static_cast<float>(height));
        if (CGUICore* core = CGUICore::GetInstance()) {
            core->RefreshRenderTargets();
            if (CGFXManager* graphics = core->GetGFXManager())
                graphics->InvalidateFonts();
        }
    }
    if (visible && width > 0 && height > 0 && g_MainControl != nullptr) {
        if (CALImplementation* layer = g_MainControl->m_AL) {
            layer->SetViewportSize(width, height);
            // The camera takes height over width, the inverse of the GUI's ratio above: 800 by 600
            // gives 0.75 here and 1.33 there.
            layer->SetCameraAspect(static_cast<float>(height) / static_cast<float>(width));
        }
        if (CConsole* console = g_MainControl->m_Console)
            console->SetScreenSize(width, height / 2);
    }
    if (CGUICore* core = CGUICore::GetInstance())
        core->RequestLayout();
    // Repeated here although SetActive clips too, because SetActive returns early when the state
    // is unchanged and the clip area must still follow the new size.
    ClipCursor(visible && ScreenFormat() == 0);
}

LRESULT CMainFrame::WindowProcedure(CPlatformWindow* window, uint32 message, WPARAM wParam, LPARAM lParam)
{
    // The procedure is static and finds its object through the global, not through the window.
    CMainFrame* frame = g_MainFrame;
    if (!frame)
        return DefaultWindowProcedure(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        CMousePointer& pointer = CMousePointer::Instance();
        // Uses the window passed in, since m_Window is assigned only after Create has returned.
        pointer.SetWindow(window);
        pointer.LoadCursors(GetMouseCursorFiles());
        return 0;
    }
    case WM_SIZE:
        frame->OnSize(static_cast<uint32>(wParam), LowWord(lParam), HighWord(lParam));
        break;
    case WM_ACTIVATE: {
        frame->RefreshCursor(true);
        // WM_ACTIVATE packs two values: the low word holds the activation state, the high word is
        // nonzero for a minimised window.
        const uint32 state = static_cast<uint32>(wParam & 0xFFFF);
        const bool minimised = ((wParam >> 16) & 0xFFFF) != 0;
        if (ScreenFormat() == 0)
            frame->SetActive(state != WA_INACTIVE);
        else
            frame->SetActive(!minimised);
        break;
    }
    case WM_SETFOCUS:
        frame->RefreshCursor(true);
        frame->SetActive(true);
        break;
    case WM_CLOSE:
        // The quit dialog decides; the window stays.
        RequestQuitDialog();
        // Returning here keeps the message from the default procedure, which would destroy the
        // window.
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, so the default procedure does not paint over the
        // picture.
        return 1;
    case WM_SETCURSOR:
        // When the pointer is outside the client area, the message goes on to the default
        // procedure, which picks the shape for the frame, such as the resize arrows.
        if (frame->RefreshCursor(false))
            return 1;
        break;
    case WM_SYSCOMMAND:
        // Alt and F10 must not open the system menu.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    default:
        break;
    }
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

bool CMainFrame::PumpMessages(const SAcceleratorTable& accelerators)
{
    bool quit = false;
    SWindowMessage message;
    while (PeekWindowMessage(message, true)) {
        if (message.m_Message == WM_QUIT) {
            // Only remembered: the loop goes on until the queue is empty.
            quit = true;
            continue;
        }
        // A matched key press is consumed here and reaches neither the window procedure nor the
        // input engine. The table has a single command, so a match needs no further look.
        if (TranslateAccelerator(m_Window, accelerators, message)) {
            RequestQuitDialog();
            continue;
        }
        if (!(message.m_Message == WM_KEYDOWN && message.m_WParam == kConsoleKey))
            TranslateWindowMessage(message);
        // Translating a key press posts its character as a separate message, so it is looked for
        // right after that step and travels with the key in OnKeyDown. It stays 0 if none is
        // pending; the first type found wins.
        uint32 character = 0;
        SWindowMessage pending;
        if (PeekWindowMessageOfType(pending, WM_IME_CHAR) || PeekWindowMessageOfType(pending, WM_UNICHAR) ||
            PeekWindowMessageOfType(pending, WM_CHAR))
            character = static_cast<uint32>(pending.m_WParam & 0xFFFF);
        if (message.m_Message != WM_KEYF1)
            DispatchWindowMessage(message);

        const uint32 type = message.m_Message;
        const uint32 key = static_cast<uint32>(message.m_WParam);
        CGUICore* core = CGUICore::GetInstance();
        // Before the GUI core exists messages are still dispatched, but no input is recorded.
        if (core == nullptr)
            continue;
        CDIEngine& input = core->GetInputEngine();
        const uint32 time = static_cast<uint32>(CTimer::Instance().GetTime());
        // Windows reports Print Screen only by its release, so that release counts as a press too,
        // followed by the normal key-up below.
        if (type == WM_KEYDOWN || type == WM_SYSKEYDOWN || (type == WM_KEYUP && key == VK_SNAPSHOT))
            input.OnKeyDown(key, message.m_LParam, static_cast<uint16>(character), time);
        if (type == WM_KEYUP || type == WM_SYSKEYUP)
            input.OnKeyUp(key, message.m_LParam);
        if (type >= WM_MOUSEMOVE && type <= WM_MBUTTONUP) {
            input.OnMouseMessage(type, SignedLowWord(message.m_LParam),
                                 SignedHighWord(static_cast<uint64>(message.m_LParam)), time, m_Window);
        }
        // The wheel step is the signed high word of wParam: 0xFF88 there means -120, one notch
        // backwards.
        if (type == WM_MOUSEWHEEL)
            input.OnMouseWheel(SignedHighWord(message.m_WParam));
    }
    return quit;
}
