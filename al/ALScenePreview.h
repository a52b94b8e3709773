#pragma once
// The scene preview of the layer: unit and building pictures rendered into
// textures for the GUI, the "3D icons" of the GUI renderer.

#include "platform/PlatformTypes.h"

class CALImplementation;

// TODO: least form: the preview slots, their textures and the preview
// settings come with the issue "What the GUI and the player's marks draw
// through the layer"; no preview is drawn yet. The GUI renderer's six icon
// operations reach the members below: no icon is registered (0, none), none
// is known (-1) and nothing is queued or drawn.
class CALScenePreview
{
public:
    explicit CALScenePreview(CALImplementation* layer) : m_Layer(layer) {}
    CALImplementation* GetLayer() const { return m_Layer; }

    int32 CreateIcon(const char* /*modelName*/) { return 0; }
    void ReleaseIcon(int32 /*icon*/) {}
    void QueueRequest(int32 /*icon*/, const char* /*name*/, int32 /*first*/, int32 /*second*/) {}
    void DrawIcon(int32 /*icon*/, const int32 (& /*rect*/)[4], float /*rotation*/, float /*scale*/) {}
    void SetCurrentIcon(int32 /*icon*/) {}
    // The icon's render id; -1 for an icon it does not know.
    int32 ActivateIcon(int32 /*icon*/) { return -1; }

private:
    CALImplementation* m_Layer;
};
