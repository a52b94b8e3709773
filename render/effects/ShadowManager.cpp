/*
 * Owns the shadow map's targets and textures and takes the map through each frame. BeginFrame
 * picks the camera, the sun and a cascade layout, lets ShadowFitting fill m_Fit and uploads its
 * matrices; PreRender then queues one engine pass per cascade record. BeginPass and EndPass draw
 * one cascade each into its rectangle of the atlas, with m_PassCounter choosing the record, and
 * the EndPass of the last one filters the map if asked and binds it for reading. GetCascadeMask
 * answers from the same m_Fit planes, so it holds only after the frame's fit. A settings change
 * goes through Init, which drops and rebuilds the resources.
 */
#include "render/effects/ShadowManager.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/effects/Light.h"
#include "render/effects/LightManager.h"
#include "render/environment/CameraManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

// Render command 163 carries the block as these 32 bytes: enabled, debug
// view, width, height, map format, filter, mode, clip, hardware map choice.
static_assert(sizeof(SHADOW_SETTINGS) == 32, "the shadow settings block is 32 bytes");
// SetShadowSettings copies the raw block over the struct with memcpy, so each field has to sit at
// its place in the block; the size check alone would let two fields trade places unnoticed.
static_assert(offsetof(SHADOW_SETTINGS, m_Unused) == 1 && offsetof(SHADOW_SETTINGS, m_Width) == 4 &&
                  offsetof(SHADOW_SETTINGS, m_Height) == 8 && offsetof(SHADOW_SETTINGS, m_MapKind) == 12 &&
                  offsetof(SHADOW_SETTINGS, m_Variant) == 16 && offsetof(SHADOW_SETTINGS, m_Count) == 20 &&
                  offsetof(SHADOW_SETTINGS, m_One) == 24 && offsetof(SHADOW_SETTINGS, m_ColourlessTarget) == 28,
              "shadow settings layout");

namespace
{
constexpr int32 kFormatR8G8B8A8 = 5;
constexpr int32 kFormat16F = 10;
constexpr int32 kFormat32F = 11;
constexpr int32 kFormatG32R32F = 13;
constexpr int32 kFormatA32B32G32R32F = 15;
constexpr int32 kFormatNull = 16;
constexpr int32 kFormatNullMap = 17;
constexpr int32 kFormatD24S8 = 2;
constexpr int32 kDeviceDirect3D10 = 3;
// Bytes per vertex of the blur quad: three position floats and two texture coordinates, 5 * 4 =
// 20.
constexpr int32 kQuadStride = 20;

const char* const kVPNames[4] = {"cMtxShadowVP0", "cMtxShadowVP1", "cMtxShadowVP2", "cMtxShadowVP3"};
const char* const kVPPNames[4] = {"cMtxShadowVPP0", "cMtxShadowVPP1", "cMtxShadowVPP2", "cMtxShadowVPP3"};
// Indexed by the filter minus one, as SF_NONE has no define: SF_POISSON (2) takes entry 1. The
// order has to follow EShadowFilter.
const char* const kFilterDefines[3] = {"SF_PCF", "SF_POISSON", "SF_VARIANCE"};

// Null without an engine, without such a manager or when the manager is of another type, so
// callers need to test only the one pointer.
template <typename T> T* ManagerOf(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

CShaderDefines* DefinesOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetShaderDefines() : nullptr;
}

// Creates a target under a fresh UUID as its name, so two targets of the same description do not
// collide. The description comes by value, which lets Init pass the same one on with other
// changes. Null when there is no texture manager or no UUID.
CRenderTarget* CreateUniqueTarget(CTextureManager* textures, RENDERTARGET_DESC description)
{
    char* uuid = textures ? CreateUuidString() : nullptr;
    if (!uuid)
        return nullptr;
    description.Name = uuid;
    FreeUuidString(uuid);
    return textures->CreateRenderTexture(description);
}
} // namespace

CShadowManager::~CShadowManager()
{
    ReleaseResources();
}

int32 CShadowManager::Release()
{
    ReleaseResources();
    // With no records left, PreRender queues no pass and BeginPass refuses.
    m_Fit.cascades.clear();
    return 1;
}

CConstantsCache* CShadowManager::Constants() const
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}

CTextureManager* CShadowManager::Textures() const
{
    return ManagerOf<CTextureManager>(engine, MANAGER_TEXTURE);
}

// Rebuilds everything from the current settings and returns 1 on each path, even if a resource
// could not be made; the frame methods test the pointers instead.
int32 CShadowManager::Init()
{
    if (engine && engine->m_pSettings)
        m_ShadowSettings = engine->m_pSettings->GetShadowSettings();
    // The creation steps below run only for null pointers, so a map of the old size or format
    // would survive a settings change without this.
    ReleaseResources();
    CConstantsCache* constants = Constants();
    if (!IsEnabled()) {
        if (CShaderDefines* defines = DefinesOf(engine))
            defines->RemoveDefine("SHADOW_ENABLED");
        // Looked up by name rather than through m_Constants, because RegisterConstants runs only
        // on the enabled path and may not have filled the array yet.
        if (constants)
            constants->SetTexture(constants->GetConstantIndex("cShadowMap"), nullptr);
        return 1;
    }
    CTextureManager* textures = Textures();
    const SHADOW_SETTINGS& s = m_ShadowSettings;
    const int32 deviceType = engine && engine->m_pDevice ? engine->m_pDevice->GetDeviceType() : 0;
    if (!m_pShadowMap && textures) {
        RENDERTARGET_DESC description;
        description.Width = static_cast<int32>(s.m_Width);
        description.Height = static_cast<int32>(s.m_Height);
        description.DepthFormat = kFormatD24S8;
        switch (s.m_MapKind) {
        case SFRMT_16F:
            description.ColourFormat = kFormat16F;
            break;
        case SFRMT_HW:
            // The depth surface is the map; the colour target is there for
            // the devices that need one bound.
            description.ColourFormat = s.m_ColourlessTarget ? kFormatNull : kFormatNullMap;
            // On the tenth front a target of depth alone disturbs the frame's
            // swap chain: the map there is a float colour target beside its
            // depth, which the casters write alike.
            if (deviceType == kDeviceDirect3D10)
                description.ColourFormat = kFormat32F;
            break;
        // SFRMT_32F, and also any value outside the enum.
        default:
            description.ColourFormat = kFormat32F;
            break;
        }
        // The variance filter needs a second target of the map's size: EndPass blurs from the map
        // into this one and then back. Only the colour format and the flags differ from the map's
        // description.
        if (s.m_Variant == SF_VARIANCE) {
            RENDERTARGET_DESC blur = description;
            blur.ColourFormat = kFormatG32R32F;
            blur.Flags = 0;
            m_pBlurTexture = CreateUniqueTarget(textures, blur);
        }
        m_pShadowMap = CreateUniqueTarget(textures, description);
    }
    // m_Unused is the debug view byte of the settings block, so it is read here in spite of its
    // name.
    if (s.m_Unused && !m_pDebugTexture && textures) {
        RENDERTARGET_DESC description;
        description.Width = description.Height = kDebugTextureSize;
        description.ColourFormat = kFormatR8G8B8A8;
        m_pDebugTexture = CreateUniqueTarget(textures, description);
    }
    // ReleaseResources leaves the blur shader alone, so it is loaded once and outlives settings
    // changes; the quad is released and made again.
    if (s.m_Variant == SF_VARIANCE) {
        if (!m_pBlurShader)
            if (auto* shaders = ManagerOf<CShaderManager>(engine, MANAGER_SHADER))
                m_pBlurShader = shaders->LoadShader(kBlurShader, nullptr, true);
        auto* buffers = ManagerOf<CBufferManager>(engine, MANAGER_BUFFER);
        if (!m_pQuad && buffers) {
            // Two triangles over clip space, v = 0 at the top.
            const float quad[30] = {-1.0f, 1.0f,  0.0f, 0.0f, 0.0f, 1.0f,  1.0f,  0.0f, 1.0f, 0.0f,
                                    -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f,
                                    1.0f,  1.0f,  0.0f, 1.0f, 0.0f, 1.0f,  -1.0f, 0.0f, 1.0f, 1.0f};
            BUFFER_DESC description;
            // 30 floats are 120 bytes, six vertices of kQuadStride, which is the count
            // BlurShadowMap draws.
            description.Size = static_cast<int32>(sizeof(quad));
            description.ElementSize = kQuadStride;
            m_pQuad = buffers->CreateVertexBuffer(description, quad);
        }
    }
    // Room for the four cascade matrices of the wedge layout: 16 texels of four floats are 64
    // floats, four texels to a matrix. UpdateShadowConstants fills it. SM_CGTSM gets it too, as it
    // may choose that layout in any frame.
    if ((s.m_Count == SM_GTSM || s.m_Count == SM_CGTSM) && !m_pMatrixTexture && textures) {
        TEXTURE_DESC description;
        description.Type = 1;
        description.Width = 16;
        description.Height = 1;
        description.Depth = 1;
        description.MipLevels = 1;
        description.ArraySize = 1;
        description.Usage = 4;
        description.Format = kFormatA32B32G32R32F;
        description.Streamed = 0;
        m_pMatrixTexture = textures->CreateUniqueTexture(description, nullptr);
    }
    RegisterConstants();
    UpdateDefines();
    return 1;
}

void CShadowManager::RegisterConstants()
{
    CConstantsCache* constants = Constants();
    if (!constants)
        return;
    for (int32 i = 0; i < 4; ++i) {
        // Adding i to the first index needs the four VP entries, and likewise the four VPP
        // entries, to be consecutive and in cascade order.
        m_Constants[CONSTANT_VP0 + i] = constants->RegisterConstant(kVPNames[i], CT_MATRIX, 1);
        m_Constants[CONSTANT_VPP0 + i] = constants->RegisterConstant(kVPPNames[i], CT_MATRIX, 1);
    }
    m_Constants[CONSTANT_VPD] = constants->RegisterConstant("cVecShadowVPD", CT_VECTOR, 1);
    m_Constants[CONSTANT_SELECT] = constants->RegisterConstant("cMtxShadowSelect", CT_MATRIX, 1);
    // The VPP matrices are published twice, singly above and here as one array of four;
    // UpdateShadowConstants keeps both in step.
    m_Constants[CONSTANT_ARRAY_VPP] = constants->RegisterConstant("cArrShadowVPP", CT_MATRIX, 4);
    m_Constants[CONSTANT_BIAS] = constants->RegisterConstant("cShadowBias", CT_VECTOR, 1);
    m_Constants[CONSTANT_SHADOW_MAP] = constants->RegisterConstant("cShadowMap", CT_TEXTURE, 1);
    m_Constants[CONSTANT_MATRIX_MAP] = constants->RegisterConstant("cGenMatMap", CT_TEXTURE, 1);
}

void CShadowManager::UpdateDefines()
{
    CShaderDefines* defines = DefinesOf(engine);
    if (!defines)
        return;
    const SHADOW_SETTINGS& s = m_ShadowSettings;
    char width[16];
    char height[16];
    std::snprintf(width, sizeof(width), "%u", s.m_Width);
    std::snprintf(height, sizeof(height), "%u", s.m_Height);
    defines->AddDefine("SHADOW_ENABLED", "");
    // A define keeps its first value: a new size replaces it.
    defines->RemoveDefine("SHADOWMAP_WIDTH");
    defines->RemoveDefine("SHADOWMAP_HEIGHT");
    defines->AddDefine("SHADOWMAP_WIDTH", width);
    defines->AddDefine("SHADOWMAP_HEIGHT", height);
    // The previous settings may have left another filter's define, so all of them go before the
    // current one is added.
    for (const char* name : kFilterDefines)
        defines->RemoveDefine(name);
    defines->RemoveDefine("HARDWARESHADOW_ENABLED");
    defines->RemoveDefine("SOFTSHADOWS_ENABLED");
    if (s.m_MapKind == SFRMT_HW)
        defines->AddDefine("HARDWARESHADOW_ENABLED", "");
    if (s.m_Variant != SF_NONE)
        defines->AddDefine("SOFTSHADOWS_ENABLED", "");
    // The value comes from a raw settings block, so the range is tested before it indexes the
    // table. SF_VARIANCE (3) takes entry 2, the last.
    if (s.m_Variant >= SF_PCF && s.m_Variant <= SF_VARIANCE)
        defines->AddDefine(kFilterDefines[s.m_Variant - 1], "");
}

// Drops all resources but the blur shader. Each pointer becomes null whether or not its manager is
// still there, so a second call, as from Release and then the destructor, finds nothing to do.
void CShadowManager::ReleaseResources()
{
    CConstantsCache* constants = Constants();
    CTextureManager* textures = Textures();
    // The map is taken out of the constants cache before it is destroyed, or the cache would keep
    // a binding to a dead target. The matrix texture below follows the same order.
    if (m_pShadowMap) {
        if (constants)
            constants->SetTexture(m_Constants[CONSTANT_SHADOW_MAP], nullptr);
        if (textures)
            textures->DestroyRenderTexture(m_pShadowMap);
    }
    m_pShadowMap = nullptr;
    if (m_pDebugTexture && textures)
        textures->DestroyRenderTexture(m_pDebugTexture);
    m_pDebugTexture = nullptr;
    if (m_pBlurTexture && textures)
        textures->DestroyRenderTexture(m_pBlurTexture);
    m_pBlurTexture = nullptr;
    if (m_pMatrixTexture) {
        if (constants)
            constants->SetTexture(m_Constants[CONSTANT_MATRIX_MAP], nullptr);
        if (textures)
            textures->ReleaseTexture(m_pMatrixTexture);
    }
    m_pMatrixTexture = nullptr;
    if (m_pQuad)
        if (auto* buffers = ManagerOf<CBufferManager>(engine, MANAGER_BUFFER))
            buffers->DestroyVertexBuffer(m_pQuad);
    m_pQuad = nullptr;
    // These two wrappers only borrow the targets destroyed above.
    m_MapTexture.m_pTarget = nullptr;
    m_SourceTexture.m_pTarget = nullptr;
}

// True when the view runs nearly along the sun's direction, with or against it: the absolute
// cosine of the angle has to exceed 0.75, which is about 41 degrees or less. A view of (0, 0, 1)
// with a sun of (0, -0.6, 0.8) gives 0.8 and takes the wedges; a sun of (0, -1, 0) gives 0 and
// does not.
bool CShadowManager::PreferWedgeCascades() const
{
    if (!m_pCamera || !m_pSun)
        return false;
    const D3DXVECTOR3 v(m_pCamera->m_Direction);
    const float* d = m_pSun->m_Description.m_Direction;
    const float lv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float ll = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A zero vector has no direction and would divide by zero below.
    if (lv <= 0.0f || ll <= 0.0f)
        return false;
    return std::fabs((v.x * d[0] + v.y * d[1] + v.z * d[2]) / (lv * ll)) > 0.75f;
}

// Copies the camera, the sun and the settings into the plain struct the fitting reads. Without a
// camera or sun the struct's defaults stay, and hasSun stays false.
SShadowFitInput CShadowManager::MakeFitInput() const
{
    SShadowFitInput input;
    if (m_pCamera) {
        input.cameraPosition = m_pCamera->m_Position;
        input.cameraDirection = m_pCamera->m_Direction;
        input.fieldOfView = m_pCamera->m_FieldOfView;
        input.farPlane = m_pCamera->m_Far;
        input.inverseViewProjection = m_pCamera->m_InverseViewProjection;
    }
    if (m_pSun) {
        const float* p = m_pSun->m_Description.m_Position;
        const float* d = m_pSun->m_Description.m_Direction;
        input.hasSun = true;
        input.sunPosition = D3DXVECTOR3(p[0], p[1], p[2]);
        input.sunDirection = D3DXVECTOR3(d[0], d[1], d[2]);
    }
    input.mode = static_cast<uint32>(m_ShadowSettings.m_Count);
    input.clip = static_cast<uint32>(m_ShadowSettings.m_One);
    input.hasMap = m_pShadowMap != nullptr;
    input.mapWidth = m_ShadowSettings.m_Width;
    input.mapHeight = m_ShadowSettings.m_Height;
    // Written even without a device: the struct's default of 2 would otherwise ask for the
    // Direct3D 9 half-texel offset.
    input.deviceType = engine && engine->m_pDevice ? engine->m_pDevice->GetDeviceType() : 0;
    return input;
}

void CShadowManager::BeginFrame()
{
    auto* cameras = ManagerOf<CCameraManager>(engine, MANAGER_CAMERA);
    auto* lights = ManagerOf<CLightManager>(engine, MANAGER_LIGHT);
    m_pCamera = cameras ? cameras->GetActiveCamera() : nullptr;
    m_pSun = lights ? lights->GetDirectionalLight() : nullptr;
    if (!m_pCamera || !m_pSun || !IsEnabled())
        return;
    m_Fit.cascades.clear();
    m_PassCounter = 0;
    // Layout 0, one cascade, stays for SM_USM and SM_TSM. SM_CTSM takes 1, SM_GTSM takes 2, and
    // SM_CGTSM takes 2 or 1 by the angle between view and sun.
    m_ShadowMode = 0;
    const uint32 mode = static_cast<uint32>(m_ShadowSettings.m_Count);
    if (mode == SM_CGTSM && PreferWedgeCascades())
        m_ShadowMode = 2;
    else if (mode == SM_CTSM || mode == SM_CGTSM)
        m_ShadowMode = 1;
    else if (mode == SM_GTSM)
        m_ShadowMode = 2;
    // The fit reads the camera's inverse view-projection, so the camera is brought up to date
    // first.
    m_pCamera->UpdateViewProjection();
    UpdateShadowConstants();
    // Exactly one of the low three bits names the layout: layout 2 sets bit value 4. This follows
    // the fit because the fit may have lowered the layout to 0.
    m_Flags &= ~7u;
    m_Flags |= 1u << m_ShadowMode;
}

void CShadowManager::UpdateShadowConstants()
{
    // The layout goes in as a wish and comes back as what the fit really used; GetCascadeMask and
    // the flags rely on the returned value.
    m_Fit.layout = m_ShadowMode;
    ShadowFitting::Fit(MakeFitInput(), m_Fit);
    m_ShadowMode = m_Fit.layout;
    CConstantsCache* constants = Constants();
    if (!constants)
        return;
    for (int32 i = 0; i < 4; ++i) {
        constants->SetMatrixIfDifferent(m_Constants[CONSTANT_VP0 + i], m_Fit.vp[i]);
        constants->SetMatrixIfDifferent(m_Constants[CONSTANT_VPP0 + i], m_Fit.vpp[i]);
    }
    float all[64];
    for (int32 i = 0; i < 4; ++i)
        std::memcpy(all + 16 * i, static_cast<const float*>(m_Fit.vpp[i]), sizeof(float) * 16);
    constants->SetMatrices(m_Constants[CONSTANT_ARRAY_VPP], all, 4);
    if (m_pMatrixTexture && m_ShadowMode == 2) {
        TEXTURE_LOCK lock;
        if (m_pMatrixTexture->Lock(0, 0, lock, nullptr) == 1 && lock.Data) {
            auto* texels = static_cast<float*>(lock.Data);
            // Each matrix is stored transposed, so texel r holds column r and a row vector's
            // component r is its dot product with that texel. For i = 1, r = 2, c = 3 the float at
            // 16 + 8 + 3 = 27 is vpp[1].m[3][2].
            for (int32 i = 0; i < 4; ++i)
                for (int32 r = 0; r < 4; ++r)
                    for (int32 c = 0; c < 4; ++c)
                        texels[16 * i + 4 * r + c] = m_Fit.vpp[i].m[c][r];
            m_pMatrixTexture->Unlock(0, 0);
        }
        constants->SetTexture(m_Constants[CONSTANT_MATRIX_MAP], m_pMatrixTexture);
    }
    constants->SetVectorsIfDifferent(m_Constants[CONSTANT_VPD], &m_Fit.depth.x, 1);
    constants->SetMatrixIfDifferent(m_Constants[CONSTANT_SELECT], m_Fit.selection);
    const float bias[4] = {0.000001f, 0.00018f, 0.0f, 0.0f};
    constants->SetVectorsIfDifferent(m_Constants[CONSTANT_BIAS], bias, 1);
}

// Queues one pass per cascade record, each with its own pass bit, four at most. SM_USM leaves no
// record and so gets no pass here.
void CShadowManager::PreRender()
{
    if (m_pShadowMap && engine) {
        for (size_t i = 0; i < m_Fit.cascades.size() && i < 4; ++i)
            engine->AddPass(static_cast<int32>(kCascadePass << i), this);
    }
    // The map is about to be drawn into and must not be bound for reading meanwhile. EndPass binds
    // it again after the last cascade.
    if (CConstantsCache* constants = Constants())
        constants->SetTexture(m_Constants[CONSTANT_SHADOW_MAP], nullptr);
}

// Saves the viewport and the render target state, then binds the target. Each failure undoes what
// was already pushed, so false means nothing is left to pop; true has to be matched by one
// PopTarget.
bool CShadowManager::PushTarget(CRenderTarget* target)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (!device || !target || device->PushViewport() != 1)
        return false;
    RenderTargetState state;
    if (!device->GetRenderTargetState(state)) {
        device->PopViewport();
        return false;
    }
    device->PushRenderTargetState(state);
    if (target->Bind(0, nullptr, 0) != 1) {
        device->PopRenderTargetState();
        device->PopViewport();
        return false;
    }
    return true;
}

void CShadowManager::PopTarget(CRenderTarget* target)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (target)
        target->Finish();
    if (!device)
        return;
    if (device->GetRenderTargetStackDepth() > 0)
        device->PopRenderTargetState();
    // Restored after the render targets, the reverse of PushTarget. Direct3D 9 resets the viewport
    // when a render target is set, so the other order could lose the saved one.
    device->PopViewport();
}

// Starts the next cascade in the record list; 0 refuses the pass. A cascade's number is not passed
// in: m_PassCounter, zeroed in BeginFrame, is the index of the record.
int32 CShadowManager::BeginPass()
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    if (!m_pShadowMap || !device || m_PassCounter >= static_cast<int32>(m_Fit.cascades.size()))
        return 0;
    // Every refusal after the push gives the saved viewport back: the engine
    // calls no EndPass for a refused pass.
    if (!PushTarget(m_pShadowMap))
        return 0;
    // Only the first pass clears, since the cascades share one map and a later clear could wipe
    // those already drawn. Depth 1 is the far end, so any caster lies in front of it.
    if (m_PassCounter == 0 && (m_pShadowMap->Activate() != 1 || device->Clear(0xFFFFFFFFu, 1.0f, 0) != 1)) {
        PopTarget(m_pShadowMap);
        return 0;
    }
    const SHADOW_CASCADE& r = m_Fit.cascades[static_cast<size_t>(m_PassCounter)];
    const float width = static_cast<float>(m_ShadowSettings.m_Width);
    const float height = static_cast<float>(m_ShadowSettings.m_Height);
    // Turns the record's 0..1 rectangle into texels: with a map 2048 wide, width 0.5 and x0 0.5
    // give a viewport 1024 wide starting at column 1024.
    if (device->SetViewportRect(static_cast<uint32>(width * r.width), static_cast<uint32>(height * r.height),
                                static_cast<uint32>(width * r.x0), static_cast<uint32>(height * r.y0)) != 1) {
        PopTarget(m_pShadowMap);
        return 0;
    }
    // Every cascade's matrix goes through the VP0 slot in turn, replacing the one set by
    // UpdateShadowConstants. The slot ends up with the last cascade's matrix until the next fit.
    if (CConstantsCache* constants = Constants())
        constants->SetMatrixIfDifferent(m_Constants[CONSTANT_VP0], r.vp);
    m_CurrentCascade = r.index;
    // Advanced only once the pass is accepted, so a refused pass does not use up its record.
    ++m_PassCounter;
    return 1;
}

void CShadowManager::EndPass()
{
    PopTarget(m_pShadowMap);
    // BeginPass has already advanced the counter, so with two cascades it is 1 after the first
    // pass and 2 after the second, when the atlas is complete.
    if (m_PassCounter != static_cast<int32>(m_Fit.cascades.size()))
        return;
    // The first blur writes the scratch target and the second writes back, so the result ends in
    // m_pShadowMap, the target bound below.
    if (m_ShadowSettings.m_Variant == SF_VARIANCE) {
        BlurShadowMap(m_pBlurTexture, m_pShadowMap, 0);
        BlurShadowMap(m_pShadowMap, m_pBlurTexture, 1);
    }
    BindShadowMap(m_pShadowMap);
}

// Binds the target through the member wrapper m_MapTexture, which has to live as long as the
// binding does. A null map unbinds.
void CShadowManager::BindShadowMap(CRenderTarget* map)
{
    CConstantsCache* constants = Constants();
    if (!constants)
        return;
    m_MapTexture.m_pTarget = map;
    constants->SetTexture(m_Constants[CONSTANT_SHADOW_MAP], map ? &m_MapTexture : nullptr);
}

// Draws the full-screen quad into target with one pass of the blur shader, reading source. The two
// must be different targets, and if any resource is missing it does nothing.
void CShadowManager::BlurShadowMap(CRenderTarget* target, CRenderTarget* source, int32 pass)
{
    CDirect3D* device = engine ? engine->m_pDevice : nullptr;
    CConstantsCache* constants = Constants();
    if (!target || !source || !m_pQuad || !m_pBlurShader || !device || !constants)
        return;
    if (!PushTarget(target))
        return;
    if (target->Activate() != 1) {
        PopTarget(target);
        return;
    }
    m_pQuad->Bind(0);
    m_SourceTexture.m_pTarget = source;
    const int32 passes = m_pBlurShader->BeginTechnique(0);
    // The source goes through the same constant as the finished map, so this replaces whatever was
    // bound there.
    constants->SetTexture(m_Constants[CONSTANT_SHADOW_MAP], &m_SourceTexture);
    if (pass < passes && m_pBlurShader->BeginPass(pass, 1) == 1) {
        device->Draw(PT_TRIANGLELIST, 6, 0, 1);
        ++m_BlurDraws;
        m_pBlurShader->EndPass();
    }
    // Unbound at once because the next blur pass draws into this source. EndPass sets the final
    // binding afterwards.
    constants->SetTexture(m_Constants[CONSTANT_SHADOW_MAP], nullptr);
    m_pBlurShader->EndTechnique();
    PopTarget(target);
}

void CShadowManager::PostRender()
{
    // Clears the layout bits that BeginFrame set, so no layout is flagged between frames.
    m_Flags &= ~7u;
    m_PassCounter = 0;
}

// Rebuilds only when the engine settings report a shadow change, and then sets the lowest bit of
// the caller's flags; the other bits are left as they were.
void CShadowManager::ApplySettings(int32* flags)
{
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings || !(settings->GetChangeFlags() & ENGINESETTINGS_SHADOWS))
        return;
    m_ShadowSettings = settings->GetShadowSettings();
    Init();
    if (flags)
        *flags |= 1;
}

// The block has to hold the full 32 bytes of SHADOW_SETTINGS; a null block is ignored.
void CShadowManager::SetShadowSettings(const uint8* block)
{
    if (!block)
        return;
    // Init takes the engine settings' block again: what the command carried
    // lasts only where the engine settings agree.
    std::memcpy(&m_ShadowSettings, block, sizeof(m_ShadowSettings));
    Init();
}

// Returns the pass bits of the cascades that a sphere may touch, using the layout and planes of
// the last fit.
uint32 CShadowManager::GetCascadeMask(const float centre[3], float radius) const
{
    switch (m_ShadowMode) {
    case 0:
        // A single cascade covers all, so the sphere is not tested.
        return kFirstCascade;
    case 1: {
        const D3DXPLANE& p = m_Fit.split;
        // Signed distance from the split plane, negative on the first cascade's side; comparing it
        // with the radius presumes a normal of unit length. With radius 2, a distance of 5 gives
        // 0x4000 alone, while 1 straddles the plane and gives 0x6000.
        const float s = p.a * centre[0] + p.b * centre[1] + p.c * centre[2] + p.d;
        uint32 mask = 0;
        if (s <= radius)
            mask |= 0x2000u;
        if (s >= -radius)
            mask |= 0x4000u;
        return mask;
    }
    case 2: {
        const D3DXMATRIX& m = m_Fit.selection;
        float p[4];
        // Column j of the selection matrix is wedge plane j, so p[j] is the centre's distance from
        // that plane.
        for (int32 j = 0; j < 4; ++j)
            p[j] = centre[0] * m.m[0][j] + centre[1] * m.m[1][j] + centre[2] * m.m[2][j] + m.m[3][j];
        uint32 mask = 0;
        // A wedge lies on the positive side of its own plane and the negative side of the next,
        // each widened by the radius. With radius 1, distances (5, -5, -5, 5) give 0x2000 alone;
        // changing the second to 0.5 brings the sphere across plane 1 and gives 0x6000.
        if (p[0] >= -radius && p[1] <= radius)
            mask |= 0x2000u;
        if (p[1] >= -radius && p[2] <= radius)
            mask |= 0x4000u;
        if (p[2] >= -radius && p[3] <= radius)
            mask |= 0x8000u;
        // The last wedge closes the ring, between plane 3 and plane 0.
        if (p[3] >= -radius && p[0] <= radius)
            mask |= 0x10000u;
        return mask;
    }
    default:
        return 0;
    }
}
