/*
 * Keeps one process-wide renderer pointer; replacing it deletes nothing.
 */
#include "gui/GUIRenderer.h"

namespace
{
CGUIRenderer* s_Renderer = nullptr;
}

CGUIRenderer* GetGUIRenderer()
{
    return s_Renderer;
}

void SetGUIRenderer(CGUIRenderer* renderer)
{
    s_Renderer = renderer;
}
