#pragma once
// The base of the menus' listeners. The id's bits 20 and up are the menu
// number; listeners without one (id below 0x100000) sit in the core's
// listener list and see what no menu takes.

#include "platform/PlatformTypes.h"

#include <string>

class CGUIListenerMessage;
class CGUIEventContext;

class CGUIListener
{
public:
    explicit CGUIListener(int32 id) : m_ID(id) {}
    // Drops a confirmation question it parked.
    virtual ~CGUIListener();
    CGUIListener(const CGUIListener&) = delete;
    CGUIListener& operator=(const CGUIListener&) = delete;

    // Once a frame, for listeners with a menu number.
    virtual void Update() {}
    // The GUI is reset.
    virtual void Reset() {}
    // 0 when taken, -1 when the message is not this listener's.
    virtual int32 OnListenerMessage(const CGUIListenerMessage& /*message*/, const CGUIEventContext& /*context*/)
    {
        return -1;
    }
    // Block: id, word count n, n words. -1 when not taken.
    virtual int32 OnNotification(const int32* /*block*/) { return -1; }

    int32 GetID() const { return m_ID; }
    int32 GetMenuNumber() const { return m_ID >> 20; }
    // The message the dispatcher handles or handled last; null before the first.
    const CGUIListenerMessage* GetCurrentMessage() const { return m_CurrentMessage; }

    // The generated menu bases' dispatch: stores the message as the current
    // one and answers the handler number (event id minus menu id), or -1 when
    // the id is not one of the first handlerCount handlers of this menu.
    int32 DispatchHandlerNumber(const CGUIListenerMessage& message, int32 handlerCount);
    // A handler's number parameter: blanks skipped, one sign, the digits up to
    // the first other character, clamped to 32 bits; 0 without digits.
    static int32 ParameterToInt(const std::string& text);

protected:
    // A handler that answers for a copy of its message (a question's text
    // written into it) makes the copy current while it runs.
    void SetCurrentMessage(const CGUIListenerMessage* message) { m_CurrentMessage = message; }

private:
    int32 m_ID;
    const CGUIListenerMessage* m_CurrentMessage = nullptr;
};
