#pragma once
// Blinking draws the player's attention to buttons and labels with GUI
// sequences. A window flagged BLINKFIRST blinks once per game, remembered by
// its icon GUID (buttons) or text GUID (labels); game code and trigger
// actions switch explicit, looping blinks on and off by element name.
//
// The simulation step starts and stops blinks while the GUI job draws and
// asks for them, so the state table and the blinking set share one lock.

#include "engine/base/Access.h"
#include "engine/base/ZQString.h"
#include "engine/services/SingletonTemplate.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

class CGUIWnd;

class CBlinkManager : public CSingletonTemplate<CBlinkManager>, public CSingletonBase, public CAccess
{
public:
    // What GetBlinkState answers.
    enum EState : int32
    {
        kFirstBlinkDue = 0,
        kButtonBlinked = 1,
        kButtonPressed = 2,
        kLabelBlinked = 3,
        kExplicit = 4,
        kNone = 5
    };

    // An explicit blink of the element, from its next drawing on, until stopped.
    void StartBlink(const std::string& name);
    // Ends the element's explicit blink and every sequence playing on it.
    void StopBlink(const std::string& name);
    // The window's first blink is due again.
    void ResetWindowBlink(const CGUIWnd* window);
    // From the content drawing of buttons and labels, on every render.
    void BlinkButton(CGUIWnd* button);
    void BlinkLabel(CGUIWnd* label);
    // From a button's left-button-down handler.
    void OnButtonPressed(CGUIWnd* button);
    // Forgets every state and explicit blink and enables the manager.
    void Reset();

    int32 GetBlinkState(const CGUIWnd* window) const;
    void SetState(int32 guid, int32 state);
    bool IsEnabled() const;

    void SetBlinkSequence(const char* file);
    CZQString GetBlinkSequence() const;
    static const char* GetFirstBlinkSequence();

    // The build menu's tab button blinks; the tab asked last stays readable.
    void BlinkBuildMenuTab(int32 tab);
    int32 GetBlinkingBuildMenuTab() const;
    int32 GetResetCount() const;

    // "m_mapStates" ("k" GUID, "v" with "State") and "m_isEnabled".
    bool Serialize(CInOut& ar) override;

private:
    friend class CSingletonTemplate<CBlinkManager>;
    CBlinkManager() = default;

    // The state of the window, with the lock held.
    int32 StateOf(const CGUIWnd* window) const;
    // The first-blink key of a button or a label; false for other windows.
    static bool KeyOf(const CGUIWnd* window, int32& key);
    // The common part of BlinkButton and BlinkLabel.
    void Blink(CGUIWnd* window, int32 widgetType, int32 startedState);

    mutable std::mutex m_Lock;
    std::map<int32, int32> m_States;
    std::set<std::string> m_Blinking;
    bool m_Enabled = true;
    CZQString m_Sequence;
    int32 m_ResetCount = 0;
    int32 m_BlinkTab = -1;
};
