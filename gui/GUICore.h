#pragma once
// The GUI core: the one object that owns the menus, their definitions and the
// GUI's input and drawing.
//
// TODO: least form for the command line's "/compilegui" and the program
// start (text engine, shutting-down flag); windows, events,
// listeners, input, text engine and drawing come with the GUI subsystem.

#include "platform/PlatformTypes.h"

#include <vector>

#include <string>

class CMenuManager;
class CTextEngine;

// A message to the menus' listeners: an event name and its ";"-separated
// parameter text.
// TODO: least form (issue "GUI core and text engine"): the event id, the
// immediate flag and the split parameters come with the GUI core's event table.
struct CGUIListenerMessage {
    CGUIListenerMessage(const char* eventName, const char* parameters)
        : m_EventName(eventName ? eventName : ""), m_Parameters(parameters ? parameters : "")
    {
    }
    std::string m_EventName;
    std::string m_Parameters;
};

class CGUICore
{
public:
    CGUICore();
    virtual ~CGUICore();
    CGUICore(const CGUICore&) = delete;
    CGUICore& operator=(const CGUICore&) = delete;

    // The core of the process, null before it is made.
    static CGUICore* GetInstance();
    CMenuManager* GetMenuManager();
    virtual CTextEngine* GetTextEngine();
    // Set by the program's shut-down before the GUI's objects go away.
    void SetShuttingDown(bool shuttingDown) { m_ShuttingDown = shuttingDown; }
    bool IsShuttingDown() const { return m_ShuttingDown; }
    // Posts a window notification with its arguments to the open windows.
    // TODO: windows and their listeners come with the GUI subsystem; nothing
    // receives the notification yet.
    virtual void PostWindowMessage(int32 /*id*/, const std::vector<int32>& /*args*/) {}
    // Posts a listener message to the menus' listeners.
    // TODO: listeners come with the GUI subsystem; nothing receives the message yet.
    virtual void PostListenerMessage(const CGUIListenerMessage& /*message*/) {}
    // One frame of the GUI with the layer's frame: the timer step, the frame
    // build, the locked message step, the layer's BeginFrame and Update.
    // TODO: least form (issue "GUI core and text engine"): no window is built
    // and nothing is drawn; the frames are counted.
    void RenderFrame() { ++m_FramesRendered; }
    int32 GetFramesRendered() const { return m_FramesRendered; }
    // The graphics containers of a group release their render resources.
    // TODO: least form (issue "GUI core and text engine"): no graphics
    // container exists; the group asked for is recorded.
    void ReleaseGraphicsGroup(int32 group) { m_LastReleasedGraphicsGroup = group; }
    int32 GetLastReleasedGraphicsGroup() const { return m_LastReleasedGraphicsGroup; }

private:
    int32 m_FramesRendered = 0;
    int32 m_LastReleasedGraphicsGroup = -1;
    static CGUICore* s_Instance;
    CMenuManager* m_MenuManager;
    CTextEngine* m_TextEngine;
    bool m_ShuttingDown = false;
};
