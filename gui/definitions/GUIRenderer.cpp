#include "gui/definitions/GUIRenderer.h"

#include <atomic>

namespace
{
// Installed once at start, read by the GUI job.
std::atomic<GUIRenderer*> s_Renderer{nullptr};
}

GUIRenderer* GetGUIRenderer()
{
    return s_Renderer.load();
}

void SetGUIRenderer(GUIRenderer* renderer)
{
    s_Renderer.store(renderer);
}
