#pragma once
// The model node (one model file in a render object, with its materials and
// animations), the material node (shader variant, colours and textures of one
// part of a model) and the animation node (one animation file of a model).

#include "engine/base/ZQString.h"
#include "render/config/Config.h"
#include "render/config/TypedConfig.h"

#include <vector>

class CModelAnimation;
class CModelManager;
class CModelRenderObject;
class CRootConfig;
class CShader;
class CTexture;
struct SShaderDefine;

class CMaterialConfigData : public TTypedConfigData<CONFIG_MATERIAL>
{
public:
    static constexpr int32 kTextureSlots = 6;

    uint32 GetMemorySize() const override;
    void Reset() override;
    bool Serialize(CInOut& archive) override;
    // Builds the shader, then loads the textures.
    void Prepare() override;

    // The shader of the parent's choice "m_ShaderIndex" with the switches'
    // defines; the current shader stays when there is no such choice.
    void BuildShader();
    // The switches' defines in their fixed order, each without a value, then
    // the vertex format code in upper case.
    std::vector<SShaderDefine> BuildDefines() const;
    // The slots the settings allow, each loaded again.
    void LoadTextures();
    // The normal-map and parallax switches changed: their slots follow.
    void OnLoaded() override;
    // 90 to 109 (93 the compiled shader's name, 98 the four alphas).
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;
    void BindTextures() const;
    // Each colour only when it differs from the constant's value.
    void BindColours() const;

    CZQString m_Name;
    int32 m_ShaderIndex = 0;
    float m_Colours[4][4] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    // Diffuse, normal, environment, height, mask, ripples.
    CZQString m_TextureNames[kTextureSlots];
    CZQString m_VertexFormat;
    uint8 m_DiffuseEnabled = 0;
    uint8 m_NormalEnabled = 0;
    uint8 m_EnvironmentEnabled = 0;
    uint8 m_ParallaxEnabled = 0;
    uint8 m_RipplesEnabled = 0;
    CShader* m_pShader = nullptr;
    CTexture* m_pTextures[kTextureSlots] = {};

private:
    // Slot 0, 2 and 4 always; 1 with normal maps, 3 with parallax, 5 with either.
    bool IsSlotWanted(int32 slot) const;
    // The held reference is given back first.
    void LoadSlot(int32 slot);
    void ReleaseSlot(int32 slot);
    uint8* Switch(uint16 number);
};

class CMaterialConfig : public TTypedConfig<CONFIG_MATERIAL>
{
public:
    uint32 GetMemorySize() const override { return sizeof(CMaterialConfig); }
};

class CAnimationConfigData : public TTypedConfigData<CONFIG_ANIMATION>
{
public:
    uint32 GetMemorySize() const override;
    void Reset() override;
    bool Serialize(CInOut& archive) override;
    // 110 the file, 111 the loop count, 112 the time scale.
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    CZQString m_FileName;
    int32 m_LoopCount = 0;
    float m_Scale = 1.0f;
};

class CAnimationConfig : public TTypedConfig<CONFIG_ANIMATION>
{
public:
    uint32 GetMemorySize() const override { return sizeof(CAnimationConfig); }
    int32 Reset() override;
    // Fetches the animation resource.
    void Create() override;
    // 113: the playing time in milliseconds; fails without a loaded animation.
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;
    // A new file (110) is fetched at once.
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;

    CModelAnimation* m_pAnimation = nullptr;
};

class CModelConfigData : public TTypedConfigData<CONFIG_MODEL, CConfigMaterialTransformData>
{
public:
    // The model shaders by "m_ShaderIndex".
    static constexpr int32 kShaderCount = 10;
    static const char* const kShaderFiles[kShaderCount];
    static const char* const kShaderNames[kShaderCount];

    uint32 GetMemorySize() const override;
    void Reset() override;
    bool Serialize(CInOut& archive) override;
    void Prepare() override;
    void OnLoaded() override;
    // 8: the number of shader choices; 9 and 10 the file and the name of
    // the choice in the high 16 bits; 82 the model file.
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    // 82: a new model file; the materials are made again from its names.
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    CZQString m_FileName;
    std::vector<CZQ3DConfigData*> m_Animations;
};

class CModelConfig : public TTypedConfig<CONFIG_MODEL, CConfigMaterialTransform>
{
public:
    uint32 GetMemorySize() const override;
    bool IsValid() const override;
    int32 Reset() override;
    void Create() override;
    void Destroy() override;
    int32 Update(const CRenderObjectState& record) override;
    void Render(const CRenderObjectState& state) override;
    bool IntersectRay(const float start[3], const float end[3], float hit[3]) override;
    // After 82 the old model object goes back, a new one is made and the
    // materials follow; the animations stay.
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;
    // 6 and 7: the centre and half size of the model's box grown by every
    // animation's swept box; the skeleton queries: 86 the bone count, 87 a
    // bone's parent index (bone in bits 16 to 31), 88 a bone's name and 89
    // its world transform with the model's scale (skeleton in bits 16 to 23,
    // bone in 24 to 31).
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;

    int32 GetMaterialCount() const { return static_cast<int32>(m_Materials.size()); }
    // The data of material index; null outside the list.
    CMaterialConfigData* GetMaterialData(int32 index) const;
    CRootConfig* GetRoot() const;
    CModelRenderObject* GetObject() const { return m_pObject; }
    // A bone's world position and rotation (the model's scale divided out);
    // false without a model object or such a bone.
    bool GetBoneTransform(int32 skeleton, int32 bone, float position[3], float rotation[4]) const;

    CModelRenderObject* m_pObject = nullptr;
    bool m_RenderPending = false;
    std::vector<CConfig*> m_Animations;

private:
    CModelManager* ModelManager() const;
};
