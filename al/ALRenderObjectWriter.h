#pragma once
// The render-object command writer of the layer: creates, places and
// destroys single render objects for the game and the GUI.

class CALImplementation;

// TODO: least form: the writer's commands come with the issue "Render
// objects from the game side"; it writes nothing yet.
class CALRenderObjectWriter
{
public:
    explicit CALRenderObjectWriter(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }

private:
    CALImplementation* m_Layer;
};
