#pragma once
// What the main menu asks of the main control that owns it. The savegame
// and game services answer "none" and refuse while no main control serves
// them (a menu built without a program).

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "render/core/RenderSettingsRecord.h"

#include <string>
#include <vector>

// A display mode of the render device.
struct SMainMenuDisplayMode {
    int32 m_Width = 0;
    int32 m_Height = 0;
    int32 m_RefreshRate = 0;
};

class CMainMenuHost
{
public:
    virtual ~CMainMenuHost() = default;
    // The quit question: the main control asks it at its next frame step.
    virtual void RequestQuitQuestion() = 0;
    // The scene behind the menu glides to the camera position of a page.
    virtual void SelectCameraPosition(int32 /*index*/) {}
    // Read by the main control when the game has ended.
    virtual void SetReturnToCampaign() = 0;
    virtual void SetReturnToPresets() = 0;

    // The per-user savegames folder; empty when unknown.
    virtual CZQStringW GetSavegamesFolder() const { return CZQStringW(); }
    // The per-user folder of user-made scenarios; empty when unknown.
    virtual CZQStringW GetUserContentFolder() const { return CZQStringW(); }
    // The per-user screenshots and web scenarios folders; empty when unknown.
    virtual CZQStringW GetScreenshotsFolder() const { return CZQStringW(); }
    virtual CZQStringW GetScenariosFolder() const { return CZQStringW(); }
    // A token with which the web companion would log the account in; always
    // empty: the account's token never leaves the online client (no web
    // companion runs on this platform, and a local peer that claims to be
    // one is not trusted with it), so no web log-in is sent.
    virtual CZQStringW GetWebSessionToken(const CZQStringW& /*account*/) const { return CZQStringW(); }
    // Checks the savegame and queues its load; false (with the main
    // control's own popup) when a check refuses it.
    virtual bool LoadSavegame(const CZQStringW& /*path*/) { return false; }
    // The name into the main control's save name and the save message queued.
    virtual bool RequestSaveGame(const CZQStringW& /*name*/) { return false; }
    virtual void ShowPopupInfo(int32 /*textId*/) {}
    // Ends the running game on the way back to the main menu.
    virtual void RequestGameShutdown() {}
    // The password the credential store holds for an online account this
    // run; empty when it has none.
    virtual CZQStringW GetStoredPassword(const CZQStringW& /*account*/) const { return CZQStringW(); }
    // The pending screen change filled and carried out at once.
    virtual void ApplyScreenSettings(int32 /*width*/, int32 /*height*/, bool /*windowed*/, int32 /*depth*/,
                                     bool /*restoreWindow*/)
    {
    }
    // The default key map and the console's bindings reloaded.
    virtual void ResetKeyBindings() {}
    // What the render layer offers and takes. Without one: no modes, no
    // names, every capability 0 (not supported), and nothing is handed on.
    static constexpr int32 kRenderCapabilityCount = 22;
    virtual void GetDisplayModes(std::vector<SMainMenuDisplayMode>& modes) const { modes.clear(); }
    virtual void GetRenderCapabilities(int32 (&capabilities)[kRenderCapabilityCount]) const
    {
        for (int32& each : capabilities)
            each = 0;
    }
    virtual void GetMultisampleModeNames(std::vector<std::string>& names) const { names.clear(); }
    virtual void SetGamma(float /*gamma*/) {}
    // The record and the layer's changed flag; the renderer takes it at its next frame.
    virtual void SetRenderSettings(const RenderSettingsRecord& /*record*/) {}
    // Render command 3 with its one value: the credits send 1 with their
    // first outtake and 0 when they stop.
    virtual void SetCreditsRenderWord(int32 /*value*/) {}
    // The address in the system's web browser, the main window minimised
    // first when asked; false when nothing was opened (no program, or an
    // address that is no web page).
    virtual bool OpenWebPage(const CZQStringW& /*address*/, bool /*minimiseWindow*/) { return false; }
    // The settings file's "TesSurveyTime".
    virtual void SetTesSurveyTime(int32 /*value*/) {}
    // The program quits to the desktop at the main control's next frame.
    virtual void RequestProgramQuit() {}
};
