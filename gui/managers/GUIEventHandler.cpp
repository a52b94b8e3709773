/*
 * Edits the ordered messages of one window event; methods that take an index check it first, so a
 * wrong one changes nothing.
 */
#include "gui/managers/GUIEventHandler.h"

void CGUIEventHandler::AddMessage(const char* messageName, const char* parameters)
{
    m_Messages.emplace_back(messageName, parameters);
}

const std::string& CGUIEventHandler::GetMessageParameters(int32 index) const
{
    // Static because a reference is returned; a local string would be gone before the caller reads
    // it.
    static const std::string s_Empty;
    return IsIndex(index) ? m_Messages[static_cast<size_t>(index)].m_Parameters : s_Empty;
}

void CGUIEventHandler::SetMessageParameters(int32 index, const char* parameters)
{
    if (!IsIndex(index))
        return;
    CGUIListenerMessage& message = m_Messages[static_cast<size_t>(index)];
    message.m_Parameters = parameters ? parameters : "";
    // Without this the message would keep the parts split from its old text.
    message.ParseParameters();
}

void CGUIEventHandler::RemoveMessage(int32 index)
{
    if (IsIndex(index))
        m_Messages.erase(m_Messages.begin() + index);
}

void CGUIEventHandler::AppendFrom(const CGUIEventHandler& other)
{
    m_EventName = other.m_EventName;
    // Copied first: the other may be this handler.
    const std::vector<CGUIListenerMessage> copies = other.m_Messages;
    m_Messages.insert(m_Messages.end(), copies.begin(), copies.end());
}
