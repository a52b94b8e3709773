#pragma once
// The maths types compared within a tolerance, and the small helpers the
// maths tests share. Single-precision results of a few operations on values
// up to about 10: 1e-5 absolute is well above their rounding.

#include "platform/D3DXMath.h"

#include <gtest/gtest.h>

namespace D3DXExpect
{

constexpr float kTolerance = 1e-5f;

inline void ExpectVec3Near(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = kTolerance)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "element " << r << "," << c;
        }
    }
}

inline D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

inline D3DXQUATERNION AxisQuaternion(D3DXVECTOR3 axis, float angle)
{
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

} // namespace D3DXExpect
