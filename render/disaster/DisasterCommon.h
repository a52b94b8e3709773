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

// The constants of a weather's two lighting modifiers at strength a.
struct StormModifierConstants
{
    // Factors 0 to 3 and 4 to 7: 1 - light x a per colour channel.
    float light[3];
    // Factor 12: c12 a + (1 - a); factor 14: (1 - a) + c14 a.
    float factor12;
    float factor14;
    // Factors 16 to 19: 1 - sun x a per colour channel.
    float sun[3];
    // The fog colours the offsets move towards.
    float fog[8];
    // Offsets 8, 9, 13, 15, 28, 29 and 30 as coefficient x a; only the
    // first offsetCount are written.
    float offsets[7];
    int32 offsetCount;
};
extern const StormModifierConstants kTornadoModifiers;
extern const StormModifierConstants kStormModifiers;
extern const StormModifierConstants kSandstormModifiers;
// The factor record (kind 1) and the offset record (kind 0) at strength a;
// nothing at a strength of 0 or less.
void AddStormModifiers(CAmbientMap& map, float a, const StormModifierConstants& constants);
} // namespace DisasterCommon
