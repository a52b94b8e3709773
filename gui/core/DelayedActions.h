#pragma once
// Menu actions that want the player's confirmation: the guarded handler asks
// ShowSafetyCheckDialog first; when a question is shown, its message is
// parked here and sent to the same listener again once the player confirms,
// and this time the handler acts.

#include "engine/services/SingletonTemplate.h"
#include "gui/core/GUIListenerMessage.h"
#include "platform/PlatformTypes.h"

class CGUIListener;

class CDelayedActionKeeper : public CSingletonTemplate<CDelayedActionKeeper>, public CSingletonBase
{
public:
    bool IsPending() const { return m_Pending; }
    const CGUIListenerMessage& GetParkedMessage() const { return m_Message; }
    const CGUIEventParams& GetParkedParams() const { return m_Params; }
    CGUIListener* GetParkedListener() const { return m_Listener; }

    // The steps of the free functions below.
    bool Show(const CGUIEventParams* params, CGUIListener* listener, int32 mode);
    void Confirm();
    void Cancel() { m_Pending = false; }
    // The listener is going away: a question it parked is dropped, so a later
    // confirmation never calls it.
    void ForgetListener(const CGUIListener* listener);

private:
    friend class CSingletonTemplate<CDelayedActionKeeper>;
    CDelayedActionKeeper() = default;

    bool m_Pending = false;
    // Set while Confirm sends the parked message again.
    bool m_Redelivering = false;
    CGUIListenerMessage m_Message{"", ""};
    CGUIEventParams m_Params{-1, -1, nullptr, nullptr};
    CGUIListener* m_Listener = nullptr;
};

// True: do not act now (a question is shown, another one still waits, or
// no listener or message to ask with); false: act now. Mode 0 to 3 selects the dialog's elements.
bool ShowSafetyCheckDialog(const CGUIEventParams* params, CGUIListener* listener, int32 mode);
// The player confirmed: the parked message goes to its listener once more.
void ConfirmDelayedAction();
// The player cancelled: the question is dropped (the parked copies stay).
void CancelDelayedAction();
