/*
 * Implements the D3DX vector, matrix, quaternion and plane functions in portable C++. Vectors are
 * rows multiplied from the left, so translation sits in the fourth row and a product a * b applies
 * a first, then b; quaternion products follow the same order. Angles are in radians. Results go
 * through the out pointer, which is normally returned so that calls can be nested. Many functions
 * finish their result in a local before storing it, which lets out be the same object as an input.
 * The operators and the composite builders rest on the basic multiply, normalize and identity
 * functions.
 */
#include "platform/D3DXMath.h"

#include <cmath>
#include <initializer_list>

D3DXVECTOR2& D3DXVECTOR2::operator+=(const D3DXVECTOR2& v)
{
    x += v.x;
    y += v.y;
    return *this;
}

D3DXVECTOR2& D3DXVECTOR2::operator-=(const D3DXVECTOR2& v)
{
    x -= v.x;
    y -= v.y;
    return *this;
}

D3DXVECTOR2& D3DXVECTOR2::operator*=(float f)
{
    x *= f;
    y *= f;
    return *this;
}

// f must not be zero; the normalize functions test the length before they divide.
D3DXVECTOR2& D3DXVECTOR2::operator/=(float f)
{
    x /= f;
    y /= f;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator+=(const D3DXVECTOR3& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator-=(const D3DXVECTOR3& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator*=(float f)
{
    x *= f;
    y *= f;
    z *= f;
    return *this;
}

D3DXVECTOR3& D3DXVECTOR3::operator/=(float f)
{
    x /= f;
    y /= f;
    z /= f;
    return *this;
}

// The result rotates by this quaternion first and by q second.
D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& q) const
{
    D3DXQUATERNION out;
    D3DXQuaternionMultiply(&out, this, &q);
    return out;
}

// Starts as all zeros, not as identity; D3DXMatrixIdentity and the perspective builder rely on
// that and set only the non-zero entries.
D3DXMATRIX::D3DXMATRIX()
{
    for (auto& row : m) {
        for (float& value : row) {
            value = 0.0f;
        }
    }
}

// Reads 16 floats row by row: f[6] lands in m[1][2], which is _23, and f[12] to f[14] are the
// translation.
D3DXMATRIX::D3DXMATRIX(const float* f)
{
    for (int i = 0; i < 16; ++i) {
        m[i / 4][i % 4] = f[i];
    }
}

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
{
    _11 = f11;
    _12 = f12;
    _13 = f13;
    _14 = f14;
    _21 = f21;
    _22 = f22;
    _23 = f23;
    _24 = f24;
    _31 = f31;
    _32 = f32;
    _33 = f33;
    _34 = f34;
    _41 = f41;
    _42 = f42;
    _43 = f43;
    _44 = f44;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& n) const
{
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &n);
    return out;
}

// Appends n after the transform held so far. Passing this as both input and output works because
// D3DXMatrixMultiply stores its result last.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& n)
{
    D3DXMatrixMultiply(this, this, &n);
    return *this;
}

// Exact comparison without tolerance: matrices that differ only by rounding are unequal, and a NaN
// entry makes a matrix unequal even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& n) const
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (m[r][c] != n.m[r][c]) {
                return false;
            }
        }
    }
    return true;
}

// 2D vectors.

float D3DXVec2Length(const D3DXVECTOR2* v)
{
    return std::sqrt(D3DXVec2LengthSq(v));
}

// Saves the square root when lengths are only compared with each other.
float D3DXVec2LengthSq(const D3DXVECTOR2* v)
{
    return v->x * v->x + v->y * v->y;
}

float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    return a->x * b->x + a->y * b->y;
}

D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = *a + *b;
    return out;
}

D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    *out = *a - *b;
    return out;
}

D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* out, const D3DXVECTOR2* v, float s)
{
    *out = *v * s;
    return out;
}

D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float t)
{
    *out = D3DXVECTOR2(a->x + t * (b->x - a->x), a->y + t * (b->y - a->y));
    return out;
}

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v)
{
    // A zero length is caught because dividing by it would yield NaN. For (3, 4) the length is 5
    // and the result (0.6, 0.8).
    const float length = D3DXVec2Length(v);
    *out = length == 0.0f ? D3DXVECTOR2() : *v / length;
    return out;
}

// 3D vectors.

float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(D3DXVec3LengthSq(v));
}

float D3DXVec3LengthSq(const D3DXVECTOR3* v)
{
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// The order of the operands sets the sign: x cross y gives z, y cross x gives -z. Parallel inputs
// give a zero vector, which the look-at and plane builders must not be fed with.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    return out;
}

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = *a + *b;
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = *a - *b;
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s)
{
    *out = *v * s;
    return out;
}

D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float t)
{
    *out = D3DXVECTOR3(a->x + t * (b->x - a->x), a->y + t * (b->y - a->y), a->z + t * (b->z - a->z));
    return out;
}

// Works per component, so the result may be neither input: (1, 5, 2) and (3, 4, 2) give (1, 4, 2).
// If one component is NaN, fmin takes the other.
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(std::fmin(a->x, b->x), std::fmin(a->y, b->y), std::fmin(a->z, b->z));
    return out;
}

D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(std::fmax(a->x, b->x), std::fmax(a->y, b->y), std::fmax(a->z, b->z));
    return out;
}

// Out may be v itself: the length and the quotient are computed before the assignment. The look-at
// and plane builders normalize in place this way.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const float length = D3DXVec3Length(v);
    *out = length == 0.0f ? D3DXVECTOR3() : *v / length;
    return out;
}

// Treats v as a point with w = 1, which is why the fourth row is added unscaled. The w result is
// kept for the caller; D3DXVec3TransformCoord divides by it.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41,
                        v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43,
                        v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44);
    *out = r;
    return out;
}

// Carries out the perspective divide, so a projected point comes back in normalized device
// coordinates. For affine matrices w is 1 and the divide changes nothing.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    // A point at infinity keeps its direction rather than turning into infinities.
    *out = r.w == 0.0f ? D3DXVECTOR3(r.x, r.y, r.z) : D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
    return out;
}

namespace
{

// world x view x projection with null taken as identity.
D3DXMATRIX Combined(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    D3DXMATRIX result;
    D3DXMatrixIdentity(&result);
    // The order of this list is the order of application: world must come first because vectors
    // multiply from the left.
    for (const D3DXMATRIX* m : {world, view, projection}) {
        if (m)
            D3DXMatrixMultiply(&result, &result, m);
    }
    return result;
}

} // namespace

// Maps clip x and y from -1..1 to the viewport, with y flipped because screen rows grow downwards.
// In an 800 by 600 viewport at the origin, p = (0.5, 0.5) becomes x = 1.5 * 800 / 2 = 600 and y =
// 0.5 * 600 / 2 = 150.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    const D3DXMATRIX m = Combined(projection, view, world);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, v, &m);
    *out = D3DXVECTOR3(float(viewport->X) + (1.0f + p.x) * float(viewport->Width) / 2.0f,
                       float(viewport->Y) + (1.0f - p.y) * float(viewport->Height) / 2.0f,
                       viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ));
    return out;
}

// Undoes D3DXVec3Project: in the same 800 by 600 viewport, screen (600, 150) goes back to clip
// (0.5, 0.5) and then through the inverse of the combined matrix. A singular matrix returns null
// and leaves out untouched. Width and Height must not be zero.
D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world)
{
    const D3DXMATRIX m = Combined(projection, view, world);
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &m))
        return nullptr;
    // An empty depth range would divide by zero below; the clip depth is then taken as 0.
    const float depth = viewport->MaxZ - viewport->MinZ;
    const D3DXVECTOR3 clip(
        (v->x - float(viewport->X)) * 2.0f / float(viewport->Width) - 1.0f,
        1.0f - (v->y - float(viewport->Y)) * 2.0f / float(viewport->Height),
        depth != 0.0f ? (v->z - viewport->MinZ) / depth : 0.0f);
    D3DXVec3TransformCoord(out, &clip, &inverse);
    return out;
}

// Leaves out the fourth row, so directions are not translated, and does not renormalize. Under
// non-uniform scaling a surface normal stays perpendicular only if the caller passes the inverse
// transpose.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    const D3DXVECTOR3 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31, v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                        v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    *out = r;
    return out;
}

// 4D vectors.

float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float D3DXVec4Length(const D3DXVECTOR4* v)
{
    return std::sqrt(D3DXVec4Dot(v, v));
}

D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v)
{
    const float length = D3DXVec4Length(v);
    *out = length == 0.0f ? D3DXVECTOR4() : *v * (1.0f / length);
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    // Indexing from x relies on x, y, z and w lying one after another in memory. Writing to r
    // rather than out keeps the input intact when both are the same vector.
    float* result = &r.x;
    const float in[4] = {v->x, v->y, v->z, v->w};
    for (int c = 0; c < 4; ++c) {
        result[c] = in[0] * m->m[0][c] + in[1] * m->m[1][c] + in[2] * m->m[2][c] + in[3] * m->m[3][c];
    }
    *out = r;
    return out;
}

// Matrices.

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX();
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

// Uses the exact comparison, so a matrix that is identity only up to rounding is reported as
// false.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return *m == identity;
}

namespace {

// Cofactors of a 4x4 matrix through the 2x2 minors of its upper and lower halves.
struct CMinors {
    // Minors of rows 0 and 1. Indexes 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23.
    float s[6];
    // Minors of rows 2 and 3 with the same column pairs, so s[k] and c[5 - k] together cover all
    // four columns.
    float c[6];

    explicit CMinors(const D3DXMATRIX& a)
    {
        s[0] = a.m[0][0] * a.m[1][1] - a.m[1][0] * a.m[0][1];
        s[1] = a.m[0][0] * a.m[1][2] - a.m[1][0] * a.m[0][2];
        s[2] = a.m[0][0] * a.m[1][3] - a.m[1][0] * a.m[0][3];
        s[3] = a.m[0][1] * a.m[1][2] - a.m[1][1] * a.m[0][2];
        s[4] = a.m[0][1] * a.m[1][3] - a.m[1][1] * a.m[0][3];
        s[5] = a.m[0][2] * a.m[1][3] - a.m[1][2] * a.m[0][3];
        c[5] = a.m[2][2] * a.m[3][3] - a.m[3][2] * a.m[2][3];
        c[4] = a.m[2][1] * a.m[3][3] - a.m[3][1] * a.m[2][3];
        c[3] = a.m[2][1] * a.m[3][2] - a.m[3][1] * a.m[2][2];
        c[2] = a.m[2][0] * a.m[3][3] - a.m[3][0] * a.m[2][3];
        c[1] = a.m[2][0] * a.m[3][2] - a.m[3][0] * a.m[2][2];
        c[0] = a.m[2][0] * a.m[3][1] - a.m[3][0] * a.m[2][1];
    }

    // Laplace expansion over the two upper rows: each upper minor meets the lower minor of the
    // other two columns. For a diagonal of 2, 3, 4, 5 only s[0] * c[5] = 6 * 20 = 120 remains.
    float Determinant() const
    {
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

} // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    return CMinors(*m).Determinant();
}

// Divides the adjugate by the determinant. The determinant is stored, if asked for, even when the
// matrix is singular; in that case null is returned and out keeps its old content.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    const D3DXMATRIX a = *m;
    const CMinors k(a);
    const float det = k.Determinant();
    if (determinant != nullptr) {
        *determinant = det;
    }
    // Only an exact zero is refused. A nearly singular matrix passes and gives very large entries.
    if (det == 0.0f) {
        return nullptr;
    }
    const float inv = 1.0f / det;
    const float* s = k.s;
    const float* c = k.c;
    D3DXMATRIX r;
    // Columns 0 and 1 of the result use the lower minors, columns 2 and 3 the upper ones, with
    // alternating signs. For the diagonal 2, 3, 4, 5 this entry is 3 * 20 / 120 = 0.5, the
    // reciprocal of 2.
    r.m[0][0] = (a.m[1][1] * c[5] - a.m[1][2] * c[4] + a.m[1][3] * c[3]) * inv;
    r.m[0][1] = (-a.m[0][1] * c[5] + a.m[0][2] * c[4] - a.m[0][3] * c[3]) * inv;
    r.m[0][2] = (a.m[3][1] * s[5] - a.m[3][2] * s[4] + a.m[3][3] * s[3]) * inv;
    r.m[0][3] = (-a.m[2][1] * s[5] + a.m[2][2] * s[4] - a.m[2][3] * s[3]) * inv;
    r.m[1][0] = (-a.m[1][0] * c[5] + a.m[1][2] * c[2] - a.m[1][3] * c[1]) * inv;
    r.m[1][1] = (a.m[0][0] * c[5] - a.m[0][2] * c[2] + a.m[0][3] * c[1]) * inv;
    r.m[1][2] = (-a.m[3][0] * s[5] + a.m[3][2] * s[2] - a.m[3][3] * s[1]) * inv;
    r.m[1][3] = (a.m[2][0] * s[5] - a.m[2][2] * s[2] + a.m[2][3] * s[1]) * inv;
    r.m[2][0] = (a.m[1][0] * c[4] - a.m[1][1] * c[2] + a.m[1][3] * c[0]) * inv;
    r.m[2][1] = (-a.m[0][0] * c[4] + a.m[0][1] * c[2] - a.m[0][3] * c[0]) * inv;
    r.m[2][2] = (a.m[3][0] * s[4] - a.m[3][1] * s[2] + a.m[3][3] * s[0]) * inv;
    r.m[2][3] = (-a.m[2][0] * s[4] + a.m[2][1] * s[2] - a.m[2][3] * s[0]) * inv;
    r.m[3][0] = (-a.m[1][0] * c[3] + a.m[1][1] * c[1] - a.m[1][2] * c[0]) * inv;
    r.m[3][1] = (a.m[0][0] * c[3] - a.m[0][1] * c[1] + a.m[0][2] * c[0]) * inv;
    r.m[3][2] = (-a.m[3][0] * s[3] + a.m[3][1] * s[1] - a.m[3][2] * s[0]) * inv;
    r.m[3][3] = (a.m[2][0] * s[3] - a.m[2][1] * s[1] + a.m[2][2] * s[0]) * inv;
    *out = r;
    return out;
}

// Accumulates in r because out is often one of the factors; writing straight to it would overwrite
// entries that later sums still read.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
        }
    }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // A local result is needed for an in-place transpose, where each pair of entries has to be
    // swapped.
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m->m[j][i];
        }
    }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_11 = x;
    out->_22 = y;
    out->_33 = z;
    return out;
}

namespace
{

// A rotation about one axis: the plane of rows and columns i and j turns,
// with the sine above the diagonal in row i.
D3DXMATRIX* AxisRotation(D3DXMATRIX* out, float angle, int i, int j)
{
    // With row vectors this turns axis i towards axis j: for i = 0, j = 1 and a quarter turn, (1,
    // 0, 0) becomes (0, 1, 0).
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    D3DXMatrixIdentity(out);
    out->m[i][i] = c;
    out->m[i][j] = s;
    out->m[j][i] = -s;
    out->m[j][j] = c;
    return out;
}

} // namespace

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    return AxisRotation(out, angle, 1, 2);
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    // The pair is 2, 0 and not 0, 2, keeping the cyclic order x, y, z, x; swapping it would
    // reverse the direction of rotation.
    return AxisRotation(out, angle, 2, 0);
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    return AxisRotation(out, angle, 0, 1);
}

// Rodrigues' formula in row-vector form. The axis may have any length except zero, as it is
// normalized first. For the z axis, t drops out of the upper left 2x2 block and the matrix equals
// D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float t = 1.0f - c;
    D3DXMatrixIdentity(out);
    out->_11 = t * v.x * v.x + c;
    out->_12 = t * v.x * v.y + s * v.z;
    out->_13 = t * v.x * v.z - s * v.y;
    out->_21 = t * v.x * v.y - s * v.z;
    out->_22 = t * v.y * v.y + c;
    out->_23 = t * v.y * v.z + s * v.x;
    out->_31 = t * v.x * v.z + s * v.y;
    out->_32 = t * v.y * v.z - s * v.x;
    out->_33 = t * v.z * v.z + c;
    return out;
}

// Expects a unit quaternion and does not normalize; other lengths distort the matrix. For (0, 0,
// 0.7071, 0.7071), _11 is 1 - 2 * 0.5 = 0 and _12 is 2 * 0.5 = 1, a quarter turn about z.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    const float x = q->x;
    const float y = q->y;
    const float z = q->z;
    const float w = q->w;
    D3DXMatrixIdentity(out);
    out->_11 = 1.0f - 2.0f * (y * y + z * z);
    out->_12 = 2.0f * (x * y + z * w);
    out->_13 = 2.0f * (x * z - y * w);
    out->_21 = 2.0f * (x * y - z * w);
    out->_22 = 1.0f - 2.0f * (x * x + z * z);
    out->_23 = 2.0f * (y * z + x * w);
    out->_31 = 2.0f * (x * z + y * w);
    out->_32 = 2.0f * (y * z - x * w);
    out->_33 = 1.0f - 2.0f * (x * x + y * y);
    return out;
}

// The angles are applied in the reverse of the parameter order: roll about z, then pitch about x,
// then yaw about y. D3DXQuaternionRotationYawPitchRoll must keep the same order.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX rz;
    D3DXMATRIX rx;
    D3DXMATRIX ry;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationY(&ry, yaw);
    D3DXMatrixMultiply(out, &rz, &rx);
    return D3DXMatrixMultiply(out, out, &ry);
}

// Builds the camera axes with z pointing from eye to at, then stores them as columns, which
// inverts the camera's rotation. The eye must differ from at, and up must not be parallel to the
// view direction, or no x axis can be derived.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    D3DXVECTOR3 zAxis = *at - *eye;
    D3DXVec3Normalize(&zAxis, &zAxis);
    D3DXVECTOR3 xAxis;
    D3DXVec3Cross(&xAxis, up, &zAxis);
    D3DXVec3Normalize(&xAxis, &xAxis);
    D3DXVECTOR3 yAxis;
    // Needs no normalizing, since zAxis and xAxis are already perpendicular unit vectors. The
    // fourth row below moves the eye to the origin: with the eye at (0, 0, -5) looking at the
    // origin, the origin ends up at z = 5.
    D3DXVec3Cross(&yAxis, &zAxis, &xAxis);
    *out = D3DXMATRIX(xAxis.x, yAxis.x, zAxis.x, 0.0f, xAxis.y, yAxis.y, zAxis.y, 0.0f, xAxis.z, yAxis.z, zAxis.z,
                      0.0f, -D3DXVec3Dot(&xAxis, eye), -D3DXVec3Dot(&yAxis, eye), -D3DXVec3Dot(&zAxis, eye), 1.0f);
    return out;
}

// Maps depth zNear..zFar to 0..1 after the divide by w. With zNear = 1 and zFar = 101, q is 1.01:
// z = 1 gives 0, and z = 101 gives 101 / 101 = 1. The two planes must differ and aspect must not
// be zero.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float q = zFar / (zFar - zNear);
    *out = D3DXMATRIX();
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    out->_33 = q;
    // Copies view-space z into w, which is what makes the later divide shrink distant points.
    out->_34 = 1.0f;
    out->_43 = -q * zNear;
    return out;
}

// Uniform scaling about the origin, followed by the rotation about its centre and the translation.
// Null pointers are passed on and skip their step.
D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* out, float scaling, const D3DXVECTOR3* rotationCenter,
                                           const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation)
{
    const D3DXVECTOR3 scale(scaling, scaling, scaling);
    return D3DXMatrixTransformation(out, nullptr, nullptr, &scale, rotationCenter, rotation, translation);
}

// Chains the steps in the order they act on a point: scaling about its centre and in its own
// frame, rotation about its centre, translation. With scaling 2 about (1, 0, 0) and no rotation or
// translation, (3, 0, 0) goes to 2, then 4, then 5 on x.
D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* out, const D3DXVECTOR3* scalingCenter,
                                     const D3DXQUATERNION* scalingRotation, const D3DXVECTOR3* scaling,
                                     const D3DXVECTOR3* rotationCenter, const D3DXQUATERNION* rotation,
                                     const D3DXVECTOR3* translation)
{
    const D3DXVECTOR3 sc = scalingCenter != nullptr ? *scalingCenter : D3DXVECTOR3();
    const D3DXVECTOR3 rc = rotationCenter != nullptr ? *rotationCenter : D3DXVECTOR3();
    D3DXMATRIX result;
    D3DXMatrixTranslation(&result, -sc.x, -sc.y, -sc.z);
    // Scratch matrix that each builder overwrites and returns, so every step must be multiplied
    // into result before the next one is built.
    D3DXMATRIX step;
    if (scalingRotation != nullptr) {
        // Into the scaling frame: the inverse of its rotation, then back.
        D3DXQUATERNION inverse;
        D3DXQuaternionInverse(&inverse, scalingRotation);
        result *= *D3DXMatrixRotationQuaternion(&step, &inverse);
    }
    if (scaling != nullptr) {
        result *= *D3DXMatrixScaling(&step, scaling->x, scaling->y, scaling->z);
    }
    if (scalingRotation != nullptr) {
        result *= *D3DXMatrixRotationQuaternion(&step, scalingRotation);
    }
    // Joins two moves in one: back from the scaling centre and on to the rotation centre.
    result *= *D3DXMatrixTranslation(&step, sc.x - rc.x, sc.y - rc.y, sc.z - rc.z);
    if (rotation != nullptr) {
        result *= *D3DXMatrixRotationQuaternion(&step, rotation);
    }
    result *= *D3DXMatrixTranslation(&step, rc.x, rc.y, rc.z);
    if (translation != nullptr) {
        result *= *D3DXMatrixTranslation(&step, translation->x, translation->y, translation->z);
    }
    *out = result;
    return out;
}

// Quaternions.

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out)
{
    *out = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float D3DXQuaternionLength(const D3DXQUATERNION* q)
{
    return std::sqrt(D3DXQuaternionDot(q, q));
}

// For a unit quaternion this is already the inverse rotation, without the division
// D3DXQuaternionInverse makes.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
    return out;
}

// Conjugate over squared length, so it also inverts quaternions that are not unit: (0, 0, 0, 2)
// gives w = 2 / 4 = 0.5, and 2 * 0.5 = 1.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    // Taken before out is written, since out may be q.
    const float lengthSq = D3DXQuaternionDot(q, q);
    if (lengthSq == 0.0f) {
        *out = D3DXQUATERNION();
        return out;
    }
    D3DXQuaternionConjugate(out, q);
    *out = *out * (1.0f / lengthSq);
    return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float length = D3DXQuaternionLength(q);
    *out = length == 0.0f ? D3DXQUATERNION() : *q * (1.0f / length);
    return out;
}

// The operands are swapped against the usual notation so that a is applied first, matching
// D3DXMatrixMultiply. Changing the order here would also change the quaternion operator.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b)
{
    // Hamilton product b * a.
    const D3DXQUATERNION r(b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y,
                           b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
                           b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w,
                           b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z);
    *out = r;
    return out;
}

// Uses half the angle because a quaternion acts twice on the vector it rotates. Half a turn about
// y gives (0, 1, 0, 0). The axis is normalized here but must not be zero.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    const float s = std::sin(angle / 2.0f);
    *out = D3DXQUATERNION(v.x * s, v.y * s, v.z * s, std::cos(angle / 2.0f));
    return out;
}

// Expects a pure rotation in the upper 3x3 part; scaling has to be removed first. Each branch
// computes one component from the diagonal, with s equal to four times it, and derives the others
// by dividing by s.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    const float trace = m->_11 + m->_22 + m->_33;
    D3DXQUATERNION q;
    // A positive trace means w is large enough to divide by. Otherwise the largest diagonal entry
    // picks x, y or z, which keeps s away from zero. Half a turn about x has diagonal 1, -1, -1:
    // the trace is -1, s is 4 and x is 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m->_23 - m->_32) / s;
        q.y = (m->_31 - m->_13) / s;
        q.z = (m->_12 - m->_21) / s;
    } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
        const float s = std::sqrt(1.0f + m->_11 - m->_22 - m->_33) * 2.0f;
        q.x = 0.25f * s;
        q.y = (m->_12 + m->_21) / s;
        q.z = (m->_13 + m->_31) / s;
        q.w = (m->_23 - m->_32) / s;
    } else if (m->_22 >= m->_33) {
        const float s = std::sqrt(1.0f + m->_22 - m->_11 - m->_33) * 2.0f;
        q.x = (m->_12 + m->_21) / s;
        q.y = 0.25f * s;
        q.z = (m->_23 + m->_32) / s;
        q.w = (m->_31 - m->_13) / s;
    } else {
        const float s = std::sqrt(1.0f + m->_33 - m->_11 - m->_22) * 2.0f;
        q.x = (m->_13 + m->_31) / s;
        q.y = (m->_23 + m->_32) / s;
        q.z = 0.25f * s;
        q.w = (m->_12 - m->_21) / s;
    }
    *out = q;
    return out;
}

// The product of three half-angle rotations written out, which saves two quaternion
// multiplications. With yaw and roll zero it reduces to (sp, 0, 0, cp), a plain pitch.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll)
{
    const float sy = std::sin(yaw / 2.0f);
    const float cy = std::cos(yaw / 2.0f);
    const float sp = std::sin(pitch / 2.0f);
    const float cp = std::cos(pitch / 2.0f);
    const float sr = std::sin(roll / 2.0f);
    const float cr = std::cos(roll / 2.0f);
    // Roll about z first, then pitch about x, then yaw about y.
    *out = D3DXQUATERNION(cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
                          cy * cp * cr + sy * sp * sr);
    return out;
}

// Blends at constant angular speed between unit quaternions and does not renormalize the result.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t)
{
    float dot = D3DXQuaternionDot(a, b);
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative dot means the path to -b is shorter; sign
    // flips b in the final sum.
    if (dot < 0.0f) {
        sign = -1.0f;
        dot = -dot;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly equal rotations: the linear blend is exact enough and avoids sin(0).
    if (1.0f - dot > 0.001f) {
        // Here dot is between 0 and 0.999, so acos gets a valid argument; rounding that lifts dot
        // above 1 takes the linear branch. For dot = 0 and t = 0.5 both weights are sin(45
        // degrees) = 0.7071.
        const float theta = std::acos(dot);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    *out = *a * wa + *b * (sign * wb);
    return out;
}

// Planes.

float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}

// Treats v as a point with w = 1. The sign tells on which side of the plane it lies, and for a
// normalized plane the value is the distance.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

// Leaves out d, because a direction has no position; zero means it runs parallel to the plane.
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v)
{
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

// Scales d along with the normal, so the plane keeps its place: (0, 2, 0, -6) becomes (0, 1, 0,
// -3), both describing y = 3. The length covers only a, b and c.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p)
{
    const float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (length == 0.0f) {
        *out = D3DXPLANE();
        return out;
    }
    const float inv = 1.0f / length;
    *out = D3DXPLANE(p->a * inv, p->b * inv, p->c * inv, p->d * inv);
    return out;
}

// d is chosen so that the point itself evaluates to zero. The normal is used as given, so the
// plane is normalized only if the normal is a unit vector.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal)
{
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

// The order of the points decides which way the normal faces: (0, 0, 0), (1, 0, 0), (0, 1, 0)
// gives +z, and swapping the last two gives -z. Points on one line define no normal.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, const D3DXVECTOR3* v3)
{
    const D3DXVECTOR3 edge1 = *v2 - *v1;
    const D3DXVECTOR3 edge2 = *v3 - *v1;
    D3DXVECTOR3 normal;
    D3DXVec3Cross(&normal, &edge1, &edge2);
    D3DXVec3Normalize(&normal, &normal);
    return D3DXPlaneFromPointNormal(out, v1, &normal);
}
