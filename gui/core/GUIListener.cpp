/*
 * Turns a message's event id into a handler number for one menu and reads handler parameters as
 * clamped integers. A listener that goes away also withdraws itself from the delayed action
 * keeper, if that exists.
 */
#include "gui/core/GUIListener.h"

#include "gui/core/DelayedActions.h"
#include "gui/core/GUIListenerMessage.h"

#include <cstdint>

CGUIListener::~CGUIListener()
{
    if (CDelayedActionKeeper::HasInstance())
        CDelayedActionKeeper::GetInstance()->ForgetListener(this);
}

int32 CGUIListener::DispatchHandlerNumber(const CGUIListenerMessage& message, int32 handlerCount)
{
    m_CurrentMessage = &message;
    // Widened to 64 bits so that ids far apart can not wrap into a valid number. Event id 0x300005
    // for menu id 0x300000 gives handler 5.
    const int64 handler = static_cast<int64>(message.m_EventID) - static_cast<int64>(m_ID);
    if (handler < 1 || handler > handlerCount)
        return -1;
    return static_cast<int32>(handler);
}

int32 CGUIListener::ParameterToInt(const std::string& text)
{
    // Read by hand into 64 bits and clamped, so the result never depends on
    // the width of long and a long digit run can not overflow.
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r' ||
                                text[at] == '\v' || text[at] == '\f'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    constexpr int64 kLimit = static_cast<int64>(INT32_MAX) + 1;
    int64 value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Further digits are skipped once the value reaches 2147483648, so it never exceeds
        // 21474836479 before the clamp.
        if (value < kLimit)
            value = value * 10 + (text[at] - '0');
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32>(value);
}
