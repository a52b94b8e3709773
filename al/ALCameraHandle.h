#pragma once
// The game side's camera: where the eye is and what it looks at. Game code
// that measures from the viewer (picking, flock visibility) asks the camera
// of the layer, which may be absent when nothing is displayed.
//
// TODO: least form: the eye and the target of the game camera only. The
// camera file, the two camera slots, yaw, pitch and distance, the view and
// projection matrices and the per-frame commit to the render engine come
// with the abstraction layer's camera handle; the layer object will own the
// handle instead of the registration below.

#include "platform/PlatformTypes.h"

class CALCameraHandle
{
public:
    // Becomes the layer's camera until it is destroyed or another one is made.
    CALCameraHandle();
    ~CALCameraHandle();
    CALCameraHandle(const CALCameraHandle&) = delete;
    CALCameraHandle& operator=(const CALCameraHandle&) = delete;

    // The camera position (eye), three floats in render units (x, up, z).
    void GetPosition(float* xyz) const;
    // The look-at point.
    void GetTarget(float* xyz) const;
    void SetEyeAndTarget(const float* eye, const float* target);

private:
    float m_Eye[3] = {100.0f, 100.0f, 100.0f};
    float m_Target[3] = {0.0f, 0.0f, 0.0f};
};

// The layer's camera, null while no camera exists.
CALCameraHandle* GetLayerCameraHandle();
