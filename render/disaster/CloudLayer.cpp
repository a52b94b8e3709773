#include "render/disaster/CloudLayer.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/disaster/DisasterCommon.h"
#include "render/disaster/DisasterManager.h"
#include "render/environment/AmbientMap.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace DisasterCommon;

namespace
{
const char* const kConstantNames[] = {"cCloudSettings0", "cCloudSettings1", "cStormSettings", "cStormPosition",
                                      "cCloudTexCoord0", "cCloudTexCoord1", "cCloudTexCoord2"};

CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}
CBufferManager* BuffersOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
}
} // namespace

CDisasterCloudLayer::~CDisasterCloudLayer()
{
    if (CTextureManager* textures = TexturesOf(m_pEngine)) {
        if (m_pCloudTexture)
            textures->ReleaseTexture(m_pCloudTexture);
        if (m_pNoiseTexture)
            textures->ReleaseTexture(m_pNoiseTexture);
    }
    if (CBufferManager* buffers = BuffersOf(m_pEngine); buffers && m_pQuad)
        buffers->DestroyVertexBuffer(m_pQuad);
}

int32 CDisasterCloudLayer::Init(CRenderEngine* engine)
{
    m_pEngine = engine;
    if (CTextureManager* textures = TexturesOf(engine)) {
        if (!m_pCloudTexture)
            m_pCloudTexture = textures->LoadTexture(kCloudTexture);
        if (!m_pNoiseTexture)
            m_pNoiseTexture = textures->LoadTexture(kNoiseTexture);
    }
    if (CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr)
        for (int32 i = 0; i < CONSTANT_COUNT; ++i)
            m_Constants[i] = constants->RegisterConstant(kConstantNames[i], CT_VECTOR, 1);
    auto* shaders = engine ? dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER)) : nullptr;
    if (shaders && !m_pShader)
        m_pShader = shaders->LoadShader(kShader, nullptr, true);
    if (CBufferManager* buffers = BuffersOf(engine); buffers && !m_pQuad) {
        const float quad[12] = {-1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f};
        BUFFER_DESC description;
        description.Size = static_cast<int32>(sizeof(quad));
        description.ElementSize = 12;
        m_pQuad = buffers->CreateVertexBuffer(description, quad);
    }
    return 1;
}

void CDisasterCloudLayer::BeginFrame()
{
    std::fill(std::begin(m_StormBlock), std::end(m_StormBlock), 0.0f);
}

void CDisasterCloudLayer::SetStorm(float pairFirst, float pairSecond, const float settings[4], float x, float z)
{
    m_SettingsPair[0] = pairFirst;
    m_SettingsPair[1] = pairSecond;
    m_HasSettingsPair = true;
    std::memcpy(m_StormBlock, settings, 4 * sizeof(float));
    m_StormBlock[4] = x;
    m_StormBlock[5] = z;
    m_StormBlock[6] = 0.0f;
    m_StormBlock[7] = 0.0f;
}

float CDisasterCloudLayer::Density(float eyeX, float eyeZ) const
{
    const bool cloudsOn = m_pEngine && m_pEngine->m_pSettings &&
                          m_pEngine->m_pSettings->GetRecord().m_Settings[kCloudSetting] != 0;
    if (cloudsOn)
        return 7.0f;
    const float dx = m_StormBlock[4] - eyeX;
    const float dz = m_StormBlock[5] - eyeZ;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float f = Clamp01((d - m_SettingsPair[1]) * 0.0060975607f);
    return 7.0f * std::min((1.0f - f) * (1.0f - f), m_StormBlock[3]);
}

void CDisasterCloudLayer::Upload(int32 constant, const float value[4])
{
    CConstantsCache* constants = m_pEngine && m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants && m_Constants[constant] >= 0)
        constants->SetVectorsIfDifferent(m_Constants[constant], value, 1);
}

bool CDisasterCloudLayer::DrawQuad(int32 technique)
{
    CDirect3D* device = m_pEngine ? m_pEngine->m_pDevice : nullptr;
    if (!device || !m_pShader || !m_pQuad)
        return false;
    m_pQuad->Bind(0);
    const int32 passes = m_pShader->BeginTechnique(technique);
    bool drawn = false;
    for (int32 pass = 0; pass < passes; ++pass)
        if (m_pShader->BeginPass(pass, 1) == 1) {
            drawn |= device->Draw(PT_TRIANGLESTRIP, 4, 0, 1) == 1;
            m_pShader->EndPass();
        }
    if (passes > 0)
        m_pShader->EndTechnique();
    return drawn;
}

bool CDisasterCloudLayer::DrawCloudLayer()
{
    CCamera* camera = Camera(m_pEngine);
    const CDisasterManager* manager = Manager(m_pEngine);
    if (!camera || !manager)
        return false;
    const DisasterEnvironment& environment = manager->GetEnvironment();
    const float* eye = camera->GetPosition();
    if (environment.m_CloudHeight > eye[1]) {
        // The top centre of the far plane: below the deck, the deck is out of view.
        D3DXMATRIX inverse;
        const D3DXMATRIX viewProjection = camera->GetViewProjection();
        if (D3DXMatrixInverse(&inverse, nullptr, &viewProjection)) {
            const D3DXVECTOR4 clip(0.0f, 1.0f, 1.0f, 1.0f);
            D3DXVECTOR4 world;
            D3DXVec4Transform(&world, &clip, &inverse);
            const float h = world.w != 0.0f ? world.y / world.w : 0.0f;
            if (environment.m_CloudHeight > h)
                return false;
        }
    }
    CConstantsCache* constants = m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants && m_pCloudTexture)
        constants->SetTexture(constants->RegisterConstant("cTexture0", CT_TEXTURE, 1), m_pCloudTexture);
    float wx = 0.0f;
    float wz = 1.0f;
    if (const CAmbientMap* map = AmbientMap(m_pEngine); map && !map->IsInactive()) {
        wx = map->GetCurrent().Wind[0];
        wz = map->GetCurrent().Wind[1];
    }
    const float dt = FrameSeconds(m_pEngine);
    const float speeds[3] = {0.025f, 0.007f, 0.005f};
    for (int32 i = 0; i < 3; ++i) {
        m_Layers[i][2] += wx * dt * speeds[i];
        m_Layers[i][3] += wz * dt * speeds[i];
        m_Layers[i][2] -= std::floor(m_Layers[i][2]);
        m_Layers[i][3] -= std::floor(m_Layers[i][3]);
    }
    const float density = Density(eye[0], eye[2]);
    if (!(density > 0.0f))
        return false;
    Upload(CLOUD_TEXCOORD0, m_Layers[0]);
    Upload(CLOUD_TEXCOORD1, m_Layers[1]);
    Upload(CLOUD_TEXCOORD2, m_Layers[2]);
    const float settings0[4] = {3.0f, density, environment.m_CloudHeight, environment.m_StormDarkness};
    Upload(CLOUD_SETTINGS0, settings0);
    const float settings1[4] = {m_SettingsPair[0], m_SettingsPair[1], 0.0f, 0.0f};
    Upload(CLOUD_SETTINGS1, settings1);
    Upload(STORM_SETTINGS, m_StormBlock);
    Upload(STORM_POSITION, m_StormBlock + 4);
    const bool drawn = DrawQuad(0);
    m_DeckDraws += drawn ? 1 : 0;
    return drawn;
}

bool CDisasterCloudLayer::DrawStormHaze()
{
    const CDisasterManager* manager = Manager(m_pEngine);
    if (!Camera(m_pEngine) || !manager || !HasResources() || !(manager->GetEnvironment().m_StormDarkness > 0.01f))
        return false;
    CConstantsCache* constants = m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants)
        constants->SetTexture(constants->RegisterConstant("cTexture2", CT_TEXTURE, 1), m_pNoiseTexture);
    const DisasterEnvironment& environment = manager->GetEnvironment();
    const float settings0[4] = {3.0f, 7.0f, environment.m_CloudHeight, environment.m_StormDarkness};
    Upload(CLOUD_SETTINGS0, settings0);
    const float settings1[4] = {m_SettingsPair[0], m_SettingsPair[1], 0.0f, 0.0f};
    Upload(CLOUD_SETTINGS1, settings1);
    const bool drawn = DrawQuad(1);
    m_HazeDraws += drawn ? 1 : 0;
    return drawn;
}
