/*
 * Floating-point geometry on D3DX types: matrices, quaternions, curves, boxes, and intersection
 * and plane tests. The functions keep no changing state; results leave through out pointers, and
 * the only shared data are two constant matrices. Vectors are rows multiplied from the left, so
 * translation sits in the fourth matrix row. Box code shares the corner numbering set in
 * GetBoxCorners, which IntersectRayBoxCorners depends on. Argument order varies between functions,
 * maximum before minimum in some and after it in others, and the equal pointer types let a swapped
 * call compile.
 */
#include "engine/base/Geometry3D.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kHalfPi = 1.5707963267948966f;
// Multiple of the direction vector that stands in for an endless line in IntersectLineBox; with a
// unit direction the line reaches 100000 units each way.
constexpr float kLineBoxReach = 100000.0f;
constexpr float kParallelEpsilon = 0.000001f;
// Compared with the undivided determinant, which grows with both triangle edges and with the
// length of the ray direction, so the cut-off is not a pure angle.
constexpr float kTriangleEpsilon = 0.0001f;
constexpr float kSegmentBoundsSlack = 0.000001f;

float Component(const D3DXVECTOR3& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// Gives loops over the axes write access to the named members. An index other than 0 or 1 selects
// z.
float& Component(D3DXVECTOR3& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 out;
    D3DXVec3Cross(&out, &a, &b);
    return out;
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return D3DXVec3Dot(&a, &b);
}

// The normal has unit length only if the plane was normalised. The plane tests below work either
// way, because they use only the sign of a comparison or a ratio in which the scale cancels.
D3DXVECTOR3 PlaneNormal(const D3DXPLANE& p)
{
    return D3DXVECTOR3(p.a, p.b, p.c);
}

} // namespace

const D3DXMATRIX* GetZeroMatrix()
{
    // Static storage is zeroed before construction and the D3DX default constructor sets no
    // element, so the matrix is zero. An automatic variable written the same way would hold
    // indeterminate values.
    static const D3DXMATRIX s_Zero;
    return &s_Zero;
}

const D3DXMATRIX* GetIdentityMatrix()
{
    static const D3DXMATRIX s_Identity = [] {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        return m;
    }();
    return &s_Identity;
}

D3DXMATRIX* MatrixInverseOrIdentity(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // D3DXMatrixInverse returns null for a matrix without an inverse; the identity then gives the
    // caller a usable result, but with no sign that the inversion failed.
    if (D3DXMatrixInverse(out, nullptr, m) == nullptr) {
        *out = *GetIdentityMatrix();
    }
    return out;
}

D3DXMATRIX* TransposeMatrix(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    return D3DXMatrixTranspose(out, m);
}

D3DXMATRIX* BuildPerspectiveMatrix(D3DXMATRIX* out, float zNear, float zFar, float fieldOfView, float heightToWidth)
{
    *out = *GetZeroMatrix();
    // Maps view depth zNear to 0 and zFar to 1 after the divide by w, which _34 sets to the view
    // z. The two distances must differ, or q divides by zero.
    const float q = zFar / (zFar - zNear);
    out->_33 = q;
    out->_43 = -q * zNear;
    out->_34 = 1.0f;
    // Cotangent of half the vertical angle. A field of view of 90 degrees gives c = 1, and a
    // heightToWidth of 0.75 then makes _11 0.75, so the wider screen shows more to the sides.
    const float c = std::cos(fieldOfView / 2.0f) / std::sin(fieldOfView / 2.0f);
    out->_22 = c;
    out->_11 = c * heightToWidth;
    return out;
}

D3DXMATRIX* BuildLookAtMatrix(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* target,
                              const D3DXVECTOR3* up, float roll)
{
    // The camera axes become the columns of the rotation part, and the fourth row moves the eye to
    // the origin. up need not be perpendicular to the view direction, since y is rebuilt from z
    // and x, but it must not be parallel to it, or the cross product for x vanishes.
    const D3DXVECTOR3 z = Normalised(*target - *eye);
    const D3DXVECTOR3 x = Normalised(Cross(*up, z));
    const D3DXVECTOR3 y = Normalised(Cross(z, x));
    *out = D3DXMATRIX(x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f, -Dot(x, *eye), -Dot(y, *eye),
                      -Dot(z, *eye), 1.0f);
    // The roll is multiplied on after the view transform, so it turns the picture about the
    // viewing axis and not about a world axis.
    if (roll != 0.0f) {
        D3DXMATRIX rotation;
        D3DXMatrixRotationZ(&rotation, roll);
        D3DXMatrixMultiply(out, out, &rotation);
    }
    return out;
}

D3DXMATRIX* BuildReflectionMatrix(D3DXMATRIX* out, const D3DXPLANE* plane)
{
    D3DXPLANE p;
    // The matrix maps v to v - 2 (n.v + d) n, which mirrors only if n has unit length, hence the
    // normalisation. For the plane (0, 1, 0, -5) a point at y = 3 becomes -3 + 10 = 7.
    D3DXPlaneNormalize(&p, plane);
    *out = D3DXMATRIX(1.0f - 2.0f * p.a * p.a, -2.0f * p.a * p.b, -2.0f * p.a * p.c, 0.0f,  //
                      -2.0f * p.a * p.b, 1.0f - 2.0f * p.b * p.b, -2.0f * p.b * p.c, 0.0f,  //
                      -2.0f * p.a * p.c, -2.0f * p.b * p.c, 1.0f - 2.0f * p.c * p.c, 0.0f,  //
                      -2.0f * p.a * p.d, -2.0f * p.b * p.d, -2.0f * p.c * p.d, 1.0f);
    return out;
}

void QuaternionToEuler(const D3DXQUATERNION* q, float* heading, float* bank, float* attitude)
{
    const float x = q->x;
    const float y = q->y;
    const float z = q->z;
    const float w = q->w;
    // For a unit quaternion this is half the sine of the attitude; the formulas below assume unit
    // length as well.
    const float test = x * y + z * w;
    float h;
    float b;
    float a;
    // The pole band is wider than the textbook 0.499: the callers want a
    // steady heading well before the singularity.
    if (test > 0.449f) {
        // 2 * 0.449 = 0.898 is the sine of about 64 degrees, so from there on the attitude is
        // reported as a full 90 degrees and all turning goes into the heading. Doubling atan2 lets
        // the heading reach 2 pi in size here, against pi in the regular branch.
        h = 2.0f * std::atan2(x, w);
        a = kHalfPi;
        b = 0.0f;
    } else if (test < -0.449f) {
        h = -2.0f * std::atan2(x, w);
        a = -kHalfPi;
        b = 0.0f;
    } else {
        h = std::atan2(2.0f * (y * w - x * z), 1.0f - 2.0f * y * y - 2.0f * z * z);
        a = std::asin(2.0f * test);
        b = std::atan2(2.0f * (x * w - y * z), 1.0f - 2.0f * x * x - 2.0f * z * z);
    }
    if (heading != nullptr) {
        *heading = h;
    }
    if (bank != nullptr) {
        *bank = b;
    }
    if (attitude != nullptr) {
        *attitude = a;
    }
}

D3DXQUATERNION* LerpQuaternion(D3DXQUATERNION* out, float t, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2)
{
    D3DXQUATERNION second = *q2;
    // q and -q are the same rotation. Flipping the second when the dot product is negative makes
    // the blend take the shorter way round.
    if (D3DXQuaternionDot(q1, q2) < 0.0f) {
        second = second * -1.0f;
    }
    *out = *q1 * (1.0f - t) + second * t;
    // The blend is not renormalised. Between unit quaternions with a dot product of 0, t = 0.5
    // gives a length of about 0.71, so a caller that needs a unit quaternion has to normalise it.
    return out;
}

D3DXQUATERNION* BuildMatrixFromDirections(D3DXQUATERNION* out, const D3DXVECTOR3* from, const D3DXVECTOR3* to)
{
    const D3DXVECTOR3 a = Normalised(*from);
    const D3DXVECTOR3 b = Normalised(*to);
    const D3DXVECTOR3 sum = a + b;
    // The second condition keeps two zero inputs out of this branch: their sum is zero too, but
    // they have no direction to reverse.
    if (D3DXVec3LengthSq(&sum) == 0.0f && D3DXVec3LengthSq(&a) != 0.0f) {
        // Opposite directions: the half vector vanishes, so turn half way
        // round about an axis perpendicular to a (the one nearest to x, else y).
        D3DXVECTOR3 axis = Cross(a, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        // a lies along x, so its cross product with x has almost no length and could not be
        // normalised reliably; y is then far from parallel to a.
        if (D3DXVec3LengthSq(&axis) < 0.000001f) {
            axis = Cross(a, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        }
        // A w of 0 is the cosine of 90 degrees, half of the 180 degree turn, and the vector part
        // must then have unit length.
        axis = Normalised(axis);
        *out = D3DXQUATERNION(axis.x, axis.y, axis.z, 0.0f);
        return out;
    }
    // h lies half way between the directions, so the cross and dot products with a are the sine
    // and cosine of half the angle, just what a quaternion stores. From x to y, h is at 45 degrees
    // and the result is (0, 0, 0.707, 0.707), a 90 degree turn about z.
    const D3DXVECTOR3 h = Normalised(sum);
    const D3DXVECTOR3 v = Cross(a, h);
    *out = D3DXQUATERNION(v.x, v.y, v.z, Dot(a, h));
    return out;
}

D3DXVECTOR3* EvaluateBezier3(D3DXVECTOR3* out, const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                             const D3DXVECTOR3* p3, float t)
{
    // Converts the control points to polynomial coefficients. At t = 0 only p0 remains; at t = 1
    // the terms c and b cancel and leave p3. t is not clamped, so values outside 0 to 1 continue
    // the curve past its ends.
    const D3DXVECTOR3 c = (*p1 - *p0) * 3.0f;
    const D3DXVECTOR3 b = (*p2 - *p1) * 3.0f - c;
    const D3DXVECTOR3 a = *p3 - *p0 - c - b;
    *out = a * (t * t * t) + b * (t * t) + c * t + *p0;
    return out;
}

D3DXVECTOR2* EvaluateBezier2(D3DXVECTOR2* out, const D3DXVECTOR2* p0, const D3DXVECTOR2* p1, const D3DXVECTOR2* p2,
                             const D3DXVECTOR2* p3, float t)
{
    const D3DXVECTOR2 c = (*p1 - *p0) * 3.0f;
    const D3DXVECTOR2 b = (*p2 - *p1) * 3.0f - c;
    const D3DXVECTOR2 a = *p3 - *p0 - c - b;
    *out = a * (t * t * t) + b * (t * t) + c * t + *p0;
    return out;
}

void GetBoxCorners(D3DXVECTOR3* corners8, const D3DXVECTOR3* maximum, const D3DXVECTOR3* minimum)
{
    for (int i = 0; i < 8; ++i) {
        // Bit 0 of the index selects the maximum in x, bit 1 in y and bit 2 in z: corner 5 is (max
        // x, min y, max z), corner 0 the minimum and corner 7 the maximum.
        corners8[i] = D3DXVECTOR3((i & 1) != 0 ? maximum->x : minimum->x, (i & 2) != 0 ? maximum->y : minimum->y,
                                  (i & 4) != 0 ? maximum->z : minimum->z);
    }
}

void GetBoundsOfPoints(D3DXVECTOR3* maximum, D3DXVECTOR3* minimum, const D3DXVECTOR3* points8)
{
    // Starting from the first point avoids artificial start values. The results are collected in
    // locals, so the outputs may point into the array itself.
    D3DXVECTOR3 high = points8[0];
    D3DXVECTOR3 low = points8[0];
    for (int i = 1; i < 8; ++i) {
        D3DXVec3Maximize(&high, &high, &points8[i]);
        D3DXVec3Minimize(&low, &low, &points8[i]);
    }
    *maximum = high;
    *minimum = low;
}

void MergeBoxes(const CAxisBox* a, CAxisBox* out, const CAxisBox* b)
{
    // Built in a local so that out may be the same box as a or b.
    CAxisBox merged;
    D3DXVec3Minimize(&merged.m_Min, &a->m_Min, &b->m_Min);
    D3DXVec3Maximize(&merged.m_Max, &a->m_Max, &b->m_Max);
    *out = merged;
}

void GetRotatedExtents(D3DXVECTOR3* out, const D3DXMATRIX* m, const D3DXVECTOR3* halfExtents)
{
    const D3DXVECTOR3 e = *halfExtents;
    D3DXVECTOR3 r;
    for (int i = 0; i < 3; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < 3; ++j) {
            // Taking absolute values adds the largest contribution of each input axis, which gives
            // the half size of the enclosing box without visiting corners. Half extents of (1, 1,
            // 1) turned 45 degrees about z give 1.414 in x and y. The translation row is left out,
            // as a size has no position.
            sum += std::fabs(m->m[j][i]) * Component(e, j);
        }
        Component(r, i) = sum;
    }
    *out = r;
}

void TransformBox(const D3DXMATRIX* m, D3DXVECTOR3* maximum, D3DXVECTOR3* minimum)
{
    const D3DXVECTOR3 inMin = *minimum;
    const D3DXVECTOR3 inMax = *maximum;
    D3DXVECTOR3 outMin;
    D3DXVECTOR3 outMax;
    for (int i = 0; i < 3; ++i) {
        // Each output axis starts at the translation and adds the smaller product to the low end
        // and the larger to the high end. With a factor of -2 an input range of 1 to 3 adds -6 to
        // low and -2 to high, so mirroring keeps the ends in order. The fourth column is not read,
        // so the matrix must be affine.
        float low = m->m[3][i];
        float high = m->m[3][i];
        for (int j = 0; j < 3; ++j) {
            const float a = m->m[j][i] * Component(inMin, j);
            const float b = m->m[j][i] * Component(inMax, j);
            low += std::min(a, b);
            high += std::max(a, b);
        }
        Component(outMin, i) = low;
        Component(outMax, i) = high;
    }
    *minimum = outMin;
    *maximum = outMax;
}

// Turns the box about the origin, not about its own centre, and replaces it with the axis-aligned
// bounds of the result. Repeated calls can therefore grow it: a half size of 1 turned 45 degrees
// twice about one axis becomes 1.414 and then 2. Turn the original box by the combined rotation
// instead of accumulating.
void RotateBox(const D3DXQUATERNION* q, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum)
{
    D3DXVECTOR3 corners[8];
    GetBoxCorners(corners, maximum, minimum);
    D3DXQUATERNION inverse;
    D3DXQuaternionInverse(&inverse, q);
    for (D3DXVECTOR3& corner : corners) {
        // q v q^-1 as Hamilton products; Multiply(x, y) is the product y x.
        const D3DXQUATERNION v(corner.x, corner.y, corner.z, 0.0f);
        D3DXQUATERNION r;
        D3DXQuaternionMultiply(&r, &inverse, &v);
        D3DXQuaternionMultiply(&r, &r, q);
        corner = D3DXVECTOR3(r.x, r.y, r.z);
    }
    GetBoundsOfPoints(maximum, minimum, corners);
}

bool IntersectRayPlane(const D3DXVECTOR3* origin, const D3DXVECTOR3* second, const D3DXVECTOR3* planePoint,
                       const D3DXVECTOR3* planeNormal, D3DXVECTOR3* point)
{
    const D3DXVECTOR3 direction = *second - *origin;
    // s is positive only when the ray runs against the normal, so planes met from behind or in
    // parallel are rejected and point is left untouched.
    const float s = -Dot(*planeNormal, direction);
    if (s <= 0.0f) {
        return false;
    }
    // t counts multiples of second - origin and is not limited. From height 10 through height 8 to
    // a floor at 0 it is 10 / 2 = 5. An origin already behind the plane gives a negative t and
    // still returns true.
    const float t = -Dot(*planeNormal, *planePoint - *origin) / s;
    *point = *origin + direction * t;
    return true;
}

bool IntersectLinePlane(const D3DXVECTOR3* planeNormal, D3DXVECTOR3* point, const D3DXVECTOR3* planePoint,
                        const D3DXVECTOR3* linePoint, const D3DXVECTOR3* lineDirection, float* t)
{
    // Unlike IntersectRayPlane this accepts both directions through the plane; only an exactly
    // parallel line fails, even if it lies in the plane.
    const float denominator = Dot(*planeNormal, *lineDirection);
    if (denominator == 0.0f) {
        return false;
    }
    const float s = Dot(*planeNormal, *planePoint - *linePoint) / denominator;
    *point = *linePoint + *lineDirection * s;
    *t = s;
    return true;
}

bool IntersectRayTriangle(const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c,
                          const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, float* t, float* u, float* v)
{
    const D3DXVECTOR3 edgeB = *b - *a;
    const D3DXVECTOR3 edgeC = *c - *a;
    // Solves origin + t * direction = a + u * (c - a) + v * (b - a), so u is the weight of c and v
    // the weight of b.
    const D3DXVECTOR3 p = Cross(*direction, edgeB);
    float determinant = Dot(edgeC, p);
    D3DXVECTOR3 toOrigin = *origin - *a;
    // Negating both the determinant and the offset flips every numerator along with the
    // denominator, so triangles are hit from either side and the range tests below need only one
    // sign.
    if (determinant < 0.0f) {
        toOrigin = *a - *origin;
        determinant = -determinant;
    }
    if (determinant < kTriangleEpsilon) {
        return false;
    }
    const float uu = Dot(toOrigin, p);
    if (uu < 0.0f || uu > determinant) {
        return false;
    }
    const D3DXVECTOR3 q = Cross(toOrigin, edgeC);
    const float vv = Dot(*direction, q);
    if (vv < 0.0f || uu + vv > determinant) {
        return false;
    }
    // The division waits until the hit is certain, as the tests above compare against the
    // undivided determinant. t is not checked for its sign, so a triangle behind the origin is
    // reported with a negative t.
    const float inverse = 1.0f / determinant;
    *t = Dot(edgeB, q) * inverse;
    *u = uu * inverse;
    *v = vv * inverse;
    return true;
}

bool IsPointInQuad(const D3DXVECTOR3* point, const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c,
                   const D3DXVECTOR3* d)
{
    const D3DXVECTOR3* corners[4] = {a, b, c, d};
    D3DXVECTOR3 toPoint[4];
    for (int i = 0; i < 4; ++i) {
        // A point on a corner has no direction to that corner, so it is accepted before the
        // normalisation.
        if (*point == *corners[i]) {
            return true;
        }
        toPoint[i] = Normalised(*point - *corners[i]);
    }
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos
        // returns NaN.
        const float cosine = std::clamp(Dot(toPoint[i], toPoint[(i + 1) % 4]), -1.0f, 1.0f);
        sum += std::acos(cosine);
    }
    // Seen from inside, the corners, given in order round the quad, span a full turn; from outside
    // or off the plane the sum is smaller. The centre of a square gives 4 * 1.5708 = 6.2832, which
    // is 0.0032 from 6.28 and within the tolerance.
    return std::fabs(sum - 6.28f) <= 0.005f;
}

bool ClosestPointOnSegment(const D3DXVECTOR3* b, const D3DXVECTOR3* a, D3DXVECTOR3* closest,
                           const D3DXVECTOR3* point, float* distance)
{
    const D3DXVECTOR3 segment = *b - *a;
    const float lengthSq = D3DXVec3LengthSq(&segment);
    // A segment of no length has a as its only point (0 / 0 would pass every test).
    const float t = lengthSq == 0.0f ? 0.0f : Dot(*point - *a, segment) / lengthSq;
    // A foot beyond either end is a failure here, not clamped as in DistancePointSegment2D: on a
    // segment from 0 to 10, a point at 12 gives t = 1.2 and leaves the outputs untouched.
    if (t < 0.0f || t > 1.0f) {
        return false;
    }
    *closest = *a + segment * t;
    if (distance != nullptr) {
        // point is read again after closest was written, so the two must not share storage when
        // the distance is wanted.
        const D3DXVECTOR3 offset = *point - *closest;
        *distance = D3DXVec3Length(&offset);
    }
    return true;
}

float DistancePointSegment2D(const D3DXVECTOR2* point, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    const D3DXVECTOR2 segment = *b - *a;
    const float lengthSq = D3DXVec2LengthSq(&segment);
    const D3DXVECTOR2 toPoint = *point - *a;
    float t = lengthSq == 0.0f ? 0.0f : D3DXVec2Dot(&toPoint, &segment) / lengthSq;
    // Clamping makes an end point the nearest one when the foot lies outside: on a segment from 0
    // to 10, a point at 12 on the same line has distance 2.
    t = std::clamp(t, 0.0f, 1.0f);
    const D3DXVECTOR2 offset = *point - (*a + segment * t);
    return D3DXVec2Length(&offset);
}

bool IntersectSegments2D(const D3DXVECTOR2* a1, const D3DXVECTOR2* a2, const D3DXVECTOR2* b2, D3DXVECTOR2* point,
                         const D3DXVECTOR2* b1, float* t)
{
    // Cross product of the two directions; 0 means parallel, so overlapping segments on one line
    // also count as no intersection.
    const float denominator = (b2->x - b1->x) * (a1->y - a2->y) - (b2->y - b1->y) * (a1->x - a2->x);
    if (denominator == 0.0f) {
        return false;
    }
    const float s = ((b1->y - a2->y) * (a1->x - a2->x) - (b1->x - a2->x) * (a1->y - a2->y)) / denominator;
    *point = *b1 + (*b2 - *b1) * s;
    *t = s;
    // point and t are already written, so after a false result they may hold the crossing of the
    // extended lines. t runs along b, from b1 to b2.
    if (s < 0.0f || s > 1.0f) {
        return false;
    }
    // A horizontal or vertical segment has bounds of no width in one axis, where the slightest
    // rounding of the computed point would reject a true crossing without the slack.
    const float minX = std::min(a1->x, a2->x) - kSegmentBoundsSlack;
    const float maxX = std::max(a1->x, a2->x) + kSegmentBoundsSlack;
    const float minY = std::min(a1->y, a2->y) - kSegmentBoundsSlack;
    const float maxY = std::max(a1->y, a2->y) + kSegmentBoundsSlack;
    return point->x >= minX && point->x <= maxX && point->y >= minY && point->y <= maxY;
}

bool IntersectRayBoxCorners(const D3DXVECTOR3* corners8, const D3DXVECTOR3* direction, const D3DXVECTOR3* origin,
                            float* t, D3DXVECTOR3* point)
{
    const D3DXVECTOR3 centre = (corners8[0] + corners8[7]) * 0.5f;
    // Edges along z, x and y in the numbering of GetBoxCorners. Taking them from the corners lets
    // the box be rotated; their signs do not matter, because the two distances are sorted below.
    const D3DXVECTOR3 axes[3] = {corners8[0] - corners8[4], corners8[7] - corners8[6], corners8[7] - corners8[5]};
    const D3DXVECTOR3 toCentre = centre - *origin;
    float tMin = -3.4028235e38f;
    float tMax = 3.4028235e38f;
    for (const D3DXVECTOR3& axis : axes) {
        const float half = D3DXVec3Length(&axis) * 0.5f;
        const D3DXVECTOR3 unit = Normalised(axis);
        const float e = Dot(unit, toCentre);
        const float f = Dot(unit, *direction);
        if (std::fabs(f) > kParallelEpsilon) {
            // Distances at which the ray meets the two faces across this axis. With the centre 5
            // ahead, a half size of 1 and f = 1, they are 6 and 4, sorted to 4 and 6. The box is
            // hit where the ranges of all three axes overlap.
            float t1 = (e + half) / f;
            float t2 = (e - half) / f;
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            tMin = std::max(tMin, t1);
            tMax = std::min(tMax, t2);
            if (tMax < tMin || tMax < 0.0f) {
                return false;
            }
        } else if (std::fabs(e) > half) {
            return false;
        }
    }
    // With the origin inside the box the entry lies behind it, so the exit distance is returned.
    // Distances are in multiples of the length of direction.
    const float distance = tMin > 0.0f ? tMin : tMax;
    if (t != nullptr) {
        *t = distance;
    }
    if (point != nullptr) {
        *point = *origin + *direction * distance;
    }
    return true;
}

bool IntersectRayBox(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* minimum,
                     const D3DXVECTOR3* maximum, float* t, D3DXVECTOR3* point)
{
    D3DXVECTOR3 corners[8];
    GetBoxCorners(corners, maximum, minimum);
    return IntersectRayBoxCorners(corners, direction, origin, t, point);
}

bool IntersectLineBox(const D3DXVECTOR3* minimum, const D3DXVECTOR3* maximum, const D3DXVECTOR3* direction,
                      const D3DXVECTOR3* point)
{
    const D3DXVECTOR3 centre = (*minimum + *maximum) * 0.5f;
    const D3DXVECTOR3 half = (*maximum - *minimum) * 0.5f;
    // Half of a segment centred on point, so boxes on either side of point count as hits; this is
    // a line, not a ray. The segment and the box miss each other only if some axis separates them:
    // first the three box axes, then the cross products of the line with each of them. Touching
    // counts as a hit.
    const D3DXVECTOR3 reach = *direction * kLineBoxReach;
    const D3DXVECTOR3 d = *point - centre;
    const D3DXVECTOR3 w(std::fabs(reach.x), std::fabs(reach.y), std::fabs(reach.z));
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(Component(d, i)) > Component(half, i) + Component(w, i)) {
            return false;
        }
    }
    if (std::fabs(d.y * reach.z - d.z * reach.y) > half.y * w.z + half.z * w.y) {
        return false;
    }
    if (std::fabs(d.z * reach.x - d.x * reach.z) > half.x * w.z + half.z * w.x) {
        return false;
    }
    if (std::fabs(d.x * reach.y - d.y * reach.x) > half.x * w.y + half.y * w.x) {
        return false;
    }
    return true;
}

bool ClipSegmentToPlanes(const D3DXVECTOR3* end, const D3DXVECTOR3* start, float* tMax, const D3DXPLANE* planes6,
                         float* tMin)
{
    const D3DXVECTOR3 direction = *end - *start;
    float low = 0.0f;
    float high = 1.0f;
    for (int i = 0; i < kPlaneSetCount; ++i) {
        const D3DXPLANE& plane = planes6[i];
        const float distance = D3DXPlaneDotCoord(&plane, start);
        const float speed = Dot(PlaneNormal(plane), direction);
        // Parallel to the plane, the segment is wholly on one side. A segment of no length comes
        // here for every plane and becomes a plain point test.
        if (speed == 0.0f) {
            if (distance < 0.0f) {
                return false;
            }
            continue;
        }
        // Planes face inward, so a positive speed means entering and raises the lower end. A start
        // at distance -2 with speed 8 enters at t = 0.25.
        const float t = -distance / speed;
        if (speed > 0.0f) {
            low = std::max(low, t);
        } else {
            high = std::min(high, t);
        }
    }
    if (tMin != nullptr) {
        *tMin = low;
    }
    if (tMax != nullptr) {
        *tMax = high;
    }
    // An empty range means the segment misses the volume; tMin and tMax are written even then, but
    // not after the early return for a parallel plane.
    return low <= high;
}

namespace {

// Outside (the farthest corner along the normal behind the plane), crossing
// (only the nearest corner behind it) or inside.
int32 TestBoxAgainstPlane(const D3DXPLANE& plane, const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum)
{
    // Signs of the normal pick the two deciding corners, so the other six need no test. For the
    // plane x >= 5, stored as (1, 0, 0, -5), a box from 2 to 4 in x is outside, 4 to 7 crosses and
    // 6 to 8 is inside.
    const D3DXVECTOR3 far(plane.a >= 0.0f ? maximum.x : minimum.x, plane.b >= 0.0f ? maximum.y : minimum.y,
                          plane.c >= 0.0f ? maximum.z : minimum.z);
    const D3DXVECTOR3 near(plane.a >= 0.0f ? minimum.x : maximum.x, plane.b >= 0.0f ? minimum.y : maximum.y,
                           plane.c >= 0.0f ? minimum.z : maximum.z);
    const D3DXVECTOR3 normal = PlaneNormal(plane);
    if (-plane.d > Dot(normal, far)) {
        return kBoxOutside;
    }
    if (-plane.d > Dot(normal, near)) {
        return kBoxCrossing;
    }
    return kBoxInside;
}

} // namespace

int32 TestBoxAgainstPlanes(const D3DXPLANE* planes6, const D3DXVECTOR3* maximum, const D3DXVECTOR3* minimum)
{
    int32 result = kBoxInside;
    for (int i = 0; i < kPlaneSetCount; ++i) {
        const int32 side = TestBoxAgainstPlane(planes6[i], *minimum, *maximum);
        if (side == kBoxOutside) {
            return kBoxOutside;
        }
        if (side == kBoxCrossing) {
            // The loop goes on after a crossing because a later plane may still exclude the box. A
            // box outside near an edge of the volume, yet behind no single plane, is also reported
            // as crossing.
            result = kBoxCrossing;
        }
    }
    return result;
}

int32 TestBoxAgainstPlaneMask(uint32* crossedMask, uint32 planeMask, const D3DXVECTOR3* minimum,
                              const D3DXVECTOR3* maximum, const D3DXPLANE* planes6)
{
    int32 result = kBoxInside;
    uint32 crossed = 0;
    uint32 bit = 1;
    // The loop ends after the highest set bit: a mask of 5 tests planes 0 and 2 and stops at bit
    // 8. A mask of 0 tests nothing and returns inside.
    for (int i = 0; i < kPlaneSetCount && bit <= planeMask; ++i, bit <<= 1) {
        if ((planeMask & bit) == 0) {
            continue;
        }
        const int32 side = TestBoxAgainstPlane(planes6[i], *minimum, *maximum);
        if (side == kBoxOutside) {
            result = kBoxOutside;
            break;
        }
        if (side == kBoxCrossing) {
            // A box contained in this one can be tested with the crossed mask alone, since it is
            // inside every tested plane that this box does not cross. After an outside result the
            // mask covers only the planes visited before the rejection.
            crossed |= bit;
            result = kBoxCrossing;
        }
    }
    if (crossedMask != nullptr) {
        *crossedMask = crossed;
    }
    return result;
}
