#include "render/config/TrackElement.h"

#include "engine/base/InOut.h"

bool CTrackElement::Execute(CSequenceObject* context)
{
    (void)context;
    return false;
}

int32 CTrackElement::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_StartTime", m_StartTime);
    archive.SerializeInt("m_EndTime", m_EndTime);
    return 1;
}

int32 CTrackElement::CopyTo(TRACK_ELEMENT_RECORD& record) const
{
    if (record.m_Type != GetType())
        return 0;
    record.m_StartTime = m_StartTime;
    record.m_EndTime = m_EndTime;
    return 1;
}

int32 CTrackElement::CopyFrom(const TRACK_ELEMENT_RECORD& record)
{
    if (record.m_Type != GetType())
        return 0;
    m_StartTime = record.m_StartTime;
    m_EndTime = record.m_EndTime;
    return 1;
}

int32 CConditionTrackElement::Serialize(CInOut& archive)
{
    CTrackElement::Serialize(archive);
    archive.SerializeInt("m_Condition", m_Condition);
    return 1;
}

int32 CConditionTrackElement::CopyTo(TRACK_ELEMENT_RECORD& record) const
{
    if (CTrackElement::CopyTo(record) != 1)
        return 0;
    static_cast<CONDITION_TRACK_ELEMENT_RECORD&>(record).m_Condition = m_Condition;
    return 1;
}

int32 CConditionTrackElement::CopyFrom(const TRACK_ELEMENT_RECORD& record)
{
    if (CTrackElement::CopyFrom(record) != 1)
        return 0;
    m_Condition = static_cast<const CONDITION_TRACK_ELEMENT_RECORD&>(record).m_Condition;
    return 1;
}
