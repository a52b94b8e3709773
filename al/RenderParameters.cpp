/*
 * Keeps the look of a render object and works out its pose between two ticks. Setters fill info 0
 * as the target and info 1 as the start; IsInterpolating decides whether the getters return info 0
 * as stored or blend both by Fraction. WriteBinary and ReadBinary share one packed field order,
 * and Serialize writes that form but reads either it or named elements. For a glide, set the count
 * to 2 first and the new target afterwards.
 */
#include "al/RenderParameters.h"

#include "engine/base/FixedVector.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

void BlendQuaternions(const float q1[4], const float q0[4], float f, float out[4])
{
    const float dot = q1[0] * q0[0] + q1[1] * q0[1] + q1[2] * q0[2] + q1[3] * q0[3];
    // A quaternion and its negative are the same rotation, so the flip only picks the shorter way.
    // Without it, (0,0,0,1) and (0,0,0,-1) at f 0.5 would blend to all zeros.
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    for (int32 i = 0; i < 4; ++i)
        out[i] = q1[i] * (1.0f - f) + sign * q0[i] * f;
}

namespace {

bool ValidIndex(int32 index)
{
    return index == 0 || index == 1;
}

bool FloatBlock(CInOut& ar, const char* name, float* values, int32 count)
{
    return ar.SerializeNamed(name, CInOut::OPTIONAL, [&](CXMLNode* node) {
        return count == 3 ? ar.SerializeFloatVector3(node, values) : ar.SerializeFloat4Value(node, values);
    });
}

// Copies bytes instead of casting the pointer, since the packed form leaves values unaligned: the
// count sits at offset 22, the first info at 26. The type of a member fixes its stored width.
template <class T>
void Put(uint8*& at, const T& value)
{
    std::memcpy(at, &value, sizeof(value));
    at += sizeof(value);
}

template <class T>
void Take(const uint8*& at, T& value)
{
    std::memcpy(&value, at, sizeof(value));
    at += sizeof(value);
}

// One movement info of the element form, read only.
struct SElementInfo
{
    CRenderParameters::MovementInfo m_Info;
    bool Serialize(CInOut& ar) { return m_Info.Serialize(ar); }
};

} // namespace

bool CRenderParameters::MovementInfo::Serialize(CInOut& ar)
{
    ar.SerializeInt("Time", m_Time, CInOut::OPTIONAL);
    FloatBlock(ar, "Position", m_Position, 3);
    FloatBlock(ar, "Rotation", m_Rotation, 4);
    ar.SerializeFloat("Scale", m_Scale, CInOut::OPTIONAL);
    FloatBlock(ar, "Color", m_Color, 4);
    return true;
}

void CRenderParameters::SetPosition(int32 index, const float xyz[3])
{
    if (ValidIndex(index))
        std::memcpy(m_MovementInfos[index].m_Position, xyz, sizeof(float) * 3);
}

void CRenderParameters::SetPositionFromFixed(int32 index, const CFixedVector3& position)
{
    float xyz[3];
    position.ToFloat(xyz);
    SetPosition(index, xyz);
}

void CRenderParameters::SetRotation(int32 index, const float xyzw[4])
{
    if (ValidIndex(index))
        std::memcpy(m_MovementInfos[index].m_Rotation, xyzw, sizeof(float) * 4);
}

void CRenderParameters::SetScale(int32 index, float scale)
{
    if (ValidIndex(index))
        m_MovementInfos[index].m_Scale = scale;
}

void CRenderParameters::SetColor(int32 index, float r, float g, float b, float a)
{
    if (!ValidIndex(index))
        return;
    float* color = m_MovementInfos[index].m_Color;
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void CRenderParameters::SetAlpha(int32 index, float alpha)
{
    if (ValidIndex(index))
        m_MovementInfos[index].m_Color[3] = alpha;
}

void CRenderParameters::SetTime(int32 index, int32 time)
{
    if (ValidIndex(index))
        m_MovementInfos[index].m_Time = time;
}

// The time is copied too, so IsInterpolating answers false until one of the two times is set anew.
void CRenderParameters::CopyMovementInfo(int32 from, int32 to)
{
    if (ValidIndex(from) && ValidIndex(to) && from != to)
        m_MovementInfos[to] = m_MovementInfos[from];
}

void CRenderParameters::SetMovementInfosCount(int32 count)
{
    m_MovementInfosCount = count < 0 || count > 2 ? 1 : count;
    // The old target becomes the start, and whatever info 1 held is lost. With x 10 at time 1000
    // in info 0, a count of 2 followed by x 20 and time 1100 glides from 10 to 20.
    if (m_MovementInfosCount == kInterpolated)
        CopyMovementInfo(0, 1);
}

void CRenderParameters::SetRenderFlag(uint32 mask, bool on)
{
    m_RenderFlags = on ? (m_RenderFlags | mask) : (m_RenderFlags & ~mask);
}

void CRenderParameters::SetCondition(int32 mask, bool on)
{
    m_Conditions = on ? (m_Conditions | mask) : (m_Conditions & ~mask);
}

bool CRenderParameters::IsInterpolating() const
{
    // Differing times also keep the divisor in Fraction from being zero, so Fraction may only be
    // called after this check.
    return m_MovementInfosCount == kInterpolated && m_MovementInfos[0].m_Time != m_MovementInfos[1].m_Time;
}

float CRenderParameters::Fraction(int32 time) const
{
    const int32 t0 = m_MovementInfos[0].m_Time;
    const int32 t1 = m_MovementInfos[1].m_Time;
    // The 64-bit differences cannot overflow. With info 1 at 1000 and info 0 at 1100, time 1050
    // gives 0.5, 1200 gives 1 and 950 gives -0.5.
    const int64 held = std::min(time, t0);
    // Not held at t1: a time before it extrapolates backwards.
    return static_cast<float>(held - t1) / static_cast<float>(static_cast<int64>(t0) - t1);
}

void CRenderParameters::GetPositionAt(int32 time, float xyz[3]) const
{
    const float* target = m_MovementInfos[0].m_Position;
    if (!IsInterpolating()) {
        std::memcpy(xyz, target, sizeof(float) * 3);
        return;
    }
    const float f = Fraction(time < 0 ? m_CurrentTime : time);
    const float* start = m_MovementInfos[1].m_Position;
    for (int32 i = 0; i < 3; ++i)
        xyz[i] = start[i] + (target[i] - start[i]) * f;
}

void CRenderParameters::GetRotationAt(int32 time, float xyzw[4]) const
{
    if (!IsInterpolating()) {
        std::memcpy(xyzw, m_MovementInfos[0].m_Rotation, sizeof(float) * 4);
        return;
    }
    BlendQuaternions(m_MovementInfos[1].m_Rotation, m_MovementInfos[0].m_Rotation,
                     Fraction(time < 0 ? m_CurrentTime : time), xyzw);
}

float CRenderParameters::GetScaleAt() const
{
    const float target = m_MovementInfos[0].m_Scale;
    if (!IsInterpolating())
        return target;
    const float start = m_MovementInfos[1].m_Scale;
    return start + (target - start) * Fraction(m_CurrentTime);
}

void CRenderParameters::GetColorAt(float rgba[4]) const
{
    const float* target = m_MovementInfos[0].m_Color;
    if (!IsInterpolating()) {
        std::memcpy(rgba, target, sizeof(float) * 4);
        return;
    }
    // A negative fraction can push a channel outside both stored values: alpha from 1 to 0 at -0.5
    // comes to 1.5 and is cut to 1.
    const float f = Fraction(m_CurrentTime);
    const float* start = m_MovementInfos[1].m_Color;
    for (int32 i = 0; i < 4; ++i)
        rgba[i] = start[i] + (target[i] - start[i]) * f;
    // Colours above 1 brighten; only alpha has a ceiling.
    for (int32 i = 0; i < 3; ++i)
        rgba[i] = std::max(rgba[i], 0.0f);
    rgba[3] = std::clamp(rgba[3], 0.0f, 1.0f);
}

int32 CRenderParameters::WriteBinary(uint8 (&out)[kScalarBytes + 2 * 52]) const
{
    // The member is public and may hold any number; clamping keeps the writes inside the 130 bytes
    // of out and stores a count that ReadBinary accepts.
    const int32 count = std::clamp(m_MovementInfosCount, 0, 2);
    uint8* at = out;
    // Order and widths must match ReadBinary and add up to kScalarBytes; the count comes last
    // because ReadBinary looks for it in the final four of those bytes.
    Put(at, m_RenderFlags);
    Put(at, m_CurSequenceStartTime);
    Put(at, m_CurSequenceID);
    Put(at, m_CurSequenceSpeed);
    Put(at, m_Conditions);
    Put(at, m_Damage);
    Put(at, m_GlyphIndex);
    Put(at, count);
    for (int32 i = 0; i < count; ++i)
        Put(at, m_MovementInfos[i]);
    return static_cast<int32>(at - out);
}

bool CRenderParameters::ReadBinary(const uint8* data, int32 size)
{
    if (!data || size < kScalarBytes)
        return false;
    // The count is checked before a member is written, so a refused block leaves the object
    // untouched. The sizes that pass are 26, 78 and 130 bytes.
    int32 count = 0;
    std::memcpy(&count, data + kScalarBytes - 4, 4);
    if (count < 0 || count > 2 || size != kScalarBytes + 52 * count)
        return false;
    const uint8* at = data;
    Take(at, m_RenderFlags);
    Take(at, m_CurSequenceStartTime);
    Take(at, m_CurSequenceID);
    Take(at, m_CurSequenceSpeed);
    Take(at, m_Conditions);
    Take(at, m_Damage);
    Take(at, m_GlyphIndex);
    Take(at, m_MovementInfosCount);
    for (int32 i = 0; i < count; ++i)
        Take(at, m_MovementInfos[i]);
    return true;
}

bool CRenderParameters::Serialize(const char* name, CInOut& ar, bool withScalars)
{
    if (!ar.IsReading()) {
        return ar.SerializeNamed(name, 0, [&](CXMLNode*) {
            uint8 block[kScalarBytes + 2 * 52];
            ar.WriteRawData(block, WriteBinary(block));
            return true;
        });
    }
    return ar.SerializeNamed(name, CInOut::OPTIONAL, [&](CXMLNode* node) {
        // A node without children is taken as the binary block, whose scalars are read whatever
        // withScalars says.
        if (!node->HasChildren())
            return ReadBinary(static_cast<const uint8*>(node->GetData()), node->GetDataSize());
        if (withScalars) {
            ar.SerializeUIntMember("m_RenderFlags", m_RenderFlags, CInOut::OPTIONAL);
            ar.SerializeInt("m_CurSequenceStartTime", m_CurSequenceStartTime, CInOut::OPTIONAL);
            ar.SerializeInt("m_CurSequenceID", m_CurSequenceID, CInOut::OPTIONAL);
            int32 count = m_MovementInfosCount;
            ar.SerializeInt("m_MovementInfosCount", count, CInOut::OPTIONAL);
            // Same range rule as SetMovementInfosCount, but without its copy, which would wipe a
            // start that the list below does not replace.
            m_MovementInfosCount = count < 0 || count > 2 ? 1 : count;
            ar.SerializeInt("m_Conditions", m_Conditions, CInOut::OPTIONAL);
            int32 damage = m_Damage;
            ar.SerializeInt("m_Damage", damage, CInOut::OPTIONAL);
            m_Damage = static_cast<uint8>(damage);
            int32 glyph = m_GlyphIndex;
            ar.SerializeInt("m_GlyphIndex", glyph, CInOut::OPTIONAL);
            m_GlyphIndex = static_cast<uint8>(glyph);
            ar.SerializeFloat("m_CurSequenceSpeed", m_CurSequenceSpeed, CInOut::OPTIONAL);
        }
        std::vector<SElementInfo> infos;
        ar.SerializeMemberList("m_MovementInfos", infos, CInOut::OPTIONAL);
        // Extra entries are ignored, and infos without an entry stay as they are. Without scalars
        // the limit is the count the object already had.
        const size_t count = std::min<size_t>(infos.size(), static_cast<size_t>(m_MovementInfosCount));
        for (size_t i = 0; i < count; ++i) {
            MovementInfo& info = m_MovementInfos[i];
            // The whole info is replaced: what an entry leaves out gets the default, not the
            // former value.
            info = infos[i].m_Info;
            float* q = info.m_Rotation;
            // Scaled to unit length because the blend does not do it: (0,0,0,2) becomes (0,0,0,1).
            // An all-zero rotation is skipped to avoid dividing by zero.
            const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            if (length > 0.0f)
                for (int32 k = 0; k < 4; ++k)
                    q[k] /= length;
        }
        return true;
    });
}
