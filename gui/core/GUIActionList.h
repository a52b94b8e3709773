#pragma once
// The actions a window event of a definition runs: its event name and one
// listener message per action, in the order of the definition. Each
// message takes its id and immediate flag from the GUI core's event table
// when it is added, so an unknown name keeps id -1 and its place.

#include "gui/core/GUIListenerMessage.h"

#include <string>
#include <vector>

class CGUIActionList
{
public:
    explicit CGUIActionList(const char* eventName) : m_EventName(eventName != nullptr ? eventName : "") {}

    // One action; its parameter text is cut at ';' into trimmed pieces (an
    // empty text has none, a trailing ';' makes an empty last piece).
    void AddAction(const char* actionName, const char* parameters)
    {
        m_Actions.emplace_back(actionName, parameters);
    }
    const std::string& GetEventName() const { return m_EventName; }
    const std::vector<CGUIListenerMessage>& GetActions() const { return m_Actions; }
    size_t GetCount() const { return m_Actions.size(); }

private:
    std::string m_EventName;
    std::vector<CGUIListenerMessage> m_Actions;
};

// Shows or hides the window of the access id with the further arguments 1
// and 0; a name no window carries does nothing.
void ShowWindowByName(const char* accessId, bool visible);
