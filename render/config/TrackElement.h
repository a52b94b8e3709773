#pragma once
// The timed elements of a sequence's tracks: their time span, their
// serialisation and their plain transfer record. Elements live in the
// configuration manager's pools, which make and destroy them through their
// own types; the base destructor is protected so that no code can delete an
// element through the base and skip the element's own destructor.

#include "platform/PlatformTypes.h"

class CAnimationConfig;
class CInOut;
class CModelConfig;
class CRootConfig;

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

struct ANIMATION_TRACK_ELEMENT_RECORD : TRACK_ELEMENT_RECORD
{
    int32 m_ModelID;
    int32 m_AnimationID;
};
static_assert(sizeof(ANIMATION_TRACK_ELEMENT_RECORD) == 20, "animation element record layout");

struct EFFECT_TRACK_ELEMENT_RECORD : TRACK_ELEMENT_RECORD
{
    int32 m_EffectID;
};
static_assert(sizeof(EFFECT_TRACK_ELEMENT_RECORD) == 16, "effect element record layout");

// The record size of an element type; 0 for a type that is no element's.
uint32 TrackElementRecordSize(int32 type);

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
    // Refreshes the end time against the nodes of the root; true when it changed.
    virtual bool Execute(CRootConfig* root);
    // "m_StartTime" and "m_EndTime"; 1.
    virtual int32 Serialize(CInOut& archive);
    // 0 and the record untouched when its type code is another element's.
    virtual int32 CopyTo(TRACK_ELEMENT_RECORD& record) const;
    virtual int32 CopyFrom(const TRACK_ELEMENT_RECORD& record);

    int32 m_StartTime;
    int32 m_EndTime;
    // The model (animation element: "m_ModelID") or effect (effect element:
    // "m_EffectID") the element drives, by position in the root's list.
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

// Plays an animation of a model node of the tree.
class CAnimationTrackElement final : public CTrackElement
{
public:
    CAnimationTrackElement() = default;

    int32 GetType() const override { return TRACK_ELEMENT_ANIMATION; }
    // The end from the animation's length (its property 113).
    bool Execute(CRootConfig* root) override;
    // Also "m_ModelID" and "m_AnimationID".
    int32 Serialize(CInOut& archive) override;
    int32 CopyTo(TRACK_ELEMENT_RECORD& record) const override;
    int32 CopyFrom(const TRACK_ELEMENT_RECORD& record) override;

    int32 m_AnimationID = 0;
    // Not stored: where the cross-fade from the model's previous animation
    // ends; the sequence's index rebuild sets it.
    int32 m_BlendStart = 0;
};

// Starts the effect of an effect node of the tree.
class CEffectTrackElement final : public CTrackElement
{
public:
    CEffectTrackElement() = default;

    int32 GetType() const override { return TRACK_ELEMENT_EFFECT; }
    // The end from the effect's length (the node's property 178).
    bool Execute(CRootConfig* root) override;
    // Also "m_EffectID".
    int32 Serialize(CInOut& archive) override;
    int32 CopyTo(TRACK_ELEMENT_RECORD& record) const override;
    int32 CopyFrom(const TRACK_ELEMENT_RECORD& record) override;
};

// The model node at a root's index and its animation at an index; null
// when either is missing.
CModelConfig* TrackModel(CRootConfig* root, int32 index);
CAnimationConfig* TrackAnimation(CModelConfig* model, int32 index);
