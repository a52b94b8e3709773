// The screen change the options card asks for: the settings take the new
// mode, the window follows it, the render device is switched and the mouse
// pointer is kept inside a full screen.

#include "al/ALImplementation.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/services/Logger.h"
#include "platform/Window.h"

#include <string>

namespace
{
// Below this client size a confined pointer could not reach the menus.
constexpr int32 kMinClipWidth = 640;
constexpr int32 kMinClipHeight = 480;
} // namespace

// Fills the same pending fields as RequestDisplayChange but applies them at once instead of
// leaving that to a later call.
void CMainControl::SMainMenuHost::ApplyScreenSettings(int32 width, int32 height, bool windowed, int32 depth,
                                                      bool restoreWindow)
{
    m_Control.m_PendingWidth = width;
    m_Control.m_PendingHeight = height;
    m_Control.m_PendingWindowed = windowed ? 1 : 0;
    m_Control.m_PendingDepth = depth;
    m_Control.m_PendingPlacement = restoreWindow ? 1 : 0;
    m_Control.m_DisplayChangePending = 1;
    m_Control.ApplyScreenSettings();
}

// Carries out the waiting screen change, if there is one. The flag is cleared first, so a request
// is tried once even when the display refuses it or no settings exist.
void CMainControl::ApplyScreenSettings()
{
    if (!m_DisplayChangePending)
        return;
    m_DisplayChangePending = 0;
    CInitFile* settings = g_InitFile;
    if (settings == nullptr)
        return;
    // A zero means "as in the settings": a request of 0 x 0 with depth 0 keeps the stored size and
    // depth and changes just the window mode.
    if (m_PendingWidth == 0)
        m_PendingWidth = settings->m_ScreenXSize;
    if (m_PendingHeight == 0)
        m_PendingHeight = settings->m_ScreenYSize;
    if (m_PendingDepth == 0)
        m_PendingDepth = settings->m_ScreenDepth;
    const bool windowed = m_PendingWindowed != 0;
    Platform::CPlatformWindow* window = m_MainFrame != nullptr ? m_MainFrame->m_Window : nullptr;

    // A mode the display refuses keeps the old one, in the settings too.
    if (window != nullptr && !windowed &&
        !window->SetFullscreen(true, m_PendingWidth, m_PendingHeight, settings->m_RefreshRate)) {
        // After a refusal nothing is stored and the render device is not switched. The pointer
        // rule at the end still runs, with the old settings.
        const std::string line = "display mode refused: " + std::to_string(m_PendingWidth) + "x" +
                                 std::to_string(m_PendingHeight) + " @ " + std::to_string(settings->m_RefreshRate);
        CLogger::GetInstance()->Log("App", "MainControl", "Screen", line.c_str());
    } else {
        // A window that is full screen has to leave that mode before it can be sized as a window
        // below.
        if (window != nullptr && windowed && window->IsFullscreen())
            window->SetFullscreen(false, m_PendingWidth, m_PendingHeight, 0);
        // The field holds 1 for a window and 0 for full screen, which is how the pointer rule
        // below reads it.
        settings->m_ScreenFormat = m_PendingWindowed;
        settings->m_ScreenXSize = m_PendingWidth;
        settings->m_ScreenYSize = m_PendingHeight;
        // A maximized window is restored first so that the new size can take effect. The main
        // frame needs no test of its own here, because a window pointer exists only when the frame
        // does.
        if (m_PendingPlacement && window != nullptr) {
            Platform::WINDOWPLACEMENT placement;
            if (window->GetPlacement(placement) && placement.showCmd == Platform::SW_SHOWMAXIMIZED)
                window->Show(Platform::SW_RESTORE);
            // The frame allowance ("NoWindowFrame") is the main frame's rule.
            if (windowed)
                m_MainFrame->ResizeToSettings();
        }
        if (m_AL != nullptr)
            m_AL->SetDisplayMode(windowed, static_cast<uint32>(m_PendingWidth), static_cast<uint32>(m_PendingHeight),
                                 settings->m_RefreshRate, settings->m_RE_VSync);
    }

    if (window != nullptr) {
        int32 clientWidth = 0;
        int32 clientHeight = 0;
        window->GetClientSize(clientWidth, clientHeight);
        // The stored format decides, not the requested one, so a refused mode keeps its old
        // pointer rule. Full screen at 1024 x 768 confines the pointer; a window or a client
        // narrower than 640 sets it free.
        window->ClipCursor(settings->m_ScreenFormat == 0 && clientWidth >= kMinClipWidth &&
                           clientHeight >= kMinClipHeight);
    }
}

void CMainControl::SMainMenuHost::GetDisplayModes(std::vector<SMainMenuDisplayMode>& modes) const
{
    // The list is emptied before the renderer is tested, so the caller gets an empty list, not an
    // old one, when there is none.
    modes.clear();
    if (m_Control.m_AL == nullptr)
        return;
    for (const DisplayMode& mode : m_Control.m_AL->GetDisplayModes())
        modes.push_back({static_cast<int32>(mode.Width), static_cast<int32>(mode.Height),
                         static_cast<int32>(mode.RefreshRate)});
}

void CMainControl::SMainMenuHost::GetRenderCapabilities(int32 (&capabilities)[kRenderCapabilityCount]) const
{
    // Without limits every capability reads as 0. Otherwise the limits must hold at least
    // kRenderCapabilityCount values, since that many are copied.
    const int32* limits = m_Control.m_AL != nullptr ? m_Control.m_AL->GetSettingsLimits() : nullptr;
    for (int32 k = 0; k < kRenderCapabilityCount; ++k)
        capabilities[k] = limits != nullptr ? limits[k] : 0;
}

void CMainControl::SMainMenuHost::GetMultisampleModeNames(std::vector<std::string>& names) const
{
    names.clear();
    if (m_Control.m_AL != nullptr)
        m_Control.m_AL->GetMultisampleModeNames(names);
}

void CMainControl::SMainMenuHost::SetGamma(float gamma)
{
    if (m_Control.m_AL != nullptr)
        m_Control.m_AL->SetGamma(gamma);
}

void CMainControl::SMainMenuHost::SetRenderSettings(const RenderSettingsRecord& record)
{
    if (m_Control.m_AL == nullptr)
        return;
    m_Control.m_AL->SetRenderQuality(record);
    // The change is signalled after the new record has been handed over, so whoever reacts to the
    // signal finds the new values.
    m_Control.m_AL->SetQualityChanged();
}

void CMainControl::SMainMenuHost::SetCreditsRenderWord(int32 value)
{
    // The layer names command 3 after its other user, the threaded loading.
    if (m_Control.m_AL != nullptr)
        m_Control.m_AL->SetResourceLoadingThread(value);
}
