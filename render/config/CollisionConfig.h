#pragma once
// The collision node and its data: the data names a primitive description
// ("Plane", "Cylinder", "Sphere", "Box" with its parameters), the node owns
// the collision manager's primitive of that description and places it on
// every update. Cloth data names collision nodes by their place in the
// root's list, so the root's list operations repair those names.

#include "engine/base/ZQString.h"
#include "render/collision/CollisionPrimitives.h"
#include "render/config/Config.h"
#include "render/config/TypedConfig.h"

class CCollisionManager;

class CCollisionConfigData : public TTypedConfigData<CONFIG_COLLISION, CConfigTransformData>
{
public:
    ~CCollisionConfigData() override;

    uint32 GetMemorySize() const override;
    void Reset() override;
    // The base content and "m_Name", then "m_CollisionType" and the type's
    // parameters; false without a known type.
    bool Serialize(CInOut& archive) override;
    // 149 the name, 150 the description record with its size.
    bool GetProperty(int32 id, uint32& size, const uint8*& data) override;
    bool SetProperty(int32 id, const uint8* value, uint32 size) override;

    CZQString m_Name;
    // From the collision manager's pool of its type; null without a type.
    COLLISION_DESC* m_pDescription = nullptr;

private:
    CCollisionManager* CollisionManager() const;
    // Gives the description back and takes a new one of the type.
    bool ReplaceDescription(uint32 type);
    void ReleaseDescription();
};

class CCollisionConfig : public TTypedConfig<CONFIG_COLLISION, CConfigTransform>
{
public:
    // Bit 0: updated this frame; bits 1 to 3: the debug-drawing switches.
    static constexpr uint32 kUpdated = 0x1;
    static constexpr uint32 kDebugDrawBits = 0xE;

    // A primitive still held when the node's pool ends goes with the
    // collision manager's pools; Reset gives it back before.
    uint32 GetMemorySize() const override { return sizeof(CCollisionConfig) + SumConfigMemorySize(m_Transformers); }
    int32 Reset() override;
    int32 Update(const CRenderObjectState& record) override;
    void Render(const CRenderObjectState& state) override;
    void Create() override;
    void Destroy() override;
    // 6 and 7 the primitive's centre and half extents, 151 the debug bits.
    bool GetProperty(int32 property, uint32& length, const uint8*& data) override;
    bool SetProperty(int32 property, const uint8* value, uint32 length) override;

    CCollisionObjectBase* m_pPrimitive = nullptr;
    uint32 m_DisplayState = 0;

private:
    CCollisionManager* CollisionManager() const;
    void ReleasePrimitive();
};
