#pragma once
// A listener message names a GUI action and carries its parameter text; the
// context travels with it and says where and from what it came.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

class CGUIWnd;
class CKeyDef;

class CGUIListenerMessage
{
public:
    // Takes the event id and the immediate flag from the GUI core's event
    // table (-1 and false without a core or for an unregistered name).
    CGUIListenerMessage(const char* eventName, const char* parameters);
    CGUIListenerMessage(const CGUIListenerMessage&) = default;
    CGUIListenerMessage& operator=(const CGUIListenerMessage&) = default;

    // Splits the parameter text again at ';', each part trimmed.
    void ParseParameters();
    // Parameter n; empty when n lies outside the parameters.
    std::string GetParameter(int32 index) const;

    int32 m_EventID = -1;
    std::string m_EventName;
    std::string m_Parameters;
    std::vector<std::string> m_ParameterList;
    bool m_Immediate = false;
};

// Where a listener message came from. Owns its key: a copy copies the key.
class CGUIEventContext
{
public:
    CGUIEventContext() = default;
    CGUIEventContext(int32 x, int32 y, CGUIWnd* sender, const CKeyDef* key);
    // A key event's context: the position 0, 0.
    CGUIEventContext(CGUIWnd* sender, const CKeyDef* key) : CGUIEventContext(0, 0, sender, key) {}
    CGUIEventContext(const CGUIEventContext& other);
    CGUIEventContext& operator=(const CGUIEventContext& other);
    ~CGUIEventContext();

    // The context of a message made by game code: -1, -1, no sender, no key.
    static CGUIEventContext ForGameCode() { return CGUIEventContext(-1, -1, nullptr, nullptr); }

    int32 m_X = 0;
    int32 m_Y = 0;
    CGUIWnd* m_Sender = nullptr;
    CKeyDef* m_Key = nullptr;
};

// The parameters handed with every fired window event, also under the name
// the window code and the trigger engine use.
using CGUIEventParams = CGUIEventContext;
using GUIEventArgs = CGUIEventContext;
