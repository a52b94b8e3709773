/*
 * Turns engine time into a sequence position and plays the track elements that the position
 * reaches. Update advances the clock, StartDueElements makes an entry for each element that has
 * come due, and ProcessActive starts, refreshes or ends those entries. That order matters, as an
 * entry made in an update is also started in it. Entries share the activation counts of the nodes
 * they drive: a running animation or effect raises its node's count, and StopEntry or a pause
 * lowers it again. Start has to precede Update, which does nothing without a sequence and its
 * data.
 */
#include "render/config/SequenceObject.h"

#include "render/config/EffectConfig.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/config/RootConfigData.h"
#include "render/config/SequenceConfig.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectRenderObject.h"
#include "render/models/ModelAnimation.h"
#include "render/models/ModelRenderObject.h"

#include <algorithm>
#include <cmath>

namespace
{
// End mark of a held entry. It is a reserved value, so it must be tested for before any time is
// added to it.
constexpr uint32 kOpenEntry = 0xFFFFFFFFu;

// Counterpart of the increments in StartAnimation, StartEffect and UpdateEntry. Condition entries
// have no node, so null is accepted, and a count already at 0 stays there.
void DecreaseActivation(CConfig* node)
{
    if (node && node->m_ActivationCount > 0)
        --node->m_ActivationCount;
}
} // namespace

CSequenceConfigData* CSequenceObject::GetData() const
{
    return m_pSequence ? static_cast<CSequenceConfigData*>(m_pSequence->m_pData) : nullptr;
}

// The cast gives null when the sequence hangs under another kind of node or under none, so callers
// test the result.
CRootConfig* CSequenceObject::GetRoot() const
{
    return m_pSequence ? dynamic_cast<CRootConfig*>(m_pSequence->m_pParent) : nullptr;
}

CModelConfig* CSequenceObject::ModelOf(const CTrackElement& element) const
{
    return TrackModel(GetRoot(), element.m_TargetIndex);
}

CEffectConfig* CSequenceObject::EffectOf(const CTrackElement& element) const
{
    CRootConfig* root = GetRoot();
    // A negative index has to be caught before the cast to unsigned below, which would turn -1
    // into 4294967295.
    if (!root || element.m_TargetIndex < 0)
        return nullptr;
    return dynamic_cast<CEffectConfig*>(root->GetChild(static_cast<uint32>(element.m_TargetIndex), CONFIG_EFFECT));
}

// Entries are dropped here without StopEntry, so the activation counts they raised are not given
// back. If any have started, StopAll has to run first.
void CSequenceObject::Clear()
{
    m_Entries.clear();
    m_Speed = 1.0f;
    m_PreviousPosition = -1.0f;
    m_pSequence = nullptr;
    m_Flags = 0;
    m_Active = 0;
    m_StartTime = m_StopTime = 0;
    m_Position = m_LoopPosition = 0.0f;
    m_LoopCount = 0;
    m_LastUpdate = -1;
}

void CSequenceObject::Start(CSequenceConfig* sequence, float factor, uint32 startTime)
{
    m_pSequence = sequence;
    const CSequenceConfigData* data = GetData();
    // The factor scales the speed stored in the data: a stored 2.0 with a factor of 0.5 plays at
    // 1.0.
    m_Speed = (data ? data->m_Speed : 1.0f) * factor;
    m_PreviousPosition = -1.0f;
    m_Flags = 0;
    m_Active = 1;
    m_StartTime = startTime;
    m_StopTime = kOpenEnded;
    m_Position = m_LoopPosition = 0.0f;
    m_LoopCount = 0;
    m_LastUpdate = -1;
    m_Entries.clear();
}

void CSequenceObject::SetSpeed(float factor)
{
    const CSequenceConfigData* data = GetData();
    const float speed = (data ? data->m_Speed : 1.0f) * factor;
    // The dirty bit is raised only for a real change. Entries see it in the next processed update,
    // where effects pause or resume and animations take the new speed.
    if (speed != m_Speed) {
        m_Flags |= kSpeedChanged;
        m_Speed = speed;
    }
}

void CSequenceObject::SetTime(float time)
{
    const CSequenceConfigData* data = GetData();
    CRootConfig* root = GetRoot();
    if (!data || !root)
        return;
    // Rewind comes first because it zeroes the loop position and the last update time, both of
    // which are set again below.
    Rewind();
    m_LoopPosition = time;
    const float speed = data->m_Speed != 0.0f ? data->m_Speed : 1.0f;
    // The start time is moved back by the engine time needed to reach the target. For time 1000 at
    // a data speed of 2 that is 500 ms, so at the same playing speed the next update covers 500 ms
    // and lands on 1000.
    const uint32 back = static_cast<uint32>(std::max(0.0f, time / speed));
    const uint32 now = root->EngineTime();
    m_StartTime = now >= back ? now - back : 0;
    // With a last update other than -1 the next update is not a first one. The previous position
    // of -1 left by Rewind still makes StartDueElements look through the loop from 0.
    m_LastUpdate = static_cast<int32>(m_StartTime);
}

void CSequenceObject::Rewind()
{
    if (!m_Active)
        return;
    StopAll(true);
    m_PreviousPosition = -1.0f;
    m_Position = m_LoopPosition = 0.0f;
    m_LastUpdate = -1;
    m_LoopCount = 0;
    CRootConfig* owner = GetRoot();
    if (CRootConfigData* data = owner ? owner->GetRootData() : nullptr) {
        data->RebuildSequenceTargets();
        owner->ClearSequenceMarks();
        owner->ApplySequenceMarks();
    }
}

// Entries that never started have raised no activation count, so they are dropped without
// StopEntry.
void CSequenceObject::StopAll(bool immediate)
{
    for (SEntry& entry : m_Entries)
        if (entry.m_Flags & ENTRY_STARTED)
            StopEntry(entry, immediate);
    m_Entries.clear();
}

int32 CSequenceObject::Update(uint32* conditions, uint32 now)
{
    CSequenceConfigData* data = GetData();
    if (!data)
        return 0;
    m_Now = now;
    // Before the start time, or when the clock reads earlier than the last update, nothing moves.
    // The answer is still 1, since the player has its data and is only waiting.
    if (now < m_StartTime || static_cast<int32>(now) < m_LastUpdate)
        return 1;
    const bool running = now < m_StopTime;
    // A held player whose stop time has passed has no step left to take, so it ends here before
    // the clock is touched.
    if (!running && m_Speed == 0.0f) {
        StopAll(false);
        m_Active = 0;
        return 1;
    }
    // The first step counts from the start time, not from this call. With a start at 1000 and a
    // first update at 1040, the elapsed time is 40 and nothing due in between is lost.
    const bool first = m_LastUpdate == -1;
    if (first)
        m_LastUpdate = static_cast<int32>(m_StartTime);
    const uint32 elapsed = now - static_cast<uint32>(m_LastUpdate);
    const float d = m_Speed * static_cast<float>(elapsed);
    // A held sequence keeps its place: its time 0 moves with the clock.
    if (m_Speed == 0.0f)
        m_StartTime += elapsed;
    m_Position += d;
    const float length = static_cast<float>(data->m_Length);
    if (!data->m_Looped)
        m_Position = std::min(m_Position, length - 0.001f);
    if (data->m_Length > 0) {
        // The position keeps growing across loops and is split here: position 2300 with a length
        // of 1000 gives loop count 2 and loop position 300.
        m_LoopCount = static_cast<uint32>(std::max(0.0f, m_Position) / length);
        m_LoopPosition = std::fmod(std::max(0.0f, m_Position), length);
    } else {
        m_LoopPosition = 0.0f;
    }
    // A held player does not move, so nothing new can fall due. The first update is let through
    // even then, to pick up elements that start at 0.
    if (running && (m_LoopCount == 0 || data->m_Looped) && (d != 0.0f || first))
        StartDueElements(first);
    ProcessActive(conditions);
    if (!running) {
        StopAll(false);
        m_Active = 0;
    }
    // Cleared only after ProcessActive, because UpdateEntry reads the speed bit for each started
    // entry.
    m_Flags = 0;
    m_PreviousPosition = m_Position;
    m_LastUpdate = static_cast<int32>(now);
    return 1;
}

// Walks the start-time index over the stretch of the loop covered since the last update. An
// element is looked at once per loop, so one that CheckStart refuses gets no second chance until a
// later loop or a rewind.
void CSequenceObject::StartDueElements(bool first)
{
    const CSequenceConfigData* data = GetData();
    if (!data || data->m_Length == 0)
        return;
    const float length = static_cast<float>(data->m_Length);
    const float last = std::max(0.0f, m_PreviousPosition);
    // True when the last position lay in an earlier loop. With length 1000, a step from 1900 to
    // 2100 compares 1 with a loop count of 2, so the walk begins at 0 again.
    const bool freshLoop = first || m_PreviousPosition < 0.0f || static_cast<uint32>(last / length) < m_LoopCount;
    const float from = freshLoop ? 0.0f : std::fmod(last, length);
    const uint32 base = m_LoopCount * data->m_Length;
    // The cast rounds down, so 300.7 begins the walk at 300, and the test against the exact value
    // then skips what began there. Keys are in order, which allows the break at the first later
    // start.
    for (auto it = data->m_Index.lower_bound(static_cast<uint32>(from)); it != data->m_Index.end(); ++it) {
        const float start = static_cast<float>(it->first);
        if (start > m_LoopPosition)
            break;
        // What started at the last position has an entry already.
        if (!freshLoop && start <= from)
            continue;
        SEntry entry;
        entry.m_pElement = it->second;
        // Entry times count from the start of playback, not of the loop: in loop 2 of a 1000 ms
        // sequence, an element from 50 to 300 becomes 2050 to 2300.
        entry.m_Start = base + static_cast<uint32>(it->second->m_StartTime);
        entry.m_End = base + static_cast<uint32>(it->second->m_EndTime);
        if (CheckStart(entry, first))
            m_Entries.push_back(entry);
    }
}

// Decides whether a due element gets an entry, and turns elements without an end of their own into
// held ones by changing the entry.
bool CSequenceObject::CheckStart(SEntry& entry, bool first) const
{
    const CTrackElement& element = *entry.m_pElement;
    const bool beforeEnd = m_Position < static_cast<float>(entry.m_End);
    switch (element.GetType()) {
    case CTrackElement::TRACK_ELEMENT_CONDITION:
        return true;
    case CTrackElement::TRACK_ELEMENT_EFFECT: {
        CEffectConfig* node = EffectOf(element);
        // Without a node the entry is still made, and StartEffect is tried on each update until
        // the entry ends.
        if (!node)
            return true;
        const auto* data = static_cast<const CEffectConfigData*>(node->m_pData);
        if (!data || !data->m_pEffect || !data->m_pEffect->IsReady())
            return false;
        if (!data->m_pEffect->IsEndless())
            return beforeEnd;
        break;
    }
    case CTrackElement::TRACK_ELEMENT_ANIMATION: {
        const auto& animation = static_cast<const CAnimationTrackElement&>(element);
        CConfig* node = TrackAnimation(ModelOf(element), animation.m_AnimationID);
        const auto* data = node ? static_cast<const CAnimationConfigData*>(node->m_pData) : nullptr;
        // Only an animation with loop count 0 that begins at 0 can be held. Others get an entry
        // while their span is still running.
        if (!data || data->m_LoopCount != 0 || element.m_StartTime != 0)
            return beforeEnd;
        break;
    }
    default:
        return false;
    }
    // A looping effect or an endless animation from 0 runs until the player
    // stops instead of starting again every loop.
    if (!first && (m_LoopCount > 0 || !beforeEnd))
        return false;
    entry.m_Flags |= ENTRY_HELD;
    entry.m_End = kOpenEntry;
    return true;
}

// The index moves on only when an entry stays, since erasing shifts the next one into its place.
// An entry whose start fails lacks ENTRY_STARTED and is tried again on each update until its end.
void CSequenceObject::ProcessActive(uint32* conditions)
{
    for (size_t i = 0; i < m_Entries.size();) {
        SEntry& entry = m_Entries[i];
        if (m_Position < static_cast<float>(entry.m_End)) {
            if (entry.m_Flags & ENTRY_STARTED) {
                UpdateEntry(entry, conditions);
            } else {
                int32 started = 0;
                switch (entry.m_pElement->GetType()) {
                case CTrackElement::TRACK_ELEMENT_ANIMATION:
                    started = StartAnimation(entry);
                    break;
                case CTrackElement::TRACK_ELEMENT_EFFECT:
                    started = StartEffect(entry);
                    break;
                default:
                    // A condition raises its bits in the same update in which it falls due,
                    // without waiting for the next.
                    UpdateEntry(entry, conditions);
                    entry.m_pNode = nullptr;
                    started = 1;
                    break;
                }
                if (started == 1)
                    entry.m_Flags |= ENTRY_STARTED;
            }
            ++i;
            continue;
        }
        if (entry.m_Flags & ENTRY_HELD) {
            ++i;
            continue;
        }
        if (entry.m_Flags & ENTRY_STARTED)
            StopEntry(entry, false);
        m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

int32 CSequenceObject::UpdateEntry(SEntry& entry, uint32* conditions)
{
    switch (entry.m_pElement->GetType()) {
    case CTrackElement::TRACK_ELEMENT_CONDITION:
        if (m_Speed > 0.0f && conditions)
            *conditions |= static_cast<uint32>(static_cast<const CConditionTrackElement*>(entry.m_pElement)->m_Condition);
        return 0;
    case CTrackElement::TRACK_ELEMENT_EFFECT:
        if (m_Flags & kSpeedChanged) {
            // Pausing gives the node's count back, and ENTRY_PAUSED records that, so neither a
            // second pause nor StopEntry lowers it twice.
            if (m_Speed == 0.0f && !(entry.m_Flags & ENTRY_PAUSED)) {
                DecreaseActivation(entry.m_pNode);
                entry.m_Flags |= ENTRY_PAUSED;
            } else if (m_Speed > 0.0f && (entry.m_Flags & ENTRY_PAUSED)) {
                if (entry.m_pNode)
                    ++entry.m_pNode->m_ActivationCount;
                entry.m_Flags &= ~ENTRY_PAUSED;
            }
        }
        return 1;
    case CTrackElement::TRACK_ELEMENT_ANIMATION: {
        // A reloaded animation file drops the model object's records: a held
        // animation plays again rather than stand still for good.
        auto* held = dynamic_cast<CModelConfig*>(entry.m_pNode);
        if ((entry.m_Flags & ENTRY_HELD) && held && held->m_pObject &&
            (entry.m_Control == -1 || held->m_pObject->GetAnimations().count(static_cast<uint32>(entry.m_Control)) == 0)) {
            // StartAnimation raises the count again on success, so the old one is given back
            // first. A control of -1 means this was done on an earlier try.
            if (entry.m_Control != -1)
                DecreaseActivation(held);
            entry.m_Control = -1;
            StartAnimation(entry);
            return 1;
        }
        if ((m_Flags & kSpeedChanged) && entry.m_Control != -1) {
            const auto& element = static_cast<const CAnimationTrackElement&>(*entry.m_pElement);
            auto* model = dynamic_cast<CModelConfig*>(entry.m_pNode);
            CConfig* node = TrackAnimation(model, element.m_AnimationID);
            const auto* data = node ? static_cast<const CAnimationConfigData*>(node->m_pData) : nullptr;
            if (model && model->m_pObject && data && data->m_Scale != 0.0f)
                model->m_pObject->SetAnimationSpeed(entry.m_Control, m_Speed / data->m_Scale);
        }
        return 1;
    }
    default:
        return 0;
    }
}

int32 CSequenceObject::StartAnimation(SEntry& entry)
{
    const CSequenceConfigData* sequence = GetData();
    const auto& element = static_cast<const CAnimationTrackElement&>(*entry.m_pElement);
    CModelConfig* model = ModelOf(element);
    auto* animation = dynamic_cast<CAnimationConfig*>(TrackAnimation(model, element.m_AnimationID));
    const auto* data = animation ? static_cast<const CAnimationConfigData*>(animation->m_pData) : nullptr;
    if (!sequence || !model || !model->m_pObject || !animation || !animation->m_pAnimation || !data ||
        !model->IsValid())
        return 0;
    // Both values are divisors below. At speed 0 the entry stays unstarted until the player moves
    // again.
    if (data->m_Scale == 0.0f || m_Speed == 0.0f)
        return 0;
    // A driven model not shown yet has never bound the level it draws:
    // bind it, or nothing could play on it and it would never be shown.
    if (!model->m_pObject->GetCurrentModel())
        model->m_pObject->ApplyLOD();
    // Sequence time becomes engine time: an entry at 2000 with speed 2 and a player start of 10000
    // begins at 11000.
    const int32 start = static_cast<int32>(static_cast<float>(entry.m_Start) / m_Speed) + static_cast<int32>(m_StartTime);
    int32 blend = static_cast<int32>(m_Speed * static_cast<float>(element.m_BlendStart - element.m_StartTime));
    if (blend == 0)
        blend = kFadeTime;
    // The animation's own count wins. A count of 0 stays 0 in a looped sequence and becomes 1 in
    // one that plays once.
    const int32 loops = data->m_LoopCount != 0 ? data->m_LoopCount : (sequence->m_Looped ? 0 : 1);
    const int32 control =
        model->m_pObject->PlayAnimation(animation->m_pAnimation, start, loops, m_Speed / data->m_Scale, blend, -1);
    if (control == -1)
        return 0;
    // The control, the node and the raised count are recorded together, and only after success, so
    // that StopEntry can undo them.
    entry.m_Control = control;
    entry.m_pNode = model;
    ++model->m_ActivationCount;
    return 1;
}

void CSequenceObject::StopAnimation(SEntry& entry, bool immediate)
{
    auto* model = dynamic_cast<CModelConfig*>(entry.m_pNode);
    if (model && model->m_pObject) {
        if (immediate) {
            model->m_pObject->ClearAnimations();
        } else if (entry.m_Control != -1) {
            // An open entry's end cannot be added to the start time without wrapping, so the
            // player's stop time is used for it.
            const uint32 ends = entry.m_End == kOpenEntry ? m_StopTime : std::min(m_StartTime + entry.m_End, m_StopTime);
            // The end is never set in the past: with now at 5000 and an end of 4980, the fade
            // finishes at 5166.
            const int32 end = static_cast<int32>(std::max(m_Now, ends)) + kFadeTime;
            model->m_pObject->StopAnimation(end, entry.m_Control, kFadeTime);
        }
    }
    entry.m_Control = -1;
}

int32 CSequenceObject::StartEffect(SEntry& entry)
{
    CEffectConfig* node = EffectOf(*entry.m_pElement);
    if (!node)
        return 0;
    CEffectRenderObject* object = node->TakeRenderObject();
    if (!object || !node->IsEffectReady())
        return 0;
    // A count above 0 means the effect is already in use, and a reset would cut it short.
    // Otherwise it starts as far in as the loop is: position 1200 and element start 1000 give 200.
    if (node->m_ActivationCount == 0) {
        object->ResetAll();
        object->StartAll(std::max(0, static_cast<int32>(m_LoopPosition) - entry.m_pElement->m_StartTime));
    }
    entry.m_pNode = node;
    if (m_Speed > 0.0f)
        ++node->m_ActivationCount;
    else
        entry.m_Flags |= ENTRY_PAUSED;
    return 1;
}

// The count is lowered before the effect test below, so only the last user stops the effect. With
// two entries on one node, the first goes from 2 to 1 and leaves it running.
void CSequenceObject::StopEntry(SEntry& entry, bool immediate)
{
    // A paused effect gave its count back when it paused.
    if (!(entry.m_Flags & ENTRY_PAUSED))
        DecreaseActivation(entry.m_pNode);
    if (entry.m_pElement->GetType() == CTrackElement::TRACK_ELEMENT_ANIMATION) {
        StopAnimation(entry, immediate);
    } else if (entry.m_pElement->GetType() == CTrackElement::TRACK_ELEMENT_EFFECT) {
        auto* effect = dynamic_cast<CEffectConfig*>(entry.m_pNode);
        if (effect && effect->m_ActivationCount == 0 && effect->m_pObject)
            effect->m_pObject->StopAll();
    }
}
