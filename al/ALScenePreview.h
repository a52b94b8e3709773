#pragma once
// The scene preview of the layer: unit and building pictures rendered into
// textures for the GUI.

class CALImplementation;

// TODO: least form: the preview slots, their textures and the preview
// settings come with the issue "What the GUI and the player's marks draw
// through the layer"; no preview is drawn yet.
class CALScenePreview
{
public:
    explicit CALScenePreview(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }

private:
    CALImplementation* m_Layer;
};
