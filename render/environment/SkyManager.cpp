/*
 * Works out the colours of sky and distance fog from a few atmosphere parameters, passes them to
 * the shaders as constants and renders the sky texture into a cube map. Init creates the dome, the
 * quad, the cube map and the constant indices that UpdateSky later writes through, so it has to
 * run first. UpdateSky takes the parameters from the ambient map when that is active, computes
 * scattering, fog range and cloud rotation, and ends with the cube faces. The fog strength
 * gathered between two updates is used once and then reset.
 */
#include "render/environment/SkyManager.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/effects/LightManager.h"
#include "render/environment/AmbientMap.h"
#include "render/environment/CameraManager.h"
#include "render/environment/EnvironmentResources.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kSkyShader = "data\\system\\shaders\\fx\\sky.fx";
constexpr const char* kCubeMapName = "RT_SKY_CUBEMAP";
constexpr int32 kFormatR8G8B8A8 = 5;
// Three floats of position; the dome and the quad share this layout.
constexpr int32 kVertexStride = 12;
// 0.54 pi / 16: the dome reaches a little below the horizon.
constexpr float kRingStep = 0.10602876f;
// 2 pi / 32: thirty-two segments close the circle.
constexpr float kSegmentStep = 0.19634955f;
// Listed in the order of the indices into m_Constants. Init chooses the type by position, vectors
// first, then matrices, then the texture, so a new name has to go into the group of its type.
constexpr const char* kConstantNames[14] = {
    "cBetaRay",         "cBetaMie",         "cBetaDashRay",     "cBetaDashMie",    "cReciBetaRayMie",
    "cHGParameters",    "cDepthSca",        "cSunColor",        "cFogColorHorizon", "cFogColorZenith",
    "cMtxCloudRotate0", "cMtxCloudRotate1", "cMtxSkyCubeFace",  "tSkyEnv"};
// Red, green and blue, in metres.
constexpr double kWavelengths[3] = {650e-9, 510e-9, 475e-9};
constexpr float kMieFactors[3] = {0.9333505f, 0.918043f, 0.91151077f};
constexpr double kRefractiveIndex = 1.0002919435501099;
constexpr double kPi = 3.14159265358979323846;
// Yaw, pitch and roll of each cube face.
constexpr float kHalfPi = 1.5707964f;
constexpr float kFaceAngles[6][3] = {{kHalfPi, 0.0f, 0.0f}, {-kHalfPi, 0.0f, 0.0f}, {0.0f, -kHalfPi, 0.0f},
                                     {0.0f, kHalfPi, 0.0f}, {0.0f, 0.0f, 0.0f},     {3.1415927f, 0.0f, 0.0f}};
// The face below the horizon: drawn once after a start or a device reset.
constexpr int32 kLowerFace = 3;

// Null without an engine or a light manager; the caller has to test the result.
const CAmbientMap* AmbientMapOf(const CRenderEngine* engine)
{
    const auto* lights = engine ? dynamic_cast<const CLightManager*>(engine->GetManager(MANAGER_LIGHT)) : nullptr;
    return lights ? lights->GetAmbientMap() : nullptr;
}

} // namespace

// Computes the coefficients for red, green and blue in turn. The Rayleigh term falls with the
// fourth power of the wavelength, so the blue at 475 nm scatters about 3.5 times as strongly as
// the red at 650 nm, while the Mie term falls with the square. Density is a divisor and must not
// be 0.
SkyScattering ComputeSkyScattering(const SkyParameters& parameters)
{
    SkyScattering s {};
    // The Mie term in single precision: the default turbidity makes it 0.
    const float c = (0.6544f * parameters.Turbidity - 0.651f) * 1e-16f;
    // The square is about 1.000584, so subtracting 1 cancels the leading digits; double precision
    // keeps enough of the rest.
    const double n2 = kRefractiveIndex * kRefractiveIndex - 1.0;
    for (int32 i = 0; i < 3; ++i) {
        const double lambda = kWavelengths[i];
        const double rayleigh =
            8.0 * kPi * kPi * kPi * n2 * n2 / (3.0 * static_cast<double>(parameters.Density) * lambda * lambda * lambda * lambda);
        const float k = static_cast<float>(2.0 * kPi / lambda);
        const float mie = c * (k * k) * kMieFactors[i];
        s.BetaRay[i] = static_cast<float>(rayleigh);
        s.BetaMie[i] = mie;
        s.BetaDashRay[i] = s.BetaRay[i] * 0.059683103f;
        s.BetaDashMie[i] = mie * 0.07957747f;
        const float sum = s.BetaRay[i] + mie;
        // Without any scattering the reciprocal is set to 0 instead of dividing by zero.
        s.ReciprocalBetaRayMie[i] = sum != 0.0f ? 1.0f / sum : 0.0f;
    }
    s.BetaRay[3] = 1.0f;
    s.BetaMie[3] = 1.0f;
    s.BetaDashRay[3] = 1.0f;
    s.BetaDashMie[3] = 1.0f;
    s.ReciprocalBetaRayMie[3] = 0.5f;
    const float g = parameters.G;
    // The parts of the Henyey-Greenstein phase function that do not depend on the viewing angle. A
    // G of 0.5 gives 0.75, 1.25 and 1.
    s.HenyeyGreenstein[0] = 1.0f - g * g;
    s.HenyeyGreenstein[1] = 1.0f + g * g;
    s.HenyeyGreenstein[2] = 2.0f * g;
    return s;
}

// Fills range with the fog's start, its end and the reciprocal of the distance between them. From
// a height above -10, looking down pushes the start away, and more so the higher the camera is, up
// to height 80. Near 1, far 1001, straight down from height 35 at full strength give 0.9 * 0.5 =
// 0.45 and a start of 451, with 1 / 550 as the reciprocal. A larger scatterStart wins, and it
// alone decides for a level view.
void ComputeSkyFogRange(float nearPlane, float farPlane, float directionY, float height, float fogStrength,
                        float scatterStart, float range[4])
{
    float s = 0.9f * fogStrength * std::max(0.0f, -directionY * std::min((height + 10.0f) / 90.0f, 1.0f));
    s = std::max(s, scatterStart);
    const float start = nearPlane + (farPlane - nearPlane) * s;
    range[0] = start;
    range[1] = farPlane;
    // A start at the far plane has no fog band.
    range[2] = farPlane != start ? 1.0f / (farPlane - start) : 0.0f;
    range[3] = 0.0f;
}

// Fills a dome of unit radius and the indices of one continuous triangle strip. Two rings of four
// segments take 15 vertices and 20 indices. When the data does not fit the capacities, or an index
// would not fit 16 bits, it returns false and writes nothing.
bool CSkyManager::BuildDomeData(int32 rings, int32 segments, int32 vertexCapacity, int32 indexCapacity, float ringStep,
                                float segmentStep, float* vertices, uint16* indices)
{
    const int32 vertexCount = (rings + 1) * (segments + 1);
    const int32 indexCount = 2 * rings * (segments + 1);
    if (vertexCount > vertexCapacity || indexCount > indexCapacity || vertexCount > 0x10000)
        return false;
    float* v = vertices;
    for (int32 i = 0; i <= rings; ++i) {
        const float theta = static_cast<float>(i) * ringStep;
        // One column more than there are segments: the last repeats the first at the seam, so that
        // the index pattern is the same in each ring. In the first row all vertices meet at the
        // top.
        for (int32 j = 0; j <= segments; ++j) {
            const float phi = static_cast<float>(j) * segmentStep;
            *v++ = std::sin(theta) * std::sin(phi);
            *v++ = std::cos(theta);
            *v++ = std::sin(theta) * std::cos(phi);
        }
    }
    uint16* out = indices;
    int32 n = 0;
    // Each pair joins a vertex to the one below it. With four segments a ring ends in 4, 9 and the
    // next begins with 5, 10. Vertices 9 and 5 coincide when the segments make a full turn, so the
    // triangles that link the rings have no area.
    for (int32 i = 0; i < rings; ++i) {
        for (int32 j = 0; j <= segments; ++j, ++n) {
            *out++ = static_cast<uint16>(n);
            *out++ = static_cast<uint16>(n + segments + 1);
        }
    }
    return true;
}

CSkyManager::~CSkyManager() { Release(); }

// Each resource goes back to the manager that made it, and the pointers are cleared even when that
// manager is missing. The cube texture's target is cleared along with the cube map, which it would
// otherwise still point to. The texture's file name is kept.
int32 CSkyManager::Release()
{
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (buffers) {
        buffers->DestroyVertexBuffer(m_pDomeVertices);
        buffers->DestroyIndexBuffer(m_pDomeIndices);
        buffers->DestroyVertexBuffer(m_pQuadVertices);
    }
    m_pDomeVertices = nullptr;
    m_pDomeIndices = nullptr;
    m_pQuadVertices = nullptr;
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (m_pCubeMap && textures)
        textures->DestroyRenderTexture(m_pCubeMap);
    m_pCubeMap = nullptr;
    m_CubeTexture.m_pTarget = nullptr;
    ReleaseTexture();
    return 1;
}

void CSkyManager::ReleaseTexture()
{
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (m_pSkyTexture && textures)
        textures->ReleaseTexture(m_pSkyTexture);
    m_pSkyTexture = nullptr;
}

bool CSkyManager::BuildDome()
{
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (!buffers)
        return false;
    std::vector<float> vertices(static_cast<size_t>(kDomeVertices) * 3, 0.0f);
    std::vector<uint16> indices(static_cast<size_t>(kDomeIndices), 0);
    // The data is made before the old buffers go, so a failure here leaves the previous dome in
    // place.
    if (!BuildDomeData(kRings, kSegments, kDomeVertices, kDomeIndices, kRingStep, kSegmentStep, vertices.data(),
                       indices.data()))
        return false;
    buffers->DestroyVertexBuffer(m_pDomeVertices);
    buffers->DestroyIndexBuffer(m_pDomeIndices);
    BUFFER_DESC vertexDesc;
    vertexDesc.Size = kDomeVertices * kVertexStride;
    vertexDesc.ElementSize = kVertexStride;
    m_pDomeVertices = buffers->CreateVertexBuffer(vertexDesc, vertices.data());
    BUFFER_DESC indexDesc;
    indexDesc.Size = kDomeIndices * 2;
    indexDesc.ElementSize = 2;
    m_pDomeIndices = buffers->CreateIndexBuffer(indexDesc, indices.data());
    return m_pDomeVertices && m_pDomeIndices;
}

int32 CSkyManager::GetDomeVertexCount() const
{
    return m_pDomeVertices ? m_pDomeVertices->GetSize() / m_pDomeVertices->GetStride() : 0;
}

// A repeated call builds the dome and the cube map anew but keeps the shader and the quad. The sky
// texture is not loaded here but in SetTexture. The result is 1 even when a resource could not be
// made, so users of the resources test the pointers.
int32 CSkyManager::Init()
{
    if (!engine)
        return 1;
    auto* shaders = dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER));
    if (!m_pShader && shaders)
        m_pShader = shaders->LoadShader(kSkyShader, nullptr, true);
    BuildDome();
    auto* buffers = dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER));
    if (!m_pQuadVertices && buffers) {
        // Top left, top right, bottom left, bottom right: the strip order for two triangles
        // covering -1 to 1 on both axes.
        const float quad[12] = {-1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f};
        BUFFER_DESC description;
        description.Size = static_cast<int32>(sizeof(quad));
        description.ElementSize = kVertexStride;
        m_pQuadVertices = buffers->CreateVertexBuffer(description, quad);
    }
    auto* textures = dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE));
    if (textures) {
        if (m_pCubeMap)
            textures->DestroyRenderTexture(m_pCubeMap);
        RENDERTARGET_DESC description;
        description.Name = kCubeMapName;
        description.Width = kCubeSize;
        description.Height = kCubeSize;
        description.ColourFormat = kFormatR8G8B8A8;
        description.Cube = 1;
        m_pCubeMap = textures->CreateRenderTexture(description);
    }
    // Has to follow the new cube map, because the old target was destroyed above, and to precede
    // the binding of the constant below.
    m_CubeTexture.m_pTarget = m_pCubeMap;
    CConstantsCache* constants = engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants) {
        for (int32 i = 0; i < CONSTANT_COUNT; ++i) {
            const int32 type = i < CLOUD_ROTATE0 ? CT_VECTOR : i < SKY_ENV ? CT_MATRIX : CT_TEXTURE;
            m_Constants[i] = constants->RegisterConstant(kConstantNames[i], type, 1);
        }
        if (m_Constants[SKY_ENV] >= 0 && m_pCubeMap)
            constants->SetTexture(m_Constants[SKY_ENV], &m_CubeTexture);
    }
    // A new cube map has nothing in its lower face yet, so the next rendering must include it.
    m_FaceThreePending = true;
    return 1;
}

// The old texture is released before the new one is loaded. Without a texture manager or a file
// name there is no sky texture, and UpdateSky then leaves the cube map as it is.
void CSkyManager::SetTexture(const char* file)
{
    m_TextureFile = file ? file : "";
    ReleaseTexture();
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (textures && !m_TextureFile.empty())
        m_pSkyTexture = textures->LoadTexture(m_TextureFile.c_str());
}

// The words must hold a whole parameter record. An active ambient map overwrites these values in
// the next UpdateSky.
void CSkyManager::SetSkyParameters(const uint8* words)
{
    std::memcpy(static_cast<void*>(&m_Parameters), words, sizeof(m_Parameters));
}

// Calls between two updates keep the lowest value: 0.7, 0.4 and 0.6 leave 0.4. Results stay within
// 0 to 1.
void CSkyManager::LowerFogStrength(float value) { m_FogStrength = std::clamp(std::min(m_FogStrength, value), 0.0f, 1.0f); }

void CSkyManager::UpdateSky()
{
    const CAmbientMap* map = AmbientMapOf(engine);
    // An inactive map leaves the parameters as they were last set, though its fog colours are
    // still written further down.
    if (map && !map->IsInactive()) {
        // The fields from Density to SunColor are copied as one block. The assertion checks only
        // the length, so their order must also match that of SkyParameters.
        static_assert(offsetof(AMBIENT_SETTINGS, SunColor) + sizeof(float[4]) - offsetof(AMBIENT_SETTINGS, Density) ==
                      sizeof(SkyParameters));
        std::memcpy(static_cast<void*>(&m_Parameters), &map->GetCurrent().Density, sizeof(m_Parameters));
    }
    m_Scattering = ComputeSkyScattering(m_Parameters);
    std::memcpy(m_HenyeyGreenstein, m_Scattering.HenyeyGreenstein, sizeof(m_Scattering.HenyeyGreenstein));
    WriteConstantVector(engine, m_Constants[BETA_RAY], m_Scattering.BetaRay);
    WriteConstantVector(engine, m_Constants[BETA_MIE], m_Scattering.BetaMie);
    WriteConstantVector(engine, m_Constants[BETA_DASH_RAY], m_Scattering.BetaDashRay);
    WriteConstantVector(engine, m_Constants[BETA_DASH_MIE], m_Scattering.BetaDashMie);
    WriteConstantVector(engine, m_Constants[RECI_BETA_RAY_MIE], m_Scattering.ReciprocalBetaRayMie);
    WriteConstantVector(engine, m_Constants[HG_PARAMETERS], m_HenyeyGreenstein);

    // Start and end at the same distance with a reciprocal of 0 mean no fog band. This stands when
    // there is no camera, the far plane is 0 or the mip levels are being shown.
    m_FogRange[0] = 1000.0f;
    m_FogRange[1] = 1000.0f;
    m_FogRange[2] = 0.0f;
    m_FogRange[3] = 0.0f;
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    const auto* textures = engine ? dynamic_cast<const CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    const bool mipLevelsShown = textures && textures->ShowMipMapLevels != 0;
    if (camera) {
        camera->GetProjection();
        if (camera->m_Far != 0.0f && !mipLevelsShown)
            ComputeSkyFogRange(camera->m_Near, camera->m_Far, camera->GetDirection()[1], camera->GetPosition()[1],
                               m_FogStrength, m_Parameters.ScatterStart, m_FogRange);
    }
    WriteConstantVector(engine, m_Constants[DEPTH_SCA], m_FogRange);
    WriteConstantVector(engine, m_Constants[SUN_COLOR], m_Parameters.SunColor);
    if (map) {
        WriteConstantVector(engine, m_Constants[FOG_COLOR_HORIZON], map->GetCurrent().FogHorizonColor);
        WriteConstantVector(engine, m_Constants[FOG_COLOR_ZENITH], map->GetCurrent().FogZenithColor);
    }
    // Two layers turn at different speeds, the second half as fast: at a total time of 100000 they
    // stand at -1 and -0.5 radians.
    const float t = static_cast<float>(engine ? engine->m_TotalTime : 0) * 0.001f;
    D3DXMATRIX cloud;
    D3DXMatrixRotationY(&cloud, -0.01f * t);
    WriteConstantMatrix(engine, m_Constants[CLOUD_ROTATE0], cloud);
    D3DXMatrixRotationY(&cloud, -0.005f * t);
    WriteConstantMatrix(engine, m_Constants[CLOUD_ROTATE1], cloud);

    // Reset only after the fog range has used it, so that each update starts from full strength
    // and later calls to LowerFogStrength count for the next one.
    m_FogStrength = 1.0f;
    // RenderCubeMap draws from this stream without binding the quad itself.
    if (m_pQuadVertices)
        m_pQuadVertices->Bind(0);
    // RenderCubeMap uses the engine and the cube map unchecked. Having a camera implies an engine.
    if (!camera || !m_pCubeMap || !m_pSkyTexture)
        return;
    RenderCubeMap();
}

// Draws the quad once into each face, turned by that face's rotation. The first run after Init
// covers six faces, later ones five, as the lower face keeps its image.
void CSkyManager::RenderCubeMap()
{
    CDirect3D* device = engine->m_pDevice;
    CConstantsCache* constants = device ? device->GetConstantsCache() : nullptr;
    if (!device || !m_pShader || !m_pQuadVertices)
        return;
    const int32 passes = m_pShader->BeginTechnique(1);
    if (passes <= 0)
        return;
    const int32 texture0 = constants ? constants->GetConstantIndex("cTexture0") : -1;
    for (int32 face = 0; face < 6; ++face) {
        if (face == kLowerFace && !m_FaceThreePending)
            continue;
        if (face == kLowerFace)
            m_FaceThreePending = false;
        if (device->PushViewport() != 1)
            break;
        // Each way out undoes just the steps taken so far: the viewport after a failed bind, the
        // target and the viewport after a failed activation. Leaving by break still reaches
        // EndTechnique.
        if (m_pCubeMap->Bind(0, nullptr, face) != 1) {
            device->PopViewport();
            break;
        }
        if (m_pCubeMap->Activate() != 1) {
            m_pCubeMap->Finish();
            device->PopViewport();
            break;
        }
        D3DXMATRIX rotation;
        D3DXMatrixRotationYawPitchRoll(&rotation, kFaceAngles[face][0], kFaceAngles[face][1], kFaceAngles[face][2]);
        WriteConstantMatrix(engine, m_Constants[SKY_CUBE_FACE], rotation);
        if (constants && texture0 >= 0)
            constants->SetTexture(texture0, m_pSkyTexture);
        // A face takes a single pass, not the whole technique: the lower face uses the second one
        // if there is one, the others the first.
        const int32 pass = face == kLowerFace && passes > 1 ? 1 : 0;
        if (m_pShader->BeginPass(pass, 1) == 1) {
            if (device->Draw(PT_TRIANGLESTRIP, 4, 0, 1) == 1)
                ++m_FaceDraws[face];
            m_pShader->EndPass();
        }
        m_pCubeMap->Finish();
        device->PopViewport();
    }
    m_pShader->EndTechnique();
}
