/*
 * Pins down the conventions of the D3DX maths functions with small cases that can be worked by
 * hand. Points are row vectors, so in a product the left matrix acts first, and the translation
 * sits in the fourth row. Rotations are checked both as matrices and as quaternions, with
 * QuaternionMatrix as the bridge between them, and mostly by where they send a known point. Exact
 * comparisons are used where the arithmetic gives exact results or two routes must do the same
 * arithmetic; the others allow kTolerance.
 */
#include "platform/D3DXMath.h"

#include "tests/platform/D3DXMathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace D3DXExpect;

namespace {

constexpr float kHalfPi = D3DX_PI / 2.0f;

// q and -q are the same rotation.
void ExpectSameRotation(const D3DXQUATERNION& actual, const D3DXQUATERNION& expected, float tolerance = kTolerance)
{
    // The dot product of two unit quaternions for the same rotation is about 1 or -1. A negative
    // one means actual has the opposite sign, so each component is flipped before it is compared.
    const float sign = D3DXQuaternionDot(&actual, &expected) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(actual.x * sign, expected.x, tolerance);
    EXPECT_NEAR(actual.y * sign, expected.y, tolerance);
    EXPECT_NEAR(actual.z * sign, expected.z, tolerance);
    EXPECT_NEAR(actual.w * sign, expected.w, tolerance);
}

D3DXMATRIX QuaternionMatrix(const D3DXQUATERNION& q)
{
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

} // namespace

TEST(D3DXMath, ValuesStartZeroed)
{
    const D3DXMATRIX m;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(static_cast<const float*>(m)[i], 0.0f);
    }
    EXPECT_EQ(D3DXVECTOR3(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(D3DXQUATERNION(), D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST(D3DXMath, MatrixLayoutIsRowByRow)
{
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 1.0f, 2.0f, 3.0f);
    const float* f = t;
    // Row 3, column 0 is element 3 * 4 + 0 = 12. The _42 form counts from one, so it names
    // m[3][1], which is f[13].
    EXPECT_EQ(f[12], 1.0f);
    EXPECT_EQ(f[13], 2.0f);
    EXPECT_EQ(f[14], 3.0f);
    EXPECT_EQ(t._42, 2.0f);
    EXPECT_EQ(t.m[3][2], 3.0f);
    EXPECT_EQ(t(3, 0), 1.0f);
}

TEST(D3DXMath, AxisRotationsTurnLeftHanded)
{
    struct Case {
        D3DXMATRIX* (*rotate)(D3DXMATRIX*, float);
        D3DXVECTOR3 in;
        D3DXVECTOR3 out;
    };
    // Each positive quarter turn takes one axis to the next in the cycle x, y, z, x. A rotation
    // with the wrong sign would give the negated axis.
    const Case cases[] = {
        {D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
        {D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
        {D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        D3DXMATRIX m;
        c.rotate(&m, kHalfPi);
        ExpectVec3Near(Transform(c.in, m), c.out);
    }
}

TEST(D3DXMath, MultiplyAppliesTheFirstMatrixFirst)
{
    D3DXMATRIX t;
    D3DXMATRIX r;
    D3DXMatrixTranslation(&t, 1.0f, 2.0f, 3.0f);
    D3DXMatrixRotationZ(&r, kHalfPi);
    D3DXMATRIX tr;
    D3DXMATRIX rt;
    D3DXMatrixMultiply(&tr, &t, &r);
    D3DXMatrixMultiply(&rt, &r, &t);
    // Translate to (2, 2, 3), then turn: (-2, 2, 3).
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 0, 0), tr), D3DXVECTOR3(-2, 2, 3));
    // Turn to (0, 1, 0), then translate.
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 0, 0), rt), D3DXVECTOR3(1, 3, 3));
    // A tolerance of zero requires the operator to give the same values as the function, not
    // merely close ones.
    ExpectMatrixNear(t * r, tr, 0.0f);

    // The output may be an input.
    D3DXMATRIX same = t;
    // Every element of a result row needs the whole matching row of the left input, so writing
    // results straight into same would spoil elements that are still to be read.
    D3DXMatrixMultiply(&same, &same, &r);
    ExpectMatrixNear(same, tr, 0.0f);
}

TEST(D3DXMath, InverseOfScaleAndTranslation)
{
    D3DXMATRIX s;
    D3DXMATRIX t;
    D3DXMatrixScaling(&s, 2.0f, 4.0f, 8.0f);
    D3DXMatrixTranslation(&t, 1.0f, 2.0f, 3.0f);
    // A point is scaled first and then moved: x becomes 2x + 1, y becomes 4y + 2 and z becomes 8z
    // + 3. The determinant is 2 * 4 * 8 = 64.
    const D3DXMATRIX m = s * t;
    D3DXMATRIX inverse;
    float determinant = 0.0f;
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &m), &inverse);
    EXPECT_NEAR(determinant, 64.0f, kTolerance);
    // Undoing 2x + 1 gives x / 2 - 1 / 2, so the fourth row holds -1/2, -2/4 and -3/8.
    const D3DXMATRIX expected(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1);
    ExpectMatrixNear(inverse, expected);
}

TEST(D3DXMath, InverseOfAGeneralMatrix)
{
    // The last column is not (0, 0, 0, 1), so an inverse that only handles affine matrices would
    // fail here.
    const D3DXMATRIX m(2, 1, 0, 0.5f, -1, 3, 1, 0, 0.5f, 0, 4, 1, 1, -2, 3, 2);
    D3DXMATRIX inverse;
    // The determinant pointer is optional; null means that the caller does not want it.
    ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &m), nullptr);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Both orders are multiplied out, because an inverse has to work from either side.
    ExpectMatrixNear(m * inverse, identity, 1e-5f);
    ExpectMatrixNear(inverse * m, identity, 1e-5f);
    EXPECT_NEAR(D3DXMatrixDeterminant(&m) * D3DXMatrixDeterminant(&inverse), 1.0f, 1e-4f);
}

TEST(D3DXMath, InverseOfASingularMatrixFails)
{
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1.0f, 0.0f, 1.0f);
    D3DXMATRIX out;
    // The output starts with a recognisable value and the determinant with 1, so the checks show
    // that a failed inverse leaves the matrix alone but still stores the zero determinant.
    D3DXMatrixTranslation(&out, 7.0f, 7.0f, 7.0f);
    const D3DXMATRIX before = out;
    float determinant = 1.0f;
    EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &flat), nullptr);
    EXPECT_EQ(determinant, 0.0f);
    EXPECT_EQ(out, before);
}

TEST(D3DXMath, DeterminantAndTranspose)
{
    // The last column is (0, 0, 0, 1), so the translation in the fourth row adds nothing and the
    // determinant is 2 * 3 * 4 = 24.
    const D3DXMATRIX m(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1);
    EXPECT_NEAR(D3DXMatrixDeterminant(&m), 24.0f, kTolerance);
    // Two rows exchanged.
    const D3DXMATRIX swap(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_NEAR(D3DXMatrixDeterminant(&swap), -1.0f, kTolerance);

    D3DXMATRIX t;
    D3DXMatrixTranspose(&t, &m);
    // The translation moves from the fourth row to the fourth column: t._14 is m._41, which is 1,
    // while t._41 is m._14, which is 0.
    EXPECT_EQ(t._14, 1.0f);
    EXPECT_EQ(t._24, 2.0f);
    EXPECT_EQ(t._41, 0.0f);
    D3DXMATRIX twice;
    D3DXMatrixTranspose(&twice, &t);
    EXPECT_EQ(twice, m);
}

TEST(D3DXMath, TransformCoordDividesByWAndNormalIgnoresTranslation)
{
    D3DXMATRIX projection;
    // The y scale is the cotangent of half the angle, cot(45 degrees) = 1, and the x scale is that
    // divided by the aspect, 0.5. The depth terms are 11 / (11 - 1) = 1.1 and -1 * 1.1 = -1.1.
    D3DXMatrixPerspectiveFovLH(&projection, kHalfPi, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(projection._11, 0.5f, kTolerance);
    EXPECT_NEAR(projection._22, 1.0f, kTolerance);
    EXPECT_NEAR(projection._33, 1.1f, kTolerance);
    // This 1 copies the view depth into w, and it is the later division by w that makes distant
    // things smaller.
    EXPECT_EQ(projection._34, 1.0f);
    EXPECT_NEAR(projection._43, -1.1f, kTolerance);
    EXPECT_EQ(projection._44, 0.0f);
    // Near plane at depth 0, far plane at depth 1, x scaled by 1 / (aspect z).
    ExpectVec3Near(Transform(D3DXVECTOR3(2, 0, 1), projection), D3DXVECTOR3(1, 0, 0));
    // Here w is 11, so y is 11 / 11 = 1 and the depth is (11 * 1.1 - 1.1) / 11 = 1.
    ExpectVec3Near(Transform(D3DXVECTOR3(0, 11, 11), projection), D3DXVECTOR3(0, 1, 1));

    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 5.0f, 6.0f, 7.0f);
    D3DXVECTOR3 normal;
    const D3DXVECTOR3 up(0, 1, 0);
    // A normal is a direction and is transformed as if w were 0, so the fourth row has no effect
    // on it.
    D3DXVec3TransformNormal(&normal, &up, &t);
    EXPECT_EQ(normal, up);
    D3DXVECTOR4 row;
    // This variant takes w as 1 and returns all four components without dividing: (0 + 5, 1 + 6, 0
    // + 7, 1).
    D3DXVec3Transform(&row, &up, &t);
    EXPECT_EQ(row, D3DXVECTOR4(5, 7, 7, 1));
}

TEST(D3DXMath, LookAtLHMovesTheEyeToTheOrigin)
{
    const D3DXVECTOR3 eye(0, 0, -5);
    const D3DXVECTOR3 at(0, 0, 0);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The target is 5 units in front of the eye, and the view looks along +z, so it lands at depth
    // 5.
    ExpectVec3Near(Transform(at, view), D3DXVECTOR3(0, 0, 5));
    ExpectVec3Near(Transform(eye, view), D3DXVECTOR3(0, 0, 0));

    // Looking along +x with y up: +z lies to the left.
    const D3DXVECTOR3 origin(0, 0, 0);
    const D3DXVECTOR3 ahead(1, 0, 0);
    D3DXMatrixLookAtLH(&view, &origin, &ahead, &up);
    ExpectVec3Near(Transform(D3DXVECTOR3(3, 0, 0), view), D3DXVECTOR3(0, 0, 3));
    ExpectVec3Near(Transform(D3DXVECTOR3(0, 0, 1), view), D3DXVECTOR3(-1, 0, 0));
    ExpectVec3Near(Transform(D3DXVECTOR3(0, 2, 0), view), D3DXVECTOR3(0, 2, 0));
}

TEST(D3DXMath, QuaternionMultiplyAppliesTheFirstRotationFirst)
{
    const D3DXQUATERNION a = AxisQuaternion(D3DXVECTOR3(0, 0, 1), kHalfPi);
    const D3DXQUATERNION b = AxisQuaternion(D3DXVECTOR3(1, 0, 0), kHalfPi);
    D3DXQUATERNION ab;
    // Operands are given in the order in which the rotations apply, the reverse of the Hamilton
    // product. With a = (0, 0, s, s), b = (s, 0, 0, s) and s * s = 0.5, b a has w = 0.5 and the
    // vector part (0.5, 0, 0.5) plus the cross term (0, -0.5, 0).
    D3DXQuaternionMultiply(&ab, &a, &b);
    // The Hamilton product b a, worked by hand.
    ExpectSameRotation(ab, D3DXQUATERNION(0.5f, -0.5f, 0.5f, 0.5f));
    // (1, 0, 0) turns to (0, 1, 0) about z, then to (0, 0, 1) about x.
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 0, 0), QuaternionMatrix(ab)), D3DXVECTOR3(0, 0, 1));
    ExpectMatrixNear(QuaternionMatrix(ab), QuaternionMatrix(a) * QuaternionMatrix(b));

    D3DXQUATERNION ba;
    D3DXQuaternionMultiply(&ba, &b, &a);
    // With b first, the turn about x leaves (1, 0, 0) where it is, and the turn about z then takes
    // it to (0, 1, 0). This differs from ab, so the order is really tested.
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 0, 0), QuaternionMatrix(ba)), D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(a * b, ab);
}

TEST(D3DXMath, QuaternionAndAxisMatricesAgree)
{
    struct Case {
        D3DXVECTOR3 axis;
        float angle;
    };
    // The last two axes are not of unit length. Both routes have to normalise them, or the
    // matrices would scale as well as rotate.
    const Case cases[] = {
        {{0, 0, 1}, 0.3f}, {{1, 0, 0}, -1.2f}, {{0, 1, 0}, 2.5f}, {{1, 2, 3}, 0.9f}, {{-1, 1, 0.5f}, 3.0f},
    };
    for (const Case& c : cases) {
        D3DXMATRIX fromAxis;
        D3DXMatrixRotationAxis(&fromAxis, &c.axis, c.angle);
        ExpectMatrixNear(QuaternionMatrix(AxisQuaternion(c.axis, c.angle)), fromAxis);
    }
    D3DXMATRIX z;
    D3DXMATRIX axisZ;
    // An axis of length 2 must give the same matrix as the plain rotation about z.
    const D3DXVECTOR3 zAxis(0, 0, 2);
    D3DXMatrixRotationZ(&z, 0.7f);
    D3DXMatrixRotationAxis(&axisZ, &zAxis, 0.7f);
    ExpectMatrixNear(axisZ, z);
}

TEST(D3DXMath, ZeroQuaternionGivesTheIdentityMatrix)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // In the usual formula each diagonal element is 1 minus a sum of products and the others are
    // sums of products, so four zeros leave the identity.
    EXPECT_EQ(QuaternionMatrix(D3DXQUATERNION()), identity);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&identity));
}

TEST(D3DXMath, QuaternionFromMatrixRoundTripsOnEveryBranch)
{
    struct Case {
        D3DXVECTOR3 axis;
        float angle;
    };
    // Small angles take the trace branch; half turns take the diagonal branches.
    const Case cases[] = {
        {{0, 0, 1}, 0.4f},   {{1, 0, 0}, D3DX_PI}, {{0, 1, 0}, D3DX_PI},     {{0, 0, 1}, D3DX_PI},
        {{1, 1, 0}, 2.97f}, {{1, -2, 3}, 1.7f},    {{0.2f, 1, 0.1f}, 3.1f},
    };
    for (const Case& c : cases) {
        // The trace of a rotation is 1 + 2 cos(angle). For a half turn it is -1 and w is 0, so w
        // cannot serve as the divisor, and the largest diagonal element has to lead instead. At
        // 1.7 radians the trace is still about 0.74.
        const D3DXQUATERNION q = AxisQuaternion(c.axis, c.angle);
        const D3DXMATRIX m = QuaternionMatrix(q);
        D3DXQUATERNION back;
        D3DXQuaternionRotationMatrix(&back, &m);
        // The matrix does not record the sign of the quaternion, so back may be q or -q. The
        // tolerance is ten times the usual one.
        ExpectSameRotation(back, q, 1e-4f);
    }
}

TEST(D3DXMath, YawPitchRollRollsThenPitchesThenYaws)
{
    D3DXMATRIX yawOnly;
    // The arguments come as yaw, pitch, roll, the reverse of the order in which the rotations are
    // applied.
    D3DXMatrixRotationYawPitchRoll(&yawOnly, kHalfPi, 0.0f, 0.0f);
    ExpectVec3Near(Transform(D3DXVECTOR3(0, 0, 1), yawOnly), D3DXVECTOR3(1, 0, 0));

    D3DXMATRIX all;
    D3DXMatrixRotationYawPitchRoll(&all, kHalfPi, kHalfPi, kHalfPi);
    // Roll takes x to y, pitch takes y to z, yaw takes z to x.
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 0, 0), all), D3DXVECTOR3(1, 0, 0));
    // y: roll to -x, pitch keeps it, yaw takes -x to z.
    ExpectVec3Near(Transform(D3DXVECTOR3(0, 1, 0), all), D3DXVECTOR3(0, 0, 1));

    // The first triple has three different angles, so exchanging any two arguments in just one of
    // the two functions would show as a difference.
    const float angles[][3] = {{0.3f, -0.7f, 1.1f}, {-2.0f, 0.4f, 0.0f}, {1.0f, 1.0f, -2.5f}};
    for (const auto& a : angles) {
        D3DXMATRIX fromMatrix;
        D3DXMatrixRotationYawPitchRoll(&fromMatrix, a[0], a[1], a[2]);
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, a[0], a[1], a[2]);
        ExpectMatrixNear(QuaternionMatrix(q), fromMatrix);
    }
}

TEST(D3DXMath, SlerpFollowsTheShorterArc)
{
    D3DXQUATERNION identity;
    D3DXQuaternionIdentity(&identity);
    const D3DXQUATERNION quarter = AxisQuaternion(D3DXVECTOR3(0, 0, 1), kHalfPi);
    const D3DXQUATERNION eighth = AxisQuaternion(D3DXVECTOR3(0, 0, 1), kHalfPi / 2.0f);
    D3DXQUATERNION out;
    D3DXQuaternionSlerp(&out, &identity, &quarter, 0.5f);
    ExpectSameRotation(out, eighth);
    EXPECT_NEAR(D3DXQuaternionLength(&out), 1.0f, kTolerance);

    // This is the same quarter turn with the opposite sign. Without a sign correction the halfway
    // point would be a turn of -135 degrees, not 45.
    const D3DXQUATERNION negated = quarter * -1.0f;
    D3DXQuaternionSlerp(&out, &identity, &negated, 0.5f);
    ExpectSameRotation(out, eighth);

    D3DXQuaternionSlerp(&out, &identity, &quarter, 0.0f);
    ExpectSameRotation(out, identity);
    D3DXQuaternionSlerp(&out, &identity, &quarter, 1.0f);
    ExpectSameRotation(out, quarter);

    // Almost equal rotations blend linearly without dividing by sin(0).
    D3DXQuaternionSlerp(&out, &quarter, &quarter, 0.3f);
    ExpectSameRotation(out, quarter);
}

TEST(D3DXMath, QuaternionInverseUndoesTheRotation)
{
    // The length of 2 matters: the conjugate alone would give a product with w = 4. The inverse
    // must also divide by the squared length.
    const D3DXQUATERNION q = AxisQuaternion(D3DXVECTOR3(1, 2, 3), 1.3f) * 2.0f;
    D3DXQUATERNION inverse;
    D3DXQuaternionInverse(&inverse, &q);
    D3DXQUATERNION product;
    D3DXQuaternionMultiply(&product, &q, &inverse);
    ExpectSameRotation(product, D3DXQUATERNION(0, 0, 0, 1));

    D3DXQUATERNION normal;
    D3DXQuaternionNormalize(&normal, &q);
    EXPECT_NEAR(D3DXQuaternionLength(&normal), 1.0f, kTolerance);
    const D3DXQUATERNION zero;
    // Zero has no direction and dividing by its length would give NaN. Since normal still holds a
    // unit value, the check also shows that zero is written.
    D3DXQuaternionNormalize(&normal, &zero);
    EXPECT_EQ(normal, zero);
}

TEST(D3DXMath, NormalizeKeepsZeroVectorsZero)
{
    D3DXVECTOR3 v(3, 4, 0);
    // Input and output are the same vector, so the length, here 5, has to be computed before any
    // component is overwritten.
    D3DXVec3Normalize(&v, &v);
    ExpectVec3Near(v, D3DXVECTOR3(0.6f, 0.8f, 0));
    const D3DXVECTOR3 zero;
    D3DXVec3Normalize(&v, &zero);
    EXPECT_EQ(v, zero);
    D3DXVECTOR2 flat(0, -2);
    D3DXVec2Normalize(&flat, &flat);
    EXPECT_EQ(flat, D3DXVECTOR2(0, -1));
}

TEST(D3DXMath, CrossAndDotFollowTheLeftHandedAxes)
{
    const D3DXVECTOR3 x(1, 0, 0);
    const D3DXVECTOR3 y(0, 1, 0);
    D3DXVECTOR3 z;
    D3DXVec3Cross(&z, &x, &y);
    EXPECT_EQ(z, D3DXVECTOR3(0, 0, 1));
    D3DXVECTOR3 a(1, 2, 3);
    const D3DXVECTOR3 b(4, 5, 6);
    EXPECT_EQ(D3DXVec3Dot(&a, &b), 32.0f);
    // The result is (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4). As the output is also an input, storing x =
    // -3 too early would turn y into 3*4 + 3*6 = 30.
    D3DXVec3Cross(&a, &a, &b);
    EXPECT_EQ(a, D3DXVECTOR3(-3, 6, -3));
}

TEST(D3DXMath, PlanesFromPointsNormalsAndNormalising)
{
    D3DXPLANE p;
    const D3DXVECTOR3 p1(0, 0, 5);
    const D3DXVECTOR3 p2(0, 1, 5);
    const D3DXVECTOR3 p3(1, 0, 5);
    // The normal is (p2 - p1) x (p3 - p1) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1), so the order of
    // the points decides which way it faces. d is minus the normal dotted with p1, which is 5.
    D3DXPlaneFromPoints(&p, &p1, &p2, &p3);
    EXPECT_NEAR(p.a, 0.0f, kTolerance);
    EXPECT_NEAR(p.b, 0.0f, kTolerance);
    EXPECT_NEAR(p.c, -1.0f, kTolerance);
    EXPECT_NEAR(p.d, 5.0f, kTolerance);
    const D3DXVECTOR3 origin;
    // With a unit normal this is the signed distance from the plane: 5 for the origin and -5 + 5 =
    // 0 for a point on it.
    EXPECT_NEAR(D3DXPlaneDotCoord(&p, &origin), 5.0f, kTolerance);
    EXPECT_NEAR(D3DXPlaneDotCoord(&p, &p2), 0.0f, kTolerance);

    const D3DXVECTOR3 point(1, 2, 3);
    const D3DXVECTOR3 normal(0, 2, 0);
    // The normal is kept at its length of 2, and d = -(2 * 2) = -4.
    D3DXPlaneFromPointNormal(&p, &point, &normal);
    EXPECT_EQ(p, D3DXPLANE(0, 2, 0, -4));
    // d is divided by the length of the normal together with a, b and c; otherwise the plane would
    // move.
    D3DXPlaneNormalize(&p, &p);
    EXPECT_EQ(p, D3DXPLANE(0, 1, 0, -2));
    const D3DXVECTOR4 w(0, 3, 0, 2);
    // The four-component product includes d: 1 * 3 + (-2) * 2 = -1. The normal variant below
    // leaves d out and gives 1 * 2 = 2.
    EXPECT_EQ(D3DXPlaneDot(&p, &w), -1.0f);
    EXPECT_EQ(D3DXPlaneDotNormal(&p, &point), 2.0f);

    // The normal has no length to divide by, so a default-constructed plane is expected, not
    // infinities.
    const D3DXPLANE degenerate(0, 0, 0, 3);
    D3DXPlaneNormalize(&p, &degenerate);
    EXPECT_EQ(p, D3DXPLANE());
}

TEST(D3DXMath, AffineTransformationScalesRotatesAboutTheCentreAndTranslates)
{
    const D3DXVECTOR3 centre(1, 0, 0);
    const D3DXQUATERNION rotation = AxisQuaternion(D3DXVECTOR3(0, 0, 1), kHalfPi);
    const D3DXVECTOR3 translation(0, 0, 5);
    D3DXMATRIX m;
    D3DXMatrixAffineTransformation(&m, 2.0f, &centre, &rotation, &translation);
    // (2,0,0) scaled (4,0,0), about the centre (3,0,0) -> (0,3,0), back (1,3,0), moved (1,3,5).
    ExpectVec3Near(Transform(D3DXVECTOR3(2, 0, 0), m), D3DXVECTOR3(1, 3, 5));

    // A null centre or rotation leaves that step out: (1, 1, 1) is scaled to (3, 3, 3) and moved
    // by 5 along z.
    D3DXMatrixAffineTransformation(&m, 3.0f, nullptr, nullptr, &translation);
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 1, 1), m), D3DXVECTOR3(3, 3, 8));
    D3DXMatrixAffineTransformation(&m, 1.0f, nullptr, nullptr, nullptr);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
}

TEST(D3DXMath, TransformationScalesAlongRotatedAxesAboutACentre)
{
    const D3DXVECTOR3 scaling(2, 1, 1);
    const D3DXVECTOR3 scalingCentre(1, 1, 1);
    D3DXMATRIX m;
    // Only the offset from the centre is scaled: x is 1 away from it, becomes 2 away, and ends at
    // 1 + 2 = 3.
    D3DXMatrixTransformation(&m, &scalingCentre, nullptr, &scaling, nullptr, nullptr, nullptr);
    ExpectVec3Near(Transform(D3DXVECTOR3(2, 1, 1), m), D3DXVECTOR3(3, 1, 1));

    // The scaling frame turned a quarter about z: the x scale acts on world y.
    const D3DXQUATERNION frame = AxisQuaternion(D3DXVECTOR3(0, 0, 1), kHalfPi);
    // The point is turned back into the scaling frame, scaled there and turned out again, so the
    // frame does not rotate the result: (0, 1, 0) only gets longer.
    D3DXMatrixTransformation(&m, nullptr, &frame, &scaling, nullptr, nullptr, nullptr);
    ExpectVec3Near(Transform(D3DXVECTOR3(0, 1, 0), m), D3DXVECTOR3(0, 2, 0));
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 0, 0), m), D3DXVECTOR3(1, 0, 0));

    const D3DXVECTOR3 rotationCentre(0, 1, 0);
    const D3DXVECTOR3 translation(10, 0, 0);
    D3DXMatrixTransformation(&m, nullptr, nullptr, nullptr, &rotationCentre, &frame, &translation);
    // (1,1,0) about (0,1,0): (1,0,0) -> (0,1,0) -> (0,2,0), moved (10,2,0).
    ExpectVec3Near(Transform(D3DXVECTOR3(1, 1, 0), m), D3DXVECTOR3(10, 2, 0));
}
