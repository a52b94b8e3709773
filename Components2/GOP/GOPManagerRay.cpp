/*
 * Measures how far along a picking ray an object's variation is hit, testing each of its intersect
 * boxes and keeping the nearest hit. The manager's method looks the variation up and passes it to
 * the free function, which does the work. Distances run from the ray's origin or, on request, from
 * the camera's eye, and the caller's distance is written only when a hit counts.
 */
#include "Components2/GOP/GOPManager.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/GUIDVariationRay.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "engine/base/FixedVector.h"

#include <cmath>

namespace {

// The distance of a pick that can not be measured; beyond every real one.
constexpr float kFarDistance = 1000000.0f;

float Distance(const float* a, const float* b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

bool RayHitsVariationBoxes(const CGUIDVariation* variation, const float origin[3], const float direction[3],
                           float scale, const int64 position[3], float& distance, float maxDistance,
                           bool measureFromCamera)
{
    if (!variation)
        return false;
    // The position array comes in the order x, z, y, so index 1 goes to m_z and index 2 to m_y.
    CFixedVector3 fixedPosition;
    fixedPosition.m_x = position[0];
    fixedPosition.m_z = position[1];
    fixedPosition.m_y = position[2];
    float objectPosition[3];
    fixedPosition.ToFloat(objectPosition);
    float best = kFarDistance;
    bool result = false;
    // The picking rays of the object manager carry no turn of the object.
    static const float kNoTurn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float farPoint[3] = {origin[0] + direction[0], origin[1] + direction[1], origin[2] + direction[2]};
    for (const CVariationBox& box : variation->GetIntersectBoxes()) {
        float hit[3];
        float along = 0.0f;
        if (!CALImplementation::IntersectRayWithBox(origin, farPoint, objectPosition, kNoTurn, scale, box.m_Min,
                                                    box.m_Max, along, hit))
            continue;
        // Without a camera this value stays, and as best starts from the same number the strict
        // test below rejects the box.
        float measured = kFarDistance;
        if (!measureFromCamera) {
            measured = Distance(hit, origin);
        } else if (const CALCameraHandle* camera = CALImplementation::GetCameraHandle(CGOPManager::GetInstanceGameInterface())) {
            float eye[3];
            camera->GetPosition(eye);
            measured = Distance(hit, eye);
        }
        // Both limits are exclusive: with maxDistance 50, a hit at exactly 50 does not count, and
        // of two equally near boxes the first stays.
        if (measured < maxDistance && measured < best) {
            best = measured;
            distance = measured;
            result = true;
        }
    }
    return result;
}

bool CGOPManager::RayHitsVariation(int32 guid, int32 variation, const float origin[3], const float direction[3],
                                   float scale, const int64 position[3], float& distance, float maxDistance,
                                   bool measureFromCamera)
{
    return RayHitsVariationBoxes(GetGUIDVariation(guid, variation), origin, direction, scale, position, distance,
                                 maxDistance, measureFromCamera);
}
