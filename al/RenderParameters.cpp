#include "al/RenderParameters.h"

#include "engine/base/InOut.h"

namespace {

float Mix(float from, float to, float weight)
{
    return from + (to - from) * weight;
}

bool FloatBlock(CInOut& ar, const char* name, float* values, int32 count)
{
    return ar.SerializeNamed(name, 0, [&](CXMLNode* node) {
        switch (count) {
        case 3:
            return ar.SerializeFloatVector3(node, values);
        default:
            return ar.SerializeFloat4Value(node, values);
        }
    });
}

} // namespace

bool CRenderMovement::Serialize(CInOut& ar)
{
    ar.SerializeInt("m_Time", m_Time);
    FloatBlock(ar, "m_Position", m_Position, 3);
    FloatBlock(ar, "m_Rotation", m_Rotation, 4);
    ar.SerializeFloat("m_Scale", m_Scale);
    FloatBlock(ar, "m_Colour", m_Colour, 4);
    return true;
}

void CRenderParameters::SetMovementMode(int32 mode)
{
    m_MovementMode = mode >= kMovementInterpolate ? kMovementInterpolate : 1;
    if (m_MovementMode == kMovementInterpolate)
        CopyMovementInfo();
}

float CRenderParameters::Weight(int32 time) const
{
    if (m_MovementMode < 2)
        return 1.0f;
    const int32 from = m_Movement[1].m_Time;
    const int32 to = m_Movement[0].m_Time;
    if (to <= from || time >= to)
        return 1.0f;
    if (time <= from)
        return 0.0f;
    return static_cast<float>(time - from) / static_cast<float>(to - from);
}

float CRenderParameters::GetScaleAt(int32 time) const
{
    return Mix(m_Movement[1].m_Scale, m_Movement[0].m_Scale, Weight(time));
}

void CRenderParameters::GetColorAt(int32 time, float colour[4]) const
{
    const float weight = Weight(time);
    for (int32 i = 0; i < 4; ++i)
        colour[i] = Mix(m_Movement[1].m_Colour[i], m_Movement[0].m_Colour[i], weight);
}

void CRenderParameters::GetPositionAt(int32 time, float position[3]) const
{
    const float weight = Weight(time);
    for (int32 i = 0; i < 3; ++i)
        position[i] = Mix(m_Movement[1].m_Position[i], m_Movement[0].m_Position[i], weight);
}

bool CRenderParameters::Serialize(CInOut& ar)
{
    ar.SerializeUIntMember("m_Flags", m_Flags);
    ar.SerializeInt8("m_Fill", m_Fill);
    ar.SerializeInt("m_Time", m_Time);
    ar.SerializeInt("m_Conditions", m_Conditions);
    ar.SerializeInt8("m_Damage", m_Damage);
    ar.SerializeInt8("m_GlyphIndex", m_GlyphIndex);
    ar.SerializeInt("m_RenderTime", m_RenderTime);
    ar.SerializeInt("m_SequenceStartTime", m_SequenceStartTime);
    ar.SerializeInt("m_SequenceID", m_SequenceID);
    ar.SerializeFloat("m_SequenceFactor", m_SequenceFactor);
    ar.SerializeInt("m_MovementMode", m_MovementMode);
    if (m_MovementMode < 0 || m_MovementMode > 2)
        m_MovementMode = 1;
    ar.SerializeObjectMember("m_MovementInfo0", m_Movement[0]);
    ar.SerializeObjectMember("m_MovementInfo1", m_Movement[1]);
    return true;
}
