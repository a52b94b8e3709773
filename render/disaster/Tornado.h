#pragma once
// A tornado: follows its node, darkens the scene and the sky near the
// camera, feeds the cloud layer's storm and adds lighting modifiers.
//
// TODO: the funnel and ribbon meshes, the dust swirl, the ground puffs, the
// dirt marks and the wreckage pieces (with "disaster_tornado.fx", its
// textures and the wreckage files) are not built yet: a tornado draws
// nothing and its wreckage spots are only kept.

#include "platform/PlatformTypes.h"

#include <vector>

class CAmbientMap;
class CRenderEngine;

// One 16-byte spot of the game's wreckage data: where and what kind.
struct WRECKAGE_SPOT
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32 kind = 0;
};
static_assert(sizeof(WRECKAGE_SPOT) == 16, "a wreckage spot is 16 bytes");

class CTornadoEffect
{
public:
    int32 Create(CRenderEngine* engine);
    // On a job worker: the foot, the ground height and the trailing top.
    void SetPosition(const float position[3]);
    void Update() { ++m_Updates; }
    void PrepareFrame();
    void Render() {}
    void AddLightingModifiers(CAmbientMap& map);
    void AddWreckage(const WRECKAGE_SPOT* spot);

    // The distance ramp t of the darkening (0 near, 1 far) for an influence
    // ramp starting at start x R over range x R; negative without a camera.
    float DistanceRamp(float start, float range) const;

    CRenderEngine* m_pEngine = nullptr;
    float m_InfluenceRadius = 150.0f;
    // Foot: x and z from the node, y the ground height.
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_GroundHeight = 0.0f;
    float m_TrailingTop[2] = {0.0f, 0.0f};
    int32 m_Updates = 0;
    std::vector<WRECKAGE_SPOT> m_Spots;
};
