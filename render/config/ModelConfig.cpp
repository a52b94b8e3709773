/*
 * Carries a model node with its materials and animations from saved settings to the object handed
 * to the renderer. The data classes load and save the settings and answer numbered properties; the
 * material data also keeps the shader and textures it got from their managers. The model node
 * creates a render object from its file name; Update writes the transformed state into that object
 * and marks it pending, and Render consumes the mark and passes the object on. A new file name
 * goes through the data first, then replaces the object and the runtime materials. Some answers
 * sit in shared static buffers, so callers must copy them before the next query.
 */
#include "render/config/ModelConfig.h"

#include "engine/base/Geometry3D.h"
#include "engine/base/InOut.h"
#include "render/config/RootConfig.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/device/Direct3D.h"
#include "render/models/ModelAnimation.h"
#include "render/models/ModelManager.h"
#include "render/models/ModelRenderObject.h"
#include "render/models/ModelRenderer.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// The rows run ambient, diffuse, specular, emissive. m_Colours, kDefaultColours, kColourConstants
// and properties 94 to 97 use the same order, so property 96 is row 2, the specular colour.
const char* const kColourNames[4][4] = {
    {"m_AmbientColor.r", "m_AmbientColor.g", "m_AmbientColor.b", "m_AmbientColor.a"},
    {"m_DiffuseColor.r", "m_DiffuseColor.g", "m_DiffuseColor.b", "m_DiffuseColor.a"},
    {"m_SpecularColor.r", "m_SpecularColor.g", "m_SpecularColor.b", "m_SpecularColor.a"},
    {"m_EmissiveColor.r", "m_EmissiveColor.g", "m_EmissiveColor.b", "m_EmissiveColor.a"},
};
const char* const kColourConstants[4] = {"cMatAmbient", "cMatDiffuse", "cMatSpecular", "cMatEmissive"};
// Slot order, shared with m_pTextures and properties 99 to 104: property 102 is slot 3, the height
// texture.
const char* const kTextureNames[CMaterialConfigData::kTextureSlots] = {
    "m_DiffuseTexture", "m_NormalTexture", "m_EnvironmentTexture", "m_HeightTexture", "m_MaskTexture", "m_RipplesTexture"};
constexpr float kDefaultColours[4][4] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};

CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

uint32 TextBytes(const CZQString& text)
{
    return static_cast<uint32>(std::strlen(text.GetString()));
}
} // namespace

// m_ShaderIndex is saved as a position in this table, so an entry put anywhere but at the end
// would shift the shaders of saved materials. kShaderNames has to keep the same order; index 6 is
// the dye shader in both.
const char* const CModelConfigData::kShaderFiles[kShaderCount] = {
    "data/system/shaders/fx/model.fx",        "data/system/shaders/fx/model_water.fx",
    "data/system/shaders/fx/model_waterfall.fx", "data/system/shaders/fx/model_foamfall.fx",
    "data/system/shaders/fx/model_cutout.fx", "data/system/shaders/fx/model_portrait.fx",
    "data/system/shaders/fx/model_dye.fx",    "data/system/shaders/fx/model_icon.fx",
    "data/system/shaders/fx/model_lava.fx",   "data/system/shaders/fx/model_animated_icon.fx",
};
const char* const CModelConfigData::kShaderNames[kShaderCount] = {
    "Model", "Water", "Waterfall", "Foamfall", "CutOut", "Portrait", "Dye", "Icon", "Lava", "Animated Icon",
};

// Material.

uint32 CMaterialConfigData::GetMemorySize() const
{
    uint32 bytes = sizeof(CMaterialConfigData) + TextBytes(m_Name) + TextBytes(m_VertexFormat);
    for (const CZQString& name : m_TextureNames)
        bytes += TextBytes(name);
    return bytes;
}

void CMaterialConfigData::Reset()
{
    m_Name = CZQString();
    m_ShaderIndex = 0;
    std::memcpy(m_Colours, kDefaultColours, sizeof(m_Colours));
    for (CZQString& name : m_TextureNames)
        name = CZQString();
    m_VertexFormat = CZQString();
    m_DiffuseEnabled = m_NormalEnabled = m_EnvironmentEnabled = m_ParallaxEnabled = m_RipplesEnabled = 0;
    m_pShader = nullptr;
    // The references are given back: cleared only, every texture a material
    // loaded would stay with the texture manager for ever.
    for (int32 slot = 0; slot < kTextureSlots; ++slot)
        ReleaseSlot(slot);
    CZQ3DConfigData::Reset();
}

// Names, colours, switches and the shader index are stored, but not the shader or the textures
// themselves; Prepare gets those from the stored values, so it has to run after a read.
bool CMaterialConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_Name", m_Name, CInOut::OPTIONAL);
    archive.SerializeIntViaText("m_ShaderIndex", m_ShaderIndex, CInOut::OPTIONAL);
    for (int32 c = 0; c < 4; ++c)
        for (int32 k = 0; k < 4; ++k)
            archive.SerializeFloat(kColourNames[c][k], m_Colours[c][k], CInOut::OPTIONAL);
    for (int32 slot = 0; slot < kTextureSlots; ++slot)
        archive.SerializeEscapedString(kTextureNames[slot], m_TextureNames[slot], CInOut::OPTIONAL);
    archive.SerializeEscapedString("m_VertexFormat", m_VertexFormat, CInOut::OPTIONAL);
    archive.SerializeBool("m_DiffuseEnabled", m_DiffuseEnabled, CInOut::OPTIONAL);
    archive.SerializeBool("m_NormalEnabled", m_NormalEnabled, CInOut::OPTIONAL);
    archive.SerializeBool("m_EnvironmentEnabled", m_EnvironmentEnabled, CInOut::OPTIONAL);
    archive.SerializeBool("m_ParallaxEnabled", m_ParallaxEnabled, CInOut::OPTIONAL);
    archive.SerializeBool("m_RipplesEnabled", m_RipplesEnabled, CInOut::OPTIONAL);
    return SerializeConfigHeader(archive, true);
}

void CMaterialConfigData::Prepare()
{
    BuildShader();
    LoadTextures();
}

// Asks the parent data for its shader count and for the file at m_ShaderIndex, then loads that
// file with this material's defines. Without a parent, with an index out of range or with no file
// answered, it returns early and the shader already held stays. Callers run it after they change
// the index, a switch or the vertex format.
void CMaterialConfigData::BuildShader()
{
    if (!m_pParent)
        return;
    uint32 size = 0;
    const uint8* value = nullptr;
    if (!m_pParent->GetProperty(8, size, value) || size < 4 || !value)
        return;
    int32 count = 0;
    std::memcpy(&count, value, 4);
    if (m_ShaderIndex < 0 || m_ShaderIndex >= count)
        return;
    const uint8* file = nullptr;
    // The low 16 bits carry the property number and the bits above them the index: shader 6 is
    // asked for as 0x60009.
    if (!m_pParent->GetProperty(9 | (m_ShaderIndex << 16), size, file) || !file)
        return;
    ShaderDefineList defines = BuildDefines();
    auto* shaders = m_pEngine ? dynamic_cast<CShaderManager*>(m_pEngine->GetManager(MANAGER_SHADER)) : nullptr;
    if (shaders)
        m_pShader = shaders->LoadShader(reinterpret_cast<const char*>(file), &defines, false);
}

// Turns the switches that are on and the vertex format code into shader defines. With diffuse and
// normal on and a format code of pnt, the list is DIFFUSE_ENABLED, NORMAL_ENABLED, PNT.
ShaderDefineList CMaterialConfigData::BuildDefines() const
{
    ShaderDefineList defines;
    const std::pair<uint8, const char*> switches[] = {{m_DiffuseEnabled, "DIFFUSE_ENABLED"},
                                                       {m_NormalEnabled, "NORMAL_ENABLED"},
                                                       {m_EnvironmentEnabled, "ENVIRONMENT_ENABLED"},
                                                       {m_ParallaxEnabled, "PARALLAX_ENABLED"},
                                                       {m_RipplesEnabled, "RIPPLES_ENABLED"}};
    for (const auto& [on, name] : switches)
        if (on)
            defines.push_back({CZQString(name), CZQString("")});
    if (m_VertexFormat.GetString()[0] != '\0') {
        CZQString upper = m_VertexFormat;
        upper.MakeUpper();
        defines.push_back({upper, CZQString("")});
    }
    return defines;
}

// Tells whether a slot's texture is to be loaded under the engine settings. Normal and height maps
// follow their global settings, ripples need either of the two, and the rest are wanted at all
// times. Without settings both count as off; a slot outside 0 to 5 is not wanted.
bool CMaterialConfigData::IsSlotWanted(int32 slot) const
{
    const CEngineSettings* settings = m_pEngine ? m_pEngine->m_pSettings : nullptr;
    const bool normal = settings && settings->IsGlobalNormalEnabled();
    const bool parallax = settings && settings->IsGlobalParallaxEnabled();
    const bool wanted[kTextureSlots] = {true, normal, true, parallax, true, normal || parallax};
    return slot >= 0 && slot < kTextureSlots && wanted[slot];
}

// Gives the slot's reference back and empties it, so a second call does nothing. The manager is
// found through m_pEngine, which therefore has to be still set when Reset or a reload comes here.
void CMaterialConfigData::ReleaseSlot(int32 slot)
{
    if (!m_pTextures[slot])
        return;
    if (CTextureManager* textures = TexturesOf(m_pEngine))
        textures->ReleaseTexture(m_pTextures[slot]);
    m_pTextures[slot] = nullptr;
}

void CMaterialConfigData::LoadSlot(int32 slot)
{
    // The held reference goes back before a new one is taken.
    ReleaseSlot(slot);
    CTextureManager* textures = TexturesOf(m_pEngine);
    // With no name the slot stays null after the release, which is how clearing the name of a
    // wanted slot through SetProperty drops its texture.
    if (textures && m_TextureNames[slot].GetString()[0] != '\0')
        m_pTextures[slot] = textures->LoadTexture(m_TextureNames[slot].GetString());
}

void CMaterialConfigData::LoadTextures()
{
    for (int32 slot = 0; slot < kTextureSlots; ++slot)
        if (IsSlotWanted(slot))
            LoadSlot(slot);
}

// Reacts to the engine's change flags and touches only the slots that depend on a changed setting.
// If normal maps go off while parallax stays on, slot 1 is released, slot 3 is left alone and slot
// 5 is loaded again because it is still wanted.
void CMaterialConfigData::OnLoaded()
{
    const CEngineSettings* settings = m_pEngine ? m_pEngine->m_pSettings : nullptr;
    if (!settings)
        return;
    const uint32 changed = settings->GetChangeFlags();
    const bool normalChanged = (changed & ENGINESETTINGS_GLOBAL_NORMAL) != 0;
    const bool parallaxChanged = (changed & ENGINESETTINGS_GLOBAL_PARALLAX) != 0;
    const auto follow = [&](int32 slot) {
        if (IsSlotWanted(slot))
            LoadSlot(slot);
        else
            ReleaseSlot(slot);
    };
    if (normalChanged)
        follow(1);
    if (parallaxChanged)
        follow(3);
    if (normalChanged || parallaxChanged)
        follow(5);
}

// Apart from the shader's name, the answers handled here point into the material itself and are
// not copies, so a later write shows through them. Text sizes include the terminating zero.
bool CMaterialConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    const uint16 number = PropertyNumber(id);
    const auto text = [&](const CZQString& value) {
        size = static_cast<uint32>(std::strlen(value.GetString()) + 1);
        data = reinterpret_cast<const uint8*>(value.GetString());
        return true;
    };
    const auto bytes = [&](const void* where, uint32 length) {
        size = length;
        data = static_cast<const uint8*>(where);
        return true;
    };
    if (number >= 94 && number <= 97)
        return bytes(m_Colours[number - 94], sizeof(m_Colours[0]));
    if (number >= 99 && number <= 104)
        return text(m_TextureNames[number - 99]);
    if (number >= 105 && number <= 109)
        return bytes(Switch(number), 1);
    switch (number) {
    case 90:
        return text(m_Name);
    case 91:
        return bytes(&m_ShaderIndex, 4);
    case 92:
        return text(m_VertexFormat);
    case 93: {
        // Static so that the pointer stays valid after the return when there is no shader.
        static const CZQString s_None;
        return text(m_pShader ? m_pShader->GetName() : s_None);
    }
    case 98:
        // Row 1 is the diffuse colour; its alpha answers for all four rows, which a write to 98
        // sets together.
        return bytes(&m_Colours[1][3], 4);
    default:
        return CZQ3DConfigData::GetProperty(id, size, data);
    }
}

uint8* CMaterialConfigData::Switch(uint16 number)
{
    uint8* switches[5] = {&m_DiffuseEnabled, &m_NormalEnabled, &m_EnvironmentEnabled, &m_ParallaxEnabled,
                          &m_RipplesEnabled};
    return number >= 105 && number <= 109 ? switches[number - 105] : nullptr;
}

bool CMaterialConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    const uint16 number = PropertyNumber(id);
    const auto text = [&](CZQString& target) {
        if (!value)
            return false;
        const char* chars = reinterpret_cast<const char*>(value);
        // strnlen stops at size, so a value without a terminating zero is read no further than the
        // caller's bytes.
        target = CZQString(std::string(chars, strnlen(chars, size)).c_str());
        return true;
    };
    const auto copy = [&](void* target, uint32 length) {
        if (!value || size < length)
            return false;
        std::memcpy(target, value, length);
        return true;
    };
    if (number >= 94 && number <= 97)
        return copy(m_Colours[number - 94], sizeof(m_Colours[0]));
    if (number >= 99 && number <= 104) {
        const int32 slot = number - 99;
        if (!text(m_TextureNames[slot]))
            return false;
        // The name is kept even when the slot is not wanted now; OnLoaded loads it once the
        // matching setting is turned on.
        if (IsSlotWanted(slot))
            LoadSlot(slot);
        return true;
    }
    if (number >= 105 && number <= 109) {
        if (!copy(Switch(number), 1))
            return false;
        BuildShader();
        return true;
    }
    switch (number) {
    case 90:
        return text(m_Name);
    case 91:
        if (!copy(&m_ShaderIndex, 4))
            return false;
        // BuildShader tests the index against the parent's count, so an index out of range is
        // stored but the present shader stays.
        BuildShader();
        return true;
    // The vertex format is set directly by the code that reads the model, and the shader name
    // comes from the build, so a write to either is taken and changes nothing.
    case 92:
    case 93:
        return true;
    case 98: {
        float alpha = 1.0f;
        if (!copy(&alpha, 4))
            return false;
        // One alpha goes into the fourth component of all four rows, over whatever alpha 94 to 97
        // had written.
        for (float* colour : m_Colours)
            colour[3] = alpha;
        return true;
    }
    default:
        return CZQ3DConfigData::SetProperty(id, value, size);
    }
}

void CMaterialConfigData::BindTextures() const
{
    CConstantsCache* constants =
        m_pEngine && m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants)
        return;
    // Empty slots are set as null too; skipping them would leave an earlier material's texture in
    // that position.
    for (int32 slot = 0; slot < kTextureSlots; ++slot)
        constants->SetTexture(kConstantTexture0 + slot, m_pTextures[slot]);
}

void CMaterialConfigData::BindColours() const
{
    CConstantsCache* constants =
        m_pEngine && m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    if (!constants)
        return;
    for (int32 c = 0; c < 4; ++c)
        constants->SetVectorsIfDifferent(constants->GetConstantIndex(kColourConstants[c]), m_Colours[c], 1);
}

// Animation.

uint32 CAnimationConfigData::GetMemorySize() const
{
    return sizeof(CAnimationConfigData) + TextBytes(m_FileName);
}

void CAnimationConfigData::Reset()
{
    m_FileName = CZQString();
    m_LoopCount = 0;
    m_Scale = 1.0f;
    CZQ3DConfigData::Reset();
}

bool CAnimationConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_FileName", m_FileName, CInOut::OPTIONAL);
    archive.SerializeIntViaText("m_LoopCount", m_LoopCount, CInOut::OPTIONAL);
    archive.SerializeFloat("m_Scale", m_Scale, CInOut::OPTIONAL);
    return SerializeConfigHeader(archive, true);
}

int32 CAnimationConfig::Reset()
{
    m_pAnimation = nullptr;
    return CConfig::Reset();
}

// Looks the animation up by file name. Without data, engine or model manager m_pAnimation keeps
// its value, which is why SetProperty clears it before calling here.
void CAnimationConfig::Create()
{
    const auto* data = dynamic_cast<const CAnimationConfigData*>(m_pData);
    CRenderEngine* engine = data ? data->m_pEngine : nullptr;
    auto* models = engine ? dynamic_cast<CModelManager*>(engine->GetManager(MANAGER_MODEL)) : nullptr;
    if (models)
        m_pAnimation = models->GetAnimation(data->m_FileName.GetString());
}

// Property 113 is the playing time in milliseconds: the length times m_Scale, times the loop count
// unless that is 0. A 2.5 second animation at scale 1 with 3 loops answers 7500, and with a loop
// count of 0 it answers 2500. The query fails when the file has no animation or its length cannot
// be read.
bool CAnimationConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    if (CZQ3DConfigData::PropertyNumber(property) != 113)
        return CConfig::GetProperty(property, length, data);
    const auto* animation = dynamic_cast<const CAnimationConfigData*>(m_pData);
    float seconds = 0.0f;
    const granny_file_info* info = m_pAnimation ? m_pAnimation->m_File.m_pInfo : nullptr;
    if (!animation || !info || info->AnimationCount <= 0 || !m_pAnimation->GetLength(seconds))
        return false;
    double time = static_cast<double>(seconds) * animation->m_Scale;
    if (animation->m_LoopCount != 0)
        time *= static_cast<double>(static_cast<uint32>(animation->m_LoopCount));
    // One buffer serves all animation nodes: the next 113 query on any of them overwrites the
    // answer.
    static uint32 s_Milliseconds = 0;
    // A loop count read as unsigned (or a negative scale) leaves the range of
    // the 32-bit answer, where the conversion has no defined result: clamped.
    const double milliseconds = time * 1000.0;
    s_Milliseconds = !(milliseconds > 0.0) ? 0u : milliseconds >= 4294967295.0 ? 0xFFFFFFFFu
                                                                               : static_cast<uint32>(milliseconds);
    length = 4;
    data = reinterpret_cast<const uint8*>(&s_Milliseconds);
    return true;
}

bool CAnimationConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    if (!CConfig::SetProperty(property, value, length))
        return false;
    if (CZQ3DConfigData::PropertyNumber(property) == 110) {
        m_pAnimation = nullptr;
        Create();
    }
    return true;
}

bool CAnimationConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    switch (PropertyNumber(id)) {
    case 110:
        size = TextBytes(m_FileName) + 1;
        data = reinterpret_cast<const uint8*>(m_FileName.GetString());
        return true;
    case 111:
        size = 4;
        data = reinterpret_cast<const uint8*>(&m_LoopCount);
        return true;
    case 112:
        size = 4;
        data = reinterpret_cast<const uint8*>(&m_Scale);
        return true;
    default:
        return CZQ3DConfigData::GetProperty(id, size, data);
    }
}

bool CAnimationConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    switch (PropertyNumber(id)) {
    case 110: {
        if (!value)
            return false;
        const char* text = reinterpret_cast<const char*>(value);
        m_FileName = CZQString(std::string(text, strnlen(text, size)).c_str());
        return true;
    }
    case 111:
    case 112:
        if (!value || size < 4)
            return false;
        std::memcpy(PropertyNumber(id) == 111 ? static_cast<void*>(&m_LoopCount) : static_cast<void*>(&m_Scale), value,
                    4);
        return true;
    default:
        return CZQ3DConfigData::SetProperty(id, value, size);
    }
}

// Model data.

uint32 CModelConfigData::GetMemorySize() const
{
    return sizeof(CModelConfigData) + TextBytes(m_FileName) + SumDataMemorySize(m_Transformer) +
           SumDataMemorySize(m_Materials) + SumDataMemorySize(m_Animations);
}

void CModelConfigData::Reset()
{
    m_FileName = CZQString();
    ReleaseDataChildren(m_Animations);
    CConfigMaterialTransformData::Reset();
}

bool CModelConfigData::Serialize(CInOut& archive)
{
    archive.SerializeEscapedString("m_FileName", m_FileName, CInOut::OPTIONAL);
    SerializeChildConfigs(archive, "m_Animations", m_Animations);
    return CConfigMaterialTransformData::Serialize(archive);
}

void CModelConfigData::Prepare()
{
    CConfigMaterialTransformData::Prepare();
    PrepareDataChildren(m_Animations);
}

void CModelConfigData::OnLoaded()
{
    CConfigMaterialTransformData::OnLoaded();
    NotifyLoadedDataChildren(m_Animations);
}

bool CModelConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    const uint16 number = PropertyNumber(id);
    if (number >= 8 && number <= 10)
        return AnswerShaderChoice(id, kShaderFiles, kShaderNames, kShaderCount, size, data);
    if (number == 82) {
        size = TextBytes(m_FileName) + 1;
        data = reinterpret_cast<const uint8*>(m_FileName.GetString());
        return true;
    }
    if (number == 83) {
        // Counted afresh on each query into a buffer shared by all models, so the answer is good
        // until the next one.
        static int32 s_Count = 0;
        s_Count = static_cast<int32>(m_Animations.size());
        size = sizeof(s_Count);
        data = reinterpret_cast<const uint8*>(&s_Count);
        return true;
    }
    return CConfigMaterialTransformData::GetProperty(id, size, data);
}

bool CModelConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    // The animation count follows the list; a write is taken and changes nothing.
    if (PropertyNumber(id) == 83)
        return true;
    if (PropertyNumber(id) != 82)
        return CConfigMaterialTransformData::SetProperty(id, value, size);
    if (!value)
        return false;
    const char* text = reinterpret_cast<const char*>(value);
    m_FileName = CZQString(std::string(text, strnlen(text, size)).c_str());
    // The materials follow the file: names and vertex format are read from the new model, and
    // settings made on the old materials are lost. A file that does not load leaves none.
    RebuildMaterialsFromModel(this, m_FileName.GetString());
    return true;
}

// The base call comes first because the new object and the runtime materials are made from the
// data it changes. Numbers other than 82 need nothing more than that call.
bool CModelConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    if (!CConfigMaterialTransform::SetProperty(property, value, length))
        return false;
    if (CZQ3DConfigData::PropertyNumber(property) != 82)
        return true;
    CModelManager* models = ModelManager();
    // The old object goes back before the new one is made.
    if (m_pObject && models)
        models->ReleaseModelObject(m_pObject);
    m_pObject = nullptr;
    // Update has not yet given the new object a position, so a Render before the next Update must
    // not draw it.
    m_RenderPending = false;
    if (const auto* data = dynamic_cast<const CModelConfigData*>(m_pData); data && models)
        m_pObject = models->CreateModelObject(this, data->m_FileName.GetString());
    RecreateMaterials(this);
    return true;
}

// Model node.

CModelManager* CModelConfig::ModelManager() const
{
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    return engine ? dynamic_cast<CModelManager*>(engine->GetManager(MANAGER_MODEL)) : nullptr;
}

uint32 CModelConfig::GetMemorySize() const
{
    return sizeof(CModelConfig) + SumConfigMemorySize(m_Transformers) + SumConfigMemorySize(m_Materials) +
           SumConfigMemorySize(m_Animations);
}

bool CModelConfig::IsValid() const
{
    return CConfigMaterialTransform::IsValid() && AreChildConfigsValid(m_Animations);
}

int32 CModelConfig::Reset()
{
    ReleaseChildConfigs(m_Animations, this);
    m_pObject = nullptr;
    m_RenderPending = false;
    return CConfigMaterialTransform::Reset();
}

// The animations are made and created before the render object. An object already held is kept, so
// running Create twice does not make a second one.
void CModelConfig::Create()
{
    CConfigMaterialTransform::Create();
    const auto* data = dynamic_cast<const CModelConfigData*>(m_pData);
    if (!data)
        return;
    CreateChildConfigs(this, data->m_Animations, m_Animations);
    CreateConfigs(m_Animations);
    if (CModelManager* models = ModelManager(); models && !m_pObject)
        m_pObject = models->CreateModelObject(this, data->m_FileName.GetString());
}

// The object goes back to the manager before the animations are destroyed, and the pointer is
// cleared so that a second Destroy or a late Render finds nothing.
void CModelConfig::Destroy()
{
    CConfigMaterialTransform::Destroy();
    if (m_pObject) {
        if (CModelManager* models = ModelManager())
            models->ReleaseModelObject(m_pObject);
        m_pObject = nullptr;
    }
    DestroyConfigs(m_Animations);
}

// Null for an index out of range, an empty entry or a child whose data is not a material, so
// callers have to test the result.
CMaterialConfigData* CModelConfig::GetMaterialData(int32 index) const
{
    if (index < 0 || index >= GetMaterialCount() || !m_Materials[size_t(index)])
        return nullptr;
    return dynamic_cast<CMaterialConfigData*>(m_Materials[size_t(index)]->m_pData);
}

// Null when the parent is not a root; Render then uses level 0.
CRootConfig* CModelConfig::GetRoot() const
{
    return dynamic_cast<CRootConfig*>(m_pParent);
}

// Applies the transformers to a copy of the state and writes the outcome into the render object.
// It returns 0 when the transformers do not pass the frame; a node that has nothing to draw still
// returns 1, without being marked pending.
int32 CModelConfig::Update(const CRenderObjectState& record)
{
    // Cleared before any return, so that a node that drops out this frame is not drawn with an
    // earlier frame's state.
    m_RenderPending = false;
    CRenderObjectState state = record;
    if (ApplyFrameTransformers(state) != 1)
        return 0;
    if (!m_pParent || !m_pData || !m_pObject)
        return 1;
    if ((m_pObject->GetState() & CModelRenderObject::kStateInitialised) == 0 || !IsValid())
        return 1;
    m_pObject->SetPosition(state.m_Position);
    m_pObject->SetRotation(state.m_Rotation);
    m_pObject->SetScale(state.m_Scale);
    m_pObject->SetColor(state.m_Colour);
    m_pObject->SetDamage(state.m_StateByte);
    // The flags are stored after the transformers have run, and Render reads the highlight bits
    // from here.
    m_pObject->m_Word3 = state.m_RenderFlags;
    m_pObject->m_Word4 = state.m_InternalState;
    m_RenderPending = true;
    return 1;
}

void CModelConfig::Render(const CRenderObjectState& state)
{
    if (!m_RenderPending)
        return;
    // Cleared before the tests below, so one Update gives at most one draw even when Render leaves
    // early.
    m_RenderPending = false;
    const CRootConfig* root = GetRoot();
    CRenderEngine* engine = m_pData ? m_pData->m_pEngine : nullptr;
    if (!m_pObject || !engine)
        return;
    m_pObject->SetWantedLevel(root ? std::max<int32>(root->m_EffectiveLevel, 0) : 0);
    if (!m_pObject->ApplyLOD())
        return;
    auto* renderer = dynamic_cast<CModelRenderer*>(engine->GetRenderer(RENDERER_MODEL));
    if (!renderer)
        return;
    if (root && root->m_MarkTime != -1)
        renderer->SetEffectObjectsPresent();
    if (state.m_RenderFlags & 0x800u)
        renderer->SetMirroredObjectsPresent();
    if (CModelManager* models = ModelManager()) {
        // The first bit wins when both are set and takes the state's colour; the second sets a
        // highlight of 0. With neither bit the highlight is left as it is.
        if (m_pObject->m_Word3 & 0x10000000u)
            models->SetHighlight(m_pObject, state.m_Colour);
        else if (m_pObject->m_Word3 & 0x20000000u)
            models->SetHighlight(m_pObject, 0);
    }
    renderer->AddObject(m_pObject);
}

bool CModelConfig::IntersectRay(const float start[3], const float end[3], float hit[3])
{
    CModelObject* model = m_pObject ? m_pObject->GetCurrentModel() : nullptr;
    if (!model)
        return false;
    D3DXVECTOR3 point;
    // hit is written only after this succeeds, so a miss leaves the caller's values alone.
    if (!model->IntersectRay(D3DXVECTOR3(start[0], start[1], start[2]), D3DXVECTOR3(end[0], end[1], end[2]), point))
        return false;
    hit[0] = point.x;
    hit[1] = point.y;
    hit[2] = point.z;
    return true;
}

bool CModelConfig::GetProperty(int32 property, uint32& length, const uint8*& data)
{
    const uint16 number = CZQ3DConfigData::PropertyNumber(property);
    if (number == 6 || number == 7) {
        if (!m_pObject)
            return false;
        D3DXVECTOR3 centre;
        D3DXVECTOR3 extents;
        float radius = 0.0f;
        m_pObject->ComputeBounds(centre, extents, radius);
        // Centre and extents become corners, since the merge works on boxes; the boxes of the
        // animations then widen this one, so that the bounds cover the animated poses too.
        CAxisBox box {centre - extents, centre + extents};
        for (CConfig* child : m_Animations) {
            auto* animation = static_cast<CAnimationConfig*>(child);
            CAxisBox swept;
            if (animation && m_pObject->GetAnimatedBounds(swept, animation->m_pAnimation))
                MergeBoxes(&box, &box, &swept);
        }
        if (box.m_Min.x == std::numeric_limits<float>::max())
            return false;
        // Shared by both numbers and by all model nodes, so the centre has to be copied before the
        // extents are asked for.
        static float s_Box[3];
        // Half the sum is the centre and half the difference the extents: corners (-1, 0, 0) and
        // (3, 4, 2) give (1, 2, 1) and (2, 2, 1).
        const D3DXVECTOR3 value = number == 6 ? (box.m_Min + box.m_Max) * 0.5f : (box.m_Max - box.m_Min) * 0.5f;
        s_Box[0] = value.x;
        s_Box[1] = value.y;
        s_Box[2] = value.z;
        length = sizeof(s_Box);
        data = reinterpret_cast<const uint8*>(s_Box);
        return true;
    }
    if (number >= 86 && number <= 88) {
        // Answers in buffers shared by every model node, valid until the next query.
        static int32 s_Word = 0;
        const uint32 index = CZQ3DConfigData::PropertyIndex(property);
        if (!m_pObject)
            return false;
        if (number == 86 && !m_pObject->GetBoneCount(s_Word))
            return false;
        if (number == 87 && !m_pObject->GetBoneRecordValue(static_cast<int32>(index), s_Word))
            return false;
        if (number == 88) {
            // The low byte of the index is the skeleton and the rest the bone: 0x0502 is bone 5 of
            // skeleton 2. Property 87 above takes the index whole.
            const char* name = m_pObject->GetBoneName(static_cast<int32>(index & 0xFF), static_cast<int32>(index >> 8));
            if (!name)
                return false;
            length = static_cast<uint32>(std::strlen(name)) + 1;
            data = reinterpret_cast<const uint8*>(name);
            return true;
        }
        length = sizeof(s_Word);
        data = reinterpret_cast<const uint8*>(&s_Word);
        return true;
    }
    if (number == 89) {
        static float s_Bone[8];
        const uint32 index = CZQ3DConfigData::PropertyIndex(property);
        // Fills the first seven floats, three of position and four of rotation; the scale follows
        // as the eighth, 32 bytes in all. The index splits as it does for 88.
        if (!GetBoneTransform(static_cast<int32>(index & 0xFF), static_cast<int32>(index >> 8), s_Bone, s_Bone + 3))
            return false;
        // m_pObject needs no test here, because GetBoneTransform returns false without one.
        s_Bone[7] = m_pObject->m_Scale;
        length = sizeof(s_Bone);
        data = reinterpret_cast<const uint8*>(s_Bone);
        return true;
    }
    return CConfigMaterialTransform::GetProperty(property, length, data);
}

bool CModelConfig::GetBoneTransform(int32 skeleton, int32 bone, float position[3], float rotation[4]) const
{
    return m_pObject && m_pObject->GetBoneTransform(position, skeleton, bone, rotation) == 1;
}
