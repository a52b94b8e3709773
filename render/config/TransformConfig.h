#pragma once
// The base of the ten transform node types: a condition mask on the data and
// the one operation that changes the state record on its way down.

#include "render/config/Config.h"

class CTransformConfigData : public CZQ3DConfigData
{
public:
    explicit CTransformConfigData(int32 type) : m_TypeId(type) {}

    uint32 GetMemorySize() const override { return sizeof(CTransformConfigData); }
    int32 GetType() const override { return m_TypeId; }
    // The own members first, then the type word.
    bool Serialize(CInOut& archive) override;
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    int32 m_TypeId;
    // 0: always; otherwise the transform acts while one of these condition
    // bits is set.
    uint32 m_Conditions = 0;
};

class CTransformConfig : public CConfig
{
public:
    uint32 GetMemorySize() const override { return sizeof(CTransformConfig); }
    // 1 lets the branch go on, 0 refuses it. The base tests the condition only.
    virtual int32 ApplyTransform(CRenderObjectState& state);
    // The condition mask lets the transform act on this state.
    bool ConditionHolds(const CRenderObjectState& state) const;
};
