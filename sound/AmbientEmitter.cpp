/*
 * Plays the channels of an ambient as randomly timed sounds around the listener and keeps the
 * emitters in a map behind one lock. UpdateAll hands every emitter the time; the emitter evaluates
 * its condition and then, channel by channel, waits for the next start, picks a sound from the
 * database and plays it, or fades out what is playing. Adding, removing and debug output take the
 * same lock, so no emitter is removed in the middle of its update.
 */
#include "sound/AmbientEmitter.h"

#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "sound/AmbientCondition.h"
#include "sound/SoundManager.h"

#include <cmath>

CAmbientEmitter::CAmbientEmitter(int32 ambientID, CAmbientCondition* condition, bool preview)
    : m_Preview(preview), m_AmbientID(ambientID), m_Condition(condition)
{
    CSoundDataBase& base = CSoundManager::GetInstance()->GetDataBase();
    const int32 count = base.GetAmbientChannelCount(ambientID);
    const int32 now = static_cast<int32>(Platform::GetTickCount());
    m_Channels.resize(static_cast<size_t>(count));
    for (int32 channel = 0; channel < count; ++channel) {
        // A first pick only for its pause, so channels start at random moments.
        int32 soundID = -1;
        int32 pause = 0;
        base.PickAmbientChannelSound(ambientID, channel, soundID, pause);
        m_Channels[static_cast<size_t>(channel)].m_NextTime = now + pause;
    }
}

CAmbientEmitter::~CAmbientEmitter()
{
    CSoundManager& sound = *CSoundManager::GetInstance();
    for (const ChannelState& state : m_Channels)
        sound.StopSound(state.m_Handle);
    m_Channels.clear();
    // With the flag clear the condition belongs to someone else and must outlive the emitter,
    // since Update uses it without a check.
    if (m_Condition != nullptr && m_Condition->m_AutoDelete != 0)
        delete m_Condition;
}

void CAmbientEmitter::Update(int32 now, bool previewActive, bool isPreview)
{
    // Evaluated on every call: conditions keep state between calls.
    const bool holds = m_Condition->Evaluate();
    // During a preview the other emitters fall silent, and the previewed one plays whatever its
    // condition says, provided it was made with the preview flag. With preview id 7, emitter 3 is
    // inactive even while its condition holds.
    const bool active = (holds && !m_Preview && !previewActive) || (isPreview && m_Preview);
    if (m_Channels.empty())
        return;
    CSoundManager& sound = *CSoundManager::GetInstance();
    const CSoundDataBase& base = sound.GetDataBase();
    for (size_t index = 0; index < m_Channels.size(); ++index) {
        ChannelState& state = m_Channels[index];
        const int32 channel = static_cast<int32>(index);
        int32 soundID = -1;
        int32 pause = 0;
        if (!active) {
            if (state.m_Handle != -1) {
                // The handle is dropped at once, so the fade is ordered a single time and later
                // calls only reschedule.
                sound.FadeOut(state.m_Handle, 2500, 1);
                state.m_Handle = -1;
            } else if (now > state.m_NextTime) {
                // Only rescheduled: an emitter active again starts at a random moment.
                const bool picked = base.PickAmbientChannelSound(m_AmbientID, channel, soundID, pause);
                state.m_NextTime = now + (picked ? pause : 100);
            }
            continue;
        }
        // The pause counts from the start of the last sound, and that sound must also have ended.
        // With a 5000 ms sound, a pause of 3000 starts the next one after about 5000, a pause of
        // 8000 after 8000.
        if (now < state.m_NextTime)
            continue;
        if (state.m_Handle != -1 && sound.GetSoundState(state.m_Handle) != -1)
            continue;
        // The integer division gives whole steps: a roll of 16384 yields 2, so a distance of 4.
        // The angle is in whole degrees, 90 for the same roll, turned into radians.
        const float distance = 2.0f + static_cast<float>((Platform::CrtRand() * 4) / 32767);
        const float angle = static_cast<float>((Platform::CrtRand() * 180) / 32767) * 0.017453292f;
        const float* listener = sound.GetListenerPosition();
        const float position[3] = {listener[0] + std::sin(angle) * distance, 0.0f,
                                   listener[2] + std::cos(angle) * distance};
        if (base.PickAmbientChannelSound(m_AmbientID, channel, soundID, pause)) {
            // A finished sound leaves its handle in place, so the fade-in applies only when the
            // channel had none: at first, after a fade-out or after a failed pick.
            const int32 previous = state.m_Handle;
            state.m_Handle = sound.PlaySoundNow(soundID, position);
            if (previous == -1)
                sound.FadeTo(state.m_Handle, 1000, 999);
            state.m_NextTime = now + pause;
        } else {
            state.m_NextTime = now + 100;
            state.m_Handle = -1;
        }
    }
}

void CAmbientEmitter::AppendDebugLine(std::vector<CZQString>& lines)
{
    // This is a full evaluation and can change the state a condition keeps. The line reports the
    // condition, not whether a preview silences the emitter.
    if (!m_Condition->Evaluate())
        return;
    CZQString line;
    line.Format("AmbientID(%d):Active", m_AmbientID);
    lines.push_back(line);
}

CAmbientEmitterRegistry::~CAmbientEmitterRegistry()
{
    for (auto& entry : m_Emitters)
        delete entry.second;
    m_Emitters.clear();
}

int32 CAmbientEmitterRegistry::Add(int32 ambientID, CAmbientCondition* condition, bool preview)
{
    // An emitter evaluates its condition on every update: it needs one.
    if (condition == nullptr)
        return -1;
    // Made under the lock: a missing ambient is added to the database, which
    // the sound thread's updates read under the same lock.
    CScopedLock lock(m_Lock);
    auto* emitter = new CAmbientEmitter(ambientID, condition, preview);
    // Ids count up from 1 and a removed id is not handed out again, so 0 and below are free to
    // mean no preview.
    const int32 id = ++m_LastID;
    m_Emitters[id] = emitter;
    return id;
}

void CAmbientEmitterRegistry::Remove(int32 id)
{
    CScopedLock lock(m_Lock);
    auto found = m_Emitters.find(id);
    if (found == m_Emitters.end())
        return;
    delete found->second;
    m_Emitters.erase(found);
}

void CAmbientEmitterRegistry::RemoveAll()
{
    CScopedLock lock(m_Lock);
    for (auto& entry : m_Emitters)
        delete entry.second;
    m_Emitters.clear();
}

void CAmbientEmitterRegistry::UpdateAll(int32 now)
{
    CScopedLock lock(m_Lock);
    for (auto& entry : m_Emitters) {
        // Read once per emitter, so both arguments agree even if SetPreview changes the id
        // meanwhile.
        const int32 preview = m_PreviewID;
        entry.second->Update(now, preview > 0, preview > 0 && preview == entry.first);
    }
}

void CAmbientEmitterRegistry::AppendDebugLines(std::vector<CZQString>& lines)
{
    CScopedLock lock(m_Lock);
    for (auto& entry : m_Emitters)
        entry.second->AppendDebugLine(lines);
}

int32 CAmbientEmitterRegistry::GetCount()
{
    CScopedLock lock(m_Lock);
    return static_cast<int32>(m_Emitters.size());
}
