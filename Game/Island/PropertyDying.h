#pragma once
// The dying property (type 20): the end of objects that fall over, such as
// felled trees. On a script's order the object rocks to and fro, or falls to
// one side with a bounce, sinks into the ground and asks to be removed after
// the asset's "DecayTime".
//
// Why it is built this way:
// - The animation is render state only: quaternions and positions in render
//   floats on the mesh, read back from the mesh when it starts. Only the
//   removal request reaches the game, at a game time fixed by the fall start.
// - Nothing is saved: a loaded object stands upright and idle.

#include "Game/GameObjectProperty.h"
#include "platform/D3DXMath.h"

class CPropertyDataDying;

class CPropertyDying : public CGameObjectProperty {
public:
    enum EFunction : int32 {
        FN_IS_FALLING = 0x110988B,
        FN_START_SHAKING = 0x110B140,
        FN_FALL_RIGHT = 0x11300A1,
        FN_FALL_LEFT = 0x11E180F,
    };
    static constexpr float kPi = 3.14159265358979f;

    int32 GetTypeID() const override { return PROPERTYTYPE_DYING; }
    bool NeedsUpdate() const override { return true; }
    int32 GetSize() const override { return static_cast<int32>(sizeof(*this)); }
    // New and map objects stop any shaking.
    void Create(int32 mode) override;
    void Update() override;
    bool CallFunction(CKIModule* module, int32 functionId, CScriptStack& stack, int32 argumentCount,
                      int32* result) override;

    // Rocks across the line to the shaker (HID); speed in 1/4096 of the
    // swing per tick, times in ms.
    void StartShaking(int32 shakerHID, int32 speed, int32 swingTime, int32 duration, int32 intervalOne,
                      int32 intervalTwo);
    // Falls away from the feller (HID) to the side (radians), sinking after
    // the duration (ms).
    void StartFalling(int32 fellerHID, int32 duration, float acceleration, float side);

    // The rotation toward the horizontal angle (radians) with the object
    // lying along it.
    static D3DXQUATERNION TiltToward(float angle);
    // p (t = 0) to q (t = 1) component by component, q negated first when
    // the two point apart; not normalised.
    static D3DXQUATERNION Interpolate(const D3DXQUATERNION& p, const D3DXQUATERNION& q, float t);

    bool IsFalling() const { return m_FallStart >= 0; }
    bool IsShaking() const { return m_ShakeStart > 0; }
    float GetSwingPosition() const { return m_SwingPosition; }
    float GetSwingSpeed() const { return m_SwingSpeed; }
    const D3DXQUATERNION& GetTiltOne() const { return m_TiltOne; }
    const D3DXQUATERNION& GetTiltZero() const { return m_TiltZero; }

private:
    const CPropertyDataDying* GetData() const;
    void UpdateFalling();
    void UpdateShaking();
    // Angle of the other object as seen from the owner, in radians of the
    // render side (minus the direction, since render angles turn the other
    // way); false without a live object at another position.
    bool AngleToObject(int32 hid, float& angle) const;

    // Local state, none of it saved.
    int32 m_FallStart = -1;
    D3DXQUATERNION m_BaseRotation {0.0f, 0.0f, 0.0f, 1.0f};
    float m_BasePosition[3] = {0.0f, 0.0f, 0.0f};
    float m_SwingPosition = 0.0f;
    float m_SwingSpeed = 0.0f;
    float m_FallAcceleration = 0.005f;
    D3DXQUATERNION m_TiltOne {0.0f, 0.0f, 0.0f, 1.0f};
    D3DXQUATERNION m_TiltZero {0.0f, 0.0f, 0.0f, 1.0f};
    int32 m_ShakeStart = 0;
    int32 m_LastToggle = 0;
    bool m_ToggleFlag = false;
    int32 m_IntervalOne = 0;
    int32 m_IntervalTwo = 0;
    int32 m_SwingTime = 1000;
    int32 m_Duration = 0;
};
