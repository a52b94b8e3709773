#pragma once
// The GUI action names: every action a GUI definition may bind to a window
// event, with its command id (menu number << 20 + handler number) and whether
// it runs at once. The main control registers them all at user-interface start.

#include "platform/PlatformTypes.h"

#include <span>

class CGUICore;

struct SGUIActionName
{
    const char* m_Name;
    int32 m_ID;
    bool m_Immediate;
};

// The rows in registration order: block by block, inside a block by number.
std::span<const SGUIActionName> GetGUIActionNames();
// Registers every row with the core's event table.
void RegisterGUIActionNames(CGUICore& core);
