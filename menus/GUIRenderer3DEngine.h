#pragma once
// The GUI renderer on the render engine: the GUI's drawing, textures and
// videos go to the abstraction layer it is bound to. Made once per process at
// start and destroyed at process exit.
//
// TODO: least form: the binding to the layer only. Drawing, videos and the
// player options come with the HUD issue.

#include "gui/GUIRenderer.h"

class CALImplementation;

class CGUIRenderer3DEngine : public CGUIRenderer
{
public:
    explicit CGUIRenderer3DEngine(CALImplementation* layer) : m_AL(layer) {}

    CALImplementation* GetAL() const { return m_AL; }

private:
    CALImplementation* m_AL;
};
