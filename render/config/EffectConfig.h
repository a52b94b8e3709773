#pragma once
// The effect node: one effect file (".efc") placed on a render object. The
// data names the file and holds the effect every node of that file shares;
// the runtime node owns the running instance (an effect render object),
// places it every frame, starts it when the effect runs by itself, lets it
// run out when the node is switched off, and is the tools' editing
// interface of the effect's definitions.

#include "engine/base/ZQString.h"
#include "render/config/Config.h"
#include "render/config/TypedConfig.h"

class CEffect;
class CEffectManager;
class CEffectRenderObject;

class CEffectConfigData : public TTypedConfigData<CONFIG_EFFECT, CConfigTransformData>
{
public:
    uint32 GetMemorySize() const override;
    // The transforms released and the name emptied; the effect stays.
    void Reset() override;
    // "m_FileName", then the header and the transforms.
    bool Serialize(CInOut& archive) override;
    // 128 the file name.
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    // 128 and 173 a new name, 174 save as, 175 no file.
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    CEffectManager* EffectManager() const;

    CZQString m_FileName;
    // Shared with every node of the same file; null until a node's Create.
    CEffect* m_pEffect = nullptr;
};

class CEffectConfig : public TTypedConfig<CONFIG_EFFECT, CConfigTransform>
{
public:
    // Bits of m_EffectFlags.
    static constexpr uint8 kRenderPending = 0x1;
    // The render object was made for a property query: a switched-off node
    // keeps it.
    static constexpr uint8 kMadeForQuery = 0x2;
    // The effect renderer's number.
    static constexpr int32 kEffectRenderer = 20;

    uint32 GetMemorySize() const override { return sizeof(CEffectConfig) + SumConfigMemorySize(m_Transformers); }
    // Also waits for the effect file: a sequence that starts the effect
    // before it has loaded would skip it.
    bool IsValid() const override;
    // The render object given back.
    int32 Reset() override;
    // The transforms, then the shared effect of the file.
    void Create() override;
    void Destroy() override { DestroyConfigs(m_Transformers); }
    int32 Update(const CRenderObjectState& record) override;
    void Render(const CRenderObjectState& state) override;
    // Kind 5 goes to every handle.
    int32 PushData(int32 kind, const uint8* data, uint32 size) override;
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;

    CEffectConfigData* GetData() const { return static_cast<CEffectConfigData*>(m_pData); }
    CEffect* GetEffect() const;
    // The effect is loaded and its definitions are read.
    bool IsEffectReady() const;
    // The render object, made for the effect when there is none yet.
    CEffectRenderObject* TakeRenderObject();

    int32 m_HandleCount = 0;
    CEffectRenderObject* m_pObject = nullptr;
    uint8 m_EffectFlags = 0;

private:
    void ReleaseRenderObject();
    // The instance's bounds on a neutral state (6 and 7).
    bool AnswerBounds(int32 property, uint32& length, const uint8*& data);
    bool Answer(uint32 value, uint32& length, const uint8*& data);

    uint32 m_Answer = 0;
    uint8 m_ByteAnswer = 0;
    float m_Bounds[3] = {};
};
