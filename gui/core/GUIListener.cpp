#include "gui/core/GUIListener.h"

#include "gui/core/DelayedActions.h"
#include "gui/core/GUIListenerMessage.h"

#include <cstdlib>

CGUIListener::~CGUIListener()
{
    if (CDelayedActionKeeper::HasInstance())
        CDelayedActionKeeper::GetInstance()->ForgetListener(this);
}

int32 CGUIListener::DispatchHandlerNumber(const CGUIListenerMessage& message, int32 handlerCount)
{
    m_CurrentMessage = &message;
    const int64 handler = static_cast<int64>(message.m_EventID) - static_cast<int64>(m_ID);
    if (handler < 1 || handler > handlerCount)
        return -1;
    return static_cast<int32>(handler);
}

int32 CGUIListener::ParameterToInt(const std::string& text)
{
    return static_cast<int32>(std::strtol(text.c_str(), nullptr, 10));
}
