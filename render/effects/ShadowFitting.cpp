/*
 * Fits the sun's shadow map to the camera's view and leaves the resulting matrices in the state.
 * Fit either sets one fixed projection or takes the trapezoid path: frustum corners are
 * unprojected, clipped to the ground if asked, moved into the light's view and enclosed in one,
 * two or four trapezoids, and each trapezoid is warped to a square with its own part of the map.
 * Points are row vectors, so a matrix product acts from left to right. The clip may change the
 * layout, so it must run before the layout is used.
 */
#include "render/effects/ShadowFitting.h"

#include "engine/base/Geometry3D.h"

#include <algorithm>
#include <cmath>

namespace ShadowFitting
{
namespace
{
// Below this a divisor makes the fit degenerate: the cascade is left out.
constexpr float kDegenerate = 1e-6f;

float Dot3(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A zero vector comes back as zero instead of NaN, so callers can go on or test for it.
D3DXVECTOR3 Normalise3(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(Dot3(v, v));
    return length > 0.0f ? D3DXVECTOR3(v.x / length, v.y / length, v.z / length) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// In x and y only; z stays 0.
D3DXVECTOR3 Normalise2(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? D3DXVECTOR3(v.x / length, v.y / length, 0.0f) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// Divides by the resulting w, which the unprojection of frustum corners depends on. For the affine
// matrices of the fit w stays 1.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

// Written as a negated comparison so that NaN counts as small too and ends the fit.
bool Small(float value) { return !(std::fabs(value) >= kDegenerate); }

bool Finite(const D3DXMATRIX& m)
{
    for (int32 r = 0; r < 4; ++r)
        for (int32 c = 0; c < 4; ++c)
            if (!std::isfinite(m.m[r][c]))
                return false;
    return true;
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Moves the centre line to the positive x axis from the origin.
D3DXMATRIX CentreLineMatrix(const D3DXVECTOR3& cn, const D3DXVECTOR3& cf)
{
    // The rotation turns u onto (1, 0). When both centres share x and y, u is zero and all points
    // collapse to x = 0, which the callers notice as an extent of 0.
    const D3DXVECTOR3 u = Normalise2(cf - cn);
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, -cn.x, -cn.y, 0.0f);
    const D3DXMATRIX rotation(u.x, -u.y, 0.0f, 0.0f, u.y, u.x, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              1.0f);
    return translation * rotation;
}

// Steps 6 to 8 and 10 of the trapezoid fit over points already moved by m.
bool EncloseInTrapezoid(const D3DXVECTOR3* points, int32 count, float xMin, float xMax, float q,
                        SShadowTrapezoid& out, float& sMin, float& sMax)
{
    // The point (q, 0) is the apex where the two slanted sides meet. Each point has a slope s = y
    // / (x - q) as seen from it, and the smallest and largest slopes give the sides. With q = -1,
    // a point (1, 1) has slope 0.5, so at xMax = 3 that side reaches y = 2 and at xMin = 0 it
    // reaches 0.5.
    sMax = -1e32f;
    sMin = 1e32f;
    for (int32 i = 0; i < count; ++i) {
        const float denominator = points[i].x - q;
        if (Small(denominator))
            return false;
        const float s = points[i].y / denominator;
        sMax = std::max(sMax, s);
        sMin = std::min(sMin, s);
    }
    // The corner order is relied on by the split, the area and the square: 0 and 1 lie on the edge
    // at xMax, 2 and 3 on the edge at xMin, with 0 and 3 on the sMin side.
    out.t[0] = D3DXVECTOR3(xMax, (xMax - q) * sMin, 0.0f);
    out.t[1] = D3DXVECTOR3(xMax, (xMax - q) * sMax, 0.0f);
    out.t[2] = D3DXVECTOR3(xMin, (xMin - q) * sMax, 0.0f);
    out.t[3] = D3DXVECTOR3(xMin, (xMin - q) * sMin, 0.0f);
    return true;
}

void TransformTrapezoid(SShadowTrapezoid& trapezoid, const D3DXMATRIX& m)
{
    for (D3DXVECTOR3& t : trapezoid.t)
        t = Transform(t, m);
}

D3DXPLANE ScaledPlane(const D3DXPLANE& p, float s) { return D3DXPLANE(p.a * s, p.b * s, p.c * s, p.d * s); }
} // namespace

D3DXMATRIX GetLightViewMatrix(const SShadowFitInput& input)
{
    if (!input.hasSun)
        return Identity();
    const D3DXVECTOR3 target = input.sunPosition + input.sunDirection;
    const D3DXVECTOR3 direction = Normalise3(input.sunDirection);
    // Up (0, 1, 0) has no side to a vertical sun: the look-at would be singular.
    D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    // The test is on the unit direction, so the length of the sun vector does not affect it.
    if (direction.x * direction.x + direction.z * direction.z < 1e-8f)
        up = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    D3DXMATRIX view;
    BuildLookAtMatrix(&view, &input.sunPosition, &target, &up, 0.0f);
    return view;
}

SShadowFrustum WorldFrustum(const SShadowFitInput& input)
{
    // Corners run top left, top right, bottom left, bottom right, so k and k + 2 lie on the same
    // side of the view. Depth 0 is the near plane and 1 the far plane.
    static const float kCorners[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
    SShadowFrustum frustum;
    for (int32 k = 0; k < 4; ++k) {
        frustum.nearCorner[k] = Transform(D3DXVECTOR3(kCorners[k][0], kCorners[k][1], 0.0f), input.inverseViewProjection);
        frustum.farCorner[k] = Transform(D3DXVECTOR3(kCorners[k][0], kCorners[k][1], 1.0f), input.inverseViewProjection);
    }
    frustum.nearCentre = Transform(D3DXVECTOR3(0.0f, 0.0f, 0.0f), input.inverseViewProjection);
    frustum.farCentre = Transform(D3DXVECTOR3(0.0f, 0.0f, 1.0f), input.inverseViewProjection);
    return frustum;
}

void ClipFrustumToGround(const SShadowFitInput& input, SShadowFitState& state, SShadowFrustum& frustum)
{
    const SShadowFrustum before = frustum;
    int32 counted = 0;
    for (int32 k = 0; k < 4; ++k) {
        D3DXVECTOR3& n = frustum.nearCorner[k];
        D3DXVECTOR3& f = frustum.farCorner[k];
        if (f.y == n.y)
            continue;
        // Cuts the far end of an edge where it crosses y = -3. An edge from y = 10 to y = -16
        // gives t = -13 / -26 = 0.5, so its far corner moves to the middle. Edges that do not
        // cross keep their far corner.
        const float t = (-3.0f - n.y) / (f.y - n.y);
        if (t >= 0.0f && t <= 1.0f) {
            f = n + (f - n) * t;
            ++counted;
        }
    }
    // Set when all four edges reach the ground within the frustum; the centre line and the
    // trapezoid weight depend on it later.
    state.allGround = counted == 4;
    if (state.allGround && (input.mode == SM_CTSM || input.mode == SM_CGTSM))
        state.layout = 0;
    // The wedge layout works with the whole frustum, so the cut is undone here, but allGround
    // keeps its result.
    if (state.layout == 2) {
        frustum = before;
        return;
    }
    if (input.cameraPosition.y <= 30.0f)
        return;
    int32 moved = 0;
    for (int32 k = 0; k < 4; ++k) {
        D3DXVECTOR3& n = frustum.nearCorner[k];
        const D3DXVECTOR3& f = frustum.farCorner[k];
        if (f.y == n.y)
            continue;
        // For a camera above 30, near corners slide along their edges to the height y = 30, which
        // leaves out the empty space above. A negative t means the edge leads away from that
        // height, and the corner stays.
        const float t = (30.0f - n.y) / (f.y - n.y);
        if (t >= 0.0f) {
            n = n + (f - n) * t;
            ++moved;
        }
    }
    // With exactly two corners moved, the upper near corners are brought forward as well: each
    // goes to where its edge meets the plane through the lower corner on the same side,
    // perpendicular to that lower edge.
    if (moved != 2)
        return;
    for (int32 k = 0; k < 2; ++k) {
        D3DXVECTOR3& n = frustum.nearCorner[k];
        const D3DXVECTOR3 along = frustum.farCorner[k] - n;
        const D3DXVECTOR3& planePoint = frustum.nearCorner[k + 2];
        const D3DXVECTOR3 normal = frustum.farCorner[k + 2] - planePoint;
        D3DXVECTOR3 hit;
        float t = 0.0f;
        const D3DXVECTOR3 linePoint = n;
        if (IntersectLinePlane(&normal, &hit, &planePoint, &linePoint, &along, &t))
            n = hit;
    }
}

SShadowFrustum ComputeFrustumCorners(const SShadowFitInput& input, SShadowFitState& state)
{
    SShadowFrustum frustum = WorldFrustum(input);
    if (input.clip == SC_FPC || input.clip == SC_FUSC)
        ClipFrustumToGround(input, state, frustum);
    const D3DXMATRIX view = GetLightViewMatrix(input);
    for (int32 k = 0; k < 4; ++k) {
        frustum.nearCorner[k] = Transform(frustum.nearCorner[k], view);
        frustum.farCorner[k] = Transform(frustum.farCorner[k], view);
    }
    frustum.nearCentre = Transform(frustum.nearCentre, view);
    frustum.farCentre = Transform(frustum.farCentre, view);
    if (state.allGround) {
        // When the whole view ends on the ground, the centre line is taken at right angles to the
        // lower far edge, starting from its middle. Only its direction in x and y counts, since
        // CentreLineMatrix normalises it.
        frustum.nearCentre = (frustum.farCorner[2] + frustum.farCorner[3]) * 0.5f;
        const D3DXVECTOR3 d = Normalise3(frustum.farCorner[3] - frustum.farCorner[2]);
        frustum.farCentre = frustum.nearCentre + D3DXVECTOR3(-d.y, d.x, 0.0f);
    }
    return frustum;
}

bool FitTrapezoids(const SShadowFitInput& input, SShadowFitState& state, const SShadowFrustum& light,
                   SShadowTrapezoid trapezoids[2])
{
    D3DXVECTOR3 points[8];
    for (int32 k = 0; k < 4; ++k) {
        // Near and far corners are flattened to z = 0, because the trapezoid is fitted in the
        // plane the light looks at.
        points[2 * k] = D3DXVECTOR3(light.nearCorner[k].x, light.nearCorner[k].y, 0.0f);
        points[2 * k + 1] = D3DXVECTOR3(light.farCorner[k].x, light.farCorner[k].y, 0.0f);
    }
    const D3DXVECTOR3 cn(light.nearCentre.x, light.nearCentre.y, 0.0f);
    const D3DXVECTOR3 cf(light.farCentre.x, light.farCentre.y, 0.0f);
    const D3DXMATRIX m = CentreLineMatrix(cn, cf);
    float xMin = 1e32f;
    float xMax = -1e32f;
    for (D3DXVECTOR3& p : points) {
        p = Transform(p, m);
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
    }
    const float lambda = xMax - xMin;
    if (Small(lambda))
        return false;

    const D3DXVECTOR3 v = Normalise3(input.cameraDirection);
    const D3DXVECTOR3 l = Normalise3(input.sunDirection);
    // h is horizontal and at right angles to the light. Taking its share out of the view direction
    // leaves vPrime in the vertical plane through the light. A vertical sun makes h zero, and v is
    // used unchanged.
    const D3DXVECTOR3 h(-l.z, 0.0f, l.x);
    const float hh = Dot3(h, h);
    const D3DXVECTOR3 vPrime = hh != 0.0f ? v - h * (Dot3(v, h) / hh) : v;
    const float p = std::pow(std::fabs(Dot3(v, l)), 5.0f);
    const float g = 1.0f - std::fabs(Dot3(l, Normalise3(vPrime)));
    // A field of view of 0.75 or more gives 0, 0.5 gives 0.5, and 0.375 or less gives 1.
    const float w0 = std::clamp(0.75f / input.fieldOfView - 1.0f, 0.0f, 1.0f);
    float weight = 4.5f * p + 1.0f;
    if (input.clip == SC_FPC)
        weight = state.allGround ? w0 + 4.0f : g + p + 1.0f;
    // A larger delta moves the apex further from the points and evens out the resolution between
    // near and far. With weight 1, lambda 10 and layout 0, delta is 1.5, the divisor is 10 - 3 + 6
    // = 13 and eta is (15 - 9) / 13, about 0.46.
    const float delta = weight * lambda * (state.layout == 1 ? 0.07f : 0.15f);
    const float xi = -0.6f;
    const float etaDenominator = lambda - 2.0f * delta - lambda * xi;
    // Outside layout 1 the divisor is lambda * (1.6 - 0.3 * weight), which vanishes at a weight of
    // 16 / 3.
    if (Small(etaDenominator))
        return false;
    const float eta = (lambda * delta + lambda * delta * xi) / etaDenominator;
    const float q = xMin - eta;

    SShadowTrapezoid trapezoid;
    float sMin = 0.0f;
    float sMax = 0.0f;
    if (!EncloseInTrapezoid(points, 8, xMin, xMax, q, trapezoid, sMin, sMax))
        return false;
    D3DXMATRIX back;
    MatrixInverseOrIdentity(&back, &m);
    if (state.layout != 1) {
        TransformTrapezoid(trapezoid, back);
        trapezoids[0] = trapezoid;
        return true;
    }
    const D3DXVECTOR3* t = trapezoid.t;
    const D3DXVECTOR3 lower = Normalise3(t[0] - t[3]);
    const D3DXVECTOR3 upper = Normalise3(t[1] - t[2]);
    // The near part covers about a tenth of the length. The far part starts at 95 percent of that,
    // so the two overlap: with lambda 100 and a slope of 0, the near part ends at 10 and the far
    // part begins at 9.5.
    const float a = 0.1f * lambda;
    // The cosine of the sine of the slope, as the fit has always used it.
    const float lowerLength = a / std::cos(std::sin(sMin));
    const float upperLength = a / std::cos(std::sin(sMax));
    SShadowTrapezoid farPart = trapezoid;
    farPart.t[3] = t[3] + lower * (0.95f * lowerLength);
    farPart.t[2] = t[2] + upper * (0.95f * upperLength);
    SShadowTrapezoid nearPart = trapezoid;
    nearPart.t[0] = t[3] + lower * lowerLength;
    nearPart.t[1] = t[2] + upper * upperLength;
    TransformTrapezoid(nearPart, back);
    TransformTrapezoid(farPart, back);
    trapezoids[0] = nearPart;
    trapezoids[1] = farPart;

    D3DXMATRIX inverseView;
    const D3DXMATRIX view = GetLightViewMatrix(input);
    MatrixInverseOrIdentity(&inverseView, &view);
    // The split plane is stored in world space. It holds the near part's outer edge and the sun
    // direction, so the light-space depth of the two edge points, here 0, does not change it.
    const D3DXVECTOR3 p0 = Transform(nearPart.t[0], inverseView);
    const D3DXVECTOR3 p1 = Transform(nearPart.t[1], inverseView);
    const D3DXVECTOR3 p2 = p0 + input.sunDirection;
    D3DXPlaneFromPoints(&state.split, &p0, &p1, &p2);
    return true;
}

bool FitFaceTrapezoid(const D3DXVECTOR3 corners[4], const D3DXVECTOR3& cn, const D3DXVECTOR3& cf,
                      SShadowTrapezoid& out)
{
    D3DXVECTOR3 points[4];
    const D3DXMATRIX m =
        CentreLineMatrix(D3DXVECTOR3(cn.x, cn.y, 0.0f), D3DXVECTOR3(cf.x, cf.y, 0.0f));
    float xMin = 1e32f;
    float xMax = -1e32f;
    for (int32 i = 0; i < 4; ++i) {
        points[i] = Transform(D3DXVECTOR3(corners[i].x, corners[i].y, 0.0f), m);
        xMin = std::min(xMin, points[i].x);
        xMax = std::max(xMax, points[i].x);
    }
    // After the move the near centre is the origin, so this stretches the trapezoid to include it
    // even when the face lies further out.
    xMin = std::min(xMin, 0.0f);
    const float lambda = xMax - xMin;
    if (Small(lambda))
        return false;
    const float delta = 0.1f * lambda;
    const float xi = -0.6f;
    const float etaDenominator = lambda - 2.0f * delta - lambda * xi;
    if (Small(etaDenominator))
        return false;
    const float eta = (lambda * delta + lambda * delta * xi) / etaDenominator;
    // With lambda 10, delta is 1, eta is 4 / 14, about 0.29, and the apex lies about 0.34 before
    // xMin.
    const float q = xMin - 1.2f * eta;
    SShadowTrapezoid trapezoid;
    float sMin = 0.0f;
    float sMax = 0.0f;
    if (!EncloseInTrapezoid(points, 4, xMin, xMax, q, trapezoid, sMin, sMax))
        return false;
    D3DXMATRIX back;
    MatrixInverseOrIdentity(&back, &m);
    TransformTrapezoid(trapezoid, back);
    out = trapezoid;
    return true;
}

void FitWedgeCascades(const SShadowFitInput& input, SShadowFitState& state, const SShadowFrustum& light,
                      SShadowTrapezoid trapezoids[4])
{
    // Turns the signs round when the camera looks against the light, so the face test and the
    // planes below keep one convention.
    const float sgn = Dot3(input.cameraDirection, input.sunDirection) < 0.0f ? -1.0f : 1.0f;
    const D3DXVECTOR3* n = light.nearCorner;
    const D3DXVECTOR3* f = light.farCorner;
    struct Face
    {
        D3DXVECTOR3 corners[4];
        D3DXVECTOR3 edge;
        float k;
    };
    // The faces are right, top, left and bottom. The edge is the face's far edge, and k is the
    // cross product in x and y of a near edge and a side edge, whose sign tells which way the face
    // is turned as the light sees it.
    const Face faces[4] = {
        {{n[1], f[1], n[3], f[3]},
         f[1] - f[3],
         (n[3].y - n[1].y) * (n[1].x - f[1].x) - (n[1].y - f[1].y) * (n[3].x - n[1].x)},
        {{n[0], f[0], n[1], f[1]},
         f[0] - f[1],
         (n[1].y - n[0].y) * (n[0].x - f[0].x) - (n[0].y - f[0].y) * (n[1].x - n[0].x)},
        {{n[0], f[0], n[2], f[2]},
         f[2] - f[0],
         (n[2].y - n[0].y) * (f[0].x - n[0].x) - (f[0].y - n[0].y) * (n[2].x - n[0].x)},
        {{n[2], f[2], n[3], f[3]},
         f[3] - f[2],
         (n[3].y - n[2].y) * (f[2].x - n[2].x) - (f[2].y - n[2].y) * (n[3].x - n[2].x)},
    };
    for (int32 i = 0; i < 4; ++i) {
        trapezoids[i] = SShadowTrapezoid {};
        // A face that is turned away, seen edge on or has a NaN k keeps a default trapezoid.
        // FitTrapezoidCascades skips wedges with an area of 0.
        if (!(faces[i].k * sgn > 0.0f))
            continue;
        const D3DXVECTOR3 cf = light.nearCentre + D3DXVECTOR3(faces[i].edge.y, -faces[i].edge.x, 0.0f) * sgn;
        if (!FitFaceTrapezoid(faces[i].corners, light.nearCentre, cf, trapezoids[i]))
            trapezoids[i] = SShadowTrapezoid {};
    }

    // The wedge planes through the camera along the light, one per far corner.
    static const float kFar[4][2] = {{1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}};
    const D3DXVECTOR3 c = input.cameraPosition;
    const D3DXVECTOR3 along = c + input.sunDirection;
    for (int32 j = 0; j < 4; ++j) {
        const D3DXVECTOR3 g = Transform(D3DXVECTOR3(kFar[j][0], kFar[j][1], 1.0f), input.inverseViewProjection);
        D3DXPLANE plane;
        D3DXPlaneFromPoints(&plane, &c, &along, &g);
        plane = ScaledPlane(plane, sgn);
        // Each plane fills a column, so a world position with w = 1 times this matrix gives its
        // value against all four planes at once.
        state.selection.m[0][j] = plane.a;
        state.selection.m[1][j] = plane.b;
        state.selection.m[2][j] = plane.c;
        state.selection.m[3][j] = plane.d;
    }
}

bool TrapezoidToSquare(const SShadowTrapezoid& trapezoid, D3DXMATRIX& out)
{
    D3DXVECTOR3 q[4] = {trapezoid.t[0], trapezoid.t[1], trapezoid.t[2], trapezoid.t[3]};
    const auto apply = [&q](const D3DXMATRIX& m) {
        for (D3DXVECTOR3& p : q)
            p = Transform(p, m);
    };
    const D3DXVECTOR3 c = (q[2] + q[3]) * 0.5f;
    const D3DXVECTOR3 u = Normalise2(q[2] - q[3]);
    if (u.x == 0.0f && u.y == 0.0f)
        return false;
    // Turns the edge between corners 2 and 3 parallel to the x axis. Where it lands does not
    // matter, because the next step moves everything relative to the apex.
    const D3DXMATRIX a(u.x, u.y, 0.0f, 0.0f, u.y, -u.x, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -c.x, -c.y, 0.0f, 1.0f);
    apply(a);

    const D3DXVECTOR3 normal(-(q[2].y - q[1].y), q[2].x - q[1].x, 0.0f);
    const D3DXVECTOR3 direction = q[3] - q[0];
    D3DXVECTOR3 intersection;
    float t = 0.0f;
    if (!IntersectLinePlane(&normal, &intersection, &q[2], &q[3], &direction, &t))
        return false;
    const D3DXVECTOR3 m = (q[2] + q[3]) * 0.5f - intersection;
    if (Small(m.y))
        return false;
    // Puts the apex at the origin and shears the middle of the short edge onto x = 0, so the
    // trapezoid becomes symmetric. The scaling after it takes corner 2 to (1, 1) and corner 3 to
    // (-1, 1).
    const float shear = m.x / m.y;
    const D3DXMATRIX b(1.0f, 0.0f, 0.0f, 0.0f, -shear, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                       shear * intersection.y - intersection.x, -intersection.y, 0.0f, 1.0f);
    apply(b);

    if (Small(q[2].x) || Small(q[2].y))
        return false;
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 1.0f / q[2].x, 1.0f / q[2].y, 1.0f);
    apply(scale);

    const float y0 = q[0].y;
    const float y2 = q[2].y;
    if (Small(y0) || Small(y2))
        return false;
    // The last matrix sets w to y, so the divide straightens the slanted sides, while k and h send
    // y0 to 1 and y2 to -1. With y0 = 3 and y2 = 1, k is -2/3 and h is -3: y = 3 gives -3 * (-2/3
    // + 1/3) = 1, and y = 1 gives -3 * (-2/3 + 1) = -1.
    const float k = 1.0f - 0.5f * ((y0 + 1.0f) / y0 + (y2 + 1.0f) / y2);
    if (Small(k * y0 + 1.0f))
        return false;
    const float h = y0 / (k * y0 + 1.0f);
    const D3DXMATRIX d(-1.0f, 0.0f, 0.0f, 0.0f, 0.0f, k * h, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, h, 0.0f, 0.0f);
    const D3DXMATRIX result = a * b * scale * d;
    if (!Finite(result))
        return false;
    // Written only after every test has passed, so a failed call leaves the caller's matrix
    // untouched.
    out = result;
    return true;
}

float TrapezoidArea(const SShadowTrapezoid& trapezoid)
{
    const D3DXVECTOR3* t = trapezoid.t;
    const D3DXVECTOR3 base = t[1] - t[0];
    const D3DXVECTOR3 top = t[3] - t[2];
    const D3DXVECTOR3 n = Normalise3(D3DXVECTOR3(-(t[1].y - t[0].y), t[1].x - t[0].x, 0.0f));
    // The mean of the two parallel edges times the height between them. Edges of 4 and 2 at a
    // distance of 4 give 12. The height is signed, so it relies on the corner order.
    return (std::sqrt(Dot3(base, base)) + std::sqrt(Dot3(top, top))) * 0.5f * Dot3(n, t[3] - t[0]);
}

D3DXMATRIX TextureAdjust(const SShadowFitInput& input)
{
    if (!input.hasMap)
        return Identity();
    // Takes clip space to texture space with y turned over: x = -1 gives 0, y = 1 gives 0. The
    // offsets sit in the row multiplied by w, so this holds before the divide. Device type 2 adds
    // half a texel, 0.5 / 1024 for a map 1024 wide.
    float ox = 0.5f;
    float oy = 0.5f;
    if (input.deviceType == 2 && input.mapWidth > 0 && input.mapHeight > 0) {
        ox += 0.5f / static_cast<float>(input.mapWidth);
        oy += 0.5f / static_cast<float>(input.mapHeight);
    }
    return D3DXMATRIX(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, ox, oy, 0.0f, 1.0f);
}

D3DXMATRIX AtlasRect(float x0, float x1, float y0, float y1)
{
    // Scales 0..1 into the rectangle: with x0 = 0.5 and x1 = 1, 0.5 becomes 0.75. The z column is
    // zero, so the result carries no depth; DepthVector supplies that separately.
    return D3DXMATRIX(x1 - x0, 0.0f, 0.0f, 0.0f, 0.0f, y1 - y0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, x0, y0, 0.0f, 1.0f);
}

D3DXVECTOR4 DepthVector(const SShadowFitInput& input, const SShadowFrustum& light)
{
    float zMin = 1e32f;
    for (int32 k = 0; k < 4; ++k)
        zMin = std::min({zMin, light.nearCorner[k].z, light.farCorner[k].z});
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, 0.0f, 0.0f, -(zMin - 150.0f));
    D3DXMATRIX scale;
    // Depth is linear: the corner nearest the light gets 150 / range. With a far plane of 400 the
    // range is 1000 and that corner gets 0.15, which leaves room for casters between it and the
    // light.
    const float range = 2.5f * input.farPlane;
    D3DXMatrixScaling(&scale, 1.0f, 1.0f, range != 0.0f ? 1.0f / range : 1.0f);
    const D3DXMATRIX d = GetLightViewMatrix(input) * translation * scale;
    // The third column alone, so the dot product with a world position and w = 1 gives the depth.
    return D3DXVECTOR4(d.m[0][2], d.m[1][2], d.m[2][2], d.m[3][2]);
}

void FitUniformShadowMap(const SShadowFitInput& input, SShadowFitState& state)
{
    // The cotangent of half the opening angle, which makes it 0.9 radians. The z terms take a
    // depth of 0.5 to 0 and one of 1000 to about 1.
    const float focal = std::cos(0.45f) / std::sin(0.45f);
    const D3DXMATRIX projection(focal, 0.0f, 0.0f, 0.0f, 0.0f, focal, 0.0f, 0.0f, 0.0f, 0.0f, 1.0005002f, 1.0f, 0.0f,
                                0.0f, -0.5002501f, 0.0f);
    state.vp[0] = GetLightViewMatrix(input) * projection;
    state.vpp[0] = state.vp[0] * TextureAdjust(input);
    // The corners are needed here only for the nearest depth. This path adds no cascade record, so
    // the list stays empty after it.
    const SShadowFrustum light = ComputeFrustumCorners(input, state);
    state.depth = DepthVector(input, light);
}

void FitTrapezoidCascades(const SShadowFitInput& input, SShadowFitState& state)
{
    const SShadowFrustum light = ComputeFrustumCorners(input, state);
    SShadowTrapezoid trapezoids[4];
    bool fitted[4] = {false, false, false, false};
    int32 count = 1;
    if (state.layout == 2) {
        FitWedgeCascades(input, state, light, trapezoids);
        count = 4;
        for (bool& f : fitted)
            f = true;
    } else {
        count = state.layout == 1 ? 2 : 1;
        fitted[0] = fitted[1] = FitTrapezoids(input, state, light, trapezoids);
    }

    float areas[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float yl = 0.5f;
    float yr = 0.5f;
    if (state.layout == 2) {
        for (int32 i = 0; i < 4; ++i)
            areas[i] = TrapezoidArea(trapezoids[i]);
        const auto column = [](float first, float second) {
            const float sum = first + second;
            // An empty column has no share; its rectangles are never used.
            if (sum == 0.0f || !std::isfinite(sum))
                return 0.5f;
            // Wedges 0 and 2 share the left column, 1 and 3 the right one. Areas 3 and 1 split it
            // at 0.75, and 9 and 1 are held to 0.75 as well, so a small wedge keeps a quarter. A
            // wedge alone in its column gets all of it.
            const float y = first / sum;
            return (y == 0.0f || y == 1.0f) ? y : std::clamp(y, 0.25f, 0.75f);
        };
        yl = column(areas[0], areas[2]);
        yr = column(areas[1], areas[3]);
    }
    float rects[4][4] = {{0.0f, 1.0f, 0.0f, 1.0f}};
    if (state.layout == 1) {
        const float two[2][4] = {{0.0f, 0.5f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.0f, 1.0f}};
        std::copy(&two[0][0], &two[0][0] + 8, &rects[0][0]);
    } else if (state.layout == 2) {
        const float four[4][4] = {
            {0.0f, 0.5f, 0.0f, yl}, {0.5f, 1.0f, 0.0f, yr}, {0.0f, 0.5f, yl, 1.0f}, {0.5f, 1.0f, yr, 1.0f}};
        std::copy(&four[0][0], &four[0][0] + 16, &rects[0][0]);
    }

    const D3DXMATRIX view = GetLightViewMatrix(input);
    const D3DXMATRIX adjust = TextureAdjust(input);
    for (int32 i = 0; i < count; ++i) {
        if (!fitted[i] || (state.layout == 2 && areas[i] == 0.0f))
            continue;
        D3DXMATRIX square;
        // A degenerate trapezoid keeps the cascade's matrices of before.
        if (!TrapezoidToSquare(trapezoids[i], square))
            continue;
        const float* r = rects[i];
        state.vp[i] = view * square;
        // The order matters: the square's clip space first becomes 0..1, and only then is it
        // shrunk into the cascade's rectangle.
        state.vpp[i] = state.vp[i] * adjust * AtlasRect(r[0], r[1], r[2], r[3]);
        SHADOW_CASCADE record;
        record.x0 = r[0];
        record.x1 = r[1];
        record.y0 = r[2];
        record.y1 = r[3];
        record.width = r[1] - r[0];
        record.height = r[3] - r[2];
        // Skipped cascades leave no record, so a record's place in the list may differ from this
        // index, which is the one that matches vp and vpp.
        record.index = i;
        record.vp = state.vp[i];
        state.cascades.push_back(record);
    }
    state.depth = DepthVector(input, light);
}

void Fit(const SShadowFitInput& input, SShadowFitState& state)
{
    // Only the records are cleared. The matrices stay from the previous fit until a cascade is
    // fitted again.
    state.cascades.clear();
    if (input.mode == SM_USM)
        FitUniformShadowMap(input, state);
    else
        FitTrapezoidCascades(input, state);
}
} // namespace ShadowFitting
