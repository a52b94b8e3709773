#include "Components2/GOP/GOPManager.h"

#include "Components2/GOP/GUIDVariation.h"

bool CGOPManager::RayHitsVariation(int32 guid, int32 variation, const float origin[3], const float direction[3],
                                   float scale, const int64 position[3], float& distance, float maxDistance,
                                   bool measureFromCamera)
{
    // TODO: hit boxes of the variation record and the layer's ray-box test.
    (void)guid; (void)variation; (void)origin; (void)direction; (void)scale; (void)position;
    (void)distance; (void)maxDistance; (void)measureFromCamera;
    return false;
}
