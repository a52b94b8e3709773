/*
 * Implements the concrete transforms: how each stores its settings and what each does to the
 * render state passing through it. The data classes load and save their members and expose them by
 * property number, mostly through a Member lookup that the shared GetProperty and SetProperty use.
 * The runtime classes read that data in ApplyTransform, change position, rotation, scale, colour
 * or flags, and answer 1 to continue or 0 to refuse the branch. Because they share one state
 * record, their order in the list changes the outcome. The animation and colour transforms also
 * keep progress of their own between calls, which Reset clears.
 */
#include "render/config/TransformTypes.h"

#include "engine/base/InOut.h"
#include "platform/D3DXMath.h"
#include "render/config/Camera.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderCommandArguments.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/environment/CameraManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Bit 31 of the render flags: a colour transform has written the colour.
constexpr uint32 kColourWritten = 0x80000000u;
constexpr float kFullTurn = 6.2831854820251465f;

// The same rule as ConditionHolds, but data must not be null, so callers test that first.
bool Gate(const CTransformConfigData* data, const CRenderObjectState& state)
{
    return data->m_Conditions == 0 || (data->m_Conditions & state.m_Conditions) != 0;
}

// A channel of 0..1 as a byte. Out-of-range values (and NaN) are clamped:
// converting them to an 8-bit integer has no defined result.
uint32 ChannelByte(float channel)
{
    // The fraction is cut off, not rounded: 0.5 gives 127.5 and so 127.
    const float scaled = channel * 255.0f;
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 0.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32>(scaled);
}

// out = first, then the second rotation (the D3DX product order).
void Turn(float out[4], const float first[4], const float then[4])
{
    // Both inputs are copied before out is written, so out may be the same array as either of
    // them. Callers rely on this to turn a rotation in place.
    const D3DXQUATERNION a(first);
    const D3DXQUATERNION b(then);
    D3DXQUATERNION product;
    D3DXQuaternionMultiply(&product, &a, &b);
    out[0] = product.x;
    out[1] = product.y;
    out[2] = product.z;
    out[3] = product.w;
}

// Member read or written by a copy of its own size; a shorter value is refused.
bool CopyIn(uint8* where, uint32 size, const uint8* value, uint32 given)
{
    // A longer value is accepted and only its first bytes are used.
    if (!value || given < size)
        return false;
    std::memcpy(where, value, size);
    return true;
}

bool SerializeByte(CInOut& archive, const char* name, uint8& value)
{
    // The archive call works on an int32, so the byte travels through a wider copy. It is stored
    // back only after a successful read, which leaves the default in place when the entry is
    // missing.
    int32 wide = value;
    const bool ok = archive.SerializeIntViaText(name, wide, CInOut::OPTIONAL);
    if (archive.IsReading() && ok)
        value = static_cast<uint8>(wide);
    return ok;
}
} // namespace

// Members as properties.

bool CTransformMembersData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    uint8* where = nullptr;
    uint32 bytes = 0;
    // Member gives the address and size of the live field, so the caller gets a pointer into the
    // node's data and not a copy. Later changes show through it, and it must not outlive the data.
    if (Member(PropertyNumber(id), where, bytes)) {
        size = bytes;
        data = where;
        return true;
    }
    return CTransformConfigData::GetProperty(id, size, data);
}

bool CTransformMembersData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    const uint16 number = PropertyNumber(id);
    uint8* where = nullptr;
    uint32 bytes = 0;
    if (Member(number, where, bytes)) {
        if (!CopyIn(where, bytes, value, size))
            return false;
        // Subclasses hear of a change only after the new bytes are in place, and only for numbers
        // that Member knows; the write-only properties below do not pass here.
        MemberChanged(number);
        return true;
    }
    // Write-only operations come after the plain members. A false answer covers both an unknown
    // number and a value that is too short, and in both cases the base class is asked next.
    if (SetOnly(id, value, size))
        return true;
    return CTransformConfigData::SetProperty(id, value, size);
}

// LOD.

void CLODTransformConfigData::Reset()
{
    m_MinLODLevel = 0;
    m_IsDistanceDependent = false;
    CTransformConfigData::Reset();
}

bool CLODTransformConfigData::Serialize(CInOut& archive)
{
    archive.SerializeIntViaText("m_MinLODLevel", m_MinLODLevel, CInOut::OPTIONAL);
    archive.SerializeBool("m_IsDistanceDependent", m_IsDistanceDependent, CInOut::OPTIONAL);
    return CTransformConfigData::Serialize(archive);
}

bool CLODTransformConfigData::Member(uint16 number, uint8*& where, uint32& size)
{
    // Numbers not listed in a Member function must answer false, since that is what sends them on
    // to the base class.
    if (number == 76) {
        where = reinterpret_cast<uint8*>(&m_MinLODLevel);
        size = 4;
    } else if (number == 77) {
        where = reinterpret_cast<uint8*>(&m_IsDistanceDependent);
        size = 1;
    } else {
        return false;
    }
    return true;
}

// Animation.

void CAnimationTransformConfigData::Reset()
{
    m_Rotation[0] = m_Rotation[1] = m_Rotation[2] = 0.0f;
    // The speed is a factor on the three axis rates, so its neutral value is 1, while rates of 0
    // mean no spin.
    m_RotationSpeed = 1.0f;
    CTransformConfigData::Reset();
}

bool CAnimationTransformConfigData::Serialize(CInOut& archive)
{
    archive.SerializeFloat("m_Rotation.x", m_Rotation[0], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Rotation.y", m_Rotation[1], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Rotation.z", m_Rotation[2], CInOut::OPTIONAL);
    archive.SerializeFloat("m_RotationSpeed", m_RotationSpeed, CInOut::OPTIONAL);
    return CTransformConfigData::Serialize(archive);
}

bool CAnimationTransformConfigData::Member(uint16 number, uint8*& where, uint32& size)
{
    if (number == 78) {
        where = reinterpret_cast<uint8*>(m_Rotation);
        // The three axis rates form one property, so a write must supply all twelve bytes.
        size = 12;
    } else if (number == 79) {
        where = reinterpret_cast<uint8*>(&m_RotationSpeed);
        size = 4;
    } else {
        return false;
    }
    return true;
}

// Settings.

bool CSettingsTransformConfigData::Serialize(CInOut& archive)
{
    // This key is spelled without the m_ prefix. The spelling is part of the stored format, and
    // changing it would make stored values go unread.
    archive.SerializeIntViaText("SettingsTransformer", m_SettingsTransformer, CInOut::OPTIONAL);
    return CTransformConfigData::Serialize(archive);
}

bool CSettingsTransformConfigData::Member(uint16 number, uint8*& where, uint32& size)
{
    if (number != 75)
        return false;
    where = reinterpret_cast<uint8*>(&m_SettingsTransformer);
    size = 4;
    return true;
}

// Damage.

bool CDamageTransformConfigData::Serialize(CInOut& archive)
{
    // The two damage limits are bytes in memory but plain integers in the archive, hence the
    // helper.
    SerializeByte(archive, "m_StartDamage", m_StartDamage);
    SerializeByte(archive, "m_EndDamage", m_EndDamage);
    archive.SerializeFloat("m_StartScale", m_StartScale, CInOut::OPTIONAL);
    archive.SerializeFloat("m_EndScale", m_EndScale, CInOut::OPTIONAL);
    return CTransformConfigData::Serialize(archive);
}

bool CDamageTransformConfigData::Member(uint16 number, uint8*& where, uint32& size)
{
    switch (number) {
    case 54:
        where = &m_StartDamage;
        size = 1;
        return true;
    case 55:
        where = &m_EndDamage;
        size = 1;
        return true;
    case 56:
        where = reinterpret_cast<uint8*>(&m_StartScale);
        size = 4;
        return true;
    case 57:
        where = reinterpret_cast<uint8*>(&m_EndScale);
        size = 4;
        return true;
    default:
        return false;
    }
}

// Colour.

void CColorTransformConfigData::Reset()
{
    m_ApplyAlways = false;
    m_States.clear();
    CTransformConfigData::Reset();
}

bool CColorTransformConfigData::Serialize(CInOut& archive)
{
    static const char* const kChannels[4] = {"m_Color.r", "m_Color.g", "m_Color.b", "m_Color.a"};
    // One lambda names the fields of a state for both reading and writing, so the two directions
    // cannot drift apart.
    const auto members = [&](SColorTransformState& state) {
        for (int32 c = 0; c < 4; ++c)
            archive.SerializeFloat(kChannels[c], state.m_Color[c], CInOut::OPTIONAL);
        archive.SerializeFloat("m_Time", state.m_Time, CInOut::OPTIONAL);
        archive.SerializeUIntMember("m_Condition", state.m_Condition, CInOut::OPTIONAL);
        archive.SerializeBool("m_Multiply", state.m_Multiply, CInOut::OPTIONAL);
    };
    if (archive.IsReading()) {
        archive.SerializeBool("m_ApplyAlways", m_ApplyAlways, CInOut::OPTIONAL);
        archive.ForEachChild([&](const CZQString& name) {
            if (std::strcmp(name.GetString(), "m_State") == 0) {
                // Fields missing from an entry keep the defaults of a fresh state. States are
                // appended, so a list that Reset has not emptied would keep its old entries in
                // front.
                SColorTransformState state;
                members(state);
                m_States.push_back(state);
            }
            return true;
        });
    } else if (!m_States.empty()) {
        // An empty list writes neither the flag nor any state.
        archive.SerializeBool("m_ApplyAlways", m_ApplyAlways);
        for (SColorTransformState& state : m_States) {
            archive.BeginElement("m_State");
            members(state);
            archive.EndElement("m_State");
        }
    }
    return CTransformConfigData::Serialize(archive);
}

void CColorTransformConfigData::RecomputeConditions()
{
    // The node's mask is the union of its states' masks: states with 1, 4 and 0 give 5.
    // ApplyTransform uses it to tell whether the current conditions concern any state, so it must
    // be rebuilt whenever a state is added, removed or given another condition.
    m_Conditions = 0;
    for (const SColorTransformState& state : m_States)
        m_Conditions |= state.m_Condition;
}

bool CColorTransformConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    static uint32 s_Count = 0;
    const uint16 number = PropertyNumber(id);
    const uint32 index = PropertyIndex(id);
    if (number == 71) {
        // The count has no field of its own to point at, so it goes through a static that the next
        // query for property 71 overwrites.
        s_Count = static_cast<uint32>(m_States.size());
        size = 4;
        data = reinterpret_cast<const uint8*>(&s_Count);
        return true;
    }
    if (number == 74) {
        size = 1;
        data = reinterpret_cast<const uint8*>(&m_ApplyAlways);
        return true;
    }
    if (number < 67 || number > 70)
        return CTransformConfigData::GetProperty(id, size, data);
    // An index past the end is still a known property: the answer is true with size 0 and a null
    // pointer. Callers have to look at the size as well as the result.
    if (index >= m_States.size()) {
        size = 0;
        data = nullptr;
        return true;
    }
    // The pointers handed out below lead into the vector, so adding or removing a state makes them
    // invalid.
    SColorTransformState& state = m_States[index];
    static const uint32 kSizes[4] = {16, 4, 4, 1};
    const uint8* where[4] = {reinterpret_cast<const uint8*>(state.m_Color), reinterpret_cast<const uint8*>(&state.m_Time),
                             reinterpret_cast<const uint8*>(&state.m_Condition),
                             reinterpret_cast<const uint8*>(&state.m_Multiply)};
    // Both tables follow the property order 67 to 70: colour, time, condition, multiply. Number 69
    // takes entry 2, the four-byte condition.
    size = kSizes[number - 67];
    data = where[number - 67];
    return true;
}

bool CColorTransformConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    const uint16 number = PropertyNumber(id);
    const uint32 index = PropertyIndex(id);
    switch (number) {
    case 72:
        // The new state goes to the end with default values; its fields are then set through
        // properties 67 to 70 with its index.
        m_States.emplace_back();
        RecomputeConditions();
        return true;
    case 73:
        if (index < m_States.size()) {
            m_States.erase(m_States.begin() + index);
            RecomputeConditions();
        }
        return true;
    case 74:
        return CopyIn(reinterpret_cast<uint8*>(&m_ApplyAlways), 1, value, size);
    case 67:
    case 68:
    case 69:
    case 70:
        break;
    default:
        return CTransformConfigData::SetProperty(id, value, size);
    }
    // Writing to a state that does not exist is ignored and reported as success, in line with the
    // empty answer of GetProperty.
    if (index >= m_States.size())
        return true;
    SColorTransformState& state = m_States[index];
    bool ok = false;
    if (number == 67)
        ok = CopyIn(reinterpret_cast<uint8*>(state.m_Color), 16, value, size);
    else if (number == 68)
        ok = CopyIn(reinterpret_cast<uint8*>(&state.m_Time), 4, value, size);
    else if (number == 69)
        ok = CopyIn(reinterpret_cast<uint8*>(&state.m_Condition), 4, value, size);
    else
        ok = CopyIn(reinterpret_cast<uint8*>(&state.m_Multiply), 1, value, size);
    // Only the condition feeds the node's mask; the other three fields leave it unchanged.
    if (ok && number == 69)
        RecomputeConditions();
    return ok;
}

// Bone link.

void CBoneLinkTransformConfigData::Reset()
{
    m_ModelID = m_SkeletonID = m_BoneID = 0;
    CTransformConfigData::Reset();
}

bool CBoneLinkTransformConfigData::Serialize(CInOut& archive)
{
    archive.SerializeIntViaText("m_ModelID", m_ModelID, CInOut::OPTIONAL);
    archive.SerializeIntViaText("m_SkeletonID", m_SkeletonID, CInOut::OPTIONAL);
    archive.SerializeIntViaText("m_BoneID", m_BoneID, CInOut::OPTIONAL);
    return CTransformConfigData::Serialize(archive);
}

bool CBoneLinkTransformConfigData::Member(uint16 number, uint8*& where, uint32& size)
{
    // The order of this array matches the property numbers: 58 is the model, 59 the skeleton, 60
    // the bone.
    int32* members[3] = {&m_ModelID, &m_SkeletonID, &m_BoneID};
    if (number < 58 || number > 60)
        return false;
    where = reinterpret_cast<uint8*>(members[number - 58]);
    size = 4;
    return true;
}

// Orientation.

void COrientationTransformConfigData::Reset()
{
    m_Position[0] = m_Position[1] = m_Position[2] = 0.0f;
    m_Rotation[0] = m_Rotation[1] = m_Rotation[2] = 0.0f;
    // A quaternion of all zeros is no rotation at all; the identity needs w at 1.
    m_Rotation[3] = 1.0f;
    m_Scale = 1.0f;
    CTransformConfigData::Reset();
}

bool COrientationTransformConfigData::Serialize(CInOut& archive)
{
    static const char* const kPosition[3] = {"m_Position.x", "m_Position.y", "m_Position.z"};
    static const char* const kRotation[4] = {"m_Rotation.x", "m_Rotation.y", "m_Rotation.z", "m_Rotation.w"};
    for (int32 i = 0; i < 3; ++i)
        archive.SerializeFloat(kPosition[i], m_Position[i], CInOut::OPTIONAL);
    for (int32 i = 0; i < 4; ++i)
        archive.SerializeFloat(kRotation[i], m_Rotation[i], CInOut::OPTIONAL);
    archive.SerializeFloat("m_Scale", m_Scale, CInOut::OPTIONAL);
    return CTransformConfigData::Serialize(archive);
}

bool COrientationTransformConfigData::Member(uint16 number, uint8*& where, uint32& size)
{
    switch (number) {
    case 61:
        where = reinterpret_cast<uint8*>(m_Position);
        size = 12;
        return true;
    case 62:
        where = reinterpret_cast<uint8*>(m_Rotation);
        size = 16;
        return true;
    case 63:
        where = reinterpret_cast<uint8*>(&m_Scale);
        size = 4;
        return true;
    default:
        return false;
    }
}

bool COrientationTransformConfigData::SetOnly(int32 id, const uint8* value, uint32 size)
{
    // Properties 64 to 66 change the stored placement relative to its present value, where 61 to
    // 63 replace it. They have no readable value, so GetProperty passes them to the base class.
    const uint16 number = PropertyNumber(id);
    if (number == 64) {
        float add[3];
        // The value is first copied into a local, so a short one leaves the placement untouched.
        if (!CopyIn(reinterpret_cast<uint8*>(add), sizeof(add), value, size))
            return false;
        for (int32 i = 0; i < 3; ++i)
            m_Position[i] += add[i];
        return true;
    }
    if (number == 65) {
        float turn[4];
        if (!CopyIn(reinterpret_cast<uint8*>(turn), sizeof(turn), value, size))
            return false;
        // The stored rotation acts first and the new turn after it.
        Turn(m_Rotation, m_Rotation, turn);
        return true;
    }
    if (number == 66) {
        float factor = 1.0f;
        if (!CopyIn(reinterpret_cast<uint8*>(&factor), sizeof(factor), value, size))
            return false;
        // Factors accumulate: a scale of 2 given 1.5 becomes 3.
        m_Scale *= factor;
        return true;
    }
    return false;
}

// Distance scale.

bool CDistanceScaleTransformConfigData::Serialize(CInOut& archive)
{
    static const char* const kNames[4] = {"m_ScaleStart", "m_ScaleEnd", "m_DistanceStart", "m_DistanceEnd"};
    for (int32 i = 0; i < 4; ++i)
        archive.SerializeFloat(kNames[i], m_Values[i], CInOut::OPTIONAL);
    // The archive holds only the first four values, so the squares have to be rebuilt after a
    // read.
    if (archive.IsReading())
        RecomputeSquares();
    return CTransformConfigData::Serialize(archive);
}

void CDistanceScaleTransformConfigData::RecomputeSquares()
{
    // Entries 4 and 5 are derived from the distances in 2 and 3; a distance of 100 gives 10000.
    // Code that changes a distance must call this afterwards.
    m_Values[4] = m_Values[2] * m_Values[2];
    m_Values[5] = m_Values[3] * m_Values[3];
}

bool CDistanceScaleTransformConfigData::GetProperty(int32 id, uint32& size, const uint8*& data)
{
    if (id != 53)
        return CTransformConfigData::GetProperty(id, size, data);
    size = sizeof(m_Values);
    data = reinterpret_cast<const uint8*>(m_Values);
    return true;
}

bool CDistanceScaleTransformConfigData::SetProperty(int32 id, const uint8* value, uint32 size)
{
    if (id != 53)
        return CTransformConfigData::SetProperty(id, value, size);
    // The value must be as large as the whole array, so a block obtained from GetProperty can be
    // handed straight back. Only its first four floats are used; the squares in it are ignored and
    // computed afresh.
    if (!value || size < sizeof(m_Values))
        return false;
    std::memcpy(m_Values, value, 4 * sizeof(float));
    RecomputeSquares();
    return true;
}

// Render flags.

void CRenderFlagTransformConfigData::Reset()
{
    m_Flags = 0;
    CTransformConfigData::Reset();
}

bool CRenderFlagTransformConfigData::Serialize(CInOut& archive)
{
    archive.SerializeUIntMember("m_Flags", m_Flags, CInOut::OPTIONAL);
    return CTransformConfigData::Serialize(archive);
}

bool CRenderFlagTransformConfigData::Member(uint16 number, uint8*& where, uint32& size)
{
    if (number != 80)
        return false;
    where = reinterpret_cast<uint8*>(&m_Flags);
    size = 4;
    return true;
}

// Runtime nodes.

template <int32 Type>
CRootConfig* TTransformConfig<Type>::BearerRoot() const
{
    // Looks exactly two levels up: the parent bears the transform, and that parent must sit
    // directly under the root. For a bearer nested deeper the answer is null, unlike the climb in
    // CBoneLinkTransformConfig::Link.
    const CConfig* bearer = this->m_pParent;
    CConfig* root = bearer ? bearer->m_pParent : nullptr;
    return root && root->GetType() == CONFIG_ROOT ? static_cast<CRootConfig*>(root) : nullptr;
}

int32 CLODTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    const auto* data = Data<CLODTransformConfigData>();
    // A condition that does not hold switches the test off, so the branch is drawn at any detail
    // level.
    if (!data || !Gate(data, state) || !data->m_pEngine)
        return 1;
    int32 level = 0;
    if (data->m_IsDistanceDependent) {
        const CRootConfig* root = BearerRoot();
        // Without a root directly above the bearer the level counts as 0, which refuses any
        // minimum above 0.
        level = root ? root->m_Level : 0;
    } else {
        const CEngineSettings* settings = data->m_pEngine->m_pSettings;
        if (!settings)
            return 1;
        level = settings->GetForcedModelDetailLevel();
        // A forced level of -1 means that none is forced, and the ordinary detail setting applies.
        if (level == -1)
            level = settings->GetModelDetailLevel();
    }
    // The minimum itself passes: with a minimum of 2, level 1 is refused and level 2 is drawn.
    return data->m_MinLODLevel > level ? 0 : 1;
}

int32 CAnimationTransformConfig::Reset()
{
    m_LastUpdate = 0;
    m_Angles[0] = m_Angles[1] = m_Angles[2] = 0.0f;
    return CTransformConfig::Reset();
}

bool CAnimationTransformConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    if (!CTransformConfig::SetProperty(property, value, length))
        return false;
    // Any accepted property, even the condition mask, restarts the spin from angle 0.
    m_LastUpdate = 0;
    m_Angles[0] = m_Angles[1] = m_Angles[2] = 0.0f;
    return true;
}

int32 CAnimationTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    const auto* data = Data<CAnimationTransformConfigData>();
    // While the condition does not hold, m_LastUpdate stands still. The first call after that
    // therefore covers the whole gap in one step.
    if (!data || !Gate(data, state))
        return 1;
    const CRenderEngine* engine = data->m_pEngine;
    const uint32 now = engine ? static_cast<uint32>(engine->m_TotalTime) : 0;
    // Zero marks a spin that has not started. Taking the current time here makes the first step 0
    // instead of the engine's entire running time.
    if (m_LastUpdate == 0)
        m_LastUpdate = now;
    // The times are milliseconds and the rates are radians per second. With a rate of 2, a speed
    // of 1 and 500 ms the angle grows by 1 radian. The unsigned difference stays right when the
    // counter wraps.
    const float dt = static_cast<float>(now - m_LastUpdate) * 0.001f;
    // A second call at the same engine time adds nothing, so several passes in one frame do not
    // speed up the spin. The remainder by a full turn keeps the angle small, where a float is
    // still precise.
    if (dt > 0.0f)
        for (int32 axis = 0; axis < 3; ++axis)
            if (data->m_Rotation[axis] != 0.0f)
                m_Angles[axis] =
                    std::fmod(m_Angles[axis] + data->m_RotationSpeed * data->m_Rotation[axis] * dt, kFullTurn);
    static const D3DXVECTOR3 kAxes[3] = {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1)};
    for (int32 axis = 0; axis < 3; ++axis) {
        if (m_Angles[axis] == 0.0f)
            continue;
        D3DXQUATERNION spin;
        D3DXQuaternionRotationAxis(&spin, &kAxes[axis], m_Angles[axis]);
        const float axisTurn[4] = {spin.x, spin.y, spin.z, spin.w};
        // The axis turn is put before the rotation already in the state, so the node spins about
        // its own axes. As each later axis goes in front of the earlier ones, a point is turned
        // about z, then y, then x, then by the state.
        Turn(state.m_Rotation, axisTurn, state.m_Rotation);
    }
    m_LastUpdate = now;
    return 1;
}

int32 CSettingsTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    const auto* data = Data<CSettingsTransformConfigData>();
    // Here a condition that does not hold refuses the branch, as do missing data, engine or
    // settings; the other gated transforms, apart from visibility, let the branch go on.
    if (!data || !Gate(data, state) || !data->m_pEngine || !data->m_pEngine->m_pSettings)
        return 0;
    const CEngineSettings& settings = *data->m_pEngine->m_pSettings;
    // Modes 1 and 3 ask for a switch to be on, 2 and 4 for the same switch to be off, so a pair of
    // nodes can offer two alternatives. Mode 0 accepts, and an unknown mode refuses.
    switch (data->m_SettingsTransformer) {
    case 0:
        return 1;
    case 1:
        return settings.IsFirstEffectSwitchOn() ? 1 : 0;
    case 2:
        return settings.IsFirstEffectSwitchOn() ? 0 : 1;
    case 3:
        return settings.IsSecondEffectSwitchOn() ? 1 : 0;
    case 4:
        return settings.IsSecondEffectSwitchOn() ? 0 : 1;
    default:
        return 0;
    }
}

int32 CDamageTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    const auto* data = Data<CDamageTransformConfigData>();
    if (!data || !Gate(data, state))
        return 1;
    const int32 d = state.m_StateByte;
    const int32 s = data->m_StartDamage;
    const int32 e = data->m_EndDamage;
    // Below the start the branch is refused, yet the start scale has already been applied to the
    // state.
    if (d < s) {
        state.m_Scale *= data->m_StartScale;
        return 0;
    }
    // An end not above the start gives the end scale at once, without 0/0.
    const float t = e > s ? std::min(1.0f, static_cast<float>(d - s) / static_cast<float>(e - s)) : 1.0f;
    // With damage 2 to 6 and scale 1 to 3, a state byte of 4 gives t = 0.5 and a factor of 2. From
    // 6 upwards t stays at 1 and the factor at 3.
    state.m_Scale *= data->m_StartScale + (data->m_EndScale - data->m_StartScale) * t;
    return 1;
}

int32 CColorTransformConfig::Reset()
{
    // No list position equals -1, so the first application always counts as a change of state and
    // starts a fade from white.
    m_StateIndex = -1;
    m_Color[0] = m_Color[1] = m_Color[2] = m_Color[3] = 1.0f;
    m_TimeSpent = 0.0f;
    return CTransformConfig::Reset();
}

int32 CColorTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    const auto* data = Data<CColorTransformConfigData>();
    if (!data)
        return 1;
    // The first colour transform to act wins, unless a later one is marked to apply always. A
    // transform skipped here also leaves its fade where it was.
    if (!data->m_ApplyAlways && (state.m_RenderFlags & kColourWritten))
        return 1;
    // The mask is either all conditions of the state or 0, when none of them concerns this node.
    // Zero selects the first entry without a condition. With entries of condition 0 and 4, a state
    // with 4 picks the second and a state with 1 the first.
    const uint32 mask = (data->m_Conditions & state.m_Conditions) != 0 ? state.m_Conditions : 0;
    const std::vector<SColorTransformState>& states = data->m_States;
    size_t chosen = 0;
    for (; chosen < states.size(); ++chosen)
        if (mask != 0 ? (states[chosen].m_Condition & mask) != 0 : states[chosen].m_Condition == 0)
            break;
    // When nothing matches, the index equals the list size, which serves as a state of its own: a
    // fade to white over one second. m_Color is kept on a change, so a new fade starts from the
    // colour reached so far.
    if (static_cast<int32>(chosen) != m_StateIndex) {
        m_StateIndex = static_cast<int32>(chosen);
        m_TimeSpent = 0.0f;
    }
    const SColorTransformState* target = chosen < states.size() ? &states[chosen] : nullptr;
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float* colour = target ? target->m_Color : kWhite;
    const float time = target ? target->m_Time : 1.0f;
    if (time > m_TimeSpent) {
        const CRenderEngine* engine = data->m_pEngine;
        const float dt = static_cast<float>(engine ? static_cast<uint32>(engine->m_FrameTime) : 0u) * 0.001f;
        // Dividing by the remaining time keeps the fade even. For a one-second fade in steps of
        // 0.25 s, the first f is 0.25 and the next 0.25 / 0.75, which brings the colour to one
        // quarter and then one half of the way.
        const float remaining = time - m_TimeSpent;
        float f = 1.0f;
        // The last step takes the whole remainder with f = 1, so the fade neither overshoots nor
        // divides by 0.
        if (dt >= remaining) {
            m_TimeSpent = time;
        } else {
            f = dt / remaining;
            m_TimeSpent += dt;
        }
        for (int32 c = 0; c < 4; ++c)
            m_Color[c] = m_Color[c] * (1.0f - f) + colour[c] * f;
    } else {
        // Once the time is used up, or for a state with time 0, the colour is taken directly.
        // Edits to the state's colour then show at once.
        for (int32 c = 0; c < 4; ++c)
            m_Color[c] = colour[c];
    }
    float out[4] = {m_Color[0], m_Color[1], m_Color[2], m_Color[3]};
    // A colour written earlier is always multiplied in, so a transform that applies always tints
    // it instead of replacing it. The product goes into a local array, because m_Color must keep
    // the unmultiplied fade for the next call.
    if ((state.m_RenderFlags & kColourWritten) || (target && target->m_Multiply)) {
        const uint32 in = state.m_Colour;
        // The packed colour holds alpha, red, green and blue from the top byte down, while the
        // arrays run red, green, blue, alpha. The factor below is 1/255.
        const uint32 bytes[4] = {(in >> 16) & 0xFFu, (in >> 8) & 0xFFu, in & 0xFFu, in >> 24};
        for (int32 c = 0; c < 4; ++c)
            out[c] *= static_cast<float>(bytes[c]) * 0.003921569f;
    }
    state.m_Colour = (ChannelByte(out[3]) << 24) | (ChannelByte(out[0]) << 16) | (ChannelByte(out[1]) << 8) |
                     ChannelByte(out[2]);
    state.m_RenderFlags |= kColourWritten;
    return 1;
}

int32 CBoneLinkTransformConfig::Reset()
{
    m_pModel = nullptr;
    return CTransformConfig::Reset();
}

void CBoneLinkTransformConfig::Create()
{
    CTransformConfig::Create();
    // The link is looked up once here and then used by each application, so the parent chain must
    // already be in place.
    Link();
}

bool CBoneLinkTransformConfig::SetProperty(int32 property, const uint8* value, uint32 length)
{
    if (!CTransformConfig::SetProperty(property, value, length))
        return false;
    // Only the model number affects the cached pointer. The skeleton and bone numbers are read
    // from the data at each application and need no new lookup.
    if (CZQ3DConfigData::PropertyNumber(property) == 58)
        Link();
    return true;
}

void CBoneLinkTransformConfig::Link()
{
    // Cleared first, so that a failed lookup leaves no link to the former model.
    m_pModel = nullptr;
    const auto* data = Data<CBoneLinkTransformConfigData>();
    CConfig* node = m_pParent;
    // Climbs through all parents, so the link works at any depth under the root.
    while (node && node->GetType() != CONFIG_ROOT)
        node = node->m_pParent;
    if (!node || !data || data->m_ModelID < 0)
        return;
    auto* root = static_cast<CRootConfig*>(node);
    const auto position = static_cast<uint32>(data->m_ModelID);
    // A position past the last model leaves the transform without a link, and ApplyTransform then
    // changes nothing.
    if (position < root->GetChildCount(CONFIG_MODEL))
        m_pModel = static_cast<CModelConfig*>(root->GetChild(position, CONFIG_MODEL));
}

int32 CBoneLinkTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    const auto* data = Data<CBoneLinkTransformConfigData>();
    if (!data || !Gate(data, state) || !m_pModel)
        return 1;
    float position[3];
    float rotation[4];
    // The bone's placement replaces position and rotation, which discards what earlier transforms
    // in the list gave them; the scale is kept. The result goes through locals, so a failed query
    // leaves the state as it was.
    if (m_pModel->GetBoneTransform(data->m_SkeletonID, data->m_BoneID, position, rotation)) {
        std::memcpy(state.m_Position, position, sizeof(position));
        std::memcpy(state.m_Rotation, rotation, sizeof(rotation));
    }
    return 1;
}

int32 COrientationTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    const auto* data = Data<COrientationTransformConfigData>();
    if (!data || !Gate(data, state))
        return 1;
    float offset[3];
    // The offset is measured in the frame reached so far, so it is computed before this node's own
    // scale and rotation enter the state. With a state scale of 2, an offset of 1 and an own scale
    // of 3, the node moves by 2 and passes on a scale of 6.
    RENDERENGINE::RotateByQuaternion(state.m_Rotation, data->m_Position, offset);
    for (float& axis : offset)
        axis *= state.m_Scale;
    state.m_Scale *= data->m_Scale;
    // The node's own rotation acts first and the inherited one after it, as for a child inside its
    // parent's frame.
    Turn(state.m_Rotation, data->m_Rotation, state.m_Rotation);
    for (int32 i = 0; i < 3; ++i)
        state.m_Position[i] += offset[i];
    return 1;
}

int32 CVisibilityTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    const auto* data = Data<CVisibilityTransformConfigData>();
    // The condition is the whole test here: where it does not hold, the branch is refused.
    return !data || Gate(data, state) ? 1 : 0;
}

int32 CDistanceScaleTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    const auto* data = Data<CDistanceScaleTransformConfigData>();
    if (!data || !Gate(data, state))
        return 1;
    const CRootConfig* root = BearerRoot();
    if (!root)
        return 1;
    CRenderEngine* engine = data->m_pEngine;
    // The root keeps the squared distance, so the root is taken before the zoom factor is applied.
    float d = std::sqrt(root->m_CameraDistance);
    const auto* cameras = RenderCommandArguments::EngineManager<CCameraManager>(engine, MANAGER_CAMERA);
    // Read, not brought up to date: the frame's culling pass updated it.
    if (const CCamera* camera = cameras ? cameras->GetCurrentCamera() : nullptr)
        d *= camera->m_ZoomFactor;
    const float* values = data->m_Values;
    // A negative start distance asks for the engine's default values, and all four are then taken
    // from there. The sign is tested on the distance itself, as its square would have lost it.
    if (values[2] < 0.0f) {
        // Without settings there are no defaults: the transform does not act.
        if (!engine || !engine->m_pSettings)
            return 1;
        values = engine->m_pSettings->GetDistanceScaleDefaults();
    }
    const float scaleStart = values[0];
    const float scaleEnd = values[1];
    const float distanceStart = values[2];
    const float distanceEnd = values[3];
    // The start distance is the far end: beyond it the start scale applies, and up to the end
    // distance the end scale. With scales 0 and 1 and distances 100 and 60, a distance of 80 gives
    // 20 / 40 * (0 - 1) + 1 = 0.5. The division is reached only when start lies above end, so it
    // never divides by 0.
    float factor = scaleStart;
    if (d <= distanceEnd)
        factor = scaleEnd;
    else if (d <= distanceStart)
        factor = (d - distanceEnd) / (distanceStart - distanceEnd) * (scaleStart - scaleEnd) + scaleEnd;
    state.m_Scale *= factor;
    // A scale of 0 leaves nothing to draw, so the branch ends here.
    return state.m_Scale == 0.0f ? 0 : 1;
}

int32 CRenderFlagTransformConfig::ApplyTransform(CRenderObjectState& state)
{
    const auto* data = Data<CRenderFlagTransformConfigData>();
    // Flags are only added, never cleared. If bit 31 is among them, later colour transforms treat
    // the colour as already written.
    if (data && Gate(data, state))
        state.m_RenderFlags |= data->m_Flags;
    return 1;
}
