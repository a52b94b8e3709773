#pragma once
// The online transaction listener of the main menu and its dialogs: every
// online task reports its progress as a numbered event (0 to 35), which the
// adapter turns into the status window's text, an info popup or the end of
// the status window. A derived listener replaces the reaction of the types it
// handles and leaves the others to the adapter.

#include "online/OnlineServiceWrapper.h"
#include "platform/PlatformTypes.h"

class CMainMenuListener;

class CMainMenuTransactionAdapter : public CTransactionListener
{
public:
    static constexpr int32 kEventTypeCount = 36;
    static constexpr const char* kStatusFrame = "MAIN_MENU_ONLINE_STATUS";
    static constexpr const char* kStatusLabel = "MAINMENU_ONLINE_STATUS_LABEL";

    ~CMainMenuTransactionAdapter() override = default;
    // Types 0 to 35 reach their handler; others are ignored.
    void OnTransactionEvent(int32 type) override
    {
        if (type >= 0 && type < kEventTypeCount)
            OnTransactionEventType(type);
    }
    virtual void CloseOnlineStatus() { CloseOnlineStatusWithMessage(0); }
    // Hides the status window and frees the mouse pointer; a text other than
    // 0 shows in the info popup.
    virtual void CloseOnlineStatusWithMessage(int32 textGUID);
    // The adapter's own reaction to a type.
    virtual void OnTransactionEventType(int32 type);

protected:
    static void ShowStatusText(int32 textGUID);
};

// Shows the status window with its first text and the busy pointer.
void ShowMainMenuOnlineStatus();

// A failed log-in: closes the adapter's status window, holds the queue and
// asks the password dialog for the failed log-in's account. False (nothing
// held) while no password dialog is set.
bool RequestMainMenuPassword(CMainMenuTransactionAdapter& adapter);

// The listener of a profile deletion with an online copy: the removal's
// progress, and the profile page refreshed once the profile is gone.
class CMainMenuDeleteProfileListener : public CMainMenuTransactionAdapter
{
public:
    explicit CMainMenuDeleteProfileListener(CMainMenuListener* owner) : m_Owner(owner) {}
    void OnTransactionEventType(int32 type) override;

private:
    CMainMenuListener* m_Owner;
};
