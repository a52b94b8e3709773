#pragma once
// Puts a layer's game camera straight above a ground point, looking down
// from far away through a narrow lens, so that the ground (height 0) maps
// to the viewport almost without perspective: pixelsPerUnit pixels a world
// unit, screen x growing with world x and screen y falling with world z
// (the render side is left-handed; seen from above, z runs up the screen).

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"

#include <cmath>

namespace QuorTest
{
inline void LookStraightDown(CALImplementation& layer, float centreX, float centreZ, float pixelsPerUnit,
                             int32 width, int32 height, float eyeHeight = 10000.0f)
{
    if (!layer.GetCameraHandle())
        layer.CreateCameraAndLighting();
    layer.SetViewportSize(width, height);
    CALCameraHandle& camera = *layer.GetCameraHandle();
    camera.SetAspect(static_cast<float>(height) / static_cast<float>(width), 0);
    const float halfSpan = static_cast<float>(height / 2) / pixelsPerUnit;
    camera.SetFieldOfView(2.0f * std::atan(halfSpan / eyeHeight), 0);
    camera.SetBackClip(eyeHeight * 2.0f, 0);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float eye[3] = {centreX, eyeHeight, centreZ};
    const float target[3] = {centreX, 0.0f, centreZ};
    camera.SetUpEyeAndTarget(up, 0.0f, eye, target, 0);
}

// The camera of LookStraightDown turned to look up: everything on the
// ground lies behind it.
inline void LookStraightUp(CALImplementation& layer, float centreX, float centreZ, float eyeHeight = 10000.0f)
{
    CALCameraHandle& camera = *layer.GetCameraHandle();
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float eye[3] = {centreX, eyeHeight, centreZ};
    const float target[3] = {centreX, eyeHeight * 2.0f, centreZ};
    camera.SetUpEyeAndTarget(up, 0.0f, eye, target, 0);
}
} // namespace QuorTest
