#pragma once
// The reaction bound to one window event: the event's name and the listener
// messages the window sends, in order, when the event fires.

#include "gui/core/GUIListenerMessage.h"

#include <string>
#include <vector>

class CGUIEventHandler
{
public:
    explicit CGUIEventHandler(const char* eventName) : m_EventName(eventName ? eventName : "") {}

    const std::string& GetEventName() const { return m_EventName; }
    const std::vector<CGUIListenerMessage>& GetMessages() const { return m_Messages; }
    // Appends a message; id and immediate flag come from the core's event table.
    void AddMessage(const char* messageName, const char* parameters);
    // The parameter text of message n; empty outside the messages.
    const std::string& GetMessageParameters(int32 index) const;
    // Replaces message n's parameter text and splits it again; nothing outside the messages.
    void SetMessageParameters(int32 index, const char* parameters);
    // Removes message n; the later ones move up. Nothing outside the messages.
    void RemoveMessage(int32 index);
    // Takes the other's event name and appends copies of its messages.
    void AppendFrom(const CGUIEventHandler& other);

private:
    bool IsIndex(int32 index) const { return index >= 0 && index < static_cast<int32>(m_Messages.size()); }

    std::string m_EventName;
    std::vector<CGUIListenerMessage> m_Messages;
};
