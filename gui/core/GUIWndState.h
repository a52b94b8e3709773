#pragma once
// The window state shared by the whole process: the windows under the mouse
// and with the keyboard, whether the GUI must be redrawn, whether a window
// draws into its own target, and the GUI frame number the windows' cached
// values are stamped with.

#include "platform/PlatformTypes.h"

#include <atomic>

class CGUIWnd;

class CGUIWndState
{
public:
    static CGUIWnd* GetHoverWindow() { return s_HoverWindow.load(); }
    static void SetHoverWindow(CGUIWnd* window) { s_HoverWindow.store(window); }
    static CGUIWnd* GetFocusWindow() { return s_FocusWindow.load(); }
    static void SetFocusWindow(CGUIWnd* window) { s_FocusWindow.store(window); }

    static bool IsGUIChanged() { return s_GUIChanged.load(); }
    static void SetGUIChanged(bool changed) { s_GUIChanged.store(changed); }

    static bool IsDetachedDrawing() { return s_DetachedDrawing.load(); }
    static void SetDetachedDrawing(bool detached) { s_DetachedDrawing.store(detached); }

    // Incremented by the GUI job once a GUI frame, after the sequences advanced.
    static int32 GetFrameNumber() { return s_FrameNumber.load(); }
    static void AdvanceFrame() { s_FrameNumber.fetch_add(1); }

    // Set while an edit field has the keyboard; the game side leaves keys alone then.
    static bool IsTextInputActive() { return s_TextInput.load(); }
    static void SetTextInputActive(bool active) { s_TextInput.store(active); }

private:
    static inline std::atomic<CGUIWnd*> s_HoverWindow{nullptr};
    static inline std::atomic<CGUIWnd*> s_FocusWindow{nullptr};
    static inline std::atomic<bool> s_GUIChanged{false};
    static inline std::atomic<bool> s_DetachedDrawing{false};
    static inline std::atomic<int32> s_FrameNumber{0};
    static inline std::atomic<bool> s_TextInput{false};
};

// Counts the live windows and their bytes, for the memory statistics.
class CGUIMonitoring
{
public:
    CGUIMonitoring();
    CGUIMonitoring(const CGUIMonitoring&);
    CGUIMonitoring& operator=(const CGUIMonitoring&) = default;
    ~CGUIMonitoring();
    static int32 GetLiveWindowCount() { return s_Count.load(); }
    static int64 GetLiveWindowBytes() { return s_Bytes.load(); }

private:
    static inline std::atomic<int32> s_Count{0};
    static inline std::atomic<int64> s_Bytes{0};
};
