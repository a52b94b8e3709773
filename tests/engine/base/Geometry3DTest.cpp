/*
 * Checks floating-point 3D helpers built on the D3DX types: matrix builders, quaternion
 * conversions, curves, boxes, intersection tests and culling against planes. Small row lists are
 * run through the functions and compared within a tolerance, with the D3DX library itself as the
 * reference in a few places. Ray tests share one row type and one runner, which takes the function
 * under test as a callable and checks the hit, its parameter and its point together. Many
 * functions take pointers of the same type in an order of their own, so a swapped argument
 * compiles and only the expected values reveal it.
 */
#include "engine/base/Geometry3D.h"

#include "tests/platform/D3DXMathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace D3DXExpect;

namespace {

// Trigonometric round trips get 1e-4.
constexpr float kAngleTolerance = 1e-4f;
// Rounded to float, so sines and cosines of quarter turns are not exactly 0 or 1 and results need
// a tolerance.
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = kPi / 2.0f;

// Turns v through the matrix that the library builds from q, so the quaternion is judged by its
// effect and not by its components; q and -q would pass alike.
D3DXVECTOR3 Rotate(const D3DXVECTOR3& v, const D3DXQUATERNION& q)
{
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return Transform(v, m);
}

// The six planes of the box [0, size]^3, normals pointing inwards.
void CubePlanes(D3DXPLANE* planes, float size)
{
    // A point is on the inner side when a * x + b * y + c * z + d is 0 or more. Planes come in
    // pairs per axis, low side first, so bit 1 of a plane mask stands for x = size.
    planes[0] = D3DXPLANE(1, 0, 0, 0);
    // For size 10, x = 11 gives -11 + 10 = -1, which is outside.
    planes[1] = D3DXPLANE(-1, 0, 0, size);
    planes[2] = D3DXPLANE(0, 1, 0, 0);
    planes[3] = D3DXPLANE(0, -1, 0, size);
    planes[4] = D3DXPLANE(0, 0, 1, 0);
    planes[5] = D3DXPLANE(0, 0, -1, size);
}

// A ray and whether it hits, at which t along its direction.
struct SRayCase {
    D3DXVECTOR3 origin;
    D3DXVECTOR3 direction;
    bool hit;
    // Measured in multiples of the direction and not in world units, so doubling the direction
    // halves it. It is not read when hit is false.
    float t;
};

// Each ray hits or misses as its case says; a hit at the case's t, at the
// point origin + t direction. cast(origin, direction, t, point) answers the
// hit and gives its t and point.
template <size_t N, typename Cast>
void ExpectRayCases(const SRayCase (&cases)[N], Cast cast)
{
    for (const SRayCase& k : cases) {
        // No row with a hit expects this start value unless the function really computes it,
        // except the one behind the triangle, where the point check still decides.
        float t = -1.0f;
        D3DXVECTOR3 point;
        const bool hit = cast(k.origin, k.direction, t, point);
        EXPECT_EQ(hit, k.hit) << k.origin.x << "," << k.origin.y << "," << k.origin.z;
        // Both conditions are needed: after a wrong answer the outputs may hold nothing useful,
        // and comparing them would add misleading failures.
        if (hit && k.hit) {
            EXPECT_NEAR(t, k.t, kTolerance);
            // Rebuilding the point from t ties the two outputs together, so a right t with a wrong
            // point still fails.
            ExpectVec3Near(point, k.origin + k.direction * k.t);
        }
    }
}

} // namespace

TEST(Geometry3DMatrices, SharedZeroAndIdentity)
{
    // Compares pointers and not contents: repeated calls must return the same shared matrix, and
    // writing to it would affect its other users.
    EXPECT_EQ(GetZeroMatrix(), GetZeroMatrix());
    EXPECT_EQ(GetIdentityMatrix(), GetIdentityMatrix());
    EXPECT_EQ(*GetZeroMatrix(), D3DXMATRIX());
    EXPECT_TRUE(D3DXMatrixIsIdentity(GetIdentityMatrix()));
}

TEST(Geometry3DMatrices, InverseOrIdentity)
{
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 1.0f, -2.0f, 3.0f);
    D3DXMATRIX out;
    // The output pointer is returned, so the call can be nested in an expression, as with the D3DX
    // functions.
    EXPECT_EQ(MatrixInverseOrIdentity(&out, &t), &out);
    D3DXMATRIX expected;
    D3DXMatrixTranslation(&expected, -1.0f, 2.0f, -3.0f);
    ExpectMatrixNear(out, expected);

    D3DXMATRIX singular;
    // A scale of 0 on x makes the determinant 0, so no inverse exists.
    D3DXMatrixScaling(&singular, 0.0f, 1.0f, 1.0f);
    MatrixInverseOrIdentity(&out, &singular);
    // The output still held the previous inverse, so this also shows that it is overwritten on
    // failure.
    EXPECT_EQ(out, *GetIdentityMatrix());
}

TEST(Geometry3DMatrices, Transpose)
{
    D3DXMATRIX t;
    // D3DX keeps the translation in the fourth row; transposing must move it to the fourth column
    // and leave zeros behind.
    D3DXMatrixTranslation(&t, 1.0f, 2.0f, 3.0f);
    D3DXMATRIX out;
    TransposeMatrix(&out, &t);
    EXPECT_EQ(out._14, 1.0f);
    EXPECT_EQ(out._24, 2.0f);
    EXPECT_EQ(out._34, 3.0f);
    EXPECT_EQ(out._41, 0.0f);
}

TEST(Geometry3DMatrices, PerspectiveIsTheLeftHandedFieldOfViewProjection)
{
    D3DXMATRIX out;
    // The arguments are near, far, field of view and height over width. With near 1 and far 11 the
    // depth scale is 11 / 10 = 1.1 and the offset is -1.1. Half of 90 degrees has a cotangent of
    // 1, which the aspect of 0.5 halves for x.
    BuildPerspectiveMatrix(&out, 1.0f, 11.0f, kHalfPi, 0.5f);
    const D3DXMATRIX expected(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0);
    ExpectMatrixNear(out, expected);
    D3DXMATRIX library;
    D3DXMatrixPerspectiveFovLH(&library, 0.8f, 16.0f / 9.0f, 0.5f, 1000.0f);
    // The library takes width over height, hence 16 / 9 there and 9 / 16 here. The order of the
    // arguments differs as well.
    BuildPerspectiveMatrix(&out, 0.5f, 1000.0f, 0.8f, 9.0f / 16.0f);
    ExpectMatrixNear(out, library, 1e-4f);
}

TEST(Geometry3DMatrices, LookAtStraightAheadIsTheIdentity)
{
    const D3DXVECTOR3 eye(0, 0, 0);
    const D3DXVECTOR3 target(0, 0, 1);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX out;
    // Looking from the origin along +z with y up is the left-handed default view, so without roll
    // nothing may change.
    BuildLookAtMatrix(&out, &eye, &target, &up, 0.0f);
    ExpectMatrixNear(out, *GetIdentityMatrix());
}

TEST(Geometry3DMatrices, LookAtMatchesTheLibraryAndRollsAboutTheViewAxis)
{
    const D3DXVECTOR3 eye(1, 8, -3);
    const D3DXVECTOR3 target(4, 0, 5);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX out;
    D3DXMATRIX library;
    BuildLookAtMatrix(&out, &eye, &target, &up, 0.0f);
    D3DXMatrixLookAtLH(&library, &eye, &target, &up);
    ExpectMatrixNear(out, library);
    // The eye itself must land on the origin of view space.
    ExpectVec3Near(Transform(eye, out), D3DXVECTOR3(0, 0, 0));

    const D3DXVECTOR3 origin(0, 0, 0);
    const D3DXVECTOR3 ahead(0, 0, 1);
    // A quarter turn of roll is applied after the view transform, about its z axis, so points
    // straight ahead stay where they are.
    BuildLookAtMatrix(&out, &origin, &ahead, &up, kHalfPi);
    // View x(roll): what was to the right ends up above.
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 0, 0), out), D3DXVECTOR3(0, 1, 0));
    ExpectVec3Near(Transform(D3DXVECTOR3(0, 0, 4), out), D3DXVECTOR3(0, 0, 4));
}

TEST(Geometry3DMatrices, ReflectionMirrorsAtTheNormalisedPlane)
{
    // The plane y = 2, not normalised.
    const D3DXPLANE plane(0, 2, 0, -4);
    D3DXMATRIX out;
    BuildReflectionMatrix(&out, &plane);
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 5, 3), out), D3DXVECTOR3(1, -1, 3));
    // A point on the plane must not move.
    ExpectVec3Near(Transform(D3DXVECTOR3(-7, 2, 9), out), D3DXVECTOR3(-7, 2, 9));

    // x + z = 0: (1, 0, 0) goes to (0, 0, -1).
    const D3DXPLANE diagonal(1, 0, 1, 0);
    BuildReflectionMatrix(&out, &diagonal);
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 0, 0), out), D3DXVECTOR3(0, 0, -1));
}

TEST(Geometry3DMatrices, MatrixReflectMirrorsAtThePlaneOfAWaterLevel)
{
    // y = 0.1 as (0, 1, 0, -0.1).
    const D3DXPLANE water(0, 1, 0, -0.1f);
    D3DXMATRIX out;
    EXPECT_EQ(MatrixReflect(&out, &water), &out);
    // The mirrored height is 2 * 0.1 - 2 = -1.8.
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 2, 3), out), D3DXVECTOR3(1, -1.8f, 3));
}

TEST(Geometry3DQuaternions, EulerAnglesOfSingleAxisTurns)
{
    // The heading is about y, the bank about x and the attitude about z; each row turns about one
    // axis, so the other two angles must stay 0.
    struct Case {
        D3DXVECTOR3 axis;
        float angle;
        float heading;
        float bank;
        float attitude;
    };
    const Case cases[] = {
        {{0, 1, 0}, 0.0f, 0.0f, 0.0f, 0.0f},
        {{0, 1, 0}, 0.5f, 0.5f, 0.0f, 0.0f},
        {{1, 0, 0}, 0.3f, 0.0f, 0.3f, 0.0f},
        {{0, 0, 1}, 0.4f, 0.0f, 0.0f, 0.4f},
        // 60 degrees is below the pole band: exact attitude.
        {{0, 0, 1}, kPi / 3.0f, 0.0f, 0.0f, kPi / 3.0f},
        // 70 degrees lies in the pole band (from about 63.9 degrees).
        {{0, 0, 1}, 70.0f * kPi / 180.0f, 0.0f, 0.0f, kHalfPi},
        {{0, 0, 1}, -70.0f * kPi / 180.0f, 0.0f, 0.0f, -kHalfPi},
    };
    for (const Case& c : cases) {
        const D3DXQUATERNION q = AxisQuaternion(c.axis, c.angle);
        // The outputs start at 9, a value no row expects, so an output left unwritten fails.
        float heading = 9.0f;
        float bank = 9.0f;
        float attitude = 9.0f;
        // Near the poles the attitude snaps to 90 degrees with its sign: a turn of 70 degrees
        // reports 90, while 60 is returned as it is. Feeding such angles back would not rebuild
        // the rotation.
        QuaternionToEuler(&q, &heading, &bank, &attitude);
        EXPECT_NEAR(heading, c.heading, kAngleTolerance) << c.angle;
        EXPECT_NEAR(bank, c.bank, kAngleTolerance) << c.angle;
        EXPECT_NEAR(attitude, c.attitude, kAngleTolerance) << c.angle;
    }
}

TEST(Geometry3DQuaternions, EulerInThePoleBandTakesTheHeadingFromXAndW)
{
    // A turn of 80 degrees about z after a heading of 0.6 about y.
    D3DXQUATERNION q;
    const D3DXQUATERNION heading = AxisQuaternion(D3DXVECTOR3(0, 1, 0), 0.6f);
    const D3DXQUATERNION pitch = AxisQuaternion(D3DXVECTOR3(0, 0, 1), 80.0f * kPi / 180.0f);
    D3DXQuaternionMultiply(&q, &pitch, &heading);
    float h = 0.0f;
    float b = 1.0f;
    float a = 0.0f;
    QuaternionToEuler(&q, &h, &b, &a);
    // The expected heading is the formula and not the 0.6 put in. Here x / w is tan 40 degrees
    // times tan 0.3 in size, about 0.26, so the formula gives roughly 0.51.
    EXPECT_NEAR(h, 2.0f * std::atan2(q.x, q.w), kAngleTolerance);
    // The bank is set to exactly 0 in this band, over its start value of 1.
    EXPECT_EQ(b, 0.0f);
    EXPECT_NEAR(a, kHalfPi, kAngleTolerance);
    // Every output is optional.
    QuaternionToEuler(&q, nullptr, nullptr, nullptr);
    QuaternionToEuler(&q, &h, nullptr, nullptr);
    EXPECT_NEAR(h, 2.0f * std::atan2(q.x, q.w), kAngleTolerance);
}

TEST(Geometry3DQuaternions, LerpFlipsTheSecondOnANegativeDotAndDoesNotNormalise)
{
    const D3DXQUATERNION q1(0, 0, 0, 1);
    const D3DXQUATERNION q2(0, 0, -0.6f, -0.8f);
    D3DXQUATERNION out;
    // The dot product is -0.8, so the second quaternion is negated to (0, 0, 0.6, 0.8) before
    // mixing, which takes the shorter way round. Halfway gives z = 0.3 and w = 0.9, with a length
    // of about 0.95; a caller that needs a unit quaternion must normalise it.
    LerpQuaternion(&out, 0.5f, &q1, &q2);
    EXPECT_NEAR(out.x, 0.0f, kTolerance);
    EXPECT_NEAR(out.z, 0.3f, kTolerance);
    EXPECT_NEAR(out.w, 0.9f, kTolerance);

    const D3DXQUATERNION q3(0, 0.6f, 0, 0.8f);
    // The factor weighs the second quaternion: w = 0.75 * 1 + 0.25 * 0.8 = 0.95.
    LerpQuaternion(&out, 0.25f, &q1, &q3);
    EXPECT_NEAR(out.y, 0.15f, kTolerance);
    EXPECT_NEAR(out.w, 0.95f, kTolerance);
}

TEST(Geometry3DQuaternions, RotationFromDirectionsTurnsOneOntoTheOther)
{
    struct Case {
        D3DXVECTOR3 from;
        D3DXVECTOR3 to;
    };
    // The inputs need not be unit vectors. Opposite directions need a branch of their own, because
    // their cross product is zero and gives no axis to turn about.
    const Case cases[] = {
        {{0, 1, 0}, {1, 0, 0}},
        {{0, 3, 0}, {0.5f, 0, -0.5f}},
        {{1, 2, 3}, {-2, 0.5f, 1}},
        {{0, 0, 1}, {0, 0, 1}},
        // Opposite directions: a half turn about a perpendicular axis.
        {{0, 1, 0}, {0, -1, 0}},
        {{2, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        D3DXQUATERNION q;
        BuildMatrixFromDirections(&q, &c.from, &c.to);
        EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, kTolerance);
        // A rotation keeps lengths, so both directions are normalised before the turned one is
        // compared with its target.
        D3DXVECTOR3 from;
        D3DXVECTOR3 to;
        D3DXVec3Normalize(&from, &c.from);
        D3DXVec3Normalize(&to, &c.to);
        ExpectVec3Near(Rotate(from, q), to);
    }
}

TEST(Geometry3DCurves, BezierInPolynomialForm)
{
    const D3DXVECTOR2 p0(0, 0);
    const D3DXVECTOR2 p1(0, 1);
    const D3DXVECTOR2 p2(1, 1);
    const D3DXVECTOR2 p3(1, 0);
    D3DXVECTOR2 out;
    // With the weights 1/8, 3/8, 3/8, 1/8 this gives x = 3/8 + 1/8 = 0.5 and y = 3/8 + 3/8 = 0.75.
    EvaluateBezier2(&out, &p0, &p1, &p2, &p3, 0.5f);
    // Bernstein weights 1/8, 3/8, 3/8, 1/8.
    EXPECT_NEAR(out.x, 0.5f, kTolerance);
    EXPECT_NEAR(out.y, 0.75f, kTolerance);
    EvaluateBezier2(&out, &p0, &p1, &p2, &p3, 1.0f);
    EXPECT_NEAR(out.x, 1.0f, kTolerance);
    EXPECT_NEAR(out.y, 0.0f, kTolerance);

    const D3DXVECTOR3 a(1, 2, 3);
    const D3DXVECTOR3 b(4, 2, 3);
    const D3DXVECTOR3 c(7, 2, 3);
    const D3DXVECTOR3 d(10, 2, 3);
    D3DXVECTOR3 point;
    // Evenly spaced control points make the curve linear in t, so x = 1 + 9 * 0.25 = 3.25.
    EvaluateBezier3(&point, &a, &b, &c, &d, 0.25f);
    ExpectVec3Near(point, D3DXVECTOR3(3.25f, 2, 3));
    EvaluateBezier3(&point, &a, &b, &c, &d, 0.0f);
    ExpectVec3Near(point, a);
    // t = 0.3 on a curved 3D control polygon, by the Bernstein form.
    const D3DXVECTOR3 e(0, 5, -2);
    EvaluateBezier3(&point, &a, &e, &c, &d, 0.3f);
    // The reference sums the four weighted points directly, so it would expose a wrong coefficient
    // in the polynomial form that the straight example could hide.
    const float t = 0.3f;
    const float u = 1.0f - t;
    ExpectVec3Near(point, a * (u * u * u) + e * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t));
}

TEST(Geometry3DBoxes, CornersBoundsAndMerge)
{
    const D3DXVECTOR3 minimum(0, 0, 0);
    const D3DXVECTOR3 maximum(1, 2, 3);
    D3DXVECTOR3 corners[8];
    // The maximum comes before the minimum. In a corner's index, bit 0 selects the maximum for x,
    // bit 1 for y and bit 2 for z: corner 5 is binary 101, hence (1, 0, 3).
    GetBoxCorners(corners, &maximum, &minimum);
    EXPECT_EQ(corners[0], minimum);
    EXPECT_EQ(corners[1], D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(corners[2], D3DXVECTOR3(0, 2, 0));
    EXPECT_EQ(corners[5], D3DXVECTOR3(1, 0, 3));
    EXPECT_EQ(corners[6], D3DXVECTOR3(0, 2, 3));
    EXPECT_EQ(corners[7], maximum);

    D3DXVECTOR3 high;
    D3DXVECTOR3 low;
    // Going from the corners back to bounds must restore the box; the high point is again the
    // first output.
    GetBoundsOfPoints(&high, &low, corners);
    EXPECT_EQ(high, maximum);
    EXPECT_EQ(low, minimum);

    const CAxisBox a{{0, -1, 2}, {1, 1, 3}};
    const CAxisBox b{{-2, 0, 2.5f}, {0.5f, 4, 2.6f}};
    CAxisBox merged;
    // The result is the middle argument, between the two inputs. Each axis takes the smaller
    // minimum and the larger maximum on its own, so the merged x range is -2 to 1.
    MergeBoxes(&a, &merged, &b);
    EXPECT_EQ(merged.m_Min, D3DXVECTOR3(-2, -1, 2));
    EXPECT_EQ(merged.m_Max, D3DXVECTOR3(1, 4, 3));
}

TEST(Geometry3DBoxes, RotatedExtentsAddTheAbsoluteMatrixColumns)
{
    D3DXMATRIX scale;
    D3DXMATRIX rotation;
    D3DXMatrixScaling(&scale, 2.0f, 1.0f, 1.0f);
    D3DXMatrixRotationZ(&rotation, kHalfPi);
    // D3DX multiplies row vectors from the left, so the scale acts before the rotation.
    const D3DXMATRIX m = scale * rotation;
    const D3DXVECTOR3 half(1, 3, 5);
    D3DXVECTOR3 out;
    GetRotatedExtents(&out, &m, &half);
    // Local x (scaled to 2) lies along world y, local y along world x.
    ExpectVec3Near(out, D3DXVECTOR3(3, 2, 5));

    D3DXMatrixRotationZ(&rotation, kPi / 4.0f);
    const D3DXVECTOR3 unit(1, 1, 1);
    // At 45 degrees each of x and y receives cos + sin = sqrt(2). Without absolute values the two
    // terms would cancel on one axis and the extent would collapse to 0.
    GetRotatedExtents(&out, &rotation, &unit);
    ExpectVec3Near(out, D3DXVECTOR3(std::sqrt(2.0f), std::sqrt(2.0f), 1));
}

TEST(Geometry3DBoxes, TransformBoxGivesTheAxisAlignedBoxOfTheTurnedBox)
{
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    D3DXMatrixRotationZ(&rotation, kHalfPi);
    D3DXMatrixTranslation(&translation, 10.0f, 0.0f, 0.0f);
    const D3DXMATRIX m = rotation * translation;
    D3DXVECTOR3 minimum(0, 0, 0);
    D3DXVECTOR3 maximum(1, 2, 3);
    // The maximum is passed before the minimum, and both are read and then overwritten. The turn
    // takes (x, y) to (-y, x), so x spans -2 to 0 and, moved by 10, 8 to 10.
    TransformBox(&m, &maximum, &minimum);
    ExpectVec3Near(minimum, D3DXVECTOR3(8, 0, 0));
    ExpectVec3Near(maximum, D3DXVECTOR3(10, 1, 3));

    D3DXMatrixRotationZ(&rotation, kPi / 4.0f);
    // The bounds are set again because the previous call replaced them.
    minimum = D3DXVECTOR3(-1, -1, 0);
    maximum = D3DXVECTOR3(1, 1, 0);
    TransformBox(&rotation, &maximum, &minimum);
    // A square turned by 45 degrees reaches its half diagonal, so the result is larger than the
    // box that went in. Repeated transforms of the result would keep growing it.
    ExpectVec3Near(minimum, D3DXVECTOR3(-std::sqrt(2.0f), -std::sqrt(2.0f), 0));
    ExpectVec3Near(maximum, D3DXVECTOR3(std::sqrt(2.0f), std::sqrt(2.0f), 0));
}

TEST(Geometry3DBoxes, RotateBoxTurnsTheCornersByTheQuaternion)
{
    const D3DXQUATERNION unit = AxisQuaternion(D3DXVECTOR3(0, 0, 1), kHalfPi);
    // A quaternion of any length turns the same way (q v q^-1).
    const D3DXQUATERNION scaled = unit * 3.0f;
    for (const D3DXQUATERNION& q : {unit, scaled}) {
        D3DXVECTOR3 minimum(0, 0, 0);
        D3DXVECTOR3 maximum(1, 2, 3);
        // Here the minimum comes before the maximum, the reverse of TransformBox.
        RotateBox(&q, &minimum, &maximum);
        ExpectVec3Near(minimum, D3DXVECTOR3(-2, 0, 0));
        ExpectVec3Near(maximum, D3DXVECTOR3(0, 1, 3));
    }
}

TEST(Geometry3DTests, RayPlaneOnlyAgainstTheNormal)
{
    const D3DXVECTOR3 planePoint(0, 1, 0);
    const D3DXVECTOR3 normal(0, 1, 0);
    // The second point fixes the direction as second - origin and is not a direction itself. In
    // the second row that is (1, -2, 0), t is -4 / -2 = 2 and the hit lies at (4, 1, 0).
    struct Case {
        D3DXVECTOR3 origin;
        D3DXVECTOR3 second;
        bool hit;
        D3DXVECTOR3 point;
    };
    const Case cases[] = {
        {{0, 5, 0}, {0, 4, 0}, true, {0, 1, 0}},
        {{2, 5, 0}, {3, 3, 0}, true, {4, 1, 0}},
        // Running with the normal.
        {{0, -5, 0}, {0, -4, 0}, false, {}},
        {{0, 5, 0}, {0, 6, 0}, false, {}},
        // Parallel.
        {{0, 5, 0}, {1, 5, 0}, false, {}},
        // The plane behind the origin still counts (t = -1).
        {{0, 0, 0}, {0, -1, 0}, true, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 point(9, 9, 9);
        EXPECT_EQ(IntersectRayPlane(&c.origin, &c.second, &planePoint, &normal, &point), c.hit);
        // The point is compared for hits alone; what a miss leaves in it is not part of the
        // contract tested here.
        if (c.hit) {
            ExpectVec3Near(point, c.point);
        }
    }
}

TEST(Geometry3DTests, LinePlane)
{
    const D3DXVECTOR3 normal(0, 0, 1);
    const D3DXVECTOR3 planePoint(0, 0, 5);
    const D3DXVECTOR3 linePoint(1, 1, 0);
    const D3DXVECTOR3 direction(0, 0, 2);
    D3DXVECTOR3 point;
    float t = 0.0f;
    // The first arguments are the normal and the output point. The line climbs 2 per unit of t, so
    // the plane at z = 5 is reached at t = 2.5.
    ASSERT_TRUE(IntersectLinePlane(&normal, &point, &planePoint, &linePoint, &direction, &t));
    EXPECT_NEAR(t, 2.5f, kTolerance);
    ExpectVec3Near(point, D3DXVECTOR3(1, 1, 5));

    const D3DXVECTOR3 backwards(0, 0, -1);
    // The line is unbounded, so a plane behind its start is a hit with a negative t, and its
    // facing does not matter.
    ASSERT_TRUE(IntersectLinePlane(&normal, &point, &planePoint, &linePoint, &backwards, &t));
    EXPECT_NEAR(t, -5.0f, kTolerance);

    const D3DXVECTOR3 parallel(1, 0, 0);
    // Known values are set first, to show that a parallel line leaves both outputs as they were.
    point = D3DXVECTOR3(7, 7, 7);
    t = 7.0f;
    EXPECT_FALSE(IntersectLinePlane(&normal, &point, &planePoint, &linePoint, &parallel, &t));
    EXPECT_EQ(point, D3DXVECTOR3(7, 7, 7));
    EXPECT_EQ(t, 7.0f);
}

TEST(Geometry3DTests, RayTriangleFromBothSides)
{
    const D3DXVECTOR3 a(0, 0, 0);
    const D3DXVECTOR3 b(1, 0, 0);
    const D3DXVECTOR3 c(0, 1, 0);
    // A negative t counts as a hit, so a caller that wants hits in front of the origin has to test
    // the sign.
    const SRayCase cases[] = {
        {{0.2f, 0.3f, -1}, {0, 0, 1}, true, 1.0f},
        // The back face.
        {{0.2f, 0.3f, 1}, {0, 0, -1}, true, 1.0f},
        // Starting beyond the triangle: negative t.
        {{0.2f, 0.3f, 1}, {0, 0, 1}, true, -1.0f},
        {{0.2f, 0.3f, -2}, {0, 0, 0.5f}, true, 4.0f},
        // On the hypotenuse.
        {{0.5f, 0.5f, -1}, {0, 0, 1}, true, 1.0f},
        {{0.8f, 0.8f, -1}, {0, 0, 1}, false, 0.0f},
        {{-0.1f, 0.3f, -1}, {0, 0, 1}, false, 0.0f},
        // Parallel to the plane: determinant 0.
        {{0.2f, 0.3f, 0}, {1, 0, 0}, false, 0.0f},
    };
    // The point is rebuilt from u and v and then compared with origin + direction * t by the
    // runner, which checks the weights together with t.
    ExpectRayCases(cases, [&](const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float& t, D3DXVECTOR3& point) {
        float u = 0.0f;
        float v = 0.0f;
        const bool hit = IntersectRayTriangle(&a, &b, &c, &origin, &direction, &t, &u, &v);
        // The hit point is a + u (c - a) + v (b - a).
        point = a + (c - a) * u + (b - a) * v;
        return hit;
    });
}

TEST(Geometry3DTests, RayTriangleOfNearZeroAreaMisses)
{
    const D3DXVECTOR3 a(0, 0, 0);
    const D3DXVECTOR3 b(0.001f, 0, 0);
    const D3DXVECTOR3 c(0, 0.001f, 0);
    // The ray does pass through this tiny triangle; it misses because the determinant, 0.001 *
    // 0.001 = 0.000001, is treated as zero.
    const D3DXVECTOR3 origin(0.0002f, 0.0002f, -1);
    const D3DXVECTOR3 direction(0, 0, 1);
    float t;
    float u;
    float v;
    EXPECT_FALSE(IntersectRayTriangle(&a, &b, &c, &origin, &direction, &t, &u, &v));
}

TEST(Geometry3DTests, PointInQuadByAngleSum)
{
    const D3DXVECTOR3 a(0, 0, 0);
    const D3DXVECTOR3 b(1, 0, 0);
    const D3DXVECTOR3 c(1, 1, 0);
    const D3DXVECTOR3 d(0, 1, 0);
    struct Case {
        D3DXVECTOR3 point;
        bool inside;
    };
    // From inside, the angles between the directions to neighbouring corners add up to 2 pi;
    // outside they add up to less. A point on a corner counts as inside.
    const Case cases[] = {
        {{0.5f, 0.5f, 0}, true}, {{0.1f, 0.9f, 0}, true}, {{1, 1, 0}, true},
        // On an edge one angle is pi; the sum still comes to 2 pi.
        {{0.5f, 0, 0}, true},    {{2, 2, 0}, false},      {{1.5f, 0.5f, 0}, false}, {{-0.01f, 0.5f, 0}, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(IsPointInQuad(&k.point, &a, &b, &c, &d), k.inside) << k.point.x << "," << k.point.y;
    }
}

TEST(Geometry3DTests, ClosestPointOnSegmentIncludesTheEnds)
{
    const D3DXVECTOR3 a(0, 0, 0);
    const D3DXVECTOR3 b(2, 0, 0);
    struct Case {
        D3DXVECTOR3 point;
        bool onSegment;
        D3DXVECTOR3 closest;
        float distance;
    };
    const Case cases[] = {
        {{1, 1, 0}, true, {1, 0, 0}, 1.0f},
        {{0, 3, 0}, true, {0, 0, 0}, 3.0f},
        {{2, 0, -4}, true, {2, 0, 0}, 4.0f},
        {{-1, 0, 0}, false, {}, 0.0f},
        {{2.5f, 1, 0}, false, {}, 0.0f},
    };
    for (const Case& k : cases) {
        D3DXVECTOR3 closest;
        float distance = -1.0f;
        // The end is passed before the start. A projection beyond either end answers false instead
        // of being clamped, unlike the 2D distance tested below.
        EXPECT_EQ(ClosestPointOnSegment(&b, &a, &closest, &k.point, &distance), k.onSegment);
        // The outputs are compared just for rows whose projection falls on the segment.
        if (k.onSegment) {
            ExpectVec3Near(closest, k.closest);
            EXPECT_NEAR(distance, k.distance, kTolerance);
        }
    }
    const D3DXVECTOR3 point(1, 5, 0);
    D3DXVECTOR3 closest;
    // The distance is optional and may be null.
    EXPECT_TRUE(ClosestPointOnSegment(&b, &a, &closest, &point, nullptr));
    ExpectVec3Near(closest, D3DXVECTOR3(1, 0, 0));
    // A segment of no length: its one point.
    EXPECT_TRUE(ClosestPointOnSegment(&a, &a, &closest, &point, nullptr));
    EXPECT_EQ(closest, a);
}

TEST(Geometry3DTests, DistanceToASegmentClampsAtTheEnds)
{
    const D3DXVECTOR2 a(0, 0);
    const D3DXVECTOR2 b(2, 0);
    struct Case {
        D3DXVECTOR2 point;
        float distance;
    };
    // (-3, 4) lies before the start, so its distance is that to a, 5; (5, 4) lies past b and
    // differs from it by (3, 4), again 5.
    const Case cases[] = {{{1, 1}, 1.0f}, {{-3, 4}, 5.0f}, {{5, 4}, 5.0f}, {{1.5f, 0}, 0.0f}};
    for (const Case& k : cases) {
        EXPECT_NEAR(DistancePointSegment2D(&k.point, &a, &b), k.distance, kTolerance);
    }
    const D3DXVECTOR2 p(3, 4);
    // Equal ends reduce to the distance between two points, with no division by the zero length.
    EXPECT_NEAR(DistancePointSegment2D(&p, &a, &a), 5.0f, kTolerance);
}

TEST(Geometry3DTests, SegmentsIn2D)
{
    struct Case {
        D3DXVECTOR2 a1;
        D3DXVECTOR2 a2;
        D3DXVECTOR2 b1;
        D3DXVECTOR2 b2;
        bool hit;
        float t;
    };
    // t runs along the second segment, from b1 to b2. In the second row b is (4t, 2 - 4t) and
    // meets the diagonal where both are equal, at t = 0.25.
    const Case cases[] = {
        {{0, 0}, {2, 0}, {1, -1}, {1, 1}, true, 0.5f},
        {{0, 0}, {2, 2}, {0, 2}, {4, -2}, true, 0.25f},
        // Beyond the end of b.
        {{0, 0}, {2, 0}, {1, 1}, {1, 3}, false, -0.5f},
        // Within b, but beyond the end of a.
        {{0, 0}, {2, 0}, {3, -1}, {3, 1}, false, 0.5f},
        // a vertical: its x range is only the slack wide.
        {{0, 0}, {0, 2}, {-1, 1}, {1, 1}, true, 0.5f},
    };
    for (const Case& k : cases) {
        D3DXVECTOR2 point;
        float t = 9.0f;
        // b2 is passed before the output point and b1 after it, so the two ends are easily
        // swapped, which would turn t into 1 - t.
        EXPECT_EQ(IntersectSegments2D(&k.a1, &k.a2, &k.b2, &point, &k.b1, &t), k.hit);
        // t and the point are checked on misses too: when the lines are not parallel, both
        // describe where the lines cross, even outside the segments.
        EXPECT_NEAR(t, k.t, kTolerance);
        EXPECT_NEAR(point.x, k.b1.x + (k.b2.x - k.b1.x) * k.t, kTolerance);
        EXPECT_NEAR(point.y, k.b1.y + (k.b2.y - k.b1.y) * k.t, kTolerance);
    }
    const D3DXVECTOR2 a1(0, 0);
    const D3DXVECTOR2 a2(2, 0);
    const D3DXVECTOR2 b1(0, 1);
    const D3DXVECTOR2 b2(2, 1);
    D3DXVECTOR2 point;
    float t;
    // Parallel lines have no crossing, so just the answer is checked and the outputs are not read.
    EXPECT_FALSE(IntersectSegments2D(&a1, &a2, &b2, &point, &b1, &t));
}

TEST(Geometry3DTests, RayAgainstAnAxisAlignedBox)
{
    const D3DXVECTOR3 minimum(0, 0, 0);
    const D3DXVECTOR3 maximum(1, 1, 1);
    // Each axis limits t to a range, and the ray hits when the ranges overlap at a t that is not
    // negative. For the box behind the origin, x allows -5 to -4, which is a miss.
    const SRayCase cases[] = {
        {{-5, 0.5f, 0.5f}, {1, 0, 0}, true, 5.0f},
        {{-5, 0.5f, 0.5f}, {2, 0, 0}, true, 2.5f},
        // From inside: the exit.
        {{0.5f, 0.5f, 0.5f}, {1, 0, 0}, true, 0.5f},
        {{-5, 2, 0.5f}, {1, 0, 0}, false, 0.0f},
        // The box behind the origin.
        {{5, 0.5f, 0.5f}, {1, 0, 0}, false, 0.0f},
        // Parallel to a slab: inside it or beside it.
        {{0.5f, 0.5f, -3}, {0, 0, 1}, true, 3.0f},
        {{-5, 0.5f, 0.5f}, {0, 0, 1}, false, 0.0f},
        {{-1, -1, -1}, {1, 1, 1}, true, 1.0f},
    };
    ExpectRayCases(cases, [&](const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float& t, D3DXVECTOR3& point) {
        return IntersectRayBox(&origin, &direction, &minimum, &maximum, &t, &point);
    });
    const D3DXVECTOR3 origin(-5, 0.5f, 0.5f);
    const D3DXVECTOR3 direction(1, 0, 0);
    // Both outputs are optional and may be null.
    EXPECT_TRUE(IntersectRayBox(&origin, &direction, &minimum, &maximum, nullptr, nullptr));
}

TEST(Geometry3DTests, RayAgainstAnOrientedBoxFromItsCorners)
{
    const D3DXVECTOR3 minimum(-1, -1, -1);
    const D3DXVECTOR3 maximum(1, 1, 1);
    D3DXVECTOR3 corners[8];
    GetBoxCorners(corners, &maximum, &minimum);
    D3DXMATRIX rotation;
    D3DXMatrixRotationZ(&rotation, kPi / 4.0f);
    // The corners are turned in place, so each keeps the slot that GetBoxCorners gave it.
    for (D3DXVECTOR3& corner : corners) {
        corner = Transform(corner, rotation);
    }
    const D3DXVECTOR3 origin(-5, 0, 0);
    const D3DXVECTOR3 direction(1, 0, 0);
    float t = 0.0f;
    D3DXVECTOR3 point;
    // Here the direction comes before the origin, the reverse of IntersectRayBox, and both have
    // the same type.
    ASSERT_TRUE(IntersectRayBoxCorners(corners, &direction, &origin, &t, &point));
    // The turned box reaches sqrt(2) along x.
    EXPECT_NEAR(t, 5.0f - std::sqrt(2.0f), kAngleTolerance);
    ExpectVec3Near(point, D3DXVECTOR3(-std::sqrt(2.0f), 0, 0), kAngleTolerance);

    // Above the turned box's top corner.
    const D3DXVECTOR3 high(-5, 1.5f, 0);
    // 1.5 is just above the turned box's reach of 1.414 along y.
    EXPECT_FALSE(IntersectRayBoxCorners(corners, &direction, &high, &t, &point));
    // Above the unturned box but within the turned one, which reaches sqrt(2) along y.
    const D3DXVECTOR3 between(-5, 1.3f, 0);
    EXPECT_FALSE(IntersectRayBox(&between, &direction, &minimum, &maximum, nullptr, nullptr));
    ASSERT_TRUE(IntersectRayBoxCorners(corners, &direction, &between, &t, &point));
    // At y = 1.3 the turned box is only 1.414 - 1.3 = 0.114 wide to each side of x = 0, so the ray
    // enters at about 4.886.
    EXPECT_NEAR(t, 5.0f - (std::sqrt(2.0f) - 1.3f), kAngleTolerance);
}

TEST(Geometry3DTests, LineAgainstABoxIncludingTheCrossAxes)
{
    const D3DXVECTOR3 minimum(0, 0, 0);
    const D3DXVECTOR3 maximum(1, 1, 1);
    struct Case {
        D3DXVECTOR3 point;
        D3DXVECTOR3 direction;
        bool hit;
    };
    // For the direction (1, -1, 0) the deciding axis is (1, 1, 0): the box projects onto it from 0
    // to 2. The line with x + y = 4 falls outside, although on x and on y alone it passes over the
    // box's ranges.
    const Case cases[] = {
        // The line runs both ways from the point.
        {{5, 0.5f, 0.5f}, {1, 0, 0}, true},
        {{-5, 0.5f, 0.5f}, {1, 0, 0}, true},
        {{5, 2, 0.5f}, {1, 0, 0}, false},
        // x + y = 1.5 crosses the box; x + y = 4 passes the corner (1, 1):
        // only a cross-product axis separates it.
        {{0.75f, 0.75f, 0.5f}, {1, -1, 0}, true},
        {{2, 2, 0.5f}, {1, -1, 0}, false},
        {{0.5f, 0.5f, 0.5f}, {0, 0, 1}, true},
    };
    for (const Case& k : cases) {
        // The direction is passed before the point.
        EXPECT_EQ(IntersectLineBox(&minimum, &maximum, &k.direction, &k.point), k.hit)
            << k.point.x << "," << k.point.y << "," << k.point.z;
    }
}

TEST(Geometry3DCulling, ClipSegmentToPlanes)
{
    D3DXPLANE planes[6];
    CubePlanes(planes, 1.0f);
    struct Case {
        D3DXVECTOR3 start;
        D3DXVECTOR3 end;
        bool kept;
        float tMin;
        float tMax;
    };
    // The parameters are fractions from start to end. From x = -1 to 3 the cube's sides 0 and 1
    // are met at 1/4 and 2/4; swapping the ends gives 1 - 0.5 and 1 - 0.25.
    const Case cases[] = {
        {{-1, 0.5f, 0.5f}, {3, 0.5f, 0.5f}, true, 0.25f, 0.5f},
        {{3, 0.5f, 0.5f}, {-1, 0.5f, 0.5f}, true, 0.5f, 0.75f},
        {{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, true, 0.0f, 1.0f},
        // Parallel to the y planes and beyond y = 1.
        {{-1, 2, 0.5f}, {3, 2, 0.5f}, false, 0.0f, 0.0f},
        // On the line through the cube, but the segment stops short.
        {{2, 0.5f, 0.5f}, {3, 0.5f, 0.5f}, false, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        float tMin = -1.0f;
        float tMax = -1.0f;
        // The end comes before the start, and the upper limit before the lower one.
        const bool kept = ClipSegmentToPlanes(&k.end, &k.start, &tMax, planes, &tMin);
        EXPECT_EQ(kept, k.kept) << k.start.x << "," << k.start.y;
        // The limits are compared for kept segments alone, as a rejected segment has no part
        // inside.
        if (kept && k.kept) {
            EXPECT_NEAR(tMin, k.tMin, kTolerance);
            EXPECT_NEAR(tMax, k.tMax, kTolerance);
        }
    }
}

TEST(Geometry3DCulling, BoxAgainstPlanes)
{
    D3DXPLANE planes[6];
    CubePlanes(planes, 10.0f);
    struct Case {
        D3DXVECTOR3 minimum;
        D3DXVECTOR3 maximum;
        int32 result;
    };
    // A box is outside when its corner farthest along a plane's inward normal lies behind that
    // plane, and crossing when only the nearest one does. The walk must go on after a crossing,
    // since a later plane may still put the box outside.
    const Case cases[] = {
        {{1, 1, 1}, {2, 2, 2}, kBoxInside},
        {{9, 1, 1}, {11, 2, 2}, kBoxCrossing},
        {{11, 1, 1}, {12, 2, 2}, kBoxOutside},
        // Touching a plane from inside: the farthest corner on it is not outside.
        {{5, 5, 5}, {10, 10, 10}, kBoxInside},
        // Touching from outside: the nearest corner lies on the plane.
        {{10, 1, 1}, {12, 2, 2}, kBoxCrossing},
        // Crossing one plane does not hide being outside a later one.
        {{-1, 1, 11}, {1, 2, 12}, kBoxOutside},
        {{-5, -5, -5}, {15, 15, 15}, kBoxCrossing},
    };
    for (const Case& k : cases) {
        // The maximum is passed before the minimum here, while the masked version below takes the
        // minimum first.
        EXPECT_EQ(TestBoxAgainstPlanes(planes, &k.maximum, &k.minimum), k.result) << k.minimum.x << "," << k.minimum.z;
    }
}

TEST(Geometry3DCulling, BoxAgainstMaskedPlanesCollectsTheCrossedOnes)
{
    D3DXPLANE planes[6];
    CubePlanes(planes, 10.0f);
    // Crosses x = 10 (plane 1) and z = 0 (plane 4).
    const D3DXVECTOR3 minimum(9, 1, -1);
    const D3DXVECTOR3 maximum(11, 2, 2);
    struct Case {
        uint32 mask;
        int32 result;
        uint32 crossed;
    };
    // Bit i of the mask enables plane i. The box crosses planes 1 and 4, so the full mask reports
    // 0x02 + 0x10 = 0x12. Clearing bit 1 leaves 0x10, and 0x2D clears both bits, so the box counts
    // as inside.
    const Case cases[] = {
        {0x3F, kBoxCrossing, 0x12},
        {0x3D, kBoxCrossing, 0x10},
        {0x2D, kBoxInside, 0x00},
        {0x02, kBoxCrossing, 0x02},
        {0x00, kBoxInside, 0x00},
        // Bits beyond the six planes are ignored and do not stall the walk.
        {0xFFFFFFFFu, kBoxCrossing, 0x12},
        {0xFFFFFFC0u, kBoxInside, 0x00},
    };
    for (const Case& k : cases) {
        // The start value shares no row's result, so a function that added bits to it, or left it
        // alone when nothing is crossed, would fail.
        uint32 crossed = 0xABCD;
        EXPECT_EQ(TestBoxAgainstPlaneMask(&crossed, k.mask, &minimum, &maximum, planes), k.result) << k.mask;
        EXPECT_EQ(crossed, k.crossed) << k.mask;
    }

    // Outside a plane that is tested; not reported when its bit is clear.
    const D3DXVECTOR3 farMinimum(11, 1, 1);
    const D3DXVECTOR3 farMaximum(12, 2, 2);
    uint32 crossed = 0;
    // The box lies beyond x = 10, which plane 1 rejects.
    EXPECT_EQ(TestBoxAgainstPlaneMask(&crossed, 0x3F, &farMinimum, &farMaximum, planes), kBoxOutside);
    // Without bit 1 the same box counts as inside, so clearing a bit is valid only when that plane
    // is already known not to reject the box.
    EXPECT_EQ(TestBoxAgainstPlaneMask(&crossed, 0x3D, &farMinimum, &farMaximum, planes), kBoxInside);
    // This value comes from the second call; the one left by an outside result is not checked.
    EXPECT_EQ(crossed, 0x00u);
}
