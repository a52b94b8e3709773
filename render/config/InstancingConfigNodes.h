#pragma once
// The instanced-model node (one model file drawn as an instance of a shared
// instanced model) and the billboard-cluster node (camera-facing billboards
// drawn as instances of a shared cluster), with their data twins.

#include "engine/base/ZQString.h"
#include "render/config/TypedConfig.h"
#include "render/instancing/InstancingBBCluster.h"
#include "render/instancing/InstancingConfig.h"

class CInstancingModelConfigData : public TTypedConfigData<CONFIG_INSTANCING_MODEL, CInstancingConfigData>
{
public:
    static constexpr int32 kShaderCount = 8;
    static const char* const kShaderFiles[kShaderCount];
    static const char* const kShaderNames[kShaderCount];

    uint32 GetMemorySize() const override;
    void Reset() override;
    bool Serialize(CInOut& archive) override;
    // 8 to 10: the shader choices; 136 the model file, 137 the alpha flag.
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    CZQString m_InstancingModel;
    int32 m_bObjectAlphaRef = 0;
};

class CInstancingModelConfig : public TTypedConfig<CONFIG_INSTANCING_MODEL, CInstancingConfig>
{
public:
    uint32 GetMemorySize() const override { return CInstancingConfig::GetMemorySize() + sizeof(m_ReferenceBytes); }
    int32 Reset() override;
    void Create() override;
    // Not drawn while the data asks for the grass fade and it is 0.
    int32 Update(const CRenderObjectState& record) override;
    // 6 and 7: the object's centre and half extents.
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;
    // 136: a new model file re-creates the object and the materials; 138
    // the four reference bytes of the collapsing-model effect.
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;

    int32 m_ReferenceBytes = 0;
};

class CInstancingBBClusterConfigData : public TTypedConfigData<CONFIG_INSTANCING_BBCLUSTER, CInstancingConfigData>
{
public:
    static constexpr const char* kShaderFile = "data/system/shaders/fx/instancing_bbcluster.fx";
    // Four corners each: the most one cluster's 16-bit indices address.
    static constexpr size_t kMaxBillboards = 65536 / 4;

    uint32 GetMemorySize() const override;
    void Reset() override;
    // "m_BBClusterSize" and the billboards, then the base content.
    bool Serialize(CInOut& archive) override;
    // A cluster without materials gets one default material first.
    void Prepare() override;
    // 8 to 10: the one shader choice; 139 the billboard count; 142, 144 and
    // 146 billboard i's position, size and rectangle (i in the high bits).
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    // 140 appends, 141 removes, 143 moves, 144 sizes, 145 scales and 146
    // sets the rectangle of billboard i; an index past the list does nothing.
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    InstancingBillboards m_Billboards;
    int32 m_CountScratch = 0;

private:
    // The shared cluster builds its geometry from the changed list.
    void RebuildShared();
};

class CInstancingBBClusterConfig : public TTypedConfig<CONFIG_INSTANCING_BBCLUSTER, CInstancingConfig>
{
public:
    uint32 GetMemorySize() const override { return CInstancingConfig::GetMemorySize() + sizeof(m_Point); }
    void Create() override;
    // 6 and 7 as the model node; 142 in the parent's frame.
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;
    // 143's move is given in the parent's frame.
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;

    float m_Point[3] = {0.0f, 0.0f, 0.0f};
};
