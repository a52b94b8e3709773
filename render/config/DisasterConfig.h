#pragma once
// The disaster node and its data: the node owns one disaster render object
// of the type its data names, places it every update, hands it to the
// disaster renderer and forwards the game's per-instance records to it.

#include "render/config/Config.h"
#include "render/config/TypedConfig.h"

class CDisasterManager;
class CDisasterRenderObject;

class CDisasterConfigData : public TTypedConfigData<CONFIG_DISASTER, CConfigTransformData>
{
public:
    uint32 GetMemorySize() const override { return sizeof(CDisasterConfigData) + SumDataMemorySize(m_Transformer); }
    void Reset() override;
    // "m_DisasterType" as its name, then the base content.
    bool Serialize(CInOut& archive) override;
    // 165 the type.
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    // 0 unknown, 1 tornado, 2 flash, 3 sandstorm, 4 storm.
    int32 m_DisasterType = 0;
};

class CDisasterConfig : public TTypedConfig<CONFIG_DISASTER, CConfigTransform>
{
public:
    uint32 GetMemorySize() const override { return sizeof(CDisasterConfig) + SumConfigMemorySize(m_Transformers); }
    int32 Reset() override;
    void Create() override;
    void Destroy() override;
    // The transforms, then the object takes the state's position.
    int32 Update(const CRenderObjectState& record) override;
    // Hands the object placed this frame to the disaster renderer.
    void Render(const CRenderObjectState& state) override;
    // 6 and 7 the fixed box of every disaster.
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;
    // 165 replaces the object by one of the new type.
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;
    // Kind 1: 16-byte wreckage spots to a tornado, one 20-byte record to a
    // sandstorm or a storm; any other kind, type or size is ignored.
    int32 PushData(int32 kind, const uint8* data, uint32 size) override;

    CDisasterRenderObject* m_pObject = nullptr;
    bool m_RenderPending = false;

private:
    CDisasterManager* DisasterManager() const;
    void CreateObject();
    void ReleaseObject();
};
