#pragma once
// The safety-check dialog's buttons: cancel and confirm the question that a
// guarded handler parked in the delayed-action keeper, and load the newest
// quick save once its question was answered yes.

#include "gui/core/DelayedActions.h"
#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

#include <functional>

class CSafetyCheckDialogListener : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::kSafetyCheckDialog << 20;
    static constexpr int32 kEventCancel = kMenuID + 1;
    static constexpr int32 kEventConfirm = kMenuID + 2;
    static constexpr int32 kEventQuickLoad = kMenuID + 3;

    CSafetyCheckDialogListener() : CGUIListener(kMenuID) {}

    // The main control's quick load with the confirmed flag.
    void SetQuickLoad(std::function<void()> quickLoad) { m_QuickLoad = std::move(quickLoad); }

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/) override
    {
        switch (DispatchHandlerNumber(message, 3)) {
        case 1: CancelDelayedAction(); return 1;
        case 2: ConfirmDelayedAction(); return 1;
        case 3:
            if (m_QuickLoad)
                m_QuickLoad();
            return 1;
        default: return -1;
        }
    }

private:
    std::function<void()> m_QuickLoad;
};
