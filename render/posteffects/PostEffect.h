#pragma once
// One full-screen pass of the post-effect chain: a shader drawn over the
// screen into an output target of the pool, its inputs (the previous pass's
// output, an older output of the chain, named targets, textures and shared
// constants) bound first.

#include "platform/PlatformTypes.h"
#include "render/core/RenderTarget.h"
#include "render/resources/Texture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CConstantsCache;
class CPostEffectManager;
class CPostEffectTarget;
class CPostSupportBase;
class CRenderEngine;
class CShader;

// Texture constants of the eight post samplers start here ("cTexture0").
constexpr int32 kPostSamplerConstant = 52;
constexpr int32 kPostSamplerCount = 8;

// Writes the four floats into the shared vector constant only where they
// differ from its value; false when nothing was written (same value, or no
// such 4-float vector).
bool SetPostConstant(CConstantsCache* cache, int32 index, const float value[4]);

class CPostEffect
{
public:
    struct SBoundedSlot
    {
        std::string m_Name;
        int32 m_Width = 0;
        int32 m_Height = 0;
    };
    static constexpr int32 kBoundedSlotCount = 4;

    CPostEffect(const std::string& name, CRenderEngine* engine, CPostEffectManager* manager);
    virtual ~CPostEffect();
    CPostEffect(const CPostEffect&) = delete;
    CPostEffect& operator=(const CPostEffect&) = delete;

    // Before the effect draws: the output from the pool, begun as the
    // current render target with the bounded slots' targets.
    void Prepare();
    // The shader's passes into the output, or the resample copy; the last
    // effect of the chain draws into the frame.
    void Render(bool last);
    // The output and the bounded targets stop being render targets.
    void Finish();
    // The output back to the pool unless a later effect still reads it.
    void ReleaseOutput();
    void BindInputs();
    // The output's texture to every sampler of the set.
    void BindOutputTo(uint32 samplers);
    void UnbindTextures();
    virtual void OnRender() {}

    // Setting the depth-stencil mode keeps the output's depth format and
    // frame-depth flag consistent with it.
    void SetDepthStencilMode(int32 mode);
    int32 GetDepthStencilMode() const { return m_DepthStencilMode; }

    // What the description file sets.
    void SetSupport(CPostSupportBase* support) { m_Support = support; }
    CPostSupportBase* GetSupport() const { return m_Support; }
    void SetPassCount(int32 count) { m_PassCount = count; }
    int32 GetPassCount() const { return m_PassCount; }
    void SetShader(const std::string& file, CShader* shader, int32 technique);
    CShader* GetShader() const { return m_Shader; }
    const std::string& GetShaderFile() const { return m_ShaderFile; }
    int32 GetTechnique() const { return m_Technique; }
    void SetResampleIndex(int32 index) { m_ResampleIndex = index; }
    int32 GetResampleIndex() const { return m_ResampleIndex; }
    void SetPostTextureSamplers(uint32 samplers) { m_PostTextureSamplers = samplers; }
    uint32 GetPostTextureSamplers() const { return m_PostTextureSamplers; }
    void SetPostBuffer(const std::string& source, uint32 samplers);
    const std::string& GetPostBufferSource() const { return m_PostBufferSource; }
    uint32 GetPostBufferSamplers() const { return m_PostBufferSamplers; }
    void SetPostBufferIndex(int32 index) { m_PostBufferIndex = index; }
    int32 GetPostBufferIndex() const { return m_PostBufferIndex; }
    void SetPopBackbuffer(const std::string& name) { m_PopBackbuffer = name; }
    const std::string& GetPopBackbuffer() const { return m_PopBackbuffer; }
    void SetPushBackbuffer(bool push) { m_PushBackbuffer = push; }
    bool GetPushBackbuffer() const { return m_PushBackbuffer; }
    void SetKeepBackbuffer(const std::string& name) { m_KeepBackbuffer = name; }
    const std::string& GetKeepBackbuffer() const { return m_KeepBackbuffer; }
    void SetDefaultRegister(int32 index) { m_DefaultConstant = index; }
    int32 GetDefaultRegister() const { return m_DefaultConstant; }
    // A second value for the same constant replaces the first.
    void SetConstant(int32 index, const float value[4]);
    const std::vector<std::array<float, 4>>& GetConstantValues() const { return m_ConstantValues; }
    const std::vector<int32>& GetConstantIndexes() const { return m_ConstantIndexes; }
    void SetRotation(int32 index, float speed, float scale);
    int32 GetRotationConstant() const { return m_RotationConstant; }
    float GetRotationSpeed() const { return m_RotationSpeed; }
    float GetRotationScale() const { return m_RotationScale; }
    void SetTimer(float period, float start);
    float GetTimerPeriod() const { return m_TimerPeriod; }
    float GetTimerStart() const { return m_TimerStart; }
    void ResetTimer() { m_TimerStart = 0.0f; }
    void SetSamplerTexture(int32 sampler, CTexture* texture);
    void SetSamplerTarget(int32 sampler, CPostEffectTarget* target);
    CTexture* GetSamplerTexture(int32 sampler) const;
    CPostEffectTarget* GetSamplerTarget(int32 sampler) const;
    void SetBoundedSlot(int32 slot, const std::string& name, int32 width, int32 height);
    const SBoundedSlot& GetBoundedSlot(int32 slot) const { return m_BoundedSlots[static_cast<size_t>(slot)]; }
    RENDERTARGET_DESC& GetOutputDesc() { return m_OutputDesc; }
    const RENDERTARGET_DESC& GetOutputDesc() const { return m_OutputDesc; }
    bool GetReleaseOutput() const { return m_ReleaseOutput; }
    void SetReleaseOutput(bool release) { m_ReleaseOutput = release; }

    const std::string& GetName() const { return m_Name; }
    CRenderEngine* GetEngine() const { return m_Engine; }
    CPostEffectTarget* GetOutput() const { return m_Output; }
    void SetOutput(CPostEffectTarget* output) { m_Output = output; }
    // The four floats of the default register as last written.
    const float* GetDefaultValues() const { return m_DefaultValues; }

private:
    CConstantsCache* Constants();
    // The texture that stands for the target: the engine's frame for a
    // target that borrows the frame's colour.
    CTexture* TextureOf(CPostEffectTarget* target);
    CPostEffectTarget* PreviousOutput() const;

    std::string m_Name;
    CRenderEngine* m_Engine;
    CPostEffectManager* m_Manager;
    CPostSupportBase* m_Support = nullptr;
    int32 m_PassCount = 1;
    std::string m_ShaderFile;
    CShader* m_Shader = nullptr;
    int32 m_Technique = 0;
    uint32 m_PostTextureSamplers = 1;
    uint32 m_PostBufferSamplers = 0;
    std::string m_PostBufferSource;
    int32 m_PostBufferIndex = -1;
    float m_DefaultValues[4] = {};
    int32 m_DefaultConstant = -1;
    int32 m_RotationConstant = -1;
    float m_RotationSpeed = 1.0f;
    float m_RotationScale = 1.0f;
    float m_TimerPeriod = 0.0f;
    float m_TimerStart = 0.0f;
    CConstantsCache* m_Constants = nullptr;
    std::vector<std::array<float, 4>> m_ConstantValues;
    std::vector<int32> m_ConstantIndexes;
    RENDERTARGET_DESC m_OutputDesc;
    int32 m_ResampleIndex = -1;
    std::unique_ptr<CTexture*[]> m_SamplerTextures;
    std::unique_ptr<CPostEffectTarget*[]> m_SamplerTargets;
    int32 m_SamplerCount = kPostSamplerCount;
    bool m_ReleaseOutput = true;
    std::string m_KeepBackbuffer;
    int32 m_DepthStencilMode = 1;
    CPostEffectTarget* m_Output = nullptr;
    std::string m_PopBackbuffer;
    bool m_PushBackbuffer = false;
    SBoundedSlot m_BoundedSlots[kBoundedSlotCount];
    CRenderTargetAsTexture m_FrameTexture;
};
