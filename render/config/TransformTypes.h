#pragma once
// The ten transform node types: each places, spins, tints, scales, hides or
// flags the branch below it by one rule, on the state record's way down.

#include "render/config/TransformConfig.h"
#include "render/config/TypedConfig.h"

#include <vector>

class CModelConfig;
class CRootConfig;

// A transform data node whose own members are properties of fixed sizes.
class CTransformMembersData : public CTransformConfigData
{
public:
    using CTransformConfigData::CTransformConfigData;

    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

protected:
    // The member behind a property number and its size; false for none.
    // Write-only properties answer through SetOnly.
    virtual bool Member(uint16 number, uint8*& where, uint32& size)
    {
        (void)number;
        (void)where;
        (void)size;
        return false;
    }
    virtual bool SetOnly(int32 id, const uint8* value, uint32 size)
    {
        (void)id;
        (void)value;
        (void)size;
        return false;
    }
    virtual void MemberChanged(uint16 number) { (void)number; }
};

template <int32 Type>
class TTransformData : public CTransformMembersData
{
public:
    TTransformData() : CTransformMembersData(Type) {}
};

class CLODTransformConfigData : public TTransformData<CONFIG_LOD_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    void Reset() override;
    bool Serialize(CInOut& archive) override;

    int32 m_MinLODLevel = 0;
    bool m_IsDistanceDependent = false;

protected:
    bool Member(uint16 number, uint8*& where, uint32& size) override;
};

class CAnimationTransformConfigData : public TTransformData<CONFIG_ANIMATION_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    void Reset() override;
    bool Serialize(CInOut& archive) override;

    // Radians per second about the local x, y and z axes.
    float m_Rotation[3] = {0.0f, 0.0f, 0.0f};
    float m_RotationSpeed = 1.0f;

protected:
    bool Member(uint16 number, uint8*& where, uint32& size) override;
};

class CSettingsTransformConfigData : public TTransformData<CONFIG_SETTINGS_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    bool Serialize(CInOut& archive) override;

    // 0 always; 1 and 2 the first effect switch on or off; 3 and 4 the second.
    int32 m_SettingsTransformer = 0;

protected:
    bool Member(uint16 number, uint8*& where, uint32& size) override;
};

class CDamageTransformConfigData : public TTransformData<CONFIG_DAMAGE_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    bool Serialize(CInOut& archive) override;

    uint8 m_StartDamage = 0;
    uint8 m_EndDamage = 255;
    float m_StartScale = 1.0f;
    float m_EndScale = 1.0f;

protected:
    bool Member(uint16 number, uint8*& where, uint32& size) override;
};

struct SColorTransformState
{
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Seconds to fade into the colour.
    float m_Time = 0.0f;
    uint32 m_Condition = 0;
    bool m_Multiply = false;
};

class CColorTransformConfigData : public TTransformData<CONFIG_COLOR_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override
    {
        return static_cast<uint32>(sizeof(*this) + m_States.capacity() * sizeof(SColorTransformState));
    }
    void Reset() override;
    bool Serialize(CInOut& archive) override;
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    bool m_ApplyAlways = false;
    std::vector<SColorTransformState> m_States;

private:
    void RecomputeConditions();
};

class CBoneLinkTransformConfigData : public TTransformData<CONFIG_BONELINK_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    void Reset() override;
    bool Serialize(CInOut& archive) override;

    // The model's position in the root's model list.
    int32 m_ModelID = 0;
    int32 m_SkeletonID = 0;
    int32 m_BoneID = 0;

protected:
    bool Member(uint16 number, uint8*& where, uint32& size) override;
};

class COrientationTransformConfigData : public TTransformData<CONFIG_ORIENTATION_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    void Reset() override;
    bool Serialize(CInOut& archive) override;

    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Scale = 1.0f;

protected:
    bool Member(uint16 number, uint8*& where, uint32& size) override;
    // 64 moves, 65 turns further, 66 scales further.
    bool SetOnly(int32 id, const uint8* value, uint32 size) override;
};

class CVisibilityTransformConfigData : public TTransformData<CONFIG_VISIBILITY_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
};

class CDistanceScaleTransformConfigData : public TTransformData<CONFIG_DISTANCESCALE_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    bool Serialize(CInOut& archive) override;
    // 53 on the whole id: the four members and the two squares.
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    // Scale start, scale end, distance start (far; negative: the engine's
    // defaults), distance end (near), then the squares of the two distances.
    float m_Values[6] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};

private:
    void RecomputeSquares();
};

class CRenderFlagTransformConfigData : public TTransformData<CONFIG_RENDERFLAG_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    void Reset() override;
    bool Serialize(CInOut& archive) override;

    uint32 m_Flags = 0;

protected:
    bool Member(uint16 number, uint8*& where, uint32& size) override;
};

// Runtime nodes.

template <int32 Type>
class TTransformConfig : public TTypedConfig<Type, CTransformConfig>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }

protected:
    template <class TData>
    const TData* Data() const
    {
        return static_cast<const TData*>(this->m_pData);
    }
    // The runtime root above the bearing node; null when there is none.
    CRootConfig* BearerRoot() const;
};

class CLODTransformConfig : public TTransformConfig<CONFIG_LOD_TRANSFORM>
{
public:
    int32 ApplyTransform(CRenderObjectState& state) override;
};

class CAnimationTransformConfig : public TTransformConfig<CONFIG_ANIMATION_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    int32 Reset() override;
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;
    int32 ApplyTransform(CRenderObjectState& state) override;

    // Engine milliseconds; 0 before the first run.
    uint32 m_LastUpdate = 0;
    float m_Angles[3] = {0.0f, 0.0f, 0.0f};
};

class CSettingsTransformConfig : public TTransformConfig<CONFIG_SETTINGS_TRANSFORM>
{
public:
    int32 ApplyTransform(CRenderObjectState& state) override;
};

class CDamageTransformConfig : public TTransformConfig<CONFIG_DAMAGE_TRANSFORM>
{
public:
    int32 ApplyTransform(CRenderObjectState& state) override;
};

class CColorTransformConfig : public TTransformConfig<CONFIG_COLOR_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    int32 Reset() override;
    int32 ApplyTransform(CRenderObjectState& state) override;

    int32 m_StateIndex = -1;
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Seconds spent in the current state.
    float m_TimeSpent = 0.0f;
};

class CBoneLinkTransformConfig : public TTransformConfig<CONFIG_BONELINK_TRANSFORM>
{
public:
    uint32 GetMemorySize() const override { return sizeof(*this); }
    int32 Reset() override;
    void Create() override;
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;
    int32 ApplyTransform(CRenderObjectState& state) override;
    // The model node at the data's position in the root's model list.
    void Link();

    CModelConfig* m_pModel = nullptr;
};

class COrientationTransformConfig : public TTransformConfig<CONFIG_ORIENTATION_TRANSFORM>
{
public:
    int32 ApplyTransform(CRenderObjectState& state) override;
};

class CVisibilityTransformConfig : public TTransformConfig<CONFIG_VISIBILITY_TRANSFORM>
{
public:
    int32 ApplyTransform(CRenderObjectState& state) override;
};

class CDistanceScaleTransformConfig : public TTransformConfig<CONFIG_DISTANCESCALE_TRANSFORM>
{
public:
    int32 ApplyTransform(CRenderObjectState& state) override;
};

class CRenderFlagTransformConfig : public TTransformConfig<CONFIG_RENDERFLAG_TRANSFORM>
{
public:
    int32 ApplyTransform(CRenderObjectState& state) override;
};
