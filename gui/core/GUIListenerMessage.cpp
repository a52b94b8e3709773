/*
 * Builds the message a listener receives: the constructor asks the GUI core for the event's id and
 * immediate flag, then splits the parameter text. The context beside it keeps its own copy of the
 * key, while the sender stays a plain pointer that it does not own.
 */
#include "gui/core/GUIListenerMessage.h"

#include "gui/core/GUICore.h"
#include "gui/input/KeyDef.h"

namespace
{
std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
} // namespace

CGUIListenerMessage::CGUIListenerMessage(const char* eventName, const char* parameters)
    : m_EventName(eventName ? eventName : ""), m_Parameters(parameters ? parameters : "")
{
    if (const CGUICore* core = CGUICore::GetInstance()) {
        m_EventID = core->GetEventId(m_EventName);
        m_Immediate = core->IsImmediateEvent(m_EventName);
    }
    ParseParameters();
}

void CGUIListenerMessage::ParseParameters()
{
    // The last part is stored even when it is empty: "a ; b;" gives "a", "b" and "", while a text
    // of blanks gives no parameters at all.
    m_ParameterList.clear();
    std::string text = Trim(m_Parameters);
    if (text.empty())
        return;
    size_t separator;
    while ((separator = text.find(';')) != std::string::npos) {
        m_ParameterList.push_back(Trim(text.substr(0, separator)));
        text = text.substr(separator + 1);
    }
    m_ParameterList.push_back(Trim(text));
}

std::string CGUIListenerMessage::GetParameter(int32 index) const
{
    if (index < 0 || index >= static_cast<int32>(m_ParameterList.size()))
        return std::string();
    return m_ParameterList[static_cast<size_t>(index)];
}

CGUIEventContext::CGUIEventContext(int32 x, int32 y, CGUIWnd* sender, const CKeyDef* key)
    : m_X(x), m_Y(y), m_Sender(sender), m_Key(key ? new CKeyDef(*key) : nullptr)
{
}

CGUIEventContext::CGUIEventContext(const CGUIEventContext& other)
    : CGUIEventContext(other.m_X, other.m_Y, other.m_Sender, other.m_Key)
{
}

CGUIEventContext& CGUIEventContext::operator=(const CGUIEventContext& other)
{
    if (this != &other) {
        // The new key is made before the old one is deleted, so a failed allocation leaves this
        // context as it was.
        CKeyDef* key = other.m_Key ? new CKeyDef(*other.m_Key) : nullptr;
        delete m_Key;
        m_Key = key;
        m_X = other.m_X;
        m_Y = other.m_Y;
        m_Sender = other.m_Sender;
    }
    return *this;
}

CGUIEventContext::~CGUIEventContext()
{
    delete m_Key;
}
