#pragma once
// The online transaction listener of the main menu and its dialogs: every
// online task reports its progress as a numbered event (0 to 35).
//
// TODO: least form (issue "Player profiles and their online copies"): the
// events change nothing yet and the status window is not closed; that
// issue gives each event type its reaction and adds the listener to the
// online service wrapper.

#include "platform/PlatformTypes.h"

class CMainMenuTransactionAdapter
{
public:
    static constexpr int32 kEventTypeCount = 36;

    virtual ~CMainMenuTransactionAdapter() = default;
    // Types 0 to 35 reach their handler; others are ignored.
    virtual void OnTransactionEvent(int32 type)
    {
        if (type >= 0 && type < kEventTypeCount)
            OnTransactionEventType(type);
    }
    virtual void CloseOnlineStatus() { CloseOnlineStatusWithMessage(0); }
    virtual void CloseOnlineStatusWithMessage(int32 textGUID) { (void)textGUID; }
    virtual void OnTransactionEventType(int32 type) { (void)type; }
};
