#pragma once
// The main window object: the program's one top-level window, its window
// procedure, the activity state that decides whether the frame loop runs full
// frames, and the message pump that the frame loop calls once a frame.
//
// The window itself and its queue are the platform layer's; this object keeps
// the game's rules on top: the style from the settings, activation and
// minimising turned into the main control's activity message, the close
// button and Alt+F4 turned into the quit dialog instead of closing, and every
// key, character and mouse message handed to the GUI's input queue.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Window.h"

#include <vector>

class CMainFrame
{
public:
    static constexpr uint32 kStyleResizable = Platform::WS_OVERLAPPEDWINDOW;
    static constexpr uint32 kStyleFixed = 0x00CA0000u;
    static constexpr uint32 kStyleNoFrame = 0x80080000u;
    // The system message that tells the main control of an activity change.
    static constexpr int32 kActivityMessage = 0x10000033;
    // Identifier of the program's accelerator table and its one command.
    static constexpr int32 kAcceleratorTableId = 0x83;
    static constexpr WORD kQuitCommand = 40001;
    // The console key produces no character.
    static constexpr uint32 kConsoleKey = Platform::VK_OEM_5;

    // Switches the screen saver off (remembering it) and picks the style
    // from the settings.
    CMainFrame();
    // Gives the screen saver back and deletes the window.
    virtual ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Creates and shows the window of class "Quor4" with the settings' size.
    // headless asks for a window without a display.
    Platform::CPlatformWindow* CreateMainWindow(int32 showCommand, const CZQStringW& title, bool headless = false);
    // Changes the activity state once the main control is initialised and
    // queues the main control's activity message.
    void SetActive(bool active);
    // Sets the shown pointer's shape when it changed (always with force);
    // false (untouched) when a windowed game's pointer is outside the client area.
    bool RefreshCursor(bool force);
    // Client area of "ScreenXSize" by "ScreenYSize".
    void ResizeToSettings();
    void OnSize(uint32 sizeType, int32 width, int32 height);
    // Handles every pending message; true when the quit message was seen.
    bool PumpMessages(const Platform::SAcceleratorTable& accelerators);

    static Platform::LRESULT WindowProcedure(Platform::CPlatformWindow* window, uint32 message, Platform::WPARAM wParam,
                                             Platform::LPARAM lParam);

    uint32 m_Style = 0;
    Platform::CPlatformWindow* m_Window = nullptr;
    BYTE m_ScreenSaverWasActive = 0;
    BYTE m_Active = 1;

private:
    // The mouse pointer clips to the client area when asked and the area is large enough.
    void ClipCursor(bool clip);
};

// The cursor files of the asset data's "MousecursorFiles", by pointer number,
// in the folder of the cursor pictures; empty names for pointers without one.
std::vector<CZQString> GetMouseCursorFiles();

// The main window object of the process; set by its constructor.
extern CMainFrame* g_MainFrame;

// The program's accelerator table of this identifier; empty for any other.
Platform::SAcceleratorTable LoadProgramAccelerators(int32 id);
