#pragma once
// The GUI draws through one renderer that the program binds to the render
// side at start; the GUI only knows it through this base and the process-wide
// reference.
//
// TODO: least form: the published reference only. Drawing, textures, fonts
// and videos come with the GUI core issue.

class CGUIRenderer
{
public:
    virtual ~CGUIRenderer() = default;
};

// The GUI's renderer; null until the program start publishes one.
CGUIRenderer* GetGUIRenderer();
void SetGUIRenderer(CGUIRenderer* renderer);
