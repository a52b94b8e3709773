/*
 * Computes the frame's wind and storm, fits a top-down projection to the ground the camera sees,
 * and runs the passes that fill the dynamic-waves map and the force map. Init reads the settings,
 * creates the maps and registers the constants; the define of each feature is set only if its
 * resource exists. Each frame UpdateWind writes the wind and the projections, then PrepareForces
 * queues the passes, and BeginPass and EndPass bind and release the map that the engine's pass
 * flags select. The ocean's wave texture is updated after the dynamic-waves map is finished, or at
 * once when that pass is not queued.
 */
#include "render/environment/ForceManager.h"

#include "engine/base/Geometry3D.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/effects/LightManager.h"
#include "render/environment/AmbientMap.h"
#include "render/environment/CameraManager.h"
#include "render/environment/EnvironmentResources.h"
#include "render/environment/WaterManager.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kWindTexture = "data\\graphics\\effects\\environment\\wind.dds";
constexpr const char* kDynamicWavesDefine = "FORCE_DYNAMICWAVES_ENABLED";
constexpr const char* kStormForcesDefine = "FORCE_STORMFORCES_ENABLED";
constexpr const char* kUnitForcesDefine = "FORCE_UNITFORCES_ENABLED";
// The order must match EConstant, because Init registers each name under the enum value of its
// position.
constexpr const char* kConstantNames[7] = {"cMtxForceSpace", "cMtxForceVP", "cMtxForceVPP", "cStorm",
                                           "cWind",          "cWindMap",    "cForceMap"};
constexpr int32 kFormatR8G8B8A8 = 5;
constexpr int32 kForceMapSize = 256;
// The dynamic-waves map's rest value: red and blue at the middle, no alpha.
constexpr uint32 kDynamicWavesClear = 0x007F007Fu;
// Above this height the footprint starts where the view reaches it.
constexpr float kFootprintHeight = 20.0f;
// Where the focus line lands in the map: its 80 % line.
constexpr float kFocusPosition = -0.6f;

// Screen space to texture space.
const D3DXMATRIX kScreenToTexture(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f,
                                  0.0f, 1.0f);

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// The unit vector, or zero for a zero vector.
void Normalise2(float& x, float& z)
{
    const float length = std::sqrt(x * x + z * z);
    if (length > 0.0f) {
        x /= length;
        z /= length;
    } else {
        x = 0.0f;
        z = 0.0f;
    }
}

CCamera* ActiveCamera(const CRenderEngine* engine)
{
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    return cameras ? cameras->GetActiveCamera() : nullptr;
}

// The point of the line from a through b at the height; false when the
// line is level.
bool AtHeight(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float height, float& t)
{
    // The result t is a fraction of the way from a to b and is not clamped: below 0 lies behind a,
    // above 1 beyond b.
    const float dy = b.y - a.y;
    if (dy == 0.0f)
        return false;
    t = (height - a.y) / dy;
    return true;
}

} // namespace

// Unprojects the four corners of clip space at depth 0 and 1 to get the edges of the view volume,
// then shortens them. The order of the corners matters: ForceTrapezoid takes far points 2 and 3 as
// the lower edge.
ForceFootprint ComputeForceFootprint(const D3DXMATRIX& inverseViewProjection, float cameraHeight)
{
    // Upper left, upper right, lower left, lower right.
    const float corners[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
    ForceFootprint footprint;
    for (int32 i = 0; i < 4; ++i) {
        const D3DXVECTOR3 nearClip(corners[i][0], corners[i][1], 0.0f);
        const D3DXVECTOR3 farClip(corners[i][0], corners[i][1], 1.0f);
        D3DXVec3TransformCoord(&footprint.Near[i], &nearClip, &inverseViewProjection);
        D3DXVec3TransformCoord(&footprint.Far[i], &farClip, &inverseViewProjection);
        D3DXVECTOR3& n = footprint.Near[i];
        D3DXVECTOR3& f = footprint.Far[i];
        float t = 0.0f;
        // Only an edge whose ends lie on different sides of the ground is cut there. From y = 50
        // to y = -150, t is 50 / 200 = 0.25, and the far end moves to a quarter of the edge. An
        // edge that stays above the ground keeps its full length.
        if ((n.y > 0.0f) != (f.y > 0.0f) && AtHeight(n, f, 0.0f, t))
            f = n + (f - n) * t;
    }
    if (cameraHeight <= kFootprintHeight)
        return footprint;
    int32 cut = 0;
    for (int32 i = 0; i < 4; ++i) {
        D3DXVECTOR3& n = footprint.Near[i];
        const D3DXVECTOR3& f = footprint.Far[i];
        float t = 0.0f;
        // A negative t means the edge climbs away from the height, so its near end stays. From 50
        // down to 0 the height 20 gives t = 0.6; from 50 up to 100 it gives -0.6.
        if (AtHeight(n, f, kFootprintHeight, t) && t >= 0.0f) {
            n = n + (f - n) * t;
            ++cut;
        }
    }
    // With four cuts every near end already lies at the height, and with none there is nothing to
    // line up. Two cuts are taken to be the lower edges, with the upper ones looking too high to
    // come down to it.
    if (cut != 2)
        return footprint;
    // Each upper edge starts on the plane through the start of the lower
    // edge below it, square to that edge.
    for (int32 upper = 0; upper < 2; ++upper) {
        const int32 lower = upper + 2;
        D3DXVECTOR3 normal = footprint.Far[lower] - footprint.Near[lower];
        D3DXVec3Normalize(&normal, &normal);
        const D3DXVECTOR3 along = footprint.Far[upper] - footprint.Near[upper];
        const float denominator = D3DXVec3Dot(&normal, &along);
        // The upper edge runs parallel to the plane and never meets it, so its near end stays
        // where it is.
        if (denominator == 0.0f)
            continue;
        const D3DXVECTOR3 offset = footprint.Near[lower] - footprint.Near[upper];
        // Solves normal · (Near[upper] + along * s - Near[lower]) = 0 for s.
        const float s = D3DXVec3Dot(&normal, &offset) / denominator;
        footprint.Near[upper] = footprint.Near[upper] + along * s;
    }
    return footprint;
}

D3DXMATRIX ForceView()
{
    const D3DXVECTOR3 eye(0.0f, 100.0f, 0.0f);
    const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
    // Up must be z here, since y is parallel to the view direction and would give no valid basis.
    // A world point (x, y, z) becomes (x, z, 100 - y) in this view.
    const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    return view;
}

// Fits a trapezoid around the eight points, extends its sides to an apex behind the near side, and
// uses that apex as the centre of a perspective. The perspective gives the ground near the camera
// more of the map than the distant ground. Each degenerate case returns the identity before it can
// lead to a division by zero.
D3DXMATRIX ForceTrapezoid(const ForceFootprint& footprint, const D3DXMATRIX& forceView, float cameraDirectionY)
{
    // The footprint flattened onto the force view's x-y plane.
    D3DXVECTOR2 points[8];
    for (int32 i = 0; i < 8; ++i) {
        const D3DXVECTOR3& world = i < 4 ? footprint.Near[i] : footprint.Far[i - 4];
        D3DXVECTOR3 view;
        D3DXVec3TransformCoord(&view, &world, &forceView);
        points[i] = D3DXVECTOR2(view.x, view.y);
    }
    // The centre line runs square to the far edge of the lower frustum
    // edges, through its middle, from the near side to the far side.
    const D3DXVECTOR2 farLeft = points[4 + 2];
    const D3DXVECTOR2 farRight = points[4 + 3];
    const D3DXVECTOR2 middle = (farLeft + farRight) * 0.5f;
    // This is the far edge turned by 90 degrees. Its sign depends on the order of the two points,
    // so it is checked against the near side below.
    D3DXVECTOR2 centre(-(farRight.y - farLeft.y), farRight.x - farLeft.x);
    if (D3DXVec2Length(&centre) == 0.0f)
        return Identity();
    D3DXVec2Normalize(&centre, &centre);
    D3DXVECTOR2 nearMiddle(0.0f, 0.0f);
    for (int32 i = 0; i < 4; ++i)
        nearMiddle += points[i] * 0.25f;
    const D3DXVECTOR2 towardsFar = middle - nearMiddle;
    if (D3DXVec2Dot(&centre, &towardsFar) < 0.0f)
        centre = -centre;
    // Square to the centre line: a centre of (0, 1) gives a side of (1, 0).
    const D3DXVECTOR2 side(centre.y, -centre.x);
    float top = D3DXVec2Dot(&points[0], &centre);
    float base = top;
    // All eight points count, not just the lower edges, so top and base enclose the whole
    // footprint along the centre line.
    for (const D3DXVECTOR2& p : points) {
        top = std::min(top, D3DXVec2Dot(&p, &centre));
        base = std::max(base, D3DXVec2Dot(&p, &centre));
    }
    const float lambda = base - top;
    // Written as a negated comparison so that a NaN is rejected too.
    if (!(lambda > 0.0f))
        return Identity();
    // The distance from the top line to the focus line grows as the camera looks down: 0.27 lambda
    // for a level view, 0.6 lambda for one straight down.
    const float delta = 0.15f * lambda * (1.8f + 2.2f * std::fabs(cameraDirectionY));
    const float xi = kFocusPosition;
    // Chooses the apex distance eta so that the focus line, at v = eta + delta, lands on y = xi.
    // With delta = 0.6 lambda, eta is 0.4 * 0.6 / (1.6 - 1.2) = 0.6 lambda. The denominator
    // reaches zero at delta = 0.8 lambda, which a direction component within ±1 stays below.
    const float eta = (lambda * delta + lambda * delta * xi) / (lambda - 2.0f * delta - lambda * xi);
    if (!(eta > 0.0f) || !std::isfinite(eta))
        return Identity();
    // The frame with the apex at its origin and the centre line as its y axis.
    const D3DXVECTOR2 origin = middle + centre * (top - eta - D3DXVec2Dot(&middle, &centre));
    float lowSlope = 0.0f;
    float highSlope = 0.0f;
    for (int32 i = 0; i < 8; ++i) {
        const D3DXVECTOR2 relative = points[i] - origin;
        const float u = D3DXVec2Dot(&relative, &side);
        const float v = D3DXVec2Dot(&relative, &centre);
        // Every point has v of at least eta, apart from rounding, and eta is positive, so the
        // division is sound. The extreme slopes are the two sides of the trapezoid as seen from
        // the apex.
        const float slope = u / v;
        lowSlope = i == 0 ? slope : std::min(lowSlope, slope);
        highSlope = i == 0 ? slope : std::max(highSlope, slope);
    }
    const float halfSpread = (highSlope - lowSlope) * 0.5f;
    if (!(halfSpread > 0.0f))
        return Identity();
    // Slopes from -0.2 to 0.6 give a middle of 0.2 and a half spread of 0.4, so (slope - 0.2) /
    // 0.4 runs from -1 to 1.
    const float middleSlope = (highSlope + lowSlope) * 0.5f;
    // Into the frame: u along the side, v along the centre line.
    D3DXMATRIX frame = Identity();
    frame._11 = side.x;
    frame._21 = side.y;
    frame._41 = -D3DXVec2Dot(&origin, &side);
    frame._12 = centre.x;
    frame._22 = centre.y;
    frame._42 = -D3DXVec2Dot(&origin, &centre);
    frame._33 = 1.0f;
    // Shear about the apex so the trapezoid is symmetric, then the
    // perspective that makes it a rectangle: the top line (v = eta) to
    // y = 1, the base line (v = eta + lambda) to y = -1, the sides to x = ±1.
    const float far = eta + lambda;
    const float b = 2.0f * eta * far / lambda;
    // After the divide y is a + b / v. For eta = 0.6 lambda, a is -2.2 and b is 1.92 lambda: v =
    // 0.6 lambda gives 1, v = 1.6 lambda gives -1, and the focus line at 1.2 lambda gives -0.6.
    const float a = -(2.0f * eta + lambda) / lambda;
    D3DXMATRIX perspective;
    perspective._11 = 1.0f / halfSpread;
    perspective._21 = -middleSlope / halfSpread;
    perspective._22 = a;
    perspective._42 = b;
    // A constant depth in the middle of the range.
    perspective._23 = 0.5f;
    // Puts v into w, so the divide by w turns u into a slope and the 0.5 v above into the constant
    // 0.5.
    perspective._24 = 1.0f;
    // Points are row vectors, so the left matrix applies first.
    return frame * perspective;
}

CForceManager::~CForceManager() { ReleaseMaps(); }

int32 CForceManager::Release()
{
    ReleaseMaps();
    return 1;
}

void CForceManager::ReadEngineSettings()
{
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings)
        return;
    const SSettingsBlockC& c = settings->GetBlockC();
    m_Parameters[0] = static_cast<uint32>(c.m_Width);
    // Packs two flags into the bytes that AreDynamicWavesOn (low byte) and AreForcesOn (next byte)
    // test; both on gives 0x0101.
    m_Parameters[1] = static_cast<uint32>(c.m_Height);
    m_Parameters[2] = static_cast<uint32>(c.m_E != 0) | static_cast<uint32>(c.m_Zero != 0) << 8;
}

CRenderTarget* CForceManager::CreateMap(int32 width, int32 height)
{
    return width > 0 && height > 0 ? CreateUniqueRenderTarget(engine, width, height, kFormatR8G8B8A8, 0, 0) : nullptr;
}

// Can be called repeatedly, because every pointer is null afterwards. Without a texture manager
// the pointers are only dropped.
void CForceManager::ReleaseMaps()
{
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    for (CRenderTarget** map : {&m_pDynamicWaves, &m_pForceMap}) {
        if (*map && textures)
            textures->DestroyRenderTexture(*map);
        *map = nullptr;
    }
    // The wrapper would otherwise still point at the destroyed force map.
    m_ForceMapTexture.m_pTarget = nullptr;
    if (m_pWindTexture && textures)
        textures->ReleaseTexture(m_pWindTexture);
    m_pWindTexture = nullptr;
}

void CForceManager::SetDefine(const char* name, bool on) { SetGlobalDefine(engine, name, on); }

int32 CForceManager::Init()
{
    // The settings must come first, since the map size and both switches below depend on them.
    // Init also runs again on changed settings or parameters, so the old maps are released before
    // new ones are made.
    ReadEngineSettings();
    ReleaseMaps();
    m_ForceViewProjection = ForceView();
    D3DXMatrixIdentity(&m_ForceTextureProjection);
    D3DXMatrixIdentity(&m_ForceSpace);
    if (!engine)
        return 1;
    if (AreDynamicWavesOn())
        m_pDynamicWaves = CreateMap(GetMapWidth(), GetMapHeight());
    if (AreForcesOn())
        m_pForceMap = CreateMap(kForceMapSize, kForceMapSize);
    // A define is removed when its map or texture is missing, so the shaders are not built for a
    // resource that does not exist.
    SetDefine(kDynamicWavesDefine, AreDynamicWavesOn() && m_pDynamicWaves);
    auto* textures = dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE));
    m_pWindTexture = textures ? textures->LoadTexture(kWindTexture) : nullptr;
    SetDefine(kStormForcesDefine, AreForcesOn() && m_pWindTexture);
    SetDefine(kUnitForcesDefine, AreForcesOn() && m_pForceMap);
    CConstantsCache* constants = engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants) {
        for (int32 i = 0; i < CONSTANT_COUNT; ++i) {
            // Relies on the enum order: the first three are matrices, STORM and WIND are vectors,
            // and the last two are textures.
            const int32 type = i <= FORCE_VPP ? CT_MATRIX : i <= WIND ? CT_VECTOR : CT_TEXTURE;
            m_Constants[i] = constants->RegisterConstant(kConstantNames[i], type, 1);
        }
    }
    return 1;
}

void CForceManager::SetParameters(const uint8* words)
{
    // Reads as many bytes as m_Parameters holds, 12 for its three words, so the caller must supply
    // at least that many.
    std::memcpy(m_Parameters, words, sizeof(m_Parameters));
    Init();
}

void CForceManager::ApplySettings(int32* flags)
{
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings || !(settings->GetChangeFlags() & ENGINESETTINGS_BLOCK_C))
        return;
    Init();
    if (flags)
        *flags |= 1;
}

D3DXVECTOR3 CForceManager::GetWindOffset(const D3DXVECTOR3& position) const
{
    // A ripple in x repeats about every 18.8 units and one in z about every 69. The accumulated
    // drift in m_Storm[0] and [1] shifts their phase, which makes the ripples travel.
    const float s = std::sin(position.x * 0.33333334f + m_Storm[0]);
    const float c = std::cos(position.z * 0.09090909f + m_Storm[1]);
    // Brings the product of the ripples from [-1, 1] to [0, 1], so the gust varies in strength but
    // never reverses.
    const float g = (s * c + 1.0f) * 0.5f;
    const float a = m_Wind[2];
    const float strength = m_Wind[3];
    // The ripple adds up to 0.05 a, and the gust up to 0.15 strength against the storm direction.
    // With s = c = 0, strength 1 and storm direction (1, 0), the result is (-0.075, 0, 0).
    return D3DXVECTOR3(s * 0.05f * a - m_Storm[2] * strength * g * 0.15f, 0.0f,
                       c * 0.05f * a - m_Storm[3] * strength * g * 0.15f);
}

void CForceManager::UpdateWind()
{
    // The frame time is in milliseconds and dt in seconds.
    const float dt = static_cast<float>(engine ? engine->m_FrameTime : 0) * 0.001f;
    // Without an active ambient map the last wind stays in force.
    if (const CAmbientMap* map = ActiveAmbientMap(engine)) {
        const AMBIENT_SETTINGS& current = map->GetCurrent();
        m_Wind[0] = current.Wind[0];
        m_Wind[1] = current.Wind[1];
        m_Wind[2] = current.WindFactor1;
        m_Wind[3] = current.WindFactor2;
    }
    // A frame of ten seconds or more leaves the drift and the direction as they were, so a long
    // stall does not make the storm jump.
    if (dt < 10.0f) {
        m_Storm[0] += m_Wind[0] * dt;
        m_Storm[1] += m_Wind[1] * dt;
        float towardsX = m_Storm[2] + m_Wind[0];
        float towardsZ = m_Storm[3] + m_Wind[1];
        Normalise2(towardsX, towardsZ);
        // Moves the direction by the share dt towards the mix of itself and the wind, and then
        // restores unit length. From the initial zero direction, any wind sets its own direction
        // in the first frame with a positive dt.
        float x = (1.0f - dt) * m_Storm[2] + dt * towardsX;
        float z = (1.0f - dt) * m_Storm[3] + dt * towardsZ;
        Normalise2(x, z);
        m_Storm[2] = x;
        m_Storm[3] = z;
    }
    WriteConstantVector(engine, m_Constants[WIND], m_Wind);
    WriteConstantVector(engine, m_Constants[STORM], m_Storm);
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants && m_Constants[WIND_MAP] >= 0)
        constants->SetTexture(m_Constants[WIND_MAP], m_pWindTexture);

    const D3DXMATRIX view = ForceView();
    // Stays the identity without a camera or when its matrix has no inverse; the force projection
    // is then the plain top-down view.
    D3DXMATRIX trapezoid = Identity();
    if (CCamera* camera = ActiveCamera(engine)) {
        D3DXMATRIX inverse;
        const D3DXMATRIX& viewProjection = camera->GetViewProjection();
        if (D3DXMatrixInverse(&inverse, nullptr, &viewProjection)) {
            const ForceFootprint footprint = ComputeForceFootprint(inverse, camera->GetPosition()[1]);
            trapezoid = ForceTrapezoid(footprint, view, camera->GetDirection()[1]);
        }
    }
    m_ForceViewProjection = view * trapezoid;
    if (m_pForceMap) {
        // Maps [-1, 1] to [0, 1] with y flipped and adds half a texel; at a width of 256 the x
        // offset is 0.5 + 0.5 / 256 = 0.501953125.
        const D3DXMATRIX bias(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                              0.5f + 0.5f / static_cast<float>(m_pForceMap->GetDesc().Width),
                              0.5f + 0.5f / static_cast<float>(m_pForceMap->GetDesc().Height), 0.0f, 1.0f);
        m_ForceTextureProjection = m_ForceViewProjection * bias;
    } else {
        D3DXMatrixIdentity(&m_ForceTextureProjection);
    }
    WriteConstantMatrix(engine, m_Constants[FORCE_VP], m_ForceViewProjection);
    WriteConstantMatrix(engine, m_Constants[FORCE_VPP], m_ForceTextureProjection);
}

bool CForceManager::IsWaterShown() const { return engine && !engine->IsManagerMasked(MANAGER_WATER); }

void CForceManager::UpdateOceanWaveTexture()
{
    // Counts calls, including those that find no ocean to update.
    ++m_OceanWaveUpdates;
    auto* water = engine ? dynamic_cast<CWaterManager*>(engine->GetManager(MANAGER_WATER)) : nullptr;
    if (CProjectedGridOcean* ocean = water ? water->GetProjectedGridOcean() : nullptr)
        ocean->UpdateWaveTexture();
}

void CForceManager::PrepareForces()
{
    if (CCamera* camera = ActiveCamera(engine)) {
        m_ForceSpace = camera->GetViewProjection() * kScreenToTexture;
        WriteConstantMatrix(engine, m_Constants[FORCE_SPACE], m_ForceSpace);
    }
    if (!engine)
        return;
    // When the pass is queued, EndPass updates the ocean instead, after the map has been drawn.
    if (AreDynamicWavesOn() && m_pDynamicWaves)
        engine->AddPass(static_cast<int32>(kDynamicWavesPass), this);
    else if (IsWaterShown())
        UpdateOceanWaveTexture();
    // TODO: searched "unit forces" and the force renderer's sprites: which units or effects give
    // one, and their place, radius and strength, are never given, so nothing makes unit-force
    // particles (each would append one sprite with CForceRenderer::AppendSprites) and the force
    // pass draws no unit forces.
    if (AreForcesOn() && m_pForceMap)
        engine->AddPass(static_cast<int32>(kForceMapPass), this);
}

// A failure undoes the steps already taken in reverse order, so a false return leaves no viewport
// pushed and no map in use.
bool CForceManager::BeginMap(CRenderTarget* map, uint32 colour)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (!device || device->PushViewport() != 1)
        return false;
    if (map->Bind(0, nullptr, 0) != 1) {
        device->PopViewport();
        return false;
    }
    if (map->Activate() != 1 || device->ClearColour(colour) != 1) {
        map->Finish();
        device->PopViewport();
        return false;
    }
    return true;
}

void CForceManager::EndMap(CRenderTarget* map)
{
    map->Finish();
    if (CDirect3D* device = engine ? engine->m_pDevice : nullptr)
        device->PopViewport();
}

int32 CForceManager::BeginPass()
{
    const uint32 pass = engine ? engine->GetPassFlags() : 0;
    if ((pass & kDynamicWavesPass) && m_pDynamicWaves)
        return BeginMap(m_pDynamicWaves, kDynamicWavesClear) ? 1 : 0;
    // The force map is cleared to zero. Any other pass, or one whose map is missing, returns 0.
    if ((pass & kForceMapPass) && m_pForceMap)
        return BeginMap(m_pForceMap, 0) ? 1 : 0;
    return 0;
}

void CForceManager::EndPass()
{
    const uint32 pass = engine ? engine->GetPassFlags() : 0;
    if ((pass & kDynamicWavesPass) && m_pDynamicWaves) {
        EndMap(m_pDynamicWaves);
        if (IsWaterShown())
            UpdateOceanWaveTexture();
    } else if ((pass & kForceMapPass) && m_pForceMap) {
        EndMap(m_pForceMap);
        // The map is handed to the shaders only after EndMap has finished drawing into it. The
        // cache receives the address of a member, so this manager must outlive that use.
        m_ForceMapTexture.m_pTarget = m_pForceMap;
        CConstantsCache* constants = engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
        if (constants && m_Constants[FORCE_MAP] >= 0)
            constants->SetTexture(m_Constants[FORCE_MAP], &m_ForceMapTexture);
    }
}
