#pragma once
// The game GUI manager: hides every open dialog at once and shows the same
// dialogs again later (a loading screen, a slide show, the player hiding the
// interface). One per program.

#include <string>
#include <vector>

class CGameGUIManager
{
public:
    virtual ~CGameGUIManager() = default;

    // Hides the open windows, remembering them when asked.
    // TODO: least form (issue "Dialogs from the bundled definitions"): the
    // dialogs are not windows of the desktop yet, so nothing is open to hide.
    void HideAll(bool /*topLevelOnly*/, bool /*remember*/) {}
    // Shows every remembered window that still exists and empties the list.
    bool ShowRemembered();
    void ForgetRemembered() { m_Remembered.clear(); }
    // Once per path.
    void RememberWindow(const char* path);
    const std::vector<std::string>& GetRemembered() const { return m_Remembered; }

private:
    std::vector<std::string> m_Remembered;
};

// The program's manager, made on first use.
CGameGUIManager* GetGameGUIManager();
void DeleteGameGUIManager();
