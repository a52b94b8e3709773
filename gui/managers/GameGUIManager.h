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

    // Hides every shown window of the element map's index by path (only
    // those whose path has no "/" with topLevelOnly), remembering their paths
    // when asked. A window kept visible, or whose parent is, stays.
    void HideAll(bool topLevelOnly, bool remember);
    // Shows every remembered window that still exists and empties the list.
    bool ShowRemembered();
    void ForgetRemembered() { m_Remembered.clear(); }
    // Once per path.
    void RememberWindow(const char* path);
    const std::vector<std::string>& GetRemembered() const { return m_Remembered; }
    // The window of the access id is never hidden by HideAll (once per id).
    void KeepVisible(const char* accessId);
    const std::vector<std::string>& GetKeptVisible() const { return m_NeverHidden; }

private:
    std::vector<std::string> m_Remembered;
    std::vector<std::string> m_NeverHidden;
};

// The program's manager, made on first use.
CGameGUIManager* GetGameGUIManager();
void DeleteGameGUIManager();
