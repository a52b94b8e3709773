#pragma once
// The exit menu: leaving the game to the desktop or to the main menu, each
// after the safety question its binding names.

#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

#include <functional>
#include <vector>

class CExitGameMenuListener : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kExitGameMenu);
    static constexpr int32 kEventQuitToDesktop = kMenuID + 1;
    static constexpr int32 kEventQuitToMainMenu = kMenuID + 2;
    static constexpr const char* kFrame = "EXIT_GAME_MENU";
    static constexpr int32 kMessageEndGame = 0x1000000E;

    // What the menu asks of the main control.
    struct SHost {
        // The shut-down request 1: the program ends at the end of the frame.
        std::function<void()> m_Quit;
        // A main-control message record (type, count, words).
        std::function<void(const std::vector<int32>&)> m_QueueMessage;
        // The report of the game's end.
        std::function<void()> m_ReportGameEnd;
    };

    // Registers with the GUI core when one exists.
    CExitGameMenuListener();
    ~CExitGameMenuListener() override;
    CExitGameMenuListener(const CExitGameMenuListener&) = delete;
    CExitGameMenuListener& operator=(const CExitGameMenuListener&) = delete;

    void SetHost(SHost host) { m_Host = std::move(host); }

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    int32 OnQuitToDesktop(const CGUIEventContext& context);
    int32 OnQuitToMainMenu(const CGUIEventContext& context);

private:
    // False when the question is shown (or another one waits): then nothing
    // is done now.
    bool LeaveNow(const CGUIEventContext& context);

    SHost m_Host;
};

// The demo's splash screen: a slide show on the desktop that ends the
// program when it has run out; when its file does not load, at once.
void ShowDemoSplashScreen(const std::function<void()>& quit);
