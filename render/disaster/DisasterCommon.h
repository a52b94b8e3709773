#pragma once
// What the disaster effects share: the camera, the frame time, the sky's
// brightness, the ambient map, the random draws and guarded ramps.

#include "platform/PlatformTypes.h"

class CAmbientMap;
class CCamera;
class CDisasterCloudLayer;
class CDisasterManager;
class CRenderEngine;
struct AmbientModifier;

namespace DisasterCommon
{
// The override camera, else the main one; null without.
CCamera* Camera(CRenderEngine* engine);
CDisasterManager* Manager(CRenderEngine* engine);
CDisasterCloudLayer* CloudLayer(CRenderEngine* engine);
CAmbientMap* AmbientMap(CRenderEngine* engine);
// The frame time in seconds.
float FrameSeconds(const CRenderEngine* engine);
// The sky's brightness may only be lowered during a frame.
void LowerSkyBrightness(CRenderEngine* engine, float value);
// Whether the box lies wholly outside the camera's frustum.
bool IsBoxOutside(CCamera* camera, const float minimum[3], const float maximum[3]);
// Horizontal distance from (x, z) to the point.
float HorizontalDistance(const float* point, float x, float z);
// (value - start) / range clamped to 0..1; a range of 0 or less gives the
// limit (0 before the start, 1 from it), never NaN.
float Ramp(float value, float start, float range);
float Clamp01(float value);
// U(a, b) from the thread's 15-bit generator.
float Uniform(float a, float b);
// Floats 20 to 27: the ambient map's fog colours moved towards the target by a.
void MoveFogColours(AmbientModifier& modifier, const CAmbientMap& map, const float target[8], float a);
} // namespace DisasterCommon
