#pragma once
// What the main menu asks of the main control that owns it. The savegame
// and game services answer "none" and refuse while no main control serves
// them (a menu built without a program).

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CMainMenuHost
{
public:
    virtual ~CMainMenuHost() = default;
    // The quit question: the main control asks it at its next frame step.
    virtual void RequestQuitQuestion() = 0;
    // Read by the main control when the game has ended.
    virtual void SetReturnToCampaign() = 0;
    virtual void SetReturnToPresets() = 0;

    // The per-user savegames folder; empty when unknown.
    virtual CZQStringW GetSavegamesFolder() const { return CZQStringW(); }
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
    // The default key bindings again.
    virtual void ResetKeyBindings() {}
};
