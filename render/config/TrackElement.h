#pragma once
// The timed elements of a sequence's tracks: their time span, their
// serialisation and their plain transfer record. Elements live in the
// configuration manager's pools, which make and destroy them through their
// own types; the base destructor is protected so that no code can delete an
// element through the base and skip the element's own destructor.

#include "platform/PlatformTypes.h"

class CInOut;
class CSequenceObject;

// Exchanged with the sequence's owner: the element type code, the span, then
// the fields the element type adds.
struct TRACK_ELEMENT_RECORD
{
    int32 m_Type;
    int32 m_StartTime;
    int32 m_EndTime;
};

struct CONDITION_TRACK_ELEMENT_RECORD : TRACK_ELEMENT_RECORD
{
    int32 m_Condition;
};
static_assert(sizeof(CONDITION_TRACK_ELEMENT_RECORD) == 16, "condition element record layout");

class CTrackElement
{
public:
    enum ETrackElementType : int32
    {
        TRACK_ELEMENT_ANIMATION = 0,
        TRACK_ELEMENT_EFFECT = 1,
        TRACK_ELEMENT_CONDITION = 2,
    };

    virtual int32 GetType() const = 0;
    // Refreshes the element against the running sequence; true when it changed.
    virtual bool Execute(CSequenceObject* context);
    // "m_StartTime" and "m_EndTime"; 1.
    virtual int32 Serialize(CInOut& archive);
    // 0 and the record untouched when its type code is another element's.
    virtual int32 CopyTo(TRACK_ELEMENT_RECORD& record) const;
    virtual int32 CopyFrom(const TRACK_ELEMENT_RECORD& record);

    int32 m_StartTime;
    int32 m_EndTime;
    // The model (animation element) or effect (effect element) the element
    // drives, by position in the root's list.
    int32 m_TargetIndex = -1;

protected:
    CTrackElement() : m_StartTime(0), m_EndTime(0) {}
    // For elements that are filled at once: the span stays unset.
    struct SUnset
    {
    };
    explicit CTrackElement(SUnset) {}
    CTrackElement(const CTrackElement&) = default;
    CTrackElement& operator=(const CTrackElement&) = default;
    ~CTrackElement() = default;
};

// Waits on a condition of the running sequence.
class CConditionTrackElement final : public CTrackElement
{
public:
    CConditionTrackElement() = default;

    int32 GetType() const override { return TRACK_ELEMENT_CONDITION; }
    // Also "m_Condition".
    int32 Serialize(CInOut& archive) override;
    // The record is a CONDITION_TRACK_ELEMENT_RECORD when its type code is 2.
    int32 CopyTo(TRACK_ELEMENT_RECORD& record) const override;
    int32 CopyFrom(const TRACK_ELEMENT_RECORD& record) override;

    int32 m_Condition = 0;
};
