#pragma once
// The GUI's blink manager: makes buttons blink to guide the player.
//
// TODO: least form for the game engine core: the process-wide instance,
// Reset, the sequence file name, the build-menu tab asked to blink and an
// empty savegame member "m_BlinkManager". Blink entries, the sequence's
// steps and their stored form come with the GUI widgets subsystem.

#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CGUIWnd;

class CBlinkManager
{
public:
    static CBlinkManager& GetInstance()
    {
        static CBlinkManager s_Instance;
        return s_Instance;
    }
    // Stops every blink.
    void Reset()
    {
        ++m_ResetCount;
        m_BlinkTab = -1;
    }
    int32 GetResetCount() const { return m_ResetCount; }
    // The sequence file the blinks follow.
    void SetBlinkSequence(const char* file) { m_Sequence = file ? file : ""; }
    const CZQString& GetBlinkSequence() const { return m_Sequence; }
    // The build menu's button of a tab blinks.
    void BlinkBuildMenuTab(int32 tab) { m_BlinkTab = tab; }
    int32 GetBlinkingBuildMenuTab() const { return m_BlinkTab; }
    // The window's blink starts again.
    // TODO: least form (issue "The remaining GUI widgets and services"):
    // no blink entry is kept, so the reset is only counted.
    void ResetWindowBlink(const CGUIWnd* /*window*/) { ++m_WindowResets; }
    int32 GetWindowResetCount() const { return m_WindowResets; }
    // What buttons and labels ask of the blinks while they draw or are pressed.
    // TODO: least form (issue "The remaining GUI widgets and services"): no
    // blink entry is kept, so nothing blinks and a press changes nothing.
    void BlinkButton(CGUIWnd* /*button*/) {}
    void BlinkLabel(CGUIWnd* /*label*/) {}
    void OnButtonPressed(CGUIWnd* /*button*/) {}
    bool GetBlinkState(const CGUIWnd* /*window*/) const { return false; }
    // No blink entry is kept yet: the element is written empty and read as such.
    bool Serialize(CInOut& /*ar*/) { return true; }

private:
    int32 m_ResetCount = 0;
    int32 m_WindowResets = 0;
    int32 m_BlinkTab = -1;
    CZQString m_Sequence;
};
