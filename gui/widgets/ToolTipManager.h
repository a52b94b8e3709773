#pragma once
// Tooltips: the manager that shows the tooltip of the window under the
// mouse, and the listener that binds the tooltip window.
//
// TODO: least forms for the main control: no tooltip is shown.

class CToolTipManager;

// The process's tooltip manager, null while none exists.
inline CToolTipManager* g_ToolTipManager = nullptr;
// Set once the tooltip manager has been shut down.
inline bool g_ToolTipManagerShutDown = false;

class CToolTipManager
{
public:
    // The per-frame step.
    void Step() {}
};

class CToolTipListener
{
};
