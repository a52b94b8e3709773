/*
 * Moves the timed elements of a track between three forms: the live object, an archive and a plain
 * record tagged with a type code. The derived methods run the base method first; it handles the
 * span and, for records, compares the type code before the record is cast to its larger form.
 * Execute goes another way: it finds the node an element targets and sets the end time from the
 * length that node reports.
 */
#include "render/config/TrackElement.h"

#include "engine/base/InOut.h"
#include "render/config/Config.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"

#include <cstring>

// CopyTo and CopyFrom cast the base reference to the larger record of the element's type, so the
// memory behind that reference must hold at least this many bytes.
uint32 TrackElementRecordSize(int32 type)
{
    switch (type) {
    case CTrackElement::TRACK_ELEMENT_ANIMATION:
        return sizeof(ANIMATION_TRACK_ELEMENT_RECORD);
    case CTrackElement::TRACK_ELEMENT_EFFECT:
        return sizeof(EFFECT_TRACK_ELEMENT_RECORD);
    case CTrackElement::TRACK_ELEMENT_CONDITION:
        return sizeof(CONDITION_TRACK_ELEMENT_RECORD);
    default:
        return 0;
    }
}

namespace
{
// The end becomes start + the length a node answers under the property;
// true when that moved it.
bool TakeLength(CTrackElement& element, CConfig* node, int32 property)
{
    uint32 size = 0;
    const uint8* value = nullptr;
    // A missing node, a refused property, a null value or fewer than four bytes leave the old end
    // in place.
    if (!node || !node->GetProperty(property, size, value) || !value || size < 4)
        return false;
    int32 length = 0;
    std::memcpy(&length, value, sizeof(length));
    // With a start of 500 and a length of 2000 the end becomes 2500. A second run finds 2500
    // already there and reports no change.
    const int32 end = element.m_StartTime + length;
    if (end == element.m_EndTime)
        return false;
    element.m_EndTime = end;
    return true;
}
} // namespace

bool CTrackElement::Execute(CRootConfig* root)
{
    (void)root;
    // Condition elements inherit this: no node gives them a length, so their end stays as it was
    // set or loaded.
    return false;
}

CModelConfig* TrackModel(CRootConfig* root, int32 index)
{
    // An element without a target holds -1, which as an unsigned position would become 4294967295,
    // so the sign is tested before the cast.
    return root && index >= 0 ? static_cast<CModelConfig*>(root->GetChild(static_cast<uint32>(index), CONFIG_MODEL))
                              : nullptr;
}

CAnimationConfig* TrackAnimation(CModelConfig* model, int32 index)
{
    if (!model || index < 0 || static_cast<size_t>(index) >= model->m_Animations.size())
        return nullptr;
    return static_cast<CAnimationConfig*>(model->m_Animations[static_cast<size_t>(index)]);
}

bool CAnimationTrackElement::Execute(CRootConfig* root)
{
    return TakeLength(*this, TrackAnimation(TrackModel(root, m_TargetIndex), m_AnimationID), 113);
}

int32 CAnimationTrackElement::Serialize(CInOut& archive)
{
    CTrackElement::Serialize(archive);
    archive.SerializeInt("m_ModelID", m_TargetIndex);
    archive.SerializeInt("m_AnimationID", m_AnimationID);
    return 1;
}

int32 CAnimationTrackElement::CopyTo(TRACK_ELEMENT_RECORD& record) const
{
    // The base call has matched the type code once it answers 1, and only that makes the cast
    // below valid.
    if (CTrackElement::CopyTo(record) != 1)
        return 0;
    auto& own = static_cast<ANIMATION_TRACK_ELEMENT_RECORD&>(record);
    own.m_ModelID = m_TargetIndex;
    own.m_AnimationID = m_AnimationID;
    return 1;
}

int32 CAnimationTrackElement::CopyFrom(const TRACK_ELEMENT_RECORD& record)
{
    if (CTrackElement::CopyFrom(record) != 1)
        return 0;
    const auto& own = static_cast<const ANIMATION_TRACK_ELEMENT_RECORD&>(record);
    m_TargetIndex = own.m_ModelID;
    m_AnimationID = own.m_AnimationID;
    return 1;
}

bool CEffectTrackElement::Execute(CRootConfig* root)
{
    CConfig* effect = root && m_TargetIndex >= 0 ? root->GetChild(static_cast<uint32>(m_TargetIndex), CONFIG_EFFECT) : nullptr;
    return TakeLength(*this, effect, 178);
}

int32 CEffectTrackElement::Serialize(CInOut& archive)
{
    CTrackElement::Serialize(archive);
    archive.SerializeInt("m_EffectID", m_TargetIndex);
    return 1;
}

int32 CEffectTrackElement::CopyTo(TRACK_ELEMENT_RECORD& record) const
{
    if (CTrackElement::CopyTo(record) != 1)
        return 0;
    static_cast<EFFECT_TRACK_ELEMENT_RECORD&>(record).m_EffectID = m_TargetIndex;
    return 1;
}

int32 CEffectTrackElement::CopyFrom(const TRACK_ELEMENT_RECORD& record)
{
    if (CTrackElement::CopyFrom(record) != 1)
        return 0;
    m_TargetIndex = static_cast<const EFFECT_TRACK_ELEMENT_RECORD&>(record).m_EffectID;
    return 1;
}

int32 CTrackElement::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_StartTime", m_StartTime);
    archive.SerializeInt("m_EndTime", m_EndTime);
    return 1;
}

int32 CTrackElement::CopyTo(TRACK_ELEMENT_RECORD& record) const
{
    // The type code is an input even when copying out: the caller fills in m_Type first, and it is
    // not written here.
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
