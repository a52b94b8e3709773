/*
 * Builds the water's render resources from three packed settings words and feeds the shaders with
 * them. Init creates what the settings ask for and is still absent, while ReleaseResources drops
 * everything, so a settings change runs the two in that order. Each frame Update takes over the
 * ambient map's waves, BeginFrame writes the shared constants, and PreRender queues the mirrored
 * and clipped passes. BeginPass and EndPass bracket such a pass: the first saves the active camera
 * and pushes the bound targets, the second puts both back. The free functions hold the camera,
 * target and clipping steps those passes are built from.
 */
#include "render/environment/WaterManager.h"

#include "engine/base/Geometry3D.h"
#include "render/config/Camera.h"
#include "render/core/RenderTarget.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/disaster/DisasterManager.h"
#include "render/effects/LightManager.h"
#include "render/environment/CameraManager.h"
#include "render/renderers/SharedRecords.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kCausticsTexture = "data\\graphics\\effects\\water\\Caustics.png";
// Indexed by EConstant, so the names must stay in that enum's order. Init registers the entries
// before WATER_REFRACTION_MAP as vectors and the rest as textures.
constexpr const char* kConstantNames[8] = {"cWaterColor",   "cWaterColorUnlighted", "cWaterLightDirection",
                                           "cWaterCaustic", "cWaterSpecular",       "cWaterRefractionMap",
                                           "cWaterDepthMap", "cWaterCausticMap"};
// Device format indices.
constexpr int32 kFormatD24S8 = 2;
constexpr int32 kFormatR8G8B8A8 = 5;
constexpr int32 kFormat32F = 11;
constexpr int32 kFormatR24X8 = 18;
// The scene depth target is the frame's depth.
constexpr uint32 kSceneDepthFlags = 4;
// One mip level in the device's default memory.
constexpr int32 kDepthTextureUsage = 16;
constexpr const char* kReflectionDefine = "WATER_REFLECTION_ENABLED";
constexpr const char* kRefractionDefine = "WATER_REFRACTION_ENABLED";
constexpr const char* kBackBufferDefine = "WATER_BACKBUFFER_REFRACTION";
constexpr const char* kCausticsDefine = "WATER_CAUSTICS_ENABLED";
// The reflection mirrors about y = 0.1; the refraction clips above y = 0.5.
const D3DXPLANE kReflectionPlane(0.0f, -1.0f, 0.0f, 0.1f);
// The signs of these planes do not choose the side that is kept, because ObliqueClipProjection
// flips a plane according to where the camera stands.
const D3DXPLANE kRefractionPlane(0.0f, 1.0f, 0.0f, -0.5f);

// The sun's flag turns the water's light by this angle about the y axis.
constexpr float kBoundSunTurn = -1.2f;

D3DXPLANE Normalised(const D3DXPLANE& plane)
{
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, &plane);
    return p;
}

float Fraction(float value) { return value - std::floor(value); }

} // namespace

// Replaces the projection's z column so that a point's clip z becomes its signed distance from the
// world plane. Direct3D drops what has a negative clip z, so the plane takes over the near plane's
// work while x, y and w, and with them the picture, stay the same.
D3DXMATRIX ObliqueClipProjection(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXPLANE& plane)
{
    // A unit normal makes the new clip z a true distance; a longer one would scale the depth
    // values.
    D3DXPLANE world = Normalised(plane);
    const D3DXMATRIX viewProjection = view * projection;
    D3DXMATRIX inverse;
    MatrixInverseOrIdentity(&inverse, &viewProjection);
    D3DXMATRIX m;
    // Planes transform by the inverse transpose of the matrix that transforms points, here world
    // to clip space.
    TransposeMatrix(&m, &inverse);
    auto clipPlane = [&m](const D3DXPLANE& p) {
        D3DXVECTOR4 row(p.a, p.b, p.c, p.d);
        D3DXVECTOR4 out;
        D3DXVec4Transform(&out, &row, &m);
        return out;
    };
    D3DXVECTOR4 clip = clipPlane(world);
    if (clip.w == 0.0f)
        return projection;
    // clip.w has the sign of the plane's value at the middle of the near plane. Flipping a
    // positive one leaves the camera on the negative side, so the geometry beyond the plane is
    // kept. With the refraction plane and a camera at height 20 the value is positive, the plane
    // becomes (0, -1, 0, 0.5), and points below 0.5 survive.
    if (clip.w > 0.0f) {
        world = D3DXPLANE(-world.a, -world.b, -world.c, -world.d);
        clip = clipPlane(world);
    }
    D3DXMATRIX c;
    D3DXMatrixIdentity(&c);
    c._13 = clip.x;
    c._23 = clip.y;
    c._33 = clip.z;
    c._43 = clip.w;
    return projection * c;
}

void WaterTargetSize(int32 width, int32 height, int32& targetWidth, int32& targetHeight)
{
    // Multiplying before dividing keeps the integer result exact to the pixel: 1920 by 1080 gives
    // 1152 by 648. A side of 1 would round to 0, hence the lower bound.
    targetWidth = std::max(1, width * 3 / 5);
    targetHeight = std::max(1, height * 3 / 5);
}

void SetCameraView(CCamera& camera, const D3DXMATRIX& view)
{
    camera.m_View = view;
    MatrixInverseOrIdentity(&camera.m_InverseView, &view);
    // The view's own flag is cleared so that the camera does not count the matrix just written as
    // stale; the two values derived from it are flagged instead. SetCameraProjection does the same
    // for its matrix.
    camera.m_DirtyFlags = (camera.m_DirtyFlags & ~CCamera::kDirtyView) | CCamera::kDirtyViewProjection | CCamera::kDirtyFrustum;
}

void SetCameraProjection(CCamera& camera, const D3DXMATRIX& projection)
{
    camera.m_Projection = projection;
    MatrixInverseOrIdentity(&camera.m_InverseProjection, &projection);
    camera.m_DirtyFlags =
        (camera.m_DirtyFlags & ~CCamera::kDirtyProjection) | CCamera::kDirtyViewProjection | CCamera::kDirtyFrustum;
}

// The resources go back through the engine's managers, so a non-null engine must still be alive
// when this runs.
CWaterManager::~CWaterManager() { ReleaseResources(); }

// Without engine settings the words keep their values, which is the case where those stored by
// SetWaterSettings last.
void CWaterManager::ReadEngineSettings()
{
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings)
        return;
    const SSettingsBlockB& b = settings->GetBlockB();
    // One byte per switch, from the lowest: water, reflection, refraction, caustics. Any nonzero
    // setting is stored as 1, so water with refraction alone gives 0x00010001.
    m_Settings[0] = static_cast<uint32>(b.m_B0 != 0) | static_cast<uint32>(b.m_B1 != 0) << 8 |
                    static_cast<uint32>(b.m_B2 != 0) << 16 | static_cast<uint32>(b.m_B3 != 0) << 24;
    m_Settings[1] = b.m_D;
    m_Settings[2] = static_cast<uint32>(b.m_W);
}

// Existing resources are kept, so a repeated call does not make them twice, but neither does it
// adapt them to a new format or size. With water off it returns before the defines, which is why
// ReleaseResources must have switched them off first.
int32 CWaterManager::Init()
{
    ReadEngineSettings();
    if (!IsWaterOn() || !engine)
        return 1;
    CConstantsCache* constants = engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants) {
        for (int32 i = 0; i < CONSTANT_COUNT; ++i)
            m_Constants[i] = constants->RegisterConstant(kConstantNames[i], i < WATER_REFRACTION_MAP ? CT_VECTOR : CT_TEXTURE, 1);
    }
    auto* textures = dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE));
    if (textures && AreCausticsOn() && !m_pCaustics) {
        m_pCaustics = textures->LoadTexture(kCausticsTexture);
    } else if (textures && !AreCausticsOn() && m_pCaustics) {
        textures->ReleaseTexture(m_pCaustics);
        m_pCaustics = nullptr;
    }
    int32 w = 0;
    int32 h = 0;
    // When the scene size is unknown no target is created, but the defines and the ocean object
    // are still handled.
    const bool sized = GetSceneSize(w, h);
    int32 passW = 0;
    int32 passH = 0;
    WaterTargetSize(w, h, passW, passH);
    const bool backBuffer = IsBackBufferRefraction();
    CDirect3D* device = engine->m_pDevice;
    if (sized && backBuffer) {
        // The depth texture and the scene depth target must agree in kind: both are 32F for a
        // device with float depth copies, otherwise R24X8 goes with D24S8.
        const bool floatDepth = device && device->IsDepthCopyFloat();
        if (!m_pDepthTexture)
            CreateDepthTexture(w, h);
        if (!m_pSceneDepth)
            m_pSceneDepth = CreateTarget(w, h, 0, floatDepth ? kFormat32F : kFormatD24S8, kSceneDepthFlags);
    }
    // In back-buffer mode the target holds a copy of the scene and so has its full size; otherwise
    // it is drawn by a pass of its own at the reduced size.
    if (sized && IsRefractionOn() && !m_pRefraction)
        m_pRefraction = backBuffer ? CreateTarget(w, h, kFormatR8G8B8A8, 0, 0) : CreateTarget(passW, passH, kFormatR8G8B8A8, 0, 0);
    if (sized && IsReflectionOn() && !m_pReflection)
        m_pReflection = CreateTarget(passW, passH, kFormatR8G8B8A8, 0, 0);
    // One depth buffer serves the reflection and the separate refraction pass, which is possible
    // because both targets have the same reduced size. Back-buffer refraction alone does not need
    // it.
    if ((IsRefractionOn() && !backBuffer) || IsReflectionOn()) {
        if (sized && !m_pPassDepth)
            m_pPassDepth = CreateTarget(passW, passH, 0, kFormatD24S8, 0);
        SetDefine(kReflectionDefine, IsReflectionOn() && m_pReflection);
    } else {
        SetDefine(kReflectionDefine, false);
    }
    // The define depends on the target as well as the setting, so shaders are not told to sample a
    // refraction that could not be created.
    SetDefine(kRefractionDefine, IsRefractionOn() && m_pRefraction);
    SetDefine(kBackBufferDefine, IsRefractionOn() && backBuffer);
    SetDefine(kCausticsDefine, AreCausticsOn() && m_pCaustics);
    // Kind 1 gets the chunk water and kind 0 the projected grid; another kind gets neither, and
    // the wave queries then describe flat water.
    if (GetWaterKind() == 1 && !m_pChunkWater) {
        m_pChunkWater = std::make_unique<CChunkWater>(engine);
        m_pChunkWater->Init();
    } else if (GetWaterKind() == 0 && !m_pOcean) {
        m_pOcean = std::make_unique<CProjectedGridOcean>();
        m_pOcean->Create(engine);
        m_pOcean->Init();
        m_pOcean->MarkForRebuild();
    }
    return 1;
}

// The parameters must point to at least 40 readable bytes in WaterDescription's field order; they
// need no alignment. While an ambient map is active, the next Update replaces them.
void CWaterManager::SetWaveParameters(const uint8* parameters)
{
    std::memcpy(static_cast<void*>(&m_WaveDescription), parameters, sizeof(m_WaveDescription));
    if (m_pOcean)
        m_pOcean->SetWaveDescription(m_WaveDescription);
}

float CWaterManager::GetWaveHeight(float x, float z) const
{
    // Both the kind and the object are tested, since the settings words can change before the
    // objects are rebuilt. GetWaveNormal makes the same choice, so height and normal come from the
    // same water.
    if (GetWaterKind() == 0 && m_pOcean)
        return m_pOcean->GetHeight(x, z);
    if (GetWaterKind() == 1 && m_pChunkWater)
        return m_pChunkWater->GetHeight(x, z);
    return 0.0f;
}

void CWaterManager::GetWaveNormal(float x, float z, float normal[3]) const
{
    if (GetWaterKind() == 0 && m_pOcean) {
        m_pOcean->GetNormal(x, z, normal);
    } else if (GetWaterKind() == 1 && m_pChunkWater) {
        m_pChunkWater->GetNormal(x, z, normal);
    } else {
        normal[0] = 0.0f;
        normal[1] = 1.0f;
        normal[2] = 0.0f;
    }
}

// On failure width and height are left untouched, so callers set them beforehand if they use them
// regardless.
bool GetSceneTargetSize(const CRenderEngine* engine, int32& width, int32& height)
{
    if (engine && engine->m_pFrameTarget) {
        width = engine->m_pFrameTarget->GetDesc().Width;
        height = engine->m_pFrameTarget->GetDesc().Height;
        return true;
    }
    uint32 w = 0;
    uint32 h = 0;
    if (!engine || !engine->m_pDevice || !engine->m_pDevice->GetBackBufferSize(w, h))
        return false;
    width = static_cast<int32>(w);
    height = static_cast<int32>(h);
    return true;
}

bool CWaterManager::GetSceneSize(int32& width, int32& height) const { return GetSceneTargetSize(engine, width, height); }

int32 PushAndBindTarget(CRenderEngine* engine, CRenderTarget* target, CRenderTarget* depth)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (!target || !device)
        return 0;
    RenderTargetState state;
    if (!device->GetRenderTargetState(state))
        return 0;
    // The state is pushed before binding so that a failed bind or activation can be undone by the
    // pop. After a result of 1 the caller owes one EndRenderToTarget.
    device->PushRenderTargetState(state);
    if (target->Bind(0, depth, 0) != 1 || target->Activate() != 1) {
        device->PopRenderTargetState();
        return 0;
    }
    return 1;
}

// Call this only after PushAndBindTarget returned 1. The depth test prevents a pop from an empty
// stack, but it cannot tell whose entry is on top.
void EndRenderToTarget(CRenderEngine* engine, CRenderTarget* target)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (!target)
        return;
    target->Finish();
    if (device && device->GetRenderTargetStackDepth() > 0)
        device->PopRenderTargetState();
}

CRenderTarget* CWaterManager::CreateTarget(int32 width, int32 height, int32 colourFormat, int32 depthFormat, uint32 flags)
{
    return CreateUniqueRenderTarget(engine, width, height, colourFormat, depthFormat, flags);
}

void CWaterManager::DestroyTarget(CRenderTarget*& target) { DestroyUniqueRenderTarget(engine, target); }

// Overwrites m_pDepthTexture without releasing it, so callers must have released the old texture
// or checked that there was none.
bool CWaterManager::CreateDepthTexture(int32 width, int32 height)
{
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (!textures)
        return false;
    TEXTURE_DESC description;
    description.Type = 1;
    description.Width = width;
    description.Height = height;
    description.MipLevels = 1;
    description.Usage = kDepthTextureUsage;
    description.Format = engine->m_pDevice && engine->m_pDevice->IsDepthCopyFloat() ? kFormat32F : kFormatR24X8;
    description.Streamed = 0;
    m_pDepthTexture = textures->CreateUniqueTexture(description, nullptr);
    return m_pDepthTexture != nullptr;
}

void CWaterManager::SetDefine(const char* name, bool on) { SetGlobalDefine(engine, name, on); }

void CWaterManager::ResizeTargets()
{
    int32 w = 0;
    int32 h = 0;
    if (!GetSceneSize(w, h))
        return;
    int32 passW = 0;
    int32 passH = 0;
    WaterTargetSize(w, h, passW, passH);
    const bool backBuffer = IsBackBufferRefraction();
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (backBuffer && m_pDepthTexture && textures) {
        textures->ReleaseTexture(m_pDepthTexture);
        m_pDepthTexture = nullptr;
        CreateDepthTexture(w, h);
    }
    // Taking the pointer by reference lets the new target replace the member. An absent target
    // stays absent and one of the right size is kept, along with its contents.
    auto resize = [this](CRenderTarget*& target, int32 width, int32 height) {
        if (!target || (target->GetDesc().Width == width && target->GetDesc().Height == height))
            return;
        DestroyTarget(target);
        target = CreateTarget(width, height, kFormatR8G8B8A8, 0, 0);
    };
    resize(m_pRefraction, backBuffer ? w : passW, backBuffer ? h : passH);
    resize(m_pReflection, passW, passH);
    // The wrapper holds a plain pointer to the refraction target, which may just have been
    // destroyed, so it has to follow the member. The next BeginFrame with water on binds the
    // textures again.
    if (m_RefractionTexture.m_pTarget)
        m_RefractionTexture.m_pTarget = m_pRefraction;
    if (IsReflectionOn() || IsRefractionOn()) {
        DestroyTarget(m_pPassDepth);
        m_pPassDepth = CreateTarget(passW, passH, 0, kFormatD24S8, 0);
    }
}

CRenderTarget* CWaterManager::RecreateRefractionTarget(int32 width, int32 height)
{
    if (!m_pRefraction)
        return nullptr;
    // Starting from the old description keeps the formats and flags. The target object itself
    // survives, so pointers to it stay valid, unlike in ResizeTargets.
    RENDERTARGET_DESC description = m_pRefraction->GetDesc();
    description.Width = width;
    description.Height = height;
    m_pRefraction->ReleaseSurfaces();
    m_pRefraction->Create(description);
    BindSceneTextures();
    return m_pRefraction;
}

CTexture* CWaterManager::RecreateDepthTexture(int32 width, int32 height)
{
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (!m_pDepthTexture || !textures)
        return nullptr;
    // The depth texture becomes a new object, so pointers obtained earlier must be replaced by the
    // returned one, which is null when creation fails.
    textures->ReleaseTexture(m_pDepthTexture);
    m_pDepthTexture = nullptr;
    CreateDepthTexture(width, height);
    BindSceneTextures();
    return m_pDepthTexture;
}

// Has an effect only in back-buffer mode with both the refraction target and the depth texture
// present. An index of -1 marks a constant that was never registered and is skipped.
void CWaterManager::BindSceneTextures()
{
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants || !IsBackBufferRefraction() || !m_pRefraction || !m_pDepthTexture)
        return;
    // The wrapper is a member, so the address passed to the constants cache remains valid after
    // the function returns.
    m_RefractionTexture.m_pTarget = m_pRefraction;
    if (m_Constants[WATER_REFRACTION_MAP] >= 0)
        constants->SetTexture(m_Constants[WATER_REFRACTION_MAP], &m_RefractionTexture);
    if (m_Constants[WATER_DEPTH_MAP] >= 0)
        constants->SetTexture(m_Constants[WATER_DEPTH_MAP], m_pDepthTexture);
    if (AreCausticsOn() && m_pCaustics && m_Constants[WATER_CAUSTIC_MAP] >= 0)
        constants->SetTexture(m_Constants[WATER_CAUSTIC_MAP], m_pCaustics);
}

// Passes are queued again each time, and only when their target exists. Back-buffer refraction
// queues none, as its image does not come from a clipped pass.
void CWaterManager::PreRender()
{
    if (!IsWaterOn() || !engine)
        return;
    if (m_pRefraction && IsRefractionOn() && !IsBackBufferRefraction())
        engine->AddPass(static_cast<int32>(kWaterRefractionPass), this);
    if (m_pReflection && IsReflectionOn())
        engine->AddPass(static_cast<int32>(kWaterReflectionPass), this);
}

int32 CWaterManager::BeginPass()
{
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return 0;
    // Saved before anything is changed, since both EndPass and the failure path below restore the
    // camera from these copies.
    m_SavedView = camera->GetView();
    m_SavedProjection = camera->GetProjection();
    const uint32 pass = engine->GetPassFlags();
    CRenderTarget* target = nullptr;
    if (pass & kWaterReflectionPass) {
        D3DXMATRIX mirror;
        MatrixReflect(&mirror, &kReflectionPlane);
        // With row vectors the left matrix acts first: the world is mirrored, then viewed. A point
        // at height 2 lands at 0.2 - 2 = -1.8. The clip plane stays in unmirrored world space, and
        // the projection then keeps what lies above the water.
        const D3DXMATRIX view = mirror * m_SavedView;
        SetCameraView(*camera, view);
        SetCameraProjection(*camera, ObliqueClipProjection(view, m_SavedProjection, kReflectionPlane));
        target = m_pReflection;
    } else if (pass & kWaterRefractionPass) {
        // Refraction looks from the real camera, so only the projection changes.
        SetCameraProjection(*camera, ObliqueClipProjection(m_SavedView, m_SavedProjection, kRefractionPlane));
        target = m_pRefraction;
    } else {
        return 0;
    }
    cameras->UploadCameraConstants(camera);
    if (BeginRenderToTarget(target) == 1)
        return 1;
    // The engine skips the pass and its end: the scene camera comes back here.
    SetCameraView(*camera, m_SavedView);
    SetCameraProjection(*camera, m_SavedProjection);
    cameras->UploadCameraConstants(camera);
    return 0;
}

// Expects the same pass flags and active camera as BeginPass saw. The target is ended even without
// a camera, so the device's target stack stays balanced.
void CWaterManager::EndPass()
{
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    const uint32 pass = engine ? engine->GetPassFlags() : 0;
    if (camera && (pass & kWaterPassMask)) {
        SetCameraView(*camera, m_SavedView);
        SetCameraProjection(*camera, m_SavedProjection);
        cameras->UploadCameraConstants(camera);
    }
    if (pass & kWaterReflectionPass)
        EndRenderToTarget(engine, m_pReflection);
    else if (pass & kWaterRefractionPass)
        EndRenderToTarget(engine, m_pRefraction);
}

int32 CWaterManager::BeginRenderToTarget(CRenderTarget* target)
{
    if (PushAndBindTarget(engine, target, m_pPassDepth) != 1)
        return 0;
    // The engine and device are known to exist here, because PushAndBindTarget returns 0 without
    // them; a null target also ends there.
    engine->m_pDevice->Clear(0, 1.0f, 0);
    return 1;
}

// Can be called repeatedly: released textures and ocean objects become null. The ocean objects are
// destroyed before the textures and targets they may be drawn with.
void CWaterManager::ReleaseResources()
{
    if (m_pOcean)
        m_pOcean->Destroy();
    m_pOcean.reset();
    if (m_pChunkWater)
        m_pChunkWater->Destroy();
    m_pChunkWater.reset();
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (m_pCaustics && textures)
        textures->ReleaseTexture(m_pCaustics);
    m_pCaustics = nullptr;
    if (m_pDepthTexture && textures)
        textures->ReleaseTexture(m_pDepthTexture);
    m_pDepthTexture = nullptr;
    // Cleared before the refraction target is destroyed, so the wrapper never points to a dead
    // target.
    m_RefractionTexture.m_pTarget = nullptr;
    DestroyTarget(m_pReflection);
    DestroyTarget(m_pRefraction);
    DestroyTarget(m_pPassDepth);
    DestroyTarget(m_pSceneDepth);
    for (const char* define : {kReflectionDefine, kRefractionDefine, kBackBufferDefine, kCausticsDefine})
        SetDefine(define, false);
}

void CWaterManager::SetWaterSettings(const uint8* words)
{
    // Reads 12 bytes. The words may change before the release because ReleaseResources works from
    // the held pointers, not from the settings.
    std::memcpy(m_Settings, words, sizeof(m_Settings));
    ReleaseResources();
    Init();
    MarkOceanForRebuild();
}

void CWaterManager::ApplySettings(int32* flags)
{
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings || !(settings->GetChangeFlags() & ENGINESETTINGS_BLOCK_B))
        return;
    ReleaseResources();
    Init();
    MarkOceanForRebuild();
    // Init may have changed the shader defines, so the caller is told. The bit is added with OR to
    // keep requests already set by others.
    if (flags)
        *flags |= 1;
}

void CWaterManager::Update()
{
    if (const CAmbientMap* map = ActiveAmbientMap(engine)) {
        m_WaveDescription = map->GetCurrent().Water;
        if (m_pOcean)
            m_pOcean->SetWaveDescription(m_WaveDescription);
    }
}

// The value must point to four floats. A negative index, as the constants have before Init
// registers them, is ignored.
void CWaterManager::WriteVector(int32 index, const float* value)
{
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants && index >= 0)
        constants->SetVectorsIfDifferent(index, value, 1);
}

void CWaterManager::ClearWaterDepthConstant()
{
    std::memset(m_WaterDepth, 0, sizeof(m_WaterDepth));
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    // This constant is not among those Init registers, so its index is looked up by name at each
    // write.
    if (constants)
        WriteVector(constants->GetConstantIndex("cWaterDepth"), m_WaterDepth);
}

void CWaterManager::BeginFrame()
{
    if (!IsWaterOn()) {
        ClearWaterDepthConstant();
        return;
    }
    const CAmbientMap* map = ActiveAmbientMap(engine);
    float base[4] = {0.2f, 0.35f, 0.45f, 1.0f};
    if (map)
        std::memcpy(base, map->GetCurrent().OceanWaterColor, sizeof(base));
    const auto* lights = engine ? dynamic_cast<const CLightManager*>(engine->GetManager(MANAGER_LIGHT)) : nullptr;
    const CLight* sun = lights ? lights->GetDirectionalLight() : nullptr;
    std::memcpy(m_WaterColour, base, sizeof(base));
    if (sun) {
        const SLightDescription& light = sun->m_Description;
        // The steeper the sun, the more its diffuse colour outweighs the ambient. With a vertical
        // part of 0.8, ambient 0.3 and diffuse 1.0 the factor is 0.3 * 0.2 + 1.0 * 0.8 = 0.86.
        // Alpha is untouched, and without a sun the base colour stands.
        const float e = std::fabs(light.m_Direction[1]);
        for (int32 i = 0; i < 3; ++i)
            m_WaterColour[i] *= light.m_Ambient[i] * (1.0f - e) + light.m_Diffuse[i] * e;
    }
    const auto* disasters = engine ? dynamic_cast<const CDisasterManager*>(engine->GetManager(MANAGER_DISASTER)) : nullptr;
    // A disaster's darkening dims the highlights: 0.4 gives k = 0.6 and a specular of (1.5, 1.2,
    // 0.6, 0).
    const float k = 1.0f - (disasters ? disasters->GetDarkening() : 0.0f);
    const float specular[4] = {2.5f * k, 2.0f * k, k, 0.0f};
    WriteVector(m_Constants[WATER_COLOR], m_WaterColour);
    WriteVector(m_Constants[WATER_COLOR_UNLIGHTED], base);
    WriteVector(m_Constants[WATER_SPECULAR], specular);

    const float h = map ? map->GetCurrent().Water.MaxWaterDepth : m_WaveDescription.MaxWaterDepth;
    // A depth of 0 would put infinities into every water shader.
    const float reciprocal = h != 0.0f ? 1.0f / h : 0.0f;
    // Both signs and both reciprocals are supplied ready-made: the default of -3.5 gives about
    // (-3.5, 3.5, -0.286, 0.286).
    const float depth[4] = {h, -h, reciprocal, -reciprocal};
    std::memcpy(m_WaterDepth, depth, sizeof(depth));
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants)
        WriteVector(constants->GetConstantIndex("cWaterDepth"), m_WaterDepth);

    float direction[4] = {-1.0f, -1.0f, -1.0f, 0.0f};
    if (sun) {
        float x = sun->m_Description.m_Direction[0];
        const float y = sun->m_Description.m_Direction[1];
        float z = sun->m_Description.m_Direction[2];
        if (sun->IsBoundToCamera()) {
            const float c = std::cos(kBoundSunTurn);
            const float s = std::sin(kBoundSunTurn);
            // The old x is still needed for z, so the turned x waits in a local. A direction of
            // (1, y, 0) becomes about (0.36, y, 0.93) before it is negated.
            const float turnedX = x * c + z * s;
            z = z * c - x * s;
            x = turnedX;
        }
        direction[0] = -x;
        direction[1] = -y;
        direction[2] = -z;
    }
    const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // A zero direction is written as it is, since dividing by its length would give NaNs.
    if (length > 0.0f) {
        for (int32 i = 0; i < 3; ++i)
            direction[i] /= length;
    }
    WriteVector(m_Constants[WATER_LIGHT_DIRECTION], direction);

    const float t = static_cast<float>(engine ? engine->m_TotalTime : 0) * 0.001f;
    // Keeping only the fraction holds each value in [0, 1) however long the engine runs. At t = 40
    // the result is (0.2, 0.2, 0.8, 0.3).
    const float caustic[4] = {Fraction(0.03f * t), Fraction(0.03f * t), Fraction(0.02f * t), Fraction(0.02f * t + 0.5f)};
    WriteVector(m_Constants[WATER_CAUSTIC], caustic);
    // Bound every frame, so textures replaced since the last one reach the shaders.
    BindSceneTextures();
}

void CWaterManager::ReleaseProjectedGridResources(CProjectedGridOcean& water)
{
    CRenderEngine* engine = water.Engine;
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    for (CTexture*& texture : water.Textures) {
        // A slot is cleared only when its manager was there to take the object back; otherwise the
        // pointer is kept, so a later call can still release it.
        if (texture && textures) {
            textures->ReleaseTexture(texture);
            texture = nullptr;
        }
    }
    for (CRenderTarget*& target : water.GridTargets) {
        if (target && textures) {
            textures->DestroyRenderTexture(target);
            target = nullptr;
        }
    }
    for (CBuffer*& buffer : water.Buffers) {
        if (!buffer || !buffers)
            continue;
        // The slots hold the base type, while the buffer manager has a separate destroy call for
        // each kind, so the cast finds the right one.
        if (auto* indices = dynamic_cast<CIndexBuffer*>(buffer))
            buffers->DestroyIndexBuffer(indices);
        else if (auto* vertices = dynamic_cast<CVertexBuffer*>(buffer))
            buffers->DestroyVertexBuffer(vertices);
        buffer = nullptr;
    }
    for (int32 i = 0; i < 2; ++i) {
        // The arrays must come from new[]; deleting a null one does nothing, so a second call is
        // harmless.
        delete[] water.Arrays[i];
        water.Arrays[i] = nullptr;
        water.Counts[i] = 0;
    }
    water.WaveMapWidth = 0;
    water.WaveMapHeight = 0;
    water.CoastMapWidth = 0;
    water.CoastMapHeight = 0;
    water.GridRecords.clear();
}
