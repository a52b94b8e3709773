#pragma once
// The GUI command recorder of the layer: the GUI thread records its draw
// commands and notifications between two swaps, the main thread plays them.

class CALImplementation;

// TODO: least form: the recorder, its notifications and its layer targets
// come with the issue "What the GUI and the player's marks draw through the
// layer"; nothing is recorded and there are no layer targets to release.
class CALGUI
{
public:
    explicit CALGUI(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }
    // The game's shut-down drops the render targets of the influence layers.
    void ReleaseLayerTargets() {}

private:
    CALImplementation* m_Layer;
};
