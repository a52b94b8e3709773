/*
 * Animates an object that first may rock and then falls over, sinks and is removed. StartShaking
 * and StartFalling store a base pose, two end tilts and a swing position from 0 to 1; Update then
 * advances that position and blends the tilts onto the base rotation. Falling takes precedence
 * over shaking, and both share the same swing, tilt and duration fields, so starting one
 * overwrites the other's values. Times are game time in milliseconds, but the swing moves by a
 * fixed step per update.
 */
#include "Game/Island/PropertyDying.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsAmbient.h"
#include "engine/base/Geometry3D.h"
#include "sound/SoundManager.h"

#include <cmath>

namespace
{
constexpr int32 kFallSoundChannel = 30;
// The swing of a shake: three hundredths of the tilt to either side.
constexpr float kShakeTilt = 0.03f;
// Applied on each update, so the falling speed levels off at 19 times the acceleration: 0.19 per
// update for 0.01 and 0.095 for 0.005.
constexpr float kFallDamping = 0.95f;
// The share of speed kept on hitting the ground: 0.1 comes back as -0.045.
constexpr float kBounce = 0.45f;
// The sink: one render unit per 4096 ms after the duration.
constexpr float kSinkPerMs = 1.0f / 4096.0f;

int32 Now()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    return world ? world->GetGameTime() : 0;
}

const D3DXQUATERNION kIdentity {0.0f, 0.0f, 0.0f, 1.0f};

D3DXQUATERNION Normalised(const D3DXQUATERNION& q)
{
    D3DXQUATERNION out;
    D3DXQuaternionNormalize(&out, &q);
    return out;
}

// D3DX applies a first and then b. With the base rotation as a, the tilt acts in world directions
// however the object itself is turned.
D3DXQUATERNION Product(const D3DXQUATERNION& a, const D3DXQUATERNION& b)
{
    D3DXQUATERNION out;
    D3DXQuaternionMultiply(&out, &a, &b);
    return out;
}
} // namespace

// The target direction lies flat: angle 0 points along +x and kPi / 2 along -z.
D3DXQUATERNION CPropertyDying::TiltToward(float angle)
{
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    const D3DXVECTOR3 direction(std::cos(angle), 0.0f, -std::sin(angle));
    D3DXQUATERNION out;
    BuildMatrixFromDirections(&out, &up, &direction);
    return out;
}

D3DXQUATERNION CPropertyDying::Interpolate(const D3DXQUATERNION& p, const D3DXQUATERNION& q, float t)
{
    // q and -q are the same rotation. Flipping the sign when the dot product is negative makes the
    // blend take the shorter way round.
    const D3DXQUATERNION target = D3DXQuaternionDot(&p, &q) < 0.0f ? q * -1.0f : q;
    return p * (1.0f - t) + target * t;
}

const CPropertyDataDying* CPropertyDying::GetData() const
{
    const CPropertyDataContainer* asset = m_Owner ? m_Owner->GetPropertyData() : nullptr;
    return asset ? asset->GetDying() : nullptr;
}

void CPropertyDying::Create(int32 mode)
{
    // Other modes, such as a savegame load, leave these fields alone. A shake start of 0 means not
    // shaking.
    if (mode == PROPERTYCREATE_NEW || mode == PROPERTYCREATE_MAPDATA) {
        m_ShakeStart = 0;
        m_IntervalOne = 0;
        m_IntervalTwo = 0;
    }
}

// On false the angle is left untouched, so callers set a default first. That happens when the
// object is gone or stands on the same x and z, where no direction exists.
bool CPropertyDying::AngleToObject(int32 hid, float& angle) const
{
    const CHandle* other = GetHandleByHID(hid);
    if (!other || !m_Owner || (other->m_Position.m_x == m_Owner->m_Position.m_x &&
                               other->m_Position.m_z == m_Owner->m_Position.m_z))
        return false;
    const CFixedVector2 from(m_Owner->m_Position.m_x, m_Owner->m_Position.m_z);
    const int64 degrees = from.AngleTo(CFixedVector2(other->m_Position.m_x, other->m_Position.m_z));
    // Turns 20.12 degrees into negated radians: raw 368640 is 90 degrees and gives -kPi / 2.
    angle = -(static_cast<float>(degrees) / 4096.0f) * kPi / 180.0f;
    return true;
}

void CPropertyDying::StartShaking(int32 shakerHID, int32 speed, int32 swingTime, int32 duration, int32 intervalOne,
                                  int32 intervalTwo)
{
    const int32 now = Now();
    m_ShakeStart = now;
    m_LastToggle = now;
    const auto* mesh = m_Owner ? static_cast<const CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    // The pose is taken once at the start and later tilts are applied to it, so rotations don't
    // pile up from update to update.
    if (mesh) {
        m_BaseRotation = Normalised(mesh->GetRotation());
        std::copy(mesh->GetPosition(), mesh->GetPosition() + 3, m_BasePosition);
    }
    m_SwingSpeed = 0.4f;
    // Halfway between the two opposite tilts, which is the resting pose.
    m_SwingPosition = 0.5f;
    m_ToggleFlag = true;
    m_IntervalTwo = intervalTwo;
    m_IntervalOne = intervalOne;
    m_Duration = duration;
    m_SwingTime = swingTime;
    // The script speed is 20.12 per update: 2048 moves the swing by 0.5 each time.
    m_SwingSpeed = static_cast<float>(speed) / 4096.0f;
    // Only a live shaker turns the rocking; without one the tilts stay.
    float toward = 0.0f;
    const bool shaker = GetHandleByHID(shakerHID) != nullptr;
    if (shaker && AngleToObject(shakerHID, toward))
        toward -= kPi / 2.0f;
    // The tilts point to opposite sides, across the line to the shaker. If the shaker stands on
    // the same spot, the angle stays 0 and the tilts are still built.
    if (shaker) {
        m_TiltOne = Interpolate(kIdentity, TiltToward(toward), kShakeTilt);
        m_TiltZero = Interpolate(kIdentity, TiltToward(toward + kPi), kShakeTilt);
    }
}

void CPropertyDying::StartFalling(int32 fellerHID, int32 duration, float acceleration, float side)
{
    m_FallStart = Now();
    m_Duration = duration;
    m_FallAcceleration = acceleration;
    const auto* mesh = m_Owner ? static_cast<const CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
    // A shaking object keeps the base of its shaking.
    if (m_ShakeStart < 1 && mesh)
        m_BaseRotation = Normalised(mesh->GetRotation());
    if (mesh)
        std::copy(mesh->GetPosition(), mesh->GetPosition() + 3, m_BasePosition);
    // The swing runs from 0, the base pose, to 1, lying flat; m_TiltZero and m_TiltOne are set to
    // match.
    m_SwingPosition = 0.0f;
    m_SwingSpeed = 0.0f;
    float toward = 0.0f;
    // Side turns the fall a quarter turn away from the direction to the feller. Without a usable
    // direction the angle stays 0 and the object falls along +x.
    if (AngleToObject(fellerHID, toward))
        toward += side;
    m_TiltOne = TiltToward(toward);
    m_TiltZero = kIdentity;
    const CPropertyDataDying* data = GetData();
    if (data && m_Owner && CSoundManager::HasInstance()) {
        const D3DXVECTOR3 position = m_Owner->GetRenderPosition();
        CSoundManager::GetInstance()->PlaySound3D(kFallSoundChannel, data->GetSoundTreeFalling(), -1, &position.x);
    }
}

void CPropertyDying::Update()
{
    if (m_FallStart >= 0)
        UpdateFalling();
    else if (m_ShakeStart > 0)
        UpdateShaking();
}

void CPropertyDying::UpdateFalling()
{
    const CPropertyDataDying* data = GetData();
    if (!data || !m_Owner)
        return;
    const int32 now = Now();
    // The removal is game state: it comes whether or not a mesh shows the fall.
    if (now > m_FallStart + data->GetDecayTime()) {
        m_Owner->RequestRemoval();
        return;
    }
    auto* mesh = static_cast<CPropertyMesh*>(m_Owner->GetProperty(PROPERTYTYPE_MESH));
    if (!mesh)
        return;
    // With acceleration 0.01 the speed is 0.0095 after the first update and 0.018525 after the
    // second.
    m_SwingSpeed = (m_SwingSpeed + m_FallAcceleration) * kFallDamping;
    m_SwingPosition += m_SwingSpeed;
    // Holds the object at the ground and sends it back up more slowly; acceleration then brings it
    // down again, so the bounces die out.
    if (m_SwingPosition > 1.0f) {
        m_SwingPosition = 1.0f;
        m_SwingSpeed = -m_SwingSpeed * kBounce;
    }
    float sink = 0.0f;
    const int32 elapsed = now - m_FallStart;
    // Negative once the duration has passed: duration 3000 and elapsed 7096 give -1, one unit
    // down. It is worked out from the stored base height each time, so it doesn't add up.
    if (m_Duration < elapsed)
        sink = static_cast<float>(m_Duration - elapsed) * kSinkPerMs;
    mesh->SetRotation(Product(m_BaseRotation, Interpolate(m_TiltZero, m_TiltOne, m_SwingPosition)), false);
    const float position[3] = {m_BasePosition[0], m_BasePosition[1] + sink, m_BasePosition[2]};
    mesh->SetPosition(position, false);
}

void CPropertyDying::UpdateShaking()
{
    const int32 now = Now();
    // The object rocks only for m_SwingTime after the last toggle and then rests at the middle
    // until the next one.
    if (now > m_LastToggle + m_SwingTime) {
        m_SwingPosition = 0.5f;
    } else {
        m_SwingPosition += m_SwingSpeed;
        if (m_SwingPosition > 1.0f) {
            m_SwingSpeed = -m_SwingSpeed;
            m_SwingPosition = 1.0f;
        } else if (m_SwingPosition < 0.0f) {
            m_SwingSpeed = -m_SwingSpeed;
            m_SwingPosition = 0.0f;
        }
    }
    // The two intervals alternate. With 500 and 1000, toggles come about 500, 1500 and 2000 ms
    // after the start, and a swing time of 300 makes it rock for 300 ms after each. The else keeps
    // it to one toggle per update.
    if (m_ToggleFlag && now >= m_LastToggle + m_IntervalOne) {
        m_ToggleFlag = false;
        m_LastToggle = now;
    } else if (!m_ToggleFlag && now >= m_LastToggle + m_IntervalTwo) {
        m_ToggleFlag = true;
        m_LastToggle = now;
    }
    // Zero stops Update from coming here again and lets a later fall take a fresh base rotation.
    if (m_ShakeStart + m_Duration < now)
        m_ShakeStart = 0;
    if (m_Owner)
        m_Owner->SetRotation(Product(m_BaseRotation, Interpolate(m_TiltZero, m_TiltOne, m_SwingPosition)));
}

bool CPropertyDying::CallFunction(CKIModule* /*module*/, int32 functionId, CScriptStack& stack, int32 /*argumentCount*/,
                                  int32* result)
{
    // Arguments are popped from the top: the last one first.
    switch (functionId) {
    case FN_IS_FALLING:
        *result = m_FallStart > 0 ? 1 : 0;
        return true;
    case FN_START_SHAKING: {
        // Each value is popped in its own statement because C++ doesn't fix the order in which
        // call arguments are evaluated.
        const int32 intervalTwo = PopScriptValue(stack);
        const int32 intervalOne = PopScriptValue(stack);
        const int32 duration = PopScriptValue(stack);
        const int32 swingTime = PopScriptValue(stack);
        const int32 speed = PopScriptValue(stack);
        const int32 shaker = PopScriptValue(stack);
        StartShaking(shaker, speed, swingTime, duration, intervalOne, intervalTwo);
        return true;
    }
    // Both take the same arguments but fall to opposite sides, the right one with twice the
    // acceleration.
    case FN_FALL_RIGHT:
    case FN_FALL_LEFT: {
        const int32 duration = PopScriptValue(stack);
        const int32 feller = PopScriptValue(stack);
        if (functionId == FN_FALL_RIGHT)
            StartFalling(feller, duration, 0.01f, kPi / 2.0f);
        else
            StartFalling(feller, duration, 0.005f, -kPi / 2.0f);
        return true;
    }
    default:
        return false;
    }
}
