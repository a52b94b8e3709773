#pragma once
// The mouse pointer: its shapes, which one is shown, its position, the clip
// to the window in full-screen play, and a watchdog thread "MousePointer"
// that switches to the busy pointer when the main loop stops reporting for
// more than half a second.
//
// The shown cursor is set only on the main thread (the video library asks
// for that): the main loop's cursor step and WM_SETCURSOR set it. The
// watchdog only raises the busy flag, which the next cursor step shows, so
// while the main thread itself stands still the busy pointer appears when
// it resumes; a level loads on the loading thread, whose frames keep the
// cursor step running. The fields shared by the threads are atomic; the
// cursor map is filled before the thread starts and only read afterwards.

#include "engine/base/ZQString.h"
#include "engine/services/ThreadObject.h"
#include "platform/Clock.h"
#include "platform/PlatformTypes.h"
#include "platform/Window.h"

#include <atomic>
#include <map>
#include <vector>

class CMousePointer : public CThreadObject
{
public:
    static constexpr int32 kPointerCount = 50;
    static constexpr int32 kNoCursor = 0;
    static constexpr int32 kNormal = 1;
    static constexpr int32 kWait = 43;
    static constexpr uint32 kBusyGap = 500;
    static constexpr uint32 kWatchInterval = 20;
    static constexpr int32 kMinClipWidth = 640;
    static constexpr int32 kMinClipHeight = 480;

    CMousePointer();
    // Stops the watchdog and waits for it.
    ~CMousePointer() override;

    // The process's pointer.
    static CMousePointer& Instance();
    // Name n of the pointer-name table; "" outside 0..49.
    static const char* GetPointerName(int32 number);

    void SetWindow(Platform::CPlatformWindow* window) { m_Window = window; }
    Platform::CPlatformWindow* GetWindow() const { return m_Window; }
    // Cursor n from file n of the list (pictures with an optional ".hot"
    // beside them); then Init.
    bool LoadCursors(const std::vector<CZQString>& files);
    // The cursor of a PNG picture, its hot spot from "x y" in the file of
    // the same name with ".hot"; 0 when the picture can not be read.
    static Platform::HCURSOR LoadCursorFromFile(const CZQString& fileName);
    // Once: the normal pointer, then the watchdog thread.
    bool Init();
    bool IsInitialised() const { return m_Initialised.load(); }

    void SetBusyDetection(bool enabled) { m_BusyDetection.store(enabled); }
    bool IsBusyDetection() const { return m_BusyDetection.load(); }
    void SetPointer(int32 number) { m_CurrentPointer.store(number); }
    // The first pointer of that name, case aside; the normal pointer for none.
    void SetPointerByName(const char* name);
    int32 GetPointer() const { return m_CurrentPointer.load(); }
    // 1 ends the forcing.
    void SetForcedPointer(int32 number) { m_ForcedPointer.store(number); }
    int32 GetForcedPointer() const { return m_ForcedPointer.load(); }
    int32 GetShownPointer() const;
    bool IsBusyShown() const { return m_BusyShown.load(); }
    // The handle of the number, else of the lowest number loaded; 0 for none.
    Platform::HCURSOR GetCursor(int32 number) const;
    Platform::HCURSOR GetShownCursor() const { return GetCursor(GetShownPointer()); }
    // Main thread: shows the shown pointer when it differs from the one set
    // last (or always with force); pointer 0 hides the pointer.
    void ApplyShownCursor(bool force);

    // State bits: 0x800 while an edit field has the keyboard (the game step copies it).
    static constexpr uint32 kStateTextInput = 0x800;
    void SetStateBits(uint32 bits, bool on)
    {
        if (on)
            m_State.fetch_or(bits);
        else
            m_State.fetch_and(~bits);
    }
    uint32 GetState() const { return m_State.load(); }

    void SetPosition(int32 x, int32 y);
    void GetPosition(int32& x, int32& y) const;
    // To the centre of the GUI screen; with sendMove the GUI sees a move there.
    void CenterPointer(bool sendMove);
    // The main thread's report once a frame.
    void Heartbeat();
    void SetClipToWindow(bool on);
    bool IsClipToWindow() const { return m_ClipToWindow.load(); }
    // One pass of the watchdog: raises or clears the busy flag.
    void WatchStep();
    // The clock the busy gap is measured on: the machine's real one unless a
    // test gives its own pointer another (null: the real one again). Never
    // the process's installed clock, which a test may own and end while the
    // watchdog thread still runs.
    void SetWatchClock(Platform::IClock* clock) { m_WatchClock.store(clock ? clock : &Platform::GetSystemClock()); }

    DWORD Run() override;

private:
    void UpdateClip();

    std::atomic<bool> m_BusyDetection{false};
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_Initialised{false};
    std::atomic<int32> m_CurrentPointer{kNormal};
    std::atomic<int32> m_ForcedPointer{kNormal};
    std::atomic<int32> m_PositionX{0};
    std::atomic<int32> m_PositionY{0};
    std::atomic<bool> m_BusyShown{false};
    std::atomic<uint32> m_State{0};
    std::atomic<uint32> m_HeartbeatTime{0};
    std::atomic<Platform::IClock*> m_WatchClock{&Platform::GetSystemClock()};
    Platform::CPlatformWindow* m_Window = nullptr;
    std::atomic<bool> m_ClipToWindow{false};
    std::map<int32, Platform::HCURSOR> m_Cursors;
    uint32 m_AttachThread = 0;
    // The cursor step's last shown state; main thread only.
    Platform::HCURSOR m_SetCursor = 0;
    bool m_CursorHidden = false;
    bool m_CursorSetOnce = false;
};
