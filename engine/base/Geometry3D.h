#pragma once
// Float geometry shared by rendering, picking and camera work. The simulation
// never uses these: it computes in 20.12 fixed point so that every participant
// agrees bit for bit. Everything here follows the conventions of the
// D3DX-style maths in platform/D3DXMath.h (row vectors, v' = v x M,
// translation in the fourth row, left-handed); a plane's positive side
// (a x + b y + c z + d > 0) is "inside" for every culling test.
//
// Arguments keep the order the callers were written against, which is not
// always outputs first.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"

// An axis-aligned box as one record: minimum corner, then maximum corner.
struct CAxisBox {
    D3DXVECTOR3 m_Min;
    D3DXVECTOR3 m_Max;
};

// Results of the box-against-planes tests.
constexpr int32 kBoxInside = 0;
constexpr int32 kBoxOutside = 1;
constexpr int32 kBoxCrossing = 2;

// Number of planes in a plane set (a frustum).
constexpr int32 kPlaneSetCount = 6;

// Shared, never-changing matrices of zeros and the identity.
const D3DXMATRIX* GetZeroMatrix();
const D3DXMATRIX* GetIdentityMatrix();

// The inverse of m, or the identity when m is singular; returns out.
D3DXMATRIX* MatrixInverseOrIdentity(D3DXMATRIX* out, const D3DXMATRIX* m);
D3DXMATRIX* TransposeMatrix(D3DXMATRIX* out, const D3DXMATRIX* m);
// Left-handed projection; fieldOfView is vertical, in radians.
D3DXMATRIX* BuildPerspectiveMatrix(D3DXMATRIX* out, float zNear, float zFar, float fieldOfView,
                                   float heightToWidth);
// Left-handed view matrix, followed by a turn about the view axis when roll is not 0.
D3DXMATRIX* BuildLookAtMatrix(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* target,
                              const D3DXVECTOR3* up, float roll);
// Mirror at the plane (normalised first).
D3DXMATRIX* BuildReflectionMatrix(D3DXMATRIX* out, const D3DXPLANE* plane);
inline D3DXMATRIX* MatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane) { return BuildReflectionMatrix(out, plane); }

// Heading about y, bank about x, attitude about z of a unit quaternion; any
// output may be null. Within the pole band (|xy + zw| > 0.449) bank is 0.
void QuaternionToEuler(const D3DXQUATERNION* q, float* heading, float* bank, float* attitude);
// Component-wise blend along the shorter arc, not normalised.
D3DXQUATERNION* LerpQuaternion(D3DXQUATERNION* out, float t, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2);
// The rotation that turns the direction `from` onto `to`. For opposite
// directions: a half turn about an axis perpendicular to `from`.
D3DXQUATERNION* BuildMatrixFromDirections(D3DXQUATERNION* out, const D3DXVECTOR3* from, const D3DXVECTOR3* to);

// Cubic Bezier curves in polynomial form.
D3DXVECTOR3* EvaluateBezier3(D3DXVECTOR3* out, const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                             const D3DXVECTOR3* p3, float t);
D3DXVECTOR2* EvaluateBezier2(D3DXVECTOR2* out, const D3DXVECTOR2* p0, const D3DXVECTOR2* p1, const D3DXVECTOR2* p2,
                             const D3DXVECTOR2* p3, float t);

// Corner i takes the maximum x when bit 0 of i is set, y for bit 1, z for bit 2.
void GetBoxCorners(D3DXVECTOR3* corners8, const D3DXVECTOR3* maximum, const D3DXVECTOR3* minimum);
void GetBoundsOfPoints(D3DXVECTOR3* maximum, D3DXVECTOR3* minimum, const D3DXVECTOR3* points8);
// The smallest box holding a and b.
void MergeBoxes(const CAxisBox* a, CAxisBox* out, const CAxisBox* b);
// Half-extents of a box after the rotation and scale of m: out_i = sum_j |m[j][i]| e_j.
void GetRotatedExtents(D3DXVECTOR3* out, const D3DXMATRIX* m, const D3DXVECTOR3* halfExtents);
// Replaces the box by the axis-aligned box of the box transformed by m.
void TransformBox(const D3DXMATRIX* m, D3DXVECTOR3* maximum, D3DXVECTOR3* minimum);
// Replaces the box by the bounds of its corners rotated by q.
void RotateBox(const D3DXQUATERNION* q, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum);

// The ray from origin through second meets the plane; false unless the ray
// runs against the normal. The parameter is not limited to the front.
bool IntersectRayPlane(const D3DXVECTOR3* origin, const D3DXVECTOR3* second, const D3DXVECTOR3* planePoint,
                       const D3DXVECTOR3* planeNormal, D3DXVECTOR3* point);
// The line point + t direction meets the plane; false (outputs untouched) when parallel.
bool IntersectLinePlane(const D3DXVECTOR3* planeNormal, D3DXVECTOR3* point, const D3DXVECTOR3* planePoint,
                        const D3DXVECTOR3* linePoint, const D3DXVECTOR3* lineDirection, float* t);
// Both faces hit; the hit point is a + u (c - a) + v (b - a); t may be negative.
bool IntersectRayTriangle(const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c,
                          const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, float* t, float* u, float* v);
// For a point in the quad's plane: the angles it sees between consecutive corners add up to 2 pi.
bool IsPointInQuad(const D3DXVECTOR3* point, const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c,
                   const D3DXVECTOR3* d);
// The foot of the point on the segment a-b; false when it lies beyond an end.
// The distance output may be null.
bool ClosestPointOnSegment(const D3DXVECTOR3* b, const D3DXVECTOR3* a, D3DXVECTOR3* closest,
                           const D3DXVECTOR3* point, float* distance);
float DistancePointSegment2D(const D3DXVECTOR2* point, const D3DXVECTOR2* a, const D3DXVECTOR2* b);
// Segment a1-a2 against segment b1-b2; t runs along b. False for parallel
// lines, or when t is outside 0..1 or the point outside a's bounds (+1e-6).
bool IntersectSegments2D(const D3DXVECTOR2* a1, const D3DXVECTOR2* a2, const D3DXVECTOR2* b2, D3DXVECTOR2* point,
                         const D3DXVECTOR2* b1, float* t);
// Slab test against an oriented box given by its eight corners; outputs may be null.
bool IntersectRayBoxCorners(const D3DXVECTOR3* corners8, const D3DXVECTOR3* direction, const D3DXVECTOR3* origin,
                            float* t, D3DXVECTOR3* point);
bool IntersectRayBox(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* minimum,
                     const D3DXVECTOR3* maximum, float* t, D3DXVECTOR3* point);
// The segment point -/+ 100000 direction against the box (separating axes).
bool IntersectLineBox(const D3DXVECTOR3* minimum, const D3DXVECTOR3* maximum, const D3DXVECTOR3* direction,
                      const D3DXVECTOR3* point);
// Clips start -> end by the six planes; true when a part remains, with its
// parameter range. Outputs may be null.
bool ClipSegmentToPlanes(const D3DXVECTOR3* end, const D3DXVECTOR3* start, float* tMax, const D3DXPLANE* planes6,
                         float* tMin);
// kBoxInside, kBoxOutside or kBoxCrossing against the six planes.
int32 TestBoxAgainstPlanes(const D3DXPLANE* planes6, const D3DXVECTOR3* maximum, const D3DXVECTOR3* minimum);
// The same for the planes whose bit (plane i, bit i) is set in planeMask;
// crossedMask receives the bits of the planes the box crosses, so that boxes
// inside it test only those. Bits beyond the six planes are ignored.
int32 TestBoxAgainstPlaneMask(uint32* crossedMask, uint32 planeMask, const D3DXVECTOR3* minimum,
                              const D3DXVECTOR3* maximum, const D3DXPLANE* planes6);
