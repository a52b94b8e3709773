#pragma once
// The GUI core: the one object that owns the menus, their definitions and the
// GUI's input and drawing.
//
// TODO: least form for the command line's "/compilegui" and the program
// start (text engine, shutting-down flag); windows, events,
// listeners, input, text engine and drawing come with the GUI subsystem.

#include "platform/PlatformTypes.h"

#include <vector>

class CMenuManager;
class CTextEngine;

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

private:
    static CGUICore* s_Instance;
    CMenuManager* m_MenuManager;
    CTextEngine* m_TextEngine;
    bool m_ShuttingDown = false;
};
