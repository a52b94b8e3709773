#pragma once
// Fitting the sun's shadow map to what the camera sees: trapezoidal shadow
// maps, cut into one, two or four cascades of one atlas. Pure functions of
// the camera, the sun and the settings, so they run without a device. All
// matrices are for row vectors (a point times the first matrix, then the
// next); every point transform divides by w.

#include "platform/D3DXMath.h"
#include "platform/PlatformTypes.h"

#include <vector>

enum EShadowMapFormat : int32
{
    SFRMT_16F = 0,
    SFRMT_32F = 1,
    SFRMT_HW = 2,
};

enum EShadowFilter : int32
{
    SF_NONE = 0,
    SF_PCF = 1,
    SF_POISSON = 2,
    SF_VARIANCE = 3,
};

enum EShadowMode : uint32
{
    SM_USM = 0,
    SM_TSM = 1,
    SM_CTSM = 2,
    SM_GTSM = 3,
    SM_CGTSM = 4,
};

enum EShadowClip : uint32
{
    SC_NONE = 0,
    SC_FPC = 1,
    SC_USC = 2,
    SC_FUSC = 3,
};

// One cascade rendered this frame: its rectangle of the atlas (0..1 of the
// map's width and height), its index 0..3 and its view-projection.
struct SHADOW_CASCADE
{
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int32 index = 0;
    D3DXMATRIX vp;
};

// What the fitting reads of the frame.
struct SShadowFitInput
{
    D3DXVECTOR3 cameraPosition {0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 cameraDirection {0.0f, 0.0f, 1.0f};
    float fieldOfView = 1.0f;
    float farPlane = 1000.0f;
    D3DXMATRIX inverseViewProjection;
    bool hasSun = false;
    D3DXVECTOR3 sunPosition {0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 sunDirection {0.0f, -1.0f, 0.0f};
    uint32 mode = SM_CGTSM;
    uint32 clip = SC_NONE;
    bool hasMap = true;
    uint32 mapWidth = 2048;
    uint32 mapHeight = 2048;
    // 2: the Direct3D 9 device, whose texels are offset by half a texel.
    int32 deviceType = 2;
};

// What the fitting keeps between frames and hands to the shadow manager.
struct SShadowFitState
{
    D3DXMATRIX vp[4];
    D3DXMATRIX vpp[4];
    // Column j is wedge plane j (four-cascade layout).
    D3DXMATRIX selection;
    D3DXVECTOR4 depth {0.0f, 0.0f, 0.0f, 0.0f};
    // The plane between the two cascades of layout 1.
    D3DXPLANE split;
    bool allGround = false;
    // 0 one cascade, 1 two, 2 four; the fitting may lower it to 0.
    int32 layout = 0;
    std::vector<SHADOW_CASCADE> cascades;
};

// The frustum as four pairs (near Nk, far Fk) from the clip-space corners
// (-1, 1), (1, 1), (-1, -1), (1, -1), and the near and far centres.
struct SShadowFrustum
{
    D3DXVECTOR3 nearCorner[4];
    D3DXVECTOR3 farCorner[4];
    D3DXVECTOR3 nearCentre;
    D3DXVECTOR3 farCentre;
};

// A light-space trapezoid: base t0-t1 (far side), top t2-t3 (near side).
struct SShadowTrapezoid
{
    D3DXVECTOR3 t[4];
};

namespace ShadowFitting
{
// Looks from the sun along its direction with up (0, 1, 0); a sun straight
// up or down takes (0, 0, 1) as up. The identity without a sun.
D3DXMATRIX GetLightViewMatrix(const SShadowFitInput& input);
// The corners in world space (before clipping).
SShadowFrustum WorldFrustum(const SShadowFitInput& input);
// Clips the world-space frustum to the ground; sets the all-ground flag and
// may lower the layout.
void ClipFrustumToGround(const SShadowFitInput& input, SShadowFitState& state, SShadowFrustum& frustum);
// The frustum in light space, clipped as the clip setting asks.
SShadowFrustum ComputeFrustumCorners(const SShadowFitInput& input, SShadowFitState& state);

// Layouts 0 and 1: T0 (and the far trapezoid T1 for layout 1); sets the
// split plane for layout 1. False when the frustum has no extent.
bool FitTrapezoids(const SShadowFitInput& input, SShadowFitState& state, const SShadowFrustum& light,
                   SShadowTrapezoid trapezoids[2]);
// One wedge face: its four corners and its centre line from cn to cf.
bool FitFaceTrapezoid(const D3DXVECTOR3 corners[4], const D3DXVECTOR3& cn, const D3DXVECTOR3& cf,
                      SShadowTrapezoid& out);
// Layout 2: four trapezoids (faces turned away give four zero points) and
// the selection matrix.
void FitWedgeCascades(const SShadowFitInput& input, SShadowFitState& state, const SShadowFrustum& light,
                      SShadowTrapezoid trapezoids[4]);

// The projective map of the trapezoid onto the square -1..1; false (out
// untouched) when the trapezoid is degenerate.
bool TrapezoidToSquare(const SShadowTrapezoid& trapezoid, D3DXMATRIX& out);
float TrapezoidArea(const SShadowTrapezoid& trapezoid);
D3DXMATRIX TextureAdjust(const SShadowFitInput& input);
D3DXMATRIX AtlasRect(float x0, float x1, float y0, float y1);
D3DXVECTOR4 DepthVector(const SShadowFitInput& input, const SShadowFrustum& light);

// SM_USM: VP[0], VPP[0] and the depth vector; no cascade record.
void FitUniformShadowMap(const SShadowFitInput& input, SShadowFitState& state);
// The other modes: trapezoids, atlas rectangles, matrices and records.
void FitTrapezoidCascades(const SShadowFitInput& input, SShadowFitState& state);
// The fit of the input's mode; the cascade list is emptied first.
void Fit(const SShadowFitInput& input, SShadowFitState& state);
} // namespace ShadowFitting
