/*
 * Keeps which mouse pointer to show and where it is, loads the pointer pictures, and runs a
 * watchdog thread that notices when the main loop stalls. LoadCursors fills the cursor map and
 * then starts the thread through Init, so it has to run before any direct call of Init. After that
 * Heartbeat stores the time, the watchdog turns too long a gap into a busy flag, and
 * ApplyShownCursor picks the flag up through GetShownPointer. The values the watchdog shares with
 * other threads are atomics.
 */
#include "gui/input/MousePointer.h"

#include "engine/files/EngineFile.h"
#include "engine/services/PNG.h"
#include "engine/services/Timer.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

#include <cstdio>
#include <string>

namespace
{

// The place in this table is the pointer number, and the file list given to LoadCursors uses the
// same numbering, so reordering entries changes which picture a name selects.
constexpr const char* kPointerNames[CMousePointer::kPointerCount] = {
    "NoCursor",      "Normal",          "Normal_Flash",  "Build",          "Build_ani",
    "Build_disable", "Build_disable_resource", "Delete", "Delete_ani",     "Delete_disable",
    "dnd_grab",      "dnd_hold",        "Move",          "Move_ani",       "Rotate",
    "Pipette",       "Pipette_ani",     "Pipette_disable", "DropGoods",    "pickup",
    "Pickup_ani",    "Pickup_disable",  "Fight",         "Fight_ani",      "Fight_disable",
    "Blank",         "Bomb",            "Bomb_ani",      "Bomb_disable",   "checkin",
    "checkin_ani",   "checkin_disable", "drop",          "drop_ani",       "drop_disable",
    "follow",        "follow_ani",      "follow_disable", "nobuild",       "nobuild_ani",
    "normal_disable", "normal_ani",     "scroll",        "Wait",           "Waypoint",
    "Waypoint_ani",  "Waypoint_disable", "dnd_hold_ani", "hyperlink",      "hand_drop_disable_ani",
};

// The ".hot" file beside the picture: "x y"; (0, 0) when there is none.
void ReadHotSpot(const CZQString& pictureName, int32& x, int32& y)
{
    x = 0;
    y = 0;
    std::string name = pictureName.GetString();
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    // A dot counts as an extension only after the last slash: "gui.v2/hand" becomes
    // "gui.v2/hand.hot", not "gui.hot".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.resize(dot);
    name += ".hot";
    CEngineFile file;
    if (!file.OpenA(name.c_str(), 0x8003))
        return;
    char text[64] = {};
    // Reading one byte less than the buffer keeps the zero at its end, which sscanf needs.
    file.Read(text, sizeof(text) - 1);
    int32 hotX = 0;
    int32 hotY = 0;
    // Both numbers must be present and not negative; otherwise the (0, 0) set at the start stands.
    if (std::sscanf(text, "%d %d", &hotX, &hotY) == 2 && hotX >= 0 && hotY >= 0) {
        x = hotX;
        y = hotY;
    }
}

} // namespace

CMousePointer::CMousePointer()
{
    // Starts the gap at construction time, so the watchdog does not measure from an unset
    // heartbeat.
    m_HeartbeatTime.store(m_WatchClock.load()->GetTickCount());
}

CMousePointer::~CMousePointer()
{
    // The flag must be cleared before the wait, or Run would never leave its loop and the wait
    // would not end.
    m_Running.store(false);
    if (m_ThreadHandle != nullptr)
        Platform::WaitForThread(m_ThreadHandle, Platform::kInfinite);
    m_Cursors.clear();
}

CMousePointer& CMousePointer::Instance()
{
    static CMousePointer s_Pointer;
    return s_Pointer;
}

const char* CMousePointer::GetPointerName(int32 number)
{
    if (number < 0 || number >= kPointerCount)
        return "";
    return kPointerNames[number];
}

Platform::HCURSOR CMousePointer::LoadCursorFromFile(const CZQString& fileName)
{
    if (fileName.IsEmpty())
        return 0;
    CPNGPicture picture;
    if (!ReadPNGPicture(fileName.GetString(), picture))
        return 0;
    // Cursors are RGBA; the other layouts of the reader are widened.
    std::vector<uint8> rgba(static_cast<size_t>(picture.m_Width) * picture.m_Height * 4);
    for (size_t i = 0; i < rgba.size() / 4; ++i) {
        const BYTE* pixel = &picture.m_Pixels[i * picture.m_BytesPerPixel];
        // One or two bytes per pixel mean grey, so the first byte is repeated for all three
        // colours. Alpha comes from the second or fourth byte, and layouts without one become
        // opaque.
        const bool grey = picture.m_BytesPerPixel <= 2;
        rgba[i * 4 + 0] = pixel[0];
        rgba[i * 4 + 1] = grey ? pixel[0] : pixel[1];
        rgba[i * 4 + 2] = grey ? pixel[0] : pixel[2];
        rgba[i * 4 + 3] = picture.m_BytesPerPixel == 4 ? pixel[3] : picture.m_BytesPerPixel == 2 ? pixel[1] : 255;
    }
    int32 hotX = 0;
    int32 hotY = 0;
    ReadHotSpot(fileName, hotX, hotY);
    // A hot spot outside the picture falls back to the top left corner; in a picture 32 wide, 31
    // is the last valid x.
    if (hotX >= picture.m_Width || hotY >= picture.m_Height) {
        hotX = 0;
        hotY = 0;
    }
    return Platform::CreateCursor(rgba.data(), picture.m_Width, picture.m_Height, hotX, hotY);
}

bool CMousePointer::LoadCursors(const std::vector<CZQString>& files)
{
    // The map is written only before the watchdog starts.
    if (!m_Initialised.load()) {
        // Every number gets an entry, with 0 for a missing file or a failed load. Once
        // initialised, further calls load nothing and still return true.
        for (int32 n = 0; n < kPointerCount; ++n)
            m_Cursors[n] = n < static_cast<int32>(files.size()) ? LoadCursorFromFile(files[n]) : 0;
    }
    return Init();
}

bool CMousePointer::Init()
{
    if (m_Initialised.load())
        return true;
    m_CurrentPointer.store(kNormal);
    m_Initialised.store(true);
    m_AttachThread = Platform::GetCurrentThreadId();
    // Set before Start, because the new thread tests the flag at once and would end if it were
    // still false. A failed start still returns true: pointers work, but without busy detection.
    m_Running.store(true);
    if (!Start("MousePointer", false))
        m_Running.store(false);
    return true;
}

// A null or unknown name selects the normal pointer; case is ignored.
void CMousePointer::SetPointerByName(const char* name)
{
    const CZQString wanted(name != nullptr ? name : "");
    for (int32 n = 0; n < kPointerCount; ++n) {
        if (wanted.CompareNoCase(kPointerNames[n]) == 0) {
            SetPointer(n);
            return;
        }
    }
    SetPointer(kNormal);
}

// Busy wins over a forced pointer, and a forced one over the current one. The normal pointer
// stands for "nothing forced", so it cannot itself be forced over another.
int32 CMousePointer::GetShownPointer() const
{
    if (m_BusyShown.load())
        return kWait;
    const int32 forced = m_ForcedPointer.load();
    return forced != kNormal ? forced : m_CurrentPointer.load();
}

Platform::HCURSOR CMousePointer::GetCursor(int32 number) const
{
    const auto found = m_Cursors.find(number);
    if (found != m_Cursors.end())
        return found->second;
    // A number without an entry gets the cursor with the lowest number, or 0 when nothing was
    // loaded.
    return m_Cursors.empty() ? 0 : m_Cursors.begin()->second;
}

void CMousePointer::ApplyShownCursor(bool force)
{
    const int32 shown = GetShownPointer();
    const bool hide = shown == kNoCursor;
    // Visibility is passed on only when it changes, or on the first call, so repeated calls do not
    // pile up show or hide requests.
    if (hide != m_CursorHidden || !m_CursorSetOnce) {
        Platform::ShowCursor(!hide);
        m_CursorHidden = hide;
    }
    const Platform::HCURSOR cursor = GetCursor(shown);
    if (!hide && (force || !m_CursorSetOnce || cursor != m_SetCursor))
        Platform::SetCursor(cursor);
    m_SetCursor = cursor;
    m_CursorSetOnce = true;
}

void CMousePointer::SetPosition(int32 x, int32 y)
{
    m_PositionX.store(x);
    m_PositionY.store(y);
}

void CMousePointer::GetPosition(int32& x, int32& y) const
{
    x = m_PositionX.load();
    y = m_PositionY.load();
}

// The input engine and this class keep separate positions, so both are set along with the real
// cursor. With sendMove the engine also receives a move message for the same point.
void CMousePointer::CenterPointer(bool sendMove)
{
    CGUIScreen* screen = CGUIScreen::GetInstance();
    const int32 x = screen->GetScreenWidth() / 2;
    const int32 y = screen->GetScreenHeight() / 2;
    CGUICore* core = CGUICore::GetInstance();
    if (core != nullptr)
        core->GetInputEngine().SetMousePosition(x, y);
    SetPosition(x, y);
    if (m_Window != nullptr)
        m_Window->WarpCursor(x, y);
    if (sendMove && core != nullptr)
        core->GetInputEngine().OnMouseMessage(Platform::WM_MOUSEMOVE, x, y,
                                              static_cast<uint32>(CTimer::Instance().GetTime()), m_Window);
}

void CMousePointer::Heartbeat()
{
    m_HeartbeatTime.store(m_WatchClock.load()->GetTickCount());
    UpdateClip();
}

void CMousePointer::SetClipToWindow(bool on)
{
    m_ClipToWindow.store(on);
    UpdateClip();
}

// Switching clipping off, a failed size query and a window below the minimum size all lead to the
// release at the end. The window is called only when its clip state has to change.
void CMousePointer::UpdateClip()
{
    if (m_Window == nullptr)
        return;
    if (m_ClipToWindow.load()) {
        RECT rect{};
        if (m_Window->GetClientRect(rect)) {
            const int32 width = rect.right > rect.left ? rect.right - rect.left : rect.left - rect.right;
            const int32 height = rect.bottom > rect.top ? rect.bottom - rect.top : rect.top - rect.bottom;
            if (width >= kMinClipWidth && height >= kMinClipHeight) {
                if (!m_Window->IsCursorClipped())
                    m_Window->ClipCursor(true);
                return;
            }
        }
    }
    if (m_Window->IsCursorClipped())
        m_Window->ClipCursor(false);
}

void CMousePointer::WatchStep()
{
    // Unsigned difference: the tick count may wrap.
    const uint32 gap = m_WatchClock.load()->GetTickCount() - m_HeartbeatTime.load();
    // The gap must exceed the limit, not just reach it. The flag is rewritten at each step, so a
    // new heartbeat or switching detection off clears it.
    m_BusyShown.store(m_BusyDetection.load() && gap > kBusyGap);
}

// After the running flag is cleared, the loop can still finish one sleep, so the destructor may
// wait about one watch interval.
DWORD CMousePointer::Run()
{
    // The cursor is shown on the main thread; there is no input state to share.
    while (m_Running.load()) {
        WatchStep();
        // Real time: a test's manual clock must not move by the watchdog's pauses.
        Platform::GetSystemClock().Sleep(kWatchInterval);
    }
    return 0;
}
